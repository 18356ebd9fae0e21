#include "settlement.h"

void settleCheckout(TFxiaoshou_fukuan &) {}
