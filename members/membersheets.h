#pragma once

#include "sheets/exchange.h"

// The member register to and from spreadsheets, free of widgets.
namespace members {

inline const QString kMemberImportHint = QStringLiteral(
    "请注意，遇到地址为空的记录，导入过程会自动停止，倒入的EXCEL内容的排列顺序必须是："
    "客户类型,客户地区,联系电话,客户姓名,客户单位,身份证号,生日,联系地址,客户备注,信用等级,"
    "购物次数,购物金额,积分,手工编码,黑名单,QQ,帐户余额,生日月,生日日");
inline const QString kMemberExportTip =
    QStringLiteral("请把单据编号此列的单元格格式的数字类型下的分类类型选择为特殊即可！！");
inline const QString kMemberSheet = QStringLiteral("客户资料");
inline const QString kMembersById = QStringLiteral("select * from 客户资料 order by id");

// Columns A to S into 客户资料; the import stops at the first row without a 联系地址 (H).
// An empty 生日 (G), 生日月 (R) or 生日日 (S) leaves that column empty. A 手工编码 (N) that a
// member has already, in the shop or in an earlier row, is refused.
const sheets::ImportLayout &memberImportLayout();

// Reads the file's active sheet and inserts its members (see sheets::importSheet).
sheets::ImportResult importMembers(store::Database &db, const QString &path,
                                   const sheets::Progress &progress = {});

} // namespace members
