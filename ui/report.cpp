/*
 * Lays reports out as pages of positioned texts, rules and pictures in 96-dpi pixels, and paints
 * them on printers and PDF files. listingLayout turns a ListingReport into pages, repeating the
 * title, caption, column heads and rule on each page, and numbers the pages once their count is
 * known. paintReport sizes any paged device to the layout without margins and draws each page
 * through drawPage, which scales layout pixels to the device's resolution. printReportToPdf and
 * printReport only choose the device, and previewReport hands the layout to the message service.
 */
#include "report.h"

#include "messages.h"

#include "store/database.h"
#include "store/error.h"

#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace ui {

namespace {
QPageLayout pageOf(const ReportLayout &layout)
{
    // ExactMatch keeps the paper at exactly these millimetres instead of snapping to a nearby
    // standard size.
    return QPageLayout(QPageSize(layout.pageMm, QPageSize::Millimeter, QString(),
                                 QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

QString jobName(const ReportLayout &layout)
{
    return layout.docName.isEmpty() ? QStringLiteral("报表") : layout.docName;
}
} // namespace

const ReportText *ReportPage::find(const QString &text) const
{
    for (const ReportText &t : texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

void ListingReport::addRows(store::Query q)
{
    for (q.first(); !q.eof(); q.next()) {
        QStringList row;
        // An empty text holds the place of a missing field, so each row has one entry per column.
        for (const ReportColumn &c : std::as_const(columns))
            row << (c.field.isEmpty() || !q.hasField(c.field) ? QString() : q.text(c.field));
        rows << row;
    }
}

ReportLayout listingLayout(const ListingReport &r, const QString &docName)
{
    ReportLayout l;
    l.pageMm = r.pageMm;
    l.docName = docName;
    const QSizeF page = l.pagePx();
    // The rule runs from the first column's left edge to the last column's right edge; with no
    // columns it runs between the margins.
    const double left = r.columns.isEmpty() ? r.margin : r.columns.first().x;
    const double right = r.columns.isEmpty()
                             ? page.width() - r.margin
                             : r.columns.last().x + r.columns.last().width;
    const double bottom = page.height() - r.margin;

    double y = 0;
    // With margin 48 and a caption, the title sits at 48, the caption at 80, the heads at 104 and
    // the rule at 124, so rows start at 126.
    const auto startPage = [&] {
        ReportPage p;
        y = r.margin;
        p.texts.push_back({QRectF(0, y, page.width(), 28), r.title, 16, false, true, true});
        y += 32;
        if (!r.caption.isEmpty()) {
            p.texts.push_back({QRectF(0, y, page.width(), 18), r.caption, 10, false, false, true});
            y += 24;
        }
        for (const ReportColumn &c : r.columns)
            p.texts.push_back({QRectF(c.x, y, c.width, r.lineHeight), c.title, 10, c.alignRight,
                               true});
        y += r.lineHeight;
        p.lines.push_back(QLineF(left, y, right, y));
        y += 2;
        l.pages.push_back(p);
    };

    startPage();
    for (const QStringList &row : r.rows) {
        // A row goes to a new page when its bottom would pass the bottom margin. On A4 with the
        // defaults and a caption, the bottom is about 1074.5, so a page starting rows at 126 holds
        // 47 rows of 20.
        if (y + r.lineHeight > bottom)
            startPage();
        ReportPage &p = l.pages.last();
        for (int c = 0; c < r.columns.size(); ++c) {
            const ReportColumn &col = r.columns[c];
            // Detail texts are 9 point, plain and not wrapped, so long ones are cut with an
            // ellipsis; a short row leaves its missing columns empty.
            p.texts.push_back({QRectF(col.x, y, col.width, r.lineHeight), row.value(c), 9,
                               col.alignRight, false, false, false});
        }
        y += r.lineHeight;
    }
    // Page numbers once the count is known.
    for (int i = 0; i < l.pages.size(); ++i) {
        const QString n = QStringLiteral("第 %1 页，共 %2 页").arg(i + 1).arg(l.pages.size());
        // The page number goes 8 pixels below the bottom margin, centred.
        l.pages[i].texts.push_back({QRectF(0, bottom + 8, page.width(), 16), n, 8, false, false,
                                    true});
    }
    return l;
}

void drawPage(QPainter &p, const ReportLayout &layout, const ReportPage &page)
{
    // Layout pixels to device pixels; fonts keep their point size on any resolution.
    const double sx = double(p.device()->logicalDpiX()) / ReportLayout::Dpi;
    const double sy = double(p.device()->logicalDpiY()) / ReportLayout::Dpi;
    QPen pen(Qt::black);
    // The pen is three quarters of a layout pixel wide, but never thinner than one device pixel.
    pen.setWidthF(std::max(1.0, sx * 0.75));
    p.setPen(pen);
    for (const ReportPicture &pic : page.pictures)
        p.drawImage(QRectF(pic.rect.x() * sx, pic.rect.y() * sy, pic.rect.width() * sx,
                           pic.rect.height() * sy),
                    pic.image);
    for (const QLineF &line : page.lines)
        p.drawLine(QLineF(line.x1() * sx, line.y1() * sy, line.x2() * sx, line.y2() * sy));
    for (const ReportText &t : page.texts) {
        QFont f;
        f.setFamilies(layout.fontFamilies);
        f.setPointSize(t.pointSize);
        f.setBold(t.bold);
        p.setFont(f);
        // Centring takes precedence over right alignment.
        const int align = t.centered     ? Qt::AlignHCenter
                          : t.alignRight ? Qt::AlignRight
                                         : Qt::AlignLeft;
        if (t.wrap) {
            // The height is open below: a wrapped text runs on rather than being cut.
            const QRectF r(t.rect.x() * sx, t.rect.y() * sy, t.rect.width() * sx,
                           std::max(t.rect.height() * sy, 1000.0));
            p.drawText(r, Qt::AlignTop | Qt::TextWordWrap | align, t.text);
        } else {
            const QRectF r(t.rect.x() * sx, t.rect.y() * sy, t.rect.width() * sx,
                           t.rect.height() * sy);
            // Measured in the font just set, in device pixels.
            const QString shown = p.fontMetrics().elidedText(t.text, Qt::ElideRight,
                                                             int(r.width()));
            p.drawText(r, Qt::AlignTop | Qt::TextSingleLine | align, shown);
        }
    }
}

void paintReport(QPagedPaintDevice &device, const ReportLayout &layout)
{
    const QString name = jobName(layout);
    if (!device.setPageLayout(pageOf(layout)))
        throw store::Error(QStringLiteral("打印机不能设置%1的纸张大小").arg(name));
    QPainter p;
    if (!p.begin(&device))
        throw store::Error(QStringLiteral("打印机无法开始打印%1").arg(name));
    for (int i = 0; i < layout.pages.size(); ++i) {
        // The first page exists once painting begins, so newPage runs only between pages; the
        // painter is ended before throwing.
        if (i > 0 && !device.newPage()) {
            p.end();
            throw store::Error(QStringLiteral("%1打印失败").arg(name));
        }
        drawPage(p, layout, layout.pages[i]);
    }
    if (!p.end())
        throw store::Error(QStringLiteral("%1打印失败").arg(name));
}

void printReportToPdf(const ReportLayout &layout, const QString &file)
{
    QPdfWriter pdf(file);
    // The PDF title is docName as given, without the default job name.
    pdf.setResolution(300);
    pdf.setTitle(layout.docName);
    paintReport(pdf, layout);
}

void printReport(const ReportLayout &layout)
{
    const QString name = jobName(layout);
    if (QPrinterInfo::defaultPrinter().isNull())
        throw store::Error(QStringLiteral("没有默认打印机，不能打印%1").arg(name));
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    // Full-page mode puts the origin at the paper's corner, matching the layout's zero margins.
    printer.setFullPage(true);
    printer.setDocName(name);
    paintReport(printer, layout);
    // A printer can still fail after painting ends, so its state is checked once more.
    if (printer.printerState() == QPrinter::Error)
        throw store::Error(QStringLiteral("%1打印失败").arg(name));
}

void previewReport(QWidget *parent, const ReportLayout &layout)
{
    messages().preview(parent, layout);
}

} // namespace ui
