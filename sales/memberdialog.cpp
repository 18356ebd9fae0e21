#include "memberdialog.h"

#include "store/datamodule.h"
#include "ui/messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFhuiyuan::TFhuiyuan(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("输入会员卡号"));
    Edit1 = new QLineEdit(this);
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("会员卡号："), this));
    row->addWidget(Edit1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *v = new QVBoxLayout(this);
    v->addLayout(row);
    v->addLayout(buttons);

    connect(Edit1, &QLineEdit::returnPressed, this, &TFhuiyuan::Button1Click);
    connect(Button1, &QPushButton::clicked, this, &TFhuiyuan::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFhuiyuan::Button2Click);
}

void TFhuiyuan::clearOutputs()
{
    CardNo.clear();
    MemberName.clear();
    Points.clear();
    MemberType.clear();
    Balance.clear();
}

void TFhuiyuan::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    Edit1->clear();
    clearOutputs();
    Edit1->setFocus();
}

void TFhuiyuan::Button1Click()
{
    ui::guarded(this, [&] {
        const store::Query q = DM->ADOConnection1->query(
            QStringLiteral("select * from 客户资料 where 手工编码=:手工编码"),
            {{"手工编码", Edit1->text()}});
        if (q.isEmpty()) {
            ui::info(this, QStringLiteral("没有找到该会员"));
            return;
        }
        if (q.recordCount() > 1) {
            ui::info(this, QStringLiteral("该会员卡号对应多个客户资料"));
            return;
        }
        CardNo = Edit1->text();
        MemberName = q.text("客户姓名");
        Points = q.text("积分");
        MemberType = q.text("客户类型");
        Balance = q.text("帐户余额");
        accept();
    });
}

void TFhuiyuan::Button2Click() { reject(); }

void TFhuiyuan::reject()
{
    clearOutputs();
    QDialog::reject();
}
