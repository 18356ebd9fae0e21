/*
 * Checks that product searches routed through the product search index return the same rows, in
 * the same order, as the plain like statements, on SQLite and on the server. Each test builds a
 * ShopFixture, fills 产品列表 with addCatalogue or addProduct, and compares the ids idsOf reads from a
 * plain query with those from a RecordSet opened by openSearch. throughProductIndex reports
 * whether it used the index. Other tests drop parts of the index, edit rows or swap the clock to
 * check that the index follows changes, and that upgradeShop and createProductIndex build it only
 * when needed, reporting progress only for slow builds.
 */
#include "store/productindex.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"

using namespace store;
using testsupport::onPostgres;
using testsupport::ShopFixture;

namespace {
// These are the three statements the search windows use; paramsFor recognises them by comparing
// the whole text.
const QString kCodeBox = QStringLiteral("select * from 产品列表 where 条形码 like :条形码");
const QString kPicker = QStringLiteral(
    "select * from 产品列表 where 品名 like :品名 or 条形码 like :条形码 or 商品编号 like :商品编号");
const QString kListSearch = QStringLiteral(
    "select * from 产品列表 where 1=1 and 品名 like :品名 and 品牌 like :品牌");

// Every product gets the same price, 10000 units, since the searches look only at the texts.
void addProduct(Database &db, const QString &name, const QString &code, const QString &number,
                const QString &brand = {})
{
    db.exec("insert into 产品列表 (品名, 条形码, 商品编号, 品牌, 销售价) values "
            "(:品名, :条形码, :商品编号, :品牌, 10000)",
            {{"品名", name}, {"条形码", code}, {"商品编号", number}, {"品牌", brand}});
}

// A few products whose texts overlap in the ways searches trip over.
void addCatalogue(Database &db)
{
    // Overlaps: one barcode lies inside another (690123456789 within 6901234567892), and names and
    // numbers differ only in letter case. One number holds % and _, another holds a backslash, and
    // one name has characters beyond the basic plane. One barcode is empty, and the last row has
    // none at all.
    addProduct(db, "可口可乐", "6901234567892", "SP0001", "可口可乐");
    addProduct(db, "百事可乐", "690123456789", "sp0002", "百事");
    addProduct(db, "ABC饼干", "4567", "SP0003");
    addProduct(db, "abc薯片", "123", "XY%_9");
    addProduct(db, "𠀀𠀁𠀂面", "6907654321098", "SP0005");
    addProduct(db, "雪碧", "", "XB\\01");
    // This row has no barcode or number, so no barcode search finds it, not even a blank one.
    db.exec("insert into 产品列表 (品名, 销售价) values ('无码商品', 10000)");
}

// Every row's 编号 in the order the rows come.
QList<qint64> idsOf(Query q)
{
    QList<qint64> ids;
    // Walks from first to eof, reading 编号 as an integer at each row.
    for (q.first(); !q.eof(); q.next())
        ids << q.integer("编号");
    return ids;
}

// Reads the rows already loaded in the record set, by row index.
QList<qint64> idsOf(RecordSet &rs)
{
    QList<qint64> ids;
    for (int r = 0; r < rs.rowCount(); ++r)
        ids << rs.valueAt(r, "编号").toLongLong();
    return ids;
}

// Opens a product search as the searching windows do: through the index.
void openSearch(RecordSet &rs, const QString &sql, const Params &params)
{
    // The record set opens the statement and parameters as rewritten; the indexed flag is not
    // checked here.
    const IndexedStatement run = throughProductIndex(rs.database(), sql, params);
    rs.open(run.sql, run.params);
}

Params paramsFor(const QString &sql, const QString &text)
{
    // The search text is wrapped in %, so the pattern matches anywhere in the column.
    const QString like = u'%' + text + u'%';
    if (sql == kPicker)
        return {{"品名", like}, {"条形码", like}, {"商品编号", like}};
    if (sql == kListSearch)
        return {{"品名", like}, {"品牌", QStringLiteral("%%")}};
    return {{"条形码", like}};
}

// Advances a second on every reading, so any build takes long enough to report.
class SlowClock : public testsupport::ManualClock
{
public:
    // Each reading moves a whole second on, so any two readings during a build look at least a
    // second apart.
    quint64 tickMs() const override { return tick += 1000; }
    mutable quint64 tick = 0;
};

// One part of the index: a trigger on SQLite, one column's trigram index on the server.
void dropIndexPart(Database &db)
{
    // Drops only one piece and leaves the rest, so hasProductIndex must notice an incomplete
    // index.
    db.exec(onPostgres() ? "drop index \"产品搜索_品名\"" : "drop trigger 产品搜索_修改");
}

// Removes every piece: on the server the three trigram indexes, on SQLite the three triggers and
// the search table.
void dropIndex(Database &db)
{
    if (onPostgres()) {
        for (const char *c : {"条形码", "品名", "商品编号"})
            db.exec(QStringLiteral("drop index \"产品搜索_%1\"").arg(QString::fromUtf8(c)));
        return;
    }
    for (const char *t : {"产品搜索_新增", "产品搜索_修改", "产品搜索_删除"})
        db.exec(QStringLiteral("drop trigger \"%1\"").arg(QString::fromUtf8(t)));
    db.exec("drop table 产品搜索");
}

// The index holds exactly what 产品列表 holds (the server keeps its own indexes in step).
void verifyIndexInStep(Database &db)
{
    // On SQLite, inserting the 'integrity-check' command makes the full-text table compare itself
    // with its content and raise an error if they differ.
    if (!onPostgres())
        db.exec("insert into 产品搜索 (产品搜索) values ('integrity-check')");
}
} // namespace

