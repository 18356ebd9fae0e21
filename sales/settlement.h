#pragma once
class TFxiaoshou_fukuan;
// F5 in the checkout: checks, asks for the payment, records the sale. Implemented in settlement.cpp.
void settleCheckout(TFxiaoshou_fukuan &w);
