#include "salesfixture.h"

#include "sales/basket.h"
#include "sales/billops.h"
#include "sales/closeops.h"
#include "sales/daysummary.h"
#include "sales/drawer.h"
#include "sales/saleops.h"
#include "sales/shiftsummary.h"
#include "stock/stockops.h"
#include "store/audit.h"
#include "store/runtime.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"
#include "ui/daterangebar.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace salestest;
using testsupport::ShopFixture;

namespace {
const QDate kDay(2026, 12, 12);
QDateTime at(int h, int min, int dayOffset = 0) { return QDateTime(kDay.addDays(dayOffset), QTime(h, min)); }

// One line of 10 each, `qty` of it, settled at `when` by `cashier`.
QString sell(store::Database &db, const QDateTime &when, const char *qty,
             const sales::Payment &pay = {}, const QString &cashier = QStringLiteral("张三"),
             const QString &name = QStringLiteral("可乐"))
{
    caozuoyuan = cashier;
    addBasketRow(db, "k", name, name == QStringLiteral("可乐") ? "1" : "2", "10", qty);
    sales::Sale s;
    s.basketKey = "k";
    s.payment = pay;
    return sales::settle(db, s, when).saleNo;
}

// A sale of several lines, each "name price quantity"; 可乐 and 面包 are known products.
QString sellLines(store::Database &db, const QDateTime &when, const QStringList &lines,
                  const sales::Payment &pay = {}, const QString &cashier = QStringLiteral("张三"))
{
    caozuoyuan = cashier;
    for (const QString &l : lines) {
        const QStringList p = l.split(u' ');
        addBasketRow(db, "k", p[0], p[0] == QStringLiteral("可乐") ? "1" : "2",
                     p[1].toUtf8().constData(), p[2].toUtf8().constData());
    }
    sales::Sale s;
    s.basketKey = "k";
    s.payment = pay;
    return sales::settle(db, s, when).saleNo;
}

// The value printed beside a caption: the right-aligned text in the caption's box.
QString printedBeside(const ui::ReportPage &page, const QString &caption)
{
    const ui::ReportText *c = page.find(caption);
    if (!c)
        return QStringLiteral("<no %1>").arg(caption);
    for (const ui::ReportText &t : page.texts)
        if (t.alignRight && t.rect == c->rect)
            return t.text;
    return QStringLiteral("<nothing beside %1>").arg(caption);
}

sales::Payment combined(const char *cash, const char *voucher, const char *card)
{
    sales::Payment p;
    p.mode = sales::PayMode::Combined;
    p.cash = m(cash);
    p.voucher = m(voucher);
    p.creditCard = m(card);
    return p;
}

sales::Payment signedBill()
{
    sales::Payment p;
    p.mode = sales::PayMode::SignedBill;
    p.signer = QStringLiteral("李四");
    return p;
}

// The collection desk's cash collection of a bill, with its record, in one transaction.
void collectInCash(store::Database &db, const QString &saleNo, const char *amount)
{
    store::Transaction tx(db);
    db.exec("update 销售明细表 set 收款方式='现金', 实付货款=折后金额, 现金收入=:a "
            "where 销售单号=:n",
            {{"a", m(amount)}, {"n", saleNo}});
    sales::recordCollection(db, {saleNo, sales::kModeCash, m(amount), m(amount), {}, {}, {}});
    tx.commit();
}

qint64 events(store::Database &db, const QString &type = {})
{
    return type.isEmpty() ? count(db, "操作日志")
                          : count(db, "操作日志 where 事件类型=:t", {{"t", type}});
}
} // namespace

class TestDayClose : public QObject
{
    Q_OBJECT
private slots:
    void expectedCash_data()
    {
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("combinedCash");
        QTest::addColumn<QString>("collected");
        QTest::addColumn<QString>("refunded");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing") << "0" << "0" << "0" << "0" << "0";
        QTest::newRow("every source") << "30" << "10" << "50" << "15" << "75";
        QTest::newRow("refunds beyond the day's cash") << "5" << "0" << "0" << "20.5" << "-15.5";
        QTest::newRow("fractions stay exact") << "0.0001" << "0.0002" << "0" << "0" << "0.0003";
    }
    void expectedCash()
    {
        QFETCH(QString, cash);
        QFETCH(QString, combinedCash);
        QFETCH(QString, collected);
        QFETCH(QString, refunded);
        QFETCH(QString, expected);
        sales::CloseTotals t;
        t.cashTotal = Money::parse(cash);
        t.combinedCash = Money::parse(combinedCash);
        t.collectedCash = Money::parse(collected);
        t.refundCash = Money::parse(refunded);
        QCOMPARE(sales::expectedCash(t).toString(), expected);
        QCOMPARE(sales::cashDifference(Money::parse(expected) + m("2"), t), m("2"));
    }

