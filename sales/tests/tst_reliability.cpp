#include "salesfixture.h"

#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"

#include <QProcess>
#include <memory>
#include <vector>

using namespace salestest;
using testsupport::ShopFixture;

// Program copies settling on one data.mdb, run as separate processes.
namespace {
const QString kTime = QStringLiteral("2026-12-12T10:00:00");

void prepareShop(store::Database &db)
{
    addStock(db, "甲", "1000", "5000", "5");
    addStock(db, "乙", "1000", "2000", "2");
    addMember(db, "8", "0");
}

void startSettler(QProcess &p, const ShopFixture &f, int sales, const QString &key,
                  const QStringList &extra = {})
{
    p.start(QStringLiteral(SHOP_SETTLER), QStringList{f.dir(), QString::number(sales), key, kTime} + extra);
    QVERIFY2(p.waitForStarted(), qPrintable(p.errorString()));
}
} // namespace

class TestReliability : public QObject
{
    Q_OBJECT
private slots:
    // Copies of the program settle at once: two on a file, four on a server (where the
    // workstations of a larger shop meet).
    void copiesSettleAtOnce()
    {
        const int copies = testsupport::onPostgres() ? 4 : 2;
        const int each = testsupport::onPostgres() ? 250 : 200;
        const int total = copies * each;
        ShopFixture f;
        prepareShop(f.db());
        std::vector<std::unique_ptr<QProcess>> settlers;
        for (int i = 0; i < copies; ++i) {
            settlers.push_back(std::make_unique<QProcess>());
            startSettler(*settlers.back(), f, each, QString::number(1001 * (i + 1)));
        }
        QString errors;
        for (auto &p : settlers) {
            QVERIFY(p->waitForFinished(240000));
            errors += QString::fromUtf8(p->readAllStandardError());
            QCOMPARE(p->exitCode(), 0);
        }
        QVERIFY2(errors.isEmpty(), qPrintable(errors)); // "database is locked" above all

        auto &db = f.db();
        QCOMPARE(count(db, "销售明细表"), 2 * total);
        QCOMPARE(db.query("select count(distinct 销售单号) as n from 销售明细表").integer("n"), total);
        QCOMPARE(db.query("select max(销售单号) as n from 销售明细表").text("n"),
                 QString("20261212%1").arg(total, 4, 10, QChar(u'0')));
        // No number is shared by two copies' baskets.
        QCOMPARE(db.query("select count(*) as n from (select 销售单号 from 销售明细表 "
                          "group by 销售单号 having count(*) <> 2) as g").integer("n"), 0);
        const auto units = [](int n) { return store::Money::fromInt(n); };
        QCOMPARE(stockOf(db, "甲"), units(1000 - total));
        QCOMPARE(stockOf(db, "乙"), units(1000 - 2 * total));
        QCOMPARE(stockOf(db, "甲", "库存总额"), units(5000 - 5 * total));
        QCOMPARE(memberValue(db, "8", "积分"), units(3 * total));
        QCOMPARE(count(db, "销售临时表"), 0);
    }

    // Killed after every statement of its sale but before the commit: none of it remains,
    // and the next sale takes the number the killed one had.
    void killedDuringSettlementLeavesNothing()
    {
        ShopFixture f;
        prepareShop(f.db());
        QProcess p;
        startSettler(p, f, 1, "3003", {"--hang-before-commit"});
        QVERIFY(p.waitForReadyRead(60000));
        QCOMPARE(p.readLine().trimmed(), QByteArray("ready"));
        p.kill();
        QVERIFY(p.waitForFinished(60000));

        auto &db = f.db();
        QCOMPARE(count(db, "销售明细表"), 0);
        QCOMPARE(stockOf(db, "甲"), m("1000"));
        QCOMPARE(stockOf(db, "乙"), m("1000"));
        QCOMPARE(memberValue(db, "8", "积分"), m("0"));
        QCOMPARE(count(db, "销售临时表 where 时间='3003'"), 2); // the basket is still there

        QProcess again;
        startSettler(again, f, 1, "4004");
        QVERIFY(again.waitForFinished(60000));
        QCOMPARE(again.exitCode(), 0);
        QCOMPARE(again.readAllStandardOutput().trimmed(), QByteArray("sold 202612120001"));
        QCOMPARE(stockOf(db, "甲"), m("999"));
    }
};

SHOP_TEST(TestReliability)
#include "tst_reliability.moc"
