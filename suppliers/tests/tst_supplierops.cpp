/*
 * Tests for the supplier operations, each building its own ShopFixture database. They cover paying
 * a supplier or a document, openAmount, deleting a document, the statement SQL and the audit
 * trail. Most set up state with the fixture's book() and compare debts as text. Refusals and
 * deletions are checked by taking figures() before and after, which must match, and by looking for
 * leftover payment rows or an open transaction.
 */
#include "supplierfixture.h"

#include "suppliers/supplierops.h"

#include "store/audit.h"

#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"

using namespace supplierfixture;
using store::Money;
using testsupport::ShopFixture;

namespace {
// Every payment in these tests records this date, handler and remark, which payments() expects
// back as 2026-12-12|张三|现金.
const suppliers::PaymentNote kNote{QDate(2026, 12, 12), "张三", "现金"};

QStringList payments(store::Database &db)
{
    // One '|'-joined line per 付款记录 row in 编号 order. A NULL column comes out empty, so a register
    // payment shows an empty 货单编号 and a document payment an empty 供货商编号.
    QStringList out;
    for (store::Query q = db.query("select * from 付款记录 order by 编号"); !q.eof(); q.next())
        out << QStringList{q.text("供货商"), q.text("供货商编号"), q.text("货单编号"),
                           q.text("类别"),   q.text("金额"),       q.text("付款日期"),
                           q.text("经办人"), q.text("备注")}
                   .join('|');
    return out;
}
} // namespace

class TestSupplierOps : public QObject
{
    Q_OBJECT
private slots:
    void paySupplier_data()
    {
        QTest::addColumn<QVariant>("debt");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("after");
        QTest::newRow("part of the debt") << QVariant("500") << "200" << "300";
        // 500 paid 700 leaves -200: an overpayment is taken, not refused.
        QTest::newRow("more than the debt: an advance") << QVariant("500") << "700" << "-200";
        QTest::newRow("fractions stay exact") << QVariant("0.3") << "0.1" << "0.2";
        // A NULL debt paid 50 goes through coalesce to -50.
        QTest::newRow("a debt never set counts as 0") << QVariant() << "50" << "-50";
    }
    void paySupplier()
    {
        QFETCH(QVariant, debt);
        QFETCH(QString, amount);
        QFETCH(QString, after);
        ShopFixture f;
        const qint64 id = addSupplier(f.db(), "甲", debt);
        // A second supplier of the same name shows that paySupplier works by 编号, not by name.
        const qint64 twin = addSupplier(f.db(), "甲", "500");
        suppliers::paySupplier(f.db(), id, Money::parse(amount), kNote);
        QCOMPARE(debtOf(f.db(), id), after);
        QCOMPARE(debtOf(f.db(), twin), QString("500")); // only the one chosen
        // The payment row carries the id and an empty 货单编号, since it belongs to no document.
        QCOMPARE(payments(f.db()),
                 QStringList{QString("甲|%1||供货商打款|%2|2026-12-12|张三|现金").arg(id).arg(amount)});
    }

    // The debt shown when the dialog opened is not what is paid from: a stock-in booked
    // meanwhile stays in the debt.
    void payingKeepsADebtBookedMeanwhile()
    {
        ShopFixture f;
        const qint64 id = addSupplier(f.db(), "甲", "500");
        QCOMPARE(suppliers::supplierDebt(f.db(), id).toString(), QString("500"));
        // Booking 100 unpaid raises the stored debt to 600 after 500 was read, so paying 200 must
        // leave 400, not 300.
        book(f.db(), "进货", "JH2026121201", "甲", "100", "0", "");
        suppliers::paySupplier(f.db(), id, Money::parse("200"), kNote);
        QCOMPARE(debtOf(f.db(), id), QString("400"));
    }

    void payingASupplierDeletedMeanwhileIsRefused()
    {
        ShopFixture f;
        const qint64 id = addSupplier(f.db(), "甲", "500");
        // Removes the supplier between reading it and paying it.
        f.db().exec("delete from 供货商列表");
        QVERIFY_THROWS_EXCEPTION(store::Refusal,
                                 suppliers::paySupplier(f.db(), id, Money::parse("1"), kNote));
        QCOMPARE(count(f.db(), "付款记录"), 0);
        // The refusal must also end the transaction that paySupplier opened.
        QVERIFY(!f.db().inTransaction());
    }