    // A cash sale, a combined sale, a signed bill collected in cash and a returned cash sale.
    void shiftSummary()
    {
        ShopFixture f;
        auto &db = f.db();
        addStock(db, "可乐", "100", "500", "5");
        sell(db, at(9, 0), "3");                         // cash 30
        sell(db, at(9, 10), "2", combined("10", "5", "5")); // combined 20
        const QString bill = sell(db, at(9, 20), "5", signedBill()); // signed 50
        const QString returned = sell(db, at(9, 30), "1.5");         // cash 15
        sell(db, at(9, 40), "7", {}, QStringLiteral("王五"));          // another cashier
        f.clock.time = at(10, 0);
        caozuoyuan = QStringLiteral("张三");
        collectInCash(db, bill, "50");
        f.clock.time = at(11, 0);
        sales::returnSale(db, returned);

        const sales::CloseTotals t = sales::closeTotals(db, at(0, 0), at(23, 59), "张三");
        QCOMPARE(t.sales, 4); // the returned sale was made in the shift
        QCOMPARE(t.total, m("115"));
        QCOMPARE(t.cashSales, 2);
        QCOMPARE(t.cashTotal, m("45"));
        QCOMPARE(t.signedBillTotal, m("50"));
        QCOMPARE(t.combinedTotal, m("20"));
        QCOMPARE(t.combinedCash, m("10"));
        QCOMPARE(t.combinedVoucher, m("5"));
        QCOMPARE(t.combinedCreditCard, m("5"));
        QCOMPARE(t.returns, 1);
        QCOMPARE(t.returnAmount, m("15"));
        QCOMPARE(t.refundCash, m("15"));
        QCOMPARE(t.collectedCash, m("50"));
        QCOMPARE(sales::expectedCash(t), m("90"));
        QCOMPARE(sales::closeTotals(db, at(0, 0), at(23, 59)).sales, 5);
        QCOMPARE(sales::shiftStart(db, "王五", kDay), at(9, 40));
        QCOMPARE(sales::shiftStart(db, "赵六", kDay), at(0, 0));

        // The window: defaults to the logged-in cashier's day, the difference as typed, and
        // the 58 mm print previewed with the same figures.
        TFjiaoban_duizhang w;
        w.show();
        QCOMPARE(w.ComboBox1->currentText(), QString("张三"));
        QCOMPARE(w.DateTimePicker1->dateTime(), at(9, 0));
        QCOMPARE(w.shownValue("应有现金"), QString("90"));
        testsupport::typeText(w.Edit1, "85.5");
        QCOMPARE(w.shownValue("差额"), QString("-4.5"));
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QCOMPARE(f.messages.previews.size(), 1);
        const ui::ReportPage &page = f.messages.previews[0].pages[0];
        QVERIFY(page.find("应有现金"));
        QVERIFY(page.find("90"));
        QVERIFY(page.find("-4.5"));
        QCOMPARE(f.messages.previews[0].pageMm.width(), 57.4);
    }

    void hoursAcrossMidnight()
    {
        ShopFixture f;
        auto &db = f.db();
        sell(db, at(23, 30), "1");
        sell(db, at(0, 10, 1), "2");
        const QString back = sell(db, at(0, 50, 1), "0.5");
        sales::returnSale(db, back); // still sold in that hour

        const sales::DayReport both = sales::dayReport(db, kDay, kDay.addDays(1));
        QCOMPARE(both.byHour[23], m("10"));
        QCOMPARE(both.byHour[0], m("25"));
        QCOMPARE(both.totals.total, m("35"));
        const sales::DayReport second = sales::dayReport(db, kDay.addDays(1), kDay.addDays(1));
        QCOMPARE(second.byHour[23], Money());
        QCOMPARE(second.byHour[0], m("25"));
        // A week later the same days compare with these.
        const sales::DayReport later = sales::dayReport(db, kDay.addDays(7), kDay.addDays(8));
        QCOMPARE(later.totalWeekBefore, m("35"));
        QCOMPARE(both.keptSales, m("30"));
        QCOMPARE(sales::changePercent(m("35"), m("0")), QString("-100.0%"));
    }

