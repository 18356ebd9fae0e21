/*
 * Defines the run-wide values and a clock that tests can swap. clock() reads through a pointer
 * that starts at a built-in system clock. setAppDir overrides appDir() in the same way until it is
 * given an empty string.
 */
#include "runtime.h"

#include <QCoreApplication>
#include <QElapsedTimer>

QString caozuoyuan;
std::array<QString, 10> quanxian;
QString chengxu_quancheng;
QString xiaopiao_biaoti;
QString xiaopiao_jiaozhu1;
QString xiaopiao_jiaozhu2;
QString qianxiang_duankou;
QList<QPointer<QObject>> xiaoshou_list;

namespace store {

namespace {
class SystemClock : public Clock
{
public:
    // Milliseconds since the machine started, like the system tick count.
    quint64 tickMs() const override
    {
        // A fresh timer is started only to read msecsSinceReference, which counts from its clock's
        // fixed reference point, so separate calls share one origin.
        QElapsedTimer t;
        t.start();
        return quint64(t.msecsSinceReference());
    }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

const SystemClock systemClock;
const Clock *current = &systemClock;
QString appDirOverride;
} // namespace

const Clock &clock() { return *current; }
// The installed clock is not owned, so it must stay alive while it is installed.
void setClock(const Clock *c) { current = c ? c : &systemClock; }

QString appDir()
{
    return appDirOverride.isEmpty() ? QCoreApplication::applicationDirPath() : appDirOverride;
}

void setAppDir(const QString &dir) { appDirOverride = dir; }

void resetRunValues()
{
    caozuoyuan.clear();
    for (QString &q : quanxian)
        q.clear();
    chengxu_quancheng.clear();
    xiaopiao_biaoti.clear();
    xiaopiao_jiaozhu1.clear();
    xiaopiao_jiaozhu2.clear();
    qianxiang_duankou.clear();
    xiaoshou_list.clear();
}

} // namespace store
