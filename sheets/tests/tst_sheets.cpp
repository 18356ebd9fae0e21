/*
 * Qt Test cases for the sheets library. Data-driven checks cover the cell-text helpers: trimming,
 * number text, written numbers, date formats, column values and XML text. Other cases write whole
 * files into temporary folders and read them back through readSheet. Those files come from
 * SheetWriter or from the byte builders in writesheet.h, which let a test choose the exact XML and
 * zip layout a reader meets, broken or oversized files included. Each `_data` slot fills a table
 * whose rows QFETCH hands, one at a time, to the slot of the same name. Refusals are caught as
 * store::Error or store::Refusal and compared by their text.
 */
#include "sheets/celltext.h"
#include "sheets/exchange.h"
#include "sheets/sheetreader.h"
#include "sheets/sheetwriter.h"
#include "sheets/xmlscan.h"
#include "sheets/ziparchive.h"
#include "sheets/tests/writesheet.h"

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
    void writtenNumber_data();
    void writtenNumber();
    void longNumbers_data();
    void longNumbers();
    void amountCells_data();
    void amountCells();
    void dateFormat_data();
    void dateFormat();
    void columnValue_data();
    void columnValue();
    void csv_data();
    void csv();
    void csvAcrossPieces_data();
    void csvAcrossPieces();
    void xlsxRoundTrip();
    void xmlText_data();
    void xmlText();
    void unreadableFile();
    void refusedFiles_data();
    void refusedFiles();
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
    // U+3000, the ideographic space, counts as a blank at the ends just as space and tab do.
    QTest::newRow("full-width blank") << QString::fromUtf8("\u3000可乐\u3000") << "可乐";
    // Control characters below 0x20 and 0x7f are stripped from the ends, while the space between
    // the two characters survives.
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
    // Each row expects at most 15 significant digits, with no exponent and no trailing zeros after
    // the point; the 13-digit barcode and 0.00001 show both.
    QTest::newRow("barcode") << 6910000000013.0 << "6910000000013";
    QTest::newRow("whole") << 3.0 << "3";
    QTest::newRow("half") << 2.5 << "2.5";
    // 2.4999999999999996 at 15 significant digits is 2.50000000000000, shown as 2.5; the same
    // rounding turns 0.1 + 0.2 into 0.3.
    QTest::newRow("binary neighbour of 2.5") << 2.4999999999999996 << "2.5";
    QTest::newRow("0.1+0.2") << 0.1 + 0.2 << "0.3";
    QTest::newRow("four decimals") << 5.6715 << "5.6715";
    QTest::newRow("negative") << -12.5 << "-12.5";
    QTest::newRow("small") << 0.00001 << "0.00001";
    // 622202020011234567 keeps 15 digits: 622202020011234 is rounded up by the following 5 to
    // 622202020011235, and zeros fill the last three places.
    QTest::newRow("eighteen digits: 15 kept") << 622202020011234567.0 << "622202020011235000";
    QTest::newRow("fifteen digits") << 123456789012345.0 << "123456789012345";
}

void TestSheets::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(sheets::numberText(value), text);
}

void TestSheets::writtenNumber_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("text");
    // Unlike numberText, a written decimal without an exponent keeps every digit, up to the 20
    // digits of the third row.
    QTest::newRow("18-digit 身份证号") << "110101199001011234" << "110101199001011234";
    QTest::newRow("17-digit barcode") << "69100000000000013" << "69100000000000013";
    QTest::newRow("20 digits") << "12345678901234567890" << "12345678901234567890";
    // Only the value counts here: trailing zeros after the point, leading zeros and the sign of
    // zero all disappear.
    QTest::newRow("zeros after the point") << "2.50" << "2.5";
    QTest::newRow("leading zeros") << "007" << "7";
    QTest::newRow("negative zero") << "-0.0" << "0";
    // Compare the next row: this 17-digit text comes back as 0.3, while the 19-digit exact decimal
    // keeps all its digits.
    QTest::newRow("a double's full text") << "0.30000000000000004" << "0.3";
    QTest::newRow("an exact decimal of 19 digits") << "922337203685477.5807"
                                                   << "922337203685477.5807";
    // An exponent form carries only the digits written: 1.10101199001011 times 10^17 is
    // 110101199001011000, with the last three digits zero.
    QTest::newRow("exponent: 15 digits") << "1.10101199001011E+17" << "110101199001011000";
    QTest::newRow("small exponent") << "1E-3" << "0.001";
}

