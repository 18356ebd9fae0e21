#pragma once

#include "store/database.h"
#include "store/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// The member register's statements, its regions and member types, free of widgets.
namespace members {

inline const QString kAllMembers = QStringLiteral("select * from 客户资料");
inline const QString kRegionList = QStringLiteral("select * from 区域 order by 区域");
inline const QString kMemberTypeList = QStringLiteral("select * from 客户类型");

// A statement and its named parameters.
struct Statement
{
    QString sql;
    store::Params params;
};

// The ticked filters of the member list and the texts of their inputs.
struct MemberCriteria
{
    bool region = false;
    QString regionText; // 客户地区, exact
    bool phone = false;
    QString phoneText;  // 联系电话, contains
    bool qq = false;
    QString qqText;     // QQ, contains
    bool birthdayToday = false;
    bool name = false;
    QString nameText;   // 客户姓名, contains
};

// "select * from 客户资料 where 1=1" and one clause per ticked filter in the fixed order
// region, phone, QQ, birthday today, name. Nothing trimmed; storage order.
Statement memberSearch(const MemberCriteria &c, const QDate &today);
// The region tree: every member for the root (no region), else the region's members; by id.
Statement regionMembers(const std::optional<QString> &region);

// Members stored without a balance get 0, so sums and relative updates count them.
void zeroEmptyBalances(store::Database &db);

// The region names for the tree and the filter, by name.
QStringList regionNamesSorted(store::Database &db);
// The choice lists of the member window, in table order.
QStringList regionNames(store::Database &db);
QStringList memberTypeNames(store::Database &db);

// Month and day kept beside a birthday for the "今天生日" search; 0 and 0 for none.
struct BirthdayParts
{
    int month = 0;
    int day = 0;
    bool operator==(const BirthdayParts &) const = default;
};
BirthdayParts birthdayParts(const QDate &birthday);

// 删除 on an empty list.
inline const QString kNoMemberToDelete = QStringLiteral("没有可删除的客户资料");
inline const QString kNoRegionToDelete = QStringLiteral("没有可删除的区域");
inline const QString kNoMemberTypeToDelete = QStringLiteral("没有可删除的客户类型");

// Regions: no test for a name already there.
void addRegion(store::Database &db, const QString &name);

// A card names one member: the checkout credits, and a return debits, every member with it.
inline const QString kCardTaken = QStringLiteral("会员卡号“%1”已被客户“%2”使用");
// The name of a member other than `exceptId` whose card is `card`, compared as the checkout
// compares it; none for an empty card or a free one.
std::optional<QString> cardTakenBy(store::Database &db, const QString &card,
                                   std::optional<qint64> exceptId = std::nullopt);
// Throws store::Refusal (kCardTaken) when cardTakenBy() names a member.
void refuseTakenCard(store::Database &db, const QString &card,
                     std::optional<qint64> exceptId = std::nullopt);

inline const QString kMemberTypeTaken = QStringLiteral("已有重复的客户类型！！");
// A member type of this name, letter case ignored.
bool memberTypeTaken(store::Database &db, const QString &name);
inline const QString kDiscountRateRange = QStringLiteral("折扣率必须大于0，且不能大于10");
// A rate is tenths of the price: 10 is full price, and nothing is given away or charged extra.
// Throws store::Refusal (kDiscountRateRange) outside (0, 10].
void checkDiscountRate(store::Money rate);
// The discount rate as stored: none for an empty box. Text that is no number, or a rate
// checkDiscountRate() refuses, throws store::Refusal naming the box, before anything is written.
std::optional<store::Money> discountRate(const QString &text);
void addMemberType(store::Database &db, const QString &name, std::optional<store::Money> rate);

} // namespace members
