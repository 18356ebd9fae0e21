/*
 * Builds the 客户类型设置 dialog over a RecordSet of member types. The list is reopened each time the
 * program shows the dialog. New types go in through the two edits under a guarded transaction.
 * Rows changed in the grid are checked by the row check and written by writePendingRow before any
 * reopen and before closing, so a grid edit is not lost when the list is replaced.
 */
#include "membertypes.h"

#include "pendingrow.h"
#include "registerops.h"

#include "store/datamodule.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "ui/grid.h"
#include "ui/messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFkehu_leixing::TFkehu_leixing(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFkehu_leixing"));
    setWindowTitle(QStringLiteral("客户类型设置"));

    ADOQuery1 = new store::RecordSet(*DM->ADOConnection1, this);
    // A rate changed in the grid is held to the same range as one added.
    ADOQuery1->setRowCheck([this](const QStringList &changed) {
        members::checkChangedTexts(*ADOQuery1, changed);
        const QString rate = QStringLiteral("折扣率");
        if (changed.contains(rate) && !ADOQuery1->value(rate).isNull())
            members::checkDiscountRate(ADOQuery1->money(rate));
    });
    Label1 = new QLabel(QStringLiteral("客户类型"));
    Edit1 = new QLineEdit;
    // Caps typing at the length store::textLimit gives for 客户类型, matching the check made again at
    // insert.
    Edit1->setMaxLength(store::textLimit(QStringLiteral("客户类型"), QStringLiteral("客户类型")));
    Label1->setBuddy(Edit1);
    Label2 = new QLabel(QStringLiteral("折扣率"));
    Edit2 = new QLineEdit;
    Edit2->setFixedWidth(50);
    Label2->setBuddy(Edit2);
    Label3 = new QLabel(QStringLiteral("注意：折扣率为10就是不打折，9就是打9折。"));
    Label3->setStyleSheet(QStringLiteral("color: red;"));
    Label3->setWordWrap(true);
    Button1 = new QPushButton(QStringLiteral("添加"));
    Button2 = new QPushButton(QStringLiteral("删除"));

    auto *top = new QGridLayout;
    top->addWidget(Label1, 0, 0);
    top->addWidget(Edit1, 0, 1);
    top->addWidget(Label2, 0, 2);
    top->addWidget(Edit2, 0, 3);
    top->addWidget(Button1, 0, 4);
    top->addWidget(Button2, 0, 5);
    top->addWidget(Label3, 1, 0, 1, 6);

    DBGridEh1 = new ui::Grid;
    DBGridEh1->setRecordSet(ADOQuery1);
    DBGridEh1->setTitleSort(false);
    ui::GridColumn type{QStringLiteral("客户类型"), QStringLiteral("客户类型"), 160};
    ui::GridColumn rate{QStringLiteral("折扣率"), QStringLiteral("折扣率"), 80};
    type.editable = rate.editable = true;
    DBGridEh1->setColumns({type, rate});
    DBGridEh1->setFixedHeight(260);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGridEh1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &TFkehu_leixing::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFkehu_leixing::Button2Click);
}

void TFkehu_leixing::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A spontaneous show, such as one from the window system, keeps the list as it is; only a show
    // the program asks for reopens it.
    if (!e->spontaneous())
        FormShow();
}

void TFkehu_leixing::FormShow()
{
    ui::guarded(this, [this] { ADOQuery1->open(members::kMemberTypeList); });
}

void TFkehu_leixing::Button1Click()
{
    const QString name = Edit1->text();
    if (name.isEmpty()) {
        ui::info(this, QStringLiteral("请输入添加的客户类型"));
        return;
    }
    // The pending grid edit is written first, because the reopen below replaces the rows it lives
    // on.
    members::writePendingRow(this, ADOQuery1);
    ui::guarded(this, [&] {
        store::Database &db = *DM->ADOConnection1;
        {
            // The length check runs before the transaction opens, so an overlong name is refused
            // without taking the lock.
            store::checkTextLength(QStringLiteral("客户类型"), QStringLiteral("客户类型"), name);
            // The check and the insert hold the write lock together, so another workstation
            // cannot add the same type between them; a refusal is said once it is given back.
            store::Transaction tx(db);
            if (members::memberTypeTaken(db, name))
                throw store::Refusal(members::kMemberTypeTaken);
            members::addMemberType(db, name, members::discountRate(Edit2->text()));
            tx.commit();
        }
        // The reopen comes after the inner block has committed and released the lock, so the new
        // type appears in the grid.
        ADOQuery1->open(members::kMemberTypeList);
    });
}

void TFkehu_leixing::Button2Click()
{
    // eof means there is no current row, which includes an empty list.
    if (ADOQuery1->eof()) {
        ui::info(this, members::kNoMemberTypeToDelete);
        return;
    }
    QString name;
    ui::guarded(this, [&] { name = ADOQuery1->text(QStringLiteral("客户类型")); });
    if (!ui::confirm(this, QStringLiteral("确实要删除[") + name + QStringLiteral("]吗？"),
                     QStringLiteral("voravovu")))
        return;
    ui::guarded(this, [this] { ADOQuery1->remove(); });
}

void TFkehu_leixing::done(int result)
{
    // Closing leaves the row changed in the grid: it is written.
    members::writePendingRow(this, ADOQuery1);
    QDialog::done(result);
}
