/*
 * Tests for the store layer, run against either a shop file on SQLite or a test server on
 * Postgres, chosen by onPostgres(). Each slot builds its own ShopFixture, so tests share no rows,
 * and several skip on one engine. Data-driven tests pair a _data slot that fills a table of rows
 * with a slot that reads each row through QFETCH. The helpers in the unnamed namespace add
 * products, write rows into a patch file and read the stored version stamp. The patch tests write
 * buding.mdb and then call DM->DataModuleCreate(), checking both the shop's rows and its stamp
 * afterwards.
 */
#include "store/blockcache.h"
#include "store/datamodule.h"
#include "store/dates.h"
#include "store/inifile.h"
#include "store/newshop.h"
#include "store/recordset.h"
#include "store/rowwriter.h"
#include "store/schema.h"
#include "store/settings.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <limits>

using namespace store;
using testsupport::ShopFixture;
using testsupport::onPostgres;

namespace {
// Takes the price as text and binds it through Money::parse, so the amount never reaches the
// engine as a double; moneyAndTextRoundTrip shows that a double is refused.
void addProduct(Database &db, const QString &name, const QString &code, const QString &price)
{
    // Named parameters bind by name without the colon; the same three names appear in the
    // statement and in the map.
    db.exec("insert into 产品列表 (品名, 条形码, 销售价) values (:品名, :条形码, :销售价)",
            {{"品名", name}, {"条形码", code}, {"销售价", Money::parse(price)}});
}

// A patch file with the given (version, statement) rows, in entry order.
void writePatches(const QString &file, const QList<std::pair<QVariant, QString>> &rows)
{
    // A connection named "patch-writer" of its own. The file is created empty when absent and
    // opened otherwise, so a test can add commands to the fixture's existing patch file.
    Database db("patch-writer");
    if (!QFile::exists(file))
        createEmptyDatabase(db, file);
    else
        db.open(dataConnectionString(file));
    // Rows go in the order given, not sorted by version. patchStep relies on this to show that
    // commands run in version order whatever their entry order.
    for (const auto &[version, sql] : rows)
        db.exec("insert into 命令表 (版本号, sql语句) values (:v, :s)", {{"v", version}, {"s", sql}});
}

// Reads the first row of 版本号 as text. The patch tests compare it with strings such as "103", so
// one stamp row is expected.
QString storedVersion(Database &db) { return db.query("select * from 版本号").text("版本号"); }
} // namespace

// Qt Test runs each private slot as a test case. A slot ending in _data supplies the rows for the
// slot of the same name without that suffix.
class TestStore : public QObject
{
    Q_OBJECT
private slots:
    // Every table that shopTables() defines must come back from the engine with exactly the
    // defined columns, in the defined order.
    void newShopHasEveryTableAndTheAdmin()
    {
        ShopFixture f;
        for (const Table &t : shopTables()) {
            // The condition "where 1=0" returns no rows, so the query yields only the field names.
            const Query q = f.db().query("select * from \"" + t.name + "\" where 1=0");
            QStringList expected;
            for (const Column &c : t.columns)
                expected << c.name;
            QCOMPARE(q.fieldNames(), expected);
        }
        const Query op = f.db().query("select * from 登陆表");
        // A new shop holds exactly one operator, admin, whose right9 is thirty-one '1' characters.
        QCOMPARE(op.recordCount(), 1);
        QCOMPARE(op.text("用户名"), QString("admin"));
        QCOMPARE(op.text("right9"), QString(31, '1'));
        // The stamp of a new shop is kNewShopVersion, which emptyPatchFileKeepsTheStamp also
        // relies on.
        QCOMPARE(storedVersion(f.db()), QString::number(kNewShopVersion));
        // Creating a shop where one already exists throws, on the same server settings or in the
        // same directory, so a second creation cannot overwrite the first.
        if (onPostgres())
            QVERIFY_THROWS_EXCEPTION(Error, createPostgresShop(f.server));
        else
            QVERIFY_THROWS_EXCEPTION(Error, createShop(f.dir()));
    }

