/*
 * Shows a store::RecordSet as a single-row-selection table with optional in-place editing, a
 * footer row of column sums, and sorting by clicking a title. setColumns() takes a GridColumn
 * list, sets the sum fields and types on the record set, and through applyColumns() hides, orders,
 * sizes and titles the fields. The record set holds the current row and the sort. The view follows
 * its currentRowChanged and modelReset signals and writes row changes and new sorts back. The
 * footer sits in a bottom viewport margin that updateGeometries() reserves, and it paints the
 * texts readFooters() caches after each reset.
 */
#include "grid.h"
#include "messages.h"

#include "store/recordset.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

namespace ui {

// The footer row: the sums drawn under their columns, scrolled with them.
class GridFooter : public QWidget
{
public:
    explicit GridFooter(Grid *grid) : QWidget(grid), m_grid(grid) {}

protected:
    // Paints the band and a top rule, then a caption over the row-title column, then each shown
    // summed column's cached text, right-aligned in that column's current span.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        p.setPen(palette().mid().color());
        p.drawLine(0, 0, width(), 0);
        p.setPen(palette().buttonText().color());
        // placeFooter() widens the footer to the left by the row-title width, so column positions
        // are offset by it.
        const int left = m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0;
        if (left > 0)
            p.drawText(QRect(0, 0, left, height()), Qt::AlignCenter, QStringLiteral("合计"));
        if (!m_grid->m_rs)
            return;
        // The clip keeps texts of columns scrolled partly under the row-title area from drawing
        // over the caption.
        p.setClipRect(QRect(left, 0, width() - left, height()));
        for (const GridColumn &gc : std::as_const(m_grid->m_columns)) {
            const int c = m_grid->m_rs->fieldIndex(gc.field);
            if (!gc.footerSum || c < 0 || m_grid->isColumnHidden(c))
                continue;
            const QRect cell(left + m_grid->columnViewportPosition(c), 0, m_grid->columnWidth(c),
                             height());
            p.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter,
                       m_grid->footerText(gc.field));
        }
    }

private:
    Grid *m_grid;
};

// The grid starts read-only; setColumns() turns editing on when a column asks for it. The footer
// starts hidden and repaints on horizontal scrolling or a column resize, so its texts stay under
// their columns.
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
    m_footer = new GridFooter(this);
    m_footer->hide();
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer,
            [this] { m_footer->update(); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_footer,
            [this] { m_footer->update(); });
}

void Grid::setRecordSet(store::RecordSet *rs)
{
    // Cuts every connection from the previous record set to this view, so its resets and row
    // changes no longer reach it.
    if (m_rs)
        disconnect(m_rs, nullptr, this, nullptr);
    m_rs = rs;
    setModel(rs);
    if (!rs)
        return;
    // Each reset re-applies the columns and re-reads the sums, since a new query may bring other
    // fields and totals.
    connect(rs, &QAbstractItemModel::modelReset, this, &Grid::applyColumns);
    connect(rs, &QAbstractItemModel::modelReset, this, &Grid::readFooters);
    connect(rs, &store::RecordSet::currentRowChanged, this, &Grid::syncFromRecordSet);
    // Reported once the view's event is over, not from inside its painting.
    connect(rs, &store::RecordSet::fetchFailed, this, [this](const store::Error &e) {
        // The error is captured by value because it is shown later, from the event loop.
        QMetaObject::invokeMethod(this, [this, e] { showError(this, e); }, Qt::QueuedConnection);
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &cur) {
                if (!m_rs || !cur.isValid() || cur.row() == m_rs->currentRow())
                    return;
                // Leaving a row edited in the grid stores it; a refused row keeps the cursor.
                if (m_rs->isEditing() && m_editable && m_rs->state() == store::RecordSet::State::Edit
                    && !guarded(this, [this] { m_rs->post(); })) {
                    // After a refused post, the view's cursor goes back to the record set's row.
                    syncFromRecordSet(m_rs->currentRow());
                    return;
                }
                // A row still being edited (editing off in the grid, or a state other than Edit)
                // keeps the record set on its row.
                if (!m_rs->isEditing())
                    m_rs->setCurrentRow(cur.row());
            });
    // Sum fields and column types live on the record set, so the kept column list is pushed onto
    // the new one.
    setColumns(m_columns);
}

void Grid::syncFromRecordSet(int row)
{
    if (!m_rs || row < 0)
        return;
    const QModelIndex cur = currentIndex();
    if (!cur.isValid() || cur.row() != row) {
        int col = cur.isValid() ? cur.column() : 0;
        // The loop ends on the first shown column. For example, with columns 0 and 1 hidden and
        // the cursor in hidden column 4, col goes to 0, 1, 2 and stops at 2.
        for (int c = 0; c < m_rs->columnCount() && isColumnHidden(col); ++c)
            col = c;
        setCurrentIndex(m_rs->index(row, col));
    }
}

