// Saving a stock-in document of 200 lines (synchronous=FULL, as the program runs) on a shop
// with 100,000 products, each with its stock row, and 50,000 documents booked before.
#include "benchsupport.h"

#include "stock/stockdocs.h"

#include <QDate>
#include <benchmark/benchmark.h>

using store::Money;

namespace {
constexpr int kProducts = 100000;
constexpr int kLines = 200;
constexpr int kOldDocuments = 50000;

BenchShop &stockShop()
{
    BenchShop &shop = sharedShop(kProducts);
    static bool prepared = false;
    if (!prepared) {
        store::Transaction tx(shop.db());
        shop.db().exec(QStringLiteral(
            "insert into 库存总表 (品名, 当前库存, 库存总额, 单位成本) "
            "select 品名, 1000000, 5000000, 50000 from 产品列表"));
        shop.db().exec(QStringLiteral(
            "with recursive n(i) as (select 0 union all select i+1 from n where i < :last) "
            "insert into 采购进货主表 (货单编号, 货单辅助编号, 单据类型, 供货商, 应付货款, 实付货款) "
            "select 'JH' || strftime('%Y%m%d', '2020-01-01', '+' || (i / 20) || ' days') "
            "|| printf('%02d', i % 20 + 1), strftime('%Y%m%d', '2020-01-01', '+' || (i / 20) "
            "|| ' days') || printf('%02d', i % 20 + 1), '进货', '华联', 10000, 10000 from n"),
            {{"last", kOldDocuments - 1}});
        shop.db().exec(QStringLiteral("insert into 供货商列表 (供货商, 欠款) values ('华联', 0)"));
        tx.commit();
        prepared = true;
    }
    return shop;
}

void fillBasket(store::Database &db, const QString &key)
{
    QList<stock::DocLine> lines;
    for (int i = 0; i < kLines; ++i)
        lines << stock::DocLine{QStringLiteral("商品%1").arg(i * 397 % kProducts), QString::number(i),
                                Money::fromInt(4), Money::fromInt(3), Money::fromInt(12)};
    store::Transaction tx(db);
    stock::addLines(db, stock::kStockInBasket, key, lines);
    tx.commit();
}
} // namespace

// 保存: number, header, 200 stock rows with their moving average and the cost of every
// product of the name, 200 lines, the supplier's debt, the basket emptied, commit.
static void BM_StockInSave200Lines(benchmark::State &state)
{
    BenchShop &shop = stockShop();
    const QString key = stock::newWindowKey();
    stock::DocumentHeader h;
    h.supplier = QStringLiteral("华联");
    h.date = QDate(2026, 12, 12);
    h.due = Money::fromInt(12 * kLines);
    h.paid = Money::fromInt(1000);
    static QDate day(2026, 12, 12);
    for (auto _ : state) {
        state.PauseTiming();
        fillBasket(shop.db(), key);
        day = day.addDays(1); // a day takes 99 documents at most
        state.ResumeTiming();
        const stock::SavedDocument done = stock::saveStockIn(shop.db(), key, h, day);
        benchmark::DoNotOptimize(done.number);
    }
}
BENCHMARK(BM_StockInSave200Lines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(31)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv) { return runBenchmarks(argc, argv); }
