#include "database.h"
#include "dates.h"
#include "schema.h"
#include "sqltext.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QRegularExpression>
#include <QUrl>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace store {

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

Params &Params::add(const QString &name, const QVariant &value)
{
    m_items.push_back({name, value});
    return *this;
}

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
    if (m_pos < 0 || m_pos >= m_rows.size())
        throw Error(QStringLiteral("没有当前记录（字段“%1”）").arg(name));
    return m_rows[m_pos][i];
}

QString Query::text(const QString &name) const { return displayText(name, value(name)); }

Money Query::money(const QString &name) const { return toMoney(value(name), name); }

qint64 Query::integer(const QString &name) const
{
    const QVariant v = value(name);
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
    return dateTimeFromDb(v.toString());
}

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
    return displayText(typeOfColumnName(fieldName), stored);
}

// ---- Database ------------------------------------------------------------------------------

QString connectionStringValue(const QString &cs, const QString &key)
{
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
    static QElapsedTimer t;
    if (!t.isValid())
        t.start();
    return t.elapsed();
}

qint64 (*lockClock)() = steadyMs;

// Another process holds the lock: ask again every millisecond until the timeout. SQLite's own
// wait asks less and less often, and a copy that writes sale after sale frees the lock only
// for a moment, so a waiting copy could miss every chance and time out. The wait is measured
// on the clock, not in tries: a sleep of one millisecond takes longer on a busy machine.
int busyHandler(void *, int count) // count: how often this lock event has waited so far
{
    static qint64 since = 0; // one thread, one wait at a time
    const qint64 now = lockClock();
    if (count == 0)
        since = now;
    if (now - since >= Database::BusyTimeoutMs)
        return 0;
    QThread::usleep(1000);
    return 1;
}

void installBusyHandler(const QSqlDatabase &db)
{
    const QVariant h = db.driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        if (sqlite3 *handle = *static_cast<sqlite3 *const *>(h.data()))
            sqlite3_busy_handler(handle, busyHandler, nullptr);
}

// When this process last committed a write, on a monotonic clock.
QElapsedTimer &lastCommit()
{
    static QElapsedTimer t;
    return t;
}
} // namespace

void Database::setLockClock(qint64 (*msNow)()) { lockClock = msNow ? msNow : steadyMs; }

Database::Database(QString connectionName) : m_name(std::move(connectionName)) {}

Database::~Database()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Database::handle() const { return QSqlDatabase::database(m_name, false); }

bool Database::isOpen() const { return QSqlDatabase::contains(m_name) && handle().isOpen(); }

void Database::open(const QString &connectionString)
{
    close();
    m_description = connectionString;
    m_engine = Engine::Sqlite;
    m_file.clear();
    if (connectionStringValue(connectionString, QStringLiteral("Provider"))
            .compare(kPostgresProvider, Qt::CaseInsensitive) == 0) {
        openPostgres(connectionString);
        return;
    }
    const QString source = connectionStringValue(connectionString, QStringLiteral("Data Source"));
    if (source.isEmpty())
        throw Error(QStringLiteral("连接字符串中没有数据源：%1").arg(connectionString));
    m_file = QFileInfo(source).absoluteFilePath();
    if (!QFileInfo(m_file).isFile())
        throw Error(QStringLiteral("找不到数据库文件“%1”").arg(QDir::toNativeSeparators(m_file)));

    QSqlDatabase db = connection(QStringLiteral("QSQLITE"));
    // mode=rw: a file that vanished since the check above is an error, never a new database.
    // "Mode=Read" in the connection string opens it for reading only.
    const QString mode = connectionStringValue(connectionString, QStringLiteral("Mode"));
    const bool readOnly = mode.compare(u"Read", Qt::CaseInsensitive) == 0;
    db.setDatabaseName(QUrl::fromLocalFile(m_file).toString(QUrl::FullyEncoded)
                       + (readOnly ? "?mode=ro" : "?mode=rw"));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    if (!db.open())
        fail(db.lastError(), Stage::Open);
    installBusyHandler(db);
    try {
        // The rollback journal: several processes write safely; FULL survives a power cut.
        QSqlQuery q(db);
        for (const char *pragma : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL",
                                   "PRAGMA foreign_keys=OFF", "select count(*) from sqlite_master"}) {
            if (!q.exec(QString::fromLatin1(pragma)))
                fail(q.lastError(), Stage::Open);
        }
    } catch (...) {
        close();
        throw;
    }
}

QSqlDatabase Database::connection(const QString &driver)
{
    // A restore may reopen the name on the other engine.
    if (QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).driverName() != driver)
        QSqlDatabase::removeDatabase(m_name);
    return QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                          : QSqlDatabase::addDatabase(driver, m_name);
}

