#pragma once

#include "store/database.h"
#include "store/error.h"
#include "store/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// What the shop owes its suppliers, the payments that settle it and the undoing of a supplier
// document, free of widgets. Debts move by relative updates inside one write transaction, so a
// stock document booked meanwhile on another workstation is never lost.
namespace suppliers {

using store::Money;

inline const QString kStockIn = QStringLiteral("进货");
inline const QString kPaymentsTable = QStringLiteral("付款记录");
// 付款记录.类别: paid on the register, paid on a stock-in, received on a return.
inline const QString kPaidSupplier = QStringLiteral("供货商打款");
inline const QString kPaidDocument = QStringLiteral("单据付款");
inline const QString kReceivedDocument = QStringLiteral("单据收款");

inline const QString kSupplierGone = QStringLiteral("该供货商已被删除，没有打款。");
inline const QString kDocumentGone = QStringLiteral("该单据已被删除，没有付款。");
inline const QString kDocumentAlreadyGone = QStringLiteral("该单据已被删除。");
inline const QString kNoSupplierToDelete = QStringLiteral("没有可删除的供货商。");
inline const QString kNoDocumentToDelete = QStringLiteral("没有可删除的单据。");
inline const QString kDocumentNoTwice =
    QStringLiteral("单据编号%1有%2张单据，无法确定删除哪一张，没有删除。");

// What a payment records besides its amount.
struct PaymentNote
{
    QDate date;
    QString handler;
    QString remark;
};

// The amount a refused payment names: 付款记录.金额.
inline const QString kPaymentAmount = QStringLiteral("金额");

// The supplier's debt as stored; a supplier without a debt owes 0.
Money supplierDebt(store::Database &db, qint64 id);
// Takes `amount` off the stored debt of supplier `id` and records the payment, in one write
// transaction. Throws store::Refusal for an amount of 0 or less, and (kSupplierGone) when the
// supplier is no longer there.
void paySupplier(store::Database &db, qint64 id, Money amount, const PaymentNote &note);

// A supplier document's header.
struct Document
{
    QString number;   // 货单编号
    QString type;     // 单据类型
    QString supplier; // 供货商
    Money payable, paid;         // 应付货款, 实付货款
    Money receivable, received;  // 应收帐款, 实收帐款
    bool isStockIn() const { return type == kStockIn; }
};
// What is still open: on a stock-in what the shop owes on it, on any other type what the
// supplier owes the shop for the goods sent back.
Money openAmount(const Document &d);
// The header of that number, if there is one.
std::optional<Document> findDocument(store::Database &db, const QString &number);

// Settles `amount` on the document: its paid (or received) amount and the debt of its
// supplier's name move together, and the payment is recorded, in one write transaction.
// Throws store::Refusal for an amount of 0 or less, and (kDocumentGone) when the document is
// no longer there.
void payDocument(store::Database &db, const QString &number, Money amount,
                 const PaymentNote &note);

// Undoes the document in one write transaction: its lines leave the inventory (a return's
// lines come back) by the moving-average rule of the other direction, its open amount leaves
// the supplier's debt, and its lines and header are deleted. Throws store::Refusal when the
// document is gone (kDocumentAlreadyGone) or its number is not unique (kDocumentNoTwice).
void deleteDocument(store::Database &db, const QString &number);

// The statements of the running accounts: the documents and the payments, each with the day
// range (:sj1, :sj2) and the exact supplier name (:供货商) when asked for.
struct AccountsQuery
{
    bool dayRange = false;
    bool supplier = false;
    QString documents() const;
    QString payments() const;
};

// Every operator name, in table order.
QStringList operatorNames(store::Database &db);

} // namespace suppliers
