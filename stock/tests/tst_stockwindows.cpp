#include "stockfixture.h"

#include "stock/itempicker.h"
#include "stock/stockinwindow.h"
#include "stock/stockoutwindow.h"
#include "store/recordset.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"
#include "ui/amountedit.h"
#include "ui/doclinesgrid.h"
#include "ui/errortexts.h"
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
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Backspace);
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

    // Stored codes carry no blanks around them: a code typed with blanks still finds its
    // product, in the quick-locate box and in the picker's search.
    void blanksAroundATypedCodeAreIgnored()
    {
        ShopFixture f;
        prepareShop(f.db());
        TFruku_add w;
        w.show();
        scan(w, " 6901");
        w.Edit2->setText("ab7\t");
        QCOMPARE(linesShown(w), QStringList({"可乐 6901 1 1 1", "雪碧 ab7 1 1 1"}));
        QCOMPARE(w.Edit2->text(), QString());
        int found = -1;
        withPicker(w.Button1, [&](TFruku_add_add *p) {
            testsupport::typeText(p->Edit1, "\u3000AB7 ");
            found = p->ADOQuery1->rowCount();
        });
        QCOMPARE(found, 1);
        QVERIFY(f.messages.shown.isEmpty());
    }

    // What is typed into a document's figures: a cell of the scanned line (可乐 at 1 × 1), a
    // cell of the picker's line (可乐 at its cost, 3 × 1) or the paid box. A refused cell goes
    // back to what it was, so the save then books that; a refused box saves nothing.
    void documentAmounts_data()
    {
        QTest::addColumn<bool>("out");        // the stock-out window
        QTest::addColumn<QString>("input");   // "进价", "数量", "picker 数量", "实付"
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("stored");  // "应付 实付 | 进价 数量 金额 | 欠款"; "" nothing
        const QString max = "922337203685477.5807";
        const QString inDone = stock::kStockInDone, outDone = stock::kStockOutDone;
        const auto failed = [](const QString &why) {
            return stock::kStockInFailed + u'\n' + why;
        };
        QTest::newRow("stock-in 数量 -10")
            << false << "数量" << "-10" << QStringList{"“可乐”的数量不能是负数", inDone}
            << "1 1 | 1 1 1 | 100";
        QTest::newRow("stock-in 进价 -0.01")
            << false << "进价" << "-0.01" << QStringList{"“可乐”的进价不能是负数", inDone}
            << "1 1 | 1 1 1 | 100";
        QTest::newRow("stock-in 进价 0") << false << "进价" << "0" << QStringList{inDone}
                                         << "0 0 | 0 1 0 | 100";
        QTest::newRow("stock-in 数量 emptied: 0, as typed")
            << false << "数量" << "" << QStringList{inDone} << "0 0 | 1 0 0 | 100";
        QTest::newRow("stock-in 数量 abc")
            << false << "数量" << "abc" << QStringList{"“数量”必须是数字，“abc”不是有效的数字", inDone}
            << "1 1 | 1 1 1 | 100";
        QTest::newRow("stock-in 进价 maximum: beyond the stock value's range")
            << false << "进价" << max
            << QStringList{failed("金额超出允许范围（±922337203685477.5807）")} << "";
        QTest::newRow("stock-in picker 数量 -10")
            << false << "picker 数量" << "-10" << QStringList{"“可乐”的数量不能是负数", inDone}
            << "3 3 | 3 1 3 | 100";
        QTest::newRow("stock-in 实付 -10")
            << false << "实付" << "-10" << QStringList{"“实付货款”不能是负数"} << "";
        QTest::newRow("stock-in 实付 -0.01")
            << false << "实付" << "-0.01" << QStringList{"“实付货款”不能是负数"} << "";
        QTest::newRow("stock-in 实付 0") << false << "实付" << "0" << QStringList{inDone}
                                         << "1 0 | 1 1 1 | 101";
        QTest::newRow("stock-in 实付 empty")
            << false << "实付" << "" << QStringList{failed("“实付货款”是空的，请输入数字")} << "";
        QTest::newRow("stock-in 实付 abc")
            << false << "实付" << "abc"
            << QStringList{failed("“实付货款”必须是数字，“abc”不是有效的数字")} << "";
        QTest::newRow("stock-in 实付 maximum: an overpayment, no debt")
            << false << "实付" << max << QStringList{inDone} << "1 " + max + " | 1 1 1 | 100";
        QTest::newRow("stock-out 出库单价 -10")
            << true << "进价" << "-10" << QStringList{"“可乐”的出库单价不能是负数", outDone}
            << "1 1 | 1 1 1 | 100";
        QTest::newRow("stock-out 数量 -0.01")
            << true << "数量" << "-0.01" << QStringList{"“可乐”的数量不能是负数", outDone}
            << "1 1 | 1 1 1 | 100";
        QTest::newRow("stock-out 实收 -10")
            << true << "实付" << "-10" << QStringList{"“实收帐款”不能是负数"} << "";
        QTest::newRow("stock-out 实收 0") << true << "实付" << "0" << QStringList{outDone}
                                          << "1 0 | 1 1 1 | 99";
    }
    void documentAmounts()
    {
        QFETCH(bool, out);
        QFETCH(QString, input);
        QFETCH(QString, typed);
        QFETCH(QStringList, messages);
        QFETCH(QString, stored);
        ShopFixture f;
        auto &db = f.db();
        prepareShop(db);
        std::unique_ptr<StockDocWindow> w;
        if (out)
            w.reset(new TFchuku_add);
        else
            w.reset(new TFruku_add);
        w->show();
        w->DBLookupComboboxEh1->setEditText("华联");
        if (input == "picker 数量") {
            withPicker(w->Button1, [&](TFruku_add_add *p) {
                testsupport::typeText(p->Edit1, "6901");
                QTest::keyClick(p->Edit1, Qt::Key_Return);
                QTest::keyClick(p->DBGridEh1, Qt::Key_Return);
                typeIntoCell(p->DBGridEh2, 0, "数量", typed);
            });
        } else {
            scan(*w, "6901");
            if (input == "实付")
                w->Edit4->setText(typed);
            else
                typeIntoCell(w->DBGridEh1, 0, input, typed);
        }
        w->Button3->click();
        QCOMPARE(f.messages.texts(), messages);
        QCOMPARE(count(db, "采购进货主表"), stored.isEmpty() ? 0 : 1);
        if (stored.isEmpty()) {
            QCOMPARE(stockRow(db, "可乐"), QString("10 50 5"));
            QCOMPARE(debtOf(db, "华联"), QString("100"));
            return;
        }
        const store::Query h = db.query("select * from 采购进货主表");
        const store::Query l = db.query(out ? "select * from 出库明细表" : "select * from 入库明细表");
        QCOMPARE(QStringList({h.text(out ? "应收帐款" : "应付货款"), h.text(out ? "实收帐款" : "实付货款"),
                              "|", l.text("进价"), l.text("数量"), l.text("金额"), "|",
                              debtOf(db, "华联")})
                     .join(' '),
                 stored);
    }

    // Sending back more than the stock shows is asked about first, naming each product short
    // of it; Cancel writes nothing and keeps the lines.
    void stockOutBeyondTheStockIsAsked_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK books it") << true;
        QTest::newRow("Cancel writes nothing") << false;
    }
    void stockOutBeyondTheStockIsAsked()
    {
        QFETCH(bool, ok);
        ShopFixture f;
        auto &db = f.db();
        prepareShop(db);
        setStock(db, "雪碧", "3", "6", "2");
        TFchuku_add w;
        w.show();
        w.DBLookupComboboxEh1->setEditText("华联");
        scan(w, "6901");
        scan(w, "AB7");
        scan(w, "6901");
        typeIntoCell(w.DBGridEh1, 0, "数量", "9.5");
        typeIntoCell(w.DBGridEh1, 1, "数量", "10");
        f.messages.answers = {ok};
        w.Button3->click();
        QCOMPARE(f.messages.shown.first().kind, QString("ask"));
        QCOMPARE(f.messages.shown.first().caption, stock::kShortageCaption);
        QCOMPARE(f.messages.shown.first().text,
                 QString("库存不足：可乐 当前库存10，出库10.5；雪碧 当前库存3，出库10。是否继续？"));
        QCOMPARE(f.messages.texts().size(), ok ? 2 : 1);
        QCOMPARE(count(db, "采购进货主表"), ok ? 1 : 0);
        QCOMPARE(count(db, "出库明细表"), ok ? 3 : 0);
        QCOMPARE(stockRow(db, "可乐").section(' ', 0, 0), QString(ok ? "-0.5" : "10"));
        QCOMPARE(w.ADOQuery1->rowCount(), ok ? 0 : 3);
    }
};

SHOP_TEST(TestStockWindows)
#include "tst_stockwindows.moc"
