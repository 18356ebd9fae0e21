/*
 * Tests how store errors become advice for the cashier. explainError picks an advice text by error
 * kind and fills in the subject where one is given. errorBoxText puts that advice above the
 * engine's own text. One data table covers each kind with and without a subject. A second provokes
 * real failures from the database, checks their kind, code and advice, and then runs the same
 * query through guarded to see the message that is shown. The last test reads the real message box
 * from a timer.
 */
#include "store/error.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"
#include "ui/errortexts.h"
#include "ui/messages.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

using ui::ErrorKind;

// Registers the kind with QVariant so it can be a QTest data column.
Q_DECLARE_METATYPE(store::ErrorKind)

class TestErrorTexts : public QObject
{
    Q_OBJECT
private slots:
    // The advice follows the kind and names the subject, whatever language the engine spoke.
    void adviceByKind_data()
    {
        QTest::addColumn<ErrorKind>("kind");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("advice");
        QTest::newRow("lock") << ErrorKind::Busy << "" << "数据库正被其他收银台占用，请稍后重试";
        QTest::newRow("duplicate, named") << ErrorKind::Duplicate << "条形码"
                                          << "“条形码”已有相同的值，不能重复";
        QTest::newRow("required, unnamed") << ErrorKind::Required << ""
                                           << "有必须填写的内容为空，不能保存";
        QTest::newRow("rule, named") << ErrorKind::Rule << "品名不能超过50个字符"
                                     << "输入的内容不符合要求：品名不能超过50个字符";
        // A Rule with no subject gives empty advice, so the box shows the engine's text alone.
        QTest::newRow("a trigger's own words need none") << ErrorKind::Rule << "" << "";
        QTest::newRow("missing table")
            << ErrorKind::MissingTable << "登陆表"
            << "数据库中没有数据表“登陆表”：数据库不完整或不是本店的数据库，请从备份恢复或联系技术支持";
        QTest::newRow("connection lost") << ErrorKind::ConnectionLost << ""
                                         << "无法连接数据库服务器，请检查网络和服务器是否开启，或联系管理员";
        QTest::newRow("settings file")
            << ErrorKind::SettingsFile << "/opt/店/sz.ini"
            << "设置文件“/opt/店/sz.ini”不能保存，请检查这个文件及其文件夹的写入权限";
        QTest::newRow("ours") << ErrorKind::Other << "" << "";
    }
    void adviceByKind()
    {
        QFETCH(ErrorKind, kind);
        QFETCH(QString, subject);
        QFETCH(QString, advice);
        // The engine's words are deliberately of no help: only the kind and subject count.
        const store::Error e("服务器意外地关闭了联接", kind, "XX000", subject);
        QCOMPARE(ui::explainError(e).advice, advice);
        // With empty advice the box text is the engine text unchanged; otherwise the advice comes
        // first, then a blank line.
        QCOMPARE(ui::errorBoxText(e), advice.isEmpty() ? e.text() : advice + "\n\n" + e.text());
    }

    // Real failures of the engine in use reach the cashier explained.
    void engineFailuresAreExplained_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<ErrorKind>("kind");
        QTest::addColumn<QString>("advice");
        QTest::newRow("missing table")
            << "select * from 没有的表" << ErrorKind::MissingTable
            << "数据库中没有数据表“没有的表”：数据库不完整或不是本店的数据库，请从备份恢复或联系技术支持";
        QTest::newRow("name too long")
            << "insert into 产品列表 (品名, 条形码, 销售价) values ('" + QString(51, u'茶') + "', '1', 1)"
            << ErrorKind::Rule << "输入的内容不符合要求：品名不能超过50个字符";
        QTest::newRow("a sum beyond an amount")
            << "select sum(销售价) as s from 产品列表" << ErrorKind::Overflow
            << "计算结果超出允许的金额范围";
    }
    void engineFailuresAreExplained()
    {
        QFETCH(QString, sql);
        QFETCH(ErrorKind, kind);
        QFETCH(QString, advice);
        testsupport::ShopFixture f;
        // Two products priced at the largest amount make any sum of the prices overflow.
        const store::Money max = store::Money::fromUnits(std::numeric_limits<qint64>::max());
        for (const char *code : {"1", "2"})
            f.db().exec("insert into 产品列表 (品名, 条形码, 销售价) values (:n, :n, :p)",
                        {{"n", QString(code)}, {"p", max}});
        try {
            f.db().query(sql);
            QFAIL("the engine took it");
        } catch (const store::Error &e) {
            QCOMPARE(e.kind(), kind);
            // A server's sum beyond an amount is caught by us when read, without an engine code.
            QVERIFY(!e.code().isEmpty() || e.kind() == ErrorKind::Overflow);
            QCOMPARE(ui::explainError(e).advice, advice);
        }
        // guarded reports false on failure, and the message it shows starts with the advice and a
        // blank line.
        QVERIFY(!ui::guarded(nullptr, [&] { f.db().query(sql); }));
        QVERIFY2(f.messages.lastText().startsWith(advice + "\n\n"), qPrintable(f.messages.lastText()));
    }

    void errorBoxShowsAdviceAboveTheEngineText()
    {
        ui::setMessages(nullptr); // the real box
        QString text, caption;
        bool found = false;
        // The box blocks inside guarded, so a zero-delay timer reads it from within the box's
        // event loop, then clicks OK to let guarded return; if no box is up, found stays false.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            found = true;
            text = box->text();
            caption = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
        ui::guarded(nullptr, [] {
            throw store::Error("database is locked", ErrorKind::Busy, "5");
        });
        QVERIFY(found);
        QCOMPARE(caption, QString("ziveziza"));
        const qsizetype advice = text.indexOf("数据库正被其他收银台占用，请稍后重试");
        const qsizetype engine = text.indexOf("database is locked");
        // The advice must appear, and the engine text must come after it.
        QVERIFY2(advice >= 0 && engine > advice, qPrintable(text));
    }
};

SHOP_TEST(TestErrorTexts)
#include "tst_errortexts.moc"
