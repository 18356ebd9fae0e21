#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// 设置: the receipt texts and the drawer port of this workstation.
class TFshezhi : public QDialog
{
    Q_OBJECT
public:
    explicit TFshezhi(QWidget *parent = nullptr);

    QLineEdit *Edit1; // 小票标题
    QLineEdit *Edit2; // 小票脚注1
    QLineEdit *Edit3; // 小票脚注2
    QLineEdit *Edit4; // 钱箱端口
    QPushButton *Button1; // 确定
    QPushButton *Button2; // 取消

    void FormShow();
    void Button1Click();

protected:
    void showEvent(QShowEvent *e) override;
};
