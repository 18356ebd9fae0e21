#include "sheets/celltext.h"
#include "sheets/exchange.h"
#include "sheets/sheetreader.h"
#include "sheets/sheetwriter.h"
#include "sheets/xlsxreader.h"

#include "store/error.h"
#include "store/money.h"

#include <QTemporaryDir>
#include <QTest>

using namespace sheets;

// The readers and the writer, on files the tests write themselves.
class TestSheets : public QObject
{
    Q_OBJECT
private slots:
    void trimmedCell_data();
    void trimmedCell();
    void numberText_data();
    void numberText();
    void dateFormat_data();
    void dateFormat();
    void columnValue_data();
    void columnValue();
    void csv_data();
    void csv();
    void xlsxRoundTrip();
    void xmlText_data();
    void xmlText();
    void unreadableFile();
    void unwritablePlace();
    void keptFixtures_data();
    void keptFixtures();
};

void TestSheets::trimmedCell_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("plain") << "可乐" << "可乐";
    QTest::newRow("blanks around") << "  可乐 \t" << "可乐";
    QTest::newRow("blanks only") << "   " << "";
    QTest::newRow("full-width blank") << QString::fromUtf8("\u3000可乐\u3000") << "可乐";
    QTest::newRow("control characters") << QString::fromUtf8("\x01\x1f可 乐\x7f") << "可 乐";
    QTest::newRow("inner blanks kept") << " a  b " << "a  b";
}

void TestSheets::trimmedCell()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(sheets::trimmedCell(text), trimmed);
}

void TestSheets::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("barcode") << 6910000000013.0 << "6910000000013";
    QTest::newRow("whole") << 3.0 << "3";
    QTest::newRow("half") << 2.5 << "2.5";
    QTest::newRow("binary neighbour of 2.5") << 2.4999999999999996 << "2.5";
    QTest::newRow("0.1+0.2") << 0.1 + 0.2 << "0.3";
    QTest::newRow("four decimals") << 5.6715 << "5.6715";
    QTest::newRow("negative") << -12.5 << "-12.5";
    QTest::newRow("small") << 0.00001 << "0.00001";
    QTest::newRow("eighteen digits: 15 kept") << 622202020011234567.0 << "622202020011235000";
    QTest::newRow("fifteen digits") << 123456789012345.0 << "123456789012345";
}

void TestSheets::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(sheets::numberText(value), text);
}

void TestSheets::dateFormat_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("date");
    QTest::newRow("general") << 0 << "General" << false;
    QTest::newRow("built-in date") << 14 << "" << true;
    QTest::newRow("built-in amount") << 2 << "0.00" << false;
    QTest::newRow("custom date") << 164 << "yyyy-mm-dd" << true;
    QTest::newRow("chinese date") << 165 << "yyyy\"年\"m\"月\"d\"日\"" << true;
    QTest::newRow("currency with locale") << 166 << "[$¥-804]#,##0.00" << false;
    QTest::newRow("quoted letters") << 167 << "0.00\"days\"" << false;
    QTest::newRow("text") << 49 << "@" << false;
}

void TestSheets::dateFormat()
{
    QFETCH(int, id);
    QFETCH(QString, code);
    QFETCH(bool, date);
    QCOMPARE(isDateFormat(id, code.toStdString()), date);
}

void TestSheets::columnValue_data()
{
    using T = store::ColumnType;
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("refusal");
    const QVariant none;
    QTest::newRow("text") << int(T::Text) << "可乐" << QVariant("可乐") << "";
    QTest::newRow("empty text") << int(T::Text50) << "" << none << "";
    QTest::newRow("amount exact") << int(T::Currency) << "2.5"
                                  << QVariant::fromValue(store::Money::fromUnits(25000)) << "";
    QTest::newRow("empty amount") << int(T::Currency) << "" << none << "";
    QTest::newRow("letters in amount") << int(T::Currency) << "abc" << none
                                       << "“abc”不是有效的数字";
    QTest::newRow("whole number") << int(T::Integer) << "12" << QVariant(qint64(12)) << "";
    QTest::newRow("fraction for a count") << int(T::Integer) << "1.5" << none
                                          << "“1.5”不是有效的整数";
    QTest::newRow("date") << int(T::Date) << "1990-05-03" << QVariant(QDate(1990, 5, 3)) << "";
    QTest::newRow("date with slashes") << int(T::Date) << "1990/5/3"
                                       << QVariant(QDate(1990, 5, 3)) << "";
    QTest::newRow("chinese date") << int(T::Date) << "1990年5月3日"
                                  << QVariant(QDate(1990, 5, 3)) << "";
    QTest::newRow("no such day") << int(T::Date) << "1990-02-30" << none
                                 << "“1990-02-30”不是有效的日期";
}

