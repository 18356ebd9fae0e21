/*
 * Drives the stock query and summary windows through their widgets on a ShopFixture database. The
 * slots cover filtering stock-in and stock-out lines by name and date, keeping a result across
 * closing and reopening, listing and summing 库存总表 rows, filling a name from a barcode, enabling
 * menu items from the rights in quanxian, and opening the stock-out document window through the ui
 * factory registry. The helpers in the anonymous namespace insert rows directly with SQL. They
 * read the windows' record sets and grid headers back as string lists for comparison.
 */
#include "stock/inventorywindow.h"
#include "stock/stockquery.h"
#include "store/recordset.h"
#include "store/runtime.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"
#include "ui/daterangebar.h"
#include "ui/grid.h"
#include "ui/windows.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

using store::Money;
using testsupport::ShopFixture;

namespace {
const QDate kToday(2026, 12, 12); // the fixture's clock

// A document line as the stock documents book it: the day without a time.
void addLine(store::Database &db, const QString &table, const QString &docNo, const QVariant &name,
             const QDate &day)
{
    // Only the document-number column differs between the two line tables, and any table other
    // than 入库明细表 gets 出库单号.
    const QString noColumn = table == "入库明细表" ? "入库单号" : "出库单号";
    // Every line gets the same barcode 6901, price 2, quantity 3 and amount 6, so tests tell lines
    // apart only by number, name and day.
    db.exec(QString("insert into %1 (%2, 品名, 条形码, 进价, 数量, 金额, 时间) "
                    "values (:no, :n, '6901', :p, :q, :a, :t)").arg(table, noColumn),
            {{"no", docNo}, {"n", name}, {"t", day}, {"p", Money::parse("2")},
             {"q", Money::parse("3")}, {"a", Money::parse("6")}});
}

void addStock(store::Database &db, const QString &name, const char *onHand, const char *cost,
              const char *value)
{
    db.exec("insert into 库存总表 (品名, 当前库存, 单位成本, 库存总额) values (:n, :q, :c, :v)",
            {{"n", name}, {"q", Money::parse(onHand)}, {"c", Money::parse(cost)},
             {"v", Money::parse(value)}});
}

void addProduct(store::Database &db, const QString &name, const QString &barcode)
{
    db.exec("insert into 产品列表 (品名, 条形码) values (:n, :b)", {{"n", name}, {"b", barcode}});
}

// One field of every listed row, in the order shown.
QStringList listed(store::RecordSet *rs, const QString &field)
{
    QStringList out;
    // Values are read from the record set by field name, so the field need not be a visible grid
    // column.
    for (int r = 0; r < rs->rowCount(); ++r)
        out << rs->valueAt(r, field).toString();
    return out;
}

QStringList visibleTitles(ui::Grid *g)
{
    QStringList out;
    const QHeaderView *h = g->horizontalHeader();
    // Visual positions are mapped to logical columns so the titles come out in the order the
    // header shows them. Hidden columns are skipped.
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!g->isColumnHidden(logical))
            out << g->model()->headerData(logical, Qt::Horizontal).toString();
    }
    return out;
}

// Both query windows are returned as StockLinesQuery, so one test body drives either of them.
std::unique_ptr<stock::StockLinesQuery> queryWindow(bool stockOut)
{
    if (stockOut)
        return std::make_unique<TFchuku_chaxun>();
    return std::make_unique<TFruku_chaxun>();
}
} // namespace

