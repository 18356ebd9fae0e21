/*
 * Tests points redemption from four sides: the members::redeem operation, the desk window
 * TFjifen_duihuan, the query window TFjifen_duihuan_chaxun with its undo button, and the gift list
 * TFjifen_duihuan_shangpin. The helpers in the anonymous namespace write rows straight through
 * store::Database and read them back, so every check can look at the tables as well as the
 * widgets. Each test builds its own ShopFixture, so no rows carry over from one test to the next.
 * The fixture's message recorder (f.messages) holds the boxes shown and can be given answers for
 * confirmations, and its clock gives the current day.
 */
#include "members/giftlist.h"
#include "members/memberlist.h"
#include "members/redemption.h"
#include "members/redemptionops.h"
#include "members/redemptionquery.h"

#include "store/recordset.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"
#include "ui/grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using store::Money;
using testsupport::ShopFixture;

namespace {
// Lets the tests write amounts as text literals; the UTF-8 bytes go through Money::parse.
Money m(const char *text) { return Money::parse(QString::fromUtf8(text)); }

// The member's type, unit, address and phone are fixed values; only the name, card and points
// vary.
qint64 addMember(store::Database &db, const QString &name, const QString &card, const char *points)
{
    db.exec("insert into 客户资料 (客户姓名, 手工编码, 积分, 客户类型, 客户单位, 联系地址, 联系电话) "
            "values (:n, :c, :p, '金卡', '厂', '路', '1')",
            {{"n", name}, {"c", card}, {"p", m(points)}});
    // The new id is taken as max(id), so this relies on the row just inserted having the highest
    // id, with nothing else writing to the fixture's database.
    return db.query("select max(id) as id from 客户资料").integer("id");
}

Money pointsOf(store::Database &db, qint64 id)
{
    // Reads the member's points as Money, so callers compare them with Money values or their
    // toString text.
    return db.query("select 积分 from 客户资料 where id=:id", {{"id", id}}).money("积分");
}

void addGift(store::Database &db, const QString &name, const char *points)
{
    // The points are stored as Money parsed from text, e.g. "12.5".
    db.exec("insert into 积分兑换商品 (商品名称, 兑换积分) values (:n, :p)", {{"n", name}, {"p", m(points)}});
}

void addRecord(store::Database &db, qint64 id, const QString &name, const QDate &day,
               const QString &gift, const char *points)
{
    // Writes a record directly, without members::redeem, so no member's points change; the remark
    // is left empty.
    db.exec("insert into 积分兑换记录 (客户编号,客户姓名,兑换日期,兑换礼品,兑换积分,备注) "
            "values (:i, :n, :d, :g, :p, '')",
            {{"i", id}, {"n", name}, {"d", day}, {"g", gift}, {"p", m(points)}});
}

// Each record as "客户编号,客户姓名,兑换日期,兑换礼品,兑换积分,备注".
QStringList records(store::Database &db)
{
    QStringList out;
    // There is no order by, so tests comparing more than one row depend on the order the rows come
    // back in.
    for (store::Query q = db.query("select * from 积分兑换记录"); !q.eof(); q.next()) {
        QStringList v;
        for (const char *c : {"客户编号", "客户姓名", "兑换日期", "兑换礼品", "兑换积分", "备注"})
            v << q.text(c);
        out << v.join(',');
    }
    return out;
}

// The refusal's text, "error" for any other failure, empty when it went through.
QString outcome(const std::function<void()> &f)
{
    try {
        f();
    } catch (const store::Refusal &r) {
        return r.text();
    } catch (const store::Error &) {
        return "error";
    }
    // An empty string means the call went through; the redeem data rows use "" for success.
    return QString();
}

void retype(QLineEdit *e, const QString &text)
{
    // Clearing first makes the typed text replace the old contents instead of adding to them.
    e->clear();
    testsupport::typeText(e, text);
}
} // namespace

