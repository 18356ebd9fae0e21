#include "stockops.h"

#include "store/dailynumber.h"
#include "store/recordset.h"

namespace stock {

using store::Database;

namespace {

const QString kStockRow = QStringLiteral("select * from 库存总表 where 品名=:品名");

// Sale and customer return: the quantity moves at the row's cost.
void moveAtCost(Database &db, const QString &name, Money quantity)
{
    // Read, recompute and write back the one row: another copy of the program may have
    // changed it a moment ago, so nothing is carried over from earlier reads.
    store::RecordSet row(db);
    row.open(kStockRow, {{"品名", name}});
    row.edit(); // no row: a new one is started
    const Money cost = row.money("单位成本") * quantity;
    const Money onHand = row.money("当前库存") + quantity;
    const Money value = row.money("库存总额") + cost;
    row.setField("品名", name);
    row.setField("当前库存", onHand);
    row.setField("库存总额", value);
    row.post();
}

void write(store::RecordSet &row, const StockLevel &level)
{
    row.setField("当前库存", level.onHand);
    row.setField("库存总额", level.value);
    row.setField("单位成本", level.unitCost);
    row.post();
}

// Every product of the name takes the new cost.
void setProductCost(Database &db, const QString &name, Money cost)
{
    db.exec(QStringLiteral("update 产品列表 set 成本=:成本 where 品名=:品名"),
            {{"成本", cost}, {"品名", name}});
}

StockLevel levelOf(const store::RecordSet &row)
{
    return {row.money("当前库存"), row.money("库存总额"), row.money("单位成本")};
}

} // namespace

Money lineAmount(Money price, Money quantity) { return price * quantity; }

StockLevel movingAverage(const StockLevel &before, Money quantity, Money amount, Money price)
{
    const Money left = before.onHand + quantity;
    if (left.isZero())
        return {left, Money(), price};
    const Money cost = Money::mulDiv({before.value + amount}, left);
    return {left, cost * left, cost};
}

void sell(Database &db, const QString &name, Money quantity) { moveAtCost(db, name, -quantity); }

void takeBack(Database &db, const QString &name, Money quantity) { moveAtCost(db, name, quantity); }

void receive(Database &db, const QString &name, Money price, Money quantity, Money amount)
{
    store::RecordSet row(db);
    row.open(kStockRow, {{"品名", name}});
    if (row.isEmpty()) {
        row.append();
        row.setField("品名", name);
        write(row, {quantity, amount, price});
        return;
    }
    const StockLevel after = movingAverage(levelOf(row), quantity, amount, price);
    row.edit();
    write(row, after);
    setProductCost(db, name, after.unitCost);
}

bool sendBack(Database &db, const QString &name, Money price, Money quantity, Money amount)
{
    store::RecordSet row(db);
    row.open(kStockRow, {{"品名", name}});
    if (row.isEmpty())
        return false;
    const StockLevel after = movingAverage(levelOf(row), -quantity, -amount, price);
    row.edit();
    write(row, after);
    setProductCost(db, name, after.unitCost);
    return true;
}

QString nextDocumentNo(Document type, const QString &maxNo, const QDate &today)
{
    const bool in = type == Document::StockIn;
    return store::nextDailyNumber(in ? QStringLiteral("JH") : QStringLiteral("TH"), maxNo, today,
                                  2, in ? kStockInFull : kStockOutFull);
}

QString takeDocumentNo(Database &db, Document type, const QDate &today)
{
    const store::Query q = type == Document::StockIn
        ? db.query(QStringLiteral("select max(货单辅助编号) as cc from 采购进货主表"))
        : db.query(QStringLiteral("select max(货单辅助编号) as cc from 采购进货主表 "
                                  "where 单据类型=:单据类型"),
                   {{"单据类型", QStringLiteral("退货")}});
    return nextDocumentNo(type, q.isEmpty() ? QString() : q.text("cc"), today);
}

} // namespace stock
