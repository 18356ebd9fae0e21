/*
 * Backs up and restores the shop's data. 备份 asks for a file name, copies the database through
 * store::backupShop while a bar shows the share done, remembers the folder for next time and
 * reports the path written. 恢复 asks for a backup file, restores it through store::restoreDatabase
 * and, on success, runs the data module's set-up again and applies upgrades; refusals and other
 * errors get different messages. Both file dialogs open in the last backup folder if it still
 * exists, otherwise in the shop's folder.
 */
#include "datamanagement.h"

#include "store/datamodule.h"
#include "store/maintenance.h"
#include "store/schema.h"
#include "store/settings.h"
#include "ui/errortexts.h"
#include "ui/messages.h"

#include <QDir>
#include <QFileInfo>
#include <optional>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Both file dialogs list only .mdb files.
const QString kFilter = QStringLiteral("ACCESS 文件(*.mdb)");
const QString kSucceeded = QStringLiteral("成功");
const QString kFailed = QStringLiteral("错误");
} // namespace

Tshujv_guanli::Tshujv_guanli(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tshujv_guanli"));
    setWindowTitle(QStringLiteral("数据管理"));
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setAccessibleName(QStringLiteral("提示"));
    Memo1->setPlainText(QStringLiteral("\n      该操作是将数据库进行备份和恢复\n\n"
                                       "      执行前一定要确认，以避免造成不必要的损失"));
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { color: #c00000; background: #fff8e8; }"));
    Memo1->setFixedSize(380, 110);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Button1 = new QPushButton(QStringLiteral("备份"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("恢复"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(QStringLiteral("退出"));
    Button3->setObjectName(QStringLiteral("Button3"));
    // With autoDefault off, Enter starts neither a backup nor a restore.
    for (QPushButton *b : {Button1, Button2, Button3})
        b->setAutoDefault(false);
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setAccessibleName(QStringLiteral("复制进度"));
    // The bar counts percent, filled by showProgress.
    ProgressBar1->setRange(0, 100);
    // Keeps its place while hidden, so the window does not change size during a copy.
    QSizePolicy keep = ProgressBar1->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    ProgressBar1->setSizePolicy(keep);
    ProgressBar1->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {Button1, Button2, Button3})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &Tshujv_guanli::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tshujv_guanli::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
}

QString Tshujv_guanli::shopFolder() const
{
    // A shop on a server: the folder its server.ini is read from.
    const QString file = DM->ADOConnection1->filePath();
    // A shop on a server has no file path, so the current directory stands in.
    return file.isEmpty() ? QDir::currentPath() : QFileInfo(file).absolutePath();
}

QString Tshujv_guanli::startFolder() const
{
    const QString last = store::readBackupFolder();
    // The remembered folder is used only while it still exists as a directory.
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : shopFolder();
}

void Tshujv_guanli::showProgress(qint64 done, qint64 total)
{
    // Worked: 3 MB done of 12 MB gives 300 / 12 = 25 percent; the product is taken in qint64, and
    // a total of 0 shows 0 rather than dividing by zero.
    ProgressBar1->setValue(total > 0 ? int(done * 100 / total) : 0);
    // Painted at once: no events run while the database is being copied.
    ProgressBar1->repaint();
}

void Tshujv_guanli::busy(bool on)
{
    // Reset on both turns, so the next copy never starts from the last value.
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(on);
    if (on)
        ProgressBar1->repaint();
    setCursor(on ? Qt::WaitCursor : Qt::ArrowCursor);
}

void Tshujv_guanli::Button1Click()
{
    // A taken name gets a numbered one beside it, so the dialog has nothing to ask.
    const QString chosen =
        ui::messages().saveFile(this, QStringLiteral("选择备份路径和文件名"), startFolder(), kFilter,
                                ui::MessageService::Overwrite::NeverReplaced);
    if (chosen.isEmpty())
        return;
    busy(true);
    QString written;
    std::optional<store::Error> failure;
    const auto progress = [this](qint64 done, qint64 total) { showProgress(done, total); };
    try {
        // The name actually written may differ from the one chosen, so the returned path is what
        // gets remembered and reported.
        written = store::backupShop(*DM->ADOConnection1, store::backupFileName(chosen), progress);
    } catch (const store::Error &e) {
        failure = e;
    }
    // Called before any message on both paths, so the bar is hidden and the cursor restored before
    // a box appears.
    busy(false);
    if (failure) {
        ui::messages().inform(this,
                              QStringLiteral("数据文件备份失败！\n\n%1").arg(ui::errorBoxText(*failure)),
                              kFailed, ui::MessageService::Icon::Error);
        return;
    }
    // Only a convenience for the next backup: a settings file that cannot be written costs the
    // remembered folder, not the backup just made.
    try {
        store::writeBackupFolder(QFileInfo(written).absolutePath());
    } catch (const store::Error &) {
    }
    ui::messages().inform(this,
                          QStringLiteral("数据文件备份成功！\n\n备份文件：%1")
                              .arg(QDir::toNativeSeparators(written)),
                          kSucceeded, ui::MessageService::Icon::Information);
}

void Tshujv_guanli::Button2Click()
{
    // Disabled while the restore runs so a second click cannot start another one.
    Button2->setEnabled(false);
    const QString chosen =
        ui::messages().openFile(this, QStringLiteral("选择备份文件"), startFolder(), kFilter);
    if (!chosen.isEmpty()) {
        busy(true);
        enum { Restored, Refused, Failed } outcome = Restored;
        // A store::Refusal is caught first and kept in a store::Error; a refusal shows its plain
        // text in a box, while any other failure goes to showError.
        store::Error failure;
        const auto progress = [this](qint64 done, qint64 total) { showProgress(done, total); };
        try {
            store::restoreDatabase(*DM->ADOConnection1, chosen, progress);
        } catch (const store::Refusal &r) {
            outcome = Refused;
            failure = r;
        } catch (const store::Error &e) {
            outcome = Failed;
            failure = e;
        }
        busy(false);
        if (outcome == Restored) {
            ui::messages().inform(this, QStringLiteral("数据文件恢复成功"), kSucceeded,
                                  ui::MessageService::Icon::Information);
            // A backup of an older release gets the patches this one has, as at start-up.
            ui::guarded(this, [this] {
                // Guarded, so a failure while setting up again or upgrading shows its own error
                // instead of escaping the click.
                DM->DataModuleCreate();
                store::upgradeShop(*DM->ADOConnection1,
                                   ui::progressOf(this, store::kUpgradeProgressText));
            });
        } else if (outcome == Refused) {
            ui::messages().inform(this, failure.text(), kFailed, ui::MessageService::Icon::Error);
        } else {
            ui::showError(this, failure);
        }
    }
    // Without a usable connection another restore needs a fresh window.
    Button2->setEnabled(DM->ADOConnection1->isOpen());
}
