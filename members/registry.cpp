#include "registry.h"

#include "memberlist.h"
#include "memberwindow.h"
#include "membertypes.h"
#include "regions.h"

#include "ui/windows.h"

// Factories of this subsystem's windows, by class name.
void registerMembersWindows()
{
    ui::registerFactory(QStringLiteral("Tkehu_list"), [] { return new Tkehu_list; });
    ui::registerFactory(QStringLiteral("Tkehu_add"), [] { return new Tkehu_add; });
    ui::registerFactory(QStringLiteral("Tqvyu_shezhi"), [] { return new Tqvyu_shezhi; });
    ui::registerFactory(QStringLiteral("TFkehu_leixing"), [] { return new TFkehu_leixing; });
}
