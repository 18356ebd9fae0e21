#pragma once

namespace store { class Database; }

// Products, members, suppliers, regions, member types and gifts of a small demo shop.
void addDemoData(store::Database &db);
