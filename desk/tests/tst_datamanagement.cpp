/*
 * Tests the data-management window, which backs up and restores the shop database, and the
 * initialization-code dialog. Each test builds a fresh shop whose message recorder logs every
 * dialog and message shown. The recorder also answers file pickers from scripted fileNames and
 * questions from scripted answers. Modal windows are driven by whileModal: a zero-delay timer acts
 * on the active modal window once the window's own event loop is running, then closes the window
 * if it is still open. Checks cover the database file's digest, row counts and the audit trail.
 */
#include "deskfixture.h"
#include "desk/datamanagement.h"
#include "desk/identitywindow.h"
#include "desk/initializationdialog.h"
#include "store/audit.h"
#include "store/datamodule.h"
#include "store/maintenance.h"
#include "store/recordset.h"
#include "testsupport/testmain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

namespace {
// Where the dialogs open: beside data.mdb, or for a shop on a server the folder the program
// runs in (its server.ini).
QString shopFolder(const testsupport::ShopFixture &f)
{
    return testsupport::onPostgres() ? QDir::currentPath() : f.dir();
}

void addProduct(store::Database &db, const QString &name)
{
    // The one bound parameter :n fills both 品名 and 条形码.
    db.exec("insert into 产品列表 (品名, 条形码) values (:n, :n)", {{"n", name}});
}

qint64 count(store::Database &db, const QString &table)
{
    // Double quotes make the table name a quoted identifier. The name is spliced into the SQL
    // text, so only fixed table names are passed in.
    return db.query("select count(*) as n from \"" + table + "\"").integer("n");
}

QByteArray digest(const QString &file)
{
    QFile f(file);
    // An unreadable file yields an empty array, which never equals a real SHA-256 digest, so a
    // comparison fails instead of throwing.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs `drive` on the modal window `open` shows; closes it afterwards if still open.
template<typename Drive, typename Open>
void whileModal(Drive drive, Open open)
{
    // The timer fires only after open() has entered the modal loop, so activeModalWidget is the
    // window just shown. A QVERIFY that fails here returns from the lambda only, but the test
    // still records the failure.
    QTimer::singleShot(0, [drive] {
        QWidget *w = QApplication::activeModalWidget();
        QVERIFY(w);
        drive(w);
        // Closing a window that drive left open ends its exec, so open() returns and the test does
        // not hang.
        if (w && w->isVisible())
            w->close();
    });
    open();
}
} // namespace

class TestDataManagement : public QObject
{
    Q_OBJECT
private slots:
    // Each menu item makes a new window with only its own button enabled, and frees it.
    void menuItemsOpenANewWindowEachTime_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("backup");
        QTest::newRow("数据备份") << "系统设置/数据备份" << true;
        QTest::newRow("数据还原") << "系统设置/数据还原" << false;
    }
    void menuItemsOpenANewWindowEachTime()
    {
        QFETCH(QString, item);
        QFETCH(bool, backup);
        DeskFixture d;
        d.grantAll();
        d.main->show();
        QPointer<Tshujv_guanli> first;
        // Two rounds show that each trigger makes a fresh window and does not reuse the one freed
        // before.
        for (int round = 0; round < 2; ++round) {
            QPointer<Tshujv_guanli> shown;
            whileModal(
                [&](QWidget *w) {
                    shown = qobject_cast<Tshujv_guanli *>(w);
                    QVERIFY(shown);
                    QCOMPARE(shown->windowTitle(), QString("数据管理"));
                    QCOMPARE(shown->Button1->isEnabled(), backup);
                    QCOMPARE(shown->Button2->isEnabled(), !backup);
                    QVERIFY(shown->Button3->isEnabled());
                    QCOMPARE(shown->Memo1->toPlainText(),
                             QString("\n      该操作是将数据库进行备份和恢复\n\n"
                                     "      执行前一定要确认，以避免造成不必要的损失"));
                    QVERIFY(shown->Memo1->isReadOnly());
                    QTest::mouseClick(shown->Button3, Qt::LeftButton);
                },
                [&] { d.main->action(item)->trigger(); });
            QVERIFY(!shown); // freed when it closed
        }
        QVERIFY(d.shop.messages.shown.isEmpty());
    }

