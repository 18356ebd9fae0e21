// The day's close over 1,000,000 sale rows: the day summary of a month with its charts, a
// shift summary, and what one audit event adds to the action that writes it.
#include "benchsupport.h"

#include "sales/closeops.h"
#include "sales/daysummary.h"
#include "store/audit.h"
#include "store/runtime.h"

#include <QChart>
#include <QChartView>

namespace {
constexpr int kSaleRows = 1000000;
constexpr int kDays = 100; // 10,000 rows a day, three lines a sale
const QDate kLastDay(2026, 12, 12);

// 1,000,000 sale rows over the 100 days up to kLastDay by five cashiers, a sale in five
// combined, one in ten a signed bill; one sale in a hundred returned.
BenchShop &bigShop()
{
    static std::unique_ptr<BenchShop> s;
    if (!s) {
        s = std::make_unique<BenchShop>();
        store::Database &db = s->db();
        store::Transaction tx(db);
        db.exec(QStringLiteral(
            "with recursive n(i) as (select 0 union all select i+1 from n where i < :last) "
            "insert into 销售明细表 (销售单号, 日期时间, 品名, 条形码, 销售价, 数量, 打折, 金额合计, "
            "折后金额, 操作员, 收款方式, 现金收入, 代金卷, 信用卡收取, 账户支付, 成本价, 成本金额) "
            "select strftime('%Y%m%d', :start, '+' || (i / 10000) || ' days') || printf('%04d', i % 10000 / 3 + 1), "
            "datetime(:start, '+' || (i / 10000) || ' days', '+' || (i % 10000 / 3 * 24) || ' seconds'), "
            "'商品' || (i % 5000), '69' || (i % 5000), 25000, 20000, 1000000, 50000, 150000, "
            "'收银' || (i / 3 % 5), "
            "case when i / 3 % 10 = 9 then '签单' else null end, "
            "case when i / 3 % 10 = 9 then null when i / 3 % 5 = 0 then 100000 else 150000 end, "
            "case when i / 3 % 5 = 0 and i / 3 % 10 <> 9 then 50000 else null end, "
            "case when i / 3 % 5 = 0 and i / 3 % 10 <> 9 then 0 else null end, "
            "case when i / 3 % 5 = 0 and i / 3 % 10 <> 9 then 0 else null end, "
            "18000, 36000 from n"),
            {{"last", kSaleRows - 1}, {"start", kLastDay.addDays(1 - kDays)}});
        db.exec(QStringLiteral(
            "with recursive n(i) as (select 0 union all select i+1 from n where i < :last) "
            "insert into 退货记录 (销售单号, 退货时间, 操作员, 工作站, 销售时间, 销售操作员, 结账方式, "
            "金额, 退现金, 退代金卷, 退信用卡, 退储值) "
            "select 'R' || i, datetime(:start, '+' || (i / 33) || ' days', '+' || (i % 33 * 2000) || ' seconds'), "
            "'收银' || (i % 5), 'pos', datetime(:start, '+' || (i / 33) || ' days', '+' || (i % 33 * 1900) || ' seconds'), "
            "'收银' || (i % 5), '现金', 150000, 150000, 0, 0, 0 from n"),
            {{"last", kSaleRows / 300 - 1}, {"start", kLastDay.addDays(1 - kDays)}});
        tx.commit();
        db.exec(QStringLiteral("ANALYZE"));
    }
    return *s;
}
} // namespace

// The day summary of the last 30 days (300,000 rows) with both charts built and drawn.
static void BM_DaySummaryMonth(benchmark::State &state)
{
    store::Database &db = bigShop().db();
    for (auto _ : state) {
        const sales::DayReport d = sales::dayReport(db, kLastDay.addDays(-29), kLastDay);
        QChartView hours(sales::hoursChart(d));
        QChartView modes(sales::modesChart(d));
        hours.resize(520, 300);
        modes.resize(360, 300);
        benchmark::DoNotOptimize(hours.grab());
        benchmark::DoNotOptimize(modes.grab());
        state.counters["sales"] = d.totals.sales;
    }
}
BENCHMARK(BM_DaySummaryMonth)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same figures without the charts: what the database part costs.
static void BM_DayFiguresMonth(benchmark::State &state)
{
    store::Database &db = bigShop().db();
    for (auto _ : state)
        benchmark::DoNotOptimize(sales::dayReport(db, kLastDay.addDays(-29), kLastDay));
}
BENCHMARK(BM_DayFiguresMonth)->Unit(benchmark::kMillisecond)->Iterations(5);

// One cashier's shift: the whole last day (10,000 rows, a fifth of them the cashier's).
static void BM_ShiftSummary(benchmark::State &state)
{
    store::Database &db = bigShop().db();
    for (auto _ : state) {
        const QDateTime from = sales::shiftStart(db, QStringLiteral("收银1"), kLastDay);
        const sales::CloseTotals t =
            sales::closeTotals(db, from, QDateTime(kLastDay, QTime(23, 59, 59)), QStringLiteral("收银1"));
        state.counters["sales"] = t.sales;
        benchmark::DoNotOptimize(sales::expectedCash(t));
    }
}
BENCHMARK(BM_ShiftSummary)->Unit(benchmark::kMillisecond)->Iterations(20);

// One event inside the action's transaction (returns, payments, basket changes) with the
// audit table already holding 100,000 events; Arg(1) is the event alone in its own commit
// (the drawer, a failed login).
static void BM_AuditEvent(benchmark::State &state)
{
    store::Database &db = bigShop().db();
    static bool filled = false;
    if (!filled) {
        filled = true;
        store::Transaction tx(db);
        for (int i = 0; i < 100000; ++i)
            store::audit(db, store::kAuditDrawer, QStringLiteral("端口 LPT1"));
        tx.commit();
    }
    const bool alone = state.range(0) == 1;
    for (auto _ : state) {
        if (alone) {
            store::audit(db, store::kAuditDrawer, QStringLiteral("端口 LPT1"));
        } else {
            state.PauseTiming();
            store::Transaction tx(db);
            state.ResumeTiming();
            store::audit(db, store::kAuditReturn, QStringLiteral("单号 202612120001，3 行，金额 15"));
            state.PauseTiming();
            tx.commit();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_AuditEvent)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(200);

int main(int argc, char **argv) { return runBenchmarks(argc, argv); }
