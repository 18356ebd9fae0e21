#pragma once

#include <QHash>
#include <QImage>
#include <QMainWindow>

class QAction;
class QLabel;
class QStatusBar;
class QToolBar;
namespace desk { struct MenuItem; }

// The client area: the shop's picture, stretched over the whole area.
class TBackground : public QWidget
{
    Q_OBJECT
public:
    explicit TBackground(QWidget *parent = nullptr);
    const QImage &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QImage m_picture;
};

// The main window: menus and tool buttons that open every other window, gated by the
// operator's rights; Space opens a new checkout window.
class TFmain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFmain(QWidget *parent = nullptr);

    QToolBar *ToolBar1;
    QStatusBar *StatusBar1;
    QLabel *StatusPanel[3];
    TBackground *Image1;

    // Enables each gated menu item and tool button by the run-wide rights.
    void applyRights();
    // The first status panel: "操作员：" and the logged-in name.
    void showOperator();
    // A new checkout window with its basket key from the millisecond tick; nothing when a
    // window of the same name is already open (two requests within one tick).
    void openCheckout();

    // A menu item ("日常工作/销售") or tool button ("工具栏/退出") by its path.
    QAction *action(const QString &path) const { return m_actions.value(path); }
    // The items whose window no subsystem provides yet; chosen, they say "此功能尚未开放".
    QStringList unbuiltItems() const;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildMenus();
    void buildToolBar();
    void addItem(QWidget *container, const desk::MenuItem &item);
    void openItem(const desk::MenuItem &item);
    void showWindow(const QString &className, bool modal);
    void showMemberList(const QString &className);
    void showOperators();
    void showDataManagement(bool backup);

    QHash<QString, QAction *> m_actions;
};