void TestSheets::writtenNumber()
{
    QFETCH(QString, written);
    QFETCH(QString, text);
    QCOMPARE(sheets::writtenNumber(written.toStdString()), text);
}

// Long numbers in number cells, as another program writes them, keep every digit.
void TestSheets::longNumbers_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("text");
    // Each case runs once for the .xlsx builder and once for the .ods builder, so every row name
    // carries the file name.
    for (const char *file : {"n.xlsx", "n.ods"}) {
        QTest::addRow("%s: 18-digit 身份证号", file) << file << "=110101199001011234"
                                                   << "110101199001011234";
        QTest::addRow("%s: 17-digit barcode", file) << file << "=69100000000000013"
                                                  << "69100000000000013";
        QTest::addRow("%s: price", file) << file << "=5.6715" << "5.6715";
    }
}

void TestSheets::longNumbers()
{
    QFETCH(QString, file);
    QFETCH(QString, cell);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    const QList<QStringList> rows{{"品名", "条形码"}, {"可乐", cell}};
    // The .ods paragraph shows each number at 15 digits, for example 1.10101199001011e+17, while
    // office:value keeps every digit. The full-digit text expected here is therefore found in the
    // value and not in the paragraph.
    if (file.endsWith(".ods"))
        testing::writeOds(path, rows);
    else
        testing::writeRawXlsx(path, rows);
    // In row 2 the "=" prefix is gone and the number's digits are expected in its place.
    QCOMPARE(testing::readRows(path, 2), (QList<QStringList>{{"品名", "条形码"}, {"可乐", text}}));
}

// An amount a sheet's number (15 significant digits) cannot hold goes as its exact text; the
// others stay numbers. Either reads back as the amount.
void TestSheets::amountCells_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("asText");
    QTest::newRow("price") << "2.5" << false;
    QTest::newRow("four decimals") << "-5.6715" << false;
    // Fifteen significant digits, the most a sheet number keeps, still go as a number.
    QTest::newRow("15 digits, whole") << "123456789012345" << false;
    QTest::newRow("15 digits with decimals") << "12345678901.2345" << false;
    // Significant digits are counted over the whole amount: 123456789012.3456 has 16, one over the
    // bound, so it is written as text.
    QTest::newRow("16 digits") << "123456789012.3456" << true;
    QTest::newRow("the largest amount") << "922337203685477.5807" << true;
    QTest::newRow("the smallest amount") << "-922337203685477.5808" << true;
}

void TestSheets::amountCells()
{
    QFETCH(QString, amount);
    QFETCH(bool, asText);
    QTemporaryDir dir;
    const QString path = dir.filePath("a.xlsx");
    {
        SheetWriter w(path, "x");
        w.amount(1, 1, store::Money::parse(amount));
        w.close();
    }
    // Both forms must read back as the amount's own text: "2.5" from a number cell,
    // "-922337203685477.5808" from a text cell.
    QCOMPARE(readSheet(path, 1).text(1, 1), amount);
    ZipArchive zip(path);
    const auto part = zip.open("xl/worksheets/sheet1.xml", 1 << 20);
    QVERIFY(part);
    // The loop stops at the first <c> element, the only cell here, or at the end of the part,
    // which the next comparison catches.
    XmlScan x(*part);
    Tag t;
    while (x.next(t) && t.name != "c") {
    }
    QCOMPARE(t.name, std::string_view("c"));
    // In SpreadsheetML a cell without a "t" attribute holds a number, so a non-empty "t" is what
    // marks the text form.
    QCOMPARE(!attr(t.attrs, "t").empty(), asText);
}

