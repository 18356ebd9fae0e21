#pragma once

#include <QString>

namespace store {

class Database;

// The release stamp a new shop starts at.
inline constexpr int kNewShopVersion = 100;

// Makes DIR/data.mdb (schema, shop identity, version, the operator admin/admin with every
// right) and DIR/buding.mdb (an empty 命令表). Refuses an existing data.mdb.
void createShop(const QString &dir);

// Opens `file` as a new empty database of the engine; the file must not exist yet.
void createEmptyDatabase(Database &db, const QString &file);

struct ServerSettings;

// Makes a new shop in the server's database: schema, identity, version and admin/admin as in
// createShop(). Refuses a database that already holds any table of a shop. When `dir` is given
// it gets server.ini naming the server and an empty buding.mdb.
void createPostgresShop(const ServerSettings &server, const QString &dir = QString());

// Moves a shop from its SQLite file into an empty server database: every row of every table
// the file has, identities kept, amounts exact. The counts and the sum of every amount column
// are compared at the end; any difference, or a non-empty target, leaves the target as it was.
// Returns one line per table ("产品列表: 120 行").
QStringList copyShopToPostgres(const QString &sqliteFile, const ServerSettings &server);

// The shop tables a database already has (none: it may become a shop).
QStringList shopTablesPresent(Database &db);

// Every right granted: 31 "1" characters.
QString allRights();

} // namespace store
