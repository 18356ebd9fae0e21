#pragma once

#include "error.h"

#include <QString>
#include <QStringList>

namespace store {

// Where SQLite met a failure: a missing table or column, or a mistake in the statement, is
// reported while the statement is prepared; an arithmetic overflow (a sum beyond the range of
// an integer) while it runs.
enum class Stage { Open, Prepare, Run };

// The kind of a SQLite extended result code ("2067" is a unique column); Other for a plain
// SQLITE_ERROR, whose kind the caller tells from the statement (see the database).
ErrorKind kindOfSqliteCode(const QString &code, Stage stage, bool isSelect);
// The kind of a server's SQLSTATE ("23505" is a unique column).
ErrorKind kindOfSqlstate(const QString &sqlstate);

// The name a failure of this kind concerns, found in the engine's text: a column for a
// duplicate, an empty required value or a missing column, a table for a missing table, one of
// the schema's named rules for a rule, the one the text names first. The names are ours and never translated, so this reads
// the same in any language; empty where the text carries none.
// `statementNames` (the names the failed statement uses) are candidates too.
QString subjectIn(ErrorKind kind, const QString &engineText,
                  const QStringList &statementNames = {});

} // namespace store
