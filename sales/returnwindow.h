#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
namespace store { class RecordSet; }
namespace ui { class Grid; }

// "退货": takes a whole sale back by its number. One instance for the run; the number and
// the list stay when the window is closed and shown again.
class TFtuihuo : public QWidget
{
    Q_OBJECT
public:
    explicit TFtuihuo(QWidget *parent = nullptr);

    QLineEdit *Edit1;          // 销售单号
    QPushButton *Button1;      // 查询
    QPushButton *Button2;      // 确认退货
    QPushButton *Button3;      // 退出
    ui::Grid *DBGridEh1;
    store::RecordSet *ADOQuery1; // the rows of the sale looked up

    void Button1Click();
    void Button2Click();
    void Button3Click();
};
