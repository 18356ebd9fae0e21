#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// 数据初始化密码: behind the access code, empties the business history.
class TFchushihua_mima : public QDialog
{
    Q_OBJECT
public:
    explicit TFchushihua_mima(QWidget *parent = nullptr);

    QLabel *Label1;       // 请输入密码
    QLineEdit *Edit1;     // the code, masked
    QPushButton *Button1; // 确定
    QPushButton *Button2; // 取消

    void FormShow();
    void Button1Click();

protected:
    void showEvent(QShowEvent *e) override;
};
