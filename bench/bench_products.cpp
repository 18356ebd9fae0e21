// The product list over 100,000 products: the first screen, fetching on while scrolling,
// and searches that answer on the list.
#include "benchsupport.h"

#include "stock/productlist.h"
#include "stock/products.h"
#include "store/recordset.h"
#include "ui/appearance.h"
#include "ui/grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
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
        if (list->ADOQuery1->blocksRead() != 1)
            state.SkipWithError("more than the first block was read");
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

// Scrolling down one screen past the rows read so far: the next block comes in and is
// painted. Arg: the row scrolled to, with the block before it already read.
static void BM_ListScrollReadsNextBlock(benchmark::State &state)
{
    shop();
    TFchanpin_list list;
    showAndPaint(list);
    const int row = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        list.ADOQuery1->open(stock::kAllProducts);
        list.DBGridEh1->doItemsLayout();
        benchmark::DoNotOptimize(list.ADOQuery1->valueAt(row - 1, "品名"));
        const int before = list.ADOQuery1->blocksRead();
        state.ResumeTiming();
        list.DBGridEh1->verticalScrollBar()->setValue(row - 10);
        QApplication::processEvents();
        benchmark::DoNotOptimize(list.DBGridEh1->viewport()->grab());
        state.PauseTiming();
        if (list.ADOQuery1->blocksRead() <= before) {
            state.SkipWithError("scrolling read nothing");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListScrollReadsNextBlock)->Arg(256)->Arg(50176)->Arg(99840)
    ->Unit(benchmark::kMillisecond);

// A title click on the full list: re-opened in the database in the new order, the first
// screen painted. Arg: 0 品名 (text, indexed), 1 销售价 (amount), 2 品牌 (text, no index).
// Each click steps ascending → descending → storage order; the mean covers all three.
static void BM_ListTitleClick(benchmark::State &state)
{
    shop();
    TFchanpin_list list;
    showAndPaint(list);
    const char *fields[] = {"品名", "销售价", "品牌"};
    const int column = list.ADOQuery1->fieldIndex(QString::fromUtf8(fields[state.range(0)]));
    QHeaderView *h = list.DBGridEh1->horizontalHeader();
    const QPoint at(h->sectionViewportPosition(column) + 5, 5);
    for (auto _ : state) {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        benchmark::DoNotOptimize(list.DBGridEh1->viewport()->grab());
    }
    list.ADOQuery1->setSort(QString());
}
BENCHMARK(BM_ListTitleClick)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(9);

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
