#pragma once

#include "stock/products.h"
#include "store/database.h"
#include "store/money.h"
#include "store/recordset.h"

#include <QString>

namespace sales {

// The product fields a basket row copies.
struct Product
{
    QString barcode; // 条形码
    QString name;    // 品名
    QString model;   // 规格型号
    QString unit;    // 计量单位
    store::Money cost;  // 进货价
    store::Money price; // 销售价

    static Product fromQuery(const store::Query &q);
    static Product fromRecordSet(const store::RecordSet &rs); // the current row
};

// 销售价 × 数量 × 打折 / 100, rounded once to 0.0001.
store::Money lineAmount(store::Money price, store::Money quantity, store::Money rate);
// A product added again: the quantity rounded half to even, plus one.
store::Money quantityAfterAddingAgain(store::Money quantity);
// The discount dialog: what a rate in percent leaves of a line amount, and the rate that
// leaves a given amount (the line amount must not be 0). Each rounded once to 0.0001.
store::Money discountedAmount(store::Money rate, store::Money lineAmount);
store::Money rateForAmount(store::Money amount, store::Money lineAmount);

inline const QString kProductSearchSql = QStringLiteral("select * from 产品列表 where 条形码 like :条形码");
inline const QString kWholeBarcodeSql = stock::kProductByBarcode;
inline const QString kAllProductsSql = QStringLiteral("select * from 产品列表");

enum class SearchResult { None, One, Many };
enum class BarcodeMatch {
    Contains,   // the products whose barcode contains the text
    WholeFirst, // the one product whose whole barcode is the text, else as Contains
};
// Opens `lookup` with the products found for the trimmed text. WholeFirst lets a barcode that
// is part of longer ones be scanned: 8880001 is found alone beside 88800012.
SearchResult searchProducts(store::RecordSet &lookup, const QString &text,
                            BarcodeMatch match = BarcodeMatch::Contains);

// One checkout window's rows in 销售临时表, all under the window's basket key.
class Basket
{
public:
    Basket(store::Database &db, const QString &key);
    Basket(const Basket &) = delete;
    Basket &operator=(const Basket &) = delete;

    void setKey(const QString &key) { m_key = key; }
    QString key() const { return m_key; }
    store::RecordSet &rows() { return m_rows; }
    const store::RecordSet &rows() const { return m_rows; }

    void open();
    // Deletes this basket's rows without reopening (the window is closing).
    void deleteRows();
    // Deletes this basket's rows and reopens it empty.
    void clear();
    // The cashier empties the basket (End): as clear(), with the rows removed on record.
    void clearByCashier();

    // A new row for the product, or one more of it on the row that already holds its barcode.
    // Every change below throws store::Error(kAmountTooLarge) and leaves the row as stored
    // when its line amount or the basket total would exceed the range of an amount.
    void add(const Product &p);
    // The current row; false (and nothing changed) on an empty basket. A discount below 100,
    // a negative quantity and a removed row go on record with the change.
    bool setQuantity(store::Money quantity);
    bool setRate(store::Money rate);
    bool removeCurrent();
    // 销售价 × 数量 of the current row: the amount the discount dialog works on.
    store::Money currentGrossAmount() const;

    bool isEmpty() const { return m_rows.isEmpty(); }
    // The sum of this basket's line amounts, read from the database.
    store::Money total() const;

private:
    void saveWith(const QString &field, store::Money value);
    void saveAudited(const QString &field, store::Money value, bool audited, const QString &type);
    QString currentRowText() const;
    // Throws unless the basket's total, with `amount` in place of row `rowId`'s (a new row
    // when no row has that id), stays within range.
    void checkTotalWith(store::Money amount, qint64 rowId) const;
    void postOrCancel();

    store::Database &m_db;
    QString m_key;
    store::RecordSet m_rows;
};

} // namespace sales
