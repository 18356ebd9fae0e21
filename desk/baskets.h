#pragma once

#include <QStringList>

namespace store {
class Database;
}

namespace desk {

// The basket keys of this program's open checkout windows, in opening order.
QStringList openBasketKeys();

// Deletes the basket rows of the given keys in one transaction, so a failure leaves every
// basket as it was. Rows under other keys belong to other workstations and stay.
void deleteBaskets(store::Database &db, const QStringList &keys);

} // namespace desk
