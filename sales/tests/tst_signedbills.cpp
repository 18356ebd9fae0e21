/*
 * Tests signed bills, sales settled as 签单 and collected later. Covered are the discount
 * arithmetic, collection in cash or combined payment through sales::collectCash and
 * sales::collectCombined, the collection dialog Tfqiandan_shoukuan, and the query window
 * Tqiandan_chaxun with its report. signedBill settles a basket the way checkout does, so each bill
 * already carries its member's points before collection. billRows reads back the columns a
 * collection writes, and refusalOf turns a store::Refusal into its text. Refused collections are
 * checked to leave the bill rows, balance, points, 签单收款记录 and 操作日志 as they were.
 */
#include "salesfixture.h"

#include "sales/billops.h"
#include "sales/collectiondialog.h"
#include "sales/saleops.h"
#include "sales/signedbillquery.h"
#include "store/recordset.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"
#include "ui/amountedit.h"
#include "ui/grid.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using namespace salestest;
using testsupport::ShopFixture;

namespace {
struct Line
{
    // Product name, unit price and quantity as texts, parsed when the basket row is written.
    const char *name, *price, *qty;
};

// A signed bill as the checkout settles it: the member's points are credited at once.
QString signedBill(store::Database &db, const QDateTime &at, const QString &card,
                   const QString &signer, const QList<Line> &lines)
{
    // Barcodes are a running count 1, 2, … for each line, and every call uses basket key k.
    int code = 0;
    for (const Line &l : lines)
        addBasketRow(db, "k", QString::fromUtf8(l.name), QString::number(++code), l.price, l.qty);
    sales::Sale s;
    s.basketKey = "k";
    s.card = card;
    // The bill has no tender, only a signer; its number is what later collections address.
    s.payment.mode = sales::PayMode::SignedBill;
    s.payment.signer = signer;
    return sales::settle(db, s, at).saleNo;
}

// Every row of the bill, one text per row: the columns a collection writes.
QStringList billRows(store::Database &db, const QString &no)
{
    // Each row becomes one comma-joined text of eight columns, with null columns as empty fields,
    // so an open bill reads as 签单,50,100 followed by five empty fields.
    QStringList out;
    store::Query q = db.query("select * from 销售明细表 where 销售单号=:n", {{"n", no}});
    for (q.first(); !q.eof(); q.next()) {
        QStringList v;
        for (const char *c : {"收款方式", "折后金额", "打折", "实付货款", "现金收入", "代金卷",
                              "信用卡收取", "账户支付"})
            v << q.text(c);
        out << v.join(',');
    }
    return out;
}

QString refusalOf(const std::function<void()> &f)
{
    // Only store::Refusal is caught; any other exception escapes and fails the test. An empty
    // result means the call went through.
    try {
        f();
    } catch (const store::Refusal &r) {
        return r.text();
    }
    return QString();
}

void retype(QLineEdit *e, const QString &text)
{
    // Clears the box and types key by key, so the handlers that react to each change run as they
    // would for a user.
    e->clear();
    testsupport::typeText(e, text);
}
} // namespace

class TestSignedBills : public QObject
{
    Q_OBJECT
private slots:
    void discount_data()
    {
        QTest::addColumn<QString>("lineSum");
        QTest::addColumn<QString>("tenths");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("percent");
        QTest::newRow("full price") << "50" << "10" << "50" << "100";
        QTest::newRow("nine tenths") << "60" << "9" << "54" << "90";
        QTest::newRow("half a tenth") << "33.33" << "9.5" << "31.6635" << "95";
        // 0.0003 × 0.5 = 0.00015 is rounded once, half to even, to 0.0002.
        QTest::newRow("rounded once, half to even") << "0.0003" << "5" << "0.0002" << "50";
    }
    void discount()
    {
        QFETCH(QString, lineSum);
        QFETCH(QString, tenths);
        QFETCH(QString, total);
        QFETCH(QString, percent);
        // Worked numbers: 60 at 9 tenths gives 54, 33.33 at 9.5 tenths gives 31.6635, and 9.5
        // tenths is 95 percent.
        QCOMPARE(sales::discountedTotal(Money::parse(lineSum), Money::parse(tenths)).toString(),
                 total);
        QCOMPARE(sales::tenthsToPercent(Money::parse(tenths)).toString(), percent);
    }

