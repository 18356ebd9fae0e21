#pragma once

#include <QString>
#include <QStringList>

namespace store {

class Database;

// The events the audit trail keeps: who did what the owner wants to see afterwards.
inline const QString kAuditDrawer = QStringLiteral("开钱箱");
inline const QString kAuditRowDeleted = QStringLiteral("删除商品行");
inline const QString kAuditBasketCleared = QStringLiteral("清空商品");
inline const QString kAuditDiscount = QStringLiteral("折扣");
inline const QString kAuditNegativeQuantity = QStringLiteral("负数量");
inline const QString kAuditReturn = QStringLiteral("退货");
inline const QString kAuditBillCollected = QStringLiteral("签单收款");
inline const QString kAuditSupplierPayment = QStringLiteral("供货商付款");
inline const QString kAuditDocumentDeleted = QStringLiteral("删除单据");
inline const QString kAuditRedemptionUndone = QStringLiteral("撤销积分兑换");
inline const QString kAuditOperator = QStringLiteral("操作员变更");
inline const QString kAuditRights = QStringLiteral("权限变更");
inline const QString kAuditBackup = QStringLiteral("数据备份");
inline const QString kAuditRestore = QStringLiteral("数据还原");
inline const QString kAuditInitialization = QStringLiteral("数据初始化");
inline const QString kAuditLoginFailed = QStringLiteral("登录失败");
inline const QString kAuditInitializationRefused = QStringLiteral("初始化密码错误");
inline const QString kAuditIdentity = QStringLiteral("OEM信息变更");

// Every event type, in the order the audit list offers them.
const QStringList &auditEventTypes();

// This workstation's name in the audit trail.
QString workstation();

// Appends one event, stamped with the clock's time, this workstation and the logged-in
// operator. Inside the caller's transaction it stands or falls with the action; nothing in
// the program edits or deletes an event afterwards.
void audit(Database &db, const QString &type, const QString &details);

// The audit list's statement: a time range (:sj1, :sj2), optionally one operator (:操作员)
// and one event type (:事件类型), newest first.
struct AuditQueryText
{
    bool byOperator = false;
    bool byType = false;
    QString list() const;
};

} // namespace store