    // One day with every kind of sale, a discount at the bill desk and returns of that day and
    // of the day before: each figure of both summaries, worked out by hand, is what the window
    // shows and what the page prints.
    void summariesOfADay()
    {
        ShopFixture f;
        auto &db = f.db();
        addStock(db, "可乐", "100", "500", "5");
        addStock(db, "面包", "100", "240", "2.4");
        sell(db, at(10, 0, -7), "4"); // the week before: 40

        // The day before: a bill of 20, collected at 九折 (18: cash 8, card 10), returned today.
        const QString g = sellLines(db, at(16, 0, -1), {"可乐 10 2"}, signedBill());
        f.clock.time = at(17, 0, -1);
        sales::collectCombined(db, g, {}, m("18"), {m("8"), {}, {}, m("10")});

        sellLines(db, at(9, 0), {"可乐 10 3"}); // A: cash 30, cost 15
        // B: a bill of 20 + 13.5 = 33.5, cost 10 + 7.2; collected at 九折 for 30.15 (cash 20.15,
        // card 10), shared out as 18 and 12.15.
        const QString b = sellLines(db, at(9, 30), {"可乐 10 2", "面包 4.5 3"}, signedBill());
        f.clock.time = at(10, 30);
        sales::collectCombined(db, b, {}, sales::discountedTotal(m("33.5"), m("9")),
                               {m("20.15"), {}, {}, m("10")});
        // C: a bill of 9, cost 4.8, collected in cash at full price.
        const QString c = sellLines(db, at(11, 0), {"面包 4.5 2"}, signedBill());
        f.clock.time = at(11, 30);
        sales::collectCash(db, c, m("10"), m("9"), m("10"));
        sellLines(db, at(12, 0), {"可乐 10 1"}, combined("4", "6", "0")); // D: 10, cost 5
        const QString e = sellLines(db, at(13, 0), {"面包 4.5 1"});   // E: cash 4.5, returned
        f.clock.time = at(14, 0);
        caozuoyuan = QStringLiteral("张三");
        sales::returnSale(db, e);
        sellLines(db, at(15, 0), {"可乐 10 1"}, signedBill()); // F: open bill of 10, cost 5
        f.clock.time = at(16, 30);
        caozuoyuan = QStringLiteral("张三");
        sales::returnSale(db, g);
        sellLines(db, at(17, 0), {"面包 4.5 3"}, {}, QStringLiteral("王五")); // H: 13.5, cost 7.2

        struct Figure
        {
            const char *caption, *day, *shift;
        };
        // The shift is 张三's from his first sale (A): all but H. Returns: E (4.5) and G at
        // what its collection took (18), 4.5 + 8 of it in cash.
        const QList<Figure> figures = {
            {"销售笔数", "7", "6"},
            {"销售总额", "107.15", "93.65"},            // 30+30.15+9+10+4.5+10 (+13.5)
            {"现金", "3 笔  48", "2 笔  34.5"},          // A, E (, H)
            {"签单", "3 笔  49.15", "3 笔  49.15"},      // B 30.15, C 9, F 10
            {"联合结账", "1 笔  10", "1 笔  10"},
            {"  其中现金", "4", "4"},
            {"  其中代金卷", "6", "6"},
            {"  其中信用卡", "0", "0"},
            {"  其中储值", "0", "0"},
            {"退货", "2 笔  22.5", "2 笔  22.5"},
            {"  退还现金", "12.5", "12.5"},
            {"签单收现金", "2 笔  29.15", "2 笔  29.15"}, // B 20.15, C 9
            {"应有现金", "68.65", "55.15"},              // 48 (34.5) + 4 + 29.15 - 12.5
            // The sales of the day still on record: all but E, 107.15 - 4.5.
            {"留存销售额", "102.65", nullptr},
            {"成本", "54.2", nullptr}, // 15 + 17.2 + 4.8 + 5 + 5 + 7.2
            {"毛利", "48.45", nullptr},
            {"无成本记录的行", "0", nullptr},
            {"上周同期销售总额", "40", nullptr},
            {"较上周同期", "167.9%", nullptr}, // 67.15 / 40 = 167.875%
        };

        f.clock.time = at(18, 0);
        caozuoyuan = QStringLiteral("张三");
        TFyingye_ribao day;
        day.show();
        QTest::mouseClick(day.Button2, Qt::LeftButton);
        TFjiaoban_duizhang shift;
        shift.show();
        QCOMPARE(shift.DateTimePicker1->dateTime(), at(9, 0));
        testsupport::typeText(shift.Edit1, "55");
        QCOMPARE(shift.shownValue("差额"), QString("-0.15"));
        QTest::mouseClick(shift.Button2, Qt::LeftButton);
        QCOMPARE(f.messages.previews.size(), 2);
        const ui::ReportPage &dayPage = f.messages.previews[0].pages[0];
        const ui::ReportPage &shiftPage = f.messages.previews[1].pages[0];
        for (const Figure &fig : figures) {
            const QString caption = QString::fromUtf8(fig.caption);
            QCOMPARE(day.shownValue(caption), QString::fromUtf8(fig.day));
            QCOMPARE(printedBeside(dayPage, caption), QString::fromUtf8(fig.day));
            if (fig.shift) {
                QCOMPARE(shift.shownValue(caption), QString::fromUtf8(fig.shift));
                QCOMPARE(printedBeside(shiftPage, caption), QString::fromUtf8(fig.shift));
            }
        }
        QCOMPARE(printedBeside(shiftPage, "差额"), QString("-0.15"));
        QCOMPARE(day.Report.totals.total, m("107.15"));

        // Each hour holds its sales as charged; B counts at 9 o'clock with its discount.
        const QHash<int, const char *> hours = {{9, "60.15"}, {11, "9"}, {12, "10"},
                                                {13, "4.5"}, {15, "10"}, {17, "13.5"}};
        for (int h = 0; h < 24; ++h)
            QCOMPARE(day.Report.byHour[size_t(h)], m(hours.value(h, "0")));

        // The best sellers add up to 留存销售额: 可乐 30 + 18 + 10 + 10, 面包 12.15 + 9 + 13.5.
        const QList<QStringList> byAmount = {{"可乐", "7", "68"}, {"面包", "8", "34.65"}};
        for (QTableWidget *grid : {day.Grid1, day.Grid2}) {
            const bool byQuantity = grid == day.Grid2;
            QCOMPARE(grid->rowCount(), 2);
            for (int r = 0; r < 2; ++r)
                for (int col = 0; col < 3; ++col)
                    QCOMPARE(grid->item(r, col)->text(), byAmount[byQuantity ? 1 - r : r][col]);
        }
        for (const QStringList &row : byAmount)
            for (const QString &text : row)
                QVERIFY2(dayPage.find(text), qPrintable(text));
    }

