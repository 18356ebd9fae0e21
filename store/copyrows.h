#pragma once

#include <QString>
#include <functional>

namespace store {

class Database;
struct Table;

// Moving a shop's rows between two open databases of either engine: the move to a server,
// and a server's backup and restore, which go through the same file form as a file shop's.

// Every row of `t` in `from` appended to the same table of `to`, the columns `from` has (an
// older release lacks some) and no others; amounts exact. Runs in the caller's transaction on
// `to`. `rowsDone` hears each batch. Returns the rows copied.
qint64 copyTableRows(Database &from, Database &to, const Table &t,
                     const std::function<void(qint64 rows)> &rowsDone = {});

// The rows of `t` in a database; 0 when it lacks the table.
qint64 rowCount(Database &db, const Table &t);

// New rows of `to` are numbered after the highest copied (a server's identity goes on from
// there; SQLite's does by itself).
void continueNumbering(Database &to, const Table &t);

// Throws Error unless `to` holds as many rows of `t` as `from` and, to the 0.0001, the same
// sum of every amount column.
void checkCopied(Database &from, Database &to, const Table &t);

} // namespace store