class TestStockQueries : public QObject
{
    Q_OBJECT
private slots:
    // The day before, today with and without a name, and the day after; the stock-out table
    // holds one line of today, which the stock-in query never shows.
    void queryCriteria_data()
    {
        QTest::addColumn<bool>("stockOut");
        QTest::addColumn<bool>("byName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("byDate");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("docNos");
        // These are all the stock-in numbers added below. The stock-out lines never appear among
        // them.
        const QStringList all{"JH2026121101", "JH2026121201", "JH2026121202", "JH2026121301"};
        QTest::newRow("nothing ticked: every line") << false << false << "" << false << QDate()
                                                    << QDate() << all;
        QTest::newRow("today to today: both ends included")
            << false << false << "" << true << kToday << kToday
            << QStringList{"JH2026121201", "JH2026121202"};
        QTest::newRow("a range of days")
            << false << false << "" << true << kToday.addDays(-1) << kToday
            << QStringList{"JH2026121101", "JH2026121201", "JH2026121202"};
        // A ticked name with an empty box leaves out only the line whose name is null.
        QTest::newRow("name ticked, box empty: every named line")
            << false << true << "" << false << QDate() << QDate()
            << QStringList{"JH2026121101", "JH2026121201", "JH2026121301"};
        // The name matches anywhere in the product name, so 大瓶可乐 is found as well as 可乐.
        QTest::newRow("name contained") << false << true << "可乐" << false << QDate() << QDate()
                                        << QStringList{"JH2026121101", "JH2026121201"};
        QTest::newRow("name and day") << false << true << "可乐" << true << kToday << kToday
                                      << QStringList{"JH2026121201"};
        // While its box is unticked, the name box is ignored whatever it holds.
        QTest::newRow("a name typed but not ticked") << false << false << "雪碧" << false
                                                     << QDate() << QDate() << all;
        QTest::newRow("stock-out: today") << true << false << "" << true << kToday << kToday
                                          << QStringList{"TH2026121201"};
    }
    void queryCriteria()
    {
        QFETCH(bool, stockOut);
        QFETCH(bool, byName);
        QFETCH(QString, name);
        QFETCH(bool, byDate);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, docNos);
        ShopFixture f;
        addLine(f.db(), "入库明细表", "JH2026121101", "大瓶可乐", kToday.addDays(-1));
        addLine(f.db(), "入库明细表", "JH2026121201", "可乐", kToday);
        // This line has a null name, which only the name-filtered cases leave out.
        addLine(f.db(), "入库明细表", "JH2026121202", QVariant(), kToday);
        addLine(f.db(), "入库明细表", "JH2026121301", "雪碧", kToday.addDays(1));
        addLine(f.db(), "出库明细表", "TH2026121201", "可乐", kToday);
        addLine(f.db(), "出库明细表", "TH2026121301", "可乐", kToday.addDays(1));

        auto w = queryWindow(stockOut);
        w->show();
        w->CheckBox1->setChecked(byName);
        testsupport::typeText(w->Edit1, name);
        w->CheckBox2->setChecked(byDate);
        // The pickers are set only when the date is ticked; the other rows leave them as the
        // window opened them.
        if (byDate) {
            w->DateTimePicker1->setDate(from);
            w->DateTimePicker2->setDate(to);
        }
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        QCOMPARE(listed(w->ADOQuery1, stockOut ? "出库单号" : "入库单号"), docNos);
        QVERIFY(f.messages.shown.isEmpty());
    }

    // Empty under its titles until the first 查询; a closed and reopened window keeps the
    // last result and puts both pickers on the new today.
    void queryKeepsItsLastResult_data()
    {
        QTest::addColumn<bool>("stockOut");
        QTest::newRow("stock-in") << false;
        QTest::newRow("stock-out") << true;
    }
    void queryKeepsItsLastResult()
    {
        QFETCH(bool, stockOut);
        ShopFixture f;
        const QString table = stockOut ? "出库明细表" : "入库明细表";
        addLine(f.db(), table, "1", "可乐", kToday);
        auto w = queryWindow(stockOut);
        w->show();
        // The titles are checked before any query runs: the grid shows its columns while it still
        // has no rows.
        QCOMPARE(visibleTitles(w->DBGridEh1),
                 QStringList({stockOut ? "出库单号" : "入库单号", "品名", "条形码", "进价", "数量",
                              "金额"}));
        QCOMPARE(w->DBGridEh1->model()->rowCount(), 0);
        QCOMPARE(w->DateTimePicker1->date(), kToday);

        // Ticking the date with both pickers on today is enough to list the one line.
        w->CheckBox2->setChecked(true);
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        QCOMPARE(w->DBGridEh1->model()->rowCount(), 1);
        QCOMPARE(w->ADOQuery1->text("数量"), QString("3"));
        QCOMPARE(w->ADOQuery1->text("条形码"), QString("6901"));

        w->close();
        addLine(f.db(), table, "2", "雪碧", kToday);
        // The clock moves one day on while the window is closed. Reopening must move both pickers
        // to the new day and must not requery, so the second line stays unlisted.
        f.clock.time = f.clock.time.addDays(1);
        w->show();
        QCOMPARE(w->DBGridEh1->model()->rowCount(), 1);
        QCOMPARE(w->DateTimePicker1->date(), kToday.addDays(1));
        QCOMPARE(w->DateTimePicker2->date(), kToday.addDays(1));
    }

