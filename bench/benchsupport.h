#pragma once

#include "store/database.h"
#include "store/datamodule.h"
#include "store/newshop.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

// A new shop in a temporary directory with DM open on it, for benchmarks.
struct BenchShop
{
    QTemporaryDir dir;
    BenchShop()
    {
        store::createShop(dir.path());
        DM = new TDM(store::dataConnectionString(QDir(dir.path()).filePath("data.mdb")),
                     store::patchConnectionString(QDir(dir.path()).filePath("buding.mdb")));
    }
    ~BenchShop()
    {
        delete DM;
        DM = nullptr;
    }
    store::Database &db() { return *DM->ADOConnection1; }
};

// n products with 13-digit barcodes 6900000000000+i, in one transaction.
inline void fillProducts(store::Database &db, int n)
{
    store::Transaction tx(db);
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
