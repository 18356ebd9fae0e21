#include "recordset.h"
#include "dates.h"

#include <QRegularExpression>
#include <algorithm>

namespace store {

namespace {
// "select * from <table>" with nothing but an optional where/order after it.
const Table *updatableTable(const QString &sql)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+\"?([^\\s\"]+)\"?(\\s|$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    return m.hasMatch() ? findTable(m.captured(1)) : nullptr;
}

// Another workstation deleted or changed the row since it was read.
const QString kRowGone = QStringLiteral("找不到要更新的记录，它可能已被其他用户删除或修改，请刷新后重试");

int compareStored(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    return QVariant::compare(a, b) == QPartialOrdering::Less      ? -1
           : QVariant::compare(a, b) == QPartialOrdering::Greater ? 1
                                                                  : 0;
}
} // namespace

RecordSet::RecordSet(Database &db, QObject *parent) : QAbstractTableModel(parent), m_db(db) {}

void RecordSet::open(const QString &sql, const Params &params)
{
    beginResetModel();
    m_sql = sql;
    m_params = params;
    m_table = updatableTable(sql);
    m_blockwise = !sql.contains(QRegularExpression(QStringLiteral("\\blimit\\b"),
                                                   QRegularExpression::CaseInsensitiveOption));
    m_rows.clear();
    m_fields.clear();
    m_insertedKeys.clear();
    m_fetchedFromDb = 0;
    m_nextSeq = 0;
    m_atEnd = false;
    m_buffer.clear();
    m_dirty.clear();
    m_state = State::Browse;
    try {
        m_rows = fetchBlock();
        if (!m_sort.isEmpty())
            applySort();
    } catch (...) {
        m_state = State::Closed;
        m_rows.clear();
        m_atEnd = true;
        m_current = -1;
        endResetModel();
        throw;
    }
    m_current = m_rows.isEmpty() ? -1 : 0;
    endResetModel();
    emit stateChanged();
    emit currentRowChanged(m_current);
}

void RecordSet::requery() { open(m_sql, m_params); }

void RecordSet::close()
{
    beginResetModel();
    m_rows.clear();
    m_fields.clear();
    m_atEnd = true;
    m_current = -1;
    m_state = State::Closed;
    endResetModel();
    emit stateChanged();
}

QList<RecordSet::Row> RecordSet::fetchBlock()
{
    QString sql = m_sql;
    if (m_blockwise) {
        // On a line of its own, so a trailing line comment or semicolon cannot swallow it.
        sql = sql.trimmed();
        while (sql.endsWith(u';'))
            sql = sql.chopped(1).trimmed();
        sql += QStringLiteral("\nlimit %1 offset %2").arg(BlockSize).arg(m_fetchedFromDb);
    }
    int got = 0;
    QList<Row> block;
    const int keyIndex = m_table && m_table->autoNumber() ? fieldIndex(m_table->autoNumber()->name) : -1;
    const QStringList fields = m_db.forEachRow(sql, m_params, [&](QVariantList &values) {
        ++got;
        // A row this set posted itself is already listed.
        if (keyIndex >= 0 && !m_insertedKeys.isEmpty()
            && m_insertedKeys.remove(values[keyIndex].toLongLong()))
            return true;
        block.push_back({std::move(values), m_nextSeq++});
        return true;
    });
    if (m_fields.isEmpty())
        m_fields = fields;
    m_fetchedFromDb += got;
    m_atEnd = !m_blockwise || got < BlockSize;
    return block;
}

bool RecordSet::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_state != State::Closed && !m_atEnd;
}

void RecordSet::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // Views ask from inside paint and scroll events, which no exception may cross: a failed
    // block ends the fetching of this result and is reported by signal.
    try {
        fetchNext();
    } catch (const Error &e) {
        m_atEnd = true;
        emit fetchFailed(e.text());
    }
}

