/*
 * Tests the shop-identity window and the About box. The fixture writes a known identity row and
 * shows the login so the program's name is read as at start-up. It then creates both windows,
 * grants every right and shows the main window. The tests check the main window caption, the About
 * labels, the stored row and the audit trail after confirming, cancelling or refusing identity
 * changes. The identity window is modal when opened from an action or the About box, so those
 * paths are driven from zero-delay timers.
 */
#include "deskfixture.h"
#include "desk/aboutbox.h"
#include "desk/identitywindow.h"
#include "store/datamodule.h"
#include "testsupport/testmain.h"
#include "demodata.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
// Reads six identity columns of the first 类型 row in a fixed order; the tests compare rows and pick
// fields by index in this order.
QStringList storedRow(store::Database &db)
{
    const store::Query q = db.query("select * from 类型");
    QStringList row;
    for (const char *c : {"程序全称", "公司全称", "电话", "QQ", "EMAIL", "网站"})
        row << q.text(QString::fromUtf8(c));
    return row;
}

// Collects the seven About labels in display order, so index 0 is the name and index 5 the EMAIL
// line.
QStringList aboutLines(TFabout *about)
{
    QStringList lines;
    for (QLabel *l : {about->Label1, about->Label2, about->Label3, about->Label4, about->Label5,
                      about->Label6, about->Label7})
        lines << l->text();
    return lines;
}

// The shop's identity window and About box, created as at start-up, with a shop row.
struct IdentityFixture : DeskFixture
{
    TFoem *oem = nullptr;
    TFabout *about = nullptr;
    IdentityFixture()
    {
        // 电话 starts empty, so tests can show a change from nothing and a phone label with nothing
        // after its prefix.
        shop.db().exec("update 类型 set 程序全称='好又多收银', 公司全称='好又多超市', 电话='', "
                       "QQ='12345', EMAIL='a@b.cn', 网站='www.hyd.cn'");
        login->show(); // reads the program's name, as at start-up
        ui::createInstances({"TFoem", "TFabout"});
        oem = ui::instanceOf<TFoem>();
        about = ui::instanceOf<TFabout>();
        // Rights are granted before the main window shows, so the gated tool button starts
        // enabled.
        grantAll();
        main->show();
    }
};
} // namespace

