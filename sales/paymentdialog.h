#pragma once

#include "saleops.h"

#include "ui/amountedit.h"

#include <QDialog>

class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The payment prompt of the checkout: cash with change, signed bill, or a combined payment.
// One instance is shared by every checkout window; the signed-bill and combined boxes keep
// what was typed for the previous sale.
class TFshoukuan_tishi : public QDialog
{
    Q_OBJECT
public:
    enum Tab { CashTab, SignedBillTab, CombinedTab };

    explicit TFshoukuan_tishi(QWidget *parent = nullptr);

    // The shared instance, created on first use.
    static TFshoukuan_tishi *shared();

    store::Money AmountDue;  // set by the checkout before showing
    bool Confirmed = false;  // true once 确定 closed the dialog

    // What the active tab says about the payment. Throws on an amount that is no number.
    sales::Payment payment() const;

    QTabWidget *PageControl1;
    ui::AmountEdit *Edit13;  // 收取：
    ui::AmountEdit *Edit14;  // 找零：
    QLineEdit *Edit15;  // 签单人签字
    ui::AmountEdit *Edit16;  // 现    金
    ui::AmountEdit *Edit17;  // 代 金 卷
    ui::AmountEdit *Edit18;  // 储值支付
    ui::AmountEdit *Editxyk; // 信 用 卡
    QPushButton *Button1; // 确定
    QPushButton *Button2; // 取消

    void FormShow();
    void Edit13Change();
    void Button1Click();
    void Button2Click();
    // F1, F2 and F3 open the tab they caption, whatever control has the focus; true when
    // the key was taken.
    bool FormKeyDown(QKeyEvent *e);

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void showTab(Tab tab, QLineEdit *first);
};
