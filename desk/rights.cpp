/*
 * Turns an operator's rights strings into enabled states for the main window's gated menu items
 * and tool buttons. The list of gated elements is built once, on the first call, from the menu
 * items that carry a right.
 */
#include "rights.h"

#include "menu.h"

namespace desk {

const QList<GatedElement> &gatedElements()
{
    static const QList<GatedElement> elements = [] {
        QList<GatedElement> e;
        for (const MenuItem &item : menuItems())
            if (item.right)
                e.push_back({item.path, *item.right});
        return e;
    }();
    return elements;
}

bool granted(const QString &rights, int pos)
{
    if (pos < 1 || pos > rights.size())
        return false;
    return rights.at(pos - 1) != u'0';
}

bool granted(const std::array<QString, 10> &quanxian, Right r)
{
    // Group 0 and groups past the array's end grant nothing, so groups run 1 to 9. For example,
    // {5, 3} reads character 3 of quanxian[5].
    if (r.group < 1 || r.group >= int(quanxian.size()))
        return false;
    return granted(quanxian[size_t(r.group)], r.pos);
}

QHash<QString, bool> gating(const std::array<QString, 10> &quanxian)
{
    QHash<QString, bool> states;
    for (const GatedElement &e : gatedElements())
        states.insert(e.path, granted(quanxian, e.right));
    return states;
}

} // namespace desk