    // Every row on each showing, the footers summing what is listed, negative stock included.
    void summaryListsAndSums()
    {
        ShopFixture f;
        addStock(f.db(), "可乐", "10", "6", "60");
        addStock(f.db(), "雪碧", "-3", "5", "-15");
        addStock(f.db(), "可乐大瓶", "2.5", "8", "20");
        TFkucun_zongbiao w;
        w.show();
        QCOMPARE(listed(w.ADOQuery1, "品名"), QStringList({"可乐", "雪碧", "可乐大瓶"}));
        QCOMPARE(visibleTitles(w.DBGridEh1), QStringList({"品名", "当前库存", "单位成本", "库存总额"}));
        // The footers are 10 + (−3) + 2.5 = 9.5 on hand and 60 − 15 + 20 = 65 in value; negative
        // rows lower the sums.
        QCOMPARE(w.DBGridEh1->footerText("当前库存"), QString("9.5"));
        QCOMPARE(w.DBGridEh1->footerText("库存总额"), QString("65"));

        testsupport::typeText(w.Edit2, "雪碧");
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(listed(w.ADOQuery1, "品名"), QStringList{"雪碧"});
        QCOMPARE(w.DBGridEh1->footerText("当前库存"), QString("-3"));
        QCOMPARE(w.DBGridEh1->footerText("库存总额"), QString("-15"));

        // N3 hides the window. The row added meanwhile is listed on the next showing, the name box
        // is cleared, and the footer becomes 9.5 + 1 = 10.5.
        w.N3->trigger();
        QVERIFY(!w.isVisible());
        addStock(f.db(), "橙汁", "1", "4", "4");
        w.show();
        QCOMPARE(w.ADOQuery1->rowCount(), 4);
        QCOMPARE(w.Edit2->text(), QString());
        QCOMPARE(w.DBGridEh1->footerText("当前库存"), QString("10.5"));
        QVERIFY(f.messages.shown.isEmpty());
    }

