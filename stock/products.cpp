/*
 * Builds the catalogue's SQL and runs its lookups and input checks against store::Database.
 * productSearch gathers named parameters in a list, and toParams turns that list into the
 * store::Params the database calls take. The lookups trim typed codes with productCode so that
 * they meet stored ones. The two refusal helpers turn thrown store errors into message text, where
 * an empty text means the input is accepted.
 */
#include "products.h"

#include "store/error.h"
#include "store/money.h"

namespace stock {

// Copies the pairs in list order into the parameter set used for execution.
store::Params Statement::toParams() const
{
    store::Params p;
    for (const auto &[name, value] : params)
        p.set(name, value);
    return p;
}

Statement productSearch(const ProductCriteria &c)
{
    // "where 1=1" lets each filled criterion append " and …" without checking whether it is the
    // first. Example: with only brand "可口" filled, the result is "… where 1=1 and 品牌 like :品牌"
    // with 品牌 = "%可口%".
    Statement s{QStringLiteral("select * from 产品列表 where 1=1"), {}};
    const auto add = [&s](const QString &typed, const QString &clause, const QString &param) {
        // Stored codes carry no blanks around them; blanks typed around any text are dropped.
        const QString text = productCode(typed);
        // Text made only of blanks is empty after trimming, so it adds neither a clause nor a
        // parameter.
        if (text.isEmpty())
            return;
        s.sql += clause;
        s.params.push_back({param, QString(u'%' + text + u'%')});
    };
    add(c.name, QStringLiteral(" and 品名 like :品名"), QStringLiteral("品名"));
    add(c.barcode, QStringLiteral(" and 条形码 like :条形码"), QStringLiteral("条形码"));
    add(c.brand, QStringLiteral(" and 品牌 like :品牌"), QStringLiteral("品牌"));
    add(c.code, QStringLiteral(" and 商品编号 Like :商品编号"), QStringLiteral("商品编号"));
    return s;
}

QString productCode(const QString &text) { return text.trimmed(); }

std::optional<ProductHit> productByBarcode(store::Database &db, const QString &text)
{
    const store::Query q =
        db.query(kProductByBarcode, {{QStringLiteral("条形码"), productCode(text)}});
    // No row means no product; otherwise the fields come from the row the query stands on.
    if (q.isEmpty())
        return std::nullopt;
    return ProductHit{q.text(QStringLiteral("品名")), q.text(QStringLiteral("条形码")),
                      q.money(QStringLiteral("成本"))};
}

bool nameAndModelTaken(store::Database &db, const QString &name, const QString &model)
{
    // An input left empty stores no model at all (NULL), which "=" never matches.
    const QString sql = model.isEmpty()
        ? QStringLiteral("select * from 产品列表 where 品名=:品名 and "
                         "(规格型号=:规格型号 or 规格型号 is null)")
        : QStringLiteral("select * from 产品列表 where 品名=:品名 and 规格型号=:规格型号");
    // Both parameters are bound in either form, so with an empty model the statement matches a
    // stored empty string as well as NULL.
    return !db.query(sql, {{"品名", name}, {"规格型号", model}}).isEmpty();
}

bool barcodeTaken(store::Database &db, const QString &barcode, const QVariant &except)
{
    // A null `except` excludes nothing, as for a new product; otherwise the row with that 编号 is
    // left out, so editing a product can keep its own barcode.
    if (except.isNull())
        return !db.query(QStringLiteral("select * from 产品列表 where 条形码=:条形码"),
                         {{"条形码", barcode}})
                    .isEmpty();
    return !db.query(QStringLiteral("select * from 产品列表 where 条形码=:条形码 and 编号<>:编号"),
                     {{"条形码", barcode}, {"编号", except}})
                .isEmpty();
}

QString amountRefusal(const QString &field, const QString &text, bool required)
{
    try {
        // Money::parse reports bad text by throwing store::Error, and its message becomes the
        // refusal; the parsed value itself is discarded. With `required` false, a blank text
        // counts as zero and passes.
        store::Money::parse(text, field,
                            required ? store::Money::Blank::Refused : store::Money::Blank::Zero);
    } catch (const store::Error &e) {
        return e.text();
    }
    return {};
}

QString priceRefusal(const QString &field, const QString &text)
{
    // Text that does not parse as money passes this check; only a parsed value is tested for being
    // below zero.
    const std::optional<store::Money> price = store::Money::tryParse(text);
    try {
        if (price)
            store::notNegative(*price, field);
    } catch (const store::Error &e) {
        return e.text();
    }
    return {};
}

} // namespace stock
