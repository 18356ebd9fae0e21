#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <array>

namespace desk {

// Where an element's right sits: character `pos` (from 1) of quanxian[group].
struct Right
{
    int group = 0;
    int pos = 0;
};

// A menu item or tool button of the main window that the operator's rights enable, named by
// its path: "<menu>/<item>" or "工具栏/<button>".
struct GatedElement
{
    QString path;
    Right right;
};

inline const QString kToolBarPath = QStringLiteral("工具栏");

// The shop's identity (the program's name in every caption) is a system setting: the tool
// button "OEM修改" and the About box's "OEM信息修改" need the right of "系统设置".
inline constexpr Right kIdentityRight{5, 3};

// Every gated element in display order: menu items first, then the tool buttons; the items of
// menuItems() that carry a right.
const QList<GatedElement> &gatedElements();

// Any stored character other than "0" grants. A position beyond the end of the string has no
// character and grants nothing, so a short or empty rights string never opens a window.
bool granted(const QString &rights, int pos);
bool granted(const std::array<QString, 10> &quanxian, Right r);

// The enabled state of each gated element under the given rights, by path.
QHash<QString, bool> gating(const std::array<QString, 10> &quanxian);

} // namespace desk
