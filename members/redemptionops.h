#pragma once

#include "memberops.h"
#include "registerops.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Points for gifts: the gift list, a redemption and its undoing, free of widgets.
namespace members {

// The member number shown while no member is identified.
inline const QString kNoMemberNo = QStringLiteral("无");

inline const QString kNewCustomer = QStringLiteral(
    "没有找到该客户信息，自动识别为新客户，如果您认为是老客户，请重新选择");
inline const QString kCardNotUnique = QStringLiteral(
    "对不起，您设置的搜索条件太简单，找到的客户数量不唯一，无法进行准确的客户定位！！");
inline const QString kPointsShort = QStringLiteral("积分不足");
inline const QString kRedeemed = QStringLiteral("录入完毕");
inline const QString kRedemptionNeedsMember =
    QStringLiteral("请先输入会员卡号并按“查询”找到兑换积分的客户");
inline const QString kRedemptionMemberGone =
    QStringLiteral("没有找到该客户，可能已经被删除，请重新查询");
inline const QString kRedemptionPointsNotPositive = QStringLiteral("等价积分必须大于0");
inline const QString kRedemptionUndone = QStringLiteral("删除完毕，客户积分恢复完毕");
inline const QString kNothingToUndo = QStringLiteral("没有可删除的兑换记录");
inline const QString kNoGiftToDelete = QStringLiteral("没有可删除的兑换商品");

inline const QString kGifts = QStringLiteral("select * from 积分兑换商品");
inline const QString kGiftsByPoints = QStringLiteral("select * from 积分兑换商品 order by 兑换积分");

// The gift names in table order.
QStringList giftNames(store::Database &db);
// The points price of the gift as stored; none when no gift has the name.
std::optional<QString> giftPoints(store::Database &db, const QString &name);

struct Redemption
{
    QString memberNo; // the member's id as the window shows it, or kNoMemberNo
    QString name;     // 客户姓名 as shown
    QDate date;
    QString gift;
    QString points;   // 等价积分 as typed: what is taken
    QString remark;
};

// Writes the record and takes the points in one transaction. Refuses, with nothing written:
// no member identified (kRedemptionNeedsMember), points that are not a positive amount
// (kRedemptionPointsNotPositive), a member gone meanwhile (kRedemptionMemberGone), and more
// points than the member holds as stored when the write lock is held (kPointsShort). Points
// that are no number throw store::Error naming the box.
void redeem(store::Database &db, const Redemption &r);

// The ticked conditions of the redemption query and their inputs.
struct RedemptionCriteria
{
    bool days = false;
    QDate from, to;    // both included
    bool name = false;
    QString nameText;  // 客户姓名, exact
    bool gift = false;
    QString giftText;  // 兑换礼品, exact
};
// "select * from 积分兑换记录 where 1=1" and one clause per ticked condition in the order
// days, name, gift; storage order.
Statement redemptionSearch(const RedemptionCriteria &c);

// Gives the points back to the member with the id (none when the member is gone) and removes
// the record through `deleteRecord`, in one transaction: a record that cannot be removed
// gives nothing back.
void undoRedemption(store::Database &db, qint64 memberId, store::Money points,
                    const std::function<void()> &deleteRecord);

} // namespace members
