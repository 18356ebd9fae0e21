/*
 * Reads and changes members of 客户资料 through store::Database. memberOf copies a query's current row
 * into a Member and the card lookups build on it. Each points or balance function issues one
 * relative update, so changes from several workstations add up instead of overwriting each other.
 * spendStoredValue is the only one that reads before it writes, and it holds that read and its
 * update in one transaction, its own unless the caller already has one open.
 */
#include "memberops.h"

namespace members {

using store::Database;

namespace {
// Points and balance are read twice: as Money for sums, and as the stored text for the boxes that
// show them.
Member memberOf(const store::Query &q)
{
    Member m;
    m.id = q.integer("id");
    m.card = q.text("手工编码");
    m.name = q.text("客户姓名");
    m.type = q.text("客户类型");
    m.company = q.text("客户单位");
    m.address = q.text("联系地址");
    m.phone = q.text("联系电话");
    m.points = q.money("积分");
    m.balance = q.money("帐户余额");
    m.pointsText = q.text("积分");
    m.balanceText = q.text("帐户余额");
    return m;
}
} // namespace

QList<Member> membersWithCard(Database &db, const QString &card)
{
    QList<Member> found;
    store::Query q = db.query(QStringLiteral("select * from 客户资料 where 手工编码=:手工编码"),
                              {{"手工编码", card}});
    for (q.first(); !q.eof(); q.next())
        found << memberOf(q);
    return found;
}

CardCheck checkCard(Database &db, const QString &card)
{
    // A card that is part of other cards still names its own member.
    const QList<Member> exact = membersWithCard(db, card);
    // Exactly one holder wins outright. No holder, or two or more members sharing the card, falls
    // through to the containment search.
    if (exact.size() == 1)
        return {exact.first(), {}};
    const store::Query like = db.query(
        QStringLiteral("select * from 客户资料 where 手工编码 like :手工编码"),
        {{"手工编码", u'%' + card + u'%'}});
    // Example: card 12 with members 123 and 812, and none exactly 12, gives n = 2 and a refusal
    // naming 2. If two members share exactly 12, both also match the pattern, so n is at least 2
    // and the card is refused.
    const int n = like.recordCount();
    if (n == 0)
        return {std::nullopt, kNoSimilarCard};
    if (n > 1)
        return {std::nullopt, kSimilarCards.arg(n)};
    return {memberOf(like), {}};
}

void creditPoints(Database &db, const QString &card, Money amount)
{
    db.exec(QStringLiteral("update 客户资料 set 积分=积分+:金额 where 手工编码=:手工编码"),
            {{"金额", amount}, {"手工编码", card}});
}

void debitPoints(Database &db, const QString &card, Money amount)
{
    db.exec(QStringLiteral("update 客户资料 set 积分=积分-:积分 where 手工编码=:手工编码"),
            {{"积分", amount}, {"手工编码", card}});
}

void redeemPoints(Database &db, qint64 id, Money points)
{
    db.exec(QStringLiteral("update 客户资料 set 积分=积分-:积分 where id=:id"),
            {{"积分", points}, {"id", id}});
}

void restorePoints(Database &db, qint64 id, Money points)
{
    db.exec(QStringLiteral("update 客户资料 set 积分=积分+:积分 where id=:id"),
            {{"积分", points}, {"id", id}});
}

void spendStoredValue(Database &db, const QString &card, Money amount)
{
    // The check and the update hold the write lock together.
    std::optional<store::Transaction> tx;
    // Inside a caller's transaction the commit belongs to the caller; only a transaction begun
    // here is committed here.
    if (!db.inTransaction())
        tx.emplace(db);
    const store::Query q = db.query(
        QStringLiteral("select 帐户余额 from 客户资料 where 手工编码=:手工编码"), {{"手工编码", card}});
    if (q.isEmpty())
        throw store::Refusal(kStoredValueNoMember.arg(card));
    // An equal amount passes: a balance of 50 can pay 50 and reach zero, but not 50.01. Both
    // refusals are thrown before the update runs.
    if (amount > q.money("帐户余额"))
        throw store::Refusal(kBalanceShort);
    db.exec(QStringLiteral("update 客户资料 set 帐户余额=帐户余额-:本次消费 where 手工编码=:手工编码"),
            {{"本次消费", amount}, {"手工编码", card}});
    if (tx)
        tx->commit();
}

void refundStoredValue(Database &db, const QString &card, Money amount)
{
    db.exec(QStringLiteral("update 客户资料 set 帐户余额=帐户余额+:帐户余额 where 手工编码=:手工编码"),
            {{"帐户余额", amount}, {"手工编码", card}});
}

} // namespace members
