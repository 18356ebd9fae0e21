#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QTabWidget;
class TFdanjv_fukuan;
namespace store { class RecordSet; }
namespace ui { class DateRangeBar; class Grid; class LookupCombo; }

// 往来帐务: the supplier documents of both directions with their payable, paid, receivable
// and received sums, and the payments made on them and on the suppliers' register. A
// document's open amount is settled or the whole document undone from here. Keeps its
// conditions and last result between uses.
class TFwanglai_zhangwu : public QDialog
{
    Q_OBJECT
public:
    explicit TFwanglai_zhangwu(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QWidget *TabSheet1;          // 供货商所有单据
    QGroupBox *GroupBox1;        // 操作
    ui::DateRangeBar *Range;     // 时间条件, 起始日期, 结束日期
    QCheckBox *CheckBox1;        // 时间条件
    QDateEdit *DateTimePicker1;  // 起始日期
    QDateEdit *DateTimePicker2;  // 结束日期
    QCheckBox *CheckBox2;        // 供货商
    ui::LookupCombo *DBLookupComboboxEh1; // the supplier's name
    QPushButton *Button1;        // 查询
    QPushButton *Button2;        // 单据付款
    QPushButton *Button3;        // 删除单据
    ui::Grid *DBGridEh1;         // the documents
    store::RecordSet *ADOQuery1;
    QGroupBox *GroupBox2;        // 付款记录
    ui::Grid *DBGridEh2;         // the payments
    store::RecordSet *ADOQuery2;

    void FormShow();
    void Button1Click();
    void Button2Click();
    void Button3Click();

    // The long-lived dialog when the program made it, else a private one.
    TFdanjv_fukuan *paymentDialog();

protected:
    void showEvent(QShowEvent *e) override;

private:
    // Reads both lists again under the conditions of the last 查询, staying on document `number`.
    void requery(const QString &number);

    QPointer<TFdanjv_fukuan> m_ownPayment;
};
