#pragma once

#include "sheets/exchange.h"

// The catalogue to and from spreadsheets, free of widgets.
namespace stock {

inline const QString kProductImportHint = QStringLiteral(
    "请注意，遇到品名为空的记录，导入过程会自动停止，倒入的EXCEL内容的排列顺序必须是："
    "品名,条形码,销售价,品牌,商品编号,库存上限,库存下限");
inline const QString kProductExportHint = QStringLiteral("在此过程中，不要点击鼠标");
inline const QString kProductSheet = QStringLiteral("商品资料");

// Columns A to G into 产品列表; the import stops at the first row without a 品名. A row
// without a 销售价 is refused.
const sheets::ImportLayout &productImportLayout();

// Reads the file's active sheet and inserts its products (see sheets::importSheet).
sheets::ImportResult importProducts(store::Database &db, const QString &path,
                                    const sheets::Progress &progress = {});

} // namespace stock
