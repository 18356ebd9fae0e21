#pragma once

// Makes the supplier, payment and running-accounts windows known to the window registry.
void registerSupplierWindows();