    // A bill of 50 (30 + 20) to a member with 50 points after the sale and a balance of 30.
    void combined_data()
    {
        // member chooses between collecting with card 12 and with no card.
        QTest::addColumn<bool>("member");
        QTest::addColumn<QStringList>("amounts"); // cash, voucher, stored value, credit card
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("balance");
        // Bill of 10 × 3 + 10 × 2 = 50. Each accepted row leaves the balance at 30 minus its
        // stored value.
        QTest::newRow("cash, voucher and stored value")
            << true << QStringList{"20", "10", "20", "0"} << "" << "10";
        QTest::newRow("the whole balance")
            << true << QStringList{"20", "0", "30", "0"} << "" << "0";
        QTest::newRow("stored value above the balance")
            << true << QStringList{"10", "0", "40", "0"} << sales::kBalanceShort << "30";
        QTest::newRow("amounts short of the total")
            << true << QStringList{"20", "10", "0", "0"} << sales::kCombinedNotDue << "30";
        QTest::newRow("negative stored value")
            << true << QStringList{"60", "0", "-10", "0"} << sales::kStoredValueNegative << "30";
        // The parts add up to 50, but a negative cash part is refused on its own.
        QTest::newRow("negative cash, stored value above the total")
            << true << QStringList{"-10", "0", "30", "30"} << "现金不能是负数" << "30";
        // Two maxima cannot be summed and are reported as not adding up to the total, not as an
        // error.
        QTest::newRow("parts beyond any amount")
            << true << QStringList{"922337203685477.5807", "922337203685477.5807", "0", "0"}
            << sales::kCombinedNotDue << "30";
        QTest::newRow("no member, no stored value")
            << false << QStringList{"30", "0", "0", "20"} << "" << "30";
        // Without a member there is no balance, so any stored value is refused as the balance
        // being short.
        QTest::newRow("no member, stored value")
            << false << QStringList{"40", "0", "10", "0"} << sales::kBalanceShort << "30";
    }
    void combined()
    {
        QFETCH(bool, member);
        QFETCH(QStringList, amounts);
        QFETCH(QString, refusal);
        QFETCH(QString, balance);
        ShopFixture f;
        auto &db = f.db();
        addMember(db, "12", "0", "30");
        // An empty card means the bill was settled with no member.
        const QString card = member ? "12" : "";
        const QString no = signedBill(db, f.clock.time, card, "李四", {{"可乐", "10", "3"},
                                                                      {"面包", "10", "2"}});
        const QStringList open = billRows(db, no);
        sales::CombinedPayment pay{m(qPrintable(amounts[0])), m(qPrintable(amounts[1])),
                                   m(qPrintable(amounts[2])), m(qPrintable(amounts[3]))};
        // The collection is handed the bill total of 50.
        QCOMPARE(refusalOf([&] { sales::collectCombined(db, no, card, m("50"), pay); }), refusal);

        QCOMPARE(memberValue(db, "12", "帐户余额").toString(), balance);
        // The sale credited the points; the collection does not add them again.
        QCOMPARE(memberValue(db, "12", "积分"), member ? m("50") : m("0"));
        if (!refusal.isEmpty()) {
            QCOMPARE(billRows(db, no), open);
            return;
        }
        // The expected row shows the collected total of 50 at 100 percent, then cash, voucher, the
        // credit card part and finally the stored value, in column order.
        const QString row = "联合结账,50,100,50," + amounts[0] + ',' + amounts[1] + ','
                            + amounts[3] + ',' + amounts[2];
        // Both rows of the bill carry the same collection values.
        QCOMPARE(billRows(db, no), QStringList(2, row));
        // The shift summary sees what paid it; the audit trail has one event.
        const store::Query rec = db.query("select * from 签单收款记录");
        QCOMPARE(rec.text("收款方式"), QString("联合结账"));
        QCOMPARE(rec.money("收储值"), m(qPrintable(amounts[2])));
        QCOMPARE(db.query("select count(*) as n from 操作日志 where 事件类型='签单收款'").value("n")
                     .toInt(), 1);
    }

