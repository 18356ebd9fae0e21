/*
 * Hands the member register's seven window types to ui::registerWindow, one call per type, all
 * from registerMembersWindows(), the one function that registry.h declares.
 */
#include "registry.h"

#include "giftlist.h"
#include "memberlist.h"
#include "memberwindow.h"
#include "membertypes.h"
#include "redemption.h"
#include "redemptionquery.h"
#include "regions.h"

#include "ui/windows.h"

// This subsystem's windows, by type.
void registerMembersWindows()
{
    ui::registerWindow<Tkehu_list>();
    ui::registerWindow<Tkehu_add>();
    ui::registerWindow<Tqvyu_shezhi>();
    ui::registerWindow<TFkehu_leixing>();
    ui::registerWindow<TFjifen_duihuan>();
    ui::registerWindow<TFjifen_duihuan_chaxun>();
    ui::registerWindow<TFjifen_duihuan_shangpin>();
}
