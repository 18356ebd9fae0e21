#include "stockfixture.h"

#include "stock/itempicker.h"
#include "stock/stockinwindow.h"
#include "stock/stockoutwindow.h"
#include "store/recordset.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"
#include "ui/amountedit.h"
#include "ui/doclinesgrid.h"
#include "ui/grid.h"
#include "ui/lookupcombo.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace stocktest;
using testsupport::ShopFixture;

namespace {
void prepareShop(store::Database &db)
{
    addProduct(db, "可乐", "6901", "3");
    addProduct(db, "大可乐", "69012", "5");
    addProduct(db, "雪碧", "AB7", "2");
    setStock(db, "可乐", "10", "50", "5");
    addSupplier(db, "华联", "100");
}

// Opens the cell's editor and types into it; Enter ends the edit unless `leaveOpen`.
void typeIntoCell(ui::DocLinesGrid *g, int row, const QString &field, const QString &text,
                  bool leaveOpen = false)
{
    store::RecordSet *rs = g->grid()->recordSet();
    const QModelIndex idx = rs->index(row, rs->fieldIndex(field));
    g->grid()->setCurrentIndex(idx);
    g->grid()->edit(idx);
    auto *editor = g->grid()->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->selectAll();
    testsupport::typeText(editor, text);
    if (leaveOpen)
        return;
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Scans a code into the quick-locate box, one character at a time, as a scanner does.
void scan(StockDocWindow &w, const QString &code)
{
    w.Edit2->setFocus();
    QTest::keyClicks(w.Edit2, code);
}

// "品名 条形码 进价 数量 金额" of every line the window shows.
QStringList linesShown(StockDocWindow &w)
{
    QStringList lines;
    store::RecordSet *rs = w.ADOQuery1;
    for (int r = 0; r < rs->rowCount(); ++r) {
        QStringList cells;
        for (const char *f : {"品名", "条形码", "进价", "数量", "金额"})
            cells << store::displayText(QString(f), rs->valueAt(r, f));
        lines << cells.join(' ');
    }
    return lines;
}

// Runs `drive` on the modal dialog the click shows, then closes it with Esc.
template<typename Drive>
void withPicker(QPushButton *open, Drive drive)
{
    QTimer::singleShot(0, [drive] {
        auto *p = qobject_cast<TFruku_add_add *>(QApplication::activeModalWidget());
        QVERIFY(p);
        drive(p);
        if (p->isVisible())
            QTest::keyClick(p, Qt::Key_Escape);
    });
    open->click();
}
} // namespace

class TestStockWindows : public QObject
{
    Q_OBJECT
private slots:
    // Receiving from a supplier by scanning and with the picker, editing and deleting lines,
    // then saving: the amounts follow every line, the document books, the window starts the
    // next one.
    void stockInFromScanAndPicker()
    {
        ShopFixture f;
        auto &db = f.db();
        prepareShop(db);
        TFruku_add w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("入库单录入"));
        QCOMPARE(w.Edit1->text(), QString("JH2026121201"));
        QCOMPARE(w.DateTimePicker1->date(), QDate(2026, 12, 12));
        QCOMPARE(w.ComboBox1->itemText(0), QString("admin"));
        QCOMPARE(w.ComboBox1->currentText(), QString());
        w.DBLookupComboboxEh1->setCurrentIndex(0);
        QCOMPARE(w.DBLookupComboboxEh1->currentText(), QString("华联"));

        // A barcode that begins a longer one is taken as soon as it is whole.
        scan(w, "69012");
        QCOMPARE(linesShown(w), QStringList({"可乐 6901 1 1 1"}));
        QCOMPARE(w.Edit2->text(), QString("2"));
        // The scanner's Enter reports what is left, and the next scan replaces it.
        QTest::keyClick(w.Edit2, Qt::Key_Return);
        QCOMPARE(f.messages.texts(), QStringList({"没有条形码为“2”的商品。"}));
        scan(w, "ab7");
        QCOMPARE(w.Edit2->text(), QString());
        QCOMPARE(linesShown(w), QStringList({"可乐 6901 1 1 1", "雪碧 ab7 1 1 1"}));
        QCOMPARE(w.Edit3->text(), QString("2"));
        QCOMPARE(w.Edit4->text(), QString("2"));

