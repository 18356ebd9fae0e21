#include "mainwindow.h"

#include "baskets.h"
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

const QString kCheckoutClass = QStringLiteral("TFxiaoshou_fukuan");

// Quits a local event loop when the watched window hides or goes away.
class HideWatcher : public QObject
{
public:
    HideWatcher(QWidget *w, QEventLoop &loop) : m_loop(loop)
    {
        w->installEventFilter(this);
        connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Hide)
            m_loop.quit();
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
    w->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(w, loop);
    w->show();
    if (guard && guard->isVisible())
        loop.exec();
}

QString withoutMnemonic(QString s) { return s.remove(u'&'); }

} // namespace

TBackground::TBackground(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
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

QAction *TFmain::addItem(QMenu *menu, const QString &caption, std::function<void()> handler)
{
    QAction *a = menu->addAction(caption);
    m_actions.insert(withoutMnemonic(menu->title()) + u'/' + caption, a);
    if (handler)
        connect(a, &QAction::triggered, this, [this, handler] { ui::guarded(this, handler); });
    return a;
}

void TFmain::buildMenus()
{
    const auto show = [this](const char *name) {
        return [this, name] { showWindow(QString::fromLatin1(name), false); };
    };
    const auto modal = [this](const char *name) {
        return [this, name] { showWindow(QString::fromLatin1(name), true); };
    };

    QMenu *m = menuBar()->addMenu(QStringLiteral("日常工作"));
    addItem(m, QStringLiteral("销售"), [this] { openCheckout(); });
    addItem(m, QStringLiteral("退货"), show("TFtuihuo"));
    addItem(m, QStringLiteral("入库"), show("TFruku_add"));
    addItem(m, QStringLiteral("出库"), show("TFchuku_add"));
    addItem(m, QStringLiteral("往来账务"), modal("TFwanglai_zhangwu"));

    m = menuBar()->addMenu(QStringLiteral("基础数据"));
    addItem(m, QStringLiteral("商品数据"), show("TFchanpin_list"));
    addItem(m, QStringLiteral("会员资料"), [this] { showMemberList(); });
    addItem(m, QStringLiteral("区域设置"), modal("Tqvyu_shezhi"));
    addItem(m, QStringLiteral("会员类型设置"), modal("TFkehu_leixing"));
    addItem(m, QStringLiteral("供应商管理"), modal("TFgonghuoshang_list"));

    m = menuBar()->addMenu(QStringLiteral("积分管理"));
    addItem(m, QStringLiteral("积分兑换"), modal("TFjifen_duihuan"));
    addItem(m, QStringLiteral("积分兑换查询"), modal("TFjifen_duihuan_chaxun"));

    m = menuBar()->addMenu(QStringLiteral("查询"));
    addItem(m, QStringLiteral("销售查询"), show("TFxiaoshou_chaxun"));
    addItem(m, QStringLiteral("入库查询"), show("TFruku_chaxun"));
    addItem(m, QStringLiteral("出库查询"), show("TFchuku_chaxun"));
    addItem(m, QStringLiteral("库存查询"), show("TFkucun_zongbiao"));
    addItem(m, QStringLiteral("签单查询"), show("Tqiandan_chaxun"));

    m = menuBar()->addMenu(QStringLiteral("系统设置"));
    addItem(m, QStringLiteral("权限管理"), [this] { showOperators(); });
    addItem(m, QStringLiteral("修改密码"), show("Txiugai_mima"));
    addItem(m, QStringLiteral("系统设置"), modal("TFshezhi"));
    addItem(m, QStringLiteral("数据初始化"), modal("TFchushihua_mima"));
    addItem(m, QStringLiteral("数据备份"), [this] { showDataManagement(true); });
    addItem(m, QStringLiteral("数据还原"), [this] { showDataManagement(false); });

    m = menuBar()->addMenu(QStringLiteral("帮助"));
    addItem(m, QStringLiteral("帮助"), nullptr)->setVisible(false);
    addItem(m, QStringLiteral("关于"), show("TFabout"));
}

void TFmain::buildToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("工具栏"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar1->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    const auto add = [this](const QString &caption, std::function<void()> handler) {
        QAction *a = ToolBar1->addAction(caption);
        m_actions.insert(desk::kToolBarPath + u'/' + caption, a);
        connect(a, &QAction::triggered, this, [this, handler] { ui::guarded(this, handler); });
    };
    add(QStringLiteral("商品销售(空格)"), [this] { openCheckout(); });
    add(QStringLiteral("顾客退货"), [this] { showWindow(QStringLiteral("TFtuihuo"), false); });
    add(QStringLiteral("商品资料"), [this] { showWindow(QStringLiteral("TFchanpin_list"), false); });
    add(QStringLiteral("会员资料"), [this] { showMemberList(); });
    add(QStringLiteral("销售查询"), [this] { showWindow(QStringLiteral("TFxiaoshou_chaxun"), false); });
    // Goes where its menu item goes: a button that is enabled and does nothing confuses.
    add(QStringLiteral("积分兑换"), [this] { showWindow(QStringLiteral("TFjifen_duihuan"), true); });
    add(QStringLiteral("退出"), [this] { close(); });
    add(QStringLiteral("OEM修改"), [this] { showWindow(QStringLiteral("TFoem"), true); });
}

void TFmain::applyRights()
{
    const QHash<QString, bool> states = desk::gating(quanxian);
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        if (QAction *a = m_actions.value(it.key()))
            a->setEnabled(it.value());
}

void TFmain::showWindow(const QString &className, bool modal)
{
    // Windows of later subsystems are simply absent until they are registered.
    QWidget *w = ui::instance(className);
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

void TFmain::showMemberList()
{
    QWidget *w = ui::instance(QStringLiteral("Tkehu_list"));
    if (!w)
        return;
    // The ordinary register, not the picking mode of the redemption window.
    w->setProperty("ListMode", QString());
    showModal(w);
}

void TFmain::showOperators()
{
    QWidget *w = ui::instance(QStringLiteral("Tcaozuoyuan_list"));
    if (!w)
        return;
    showModal(w);
    const store::Query op = DM->ADOConnection1->query(
        QStringLiteral("select * from 登陆表 where 用户名=:nm"), {{QStringLiteral("nm"), caozuoyuan}});
    // An operator renamed meanwhile keeps the rights of the login rather than losing them all.
    if (op.isEmpty())
        return;
    for (int i = 1; i <= 6; ++i)
        quanxian[size_t(i)] = op.text(QStringLiteral("Right%1").arg(i));
    applyRights();
}

void TFmain::showDataManagement(bool backup)
{
    const QString name = QStringLiteral("Tshujv_guanli");
    if (!ui::hasFactory(name))
        return;
    QWidget *w = nullptr;
    try {
        w = ui::create(name);
    } catch (...) {
        w = nullptr;
    }
    if (!w) {
        ui::messages().inform(this, QStringLiteral("备份恢复窗体创建错误"), QString(),
                              ui::MessageService::Icon::Error);
        return;
    }
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        const QString text = withoutMnemonic(b->text());
        if (text == QStringLiteral("备份"))
            b->setEnabled(backup);
        else if (text == QStringLiteral("恢复"))
            b->setEnabled(!backup);
    }
    QPointer<QWidget> guard(w);
    showModal(w);
    delete guard.data();
}

void TFmain::openCheckout()
{
    const QString key = QString::number(store::clock().tickMs());
    const QString name = QStringLiteral("a") + key;
    for (const QPointer<QObject> &open : xiaoshou_list)
        if (open && open->objectName().toLower() == name)
            return;
    QWidget *w = ui::create(kCheckoutClass);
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
    if (QWidget *login = ui::instance(QStringLiteral("TFlogin")))
        login->hide();
    StatusPanel[0]->setText(QStringLiteral("操作员：") + caozuoyuan);
    QMainWindow::showEvent(e);
}

void TFmain::closeEvent(QCloseEvent *e)
{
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
    if (e->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this
        && static_cast<QKeyEvent *>(e)->text() == QStringLiteral(" ")) {
        if (m_actions.value(QStringLiteral("日常工作/销售"))->isEnabled())
            ui::guarded(this, [this] { openCheckout(); });
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}
