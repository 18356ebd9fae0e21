#include "settlement.h"

#include "checkoutwindow.h"
#include "paymentdialog.h"
#include "receipt.h"
#include "saleops.h"

#include "members/memberops.h"
#include "store/datamodule.h"
#include "store/runtime.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Step 1: the attached card must name one member. Returns false when it is refused; `card`
// becomes the card of the member found (empty without a member).
bool memberCardUsable(TFxiaoshou_fukuan &w, QString &card)
{
    if (card.isEmpty())
        return true;
    const members::CardCheck check = members::checkCard(*DM->ADOConnection1, card);
    if (!check.member) {
        ui::info(&w, check.refusal);
        return false;
    }
    // Points go to the member found, also when the box holds only part of the card.
    card = check.member->card;
    return true;
}

void settle(TFxiaoshou_fukuan &w)
{
    QString card = w.Edit3->text();
    if (!memberCardUsable(w, card))
        return;

    store::RecordSet &rows = *w.ADOQuery1;
    if (rows.isEditing())
        rows.post();
    if (rows.isEmpty()) {
        ui::info(&w, sales::kEmptyBasket);
        return;
    }

    TFshoukuan_tishi *pay = TFshoukuan_tishi::shared();
    // The amount due is read from the basket rows, not from the total label.
    pay->AmountDue = w.basket().total();
    pay->exec();
    if (!pay->Confirmed)
        return;

    sales::Sale sale;
    sale.basketKey = w.BasketKey;
    sale.payment = pay->payment();
    sale.card = card;
    const bool print = w.CheckBox1->isChecked();
    try {
        sales::settle(*DM->ADOConnection1, sale, store::clock().now(),
                      [&](const sales::SettledSale &done) {
                          w.SaleNo = done.saleNo;
                          if (!print)
                              return;
                          // The lines as this transaction read them, not the window's grid.
                          sales::printReceipt(sales::receiptLayout(sales::receiptData(
                              done, pay->Edit13->text(), pay->Edit14->text())));
                      });
    } catch (const sales::Refusal &r) {
        ui::info(&w, r.text());
        return;
    } catch (const store::Error &e) {
        // Rolled back: the stock, the points and the basket are as before.
        ui::showError(&w, e);
        return;
    }

    // The next customer shows their own card, or none.
    w.clearMember();
    w.Edit1->setFocus();
    w.basket().open();
    w.Label27->setText(QStringLiteral("0"));
}

} // namespace

void settleCheckout(TFxiaoshou_fukuan &w)
{
    ui::guarded(&w, [&] { settle(w); });
}
