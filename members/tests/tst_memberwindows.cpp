/*
 * Drives the member register's windows as a user would and checks both the messages the fixture
 * records and what 客户资料 and its neighbouring tables hold afterwards. The windows are the member
 * list Tkehu_list, its member window Tkehu_add, and the region, member-type and gift grids, each
 * on a fresh ShopFixture database. Each test builds and shows its own windows; the list opens its
 * member window with Button2 for a new member or Button4 for the current row, and memberWindow()
 * returns it. Helpers insert raw member rows, read one column back as comma-joined text, read the
 * list's record set, and click grid titles or tree items at their on-screen position. The
 * fixture's messages.answers answers confirmations in order, and its clock sets today.
 */
#include "members/birthdayedit.h"
#include "members/giftlist.h"
#include "members/memberlist.h"
#include "members/memberops.h"
#include "members/membertypes.h"
#include "members/memberwindow.h"
#include "members/regions.h"

#include "store/recordset.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"
#include "ui/amountedit.h"
#include "ui/grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using store::Money;
using testsupport::ShopFixture;

namespace {
// A member as another program part or an import stores one: only the columns given.
qint64 addMember(store::Database &db, const QVariantMap &values)
{
    // Builds the column list and one :name mark per key, so the member gets exactly the given
    // columns and the rest stay null. names and marks come from one pass over the map and stay in
    // step.
    QStringList names, marks;
    store::Params params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        names << it.key();
        marks << ':' + it.key();
        params.set(it.key(), it.value());
    }
    db.exec("insert into 客户资料 (" + names.join(',') + ") values (" + marks.join(',') + ")",
            params);
    // The new row's id is taken as the highest id in the table.
    return db.query("select max(id) as id from 客户资料").integer("id");
}

// Runs sql and joins one field of every row with commas. An empty value still takes its slot, so
// "1,2,A7," ends with a member without a card.
QString column(store::Database &db, const QString &sql, const QString &field)
{
    QStringList out;
    for (store::Query q = db.query(sql); !q.eof(); q.next())
        out << q.text(field);
    return out.join(',');
}

// The list's values of one field, top to bottom.
QString listed(const store::RecordSet *rs, const QString &field)
{
    QStringList out;
    // Reads the record set the grid shows, so the result follows the list's current search and
    // sort rather than storage order.
    for (int r = 0; r < rs->rowCount(); ++r)
        out << rs->data(rs->index(r, rs->fieldIndex(field))).toString();
    return out.join(',');
}

// The five inputs a member needs, and the others as given.
void fillMember(Tkehu_add *w, const QString &name, const QString &card = {})
{
    w->ComboBox2->setEditText("城东");
    w->Edit1->setText(name);
    // The card defaults to empty, which the card check treats as no card at all.
    w->Edit2->setText(card);
    w->Edit3->setText("13800000000");
    w->Edit4->setText("幸福路1号");
}

void clickTitle(ui::Grid *grid, const QString &field)
{
    // Finds the field's column and clicks 5 pixels inside its title section, at the section's
    // current place in the header's viewport.
    const int c = grid->recordSet()->fieldIndex(field);
    QHeaderView *h = grid->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + 5, 5));
}

void clickItem(QTreeWidget *tree, QTreeWidgetItem *item)
{
    // Clicks the centre of the item's visible rectangle, so the item has to be on screen when this
    // is called.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}
} // namespace

class TestMemberWindows : public QObject
{
    Q_OBJECT
private slots:
    // A new member saved from the window: the columns the window has no input for are set,
    // the birthday is split, the window closes, and the checkout finds the member by card.
    void newMemberIsStoredWhole()
    {
        ShopFixture f;
        addMember(f.db(), {{"客户姓名", "老会员"}, {"手工编码", "888"}});
        Tkehu_list list;
        list.show();
        QTest::mouseClick(list.Button2, Qt::LeftButton);
        Tkehu_add *w = list.memberWindow();
        QVERIFY(w->isVisible());
        // EditMode is 0 for a new member and 1 for an existing one, and the credit-level box
        // starts at 中.
        QCOMPARE(w->EditMode, 0);
        QCOMPARE(w->ComboBox3->currentText(), QString("中"));
        fillMember(w, "新会员", "889");
        // A 29 February birthday must still be split into month 2 and day 29.
        w->DateEdit1->setDate(QDate(2000, 2, 29));
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        QCOMPARE(f.messages.texts(), QStringList{"保存成功"});
        QVERIFY(!w->isVisible());
        const store::Query q = f.db().query("select * from 客户资料 where 客户姓名='新会员'");
        // Columns the window has no input for are stored as 0 and 否 rather than left null, and
        // 信用等级 takes the box's 中.
        QCOMPARE(QStringList({q.text("积分"), q.text("购物次数"), q.text("购物金额"),
                              q.text("帐户余额"), q.text("黑名单"), q.text("信用等级"),
                              q.text("生日月"), q.text("生日日")}),
                 QStringList({"0", "0", "0", "0", "否", "中", "2", "29"}));
        // The list now shows the older member and the new one.
        QCOMPARE(list.ADOQuery1->rowCount(), 2);
        // membersWithCard is the checkout's lookup, and it must find exactly one member with card
        // 889.
        QCOMPARE(members::membersWithCard(f.db(), "889").size(), 1);
    }

