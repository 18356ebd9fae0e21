#pragma once

#include "closeops.h"

#include "ui/report.h"

#include <QImage>
#include <optional>

class QChart;

namespace sales {

enum class Paper { Receipt58, A4 };

// 58 mm continuous paper, as the receipt.
inline constexpr double kReceiptWidthMm = 57.4;

struct ShiftReportData
{
    QString operatorName;
    QDateTime from, to;
    CloseTotals totals;
    std::optional<Money> counted; // the cash counted, when typed
};

// The shift summary on the receipt printer or on A4: one page.
ui::ReportLayout shiftReportLayout(const ShiftReportData &d, Paper paper);

// A chart drawn for a box of the page (pixels at 96 per inch): laid out at that size, so its
// texts print at their own point size, and drawn with three times the pixels, so they print
// sharply.
QImage chartImage(QChart *chart, const QSizeF &box);

// The day summary on A4: the totals, the two charts, the best sellers and the margin.
ui::ReportLayout dayReportLayout(const DayReport &d, QChart *hoursChart, QChart *modesChart);

} // namespace sales
