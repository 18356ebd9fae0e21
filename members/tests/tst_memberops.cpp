/*
 * Tests the member operations that have no widgets, each on its own ShopFixture database: finding
 * a member by card as the checkout does, the taken-card check and its refusal, relative updates of
 * points and stored value, building the member search statement, and reading the discount-rate
 * box. Each test inserts its own members through the local addMember helper, which gives every
 * member 10 points and a balance of 10. It then compares texts read back from 客户资料, or the text of
 * the store::Refusal thrown. Data-driven tests pair a _data function of rows with their body
 * through QFETCH.
 */
#include "members/memberops.h"
#include "members/registerops.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"

using store::Money;
using testsupport::ShopFixture;

namespace {
// Inserts a member with 10 points and a balance of 10 and returns its id. The id is read as the
// largest in 客户资料, which relies on a new row getting the largest id.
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
        // Cards 12 and 215 also contain "1", but 甲 holds it exactly, and an exact match is taken
        // over partial ones.
        QTest::newRow("exact, part of two others") << "1" << "甲 1 10";
        // No card equals "15" and only 215 contains it, so the single partial match names 丙.
        QTest::newRow("no exact, part of one card") << "15" << "丙 215 10";
        // "2" is only part of 12 and 215: two partial matches give their count instead of a
        // member.
        QTest::newRow("no exact, part of two cards") << "2" << "没有相似的会员卡号数为：2个";
        // An exact card held by two members is just as ambiguous and gives the same count message.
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
        // A CardCheck carries either a member or a refusal text, so both are turned into one
        // string to meet the single result column.
        const QString got = c.member
            ? QStringList({c.member->name, c.member->card, c.member->pointsText}).join(' ')
            : c.refusal;
        QCOMPARE(got, result);
    }

    // Members: 甲 1, 乙 Ab, 丙 without a card, 丁 30, 戊 30. A card's holder is found as the
    // checkout finds it, exactly but for letter case; the member itself is no holder.
    void cardTakenBy_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<int>("except"); // the nth member added; 0: a new member
        QTest::addColumn<QString>("holder"); // empty: free
        QTest::newRow("held") << "1" << 0 << "甲";
        QTest::newRow("its own card") << "1" << 1 << "";
        QTest::newRow("letter case ignored") << "aB" << 0 << "乙";
        QTest::newRow("part of a card is free") << "3" << 0 << "";
        QTest::newRow("no card is nobody's") << "" << 0 << "";
        // With no member excepted, the first holder in insertion order (丁) is named.
        QTest::newRow("shared: the first other") << "30" << 0 << "丁";
        // Excepting the fourth member added, 丁, leaves the other holder, 戊.
        QTest::newRow("shared: the other one") << "30" << 4 << "戊";
    }
    void cardTakenBy()
    {
        QFETCH(QString, card);
        QFETCH(int, except);
        QFETCH(QString, holder);
        ShopFixture f;
        QList<qint64> ids;
        for (const auto &[no, name] : {std::pair{"1", "甲"}, {"Ab", "乙"}, {"", "丙"},
                                       {"30", "丁"}, {"30", "戊"}})
            ids << addMember(f.db(), no, name);
        // except counts from 1, so ids[except - 1] is that member's id; 0 excepts nobody.
        const std::optional<qint64> exceptId =
            except ? std::optional<qint64>(ids[except - 1]) : std::nullopt;
        QCOMPARE(members::cardTakenBy(f.db(), card, exceptId).value_or(QString()), holder);
        // refuseTakenCard must stay silent exactly when no holder is expected; otherwise the
        // QVERIFY fails, and a throw must carry kCardTaken filled in.
        try {
            members::refuseTakenCard(f.db(), card, exceptId);
            QVERIFY(holder.isEmpty());
        } catch (const store::Refusal &r) {
            // The message repeats the typed card, aB in the letter-case row, not the stored Ab.
            QCOMPARE(r.text(), QString("会员卡号“%1”已被客户“%2”使用").arg(card, holder));
        }
    }

    // Relative updates: each step starts from what is stored now.
    void pointsAndStoredValue()
    {
        ShopFixture f;
        auto &db = f.db();
        const qint64 id = addMember(db, "8", "甲");
        addMember(db, "9", "乙");
        // Points go 10 + 2.5 − 12 = 0.5. Credit and debit find the member by card, while redeem
        // and restore use its id.
        members::creditPoints(db, "8", Money::parse("2.5"));
        members::redeemPoints(db, id, Money::fromInt(12));
        QCOMPARE(pointsAndBalance(db, "甲"), QString("0.5 10"));
        // Points return to 0.5 + 12 − 2.5 = 10.
        members::restorePoints(db, id, Money::fromInt(12));
        members::debitPoints(db, "8", Money::parse("2.5"));
        members::spendStoredValue(db, "8", Money::fromInt(10)); // the whole balance
        QCOMPARE(pointsAndBalance(db, "甲"), QString("10 0"));
        // From a balance of 0, even 0.0001 over is refused with kBalanceShort.
        try {
            members::spendStoredValue(db, "8", Money::parse("0.0001"));
            QFAIL("spent more than the balance");
        } catch (const store::Refusal &r) {
            QCOMPARE(r.text(), members::kBalanceShort);
        }
        // The balance goes 0 + 3 = 3, and 乙 with card 9 must still read "10 10", so an update by
        // card touches only that card's member.
        members::refundStoredValue(db, "8", Money::fromInt(3));
        QCOMPARE(pointsAndBalance(db, "甲"), QString("10 3"));
        QCOMPARE(pointsAndBalance(db, "乙"), QString("10 10"));
        // No step, not even the refused spend, may leave a transaction open.
        QVERIFY(!db.inTransaction());
    }

    // Criteria: region, phone, QQ, birthday today, name; "-" leaves a filter unticked.
    void memberSearch_data()
    {
        QTest::addColumn<QStringList>("criteria");
        QTest::addColumn<QString>("clauses");
        QTest::addColumn<QStringList>("params"); // name=value
        // With all five unticked the statement is the bare base, with no clause and no parameter.
        const QStringList none{"-", "-", "-", "-", "-"};
        QTest::newRow("nothing ticked: every member") << none << "" << QStringList{};
        QTest::newRow("region exact, name contains")
            << QStringList{"城东", "-", "-", "-", "张"}
            << " and 客户地区=:客户地区 and 客户姓名 like :客户姓名"
            << QStringList{"客户地区=城东", "客户姓名=%张%"};
        QTest::newRow("phone ticked and empty: any phone")
            << QStringList{"-", "", "-", "-", "-"} << " and 联系电话 like :联系电话"
            << QStringList{"联系电话=%%"};
        // Today is 2028-02-29 here, so the birthday clause binds 生日月=2 and 生日日=29. The blanks in
        // "城 西" and " 138" reach the parameters untouched.
        QTest::newRow("all five in fixed order, nothing trimmed")
            << QStringList{"城 西", " 138", "12", "y", "李"}
            << " and 客户地区=:客户地区 and 联系电话 like :联系电话 and QQ like :QQ"
               " and 生日月=:生日月 and 生日日=:生日日 and 客户姓名 like :客户姓名"
            << QStringList{"客户地区=城 西", "联系电话=% 138%", "QQ=%12%", "生日月=2",
                           "生日日=29", "客户姓名=%李%"};
    }
    void memberSearch()
    {
        QFETCH(QStringList, criteria);
        QFETCH(QString, clauses);
        QFETCH(QStringList, params);
        members::MemberCriteria c;
        // Copies criterion i into the filter's text when a field is given and reports the filter
        // ticked unless the criterion is "-". The birthday filter has no text, hence nullptr.
        const auto ticked = [&](int i, QString *text) {
            if (text)
                *text = criteria[i];
            return criteria[i] != "-";
        };
        c.region = ticked(0, &c.regionText);
        c.phone = ticked(1, &c.phoneText);
        c.qq = ticked(2, &c.qqText);
        c.birthdayToday = ticked(3, nullptr);
        c.name = ticked(4, &c.nameText);
        // A leap day shows that month and day are taken from the date passed in.
        const members::Statement s = members::memberSearch(c, QDate(2028, 2, 29));
        QCOMPARE(s.sql, "select * from 客户资料 where 1=1" + clauses);
        for (const QString &p : params) {
            // section('=', 1) keeps everything after the first '=' as the expected value.
            const QString name = p.section('=', 0, 0);
            QCOMPARE(s.params.value(name).toString(), p.section('=', 1));
        }
    }

    void discountRate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored"); // the rate, "null", or the refusal
        QTest::newRow("full price") << "10" << "10";
        QTest::newRow("decimal") << "8.5" << "8.5";
        // An empty box is no rate: the optional is empty and prints as "null".
        QTest::newRow("empty box") << "" << "null";
        QTest::newRow("letters") << "九折" << "“折扣率”必须是数字，“九折”不是有效的数字";
        // Blanks only is not empty: it is refused as an empty number instead of being stored as
        // none.
        QTest::newRow("blanks only") << "  " << "“折扣率”是空的，请输入数字";
    }
    void discountRate()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QString got;
        try {
            const std::optional<Money> rate = members::discountRate(text);
            // A rate prints through Money::toString, so "8.5" must come back as "8.5" with no
            // padding.
            got = rate ? rate->toString() : "null";
        } catch (const store::Refusal &r) {
            got = r.text();
        }
        QCOMPARE(got, stored);
    }
};

SHOP_TEST(TestMemberOps)
#include "tst_memberops.moc"
