#include "dates.h"

namespace store {

static const QString kFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString dateTimeToDb(const QDateTime &dt) { return dt.toString(kFormat); }

// Midnight as text, without a local time: no time-zone lookup per value, and a day whose
// midnight a clock change skips keeps its midnight.
QString dateToDb(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")
                       : QString();
}

QDateTime dateTimeFromDb(const QString &text)
{
    QDateTime dt = QDateTime::fromString(text, kFormat);
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return dt;
}

QString displayDateTime(const QString &dbText)
{
    const QDateTime dt = dateTimeFromDb(dbText);
    return dt.isValid() ? dateTimeToDb(dt) : dbText;
}

QString displayDate(const QString &dbText)
{
    const QDateTime dt = dateTimeFromDb(dbText);
    return dt.isValid() ? dt.date().toString(QStringLiteral("yyyy-MM-dd")) : dbText;
}

std::pair<QDateTime, QDateTime> stampedDayRange(const QDate &first, const QDate &last)
{
    return {QDateTime(first, QTime(0, 0)), QDateTime(last.addDays(1), QTime(0, 0))};
}

} // namespace store
