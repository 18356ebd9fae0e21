// Backup and restore of a large shop: the engine's online backup step by step, with the
// progress reported, and the check a restore makes of its file before anything is replaced.
#include "benchsupport.h"
#include "store/maintenance.h"

#include <QFile>
#include <QFileInfo>

namespace {
// A shop of `products` products and a sale line for each, so the file has some size.
BenchShop &bigShop(int products)
{
    // Shared by every benchmark: sale lines are added only for products not yet covered, so a
    // later call with the same count adds nothing.
    static int filledSales = 0;
    BenchShop &shop = sharedShop(products);
    if (filledSales < products) {
        store::Database &db = shop.db();
        store::Transaction tx(db);
        // Starts at the count already filled, so a larger count adds only the difference; sale
        // numbers repeat every 10,000 rows, e.g. i = 12345 gives "202612122345".
        for (int i = filledSales; i < products; ++i)
            db.exec(QStringLiteral("insert into 销售明细表 (销售单号, 日期时间, 品名, 条形码, 销售价, 数量, "
                                   "金额合计, 操作员) values (:no, '2026-12-12 10:00:00', :n, :c, 10000, "
                                   "10000, 10000, 'admin')"),
                    {{"no", QStringLiteral("20261212%1").arg(i % 10000, 4, 10, QChar(u'0'))},
                     {"n", QStringLiteral("商品%1").arg(i)},
                     {"c", QString::number(6900000000000LL + i)}});
        tx.commit();
        filledSales = products;
    }
    return shop;
}

void BM_Backup(benchmark::State &state)
{
    BenchShop &shop = bigShop(int(state.range(0)));
    const QString target = QDir(shop.dir.path()).filePath(QStringLiteral("备份.mdb"));
    qint64 bytes = 0;
    int steps = 0;
    for (auto _ : state) {
        // Counts each progress report; the two figures it is given are ignored.
        const auto counted = [&](qint64, qint64) { ++steps; };
        const QString written = store::backupDatabase(shop.db(), target, counted);
        // The size is taken from the path the backup returns, and that file is removed with the
        // clock paused so each pass writes a fresh file.
        bytes += QFileInfo(written).size();
        state.PauseTiming();
        QFile::remove(written);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(bytes);
    // kAvgIterations divides the total by the iteration count, giving progress reports per backup.
    state.counters["steps"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Backup)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RestoreCheck(benchmark::State &state)
{
    BenchShop &shop = bigShop(int(state.range(0)));
    // The backup is made once, outside the timed loop, and every pass checks that same file.
    const QString copy = store::backupDatabase(
        shop.db(), QDir(shop.dir.path()).filePath(QStringLiteral("检查.mdb")));
    for (auto _ : state)
        store::checkRestoreSource(shop.db(), copy);
    state.SetBytesProcessed(state.iterations() * QFileInfo(copy).size());
    QFile::remove(copy);
}
BENCHMARK(BM_RestoreCheck)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Restore(benchmark::State &state)
{
    BenchShop &shop = bigShop(int(state.range(0)));
    const QString copy = store::backupDatabase(
        shop.db(), QDir(shop.dir.path()).filePath(QStringLiteral("周一.mdb")));
    // Every pass restores from the same copy made before the loop; the copy is removed after the
    // last pass.
    for (auto _ : state)
        store::restoreDatabase(shop.db(), copy);
    state.SetBytesProcessed(state.iterations() * QFileInfo(copy).size());
    QFile::remove(copy);
}
BENCHMARK(BM_Restore)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) { return runBenchmarks(argc, argv); }
