#include "drawer.h"

#include "store/error.h"

#include <QFile>
#include <QRegularExpression>

namespace sales {

namespace {
const QRegularExpression &portName()
{
    static const QRegularExpression re(QStringLiteral("^(LPT|COM)([1-9][0-9]*):?$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}
} // namespace

QString drawerDevice(const QString &port)
{
    const auto m = portName().match(port.trimmed());
    if (!m.hasMatch())
        return port;
    const int n = m.captured(2).toInt() - 1;
    return m.captured(1).compare(QStringLiteral("LPT"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("/dev/lp%1").arg(n)
               : QStringLiteral("/dev/ttyS%1").arg(n);
}

void kickDrawer(const QString &port)
{
    if (port.isEmpty())
        return;
    QFile f(drawerDevice(port));
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered;
    // A port that is not there is a missing drawer, not a new file in /dev.
    if (portName().match(port.trimmed()).hasMatch())
        mode |= QIODevice::ExistingOnly;
    const bool ok = f.open(mode) && f.write(kDrawerPulse) == kDrawerPulse.size() && f.flush();
    if (!ok) {
        const QString reason = f.errorString();
        f.close();
        throw store::Error(QStringLiteral("开钱箱出错！请检查连接，没有钱箱请将系统设置的“钱箱接口”"
                                          "选择成空的。")
                           + u'\n' + reason);
    }
    f.close();
}

} // namespace sales
