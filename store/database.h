#pragma once

#include "error.h"
#include "errorcodes.h"
#include "money.h"
#include "schema.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <list>
#include <memory>
#include <utility>

namespace store {

enum class Engine { Sqlite, Postgres };

// The provider a connection string names for a PostgreSQL server:
// "Provider=PostgreSQL;Host=...;Port=...;Database=...;User ID=...".
inline const QString kPostgresProvider = QStringLiteral("PostgreSQL");

// A decimal's text without trailing zeros ("3.5000" is "3.5", "5.0000" is "5").
QString plainDecimal(const QString &text);

// Named parameter values. Money, QDate and QDateTime are converted for the engine; a name
// left without a value is bound as NULL.
class Params
{
public:
    Params() = default;
    Params(std::initializer_list<std::pair<QString, QVariant>> list) : m_items(list) {}
    Params &set(const QString &name, const QVariant &value);
    // As set(), for a name not given yet: no search (rows of a bulk insert).
    Params &add(const QString &name, const QVariant &value);
    void reserve(qsizetype n) { m_items.reserve(n); }
    QVariant value(const QString &name) const; // letter case ignored; null when absent

private:
    QList<std::pair<QString, QVariant>> m_items;
};

// A fetched result: fields by name (letter case ignored), a record count, an empty test and
// a cursor with first/next/prior/last. Values stay as stored; the typed readers convert.
class Query
{
public:
    Query() = default;
    Query(QStringList fields, QList<QVariantList> rows);

    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    bool eof() const { return m_pos >= m_rows.size(); }
    bool bof() const { return m_pos < 0 || m_rows.isEmpty(); }
    int position() const { return m_pos; }
    void first() { m_pos = 0; }
    void last() { m_pos = int(m_rows.size()) - 1; }
    void next() { if (m_pos < m_rows.size()) ++m_pos; }
    void prior() { if (m_pos >= 0) --m_pos; }

    const QStringList &fieldNames() const { return m_fields; }
    bool hasField(const QString &name) const { return indexOf(name) >= 0; }
    QVariant value(const QString &name) const;
    bool isNull(const QString &name) const { return value(name).isNull(); }
    QString text(const QString &name) const;   // money as decimal text, null as ""
    Money money(const QString &name) const;    // null as 0
    qint64 integer(const QString &name) const; // null as 0
    QDateTime dateTime(const QString &name) const;

private:
    int indexOf(const QString &name) const;
    QStringList m_fields;
    QList<QVariantList> m_rows;
    int m_pos = 0;
};

// Conversion of a stored value to what a user reads: money as decimal text, a date and time
// with its time, a date alone as the day, null as "". By the column's type, or by its name
// where the query does not say which column it shows.
QString displayText(ColumnType type, const QVariant &stored);
QString displayText(const QString &fieldName, const QVariant &stored);
Money toMoney(const QVariant &stored, const QString &fieldName = {});

// One prepared statement of an engine, reused for every run. Values come in the order of the
// statement's "?" marks.
class Statement
{
public:
    virtual ~Statement() = default;
    // Runs the statement; false on failure (error() says which).
    virtual bool exec(const QVariantList &values) = 0;
    // The result's column names, as the schema spells them.
    virtual QStringList fields() const = 0;
    // The next row as SQLite would hand it over; false at the end or on failure.
    virtual bool next(QVariantList &row) = 0;
    virtual int affected() const = 0;
    virtual QSqlError error() const = 0;
    // Ends the run and frees its rows; the statement stays prepared.
    virtual void finish() = 0;
};

class Dialect;

// One connection. Statements take ":name" parameters; each distinct statement is translated
// and prepared once. Every failure throws store::Error with the engine's text.
class Database : public QObject
{
    Q_OBJECT
public:
    explicit Database(QString connectionName);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // "Provider=...;Data Source=<file>;...": the file must already exist; opening never
    // creates a database. "Provider=PostgreSQL;Host=..." opens a server's database instead.
    // The whole string is kept as the connection's description.
    void open(const QString &connectionString);
    void close();
    bool isOpen() const;
    // Throws, in words a shop can act on, when this process cannot write the open database:
    // the file is read-only, or its folder takes no journal.
    void requireWritable() const;
    QString description() const { return m_description; }
    QString filePath() const { return m_file; }
    Engine engine() const;
    // What differs on the open engine.
    const Dialect &dialect() const { return *m_dialect; }
    QSqlDatabase handle() const;

