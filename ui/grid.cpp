#include "grid.h"
#include "messages.h"

#include "store/recordset.h"

#include <QHeaderView>

namespace ui {

Grid::Grid(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumWidth(36);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &Grid::onTitleClicked);
}

void Grid::setRecordSet(store::RecordSet *rs)
{
    if (m_rs)
        disconnect(m_rs, nullptr, this, nullptr);
    m_rs = rs;
    setModel(rs);
    if (!rs)
        return;
    connect(rs, &QAbstractItemModel::modelReset, this, &Grid::applyColumns);
    connect(rs, &store::RecordSet::currentRowChanged, this, &Grid::syncFromRecordSet);
    // Reported once the view's event is over, not from inside its painting.
    connect(rs, &store::RecordSet::fetchFailed, this,
            [this](const QString &text) { showError(this, text); }, Qt::QueuedConnection);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &cur) {
                if (m_rs && cur.isValid() && cur.row() != m_rs->currentRow() && !m_rs->isEditing())
                    m_rs->setCurrentRow(cur.row());
            });
    applyColumns();
}

void Grid::syncFromRecordSet(int row)
{
    if (!m_rs || row < 0)
        return;
    const QModelIndex cur = currentIndex();
    if (!cur.isValid() || cur.row() != row) {
        int col = cur.isValid() ? cur.column() : 0;
        for (int c = 0; c < m_rs->columnCount() && isColumnHidden(col); ++c)
            col = c;
        setCurrentIndex(m_rs->index(row, col));
    }
}

void Grid::setColumns(const QList<GridColumn> &columns)
{
    m_columns = columns;
    applyColumns();
}

void Grid::applyColumns()
{
    if (!m_rs)
        return;
    QHeaderView *h = horizontalHeader();
    const int n = m_rs->columnCount();
    if (m_columns.isEmpty()) {
        for (int c = 0; c < n; ++c)
            setColumnHidden(c, false);
    } else {
        for (int c = 0; c < n; ++c)
            setColumnHidden(c, true);
        int visual = 0;
        for (const GridColumn &gc : m_columns) {
            const int logical = m_rs->fieldIndex(gc.field);
            if (logical < 0)
                continue;
            setColumnHidden(logical, false);
            h->moveSection(h->visualIndex(logical), visual++);
            setColumnWidth(logical, gc.width);
            m_rs->setHeaderData(logical, Qt::Horizontal, gc.title);
        }
    }
    syncFromRecordSet(m_rs->currentRow());
}

void Grid::onTitleClicked(int logical)
{
    if (!m_titleSort || !m_rs)
        return;
    const QString field = m_rs->fieldNames().value(logical);
    const QString sort = m_rs->sort();
    QString next;
    if (sort.compare(field, Qt::CaseInsensitive) == 0)
        next = field + QStringLiteral(" DESC");
    else if (sort.compare(field + QStringLiteral(" DESC"), Qt::CaseInsensitive) == 0)
        next.clear();
    else
        next = field;
    guarded(this, [&] { m_rs->setSort(next); });
}

FooterBar::FooterBar(QWidget *parent) : QLabel(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setMargin(3);
}

} // namespace ui
