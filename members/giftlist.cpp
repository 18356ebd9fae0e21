/*
 * Implements the gift points dialog. A store::RecordSet on the shop connection feeds a two-column
 * editable grid and is opened with members::kGiftsByPoints whenever the program shows the dialog.
 * Add, delete and save run their record set calls under ui::guarded and act on its bool result.
 * settleRow runs before adding a row and when the dialog closes. It drops a new row whose two
 * cells are both empty and posts any other row being edited.
 */
#include "giftlist.h"

#include "pendingrow.h"
#include "redemptionops.h"

#include "store/datamodule.h"
#include "store/recordset.h"
#include "ui/grid.h"
#include "ui/messages.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFjifen_duihuan_shangpin::TFjifen_duihuan_shangpin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFjifen_duihuan_shangpin"));
    setWindowTitle(QStringLiteral("积分兑换商品设置"));

    Button1 = new QPushButton(QStringLiteral("添加"));
    Button2 = new QPushButton(QStringLiteral("删除"));
    Button3 = new QPushButton(QStringLiteral("保存"));
    Button4 = new QPushButton(QStringLiteral("退出"));
    GroupBox1 = new QGroupBox(QStringLiteral("操作"));
    auto *bar = new QHBoxLayout(GroupBox1);
    for (QPushButton *b : {Button1, Button2, Button3, Button4}) {
        // Auto-default is off so Enter in a grid cell does not press a button.
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    bar->addStretch();

    ADOQuery1 = new store::RecordSet(*DM->ADOConnection1, this);
    // The row check gets the names of the changed fields and hands them to
    // members::checkChangedTexts.
    ADOQuery1->setRowCheck(
        [this](const QStringList &changed) { members::checkChangedTexts(*ADOQuery1, changed); });
    DBGridEh1 = new ui::Grid;
    DBGridEh1->setRecordSet(ADOQuery1);
    // Title sorting is off, so rows keep the order the query gives them.
    DBGridEh1->setTitleSort(false);
    ui::GridColumn name{QStringLiteral("商品名称"), QStringLiteral("商品名称"), 220};
    ui::GridColumn points{QStringLiteral("兑换积分"), QStringLiteral("兑换积分"), 100};
    name.editable = points.editable = true;
    DBGridEh1->setColumns({name, points});
    DBGridEh1->setMinimumSize(400, 300);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(DBGridEh1, 1);

    connect(Button1, &QPushButton::clicked, this, &TFjifen_duihuan_shangpin::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFjifen_duihuan_shangpin::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFjifen_duihuan_shangpin::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFjifen_duihuan_shangpin::Button4Click);
}

void TFjifen_duihuan_shangpin::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, such as a restore; only the program's own
    // show reloads the list.
    if (!e->spontaneous())
        FormShow();
}

void TFjifen_duihuan_shangpin::FormShow()
{
    ui::guarded(this, [this] { ADOQuery1->open(members::kGiftsByPoints); });
}

bool TFjifen_duihuan_shangpin::settleRow()
{
    // A new row left blank is dropped; anything typed is written.
    if (ADOQuery1->state() == store::RecordSet::State::Insert
        && ADOQuery1->text(QStringLiteral("商品名称")).isEmpty()
        && ADOQuery1->text(QStringLiteral("兑换积分")).isEmpty()) {
        // Cancelling removes the untouched new row, and the caller may go on.
        ADOQuery1->cancel();
        return true;
    }
    // True when no row is being edited; otherwise the post's result, so a refused row stops the
    // caller.
    return !ADOQuery1->isEditing() || ui::guarded(this, [this] { ADOQuery1->post(); });
}

void TFjifen_duihuan_shangpin::Button1Click()
{
    // A row still typed in stays until it can be written.
    if (!settleRow())
        return;
    if (!ui::guarded(this, [this] { ADOQuery1->append(); }))
        return;
    // The name is typed next.
    const QModelIndex cell =
        ADOQuery1->index(ADOQuery1->currentRow(), ADOQuery1->fieldIndex(QStringLiteral("商品名称")));
    DBGridEh1->setCurrentIndex(cell);
    DBGridEh1->setFocus();
    DBGridEh1->edit(cell);
}

void TFjifen_duihuan_shangpin::Button2Click()
{
    // Checked before the question, so an empty or closed list gets the notice instead.
    if (!ADOQuery1->isOpen() || ADOQuery1->isEmpty()) {
        ui::info(this, members::kNoGiftToDelete);
        return;
    }
    if (!ui::confirm(this, QStringLiteral("确实要删除吗？"), QStringLiteral("澄垣voravovu")))
        return;
    ui::guarded(this, [this] { ADOQuery1->remove(); });
}

void TFjifen_duihuan_shangpin::Button3Click()
{
    // A cell still being typed in belongs to the row: leaving it hands its text over.
    if (QWidget *editor = QApplication::focusWidget();
        editor && DBGridEh1->viewport()->isAncestorOf(editor))
        editor->clearFocus();
    // With no row being edited there is nothing to save and no message is shown.
    if (!ADOQuery1->isEditing())
        return;
    if (ui::guarded(this, [this] { ADOQuery1->post(); }))
        ui::info(this, QStringLiteral("保存成功"));
}

void TFjifen_duihuan_shangpin::Button4Click() { close(); }

void TFjifen_duihuan_shangpin::done(int result)
{
    // Closing leaves the row typed in the grid: it is written, or dropped when it cannot be.
    if (!settleRow())
        ADOQuery1->cancel();
    QDialog::done(result);
}
