#pragma once

#include "database.h"
#include "schema.h"

#include <QStringList>
#include <QVariantList>

namespace store {

// Writes single rows of one table: a new row, or a row as it was read changed or deleted. A
// row is found by the table's auto number, or, in a table without one, by every value it was
// read with (letter case included), so a row another workstation changed or deleted meanwhile
// is not written over; of rows alike in every value only one is touched. Values are stored
// values or Money; text typed into a form is turned into a column's type by stored().
class RowWriter
{
public:
    RowWriter(Database &db, const Table &table) : m_db(db), m_table(table) {}

    // Throws when a row to change or delete is no longer there as it was read.
    static const QString &rowGoneText();

    // The stored value of `value` for a column of `type`: text as typed becomes an amount, a
    // whole number or a date; anything else is kept. Throws naming the field.
    static QVariant stored(const QString &field, ColumnType type, const QVariant &value);

    // Inserts a row holding `values` in the named fields (the rest take their defaults) and
    // returns its auto number, or SQLite's row id; -1 on a server table without one.
    qint64 insert(const QStringList &fields, const QVariantList &values);
    // Sets the `changed` fields to `values` in the row read as `row` (values by `fields`).
    void update(const QStringList &fields, const QVariantList &row, const QStringList &changed,
                const QVariantList &values);
    void remove(const QStringList &fields, const QVariantList &row);

private:
    QString whereOf(const QStringList &fields, const QVariantList &row, Params &params) const;
    QString column(const QString &field) const;

    Database &m_db;
    const Table &m_table;
};

} // namespace store
