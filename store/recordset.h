#pragma once

#include "blockcache.h"
#include "database.h"
#include "footersums.h"
#include "keypager.h"
#include "schema.h"
#include "statementshape.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QMap>
#include <QSet>
#include <functional>
#include <optional>

namespace store {

// A result set shown in grids and bound to edit dialogs: the Qt model over the statement's
// shape, a key pager, a bounded block cache, footer sums and a row writer. The set knows its
// size from a count and reads only the blocks asked for (see KeyPager, BlockCache); a
// statement that is no plain select of one table is read whole. Opened with "select * from
// <table>" it is updatable: append, edit, post, cancel and delete the current row. A sort
// ("field" or "field DESC") re-opens the statement with an order by in the database, so text
// sorts by the database's collation.
class RecordSet : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class State { Closed, Browse, Insert, Edit };
    static constexpr int BlockSize = 256;
    static constexpr int CachedBlocks = 48;

    explicit RecordSet(Database &db, QObject *parent = nullptr);
    ~RecordSet() override;

    void open(const QString &sql, const Params &params = {});
    void requery();
    // Closing keeps the field names, so a grid keeps its column titles over an empty list.
    void close();
    // The fields a set that has never been opened shows (column titles before the first query).
    void setClosedFields(const QStringList &fields);
    QString sql() const { return m_sql; }
    Database &database() const { return m_db; }
    State state() const { return m_state; }
    bool isOpen() const { return m_state != State::Closed; }
    const Table *table() const { return m_table; } // null unless updatable
    bool isPagedByKey() const { return m_plan.keyed; }

    bool isEmpty() const { return rowCount() == 0; }
    // Reads the rows into the cache as far as it holds them; throws when a block cannot be read.
    void fetchAll();
    int fieldIndex(const QString &name) const; // letter case ignored; -1 when absent
    QStringList fieldNames() const { return m_fields; }
    // The stored type of a result column: its table column, the column an alias names, or a
    // type set here (kept across reopening); by its name only when none of these is known.
    ColumnType fieldType(int column) const;
    void setFieldType(const QString &field, ColumnType type);

    // Sums over the whole result, read with the count when the set opens. A sum the engine
    // cannot compute (beyond the range of an amount) leaves sumError() set and the rows shown.
    void setSumFields(const QStringList &fields);
    QVariant sum(const QString &field) const; // stored value; null when no rows or unknown
    QString sumError() const { return m_sums.error(); }

    // The cursor.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    bool eof() const { return m_current < 0 || m_current >= rowCount(); }
    QVariant value(const QString &field) const;  // stored value of the current row
    QString text(const QString &field) const;
    Money money(const QString &field) const;
    QVariant valueAt(int row, const QString &field) const; // throws when it cannot be read
    // Every stored value of a row at once, by result column (readers of whole rows); values
    // past the last field may follow, and a row deleted meanwhile is empty.
    QVariantList rowAt(int row) const;

    // Editing the current row. setField takes stored values, Money, dates or text as typed;
    // text is converted to the column's type when the row is posted.
    void append();
    void edit(); // on an empty set this starts a new row instead
    void setField(const QString &field, const QVariant &value);
    void post(); // throws; the row stays in its edit state when the post fails
    // Runs in post() once the typed values are converted and before anything is written, with
    // the fields the row changes; it refuses the row by throwing. The check and the write hold
    // the write lock together, so what the check reads still holds when the row is written.
    void setRowCheck(std::function<void(const QStringList &changed)> check);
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
    // Every row is counted when the set opens: views never need to ask for more.
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

    // Blocks read from the database since the set opened (for tests and benchmarks).
    int blocksRead() const { return m_pager.stretchesRead(); }
    int cachedBlocks() const { return m_blocks.size(); }

signals:
    void currentRowChanged(int row);
    void stateChanged();
    // A block a view asked for could not be read; its rows show empty.
    void fetchFailed(const store::Error &e);

private:
    // Once the data behind the connection are replaced, an open set reads its statement
    // again: no window keeps rows of the old file. Pending edits are dropped. A set that
    // cannot be read again is closed and says through fetchFailed that its window must be
    // opened again.
    void readAgainAfterReplace();

    struct LocalRow // appended here: pending, or posted after the set was counted
    {
        QVariantList values;
        qint64 rowid = -1;
    };

    void openPlain();
    void openKeyed();
    void resetContents();
    static std::pair<QString, bool> sortOf(const QString &sort); // field, descending
    const BlockCache::Rows &block(int b) const; // throws; visible values, then hidden keys
    const QVariantList &rowValues(int row) const; // throws; empty when the row is gone
    void storeRow(int row, const QVariantList &values);
    void dropBlocksFrom(int row);
    QVariant storedAt(int row, int column) const; // edit buffer for the current row
    QString directColumn(const QString &field) const;
    QList<FooterSums::Item> directSums() const;
    QString titleOf(const QString &field) const;
    void readCounts(int *count, qint64 *withKey, bool sumsOnly);
    void readComputedSums();
    QString wholeStatement() const;
    int localIndex(int row) const { return row - m_count; }

    QVariant converted(int column, const QVariant &v) const;
    void setState(State s);

    Database &m_db;
    QString m_sql;
    Params m_params;
    StatementShape m_plan;
    const Table *m_table = nullptr;   // updatable
    const Table *m_source = nullptr;  // the one table read, when known
    QStringList m_fields;
    QHash<QString, QString> m_aliasOf; // result field -> table column it shows (lower case)

    // Keyed paging.
    KeyPager m_pager;
    BlockCache m_blocks{CachedBlocks};
    QSet<int> m_failedBlocks;
    QString m_rowId;    // the row id: SQLite's own, or the server table's auto number
    // Whole reading (plain statements).
    QList<QVariantList> m_plainRows;

    int m_count = 0; // rows of the database counted when opened
    QList<LocalRow> m_local;
    QSet<qint64> m_localIds;

    int m_current = -1;
    State m_state = State::Closed;
    QVariantList m_buffer;
    QVariantList m_original; // the row being edited as it was read
    QSet<int> m_dirty;
    std::function<void(const QStringList &)> m_rowCheck;
    QString m_sort;
    QHash<QString, QString> m_titles;
    QHash<QString, ColumnType> m_types;
    FooterSums m_sums;
};

} // namespace store
