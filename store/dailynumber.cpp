/*
 * Builds the next number of the day from the highest number stored: a number from another day
 * restarts the counter at 1, and a number from today has its counter checked and incremented
 * within its digit width.
 */
#include "dailynumber.h"
#include "error.h"

namespace store {

QString nextDailyNumber(const QString &prefix, const QString &maxNo, const QDate &today,
                        int digits, const QString &dayFull)
{
    const QString day = today.toString(QStringLiteral("yyyyMMdd"));
    const auto numbered = [&](qint64 counter) {
        return prefix + day + QStringLiteral("%1").arg(counter, digits, 10, QLatin1Char('0'));
    };
    if (maxNo.left(8) != day)
        return numbered(1);
    const QString counterText = maxNo.mid(8);
    bool ok = counterText.size() == digits;
    for (const QChar c : counterText)
        ok = ok && c >= u'0' && c <= u'9';
    if (!ok)
        throw Error(QStringLiteral("今天最大的单号“%1”不是有效的单号，无法编出下一个单号").arg(maxNo));
    const qint64 counter = counterText.toLongLong();
    qint64 last = 1;
    for (int i = 0; i < digits; ++i)
        last *= 10;
    // With 3 digits, last is 1000. A counter of 998 gives 999, and a counter of 999 throws Refusal
    // because 1000 would need four digits.
    if (counter + 1 >= last)
        throw Refusal(dayFull);
    return numbered(counter + 1);
}

} // namespace store
