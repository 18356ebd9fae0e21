/*
 * Builds the main window from desk::menuItems. Items under the tool-bar heading become tool
 * buttons, all others go into menus by their first path section, and each action is kept in
 * m_actions by its full path. Choosing an action runs openItem, which uses the item's Opens value
 * to pick how the window opens: shown, shown modally through a local event loop, as a new
 * checkout, as the member list, the operator list, or the data-management dialog. applyRights
 * enables the actions from the run-wide rights, and the application-wide key filter turns Space
 * into a new checkout when the sales item is enabled. Closing asks for confirmation, deletes this
 * program's baskets and ends the program.
 */
#include "mainwindow.h"

#include "baskets.h"
#include "datamanagement.h"
#include "loginwindow.h"
#include "menu.h"
#include "operatorlist.h"
#include "operators.h"
#include "program.h"
#include "rights.h"
#include "store/datamodule.h"
#include "store/runtime.h"
#include "ui/appearance.h"
#include "ui/messages.h"
#include "ui/windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

namespace {

// The checkout is the sales subsystem's: known here by the name the menu table gives it.
QString checkoutClass()
{
    // The first Checkout item wins, which is 日常工作/销售 in the menu table; an empty name comes back
    // when none has that value.
    for (const desk::MenuItem &item : desk::menuItems())
        if (item.opens == desk::Opens::Checkout)
            return item.window;
    return {};
}

// Quits a local event loop when the watched window hides or goes away.
class HideWatcher : public QObject
{
public:
    HideWatcher(QWidget *w, QEventLoop &loop) : m_loop(loop)
    {
        w->installEventFilter(this);
        // Destruction also ends the loop, in case the window goes away without a Hide event
        // reaching the filter.
        connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Hide)
            m_loop.quit();
        // Returns false, so the window still gets every event, Hide included.
        return false;
    }

private:
    QEventLoop &m_loop;
};

// Shows a window and blocks the rest of the program until it is closed.
void showModal(QWidget *w)
{
    if (auto *d = qobject_cast<QDialog *>(w)) {
        d->exec();
        return;
    }
    QPointer<QWidget> guard(w);
    // Application-modal, so other windows take no input while the loop below runs.
    w->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(w, loop);
    w->show();
    // The window may hide itself or be deleted while it is being shown; entering the loop then
    // would wait for a Hide that never comes.
    if (guard && guard->isVisible())
        loop.exec();
}

// Takes the string by value and strips each '&': "&备份" becomes "备份", so a caption matches whether
// or not it has a mnemonic.
QString withoutMnemonic(QString s) { return s.remove(u'&'); }

} // namespace

TBackground::TBackground(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
    // If the resource cannot be read, the picture is null and paintEvent fills with the window
    // colour instead.
    QImageReader reader(QStringLiteral(":/desk/background.jpg"), "jpeg");
    m_picture = reader.read();
}

void TBackground::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_picture.isNull())
        p.fillRect(rect(), palette().window());
    else
        p.drawImage(rect(), m_picture);
}

TFmain::TFmain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TFmain"));
    setFont(ui::appFont());
    resize(1024, 700); // the size it takes back when the user restores it
    setWindowState(Qt::WindowMaximized);

    xiaoshou_list.clear();
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        ui::applySkin(*app);

    buildMenus();
    buildToolBar();
    setCentralWidget(Image1 = new TBackground);

    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (QLabel *&panel : StatusPanel) {
        panel = new QLabel;
        panel->setFixedWidth(200);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        StatusBar1->addWidget(panel);
    }

    // The main window sees keys before its controls: Space opens a checkout even when a tool
    // button has the focus.
    QCoreApplication::instance()->installEventFilter(this);
}

