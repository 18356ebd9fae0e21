/*
 * Qt Test suite for the checkout window and its basket. It covers line and discount arithmetic,
 * refusal of amounts beyond range, and how the code box treats typed, scanned and paused input
 * against a fake clock. It also covers the quantity, discount and member dialogs, the window's
 * keys, its layout on several screen sizes, separate baskets per window and the print setting.
 * Each test builds a ShopFixture, which holds the database, the tick clock and the messages shown.
 * It adds products or members, opens a Checkout under its own basket key and checks the basket
 * through basketRows. Modal dialogs are driven by zero-delay timers that act once the dialog's
 * loop runs.
 */
#include "sales/basket.h"
#include "sales/checkoutwindow.h"
#include "sales/discountdialog.h"
#include "sales/drawer.h"
#include "sales/memberdialog.h"
#include "sales/quantitydialog.h"

#include "store/inifile.h"
#include "store/settings.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"
#include "ui/grid.h"
#include "ui/windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QScreen>
#include <QTimer>

using store::Money;
using testsupport::ShopFixture;

namespace {

// The cost price 1, unit 瓶 and spec 500ml are fixed; addingAgain checks that they are carried into
// the basket row.
void addProduct(store::Database &db, const QString &code, const char *price,
                const QString &name = QStringLiteral("商品"))
{
    db.exec("insert into 产品列表 (品名, 条形码, 销售价, 进货价, 计量单位, 规格型号) "
            "values (:品名, :条形码, :销售价, :进货价, '瓶', '500ml')",
            {{"品名", name}, {"条形码", code}, {"销售价", Money::parse(price)},
             {"进货价", Money::fromInt(1)}});
}

void addMember(store::Database &db, const QString &card, const QString &name, const char *points)
{
    // Member type 金卡 and balance 12.5 are fixed; memberDialog expects them in the window's boxes.
    db.exec("insert into 客户资料 (手工编码, 客户姓名, 积分, 客户类型, 帐户余额) "
            "values (:c, :n, :p, '金卡', :b)",
            {{"c", card}, {"n", name}, {"p", Money::parse(points)}, {"b", Money::parse("12.5")}});
}

// "条形码 数量 打折 金额合计" per row of the basket, in entry order.
QStringList basketRows(store::Database &db, const QString &key)
{
    QStringList out;
    // Ordering by 编号 gives entry order; each row reads like "P 3 95 9.4905".
    store::Query q = db.query("select * from 销售临时表 where 时间=:k order by 编号", {{"k", key}});
    for (q.first(); !q.eof(); q.next())
        out << QStringList{q.text("条形码"), q.text("数量"), q.text("打折"), q.text("金额合计")}.join(' ');
    return out;
}

// A checkout window as the main window opens it.
struct Checkout
{
    QPointer<TFxiaoshou_fukuan> w;
    explicit Checkout(const QString &key)
    {
        // The QPointer turns null when the window deletes itself, so the destructor's delete does
        // nothing then.
        w = new TFxiaoshou_fukuan;
        w->setObjectName("a" + key);
        // The key is set before show(); twoWindowsKeepTheirOwnBaskets expects a leftover row under
        // that key to be gone once the window shows.
        w->setProperty("BasketKey", key);
        // Registered like the main window's checkouts; closing one removes it from xiaoshou_list
        // again.
        xiaoshou_list.append(w.data());
        w->show();
    }
    ~Checkout() { delete w.data(); }
    TFxiaoshou_fukuan *operator->() const { return w; }
};

// Types like a person: a pause after every key lets the search run.
void typeByHand(ShopFixture &f, TFxiaoshou_fukuan *w, const QString &text)
{
    for (QChar c : text) {
        QTest::keyClick(w->Edit1, c.toLatin1());
        // 300 ms before each timer call lets the search run after every key: in typingSixThenNine
        // "6" lists three products and "69" then adds 1690.
        f.clock.tick += 300;
        w->Timer1Timer();
    }
}

// Keys `gapMs` apart, the timer firing whenever it would: a typist at 80 ms, a scanner at 4 ms.
void typeAtPace(ShopFixture &f, TFxiaoshou_fukuan *w, const QString &text, int gapMs)
{
    for (QChar c : text) {
        QTest::keyClick(w->Edit1, c.toLatin1());
        // The timer is called after every key, so the window alone decides when a gap ends a
        // burst; 4 ms reads as a scanner, 80 ms as typing.
        f.clock.tick += gapMs;
        w->Timer1Timer();
    }
}

// The end of typed or scanned text: "enter" at once, or "pause" and the timer.
void finishEntry(ShopFixture &f, TFxiaoshou_fukuan *w, const QString &how)
{
    if (how == "enter") {
        QTest::keyClick(w->Edit1, Qt::Key_Return);
    } else {
        // A pause is 300 ms followed by one timer call.
        f.clock.tick += 300;
        w->Timer1Timer();
    }
}

// Plays the cashier in a shared dialog once it is shown modally, then closes it if still
// open. shown() tells whether it came up at all, so a key that opens nothing cannot pass for
// a cancelled dialog; a script whose dialog never came is dropped with the object.
template<typename T>
class DialogScript
{
public:
    explicit DialogScript(std::function<void(T *)> act)
    {
        // The zero-delay timer fires in the first event loop to run, normally the modal dialog's
        // own. m_context ties the timer to this object, so it is dropped if the script is
        // destroyed first.
        QTimer::singleShot(0, &m_context, [this, act] {
            T *d = ui::instanceOf<T>();
            if (!d || !d->isVisible())
                return;
            m_shown = true;
            act(d);
            // Read before the script rejects the dialog, so a dialog that refused the entry can be
            // told from one that accepted it.
            m_stayedOpen = d->isVisible();
            if (d->isVisible())
                d->reject();
        });
    }
    bool shown() const { return m_shown; }
    bool stayedOpen() const { return m_stayedOpen; }

private:
    QObject m_context;
    bool m_shown = false;
    bool m_stayedOpen = false;
};

// Fails the test if any of the checkout's dialogs comes up.
bool anyDialogShown()
{
    bool shown = false;
    // Each visible dialog is rejected so that its modal loop ends and the key click that opened it
    // returns.
    for (const char *name : {"TFshuliang", "TFdazhe", "TFhuiyuan"})
        if (QWidget *d = ui::instance(name); d && d->isVisible()) {
            shown = true;
            static_cast<QDialog *>(d)->reject();
        }
    return shown;
}

} // namespace

