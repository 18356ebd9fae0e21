#include "quantitydialog.h"

#include "ui/messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFshuliang::TFshuliang(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("修改数量"));
    Edit1 = new QLineEdit(this);
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("数量："), this));
    row->addWidget(Edit1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *v = new QVBoxLayout(this);
    v->addLayout(row);
    v->addLayout(buttons);

    connect(Edit1, &QLineEdit::returnPressed, this, &TFshuliang::Button1Click);
    connect(Button1, &QPushButton::clicked, this, &TFshuliang::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFshuliang::Button2Click);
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

void TFshuliang::Button2Click() { reject(); }

void TFshuliang::reject()
{
    Quantity = store::Money();
    QDialog::reject();
}