namespace {

using desk::MenuItem;
using desk::Opens;

bool onToolBar(const MenuItem &item)
{
    // Only the first path section counts: "工具栏/退出" is a tool button, and "日常工作/销售" is a menu item.
    return item.path.section(u'/', 0, 0) == desk::kToolBarPath;
}

const QString kNotBuilt = QStringLiteral("此功能尚未开放");

// An item whose window no subsystem registers yet says so when chosen; it leaves that state
// as soon as the window is registered.
bool built(const MenuItem &item)
{
    // Items with no window, such as 帮助/帮助 and 工具栏/退出, count as built.
    return item.window.isEmpty() || ui::hasFactory(item.window);
}

} // namespace

void TFmain::addItem(QWidget *container, const MenuItem &item)
{
    // The caption is everything after the first '/', for example "销售" for "日常工作/销售".
    QAction *a = new QAction(item.path.section(u'/', 1), container);
    container->addAction(a);
    // Keyed by full path, so a menu item and a tool button for the same window are separate
    // actions, each gated on its own.
    m_actions.insert(item.path, a);
    // Items that open nothing get a hidden action that stays in m_actions. The others capture item
    // by reference, which holds because it lives in the static list returned by menuItems.
    if (item.opens == Opens::Nothing)
        a->setVisible(false);
    else
        connect(a, &QAction::triggered, this,
                [this, &item] { ui::guarded(this, [&] { openItem(item); }); });
}

void TFmain::buildMenus()
{
    QHash<QString, QMenu *> menus;
    for (const MenuItem &item : desk::menuItems()) {
        if (onToolBar(item))
            continue;
        const QString heading = item.path.section(u'/', 0, 0);
        // A reference into the hash: the first item of a heading creates its menu and later ones
        // reuse it, so menus appear in the order their headings first occur.
        QMenu *&m = menus[heading];
        if (!m)
            m = menuBar()->addMenu(heading);
        addItem(m, item);
    }
}

void TFmain::buildToolBar()
{
    ToolBar1 = addToolBar(desk::kToolBarPath);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The tool bar cannot be hidden through its toggle action, and the window offers no context
    // menu that would show it.
    ToolBar1->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    for (const MenuItem &item : desk::menuItems())
        if (onToolBar(item))
            addItem(ToolBar1, item);
}

QStringList TFmain::unbuiltItems() const
{
    QStringList paths;
    for (const MenuItem &item : desk::menuItems())
        if (!built(item))
            paths << item.path;
    return paths;
}

void TFmain::openItem(const MenuItem &item)
{
    if (!built(item)) {
        ui::info(this, kNotBuilt);
        return;
    }
    const QString &window = item.window;
    switch (item.opens) {
    case Opens::Show: showWindow(window, false); return;
    case Opens::Modal: showWindow(window, true); return;
    case Opens::Checkout: openCheckout(); return;
    case Opens::MemberList: showMemberList(window); return;
    case Opens::Operators: showOperators(); return;
    case Opens::Backup: showDataManagement(true); return;
    case Opens::Restore: showDataManagement(false); return;
    case Opens::Exit: close(); return;
    case Opens::Nothing: return;
    }
}

void TFmain::applyRights()
{
    // Entries with no action in m_actions are skipped, and actions not named in the result keep
    // their current state.
    const QHash<QString, bool> states = desk::gating(quanxian);
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        if (QAction *a = m_actions.value(it.key()))
            a->setEnabled(it.value());
}

void TFmain::showWindow(const QString &className, bool modal)
{
    // When longLived yields no window, nothing happens.
    QWidget *w = ui::longLived(className);
    if (!w)
        return;
    if (modal) {
        showModal(w);
        return;
    }
    w->show();
    w->raise();
    w->activateWindow();
}

void TFmain::showMemberList(const QString &className)
{
    QWidget *w = ui::longLived(className);
    if (!w)
        return;
    // The ordinary register, not the picking mode of the redemption window.
    w->setProperty("ListMode", QString());
    showModal(w);
}

