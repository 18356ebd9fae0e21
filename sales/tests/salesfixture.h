/*
 * Inline helpers for the sales tests that insert stock, member and basket rows into a
 * store::Database and read single values back, all through named parameters. Amounts are given as
 * decimal text and turned into Money with Money::parse.
 */
#pragma once

#include "store/database.h"
#include "store/money.h"

#include <QString>

// Small helpers that set up a shop's rows for the sales tests.
namespace salestest {

using store::Money;

// Takes UTF-8 text, so amounts such as "3.33" or "-1" can be written as plain literals.
inline Money m(const char *text) { return Money::parse(QString::fromUtf8(text)); }

inline void addStock(store::Database &db, const QString &name, const char *onHand, const char *value,
                     const char *cost)
{
    db.exec("insert into 库存总表 (品名, 当前库存, 库存总额, 单位成本) values (:n, :q, :v, :c)",
            {{"n", name}, {"q", m(onHand)}, {"v", m(value)}, {"c", m(cost)}});
}

inline void addMember(store::Database &db, const QString &card, const char *points = "0",
                      const char *balance = "0", const QString &name = QStringLiteral("张三"))
{
    // Region, phone and address get fixed values; a test varies only the name, card, points and
    // balance.
    db.exec("insert into 客户资料 (客户姓名, 手工编码, 积分, 帐户余额, 客户地区, 联系电话, 联系地址) "
            "values (:n, :c, :p, :b, '本地', '1', '街')",
            {{"n", name}, {"c", card}, {"p", m(points)}, {"b", m(balance)}});
}

// A basket row as the checkout writes it: 打折 in percent, amount = price × qty × rate / 100.
inline void addBasketRow(store::Database &db, const QString &key, const QString &name,
                         const QString &barcode, const char *price, const char *qty,
                         const char *rate = "100")
{
    // Worked example: price 3.33, quantity 3, rate 95 gives 3.33×3×95/100 = 9.4905, computed in
    // one mulDiv step.
    const Money amount = Money::mulDiv({m(price), m(qty), m(rate)}, Money::fromInt(100));
    db.exec("insert into 销售临时表 (条形码, 品名, 规格型号, 销售价, 数量, 金额合计, 时间, 打折) "
            "values (:b, :n, '', :p, :q, :a, :k, :r)",
            {{"b", barcode}, {"n", name}, {"p", m(price)}, {"q", m(qty)}, {"a", amount},
             {"k", key}, {"r", m(rate)}});
}

inline qint64 count(store::Database &db, const QString &sql, const store::Params &p = {})
{
    // sql is everything after "from", so it may carry a condition, for example count(db, "销售临时表
    // where 时间=:k", {{"k", "77"}}).
    return db.query("select count(*) as n from " + sql, p).integer("n");
}

inline Money stockOf(store::Database &db, const QString &name, const char *column = "当前库存")
{
    return db.query("select * from 库存总表 where 品名=:n", {{"n", name}}).money(column);
}

inline Money memberValue(store::Database &db, const QString &card, const char *column)
{
    return db.query("select * from 客户资料 where 手工编码=:c", {{"c", card}}).money(column);
}

} // namespace salestest
