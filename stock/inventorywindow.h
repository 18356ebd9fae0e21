#pragma once

#include <QMainWindow>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
namespace store { class RecordSet; }
namespace ui { class Grid; }

// "库存总表": one row per product name with its stock, cost and value, the sums of stock and
// value underneath. Every showing lists every row again; "查找" narrows the list by name, and
// a barcode typed into "条形码" puts its product's name into "商品名" for that search.
class TFkucun_zongbiao : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFkucun_zongbiao(QWidget *parent = nullptr);

    QAction *N1; // 入库
    QAction *N2; // 出库
    QAction *N3; // 退出
    QWidget *Panel1;
    QLabel *Label1;    // 条形码
    QLineEdit *Edit1;  // 条形码
    QLabel *Label2;    // 商品名
    QLineEdit *Edit2;  // 商品名
    QPushButton *Button1; // 查找
    ui::Grid *DBGridEh1;
    store::RecordSet *ADOQuery1;

    void FormShow();
    void Edit1Change();
    void Button1Click();
    void N1Click();
    void N2Click();
    void N3Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void showDocumentWindow(const QString &className);
};
