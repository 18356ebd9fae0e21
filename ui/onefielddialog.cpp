/*
 * Builds the dialog's layout, with the labelled input in one row and the two buttons right-aligned
 * below it. Clicking Button1 and pressing Enter in the input, handled by an EnterKeys object
 * parented to the dialog, both call the subclass's Button1Click; Button2 rejects.
 */
#include "onefielddialog.h"
#include "enterkeys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

OneFieldDialog::OneFieldDialog(const QString &title, const QString &label, QWidget *parent,
                               QLineEdit *input)
    : QDialog(parent)
{
    setWindowTitle(title);
    Edit1 = input ? input : new QLineEdit;
    // A supplied input is reparented, so the dialog deletes it along with itself.
    Edit1->setParent(this);
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    // Enter belongs to the input, not to whichever button last had the focus.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);

    auto *row = new QHBoxLayout;
    auto *caption = new QLabel(label, this);
    // The label's mnemonic, if it has one, moves focus to the input.
    caption->setBuddy(Edit1);
    row->addWidget(caption);
    row->addWidget(Edit1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *v = new QVBoxLayout(this);
    v->addLayout(row);
    v->addLayout(buttons);

    (new EnterKeys(this))->run(Edit1, [this] { Button1Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &OneFieldDialog::Button2Click);
}

} // namespace ui