class TestRedemption : public QObject
{
    Q_OBJECT
private slots:
    // A member holding 100 points; the refusals write nothing.
    void redeem_data()
    {
        // redeem() turns "id" into the new member's id and "gone" into id + 1; any other value is
        // used as it stands.
        QTest::addColumn<QString>("memberNo"); // "id" for the member's own
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("left");
        // With 100 points held, redeeming 100 leaves 0 and redeeming 0.5 leaves 99.5; 100.0001 is
        // above the balance and is refused.
        QTest::newRow("exactly every point") << "id" << "100" << "" << "0";
        QTest::newRow("a fraction") << "id" << "0.5" << "" << "99.5";
        QTest::newRow("one unit too many") << "id" << "100.0001" << members::kPointsShort << "100";
        QTest::newRow("no member identified")
            << members::kNoMemberNo << "10" << members::kRedemptionNeedsMember << "100";
        QTest::newRow("zero points")
            << "id" << "0" << members::kRedemptionPointsNotPositive << "100";
        QTest::newRow("negative points")
            << "id" << "-5" << members::kRedemptionPointsNotPositive << "100";
        // An empty points text is not a number; the failure is a store::Error other than a
        // Refusal, so the outcome is "error".
        QTest::newRow("points no number") << "id" << "" << "error" << "100";
        // id + 1 names no member, because only one member is added.
        QTest::newRow("member deleted meanwhile")
            << "gone" << "10" << members::kRedemptionMemberGone << "100";
    }
    void redeem()
    {
        QFETCH(QString, memberNo);
        QFETCH(QString, points);
        QFETCH(QString, outcome);
        QFETCH(QString, left);
        ShopFixture f;
        auto &db = f.db();
        // Card "100", holding 100 points.
        const qint64 id = addMember(db, "甲", "100", "100");
        members::Redemption r;
        r.memberNo = memberNo == "id"     ? QString::number(id)
                     : memberNo == "gone" ? QString::number(id + 1)
                                          : memberNo;
        r.name = "甲";
        r.date = QDate(2026, 12, 12);
        r.gift = "毛巾";
        r.points = points;
        // The :: prefix is needed because the local QString named outcome hides the helper.
        QCOMPARE(::outcome([&] { members::redeem(db, r); }), outcome);
        // The balance is compared as text, so e.g. 99.5 must print exactly as "99.5".
        QCOMPARE(pointsOf(db, id).toString(), left);
        // On success there is exactly one record with the typed points text and an empty remark;
        // after a refusal there is none.
        const QStringList expected = outcome.isEmpty()
            ? QStringList{QString::number(id) + ",甲,2026-12-12,毛巾," + points + ","}
            : QStringList();
        QCOMPARE(records(db), expected);
    }

    // Find by card, choose a gift, change its points by hand, redeem; the window starts afresh
    // each time it is shown.
    void redeemAtTheDesk()
    {
        ShopFixture f;
        auto &db = f.db();
        const qint64 id = addMember(db, "甲", "100", "100");
        addGift(db, "雨伞", "80");
        addGift(db, "毛巾", "30");
        TFjifen_duihuan w;
        w.show();
        // Label10 shows 无 while no member has been found.
        QCOMPARE(w.Label10->text(), QString("无"));
        QCOMPARE(w.ComboBox3->count(), 2);
        QCOMPARE(w.ComboBox3->itemText(0), QString("雨伞"));

        testsupport::typeText(w.Edit1, "100");
        // Button3 looks up the card in Edit1. With one match it puts the member id in Label10 and
        // fills the name, type, unit, points, phone and address boxes.
        QTest::mouseClick(w.Button3, Qt::LeftButton);
        QCOMPARE(QStringList({w.Label10->text(), w.ComboBox1->currentText(),
                              w.ComboBox2->currentText(),
                              w.Edit2->text(), w.Edit3->text(), w.Edit4->text(), w.Edit5->text()}),
                 QStringList({QString::number(id), "甲", "金卡", "厂", "100", "1", "路"}));

        w.ComboBox3->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt sends only on user choice, so the test
        // emits it itself to make Edit6 take the gift's points.
        emit w.ComboBox3->activated(0);
        QCOMPARE(w.Edit6->text(), QString("80"));
        // The points can be changed by hand; 100 equals the balance, so the member ends at zero.
        retype(w.Edit6, "100");
        testsupport::typeText(w.Edit7, "生日");
        // Button1 redeems: it shows 录入完毕, hides the window and writes the record with Edit7 as its
        // remark.
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(f.messages.texts(), QStringList{"录入完毕"});
        QVERIFY(!w.isVisible());
        // A default Money is expected for a zero balance.
        QCOMPARE(pointsOf(db, id), Money());
        QCOMPARE(records(db), QStringList{QString::number(id) + ",甲,2026-12-12,雨伞,100,生日"});

        // Showing the window again resets every box and Label10.
        w.show();
        for (QLineEdit *e : {w.Edit1, w.Edit2, w.Edit3, w.Edit4, w.Edit5, w.Edit6, w.Edit7})
            QVERIFY(e->text().isEmpty());
        QCOMPARE(w.Label10->text(), QString("无"));
        QVERIFY(w.ComboBox1->currentText().isEmpty());
        QVERIFY(w.ComboBox3->currentText().isEmpty());
    }

