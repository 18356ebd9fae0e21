/*
 * Calls ui::registerWindow once for each of the five supplier window types, from the list first to
 * document payment last.
 */
#include "registry.h"

#include "accounts.h"
#include "documentpayment.h"
#include "supplierdialog.h"
#include "supplierlist.h"
#include "supplierpayment.h"

#include "ui/windows.h"

// This subsystem's windows, by type.
void registerSupplierWindows()
{
    ui::registerWindow<TFgonghuoshang_list>();
    ui::registerWindow<TFgonghuoshang_add>();
    ui::registerWindow<TFgonghuoshang_dakuan>();
    ui::registerWindow<TFwanglai_zhangwu>();
    ui::registerWindow<TFdanjv_fukuan>();
}
