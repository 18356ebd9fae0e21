/*
 * Maps Enter in a window's controls to focus moves or actions, either through an event filter or
 * through direct press() calls. focus() and run() wrap their action in runIf(), which records it
 * for the control. For an editable combo box it also records it under the line edit, because that
 * is where its keys arrive. otherwise() sets the fallback for targets with no entry. Under
 * Watch::No, watch() installs nothing, and the owner must call press().
 */
#include "enterkeys.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace ui {

EnterKeys::EnterKeys(QWidget *window, Watch watch)
    : QObject(window), m_window(window), m_watch(watch == Watch::Yes)
{
}

bool EnterKeys::isEnter(const QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(e)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void EnterKeys::watch(QWidget *w)
{
    if (!m_watch)
        return;
    w->installEventFilter(this);
    // An editable drop-down's keys arrive at its line edit.
    if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
}

EnterKeys &EnterKeys::focus(QWidget *from, QWidget *to)
{
    return runIf(from, [to] {
        to->setFocus();
        return true;
    });
}

EnterKeys &EnterKeys::run(QWidget *from, std::function<void()> action)
{
    return runIf(from, [action = std::move(action)] {
        action();
        return true;
    });
}

EnterKeys &EnterKeys::runIf(QWidget *from, std::function<bool()> action)
{
    m_entries.insert(from, action);
    if (auto *combo = qobject_cast<QComboBox *>(from); combo && combo->lineEdit())
        m_entries.insert(combo->lineEdit(), action);
    watch(from);
    return *this;
}

EnterKeys &EnterKeys::otherwise(std::function<void()> action)
{
    m_otherwise = [action = std::move(action)] {
        action();
        return true;
    };
    watch(m_window);
    for (QWidget *w : m_window->findChildren<QWidget *>())
        if (!m_entries.contains(w))
            watch(w);
    return *this;
}

bool EnterKeys::press(QObject *target)
{
    if (const auto it = m_entries.constFind(target); it != m_entries.constEnd())
        return (*it)();
    return m_otherwise ? m_otherwise() : false;
}

bool EnterKeys::eventFilter(QObject *watched, QEvent *e)
{
    // Returning true consumes the key. Otherwise the control receives Enter as usual, including
    // when a runIf() action declines it.
    if (isEnter(e) && press(watched))
        return true;
    return QObject::eventFilter(watched, e);
}

} // namespace ui
