/*
 * Turns a settled sale into a receipt and sends it to a painter, page device, PDF file or printer.
 * receiptData gathers the sale's lines, number and time with the run-wide title, footers and
 * operator. receiptLayout places every text as a rectangle in 96-dpi pixels down a 217 px strip,
 * and report wraps those texts as a single page as long as the receipt. printReceipt first offers
 * the layout to a replaceable printer function held in a function-local static.
 */
#include "receipt.h"

#include "store/runtime.h"

#include <QLocale>

namespace sales {

using store::Money;

namespace {
constexpr int kTitleTop = 5;     // the title band starts below the paper's edge
// Band heights in pixels for the title, the column headings and each item row; receiptHeightPx
// counts the same 17 per row.
constexpr int kTitleBand = 52;
constexpr int kHeadBand = 19;
constexpr int kLineBand = 17;
// Left edges of the item columns; each cell runs to the next edge, so name 105 px, price 32,
// quantity 32 and amount the last 37 of the 217.
constexpr int kNameX = 11, kPriceX = 116, kQtyX = 148, kAmountX = 180;
constexpr int kValueRight = 167; // the summary amounts end here

std::function<void(const ReceiptLayout &)> &printerOverride()
{
    // Empty until setReceiptPrinter stores a function.
    static std::function<void(const ReceiptLayout &)> f;
    return f;
}
} // namespace

const ReceiptText *ReceiptLayout::find(const QString &text) const
{
    // The returned pointer points into texts and goes stale once texts changes.
    for (const ReceiptText &t : texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

ui::ReportLayout ReceiptLayout::report() const
{
    ui::ReportLayout r;
    // Width stays fixed; the height converts the pixel length, so the page grows with the rows.
    r.pageMm = QSizeF(WidthMm, ui::ReportLayout::pxToMm(heightPx));
    r.docName = QStringLiteral("小票");
    r.pages = {ui::ReportPage{texts, {}, {}}};
    return r;
}

ReceiptLayout receiptLayout(const ReceiptData &d)
{
    ReceiptLayout l;
    // Two rows: 17*2+203 = 237 px, while the last footer ends at 5+52+19+34+98+16 = 224.
    l.heightPx = receiptHeightPx(int(d.lines.size()));
    const int w = ReceiptLayout::WidthPx;
    // From x to the paper's right edge, for texts that have the line to themselves.
    auto rest = [&](int x, int y, int h) { return QRectF(x, y, w - x, h); };
    auto add = [&](QRectF r, const QString &text, int pt = 9, bool right = false) {
        l.texts.push_back({r, text, pt, right});
    };

    int top = kTitleTop;
    add(rest(26, top + 4, 20), d.title, 10);
    add(rest(14, top + 30, 16), QStringLiteral("操作员：") + d.operatorName);
    top += kTitleBand;

    add(QRectF(kNameX, top + 1, kPriceX - kNameX, 16), QStringLiteral("品名"));
    add(QRectF(kPriceX, top + 1, kQtyX - kPriceX, 16), QStringLiteral("单价"));
    add(QRectF(kQtyX, top + 1, kAmountX - kQtyX, 16), QStringLiteral("数量"));
    add(rest(kAmountX, top + 1, 16), QStringLiteral("金额"));
    top += kHeadBand;

    // The printed total is summed from the lines here, not taken from the sale's total.
    Money sum;
    for (const ReceiptLine &line : d.lines) {
        add(QRectF(kNameX, top, kPriceX - kNameX, kLineBand), line.name);
        add(QRectF(kPriceX, top, kQtyX - kPriceX, kLineBand), line.price.toString());
        add(QRectF(kQtyX, top, kAmountX - kQtyX, kLineBand), line.quantity.toString());
        add(rest(kAmountX, top, kLineBand), line.amount.toString());
        sum += line.amount;
        top += kLineBand;
    }

    // Right-aligned values occupy the space between their caption's column and x 167.
    auto value = [&](int y, const QString &text) {
        // From x 96 to 167, 71 px, right-aligned so the amounts line up.
        add(QRectF(96, top + y, kValueRight - 96, 16), text, 9, true);
    };
    add(rest(kNameX, top + 2, 16), QStringLiteral("金额合计（元）："));
    value(2, sum.toString());
    add(rest(kNameX, top + 18, 16), QStringLiteral("付款现金："));
    value(18, d.tendered);
    add(rest(kNameX, top + 34, 16), QStringLiteral("现金找零："));
    value(34, d.change);
    // Date in the system locale's short form, time always 24-hour.
    const QLocale locale = QLocale::system();
    add(rest(kNameX, top + 50, 16), locale.toString(d.time.date(), QLocale::ShortFormat)
                                        + u' ' + d.time.time().toString(QStringLiteral("HH:mm:ss")));
    // The caption is 97 px wide and ends at x 108, where the number begins.
    add(QRectF(kNameX, top + 66, 97, 16), QStringLiteral("电脑小票号："));
    add(rest(108, top + 66, 16), d.saleNo);
    add(rest(kNameX, top + 82, 16), d.footer1);
    add(rest(kNameX, top + 98, 16), d.footer2);
    return l;
}

ReceiptData receiptData(const SettledSale &sale, const QString &tendered, const QString &change)
{
    ReceiptData d;
    for (const SaleLine &line : sale.lines)
        d.lines.push_back({line.name, line.price, line.quantity, line.amount});
    d.saleNo = sale.saleNo;
    // Tendered and change pass through as the given strings; nothing is computed from them.
    d.tendered = tendered;
    d.change = change;
    d.operatorName = caozuoyuan;
    d.title = xiaopiao_biaoti;
    d.footer1 = xiaopiao_jiaozhu1;
    d.footer2 = xiaopiao_jiaozhu2;
    d.time = sale.time;
    return d;
}
void drawReceipt(QPainter &p, const ReceiptLayout &layout)
{
    // The report has one page, which first() draws.
    const ui::ReportLayout r = layout.report();
    ui::drawPage(p, r, r.pages.first());
}

void paintReceipt(QPagedPaintDevice &device, const ReceiptLayout &layout)
{
    ui::paintReport(device, layout.report());
}

void printReceiptToPdf(const ReceiptLayout &layout, const QString &file)
{
    ui::printReportToPdf(layout.report(), file);
}

void printReceipt(const ReceiptLayout &layout)
{
    // An installed override takes the layout instead of any printer, to capture or to fail.
    if (printerOverride()) {
        printerOverride()(layout);
        return;
    }
    ui::printReport(layout.report());
}

void setReceiptPrinter(std::function<void(const ReceiptLayout &)> printer)
{
    // An empty function clears the override, so printReceipt prints through ui::printReport again.
    printerOverride() = std::move(printer);
}

} // namespace sales
