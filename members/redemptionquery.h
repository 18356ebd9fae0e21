#pragma once

#include "redemptionops.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
namespace store { class RecordSet; }
namespace ui { class DateRangeBar; class Grid; }

// 积分兑换查询: past redemptions by days, name and gift; "删除" undoes one and gives its points
// back. One instance for the run; it keeps the last result.
class TFjifen_duihuan_chaxun : public QDialog
{
    Q_OBJECT
public:
    explicit TFjifen_duihuan_chaxun(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;        // 查询条件
    ui::DateRangeBar *Range;     // 日期, 从 … 到 …
    QCheckBox *CheckBox1;        // 日期
    QDateEdit *DateTimePicker1;  // 从
    QDateEdit *DateTimePicker2;  // 到
    QCheckBox *CheckBox2;        // 客户姓名
    QComboBox *ComboBox1;
    QCheckBox *CheckBox3;        // 兑换商品
    QLineEdit *Edit1;
    QPushButton *Button1;        // 查询
    QPushButton *Button2;        // 删除
    ui::Grid *DBGridEh1;
    store::RecordSet *ADOQuery1;

    void FormShow();
    void Button1Click();
    void Button2Click();

    members::RedemptionCriteria criteria() const;

protected:
    void showEvent(QShowEvent *e) override;
};