void TestSheets::dateFormat_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("date");
    QTest::newRow("general") << 0 << "General" << false;
    // Id 14 is a built-in date format, so it counts as a date with no code given; ids from 164 up
    // are custom, judged by their code.
    QTest::newRow("built-in date") << 14 << "" << true;
    QTest::newRow("built-in amount") << 2 << "0.00" << false;
    QTest::newRow("custom date") << 164 << "yyyy-mm-dd" << true;
    QTest::newRow("chinese date") << 165 << "yyyy\"年\"m\"月\"d\"日\"" << true;
    QTest::newRow("currency with locale") << 166 << "[$¥-804]#,##0.00" << false;
    // Letters inside double quotes are literal: "days" holds d, a and y yet makes no date, while
    // the quoted 年, 月, 日 beside y, m and d do not stop one.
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
    // A Currency value is a Money of units; 2.5 is expected as 25000 units.
    QTest::newRow("amount exact") << int(T::Currency) << "2.5"
                                  << QVariant::fromValue(store::Money::fromUnits(25000)) << "";
    QTest::newRow("empty amount") << int(T::Currency) << "" << none << "";
    // A non-empty refusal column means the text must be refused with exactly that message; an
    // empty one means it must be accepted.
    QTest::newRow("letters in amount") << int(T::Currency) << "abc" << none
                                       << "“abc”不是有效的数字";
    QTest::newRow("whole number") << int(T::Integer) << "12" << QVariant(qint64(12)) << "";
    QTest::newRow("fraction for a count") << int(T::Integer) << "1.5" << none
                                          << "“1.5”不是有效的整数";
    QTest::newRow("date") << int(T::Date) << "1990-05-03" << QVariant(QDate(1990, 5, 3)) << "";
    // Slashes, unpadded month and day, and the 年月日 form all give the same date.
    QTest::newRow("date with slashes") << int(T::Date) << "1990/5/3"
                                       << QVariant(QDate(1990, 5, 3)) << "";
    QTest::newRow("chinese date") << int(T::Date) << "1990年5月3日"
                                  << QVariant(QDate(1990, 5, 3)) << "";
    // February 30 fits the pattern but is no day, so the text is refused and no other date is
    // returned.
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
        // Reaching here with a refusal expected fails the row. A Refusal thrown where none is
        // expected fails the comparison with the empty text, and any other exception escapes the
        // test.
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
    // Each row checks cells B1, A2 and C2 of a sheet read 7 columns wide.
    QTest::newRow("utf-8") << QByteArray("品名,条形码,销售价\n可乐,6910000000013,2.5\n")
                           << "条形码" << "可乐" << "2.5";
    // Row 2 has an empty middle field, so C2 is still "3", and the CR before each LF must not stay
    // at the end of B1.
    QTest::newRow("utf-8 with mark and CR LF")
        << QByteArray("\xEF\xBB\xBF品名,条形码\r\n可乐,,3\r\n") << "条形码" << "可乐" << "3";
    QTest::newRow("gb18030") << QByteArray("\xC6\xB7\xC3\xFB,x\n\xBF\xC9\xC0\xD6,,1\n")
                             << "x" << "可乐" << "1";
    // A quoted field may hold a comma, a doubled quote standing for one quote, and a line end; the
    // second record spans two lines yet counts as row 2.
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

// The file is read in pieces of 1 MB: a doubled quote or a CR LF split between two pieces is
// still one quote, one line end.
void TestSheets::csvAcrossPieces_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<int>("cut");
    QTest::addColumn<QStringList>("lastRows");
    QTest::newRow("doubled quote") << QByteArray("\"q\"\"r\",2\nz,3\n") << 3
                                   << QStringList{"q\"r", "z"};
    QTest::newRow("CR LF") << QByteArray("s,2\r\nt,3\r\n") << 4 << QStringList{"s", "t"};
}

void TestSheets::csvAcrossPieces()
{
    QFETCH(QByteArray, tail);
    QFETCH(int, cut);
    QFETCH(QStringList, lastRows);
    const QByteArray head = "a,b\n";
    // head (4 bytes), "x," (2), the filler and "\n" (1) take 7 + filler = 2^20 - cut bytes, so
    // byte cut-1 of the tail is the last byte of the first piece. With cut 3, the first quote of
    // the doubled pair ends piece one; with cut 4, the CR ends it and the LF opens piece two.
    const qsizetype filler = (1 << 20) - head.size() - cut - 3;
    const QByteArray bytes = head + "x," + QByteArray(filler, 'y') + "\n" + tail;
    // This checks the arithmetic above, so a change to head or tail fails here first and not in
    // the reader's results.
    QCOMPARE(bytes.at((1 << 20) - 1), tail.at(cut - 1));
    QTemporaryDir dir;
    testing::writeBytes(dir.filePath("t.csv"), bytes);
    const Sheet s = readSheet(dir.filePath("t.csv"), 2);
    // The four rows are a,b; x and the filler; then the two rows of the tail.
    QCOMPARE(s.rowCount(), 4);
    // The filler is ASCII, so its character count equals its byte count.
    QCOMPARE(s.text(2, 2).size(), filler);
    QCOMPARE((QStringList{s.text(3, 1), s.text(4, 1)}), lastRows);
}

