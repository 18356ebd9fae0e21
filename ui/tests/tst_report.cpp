/*
 * Tests listing reports. ui::listingLayout turns a ListingReport (title, caption, placed columns
 * and rows of strings) into a ReportLayout of pages of positioned texts and lines, which is
 * checked in pixels on A4. ListingReport::addRows fills rows from a query, and the tests also
 * cover PDF output, the preview's export button, printing without a printer and the preview path
 * through the message service. The helper listing names its rows 顾客1 to 顾客n so details can be
 * counted by that prefix, and pdfPages counts page objects in the PDF bytes.
 */
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"
#include "ui/report.h"
#include "ui/reportpreview.h"

#include <QPrinterInfo>
#include <QPushButton>

#include <QFile>

using testsupport::ShopFixture;

namespace {
ui::ListingReport listing(int rows)
{
    ui::ListingReport r;
    r.title = "签单报表";
    r.caption = "时间从2026-12-01至2026-12-12";
    // Each column is a head, an x position, a width and an optional right-align flag; 数量 is laid
    // out at x 300, 60 px wide, aligned right.
    r.columns = {{"客户姓名", 48, 100}, {"购物日期", 150, 140}, {"数量", 300, 60, true}};
    for (int i = 1; i <= rows; ++i)
        r.rows << QStringList{QString("顾客%1").arg(i), "2026-12-12 10:00:00", QString::number(i)};
    return r;
}

int pdfPages(const QByteArray &pdf)
{
    // Requiring a newline or '>' after "/Type /Page" keeps "/Type /Pages" entries out of the
    // count.
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page>"));
}
} // namespace

