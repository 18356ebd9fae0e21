/*
 * Exercises operator management: login and rights reading, the labels and tick strings of the six
 * rights groups, and the guard that keeps admin's rights management. It also covers adding,
 * editing and deleting operators, password changes and the audit trail in 操作日志. Domain functions
 * in desk are called directly against a ShopFixture database, where a refused input throws
 * store::Refusal and refusalOf returns its text. The dialogs Tcaozuoyuan_list, Tcaozuoyuan_add and
 * Txiugai_mima are driven by mouse clicks, and whileModal queues a zero-delay timer before the
 * call that opens a modal window so the checks run inside its event loop. The globals caozuoyuan
 * (the logged-in name) and quanxian (the rights) link the dialogs to the main window, and each
 * fixture starts with one operator, admin.
 */
#include "deskfixture.h"
#include "desk/operatordialog.h"
#include "desk/operatorlist.h"
#include "desk/operators.h"
#include "desk/passworddialog.h"
#include "desk/rights.h"
#include "store/audit.h"
#include "store/datamodule.h"
#include "store/error.h"
#include "testsupport/testmain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QTreeWidget>

using testsupport::ShopFixture;

namespace {
// Full rights: 31 ones, longer than any group, which saveGroupRights stores as given.
const QString kAll(31, u'1');

// The repeat equals the password so addOperator's match check passes. Groups 1 to 6 then each get
// the rights, leaving Right7 to Right9 as addOperator wrote them. These calls also write trail
// entries, which several tests clear afterwards.
void addCashier(store::Database &db, const QString &name, const QString &password,
                const QString &rights = kAll)
{
    desk::addOperator(db, name, password, password);
    for (int g = 1; g <= 6; ++g)
        desk::saveGroupRights(db, g, name, rights);
}

QString rightsOf(store::Database &db, const QString &name, int group)
{
    // operatorRights is indexed by group number, so group 5 reads index 5.
    return desk::operatorRights(db, name)[size_t(group)];
}

// The refusal an operation throws, or "" when it goes through.
template<typename F>
QString refusalOf(F &&f)
{
    // Only store::Refusal is caught; any other exception leaves the test. An operation that
    // returns normally gives the empty string, which the data tables use to mean accepted.
    try {
        f();
    } catch (const store::Refusal &r) {
        return r.text();
    }
    return QString();
}

// Top-level nodes are operators, matched by exact text, and each has six group children. Returns
// null when no node has the name.
QTreeWidgetItem *operatorNode(Tcaozuoyuan_list *list, const QString &name)
{
    for (int i = 0; i < list->TreeView1->topLevelItemCount(); ++i)
        if (list->TreeView1->topLevelItem(i)->text(0) == name)
            return list->TreeView1->topLevelItem(i);
    return nullptr;
}

void chooseGroup(Tcaozuoyuan_list *list, const QString &name, int group)
{
    QTreeWidgetItem *node = operatorNode(list, name);
    QVERIFY(node);
    // Group children run 1 to 6 in order, so group g is child g - 1 (child 5 reads 6. 帮助). A
    // failing QVERIFY returns from this helper only, not from the calling test.
    list->TreeView1->setCurrentItem(node->child(group - 1));
}

// A mouse click on the check box of entry k, as a user toggles it.
void clickBox(QListWidget *list, int k)
{
    // The option mirrors an item with a check box and text, so the style gives the indicator
    // rectangle it paints. Clicking its center toggles the box as a user's click would.
    QStyleOptionViewItem opt;
    opt.initFrom(list->viewport());
    opt.rect = list->visualItemRect(list->item(k));
    opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect box =
        list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
}

// A click on an entry's text, away from its box.
void clickText(QListWidget *list, int k)
{
    const QRect r = list->visualItemRect(list->item(k));
    // The point sits 5 pixels inside the item's right edge at mid height. A click there selects
    // the entry without changing its tick.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 5, r.center().y()));
}

QList<bool> ticks(QListWidget *list)
{
    QList<bool> t;
    // Only Qt::Checked counts; a partly checked entry reads as false.
    for (int k = 0; k < list->count(); ++k)
        t << (list->item(k)->checkState() == Qt::Checked);
    return t;
}

bool login(DeskFixture &d, const QString &name, const QString &password)
{
    // The dialog is shown first, then Button1Click is called directly. loggedIn tells whether the
    // name and password were accepted.
    d.login->show();
    d.login->ComboBox1->setEditText(name);
    d.login->Edit1->setText(password);
    d.login->Button1Click();
    return d.login->loggedIn();
}

// Runs `drive` once the modal window `open` shows is up, then closes it if still open.
template<typename Drive, typename Open>
void whileModal(Drive drive, Open open)
{
    // The timer is queued before open() runs, so it fires inside the modal loop that open()
    // starts. Closing the window afterwards ends that loop and lets open() return; drive is copied
    // into the timer.
    QTimer::singleShot(0, [drive] {
        QWidget *w = QApplication::activeModalWidget();
        QVERIFY(w);
        drive(w);
        if (w->isVisible())
            w->close();
    });
    open();
}
} // namespace