void TestSheets::xlsxRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.xlsx");
    {
        SheetWriter w(path, "商品资料");
        w.text(1, 1, "品名");
        w.text(2, 1, "可乐");
        // Digits written as text stay text, so all 13 come back unrounded.
        w.text(2, 2, "6910000000013");
        w.number(2, 3, "2.5");
        // At midnight the writer picks its day-only format, which reads back as 1990-05-03 with no
        // time.
        w.date(2, 4, QDateTime(QDate(1990, 5, 3), QTime(0, 0)));
        w.number(3, 3, "0.3");
        // The reader keeps blanks around a text; trimming is left to trimmedCell.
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
    // A row past rowCount() reads as empty and does not fail.
    QCOMPARE(s.text(4, 1), "");
}

void TestSheets::xmlText_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "可乐" << "可乐";
    // Named, decimal (&#20320;) and hexadecimal (&#x597D;) entities all decode.
    QTest::newRow("entities") << "a &amp; b &lt;c&gt; &quot;d&quot; &#20320;&#x597D;"
                              << "a & b <c> \"d\" 你好";
    // _xHHHH_ with four hex digits stands for that character, here a tab and 0x01; the two-digit
    // form on the next row stays as it is.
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
    // Only the leading four bytes are a zip local-header signature; nothing after them forms an
    // archive. The message is expected to begin with the bare file name, without its folder.
    f.write("PK\x03\x04 not a workbook");
    f.close();
    try {
        readSheet(path, 7);
        QFAIL("read");
    } catch (const store::Error &e) {
        QVERIFY2(e.text().startsWith("无法读取文件“broken.xlsx”"), qPrintable(e.text()));
    }
}