    void openAmount_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("amounts"); // 应付 实付 应收 实收
        QTest::addColumn<QString>("open");
        QTest::newRow("stock-in: payable less paid") << "进货" << "300 100 0 0" << "200";
        QTest::newRow("stock-in overpaid") << "进货" << "100 130 0 0" << "-30";
        QTest::newRow("return: receivable less received") << "退货" << "0 0 80 0" << "80";
        // 调整 is not 进货, so it is open 应收 20 less 实收 5, and its payable 50 is ignored.
        QTest::newRow("any other type counts as a return") << "调整" << "50 0 20 5" << "15";
    }
    void openAmount()
    {
        QFETCH(QString, type);
        QFETCH(QString, amounts);
        QFETCH(QString, open);
        const QStringList a = amounts.split(' ');
        // Aggregate order: number, type, supplier, then 应付, 实付, 应收, 实收.
        const suppliers::Document d{"X", type, "甲", Money::parse(a[0]), Money::parse(a[1]),
                                    Money::parse(a[2]), Money::parse(a[3])};
        QCOMPARE(suppliers::openAmount(d).toString(), open);
    }

    // Every supplier of the document's name takes the payment; other names and renamed
    // suppliers do not.
    void payDocument_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("payable");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("settled"); // 实付货款 or 实收帐款 after the payments
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("debt");    // of each 甲 (500 before the document)
        QTest::newRow("stock-in paid in full") << "进货" << "300" << "100" << QStringList{"200"}
                                               << "300" << "0" << "500";
        // Booking 300 with 100 paid adds 200 to each 甲 (700); paying 50 and then 100 leaves 实付
        // 250, open 50 and debt 550.
        QTest::newRow("stock-in paid 50 then 100")
            << "进货" << "300" << "100" << QStringList{"50", "100"} << "250" << "50" << "550";
        // Paying 250 on an open 200 is taken: 实付 350, open -50, debt 450.
        QTest::newRow("stock-in paid beyond its amount")
            << "进货" << "300" << "100" << QStringList{"250"} << "350" << "-50" << "450";
        // A return books its 80 as 应收帐款 and lowers each 甲 to 420; collecting 80 brings them back
        // to 500.
        QTest::newRow("return collected") << "退货" << "80" << "0" << QStringList{"80"} << "80"
                                          << "0" << "500";
    }
    void payDocument()
    {
        QFETCH(QString, type);
        QFETCH(QString, payable);
        QFETCH(QString, paid);
        QFETCH(QStringList, amounts);
        QFETCH(QString, settled);
        QFETCH(QString, open);
        QFETCH(QString, debt);
        ShopFixture f;
        const qint64 a = addSupplier(f.db(), "甲", "500");
        // The twin shares the name, so it must move exactly as a does, while 乙 stays at 500.
        const qint64 twin = addSupplier(f.db(), "甲", "500");
        const qint64 other = addSupplier(f.db(), "乙", "500");
        book(f.db(), type, "JH2026121201", "甲", payable, paid, "");
        for (const QString &amount : amounts)
            suppliers::payDocument(f.db(), "JH2026121201", Money::parse(amount), kNote);
        const auto d = suppliers::findDocument(f.db(), "JH2026121201");
        QVERIFY(d);
        QCOMPARE((type == "进货" ? d->paid : d->received).toString(), settled);
        QCOMPARE(suppliers::openAmount(*d).toString(), open);
        QCOMPARE(debtOf(f.db(), a), debt);
        QCOMPARE(debtOf(f.db(), twin), debt);
        QCOMPARE(debtOf(f.db(), other), QString("500"));
        // One payment row per call.
        QCOMPARE(payments(f.db()).size(), amounts.size());
        QCOMPARE(payments(f.db()).first(),
                 QString("甲||JH2026121201|%1|%2|2026-12-12|张三|现金")
                     .arg(type == "进货" ? "单据付款" : "单据收款", amounts.first()));
    }

    // Amounts never set count as 0, as the dialog shows them: the payment is not lost.
    void payingADocumentWithoutPaidAmountOrDebt_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("debt");
        QTest::newRow("stock-in") << "进货" << "-40";
        QTest::newRow("return") << "退货" << "40";
    }
    void payingADocumentWithoutPaidAmountOrDebt()
    {
        QFETCH(QString, type);
        QFETCH(QString, debt);
        ShopFixture f;
        const qint64 id = addSupplier(f.db(), "甲", QVariant());
        // Inserted directly, so 实付货款, 实收帐款 and the debt all stay NULL. Both payable and receivable
        // are 100, whichever pair the type reads.
        f.db().exec("insert into 采购进货主表 (货单编号, 单据类型, 供货商, 应付货款, 应收帐款) "
                    "values ('D1', :type, '甲', :a, :a)",
                    {{"type", type}, {"a", Money::fromInt(100)}});
        suppliers::payDocument(f.db(), "D1", Money::parse("40"), kNote);
        const auto d = suppliers::findDocument(f.db(), "D1");
        QCOMPARE(suppliers::openAmount(*d).toString(), QString("60"));
        QCOMPARE(debtOf(f.db(), id), debt);
    }

    void renamingCutsTheLinkToOldDocuments()
    {
        ShopFixture f;
        const qint64 id = addSupplier(f.db(), "甲", "0");
        book(f.db(), "进货", "JH2026121201", "甲", "100", "0", "");
        // The rename leaves JH2026121201 under the old name 甲, which no supplier row carries any
        // more; the second booking adds 30 under the new name, for 130.
        f.db().exec("update 供货商列表 set 供货商='甲公司'");
        book(f.db(), "进货", "JH2026121202", "甲公司", "30", "0", "");
        QCOMPARE(debtOf(f.db(), id), QString("130"));
        // The payment reaches the document but no supplier row, so the debt stays 130.
        suppliers::payDocument(f.db(), "JH2026121201", Money::parse("100"), kNote);
        QCOMPARE(debtOf(f.db(), id), QString("130"));
        QCOMPARE(suppliers::findDocument(f.db(), "JH2026121201")->paid.toString(), QString("100"));
    }

    // The document and the debt move together or not at all.
    void aDebtThatCannotTakeThePaymentLeavesTheDocumentAsItWas()
    {
        ShopFixture f;
        // The return books 80 off this debt, leaving 922337203685397. The test expects the 81
        // added back on top of it to throw store::Error, and the received-amount update made just
        // before to be undone with it.
        const qint64 id = addSupplier(f.db(), "甲", "922337203685477");
        book(f.db(), "退货", "TH2026121201", "甲", "80", "0", "");
        QVERIFY_THROWS_EXCEPTION(store::Error, suppliers::payDocument(f.db(), "TH2026121201",
                                                                     Money::parse("81"), kNote));
        QCOMPARE(suppliers::findDocument(f.db(), "TH2026121201")->received.toString(), QString("0"));
        QCOMPARE(debtOf(f.db(), id), QString("922337203685397"));
        QCOMPARE(count(f.db(), "付款记录"), 0);
    }

    // Whatever calls them, the payments refuse nothing or less: it would raise the debt.
    void paymentsOfNothingOrLessAreRefused_data()
    {
        QTest::addColumn<bool>("document");
        QTest::addColumn<QString>("amount");
        QTest::newRow("supplier, 0") << false << "0";
        QTest::newRow("supplier, -50") << false << "-50";
        QTest::newRow("document, -10") << true << "-10";
        // Even the smallest negative amount is refused.
        QTest::newRow("document, -0.0001") << true << "-0.0001";
    }
    void paymentsOfNothingOrLessAreRefused()
    {
        QFETCH(bool, document);
        QFETCH(QString, amount);
        ShopFixture f;
        const qint64 id = addSupplier(f.db(), "甲", "500");
        book(f.db(), "进货", "JH2026121201", "甲", "300", "100", "");
        const QStringList before = figures(f.db());
        QString refusal;
        try {
            if (document)
                suppliers::payDocument(f.db(), "JH2026121201", Money::parse(amount), kNote);
            else
                suppliers::paySupplier(f.db(), id, Money::parse(amount), kNote);
        } catch (const store::Refusal &r) {
            refusal = r.text();
        }
        // The refusal text names the field given by kPaymentAmount.
        QCOMPARE(refusal, QString("“金额”必须大于0"));
        QCOMPARE(figures(f.db()), before);
        // 实付 stays at the 100 booked.
        QCOMPARE(suppliers::findDocument(f.db(), "JH2026121201")->paid.toString(), QString("100"));
        QCOMPARE(count(f.db(), "付款记录"), 0);
    }

    void payingADocumentDeletedMeanwhileIsRefused()
    {
        ShopFixture f;
        addSupplier(f.db(), "甲", "0");
        QVERIFY_THROWS_EXCEPTION(store::Refusal, suppliers::payDocument(f.db(), "JH2026121201",
                                                                       Money::parse("1"), kNote));
        // The test takes the only supplier's 编号 to be 1.
        QCOMPARE(debtOf(f.db(), 1), QString("0"));
        QCOMPARE(count(f.db(), "付款记录"), 0);
    }

    // Deleting a document that was the only movement of its products gives back the stock,
    // the costs and the debts as they were before it was booked.
    void deleteDocumentUndoesIt_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("stock");  // rows before: name, on hand, value, cost
        QTest::addColumn<QString>("lines");      // name quantity price amount; ...
        QTest::addColumn<QString>("payable");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("paidLater");  // a document payment after booking, or ""
        // Nothing is on stock before, so deleting takes unreceive's shortcut and removes the 可乐
        // row outright.
        QTest::newRow("first receipt of a product") << "进货" << QStringList{} << "可乐 10 5 50"
                                                    << "50" << "20" << "";
        QTest::newRow("receipt onto stock") << "进货" << QStringList{"可乐 10 50 5"}
                                            << "可乐 10 7 70" << "70" << "70" << "";
        QTest::newRow("one product on stock, one new")
            << "进货" << QStringList{"可乐 10 50 5"} << "可乐 4 6 24;雪碧 6 2 12" << "36" << "0"
            << "";
        QTest::newRow("stock-in partly paid afterwards")
            << "进货" << QStringList{"可乐 10 50 5"} << "可乐 10 7 70" << "100" << "60" << "10";
        QTest::newRow("return from stock") << "退货" << QStringList{"可乐 20 120 6"}
                                           << "可乐 5 8 40" << "40" << "10" << "";
        // The return empties the row; deleting receives the 5 at 6 for 30 back.
        QTest::newRow("return of all on hand") << "退货" << QStringList{"可乐 5 30 6"}
                                               << "可乐 5 6 30" << "30" << "0" << "";
        QTest::newRow("return collected afterwards")
            << "退货" << QStringList{"可乐 20 120 6"} << "可乐 5 8 40" << "40" << "0" << "25";
    }
    void deleteDocumentUndoesIt()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, stock);
        QFETCH(QString, lines);
        QFETCH(QString, payable);
        QFETCH(QString, paid);
        QFETCH(QString, paidLater);
        ShopFixture f;
        addSupplier(f.db(), "甲", "500");
        addSupplier(f.db(), "乙", "70");
        // The product's cost starts at the stock row's unit cost, which is the fourth field, or at
        // 3 when the product is not on stock.
        addProduct(f.db(), "可乐", stock.isEmpty() ? "3" : stock.first().section(' ', 3));
        addProduct(f.db(), "雪碧", "1.5");
        for (const QString &row : stock)
            addStock(f.db(), row);
        // Another document of the same supplier stays as it is.
        book(f.db(), "进货", "JH2026121101", "甲", "9", "0", "牛奶 3 3 9");
        // Taken after the other document is booked, so only the document under test has to be
        // undone.
        const QStringList before = figures(f.db());

        const QString number = type == "进货" ? "JH2026121201" : "TH2026121201";
        book(f.db(), type, number, "甲", payable, paid, lines);
        if (!paidLater.isEmpty())
            suppliers::payDocument(f.db(), number, Money::parse(paidLater), kNote);
        // Makes sure the booking changed something, so the final comparison cannot pass trivially.
        QVERIFY(figures(f.db()) != before);
        suppliers::deleteDocument(f.db(), number);

        QCOMPARE(figures(f.db()), before);
        QVERIFY(!suppliers::findDocument(f.db(), number));
        // Only JH2026121101 and its single 牛奶 line remain.
        QCOMPARE(count(f.db(), "采购进货主表"), 1);
        QCOMPARE(count(f.db(), "入库明细表"), 1);
        QCOMPARE(count(f.db(), "出库明细表"), 0);
        // What was paid stays on record.
        QCOMPARE(count(f.db(), "付款记录"), paidLater.isEmpty() ? 0 : 1);
    }

    void deleteDocumentRefusals_data()
    {
        QTest::addColumn<QStringList>("numbers"); // headers stored under the number
        QTest::addColumn<QString>("refusal");
        QTest::newRow("deleted meanwhile") << QStringList{} << suppliers::kDocumentAlreadyGone;
        // Booking twice stores two headers under one number, along with each header's line.
        QTest::newRow("two headers of one number")
            << QStringList{"JH2026121201", "JH2026121201"}
            << suppliers::kDocumentNoTwice.arg("JH2026121201").arg(2);
    }
    void deleteDocumentRefusals()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QString, refusal);
        ShopFixture f;
        addSupplier(f.db(), "甲", "0");
        for (const QString &n : numbers)
            book(f.db(), "进货", n, "甲", "10", "0", "可乐 1 10 10");
        const QStringList before = figures(f.db());
        try {
            suppliers::deleteDocument(f.db(), "JH2026121201");
            QFAIL("not refused");
        } catch (const store::Refusal &r) {
            QCOMPARE(r.text(), refusal);
        }
        // The refusal comes before any step, so the figures are unchanged and every header stays.
        QCOMPARE(figures(f.db()), before);
        QCOMPARE(count(f.db(), "采购进货主表"), numbers.size());
        QVERIFY(!f.db().inTransaction());
    }

    void accountsStatements_data()
    {
        QTest::addColumn<bool>("dayRange");
        QTest::addColumn<bool>("supplier");
        QTest::addColumn<QString>("documents");
        QTest::addColumn<QString>("payments");
        const QString d = "select * from 采购进货主表 where 1=1";
        const QString p = "select * from 付款记录 where 1=1";
        QTest::newRow("no condition") << false << false << d << p;
        QTest::newRow("days") << true << false << d + " and 填表日期 between :sj1 and :sj2"
                              << p + " and 付款日期 between :sj1 and :sj2";
        QTest::newRow("supplier") << false << true << d + " and 供货商=:供货商"
                                  << p + " and 供货商=:供货商";
        // With both conditions, the day clause always comes before the supplier clause.
        QTest::newRow("both, days first")
            << true << true << d + " and 填表日期 between :sj1 and :sj2 and 供货商=:供货商"
            << p + " and 付款日期 between :sj1 and :sj2 and 供货商=:供货商";
    }
    void accountsStatements()
    {
        QFETCH(bool, dayRange);
        QFETCH(bool, supplier);
        QFETCH(QString, documents);
        QFETCH(QString, payments);
        // Aggregate order: dayRange first, then supplier.
        const suppliers::AccountsQuery q{dayRange, supplier};
        QCOMPARE(q.documents(), documents);
        QCOMPARE(q.payments(), payments);
    }

    // Payments and deletions go on the trail once each; refused, they leave nothing.
    void supplierEvents_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("written");
        // Actions 0 to 5: pay the supplier, pay a supplier that does not exist, pay the document,
        // pay one that does not exist, delete the document, delete one that does not exist.
        QTest::newRow("supplier paid") << 0 << store::kAuditSupplierPayment << 1;
        QTest::newRow("supplier gone") << 1 << store::kAuditSupplierPayment << 0;
        QTest::newRow("document paid") << 2 << store::kAuditSupplierPayment << 1;
        QTest::newRow("document gone") << 3 << store::kAuditSupplierPayment << 0;
        QTest::newRow("document deleted") << 4 << store::kAuditDocumentDeleted << 1;
        QTest::newRow("document already deleted") << 5 << store::kAuditDocumentDeleted << 0;
    }
    void supplierEvents()
    {
        QFETCH(int, action);
        QFETCH(QString, type);
        QFETCH(int, written);
        ShopFixture f;
        const qint64 a = addSupplier(f.db(), "甲", "500");
        book(f.db(), "进货", "JH2026121201", "甲", "300", "100", "可乐 5 10 50");
        // Refusals from the odd actions are expected and swallowed, because only the trail is
        // checked here.
        try {
            switch (action) {
            case 0: suppliers::paySupplier(f.db(), a, Money::parse("20"), kNote); break;
            // a + 9 names no supplier in this database, which holds only a.
            case 1: suppliers::paySupplier(f.db(), a + 9, Money::parse("20"), kNote); break;
            case 2: suppliers::payDocument(f.db(), "JH2026121201", Money::parse("20"), kNote); break;
            case 3: suppliers::payDocument(f.db(), "JH2026121299", Money::parse("20"), kNote); break;
            case 4: suppliers::deleteDocument(f.db(), "JH2026121201"); break;
            case 5: suppliers::deleteDocument(f.db(), "JH2026121299"); break;
            }
        } catch (const store::Error &) {
        }
        QCOMPARE(count(f.db(), "操作日志"), written);
        if (written) {
            const store::Query e = f.db().query("select * from 操作日志");
            QCOMPARE(e.text("事件类型"), type);
            // Every audit text names the supplier, whichever action wrote it.
            QVERIFY(e.text("内容").contains("甲"));
        }
    }
};

SHOP_TEST(TestSupplierOps)
#include "tst_supplierops.moc"