    Query query(const QString &sql, const Params &params = {});
    // INSERT, UPDATE, DELETE, DDL; returns the number of rows affected.
    int exec(const QString &sql, const Params &params = {});
    // As exec(), where the caller goes on with the transaction after a failure: the failed
    // statement undoes only itself (SQLite does so for every statement; a server needs a
    // savepoint for it).
    int execAlone(const QString &sql, const Params &params = {});
    // For block-wise readers: runs the statement and hands each row to the callback until it
    // returns false. The statement is finished before this returns.
    template<typename F>
    QStringList forEachRow(const QString &sql, const Params &params, F &&onRow);
    qint64 lastInsertId();
    // Appends rows (values in the order of `columns`, schema names) to a table: one statement
    // per batch on a server, one prepared insert per row on SQLite.
    void insertRows(const QString &table, const QStringList &columns, const QList<QVariantList> &rows);

    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    QVariant toEngine(const QVariant &v) const;

    // Milliseconds a statement waits for another process's lock before it fails.
    static constexpr int BusyTimeoutMs = 8000;
    // The monotonic millisecond clock lock waits are measured on (tests); null restores it.
    static void setLockClock(qint64 (*msNow)());
    // Milliseconds a write transaction holds back after this process's last commit.
    static constexpr int TurnMs = 5;
    // How long a lost server connection is tried again before the statement fails.
    static constexpr int ReconnectWaitMs = 8000;
    // Prepared statements kept; beyond it the one used longest ago is finished.
    static constexpr int CachedStatements = 200;
    int cachedStatements() const { return int(m_cache.size()); }
    bool isCached(const QString &sql) const { return m_cache.contains(sql); }

signals:
    // The data behind the connection were replaced (a restore): whoever holds rows read
    // before reads them again.
    void replaced();

private:
    struct Prepared;
    // Shared so a statement stays alive while its rows are read, even if the cache is
    // emptied meanwhile.
    std::shared_ptr<Prepared> prepare(const QString &sql);
    std::shared_ptr<Prepared> run(const QString &sql, const Params &params, bool again = false);
    // Opens the server connection anew after it was lost; until that succeeds every statement
    // tries again first.
    // `patient`: waits for a restarting server to take connections again (a few tries over
    // several seconds) instead of failing at once.
    void reconnect(bool patient);
    // Runs a prepared statement with its values; on failure, as run().
    void execPrepared(Prepared &p, const QVariantList &values, const QString &sql);
    Error errorOf(const QSqlError &e, Stage stage, const QString &sql = {}) const;
    [[noreturn]] void fail(const QSqlError &e, Stage stage = Stage::Run,
                           const QString &sql = {}) const;

    QString m_name;
    QString m_description;
    QString m_file;
    const Dialect *m_dialect;
    bool m_inTransaction = false;
    bool m_lost = false;
    // Most recently used first; the cache points into it.
    std::list<QString> m_recent;
    struct Cached
    {
        std::shared_ptr<Prepared> prepared;
        std::list<QString>::iterator place;
    };
    QHash<QString, Cached> m_cache;
};

struct Database::Prepared
{
    std::unique_ptr<Statement> statement;
    QStringList names;
};

template<typename F>
QStringList Database::forEachRow(const QString &sql, const Params &params, F &&onRow)
{
    const std::shared_ptr<Prepared> p = run(sql, params);
    Statement &s = *p->statement;
    // Finished however this ends: an unfinished statement keeps its read lock on the file.
    struct Finish
    {
        Statement &s;
        ~Finish() { s.finish(); }
    } finish{s};
    const QStringList fields = s.fields();
    bool stopped = false;
    QVariantList row;
    while (s.next(row)) {
        if (!onRow(row)) {
            stopped = true;
            break;
        }
    }
    // A read that broke off midway is a failure, not a shorter result.
    if (!stopped && s.error().isValid())
        fail(s.error(), Stage::Run, sql);
    return fields;
}

// BEGIN IMMEDIATE now; rolls back in the destructor unless committed.
class Transaction
{
public:
    explicit Transaction(Database &db) : m_db(db) { m_db.begin(); }
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Database &m_db;
    bool m_done = false;
};

// The parts of a connection string ("Data Source" etc.), keys without letter case.
QString connectionStringValue(const QString &connectionString, const QString &key);

} // namespace store