// Files that would take the machine's memory, or that are cut short or not text, are refused
// with the reason; the bounds are made small here.
void TestSheets::refusedFiles_data()
{
    using namespace testing;
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("partBytes");
    QTest::addColumn<qint64>("keptBytes");
    QTest::addColumn<QString>("reason");
    // Each row shrinks at most the bound it tests and keeps the other at its default.
    const ReadLimits normal;
    const qint64 mb = 1 << 20;
    const QList<QStringList> rows{{"品名", "条形码"}, {"可乐", "=6910000000013"}};
    // 2.4 MB of markup that deflates to a few KB.
    const QByteArray bomb = QByteArray("<x/>").repeated(600000);
    QTest::newRow("zip bomb: workbook")
        << "bomb.xlsx" << xlsxBytes(sheetXml(rows, bomb)) << mb << normal.keptBytes
        << "其中的“xl/worksheets/sheet1.xml”解压后超过1 MB，不是正常的表格文件";
    QTest::newRow("zip bomb: OpenDocument")
        << "bomb.ods" << odsBytes(contentXml(rows, bomb)) << mb << normal.keptBytes
        << "其中的“content.xml”解压后超过1 MB，不是正常的表格文件";
    QList<QStringList> many{{"品名"}};
    // The heading and 3000 rows of a name and three numbers go beyond the 64 KB bound for kept
    // cells that this row sets.
    for (int i = 0; i < 3000; ++i)
        many << QStringList{QString("商品%1").arg(i), "=1", "=2", "=3"};
    QTest::newRow("more cells than the bound")
        << "many.xlsx" << xlsxBytes(sheetXml(many)) << normal.partBytes << qint64(64 * 1024)
        << "表格的内容超过64 KB，无法一次导入，请把它分成几个文件";
    // One inline text of 2 × 2^20 characters under the default bounds; the expected reason names a
    // single run of text or markup over 1 MB.
    QTest::newRow("a text of 2 MB")
        << "long.xlsx" << xlsxBytes(sheetXml({{QString(2 * mb, u'a')}})) << normal.partBytes
        << normal.keptBytes
        << "其中的“xl/worksheets/sheet1.xml”有超过1 MB的一段文字或标记，不是正常的表格文件";
    QByteArray farRow = sheetXml(rows);
    // Row 2 is renumbered 1048577, one past Sheet::kMaxRows, in both its r attribute and the A2
    // and B2 cell references.
    farRow.replace("\"2\"", "\"1048577\"").replace("A2", "A1048577").replace("B2", "B1048577");
    QTest::newRow("a row beyond the last") << "far.xlsx" << xlsxBytes(farRow) << normal.partBytes
                                           << normal.keptBytes << "工作表超过1048576行";
    const QByteArray whole = xlsxBytes(sheetXml(rows));
    // zipBytes writes the central directory and end record after all the parts, so the first half
    // of the archive lacks both.
    QTest::newRow("workbook cut short")
        << "cut.xlsx" << whole.left(whole.size() / 2) << normal.partBytes << normal.keptBytes
        << "文件不完整，可能没有完整复制或下载（找不到压缩包的目录）";
    // A package that is no workbook says which part it lacks; no second reader guesses.
    QTest::newRow("xlsx without a workbook")
        << "nobook.xlsx" << zipBytes({{"docProps/app.xml", "<Properties/>"}}) << normal.partBytes
        << normal.keptBytes << "不是有效的XLSX文件（找不到工作簿“xl/workbook.xml”）";
    QTest::newRow("ods without content")
        << "nocontent.ods" << zipBytes({{"meta.xml", "<office:document-meta/>"}})
        << normal.partBytes << normal.keptBytes << "不是有效的ODS文件（找不到content.xml）";
    // 品名,条形码 / "多<LF>行",1 / 可乐<bad>,2 in GB18030: the bad bytes are in row 3.
    QTest::newRow("CSV neither UTF-8 nor GB18030")
        << "bad.csv"
        << QByteArray("\xC6\xB7\xC3\xFB,x\n\"\xB6\xE0\n\xD0\xD0\",1\n\xBF\xC9\xC0\xD6\x81\x20,2\n")
        << normal.partBytes << normal.keptBytes
        << "第3行有不能识别的字节：文件既不是有效的UTF-8文本，也不是有效的GB18030文本";
    QTest::newRow("CSV with a byte no text has")
        << "ff.csv" << QByteArray("a,b\n\xFF\n") << normal.partBytes << normal.keptBytes
        << "第2行有不能识别的字节：文件既不是有效的UTF-8文本，也不是有效的GB18030文本";
}

void TestSheets::refusedFiles()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, partBytes);
    QFETCH(qint64, keptBytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    testing::writeBytes(dir.filePath(file), bytes);
    ReadLimits limits;
    limits.partBytes = partBytes;
    limits.keptBytes = keptBytes;
    try {
        readSheet(dir.filePath(file), 7, limits);
        QFAIL("read");
    } catch (const store::Error &e) {
        // The whole message is compared: the bare file name in the prefix, then the reason from
        // the table.
        QCOMPARE(e.text(), QString("无法读取文件“%1”：%2").arg(file, reason));
    }
}

void TestSheets::unwritablePlace()
{
    QTemporaryDir dir;
    // Three missing folders: the constructor must throw before anything is created.
    const QString path = dir.filePath("no/such/folder/out.xlsx");
    try {
        SheetWriter w(path, "x");
        QFAIL("opened");
    } catch (const store::Error &e) {
        QVERIFY2(e.text().startsWith("无法写入文件"), qPrintable(e.text()));
    }
    // No file may be left at the path after the refusal.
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
    // SHEETS_TEST_DATA names the folder that holds the kept files.
    const QString data = QStringLiteral(SHEETS_TEST_DATA);
    const Sheet csv = readSheet(data + "/products.csv", 7);
    const Sheet other = readSheet(data + "/" + file, 7);
    // The CSV is the reference: each other format must match its row count and all 7 columns, cell
    // by cell.
    QCOMPARE(other.rowCount(), csv.rowCount());
    for (int r = 1; r <= csv.rowCount(); ++r)
        for (int c = 1; c <= 7; ++c)
            QCOMPARE(other.text(r, c), csv.text(r, c));
}

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSheets)
#include "tst_sheets.moc"
