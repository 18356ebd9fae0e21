#include "salesfixture.h"

#include "members/memberops.h"
#include "sales/billops.h"
#include "sales/returnwindow.h"
#include "sales/saleops.h"
#include "sales/salesquery.h"
#include "store/recordset.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"
#include "ui/grid.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

using namespace salestest;
using testsupport::ShopFixture;

namespace {
// Settles a basket of (name, qty) lines at 10 each, at the given time; returns the number.
QString sell(store::Database &db, const QDateTime &at, const QList<std::pair<QString, const char *>> &lines)
{
    int code = 0;
    for (const auto &[name, qty] : lines)
        addBasketRow(db, "k", name, QString::number(++code), "10", qty);
    sales::Sale s;
    s.basketKey = "k";
    return sales::settle(db, s, at).saleNo;
}

// Every member as "name card 积分 帐户余额", in the order they were registered.
QStringList memberRows(store::Database &db)
{
    QStringList out;
    store::Query q = db.query("select * from 客户资料 order by id");
    for (q.first(); !q.eof(); q.next())
        out << QStringList{q.text("客户姓名"), q.text("手工编码"), q.money("积分").toString(),
                           q.money("帐户余额").toString()}
                   .join(' ');
    return out;
}

void typeNumber(TFtuihuo &w, const QString &no)
{
    w.Edit1->clear();
    testsupport::typeText(w.Edit1, no);
}
} // namespace

class TestReturns : public QObject
{
    Q_OBJECT
private slots:
    void returnWindow()
    {
        ShopFixture f;
        auto &db = f.db();
        addStock(db, "可乐", "10", "50", "5");
        addStock(db, "面包", "10", "20", "2");
        const QString first = sell(db, f.clock.time, {{"可乐", "2"}, {"可乐", "1"}, {"面包", "3"}});
        const QString second = sell(db, f.clock.time, {{"面包", "1"}});
        TFtuihuo w;
        w.show();

        // Enter looks the sale up.
        typeNumber(w, first);
        QTest::keyClick(w.Edit1, Qt::Key_Return);
        QCOMPARE(w.ADOQuery1->rowCount(), 3);
        QVERIFY(f.messages.shown.isEmpty());

        // Another number typed after 查询: the typed one is returned, not the listed one.
        typeNumber(w, second);
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QCOMPARE(f.messages.texts(), QStringList{"退货登记完毕！！"});
        QVERIFY(!w.ADOQuery1->isOpen());
        QCOMPARE(count(db, "销售明细表 where 销售单号=:n", {{"n", first}}), 3);
        QCOMPARE(count(db, "销售明细表 where 销售单号=:n", {{"n", second}}), 0);
        QCOMPARE(stockOf(db, "面包"), m("7"));

        // Three rows, two of one name; a product whose stock row was deleted gets a new one.
        db.exec("delete from 库存总表 where 品名='面包'");
        typeNumber(w, first);
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QCOMPARE(stockOf(db, "可乐"), m("10"));
        QCOMPARE(stockOf(db, "可乐", "库存总额"), m("50"));
        QCOMPARE(stockOf(db, "面包"), m("3"));
        QCOMPARE(stockOf(db, "面包", "库存总额"), m("0"));
        QCOMPARE(count(db, "销售明细表"), 0);

        // A second return, and 查询 of a returned number, are refused.
        f.messages.clear();
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(f.messages.texts(), QStringList(2, sales::kNoSuchSale));
        QCOMPARE(stockOf(db, "可乐"), m("10"));

        // Closing keeps the number for the next showing.
        w.close();
        w.show();
        QCOMPARE(w.Edit1->text(), first);
    }