    // The barcode box puts the name of the product with exactly that barcode into 商品名, or
    // empties it; "查找" then lists the stock rows whose name contains it. Two products of one
    // name share their one stock row.
    void barcodeFindsTheName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("found");
        // Two products share the name 可乐, and the search then also finds 大瓶可乐 because it matches
        // contained text.
        QTest::newRow("a whole barcode") << "6901" << "可乐" << QStringList{"可乐", "大瓶可乐"};
        QTest::newRow("the other product of that name") << "6902" << "可乐"
                                                       << QStringList{"可乐", "大瓶可乐"};
        // Barcodes match whole: 690 finds 雪碧, not the products whose codes begin with 690.
        QTest::newRow("a barcode longer ones begin with") << "690" << "雪碧" << QStringList{"雪碧"};
        // A barcode of no product empties the name, and the search with an empty name then lists
        // every row.
        QTest::newRow("a barcode of no product") << "6903" << "" << QStringList{"可乐", "雪碧", "大瓶可乐"};
        // The leading space and the trailing ideographic space are stripped before the lookup.
        QTest::newRow("blanks around a whole barcode") << " 6901\u3000" << "可乐"
                                                       << QStringList{"可乐", "大瓶可乐"};
    }
    void barcodeFindsTheName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(QStringList, found);
        ShopFixture f;
        addProduct(f.db(), "可乐", "6901");
        addProduct(f.db(), "可乐", "6902");
        addProduct(f.db(), "雪碧", "690");
        addProduct(f.db(), "大瓶可乐", "6904");
        addStock(f.db(), "可乐", "10", "6", "60");
        addStock(f.db(), "雪碧", "1", "2", "2");
        addStock(f.db(), "大瓶可乐", "1", "8", "8");
        TFkucun_zongbiao w;
        w.show();
        // An old name in the box shows that the barcode replaces it, or clears it when no product
        // matches.
        w.Edit2->setText("旧名");
        testsupport::typeText(w.Edit1, typed);
        QCOMPARE(w.Edit2->text(), name);
        QCOMPARE(w.ADOQuery1->rowCount(), 3); // the search runs only on 查找
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(listed(w.ADOQuery1, "品名"), found);

        // Emptying the barcode box leaves the name for the next search.
        w.Edit1->clear();
        QCOMPARE(w.Edit2->text(), name);
    }

    // "入库" and "出库" follow the operator's rights of the main window's items of those names.
    void menuFollowsTheRights_data()
    {
        QTest::addColumn<QString>("rights"); // 日常工作: 销售 退货 入库 出库
        QTest::addColumn<bool>("stockIn");
        QTest::addColumn<bool>("stockOut");
        QTest::newRow("both") << "1111" << true << true;
        // The third character governs N1 and the fourth governs N2, so 0010 enables only N1.
        QTest::newRow("stock-in only") << "0010" << true << false;
        QTest::newRow("neither") << "1100" << false << false;
        // A string too short to reach the third and fourth characters leaves both items disabled.
        QTest::newRow("a short rights string") << "11" << false << false;
    }
    void menuFollowsTheRights()
    {
        QFETCH(QString, rights);
        QFETCH(bool, stockIn);
        QFETCH(bool, stockOut);
        ShopFixture f;
        TFkucun_zongbiao w;
        // quanxian is global. It holds full rights for a first showing and is then changed while
        // the window is closed, so the check proves the rights are read again on each showing.
        quanxian[1] = "1111";
        w.show();
        w.close();
        quanxian[1] = rights;
        w.show(); // an operator who logged in meanwhile
        QCOMPARE(w.N1->isEnabled(), stockIn);
        QCOMPARE(w.N2->isEnabled(), stockOut);
        QVERIFY(w.N3->isEnabled());
    }

    // "出库" shows the stock-out window when the program has one, and says so when not.
    void menuOpensTheDocumentWindow()
    {
        ShopFixture f;
        quanxian[1] = "1111";
        TFkucun_zongbiao w;
        w.show();
        w.N2->trigger();
        // With no factory registered for TFchuku_add, N2 only shows the not-yet-available message.
        QCOMPARE(f.messages.texts(), QStringList{"此功能尚未开放"});

        QWidget *opened = nullptr;
        // The factory records the widget it makes, so the test can compare it with what
        // ui::instance returns.
        ui::registerFactory("TFchuku_add", [&opened] { return opened = new QWidget; });
        w.N2->trigger();
        QVERIFY(opened && opened->isVisible());
        QCOMPARE(ui::instance("TFchuku_add"), opened);
        opened->close();
        w.N2->trigger(); // the same window again, not a second one
        QVERIFY(opened->isVisible());
        QCOMPARE(ui::instance("TFchuku_add"), opened);
        // The registry is global, so this slot destroys the instances and removes the factory
        // before it ends. Later slots then start without this window.
        ui::destroyInstances();
        ui::unregisterFactory("TFchuku_add");
        // Only the first trigger showed a message. The two triggers with a factory registered
        // showed none.
        QCOMPARE(f.messages.shown.size(), 1);
    }
};

SHOP_TEST(TestStockQueries)
#include "tst_stockqueries.moc"
