#pragma once

#include <QMainWindow>
#include <QPointer>

class QAction;
class QLabel;
class TFgonghuoshang_add;
class TFgonghuoshang_dakuan;
namespace store { class RecordSet; }
namespace ui { class Grid; }

// 供货商列表: every supplier with what the shop owes it, the sum of the debts below. One live,
// editable result set over 供货商列表 that the add/edit dialog works on.
class TFgonghuoshang_list : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFgonghuoshang_list(QWidget *parent = nullptr);

    store::RecordSet *ADOQuery1;
    ui::Grid *DBGridEh1;
    QWidget *Panel1;
    QLabel *Label1; // 供货商信息列表
    QAction *N1;    // 添加
    QAction *N2;    // 修改
    QAction *N3;    // 删除
    QAction *N4;    // 打款
    QAction *N5;    // 返回

    void FormShow();
    void N1Click();
    void N2Click();
    void N3Click();
    void N4Click();
    void N5Click();

    // The long-lived dialogs when the program made them, else private ones.
    TFgonghuoshang_add *supplierDialog();
    TFgonghuoshang_dakuan *payDialog();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void editInDialog();
    // Reads the list again (the debts and their sum) and stays on supplier `id` if it is there.
    void reload(qint64 id);
    qint64 currentId() const;

    QPointer<TFgonghuoshang_add> m_ownAdd;
    QPointer<TFgonghuoshang_dakuan> m_ownPay;
};
