#include "registry.h"

#include "giftlist.h"
#include "memberlist.h"
#include "memberwindow.h"
#include "membertypes.h"
#include "redemption.h"
#include "redemptionquery.h"
#include "regions.h"

#include "ui/windows.h"

// Factories of this subsystem's windows, by class name.
void registerMembersWindows()
{
    ui::registerFactory(QStringLiteral("Tkehu_list"), [] { return new Tkehu_list; });
    ui::registerFactory(QStringLiteral("Tkehu_add"), [] { return new Tkehu_add; });
    ui::registerFactory(QStringLiteral("Tqvyu_shezhi"), [] { return new Tqvyu_shezhi; });
    ui::registerFactory(QStringLiteral("TFkehu_leixing"), [] { return new TFkehu_leixing; });
    ui::registerFactory(QStringLiteral("TFjifen_duihuan"), [] { return new TFjifen_duihuan; });
    ui::registerFactory(QStringLiteral("TFjifen_duihuan_chaxun"),
                        [] { return new TFjifen_duihuan_chaxun; });
    ui::registerFactory(QStringLiteral("TFjifen_duihuan_shangpin"),
                        [] { return new TFjifen_duihuan_shangpin; });
}
