/*
 * Builds the daily business report window: a date range bar with buttons above it, a box of
 * labelled figures with two charts beside it, and two best-seller tables below. A show requested
 * by the program sets the range to today and runs the query. Each query reads a sales::DayReport
 * for the range, fills each summary label by its caption, swaps in new charts and refills both
 * tables. Printing and PDF export rebuild the charts from the stored Report, so they show the last
 * query's figures, not the range now typed in the bar.
 */
#include "daysummary.h"

#include "closereports.h"

#include "store/datamodule.h"
#include "ui/daterangebar.h"
#include "ui/messages.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPieSeries>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

namespace sales {

namespace {
// Charts draw in floating point; the figures themselves stay exact.
double plotted(Money m) { return double(m.units()) / Money::Scale; }
} // namespace

// Plots the 24 hourly amounts as one bar set, while top keeps the tallest bar so the value axis
// can leave headroom above it.
QChart *hoursChart(const DayReport &d)
{
    auto *set = new QBarSet(QStringLiteral("销售额"));
    double top = 0;
    for (int h = 0; h < 24; ++h) {
        const double v = plotted(d.byHour[size_t(h)]);
        *set << v;
        top = std::max(top, v);
    }
    auto *series = new QBarSeries;
    series->append(set);
    auto *chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(QStringLiteral("分时销售额"));
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    // Bar h stands at h. Twenty-four labels do not fit a half-page chart and are cut to "…";
    // one every three hours, under its bar, stays whole at the window's size and on A4.
    auto *x = new QCategoryAxis;
    // The range from -0.5 to 23.5 gives each bar a slot one unit wide, centred on its hour, and
    // the start value makes the first category begin at that same left edge.
    x->setRange(-0.5, 23.5);
    x->setStartValue(-0.5);
    // With labels on values, each label stands at its category's end value, so appending at h puts
    // the label under bar h: the second category spans 0 to 3 and "3时" sits at 3.
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (int h = 0; h < 24; h += 3)
        x->append(QStringLiteral("%1时").arg(h), h);
    x->setGridLineVisible(false);
    auto *y = new QValueAxis;
    // A day with no sales has top 0, which would make an empty range, so the axis runs to 1
    // instead; otherwise a tallest bar of 500 gives an axis up to 550.
    y->setRange(0, top > 0 ? top * 1.1 : 1);
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    return chart;
}

// Only modes with an amount above zero become slices, so a day without sales gives an empty pie,
// and each slice shows its share of the sum of the plotted amounts.
QChart *modesChart(const DayReport &d)
{
    auto *series = new QPieSeries;
    const CloseTotals &t = d.totals;
    const QList<std::pair<QString, Money>> parts = {
        {QStringLiteral("现金"), t.cashTotal},
        {QStringLiteral("签单"), t.signedBillTotal},
        {QStringLiteral("联合-现金"), t.combinedCash},
        {QStringLiteral("联合-代金卷"), t.combinedVoucher},
        {QStringLiteral("联合-信用卡"), t.combinedCreditCard},
        {QStringLiteral("联合-储值"), t.combinedStoredValue},
    };
    // The legend names the modes only: it gets two fifths of the chart's width, where an amount
    // after the name is cut to "…", and the amounts stand in the totals beside the chart.
    for (const auto &[name, amount] : parts)
        if (amount > Money())
            series->append(name, plotted(amount));
    auto *chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(QStringLiteral("收款方式"));
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignRight);
    return chart;
}

} // namespace sales

