#pragma once

#include <QtGlobal>

namespace store { class Database; }

// Members, suppliers, regions, member types and gifts of a demo shop, and `products`
// products: about fifty real-looking ones first, then made-up ones (valid EAN-13 barcodes,
// names of brand, taste and kind) up to the number asked for.
inline constexpr qint64 kDemoProducts = 50;
void addDemoData(store::Database &db, qint64 products = kDemoProducts);
