/*
 * Tests the functions that book stock-in and stock-out documents: the unsettled part of a payment,
 * saving a basket into a header, lines, stock rows, product costs and supplier debt, the
 * all-or-nothing rule, refusals of negative figures, the shortage question and barcode lookup.
 * Each test builds a fresh ShopFixture database and seeds it with the stockfixture helpers. It
 * then calls one stock function and compares the results as text, so the expected strings show the
 * exact figures and their formatting. The snapshot helper lets a single comparison check that a
 * refused save changed nothing.
 */
#include "stockfixture.h"

#include "stock/stockdocs.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"

using namespace stocktest;
using testsupport::ShopFixture;

namespace {
// Every save is given this date: the expected document numbers carry 20261212 and the booked lines
// carry 2026-12-12.
const QDate kToday(2026, 12, 12);

// The header date is 2026-12-01, not kToday, so the tests can tell which date the header keeps and
// which the lines take.
stock::DocumentHeader header(const char *due, const char *paid)
{
    stock::DocumentHeader h;
    h.supplier = "华联";
    h.date = QDate(2026, 12, 1);
    h.due = m(due);
    h.paid = m(paid);
    h.handler = "张三";
    h.remark = "月初补货";
    return h;
}

// Everything a refused or failed save must have left as it was.
QString snapshot(store::Database &db)
{
    // Row counts of the five tables, the two stock rows, 可乐's costs and 华联's debt are joined into
    // one string, so a before/after comparison covers all of them at once.
    QStringList s;
    for (const char *t : {"采购进货主表", "入库明细表", "出库明细表", "入库临时表", "出库临时表"})
        s << QString::number(count(db, t));
    s << stockRow(db, "可乐") << stockRow(db, "雪碧") << costsOf(db, "可乐").join(',')
      << debtOf(db, "华联");
    return s.join(" | ");
}
} // namespace

class TestStockDocs : public QObject
{
    Q_OBJECT
private slots:
    // Worked cases: due 100 and paid 60 leave 40; paid 120 gives 0, not -20; a due of -5 also
    // gives 0, so the part never falls below zero.
    void unsettledPart_data()
    {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("part");
        QTest::newRow("part paid") << "100" << "60" << "40";
        QTest::newRow("all paid") << "100" << "100" << "0";
        QTest::newRow("overpaid: nothing credited") << "100" << "120" << "0";
        QTest::newRow("a negative document") << "-5" << "0" << "0";
    }
    void unsettledPart()
    {
        QFETCH(QString, due);
        QFETCH(QString, paid);
        QFETCH(QString, part);
        QCOMPARE(stock::unsettledPart(m(due), m(paid)).toString(), part);
    }

