/*
 * Drives the store library's exact money arithmetic, daily document numbering, SQL text rewriting
 * and display formatting through table-driven Qt tests. Money values are compared by their integer
 * units, ten thousand to the whole (12 is 120000), so the parse, format and arithmetic cases pin
 * rounding and range exactly. Each _data slot fills rows that the matching slot fetches by column
 * name. Refusals are caught as store::Error or store::Refusal and compared by their text, so the
 * wording of a message is part of what is checked. SQL cases compare the rewritten statement
 * character for character, spaces and newlines included.
 */
#include "store/dailynumber.h"
#include "store/database.h"
#include "store/dates.h"
#include "store/error.h"
#include "store/money.h"
#include "store/sqltext.h"
#include "testsupport/testmain.h"

using store::Money;

class TestArithmetic : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives input text and the expected units at four decimals. A fifth decimal is
    // rounded half to even: "0.00005" is 0.5 units and goes to 0, while "0.00015" is 1.5 units and
    // goes to 2.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("units");
        QTest::newRow("whole") << "12" << qint64(120000);
        QTest::newRow("fraction") << "12.5" << qint64(125000);
        QTest::newRow("negative") << "-0.5" << qint64(-5000);
        QTest::newRow("plus sign, blanks") << " +3.1 " << qint64(31000);
        QTest::newRow("leading point") << ".25" << qint64(2500);
        QTest::newRow("trailing point") << "7." << qint64(70000);
        QTest::newRow("half to even, down") << "0.00005" << qint64(0);
        QTest::newRow("half to even, up") << "0.00015" << qint64(2);
        QTest::newRow("above half") << "0.000051" << qint64(1);
        // -0.00025 is -2.5 units; half to even gives -2, so a tie on a negative value goes to the
        // even neighbour, not away from zero.
        QTest::newRow("negative half") << "-0.00025" << qint64(-2);
        // 1.23456789… is 12345.6789… units, which rounds to 12346, so digits past the fifth
        // decimal are read rather than cut off.
        QTest::newRow("many decimals") << "1.23456789012345678901234" << qint64(12346);
        // 922337203685477.5807 scaled by 10000 is exactly the largest qint64, so the full range is
        // accepted without loss.
        QTest::newRow("largest") << "922337203685477.5807" << qint64(9223372036854775807LL);
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(qint64, units);
        QCOMPARE(Money::parse(text).units(), units);
    }

    // Each malformed text is refused with a message quoting the input. A value one unit past the
    // largest gets a range message naming the limit instead.
    void parseRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters") << "abc" << "“abc”不是有效的数字";
        QTest::newRow("empty") << "" << "“”不是有效的数字";
        QTest::newRow("two points") << "1.2.3" << "“1.2.3”不是有效的数字";
        QTest::newRow("sign only") << "-" << "“-”不是有效的数字";
        QTest::newRow("exponent") << "1e3" << "“1e3”不是有效的数字";
        QTest::newRow("separator") << "1,000" << "“1,000”不是有效的数字";
        QTest::newRow("two signs") << "--5" << "“--5”不是有效的数字";
        QTest::newRow("sign behind") << "5-" << "“5-”不是有效的数字";
        // Once scaled, this is one unit above the qint64 maximum, so the overflow check refuses it
        // and not the syntax check.
        QTest::newRow("too large") << "922337203685477.5808" << "金额超出允许范围（±922337203685477.5807）";
    }
    // A return from parse counts as failure; only a store::Error with exactly the expected text
    // passes.
    void parseRefused()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            Money::parse(text);
            QFAIL("accepted");
        } catch (const store::Error &e) {
            QCOMPARE(e.text(), message);
        }
    }

    // An input's text: a refusal names the input and says what is wrong with it.
    void parseInput_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("blankIsZero");
        QTest::addColumn<QString>("result"); // the amount, or the refusal
        QTest::newRow("amount") << " 12.5 " << false << "12.5";
        // With blanks refused, empty text and all-space text get the same message, so blank text
        // is trimmed before the check.
        QTest::newRow("blank refused") << "" << false << "“折扣率”是空的，请输入数字";
        QTest::newRow("spaces refused") << "  " << false << "“折扣率”是空的，请输入数字";
        QTest::newRow("blank as 0") << " " << true << "0";
        // The field name given to parse is prefixed to the plain parse message, which appears
        // whole after it.
        QTest::newRow("no number") << "九十" << true << "“折扣率”必须是数字，“九十”不是有效的数字";
        QTest::newRow("too large") << "922337203685477.5808" << false
                                   << "“折扣率”超出允许范围（±922337203685477.5807）";
    }
    // The amount and the refusal share one result column: a success is compared through toString,
    // a throw through the error text.
    void parseInput()
    {
        QFETCH(QString, text);
        QFETCH(bool, blankIsZero);
        QFETCH(QString, result);
        QString got;
        try {
            got = Money::parse(text, "折扣率", blankIsZero ? Money::Blank::Zero : Money::Blank::Refused)
                      .toString();
        } catch (const store::Error &e) {
            got = e.text();
        }
        QCOMPARE(got, result);
    }

    // A number is the prefix, then today's yyyyMMdd, then a counter of the given width. maxNo is
    // the largest number already issued, or empty when there is none.
    void dailyNumbers_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("maxNo");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("next"); // "full" when refused
        QTest::newRow("sale: first of the day") << "" << "" << 4 << "202612120001";
        // A maximum from an earlier day is ignored and the counter restarts at 1, even though its
        // counter (9876) is larger.
        QTest::newRow("sale: yesterday's larger number") << "" << "202612119876" << 4 << "202612120001";
        QTest::newRow("sale: 0009 then 0010") << "" << "202612120009" << 4 << "202612120010";
        QTest::newRow("sale: 9998 then 9999") << "" << "202612129998" << 4 << "202612129999";
        // 9999 fills all four digits, so the next number would need a fifth digit and is refused
        // instead.
        QTest::newRow("sale: past 9999") << "" << "202612129999" << 4 << "full";
        QTest::newRow("document: first of the day") << "JH" << "" << 2 << "JH2026121201";
        QTest::newRow("document: 07 then 08") << "TH" << "2026121207" << 2 << "TH2026121208";
        QTest::newRow("document: 98 then 99") << "JH" << "2026121298" << 2 << "JH2026121299";
        QTest::newRow("document: past 99") << "JH" << "2026121299" << 2 << "full";
        // The day part differs (20251231 against 20261212), so the counter restarts rather than
        // following 99.
        QTest::newRow("document: next year") << "JH" << "2025123199" << 2 << "JH2026121201";
    }
    // A Refusal is expected only for rows marked "full", and it carries the caller's text
    // unchanged.
    void dailyNumbers()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, maxNo);
        QFETCH(int, digits);
        QFETCH(QString, next);
        const QDate today(2026, 12, 12);
        try {
            QCOMPARE(store::nextDailyNumber(prefix, maxNo, today, digits, "满了"), next);
        } catch (const store::Refusal &r) {
            QCOMPARE(r.text(), QString("满了"));
            QCOMPARE(next, QString("full"));
        }
    }

    // A maximum that lacks the prefix, date and counter shape raises store::Error rather than a
    // Refusal. The first has a letter in its counter; the second has a four-digit counter where
    // two are expected.
    void dailyNumberOfAnotherForm()
    {
        QVERIFY_THROWS_EXCEPTION(store::Error,
                                 store::nextDailyNumber("", "20261212A1", QDate(2026, 12, 12), 2, "满了"));
        QVERIFY_THROWS_EXCEPTION(store::Error,
                                 store::nextDailyNumber("", "202612120001", QDate(2026, 12, 12), 2, "满了"));
    }

    // toString prints the units as a decimal, dropping trailing zeros and a bare point: 125000 is
    // 12.5 and 56715 is 5.6715.
    void format_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << qint64(120000) << "12";
        QTest::newRow("one decimal") << qint64(125000) << "12.5";
        QTest::newRow("four decimals") << qint64(56715) << "5.6715";
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("small negative") << qint64(-1) << "-0.0001";
        // The most negative qint64 has no positive counterpart, so formatting must work without
        // negating the units first.
        QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << "-922337203685477.5808";
    }
    void format()
    {
        QFETCH(qint64, units);
        QFETCH(QString, text);
        QCOMPARE(Money::fromUnits(units).toString(), text);
    }

    // mulDiv multiplies the three factors and divides by the divisor, rounding once at the end.
    // For example, 3.33 × 3 × 95 / 100 is exactly 9.4905, where rounding after each step could
    // give a different result.
    void products_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("c");
        QTest::addColumn<QString>("divisor");
        QTest::addColumn<QString>("expected");
        QTest::newRow("price x qty") << "3.33" << "3" << "1" << "1" << "9.99";
        QTest::newRow("line at 95%, one rounding") << "3.33" << "3" << "95" << "100" << "9.4905";
        // 0.0001 × 0.5 is 0.00005, half a unit, so half to even gives 0; 0.0003 × 0.5 is 1.5 units
        // and gives 2.
        QTest::newRow("half to even at the end") << "0.0001" << "0.5" << "1" << "1" << "0";
        QTest::newRow("half to even, odd") << "0.0003" << "0.5" << "1" << "1" << "0.0002";
        // 10 / 3 is 3.33333…; only four decimals are kept, giving 3.3333.
        QTest::newRow("quotient") << "10" << "1" << "1" << "3" << "3.3333";
        QTest::newRow("negative quantity") << "2.5" << "-1" << "1" << "1" << "-2.5";
        // 1.1 × 3 is not exactly 3.3 in binary floating point; the units arithmetic gives it
        // exactly.
        QTest::newRow("exact where double fails") << "1.1" << "3" << "1" << "1" << "3.3";
    }
    void products()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, c);
        QFETCH(QString, divisor);
        QFETCH(QString, expected);
        QCOMPARE(Money::mulDiv({Money::parse(a), Money::parse(b), Money::parse(c)}, Money::parse(divisor))
                     .toString(),
                 expected);
    }

    // The operators keep four-decimal units and round half to even. With rounded(0), ties go to
    // the even whole number, so 2.5 becomes 2 and 3.5 becomes 4.
    void operatorsAndOverflow()
    {
        QCOMPARE((Money::parse("2.5") * Money::parse("2.5")).toString(), QString("6.25"));
        // 1 / 8 is 0.125, which fits in four decimals and needs no rounding.
        QCOMPARE((Money::parse("1") / Money::parse("8")).toString(), QString("0.125"));
        QCOMPARE((Money::parse("0.1") + Money::parse("0.2")).toString(), QString("0.3"));
        QCOMPARE(Money::parse("2.5").rounded(0).toString(), QString("2"));
        QCOMPARE(Money::parse("3.5").rounded(0).toString(), QString("4"));
        // 900000000000000 is close to the top of the range (about 9.22 × 10^14), so doubling or
        // squaring it overflows and must throw rather than wrap.
        const Money big = Money::parse("900000000000000");
        QVERIFY_THROWS_EXCEPTION(store::Error, big + big);
        QVERIFY_THROWS_EXCEPTION(store::Error, big * big);
        // Dividing by a default-constructed Money throws. Negating the most negative units throws
        // because the positive result lies outside qint64.
        QVERIFY_THROWS_EXCEPTION(store::Error, Money::parse("1") / Money());
        QVERIFY_THROWS_EXCEPTION(store::Error, -Money::fromUnits(std::numeric_limits<qint64>::min()));
    }

    // toPositional turns each :name into ? and lists the names in order of use, with a repeated
    // name listed once per use, so parameters can be bound by position.
    void placeholders_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("positional");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("chinese names")
            << "select * from 登陆表 where 用户名=:nm and 密码=:ps"
            << "select * from 登陆表 where 用户名=? and 密码=?" << QStringList{"nm", "ps"};
        QTest::newRow("repeated name")
            << "update t set a=:金额, b=b+:金额 where c=:品名"
            << "update t set a=?, b=b+? where c=?" << QStringList{"金额", "金额", "品名"};
        // Text in single quotes (including a doubled quote) and in double quotes is copied
        // unchanged, so a colon inside it is not a parameter.
        QTest::newRow("quoted text") << "select ':x' , 'it''s :y', :z" << "select ':x' , 'it''s :y', ?"
                                     << QStringList{"z"};
        QTest::newRow("quoted identifier") << "select \":a\" from t where b=:b"
                                           << "select \":a\" from t where b=?" << QStringList{"b"};
        // Comments are dropped. A line comment goes up to its newline, and a block comment becomes
        // one space, which is why three spaces come before the ?.
        QTest::newRow("line comment") << "select 1 -- :no\n, :yes" << "select 1 \n, ?"
                                      << QStringList{"yes"};
        QTest::newRow("block comment") << "select /* :no */ :yes" << "select   ?"
                                       << QStringList{"yes"};
        // A line comment running to the end of the text is replaced by a newline, leaving a
        // trailing space and newline.
        QTest::newRow("comment at end") << "select :a -- :no" << "select ? \n" << QStringList{"a"};
        // A double colon is a cast, not a parameter, whether it follows a parameter or a plain
        // word.
        QTest::newRow("cast") << "select :a::text, x::int" << "select ?::text, x::int" << QStringList{"a"};
        QTest::newRow("time literal") << "select '12:30:00'" << "select '12:30:00'" << QStringList{};
        // A name runs on through Chinese letters and digits; ">" and "<=" end it.
        QTest::newRow("name at end") << "where 版本号>:版本号1 and 版本号<=:版本号2"
                                     << "where 版本号>? and 版本号<=?" << QStringList{"版本号1", "版本号2"};
    }
    void placeholders()
    {
        QFETCH(QString, sql);
        QFETCH(QString, positional);
        QFETCH(QStringList, names);
        const store::PositionalSql p = store::toPositional(sql);
        QCOMPARE(p.sql, positional);
        QCOMPARE(p.names, names);
    }

    // The server is told where empty values go, so lists sort as on SQLite.
    void nullsPlacedAsOnSqlite_data()
    {
        // withNullsFirst adds "nulls first" to each ascending or unmarked order by term and "nulls
        // last" to each descending one, matching SQLite, where nulls sort lowest.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("rewritten");
        QTest::newRow("ascending") << "select * from t order by 兑换积分"
                                   << "select * from t order by 兑换积分 nulls first";
        // Terms are split at top-level commas and end at limit; a collate clause stays with its
        // term.
        QTest::newRow("several, one descending, then limit")
            << "select * from t order by a desc, \"b\" asc, c collate nocase limit 5"
            << "select * from t order by a desc nulls last, \"b\" asc nulls first, c collate nocase nulls first limit 5";
        // The comma inside coalesce is nested in parentheses, so it does not split the term.
        QTest::newRow("an expression with a comma inside")
            << "select * from t order by coalesce(a, b) desc"
            << "select * from t order by coalesce(a, b) desc nulls last";
        QTest::newRow("inside a subquery")
            << "select * from (select * from t order by a) as x order by b desc"
            << "select * from (select * from t order by a nulls first) as x order by b desc nulls last";
        // A term that already says where nulls go is left as written.
        QTest::newRow("already said") << "select * from t order by a nulls last"
                                      << "select * from t order by a nulls last";
        // "order by" inside single quotes, even after a colon, is text and not a clause.
        QTest::newRow("words in quotes") << "select 'order by a' from t where b = ':order by'"
                                         << "select 'order by a' from t where b = ':order by'";
        // The :n after limit is left alone for toPositional; the term still ends at limit.
        QTest::newRow("a parameter after") << "select * from t order by a limit :n"
                                           << "select * from t order by a nulls first limit :n";
    }
    void nullsPlacedAsOnSqlite()
    {
        QFETCH(QString, sql);
        QFETCH(QString, rewritten);
        QCOMPARE(store::withNullsFirst(sql), rewritten);
    }

    // The server reads a backslash in a like's pattern as SQLite does: as itself.
    void backslashPlainInLike_data()
    {
        // withPlainLike appends escape '' after each like, not like or ilike pattern, so the
        // server takes a backslash as itself, as SQLite does.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("rewritten");
        QTest::newRow("a parameter") << "select * from t where 品名 like :品名 and a=1"
                                     << "select * from t where 品名 like :品名 escape '' and a=1";
        QTest::newRow("a quoted pattern, not like") << "delete from t where b not like '新%'"
                                                    << "delete from t where b not like '新%' escape ''";
        // An escape clause already present is not repeated, and a like inside quotes is text.
        QTest::newRow("escape already written") << "select * from t where a ilike :p escape ''"
                                                << "select * from t where a ilike :p escape ''";
        QTest::newRow("inside quotes") << "select 'a like :b' as x" << "select 'a like :b' as x";
        // Each like in the statement gets its own escape clause.
        QTest::newRow("two") << "where a like :a or b like :b"
                             << "where a like :a escape '' or b like :b escape ''";
    }
    void backslashPlainInLike()
    {
        QFETCH(QString, sql);
        QFETCH(QString, rewritten);
        QCOMPARE(store::withPlainLike(sql), rewritten);
    }

    // stampedDayRange gives the start of the first day and the midnight after the last day, so a
    // stamp made late on 2026-12-12 falls between them.
    void dayRange()
    {
        const auto [from, to] = store::stampedDayRange(QDate(2026, 12, 12), QDate(2026, 12, 12));
        QCOMPARE(store::dateTimeToDb(from), QString("2026-12-12 00:00:00"));
        QCOMPARE(store::dateTimeToDb(to), QString("2026-12-13 00:00:00"));
    }

    // displayText shows DateTime values in full with seconds and pads a date-only text with
    // midnight. It cuts a Date column down to the day and divides Currency units by 10000.
    void shownAsAUserReadsIt_data()
    {
        using store::ColumnType;
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        auto row = [](const char *name, ColumnType t, const QVariant &v, const char *shown) {
            QTest::newRow(name) << int(t) << v << QString::fromUtf8(shown);
        };
        row("time at midnight", ColumnType::DateTime, "2026-12-13 00:00:00", "2026-12-13 00:00:00");
        row("time of day", ColumnType::DateTime, "2026-12-12 08:30:00", "2026-12-12 08:30:00");
        row("time stored as a day", ColumnType::DateTime, "2026-12-12", "2026-12-12 00:00:00");
        row("time from a QDateTime", ColumnType::DateTime,
            QDateTime(QDate(2026, 12, 13), QTime(0, 0)), "2026-12-13 00:00:00");
        row("date column", ColumnType::Date, "2026-12-12 00:00:00", "2026-12-12");
        // Text that does not parse as a date is shown unchanged rather than blanked.
        row("no date stays as written", ColumnType::DateTime, "明天", "明天");
        // 35000 units is 3.5, and -10000 units is -1.
        row("amount in units", ColumnType::Currency, qint64(35000), "3.5");
        row("negative amount", ColumnType::Currency, qint64(-10000), "-1");
        // A null value shows as empty text.
        row("null", ColumnType::DateTime, QVariant(), "");
    }
    void shownAsAUserReadsIt()
    {
        QFETCH(int, type);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        QCOMPARE(store::displayText(store::ColumnType(type), stored), shown);
    }
};

SHOP_TEST(TestArithmetic)
#include "tst_money.moc"
