#include "salesfixture.h"

#include "sales/checkoutwindow.h"
#include "sales/paymentdialog.h"
#include "sales/receipt.h"
#include "sales/saleops.h"
#include "store/settings.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"
#include "ui/windows.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using namespace salestest;
using testsupport::ShopFixture;

namespace {

// A checkout window with products added the way a scan adds them.
struct Checkout
{
    TFxiaoshou_fukuan w;
    explicit Checkout(bool print = false)
    {
        store::writePrintSwitch(print);
        w.BasketKey = QStringLiteral("4711");
        w.show();
    }
    void add(const QString &name, const QString &barcode, const char *price, int times = 1)
    {
        sales::Product p;
        p.name = name;
        p.barcode = barcode;
        p.price = m(price);
        for (int i = 0; i < times; ++i)
            w.addProduct(p);
    }
    void attach(const QString &card) { w.Edit3->setText(card); }
    // F5 in the code box; `pay` plays the cashier in the payment dialog.
    void settle(std::function<void(TFshoukuan_tishi *)> pay = {})
    {
        if (pay)
            QTimer::singleShot(0, [pay] { pay(TFshoukuan_tishi::shared()); });
        QTest::keyClick(w.Edit1, Qt::Key_F5);
    }
};

void enter(TFshoukuan_tishi *d) { QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Return); }

void tender(TFshoukuan_tishi *d, const QString &amount)
{
    d->Edit13->selectAll();
    testsupport::typeText(d->Edit13, amount);
}

QStringList receiptTexts(const sales::ReceiptLayout &l)
{
    QStringList out;
    for (const sales::ReceiptText &t : l.texts)
        out << t.text;
    return out;
}

// The text printed after a caption on the same line.
QString receiptValue(const sales::ReceiptLayout &l, const QString &caption)
{
    const sales::ReceiptText *c = l.find(caption);
    if (!c)
        return QStringLiteral("<no %1>").arg(caption);
    for (const sales::ReceiptText &t : l.texts)
        if (&t != c && qFuzzyCompare(t.rect.y() + 1, c->rect.y() + 1))
            return t.text;
    return QString();
}

} // namespace

