#pragma once

#include "store/database.h"
#include "store/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The inventory moves and the stock documents' numbers, free of widgets. Inventory is kept
// per product name: one 库存总表 row per 品名.
namespace stock {

using store::Money;

// One 库存总表 row's figures.
struct StockLevel
{
    Money onHand;   // 当前库存
    Money value;    // 库存总额
    Money unitCost; // 单位成本
};

// A document line's amount: price × quantity, rounded once to 0.0001, half to even. Throws
// store::Error when it cannot be represented.
Money lineAmount(Money price, Money quantity);

// The moving-average step of a stock document line of `quantity` worth `amount` at `price`
// (both negative for goods sent back): the cost is (value + amount) / (onHand + quantity),
// or `price` when nothing is left; the value is that cost times what is left. Each rounded
// once to 0.0001, half to even.
StockLevel movingAverage(const StockLevel &before, Money quantity, Money amount, Money price);

// A sale takes `quantity` of `name` out at the row's cost, which stays as it is; a name
// without a row gets one. A customer return puts it back the same way.
void sell(store::Database &db, const QString &name, Money quantity);
void takeBack(store::Database &db, const QString &name, Money quantity);

// One line of a sale: `quantity` of `name` leaves stock.
struct SaleMove
{
    QString name;
    Money quantity;
};
// The lines of one sale, each as sell() one after the other would take it, in a few
// statements whatever their number. Returns each line's 单位成本 before it left (nothing
// where the row has none or there is no row).
QList<std::optional<Money>> sellAll(store::Database &db, const QList<SaleMove> &lines);

// A stock-in line: the first receipt of a name starts its row at the line's figures and
// leaves 产品列表.成本 alone; later ones take the moving average and copy the new cost to
// every product of that name.
void receive(store::Database &db, const QString &name, Money price, Money quantity,
             Money amount);
// A stock-out line, as receive() the other way. A name without a row is passed over:
// returns false and changes nothing.
bool sendBack(store::Database &db, const QString &name, Money price, Money quantity,
              Money amount);

enum class Document { StockIn, StockOut };
inline const QString kStockInFull =
    QStringLiteral("今天的入库单已满99张，不能再保存！请明天再录入或者联系管理员。");
inline const QString kStockOutFull =
    QStringLiteral("今天的出库单已满99张，不能再保存！请明天再录入或者联系管理员。");

// "JH" or "TH", the day and a two-digit counter after `maxNo`, the highest 货单辅助编号.
// Throws store::Refusal (kStockInFull, kStockOutFull) past 99.
QString nextDocumentNo(Document type, const QString &maxNo, const QDate &today);
// The same over the stored documents: a stock-in counts the documents of both types, a
// stock-out only the stock-outs.
QString takeDocumentNo(store::Database &db, Document type, const QDate &today);

} // namespace stock
