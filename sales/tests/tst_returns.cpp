#include "salesfixture.h"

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
