// A second program copy for the reliability tests: settles baskets on a shop's data.mdb.
//   shop_settler <dir> <sales> <basket key> <yyyy-MM-ddTHH:mm:ss> [--hang-before-commit]
// Each sale is 1 × 甲 and 2 × 乙 at 1 each for the member card "8"; every sold number is
// printed as "sold <number>". With --hang-before-commit the first sale stops inside its
// transaction, after every statement, prints "ready" and waits to be killed.
#include "sales/saleops.h"
#include "store/datamodule.h"
#include "store/runtime.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <iostream>
#include <string>

namespace {
class FixedClock : public store::Clock
{
public:
    explicit FixedClock(QDateTime t) : m_time(std::move(t)) {}
    quint64 tickMs() const override { return 0; }
    QDateTime now() const override { return m_time; }

private:
    QDateTime m_time;
};

void addLine(store::Database &db, const QString &key, const QString &name, const char *qty)
{
    db.exec(QStringLiteral("insert into 销售临时表 (条形码, 品名, 销售价, 数量, 金额合计, 时间, 打折) "
                           "values (:条形码, :品名, :销售价, :数量, :金额合计, :时间, :打折)"),
            {{"条形码", name}, {"品名", name}, {"销售价", store::Money::fromInt(1)},
             {"数量", store::Money::parse(qty)}, {"金额合计", store::Money::parse(qty)},
             {"时间", key}, {"打折", store::Money::fromInt(100)}});
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: shop_settler <dir> <sales> <key> <time> [--hang-before-commit]\n");
        return 2;
    }
    const QDir dir(args[1]);
    const int count = args[2].toInt();
    const QString key = args[3];
    const FixedClock clock(QDateTime::fromString(args[4], Qt::ISODate));
    store::setClock(&clock);
    const bool hang = args.contains(QStringLiteral("--hang-before-commit"));

    int failed = 0;
    try {
        DM = new TDM(store::shopConnectionString(dir.path()),
                     store::patchConnectionString(dir.filePath("buding.mdb")));
        store::Database &db = *DM->ADOConnection1;
        // A tiny page cache spills the sale into the file before the commit.
        if (hang && db.engine() == store::Engine::Sqlite)
            db.exec(QStringLiteral("PRAGMA cache_size=1"));
        for (int i = 0; i < count; ++i) {
            try {
                {
                    store::Transaction basket(db);
                    addLine(db, key, QStringLiteral("甲"), "1");
                    addLine(db, key, QStringLiteral("乙"), "2");
                    basket.commit();
                }
                sales::Sale sale;
                sale.basketKey = key;
                sale.card = QStringLiteral("8");
                const auto done = sales::settle(db, sale, clock.now(), [&](const sales::SettledSale &) {
                    if (!hang)
                        return;
                    std::printf("ready\n");
                    std::fflush(stdout);
                    std::string line;
                    std::getline(std::cin, line);
                });
                std::printf("sold %s\n", qPrintable(done.saleNo));
                std::fflush(stdout);
            } catch (const store::Error &e) {
                ++failed;
                std::fprintf(stderr, "%s\n", e.what());
                // The basket of a failed sale stays; the next attempt starts a fresh one. The
                // clean-up may fail too (the server still restarting); the next sale tries again.
                try {
                    db.exec(QStringLiteral("delete from 销售临时表 where 时间=:时间"),
                            {{"时间", key}});
                } catch (const store::Error &again) {
                    std::fprintf(stderr, "%s\n", again.what());
                }
            }
        }
    } catch (const store::Error &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
    delete DM;
    return failed == 0 ? 0 : 1;
}
