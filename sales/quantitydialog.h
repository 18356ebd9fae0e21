#pragma once

#include "store/money.h"
#include "ui/onefielddialog.h"

namespace ui { class AmountEdit; }

// "修改数量": the checkout sets Quantity; afterwards it holds the new quantity, or 0 when
// the dialog was cancelled.
class TFshuliang : public ui::OneFieldDialog
{
    Q_OBJECT
public:
    explicit TFshuliang(QWidget *parent = nullptr);

    store::Money Quantity;
    ui::AmountEdit *quantityBox() const; // Edit1

    void Button1Click() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
};
