// A second program copy for the reliability tests: books stock-in documents on a shop's data.mdb.
//   shop_receiver <dir> <documents> <yyyy-MM-dd> [--hang-before-commit]
// Each document is 1 × 甲 at 2 and 2 × 乙 at 3 from 华联, 8 due and 5 paid. A day takes at
// most 99 documents, so the documents fill the given day and the days after it, each day as
// soon as the one before is full. Every booked number is printed as "booked <number>". With
// --hang-before-commit the first document stops inside its transaction, after every
// statement, prints "ready" and waits to be killed.
#include "stock/stockdocs.h"
#include "store/datamodule.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <iostream>
#include <string>

namespace {
using store::Money;

// The day of the highest number stored, or the next one when it has no number left.
QDate dayWithRoom(store::Database &db, const QDate &first)
{
    const store::Query q = db.query(QStringLiteral("select max(货单辅助编号) as cc from 采购进货主表"));
    const QString max = q.isEmpty() ? QString() : q.text("cc");
    if (max.isEmpty())
        return first;
    const QDate day = QDate::fromString(max.left(8), QStringLiteral("yyyyMMdd"));
    return max.mid(8).toInt() >= 99 ? day.addDays(1) : std::max(day, first);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: shop_receiver <dir> <documents> <yyyy-MM-dd> [--hang-before-commit]\n");
        return 2;
    }
    const QDir dir(args[1]);
    const int count = args[2].toInt();
    const QDate first = QDate::fromString(args[3], Qt::ISODate);
    const bool hang = args.contains(QStringLiteral("--hang-before-commit"));

    int failed = 0;
    try {
        DM = new TDM(store::shopConnectionString(dir.path()),
                     store::patchConnectionString(dir.filePath("buding.mdb")));
        store::Database &db = *DM->ADOConnection1;
        // A tiny page cache spills the document into the file before the commit.
        if (hang && db.engine() == store::Engine::Sqlite)
            db.exec(QStringLiteral("PRAGMA cache_size=1"));
        stock::DocumentHeader h;
        h.supplier = QStringLiteral("华联");
        h.due = Money::fromInt(8);
        h.paid = Money::fromInt(5);
        for (int i = 0; i < count; ++i) {
            const QString key = stock::newWindowKey();
            try {
                {
                    store::Transaction basket(db);
                    stock::addLines(db, stock::kStockInBasket, key,
                                    {{QStringLiteral("甲"), QStringLiteral("1"), Money::fromInt(2),
                                      Money::fromInt(1), Money::fromInt(2)},
                                     {QStringLiteral("乙"), QStringLiteral("2"), Money::fromInt(3),
                                      Money::fromInt(2), Money::fromInt(6)}});
                    basket.commit();
                }
                store::Transaction tx(db);
                const QDate today = dayWithRoom(db, first);
                h.date = today;
                const stock::SavedDocument done = stock::bookStockIn(db, key, h, today);
                if (hang) {
                    std::printf("ready\n");
                    std::fflush(stdout);
                    std::string line;
                    std::getline(std::cin, line);
                }
                tx.commit();
                std::printf("booked %s\n", qPrintable(done.number));
                std::fflush(stdout);
            } catch (const store::Error &e) {
                ++failed;
                std::fprintf(stderr, "%s\n", e.what());
                // The clean-up may fail too (the server still restarting); its lines only
                // stay behind in the scratch table.
                try {
                    stock::clearBasket(db, stock::kStockInBasket, key);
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
