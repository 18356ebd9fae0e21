#pragma once

#include "ui/report.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class Tfqiandan_shoukuan;
namespace store { class RecordSet; }
namespace ui { class DateRangeBar; class Grid; }

namespace sales {

// One listed line of a signed bill as the printed list shows it.
struct SignedBillLine
{
    QString customer; // the member's name, by the bill's card
    QString time;     // 日期时间
    QString product;  // 品名
    QString quantity; // 数量
    QString cashier;  // 操作员, who handed the goods over
    QString signer;   // 签单人
};

// "签单报表": an A4 listing of the lines with the day range under its title.
ui::ListingReport signedBillReport(const QList<SignedBillLine> &lines, const QDate &from,
                                   const QDate &to);

} // namespace sales

// 签单查询: the open signed bills by signer and days, their printed list, and collection of
// the selected bill. One instance for the run; it keeps its name filter and its list.
class Tqiandan_chaxun : public QWidget
{
    Q_OBJECT
public:
    explicit Tqiandan_chaxun(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;        // 查询条件
    QLineEdit *Edit1;            // 客户名称: part of the signer's name
    ui::DateRangeBar *Range;     // 时间从 … 到 …
    QDateEdit *DateTimePicker1;
    QDateEdit *DateTimePicker2;
    QPushButton *Button1;        // 查询
    QPushButton *Button2;        // 打印
    QPushButton *Button3;        // 签单归还
    ui::Grid *DBGridEh1;
    store::RecordSet *ADOQuery1;

    void FormShow();
    void Button1Click();
    void Button2Click();
    void Button3Click();

    // The listed lines, each with its member's name.
    QList<sales::SignedBillLine> listedLines() const;
    // The long-lived collection dialog when the program made it, else a private one.
    Tfqiandan_shoukuan *collectionDialog();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QPointer<Tfqiandan_shoukuan> m_ownDialog;
};
