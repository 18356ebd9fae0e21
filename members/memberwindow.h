#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <functional>

#include "store/recordset.h"

class BirthdayEdit;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
namespace ui { class AmountEdit; }

// 客户管理: one member, new or existing, as the inputs of the member list's current row. It
// holds no data of its own; whatever is not posted is dropped when it closes.
class Tkehu_add : public QDialog
{
    Q_OBJECT
public:
    explicit Tkehu_add(QWidget *parent = nullptr);

    // 0: the row is a new member; 1: an existing one. Set by the list before it shows this.
    int EditMode = 0;

    // Works on the current row of `rs`, which the caller has put into insert or edit state.
    void bind(store::RecordSet *rs);
    store::RecordSet *recordSet() const { return m_rs.data(); }

    QTabWidget *PageControl1;
    QWidget *TabSheet1;     // 基本信息
    QGroupBox *GroupBox1;   // 必填项
    QGroupBox *GroupBox2;   // 选填项
    QComboBox *ComboBox1;   // 客户类型
    QComboBox *ComboBox2;   // 客户地区
    QLineEdit *Edit1;       // 客户姓名
    QLineEdit *Edit2;       // 会员卡号
    QLineEdit *Edit3;       // 电话
    QLabel *Label1;         // 多个电话请用逗号分开
    QLineEdit *Edit4;       // 默认地址
    QLineEdit *Edit5;       // 身份证号
    QComboBox *ComboBox3;   // 信用等级
    QLineEdit *Edit6;       // 客户单位
    QLineEdit *Edit7;       // QQ
    ui::AmountEdit *Edit8;  // 可用积分
    BirthdayEdit *DateEdit1; // 生日
    QCheckBox *CheckBox1;   // 加入黑名单
    QPushButton *Button1;   // 确定
    QPushButton *Button2;   // 取消

    void FormShow();
    void Button1Click();
    void Button2Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    struct Binding
    {
        QString field;
        std::function<QString()> get;
        std::function<void(const QString &)> set;
        QString loaded; // the input as read from the row, to write back only what changed
    };
    void bindText(QLineEdit *edit, const QString &field);
    void bindCombo(QComboBox *combo, const QString &field);
    void readRow();
    void writeRow();
    bool save();

    QPointer<store::RecordSet> m_rs;
    QList<Binding> m_bindings;
};
