#pragma once

// Makes the product and stock windows known to the window registry.
void registerStockWindows();
