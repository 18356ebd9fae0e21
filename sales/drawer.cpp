/*
 * Opens the cash drawer by writing the drawer pulse to a port, mapping LPT and COM names onto
 * Linux device files. One port-name pattern serves both the name mapping and the choice of open
 * flags. A failure to open or write becomes a store::Error built from a general message, advice
 * chosen by errno, and the system's own text. openDrawer kicks first and audits second, so a
 * failed kick throws before anything is recorded.
 */
#include "drawer.h"

#include "store/audit.h"
#include "store/database.h"
#include "store/error.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace sales {

namespace {
const QRegularExpression &portName()
{
    // The pattern is compiled once. It accepts names such as "LPT1" or "com2:", in any case, with
    // a number from 1 up and an optional trailing colon.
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
    // Names count from 1 and /dev counts from 0, so "COM2" gives /dev/ttyS1 and "lpt1:" gives
    // /dev/lp0.
    const int n = m.captured(2).toInt() - 1;
    return m.captured(1).compare(QStringLiteral("LPT"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("/dev/lp%1").arg(n)
               : QStringLiteral("/dev/ttyS%1").arg(n);
}

namespace {
// What a cashier can do about the system's error number.
QString portAdvice(const QString &port, int error)
{
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOTDIR:
        return QStringLiteral("钱箱端口 %1 不存在，请在系统设置中检查端口").arg(port);
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("没有使用钱箱端口 %1 的权限，请让管理员开放这个端口的写入权限").arg(port);
    case EBUSY:
    case EAGAIN:
        return QStringLiteral("钱箱端口 %1 正被其他程序占用，请稍后重试").arg(port);
    case EISDIR:
        return QStringLiteral("钱箱端口 %1 是一个文件夹，不是端口，请在系统设置中检查端口").arg(port);
    default:
        return QStringLiteral("钱箱端口 %1 不能写入，请检查钱箱、小票打印机的连接和电源").arg(port);
    }
}

[[noreturn]] void fail(const QString &port, int error)
{
    throw store::Error(QStringLiteral("开钱箱出错！请检查连接，没有钱箱请将系统设置的“钱箱接口”"
                                      "选择成空的。\n")
                       + portAdvice(port, error) + QStringLiteral("\n\n")
                       + QString::fromLocal8Bit(std::strerror(error)));
}
} // namespace

void kickDrawer(const QString &port)
{
    if (port.isEmpty())
        return;
    const QByteArray device = QFile::encodeName(drawerDevice(port));
    int flags = O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC;
    // A port that is not there is a missing drawer, not a new file in /dev.
    if (!portName().match(port.trimmed()).hasMatch())
        flags |= O_CREAT;
    int fd;
    // The open is retried for as long as a signal interrupts it.
    do
        fd = ::open(device.constData(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        fail(port, errno);
    qsizetype written = 0;
    // A write may take fewer bytes than asked, so the loop carries on from written until the whole
    // pulse is out. It retries after EINTR and treats a write of zero bytes as EIO, so it cannot
    // spin forever.
    while (written < kDrawerPulse.size()) {
        const ssize_t n = ::write(fd, kDrawerPulse.constData() + written,
                                  size_t(kDrawerPulse.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            fail(port, error);
        }
        written += n;
    }
    ::close(fd); // an error while closing is of no concern: the pulse is out
}

void openDrawer(store::Database &db, const QString &port)
{
    if (port.isEmpty())
        return;
    kickDrawer(port);
    store::audit(db, store::kAuditDrawer, QStringLiteral("端口 %1").arg(port));
}

} // namespace sales