void RecordSet::fetchNext()
{
    const QList<Row> block = fetchBlock();
    if (block.isEmpty())
        return;
    // A pending new row stays last, after every fetched one.
    const bool pending = m_state == State::Insert;
    const int at = int(m_rows.size()) - (pending ? 1 : 0);
    beginInsertRows({}, at, at + int(block.size()) - 1);
    for (int i = 0; i < block.size(); ++i)
        m_rows.insert(at + i, block[i]);
    if (pending)
        m_current = int(m_rows.size()) - 1;
    endInsertRows();
    if (pending)
        emit currentRowChanged(m_current);
}

void RecordSet::fetchAll()
{
    while (canFetchMore())
        fetchNext();
}

int RecordSet::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void RecordSet::setCurrentRow(int row)
{
    if (row == m_current)
        return;
    if (isEditing())
        throw Error(QStringLiteral("当前记录正在编辑，请先保存或取消"));
    m_current = (row >= 0 && row < m_rows.size()) ? row : -1;
    emit currentRowChanged(m_current);
}

QVariant RecordSet::valueAt(int row, const QString &field) const
{
    const int c = fieldIndex(field);
    if (c < 0)
        throw Error(QStringLiteral("找不到字段“%1”").arg(field));
    if (row < 0 || row >= m_rows.size())
        throw Error(QStringLiteral("没有当前记录（字段“%1”）").arg(field));
    if (isEditing() && row == m_current)
        return m_buffer[c];
    return m_rows[row].values[c];
}

QVariant RecordSet::value(const QString &field) const { return valueAt(m_current, field); }

QString RecordSet::text(const QString &field) const
{
    const QVariant v = value(field);
    if (v.userType() == qMetaTypeId<Money>())
        return v.value<Money>().toString();
    return displayText(field, v);
}

Money RecordSet::money(const QString &field) const
{
    const int c = fieldIndex(field);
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
    if (isEditing())
        post();
    // The new row goes after the rows fetched so far; later blocks are fetched in front of it
    // and it is not fetched again once posted.
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    Row r;
    r.values = QVariantList(m_fields.size());
    r.seq = m_nextSeq++;
    m_rows.push_back(r);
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
    if (m_rows.isEmpty() || m_current < 0) {
        append();
        return;
    }
    m_buffer = m_rows[m_current].values;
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
    m_buffer[c] = value;
    m_dirty.insert(c);
    emit dataChanged(index(m_current, c), index(m_current, c));
}

QVariant RecordSet::converted(int c, const QVariant &v) const
{
    const QString name = m_fields.value(c);
    const Column *col = m_table ? m_table->column(name) : nullptr;
    const ColumnType type = col ? col->type : typeOfColumnName(name);
    if (v.isNull() || v.userType() == qMetaTypeId<Money>())
        return v;
    const bool isText = v.typeId() == QMetaType::QString;
    const QString s = isText ? v.toString().trimmed() : QString();
    switch (type) {
    case ColumnType::Currency:
        if (!isText)
            return v;
        if (s.isEmpty())
            return QVariant();
        if (auto m = Money::tryParse(s))
            return QVariant::fromValue(*m);
        throw Error(QStringLiteral("“%1”必须是数字，“%2”不是有效的数字").arg(name, v.toString()));
    case ColumnType::Integer:
    case ColumnType::AutoNumber: {
        if (!isText)
            return v;
        if (s.isEmpty())
            return QVariant();
        bool ok = false;
        const qint64 n = s.toLongLong(&ok);
        if (!ok)
            throw Error(QStringLiteral("“%1”必须是整数，“%2”不是有效的整数").arg(name, v.toString()));
        return n;
    }
    case ColumnType::DateTime:
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().isValid() ? QVariant(dateToDb(v.toDate())) : QVariant();
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().isValid() ? QVariant(dateTimeToDb(v.toDateTime())) : QVariant();
        if (s.isEmpty())
            return QVariant();
        if (!dateTimeFromDb(s).isValid())
            throw Error(QStringLiteral("“%1”不是有效的日期：%2").arg(name, v.toString()));
        return dateTimeToDb(dateTimeFromDb(s));
    default:
        return v;
    }
}

