#pragma once

#include "database.h"
#include "statementshape.h"

#include <QMap>
#include <QSet>

namespace store {

// Reads a plain select of one table by position, a stretch at a time, with one prepared
// statement per direction. A stretch continues after the sort key and row id of a
// neighbouring row already read (the keys of rows read are kept by position), never after an
// OFFSET from the start, so where two stretches meet, rows another workstation added or
// deleted meanwhile are neither shown twice nor skipped, and no read lock outlives a read. A
// jump far from every row read starts at the nearest one, or at either end, and skips the
// rows between. Each row read carries its key in hidden columns after the visible ones.
class KeyPager
{
public:
    explicit KeyPager(Database &db) : m_db(db) {}

    // Starts over for `shape` ordered by `keyExpr` (empty: by the row id alone); `rowId` is
    // SQLite's row id or the server table's auto number.
    void start(const StatementShape &shape, const Params &params, const QString &rowId,
               const QString &keyExpr, bool descending);
    void clear();

    int hiddenColumns() const { return m_keyExpr.isEmpty() ? 1 : 2; }
    const QString &keyExpr() const { return m_keyExpr; }
    // The table and condition every count and sum of the rows reads: "from ... where ...".
    QString fromWhere() const;

    // The places of the rows: one stretch by row id, or the rows without a sort key and those
    // with one (empty keys first when ascending, last when descending).
    void placeByRowId(int count);
    void placeByKey(int count, qint64 withKey);

    // Whether SQLite's plan sorts every row the condition finds for each stretch read; then
    // chooseWalk() may walk the row ids instead.
    bool sortsEveryStretch(int count);
    void chooseWalk(int count);

    // The first `count` rows, read before the size is known; fields gets the visible names.
    QList<QVariantList> readFirst(int count, QStringList *fields);
    // Takes the first rows (readFirst) as read, for anchors.
    void tookFirst(int size, const QList<QVariantList> &rows);
    // Rows [from, to) in order; rows whose row id is in `skip` take no place. Rows deleted
    // since the count leave their places empty.
    QList<QVariantList> read(int from, int to, const QSet<qint64> &skip, QStringList *fields);
    // The row at `at` is gone: the rows after it move up one place.
    void removed(int at);
    // Where the row of that key stands in the order now; -1 when it cannot be told.
    int positionOf(const QVariant &key, qint64 rowid);

    int stretchesRead() const { return m_read; }

private:
    struct Key
    {
        QVariant key;
        qint64 rowid = 0;
    };
    // A part of the order paged by one key: rows whose sort key is null, rows with a key, or
    // every row when the order is the row id. Each keeps the keys of rows it has seen by
    // position, a sparse index that lets a read start next to a row already read.
    struct Region
    {
        enum Kind { RowId, NullKeys, Keys } kind = RowId;
        int start = 0;
        int size = 0;
        QMap<int, Key> anchors; // position in the region -> key of that row
    };

    QString hidden() const;
    QString regionWhere(const Region &r, bool desc, bool after) const;
    QString regionSql(const Region &r, bool reverse, bool after) const;
    void readRows(const QString &sql, const Params &params, QList<QVariantList> *rows,
                  QStringList *fields);
    void noteAnchor(Region &r, int pos, const QVariantList &row) const;
    QList<QVariantList> readRegion(Region &r, int from, int count, const QSet<qint64> &skip,
                                   QStringList *fields);

    Database &m_db;
    QString m_select, m_from, m_where;
    Params m_params;
    QString m_rowId;
    QString m_keyExpr;
    bool m_desc = false;
    bool m_notIndexed = false; // stretches walk the row ids rather than an index of the condition
    std::pair<qint64, qint64> m_walk; // the row ids the walk keeps within
    QList<Region> m_regions;
    int m_read = 0;
};

} // namespace store
