#include "dialect.h"

#include "dates.h"
#include "sqltext.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QUrl>
#include <sqlite3.h>

namespace store {

namespace {

// Another process holds the lock: ask again every millisecond until the timeout. SQLite's own
// wait asks less and less often, and a copy that writes sale after sale frees the lock only
// for a moment, so a waiting copy could miss every chance and time out. The wait is measured
// on the clock, not in tries: a sleep of one millisecond takes longer on a busy machine.
int busyHandler(void *, int count) // count: how often this lock event has waited so far
{
    static qint64 since = 0; // one thread, one wait at a time
    const qint64 now = lockWaitNow();
    if (count == 0)
        since = now;
    if (now - since >= Database::BusyTimeoutMs)
        return 0;
    QThread::usleep(1000);
    return 1;
}

sqlite3 *sqliteOf(const QSqlDatabase &db)
{
    const QVariant h = db.driver()->handle();
    return h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0
               ? *static_cast<sqlite3 *const *>(h.data())
               : nullptr;
}

// SQLite reports a missing table or column as a plain error: the statement's tables and
// columns are looked for in the file.
ErrorKind missingInFile(const QSqlDatabase &db, const QString &sql, const QString &text,
                        QString *subject)
{
    const QStringList tables = tablesIn(sql);
    QSqlQuery q(db);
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
        subjectIn(ErrorKind::MissingColumn, text, namesConcerned(ErrorKind::MissingColumn, sql));
    if (!named.isEmpty() && !inFile.contains(named.toLower())) {
        *subject = named;
        return ErrorKind::MissingColumn;
    }
    return ErrorKind::Other;
}

// A statement prepared once by the driver, its values bound for each run.
class SqliteStatement final : public Statement
{
public:
    explicit SqliteStatement(const QSqlDatabase &db) : m_query(db) { m_query.setForwardOnly(true); }
    QSqlQuery &query() { return m_query; }

    bool exec(const QVariantList &values) override
    {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values[i]);
        return m_query.exec();
    }
    QStringList fields() const override
    {
        QStringList out;
        const QSqlRecord rec = m_query.record();
        for (int i = 0; i < rec.count(); ++i)
            out << rec.fieldName(i);
        return out;
    }
    bool next(QVariantList &row) override
    {
        if (!m_query.next())
            return false;
        const int n = m_query.record().count();
        row.clear();
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << m_query.value(i);
        return true;
    }
    int affected() const override { return m_query.numRowsAffected(); }
    QSqlError error() const override { return m_query.lastError(); }
    void finish() override { m_query.finish(); }

private:
    QSqlQuery m_query;
};

class SqliteDialect final : public Dialect
{
public:
    Engine engine() const override { return Engine::Sqlite; }

