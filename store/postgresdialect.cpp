#include "dialect.h"

#include "dates.h"
#include "schema.h"
#include "sqltext.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <libpq-fe.h>

namespace store {

namespace {

// Writers of a PostgreSQL database take turns on this advisory lock; see Database::begin().
constexpr qint64 kWriterLock = 0x53484f50; // "SHOP"

PGconn *connOf(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    // The driver hands its libpq connection over under the struct's own name.
    if (!h.isValid()
        || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(h.data());
}

// Whether the server connection is gone (libpq's own state; it reports no code for it).
bool connectionBad(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.driver())
        return false;
    const QVariant h = db.driver()->handle();
    if (!h.isValid()
        || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return false;
    PGconn *conn = connOf(db);
    if (!conn || PQstatus(conn) == CONNECTION_BAD)
        return true;
    // libpq may see that the server hung up only at the next exchange: an empty statement
    // (one round trip, and only after a failure without a code) tells.
    PQclear(PQexec(conn, ""));
    return PQstatus(conn) == CONNECTION_BAD;
}

// Why a server connection could not be made: the server answers (the login was refused) or it
// does not (it is down, restarting, or out of reach).
ErrorKind whyNoServer(const QString &cs)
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

enum class Kind : char { Plain, Decimal, Stamp };

// What SQLite would hand over: a decimal as plain text without trailing zeros, a timestamp as
// its text; the readers and grids then see the same values on either engine.
void normalize(QVariantList &row, const QList<Kind> &kinds)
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

// A statement sent as text with its values put in as quoted literals of no type, which the
// server reads as the type of the column or operand they meet, as SQLite takes text for any
// column.
class LiteralStatement final : public Statement
{
public:
    LiteralStatement(const QSqlDatabase &db, PositionalSql pos) : m_query(db), m_pos(std::move(pos))
    {
        // A forward-only query streams its rows, and any other statement run while they are
        // read (a reader's callback often runs one) would lose the rest.
        m_query.setForwardOnly(false);
    }

    bool exec(const QVariantList &values) override
    {
        QString text;
        text.reserve(m_pos.sql.size() + values.size() * 8);
        qsizetype at = 0;
        QSqlField f(QString(), QMetaType::fromType<QString>());
        for (qsizetype i = 0; i < m_pos.marks.size(); ++i) {
            text += QStringView(m_pos.sql).mid(at, m_pos.marks[i] - at);
            f.clear();
            const QVariant &v = values.value(i);
            if (!v.isNull())
                f.setValue(v.toString());
            text += m_query.driver()->formatValue(f);
            at = m_pos.marks[i] + 1;
        }
        text += QStringView(m_pos.sql).mid(at);
        m_kinds.clear();
        m_read = false;
        return m_query.exec(text);
    }
    QStringList fields() const override
    {
        QStringList out;
        const QSqlRecord rec = m_query.record();
        // A column made in lower case on the server is named as the schema spells it.
        for (int i = 0; i < rec.count(); ++i)
            out << schemaSpelling(rec.fieldName(i));
        return out;
    }
    bool next(QVariantList &row) override
    {
        if (!m_read) {
            const QSqlRecord rec = m_query.record();
            for (int i = 0; i < rec.count(); ++i) {
                switch (rec.field(i).metaType().id()) {
                case QMetaType::Double: m_kinds << Kind::Decimal; break;
                case QMetaType::QDateTime:
                case QMetaType::QDate: m_kinds << Kind::Stamp; break;
                default: m_kinds << Kind::Plain; break;
                }
            }
            m_read = true;
        }
        if (!m_query.next())
            return false;
        const int n = int(m_kinds.size());
        row.clear();
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << m_query.value(i);
        normalize(row, m_kinds);
        return true;
    }
    int affected() const override { return m_query.numRowsAffected(); }
    QSqlError error() const override { return m_query.lastError(); }
    void finish() override { m_query.finish(); }

private:
    QSqlQuery m_query;
    PositionalSql m_pos;
    QList<Kind> m_kinds;
    bool m_read = false;
};

// Each open of a connection name counts up, so a statement prepared on an earlier connection
// of the name is never deallocated on a later one.
QHash<QString, quint64> &generations()
{
    static QHash<QString, quint64> g;
    return g;
}

// Type numbers of the server's built-in types the rows carry.
enum : Oid {
    kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700,
    kFloat8 = 701, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700
};

// A statement prepared on the server once per connection and run with its values bound as
// parameters: one round trip per run, no parsing or planning again. A parameter's type is the
// one the server infers from where it stands, as it would for a quoted literal.
class PreparedStatement final : public Statement
{
public:
    PreparedStatement(const QSqlDatabase &db, PGconn *conn, QByteArray name, int params)
        : m_connection(db.connectionName()), m_generation(generations().value(m_connection)),
          m_conn(conn), m_name(std::move(name)), m_params(params)
    {
    }
    ~PreparedStatement() override
    {
        finish();
        // Only on the connection it was prepared on, while that is still open.
        const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (generations().value(m_connection) == m_generation && db.isOpen() && connOf(db) == m_conn
            && PQstatus(m_conn) == CONNECTION_OK)
            PQclear(PQexec(m_conn, QByteArray("DEALLOCATE " + m_name).constData()));
    }

    bool exec(const QVariantList &values) override
    {
        finish();
        m_error = QSqlError();
        QList<QByteArray> texts(m_params);
        QList<const char *> ptrs(m_params, nullptr);
        for (int i = 0; i < m_params && i < values.size(); ++i) {
            const QVariant &v = values[i];
            if (v.isNull())
                continue;
            texts[i] = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
            ptrs[i] = texts[i].constData();
        }
        m_res = PQexecPrepared(m_conn, m_name.constData(), m_params,
                               m_params ? ptrs.constData() : nullptr, nullptr, nullptr, 0);
        const ExecStatusType st = m_res ? PQresultStatus(m_res) : PGRES_FATAL_ERROR;
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            m_error = errorFrom(m_conn, m_res);
            finish();
            return false;
        }
        m_row = 0;
        return true;
    }
    QStringList fields() const override
    {
        QStringList out;
        if (!m_res)
            return out;
        // A column made in lower case on the server is named as the schema spells it.
        for (int i = 0; i < PQnfields(m_res); ++i)
            out << schemaSpelling(QString::fromUtf8(PQfname(m_res, i)));
        return out;
    }
    bool next(QVariantList &row) override
    {
        if (!m_res || m_row >= PQntuples(m_res))
            return false;
        const int n = PQnfields(m_res);
        row.clear();
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << valueAt(m_row, i);
        ++m_row;
        return true;
    }
    int affected() const override { return m_res ? atoi(PQcmdTuples(m_res)) : 0; }
    QSqlError error() const override { return m_error; }
    void finish() override
    {
        if (m_res)
            PQclear(m_res);
        m_res = nullptr;
    }

    static QSqlError errorFrom(PGconn *conn, PGresult *res)
    {
        const char *text = res ? PQresultErrorMessage(res) : PQerrorMessage(conn);
        const char *state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
        return QSqlError(QStringLiteral("无法执行语句"), QString::fromUtf8(text).trimmed(),
                         QSqlError::StatementError, state ? QString::fromUtf8(state) : QString());
    }

private:
    // What SQLite would hand over: a decimal as plain text without trailing zeros, a
    // timestamp as its text, so the readers and grids see the same values on either engine.
    QVariant valueAt(int r, int c) const
    {
        const Oid type = PQftype(m_res, c);
        if (PQgetisnull(m_res, r, c))
            return QVariant(QMetaType::fromType<QString>());
        const char *raw = PQgetvalue(m_res, r, c);
        switch (type) {
        case kBool: return QVariant(raw[0] == 't');
        case kInt2:
        case kInt4:
        case kOid: return QVariant(atoi(raw));
        case kInt8: return QVariant(qlonglong(strtoll(raw, nullptr, 10)));
        case kNumeric:
        case kFloat4:
        case kFloat8: {
            const QString t = plainDecimal(QString::fromLatin1(raw));
            // A sum beyond the range of an amount fails as SQLite's integer sum does.
            if (!Money::tryParse(t))
                throw Error(QStringLiteral("合计%1超出金额范围").arg(t), ErrorKind::Overflow);
            return t;
        }
        case kTimestamp: return QString::fromLatin1(raw, std::min<qsizetype>(19, qstrlen(raw)));
        case kTimestampTz: {
            QString t = QString::fromLatin1(raw);
            t.replace(u' ', u'T');
            if (t.size() > 3 && (t[t.size() - 3] == u'+' || t[t.size() - 3] == u'-'))
                t += QStringLiteral(":00");
            return dateTimeToDb(QDateTime::fromString(t, Qt::ISODateWithMs).toLocalTime());
        }
        case kDate: return QString::fromLatin1(raw) + QStringLiteral(" 00:00:00");
        case kBytea: {
            size_t len = 0;
            unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(raw), &len);
            const QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(len));
            PQfreemem(bytes);
            return out;
        }
        default: return QString::fromUtf8(raw, PQgetlength(m_res, r, c));
        }
    }

