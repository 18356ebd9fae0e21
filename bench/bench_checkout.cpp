// The checkout over 100,000 products: one search of the code box and adding a product to a
// basket of 50 rows.
#include "benchsupport.h"

#include "sales/basket.h"
#include "sales/checkoutwindow.h"
#include "store/recordset.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
constexpr int kProducts = 100000;

BenchShop &shop() { return sharedShop(kProducts); }

// The barcode fillProducts gives product i.
QString barcodeOf(int i) { return QString::number(6900000000000LL + i * 7919LL % 1000000007LL); }

sales::Product productOf(int i)
{
    return sales::Product::fromQuery(shop().db().query(
        QStringLiteral("select * from 产品列表 where 条形码=:c"), {{"c", barcodeOf(i)}}));
}

// A basket holding products 0..49.
void fillBasket(sales::Basket &b)
{
    b.clear();
    for (int i = 0; i < 50; ++i)
        b.add(productOf(i));
}
} // namespace

// The statement and the none / one / many decision, as typing searches (Contains) and as a
// scan's end or Enter searches (WholeFirst). Arg 0: no match, 1: a whole barcode, 2: a prefix
// that every product shares; second arg 0: Contains, 1: WholeFirst.
static void BM_CodeBoxSearch(benchmark::State &state)
{
    shop();
    const QString text = state.range(0) == 0   ? QStringLiteral("X1")
                         : state.range(0) == 1 ? barcodeOf(77777)
                                               : QStringLiteral("69");
    const sales::SearchResult expected = state.range(0) == 0   ? sales::SearchResult::None
                                         : state.range(0) == 1 ? sales::SearchResult::One
                                                               : sales::SearchResult::Many;
    const auto match = state.range(1) == 0 ? sales::BarcodeMatch::Contains
                                           : sales::BarcodeMatch::WholeFirst;
    store::RecordSet lookup(shop().db());
    for (auto _ : state) {
        if (sales::searchProducts(lookup, text, match) != expected)
            state.SkipWithError("wrong decision");
    }
}
BENCHMARK(BM_CodeBoxSearch)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

// Adding to a basket of 50 rows. Arg 0: a product not yet in it (a new row), 1: one that is
// (its quantity goes up).
static void BM_AddToBasketOf50(benchmark::State &state)
{
    shop();
    sales::Basket b(shop().db(), QStringLiteral("bench"));
    b.open();
    fillBasket(b);
    const sales::Product p = productOf(state.range(0) == 0 ? 60000 : 25);
    for (auto _ : state) {
        b.add(p);
        benchmark::DoNotOptimize(b.total());
        state.PauseTiming();
        if (b.rows().rowCount() != 50 + (state.range(0) == 0 ? 1 : 0))
            state.SkipWithError("wrong row count");
        if (state.range(0) == 0)
            b.removeCurrent();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddToBasketOf50)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

// The whole road in the window: a scanned code and its closing Enter, the search, the new
// row in a basket of 50, the total.
static void BM_WindowScanIntoBasketOf50(benchmark::State &state)
{
    shop();
    TFxiaoshou_fukuan w;
    w.BasketKey = QStringLiteral("window");
    w.show();
    QApplication::processEvents();
    fillBasket(w.basket());
    const QString code = barcodeOf(60000);
    for (auto _ : state) {
        for (QChar c : code)
            QTest::keyClick(w.Edit1, c.toLatin1());
        QTest::keyClick(w.Edit1, Qt::Key_Return);
        state.PauseTiming();
        if (w.ADOQuery1->rowCount() != 51 || !w.Edit1->text().isEmpty())
            state.SkipWithError("the scan did not add one row");
        w.deleteCurrentRow();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowScanIntoBasketOf50)->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv) { return runBenchmarks(argc, argv); }
