#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "输入会员卡号": afterwards the outputs hold the member found by the exact card code, or
// are all empty when the dialog was cancelled.
class TFhuiyuan : public QDialog
{
    Q_OBJECT
public:
    explicit TFhuiyuan(QWidget *parent = nullptr);

    QString CardNo;
    QString MemberName;
    QString Points;
    QString MemberType;
    QString Balance;

    QLineEdit *Edit1;
    QPushButton *Button1; // 确定
    QPushButton *Button2; // 取消

    void Button1Click();
    void Button2Click();
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void clearOutputs();
};
