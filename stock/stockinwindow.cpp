/*
 * Makes the stock-in window by giving the shared document window the stock-in type, basket table
 * and captions.
 */
#include "stockinwindow.h"

// Values go in StockDocKind's field order, so reordering that struct shifts these captions.
TFruku_add::TFruku_add(QWidget *parent)
    : StockDocWindow({stock::Document::StockIn, QStringLiteral("TFruku_add"),
                      QStringLiteral("入库单录入"), QStringLiteral("入 库 单"),
                      QStringLiteral("入库单号："), stock::kStockInBasket, QStringLiteral("进价"),
                      QStringLiteral("应付货款"), QStringLiteral("实付货款"),
                      QStringLiteral("删除商品")},
                     parent)
{
}