TFyingye_ribao::TFyingye_ribao(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("营业日报"));
    resize(1000, 700);

    Range = new ui::DateRangeBar(QString(), QStringLiteral("日期从"), QStringLiteral("到"), this);
    Button1 = new QPushButton(QStringLiteral("查询"), this);
    Button2 = new QPushButton(QStringLiteral("打印"), this);
    Button3 = new QPushButton(QStringLiteral("导出PDF"), this);
    Button4 = new QPushButton(QStringLiteral("退出"), this);
    auto *top = new QHBoxLayout;
    top->addWidget(Range);
    top->addWidget(Button1);
    top->addStretch();
    top->addWidget(Button2);
    top->addWidget(Button3);
    top->addWidget(Button4);

    GroupBox1 = new QGroupBox(QStringLiteral("营业汇总"), this);
    auto *grid = new QGridLayout(GroupBox1);
    grid->setVerticalSpacing(2);
    // The same lines as the printed page, in the same order.
    int row = 0;
    // Empty totals are used here only to get the captions and their order. Each caption is mapped
    // to its value label in m_values, which Button1Click looks up later. A caption that appears
    // twice would leave the hash pointing at the later label only.
    for (const sales::CloseLine &l : sales::closeLines({}) + sales::dayLines({})) {
        grid->addWidget(new QLabel(l.caption, GroupBox1), row, 0);
        auto *value = new QLabel(GroupBox1);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(value, row++, 1);
        m_values.insert(l.caption, value);
    }
    // A stretch on the row after the last line keeps the lines packed at the top of the box.
    grid->setRowStretch(row, 1);

    ChartView1 = new QChartView(this);
    ChartView2 = new QChartView(this);
    for (QChartView *v : {ChartView1, ChartView2}) {
        v->setRenderHint(QPainter::Antialiasing);
        v->setMinimumHeight(220);
    }
    auto *middle = new QHBoxLayout;
    middle->addWidget(GroupBox1);
    // The pie's legend gets two fifths of its width and needs about a hundred pixels.
    middle->addWidget(ChartView1, 4);
    middle->addWidget(ChartView2, 3);

    // Makes a read-only three-column table inside a titled box and hands the table back through
    // the reference, so Grid1 and Grid2 are set as their boxes are built.
    auto table = [this](const QString &title, QTableWidget *&grid) {
        auto *box = new QGroupBox(title, this);
        grid = new QTableWidget(0, 3, box);
        grid->setHorizontalHeaderLabels(
            {QStringLiteral("品名"), QStringLiteral("数量"), QStringLiteral("金额")});
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        grid->verticalHeader()->setDefaultSectionSize(20);
        (new QVBoxLayout(box))->addWidget(grid);
        return box;
    };
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(table(QStringLiteral("销售额前20名"), Grid1));
    bottom->addWidget(table(QStringLiteral("销量前20名"), Grid2));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 3);
    layout->addLayout(bottom, 2);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, &QWidget::close);
}

void TFyingye_ribao::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A spontaneous show, from the window system, keeps the range and figures as they were; only a
    // show the program asks for resets to today and reloads.
    if (!e->spontaneous())
        FormShow();
}

void TFyingye_ribao::FormShow()
{
    Range->setToday();
    Button1Click();
}

// Gives the text of the summary label for a caption, or an empty string when no label has that
// caption.
QString TFyingye_ribao::shownValue(const QString &caption) const
{
    const QLabel *l = m_values.value(caption);
    return l ? l->text() : QString();
}

void TFyingye_ribao::Button1Click()
{
    ui::guarded(this, [this] {
        Report = sales::dayReport(*DM->ADOConnection1, Range->from(), Range->to());
        for (const sales::CloseLine &l :
             sales::closeLines(Report.totals) + sales::dayLines(Report))
            m_values.value(l.caption)->setText(l.value);

        // The old charts are taken before setChart and deleted afterwards: the view takes
        // ownership of the new chart but releases the previous one without deleting it.
        QChart *old1 = ChartView1->chart();
        QChart *old2 = ChartView2->chart();
        ChartView1->setChart(sales::hoursChart(Report));
        ChartView2->setChart(sales::modesChart(Report));
        delete old1;
        delete old2;

        // Sizes the table to the rows, then writes the name and the right-aligned quantity and
        // amount. Quantity and amount share one type and are both printed with toString.
        auto fill = [](QTableWidget *g, const QList<sales::ProductFigure> &rows) {
            g->setRowCount(int(rows.size()));
            for (int r = 0; r < rows.size(); ++r) {
                const sales::ProductFigure &f = rows[r];
                g->setItem(r, 0, new QTableWidgetItem(f.name));
                for (const auto &[col, m] : {std::pair{1, f.quantity}, std::pair{2, f.amount}}) {
                    auto *item = new QTableWidgetItem(m.toString());
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    g->setItem(r, col, item);
                }
            }
        };
        fill(Grid1, Report.topByAmount);
        fill(Grid2, Report.topByQuantity);
    });
}

// Both charts are built fresh from Report and deleted when this returns. dayReportLayout has to
// take whatever it needs from them before that point.
ui::ReportLayout TFyingye_ribao::layout() const
{
    std::unique_ptr<QChart> hours(sales::hoursChart(Report));
    std::unique_ptr<QChart> modes(sales::modesChart(Report));
    return sales::dayReportLayout(Report, hours.get(), modes.get());
}

void TFyingye_ribao::Button2Click()
{
    ui::guarded(this, [this] { ui::previewReport(this, layout()); });
}

void TFyingye_ribao::Button3Click()
{
    ui::guarded(this, [this] {
        QString file = ui::messages().saveFile(
            this, QStringLiteral("导出PDF"),
            QStringLiteral("营业日报 %1.pdf").arg(Range->from().toString(QStringLiteral("yyyyMMdd"))),
            QStringLiteral("PDF 文件 (*.pdf)"));
        // An empty name ends the export with nothing written.
        if (file.isEmpty())
            return;
        // A name without the suffix gets ".pdf" added, while "day.PDF" is kept as it is because
        // the check ignores case.
        if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            file += QStringLiteral(".pdf");
        ui::printReportToPdf(layout(), file);
        ui::info(this, QStringLiteral("已导出到 %1").arg(file));
    });
}
