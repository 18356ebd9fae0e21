#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class AmountEdit; }

// 给供货商打款: a payment to one supplier outside any document. The debt shown is what the
// supplier is owed as the dialog opens; the payment is taken off the debt as stored when it is
// made, and recorded with its date, handler and remark.
class TFgonghuoshang_dakuan : public QDialog
{
    Q_OBJECT
public:
    explicit TFgonghuoshang_dakuan(QWidget *parent = nullptr);

    QString bianhao; // 编号 of the supplier, set by the caller before showing

    QLineEdit *Edit1;       // 欠供货商款 (read only)
    QLabel *Label2;         // 元
    ui::AmountEdit *Edit2;  // 金额
    QDateEdit *DateTimePicker1; // 日期
    QComboBox *ComboBox1;   // 经办人
    QLineEdit *Edit3;       // 备注
    QPushButton *Button1;   // 确定
    QPushButton *Button2;   // 取消

    void FormShow();
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent *e) override;
};