    // A card names one member: the checkout and a return find every member with it. The
    // window and the grid refuse another member's card before writing; keeping one's own
    // card, or having none, is no conflict.
    void memberCardsAreUnique_data()
    {
        QTest::addColumn<bool>("inGrid");
        QTest::addColumn<int>("row");        // -1: a new member
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("refusal"); // empty: saved
        QTest::addColumn<QString>("cards");  // by id, after it
        // Cards by id before any change: 张三 1, 李四 2, 王五 A7, 赵六 none. The trailing empty slot is
        // 赵六.
        const QString none = "1,2,A7,";
        QTest::newRow("new: another member's card")
            << false << -1 << "1" << "会员卡号“1”已被客户“张三”使用" << none;
        QTest::newRow("new: letter case ignored, as at the checkout")
            << false << -1 << "a7" << "会员卡号“a7”已被客户“王五”使用" << none;
        // A new member without a card adds a second empty slot, and it clashes with nobody, not
        // even 赵六.
        QTest::newRow("new: no card, like another member") << false << -1 << "" << "" << none + ",";
        QTest::newRow("new: a free card") << false << -1 << "12" << "" << none + ",12";
        QTest::newRow("edit: keeps its own card") << false << 0 << "1" << "" << none;
        QTest::newRow("edit: another member's card")
            << false << 1 << "1" << "会员卡号“1”已被客户“张三”使用" << none;
        // 赵六 (row 3), who had no card, taking 李四's card is refused like any other clash.
        QTest::newRow("edit: a member without a card takes one")
            << false << 3 << "2" << "会员卡号“2”已被客户“李四”使用" << none;
        QTest::newRow("grid: another member's card")
            << true << 1 << "1" << "会员卡号“1”已被客户“张三”使用" << none;
        // A free card typed in 李四's grid row replaces 2 with 3 once the row is left.
        QTest::newRow("grid: a free card") << true << 1 << "3" << "" << "1,3,A7,";
    }
    void memberCardsAreUnique()
    {
        QFETCH(bool, inGrid);
        QFETCH(int, row);
        QFETCH(QString, card);
        QFETCH(QString, refusal);
        QFETCH(QString, cards);
        ShopFixture f;
        for (auto [name, no] : {std::pair{"张三", "1"}, {"李四", "2"}, {"王五", "A7"}, {"赵六", ""}})
            addMember(f.db(), {{"客户姓名", name}, {"手工编码", no}, {"客户地区", "城东"},
                               {"联系电话", "1"}, {"联系地址", "路"}});
        Tkehu_list list;
        list.show();
        if (inGrid) {
            store::RecordSet *rs = list.ADOQuery1;
            const int c = rs->fieldIndex("手工编码");
            list.DBGridEh1->setCurrentIndex(rs->index(row, c));
            QVERIFY(rs->setData(rs->index(row, c), card));
            // Moving to another row makes the grid write the edited row. An edit of row 0 moves to
            // row 1, and the others move to row 0.
            list.DBGridEh1->setCurrentIndex(rs->index(row == 0 ? 1 : 0, c)); // leaves the row
        } else {
            if (row < 0) {
                list.Button2Click();
                fillMember(list.memberWindow(), "新", card);
            } else {
                list.ADOQuery1->setCurrentRow(row);
                list.Button4Click();
                Tkehu_add *w = list.memberWindow();
                w->Edit1->setText(w->Edit1->text() + "改");
                w->Edit2->setText(card);
            }
            list.memberWindow()->Button1Click();
        }
        // A grid write shows nothing when it succeeds and a window save says 保存成功; when refused,
        // the refusal is the only message.
        const QString said = !refusal.isEmpty() ? refusal : inGrid ? QString() : "保存成功";
        QCOMPARE(f.messages.texts(), said.isEmpty() ? QStringList() : QStringList{said});
        if (!refusal.isEmpty()) {
            // Nothing written; the row waits for another card.
            QVERIFY(list.ADOQuery1->isEditing());
            // A refused window stays open for another card. In the grid case no window was opened,
            // so it is not visible.
            QCOMPARE(list.memberWindow()->isVisible(), !inGrid);
        }
        // Every refusal leaves the cards as they were; only the successful rows change the list.
        QCOMPARE(column(f.db(), "select * from 客户资料 order by id", "手工编码"), cards);
    }

    // Checked in this order, nothing trimmed; the window stays open with the row pending.
    void requiredInputs_data()
    {
        QTest::addColumn<QStringList>("inputs"); // name, address, region, phone
        QTest::addColumn<QString>("refusal");    // empty: saved
        QTest::newRow("all empty: the name first") << QStringList{"", "", "", ""} << "请填写客户姓名！！";
        QTest::newRow("address") << QStringList{"甲", "", "", ""} << "请填写客户地址！！";
        QTest::newRow("region") << QStringList{"甲", "路", "", ""} << "请选择区域！！";
        QTest::newRow("phone") << QStringList{"甲", "路", "城东", ""} << "请填写电话号码！！";
        // Four single blanks pass all four checks, because nothing is trimmed, and one member is
        // saved.
        QTest::newRow("blanks are an answer") << QStringList{" ", " ", " ", " "} << "";
    }
    void requiredInputs()
    {
        QFETCH(QStringList, inputs);
        QFETCH(QString, refusal);
        ShopFixture f;
        Tkehu_list list;
        list.show();
        list.Button2Click();
        Tkehu_add *w = list.memberWindow();
        w->Edit1->setText(inputs[0]);
        w->Edit4->setText(inputs[1]);
        w->ComboBox2->setEditText(inputs[2]);
        w->Edit3->setText(inputs[3]);
        w->Button1Click();
        QCOMPARE(f.messages.texts(), QStringList{refusal.isEmpty() ? "保存成功" : refusal});
        QCOMPARE(w->isVisible(), !refusal.isEmpty());
        // A refused save keeps the list's record set editing, with nothing written, as the count
        // of 0 below shows.
        QCOMPARE(list.ADOQuery1->isEditing(), !refusal.isEmpty());
        QCOMPARE(column(f.db(), "select count(*) as n from 客户资料", "n"),
                 refusal.isEmpty() ? "1" : "0");
    }

