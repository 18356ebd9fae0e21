#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <utility>

namespace store {

// Dates cross the database as "yyyy-MM-dd HH:mm:ss" text, so they compare as instants and
// a date without time is midnight.
QString dateTimeToDb(const QDateTime &dt);
QString dateToDb(const QDate &d);
QDateTime dateTimeFromDb(const QString &text); // invalid when the text is no date
// As a user reads it: a date and time always with its time, midnight included; a date
// column's value as the day alone. Text that is no date stays as it is.
QString displayDateTime(const QString &dbText);
QString displayDate(const QString &dbText);

// A day range over a column stamped with a time of day: from midnight of the first day to
// midnight after the last day, both ends included by "between".
std::pair<QDateTime, QDateTime> stampedDayRange(const QDate &first, const QDate &last);

} // namespace store