void Database::openPostgres(const QString &cs)
{
    m_engine = Engine::Postgres;
    const QString name = connectionStringValue(cs, QStringLiteral("Database"));
    if (name.isEmpty())
        throw Error(QStringLiteral("连接字符串中没有数据库名：%1").arg(cs));
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        throw Error(QStringLiteral("没有安装 PostgreSQL 的数据库驱动（libqt6sql6-psql），无法连接服务器"));
    QSqlDatabase db = connection(QStringLiteral("QPSQL"));
    // The password is never ours to keep: libpq takes it from ~/.pgpass or PGPASSWORD.
    db.setHostName(connectionStringValue(cs, QStringLiteral("Host")));
    const QString port = connectionStringValue(cs, QStringLiteral("Port"));
    db.setPort(port.isEmpty() ? -1 : port.toInt());
    db.setDatabaseName(name);
    db.setUserName(connectionStringValue(cs, QStringLiteral("User ID")));
    db.setPassword(QString());
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    // NUMERIC arrives as its decimal text, never through a double.
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open()) {
        const QSqlError e = db.lastError();
        const ErrorKind kind = whyNoServer(cs);
        close();
        throw Error(e.text().trimmed(), kind);
    }
    try {
        QSqlQuery q(db);
        // A lock another workstation holds is waited for as long as SQLite's busy wait, then
        // the statement fails; notices stay out of the engine's error texts.
        for (const QString &set : {QStringLiteral("SET lock_timeout = %1").arg(BusyTimeoutMs),
                                   QStringLiteral("SET client_min_messages = warning"),
                                   QStringLiteral("SET standard_conforming_strings = on")}) {
            if (!q.exec(set))
                fail(q.lastError(), Stage::Open);
        }
    } catch (...) {
        close();
        throw;
    }
}

void Database::requireWritable() const
{
    if (m_engine != Engine::Sqlite)
        return; // a server says so at the first write, in its own words
    const QString file = QDir::toNativeSeparators(m_file);
    // SQLite opens a file it may not write for reading only, and says so only at the first
    // write; the journal needs the folder.
    const QVariant h = handle().driver()->handle();
    sqlite3 *sqlite = h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0
                          ? *static_cast<sqlite3 *const *>(h.data())
                          : nullptr;
    if (sqlite && sqlite3_db_readonly(sqlite, "main") == 1)
        throw Error(QStringLiteral("数据库文件“%1”是只读的，程序不能在其中保存任何数据。\n"
                                   "请为这个文件开放写入权限，然后重新启动程序。")
                        .arg(file));
    const QFileInfo folder(QFileInfo(m_file).absolutePath());
    if (!folder.isWritable())
        throw Error(QStringLiteral("数据库文件“%1”所在的文件夹“%2”不能写入，程序保存数据时要在其中"
                                   "建立日志文件。\n请为这个文件夹开放写入权限，然后重新启动程序。")
                        .arg(file, QDir::toNativeSeparators(folder.filePath())));
}

void Database::close()
{
    m_lost = false;
    m_cache.clear();
    m_recent.clear();
    m_inTransaction = false;
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
}

namespace {
// The names of a statement a failure of this kind can be about: its tables for a missing
// table, its other names for a column.
QStringList namesOf(ErrorKind kind, const QString &sql)
{
    const QStringList tables = tablesIn(sql);
    if (kind == ErrorKind::MissingTable)
        return tables;
    QStringList names = namesIn(sql);
    names.removeIf([&](const QString &n) { return tables.contains(n, Qt::CaseInsensitive); });
    return names;
}
} // namespace

Error Database::errorOf(const QSqlError &e, Stage stage, const QString &sql) const
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    if (t.isEmpty())
        t = QStringLiteral("数据库操作失败");
    const QString code = e.nativeErrorCode();
    QString subject;
    ErrorKind kind = ErrorKind::Other;
    if (m_engine == Engine::Sqlite) {
        const bool isSelect = sql.trimmed().startsWith(u"select", Qt::CaseInsensitive);
        kind = kindOfSqliteCode(code, stage, isSelect);
        if (kind == ErrorKind::Other && stage == Stage::Prepare && code == u"1")
            kind = missingInFile(sql, t, &subject);
    } else {
        kind = kindOfSqlstate(code);
        // libpq reports a dropped connection without a code.
        if (kind == ErrorKind::Other && code.isEmpty() && serverConnectionBad())
            kind = ErrorKind::ConnectionLost;
    }
    if (subject.isEmpty())
        subject = subjectIn(kind, t, namesOf(kind, sql));
    return Error(t, kind, code, subject);
}

