#pragma once

#include <QLabel>
#include <QTableView>

namespace store { class RecordSet; }

namespace ui {

struct GridColumn
{
    QString field;
    QString title;
    int width = 80;
};

// A grid over a record set: chosen columns with titles and widths, row numbers down the side,
// the view's current row kept as the record set's current row, and title clicks that step the
// sort none → ascending → descending → none.
class Grid : public QTableView
{
    Q_OBJECT
public:
    explicit Grid(QWidget *parent = nullptr);
    void setRecordSet(store::RecordSet *rs);
    store::RecordSet *recordSet() const { return m_rs; }
    // Shows only these columns, in this order. Empty shows every field under its own name.
    void setColumns(const QList<GridColumn> &columns);
    void setTitleSort(bool on) { m_titleSort = on; }

private:
    void applyColumns();
    void onTitleClicked(int logical);
    void syncFromRecordSet(int row);

    store::RecordSet *m_rs = nullptr;
    QList<GridColumn> m_columns;
    bool m_titleSort = true;
};

// A line under a grid with sums: "金额合计：123.5".
class FooterBar : public QLabel
{
    Q_OBJECT
public:
    explicit FooterBar(QWidget *parent = nullptr);
};

} // namespace ui
