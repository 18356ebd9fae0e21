#pragma once

#include "database.h"

#include <QHash>
#include <QStringList>
#include <functional>

namespace store {

// The sums under a grid, over the whole result rather than the rows read. A field that shows
// a table column is summed along with the count, in the same pass over the rows; any other
// field is summed over the statement itself. A sum the engine cannot compute (beyond the range
// of an amount) is left out and said in error(), and spoils no other sum.
class FooterSums
{
public:
    // A field to sum and what to sum for it: a table column, or the field over the statement.
    struct Item
    {
        QString field;
        QString expression; // quoted
    };

    explicit FooterSums(Database &db) : m_db(db) {}

    void setFields(const QStringList &fields) { m_fields = fields; }
    const QStringList &fields() const { return m_fields; }
    void clear();

    // The columns that read the items' sums in a count's statement ("sum(x) as "__s0"", ...),
    // and the sums read from its result.
    static QStringList columnsFor(const QList<Item> &items);
    void take(const Query &counted, const QList<Item> &items);
    // Each sum alone over `from` ("from ... where ..."); `title` names a field in an error.
    void readEach(const QString &from, const Params &params, const QList<Item> &items,
                  const std::function<QString(const QString &)> &title);

    QVariant value(const QString &field) const { return m_sums.value(field.toLower()); }
    QString error() const { return m_error; }

private:
    Database &m_db;
    QStringList m_fields;
    QHash<QString, QVariant> m_sums;
    QString m_error;
};

} // namespace store
