/*
 * Turns typed form values into stored values and writes one row of a table at a time with named
 * parameters. insert lists the given columns or falls back to a row of defaults. update and remove
 * append the where clause built by whereOf, which finds the row by its auto number or, lacking
 * one, by every value as it was read, and narrows the match to a single row. An update or delete
 * that touches no row throws rowGoneText(), so the caller learns the row was changed or removed
 * elsewhere.
 */
#include "rowwriter.h"
#include "dates.h"

namespace store {

const QString &RowWriter::rowGoneText()
{
    static const QString text =
        QStringLiteral("找不到要更新的记录，它可能已被其他用户删除或修改，请刷新后重试");
    return text;
}

// Null and Money pass through unchanged for every type. Text is trimmed first, and empty text
// becomes null. For example, " 12 " in an Integer column becomes the number 12, while "1x" throws
// an error naming the field.
QVariant RowWriter::stored(const QString &name, ColumnType type, const QVariant &v)
{
    if (v.isNull() || v.userType() == qMetaTypeId<Money>())
        return v;
    const bool isText = v.typeId() == QMetaType::QString;
    const QString s = isText ? v.toString().trimmed() : QString();
    switch (type) {
    case ColumnType::Currency:
        if (!isText)
            return v;
        if (s.isEmpty())
            return QVariant();
        if (auto m = Money::tryParse(s))
            return QVariant::fromValue(*m);
        throw Error(QStringLiteral("“%1”必须是数字，“%2”不是有效的数字").arg(name, v.toString()));
    case ColumnType::Integer:
    case ColumnType::AutoNumber: {
        if (!isText)
            return v;
        if (s.isEmpty())
            return QVariant();
        bool ok = false;
        const qint64 n = s.toLongLong(&ok);
        if (!ok)
            throw Error(QStringLiteral("“%1”必须是整数，“%2”不是有效的整数").arg(name, v.toString()));
        return n;
    }
    case ColumnType::Date:
    case ColumnType::DateTime: {
        // A date column keeps the day alone, as midnight.
        const bool dayOnly = type == ColumnType::Date;
        // A QDate is taken as its midnight, and an invalid one becomes null. A QDateTime is used
        // as it is. Text goes through dateTimeFromDb and throws when that gives no valid time. The
        // result is written in the database form, with the day alone for a Date column.
        QDateTime dt;
        if (v.typeId() == QMetaType::QDate)
            dt = v.toDate().isValid() ? QDateTime(v.toDate(), QTime(0, 0)) : QDateTime();
        else if (v.typeId() == QMetaType::QDateTime)
            dt = v.toDateTime();
        else if (s.isEmpty())
            return QVariant();
        else if (dt = dateTimeFromDb(s); !dt.isValid())
            throw Error(QStringLiteral("“%1”不是有效的日期：%2").arg(name, v.toString()));
        if (!dt.isValid())
            return QVariant();
        return dayOnly ? dateToDb(dt.date()) : dateTimeToDb(dt);
    }
    default:
        return v;
    }
}

QString RowWriter::column(const QString &field) const
{
    return u'"' + columnNameIn(field, m_db.engine()) + u'"';
}

qint64 RowWriter::insert(const QStringList &fields, const QVariantList &values)
{
    Params params;
    QStringList names, marks;
    for (int c = 0; c < fields.size(); ++c) {
        names << column(fields[c]);
        marks << QStringLiteral(":__v%1").arg(c);
        params.set(QStringLiteral("__v%1").arg(c), values.value(c));
    }
    // With no fields the statement inserts a row of defaults, since an empty column list is not
    // valid SQL.
    const QString sql = names.isEmpty()
        ? QStringLiteral("insert into \"%1\" default values").arg(m_table.name)
        : QStringLiteral("insert into \"%1\" (%2) values (%3)")
              .arg(m_table.name, names.join(", "), marks.join(", "));
    m_db.exec(sql, params);
    // A server's row without an identity has no number to ask for.
    return m_table.autoNumber() || m_db.engine() == Engine::Sqlite ? m_db.lastInsertId() : -1;
}

void RowWriter::update(const QStringList &fields, const QVariantList &row,
                       const QStringList &changed, const QVariantList &values)
{
    // When nothing changed, no statement runs, so no row-gone check is made either.
    if (changed.isEmpty())
        return;
    Params params;
    QStringList sets;
    for (int c = 0; c < changed.size(); ++c) {
        // Parameters are numbered __v0, __v1 and so on by position in changed. whereOf uses its
        // own __key or __o names, so both sets share one Params without clashing.
        sets << QStringLiteral("%1=:__v%2").arg(column(changed[c])).arg(c);
        params.set(QStringLiteral("__v%1").arg(c), values.value(c));
    }
    const QString sql = QStringLiteral("update \"%1\" set %2").arg(m_table.name, sets.join(", "))
                        + whereOf(fields, row, params);
    if (m_db.exec(sql, params) == 0)
        throw Error(rowGoneText());
}

void RowWriter::remove(const QStringList &fields, const QVariantList &row)
{
    Params params;
    if (m_db.exec(QStringLiteral("delete from \"%1\"").arg(m_table.name)
                      + whereOf(fields, row, params),
                  params)
        == 0)
        throw Error(rowGoneText());
}

QString RowWriter::whereOf(const QStringList &fields, const QVariantList &row, Params &params) const
{
    if (const Column *key = m_table.autoNumber()) {
        qsizetype at = -1;
        for (qsizetype i = 0; i < fields.size() && at < 0; ++i)
            if (fields[i].compare(key->name, Qt::CaseInsensitive) == 0)
                at = i;
        // When the key column is not among the fields, null is bound. key=null matches no row, so
        // update and remove then throw rowGoneText.
        params.set("__key", at < 0 ? QVariant() : row.value(at));
        return QStringLiteral(" where %1=:__key").arg(column(key->name));
    }
    // No row identity: match every stored value, as the row was read, letter case included.
    const bool sqlite = m_db.engine() == Engine::Sqlite;
    QStringList conds;
    for (int c = 0; c < fields.size(); ++c) {
        const QString p = QStringLiteral("__o%1").arg(c);
        // A null is matched with "is null", since "=null" is never true.
        if (row.value(c).isNull()) {
            conds << QStringLiteral("%1 is null").arg(column(fields[c]));
        } else {
            // The plain comparison lets an index of the column (its own collation) find the
            // row; the binary one keeps the letter case.
            const Column *col = m_table.column(fields[c]);
            const bool text = col && (col->type == ColumnType::Text || col->type == ColumnType::Text50);
            // On SQLite, text columns are NOCASE, so the second comparison under BINARY keeps the
            // letter case. On PostgreSQL, CITEXT text columns are cast to text for the same
            // reason. Other types compare plainly.
            conds << (sqlite ? QStringLiteral("%1=:%2 and %1=:%2 COLLATE BINARY")
                      : text ? QStringLiteral("%1=:%2 and %1::text=:%2")
                             : QStringLiteral("%1=:%2"))
                         .arg(column(fields[c]), p);
            params.set(p, row.value(c));
        }
    }
    // Rows alike in every column (two equal regions) are one row each: change only one.
    if (sqlite)
        return QStringLiteral(" where rowid in (select rowid from \"%1\" where %2 limit 1)")
            .arg(m_table.name, conds.join(" and "));
    // PostgreSQL has no rowid, so the row's physical ctid plays the same part within the one
    // statement.
    return QStringLiteral(" where ctid = (select ctid from \"%1\" where %2 limit 1)")
        .arg(m_table.name, conds.join(" and "));
}

} // namespace store
