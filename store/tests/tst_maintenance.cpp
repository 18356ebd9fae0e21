/*
 * Qt Test cases for shop maintenance: naming and copying backups, restoring from a chosen file,
 * and emptying the history tables at initialization. Each test builds a fresh ShopFixture, fills
 * it through Database, and checks results by reading files over separate named connections or by
 * hashing them. The helpers add products, count rows, list product names from a file, and build
 * foreign or damaged files for the refusal cases. Several checks branch on testsupport::onPostgres
 * because a server-backed shop has no single file to copy or replace.
 */
#include "store/audit.h"
#include "store/datamodule.h"
#include "store/maintenance.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSignalSpy>

using namespace store;
using testsupport::ShopFixture;

namespace {
void addProduct(Database &db, const QString &name, const QString &maker = {})
{
    // The same :n fills both name and barcode, so each product's barcode is its name.
    db.exec("insert into 产品列表 (品名, 条形码, 销售价, 生产厂家) values (:n, :n, :p, :m)",
            {{"n", name}, {"p", Money::parse("2.5")}, {"m", maker}});
}

qint64 count(Database &db, const QString &table)
{
    // The name is double-quoted so Chinese names and reserved words are read as identifiers.
    return db.query("select count(*) as n from \"" + table + "\"").integer("n");
}

QStringList productsIn(const QString &file)
{
    // A separate named connection reads the file, and ordering by 编号 lists products in insertion
    // order.
    Database other("maintenance-reader");
    other.open(dataConnectionString(file));
    QStringList names;
    for (Query q = other.query("select * from 产品列表 order by 编号"); !q.eof(); q.next())
        names << q.text("品名");
    return names;
}

QByteArray digest(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A missing or unreadable file gives an empty result, which never equals a SHA-256 hash.
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void writeFile(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    // On failure QVERIFY returns from this helper only; the calling test goes on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A plain SQLite file made by the given statements.
void makeDatabase(const QString &file, const QStringList &statements)
{
    Database other("maintenance-maker");
    // SQLite treats a zero-length file as an empty database, which the statements then fill.
    writeFile(file, {});
    other.open(dataConnectionString(file));
    for (const QString &s : statements)
        other.exec(s);
}

// A copy of the shop whose barcode index and stock index point at each other's pages: it
// opens and has every table, but the engine's integrity check fails.
void makeCorruptCopy(Database &db, const QString &file)
{
    for (int i = 0; i < 20; ++i)
        addProduct(db, QString("品%1").arg(i));
    backupDatabase(db, file);
    // The raw QSQLITE connection must be closed and every handle dropped before removeDatabase, or
    // Qt reports the connection as still in use.
    QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "corrupter");
    {
        raw.setDatabaseName(file);
        QVERIFY(raw.open());
        QSqlQuery q(raw);
        const auto root = [&](const char *ix) {
            q.exec(QString("select rootpage from sqlite_master where name='%1'").arg(ix));
            q.next();
            return q.value(0).toInt();
        };
        const int a = root("ix_1"), b = root("ix_3");
        // writable_schema allows the rootpage values in sqlite_master to be updated.
        QVERIFY(q.exec("PRAGMA writable_schema=ON"));
        QVERIFY(q.exec(QString("update sqlite_master set rootpage=%1 where name='ix_1'").arg(b)));
        QVERIFY(q.exec(QString("update sqlite_master set rootpage=%1 where name='ix_3'").arg(a)));
        raw.close();
    }
    raw = QSqlDatabase();
    QSqlDatabase::removeDatabase("corrupter");
}
} // namespace

class TestMaintenance : public QObject
{
    Q_OBJECT
private slots:
    void backupNames_data()
    {
        // backupFileName always adds ".mdb", even after an existing one. numberedFileName puts "
        // (n)" before the last extension of the file name, and only when n is above 1.
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("written");
        QTest::newRow("周一 gets the extension") << "/备份/周一" << 1 << "/备份/周一.mdb";
        QTest::newRow("an existing 备份.mdb gets a second one")
            << "/d/备份.mdb" << 1 << "/d/备份.mdb.mdb";
        QTest::newRow("a taken name: numbered before the extension")
            << "/d/周一" << 2 << "/d/周一 (2).mdb";
        QTest::newRow("only the last extension moves") << "/d/备份.mdb" << 3 << "/d/备份.mdb (3).mdb";
        QTest::newRow("a dot in the folder is not an extension")
            << "/d.1/x" << 2 << "/d.1/x (2).mdb";
    }
    void backupNames()
    {
        QFETCH(QString, chosen);
        QFETCH(int, n);
        QFETCH(QString, written);
        QCOMPARE(numberedFileName(backupFileName(chosen), n), written);
    }

