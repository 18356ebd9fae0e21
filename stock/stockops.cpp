#include "stockops.h"

#include "store/dailynumber.h"
#include "store/rowwriter.h"

namespace stock {

using store::Database;

namespace {

const QString kStockRow = QStringLiteral("select * from 库存总表 where 品名=:品名");

// A product's stock row as read now: another copy of the program may have changed it a
// moment ago, so nothing is carried over from earlier reads. The row is written back only
// while it still holds what was read.
class StockRow
{
public:
    StockRow(Database &db, const QString &name)
        : m_read(db.query(kStockRow, {{"品名", name}})),
          m_writer(db, *store::findTable(QStringLiteral("库存总表")))
    {
        if (!m_read.isEmpty())
            for (const QString &f : m_read.fieldNames())
                m_values << m_read.value(f);
    }
    bool exists() const { return !m_read.isEmpty(); }
    // Null figures count as nothing, also when there is no row yet.
    StockLevel level() const
    {
        if (!exists())
            return {};
        return {m_read.money("当前库存"), m_read.money("库存总额"), m_read.money("单位成本")};
    }
    // Writes the fields into the row read, or into a new row when there was none.
    void write(const QStringList &fields, const QVariantList &values)
    {
        if (exists())
            m_writer.update(m_read.fieldNames(), m_values, fields, values);
        else
            m_writer.insert(fields, values);
    }

private:
    store::Query m_read;
    QVariantList m_values;
    store::RowWriter m_writer;
};

// Sale and customer return: the quantity moves at the row's cost.
void moveAtCost(Database &db, const QString &name, Money quantity)
{
    StockRow row(db, name);
    const StockLevel before = row.level();
    const Money cost = before.unitCost * quantity;
    row.write({"品名", "当前库存", "库存总额"},
              {name, QVariant::fromValue(before.onHand + quantity),
               QVariant::fromValue(before.value + cost)});
}

void write(StockRow &row, const StockLevel &level)
{
    row.write({"当前库存", "库存总额", "单位成本"},
              {QVariant::fromValue(level.onHand), QVariant::fromValue(level.value),
               QVariant::fromValue(level.unitCost)});
}

// Every product of the name takes the new cost.
void setProductCost(Database &db, const QString &name, Money cost)
{
    db.exec(QStringLiteral("update 产品列表 set 成本=:成本 where 品名=:品名"),
            {{"成本", cost}, {"品名", name}});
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
    StockRow row(db, name);
    if (!row.exists()) {
        row.write({"品名", "当前库存", "库存总额", "单位成本"},
                  {name, QVariant::fromValue(quantity), QVariant::fromValue(amount),
                   QVariant::fromValue(price)});
        return;
    }
    const StockLevel after = movingAverage(row.level(), quantity, amount, price);
    write(row, after);
    setProductCost(db, name, after.unitCost);
}

bool sendBack(Database &db, const QString &name, Money price, Money quantity, Money amount)
{
    StockRow row(db, name);
    if (!row.exists())
        return false;
    const StockLevel after = movingAverage(row.level(), -quantity, -amount, price);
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
