// Spreadsheet exchange over 100,000 rows: the product and member exports to .xlsx from the
// list's result set, and the imports of those files into an empty table, each end to end
// (file read or written, every row inserted or read).
#include "benchsupport.h"

#include "members/membersheets.h"
#include "sheets/exchange.h"
#include "stock/productsheets.h"
#include "store/recordset.h"

#include <QDate>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
// A shop with 100,000 rows of one table (products or members) and that table's .xlsx export are
// built once, on first use, and source() keeps them in g_sources, one slot per table. Export runs
// read the whole table into a record set and write it to out.xlsx on each iteration. Import runs
// load the cached export into a newly made empty shop, and the time spent making and dropping that
// shop is left out of the measurement. Both kinds of run check the row count they get back against
// kRows.
constexpr int kRows = 100000;

// All rows go in under one transaction, committed only after the last insert. Birthdays fall
// within 16,000 days of 1960-01-01, stepping by i*37, so i = 1 gives 1960-02-07; 生日月 and 生日日 are
// taken from that same date. Only every fifth row gets a 备注; the rest store null.
void fillMembers(store::Database &db)
{
    store::Transaction tx(db);
    for (int i = 0; i < kRows; ++i) {
        const QDate birthday = QDate(1960, 1, 1).addDays(i * 37 % 16000);
        db.exec(QStringLiteral(
                    "insert into 客户资料 (客户类型, 客户地区, 联系电话, 客户姓名, 客户单位, 身份证号, "
                    "生日, 联系地址, 客户备注, 信用等级, 购物次数, 购物金额, 积分, 手工编码, 黑名单, QQ, "
                    "帐户余额, 生日月, 生日日) values (:类型, :地区, :电话, :姓名, :单位, :身份证, :生日, "
                    ":地址, :备注, '中', :次数, :金额, :积分, :卡号, '否', :QQ, :余额, :月, :日)"),
                {{"类型", QStringLiteral("类型%1").arg(i % 3)},
                 {"地区", QStringLiteral("区域%1").arg(i * 7 % 40)},
                 {"电话", QString::number(13800000000LL + i * 7919LL % 100000000LL)},
                 {"姓名", QStringLiteral("会员%1").arg(i * 104729LL % 1000003)},
                 {"单位", QStringLiteral("单位%1").arg(i % 500)},
                 {"身份证", QString::number(110101196001010000LL + i)},
                 {"生日", birthday},
                 {"地址", QStringLiteral("幸福路%1号").arg(i)},
                 {"备注", i % 5 == 0 ? QVariant(QStringLiteral("老顾客")) : QVariant()},
                 {"次数", i % 50},
                 {"金额", store::Money::fromUnits(i * 12345LL % 100000000)},
                 {"积分", store::Money::fromUnits(i * 31LL % 50000000)},
                 {"卡号", QString::number(6222020200000000000LL + i)},
                 {"QQ", QString::number(10000000 + i * 13LL % 90000000)},
                 {"余额", store::Money::fromInt(i % 500)},
                 {"月", birthday.month()}, {"日", birthday.day()}});
    }
    tx.commit();
}

struct Source
{
    std::unique_ptr<BenchShop> shop;
    QString file;
};

Source g_sources[2];

// A shop with 100,000 rows and their export, made once per table.
Source &source(bool members)
{
    // The bool picks the slot: 0 is products and 1 is members.
    Source &src = g_sources[members];
    if (!src.shop) {
        src.shop = std::make_unique<BenchShop>();
        if (members)
            fillMembers(src.shop->db());
        else
            fillProducts(src.shop->db(), kRows);
        // This file is written only once. Every import iteration of the same table reads it.
        src.file = QDir(src.shop->dir.path()).filePath(members ? "members.xlsx" : "products.xlsx");
        store::RecordSet set(src.shop->db());
        set.open(members ? members::kMembersById : QStringLiteral("select * from 产品列表"));
        sheets::exportRecordSet(set, src.file, QStringLiteral("x"));
    }
    return src;
}

void exportRows(benchmark::State &state, bool members)
{
    Source &src = source(members);
    // Each iteration overwrites this separate output, so the cached source file that the imports
    // use is never touched.
    const QString out = QDir(src.shop->dir.path()).filePath("out.xlsx");
    for (auto _ : state) {
        store::RecordSet set(src.shop->db());
        set.open(members ? members::kMembersById : QStringLiteral("select * from 产品列表"));
        // The progress callback returns true on every call.
        const sheets::ExportResult r = sheets::exportRecordSet(set, out, QStringLiteral("x"),
                                                               [](qint64, qint64) { return true; });
        // A short count marks the run as an error instead of recording its time.
        if (r.rows != kRows)
            state.SkipWithError("not every row written");
    }
}

void importRows(benchmark::State &state, bool members)
{
    const QString file = source(members).file;
    for (auto _ : state) {
        state.PauseTiming();
        // A new shop for each iteration means every import starts on an empty table. Making that
        // shop is not timed.
        auto empty = std::make_unique<BenchShop>();
        state.ResumeTiming();
        const sheets::ImportResult r =
            members ? members::importMembers(empty->db(), file, [](qint64, qint64) { return true; })
                    : stock::importProducts(empty->db(), file, [](qint64, qint64) { return true; });
        if (r.rows != kRows)
            state.SkipWithError("not every row imported");
        // Dropping the shop is also kept out of the timing, so only the import itself is measured.
        state.PauseTiming();
        empty.reset();
        state.ResumeTiming();
    }
}

void BM_ExportProducts(benchmark::State &state) { exportRows(state, false); }
void BM_ImportProducts(benchmark::State &state) { importRows(state, false); }
void BM_ExportMembers(benchmark::State &state) { exportRows(state, true); }
void BM_ImportMembers(benchmark::State &state) { importRows(state, true); }
} // namespace

BENCHMARK(BM_ExportProducts)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportProducts)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportMembers)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportMembers)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    const int rc = runBenchmarks(argc, argv);
    // Both shops are released explicitly once every benchmark has finished, before main returns.
    for (Source &s : g_sources)
        s.shop.reset();
    return rc;
}
