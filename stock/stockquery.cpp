/*
 * A window that lists the lines of stock-in or stock-out documents, filtered by name and by a day
 * range. The constructor builds the criteria bar and a grid bound to a record set on the shared
 * connection. Button1Click reads the widgets into a LineCriteria, asks lineSearch for the
 * statement and opens the record set with it. A non-spontaneous show resets the range to today
 * through FormShow. The two subclasses only choose the direction, the caption and the object name.
 */
#include "stockquery.h"

#include "stockqueries.h"

#include "store/datamodule.h"
#include "store/recordset.h"
#include "ui/daterangebar.h"
#include "ui/grid.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace stock {

StockLinesQuery::StockLinesQuery(Document type, const QString &caption, QWidget *parent)
    : QWidget(parent, Qt::Window), m_type(type)
{
    setWindowTitle(caption);
    resize(780, 520);

    GroupBox1 = new QGroupBox(QStringLiteral("查询条件"), this);
    CheckBox1 = new QCheckBox(QStringLiteral("品名"), GroupBox1);
    Edit1 = new QLineEdit(GroupBox1);
    // The check box in front names the box for screen readers.
    Edit1->setAccessibleName(QStringLiteral("品名"));
    Range = new ui::DateRangeBar(QStringLiteral("日期"), QStringLiteral("从"),
                                 QStringLiteral("至"), GroupBox1);
    // The date check box and the two editors belong to the range bar, and these members only point
    // at them. Button1Click reads the range through Range itself.
    CheckBox2 = Range->checkBox();
    DateTimePicker1 = Range->fromEdit();
    DateTimePicker2 = Range->toEdit();
    Button1 = new QPushButton(QStringLiteral("查询"), GroupBox1);
    auto *criteria = new QHBoxLayout(GroupBox1);
    criteria->addWidget(CheckBox1);
    criteria->addWidget(Edit1);
    criteria->addSpacing(12);
    criteria->addWidget(Range);
    criteria->addSpacing(12);
    criteria->addWidget(Button1);
    criteria->addStretch();

    ADOQuery1 = new store::RecordSet(*DM->ADOConnection1, this);
    DBGridEh1 = new ui::Grid(this);
    DBGridEh1->setRecordSet(ADOQuery1);
    // The first grid column is the document number, whose column name follows the direction: 入库单号
    // or 出库单号.
    const QString docNo = linesDocumentColumn(type);
    DBGridEh1->setColumns({{docNo, docNo, 130}, {QStringLiteral("品名"), QStringLiteral("品名"), 160},
                           {QStringLiteral("条形码"), QStringLiteral("条形码"), 130},
                           {QStringLiteral("进价"), QStringLiteral("进价"), 80},
                           {QStringLiteral("数量"), QStringLiteral("数量"), 80},
                           {QStringLiteral("金额"), QStringLiteral("金额"), 90}});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(DBGridEh1, 1);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void StockLinesQuery::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Restoring from the task bar is no new showing.
    if (!e->spontaneous())
        FormShow();
}

void StockLinesQuery::FormShow() { Range->setToday(); }

void StockLinesQuery::Button1Click()
{
    // The criteria are read only at click time. An unticked box may still hold text, but
    // lineSearch ignores it.
    const LineCriteria c{CheckBox1->isChecked(), Edit1->text(), Range->isTicked(), Range->from(),
                         Range->to()};
    const Statement s = lineSearch(m_type, c);
    // Each search reopens the record set with the new statement and replaces the previous result.
    ui::guarded(this, [&] { ADOQuery1->open(s.sql, s.toParams()); });
}

} // namespace stock

TFruku_chaxun::TFruku_chaxun(QWidget *parent)
    : StockLinesQuery(stock::Document::StockIn, QStringLiteral("入库查询"), parent)
{
    setObjectName(QStringLiteral("TFruku_chaxun"));
}

TFchuku_chaxun::TFchuku_chaxun(QWidget *parent)
    : StockLinesQuery(stock::Document::StockOut, QStringLiteral("出库查询"), parent)
{
    setObjectName(QStringLiteral("TFchuku_chaxun"));
}
