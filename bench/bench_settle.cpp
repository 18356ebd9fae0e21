// Settling a basket of 50 rows (synchronous=FULL, as the program runs), and the sales query
// over 1,000,000 sale rows: the first screen, every later block, Ctrl+End, a jump into the
// middle, and the memory it takes. SHOP_BENCH_POSTGRES runs them on a server instead.
#include "benchsupport.h"

#include "sales/saleops.h"
#include "sales/salesquery.h"
#include "store/dates.h"
#include "store/recordset.h"
#include "ui/grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <memory>
#include <vector>
#include <sys/resource.h>
#include <time.h>

using store::Money;

namespace {
constexpr int kSaleRows = 1000000;
constexpr int kDays = 100; // 10,000 rows a day
const QDate kLastDay(2026, 12, 12);

// The peak resident memory of this process, in MB.
double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void fillBasket(store::Database &db, const QString &key)
{
    store::Transaction tx(db);
    for (int i = 0; i < 50; ++i)
        db.exec(QStringLiteral("insert into 销售临时表 (条形码, 品名, 规格型号, 销售价, 数量, 金额合计, 时间, 打折) "
                               "values (:b, :n, '', :p, :q, :a, :k, 100)"),
                {{"b", QString::number(6900000000000LL + i)}, {"n", QStringLiteral("商品%1").arg(i)},
                 {"p", Money::fromInt(3)}, {"q", Money::fromInt(2)}, {"a", Money::fromInt(6)},
                 {"k", key}});
    tx.commit();
}

// A shop with 1,000,000 sale rows over the 100 days up to kLastDay, written in one statement.
BenchShop &bigShop()
{
    static std::unique_ptr<BenchShop> s;
    if (s)
        return *s;
    s = std::make_unique<BenchShop>();
    store::Transaction tx(s->db());
    if (s->db().engine() != store::Engine::Sqlite) {
        s->db().exec(QStringLiteral(
            "insert into 销售明细表 (销售单号, 日期时间, 品名, 条形码, 销售价, 数量, 打折, 金额合计, 折后金额, 操作员) "
            "select to_char(cast(:start as date) + i / 10000, 'YYYYMMDD') || lpad((i % 10000 / 3 + 1)::text, 4, '0'), "
            "cast(:start as date) + (i / 10000) * interval '1 day' + (i % 10000 * 8) * interval '1 second', "
            "'商品' || (i % 5000), '69' || (i % 5000), 2.5, 2, 100, 5, 15, 'admin' "
            "from generate_series(0, :last) as i"),
            {{"last", kSaleRows - 1}, {"start", kLastDay.addDays(1 - kDays)}});
        tx.commit();
        // The statistics the server would gather on its own soon after such a load.
        s->db().exec(QStringLiteral("analyze 销售明细表"));
        return *s;
    }
    s->db().exec(QStringLiteral(
        "with recursive n(i) as (select 0 union all select i+1 from n where i < :last) "
        "insert into 销售明细表 (销售单号, 日期时间, 品名, 条形码, 销售价, 数量, 打折, 金额合计, 折后金额, 操作员) "
        "select strftime('%Y%m%d', :start, '+' || (i / 10000) || ' days') || printf('%04d', i % 10000 / 3 + 1), "
        "datetime(:start, '+' || (i / 10000) || ' days', '+' || (i % 10000 * 8) || ' seconds'), "
        "'商品' || (i % 5000), '69' || (i % 5000), 25000, 20000, 1000000, 50000, 150000, 'admin' from n"),
        {{"last", kSaleRows - 1}, {"start", kLastDay.addDays(1 - kDays)}});
    tx.commit();
    return *s;
}
} // namespace

// One settlement of 50 rows with a member: number, 50 stock rows, 50 sale rows, points, commit.
static void BM_Settle50Rows(benchmark::State &state)
{
    static BenchShop shop;
    static bool prepared = false;
    if (!prepared) {
        for (int i = 0; i < 50; ++i)
            shop.db().exec(QStringLiteral("insert into 库存总表 (品名, 当前库存, 库存总额, 单位成本) "
                                          "values (:n, :q, :v, :c)"),
                           {{"n", QStringLiteral("商品%1").arg(i)}, {"q", Money::fromInt(10)},
                            {"v", Money::fromInt(50)}, {"c", Money::fromUnits(5)}});
        shop.db().exec(QStringLiteral("insert into 客户资料 (客户姓名, 手工编码, 积分, 帐户余额) "
                                      "values ('张三', '8', 0, 0)"));
        prepared = true;
    }
    sales::Sale sale;
    sale.basketKey = QStringLiteral("bench");
    sale.card = QStringLiteral("8");
    for (auto _ : state) {
        state.PauseTiming();
        fillBasket(shop.db(), sale.basketKey);
        state.ResumeTiming();
        const auto done = sales::settle(shop.db(), sale, QDateTime::currentDateTime());
        benchmark::DoNotOptimize(done.saleNo);
    }
}
BENCHMARK(BM_Settle50Rows)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(31)
    ->ReportAggregatesOnly(true);

