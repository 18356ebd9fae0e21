/*
 * Shift reconciliation window: it takes an operator and a time span, fetches the close totals,
 * shows one value label per totals line and compares the cash counted with them. The constructor
 * builds the labels from the captions of sales::closeLines on empty totals and files them by
 * caption in m_values. Button1Click refills those labels from fresh totals kept in Totals, and
 * Edit1Change recomputes the difference against Totals. FormShow, on each show the program makes,
 * reloads the operators, sets the span to today from the shift start to 23:59:59, clears the
 * counted cash and then queries. Button2Click previews the report on the chosen paper.
 */
#include "shiftsummary.h"

#include "closereports.h"

#include "store/datamodule.h"
#include "store/runtime.h"
#include "ui/messages.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
QDateTimeEdit *timePicker(QWidget *parent)
{
    auto *e = new QDateTimeEdit(parent);
    e->setCalendarPopup(true);
    // Both span edges show and keep seconds, so the end of the day 23:59:59 and the shift start
    // round-trip exactly.
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return e;
}
} // namespace

TFjiaoban_duizhang::TFjiaoban_duizhang(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("交班对账"));
    resize(620, 560);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setEditable(true);
    ComboBox1->setMinimumWidth(110);
    DateTimePicker1 = timePicker(this);
    DateTimePicker2 = timePicker(this);
    Button1 = new QPushButton(QStringLiteral("查询"), this);
    auto *top = new QHBoxLayout;
    // Each caption becomes the buddy label of its control, so its mnemonic moves focus there;
    // label and control go into the top row in that order.
    const auto caption = [&](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        top->addWidget(l);
        top->addWidget(buddy);
    };
    caption(QStringLiteral("操作员"), ComboBox1);
    caption(QStringLiteral("时间从"), DateTimePicker1);
    caption(QStringLiteral("到"), DateTimePicker2);
    top->addWidget(Button1);
    top->addStretch();

    GroupBox1 = new QGroupBox(QStringLiteral("对账结果"), this);
    auto *grid = new QGridLayout(GroupBox1);
    int row = 0;
    // Empty totals are used only to get the captions in order. Button1Click looks the same
    // captions up again, so closeLines must give the same captions whatever the totals hold.
    for (const sales::CloseLine &l : sales::closeLines({})) {
        grid->addWidget(new QLabel(l.caption, GroupBox1), row, 0);
        auto *value = new QLabel(GroupBox1);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(value, row++, 1);
        m_values.insert(l.caption, value);
    }
    QFont strong = font();
    strong.setBold(true);
    // closeLines must list a 应有现金 caption; value() would give a null label otherwise.
    m_values.value(QStringLiteral("应有现金"))->setFont(strong);
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setAlignment(Qt::AlignRight);
    auto *countedCaption = new QLabel(QStringLiteral("实点现金"), GroupBox1);
    countedCaption->setBuddy(Edit1);
    grid->addWidget(countedCaption, row, 0);
    grid->addWidget(Edit1, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("差额"), GroupBox1), row, 0);
    Label1 = new QLabel(GroupBox1);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setFont(strong);
    grid->addWidget(Label1, row++, 1);
    // The value column takes the spare width, keeping the captions narrow.
    grid->setColumnStretch(1, 1);

    ComboBox2 = new QComboBox(this);
    ComboBox2->addItems({QStringLiteral("58毫米小票"), QStringLiteral("A4")});
    Button2 = new QPushButton(QStringLiteral("打印"), this);
    Button3 = new QPushButton(QStringLiteral("退出"), this);
    auto *bottom = new QHBoxLayout;
    auto *paperCaption = new QLabel(QStringLiteral("纸张"), this);
    paperCaption->setBuddy(ComboBox2);
    bottom->addWidget(paperCaption);
    bottom->addWidget(ComboBox2);
    bottom->addStretch();
    bottom->addWidget(Button2);
    bottom->addWidget(Button3);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(GroupBox1, 1);
    layout->addLayout(bottom);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // 退出 only closes the window; the totals and counted cash stay for the next show to reset.
    connect(Button3, &QPushButton::clicked, this, &QWidget::close);
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
}

void TFjiaoban_duizhang::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void TFjiaoban_duizhang::FormShow()
{
    ui::guarded(this, [this] {
        store::Database &db = *DM->ADOConnection1;
        ComboBox1->clear();
        ComboBox1->addItems(sales::operatorNames(db));
        // The current operator is set as edit text, so it shows even when operatorNames does not
        // list it.
        ComboBox1->setEditText(caozuoyuan);
        // The shift runs from the cashier's first sale of the day to the day's end.
        const QDate today = store::clock().now().date();
        DateTimePicker1->setDateTime(sales::shiftStart(db, caozuoyuan, today));
        // The span ends at the last second of today, whatever time the window is opened.
        DateTimePicker2->setDateTime(QDateTime(today, QTime(23, 59, 59)));
        Edit1->clear();
    });
    // The query runs even when the setup above failed; Button1Click guards itself and would then
    // use whatever the pickers still hold.
    Button1Click();
}

void TFjiaoban_duizhang::Button1Click()
{
    ui::guarded(this, [this] {
        // The operator is taken from the editable text, trimmed, so a name typed by hand is
        // queried as well as one picked from the list.
        Totals = sales::closeTotals(*DM->ADOConnection1, DateTimePicker1->dateTime(),
                                    DateTimePicker2->dateTime(), ComboBox1->currentText().trimmed());
        for (const sales::CloseLine &l : sales::closeLines(Totals))
            m_values.value(l.caption)->setText(l.value);
        // A count typed before the query is compared against the new totals at once.
        Edit1Change();
    });
}

void TFjiaoban_duizhang::Edit1Change()
{
    // A blank or unparsable count leaves the difference empty rather than computing it against
    // zero.
    const auto counted = store::Money::tryParse(Edit1->text().trimmed());
    Label1->setText(counted ? sales::cashDifference(*counted, Totals).toString() : QString());
}

QString TFjiaoban_duizhang::shownValue(const QString &caption) const
{
    const QLabel *l = m_values.value(caption);
    // 差额 is not in m_values because it lives in Label1; any other unknown caption gives an empty
    // string.
    return l ? l->text() : caption == QStringLiteral("差额") ? Label1->text() : QString();
}

void TFjiaoban_duizhang::Button2Click()
{
    ui::guarded(this, [this] {
        // counted starts as nullopt and is filled only when the counted cash parses, so the report
        // can tell "not counted" from zero.
        sales::ShiftReportData d{ComboBox1->currentText().trimmed(), DateTimePicker1->dateTime(),
                                 DateTimePicker2->dateTime(), Totals, std::nullopt};
        if (const auto counted = store::Money::tryParse(Edit1->text().trimmed()))
            d.counted = *counted;
        // Combo index 0 is 58毫米小票; every other index prints on A4.
        ui::previewReport(this, sales::shiftReportLayout(
                                    d, ComboBox2->currentIndex() == 0 ? sales::Paper::Receipt58
                                                                      : sales::Paper::A4));
    });
}
