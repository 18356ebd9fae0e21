/*
 * Presents the result of one SQL statement as a table model with a cursor and an edit buffer.
 * open() parses the statement's shape and either reads every row into a list, or, when the
 * statement reads one table by key, asks the pager for rows one block at a time and keeps them in
 * a block cache. Rows this set appends live in a local list after the counted rows. edit(),
 * append() and setField() fill a buffer that post() writes through RowWriter and cancel() drops.
 * Footer sums are read alongside the count where possible, and a replaced database makes every
 * open set read again.
 */
#include "recordset.h"
#include "dates.h"
#include "rowwriter.h"

#include <QPointer>
#include <algorithm>

namespace store {

namespace {
// Another workstation deleted or changed the row since it was read.
const QString &kRowGone = RowWriter::rowGoneText();

QString quoted(const QString &id) { return u'"' + id + u'"'; }

// Trims, then strips one pair of "", [] or `` around a name, so "[产品列表]" gives 产品列表; a name
// shorter than two characters is returned trimmed but otherwise unchanged.
QString unquoted(QString id)
{
    id = id.trimmed();
    if (id.size() >= 2
        && ((id.front() == u'"' && id.back() == u'"') || (id.front() == u'[' && id.back() == u']')
            || (id.front() == u'`' && id.back() == u'`')))
        return id.mid(1, id.size() - 2);
    return id;
}

} // namespace

// The pager and the footer sums query the same database as the set. Listening for replaced lets
// every open set reread once the data file has been swapped.
RecordSet::RecordSet(Database &db, QObject *parent)
    : QAbstractTableModel(parent), m_db(db), m_pager(db), m_sums(db)
{
    connect(&db, &Database::replaced, this, &RecordSet::readAgainAfterReplace);
}

RecordSet::~RecordSet() = default;

// A pending edit or insert belongs to the data that was replaced, so it is cancelled before the
// requery.
void RecordSet::readAgainAfterReplace()
{
    if (!isOpen())
        return;
    // A window may close or delete this set while it hears of another set's new rows.
    const QPointer<RecordSet> self(this);
    try {
        if (isEditing())
            cancel();
        requery();
    } catch (const Error &e) {
        // Once the set has been destroyed, no member may be touched, so the error is dropped.
        if (!self)
            return;
        // The set is closed before the report, so a listener sees it empty rather than showing
        // rows from the old file.
        close();
        emit fetchFailed(e.retold(
            QStringLiteral("数据文件已经恢复，这个窗口的数据需要重新打开，请关闭后再打开它。\n\n%1")
                .arg(e.text())));
    }
}

// Only the rows, the cursor, the edit buffer and what was read are cleared. Titles, field types,
// the sort and the statement's plan stay as they are, so they carry over to the next open.
void RecordSet::resetContents()
{
    m_fields.clear();
    m_aliasOf.clear();
    m_pager.clear();
    m_blocks.clear();
    m_failedBlocks.clear();
    m_plainRows.clear();
    m_local.clear();
    m_localIds.clear();
    m_count = 0;
    m_current = -1;
    m_buffer.clear();
    m_original.clear();
    m_dirty.clear();
    m_sums.clear();
}

void RecordSet::open(const QString &sql, const Params &params)
{
    beginResetModel();
    resetContents();
    m_sql = sql;
    m_params = params;
    // A null m_table marks a statement whose rows cannot be changed: append, edit and remove then
    // throw.
    m_table = findTable(StatementShape::updatableTable(m_sql));
    m_plan = StatementShape::of(m_sql);
    m_aliasOf = m_plan.aliases;
    m_source = m_plan.from.isEmpty() ? nullptr : findTable(unquoted(m_plan.from));
    // On the server the table's auto number stands in for SQLite's row id; a table without
    // one is read whole.
    m_rowId = QStringLiteral("rowid");
    // On SQLite, rowid stays the key. On the server, keyed paging needs an auto-number column of
    // the source table, and without one the statement is read whole.
    if (m_plan.keyed && m_db.engine() != Engine::Sqlite) {
        const Column *id = m_source ? m_source->autoNumber() : nullptr;
        m_plan.keyed = id != nullptr;
        if (id)
            m_rowId = quoted(columnNameIn(id->name, m_db.engine()));
    }
    m_state = State::Browse;
    try {
        if (m_plan.keyed)
            openKeyed();
        else
            openPlain();
    } catch (...) {
        resetContents();
        m_state = State::Closed;
        endResetModel();
        emit stateChanged();
        throw;
    }
    // The cursor starts on the first row, or on none when the result is empty.
    m_current = rowCount() > 0 ? 0 : -1;
    endResetModel();
    emit stateChanged();
    emit currentRowChanged(m_current);
}

// ---- reading a statement whole -------------------------------------------------------------

void RecordSet::openPlain()
{
    // With a sort such as "金额 DESC", the statement is wrapped and ordered by "金额" desc, using the
    // column name the engine expects.
    const QString inner = wholeStatement();
    QString sql = inner;
    if (!m_sort.isEmpty()) {
        const auto [field, desc] = sortOf(m_sort);
        // Materialized, so the rows sorted are the rows the statement gives unsorted: the
        // engine may otherwise carry the order into a "limit" without one.
        // Empty values go where SQLite puts them on either engine (see withNullsFirst).
        sql = QStringLiteral("with \"__q\" as materialized (%1\n) select * from \"__q\" order by %2%3")
                  .arg(inner, quoted(columnNameIn(field, m_db.engine())),
                       desc ? QStringLiteral(" desc") : QString());
    }
    // Every row is moved into m_plainRows, and the field names come back from the same pass.
    m_fields = m_db.forEachRow(sql, m_params, [&](QVariantList &row) {
        m_plainRows.push_back(std::move(row));
        return true;
    });
    m_count = int(m_plainRows.size());
    readComputedSums();
}

// ---- paging by key -------------------------------------------------------------------------

std::pair<QString, bool> RecordSet::sortOf(const QString &sort)
{
    // "品名 desc" gives (品名, true), and "品名 asc" or "品名" gives (品名, false). The lengths 5 and 4 are
    // those of " DESC" and " ASC", so the suffix is only taken when a space precedes it.
    QString field = sort.trimmed();
    bool desc = false;
    if (field.endsWith(QStringLiteral(" DESC"), Qt::CaseInsensitive)) {
        desc = true;
        field = field.left(field.size() - 5).trimmed();
    } else if (field.endsWith(QStringLiteral(" ASC"), Qt::CaseInsensitive)) {
        field = field.left(field.size() - 4).trimmed();
    }
    return {field, desc};
}

void RecordSet::openKeyed()
{
    // The order: a title-click sort, else the statement's own; a row id column is the row id.
    QString column = m_plan.orderColumn;
    bool desc = m_plan.descending;
    if (!m_sort.isEmpty())
        std::tie(column, desc) = sortOf(m_sort);
    // A column is looked up only when the statement names a source table and an order column.
    const Column *c = m_source && !column.isEmpty() ? m_source->column(column) : nullptr;
    const bool rowid = column.compare(QStringLiteral("rowid"), Qt::CaseInsensitive) == 0;
    // An order by something that is no known column of the table (an alias, a position, a
    // table the schema does not name) is applied by reading the statement whole.
    if (!column.isEmpty() && !rowid && !c) {
        m_plan.keyed = false;
        openPlain();
        return;
    }
    // With no order column, or ordering by rowid or by an auto number, rows are paged by the row
    // id itself. Any other known column is paged by its own key.
    const bool byRowId = column.isEmpty() || rowid || c->type == ColumnType::AutoNumber;
    m_pager.start(m_plan, m_params, m_rowId,
                  byRowId ? QString() : quoted(columnNameIn(c->name, m_db.engine())), desc);

    if (byRowId) {
        // The row-id plan is placed with no count first, only so the pager can say whether its
        // reads would sort every matching row.
        m_pager.placeByRowId(0);
        if (m_pager.sortsEveryStretch(BlockSize)) {
            // The condition is served by an index that then sorts every matching row for each
            // block; a walk along the row ids may serve better.
            readCounts(&m_count, nullptr, false);
            m_pager.placeByRowId(m_count);
            // A walk is chosen only when the result spans more than one block.
            if (m_count > BlockSize)
                m_pager.chooseWalk(m_count);
            // Reading an empty range still gives the field names of an empty result.
            if (m_count == 0)
                m_pager.read(0, 0, {}, &m_fields);
            else
                block(0);
            readComputedSums();
            return;
        }
        // The first block tells the size of a small result without counting.
        BlockCache::Rows b = m_pager.readFirst(BlockSize, &m_fields);
        // A first block shorter than BlockSize is the whole result, so its size is the count.
        // Counting is skipped unless more rows may follow or the direct sums need the pass anyway;
        // with whole set, readCounts keeps the block's count and reads only the sums.
        const bool whole = b.size() < BlockSize;
        m_count = int(b.size());
        if (!whole || !directSums().isEmpty())
            readCounts(&m_count, nullptr, whole);
        m_pager.tookFirst(m_count, b);
        // The counted size can fall below the block's size when rows vanish between the two reads.
        // The block is then not cached, so it is read again later.
        if (!b.isEmpty() && m_count >= b.size())
            m_blocks.insert(0, std::move(b));
        readComputedSums();
        return;
    }
    // Rows without a sort key come first in ascending order and last in descending order;
    // each stretch pages by its own key.
    qint64 withKey = 0;
    // withKey counts the rows whose sort key is not empty. With m_count it tells the pager where
    // the stretch without a key ends.
    readCounts(&m_count, &withKey, false);
    m_pager.placeByKey(m_count, withKey);
    if (m_count == 0)
        m_pager.read(0, 0, {}, &m_fields);
    else
        block(0);
    readComputedSums();
}

const BlockCache::Rows &RecordSet::block(int b) const
{
    // Views read through the const data(), so the cache is filled behind a const_cast.
    auto *self = const_cast<RecordSet *>(this);
    if (const BlockCache::Rows *held = self->m_blocks.find(b))
        return *held;
    const int start = b * BlockSize;
    // The last block stops at m_count. Rows from m_count onward come from m_local, never from the
    // pager.
    const int end = std::min(m_count, start + BlockSize);
    // Rows this set posted itself are listed after the counted ones.
    BlockCache::Rows rows = self->m_pager.read(start, end, m_localIds, &self->m_fields);
    return self->m_blocks.insert(b, std::move(rows));
}

const QVariantList &RecordSet::rowValues(int row) const
{
    // An empty list stands for a row that cannot be read: out of range, or missing from a short
    // block. edit() and remove() treat it as a row another workstation has taken away.
    static const QVariantList gone;
    if (row >= m_count) {
        const int l = row - m_count;
        return l >= 0 && l < m_local.size() ? m_local[l].values : gone;
    }
    if (!m_plan.keyed)
        return row >= 0 && row < m_plainRows.size() ? m_plainRows[row] : gone;
    const BlockCache::Rows &b = block(row / BlockSize);
    const int i = row % BlockSize;
    return i < b.size() ? b[i] : gone;
}

void RecordSet::dropBlocksFrom(int row)
{
    // Rows before the removed one keep their places, so only blocks from the one holding it onward
    // are dropped. Their failure marks go too, so those blocks are tried again.
    const int first = row / BlockSize;
    m_blocks.dropFrom(first);
    m_failedBlocks.removeIf([first](int b) { return b >= first; });
}

// ---- counts and sums -----------------------------------------------------------------------

// The table column a result field shows, when the statement reads one table directly.
QString RecordSet::directColumn(const QString &field) const
{
    // Only a keyed set reads its source table directly. A field maps to a column by its own name,
    // or else through the statement's alias, looked up in lower case.
    if (!m_plan.keyed || !m_source)
        return {};
    if (const Column *c = m_source->column(field))
        return c->name;
    if (const Column *c = m_source->column(m_aliasOf.value(field.toLower())))
        return c->name;
    return {};
}

QList<FooterSums::Item> RecordSet::directSums() const
{
    QList<FooterSums::Item> out;
    for (const QString &f : m_sums.fields())
        if (const QString c = directColumn(f); !c.isEmpty())
            out.push_back({f, quoted(c)});
    return out;
}

QString RecordSet::titleOf(const QString &field) const
{
    return m_titles.value(field.toLower(), field);
}

// A single select gives the count, the count of rows with a sort key and the direct sums. If that
// select fails while it carries sums, it is run again without them and each sum is read apart, so
// one bad sum does not lose the count. With sumsOnly, *count keeps the value it already has.
void RecordSet::readCounts(int *count, qint64 *withKey, bool sumsOnly)
{
    const QString from = m_pager.fromWhere();
    QStringList cols{QStringLiteral("count(*) as \"__n\"")};
    if (withKey)
        cols << QStringLiteral("count(%1) as \"__v\"").arg(m_pager.keyExpr());
    const QList<FooterSums::Item> direct = directSums();
    bool withSums = !direct.isEmpty();
    Query q;
    try {
        // One pass over the rows gives the size and the footers.
        q = m_db.query(QStringLiteral("select %1 %2")
                           .arg((cols + FooterSums::columnsFor(direct)).join(", "), from),
                       m_params);
    } catch (const Error &) {
        if (!withSums)
            throw;
        withSums = false;
        q = m_db.query(QStringLiteral("select %1 %2").arg(cols.join(", "), from), m_params);
        m_sums.readEach(from, m_params, direct, [this](const QString &f) { return titleOf(f); });
    }
    if (!sumsOnly)
        *count = int(q.integer("__n"));
    if (withKey)
        *withKey = q.integer("__v");
    if (withSums)
        m_sums.take(q, direct);
}

// Computed result columns are summed over the statement itself, once its fields are known;
// a field the result does not have gets no sum.
void RecordSet::readComputedSums()
{
    // Only fields that are no table column but are in the result are summed here. Direct ones were
    // taken in readCounts.
    QList<FooterSums::Item> rest;
    for (const QString &f : m_sums.fields())
        if (directColumn(f).isEmpty() && fieldIndex(f) >= 0)
            rest.push_back({f, quoted(f)});
    if (rest.isEmpty())
        return;
    // A keyed statement is rebuilt from its select, from and where, without its order, using "1=1"
    // when it has no condition.
    const QString inner = m_plan.keyed
        ? QStringLiteral("select %1 from %2 where %3")
              .arg(m_plan.select, m_plan.from,
                   m_plan.where.isEmpty() ? QStringLiteral("1=1") : m_plan.where)
        : wholeStatement();
    m_sums.readEach(QStringLiteral("from (%1\n) as \"__q\"").arg(inner), m_params, rest,
                    [this](const QString &f) { return titleOf(f); });
}

QString RecordSet::wholeStatement() const { return m_plan.whole; }

void RecordSet::setSumFields(const QStringList &fields) { m_sums.setFields(fields); }

QVariant RecordSet::sum(const QString &field) const { return m_sums.value(field); }

// ---- the cursor and the model --------------------------------------------------------------

void RecordSet::requery() { open(m_sql, m_params); }

void RecordSet::close()
{
    beginResetModel();
    // The field names outlive the close, so a bound view keeps its columns while the set is
    // closed.
    const QStringList fields = m_fields;
    resetContents();
    m_fields = fields;
    m_state = State::Closed;
    endResetModel();
    emit stateChanged();
}

void RecordSet::setClosedFields(const QStringList &fields)
{
    // An open set takes its fields from its statement, so this only applies while it is closed.
    if (m_state != State::Closed)
        return;
    beginResetModel();
    m_fields = fields;
    endResetModel();
}

// rowCount already includes every row, and data() reads blocks as views reach them, so there is
// nothing more to fetch.
bool RecordSet::canFetchMore(const QModelIndex &) const { return false; }

void RecordSet::fetchMore(const QModelIndex &) {}

void RecordSet::fetchAll()
{
    if (!m_plan.keyed || m_state == State::Closed)
        return;
    // Blocks are read from the start up to the whole result or CachedBlocks blocks, whichever is
    // fewer.
    const int blocks = std::min((m_count + BlockSize - 1) / BlockSize, int(CachedBlocks));
    for (int b = 0; b < blocks; ++b)
        block(b);
}

int RecordSet::fieldIndex(const QString &name) const
{
    // The match ignores letter case, and the first matching field wins.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

ColumnType RecordSet::fieldType(int column) const
{
    // A type set through setFieldType comes first. Then comes the source column by name, then by
    // alias, and last a type judged from the column's name.
    const QString name = m_fields.value(column);
    if (auto it = m_types.find(name.toLower()); it != m_types.end())
        return *it;
    if (m_source) {
        if (const Column *c = m_source->column(name))
            return c->type;
        if (const Column *c = m_source->column(m_aliasOf.value(name.toLower())))
            return c->type;
    }
    return typeOfColumnName(m_aliasOf.value(name.toLower(), name));
}

void RecordSet::setFieldType(const QString &field, ColumnType type)
{
    m_types.insert(field.toLower(), type);
    const int c = fieldIndex(field);
    // The whole column is repainted, as the display text of every row depends on the type.
    if (c >= 0 && rowCount() > 0)
        emit dataChanged(index(0, c), index(rowCount() - 1, c));
}

void RecordSet::setCurrentRow(int row)
{
    if (row == m_current)
        return;
    // Moving away would leave the buffer applied to a row other than the one it was read from.
    if (isEditing())
        throw Error(QStringLiteral("当前记录正在编辑，请先保存或取消"));
    // A row out of range leaves no current row rather than being clamped.
    m_current = (row >= 0 && row < rowCount()) ? row : -1;
    emit currentRowChanged(m_current);
}

QVariant RecordSet::storedAt(int row, int c) const
{
    // While editing, the current row shows the buffer, not the row as read.
    if (isEditing() && row == m_current)
        return m_buffer.value(c);
    return rowValues(row).value(c);
}

QVariant RecordSet::valueAt(int row, const QString &field) const
{
    const int c = fieldIndex(field);
    if (c < 0)
        throw Error(QStringLiteral("找不到字段“%1”").arg(field));
    if (row < 0 || row >= rowCount())
        throw Error(QStringLiteral("没有当前记录（字段“%1”）").arg(field));
    return storedAt(row, c);
}

QVariantList RecordSet::rowAt(int row) const
{
    if (row < 0 || row >= rowCount())
        throw Error(QStringLiteral("没有第%1条记录").arg(row + 1));
    if (isEditing() && row == m_current)
        return m_buffer;
    return rowValues(row);
}

QVariant RecordSet::value(const QString &field) const { return valueAt(m_current, field); }

QString RecordSet::text(const QString &field) const
{
    const QVariant v = value(field);
    // A Money value formats itself. Anything else is shown by the type of its field.
    if (v.userType() == qMetaTypeId<Money>())
        return v.value<Money>().toString();
    return displayText(fieldType(fieldIndex(field)), v);
}

Money RecordSet::money(const QString &field) const
{
    const int c = fieldIndex(field);
    // The value goes through the same conversion post() uses before it becomes Money, so the
    // reading and the writing agree.
    return toMoney(converted(c, value(field)), field);
}

void RecordSet::setState(State s)
{
    m_state = s;
    emit stateChanged();
}

void RecordSet::append()
{
    if (m_state == State::Closed)
        throw Error(QStringLiteral("数据集没有打开"));
    if (!m_table)
        throw Error(QStringLiteral("该数据集不能修改"));
    // Any pending edit is posted first, so a failing post keeps the set on that row.
    if (isEditing())
        post();
    // The new row goes after every counted row, and stays there once posted.
    const int row = rowCount();
    beginInsertRows({}, row, row);
    LocalRow r;
    // The new row holds one empty value per field, and the buffer starts as a copy of it.
    r.values = QVariantList(m_fields.size());
    m_local.push_back(r);
    m_buffer = r.values;
    m_dirty.clear();
    m_current = row;
    m_state = State::Insert;
    endInsertRows();
    emit currentRowChanged(m_current);
    emit stateChanged();
}

void RecordSet::edit()
{
    if (!m_table)
        throw Error(QStringLiteral("该数据集不能修改"));
    if (isEditing())
        return;
    // With nothing to edit, an edit starts a new row.
    if (rowCount() == 0 || m_current < 0) {
        append();
        return;
    }
    const QVariantList &row = rowValues(m_current);
    if (row.isEmpty())
        throw Error(kRowGone);
    // The row as read now is what the update must still find.
    m_original = row.mid(0, m_fields.size());
    m_buffer = m_original;
    m_dirty.clear();
    setState(State::Edit);
}

void RecordSet::setField(const QString &field, const QVariant &value)
{
    const int c = fieldIndex(field);
    if (c < 0)
        throw Error(QStringLiteral("找不到字段“%1”").arg(field));
    if (!isEditing())
        edit();
    // Only columns marked dirty are converted and written by post().
    m_buffer[c] = value;
    m_dirty.insert(c);
    emit dataChanged(index(m_current, c), index(m_current, c));
}

QVariant RecordSet::converted(int c, const QVariant &v) const
{
    return RowWriter::stored(m_fields.value(c), fieldType(c), v);
}

void RecordSet::post()
{
    if (!isEditing())
        return;
    // Convert everything first: a bad amount must leave the database untouched.
    QVariantList stored = m_buffer;
    for (int c : std::as_const(m_dirty))
        stored[c] = converted(c, m_buffer[c]);
    // Money in every column, dirty or not, is turned into the engine's form.
    for (QVariant &v : stored)
        if (v.userType() == qMetaTypeId<Money>())
            v = m_db.toEngine(v);

    QList<int> cols(m_dirty.begin(), m_dirty.end());
    std::sort(cols.begin(), cols.end());
    // The auto-number column is never written: on insert its value comes back from the writer.
    const Column *key = m_table->autoNumber();
    const int keyIndex = key ? fieldIndex(key->name) : -1;
    cols.removeAll(keyIndex);
    const int local = localIndex(m_current);
    // The check and the write share one transaction, opened here only when none is already open,
    // so they commit together.
    std::optional<Transaction> tx;
    if (m_rowCheck) {
        if (!m_db.inTransaction())
            tx.emplace(m_db);
        QStringList changed;
        for (int c : std::as_const(cols))
            changed << m_fields[c];
        m_rowCheck(changed);
    }
    RowWriter writer(m_db, *m_table);
    QStringList names;
    QVariantList values;
    for (int c : std::as_const(cols)) {
        names << m_fields[c];
        values << stored[c];
    }
    if (m_state == State::Insert) {
        const qint64 id = writer.insert(names, values);
        if (tx)
            tx->commit();
        // The new id fills the key field, and m_localIds records the posted row's id.
        if (keyIndex >= 0)
            stored[keyIndex] = id;
        m_local[local].rowid = id;
        m_localIds.insert(id);
        m_local[local].values = stored;
    } else {
        // The update is given every field's value as read, alongside the changed names and values.
        writer.update(m_fields, m_original, names, values);
        if (tx)
            tx->commit();
        storeRow(m_current, stored);
    }
    m_buffer.clear();
    m_original.clear();
    m_dirty.clear();
    setState(State::Browse);
    emit dataChanged(index(m_current, 0), index(m_current, columnCount() - 1));
}

void RecordSet::setRowCheck(std::function<void(const QStringList &)> check)
{
    m_rowCheck = std::move(check);
}

void RecordSet::storeRow(int row, const QVariantList &values)
{
    // A keyed row outside the cache is left alone, and its block is read again from the database
    // later.
    if (row >= m_count) {
        m_local[localIndex(row)].values = values;
    } else if (!m_plan.keyed) {
        m_plainRows[row] = values;
    } else if (BlockCache::Rows *held = m_blocks.find(row / BlockSize)) {
        QVariantList &cached = (*held)[row % BlockSize];
        // The hidden key columns stay as read: they place the row in the order.
        for (int c = 0; c < values.size() && c < cached.size(); ++c)
            cached[c] = values[c];
    }
}

void RecordSet::cancel()
{
    // A cancelled insert takes its local row away. The cursor stays at the same place, or moves to
    // the last row.
    if (m_state == State::Insert) {
        const int row = m_current;
        beginRemoveRows({}, row, row);
        m_local.removeAt(localIndex(row));
        m_state = State::Browse;
        m_current = rowCount() == 0 ? -1 : std::min(row, rowCount() - 1);
        endRemoveRows();
        emit currentRowChanged(m_current);
    } else if (m_state == State::Edit) {
        m_state = State::Browse;
        emit dataChanged(index(m_current, 0), index(m_current, columnCount() - 1));
    } else {
        return;
    }
    m_buffer.clear();
    m_original.clear();
    m_dirty.clear();
    emit stateChanged();
}

void RecordSet::remove()
{
    if (!m_table)
        throw Error(QStringLiteral("该数据集不能修改"));
    // A row not yet posted is cancelled, not removed from the database.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_current < 0 || m_current >= rowCount())
        throw Error(QStringLiteral("没有可删除的记录"));
    const QVariantList row = rowValues(m_current);
    if (row.isEmpty())
        throw Error(kRowGone);
    // The row is deleted by its values as read, so a row changed elsewhere is not matched.
    RowWriter(m_db, *m_table).remove(m_fields, row);
    const int at = m_current;
    m_state = State::Browse;
    beginRemoveRows({}, at, at);
    if (at >= m_count) {
        // A posted local row leaves both the local list and the ids of posted rows.
        m_localIds.remove(m_local[localIndex(at)].rowid);
        m_local.removeAt(localIndex(at));
    } else {
        --m_count;
        if (!m_plan.keyed) {
            m_plainRows.removeAt(at);
        } else {
            // Rows after it move up one place: their blocks and keys are read again.
            m_pager.removed(at);
            dropBlocksFrom(at);
        }
    }
    m_current = rowCount() == 0 ? -1 : std::min(at, rowCount() - 1);
    endRemoveRows();
    emit currentRowChanged(m_current);
    emit stateChanged();
}

void RecordSet::setSort(const QString &sort)
{
    const QString next = sort.trimmed();
    // A closed set keeps the sort for its next open, without checking the field.
    if (m_state == State::Closed) {
        m_sort = next;
        return;
    }
    const QString field = sortOf(next).first;
    // An unknown field is refused with the order unchanged.
    if (!field.isEmpty() && fieldIndex(field) < 0)
        throw Error(QStringLiteral("找不到排序字段“%1”").arg(field));
    if (isEditing())
        post();
    // The current row stays current in the new order.
    qint64 rowid = -1;
    QVariant key;
    if (m_plan.keyed && m_current >= 0 && m_current < m_count) {
        const QVariantList &row = rowValues(m_current);
        if (!row.isEmpty()) {
            // A keyed row ends with its row id. Together with the sort field's value, it finds the
            // row again after the requery.
            rowid = row.last().toLongLong();
            if (!field.isEmpty())
                key = row.value(fieldIndex(field));
        }
    }
    const QString previous = m_sort;
    m_sort = next;
    try {
        requery();
    } catch (...) {
        // A failed requery puts the old sort back, so the next open uses the order that worked.
        m_sort = previous;
        throw;
    }
    if (rowid >= 0 && m_plan.keyed) {
        // The position is trusted only when the row there has the same row id.
        const int at = m_pager.positionOf(key, rowid);
        const QVariantList &row = at >= 0 && at < m_count ? rowValues(at) : QVariantList();
        if (!row.isEmpty() && row.last().toLongLong() == rowid)
            setCurrentRow(at);
    }
}

int RecordSet::rowCount(const QModelIndex &parent) const
{
    // Counted rows come first, then the rows this set appended.
    return parent.isValid() ? 0 : m_count + int(m_local.size());
}

int RecordSet::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant RecordSet::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int c = index.column();
    if (role == Qt::TextAlignmentRole) {
        // Amounts line up on the right, like figures in a ledger.
        if (fieldType(c) == ColumnType::Currency)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const int r = index.row();
    // Views ask from inside paint and scroll events, which no exception may cross: a block
    // that cannot be read is reported once and shows empty.
    const int b = r / BlockSize;
    // A failed block stays empty without being read again. dropBlocksFrom or a new open clears the
    // mark.
    if (m_plan.keyed && r < m_count && m_failedBlocks.contains(b))
        return {};
    QVariant v;
    try {
        v = storedAt(r, c);
    } catch (const Error &e) {
        auto *self = const_cast<RecordSet *>(this);
        self->m_failedBlocks.insert(b);
        emit self->fetchFailed(e);
        return {};
    }
    if (v.userType() == qMetaTypeId<Money>())
        return v.value<Money>().toString();
    // A field being typed into shows its raw text, not a formatted value.
    if (isEditing() && r == m_current && m_dirty.contains(c))
        return v.toString();
    return displayText(fieldType(c), v);
}

bool RecordSet::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_table)
        return false;
    // Only the current row takes edits: the buffer belongs to it.
    if (index.row() != m_current)
        return false;
    // Leave untouched fields alone: a bound form writes every field back on submit.
    if (value.typeId() == QMetaType::QString && !m_dirty.contains(index.column())
        && value.toString() == data(index, Qt::EditRole).toString())
        return true;
    setField(m_fields[index.column()], value);
    return true;
}

QVariant RecordSet::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Horizontal) {
        const QString field = m_fields.value(section);
        return m_titles.value(field.toLower(), field);
    }
    // Rows are numbered from one in the vertical header.
    return section + 1;
}

bool RecordSet::setHeaderData(int section, Qt::Orientation o, const QVariant &value, int role)
{
    if (o != Qt::Horizontal || section < 0 || section >= m_fields.size()
        || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    m_titles.insert(m_fields[section].toLower(), value.toString());
    emit headerDataChanged(o, section, section);
    return true;
}

Qt::ItemFlags RecordSet::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Cells are editable only when the statement's table can be changed.
    if (m_table && index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace store
