#pragma once

#include <QDate>
#include <QString>

namespace store {

// A number of the day: `prefix`, the day as yyyymmdd and a counter of `digits` digits, one
// past `maxNo`, the highest number stored so far without the prefix (empty when there is
// none). A highest number of another day starts the day at 1. Past the day's last counter
// it throws store::Refusal(`dayFull`); a `maxNo` of this day that is no number of this form
// throws store::Error.
QString nextDailyNumber(const QString &prefix, const QString &maxNo, const QDate &today,
                        int digits, const QString &dayFull);

} // namespace store