    // Collected once: a second collection of either kind finds the bill no longer open and
    // changes nothing, also the member's balance.
    void collectedOnce()
    {
        ShopFixture f;
        auto &db = f.db();
        addMember(db, "12", "0", "30");
        // A bill of 10 × 6 = 60 for member 12, with no signer.
        const QString no = signedBill(db, f.clock.time, "12", "", {{"可乐", "10", "6"}});
        // The first cash collection is refused as paying too little and leaves the bill open.
        QCOMPARE(refusalOf([&] { sales::collectCash(db, no, m("50"), m("60"), m("10")); }),
                 sales::kPaidTooLittle);
        // At 9 tenths the bill collects 54, which is recorded in 折后金额, 实付货款 and 现金收入.
        sales::collectCash(db, no, m("60"), m("54"), m("9"));
        const QStringList collected = billRows(db, no);
        QCOMPARE(collected, QStringList{"现金,54,90,54,54,,,"});
        // After one collection, both a cash and a combined collection are refused with
        // kBillNotOpen; the combined one would have taken 30 of stored value.
        QCOMPARE(refusalOf([&] { sales::collectCash(db, no, m("60"), m("60"), m("10")); }),
                 sales::kBillNotOpen);
        sales::CombinedPayment pay{m("30"), m("0"), m("30"), m("0")};
        QCOMPARE(refusalOf([&] { sales::collectCombined(db, no, "12", m("60"), pay); }),
                 sales::kBillNotOpen);
        QCOMPARE(billRows(db, no), collected);
        QCOMPARE(memberValue(db, "12", "帐户余额"), m("30"));
        // One collection recorded, in cash; the refused ones left nothing behind.
        const store::Query rec = db.query("select * from 签单收款记录");
        QCOMPARE(rec.recordCount(), 1);
        QCOMPARE(rec.money("收现金"), m("54"));
        // Only the successful collection logged an event.
        QCOMPARE(db.query("select count(*) as n from 操作日志").value("n").toInt(), 1);
        // A returned bill is no open bill either.
        sales::returnSale(db, no);
        QCOMPARE(refusalOf([&] { sales::collectCash(db, no, m("60"), m("60"), m("10")); }),
                 sales::kBillNotOpen);
    }

    // The desk's main road: list, ask, answer Cancel, answer OK, the bill leaves the list.
    void cashCollectionAtTheDesk()
    {
        ShopFixture f;
        auto &db = f.db();
        addMember(db, "12", "0", "0", "张三");
        // Two bills: 李四's for member 张三 has two rows, and 王五's has one row and no member.
        const QString no = signedBill(db, f.clock.time, "12", "李四", {{"可乐", "10", "3"},
                                                                      {"面包", "10", "2"}});
        signedBill(db, f.clock.time, "", "王五", {{"可乐", "10", "1"}});
        Tqiandan_chaxun w;
        w.show();
        w.Edit1->setText("李");
        // Filtering signers by 李 lists the two rows of 李四's bill only.
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(w.ADOQuery1->rowCount(), 2);

        Tfqiandan_shoukuan *d = w.collectionDialog();
        QStringList seen;
        // Queued on the dialog so that it runs once Button3 has opened it and the click has not
        // yet returned.
        QTimer::singleShot(0, d, [&] {
            // Expected: 张三, card 12, 50, total 50, tendered 50 and 10 tenths; after typing 100,
            // the change is 50.
            seen << d->Edit1->text() << d->Edit2->text() << d->Edit3->text() << d->Label8->text()
                 << d->Edit5->text() << d->Edit4->text();
            retype(d->Edit5, "100");
            seen << d->Edit6->text();
            // Cancel is queued for the first question, so Return leaves the bill open and the
            // dialog up.
            f.messages.answers = {false};
            QTest::keyClick(d->Edit5, Qt::Key_Return);
            seen << billRows(db, no).first() << (d->isVisible() ? "open" : "closed");
            // The question is asked again on Enter from the grid, and this time the collection
            // goes through.
            QTest::keyClick(d->DBGridEh1, Qt::Key_Enter);
        });
        QTest::mouseClick(w.Button3, Qt::LeftButton);

        QCOMPARE(seen, QStringList({"张三", "12", "50", "50", "50", "10", "50",
                                    "签单,50,100,,,,,", "open"}));
        QCOMPARE(f.messages.texts(),
                 QStringList({"确实要收款吗？", "确实要收款吗？", sales::kCashCollected}));
        QCOMPARE(f.messages.shown[0].caption, QString("vuvadu"));
        // 100 was tendered, but the bill records 50 as paid and as cash.
        QCOMPARE(billRows(db, no), QStringList(2, "现金,50,100,50,50,,,"));
        QVERIFY(!d->isVisible());
        // The collected bill leaves the list.
        QCOMPARE(w.ADOQuery1->rowCount(), 0);
        // Nothing listed: 签单归还 does nothing.
        f.messages.clear();
        // With nothing listed, Button3 shows no question and no message.
        QTest::mouseClick(w.Button3, Qt::LeftButton);
        QVERIFY(f.messages.shown.isEmpty());
    }

