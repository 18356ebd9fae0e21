/*
 * Reads and writes this workstation's ini settings: the receipt title, two footers and cash-drawer
 * port plus the last backup folder in sz.ini, and the checkout's print switch in tsyq.ini. Each
 * shop setting has a section of its own, with its value under the key 类型. readShopSettings falls
 * back to the built-in value for each entry separately, while loadShopSettings sets the defaults
 * before reading, so a read that throws still leaves usable run-wide values.
 */
#include "settings.h"
#include "error.h"
#include "inifile.h"
#include "runtime.h"

#include <QDir>

namespace store {

namespace {
const QString kKey = QStringLiteral("类型");
const QString kTitle = QStringLiteral("默认小票标题");
const QString kFooter1 = QStringLiteral("默认小票脚注1");
const QString kFooter2 = QStringLiteral("默认小票脚注2");
const QString kPort = QStringLiteral("钱箱端口");

QString readOr(const IniFile &ini, const QString &section, const QString &builtIn)
{
    // A missing key reads as "default", so an absent entry and one explicitly set to "default"
    // both yield the built-in value.
    const QString v = ini.read(section, kKey, QStringLiteral("default"));
    return v == QStringLiteral("default") ? builtIn : v;
}
} // namespace

QString szIniPath() { return QDir(appDir()).filePath(QStringLiteral("sz.ini")); }
QString tsyqIniPath() { return QDir(appDir()).filePath(QStringLiteral("tsyq.ini")); }

ShopSettings defaultShopSettings()
{
    return {QStringLiteral("dure欢迎您"), QStringLiteral("电话：8888888"),
            QStringLiteral("谢谢惠顾，欢迎再次光临"), QStringLiteral("LPT1")};
}

ShopSettings readShopSettings()
{
    const IniFile ini(szIniPath());
    const ShopSettings d = defaultShopSettings();
    return {readOr(ini, kTitle, d.title), readOr(ini, kFooter1, d.footer1),
            readOr(ini, kFooter2, d.footer2), readOr(ini, kPort, d.port)};
}

namespace {
void takeShopSettings(const ShopSettings &s)
{
    xiaopiao_biaoti = s.title;
    xiaopiao_jiaozhu1 = s.footer1;
    xiaopiao_jiaozhu2 = s.footer2;
    qianxiang_duankou = s.port;
}
} // namespace

void loadShopSettings()
{
    // A damaged file costs the receipt texts, not the shift: the defaults stand in.
    takeShopSettings(defaultShopSettings());
    takeShopSettings(readShopSettings());
}

void saveShopSettings(const ShopSettings &s)
{
    // The run-wide values change before any write, so they stay updated even when a later write
    // throws.
    takeShopSettings(s);
    const IniFile ini(szIniPath());
    ini.write(kTitle, kKey, s.title);
    ini.write(kFooter1, kKey, s.footer1);
    ini.write(kFooter2, kKey, s.footer2);
    ini.write(kPort, kKey, s.port);
}

namespace {
const QString kBackupSection = QStringLiteral("数据备份");
const QString kBackupFolder = QStringLiteral("文件夹");
} // namespace

QString readBackupFolder()
{
    try {
        return IniFile(szIniPath()).read(kBackupSection, kBackupFolder, QString());
    } catch (const Error &) {
        return {};
    }
}

void writeBackupFolder(const QString &folder)
{
    IniFile(szIniPath()).write(kBackupSection, kBackupFolder, folder);
}

bool readPrintSwitch()
{
    // An unreadable file reads as no setting: receipts stay off until the box is ticked.
    try {
        // Only the exact text 打印 turns printing on; 不打印, as written by writePrintSwitch, or any
        // other text reads as off.
        return IniFile(tsyqIniPath()).read(QStringLiteral("销售打印"), kKey, QString())
               == QStringLiteral("打印");
    } catch (const Error &) {
        return false;
    }
}

void writePrintSwitch(bool print)
{
    IniFile(tsyqIniPath())
        .write(QStringLiteral("销售打印"), kKey, print ? QStringLiteral("打印") : QStringLiteral("不打印"));
}

} // namespace store
