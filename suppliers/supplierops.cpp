/*
 * Carries out the supplier bookkeeping against store::Database: reading one supplier's debt,
 * paying a supplier or a document, undoing a document, and building the statement SQL. Each
 * writing operation opens a store::Transaction first and checks inside it that its row still
 * exists. It then moves 欠款 and the paid or received column by relative updates, writes one 付款记录
 * row and an audit entry, and commits last, so a throw before the commit leaves the database as it
 * was, as the tests check. deleteDocument also walks the document's lines back through the stock
 * module before it moves the debt and deletes the rows.
 */
#include "supplierops.h"

#include "stock/stockops.h"
#include "store/audit.h"

#include <QList>

namespace suppliers {

using store::Database;
using store::Query;

namespace {

// Shared by findDocument and deleteDocument; it can match several headers of one number, which
// only deleteDocument checks for.
const QString kHeader = QStringLiteral("select * from 采购进货主表 where 货单编号=:货单编号");

// An empty number is stored as NULL. paySupplier passes no number and payDocument passes a null
// supplier id, so each payment row carries only one of the two links.
void record(Database &db, const QString &supplier, const QVariant &supplierId,
            const QString &number, const QString &kind, Money amount, const PaymentNote &note)
{
    db.exec(QStringLiteral("insert into 付款记录 (供货商,供货商编号,货单编号,类别,金额,付款日期,经办人,备注) "
                           "values (:供货商,:供货商编号,:货单编号,:类别,:金额,:付款日期,:经办人,:备注)"),
            {{"供货商", supplier}, {"供货商编号", supplierId},
             {"货单编号", number.isEmpty() ? QVariant() : QVariant(number)}, {"类别", kind},
             {"金额", amount}, {"付款日期", note.date}, {"经办人", note.handler},
             {"备注", note.remark}});
}

// A debt never set is no debt: the relative updates below would leave it without a value and
// lose the amount.
void debtAsZeroIfMissing(Database &db, const QString &supplier)
{
    // Matches by name, so every supplier row of that name is set, exactly the rows the debt
    // updates that follow will touch.
    db.exec(QStringLiteral("update 供货商列表 set 欠款=0 where 供货商=:供货商 and 欠款 is null"),
            {{"供货商", supplier}});
}

// Reads the header fields from the row q stands on; with two headers of one number that is
// whichever row comes first.
Document documentOf(const Query &q)
{
    return {q.text("货单编号"),       q.text("单据类型"),      q.text("供货商"),
            q.money("应付货款"),      q.money("实付货款"),     q.money("应收帐款"),
            q.money("实收帐款")};
}

// One stock line of a document, with the values that unreceive and stock::receive need.
struct Line
{
    QString name;
    Money price, quantity, amount;
};

QList<Line> linesOf(Database &db, const Document &d)
{
    // A stock-in's lines live in 入库明细表 under 入库单号, and any other type's in 出库明细表 under 出库单号,
    // following the same split as isStockIn.
    const Query q = d.isStockIn()
        ? db.query(QStringLiteral("select * from 入库明细表 where 入库单号=:入库单号"),
                   {{"入库单号", d.number}})
        : db.query(QStringLiteral("select * from 出库明细表 where 出库单号=:出库单号"),
                   {{"出库单号", d.number}});
    QList<Line> lines;
    // Rows are collected in query order, which deleteDocument then walks backwards.
    for (Query r = q; !r.eof(); r.next())
        lines << Line{r.text("品名"), r.money("进价"), r.money("数量"), r.money("金额")};
    return lines;
}

// A received line goes back out. When the name's row holds nothing but this line, the line
// made the row: removing it gives back the state before the receipt, which had left the
// products' cost alone.
void unreceive(Database &db, const Line &l)
{
    const Query row = db.query(QStringLiteral("select * from 库存总表 where 品名=:品名"),
                               {{"品名", l.name}});
    // Example: a first receipt of 可乐 10 at 5 for 50 makes a row of 10 and 50. On deletion that row
    // is the only one, and its 当前库存 and 库存总额 equal the line's, so it is deleted outright. A
    // zero-quantity line never takes this path.
    if (row.recordCount() == 1 && !l.quantity.isZero() && row.money("当前库存") == l.quantity
        && row.money("库存总额") == l.amount) {
        db.exec(QStringLiteral("delete from 库存总表 where 品名=:品名"), {{"品名", l.name}});
        return;
    }
    // Otherwise the quantity leaves by the stock module's send-back rule, the reverse of how the
    // receipt came in.
    stock::sendBack(db, l.name, l.price, l.quantity, l.amount);
}

} // namespace

Money supplierDebt(Database &db, qint64 id)
{
    // An id without a row gives a default-constructed Money instead of a refusal.
    const Query q = db.query(QStringLiteral("select 欠款 as cc from 供货商列表 where 编号=:编号"),
                             {{"编号", id}});
    return q.isEmpty() ? Money() : q.money("cc");
}

void paySupplier(Database &db, qint64 id, Money amount, const PaymentNote &note)
{
    // Checked before the transaction opens, so a refused amount starts no transaction and writes
    // nothing.
    store::positive(amount, kPaymentAmount);
    store::Transaction tx(db);
    // Read inside the transaction so the existence check and the update see the same state; this
    // row also supplies the name for the payment row and the audit text.
    const Query s = db.query(QStringLiteral("select * from 供货商列表 where 编号=:编号"),
                             {{"编号", id}});
    if (s.isEmpty())
        throw store::Refusal(kSupplierGone);
    // From the debt as stored now, not as the dialog showed it: a stock-in booked meanwhile
    // stays in it.
    db.exec(QStringLiteral("update 供货商列表 set 欠款=coalesce(欠款,0)-:欠款 where 编号=:编号"),
            {{"欠款", amount}, {"编号", id}});
    record(db, s.text("供货商"), id, QString(), kPaidSupplier, amount, note);
    // The audit text starts with the supplier's name, which the tests look for.
    store::audit(db, store::kAuditSupplierPayment,
                 QStringLiteral("%1 付款 %2，经办人 %3").arg(s.text("供货商"), amount.toString(),
                                                           note.handler));
    // Committed only after the payment row and the audit entry, so all three land together.
    tx.commit();
}

Money openAmount(const Document &d)
{
    // Example: a stock-in with 应付 300 and 实付 100 is open 200, and one overpaid as 100 and 130
    // gives -30. Any type other than kStockIn uses 应收 less 实收, and its payable pair is ignored.
    return d.isStockIn() ? d.payable - d.paid : d.receivable - d.received;
}

std::optional<Document> findDocument(Database &db, const QString &number)
{
    // Runs outside any transaction of its own, so payDocument's call sees the state inside
    // payDocument's transaction.
    const Query q = db.query(kHeader, {{"货单编号", number}});
    if (q.isEmpty())
        return std::nullopt;
    return documentOf(q);
}

void payDocument(Database &db, const QString &number, Money amount, const PaymentNote &note)
{
    // Checked before the transaction opens, as in paySupplier.
    store::positive(amount, kPaymentAmount);
    store::Transaction tx(db);
    const std::optional<Document> d = findDocument(db, number);
    if (!d)
        throw store::Refusal(kDocumentGone);
    // What the dialog showed as open counts a missing paid amount as 0; so does the payment.
    const QString settled = d->isStockIn() ? QStringLiteral("实付货款") : QStringLiteral("实收帐款");
    // The column name is spliced in from one of two fixed literals. Only a NULL value is set to 0,
    // so the relative update below has a value to add to.
    db.exec(QStringLiteral("update 采购进货主表 set %1=0 where 货单编号=:货单编号 and %1 is null")
                .arg(settled),
            {{"货单编号", number}});
    // The debt gets the same treatment, for the same reason, before it moves.
    debtAsZeroIfMissing(db, d->supplier);
    const store::Params doc{{"本次支付", amount}, {"货单编号", number}};
    const store::Params debt{{"欠款", amount}, {"供货商", d->supplier}};
    // A stock-in payment raises 实付货款 and lowers the debt. Collecting on a return raises 实收帐款 and
    // raises the debt again by what the supplier no longer owes.
    if (d->isStockIn()) {
        db.exec(QStringLiteral("update 采购进货主表 set 实付货款=实付货款+:本次支付 "
                               "where 货单编号=:货单编号"),
                doc);
        // Matches by name, not by id: every supplier row named like the document's supplier moves,
        // and a supplier renamed since the booking does not.
        db.exec(QStringLiteral("update 供货商列表 set 欠款=欠款-:欠款 where 供货商=:供货商"), debt);
    } else {
        db.exec(QStringLiteral("update 采购进货主表 set 实收帐款=实收帐款+:本次支付 "
                               "where 货单编号=:货单编号"),
                doc);
        db.exec(QStringLiteral("update 供货商列表 set 欠款=欠款+:欠款 where 供货商=:供货商"), debt);
    }
    record(db, d->supplier, QVariant(), number,
           d->isStockIn() ? kPaidDocument : kReceivedDocument, amount, note);
    store::audit(db, store::kAuditSupplierPayment,
                 QStringLiteral("%1 单据 %2 %3 %4，经办人 %5")
                     .arg(d->supplier, number, d->isStockIn() ? kPaidDocument : kReceivedDocument,
                          amount.toString(), note.handler));
    tx.commit();
}

void deleteDocument(Database &db, const QString &number)
{
    // The transaction opens before the header is read, so the checks and every step below see one
    // state.
    store::Transaction tx(db);
    const Query headers = db.query(kHeader, {{"货单编号", number}});
    if (headers.isEmpty())
        throw store::Refusal(kDocumentAlreadyGone);
    // Lines name their document by number only: with two headers of one number nobody can
    // tell whose lines they are.
    if (headers.recordCount() > 1)
        throw store::Refusal(kDocumentNoTwice.arg(number).arg(headers.recordCount()));
    const Document d = documentOf(headers);

    // Last line first, so each step undoes the state its line left.
    const QList<Line> lines = linesOf(db, d);
    // A stock-in's lines go back out through unreceive, and a return's lines are received again.
    for (auto l = lines.crbegin(); l != lines.crend(); ++l) {
        if (d.isStockIn())
            unreceive(db, *l);
        else
            stock::receive(db, l->name, l->price, l->quantity, l->amount);
    }

    // Only a non-zero open amount touches the debt. Example: payable 100 and paid 60 add 40 (500
    // to 540); a later payment of 10 makes it 70 and 530; deleting takes off the open 30, back to
    // 500.
    const Money open = openAmount(d);
    if (!open.isZero()) {
        debtAsZeroIfMissing(db, d.supplier);
        db.exec(d.isStockIn()
                    ? QStringLiteral("update 供货商列表 set 欠款=欠款-:欠款 where 供货商=:供货商")
                    : QStringLiteral("update 供货商列表 set 欠款=欠款+:欠款 where 供货商=:供货商"),
                {{"欠款", open}, {"供货商", d.supplier}});
    }

    // Line rows go before the header. The audit text below uses the line count and the amounts
    // read before the deletions.
    if (d.isStockIn())
        db.exec(QStringLiteral("delete from 入库明细表 where 入库单号=:入库单号"),
                {{"入库单号", number}});
    else
        db.exec(QStringLiteral("delete from 出库明细表 where 出库单号=:出库单号"),
                {{"出库单号", number}});
    db.exec(QStringLiteral("delete from 采购进货主表 where 货单编号=:货单编号"),
            {{"货单编号", number}});
    store::audit(db, store::kAuditDocumentDeleted,
                 QStringLiteral("%1 %2，供货商 %3，%4 行，应付 %5，实付 %6")
                     .arg(number, d.type, d.supplier)
                     .arg(lines.size())
                     .arg(d.payable.toString(), d.paid.toString()));
    tx.commit();
}

QString AccountsQuery::documents() const
{
    // where 1=1 lets each condition start with " and ". The day range always comes before the
    // supplier, and the caller binds :sj1, :sj2 and :供货商 for the conditions asked for.
    QString sql = QStringLiteral("select * from 采购进货主表 where 1=1");
    if (dayRange)
        sql += QStringLiteral(" and 填表日期 between :sj1 and :sj2");
    if (supplier)
        sql += QStringLiteral(" and 供货商=:供货商");
    return sql;
}

QString AccountsQuery::payments() const
{
    // Same shape as documents(), but the day range filters 付款日期.
    QString sql = QStringLiteral("select * from 付款记录 where 1=1");
    if (dayRange)
        sql += QStringLiteral(" and 付款日期 between :sj1 and :sj2");
    if (supplier)
        sql += QStringLiteral(" and 供货商=:供货商");
    return sql;
}

QStringList operatorNames(Database &db)
{
    QStringList names;
    // An empty 登陆表 gives an empty list.
    for (Query q = db.query(QStringLiteral("select * from 登陆表")); !q.eof(); q.next())
        names << q.text("用户名");
    return names;
}

} // namespace suppliers
