#pragma once

#include "products.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// 产品查询条件: four criteria for the product list. The inputs keep their text from one
// search to the next; only "查询" hands them over.
class TFchanpin_chaxun : public QDialog
{
    Q_OBJECT
public:
    explicit TFchanpin_chaxun(QWidget *parent = nullptr);

    // What the last closing handed over: the typed texts after "查询", else all empty.
    stock::ProductCriteria criteria() const { return m_criteria; }

    QLineEdit *Edit1; // 产品名称
    QLineEdit *Edit2; // 条形码
    QLineEdit *Edit3; // 品牌
    QLineEdit *Edit4; // 商品编号
    QPushButton *Button1; // 查询
    QPushButton *Button2; // 取消

    void FormShow();
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    stock::ProductCriteria m_criteria;
};
