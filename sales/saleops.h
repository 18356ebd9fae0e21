#pragma once

#include "members/memberops.h"
#include "store/database.h"
#include "store/error.h"
#include "store/money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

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

// Takes a whole sale back in one transaction: stock up, member's points and stored value
// back, the sale's rows deleted. Throws Refusal(kNoSuchSale) when the number has no rows.
ReturnedSale returnSale(store::Database &db, const QString &saleNo);

} // namespace sales
