/*
 * Builds the 出库单 window by handing StockDocWindow the stock-out document kind, its titles, number
 * label, basket, price and account labels.
 */
#include "stockoutwindow.h"

TFchuku_add::TFchuku_add(QWidget *parent)
    : StockDocWindow({stock::Document::StockOut, QStringLiteral("TFchuku_add"),
                      QStringLiteral("出库单"), QStringLiteral("出 库 单"),
                      QStringLiteral("出库单号："), stock::kStockOutBasket,
                      QStringLiteral("出库单价"), QStringLiteral("应收帐款"),
                      QStringLiteral("实收帐款"), QStringLiteral("删除")},
                     parent)
{
}
