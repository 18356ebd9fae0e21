#pragma once

#include <QHash>
#include <QString>

namespace store {

// How a statement is read, found without a database: a plain select from one table pages by
// key; anything else (aggregates, joins, grouping, "limit", an order by more than one column)
// is read whole.
struct StatementShape
{
    bool keyed = false;
    QString select;      // the select list as written
    QString from;        // the table as written
    QString where;       // the condition as written, or empty
    QString orderColumn; // the one order-by column, or empty for storage order
    bool descending = false;
    // Result field (lower case) -> the table column it shows: "金额合计 as 合计" or
    // "sum(金额合计) as 合计".
    QHash<QString, QString> aliases;
    // The statement without comments and trailing semicolons, to be read whole or nested.
    QString whole;

    static StatementShape of(const QString &sql);
    // The table of "select * from <table> ...", whose rows can be written back; else empty.
    static QString updatableTable(const QString &sql);
};

} // namespace store
