/*
 * Tests of product handling: the statement built by productSearch, the product list
 * TFchanpin_list, its query dialog TFchanpin_chaxun and the add/edit dialog TFchanpin_add. Each
 * test takes a ShopFixture for the database and the recorded message boxes, and seeds products
 * with the local addProduct. Modal dialogs are driven through whileModal, which queues the driving
 * code before the call that opens the dialog, so the code runs inside the dialog's own event loop.
 * Results are checked both in the list's record set and by querying 产品列表 directly.
 */
#include "stock/productdialog.h"
#include "stock/productlist.h"
#include "stock/productquerydialog.h"
#include "stock/products.h"

#include "store/datamodule.h"
#include "store/recordset.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"
#include "ui/grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDriver>
#include <QTimer>
#include <sqlite3.h>

using store::Money;
using testsupport::ShopFixture;

namespace {
// The price is given as text and parsed to Money before binding. Model and brand stay unset unless
// a test passes them.
void addProduct(store::Database &db, const QString &name, const QString &code, const QString &price,
                const QVariant &model = {}, const QVariant &brand = {})
{
    db.exec("insert into 产品列表 (品名, 条形码, 销售价, 规格型号, 品牌) "
            "values (:品名, :条形码, :销售价, :规格型号, :品牌)",
            {{"品名", name}, {"条形码", code}, {"销售价", Money::parse(price)},
             {"规格型号", model}, {"品牌", brand}});
}

qint64 productCount(store::Database &db)
{
    return db.query("select count(*) as n from 产品列表").integer("n");
}

// Runs `drive` on the modal dialog that `open` shows, then closes it if it is still up.
template<typename Drive, typename Open>
void whileModal(Drive drive, Open open)
{
    // A zero-delay timer fires only once an event loop runs, which here is the loop that open()
    // starts for the dialog. That is why the dialog is the active modal widget by then.
    QTimer::singleShot(0, [drive] {
        QWidget *w = QApplication::activeModalWidget();
        QVERIFY(w);
        drive(w);
        // The drive code may already have closed the dialog through one of its buttons. Otherwise
        // it is closed here so that the modal loop ends and open() returns.
        if (w->isVisible())
            w->close();
    });
    open();
}

// Typing goes to whichever input has focus, so the keyboard test follows the focus moves that
// Enter makes.
void typeInto(QWidget *dialog, const QString &text)
{
    testsupport::typeText(dialog->focusWidget(), text);
}
void enter(QWidget *dialog) { QTest::keyClick(dialog->focusWidget(), Qt::Key_Return); }

// Fills the product dialog's inputs by field name.
void fill(TFchanpin_add *d, const QMap<QString, QString> &values)
{
    // Each key must be the objectName of a QLineEdit in the dialog; the dialog's inputs are named
    // after their columns.
    for (auto it = values.begin(); it != values.end(); ++it)
        d->findChild<QLineEdit *>(it.key())->setText(it.value());
}
} // namespace

