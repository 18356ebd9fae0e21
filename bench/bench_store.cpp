// The data layer against Qt's own QSqlQuery: barcode search and bulk inserts.
#include "benchsupport.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using store::Money;

static void BM_BarcodeLike(benchmark::State &state)
{
    BenchShop shop;
    fillProducts(shop.db(), int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        const QString digits = QString::number(100 + (i++ * 37) % 900);
        store::Query q = shop.db().query(QStringLiteral("select * from 产品列表 where 条形码 like :条形码"),
                                         {{"条形码", u'%' + digits + u'%'}});
        benchmark::DoNotOptimize(q.recordCount());
    }
}
BENCHMARK(BM_BarcodeLike)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

static const QString kInsert = QStringLiteral(
    "insert into 销售明细表 (销售单号, 日期时间, 品名, 条形码, 销售价, 数量, 金额合计) values "
    "(:销售单号, :日期时间, :品名, :条形码, :销售价, :数量, :金额合计)");

static void BM_InsertThroughLayer(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        BenchShop shop;
        const QDateTime now = QDateTime::currentDateTime();
        state.ResumeTiming();
        store::Transaction tx(shop.db());
        for (int i = 0; i < 100000; ++i)
            shop.db().exec(kInsert, {{"销售单号", "202612120001"}, {"日期时间", now},
                                     {"品名", "可乐"}, {"条形码", "6901234567892"},
                                     {"销售价", Money::fromUnits(25000)}, {"数量", Money::fromInt(i % 5)},
                                     {"金额合计", Money::fromUnits(25000 * (i % 5))}});
        tx.commit();
    }
}
BENCHMARK(BM_InsertThroughLayer)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_InsertThroughQSqlQuery(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        BenchShop shop;
        const QString now = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
        state.ResumeTiming();
        QSqlDatabase db = shop.db().handle();
        QSqlQuery q(db);
        q.exec("BEGIN IMMEDIATE");
        q.prepare("insert into 销售明细表 (销售单号, 日期时间, 品名, 条形码, 销售价, 数量, 金额合计) "
                  "values (?, ?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < 100000; ++i) {
            q.bindValue(0, QStringLiteral("202612120001"));
            q.bindValue(1, now);
            q.bindValue(2, QStringLiteral("可乐"));
            q.bindValue(3, QStringLiteral("6901234567892"));
            q.bindValue(4, qint64(25000));
            q.bindValue(5, qint64((i % 5) * 10000));
            q.bindValue(6, qint64(25000 * (i % 5)));
            q.exec();
        }
        QSqlQuery(db).exec("COMMIT");
    }
}
BENCHMARK(BM_InsertThroughQSqlQuery)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
