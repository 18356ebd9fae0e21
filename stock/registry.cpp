/*
 * Makes the stock subsystem's window types known to the ui registry, one ui::registerWindow call
 * per type.
 */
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

// This subsystem's windows, by type.
void registerStockWindows()
{
    // A window type that is not listed here is not registered by this function.
    ui::registerWindow<TFchanpin_list>();
    ui::registerWindow<TFchanpin_add>();
    ui::registerWindow<TFchanpin_chaxun>();
    ui::registerWindow<TFruku_chaxun>();
    ui::registerWindow<TFchuku_chaxun>();
    ui::registerWindow<TFkucun_zongbiao>();
    ui::registerWindow<TFruku_add>();
    ui::registerWindow<TFchuku_add>();
    ui::registerWindow<TFruku_add_add>();
}
