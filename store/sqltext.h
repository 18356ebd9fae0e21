#pragma once

#include <QString>
#include <QStringList>

namespace store {

// A statement with ":name" parameters rewritten to positional "?" markers, with the names in
// order of appearance (a repeated name appears each time). Quoted text, quoted and bracketed
// identifiers, comments and "::" casts are left alone.
struct PositionalSql
{
    QString sql;
    QStringList names;
};

PositionalSql toPositional(const QString &sql);

} // namespace store