class TestSettlement : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        sales::setReceiptPrinter({});
        ui::destroyInstances();
    }

    // Cash 50 for 30: the change shows 20, the sale records 30, the receipt prints 50 and 20,
    // the basket empties and the member stays attached.
    void cashSaleWithReceipt()
    {
        ShopFixture f;
        caozuoyuan = "admin";
        addMember(f.db(), "12", "5");
        addStock(f.db(), "可乐", "10", "50", "5");
        Checkout c(true);
        c.add("可乐", "690", "10", 2);
        c.add("面包", "691", "10");
        c.attach("12");
        QCOMPARE(c.w.Label27->text(), QString("30"));
        QList<sales::ReceiptLayout> printed;
        sales::setReceiptPrinter([&](const sales::ReceiptLayout &l) { printed << l; });
        QString changeShown;
        c.settle([&](TFshoukuan_tishi *d) {
            QCOMPARE(d->PageControl1->currentIndex(), int(TFshoukuan_tishi::CashTab));
            QCOMPARE(d->Edit13->text(), QString("30"));
            QCOMPARE(d->Edit14->text(), QString("0"));
            tender(d, "50");
            changeShown = d->Edit14->text();
            enter(d);
        });
        QCOMPARE(changeShown, QString("20"));
        QVERIFY(f.messages.shown.isEmpty());

        const store::Query q = f.db().query("select * from 销售明细表");
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(q.text("现金收入"), QString("30"));
        QCOMPARE(q.text("折后金额"), QString("30"));
        QCOMPARE(q.text("销售单号"), QString("202612120001"));
        QCOMPARE(c.w.SaleNo, QString("202612120001"));
        QCOMPARE(stockOf(f.db(), "可乐"), m("8"));
        QCOMPARE(memberValue(f.db(), "12", "积分"), m("35"));

        QCOMPARE(printed.size(), 1);
        QCOMPARE(receiptValue(printed[0], "付款现金："), QString("50"));
        QCOMPARE(receiptValue(printed[0], "现金找零："), QString("20"));
        QVERIFY(receiptTexts(printed[0]).contains("202612120001"));

        QCOMPARE(c.w.ADOQuery1->rowCount(), 0);
        QCOMPARE(count(f.db(), "销售临时表"), 0);
        QCOMPARE(c.w.Label27->text(), QString("0"));
        QCOMPARE(c.w.Edit3->text(), QString("12"));
    }

    void shortCashAccepted()
    {
        ShopFixture f;
        Checkout c;
        c.add("可乐", "690", "30");
        QString changeShown;
        c.settle([&](TFshoukuan_tishi *d) {
            tender(d, "20");
            changeShown = d->Edit14->text();
            enter(d);
        });
        QCOMPARE(changeShown, QString("-10"));
        QCOMPARE(f.db().query("select * from 销售明细表").text("现金收入"), QString("30"));
    }

    // The signed-bill and combined tabs print 0 and 0, and their boxes survive to the next sale.
    void signedAndCombinedTabs()
    {
        ShopFixture f;
        addMember(f.db(), "12", "0", "100");
        Checkout c(true);
        c.attach("12");
        QList<sales::ReceiptLayout> printed;
        sales::setReceiptPrinter([&](const sales::ReceiptLayout &l) { printed << l; });

        c.add("可乐", "690", "30");
        c.settle([&](TFshoukuan_tishi *d) {
            d->PageControl1->setCurrentIndex(TFshoukuan_tishi::SignedBillTab);
            testsupport::typeText(d->Edit15, "李四");
            d->Edit15->setFocus();
            enter(d);
        });
        c.add("面包", "691", "50");
        c.settle([&](TFshoukuan_tishi *d) {
            QCOMPARE(d->PageControl1->currentIndex(), int(TFshoukuan_tishi::CashTab));
            QCOMPARE(d->Edit15->text(), QString("李四"));
            d->PageControl1->setCurrentIndex(TFshoukuan_tishi::CombinedTab);
            d->Edit16->setText("10");
            d->Edit18->setText("40");
            QTest::mouseClick(d->Button1, Qt::LeftButton);
        });
        QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join('|')));

        store::Query q = f.db().query("select * from 销售明细表 order by 编号");
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(q.text("收款方式"), QString("签单"));
        QCOMPARE(q.text("签单人"), QString("李四"));
        q.next();
        QCOMPARE(q.text("现金收入"), QString("10"));
        QCOMPARE(q.text("账户支付"), QString("40"));
        QCOMPARE(memberValue(f.db(), "12", "积分"), m("80"));
        QCOMPARE(memberValue(f.db(), "12", "帐户余额"), m("60"));
        QCOMPARE(printed.size(), 2);
        for (const auto &l : printed) {
            QCOMPARE(receiptValue(l, "付款现金："), QString("0"));
            QCOMPARE(receiptValue(l, "现金找零："), QString("0"));
        }
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("withBasket");
        QTest::addColumn<QString>("message");
        QTest::newRow("card 2 in 12, 112, 120, 120") << "2" << true << "没有相似的会员卡号数为：4个";
        QTest::newRow("card 120 held by two members") << "120" << true << "没有相似的会员卡号数为：2个";
        QTest::newRow("card not found") << "99" << true << "没有找到相似的会员卡号";
        QTest::newRow("empty basket") << "" << false << "无购买商品记录！！";
    }
    void refusals()
    {
        QFETCH(QString, card);
        QFETCH(bool, withBasket);
        QFETCH(QString, message);
        ShopFixture f;
        for (const char *no : {"12", "112", "120", "120"})
            addMember(f.db(), no);
        Checkout c;
        if (withBasket)
            c.add("可乐", "690", "3");
        c.attach(card);
        c.settle(); // refused before the payment dialog shows
        QCOMPARE(f.messages.texts(), QStringList{message});
        QCOMPARE(count(f.db(), "销售明细表"), 0);
        QCOMPARE(c.w.ADOQuery1->rowCount(), withBasket ? 1 : 0);
    }

    // The card one member has exactly is that member's, however many cards contain it; a card
    // that no member has exactly but one card contains names that card's member.
    void memberCheckFindsTheMember_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("credited");
        QTest::newRow("card 1 among 1, 10, 12, 21, 31, 100") << "1" << "1";
        QTest::newRow("card 00, part of 100 only") << "00" << "100";
    }
    void memberCheckFindsTheMember()
    {
        QFETCH(QString, card);
        QFETCH(QString, credited);
        ShopFixture f;
        const QStringList cards{"1", "10", "12", "21", "31", "100"};
        for (const QString &no : cards)
            addMember(f.db(), no);
        Checkout c;
        c.add("可乐", "690", "3");
        c.attach(card);
        c.settle(enter);
        QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join('|')));
        QCOMPARE(f.db().query("select * from 销售明细表").text("会员卡号"), credited);
        for (const QString &no : cards)
            QCOMPARE(memberValue(f.db(), no, "积分"), no == credited ? m("3") : m("0"));
    }

    // The amount charged is the basket's, read with the sale, whatever the total label says.
    void chargesTheBasketNotTheLabel()
    {
        ShopFixture f;
        addMember(f.db(), "12");
        Checkout c;
        c.add("可乐", "690", "10", 2);
        c.attach("12");
        c.w.Label27->setText("5");
        QString due;
        c.settle([&](TFshoukuan_tishi *d) {
            due = d->Edit13->text();
            enter(d);
        });
        QCOMPARE(due, QString("20"));
        const store::Query q = f.db().query("select * from 销售明细表");
        QCOMPARE(q.text("折后金额"), QString("20"));
        QCOMPARE(q.text("现金收入"), QString("20"));
        QCOMPARE(memberValue(f.db(), "12", "积分"), m("20"));
    }

    // A cancelled payment, a printer failure and a short balance each leave the sale unwritten
    // and the basket ready for another F5.
    void unrecordedSaleKeepsBasket_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("payment cancelled") << "cancel" << QStringList{};
        QTest::newRow("printer fails") << "printer" << QStringList{"error:打印机缺纸"};
        QTest::newRow("balance short") << "balance" << QStringList{"info:帐户余额不足"};
    }
    void unrecordedSaleKeepsBasket()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, shown);
        ShopFixture f;
        addMember(f.db(), "12", "5", "10");
        addStock(f.db(), "可乐", "10", "50", "5");
        Checkout c(how == "printer");
        c.attach("12");
        c.add("可乐", "690", "30");
        sales::setReceiptPrinter([](const sales::ReceiptLayout &) { throw store::Error("打印机缺纸"); });
        c.settle([&](TFshoukuan_tishi *d) {
            if (how == "cancel") {
                QTest::mouseClick(d->Button2, Qt::LeftButton);
                return;
            }
            if (how == "balance") {
                d->PageControl1->setCurrentIndex(TFshoukuan_tishi::CombinedTab);
                d->Edit18->setText("30");
            }
            enter(d);
        });
        QStringList got;
        for (const auto &s : f.messages.shown)
            got << s.kind + ":" + s.text;
        QCOMPARE(got, shown);
        QCOMPARE(count(f.db(), "销售明细表"), 0);
        QCOMPARE(stockOf(f.db(), "可乐"), m("10"));
        QCOMPARE(memberValue(f.db(), "12", "积分"), m("5"));
        QCOMPARE(memberValue(f.db(), "12", "帐户余额"), m("10"));
        QCOMPARE(count(f.db(), "销售临时表"), 1);
        QCOMPARE(c.w.ADOQuery1->rowCount(), 1);
        QCOMPARE(c.w.Label27->text(), QString("30"));

        // The same basket settles once the cause is gone.
        sales::setReceiptPrinter([](const sales::ReceiptLayout &) {});
        f.messages.clear();
        c.settle([](TFshoukuan_tishi *d) {
            d->PageControl1->setCurrentIndex(TFshoukuan_tishi::CashTab);
            enter(d);
        });
        QCOMPARE(count(f.db(), "销售明细表"), 1);
        QCOMPARE(count(f.db(), "销售临时表"), 0);
    }

    // A tendered text that is no number keeps the dialog open with the error shown.
    void tenderedNotANumber()
    {
        ShopFixture f;
        Checkout c;
        c.add("可乐", "690", "30");
        bool stillOpen = false;
        c.settle([&](TFshoukuan_tishi *d) {
            tender(d, "abc");
            enter(d);
            stillOpen = d->isVisible();
            tender(d, "30");
            enter(d);
        });
        QVERIFY(stillOpen);
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].kind, QString("error"));
        QCOMPARE(f.messages.shown[0].text, QString("“收取”必须是数字，“abc”不是有效的数字"));
        QCOMPARE(count(f.db(), "销售明细表"), 1);
    }
};

SHOP_TEST(TestSettlement)
#include "tst_settlement.moc"
