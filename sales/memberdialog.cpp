/*
 * Asks for a member card code and looks it up on OK. No match, or more than one match, keeps the
 * dialog open with a notice; a single match fills the outputs and accepts. Every programmatic show
 * and every cancel empty the outputs.
 */
#include "memberdialog.h"

#include "members/memberops.h"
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
        const QList<members::Member> found =
            members::membersWithCard(*DM->ADOConnection1, Edit1->text());
        if (found.isEmpty()) {
            ui::info(this, QStringLiteral("没有找到该会员"));
            return;
        }
        if (found.size() > 1) {
            ui::info(this, QStringLiteral("该会员卡号对应多个客户资料"));
            return;
        }
        const members::Member &m = found.first();
        // CardNo keeps the text exactly as it was typed.
        CardNo = Edit1->text();
        MemberName = m.name;
        Points = m.pointsText;
        MemberType = m.type;
        Balance = m.balanceText;
        accept();
    });
}

void TFhuiyuan::reject()
{
    clearOutputs();
    QDialog::reject();
}