class TestProducts : public QObject
{
    Q_OBJECT
private slots:
    void searchStatement_data()
    {
        // Each row gives the four criteria in this order, the exact SQL expected, and the bound
        // parameters written as name=value.
        QTest::addColumn<QStringList>("criteria"); // name, barcode, brand, code
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("params"); // name=value
        const QString base = "select * from 产品列表 where 1=1";
        QTest::newRow("nothing: every product") << QStringList{"", "", "", ""} << base << QStringList{};
        QTest::newRow("brand only") << QStringList{"", "", "ABC", ""}
                                    << base + " and 品牌 like :品牌" << QStringList{"品牌=%ABC%"};
        QTest::newRow("name and product number")
            << QStringList{"可乐", "", "", "A-1"}
            << base + " and 品名 like :品名 and 商品编号 Like :商品编号"
            << QStringList{"品名=%可乐%", "商品编号=%A-1%"};
        QTest::newRow("all four in fixed order")
            << QStringList{"n", "690", "b", "c"}
            << base + " and 品名 like :品名 and 条形码 like :条形码 and 品牌 like :品牌"
                      " and 商品编号 Like :商品编号"
            << QStringList{"品名=%n%", "条形码=%690%", "品牌=%b%", "商品编号=%c%"};
        // Tabs and the full-width space U+3000 count as blanks too. A criterion made only of
        // blanks adds no clause and no parameter.
        QTest::newRow("blanks around are dropped, blanks only are no criterion")
            << QStringList{" 可乐 ", "\t6901\u3000", " ", "\u3000"}
            << base + " and 品名 like :品名 and 条形码 like :条形码"
            << QStringList{"品名=%可乐%", "条形码=%6901%"};
    }
    void searchStatement()
    {
        QFETCH(QStringList, criteria);
        QFETCH(QString, sql);
        QFETCH(QStringList, params);
        const stock::Statement s =
            stock::productSearch({criteria[0], criteria[1], criteria[2], criteria[3]});
        QCOMPARE(s.sql, sql);
        QStringList got;
        // Every parameter is flattened to name=value in statement order, so the order of the
        // clauses is checked as well.
        for (const auto &[name, value] : s.params)
            got << name + "=" + value.toString();
        QCOMPARE(got, params);
    }

    void listShowsEveryProductEachTimeItIsShown()
    {
        ShopFixture f;
        addProduct(f.db(), "可乐", "6901", "2.5");
        TFchanpin_list list;
        // The list opens maximised, and showing it loads every product.
        QVERIFY(list.windowState() & Qt::WindowMaximized);
        list.show();
        QCOMPARE(list.ADOQuery1->rowCount(), 1);
        QStringList titles;
        // The headers are walked in visual order and hidden columns are skipped, which gives the
        // titles as the user sees them.
        for (int v = 0; v < list.DBGridEh1->horizontalHeader()->count(); ++v) {
            const int logical = list.DBGridEh1->horizontalHeader()->logicalIndex(v);
            if (!list.DBGridEh1->isColumnHidden(logical))
                titles << list.ADOQuery1->headerData(logical, Qt::Horizontal).toString();
        }
        QCOMPARE(titles, (QStringList{"品名", "条形码", "商品编号", "计量单位", "品牌", "销售价",
                                      "库存上限", "库存下限"}));
        // No brand contains 没有, so the list becomes empty.
        list.search({"", "", "没有", ""});
        QCOMPARE(list.ADOQuery1->rowCount(), 0);
        addProduct(f.db(), "雪碧", "6902", "3");
        // Hiding and showing again reloads the whole list, so the product added meanwhile appears
        // and the earlier filter is gone.
        list.hide();
        list.show();
        QCOMPARE(list.ADOQuery1->rowCount(), 2);
        list.search({"", "", "没有", ""});
        // 全部显示 drops the filter and lists both products again.
        list.Button1Click(); // 全部显示
        QCOMPARE(list.ADOQuery1->rowCount(), 2);
    }

    void searchDialogHandsOverOnlyOnSearch()
    {
        ShopFixture f;
        addProduct(f.db(), "可乐", "6901", "2.5", {}, "xABCx");
        addProduct(f.db(), "雪碧", "6902", "3", {}, "abc");
        addProduct(f.db(), "牙膏", "6903", "8", {}, "中华");
        TFchanpin_list list;
        list.show();
        whileModal([](QWidget *w) {
            auto *d = qobject_cast<TFchanpin_chaxun *>(w);
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QString("产品查询条件"));
            testsupport::typeText(d->Edit3, "ABC");
            QTest::mouseClick(d->Button1, Qt::LeftButton);
        }, [&] { list.N3Click(); });
        // xABCx and abc match, and 中华 does not. Row 1 is 雪碧 because the rows come in the order
        // they were added.
        QCOMPARE(list.ADOQuery1->rowCount(), 2); // brand contains ABC, letter case ignored
        QCOMPARE(list.ADOQuery1->valueAt(1, "品名").toString(), QString("雪碧"));