class TestReport : public QObject
{
    Q_OBJECT
private slots:
    // A4 is 794 × 1123 px; 48 px margins and 20 px lines leave room for 47 rows under the
    // heads (48 + 32 + 24 + 20 + 2 = 126 px of header).
    void listingFlowsOntoPages_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::newRow("no rows: heads only") << 0 << 1;
        // (1123 − 48 − 126) / 20 = 47.45, so 47 rows fit on one page and the 48th starts a second.
        QTest::newRow("a full page") << 47 << 1;
        QTest::newRow("one row more") << 48 << 2;
        // 47 + 47 + 6 rows give three pages.
        QTest::newRow("three pages") << 100 << 3;
    }
    void listingFlowsOntoPages()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        const ui::ReportLayout l = ui::listingLayout(listing(rows), "签单报表");
        QCOMPARE(l.pageMm, QSizeF(210, 297));
        QCOMPARE(l.pages.size(), pages);
        int details = 0;
        for (int p = 0; p < pages; ++p) {
            const ui::ReportPage &page = l.pages[p];
            // Every page repeats the title, the range and the heads, and numbers itself.
            QVERIFY(page.find("签单报表"));
            QVERIFY(page.find("时间从2026-12-01至2026-12-12"));
            QVERIFY(page.find("购物日期"));
            QVERIFY(page.find(QString("第 %1 页，共 %2 页").arg(p + 1).arg(pages)));
            // Each page carries exactly one drawn line.
            QCOMPARE(page.lines.size(), 1);
            for (const ui::ReportText &t : page.texts) {
                if (!t.text.startsWith("顾客"))
                    continue;
                ++details;
                // Nothing runs into the bottom margin.
                QVERIFY(t.rect.bottom() <= 1123 - 48 + 0.5);
            }
        }
        // Summing the details over all pages checks that no row is dropped or repeated at a page
        // break.
        QCOMPARE(details, rows);
        if (rows) {
            // Rows keep their order across pages.
            const ui::ReportText *last = l.pages.last().find(QString("顾客%1").arg(rows));
            QVERIFY(last);
            // The first detail starts at the left margin, 48, and just below the 126 px header.
            QCOMPARE(l.pages.first().find("顾客1")->rect.topLeft(), QPointF(48, 126));
        }
    }

    void columnsKeepTheirPlaces()
    {
        const ui::ReportLayout l = ui::listingLayout(listing(2), "签单报表");
        const ui::ReportPage &p = l.pages.first();
        // The head sits at y 104, which is 126 − 2 − 20, just above the first detail.
        QCOMPARE(p.find("数量")->rect, QRectF(300, 104, 60, 20));
        QVERIFY(p.find("数量")->alignRight);
        // The text 2 is the second row's quantity, so it sits one 20 px line below the first
        // detail at 126.
        QCOMPARE(p.find("2")->rect, QRectF(300, 146, 60, 20));
        QVERIFY(!p.find("2")->wrap); // a detail keeps to its line
        QCOMPARE(p.find("签单报表")->pointSize, 16);
        QVERIFY(p.find("签单报表")->centered);
    }

    void rowsFromAQuery()
    {
        ShopFixture f;
        // Two sales of 可乐 whose quantities are stored as Money values 2.5 and 10.
        for (const char *qty : {"2.5", "10"})
            f.db().exec("insert into 销售明细表 (品名, 数量, 签单人, 日期时间) values ('可乐', :q, '李四', :t)",
                        {{"q", store::Money::parse(qty)},
                         {"t", QDateTime(QDate(2026, 12, 12), QTime(9, 30))}});
        ui::ListingReport r;
        // The fifth element names the query field. 配送工 has no field, and 客户姓名 names a field the
        // query lacks; both give empty cells.
        r.columns = {{"产品名称", 48, 100, false, "品名"}, {"数量", 150, 60, true, "数量"},
                     {"配送工", 220, 80}, {"签单人姓名", 300, 80, false, "签单人"},
                     {"客户姓名", 380, 80, false, "no such field"}};
        r.addRows(f.db().query("select * from 销售明细表"));
        QCOMPARE(r.rows.size(), 2);
        QCOMPARE(r.rows[0], QStringList({"可乐", "2.5", "", "李四", ""}));
        QCOMPARE(r.rows[1][1], QString("10"));
    }

    void pdfHasEveryPage()
    {
        ShopFixture f;
        const QString file = f.path("report.pdf");
        ui::printReportToPdf(ui::listingLayout(listing(100), "签单报表"), file);
        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        // 100 rows give three pages here, as in the layout test.
        QCOMPARE(pdfPages(bytes), 3);
        // A4 in whole points.
        QVERIFY(bytes.contains("/MediaBox [0 0 595.000000 842.000000]"));
    }

    void previewExportsToPdf()
    {
        ShopFixture f;
        const QString file = f.path("导出.pdf");
        ui::ReportPreview preview(ui::listingLayout(listing(60), "签单报表"));
        preview.show();
        // Scripted answers to the file dialog: the first click gets an empty name, which cancels,
        // and the second gets the file.
        f.messages.fileNames << QString() << file;
        QPushButton *pdf = nullptr;
        for (QPushButton *b : preview.findChildren<QPushButton *>())
            if (b->text() == "导出PDF")
                pdf = b;
        QVERIFY(pdf);
        QTest::mouseClick(pdf, Qt::LeftButton); // cancelled: nothing written
        QVERIFY(!QFile::exists(file));
        QTest::mouseClick(pdf, Qt::LeftButton);
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // 60 rows give two pages: 47 on the first and 13 on the second.
        QCOMPARE(pdfPages(written.readAll()), 2);
        QCOMPARE(f.messages.shown.last().kind, QString("info"));
        QVERIFY(f.messages.lastText().startsWith("已导出到 "));
    }

    void noDefaultPrinterIsAnError()
    {
        // Skipped when a default printer exists, since printReport would then print instead of
        // failing.
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this machine has a default printer");
        try {
            ui::printReport(ui::listingLayout(listing(1), "签单报表"));
            QFAIL("no error");
        } catch (const store::Error &e) {
            QCOMPARE(e.text(), QString("没有默认打印机，不能打印签单报表"));
        }
    }

    void previewGoesThroughTheMessageService()
    {
        ShopFixture f;
        // The fixture's messages record the preview as a "preview" entry whose text is the report
        // title, and they keep the layout in previews.
        ui::previewReport(nullptr, ui::listingLayout(listing(3), "签单报表"));
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].kind, QString("preview"));
        QCOMPARE(f.messages.shown[0].text, QString("签单报表"));
        QCOMPARE(f.messages.previews.size(), 1);
        QVERIFY(f.messages.previews[0].pages[0].find("顾客3"));
    }
};

SHOP_TEST(TestReport)
#include "tst_report.moc"
