/*
 * Tracks and clears checkout baskets: openBasketKeys reads the BasketKey property of every live
 * window in xiaoshou_list, skipping destroyed windows and empty keys, and deleteBaskets removes
 * the 销售临时表 rows whose 时间 equals each key.
 */
#include "baskets.h"

#include "store/database.h"
#include "store/runtime.h"

#include <QVariant>

namespace desk {

QStringList openBasketKeys()
{
    QStringList keys;
    for (const QPointer<QObject> &w : xiaoshou_list) {
        if (!w)
            continue;
        const QString key = w->property("BasketKey").toString();
        if (!key.isEmpty())
            keys << key;
    }
    return keys;
}

void deleteBaskets(store::Database &db, const QStringList &keys)
{
    if (keys.isEmpty())
        return;
    store::Transaction tx(db);
    for (const QString &key : keys)
        db.exec(QStringLiteral("delete from 销售临时表 where 时间=:时间"), {{QStringLiteral("时间"), key}});
    tx.commit();
}

} // namespace desk
