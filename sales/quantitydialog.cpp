#include "quantitydialog.h"

#include "ui/messages.h"

#include <QLineEdit>
#include <QShowEvent>

TFshuliang::TFshuliang(QWidget *parent)
    : ui::OneFieldDialog(QStringLiteral("修改数量"), QStringLiteral("数量："), parent)
{
}

void TFshuliang::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    Edit1->setText(Quantity.toString());
    Edit1->selectAll();
    Edit1->setFocus();
}

void TFshuliang::Button1Click()
{
    // Text that is no number keeps the dialog open and the row as it was.
    ui::guarded(this, [&] {
        Quantity = store::Money::parse(Edit1->text());
        accept();
    });
}

void TFshuliang::reject()
{
    Quantity = store::Money();
    QDialog::reject();
}