class TestIdentity : public QObject
{
    Q_OBJECT
private slots:
    void aboutShowsTheShop()
    {
        IdentityFixture d;
        d.main->action("帮助/关于")->trigger();
        QVERIFY(d.about->isVisible());
        QVERIFY(!d.about->isModal());
        QCOMPARE(aboutLines(d.about),
                 (QStringList{"好又多收银", "版本号：2010.09.03.00.00", "好又多超市", "电话：",
                              "服务QQ：12345", "EMAIL：a@b.cn", "网站：www.hyd.cn"}));
        QCOMPARE(d.about->Label7->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(d.about->Label7->font().underline());
        QVERIFY(!d.about->Image1->pixmap().isNull());
        QTest::mouseClick(d.about->Label7, Qt::LeftButton); // leads nowhere
        QVERIFY(d.about->isVisible());
        QVERIFY(d.shop.messages.shown.isEmpty());
    }

    // A new name renames the main window at once and the About box the next time it is filled;
    // the other inputs are written with it.
    void changedNameRenamesAtOnce()
    {
        IdentityFixture d;
        QCOMPARE(d.main->windowTitle(), QString("好又多收银"));
        bool ran = false;
        // The action opens the identity window modally, so this timer runs inside its loop. The
        // ran flag proves it did so before trigger() returned.
        QTimer::singleShot(0, [&] {
            QCOMPARE(QApplication::activeModalWidget(), d.oem);
            QCOMPARE(d.oem->DBEdit1->text(), QString("好又多收银"));
            QCOMPARE(d.oem->DBEdit3->text(), QString());
            // The field is cleared first because typeText adds to the text already in it.
            d.oem->DBEdit1->clear();
            testsupport::typeText(d.oem->DBEdit1, "万家福收银");
            d.oem->DBEdit3->setText("0371-1234567");
            QTest::mouseClick(d.oem->Button1, Qt::LeftButton);
            QVERIFY(!d.oem->isVisible());
            ran = true;
        });
        d.main->action("工具栏/OEM修改")->trigger();
        QVERIFY(ran);
        // The run-wide name changes as well, and the main window caption follows it at once.
        QCOMPARE(chengxu_quancheng, QString("万家福收银"));
        QCOMPARE(d.main->windowTitle(), QString("万家福收银"));
        QCOMPARE(storedRow(d.shop.db()),
                 (QStringList{"万家福收银", "好又多超市", "0371-1234567", "12345", "a@b.cn", "www.hyd.cn"}));
        // Showing the About box again refills it from the stored row, phone included.
        d.about->show();
        QCOMPARE(d.about->Label1->text(), QString("万家福收银"));
        QCOMPARE(d.about->Label4->text(), QString("电话：0371-1234567"));
    }

    void setWithoutAChangeWritesNothing()
    {
        IdentityFixture d;
        // Any update of 类型 would now fail with a message. Because no message appears, OK without a
        // change writes nothing; the window also stays open.
        testsupport::refuseWrites(d.shop.db(), "nowrite", "update", "类型", "不应写入");
        d.oem->show();
        QTest::mouseClick(d.oem->Button1, Qt::LeftButton);
        QVERIFY(d.oem->isVisible());
        QVERIFY(d.shop.messages.shown.isEmpty());
        QCOMPARE(storedRow(d.shop.db())[0], QString("好又多收银"));
    }

    // Cancelled changes stay out of the database, the caption and the About box, and the next
    // show starts from the stored row.
    void cancelDropsTheChanges()
    {
        IdentityFixture d;
        d.about->show();
        // Button1 of the About box opens the identity window modally, and this timer cancels it
        // from inside.
        QTimer::singleShot(0, [&] {
            QCOMPARE(QApplication::activeModalWidget(), d.oem);
            d.oem->DBEdit1->setText("别的名字");
            d.oem->DBEdit5->setText("x@y.cn");
            QTest::mouseClick(d.oem->Button2, Qt::LeftButton);
        });
        QTest::mouseClick(d.about->Button1, Qt::LeftButton);
        QCOMPARE(aboutLines(d.about)[0], QString("好又多收银"));
        QCOMPARE(aboutLines(d.about)[5], QString("EMAIL：a@b.cn"));
        QCOMPARE(d.main->windowTitle(), QString("好又多收银"));
        QCOMPARE(storedRow(d.shop.db())[4], QString("a@b.cn"));
        d.oem->show();
        // The next show reloads the stored row, so the cancelled name does not return.
        QCOMPARE(d.oem->DBEdit1->text(), QString("好又多收银"));
    }

    // A change made from the About box shows in it as soon as the identity window closes.
    void aboutRefillsAfterTheIdentityWindow()
    {
        IdentityFixture d;
        d.about->show();
        QTimer::singleShot(0, [&] {
            d.oem->DBEdit2->setText("万家福超市");
            d.oem->DBEdit3->setText("110");
            QTest::mouseClick(d.oem->Button1, Qt::LeftButton);
        });
        QTest::mouseClick(d.about->Button1, Qt::LeftButton);
        QCOMPARE(d.about->Label3->text(), QString("万家福超市"));
        QCOMPARE(d.about->Label4->text(), QString("电话：110"));
        QVERIFY(d.about->isVisible());
        QTest::mouseClick(d.about->Button2, Qt::LeftButton);
        QVERIFY(!d.about->isVisible());
    }

    // The shop's name is a system setting: without the right of 系统设置 neither the tool
    // button nor the About box's button opens the window.
    void identityNeedsTheSystemSettingsRight()
    {
        IdentityFixture d;
        // "110111" has '0' as its third character, which is the position kIdentityRight {5, 3}
        // reads, so the identity right is withdrawn.
        quanxian[5] = "110111";
        d.main->applyRights();
        QVERIFY(!d.main->action("工具栏/OEM修改")->isEnabled());
        d.about->show();
        QVERIFY(!d.about->Button1->isEnabled());
        bool opened = false;
        QTimer::singleShot(0, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                opened = true;
                w->close();
            }
        });
        // The slot is called directly, bypassing the disabled button, to show that the slot itself
        // opens nothing. qWait(0) lets the timer run if no modal loop did.
        d.about->Button1Click();
        QTest::qWait(0);
        QVERIFY(!opened);
        d.about->close();

