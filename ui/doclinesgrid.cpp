#include "doclinesgrid.h"

#include "messages.h"

#include "store/recordset.h"

#include <QAbstractItemDelegate>
#include <QStyledItemDelegate>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ui {

using store::Money;


namespace {
// Only the listed columns get an editor; the rest (the amount among them) are read-only.
class ColumnsDelegate : public QStyledItemDelegate
{
public:
    ColumnsDelegate(std::function<bool(int)> editable, QObject *parent)
        : QStyledItemDelegate(parent), m_editable(std::move(editable))
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        if (!m_editable(index.column()))
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    // A line posted by the cell before re-reads the row; an editor already open on the next
    // cell keeps its text selected, so what is typed replaces the value instead of following it.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (line && line->text() == index.data(Qt::EditRole).toString())
            return;
        QStyledItemDelegate::setEditorData(editor, index);
        if (line)
            line->selectAll();
    }

private:
    std::function<bool(int)> m_editable;
};
} // namespace

DocLinesGrid::DocLinesGrid(QWidget *parent)
    : QWidget(parent), m_grid(new Grid(this)), m_footer(new FooterBar(this))
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(m_grid, 1);
    v->addWidget(m_footer);
    m_grid->setTitleSort(false);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_grid->setItemDelegate(new ColumnsDelegate(
        [this](int column) {
            if (!m_rs)
                return false;
            return column == m_rs->fieldIndex(m_price) || column == m_rs->fieldIndex(m_quantity);
        },
        m_grid));
    // A finished cell edit is a finished line: post it, as a change of row would.
    connect(m_grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this] { postLine(); });
}

void DocLinesGrid::setRecordSet(store::RecordSet *rs, const QList<GridColumn> &columns)
{
    if (m_rs)
        disconnect(m_rs, nullptr, this, nullptr);
    m_rs = rs;
    m_columns = columns;
    m_grid->setRecordSet(rs);
    applyColumns();
    if (rs)
        connect(rs, &QAbstractItemModel::dataChanged, this, &DocLinesGrid::onDataChanged);
}

void DocLinesGrid::setFields(const QString &price, const QString &quantity, const QString &amount)
{
    m_price = price;
    m_quantity = quantity;
    m_amount = amount;
    applyColumns();
}

void DocLinesGrid::applyColumns()
{
    // The grid takes input only in columns declared editable: the price and the quantity.
    QList<GridColumn> columns = m_columns;
    for (GridColumn &c : columns)
        c.editable = c.field.compare(m_price, Qt::CaseInsensitive) == 0
                     || c.field.compare(m_quantity, Qt::CaseInsensitive) == 0;
    m_grid->setColumns(columns);
}

void DocLinesGrid::setSum(store::Database &db, const QString &sql, const QString &caption,
                          const store::Params &params)
{
    m_db = &db;
    m_sumSql = sql;
    m_sumParams = params;
    m_sumCaption = caption;
    refreshFooter();
}

void DocLinesGrid::setAmount()
{
    if (!m_amountRule)
        return;
    const bool was = m_settingAmount;
    m_settingAmount = true;
    try {
        m_rs->setField(m_amount, m_amountRule(m_rs->money(m_price), m_rs->money(m_quantity)));
    } catch (...) {
        m_settingAmount = was;
        throw;
    }
    m_settingAmount = was;
}

void DocLinesGrid::onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (m_settingAmount || !m_rs || !m_rs->isEditing() || topLeft.row() != m_rs->currentRow())
        return;
    const int price = m_rs->fieldIndex(m_price);
    const int quantity = m_rs->fieldIndex(m_quantity);
    const auto within = [&](int c) { return c >= topLeft.column() && c <= bottomRight.column(); };
    if (!within(price) && !within(quantity))
        return;
    try {
        setAmount();
    } catch (const store::Error &) {
        // Half-typed or out of range: postLine() reports it when the line is finished.
    }
}

bool DocLinesGrid::postLine()
{
    if (!m_rs || !m_rs->isEditing())
        return false;
    const bool ok = guarded(this, [this] {
        setAmount();
        if (m_lineCheck)
            m_lineCheck();
        m_rs->post();
    });
    if (!ok) {
        m_rs->cancel();
        m_postFailed = true;
        return false;
    }
    refreshFooter();
    emit linePosted();
    return true;
}

bool DocLinesGrid::finishEdit()
{
    QWidget *editor = m_grid->indexWidget(m_grid->currentIndex());
    if (!editor)
        return !m_rs || !m_rs->isEditing() || postLine();
    // The view takes the editor's text into the row; closing the editor posts the line.
    m_postFailed = false;
    emit m_grid->itemDelegate()->commitData(editor);
    emit m_grid->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return !m_postFailed;
}

void DocLinesGrid::refreshFooter()
{
    if (!m_db || m_sumSql.isEmpty())
        return;
    m_total = Money();
    m_footer->setText(m_sumCaption);
    guarded(this, [this] {
        const store::Query q = m_db->query(m_sumSql, m_sumParams);
        const QString field = q.fieldNames().value(0);
        m_total = q.isEmpty() || field.isEmpty() ? Money() : q.money(field);
        m_footer->setText(m_sumCaption + m_total.toString());
    });
}

} // namespace ui