    // Every text input of the member window stops at its column's 255 characters, so what is
    // saved fits; a text stored longer before is kept whole while other inputs change.
    void memberTextsStopAtTheirColumn()
    {
        ShopFixture f;
        const QString stored(300, u'旧');
        addMember(f.db(), {{"客户姓名", "甲"}, {"客户地区", "城东"}, {"联系电话", "1"},
                           {"联系地址", stored}});
        Tkehu_list list;
        list.show();
        list.Button4Click();
        Tkehu_add *w = list.memberWindow();
        const QString full(255, u'长');
        // The two editable combo boxes' own line edits and six plain edits. Edit4, the address, is
        // left out so the 300 characters stored earlier stay in it.
        const QList<QLineEdit *> inputs = {w->ComboBox1->lineEdit(), w->ComboBox2->lineEdit(),
                                           w->Edit1, w->Edit2, w->Edit3, w->Edit5, w->Edit6, w->Edit7};
        for (QLineEdit *e : inputs) {
            e->setText(full);
            // A 256th character typed is dropped, which proves each input's limit is 255.
            QTest::keyClick(e, Qt::Key_A); // one over: not taken
            QCOMPARE(e->text(), full);
        }
        w->Button1Click();
        QCOMPARE(f.messages.texts(), QStringList{"保存成功"});
        const store::Query q = f.db().query("select * from 客户资料");
        for (const char *field : {"客户类型", "客户地区", "客户姓名", "手工编码", "联系电话",
                                  "身份证号", "客户单位", "QQ"})
            QCOMPARE(q.text(field), full);
        // The untouched address input saves its 300-character text whole, although it is longer
        // than what the input would now accept.
        QCOMPARE(q.text("联系地址"), stored);
    }

