#pragma once

#include "closeops.h"

#include <QHash>
#include <QWidget>

class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "交班对账": one operator's sales, returns and collections over a shift, the cash the
// drawer should hold and the difference to the cash counted. Printed on the receipt printer
// or on A4, preview first.
class TFjiaoban_duizhang : public QWidget
{
    Q_OBJECT
public:
    explicit TFjiaoban_duizhang(QWidget *parent = nullptr);

    QComboBox *ComboBox1;          // 操作员
    QDateTimeEdit *DateTimePicker1; // 时间从
    QDateTimeEdit *DateTimePicker2; // 到
    QPushButton *Button1;          // 查询
    QGroupBox *GroupBox1;          // 对账结果
    QLineEdit *Edit1;              // 实点现金
    QLabel *Label1;                // the difference
    QComboBox *ComboBox2;          // 纸张
    QPushButton *Button2;          // 打印
    QPushButton *Button3;          // 退出

    sales::CloseTotals Totals;

    void FormShow();
    void Button1Click();
    void Button2Click();
    void Edit1Change();
    // The value shown beside a caption of the totals (tests, the print).
    QString shownValue(const QString &caption) const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    QHash<QString, QLabel *> m_values;
};
