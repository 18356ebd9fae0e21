#pragma once

#include "stock/stockdocs.h"
#include "store/database.h"
#include "store/money.h"

#include <QStringList>

// Small helpers of the stock tests: products, stock rows, suppliers and basket lines.
namespace stocktest {

using store::Money;

inline Money m(const QString &text) { return Money::parse(text); }

inline void addProduct(store::Database &db, const QString &name, const QString &code,
                       const char *cost)
{
    db.exec("insert into 产品列表 (品名, 条形码, 成本) values (:n, :b, :c)",
            {{"n", name}, {"b", code}, {"c", m(cost)}});
}

inline void setStock(store::Database &db, const QString &name, const char *onHand,
                     const char *value, const char *cost)
{
    db.exec("insert into 库存总表 (品名, 当前库存, 库存总额, 单位成本) values (:n, :q, :v, :c)",
            {{"n", name}, {"q", m(onHand)}, {"v", m(value)}, {"c", m(cost)}});
}

// "当前库存 库存总额 单位成本" of a name's row, or "" without one.
inline QString stockRow(store::Database &db, const QString &name)
{
    const store::Query q = db.query("select * from 库存总表 where 品名=:n", {{"n", name}});
    if (q.isEmpty())
        return {};
    return QStringList{q.text("当前库存"), q.text("库存总额"), q.text("单位成本")}.join(' ');
}

// The 成本 of every product of the name, in storage order.
inline QStringList costsOf(store::Database &db, const QString &name)
{
    QStringList costs;
    store::Query q = db.query("select * from 产品列表 where 品名=:n", {{"n", name}});
    for (q.first(); !q.eof(); q.next())
        costs << q.text("成本");
    return costs;
}

inline void addSupplier(store::Database &db, const QString &name, const char *debt)
{
    db.exec("insert into 供货商列表 (供货商, 联系人, 手机, 欠款) values (:n, '王五', '138', :d)",
            {{"n", name}, {"d", m(debt)}});
}

inline QString debtOf(store::Database &db, const QString &supplier)
{
    return db.query("select * from 供货商列表 where 供货商=:n", {{"n", supplier}}).text("欠款");
}

// Rows of a table, optionally with a condition: count(db, "入库临时表 where 品名='甲'").
inline qint64 count(store::Database &db, const QString &from)
{
    return db.query("select count(*) as n from " + from).integer("n");
}

inline void addLine(store::Database &db, const QString &table, const QString &key,
                    const QString &name, const char *price, const char *quantity)
{
    stock::addLines(db, table, key,
                    {{name, name + "-码", m(price), m(quantity), m(price) * m(quantity)}});
}

} // namespace stocktest
