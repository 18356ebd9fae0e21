/*
 * Runs the signed-bill desk: building the search parameters, reading a bill's figures and a
 * member's name, and collecting a bill in cash or as a combined payment. Each collection checks
 * its amounts first, then opens a transaction. Inside it, requireOpenBill confirms the bill is
 * still an open signed bill, every row of the bill is updated, and recordCollection is called.
 * Only then does the transaction commit. Discounts arrive in tenths and are stored in percent.
 */
#include "billops.h"
#include "closeops.h"
#include "saleops.h"

#include "store/dates.h"

#include <limits>

namespace sales {

using store::Database;

store::Params signedBillParams(const QString &signer, const QDate &from, const QDate &to)
{
    const auto [first, after] = store::stampedDayRange(from, to);
    // The signer text is wrapped in % so that any signer whose name contains it matches.
    return {{QStringLiteral("签单人"), u'%' + signer + u'%'},
            {QStringLiteral("sj1"), first},
            {QStringLiteral("sj2"), after},
            {QStringLiteral("收款方式"), kSignedBillMode}};
}

Money discountedTotal(Money lineSum, Money tenths)
{
    // Worked example: 9 tenths of a line sum of 200 gives 9 × 200 / 10 = 180.
    return Money::mulDiv({tenths, lineSum}, Money::fromInt(10));
}

// 9 tenths become 90 percent. The multiplication can throw store::Error, which collectCash turns
// into a refusal.
Money tenthsToPercent(Money tenths) { return tenths * Money::fromInt(10); }

BillFigures billFigures(Database &db, const QString &saleNo)
{
    const store::Params no{{QStringLiteral("销售单号"), saleNo}};
    const store::Query rows =
        db.query(QStringLiteral("select * from 销售明细表 where 销售单号=:销售单号"), no);
    const store::Query sum = db.query(
        QStringLiteral("select sum(金额合计) as dd from 销售明细表 where 销售单号=:销售单号"), no);
    // Only the first row's 折后金额 is read, since every row of a bill gets the same value. A bill
    // with no rows shows 0.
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
    // A count of zero covers a bill already collected, one already returned, and a sale number
    // that does not exist.
    if (q.integer(QStringLiteral("n")) == 0)
        throw store::Refusal(kBillNotOpen);
}
} // namespace

void checkTendered(Money tendered)
{
    if (tendered < Money())
        throw store::Refusal(kAmountNegative.arg(QStringLiteral("收取")));
}

void collectCash(Database &db, const QString &saleNo, Money tendered, Money total, Money tenths)
{
    checkTendered(tendered);
    // A negative discount would collect a negative amount.
    if (tenths < Money())
        throw store::Refusal(kAmountNegative.arg(QStringLiteral("打折")));
    // Worked example: tendering 100 against a total of 120 is refused before anything is written.
    if (tendered < total)
        throw store::Refusal(kPaidTooLittle);
    Money percent;
    try {
        percent = tenthsToPercent(tenths);
    } catch (const store::Error &) {
        // The message quotes the largest amount an amount can hold, built from the largest qint64
        // count of units.
        const Money most = Money::fromUnits(std::numeric_limits<qint64>::max());
        throw store::Refusal(
            QStringLiteral("“打折”超出允许范围（±%1）").arg(most.toString()));
    }
    // The amount checks above need no lock. The open-bill check must run after the lock is taken
    // so it sees other workstations' collections.
    store::Transaction tx(db);
    requireOpenBill(db, saleNo);
    db.exec(QStringLiteral("update 销售明细表 set 折后金额=:折后金额,打折=:打折,收款方式=:收款方式 "
                           "where 销售单号=:销售单号"),
            {{QStringLiteral("折后金额"), total},
             {QStringLiteral("打折"), percent},
             {QStringLiteral("收款方式"), kCashMode},
             {QStringLiteral("销售单号"), saleNo}});
    // This must follow the first update, because it copies the 折后金额 that update just wrote into
    // 实付货款.
    db.exec(QStringLiteral("update 销售明细表 set 实付货款=折后金额,现金收入=:现金收入 "
                           "where 销售单号=:销售单号"),
            {{QStringLiteral("现金收入"), total}, {QStringLiteral("销售单号"), saleNo}});
    // The shift's cash and the audit trail see the collection with it, or not at all.
    recordCollection(db, {saleNo, kCashMode, total, total, Money(), Money(), Money()});
    tx.commit();
}

Money CombinedPayment::sum() const { return cash + voucher + creditCard + storedValue; }

void checkCombined(const CombinedPayment &pay, Money due)
{
    // In the order of the boxes.
    const std::pair<QString, Money> parts[] = {{QStringLiteral("现金"), pay.cash},
                                               {QStringLiteral("代金卷"), pay.voucher},
                                               {QStringLiteral("储值支付"), pay.storedValue},
                                               {QStringLiteral("信用卡"), pay.creditCard}};
    // The parts are checked in box order, so the refusal names the first negative box.
    for (const auto &[name, amount] : parts)
        if (amount < Money())
            throw store::Refusal(kAmountNegative.arg(name));
    Money sum;
    try {
        sum = pay.sum();
    } catch (const store::Error &) {
        // Parts none of which is negative and whose sum is beyond any amount exceed the due.
        throw store::Refusal(kCombinedNotDue);
    }
    // The sum must equal the due amount exactly. For example, 50 + 49.99 against 100 is refused.
    if (sum != due)
        throw store::Refusal(kCombinedNotDue);
}

void collectCombined(Database &db, const QString &saleNo, const QString &card, Money total,
                     const CombinedPayment &pay)
{
    checkCombined(pay, total);
    store::Transaction tx(db);
    requireOpenBill(db, saleNo);
    // The card and balance are only touched when some stored value is paid.
    if (!pay.storedValue.isZero()) {
        oneMemberWithCard(db, card, QStringLiteral("使用储值支付"));
        try {
            // Any refusal from spending is reported as a short balance, whatever its own text.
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
