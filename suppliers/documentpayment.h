#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// 单据付款: settles what is open on one supplier document, paying for a stock-in or
// collecting for a return. The open amount is proposed; the document, the supplier's debt and
// the record of the payment move together or not at all.
class TFdanjv_fukuan : public QDialog
{
    Q_OBJECT
public:
    explicit TFdanjv_fukuan(QWidget *parent = nullptr);

    QString danjv_leixing; // 单据类型, set by the caller before showing
    QString danjv_bianhao; // 货单编号, set by the caller before showing

    QLabel *Label1;  // 供货商名称：
    QLabel *Label2;  // the document's supplier
    QLabel *Label3;  // 单据编号：
    QLabel *Label4;  // the document number
    QLabel *Label5;  // 应付金额 / 应 收 金额：
    QLabel *Label6;  // the open amount
    QLabel *Label7;  // 实付金额 / 实收金额：
    QLineEdit *Edit1; // the amount settled now
    QLabel *Label8;  // 经  手  人：
    QComboBox *ComboBox1;
    QLabel *Label9;  // 付款日期：
    QDateEdit *DateTimePicker1;
    QLabel *Label10; // 附 加 说明：
    QPlainTextEdit *Memo1;
    QPushButton *Button1; // 付款
    QPushButton *Button2; // 取消

    void FormShow();
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent *e) override;
};