        // The picker: search, Enter to the list, Enter to pick, a quantity still being typed
        // when it closes counts.
        withPicker(w.Button1, [](TFruku_add_add *p) {
            QCOMPARE(p->windowTitle(), QString("增加商品"));
            QCOMPARE(p->ADOQuery1->rowCount(), 3);
            p->Edit1->setFocus();
            testsupport::typeText(p->Edit1, "大");
            QCOMPARE(p->ADOQuery1->rowCount(), 1);
            QTest::keyClick(p->Edit1, Qt::Key_Return);
            QCOMPARE(p->focusWidget(), p->DBGridEh1);
            QTest::keyClick(p->DBGridEh1, Qt::Key_Return);
            QCOMPARE(p->ADOQuery2->rowCount(), 1);
            typeIntoCell(p->DBGridEh2, 0, "数量", "2", true);
        });
        QCOMPARE(linesShown(w),
                 QStringList({"可乐 6901 1 1 1", "雪碧 ab7 1 1 1", "大可乐 69012 5 2 10"}));
        QCOMPARE(w.Edit3->text(), QString("12"));

        typeIntoCell(w.DBGridEh1, 0, "进价", "7");
        typeIntoCell(w.DBGridEh1, 0, "数量", "10");
        QCOMPARE(w.Edit3->text(), QString("81"));
        QCOMPARE(w.Edit4->text(), QString("81"));
        w.ADOQuery1->setCurrentRow(1);
        w.Button2->click();
        QCOMPARE(w.Edit3->text(), QString("80"));
        QCOMPARE(w.Edit4->text(), QString("80"));
        QCOMPARE(w.DBGridEh1->footer()->text(), QString("合计金额：80"));

        w.Edit4->setText("60");
        w.ComboBox1->setEditText("张三");
        f.messages.clear();
        w.Button3->click();
        QCOMPARE(f.messages.texts(), QStringList({"入库完毕"}));
        QCOMPARE(stockRow(db, "可乐"), QString("20 120 6"));
        QCOMPARE(stockRow(db, "大可乐"), QString("2 10 5"));
        QCOMPARE(debtOf(db, "华联"), QString("120"));
        const store::Query h = db.query("select * from 采购进货主表");
        QCOMPARE(QStringList({h.text("货单编号"), h.text("供货商"), h.text("应付货款"),
                              h.text("实付货款"), h.text("经手员工")}),
                 QStringList({"JH2026121201", "华联", "80", "60", "张三"}));
        QCOMPARE(count(db, "入库明细表 where 条形码='69012'"), 1);
        // The next document: new number, no handler, no lines; supplier and amounts stay.
        QCOMPARE(w.Edit1->text(), QString("JH2026121202"));
        QCOMPARE(w.ComboBox1->currentText(), QString());
        QVERIFY(w.ADOQuery1->isEmpty());
        QCOMPARE(w.Edit3->text(), QString("80"));
        QCOMPARE(w.DBLookupComboboxEh1->currentText(), QString("华联"));

        // A second press books nothing and raises no debt.
        f.messages.clear();
        w.Button3->click();
        QCOMPARE(f.messages.texts(), QStringList({stock::kNothingToSave}));
        QCOMPARE(count(db, "采购进货主表"), 1);
        QCOMPARE(debtOf(db, "华联"), QString("120"));
    }

