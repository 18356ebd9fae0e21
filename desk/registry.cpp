#include "registry.h"

#include "aboutbox.h"
#include "auditlog.h"
#include "datamanagement.h"
#include "identitywindow.h"
#include "initializationdialog.h"
#include "loginwindow.h"
#include "mainwindow.h"
#include "operatordialog.h"
#include "operatorlist.h"
#include "passworddialog.h"
#include "ui/windows.h"

// Factories of this subsystem's windows, by class name.
void registerDeskWindows()
{
    ui::registerFactory(QStringLiteral("TFmain"), [] { return new TFmain; });
    ui::registerFactory(QStringLiteral("TFlogin"), [] { return new TFlogin; });
    ui::registerFactory(QStringLiteral("Tcaozuoyuan_list"), [] { return new Tcaozuoyuan_list; });
    ui::registerFactory(QStringLiteral("Tcaozuoyuan_add"), [] { return new Tcaozuoyuan_add; });
    ui::registerFactory(QStringLiteral("Txiugai_mima"), [] { return new Txiugai_mima; });
    ui::registerFactory(QStringLiteral("TFoem"), [] { return new TFoem; });
    ui::registerFactory(QStringLiteral("TFabout"), [] { return new TFabout; });
    ui::registerFactory(QStringLiteral("Tshujv_guanli"), [] { return new Tshujv_guanli; });
    ui::registerFactory(QStringLiteral("TFchushihua_mima"), [] { return new TFchushihua_mima; });
    ui::registerFactory(QStringLiteral("Tcaozuo_rizhi"), [] { return new Tcaozuo_rizhi; });
}
