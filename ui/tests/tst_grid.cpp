/*
 * Tests Grid, the table view over a RecordSet. It covers column setup (titles, hidden fields,
 * which columns edit), sorting by header clicks, and keeping the view's current row in step with
 * the record set. It also covers footer sums computed by the database and formatted by column
 * type, and a sum that overflows. The large-result cases check that Ctrl+End reads only the blocks
 * it needs and that the last row stays visible above the footer. Each test builds rows in a fresh
 * ShopFixture database and opens a record set on them.
 */
#include "store/recordset.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"
#include "ui/grid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <limits>

class TestGrid : public QObject
{
    Q_OBJECT
private slots:
    void titleClicksStepTheSort()
    {
        testsupport::ShopFixture f;
        for (auto [name, price] : {std::pair{"乙", "2"}, {"甲", "3"}, {"丙", "1"}})
            f.db().exec("insert into 产品列表 (品名, 条形码, 销售价) values (:n, :n, :p)",
                        {{"n", QString::fromUtf8(name)}, {"p", store::Money::parse(price)}});
        store::RecordSet rs(f.db());
        rs.open("select * from 产品列表");
        ui::Grid grid;
        grid.setRecordSet(&rs);
        // Fields left out of the column list are hidden, and each title becomes the header text.
        grid.setColumns({{"品名", "名称", 100}, {"销售价", "价格", 60}});
        grid.show();
        QCOMPARE(rs.headerData(rs.fieldIndex("销售价"), Qt::Horizontal).toString(), QString("价格"));
        QVERIFY(grid.isColumnHidden(rs.fieldIndex("条形码")));

        auto prices = [&] {
            QStringList out;
            for (int r = 0; r < rs.rowCount(); ++r)
                out << rs.data(rs.index(r, rs.fieldIndex("销售价"))).toString();
            return out;
        };
        const int col = rs.fieldIndex("销售价");
        // The click lands 5 pixels inside the price column's header section.
        const int x = grid.horizontalHeader()->sectionViewportPosition(col) + 5;
        // Three clicks step through ascending, descending, then back to the order the rows were
        // read in (2, 3, 1).
        const QStringList expected[] = {{"1", "2", "3"}, {"3", "2", "1"}, {"2", "3", "1"}};
        for (const QStringList &step : expected) {
            QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
            QCOMPARE(prices(), step);
        }

        // The view's current row is the record set's current row.
        grid.setCurrentIndex(rs.index(2, col));
        // Setting the view's current index moves the record set's current row, and the reverse
        // holds too.
        QCOMPARE(rs.currentRow(), 2);
        rs.setCurrentRow(0);
        QCOMPARE(grid.currentIndex().row(), 0);
    }

    // Footers are summed by the database over every row, shown by the column's type: an
    // alias of an amount, or a column declared an amount, formats as one.
    void footersAndTypes()
    {
        testsupport::ShopFixture f;
        for (const char *v : {"1.5", "2.25", "3"})
            f.db().exec("insert into 销售明细表 (销售单号, 日期时间, 金额合计, 数量) "
                        "values ('1', '2026-12-13 00:00:00', :a, :a)",
                        {{"a", store::Money::parse(v)}});
        store::RecordSet rs(f.db());
        ui::Grid grid;
        grid.setRecordSet(&rs);
        // The fifth field marks a column editable and the sixth gives it a footer sum; a type of
        // Currency makes a plain expression format as an amount.
        grid.setColumns({{"合计金额", "合计金额", 80, {}, false, true},
                         {"件数", "件数", 60, store::ColumnType::Currency, false, true},
                         {"日期时间", "日期时间", 140}});
        grid.show();
        rs.open("select 金额合计 as 合计金额, 数量 + 0 as 件数, 日期时间 from 销售明细表");
        // 1.5 + 2.25 + 3 = 6.75 for both columns.
        QCOMPARE(grid.footerText("合计金额"), QString("6.75"));
        QCOMPARE(grid.footerText("件数"), QString("6.75"));
        QCOMPARE(rs.data(rs.index(1, rs.fieldIndex("合计金额"))).toString(), QString("2.25"));
        QCOMPARE(rs.data(rs.index(1, rs.fieldIndex("件数"))).toString(), QString("2.25"));
        QCOMPARE(rs.data(rs.index(0, rs.fieldIndex("日期时间"))).toString(), QString("2026-12-13 00:00:00"));
        rs.open("select 金额合计 as 合计金额, 数量 + 0 as 件数, 日期时间 from 销售明细表 where 1=0");
        // An empty result sums to "0", not an empty footer.
        QCOMPARE(grid.footerText("合计金额"), QString("0"));

        // A sum beyond the range of an amount: said in Chinese, and the rows stay listed.
        f.db().exec("update 销售明细表 set 金额合计=:big",
                    {{"big", store::Money::fromUnits(std::numeric_limits<qint64>::max() / 2)}});
        rs.open("select 金额合计 as 合计金额, 数量 + 0 as 件数, 日期时间 from 销售明细表");
        QCoreApplication::processEvents();
        QCOMPARE(rs.rowCount(), 3);
        // Only the overflowing footer is blanked; the other column still shows 6.75, and one
        // message names the column.
        QCOMPARE(grid.footerText("合计金额"), QString());
        QCOMPARE(grid.footerText("件数"), QString("6.75"));
        QCOMPARE(f.messages.texts(), QStringList{"“合计金额”的合计超出允许的金额范围，无法显示合计。"});
    }

