/*
 * Tests the login dialog against the operator table. A cashier's keystrokes are simulated: the
 * name, Enter to reach the password, the password, Enter. On success the checks cover the run-wide
 * operator, the rights strings, the main window and the settings read at login. On refusal they
 * cover the message, the kept input and a trail entry naming only the user. Ending the program is
 * counted through the fixture's hook, so Cancel and the title-bar close can be checked without
 * ending the test run.
 */
#include "deskfixture.h"
#include "store/settings.h"
#include "testsupport/testmain.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using testsupport::typeText;

class TestLogin : public QObject
{
    Q_OBJECT
private slots:
    // In these rows the name and the password both match regardless of letter case, but the
    // password is not trimmed. An empty password matches only an empty stored one.
    void checksNameAndPassword_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("first operator") << "admin" << "admin" << true;
        QTest::newRow("name in other letter case, kept as typed") << "ADMIN" << "admin" << true;
        QTest::newRow("password in other letter case") << "admin" << "ADMIN" << true;
        QTest::newRow("wrong password") << "admin" << "admin1" << false;
        QTest::newRow("password not trimmed") << "admin" << " admin" << false;
        QTest::newRow("empty password against a set one") << "admin" << "" << false;
        QTest::newRow("empty password stored and typed") << "收银员" << "" << true;
        QTest::newRow("unknown name") << "nobody" << "admin" << false;
    }
    void checksNameAndPassword()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        DeskFixture d;
        // A second operator with an empty password and short rights strings, added after admin, so
        // the combo box lists it second.
        d.shop.db().exec("insert into 登陆表 (用户名, 密码, Right1, Right2) values ('收银员', '', "
                         "'10000', '01')");
        d.login->show();
        QCOMPARE(d.login->ComboBox1->currentText(), QString("admin"));
        QCOMPARE(d.login->ComboBox1->count(), 2);
        QCOMPARE(d.login->ComboBox1->itemText(1), QString("收银员"));
        const QString fullName = d.shop.db().query("select * from 类型").text("程序全称");
        QCOMPARE(chengxu_quancheng, fullName);

        // As a cashier does it: the name, Enter to reach the password, the password, Enter.
        QVERIFY(QTest::qWaitForWindowActive(d.login));
        // The edit text is cleared so the typed name replaces the preselected admin.
        d.login->ComboBox1->setFocus();
        d.login->ComboBox1->setEditText(QString());
        typeText(d.login->ComboBox1->lineEdit(), name);
        QTest::keyClick(d.login->ComboBox1->lineEdit(), Qt::Key_Return);
        // Enter in the name box moves focus to the password field and does not try to log in.
        QCOMPARE(QApplication::focusWidget(), d.login->Edit1);
        QCOMPARE(d.login->ComboBox1->currentText(), name);
        typeText(d.login->Edit1, password);
        QTest::keyClick(d.login->Edit1, Qt::Key_Return);

        if (!accepted) {
            QCOMPARE(d.shop.messages.texts(), QStringList{"您无权登陆本系统！！"});
            QCOMPARE(d.shop.messages.shown.last().caption, QString("ziveziza"));
            QVERIFY(d.login->isVisible());
            // A refusal keeps both typed texts so the cashier can correct them.
            QCOMPARE(d.login->Edit1->text(), password);
            QCOMPARE(d.login->ComboBox1->currentText(), name);
            QVERIFY(caozuoyuan.isEmpty());
            QVERIFY(!d.main->isVisible());
            QCOMPARE(d.ended, 0);
            // On the trail with the name tried, never the password.
            const store::Query e = d.shop.db().query("select * from 操作日志");
            QCOMPARE(e.recordCount(), 1);
            QCOMPARE(e.text("事件类型"), QString("登录失败"));
            // The entry records the name as typed; for example, the unknown-name row gives "用户名
            // nobody".
            QCOMPARE(e.text("内容"), "用户名 " + name);
            return;
        }
        QVERIFY(d.shop.messages.shown.isEmpty());
        QCOMPARE(d.shop.db().query("select count(*) as n from 操作日志").integer("n"), 0);
        QCOMPARE(caozuoyuan, name);
        const store::Query op = d.shop.db().query("select * from 登陆表 where 用户名=:n", {{"n", name}});
        // Right1 to Right6 are copied into quanxian[1] to [6], while slots 7 and 9 stay empty.
        for (int i = 1; i <= 6; ++i)
            QCOMPARE(quanxian[size_t(i)], op.text(QString("Right%1").arg(i)));
        QVERIFY(quanxian[7].isEmpty() && quanxian[9].isEmpty());
        QVERIFY(d.main->isVisible());
        QVERIFY(d.main->windowState() & Qt::WindowMaximized);
        QVERIFY(!d.login->isVisible());
        QCOMPARE(d.main->windowTitle(), fullName);
        QCOMPARE(d.main->StatusPanel[0]->text(), "操作员：" + name);
        // Rights are applied and the long-lived windows of the login exist.
        QCOMPARE(d.main->action("日常工作/销售")->isEnabled(), op.text("Right1").startsWith('1'));
        // Logging in creates the checkout window, which the fixture replaces with FakeCheckout.
        QVERIFY(ui::instance("TFxiaoshou_fukuan"));
        // Login loads the receipt settings into the run-wide values.
        QCOMPARE(xiaopiao_biaoti, store::readShopSettings().title);
        QCOMPARE(d.ended, 0);
    }

    void emptyTableRefusesEveryoneAndOnlyCancelLeaves()
    {
        DeskFixture d;
        d.shop.db().exec("delete from 登陆表");
        d.login->show();
        QCOMPARE(d.login->ComboBox1->count(), 0);
        QVERIFY(d.login->ComboBox1->currentText().isEmpty());
        // With no operators, Button1 is refused like any wrong login.
        QTest::mouseClick(d.login->Button1, Qt::LeftButton);
        QCOMPARE(d.shop.messages.texts(), QStringList{"您无权登陆本系统！！"});

        // Esc is not bound.
        QTest::keyClick(d.login->Edit1, Qt::Key_Escape);
        QVERIFY(d.login->isVisible());
        QCOMPARE(d.ended, 0);

        // Cancel hides the dialog and calls the program-end hook once.
        QTest::mouseClick(d.login->Button2, Qt::LeftButton);
        QVERIFY(!d.login->isVisible());
        QCOMPARE(d.ended, 1);

        // The title-bar close ends the program the same way.
        d.login->show();
        // close() returns true, so the close is accepted and counts as a second end.
        QVERIFY(d.login->close());
        QCOMPARE(d.ended, 2);
        QVERIFY(caozuoyuan.isEmpty());
    }

    void enterInNameBoxMovesToPassword()
    {
        DeskFixture d;
        d.login->show();
        QVERIFY(QTest::qWaitForWindowActive(d.login));
        QCOMPARE(QApplication::focusWidget(), d.login->Edit1);
        d.login->ComboBox1->setFocus();
        QTest::keyClick(d.login->ComboBox1->lineEdit(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.login->Edit1);
        QVERIFY(d.shop.messages.shown.isEmpty());
        QVERIFY(d.login->isVisible());
    }

    void damagedReceiptSettingsDoNotStopTheShift()
    {
        DeskFixture d;
        xiaopiao_biaoti = "from an earlier login";
        // The settings file is overwritten with damaged content before the login reads it.
        QFile ini(store::szIniPath());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[\xc4\xac\xc8\xcf\xd0\xa1\xc6\xb1\xb1\xea\xcc\xe2]\r\n\xc0\xe0\xd0\xcd=\x81\x20\r\n");
        ini.close();
        d.login->show();
        QVERIFY(QTest::qWaitForWindowActive(d.login));
        typeText(d.login->Edit1, "admin");
        QTest::keyClick(d.login->Edit1, Qt::Key_Return);
        // The single message names the settings file, and the login still goes through.
        QCOMPARE(d.shop.messages.shown.size(), 1);
        QVERIFY(d.shop.messages.texts().first().contains(store::szIniPath()));
        QVERIFY(d.main->isVisible());
        QCOMPARE(caozuoyuan, QString("admin"));
        // The damaged file's values give way to the defaults, replacing the title left from an
        // earlier login.
        QCOMPARE(xiaopiao_biaoti, store::defaultShopSettings().title);
        QCOMPARE(qianxiang_duankou, store::defaultShopSettings().port);
    }
};

SHOP_TEST(TestLogin)
#include "tst_login.moc"
