#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// 操作员添加: adds an operator, or with EditId set changes that operator's name and password.
// Made anew for each use.
class Tcaozuoyuan_add : public QDialog
{
    Q_OBJECT
public:
    explicit Tcaozuoyuan_add(QWidget *parent = nullptr);

    QString EditId; // the id of the operator being changed; empty: a new operator

    QLineEdit *Edit1; // 用户
    QLineEdit *Edit2; // 密码
    QLineEdit *Edit3; // 重复密码
    QPushButton *Button1; // 确定
    QPushButton *Button2; // 取消

    void FormShow();
    void Button1Click();

protected:
    void showEvent(QShowEvent *e) override;
};
