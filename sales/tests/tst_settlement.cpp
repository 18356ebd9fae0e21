/*
 * Drives the checkout window TFxiaoshou_fukuan and its shared payment dialog TFshoukuan_tishi, and
 * calls sales::settle directly. Each test checks what a settlement writes to 销售明细表, stock and the
 * member's points and balance, what the receipt prints, and which inputs are refused with nothing
 * written. Checkout fills the basket through addProduct and presses F5 in Edit1. The cashier's
 * part is queued on a zero-delay timer before F5, so it runs against TFshoukuan_tishi::shared()
 * while the F5 handler has the dialog up, and the test's checks follow once F5 returns. cleanup
 * runs after every test function, clearing the receipt printer hook and calling
 * ui::destroyInstances.
 */
#include "salesfixture.h"

#include "sales/billops.h"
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
    // The window under test; it is constructed before the constructor body writes the print
    // switch.
    TFxiaoshou_fukuan w;
    // print decides whether a settlement prints a receipt. It is written to the settings before
    // the window is shown, and the basket rows are kept under BasketKey.
    explicit Checkout(bool print = false)
    {
        store::writePrintSwitch(print);
        w.BasketKey = QStringLiteral("4711");
        w.show();
    }
    // price is parsed with m; times calls addProduct repeatedly, so times 2 is two scans of the
    // same product.
    void add(const QString &name, const QString &barcode, const char *price, int times = 1)
    {
        sales::Product p;
        p.name = name;
        p.barcode = barcode;
        p.price = m(price);
        for (int i = 0; i < times; ++i)
            w.addProduct(p);
    }
    // Only fills the card box without pressing Return; the member is checked when the sale is
    // settled.
    void attach(const QString &card) { w.Edit3->setText(card); }
    // F5 in the code box; `pay` plays the cashier in the payment dialog.
    void settle(std::function<void(TFshoukuan_tishi *)> pay = {})
    {
        // With no pay function, no timer is queued; used where the sale is refused before the
        // payment dialog appears.
        if (pay)
            QTimer::singleShot(0, [pay] { pay(TFshoukuan_tishi::shared()); });
        QTest::keyClick(w.Edit1, Qt::Key_F5);
    }
};

// Return goes to the focused control when there is one, so the key reaches the box the cashier is
// in.
void enter(TFshoukuan_tishi *d) { QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Return); }

// Selects the prefilled amount first so that typing replaces it, and the change box updates as
// each key is typed.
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
    // A missing caption yields a marker naming it, so the comparison shows which caption was
    // absent.
    if (!c)
        return QStringLiteral("<no %1>").arg(caption);
    for (const sales::ReceiptText &t : l.texts)
        if (&t != c && qFuzzyCompare(t.rect.y() + 1, c->rect.y() + 1))
            return t.text;
    // The caption is there but nothing else is on its line.
    return QString();
}

} // namespace

class TestSettlement : public QObject
{
    Q_OBJECT
private slots:
    // Clears the printer hook and destroys the shared window instances, so no printer, dialog or
    // box contents carry over to the next test.
    void cleanup()
    {
        sales::setReceiptPrinter({});
        ui::destroyInstances();
    }

