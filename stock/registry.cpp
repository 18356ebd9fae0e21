#include "registry.h"

#include "inventorywindow.h"
#include "productdialog.h"
#include "productlist.h"
#include "productquerydialog.h"
#include "stockquery.h"
#include "itempicker.h"
#include "stockinwindow.h"
#include "stockoutwindow.h"

#include "ui/windows.h"

// Factories of this subsystem's windows, by class name.
void registerStockWindows()
{
    ui::registerFactory(QStringLiteral("TFchanpin_list"), [] { return new TFchanpin_list; });
    ui::registerFactory(QStringLiteral("TFchanpin_add"), [] { return new TFchanpin_add; });
    ui::registerFactory(QStringLiteral("TFchanpin_chaxun"), [] { return new TFchanpin_chaxun; });
    ui::registerFactory(QStringLiteral("TFruku_chaxun"), [] { return new TFruku_chaxun; });
    ui::registerFactory(QStringLiteral("TFchuku_chaxun"), [] { return new TFchuku_chaxun; });
    ui::registerFactory(QStringLiteral("TFkucun_zongbiao"), [] { return new TFkucun_zongbiao; });
    ui::registerFactory(QStringLiteral("TFruku_add"), [] { return new TFruku_add; });
    ui::registerFactory(QStringLiteral("TFchuku_add"), [] { return new TFchuku_add; });
    ui::registerFactory(QStringLiteral("TFruku_add_add"), [] { return new TFruku_add_add; });
}
