/*
 * Tests the date range bar: its starting state on the fixture clock's day, the check box or labels
 * it builds from its three texts, and how its two parameter forms bound a "between" query. The
 * data-driven case inserts one sale at each edge time and counts it through both parameter sets.
 * This shows that the stamped form reaches midnight after the last day, while the date-only form
 * stops at the start of the last day.
 */
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"
#include "ui/daterangebar.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>

using testsupport::ShopFixture;

class TestDateRangeBar : public QObject
{
    Q_OBJECT
private slots:
    void startsOnTodayWithLabelledPickers()
    {
        ShopFixture f;
        // The clock stands at the year's last second, and the bar must still start on that day,
        // not the next.
        f.clock.time = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59));
        // A non-empty first text gives a check box in place of a label; the empty second text adds
        // no label.
        ui::DateRangeBar bar("时间从", QString(), "到");
        QCOMPARE(bar.from(), QDate(2026, 12, 31));
        QCOMPARE(bar.to(), QDate(2026, 12, 31));
        QVERIFY(!bar.isTicked());
        QCOMPARE(bar.checkBox()->text(), QString("时间从"));
        const QList<QLabel *> labels = bar.findChildren<QLabel *>();
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels[0]->text(), QString("到"));
        // The one label is the buddy of the to-picker, and the from-picker takes the check box
        // text as its accessible name.
        QCOMPARE(labels[0]->buddy(), bar.toEdit());
        QCOMPARE(bar.fromEdit()->accessibleName(), QString("时间从"));

        // With no first text there is no check box, so the range always counts as ticked and both
        // labels appear.
        ui::DateRangeBar always(QString(), "从", "至");
        QVERIFY(!always.checkBox());
        QVERIFY(always.isTicked());
        QCOMPARE(always.findChildren<QLabel *>().size(), 2);
    }

    // Rows at the edges of a two-day range, in both column forms.
    void bothDaysIncluded_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<bool>("inStamped");
        QTest::addColumn<bool>("inDateOnly");
        QTest::newRow("last second before the first day") << "2026-12-09 23:59:59" << false << false;
        QTest::newRow("first day at midnight") << "2026-12-10 00:00:00" << true << true;
        QTest::newRow("last day at midnight") << "2026-12-11 00:00:00" << true << true;
        QTest::newRow("last day's last second") << "2026-12-11 23:59:59" << true << false;
        // "between" includes its upper end: a sale stamped exactly then counts.
        QTest::newRow("midnight after the last day") << "2026-12-12 00:00:00" << true << false;
        QTest::newRow("the day after") << "2026-12-12 00:00:01" << false << false;
    }
    void bothDaysIncluded()
    {
        QFETCH(QString, stamp);
        QFETCH(bool, inStamped);
        QFETCH(bool, inDateOnly);
        ShopFixture f;
        f.db().exec("insert into 销售明细表 (销售单号, 日期时间) values ('1', :t)",
                    {{"t", QDateTime::fromString(stamp, "yyyy-MM-dd HH:mm:ss")}});
        ui::DateRangeBar bar("时间从", QString(), "到");
        // The range spans 12-10 through 12-11, and the rows probe one second either side of each
        // edge.
        bar.setRange(QDate(2026, 12, 10), QDate(2026, 12, 11));
        const QString sql = "select * from 销售明细表 where 日期时间 between :sj1 and :sj2";
        // The stamped parameters bind 12-10 00:00 and 12-12 00:00, as stampedBounds shows below;
        // "between" is inclusive, so 12-12 00:00:00 counts but 00:00:01 does not.
        QCOMPARE(f.db().query(sql, bar.stampedParams()).recordCount(), inStamped ? 1 : 0);
        // The date-only parameters end at 12-11 itself, so a stamp later that day (23:59:59) falls
        // outside.
        QCOMPARE(f.db().query(sql, bar.dateParams()).recordCount(), inDateOnly ? 1 : 0);
    }

    void boundsInBothForms()
    {
        ShopFixture f;
        ui::DateRangeBar bar("日期", "从", "至");
        bar.setRange(QDate(2026, 2, 28), QDate(2026, 12, 31));
        QCOMPARE(bar.dateBounds(), std::pair(QDate(2026, 2, 28), QDate(2026, 12, 31)));
        // The upper stamped bound is the day after the last day: 12-31 rolls over to 2027-01-01
        // 00:00.
        QCOMPARE(bar.stampedBounds(), std::pair(QDateTime(QDate(2026, 2, 28), QTime(0, 0)),
                                                QDateTime(QDate(2027, 1, 1), QTime(0, 0))));
        bar.setTicked(true);
        QVERIFY(bar.isTicked());
    }
};

SHOP_TEST(TestDateRangeBar)
#include "tst_daterangebar.moc"
