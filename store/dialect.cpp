/*
 * Picks the dialect for an engine or a connection string and holds what both dialects share: a
 * named Qt connection that is reopened when its driver changes, the text shown for an engine
 * failure, and the stored form of a parameter value common to both engines.
 */
#include "dialect.h"

#include "dates.h"

namespace store {

const Dialect &Dialect::of(Engine e)
{
    return e == Engine::Postgres ? postgresDialect() : sqliteDialect();
}

// The Provider value is compared without letter case; any other provider, or none at all, picks
// SQLite.
const Dialect &Dialect::forConnectionString(const QString &cs)
{
    return connectionStringValue(cs, QStringLiteral("Provider"))
                       .compare(kPostgresProvider, Qt::CaseInsensitive) == 0
               ? postgresDialect()
               : sqliteDialect();
}

QSqlDatabase connectionFor(const QString &name, const QString &driver)
{
    // A connection kept under this name for another driver is removed first, so a name reopened on
    // the other engine gets one of the right driver; database(name, false) only looks it up,
    // without opening it.
    if (QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).driverName() != driver)
        QSqlDatabase::removeDatabase(name);
    return QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                        : QSqlDatabase::addDatabase(driver, name);
}

QString engineText(const QSqlError &e)
{
    // Falls back from the engine's own text to Qt's whole text, and to a general message when both
    // are empty.
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    if (t.isEmpty())
        t = QStringLiteral("数据库操作失败");
    return t;
}

QVariant commonToEngine(const QVariant &v)
{
    // Null and invalid values both become a null text, so the engine receives no value.
    if (v.isNull() || !v.isValid())
        return QVariant(QMetaType::fromType<QString>());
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
    // Stored as an integer: true binds as 1, false as 0.
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    default: return v;
    }
}

} // namespace store
