#pragma once

#include "store/database.h"

#include <QComboBox>
#include <QList>

class QStandardItemModel;
class QTableView;

namespace ui {

struct LookupColumn
{
    QString field;
    QString title;
    int width = 100;
};

// An editable drop-down over a small result: the list shows several columns under their
// titles, choosing a row puts one column's text in the box, and typed text is kept as typed.
class LookupCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit LookupCombo(QWidget *parent = nullptr);

    // The listed columns; `resultField` is the one whose text the box takes.
    void setColumns(const QList<LookupColumn> &columns, const QString &resultField);
    // Re-reads the rows; the box keeps its text. Throws store::Error.
    void load(store::Database &db, const QString &sql, const store::Params &params = {});

    QTableView *table() const { return m_table; }
    QStandardItemModel *rows() const { return m_model; }
    // The text of `field` in the row whose result column equals the box's text; empty when
    // no row does (typed text).
    QString valueOf(const QString &field) const;

    void showPopup() override;

private:
    QStandardItemModel *m_model;
    QTableView *m_table;
    QList<LookupColumn> m_columns;
    int m_resultColumn = 0;
};

} // namespace ui
