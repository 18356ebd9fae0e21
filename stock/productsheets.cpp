/*
 * Maps spreadsheet columns into 产品列表 and runs the import through the sheets library.
 * productImportLayout builds its layout once, as a function-local static, and hands out references
 * to it. importProducts reads the file with as many columns as the layout has fields, then passes
 * the sheet and the layout to sheets::importSheet, whose result it returns.
 */
#include "productsheets.h"

namespace stock {

const sheets::ImportLayout &productImportLayout()
{
    static const sheets::ImportLayout layout{
        QStringLiteral("产品列表"),
        QStringLiteral("insert into 产品列表 (品名,条形码,销售价,品牌,商品编号,库存上限,库存下限)"
                       " values (:品名,:条形码,:销售价,:品牌,:商品编号,:库存上限,:库存下限)"),
        {QStringLiteral("品名"), QStringLiteral("条形码"), QStringLiteral("销售价"),
         QStringLiteral("品牌"), QStringLiteral("商品编号"), QStringLiteral("库存上限"),
         QStringLiteral("库存下限")},
        1,
        {},
        // A product without a price would sell at nothing, as the product dialog knows.
        {{3, QStringLiteral("商品零售价不能为空")}},
        // Nor is a price below nothing taken, as in the dialog.
        [](store::Database &, const store::Params &row) -> std::optional<sheets::CellRefusal> {
            // A value not held as store::Money skips this test. A negative price is refused and
            // reported against 3, the same number the blank-price refusal above uses.
            const QVariant price = row.value(QStringLiteral("销售价"));
            try {
                if (price.userType() == qMetaTypeId<store::Money>())
                    store::notNegative(price.value<store::Money>(), QStringLiteral("销售价"));
            } catch (const store::Refusal &r) {
                return sheets::CellRefusal{3, r.text()};
            }
            return std::nullopt;
        }};
    return layout;
}

sheets::ImportResult importProducts(store::Database &db, const QString &path,
                                    const sheets::Progress &progress)
{
    const sheets::ImportLayout &layout = productImportLayout();
    const sheets::Sheet sheet = sheets::readSheet(path, int(layout.fields.size()));
    return sheets::importSheet(db, sheet, layout, progress);
}

} // namespace stock
