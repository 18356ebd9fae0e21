#include "stock/productlist.h"
#include "stock/products.h"
#include "stock/productsheets.h"

#include "sheets/tests/writesheet.h"
#include "store/datamodule.h"
#include "store/recordset.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QPushButton>

#include <limits>

using sheets::testing::readRows;
using sheets::testing::writeSheet;
using testsupport::ShopFixture;

namespace {
const QStringList kHeading{"品名", "条形码", "销售价", "品牌", "商品编号", "库存上限", "库存下限"};

// Rows 2 to n+1: product i is "商品i" with barcode 69000000000i and price i.
QList<QStringList> products(int n)
{
    QList<QStringList> rows{kHeading};
    for (int i = 1; i <= n; ++i)
        rows << QStringList{QString("商品%1").arg(i), QString("=6900000000%1").arg(100 + i),
                            QString("=%1").arg(i)};
    return rows;
}

QStringList names(store::Database &db)
{
    QStringList out;
    db.forEachRow("select 品名 from 产品列表 order by 编号", {}, [&](const QVariantList &r) {
        out << r[0].toString();
        return true;
    });
    return out;
}

// Every imported column of every product, in storage order, as stored.
QList<QStringList> stored(store::Database &db)
{
    QList<QStringList> out;
    const store::Query q = db.query("select * from 产品列表 order by 编号");
    for (store::Query r = q; !r.eof(); r.next()) {
        QStringList row;
        for (const QString &f : kHeading)
            row << (r.isNull(f) ? QString("<null>") : r.text(f));
        out << row;
    }
    return out;
}
} // namespace

