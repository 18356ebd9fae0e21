#pragma once

#include "database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace store {

// What differs between the engines: opening a connection, preparing and running statements,
// telling what a failure was, and the pieces of SQL that are written differently. One
// implementation per engine; the database chooses it when it opens.
class Dialect
{
public:
    virtual ~Dialect() = default;
    static const Dialect &of(Engine e);
    // The engine a connection string names.
    static const Dialect &forConnectionString(const QString &connectionString);

    virtual Engine engine() const = 0;

    // Opens `db` (the connection of that name, made for this engine's driver) as the string
    // says and sets the session up; throws Error. `file` receives the database file, if any.
    virtual QSqlDatabase open(const QString &connectionName, const QString &connectionString,
                              QString *file) const = 0;
    // The connection is about to close: its prepared statements go with it.
    virtual void closing(const QString &connectionName) const { Q_UNUSED(connectionName) }
    // Throws, in words a shop can act on, when the open database cannot be written.
    virtual void requireWritable(const QSqlDatabase &db, const QString &file) const = 0;

    // The statement prepared on `db`; throws Error (Stage::Prepare). `names` receives the
    // statement's parameter names in the order of its marks.
    virtual std::unique_ptr<Statement> prepare(const QSqlDatabase &db, const QString &sql,
                                               QStringList *names) const = 0;
    // A value as the engine stores it (money, dates, truth values); throws for a double.
    virtual QVariant toEngine(const QVariant &v) const = 0;

    // The engine's failure as our error: its kind read from the engine's code (and, where the
    // code alone does not tell, from the statement and the database), never from its words.
    virtual Error errorOf(const QSqlDatabase &db, const QSqlError &e, Stage stage,
                          const QString &sql) const = 0;
    // Whether a lost connection is opened again (a server's; a file does not go away).
    virtual bool reconnects() const = 0;

    // Transactions: the statement that starts a write transaction, and the one (if any) that
    // makes writers take turns within it.
    virtual QString beginStatement() const = 0;
    virtual QString writerLockStatement() const = 0;
    // Whether a copy that has just committed holds back a moment before its next write.
    virtual bool holdsBackAfterCommit() const = 0;
    // Whether a failed statement aborts the whole transaction unless it ran in a savepoint.
    virtual bool failureAbortsTransaction() const = 0;
    virtual QString lastInsertIdStatement() const = 0;
    // How many rows one insert statement of a bulk copy carries.
    virtual int rowsPerInsert(int columns) const = 0;

    // The two-digit hour ("09") of a date-time column.
    virtual QString hourOf(const QString &column) const = 0;
    // A column every row of a group shares, taken outside an aggregate: SQLite takes it from
    // one row of the group, which is as good as any and much cheaper; a server needs an
    // aggregate.
    virtual QString sharedByGroup(const QString &column) const = 0;
    // Appended to a "group by" of a text column where names are put together afterwards:
    // SQLite groups far faster byte by byte; a server's grouping stays as it is.
    virtual QString byteWise() const = 0;
};

// Shared by the dialects.
const Dialect &sqliteDialect();
const Dialect &postgresDialect();
// The connection of that name for the driver (a restore may reopen a name on the other engine).
QSqlDatabase connectionFor(const QString &name, const QString &driver);
// The engine's own text of a failure.
QString engineText(const QSqlError &e);
// A value's stored form on either engine, money aside: dates as text, truth as 1 or 0, no
// value as a null text; a double refused.
QVariant commonToEngine(const QVariant &v);

// The clock lock waits are measured on (see Database::setLockClock).
qint64 lockWaitNow();

// The pieces of SQL that differ between the engines, for statements a subsystem builds itself.
namespace dialect {

inline QString hourOf(Engine e, const QString &column) { return Dialect::of(e).hourOf(column); }

inline QString sharedByGroup(Engine e, const QString &column)
{
    return Dialect::of(e).sharedByGroup(column);
}

inline QString byteWise(Engine e) { return Dialect::of(e).byteWise(); }

} // namespace dialect

} // namespace store
