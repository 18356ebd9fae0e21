#pragma once

#include "stockdocwindow.h"

// 出库单: goods sent back to a supplier, booked as one "TH" document.
class TFchuku_add : public StockDocWindow
{
    Q_OBJECT
public:
    explicit TFchuku_add(QWidget *parent = nullptr);
};
