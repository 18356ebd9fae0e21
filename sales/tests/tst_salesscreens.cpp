/*
 * Checks the return window TFtuihuo and the sales query window TFxiaoshou_chaxun as a user sees
 * them. It covers the column titles and empty grid before any query, whether each window fits the
 * screen area available to it, a midnight timestamp shown with its time, and a footer sum too
 * large to hold, which still lists its rows. The two helpers read a ui::Grid only through its
 * header and model, the way the screen shows them. Each test creates its ShopFixture before any
 * window, inserts its rows through f.db() and reads the messages shown from f.messages.
 */
#include "sales/returnwindow.h"
#include "sales/salesquery.h"
#include "store/recordset.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"
#include "ui/grid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <limits>
#include <memory>

using testsupport::ShopFixture;

namespace {
// The titles a user sees over a grid, left to right.
QStringList visibleTitles(ui::Grid *g)
{
    // Walks visual positions rather than model columns, so the order is the drawn order even after
    // columns are moved.
    QStringList out;
    const QHeaderView *h = g->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        // logicalIndex maps the on-screen position v to the model column that is drawn there.
        const int logical = h->logicalIndex(v);
        // Hidden columns are left out, so only titles the user can actually see are compared.
        if (!g->isColumnHidden(logical))
            out << g->model()->headerData(logical, Qt::Horizontal).toString();
    }
    return out;
}

// The text a grid shows in the first row under a title.
QString shownUnder(ui::Grid *g, const QString &title)
{
    // Takes the first column whose title matches; with an empty model, index(0, c) is invalid and
    // yields an empty string.
    for (int c = 0; c < g->model()->columnCount(); ++c)
        if (g->model()->headerData(c, Qt::Horizontal).toString() == title)
            return g->model()->index(0, c).data().toString();
    // A readable marker so that a missing title fails the comparison visibly instead of looking
    // like an empty cell.
    return QStringLiteral("<no column>");
}
} // namespace

class TestSalesScreens : public QObject
{
    Q_OBJECT
private slots:
    // Each row names the window class to build and the titles it must show, left to right.
    void titlesBeforeTheFirstQuery_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("return") << "TFtuihuo"
                                << QStringList{"日期时间", "销售单号", "品名", "条形码", "销售价",
                                               "数量", "金额合计"};
        QTest::newRow("sales query") << "TFxiaoshou_chaxun"
                                     << QStringList{"销售单号", "品名", "规格型号", "条形码",
                                                    "计量单位", "销售价", "数量", "打折%",
                                                    "金额合计", "操作员", "日期时间"};
    }
    void titlesBeforeTheFirstQuery()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, titles);
        ShopFixture f;
        // One owner for either window type; the grid pointer is taken from the concrete type
        // before ownership moves into w.
        std::unique_ptr<QWidget> w;
        ui::Grid *grid = nullptr;
        if (window == "TFtuihuo") {
            auto *r = new TFtuihuo;
            grid = r->DBGridEh1;
            w.reset(r);
        } else {
            auto *q = new TFxiaoshou_chaxun;
            grid = q->DBGridEh1;
            w.reset(q);
        }
        w->show();
        QCOMPARE(visibleTitles(grid), titles);
        // No query has run yet, so the grid must start with no rows.
        QCOMPARE(grid->model()->rowCount(), 0);
    }

    // The whole window, its close box included, is on a screen smaller than its columns.
    void fitsTheScreen_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("return") << "TFtuihuo";
        QTest::newRow("sales query") << "TFxiaoshou_chaxun";
    }
    void fitsTheScreen()
    {
        QFETCH(QString, window);
        ShopFixture f;
        std::unique_ptr<QWidget> w;
        if (window == "TFtuihuo")
            w = std::make_unique<TFtuihuo>();
        else
            w = std::make_unique<TFxiaoshou_chaxun>();
        w->show();
        // availableGeometry is the screen area left for windows, so the window must fit within it,
        // frame and close box included.
        const QSize screen = w->screen()->availableGeometry().size();
        // On failure the message reports the window size against the screen size.
        QVERIFY2(w->width() <= screen.width() && w->height() <= screen.height(),
                 qPrintable(QString("%1x%2 on %3x%4").arg(w->width()).arg(w->height())
                                .arg(screen.width()).arg(screen.height())));
    }

    // A sale stamped at midnight shows its time in both windows.
    void midnightShowsItsTime()
    {
        ShopFixture f;
        // The sale is stamped at exactly 00:00, where a date-only rendering would drop the time.
        f.db().exec("insert into 销售明细表 (销售单号, 日期时间, 品名, 金额合计) "
                    "values ('202612130001', :t, '可乐', :a)",
                    {{"t", QDateTime(QDate(2026, 12, 13), QTime(0, 0))}, {"a", store::Money::parse("2.5")}});
        TFxiaoshou_chaxun query;
        query.show();
        // Button1Click runs the query directly, without going through a mouse click.
        query.Button1Click();
        QCOMPARE(shownUnder(query.DBGridEh1, "日期时间"), QString("2026-12-13 00:00:00"));
        // With a single row the footer total equals that row's 2.5.
        QCOMPARE(query.DBGridEh1->footerText("金额合计"), QString("2.5"));

        TFtuihuo ret;
        ret.show();
        // The return window looks the sale up by the sale number typed into Edit1.
        ret.Edit1->setText("202612130001");
        ret.Button1Click();
        QCOMPARE(shownUnder(ret.DBGridEh1, "日期时间"), QString("2026-12-13 00:00:00"));
        // Neither window may have shown a message while loading the row.
        QVERIFY(f.messages.shown.isEmpty());
    }

    // Amounts whose sum is beyond the range of an amount: the rows are listed and the sum is
    // refused in Chinese.
    void sumBeyondRangeStillListsTheRows()
    {
        ShopFixture f;
        // Two rows of max/3*2 each: each fits on its own (about 0.67 of the range), but their sum
        // is about 1.33 of it and overflows.
        for (int i = 0; i < 2; ++i)
            f.db().exec("insert into 销售明细表 (销售单号, 金额合计) values ('1', :a)",
                        {{"a", store::Money::fromUnits(std::numeric_limits<qint64>::max() / 3 * 2)}});
        TFxiaoshou_chaxun query;
        query.show();
        query.Button1Click();
        // Flushes pending events so the footer and any message are settled before they are read.
        QCoreApplication::processEvents();
        QCOMPARE(query.ADOQuery1->rowCount(), 2);
        // The footer keeps its caption but shows no number.
        QCOMPARE(query.Footer->text(), QString("金额合计："));
        // Exactly one message, the refusal of the sum; the rows themselves are still listed.
        QCOMPARE(f.messages.texts(), QStringList{"“金额合计”的合计超出允许的金额范围，无法显示合计。"});
    }
};

SHOP_TEST(TestSalesScreens)
#include "tst_salesscreens.moc"
