#pragma once

#include "store/schema.h"

#include <QHash>
#include <QLabel>
#include <QTableView>
#include <optional>

namespace store { class RecordSet; }

namespace ui {

class GridFooter;

struct GridColumn
{
    QString field;
    QString title;
    int width = 80;
    // How values show; by default the stored type of the column the field comes from, so an
    // alias of an amount shows as an amount too.
    std::optional<store::ColumnType> type = std::nullopt;
    bool editable = false;
    // A footer under the column with the sum over the whole result.
    bool footerSum = false;
    // A click on the title steps the sort; off for columns whose order tells nothing.
    bool sortable = true;
};

// A grid over a record set: chosen columns with titles and widths, row numbers down the side,
// footers with sums computed by the database, editing per column, the view's current row
// kept as the record set's current row, and title clicks that step the sort none →
// ascending → descending → none, each re-opened in the database.
class Grid : public QTableView
{
    Q_OBJECT
public:
    explicit Grid(QWidget *parent = nullptr);
    using QTableView::edit; // the public edit(index) beside the guarded override below
    void setRecordSet(store::RecordSet *rs);
    store::RecordSet *recordSet() const { return m_rs; }
    // Shows only these columns, in this order. Empty shows every field under its own name.
    // Set before the record set opens: the footers are summed when it opens.
    void setColumns(const QList<GridColumn> &columns);
    void setTitleSort(bool on) { m_titleSort = on; }

    // The footer text of a column ("" when it has none or its sum could not be computed).
    QString footerText(const QString &field) const;

signals:
    void footersChanged();

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void updateGeometries() override;
    bool viewportEvent(QEvent *e) override;

private:
    friend class GridFooter;
    void applyColumns();
    void onTitleClicked(int logical);
    void syncFromRecordSet(int row);
    void readFooters();
    void placeFooter();
    void fitVerticalRange();
    int footerHeight() const;
    const GridColumn *columnOf(int logical) const;

    store::RecordSet *m_rs = nullptr;
    QList<GridColumn> m_columns;
    bool m_titleSort = true;
    bool m_editable = false;
    bool m_placing = false;
    GridFooter *m_footer = nullptr;
    QHash<QString, QString> m_footerTexts; // field (lower case) -> text
};

// A line under a grid with sums: "金额合计：123.5".
class FooterBar : public QLabel
{
    Q_OBJECT
public:
    explicit FooterBar(QWidget *parent = nullptr);
};

} // namespace ui