void Database::fail(const QSqlError &e, Stage stage, const QString &sql) const
{
    throw errorOf(e, stage, sql);
}

ErrorKind Database::missingInFile(const QString &sql, const QString &text,
                                  QString *subject) const
{
    const QStringList tables = tablesIn(sql);
    QSqlQuery q(handle());
    for (const QString &t : tables) {
        q.prepare(QStringLiteral("select count(*) from sqlite_master where name = ? collate nocase"));
        q.addBindValue(t);
        if (q.exec() && q.next() && q.value(0).toInt() == 0) {
            *subject = t;
            return ErrorKind::MissingTable;
        }
    }
    // A name of the statement that no table of it has: a column the file lacks (one of an
    // older release, or a name mistyped in a patch).
    QStringList inFile;
    for (const QString &t : tables) {
        q.prepare(QStringLiteral("select name from pragma_table_info(?)"));
        q.addBindValue(t);
        if (q.exec())
            while (q.next())
                inFile << q.value(0).toString().toLower();
    }
    const QString named =
        subjectIn(ErrorKind::MissingColumn, text, namesOf(ErrorKind::MissingColumn, sql));
    if (!named.isEmpty() && !inFile.contains(named.toLower())) {
        *subject = named;
        return ErrorKind::MissingColumn;
    }
    return ErrorKind::Other;
}

bool Database::serverConnectionBad() const
{
    if (m_engine != Engine::Postgres || !QSqlDatabase::contains(m_name))
        return false;
    const QVariant h = handle().driver()->handle();
    // The driver hands its libpq connection over under the struct's own name.
    if (!h.isValid()
        || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return false;
    PGconn *conn = *static_cast<PGconn *const *>(h.data());
    if (!conn || PQstatus(conn) == CONNECTION_BAD)
        return true;
    // libpq may see that the server hung up only at the next exchange: an empty statement
    // (one round trip, and only after a failure without a code) tells.
    PQclear(PQexec(conn, ""));
    return PQstatus(conn) == CONNECTION_BAD;
}

ErrorKind Database::whyNoServer(const QString &cs) const
{
    // libpq's connection parameters, each value quoted.
    const auto param = [](const char *key, const QString &value) {
        if (value.isEmpty())
            return QByteArray();
        QByteArray v = value.toUtf8();
        v.replace("\\", "\\\\").replace("'", "\\'");
        return QByteArray(key) + "='" + v + "' ";
    };
    const QByteArray info = param("host", connectionStringValue(cs, QStringLiteral("Host")))
        + param("port", connectionStringValue(cs, QStringLiteral("Port")))
        + param("dbname", connectionStringValue(cs, QStringLiteral("Database")))
        + param("user", connectionStringValue(cs, QStringLiteral("User ID")))
        + "connect_timeout=5";
    switch (PQping(info.constData())) {
    case PQPING_OK: return ErrorKind::LoginRefused;
    case PQPING_REJECT: // starting up or shutting down
    case PQPING_NO_RESPONSE: return ErrorKind::ConnectionLost;
    default: return ErrorKind::Other;
    }
}

QVariant Database::toEngine(const QVariant &v) const
{
    if (v.isNull() || !v.isValid())
        return QVariant(QMetaType::fromType<QString>());
    if (v.userType() == qMetaTypeId<Money>()) {
        const Money m = v.value<Money>();
        return m_engine == Engine::Sqlite ? QVariant(m.units()) : QVariant(m.toString());
    }
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // A binary fraction cannot hold an amount exactly; amounts travel as Money.
        throw Error(QStringLiteral("参数值 %1 是浮点数，金额必须以精确的小数传递").arg(v.toString()));
    // A date not given is no value, never an empty text.
    case QMetaType::QDateTime:
        return v.toDateTime().isValid() ? QVariant(dateTimeToDb(v.toDateTime()))
                                        : QVariant(QMetaType::fromType<QString>());
    case QMetaType::QDate:
        return v.toDate().isValid() ? QVariant(dateToDb(v.toDate()))
                                    : QVariant(QMetaType::fromType<QString>());
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    default: return v;
    }
}