void TestSheets::columnValue()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    QFETCH(QString, refusal);
    try {
        const QVariant v = sheets::columnValue(store::ColumnType(type), text);
        QVERIFY2(refusal.isEmpty(), "accepted");
        QCOMPARE(v, value);
    } catch (const store::Refusal &e) {
        QCOMPARE(e.text(), refusal);
    }
}

void TestSheets::csv_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("b1");
    QTest::addColumn<QString>("a2");
    QTest::addColumn<QString>("c2");
    QTest::newRow("utf-8") << QByteArray("品名,条形码,销售价\n可乐,6910000000013,2.5\n")
                           << "条形码" << "可乐" << "2.5";
    QTest::newRow("utf-8 with mark and CR LF")
        << QByteArray("\xEF\xBB\xBF品名,条形码\r\n可乐,,3\r\n") << "条形码" << "可乐" << "3";
    QTest::newRow("gb18030") << QByteArray("\xC6\xB7\xC3\xFB,x\n\xBF\xC9\xC0\xD6,,1\n")
                             << "x" << "可乐" << "1";
    QTest::newRow("quoted comma and quote")
        << QByteArray("a,\"b,\"\"c\"\"\"\n\"多\n行\",2,3\n") << "b,\"c\"" << "多\n行" << "3";
}

void TestSheets::csv()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, b1);
    QFETCH(QString, a2);
    QFETCH(QString, c2);
    QTemporaryDir dir;
    QFile f(dir.filePath("t.csv"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const Sheet s = readSheet(f.fileName(), 7);
    QCOMPARE(s.text(1, 2), b1);
    QCOMPARE(s.text(2, 1), a2);
    QCOMPARE(s.text(2, 3), c2);
}

void TestSheets::xlsxRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.xlsx");
    {
        SheetWriter w(path, "商品资料");
        w.text(1, 1, "品名");
        w.text(2, 1, "可乐");
        w.text(2, 2, "6910000000013");
        w.number(2, 3, "2.5");
        w.date(2, 4, QDateTime(QDate(1990, 5, 3), QTime(0, 0)));
        w.number(3, 3, "0.3");
        w.text(3, 1, "  雪碧 ");
        w.close();
    }
    const Sheet s = readSheet(path, 7);
    QCOMPARE(s.rowCount(), 3);
    QCOMPARE(s.text(1, 1), "品名");
    QCOMPARE(s.text(2, 2), "6910000000013");
    QCOMPARE(s.text(2, 3), "2.5");
    QCOMPARE(s.text(2, 4), "1990-05-03");
    QCOMPARE(s.text(3, 3), "0.3");
    QCOMPARE(s.text(3, 1), "  雪碧 ");
    QCOMPARE(s.text(4, 1), "");
}

void TestSheets::xmlText_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "可乐" << "可乐";
    QTest::newRow("entities") << "a &amp; b &lt;c&gt; &quot;d&quot; &#20320;&#x597D;"
                              << "a & b <c> \"d\" 你好";
    QTest::newRow("control escape") << "_x0009_a_x0001_" << "\ta\x01";
    QTest::newRow("not an escape") << "_x12_ok" << "_x12_ok";
}

void TestSheets::xmlText()
{
    QFETCH(QString, raw);
    QFETCH(QString, text);
    QCOMPARE(sheets::xmlText(raw.toStdString()), text);
}

void TestSheets::unreadableFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.xlsx");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("PK\x03\x04 not a workbook");
    f.close();
    try {
        readSheet(path, 7);
        QFAIL("read");
    } catch (const store::Error &e) {
        QVERIFY2(e.text().startsWith("无法读取文件“broken.xlsx”"), qPrintable(e.text()));
    }
}

void TestSheets::unwritablePlace()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("no/such/folder/out.xlsx");
    try {
        SheetWriter w(path, "x");
        QFAIL("opened");
    } catch (const store::Error &e) {
        QVERIFY2(e.text().startsWith("无法写入文件"), qPrintable(e.text()));
    }
    QVERIFY(!QFile::exists(path));
}

void TestSheets::keptFixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xls") << "products.xls";
    QTest::newRow("ods") << "products.ods";
    QTest::newRow("xlsx with shared strings") << "products.xlsx";
}

// Made once in a spreadsheet program from products.csv: the same cells in each format.
void TestSheets::keptFixtures()
{
    QFETCH(QString, file);
    const QString data = QStringLiteral(SHEETS_TEST_DATA);
    const Sheet csv = readSheet(data + "/products.csv", 7);
    const Sheet other = readSheet(data + "/" + file, 7);
    QCOMPARE(other.rowCount(), csv.rowCount());
    for (int r = 1; r <= csv.rowCount(); ++r)
        for (int c = 1; c <= 7; ++c)
            QCOMPARE(other.text(r, c), csv.text(r, c));
}

QTEST_GUILESS_MAIN(TestSheets)
#include "tst_sheets.moc"
