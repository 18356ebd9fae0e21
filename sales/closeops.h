#pragma once

#include "store/database.h"
#include "store/money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace sales {

using store::Money;

// How a sale was paid when it was made. A signed bill stays one after its collection: the
// money it brings in counts when it is collected.
inline const QString kModeCash = QStringLiteral("现金");
inline const QString kModeSignedBill = QStringLiteral("签单");
inline const QString kModeCombined = QStringLiteral("联合结账");

// The cost a sale line takes out of stock: unit cost × quantity, rounded once.
Money lineCost(Money unitCost, Money quantity);

// One signed bill collected, as the collection desk takes it.
struct BillCollection
{
    QString saleNo;
    QString mode;              // 现金 or 联合结账
    Money total;               // what the bill was settled for
    Money cash, voucher, creditCard, storedValue;
};

// Records a collection and its audit event; called inside the collection's transaction, so
// both stand or fall with it.
void recordCollection(store::Database &db, const BillCollection &c);

// The totals of a shift or of the shop over a time range. Every amount is what was charged
// for a sale: the checkout's total; for a signed bill what the bill desk took when it collected
// it, and the amount signed for while it is open. A sale counts when it was made, also when
// returned since; a return counts when it was taken back, at what its sale counted.
struct CloseTotals
{
    int sales = 0;
    Money total;
    int cashSales = 0, signedBills = 0, combinedSales = 0;
    Money cashTotal, signedBillTotal, combinedTotal;
    // The combined sales split by what paid them.
    Money combinedCash, combinedVoucher, combinedCreditCard, combinedStoredValue;
    int returns = 0;
    Money returnAmount, refundCash;
    int collections = 0;
    Money collectedCash;
};

// What the drawer should hold: cash sales, the cash part of combined sales and the cash of
// collected bills, less the cash paid back on returns.
Money expectedCash(const CloseTotals &t);
// Counted minus expected: positive when the drawer holds more.
Money cashDifference(Money counted, const CloseTotals &t);

// The totals as the summaries show and print them: caption and value, in order.
struct CloseLine
{
    QString caption, value;
};
QList<CloseLine> closeLines(const CloseTotals &t);

// Sales, returns and collections between `from` and `to` (both included); with an
// operator name only that operator's.
CloseTotals closeTotals(store::Database &db, const QDateTime &from, const QDateTime &to,
                        const QString &operatorName = {});

// Where a shift starts by default: the operator's first sale of the day, or the day's
// midnight when there is none yet.
QDateTime shiftStart(store::Database &db, const QString &operatorName, const QDate &day);

// The operators a summary can be asked for.
QStringList operatorNames(store::Database &db);

struct ProductFigure
{
    QString name;
    Money quantity, amount;
};

// The day summary over whole days, its amounts charged as in CloseTotals. The goods figures
// (best sellers, cost, margin) need a sale's lines, which its return deletes: they cover the
// sales of the days that are still on record.
struct DayReport
{
    QDate from, to;
    CloseTotals totals;
    std::array<Money, 24> byHour{}; // 销售总额 by the hour the sales were made
    QList<ProductFigure> topByAmount, topByQuantity; // the best 20, of the sales kept
    // The charged amounts of the sales kept, shared out over their lines, and the lines' cost
    // at the time of sale.
    Money keptSales, cost;
    int linesWithoutCost = 0;       // lines sold before costs were recorded
    Money margin() const { return keptSales - cost; }
    Money totalWeekBefore;          // 销售总额 on the same days one week earlier
};

inline constexpr int kTopProducts = 20;

// The day summary's figures after the totals, as the window shows and the page prints them.
QList<CloseLine> dayLines(const DayReport &d);

DayReport dayReport(store::Database &db, const QDate &from, const QDate &to);

// The change from `before` to `now` in percent, one decimal; empty when `before` is zero.
QString changePercent(Money before, Money now);

} // namespace sales
