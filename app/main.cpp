// The start-up sequence: title, data module and patches, the long-lived windows, login, loop.
#include "desk/aboutbox.h"
#include "desk/datamanagement.h"
#include "desk/identitywindow.h"
#include "desk/loginwindow.h"
#include "desk/mainwindow.h"
#include "desk/operatordialog.h"
#include "desk/operatorlist.h"
#include "desk/registry.h"
#include "members/giftlist.h"
#include "members/redemption.h"
#include "members/redemptionquery.h"
#include "members/registry.h"
#include "sales/discountdialog.h"
#include "sales/memberdialog.h"
#include "sales/quantitydialog.h"
#include "sales/registry.h"
#include "sales/returnwindow.h"
#include "stock/itempicker.h"
#include "stock/registry.h"
#include "suppliers/accounts.h"
#include "suppliers/documentpayment.h"
#include "suppliers/supplierdialog.h"
#include "suppliers/supplierlist.h"
#include "suppliers/supplierpayment.h"
#include "store/schema.h"
#include "suppliers/registry.h"
#include "store/datamodule.h"
#include "store/error.h"
#include "store/runtime.h"
#include "store/schema.h"
#include "desk/settingsdialog.h"
#include "ui/appearance.h"
#include "ui/messages.h"
#include "ui/windows.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {
// The windows that live for the whole run, created hidden before the login, in this order.
QStringList startupWindows()
{
    using ui::classNameOf;
    return {
        classNameOf<TFmain>(),
        classNameOf<TFtuihuo>(),           classNameOf<TFabout>(),
        classNameOf<TFshezhi>(),           classNameOf<TFdazhe>(),
        classNameOf<TFjifen_duihuan_shangpin>(), classNameOf<TFjifen_duihuan>(),
        classNameOf<TFjifen_duihuan_chaxun>(),
        classNameOf<TFlogin>(),
        classNameOf<TFshuliang>(),         classNameOf<TFhuiyuan>(),
        classNameOf<TFoem>(),              classNameOf<TFwanglai_zhangwu>(),
        classNameOf<TFdanjv_fukuan>(),     classNameOf<TFgonghuoshang_add>(),
        classNameOf<TFgonghuoshang_dakuan>(), classNameOf<TFgonghuoshang_list>(),
        classNameOf<Tshujv_guanli>(),      classNameOf<Tcaozuoyuan_add>(),
        classNameOf<Tcaozuoyuan_list>(),   classNameOf<TFruku_add_add>(),
    };
}

// An engine's text does not say which file it means; whoever mends it must know.
QString namingTheFile(const QString &text, const QString &file)
{
    const QString path = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    return text.contains(path) ? text : text + QStringLiteral("\n数据库文件：%1").arg(path);
}

// A shop on a server: the server and database its server.ini names.
QString namingTheServer(const QString &text, const store::ServerSettings &s)
{
    const QString host = s.host.isEmpty() ? QStringLiteral("本机") : s.host;
    return text + QStringLiteral("\n数据库服务器：%1%2，数据库：%3%4\n（设置在 %5 中）")
                      .arg(host, s.port.isEmpty() ? QString() : u':' + s.port, s.dbname,
                           s.user.isEmpty() ? QString() : QStringLiteral("，用户：") + s.user,
                           QDir::toNativeSeparators(QFileInfo(store::kServerIni).absoluteFilePath()));
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The title names the program to the desktop; no display name, which the platform would
    // append to every window caption.
    QApplication::setApplicationName(ui::kAppTitle);
    ui::applyAppFont(app);
    ui::applyChineseTexts(app);

    // Said before connecting: the server's refusal of a login that relied on it comes next.
    const QString notice = store::serverSettingsNotice();
    if (!notice.isEmpty())
        ui::messages().inform(nullptr, notice, ui::kAppTitle, ui::MessageService::Icon::Warning);
    try {
        DM = new TDM();
    } catch (const store::Error &e) {
        const store::ServerSettings server = store::readServerSettings();
        ui::showError(nullptr, e.retold(server.isSet() ? namingTheServer(e.text(), server)
                                                       : namingTheFile(e.text(), "data.mdb")));
        return 1;
    }
    // Without a usable patch file the shop still starts, unpatched.
    ui::guarded(nullptr, [] { DM->DataModuleCreate(); });
    // Tables and columns a later release added reach a shop made before it, patch file or not.
    ui::guarded(nullptr, [] {
        store::upgradeShop(*DM->ADOConnection1,
                           ui::progressOf(nullptr, store::kUpgradeProgressText));
    });

    registerDeskWindows();
    registerStockWindows();
    registerMembersWindows();
    registerSalesWindows();
    registerSupplierWindows();
    ui::registerWindow<TFshezhi>();

    int rc = 0;
    if (ui::guarded(nullptr, [] { ui::createInstances(startupWindows()); })) {
        auto *login = ui::instanceOf<TFlogin>();
        login->exec();
        // Cancelling the login ends the run before the loop starts.
        if (login->loggedIn())
            rc = app.exec();
    }

    // Checkout windows still open go with the program; their baskets are already gone.
    const QList<QPointer<QObject>> open = xiaoshou_list;
    for (const QPointer<QObject> &w : open)
        delete w.data();
    ui::destroyInstances();
    delete DM;
    DM = nullptr;
    return rc;
}
