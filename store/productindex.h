#pragma once

#include "database.h"

#include <QString>
#include <functional>

namespace store {

// A substring index over 产品列表's 条形码, 品名 and 商品编号, so a "like '%x%'" over a large
// catalogue reads the few rows that can match instead of every product. On SQLite it is an
// FTS5 table with the trigram tokenizer that reads its texts from 产品列表 and is kept in
// step by triggers on every insert, update and delete.
inline const QString kProductIndex = QStringLiteral("产品搜索");

using Progress = std::function<void(qint64 done, qint64 total)>;

// Whether the open shop has the index with all its triggers.
bool hasProductIndex(Database &db);

// Creates the index and its triggers and fills it from the products, all in one transaction,
// unless the shop has it already. When the filling has taken a second, `progress` hears how
// many products are in after each step, and done == total at the end. Returns whether it
// built the index.
bool createProductIndex(Database &db, const Progress &progress = {});

// The three columns the index covers.
bool isIndexedProductColumn(const QString &column);

// The texts of at least three characters that every value a "like" pattern matches contains
// (the pattern's stretches between "%" and "_"), or none when the pattern has no such text.
QStringList likeSubstrings(const QString &pattern);

struct IndexedStatement
{
    QString sql;
    Params params;
    bool indexed = false; // the rows are found through the index
};

// The statement to run for a search of 产品列表: "select ... from 产品列表 where" followed by
// "like :name" tests of its columns, all joined by "and" (a leading "1=1" allowed) or all by
// "or". Where the index can narrow the rows (for "or": every test is on an indexed column),
// the statement keeps its own condition and reads only the rows the index names; the rows
// and their order stay those of the statement as written. Any other statement, or a shop
// without the index, is returned as it is.
IndexedStatement throughProductIndex(Database &db, const QString &sql, const Params &params);

} // namespace store