    // The tables and columns every Part relies on, written out here rather than taken from
    // the definition that creates them. Types: A AutoNumber, T50 Text(50), T Text, C Currency,
    // I Integer, D Date/Time.
    void schemaHasTheDocumentedTables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        // Each row is named after its table. The column text splits on spaces into "name:kind"
        // pairs that the test slot takes apart with section(':').
        auto t = [](const char *name, const char *cols) {
            QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(cols).split(' ');
        };
        // The kind codes follow the legend above. For example 销售价:C is a currency column and 编号:A
        // the auto number.
        t("产品列表", "编号:A 品名:T50 条形码:T50 销售价:C 品牌:T50 商品编号:T 库存上限:C 库存下限:C "
                  "规格型号:T50 颜色:T50 计量单位:T50 生产厂家:T 等级:T 产地:T 进货价:C 成本:C");
        t("库存总表", "品名:T50 当前库存:C 单位成本:C 库存总额:C 项目名称:T");
        t("销售临时表", "编号:A 条形码:T50 品牌:T50 品名:T50 颜色:T50 规格型号:T50 计量单位:T50 "
                   "进货价:C 销售价:C 销售单号:T50 数量:C 金额合计:C 操作员:T50 时间:T50 打折:C");
        t("销售明细表", "编号:A 销售单号:T50 日期时间:D 品名:T50 规格型号:T50 条形码:T50 计量单位:T50 "
                   "销售价:C 数量:C 打折:C 金额合计:C 折后金额:C 收款方式:T 现金收入:C 代金卷:C "
                   "信用卡收取:C 账户支付:C 实付货款:C 签单人:T 操作员:T50 会员卡号:T 抹零金额:C "
                   "成本价:C 成本金额:C");
        // The three scratch tables share one layout, so one loop adds all three rows.
        for (const char *scratch : {"入库临时表", "出库临时表", "入库临时表2"})
            t(scratch, "编号:A 品名:T50 条形码:T50 进价:C 数量:C 金额:C 窗口键:T50");
        t("入库明细表", "入库单号:T 品名:T50 条形码:T50 进价:C 数量:C 金额:C 时间:D");
        t("出库明细表", "出库单号:T 品名:T50 条形码:T50 进价:C 数量:C 金额:C 时间:D");
        t("采购进货主表", "货单编号:T 货单辅助编号:T 单据类型:T 填表日期:D 供货商:T 应付货款:C "
                     "实付货款:C 应收帐款:C 实收帐款:C 经手员工:T 采购备注:T");
        t("供货商列表", "编号:A 供货商:T 联系人:T 电话:T 手机:T 地址:T 欠款:C");
        t("客户资料", "id:A 客户类型:T 客户地区:T 联系电话:T 客户姓名:T 客户单位:T 身份证号:T 生日:D "
                  "联系地址:T 客户备注:T 信用等级:T 购物次数:I 购物金额:C 积分:C 手工编码:T 黑名单:T "
                  "QQ:T 帐户余额:C 生日月:I 生日日:I");
        t("客户类型", "客户类型:T 折扣率:C");
        t("区域", "区域:T");
        t("积分兑换商品", "商品名称:T 兑换积分:C");
        t("积分兑换记录", "客户编号:I 客户姓名:T 兑换日期:D 兑换礼品:T 兑换积分:C 备注:T");
        t("登陆表", "id:A 用户名:T 密码:T 权限:T Right1:T Right2:T Right3:T Right4:T Right5:T "
                 "Right6:T Right7:T Right8:T Right9:T");
        t("类型", "程序全称:T 公司全称:T 电话:T QQ:T EMAIL:T 网站:T");
        t("版本号", "版本号:I");
        t("采购进货明细表", "货单编号:T 项目名称:T 单位成本:C 数量:C 金额:C");
        t("采购退货明细表", "货单编号:T 项目名称:T 单位成本:C 数量:C 金额:C");
        t("服务项目", "项目名称:T 参与库存计算:T 成本:C");
        t("消费主表", "单据编号:T");
        t("付款记录", "编号:A 供货商:T 供货商编号:I 货单编号:T 类别:T 金额:C 付款日期:D 经办人:T 备注:T");
        t("退货记录", "编号:A 销售单号:T50 退货时间:D 操作员:T50 工作站:T50 销售时间:D 销售操作员:T50 "
                   "结账方式:T50 金额:C 退现金:C 退代金卷:C 退信用卡:C 退储值:C");
        t("签单收款记录", "编号:A 销售单号:T50 收款时间:D 操作员:T50 工作站:T50 收款方式:T 收款金额:C "
                     "收现金:C 收代金卷:C 收信用卡:C 收储值:C");
        t("操作日志", "编号:A 发生时间:D 工作站:T50 操作员:T50 事件类型:T50 内容:T");
    }
    void schemaHasTheDocumentedTables()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        ShopFixture f;
        QStringList names, kinds, expectedNames, expectedKinds;
        // The engines report types differently, so each branch maps both the engine's types and
        // the expected kinds onto a common set of codes before comparing.
        if (onPostgres()) {
            // The server's own types: exact decimals, text without letter case, timestamps,
            // identities; the 50-character limit is a named rule.
            for (Query q = f.db().query(
                     "select column_name as name, data_type as type, numeric_precision as p, "
                     "numeric_scale as s, is_identity as ident from information_schema.columns "
                     "where table_schema = current_schema() and table_name = :t order by ordinal_position",
                     {{"t", table}});
                 !q.eof(); q.next()) {
                // Server column names pass through schemaSpelling before they are compared with
                // the expected names.
                names << schemaSpelling(q.text("name"));
                const QString type = q.text("type");
                // Identity maps to A, and numeric with precision 19 and scale 4 maps to C.
                // USER-DEFINED maps to T, timestamp types to D and bigint to I. Any other type
                // stays as its raw name, so a mismatch shows the actual type in the failure.
                kinds << (q.text("ident") == "YES" ? "A"
                          : type == "numeric" && q.integer("p") == 19 && q.integer("s") == 4 ? "C"
                          : type == "USER-DEFINED" ? "T" : type.startsWith("timestamp") ? "D"
                          : type == "bigint" ? "I" : type);
            }
            // On the server T50 and T compare alike, because both read back as the same
            // user-defined type; the 50-character limit is checked as a rule elsewhere.
            for (const QString &c : columns) {
                expectedNames << c.section(':', 0, 0);
                const QString k = c.section(':', 1);
                expectedKinds << (k == "T50" ? "T" : k);
            }
        } else {
            for (Query q = f.db().query("select name, type, pk from pragma_table_info(:t)", {{"t", table}});
                 !q.eof(); q.next()) {
                names << q.text("name");
                const QString type = q.text("type");
                // VARCHAR(50) is tested before TEXT. Any other declared type counts as N.
                kinds << (q.integer("pk") ? "A" : type.startsWith("VARCHAR(50)") ? "T50"
                                                : type.startsWith("TEXT") ? "T?" : "N");
            }
            for (const QString &c : columns) {
                expectedNames << c.section(':', 0, 0);
                const QString k = c.section(':', 1);
                expectedKinds << (k == "T" || k == "D" ? "T?" : k == "C" || k == "I" ? "N" : k);
            }
        }
        QCOMPARE(names, expectedNames);
        QCOMPARE(kinds, expectedKinds);
        // Amounts hold whole counts of 0.0001, so sums and relative updates stay exact; text
        // compares without letter case.
        for (int i = 0; i < columns.size(); ++i) {
            const QString col = columns[i].section(':', 0, 0);
            const QString kind = columns[i].section(':', 1);
            if (kind == "C" && !onPostgres()) {
                // Emptying the table first makes the insert below the only row, so the read-back
                // checks that value and no other.
                f.db().exec(QString("delete from \"%1\"").arg(table));
                // 3.5 is refused because an amount column on a file takes only whole numbers of
                // units.
                QVERIFY_THROWS_EXCEPTION(Error, f.db().exec(QString("insert into \"%1\" (\"%2\") values (3.5)").arg(table, col)));
                f.db().exec(QString("insert into \"%1\" (\"%2\") values (35000)").arg(table, col));
                const Query q = f.db().query(QString("select \"%2\" from \"%1\"").arg(table, col));
                // 35000 units of 0.0001 read back as 3.5 (35000 × 0.0001).
                QCOMPARE(q.money(col).toString(), QString("3.5"));
            }
        }
    }

    // A shop made before the scratch tables carried their window's key gets the column, with
    // its rules, and keeps its rows; a second start adds nothing.
    void missingColumnsAreAdded()
    {
        ShopFixture f;
        auto &db = f.db();
        // The scratch tables as an older shop made them, without the 窗口键 column, in each engine's
        // own column types.
        const QString older = onPostgres()
            ? "create table \"%1\" (编号 BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, "
              "品名 CITEXT, 条形码 CITEXT, 进价 NUMERIC(19,4), 数量 NUMERIC(19,4), 金额 NUMERIC(19,4))"
            : "create table \"%1\" (编号 INTEGER PRIMARY KEY AUTOINCREMENT, "
              "品名 VARCHAR(50), 条形码 VARCHAR(50), 进价 INTEGER, 数量 INTEGER, 金额 INTEGER)";
        for (const char *table : {"入库临时表", "出库临时表", "入库临时表2"}) {
            db.exec(QString("drop table \"%1\"").arg(table));
            db.exec(older.arg(table));
        }
        // One row written before the upgrade, to prove the added column leaves existing rows in
        // place.
        db.exec("insert into 入库临时表 (品名, 金额) values ('可乐', :a)", {{"a", Money::fromInt(1)}});
        // 区域 is dropped to show that addMissingColumns adds only columns; the select at the end
        // still finds no such table.
        db.exec("drop table 区域");

        // The result lists each column added as "table.column", in the order the scratch tables
        // were visited.
        QCOMPARE(addMissingColumns(db),
                 QStringList({"入库临时表.窗口键", "出库临时表.窗口键", "入库临时表2.窗口键"}));
        const Query old = db.query("select * from 入库临时表");
        QCOMPARE(old.fieldNames().last(), QString("窗口键"));
        QCOMPARE(old.text("品名"), QString("可乐"));
        // The added column is null on existing rows.
        QVERIFY(old.isNull("窗口键"));
        // Fifty-one characters are refused, so the added column carries the same 50-character rule
        // as one made with the table.
        QVERIFY_THROWS_EXCEPTION(Error, db.exec("update 入库临时表 set 窗口键=:k", {{"k", QString(51, 'x')}}));
        // A second call finds nothing missing and returns an empty list.
        QCOMPARE(addMissingColumns(db), QStringList());
        QVERIFY_THROWS_EXCEPTION(Error, db.query("select * from 区域"));
    }

    void tablesOfANewShop()
    {
        // sqlite_master exists only on a file, so the test runs only there.
        SQLITE_ONLY();
        ShopFixture f;
        QStringList tables;
        // Ordering by rowid of sqlite_master lists the tables in the order they were created.
        for (Query q = f.db().query("select name from sqlite_master where type='table' and name not like 'sqlite%' order by rowid");
             !q.eof(); q.next())
            tables << q.text("name");
        // Besides the shop's tables, the list ends with the search table 产品搜索 and the three
        // companion tables created with it.
        QCOMPARE(tables, QString("产品列表 库存总表 销售临时表 销售明细表 入库临时表 出库临时表 入库临时表2 "
                                 "入库明细表 出库明细表 采购进货主表 供货商列表 客户资料 客户类型 区域 "
                                 "积分兑换商品 积分兑换记录 登陆表 类型 版本号 采购进货明细表 采购退货明细表 "
                                 "服务项目 消费主表 付款记录 退货记录 签单收款记录 操作日志 "
                                 "产品搜索 产品搜索_data 产品搜索_idx 产品搜索_config").split(' '));
        // The new shop also gets a patch file whose 命令表 has exactly the two columns that the patch
        // step reads.
        Database patch("patch-reader");
        patch.open(patchConnectionString(f.path("buding.mdb")));
        QCOMPARE(patch.query("select * from 命令表 where 1=0").fieldNames(), QStringList({"版本号", "sql语句"}));
    }

    // A shop made before a table existed gets it at its next start; one that has it keeps it
    // and its rows.
    void aMissingTableIsAddedAndAPresentOneKept()
    {
        ShopFixture f;
        f.db().exec("drop table 付款记录");
        // The table is made again from the shop's own definition after it was dropped.
        createTableIfMissing(f.db(), "付款记录");
        f.db().exec("insert into 付款记录 (供货商, 金额) values ('甲', :a)", {{"a", Money::fromInt(200)}});
        // A decimal amount is refused only on a file; a server amount column accepts 1.5 as a
        // decimal.
        if (!onPostgres()) // a server's amount column takes the decimal itself
            QVERIFY_THROWS_EXCEPTION(Error, f.db().exec("insert into 付款记录 (金额) values (1.5)"));
        // The table is now present, so the second call leaves it and its one row alone: the amount
        // still reads 200.
        createTableIfMissing(f.db(), "付款记录");
        QCOMPARE(f.db().query("select * from 付款记录").money("金额").toString(), QString("200"));
        // Naming a table the definition does not know throws instead of doing nothing.
        QVERIFY_THROWS_EXCEPTION(Error, createTableIfMissing(f.db(), "没有这张表"));
    }

    // A patch command that writes an amount as a decimal is refused by the engine instead of
    // being stored as a count of 0.0001 that reads back a thousand times smaller; written in
    // units it takes effect.
    void patchCommandsWriteAmountsInUnits()
    {
        // The refusal of a decimal amount happens on a file only, so the test is file-only.
        SQLITE_ONLY();
        ShopFixture f;
        addProduct(f.db(), "可乐", "1", "2.5");
        // Outside any patch, the same statement is refused by the engine.
        QVERIFY_THROWS_EXCEPTION(Error, f.db().exec("update 产品列表 set 销售价=3.5"));
        // Command 101 writes a decimal and fails. Command 102 writes 35000 units, which reads as
        // 3.5.
        writePatches(f.path("buding.mdb"), {{101, "update 产品列表 set 销售价=3.5"},
                                            {102, "update 产品列表 set 进货价=35000"}});
        DM->DataModuleCreate();
        const Query q = f.db().query("select * from 产品列表");
        // 销售价 keeps 2.5 because command 101 failed. A failed command is skipped, and the step goes
        // on to 102.
        QCOMPARE(q.text("销售价"), QString("2.5"));
        QCOMPARE(q.text("进货价"), QString("3.5"));
        // The stamp still becomes 102, the highest version in the file, though 101 failed.
        QCOMPARE(storedVersion(f.db()), QString("102"));
    }

    void moneyAndTextRoundTrip()
    {
        ShopFixture f;
        addProduct(f.db(), "可乐", "6901234567892", "2.5");
        // A relative update adds one unit of 0.0001 to the stored amount: 2.5 becomes 2.5001, with
        // no rounding.
        f.db().exec("update 产品列表 set 销售价=销售价+:d where 条形码=:c",
                    {{"d", Money::parse("0.0001")}, {"c", "6901234567892"}});
        // Text compares without letter case, and so does like.
        addProduct(f.db(), "Cola", "ABC123", "1");
        // The barcode was written as "ABC123" and is looked up as "abc123"; text equality ignores
        // letter case.
        const Query q = f.db().query("select * from 产品列表 where 条形码=:c", {{"c", "abc123"}});
        QCOMPARE(q.recordCount(), 1);
        // "%COL%" matches Cola but not 可乐, so exactly one row.
        QCOMPARE(f.db().query("select * from 产品列表 where 品名 like :p", {{"p", "%COL%"}}).recordCount(), 1);
        const Query sum = f.db().query("select sum(销售价) as s from 产品列表");
        // The sum is exact across rows: 2.5001 + 1 = 3.5001.
        QCOMPARE(sum.money("s").toString(), QString("3.5001"));
        QCOMPARE(f.db().query("select * from 产品列表 where 品名=:n", {{"n", "可乐"}}).text("销售价"),
                 QString("2.5001"));
        // Text(50) columns hold at most 50 characters.
        try {
            // Fifty-one characters in 品名 fail as a Rule, and the subject carries the rule's own
            // Chinese wording.
            addProduct(f.db(), QString(51, u'长'), "long", "1");
            QFAIL("stored 51 characters");
        } catch (const Error &e) {
            QCOMPARE(e.kind(), ErrorKind::Rule);
            QCOMPARE(e.subject(), QString("品名不能超过50个字符"));
        }
        // Exactly fifty characters are accepted. The row is deleted again so that it does not
        // change the counts below.
        addProduct(f.db(), QString(50, u'长'), "fifty", "1");
        f.db().exec("delete from 产品列表 where 条形码='fifty'");
        // A double never reaches the database: it cannot hold an amount exactly.
        QVERIFY_THROWS_EXCEPTION(Error, f.db().exec("update 产品列表 set 销售价=:p", {{"p", 2.5}}));
        // Colons in quotes and comments are no parameters, through the engine too.
        const Query lit = f.db().query("select '12:30:00' as t, :a as a /* :b */ -- :c\n",
                                       {{"a", "x"}});
        QCOMPARE(lit.text("t") + lit.text("a"), QString("12:30:00x"));
        // A name with no value binds as NULL.
        QCOMPARE(f.db().query("select * from 产品列表 where 品牌 is null and :x is null").recordCount(), 2);
    }

    // Amounts go in and come back to the 0.0001 at the ends of their range, on either engine.
    void moneyRoundTripsAtTheExtremes_data()
    {
        // Units are counts of 0.0001. The rows cover one step either side of zero, both ends of
        // qint64, and a price of 3.5.
        QTest::addColumn<qint64>("units");
        QTest::newRow("smallest step") << qint64(1);
        QTest::newRow("smallest negative step") << qint64(-1);
        QTest::newRow("zero") << qint64(0);
        QTest::newRow("largest") << std::numeric_limits<qint64>::max();
        QTest::newRow("most negative") << std::numeric_limits<qint64>::min();
        QTest::newRow("a price") << qint64(35000);
    }
    void moneyRoundTripsAtTheExtremes()
    {
        QFETCH(qint64, units);
        ShopFixture f;
        // fromUnits builds the amount straight from the count, so the qint64 extremes need no
        // parsing.
        const Money m = Money::fromUnits(units);
        f.db().exec("insert into 产品列表 (品名, 销售价) values ('x', :p)", {{"p", m}});
        // An equality match on the bound amount shows that the stored value equals m exactly at
        // each extreme.
        const Query q = f.db().query("select 销售价 from 产品列表 where 销售价=:p", {{"p", m}});
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.money("销售价"), m);
        QCOMPARE(q.text("销售价"), m.toString());
        // With one row, the sum equals the value itself, so summing at the ends of the range must
        // not overflow or round.
        QCOMPARE(f.db().query("select sum(销售价) as s from 产品列表").money("s"), m);
        // The same value read through a RecordSet must also match.
        RecordSet rs(f.db());
        rs.open("select * from 产品列表");
        QCOMPARE(rs.money("销售价"), m);
    }

    // A file shop moved to an empty server database: every row, amounts exact at the ends of
    // their range, names in capitals, numbering going on after the highest; a database that
    // already holds a shop is refused.
    void fileShopMovesToTheServer()
    {
        // The copy needs a server to copy into, so the test is skipped on a file.
        if (!onPostgres())
            QSKIP("needs the test server");
        QTemporaryDir dir;
        createShop(dir.path());
        const QList<qint64> amounts = {1, -1, std::numeric_limits<qint64>::max(),
                                       std::numeric_limits<qint64>::min(), 35000};
        {
            Database file("copy-source");
            file.open(dataConnectionString(dir.filePath("data.mdb")));
            // Each product is named after its own unit count, so the loop below can check every
            // amount against its name.
            for (qint64 u : amounts)
                file.exec("insert into 产品列表 (品名, 销售价) values (:n, :p)",
                          {{"n", QString::number(u)}, {"p", Money::fromUnits(u)}});
            // Deleting "1" leaves numbers 2 to 5, so four rows remain and the highest number is 5.
            file.exec("delete from 产品列表 where 品名='1'"); // a gap in the numbers
            // The capitalised column names QQ and EMAIL must keep their values through the copy.
            file.exec("update 类型 set QQ='10001', EMAIL='店@例'");
            file.exec("insert into 销售明细表 (销售单号, 日期时间, 金额合计) values ('202612130001', "
                      ":t, :a)", {{"t", QDateTime(QDate(2026, 12, 13), QTime(0, 0))}, {"a", Money::parse("0.0001")}});
        }
        // An empty server database; the copy refuses a database that already holds a shop.
        const ServerSettings server = testsupport::freshTestDatabase();
        const QStringList report = copyShopToPostgres(dir.filePath("data.mdb"), server);
        // The report has one line per table with its row count; 产品列表 holds four rows.
        QVERIFY(report.contains("产品列表: 4 行"));
        Database to("copy-target");
        to.open(postgresConnectionString(server));
        QStringList names;
        for (Query q = to.query("select * from 产品列表 order by 编号"); !q.eof(); q.next()) {
            names << q.text("品名");
            // Each amount equals Money::fromUnits of the number in its name, including both qint64
            // ends.
            QCOMPARE(q.money("销售价"), Money::fromUnits(q.text("品名").toLongLong()));
        }
        // Read in 编号 order: "1" is gone, and the rest keep their original order.
        QCOMPARE(names, (QStringList{"-1", "9223372036854775807", "-9223372036854775808", "35000"}));
        QCOMPARE(to.query("select * from 类型").text("QQ"), QString("10001"));
        QCOMPARE(to.query("select * from 类型").text("EMAIL"), QString("店@例"));
        const Query sale = to.query("select * from 销售明细表");
        QCOMPARE(sale.money("金额合计"), Money::parse("0.0001"));
        QCOMPARE(sale.dateTime("日期时间"), QDateTime(QDate(2026, 12, 13), QTime(0, 0)));
        to.exec("insert into 产品列表 (品名) values ('新')");
        // A new row gets 6, one past the highest copied number 5, not the row count plus one.
        QCOMPARE(to.query("select 编号 from 产品列表 where 品名='新'").integer("编号"), 6);
        // Copying into a database that now holds a shop throws.
        QVERIFY_THROWS_EXCEPTION(Error, copyShopToPostgres(dir.filePath("data.mdb"), server));
        // Five rows remain, the four copied plus 新, so the refused copy added nothing.
        QCOMPARE(to.query("select count(*) as n from 产品列表").integer("n"), 5);
    }

    // A server connection that was cut (the server restarted, the network dropped) is opened
    // again by the next statement; a transaction it cut short is reported, never half-kept.
    void lostServerConnectionIsOpenedAgain()
    {
        // On a file there is no connection to cut, so the test is skipped there.
        if (!onPostgres())
            QSKIP("a file has no connection to lose");
        ShopFixture f;
        auto &db = f.db();
        // A second connection opened from db's description ends db's server process by pid. The
        // pid is read through db before the cut, so db is alive when asked.
        const auto cut = [&] {
            Database admin("cutter");
            admin.open(db.description());
            const qint64 pid = db.query("select pg_backend_pid() as p").integer("p");
            admin.query("select pg_terminate_backend(:p) as t", {{"p", pid}});
        };
        // The first cut falls outside any transaction, so the next statement reopens and reads
        // normally.
        cut();
        QCOMPARE(db.query("select count(*) as n from 产品列表").integer("n"), 0);

        // A transaction with one insert is then cut short.
        db.begin();
        db.exec("insert into 产品列表 (品名) values ('半笔')");
        cut();
        // The next write on the cut connection throws ConnectionLost instead of reopening
        // silently, because the transaction's first half is gone.
        try {
            db.exec("insert into 产品列表 (品名) values ('另半笔')");
            QFAIL("wrote on after the connection was cut");
        } catch (const Error &e) {
            QCOMPARE(e.kind(), ErrorKind::ConnectionLost);
        }
        // The failure also clears db's transaction state. The count of 0 shows the server kept
        // nothing of the transaction.
        QVERIFY(!db.inTransaction());
        QCOMPARE(db.query("select count(*) as n from 产品列表").integer("n"), 0);
        // A new transaction on the reopened connection commits normally, giving one row.
        Transaction tx(db);
        db.exec("insert into 产品列表 (品名) values ('下一笔')");
        tx.commit();
        QCOMPARE(db.query("select count(*) as n from 产品列表").integer("n"), 1);
    }

    // The kind of a failure comes from the engine's code and the statement, never from its
    // words, so a server speaking Chinese is understood as well as SQLite.
    void failuresCarryTheirKind_data()
    {
        QTest::addColumn<QString>("sql");
        // ErrorKind is passed as an int so the data column has a plain type; the slot casts it
        // back to compare.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("subject");
        QTest::newRow("missing table") << "select * from 没有的表" << int(ErrorKind::MissingTable)
                                       << "没有的表";
        QTest::newRow("column the file lacks")
            << "select 折扣率 from 客户类型" << int(ErrorKind::MissingColumn) << "折扣率";
        QTest::newRow("a named rule")
            << "insert into 产品列表 (品名) values ('" + QString(51, u'茶') + "')"
            << int(ErrorKind::Rule) << "品名不能超过50个字符";
        // Two products at the largest amount sum beyond qint64, which gives Overflow with an empty
        // subject.
        QTest::newRow("a sum beyond an amount") << "select sum(销售价) as s from 产品列表"
                                              << int(ErrorKind::Overflow) << "";
    }
    void failuresCarryTheirKind()
    {
        QFETCH(QString, sql);
        QFETCH(int, kind);
        QFETCH(QString, subject);
        ShopFixture f;
        auto &db = f.db();
        // 客户类型 of an older file, without its rate.
        db.exec("drop table 客户类型");
        // The older layout of 客户类型 has a single text column, so selecting 折扣率 names a missing
        // column.
        db.exec("create table 客户类型 (客户类型 text)");
        const Money max = Money::fromUnits(std::numeric_limits<qint64>::max());
        // Two products at the qint64 maximum give the overflow row its data; each row's sql runs
        // against this same setup.
        for (const char *code : {"1", "2"})
            addProduct(db, code, code, max.toString());
        try {
            // Every data row is expected to throw, so reaching QFAIL means the engine accepted the
            // statement.
            db.query(sql);
            QFAIL("the engine took it");
        } catch (const Error &e) {
            QCOMPARE(int(e.kind()), kind);
            QCOMPARE(e.subject(), subject);
        }
        // The connection goes on.
        QCOMPARE(db.query("select count(*) as n from 产品列表").integer("n"), 2);
    }

    // A backslash in a searched text is a character like any other, on either engine.
    void likeTakesBackslashAsItself()
    {
        ShopFixture f;
        // One product's name contains a backslash and the other's does not.
        f.db().exec("insert into 产品列表 (品名) values (:a), (:b)",
                    {{"a", QString("A\\B")}, {"b", QString("AB")}});
        const auto found = [&](const QString &pattern) {
            return f.db().query("select count(*) as n from 产品列表 where 品名 like :p",
                                {{"p", pattern}}).integer("n");
        };
        // "%\%" finds only A\B, so the backslash matches itself and escapes nothing.
        QCOMPARE(found("%\\%"), 1);
        // "a\b" matches A\B because case is ignored and the backslash is literal.
        QCOMPARE(found("a\\b"), 1);
        // "a%b" matches both names: % spans the backslash or nothing.
        QCOMPARE(found("a%b"), 2);
    }

    void statementSurvivesCacheTurnoverWhileRead()
    {
        ShopFixture f;
        for (int i = 0; i < 3; ++i)
            addProduct(f.db(), QString("品%1").arg(i), QString::number(i), "1");
        int rows = 0;
        // The callback runs once per row while the outer statement is still being read.
        f.db().forEachRow("select * from 产品列表", {}, [&](QVariantList &) {
            // Hundreds of other statements empty the statement cache under this reader.
            for (int k = 0; k < 300; ++k)
                f.db().query(QString("select %1 as n").arg(rows * 300 + k));
            ++rows;
            return true;
        });
        // All three rows still arrive after the cache turned over under the reader.
        QCOMPARE(rows, 3);
    }

    void dateRangeIncludesUpperBound()
    {
        ShopFixture f;
        // Five stamps: the last second of the day before, the day's midnight, its evening, the
        // next midnight, and one second after that.
        for (const char *t : {"2026-12-11 23:59:59", "2026-12-12 00:00:00", "2026-12-12 18:00:00",
                              "2026-12-13 00:00:00", "2026-12-13 00:00:01"})
            f.db().exec("insert into 销售明细表 (销售单号, 日期时间) values ('x', :t)",
                        {{"t", QDateTime::fromString(t, "yyyy-MM-dd HH:mm:ss")}});
        // stampedDayRange gives bounds for a single day that "between" takes inclusively.
        const auto [from, to] = stampedDayRange(QDate(2026, 12, 12), QDate(2026, 12, 12));
        const Query q = f.db().query("select * from 销售明细表 where 日期时间 between :sj1 and :sj2",
                                     {{"sj1", from}, {"sj2", to}});
        // Three rows match: the midnight, the evening and the next midnight. The two outer seconds
        // fall outside.
        QCOMPARE(q.recordCount(), 3); // midnight of the next day is included
        // The first row returned is the earliest of those three.
        QCOMPARE(q.dateTime("日期时间"), QDateTime(QDate(2026, 12, 12), QTime(0, 0)));
        // A date not given is stored as no value, so "is null" finds it.
        f.db().exec("insert into 销售明细表 (销售单号, 日期时间) values ('y', :t)", {{"t", QDate()}});
        QCOMPARE(f.db().query("select * from 销售明细表 where 日期时间 is null").text("销售单号"),
                 QString("y"));
    }

    void failedStatementAndRollbackLeaveNothing()
    {
        ShopFixture f;
        try {
            // A column the table lacks gives MissingColumn with the column's name as its subject.
            f.db().exec("insert into 产品列表 (品名, 不存在) values ('a', 1)");
            QFAIL("accepted");
        } catch (const Error &e) {
            QCOMPARE(e.kind(), ErrorKind::MissingColumn);
            QCOMPARE(e.subject(), QString("不存在"));
        }
        {
            Transaction tx(f.db());
            addProduct(f.db(), "甲", "1", "1");
            // Inside the transaction a later statement fails. The Transaction then goes out of
            // scope without commit.
            QVERIFY_THROWS_EXCEPTION(Error, f.db().exec("update 没有的表 set a=1"));
        } // not committed
        // The product added before the failure is gone, so leaving the scope uncommitted rolled it
        // back.
        QCOMPARE(f.db().query("select count(*) as n from 产品列表").integer("n"), 0);
        {
            Transaction tx(f.db());
            addProduct(f.db(), "乙", "2", "1");
            // An explicit commit before the scope ends keeps the row.
            tx.commit();
        }
        QCOMPARE(f.db().query("select count(*) as n from 产品列表").integer("n"), 1);
    }

    void lockedDatabaseWaitsThenReportsALock()
    {
        ShopFixture f;
        if (onPostgres()) {
            // On a server readers never wait; a writer waits for the writer before it.
            Database other("locker");
            other.open(f.db().description());
            other.begin();
            QElapsedTimer t;
            t.start();
            // The read returns at once, under one second.
            QCOMPARE(f.db().query("select count(*) as n from 产品列表").integer("n"), 0);
            QVERIFY(t.elapsed() < 1000);
            try {
                // begin() on the test's connection waits for the other transaction and then fails
                // as Busy with the server code 55P03, not hanging.
                f.db().begin();
                QFAIL("began while another writer held the turn");
            } catch (const Error &e) {
                QCOMPARE(e.kind(), ErrorKind::Busy);
                QCOMPARE(e.code(), QString("55P03"));
            }
            // The wait lasts at least the busy timeout, with 500 ms of slack for timer
            // granularity.
            QVERIFY(t.elapsed() >= Database::BusyTimeoutMs - 500);
            // The failed begin leaves no transaction open on the connection.
            QVERIFY(!f.db().inTransaction());
            // Once the other connection rolls back, begin succeeds.
            other.rollback();
            f.db().begin();
            f.db().rollback();
            return;
        }
        // A raw Qt connection outside Database holds the file's exclusive lock, which blocks even
        // readers.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "locker");
        other.setDatabaseName(f.path("data.mdb"));
        QVERIFY(other.open());
        {
            QSqlQuery q(other);
            QVERIFY(q.exec("BEGIN EXCLUSIVE"));
            QElapsedTimer t;
            t.start();
            try {
                f.db().query("select * from 产品列表");
                QFAIL("read through an exclusive lock");
            } catch (const Error &e) {
                // The reader waits out the timeout and then reports Busy.
                QCOMPARE(e.kind(), ErrorKind::Busy);
            }
            QVERIFY(t.elapsed() >= Database::BusyTimeoutMs - 500);
            QVERIFY(q.exec("ROLLBACK"));
        }
        // The handle is closed and dropped before removeDatabase. Qt warns when a connection is
        // removed while a handle to it still exists, and removal frees the name "locker" for the
        // next test.
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("locker");
    }

    // The wait ends when the clock says the time is up, however few tries a slow machine
    // managed in that time.
    void lockWaitIsMeasuredOnTheClock()
    {
        SQLITE_ONLY();
        ShopFixture f;
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "locker");
        other.setDatabaseName(f.path("data.mdb"));
        QVERIFY(other.open());
        {
            QSqlQuery q(other);
            QVERIFY(q.exec("BEGIN EXCLUSIVE"));
            // Static so the lambda below reaches it without a capture. It is reset on each run
            // because a static keeps its value across calls.
            static qint64 clockMs;
            clockMs = 0;
            // Each clock read advances 250 ms whatever the real time. With a 2000 ms timeout, the
            // eighth read reaches the limit.
            Database::setLockClock([] { return clockMs += 250; }); // each look 250 ms later
            // The destructor puts the real clock back even when a QFAIL or a failed comparison
            // returns from the test early.
            struct Restore
            {
                ~Restore() { Database::setLockClock(nullptr); }
            } restore;
            try {
                f.db().query("select * from 产品列表");
                QFAIL("read through an exclusive lock");
            } catch (const Error &e) {
                // The error carries SQLite's own message for a held lock.
                QCOMPARE(e.text(), QString("database is locked"));
            }
            // The wait stops between the timeout and 500 ms past it, at most two extra reads of
            // 250 ms, however many real tries happened.
            QVERIFY2(clockMs >= Database::BusyTimeoutMs && clockMs <= Database::BusyTimeoutMs + 500,
                     qPrintable(QString::number(clockMs)));
            QVERIFY(q.exec("ROLLBACK"));
        }
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("locker");
    }

    void recordSetEditing()
    {
        ShopFixture f;
        RecordSet rs(f.db());
        rs.open("select * from 产品列表");
        QVERIFY(rs.isEmpty());
        // On an empty set, edit() starts a new row instead of failing.
        rs.edit(); // an empty set starts a new row
        QCOMPARE(rs.state(), RecordSet::State::Insert);
        rs.setField("品名", "牙膏");
        rs.setField("条形码", "111");
        // The text "8.80" is converted to an amount on post and reads back as "8.8".
        rs.setField("销售价", "8.80");
        rs.post();
        QCOMPARE(rs.rowCount(), 1);
        // The auto number is filled in from the database after the insert.
        QVERIFY(rs.value("编号").toLongLong() > 0);
        QCOMPARE(rs.text("销售价"), QString("8.8"));

        rs.append();
        rs.setField("品名", "毛巾");
        rs.setField("销售价", "abc");
        try {
            rs.post();
            QFAIL("accepted abc");
        } catch (const Error &e) {
            // Text that is no number is refused with a Chinese message naming the field and the
            // value.
            QCOMPARE(e.text(), QString("“销售价”必须是数字，“abc”不是有效的数字"));
        }
        // After the refusal the row stays pending in Insert state, and the count of 1 shows
        // nothing was written.
        QCOMPARE(rs.state(), RecordSet::State::Insert); // still pending, nothing written
        QCOMPARE(f.db().query("select count(*) as n from 产品列表").integer("n"), 1);
        // Cancel drops the pending row and returns to the one saved row.
        rs.cancel();
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(rs.currentRow(), 0);

        rs.edit();
        rs.setField("销售价", Money::parse("9.5"));
        // A Money value set and then cancelled leaves the shown price at 8.8.
        rs.cancel();
        QCOMPARE(rs.text("销售价"), QString("8.8"));
        rs.edit();
        rs.setField("销售价", "9.5");
        rs.post();
        QCOMPARE(f.db().query("select * from 产品列表").text("销售价"), QString("9.5"));

        // remove() deletes the current row in the database as well as from the set.
        rs.remove();
        QVERIFY(rs.isEmpty());
        QCOMPARE(f.db().query("select count(*) as n from 产品列表").integer("n"), 0);

        // After close, edit() throws and post() has nothing pending, so no empty row is inserted.
        rs.close(); // a closed set starts no row, so posting cannot write an empty one
        QVERIFY_THROWS_EXCEPTION(Error, rs.edit());
        rs.post();
        QCOMPARE(f.db().query("select count(*) as n from 产品列表").integer("n"), 0);
    }

    void rowGoneElsewhereIsReported()
    {
        ShopFixture f;
        addProduct(f.db(), "牙刷", "1", "3");
        addProduct(f.db(), "牙线", "2", "4");
        RecordSet rs(f.db());
        rs.open("select * from 产品列表");
        // Deleting every row directly stands for another workstation changing the table under the
        // open set.
        f.db().exec("delete from 产品列表"); // another workstation
        rs.edit();
        rs.setField("销售价", "5");
        // The update matches no row and throws instead of reporting success.
        QVERIFY_THROWS_EXCEPTION(Error, rs.post());
        // The edit stays pending so the user can cancel it; nothing is lost silently.
        QCOMPARE(rs.state(), RecordSet::State::Edit);
        rs.cancel();
        rs.setCurrentRow(1);
        // Removing a row that is already gone also throws, and the set keeps both rows.
        QVERIFY_THROWS_EXCEPTION(Error, rs.remove());
        QCOMPARE(rs.rowCount(), 2);
    }

    void recordSetWithoutRowIdentity()
    {
        ShopFixture f;
        f.db().exec("insert into 区域 (区域) values ('东区')");
        f.db().exec("insert into 区域 (区域) values ('西区')");
        RecordSet rs(f.db());
        rs.open("select * from 区域");
        // The server has no row id to page by: such a table is read whole there.
        QCOMPARE(rs.isPagedByKey(), !testsupport::onPostgres());
        rs.setCurrentRow(1);
        rs.edit();
        rs.setField("区域", "北区");
        // The second row is changed and the first removed, leaving only 北区.
        rs.post();
        rs.setCurrentRow(0);
        rs.remove();
        const Query q = f.db().query("select * from 区域");
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.text("区域"), QString("北区"));
    }

    void rowsAlikeChangeOneAtATime()
    {
        ShopFixture f;
        // Two identical rows, and two that differ only in letter case, which compare as equal
        // text.
        for (const char *r : {"东区", "东区", "North", "north"})
            f.db().exec("insert into 区域 (区域) values (:r)", {{"r", QString::fromUtf8(r)}});
        RecordSet rs(f.db());
        rs.open("select * from 区域");
        // The server has no row id to page by: such a table is read whole there.
        QCOMPARE(rs.isPagedByKey(), !testsupport::onPostgres());
        rs.setCurrentRow(1);
        // Only one of the two equal rows is removed.
        rs.remove(); // one of two equal rows
        // After the removal, row 2 is "north". Editing it must not touch "North", although text
        // comparison ignores case.
        rs.setCurrentRow(2); // "north": its capitalised twin stays as it is
        rs.edit();
        rs.setField("区域", "南区");
        rs.post();
        QStringList regions;
        for (Query q = f.db().query("select * from 区域"); !q.eof(); q.next())
            regions << q.text("区域");
        // The result keeps one 东区, the untouched North, and 南区 in place of north.
        QCOMPARE(regions, QStringList({"东区", "North", "南区"}));
    }

    void recordSetCountsReadsInBlocksAndSorts()
    {
        ShopFixture f;
        {
            Transaction tx(f.db());
            // 600 products: seven names repeating, barcodes 1000 to 1599, and prices i % 10 from 0
            // to 9.
            for (int i = 0; i < 600; ++i)
                addProduct(f.db(), QString("品%1").arg(i % 7), QString::number(1000 + i), QString::number(i % 10));
            tx.commit();
        }
        RecordSet rs(f.db());
        // The tester checks the model's signals and indexes for consistency throughout the test.
        QAbstractItemModelTester tester(&rs, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rs.open("select * from 产品列表");
        QVERIFY(rs.isPagedByKey());
        // rowCount reports all 600 rows after a single block has been read.
        QCOMPARE(rs.rowCount(), 600); // the whole result at once, one block read
        QCOMPARE(rs.blocksRead(), 1);
        QVERIFY(!rs.canFetchMore());
        // A row added and posted shows once, after the counted ones, also when the block that
        // would hold it is read later.
        rs.append();
        rs.setField("品名", "新品");
        rs.setField("条形码", "999");
        // An appended row counts before it is posted: 601 rows, with the new one current at index
        // 600.
        QCOMPARE(rs.rowCount(), 601);
        QCOMPARE(rs.currentRow(), 600);
        rs.post();
        // After posting, the new row stays after the counted rows: row 599 is still barcode 1599
        // and row 600 is the new one.
        QCOMPARE(rs.valueAt(599, "条形码").toString(), QString("1599"));
        QCOMPARE(rs.valueAt(600, "条形码").toString(), QString("999"));
        rs.remove();
        // Removing it returns the count to 600, and a requery agrees.
        QCOMPARE(rs.rowCount(), 600);
        rs.requery();
        QCOMPARE(rs.rowCount(), 600);

        rs.setSort("销售价 DESC");
        QCOMPARE(rs.rowCount(), 600);
        // Sorted by price descending, the first row holds 9 and the last 0.
        QCOMPARE(rs.data(rs.index(0, rs.fieldIndex("销售价"))).toString(), QString("9"));
        QCOMPARE(rs.data(rs.index(599, rs.fieldIndex("销售价"))).toString(), QString("0"));
        rs.setSort("销售价");
        QCOMPARE(rs.data(rs.index(0, rs.fieldIndex("销售价"))).toString(), QString("0"));
        rs.setSort("");
        // An empty sort returns to the statement's own order, barcode 1000 first and 1599 last.
        QCOMPARE(rs.data(rs.index(0, rs.fieldIndex("条形码"))).toString(), QString("1000"));
        QCOMPARE(rs.data(rs.index(599, rs.fieldIndex("条形码"))).toString(), QString("1599"));
        rs.setSort("销售价");
        // A sort on an unknown column throws, and the previous sort "销售价" stays in force.
        QVERIFY_THROWS_EXCEPTION(Error, rs.setSort("没有 DESC"));
        QCOMPARE(rs.sort(), QString("销售价")); // the order stays, and so does reopening
        rs.requery();
        // requery keeps that sort: the first price is still 0.
        QCOMPARE(rs.data(rs.index(0, rs.fieldIndex("销售价"))).toString(), QString("0"));

        // The current row stays current when the order changes.
        rs.setSort("");
        // Row 3 in barcode order is 1003, whose price is 3.
        rs.setCurrentRow(3); // 条形码 1003, 销售价 3
        rs.setSort("销售价 DESC");
        // After sorting by price, the current row is still barcode 1003, wherever it now sits.
        QCOMPARE(rs.text("条形码"), QString("1003"));
    }

    // Rows read at any place, in any order, are the rows of the order the database gives, with
    // row id as the tie-breaker and rows without a key in their place.
    void pagedRowsFollowTheDatabaseOrder_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("order");
        QTest::newRow("storage order") << "select * from 产品列表" << "" << "编号";
        QTest::newRow("newest first by its own order")
            << "select * from 产品列表 where 1=1 order by 编号 desc" << "" << "编号 desc";
        // The reference order "品名 is not null" puts null names first, because false sorts before
        // true. Ties in name fall back to 编号.
        QTest::newRow("text without letter case, empty names first")
            << "select * from 产品列表" << "品名" << "品名 is not null, 品名, 编号";
        // Descending, nulls go last, and ties fall back to 编号 descending.
        QTest::newRow("text descending, empty last")
            << "select * from 产品列表" << "品牌 DESC" << "品牌 is null, 品牌 desc, 编号 desc";
        QTest::newRow("a range over an index, newest first")
            << "select * from 产品列表 where 品名 between 'a' and 'b' order by 编号 desc" << ""
            << "编号 desc";
        QTest::newRow("a range over an index walked from its first row")
            << "select * from 产品列表 where 条形码 between '1' and '2'" << "" << "编号";
        QTest::newRow("a range over an index walked from its last row")
            << "select * from 产品列表 where 条形码 between '1' and '2' order by 编号 desc" << ""
            << "编号 desc";
        QTest::newRow("a condition with or, listed columns")
            << "select 编号, 品名, 销售价 from 产品列表 where 销售价 < 3 or 品名 like 'b%' order by 销售价"
            << "" << "销售价, 编号";
    }
    void pagedRowsFollowTheDatabaseOrder()
    {
        QFETCH(QString, sql);
        QFETCH(QString, sort);
        QFETCH(QString, order);
        ShopFixture f;
        {
            Transaction tx(f.db());
            // The names cycle through six values, two differing only in case and one null. 品牌 is
            // null on every fourth row, and prices run 0 to 4.
            const char *names[] = {"a", "B", "b", "c", "A", nullptr};
            for (int i = 0; i < 2000; ++i)
                f.db().exec("insert into 产品列表 (品名, 条形码, 销售价, 品牌) values (:n, :c, :p, :b)",
                            {{"n", names[i % 6] ? QVariant(QString(names[i % 6])) : QVariant()},
                             {"c", QString::number(i)}, {"p", Money::fromInt(i % 5)},
                             {"b", i % 4 ? QVariant(QString::number(i % 9)) : QVariant()}});
            tx.commit();
        }
        QList<qint64> expected;
        // The expected order reuses the statement's where clause, up to any "order by", with the
        // reference order from the data row. For "storage order" there is no where, so it reads
        // all 2000 numbers by 编号.
        const QString where = sql.contains(" where ") ? sql.mid(sql.indexOf(" where ")).section(" order by ", 0, 0)
                                                       : QString();
        for (Query q = f.db().query("select 编号 from 产品列表" + where + " order by " + order); !q.eof(); q.next())
            expected << q.integer("编号");
        RecordSet rs(f.db());
        // The sort is set before open, so the first read already uses it.
        rs.setSort(sort);
        rs.open(sql);
        QVERIFY(rs.isPagedByKey());
        // The row count must equal the reference query's count, so the where clause and the sort
        // filter the same rows.
        QCOMPARE(rs.rowCount(), expected.size());
        // Jumps far from every row read (skipping rows from the end, then from the start),
        // Ctrl+End and up, then every row in turn.
        QList<int> visit{rs.rowCount() * 11 / 20, rs.rowCount() * 7 / 20};
        // "r >= 0" stops the backward walk early when fewer than 300 rows match.
        for (int r = rs.rowCount() - 1; r >= rs.rowCount() - 300 && r >= 0; --r)
            visit << r;
        for (int r = 0; r < rs.rowCount(); ++r)
            visit << r;
        for (int r : visit)
            QCOMPARE(rs.valueAt(r, "编号").toLongLong(), expected[r]);
    }

    // Another workstation deletes or adds a row inside the block on screen: the next block
    // goes on after the last row shown, skipping nothing and repeating nothing.
    void otherWorkstationBetweenBlocks_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("firstOfNext");
        // Deleting barcode 1010 from the block already read, row 256 must be 1256, the row after
        // the last one shown. Counting by position would give 1257.
        QTest::newRow("deleted") << "" << "delete from 产品列表 where 条形码='1010'" << "1256";
        // Sorted by descending barcode, the block shown ends at 1344. Adding 1590 inside it must
        // still give 1343 next, where counting by position would repeat 1344. All barcodes have
        // four digits, so text order matches number order.
        QTest::newRow("added") << "条形码 DESC"
                               << "insert into 产品列表 (品名, 条形码, 销售价) values ('x', '1590', 0)"
                               << "1343";
    }
    void otherWorkstationBetweenBlocks()
    {
        QFETCH(QString, sort);
        QFETCH(QString, change);
        QFETCH(QString, firstOfNext);
        ShopFixture f;
        {
            Transaction tx(f.db());
            for (int i = 0; i < 600; ++i)
                addProduct(f.db(), "品", QString::number(1000 + i), "1");
            tx.commit();
        }
        RecordSet rs(f.db());
        rs.setSort(sort);
        rs.open("select * from 产品列表");
        // Reading row 255 fetches the block that holds it before the change is made.
        QVERIFY(!rs.valueAt(255, "条形码").isNull());
        f.db().exec(change);
        QCOMPARE(rs.valueAt(256, "条形码").toString(), firstOfNext);
    }

    void walkingEveryRowKeepsMemoryFlat()
    {
        ShopFixture f;
        // More blocks than the cache holds, plus 17 rows in a last partial block, so a full walk
        // must evict blocks.
        const int rows = (RecordSet::CachedBlocks + 3) * RecordSet::BlockSize + 17;
        // The recursive query writes 1 up to n, each row's 销售单号 being i and its amount i × 10000
        // units.
        f.db().exec("with recursive n(i) as (select 1 union all select i+1 from n where i < :n) "
                    "insert into 销售明细表 (销售单号, 金额合计) select i, i * 10000 from n",
                    {{"n", rows}});
        RecordSet rs(f.db());
        rs.open("select * from 销售明细表 where 1=1 order by 编号 desc");
        for (int r = 0; r < rs.rowCount(); ++r)
            QCOMPARE(rs.valueAt(r, "销售单号").toInt(), rows - r);
        // Each block is read exactly once, the count rounded up: CachedBlocks + 3 full blocks plus
        // one partial.
        QCOMPARE(rs.blocksRead(), (rows + RecordSet::BlockSize - 1) / RecordSet::BlockSize);
        // After the walk the cache holds exactly its bound.
        QCOMPARE(rs.cachedBlocks(), int(RecordSet::CachedBlocks));
    }

    void sumsOverTheWholeResult()
    {
        ShopFixture f;
        for (const char *v : {"1.5", "2.25", "3"})
            f.db().exec("insert into 销售明细表 (销售单号, 金额合计, 数量) values ('1', :a, :q)",
                        {{"a", Money::parse(v)}, {"q", Money::fromInt(1)}});
        RecordSet rs(f.db());
        // Sums are asked for by field name, including the alias 合计.
        rs.setSumFields({"合计", "数量"});
        rs.open("select 销售单号, 金额合计 as 合计, 数量 from 销售明细表");
        // 1.5 + 2.25 + 3 = 6.75 over the whole result, not only the rows read.
        QCOMPARE(toMoney(rs.sum("合计")).toString(), QString("6.75"));
        // The alias keeps the currency type of 金额合计, so values show as amounts such as "1.5".
        QCOMPARE(rs.fieldType(rs.fieldIndex("合计")), ColumnType::Currency);
        QCOMPARE(rs.data(rs.index(0, rs.fieldIndex("合计"))).toString(), QString("1.5"));
        QVERIFY(rs.sumError().isEmpty());
        // A sum beyond the range of an amount: said in Chinese, the rows and other sums stay.
        f.db().exec("update 销售明细表 set 金额合计=:big", {{"big", Money::fromUnits(std::numeric_limits<qint64>::max() / 2)}});
        rs.requery();
        QCOMPARE(rs.rowCount(), 3);
        // The overflowing sum is null and the reason is given in Chinese. The rows and the sum of
        // 数量 are unaffected.
        QVERIFY(rs.sum("合计").isNull());
        QCOMPARE(rs.sumError(), QString("“合计”的合计超出允许的金额范围，无法显示合计。"));
        QCOMPARE(toMoney(rs.sum("数量")).toString(), QString("3"));
    }

    void statementShape_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("keyed");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("order");
        // keyed marks a select of one table that can be paged by key. where and order are checked
        // only for keyed rows.
        QTest::addColumn<QString>("alias"); // "field=column", or empty
        QTest::newRow("plain") << "select * from 产品列表" << true << "" << "" << "";
        QTest::newRow("where and order")
            << "select * from 销售明细表 where 1=1 and 日期时间 between :sj1 and :sj2 order by 编号 desc"
            << true << "1=1 and 日期时间 between :sj1 and :sj2" << "编号" << "";
        QTest::newRow("comment and semicolon")
            << "select * from 产品列表 -- every product\n where 品名 like :p; " << true << "品名 like :p"
            << "" << "";
        QTest::newRow("order by inside a subquery")
            << "select * from 区域 where 区域 in (select 区域 from 区域 order by 区域 limit 3)" << true
            << "区域 in (select 区域 from 区域 order by 区域 limit 3)" << "" << "";
        QTest::newRow("words in quotes") << "select * from 区域 where 区域 = 'a join b'" << true
                                         << "区域 = 'a join b'" << "" << "";
        QTest::newRow("quoted order column")
            << "select * from \"区域\" order by \"区域\" ASC" << true << "" << "区域" << "";
        QTest::newRow("alias") << "select 品名, 金额合计 as 合计 from 销售明细表" << true << "" << ""
                               << "合计=金额合计";
        QTest::newRow("alias without as, in a subquery's select")
            << "select 品名 名称 from 产品列表 where 品名 in (select max(品名) m from 产品列表)"
            << true << "品名 in (select max(品名) m from 产品列表)" << "" << "名称=品名";
        QTest::newRow("aggregate") << "select sum(金额合计) as cc from 销售明细表" << false << "" << ""
                                   << "cc=金额合计";
        QTest::newRow("distinct") << "select distinct 品名 from 产品列表" << false << "" << "" << "";
        QTest::newRow("limit") << "select * from 产品列表 limit 5" << false << "" << "" << "";
        // A limit after the where clause also rules out paging.
        QTest::newRow("limit after a condition")
            << "select * from 产品列表 where 1=1 limit 5" << false << "" << "" << "";
        QTest::newRow("join") << "select * from 产品列表 a join 库存总表 b on a.品名=b.品名" << false
                              << "" << "" << "";
        QTest::newRow("two tables") << "select * from 产品列表, 库存总表" << false << "" << "" << "";
        // An order of two columns or one with "nulls last" is not a single order column, so it is
        // not paged.
        QTest::newRow("two order columns") << "select * from 区域 order by 区域, rowid" << false << ""
                                           << "" << "";
        QTest::newRow("order with nulls") << "select * from 区域 order by 区域 nulls last" << false
                                          << "" << "" << "";
        QTest::newRow("group") << "select 品名 from 产品列表 group by 品名" << false << "" << "" << "";
    }
    void statementShape()
    {
        QFETCH(QString, sql);
        QFETCH(bool, keyed);
        QFETCH(QString, where);
        QFETCH(QString, order);
        QFETCH(QString, alias);
        const StatementShape p = StatementShape::of(sql);
        QCOMPARE(p.keyed, keyed);
        if (keyed) {
            QCOMPARE(p.where, where);
            QCOMPARE(p.orderColumn, order);
        }
        if (!alias.isEmpty())
            QCOMPARE(p.aliases.value(alias.section(u'=', 0, 0)), alias.section(u'=', 1));
    }

    // The block used longest ago makes room; reading a block counts as a use.
    void blockCacheKeepsItsBound()
    {
        // A cache of three blocks, each block keyed by number and holding rows of values.
        BlockCache cache(3);
        for (int b = 0; b < 3; ++b)
            cache.insert(b, {{b}});
        // Finding block 0 counts as a use, so block 1 becomes the one used longest ago.
        QVERIFY(cache.find(0));
        // Inserting block 7 into the full cache pushes out block 1, not block 0.
        cache.insert(7, {{7}});
        QCOMPARE(cache.size(), 3);
        QVERIFY(cache.contains(0) && !cache.contains(1) && cache.contains(2) && cache.contains(7));
        // Holding a block again replaces it without pushing another out.
        cache.insert(2, {{20}});
        QCOMPARE(cache.size(), 3);
        // Re-inserting block 2 replaces its content, so its first value is now 20.
        QCOMPARE(cache.find(2)->first().first().toInt(), 20);
        for (int b = 10; b < 100; ++b)
            cache.insert(b, {});
        QCOMPARE(cache.size(), 3);
        // After ninety more inserts only the last three remain: 97, 98 and 99.
        QVERIFY(cache.contains(99) && cache.contains(98) && cache.contains(97));
        // dropFrom(98) removes the blocks numbered 98 and above, leaving 97.
        cache.dropFrom(98);
        QCOMPARE(cache.size(), 1);
        QVERIFY(cache.contains(97));
    }

    // A table without an auto number: the row is found by every value it was read with, one
    // of two alike rows is changed, and a row changed meanwhile is not written over.
    void rowWriterWritesTheRowAsRead()
    {
        ShopFixture f;
        // 库存总表 has no auto number, so RowWriter must identify a row by its values.
        RowWriter writer(f.db(), *findTable("库存总表"));
        const QStringList fields{"品名", "当前库存"};
        writer.insert(fields, {"可乐", QVariant::fromValue(Money::fromInt(5))});
        // Two identical rows, indistinguishable by their values.
        writer.insert(fields, {"可乐", QVariant::fromValue(Money::fromInt(5))});
        const auto read = [&] {
            Query q = f.db().query("select * from 库存总表 where 品名='可乐' order by 当前库存");
            QVariantList row;
            for (const QString &field : q.fieldNames())
                row << q.value(field);
            return std::make_pair(q.fieldNames(), row);
        };
        // Reading ordered by 当前库存, both rows hold 5, so either one serves as the row as read.
        const auto [names, row] = read();
        // Only one of the two alike rows changes: one 5 and one 7 remain.
        writer.update(names, row, {"当前库存"}, {QVariant::fromValue(Money::fromInt(7))});
        Query q = f.db().query("select 当前库存 from 库存总表 order by 当前库存");
        QCOMPARE(q.money("当前库存"), Money::fromInt(5));
        q.next();
        QCOMPARE(q.money("当前库存"), Money::fromInt(7));

        // Every row changes meanwhile, to 6 and 8, so the values read earlier match no row.
        f.db().exec("update 库存总表 set 当前库存=当前库存+1");
        // The stale update and remove both throw, and the check below shows no row was written
        // with the null.
        QVERIFY_THROWS_EXCEPTION(Error, writer.update(names, row, {"当前库存"}, {QVariant()}));
        QVERIFY_THROWS_EXCEPTION(Error, writer.remove(names, row));
        QCOMPARE(f.db().query("select count(*) as n from 库存总表 where 当前库存 is null")
                     .integer("n"), 0);
        // After reading the row again, with its current values, remove deletes exactly one row.
        const auto [names2, row2] = read();
        writer.remove(names2, row2);
        QCOMPARE(f.db().query("select count(*) as n from 库存总表").integer("n"), 1);
    }

    void rowWriterStoresTypedText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("refusal");
        const auto t = [](ColumnType c) { return int(c); };
        // The amount is trimmed before parsing, so " 12.5 " stores as 12.5.
        QTest::newRow("amount") << t(ColumnType::Currency) << " 12.5 "
                                << QVariant::fromValue(Money::parse("12.5")) << "";
        // Blank text in an amount stores as no value instead of failing.
        QTest::newRow("empty amount") << t(ColumnType::Currency) << " " << QVariant() << "";
        // The refusal names the field as given to stored(), here "字段", and quotes the typed text.
        QTest::newRow("bad amount") << t(ColumnType::Currency) << "12元" << QVariant()
                                    << "“字段”必须是数字，“12元”不是有效的数字";
        QTest::newRow("whole number") << t(ColumnType::Integer) << "42" << QVariant(qint64(42)) << "";
        QTest::newRow("bad whole number") << t(ColumnType::Integer) << "4.2" << QVariant()
                                          << "“字段”必须是整数，“4.2”不是有效的整数";
        // A date keeps only its day: 13:14:15 is dropped and midnight is stored, as text.
        QTest::newRow("date keeps the day") << t(ColumnType::Date) << "2026-03-01 13:14:15"
                                            << QVariant("2026-03-01 00:00:00") << "";
        // Text is stored as typed, spaces included.
        QTest::newRow("text") << t(ColumnType::Text) << " a " << QVariant(" a ") << "";
    }
    void rowWriterStoresTypedText()
    {
        QFETCH(int, type);
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        QFETCH(QString, refusal);
        try {
            const QVariant v = RowWriter::stored("字段", ColumnType(type), typed);
            // A row that converts must expect no refusal, and a row that throws must expect
            // exactly its text. A wrong outcome in either direction fails.
            QVERIFY(refusal.isEmpty());
            // Money values are compared as Money; other values are compared as QVariants.
            if (stored.userType() == qMetaTypeId<Money>())
                QCOMPARE(v.value<Money>(), stored.value<Money>());
            else
                QCOMPARE(v, stored);
        } catch (const Error &e) {
            QCOMPARE(e.text(), refusal);
        }
    }

    void updatableTable_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("table");
        QTest::newRow("plain") << "select * from 产品列表 where 品名 like :p" << "产品列表";
        // Leading space, upper-case keywords and a quoted name still yield the table 区域.
        QTest::newRow("quoted") << " SELECT * FROM \"区域\" order by 区域" << "区域";
        // A list of columns or a statement that is no select yields an empty name.
        QTest::newRow("columns") << "select 品名 from 产品列表" << "";
        QTest::newRow("no select") << "delete from 产品列表" << "";
    }
    void updatableTable()
    {
        QFETCH(QString, sql);
        QFETCH(QString, table);
        QCOMPARE(StatementShape::updatableTable(sql), table);
    }

    // Statements that are no plain select of one table are read whole, and sort by
    // re-reading them ordered in the database.
    void otherStatementsReadWhole_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("names");
        // limit 3 takes b, a, c in storage order; sorting by descending name then gives c, b, a.
        QTest::newRow("limit") << "select * from 产品列表 limit 3" << "品名 DESC"
                               << QStringList{"c", "b", "a"};
        QTest::newRow("grouped") << "select count(*) as n, 品名 from 产品列表 group by 品名" << "品名 DESC"
                                 << QStringList{"d", "c", "b", "a"};
        // The sort names the alias 名称, and the database orders by it.
        QTest::newRow("sorted by an alias") << "select 品名 as 名称 from 产品列表 where 销售价 > 0" << "名称"
                                            << QStringList{"a", "b", "b", "c", "d"};
        // The statement's own "order by 2 desc" orders by 品名 with no sort set.
        QTest::newRow("ordered by position") << "select 条形码, 品名 from 产品列表 order by 2 desc" << ""
                                             << QStringList{"d", "c", "b", "b", "a"};
    }
    void otherStatementsReadWhole()
    {
        QFETCH(QString, sql);
        QFETCH(QString, sort);
        QFETCH(QStringList, names);
        ShopFixture f;
        for (const char *n : {"b", "a", "c", "b", "d"})
            addProduct(f.db(), n, QString("条%1").arg(n), "1");
        RecordSet rs(f.db());
        rs.open(sql);
        // The sort is set after open, so the set is read again in the new order.
        rs.setSort(sort);
        QVERIFY(!rs.isPagedByKey());
        // Exactly one of the two names exists in each statement. The other gives −1, so the larger
        // index is the column present.
        const int c = std::max(rs.fieldIndex("品名"), rs.fieldIndex("名称"));
        QStringList got;
        for (int r = 0; r < rs.rowCount(); ++r)
            got << rs.data(rs.index(r, c)).toString();
        QCOMPARE(got, names);
    }

    void blockThatCannotBeReadIsReported()
    {
        ShopFixture f;
        {
            Transaction tx(f.db());
            for (int i = 0; i < 300; ++i)
                addProduct(f.db(), "品", QString::number(1000 + i), "1");
            tx.commit();
        }
        RecordSet rs(f.db());
        // The trailing comment does not stop the set from being a plain select of one table.
        rs.open("select * from 产品列表 -- every product");
        rs.append();
        rs.setField("品名", "新品");
        rs.setField("条形码", "999");
        rs.post();
        // The row is posted and removed before the block that would hold it was read.
        rs.remove(); // gone before its block came
        QCOMPARE(rs.rowCount(), 300);
        // The removed row does not appear in the later block: the count is 300 and the last row is
        // barcode 1299.
        QCOMPARE(rs.valueAt(299, "条形码").toString(), QString("1299"));

        // A block the view asks for and cannot get is reported, never thrown into the view.
        rs.requery();
        QSignalSpy failed(&rs, &RecordSet::fetchFailed);
        // The database is closed after requery, so the next block cannot be read.
        f.db().close();
        // Through data(), as a view calls it, the failure gives an empty value and emits
        // fetchFailed instead of throwing.
        QCOMPARE(rs.data(rs.index(290, 1)), QVariant());
        QCOMPARE(rs.data(rs.index(291, 1)), QVariant());
        // The second missing row raises no second signal: the count stays 1.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(rs.rowCount(), 300);
        // The same failure through valueAt() throws.
        QVERIFY_THROWS_EXCEPTION(Error, rs.valueAt(290, "条形码"));
    }

    void statementCacheDropsTheLeastRecentlyUsed()
    {
        ShopFixture f;
        // The hot statement is used again each round. The cold one is used once, before the loop.
        const QString hot = "select * from 产品列表 where 条形码 like :条形码";
        const QString cold = "select * from 产品列表 where 品名=:n";
        f.db().query(cold, {{"n", "x"}});
        for (int k = 0; k < Database::CachedStatements * 2; ++k) {
            f.db().query(hot, {{"条形码", "%1%"}});
            // A distinct statement each round fills the cache with entries used only once.
            f.db().query(QString("select %1 as n").arg(k));
            // The cache never grows past its bound at any step.
            QVERIFY(f.db().cachedStatements() <= Database::CachedStatements);
        }
        // The hot statement survives because each round makes it recently used; the cold one was
        // pushed out long before.
        QVERIFY(f.db().isCached(hot));
        QVERIFY(!f.db().isCached(cold));
    }

    // ---- start-up: opening and the patch step --------------------------------------------

    void openingNeverCreatesADatabase()
    {
        SQLITE_ONLY();
        QTemporaryDir dir;
        const QString missing = QDir(dir.path()).filePath("data.mdb");
        try {
            // Opening a missing file throws with its name in the message.
            TDM dm(dataConnectionString(missing), patchConnectionString(missing));
            QFAIL("opened a missing file");
        } catch (const Error &e) {
            QVERIFY(e.text().contains("data.mdb"));
        }
        // The failed open leaves no file behind.
        QVERIFY(!QFile::exists(missing));

        QFile junk(missing);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // 4096 bytes that are not a database.
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        try {
            TDM dm(dataConnectionString(missing), patchConnectionString(missing));
            QFAIL("opened a file that is no database");
        } catch (const Error &e) {
            // The text is SQLite's own message for a file that is not a database.
            QCOMPARE(e.text(), QString("file is not a database"));
        }
    }

    void databaseFilesFollowTheCurrentDirectory()
    {
        SQLITE_ONLY();
        ShopFixture f;
        const QString before = QDir::currentPath();
        QTemporaryDir elsewhere;
        // A second shop in another directory, to tell it apart from the fixture's shop.
        createShop(elsewhere.path());
        QDir::setCurrent(elsewhere.path());
        {
            // With the current directory changed, the default connection strings name files
            // without a path, so they resolve against the new directory.
            TDM dm; // the start-up strings name the files without a path
            QCOMPARE(dm.ADOConnection1->filePath(), QDir(elsewhere.path()).filePath("data.mdb"));
            QCOMPARE(dm.ADOConnection1->description(), dataConnectionString());
            dm.DataModuleCreate();
            // After DataModuleCreate the patch file likewise resolves to the new directory.
            QCOMPARE(dm.ADOupdate->filePath(), QDir(elsewhere.path()).filePath("buding.mdb"));
        }
        // The directory is restored before the last check so later tests see the original one.
        QDir::setCurrent(before);
        // sz.ini is still found in the fixture's directory, not in the current one.
        QCOMPARE(szIniPath(), f.path("sz.ini")); // settings stay beside the program
    }

    void patchStep_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QList<int>>("versions");
        QTest::addColumn<QStringList>("expectedRegions");
        QTest::addColumn<QString>("expectedVersion");
        // Stored 100: 100 is not newer and is skipped. 101, 102 and 103 then run in ascending
        // order, though written 102, 101, 100, 103.
        QTest::newRow("newer commands run in release order")
            << QVariant(100) << QList<int>{102, 101, 100, 103} << QStringList{"101", "102", "103"} << "103";
        QTest::newRow("equal version runs nothing")
            << QVariant(103) << QList<int>{101, 103} << QStringList{} << "103";
        // A stamp above every command runs nothing, yet the stamp becomes 103, the highest version
        // in the file.
        QTest::newRow("older patch file sets the version back")
            << QVariant(200) << QList<int>{101, 103} << QStringList{} << "103";
        // Text "1.0.3" is treated as 103, so only 104 runs.
        QTest::newRow("dotted stored version")
            << QVariant("1.0.3") << QList<int>{103, 104} << QStringList{"104"} << "104";
        // With no stamp row at all, every command runs.
        QTest::newRow("no version row takes everything")
            << QVariant() << QList<int>{1, 2} << QStringList{"1", "2"} << "2";
    }
    void patchStep()
    {
        QFETCH(QVariant, stored);
        QFETCH(QList<int>, versions);
        QFETCH(QStringList, expectedRegions);
        QFETCH(QString, expectedVersion);
        // The server's version column holds whole numbers, so the dotted row is skipped there.
        if (onPostgres() && stored.typeId() == QMetaType::QString)
            QSKIP("the server's version column holds whole numbers only");
        ShopFixture f;
        // The stamp is cleared first; an invalid QVariant leaves 版本号 empty.
        f.db().exec("delete from 版本号");
        if (stored.isValid())
            f.db().exec("insert into 版本号 (版本号) values (:v)", {{"v", stored}});
        QList<std::pair<QVariant, QString>> rows;
        for (int v : versions)
            rows.push_back({v, QString("insert into 区域 (区域) values ('%1')").arg(v)});
        writePatches(f.path("buding.mdb"), rows);
        DM->DataModuleCreate();
        QStringList regions;
        for (Query q = f.db().query("select * from 区域"); !q.eof(); q.next())
            regions << q.text("区域");
        QCOMPARE(regions, expectedRegions);
        QCOMPARE(storedVersion(f.db()), expectedVersion);
    }

    void emptyPatchFileKeepsTheStamp()
    {
        ShopFixture f; // a new shop's patch file has no commands
        // Without commands the stamp stays at kNewShopVersion.
        DM->DataModuleCreate();
        QCOMPARE(storedVersion(f.db()), QString::number(kNewShopVersion));
        // One command just above it raises the stamp by one.
        writePatches(f.path("buding.mdb"), {{kNewShopVersion + 1, "create table 以后 (a INTEGER)"}});
        DM->DataModuleCreate();
        QCOMPARE(storedVersion(f.db()), QString::number(kNewShopVersion + 1));
    }

    void patchStepSkipsABadCommand()
    {
        ShopFixture f;
        // The bad statement and the duplicate column each fail. The step goes on past them and
        // runs the rest.
        writePatches(f.path("buding.mdb"),
                     {{101, "alter table 产品列表 add column 备注 TEXT"},
                      {101, "this is not sql"},
                      {102, "create table 新表 (a INTEGER)"},
                      {102, "alter table 产品列表 add column 备注 TEXT"}}); // already there
        DM->DataModuleCreate();
        QVERIFY(f.db().query("select * from 产品列表 where 1=0").hasField("备注"));
        QCOMPARE(f.db().query("select count(*) as n from 新表").integer("n"), 0);
        // The stamp reaches 102 despite the two failures.
        QCOMPARE(storedVersion(f.db()), QString("102"));
    }

    void patchStepStampsAllOrNothing()
    {
        SQLITE_ONLY();
        ShopFixture f;
        // A command that makes the stamp's insert fail: the old stamp must survive it.
        writePatches(f.path("buding.mdb"),
                     {{101, "create trigger 拒绝 before insert on 版本号 "
                            "begin select raise(abort, '拒绝写入版本号'); end"}});
        try {
            DM->DataModuleCreate();
            QFAIL("stamp reported as written");
        } catch (const Error &e) {
            // The trigger's message reaches the caller as the error text.
            QCOMPARE(e.text(), QString("拒绝写入版本号"));
        }
        // The old stamp is still there, so the stamp is replaced all or nothing.
        QCOMPARE(storedVersion(f.db()), QString::number(kNewShopVersion));
    }

    void patchStepWithoutPatchFile()
    {
        ShopFixture f;
        QVERIFY(QFile::remove(f.path("buding.mdb")));
        // Without buding.mdb the step throws and does not create the file, and the stamp stays
        // unchanged.
        QVERIFY_THROWS_EXCEPTION(Error, DM->DataModuleCreate());
        QVERIFY(!QFile::exists(f.path("buding.mdb")));
        QCOMPARE(storedVersion(f.db()), QString::number(kNewShopVersion));
    }

    // ---- local settings --------------------------------------------------------------------

    void settingsDefaultsAndFallback()
    {
        ShopFixture f;
        // With no sz.ini, the values come from built-in defaults.
        loadShopSettings(); // no file: built-in defaults
        QCOMPARE(xiaopiao_biaoti, QString("dure欢迎您"));
        QCOMPARE(qianxiang_duankou, QString("LPT1"));
        QVERIFY(!readPrintSwitch());

        QFile ini(szIniPath());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The file is written as GB18030 with CRLF line ends, with an unrelated section first.
        ini.write(toGb18030("[其他程序]\r\nA=1\r\n[默认小票标题]\r\n类型=default\r\n"
                            "[默认小票脚注1]\r\n类型=\r\n[默认小票脚注2]\r\n类型=多谢\r\n"));
        ini.close();
        loadShopSettings();
        // "default" stands for the built-in title. An empty value, as in 脚注1, stays empty and does
        // not fall back.
        QCOMPARE(xiaopiao_biaoti, QString("dure欢迎您")); // "default" means the built-in one
        QCOMPARE(xiaopiao_jiaozhu1, QString());            // present but empty stays empty
        QCOMPARE(xiaopiao_jiaozhu2, QString("多谢"));

        // The four values land as title, first footer, second footer and drawer port; the checks
        // below read them back.
        saveShopSettings({"本店", "电话：1", "再见", "COM2"});
        QCOMPARE(qianxiang_duankou, QString("COM2"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QString text = fromGb18030(ini.readAll());
        ini.close();
        // The unrelated section and the original order are kept at the start of the file.
        QVERIFY(text.startsWith("[其他程序]\r\nA=1\r\n[默认小票标题]\r\n类型=本店\r\n"));
        // A section missing from the file is added when saved.
        QVERIFY(text.contains("[钱箱端口]\r\n类型=COM2\r\n"));
        loadShopSettings();
        QCOMPARE(xiaopiao_jiaozhu1, QString("电话：1"));

        writePrintSwitch(true);
        QVERIFY(readPrintSwitch());
        writePrintSwitch(false);
        // The print switch lives in its own file, and "off" is written as 不打印.
        QCOMPARE(IniFile(tsyqIniPath()).read("销售打印", "类型", ""), QString("不打印"));
    }

    void settingsRefusedWrite()
    {
        ShopFixture f;
        // A directory with the file's name makes every write to it fail.
        QDir(f.dir()).mkdir("sz.ini"); // a directory where the file should be: writes fail
        try {
            saveShopSettings({"新标题", "", "", ""});
            QFAIL("write reported as done");
        } catch (const Error &e) {
            // The write fails with an error naming the path.
            QCOMPARE(e.text(), QString("Unable to write to %1").arg(szIniPath()));
        }
        // The in-memory title has already changed, though the file was not written.
        QCOMPARE(xiaopiao_biaoti, QString("新标题"));
    }

    // A file is replaced whole: a reader that opened it before the write still reads the old
    // text to its end, never a truncated file.
    void settingsFileReplacedWhole()
    {
        ShopFixture f;
        saveShopSettings({"旧标题", "", "", "LPT1"});
        // A reader opens the file before the second save.
        QFile before(szIniPath());
        QVERIFY(before.open(QIODevice::ReadOnly));
        saveShopSettings({"新标题", "", "", "COM1"});
        // The early reader still gets the old text in full.
        QVERIFY(fromGb18030(before.readAll()).contains("类型=旧标题"));
        loadShopSettings();
        QCOMPARE(xiaopiao_biaoti, QString("新标题"));
        // QStringList::filter matches substrings, so any leftover file whose name contains
        // "sz.ini" would show up. Only one name is listed.
        QCOMPARE(QDir(f.dir()).entryList(QDir::Files).filter("sz.ini"), QStringList{"sz.ini"});
    }

    // Bytes that are no GB18030 text are reported, and the file is left as it is.
    void settingsFileNotGb18030()
    {
        ShopFixture f;
        // Bytes that do not decode as GB18030.
        const QByteArray damaged("[\xc4\xac\xc8\xcf\xd0\xa1\xc6\xb1\xb1\xea\xcc\xe2]\r\n"
                                 "\xc0\xe0\xd0\xcd=\x81\x20\r\n");
        QFile ini(szIniPath());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(damaged);
        ini.close();
        const QString message = QString("无法读取“%1”：文件中有不是GB2312（GB18030）编码的文字。"
                                        "请用记事本等工具修正该文件，或者删除它以恢复默认设置。")
                                    .arg(szIniPath());
        // Both loading and saving must refuse the file, with the same Chinese message naming the
        // path.
        for (const auto &act : {std::function<void()>([] { loadShopSettings(); }),
                                std::function<void()>([] { saveShopSettings({"t", "", "", ""}); })}) {
            try {
                act();
                QFAIL("read as text");
            } catch (const Error &e) {
                QCOMPARE(e.text(), message);
            }
        }
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // The refused file keeps its bytes unchanged.
        QCOMPARE(ini.readAll(), damaged);

        // The print switch reads a damaged file as off; writing it says what is wrong.
        QVERIFY(QFile::copy(szIniPath(), tsyqIniPath()));
        // Reading a damaged switch file gives off, but writing to it throws.
        QVERIFY(!readPrintSwitch());
        QVERIFY_THROWS_EXCEPTION(Error, writePrintSwitch(true));
    }
};

SHOP_TEST(TestStore)
#include "tst_store.moc"