    void backupNeverOverwrites()
    {
        ShopFixture f;
        addProduct(f.db(), "可乐");
        const QString target = f.path(backupFileName("周一"));
        QCOMPARE(backupDatabase(f.db(), target), target);
        QCOMPARE(productsIn(target), QStringList{"可乐"});

        addProduct(f.db(), "雪碧");
        const QByteArray first = digest(target);
        // The second backup to the same target goes to "周一 (2).mdb". The first file's unchanged
        // hash shows it was not rewritten.
        QCOMPARE(backupDatabase(f.db(), target), f.path("周一 (2).mdb"));
        QCOMPARE(digest(target), first);
        QCOMPARE(productsIn(f.path("周一 (2).mdb")), (QStringList{"可乐", "雪碧"}));
    }

    // Another counter is halfway through a sale: the copy holds what was committed, never
    // half a sale.
    void backupDuringASaleHoldsOnlyCommittedRows()
    {
        ShopFixture f;
        addProduct(f.db(), "可乐");
        // The open transaction on the fixture's connection holds the uncommitted product while the
        // copy is taken.
        f.db().begin();
        addProduct(f.db(), "卖到一半");
        const QString copy = backupDatabase(f.db(), f.path("午间.mdb"));
        f.db().commit();
        QCOMPARE(productsIn(copy), QStringList{"可乐"});
        // After commit the live table has both rows, so the copy lacked only the uncommitted one.
        QCOMPARE(count(f.db(), "产品列表"), 2);
    }

    // A write between two steps starts the file's copy again, so the copy ends consistent and
    // includes it; a server's copy is the snapshot taken when it began. Either way the
    // progress reaches the whole.
    void backupOfALargeFileFollowsWritesAndReportsProgress()
    {
        ShopFixture f;
        f.db().begin();
        // 1500 products with 200-character makers make the file large enough for several progress
        // steps.
        for (int i = 0; i < 1500; ++i)
            addProduct(f.db(), QString("品%1").arg(i), QString(200, u'厂'));
        f.db().commit();
        QList<std::pair<qint64, qint64>> steps;
        Database other("maintenance-writer");
        other.open(f.db().description());
        const auto step = [&](qint64 done, qint64 total) {
            // Only the first callback writes, through a second connection, so a write lands
            // between copy steps.
            if (steps.isEmpty())
                addProduct(other, "复制中写入");
            steps.push_back({done, total});
        };
        const QString copy = backupDatabase(f.db(), f.path("大.mdb"), step);
        QVERIFY(steps.size() > 3);
        // The last step reports done equal to total, and the first is partial.
        QVERIFY(steps.last().first == steps.last().second);
        QVERIFY(steps.first().first < steps.first().second);
        const QStringList names = productsIn(copy);
        // On Postgres the copy holds the 1500 rows present when it began while the live table has
        // 1501. On a file the restarted copy includes the extra row as its last.
        if (testsupport::onPostgres()) {
            QCOMPARE(names.size(), 1500);
            QCOMPARE(count(f.db(), "产品列表"), 1501);
        } else {
            QCOMPARE(names.size(), 1501);
            QCOMPARE(names.last(), QString("复制中写入"));
        }
    }

    void backupFailureLeavesNoFile()
    {
        ShopFixture f;
        const QString target = f.path("没有的文件夹/周一.mdb");
        // The folder is missing, so the copy throws, and no partial target may remain.
        QVERIFY_THROWS_EXCEPTION(Error, backupDatabase(f.db(), target));
        QVERIFY(!QFile::exists(target));
    }

    void restoreRefusesWhatIsNotAShopDatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("text file") << "text" << "所选文件“%1”不是数据库文件，数据没有恢复。";
        QTest::newRow("another program's database")
            << "foreign" << "所选文件“%1”不是本系统的数据文件（缺少数据表“产品列表”），数据没有恢复。";
        QTest::newRow("a table without a column")
            << "column" << "所选文件“%1”不是本系统的数据文件（数据表“登陆表”缺少字段“Right9”），数据没有恢复。";
        QTest::newRow("fails the integrity check") << "corrupt" << "所选文件“%1”已经损坏，数据没有恢复。";
        QTest::newRow("its table of tables overwritten")
            << "malformed" << "所选文件“%1”已经损坏，数据没有恢复。";
        QTest::newRow("the open file itself") << "self" << "所选文件“%1”就是正在使用的数据文件，数据没有恢复。";
        QTest::newRow("missing") << "missing" << "找不到文件“%1”，数据没有恢复。";
    }
    void restoreRefusesWhatIsNotAShopDatabase()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        if (kind == "self" && testsupport::onPostgres())
            QSKIP("a server's shop has no file of its own");
        ShopFixture f;
        QString file = f.path("选中.mdb");
        if (kind == "text") {
            writeFile(file, "这不是数据库，只是一段文字。\n");
        } else if (kind == "foreign") {
            makeDatabase(file, {"create table 账本 (金额 integer)"});
        } else if (kind == "column") {
            // A real shop copy loses one required column of 登陆表.
            backupDatabase(f.db(), file);
            Database other("maintenance-alter");
            other.open(dataConnectionString(file));
            other.exec("alter table 登陆表 drop column Right9");
        } else if (kind == "corrupt") {
            makeCorruptCopy(f.db(), file);
        } else if (kind == "malformed") {
            // The header stays, so the engine opens it; the first page after it is noise.
            backupDatabase(f.db(), file);
            QFile damage(file);
            QVERIFY(damage.open(QIODevice::ReadWrite));
            // SQLite's file header is the first 100 bytes, so 400 repeated bytes overwrite what
            // follows it.
            damage.seek(100);
            damage.write(QByteArray(400, '\x5a'));
        } else if (kind == "self") {
            file = f.path("data.mdb");
        }
        // A product added after preparing the file shows below that the live data kept its own
        // rows.
        addProduct(f.db(), "恢复前的商品");
        // The live file's hash must match after the refusal, so nothing was written to it.
        const QByteArray before = digest(f.path("data.mdb"));
        try {
            restoreDatabase(f.db(), file);
            QFAIL("restored");
        } catch (const Refusal &r) {
            // The advice alone: the engine's English is nothing a shop can act on.
            QCOMPARE(r.text(), message.arg(QDir::toNativeSeparators(file)));
        }
        QCOMPARE(digest(f.path("data.mdb")), before);
        QVERIFY(f.db().isOpen());
        // makeCorruptCopy added 20 products to the live shop before copying, plus the one added
        // here, giving 21. Every other kind has just this one.
        QCOMPARE(count(f.db(), "产品列表"), kind == "corrupt" ? 21 : 1);
        // A refusal leaves no kept copy of the live file beside it.
        QVERIFY(!QFile::exists(keptFileName(f.path("data.mdb"))));
    }

    void restoreReplacesTheDataAndReopensEverySet()
    {
        ShopFixture f;
        addProduct(f.db(), "备份时的商品");
        const QString backup = backupDatabase(f.db(), f.path("周一.mdb"));
        addProduct(f.db(), "备份后的商品");
        f.db().exec("create table 临时 (a integer)");
        f.db().exec("insert into 临时 (a) values (1)");

        // Four sets cover what a restore must handle: an open set, one mid-edit, one on a table
        // the backup lacks, and one never opened.
        RecordSet products(f.db());
        products.open("select * from 产品列表");
        QCOMPARE(products.rowCount(), 2);
        RecordSet editing(f.db());
        editing.open("select * from 产品列表");
        editing.setCurrentRow(1);
        editing.edit();
        editing.setField("品名", "改到一半");
        RecordSet gone(f.db());
        gone.open("select * from 临时");
        QSignalSpy goneSays(&gone, &RecordSet::fetchFailed);
        RecordSet closed(f.db());

        restoreDatabase(f.db(), backup);

        QVERIFY(f.db().isOpen());
        if (!testsupport::onPostgres()) {
            const QString fullPath = QFileInfo(f.path("data.mdb")).absoluteFilePath();
            QCOMPARE(f.db().description(), dataConnectionString(fullPath));
        }
        QCOMPARE(f.db().query("select 品名 from 产品列表").text("品名"), QString("备份时的商品"));
        // The open set now shows the backup's single row.
        QCOMPARE(products.rowCount(), 1);
        QCOMPARE(products.text("品名"), QString("备份时的商品"));
        // The pending edit is dropped and the set is back to browsing.
        QCOMPARE(editing.state(), RecordSet::State::Browse);
        QCOMPARE(editing.rowCount(), 1);
        // A file restore replaces the whole file; a server keeps tables that are not the shop's.
        if (!testsupport::onPostgres()) {
            // 临时 is absent from the backup, so its set closes and emits fetchFailed once with the
            // reopen advice.
            QVERIFY(!gone.isOpen());
            QCOMPARE(gone.rowCount(), 0);
            QCOMPARE(goneSays.size(), 1);
            const auto said = goneSays[0][0].value<store::Error>();
            QVERIFY(said.text().startsWith("数据文件已经恢复，这个窗口的数据需要重新打开"));
        }
        QVERIFY(!closed.isOpen());
        // After success no kept copy remains, and the backup file stays in place.
        QVERIFY(!QFile::exists(keptFileName(f.path("data.mdb"))));
        QVERIFY(QFile::exists(backup));
        // The shop works on the restored file.
        addProduct(f.db(), "恢复后的商品");
        QCOMPARE(count(f.db(), "产品列表"), 2);
    }

    // A backup of an earlier release lacks the tables and columns added since; it is still a
    // shop: it restores, and the upgrade run after a restore gives it what it lacks.
    void aBackupOfAnEarlierReleaseRestoresAndIsUpgraded()
    {
        ShopFixture f;
        const QString backup = backupDatabase(f.db(), f.path("旧版.mdb"));
        {
            Database old("maintenance-old");
            old.open(dataConnectionString(backup));
            // The backup loses a table and a column; upgradeShop must add both back.
            old.exec("drop table 付款记录");
            old.exec("alter table 入库临时表 drop column 窗口键");
        }
        restoreDatabase(f.db(), backup);
        upgradeShop(f.db());
        QCOMPARE(count(f.db(), "付款记录"), 0);
        QVERIFY(f.db().query("select * from 入库临时表").fieldNames().contains("窗口键"));
    }

    void initializationCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // Only the exact string is accepted. Blanks, another digit, empty text and full-width
        // digits all fail, so the input is neither trimmed nor normalised.
        QTest::newRow("the code") << "506184" << true;
        QTest::newRow("leading blank") << " 506184" << false;
        QTest::newRow("trailing blank") << "506184 " << false;
        QTest::newRow("another code") << "506185" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("full-width digits") << "５０６１８４" << false;
    }
    void initializationCode()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QCOMPARE(initializationCodeAccepted(typed), accepted);
    }

    void initializationEmptiesExactlyTheHistory()
    {
        ShopFixture f;
        // One default row in every shop table lets each emptied table show 0.
        for (const Table &t : shopTables())
            f.db().exec("insert into \"" + t.name + "\" default values");
        QHash<QString, qint64> before;
        for (const Table &t : shopTables())
            before.insert(t.name, count(f.db(), t.name));
        initializeData(f.db());
        const QStringList emptied = initializedTables();
        // The list is compared in this exact order.
        QCOMPARE(emptied, (QStringList{"销售明细表", "退货记录", "签单收款记录", "入库明细表", "出库明细表",
                                       "采购进货主表", "付款记录", "库存总表"}));
        // The audit trail keeps its rows and gains the initialization.
        for (const Table &t : shopTables())
            QCOMPARE(count(f.db(), t.name), emptied.contains(t.name) ? 0
                                            : t.name == "操作日志" ? before.value(t.name) + 1
                                                                   : before.value(t.name));
        // The newest log row, with the highest 编号, is the initialization entry.
        QCOMPARE(f.db().query("select 事件类型 from 操作日志 order by 编号 desc").text("事件类型"),
                 kAuditInitialization);
    }

    // A day with a sale, its return, a signed bill collected and a supplier paid: afterwards
    // no record speaks of a sale or a document that is gone, and the trail keeps every event.
    void initializationTakesTheDaysRecordsWithTheirSales()
    {
        ShopFixture f;
        Database &db = f.db();
        const QDateTime t = f.clock.time;
        const Money m = Money::parse("3");
        // The sales link to the return and the bill collection by sale number, and the purchase
        // document links to the payment by document number.
        db.exec("insert into 销售明细表 (销售单号, 日期时间, 品名, 金额合计, 收款方式, 现金收入) "
                "values ('202612120001', :t, '可乐', :m, '现金', :m)", {{"t", t}, {"m", m}});
        db.exec("insert into 销售明细表 (销售单号, 日期时间, 品名, 金额合计, 收款方式, 签单人) "
                "values ('202612120002', :t, '雪碧', :m, '签单', '王芳')", {{"t", t}, {"m", m}});
        db.exec("insert into 退货记录 (销售单号, 退货时间, 销售时间, 结账方式, 金额, 退现金) "
                "values ('202612120001', :t, :t, '现金', :m, :m)", {{"t", t}, {"m", m}});
        db.exec("insert into 签单收款记录 (销售单号, 收款时间, 收款方式, 收款金额, 收现金) "
                "values ('202612120002', :t, '现金', :m, :m)", {{"t", t}, {"m", m}});
        db.exec("insert into 采购进货主表 (货单编号, 单据类型, 填表日期, 供货商, 应付货款) "
                "values ('RK202612120001', '入库', :t, '华联食品批发', :m)", {{"t", t}, {"m", m}});
        db.exec("insert into 付款记录 (供货商, 货单编号, 类别, 金额, 付款日期) "
                "values ('华联食品批发', 'RK202612120001', '单据付款', :m, :t)", {{"t", t}, {"m", m}});
        const QStringList events{kAuditReturn, kAuditBillCollected, kAuditSupplierPayment};
        for (const QString &type : events)
            audit(db, type, "当天");

        initializeData(db);

        for (const char *table : {"销售明细表", "退货记录", "签单收款记录", "采购进货主表", "付款记录"})
            QCOMPARE(count(db, table), 0);
        QStringList trail;
        for (Query q = db.query("select 事件类型 from 操作日志 order by 编号"); !q.eof(); q.next())
            trail << q.text("事件类型");
        // The trail keeps the three events in order, followed by the initialization.
        QCOMPARE(trail, events + QStringList{kAuditInitialization});
    }

    // Backup and restore go on the trail once each; refused or failed, they leave nothing.
    void backupAndRestoreEvents()
    {
        ShopFixture f;
        const auto events = [&](const QString &type) {
            return f.db().query("select count(*) as n from 操作日志 where 事件类型=:t", {{"t", type}})
                .integer("n");
        };
        // A failed backup writes no audit row.
        QVERIFY_THROWS_EXCEPTION(Error, backupShop(f.db(), f.path("没有的文件夹/周一.mdb")));
        QCOMPARE(count(f.db(), "操作日志"), 0);
        const QString backup = backupShop(f.db(), f.path("周一.mdb"));
        QCOMPARE(events(kAuditBackup), 1);
        QVERIFY(f.db().query("select 内容 from 操作日志").text("内容").contains("周一.mdb"));

        writeFile(f.path("坏.mdb"), "not a database");
        // A refused restore adds nothing to the one backup row.
        QVERIFY_THROWS_EXCEPTION(Refusal, restoreDatabase(f.db(), f.path("坏.mdb")));
        QCOMPARE(count(f.db(), "操作日志"), 1);
        // The clock moves a minute on, so the drawer event is later than the backup.
        f.clock.time = f.clock.time.addSecs(60);
        audit(f.db(), kAuditDrawer, "after the backup");
        restoreDatabase(f.db(), backup);
        // The events since the backup come back with it: the trail loses nothing.
        QCOMPARE(events(kAuditBackup), 1);
        QCOMPARE(events(kAuditDrawer), 1);
        QCOMPARE(events(kAuditRestore), 1);
        // Three rows remain: backup, drawer and restore, none duplicated.
        QCOMPARE(count(f.db(), "操作日志"), 3);
    }

    void initializationIsAllOrNothing()
    {
        ShopFixture f;
        for (const QString &t : initializedTables())
            f.db().exec("insert into \"" + t + "\" default values");
        // Deleting from 库存总表 is made to fail with 库存被锁定, so initialization fails partway through
        // its tables.
        testsupport::refuseWrites(f.db(), "keep", "delete", "库存总表", "库存被锁定");
        try {
            initializeData(f.db());
            QFAIL("initialized");
        } catch (const Error &e) {
            QVERIFY(e.text().contains("库存被锁定"));
        }
        // No transaction is left open, and each initialized table still has its one row, so
        // earlier deletes were rolled back.
        QVERIFY(!f.db().inTransaction());
        for (const QString &t : initializedTables())
            QCOMPARE(count(f.db(), t), 1);
    }
};

SHOP_TEST(TestMaintenance)
#include "tst_maintenance.moc"
