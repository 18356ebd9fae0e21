#include "registry.h"

#include "ui/windows.h"

// Factories of this subsystem's windows, by class name.
void registerStockWindows()
{
}