    // A text typed in a grid's cell is checked against its column before the row is written:
    // one character over is refused, naming the column, and nothing is stored.
    void gridTextsFitTheirColumn_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("length");
        // Each of the four grids gets one row exactly at the limit and one a character over.
        for (const char *table : {"客户资料", "区域", "客户类型", "积分兑换商品"}) {
            QTest::addRow("%s, 255", table) << QString(table) << 255;
            QTest::addRow("%s, 256", table) << QString(table) << 256;
        }
    }
    void gridTextsFitTheirColumn()
    {
        QFETCH(QString, table);
        QFETCH(int, length);
        const QString field = QHash<QString, QString>{{"客户资料", "客户备注"}, {"区域", "区域"},
                                                      {"客户类型", "客户类型"},
                                                      {"积分兑换商品", "商品名称"}}[table];
        ShopFixture f;
        // Two rows are inserted so the grid has a second row to move to after editing the first.
        for (const char *v : {"甲", "乙"})
            f.db().exec(QString("insert into %1 (%2) values (:v)").arg(table, field), {{"v", v}});
        std::unique_ptr<QWidget> w;
        ui::Grid *grid = nullptr;
        // Each window lives in w on the heap, and grid points into it, so w must outlive every use
        // of grid.
        if (table == "客户资料")
            grid = static_cast<Tkehu_list *>((w = std::make_unique<Tkehu_list>()).get())->DBGridEh1;
        else if (table == "区域")
            grid = static_cast<Tqvyu_shezhi *>((w = std::make_unique<Tqvyu_shezhi>()).get())->DBGridEh1;
        else if (table == "客户类型")
            grid = static_cast<TFkehu_leixing *>((w = std::make_unique<TFkehu_leixing>()).get())->DBGridEh1;
        else
            grid = static_cast<TFjifen_duihuan_shangpin *>(
                       (w = std::make_unique<TFjifen_duihuan_shangpin>()).get())->DBGridEh1;
        w->show();
        store::RecordSet *rs = grid->recordSet();
        const int c = rs->fieldIndex(field);
        const QString text(length, u'长');
        grid->setCurrentIndex(rs->index(0, c));
        QVERIFY(rs->setData(rs->index(0, c), text));
        grid->setCurrentIndex(rs->index(1, c)); // leaves the row
        // 255 characters fit and 256 do not.
        const bool fits = length <= 255;
        QCOMPARE(f.messages.texts(),
                 fits ? QStringList() : QStringList{field + "不能超过255个字符"});
        // With 255 characters row 甲 was rewritten, leaving only 乙 of the two names, so the count
        // is 1. With 256 nothing was written and both remain.
        QCOMPARE(column(f.db(), QString("select count(*) as n from %1 where %2 in ('甲', '乙')")
                                    .arg(table, field), "n"),
                 fits ? "1" : "2");
        // A refused row stays in editing, waiting for a shorter text.
        QCOMPARE(rs->isEditing(), !fits);
    }

    void existingStaysOpenNewCloses_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new closes") << false;
        QTest::newRow("existing stays open") << true;
    }
    void existingStaysOpenNewCloses()
    {
        QFETCH(bool, existing);
        ShopFixture f;
        // The member is on the black list (黑名单 是), which the window shows as CheckBox1 ticked.
        addMember(f.db(), {{"客户姓名", "甲"}, {"客户地区", "城东"}, {"联系电话", "1"},
                           {"联系地址", "路"}, {"积分", Money::fromInt(5)}, {"黑名单", "是"}});
        Tkehu_list list;
        list.show();
        existing ? list.Button4Click() : list.Button2Click();
        Tkehu_add *w = list.memberWindow();
        QCOMPARE(w->EditMode, existing ? 1 : 0);
        // A new member starts unticked, an existing one as stored.
        QCOMPARE(w->CheckBox1->isChecked(), existing);
        if (!existing)
            fillMember(w, "乙");
        // Appending 2 turns the existing 甲 into 甲2, or the new 乙 into 乙2.
        w->Edit1->setText(w->Edit1->text() + "2");
        w->Button1Click();
        QCOMPARE(w->isVisible(), existing);
        QCOMPARE(column(f.db(), "select * from 客户资料 order by id", "客户姓名"),
                 existing ? "甲2" : "甲,乙2");
        // The new member is stored with 否 and the existing one keeps 是.
        QCOMPARE(column(f.db(), "select * from 客户资料 order by id", "黑名单"),
                 existing ? "是" : "是,否");
        // Saved again from the open window, it changes the same member.
        if (existing) {
            w->Edit1->setText("甲3");
            // Unticking the black-list box writes 否 on this second save.
            w->CheckBox1->setChecked(false);
            w->Button1Click();
            QCOMPARE(column(f.db(), "select * from 客户资料", "客户姓名"), "甲3");
            QCOMPARE(column(f.db(), "select * from 客户资料", "黑名单"), "否");
        }
    }

    // "保存成功" follows the write: a write the database refuses shows only its error, and
    // the row stays pending for another try.
    void failedWriteIsNoSuccess()
    {
        ShopFixture f;
        // The rule named full makes inserts into 客户资料 fail with the text 磁盘已满; allowWrites below
        // removes it.
        testsupport::refuseWrites(f.db(), "full", "insert", "客户资料", "磁盘已满");
        Tkehu_list list;
        list.show();
        list.Button2Click();
        Tkehu_add *w = list.memberWindow();
        fillMember(w, "甲");
        w->Button1Click();
        // Exactly one message, an error, so no 保存成功 comes before or after it.
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].kind, QString("error"));
        QVERIFY(f.messages.lastText().contains("磁盘已满"));
        QVERIFY(w->isVisible());
        QVERIFY(list.ADOQuery1->isEditing());

        testsupport::allowWrites(f.db(), "full", "客户资料");
        f.messages.clear();
        // The same pending row saves on the second try without being filled in again.
        w->Button1Click();
        QCOMPARE(f.messages.texts(), QStringList{"保存成功"});
    }

    // Closing the window by its button or its frame drops the pending row.
    void cancelDiscards_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("byButton");
        QTest::newRow("new, 取消") << false << true;
        QTest::newRow("existing, frame") << true << false;
    }
    void cancelDiscards()
    {
        QFETCH(bool, existing);
        QFETCH(bool, byButton);
        ShopFixture f;
        addMember(f.db(), {{"客户姓名", "甲"}});
        Tkehu_list list;
        list.show();
        existing ? list.Button4Click() : list.Button2Click();
        Tkehu_add *w = list.memberWindow();
        fillMember(w, "乙");
        // void() gives both branches of ?: one type, since close() returns bool and mouseClick
        // returns nothing.
        byButton ? QTest::mouseClick(w->Button2, Qt::LeftButton) : void(w->close());
        QVERIFY(!w->isVisible());
        QVERIFY(!list.ADOQuery1->isEditing());
        // Only 甲 is left, both in the list and in the table: the new row is dropped, or the
        // existing row's edits are undone.
        QCOMPARE(list.ADOQuery1->rowCount(), 1);
        QCOMPARE(listed(list.ADOQuery1, "客户姓名"), QString("甲"));
        QCOMPARE(column(f.db(), "select * from 客户资料", "客户姓名"), "甲");
    }

    // Enter moves the focus by the window's table; from the phone it reaches 确定, which saves.
    void enterWalksTheInputs()
    {
        ShopFixture f;
        Tkehu_list list;
        list.show();
        list.Button2Click();
        Tkehu_add *w = list.memberWindow();
        // The window must be active for key clicks to move the real focus.
        QApplication::setActiveWindow(w);
        fillMember(w, "甲");
        // Pairs of a focused input and where Enter must put the focus. Several inputs lead to the
        // same next one: name and card both go to Edit6.
        const QList<std::pair<QWidget *, QWidget *>> steps = {
            {w->Edit1, w->Edit6}, {w->Edit2, w->Edit6}, {w->Edit6, w->Edit5},
            {w->Edit7, w->Edit5}, {w->Edit5, w->DateEdit1}, {w->Edit8, w->Edit4},
            {w->Edit4, w->Edit3}, {w->Edit3, w->Button1}};
        for (auto [from, to] : steps) {
            from->setFocus();
            QTest::keyClick(from, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), to);
        }
        // Walking the inputs with Enter saves nothing.
        QVERIFY(f.messages.shown.isEmpty());
        // A drop-down takes Enter as its own: nothing is saved.
        QTest::keyClick(w->ComboBox3, Qt::Key_Return);
        QVERIFY(f.messages.shown.isEmpty());
        // Enter on 确定 (Button1) saves, like a click.
        QTest::keyClick(w->Button1, Qt::Key_Return);
        QCOMPARE(f.messages.texts(), QStringList{"保存成功"});
    }

    // Each showing stores 0 in every empty balance, and the list keeps its last search.
    void emptyBalanceShowsZeroAfterTheNextShowing()
    {
        ShopFixture f;
        f.db().exec("insert into 区域 (区域) values ('城东'), ('城西')");
        addMember(f.db(), {{"客户姓名", "甲"}, {"客户地区", "城东"}});
        Tkehu_list list;
        list.show();
        // The member inserted before the first showing already reads 0.
        QCOMPARE(listed(list.ADOQuery1, "帐户余额"), QString("0"));
        // 乙 and 丙 arrive with null balances while the list is shown.
        addMember(f.db(), {{"客户姓名", "乙"}, {"客户地区", "城西"}});
        addMember(f.db(), {{"客户姓名", "丙"}, {"客户地区", "城东"}});
        list.CheckBox1->setChecked(true);
        list.ComboBox1->setCurrentText("城东");
        list.Button1Click();
        // Hiding and showing again zeroes their balances in storage and reruns the 城东 search, so
        // only 甲 and 丙 come back.
        list.hide();
        list.show();
        QCOMPARE(listed(list.ADOQuery1, "客户姓名"), QString("甲,丙"));
        QCOMPARE(listed(list.ADOQuery1, "帐户余额"), QString("0,0"));
        QCOMPARE(column(f.db(), "select count(*) as n from 客户资料 where 帐户余额 is null", "n"), "0");
    }

    void filters_data()
    {
        QTest::addColumn<QString>("filter"); // the ticked check box
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("names");
        // An empty phone text matches 甲 and 乙 but not 丙, who has no phone, because like on a null
        // value matches nothing.
        QTest::newRow("phone empty: any phone") << "电话号码" << "" << "甲,乙";
        QTest::newRow("phone contains") << "电话号码" << "139" << "乙";
        QTest::newRow("QQ contains") << "QQ号" << "77" << "甲";
        // "tom" finds Tommy丙, so the name match ignores letter case.
        QTest::newRow("name contains, letter case ignored") << "姓名" << "tom" << "丙";
        // The region match is exact, so 城西 finds 乙 but not Tommy丙 in 城西东.
        QTest::newRow("region exact") << "区域" << "城西" << "乙";
    }
    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(QString, text);
        QFETCH(QString, names);
        ShopFixture f;
        f.db().exec("insert into 区域 (区域) values ('城东'), ('城西')");
        addMember(f.db(), {{"客户姓名", "甲"}, {"联系电话", "138,0571"}, {"QQ", "7788"}, {"客户地区", "城东"}});
        addMember(f.db(), {{"客户姓名", "乙"}, {"联系电话", "1391"}, {"客户地区", "城西"}});
        addMember(f.db(), {{"客户姓名", "Tommy丙"}, {"客户地区", "城西东"}});
        Tkehu_list list;
        list.show();
        // Only the box captioned with the filter is ticked, and all three text edits get the same
        // text, which shows that unticked filters are ignored.
        for (QCheckBox *c : list.findChildren<QCheckBox *>())
            c->setChecked(c->text() == filter);
        list.Edit1->setText(text);
        list.Edit2->setText(text);
        list.Edit3->setText(text);
        if (filter == "区域")
            list.ComboBox1->setCurrentText(text);
        QTest::mouseClick(list.Button1, Qt::LeftButton);
        // Tommy丙 is shortened to 丙 so the expected names stay short.
        QCOMPARE(listed(list.ADOQuery1, "客户姓名").replace("Tommy丙", "丙"), names);
    }

    // On 29 February only members born on 29 February; a member entered in the window with
    // that birthday included.
    void birthdayTodayOnLeapDay()
    {
        ShopFixture f;
        // The fixture clock makes today 2028-02-29.
        f.clock.time = QDateTime(QDate(2028, 2, 29), QTime(9, 0));
        // Members are named by birthday as MMdd: 0228, 0301 and 0229. Only 0229 may match, not the
        // days on either side of a missing 29 February.
        for (const QDate &d : {QDate(1999, 2, 28), QDate(2000, 3, 1), QDate(1996, 2, 29)})
            addMember(f.db(), {{"客户姓名", d.toString("MMdd")}, {"生日", d},
                               {"生日月", d.month()}, {"生日日", d.day()}});
        Tkehu_list list;
        list.show();
        list.Button2Click();
        Tkehu_add *w = list.memberWindow();
        fillMember(w, "新");
        // The date is typed into the editor, so the month and day are split from typed input
        // rather than from setDate.
        QTest::mouseClick(w->DateEdit1, Qt::LeftButton, {}, QPoint(w->DateEdit1->width() / 2, 5));
        testsupport::typeText(w->DateEdit1, "20000229");
        w->Button1Click();
        list.CheckBox5->setChecked(true);
        list.Button1Click();
        // 0229 stored directly and 新 entered in the window both match.
        QCOMPARE(listed(list.ADOQuery1, "客户姓名"), QString("0229,新"));
        QCOMPARE(listed(list.ADOQuery1, "生日"), QString("1996-02-29,2000-02-29"));
    }

    // A birthday cleared in the window, or changed in the grid's cell, moves its month and
    // day along.
    void birthdayChangesKeepTheSearchRight()
    {
        ShopFixture f;
        f.clock.time = QDateTime(QDate(2026, 5, 4), QTime(9, 0));
        addMember(f.db(), {{"客户姓名", "甲"}, {"客户地区", "东"}, {"联系电话", "1"}, {"联系地址", "路"},
                           {"生日", QDate(1990, 5, 4)}, {"生日月", 5}, {"生日日", 4}});
        addMember(f.db(), {{"客户姓名", "乙"}});
        Tkehu_list list;
        list.show();
        list.Button4Click();
        Tkehu_add *w = list.memberWindow();
        QCOMPARE(w->DateEdit1->date(), QDate(1990, 5, 4));
        // A null QDate clears the birthday, and its month must then be stored as 0.
        w->DateEdit1->setDate(QDate());
        w->Button1Click();
        w->close();
        list.ADOQuery1->setCurrentRow(1);
        const QModelIndex birthday = list.ADOQuery1->index(1, list.ADOQuery1->fieldIndex("生日"));
        QVERIFY(list.ADOQuery1->setData(birthday, "1980-05-04"));
        list.DBGridEh1->setCurrentIndex(list.ADOQuery1->index(0, birthday.column())); // leaves it
        // 甲, cleared in the window, now has 0, and 乙, set in the grid, has 5.
        QCOMPARE(column(f.db(), "select * from 客户资料 order by id", "生日月"), "0,5");
        list.CheckBox5->setChecked(true);
        list.Button1Click();
        // Today is 5 May, so only 乙, born 1980-05-04, matches and the cleared 甲 does not.
        QCOMPARE(listed(list.ADOQuery1, "客户姓名"), QString("乙"));
    }

    // Three clicks on a title: ascending, descending, storage order again. The black-list,
    // QQ and balance titles do not sort.
    void titleClicks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("orders");
        // Storage order is b, c, a. Names sort to a,b,c and then c,b,a. Points b 2, c 1, a 3 sort
        // ascending as c,b,a.
        QTest::newRow("name") << "客户姓名" << QStringList{"a,b,c", "c,b,a", "b,c,a"};
        QTest::newRow("points") << "积分" << QStringList{"c,b,a", "a,b,c", "b,c,a"};
        // These rows expect storage order after all three clicks.
        QTest::newRow("QQ") << "QQ" << QStringList(3, "b,c,a");
        QTest::newRow("balance") << "帐户余额" << QStringList(3, "b,c,a");
        QTest::newRow("black list") << "黑名单" << QStringList(3, "b,c,a");
    }
    void titleClicks()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, orders);
        ShopFixture f;
        for (auto [name, points] : {std::pair{"b", 2}, {"c", 1}, {"a", 3}})
            addMember(f.db(), {{"客户姓名", name}, {"积分", Money::fromInt(points)},
                               {"QQ", name}, {"帐户余额", Money::fromInt(points)}, {"黑名单", name}});
        Tkehu_list list;
        list.show();
        for (const QString &order : orders) {
            clickTitle(list.DBGridEh1, field);
            QCOMPARE(listed(list.ADOQuery1, "客户姓名"), order);
        }
    }

    // The root lists every member by id whatever the filters say; a region node lists its
    // own. A region added twice shows twice.
    void regionTree()
    {
        ShopFixture f;
        // 城西 is inserted twice and both rows show, sorted by name after 城东.
        f.db().exec("insert into 区域 (区域) values ('城西'), ('城东'), ('城西')");
        addMember(f.db(), {{"客户姓名", "甲"}, {"客户地区", "城西"}});
        addMember(f.db(), {{"客户姓名", "乙"}, {"客户地区", "城东"}});
        addMember(f.db(), {{"客户姓名", "丙"}, {"客户地区", "城西"}});
        Tkehu_list list;
        list.show();
        QTreeWidgetItem *root = list.TreeView1->topLevelItem(0);
        QCOMPARE(root->text(0), QString("全部区域"));
        QVERIFY(root->isExpanded());
        QStringList regions;
        for (int i = 0; i < root->childCount(); ++i)
            regions << root->child(i)->text(0);
        QCOMPARE(regions, (QStringList{"城东", "城西", "城西"}));
        // The filter's region choices hold the same three names, duplicate included.
        QCOMPARE(list.ComboBox1->count(), 3);

        // child(1) is the first 城西 node, whose members are 甲 and 丙.
        clickItem(list.TreeView1, root->child(1));
        QCOMPARE(listed(list.ADOQuery1, "客户姓名"), QString("甲,丙"));
        // Sorts by name, then ticks every filter with a name no member has, which empties the
        // list. Two more title clicks return the sort to storage order before the root is clicked.
        clickTitle(list.DBGridEh1, "客户姓名");
        for (QCheckBox *c : list.findChildren<QCheckBox *>())
            c->setChecked(true);
        list.Edit3->setText("没有");
        list.Button1Click();
        QCOMPARE(list.ADOQuery1->rowCount(), 0);
        clickTitle(list.DBGridEh1, "客户姓名");
        clickTitle(list.DBGridEh1, "客户姓名");
        clickItem(list.TreeView1, root);
        // The root lists all three members by id despite every ticked filter.
        QCOMPARE(listed(list.ADOQuery1, "客户姓名"), QString("甲,乙,丙"));
    }

    // Delete asks first; Cancel keeps the member, OK deletes the current one only.
    void deleteMember()
    {
        ShopFixture f;
        addMember(f.db(), {{"客户姓名", "甲"}});
        addMember(f.db(), {{"客户姓名", "乙"}});
        // A redemption record of member 2 (乙) must survive that member's deletion.
        f.db().exec("insert into 积分兑换记录 (客户编号, 客户姓名) values (2, '乙')");
        Tkehu_list list;
        list.show();
        list.ADOQuery1->setCurrentRow(1);
        // The first confirmation is answered Cancel, the second OK.
        f.messages.answers = {false, true};
        list.Button3Click();
        QCOMPARE(column(f.db(), "select * from 客户资料", "客户姓名"), "甲,乙");
        list.Button3Click();
        QCOMPARE(column(f.db(), "select * from 客户资料", "客户姓名"), "甲");
        QCOMPARE(column(f.db(), "select * from 积分兑换记录", "客户姓名"), "乙");
        QCOMPARE(f.messages.shown[0].text, QString("确实要删除吗？"));
        QCOMPARE(f.messages.shown[0].caption, QString("vuvadu"));

        // From an empty list: refused at once, nothing asked.
        list.CheckBox4->setChecked(true);
        // A name filter that matches nobody empties the list.
        list.Edit3->setText("没有");
        list.Button1Click();
        f.messages.clear();
        list.Button3Click();
        QCOMPARE(f.messages.texts(), QStringList{"没有可删除的客户资料"});
        QCOMPARE(f.messages.shown[0].kind, QString("info"));
    }

    // 删除 on an empty list says so at once, in every list of the register; nothing is asked.
    void deleteFromAnEmptyList()
    {
        ShopFixture f;
        Tqvyu_shezhi regions;
        regions.show();
        regions.Button2Click();
        TFkehu_leixing types;
        types.show();
        types.Button2Click();
        TFjifen_duihuan_shangpin gifts;
        gifts.show();
        gifts.Button2Click();
        // Each grid names its own empty table.
        QCOMPARE(f.messages.texts(),
                 (QStringList{"没有可删除的区域", "没有可删除的客户类型", "没有可删除的兑换商品"}));
        for (const auto &m : std::as_const(f.messages.shown))
            QCOMPARE(m.kind, QString("info"));
    }

    // Picking mode hands the double-clicked member over and closes; the ordinary register
    // opens the member instead.
    void doubleClick_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("picking") << "积分兑换";
        QTest::newRow("ordinary") << "";
    }
    void doubleClick()
    {
        QFETCH(QString, mode);
        ShopFixture f;
        addMember(f.db(), {{"客户姓名", "甲"}});
        const qint64 id = addMember(f.db(), {{"客户类型", "金卡"}, {"手工编码", "100"}, {"客户姓名", "乙"},
                                             {"客户单位", "厂"}, {"联系地址", "路"}, {"联系电话", "1"},
                                             {"积分", Money::parse("12.5")}});
        Tkehu_list list;
        // ListMode 积分兑换 turns the list into a picker, while the empty mode keeps the ordinary
        // register.
        list.setProperty("ListMode", mode);
        list.show();
        QList<members::Member> picked;
        connect(&list, &Tkehu_list::memberPicked, this,
                [&](const members::Member &m) { picked << m; });
        QTableView *grid = list.DBGridEh1;
        const QModelIndex cell = list.ADOQuery1->index(1, list.ADOQuery1->fieldIndex("客户姓名"));
        const QPoint at = grid->visualRect(cell).center();
        // A single click first makes the cell current, then the double click acts on row 1, 乙.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        if (mode.isEmpty()) {
            QVERIFY(picked.isEmpty());
            QVERIFY(list.isVisible());
            QVERIFY(list.memberWindow()->isVisible());
            QCOMPARE(list.memberWindow()->Edit1->text(), QString("乙"));
            QCOMPARE(list.memberWindow()->EditMode, 1);
            return;
        }
        QCOMPARE(picked.size(), 1);
        const members::Member &m = picked[0];
        // Every handed-over field is checked, points as text 12.5, against what was stored.
        QCOMPARE(QStringList({QString::number(m.id), m.type, m.card, m.name, m.company, m.address,
                              m.phone, m.pointsText}),
                 QStringList({QString::number(id), "金卡", "100", "乙", "厂", "路", "1", "12.5"}));
        QVERIFY(!list.isVisible());
    }

    // A name already there is added again; deleting a region leaves its members as they are
    // and takes it out of the member window's choices.
    void regions()
    {
        ShopFixture f;
        addMember(f.db(), {{"客户姓名", "甲"}, {"客户地区", "城东"}});
        Tqvyu_shezhi w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("客户区域设置"));
        // With Edit1 empty the add is refused with a prompt.
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(f.messages.texts(), QStringList{"请输入添加的部门信息"});
        w.Edit1->setText("城东");
        w.Button1Click();
        // Clicking twice adds 城东 twice, with no check for a name already there.
        w.Button1Click();
        w.Edit1->setText("城东北");
        w.Button1Click();
        QCOMPARE(listed(w.ADOQuery1, "区域"), QString("城东,城东,城东北"));
        // The input keeps its text after an add.
        QCOMPARE(w.Edit1->text(), QString("城东北"));

        f.messages.clear();
        // Cancel, then OK twice: both 城东 rows go, one after the other, from the current row.
        f.messages.answers = {false, true, true};
        w.ADOQuery1->setCurrentRow(0);
        for (int i = 0; i < 3; ++i)
            w.Button2Click();
        QCOMPARE(f.messages.shown[0].caption, QString("vuvadu"));
        QCOMPARE(column(f.db(), "select * from 区域", "区域"), "城东北");
        // 甲 keeps region 城东 though no 区域 row holds it any more.
        QCOMPARE(column(f.db(), "select * from 客户资料", "客户地区"), "城东");

        Tkehu_list list;
        list.show();
        list.Button4Click();
        // The window's region choices hold only 城东北, yet the member's stored 城东 shows as the
        // current text.
        QCOMPARE(list.memberWindow()->ComboBox2->count(), 1);
        QCOMPARE(list.memberWindow()->ComboBox2->currentText(), QString("城东"));
    }

    // Types are unique with letter case ignored; a rate must be a number or left empty.
    void addMemberType_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("message"); // empty: added
        QTest::addColumn<QString>("types");   // 客户类型:折扣率 after it
        QTest::newRow("rate 8.5") << "银卡" << "8.5" << "" << "VIP:10,银卡:8.5";
        QTest::newRow("no rate") << "银卡" << "" << "" << "VIP:10,银卡:";
        // "vip" clashes with the stored VIP because letter case is ignored.
        QTest::newRow("other letter case") << "vip" << "9" << "已有重复的客户类型！！" << "VIP:10";
        QTest::newRow("empty name") << "" << "9" << "请输入添加的客户类型" << "VIP:10";
        QTest::newRow("rate no number") << "银卡" << "九" << "“折扣率”必须是数字，“九”不是有效的数字"
                                        << "VIP:10";
        QTest::newRow("rate abc") << "银卡" << "abc" << "“折扣率”必须是数字，“abc”不是有效的数字"
                                  << "VIP:10";
        const QString range = "折扣率必须大于0，且不能大于10";
        QTest::newRow("rate 15") << "银卡" << "15" << range << "VIP:10";
        QTest::newRow("rate -1") << "银卡" << "-1" << range << "VIP:10";
        // The range excludes 0 and includes 10, so 0.01 and 10 pass while 0, −1, 10.01 and 15 are
        // refused.
        QTest::newRow("rate 0") << "银卡" << "0" << range << "VIP:10";
        QTest::newRow("rate 10.01") << "银卡" << "10.01" << range << "VIP:10";
        QTest::newRow("rate 0.01") << "银卡" << "0.01" << "" << "VIP:10,银卡:0.01";
        QTest::newRow("rate 10: no discount") << "银卡" << "10" << "" << "VIP:10,银卡:10";
    }
    void addMemberType()
    {
        QFETCH(QString, name);
        QFETCH(QString, rate);
        QFETCH(QString, message);
        QFETCH(QString, types);
        ShopFixture f;
        // One VIP type at rate 10 is there before each row's attempt.
        f.db().exec("insert into 客户类型 (客户类型, 折扣率) values ('VIP', :r)", {{"r", Money::fromInt(10)}});
        TFkehu_leixing w;
        w.show();
        w.Edit1->setText(name);
        w.Edit2->setText(rate);
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(f.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QStringList got;
        for (store::Query q = f.db().query("select * from 客户类型"); !q.eof(); q.next())
            got << q.text("客户类型") + ':' + q.text("折扣率");
        QCOMPARE(got.join(','), types);
        // The window's list is refreshed to match the table after every attempt.
        QCOMPARE(w.ADOQuery1->rowCount(), int(got.size()));
        // The typed name stays in its box whether it was added or refused.
        QCOMPARE(w.Edit1->text(), name);
    }

    // A rate changed in the grid is held to the same range when the grid leaves its row.
    void rateChangedInTheGrid_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("refusal"); // empty: stored
        QTest::newRow("15") << "15" << "折扣率必须大于0，且不能大于10";
        QTest::newRow("0") << "0" << "折扣率必须大于0，且不能大于10";
        QTest::newRow("9.5") << "9.5" << "";
    }
    void rateChangedInTheGrid()
    {
        QFETCH(QString, rate);
        QFETCH(QString, refusal);
        ShopFixture f;
        // Both types start at 9. Ordered by name, VIP comes before 金卡, so the edited rate comes
        // first in the result.
        f.db().exec("insert into 客户类型 (客户类型, 折扣率) values ('VIP', :r), ('金卡', :r)",
                    {{"r", Money::fromInt(9)}});
        TFkehu_leixing w;
        w.show();
        const int c = w.ADOQuery1->fieldIndex("折扣率");
        w.DBGridEh1->setCurrentIndex(w.ADOQuery1->index(0, c));
        QVERIFY(w.ADOQuery1->setData(w.ADOQuery1->index(0, c), rate));
        // Moving to row 1 makes the grid write row 0 and check its rate.
        w.DBGridEh1->setCurrentIndex(w.ADOQuery1->index(1, c));
        QCOMPARE(f.messages.texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        QCOMPARE(column(f.db(), "select * from 客户类型 order by 客户类型", "折扣率"),
                 refusal.isEmpty() ? rate + ",9" : "9,9");
        // Closing drops the refused rate.
        w.close();
        // Still 9,9 after closing for a refused rate, so it never reaches the table.
        QCOMPARE(column(f.db(), "select * from 客户类型 order by 客户类型", "折扣率"),
                 refusal.isEmpty() ? rate + ",9" : "9,9");
    }

    void deleteMemberType()
    {
        ShopFixture f;
        f.db().exec("insert into 客户类型 (客户类型) values ('普通'), ('金卡')");
        addMember(f.db(), {{"客户姓名", "甲"}, {"客户类型", "普通"}});
        TFkehu_leixing w;
        w.show();
        f.messages.answers = {false, true};
        // Both clicks ask about the current row 普通: the first is answered Cancel, the second OK.
        w.Button2Click();
        w.Button2Click();
        QCOMPARE(f.messages.shown[0].text, QString("确实要删除[普通]吗？"));
        QCOMPARE(f.messages.shown[0].caption, QString("voravovu"));
        QCOMPARE(column(f.db(), "select * from 客户类型", "客户类型"), "金卡");
        // A member of a deleted type keeps the type's name.
        QCOMPARE(column(f.db(), "select * from 客户资料", "客户类型"), "普通");
    }
};

SHOP_TEST(TestMemberWindows)
#include "tst_memberwindows.moc"
