#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QDateEdit;
class QPushButton;
namespace store { class RecordSet; }
namespace ui { class DateRangeBar; class FooterBar; class Grid; }

namespace sales {

// The statement of the sales query: the listed rows, newest first. The grid sums them.
struct SalesQueryText
{
    bool dayRange = false; // "时间从" ticked: :sj1 and :sj2 bound
    QString list() const;

private:
    QString where() const;
};

} // namespace sales

// "销售查询": sale rows, optionally within a range of days, newest first, with the sum of
// the line amounts over every listed row. One instance for the run, emptied on each show.
class TFxiaoshou_chaxun : public QWidget
{
    Q_OBJECT
public:
    explicit TFxiaoshou_chaxun(QWidget *parent = nullptr);

    ui::DateRangeBar *Range;     // 时间从 … 到 …
    QCheckBox *CheckBox1;        // 时间从
    QDateEdit *DateTimePicker1;  // from
    QDateEdit *DateTimePicker2;  // to
    QPushButton *Button1;        // 查询
    ui::Grid *DBGridEh1;
    ui::FooterBar *Footer;       // the sum of 金额合计
    store::RecordSet *ADOQuery1;

    void FormShow();
    void Button1Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void setFooter(const QString &sum);
};
