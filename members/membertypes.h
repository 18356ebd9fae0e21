#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
namespace store { class RecordSet; }
namespace ui { class Grid; }

// 客户类型设置: the member types with their discount rates. Names are unique, letter case
// ignored; a rate lies in (0, 10] or is left empty, and one changed in the grid is written
// when the grid leaves its row.
class TFkehu_leixing : public QDialog
{
    Q_OBJECT
public:
    explicit TFkehu_leixing(QWidget *parent = nullptr);

    store::RecordSet *ADOQuery1;
    QLabel *Label1;       // 客户类型
    QLineEdit *Edit1;
    QLabel *Label2;       // 折扣率
    QLineEdit *Edit2;
    QLabel *Label3;       // the note on the rate
    QPushButton *Button1; // 添加
    QPushButton *Button2; // 删除
    ui::Grid *DBGridEh1;

    void FormShow();
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int result) override;
};