void TFmain::showOperators()
{
    QWidget *w = ui::longLived(ui::classNameOf<Tcaozuoyuan_list>());
    if (!w)
        return;
    showModal(w);
    // Read again after the operator list closes, since the rights may have been changed there.
    const std::optional<desk::Rights> rights = desk::rightsOf(*DM->ADOConnection1, caozuoyuan);
    // An operator renamed meanwhile keeps the rights of the login rather than losing them all.
    if (!rights)
        return;
    // Index 0 is left alone, as at login.
    for (size_t i = 1; i < quanxian.size(); ++i)
        quanxian[i] = (*rights)[i];
    applyRights();
}

void TFmain::showDataManagement(bool backup)
{
    QWidget *w = nullptr;
    // A throwing factory is treated like one that returns nothing: both lead to the error message.
    try {
        w = ui::create(ui::classNameOf<Tshujv_guanli>());
    } catch (...) {
        w = nullptr;
    }
    if (!w) {
        ui::messages().inform(this, QStringLiteral("备份恢复窗体创建错误"), QString(),
                              ui::MessageService::Icon::Error);
        return;
    }
    // The buttons are matched by caption, so only one of 备份 and 恢复 is usable for the chosen item;
    // other buttons keep their state.
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        const QString text = withoutMnemonic(b->text());
        if (text == QStringLiteral("备份"))
            b->setEnabled(backup);
        else if (text == QStringLiteral("恢复"))
            b->setEnabled(!backup);
    }
    // Unlike the long-lived windows, this dialog serves one opening and is deleted afterwards; if
    // it was destroyed while shown, the guard is null and the delete does nothing.
    QPointer<QWidget> guard(w);
    showModal(w);
    delete guard.data();
}

void TFmain::openCheckout()
{
    // The tick gives both the basket key and the window name: tick 123456 gives key "123456" and
    // name "a123456".
    const QString key = QString::number(store::clock().tickMs());
    const QString name = QStringLiteral("a") + key;
    // Closed windows leave null pointers, which are skipped; names are compared lower-cased
    // against the all-lowercase name.
    for (const QPointer<QObject> &open : xiaoshou_list)
        if (open && open->objectName().toLower() == name)
            return;
    QWidget *w = ui::create(checkoutClass());
    if (!w)
        return;
    w->setObjectName(name);
    w->setProperty("BasketKey", key);
    xiaoshou_list.append(w);
    w->show();
}

void TFmain::showEvent(QShowEvent *e)
{
    setWindowTitle(chengxu_quancheng);
    // The login dialog is hidden however the main window came to be shown.
    if (QWidget *login = ui::instance(ui::classNameOf<TFlogin>()))
        login->hide();
    showOperator();
    QMainWindow::showEvent(e);
}

void TFmain::showOperator() { StatusPanel[0]->setText(QStringLiteral("操作员：") + caozuoyuan); }

void TFmain::closeEvent(QCloseEvent *e)
{
    // Ignored first, so each early return below keeps the window open; only a confirmed close,
    // with the baskets deleted, accepts it.
    e->ignore();
    if (!ui::confirm(this, QStringLiteral("确实要退出吗？"), QStringLiteral("vidoze")))
        return;
    // Only this program's baskets: other workstations' checkouts on the same database go on.
    if (!ui::guarded(this, [] { desk::deleteBaskets(*DM->ADOConnection1, desk::openBasketKeys()); }))
        return;
    e->accept();
    desk::endProgram();
}

bool TFmain::eventFilter(QObject *watched, QEvent *e)
{
    // Only key presses in this window's own widgets count; a Space typed into another top-level
    // window, such as a checkout, passes through.
    if (e->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this
        && static_cast<QKeyEvent *>(e)->text() == QStringLiteral(" ")) {
        // The Space is swallowed even when sales is disabled, so it never reaches a focused tool
        // button.
        if (m_actions.value(QStringLiteral("日常工作/销售"))->isEnabled())
            ui::guarded(this, [this] { openCheckout(); });
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}
