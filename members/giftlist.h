#pragma once

#include <QDialog>

class QGroupBox;
class QPushButton;
namespace store { class RecordSet; }
namespace ui { class Grid; }

// 积分兑换商品设置: the gifts and their points prices, cheapest first, edited in the grid.
class TFjifen_duihuan_shangpin : public QDialog
{
    Q_OBJECT
public:
    explicit TFjifen_duihuan_shangpin(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;   // 操作
    QPushButton *Button1;   // 添加
    QPushButton *Button2;   // 删除
    QPushButton *Button3;   // 保存
    QPushButton *Button4;   // 退出
    ui::Grid *DBGridEh1;
    store::RecordSet *ADOQuery1;

    void FormShow();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int result) override;

private:
    bool settleRow();
};
