#include "registry.h"

#include "accounts.h"
#include "documentpayment.h"
#include "supplierdialog.h"
#include "supplierlist.h"
#include "supplierpayment.h"

#include "ui/windows.h"

// Factories of this subsystem's windows, by class name.
void registerSupplierWindows()
{
    ui::registerFactory(QStringLiteral("TFgonghuoshang_list"),
                        [] { return new TFgonghuoshang_list; });
    ui::registerFactory(QStringLiteral("TFgonghuoshang_add"), [] { return new TFgonghuoshang_add; });
    ui::registerFactory(QStringLiteral("TFgonghuoshang_dakuan"),
                        [] { return new TFgonghuoshang_dakuan; });
    ui::registerFactory(QStringLiteral("TFwanglai_zhangwu"), [] { return new TFwanglai_zhangwu; });
    ui::registerFactory(QStringLiteral("TFdanjv_fukuan"), [] { return new TFdanjv_fukuan; });
}
