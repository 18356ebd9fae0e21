#include "billops.h"
#include "closeops.h"

#include "store/dates.h"

namespace sales {

using store::Database;

store::Params signedBillParams(const QString &signer, const QDate &from, const QDate &to)
{
    const auto [first, after] = store::stampedDayRange(from, to);
    return {{QStringLiteral("签单人"), u'%' + signer + u'%'},
            {QStringLiteral("sj1"), first},
            {QStringLiteral("sj2"), after},
            {QStringLiteral("收款方式"), kSignedBillMode}};
}

Money discountedTotal(Money lineSum, Money tenths)
{
    return Money::mulDiv({tenths, lineSum}, Money::fromInt(10));
}

Money tenthsToPercent(Money tenths) { return tenths * Money::fromInt(10); }

BillFigures billFigures(Database &db, const QString &saleNo)
{
    const store::Params no{{QStringLiteral("销售单号"), saleNo}};
    const store::Query rows =
        db.query(QStringLiteral("select * from 销售明细表 where 销售单号=:销售单号"), no);
    const store::Query sum = db.query(
        QStringLiteral("select sum(金额合计) as dd from 销售明细表 where 销售单号=:销售单号"), no);
    return {rows.isEmpty() ? Money() : rows.money(QStringLiteral("折后金额")),
            sum.money(QStringLiteral("dd"))};
}

QString memberName(Database &db, const QString &card)
{
    const store::Query q = db.query(
        QStringLiteral("select 客户姓名 from 客户资料 where 手工编码=:手工编码"),
        {{QStringLiteral("手工编码"), card}});
    return q.isEmpty() ? QString() : q.text(QStringLiteral("客户姓名"));
}

namespace {
// Inside the write transaction: another workstation may have collected or returned the bill
// since it was listed here.
void requireOpenBill(Database &db, const QString &saleNo)
{
    const store::Query q = db.query(
        QStringLiteral("select count(*) as n from 销售明细表 where 销售单号=:销售单号 "
                       "and 收款方式=:收款方式"),
        {{QStringLiteral("销售单号"), saleNo}, {QStringLiteral("收款方式"), kSignedBillMode}});
    if (q.integer(QStringLiteral("n")) == 0)
        throw store::Refusal(kBillNotOpen);
}
} // namespace

void collectCash(Database &db, const QString &saleNo, Money tendered, Money total, Money tenths)
{
    if (tendered < total)
        throw store::Refusal(kPaidTooLittle);
    const Money percent = tenthsToPercent(tenths);
    store::Transaction tx(db);
    requireOpenBill(db, saleNo);
    db.exec(QStringLiteral("update 销售明细表 set 折后金额=:折后金额,打折=:打折,收款方式=:收款方式 "
                           "where 销售单号=:销售单号"),
            {{QStringLiteral("折后金额"), total},
             {QStringLiteral("打折"), percent},
             {QStringLiteral("收款方式"), kCashMode},
             {QStringLiteral("销售单号"), saleNo}});
    db.exec(QStringLiteral("update 销售明细表 set 实付货款=折后金额,现金收入=:现金收入 "
                           "where 销售单号=:销售单号"),
            {{QStringLiteral("现金收入"), total}, {QStringLiteral("销售单号"), saleNo}});
    // The shift's cash and the audit trail see the collection with it, or not at all.
    recordCollection(db, {saleNo, kCashMode, total, total, Money(), Money(), Money()});
    tx.commit();
}

Money CombinedPayment::sum() const { return cash + voucher + creditCard + storedValue; }

void collectCombined(Database &db, const QString &saleNo, const QString &card, Money total,
                     const CombinedPayment &pay)
{
    if (pay.sum() != total)
        throw store::Refusal(kCombinedNotDue);
    // A negative amount would raise the member's balance.
    if (pay.storedValue < Money())
        throw store::Refusal(kStoredValueNegative);
    store::Transaction tx(db);
    requireOpenBill(db, saleNo);
    if (!pay.storedValue.isZero()) {
        try {
            members::spendStoredValue(db, card, pay.storedValue);
        } catch (const store::Refusal &) {
            // A card no member holds has no balance to pay from.
            throw store::Refusal(kBalanceShort);
        }
    }
    db.exec(QStringLiteral("update 销售明细表 set 实付货款=折后金额,现金收入=:现金收入,代金卷=:代金卷,"
                           "信用卡收取=:信用卡收取,账户支付=:账户支付,收款方式=:收款方式 "
                           "where 销售单号=:销售单号"),
            {{QStringLiteral("现金收入"), pay.cash},
             {QStringLiteral("代金卷"), pay.voucher},
             {QStringLiteral("信用卡收取"), pay.creditCard},
             {QStringLiteral("账户支付"), pay.storedValue},
             {QStringLiteral("收款方式"), kCombinedMode},
             {QStringLiteral("销售单号"), saleNo}});
    recordCollection(db, {saleNo, kCombinedMode, total, pay.cash, pay.voucher, pay.creditCard,
                          pay.storedValue});
    tx.commit();
}

} // namespace sales