// 查询 in the query window, unticked (every row) or for the last day: the count with the footer
// sum in one pass, the first block of the list, shown on screen.
// Arg: 0 all rows, 1 the last day, 2 all 100 days.
static void BM_SalesQuery(benchmark::State &state)
{
    bigShop();
    TFxiaoshou_chaxun w;
    w.resize(1000, 600);
    w.show();
    QApplication::processEvents();
    w.CheckBox1->setChecked(state.range(0) != 0);
    w.DateTimePicker1->setDate(state.range(0) == 2 ? kLastDay.addDays(1 - kDays) : kLastDay);
    w.DateTimePicker2->setDate(kLastDay);
    for (auto _ : state) {
        w.Button1Click();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.DBGridEh1->viewport()->grab());
    }
    state.counters["rows"] = w.ADOQuery1->rowCount();
    state.counters["blocks_read"] = w.ADOQuery1->blocksRead();
    state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_SalesQuery)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

namespace {
void openQuery(store::RecordSet &rs, bool range)
{
    store::Params p;
    if (range) {
        const auto [from, to] = store::stampedDayRange(kLastDay.addDays(1 - kDays), kLastDay);
        p.set("sj1", from).set("sj2", to);
    }
    rs.open(sales::SalesQueryText{range}.list(), p);
}
} // namespace

// Scrolling from the first row to the last, block after block: the slowest and the mean
// block, and the memory it takes. Arg: 0 unticked, 1 the 100-day range.
static void BM_SalesQueryEveryBlock(benchmark::State &state)
{
    bigShop();
    double worst = 0, total = 0, worstCpu = 0;
    int blocks = 0;
    std::vector<double> times;
    for (auto _ : state) {
        store::RecordSet rs(bigShop().db());
        openQuery(rs, state.range(0) != 0);
        for (int row = store::RecordSet::BlockSize; row < rs.rowCount(); row += store::RecordSet::BlockSize) {
            QElapsedTimer t;
            t.start();
            const double cpu0 = threadCpuMs();
            benchmark::DoNotOptimize(rs.valueAt(row, "销售单号"));
            const double ms = t.nsecsElapsed() / 1e6;
            worstCpu = std::max(worstCpu, threadCpuMs() - cpu0);
            worst = std::max(worst, ms);
            times.push_back(ms);
            total += ms;
            ++blocks;
        }
        state.counters["cached_blocks"] = rs.cachedBlocks();
    }
    state.counters["blocks"] = blocks;
    state.counters["worst_block_ms"] = worst;
    // Other processes share the machine: the processor time of the worst block shows what
    // the block itself costs.
    state.counters["worst_block_cpu_ms"] = worstCpu;
    state.counters["mean_block_ms"] = total / std::max(blocks, 1);
    std::sort(times.begin(), times.end());
    if (!times.empty())
        state.counters["p99_block_ms"] = times[times.size() * 99 / 100];
    state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_SalesQueryEveryBlock)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// Ctrl+End right after 查询: the last rows on screen. Arg: 0 unticked, 1 the 100-day range.
static void BM_SalesQueryCtrlEnd(benchmark::State &state)
{
    bigShop();
    TFxiaoshou_chaxun w;
    w.resize(1000, 600);
    w.show();
    w.CheckBox1->setChecked(state.range(0) != 0);
    w.DateTimePicker1->setDate(kLastDay.addDays(1 - kDays));
    w.DateTimePicker2->setDate(kLastDay);
    for (auto _ : state) {
        state.PauseTiming();
        w.Button1Click();
        QApplication::processEvents();
        w.DBGridEh1->setFocus();
        state.ResumeTiming();
        QTest::keyClick(w.DBGridEh1, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.DBGridEh1->viewport()->grab());
    }
    if (w.DBGridEh1->currentIndex().row() != w.ADOQuery1->rowCount() - 1)
        state.SkipWithError("Ctrl+End did not reach the last row");
}
BENCHMARK(BM_SalesQueryCtrlEnd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// A scroll-bar drag into the middle right after 查询: the rows there on screen.
static void BM_SalesQueryJumpToMiddle(benchmark::State &state)
{
    bigShop();
    TFxiaoshou_chaxun w;
    w.resize(1000, 600);
    w.show();
    for (auto _ : state) {
        state.PauseTiming();
        w.Button1Click();
        QApplication::processEvents();
        state.ResumeTiming();
        w.DBGridEh1->verticalScrollBar()->setValue(w.DBGridEh1->verticalScrollBar()->maximum() / 2);
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.DBGridEh1->viewport()->grab());
    }
}
BENCHMARK(BM_SalesQueryJumpToMiddle)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv) { return runBenchmarks(argc, argv); }