    // An unknown card leaves the boxes as they were but no member: nothing can be redeemed.
    void unknownCard()
    {
        ShopFixture f;
        auto &db = f.db();
        addMember(db, "甲", "100", "100");
        TFjifen_duihuan w;
        w.show();
        testsupport::typeText(w.Edit1, "100");
        // Calling the slot directly does the same lookup as a click; it finds 甲, so the boxes are
        // filled.
        w.Button3Click();
        retype(w.Edit1, "999");
        // The second lookup finds no one: it shows kNewCustomer and resets Label10, while the
        // boxes keep 甲's values.
        QTest::mouseClick(w.Button3, Qt::LeftButton);
        QCOMPARE(f.messages.texts(), QStringList{members::kNewCustomer});
        QCOMPARE(w.Label10->text(), QString("无"));
        QCOMPARE(w.ComboBox1->currentText(), QString("甲"));
        QCOMPARE(w.Edit3->text(), QString("100"));

        w.Edit6->setText("10");
        f.messages.clear();
        // Without an id in Label10 the redemption is refused, the window stays open and no record
        // is written.
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(f.messages.texts(), QStringList{members::kRedemptionNeedsMember});
        QVERIFY(w.isVisible());
        QVERIFY(records(db).isEmpty());
    }

    // A card two members share, or none typed, opens the member list for picking; the
    // double-clicked member fills the window.
    void pickingList_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QStringList>("messages");
        // Both members share card 200, so a lookup on it shows kCardNotUnique before opening the
        // list; an empty card opens the list without a message.
        QTest::newRow("shared card") << "200" << QStringList{members::kCardNotUnique};
        QTest::newRow("no card") << "" << QStringList();
    }
    void pickingList()
    {
        QFETCH(QString, card);
        QFETCH(QStringList, messages);
        ShopFixture f;
        auto &db = f.db();
        addMember(db, "甲", "200", "5");
        const qint64 second = addMember(db, "乙", "200", "7");
        TFjifen_duihuan w;
        w.show();
        testsupport::typeText(w.Edit1, card);
        QTest::mouseClick(w.Button3, Qt::LeftButton);
        QCOMPARE(f.messages.texts(), messages);
        Tkehu_list *list = w.memberList();
        QVERIFY(list->isVisible());
        // The list is opened in 积分兑换 mode.
        QCOMPARE(list->ListMode, QString("积分兑换"));

        QTableView *grid = list->DBGridEh1;
        // Row 1 of the list's query is expected to hold 乙, the second member added.
        const QModelIndex cell = list->ADOQuery1->index(1, list->ADOQuery1->fieldIndex("客户姓名"));
        const QPoint at = grid->visualRect(cell).center();
        // Click first to select the row, then double-click the same cell's centre to pick it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(!list->isVisible());
        QCOMPARE(w.Label10->text(), QString::number(second));
        QCOMPARE(w.ComboBox1->currentText(), QString("乙"));
        QCOMPARE(w.Edit3->text(), QString("7"));
    }

    // Both end days are included; the name and the gift match exactly.
    void query_data()
    {
        // When from is after to, CheckBox1 is left off, so the rows using 1 and 0 search every
        // day.
        QTest::addColumn<int>("fromDay"); // days from today; no range when from > to
        QTest::addColumn<int>("toDay");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("gift");
        QTest::addColumn<QStringList>("found"); // name and gift: yesterday 甲 雨伞, today
                                                // 甲 毛巾, tomorrow 乙 毛巾
        QTest::newRow("today") << 0 << 0 << "" << "" << QStringList{"甲 毛巾"};
        QTest::newRow("yesterday to today")
            << -1 << 0 << "" << "" << QStringList{"甲 雨伞", "甲 毛巾"};
        QTest::newRow("every day, one name")
            << 1 << 0 << "乙" << "" << QStringList{"乙 毛巾"};
        // 甲甲 does not match 甲, so the name filter is exact, not a partial match.
        QTest::newRow("part of a name finds nothing") << 1 << 0 << "甲甲" << "" << QStringList();
        QTest::newRow("a gift") << 1 << 0 << "" << "毛巾"
                                << QStringList{"甲 毛巾", "乙 毛巾"};
    }
    void query()
    {
        QFETCH(int, fromDay);
        QFETCH(int, toDay);
        QFETCH(QString, name);
        QFETCH(QString, gift);
        QFETCH(QStringList, found);
        ShopFixture f;
        auto &db = f.db();
        // The records fall on yesterday, today and tomorrow of the fixture clock's day.
        const QDate today = f.clock.time.date();
        addRecord(db, 1, "甲", today.addDays(-1), "雨伞", "1");
        addRecord(db, 1, "甲", today, "毛巾", "2");
        addRecord(db, 2, "乙", today.addDays(1), "毛巾", "3");
        TFjifen_duihuan_chaxun w;
        w.show();
        QCOMPARE(w.DateTimePicker1->date(), today);
        QCOMPARE(w.DateTimePicker2->date(), today);
        // Each check box turns its filter on; an unchecked filter is ignored even when its box
        // holds text.
        w.CheckBox1->setChecked(fromDay <= toDay);
        w.DateTimePicker1->setDate(today.addDays(fromDay));
        w.DateTimePicker2->setDate(today.addDays(toDay));
        w.CheckBox2->setChecked(!name.isEmpty());
        w.ComboBox1->setEditText(name);
        w.CheckBox3->setChecked(!gift.isEmpty());
        w.Edit1->setText(gift);
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QStringList listed;
        // The listed order is compared, so the expected lists follow the order the records were
        // added in.
        for (int r = 0; r < w.ADOQuery1->rowCount(); ++r)
            listed << w.ADOQuery1->valueAt(r, "客户姓名").toString() + ' '
                          + w.ADOQuery1->valueAt(r, "兑换礼品").toString();
        QCOMPARE(listed, found);
    }

    // 删除 gives the points back to the member, also when they were spent meanwhile; a gone
    // member loses nothing more, the record goes.
    void undo()
    {
        ShopFixture f;
        auto &db = f.db();
        // 甲 starts at 0 points and 乙 at 5, so any refund is visible.
        const qint64 a = addMember(db, "甲", "100", "0");
        const qint64 b = addMember(db, "乙", "200", "5");
        const QDate today = f.clock.time.date();
        addRecord(db, a, "甲", today, "毛巾", "30");
        addRecord(db, b, "乙", today, "雨伞", "80");
        TFjifen_duihuan_chaxun w;
        w.show();
        // Nothing listed yet.
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        // Undo before any query finds no listed row.
        QCOMPARE(f.messages.texts(), QStringList{members::kNothingToUndo});

        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(w.ADOQuery1->rowCount(), 2);
        f.messages.clear();
        // Undo acts on the current row, 甲's 30-point record: 甲 goes from 0 to 30, one record
        // remains and a 撤销积分兑换 entry is logged.
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QCOMPARE(f.messages.texts(), QStringList{members::kRedemptionUndone});
        QCOMPARE(pointsOf(db, a), m("30"));
        QCOMPARE(records(db).size(), 1);
        QCOMPARE(db.query("select * from 操作日志").text("事件类型"), QString("撤销积分兑换"));

        // With 乙 deleted, undoing 乙's record still removes it and clears the listed row.
        db.exec("delete from 客户资料 where id=:id", {{"id", b}});
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QVERIFY(records(db).isEmpty());
        QCOMPARE(w.ADOQuery1->rowCount(), 0);

        // An empty result.
        f.messages.clear();
        // With no rows left, undo shows kNothingToUndo again and changes no points.
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QCOMPARE(f.messages.texts(), QStringList{members::kNothingToUndo});
        QCOMPARE(pointsOf(db, a), m("30"));
    }

    // A record undone on another desk since it was listed gives no points back here.
    void undoIsAllOrNothing()
    {
        ShopFixture f;
        auto &db = f.db();
        const qint64 a = addMember(db, "甲", "100", "0");
        addRecord(db, a, "甲", f.clock.time.date(), "毛巾", "30");
        TFjifen_duihuan_chaxun w;
        w.show();
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        // The record is removed behind the listed result, as another desk would do it.
        db.exec("delete from 积分兑换记录");
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        // The undo fails with one error box. 甲 gets no points back, the stale row is dropped and
        // nothing is logged, so the refund and the log entry are not kept without the delete.
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].kind, QString("error"));
        QCOMPARE(pointsOf(db, a), Money());
        QCOMPARE(w.ADOQuery1->rowCount(), 0);
        QVERIFY(db.query("select * from 操作日志").isEmpty());
    }

    // Cheapest first; 保存 writes the typed row; 删除 asks.
    void giftList()
    {
        ShopFixture f;
        auto &db = f.db();
        addGift(db, "雨伞", "80");
        addGift(db, "毛巾", "30");
        TFjifen_duihuan_shangpin w;
        w.show();
        // The list is sorted by points, so 毛巾 at 30 comes before 雨伞 at 80.
        QCOMPARE(w.ADOQuery1->valueAt(0, "商品名称").toString(), QString("毛巾"));
        QCOMPARE(w.ADOQuery1->rowCount(), 2);

        // Nothing being edited: 保存 does nothing.
        QTest::mouseClick(w.Button3, Qt::LeftButton);
        QVERIFY(f.messages.shown.isEmpty());

        // A second 添加 drops a row left blank and keeps one typed in.
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(w.ADOQuery1->rowCount(), 3);
        w.ADOQuery1->setField("商品名称", "水杯");
        w.ADOQuery1->setField("兑换积分", "12.5");
        // 保存 writes the typed row and shows 保存成功; 12.5 is stored as that Money amount.
        QTest::mouseClick(w.Button3, Qt::LeftButton);
        QCOMPARE(f.messages.texts(), QStringList{"保存成功"});
        QCOMPARE(db.query("select * from 积分兑换商品 where 商品名称='水杯'").money("兑换积分"),
                 m("12.5"));
        // 杯垫 gets a name but no points; the next 添加 keeps it because it was typed in, and writes
        // it.
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        w.ADOQuery1->setField("商品名称", "杯垫");
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        // giftNames lists the four gifts in the order they were added.
        QCOMPARE(members::giftNames(db), QStringList({"雨伞", "毛巾", "水杯", "杯垫"}));
        // The blank row the last 添加 left is not written on closing.
        w.close();
        w.show();
        QCOMPARE(w.ADOQuery1->rowCount(), 4);

        // The first row is the gift without a price.
        f.messages.clear();
        // The first confirmation is declined, so nothing is deleted; the second is accepted and
        // removes 杯垫.
        f.messages.answers = {false, true};
        w.ADOQuery1->setCurrentRow(0);
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QCOMPARE(db.query("select count(*) as n from 积分兑换商品").integer("n"), 4);
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QCOMPARE(f.messages.texts(), QStringList(2, "确实要删除吗？"));
        // The confirmation caption is compared verbatim.
        QCOMPARE(f.messages.shown[0].caption, QString("澄垣voravovu"));
        QCOMPARE(members::giftNames(db), QStringList({"雨伞", "毛巾", "水杯"}));
    }
};

SHOP_TEST(TestRedemption)
#include "tst_redemption.moc"
