#pragma once

#include "products.h"
#include "stockops.h"

#include <QDate>
#include <QString>
#include <optional>

// The statements of the stock queries and the inventory summary, free of widgets.
namespace stock {

// 入库明细表 or 出库明细表, and the column holding their document number.
QString linesTable(Document type);
QString linesDocumentColumn(Document type);

// What the query window asks for; a criterion counts only when ticked.
struct LineCriteria
{
    bool byName = false; // "品名"
    QString name;
    bool byDate = false; // "日期": both days included
    QDate from;
    QDate to;
};

// "select * from" the lines table " where 1=1", then the name ("like", "%" + text + "%", the
// text without blanks around it) and the day range, in that order. Lines carry their day
// without a time, so the last day's date itself ends the range.
Statement lineSearch(Document type, const LineCriteria &criteria);

inline const QString kAllStock = QStringLiteral("select * from 库存总表");
// The stock rows whose name contains `name` (blanks around it dropped); an empty name matches
// every named row.
Statement stockSearch(const QString &name);

} // namespace stock
