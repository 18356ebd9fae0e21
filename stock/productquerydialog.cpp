/*
 * A modal dialog that gathers four search texts for the product list; the caller reads criteria()
 * once it has closed. Each show that the program requests clears the handed-over criteria and puts
 * focus on the name input, while the inputs keep their text. 查询 copies the four texts into the
 * criteria and accepts; 取消 rejects, leaving the criteria cleared.
 */
#include "productquerydialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFchanpin_chaxun::TFchanpin_chaxun(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFchanpin_chaxun"));
    setWindowTitle(QStringLiteral("产品查询条件"));
    setModal(true);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("产品名称"), Edit1 = new QLineEdit);
    form->addRow(QStringLiteral("条形码"), Edit2 = new QLineEdit);
    form->addRow(QStringLiteral("品牌"), Edit3 = new QLineEdit);
    form->addRow(QStringLiteral("商品编号"), Edit4 = new QLineEdit);
    Edit1->setMinimumWidth(200);
    Button1 = new QPushButton(QStringLiteral("查询"));
    Button2 = new QPushButton(QStringLiteral("取消"));
    Button1->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // SetFixedSize holds the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(Button1, &QPushButton::clicked, this, &TFchanpin_chaxun::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFchanpin_chaxun::Button2Click);
}

// A spontaneous show, such as the window system re-exposing the dialog, leaves the criteria alone;
// only a show the program asks for resets them.
void TFchanpin_chaxun::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void TFchanpin_chaxun::FormShow()
{
    // Cleared here so that a dialog later closed with 取消 hands back no criteria from an earlier
    // search.
    m_criteria = {};
    Edit1->setFocus();
}

void TFchanpin_chaxun::Button1Click()
{
    // The brace order must match ProductCriteria's field order: name, barcode, brand, code.
    m_criteria = {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text()};
    accept();
}

void TFchanpin_chaxun::Button2Click() { reject(); }