    // Two lines of one name move its row twice, one after the other; a name received for
    // the first time starts its row and keeps the products' cost. The lines keep their
    // barcodes and today's date, the header the picker's.
    void stockInBooksEverything()
    {
        ShopFixture f;
        auto &db = f.db();
        addProduct(db, "可乐", "1", "5");
        addProduct(db, "可乐", "2", "5");
        addProduct(db, "雪碧", "3", "9");
        setStock(db, "可乐", "10", "50", "5");
        // The supplier owes 100 before the save. Due 117.5 with 77.5 paid leaves 40 unsettled, so
        // the debt becomes 140.
        addSupplier(db, "华联", "100");
        addLine(db, stock::kStockInBasket, "w1", "可乐", "7", "10");
        addLine(db, stock::kStockInBasket, "w1", "雪碧", "2.5", "3");
        addLine(db, stock::kStockInBasket, "w1", "可乐", "4", "5");
        addLine(db, stock::kStockInBasket, "w2", "可乐", "1", "1"); // another window's

        const stock::SavedDocument done =
            stock::saveStockIn(db, "w1", header("117.5", "77.5"), kToday);
        // The first document of the day gets suffix 01; 货单辅助编号 holds the same number without the
        // JH prefix.
        QCOMPARE(done.number, QString("JH2026121201"));
        QCOMPARE(done.debtChange, m("40"));

        QCOMPARE(stockRow(db, "可乐"), QString("25 140 5.6"));
        QCOMPARE(costsOf(db, "可乐"), QStringList({"5.6", "5.6"}));
        QCOMPARE(stockRow(db, "雪碧"), QString("3 7.5 2.5"));
        QCOMPARE(costsOf(db, "雪碧"), QStringList({"9"}));
        QCOMPARE(debtOf(db, "华联"), QString("140"));

        const store::Query h = db.query("select * from 采购进货主表");
        QCOMPARE(h.recordCount(), 1);
        QCOMPARE(QStringList({h.text("货单编号"), h.text("货单辅助编号"), h.text("单据类型"),
                              h.text("填表日期"), h.text("供货商"), h.text("应付货款"),
                              h.text("实付货款"), h.text("经手员工"), h.text("采购备注")}),
                 QStringList({"JH2026121201", "2026121201", "进货", "2026-12-01", "华联", "117.5",
                              "77.5", "张三", "月初补货"}));
        QStringList lines;
        for (store::Query q = db.query("select * from 入库明细表"); !q.eof(); q.next())
            lines << QStringList{q.text("入库单号"), q.text("品名"), q.text("条形码"), q.text("进价"),
                                 q.text("数量"), q.text("金额"), q.text("时间")}.join(' ');
        // Each line keeps the barcode its basket row carried, which is neither product's own
        // barcode.
        QCOMPARE(lines, QStringList({"JH2026121201 可乐 可乐-码 7 10 70 2026-12-12",
                                     "JH2026121201 雪碧 雪碧-码 2.5 3 7.5 2026-12-12",
                                     "JH2026121201 可乐 可乐-码 4 5 20 2026-12-12"}));
        QCOMPARE(count(db, "入库临时表 where 窗口键='w1'"), 0);
        QCOMPARE(count(db, "入库临时表 where 窗口键='w2'"), 1);
    }

    // A line's amount is booked as its price times its quantity, whatever the basket row
    // held: the stock moves, the lines and the supplier's debt all take the recomputed one.
    void saveRecomputesLineAmounts_data()
    {
        QTest::addColumn<bool>("in");
        QTest::addColumn<QString>("stored"); // 金额 as the basket row holds it
        // The stored amount differs from 8 × 5 = 40 in every row, so only a recomputed amount can
        // make the expectations hold.
        QTest::newRow("stock-in: stale amount") << true << "5";
        QTest::newRow("stock-in: no amount") << true << "0";
        QTest::newRow("stock-out: stale amount") << false << "999";
    }
    void saveRecomputesLineAmounts()
    {
        QFETCH(bool, in);
        QFETCH(QString, stored);
        ShopFixture f;
        auto &db = f.db();
        addProduct(db, "可乐", "1", "6");
        setStock(db, "可乐", "20", "120", "6");
        addSupplier(db, "华联", "0");
        const QString table = in ? stock::kStockInBasket : stock::kStockOutBasket;
        stock::addLines(db, table, "w1", {{"可乐", "可乐-码", m("8"), m("5"), m(stored)}});
        const stock::SavedDocument done =
            in ? stock::saveStockIn(db, "w1", header("0", "0"), kToday)
               : stock::saveStockOut(db, "w1", header("0", "0"), kToday);
        QCOMPARE(done.lines.size(), 1);
        QCOMPARE(done.lines[0].amount.toString(), QString("40"));
        const store::Query l =
            db.query(in ? "select 金额 from 入库明细表" : "select 金额 from 出库明细表");
        QCOMPARE(l.text("金额"), QString("40"));
        // Stock-in: 25 units worth 120 + 40 = 160, average 6.4. Stock-out: 120 − 40 = 80 over 15
        // units gives an average rounded to 5.3333, and the expected value 79.9995 is 15 × 5.3333.
        QCOMPARE(stockRow(db, "可乐"), QString(in ? "25 160 6.4" : "15 79.9995 5.3333"));
    }