QString RecordSet::whereOfRow(const Row &row, Params &params) const
{
    if (const Column *key = m_table->autoNumber()) {
        params.set("__key", row.values[fieldIndex(key->name)]);
        return QStringLiteral(" where \"%1\"=:__key").arg(key->name);
    }
    // No row identity: match every stored value, as the row was read, letter case included.
    const bool sqlite = m_db.engine() == Engine::Sqlite;
    QStringList conds;
    for (int c = 0; c < m_fields.size(); ++c) {
        const QString p = QStringLiteral("__o%1").arg(c);
        if (row.values[c].isNull()) {
            conds << QStringLiteral("\"%1\" is null").arg(m_fields[c]);
        } else {
            conds << QStringLiteral("\"%1\"=:%2").arg(m_fields[c], p)
                         + (sqlite ? QStringLiteral(" COLLATE BINARY") : QString());
            params.set(p, row.values[c]);
        }
    }
    // Rows alike in every column (two equal regions) are one row each: change only one.
    if (sqlite)
        return QStringLiteral(" where rowid in (select rowid from \"%1\" where %2 limit 1)")
            .arg(m_table->name, conds.join(" and "));
    return " where " + conds.join(" and ");
}

void RecordSet::post()
{
    if (!isEditing())
        return;
    // Convert everything first: a bad amount must leave the database untouched.
    QVariantList stored = m_buffer;
    for (int c : std::as_const(m_dirty))
        stored[c] = converted(c, m_buffer[c]);
    for (QVariant &v : stored)
        if (v.userType() == qMetaTypeId<Money>())
            v = m_db.toEngine(v);

    Params params;
    QList<int> cols(m_dirty.begin(), m_dirty.end());
    std::sort(cols.begin(), cols.end());
    const Column *key = m_table->autoNumber();
    const int keyIndex = key ? fieldIndex(key->name) : -1;
    cols.removeAll(keyIndex);
    if (m_state == State::Insert) {
        QStringList names, marks;
        for (int c : cols) {
            names << u'"' + m_fields[c] + u'"';
            marks << QStringLiteral(":__v%1").arg(c);
            params.set(QStringLiteral("__v%1").arg(c), stored[c]);
        }
        const QString sql = names.isEmpty()
            ? QStringLiteral("insert into \"%1\" default values").arg(m_table->name)
            : QStringLiteral("insert into \"%1\" (%2) values (%3)")
                  .arg(m_table->name, names.join(", "), marks.join(", "));
        m_db.exec(sql, params);
        if (keyIndex >= 0) {
            stored[keyIndex] = m_db.lastInsertId();
            m_insertedKeys.insert(stored[keyIndex].toLongLong());
        }
    } else if (!cols.isEmpty()) {
        QStringList sets;
        for (int c : cols) {
            sets << QStringLiteral("\"%1\"=:__v%2").arg(m_fields[c]).arg(c);
            params.set(QStringLiteral("__v%1").arg(c), stored[c]);
        }
        const QString sql = QStringLiteral("update \"%1\" set %2").arg(m_table->name, sets.join(", "))
                            + whereOfRow(m_rows[m_current], params);
        if (m_db.exec(sql, params) == 0)
            throw Error(kRowGone);
    }
    m_rows[m_current].values = stored;
    m_buffer.clear();
    m_dirty.clear();
    setState(State::Browse);
    emit dataChanged(index(m_current, 0), index(m_current, columnCount() - 1));
}

void RecordSet::cancel()
{
    if (m_state == State::Insert) {
        const int row = m_current;
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        m_state = State::Browse;
        m_current = m_rows.isEmpty() ? -1 : std::min(row, int(m_rows.size()) - 1);
        endRemoveRows();
        emit currentRowChanged(m_current);
    } else if (m_state == State::Edit) {
        m_state = State::Browse;
        emit dataChanged(index(m_current, 0), index(m_current, columnCount() - 1));
    } else {
        return;
    }
    m_buffer.clear();
    m_dirty.clear();
    emit stateChanged();
}

