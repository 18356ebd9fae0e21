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
        const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        const auto openFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        QString connection = store::dataConnectionString(file);
        if (how == "mode")
            connection += ";Mode=Read";
        else if (how == "file")
            QVERIFY(QFile::setPermissions(file, readOnly));
        else
            QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        // Permissions do not stop a privileged user.
        if (how != "mode" && QFileInfo(how == "file" ? file : dir.path()).isWritable()) {
            QFile::setPermissions(dir.path(), openFolder);
            QSKIP("this user writes whatever the permissions say");
        }
        const QByteArray before = contentOf(file);
        const QDateTime modified = QFileInfo(file).lastModified();
        QString refusal;
        try {
            TDM dm(connection, store::patchConnectionString(patch));
        } catch (const store::Error &e) {
            refusal = e.text();
        }
        QFile::setPermissions(dir.path(), openFolder);
        QVERIFY2(refusal.contains(QDir::toNativeSeparators(file)), qPrintable(refusal));
        QVERIFY2(refusal.contains(says), qPrintable(refusal));
        QVERIFY(refusal.contains("重新启动"));
        QCOMPARE(contentOf(file), before);
        QCOMPARE(QFileInfo(file).lastModified(), modified);
        QVERIFY(!QFile::exists(file + "-journal"));
    }
};

SHOP_TEST(TestStartup)
#include "tst_startup.moc"
