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

// Every right granted: 31 "1" characters.
QString allRights();

} // namespace store
