#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

#include "store/recordset.h"

class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class AmountEdit; }

// 增加供货商: the inputs of the supplier list's current row, for adding and editing alike. The
// opening debt is asked only when adding; afterwards the debt moves only by documents and
// payments. Whatever is not posted is cancelled when the dialog closes.
class TFgonghuoshang_add : public QDialog
{
    Q_OBJECT
public:
    explicit TFgonghuoshang_add(QWidget *parent = nullptr);

    // Works on the current row of `rs`, which the caller has put into insert or edit state.
    void bind(store::RecordSet *rs);
    // 编号 of the row the last 确定 posted.
    qint64 postedId() const { return m_postedId; }

    QLineEdit *Edit1; // 供货商名称
    QLineEdit *Edit2; // 联系人
    QLineEdit *Edit3; // 电话
    QLineEdit *Edit4; // 手机
    QLineEdit *Edit5; // 地址
    ui::AmountEdit *Edit6; // 欠该供货商的货款: the opening debt
    QLabel *Label6;   // its caption
    QLabel *Label7;   // 负数为我们预付给供货商的货款
    QPushButton *Button1; // 确定
    QPushButton *Button2; // 取消

    void FormShow();
    void Button1Click();
    void Button2Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    struct Binding
    {
        QLineEdit *edit;
        QString field;
        QString loaded; // the text as read, so only what the operator changed is written
    };

    QPointer<store::RecordSet> m_rs;
    QList<Binding> m_bindings;
    qint64 m_postedId = 0;
};
