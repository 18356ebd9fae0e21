#include "registry.h"

#include "productdialog.h"
#include "productlist.h"
#include "productquerydialog.h"

#include "ui/windows.h"

// Factories of this subsystem's windows, by class name.
void registerStockWindows()
{
    ui::registerFactory(QStringLiteral("TFchanpin_list"), [] { return new TFchanpin_list; });
    ui::registerFactory(QStringLiteral("TFchanpin_add"), [] { return new TFchanpin_add; });
    ui::registerFactory(QStringLiteral("TFchanpin_chaxun"), [] { return new TFchanpin_chaxun; });
}