    // The scanner types wherever the focus is: a whole barcode that lands in a price cell, or
    // a code typed on a cell that takes no input, goes to the quick-locate box instead.
    void scanIntoTheBasketGoesToQuickLocate()
    {
        ShopFixture f;
        auto &db = f.db();
        prepareShop(db);
        addProduct(db, "农夫山泉", "6910148000050", "1.2");
        TFruku_add w;
        w.show();
        scan(w, "6901");
        typeIntoCell(w.DBGridEh1, 0, "进价", "6910148000050");
        QCOMPARE(linesShown(w), QStringList({"可乐 6901 1 1 1", "农夫山泉 6910148000050 1 1 1"}));
        QCOMPARE(w.focusWidget(), w.Edit2);
        // A price as long as a barcode but of no product is a price.
        typeIntoCell(w.DBGridEh1, 0, "进价", "12345678");
        QCOMPARE(linesShown(w).first(), QString("可乐 6901 12345678 1 12345678"));

        const QModelIndex name = w.ADOQuery1->index(0, w.ADOQuery1->fieldIndex("品名"));
        w.DBGridEh1->grid()->setCurrentIndex(name);
        QTest::keyClicks(w.DBGridEh1->grid(), "ab7");
        QCOMPARE(linesShown(w).last(), QString("雪碧 ab7 1 1 1"));
        QCOMPARE(w.ADOQuery1->rowCount(), 3);
        QVERIFY(f.messages.shown.isEmpty());
    }

    // A save that fails stores nothing, says why, and keeps the lines for another try.
    void failedStockInKeepsItsLines_data()
    {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("cause");
        QTest::newRow("实付货款 empty") << "1" << "" << "实付货款";
        QTest::newRow("应付货款 no number") << "1元" << "1" << "应付货款";
    }
    void failedStockInKeepsItsLines()
    {
        QFETCH(QString, due);
        QFETCH(QString, paid);
        QFETCH(QString, cause);
        ShopFixture f;
        auto &db = f.db();
        prepareShop(db);
        TFruku_add w;
        w.show();
        scan(w, "6901");
        w.Edit3->setText(due);
        w.Edit4->setText(paid);
        w.Button3->click();
        QCOMPARE(f.messages.shown.size(), 1);
        const QString text = f.messages.lastText();
        QCOMPARE(text.section('\n', 0, 0), stock::kStockInFailed);
        QVERIFY2(text.section('\n', 1).contains(cause), qPrintable(text));
        QCOMPARE(count(db, "采购进货主表"), 0);
        QCOMPARE(count(db, "入库明细表"), 0);
        QCOMPARE(stockRow(db, "可乐"), QString("10 50 5"));
        QCOMPARE(linesShown(w), QStringList({"可乐 6901 1 1 1"}));
        QCOMPARE(w.Edit1->text(), QString("JH2026121201"));
    }

