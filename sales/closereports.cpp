/*
 * Builds the printable layouts for the shift summary and the day summary, and turns charts into
 * images for them. Each layout function stacks caption and value rows down one ui::ReportPage,
 * moving a y coordinate in pixels after each row, then wraps the page in a ui::ReportLayout with
 * its paper size. The figures come from closeLines, dayLines and cashDifference. The day layout
 * also places two chart images drawn by chartImage.
 */
#include "closereports.h"

#include "store/dates.h"

#include <QChart>
#include <QChartView>

namespace sales {

namespace {

QString stamp(const QDateTime &t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm")); }

// Caption on the left, value ending at the right edge: a column of figures.
void addRow(ui::ReportPage &page, double left, double right, double y, const QString &caption,
            const QString &value, bool bold = false)
{
    // Caption and value take the same 16-pixel-high box. Only the flag after the font size differs
    // between them, and that flag sets the value against the right edge.
    page.texts.push_back({QRectF(left, y, right - left, 16), caption, 9, false, bold, false, false});
    page.texts.push_back({QRectF(left, y, right - left, 16), value, 9, true, bold, false, false});
}

} // namespace

ui::ReportLayout shiftReportLayout(const ShiftReportData &d, Paper paper)
{
    // Only Receipt58 counts as narrow. Any other paper gets the A4 width, 96-pixel margins and
    // 22-pixel rows, against 8-pixel margins and 17-pixel rows on the receipt.
    const bool narrow = paper == Paper::Receipt58;
    const double pageWidth = ui::ReportLayout::mmToPx(narrow ? kReceiptWidthMm : ui::kA4WidthMm);
    const double left = narrow ? 8 : 96;
    const double right = narrow ? pageWidth - 8 : pageWidth - 96;
    const double step = narrow ? 17 : 22;

    ui::ReportPage page;
    double y = narrow ? 8 : 72;
    page.texts.push_back({QRectF(left, y, right - left, 24), QStringLiteral("交班对账"),
                          narrow ? 11 : 16, false, true, true, false});
    y += narrow ? 26 : 40;
    addRow(page, left, right, y, QStringLiteral("操作员"), d.operatorName);
    y += step;
    addRow(page, left, right, y, QStringLiteral("从"), stamp(d.from));
    y += step;
    addRow(page, left, right, y, QStringLiteral("到"), stamp(d.to));
    // The extra 4 pixels leave room for the rule drawn 3 pixels above the first total.
    y += step + 4;
    page.lines.push_back(QLineF(left, y - 3, right, y - 3));
    for (const CloseLine &l : closeLines(d.totals)) {
        // Of the totals, only the expected-cash row is bold.
        addRow(page, left, right, y, l.caption, l.value, l.caption == QStringLiteral("应有现金"));
        y += step;
    }
    // Without a counted amount, neither the counted row nor the difference row is printed, so the
    // receipt comes out shorter.
    if (d.counted) {
        addRow(page, left, right, y, QStringLiteral("实点现金"), d.counted->toString());
        y += step;
        addRow(page, left, right, y, QStringLiteral("差额"),
               cashDifference(*d.counted, d.totals).toString(), true);
        y += step;
    }
    page.lines.push_back(QLineF(left, y + 2, right, y + 2));
    y += 8;
    addRow(page, left, right, y, QStringLiteral("交班人签字"), QString());
    // Two steps are left blank below the signature caption, as room to sign.
    y += step * 2;

    ui::ReportLayout layout;
    layout.docName = QStringLiteral("交班对账");
    // Receipt pages are as tall as their content. For example, with no counted cash and the 13
    // close lines, y ends at 352, so the height comes from 368 pixels. A4 pages are always full
    // size.
    layout.pageMm = narrow ? QSizeF(kReceiptWidthMm, ui::ReportLayout::pxToMm(y + 16))
                           : QSizeF(ui::kA4WidthMm, ui::kA4HeightMm);
    layout.pages.push_back(page);
    return layout;
}

QImage chartImage(QChart *chart, const QSizeF &box)
{
    // The image holds three times the pixels per side. Its device pixel ratio of 3 lets the chart
    // draw in box units all the same.
    constexpr qreal sharp = 3;
    QChartView view(chart);
    view.setRenderHint(QPainter::Antialiasing);
    view.setFrameShape(QFrame::NoFrame);
    view.setBackgroundBrush(Qt::white);
    // The view takes the box's size, so the chart lays out its texts and legend for that box.
    view.resize(box.toSize());
    QImage image(box.toSize() * sharp, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(sharp);
    // The white fill keeps areas the chart leaves unpainted white on paper.
    image.fill(Qt::white);
    // The widget's render, not the view's: it lays the chart out at the view's size first.
    view.QWidget::render(&image);

    // The view owns the chart; handing it back keeps the caller's chart alive.
    view.setChart(new QChart);
    return image;
}

ui::ReportLayout dayReportLayout(const DayReport &d, QChart *hoursChart, QChart *modesChart)
{
    const double width = ui::ReportLayout::mmToPx(ui::kA4WidthMm);
    const double left = 56, right = width - 56;
    const double mid = (left + right) / 2;

    ui::ReportPage page;
    double y = 40;
    page.texts.push_back({QRectF(left, y, right - left, 30), QStringLiteral("营业日报"), 16, false,
                          true, true, false});
    y += 32;
    page.texts.push_back({QRectF(left, y, right - left, 18),
                          QStringLiteral("%1 至 %2").arg(d.from.toString(QStringLiteral("yyyy-MM-dd")),
                                                         d.to.toString(QStringLiteral("yyyy-MM-dd"))),
                          9, false, false, true, false});
    y += 26;

    // Totals on the left; the margin, the comparison and the payment modes on the right.
    double yl = y;
    // The left column runs up to 16 pixels short of the middle, and the right column starts 16
    // pixels past it.
    for (const CloseLine &l : closeLines(d.totals)) {
        addRow(page, left, mid - 16, yl, l.caption, l.value);
        yl += 17;
    }
    double yr = y;
    for (const CloseLine &l : dayLines(d)) {
        addRow(page, mid + 16, right, yr, l.caption, l.value, l.caption == QStringLiteral("毛利"));
        yr += 17;
    }
    // Tall enough for a legend of all six modes.
    const QRectF modesBox(mid + 16, yr + 4, right - mid - 16, std::max(yl - yr - 4, 240.0));
    page.pictures.push_back({modesBox, chartImage(modesChart, modesBox.size())});
    // For example, 13 total rows end the left column at y+221 and 6 day rows end the right one at
    // y+102. So the modes box gets its 240-pixel minimum, from y+106 to y+346, and the next block
    // starts at y+356.
    y = std::max(yl, modesBox.bottom()) + 10;

    // The hours over the page's width: each bar has room.
    const QRectF hoursBox(left, y, right - left, 230);
    page.pictures.push_back({hoursBox, chartImage(hoursChart, hoursBox.size())});
    y = hoursBox.bottom() + 12;

    // Both tables start at the same y and keep their own running yy, so they sit side by side and
    // neither moves y.
    auto table = [&](double x0, double x1, const QString &title, const QList<ProductFigure> &rows) {
        double yy = y;
        page.texts.push_back({QRectF(x0, yy, x1 - x0, 16), title, 10, false, true, false, false});
        yy += 20;
        // Names take the first 55 percent of the width. Quantities run to 78 percent, less a
        // 4-pixel gap, and amounts take the rest, both right-aligned.
        const double qtyX = x0 + (x1 - x0) * 0.55, amountX = x0 + (x1 - x0) * 0.78;
        page.texts.push_back({QRectF(x0, yy, qtyX - x0, 14), QStringLiteral("品名"), 8, false, true, false, false});
        page.texts.push_back({QRectF(qtyX, yy, amountX - qtyX - 4, 14), QStringLiteral("数量"), 8, true, true, false, false});
        page.texts.push_back({QRectF(amountX, yy, x1 - amountX, 14), QStringLiteral("金额"), 8, true, true, false, false});
        yy += 15;
        page.lines.push_back(QLineF(x0, yy - 1, x1, yy - 1));
        for (const ProductFigure &f : rows) {
            page.texts.push_back({QRectF(x0, yy, qtyX - x0, 14), f.name, 8, false, false, false, false});
            page.texts.push_back({QRectF(qtyX, yy, amountX - qtyX - 4, 14), f.quantity.toString(), 8, true, false, false, false});
            page.texts.push_back({QRectF(amountX, yy, x1 - amountX, 14), f.amount.toString(), 8, true, false, false, false});
            yy += 14;
        }
    };
    // The left table ranks by amount and the right one by quantity. Each holds at most
    // kTopProducts rows.
    table(left, mid - 10, QStringLiteral("销售额前 %1 名").arg(kTopProducts), d.topByAmount);
    table(mid + 10, right, QStringLiteral("销量前 %1 名").arg(kTopProducts), d.topByQuantity);

    ui::ReportLayout layout;
    layout.docName = QStringLiteral("营业日报");
    layout.pageMm = QSizeF(ui::kA4WidthMm, ui::kA4HeightMm);
    layout.pages.push_back(page);
    return layout;
}

} // namespace sales
