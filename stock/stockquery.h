#pragma once

#include "stockops.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
namespace store { class RecordSet; }
namespace ui { class DateRangeBar; class Grid; }

namespace stock {

// The lines of the stock documents of one direction, by name and by a range of days. The
// list stays empty until the first "查询" and then keeps its last result, also while the
// window is hidden: only "查询" reads again.
class StockLinesQuery : public QWidget
{
    Q_OBJECT
public:
    QGroupBox *GroupBox1;        // 查询条件
    QCheckBox *CheckBox1;        // 品名
    QLineEdit *Edit1;            // the name, or part of it
    ui::DateRangeBar *Range;
    QCheckBox *CheckBox2;        // 日期
    QDateEdit *DateTimePicker1;  // 从
    QDateEdit *DateTimePicker2;  // 至
    QPushButton *Button1;        // 查询
    ui::Grid *DBGridEh1;
    store::RecordSet *ADOQuery1;

    void FormShow();
    void Button1Click();

protected:
    StockLinesQuery(Document type, const QString &caption, QWidget *parent);
    void showEvent(QShowEvent *e) override;

private:
    Document m_type;
};

} // namespace stock

// "入库查询": the lines of every stock-in document.
class TFruku_chaxun : public stock::StockLinesQuery
{
    Q_OBJECT
public:
    explicit TFruku_chaxun(QWidget *parent = nullptr);
};

// "出库查询": the lines of every stock-out document.
class TFchuku_chaxun : public stock::StockLinesQuery
{
    Q_OBJECT
public:
    explicit TFchuku_chaxun(QWidget *parent = nullptr);
};