    // The stock-out numbers count stock-outs only; the unreceived value lowers the debt.
    void stockOutBooksEverything()
    {
        ShopFixture f;
        auto &db = f.db();
        addProduct(db, "可乐", "1", "6");
        addProduct(db, "可乐", "2", "6");
        setStock(db, "可乐", "20", "120", "6");
        addSupplier(db, "华联", "100");
        // An existing stock-in number for today must not advance the stock-out sequence: the
        // stock-out still gets TH…01.
        db.exec("insert into 采购进货主表 (货单编号, 货单辅助编号, 单据类型) "
                "values ('JH2026121201', '2026121201', '进货')");
        addLine(db, stock::kStockOutBasket, "w1", "可乐", "8", "5");

        const stock::SavedDocument done =
            stock::saveStockOut(db, "w1", header("100", "30"), kToday);
        QCOMPARE(done.number, QString("TH2026121201"));
        QCOMPARE(stockRow(db, "可乐"), QString("15 79.9995 5.3333"));
        QCOMPARE(costsOf(db, "可乐"), QStringList({"5.3333", "5.3333"}));
        // Due 100 with 30 received leaves 70 unreceived, which takes the debt from 100 down to 30.
        QCOMPARE(debtOf(db, "华联"), QString("30"));
        const store::Query h = db.query("select * from 采购进货主表 where 单据类型='退货'");
        QCOMPARE(QStringList({h.text("货单编号"), h.text("应收帐款"), h.text("实收帐款"),
                              h.text("应付货款")}),
                 QStringList({"TH2026121201", "100", "30", ""}));
        const store::Query l = db.query("select * from 出库明细表");
        QCOMPARE(QStringList({l.text("出库单号"), l.text("品名"), l.text("条形码"), l.text("进价"),
                              l.text("数量"), l.text("金额"), l.text("时间")}).join(' '),
                 QString("TH2026121201 可乐 可乐-码 8 5 40 2026-12-12"));
        QCOMPARE(count(db, "出库临时表"), 0);
    }

    // All or nothing: a refusal or a failure part-way leaves the header, the lines, the
    // stock, the costs and the debt as they were, and the basket keeps its lines.
    void refusedAndFailedSavesStoreNothing_data()
    {
        QTest::addColumn<bool>("in");
        QTest::addColumn<QStringList>("basket"); // 品名 of each line, at 8 × 5
        QTest::addColumn<QStringList>("stored"); // 货单编号 already booked today
        QTest::addColumn<QString>("message");    // the refusal, or "" for an engine failure
        QTest::newRow("stock-in: empty basket") << true << QStringList{} << QStringList{}
                                                << stock::kNothingToSave;
        QTest::newRow("stock-out: empty basket") << false << QStringList{} << QStringList{}
                                                 << stock::kNothingToSave;
        QTest::newRow("stock-in: the day's 99 numbers taken")
            << true << QStringList{"可乐"} << QStringList{"TH2026121299"} << stock::kStockInFull;
        QTest::newRow("stock-out: the day's 99 numbers taken")
            << false << QStringList{"可乐"} << QStringList{"TH2026121299"} << stock::kStockOutFull;
        // 雪碧 has no inventory row and comes after 可乐, so the refusal arrives after one line was
        // already processed and everything must be rolled back.
        QTest::newRow("stock-out: a product never received, after one that was")
            << false << QStringList{"可乐", "雪碧"} << QStringList{} << stock::noStockRow("雪碧");
        // An empty message means the save must throw store::Error instead of a Refusal. The good
        // 可乐 line comes first so the rollback is observable.
        QTest::newRow("stock-in: a line beyond the stock value's range, after a good one")
            << true << QStringList{"可乐", "巨量"} << QStringList{} << QString();
        QTest::newRow("stock-out: a line beyond the stock value's range, after a good one")
            << false << QStringList{"可乐", "巨量"} << QStringList{} << QString();
    }
    void refusedAndFailedSavesStoreNothing()
    {
        QFETCH(bool, in);
        QFETCH(QStringList, basket);
        QFETCH(QStringList, stored);
        QFETCH(QString, message);
        ShopFixture f;
        auto &db = f.db();
        addProduct(db, "可乐", "1", "6");
        setStock(db, "可乐", "20", "120", "6");
        // Its value cannot take another 40 in the document's direction.
        setStock(db, "巨量", "1", in ? "922337203685470" : "-922337203685470", "1");
        addSupplier(db, "华联", "100");
        for (const QString &no : stored)
            db.exec("insert into 采购进货主表 (货单编号, 货单辅助编号, 单据类型) values (:a, :b, :t)",
                    {{"a", no}, {"b", no.mid(2)}, {"t", no.startsWith("JH") ? "进货" : "退货"}});
        const QString table = in ? stock::kStockInBasket : stock::kStockOutBasket;
        for (const QString &name : basket)
            addLine(db, table, "w1", name, "8", "5");
        const QString before = snapshot(db);

        QString refusal;
        try {
            if (in)
                stock::saveStockIn(db, "w1", header("40", "0"), kToday);
            else
                stock::saveStockOut(db, "w1", header("40", "0"), kToday);
            // Any save that returns is a test failure; each row expects a throw.
            QFAIL("saved");
        } catch (const store::Refusal &r) {
            refusal = r.text();
        } catch (const store::Error &) {
        }
        QCOMPARE(refusal, message);
        QCOMPARE(snapshot(db), before);
        // After a refusal or failure, no transaction may be left open on the database.
        QVERIFY(!db.inTransaction());
    }

