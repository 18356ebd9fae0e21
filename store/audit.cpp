/*
 * Writes and reads back the audit trail. audit() appends one row to 操作日志 with the clock's time,
 * this machine's host name and the current operator, and AuditQueryText builds the statement that
 * lists those rows, adding one condition for each flag that is set.
 */
#include "audit.h"

#include "database.h"
#include "runtime.h"

#include <QSysInfo>

namespace store {

const QStringList &auditEventTypes()
{
    static const QStringList types = {
        kAuditDrawer,          kAuditRowDeleted,       kAuditBasketCleared,
        kAuditDiscount,        kAuditNegativeQuantity, kAuditReturn,
        kAuditBillCollected,   kAuditSupplierPayment,  kAuditDocumentDeleted,
        kAuditRedemptionUndone, kAuditOperator,        kAuditRights,
        kAuditBackup,          kAuditRestore,          kAuditInitialization,
        kAuditLoginFailed,     kAuditInitializationRefused, kAuditIdentity,
    };
    return types;
}

QString workstation()
{
    // The host name is read once, on the first call, and reused for the rest of the process.
    static const QString name = QSysInfo::machineHostName();
    return name;
}

void audit(Database &db, const QString &type, const QString &details)
{
    // Workstation and operator are cut to 50 characters, and a null operator is written as an
    // empty string.
    db.exec(QStringLiteral("insert into 操作日志 (发生时间,工作站,操作员,事件类型,内容) "
                           "values (:发生时间,:工作站,:操作员,:事件类型,:内容)"),
            {{"发生时间", clock().now()},
             {"工作站", workstation().left(50)},
             {"操作员", caozuoyuan.isNull() ? QStringLiteral("") : caozuoyuan.left(50)},
             {"事件类型", type},
             {"内容", details}});
}

QString AuditQueryText::list() const
{
    QString sql = QStringLiteral("select * from 操作日志 where 发生时间 between :sj1 and :sj2");
    // Each flag adds one placeholder, so the caller must bind :操作员 or :事件类型 exactly when the
    // matching flag is set.
    if (byOperator)
        sql += QStringLiteral(" and 操作员=:操作员");
    if (byType)
        sql += QStringLiteral(" and 事件类型=:事件类型");
    return sql + QStringLiteral(" order by 编号 desc");
}

} // namespace store