        // With '1' back at position 3, both the tool button and the About button are enabled
        // again.
        quanxian[5] = "111111";
        d.main->applyRights();
        QVERIFY(d.main->action("工具栏/OEM修改")->isEnabled());
        d.about->show();
        QVERIFY(d.about->Button1->isEnabled());
    }

    void emptyNameIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        // A name of blanks counts as empty.
        QTest::newRow("blanks") << "   ";
    }
    void emptyNameIsRefused()
    {
        QFETCH(QString, name);
        IdentityFixture d;
        d.oem->show();
        d.oem->DBEdit1->setText(name);
        d.oem->DBEdit3->setText("110");
        QTest::mouseClick(d.oem->Button1, Qt::LeftButton);
        QCOMPARE(d.shop.messages.texts(), QStringList{"程序全称不能为空"});
        QVERIFY(d.oem->isVisible());
        QCOMPARE(storedRow(d.shop.db()),
                 (QStringList{"好又多收银", "好又多超市", "", "12345", "a@b.cn", "www.hyd.cn"}));
        QCOMPARE(d.main->windowTitle(), QString("好又多收银"));
        // A refused name writes nothing to the trail.
        QCOMPARE(d.shop.db().query("select count(*) as n from 操作日志").integer("n"), 0);
    }

    // The trail says who changed what from what; a field typed back to its value is no change.
    void aChangeGoesOnTheTrail()
    {
        IdentityFixture d;
        // The operator name set here is the one recorded on the trail entry.
        caozuoyuan = "admin";
        d.oem->show();
        d.oem->DBEdit1->setText("万家福收银");
        d.oem->DBEdit2->setText("别的");
        // 公司全称 is typed and then typed back to its stored value, so it is missing from the trail
        // text.
        d.oem->DBEdit2->setText("好又多超市");
        d.oem->DBEdit3->setText("110");
        QTest::mouseClick(d.oem->Button1, Qt::LeftButton);
        QVERIFY(!d.oem->isVisible());
        const store::Query e = d.shop.db().query("select * from 操作日志");
        QCOMPARE(e.recordCount(), 1);
        QCOMPARE(e.text("事件类型"), QString("OEM信息变更"));
        QCOMPARE(e.text("操作员"), QString("admin"));
        // Each changed field reads "field：old 改为 new", and entries are joined with "；". The empty
        // old phone leaves nothing between the colon and 改为.
        QCOMPARE(e.text("内容"), QString("程序全称：好又多收银 改为 万家福收银；电话： 改为 110"));

        // Typed and typed back: the row is written as it was, and nothing goes on the trail.
        d.oem->show();
        d.oem->DBEdit5->setText("x@y.cn");
        d.oem->DBEdit5->setText("a@b.cn");
        QTest::mouseClick(d.oem->Button1, Qt::LeftButton);
        QVERIFY(!d.oem->isVisible());
        QCOMPARE(d.shop.db().query("select count(*) as n from 操作日志").integer("n"), 1);
    }

    // A new shop keeps the plain defaults; the demo shop (newshop --demo) looks like a shop.
    void demoShopIsNamedLikeAShop()
    {
        DeskFixture d;
        QCOMPARE(storedRow(d.shop.db()), (QStringList{"超市收银管理系统", "本店", "", "", "", ""}));
        addDemoData(d.shop.db(), 0);
        QCOMPARE(storedRow(d.shop.db()),
                 (QStringList{"惠民超市收银系统", "惠民便民超市有限公司", "0571-88886666", "800012345",
                              "service@example.com", "www.example.com"}));
        // The login is shown again so the program's name is read from the demo row before the main
        // window takes it as its caption.
        d.login->show();
        d.grantAll();
        d.main->show();
        QCOMPARE(d.main->windowTitle(), QString("惠民超市收银系统"));
    }

    void emptyTableHasNothingToSet()
    {
        IdentityFixture d;
        // With 类型 empty, OK keeps the window open and inserts no row, and the About box fills with
        // empty values.
        d.shop.db().exec("delete from 类型");
        d.oem->show();
        d.oem->DBEdit1->setText("新店");
        QTest::mouseClick(d.oem->Button1, Qt::LeftButton);
        QVERIFY(d.oem->isVisible());
        QCOMPARE(d.shop.db().query("select count(*) as n from 类型").integer("n"), 0);
        d.oem->close();
        d.about->show();
        QCOMPARE(d.about->Label4->text(), QString("电话："));
        QCOMPARE(d.about->Label3->text(), QString());
    }
};

SHOP_TEST(TestIdentity)
#include "tst_identity.moc"
