#pragma once

#include "database.h"
#include "schema.h"

#include <QAbstractTableModel>
#include <QSet>

namespace store {

// A result set shown in grids and bound to edit dialogs. Rows are fetched in blocks as a view
// scrolls, each block by a statement of its own, so no read lock outlives a fetch. Opened with
// "select * from <table>" it is updatable: append, edit, post, cancel and delete the current
// row. A sort ("field" or "field DESC") is applied on the client.
class RecordSet : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class State { Closed, Browse, Insert, Edit };
    static constexpr int BlockSize = 256;

    explicit RecordSet(Database &db, QObject *parent = nullptr);

    void open(const QString &sql, const Params &params = {});
    void requery();
    void close();
    QString sql() const { return m_sql; }
    State state() const { return m_state; }
    bool isOpen() const { return m_state != State::Closed; }
    const Table *table() const { return m_table; } // null unless updatable

    bool isEmpty() const { return rowCount() == 0; }
    void fetchAll(); // throws when a block cannot be read
    int fieldIndex(const QString &name) const; // letter case ignored; -1 when absent
    QStringList fieldNames() const { return m_fields; }

    // The cursor.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    bool eof() const { return m_current < 0 || m_current >= rowCount(); }
    QVariant value(const QString &field) const;  // stored value of the current row
    QString text(const QString &field) const;
    Money money(const QString &field) const;
    QVariant valueAt(int row, const QString &field) const;

    // Editing the current row. setField takes stored values, Money, dates or text as typed;
    // text is converted to the column's type when the row is posted.
    void append();
    void edit(); // on an empty set this starts a new row instead
    void setField(const QString &field, const QVariant &value);
    void post(); // throws; the row stays in its edit state when the post fails
    void cancel();
    void remove();
    bool isEditing() const { return m_state == State::Insert || m_state == State::Edit; }

    void setSort(const QString &sort);
    QString sort() const { return m_sort; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    // A column title kept by field name across reopening.
    bool setHeaderData(int section, Qt::Orientation o, const QVariant &value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

signals:
    void currentRowChanged(int row);
    void stateChanged();
    // A block a view asked for could not be read; the rows fetched so far stay.
    void fetchFailed(const QString &text);

private:
    struct Row
    {
        QVariantList values;
        qint64 seq = 0;
    };
    QList<Row> fetchBlock();
    void fetchNext(); // the next block into the model; throws
    std::pair<int, bool> sortKey(const QString &sort) const; // column (-1: none), descending
    void applySort();
    QVariant converted(int column, const QVariant &v) const;
    QString whereOfRow(const Row &row, Params &params) const;
    void setState(State s);

    Database &m_db;
    QString m_sql;
    Params m_params;
    bool m_blockwise = false;
    bool m_atEnd = true;
    qint64 m_fetchedFromDb = 0;
    qint64 m_nextSeq = 0;
    QSet<qint64> m_insertedKeys;
    const Table *m_table = nullptr;
    QStringList m_fields;
    QList<Row> m_rows;
    int m_current = -1;
    State m_state = State::Closed;
    QVariantList m_buffer;
    QSet<int> m_dirty;
    QString m_sort;
    QHash<QString, QString> m_titles;
};

} // namespace store
