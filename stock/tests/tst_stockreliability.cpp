#include "stockfixture.h"

#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"

#include <QProcess>

using namespace stocktest;
using testsupport::ShopFixture;

// Program copies booking stock-in documents on one data.mdb, run as separate processes.
namespace {
void startReceiver(QProcess &p, const ShopFixture &f, int documents, const QStringList &extra = {})
{
    p.start(QStringLiteral(SHOP_RECEIVER),
            QStringList{f.dir(), QString::number(documents), "2026-12-12"} + extra);
    QVERIFY2(p.waitForStarted(), qPrintable(p.errorString()));
}

// Names whose 库存总表 row differs from the sum of their stock-in lines.
QStringList stockNotMatchingLines(store::Database &db)
{
    QStringList wrong;
    store::Query q = db.query(
        "select 库存总表.品名 as 品名 from 库存总表 left join (select 品名, sum(数量) as n, "
        "sum(金额) as v from 入库明细表 group by 品名) as l on l.品名 = 库存总表.品名 "
        "where l.n is null or l.n <> 库存总表.当前库存 or l.v <> 库存总表.库存总额");
    for (q.first(); !q.eof(); q.next())
        wrong << q.text("品名");
    return wrong;
}
} // namespace

class TestStockReliability : public QObject
{
    Q_OBJECT
private slots:
    void twoCopiesBookAtOnce()
    {
        ShopFixture f;
        addSupplier(f.db(), "华联", "0");
        QProcess a, b;
        startReceiver(a, f, 100);
        startReceiver(b, f, 100);
        QVERIFY(a.waitForFinished(240000));
        QVERIFY(b.waitForFinished(240000));
        const QString errors = QString::fromUtf8(a.readAllStandardError() + b.readAllStandardError());
        QVERIFY2(errors.isEmpty(), qPrintable(errors)); // "database is locked" above all
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);

        auto &db = f.db();
        QCOMPARE(count(db, "采购进货主表"), 200);
        QCOMPARE(db.query("select count(distinct 货单编号) as n from 采购进货主表").integer("n"), 200);
        // Two lines each, none booked under another document's number.
        QCOMPARE(count(db, "入库明细表"), 400);
        QCOMPARE(count(db, "(select 入库单号 from 入库明细表 group by 入库单号 having count(*) <> 2) as g"), 0);
        QCOMPARE(stockNotMatchingLines(db), QStringList());
        QCOMPARE(stockRow(db, "甲"), QString("200 400 2"));
        QCOMPARE(stockRow(db, "乙"), QString("400 1200 3"));
        QCOMPARE(debtOf(db, "华联"), QString("600"));
        QCOMPARE(count(db, "入库临时表"), 0);
    }

    // Killed after every statement of its save but before the commit: none of it remains,
    // the lines are still in the basket, and the next document takes the number.
    void killedDuringSaveLeavesNothing()
    {
        ShopFixture f;
        addSupplier(f.db(), "华联", "0");
        QProcess p;
        startReceiver(p, f, 1, {"--hang-before-commit"});
        QVERIFY(p.waitForReadyRead(60000));
        QCOMPARE(p.readLine().trimmed(), QByteArray("ready"));
        p.kill();
        QVERIFY(p.waitForFinished(60000));

        auto &db = f.db();
        QCOMPARE(count(db, "采购进货主表"), 0);
        QCOMPARE(count(db, "入库明细表"), 0);
        QCOMPARE(count(db, "库存总表"), 0);
        QCOMPARE(debtOf(db, "华联"), QString("0"));
        QCOMPARE(count(db, "入库临时表"), 2);

        QProcess again;
        startReceiver(again, f, 1);
        QVERIFY(again.waitForFinished(60000));
        QCOMPARE(again.exitCode(), 0);
        QCOMPARE(again.readAllStandardOutput().trimmed(), QByteArray("booked JH2026121201"));
        QCOMPARE(stockRow(db, "甲"), QString("1 2 2"));
    }
};

SHOP_TEST(TestStockReliability)
#include "tst_stockreliability.moc"
