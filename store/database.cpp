/*
 * Implements the connection layer. Params and Query carry values in and rows out. The conversion
 * functions turn stored values into money and display text. Database sends every statement through
 * run(), which prepares it once via the open Dialect, keeps it in a cache that drops the least
 * recently used statement, binds the values, and on a lost server connection reconnects and
 * retries once outside a transaction. begin(), commit() and rollback() keep m_inTransaction, which
 * run() and execAlone() consult. A process-wide last-commit timer paces begin().
 */
#include "database.h"
#include "dialect.h"
#include "dates.h"
#include "schema.h"

#include <QElapsedTimer>
#include <QThread>

#include <optional>
#include <QSqlError>

namespace store {

// Replaces the first item whose name matches ignoring letter case, so "Id" then "id" leave one
// item. Otherwise it appends.
Params &Params::set(const QString &name, const QVariant &value)
{
    for (auto &item : m_items)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0) {
            item.second = value;
            return *this;
        }
    m_items.push_back({name, value});
    return *this;
}

// Duplicates are possible here; value() returns the first of equal names.
Params &Params::add(const QString &name, const QVariant &value)
{
    m_items.push_back({name, value});
    return *this;
}

// An exact-case match wins over an earlier case-insensitive one. With items "ID" and "id",
// value("id") returns the second item. An empty QVariant means absent.
QVariant Params::value(const QString &name) const
{
    for (const auto &item : m_items)
        if (item.first == name)
            return item.second;
    for (const auto &item : m_items)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            return item.second;
    return {};
}

// ---- Query ---------------------------------------------------------------------------------

Query::Query(QStringList fields, QList<QVariantList> rows)
    : m_fields(std::move(fields)), m_rows(std::move(rows))
{
}

// Linear search for the first field that matches ignoring letter case; -1 when there is none.
int Query::indexOf(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Query::value(const QString &name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw Error(QStringLiteral("找不到字段“%1”").arg(name));
    // Covers an empty result and a cursor moved before first() or past last().
    if (m_pos < 0 || m_pos >= m_rows.size())
        throw Error(QStringLiteral("没有当前记录（字段“%1”）").arg(name));
    return m_rows[m_pos][i];
}

QString Query::text(const QString &name) const { return displayText(name, value(name)); }

Money Query::money(const QString &name) const { return toMoney(value(name), name); }

qint64 Query::integer(const QString &name) const
{
    const QVariant v = value(name);
    // Null reads as 0; only a non-null value that cannot convert throws.
    if (v.isNull())
        return 0;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!ok)
        throw Error(QStringLiteral("字段“%1”的值“%2”不是整数").arg(name, v.toString()));
    return n;
}

QDateTime Query::dateTime(const QString &name) const
{
    const QVariant v = value(name);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    // Anything else is taken as stored text and parsed by dateTimeFromDb.
    return dateTimeFromDb(v.toString());
}

// Integer variants are taken as Money units, a Money variant is returned as is, and any other
// value is parsed from its text. Null gives a default Money.
Money toMoney(const QVariant &v, const QString &fieldName)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return Money::fromUnits(v.toLongLong());
    default:
        break;
    }
    if (v.canConvert<Money>() && v.userType() == qMetaTypeId<Money>())
        return v.value<Money>();
    // Text stored by hand or a decimal from another engine.
    auto m = Money::tryParse(v.toString());
    if (!m)
        throw Error(QStringLiteral("字段“%1”的值“%2”不是有效的金额").arg(fieldName, v.toString()));
    return *m;
}

QString displayText(ColumnType type, const QVariant &stored)
{
    if (stored.isNull())
        return {};
    switch (type) {
    case ColumnType::Currency:
        // Integer storage is formatted as Money; text from other storage is shown unchanged.
        if (stored.typeId() == QMetaType::LongLong || stored.typeId() == QMetaType::Int)
            return Money::fromUnits(stored.toLongLong()).toString();
        return stored.toString();
    case ColumnType::DateTime:
        if (stored.typeId() == QMetaType::QDateTime)
            return dateTimeToDb(stored.toDateTime());
        return displayDateTime(stored.toString());
    case ColumnType::Date:
        if (stored.typeId() == QMetaType::QDateTime || stored.typeId() == QMetaType::QDate)
            return stored.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        return displayDate(stored.toString());
    default:
        return stored.toString();
    }
}

