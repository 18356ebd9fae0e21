/*
 * Checks the receipt and cash-drawer code: the pixel layout built from receipt data, receipt data
 * taken from a settlement, the PDF written from a layout, the replaceable printer hook, how drawer
 * port names map to device paths, the bytes sent to the drawer and the messages when a port cannot
 * be opened. threeRows supplies fixed data and the local at() turns a placed text into a
 * comparable position string. Some tests set globals (caozuoyuan, xiaopiao_biaoti,
 * qianxiang_duankou) or the printer hook before calling the code under test, and the hook is set
 * back to empty afterwards.
 */
#include "sales/basket.h"
#include "sales/drawer.h"
#include "sales/receipt.h"
#include "sales/saleops.h"

#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

using store::Money;
using testsupport::ShopFixture;

namespace {
// Three lines of name, price, quantity and amount whose amounts add up to 6 + 9 + 15 = 30;
// tendered 50 less 30 gives the change of 20. The layout positions below depend on these exact
// texts.
sales::ReceiptData threeRows()
{
    sales::ReceiptData d;
    d.lines = {{"矿泉水", Money::parse("2"), Money::parse("3"), Money::parse("6")},
               {"面包", Money::parse("4.5"), Money::parse("2"), Money::parse("9")},
               {"牛奶", Money::parse("7.5"), Money::parse("2"), Money::parse("15")}};
    d.saleNo = "202612120001";
    d.tendered = "50";
    d.change = "20";
    d.operatorName = "admin";
    d.title = "欢迎光临";
    d.footer1 = "谢谢惠顾";
    d.footer2 = "欢迎再来";
    d.time = QDateTime(QDate(2026, 12, 12), QTime(10, 5, 7));
    return d;
}

// Right-aligned texts report their right edge and top, others their left edge and top. A text not
// in the layout gives "missing", so a lookup failure shows as a mismatched string instead of a
// null dereference.
QString at(const sales::ReceiptLayout &l, const QString &text)
{
    const sales::ReceiptText *t = l.find(text);
    if (!t)
        return "missing";
    const QRectF &r = t->rect;
    return t->alignRight ? QString("right %1,%2").arg(r.right()).arg(r.top())
                         : QString("%1,%2").arg(r.left()).arg(r.top());
}
} // namespace

