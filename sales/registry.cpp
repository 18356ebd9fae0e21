/*
 * Makes eleven sales window and dialog types, those the included headers declare, known to the ui
 * window registry with one registerWindow call per class, starting with the checkout and ending
 * with the day report.
 */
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

// This subsystem's windows, by type.
void registerSalesWindows()
{
    ui::registerWindow<TFxiaoshou_fukuan>();
    ui::registerWindow<TFshuliang>();
    ui::registerWindow<TFdazhe>();
    ui::registerWindow<TFhuiyuan>();
    ui::registerWindow<TFshoukuan_tishi>();
    ui::registerWindow<TFtuihuo>();
    ui::registerWindow<TFxiaoshou_chaxun>();
    ui::registerWindow<Tqiandan_chaxun>();
    ui::registerWindow<Tfqiandan_shoukuan>();
    ui::registerWindow<TFjiaoban_duizhang>();
    ui::registerWindow<TFyingye_ribao>();
}
