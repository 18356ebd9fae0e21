/*
 * Builds the redemption query window. The date bar and two optional exact-match conditions feed
 * criteria(), which redemptionSearch turns into SQL that 查询 opens in the grid's record set. 删除
 * undoes the grid's current redemption, restoring the member's points and removing the row within
 * one transaction. It re-reads the list when that fails.
 */
#include "redemptionquery.h"

#include "store/datamodule.h"
#include "store/recordset.h"
#include "ui/daterangebar.h"
#include "ui/grid.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFjifen_duihuan_chaxun::TFjifen_duihuan_chaxun(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFjifen_duihuan_chaxun"));
    setWindowTitle(QStringLiteral("积分兑换查询"));

    Range = new ui::DateRangeBar(QStringLiteral("日期"), QStringLiteral("从"), QStringLiteral("到"));
    // The bar's own widgets are exposed under the form's names, but criteria() reads the dates and
    // tick through Range.
    CheckBox1 = Range->checkBox();
    DateTimePicker1 = Range->fromEdit();
    DateTimePicker2 = Range->toEdit();
    CheckBox2 = new QCheckBox(QStringLiteral("客户姓名"));
    ComboBox1 = new QComboBox;
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // The combo has no caption of its own, so it takes the check box's text as its accessible
    // name.
    ComboBox1->setAccessibleName(CheckBox2->text());
    ComboBox1->setMinimumWidth(120);
    CheckBox3 = new QCheckBox(QStringLiteral("兑换商品"));
    Edit1 = new QLineEdit;
    Edit1->setAccessibleName(CheckBox3->text());
    Edit1->setMinimumWidth(120);
    Button1 = new QPushButton(QStringLiteral("查询"));
    Button2 = new QPushButton(QStringLiteral("删除"));
    for (QPushButton *b : {Button1, Button2})
        b->setAutoDefault(false);

    GroupBox1 = new QGroupBox(QStringLiteral("查询条件"));
    auto *criteria = new QGridLayout(GroupBox1);
    criteria->addWidget(Range, 0, 0, 1, 4, Qt::AlignLeft);
    criteria->addWidget(CheckBox2, 1, 0);
    criteria->addWidget(ComboBox1, 1, 1);
    criteria->addWidget(CheckBox3, 1, 2);
    criteria->addWidget(Edit1, 1, 3);
    criteria->addWidget(Button1, 0, 4);
    criteria->addWidget(Button2, 1, 4);

    // Uses the same connection that undoRedemption's transaction runs on, so the row removal
    // passed to it runs inside that transaction.
    ADOQuery1 = new store::RecordSet(*DM->ADOConnection1, this);
    DBGridEh1 = new ui::Grid;
    DBGridEh1->setRecordSet(ADOQuery1);
    // Each field name doubles as its column caption.
    const auto col = [](const char *field, int width) {
        return ui::GridColumn{QString::fromUtf8(field), QString::fromUtf8(field), width};
    };
    DBGridEh1->setColumns({col("客户编号", 70), col("客户姓名", 90), col("兑换日期", 90),
                           col("兑换礼品", 120), col("兑换积分", 70), col("备注", 140)});
    DBGridEh1->setMinimumSize(620, 280);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(DBGridEh1, 1);

    connect(Button1, &QPushButton::clicked, this, &TFjifen_duihuan_chaxun::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFjifen_duihuan_chaxun::Button2Click);
}

void TFjifen_duihuan_chaxun::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

// Each program-requested show sets the range to today; the other inputs and the last result stay.
void TFjifen_duihuan_chaxun::FormShow() { Range->setToday(); }

members::RedemptionCriteria TFjifen_duihuan_chaxun::criteria() const
{
    members::RedemptionCriteria c;
    // From and to are read even when the range is unticked. redemptionSearch uses them only when
    // days is set.
    c.days = Range->isTicked();
    c.from = Range->from();
    c.to = Range->to();
    c.name = CheckBox2->isChecked();
    c.nameText = ComboBox1->currentText();
    c.gift = CheckBox3->isChecked();
    c.giftText = Edit1->text();
    return c;
}

void TFjifen_duihuan_chaxun::Button1Click()
{
    const members::Statement s = members::redemptionSearch(criteria());
    ui::guarded(this, [&] { ADOQuery1->open(s.sql, s.params); });
}

void TFjifen_duihuan_chaxun::Button2Click()
{
    // A list never queried, an empty result, or a position past the last row all give the same
    // message.
    if (!ADOQuery1->isOpen() || ADOQuery1->eof()) {
        ui::info(this, members::kNothingToUndo);
        return;
    }
    const bool undone = ui::guarded(this, [this] {
        // 客户编号 and 兑换积分 are read from the current grid row as arguments, before anything is
        // changed or removed.
        members::undoRedemption(*DM->ADOConnection1,
                                ADOQuery1->value(QStringLiteral("客户编号")).toLongLong(),
                                ADOQuery1->money(QStringLiteral("兑换积分")),
                                [this] { ADOQuery1->remove(); });
    });
    if (!undone) {
        // The list may show the record gone while the database still holds it.
        ui::guarded(this, [this] { ADOQuery1->requery(); });
        return;
    }
    // On success, remove has already taken the row out of the grid, so no requery follows.
    ui::info(this, members::kRedemptionUndone);
}
