#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>

#include "store/recordset.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

// 产品添加: the inputs of the list's current row, for adding and editing alike. The dialog
// holds no data of its own; whatever is not posted is cancelled when it closes.
class TFchanpin_add : public QDialog
{
    Q_OBJECT
public:
    explicit TFchanpin_add(QWidget *parent = nullptr);

    // Works on the current row of `rs`, which the caller has put into insert or edit state.
    void bind(store::RecordSet *rs);
    store::RecordSet *recordSet() const { return m_rs.data(); }

    QGroupBox *GroupBox1; // 商品信息-必填
    QGroupBox *GroupBox2; // 其他属性-可不填
    QGroupBox *GroupBox3; // 库存报警-可不填
    QLineEdit *Edit1;  // 品名
    QLineEdit *Edit2;  // 条形码
    QLineEdit *Edit3;  // 销售价
    QLineEdit *Edit4;  // 商品编号
    QLineEdit *Edit5;  // 品牌
    QLineEdit *Edit6;  // 规格型号
    QLineEdit *Edit7;  // 颜色
    QLineEdit *Edit8;  // 计量单位
    QLineEdit *Edit9;  // 生产厂家
    QLineEdit *Edit10; // 等级
    QLineEdit *Edit11; // 产地
    QLineEdit *Edit12; // 库存上限
    QLineEdit *Edit13; // 库存下限
    QPushButton *Button1; // 保存并继续
    QPushButton *Button2; // 保存并关闭
    QPushButton *Button3; // 取消

    void FormShow();
    void Button1Click();
    void Button2Click();
    void Button3Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    struct Binding
    {
        QLineEdit *edit;
        QString field;
        QString loaded; // the input's text when the row was read, to write back only what changed
    };
    bool save();
    void readRow();
    void writeRow();
    // The input's text as read from the row.
    QString loaded(const QLineEdit *edit) const;

    QPointer<store::RecordSet> m_rs;
    QList<Binding> m_bindings;
};