void Grid::setColumns(const QList<GridColumn> &columns)
{
    m_columns = columns;
    bool footers = false;
    bool editing = false;
    // Any column with a footer sum makes the footer visible, and any editable column turns on the
    // edit triggers.
    for (const GridColumn &gc : columns) {
        footers |= gc.footerSum;
        editing |= gc.editable;
    }
    if (m_rs) {
        QStringList sums;
        for (const GridColumn &gc : columns) {
            if (gc.footerSum)
                sums << gc.field;
            if (gc.type)
                m_rs->setFieldType(gc.field, *gc.type);
        }
        // The record set works out the sums for these fields, and readFooters() reads them back
        // through sum().
        m_rs->setSumFields(sums);
    }
    m_editable = editing;
    setEditTriggers(editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                  | QAbstractItemView::AnyKeyPressed
                            : QAbstractItemView::NoEditTriggers);
    m_footer->setVisible(footers);
    updateGeometries();
    applyColumns();
}

void Grid::applyColumns()
{
    if (!m_rs)
        return;
    // Before the first query the titles show over an empty list.
    if (m_rs->columnCount() == 0 && !m_rs->isOpen() && !m_columns.isEmpty()) {
        QStringList fields;
        for (const GridColumn &gc : std::as_const(m_columns))
            fields << gc.field;
        m_rs->setClosedFields(fields); // resets the model, which applies the columns
        return;
    }
    QHeaderView *h = horizontalHeader();
    const int n = m_rs->columnCount();
    if (m_columns.isEmpty()) {
        for (int c = 0; c < n; ++c)
            setColumnHidden(c, false);
    } else {
        // With a column list, every field starts hidden. Only listed fields that exist are shown
        // again, and unknown names are skipped.
        for (int c = 0; c < n; ++c)
            setColumnHidden(c, true);
        int visual = 0;
        for (const GridColumn &gc : std::as_const(m_columns)) {
            const int logical = m_rs->fieldIndex(gc.field);
            if (logical < 0)
                continue;
            setColumnHidden(logical, false);
            // Moving each shown section to the next visual slot lays the columns out in list
            // order, whatever their order in the query.
            h->moveSection(h->visualIndex(logical), visual++);
            setColumnWidth(logical, gc.width);
            m_rs->setHeaderData(logical, Qt::Horizontal, gc.title);
        }
    }
    // The order shown by the titles is the record set's.
    const auto [field, desc] = [&] {
        // For example, a sort of "price DESC" gives the field "price" and descending, "price"
        // alone gives ascending, and an empty sort hides the indicator.
        QString s = m_rs->sort();
        const bool d = s.endsWith(QStringLiteral(" DESC"), Qt::CaseInsensitive);
        return std::pair{d ? s.chopped(5).trimmed() : s, d};
    }();
    const int sorted = field.isEmpty() ? -1 : m_rs->fieldIndex(field);
    h->setSortIndicatorShown(sorted >= 0);
    h->setSortIndicator(sorted, desc ? Qt::DescendingOrder : Qt::AscendingOrder);
    syncFromRecordSet(m_rs->currentRow());
}

const GridColumn *Grid::columnOf(int logical) const
{
    if (!m_rs)
        return nullptr;
    const QString field = m_rs->fieldNames().value(logical);
    // The match is case-insensitive. A field missing from the list gives null, which edit() treats
    // as read-only.
    for (const GridColumn &gc : m_columns)
        if (gc.field.compare(field, Qt::CaseInsensitive) == 0)
            return &gc;
    return nullptr;
}

bool Grid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Only the columns declared editable take input; the rest stay read-only.
    if (index.isValid() && trigger != QAbstractItemView::NoEditTriggers) {
        const GridColumn *gc = columnOf(index.column());
        if (!gc || !gc->editable)
            return false;
    }
    return QTableView::edit(index, trigger, event);
}

void Grid::updateGeometries()
{
    // Stops re-entry while the margins are being changed below.
    if (m_placing)
        return;
    m_placing = true;
    QTableView::updateGeometries();
    // The table sets its margins for the headers; the footer row takes room below.
    QMargins m = viewportMargins();
    const int bottom = m_footer && m_footer->isVisibleTo(this) ? footerHeight() : 0;
    if (m.bottom() != bottom) {
        m.setBottom(bottom);
        setViewportMargins(m);
    }
    if (bottom > 0)
        fitVerticalRange();
    m_placing = false;
    placeFooter();
}

