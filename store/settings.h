#pragma once

#include <QString>

namespace store {

// Per-workstation settings beside the executable.
QString szIniPath();
QString tsyqIniPath();

struct ShopSettings
{
    QString title;   // 默认小票标题
    QString footer1; // 默认小票脚注1
    QString footer2; // 默认小票脚注2
    QString port;    // 钱箱端口
};

ShopSettings defaultShopSettings();
ShopSettings readShopSettings();
// Loads sz.ini into the run-wide receipt and drawer values. Throws when the file cannot be
// read; the values are then the built-in defaults.
void loadShopSettings();
// Takes the values into the run-wide ones, then writes them one by one; a refused write
// throws "Unable to write to <path>" and the later ones are not attempted.
void saveShopSettings(const ShopSettings &s);

// sz.ini: the folder of this workstation's last backup, where the backup and restore dialogs
// start; empty when none was made or the file cannot be read.
QString readBackupFolder();
// Throws "Unable to write to <path>" when sz.ini cannot be written.
void writeBackupFolder(const QString &folder);

// tsyq.ini: whether the checkout prints a receipt; a missing or unreadable file means no.
bool readPrintSwitch();
void writePrintSwitch(bool print);

} // namespace store