QString displayText(const QString &fieldName, const QVariant &stored)
{
    // The column type is inferred from the field name by typeOfColumnName.
    return displayText(typeOfColumnName(fieldName), stored);
}

// ---- Database ------------------------------------------------------------------------------

QString connectionStringValue(const QString &cs, const QString &key)
{
    // Parts without '=' or with an empty key (eq == 0) are skipped, and the first matching key
    // wins. For "Provider=X; Data Source = a.db", the key "data source" gives "a.db".
    for (const QString &part : cs.split(u';')) {
        const int eq = part.indexOf(u'=');
        if (eq > 0 && part.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1).trimmed();
    }
    return {};
}

namespace {
qint64 steadyMs()
{
    // Started on the first call, so the clock counts from the first lock-wait reading.
    static QElapsedTimer t;
    if (!t.isValid())
        t.start();
    return t.elapsed();
}

// When this process last committed a write, on a monotonic clock.
QElapsedTimer &lastCommit()
{
    static QElapsedTimer t;
    return t;
}

// Replaceable through setLockClock; lockWaitNow reads it.
qint64 (*lockClock)() = steadyMs;
} // namespace

qint64 lockWaitNow() { return lockClock(); }

void Database::setLockClock(qint64 (*msNow)()) { lockClock = msNow ? msNow : steadyMs; }

// Starts with the SQLite dialect so close(), engine() and the destructor have a dialect before any
// open().
Database::Database(QString connectionName)
    : m_name(std::move(connectionName)), m_dialect(&Dialect::of(Engine::Sqlite))
{
}

