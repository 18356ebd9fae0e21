// The signed-bill desk over 1,000,000 sale rows of which every seventh bill is signed: 查询 for a
// day and for 100 days, the printed list of a day, opening the collection dialog and a cash
// collection.
#include "benchsupport.h"

#include "sales/billops.h"
#include "sales/collectiondialog.h"
#include "sales/signedbillquery.h"
#include "store/recordset.h"
#include "ui/grid.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <benchmark/benchmark.h>

using store::Money;

namespace {
constexpr int kSaleRows = 1000000;
constexpr int kDays = 100;
const QDate kLastDay(2026, 12, 12);

// Bills of three rows, 10,000 rows a day; every seventh bill is an open signed bill of one of
// fifty signers.
BenchShop &billShop()
{
    std::unique_ptr<BenchShop> &s = sharedShopSlot();
    if (!s) {
        s = std::make_unique<BenchShop>();
        store::Transaction tx(s->db());
        s->db().exec(QStringLiteral(
            "with recursive n(i) as (select 0 union all select i+1 from n where i < :last) "
            "insert into 销售明细表 (销售单号, 日期时间, 品名, 条形码, 销售价, 数量, 打折, 金额合计, "
            "折后金额, 操作员, 收款方式, 签单人) "
            "select strftime('%Y%m%d', :start, '+' || (i / 10000) || ' days') "
            "|| printf('%04d', i % 10000 / 3 + 1), "
            "datetime(:start, '+' || (i / 10000) || ' days', '+' || (i % 10000 * 8) "
            "|| ' seconds'), '商品' || (i % 5000), '69' || (i % 5000), 25000, 20000, 1000000, "
            "50000, 150000, 'admin', "
            "case when i % 10000 / 3 % 7 = 0 then '签单' end, "
            "case when i % 10000 / 3 % 7 = 0 then '顾客' || (i % 10000 / 3 % 50) end from n"),
            {{"last", kSaleRows - 1}, {"start", kLastDay.addDays(1 - kDays)}});
        tx.commit();
    }
    return *s;
}

// The n-th open signed bill of the last day.
QString billOfLastDay(int n)
{
    return kLastDay.toString("yyyyMMdd") + QString::asprintf("%04d", 1 + 7 * n);
}
} // namespace

// 查询 with an empty name box, the first screen shown. Arg: 0 the last day, 1 all 100 days,
// 2 all 100 days for one signer's name part.
static void BM_SignedBillQuery(benchmark::State &state)
{
    billShop();
    Tqiandan_chaxun w;
    w.showNormal();
    w.resize(1000, 600);
    QApplication::processEvents();
    w.DateTimePicker1->setDate(state.range(0) == 0 ? kLastDay : kLastDay.addDays(1 - kDays));
    w.DateTimePicker2->setDate(kLastDay);
    w.Edit1->setText(state.range(0) == 2 ? QStringLiteral("顾客17") : QString());
    for (auto _ : state) {
        w.Button1Click();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.DBGridEh1->viewport()->grab());
    }
    state.counters["rows"] = w.ADOQuery1->rowCount();
    state.counters["blocks_read"] = w.ADOQuery1->blocksRead();
}
BENCHMARK(BM_SignedBillQuery)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

// 打印 for the last day's open bills: every listed row read, the signers' names looked up, the
// pages laid out.
static void BM_SignedBillReport(benchmark::State &state)
{
    billShop();
    Tqiandan_chaxun w;
    w.DateTimePicker1->setDate(kLastDay);
    w.DateTimePicker2->setDate(kLastDay);
    w.Button1Click();
    int pages = 0;
    for (auto _ : state) {
        const ui::ReportLayout l = ui::listingLayout(
            sales::signedBillReport(w.listedLines(), kLastDay, kLastDay), QStringLiteral("签单报表"));
        pages = int(l.pages.size());
    }
    state.counters["rows"] = w.ADOQuery1->rowCount();
    state.counters["pages"] = pages;
}
BENCHMARK(BM_SignedBillReport)->Unit(benchmark::kMillisecond)->Iterations(5);

// 签单归还 up to the dialog on screen: the bill's rows, its first 折后金额 and its sum.
static void BM_OpenCollection(benchmark::State &state)
{
    billShop();
    Tfqiandan_shoukuan d;
    d.SaleNo = billOfLastDay(3);
    for (auto _ : state) {
        d.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(d.grab());
        d.hide();
    }
    if (d.total() != Money::fromInt(15))
        state.SkipWithError("the bill's total was not read");
}
BENCHMARK(BM_OpenCollection)->Unit(benchmark::kMillisecond)->Iterations(20);

// One cash collection of a three-row bill (synchronous=FULL): the check that it is still open
// and both updates, in one transaction. A new bill each time.
static void BM_CollectCash(benchmark::State &state)
{
    store::Database &db = billShop().db();
    static int n = 100; // every repetition takes the next open bill
    for (auto _ : state)
        sales::collectCash(db, billOfLastDay(n++), Money::fromInt(20), Money::fromInt(15),
                           Money::fromInt(10));
}
BENCHMARK(BM_CollectCash)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(21)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv) { return runBenchmarks(argc, argv); }