        whileModal([](QWidget *w) {
            auto *d = qobject_cast<TFchanpin_chaxun *>(w);
            // The same dialog comes back on the second N3Click with its earlier input, and Button2
            // cancels it.
            QCOMPARE(d->Edit3->text(), QString("ABC")); // the inputs keep their text
            QTest::mouseClick(d->Button2, Qt::LeftButton);
        }, [&] { list.N3Click(); });
        QCOMPARE(list.ADOQuery1->rowCount(), 3); // a cancelled search lists all
    }

    // Stored codes carry no blanks around them: a search typed with blanks still finds them.
    void searchIgnoresBlanksAroundTheText()
    {
        ShopFixture f;
        addProduct(f.db(), "可乐", "6901", "2.5");
        addProduct(f.db(), "雪碧", "6902", "3");
        TFchanpin_list list;
        list.show();
        whileModal([](QWidget *w) {
            auto *d = qobject_cast<TFchanpin_chaxun *>(w);
            // A leading space and a trailing tab are stripped, so 6901 matches 可乐 exactly.
            testsupport::typeText(d->Edit2, " 6901\t");
            QTest::mouseClick(d->Button1, Qt::LeftButton);
        }, [&] { list.N3Click(); });
        QCOMPARE(list.ADOQuery1->rowCount(), 1);
        QCOMPARE(list.ADOQuery1->text("品名"), QString("可乐"));
    }

    void keyboardEntryOfSeveralProducts()
    {
        ShopFixture f;
        addProduct(f.db(), "可乐", "6901", "2.5", "330ml");
        TFchanpin_list list;
        list.show();
        int pendingAfter = -1;
        QString focusAfter;
        // N1Click opens the add dialog with focus on the name input. Two products are entered by
        // keyboard alone, without touching the mouse.
        whileModal([&](QWidget *w) {
            auto *d = qobject_cast<TFchanpin_add *>(w);
            QVERIFY(d);
            QCOMPARE(d->focusWidget(), d->Edit1);
            // The same name with another model is a different product.
            for (const auto &[name, code, price] :
                 {std::tuple{"可乐", "6902", "3.5"}, std::tuple{"雪碧", "6903", "2"}}) {
                typeInto(d, name);
                enter(d);
                typeInto(d, code);
                enter(d);
                typeInto(d, price);
                for (int i = 0; i < 4; ++i)
                    enter(d); // 销售价 → 库存上限 → 库存下限 → 保存并继续, pressed
            }
            // This count is taken while the dialog is still open: the first product, the two saved
            // ones and the fresh insert row that save-and-continue started.
            pendingAfter = list.ADOQuery1->rowCount();
            focusAfter = d->focusWidget()->objectName();
        }, [&] { list.N1Click(); });
        QVERIFY(f.messages.shown.isEmpty());
        QCOMPARE(pendingAfter, 4); // three stored and the next blank one
        QCOMPARE(focusAfter, QString("品名"));
        QCOMPARE(list.ADOQuery1->rowCount(), 3); // closing dropped the blank one
        const store::Query q = f.db().query("select * from 产品列表 order by 编号");
        QCOMPARE(q.recordCount(), 3);
        store::Query last = f.db().query("select * from 产品列表 where 条形码='6903'");
        QCOMPARE(last.text("品名"), QString("雪碧"));
        QCOMPARE(last.money("销售价"), Money::fromInt(2));
        // No model was typed, so the column stays null rather than holding an empty string.
        QVERIFY(last.isNull("规格型号"));
    }

    void enterWalksTheInputs()
    {
        ShopFixture f;
        TFchanpin_add d;
        d.show();
        // Each pair is the input that has focus and the widget Enter moves it to. The order is
        // fixed by this table and is not numeric, for example Edit6 goes to Edit5 and Edit13 goes
        // to Button1.
        const QList<std::pair<QWidget *, QWidget *>> table = {
            {d.Edit1, d.Edit2},   {d.Edit2, d.Edit3},   {d.Edit3, d.Edit12},  {d.Edit12, d.Edit13},
            {d.Edit13, d.Button1}, {d.Edit4, d.Edit7},   {d.Edit5, d.Edit7},   {d.Edit6, d.Edit5},
            {d.Edit7, d.Edit8},   {d.Edit8, d.Edit9},   {d.Edit9, d.Edit10},  {d.Edit10, d.Edit11},
            {d.Edit11, d.Edit12}};
        for (const auto &[from, to] : table) {
            from->setFocus();
            QTest::keyClick(from, Qt::Key_Return);
            QCOMPARE(d.focusWidget(), to);
        }
        QVERIFY(d.isVisible()); // Enter never saves or closes
    }

    void addRefusals_data()
    {
        // Each row is tried against two seeded products: 可乐 with barcode 6901 and model 330ml, and
        // 雪碧 with barcode 6902 and no model.
        QTest::addColumn<QStringList>("inputs"); // 品名, 条形码, 销售价, 规格型号, 库存上限
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << QStringList{"", "1", "1", "", ""} << "info" << "商品名称不能为空";
        QTest::newRow("no barcode") << QStringList{"茶", "", "1", "", ""} << "info" << "商品编码不能为空";
        QTest::newRow("no price") << QStringList{"茶", "1", "", "", ""} << "info" << "商品零售价不能为空";
        // 330ML is refused against the stored 330ml, so the model check ignores letter case.
        QTest::newRow("name and model taken") << QStringList{"可乐", "7001", "1", "330ML", ""}
                                              << "info" << "已有相同的品名和规格型号！！";
        QTest::newRow("name taken, both without model")
            << QStringList{"雪碧", "7001", "1", "", ""} << "info" << "已有相同的品名和规格型号！！";
        QTest::newRow("barcode taken") << QStringList{"茶", "6901", "1", "", ""}
                                       << "info" << "已有相同的条形码！！";
        QTest::newRow("barcode taken, typed with blanks around it")
            << QStringList{"茶", " 6901\t", "1", "", ""} << "info" << "已有相同的条形码！！";
        // A barcode of spaces and U+3000 counts as empty, not as a duplicate.
        QTest::newRow("barcode of blanks only") << QStringList{"茶", " \u3000 ", "1", "", ""}
                                                << "info" << "商品编码不能为空";
        // Missing or taken values give an info message, while values that are not numbers, or are
        // negative, give an error.
        QTest::newRow("price not a number") << QStringList{"茶", "7001", "abc", "", ""}
                                            << "error" << "“销售价”必须是数字，“abc”不是有效的数字";
        QTest::newRow("price blank") << QStringList{"茶", "7001", " ", "", ""}
                                     << "error" << "“销售价”是空的，请输入数字";
        QTest::newRow("limit not a number") << QStringList{"茶", "7001", "1", "", "12箱"}
                                            << "error" << "“库存上限”必须是数字，“12箱”不是有效的数字";
        QTest::newRow("price below 0") << QStringList{"茶", "7001", "-5", "", ""}
                                       << "error" << "“销售价”不能是负数";
        // Even the smallest negative step is refused, so the check is a strict below-zero test and
        // not a rounded one.
        QTest::newRow("price just below 0") << QStringList{"茶", "7001", "-0.0001", "", ""}
                                            << "error" << "“销售价”不能是负数";
    }
    void addRefusals()
    {
        QFETCH(QStringList, inputs);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        ShopFixture f;
        // Another counter must not wait for the lock while a refusal is read.
        struct LockWatch : testsupport::ScriptedMessages
        {
            testsupport::ScriptedMessages *out = nullptr;
            bool locked = false;
            void inform(QWidget *p, const QString &t, const QString &c, Icon i) override
            {
                locked |= DM->ADOConnection1->inTransaction();
                out->inform(p, t, c, i);
            }
            void error(QWidget *p, const QString &t) override
            {
                locked |= DM->ADOConnection1->inTransaction();
                out->error(p, t);
            }
        } watch;
        watch.out = &f.messages;
        // Takes the place of the fixture's own message handler for the rest of this test.
        ui::setMessages(&watch);
        addProduct(f.db(), "可乐", "6901", "2.5", "330ml");
        addProduct(f.db(), "雪碧", "6902", "3");
        TFchanpin_list list;
        list.show();
        bool stillOpen = false;
        bool stillPending = false;
        whileModal([&](QWidget *w) {
            auto *d = qobject_cast<TFchanpin_add *>(w);
            fill(d, {{"品名", inputs[0]}, {"条形码", inputs[1]}, {"销售价", inputs[2]},
                     {"规格型号", inputs[3]}, {"库存上限", inputs[4]}});
            // Button2 saves. A refusal must leave the dialog open and keep the pending new row in
            // Insert state, so the user can correct the input.
            QTest::mouseClick(d->Button2, Qt::LeftButton);
            stillOpen = d->isVisible();
            stillPending = list.ADOQuery1->state() == store::RecordSet::State::Insert;
        }, [&] { list.N1Click(); });
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].kind, kind);
        QCOMPARE(f.messages.shown[0].text, message);
        // The caption is checked against a fixed string as it stands.
        QCOMPARE(f.messages.shown[0].caption, QString("ziveziza"));
        QVERIFY(!watch.locked);
        QVERIFY(stillOpen);
        QVERIFY(stillPending);
        // Nothing is written: both the table and the list still hold the two seeded products.
        QCOMPARE(productCount(f.db()), 2);
        QCOMPARE(list.ADOQuery1->rowCount(), 2);
    }

    void codesAreStoredWithoutSurroundingBlanks_data()
    {
        // When editing, the product is first stored directly with the padded codes, bypassing the
        // dialog, and is then saved unchanged through the edit dialog.
        QTest::addColumn<bool>("editing"); // an existing product stored with the typed codes
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("code"); // 商品编号
        QTest::addColumn<QString>("storedBarcode");
        QTest::addColumn<QString>("storedCode");
        QTest::newRow("add: spaces around both")
            << false << " 9990001 " << " A-1 " << "9990001" << "A-1";
        QTest::newRow("add: tab and full-width space")
            << false << "\t9990001\u3000" << "\u3000A-1" << "9990001" << "A-1";
        QTest::newRow("add: blanks inside stay")
            << false << "999 0001 " << "A 1" << "999 0001" << "A 1";
        // A product number made only of blanks reads back as empty.
        QTest::newRow("add: product number of blanks only is none")
            << false << "9990001" << "  " << "9990001" << "";
        QTest::newRow("edit: an old blank-padded code is cleaned")
            << true << " 9990001 " << "A-1 " << "9990001" << "A-1";
    }
    void codesAreStoredWithoutSurroundingBlanks()
    {
        QFETCH(bool, editing);
        QFETCH(QString, barcode);
        QFETCH(QString, code);
        QFETCH(QString, storedBarcode);
        QFETCH(QString, storedCode);
        ShopFixture f;
        if (editing)
            f.db().exec("insert into 产品列表 (品名, 条形码, 商品编号, 销售价) values ('茶', :b, :c, 5)",
                        {{"b", barcode}, {"c", code}});
        TFchanpin_list list;
        list.show();
        whileModal([&](QWidget *w) {
            auto *d = qobject_cast<TFchanpin_add *>(w);
            if (editing)
                d->Edit3->setText("6"); // the codes are left as they were read
            else
                fill(d, {{"品名", "茶"}, {"条形码", barcode}, {"商品编号", code}, {"销售价", "5"}});
            QTest::mouseClick(d->Button2, Qt::LeftButton);
        }, [&] { editing ? list.N2Click() : list.N1Click(); });
        // If any message appeared, its text is printed with the failure.
        QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join('\n')));
        // The checkout finds it by the scanned code.
        const store::Query q =
            f.db().query("select * from 产品列表 where 条形码=:b", {{"b", storedBarcode}});
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.text("商品编号"), storedCode);
        QCOMPARE(productCount(f.db()), 1);
    }

    // Another workstation adds the same barcode while this one is saving: the other's insert
    // is committed while this one waits for the lock, and this one then sees it.
    void anotherWorkstationsBarcodeIsSeenWhileSaving()
    {
        SQLITE_ONLY();
        ShopFixture f;
        // A second connection to the same shop database plays the other workstation. It opens a
        // transaction and inserts 雪碧 with the same barcode without committing it.
        store::Database other(QStringLiteral("other workstation"));
        other.open(store::shopConnectionString(f.dir()));
        other.begin();
        addProduct(other, "雪碧", "9990001", "3");

        // This connection commits the other's insert the first time it has to wait for it.
        const QVariant h = f.db().handle().driver()->handle();
        sqlite3 *mine = *static_cast<sqlite3 *const *>(h.data());
        // SQLite calls this handler whenever this connection finds the database locked. A nonzero
        // return retries, and zero gives up with a busy error. The first call commits the other's
        // insert so the retry sees it, later calls only retry, and a failed commit gives up.
        sqlite3_busy_handler(
            mine,
            [](void *o, int) -> int {
                auto *db = static_cast<store::Database *>(o);
                try {
                    if (db->inTransaction())
                        db->commit();
                    return 1;
                } catch (...) {
                    return 0;
                }
            },
            &other);

        TFchanpin_list list;
        list.show();
        whileModal([&](QWidget *w) {
            auto *d = qobject_cast<TFchanpin_add *>(w);
            fill(d, {{"品名", "可乐"}, {"条形码", "9990001"}, {"销售价", "2.5"}});
            QTest::mouseClick(d->Button2, Qt::LeftButton);
        }, [&] { list.N1Click(); });
        // The handler is removed while `other`, whose address it holds, still exists.
        sqlite3_busy_handler(mine, nullptr, nullptr);
        // The other connection's transaction has ended, so the save really did wait on its lock
        // and trigger the commit.
        QVERIFY(!other.inTransaction()); // the two did meet
        // After the wait, the save sees the committed 雪碧 and refuses the same barcode.
        QCOMPARE(f.messages.texts(), QStringList{"已有相同的条形码！！"});
        QCOMPARE(productCount(f.db()), 1);
        QCOMPARE(f.db().query("select * from 产品列表").text("品名"), QString("雪碧"));
    }

    void editSkipsTheNameCheckAndContinueStartsANewRow()
    {
        ShopFixture f;
        addProduct(f.db(), "可乐", "6901", "2.5");
        addProduct(f.db(), "雪碧", "6902", "3");
        TFchanpin_list list;
        list.show();
        // Row 1 is 雪碧, so N2Click opens the dialog on it.
        list.ADOQuery1->setCurrentRow(1);
        bool blankAfterContinue = false;
        bool insertAfterContinue = false;
        whileModal([&](QWidget *w) {
            auto *d = qobject_cast<TFchanpin_add *>(w);
            QCOMPARE(d->Edit1->text(), QString("雪碧"));
            QCOMPARE(d->Edit3->text(), QString("3"));
            d->Edit1->setText("可乐"); // another product's name and model: accepted on edit
            d->Edit2->setText("6903");
            d->Edit3->setText("3.25");
            // Button1 saves the edit, then clears the inputs and starts a new insert row in the
            // list.
            QTest::mouseClick(d->Button1, Qt::LeftButton);
            blankAfterContinue = d->Edit1->text().isEmpty() && d->Edit2->text().isEmpty();
            insertAfterContinue = list.ADOQuery1->state() == store::RecordSet::State::Insert;
            // Closing with a blank pending row drops that row instead of storing it.
            d->close(); // the close box
        }, [&] { list.N2Click(); });
        QVERIFY(f.messages.shown.isEmpty());
        QVERIFY(blankAfterContinue);
        QVERIFY(insertAfterContinue);
        const store::Query q = f.db().query("select * from 产品列表 where 条形码='6903'");
        QCOMPARE(q.text("品名"), QString("可乐"));
        QCOMPARE(q.money("销售价"), Money::parse("3.25"));
        QCOMPARE(productCount(f.db()), 2); // no blank product
        QCOMPARE(list.ADOQuery1->rowCount(), 2);
        // After the dialog closes, the list is back in Browse state.
        QCOMPARE(list.ADOQuery1->state(), store::RecordSet::State::Browse);
    }

    // An edit may not take another product's barcode, as adding may not; a product keeping
    // its own, even one it shares from before, is edited.
    void editRefusesAnotherProductsBarcode_data()
    {
        QTest::addColumn<QString>("barcode"); // typed for 可乐, stored as "6901"
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::newRow("another product's") << "AB7" << "已有相同的条形码！！" << "6901";
        // The typed code is stripped of blanks and compared ignoring letter case, so it still
        // clashes with AB7.
        QTest::newRow("another's, blanks around, other letter case")
            << " ab7\t" << "已有相同的条形码！！" << "6901";
        // 可乐大瓶 also carries 6901, yet keeping that barcode on 可乐 is accepted.
        QTest::newRow("its own, shared from before") << "6901" << "" << "6901";
        QTest::newRow("a free one") << "6903" << "" << "6903";
    }
    void editRefusesAnotherProductsBarcode()
    {
        QFETCH(QString, barcode);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        ShopFixture f;
        addProduct(f.db(), "可乐", "6901", "2.5");
        addProduct(f.db(), "雪碧", "AB7", "3");
        // The list opens on row 0, so N2Click edits 可乐.
        addProduct(f.db(), "可乐大瓶", "6901", "5"); // as an older installation left it
        TFchanpin_list list;
        list.show();
        bool stillOpen = false;
        whileModal([&](QWidget *w) {
            auto *d = qobject_cast<TFchanpin_add *>(w);
            QCOMPARE(d->Edit1->text(), QString("可乐"));
            d->Edit2->setText(barcode);
            d->Edit3->setText("3.5");
            QTest::mouseClick(d->Button2, Qt::LeftButton);
            stillOpen = d->isVisible();
        }, [&] { list.N2Click(); });
        QCOMPARE(f.messages.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(stillOpen, !message.isEmpty());
        const store::Query q = f.db().query("select * from 产品列表 where 品名='可乐'");
        QCOMPARE(q.text("条形码"), stored);
        // A refused edit leaves the stored price at 2.5.
        QCOMPARE(q.text("销售价"), QString(message.isEmpty() ? "3.5" : "2.5"));
        // whileModal closes a refused dialog, and the list then leaves edit state.
        QCOMPARE(list.ADOQuery1->state(), store::RecordSet::State::Browse);
    }

    void editWritesOnlyWhatWasChanged()
    {
        SQLITE_ONLY();
        ShopFixture f;
        // Longer than the input holds, as a database of an older installation can store it.
        const QString longName = QString("长名称").repeated(20);
        // SQLite's ignore_check_constraints lets the over-long name past the table's checks, and
        // is switched off again right after.
        f.db().exec("PRAGMA ignore_check_constraints=ON");
        addProduct(f.db(), longName, "6901", "2.5");
        f.db().exec("PRAGMA ignore_check_constraints=OFF");
        TFchanpin_list list;
        list.show();
        whileModal([&](QWidget *w) {
            auto *d = qobject_cast<TFchanpin_add *>(w);
            // Only the price is changed, and the long name is left untouched in the dialog.
            d->Edit3->setText("2.75");
            QTest::mouseClick(d->Button2, Qt::LeftButton);
        }, [&] { list.N2Click(); });
        QVERIFY(f.messages.shown.isEmpty());
        const store::Query q = f.db().query("select * from 产品列表");
        QCOMPARE(q.text("品名"), longName); // not cut to the input's length
        QCOMPARE(q.money("销售价"), Money::parse("2.75"));
    }

    void editOnAnEmptyListAdds()
    {
        ShopFixture f;
        TFchanpin_list list;
        list.show();
        whileModal([&](QWidget *w) {
            // With no current row, N2Click opens a blank dialog, and saving adds a product.
            auto *d = qobject_cast<TFchanpin_add *>(w);
            fill(d, {{"品名", "茶"}, {"条形码", "7001"}, {"销售价", "5"}, {"库存下限", "2.5"}});
            QTest::mouseClick(d->Button2, Qt::LeftButton);
        }, [&] { list.N2Click(); });
        QVERIFY(f.messages.shown.isEmpty());
        const store::Query q = f.db().query("select * from 产品列表");
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.money("库存下限"), Money::parse("2.5"));
        // The empty upper limit is stored as null, while the typed lower limit is stored as 2.5.
        QVERIFY(q.isNull("库存上限"));
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("confirmed") << true << QStringList{"可乐"};
        QTest::newRow("cancelled") << false << QStringList{"可乐", "雪碧"};
    }
    void deleteAsksFirst()
    {
        QFETCH(bool, answer);
        QFETCH(QStringList, left);
        ShopFixture f;
        addProduct(f.db(), "可乐", "6901", "2.5");
        addProduct(f.db(), "雪碧", "6902", "3");
        // 雪碧 also has a stock row, which must survive the deletion of the product.
        f.db().exec("insert into 库存总表 (品名, 当前库存) values ('雪碧', :n)", {{"n", Money::fromInt(5)}});
        TFchanpin_list list;
        list.show();
        // The question is about row 1, 雪碧.
        list.ADOQuery1->setCurrentRow(1);
        // The one scripted answer replies to the delete question.
        f.messages.answers = {answer};
        list.N4Click();
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].kind, QString("ask"));
        QCOMPARE(f.messages.shown[0].text, QString("确实要删除此商品信息吗？"));
        // The caption is checked against a fixed string as it stands.
        QCOMPARE(f.messages.shown[0].caption, QString("vidoze"));
        QStringList names;
        for (store::Query q = f.db().query("select * from 产品列表 order by 编号"); !q.eof(); q.next())
            names << q.text("品名");
        QCOMPARE(names, left);
        // The list follows the table: the deleted row is gone from the record set as well.
        QCOMPARE(list.ADOQuery1->rowCount(), left.size());
        // Only the product goes; its stock row stays under its name.
        QCOMPARE(f.db().query("select count(*) as n from 库存总表").integer("n"), 1);
    }

    // Refused at once: no question about nothing.
    void deleteOnAnEmptyListIsRefused()
    {
        ShopFixture f;
        addProduct(f.db(), "可乐", "6901", "2.5");
        TFchanpin_list list;
        list.show();
        // A name that matches nothing empties the list before the delete is tried.
        list.search({"没有", "", "", ""});
        list.N4Click();
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].kind, QString("info"));
        // The refusal is an info message with kNoProductToDelete, and nothing is deleted.
        QCOMPARE(f.messages.shown[0].text, stock::kNoProductToDelete);
        QCOMPARE(productCount(f.db()), 1);
    }
};

SHOP_TEST(TestProducts)
#include "tst_products.moc"
