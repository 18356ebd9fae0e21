/*
 * Database side of points redemption. It reads the gifts, writes a redemption and its points
 * deduction in one transaction, and builds the redemption search. It also undoes a redemption by
 * restoring the points and deleting the record together.
 */
#include "redemptionops.h"

#include "store/audit.h"

namespace members {

using store::Database;
using store::Money;

namespace {
// An empty box is stored as empty text, so an exact search for it finds the record.
QString notNull(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }
} // namespace

QStringList giftNames(Database &db)
{
    QStringList names;
    for (store::Query q = db.query(kGifts); !q.eof(); q.next())
        names << q.text(QStringLiteral("商品名称"));
    return names;
}

std::optional<QString> giftPoints(Database &db, const QString &name)
{
    const store::Query q =
        db.query(QStringLiteral("select * from 积分兑换商品 where 商品名称=:商品名称"),
                 {{QStringLiteral("商品名称"), name}});
    if (q.isEmpty())
        return std::nullopt;
    return q.text(QStringLiteral("兑换积分"));
}

void redeem(Database &db, const Redemption &r)
{
    // toLongLong fails on 无 or any other non-number, so an unidentified member is refused before
    // anything is read.
    bool isId = false;
    const qint64 id = r.memberNo.toLongLong(&isId);
    if (!isId)
        throw store::Refusal(kRedemptionNeedsMember);
    // parse names the box in its error. A readable amount of zero or below, such as 0 or -5, is
    // refused next.
    const Money points = Money::parse(r.points, QStringLiteral("等价积分"));
    if (points <= Money())
        throw store::Refusal(kRedemptionPointsNotPositive);

    // The points are compared as stored while the write lock is held: another desk may have
    // taken some since the window showed them.
    store::Transaction tx(db);
    const store::Query member = db.query(QStringLiteral("select 积分 from 客户资料 where id=:id"),
                                         {{QStringLiteral("id"), id}});
    if (member.isEmpty())
        throw store::Refusal(kRedemptionMemberGone);
    // Equal points pass: a member holding 100 who redeems 100 is left with 0.
    if (points > member.money(QStringLiteral("积分")))
        throw store::Refusal(kPointsShort);
    // Name, gift and remark go through notNull, so the exact matches in redemptionSearch can find
    // empty ones.
    db.exec(QStringLiteral("insert into 积分兑换记录 (客户编号,客户姓名,兑换日期,兑换礼品,兑换积分,备注) "
                           "values (:客户编号,:客户姓名,:兑换日期,:兑换礼品,:兑换积分,:备注)"),
            {{QStringLiteral("客户编号"), id},
             {QStringLiteral("客户姓名"), notNull(r.name)},
             {QStringLiteral("兑换日期"), r.date},
             {QStringLiteral("兑换礼品"), notNull(r.gift)},
             {QStringLiteral("兑换积分"), points},
             {QStringLiteral("备注"), notNull(r.remark)}});
    // The deduction follows the insert. Any throw before commit skips it, so the record and the
    // deduction stand or fall together.
    redeemPoints(db, id, points);
    tx.commit();
}

Statement redemptionSearch(const RedemptionCriteria &c)
{
    // "where 1=1" lets each condition be appended with " and ". For example, with days and gift
    // ticked it becomes "… where 1=1 and 兑换日期 between :sj1 and :sj2 and 兑换礼品=:兑换礼品".
    Statement s{QStringLiteral("select * from 积分兑换记录 where 1=1"), {}};
    if (c.days) {
        s.sql += QStringLiteral(" and 兑换日期 between :sj1 and :sj2");
        s.params.set(QStringLiteral("sj1"), c.from).set(QStringLiteral("sj2"), c.to);
    }
    if (c.name) {
        s.sql += QStringLiteral(" and 客户姓名=:客户姓名");
        s.params.set(QStringLiteral("客户姓名"), notNull(c.nameText));
    }
    if (c.gift) {
        s.sql += QStringLiteral(" and 兑换礼品=:兑换礼品");
        s.params.set(QStringLiteral("兑换礼品"), notNull(c.giftText));
    }
    return s;
}

void undoRedemption(Database &db, qint64 memberId, Money points,
                    const std::function<void()> &deleteRecord)
{
    store::Transaction tx(db);
    // Points are restored before deleteRecord runs. If the delete throws, commit is never reached.
    restorePoints(db, memberId, points);
    deleteRecord();
    // The audit entry is written inside the same transaction, so it is kept only when the undo is.
    store::audit(db, store::kAuditRedemptionUndone,
                 QStringLiteral("会员编号：%1，退回积分：%2").arg(memberId).arg(points.toString()));
    tx.commit();
}

} // namespace members
