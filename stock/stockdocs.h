#pragma once

#include "products.h"
#include "stockops.h"

#include "store/database.h"
#include "store/error.h"
#include "store/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace store { class RecordSet; }

// The stock documents: goods received from a supplier (stock-in, "JH") and goods sent back to
// one (stock-out, "TH"), their baskets in the scratch tables and their saves. No widgets.
namespace stock {

// The scratch tables. Every window keeps its lines under its own key (窗口键), so windows on
// other workstations or in other copies of the program never touch them.
inline const QString kStockInBasket = QStringLiteral("入库临时表");
inline const QString kStockOutBasket = QStringLiteral("出库临时表");
inline const QString kPickerBasket = QStringLiteral("入库临时表2");

inline const QString kStockInDone = QStringLiteral("入库完毕");
inline const QString kStockOutDone = QStringLiteral("出库完毕");
inline const QString kStockInFailed = QStringLiteral("数据错误，请检查进价、数量、金额是否正确！！");
inline const QString kStockOutFailed =
    QStringLiteral("出库单没有保存，数据没有任何改动。请检查出库单价、数量、金额是否正确！！");
inline const QString kNothingToSave = QStringLiteral("没有商品，不能保存！请先增加商品。");
// A stock-out line whose product has no inventory row.
QString noStockRow(const QString &name);

// A key no other window on any workstation or program copy has.
QString newWindowKey();

// One line of a basket.
struct DocLine
{
    QString name;    // 品名
    QString barcode; // 条形码
    Money price;     // 进价 (出库单价 for goods sent back)
    Money quantity;  // 数量
    Money amount;    // 金额
};

// "select * from <table> where 窗口键=:窗口键": the lines of one window.
QString basketSql(const QString &table);
// The params of the statements above and of basketSumSql().
store::Params basketParams(const QString &key);
QString basketSumSql(const QString &table);
void clearBasket(store::Database &db, const QString &table, const QString &key);
QList<DocLine> basketLines(store::Database &db, const QString &table, const QString &key);
// The current line of a basket open in a grid, as edited so far.
DocLine currentLine(const store::RecordSet &rs);
// The sum of the lines' amounts; 0 for an empty basket.
Money basketTotal(store::Database &db, const QString &table, const QString &key);
// Appends the lines to a window's basket, in order.
void addLines(store::Database &db, const QString &table, const QString &key,
              const QList<DocLine> &lines);

// A line found by barcode starts at price 1, quantity 1, amount 1 until the operator edits it;
// it keeps the code as typed, without the blanks around it.
DocLine scannedLine(const ProductHit &p, const QString &typed);
// A line chosen in the picker starts at the product's cost.
DocLine pickedLine(const ProductHit &p);

// What the document's header says besides its number.
struct DocumentHeader
{
    QString supplier;  // 供货商, the name as typed or chosen
    QDate date;        // 填表日期
    Money due;         // 应付货款 / 应收帐款
    Money paid;        // 实付货款 / 实收帐款
    QString handler;   // 经手员工
    QString remark;    // 采购备注
};

struct SavedDocument
{
    QString number;      // 货单编号
    QList<DocLine> lines;
    Money debtChange;    // added to (stock-in) or taken off (stock-out) the supplier's 欠款
};

// The captions a refusal names: the price column (进价 / 出库单价) and the two amounts
// (应付货款 / 应收帐款, 实付货款 / 实收帐款).
QString priceCaption(Document type);
QString dueCaption(Document type);
QString paidCaption(Document type);

// Refuses (store::Refusal) a line with a negative price, quantity or amount, naming the
// product and the column: goods are never received or sent back by a negative line.
void checkLine(Document type, const DocLine &line);
// The same for every line, and a negative due or paid amount, naming its caption.
void checkDocument(Document type, const DocumentHeader &h, const QList<DocLine> &lines);

// A product a stock-out would send back more of than is in stock: the lines of its name
// together, against its 当前库存.
struct Shortage
{
    QString name;
    Money onHand;
    Money quantity;
};
// The shortages of a stock-out's lines, in the order of the lines. A name without an
// inventory row is left to the save, which refuses it.
QList<Shortage> shortages(store::Database &db, const QList<DocLine> &lines);
// "库存不足：可乐 当前库存3，出库10。是否继续？"; several products are joined by "；".
QString shortageQuestion(const QList<Shortage> &list);
inline const QString kShortageCaption = QStringLiteral("库存不足");

// Whether 供货商列表 has a supplier of that name (letter case ignored).
bool supplierExists(store::Database &db, const QString &name);
// Asked before saving a document whose unsettled part no supplier's debt would take.
QString unknownSupplierQuestion(Document type, const QString &supplier, Money unsettled);
inline const QString kUnknownSupplierCaption = QStringLiteral("供货商");

// What the supplier's debt moves by: the part of `due` not settled by `paid`, never less
// than 0 (an overpayment is not credited).
Money unsettledPart(Money due, Money paid);

// Books the window's basket as a document: the number of `today`, the header, every line
// with its inventory move and cost, the supplier's debt, the basket emptied. Runs inside the
// caller's write transaction and throws on any failure, store::Refusal for a basket without
// lines, a negative line or amount (checkDocument()), a day without a free number and
// (stock-out) a product without an inventory row.
SavedDocument bookStockIn(store::Database &db, const QString &key, const DocumentHeader &h,
                          const QDate &today);
SavedDocument bookStockOut(store::Database &db, const QString &key, const DocumentHeader &h,
                           const QDate &today);

// The same in a transaction of their own: all of it or, on a failure, nothing.
// `beforeCommit` runs last inside it.
SavedDocument saveStockIn(store::Database &db, const QString &key, const DocumentHeader &h,
                          const QDate &today,
                          const std::function<void(const SavedDocument &)> &beforeCommit = {});
SavedDocument saveStockOut(store::Database &db, const QString &key, const DocumentHeader &h,
                           const QDate &today,
                           const std::function<void(const SavedDocument &)> &beforeCommit = {});

} // namespace stock
