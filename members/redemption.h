#pragma once

#include "memberops.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class Tkehu_list;

// 积分兑换: a member found by card (or picked from the member list) exchanges points for a
// gift. One instance for the run, reset each time it is shown.
class TFjifen_duihuan : public QDialog
{
    Q_OBJECT
public:
    explicit TFjifen_duihuan(QWidget *parent = nullptr);

    QTabWidget *PageControl1;   // 基本信息
    QLineEdit *Edit1;           // 手工编码
    QPushButton *Button3;       // 查询
    QLabel *Label10;            // the member number: the member's id, or "无"
    QComboBox *ComboBox1;       // 客户姓名
    QLineEdit *Edit2;           // 客户单位
    QComboBox *ComboBox2;       // 会员级别
    QLineEdit *Edit3;           // 当前积分
    QLineEdit *Edit4;           // 电话号码
    QLineEdit *Edit5;           // 联系地址
    QDateEdit *DateTimePicker1; // 兑换日期
    QComboBox *ComboBox3;       // 兑换商品
    QLineEdit *Edit6;           // 等价积分
    QLineEdit *Edit7;           // 兑换备注
    QPushButton *Button1;       // 兑换(&S)
    QPushButton *Button2;       // 退出(&C)

    void FormShow();
    void Button3Click();
    void ComboBox3Select();
    void Button1Click();
    void Button2Click();
    // The member list's pick, or a single match of the card.
    void takeMember(const members::Member &m);

    // The long-lived member list when the program made it, else a private one.
    Tkehu_list *memberList();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void showPickingList();

    QPointer<Tkehu_list> m_ownList;
};