class TestOperators : public QObject
{
    Q_OBJECT
private slots:
    // The login, the main window's re-read after the rights editor and the editor itself take
    // an operator's rights from one rule: groups 1 to 6, the rest empty whatever is stored.
    void rightsComeFromOneRule()
    {
        ShopFixture f;
        auto &db = f.db();
        // Stored rights: Right1 10, Right5 011, Right6 1, Right7 111 and Right9 1, with the rest
        // left unset.
        db.exec("insert into 登陆表 (用户名, 密码, Right1, Right5, Right6, Right7, Right9) "
                "values ('收银员', 'pw', '10', '011', '1', '111', '1')");
        const std::optional<desk::LoggedIn> in = desk::checkLogin(db, "收银员", "pw");
        QVERIFY(in);
        QCOMPARE(in->name, QString("收银员"));
        const std::optional<desk::Rights> again = desk::rightsOf(db, "收银员");
        QVERIFY(again);
        QCOMPARE(in->rights, *again);
        QCOMPARE(desk::operatorRights(db, "收银员"), *again);
        // Right2 was never set and reads as empty.
        QCOMPARE(QStringList({in->rights[1], in->rights[2], in->rights[5], in->rights[6]}),
                 QStringList({"10", "", "011", "1"}));
        // Right7 and Right9 are stored yet read as empty, since only groups 1 to 6 are taken.
        QVERIFY(in->rights[7].isEmpty() && in->rights[9].isEmpty());
        QVERIFY(!desk::rightsOf(db, "nobody"));
        // A wrong password, like an unknown name, gives no result.
        QVERIFY(!desk::checkLogin(db, "收银员", "PW1"));
        // Exactly one trail entry is written across all these calls.
        QCOMPARE(db.query("select count(*) as n from 操作日志").integer("n"), qint64(1));
    }

