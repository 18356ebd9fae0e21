#pragma once

#include <QHash>
#include <QList>
#include <QVariantList>

namespace store {

// Blocks of rows read from the database, by block number, at most `capacity` of them: a new
// block pushes out the one used longest ago, so memory stays flat however far a view scrolls.
class BlockCache
{
public:
    using Rows = QList<QVariantList>;

    explicit BlockCache(int capacity) : m_capacity(capacity) {}

    // The block when held (and counts it as just used); null otherwise.
    Rows *find(int block);
    // Holds the block, first making room when full.
    Rows &insert(int block, Rows rows);
    // Forgets the block and every later one (rows after a deleted one move up).
    void dropFrom(int block);
    void clear() { m_blocks.clear(); }

    int size() const { return int(m_blocks.size()); }
    int capacity() const { return m_capacity; }
    bool contains(int block) const { return m_blocks.contains(block); }

private:
    struct Entry
    {
        Rows rows;
        quint64 lastUse = 0;
    };
    int m_capacity;
    quint64 m_clock = 0;
    QHash<int, Entry> m_blocks;
};

} // namespace store
