/*
 * Registers each window class of this subsystem with the window registry, one ui::registerWindow
 * call per type, so that windows can later be made by type. Tests call it again to put the real
 * registrations back after overriding one factory.
 */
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

// This subsystem's windows, by type.
void registerDeskWindows()
{
    ui::registerWindow<TFmain>();
    ui::registerWindow<TFlogin>();
    ui::registerWindow<Tcaozuoyuan_list>();
    ui::registerWindow<Tcaozuoyuan_add>();
    ui::registerWindow<Txiugai_mima>();
    ui::registerWindow<TFoem>();
    ui::registerWindow<TFabout>();
    ui::registerWindow<Tshujv_guanli>();
    ui::registerWindow<TFchushihua_mima>();
    ui::registerWindow<Tcaozuo_rizhi>();
}
