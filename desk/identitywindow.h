#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPushButton;
namespace store { class RecordSet; }

// OEM信息设置: the shop's program name and contact details, the one row of 类型.
class TFoem : public QDialog
{
    Q_OBJECT
public:
    explicit TFoem(QWidget *parent = nullptr);

    QLineEdit *DBEdit1; // 程序全称
    QLineEdit *DBEdit2; // 公司全称
    QLineEdit *DBEdit3; // 电话
    QLineEdit *DBEdit4; // QQ
    QLineEdit *DBEdit5; // EMAIL
    QLineEdit *DBEdit6; // 网站
    QPushButton *Button1; // 设置
    QPushButton *Button2; // 取消
    store::RecordSet *ADOTable1; // 类型

    void FormShow();
    void Button1Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool m_loading = false;
    QStringList m_shown; // the inputs as shown, for the audit trail's "before"
};