std::shared_ptr<Database::Prepared> Database::prepare(const QString &sql)
{
    auto it = m_cache.find(sql);
    if (it != m_cache.end()) {
        m_recent.splice(m_recent.begin(), m_recent, it->place);
        return it->prepared;
    }
    if (!isOpen())
        throw Error(QStringLiteral("数据库连接未打开"));
    auto p = std::make_shared<Prepared>();
    // The server is told to place empty values and read a like's pattern as SQLite does.
    PositionalSql pos =
        toPositional(m_engine == Engine::Postgres ? withPlainLike(withNullsFirst(sql)) : sql);
    p->query = QSqlQuery(handle());
    // On PostgreSQL a forward-only query streams its rows, and any other statement run while
    // they are read (a reader's callback often runs one) would lose the rest.
    p->query.setForwardOnly(m_engine == Engine::Sqlite);
    // On PostgreSQL the values go into the text as quoted literals of no type, which the server
    // reads as the type of the column or operand they meet, as SQLite takes text for any column;
    // a server-side prepared statement would fix each parameter's type from the first use.
    if (m_engine == Engine::Postgres) {
        p->direct = pos.sql;
        p->marks = pos.marks;
    } else if (!p->query.prepare(pos.sql)) {
        fail(p->query.lastError(), Stage::Prepare, sql);
    }
    p->names = std::move(pos.names);
    // A run of ad-hoc search texts must not grow the cache without end, nor push out the
    // statements in steady use: the one used longest ago goes.
    if (m_cache.size() >= CachedStatements) {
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
    for (int attempt = 0;; ++attempt) {
        try {
            open(m_description);
            return;
        } catch (const Error &e) {
            // A server that is shutting down or starting refuses for a few seconds; a login
            // refused or a host out of reach will not change by waiting.
            if (!patient || e.kind() != ErrorKind::ConnectionLost
                || waited.elapsed() >= ReconnectWaitMs) {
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
    // A server connection lost earlier is opened again on the next statement.
    if (m_lost && !isOpen())
        reconnect(false);
    std::shared_ptr<Prepared> p = prepare(sql);
    bool ok = false;
    if (m_engine == Engine::Postgres) {
        QString text = p->direct;
        for (qsizetype i = p->names.size() - 1; i >= 0; --i)
            text.replace(p->marks[i], 1, literal(params.value(p->names[i])));
        ok = p->query.exec(text);
    } else {
        for (int i = 0; i < p->names.size(); ++i)
            p->query.bindValue(i, toEngine(params.value(p->names[i])));
        ok = p->query.exec();
    }
    if (!ok) {
        const Error e = errorOf(p->query.lastError(), Stage::Run, sql);
        p->query.finish();
        // Outside a transaction the statement goes again on a new connection; inside one the
        // transaction is gone with the connection, and the caller hears so.
        if (m_engine == Engine::Postgres && e.kind() == ErrorKind::ConnectionLost) {
            const bool wasInTransaction = m_inTransaction;
            p.reset();
            try {
                reconnect(true);
            } catch (const Error &) {
                throw e;
            }
            if (!wasInTransaction && !again)
                return run(sql, params, true);
        }
        throw e;
    }
    return p;
}

QString Database::literal(const QVariant &value) const
{
    const QVariant v = toEngine(value);
    QSqlField f(QString(), QMetaType::fromType<QString>());
    if (!v.isNull())
        f.setValue(v.toString());
    return handle().driver()->formatValue(f);
}

void Database::insertRows(const QString &table, const QStringList &columns,
                          const QList<QVariantList> &rows)
{
    if (rows.isEmpty())
        return;
    QStringList names;
    for (const QString &c : columns)
        names << u'"' + columnNameIn(c, m_engine) + u'"';
    const QString head = QStringLiteral("insert into \"%1\" (%2) values ").arg(table, names.join(u','));
    if (m_engine == Engine::Sqlite) {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral(":v%1").arg(i);
        const std::shared_ptr<Prepared> p = prepare(head + u'(' + marks.join(u',') + u')');
        for (const QVariantList &row : rows) {
            for (int i = 0; i < columns.size(); ++i)
                p->query.bindValue(i, toEngine(row.value(i)));
            if (!p->query.exec()) {
                const QSqlError e = p->query.lastError();
                p->query.finish();
                fail(e);
            }
        }
        p->query.finish();
        return;
    }
    // One statement for the batch: a round trip per row would dominate a large copy.
    QString text = head;
    text.reserve(rows.size() * columns.size() * 12);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        text += r ? QStringLiteral(",(") : QStringLiteral("(");
        for (int i = 0; i < columns.size(); ++i) {
            if (i)
                text += u',';
            text += literal(rows[r].value(i));
        }
        text += u')';
    }
    QSqlQuery q(handle());
    if (!q.exec(text))
        fail(q.lastError());
}

QList<Database::Kind> Database::kindsOf(const QSqlQuery &q) const
{
    QList<Kind> kinds;
    if (m_engine == Engine::Sqlite)
        return kinds;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        switch (rec.field(i).metaType().id()) {
        case QMetaType::Double: kinds << Kind::Decimal; break;
        case QMetaType::QDateTime:
        case QMetaType::QDate: kinds << Kind::Stamp; break;
        default: kinds << Kind::Plain; break;
        }
    }
    return kinds;
}

// What SQLite would hand over: a decimal as plain text without trailing zeros, a timestamp as
// its text; the readers and grids then see the same values on either engine.
void Database::normalize(QVariantList &row, const QList<Kind> &kinds)
{
    for (int i = 0; i < kinds.size() && i < row.size(); ++i) {
        QVariant &v = row[i];
        if (v.isNull() || kinds[i] == Kind::Plain)
            continue;
        if (kinds[i] == Kind::Decimal) {
            v = plainDecimal(v.toString());
            // A sum beyond the range of an amount fails as SQLite's integer sum does.
            if (!Money::tryParse(v.toString()))
                throw Error(QStringLiteral("合计%1超出金额范围").arg(v.toString()),
                            ErrorKind::Overflow);
        } else if (v.typeId() == QMetaType::QDateTime) {
            v = dateTimeToDb(v.toDateTime());
        } else if (v.typeId() == QMetaType::QDate) {
            v = dateToDb(v.toDate());
        }
    }
}

QString plainDecimal(const QString &text)
{
    QString t = text.trimmed();
    if (!t.contains(u'.'))
        return t == QStringLiteral("-0") ? QStringLiteral("0") : t;
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    if (t == QStringLiteral("-0") || t.isEmpty())
        t = QStringLiteral("0");
    return t;
}

QStringList Database::fieldNamesOf(const QSqlQuery &q) const
{
    QStringList fields;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        fields << rec.fieldName(i);
    // A column made in lower case on the server is named as the schema spells it (QQ, Right1).
    if (m_engine == Engine::Postgres)
        for (QString &f : fields)
            f = schemaSpelling(f);
    return fields;
}

Query Database::query(const QString &sql, const Params &params)
{
    QList<QVariantList> rows;
    QStringList fields = forEachRow(sql, params, [&](QVariantList &row) {
        rows.push_back(std::move(row));
        return true;
    });
    return Query(std::move(fields), std::move(rows));
}

int Database::exec(const QString &sql, const Params &params)
{
    const std::shared_ptr<Prepared> p = run(sql, params);
    const int n = p->query.numRowsAffected();
    p->query.finish();
    return n;
}

int Database::execAlone(const QString &sql, const Params &params)
{
    if (m_engine == Engine::Sqlite || !m_inTransaction)
        return exec(sql, params);
    // A failed statement aborts a server's whole transaction unless it ran in a savepoint.
    exec(QStringLiteral("SAVEPOINT alone"));
    int n = 0;
    try {
        n = exec(sql, params);
    } catch (...) {
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT alone"));
        exec(QStringLiteral("RELEASE SAVEPOINT alone"));
        throw;
    }
    exec(QStringLiteral("RELEASE SAVEPOINT alone"));
    return n;
}

qint64 Database::lastInsertId()
{
    if (m_engine == Engine::Sqlite)
        return query("select last_insert_rowid() as id").integer("id");
    return query("select lastval() as id").integer("id");
}

void Database::lockWriters()
{
    if (m_engine == Engine::Postgres)
        query(QStringLiteral("select pg_advisory_xact_lock(%1) as l").arg(kWriterLock));
}

void Database::begin()
{
    if (m_inTransaction)
        throw Error(QStringLiteral("事务已经开始，不能再次开始"));
    // A copy that has just committed holds back a moment, so a copy waiting for the lock gets
    // its turn instead of losing every race to a run of back-to-back sales.
    if (m_engine == Engine::Sqlite && lastCommit().isValid() && lastCommit().elapsed() < TurnMs)
        QThread::msleep(TurnMs - lastCommit().elapsed());
    exec(m_engine == Engine::Sqlite ? "BEGIN IMMEDIATE" : "BEGIN");
    m_inTransaction = true;
    // PostgreSQL has no database-wide write lock: writers queue on one advisory lock held to
    // the end of the transaction, so a sale's number, its stock rows and a document's number
    // are read and written by one workstation at a time, as BEGIN IMMEDIATE does on SQLite.
    try {
        lockWriters();
    } catch (...) {
        rollback();
        throw;
    }
}

void Database::commit()
{
    exec("COMMIT");
    m_inTransaction = false;
    lastCommit().start();
}

void Database::rollback()
{
    m_inTransaction = false;
    exec("ROLLBACK");
}

Transaction::~Transaction()
{
    if (!m_done) {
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
    m_done = true;
}

} // namespace store