    // A label is the group number, a dot, a space and the group name; anything else, even the same
    // text without the space, maps to group 0. The groups have 5, 5, 2, 5, 6 and 2 entries.
    void groupLabels_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("entries");
        QTest::newRow("1") << "1. 日常工作" << 1 << 5;
        QTest::newRow("2") << "2. 基础数据" << 2 << 5;
        QTest::newRow("3") << "3. 积分管理" << 3 << 2;
        QTest::newRow("4") << "4. 查询" << 4 << 5;
        QTest::newRow("5") << "5. 系统设置" << 5 << 6;
        QTest::newRow("6") << "6. 帮助" << 6 << 2;
        QTest::newRow("without the space: no group") << "5.系统设置" << 0 << 0;
        QTest::newRow("an operator's name") << "admin" << 0 << 0;
    }
    void groupLabels()
    {
        QFETCH(QString, label);
        QFETCH(int, group);
        QFETCH(int, entries);
        QCOMPARE(desk::groupOfLabel(label), group);
        if (group == 0)
            return;
        // For a real group the label is rebuilt exactly from the number.
        QCOMPARE(desk::groupLabel(group), label);
        QCOMPARE(desk::rightsGroups().at(group - 1).labels.size(), entries);
        // Each entry enables the main-window element at its position.
        for (const desk::GatedElement &e : desk::gatedElements())
            if (e.right.group == group)
                QVERIFY(e.right.pos <= entries);
    }

    // ticksOf reads one tick per entry of the group, ignoring the rest, and rightsText writes them
    // back as 1 and 0.
    void ticksAndTexts_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("shown"); // ticks as 1/0, as the list stores them again
        QTest::newRow("as stored") << "10110" << 5 << "10110";
        QTest::newRow("longer than the group: the group's part")
            << QString(31, u'1') << 6 << "111111";
        QTest::newRow("short: missing entries unticked") << "1" << 5 << "10000";
        QTest::newRow("empty") << "" << 2 << "00";
        // Only the character 1 ticks here, so 2x1 shows as 001. The main window's gating, by
        // contrast, grants on any character but 0.
        QTest::newRow("only 1 ticks") << "2x1" << 3 << "001";
    }
    void ticksAndTexts()
    {
        QFETCH(QString, stored);
        QFETCH(int, entries);
        QFETCH(QString, shown);
        // Worked case: "1" over 5 entries ticks entry 1 only and writes back 10000.
        QCOMPARE(desk::rightsText(desk::ticksOf(stored, entries)), shown);
    }

    // groupToSave protects admin's first entry of group 5, which is 权限管理.
    void adminKeepsRightsManagement_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("kept");
        // When admin unticks it, 011111 in group 5 is saved as 111111 and adminKept is set. 000000
        // likewise saves as 100000, keeping only that entry.
        QTest::newRow("admin unticks it") << 5 << "admin" << "011111" << "111111" << true;
        QTest::newRow("admin, other entries off") << 5 << "admin" << "000000" << "100000" << true;
        QTest::newRow("admin, another group") << 1 << "admin" << "01111" << "01111" << false;
        QTest::newRow("another operator") << 5 << "cashier" << "011111" << "011111" << false;
        // The name check is exact: Admin in group 5 is saved as given, though adding an operator
        // treats ADMIN as taken.
        QTest::newRow("the name exactly") << 5 << "Admin" << "011111" << "011111" << false;
    }
    void adminKeepsRightsManagement()
    {
        QFETCH(int, group);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, saved);
        QFETCH(bool, kept);
        const desk::GroupSave s = desk::groupToSave(group, name, text);
        QCOMPARE(s.text, saved);
        QCOMPARE(s.adminKept, kept);
    }

    // A name of only spaces counts as missing, and a name differing from admin only in letter case
    // is taken.
    void addRefusals_data()
    {
        QTest::addColumn<QStringList>("inputs"); // name, password, repeat
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no name") << QStringList{"", "1", "1"} << "请输入用户名";
        QTest::newRow("blank name") << QStringList{" ", "1", "1"} << "请输入用户名";
        QTest::newRow("no password") << QStringList{"小王", "", ""} << "请输入密码";
        QTest::newRow("repeat differs") << QStringList{"小王", "1", "2"} << "两次密码输入的不一致！！";
        QTest::newRow("taken, other case") << QStringList{"ADMIN", "1", "1"} << "此用户名已经存在！！";
        QTest::newRow("added") << QStringList{"小王", "1", "1"} << "";
    }
    void addRefusals()
    {
        QFETCH(QStringList, inputs);
        QFETCH(QString, refusal);
        ShopFixture f;
        const auto add = [&] { desk::addOperator(f.db(), inputs[0], inputs[1], inputs[2]); };
        QCOMPARE(refusalOf(add), refusal);
        // The row is read before the count, and its contents are checked only when the add went
        // through.
        const store::Query q = f.db().query("select * from 登陆表 where 用户名=:n", {{"n", inputs[0]}});
        const qint64 operators = f.db().query("select count(*) as n from 登陆表").integer("n");
        // The fixture holds admin alone, so a refused add leaves 1 operator and an accepted one
        // leaves 2.
        QCOMPARE(operators, refusal.isEmpty() ? 2 : 1);
        if (!refusal.isEmpty())
            return;
        QCOMPARE(q.text("密码"), QString("1"));
        // A new operator gets its password as typed, an empty but non-null 权限, and 31 zeros in
        // each of Right1 to Right9, so it holds no rights.
        QVERIFY(!q.isNull("权限"));
        QCOMPARE(q.text("权限"), QString());
        for (int i = 1; i <= 9; ++i)
            QCOMPARE(q.text(QString("Right%1").arg(i)), QString(31, u'0'));
    }

    // Each edit of xiaoli (password 1): the refusal, or what the trail says changed.
    void editRefusals_data()
    {
        QTest::addColumn<QStringList>("inputs"); // new name, password, repeat
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("event"); // empty: none
        QTest::newRow("another's name, other case")
            << QStringList{"Admin", "9", "9"} << "此用户名已经存在！！" << "";
        QTest::newRow("repeat differs") << QStringList{"小王", "9", "8"} << "两次密码输入的不一致！！" << "";
        QTest::newRow("empty name") << QStringList{"", "1", "1"} << "请输入用户名" << "";
        QTest::newRow("blank name") << QStringList{"  ", "9", "9"} << "请输入用户名" << "";
        QTest::newRow("own name in other case")
            << QStringList{"XIAOLI", "9", "9"} << "" << "操作员 xiaoli 改名为 XIAOLI，并修改密码";
        QTest::newRow("new name and password")
            << QStringList{"小王", "9", "9"} << "" << "操作员 xiaoli 改名为 小王，并修改密码";
        QTest::newRow("new name only") << QStringList{"小王", "1", "1"} << "" << "操作员 xiaoli 改名为 小王";
        QTest::newRow("password only") << QStringList{"xiaoli", "9", "9"} << "" << "修改操作员 xiaoli 的密码";
        QTest::newRow("nothing changed") << QStringList{"xiaoli", "1", "1"} << "" << "";
    }
    void editRefusals()
    {
        QFETCH(QStringList, inputs);
        QFETCH(QString, refusal);
        QFETCH(QString, event);
        ShopFixture f;
        addCashier(f.db(), "xiaoli", "1");
        // Clears the entries addCashier wrote, so the trail holds only this edit.
        f.db().exec("delete from 操作日志");
        // id is the row key the edit goes by, so a rename keeps the same row.
        const qint64 id = f.db().query("select * from 登陆表 where 用户名='xiaoli'").integer("id");
        QString old;
        const auto update = [&] {
            // On success updateOperator returns the old name. A refusal throws before the
            // assignment, so old stays empty.
            old = desk::updateOperator(f.db(), id, inputs[0], inputs[1], inputs[2]);
        };
        QCOMPARE(refusalOf(update), refusal);
        const store::Query q = f.db().query("select * from 登陆表 where id=:id", {{"id", id}});
        // A refused edit keeps the name xiaoli and the password 1. An accepted one stores both
        // inputs, with the name as typed (XIAOLI included).
        QCOMPARE(q.text("用户名"), refusal.isEmpty() ? inputs[0] : QString("xiaoli"));
        QCOMPARE(q.text("密码"), refusal.isEmpty() ? inputs[1] : QString("1"));
        QCOMPARE(old, refusal.isEmpty() ? QString("xiaoli") : QString());
        QCOMPARE(f.db().query("select count(*) as n from 登陆表").integer("n"), 2);
        QStringList trail;
        for (store::Query e = f.db().query("select * from 操作日志"); !e.eof(); e.next())
            trail << e.text("内容");
        // The trail's wording depends on what changed: both, the name alone or the password alone.
        // An edit that changes nothing writes no entry.
        QCOMPARE(trail, event.isEmpty() ? QStringList() : QStringList{event});
    }

    // The dialog keeps an emptied name: it says what is missing, not "修改完毕".
    void editDialogRefusesAnEmptyName()
    {
        ShopFixture f;
        addCashier(f.db(), "xiaoli", "1");
        Tcaozuoyuan_add edit;
        // EditId holds the row id as text, and showing the dialog fills Edit1 from that row.
        edit.EditId = f.db().query("select * from 登陆表 where 用户名='xiaoli'").text("id");
        edit.show();
        QCOMPARE(edit.Edit1->text(), QString("xiaoli"));
        edit.Edit1->clear();
        // Saving with the name emptied shows only the missing-name refusal. The dialog stays open
        // and the row stays in place.
        QTest::mouseClick(edit.Button1, Qt::LeftButton);
        QCOMPARE(f.messages.texts(), QStringList{"请输入用户名"});
        QVERIFY(edit.isVisible());
        QVERIFY(!f.db().query("select * from 登陆表 where 用户名='xiaoli'").isEmpty());
    }

    void loggedInNameFollowsItsRow_data()
    {
        QTest::addColumn<QString>("loggedIn");
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("own row") << "xiaoli" << "xiaoli" << "小王";
        QTest::newRow("own row, typed in other case") << "XiaoLi" << "xiaoli" << "小王";
        QTest::newRow("another operator") << "admin" << "xiaoli" << "admin";
        QTest::newRow("no row found") << "admin" << QString() << "admin";
    }
    // Returns the new name when the logged-in name equals the old one ignoring case, and otherwise
    // the logged-in name. An empty old name, as when no row was found, changes nothing.
    void loggedInNameFollowsItsRow()
    {
        QFETCH(QString, loggedIn);
        QFETCH(QString, oldName);
        QFETCH(QString, expected);
        QCOMPARE(desk::loggedInAfterRename(loggedIn, oldName, "小王"), expected);
    }

    void passwordChange_data()
    {
        QTest::addColumn<QStringList>("inputs"); // old, new, repeat
        QTest::addColumn<QString>("refusal");
        QTest::newRow("empty new") << QStringList{"1", "", ""} << "新密码不能为空！！";
        QTest::newRow("repeat differs") << QStringList{"1", "2", "3"} << "两次输入的密码不相同！！";
        QTest::newRow("wrong old") << QStringList{"x", "2", "2"} << "原密码错误！！";
        QTest::newRow("changed") << QStringList{"1", "2", "2"} << "";
    }
    // Login accepts XiaoLi for the stored xiaoli, so names match regardless of case. The dialog
    // clears Edit1 when shown, so the leftover text never reaches the check.
    void passwordChange()
    {
        QFETCH(QStringList, inputs);
        QFETCH(QString, refusal);
        DeskFixture d;
        addCashier(d.shop.db(), "xiaoli", "1");
        QVERIFY(login(d, "XiaoLi", "1"));
        auto *dlg = ui::instanceOf<Txiugai_mima>();
        QVERIFY(dlg);
        dlg->Edit1->setText("leftover");
        dlg->show();
        QVERIFY(dlg->Edit1->text().isEmpty());
        dlg->Edit1->setText(inputs[0]);
        dlg->Edit2->setText(inputs[1]);
        dlg->Edit3->setText(inputs[2]);
        // Success shows 密码修改成功！！, hides the dialog and stores 2. A refusal shows its text, keeps
        // the dialog open and leaves the password as 1.
        QTest::mouseClick(dlg->Button1, Qt::LeftButton);
        QCOMPARE(d.shop.messages.lastText(), refusal.isEmpty() ? QString("密码修改成功！！") : refusal);
        QCOMPARE(dlg->isVisible(), !refusal.isEmpty());
        const QString stored = d.shop.db().query("select * from 登陆表 where 用户名='xiaoli'").text("密码");
        QCOMPARE(stored, refusal.isEmpty() ? QString("2") : QString("1"));
    }

    // Unticking rights management: admin keeps it, another operator loses it, and the
    // logged-in one finds the menu item off as soon as the list closes.
    void rightsEditorStoresEveryClick()
    {
        DeskFixture d;
        addCashier(d.shop.db(), "xiaoli", "1");
        QVERIFY(login(d, "xiaoli", "1"));
        QVERIFY(d.main->action("系统设置/权限管理")->isEnabled());
        store::Database &db = d.shop.db();
        bool ran = false;
        whileModal(
            [&](QWidget *w) {
                auto *list = qobject_cast<Tcaozuoyuan_list *>(w);
                QVERIFY(list);
                // The list holds one node per operator, admin and xiaoli, each with six group
                // nodes.
                QCOMPARE(list->TreeView1->topLevelItemCount(), 2);
                QCOMPARE(operatorNode(list, "admin")->childCount(), 6);
                QCOMPARE(operatorNode(list, "admin")->child(5)->text(0), QString("6. 帮助"));

                chooseGroup(list, "admin", 5);
                QCOMPARE(list->CheckListBox1->count(), 6);
                QCOMPARE(list->CheckListBox1->item(0)->text(), QString("权限管理"));
                // Unticking 权限管理 for admin shows a refusal, re-ticks all six boxes and leaves
                // 111111 stored.
                clickBox(list->CheckListBox1, 0);
                QCOMPARE(d.shop.messages.texts(), QStringList{"管理员的管理权限不能取消"});
                QCOMPARE(ticks(list->CheckListBox1), QList<bool>(6, true));
                QCOMPARE(rightsOf(db, "admin", 5), QString("111111"));

                // Another group of admin is theirs to change.
                chooseGroup(list, "admin", 3);
                // Unticking entry 2 of admin's group 3 stores 10 at once, replacing 11.
                clickBox(list->CheckListBox1, 1);
                QCOMPARE(rightsOf(db, "admin", 3), QString("10"));

                chooseGroup(list, "xiaoli", 5);
                clickBox(list->CheckListBox1, 0);
                QCOMPARE(rightsOf(db, "xiaoli", 5), QString("011111"));
                // A click beside the boxes stores the group as shown.
                db.exec("update 登陆表 set Right5='1' where 用户名='xiaoli'");
                clickText(list->CheckListBox1, 3);
                QCOMPARE(rightsOf(db, "xiaoli", 5), QString("011111"));
                // The admin refusal is the only message shown in the whole session.
                QCOMPARE(d.shop.messages.shown.size(), 1);
                ran = true;
            },
            [&] { d.main->action("系统设置/权限管理")->trigger(); });
        QVERIFY(ran);
        // When the list closes, the logged-in xiaoli's rights are read again and quanxian[5] is
        // 011111. 权限管理 goes off while 修改密码 stays on.
        QCOMPARE(quanxian[5], QString("011111"));
        QVERIFY(!d.main->action("系统设置/权限管理")->isEnabled());
        QVERIFY(d.main->action("系统设置/修改密码")->isEnabled());
    }

    // Hiding and showing again resets the chosen group to 0 but keeps group 1's five boxes. Clicks
    // on a box or its text then store nothing and show nothing, leaving 31 ones.
    void clickBeforeAGroupSavesNothing()
    {
        ShopFixture f;
        addCashier(f.db(), "xiaoli", "1");
        Tcaozuoyuan_list list;
        list.show();
        chooseGroup(&list, "xiaoli", 1);
        list.hide();
        // Shown again, the list still shows the boxes but no group is chosen.
        list.show();
        QCOMPARE(list.CheckListBox1->count(), 5);
        QCOMPARE(list.currentGroup(), 0);
        clickBox(list.CheckListBox1, 0);
        clickText(list.CheckListBox1, 1);
        QCOMPARE(rightsOf(f.db(), "xiaoli", 1), kAll);
        QVERIFY(f.messages.shown.isEmpty());
    }

    // Button1 of the list opens the add dialog modally. A valid entry closes it without a message
    // and adds the new node to the list.
    void newOperatorLogsInToNothing()
    {
        DeskFixture d;
        Tcaozuoyuan_list list;
        list.show();
        whileModal(
            [](QWidget *w) {
                auto *add = qobject_cast<Tcaozuoyuan_add *>(w);
                QVERIFY(add);
                add->Edit1->setText("新人");
                add->Edit2->setText("1");
                add->Edit3->setText("1");
                QTest::mouseClick(add->Button1, Qt::LeftButton);
                QVERIFY(!add->isVisible());
            },
            [&] { QTest::mouseClick(list.Button1, Qt::LeftButton); });
        QVERIFY(operatorNode(&list, "新人"));
        QVERIFY(d.shop.messages.shown.isEmpty());

        QVERIFY(login(d, "新人", "1"));
        // With 31 zeros in every group, each gated element is off after login. 退出 stays on, and
        // OEM修改 goes off along with 系统设置.
        for (const desk::GatedElement &e : desk::gatedElements())
            QVERIFY2(!d.main->action(e.path)->isEnabled(), qPrintable(e.path));
        QVERIFY(d.main->action("工具栏/退出")->isEnabled());
        QVERIFY(!d.main->action("工具栏/OEM修改")->isEnabled());
    }

    void deleting_data()
    {
        QTest::addColumn<QString>("loggedIn");
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("deleted");
        // q is the delete confirmation. Rows whose messages start with it also check its caption.
        const QString q = "确实要删除吗？";
        // Deleting oneself is refused before any question, whatever the letter case of the
        // logged-in name.
        QTest::newRow("oneself") << "xiaoli" << "xiaoli" << true << QStringList{"不能删除自己"} << false;
        QTest::newRow("oneself, logged in with other letter case")
            << "XIAOLI" << "xiaoli" << true << QStringList{"不能删除自己"} << false;
        QTest::newRow("admin, as another operator")
            << "xiaoli" << "admin" << true << QStringList{q} << true;
        // Another operator may delete admin, after which the list keeps only xiaoli.
        QTest::newRow("answered Cancel") << "admin" << "xiaoli" << false << QStringList{q} << false;
        QTest::newRow("a group node: refused before asking")
            << "admin" << "1. 日常工作" << true << QStringList{"请先选择要删除的操作员"} << false;
        QTest::newRow("nothing chosen: refused before asking")
            << "admin" << "" << true << QStringList{"请先选择要删除的操作员"} << false;
    }
    void deleting()
    {
        QFETCH(QString, loggedIn);
        QFETCH(QString, node);
        QFETCH(bool, answer);
        QFETCH(QStringList, messages);
        QFETCH(bool, deleted);
        ShopFixture f;
        addCashier(f.db(), "xiaoli", "1");
        // caozuoyuan is the global logged-in name that the list compares against.
        caozuoyuan = loggedIn;
        Tcaozuoyuan_list list;
        list.show();
        const bool groupNode = node.startsWith("1.");
        // A group is chosen first so the boxes fill with group 1's five entries. The current node
        // then becomes the operator, stays on admin's group node 1. 日常工作, or is cleared.
        chooseGroup(&list, groupNode || node.isEmpty() ? "admin" : node, 1);
        if (node.isEmpty())
            list.TreeView1->setCurrentItem(nullptr);
        else if (!groupNode)
            list.TreeView1->setCurrentItem(operatorNode(&list, node));
        f.messages.answers = {answer};
        QTest::mouseClick(list.Button2, Qt::LeftButton);
        QCOMPARE(f.messages.texts(), messages);
        if (messages.first() == "确实要删除吗？")
            QCOMPARE(f.messages.shown.first().caption, QString("vidoze"));
        const qint64 left = f.db().query("select count(*) as n from 登陆表").integer("n");
        // Database rows, top-level nodes and boxes all follow the outcome. A delete leaves 1
        // operator, 1 node and no boxes.
        QCOMPARE(left, deleted ? 1 : 2);
        QCOMPARE(list.TreeView1->topLevelItemCount(), deleted ? 1 : 2);
        // The entries of a deleted operator leave the list with them.
        QCOMPARE(list.CheckListBox1->count(), deleted ? 0 : 5);
    }

    // 修改 of one's own row: a name another operator has is refused, the repetition must match,
    // and a rename keeps the logged-in operator working under the new name.
    void editingOneself()
    {
        DeskFixture d;
        addCashier(d.shop.db(), "xiaoli", "1");
        addCashier(d.shop.db(), "xiaozhang", "1");
        QVERIFY(login(d, "XiaoLi", "1"));
        // The status bar shows the name as typed at login, XiaoLi.
        QCOMPARE(d.main->StatusPanel[0]->text(), QString("操作员：XiaoLi"));
        bool ran = false;
        whileModal(
            [&](QWidget *w) {
                auto *list = qobject_cast<Tcaozuoyuan_list *>(w);
                list->TreeView1->setCurrentItem(operatorNode(list, "xiaoli"));
                // Button3 opens the edit dialog as a child of the list. It is filled with the
                // chosen row's name and with its password in both password fields.
                QTest::mouseClick(list->Button3, Qt::LeftButton);
                auto *edit = list->findChild<Tcaozuoyuan_add *>();
                QVERIFY(edit);
                // The pointer is tracked because the dialog may be gone after a successful save,
                // and a null pointer counts as closed.
                const QPointer<Tcaozuoyuan_add> closing(edit);
                QVERIFY(edit->isVisible());
                QCOMPARE(edit->Edit1->text(), QString("xiaoli"));
                QCOMPARE(edit->Edit2->text(), QString("1"));
                QCOMPARE(edit->Edit3->text(), QString("1"));

                // Another operator's name in a different letter case is refused and the dialog
                // stays open.
                edit->Edit1->setText("XiaoZhang");
                QTest::mouseClick(edit->Button1, Qt::LeftButton);
                QCOMPARE(d.shop.messages.lastText(), QString("此用户名已经存在！！"));
                QVERIFY(edit->isVisible());

                edit->Edit1->setText("小李");
                edit->Edit2->setText("2");
                QTest::mouseClick(edit->Button1, Qt::LeftButton);
                QCOMPARE(d.shop.messages.lastText(), QString("两次密码输入的不一致！！"));

                edit->Edit3->setText("2");
                QTest::mouseClick(edit->Button1, Qt::LeftButton);
                // Once both passwords read 2 the edit is accepted and the dialog closes. The tree
                // then shows 小李 in place of xiaoli.
                QCOMPARE(d.shop.messages.lastText(), QString("修改完毕"));
                QVERIFY(!closing || !closing->isVisible());
                QVERIFY(operatorNode(list, "小李"));
                QVERIFY(!operatorNode(list, "xiaoli"));
                ran = true;
            },
            [&] { d.main->action("系统设置/权限管理")->trigger(); });
        QVERIFY(ran);
        // The renamed row was the logged-in one, so caozuoyuan and the status bar switch to 小李.
        QCOMPARE(caozuoyuan, QString("小李"));
        QCOMPARE(d.main->StatusPanel[0]->text(), QString("操作员：小李"));
        // The rights are read again from the renamed row, not lost.
        QCOMPARE(quanxian[5], kAll);
        QVERIFY(d.main->action("系统设置/权限管理")->isEnabled());
        // And the password changes on the renamed row.
        QVERIFY_THROWS_NO_EXCEPTION(desk::changePassword(d.shop.db(), caozuoyuan, "2", "3", "3"));
    }

    // Each change of an operator or of rights goes on the trail once; a refused one does not.
    void operatorEvents_data()
    {
        // action selects one operation in the switch below, and written is how many trail entries
        // it must leave.
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("written");
        QTest::newRow("added") << 0 << store::kAuditOperator << 1;
        // Refused and no-op operations write nothing: a taken name, mismatched passwords, deleting
        // an absent name, rights equal to those stored, and a wrong old password.
        QTest::newRow("added under a taken name") << 1 << store::kAuditOperator << 0;
        QTest::newRow("edited") << 2 << store::kAuditOperator << 1;
        QTest::newRow("edited with passwords differing") << 3 << store::kAuditOperator << 0;
        QTest::newRow("deleted") << 4 << store::kAuditOperator << 1;
        QTest::newRow("deleted when already gone") << 5 << store::kAuditOperator << 0;
        QTest::newRow("rights changed") << 6 << store::kAuditRights << 1;
        QTest::newRow("rights stored unchanged") << 7 << store::kAuditRights << 0;
        QTest::newRow("own password changed") << 8 << store::kAuditOperator << 1;
        QTest::newRow("old password wrong") << 9 << store::kAuditOperator << 0;
    }
    void operatorEvents()
    {
        QFETCH(int, action);
        QFETCH(QString, type);
        QFETCH(int, written);
        ShopFixture f;
        auto &db = f.db();
        // caozuoyuan is set to admin, the operator whose password case 8 changes; its password
        // here is admin.
        caozuoyuan = QStringLiteral("admin");
        addCashier(db, "收银员", "1");
        // The entries written by addCashier are cleared so only the tested action counts.
        db.exec("delete from 操作日志");
        const qint64 id = db.query("select id from 登陆表 where 用户名='收银员'").integer("id");
        // Refusals throw; catching store::Error lets the trail count alone decide the row.
        try {
            switch (action) {
            case 0: desk::addOperator(db, "新人", "2", "2"); break;
            case 1: desk::addOperator(db, "收银员", "2", "2"); break;
            case 2: desk::updateOperator(db, id, "收银员甲", "3", "3"); break;
            case 3: desk::updateOperator(db, id, "收银员甲", "3", "4"); break;
            case 4: desk::deleteOperator(db, "收银员"); break;
            case 5: desk::deleteOperator(db, "没有的人"); break;
            case 6: desk::saveGroupRights(db, 1, "收银员", "10000"); break;
            // Saves 31 ones over the same string addCashier wrote, so nothing changes and no entry
            // is written.
            case 7: desk::saveGroupRights(db, 1, "收银员", kAll); break;
            case 8: desk::changePassword(db, "admin", "admin", "新", "新"); break;
            case 9: desk::changePassword(db, "admin", "错", "新", "新"); break;
            }
        } catch (const store::Error &) {
        }
        QCOMPARE(db.query("select count(*) as n from 操作日志").integer("n"), written);
        // The single entry's 事件类型 names its kind: kAuditRights for rights saves and kAuditOperator
        // for the rest.
        if (written)
            QCOMPARE(db.query("select * from 操作日志").text("事件类型"), type);
    }
};

SHOP_TEST(TestOperators)
#include "tst_operators.moc"
