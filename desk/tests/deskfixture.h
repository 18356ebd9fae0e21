#pragma once

#include "desk/loginwindow.h"
#include "desk/mainwindow.h"
#include "desk/program.h"
#include "desk/registry.h"
#include "testsupport/testsupport.h"
#include "ui/windows.h"

#include <QCloseEvent>
#include <QPointer>
#include <QWidget>

// Stands in for the checkout window: carries its basket key (as a dynamic property) and
// leaves the list of open checkouts when it closes, as the real one does.
class FakeCheckout : public QWidget
{
public:
    FakeCheckout() { setAttribute(Qt::WA_DeleteOnClose); }

protected:
    void closeEvent(QCloseEvent *e) override
    {
        xiaoshou_list.removeAll(QPointer<QObject>(this));
        QWidget::closeEvent(e);
    }
};

// A fresh shop with the main window and the login dialog created as at start-up; the end of
// the program is counted instead of ending the test run.
struct DeskFixture
{
    testsupport::ShopFixture shop;
    int ended = 0;
    TFmain *main = nullptr;
    TFlogin *login = nullptr;

    DeskFixture()
    {
        registerDeskWindows();
        ui::registerFactory(QStringLiteral("TFxiaoshou_fukuan"), [] { return new FakeCheckout; });
        desk::setProgramEnd([this] { ++ended; });
        ui::createInstances({QStringLiteral("TFmain"), QStringLiteral("TFlogin")});
        main = ui::instanceOf<TFmain>();
        login = ui::instanceOf<TFlogin>();
    }
    ~DeskFixture()
    {
        const QList<QPointer<QObject>> open = xiaoshou_list;
        for (const QPointer<QObject> &w : open)
            delete w.data();
        ui::destroyInstances();
        desk::setProgramEnd(nullptr);
    }

    void grantAll()
    {
        for (int i = 1; i <= 6; ++i)
            quanxian[size_t(i)] = QString(31, u'1');
        main->applyRights();
    }
};