// The table measured its scroll range on the viewport without the footer's room; measured on
// the viewport as it is, the end of the list shows the last row whole above the footer.
void Grid::fitVerticalRange()
{
    QHeaderView *rows = verticalHeader();
    const int count = rows->count();
    const int height = viewport()->height();
    // The row titles end where the rows do: the header places the last row by its own height.
    QRect g = rows->geometry();
    g.setHeight(height);
    rows->setGeometry(g);
    QScrollBar *bar = verticalScrollBar();
    if (verticalScrollMode() == QAbstractItemView::ScrollPerPixel) {
        // In per-pixel mode the range is the total row height minus the visible height, and never
        // below zero.
        bar->setRange(0, std::max(0, rows->length() - height));
        bar->setPageStep(height);
        return;
    }
    int fit = 0;
    int used = 0;
    // Counts how many whole rows fit, starting from the last row. For example, a 100 px viewport
    // with 22 px rows fits 4 rows (88 px), so with 10 rows the bar runs from 0 to 6 with a page
    // step of 4.
    for (int v = count - 1; v >= 0; --v) {
        used += rows->sectionSize(rows->logicalIndex(v));
        if (used > height)
            break;
        ++fit;
    }
    bar->setRange(0, count - fit);
    bar->setPageStep(std::max(fit, 1));
}

// One default row height plus 2 px; with the constructor's rows that is 22 + 2 = 24.
int Grid::footerHeight() const { return verticalHeader()->defaultSectionSize() + 2; }

bool Grid::viewportEvent(QEvent *e)
{
    // A scroll bar that comes or goes resizes the viewport: the footer follows its bottom.
    if (e->type() == QEvent::Resize)
        placeFooter();
    return QTableView::viewportEvent(e);
}

void Grid::placeFooter()
{
    if (!m_footer || !m_footer->isVisibleTo(this))
        return;
    const QRect vp = viewport()->geometry();
    const int left = verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
    // Spans the row-title column and the viewport, just under the viewport's bottom edge inside
    // the reserved margin. raise() keeps it above the table's other child widgets.
    m_footer->setGeometry(vp.left() - left, vp.bottom() + 1, vp.width() + left, footerHeight());
    m_footer->raise();
}

void Grid::readFooters()
{
    m_footerTexts.clear();
    if (!m_rs)
        return;
    for (const GridColumn &gc : std::as_const(m_columns)) {
        if (!gc.footerSum || !m_rs->isOpen())
            continue;
        const int c = m_rs->fieldIndex(gc.field);
        // The column's declared type is used first, then the record set's type for the field, and
        // Currency for a field the record set lacks.
        const store::ColumnType type = gc.type ? *gc.type
                                      : c >= 0 ? m_rs->fieldType(c)
                                               : store::ColumnType::Currency;
        const QVariant sum = m_rs->sum(gc.field);
        QString text;
        // When the sum failed, the text stays empty instead of showing 0.
        if (!sum.isNull())
            text = store::displayText(type, sum);
        else if (m_rs->sumError().isEmpty())
            text = QStringLiteral("0"); // no rows
        // Keyed in lower case, so footerText() finds it whatever the case of the field name asked
        // for.
        m_footerTexts.insert(gc.field.toLower(), text);
    }
    m_footer->update();
    emit footersChanged();
    // The rows stay on screen; the sum that failed is said once the opening is over.
    if (m_rs->isOpen() && !m_rs->sumError().isEmpty()) {
        const QString text = m_rs->sumError();
        QMetaObject::invokeMethod(this, [this, text] { showError(this, text); },
                                  Qt::QueuedConnection);
    }
}

QString Grid::footerText(const QString &field) const { return m_footerTexts.value(field.toLower()); }

void Grid::onTitleClicked(int logical)
{
    // Does nothing when title sorting is off, when no record set is open, or for a column declared
    // not sortable.
    if (!m_titleSort || !m_rs || !m_rs->isOpen())
        return;
    if (const GridColumn *gc = columnOf(logical); gc && !gc->sortable)
        return;
    const QString field = m_rs->fieldNames().value(logical);
    const QString sort = m_rs->sort();
    QString next;
    // Clicks cycle through ascending, descending and unsorted. For example, "qty" becomes "qty
    // DESC", that becomes empty, and any other sort switches to "qty".
    if (sort.compare(field, Qt::CaseInsensitive) == 0)
        next = field + QStringLiteral(" DESC");
    else if (sort.compare(field + QStringLiteral(" DESC"), Qt::CaseInsensitive) == 0)
        next.clear();
    else
        next = field;
    // The database may take a moment over a large list. The cursor comes back before an
    // error is shown.
    guarded(this, [&] {
        struct WaitCursor
        {
            // Restoring in the destructor means an exception from setSort() still passes through
            // it on the way out.
            WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
            ~WaitCursor() { QApplication::restoreOverrideCursor(); }
        } wait;
        m_rs->setSort(next);
    });
}

FooterBar::FooterBar(QWidget *parent) : QLabel(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setMargin(3);
}

} // namespace ui