    // Cash 50 for 30: the change shows 20, the sale records 30, the receipt prints 50 and 20,
    // the basket empties and the member is detached.
    void cashSaleWithReceipt()
    {
        // Worked numbers: two 可乐 at 10 and one 面包 at 10 make 30. Cash of 50 gives 20 change. Stock
        // goes from 10 to 8, and the member's points go from 5 to 35.
        ShopFixture f;
        caozuoyuan = "admin";
        addMember(f.db(), "12", "5");
        addStock(f.db(), "可乐", "10", "50", "5");
        Checkout c(true);
        c.add("可乐", "690", "10", 2);
        c.add("面包", "691", "10");
        c.attach("12");
        // The total label sums the basket as it is scanned: 10 + 10 + 10.
        QCOMPARE(c.w.Label27->text(), QString("30"));
        QList<sales::ReceiptLayout> printed;
        sales::setReceiptPrinter([&](const sales::ReceiptLayout &l) { printed << l; });
        QString changeShown;
        // The dialog opens on the cash tab with the amount due prefilled in 收取 and change 0.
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
        // Two rows: the two 可乐 scans share one row and 面包 has the other.
        QCOMPARE(q.recordCount(), 2);
        // 现金收入 records the amount due, 30, not the 50 tendered.
        QCOMPARE(q.text("现金收入"), QString("30"));
        QCOMPARE(q.text("折后金额"), QString("30"));
        QCOMPARE(q.text("销售单号"), QString("202612120001"));
        QCOMPARE(c.w.SaleNo, QString("202612120001"));
        QCOMPARE(stockOf(f.db(), "可乐"), m("8"));
        QCOMPARE(memberValue(f.db(), "12", "积分"), m("35"));

        // Exactly one receipt, because the print switch was on.
        QCOMPARE(printed.size(), 1);
        QCOMPARE(receiptValue(printed[0], "付款现金："), QString("50"));
        QCOMPARE(receiptValue(printed[0], "现金找零："), QString("20"));
        QVERIFY(receiptTexts(printed[0]).contains("202612120001"));

        // After the sale the basket, its table rows, the total label and the card box are all
        // cleared.
        QCOMPARE(c.w.ADOQuery1->rowCount(), 0);
        QCOMPARE(count(f.db(), "销售临时表"), 0);
        QCOMPARE(c.w.Label27->text(), QString("0"));
        QCOMPARE(c.w.Edit3->text(), QString());
    }

