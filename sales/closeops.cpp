#include "closeops.h"

#include "store/audit.h"
#include "store/dialect.h"
#include "store/runtime.h"

#include <QHash>

#include <algorithm>

namespace sales {

using store::Database;
using store::Params;
using store::Query;

Money lineCost(Money unitCost, Money quantity)
{
    return Money::mulDiv({unitCost, quantity}, Money::fromInt(1));
}

void recordCollection(Database &db, const BillCollection &c)
{
    db.exec(QStringLiteral("insert into 签单收款记录 (销售单号,收款时间,操作员,工作站,收款方式,"
                           "收款金额,收现金,收代金卷,收信用卡,收储值) values (:销售单号,:收款时间,"
                           ":操作员,:工作站,:收款方式,:收款金额,:收现金,:收代金卷,:收信用卡,:收储值)"),
            {{"销售单号", c.saleNo},
             {"收款时间", store::clock().now()},
             {"操作员", caozuoyuan.isNull() ? QStringLiteral("") : caozuoyuan},
             {"工作站", store::workstation().left(50)},
             {"收款方式", c.mode},
             {"收款金额", c.total},
             {"收现金", c.cash},
             {"收代金卷", c.voucher},
             {"收信用卡", c.creditCard},
             {"收储值", c.storedValue}});
    store::audit(db, store::kAuditBillCollected,
                 QStringLiteral("单号 %1，%2，金额 %3，现金 %4")
                     .arg(c.saleNo, c.mode, c.total.toString(), c.cash.toString()));
}

Money expectedCash(const CloseTotals &t)
{
    return t.cashTotal + t.combinedCash + t.collectedCash - t.refundCash;
}

Money cashDifference(Money counted, const CloseTotals &t) { return counted - expectedCash(t); }

QList<CloseLine> closeLines(const CloseTotals &t)
{
    auto counted = [](int n, Money m) { return QStringLiteral("%1 笔  %2").arg(n).arg(m.toString()); };
    return {
        {QStringLiteral("销售笔数"), QString::number(t.sales)},
        {QStringLiteral("销售总额"), t.total.toString()},
        {QStringLiteral("现金"), counted(t.cashSales, t.cashTotal)},
        {QStringLiteral("签单"), counted(t.signedBills, t.signedBillTotal)},
        {QStringLiteral("联合结账"), counted(t.combinedSales, t.combinedTotal)},
        {QStringLiteral("  其中现金"), t.combinedCash.toString()},
        {QStringLiteral("  其中代金卷"), t.combinedVoucher.toString()},
        {QStringLiteral("  其中信用卡"), t.combinedCreditCard.toString()},
        {QStringLiteral("  其中储值"), t.combinedStoredValue.toString()},
        {QStringLiteral("退货"), counted(t.returns, t.returnAmount)},
        {QStringLiteral("  退还现金"), t.refundCash.toString()},
        {QStringLiteral("签单收现金"), counted(t.collections, t.collectedCash)},
        {QStringLiteral("应有现金"), expectedCash(t).toString()},
    };
}

namespace {

// A signed bill the bill desk has collected: its rows say how it was paid then.
const QString kCollectedBill = QStringLiteral("收款方式 in ('现金','联合结账')");

// What the bill desk took for a collected bill: its parts add up to the collection's amount,
// a discount given there included; 折后金额 keeps the bill's own total after a combined one.
const QString kCollectedParts =
    QStringLiteral("coalesce(现金收入,0)+coalesce(代金卷,0)+coalesce(信用卡收取,0)+coalesce(账户支付,0)");

// What a sale row's sale was charged: what the desk took for a collected bill; for any other
// sale its 折后金额, the checkout's total or the amount signed for.
QString chargedOfSale()
{
    return QStringLiteral("case when %1 then %2 else 折后金额 end")
        .arg(kCollectedBill, kCollectedParts);
}

// What a return (`r`, of 退货记录) takes back: what its sale counted at. A bill collected
// before its return counts at what the collection took; the return row keeps 折后金额.
QString chargedOfReturn()
{
    return QStringLiteral(
        "case when r.结账方式='签单' then coalesce((select max(c.收款金额) from 签单收款记录 c "
        "where c.销售单号=r.销售单号 and c.收款时间 between r.销售时间 and r.退货时间), r.金额) "
        "else r.金额 end");
}

// A sale's mode when it was made: a collected bill still says it was signed for. `agg` wraps
// each sale-level column of a group of rows.
QString modeOfSale(const QString &agg)
{
    return QStringLiteral("case when %1 in ('签单','现金','联合结账') then '签单' "
                          "when %2 is null then '现金' else '联合结账' end")
        .arg(agg.arg(QStringLiteral("收款方式")), agg.arg(QStringLiteral("代金卷")));
}

// One row per payment mode and hour: the sales still on record and those returned since. A
// sale's rows share their time, so grouping by time and number follows the index.
QString salesByModeAndHour(const Database &db, bool byOperator)
{
    const QString op = byOperator ? QStringLiteral(" and 操作员=:操作员") : QString();
    const QString soldBy = byOperator ? QStringLiteral(" and r.销售操作员=:操作员") : QString();
    // Every row of a sale repeats the sale's values.
    const QString agg = store::dialect::sharedByGroup(db.engine(), QStringLiteral("%1"));
    auto col = [&](const char *c) { return agg.arg(QString::fromUtf8(c)); };
    return QStringLiteral(
               "select 结账方式, 小时, count(*) as 笔数, sum(金额) as 金额, "
               "sum(现金收入) as 现金收入, sum(代金卷) as 代金卷, sum(信用卡收取) as 信用卡收取, "
               "sum(账户支付) as 账户支付 from ("
               "select %1 as 结账方式, %2 as 小时, %3 as 金额, %4 as 现金收入, %5 as 代金卷, "
               "%6 as 信用卡收取, %7 as 账户支付 from 销售明细表 "
               "where 日期时间 between :sj1 and :sj2%8 group by 日期时间, 销售单号 "
               "union all "
               "select r.结账方式, %9, %10, r.退现金, r.退代金卷, r.退信用卡, r.退储值 "
               "from 退货记录 r where r.销售时间 between :sj1 and :sj2%11) as s "
               "group by 结账方式, 小时")
        .arg(modeOfSale(agg), store::dialect::hourOf(db.engine(), QStringLiteral("日期时间")),
             agg.arg(chargedOfSale()), col("现金收入"), col("代金卷"), col("信用卡收取"),
             col("账户支付"), op, store::dialect::hourOf(db.engine(), QStringLiteral("r.销售时间")))
        .arg(chargedOfReturn(), soldBy);
}

CloseTotals totalsWithHours(Database &db, const QDateTime &from, const QDateTime &to,
                            const QString &operatorName, std::array<Money, 24> *byHour)
{
    const bool byOperator = !operatorName.isEmpty();
    Params p{{"sj1", from}, {"sj2", to}};
    if (byOperator)
        p.set("操作员", operatorName);

    CloseTotals t;
    Query q = db.query(salesByModeAndHour(db, byOperator), p);
    for (q.first(); !q.eof(); q.next()) {
        const QString mode = q.text("结账方式");
        const int n = int(q.integer("笔数"));
        const Money amount = q.money("金额");
        t.sales += n;
        t.total += amount;
        if (mode == kModeSignedBill) {
            t.signedBills += n;
            t.signedBillTotal += amount;
        } else if (mode == kModeCombined) {
            t.combinedSales += n;
            t.combinedTotal += amount;
            t.combinedCash += q.money("现金收入");
            t.combinedVoucher += q.money("代金卷");
            t.combinedCreditCard += q.money("信用卡收取");
            t.combinedStoredValue += q.money("账户支付");
        } else {
            t.cashSales += n;
            t.cashTotal += amount;
        }
        const int hour = q.text("小时").toInt();
        if (byHour && hour >= 0 && hour < 24)
            (*byHour)[size_t(hour)] += amount;
    }

    const QString op = byOperator ? QStringLiteral(" and 操作员=:操作员") : QString();
    const Query r = db.query(QStringLiteral("select count(*) as 笔数, sum(%1) as 金额, "
                                            "sum(r.退现金) as 退现金 from 退货记录 r "
                                            "where r.退货时间 between :sj1 and :sj2%2")
                                 .arg(chargedOfReturn(),
                                      byOperator ? QStringLiteral(" and r.操作员=:操作员") : QString()),
                             p);
    t.returns = int(r.integer("笔数"));
    t.returnAmount = r.money("金额");
    t.refundCash = r.money("退现金");

    const Query c = db.query(QStringLiteral("select count(*) as 笔数, sum(收现金) as 收现金 "
                                            "from 签单收款记录 where 收款时间 between :sj1 and :sj2")
                                 + op,
                             p);
    t.collections = int(c.integer("笔数"));
    t.collectedCash = c.money("收现金");
    return t;
}

// Letter case folded as the engine's NOCASE does: ASCII only.
QString asciiLower(QString s)
{
    for (QChar &c : s)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return s;
}

// A collected bill's lines, to share out what the desk took for it.
struct BillLines
{
    Money charged;
    QList<std::pair<QString, Money>> lines; // name as grouped, line amounts
};

// Shares `charged` out over the line amounts in proportion, rounded once each; the last line
// (by name, so both engines agree) takes what rounding leaves, so the shares add up exactly.
QList<Money> shares(Money charged, const QList<Money> &amounts)
{
    Money lineSum;
    for (Money a : amounts)
        lineSum += a;
    QList<Money> out;
    Money given;
    for (qsizetype i = 0; i + 1 < amounts.size(); ++i) {
        out << (lineSum.isZero() ? Money() : Money::mulDiv({charged, amounts[i]}, lineSum));
        given += out.back();
    }
    out << charged - given;
    return out;
}

// The best sellers and the margin in one pass over the kept lines. A collected bill's lines
// come one group per bill, so the desk's discount is shared out over them.
void productsAndMargin(Database &db, const Params &range, DayReport &d)
{
    // Names that differ in letter case only are one product, as the engine compares them, and
    // are put together here.
    const QString binary = store::dialect::byteWise(db.engine());
    const QString bill = QStringLiteral("case when %1 then 销售单号 end").arg(kCollectedBill);
    QList<ProductFigure> all;
    QHash<QString, qsizetype> byName;
    QHash<QString, BillLines> bills;
    const auto product = [&](const QString &name) {
        const QString key = asciiLower(name);
        const auto found = byName.constFind(key);
        if (found != byName.cend())
            return *found;
        byName.insert(key, all.size());
        all.push_back({name, Money(), Money()});
        return all.size() - 1;
    };
    db.forEachRow(QStringLiteral("select 品名, %1 as 单号, sum(数量) as 数量, "
                                 "sum(金额合计) as 金额合计, sum(成本金额) as 成本金额, "
                                 "count(*) - count(成本金额) as 笔数, max(case when %2 then %3 end) "
                                 "as 收取 from 销售明细表 where 日期时间 between :sj1 and :sj2 "
                                 "group by 品名%4, %1")
                      .arg(bill, kCollectedBill, kCollectedParts, binary),
                  range, [&](const QVariantList &row) {
                      const QString name = row[0].toString();
                      const Money amount = store::toMoney(row[3]);
                      ProductFigure &f = all[product(name)];
                      f.quantity += store::toMoney(row[2]);
                      f.amount += amount;
                      d.keptSales += amount;
                      d.cost += store::toMoney(row[4]);
                      d.linesWithoutCost += row[5].toInt();
                      if (!row[1].isNull()) {
                          BillLines &b = bills[row[1].toString()];
                          b.charged = store::toMoney(row[6]);
                          b.lines.push_back({name, amount});
                      }
                      return true;
                  });
    for (BillLines &b : bills) {
        std::sort(b.lines.begin(), b.lines.end());
        QList<Money> amounts;
        for (const auto &line : std::as_const(b.lines))
            amounts << line.second;
        const QList<Money> charged = shares(b.charged, amounts);
        for (qsizetype i = 0; i < b.lines.size(); ++i) {
            const Money change = charged[i] - amounts[i];
            all[product(b.lines[i].first)].amount += change;
            d.keptSales += change;
        }
    }
    auto best = [&](Money ProductFigure::*by) {
        QList<ProductFigure> top = all;
        const auto n = std::min<qsizetype>(kTopProducts, top.size());
        std::partial_sort(top.begin(), top.begin() + n, top.end(),
                          [&](const ProductFigure &a, const ProductFigure &b) {
                              return a.*by != b.*by ? a.*by > b.*by : a.name < b.name;
                          });
        top.resize(n);
        return top;
    };
    d.topByAmount = best(&ProductFigure::amount);
    d.topByQuantity = best(&ProductFigure::quantity);
}

std::pair<QDateTime, QDateTime> wholeDays(const QDate &from, const QDate &to)
{
    return {QDateTime(from, QTime(0, 0)), QDateTime(to.addDays(1), QTime(0, 0))};
}

} // namespace

CloseTotals closeTotals(Database &db, const QDateTime &from, const QDateTime &to,
                        const QString &operatorName)
{
    return totalsWithHours(db, from, to, operatorName, nullptr);
}

QDateTime shiftStart(Database &db, const QString &operatorName, const QDate &day)
{
    const Query q = db.query(QStringLiteral("select min(日期时间) as 日期时间 from 销售明细表 "
                                            "where 日期时间 between :sj1 and :sj2 and 操作员=:操作员"),
                             {{"sj1", day},
                              {"sj2", QDateTime(day, QTime(23, 59, 59))},
                              {"操作员", operatorName}});
    const QDateTime first = q.isEmpty() ? QDateTime() : q.dateTime("日期时间");
    return first.isValid() ? first : QDateTime(day, QTime(0, 0));
}

QStringList operatorNames(Database &db)
{
    QStringList names;
    for (Query q = db.query(QStringLiteral("select 用户名 from 登陆表")); !q.eof(); q.next())
        names << q.text("用户名");
    return names;
}

DayReport dayReport(Database &db, const QDate &from, const QDate &to)
{
    DayReport d;
    d.from = from;
    d.to = to;
    const auto [start, end] = wholeDays(from, to);
    d.totals = totalsWithHours(db, start, end, QString(), &d.byHour);
    productsAndMargin(db, {{"sj1", start}, {"sj2", end}}, d);
    const auto [weekStart, weekEnd] = wholeDays(from.addDays(-7), to.addDays(-7));
    d.totalWeekBefore = closeTotals(db, weekStart, weekEnd).total;
    return d;
}

QList<CloseLine> dayLines(const DayReport &d)
{
    return {
        {QStringLiteral("留存销售额"), d.keptSales.toString()},
        {QStringLiteral("成本"), d.cost.toString()},
        {QStringLiteral("毛利"), d.margin().toString()},
        {QStringLiteral("无成本记录的行"), QString::number(d.linesWithoutCost)},
        {QStringLiteral("上周同期销售总额"), d.totalWeekBefore.toString()},
        {QStringLiteral("较上周同期"), changePercent(d.totalWeekBefore, d.totals.total)},
    };
}

QString changePercent(Money before, Money now)
{
    if (before.isZero())
        return {};
    // In tenths of a percent, rounded once: the change times 0.1 over `before` holds them as
    // its 0.0001 units.
    const qint64 units = Money::mulDiv({now - before, Money::fromUnits(1000)}, before).units();
    const qint64 whole = units / 10, tenth = std::abs(units % 10);
    const QString sign = (units < 0 && whole == 0) ? QStringLiteral("-") : QString();
    return QStringLiteral("%1%2.%3%").arg(sign).arg(whole).arg(tenth);
}

} // namespace sales
