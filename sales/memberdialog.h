#pragma once

#include "ui/onefielddialog.h"

// "输入会员卡号": afterwards the outputs hold the member found by the exact card code, or
// are all empty when the dialog was cancelled.
class TFhuiyuan : public ui::OneFieldDialog
{
    Q_OBJECT
public:
    explicit TFhuiyuan(QWidget *parent = nullptr);

    QString CardNo;
    QString MemberName;
    QString Points;
    QString MemberType;
    QString Balance;

    void Button1Click() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void clearOutputs();
};
