/*
 * Builds the sales-detail statement and the window that runs it: a date-range bar and a 查询 button
 * above a grid of 销售明细表 rows, with a footer for the amount sum. The constructor sizes the window
 * to the screen, binds the grid to a record set on the shared connection, and keeps the footer
 * label in step with the grid's own footer sum through footersChanged. Each show made by the
 * program resets the range to today and closes the record set. Button1Click reopens it, binding
 * the range's stamped parameters only when the range box is ticked.
 */
#include "salesquery.h"

#include "store/datamodule.h"
#include "store/dates.h"
#include "store/runtime.h"
#include "ui/daterangebar.h"
#include "ui/grid.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace sales {

QString SalesQueryText::where() const
{
    // " 1=1" lets every optional condition begin with " and", whether or not another condition
    // comes before it.
    QString w = QStringLiteral(" where 1=1");
    if (dayRange)
        w += QStringLiteral(" and 日期时间 between :sj1 and :sj2");
    return w;
}

QString SalesQueryText::list() const
{
    // Without a ticked range every row of 销售明细表 is listed; 编号 desc puts the newest sale first.
    return QStringLiteral("select * from 销售明细表") + where() + QStringLiteral(" order by 编号 desc");
}

} // namespace sales

TFxiaoshou_chaxun::TFxiaoshou_chaxun(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("销售查询"));
    // Every column in view where the screen allows; a smaller screen scrolls the list instead
    // of hiding the window's edge, with room left for the window manager's frame.
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    // The 16×40 margin leaves room for the frame. For example, a 1280×800 area leaves 1264×760, so
    // the full 1060×560 fits; a 1024×540 area caps the height at 500.
    const QSize room = s ? s->availableGeometry().size() - QSize(16, 40) : QSize(1060, 560);
    // boundedTo takes the smaller width and the smaller height separately, so a narrow but tall
    // screen shrinks only the width.
    resize(QSize(1060, 560).boundedTo(room));

    Range = new ui::DateRangeBar(QStringLiteral("时间从"), QString(), QStringLiteral("到"), this);
    CheckBox1 = Range->checkBox();
    DateTimePicker1 = Range->fromEdit();
    DateTimePicker2 = Range->toEdit();
    Button1 = new QPushButton(QStringLiteral("查询"), this);
    auto *top = new QHBoxLayout;
    top->addWidget(Range);
    top->addWidget(Button1);
    top->addStretch();

    ADOQuery1 = new store::RecordSet(*DM->ADOConnection1, this);
    DBGridEh1 = new ui::Grid(this);
    DBGridEh1->setRecordSet(ADOQuery1);
    ui::GridColumn amount{"金额合计", "金额合计", 80};
    // Only this column carries a footer sum; setFooter later fetches that text by the field name
    // 金额合计.
    amount.footerSum = true;
    DBGridEh1->setColumns({{"销售单号", "销售单号", 110}, {"品名", "品名", 140},
                           {"规格型号", "规格型号", 90}, {"条形码", "条形码", 120},
                           {"计量单位", "计量单位", 60}, {"销售价", "销售价", 70},
                           {"数量", "数量", 60}, {"打折", "打折%", 50}, amount,
                           {"操作员", "操作员", 70}, {"日期时间", "日期时间", 160}});
    Footer = new ui::FooterBar(this);
    // The grid's footer sum, read with the count of the rows in one pass.
    connect(DBGridEh1, &ui::Grid::footersChanged, this,
            [this] { setFooter(DBGridEh1->footerText(QStringLiteral("金额合计"))); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGridEh1, 1);
    layout->addWidget(Footer);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // Before any query the footer shows the caption with an empty sum.
    setFooter(QString());
}

void TFxiaoshou_chaxun::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Shows that the window system raises itself, such as a restore from minimised, keep the
    // listed rows; only a show the program asks for resets the range and empties the list.
    if (!e->spontaneous())
        FormShow();
}

void TFxiaoshou_chaxun::FormShow()
{
    Range->setToday();
    // Closing the record set empties the grid, so the previous query's rows stay hidden until 查询
    // is pressed again.
    ADOQuery1->close();
}

void TFxiaoshou_chaxun::setFooter(const QString &sum)
{
    Footer->setText(QStringLiteral("金额合计：") + sum);
}

void TFxiaoshou_chaxun::Button1Click()
{
    ui::guarded(this, [this] {
        // One flag decides both whether the statement names :sj1 and :sj2 and whether they are
        // bound, so the text and the parameters cannot disagree.
        const sales::SalesQueryText text{Range->isTicked()};
        // Sales are stamped with their time: whole days run to the midnight after the last.
        ADOQuery1->open(text.list(), text.dayRange ? Range->stampedParams() : store::Params());
    });
}
