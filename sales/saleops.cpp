#include "saleops.h"

#include "billops.h"
#include "closeops.h"

#include "stock/stockops.h"
#include "store/audit.h"
#include "store/dailynumber.h"
#include "store/runtime.h"
#include "store/sqltext.h"

#include <QHash>

#include <algorithm>
#include <optional>


namespace sales {

using store::Database;
using store::Params;
using store::Query;

QString nextSaleNo(const QString &maxNo, const QDate &today)
{
    return store::nextDailyNumber(QString(), maxNo, today, 4, kDayFull);
}

QString takeSaleNo(Database &db, const QDateTime &now)
{
    const QDate today = now.date();
    // The day ends at its last stored second: a sale stamped at the next midnight carries the
    // next day's number, and counting it would start this day again at 0001.
    const Query q = db.query(QStringLiteral("select max(销售单号) as cc from 销售明细表 "
                                            "where 日期时间 between :sj1 and :sj2"),
                             {{"sj1", today}, {"sj2", QDateTime(today, QTime(23, 59, 59))}});
    return nextSaleNo(q.isEmpty() ? QString() : q.text("cc"), today);
}

Money sumOfLines(const QList<SaleLine> &lines)
{
    Money total;
    try {
        for (const SaleLine &l : lines)
            total += l.amount;
    } catch (const store::Error &) {
        throw store::Error(kAmountTooLarge);
    }
    return total;
}

namespace {

QList<SaleLine> readBasket(Database &db, const QString &key)
{
    QList<SaleLine> lines;
    Query q = db.query(QStringLiteral("select * from 销售临时表 where 时间=:时间"), {{"时间", key}});
    for (q.first(); !q.eof(); q.next()) {
        SaleLine l;
        l.name = q.text("品名");
        l.model = q.text("规格型号");
        l.barcode = q.text("条形码");
        l.unit = q.text("计量单位");
        l.operatorName = q.text("操作员");
        l.price = q.money("销售价");
        l.quantity = q.money("数量");
        l.rate = q.money("打折");
        l.amount = q.money("金额合计");
        lines << l;
    }
    return lines;
}

void takeStoredValue(Database &db, const QString &card, Money amount)
{
    if (amount.isZero())
        return;
    if (card.isEmpty())
        throw Refusal(kStoredValueNeedsMember);
    members::spendStoredValue(db, card, amount);
}

// The catalogue's 成本 of the first product with each barcode, the cost of a line whose name
// has no stock row (or one without a cost) yet; a barcode no product has is missing.
QHash<QString, Money> costsOfProducts(Database &db, const QStringList &barcodes)
{
    QHash<QString, Money> costs;
    constexpr qsizetype chunk = 400;
    for (qsizetype from = 0; from < barcodes.size(); from += chunk) {
        QStringList marks;
        Params p;
        for (qsizetype i = from; i < std::min(from + chunk, barcodes.size()); ++i) {
            marks << QStringLiteral(":c%1").arg(i - from);
            p.add(QStringLiteral("c%1").arg(i - from), barcodes[i]);
        }
        Query q = db.query(QStringLiteral("select 条形码, 成本 from 产品列表 where 条形码 in (%1)")
                               .arg(marks.join(u',')),
                           p);
        for (q.first(); !q.eof(); q.next())
            if (!costs.contains(store::foldedAscii(q.text("条形码"))))
                costs.insert(store::foldedAscii(q.text("条形码")), q.money("成本"));
    }
    return costs;
}

QString modeWhenSold(const Query &row)
{
    const QString mode = row.text("收款方式");
    if (mode == kModeSignedBill || mode == kModeCash || mode == kModeCombined)
        return kModeSignedBill;
    return row.isNull("代金卷") ? kModeCash : kModeCombined;
}

// The sale as it was paid, for the day's close: its rows are deleted with the return.
void recordReturn(Database &db, const QString &saleNo, const Query &sale)
{
    const QDateTime now = store::clock().now();
    const QString mode = modeWhenSold(sale);
    // An open signed bill brought no money in, so none goes back.
    const bool paid = sale.text("收款方式") != kModeSignedBill;
    auto paidBack = [&](const char *column) { return paid ? sale.money(column) : Money(); };
    const Money amount = sale.money("折后金额");
    db.exec(QStringLiteral("insert into 退货记录 (销售单号,退货时间,操作员,工作站,销售时间,销售操作员,"
                           "结账方式,金额,退现金,退代金卷,退信用卡,退储值) values (:销售单号,:退货时间,"
                           ":操作员,:工作站,:销售时间,:销售操作员,:结账方式,:金额,:退现金,:退代金卷,"
                           ":退信用卡,:退储值)"),
            {{"销售单号", saleNo},
             {"退货时间", now},
             {"操作员", caozuoyuan.isNull() ? QStringLiteral("") : caozuoyuan},
             {"工作站", store::workstation().left(50)},
             {"销售时间", sale.dateTime("日期时间")},
             {"销售操作员", sale.text("操作员")},
             {"结账方式", mode},
             {"金额", amount},
             {"退现金", paidBack("现金收入")},
             {"退代金卷", paidBack("代金卷")},
             {"退信用卡", paidBack("信用卡收取")},
             {"退储值", paidBack("账户支付")}});
    store::audit(db, store::kAuditReturn,
                 QStringLiteral("单号 %1，%2 行，金额 %3，%4，退现金 %5")
                     .arg(saleNo)
                     .arg(sale.recordCount())
                     .arg(amount.toString(), mode, paidBack("现金收入").toString()));
}

} // namespace

SettledSale settle(Database &db, const Sale &sale, const QDateTime &now,
                   const std::function<void(const SettledSale &)> &beforeCommit)
{
    store::Transaction tx(db);
    SettledSale done;
    done.time = now;
    done.lines = readBasket(db, sale.basketKey);
    if (done.lines.isEmpty())
        throw Refusal(kEmptyBasket);
    done.total = sumOfLines(done.lines);
    done.saleNo = takeSaleNo(db, now);

    // The columns a payment mode leaves without a value stay NULL.
    Params pay;
    const Payment &p = sale.payment;
    switch (p.mode) {
    case PayMode::Cash:
        pay.set("现金收入", done.total);
        break;
    case PayMode::SignedBill:
        pay.set("收款方式", QStringLiteral("签单"));
        pay.set("签单人", p.signer.isNull() ? QStringLiteral("") : p.signer);
        break;
    case PayMode::Combined:
        // Against the total read here, whatever the dialog was shown.
        checkCombined({p.cash, p.voucher, p.storedValue, p.creditCard}, done.total);
        takeStoredValue(db, sale.card, p.storedValue);
        pay.set("现金收入", p.cash);
        pay.set("代金卷", p.voucher);
        pay.set("信用卡收取", p.creditCard);
        pay.set("账户支付", p.storedValue);
        break;
    }

    // Each line's cost as it leaves stock; a later stock-in does not change this sale's margin.
    QList<stock::SaleMove> moves;
    for (const SaleLine &l : std::as_const(done.lines))
        moves << stock::SaleMove{l.name, l.quantity};
    const QList<std::optional<Money>> costs = stock::sellAll(db, moves);
    QStringList uncosted;
    for (qsizetype i = 0; i < costs.size(); ++i)
        if (!costs[i])
            uncosted << done.lines[i].barcode;
    const QHash<QString, Money> productCosts = costsOfProducts(db, uncosted);

    static const QStringList columns = {
        "品名", "规格型号", "条形码", "计量单位", "销售价", "销售单号", "数量", "金额合计", "操作员",
        "日期时间", "账户支付", "现金收入", "代金卷", "信用卡收取", "收款方式", "折后金额", "签单人",
        "打折", "会员卡号", "成本价", "成本金额"};
    QList<QVariantList> rows;
    rows.reserve(done.lines.size());
    for (qsizetype i = 0; i < done.lines.size(); ++i) {
        const SaleLine &l = done.lines[i];
        const Money unitCost =
            costs[i] ? *costs[i] : productCosts.value(store::foldedAscii(l.barcode));
        rows << QVariantList{
            l.name, l.model, l.barcode, l.unit, l.price, done.saleNo, l.quantity, l.amount,
            // The basket leaves the operator empty; the sale is the logged-in cashier's.
            l.operatorName.isEmpty() ? caozuoyuan : l.operatorName, now,
            pay.value("账户支付"), pay.value("现金收入"), pay.value("代金卷"),
            pay.value("信用卡收取"), pay.value("收款方式"), done.total, pay.value("签单人"),
            l.rate, sale.card.isEmpty() ? QVariant() : QVariant(sale.card), unitCost,
            lineCost(unitCost, l.quantity)};
    }
    // One statement for the lines on a server, one prepared insert per line on SQLite.
    db.insertRows(QStringLiteral("销售明细表"), columns, rows);

    if (!sale.card.isEmpty())
        members::creditPoints(db, sale.card, done.total);

    // The receipt still finds the basket rows; the basket is emptied with the same commit.
    if (beforeCommit)
        beforeCommit(done);
    db.exec(QStringLiteral("delete from 销售临时表 where 时间=:时间"), {{"时间", sale.basketKey}});
    tx.commit();
    return done;
}

std::optional<members::Member> oneMemberWithCard(Database &db, const QString &card,
                                                 const QString &refused)
{
    const QList<members::Member> found = members::membersWithCard(db, card);
    if (found.size() <= 1)
        return found.isEmpty() ? std::nullopt : std::optional(found.first());
    QStringList names;
    for (const members::Member &m : found)
        names << QStringLiteral("%1（客户编号%2）").arg(m.name).arg(m.id);
    throw Refusal(kSharedCard.arg(card, names.join(QStringLiteral("、")), refused));
}

namespace {

Query saleRows(Database &db, const QString &saleNo)
{
    Query rows = db.query(QStringLiteral("select * from 销售明细表 where 销售单号=:销售单号"),
                          {{"销售单号", saleNo}});
    if (rows.isEmpty())
        throw Refusal(kNoSuchSale);
    return rows;
}

// What the return gives the sale's member back and takes from them; leaves `rows` at the first.
ReturnPreview memberChange(Database &db, Query &rows)
{
    ReturnPreview change;
    Money lineSum;
    for (rows.first(); !rows.eof(); rows.next()) {
        lineSum += rows.money("金额合计");
        if (change.card.isEmpty())
            change.card = rows.text("会员卡号");
    }
    rows.first();
    if (change.card.isEmpty())
        return change;
    // The sale credited its total once, also for a signed bill collected later.
    // 账户支付 holds the stored value the sale or its collection took.
    change.points = lineSum;
    change.storedValue = rows.money("账户支付");
    change.member = oneMemberWithCard(db, change.card, QStringLiteral("退货"));
    return change;
}

} // namespace

ReturnPreview previewReturn(Database &db, const QString &saleNo)
{
    Query rows = saleRows(db, saleNo);
    return memberChange(db, rows);
}

ReturnedSale returnSale(Database &db, const QString &saleNo)
{
    store::Transaction tx(db);
    Query rows = saleRows(db, saleNo);
    const ReturnPreview change = memberChange(db, rows);

    ReturnedSale back;
    back.rows = rows.recordCount();
    back.card = change.card;
    recordReturn(db, saleNo, rows);
    for (rows.first(); !rows.eof(); rows.next())
        stock::takeBack(db, rows.text("品名"), rows.money("数量"));
    if (!back.card.isEmpty()) {
        // The card names one member at most, checked under the write lock.
        back.points = change.points;
        back.storedValue = change.storedValue;
        members::debitPoints(db, back.card, back.points);
        members::refundStoredValue(db, back.card, back.storedValue);
    }

    db.exec(QStringLiteral("delete from 销售明细表 where 销售单号=:销售单号"), {{"销售单号", saleNo}});
    tx.commit();
    return back;
}

} // namespace sales
