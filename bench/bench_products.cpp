// The product list over 100,000 products: the first screen, fetching on while scrolling,
// and searches that answer on the list.
#include "benchsupport.h"

#include "stock/productlist.h"
#include "stock/products.h"
#include "store/recordset.h"
#include "ui/appearance.h"
#include "ui/grid.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
constexpr int kProducts = 100000;

BenchShop &shop() { return sharedShop(kProducts); }

// Shows the window and lets it lay out and paint once.
void showAndPaint(TFchanpin_list &list)
{
    list.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(list.DBGridEh1->viewport()->grab());
}
} // namespace

// A new list window opened on the catalogue: query, grid and the first painted screen.
static void BM_ListFirstScreenCold(benchmark::State &state)
{
    shop();
    for (auto _ : state) {
        auto list = std::make_unique<TFchanpin_list>();
        showAndPaint(*list);
        state.PauseTiming();
        if (list->ADOQuery1->rowCount() != store::RecordSet::BlockSize)
            state.SkipWithError("more than the first block was fetched");
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListFirstScreenCold)->Unit(benchmark::kMillisecond);

// The long-lived list shown again: every showing reruns the statement.
static void BM_ListFirstScreenReshown(benchmark::State &state)
{
    shop();
    TFchanpin_list list;
    showAndPaint(list);
    for (auto _ : state) {
        state.PauseTiming();
        list.hide();
        QApplication::processEvents();
        state.ResumeTiming();
        showAndPaint(list);
    }
}
BENCHMARK(BM_ListFirstScreenReshown)->Unit(benchmark::kMillisecond);

// Scrolling to the bottom of what is fetched: the next block comes in and is painted.
// Arg: the rows already fetched before the measured block.
static void BM_ListScrollFetchesNextBlock(benchmark::State &state)
{
    shop();
    TFchanpin_list list;
    showAndPaint(list);
    for (auto _ : state) {
        state.PauseTiming();
        list.ADOQuery1->open(stock::kAllProducts);
        while (list.ADOQuery1->rowCount() < state.range(0))
            list.ADOQuery1->fetchMore();
        QApplication::processEvents();
        const int before = list.ADOQuery1->rowCount();
        state.ResumeTiming();
        list.DBGridEh1->scrollToBottom();
        QApplication::processEvents();
        benchmark::DoNotOptimize(list.DBGridEh1->viewport()->grab());
        state.PauseTiming();
        if (list.ADOQuery1->rowCount() <= before)
            state.SkipWithError("scrolling fetched nothing");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListScrollFetchesNextBlock)->Arg(256)->Arg(50000)->Arg(99840)
    ->Unit(benchmark::kMillisecond);

// A search from the list: statement, query and the repainted grid.
// 0: a brand shared by about 1,000 products; 1: one product's name (the whole table is
// scanned); 2: part of a barcode; 3: nothing matches.
static void BM_ListSearch(benchmark::State &state)
{
    shop();
    TFchanpin_list list;
    showAndPaint(list);
    stock::ProductCriteria c;
    switch (state.range(0)) {
    case 0: c.brand = QStringLiteral("品牌42"); break;
    case 1: c.name = QStringLiteral("商品99999"); break;
    case 2: c.barcode = QStringLiteral("0783981"); break;
    default: c.name = QStringLiteral("没有这个"); break;
    }
    int rows = 0;
    for (auto _ : state) {
        list.search(c);
        QApplication::processEvents();
        benchmark::DoNotOptimize(list.DBGridEh1->viewport()->grab());
        rows = list.ADOQuery1->rowCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ListSearch)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// "添加" on the full list: a pending new row and its place in the grid.
static void BM_ListAppend(benchmark::State &state)
{
    shop();
    TFchanpin_list list;
    showAndPaint(list);
    for (auto _ : state) {
        list.ADOQuery1->append();
        QApplication::processEvents();
        state.PauseTiming();
        list.ADOQuery1->cancel();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListAppend)->Unit(benchmark::kMillisecond);

// The two duplicate checks that saving a new product runs over the full catalogue.
// 0: a model typed in; 1: no model, which also matches products stored without one.
static void BM_AddDuplicateChecks(benchmark::State &state)
{
    store::Database &db = shop().db();
    const QString model = state.range(0) == 0 ? QStringLiteral("规格3") : QString();
    for (auto _ : state) {
        benchmark::DoNotOptimize(stock::nameAndModelTaken(db, QStringLiteral("新商品"), model));
        benchmark::DoNotOptimize(stock::barcodeTaken(db, QStringLiteral("6999999999999")));
    }
}
BENCHMARK(BM_AddDuplicateChecks)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [](QApplication &app) { ui::applyAppFont(app); });
}