    // The discount in tenths sets the total and the tendered amount; it stays for the next bill.
    void discountInTheDialog()
    {
        ShopFixture f;
        auto &db = f.db();
        const QString first = signedBill(db, f.clock.time, "", "", {{"可乐", "10", "6"}});
        const QString second = signedBill(db, f.clock.time, "", "", {{"面包", "20", "1"}});
        Tfqiandan_shoukuan d;
        d.SaleNo = first;
        d.show();
        // 60 at 9 tenths gives 54 as the total and the tendered amount, with change 0.
        retype(d.Edit4, "9");
        QCOMPARE(d.Label8->text(), QString("54"));
        QCOMPARE(d.Edit5->text(), QString("54"));
        QCOMPARE(d.Edit6->text(), QString("0"));
        // Return in the discount box collects the bill and closes the dialog.
        QTest::keyClick(d.Edit4, Qt::Key_Return);
        QCOMPARE(billRows(db, first), QStringList{"现金,54,90,54,54,,,"});
        QVERIFY(!d.isVisible());

        // The same dialog is reused for a bill of 20. The 9 tenths stay, so both total and
        // tendered show 18.
        d.SaleNo = second;
        d.show();
        QCOMPARE(d.Edit4->text(), QString("9"));
        QCOMPARE(d.Label8->text(), QString("18"));
        QCOMPARE(d.Edit5->text(), QString("18"));
    }

