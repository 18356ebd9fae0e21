#include "deskfixture.h"
#include "desk/aboutbox.h"
#include "desk/identitywindow.h"
#include "store/datamodule.h"
#include "testsupport/testmain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
QStringList storedRow(store::Database &db)
{
    const store::Query q = db.query("select * from 类型");
    QStringList row;
    for (const char *c : {"程序全称", "公司全称", "电话", "QQ", "EMAIL", "网站"})
        row << q.text(QString::fromUtf8(c));
    return row;
}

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
        shop.db().exec("update 类型 set 程序全称='好又多收银', 公司全称='好又多超市', 电话='', "
                       "QQ='12345', EMAIL='a@b.cn', 网站='www.hyd.cn'");
        login->show(); // reads the program's name, as at start-up
        ui::createInstances({"TFoem", "TFabout"});
        oem = ui::instanceOf<TFoem>("TFoem");
        about = ui::instanceOf<TFabout>("TFabout");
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
        QTimer::singleShot(0, [&] {
            QCOMPARE(QApplication::activeModalWidget(), d.oem);
            QCOMPARE(d.oem->DBEdit1->text(), QString("好又多收银"));
            QCOMPARE(d.oem->DBEdit3->text(), QString());
            d.oem->DBEdit1->clear();
            testsupport::typeText(d.oem->DBEdit1, "万家福收银");
            d.oem->DBEdit3->setText("0371-1234567");
            QTest::mouseClick(d.oem->Button1, Qt::LeftButton);
            QVERIFY(!d.oem->isVisible());
            ran = true;
        });
        d.main->action("工具栏/OEM修改")->trigger();
        QVERIFY(ran);
        QCOMPARE(chengxu_quancheng, QString("万家福收银"));
        QCOMPARE(d.main->windowTitle(), QString("万家福收银"));
        QCOMPARE(storedRow(d.shop.db()),
                 (QStringList{"万家福收银", "好又多超市", "0371-1234567", "12345", "a@b.cn", "www.hyd.cn"}));
        d.about->show();
        QCOMPARE(d.about->Label1->text(), QString("万家福收银"));
        QCOMPARE(d.about->Label4->text(), QString("电话：0371-1234567"));
    }

    void setWithoutAChangeWritesNothing()
    {
        IdentityFixture d;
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

    void emptyTableHasNothingToSet()
    {
        IdentityFixture d;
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