    QSqlDatabase open(const QString &name, const QString &cs, QString *file) const override
    {
        const QString source = connectionStringValue(cs, QStringLiteral("Data Source"));
        if (source.isEmpty())
            throw Error(QStringLiteral("连接字符串中没有数据源：%1").arg(cs));
        *file = QFileInfo(source).absoluteFilePath();
        if (!QFileInfo(*file).isFile())
            throw Error(QStringLiteral("找不到数据库文件“%1”").arg(QDir::toNativeSeparators(*file)));

        QSqlDatabase db = connectionFor(name, QStringLiteral("QSQLITE"));
        // mode=rw: a file that vanished since the check above is an error, never a new
        // database. "Mode=Read" in the connection string opens it for reading only.
        const QString mode = connectionStringValue(cs, QStringLiteral("Mode"));
        const bool readOnly = mode.compare(u"Read", Qt::CaseInsensitive) == 0;
        db.setDatabaseName(QUrl::fromLocalFile(*file).toString(QUrl::FullyEncoded)
                           + (readOnly ? "?mode=ro" : "?mode=rw"));
        db.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(Database::BusyTimeoutMs));
        if (!db.open())
            throw errorOf(db, db.lastError(), Stage::Open, {});
        if (sqlite3 *handle = sqliteOf(db))
            sqlite3_busy_handler(handle, busyHandler, nullptr);
        // The rollback journal: several processes write safely; FULL survives a power cut.
        QSqlQuery q(db);
        for (const char *pragma : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL",
                                   "PRAGMA foreign_keys=OFF", "select count(*) from sqlite_master"}) {
            if (!q.exec(QString::fromLatin1(pragma))) {
                const Error e = errorOf(db, q.lastError(), Stage::Open, {});
                q = QSqlQuery();
                db.close();
                throw e;
            }
        }
        return db;
    }

    void requireWritable(const QSqlDatabase &db, const QString &path) const override
    {
        const QString file = QDir::toNativeSeparators(path);
        // SQLite opens a file it may not write for reading only, and says so only at the first
        // write; the journal needs the folder.
        sqlite3 *sqlite = sqliteOf(db);
        if (sqlite && sqlite3_db_readonly(sqlite, "main") == 1)
            throw Error(QStringLiteral("数据库文件“%1”是只读的，程序不能在其中保存任何数据。\n"
                                       "请为这个文件开放写入权限，然后重新启动程序。")
                            .arg(file));
        const QFileInfo folder(QFileInfo(path).absolutePath());
        if (!folder.isWritable())
            throw Error(QStringLiteral("数据库文件“%1”所在的文件夹“%2”不能写入，程序保存数据时要在其中"
                                       "建立日志文件。\n请为这个文件夹开放写入权限，然后重新启动程序。")
                            .arg(file, QDir::toNativeSeparators(folder.filePath())));
    }

    std::unique_ptr<Statement> prepare(const QSqlDatabase &db, const QString &sql,
                                       QStringList *names) const override
    {
        PositionalSql pos = toPositional(sql);
        auto s = std::make_unique<SqliteStatement>(db);
        if (!s->query().prepare(pos.sql))
            throw errorOf(db, s->query().lastError(), Stage::Prepare, sql);
        *names = std::move(pos.names);
        return s;
    }

    QVariant toEngine(const QVariant &v) const override
    {
        // Amounts are stored as their count of 0.0001, so sums stay exact integers.
        if (v.userType() == qMetaTypeId<Money>())
            return QVariant(v.value<Money>().units());
        return commonToEngine(v);
    }

    Error errorOf(const QSqlDatabase &db, const QSqlError &e, Stage stage,
                  const QString &sql) const override
    {
        const QString t = engineText(e);
        const QString code = e.nativeErrorCode();
        QString subject;
        const bool isSelect = sql.trimmed().startsWith(u"select", Qt::CaseInsensitive);
        ErrorKind kind = kindOfSqliteCode(code, stage, isSelect);
        if (kind == ErrorKind::Other && stage == Stage::Prepare && code == u"1")
            kind = missingInFile(db, sql, t, &subject);
        if (subject.isEmpty())
            subject = subjectIn(kind, t, namesConcerned(kind, sql));
        return Error(t, kind, code, subject);
    }

    bool reconnects() const override { return false; }
    QString beginStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString writerLockStatement() const override { return {}; }
    bool holdsBackAfterCommit() const override { return true; }
    bool failureAbortsTransaction() const override { return false; }
    QString lastInsertIdStatement() const override
    {
        return QStringLiteral("select last_insert_rowid() as id");
    }
    // One prepared insert per row: SQLite has no round trips to save.
    int rowsPerInsert(int) const override { return 1; }

    QString hourOf(const QString &column) const override
    {
        return QStringLiteral("substr(%1, 12, 2)").arg(column);
    }
    QString sharedByGroup(const QString &column) const override { return column; }
    QString byteWise() const override { return QStringLiteral(" collate binary"); }
};

} // namespace

const Dialect &sqliteDialect()
{
    static const SqliteDialect d;
    return d;
}

} // namespace store
