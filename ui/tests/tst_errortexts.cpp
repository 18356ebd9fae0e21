#include "store/error.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"
#include "ui/errortexts.h"
#include "ui/messages.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

using ui::ErrorKind;

Q_DECLARE_METATYPE(ui::ErrorKind)

class TestErrorTexts : public QObject
{
    Q_OBJECT
private slots:
    void explainError_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ErrorKind>("kind");
        QTest::addColumn<QString>("advice");
        QTest::newRow("locked") << "database is locked" << ErrorKind::Busy
                                << "数据库正被其他收银台占用，请稍后重试";
        QTest::newRow("table locked") << "database table is locked" << ErrorKind::Busy
                                      << "数据库正被其他收银台占用，请稍后重试";
        QTest::newRow("damaged") << "database disk image is malformed" << ErrorKind::Corrupt
                                 << "数据库文件已损坏，请从备份恢复";
        QTest::newRow("no database") << "file is not a database" << ErrorKind::NotADatabase
                                     << "这个文件不是本店的数据库，或已经损坏，请检查文件或从备份恢复";
        QTest::newRow("carried in a message of ours")
            << "备份文件不能使用：file is not a database" << ErrorKind::NotADatabase
            << "这个文件不是本店的数据库，或已经损坏，请检查文件或从备份恢复";
        QTest::newRow("missing table, named")
            << "no such table: 登陆表" << ErrorKind::MissingTable
            << "数据库中没有数据表“登陆表”：文件不完整或不是本店的数据库，请从备份恢复或联系技术支持";
        QTest::newRow("missing column in a query")
            << "no such column: 积分" << ErrorKind::MissingColumn
            << "数据库中没有字段“积分”：数据库与程序的版本不符，请安装补丁文件或联系技术支持";
        QTest::newRow("missing column in an insert")
            << "table 产品列表 has no column named 颜色" << ErrorKind::MissingColumn
            << "数据库中没有字段“颜色”：数据库与程序的版本不符，请安装补丁文件或联系技术支持";
        QTest::newRow("read-only") << "attempt to write a readonly database" << ErrorKind::ReadOnly
                                   << "数据库文件是只读的，不能保存，请检查数据库文件及其文件夹的写入权限";
        QTest::newRow("disk full") << "database or disk is full" << ErrorKind::DiskFull
                                   << "磁盘已满，不能保存，请清理磁盘空间后重试";
        QTest::newRow("unique, the column without its table")
            << "UNIQUE constraint failed: 产品列表.条形码" << ErrorKind::Duplicate
            << "“条形码”已有相同的值，不能重复";
        QTest::newRow("required") << "NOT NULL constraint failed: 产品列表.品名" << ErrorKind::Required
                                  << "“品名”不能为空";
        QTest::newRow("a rule named in Chinese")
            << "CHECK constraint failed: 品名不能超过50个字符" << ErrorKind::Rule
            << "输入的内容不符合要求：品名不能超过50个字符";
        QTest::newRow("settings file")
            << "Unable to write to /opt/店/sz.ini" << ErrorKind::SettingsFile
            << "设置文件“/opt/店/sz.ini”不能保存，请检查这个文件及其文件夹的写入权限";
        // A server's texts, as libpq words them.
        QTest::newRow("server: lock wait over")
            << "ERROR:  canceling statement due to lock timeout\n(55P03)" << ErrorKind::Busy
            << "数据库正被其他收银台占用，请稍后重试";
        QTest::newRow("server: unreachable")
            << "connection to server at \"10.0.0.5\", port 5432 failed: Connection refused"
            << ErrorKind::NoServer << "无法连接数据库服务器，请检查网络和服务器是否开启，或联系管理员";
        QTest::newRow("server: connection lost")
            << "server closed the connection unexpectedly" << ErrorKind::NoServer
            << "无法连接数据库服务器，请检查网络和服务器是否开启，或联系管理员";
        QTest::newRow("server: no password")
            << "connection to server on socket \"/run/postgresql/.s.PGSQL.5432\" failed: fe_sendauth: no password supplied"
            << ErrorKind::NoServer
            << "数据库服务器拒绝了登录：请检查 server.ini 中的用户名和数据库名；密码放在 ~/.pgpass 或 PGPASSWORD 中";
        QTest::newRow("server: missing table") << "ERROR:  relation \"登陆表\" does not exist"
            << ErrorKind::MissingTable
            << "数据库中没有数据表“登陆表”：数据库不完整或不是本店的数据库，请从备份恢复或联系技术支持";
        QTest::newRow("server: missing column")
            << "ERROR:  column \"颜色\" of relation \"产品列表\" does not exist" << ErrorKind::MissingColumn
            << "数据库中没有字段“颜色”：数据库与程序的版本不符，请安装补丁文件或联系技术支持";
        QTest::newRow("server: unique, the column from the detail")
            << "ERROR:  duplicate key value violates unique constraint \"ix_9\"\nDETAIL:  Key (条形码)=(69) already exists."
            << ErrorKind::Duplicate << "“条形码”已有相同的值，不能重复";
        QTest::newRow("server: required")
            << "ERROR:  null value in column \"品名\" of relation \"产品列表\" violates not-null constraint"
            << ErrorKind::Required << "“品名”不能为空";
        QTest::newRow("server: a rule named in Chinese")
            << "ERROR:  new row for relation \"产品列表\" violates check constraint \"品名不能超过50个字符\""
            << ErrorKind::Rule << "输入的内容不符合要求：品名不能超过50个字符";
        QTest::newRow("our own text stays alone") << "没有可删除的记录" << ErrorKind::Other << "";
        // The drawer says in its own words what the system's text means.
        QTest::newRow("the drawer's message")
            << "开钱箱出错！\n钱箱端口 LPT1 不存在，请在系统设置中检查端口\n\nNo such file or directory"
            << ErrorKind::Other << "";
    }
    void explainError()
    {
        QFETCH(QString, text);
        QFETCH(ErrorKind, kind);
        QFETCH(QString, advice);
        const ui::ErrorText e = ui::explainError(text);
        QCOMPARE(e.kind, kind);
        QCOMPARE(e.advice, advice);
        QCOMPARE(ui::errorBoxText(text), advice.isEmpty() ? text : advice + "\n\n" + text);
    }

    // The texts as the engine really words them reach the cashier explained.
    void engineFailuresAreExplained_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("shown");
        QTest::newRow("missing table")
            << "select * from 没有的表"
            << "数据库中没有数据表“没有的表”：文件不完整或不是本店的数据库，请从备份恢复或联系技术支持\n\n"
               "no such table: 没有的表";
        QTest::newRow("name too long")
            << "insert into 产品列表 (品名, 条形码, 销售价) values ('" + QString(51, u'茶') + "', '1', 1)"
            << "输入的内容不符合要求：品名不能超过50个字符\n\nCHECK constraint failed: 品名不能超过50个字符";
    }
    void engineFailuresAreExplained()
    {
        QFETCH(QString, sql);
        QFETCH(QString, shown);
        testsupport::ShopFixture f;
        QVERIFY(!ui::guarded(nullptr, [&] { f.db().exec(sql); }));
        QCOMPARE(f.messages.texts(), QStringList{shown});
    }

    void errorBoxShowsAdviceAboveTheEngineText()
    {
        ui::setMessages(nullptr); // the real box
        QString text, caption;
        bool found = false;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            found = true;
            text = box->text();
            caption = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
        ui::guarded(nullptr, [] { throw store::Error("database is locked"); });
        QVERIFY(found);
        QCOMPARE(caption, QString("ziveziza"));
        const qsizetype advice = text.indexOf("数据库正被其他收银台占用，请稍后重试");
        const qsizetype engine = text.indexOf("database is locked");
        QVERIFY2(advice >= 0 && engine > advice, qPrintable(text));
    }
};

SHOP_TEST(TestErrorTexts)
#include "tst_errortexts.moc"