    // The margin keeps the cost of the time of sale after a stock-in changes it.
    void marginAfterCostChange()
    {
        ShopFixture f;
        auto &db = f.db();
        stock::receive(db, "可乐", m("5"), m("10"), m("50"));
        const QString first = sell(db, at(9, 0), "2");
        stock::receive(db, "可乐", m("8"), m("10"), m("80")); // 8 at 40 and 10 at 80: 6.6667
        sell(db, at(10, 0), "1");

        const auto cost = [&](const QString &no) {
            return db.query("select 成本价 from 销售明细表 where 销售单号=:n", {{"n", no}}).money("成本价");
        };
        QCOMPARE(cost(first), m("5"));
        const sales::DayReport d = sales::dayReport(db, kDay, kDay);
        QCOMPARE(d.keptSales, m("30"));
        QCOMPARE(d.cost, m("16.6667"));
        QCOMPARE(d.margin(), m("13.3333"));
        QCOMPARE(d.linesWithoutCost, 0);
        QCOMPARE(d.topByAmount.size(), 1);
        QCOMPARE(d.topByAmount[0].quantity, m("3"));
        // A name typed in another letter case is the same product.
        sell(db, at(11, 0, 1), "1", {}, QStringLiteral("张三"), QStringLiteral("Cola"));
        sell(db, at(11, 5, 1), "2", {}, QStringLiteral("张三"), QStringLiteral("COLA"));
        const sales::DayReport mixed = sales::dayReport(db, kDay.addDays(1), kDay.addDays(1));
        QCOMPARE(mixed.topByQuantity.size(), 1);
        QCOMPARE(mixed.topByQuantity[0].quantity, m("3"));
        QCOMPARE(mixed.topByQuantity[0].amount, m("30"));

        // The window shows the same and prints it with its charts.
        f.clock.time = at(18, 0);
        TFyingye_ribao w;
        w.show();
        QCOMPARE(w.shownValue("毛利"), QString("13.3333"));
        QCOMPARE(w.Grid1->rowCount(), 1);
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QCOMPARE(f.messages.previews.size(), 1);
        const ui::ReportPage &page = f.messages.previews[0].pages[0];
        QCOMPARE(page.pictures.size(), 2);
        QVERIFY(!page.pictures[0].image.isNull());
        QVERIFY(page.find("13.3333"));
        // Exported to the PDF file chosen.
        f.messages.fileNames << f.path("日报");
        QTest::mouseClick(w.Button3, Qt::LeftButton);
        QVERIFY(QFileInfo(f.path("日报.pdf")).size() > 1000);
    }