    // The scroll bar covers every row from the start; Ctrl+End reads the last rows alone.
    void ctrlEndReadsOnlyTheLastRows()
    {
        testsupport::ShopFixture f;
        f.db().exec("with recursive n(i) as (select 1 union all select i+1 from n where i < 3000) "
                    "insert into 销售明细表 (销售单号, 金额合计) select i, 10000 from n");
        store::RecordSet rs(f.db());
        ui::Grid grid;
        grid.setRecordSet(&rs);
        grid.setColumns({{"销售单号", "销售单号", 100}});
        grid.resize(300, 300);
        grid.show();
        rs.open("select * from 销售明细表 where 1=1 order by 编号 desc");
        QCoreApplication::processEvents();
        // The scroll range plus one page equals all 3000 rows before any of them are read.
        QCOMPARE(grid.verticalScrollBar()->maximum() + grid.verticalScrollBar()->pageStep(), 3000);
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
        // Grabbing forces a paint, so the rows in view are actually read.
        grid.viewport()->grab();
        QCOMPARE(rs.currentRow(), 2999);
        // Rows are ordered by 编号 descending, so the last row is the first inserted, number 1.
        QCOMPARE(rs.text("销售单号"), QString("1"));
        QCOMPARE(rs.blocksRead(), 2); // the first block and the last, nothing between
    }

    // At the end of the list the last row is in view whole, above the footer row.
    void ctrlEndShowsTheLastRow_data()
    {
        QTest::addColumn<bool>("footer");
        QTest::newRow("without footer") << false;
        QTest::newRow("with footer") << true;
    }
    void ctrlEndShowsTheLastRow()
    {
        QFETCH(bool, footer);
        testsupport::ShopFixture f;
        f.db().exec("with recursive n(i) as (select 1 union all select i+1 from n where i < 30) "
                    "insert into 销售明细表 (销售单号, 金额合计) select i, 10000 from n");
        store::RecordSet rs(f.db());
        ui::Grid grid;
        grid.setRecordSet(&rs);
        grid.setColumns({{"销售单号", "销售单号", 100}, {"金额合计", "金额合计", 80, {}, false, footer}});
        grid.resize(300, 300);
        grid.show();
        rs.open("select * from 销售明细表 where 1=1 order by 编号 desc");
        QCoreApplication::processEvents();
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QCOMPARE(rs.currentRow(), 29);
        const QRect last = grid.visualRect(rs.index(29, rs.fieldIndex("销售单号")));
        QVERIFY2(grid.viewport()->rect().contains(last),
                 qPrintable(QString("row at %1..%2, viewport height %3")
                                .arg(last.top()).arg(last.bottom())
                                .arg(grid.viewport()->height())));
        // The footer row keeps its room below the rows.
        if (footer)
            QVERIFY(grid.contentsRect().bottom() - grid.viewport()->geometry().bottom()
                    >= grid.verticalHeader()->defaultSectionSize());
    }

    void editingPerColumn()
    {
        testsupport::ShopFixture f;
        f.db().exec("insert into 产品列表 (品名, 条形码, 销售价) values ('甲', '1', 10000)");
        f.db().exec("insert into 产品列表 (品名, 条形码, 销售价) values ('乙', '2', 20000)");
        store::RecordSet rs(f.db());
        rs.open("select * from 产品列表");
        ui::Grid grid;
        grid.setRecordSet(&rs);
        grid.setColumns({{"品名", "品名", 100}, {"销售价", "销售价", 60, {}, true}});
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        auto editor = [&](const char *field) -> QWidget * {
            grid.setCurrentIndex(rs.index(0, rs.fieldIndex(field)));
            // F2 opens an editor only on a column marked editable; the helper counts only a
            // focused widget inside the grid.
            QTest::keyClick(&grid, Qt::Key_F2);
            QWidget *w = QApplication::focusWidget();
            return w != &grid && grid.isAncestorOf(w) ? w : nullptr;
        };
        QVERIFY(!editor("品名"));
        QWidget *price = editor("销售价");
        QVERIFY(price);
        QTest::keyClick(price, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(price, "1.5");
        QTest::keyClick(price, Qt::Key_Return);
        QCoreApplication::processEvents(); // the editor commits once its key event is over
        // Return commits the value into the record set, which stays in Edit state with nothing
        // stored yet.
        QCOMPARE(rs.state(), store::RecordSet::State::Edit);
        // Leaving the row stores it.
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(rs.currentRow(), 1);
        // Moving to the next row posted the edited row, so the database now holds 1.5.
        QCOMPARE(f.db().query("select * from 产品列表 where 条形码='1'").text("销售价"), QString("1.5"));
    }
};

SHOP_TEST(TestGrid)
SHOP_TEST_MAIN()
#include "tst_grid.moc"
