#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
namespace store { class RecordSet; }
namespace ui { class Grid; }

// 客户区域设置: the regions members live in, offered by the member register. A name changed
// in the grid is written when the grid leaves its row.
class Tqvyu_shezhi : public QDialog
{
    Q_OBJECT
public:
    explicit Tqvyu_shezhi(QWidget *parent = nullptr);

    store::RecordSet *ADOQuery1;
    QLabel *Label1;       // 区域名称
    QLineEdit *Edit1;
    ui::Grid *DBGridEh1;
    QPushButton *Button1; // 添加
    QPushButton *Button2; // 删除

    void FormShow();
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int result) override;
};
