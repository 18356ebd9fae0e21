#pragma once

#include "billops.h"

#include <QDialog>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
namespace store { class RecordSet; }
namespace ui { class AmountEdit; class Grid; }

// 收款: collects one signed bill, in cash at a discount in tenths or as a combined payment of
// cash, voucher, stored value and credit card. One instance for the run; the discount box
// keeps its value from one bill to the next.
class Tfqiandan_shoukuan : public QDialog
{
    Q_OBJECT
public:
    enum Tab { CashTab, CombinedTab };

    explicit Tfqiandan_shoukuan(QWidget *parent = nullptr);

    QString SaleNo; // the bill's 销售单号, set before showing
    QString CardNo; // the bill's 会员卡号, set before showing

    store::RecordSet *ADOQuery1;   // the bill's rows
    QGroupBox *GroupBox1;          // 商品列表
    ui::Grid *DBGridEh1;
    QGroupBox *GroupBox2;          // 其他信息
    QLineEdit *Edit1;              // 客户姓名, filled by the query window
    QLineEdit *Edit2;              // 会员卡号 of the current row
    QLineEdit *Edit3;              // 消费合计
    ui::AmountEdit *Edit4;         // 打折F4, in tenths
    QLabel *Label8;                // the total to collect, after "共:￥"
    QTabWidget *PageControl1;
    ui::AmountEdit *Edit5;         // 收取：
    ui::AmountEdit *Edit6;         // 找零：
    ui::AmountEdit *Edit7;         // 现    金
    ui::AmountEdit *Edit8;         // 代 金 卷
    ui::AmountEdit *Edit9;         // 储值支付
    ui::AmountEdit *Edit10;        // 信 用 卡
    QPushButton *Button1;          // 收款ENTER
    QPushButton *Button2;          // 返回

    store::Money total() const { return m_total; }

    void FormShow();
    void Edit4Change();
    void Edit5Change();
    void Button1Click();
    void Button2Click();
    // The window's keys, whatever control has the focus; true when the key was taken.
    bool FormKeyDown(QKeyEvent *e);

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void setTotal(store::Money total);
    void showTab(Tab tab, QLineEdit *first);
    void collect();

    store::Money m_total;
    store::Money m_lineSum;
    bool m_loaded = false; // the bill was read when the dialog opened
};
