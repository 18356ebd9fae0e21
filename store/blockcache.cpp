/*
 * Keeps a bounded least-recently-used set of row blocks. find and insert both stamp an entry with
 * a rising counter, and insert evicts the entry with the smallest stamp.
 */
#include "blockcache.h"

namespace store {

BlockCache::Rows *BlockCache::find(int block)
{
    auto it = m_blocks.find(block);
    if (it == m_blocks.end())
        return nullptr;
    it->lastUse = ++m_clock;
    return &it->rows;
}

BlockCache::Rows &BlockCache::insert(int block, Rows rows)
{
    m_blocks.remove(block);
    // Removing the block first means that re-inserting a held block never evicts another. With
    // capacity 0 the loop empties the cache, yet one block is still held.
    while (!m_blocks.isEmpty() && m_blocks.size() >= m_capacity) {
        auto oldest = m_blocks.begin();
        for (auto i = m_blocks.begin(); i != m_blocks.end(); ++i)
            if (i->lastUse < oldest->lastUse)
                oldest = i;
        m_blocks.erase(oldest);
    }
    return m_blocks.insert(block, Entry{std::move(rows), ++m_clock})->rows;
}

void BlockCache::dropFrom(int block)
{
    m_blocks.removeIf([block](const std::pair<const int &, Entry &> &b) { return b.first >= block; });
}

} // namespace store
