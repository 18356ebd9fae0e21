#include "basket.h"
#include "saleops.h"

#include "store/audit.h"
#include "store/error.h"
#include "store/productindex.h"
#include "store/runtime.h"

#include <optional>

namespace sales {

using store::Money;

namespace {
const Money kHundred = Money::fromInt(100);
const QString kRowsSql = QStringLiteral("select * from 销售临时表 where 时间=:时间");
const QString kDeleteSql = QStringLiteral("delete from 销售临时表 where 时间=:时间");
} // namespace

Product Product::fromQuery(const store::Query &q)
{
    return {q.text("条形码"), q.text("品名"), q.text("规格型号"), q.text("计量单位"),
            q.money("进货价"), q.money("销售价")};
}

Product Product::fromRecordSet(const store::RecordSet &rs)
{
    return {rs.text("条形码"), rs.text("品名"), rs.text("规格型号"), rs.text("计量单位"),
            rs.money("进货价"), rs.money("销售价")};
}

Money lineAmount(Money price, Money quantity, Money rate)
{
    return Money::mulDiv({price, quantity, rate}, kHundred);
}

Money quantityAfterAddingAgain(Money quantity)
{
    return quantity.rounded(0) + Money::fromInt(1);
}

Money discountedAmount(Money rate, Money lineAmount)
{
    return Money::mulDiv({rate, lineAmount}, kHundred);
}

Money rateForAmount(Money amount, Money lineAmount)
{
    return Money::mulDiv({amount, kHundred}, lineAmount);
}

SearchResult searchProducts(store::RecordSet &lookup, const QString &text, BarcodeMatch match)
{
    const QString code = text.trimmed();
    if (match == BarcodeMatch::WholeFirst && !code.isEmpty()) {
        lookup.open(kWholeBarcodeSql, {{"条形码", code}});
        // Two products sharing the barcode are no single answer: the list lets the cashier pick.
        if (lookup.rowCount() == 1)
            return SearchResult::One;
    }
    // The substring index names the rows that can match; the rows stay those of the statement.
    const store::IndexedStatement run = store::throughProductIndex(
        lookup.database(), kProductSearchSql, {{"条形码", u'%' + code + u'%'}});
    lookup.open(run.sql, run.params);
    // The first block is enough to tell one match from many.
    const int n = lookup.rowCount();
    return n == 0 ? SearchResult::None : n == 1 ? SearchResult::One : SearchResult::Many;
}

Basket::Basket(store::Database &db, const QString &key) : m_db(db), m_key(key), m_rows(db) {}

void Basket::open() { m_rows.open(kRowsSql, {{"时间", m_key}}); }

void Basket::deleteRows()
{
    m_rows.cancel();
    m_db.exec(kDeleteSql, {{"时间", m_key}});
}

void Basket::clear()
{
    deleteRows();
    open();
}

void Basket::add(const Product &p)
{
    // A showing that could not reach the database (another workstation held it) left the
    // basket unopened; the first product opens it as the showing would have.
    if (!m_rows.isOpen())
        clear();
    if (m_rows.isEditing())
        m_rows.post();
    const store::Query held = m_db.query(
        QStringLiteral("select * from 销售临时表 where 条形码=:条形码 and 时间=:时间"),
        {{"条形码", p.barcode}, {"时间", m_key}});
    if (held.isEmpty()) {
        const Money amount = lineAmount(p.price, Money::fromInt(1), kHundred);
        checkTotalWith(amount, -1);
        m_rows.append();
        m_rows.setField("条形码", p.barcode);
        m_rows.setField("品名", p.name);
        m_rows.setField("规格型号", p.model);
        m_rows.setField("计量单位", p.unit);
        m_rows.setField("进货价", p.cost);
        m_rows.setField("销售价", p.price);
        m_rows.setField("数量", Money::fromInt(1));
        m_rows.setField("打折", kHundred);
        m_rows.setField("金额合计", amount);
        m_rows.setField("时间", m_key);
        m_rows.setField("操作员", caozuoyuan);
        postOrCancel();
        return;
    }
    // The row found by its id, so a row whose barcode merely starts the same is never taken.
    const qint64 id = held.integer("编号");
    auto locate = [&] {
        m_rows.fetchAll();
        for (int r = 0; r < m_rows.rowCount(); ++r)
            if (m_rows.valueAt(r, "编号").toLongLong() == id)
                return r;
        return -1;
    };
    int row = locate();
    if (row < 0) {
        open();
        row = locate();
    }
    if (row < 0)
        throw store::Error(QStringLiteral("购物车中找不到条形码为“%1”的商品").arg(p.barcode));
    m_rows.setCurrentRow(row);
    saveWith(QStringLiteral("数量"), quantityAfterAddingAgain(m_rows.money("数量")));
}

// A change whose line amount or basket total cannot be represented, or that cannot be saved,
// leaves the row as stored, so a later save never writes a quantity or rate without its
// amount and the total always stays the sum of the rows.
void Basket::saveWith(const QString &field, Money value)
{
    try {
        m_rows.setField(field, value);
        Money amount;
        try {
            amount = lineAmount(m_rows.money("销售价"), m_rows.money("数量"), m_rows.money("打折"));
        } catch (const store::Error &) {
            throw store::Error(kAmountTooLarge);
        }
        checkTotalWith(amount, m_rows.value("编号").toLongLong());
        m_rows.setField("金额合计", amount);
        m_rows.post();
    } catch (...) {
        m_rows.cancel();
        throw;
    }
}

void Basket::checkTotalWith(Money amount, qint64 rowId) const
{
    store::Query q = m_db.query(QStringLiteral("select 编号, 金额合计 from 销售临时表 where 时间=:时间"),
                                {{"时间", m_key}});
    try {
        Money total = amount;
        for (q.first(); !q.eof(); q.next())
            if (q.integer("编号") != rowId)
                total += q.money("金额合计");
    } catch (const store::Error &) {
        throw store::Error(kAmountTooLarge);
    }
}

// A row that cannot be saved is dropped from the list, so the list shows what is stored.
void Basket::postOrCancel()
{
    try {
        m_rows.post();
    } catch (...) {
        m_rows.cancel();
        throw;
    }
}

QString Basket::currentRowText() const
{
    return QStringLiteral("%1 %2，数量 %3，单价 %4，打折 %5%，金额 %6")
        .arg(m_rows.text("条形码"), m_rows.text("品名"), m_rows.text("数量"),
             m_rows.text("销售价"), m_rows.text("打折"), m_rows.text("金额合计"));
}

void Basket::saveAudited(const QString &field, Money value, bool audited, const QString &type)
{
    // The change and its audit event stand or fall together.
    std::optional<store::Transaction> tx;
    QString before;
    if (audited) {
        tx.emplace(m_db);
        before = currentRowText();
    }
    saveWith(field, value);
    if (!audited)
        return;
    store::audit(m_db, type,
                 QStringLiteral("%1 改为 %2（原：%3）").arg(field, value.toString(), before));
    tx->commit();
}

bool Basket::setQuantity(Money quantity)
{
    if (m_rows.isEmpty() || m_rows.eof())
        return false;
    saveAudited(QStringLiteral("数量"), quantity, quantity < Money(),
                store::kAuditNegativeQuantity);
    return true;
}

bool Basket::setRate(Money rate)
{
    if (m_rows.isEmpty() || m_rows.eof())
        return false;
    saveAudited(QStringLiteral("打折"), rate, rate < kHundred, store::kAuditDiscount);
    return true;
}

bool Basket::removeCurrent()
{
    if (m_rows.isEmpty() || m_rows.eof())
        return false;
    if (m_rows.isEditing())
        m_rows.post();
    store::Transaction tx(m_db);
    const QString removed = currentRowText();
    m_rows.remove();
    store::audit(m_db, store::kAuditRowDeleted, removed);
    tx.commit();
    return true;
}

void Basket::clearByCashier()
{
    m_rows.cancel();
    store::Transaction tx(m_db);
    QStringList removed;
    Money total;
    for (store::Query q = m_db.query(kRowsSql, {{"时间", m_key}}); !q.eof(); q.next()) {
        removed << QStringLiteral("%1 %2 × %3 = %4")
                       .arg(q.text("条形码"), q.text("品名"), q.text("数量"), q.text("金额合计"));
        total += q.money("金额合计");
    }
    m_db.exec(kDeleteSql, {{"时间", m_key}});
    // An empty basket cleared removes nothing worth recording.
    if (!removed.isEmpty())
        store::audit(m_db, store::kAuditBasketCleared,
                     QStringLiteral("%1 行，合计 %2：%3")
                         .arg(removed.size())
                         .arg(total.toString(), removed.join(QStringLiteral("；"))));
    tx.commit();
    open();
}

Money Basket::currentGrossAmount() const
{
    return Money::mulDiv({m_rows.money("销售价"), m_rows.money("数量")}, Money::fromInt(1));
}

Money Basket::total() const
{
    return m_db.query(QStringLiteral("select sum(金额合计) as cc from 销售临时表 where 时间=:时间"),
                      {{"时间", m_key}})
        .money("cc");
}

} // namespace sales
