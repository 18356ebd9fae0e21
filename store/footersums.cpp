/*
 * Gathers the sums shown under a grid, either from extra columns of the count's statement or from
 * one statement per item. Failures are collected as message lines instead of being thrown. Sums
 * are keyed by the lower-cased field name, so value() finds them in any letter case.
 */
#include "footersums.h"

namespace store {

void FooterSums::clear()
{
    m_sums.clear();
    m_error.clear();
}

QStringList FooterSums::columnsFor(const QList<Item> &items)
{
    QStringList cols;
    // Named by position: item 2 with expression "金额" gives sum("金额") as "__s2". take() reads them
    // back by the same position, so both calls need the same items in the same order.
    for (int i = 0; i < items.size(); ++i)
        cols << QStringLiteral("sum(%1) as \"__s%2\"").arg(items[i].expression).arg(i);
    return cols;
}

void FooterSums::take(const Query &counted, const QList<Item> &items)
{
    for (int i = 0; i < items.size(); ++i)
        m_sums.insert(items[i].field.toLower(), counted.value(QStringLiteral("__s%1").arg(i)));
}

void FooterSums::readEach(const QString &from, const Params &params, const QList<Item> &items,
                          const std::function<QString(const QString &)> &title)
{
    for (const Item &it : items) {
        try {
            const Query q = m_db.query(
                QStringLiteral("select sum(%1) as \"__s\" %2").arg(it.expression, from), params);
            m_sums.insert(it.field.toLower(), q.value(QStringLiteral("__s")));
        } catch (const Error &e) {
            const QString name = title(it.field);
            const QString text = e.kind() == ErrorKind::Overflow
                ? QStringLiteral("“%1”的合计超出允许的金额范围，无法显示合计。").arg(name)
                : QStringLiteral("无法计算“%1”的合计：%2").arg(name, e.text());
            // Messages from several items are joined with line breaks.
            m_error += (m_error.isEmpty() ? QString() : QStringLiteral("\n")) + text;
        }
    }
}

} // namespace store
