/*
 * Builds the dialog for paying one supplier outside any document and drives it. Each showing
 * refills the stored debt, today's date and the operator list, and 确定 hands the entered amount to
 * suppliers::paySupplier. The caller sets bianhao before showing; it is read as the supplier's id
 * both on show and on pay. The dialog accepts only when the payment went through, rejects after
 * the store refuses it, and otherwise stays open.
 */
#include "supplierpayment.h"

#include "supplierops.h"

#include "store/datamodule.h"
#include "store/error.h"
#include "store/runtime.h"
#include "ui/amountedit.h"
#include "ui/enterkeys.h"
#include "ui/messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFgonghuoshang_dakuan::TFgonghuoshang_dakuan(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFgonghuoshang_dakuan"));
    setWindowTitle(QStringLiteral("给供货商打款"));
    setModal(true);

    Edit1 = new QLineEdit;
    Edit1->setObjectName(QStringLiteral("欠供货商款"));
    // For display only: the payment is taken from the stored debt, never from this text.
    Edit1->setReadOnly(true);
    Label2 = new QLabel(QStringLiteral("元"));
    auto *debt = new QHBoxLayout;
    debt->addWidget(Edit1, 1);
    debt->addWidget(Label2);

    Edit2 = new ui::AmountEdit(QStringLiteral("金额"));
    Edit2->setObjectName(QStringLiteral("金额"));
    DateTimePicker1 = new QDateEdit;
    DateTimePicker1->setObjectName(QStringLiteral("日期"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName(QStringLiteral("经办人"));
    ComboBox1->setEditable(true);
    // Editable with NoInsert, so a typed handler name is used as it stands without joining the
    // list.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    Edit3 = new QLineEdit;
    Edit3->setObjectName(QStringLiteral("备注"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("欠供货商款"), debt);
    // The caption of a row whose field is a layout names the box in it.
    if (auto *caption = qobject_cast<QLabel *>(form->itemAt(0, QFormLayout::LabelRole)->widget()))
        caption->setBuddy(Edit1);
    form->addRow(QStringLiteral("金额"), Edit2);
    form->addRow(QStringLiteral("日期"), DateTimePicker1);
    form->addRow(QStringLiteral("经办人"), ComboBox1);
    form->addRow(QStringLiteral("备注"), Edit3);
    for (QWidget *w : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Edit2),
                       static_cast<QWidget *>(ComboBox1), static_cast<QWidget *>(Edit3)})
        w->setMinimumWidth(200);

    Button1 = new QPushButton(QStringLiteral("确定"));
    Button2 = new QPushButton(QStringLiteral("取消"));
    // autoDefault buttons with none set as default, so Enter presses the focused button, while
    // Enter in the fields moves focus through EnterKeys.
    for (QPushButton *b : {Button1, Button2}) {
        b->setAutoDefault(true);
        b->setDefault(false);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto *enter = new ui::EnterKeys(this);
    // Enter walks from the amount through the date, handler and remark to 确定; the read-only debt
    // box is left out.
    enter->focus(Edit2, DateTimePicker1)
        .focus(DateTimePicker1, ComboBox1)
        .focus(ComboBox1, Edit3)
        .focus(Edit3, Button1);

    connect(Button1, &QPushButton::clicked, this, &TFgonghuoshang_dakuan::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFgonghuoshang_dakuan::Button2Click);
}

void TFgonghuoshang_dakuan::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TFgonghuoshang_dakuan::FormShow()
{
    // Cleared on each showing, so a reused dialog never offers the last amount or remark.
    Edit2->clear();
    Edit3->clear();
    DateTimePicker1->setDate(store::clock().now().date());
    ui::guarded(this, [this] {
        store::Database &db = *DM->ADOConnection1;
        // toLongLong gives 0 for an empty or non-numeric bianhao, and the lookup then uses id 0.
        Edit1->setText(suppliers::supplierDebt(db, bianhao.toLongLong()).toString());
        ComboBox1->clear();
        ComboBox1->addItems(suppliers::operatorNames(db));
        // Index -1 followed by setEditText shows caozuoyuan as the handler even when it is not one
        // of the listed names.
        ComboBox1->setCurrentIndex(-1);
        ComboBox1->setEditText(caozuoyuan);
    });
    Edit2->setFocus();
}

void TFgonghuoshang_dakuan::Button1Click()
{
    store::Money amount;
    try {
        // Nothing paid is no payment, and a negative one would raise the debt.
        amount = store::positive(Edit2->value(), Edit2->field());
    } catch (const store::Error &e) {
        ui::showError(this, e.text());
        Edit2->setFocus();
        return;
    }
    const suppliers::PaymentNote note{DateTimePicker1->date(), ComboBox1->currentText(),
                                      Edit3->text()};
    // paid and refused keep three outcomes apart: accepted, refused with a message and then
    // closed, or any other failure inside guarded, which leaves the dialog open.
    bool paid = false;
    bool refused = false;
    ui::guarded(this, [&] {
        try {
            suppliers::paySupplier(*DM->ADOConnection1, bianhao.toLongLong(), amount, note);
            paid = true;
        } catch (const store::Refusal &r) {
            refused = true;
            ui::info(this, r.text());
        }
    });
    if (paid)
        accept();
    else if (refused)
        reject();
}

void TFgonghuoshang_dakuan::Button2Click() { reject(); }
