#include "registry.h"

#include "loginwindow.h"
#include "mainwindow.h"
#include "ui/windows.h"

// Factories of this subsystem's windows, by class name.
void registerDeskWindows()
{
    ui::registerFactory(QStringLiteral("TFmain"), [] { return new TFmain; });
    ui::registerFactory(QStringLiteral("TFlogin"), [] { return new TFlogin; });
}
