#pragma once

#include "closeops.h"

#include <QHash>
#include <QWidget>

#include "ui/report.h"

class QChart;
class QChartView;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
namespace ui { class DateRangeBar; }

namespace sales {
// Sales by hour as bars, and the payment modes as a pie. The caller owns the chart.
QChart *hoursChart(const DayReport &d);
QChart *modesChart(const DayReport &d);
} // namespace sales

// "营业日报": the shop's totals over a range of days with sales by hour, the payment modes,
// the best sellers, the gross margin and the same days a week before. Prints on A4 and
// exports to PDF.
class TFyingye_ribao : public QWidget
{
    Q_OBJECT
public:
    explicit TFyingye_ribao(QWidget *parent = nullptr);

    ui::DateRangeBar *Range; // 日期从 … 到 …
    QPushButton *Button1;    // 查询
    QPushButton *Button2;    // 打印
    QPushButton *Button3;    // 导出PDF
    QPushButton *Button4;    // 退出
    QGroupBox *GroupBox1;    // 营业汇总
    QChartView *ChartView1;  // by hour
    QChartView *ChartView2;  // payment modes
    QTableWidget *Grid1;     // best by amount
    QTableWidget *Grid2;     // best by quantity

    sales::DayReport Report;

    void FormShow();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    QString shownValue(const QString &caption) const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    ui::ReportLayout layout() const;
    QHash<QString, QLabel *> m_values;
};
