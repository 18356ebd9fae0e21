/*
 * Builds the parameterised SQL of the stock line search and the stock summary search. The
 * direction picks the lines table and the document-number column: StockIn gives the 入库 names, and
 * every other type gives the 出库 ones.
 */
#include "stockqueries.h"

namespace stock {

QString linesTable(Document type)
{
    return type == Document::StockIn ? QStringLiteral("入库明细表") : QStringLiteral("出库明细表");
}

QString linesDocumentColumn(Document type)
{
    return type == Document::StockIn ? QStringLiteral("入库单号") : QStringLiteral("出库单号");
}

Statement lineSearch(Document type, const LineCriteria &c)
{
    // The constant 1=1 lets each ticked criterion append its own " and …" clause; with neither
    // ticked, the statement lists every line.
    Statement s{QStringLiteral("select * from %1 where 1=1").arg(linesTable(type)), {}};
    if (c.byName) {
        s.sql += QStringLiteral(" and 品名 like :品名");
        s.params.push_back({QStringLiteral("品名"), QString(u'%' + c.name.trimmed() + u'%')});
    }
    if (c.byDate) {
        s.sql += QStringLiteral(" and 时间 between :sj1 and :sj2");
        s.params.push_back({QStringLiteral("sj1"), c.from});
        s.params.push_back({QStringLiteral("sj2"), c.to});
    }
    return s;
}

Statement stockSearch(const QString &name)
{
    return {QStringLiteral("select * from 库存总表 where 品名 like :品名"),
            {{QStringLiteral("品名"), QString(u'%' + name.trimmed() + u'%')}}};
}

} // namespace stock
