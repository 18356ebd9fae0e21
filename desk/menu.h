#pragma once

#include "rights.h"

#include <QList>
#include <QString>
#include <optional>

namespace desk {

// How a main-window item opens its window.
enum class Opens { Show, Modal, Checkout, MemberList, Operators, Backup, Restore, Exit, Nothing };

// A menu item ("<menu>/<caption>") or tool button ("工具栏/<caption>") of the main window: the
// window it opens, by the class name its subsystem registers it under (empty when it opens
// none), and the right that enables it (none: always enabled).
struct MenuItem
{
    QString path;
    QString window;
    Opens opens = Opens::Nothing;
    std::optional<Right> right;
};

// Every item in display order: the menu items, then the tool buttons.
const QList<MenuItem> &menuItems();

} // namespace desk
