/*
 * An editable combo box whose drop-down is a table of several columns over its own item model.
 * setColumns sets the headers and the result column, which the box shows and takes its text from.
 * It should come before load, because load builds one item per configured column for each query
 * row. load keeps the box's text across the refill, valueOf maps that text back to a row, and
 * showPopup sizes the table to the column widths.
 */
#include "lookupcombo.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

namespace ui {

LookupCombo::LookupCombo(QWidget *parent)
    : QComboBox(parent), m_model(new QStandardItemModel(this)), m_table(new QTableView(this))
{
    setEditable(true);
    // Typed text is a value of its own, never added to the list.
    setInsertPolicy(QComboBox::NoInsert);
    // A completer would swap a typed prefix for the first listed name.
    setCompleter(nullptr);
    setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setShowGrid(false);
    setView(m_table);
}

void LookupCombo::setColumns(const QList<LookupColumn> &columns, const QString &resultField)
{
    m_columns = columns;
    m_model->setColumnCount(int(columns.size()));
    // With no field matching resultField case-insensitively, column 0 is the result; when several
    // match, the last one wins.
    m_resultColumn = 0;
    for (int c = 0; c < columns.size(); ++c) {
        m_model->setHeaderData(c, Qt::Horizontal, columns[c].title);
        if (columns[c].field.compare(resultField, Qt::CaseInsensitive) == 0)
            m_resultColumn = c;
    }
    setModelColumn(m_resultColumn);
}

void LookupCombo::load(store::Database &db, const QString &sql, const store::Params &params)
{
    store::Query q = db.query(sql, params);
    // Saved first so the text can be put back after the list is emptied, refilled and deselected.
    const QString typed = currentText();
    m_model->removeRows(0, m_model->rowCount());
    for (q.first(); !q.eof(); q.next()) {
        QList<QStandardItem *> row;
        for (const LookupColumn &c : std::as_const(m_columns))
            row << new QStandardItem(q.text(c.field));
        m_model->appendRow(row);
    }
    // Filling the list must not choose a row for the user.
    setCurrentIndex(-1);
    setEditText(typed);
}

QString LookupCombo::valueOf(const QString &field) const
{
    int col = -1;
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
            col = c;
    if (col < 0)
        return {};
    const QString text = currentText();
    // Compared exactly and case-sensitively; the first row whose result text equals the box's text
    // gives the value.
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->item(r, m_resultColumn)->text() == text)
            return m_model->item(r, col)->text();
    return {};
}

void LookupCombo::showPopup()
{
    // Every column shows; the list is as wide as its columns.
    int width = 0;
    for (int c = 0; c < m_columns.size(); ++c) {
        m_table->setColumnHidden(c, false);
        m_table->setColumnWidth(c, m_columns[c].width);
        width += m_columns[c].width;
    }
    m_table->horizontalHeader()->show();
    // Widths 100 and 60 give a table at least 164 pixels wide.
    m_table->setMinimumWidth(width + 4);
    QComboBox::showPopup();
}

} // namespace ui
