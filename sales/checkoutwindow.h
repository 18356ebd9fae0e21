#pragma once

#include "basket.h"

#include <QString>
#include <QWidget>
#include <optional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
namespace ui { class EnterKeys; class Grid; }

// "销售付款": one cashier's basket. Several can be open at once, each with its own
// BasketKey; the main window creates them, names them "a" + key and lists them in
// xiaoshou_list.
class TFxiaoshou_fukuan : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString BasketKey MEMBER BasketKey)
public:
    explicit TFxiaoshou_fukuan(QWidget *parent = nullptr);
    ~TFxiaoshou_fukuan() override;

    // Characters closer together than this come from a scanner.
    static constexpr quint64 kScanGapMs = 30;
    // At least this many scanner-paced characters make a scan; a typist's two quick keys don't.
    static constexpr int kScanMinLength = 3;
    // A typist's pause: the text typed so far is searched.
    static constexpr quint64 kTypingPauseMs = 250;

    QString BasketKey; // 销售临时表.时间 of this window's rows
    QString SaleNo;    // the sale being recorded

    QLabel *Label1;           // top panel: the shop's name
    ui::Grid *DBGridEh1;      // the basket
    ui::Grid *DBGridEh2;      // product lookup list, hidden until needed
    QLineEdit *Edit1;         // 商品编码
    QLabel *Label27;          // the total after "共:￥"
    QCheckBox *CheckBox1;     // 打印功能
    QGroupBox *GroupBox1;     // 会员资料
    QLineEdit *Edit3;         // 会员卡
    QLineEdit *Edit4;         // 姓名
    QLineEdit *Edit5;         // 积分
    QLineEdit *Edit6;         // 会员级别
    QLineEdit *Edit7;         // 账户余额
    QPushButton *Button3;     // 保存: never visible, F5 presses it
    QAction *N1;              // context menu 删除
    QAction *N2;              // context menu 单品折扣
    QTimer *Timer1;           // the pause that ends a scan or a typist's entry

    sales::Basket &basket() { return m_basket; }
    store::RecordSet *ADOQuery1; // the basket rows
    store::RecordSet *ADOQuery2; // the products of the lookup list

    // Handlers. Each reports its own failures in the standard error box.
    void FormShow();
    void Button3Click();          // F5: settle the sale
    void Timer1Timer();           // the code box has been quiet long enough: search its text
    void addProduct(const sales::Product &p);
    void addLookupProduct();      // Enter or double click in the lookup list
    void showAllProducts();       // Enter in a blank code box
    void changeQuantity();        // F8
    void changeDiscount();        // F6, 单品折扣
    void attachMember();          // Ins
    void clearMember();           // after a settlement: the member boxes empty
    void deleteCurrentRow();      // Delete, 删除
    void clearBasket();           // End
    void lookUpCardAgain();       // Enter in the card box
    void openDrawer();            // Space
    void refreshTotal();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool FormKeyDown(QObject *target, QKeyEvent *e); // true when the key is consumed
    bool passOn(QObject *target, QKeyEvent *e);
    bool codeBoxEnter();
    void Edit1Change(const QString &text);
    bool scanning() const { return m_runLength >= kScanMinLength; }
    quint64 quietNeeded() const { return scanning() ? kScanGapMs : kTypingPauseMs; }
    void runPendingSearch(bool closed = false);
    void keepScanAlone();
    void searchCodeBox(sales::BarcodeMatch match);
    void moveBasketRow(int step);
    void setColumnWidths();

    sales::Basket m_basket;
    bool m_searchPending = false;
    bool m_passingOn = false; // a key the window has acted on is on its way to its control
    ui::EnterKeys *m_enterKeys = nullptr;
    // The code box's typing: when its text last changed, and the current run of changes that
    // came closer together than kScanGapMs (a scan, once it is long enough).
    std::optional<quint64> m_lastChangeTick;
    QString m_lastText;     // the text after the last change
    QString m_runStartText; // the text before the run began
    int m_runLength = 0;
    std::optional<quint64> m_scanEndTick; // the last character of the last scan searched
};
