/*
 * A fixed-size dialog that edits the receipt title, the two footers and the drawer port. Each time
 * it is shown, the four edits are refilled from the run-wide values, so edits made before a cancel
 * are dropped. OK hands the four texts to store::saveShopSettings inside ui::guarded, and the
 * dialog closes only when that call returns true.
 */
#include "settingsdialog.h"

#include "store/runtime.h"
#include "store/settings.h"
#include "ui/messages.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFshezhi::TFshezhi(QWidget *parent) : QDialog(parent)
{
    setObjectName("TFshezhi");
    setWindowTitle(QStringLiteral("设置"));
    auto *receipt = new QGroupBox(QStringLiteral("默认小票内容"));
    auto *rf = new QFormLayout(receipt);
    rf->addRow(QStringLiteral("小票标题"), Edit1 = new QLineEdit);
    rf->addRow(QStringLiteral("小票脚注1"), Edit2 = new QLineEdit);
    rf->addRow(QStringLiteral("小票脚注2"), Edit3 = new QLineEdit);
    auto *drawer = new QGroupBox(QStringLiteral("钱箱设置"));
    auto *df = new QFormLayout(drawer);
    df->addRow(QStringLiteral("钱箱端口"), Edit4 = new QLineEdit);
    Button1 = new QPushButton(QStringLiteral("确定"));
    Button2 = new QPushButton(QStringLiteral("取消"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(receipt);
    layout->addWidget(drawer);
    layout->addLayout(buttons);
    // SetFixedSize holds the dialog at its layout's size hint and stops the user from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Edit1->setMinimumWidth(260);
    connect(Button1, &QPushButton::clicked, this, &TFshezhi::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFshezhi::showEvent(QShowEvent *e)
{
    // The edits are filled before the base show, so they already hold the current values when the
    // dialog first paints.
    FormShow();
    QDialog::showEvent(e);
}

void TFshezhi::FormShow()
{
    Edit1->setText(xiaopiao_biaoti);
    Edit2->setText(xiaopiao_jiaozhu1);
    Edit3->setText(xiaopiao_jiaozhu2);
    Edit4->setText(qianxiang_duankou);
}

void TFshezhi::Button1Click()
{
    // A refused write keeps the dialog open; the run-wide values already hold the new texts.
    if (ui::guarded(this, [this] {
            store::saveShopSettings({Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text()});
        }))
        accept();
}
