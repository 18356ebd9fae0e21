/*
 * Centres a window's frame on the available area of its own screen, or of the primary screen, and
 * does nothing when there is no screen.
 */
#include "placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace suppliers {

void centreOnScreen(QWidget *w)
{
    const QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    QRect frame = w->frameGeometry();
    frame.moveCenter(s->availableGeometry().center());
    w->move(frame.topLeft());
}

} // namespace suppliers
