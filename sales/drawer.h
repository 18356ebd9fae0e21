#pragma once

#include <QByteArray>
#include <QString>

namespace store { class Database; }

namespace sales {

// ESC p 0 60 255: a pulse on connector pin 2, 120 ms on, 510 ms off.
inline const QByteArray kDrawerPulse = QByteArray("\x1b\x70\x00\x3c\xff", 5);

// The device behind a port name: "LPTn" is /dev/lp(n-1), "COMn" is /dev/ttyS(n-1); any other
// name is a path.
QString drawerDevice(const QString &port);

// Writes the pulse to the port; an empty port means there is no drawer. Throws store::Error
// when the port cannot be written: the drawer message, what to do about this port, and the
// system's own text below them.
void kickDrawer(const QString &port);
// The cashier opens the drawer outside a settlement: kicked, then put on record. A port that
// fails records nothing; without a drawer nothing opens and nothing is recorded.
void openDrawer(store::Database &db, const QString &port);

} // namespace sales