class TestReceipt : public QObject
{
    Q_OBJECT
private slots:
    void layoutOfThreeRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("where");
        // Bands: title from 5, heads from 57, rows from 76 by 17, summary from 127.
        QTest::newRow("title") << "欢迎光临" << "26,9";
        QTest::newRow("operator") << "操作员：admin" << "14,35";
        QTest::newRow("head 品名") << "品名" << "11,58";
        QTest::newRow("head 单价") << "单价" << "116,58";
        QTest::newRow("head 数量") << "数量" << "148,58";
        QTest::newRow("head 金额") << "金额" << "180,58";
        QTest::newRow("row 1 name") << "矿泉水" << "11,76";
        // Rows start at 76 and step by 17, so row 2 sits at 76 + 17 = 93 and row 3 at 76 + 2 × 17
        // = 110.
        QTest::newRow("row 2 price") << "4.5" << "116,93";
        QTest::newRow("row 3 amount") << "15" << "180,110";
        QTest::newRow("total caption") << "金额合计（元）：" << "11,129";
        // 30 is the sum of the three line amounts.
        QTest::newRow("total") << "30" << "right 167,129";
        QTest::newRow("tendered caption") << "付款现金：" << "11,145";
        QTest::newRow("tendered") << "50" << "right 167,145";
        QTest::newRow("change caption") << "现金找零：" << "11,161";
        QTest::newRow("change") << "20" << "right 167,161";
        QTest::newRow("sale no caption") << "电脑小票号：" << "11,193";
        QTest::newRow("sale no") << "202612120001" << "108,193";
        QTest::newRow("footer 1") << "谢谢惠顾" << "11,209";
        QTest::newRow("footer 2") << "欢迎再来" << "11,225";
    }
    void layoutOfThreeRows()
    {
        QFETCH(QString, text);
        QFETCH(QString, where);
        const sales::ReceiptLayout l = sales::receiptLayout(threeRows());
        QCOMPARE(l.heightPx, 254);
        QCOMPARE(at(l, text), where);
        // The date is formatted with the system locale's short format, so the test matches
        // whatever locale it runs under. The stamp sits at 177, between the change line (161) and
        // the sale number (193).
        const QString stamp = QLocale::system().toString(QDate(2026, 12, 12), QLocale::ShortFormat)
                              + " 10:05:07";
        QCOMPARE(at(l, stamp), QString("11,177"));
        // The title is printed larger than the line texts.
        QCOMPARE(l.find("欢迎光临")->pointSize, 10);
        QCOMPARE(l.find("矿泉水")->pointSize, 9);
    }

    void settledSalePrintsToPdf()
    {
        ShopFixture f;
        // Both globals are read by the settlement and layout: the operator name reaches the
        // receipt data and the title text reaches the layout.
        caozuoyuan = "收银员";
        xiaopiao_biaoti = "好又多超市";
        const QDateTime saleTime(QDate(2026, 12, 12), QTime(18, 30));
        f.db().exec("insert into 产品列表 (品名, 条形码, 销售价) values ('可乐', '690', :p)",
                    {{"p", Money::parse("2.5")}});
        sales::Basket b(f.db(), "5");
        b.open();
        const auto p = sales::Product::fromQuery(f.db().query("select * from 产品列表"));
        // Adding the same product twice leaves one line of quantity 2 and amount 2 × 2.5 = 5, as
        // checked below.
        b.add(p);
        b.add(p);
        sales::Sale sale;
        sale.basketKey = "5";
        // The receipt comes from what the settlement read, before the basket rows are gone.
        sales::ReceiptData d;
        // receiptData runs inside the callback with "0" as tendered and change, while the settled
        // sale is still at hand.
        sales::settle(f.db(), sale, saleTime, [&](const sales::SettledSale &done) {
            d = sales::receiptData(done, "0", "0");
        });
        QCOMPARE(d.saleNo, QString("202612120001"));
        QCOMPARE(d.lines.size(), 1);
        QCOMPARE(d.lines[0].amount.toString(), QString("5"));
        QCOMPARE(d.lines[0].quantity.toString(), QString("2"));
        QCOMPARE(d.operatorName, QString("收银员"));
        QCOMPARE(d.time, saleTime);
        const sales::ReceiptLayout l = sales::receiptLayout(d);
        // One line instead of three: 254 − 2 × 17 = 220.
        QCOMPARE(l.heightPx, 220);
        QVERIFY(l.find("好又多超市"));

        const QString pdf = f.path("receipt.pdf");
        sales::printReceiptToPdf(l, pdf);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        // One page of 57.4 mm by 220 px: 163 × 165 points (PDF pages take whole points).
        QVERIFY(bytes.contains("/MediaBox [0 0 163.000000 165.000000]"));
        // Counting both endings matches each page object exactly once, while "/Type /Pages"
        // matches neither pattern.
        QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page>"), 1);
    }

    void printerCanBeReplaced()
    {
        int printed = 0;
        // The lambda holds a reference to the local printed, so the hook is cleared before that
        // variable goes out of scope.
        sales::setReceiptPrinter([&](const sales::ReceiptLayout &l) { printed = l.heightPx; });
        sales::printReceipt(sales::receiptLayout(threeRows()));
        sales::setReceiptPrinter({});
        QCOMPARE(printed, 254);
    }

    void drawerDevice_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("device");
        // LPTn maps to /dev/lp(n−1) and COMn to /dev/ttyS(n−1), case and a trailing colon ignored.
        // LPT0 and full paths come back unchanged.
        QTest::newRow("LPT1") << "LPT1" << "/dev/lp0";
        QTest::newRow("lpt2:") << "lpt2:" << "/dev/lp1";
        QTest::newRow("COM1") << "COM1" << "/dev/ttyS0";
        QTest::newRow("COM10") << "COM10" << "/dev/ttyS9";
        QTest::newRow("LPT0 is a name") << "LPT0" << "LPT0";
        QTest::newRow("a path") << "/dev/usb/lp0" << "/dev/usb/lp0";
    }
    void drawerDevice()
    {
        QFETCH(QString, port);
        QFETCH(QString, device);
        QCOMPARE(sales::drawerDevice(port), device);
    }

    void drawerWritesThePulse()
    {
        ShopFixture f;
        const QString port = f.path("port");
        // The leftover text must be gone afterwards, which shows the write replaces the file's
        // contents instead of appending.
        QFile old(port);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("left over");
        old.close();
        sales::kickDrawer(port);
        // An empty port leaves the file just as the first call wrote it.
        sales::kickDrawer(QString()); // no drawer: nothing happens
        QFile written(port);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray::fromHex("1b70003cff"));
    }

    void unopenablePortSaysWhy_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("advice"); // %1: the port as set
        QTest::addColumn<QString>("systemText");
        const QString missing = "钱箱端口 %1 不存在，请在系统设置中检查端口";
        QTest::newRow("a folder that is not there")
            << "no-such-dir/port" << missing << "No such file or directory";
        // Even where the program may create files in /dev, a missing port stays missing.
        QTest::newRow("a parallel port that is not there")
            << "LPT99" << missing << "No such file or directory";
        QTest::newRow("a folder, not a port")
            << "." << "钱箱端口 %1 是一个文件夹，不是端口，请在系统设置中检查端口" << "Is a directory";
        QTest::newRow("a port this user may not write")
            << "locked-port" << "没有使用钱箱端口 %1 的权限，请让管理员开放这个端口的写入权限"
            << "Permission denied";
    }
    void unopenablePortSaysWhy()
    {
        QFETCH(QString, port);
        QFETCH(QString, advice);
        QFETCH(QString, systemText);
        ShopFixture f;
        // LPT names stay as they are and map to a device. Other names become paths inside the
        // fixture's directory.
        const QString name = port.startsWith("LPT") ? port : f.path(port);
        const QString device = sales::drawerDevice(name);
        if (port.startsWith("LPT") && QFile::exists(device))
            QSKIP("the port exists here");
        // The file is created and then made read-only for everyone. A user who can still write it,
        // such as root, makes the case meaningless, hence the skip.
        if (port == "locked-port") {
            QFile locked(device);
            QVERIFY(locked.open(QIODevice::WriteOnly));
            locked.close();
            QVERIFY(locked.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            if (QFileInfo(device).isWritable())
                QSKIP("this user writes whatever the permissions say");
        }
        // Taken before the call, so the final check proves a failed kick neither creates nor
        // deletes the device path.
        const bool existed = QFileInfo::exists(device);
        try {
            sales::kickDrawer(name);
            // Reached only if no error was thrown. The file the kick may have created is removed
            // before failing.
            QFile::remove(device);
            QFAIL("no error");
        } catch (const store::Error &e) {
            // The expected text is a fixed prefix, then the advice with the port name as given
            // (not the device path), a blank line and the system's error text.
            QCOMPARE(e.text(), QString("开钱箱出错！请检查连接，没有钱箱请将系统设置的“钱箱接口”"
                                       "选择成空的。\n" + advice.arg(name) + "\n\n" + systemText));
        }
        QCOMPARE(QFileInfo::exists(device), existed);
    }

    // The cashier reads the drawer's own words, not an explanation of the system's text.
    void drawerErrorBoxIsShownAsWritten()
    {
        ShopFixture f;
        qianxiang_duankou = "LPT99";
        if (QFile::exists(sales::drawerDevice(qianxiang_duankou)))
            QSKIP("the port exists here");
        QString thrown;
        // The error text is captured and the exception rethrown, so guarded shows it. Exactly one
        // message, identical to the thrown text, must appear.
        ui::guarded(nullptr, [&] {
            try {
                sales::kickDrawer(qianxiang_duankou);
            } catch (const store::Error &e) {
                thrown = e.text();
                throw;
            }
        });
        QCOMPARE(f.messages.texts(), QStringList{thrown});
        QVERIFY(thrown.contains("钱箱端口 LPT99 不存在"));
    }
};

SHOP_TEST(TestReceipt)
#include "tst_receipt.moc"