    void windowThatCannotBeMadeSaysSo()
    {
        DeskFixture d;
        d.grantAll();
        // The guard puts the real factories back even if a check fails, so later tests in the run
        // get the real window.
        const auto restore = qScopeGuard([] { registerDeskWindows(); });
        // A factory that throws store::Error simulates a window that cannot be made.
        ui::registerFactory("Tshujv_guanli",
                            []() -> QWidget * { throw store::Error("no window"); });
        d.main->action("系统设置/数据备份")->trigger();
        QCOMPARE(d.shop.messages.shown.size(), 1);
        QCOMPARE(d.shop.messages.shown[0].kind, QString("info"));
        QCOMPARE(d.shop.messages.shown[0].text, QString("备份恢复窗体创建错误"));
        QCOMPARE(d.shop.messages.shown[0].caption, QString());
    }

    // 周一 -> 周一.mdb, then a copy beside it; an existing 备份.mdb chosen -> 备份.mdb.mdb. The
    // dialog starts in the shop's folder, then where the last backup went, and never asks about
    // replacing a file.
    void backupNames_data()
    {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("周一 twice") << QStringList{"周一", "周一"} << QStringList{"周一.mdb", "周一 (2).mdb"};
        QTest::newRow("an existing 备份.mdb") << QStringList{"备份.mdb"} << QStringList{"备份.mdb.mdb"};
    }
    void backupNames()
    {
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, written);
        testsupport::ShopFixture f;
        // The existing 备份.mdb is created before the window opens. Its digest is compared at the
        // end to prove the backup wrote beside it instead of over it.
        QFile existing(f.path("备份.mdb"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("older backup");
        existing.close();
        Tshujv_guanli w;
        w.show();
        for (int i = 0; i < chosen.size(); ++i) {
            // Clearing the recorder first leaves exactly this round's two entries: the save
            // dialog, then the result message.
            f.messages.clear();
            f.messages.fileNames = {f.path(chosen[i])};
            QTest::mouseClick(w.Button1, Qt::LeftButton);
            QCOMPARE(f.messages.shown.size(), 2);
            QCOMPARE(f.messages.shown[0].kind, QString("save"));
            QCOMPARE(f.messages.shown[0].text, QString("选择备份路径和文件名"));
            // The first round starts in shopFolder, which is the working folder on Postgres. After
            // a successful backup into f.dir(), the next dialog starts there.
            QCOMPARE(f.messages.shown[0].dir, i == 0 ? shopFolder(f) : f.dir());
            QVERIFY(!f.messages.shown[0].asksOverwrite);
            QCOMPARE(f.messages.shown[1].caption, QString("成功"));
            // The success text shows the path with native separators, so the expected path is
            // converted the same way.
            const QString file = QDir::toNativeSeparators(f.path(written[i]));
            QCOMPARE(f.messages.shown[1].text, QString("数据文件备份成功！\n\n备份文件：%1").arg(file));
            QVERIFY(QFile::exists(f.path(written[i])));
        }
        const QByteArray untouched = QCryptographicHash::hash("older backup", QCryptographicHash::Sha256);
        QCOMPARE(digest(f.path("备份.mdb")), untouched);
        // The progress bar is hidden again once the backups are done.
        QVERIFY(!w.ProgressBar1->isVisible());
    }

    // Both dialogs start where this workstation's last backup went; a failed or cancelled
    // backup, or a folder since removed, leaves the shop's folder as the start.
    void dialogsStartInTheLastBackupFolder()
    {
        testsupport::ShopFixture f;
        Tshujv_guanli w;
        w.show();
        // Returns the folder of the first dialog shown, or an empty string when the click showed
        // nothing.
        const auto startedIn = [&](QPushButton *button) {
            f.messages.clear();
            QTest::mouseClick(button, Qt::LeftButton);
            return f.messages.shown.isEmpty() ? QString() : f.messages.shown[0].dir;
        };
        QCOMPARE(startedIn(w.Button1), shopFolder(f));
        f.messages.fileNames = {f.path("没有的文件夹/周一")};
        // Both the failed backup into a missing folder and the click after it start in the shop's
        // folder.
        QCOMPARE(startedIn(w.Button1), shopFolder(f));
        QCOMPARE(startedIn(w.Button1), shopFolder(f));

        QVERIFY(QDir().mkpath(f.path("备份/十二月")));
        f.messages.fileNames = {f.path("备份/十二月/周一")};
        // The dialog for this successful backup still starts in the shop folder. Only later
        // dialogs, from either button, start in 备份/十二月.
        QCOMPARE(startedIn(w.Button1), shopFolder(f));
        QVERIFY(QFile::exists(f.path("备份/十二月/周一.mdb")));
        QCOMPARE(startedIn(w.Button1), f.path("备份/十二月"));
        QCOMPARE(startedIn(w.Button2), f.path("备份/十二月"));

        QVERIFY(QDir(f.path("备份")).removeRecursively());
        // Once that folder is removed, the start falls back to the shop's folder.
        QCOMPARE(startedIn(w.Button1), shopFolder(f));
    }

    void backupCancelledOrFailing()
    {
        testsupport::ShopFixture f;
        Tshujv_guanli w;
        w.show();
        // With no scripted file name, the save dialog counts as cancelled, so it is the only
        // message shown.
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(f.messages.texts(), QStringList{"选择备份路径和文件名"});
        f.messages.clear();
        f.messages.fileNames = {f.path("没有的文件夹/周一")};
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(f.messages.shown.size(), 2);
        QVERIFY(f.messages.shown[1].text.startsWith("数据文件备份失败！"));
        QCOMPARE(f.messages.shown[1].caption, QString("错误"));
        // A failed backup leaves the shop's database open.
        QVERIFY(f.db().isOpen());
    }

    // A file that is no database of this shop is refused before anything changes.
    void restoreRefusesAForeignFile()
    {
        testsupport::ShopFixture f;
        addProduct(f.db(), "可乐");
        QFile text(f.path("周一.mdb"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        // The file has a .mdb name but text content, so only its contents make it foreign.
        text.write("不是数据库");
        text.close();
        const QByteArray before = digest(f.path("data.mdb"));
        Tshujv_guanli w;
        w.show();
        f.messages.fileNames = {f.path("周一.mdb")};
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QCOMPARE(f.messages.shown.size(), 2);
        QCOMPARE(f.messages.shown[0].text, QString("选择备份文件"));
        QCOMPARE(f.messages.shown[0].dir, shopFolder(f));
        // The advice only, without the engine's English.
        QCOMPARE(f.messages.shown[1].text, QString("所选文件“%1”不是数据库文件，数据没有恢复。")
                                               .arg(QDir::toNativeSeparators(f.path("周一.mdb"))));
        QCOMPARE(f.messages.shown[1].caption, QString("错误"));
        // data.mdb is byte-for-byte unchanged, its rows are intact, and the restore button is
        // usable again.
        QCOMPARE(digest(f.path("data.mdb")), before);
        QCOMPARE(count(f.db(), "产品列表"), 1);
        QVERIFY(w.Button2->isEnabled());
    }

    // The restored data show in windows already open, and the shop works on them.
    void restoreBringsBackTheBackup()
    {
        DeskFixture d;
        store::Database &db = d.shop.db();
        addProduct(db, "备份时的商品");
        // The backup holds one product and the default program name. The update and the second
        // product come after it, so the restore must undo both.
        const QString backup = store::backupDatabase(db, d.shop.path("周一.mdb"));
        db.exec("update 类型 set 程序全称='备份后的名字'");
        addProduct(db, "备份后的商品");
        ui::createInstances({"TFoem"});
        auto *oem = ui::instanceOf<TFoem>();
        oem->show();
        QCOMPARE(oem->DBEdit1->text(), QString("备份后的名字"));
        oem->close();

        Tshujv_guanli w;
        w.show();
        d.shop.messages.fileNames = {backup};
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QCOMPARE(d.shop.messages.texts(), (QStringList{"选择备份文件", "数据文件恢复成功"}));
        QCOMPARE(d.shop.messages.shown[1].caption, QString("成功"));
        QVERIFY(w.Button2->isEnabled());
        // The restored name is the new shop's default, because the backup was taken before the
        // update.
        QCOMPARE(oem->ADOTable1->text("程序全称"), QString("超市收银管理系统"));
        QCOMPARE(count(db, "产品列表"), 1);
        // Writing after the restore proves the shop still works on the restored database.
        addProduct(db, "恢复后的商品");
        QCOMPARE(count(db, "产品列表"), 2);
        // After a successful restore, no file under store::keptFileName's name for data.mdb is
        // left behind.
        QVERIFY(!QFile::exists(store::keptFileName(d.shop.path("data.mdb"))));
    }

    void restoreCancelledChangesNothing()
    {
        testsupport::ShopFixture f;
        // The connection's description is compared afterwards to show that a cancelled restore
        // leaves the same database attached.
        const QString before = f.db().description();
        Tshujv_guanli w;
        w.show();
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QCOMPARE(f.messages.texts(), QStringList{"选择备份文件"});
        QVERIFY(f.db().isOpen());
        QCOMPARE(f.db().description(), before);
        QVERIFY(w.Button2->isEnabled());
    }

    // The code exactly, then OK: the history is emptied and the window closes. A wrong or
    // padded code, or Cancel, deletes nothing and leaves the window open; a wrong code goes on
    // the trail like a failed login, without what was typed.
    void initialization_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("emptied");
        QTest::addColumn<QString>("event"); // on the trail afterwards; empty: nothing
        const QString q = "初始化数据将删除所有销售数据，确实要初始化吗？";
        const QString refused = store::kAuditInitializationRefused;
        // Worked rows: "506184" plus OK shows the question and the completion message and empties
        // the tables. " 506184" counts as a wrong code and logs the refusal event.
        QTest::newRow("the code") << "506184" << true << QStringList{q, "数据初始化完毕！！"} << true
                                  << store::kAuditInitialization;
        QTest::newRow("the code, Cancel") << "506184" << false << QStringList{q} << false << "";
        QTest::newRow("wrong") << "123456" << true << QStringList{"密码错误"} << false << refused;
        QTest::newRow("leading blank") << " 506184" << true << QStringList{"密码错误"} << false << refused;
        QTest::newRow("trailing blank") << "506184 " << true << QStringList{"密码错误"} << false << refused;
    }
    void initialization()
    {
        QFETCH(QString, code);
        QFETCH(bool, answer);
        QFETCH(QStringList, messages);
        QFETCH(bool, emptied);
        QFETCH(QString, event);
        DeskFixture d;
        d.grantAll();
        store::Database &db = d.shop.db();
        // One row in each initialized table lets an emptied table show as 0 rows and an untouched
        // one as 1.
        for (const QString &t : store::initializedTables())
            db.exec("insert into \"" + t + "\" default values");
        addProduct(db, "可乐");
        ui::createInstances({"TFchushihua_mima"});
        auto *dlg = ui::instanceOf<TFchushihua_mima>();
        dlg->Edit1->setText("旧的");
        bool stillOpen = false;
        whileModal(
            [&](QWidget *w) {
                QCOMPARE(w, dlg);
                QCOMPARE(dlg->windowTitle(), QString("数据初始化密码"));
                QVERIFY(dlg->Edit1->text().isEmpty());
                QCOMPARE(dlg->Edit1->echoMode(), QLineEdit::Password);
                testsupport::typeText(dlg->Edit1, code);
                // This scripted answer replies to the confirmation question, which is asked only
                // after a matching code.
                d.shop.messages.answers = {answer};
                QTest::mouseClick(dlg->Button1, Qt::LeftButton);
                stillOpen = dlg->isVisible();
            },
            [&] { d.main->action("系统设置/数据初始化")->trigger(); });
        QCOMPARE(d.shop.messages.texts(), messages);
        // The question appears in the rows with the right code, with or without Cancel. Only in
        // those rows is its caption checked.
        if (messages.size() > 1 || answer == false)
            QCOMPARE(d.shop.messages.shown[0].caption, QString("vidoze"));
        QCOMPARE(stillOpen, !emptied);
        for (const QString &t : store::initializedTables())
            QCOMPARE(count(db, t), emptied ? 0 : 1);
        // Products are outside the initialized tables and survive in every row.
        QCOMPARE(count(db, "产品列表"), 1);
        const store::Query trail = db.query("select * from 操作日志");
        QCOMPARE(trail.recordCount(), event.isEmpty() ? 0 : 1);
        if (event.isEmpty())
            return;
        QCOMPARE(trail.text("事件类型"), event);
        // The typed code is trimmed before the search, so a padded row such as "506184 " looks for
        // the bare "506184" in the trail entry.
        QVERIFY(!trail.text("内容").contains(code.trimmed()));
    }
};

SHOP_TEST(TestDataManagement)
#include "tst_datamanagement.moc"
