#pragma once

#include "members/memberops.h"
#include "store/database.h"
#include "store/error.h"
#include "store/money.h"

#include <QDate>
#include <QString>

// The signed-bill desk: finding open signed bills and collecting one, free of widgets.
namespace sales {

using store::Money;

inline const QString kSignedBillMode = QStringLiteral("签单");
inline const QString kCashMode = QStringLiteral("现金");
inline const QString kCombinedMode = QStringLiteral("联合结账");

inline const QString kCashCollected = QStringLiteral("收取完毕！！");
inline const QString kCombinedCollected = QStringLiteral("联合结账完毕");
inline const QString kCollectionFailed = QStringLiteral("收款失败");
inline const QString kPaidTooLittle = QStringLiteral("付款少于应付款");
inline const QString kCombinedNotDue =
    QStringLiteral("此收款模式为【联合结账】，【联合结账】金额与应付金额不等");
inline const QString kBillNotOpen =
    QStringLiteral("该签单已经收款或者已经退货，不能再次收款！！");
inline const QString kStoredValueNegative = QStringLiteral("储值支付不能是负数");
// A negative amount of the payment, named by its box ("现金", "收取", …).
inline const QString kAmountNegative = QStringLiteral("%1不能是负数");
using members::kBalanceShort;

// 查询: the open signed bills of the signers whose name contains the text, within the days.
inline const QString kSignedBillSearch = QStringLiteral(
    "select * from 销售明细表 where 签单人 like :签单人 and 日期时间 between :sj1 and :sj2 "
    "and 收款方式=:收款方式");
// Sales are stamped with their time: the range runs to the midnight after the last day.
store::Params signedBillParams(const QString &signer, const QDate &from, const QDate &to);

// The collection's discount box counts in tenths of the price (10 = full price); the sale
// rows keep 打折 in percent (100 = full price).
Money discountedTotal(Money lineSum, Money tenths); // tenths × sum / 10, rounded once
Money tenthsToPercent(Money tenths);

// What the collection dialog shows of a bill when it opens.
struct BillFigures
{
    Money discounted; // the first row's 折后金额
    Money lineSum;    // sum(金额合计), 消费合计
};
BillFigures billFigures(store::Database &db, const QString &saleNo);

// The name of the member with the card; empty when none has it.
QString memberName(store::Database &db, const QString &card);

// Cash collection: `total` taken for the whole bill at the discount `tenths`. Refuses a
// negative tendered amount or discount, kPaidTooLittle when `tendered` is below the total,
// and kBillNotOpen when the bill is no longer an open signed bill when the write lock is
// held; nothing is written then.
void collectCash(store::Database &db, const QString &saleNo, Money tendered, Money total,
                 Money tenths);

struct CombinedPayment
{
    Money cash, voucher, storedValue, creditCard;
    Money sum() const; // throws store::Error beyond the range of an amount
};

// The rule of a combined payment at the checkout and at the bill desk alike: no part may be
// negative (a negative part would let another part, the member's stored value included,
// exceed what is due), and the parts add up to `due`. Throws store::Refusal naming the first
// negative part (kAmountNegative; kStoredValueNegative for 储值支付), else kCombinedNotDue.
void checkCombined(const CombinedPayment &pay, Money due);

// The cash a customer hands over cannot be negative: throws store::Refusal naming "收取".
void checkTendered(Money tendered);

// Combined collection: the four amounts pass checkCombined against `total`. The stored
// value is checked against the balance of the card's member and taken off it while the write
// lock is held (kBalanceShort; no member counts as a balance of 0; a card several members
// share is refused, see oneMemberWithCard). The member's points were credited when the bill
// was settled and stay as they are.
void collectCombined(store::Database &db, const QString &saleNo, const QString &card,
                     Money total, const CombinedPayment &pay);

} // namespace sales