    QString m_connection;
    quint64 m_generation;
    PGconn *m_conn;
    QByteArray m_name;
    int m_params;
    PGresult *m_res = nullptr;
    int m_row = 0;
    QSqlError m_error;
};

// Prepares `sql` ("$1" marks) on the server; inside a transaction within a savepoint, so a
// statement the server cannot type leaves the transaction as it was. Null with `error` set
// when the server refused it.
std::unique_ptr<Statement> prepareOnServer(const QSqlDatabase &db, PGconn *conn,
                                           const QByteArray &sql, int params, QSqlError *error,
                                           QString *sqlstate)
{
    static quint64 counter = 0;
    const QByteArray name = "shop_" + QByteArray::number(++counter);
    const bool inTransaction = PQtransactionStatus(conn) == PQTRANS_INTRANS;
    if (inTransaction)
        PQclear(PQexec(conn, "SAVEPOINT shop_prepare"));
    PGresult *res = PQprepare(conn, name.constData(), sql.constData(), params, nullptr);
    const bool ok = res && PQresultStatus(res) == PGRES_COMMAND_OK;
    if (!ok) {
        *error = PreparedStatement::errorFrom(conn, res);
        *sqlstate = error->nativeErrorCode();
    }
    PQclear(res);
    if (inTransaction) {
        if (!ok)
            PQclear(PQexec(conn, "ROLLBACK TO SAVEPOINT shop_prepare"));
        PQclear(PQexec(conn, "RELEASE SAVEPOINT shop_prepare"));
    }
    if (!ok)
        return nullptr;
    return std::make_unique<PreparedStatement>(db, conn, name, params);
}

