#pragma once

#include "store/database.h"
#include "store/error.h"
#include "store/money.h"

#include <QList>
#include <QString>
#include <optional>

// Members' points and stored value, and finding a member by card, free of widgets. Points
// and balances change by relative updates, so nothing read earlier is written back.
namespace members {

using store::Money;

inline const QString kNoSimilarCard = QStringLiteral("没有找到相似的会员卡号");
inline const QString kSimilarCards = QStringLiteral("没有相似的会员卡号数为：%1个");
inline const QString kBalanceShort = QStringLiteral("帐户余额不足");
inline const QString kStoredValueNoMember = QStringLiteral("没有找到储值支付的会员卡号：%1");

struct Member
{
    qint64 id = 0;   // id
    QString card;    // 手工编码
    QString name;    // 客户姓名
    QString type;    // 客户类型
    QString company; // 客户单位
    QString address; // 联系地址
    QString phone;   // 联系电话
    Money points;    // 积分
    Money balance;   // 帐户余额
    QString pointsText, balanceText; // as stored, for the boxes that show them
};

// The members whose card is exactly `card`.
QList<Member> membersWithCard(store::Database &db, const QString &card);

// The checkout's card check: the one member whose card is exactly `card`; when no member
// has it exactly, the one member whose card contains it. Anything else is refused with
// kNoSimilarCard or kSimilarCards and the count of cards that contain it.
struct CardCheck
{
    std::optional<Member> member;
    QString refusal; // empty when a member was found
};
CardCheck checkCard(store::Database &db, const QString &card);

// Points of every member with the card: up by a sale, down when the sale is returned.
void creditPoints(store::Database &db, const QString &card, Money amount);
void debitPoints(store::Database &db, const QString &card, Money amount);
// Points of one member by id: taken by a redemption, given back when it is undone.
void redeemPoints(store::Database &db, qint64 id, Money points);
void restorePoints(store::Database &db, qint64 id, Money points);

// Takes `amount` off the balance of the card's member. Checked and taken in one write, so
// two checkouts cannot both spend the same balance: throws store::Refusal
// (kStoredValueNoMember, kBalanceShort) and changes nothing when it does not cover it.
void spendStoredValue(store::Database &db, const QString &card, Money amount);
void refundStoredValue(store::Database &db, const QString &card, Money amount);

} // namespace members
