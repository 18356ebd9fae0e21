#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>

// Run-wide values shared by every window of the run.
extern QString caozuoyuan;                 // the logged-in operator, as typed at login
extern std::array<QString, 10> quanxian;   // rights strings, used 1..9
extern QString chengxu_quancheng;          // program full name: the main window caption
extern QString xiaopiao_biaoti;            // receipt title
extern QString xiaopiao_jiaozhu1;          // receipt footer lines
extern QString xiaopiao_jiaozhu2;
extern QString qianxiang_duankou;          // cash-drawer port; empty means no drawer
extern QList<QPointer<QObject>> xiaoshou_list; // open checkout windows, in opening order

namespace store {

// The millisecond tick and the wall clock, settable in tests.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual quint64 tickMs() const = 0;
    virtual QDateTime now() const = 0;
};

const Clock &clock();
// Installs a clock for the rest of the run (tests); null restores the system clock.
void setClock(const Clock *c);

// The executable's directory (sz.ini, tsyq.ini, skin.skn); overridable in tests.
QString appDir();
void setAppDir(const QString &dir);

// Clears the run-wide values (a test's fresh start).
void resetRunValues();

} // namespace store
