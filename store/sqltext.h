#pragma once

#include "error.h"

#include <QString>
#include <QStringList>

namespace store {

// A statement with ":name" parameters rewritten to positional "?" markers, with the names in
// order of appearance (a repeated name appears each time). Quoted text, quoted and bracketed
// identifiers and "::" casts are left alone; comments are dropped.
struct PositionalSql
{
    QString sql;
    QStringList names;
    QList<qsizetype> marks; // where each "?" stands in sql
};

PositionalSql toPositional(const QString &sql);

// The statement with every "order by" item placing empty values as SQLite does: first when
// ascending, last when descending ("nulls first"/"nulls last" added where not written).
QString withNullsFirst(const QString &sql);

// The statement with every "like" against a parameter or a quoted pattern taking "\" as a
// plain character, as SQLite does (" escape ''" added where no escape is written).
QString withPlainLike(const QString &sql);

// The names a statement uses, quotes taken off, in order: bare words and quoted identifiers
// (keywords included; text in single quotes and parameters are not names).
QStringList namesIn(const QString &sql);
// The tables a statement reads or writes: the names after from (and its commas), join, into,
// update and table.
QStringList tablesIn(const QString &sql);

// The statement with its comments blanked out, every other character in its place.
QString withoutComments(const QString &sql);

// One token of a statement: a bare word (lower case in `word`), a quoted text or name, a
// parenthesis, comma or semicolon (in `symbol`), or any other character. `depth` counts the
// parentheses it stands in (a parenthesis itself counts as outside).
struct SqlToken
{
    qsizetype start, end;
    int depth;
    QString word;
    QChar symbol;
};
// The tokens of a statement without comments (see withoutComments).
QList<SqlToken> sqlTokens(const QString &sql);
// The name a token stands for, quotes taken off; empty for a token that is no name.
QString sqlName(const QString &sql, const SqlToken &t);

// The names of a statement a failure of this kind can be about: its tables for a missing
// table, its other names for a column.
QStringList namesConcerned(ErrorKind kind, const QString &sql);

// A text as the stored "=" compares it: ASCII letters without case.
QString foldedAscii(const QString &text);

} // namespace store
