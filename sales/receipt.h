#pragma once

#include "sales/saleops.h"
#include "store/money.h"
#include "ui/report.h"

#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;
class QPagedPaintDevice;

namespace sales {

struct ReceiptLine
{
    QString name;
    store::Money price;
    store::Money quantity;
    store::Money amount;
};

// What one receipt shows.
struct ReceiptData
{
    QList<ReceiptLine> lines;
    QString saleNo;
    QString tendered; // as the payment dialog shows them
    QString change;
    QString operatorName;
    QString title;
    QString footer1;
    QString footer2;
    QDateTime time;
};

// A text placed on the page. Positions are pixels at 96 per inch from the page's top left;
// the text wraps within the rectangle's width and may run below it.
using ReceiptText = ui::ReportText;

struct ReceiptLayout
{
    static constexpr int Dpi = 96;
    static constexpr double WidthMm = 57.4;
    static constexpr int WidthPx = 217;
    int heightPx = 0;
    QList<ReceiptText> texts;

    const ReceiptText *find(const QString &text) const; // first text equal to `text`
    // One page of continuous paper as long as the receipt.
    ui::ReportLayout report() const;
};

// The page length: every row has its line, the bands the rest.
constexpr int receiptHeightPx(int rows) { return 17 * rows + 203; }

ReceiptLayout receiptLayout(const ReceiptData &data);

// The lines, number and time of a settled sale as the settlement read them, and the run-wide
// receipt texts and operator.
ReceiptData receiptData(const SettledSale &sale, const QString &tendered, const QString &change);

// Draws the layout on a device whose page is already sized to it.
void drawReceipt(QPainter &painter, const ReceiptLayout &layout);
// Sizes the device's page to the layout, without margins, and draws it. Throws store::Error.
void paintReceipt(QPagedPaintDevice &device, const ReceiptLayout &layout);
void printReceiptToPdf(const ReceiptLayout &layout, const QString &file);

// Prints on the default printer without a dialog. Throws store::Error when no printer
// takes it.
void printReceipt(const ReceiptLayout &layout);
// Tests replace the printer (to capture or to fail); an empty function restores it.
void setReceiptPrinter(std::function<void(const ReceiptLayout &)> printer);

} // namespace sales
