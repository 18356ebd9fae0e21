#pragma once

#include "closeops.h"

#include "ui/report.h"

#include <QImage>
#include <optional>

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

// The day summary on A4: the totals, the two charts, the best sellers and the margin.
ui::ReportLayout dayReportLayout(const DayReport &d, const QImage &hoursChart,
                                 const QImage &modesChart);

} // namespace sales
