/*
 * Builds the region settings tool window over the 区域 table. Names are edited in place in the grid,
 * with a length check on each post. 添加 inserts the typed name, and 删除 removes the current row
 * after confirmation. A row still being edited is written before adding and on closing.
 */
#include "regions.h"

#include "pendingrow.h"
#include "registerops.h"

#include "store/datamodule.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "ui/grid.h"
#include "ui/messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

Tqvyu_shezhi::Tqvyu_shezhi(QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("Tqvyu_shezhi"));
    setWindowTitle(QStringLiteral("客户区域设置"));

    ADOQuery1 = new store::RecordSet(*DM->ADOConnection1, this);
    // Regions get only the length check; no uniqueness test is made here.
    ADOQuery1->setRowCheck(
        [this](const QStringList &changed) { members::checkChangedTexts(*ADOQuery1, changed); });
    Label1 = new QLabel(QStringLiteral("区域名称"));
    Edit1 = new QLineEdit;
    // Typing is capped at the column's limit, and the same limit is checked again on add.
    Edit1->setMaxLength(store::textLimit(QStringLiteral("区域"), QStringLiteral("区域")));
    Label1->setBuddy(Edit1);
    Button1 = new QPushButton(QStringLiteral("添加"));
    Button2 = new QPushButton(QStringLiteral("删除"));
    auto *top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(Edit1, 1);
    top->addWidget(Button1);
    top->addWidget(Button2);

    DBGridEh1 = new ui::Grid;
    DBGridEh1->setRecordSet(ADOQuery1);
    // Title sorting is off, so the grid keeps the order kRegionList gives.
    DBGridEh1->setTitleSort(false);
    ui::GridColumn region{QStringLiteral("区域"), QStringLiteral("区域"), 220};
    // The only editable column. Edits post through ADOQuery1 and its row check.
    region.editable = true;
    DBGridEh1->setColumns({region});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGridEh1, 1);
    resize(340, 420);

    connect(Button1, &QPushButton::clicked, this, &Tqvyu_shezhi::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tqvyu_shezhi::Button2Click);
}

void Tqvyu_shezhi::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void Tqvyu_shezhi::FormShow()
{
    // Reopened on every show the program asks for, so the list is read fresh each time.
    ui::guarded(this, [this] { ADOQuery1->open(members::kRegionList); });
}

void Tqvyu_shezhi::Button1Click()
{
    if (Edit1->text().isEmpty()) {
        ui::info(this, QStringLiteral("请输入添加的部门信息"));
        return;
    }
    // A pending grid edit is written first, because reopening the list below would drop it. A
    // refused edit is shown and dropped there, and adding goes on either way.
    members::writePendingRow(this, ADOQuery1);
    ui::guarded(this, [this] {
        // Checked before the insert, so an over-long name is refused before anything is written.
        store::checkTextLength(QStringLiteral("区域"), QStringLiteral("区域"), Edit1->text());
        members::addRegion(*DM->ADOConnection1, Edit1->text());
        // Reopened so the new region appears. A throw from the check or the insert skips this.
        ADOQuery1->open(members::kRegionList);
    });
}

void Tqvyu_shezhi::Button2Click()
{
    // An empty table is at eof, so there is nothing to delete.
    if (ADOQuery1->eof()) {
        ui::info(this, members::kNoRegionToDelete);
        return;
    }
    if (!ui::confirm(this, QStringLiteral("确实要删除吗？"), QStringLiteral("vuvadu")))
        return;
    // A delete the database refuses is shown by guarded, and the row stays.
    ui::guarded(this, [this] { ADOQuery1->remove(); });
}

void Tqvyu_shezhi::done(int result)
{
    // Closing leaves the row changed in the grid: it is written.
    members::writePendingRow(this, ADOQuery1);
    QDialog::done(result);
}
