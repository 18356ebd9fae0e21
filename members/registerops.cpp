/*
 * Builds member searches as SQL with named parameters, and holds the member register's small
 * database helpers: region and type lists, card ownership, type insertion and discount-rate
 * checks. Searches return a Statement for a record set to open. The rest run on the database they
 * are given.
 */
#include "registerops.h"

#include "store/error.h"

namespace members {

using store::Database;

Statement memberSearch(const MemberCriteria &c, const QDate &today)
{
    Statement s{QStringLiteral("select * from 客户资料 where 1=1"), {}};
    // Phone, QQ and name match anywhere in the text: 138 becomes %138%.
    const auto contains = [](const QString &text) { return u'%' + text + u'%'; };
    if (c.region) {
        s.sql += QStringLiteral(" and 客户地区=:客户地区");
        // Region is matched exactly, unlike the other text conditions.
        s.params.set(QStringLiteral("客户地区"), c.regionText);
    }
    if (c.phone) {
        s.sql += QStringLiteral(" and 联系电话 like :联系电话");
        s.params.set(QStringLiteral("联系电话"), contains(c.phoneText));
    }
    if (c.qq) {
        s.sql += QStringLiteral(" and QQ like :QQ");
        s.params.set(QStringLiteral("QQ"), contains(c.qqText));
    }
    // Matches today's month and day in the split birthday columns, whatever the year. If today is
    // month 5, day 3, it finds every member stored with 生日月 5 and 生日日 3.
    if (c.birthdayToday) {
        s.sql += QStringLiteral(" and 生日月=:生日月 and 生日日=:生日日");
        s.params.set(QStringLiteral("生日月"), today.month());
        s.params.set(QStringLiteral("生日日"), today.day());
    }
    if (c.name) {
        s.sql += QStringLiteral(" and 客户姓名 like :客户姓名");
        s.params.set(QStringLiteral("客户姓名"), contains(c.nameText));
    }
    return s;
}

Statement regionMembers(const std::optional<QString> &region)
{
    Statement s{QStringLiteral("select * from 客户资料 where 1=1"), {}};
    if (region) {
        s.sql += QStringLiteral(" and 客户地区=:客户地区");
        s.params.set(QStringLiteral("客户地区"), *region);
    }
    // The ordering is appended after any condition, so the region clause always comes before it.
    s.sql += QStringLiteral(" order by id");
    return s;
}

void zeroEmptyBalances(Database &db)
{
    // Only null balances are touched; stored amounts, including negative ones, are kept.
    db.exec(QStringLiteral("update 客户资料 set 帐户余额=0 where 帐户余额 is null"));
}

namespace {
// Reads one field from every row of sql, in the order the query returns them.
QStringList column(Database &db, const QString &sql, const QString &field)
{
    QStringList out;
    for (store::Query q = db.query(sql); !q.eof(); q.next())
        out << q.text(field);
    return out;
}
} // namespace

QStringList regionNamesSorted(Database &db)
{
    return column(db, QStringLiteral("select 区域 from 区域 order by 区域"), QStringLiteral("区域"));
}

QStringList regionNames(Database &db)
{
    // Storage order, unlike regionNamesSorted.
    return column(db, QStringLiteral("select * from 区域"), QStringLiteral("区域"));
}

QStringList memberTypeNames(Database &db)
{
    return column(db, kMemberTypeList, QStringLiteral("客户类型"));
}

BirthdayParts birthdayParts(const QDate &birthday)
{
    // An invalid date gives a default-constructed BirthdayParts.
    if (!birthday.isValid())
        return {};
    return {birthday.month(), birthday.day()};
}

void addRegion(Database &db, const QString &name)
{
    db.exec(QStringLiteral("insert into 区域 (区域) values (:区域)"), {{"区域", name}});
}

std::optional<QString> cardTakenBy(Database &db, const QString &card,
                                   std::optional<qint64> exceptId)
{
    // Many members have no card; an empty one is nobody's.
    if (card.isEmpty())
        return std::nullopt;
    // With several holders, order by id makes the lowest id the one named in the refusal.
    const store::Query q = db.query(
        QStringLiteral("select id, 客户姓名 from 客户资料 where 手工编码=:手工编码 and id<>:id "
                       "order by id"),
        {{"手工编码", card}, {"id", exceptId.value_or(-1)}});
    if (q.isEmpty())
        return std::nullopt;
    return q.text(QStringLiteral("客户姓名"));
}

void refuseTakenCard(Database &db, const QString &card, std::optional<qint64> exceptId)
{
    if (const std::optional<QString> holder = cardTakenBy(db, card, exceptId))
        throw store::Refusal(kCardTaken.arg(card, *holder));
}

bool memberTypeTaken(Database &db, const QString &name)
{
    return !db.query(QStringLiteral("select * from 客户类型 where 客户类型=:客户类型"),
                     {{"客户类型", name}})
                .isEmpty();
}

void checkDiscountRate(store::Money rate)
{
    // Valid range is above 0 up to and including 10: 0 is refused, 10 passes, and 10.5 is refused.
    if (rate <= store::Money() || rate > store::Money::fromInt(10))
        throw store::Refusal(kDiscountRateRange);
}

std::optional<store::Money> discountRate(const QString &text)
{
    // Empty text means no rate; addMemberType then stores null.
    if (text.isEmpty())
        return std::nullopt;
    store::Money rate;
    try {
        rate = store::Money::parse(text, QStringLiteral("折扣率"));
    } catch (const store::Error &e) {
        // A parse error is rethrown as a Refusal with the same text, so callers handle it like the
        // range refusal.
        throw store::Refusal(e.text());
    }
    checkDiscountRate(rate);
    return rate;
}

void addMemberType(Database &db, const QString &name, std::optional<store::Money> rate)
{
    db.exec(QStringLiteral("insert into 客户类型 (客户类型,折扣率) values (:客户类型,:折扣率)"),
            {{"客户类型", name}, {"折扣率", rate ? QVariant(*rate) : QVariant()}});
}

} // namespace members
