#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace store { class RecordSet; }
namespace ui { class DocLinesGrid; class EnterKeys; class Grid; }

// 增加商品: picks products for a stock document. Its chosen lines live in 入库临时表2 under
// its own key; when it closes they are all posted and the caller reads them from there.
class TFruku_add_add : public QDialog
{
    Q_OBJECT
public:
    explicit TFruku_add_add(QWidget *parent = nullptr);
    ~TFruku_add_add() override;

    QString WindowKey; // 窗口键 of the chosen lines

    QGroupBox *GroupBox1;      // 待选商品
    QLabel *Label1;
    QLineEdit *Edit1;          // the search box
    ui::Grid *DBGridEh1;       // the products
    QGroupBox *GroupBox2;      // 已选商品
    QPushButton *Button1;      // 删除
    ui::DocLinesGrid *DBGridEh2; // the chosen lines
    store::RecordSet *ADOQuery1; // products
    store::RecordSet *ADOQuery2; // chosen lines

    void FormShow();
    void Edit1Change(const QString &text);
    void DBGridEh1DblClick();
    void Button1Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void openChosen(bool toLast);
    ui::EnterKeys *m_enterKeys;
};
