#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// 修改密码: the logged-in operator changes their own password.
class Txiugai_mima : public QDialog
{
    Q_OBJECT
public:
    explicit Txiugai_mima(QWidget *parent = nullptr);

    QLineEdit *Edit1; // 原始密码
    QLineEdit *Edit2; // 新密码
    QLineEdit *Edit3; // 密码验证
    QPushButton *Button1; // 确定
    QPushButton *Button2; // 取消

    void FormShow();
    void Button1Click();

protected:
    void showEvent(QShowEvent *e) override;
};
