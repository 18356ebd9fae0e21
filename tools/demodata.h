#pragma once

#include <QtGlobal>

namespace store { class Database; }

// The shop identity (程序全称, 公司全称, contacts), members, suppliers, regions, member types
// and gifts of a demo shop, and `products` products: about fifty real-looking ones first,
// then made-up ones (valid EAN-13 barcodes, names of brand, taste and kind) up to the number
// asked for.
inline constexpr qint64 kDemoProducts = 50;
void addDemoData(store::Database &db, qint64 products = kDemoProducts);
