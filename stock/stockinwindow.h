#pragma once

#include "stockdocwindow.h"

// 入库单录入: goods received from a supplier, booked as one "JH" document.
class TFruku_add : public StockDocWindow
{
    Q_OBJECT
public:
    explicit TFruku_add(QWidget *parent = nullptr);
};