    // The next customer shows no card: their sale credits nobody, and the member boxes show
    // nothing of the previous member.
    void memberDetachedAfterSettlement_data()
    {
        // Each row picks the dialog tab used for the first sale.
        QTest::addColumn<int>("tab");
        QTest::newRow("cash") << int(TFshoukuan_tishi::CashTab);
        QTest::newRow("signed bill") << int(TFshoukuan_tishi::SignedBillTab);
        QTest::newRow("combined with stored value") << int(TFshoukuan_tishi::CombinedTab);
    }
    void memberDetachedAfterSettlement()
    {
        QFETCH(int, tab);
        ShopFixture f;
        // Member 12 starts with 5 points and a balance of 100.
        addMember(f.db(), "12", "5", "100");
        Checkout c;
        c.add("可乐", "690", "10");
        c.attach("12");
        // Return in the card box looks the member up; Edit6 and Edit7 are then filled by hand so
        // the test can check that they are cleared too.
        QTest::keyClick(c.w.Edit3, Qt::Key_Return); // looked up: name and points shown
        c.w.Edit6->setText("金卡");
        c.w.Edit7->setText("100");
        QCOMPARE(c.w.Edit4->text(), QString("张三"));
        // Edit16 and Edit18 are set on every tab. Only the combined tab reads them, paying 0 in
        // cash and 10 from the balance.
        const auto pay = [tab](TFshoukuan_tishi *d) {
            d->PageControl1->setCurrentIndex(tab);
            d->Edit16->setText("0");
            d->Edit18->setText("10");
            QTest::mouseClick(d->Button1, Qt::LeftButton);
        };
        c.settle(pay);
        // All five member boxes must be empty after the first settlement.
        for (QLineEdit *box : {c.w.Edit3, c.w.Edit4, c.w.Edit5, c.w.Edit6, c.w.Edit7})
            QCOMPARE(box->text(), QString());

        c.add("面包", "691", "10");
        // The second sale is settled with no card and the dialog's defaults.
        c.settle([](TFshoukuan_tishi *d) { QTest::mouseClick(d->Button1, Qt::LeftButton); });
        QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join('|')));
        store::Query q = f.db().query("select * from 销售明细表 order by 编号");
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(q.text("会员卡号"), QString("12"));
        q.next();
        QCOMPARE(q.text("品名"), QString("面包"));
        // The second row has no member at all, rather than an empty card number.
        QVERIFY(q.isNull("会员卡号"));
        // Points are 5 + 10 from the first sale only.
        QCOMPARE(memberValue(f.db(), "12", "积分"), m("15"));
        // Only the combined tab took 10 of stored value, so the balance is 90 there and 100 on the
        // other tabs.
        QCOMPARE(memberValue(f.db(), "12", "帐户余额"),
                 tab == TFshoukuan_tishi::CombinedTab ? m("90") : m("100"));
    }

    // Cash of 20 for 30 is taken: the change box shows -10, and the sale still records 30 as cash
    // received.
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
        // Member 12 starts with 0 points and a balance of 100.
        addMember(f.db(), "12", "0", "100");
        Checkout c(true);
        c.attach("12");
        QList<sales::ReceiptLayout> printed;
        sales::setReceiptPrinter([&](const sales::ReceiptLayout &l) { printed << l; });

        c.add("可乐", "690", "30");
        c.settle([&](TFshoukuan_tishi *d) {
            // A signed bill needs a signer. It is typed into Edit15, and Return is sent from that
            // box.
            d->PageControl1->setCurrentIndex(TFshoukuan_tishi::SignedBillTab);
            testsupport::typeText(d->Edit15, "李四");
            d->Edit15->setFocus();
            enter(d);
        });
        c.add("面包", "691", "50");
        // The card is attached again because settling the first sale detached the member.
        c.attach("12");
        c.settle([&](TFshoukuan_tishi *d) {
            // The dialog opens on the cash tab again, yet keeps the signer typed for the previous
            // sale.
            QCOMPARE(d->PageControl1->currentIndex(), int(TFshoukuan_tishi::CashTab));
            QCOMPARE(d->Edit15->text(), QString("李四"));
            d->PageControl1->setCurrentIndex(TFshoukuan_tishi::CombinedTab);
            // The combined payment is 10 in cash and 40 from the balance, which together make the
            // 50 due.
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
        // The signed bill credits points too: 0 + 30 + 50 = 80. The balance is 100 - 40 = 60.
        QCOMPARE(memberValue(f.db(), "12", "积分"), m("80"));
        QCOMPARE(memberValue(f.db(), "12", "帐户余额"), m("60"));
        QCOMPARE(printed.size(), 2);
        for (const auto &l : printed) {
            // Neither the signed bill nor the combined payment prints an amount of cash or change.
            QCOMPARE(receiptValue(l, "付款现金："), QString("0"));
            QCOMPARE(receiptValue(l, "现金找零："), QString("0"));
        }
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("withBasket");
        QTest::addColumn<QString>("message");
        // Card 2 is contained in all four member cards and is the exact card of none, so all four
        // are counted.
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
        // The card 120 is added twice, which gives two members the same card.
        for (const char *no : {"12", "112", "120", "120"})
            addMember(f.db(), no);
        Checkout c;
        if (withBasket)
            c.add("可乐", "690", "3");
        c.attach(card);
        // No pay function is queued, because the refusal comes before the dialog would show.
        c.settle(); // refused before the payment dialog shows
        QCOMPARE(f.messages.texts(), QStringList{message});
        QCOMPARE(count(f.db(), "销售明细表"), 0);
        // A refused sale keeps its basket row; the empty-basket case had none to keep.
        QCOMPARE(c.w.ADOQuery1->rowCount(), withBasket ? 1 : 0);
    }

    // The card one member has exactly is that member's, however many cards contain it; a card
    // that no member has exactly but one card contains names that card's member.
    void memberCheckFindsTheMember_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("credited");
        // Every card here contains 1, yet only the member whose card is exactly 1 is credited.
        QTest::newRow("card 1 among 1, 10, 12, 21, 31, 100") << "1" << "1";
        // Only 100 contains 00, so that member is credited.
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
        // enter is passed as the pay function and accepts the dialog as it opens.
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
        // The label is overwritten with a wrong total. Due, recorded amounts and points must still
        // come from the basket's 2 × 10 = 20.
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
        // Member 12 has 5 points and a balance of 10, which is less than the 30 due, so the
        // combined tab can fail on the balance.
        addMember(f.db(), "12", "5", "10");
        addStock(f.db(), "可乐", "10", "50", "5");
        // Only the printer row turns printing on, so in the other rows the throwing printer hook
        // is installed but not used.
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
                // Asks for 30 from a balance of 10.
                d->Edit18->setText("30");
            }
            enter(d);
        });
        QStringList got;
        for (const auto &s : f.messages.shown)
            got << s.kind + ":" + s.text;
        QCOMPARE(got, shown);
        // Nothing may be written: no sale row, stock still 10, points and balance unchanged, and
        // the basket with its label kept.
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

    // What the payment dialog takes for a sale of 10 to a member with a balance of 100: the
    // amounts written, or the refusal that keeps the dialog open with nothing written.
    void paymentAmounts_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("typed");  // 收取, or 现金 代金卷 储值支付 信用卡
        QTest::addColumn<QString>("shown");      // kind:text of the refusal, empty when saved
        QTest::addColumn<QStringList>("stored"); // 现金收入 代金卷 信用卡收取 账户支付
        // The largest amount an entry accepts, the same value the beyond-the-maximum refusal
        // quotes.
        const int cash = TFshoukuan_tishi::CashTab;
        const int combined = TFshoukuan_tishi::CombinedTab;
        const QString max = "922337203685477.5807";
        const QString notDue = "info:" + sales::kCombinedNotDue;
        // A cash-tab sale records the 10 due as cash and leaves the voucher, card and account
        // columns empty, not 0.
        const QStringList cashSale{"10", "", "", ""};
        QTest::newRow("收取 -10") << cash << QStringList{"-10"} << "info:收取不能是负数"
                                 << QStringList{};
        QTest::newRow("收取 -0.01") << cash << QStringList{"-0.01"} << "info:收取不能是负数"
                                   << QStringList{};
        // Unlike a negative amount, 0 tendered is accepted as short cash.
        QTest::newRow("收取 0: short cash is taken") << cash << QStringList{"0"} << "" << cashSale;
        QTest::newRow("收取 empty") << cash << QStringList{""}
                                  << "error:“收取”是空的，请输入数字" << QStringList{};
        QTest::newRow("收取 abc") << cash << QStringList{"abc"}
                                << "error:“收取”必须是数字，“abc”不是有效的数字" << QStringList{};
        QTest::newRow("收取 the maximum") << cash << QStringList{max} << "" << cashSale;
        QTest::newRow("收取 beyond the maximum")
            << cash << QStringList{"922337203685477.5808"}
            << "error:“收取”超出允许范围（±922337203685477.5807）" << QStringList{};

        QTest::newRow("现金 -5 with 储值 15")
            << combined << QStringList{"-5", "0", "15", "0"} << "info:现金不能是负数"
            << QStringList{};
        QTest::newRow("代金卷 -0.01") << combined << QStringList{"10", "-0.01", "0", "0.01"}
                                   << "info:代金卷不能是负数" << QStringList{};
        QTest::newRow("储值支付 -10") << combined << QStringList{"20", "0", "-10", "0"}
                                   << "info:储值支付不能是负数" << QStringList{};
        QTest::newRow("信用卡 -10") << combined << QStringList{"20", "0", "0", "-10"}
                                 << "info:信用卡不能是负数" << QStringList{};
        // On the combined tab the parts must add up to exactly 10: short, zero, 0.0001 above and
        // overflowing sums are all refused as not due.
        QTest::newRow("现金 1, 储值 0: short of 10")
            << combined << QStringList{"1", "0", "0", "0"} << notDue << QStringList{};
        QTest::newRow("all 0") << combined << QStringList{"0", "0", "0", "0"} << notDue
                               << QStringList{};
        QTest::newRow("above 10") << combined << QStringList{"5", "5", "0.0001", "0"} << notDue
                                  << QStringList{};
        QTest::newRow("the maximum") << combined << QStringList{max, "0", "0", "0"} << notDue
                                     << QStringList{};
        QTest::newRow("two maxima, beyond any sum")
            << combined << QStringList{max, max, "0", "0"} << notDue << QStringList{};
        QTest::newRow("现金 abc") << combined << QStringList{"abc", "0", "10", "0"}
                                << "error:“现金”必须是数字，“abc”不是有效的数字" << QStringList{};
        // The empty boxes read as 0, so 10 of stored value pays the whole sale.
        QTest::newRow("empty boxes count as 0")
            << combined << QStringList{"", "", "10", ""} << "" << QStringList{"0", "0", "0", "10"};
        // The typed order is cash, voucher, stored value, card, but the stored order puts the card
        // before the account, so 3 and 2 swap places.
        QTest::newRow("all four parts")
            << combined << QStringList{"2.5", "2.5", "3", "2"} << ""
            << QStringList{"2.5", "2.5", "2", "3"};
    }
    void paymentAmounts()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, typed);
        QFETCH(QString, shown);
        QFETCH(QStringList, stored);
        ShopFixture f;
        addMember(f.db(), "12", "0", "100");
        Checkout c;
        c.add("可乐", "690", "10");
        c.attach("12");
        bool stayedOpen = false;
        c.settle([&](TFshoukuan_tishi *d) {
            d->PageControl1->setCurrentIndex(tab);
            // The cash tab has one box, 收取; the combined tab has four, filled in the typed
            // column's order.
            const QList<QLineEdit *> boxes =
                tab == TFshoukuan_tishi::CashTab
                    ? QList<QLineEdit *>{d->Edit13}
                    : QList<QLineEdit *>{d->Edit16, d->Edit17, d->Edit18, d->Editxyk};
            for (int i = 0; i < boxes.size(); ++i)
                boxes[i]->setText(typed[i]);
            enter(d);
            // A refusal keeps the dialog open; Button2 then cancels it so that F5 returns and the
            // test can go on.
            stayedOpen = d->isVisible();
            if (stayedOpen)
                QTest::mouseClick(d->Button2, Qt::LeftButton);
        });
        QStringList got;
        for (const auto &s : f.messages.shown)
            got << s.kind + ":" + s.text;
        QCOMPARE(got.join('|'), shown);
        // The dialog stays open exactly when a refusal was expected.
        QCOMPARE(stayedOpen, !shown.isEmpty());
        const store::Query q = f.db().query("select * from 销售明细表");
        if (stored.isEmpty()) {
            QVERIFY(q.isEmpty());
            QCOMPARE(memberValue(f.db(), "12", "积分"), m("0"));
            QCOMPARE(memberValue(f.db(), "12", "帐户余额"), m("100"));
            QCOMPARE(c.w.ADOQuery1->rowCount(), 1);
            return;
        }
        QCOMPARE((QStringList{q.text("现金收入"), q.text("代金卷"), q.text("信用卡收取"),
                              q.text("账户支付")}),
                 stored);
        // A saved sale credits the 10 in points whatever the tab; the balance loses only what 账户支付
        // recorded.
        QCOMPARE(memberValue(f.db(), "12", "积分"), m("10"));
        QCOMPARE(memberValue(f.db(), "12", "帐户余额"),
                 m("100") - (stored[3].isEmpty() ? m("0") : Money::parse(stored[3])));
    }

    // The sale itself refuses parts that do not add up to the basket read with it, also when
    // the basket changed since the dialog was shown.
    void settleRefusesCombinedNotDue()
    {
        // Calls sales::settle directly with a basket of one 可乐 at 10 under key k, bypassing the
        // dialog's own checks.
        ShopFixture f;
        auto &db = f.db();
        addMember(db, "12", "0", "100");
        addBasketRow(db, "k", "可乐", "690", "10", "1");
        sales::Sale s;
        s.basketKey = "k";
        s.card = "12";
        s.payment.mode = sales::PayMode::Combined;
        // -5 + 15 adds up to the 10 due, but a negative part is refused on its own.
        s.payment.cash = m("-5");
        s.payment.storedValue = m("15");
        QVERIFY_THROWS_EXCEPTION(sales::Refusal, sales::settle(db, s, f.clock.time));
        // 5 + 0 is short of 10 and must be refused with kCombinedNotDue.
        s.payment.cash = m("5");
        s.payment.storedValue = m("0");
        try {
            sales::settle(db, s, f.clock.time);
            QFAIL("settled although 5 was paid of 10");
        } catch (const sales::Refusal &r) {
            QCOMPARE(r.text(), sales::kCombinedNotDue);
        }
        // Both refusals leave the basket row in place and the balance untouched.
        QCOMPARE(count(db, "销售明细表"), 0);
        QCOMPARE(count(db, "销售临时表"), 1);
        QCOMPARE(memberValue(db, "12", "帐户余额"), m("100"));
    }

    // F1, F2 and F3 open the tab they caption, from any control, at its first box.
    void functionKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("tab");
        QTest::newRow("F3: combined, at 现金")
            << int(Qt::Key_F3) << int(TFshoukuan_tishi::CombinedTab);
        QTest::newRow("F2: signed bill, at 签单人签字")
            << int(Qt::Key_F2) << int(TFshoukuan_tishi::SignedBillTab);
        QTest::newRow("F1: cash, at 收取") << int(Qt::Key_F1) << int(TFshoukuan_tishi::CashTab);
    }
    void functionKeys()
    {
        QFETCH(int, key);
        QFETCH(int, tab);
        ShopFixture f;
        // The shared dialog is shown directly with 10 due; waiting for it to become active lets
        // focus and keys reach it.
        TFshoukuan_tishi *d = TFshoukuan_tishi::shared();
        d->AmountDue = m("10");
        d->show();
        QVERIFY(QTest::qWaitForWindowActive(d));
        // Gives the signer box text so its selection can be compared when F2 lands on it.
        d->Edit15->setText("李四");
        // Start from another tab than the key's, with the focus on a button.
        d->PageControl1->setCurrentIndex(key == Qt::Key_F1 ? TFshoukuan_tishi::CombinedTab
                                                           : TFshoukuan_tishi::CashTab);
        // Starts from a tab other than the key's, with focus on Button2, so the key must work from
        // a button.
        d->Button2->setFocus();
        QTest::keyClick(d->Button2, Qt::Key(key));
        QCOMPARE(d->PageControl1->currentIndex(), tab);
        QLineEdit *first = tab == TFshoukuan_tishi::CashTab         ? d->Edit13
                           : tab == TFshoukuan_tishi::SignedBillTab ? d->Edit15
                                                                    : d->Edit16;
        QVERIFY(first->hasFocus());
        // The first box of the tab must have focus and be fully selected, so that typing replaces
        // its text.
        QCOMPARE(first->selectedText(), first->text());
        QVERIFY(!first->text().isEmpty());
        QVERIFY(d->isVisible());
        QVERIFY(f.messages.shown.isEmpty());
        // The dialog was shown without a sale, so it is hidden by hand.
        d->hide();
    }

    // A tendered text that is no number keeps the dialog open with the error shown.
    void tenderedNotANumber()
    {
        ShopFixture f;
        Checkout c;
        c.add("可乐", "690", "30");
        bool stillOpen = false;
        c.settle([&](TFshoukuan_tishi *d) {
            // abc raises an error and keeps the dialog open; 30 is then typed and the sale saves.
            tender(d, "abc");
            enter(d);
            stillOpen = d->isVisible();
            tender(d, "30");
            enter(d);
        });
        QVERIFY(stillOpen);
        // Only the one error is shown, and exactly one sale row is written.
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].kind, QString("error"));
        QCOMPARE(f.messages.shown[0].text, QString("“收取”必须是数字，“abc”不是有效的数字"));
        QCOMPARE(count(f.db(), "销售明细表"), 1);
    }
};

SHOP_TEST(TestSettlement)
#include "tst_settlement.moc"
