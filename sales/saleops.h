#pragma once

#include "members/memberops.h"
#include "store/database.h"
#include "store/error.h"
#include "store/money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace sales {

using store::Money;

// A refusal the cashier reads as a plain message; nothing has been written.
using Refusal = store::Refusal;

using members::kBalanceShort;
using members::kStoredValueNoMember;
inline const QString kNoSuchSale = QStringLiteral("没有找到该单号或者该单号已经退货！！");
inline const QString kEmptyBasket = QStringLiteral("无购买商品记录！！");
inline const QString kStoredValueNeedsMember =
    QStringLiteral("使用储值支付必须先输入会员卡号（Ins），请输入会员卡号或者将储值支付改为0");
// A line amount or a basket total beyond what an amount can hold.
inline const QString kAmountTooLarge = QStringLiteral("金额超出允许范围");
// A card several members share: an update by card would change every one of them.
// %1 the card, %2 the members, %3 what is refused ("退货", "使用储值支付").
inline const QString kSharedCard = QStringLiteral(
    "会员卡号%1同时属于%2，不能%3。请先在会员资料中给每位会员不同的卡号");
// The return's question when the sale's points were spent since: %1 the member, %2 the card,
// %3 the points taken back, %4 the points now, %5 the points after the return.
inline const QString kPointsBelowZero = QStringLiteral(
    "退货将从会员%1（卡号%2）扣回积分%3，其积分将由%4变为%5，低于零。确实要退货吗？");
inline const QString kDayFull =
    QStringLiteral("今天的销售单已满9999笔，不能再结账！请明天再结账或者联系管理员。");

// The number of the next sale: the day "yyyymmdd" and a four-digit counter after the day's
// highest stored number `maxNo` (empty when the day has none). Throws Refusal past 9999.
QString nextSaleNo(const QString &maxNo, const QDate &today);

// The number for a sale at `now`, read from the stored sales. Runs inside the write
// transaction, so no other program copy can take the same number before the commit.
QString takeSaleNo(store::Database &db, const QDateTime &now);

enum class PayMode { Cash, SignedBill, Combined };

struct Payment
{
    PayMode mode = PayMode::Cash;
    QString signer; // 签单人
    Money cash, voucher, creditCard, storedValue; // combined amounts, as typed
};

struct SaleLine
{
    QString name, model, barcode, unit, operatorName;
    Money price, quantity, rate, amount;
};

struct Sale
{
    QString basketKey;
    Payment payment;
    QString card;     // the member's card; empty without a member
};

struct SettledSale
{
    QString saleNo;
    QDateTime time;
    QList<SaleLine> lines; // the basket rows, in basket order
    Money total;           // the sum of their amounts: 折后金额, cash taken, points
};

// The sum of the lines' amounts; throws store::Error(kAmountTooLarge) beyond the range.
Money sumOfLines(const QList<SaleLine> &lines);

// Records the basket as a sale in one write transaction: the number, the stock, one
// 销售明细表 row per basket row, the member's points and stored value, the basket emptied.
// The total charged is the sum of the basket rows as read inside the transaction.
// `beforeCommit` (the receipt) runs inside the transaction while the basket rows still
// exist; whatever it or a statement throws rolls everything back and reaches the caller.
SettledSale settle(store::Database &db, const Sale &sale, const QDateTime &now,
                   const std::function<void(const SettledSale &)> &beforeCommit = {});

struct ReturnedSale
{
    int rows = 0;
    QString card;        // the member of the sale, empty when none was recorded
    Money points;        // taken back from the member
    Money storedValue;   // given back to the member's balance
};

// The one member with the card, whose points or stored value a sale, a collection or a return
// changes; none when no member has it. Throws Refusal(kSharedCard) naming each member (name
// and 客户编号) when several share the card; `refused` says what is refused.
std::optional<members::Member> oneMemberWithCard(store::Database &db, const QString &card,
                                                 const QString &refused);

// What a return of the sale would do to its member, read before the return is made, so the
// cashier can be asked first. Throws Refusal as returnSale does.
struct ReturnPreview
{
    QString card;                          // the sale's card, empty without a member
    std::optional<members::Member> member; // the member with that card, as now stored
    Money points;                          // to be taken back
    Money storedValue;                     // to be given back
    // The member has spent some of the sale's points since: the return leaves fewer than 0.
    bool pointsBelowZero() const { return member && member->points < points; }
};
ReturnPreview previewReturn(store::Database &db, const QString &saleNo);

// Takes a whole sale back in one transaction: stock up, member's points and stored value
// back, the sale's rows deleted. Throws Refusal(kNoSuchSale) when the number has no rows and
// Refusal(kSharedCard) when several members have the sale's card; exactly one member changes.
ReturnedSale returnSale(store::Database &db, const QString &saleNo);

} // namespace sales
