/*
 * Drives the main window TFmain through a DeskFixture and checks it against the rights table, the
 * checkout windows and the exit path. Rights strings go into the global quanxian at indices 1 to
 * 6. applyRights then sets each action's enabled state, and desk::gating must report the same
 * states from the same strings. Space and the sales item open checkout windows kept in the global
 * xiaoshou_list, keyed by the fixture clock's tick. Closing the window asks through the fixture's
 * scripted answers and deletes only the 销售临时表 rows under this window's own keys. Item windows come
 * from factories registered with ui, and an item without one shows the 此功能尚未开放 message.
 */
#include "deskfixture.h"
#include "desk/rights.h"
#include "testsupport/testmain.h"

#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {
// Every visible menu heading, menu item and tool button of the window that is disabled.
QStringList disabledElements(TFmain *w)
{
    // A disabled item is listed as "heading/item" and a disabled heading as its bare text. The
    // list is sorted so it compares equal to expected lists written in any order.
    QStringList off;
    for (QAction *heading : w->menuBar()->actions()) {
        if (!heading->isEnabled())
            off << heading->text();
        // Only visible items count, so the hidden 帮助/帮助 item is left out here and checked through
        // the gating table instead.
        for (QAction *item : heading->menu()->actions())
            if (item->isVisible() && !item->isEnabled())
                off << heading->text() + "/" + item->text();
    }
    // Tool buttons count whether visible or not. Their paths carry desk::kToolBarPath, which the
    // rows below write as 工具栏.
    for (QAction *button : w->ToolBar1->actions())
        if (!button->isEnabled())
            off << desk::kToolBarPath + "/" + button->text();
    off.sort();
    return off;
}

// Collects the path of each element whose right belongs to one of the given groups, in the order
// of desk::gatedElements. The result is unsorted; rightsGating sorts its expected list before
// comparing.
QStringList elementsOfGroups(std::initializer_list<int> groups)
{
    QStringList paths;
    for (const desk::GatedElement &e : desk::gatedElements())
        for (int g : groups)
            if (e.right.group == g)
                paths << e.path;
    return paths;
}

int basketRows(store::Database &db, const QString &key)
{
    // 時间 holds the basket key here, so this counts one basket's rows. A key given two rows by
    // addBasketRow gives 2.
    return db.query("select count(*) as n from 销售临时表 where 时间=:k", {{"k", key}}).integer("n");
}

void addBasketRow(store::Database &db, const QString &key)
{
    // Inserts one fixed row of quantity 1 under the key. The exit test calls it twice per key, so
    // each basket starts at 2 rows.
    db.exec("insert into 销售临时表 (条形码, 品名, 数量, 时间) values ('1', '可乐', :q, :k)",
            {{"q", store::Money::parse("1")}, {"k", key}});
}

