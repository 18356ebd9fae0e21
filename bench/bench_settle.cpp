// Settling a basket of 50 rows (synchronous=FULL, as the program runs), and the sales query
// over 1,000,000 sale rows: the first rows on screen, the footer sum, and the memory it takes.
#include "benchsupport.h"

#include "sales/saleops.h"
#include "sales/salesquery.h"
#include "store/recordset.h"
#include "ui/grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>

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
    if (!s) {
        s = std::make_unique<BenchShop>();
        store::Transaction tx(s->db());
        s->db().exec(QStringLiteral(
            "with recursive n(i) as (select 0 union all select i+1 from n where i < :last) "
            "insert into 销售明细表 (销售单号, 日期时间, 品名, 条形码, 销售价, 数量, 打折, 金额合计, 折后金额, 操作员) "
            "select strftime('%Y%m%d', :start, '+' || (i / 10000) || ' days') || printf('%04d', i % 10000 / 3 + 1), "
            "datetime(:start, '+' || (i / 10000) || ' days', '+' || (i % 10000 * 8) || ' seconds'), "
            "'商品' || (i % 5000), '69' || (i % 5000), 25000, 20000, 1000000, 50000, 150000, 'admin' from n"),
            {{"last", kSaleRows - 1}, {"start", kLastDay.addDays(1 - kDays)}});
        tx.commit();
    }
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
                                          "values (:n, 100000, 500000, 5)"),
                           {{"n", QStringLiteral("商品%1").arg(i)}});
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

// 查询 in the query window, unticked (every row) or for the last day: the first block of the
// list and the footer sum, shown on screen. Arg: 0 all rows, 1 the last day, 2 all 100 days.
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
        benchmark::DoNotOptimize(w.ADOQuery1->rowCount());
    }
    state.counters["rows_fetched"] = w.ADOQuery1->rowCount();
    state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_SalesQuery)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

// The list alone and the sum alone, unticked.
static void BM_SalesQueryFirstRows(benchmark::State &state)
{
    bigShop();
    store::RecordSet rs(bigShop().db());
    for (auto _ : state) {
        rs.open(sales::SalesQueryText{false}.list());
        benchmark::DoNotOptimize(rs.rowCount());
    }
}
BENCHMARK(BM_SalesQueryFirstRows)->Unit(benchmark::kMillisecond)->Iterations(10);

static void BM_SalesQueryFooterSum(benchmark::State &state)
{
    bigShop();
    for (auto _ : state) {
        const store::Query q = bigShop().db().query(sales::SalesQueryText{false}.sum());
        benchmark::DoNotOptimize(q.money("cc"));
    }
}
BENCHMARK(BM_SalesQueryFooterSum)->Unit(benchmark::kMillisecond)->Iterations(5);

// Scrolling the list to row 20,000: memory grows with what was shown, not with the table.
static void BM_SalesQueryScroll20000(benchmark::State &state)
{
    bigShop();
    store::RecordSet rs(bigShop().db());
    for (auto _ : state) {
        rs.open(sales::SalesQueryText{false}.list());
        while (rs.rowCount() < 20000 && rs.canFetchMore())
            rs.fetchMore();
        benchmark::DoNotOptimize(rs.rowCount());
    }
    state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_SalesQueryScroll20000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv) { return runBenchmarks(argc, argv); }
