#pragma once

// Makes the checkout, settlement, return and query windows known to the window registry.
void registerSalesWindows();
