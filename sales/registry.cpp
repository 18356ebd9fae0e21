#include "registry.h"

#include "checkoutwindow.h"
#include "collectiondialog.h"
#include "daysummary.h"
#include "discountdialog.h"
#include "memberdialog.h"
#include "paymentdialog.h"
#include "quantitydialog.h"
#include "returnwindow.h"
#include "salesquery.h"
#include "signedbillquery.h"
#include "shiftsummary.h"

#include "ui/windows.h"

// Factories of this subsystem's windows, by class name.
void registerSalesWindows()
{
    ui::registerFactory("TFxiaoshou_fukuan", [] { return new TFxiaoshou_fukuan; });
    ui::registerFactory("TFshuliang", [] { return new TFshuliang; });
    ui::registerFactory("TFdazhe", [] { return new TFdazhe; });
    ui::registerFactory("TFhuiyuan", [] { return new TFhuiyuan; });
    ui::registerFactory("TFshoukuan_tishi", [] { return new TFshoukuan_tishi; });
    ui::registerFactory("TFtuihuo", [] { return new TFtuihuo; });
    ui::registerFactory("TFxiaoshou_chaxun", [] { return new TFxiaoshou_chaxun; });
    ui::registerFactory("Tqiandan_chaxun", [] { return new Tqiandan_chaxun; });
    ui::registerFactory("Tfqiandan_shoukuan", [] { return new Tfqiandan_shoukuan; });
    ui::registerFactory("TFjiaoban_duizhang", [] { return new TFjiaoban_duizhang; });
    ui::registerFactory("TFyingye_ribao", [] { return new TFyingye_ribao; });
}