class PostgresDialect final : public Dialect
{
public:
    Engine engine() const override { return Engine::Postgres; }

    QSqlDatabase open(const QString &name, const QString &cs, QString *) const override
    {
        const QString database = connectionStringValue(cs, QStringLiteral("Database"));
        if (database.isEmpty())
            throw Error(QStringLiteral("连接字符串中没有数据库名：%1").arg(cs));
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            throw Error(QStringLiteral("没有安装 PostgreSQL 的数据库驱动（libqt6sql6-psql），无法连接服务器"));
        QSqlDatabase db = connectionFor(name, QStringLiteral("QPSQL"));
        // The password is never ours to keep: libpq takes it from ~/.pgpass or PGPASSWORD.
        db.setHostName(connectionStringValue(cs, QStringLiteral("Host")));
        const QString port = connectionStringValue(cs, QStringLiteral("Port"));
        db.setPort(port.isEmpty() ? -1 : port.toInt());
        db.setDatabaseName(database);
        db.setUserName(connectionStringValue(cs, QStringLiteral("User ID")));
        db.setPassword(QString());
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
        // NUMERIC arrives as its decimal text, never through a double.
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        ++generations()[name];
        if (!db.open()) {
            const QSqlError e = db.lastError();
            const ErrorKind kind = whyNoServer(cs);
            db.close();
            throw Error(e.text().trimmed(), kind);
        }
        QSqlQuery q(db);
        // A lock another workstation holds is waited for as long as SQLite's busy wait, then
        // the statement fails; notices stay out of the engine's error texts.
        for (const QString &set :
             {QStringLiteral("SET lock_timeout = %1").arg(Database::BusyTimeoutMs),
              QStringLiteral("SET client_min_messages = warning"),
              // A prepared statement is planned for the values of each run: a search's
              // pattern decides whether an index helps, and a generic plan cannot know it.
              QStringLiteral("SET plan_cache_mode = force_custom_plan"),
              QStringLiteral("SET standard_conforming_strings = on")}) {
            if (!q.exec(set)) {
                const Error e = errorOf(db, q.lastError(), Stage::Open, {});
                q = QSqlQuery();
                db.close();
                throw e;
            }
        }
        return db;
    }

