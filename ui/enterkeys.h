#pragma once

#include <QHash>
#include <QObject>
#include <functional>

class QEvent;
class QWidget;

namespace ui {

// A window's Enter-key table: Enter in one control moves the focus to another or runs an
// action. Enter and the keypad's Enter count alike.
//
// By default the table watches its controls itself and acts before they see the key. A
// window that already sees every key first (a window-level key handler) creates the table
// with `Watch::No` and asks it through press() at the point where Enter is its turn.
class EnterKeys : public QObject
{
    Q_OBJECT
public:
    enum class Watch { Yes, No };
    explicit EnterKeys(QWidget *window, Watch watch = Watch::Yes);

    EnterKeys &focus(QWidget *from, QWidget *to);
    EnterKeys &run(QWidget *from, std::function<void()> action);
    // The action says whether it took the key; when it did not, the control gets it.
    EnterKeys &runIf(QWidget *from, std::function<bool()> action);
    // Enter in every other control of the window, and in the window itself. Controls added
    // to the window after this call are not covered.
    EnterKeys &otherwise(std::function<void()> action);

    // Acts on Enter in `target`; true when the key was taken.
    bool press(QObject *target);

    static bool isEnter(const QEvent *e);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void watch(QWidget *w);
    QWidget *m_window;
    bool m_watch;
    QHash<QObject *, std::function<bool()>> m_entries;
    std::function<bool()> m_otherwise;
};

} // namespace ui
