#pragma once

#include "store/database.h"
#include "store/datamodule.h"
#include "store/newshop.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

// The PostgreSQL server to measure on, from SHOP_BENCH_POSTGRES (the address of one of its
// databases, as newshop --postgres takes it); empty: SQLite files.
inline QString benchServer() { return qEnvironmentVariable("SHOP_BENCH_POSTGRES"); }
inline bool benchOnPostgres() { return !benchServer().isEmpty(); }

// A new shop with DM open on it, for benchmarks: data.mdb in a temporary directory, or on the
// server a new database "shopbench_<program>_<n>", made anew on every run and left there
// afterwards (the benchmark's cluster is a throw-away one).
struct BenchShop
{
    QTemporaryDir dir;
    BenchShop()
    {
        QString data;
        if (benchOnPostgres()) {
            const store::ServerSettings admin = store::serverFromUrl(benchServer());
            static int made = 0;
            store::ServerSettings s = admin;
            s.dbname = QStringLiteral("shopbench_%1_%2")
                           .arg(QCoreApplication::applicationName().toLower())
                           .arg(++made);
            s.dbname.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
            {
                store::Database db(QStringLiteral("bench-admin"));
                db.open(store::postgresConnectionString(admin));
                db.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(s.dbname));
                db.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(s.dbname));
            }
            store::createPostgresShop(s, dir.path());
            data = store::postgresConnectionString(s);
        } else {
            store::createShop(dir.path());
            data = store::dataConnectionString(QDir(dir.path()).filePath("data.mdb"));
        }
        DM = new TDM(data, store::patchConnectionString(QDir(dir.path()).filePath("buding.mdb")));
    }
    ~BenchShop()
    {
        delete DM;
        DM = nullptr;
    }
    store::Database &db() { return *DM->ADOConnection1; }
};

// n products with 13-digit barcodes 6900000000000+i, in one transaction (one statement on
// the server, where each statement is a round trip).
inline void fillProducts(store::Database &db, int n)
{
    store::Transaction tx(db);
    if (db.engine() != store::Engine::Sqlite) {
        db.exec(QStringLiteral(
                    "insert into 产品列表 (品名, 条形码, 销售价, 规格型号, 品牌) "
                    "select '商品' || i, (6900000000000 + i * 7919 % 1000000007)::text, "
                    "(10000 + i % 5000) / 10000.0, '规格' || (i % 13), '品牌' || (i % 97) "
                    "from generate_series(0::bigint, :last) as i"),
                {{"last", n - 1}});
        db.exec(QStringLiteral("analyze 产品列表"));
        tx.commit();
        return;
    }
    for (int i = 0; i < n; ++i)
        db.exec(QStringLiteral("insert into 产品列表 (品名, 条形码, 销售价, 规格型号, 品牌) values "
                               "(:品名, :条形码, :销售价, :规格, :品牌)"),
                {{"品名", QStringLiteral("商品%1").arg(i)},
                 {"条形码", QString::number(6900000000000LL + i * 7919LL % 1000000007LL)},
                 {"销售价", store::Money::fromUnits(10000 + i % 5000)},
                 {"规格", QStringLiteral("规格%1").arg(i % 13)},
                 {"品牌", QStringLiteral("品牌%1").arg(i % 97)}});
    tx.commit();
}

// The shop shared by a program's benchmarks; runBenchmarks() closes it while Qt is still up,
// since Qt's SQL globals are gone by the time static objects die.
inline std::unique_ptr<BenchShop> &sharedShopSlot()
{
    static std::unique_ptr<BenchShop> s;
    return s;
}

// One shop with `products` products for the whole program: filling is not what is measured.
inline BenchShop &sharedShop(int products)
{
    std::unique_ptr<BenchShop> &s = sharedShopSlot();
    if (!s) {
        s = std::make_unique<BenchShop>();
        fillProducts(s->db(), products);
    }
    return *s;
}

// main() of a benchmark program with windows, on the offscreen platform unless told otherwise.
inline int runBenchmarks(int argc, char **argv,
                         const std::function<void(QApplication &)> &setUp = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (setUp)
        setUp(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedShopSlot().reset();
    return 0;
}
