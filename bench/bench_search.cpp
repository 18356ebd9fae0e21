// Product searches over 1,000,000 products (the demo shop's made-up catalogue): the checkout's
// code box, a scan into the checkout window, the product list's and the item picker's
// searches, and adding, editing and deleting a product with its substring index in step.
#include "benchsupport.h"

#include "demodata.h"
#include "sales/basket.h"
#include "sales/checkoutwindow.h"
#include "stock/itempicker.h"
#include "stock/productlist.h"
#include "stock/products.h"
#include "store/productindex.h"
#include "store/recordset.h"
#include "ui/grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
constexpr qint64 kProducts = 1000000;

// SHOP_BENCH_DIR names a shop made by "newshop DIR --demo --products 1000000" to measure on
// instead of making one here.
struct ExistingShop
{
    explicit ExistingShop(const QString &dir)
    {
        DM = new TDM(store::dataConnectionString(QDir(dir).filePath("data.mdb")),
                     store::patchConnectionString(QDir(dir).filePath("buding.mdb")));
    }
    ~ExistingShop()
    {
        delete DM;
        DM = nullptr;
    }
};
std::unique_ptr<ExistingShop> existing;

void shop()
{
    if (DM)
        return;
    if (!qEnvironmentVariableIsEmpty("SHOP_BENCH_DIR")) {
        existing = std::make_unique<ExistingShop>(qEnvironmentVariable("SHOP_BENCH_DIR"));
        return;
    }
    QElapsedTimer t;
    t.start();
    sharedShopSlot() = std::make_unique<BenchShop>();
    addDemoData(sharedShopSlot()->db(), kProducts);
    std::fprintf(stderr, "%lld products made in %lld ms\n", kProducts, t.elapsed());
}

store::Database &db()
{
    shop();
    return *DM->ADOConnection1;
}

// The barcode of the i-th product (of every 1,000th, spread over the catalogue).
QString barcodeOf(int i)
{
    return db().query(QStringLiteral("select 条形码 from 产品列表 where 编号=:id"),
                             {{"id", 1 + (qint64(i) * 997) % kProducts}}).text("条形码");
}

// Shows the window and lets it lay out and paint once.
void paint(QWidget *w)
{
    QApplication::processEvents();
    benchmark::DoNotOptimize(w->grab());
}
} // namespace

// One search of the code box. Arg 0: a scanned 13-digit barcode, searched as a scan's end is
// (the whole barcode first); 1: the same text searched as typing does (contains); 2: three
// digits, as typing searches them (about 1 % of the barcodes hold them).
static void BM_CodeBoxSearch(benchmark::State &state)
{
    shop();
    QStringList texts;
    for (int i = 0; i < 50; ++i)
        texts << (state.range(0) == 2 ? QString::number(100 + i * 17) : barcodeOf(i));
    const auto match = state.range(0) == 0 ? sales::BarcodeMatch::WholeFirst
                                           : sales::BarcodeMatch::Contains;
    const auto expected = state.range(0) == 2 ? sales::SearchResult::Many
                                              : sales::SearchResult::One;
    store::RecordSet lookup(db());
    int i = 0;
    for (auto _ : state) {
        if (sales::searchProducts(lookup, texts[i++ % texts.size()], match) != expected)
            state.SkipWithError("wrong decision");
    }
    state.counters["rows"] = lookup.rowCount();
}
BENCHMARK(BM_CodeBoxSearch)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

// The whole road in the window: the scanned code and its Enter, the search, the new row of
// the basket on screen and the total.
static void BM_WindowScanAndEnter(benchmark::State &state)
{
    shop();
    TFxiaoshou_fukuan w;
    w.BasketKey = QStringLiteral("bench");
    w.show();
    paint(&w);
    QStringList codes;
    for (int i = 0; i < 50; ++i)
        codes << barcodeOf(i + 100);
    int i = 0;
    for (auto _ : state) {
        const QString code = codes[i++ % codes.size()];
        for (QChar c : code)
            QTest::keyClick(w.Edit1, c.toLatin1());
        QTest::keyClick(w.Edit1, Qt::Key_Return);
        paint(w.DBGridEh1->viewport());
        state.PauseTiming();
        if (w.ADOQuery1->rowCount() != 1 || !w.Edit1->text().isEmpty())
            state.SkipWithError("the scan did not add one row");
        w.deleteCurrentRow();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowScanAndEnter)->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

// The product list's search to its first painted screen. Arg 0: a name (about 20 products:
// one brand, taste and kind across its packs); 1: three digits of a barcode;
// 2: a product number; 3: two characters (no index: the first screen of a scan).
static void BM_ListSearch(benchmark::State &state)
{
    shop();
    TFchanpin_list list;
    list.show();
    paint(list.DBGridEh1->viewport());
    stock::ProductCriteria c;
    switch (state.range(0)) {
    case 0: c.name = QStringLiteral("统一香辣方便面"); break;
    case 1: c.barcode = QStringLiteral("357"); break;
    case 2: c.code = QStringLiteral("SP0765432"); break;
    default: c.name = QStringLiteral("牛奶"); break;
    }
    for (auto _ : state) {
        list.search(c);
        paint(list.DBGridEh1->viewport());
    }
    state.counters["rows"] = list.ADOQuery1->rowCount();
}
BENCHMARK(BM_ListSearch)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

// The item picker's search box to its first painted screen. Arg 0: a name; 1: a barcode's
// digits; 2: a product number.
static void BM_PickerSearch(benchmark::State &state)
{
    shop();
    TFruku_add_add picker;
    picker.show();
    paint(picker.DBGridEh1->viewport());
    const QString text = state.range(0) == 0   ? QStringLiteral("康师傅红烧")
                         : state.range(0) == 1 ? QStringLiteral("4711")
                                               : QStringLiteral("SP012345");
    for (auto _ : state) {
        picker.Edit1Change(text);
        paint(picker.DBGridEh1->viewport());
    }
    state.counters["rows"] = picker.ADOQuery1->rowCount();
    picker.hide();
}
BENCHMARK(BM_PickerSearch)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

// A product added, its barcode edited and the product deleted through the list's result set
// over the whole catalogue, each with its index entries. Arg 0: add, 1: edit, 2: delete.
static void BM_ProductChange(benchmark::State &state)
{
    shop();
    store::RecordSet rs(db());
    rs.open(stock::kAllProducts);
    int n = 0;
    auto add = [&] {
        rs.append();
        rs.setField("品名", QStringLiteral("新到货商品%1").arg(n));
        rs.setField("条形码", QStringLiteral("20%1").arg(n, 11, 10, QChar(u'0')));
        rs.setField("商品编号", QStringLiteral("XN%1").arg(n));
        rs.setField("销售价", store::Money::fromInt(5));
        rs.post();
        ++n;
    };
    for (auto _ : state) {
        if (state.range(0) != 0) {
            state.PauseTiming();
            add();
            state.ResumeTiming();
        }
        switch (state.range(0)) {
        case 0: add(); break;
        case 1:
            rs.edit();
            rs.setField("条形码", QStringLiteral("21%1").arg(n, 11, 10, QChar(u'0')));
            rs.post();
            break;
        default: rs.remove(); break;
        }
    }
    db().exec(QStringLiteral("delete from 产品列表 where 品名 like '新到货商品%'"));
}
BENCHMARK(BM_ProductChange)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    const int rc = runBenchmarks(argc, argv);
    existing.reset();
    return rc;
}
