#pragma once

#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace store { class Query; }

class QPainter;
class QPagedPaintDevice;
class QWidget;

namespace ui {

// A text placed on a page. Positions are pixels at 96 per inch from the page's top left. A
// wrapping text breaks within the rectangle's width and may run below it; one that does not
// wrap is cut short with "…" at the rectangle's width.
struct ReportText
{
    QRectF rect;
    QString text;
    int pointSize = 9;
    bool alignRight = false;
    bool bold = false;
    bool centered = false;
    bool wrap = true;
};

// A picture (a chart) scaled into its rectangle; drawn before the texts.
struct ReportPicture
{
    QRectF rect;
    QImage image;
};

struct ReportPage
{
    QList<ReportText> texts;
    QList<QLineF> lines; // thin rules, in the same pixels
    QList<ReportPicture> pictures;

    const ReportText *find(const QString &text) const; // first text equal to `text`
};

// Pages of one size, ready for a printer, a PDF or a preview.
struct ReportLayout
{
    static constexpr int Dpi = 96;
    QSizeF pageMm;      // the paper
    QString docName;    // the print job's and the preview's name
    QStringList fontFamilies = {QStringLiteral("Arial"), QStringLiteral("Noto Sans CJK SC")};
    QList<ReportPage> pages;

    static double pxToMm(double px) { return px * 25.4 / Dpi; }
    static double mmToPx(double mm) { return mm * Dpi / 25.4; }
    QSizeF pagePx() const { return {mmToPx(pageMm.width()), mmToPx(pageMm.height())}; }
};

// A4 portrait in millimetres.
inline constexpr double kA4WidthMm = 210;
inline constexpr double kA4HeightMm = 297;

// A listing: a title and a caption on every page, column heads, then one line per row,
// continued on new pages as the rows need them.
struct ReportColumn
{
    QString title;
    double x = 0;      // pixels from the page's left edge
    double width = 80;
    bool alignRight = false;
    QString field = {}; // the result field shown, for addRows()
};

// Detail texts keep to their line: a long one is cut short rather than run into the next.
struct ListingReport
{
    QString title;
    QString caption;              // under the title, e.g. the date range
    QList<ReportColumn> columns;
    QList<QStringList> rows;      // one text per column
    QSizeF pageMm{kA4WidthMm, kA4HeightMm};
    double margin = 48;           // top and bottom, pixels
    double lineHeight = 20;

    // One row per record of `q`, each column showing its field as grids show it; a column
    // without a field, or with one the result lacks, stays empty.
    void addRows(store::Query q);
};

ReportLayout listingLayout(const ListingReport &report, const QString &docName);

// Draws one page on a device whose page is already sized to the layout.
void drawPage(QPainter &painter, const ReportLayout &layout, const ReportPage &page);
// Sizes the device's page to the layout without margins and draws every page. Throws
// store::Error when the device refuses.
void paintReport(QPagedPaintDevice &device, const ReportLayout &layout);
void printReportToPdf(const ReportLayout &layout, const QString &file);
// Prints on the default printer without a dialog. Throws store::Error.
void printReport(const ReportLayout &layout);

// Shows the layout in the preview of the message service (print and PDF export from there).
void previewReport(QWidget *parent, const ReportLayout &layout);

} // namespace ui
