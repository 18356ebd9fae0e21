/*
 * Edits a checkout row's quantity in a one-field dialog: showing loads Quantity into the amount
 * box, 确定 stores the parsed value, and cancelling zeroes it.
 */
#include "quantitydialog.h"

#include "ui/amountedit.h"
#include "ui/messages.h"

#include <QLineEdit>
#include <QShowEvent>

TFshuliang::TFshuliang(QWidget *parent)
    : ui::OneFieldDialog(QStringLiteral("修改数量"), QStringLiteral("数量："), parent,
                         new ui::AmountEdit(QStringLiteral("数量")))
{
}

ui::AmountEdit *TFshuliang::quantityBox() const { return static_cast<ui::AmountEdit *>(Edit1); }

void TFshuliang::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A spontaneous show, from the window system, keeps what was typed.
    if (e->spontaneous())
        return;
    quantityBox()->setValue(Quantity);
    Edit1->selectAll();
    Edit1->setFocus();
}

void TFshuliang::Button1Click()
{
    // Text that is no number keeps the dialog open and the row as it was.
    ui::guarded(this, [&] {
        Quantity = quantityBox()->value();
        accept();
    });
}

void TFshuliang::reject()
{
    // Zero tells the caller the row stays, also for Escape or the close button.
    Quantity = store::Money();
    QDialog::reject();
}