Database::~Database()
{
    close();
    // Releases Qt's named connection only after close(), so nothing uses it anymore.
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

Engine Database::engine() const { return m_dialect->engine(); }

// Passing false looks up the named connection without opening it.
QSqlDatabase Database::handle() const { return QSqlDatabase::database(m_name, false); }

bool Database::isOpen() const { return QSqlDatabase::contains(m_name) && handle().isOpen(); }

void Database::open(const QString &connectionString)
{
    // close() drops cached statements and transaction state of any previous connection. The
    // description is kept so that reconnect() can open the same string again.
    close();
    m_description = connectionString;
    m_file.clear();
    m_dialect = &Dialect::forConnectionString(connectionString);
    m_dialect->open(m_name, connectionString, &m_file);
}

void Database::requireWritable() const { m_dialect->requireWritable(handle(), m_file); }

void Database::close()
{
    m_lost = false;
    // Cached statements belong to the old connection, so the cache and its recency list are
    // emptied together.
    m_dialect->closing(m_name);
    m_cache.clear();
    m_recent.clear();
    m_inTransaction = false;
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
}

Error Database::errorOf(const QSqlError &e, Stage stage, const QString &sql) const
{
    return m_dialect->errorOf(handle(), e, stage, sql);
}

void Database::fail(const QSqlError &e, Stage stage, const QString &sql) const
{
    throw errorOf(e, stage, sql);
}

QVariant Database::toEngine(const QVariant &v) const { return m_dialect->toEngine(v); }

std::shared_ptr<Database::Prepared> Database::prepare(const QString &sql)
{
    // On a hit, splice moves the entry to the front without invalidating the iterator stored in
    // the cache.
    auto it = m_cache.find(sql);
    if (it != m_cache.end()) {
        m_recent.splice(m_recent.begin(), m_recent, it->place);
        return it->prepared;
    }
    if (!isOpen())
        throw Error(QStringLiteral("数据库连接未打开"));
    auto p = std::make_shared<Prepared>();
    // The dialect translates the ":name" text and fills names in the order of its markers.
    p->statement = m_dialect->prepare(handle(), sql, &p->names);
    // A run of ad-hoc search texts must not grow the cache without end, nor push out the
    // statements in steady use: the one used longest ago goes.
    if (m_cache.size() >= CachedStatements) {
        // At 200 entries the back of m_recent is dropped before the new one is added, so the size
        // stays at 200. A caller still holding the shared Prepared keeps it alive.
        m_cache.remove(m_recent.back());
        m_recent.pop_back();
    }
    m_recent.push_front(sql);
    m_cache.insert(sql, Cached{p, m_recent.begin()});
    return p;
}

void Database::reconnect(bool patient)
{
    QElapsedTimer waited;
    waited.start();
    // Backoff of 250, 500, then 1000 ms per attempt, until ReconnectWaitMs has passed since the
    // first try.
    for (int attempt = 0;; ++attempt) {
        try {
            open(m_description);
            return;
        } catch (const Error &e) {
            // A server that is shutting down or starting refuses for a few seconds; a login
            // refused or a host out of reach will not change by waiting.
            if (!patient || e.kind() != ErrorKind::ConnectionLost
                || waited.elapsed() >= ReconnectWaitMs) {
                // m_lost makes the next run() try to open the connection again before its
                // statement.
                m_lost = true;
                throw;
            }
        }
        QThread::msleep(std::min(250 << std::min(attempt, 2), 1000));
    }
}

std::shared_ptr<Database::Prepared> Database::run(const QString &sql, const Params &params,
                                                  bool again)
{
    // A connection lost earlier is opened again on the next statement.
    if (m_lost && !isOpen())
        reconnect(false);
    std::optional<Error> failure;
    std::shared_ptr<Prepared> p;
    try {
        p = prepare(sql);
    } catch (const Error &e) {
        // Preparing on a server is an exchange with it too.
        if (!m_dialect->reconnects() || e.kind() != ErrorKind::ConnectionLost)
            throw;
        // The error is kept so the lost-connection branch below can handle it as it would a failed
        // exec.
        failure = e;
    }
    if (p) {
        QVariantList values;
        values.reserve(p->names.size());
        for (const QString &name : std::as_const(p->names))
            values << m_dialect->toEngine(params.value(name));
        if (p->statement->exec(values))
            return p;
        failure = errorOf(p->statement->error(), Stage::Run, sql);
        // Finishes the failed run before any retry prepares the same statement again.
        p->statement->finish();
    }
    const Error e = *failure;
    // Outside a transaction the statement goes again on a new connection; inside one the
    // transaction is gone with the connection, and the caller hears so.
    if (m_dialect->reconnects() && e.kind() == ErrorKind::ConnectionLost) {
        // Saved before reconnecting, because open() calls close(), which clears m_inTransaction.
        const bool wasInTransaction = m_inTransaction;
        p.reset();
        try {
            reconnect(true);
        } catch (const Error &) {
            // The caller hears the original statement's error, not the reconnect's.
            throw e;
        }
        // again allows one retry only; a second lost connection is thrown.
        if (!wasInTransaction && !again)
            return run(sql, params, true);
    }
    throw e;
}

void Database::execPrepared(Prepared &p, const QVariantList &values, const QString &sql)
{
    // Unlike run(), this does not reconnect or retry. The statement is finished on both paths.
    if (!p.statement->exec(values)) {
        const QSqlError e = p.statement->error();
        p.statement->finish();
        fail(e, Stage::Run, sql);
    }
    p.statement->finish();
}

void Database::insertRows(const QString &table, const QStringList &columns,
                          const QList<QVariantList> &rows)
{
    // No rows means no statement at all.
    if (rows.isEmpty())
        return;
    QStringList names;
    for (const QString &c : columns)
        names << u'"' + columnNameIn(c, engine()) + u'"';
    const QString head = QStringLiteral("insert into \"%1\" (%2) values ").arg(table, names.join(u','));
    const int n = int(columns.size());
    // A round trip per row would dominate a large copy on a server: several rows a statement.
    const qsizetype per = std::max(1, m_dialect->rowsPerInsert(n));
    QVariantList values;
    for (qsizetype from = 0; from < rows.size(); from += per) {
        const qsizetype count = std::min(per, rows.size() - from);
        QString sql = head;
        sql.reserve(head.size() + count * n * 8);
        for (qsizetype k = 0; k < count * n; ++k) {
            // With 3 columns and 2 rows this gives (:v0,:v1,:v2),(:v3,:v4,:v5). A shorter last
            // batch has different text and so its own cache entry.
            sql += k % n ? QStringLiteral(",") : k ? QStringLiteral("),(") : QStringLiteral("(");
            sql += QStringLiteral(":v") + QString::number(k);
        }
        sql += u')';
        const std::shared_ptr<Prepared> p = prepare(sql);
        values.clear();
        values.reserve(count * n);
        for (qsizetype r = from; r < from + count; ++r)
            for (int i = 0; i < n; ++i)
                values << m_dialect->toEngine(rows[r].value(i));
        execPrepared(*p, values, sql);
    }
}

QString plainDecimal(const QString &text)
{
    QString t = text.trimmed();
    // Without a point, zeros are significant ("100" stays), and only "-0" is normalised.
    if (!t.contains(u'.'))
        return t == QStringLiteral("-0") ? QStringLiteral("0") : t;
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    // "-0.000" becomes "-0" and then "0"; "." becomes "" and then "0".
    if (t == QStringLiteral("-0") || t.isEmpty())
        t = QStringLiteral("0");
    return t;
}

Query Database::query(const QString &sql, const Params &params)
{
    QList<QVariantList> rows;
    // Every row is kept in memory; forEachRow is the streaming alternative.
    QStringList fields = forEachRow(sql, params, [&](QVariantList &row) {
        rows.push_back(std::move(row));
        return true;
    });
    return Query(std::move(fields), std::move(rows));
}

int Database::exec(const QString &sql, const Params &params)
{
    const std::shared_ptr<Prepared> p = run(sql, params);
    // The count is read before finish() ends the run.
    const int n = p->statement->affected();
    p->statement->finish();
    return n;
}

int Database::execAlone(const QString &sql, const Params &params)
{
    // Plain exec where a failure does not abort the transaction, or where there is no transaction.
    if (!m_dialect->failureAbortsTransaction() || !m_inTransaction)
        return exec(sql, params);
    // A failed statement aborts the whole transaction unless it ran in a savepoint.
    exec(QStringLiteral("SAVEPOINT alone"));
    int n = 0;
    try {
        n = exec(sql, params);
    } catch (...) {
        // Rolling back to the savepoint and releasing it leaves the transaction going without the
        // failed statement.
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT alone"));
        exec(QStringLiteral("RELEASE SAVEPOINT alone"));
        throw;
    }
    exec(QStringLiteral("RELEASE SAVEPOINT alone"));
    return n;
}

// The dialect's statement must return a column named id.
qint64 Database::lastInsertId() { return query(m_dialect->lastInsertIdStatement()).integer("id"); }

void Database::begin()
{
    // Transactions do not nest.
    if (m_inTransaction)
        throw Error(QStringLiteral("事务已经开始，不能再次开始"));
    // A copy that has just committed holds back a moment, so a copy waiting for the lock gets
    // its turn instead of losing every race to a run of back-to-back sales.
    if (m_dialect->holdsBackAfterCommit() && lastCommit().isValid()
        && lastCommit().elapsed() < TurnMs)
        QThread::msleep(TurnMs - lastCommit().elapsed());
    exec(m_dialect->beginStatement());
    // Set only after BEGIN succeeds. If the lock query fails, rollback() clears it again.
    m_inTransaction = true;
    // Where the engine has no database-wide write lock, writers queue on one held to the end
    // of the transaction, so a sale's number, its stock rows and a document's number are read
    // and written by one workstation at a time, as BEGIN IMMEDIATE does on SQLite.
    const QString lock = m_dialect->writerLockStatement();
    if (lock.isEmpty())
        return;
    try {
        query(lock);
    } catch (...) {
        rollback();
        throw;
    }
}

void Database::commit()
{
    exec("COMMIT");
    // If COMMIT throws, the flag and the commit timer stay as they were.
    m_inTransaction = false;
    lastCommit().start();
}

void Database::rollback()
{
    // Cleared before the statement, so a failing ROLLBACK still leaves the object outside a
    // transaction.
    m_inTransaction = false;
    exec("ROLLBACK");
}

Transaction::~Transaction()
{
    if (!m_done) {
        // Errors are swallowed because a destructor may run while another exception unwinds.
        try {
            m_db.rollback();
        } catch (const Error &) {
            // The engine already ended the transaction (for example with the connection).
        }
    }
}

void Transaction::commit()
{
    m_db.commit();
    // Set only after commit() returns, so a failed commit is still rolled back by the destructor.
    m_done = true;
}

} // namespace store