class TestProductSheets : public QObject
{
    Q_OBJECT
private slots:
    // The first row whose 品名 is empty, blank or control characters only ends the import.
    void stopRule_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("imported");
        QTest::newRow("empty in row 6: rows 2-5") << 6 << "" << 4;
        QTest::newRow("blanks only") << 6 << "   " << 4;
        QTest::newRow("tab and control character") << 6 << "\t\x01 " << 4;
        QTest::newRow("row 2 empty: nothing") << 2 << "" << 0;
        QTest::newRow("no empty key: rows 2-10") << 0 << "" << 9;
    }
    void stopRule()
    {
        QFETCH(int, row);
        QFETCH(QString, key);
        QFETCH(int, imported);
        ShopFixture f;
        QList<QStringList> rows = products(9);
        if (row > 0)
            rows[row - 1][0] = key;
        writeSheet(f.path("p.xlsx"), rows);
        const sheets::ImportResult r = stock::importProducts(f.db(), f.path("p.xlsx"));
        QCOMPARE(r.rows, imported);
        QCOMPARE(names(f.db()).size(), imported);
        // Rows follow the empty 品名 in each case: the end of the import names it.
        QCOMPARE(r.stoppedAt, row);
        QCOMPARE(sheets::importDone(r, stock::productImportLayout()),
                 row == 0 ? QString("导入完成：9条记录")
                          : QString("导入完成：%1条记录\n第%2行的品名为空，导入在此停止")
                                .arg(imported)
                                .arg(row));
    }

    // Texts trimmed, a numeric barcode cell as its digits, amounts exact, empty amounts empty.
    void valuesAsStored()
    {
        ShopFixture f;
        writeSheet(f.path("p.xlsx"),
                   {kHeading,
                    {" 可乐\t", "=6910000000013", "=2.5", "", " K-1 ", "", "=0.1"},
                    {"雪碧", "0690000000013", " 3.0005 ", "可口", "", "=100", ""}});
        QCOMPARE(stock::importProducts(f.db(), f.path("p.xlsx")).rows, 2);
        QCOMPARE(stored(f.db()),
                 (QList<QStringList>{
                     {"可乐", "6910000000013", "2.5", "<null>", "K-1", "<null>", "0.1"},
                     {"雪碧", "0690000000013", "3.0005", "可口", "<null>", "100", "<null>"}}));
        QCOMPARE(f.db().query("select 销售价 from 产品列表").money("销售价").units(), 25000);
    }

    // The first row that cannot be stored stops the import: the rows before it are kept, the
    // refusal names the sheet row and column, nothing after it is written.
    void refusalKeepsRowsBefore_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("letters in 销售价, row 4")
            << 4 << 3 << "abc"
            << "第4行C列（销售价）：“abc”不是有效的数字\n"
               "导入在此行停止：此前的2行已导入，此行及以后的行未导入。";
        QTest::newRow("letters in 库存上限, row 2")
            << 2 << 6 << "abc"
            << "第2行F列（库存上限）：“abc”不是有效的数字\n"
               "导入在此行停止：此前的0行已导入，此行及以后的行未导入。";
        QTest::newRow("empty 销售价, row 4")
            << 4 << 3 << ""
            << "第4行C列（销售价）：商品零售价不能为空\n"
               "导入在此行停止：此前的2行已导入，此行及以后的行未导入。";
        QTest::newRow("销售价 of blanks only, row 3")
            << 3 << 3 << " \t"
            << "第3行C列（销售价）：商品零售价不能为空\n"
               "导入在此行停止：此前的1行已导入，此行及以后的行未导入。";
        QTest::newRow("negative 销售价, row 3")
            << 3 << 3 << "-5"
            << "第3行C列（销售价）：“销售价”不能是负数\n"
               "导入在此行停止：此前的1行已导入，此行及以后的行未导入。";
        QTest::newRow("品名 of 51 characters, row 5")
            << 5 << 1 << QString(51, u'茶')
            << "第5行A列（品名）：品名不能超过50个字符\n"
               "导入在此行停止：此前的3行已导入，此行及以后的行未导入。";
        QTest::newRow("品牌 of 1 MB, row 2")
            << 2 << 4 << QString(1 << 20, u'x')
            << "第2行D列（品牌）：品牌不能超过50个字符\n"
               "导入在此行停止：此前的0行已导入，此行及以后的行未导入。";
    }
    void refusalKeepsRowsBefore()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, cell);
        QFETCH(QString, refusal);
        ShopFixture f;
        QList<QStringList> rows = products(5);
        for (QStringList &r : rows)
            r << "" << "" << "" << "";
        rows[row - 1][column - 1] = cell;
        // A spreadsheet program writes no cell beyond 32,767 characters; another program may.
        if (cell.size() > 32767)
            sheets::testing::writeRawXlsx(f.path("p.xlsx"), rows);
        else
            writeSheet(f.path("p.xlsx"), rows);
        TFchanpin_list list;
        list.show();
        f.messages.fileNames << f.path("p.xlsx");
        f.messages.clear();
        list.Button2Click();
        QCOMPARE(f.messages.shown.last().kind, QString("error"));
        QCOMPARE(f.messages.lastText(), refusal);
        QCOMPARE(names(f.db()).size(), row - 2);
        // The handler stopped: the list was not read again.
        QCOMPARE(list.ADOQuery1->rowCount(), 0);
    }

    // Through the window: the hint, the open dialog, the progress box, the list reopened with
    // every product in storage order.
    void importFromWindow()
    {
        ShopFixture f;
        writeSheet(f.path("p.xlsx"), products(3));
        TFchanpin_list list;
        list.show();
        list.ADOQuery1->open("select * from 产品列表 where 品名='无'");
        f.messages.fileNames << f.path("p.xlsx");
        QTest::mouseClick(list.Button2, Qt::LeftButton);
        QCOMPARE(f.messages.texts(), (QStringList{stock::kProductImportHint, "从EXCEL导入",
                                                  "正在导入商品资料……", "导入完成：3条记录"}));
        QCOMPARE(list.ADOQuery1->sql(), stock::kAllProducts);
        QCOMPARE(list.ADOQuery1->rowCount(), 3);
        QCOMPARE(f.messages.progressed.last(), (std::pair<qint64, qint64>(3, 3)));
    }

    // A cancelled file dialog still reopens the list; a file that cannot be read says so and
    // writes nothing.
    void cancelledOrUnreadable_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("reopened");
        QTest::newRow("dialog cancelled") << "" << true;
        QTest::newRow("not a workbook") << "broken.xlsx" << false;
    }
    void cancelledOrUnreadable()
    {
        QFETCH(QString, file);
        QFETCH(bool, reopened);
        ShopFixture f;
        QFile broken(f.path("broken.xlsx"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("PK\x03\x04 damaged");
        broken.close();
        TFchanpin_list list;
        list.show();
        f.db().exec("insert into 产品列表 (品名,条形码) values ('旧','1')");
        if (!file.isEmpty())
            f.messages.fileNames << f.path(file);
        f.messages.clear();
        list.Button2Click();
        QCOMPARE(list.ADOQuery1->rowCount(), reopened ? 1 : 0);
        QCOMPARE(names(f.db()), QStringList{"旧"});
        if (!reopened) {
            QCOMPARE(f.messages.shown.last().kind, QString("error"));
            QVERIFY(f.messages.lastText().contains("无法读取文件“broken.xlsx”"));
        }
    }

    // Cancelling the progress box keeps the rows committed so far and says how many.
    void cancelKeepsRowsSoFar()
    {
        ShopFixture f;
        writeSheet(f.path("p.xlsx"), products(1200));
        TFchanpin_list list;
        list.show();
        f.messages.fileNames << f.path("p.xlsx");
        f.messages.cancelAt = 1000;
        list.Button2Click();
        QCOMPARE(names(f.db()).size(), 1000);
        QVERIFY(f.messages.texts().contains(sheets::importCancelled(1000)));
        QCOMPARE(list.ADOQuery1->rowCount(), 1000);
    }

    // The kept .xls and .ods files import the same rows as an .xlsx of the same cells.
    void otherFormats_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << "products.xls";
        QTest::newRow("ods") << "products.ods";
        QTest::newRow("csv") << "products.csv";
        QTest::newRow("xlsx with shared strings") << "products.xlsx";
    }
    void otherFormats()
    {
        QFETCH(QString, file);
        const QString data = QStringLiteral(SHEETS_TEST_DATA);
        QList<QStringList> expected;
        {
            ShopFixture f;
            writeSheet(f.path("p.xlsx"),
                       {kHeading,
                        {"可乐", "=6910000000013", "=2.5", "可口", "K001", "=100", "=10"},
                        {"雪碧", "=6910000000020", "=3", "可口", "K002", "=80", "=5"},
                        {"薯片", "=6920000000037", "=5.6715", "乐事", "L001"}});
            stock::importProducts(f.db(), f.path("p.xlsx"));
            expected = stored(f.db());
        }
        ShopFixture f;
        QCOMPARE(stock::importProducts(f.db(), data + "/" + file).rows, 3);
        QCOMPARE(stored(f.db()), expected);
    }

    // A barcode typed as a number keeps every digit in the formats that write them out.
    void longBarcode_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << "p.xlsx";
        QTest::newRow("ods") << "p.ods";
    }
    void longBarcode()
    {
        QFETCH(QString, file);
        ShopFixture f;
        const QList<QStringList> rows{kHeading, {"可乐", "=69100000000000013", "=2.5"}};
        if (file.endsWith(".ods"))
            sheets::testing::writeOds(f.path(file), rows);
        else
            sheets::testing::writeRawXlsx(f.path(file), rows);
        QCOMPARE(stock::importProducts(f.db(), f.path(file)).rows, 1);
        QCOMPARE(stored(f.db()).value(0).mid(0, 3),
                 (QStringList{"可乐", "69100000000000013", "2.5"}));
    }

    // The largest and smallest amounts leave through the list's export and come back exact.
    void extremeAmountsRoundTrip()
    {
        QString path;
        QTemporaryDir keep;
        {
            ShopFixture f;
            f.db().exec("insert into 产品列表 (品名,条形码,销售价,库存上限) values "
                        "('大','1',:max,:min),('小','2',:two,NULL)",
                        {{"max", store::Money::fromUnits(std::numeric_limits<qint64>::max())},
                         {"min", store::Money::fromUnits(std::numeric_limits<qint64>::min())},
                         {"two", store::Money::parse("2.5")}});
            TFchanpin_list list;
            list.show();
            path = keep.filePath("p.xlsx");
            f.messages.fileNames << path;
            list.Button3Click();
        }
        QCOMPARE(readRows(path, 6).mid(1),
                 (QList<QStringList>{
                     {"大", "1", "922337203685477.5807", "", "", "-922337203685477.5808"},
                     {"小", "2", "2.5", "", "", ""}}));
        ShopFixture f;
        QCOMPARE(stock::importProducts(f.db(), path).rows, 2);
        QCOMPARE(stored(f.db()),
                 (QList<QStringList>{
                     {"大", "1", "922337203685477.5807", "<null>", "<null>",
                      "-922337203685477.5808", "<null>"},
                     {"小", "2", "2.5", "<null>", "<null>", "<null>", "<null>"}}));
        QCOMPARE(f.db().query("select 销售价 from 产品列表 where 品名='大'").money("销售价").units(),
                 std::numeric_limits<qint64>::max());
    }

    // The export: the hint first, then the file; the heading row and the rows in the list's
    // order without its first column; barcodes stay text (a leading zero survives).
    void exportFollowsList()
    {
        ShopFixture f;
        f.db().exec("insert into 产品列表 (品名,条形码,销售价,库存上限) values "
                    "('乙','0690000000013',:a,NULL),('甲','6910000000013',:b,:c)",
                    {{"a", store::Money::parse("2.5")}, {"b", store::Money::parse("5.6715")}, {"c", store::Money::parse("100")}});
        TFchanpin_list list;
        list.show();
        list.ADOQuery1->setSort("品名 DESC");
        const QString path = f.path("out"); // the ending is added
        f.messages.fileNames << path;
        f.messages.clear();
        QTest::mouseClick(list.Button3, Qt::LeftButton);
        QCOMPARE(f.messages.texts(),
                 (QStringList{stock::kProductExportHint, "导出到EXCEL", "正在导出商品资料……",
                              sheets::exportDone(2, path + ".xlsx")}));
        const QList<QStringList> rows = readRows(path + ".xlsx", 16);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0], (QStringList{"品名", "条形码", "销售价", "品牌", "商品编号", "库存上限",
                                       "库存下限", "规格型号", "颜色", "计量单位", "生产厂家",
                                       "等级", "产地", "进货价", "成本", ""}));
        QCOMPARE(rows[1].mid(0, 7), (QStringList{"甲", "6910000000013", "5.6715", "", "", "100", ""}));
        QCOMPARE(rows[2].mid(0, 3), (QStringList{"乙", "0690000000013", "2.5"}));
    }

    // An empty list gives the heading row only; a file that cannot be written says why; a
    // cancelled export leaves no file.
    void exportEdges()
    {
        ShopFixture f;
        TFchanpin_list list;
        list.show();
        f.messages.fileNames << f.path("empty.xlsx") << f.path("no/folder/x.xlsx")
                             << f.path("cancelled.xlsx");
        list.Button3Click();
        QCOMPARE(readRows(f.path("empty.xlsx"), 15).size(), 1);
        f.messages.clear();
        list.Button3Click();
        QCOMPARE(f.messages.lastText().section(u'\n', 0, 0), QString("excel不存在！"));
        QVERIFY(f.messages.lastText().contains("无法写入文件"));
        QVERIFY(!QFile::exists(f.path("no/folder/x.xlsx")));
        f.db().exec("insert into 产品列表 (品名,条形码) values ('可乐','1')");
        list.Button1Click();
        f.messages.cancelAt = 0;
        f.messages.clear();
        list.Button3Click();
        QCOMPARE(f.messages.shown.last().kind, QString("progress"));
        QVERIFY(QDir(f.dir()).entryList({"cancelled*"}).isEmpty());
    }
};

SHOP_TEST(TestProductSheets)
#include "tst_productsheets.moc"
