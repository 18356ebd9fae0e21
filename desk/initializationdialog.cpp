/*
 * Asks for the data-initialization access code and, once the code is accepted and the operator
 * confirms, empties the sales data through store::initializeData. FormShow clears and focuses the
 * code field on each show the program asks for, so a reused dialog never keeps an earlier entry.
 * Button1Click checks the code first and logs a refused attempt to the audit trail. It then asks
 * for confirmation, and it closes with accept only when the initialization went through.
 */
#include "initializationdialog.h"

#include "store/audit.h"
#include "store/datamodule.h"
#include "store/maintenance.h"
#include "ui/messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFchushihua_mima::TFchushihua_mima(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFchushihua_mima"));
    setWindowTitle(QStringLiteral("数据初始化密码"));
    Label1 = new QLabel(QStringLiteral("请输入密码"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    Edit1->setMinimumWidth(160);
    Label1->setBuddy(Edit1);
    Button1 = new QPushButton(QStringLiteral("确定"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("取消"));
    Button2->setObjectName(QStringLiteral("Button2"));

    auto *code = new QHBoxLayout;
    code->addWidget(Label1);
    code->addWidget(Edit1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(code);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &TFchushihua_mima::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFchushihua_mima::showEvent(QShowEvent *e)
{
    if (!e->spontaneous())
        FormShow();
    QDialog::showEvent(e);
}

void TFchushihua_mima::FormShow()
{
    // The same dialog object serves every opening, since it is one of the windows created at
    // login, so the code is cleared each time.
    Edit1->clear();
    Edit1->setFocus();
}

void TFchushihua_mima::Button1Click()
{
    if (!store::initializationCodeAccepted(Edit1->text())) {
        // Guessing goes on the trail like a failed login; what was typed does not.
        ui::guarded(this, [] {
            store::audit(*DM->ADOConnection1, store::kAuditInitializationRefused,
                         QStringLiteral("数据初始化的密码错误，没有初始化"));
        });
        ui::info(this, QStringLiteral("密码错误"));
        return;
    }
    // Declining returns without accept, so the dialog stays open with the code still typed.
    if (!ui::confirm(this, QStringLiteral("初始化数据将删除所有销售数据，确实要初始化吗？"),
                     QStringLiteral("vidoze")))
        return;
    // When initialization fails, the dialog stays open and shows no success message.
    if (!ui::guarded(this, [] { store::initializeData(*DM->ADOConnection1); }))
        return;
    ui::info(this, QStringLiteral("数据初始化完毕！！"));
    accept();
}
