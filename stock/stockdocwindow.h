#pragma once

#include "stockdocs.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TFruku_add_add;
namespace store { class RecordSet; }
namespace ui { class AmountEdit; class DocLinesGrid; class LookupCombo; }

// What tells the stock-in window from the stock-out window.
struct StockDocKind
{
    stock::Document type;
    QString className;
    QString caption;       // the window's title
    QString heading;       // "入 库 单"
    QString numberCaption; // "入库单号："
    QString basket;        // the scratch table
    QString priceTitle;    // the price column's title
    QString dueCaption;    // "应付货款"
    QString paidCaption;   // "实付货款"
    QString deleteCaption; // the delete button
};

// A supplier document being typed: supplier, date, number, the basket of lines with its
// barcode quick-locate and the item picker, the two amounts, handler and remark. The lines
// live in the basket table under this window's own key.
class StockDocWindow : public QWidget
{
    Q_OBJECT
public:
    ~StockDocWindow() override;

    const StockDocKind &kind() const { return m_kind; }
    QString WindowKey; // 窗口键 of this window's lines

    QLabel *Label1;                       // the heading
    ui::LookupCombo *DBLookupComboboxEh1; // 供货商信息
    QDateEdit *DateTimePicker1;           // 日期
    QLineEdit *Edit1;                     // the document number, read only
    QLineEdit *Edit2;                     // 条形码快速定位
    ui::DocLinesGrid *DBGridEh1;          // the basket
    ui::AmountEdit *Edit3;                // 应付货款 / 应收帐款
    ui::AmountEdit *Edit4;                // 实付货款 / 实收帐款
    QComboBox *ComboBox1;                 // 经办人
    QLineEdit *Edit5;                     // 备注
    QPushButton *Button1;                 // 增加商品
    QPushButton *Button2;                 // 删除商品 / 删除
    QPushButton *Button3;                 // 保存
    QPushButton *Button4;                 // 退出
    store::RecordSet *ADOQuery1;          // the basket lines

    void FormShow();
    void Edit2Change(const QString &text);
    void Edit2Enter();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    // 应付/实付 (应收/实收) from the basket's sum.
    void refillAmounts();

    // The long-lived picker when the program made one, else a private one.
    TFruku_add_add *picker();

protected:
    StockDocWindow(const StockDocKind &kind, QWidget *parent);
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    bool takeScanFromCell(QLineEdit *editor);
    void openBasket(bool toLast);
    void showNextNumber();
    void save();

    StockDocKind m_kind;
    QPointer<TFruku_add_add> m_ownPicker;
};
