#include "members/memberops.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"

using store::Money;
using testsupport::ShopFixture;

namespace {
qint64 addMember(store::Database &db, const QString &card, const QString &name)
{
    db.exec("insert into 客户资料 (手工编码, 客户姓名, 积分, 帐户余额) values (:c, :n, :p, :b)",
            {{"c", card}, {"n", name}, {"p", Money::fromInt(10)}, {"b", Money::fromInt(10)}});
    return db.query("select max(id) as id from 客户资料").integer("id");
}

QString pointsAndBalance(store::Database &db, const QString &name)
{
    const store::Query q = db.query("select * from 客户资料 where 客户姓名=:n", {{"n", name}});
    return q.text("积分") + ' ' + q.text("帐户余额");
}
} // namespace

class TestMemberOps : public QObject
{
    Q_OBJECT
private slots:
    // Members: 甲 1, 乙 12, 丙 215, 丁 30, 戊 30.
    void checkCard_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("result"); // the member's name, card and points, or the refusal
        QTest::newRow("exact, part of two others") << "1" << "甲 1 10";
        QTest::newRow("no exact, part of one card") << "15" << "丙 215 10";
        QTest::newRow("no exact, part of two cards") << "2" << "没有相似的会员卡号数为：2个";
        QTest::newRow("held by two members") << "30" << "没有相似的会员卡号数为：2个";
        QTest::newRow("none") << "9" << "没有找到相似的会员卡号";
    }
    void checkCard()
    {
        QFETCH(QString, card);
        QFETCH(QString, result);
        ShopFixture f;
        for (const auto &[no, name] : {std::pair{"1", "甲"}, {"12", "乙"}, {"215", "丙"},
                                       {"30", "丁"}, {"30", "戊"}})
            addMember(f.db(), no, name);
        const members::CardCheck c = members::checkCard(f.db(), card);
        const QString got = c.member
            ? QStringList({c.member->name, c.member->card, c.member->pointsText}).join(' ')
            : c.refusal;
        QCOMPARE(got, result);
    }

    // Relative updates: each step starts from what is stored now.
    void pointsAndStoredValue()
    {
        ShopFixture f;
        auto &db = f.db();
        const qint64 id = addMember(db, "8", "甲");
        addMember(db, "9", "乙");
        members::creditPoints(db, "8", Money::parse("2.5"));
        members::redeemPoints(db, id, Money::fromInt(12));
        QCOMPARE(pointsAndBalance(db, "甲"), QString("0.5 10"));
        members::restorePoints(db, id, Money::fromInt(12));
        members::debitPoints(db, "8", Money::parse("2.5"));
        members::spendStoredValue(db, "8", Money::fromInt(10)); // the whole balance
        QCOMPARE(pointsAndBalance(db, "甲"), QString("10 0"));
        try {
            members::spendStoredValue(db, "8", Money::parse("0.0001"));
            QFAIL("spent more than the balance");
        } catch (const store::Refusal &r) {
            QCOMPARE(r.text(), members::kBalanceShort);
        }
        members::refundStoredValue(db, "8", Money::fromInt(3));
        QCOMPARE(pointsAndBalance(db, "甲"), QString("10 3"));
        QCOMPARE(pointsAndBalance(db, "乙"), QString("10 10"));
        QVERIFY(!db.inTransaction());
    }
};

SHOP_TEST(TestMemberOps)
#include "tst_memberops.moc"