// Entries of xiaoshou_list are read by index in opening order. Closing a window drops its entry,
// so later indexes shift down.
QWidget *checkout(int i) { return qobject_cast<QWidget *>(xiaoshou_list.at(i).data()); }
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives six rights strings, one per group 1 to 6, and the paths expected to be
    // disabled. all is 31 ones, the full length of a stored right.
    void rightsGating_data()
    {
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<QStringList>("disabled");
        const QString all(31, u'1');
        QTest::newRow("all granted") << QStringList(6, all) << QStringList();
        // A 0 at position 1 of group 1 turns off both the sales menu item and its tool button.
        QTest::newRow("Right1 starts with 0: sales item and button")
            << QStringList{"01111", all, all, all, all, all}
            << QStringList{"日常工作/销售", "工具栏/商品销售(空格)"};
        QTest::newRow("Right5 000000: every system item and OEM修改")
            << QStringList{all, all, all, all, "000000", all}
            << QStringList{"系统设置/权限管理", "系统设置/修改密码", "系统设置/系统设置",
                           "系统设置/数据初始化", "系统设置/数据备份", "系统设置/数据还原",
                           "系统设置/操作日志", "工具栏/OEM修改"};
        // In 110111 only position 3 of group 5 is 0, which disables 系统设置/系统设置 and the OEM修改 button
        // together.
        QTest::newRow("without 系统设置: OEM修改 goes with it")
            << QStringList{all, all, all, all, "110111", all}
            << QStringList{"系统设置/系统设置", "工具栏/OEM修改"};
        QTest::newRow("any character but 0 grants")
            << QStringList{"2x 9a", "11111", "Y1", "11111", "111111", "11"} << QStringList();
        // Worked case: group 1 given as "1" leaves positions 2 to 5 absent, so 退货, 入库, 出库, 往来账务
        // and the 顾客退货 button are off. Group 3 as "1" leaves position 2 absent, which turns off
        // 积分兑换查询.
        QTest::newRow("short string: missing positions deny")
            << QStringList{"1", all, "1", all, all, all}
            << QStringList{"日常工作/退货", "日常工作/入库", "日常工作/出库", "日常工作/往来账务",
                           "工具栏/顾客退货", "积分管理/积分兑换查询"};
        // Empty strings deny every gated element, including the hidden 帮助/帮助 item, which
        // rightsGating removes before comparing visible states.
        QTest::newRow("empty strings deny everything gated")
            << QStringList(6, QString()) << elementsOfGroups({1, 2, 3, 4, 5, 6});
        QTest::newRow("points group off: menu and its button")
            << QStringList{all, all, "00", all, all, all} << elementsOfGroups({3});
    }
    // Makes two checks that must both equal the sorted expected list: the actions as the window
    // shows them, and the table desk::gating builds from quanxian.
    void rightsGating()
    {
        QFETCH(QStringList, rights);
        QFETCH(QStringList, disabled);
        DeskFixture d;
        // quanxian is indexed from 1, so entry i of the row goes to group i + 1 and index 0 is not
        // written.
        for (int i = 0; i < 6; ++i)
            quanxian[size_t(i + 1)] = rights[i];
        d.main->applyRights();
        disabled.sort();
        // A hidden action never reports itself enabled; it is compared through the table.
        QStringList shownOff = disabled;
        shownOff.removeAll("帮助/帮助");
        QCOMPARE(disabledElements(d.main), shownOff);

        QStringList offByTable;
        // desk::gating maps each gated path to whether the rights grant it, independent of the
        // widgets, so it also covers the hidden help item.
        const QHash<QString, bool> states = desk::gating(quanxian);
        for (auto it = states.cbegin(); it != states.cend(); ++it)
            if (!it.value())
                offByTable << it.key();
        offByTable.sort();
        QCOMPARE(offByTable, disabled);

        // Gating touches the enabled state only: the hidden help item stays hidden.
        QVERIFY(!d.main->action("帮助/帮助")->isVisible());
        QVERIFY(d.main->action("帮助/关于")->isVisible());
    }

    // Checkout windows open at most one per clock tick. Two Space presses at tick 0 give one
    // window keyed 5000000 and named a5000000.
    void spaceOpensOneCheckoutPerTick()
    {
        DeskFixture d;
        d.grantAll();
        d.main->show();
        // The key reaches the window before the focused control: "退出" must not fire.
        QWidget *exitButton = d.main->ToolBar1->widgetForAction(d.main->action("工具栏/退出"));
        QTest::keyClick(exitButton, Qt::Key_Space);
        QTest::keyClick(d.main->Image1, Qt::Key_Space);
        // The second press comes at the same tick, so it opens nothing and no message is shown for
        // it.
        QCOMPARE(xiaoshou_list.size(), 1);
        QVERIFY(d.shop.messages.shown.isEmpty());
        QCOMPARE(checkout(0)->property("BasketKey").toString(), QString("5000000"));
        QCOMPARE(checkout(0)->objectName(), QString("a5000000"));
        QVERIFY(checkout(0)->isVisible());

        // One tick later the key becomes 5000001 and a second window opens.
        d.shop.clock.tick += 1;
        QTest::keyClick(d.main->Image1, Qt::Key_Space);
        QCOMPARE(xiaoshou_list.size(), 2);
        QCOMPARE(checkout(1)->property("BasketKey").toString(), QString("5000001"));
        QCOMPARE(checkout(1)->objectName(), QString("a5000001"));

        // A checkout window handles its own keys.
        d.shop.clock.tick += 1;
        QTest::keyClick(checkout(1), Qt::Key_Space);
        QCOMPARE(xiaoshou_list.size(), 2);

        // A closed checkout leaves the list; the menu item opens one like Space.
        checkout(0)->close();
        // After checkout(0) closes, the survivor moves to index 0. The new window is checkout(1)
        // with key 5000002, since two ticks have passed.
        QCOMPARE(xiaoshou_list.size(), 1);
        d.main->action("日常工作/销售")->trigger();
        QCOMPARE(xiaoshou_list.size(), 2);
        QCOMPARE(checkout(1)->property("BasketKey").toString(), QString("5000002"));

        // Without the sales right Space does nothing.
        quanxian[1] = "01111";
        d.main->applyRights();
        d.shop.clock.tick += 1;
        QTest::keyClick(d.main->Image1, Qt::Key_Space);
        d.main->action("日常工作/销售")->trigger();
        QCOMPARE(xiaoshou_list.size(), 2);
    }

    // Two checkouts at ticks 0 and 7 own the keys 5000000 and 5000007. Every key, 4999999
    // included, then gets two rows.
    void exitAsksAndDeletesOnlyOwnBaskets()
    {
        DeskFixture d;
        d.grantAll();
        d.main->show();
        QTest::keyClick(d.main->Image1, Qt::Key_Space);
        d.shop.clock.tick += 7;
        QTest::keyClick(d.main->Image1, Qt::Key_Space);
        store::Database &db = d.shop.db();
        const QStringList keys{"5000000", "5000007", "4999999"}; // the last: another workstation
        for (const QString &k : keys) {
            addBasketRow(db, k);
            addBasketRow(db, k);
        }

        // Cancel keeps everything.
        d.shop.messages.answers = {false};
        // The scripted answer false cancels the question, so close() returns false and the window
        // stays up.
        QVERIFY(!d.main->close());
        QCOMPARE(d.shop.messages.shown.size(), 1);
        QCOMPARE(d.shop.messages.shown[0].kind, QString("ask"));
        QCOMPARE(d.shop.messages.shown[0].text, QString("确实要退出吗？"));
        QCOMPARE(d.shop.messages.shown[0].caption, QString("vidoze"));
        QVERIFY(d.main->isVisible());
        for (const QString &k : keys)
            QCOMPARE(basketRows(db, k), 2);

        // A failing delete shows the error, deletes nothing and the program goes on.
        testsupport::refuseWrites(db, "keep", "delete", "销售临时表", "篮子被锁定", "old.时间='5000007'");
        d.shop.messages.clear();
        d.shop.messages.answers = {true};
        QVERIFY(!d.main->close());
        QCOMPARE(d.shop.messages.shown.last().kind, QString("error"));
        QVERIFY(d.shop.messages.lastText().contains("篮子被锁定"));
        QCOMPARE(d.ended, 0);
        for (const QString &k : keys)
            QCOMPARE(basketRows(db, k), 2);
        // Lifts the refusal named keep so the next exit can delete.
        testsupport::allowWrites(db, "keep", "销售临时表");

        // The exit button closes the window the same way.
        d.shop.messages.answers = {true};
        // With the answer true the window closes and d.ended counts one end. Only this window's
        // two keys lose their rows.
        d.main->action("工具栏/退出")->trigger();
        QVERIFY(!d.main->isVisible());
        QCOMPARE(d.ended, 1);
        QCOMPARE(basketRows(db, "5000000"), 0);
        QCOMPARE(basketRows(db, "5000007"), 0);
        QCOMPARE(basketRows(db, "4999999"), 2);
    }

    // Factories registered under window names supply the item windows, and createInstances builds
    // them before the window is shown.
    void itemsOpenRegisteredWindows()
    {
        DeskFixture d;
        d.grantAll();
        ui::registerFactory("TFchanpin_list", [] { return new QWidget; });
        ui::registerFactory("Tkehu_list", [] {
            auto *list = new QDialog;
            list->setProperty("ListMode", QString("积分兑换"));
            return list;
        });
        ui::createInstances({"TFchanpin_list", "Tkehu_list"});
        d.main->show();

        d.main->action("基础数据/商品数据")->trigger();
        QVERIFY(ui::instance("TFchanpin_list")->isVisible());

        // The member list opens modally in its ordinary mode.
        QWidget *members = ui::instance("Tkehu_list");
        bool wasModal = false;
        QString mode = "unset";
        // The zero-delay timer runs inside the modal loop that the trigger starts. It records the
        // state, then closes the dialog so the trigger returns.
        QTimer::singleShot(0, members, [&] {
            wasModal = QApplication::activeModalWidget() == members;
            mode = members->property("ListMode").toString();
            members->close();
        });
        d.main->action("工具栏/会员资料")->trigger();
        QVERIFY(wasModal);
        // The factory preset ListMode to 积分兑换, yet the list shows with it empty, so opening it
        // from this item sets the ordinary mode.
        QCOMPARE(mode, QString());
        QVERIFY(!members->isVisible());

        // Windows of later subsystems are absent: their items say so.
        d.main->action("日常工作/入库")->trigger();
        d.main->action("查询/签单查询")->trigger();
        // Neither window has a factory here, so each item shows the same message once.
        QCOMPARE(d.shop.messages.texts(), QStringList(2, "此功能尚未开放"));
    }

    void unbuiltItemsSaySo_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("window");
        QTest::newRow("menu, shown window") << "日常工作/入库" << "TFruku_add";
        QTest::newRow("menu, modal window") << "基础数据/区域设置" << "Tqvyu_shezhi";
        QTest::newRow("menu, running accounts") << "日常工作/往来账务" << "TFwanglai_zhangwu";
        QTest::newRow("points button") << "工具栏/积分兑换" << "TFjifen_duihuan";
        QTest::newRow("gift list") << "积分管理/积分兑换商品设置" << "TFjifen_duihuan_shangpin";
    }
    // An item without a factory shows one info message captioned ziveziza and leaves the rights
    // unchanged. Registering a factory removes the item from unbuiltItems and makes it open the
    // window.
    void unbuiltItemsSaySo()
    {
        QFETCH(QString, path);
        QFETCH(QString, window);
        DeskFixture d;
        d.grantAll();
        d.main->show();
        const QString rightsBefore = quanxian[1];
        QVERIFY(d.main->unbuiltItems().contains(path));
        d.main->action(path)->trigger();
        QCOMPARE(d.shop.messages.shown.size(), 1);
        QCOMPARE(d.shop.messages.shown[0].kind, QString("info"));
        QCOMPARE(d.shop.messages.shown[0].text, QString("此功能尚未开放"));
        QCOMPARE(d.shop.messages.shown[0].caption, QString("ziveziza"));
        QCOMPARE(quanxian[1], rightsBefore);

        // Once a subsystem provides the window, the item opens it and leaves the list.
        const auto forget = qScopeGuard([&] { ui::unregisterFactory(window); });
        ui::registerFactory(window, [] {
            auto *w = new QDialog;
            // The dialog rejects itself on the event loop's first pass, so a modal opening does
            // not block the trigger.
            QTimer::singleShot(0, w, [w] { w->reject(); });
            return w;
        });
        QVERIFY(!d.main->unbuiltItems().contains(path));
        d.shop.messages.clear();
        d.main->action(path)->trigger();
        QVERIFY(d.shop.messages.shown.isEmpty());
        // createInstances was never called for this window, yet an instance exists after the
        // trigger.
        QVERIFY(ui::instance(window));
    }

    void builtItemsAreNotListed()
    {
        DeskFixture d;
        // unbuiltItems lists the item paths whose window no registered factory provides. 查询/签单查询
        // is among them in a bare fixture.
        const QStringList unbuilt = d.main->unbuiltItems();
        // The checkout, exit and the hidden help item open no window of a later subsystem.
        for (const char *path : {"日常工作/销售", "工具栏/商品销售(空格)", "工具栏/退出", "帮助/帮助"})
            QVERIFY2(!unbuilt.contains(path), path);
        QVERIFY(unbuilt.contains("查询/签单查询"));
    }

    void backgroundPictureIsDecoded()
    {
        DeskFixture d;
        const QImage &picture = d.main->Image1->picture();
        QVERIFY(!picture.isNull());
        // The decoded background is 1280 by 800, and the picture widget Image1 fills the central
        // area.
        QCOMPARE(picture.size(), QSize(1280, 800));
        QCOMPARE(d.main->centralWidget(), d.main->Image1);
    }
};

SHOP_TEST(TestMainWindow)
#include "tst_mainwindow.moc"
