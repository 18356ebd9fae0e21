/*
 * Tests for the sale operations: the day's sale numbers, settling a basket into 销售明细表, payment
 * modes, stored-value refusals, rollback when settling fails, and returns. Each test except
 * saleNumbers builds a fresh ShopFixture. It adds basket rows under kKey, calls sales::settle or
 * sales::returnSale, then reads the tables back. Basket rows must be added before settle, which
 * consumes the rows of its key and leaves other keys alone. refusalOf turns a thrown Refusal into
 * its text so it can be compared with the message constants.
 */
#include "salesfixture.h"

#include "sales/billops.h"
#include "sales/saleops.h"
#include "store/datamodule.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"

using namespace salestest;
using sales::PayMode;
using sales::Refusal;
using testsupport::ShopFixture;

namespace {
// Basket key used by every basket row the tests settle. Rows under any other key stand for another
// window's basket.
const QString kKey = QStringLiteral("777");

// Only the basket key and card are set, and the payment keeps the Sale defaults. The tests use an
// empty card as a sale with no member attached.
sales::Sale cashSale(const QString &card = {})
{
    sales::Sale s;
    s.basketKey = kKey;
    s.card = card;
    return s;
}

// Returns the text of a Refusal thrown by f, or an empty string when f returns. Any other
// exception passes through, so a store::Error is never mistaken for a refusal.
QString refusalOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Refusal &r) {
        return r.text();
    }
    return QString();
}
} // namespace

class TestSaleOps : public QObject
{
    Q_OBJECT
private slots:
    void saleNumbers_data()
    {
        // maxNo is the largest number stored, as yyyyMMdd plus a four-digit counter. For example,
        // 202612120009 leads to 202612120010, and yesterday's 202612119876 restarts today at 0001.
        QTest::addColumn<QString>("maxNo");
        QTest::addColumn<QString>("next");
        QTest::newRow("first of the day") << "" << "202612120001";
        QTest::newRow("yesterday's larger number") << "202612119876" << "202612120001";
        QTest::newRow("0009 then 0010") << "202612120009" << "202612120010";
        QTest::newRow("0999 then 1000") << "202612120999" << "202612121000";
        QTest::newRow("past 9999 refused") << "202612129999" << "";
    }
    void saleNumbers()
    {
        QFETCH(QString, maxNo);
        QFETCH(QString, next);
        const QDate today(2026, 12, 12);
        // An empty expected number marks the row that must be refused with kDayFull. The lambda
        // drops the result, since only the refusal text is compared.
        if (next.isEmpty())
            QCOMPARE(refusalOf([&] { sales::nextSaleNo(maxNo, today); }), sales::kDayFull);
        else
            QCOMPARE(sales::nextSaleNo(maxNo, today), next);
    }

    // The day's numbering reads what is stored: yesterday's sales do not count, and a
    // returned latest sale gives its number to the next one.
    void numberingFollowsStoredSales()
    {
        ShopFixture f;
        auto &db = f.db();
        // These three sales are stamped on the 11th and carry its prefix, so the first sale on the
        // 12th still gets 0001.
        f.clock.time = QDateTime(QDate(2026, 12, 11), QTime(23, 59, 59));
        for (int i = 0; i < 3; ++i) {
            addBasketRow(db, kKey, "可乐", "1", "3", "1");
            sales::settle(db, cashSale(), f.clock.time);
        }
        f.clock.time = QDateTime(QDate(2026, 12, 12), QTime(0, 0, 0));
        addBasketRow(db, kKey, "可乐", "1", "3", "1");
        QCOMPARE(sales::settle(db, cashSale(), f.clock.time).saleNo, QString("202612120001"));
        addBasketRow(db, kKey, "可乐", "1", "3", "1");
        QCOMPARE(sales::settle(db, cashSale(), f.clock.time).saleNo, QString("202612120002"));
        // Returning 0002 removes its rows, so the largest stored number for the day falls back to
        // 0001 and the next sale reuses 0002.
        sales::returnSale(db, "202612120002");
        addBasketRow(db, kKey, "可乐", "1", "3", "1");
        QCOMPARE(sales::settle(db, cashSale(), f.clock.time).saleNo, QString("202612120002"));
    }