    // Each action at the counter writes its event once, in its own transaction.
    void counterEvents_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("type");
        QTest::newRow("drawer") << 0 << store::kAuditDrawer;
        QTest::newRow("row deleted") << 1 << store::kAuditRowDeleted;
        QTest::newRow("basket cleared") << 2 << store::kAuditBasketCleared;
        QTest::newRow("discount below 100") << 3 << store::kAuditDiscount;
        QTest::newRow("negative quantity") << 4 << store::kAuditNegativeQuantity;
        QTest::newRow("return") << 5 << store::kAuditReturn;
        QTest::newRow("bill collected") << 6 << store::kAuditBillCollected;
    }
    void counterEvents()
    {
        QFETCH(int, action);
        QFETCH(QString, type);
        ShopFixture f;
        auto &db = f.db();
        const QString no = sell(db, at(9, 0), "1");
        caozuoyuan = QStringLiteral("收银员");
        addBasketRow(db, "b", "面包", "2", "4", "2");
        sales::Basket basket(db, "b");
        basket.open();
        switch (action) {
        case 0: sales::openDrawer(db, f.path("drawer")); break;
        case 1: basket.removeCurrent(); break;
        case 2: basket.clearByCashier(); break;
        case 3: basket.setRate(m("90")); break;
        case 4: basket.setQuantity(m("-1")); break;
        case 5: sales::returnSale(db, no); break;
        case 6: collectInCash(db, no, "10"); break;
        }
        QCOMPARE(events(db), 1);
        QCOMPARE(events(db, type), 1);
        const store::Query e = db.query("select * from 操作日志");
        QCOMPARE(e.text("操作员"), QString("收银员"));
        QCOMPARE(e.dateTime("发生时间"), f.clock.time);
        QCOMPARE(e.text("工作站"), store::workstation());
        QVERIFY(!e.text("内容").isEmpty());
    }

    // Refused, rolled back or no event at all: nothing on the trail.
    void noEvent_data()
    {
        QTest::addColumn<int>("action");
        QTest::newRow("drawer port fails") << 0;
        QTest::newRow("no drawer") << 1;
        QTest::newRow("full price") << 2;
        QTest::newRow("positive quantity") << 3;
        QTest::newRow("negative quantity beyond range") << 4;
        QTest::newRow("return of an unknown sale") << 5;
        QTest::newRow("collection rolled back") << 6;
        QTest::newRow("empty basket cleared") << 7;
    }
    void noEvent()
    {
        QFETCH(int, action);
        ShopFixture f;
        auto &db = f.db();
        addBasketRow(db, "b", "面包", "2", "4", "2");
        sales::Basket basket(db, "b");
        basket.open();
        try {
            switch (action) {
            case 0: sales::openDrawer(db, f.path("no/such/folder/port")); break;
            case 1: sales::openDrawer(db, QString()); break;
            case 2: basket.setRate(m("100")); break;
            case 3: basket.setQuantity(m("3")); break;
            case 4: basket.setQuantity(m("-900000000000000")); break;
            case 5: sales::returnSale(db, "202612120099"); break;
            case 6: {
                store::Transaction tx(db);
                sales::recordCollection(db, {"202612120001", sales::kModeCash, m("1"), m("1"), {}, {}, {}});
                break; // not committed
            }
            case 7:
                db.exec("delete from 销售临时表");
                basket.clearByCashier();
                break;
            }
        } catch (const store::Error &) {
        }
        QCOMPARE(events(db), 0);
        QCOMPARE(count(db, "签单收款记录"), 0);
        QCOMPARE(count(db, "退货记录"), 0);
        if (action == 4)
            QCOMPARE(db.query("select 数量 from 销售临时表").money("数量"), m("2"));
    }
};

SHOP_TEST(TestDayClose)
#include "tst_dayclose.moc"