    // Nothing negative is booked, by whatever path a line came into the basket: the save
    // names the product and column, or the amount, and stores nothing.
    void negativeFiguresAreRefused_data()
    {
        QTest::addColumn<bool>("in");
        QTest::addColumn<QString>("line"); // 品名 进价 数量 金额
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("message");
        QTest::newRow("stock-in: quantity -10")
            << true << "可乐 7 -10 -70" << "0" << "0" << "“可乐”的数量不能是负数";
        // The test expects a negative price to be refused even when price × quantity is also
        // negative.
        QTest::newRow("stock-in: price -0.01")
            << true << "可乐 -0.01 1 -0.01" << "0" << "0" << "“可乐”的进价不能是负数";
        // Price 1 × quantity 1 would give 1, but the basket row's own amount of -1 is still
        // refused.
        QTest::newRow("stock-in: amount alone below 0")
            << true << "雪碧 1 1 -1" << "0" << "0" << "“雪碧”的金额不能是负数";
        QTest::newRow("stock-in: 实付货款 -5")
            << true << "可乐 1 1 1" << "1" << "-5" << "“实付货款”不能是负数";
        QTest::newRow("stock-in: 应付货款 -1")
            << true << "可乐 1 1 1" << "-1" << "0" << "“应付货款”不能是负数";
        QTest::newRow("stock-out: quantity -1")
            << false << "可乐 6 -1 -6" << "0" << "0" << "“可乐”的数量不能是负数";
        // For a stock-out, the refusal calls the price 出库单价 rather than 进价.
        QTest::newRow("stock-out: price -5")
            << false << "可乐 -5 1 -5" << "0" << "0" << "“可乐”的出库单价不能是负数";
        QTest::newRow("stock-out: 实收帐款 -0.01")
            << false << "可乐 1 1 1" << "1" << "-0.01" << "“实收帐款”不能是负数";
    }
    void negativeFiguresAreRefused()
    {
        QFETCH(bool, in);
        QFETCH(QString, line);
        QFETCH(QString, due);
        QFETCH(QString, paid);
        QFETCH(QString, message);
        ShopFixture f;
        auto &db = f.db();
        addProduct(db, "可乐", "1", "6");
        setStock(db, "可乐", "20", "120", "6");
        setStock(db, "雪碧", "1", "1", "1");
        addSupplier(db, "华联", "100");
        const QStringList l = line.split(' ');
        const QString table = in ? stock::kStockInBasket : stock::kStockOutBasket;
        // The name doubles as the barcode; the split line gives price, quantity and the stored
        // amount in that order.
        stock::addLines(db, table, "w1", {{l[0], l[0], m(l[1]), m(l[2]), m(l[3])}});
        const QString before = snapshot(db);
        const stock::DocumentHeader h = header(qPrintable(due), qPrintable(paid));
        QString refusal;
        // No QFAIL here: if the save succeeds, refusal stays empty and the comparison below fails.
        try {
            in ? stock::saveStockIn(db, "w1", h, kToday) : stock::saveStockOut(db, "w1", h, kToday);
        } catch (const store::Refusal &r) {
            refusal = r.text();
        }
        QCOMPARE(refusal, message);
        QCOMPARE(snapshot(db), before);
    }