    // A copy that read the time just before midnight and got the lock just after another
    // copy's first sale of the new day continues its own day's numbers.
    void saleStampedAtNextMidnightDoesNotResetTheDay()
    {
        ShopFixture f;
        auto &db = f.db();
        // The clock stays just before midnight of the 12th. The inserted row for the 13th carries
        // another day's prefix, so the next sale continues at 0002.
        f.clock.time = QDateTime(QDate(2026, 12, 12), QTime(23, 59, 59));
        addBasketRow(db, kKey, "可乐", "1", "3", "1");
        QCOMPARE(sales::settle(db, cashSale(), f.clock.time).saleNo, QString("202612120001"));
        db.exec("insert into 销售明细表 (销售单号, 日期时间) values ('202612130001', :t)",
                {{"t", QDateTime(QDate(2026, 12, 13), QTime(0, 0))}});
        addBasketRow(db, kKey, "可乐", "1", "3", "1");
        QCOMPARE(sales::settle(db, cashSale(), f.clock.time).saleNo, QString("202612120002"));
    }

    void dayFullRefusesAndWritesNothing()
    {
        ShopFixture f;
        auto &db = f.db();
        // A stored 9999 for today fills the day. The refusal leaves that row alone, keeps the
        // basket row and creates no stock row for the unknown product.
        db.exec("insert into 销售明细表 (销售单号, 日期时间) values ('202612129999', :t)",
                {{"t", f.clock.time}});
        addBasketRow(db, kKey, "可乐", "1", "3", "1");
        QCOMPARE(refusalOf([&] { sales::settle(db, cashSale(), f.clock.time); }), sales::kDayFull);
        QCOMPARE(count(db, "销售明细表"), 1);
        QCOMPARE(count(db, "销售临时表"), 1);
        QCOMPARE(count(db, "库存总表"), 0);
    }

    void threeRowsShareNumberTimeAndTotal()
    {
        ShopFixture f;
        auto &db = f.db();
        // The operator name stored in 操作员 on each written row.
        caozuoyuan = "admin";
        addStock(db, "可乐", "10", "50", "5");
        addBasketRow(db, kKey, "可乐", "1", "5", "2");
        // The sixth argument acts as a discount percent: 2×2 at 10 is 20, 1×10 at 90 is 9, and
        // 3×3.33 at 95 is 9.4905.
        addBasketRow(db, kKey, "面包", "2", "10", "1", "90");
        addBasketRow(db, kKey, "牛奶", "3", "3.33", "3", "95");
        addBasketRow(db, "other", "可乐", "1", "5", "7"); // another window's basket
        const auto done = sales::settle(db, cashSale(), f.clock.time);

        store::Query q = db.query("select * from 销售明细表 order by 编号");
        QCOMPARE(q.recordCount(), 3);
        for (q.first(); !q.eof(); q.next()) {
            QCOMPARE(q.text("销售单号"), done.saleNo);
            QCOMPARE(q.dateTime("日期时间"), f.clock.time);
            // 折后金额 holds the whole sale's total on every row: 10 + 9 + 9.4905 = 28.4905.
            QCOMPARE(q.text("折后金额"), QString("28.4905"));
            QCOMPARE(q.text("操作员"), QString("admin"));
        }
        q.last();
        // 金额合计 holds the line's own amount, here the 牛奶 line after its 95 percent discount.
        QCOMPARE(q.text("金额合计"), QString("9.4905"));
        QCOMPARE(q.text("打折"), QString("95"));
        // Selling 2 from 10 / 50 at cost 5 leaves 8 / 40; an unknown product goes negative.
        QCOMPARE(stockOf(db, "可乐"), m("8"));
        QCOMPARE(stockOf(db, "可乐", "库存总额"), m("40"));
        QCOMPARE(stockOf(db, "可乐", "单位成本"), m("5"));
        // 牛奶 has no stock row, so settling creates one with quantity -3 and a zero total.
        QCOMPARE(stockOf(db, "牛奶"), m("-3"));
        QCOMPARE(stockOf(db, "牛奶", "库存总额"), m("0"));
        QCOMPARE(count(db, "销售临时表 where 时间=:k", {{"k", kKey}}), 0);
        QCOMPARE(count(db, "销售临时表 where 时间='other'"), 1);
    }

