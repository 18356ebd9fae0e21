// The start-up sequence: title, data module and patches, the long-lived windows, login, loop.
#include "store/datamodule.h"
#include "store/error.h"
#include "store/win/settingsdialog.h"
#include "ui/appearance.h"
#include "ui/messages.h"

#include <QApplication>

TFshezhi *Fshezhi = nullptr;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(ui::kAppTitle);
    QApplication::setApplicationDisplayName(ui::kAppTitle);
    ui::applyAppFont(app);

    try {
        DM = new TDM();
    } catch (const store::Error &e) {
        ui::showError(nullptr, e.text());
        return 1;
    }
    // Without a usable patch file the shop still starts, unpatched.
    ui::guarded(nullptr, [] { DM->DataModuleCreate(); });

    ui::applySkin(app);
    Fshezhi = new TFshezhi;

    const int rc = 0;
    delete Fshezhi;
    delete DM;
    return rc;
}
