#pragma once

#include <QWidget>

class QComboBox;
class QPushButton;
namespace store { class RecordSet; }
namespace ui { class DateRangeBar; class Grid; }

// "操作日志": the audit trail over a range of days, for one operator or all and one event
// type or all, newest first. Read-only: nothing here changes an event.
class Tcaozuo_rizhi : public QWidget
{
    Q_OBJECT
public:
    explicit Tcaozuo_rizhi(QWidget *parent = nullptr);

    ui::DateRangeBar *Range; // 时间从 … 到 …
    QComboBox *ComboBox1;    // 操作员; empty for all
    QComboBox *ComboBox2;    // 事件类型; "全部" for all
    QPushButton *Button1;    // 查询
    QPushButton *Button2;    // 退出
    ui::Grid *DBGridEh1;
    store::RecordSet *ADOQuery1;

    void FormShow();
    void Button1Click();

protected:
    void showEvent(QShowEvent *e) override;
};