    void closing(const QString &name) const override { ++generations()[name]; }

    // A server says so at the first write, in its own words.
    void requireWritable(const QSqlDatabase &, const QString &) const override {}

    std::unique_ptr<Statement> prepare(const QSqlDatabase &db, const QString &sql,
                                       QStringList *names) const override
    {
        // The server is told to place empty values and read a like's pattern as SQLite does.
        PositionalSql pos = toPositional(withPlainLike(withNullsFirst(sql)));
        *names = pos.names;
        PGconn *conn = connOf(db);
        if (conn) {
            QString text;
            text.reserve(pos.sql.size() + pos.marks.size() * 4);
            qsizetype at = 0;
            for (qsizetype i = 0; i < pos.marks.size(); ++i) {
                text += QStringView(pos.sql).mid(at, pos.marks[i] - at);
                text += u'$' + QString::number(i + 1);
                at = pos.marks[i] + 1;
            }
            text += QStringView(pos.sql).mid(at);
            QSqlError error;
            QString state;
            if (auto s = prepareOnServer(db, conn, text.toUtf8(), int(pos.marks.size()), &error, &state))
                return s;
            // A parameter whose type nothing around it tells ("? is null") goes into the text as
            // a quoted literal of no type, which the server reads as text.
            if (state != u"42P18")
                throw errorOf(db, error, Stage::Prepare, sql);
        }
        return std::make_unique<LiteralStatement>(db, std::move(pos));
    }

    QVariant toEngine(const QVariant &v) const override
    {
        if (v.userType() == qMetaTypeId<Money>())
            return QVariant(v.value<Money>().toString());
        return commonToEngine(v);
    }

    Error errorOf(const QSqlDatabase &db, const QSqlError &e, Stage,
                  const QString &sql) const override
    {
        const QString t = engineText(e);
        const QString code = e.nativeErrorCode();
        ErrorKind kind = kindOfSqlstate(code);
        // libpq reports a dropped connection without a code.
        if (kind == ErrorKind::Other && code.isEmpty() && connectionBad(db))
            kind = ErrorKind::ConnectionLost;
        return Error(t, kind, code, subjectIn(kind, t, namesConcerned(kind, sql)));
    }

    bool reconnects() const override { return true; }
    QString beginStatement() const override { return QStringLiteral("BEGIN"); }
    QString writerLockStatement() const override
    {
        return QStringLiteral("select pg_advisory_xact_lock(%1) as l").arg(kWriterLock);
    }
    bool holdsBackAfterCommit() const override { return false; }
    bool failureAbortsTransaction() const override { return true; }
    QString lastInsertIdStatement() const override { return QStringLiteral("select lastval() as id"); }
    // A statement carries up to some thousands of values: far fewer round trips, and well
    // inside the server's limit of parameters.
    int rowsPerInsert(int columns) const override { return std::max(1, 20000 / std::max(1, columns)); }

    QString hourOf(const QString &column) const override
    {
        return QStringLiteral("to_char(%1, 'HH24')").arg(column);
    }
    QString sharedByGroup(const QString &column) const override
    {
        return QStringLiteral("max(%1)").arg(column);
    }
    QString byteWise() const override { return {}; }
};

} // namespace

const Dialect &postgresDialect()
{
    static const PostgresDialect d;
    return d;
}

} // namespace store
