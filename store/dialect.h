#pragma once

#include "database.h"

#include <QString>

// The pieces of SQL that differ between the engines, for statements a subsystem builds itself.
namespace store::dialect {

// The two-digit hour ("09") of a date-time column.
inline QString hourOf(Engine e, const QString &column)
{
    return e == Engine::Postgres ? QStringLiteral("to_char(%1, 'HH24')").arg(column)
                                 : QStringLiteral("substr(%1, 12, 2)").arg(column);
}

// A column every row of a group shares, taken outside an aggregate: SQLite takes it from one
// row of the group, which is as good as any and much cheaper; a server needs an aggregate.
inline QString sharedByGroup(Engine e, const QString &column)
{
    return e == Engine::Sqlite ? column : QStringLiteral("max(%1)").arg(column);
}

// Appended to a "group by" of a text column where names are put together afterwards: SQLite
// groups far faster byte by byte; a server's grouping stays as it is.
inline QString byteWise(Engine e)
{
    return e == Engine::Sqlite ? QStringLiteral(" collate binary") : QString();
}

} // namespace store::dialect
