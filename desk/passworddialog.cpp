/*
 * Builds the dialog in which the logged-in operator changes their own password. It has three
 * masked fields, cleared on each program-driven show, and a 确定 button that passes them, with the
 * logged-in name in caozuoyuan, to changePassword. A refusal keeps the dialog open; success
 * reports and accepts.
 */
#include "passworddialog.h"

#include "operators.h"
#include "store/datamodule.h"
#include "store/runtime.h"
#include "ui/messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

Txiugai_mima::Txiugai_mima(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Txiugai_mima"));
    setWindowTitle(QStringLiteral("修改密码"));
    auto *fields = new QGridLayout;
    int row = 0;
    // Each call adds a label and a masked edit on the next grid row; row is captured by reference
    // and advances per call, so the three calls fill rows 0 to 2.
    const auto field = [&](const char *name, const QString &caption) {
        auto *edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(name));
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
        edit->setMinimumWidth(180);
        auto *label = new QLabel(caption);
        label->setBuddy(edit);
        fields->addWidget(label, row, 0);
        fields->addWidget(edit, row++, 1);
        return edit;
    };
    Edit1 = field("Edit1", QStringLiteral("原始密码"));
    Edit2 = field("Edit2", QStringLiteral("新密码"));
    Edit3 = field("Edit3", QStringLiteral("密码验证"));
    Button1 = new QPushButton(QStringLiteral("确定"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("取消"));
    Button2->setObjectName(QStringLiteral("Button2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &Txiugai_mima::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void Txiugai_mima::showEvent(QShowEvent *e)
{
    // A spontaneous show, such as restoring a minimized window, keeps what was typed.
    if (!e->spontaneous())
        FormShow();
    QDialog::showEvent(e);
}

void Txiugai_mima::FormShow()
{
    // Clearing on each show keeps a reused dialog from showing the last passwords.
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    Edit1->setFocus();
}

void Txiugai_mima::Button1Click()
{
    // Set only at the lambda's end, so a thrown refusal leaves the dialog open.
    bool done = false;
    ui::guarded(this, [&] {
        desk::changePassword(*DM->ADOConnection1, caozuoyuan, Edit1->text(), Edit2->text(),
                             Edit3->text());
        ui::info(this, QStringLiteral("密码修改成功！！"));
        done = true;
    });
    if (done)
        accept();
}