    // A sale of 30 to 张三 (card 1, balance 50) returned at the window; 王五 (card 2) is never
    // touched. Each member's points and balance afterwards, and what the cashier was told.
    void returnCases_data()
    {
        QTest::addColumn<QString>("before");     // what happened between the sale and the return
        QTest::addColumn<bool>("answer");        // to the question, when one is asked
        QTest::addColumn<QStringList>("shown");  // kind:text
        QTest::addColumn<QStringList>("after"); // the members afterwards
        QTest::addColumn<bool>("returned");
        const QString done = "info:退货登记完毕！！";
        const QString ask = "ask:退货将从会员张三（卡号1）扣回积分30，其积分将由10变为-20，低于零。"
                            "确实要退货吗？";
        QTest::newRow("points kept: no question")
            << "" << true << QStringList{done} << QStringList{"张三 1 0 50", "王五 2 0 50"} << true;
        QTest::newRow("20 points redeemed, OK: below zero")
            << "redeemed" << true << QStringList{ask, done}
            << QStringList{"张三 1 -20 50", "王五 2 0 50"} << true;
        QTest::newRow("20 points redeemed, Cancel: nothing written")
            << "redeemed" << false << QStringList{ask}
            << QStringList{"张三 1 10 50", "王五 2 0 50"} << false;
        QTest::newRow("a second member given card 1")
            << "shared" << true
            << QStringList{"info:会员卡号1同时属于张三（客户编号1）、李四（客户编号3），不能退货。"
                           "请先在会员资料中给每位会员不同的卡号"}
            << QStringList{"张三 1 30 50", "王五 2 0 50", "李四 1 7 8"} << false;
        QTest::newRow("signed bill collected with 20 stored value")
            << "collected" << true << QStringList{done}
            << QStringList{"张三 1 0 50", "王五 2 0 50"} << true;
    }
    void returnCases()
    {
        QFETCH(QString, before);
        QFETCH(bool, answer);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, after);
        QFETCH(bool, returned);
        ShopFixture f;
        auto &db = f.db();
        addMember(db, "1", "0", "50", "张三");
        addMember(db, "2", "0", "50", "王五");
        addBasketRow(db, "k", "可乐", "690", "10", "3");
        sales::Sale sale;
        sale.basketKey = "k";
        sale.card = "1";
        if (before == "collected")
            sale.payment.mode = sales::PayMode::SignedBill;
        const QString no = sales::settle(db, sale, f.clock.time).saleNo;
        if (before == "redeemed")
            members::redeemPoints(db, 1, m("20"));
        else if (before == "shared")
            addMember(db, "1", "7", "8", "李四");
        else if (before == "collected")
            sales::collectCombined(db, no, "1", m("30"), {m("10"), m("0"), m("20"), m("0")});

        TFtuihuo w;
        w.show();
        typeNumber(w, no);
        f.messages.answers = {answer};
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QStringList got;
        for (const auto &s : f.messages.shown)
            got << s.kind + ":" + s.text;
        QCOMPARE(got, shown);
        QCOMPARE(memberRows(db), after);
        QCOMPARE(count(db, "销售明细表"), returned ? 0 : 1);
        QCOMPARE(count(db, "退货记录"), returned ? 1 : 0);
        QCOMPARE(stockOf(db, "可乐"), returned ? m("0") : m("-3"));
    }

    void salesQuery()
    {
        ShopFixture f;
        auto &db = f.db();
        const QDate today = f.clock.time.date();
        const QList<QDateTime> stamps{
            QDateTime(today.addDays(-1), QTime(23, 59, 59)), QDateTime(today, QTime(0, 0)),
            QDateTime(today, QTime(18, 0)), QDateTime(today.addDays(1), QTime(0, 0)),
            QDateTime(today.addDays(1), QTime(0, 0, 1))};
        for (int i = 0; i < stamps.size(); ++i)
            sell(db, stamps[i], {{"可乐", i == 0 ? "1" : "2"}});

        TFxiaoshou_chaxun w;
        w.DateTimePicker1->setDate(today.addDays(-9));
        w.ADOQuery1->open("select * from 销售明细表");
        w.show();
        QCOMPARE(w.DateTimePicker1->date(), today);
        QCOMPARE(w.DateTimePicker2->date(), today);
        QVERIFY(!w.ADOQuery1->isOpen());
        QVERIFY(!w.CheckBox1->isChecked());

        // Unticked: every row, the highest 编号 first, and the sum of all of them.
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(w.ADOQuery1->rowCount(), 5);
        QCOMPARE(w.ADOQuery1->valueAt(0, "日期时间").toString(), QString("2026-12-13 00:00:01"));
        QCOMPARE(w.ADOQuery1->valueAt(4, "日期时间").toString(), QString("2026-12-11 23:59:59"));
        QCOMPARE(w.Footer->text(), QString("金额合计：90"));

        // Today to today: from midnight to the next midnight, both included.
        w.CheckBox1->setChecked(true);
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(w.ADOQuery1->rowCount(), 3);
        QCOMPARE(w.ADOQuery1->valueAt(0, "日期时间").toString(), QString("2026-12-13 00:00:00"));
        QCOMPARE(w.ADOQuery1->valueAt(2, "日期时间").toString(), QString("2026-12-12 00:00:00"));
        QCOMPARE(w.Footer->text(), QString("金额合计：60"));

        // Nothing in range: an empty list and a zero sum.
        w.DateTimePicker1->setDate(today.addDays(5));
        w.DateTimePicker2->setDate(today.addDays(6));
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(w.ADOQuery1->rowCount(), 0);
        QCOMPARE(w.Footer->text(), QString("金额合计：0"));
        QVERIFY(f.messages.shown.isEmpty());
    }
};

SHOP_TEST(TestReturns)
#include "tst_returns.moc"
