#pragma once

#include "store/money.h"

#include "ui/amountedit.h"

#include <QDialog>

class QPushButton;

// "单品打折": the checkout sets LineAmount (price × quantity of the row); afterwards Rate
// holds the chosen rate in percent, or 0 when the dialog was cancelled.
class TFdazhe : public QDialog
{
    Q_OBJECT
public:
    explicit TFdazhe(QWidget *parent = nullptr);

    store::Money LineAmount;
    store::Money Rate;

    ui::AmountEdit *Edit1; // 折扣率 (%)
    ui::AmountEdit *Edit2; // 折扣金额 (元)
    ui::AmountEdit *Edit3; // 应收金额 (元)
    QPushButton *Button1; // 确定
    QPushButton *Button2; // 取消

    void Edit1Enter();
    void Edit2Enter();
    void Button1Click();
    void Button2Click();
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
};