class TestProductIndex : public QObject
{
    Q_OBJECT
private slots:
    // indexed is false when the pattern has no run of three characters free of wildcards. Examples
    // are "69" and "可乐", and "XY%9", which % splits into shorter pieces.
    void indexedSearchFindsWhatLikeFinds_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("indexed");
        QTest::addColumn<int>("rows");
        QTest::newRow("one digit") << kCodeBox << "6" << false << 4;
        QTest::newRow("two digits") << kCodeBox << "69" << false << 3;
        QTest::newRow("three digits") << kCodeBox << "123" << true << 3;
        QTest::newRow("three digits, none") << kCodeBox << "999" << true << 0;
        QTest::newRow("whole barcode") << kCodeBox << "6901234567892" << true << 1;
        QTest::newRow("barcode inside a longer one") << kCodeBox << "690123456789" << true << 2;
        QTest::newRow("thirteen digits, none") << kCodeBox << "6901234567899" << true << 0;
        // A blank text gives %%, which matches each of the six non-null barcodes, the empty one
        // included; the row with no barcode is left out.
        QTest::newRow("blank: every barcode") << kCodeBox << "" << false << 6;
        QTest::newRow("wildcard inside") << kCodeBox << "123_5" << true << 2;
        // _%_ needs at least two characters, so the empty barcode also drops out and five rows
        // remain.
        QTest::newRow("wildcards only") << kCodeBox << "_%_" << false << 5;
        // 789 is the three-character run here; 6901234567892 and 690123456789 both match 5_789.
        QTest::newRow("three digits between wildcards") << kCodeBox << "5_789" << true << 2;
        QTest::newRow("picker: name, letter case") << kPicker << "ABC" << true << 2;
        QTest::newRow("picker: number, letter case") << kPicker << "SP000" << true << 4;
        QTest::newRow("picker: digits in barcode and number") << kPicker << "000" << true << 4;
        QTest::newRow("picker: two characters") << kPicker << "可乐" << false << 2;
        QTest::newRow("picker: Chinese") << kPicker << "事可乐" << true << 1;
        QTest::newRow("picker: characters beyond the basic plane") << kPicker << "𠀁𠀂面" << true << 1;
        // A double quote must be read as text, not as syntax in the index's query.
        QTest::newRow("picker: quote") << kPicker << "\"ab" << true << 0;
        // A backslash is plain text in SQLite's like, so "b\\01" finds the number XB\01.
        QTest::newRow("picker: backslash is plain text") << kPicker << "b\\01" << true << 1;
        QTest::newRow("picker: percent sign is a wildcard") << kPicker << "XY%9" << false << 1;
        QTest::newRow("list: name") << kListSearch << "口可乐" << true << 1;
        QTest::newRow("list: name, none") << kListSearch << "口可口" << true << 0;
    }

    void indexedSearchFindsWhatLikeFinds()
    {
        QFETCH(QString, sql);
        QFETCH(QString, text);
        QFETCH(bool, indexed);
        QFETCH(int, rows);
        ShopFixture f;
        addCatalogue(f.db());
        const Params params = paramsFor(sql, text);
        // The plain result is the reference: the indexed search must give the same ids in the same
        // order.
        QCOMPARE(throughProductIndex(f.db(), sql, params).indexed, indexed);
        // The rows as SQLite's like finds them: the server's like takes a backslash for an
        // escape unless told otherwise.
        const QString asSqlite = onPostgres()
            ? QString(sql).replace(QRegularExpression(" like (:\\S+)"), " like \\1 escape ''")
            : sql;
        const QList<qint64> plain = idsOf(f.db().query(asSqlite, params));
        // Checking the reference's count first means two equally wrong results cannot pass by
        // agreeing.
        QCOMPARE(plain.size(), rows);
        RecordSet rs(f.db());
        openSearch(rs, sql, params);
        QCOMPARE(idsOf(rs), plain);
    }

    // The list reads the rows the index names: a row the index has forgotten is not shown.
    void theListReadsThroughTheIndex()
    {
        // Only SQLite's index can be changed apart from its table, through the 'delete' command
        // row.
        SQLITE_ONLY();
        ShopFixture f;
        addCatalogue(f.db());
        // Removes the product with barcode 123 from the index alone; 产品列表 still has it.
        f.db().exec("insert into 产品搜索 (产品搜索, rowid, 条形码, 品名, 商品编号) "
                    "select 'delete', rowid, 条形码, 品名, 商品编号 from 产品列表 where 条形码='123'");
        RecordSet rs(f.db());
        openSearch(rs, kCodeBox, {{"条形码", "%123%"}});
        // Three rows contain 123, but only two of them are still in the index.
        QCOMPARE(rs.rowCount(), 2);
        // "12" has no three-character run, so this search reads the table and finds all three
        // rows.
        openSearch(rs, kCodeBox, {{"条形码", "%12%"}});
        QCOMPARE(rs.rowCount(), 3);
        // A statement opened as it is reads the table itself.
        rs.open(kCodeBox, {{"条形码", "%123%"}});
        QCOMPARE(rs.rowCount(), 3);
    }

    // A page after the first continues in the statement's order.
    void manyMatchesPageInOrder()
    {
        // 700 rows are inserted in one transaction. Barcodes step by 7919 from 6900000000000, so
        // their digits vary and some contain 123.
        ShopFixture f;
        {
            Transaction tx(f.db());
            for (int i = 0; i < 700; ++i)
                addProduct(f.db(), QStringLiteral("商品%1").arg(i),
                           QString::number(6900000000000LL + i * 7919LL), {});
            tx.commit();
        }
        const Params params{{"条形码", "%123%"}};
        const QList<qint64> plain = idsOf(f.db().query(kCodeBox, params));
        RecordSet rs(f.db());
        openSearch(rs, kCodeBox, params);
        QVERIFY(throughProductIndex(f.db(), kCodeBox, params).indexed);
        QCOMPARE(idsOf(rs), plain);
        // Every barcode starts with 690, because the largest step (699 × 7919) adds under six
        // million, so this search matches all 700 rows.
        const Params all{{"条形码", "%690%"}};
        openSearch(rs, kCodeBox, all);
        QCOMPARE(rs.rowCount(), 700);
        QCOMPARE(idsOf(rs), idsOf(f.db().query(kCodeBox, all)));
    }

    void indexFollowsInsertEditAndDelete()
    {
        ShopFixture f;
        addCatalogue(f.db());
        // Each search opens a fresh record set through the index.
        auto found = [&](const QString &code) {
            RecordSet rs(f.db());
            openSearch(rs, kCodeBox, {{"条形码", u'%' + code + u'%'}});
            return idsOf(rs);
        };
        addProduct(f.db(), "芬达", "6955555500001", "SP0009");
        const qint64 id = f.db().lastInsertId();
        QCOMPARE(found("5555500001"), QList<qint64>{id});

        RecordSet list(f.db());
        list.open("select * from 产品列表 where 编号=:id", {{"id", id}});
        // Editing through a RecordSet changes the barcode, so the index must drop the old text and
        // take the new one.
        list.edit();
        list.setField("条形码", "6944444400002");
        list.post();
        QCOMPARE(found("5555500001"), QList<qint64>());
        QCOMPARE(found("4444400002"), QList<qint64>{id});
        // A cost update leaves the texts as they are.
        f.db().exec("update 产品列表 set 成本=20000 where 品名='芬达'");
        QCOMPARE(found("4444400002"), QList<qint64>{id});
        // Inserts by select, outside addProduct, a copy whose barcode is 69333 followed by the
        // edited barcode, so the copy also contains 4444400002.
        f.db().exec("insert into 产品列表 (品名, 条形码, 销售价) "
                    "select 品名 || '大', '69333' || 条形码, 销售价 from 产品列表 where 编号=:id",
                    {{"id", id}});
        QCOMPARE(found("693336944444400002").size(), 1);

        // After the original is removed, only the copy still contains either text; the final check
        // compares the whole index with the table.
        list.remove();
        QCOMPARE(found("4444400002").size(), 1);
        QCOMPARE(found("6944444400002").size(), 1);
        verifyIndexInStep(f.db());
    }

    // A shop made before the index gets it at its next start, once; a build that takes over
    // a second says how far it has come.
    void anOlderShopGetsTheIndexOnce()
    {
        // The index is dropped before the catalogue goes in, so none of the seven rows is indexed
        // until the upgrade builds the index.
        ShopFixture f;
        dropIndex(f.db());
        addCatalogue(f.db());
        QVERIFY(!hasProductIndex(f.db()));
        const Params params{{"条形码", "%123%"}};
        QVERIFY(!throughProductIndex(f.db(), kCodeBox, params).indexed);

        // Under the slow clock the build looks longer than a second and must report progress; the
        // fixture's clock is put back afterwards.
        SlowClock slow;
        setClock(&slow);
        upgradeShop(f.db(), ui::progressOf(nullptr, kUpgradeProgressText));
        setClock(&f.clock);
        QVERIFY(hasProductIndex(f.db()));
        QVERIFY(!f.messages.shown.isEmpty());
        QCOMPARE(f.messages.shown.last().kind, QString("progress"));
        QCOMPARE(f.messages.shown.last().text, kUpgradeProgressText);
        // The last report is 7 of 7, one per catalogue row.
        QCOMPARE(f.messages.progressed.last(), std::make_pair(qint64(7), qint64(7)));
        verifyIndexInStep(f.db());
        QVERIFY(throughProductIndex(f.db(), kCodeBox, params).indexed);
        RecordSet rs(f.db());
        openSearch(rs, kCodeBox, params);
        QCOMPARE(idsOf(rs), idsOf(f.db().query(kCodeBox, params)));

        QList<std::pair<qint64, qint64>> heard;
        // createProductIndex returns false once the index is complete, and a second upgrade
        // reports no progress at all.
        QVERIFY(!createProductIndex(f.db()));
        upgradeShop(f.db(), [&](qint64 done, qint64 total) { heard.push_back({done, total}); });
        QVERIFY(heard.isEmpty());
    }

    // A quick build says nothing; a trigger dropped by hand is made again with the rest.
    void aQuickBuildIsSilentAndAPartialIndexIsRebuilt()
    {
        ShopFixture f;
        addCatalogue(f.db());
        // With one part dropped, hasProductIndex is false, and createProductIndex rebuilds the
        // whole index.
        dropIndexPart(f.db());
        QVERIFY(!hasProductIndex(f.db()));
        int heard = 0;
        // It returns true for a build, and under the fixture's clock the build is quick enough to
        // report nothing.
        QVERIFY(createProductIndex(f.db(), [&](qint64, qint64) { ++heard; }));
        QCOMPARE(heard, 0);
        QVERIFY(hasProductIndex(f.db()));
        // This edit must reach the rebuilt index, and the check that follows compares the two.
        f.db().exec("update 产品列表 set 品名='可口可乐零度' where 品名='可口可乐'");
        verifyIndexInStep(f.db());
    }
};

SHOP_TEST(TestProductIndex)
#include "tst_productindex.moc"
