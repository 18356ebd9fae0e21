#pragma once

class TFxiaoshou_fukuan;

// F5 in the checkout's code box: checks the member and the basket, asks for the payment and
// records the sale with its receipt in one transaction. Refusals and failures are shown to
// the cashier; a sale that is not recorded leaves the basket as it was.
void settleCheckout(TFxiaoshou_fukuan &w);
