/*
 * Tests the document lines grid over a temporary stock-in table. It covers editing cells in place,
 * recomputing the amount by the given rule, posting the line to the database, refreshing the
 * footer sum, and refusing bad input. The helpers insert rows whose amount is already price ×
 * quantity, read a stored field back, and type into a cell as a user would. Lines wires a record
 * set, columns, a footer sum, the amount rule and a counter of linePosted signals. Each test
 * starts from a fresh ShopFixture database and checks both the stored row and what the grid shows.
 */
#include "store/recordset.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"
#include "ui/doclinesgrid.h"

#include <QLineEdit>

using store::Money;
using testsupport::ShopFixture;

namespace {
void addLine(store::Database &db, const QString &name, const char *price, const char *qty)
{
    const Money p = Money::parse(price), q = Money::parse(qty);
    // The name fills both name and barcode, so each test line gets a distinct barcode, and the
    // amount starts consistent with the rule.
    db.exec("insert into 入库临时表 (品名, 条形码, 进价, 数量, 金额) values (:n, :n, :p, :q, :a)",
            {{"n", name}, {"p", p}, {"q", q}, {"a", p * q}});
}

Money stored(store::Database &db, const QString &name, const QString &field)
{
    // Names are unique within each test, so the first matching row is the line asked for.
    return db.query("select * from 入库临时表 where 品名=:n", {{"n", name}}).money(field);
}

// Types into a cell's editor the way a user does, Enter ending the edit.
void typeInto(ui::DocLinesGrid &g, int row, const QString &field, const QString &text)
{
    store::RecordSet *rs = g.grid()->recordSet();
    const QModelIndex idx = rs->index(row, rs->fieldIndex(field));
    // The cell is made current before editing, so the editor opens on the row the record set
    // treats as current.
    g.grid()->setCurrentIndex(idx);
    g.grid()->edit(idx);
    // Only one cell editor is open at a time, so the first QLineEdit under the viewport is it.
    auto *editor = g.grid()->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    // Selecting all makes the typed text replace the cell's old value instead of extending it.
    editor->selectAll();
    testsupport::typeText(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits and closes its editor from the event loop.
    QCoreApplication::processEvents();
    // Deleting the closed editor now keeps later findChild calls from finding a stale one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Lines
{
    store::RecordSet rs;
    ui::DocLinesGrid grid;
    int posted = 0;
    explicit Lines(store::Database &db) : rs(db)
    {
        rs.open("select * from 入库临时表");
        grid.setRecordSet(&rs, {{"品名", "品名", 100}, {"进价", "进价", 60}, {"数量", "数量", 60},
                                {"金额", "金额", 80}});
        // The footer shows the label followed by the sum: with 2.5 × 2 and 3 × 1 that is 5 + 3,
        // giving "合计：8".
        grid.setSum(db, "select sum(金额) as cc from 入库临时表", "合计：");
        // The stock documents' rule; the grid only applies what it is given.
        grid.setAmountRule([](Money price, Money quantity) { return price * quantity; });
        QObject::connect(&grid, &ui::DocLinesGrid::linePosted, [this] { ++posted; });
        grid.show();
    }
};
} // namespace

class TestDocLinesGrid : public QObject
{
    Q_OBJECT
private slots:
    void editedCellsRecomputeAndPost()
    {
        ShopFixture f;
        addLine(f.db(), "可乐", "2.5", "2");
        addLine(f.db(), "雪碧", "3", "1");
        Lines l(f.db());
        QCOMPARE(l.grid.footer()->text(), QString("合计：8"));

        // Quantity 3 gives 2.5 × 3 = 7.5 stored, one post, and a footer of 7.5 + 3 = 10.5.
        typeInto(l.grid, 0, "数量", "3");
        QCOMPARE(stored(f.db(), "可乐", "金额"), Money::parse("7.5"));
        QCOMPARE(l.posted, 1);
        QCOMPARE(l.grid.footer()->text(), QString("合计：10.5"));

        // The price is kept to four decimals with the half rounded up (1.11115 becomes 1.1112), so
        // the amount is 1.1112 × 1 and the total is 7.5 + 1.1112 = 8.6112.
        typeInto(l.grid, 1, "进价", "1.11115");
        QCOMPARE(stored(f.db(), "雪碧", "进价"), Money::parse("1.1112"));
        QCOMPARE(stored(f.db(), "雪碧", "金额"), Money::parse("1.1112"));
        QCOMPARE(l.grid.total(), Money::parse("8.6112"));

        // A change made by the window recomputes at once; posting is the window's step.
        l.rs.setCurrentRow(0);
        // Setting the price in the record set recomputes the shown amount (2 × 3 = 6) but leaves
        // the database at 7.5 until postLine.
        l.rs.setField("进价", Money::parse("2"));
        QCOMPARE(l.rs.text("金额"), QString("6"));
        QCOMPARE(stored(f.db(), "可乐", "金额"), Money::parse("7.5"));
        QVERIFY(l.grid.postLine());
        QCOMPARE(stored(f.db(), "可乐", "金额"), Money::parse("6"));
        // Three posts: the two typed edits plus the explicit postLine, which signals as well.
        QCOMPARE(l.posted, 3);
        QVERIFY(f.messages.shown.isEmpty());
    }

    // Tab from the price opens the quantity after the line was posted and re-read: what is
    // typed there replaces the quantity instead of being appended to it (1 and "10" is 10).
    void typingAfterTabReplacesTheNextCell()
    {
        ShopFixture f;
        addLine(f.db(), "可乐", "1", "1");
        Lines l(f.db());
        store::RecordSet *rs = l.grid.grid()->recordSet();
        const QModelIndex price = rs->index(0, rs->fieldIndex("进价"));
        l.grid.grid()->setCurrentIndex(price);
        l.grid.grid()->edit(price);
        auto *editor = l.grid.grid()->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        testsupport::typeText(editor, "1.5");
        QTest::keyClick(editor, Qt::Key_Tab);
        // Events are flushed so the price editor is gone and the editor found next belongs to the
        // quantity.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(l.grid.grid()->currentIndex().column(), rs->fieldIndex("数量"));
        auto *next = l.grid.grid()->viewport()->findChild<QLineEdit *>();
        QVERIFY(next);
        testsupport::typeText(next, "10");
        QTest::keyClick(next, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(stored(f.db(), "可乐", "数量"), Money::parse("10"));
        // 1.5 × 10 = 15 shows that the price typed before the Tab was posted too.
        QCOMPARE(stored(f.db(), "可乐", "金额"), Money::parse("15"));
    }

    // A window that closes or saves while a cell is still being typed in finishes the edit
    // first, as leaving the cell would.
    void openEditIsFinished_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("posted");
        QTest::addColumn<QString>("amount");
        QTest::newRow("a number") << "3" << true << "7.5";
        QTest::newRow("no number: refused, the line as it was") << "x" << false << "5";
    }
    void openEditIsFinished()
    {
        QFETCH(QString, typed);
        QFETCH(bool, posted);
        QFETCH(QString, amount);
        ShopFixture f;
        addLine(f.db(), "可乐", "2.5", "2");
        Lines l(f.db());
        const QModelIndex idx = l.rs.index(0, l.rs.fieldIndex("数量"));
        l.grid.grid()->setCurrentIndex(idx);
        l.grid.grid()->edit(idx);
        auto *editor = l.grid.grid()->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        testsupport::typeText(editor, typed);
        // finishEdit reports whether the line was posted; an entry that is not a number returns
        // false, yet the edit still ends.
        QCOMPARE(l.grid.finishEdit(), posted);
        QVERIFY(!l.rs.isEditing());
        // A posted 3 gives 2.5 × 3 = 7.5; a refused edit keeps the original 2.5 × 2 = 5.
        QCOMPARE(stored(f.db(), "可乐", "金额"), Money::parse(amount));
        QCOMPARE(l.posted, posted ? 1 : 0);
    }

    void amountHasNoEditor()
    {
        ShopFixture f;
        addLine(f.db(), "可乐", "2.5", "2");
        Lines l(f.db());
        const QModelIndex amount = l.rs.index(0, l.rs.fieldIndex("金额"));
        l.grid.grid()->setCurrentIndex(amount);
        l.grid.grid()->edit(amount);
        // The amount is derived from the rule, so asking to edit it opens no editor.
        QVERIFY(!l.grid.grid()->viewport()->findChild<QLineEdit *>());
    }

    // A refused edit leaves the line as it was, in the database and on screen.
    void refusedEditsKeepTheLine_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a number") << "数量" << "abc" << "不是有效的数字";
        // A quantity this large makes 2.5 times it leave the amount's range, so the rule's result
        // is refused.
        QTest::newRow("amount out of range") << "数量" << "922337203685477" << "金额超出允许范围";
    }
    void refusedEditsKeepTheLine()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        ShopFixture f;
        addLine(f.db(), "可乐", "2.5", "2");
        Lines l(f.db());
        typeInto(l.grid, 0, field, typed);
        // Exactly one error box per refused edit, with the reason in its text.
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].kind, QString("error"));
        QVERIFY2(f.messages.lastText().contains(message), qPrintable(f.messages.lastText()));
        QVERIFY(!l.rs.isEditing());
        QCOMPARE(l.rs.text("数量"), QString("2"));
        QCOMPARE(stored(f.db(), "可乐", "数量"), Money::parse("2"));
        QCOMPARE(stored(f.db(), "可乐", "金额"), Money::parse("5"));
        QCOMPARE(l.posted, 0);
        // The footer still sums the unchanged line, 5.
        QCOMPARE(l.grid.footer()->text(), QString("合计：5"));
    }
};

SHOP_TEST(TestDocLinesGrid)
#include "tst_doclinesgrid.moc"
