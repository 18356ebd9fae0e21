// The stock-in query over 1,000,000 lines and the inventory summary over 100,000 stock rows:
// the first screen after 查询 and after Ctrl+End, after a showing and after 查找, footers
// included.
#include "benchsupport.h"

#include "stock/inventorywindow.h"
#include "stock/stockquery.h"
#include "store/recordset.h"
#include "ui/grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
constexpr int kLines = 1000000;
constexpr int kDays = 100; // 10,000 lines a day
constexpr int kStockRows = 100000;
const QDate kLastDay(2026, 12, 12);

// A shop with 1,000,000 stock-in lines over the 100 days up to kLastDay, each stamped with its
// day alone as the stock-in save stamps them, and 100,000 stock rows.
BenchShop &bigShop()
{
    static std::unique_ptr<BenchShop> s;
    if (!s) {
        s = std::make_unique<BenchShop>();
        store::Transaction tx(s->db());
        s->db().exec(QStringLiteral(
            "with recursive n(i) as (select 0 union all select i+1 from n where i < :last) "
            "insert into 入库明细表 (入库单号, 品名, 条形码, 进价, 数量, 金额, 时间) "
            "select 'JH' || strftime('%Y%m%d', :start, '+' || (i / 10000) || ' days') "
            "|| printf('%02d', i % 10000 / 200 % 99 + 1), "
            "'商品' || (i % 5000), '69' || (i % 5000), 25000, 20000, 50000, "
            "date(:start, '+' || (i / 10000) || ' days') || ' 00:00:00' from n"),
            {{"last", kLines - 1}, {"start", kLastDay.addDays(1 - kDays)}});
        s->db().exec(QStringLiteral(
            "with recursive n(i) as (select 0 union all select i+1 from n where i < :last) "
            "insert into 库存总表 (品名, 当前库存, 单位成本, 库存总额) "
            "select '商品' || i, (i % 200 - 20) * 10000, 35000, (i % 200 - 20) * 35000 from n"),
            {{"last", kStockRows - 1}});
        tx.commit();
    }
    return *s;
}
} // namespace

// 查询 in the stock-in query: the count and the first block of the list, shown on screen.
// Arg: 0 nothing ticked (every line), 1 the last day, 2 all 100 days, 3 the first day,
// 4 the last 50 days.
static void BM_StockInQuery(benchmark::State &state)
{
    bigShop();
    TFruku_chaxun w;
    w.resize(780, 520);
    w.show();
    QApplication::processEvents();
    const int arg = int(state.range(0));
    w.CheckBox2->setChecked(arg != 0);
    const QDate first = kLastDay.addDays(1 - kDays);
    w.DateTimePicker1->setDate(arg == 1 ? kLastDay : arg == 4 ? kLastDay.addDays(-49)
                               : arg == 5 ? kLastDay.addDays(-6) : first);
    w.DateTimePicker2->setDate(arg == 3 ? first : kLastDay);
    for (auto _ : state) {
        w.Button1Click();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.DBGridEh1->viewport()->grab());
    }
    state.counters["rows"] = w.ADOQuery1->rowCount();
    state.counters["blocks_read"] = w.ADOQuery1->blocksRead();
}
BENCHMARK(BM_StockInQuery)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Ctrl+End right after 查询: the last lines on screen. Arg: 0 nothing ticked, 1 the last 7 days.
static void BM_StockInQueryCtrlEnd(benchmark::State &state)
{
    bigShop();
    TFruku_chaxun w;
    w.resize(780, 520);
    w.show();
    w.CheckBox2->setChecked(state.range(0) != 0);
    w.DateTimePicker1->setDate(kLastDay.addDays(-6));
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
BENCHMARK(BM_StockInQueryCtrlEnd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Showing the inventory summary: every row counted and summed for the footers, the first
// block on screen.
static void BM_InventoryShow(benchmark::State &state)
{
    bigShop();
    TFkucun_zongbiao w;
    w.resize(620, 560);
    w.show();
    QApplication::processEvents();
    for (auto _ : state) {
        w.FormShow();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.DBGridEh1->viewport()->grab());
    }
    state.counters["rows"] = w.ADOQuery1->rowCount();
    if (w.DBGridEh1->footerText(QStringLiteral("当前库存")).isEmpty())
        state.SkipWithError("no footer");
}
BENCHMARK(BM_InventoryShow)->Unit(benchmark::kMillisecond)->Iterations(5);

// 查找 by a part of the name that a few thousand of the 100,000 rows contain.
static void BM_InventoryFind(benchmark::State &state)
{
    bigShop();
    TFkucun_zongbiao w;
    w.resize(620, 560);
    w.show();
    QApplication::processEvents();
    w.Edit2->setText(QStringLiteral("品77"));
    for (auto _ : state) {
        w.Button1Click();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.DBGridEh1->viewport()->grab());
    }
    state.counters["rows"] = w.ADOQuery1->rowCount();
}
BENCHMARK(BM_InventoryFind)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv) { return runBenchmarks(argc, argv); }