    // The window's keys work whatever control has the focus.
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("focused");
        // Tab 1 is combined and tab 0 cash; in this window F2, like F3, opens the combined tab.
        QTest::newRow("F3: combined, at its cash") << int(Qt::Key_F3) << 1 << "Edit7";
        QTest::newRow("F2: combined, at its cash") << int(Qt::Key_F2) << 1 << "Edit7";
        QTest::newRow("F1: cash, at the tendered amount") << int(Qt::Key_F1) << 0 << "Edit5";
        QTest::newRow("F4: the discount") << int(Qt::Key_F4) << 0 << "Edit4";
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, tab);
        QFETCH(QString, focused);
        ShopFixture f;
        Tfqiandan_shoukuan d;
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // Starts on the tab the key does not open, with the key sent to the grid.
        d.PageControl1->setCurrentIndex(key == Qt::Key_F1 ? 1 : 0);
        QTest::keyClick(d.DBGridEh1, Qt::Key(key));
        QCOMPARE(d.PageControl1->currentIndex(), tab);
        const QHash<QString, QLineEdit *> boxes{{"Edit4", d.Edit4}, {"Edit5", d.Edit5},
                                                {"Edit7", d.Edit7}};
        QVERIFY(boxes.value(focused)->hasFocus());
        // The target box has focus with all its text selected.
        QCOMPARE(boxes.value(focused)->selectedText(), boxes.value(focused)->text());
        // Escape from a combined box closes the dialog with no message.
        QTest::keyClick(d.Edit9, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QVERIFY(f.messages.shown.isEmpty());
    }

    // What the collection dialog takes for a bill of 50 to a member with a balance of 30: the
    // amounts written, or the refusal that keeps the dialog open with nothing written.
    void amountsInTheDialog_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("typed");  // 打折 收取, or 现金 代金卷 储值支付 信用卡
        QTest::addColumn<QString>("shown");      // kind:text after the question, empty: collected
        QTest::addColumn<QString>("stored");     // the bill's row as billRows gives it
        // The bill is 50, for member 12 with a balance of 30.
        const int cash = Tfqiandan_shoukuan::CashTab;
        const int combined = Tfqiandan_shoukuan::CombinedTab;
        const QString max = "922337203685477.5807";
        const QString notDue = "info:" + sales::kCombinedNotDue;
        QTest::newRow("收取 -10") << cash << QStringList{"10", "-10"} << "info:收取不能是负数" << "";
        QTest::newRow("收取 -0.01") << cash << QStringList{"10", "-0.01"} << "info:收取不能是负数"
                                   << "";
        // Unlike checkout, 0 tendered is refused here as paying too little.
        QTest::newRow("收取 0") << cash << QStringList{"10", "0"} << "info:" + sales::kPaidTooLittle
                              << "";
        QTest::newRow("收取 empty") << cash << QStringList{"10", ""}
                                  << "error:“收取”是空的，请输入数字" << "";
        QTest::newRow("收取 abc") << cash << QStringList{"10", "abc"}
                                << "error:“收取”必须是数字，“abc”不是有效的数字" << "";
        // Any tendered amount at or above 50 collects, recording 50 as paid.
        QTest::newRow("收取 the maximum")
            << cash << QStringList{"10", max} << "" << "现金,50,100,50,50,,,";
        QTest::newRow("打折 -1") << cash << QStringList{"-1", "100"} << "info:打折不能是负数" << "";
        // A discount at the maximum is refused as out of range, as info, not as an error.
        QTest::newRow("打折 the maximum")
            << cash << QStringList{max, max} << "info:“打折”超出允许范围（±" + max + "）" << "";

        QTest::newRow("现金 -10, 储值 30, 信用卡 30")
            << combined << QStringList{"-10", "0", "30", "30"} << "info:现金不能是负数" << "";
        QTest::newRow("代金卷 -0.01") << combined << QStringList{"50", "-0.01", "0", "0.01"}
                                   << "info:代金卷不能是负数" << "";
        QTest::newRow("储值支付 -10") << combined << QStringList{"60", "0", "-10", "0"}
                                   << "info:储值支付不能是负数" << "";
        QTest::newRow("信用卡 -10") << combined << QStringList{"60", "0", "0", "-10"}
                                 << "info:信用卡不能是负数" << "";
        QTest::newRow("short of 50") << combined << QStringList{"1", "0", "0", "0"} << notDue << "";
        QTest::newRow("all 0") << combined << QStringList{"0", "0", "0", "0"} << notDue << "";
        QTest::newRow("the maximum") << combined << QStringList{max, "0", "0", "0"} << notDue << "";
        QTest::newRow("two maxima") << combined << QStringList{max, max, "0", "0"} << notDue << "";
        QTest::newRow("现金 abc") << combined << QStringList{"abc", "0", "30", "20"}
                                << "error:“现金”必须是数字，“abc”不是有效的数字" << "";
        // Empty cash and voucher read as 0; 30 of stored value and 20 on the card pay the 50.
        QTest::newRow("empty boxes count as 0")
            << combined << QStringList{"", "", "30", "20"} << ""
            << "联合结账,50,100,50,0,0,20,30";
    }
    void amountsInTheDialog()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        ShopFixture f;
        auto &db = f.db();
        addMember(db, "12", "0", "30");
        const QString no = signedBill(db, f.clock.time, "12", "", {{"可乐", "10", "3"},
                                                                  {"面包", "10", "2"}});
        Tfqiandan_shoukuan d;
        d.SaleNo = no;
        d.CardNo = "12";
        d.show();
        d.PageControl1->setCurrentIndex(tab);
        const QList<QLineEdit *> boxes =
            tab == Tfqiandan_shoukuan::CashTab
                ? QList<QLineEdit *>{d.Edit4, d.Edit5}
                : QList<QLineEdit *>{d.Edit7, d.Edit8, d.Edit9, d.Edit10};
        for (int i = 0; i < boxes.size(); ++i)
            boxes[i]->setText(typed[i]);
        // Return from the grid asks the confirmation question before checking the amounts.
        QTest::keyClick(d.DBGridEh1, Qt::Key_Return);

        QStringList got;
        // mid(1) skips the confirmation question, which is always shown first.
        for (const auto &s : f.messages.shown.mid(1)) // after "确实要收款吗？"
            got << s.kind + ":" + s.text;
        if (stored.isEmpty()) {
            QCOMPARE(got.join('|'), shown);
            QVERIFY(d.isVisible());
            // A refusal leaves both rows open, the balance at 30 and no collection record.
            QCOMPARE(billRows(db, no), QStringList(2, "签单,50,100,,,,,"));
            QCOMPARE(memberValue(db, "12", "帐户余额"), m("30"));
            QCOMPARE(count(db, "签单收款记录"), 0);
            return;
        }
        QCOMPARE(got.join('|'), "info:" + (tab == Tfqiandan_shoukuan::CashTab
                                               ? sales::kCashCollected
                                               : sales::kCombinedCollected));
        QVERIFY(!d.isVisible());
        QCOMPARE(billRows(db, no), QStringList(2, stored));
        QCOMPARE(memberValue(db, "12", "帐户余额"),
                 m("30") - Money::tryParse(stored.section(',', 7, 7)).value_or(Money()));
        // The points were credited by the sale, 0 + 50, and the collection adds none.
        QCOMPARE(memberValue(db, "12", "积分"), m("50"));
    }

    // Stored value of a card that several members share would come off every balance: refused,
    // naming them, with nothing taken.
    void sharedCardPaysNoStoredValue()
    {
        ShopFixture f;
        auto &db = f.db();
        addMember(db, "12", "0", "30", "张三");
        const QString no = signedBill(db, f.clock.time, "12", "", {{"可乐", "10", "5"}});
        // A second member gets card 12 after the bill, so two members now share the card.
        addMember(db, "12", "0", "40", "李四");
        sales::CombinedPayment pay{m("20"), m("0"), m("30"), m("0")};
        QCOMPARE(refusalOf([&] { sales::collectCombined(db, no, "12", m("50"), pay); }),
                 "会员卡号12同时属于张三（客户编号1）、李四（客户编号2），不能使用储值支付。"
                 "请先在会员资料中给每位会员不同的卡号");
        // The two balances still sum to 30 + 40, so neither was charged.
        QCOMPARE(db.query("select sum(帐户余额) as s from 客户资料").money("s"), m("70"));
        QCOMPARE(billRows(db, no).first(), QString("签单,50,100,,,,,"));
        // Without stored value the card plays no part.
        pay = {m("50"), m("0"), m("0"), m("0")};
        sales::collectCombined(db, no, "12", m("50"), pay);
        QCOMPARE(billRows(db, no).first(), QString("联合结账,50,100,50,50,0,0,0"));
    }

    // Stored value above the balance keeps the dialog open with nothing written; a bill that
    // another workstation collected meanwhile is refused and the dialog closes.
    void combinedInTheDialog()
    {
        ShopFixture f;
        auto &db = f.db();
        addMember(db, "12", "0", "30");
        const QString no = signedBill(db, f.clock.time, "12", "", {{"可乐", "10", "5"}});
        Tfqiandan_shoukuan d;
        d.SaleNo = no;
        d.CardNo = "12";
        d.show();
        // F3 from the tendered box switches to the combined tab.
        QTest::keyClick(d.Edit5, Qt::Key_F3);
        retype(d.Edit7, "10");
        // 10 cash + 40 stored value asks for more than the balance of 30; the refusal follows the
        // question and the dialog stays open.
        retype(d.Edit9, "40");
        QTest::keyClick(d.Edit9, Qt::Key_Return);
        QCOMPARE(f.messages.texts(), QStringList({"确实要收款吗？", sales::kBalanceShort}));
        QVERIFY(d.isVisible());
        QCOMPARE(billRows(db, no).first(), QString("签单,50,100,,,,,"));

        retype(d.Edit7, "20");
        retype(d.Edit8, "10");
        // 20 + 10 + 20 = 50 is collected and takes 20 off the balance, leaving 10.
        retype(d.Edit9, "20");
        f.messages.clear();
        QTest::keyClick(d.Edit9, Qt::Key_Return);
        QCOMPARE(f.messages.texts(), QStringList({"确实要收款吗？", sales::kCombinedCollected}));
        QCOMPARE(billRows(db, no).first(), QString("联合结账,50,100,50,20,10,0,20"));
        QCOMPARE(memberValue(db, "12", "帐户余额"), m("10"));
        QCOMPARE(memberValue(db, "12", "积分"), m("50"));

        // Listed here, collected elsewhere.
        const QString other = signedBill(db, f.clock.time, "12", "", {{"可乐", "10", "1"}});
        d.SaleNo = other;
        d.show();
        // The bill is collected directly while the dialog shows it. Return then finds it no longer
        // open, and the dialog closes.
        sales::collectCash(db, other, m("10"), m("10"), m("10"));
        f.messages.clear();
        QTest::keyClick(d.Edit5, Qt::Key_Return);
        QCOMPARE(f.messages.texts(), QStringList({"确实要收款吗？", sales::kBillNotOpen}));
        QVERIFY(!d.isVisible());
        QCOMPARE(billRows(db, other).first(), QString("现金,10,100,10,10,,,"));
    }

    // A statement the database refuses rolls the whole collection back: the bill stays open,
    // the balance as it was; the dialog says so and closes.
    void failedCollection_data()
    {
        QTest::addColumn<bool>("combined");
        QTest::newRow("cash") << false;
        QTest::newRow("combined with stored value") << true;
    }
    void failedCollection()
    {
        QFETCH(bool, combined);
        ShopFixture f;
        auto &db = f.db();
        addMember(db, "12", "0", "30");
        const QString no = signedBill(db, f.clock.time, "12", "", {{"可乐", "10", "2"}});
        // Makes the database refuse updates of 销售明细表, so the collection fails part-way and must
        // roll back.
        testsupport::refuseWrites(db, "锁定", "update", "销售明细表", "销售明细表被锁定");
        Tfqiandan_shoukuan d;
        d.SaleNo = no;
        d.CardNo = "12";
        d.show();
        if (combined) {
            QTest::keyClick(d.Edit5, Qt::Key_F3);
            retype(d.Edit7, "10");
            // The combined case pays 10 in cash and 10 of stored value, so a balance change would
            // also have to roll back.
            retype(d.Edit9, "10");
        }
        QTest::keyClick(d.DBGridEh1, Qt::Key_Return);
        QCOMPARE(f.messages.shown.size(), 2);
        // Only the first line of the failure message is compared; more text may follow it.
        QCOMPARE(f.messages.shown[1].text.section('\n', 0, 0), sales::kCollectionFailed);
        QVERIFY(!d.isVisible());
        QCOMPARE(billRows(db, no).first(), QString("签单,20,100,,,,,"));
        QCOMPARE(memberValue(db, "12", "帐户余额"), m("30"));
    }

    // Both end days are included, from the first midnight to the one after the last day; only
    // open signed bills of matching signers are listed; the list prints as "签单报表".
    void queryAndReport()
    {
        ShopFixture f;
        auto &db = f.db();
        addMember(db, "12", "0", "0", "张三");
        const QDate today = f.clock.time.date();
        // 李四's bills fall at the last second before today, at today's midnight, at 18:00, at the
        // next midnight and one second after it. Only the middle three are in range.
        for (const QDateTime &at : {QDateTime(today.addDays(-1), QTime(23, 59, 59)),
                                    QDateTime(today, QTime(0, 0)), QDateTime(today, QTime(18, 0)),
                                    QDateTime(today.addDays(1), QTime(0, 0)),
                                    QDateTime(today.addDays(1), QTime(0, 0, 1))})
            signedBill(db, at, "12", "李四", {{"可乐", "10", "2"}});
        // 王五's bill is in range. The cash sale that follows is no signed bill and is never listed.
        signedBill(db, f.clock.time, "", "王五", {{"面包", "5", "1"}});
        addBasketRow(db, "k", "可乐", "1", "10", "1");
        sales::Sale cash;
        cash.basketKey = "k";
        sales::settle(db, cash, f.clock.time);

        Tqiandan_chaxun w;
        // A date set before show is replaced: both pickers start at today when the window shows.
        w.DateTimePicker1->setDate(today.addDays(-9));
        w.show();
        QCOMPARE(w.DateTimePicker1->date(), today);
        QCOMPARE(w.DateTimePicker2->date(), today);
        w.Edit1->setText("李");
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(w.ADOQuery1->rowCount(), 3);
        w.Edit1->clear();
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        // Without a signer filter, 李四's three bills and 王五's one are listed.
        QCOMPARE(w.ADOQuery1->rowCount(), 4);

        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QCOMPARE(f.messages.previews.size(), 1);
        const ui::ReportLayout &l = f.messages.previews[0];
        // The report is laid out on an A4 page, 210 × 297 mm.
        QCOMPARE(l.pageMm, QSizeF(210, 297));
        const ui::ReportPage &page = l.pages.first();
        for (const char *text : {"签单报表", "时间从2026-12-12至2026-12-12", "客户姓名", "购物日期",
                                 "产品名称", "数量", "配送工", "签单人姓名", "王五", "面包"})
            QVERIFY2(page.find(QString::fromUtf8(text)), text);
        QCOMPARE(w.listedLines().size(), 4);
        // The first listed line is 李四's bill at today's midnight.
        const sales::SignedBillLine first = w.listedLines().first();
        QCOMPARE(QStringList({first.customer, first.time, first.product, first.quantity,
                              first.signer}),
                 QStringList({"张三", "2026-12-12 00:00:00", "可乐", "2", "李四"}));
    }
};

SHOP_TEST(TestSignedBills)
#include "tst_signedbills.moc"