    // A stock-out of more than is on hand is asked about; the lines of one name count
    // together, a name without an inventory row is left to the save.
    void shortageQuestion_data()
    {
        QTest::addColumn<QStringList>("lines"); // 品名 数量
        QTest::addColumn<QString>("question");  // "" when nothing is short
        // "cola" is checked against the Cola row (stock 1), so names match regardless of letter
        // case.
        QTest::newRow("within the stock") << QStringList{"可乐 2.5", "cola 1"} << "";
        // 1 + 2 equals the 3 on hand exactly, which does not count as short.
        QTest::newRow("all of it, in two lines") << QStringList{"可乐 1", "可乐 2"} << "";
        QTest::newRow("one more than on hand")
            << QStringList{"可乐 10"} << "库存不足：可乐 当前库存3，出库10。是否继续？";
        // 1 + 0.5 = 1.5 exceeds Cola's 1. The question spells the name as the first of the lines
        // did.
        QTest::newRow("two lines of one name, its letters in another case")
            << QStringList{"cola 1", "COLA 0.5"} << "库存不足：cola 当前库存1，出库1.5。是否继续？";
        // 可乐 needs 4 of 3 and 雪碧 needs 1 while already at -2. The cola line stays within its 1 and
        // is not listed; the shortages are joined with "；".
        QTest::newRow("two products, stock already below zero")
            << QStringList{"可乐 4", "雪碧 1", "cola 0.5"}
            << "库存不足：可乐 当前库存3，出库4；雪碧 当前库存-2，出库1。是否继续？";
        // 芬达 has no inventory row, so it is left for the save to refuse rather than asked about.
        QTest::newRow("no inventory row") << QStringList{"芬达 1"} << "";
    }
    void shortageQuestion()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, question);
        ShopFixture f;
        auto &db = f.db();
        setStock(db, "可乐", "3", "15", "5");
        setStock(db, "Cola", "1", "5", "5");
        setStock(db, "雪碧", "-2", "-4", "2");
        QList<stock::DocLine> basket;
        for (const QString &l : lines)
            basket << stock::DocLine{l.section(' ', 0, 0), {}, m("1"), m(l.section(' ', 1)), {}};
        const QList<stock::Shortage> shortages = stock::shortages(db, basket);
        // shortageQuestion is called only when there is something to report; an empty list is
        // compared as "".
        QCOMPARE(shortages.isEmpty() ? QString() : stock::shortageQuestion(shortages), question);
    }

    void quickLocateTakesWholeBarcodesOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        // "6901" is also the start of "69012", yet only the exact match is returned.
        QTest::newRow("a whole barcode that starts a longer one") << "6901" << "可乐";
        QTest::newRow("a longer one") << "69012" << "大可乐";
        QTest::newRow("part of a barcode") << "690" << "";
        QTest::newRow("letters in another case") << "ab7" << "雪碧";
        // The tab and the ideographic space (U+3000) are trimmed before matching.
        QTest::newRow("blanks around it, as stored codes have none") << " 6901\t\u3000" << "可乐";
        QTest::newRow("blanks only") << "  " << "";
    }
    void quickLocateTakesWholeBarcodesOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        ShopFixture f;
        addProduct(f.db(), "可乐", "6901", "3");
        addProduct(f.db(), "大可乐", "69012", "5");
        addProduct(f.db(), "雪碧", "AB7", "2");
        const auto hit = stock::productByBarcode(f.db(), typed);
        QCOMPARE(hit ? hit->name : QString(), found);
        if (!hit)
            return;
        // A scanned line starts at 1 × 1 with the code as typed; a picked one at the cost.
        const stock::DocLine s = stock::scannedLine(*hit, typed);
        // A scanned line is priced at 1, not at the product's cost, and records the trimmed code
        // the user typed.
        QCOMPARE(QStringList({s.barcode, s.price.toString(), s.quantity.toString(),
                              s.amount.toString()}),
                 QStringList({typed.trimmed(), "1", "1", "1"}));
        // A picked line instead starts at one unit priced at the product's cost, so its amount
        // equals that cost.
        const stock::DocLine p = stock::pickedLine(*hit);
        QCOMPARE(p.price, hit->cost);
        QCOMPARE(p.amount, hit->cost);
        QCOMPARE(p.quantity, m("1"));
    }
};

SHOP_TEST(TestStockDocs)
#include "tst_stockdocs.moc"
