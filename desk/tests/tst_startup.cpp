/*
 * Tests how opening the data module and the start-up helpers deal with a bad shop setup. The
 * database cases build a shop with store::createShop in a temporary directory and make data.mdb
 * unwritable in one of three ways: a read-only connection mode, file permissions or folder
 * permissions. Each then constructs TDM, catches the store::Error it throws and checks the refusal
 * text. They also check that the file's hash, its modification time and the absence of a journal
 * file show it was left untouched. The server.ini cases write a given INI body and compare
 * store::serverSettingsNotice with the expected notice.
 */
#include "store/datamodule.h"
#include "store/newshop.h"
#include "testsupport/testmain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Returns the SHA-256 of the file's bytes, or an empty array when it cannot be opened, so a
// before-and-after comparison needs only two calls.
QByteArray contentOf(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
} // namespace

// A shop database this program cannot write is refused when the data module opens it, before
// the login, in words the shop can act on, and left as it was.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void unwritableDatabaseIsRefused_data()
    {
        // Each row names how the database is made unwritable and a fragment the refusal must
        // contain: both read-only cases share one wording, and a locked folder gets its own.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("says");
        QTest::newRow("opened for reading only") << "mode" << "是只读的";
        QTest::newRow("file without write permission") << "file" << "是只读的";
        QTest::newRow("folder without write permission") << "folder" << "所在的文件夹";
    }
    void unwritableDatabaseIsRefused()
    {
        QFETCH(QString, how);
        QFETCH(QString, says);
        QTemporaryDir dir;
        store::createShop(dir.path());
        const QString file = QDir(dir.path()).filePath("data.mdb");
        const QString patch = QDir(dir.path()).filePath("buding.mdb");
        // readOnly drops every write bit; openFolder gives the owner full access back so the
        // temporary directory can be removed afterwards.
        const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        const auto openFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        QString connection = store::dataConnectionString(file);
        // Mode only changes the connection string and leaves the file writable, so the refusal
        // must come from the requested mode itself.
        if (how == "mode")
            connection += ";Mode=Read";
        else if (how == "file")
            QVERIFY(QFile::setPermissions(file, readOnly));
        else
            QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        // Permissions do not stop a privileged user.
        if (how != "mode" && QFileInfo(how == "file" ? file : dir.path()).isWritable()) {
            // The folder is reopened before skipping, so the temporary directory can still be
            // cleaned up.
            QFile::setPermissions(dir.path(), openFolder);
            QSKIP("this user writes whatever the permissions say");
        }
        // Hash and modification time are taken before TDM opens the file, so any write during the
        // refused open shows in the checks below.
        const QByteArray before = contentOf(file);
        const QDateTime modified = QFileInfo(file).lastModified();
        QString refusal;
        // If TDM does not throw, refusal stays empty and the contains checks below fail.
        try {
            TDM dm(connection, store::patchConnectionString(patch));
        } catch (const store::Error &e) {
            refusal = e.text();
        }
        // Permissions are restored before any check, because a failing check returns early and
        // would leave the folder locked.
        QFile::setPermissions(dir.path(), openFolder);
        // The path is expected in native separators, as the refusal shows it to the user.
        QVERIFY2(refusal.contains(QDir::toNativeSeparators(file)), qPrintable(refusal));
        QVERIFY2(refusal.contains(says), qPrintable(refusal));
        QVERIFY(refusal.contains("重新启动"));
        QCOMPARE(contentOf(file), before);
        QCOMPARE(QFileInfo(file).lastModified(), modified);
        QVERIFY(!QFile::exists(file + "-journal"));
    }

    // A folder under the database's name is said to be one, not reported as a missing file.
    void aFolderNamedDataMdbIsCalledAFolder()
    {
        QTemporaryDir dir;
        const QString folder = QDir(dir.path()).filePath("data.mdb");
        // An empty directory stands where the database file is expected.
        QVERIFY(QDir().mkpath(folder));
        QString refusal;
        try {
            TDM dm(store::dataConnectionString(folder),
                   store::patchConnectionString(QDir(dir.path()).filePath("buding.mdb")));
        } catch (const store::Error &e) {
            refusal = e.text();
        }
        QCOMPARE(refusal, QString("“%1”是一个文件夹，不是数据库文件。请把这个文件夹改名或移走，"
                                  "把数据库文件放在这里后重新启动程序。")
                              .arg(QDir::toNativeSeparators(folder)));
        // The refusal must leave the folder in place and create nothing inside it.
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(QDir(folder).isEmpty());
    }

    // The password of a server shop lives in ~/.pgpass; one written in server.ini is pointed
    // out at start-up, without repeating it.
    void serverIniPasswordIsPointedOut_data()
    {
        QTest::addColumn<QByteArray>("ini"); // empty: no server.ini
        QTest::addColumn<bool>("noticed");
        // The rows cover an absent file, a file without a password key, a password key with a
        // value, an empty password key in other letter case with CRLF endings, and a password key
        // outside the PostgreSQL section, which must not be noticed.
        QTest::newRow("no server.ini") << QByteArray() << false;
        QTest::newRow("the usual settings")
            << QByteArray("[PostgreSQL]\nhost=192.168.1.10\ndbname=shop\nuser=cashier\n") << false;
        QTest::newRow("a password")
            << QByteArray("[PostgreSQL]\nhost=192.168.1.10\ndbname=shop\npassword=s3cret\n") << true;
        QTest::newRow("an empty password, any letter case")
            << QByteArray("[postgresql]\r\nPassword=\r\ndbname=shop\r\n") << true;
        QTest::newRow("a password in another section")
            << QByteArray("[PostgreSQL]\ndbname=shop\n[备注]\npassword=s3cret\n") << false;
    }
    void serverIniPasswordIsPointedOut()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, noticed);
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath("server.ini");
        // An empty body means the case runs with no server.ini at all.
        if (!ini.isEmpty()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ini);
        }
        const QString notice = store::serverSettingsNotice(dir.path());
        // Rows that expect no notice need an empty string and end here.
        if (!noticed) {
            QCOMPARE(notice, QString());
            return;
        }
        // The expected notice names the file and the line but never the password's value.
        QCOMPARE(notice, QString("“%1”中的 password 一行不会被使用，请删除这一行。\n"
                                 "数据库的密码请放在 ~/.pgpass（或环境变量 PGPASSWORD）中。")
                             .arg(QDir::toNativeSeparators(file)));
        // The settings themselves read as before.
        QCOMPARE(store::readServerSettings(dir.path()).dbname, QString("shop"));
    }
};

SHOP_TEST(TestStartup)
#include "tst_startup.moc"
