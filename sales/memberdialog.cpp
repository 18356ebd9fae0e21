#include "memberdialog.h"

#include "store/datamodule.h"
#include "ui/messages.h"

#include <QLineEdit>
#include <QShowEvent>

TFhuiyuan::TFhuiyuan(QWidget *parent)
    : ui::OneFieldDialog(QStringLiteral("输入会员卡号"), QStringLiteral("会员卡号："), parent)
{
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

void TFhuiyuan::reject()
{
    clearOutputs();
    QDialog::reject();
}