    // An unpaid part that no supplier's debt would take is asked about first: Cancel stores
    // nothing, OK stores the document under the name as typed and moves no debt.
    void unknownSupplierIsAskedAbout_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<bool>("ok");
        QTest::newRow("none chosen, cancelled") << "" << false;
        QTest::newRow("a name not in the list, confirmed") << "华联超市" << true;
    }
    void unknownSupplierIsAskedAbout()
    {
        QFETCH(QString, supplier);
        QFETCH(bool, ok);
        ShopFixture f;
        auto &db = f.db();
        prepareShop(db);
        TFruku_add w;
        w.show();
        w.DBLookupComboboxEh1->setEditText(supplier);
        scan(w, "6901");
        w.Edit4->setText("0.4");
        f.messages.answers << ok;
        w.Button3->click();
        QCOMPARE(f.messages.shown.first().kind, QString("ask"));
        QCOMPARE(f.messages.shown.first().text,
                 stock::unknownSupplierQuestion(stock::Document::StockIn, supplier, m("0.6")));
        QCOMPARE(count(db, "采购进货主表"), ok ? 1 : 0);
        QCOMPARE(db.query("select count(*) as n from 采购进货主表 where 供货商=:s", {{"s", supplier}})
                     .integer("n"),
                 ok ? 1 : 0);
        QCOMPARE(debtOf(db, "华联"), QString("100"));
        QCOMPARE(w.ADOQuery1->rowCount(), ok ? 0 : 1);
    }

    // Windows on other workstations or in other program copies (here: other window objects)
    // keep their lines: showing one empties only its own.
    void windowsKeepTheirLinesApart()
    {
        ShopFixture f;
        auto &db = f.db();
        prepareShop(db);
        TFruku_add a, b;
        TFchuku_add out;
        a.show();
        scan(a, "6901");
        b.show();
        out.show();
        scan(out, "6901");
        QCOMPARE(linesShown(a), QStringList({"可乐 6901 1 1 1"}));
        b.hide();
        b.show();
        a.ADOQuery1->requery();
        QCOMPARE(linesShown(a), QStringList({"可乐 6901 1 1 1"}));
        QCOMPARE(count(db, "出库临时表"), 1);

        // Another workstation books the number this window shows: the save takes the next
        // one and says which.
        scan(b, "AB7");
        b.Button3->click(); // amounts refilled by the scan: 1 and 1
        QCOMPARE(f.messages.texts(), QStringList({"入库完毕"}));
        f.messages.clear();
        a.Button3->click();
        QCOMPARE(f.messages.texts(), QStringList({"入库完毕\n单号：JH2026121202"}));
        QCOMPARE(count(db, "入库明细表 where 入库单号='JH2026121202' and 品名='可乐'"), 1);
        QCOMPARE(count(db, "出库临时表"), 1);
    }

    // Returning goods: a product never received is refused by name and nothing is stored;
    // without it the return books, lowers the stock at the moving average and the debt.
    void stockOutRefusesUnstockedProductThenBooks()
    {
        ShopFixture f;
        auto &db = f.db();
        prepareShop(db);
        db.exec("update 库存总表 set 当前库存=:q, 库存总额=:v, 单位成本=:c",
                {{"q", m("20")}, {"v", m("120")}, {"c", m("6")}});
        TFchuku_add w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("出库单"));
        // Nothing typed yet: the empty basket is the reason given, not the empty amounts.
        w.Button3->click();
        QCOMPARE(f.messages.texts(), QStringList({stock::kNothingToSave}));
        f.messages.clear();
        QCOMPARE(w.Edit1->text(), QString("TH2026121201"));
        QCOMPARE(w.ADOQuery1->headerData(w.ADOQuery1->fieldIndex("进价"), Qt::Horizontal).toString(),
                 QString("出库单价"));
        w.DBLookupComboboxEh1->setEditText("华联");
        scan(w, "6901");
        scan(w, "AB7");
        typeIntoCell(w.DBGridEh1, 0, "进价", "8");
        typeIntoCell(w.DBGridEh1, 0, "数量", "5");
        QCOMPARE(w.Edit3->text(), QString("41"));
        w.Edit4->setText("0");
        w.Button3->click();
        QCOMPARE(f.messages.texts(), QStringList({stock::noStockRow("雪碧")}));
        QCOMPARE(stockRow(db, "可乐"), QString("20 120 6"));
        QCOMPARE(count(db, "采购进货主表"), 0);
        QCOMPARE(debtOf(db, "华联"), QString("100"));
        QCOMPARE(w.ADOQuery1->rowCount(), 2);

        f.messages.clear();
        w.ADOQuery1->setCurrentRow(1);
        w.Button2->click();
        QCOMPARE(w.Edit3->text(), QString("40"));
        w.Edit4->setText("10");
        w.Button3->click();
        QCOMPARE(f.messages.texts(), QStringList({"出库完毕"}));
        QCOMPARE(stockRow(db, "可乐"), QString("15 79.9995 5.3333"));
        QCOMPARE(costsOf(db, "可乐"), QStringList({"5.3333"}));
        QCOMPARE(debtOf(db, "华联"), QString("70"));
        QCOMPARE(count(db, "出库明细表 where 出库单号='TH2026121201' and 条形码='6901'"), 1);
        QCOMPARE(w.Edit1->text(), QString("TH2026121202"));
    }
};

SHOP_TEST(TestStockWindows)
#include "tst_stockwindows.moc"