class TestCheckout : public QObject
{
    Q_OBJECT
private slots:
    void lineAmountRoundsOnce_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("amount");
        // 3.33×3 = 9.99 and 9.99×95/100 = 9.4905; all four places are kept.
        QTest::newRow("3.33 × 3 at 95 %: no rounding to cents") << "3.33" << "3" << "95" << "9.4905";
        QTest::newRow("full price") << "2.5" << "4" << "100" << "10";
        QTest::newRow("negative quantity") << "3.5" << "-1" << "100" << "-3.5";
        // 0.0001×50/100 = 0.00005 lies halfway between 0 and 0.0001 and goes to the even 0; below,
        // 0.00015 goes to 0.0002.
        QTest::newRow("half rounds to even, down") << "0.0001" << "1" << "50" << "0";
        QTest::newRow("half rounds to even, up") << "0.0003" << "1" << "50" << "0.0002";
        // 9.99×0.333 = 3.32667 and ×0.9 = 2.994003, which rounds once to 2.994.
        QTest::newRow("fractional quantity") << "9.99" << "0.333" << "90" << "2.994";
    }
    void lineAmountRoundsOnce()
    {
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(QString, rate);
        QFETCH(QString, amount);
        QCOMPARE(sales::lineAmount(Money::parse(price), Money::parse(quantity), Money::parse(rate))
                     .toString(),
                 amount);
    }

    void discountBoxes_data()
    {
        QTest::addColumn<QString>("lineAmount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("amount");
        QTest::newRow("90 % of 20") << "20" << "90" << "18";
        QTest::newRow("95 % of 9.99: no rounding to cents") << "9.99" << "95" << "9.4905";
        // 1 of 3 is 33.3333… %, stored as 33.3333; back again, 3×33.3333/100 = 0.999999 rounds to
        // 1.
        QTest::newRow("a third: the rate rounds once") << "3" << "33.3333" << "1";
        QTest::newRow("negative line") << "-2" << "50" << "-1";
    }
    void discountBoxes()
    {
        QFETCH(QString, lineAmount);
        QFETCH(QString, rate);
        QFETCH(QString, amount);
        const Money line = Money::parse(lineAmount);
        // Both directions are checked on the same row, so rate and amount must map onto each
        // other.
        QCOMPARE(sales::rateForAmount(Money::parse(amount), line).toString(), rate);
        QCOMPARE(sales::discountedAmount(Money::parse(rate), line).toString(), amount);
    }

    void addingAgain_data()
    {
        QTest::addColumn<QString>("quantity"); // set before the second add, "" for none
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("expected");
        QTest::newRow("twice") << "" << "" << "A1 2 100 6.66";
        // A 2.5 quantity rounds half to even, to 2, and the second add makes it 3: 3×3.33 = 9.99;
        // 3.5 likewise goes to 4, then 5.
        QTest::newRow("2.5 rounds to 2, plus 1") << "2.5" << "" << "A1 3 100 9.99";
        QTest::newRow("3.5 rounds to 4, plus 1") << "3.5" << "" << "A1 5 100 16.65";
        // The second add keeps the row's 90 %: 2×3.33×0.9 = 5.994.
        QTest::newRow("a 90 % row keeps its rate") << "" << "90" << "A1 2 90 5.994";
        // -1 plus the second add gives quantity 0 and amount 0; the row stays.
        QTest::newRow("-1 rounds to -1, plus 1") << "-1" << "" << "A1 0 100 0";
    }
    void addingAgain()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, rate);
        QFETCH(QString, expected);
        ShopFixture f;
        caozuoyuan = "收银员甲";
        addProduct(f.db(), "A1", "3.33");
        sales::Basket b(f.db(), "77");
        b.open();
        const sales::Product p = sales::Product::fromQuery(
            f.db().query("select * from 产品列表 where 条形码='A1'"));
        b.add(p);
        if (!quantity.isEmpty())
            b.setQuantity(Money::parse(quantity));
        if (!rate.isEmpty())
            b.setRate(Money::parse(rate));
        b.add(p);
        // A single row: adding the same product again raises that row's quantity instead of adding
        // a row.
        QCOMPARE(basketRows(f.db(), "77"), QStringList{expected});
        QCOMPARE(b.total().toString(), expected.section(' ', 3));
        // The row carries the unit and the operator into the sale.
        const store::Query row = f.db().query("select * from 销售临时表");
        QCOMPARE(row.text("计量单位"), QString("瓶"));
        QCOMPARE(row.text("操作员"), QString("收银员甲"));
        QCOMPARE(row.text("规格型号"), QString("500ml"));
        QCOMPARE(row.text("进货价"), QString("1"));
    }

    void addingAgainTakesTheExactBarcode()
    {
        ShopFixture f;
        addProduct(f.db(), "12345", "1");
        addProduct(f.db(), "123", "2");
        Checkout w("90");
        auto product = [&](const char *code) {
            return sales::Product::fromQuery(
                f.db().query("select * from 产品列表 where 条形码=:c", {{"c", code}}));
        };
        w->addProduct(product("12345"));
        w->addProduct(product("123"));
        // The cursor is on the 12345 row; the next 123 must go to the row whose barcode is exactly
        // 123, not to the current row or one starting with 123.
        w->ADOQuery1->setCurrentRow(0);
        w->addProduct(product("123"));
        QCOMPARE(basketRows(f.db(), "90"), (QStringList{"12345 1 100 1", "123 2 100 4"}));
        QCOMPARE(w->ADOQuery1->text("条形码"), QString("123"));
        // 1 + 2×2 = 5.
        QCOMPARE(w->Label27->text(), QString("5"));
    }

    // Another workstation held the database while the window was showing: once it lets go,
    // the next scan is sold in this window.
    void aShowingThatFoundTheDatabaseLockedStillSells()
    {
        SQLITE_ONLY();
        ShopFixture f;
        addProduct(f.db(), "123", "2");
        // Static so that the capture-less lambda can reach it; each reading of the lock clock
        // moves it a second on.
        static qint64 clockMs;
        clockMs = 0;
        store::Database::setLockClock([] { return clockMs += 1000; });
        // The destructor resets the lock clock and the second connection even when a QVERIFY
        // returns early.
        struct Restore
        {
            ~Restore()
            {
                store::Database::setLockClock(nullptr);
                QSqlDatabase::removeDatabase("locker");
            }
        } restore;
        std::unique_ptr<Checkout> w;
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "locker");
            other.setDatabaseName(f.path("data.mdb"));
            QVERIFY(other.open());
            QSqlQuery q(other);
            // The other connection holds an exclusive lock while the window is made and shown;
            // that show's failure is the one message expected.
            QVERIFY(q.exec("BEGIN EXCLUSIVE"));
            w = std::make_unique<Checkout>("91");
            // The lock is released before anything is scanned.
            QVERIFY(q.exec("ROLLBACK"));
        }
        QCOMPARE(f.messages.shown.size(), 1);
        QVERIFY(f.messages.shown.first().text.contains("database is locked"));
        TFxiaoshou_fukuan *win = w->w;
        typeAtPace(f, win, "123", 4);
        finishEntry(f, win, "enter");
        // Still one message: the scan after the release adds its row without a new error.
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(basketRows(f.db(), "91"), QStringList{"123 1 100 2"});
        QCOMPARE(win->Label27->text(), QString("2"));
    }

    void aChangeThatCannotBeSavedLeavesTheRow()
    {
        ShopFixture f;
        addProduct(f.db(), "P", "200");
        sales::Basket b(f.db(), "78");
        b.open();
        b.add(sales::Product::fromQuery(f.db().query("select * from 产品列表")));
        // A barcode scanned into the quantity box: its amount is beyond any currency value.
        QVERIFY_THROWS_EXCEPTION(store::Error, b.setQuantity(Money::parse("6901234567892")));
        // After the refusal the row is out of editing with quantity 1, and a later rate change is
        // stored: 200×90 % = 180.
        QVERIFY(!b.rows().isEditing());
        QCOMPARE(b.rows().text("数量"), QString("1"));
        b.setRate(Money::fromInt(90));
        QCOMPARE(basketRows(f.db(), "78"), QStringList{"P 1 90 180"});
    }

    // A change whose line amount or basket total an amount cannot hold is refused and the row
    // stays as stored, so the total is always the sum of the rows.
    void amountsBeyondRangeRefused_data()
    {
        QTest::addColumn<QString>("before"); // the quantities of A (3.5) and B (2)
        QTest::addColumn<QString>("change"); // on B: "quantity N", "rate N" or "add"
        // 500000000000000×2 = 1×10^15, beyond the largest amount, 922337203685477.5807.
        QTest::newRow("line amount too large") << "1 1" << "quantity 500000000000000";
        // Each line fits (5.25×10^14 and 5×10^14) but their sum, 1.025×10^15, does not.
        QTest::newRow("total too large") << "150000000000000 1" << "quantity 250000000000000";
        // B at 200 % becomes 4×10^14; with A's 5.25×10^14 the total reaches 9.25×10^14.
        QTest::newRow("rate makes the total too large")
            << "150000000000000 100000000000000" << "rate 200";
        // The total starts at 922337203685476, which fits; one more B adds 2 and passes the limit.
        QTest::newRow("adding again makes the total too large")
            << "150000000000000 198668601842738" << "add";
    }
    void amountsBeyondRangeRefused()
    {
        QFETCH(QString, before);
        QFETCH(QString, change);
        ShopFixture f;
        addProduct(f.db(), "A", "3.5");
        addProduct(f.db(), "B", "2");
        sales::Basket b(f.db(), "79");
        b.open();
        auto product = [&](const char *code) {
            return sales::Product::fromQuery(
                f.db().query("select * from 产品列表 where 条形码=:c", {{"c", code}}));
        };
        b.add(product("A"));
        b.setQuantity(Money::parse(before.section(' ', 0, 0)));
        b.add(product("B"));
        b.setQuantity(Money::parse(before.section(' ', 1, 1)));
        // Taken before the change so that the rows can be compared after the refusal.
        const QStringList stored = basketRows(f.db(), "79");
        try {
            if (change == "add")
                b.add(product("B"));
            else if (change.startsWith("quantity"))
                b.setQuantity(Money::parse(change.section(' ', 1)));
            else
                b.setRate(Money::parse(change.section(' ', 1)));
            // Reached only when the change was accepted.
            QFAIL("accepted");
        } catch (const store::Error &e) {
            QCOMPARE(e.text(), QString("金额超出允许范围"));
        }
        QVERIFY(!b.rows().isEditing());
        QCOMPARE(basketRows(f.db(), "79"), stored);
        // The window's total must still equal the sum of the two stored amounts.
        QCOMPARE(b.total(), Money::parse(stored[0].section(' ', 3)) + Money::parse(stored[1].section(' ', 3)));
    }

    void arrowsStepTheBasketOnce_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("Down in the code box") << "code" << int(Qt::Key_Down) << 0 << 1;
        QTest::newRow("Up in the code box") << "code" << int(Qt::Key_Up) << 2 << 1;
        QTest::newRow("Down in the member box") << "member" << int(Qt::Key_Down) << 0 << 1;
        QTest::newRow("Down in the basket list") << "basket" << int(Qt::Key_Down) << 0 << 1;
        QTest::newRow("Down at the lookup list's end") << "lookup" << int(Qt::Key_Down) << 0 << 1;
        // Down on the last row keeps the cursor there.
        QTest::newRow("Down on the last row") << "code" << int(Qt::Key_Down) << 2 << 2;
    }
    void arrowsStepTheBasketOnce()
    {
        QFETCH(QString, where);
        QFETCH(int, key);
        QFETCH(int, from);
        QFETCH(int, to);
        ShopFixture f;
        for (const char *code : {"A", "B", "C"})
            addProduct(f.db(), code, "1");
        Checkout w("43");
        for (const char *code : {"A", "B", "C"})
            typeByHand(f, w.w, code);
        // The lookup list shows all three products, and its cursor is put on the last one, so Down
        // there has nowhere to go in the lookup list itself.
        w->showAllProducts();
        w->ADOQuery2->setCurrentRow(2);
        w->ADOQuery1->setCurrentRow(from);
        QWidget *target = where == "code"     ? static_cast<QWidget *>(w->Edit1)
                          : where == "member" ? w->Edit4
                          : where == "basket" ? static_cast<QWidget *>(w->DBGridEh1)
                                              : w->DBGridEh2;
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(w->ADOQuery1->currentRow(), to);
        // The record set and the grid's selection must move together, by exactly one row.
        QCOMPARE(w->DBGridEh1->currentIndex().row(), to);
    }

    void typingSixThenNine()
    {
        ShopFixture f;
        addProduct(f.db(), "1690", "4.5");
        addProduct(f.db(), "1600", "1");
        addProduct(f.db(), "2006", "1");
        Checkout w("100");
        const int screenWidth = w->screen()->geometry().width();
        // The 品名 column is 27 % of the screen width, rounded down by integer division.
        QCOMPARE(w->DBGridEh1->columnWidth(w->ADOQuery1->fieldIndex("品名")), screenWidth * 27 / 100);
        // "6" is in all three barcodes, so the list opens and nothing is added; "69" below is only
        // in 1690 and adds it.
        typeByHand(f, w.w, "6");
        QVERIFY(w->DBGridEh2->isVisible());
        QCOMPARE(w->ADOQuery2->rowCount(), 3);
        QVERIFY(basketRows(f.db(), "100").isEmpty());
        typeByHand(f, w.w, "9");
        QCOMPARE(basketRows(f.db(), "100"), QStringList{"1690 1 100 4.5"});
        QCOMPARE(w->Edit1->text(), QString());
        QVERIFY(!w->DBGridEh2->isVisible());
        QCOMPARE(w->Label27->text(), QString("4.5"));
        // Enter in the empty box lists every product; Enter in the list adds the chosen one.
        QTest::keyClick(w->Edit1, Qt::Key_Return);
        // All three products are listed, not only those holding some text.
        QVERIFY(w->DBGridEh2->isVisible());
        QCOMPARE(w->ADOQuery2->rowCount(), 3);
        w->ADOQuery2->setCurrentRow(2);
        QTest::keyClick(w->DBGridEh2, Qt::Key_Return);
        QVERIFY(!w->DBGridEh2->isVisible());
        QCOMPARE(basketRows(f.db(), "100"), (QStringList{"1690 1 100 4.5", "2006 1 100 1"}));
    }

    void scannerBurstAddsOneRow_data()
    {
        QTest::addColumn<bool>("closingEnter");
        QTest::newRow("closed by Enter") << true;
        QTest::newRow("ended by a pause") << false;
    }
    void scannerBurstAddsOneRow()
    {
        QFETCH(bool, closingEnter);
        ShopFixture f;
        // Searched per character, "6" alone would add the first product and "0123456" would
        // add it again; "0" would pop up the list.
        addProduct(f.db(), "6901234567892", "3");
        addProduct(f.db(), "012345", "1");
        Checkout w("200");
        // Keys 4 ms apart with no timer call in between, as a scanner sends them.
        for (QChar c : QString("6901234567892")) {
            QTest::keyClick(w->Edit1, c.toLatin1());
            f.clock.tick += 4;
        }
        if (closingEnter) {
            QTest::keyClick(w->Edit1, Qt::Key_Return);
        } else {
            // Called 4 ms after the last key, still within the burst.
            w->Timer1Timer(); // still inside the burst: nothing yet
            QVERIFY(basketRows(f.db(), "200").isEmpty());
            // 30 ms of quiet ends the burst and the timer adds the whole code.
            f.clock.tick += 30;
            w->Timer1Timer();
        }
        QCOMPARE(basketRows(f.db(), "200"), QStringList{"6901234567892 1 100 3"});
        QCOMPARE(w->Edit1->text(), QString());
        QVERIFY(!w->DBGridEh2->isVisible());
        // The next scan of the same code makes it two.
        f.clock.tick += 1000;
        // Typed in one go and closed by Enter, it finds the row already in the basket and raises
        // its quantity: 2×3 = 6.
        testsupport::typeText(w->Edit1, "6901234567892");
        QTest::keyClick(w->Edit1, Qt::Key_Return);
        QCOMPARE(basketRows(f.db(), "200"), QStringList{"6901234567892 2 100 6"});
        QVERIFY(f.messages.shown.isEmpty());
    }

    void handTypedCodeAddedOnce_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("expected");
        // Either code is unique after four digits, and its remaining digits match it again.
        QTest::newRow("80 ms a key, then a pause") << "6910000000013" << "pause"
                                                   << "6910000000013 1 100 3";
        QTest::newRow("80 ms a key, the other code") << "6911036000299" << "pause"
                                                     << "6911036000299 1 100 2.5";
        QTest::newRow("80 ms a key, then Enter") << "6910000000013" << "enter"
                                                 << "6910000000013 1 100 3";
    }
    void handTypedCodeAddedOnce()
    {
        QFETCH(QString, code);
        QFETCH(QString, end);
        QFETCH(QString, expected);
        ShopFixture f;
        addProduct(f.db(), "6910000000013", "3", "可口可乐");
        addProduct(f.db(), "6911036000299", "2.5", "雪碧");
        Checkout w("150");
        // At 80 ms a key nothing is added while typing, and the box keeps the whole code.
        typeAtPace(f, w.w, code, 80);
        QVERIFY(basketRows(f.db(), "150").isEmpty());
        QCOMPARE(w->Edit1->text(), code);
        finishEntry(f, w.w, end);
        QCOMPARE(basketRows(f.db(), "150"), QStringList{expected});
        QCOMPARE(w->Edit1->text(), QString());
        QVERIFY(!w->DBGridEh2->isVisible());
        QCOMPARE(w->Label27->text(), expected.section(' ', 3));
        QVERIFY(f.messages.shown.isEmpty());
    }

    void scanReplacesTextLeftInTheBox_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("expected"); // the basket row, "" for none
        QTest::addColumn<QString>("box");
        QTest::newRow("scan closed by Enter") << "6911036000299" << 4 << "enter"
                                              << "6911036000299 1 100 2.5" << "";
        QTest::newRow("scan ended by a pause") << "6911036000299" << 4 << "pause"
                                               << "6911036000299 1 100 2.5" << "";
        QTest::newRow("unknown scan stands alone") << "4006381333931" << 4 << "enter" << ""
                                                   << "4006381333931";
        // A typist's two quick keys continue the text: "00" alone would match everything.
        QTest::newRow("two quick keys are typing") << "00" << 20 << "pause" << "1300 1 100 1"
                                                   << "";
    }
    void scanReplacesTextLeftInTheBox()
    {
        QFETCH(QString, entered);
        QFETCH(int, gapMs);
        QFETCH(QString, end);
        QFETCH(QString, expected);
        QFETCH(QString, box);
        ShopFixture f;
        addProduct(f.db(), "6910000000013", "3");
        addProduct(f.db(), "6911036000299", "2.5");
        addProduct(f.db(), "1300", "1");
        Checkout w("160");
        // Typed by hand, "13" is in 6910000000013 and 1300, so the list opens with both.
        typeByHand(f, w.w, "13");
        QVERIFY(w->DBGridEh2->isVisible());
        QCOMPARE(w->Edit1->text(), QString("13"));
        // Scanner-paced keys replace the "13" in the box instead of extending it.
        typeAtPace(f, w.w, entered, gapMs);
        finishEntry(f, w.w, end);
        // The unknown code adds nothing and stays alone in the box.
        QCOMPARE(basketRows(f.db(), "160"), expected.isEmpty() ? QStringList() : QStringList{expected});
        QCOMPARE(w->Edit1->text(), box);
        // No match changes nothing more: the list of "13" stays.
        QCOMPARE(w->DBGridEh2->isVisible(), expected.isEmpty());
        QVERIFY(f.messages.shown.isEmpty());
    }

    void wholeBarcodeFoundBesideLongerOnes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("match");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("first");
        const int whole = int(sales::BarcodeMatch::WholeFirst);
        const int contains = int(sales::BarcodeMatch::Contains);
        const int none = int(sales::SearchResult::None), one = int(sales::SearchResult::One),
                  many = int(sales::SearchResult::Many);
        // Whole-first matching picks the exact barcode though 88800012 also holds it; blanks
        // around the text are dropped.
        QTest::newRow("whole barcode") << "8880001" << whole << one << "8880001";
        QTest::newRow("whole barcode, blanks around") << " 8880001 " << whole << one << "8880001";
        // Plain containment finds both codes, so the result is Many.
        QTest::newRow("contained in two") << "8880001" << contains << many << "8880001";
        // 888000 is only part of both codes, so both are listed.
        QTest::newRow("part of both") << "888000" << whole << many << "8880001";
        QTest::newRow("the longer one") << "88800012" << whole << one << "88800012";
        // Two products with the same barcode are Many even when it matches whole.
        QTest::newRow("two products share it") << "5550" << whole << many << "5550";
        // Nothing matches; the lookup is left empty and the first barcode is read as "".
        QTest::newRow("no product") << "777" << whole << none << "";
    }
    void wholeBarcodeFoundBesideLongerOnes()
    {
        QFETCH(QString, text);
        QFETCH(int, match);
        QFETCH(int, result);
        QFETCH(QString, first);
        ShopFixture f;
        for (const char *code : {"8880001", "88800012", "5550", "5550"})
            addProduct(f.db(), code, "1");
        store::RecordSet lookup(f.db());
        QCOMPARE(int(sales::searchProducts(lookup, text, sales::BarcodeMatch(match))), result);
        // The first row of the lookup is the one an add would take.
        QCOMPARE(lookup.isEmpty() ? QString() : lookup.text("条形码"), first);
    }

    void scannedBarcodeThatLongerOnesContain_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("scan closed by Enter") << "scan enter" << "8880001" << "8880001 1 100 1";
        QTest::newRow("scan ended by a pause") << "scan pause" << "8880001" << "8880001 1 100 1";
        QTest::newRow("the longer code") << "scan enter" << "88800012" << "88800012 1 100 2";
        QTest::newRow("typed: the list, then Enter") << "typed" << "8880001" << "8880001 1 100 1";
        // 888000 fits neither code whole, so the list opens and the box keeps the text.
        QTest::newRow("part of both: the list") << "scan enter" << "888000" << "";
    }
    void scannedBarcodeThatLongerOnesContain()
    {
        QFETCH(QString, how);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        ShopFixture f;
        addProduct(f.db(), "8880001", "1");
        addProduct(f.db(), "88800012", "2");
        Checkout w("170");
        if (how == "typed") {
            // Typed by hand each key is searched on its own, so codes holding the text are listed
            // before Enter picks the whole code.
            typeByHand(f, w.w, code);
            // While typing, the codes holding the text are listed.
            QVERIFY(w->DBGridEh2->isVisible());
            QVERIFY(basketRows(f.db(), "170").isEmpty());
            QTest::keyClick(w->Edit1, Qt::Key_Return);
        } else {
            typeAtPace(f, w.w, code, 4);
            finishEntry(f, w.w, how.section(' ', 1));
        }
        QCOMPARE(basketRows(f.db(), "170"), expected.isEmpty() ? QStringList() : QStringList{expected});
        QCOMPARE(w->Edit1->text(), expected.isEmpty() ? code : QString());
        QCOMPARE(w->DBGridEh2->isVisible(), expected.isEmpty());
    }

    void codeScannedWhileAListHasTheFocus_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("basket list") << "basket";
        QTest::newRow("lookup list") << "lookup";
    }
    void codeScannedWhileAListHasTheFocus()
    {
        QFETCH(QString, list);
        ShopFixture f;
        addProduct(f.db(), "8880001", "1");
        addProduct(f.db(), "88800012", "2");
        Checkout w("171");
        typeByHand(f, w.w, "888");
        QVERIFY(w->DBGridEh2->isVisible());
        // Focus sits on a list while the scanner sends its keys.
        QWidget *focus = list == "basket" ? static_cast<QWidget *>(w->DBGridEh1) : w->DBGridEh2;
        focus->setFocus();
        // The keys go to the focused list, yet the row must still be added and the box emptied.
        for (QChar c : QString("88800012")) {
            QTest::keyClick(focus, c.toLatin1());
            f.clock.tick += 4;
            w->Timer1Timer();
        }
        finishEntry(f, w.w, "pause");
        // The scan replaced the text the pause had listed.
        QCOMPARE(basketRows(f.db(), "171"), QStringList{"88800012 1 100 2"});
        QVERIFY(w->Edit1->text().isEmpty());
    }

    void clickIntoTheEmptyBoxListsEveryProduct_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("expected"); // the basket row, "" for none
        QTest::newRow("several: the list") << QStringList{"A", "B", "C"} << "";
        QTest::newRow("only one: added") << QStringList{"A"} << "A 1 100 1";
    }
    void clickIntoTheEmptyBoxListsEveryProduct()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, expected);
        ShopFixture f;
        for (const QString &code : codes)
            addProduct(f.db(), code, "1");
        Checkout w("185");
        // A click is no typing: the search runs at once.
        QTest::mouseClick(w->Edit1, Qt::LeftButton);
        QCOMPARE(basketRows(f.db(), "185"), expected.isEmpty() ? QStringList() : QStringList{expected});
        QCOMPARE(w->DBGridEh2->isVisible(), expected.isEmpty());
        // With several products every one of them is listed.
        if (expected.isEmpty())
            QCOMPARE(w->ADOQuery2->rowCount(), int(codes.size()));
    }

    void lateEnterOfAScanListsNothing()
    {
        ShopFixture f;
        addProduct(f.db(), "6901234567892", "3");
        addProduct(f.db(), "012345", "1");
        Checkout w("187");
        typeAtPace(f, w.w, "6901234567892", 4);
        // 30 ms after the burst, the timer adds the code before the scanner's Enter arrives.
        f.clock.tick += 30;
        w->Timer1Timer();
        QCOMPARE(basketRows(f.db(), "187"), QStringList{"6901234567892 1 100 3"});
        // The scanner's Enter comes after the timer has added the code.
        f.clock.tick += 10;
        // Enter 10 ms later belongs to the same scan; it must not list every product.
        QTest::keyClick(w->Edit1, Qt::Key_Return);
        QVERIFY(!w->DBGridEh2->isVisible());
        // A cashier's own Enter in the empty box still lists every product.
        f.clock.tick += 1000;
        // 1000 ms after the scan, Enter in the empty box is the cashier's own.
        QTest::keyClick(w->Edit1, Qt::Key_Return);
        QVERIFY(w->DBGridEh2->isVisible());
        QCOMPARE(w->ADOQuery2->rowCount(), 2);
        QCOMPARE(basketRows(f.db(), "187"), QStringList{"6901234567892 1 100 3"});
    }

    void codeTypedJustBeforeABasketKeyIsSearchedFirst()
    {
        ShopFixture f;
        addProduct(f.db(), "P", "2");
        Checkout w("180");
        // At 80 ms a key nothing is added yet; F8 must first add P so the quantity dialog opens on
        // its row.
        typeAtPace(f, w.w, "P", 80);
        QString shownQuantity;
        const DialogScript<TFshuliang> script(
            [&](TFshuliang *d) { shownQuantity = d->Edit1->text(); });
        // The dialog shows quantity 1, the row just added.
        QTest::keyClick(w->Edit1, Qt::Key_F8);
        QVERIFY(script.shown());
        QCOMPARE(shownQuantity, QString("1"));
        QCOMPARE(basketRows(f.db(), "180"), QStringList{"P 1 100 2"});
        // The timer finds nothing left to add.
        f.clock.tick += 300;
        // The timer after F8 finds the box empty and adds nothing more.
        w->Timer1Timer();
        QCOMPARE(basketRows(f.db(), "180"), QStringList{"P 1 100 2"});
    }

    // A whole barcode typed just before F5 or F8 is that product, though longer barcodes
    // hold it: the key closes the code as Enter does, also after a pause has listed both.
    void wholeCodeTypedJustBeforeABasketKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("paused");
        QTest::newRow("F5 settles it") << int(Qt::Key_F5) << false;
        QTest::newRow("F8 changes its quantity") << int(Qt::Key_F8) << false;
        QTest::newRow("F5 after a pause") << int(Qt::Key_F5) << true;
        QTest::newRow("F8 after a pause") << int(Qt::Key_F8) << true;
    }
    void wholeCodeTypedJustBeforeABasketKey()
    {
        QFETCH(int, key);
        QFETCH(bool, paused);
        ShopFixture f;
        addProduct(f.db(), "8880001", "1");
        addProduct(f.db(), "88800012", "2");
        Checkout w("181");
        typeAtPace(f, w.w, "8880001", 80);
        if (paused) {
            finishEntry(f, w.w, "pause");
            QVERIFY(w->DBGridEh2->isVisible());
        }
        bool shown = false;
        // Any modal dialog that comes up is rejected: the payment one for F5, the quantity one for
        // F8.
        QTimer::singleShot(0, w.w, [&] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                shown = true;
                d->reject();
            }
        });
        QTest::keyClick(w->Edit1, Qt::Key(key));
        QVERIFY(shown);
        // The whole code 8880001 is added once, though 88800012 also holds it.
        QCOMPARE(basketRows(f.db(), "181"), QStringList{"8880001 1 100 1"});
        QVERIFY(f.messages.shown.isEmpty());
    }

    // F8 in the basket list is for the list's row: text a pause left listed stays in the box.
    void quantityKeyInTheBasketLeavesTheListedCode()
    {
        ShopFixture f;
        addProduct(f.db(), "P", "2");
        addProduct(f.db(), "8880001", "1");
        addProduct(f.db(), "88800012", "2");
        Checkout w("182");
        typeAtPace(f, w.w, "P", 80);
        finishEntry(f, w.w, "enter");
        // After the pause this code stays listed in the box, since both codes hold it.
        typeAtPace(f, w.w, "8880001", 80);
        finishEntry(f, w.w, "pause");
        const DialogScript<TFshuliang> script([](TFshuliang *) {});
        // F8 in the basket grid acts on that grid's current row, the P row.
        QTest::keyClick(w->DBGridEh1, Qt::Key_F8);
        QVERIFY(script.shown());
        QCOMPARE(basketRows(f.db(), "182"), QStringList{"P 1 100 2"});
        QCOMPARE(w->Edit1->text(), QString("8880001"));
    }

    void quantityDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("error");
        QTest::newRow("1.5") << "1.5" << false << "P 1.5 100 3" << "";
        // A 0 quantity leaves the row as it was.
        QTest::newRow("0 changes nothing") << "0" << false << "P 1 100 2" << "";
        // A negative quantity makes a negative line: -1×2 = -2.
        QTest::newRow("-1 makes a negative line") << "-1" << false << "P -1 100 -2" << "";
        QTest::newRow("cancelled") << "5" << true << "P 1 100 2" << "";
        QTest::newRow("not a number") << "abc" << false << "P 1 100 2"
                                      << "“数量”必须是数字，“abc”不是有效的数字";
        QTest::newRow("blank") << "" << false << "P 1 100 2" << "“数量”是空的，请输入数字";
        // 922337203685477×2 passes the largest amount; the basket refuses it.
        QTest::newRow("amount beyond range") << "922337203685477" << false << "P 1 100 2"
                                             << "金额超出允许范围";
    }
    void quantityDialog()
    {
        QFETCH(QString, typed);
        QFETCH(bool, cancel);
        QFETCH(QString, expected);
        QFETCH(QString, error);
        ShopFixture f;
        addProduct(f.db(), "P", "2");
        Checkout w("300");
        typeByHand(f, w.w, "P");
        const DialogScript<TFshuliang> script([&](TFshuliang *d) {
            QCOMPARE(d->Edit1->text(), QString("1"));
            d->Edit1->setText(typed);
            if (cancel)
                QTest::mouseClick(d->Button2, Qt::LeftButton);
            else
                QTest::keyClick(d->Edit1, Qt::Key_Return);
        });
        QTest::keyClick(w->DBGridEh1, Qt::Key_F8);
        QVERIFY(script.shown());
        QCOMPARE(basketRows(f.db(), "300"), QStringList{expected});
        QCOMPARE(w->Label27->text(), expected.section(' ', 3));
        // A refused amount input keeps the dialog open; one the basket refuses closes it.
        QCOMPARE(script.stayedOpen(), !error.isEmpty() && error != "金额超出允许范围");
        QCOMPARE(f.messages.lastText(), error);
    }

    void discountThroughTheRate()
    {
        ShopFixture f;
        addProduct(f.db(), "P", "3.33");
        Checkout w("400");
        typeByHand(f, w.w, "P");
        w->basket().setQuantity(Money::fromInt(3));
        const DialogScript<TFdazhe> script([&](TFdazhe *d) {
            QCOMPARE(d->LineAmount.toString(), QString("9.99"));
            testsupport::typeText(d->Edit1, "95");
            QTest::keyClick(d->Edit1, Qt::Key_Return);
            // 95 % of 9.99 is 9.4905.
            QCOMPARE(d->Edit2->text(), QString("9.4905"));
            // The remainder is 9.99 - 9.4905 = 0.4995.
            QCOMPARE(d->Edit3->text(), QString("0.4995"));
            QTest::keyClick(d->Edit2, Qt::Key_Return); // the rate follows the amount again
            QCOMPARE(d->Edit1->text(), QString("95"));
            QTest::keyClick(d->Edit3, Qt::Key_Return);
        });
        QTest::keyClick(w->Edit1, Qt::Key_F6);
        QVERIFY(script.shown());
        QCOMPARE(basketRows(f.db(), "400"), QStringList{"P 3 95 9.4905"});
        QCOMPARE(w->Label27->text(), QString("9.4905"));
    }

    void discountLeftUnchanged_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("取消") << 0 << QStringList{};
        QTest::newRow("Esc") << 1 << QStringList{};
        const QString notANumber = "“折扣率”必须是数字，“九十”不是有效的数字";
        // The message comes twice: once for Enter in the rate box and once for 确定.
        QTest::newRow("not a number") << 2 << QStringList{notANumber, notANumber};
        QTest::newRow("rate left blank") << 3 << QStringList{"“折扣率”是空的，请输入数字"};
    }
    void discountLeftUnchanged()
    {
        QFETCH(int, how);
        QFETCH(QStringList, messages);
        ShopFixture f;
        addProduct(f.db(), "P", "20");
        Checkout w("500");
        typeByHand(f, w.w, "P");
        const DialogScript<TFdazhe> script([&](TFdazhe *d) {
            // how: 0 cancels with 取消, 1 with Esc, 2 types a rate that is not a number, 3 types an
            // amount and empties the rate.
            if (how == 3) {
                // The amount was typed, the rate box emptied again: 确定 names the empty box.
                testsupport::typeText(d->Edit2, "2");
                d->Edit1->clear();
                d->Button1Click();
                return;
            }
            testsupport::typeText(d->Edit1, how == 2 ? "九十" : "90");
            QTest::keyClick(d->Edit1, Qt::Key_Return);
            if (how == 0)
                QTest::mouseClick(d->Button2, Qt::LeftButton);
            else if (how == 1)
                QTest::keyClick(d->Edit2, Qt::Key_Escape);
            else
                d->Button1Click();
        });
        QTest::keyClick(w->Edit1, Qt::Key_F6);
        QVERIFY(script.shown());
        // In every case the row keeps its 100 % and 20.
        QCOMPARE(basketRows(f.db(), "500"), QStringList{"P 1 100 20"});
        QCOMPARE(f.messages.texts(), messages); // the rate box, then 确定
    }

    void discountFromAnAmount()
    {
        ShopFixture f;
        TFdazhe d;
        d.LineAmount = Money::fromInt(20);
        d.show();
        testsupport::typeText(d.Edit2, "18");
        QTest::keyClick(d.Edit2, Qt::Key_Return);
        // 18 of 20 is a 90 % rate with 2 off.
        QCOMPARE(d.Edit1->text(), QString("90"));
        QCOMPARE(d.Edit3->text(), QString("2"));
        d.Button1Click();
        QCOMPARE(d.Rate.toString(), QString("90"));

        // A free item gives no rate from an amount, and says so.
        d.LineAmount = Money();
        // With a zero line no rate can follow from an amount.
        d.show();
        // Shown again, the rate box starts empty.
        QCOMPARE(d.Edit1->text(), QString());
        testsupport::typeText(d.Edit2, "5");
        QTest::keyClick(d.Edit2, Qt::Key_Return);
        QCOMPARE(d.Edit1->text(), QString());
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].kind, QString("info"));
        QVERIFY(d.isVisible());
    }

    void windowShowsEverythingWhole_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1024×768") << QSize(1024, 768);
        QTest::newRow("1280×1024") << QSize(1280, 1024);
        QTest::newRow("1920×1080") << QSize(1920, 1080);
    }
    void windowShowsEverythingWhole()
    {
        QFETCH(QSize, size);
        ShopFixture f;
        // The six codes "61" to "66" each contain "6", so after they are added "6" lists all six.
        for (const char *code : {"61", "62", "63", "64", "65", "66"})
            addProduct(f.db(), code, "1");
        Checkout w("190");
        w->setWindowState(Qt::WindowNoState);
        w->resize(size);
        for (const char *code : {"61", "62", "63", "64", "65", "66"})
            typeByHand(f, w.w, code);
        typeByHand(f, w.w, "6");
        QVERIFY(w->DBGridEh2->isVisible());
        // The largest total a basket can have.
        w->Label27->setText("-922337203685477.5807");
        // Layout is forced now so the geometry below reflects the long total.
        w->layout()->activate();
        // The widest content must fit without making the window grow.
        QCOMPARE(w->size(), size);

        const auto whole = [](QWidget *c) { return c->width() >= c->sizeHint().width(); };
        const auto placed = [&](QWidget *c) { return QRect(c->mapTo(w.w, QPoint()), c->size()); };
        QVERIFY(whole(w->Label27));
        QVERIFY(whole(w->CheckBox1));
        // The total label and the print box must not overlap.
        QVERIFY(!placed(w->Label27).intersects(placed(w->CheckBox1)));
        QVERIFY(w->rect().contains(placed(w->CheckBox1)));

        // The key hint breaks between entries only.
        QGroupBox *keys = nullptr;
        for (QGroupBox *g : w->findChildren<QGroupBox *>())
            if (g->title() == "快捷键")
                keys = g;
        QVERIFY(keys);
        QList<QRect> entries;
        for (const char *entry : {"付款/结账:F5", "修改折扣:F6", "修改数量:F8", "会员:Ins",
                                  "删除当前:delete", "删除全部:End", "打开钱箱:空格"}) {
            QLabel *label = nullptr;
            for (QLabel *l : keys->findChildren<QLabel *>())
                if (l->text() == QString::fromUtf8(entry))
                    label = l;
            QVERIFY2(label && whole(label), entry);
            const QRect r = placed(label);
            QVERIFY2(placed(keys).contains(r), entry);
            for (const QRect &other : entries)
                QVERIFY2(!other.intersects(r), entry);
            entries << r;
        }
        QVERIFY(w->rect().contains(placed(keys)));

        // Five basket rows stay in view beside the lookup list.
        const int rowsInView = w->DBGridEh1->viewport()->height()
                               / w->DBGridEh1->verticalHeader()->defaultSectionSize();
        // Rows in view are viewport height over default row height, for example 150/30 = 5.
        QVERIFY2(rowsInView >= 5, qPrintable(QString::number(rowsInView)));
        QVERIFY(w->rect().contains(placed(w->DBGridEh2)));
    }

    void discountBoxesShowTwelveDigitsWhole_data()
    {
        QTest::addColumn<int>("box");
        QTest::newRow("rate") << 1;
        QTest::newRow("amount") << 2;
        QTest::newRow("remainder") << 3;
    }
    void discountBoxesShowTwelveDigitsWhole()
    {
        QFETCH(int, box);
        ShopFixture f;
        TFdazhe d;
        d.show();
        QLineEdit *e = box == 1 ? d.Edit1 : box == 2 ? d.Edit2 : d.Edit3;
        // A sign, twelve digits, a point and four places: seventeen characters.
        const QString amount = "-123456789012.3456";
        e->setText(amount);
        const auto cursorX = [e](int pos) {
            e->setCursorPosition(pos);
            e->grab(); // the box scrolls its text when it paints
            return e->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
        };
        // A box too narrow scrolls its text to keep the cursor at the end in view.
        const int shown = cursorX(int(amount.size())) - cursorX(0);
        // The distance from the start cursor to the end cursor equals the text's full width only
        // if no part of it was scrolled out of view.
        QCOMPARE(shown, QFontMetrics(e->font()).horizontalAdvance(amount));
    }

    void emptyBasketKeysDoNothing()
    {
        ShopFixture f;
        addProduct(f.db(), "P", "2");
        Checkout w("600");
        bool shown = false;
        // If F6 or F8 opens a dialog, this timer fires inside its modal loop and rejects it, which
        // sets shown.
        QTimer::singleShot(0, [&] { shown = anyDialogShown(); });
        for (int key : {Qt::Key_F6, Qt::Key_F8, Qt::Key_Delete, Qt::Key_End})
            QTest::keyClick(w->Edit1, Qt::Key(key));
        // With no dialog open, the timer runs here instead.
        QCoreApplication::processEvents();
        QVERIFY(!shown);
        QCOMPARE(w->Label27->text(), QString("0"));
        QVERIFY(f.messages.shown.isEmpty());

        // Deleting the last row shows "0"; End empties the basket.
        typeByHand(f, w.w, "P");
        QTest::keyClick(w->DBGridEh1, Qt::Key_Delete);
        QVERIFY(basketRows(f.db(), "600").isEmpty());
        QCOMPARE(w->Label27->text(), QString("0"));
        typeByHand(f, w.w, "P");
        typeByHand(f, w.w, "P");
        QCOMPARE(w->Label27->text(), QString("4"));
        QTest::keyClick(w->Edit1, Qt::Key_End);
        QVERIFY(basketRows(f.db(), "600").isEmpty());
        QCOMPARE(w->Label27->text(), QString("0"));
    }

    void twoWindowsKeepTheirOwnBaskets()
    {
        ShopFixture f;
        addProduct(f.db(), "A", "2");
        addProduct(f.db(), "B", "5");
        // A basket left behind under a reused key is emptied when the window shows.
        f.db().exec("insert into 销售临时表 (条形码, 时间, 金额合计) values ('X', '701', 9)");
        // The row left under 701 carries amount 9; the window's show must remove it.
        Checkout one("701");
        Checkout two("702");
        QVERIFY(basketRows(f.db(), "701").isEmpty());
        typeByHand(f, one.w, "A");
        typeByHand(f, two.w, "B");
        typeByHand(f, two.w, "B");
        QCOMPARE(one->Label27->text(), QString("2"));
        QCOMPARE(two->Label27->text(), QString("10"));
        QCOMPARE(xiaoshou_list.size(), 2);

        // Closing deletes this window's basket rows and drops it from xiaoshou_list; the other
        // basket stays.
        one->close();
        QVERIFY(basketRows(f.db(), "701").isEmpty());
        QCOMPARE(basketRows(f.db(), "702"), QStringList{"B 2 100 10"});
        QCOMPARE(xiaoshou_list.size(), 1);
        QCOMPARE(xiaoshou_list[0].data(), static_cast<QObject *>(two.w.data()));
        // The window is deleted later through the event queue; running deferred deletes nulls the
        // QPointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(one.w.isNull());
    }

    void spaceOpensTheDrawerAndNeverReachesAControl()
    {
        ShopFixture f;
        // The drawer port is a file, so the bytes sent can be read back.
        qianxiang_duankou = f.path("drawer.bin");
        Checkout w("800");
        testsupport::typeText(w->Edit1, "12");
        // Space opens the drawer and is not typed into the box.
        QTest::keyClick(w->Edit1, Qt::Key_Space);
        QCOMPARE(w->Edit1->text(), QString("12"));
        // Space does not tick the box either.
        QTest::keyClick(w->CheckBox1, Qt::Key_Space);
        QVERIFY(!w->CheckBox1->isChecked());
        QFile port(qianxiang_duankou);
        QVERIFY(port.open(QIODevice::ReadOnly));
        QCOMPARE(port.readAll(), sales::kDrawerPulse);
        QVERIFY(f.messages.shown.isEmpty());
    }

    void memberDialog()
    {
        ShopFixture f;
        // 120.5 points and the fixed 金卡 and 12.5 must show up in the five member boxes.
        addMember(f.db(), "8001", "李四", "120.5");
        addMember(f.db(), "9009", "王五", "1");
        // Two members share card 9009, which the dialog must refuse as ambiguous.
        addMember(f.db(), "9009", "赵六", "1");
        Checkout w("900");
        const DialogScript<TFhuiyuan> first([&](TFhuiyuan *d) {
            testsupport::typeText(d->Edit1, "8001");
            QTest::keyClick(d->Edit1, Qt::Key_Return);
        });
        QTest::keyClick(w->Edit1, Qt::Key_Insert);
        QVERIFY(first.shown());
        QCOMPARE((QStringList{w->Edit3->text(), w->Edit4->text(), w->Edit5->text(),
                              w->Edit6->text(), w->Edit7->text()}),
                 (QStringList{"8001", "李四", "120.5", "金卡", "12.5"}));

        const DialogScript<TFhuiyuan> second([&](TFhuiyuan *d) {
            // 800 is only part of 8001, so no member is found and the dialog stays open.
            testsupport::typeText(d->Edit1, "800");
            d->Button1Click();
            QVERIFY(d->isVisible());
            d->Edit1->setText("9009");
            d->Button1Click();
        });
        QTest::keyClick(w->DBGridEh1, Qt::Key_Insert);
        QVERIFY(second.shown());
        QVERIFY(second.stayedOpen());
        QCOMPARE(f.messages.texts(), (QStringList{"没有找到该会员", "该会员卡号对应多个客户资料"}));
        // Closing the dialog without a member detaches the one shown.
        QCOMPARE(w->Edit3->text(), QString());
        QCOMPARE(w->Edit4->text(), QString());
    }

    void cardLookedUpAgain_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("name");   // 姓名 afterwards
        QTest::addColumn<QString>("shown");  // 会员卡 and 积分 afterwards
        // 12 matches its own card exactly, though 112 and 120 also contain it.
        QTest::newRow("exact card that is part of two others") << "12" << "" << "甲" << "12 5";
        // 2 is in all three cards: the count is shown, the old name stays and the points box
        // empties.
        QTest::newRow("similar to three") << "2" << "没有相似的会员卡号数为：3个" << "旧名" << "2 ";
        QTest::newRow("none") << "77" << "没有找到相似的会员卡号" << "旧名" << "77 ";
        // 11 is only in 112, so that member is taken.
        QTest::newRow("part of one card") << "11" << "" << "乙" << "112 6";
    }
    void cardLookedUpAgain()
    {
        QFETCH(QString, card);
        QFETCH(QString, message);
        QFETCH(QString, name);
        QFETCH(QString, shown);
        ShopFixture f;
        addMember(f.db(), "12", "甲", "5");
        addMember(f.db(), "112", "乙", "6");
        addMember(f.db(), "120", "丙", "7");
        Checkout w("950");
        w->Edit3->setText(card);
        w->Edit4->setText("旧名");
        QTest::keyClick(w->Edit3, Qt::Key_Return);
        QCOMPARE(f.messages.lastText(), message);
        QCOMPARE(w->Edit4->text(), name);
        QCOMPARE(w->Edit3->text() + ' ' + w->Edit5->text(), shown);
    }

    void printSwitchFollowsTheBox()
    {
        ShopFixture f;
        // Reading with a default of "default" tells a missing key from a stored value.
        const store::IniFile ini(store::tsyqIniPath());
        {
            Checkout w("1001");
            QVERIFY(!w->CheckBox1->isChecked());
            QCOMPARE(ini.read("销售打印", "类型", "default"), QString("不打印"));
            QTest::mouseClick(w->CheckBox1, Qt::LeftButton);
            // A click on the box writes the setting at once.
            QCOMPARE(ini.read("销售打印", "类型", "default"), QString("打印"));
        }
        // A new window starts from the setting the previous one saved.
        Checkout next("1002");
        QVERIFY(next->CheckBox1->isChecked());
        QCOMPARE(ini.read("销售打印", "类型", "default"), QString("打印"));
    }
};

SHOP_TEST(TestCheckout)
#include "tst_checkout.moc"