    void paymentModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("signer");
        QTest::addColumn<QStringList>("expected"); // 收款方式 签单人 现金收入 代金卷 信用卡收取 账户支付
        // In cash mode 现金收入 records the basket total, 3 × 10 = 30, not the 5 put in payment.cash.
        // Combined mode stores the four parts as typed.
        QTest::newRow("cash 50 tendered for 30 records 30")
            << int(PayMode::Cash) << "" << QStringList{"", "", "30", "", "", ""};
        QTest::newRow("signed bill with empty name")
            << int(PayMode::SignedBill) << "" << QStringList{"签单", "", "", "", "", ""};
        QTest::newRow("signed bill with a name")
            << int(PayMode::SignedBill) << "李四" << QStringList{"签单", "李四", "", "", "", ""};
        QTest::newRow("combined as typed")
            << int(PayMode::Combined) << "" << QStringList{"", "", "5", "6", "7", "12"};
    }
    void paymentModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, signer);
        QFETCH(QStringList, expected);
        ShopFixture f;
        auto &db = f.db();
        addMember(db, "12", "100", "50");
        addBasketRow(db, kKey, "可乐", "1", "10", "3");
        sales::Sale s = cashSale("12");
        s.payment.mode = PayMode(mode);
        s.payment.signer = signer;
        s.payment.cash = m("5");
        s.payment.voucher = m("6");
        s.payment.creditCard = m("7");
        s.payment.storedValue = m("12");
        sales::settle(db, s, f.clock.time);

        const store::Query q = db.query("select * from 销售明细表");
        const QStringList columns{"收款方式", "签单人", "现金收入", "代金卷", "信用卡收取", "账户支付"};
        for (int i = 0; i < columns.size(); ++i)
            QCOMPARE(q.text(columns[i]), expected[i]);
        // Outside signed bills these two columns are null, not empty text, which q.text alone
        // cannot tell apart.
        QCOMPARE(q.isNull("收款方式"), PayMode(mode) != PayMode::SignedBill);
        QCOMPARE(q.isNull("签单人"), PayMode(mode) != PayMode::SignedBill);
        QCOMPARE(q.text("会员卡号"), QString("12"));
        // Every mode credits the points at once; only stored value lowers the balance.
        QCOMPARE(memberValue(db, "12", "积分"), m("130"));
        QCOMPARE(memberValue(db, "12", "帐户余额"),
                 PayMode(mode) == PayMode::Combined ? m("38") : m("50"));
    }

    void storedValueRefusals_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("balance short") << "12" << "30" << sales::kBalanceShort;
        QTest::newRow("no member attached") << "" << "1" << sales::kStoredValueNeedsMember;
        QTest::newRow("member gone") << "99" << "1" << sales::kStoredValueNoMember.arg("99");
    }
    void storedValueRefusals()
    {
        QFETCH(QString, card);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        ShopFixture f;
        auto &db = f.db();
        // A balance of 29.9999 is one ten-thousandth short of the 30 asked in the first row. The
        // card 99 of the last row has no member at all.
        addMember(db, "12", "100", "29.9999");
        addStock(db, "可乐", "10", "50", "5");
        addBasketRow(db, kKey, "可乐", "1", "10", "3");
        sales::Sale s = cashSale(card);
        s.payment.mode = PayMode::Combined;
        s.payment.storedValue = Money::parse(stored);
        s.payment.cash = m("30") - s.payment.storedValue; // the parts add up to the total
        QCOMPARE(refusalOf([&] { sales::settle(db, s, f.clock.time); }), message);
        // Whatever the refusal, nothing is written: the basket row remains and stock, balance and
        // points keep their values.
        QCOMPARE(count(db, "销售明细表"), 0);
        QCOMPARE(count(db, "销售临时表"), 1);
        QCOMPARE(stockOf(db, "可乐"), m("10"));
        QCOMPARE(memberValue(db, "12", "帐户余额"), m("29.9999"));
        QCOMPARE(memberValue(db, "12", "积分"), m("100"));
    }

    void failureBeforeCommitLeavesNothing()
    {
        ShopFixture f;
        auto &db = f.db();
        addMember(db, "12", "100", "30");
        addStock(db, "可乐", "10", "50", "5");
        addBasketRow(db, kKey, "可乐", "1", "10", "3");
        QString seenNo;
        try {
            // The callback receives the settled sale before the commit. Throwing from it aborts
            // the settlement, even though a number was already assigned.
            sales::settle(db, cashSale("12"), f.clock.time, [&](const sales::SettledSale &s) {
                seenNo = s.saleNo;
                QCOMPARE(s.lines.size(), 1);
                throw store::Error("打印机没有响应");
            });
            // Reached only if settle returns although the callback threw.
            QFAIL("settled although the receipt failed");
        } catch (const store::Error &e) {
            QCOMPARE(e.text(), QString("打印机没有响应"));
        }
        QCOMPARE(seenNo, QString("202612120001"));
        QCOMPARE(count(db, "销售明细表"), 0);
        QCOMPARE(count(db, "销售临时表"), 1);
        QCOMPARE(stockOf(db, "可乐"), m("10"));
        QCOMPARE(memberValue(db, "12", "积分"), m("100"));
        // The failed settlement must not leave a transaction open for the next caller.
        QVERIFY(!db.inTransaction());
    }

    void returnTakesEverythingBack()
    {
        ShopFixture f;
        auto &db = f.db();
        addMember(db, "12", "100", "30");
        addStock(db, "可乐", "10", "50", "5");
        addStock(db, "面包", "4", "8", "2");
        addBasketRow(db, kKey, "可乐", "1", "5", "2");
        // Two 可乐 rows under different codes take 2 + 1 = 3 from stock, leaving 7. The sale totals
        // 10 + 5 + 30 = 45, paid as 25 cash plus 20 stored value. So points rise to 145 and the
        // balance falls to 10.
        addBasketRow(db, kKey, "可乐", "11", "5", "1");
        addBasketRow(db, kKey, "面包", "2", "10", "3");
        sales::Sale s = cashSale("12");
        s.payment.mode = PayMode::Combined;
        s.payment.cash = m("25");
        s.payment.storedValue = m("20");
        const QString no = sales::settle(db, s, f.clock.time).saleNo;
        QCOMPARE(stockOf(db, "可乐"), m("7"));
        QCOMPARE(memberValue(db, "12", "积分"), m("145"));
        QCOMPARE(memberValue(db, "12", "帐户余额"), m("10"));
        db.exec("delete from 库存总表 where 品名='面包'"); // deleted since the sale

        // rows counts the detail rows taken back. 可乐 returns to 10 units and a total of 50. The
        // deleted 面包 row is recreated with quantity 3 and a zero total.
        const auto back = sales::returnSale(db, no);
        QCOMPARE(back.rows, 3);
        QCOMPARE(stockOf(db, "可乐"), m("10"));
        QCOMPARE(stockOf(db, "可乐", "库存总额"), m("50"));
        QCOMPARE(stockOf(db, "面包"), m("3"));
        QCOMPARE(stockOf(db, "面包", "库存总额"), m("0"));
        QCOMPARE(memberValue(db, "12", "积分"), m("100"));
        QCOMPARE(memberValue(db, "12", "帐户余额"), m("30"));
        QCOMPARE(count(db, "销售明细表"), 0);
        // A second return of the same number is refused, and stock stays unchanged.
        QCOMPARE(refusalOf([&] { sales::returnSale(db, no); }), sales::kNoSuchSale);
        QCOMPARE(stockOf(db, "可乐"), m("10"));
    }

    // A signed bill and what the signed-bill desk did to it: the return leaves the member as
    // before the sale.
    void returnOfSignedBill_data()
    {
        // An empty value leaves the bill open. 现金 collects it with collectCash, and 联合结账 collects
        // it with collectCombined, taking 10 of stored value.
        QTest::addColumn<QString>("collection");
        QTest::newRow("still open") << "";
        QTest::newRow("collected in cash") << "现金";
        QTest::newRow("collected combined with stored value") << "联合结账";
    }
    void returnOfSignedBill()
    {
        QFETCH(QString, collection);
        ShopFixture f;
        auto &db = f.db();
        addMember(db, "12", "100", "50");
        addBasketRow(db, kKey, "可乐", "1", "10", "2");
        addBasketRow(db, kKey, "面包", "2", "5", "2");
        sales::Sale s = cashSale("12");
        s.payment.mode = PayMode::SignedBill;
        const QString no = sales::settle(db, s, f.clock.time).saleNo;
        if (collection == "现金") {
            sales::collectCash(db, no, m("50"), m("27"), m("9"));
        } else if (collection == "联合结账") {
            sales::CombinedPayment pay;
            pay.cash = m("20");
            pay.storedValue = m("10");
            sales::collectCombined(db, no, "12", m("30"), pay);
        }
        // In each case the 30 points of the sale are taken back. Any stored value paid at
        // collection is restored, leaving the member at 100 and 50.
        const auto back = sales::returnSale(db, no);
        QCOMPARE(back.card, QString("12"));
        QCOMPARE(memberValue(db, "12", "积分"), m("100"));
        QCOMPARE(memberValue(db, "12", "帐户余额"), m("50"));
    }

    void failedReturnChangesNothing()
    {
        ShopFixture f;
        auto &db = f.db();
        addStock(db, "可乐", "10", "50", "5");
        addBasketRow(db, kKey, "可乐", "1", "5", "2");
        addBasketRow(db, kKey, "面包", "2", "10", "3");
        const QString no = sales::settle(db, cashSale(), f.clock.time).saleNo;
        // The second line's stock row cannot be written.
        testsupport::refuseWrites(db, "拒绝", "insert", "库存总表", "库存表被锁定", "new.品名='面包'");
        db.exec("delete from 库存总表 where 品名='面包'");
        // The refused stock write makes the whole return fail. 可乐 stays at its post-sale 8, and
        // both detail rows remain.
        QVERIFY_THROWS_EXCEPTION(store::Error, sales::returnSale(db, no));
        QCOMPARE(stockOf(db, "可乐"), m("8"));
        QCOMPARE(count(db, "销售明细表"), 2);
    }
};

SHOP_TEST(TestSaleOps)
#include "tst_saleops.moc"
