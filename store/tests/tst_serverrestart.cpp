// A server that restarts or dies under a workstation, on a cluster of the test's own: the
// program may run in Chinese and the server may answer in Chinese; neither changes what the
// workstation understands, because it reads codes, never words.
#include "store/database.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"

#include <QProcess>
#include <clocale>

using namespace store;
using testsupport::ShopFixture;

class TestServerRestart : public QObject
{
    Q_OBJECT

    static QString cluster() { return qEnvironmentVariable("SHOP_TEST_PGCLUSTER"); }
    static QString script() { return QStringLiteral(SHOP_SOURCE_DIR "/tools/pgcluster.sh"); }

    // Runs an action of the cluster script to its end.
    static void cluster(const QStringList &action)
    {
        QProcess p;
        p.start(script(), action + QStringList{cluster()});
        QVERIFY(p.waitForFinished(90000));
        QVERIFY2(p.exitCode() == 0, p.readAll().constData());
    }

    // A crash in the background: returns once every server process is gone.
    static void crash(QProcess &p, int downSeconds)
    {
        p.start(script(), {QStringLiteral("crash"), cluster(), QString::number(downSeconds)});
        while (!p.canReadLine())
            QVERIFY(p.waitForReadyRead(30000));
        QCOMPARE(p.readLine().trimmed(), QByteArray("down"));
    }

private slots:
    void init()
    {
        if (!testsupport::onPostgres() || cluster().isEmpty())
            QSKIP("needs a server of its own to restart (SHOP_TEST_PGCLUSTER)");
        const QString wanted = qEnvironmentVariable("LC_ALL");
        if (wanted.startsWith(u"zh_CN")
            && !QString::fromLatin1(std::setlocale(LC_MESSAGES, nullptr)).startsWith(u"zh_CN"))
            QSKIP("the zh_CN.UTF-8 locale is not installed (localedef -i zh_CN -f UTF-8 zh_CN.UTF-8)");
    }

    // Between two scans the server restarts: the next statement goes through on a new
    // connection; a sale cut short is reported and nothing of it is kept.
    void restartBetweenTwoStatements()
    {
        ShopFixture f;
        auto &db = f.db();
        db.exec("insert into 产品列表 (品名, 条形码) values ('可乐', '1')");
        cluster({QStringLiteral("restart")});
        QCOMPARE(db.query("select count(*) as n from 产品列表").integer("n"), 1);

        db.begin();
        db.exec("insert into 产品列表 (品名, 条形码) values ('半笔', '2')");
        cluster({QStringLiteral("restart")});
        try {
            db.exec("insert into 产品列表 (品名, 条形码) values ('另半笔', '3')");
            QFAIL("wrote on after the restart");
        } catch (const Error &e) {
            QCOMPARE(e.kind(), ErrorKind::ConnectionLost);
        }
        QVERIFY(!db.inTransaction());
        QCOMPARE(db.query("select count(*) as n from 产品列表").integer("n"), 1);
    }

    // The server dies and comes back a moment later: the statement waits for it.
    void serverComingBackIsWaitedFor()
    {
        ShopFixture f;
        auto &db = f.db();
        db.exec("insert into 产品列表 (品名, 条形码) values ('可乐', '1')");
        // The test cluster commits without waiting for the disk; the row must outlive the crash.
        db.exec("checkpoint");
        QProcess p;
        crash(p, 2);
        QCOMPARE(db.query("select count(*) as n from 产品列表").integer("n"), 1);
        QVERIFY(p.waitForFinished(60000));
    }

    // A server gone for longer fails the statement as a lost connection, and the next
    // statement, once the server is back, works.
    void serverGoneSaysSo()
    {
        ShopFixture f;
        auto &db = f.db();
        QProcess p;
        crash(p, (Database::ReconnectWaitMs + 3000) / 1000);
        try {
            db.query("select count(*) as n from 产品列表");
            QFAIL("read from a server that is down");
        } catch (const Error &e) {
            QCOMPARE(e.kind(), ErrorKind::ConnectionLost);
        }
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(db.query("select count(*) as n from 产品列表").integer("n"), 0);
    }
};

SHOP_TEST(TestServerRestart)
#include "tst_serverrestart.moc"
