/*
 * Checks the stock arithmetic and bookings of stock/stockops against fixed figures: the rounding
 * of a line's amount, the moving-average update of a stock row, receipts and send-backs on a shop
 * database, selling a batch of lines against selling them one at a time, and the numbering of
 * stock-in and stock-out documents. Each _data function feeds the slot of the same name through
 * QFETCH. Every database slot starts its own ShopFixture, so no rows pass from one slot to the
 * next.
 */
#include "stockfixture.h"

#include "stock/stockops.h"
#include "store/error.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"

using testsupport::ShopFixture;

using namespace stocktest;

class TestStockOps : public QObject
{
    Q_OBJECT
private slots:
    void lineAmount_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("amount");
        QTest::newRow("plain") << "2.5" << "4" << "10";
        // The product is rounded to four decimals once, half to even: 0.0001 × 0.5 = 0.00005 goes
        // down to 0, and 0.0003 × 0.5 = 0.00015 goes up to the even neighbour 0.0002.
        QTest::newRow("rounded once, half to even: down") << "0.0001" << "0.5" << "0";
        QTest::newRow("rounded once, half to even: up") << "0.0003" << "0.5" << "0.0002";
        // 1.2345 × 1.2345 = 1.52399025, which rounds to 1.5240 and is printed without the trailing
        // zero.
        QTest::newRow("four decimals each") << "1.2345" << "1.2345" << "1.524";
        QTest::newRow("a return line") << "-1.5" << "3" << "-4.5";
        QTest::newRow("no quantity") << "7" << "0" << "0";
    }
    void lineAmount()
    {
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(QString, amount);
        // The result is compared as text, so its printed form is checked too, such as 10 for the
        // plain row.
        QCOMPARE(stock::lineAmount(m(price), m(quantity)).toString(), amount);
    }

    void movingAverage_data()
    {
        QTest::addColumn<QString>("before"); // 当前库存 库存总额 单位成本
        QTest::addColumn<QString>("line");   // 数量 金额 进价, negative for goods sent back
        QTest::addColumn<QString>("after");
        // Stock-in: 10 + 10 = 20 on hand, 50 + 70 = 120 in value, and a cost of 120 / 20 = 6.
        QTest::newRow("stock-in: 10 at 7 onto 10 worth 50") << "10 50 5" << "10 70 7" << "20 120 6";
        // The cost 10 / 3 rounds to 3.3333, and the value is then rebuilt as 3 × 3.3333 = 9.9999
        // instead of staying 10.
        QTest::newRow("stock-in: nothing onto 3 worth 10, value from the rounded cost")
            << "3 10 3" << "0 0 4" << "3 9.9999 3.3333";
        // When the quantity on hand ends at zero, the expected cost is the line's price and the
        // value is zero.
        QTest::newRow("stock-in: back to zero takes the price") << "-2 -9 4.5" << "2 8 4" << "0 0 4";
        // Stock-out: 20 − 5 = 15 on hand and 120 − 40 = 80, giving a cost of 80 / 15 rounded to
        // 5.3333 and a value of 15 × 5.3333 = 79.9995. The line's price 8 does not become the
        // cost.
        QTest::newRow("stock-out: 5 at 8 from 20 worth 120") << "20 120 6" << "-5 -40 8"
                                                              << "15 79.9995 5.3333";
        QTest::newRow("stock-out: all that is on hand") << "20 120 6" << "-20 -160 8" << "0 0 8";
        // Going below zero: −1 on hand and 12 − 18 = −6 give a cost of −6 / −1 = 6 and a value of
        // −1 × 6 = −6.
        QTest::newRow("stock-out: more than on hand") << "2 12 6" << "-3 -18 6" << "-1 -6 6";
        // 0.0001 / 2 = 0.00005 rounds half to even down to 0, and the value 2 × 0 follows from it.
        QTest::newRow("cost half to even") << "0 0 0" << "2 0.0001 0.0001" << "2 0 0";
    }
    void movingAverage()
    {
        QFETCH(QString, before);
        QFETCH(QString, line);
        QFETCH(QString, after);
        const auto part = [](const QString &s, int i) { return m(s.section(' ', i, i)); };
        // The fields go in the order onHand, value, unitCost, the same order the row strings and
        // the output list use.
        const stock::StockLevel b{part(before, 0), part(before, 1), part(before, 2)};
        const stock::StockLevel a = stock::movingAverage(b, part(line, 0), part(line, 1), part(line, 2));
        QCOMPARE(QStringList({a.onHand.toString(), a.value.toString(), a.unitCost.toString()}).join(' '),
                 after);
    }

    // The first receipt of a name starts its row and keeps the products' cost; later ones
    // copy the new cost to every product of the name. A stock-out of a name never received
    // changes nothing.
    void receiveAndSendBack()
    {
        ShopFixture f;
        auto &db = f.db();
        addProduct(db, "可乐", "1", "4");
        addProduct(db, "可乐", "2", "4"); // the same name in another size
        addProduct(db, "雪碧", "3", "4");
        // The arguments are price, quantity and amount, as the row 10 50 5 that follows shows.
        stock::receive(db, "可乐", m("5"), m("10"), m("50"));
        QCOMPARE(stockRow(db, "可乐"), QString("10 50 5"));
        // All three products, both 可乐 sizes included, still cost 4 after this first receipt.
        QCOMPARE(db.query("select count(*) as n from 产品列表 where 成本=:c", {{"c", m("4")}}).integer("n"), 3);
        stock::receive(db, "可乐", m("7"), m("10"), m("70"));
        stock::sendBack(db, "可乐", m("8"), m("5"), m("40"));
        // The second receipt leaves 20 120 6, and the send-back of 5 at 8 then matches the
        // stock-out case of movingAverage.
        QCOMPARE(stockRow(db, "可乐"), QString("15 79.9995 5.3333"));
        QCOMPARE(db.query("select count(*) as n from 产品列表 where 成本=:c", {{"c", m("5.3333")}}).integer("n"), 2);
        // sendBack returns false for a name that has no stock row.
        QVERIFY(!stock::sendBack(db, "雪碧", m("1"), m("1"), m("1")));
        QCOMPARE(stockRow(db, "雪碧"), QString());
        QCOMPARE(db.query("select * from 产品列表 where 品名='雪碧'").text("成本"), QString("4"));
    }

    // A sale's lines taken out together leave every row, and read every cost, as selling
    // them one after the other does.
    void sellAllAsOneByOne_data()
    {
        QTest::addColumn<QStringList>("lines"); // 品名 数量
        QTest::newRow("two names") << QStringList{"可乐 2", "雪碧 1.5"};
        QTest::newRow("one name twice, letter case aside") << QStringList{"Cola 1", "COLA 3", "cola 0.5"};
        QTest::newRow("a name without a row, twice") << QStringList{"新品 1", "新品 2"};
        QTest::newRow("a row without a cost") << QStringList{"无价 3"};
        QTest::newRow("rounded per line") << QStringList{"三分 1", "三分 1", "三分 0.0001"};
        QTest::newRow("a customer return's negative line") << QStringList{"可乐 -2", "可乐 5"};
    }
    void sellAllAsOneByOne()
    {
        QFETCH(QStringList, lines);
        ShopFixture f;
        auto &db = f.db();
        stock::receive(db, "可乐", m("5"), m("10"), m("50"));
        stock::receive(db, "雪碧", m("3"), m("4"), m("12"));
        stock::receive(db, "Cola", m("2.5"), m("10"), m("25"));
        stock::receive(db, "三分", m("3.3333"), m("3"), m("10"));
        // This row is inserted without a 单位成本, so a missing cost must come back empty.
        db.exec("insert into 库存总表 (品名, 当前库存, 库存总额) values ('无价', :q, :v)",
                {{"q", m("7")}, {"v", m("0")}});
        QList<stock::SaleMove> moves;
        for (const QString &l : lines)
            moves << stock::SaleMove{l.section(' ', 0, 0), m(l.section(' ', 1, 1))};
        const auto rows = [&] {
            QStringList out;
            store::Query q = db.query("select 品名, 当前库存, 库存总额, 单位成本 from 库存总表 order by 品名");
            for (q.first(); !q.eof(); q.next())
                out << q.text("品名") + ' ' + q.text("当前库存") + ' ' + q.text("库存总额") + ' '
                           + q.text("单位成本");
            return out;
        };

        QStringList oneByOne;
        QStringList expectedCosts;
        {
            // This transaction is never committed, so leaving the block undoes the single sales.
            // The batch pass therefore starts from the same rows.
            store::Transaction tx(db);
            for (const stock::SaleMove &l : moves) {
                const store::Query c = db.query("select 单位成本 from 库存总表 where 品名=:n", {{"n", l.name}});
                // The cost is read before each sale, so it is the cost that sale sees. A dash
                // stands for no row or a null cost, as an empty optional from sellAll is printed
                // below.
                expectedCosts << (c.isEmpty() || c.isNull("单位成本") ? QString("-") : c.text("单位成本"));
                stock::sell(db, l.name, l.quantity);
            }
            oneByOne = rows();
        } // rolled back

        store::Transaction tx(db);
        const QList<std::optional<store::Money>> costs = stock::sellAll(db, moves);
        QStringList got;
        for (const auto &c : costs)
            got << (c ? c->toString() : QString("-"));
        QCOMPARE(got, expectedCosts);
        QCOMPARE(rows(), oneByOne);
    }

    // A stock-in counts the documents of both kinds, a stock-out only its own.
    void documentNumbers_data()
    {
        QTest::addColumn<QStringList>("stored"); // 货单编号 of the documents so far
        QTest::addColumn<QString>("stockIn");
        QTest::addColumn<QString>("stockOut");
        QTest::newRow("none yet") << QStringList{} << "JH2026121201" << "TH2026121201";
        // A stored stock-out counts toward the next stock-in number, but the stock-out count
        // ignores stock-ins.
        QTest::newRow("a stock-out first") << QStringList{"TH2026121201"} << "JH2026121202"
                                           << "TH2026121202";
        QTest::newRow("stock-ins only") << QStringList{"JH2026121201", "JH2026121202"}
                                        << "JH2026121203" << "TH2026121201";
        QTest::newRow("yesterday's") << QStringList{"JH2026121199", "TH2026121107"}
                                     << "JH2026121201" << "TH2026121201";
        // With count 99 already taken, the two-digit count has no number left, so the stock-in is
        // refused.
        QTest::newRow("the day's last stock-in") << QStringList{"JH2026121299"} << "full"
                                                 << "TH2026121201";
    }
    void documentNumbers()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, stockIn);
        QFETCH(QString, stockOut);
        ShopFixture f;
        for (const QString &no : stored)
            f.db().exec("insert into 采购进货主表 (货单编号, 货单辅助编号, 单据类型) values (:a, :b, :t)",
                        {{"a", no}, {"b", no.mid(2)},
                         {"t", no.startsWith("JH") ? QString("进货") : QString("退货")}});
        const QDate today(2026, 12, 12);
        QString in;
        try {
            in = stock::takeDocumentNo(f.db(), stock::Document::StockIn, today);
        } catch (const store::Refusal &r) {
            QCOMPARE(r.text(), stock::kStockInFull);
            in = "full";
        }
        QCOMPARE(in, stockIn);
        // The stock-out number is taken after the stock-in attempt, on the same database.
        QCOMPARE(stock::takeDocumentNo(f.db(), stock::Document::StockOut, today), stockOut);
    }
};

SHOP_TEST(TestStockOps)
#include "tst_stockops.moc"
