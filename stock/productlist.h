#pragma once

#include <QMainWindow>
#include <QPointer>

class QAction;
class QLabel;
class QPushButton;
class TFchanpin_add;
class TFchanpin_chaxun;
namespace store { class RecordSet; }
namespace ui { class Grid; }
namespace stock { struct ProductCriteria; }

// 产品列表: every product in a grid, with add, edit, search and delete. One live, editable
// result set over 产品列表 that the product dialog works on.
class TFchanpin_list : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFchanpin_list(QWidget *parent = nullptr);

    store::RecordSet *ADOQuery1;
    ui::Grid *DBGridEh1;
    QWidget *Panel1;
    QLabel *Label1;        // 产品信息列表
    QPushButton *Button1;  // 全部显示
    QPushButton *Button2;  // 从EXCEL导入
    QPushButton *Button3;  // 导出到EXCEL
    QAction *N1; // 添加
    QAction *N2; // 修改
    QAction *N3; // 查询
    QAction *N4; // 删除
    QAction *N5; // 返回

    void FormShow();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void N1Click();
    void N2Click();
    void N3Click();
    void N4Click();
    void N5Click();

    // Reruns the list with the search statement of these criteria.
    void search(const stock::ProductCriteria &criteria);

    // The long-lived dialogs when the program made them, else private ones.
    TFchanpin_add *productDialog();
    TFchanpin_chaxun *queryDialog();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void editInDialog();

    QPointer<TFchanpin_add> m_ownAdd;
    QPointer<TFchanpin_chaxun> m_ownQuery;
};
