#include "keypager.h"

#include <algorithm>

namespace store {

namespace {
const QString kInternal = QStringLiteral("__");
}

void KeyPager::start(const StatementShape &shape, const Params &params, const QString &rowId,
                     const QString &keyExpr, bool descending)
{
    clear();
    m_select = shape.select;
    m_from = shape.from;
    m_where = shape.where;
    m_params = params;
    m_rowId = rowId;
    m_keyExpr = keyExpr;
    m_desc = descending;
}

void KeyPager::clear()
{
    m_regions.clear();
    m_notIndexed = false;
    m_walk = {};
    m_read = 0;
}

QString KeyPager::fromWhere() const
{
    return QStringLiteral("from %1 where %2")
        .arg(m_from, m_where.isEmpty() ? QStringLiteral("1=1") : m_where);
}

void KeyPager::placeByRowId(int count) { m_regions = {Region{Region::RowId, 0, count, {}}}; }

void KeyPager::placeByKey(int count, qint64 withKey)
{
    Region nulls{Region::NullKeys, 0, int(count - withKey), {}};
    Region keys{Region::Keys, 0, int(withKey), {}};
    if (m_desc) {
        nulls.start = keys.size;
        m_regions = {keys, nulls};
    } else {
        keys.start = nulls.size;
        m_regions = {nulls, keys};
    }
}

bool KeyPager::sortsEveryStretch(int count)
{
    // The server's planner weighs an index of the condition against one of the order itself
    // for each statement; a walk along the row ids is SQLite's remedy.
    if (m_db.engine() != Engine::Sqlite || m_regions.isEmpty())
        return false;
    Params p = m_params;
    p.set(kInternal + "n", count).set(kInternal + "s", 0);
    const QString sql = regionSql(m_regions[0], false, false);
    for (Query q = m_db.query(QStringLiteral("explain query plan ") + sql, p); !q.eof(); q.next())
        if (q.text(QStringLiteral("detail")).contains(QStringLiteral("TEMP B-TREE"), Qt::CaseInsensitive))
            return true;
    return false;
}

// Where the matches lie dense between the first and the last of them, walking the row ids
// within that stretch stops after a block's worth. Finding the stretch costs a pass over the
// matches: done where they are few, and where many may still leave a long run of other rows
// before the first of them (recent days at the end of a long table).
void KeyPager::chooseWalk(int count)
{
    const QString where = m_where.isEmpty() ? QStringLiteral("1=1") : m_where;
    const Query table = m_db.query(
        QStringLiteral("select (select min(rowid) from %1) as \"__lo\", "
                       "(select max(rowid) from %1) as \"__hi\"").arg(m_from));
    m_walk = {table.integer("__lo"), table.integer("__hi")};
    const qint64 n = count;
    const qint64 tableSpan = m_walk.second - m_walk.first + 1;
    if (n * 16 < tableSpan) {
        const Query q = m_db.query(
            QStringLiteral("select min(rowid) as \"__lo\", max(rowid) as \"__hi\" from %1 where %2")
                .arg(m_from, where), m_params);
        m_walk = {q.integer("__lo"), q.integer("__hi")};
        m_notIndexed = n * 16 >= m_walk.second - m_walk.first + 1;
        return;
    }
    m_notIndexed = true;
    if (n * 3 >= tableSpan * 2)
        return;
    // Only the end the walk starts from matters.
    const QString end = m_desc ? QStringLiteral("max") : QStringLiteral("min");
    const Query q = m_db.query(QStringLiteral("select %1(rowid) as \"__e\" from %2 where %3")
                                   .arg(end, m_from, where), m_params);
    (m_desc ? m_walk.second : m_walk.first) = q.integer("__e");
}

QString KeyPager::hidden() const
{
    // The server hands the key over as its own text, so a stretch continues after exactly
    // that value (a timestamp keeps its fraction of a second, an amount its four places).
    const QString key = m_db.engine() == Engine::Sqlite ? m_keyExpr : m_keyExpr + QStringLiteral("::text");
    return (m_keyExpr.isEmpty() ? QString() : key + QStringLiteral(" as \"__k\", "))
           + m_rowId + QStringLiteral(" as \"__r\"");
}

// The conditions and order of one region read in one direction; "after" continues after the
// row whose key is bound to :__k and :__r.
QString KeyPager::regionWhere(const Region &r, bool desc, bool after) const
{
    QStringList conds;
    if (!m_where.isEmpty())
        conds << u'(' + m_where + u')';
    const QString cmp = desc ? QStringLiteral("<") : QStringLiteral(">");
    switch (r.kind) {
    case Region::RowId:
        if (m_notIndexed)
            conds << QStringLiteral("rowid between %1 and %2").arg(m_walk.first).arg(m_walk.second);
        if (after)
            conds << QStringLiteral("%1 %2 :__r").arg(m_rowId, cmp);
        break;
    case Region::NullKeys:
        conds << m_keyExpr + QStringLiteral(" is null");
        if (after)
            conds << QStringLiteral("%1 %2 :__r").arg(m_rowId, cmp);
        break;
    case Region::Keys:
        conds << m_keyExpr + QStringLiteral(" is not null");
        if (after)
            conds << QStringLiteral("(%1, %2) %3 (:__k, :__r)").arg(m_keyExpr, m_rowId, cmp);
        break;
    }
    return conds.isEmpty() ? QStringLiteral("1=1") : conds.join(QStringLiteral(" and "));
}

QString KeyPager::regionSql(const Region &r, bool reverse, bool after) const
{
    const bool desc = m_desc != reverse;
    const QString dir = desc ? QStringLiteral(" desc") : QString();
    const QString order = r.kind == Region::Keys
        ? m_keyExpr + dir + QStringLiteral(", ") + m_rowId + dir
        : m_rowId + dir;
    const QString from = m_notIndexed ? m_from + QStringLiteral(" not indexed") : m_from;
    return QStringLiteral("select %1, %2 from %3 where %4 order by %5 limit :__n offset :__s")
        .arg(m_select, hidden(), from, regionWhere(r, desc, after), order);
}

void KeyPager::readRows(const QString &sql, const Params &params, QList<QVariantList> *rows,
                        QStringList *fields)
{
    const QStringList names = m_db.forEachRow(sql, params, [&](QVariantList &row) {
        rows->push_back(std::move(row));
        return true;
    });
    if (fields && fields->isEmpty())
        *fields = names.mid(0, names.size() - hiddenColumns());
}

QList<QVariantList> KeyPager::readFirst(int count, QStringList *fields)
{
    Params p = m_params;
    p.set(kInternal + "n", count).set(kInternal + "s", 0);
    QList<QVariantList> rows;
    readRows(regionSql(m_regions[0], false, false), p, &rows, fields);
    return rows;
}

void KeyPager::tookFirst(int size, const QList<QVariantList> &rows)
{
    m_regions[0].size = size;
    if (rows.isEmpty() || size < rows.size())
        return;
    noteAnchor(m_regions[0], 0, rows.first());
    noteAnchor(m_regions[0], int(rows.size()) - 1, rows.last());
    ++m_read;
}

void KeyPager::noteAnchor(Region &r, int pos, const QVariantList &row) const
{
    const int n = int(row.size());
    if (n < hiddenColumns())
        return;
    Key k;
    k.rowid = row[n - 1].toLongLong();
    if (hiddenColumns() == 2)
        k.key = row[n - 2];
    // A binary fraction cannot travel as a parameter; such a row is no anchor.
    if (k.key.typeId() == QMetaType::Double)
        return;
    r.anchors.insert(pos, k);
}

QList<QVariantList> KeyPager::readRegion(Region &r, int from, int count, const QSet<qint64> &skip,
                                         QStringList *fields)
{
    // Start next to the nearest row read before, from either side, or at either end.
    int skipFwd = from;
    const Key *fwd = nullptr;
    auto it = r.anchors.lowerBound(from);
    if (it != r.anchors.begin()) {
        auto prev = std::prev(it);
        skipFwd = from - prev.key() - 1;
        fwd = &prev.value();
    }
    int skipRev = r.size - (from + count);
    const Key *rev = nullptr;
    auto next = r.anchors.lowerBound(from + count);
    if (next != r.anchors.end()) {
        skipRev = next.key() - (from + count);
        rev = &next.value();
    }
    const bool reverse = skipRev < skipFwd;
    const Key *anchor = reverse ? rev : fwd;
    Params p = m_params;
    // Rows to leave out are listed elsewhere; they take no place here.
    p.set(kInternal + "n", count + int(skip.size()))
        .set(kInternal + "s", reverse ? skipRev : skipFwd);
    if (anchor)
        p.set(kInternal + "k", anchor->key).set(kInternal + "r", anchor->rowid);
    QList<QVariantList> got;
    readRows(regionSql(r, reverse, anchor != nullptr), p, &got, fields);
    ++m_read;
    if (!skip.isEmpty())
        got.removeIf([&](const QVariantList &row) { return skip.contains(row.last().toLongLong()); });
    if (got.size() > count)
        got.resize(count);
    if (reverse)
        std::reverse(got.begin(), got.end());
    // Rows deleted elsewhere since the count leave their places empty.
    const int missing = count - int(got.size());
    if (missing > 0) {
        if (reverse)
            got.insert(0, missing, QVariantList());
        else
            got.insert(got.size(), missing, QVariantList());
    }
    noteAnchor(r, from, got.first());
    noteAnchor(r, from + count - 1, got.last());
    return got;
}

QList<QVariantList> KeyPager::read(int from, int to, const QSet<qint64> &skip, QStringList *fields)
{
    QList<QVariantList> rows;
    for (Region &r : m_regions) {
        const int a = std::max(from, r.start);
        const int b = std::min(to, r.start + r.size);
        if (a < b)
            rows += readRegion(r, a - r.start, b - a, skip, fields);
    }
    if (from >= to && fields && fields->isEmpty() && !m_regions.isEmpty()) {
        // No rows: the statement still tells its fields.
        Params p = m_params;
        p.set(kInternal + "n", 0).set(kInternal + "s", 0);
        QList<QVariantList> none;
        readRows(regionSql(m_regions[0], false, false), p, &none, fields);
    }
    return rows;
}

void KeyPager::removed(int at)
{
    for (Region &r : m_regions) {
        if (at >= r.start + r.size) {
            continue;
        } else if (at >= r.start) {
            --r.size;
            const int local = at - r.start;
            r.anchors.removeIf([local](const std::pair<const int &, Key &> &a) { return a.first >= local; });
        } else {
            --r.start;
        }
    }
}

int KeyPager::positionOf(const QVariant &key, qint64 rowid)
{
    if (key.typeId() == QMetaType::Double)
        return -1;
    const Region *in = nullptr;
    for (const Region &r : std::as_const(m_regions))
        if (r.kind == Region::RowId || (r.kind == Region::NullKeys) == key.isNull())
            in = &r;
    if (!in)
        return -1;
    // The rows before it are the rows after it read backwards.
    Params p = m_params;
    p.set(kInternal + "k", key).set(kInternal + "r", rowid);
    const Query q = m_db.query(QStringLiteral("select count(*) as \"__n\" from %1 where %2")
                                   .arg(m_from, regionWhere(*in, !m_desc, true)),
                               p);
    return in->start + int(q.integer("__n"));
}

} // namespace store
