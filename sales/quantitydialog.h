#pragma once

#include "store/money.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// "修改数量": the checkout sets Quantity; afterwards it holds the new quantity, or 0 when
// the dialog was cancelled.
class TFshuliang : public QDialog
{
    Q_OBJECT
public:
    explicit TFshuliang(QWidget *parent = nullptr);

    store::Money Quantity;

    QLineEdit *Edit1;
    QPushButton *Button1; // 确定
    QPushButton *Button2; // 取消

    void Button1Click();
    void Button2Click();
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
};