void RecordSet::remove()
{
    if (!m_table)
        throw Error(QStringLiteral("该数据集不能修改"));
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_current < 0 || m_current >= m_rows.size())
        throw Error(QStringLiteral("没有可删除的记录"));
    Params params;
    if (m_db.exec(QStringLiteral("delete from \"%1\"").arg(m_table->name)
                      + whereOfRow(m_rows[m_current], params),
                  params)
        == 0)
        throw Error(kRowGone);
    const int row = m_current;
    // A row this set posted and no block has reached yet is not counted in the offset.
    const Column *key = m_table->autoNumber();
    const bool counted = !key
        || !m_insertedKeys.remove(m_rows[row].values[fieldIndex(key->name)].toLongLong());
    m_state = State::Browse;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    if (counted && m_fetchedFromDb > 0)
        --m_fetchedFromDb;
    m_current = m_rows.isEmpty() ? -1 : std::min(row, int(m_rows.size()) - 1);
    endRemoveRows();
    emit currentRowChanged(m_current);
    emit stateChanged();
}

void RecordSet::setSort(const QString &sort)
{
    if (m_state == State::Closed) {
        m_sort = sort.trimmed();
        return;
    }
    sortKey(sort.trimmed()); // an unknown field is refused with the order unchanged
    if (isEditing())
        post();
    const QString previous = m_sort;
    m_sort = sort.trimmed();
    beginResetModel();
    try {
        applySort();
    } catch (...) {
        // A block that failed to arrive: the rows keep their order under the old sort.
        m_sort = previous;
        endResetModel();
        emit currentRowChanged(m_current);
        throw;
    }
    endResetModel();
    if (!m_rows.isEmpty() && m_current < 0)
        m_current = 0;
    emit currentRowChanged(m_current);
}

std::pair<int, bool> RecordSet::sortKey(const QString &sort) const
{
    QString field = sort;
    bool desc = false;
    if (field.endsWith(QStringLiteral(" DESC"), Qt::CaseInsensitive)) {
        desc = true;
        field = field.left(field.size() - 5).trimmed();
    } else if (field.endsWith(QStringLiteral(" ASC"), Qt::CaseInsensitive)) {
        field = field.left(field.size() - 4).trimmed();
    }
    const int c = field.isEmpty() ? -1 : fieldIndex(field);
    if (!field.isEmpty() && c < 0)
        throw Error(QStringLiteral("找不到排序字段“%1”").arg(field));
    return {c, desc};
}

void RecordSet::applySort()
{
    const std::pair<int, bool> key = sortKey(m_sort);
    const int c = key.first;
    const bool desc = key.second;
    if (!m_sort.isEmpty())
        while (!m_atEnd)
            m_rows += fetchBlock();
    const qint64 currentSeq = m_current >= 0 && m_current < m_rows.size() ? m_rows[m_current].seq : -1;
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row &a, const Row &b) {
        if (c < 0)
            return a.seq < b.seq;
        const int r = compareStored(a.values[c], b.values[c]);
        if (r != 0)
            return desc ? r > 0 : r < 0;
        return a.seq < b.seq;
    });
    m_current = -1;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].seq == currentSeq)
            m_current = i;
}

int RecordSet::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordSet::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant RecordSet::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole) {
        // Amounts line up on the right, like figures in a ledger.
        if (typeOfColumnName(m_fields[index.column()]) == ColumnType::Currency)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const int r = index.row();
    const int c = index.column();
    const QVariant v = (isEditing() && r == m_current) ? m_buffer[c] : m_rows[r].values[c];
    if (v.userType() == qMetaTypeId<Money>())
        return v.value<Money>().toString();
    if (isEditing() && r == m_current && m_dirty.contains(c))
        return v.toString();
    return displayText(m_fields[c], v);
}

bool RecordSet::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_table)
        return false;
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
    if (m_table && index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace store
