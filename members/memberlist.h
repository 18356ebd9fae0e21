#pragma once

#include "memberops.h"
#include "registerops.h"

#include <QMainWindow>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Tkehu_add;
namespace store { class RecordSet; }
namespace ui { class Grid; }

// 客户资料: the member register. A region tree, five filters and one live, editable result set
// over 客户资料 that the member window works on. The last search stays in force from one
// showing to the next. In picking mode (ListMode "积分兑换") a double click hands the member
// over and closes the list.
class Tkehu_list : public QMainWindow
{
    Q_OBJECT
    Q_PROPERTY(QString ListMode MEMBER ListMode)
public:
    explicit Tkehu_list(QWidget *parent = nullptr);

    QString ListMode;

    store::RecordSet *ADOQuery1;
    QGroupBox *GroupBox1;   // 区域树状图
    QTreeWidget *TreeView1;
    QGroupBox *GroupBox2;   // 客户资料
    QGroupBox *GroupBox3;   // 查询条件
    QCheckBox *CheckBox1;   // 区域
    QComboBox *ComboBox1;
    QCheckBox *CheckBox2;   // 电话号码
    QLineEdit *Edit1;
    QCheckBox *CheckBox3;   // QQ号
    QLineEdit *Edit2;
    QCheckBox *CheckBox4;   // 姓名
    QLineEdit *Edit3;
    QCheckBox *CheckBox5;   // 今天生日
    QPushButton *Button1;   // 查询
    ui::Grid *DBGridEh1;
    QPushButton *Button2;   // 新建
    QPushButton *Button3;   // 删除
    QPushButton *Button4;   // 修改
    QPushButton *Button5;   // excel文件成批导入
    QPushButton *Button6;   // 导出至excel文件
    QPushButton *Button7;   // 导出的单据编号不能正常显示？？
    QPushButton *Button8;   // 退出

    void FormShow();
    void TreeView1Click(QTreeWidgetItem *item);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void DBGridEh1DblClick();

    // The criteria as the filters stand.
    members::MemberCriteria criteria() const;
    // The long-lived member window when the program made it, else a private one.
    Tkehu_add *memberWindow();

signals:
    // Picking mode: the member double-clicked, for the redemption window.
    void memberPicked(const members::Member &member);

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void reopen(const members::Statement &s);
    void editInWindow(int mode);
    void splitBirthday(int column);

    members::Statement m_statement{members::kAllMembers, {}};
    QPointer<Tkehu_add> m_ownWindow;
    bool m_splitting = false;
};
