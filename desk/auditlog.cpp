/*
 * Shows the audit trail in a five-column grid, filtered by a date range, an editable operator box
 * and an event type box. Each show the program makes refills the operator list from the operator
 * table, keeping what was typed, resets the range to today and runs the query; 查询 runs it again
 * with the current choices. The query text comes from store::AuditQueryText, which is told which
 * of the two optional filters apply, and only those get parameters.
 */
#include "auditlog.h"

#include "operators.h"

#include "store/audit.h"
#include "store/datamodule.h"
#include "store/recordset.h"
#include "ui/daterangebar.h"
#include "ui/grid.h"
#include "ui/messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// Both the first event-type entry and the test for no type filter use this one string, so the two
// always agree.
const QString kAll = QStringLiteral("全部");
}

Tcaozuo_rizhi::Tcaozuo_rizhi(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("操作日志"));
    resize(980, 560);

    Range = new ui::DateRangeBar(QString(), QStringLiteral("时间从"), QStringLiteral("到"), this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setEditable(true);
    ComboBox1->setMinimumWidth(100);
    ComboBox2 = new QComboBox(this);
    ComboBox2->addItem(kAll);
    ComboBox2->addItems(store::auditEventTypes());
    Button1 = new QPushButton(QStringLiteral("查询"), this);
    Button2 = new QPushButton(QStringLiteral("退出"), this);
    auto *top = new QHBoxLayout;
    top->addWidget(Range);
    const auto caption = [&](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        top->addWidget(l);
        top->addWidget(buddy);
    };
    caption(QStringLiteral("操作员"), ComboBox1);
    caption(QStringLiteral("事件类型"), ComboBox2);
    top->addWidget(Button1);
    top->addStretch();
    top->addWidget(Button2);

    ADOQuery1 = new store::RecordSet(*DM->ADOConnection1, this);
    DBGridEh1 = new ui::Grid(this);
    DBGridEh1->setRecordSet(ADOQuery1);
    DBGridEh1->setColumns({{"发生时间", "时间", 150}, {"工作站", "工作站", 100},
                           {"操作员", "操作员", 80}, {"事件类型", "事件类型", 90},
                           {"内容", "内容", 500}});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGridEh1, 1);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &QWidget::close);
}

void Tcaozuo_rizhi::showEvent(QShowEvent *e)
{
    // The base handler runs first; the refresh follows only for shows the program makes.
    QWidget::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void Tcaozuo_rizhi::FormShow()
{
    ui::guarded(this, [this] {
        const QString typed = ComboBox1->currentText();
        // Clearing would lose the typed text, so it is saved first and put back after the refill;
        // the empty first item lets the operator choose no filter.
        ComboBox1->clear();
        ComboBox1->addItem(QString());
        for (const desk::OperatorRow &op : desk::operatorList(*DM->ADOConnection1))
            ComboBox1->addItem(op.name);
        ComboBox1->setEditText(typed);
        Range->setToday();
    });
    // Outside the guarded block, so the query still runs if loading operators failed; Button1Click
    // has its own guard.
    Button1Click();
}

void Tcaozuo_rizhi::Button1Click()
{
    ui::guarded(this, [this] {
        // Trimmed, so a box holding only spaces counts as empty and means every operator.
        const QString op = ComboBox1->currentText().trimmed();
        const QString type = ComboBox2->currentText();
        const store::AuditQueryText text{!op.isEmpty(), type != kAll};
        // Events carry their time: whole days run to the midnight after the last.
        store::Params p = Range->stampedParams();
        // A parameter is set only for a filter that is on, so the parameters match the
        // placeholders in the text chosen below.
        if (text.byOperator)
            p.set(QStringLiteral("操作员"), op);
        if (text.byType)
            p.set(QStringLiteral("事件类型"), type);
        ADOQuery1->open(text.list(), p);
    });
}
