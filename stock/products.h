#pragma once

#include "store/database.h"
#include "store/money.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

// The catalogue's statements and checks, free of widgets.
namespace stock {

inline const QString kAllProducts = QStringLiteral("select * from 产品列表");
inline const QString kNoProductToDelete = QStringLiteral("没有可删除的商品。");

// The four texts the search dialog hands to the list; empty means "not searched for".
struct ProductCriteria
{
    QString name;    // 品名
    QString barcode; // 条形码
    QString brand;   // 品牌
    QString code;    // 商品编号
};

// A statement and its named parameters in the order they appear.
struct Statement
{
    QString sql;
    QList<std::pair<QString, QVariant>> params;
    store::Params toParams() const;
};

// "select * from 产品列表 where 1=1" and one "like" clause per filled criterion, in the fixed
// order name, barcode, brand, product number; each parameter is "%" + text + "%", the text
// without the blanks around it (as productCode()). A text of blanks only is not searched for.
Statement productSearch(const ProductCriteria &criteria);

// A 条形码 or 商品编号 as stored: without the blanks around it (full-width ones included).
QString productCode(const QString &text);

// The one lookup of a product by its whole barcode; the checkout opens it as a list too.
inline const QString kProductByBarcode = QStringLiteral("select * from 产品列表 where 条形码=:条形码");

// A product's fields a basket line, the inventory check and a sale's cost take.
struct ProductHit
{
    QString name;
    QString barcode;
    store::Money cost; // 成本
};
// The product whose whole barcode is `text` (blanks around it ignored); the first of several.
std::optional<ProductHit> productByBarcode(store::Database &db, const QString &text);

// Another product with this 品名 and 规格型号. An empty model also matches a product stored
// without one, so two model-less products of one name count as the same pair.
bool nameAndModelTaken(store::Database &db, const QString &name, const QString &model);
// A product with this 条形码 other than the product whose 编号 is `except` (null: any product).
bool barcodeTaken(store::Database &db, const QString &barcode, const QVariant &except = {});

// The refusal for an amount input that is no number, naming the field; empty when the text
// is an amount, or blank and the field is optional.
QString amountRefusal(const QString &field, const QString &text, bool required);
// The refusal for a price below 0, naming the field; empty for any other text (0 included).
QString priceRefusal(const QString &field, const QString &text);

} // namespace stock
