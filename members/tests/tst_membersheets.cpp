#include "members/memberlist.h"
#include "members/membersheets.h"

#include "sheets/tests/writesheet.h"
#include "store/datamodule.h"
#include "store/recordset.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using sheets::testing::readRows;
using sheets::testing::writeSheet;
using testsupport::ShopFixture;

namespace {
const QStringList &heading() { return members::memberImportLayout().fields; }

// A member row of the sheet: columns by name, the rest empty.
QStringList member(const QMap<QString, QString> &cells)
{
    QStringList row(heading().size());
    for (auto it = cells.begin(); it != cells.end(); ++it)
        row[heading().indexOf(it.key())] = it.value();
    return row;
}

// Every column but id of every member, by id, as stored ("<null>" for none).
QList<QStringList> stored(store::Database &db)
{
    QList<QStringList> out;
    for (store::Query q = db.query(members::kMembersById); !q.eof(); q.next()) {
        QStringList row;
        for (const QString &f : heading())
            row << (q.isNull(f) ? QString("<null>") : q.text(f));
        out << row;
    }
    return out;
}
} // namespace

class TestMemberSheets : public QObject
{
    Q_OBJECT
private slots:
    // The hint, the file, the rows up to the first empty 联系地址, the list reopened by id.
    // Empty birthday cells leave the birthday columns empty; amounts are exact.
    void importFromWindow()
    {
        ShopFixture f;
        writeSheet(f.path("m.xlsx"),
                   {heading(),
                    member({{"客户类型", "金卡"}, {"客户地区", " 城东 "}, {"客户姓名", "甲"},
                            {"生日", "@1990-05-03"}, {"联系地址", "路1"}, {"购物次数", "=3"},
                            {"购物金额", "=12.5"}, {"积分", "=0.1"},
                            {"手工编码", "6222020200112345678"}, {"帐户余额", "100"},
                            {"生日月", "=5"}, {"生日日", "=3"}}),
                    member({{"客户姓名", "乙"}, {"联系地址", "路2"}, {"联系电话", "=13800000000"}}),
                    member({{"客户姓名", "丙"}, {"联系地址", " \t "}}),
                    member({{"客户姓名", "丁"}, {"联系地址", "路4"}})});
        Tkehu_list list;
        list.show();
        f.messages.fileNames << f.path("m.xlsx");
        f.messages.clear();
        QTest::mouseClick(list.Button5, Qt::LeftButton);
        QCOMPARE(f.messages.texts(),
                 (QStringList{members::kMemberImportHint, "excel文件成批导入",
                              "正在导入客户资料……",
                              "导入完成：2条记录\n第4行的联系地址为空，导入在此停止"}));
        const QString n = "<null>";
        QCOMPARE(stored(f.db()),
                 (QList<QStringList>{
                     {"金卡", "城东", n, "甲", n, n, "1990-05-03", "路1", n, n, "3", "12.5", "0.1",
                      "6222020200112345678", n, n, "100", "5", "3"},
                     {n, n, "13800000000", "乙", n, n, n, "路2", n, n, n, n, n, n, n, n, n, n,
                      n}}));
        QCOMPARE(list.ADOQuery1->sql(), members::kMembersById);
        QCOMPARE(list.ADOQuery1->rowCount(), 2);
    }

    // Row 2 without an address imports nothing and still reopens the list by id; a cancelled
    // file dialog leaves the list as it was.
    void nothingImported_data()
    {
        QTest::addColumn<bool>("chooseFile");
        QTest::addColumn<bool>("reopened");
        QTest::newRow("row 2 empty") << true << true;
        QTest::newRow("dialog cancelled") << false << false;
    }
    void nothingImported()
    {
        QFETCH(bool, chooseFile);
        QFETCH(bool, reopened);
        ShopFixture f;
        writeSheet(f.path("m.xlsx"), {heading(), member({{"客户姓名", "甲"}}),
                                      member({{"客户姓名", "乙"}, {"联系地址", "路"}})});
        Tkehu_list list;
        list.show();
        list.CheckBox4->setChecked(true);
        list.Edit3->setText("无此人");
        list.Button1Click();
        const QString search = list.ADOQuery1->sql();
        if (chooseFile)
            f.messages.fileNames << f.path("m.xlsx");
        list.Button5Click();
        QCOMPARE(stored(f.db()).size(), 0);
        QCOMPARE(list.ADOQuery1->sql(), reopened ? members::kMembersById : search);
    }

    // Letters in 积分 stop the import at that row: the rows before it are kept, the refusal
    // names the row and column, the list is not reopened.
    void refusalKeepsRowsBefore()
    {
        ShopFixture f;
        writeSheet(f.path("m.xlsx"),
                   {heading(), member({{"客户姓名", "甲"}, {"联系地址", "路"}}),
                    member({{"客户姓名", "乙"}, {"联系地址", "路"}, {"积分", "很多"}}),
                    member({{"客户姓名", "丙"}, {"联系地址", "路"}})});
        Tkehu_list list;
        list.show();
        f.messages.fileNames << f.path("m.xlsx");
        list.Button5Click();
        QCOMPARE(f.messages.shown.last().kind, QString("error"));
        QCOMPARE(f.messages.lastText(),
                 QString("第3行M列（积分）：“很多”不是有效的数字\n"
                         "导入在此行停止：此前的1行已导入，此行及以后的行未导入。"));
        QCOMPARE(stored(f.db()).size(), 1);
        QCOMPARE(list.ADOQuery1->sql(), members::kAllMembers);
    }

    // A card another member has (in the shop, or in an earlier row of the file) and a text
    // longer than its column stop the import at that row; an empty card is no card.
    void rowRefusals_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("kept");
        const auto m = [](const QString &name, const QString &card, const QString &note = {}) {
            return member({{"客户姓名", name}, {"联系地址", "路"}, {"手工编码", card},
                           {"客户备注", note}});
        };
        const QString stop = "\n导入在此行停止：此前的%1行已导入，此行及以后的行未导入。";
        QTest::newRow("card of a member in the shop")
            << QList<QStringList>{m("甲", "7"), m("乙", "1")}
            << "第3行N列（手工编码）：会员卡号“1”已被客户“老会员”使用" + stop.arg(1) << 1;
        QTest::newRow("card of an earlier row")
            << QList<QStringList>{m("甲", "8"), m("乙", "9"), m("丙", "8")}
            << "第4行N列（手工编码）：会员卡号“8”已被客户“甲”使用" + stop.arg(2) << 2;
        QTest::newRow("letter case ignored")
            << QList<QStringList>{m("甲", "vip-a"), m("乙", "VIP-A")}
            << "第3行N列（手工编码）：会员卡号“VIP-A”已被客户“甲”使用" + stop.arg(1) << 1;
        QTest::newRow("empty cards")
            << QList<QStringList>{m("甲", ""), m("乙", " "), m("丙", "")} << "" << 3;
        QTest::newRow("客户备注 of 256 characters")
            << QList<QStringList>{m("甲", "", QString(255, u'注')), m("乙", "", QString(256, u'注'))}
            << "第3行I列（客户备注）：客户备注不能超过255个字符" + stop.arg(1) << 1;
        QTest::newRow("客户备注 of 1 MB")
            << QList<QStringList>{m("甲", "", QString(1 << 20, u'x'))}
            << "第2行I列（客户备注）：客户备注不能超过255个字符" + stop.arg(0) << 0;
    }
    void rowRefusals()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, refusal);
        QFETCH(int, kept);
        ShopFixture f;
        f.db().exec("insert into 客户资料 (客户姓名,联系地址,手工编码) values ('老会员','路','1')");
        // A spreadsheet program writes no cell beyond 32,767 characters; another program may.
        sheets::testing::writeRawXlsx(f.path("m.xlsx"), QList<QStringList>{heading()} + rows);
        try {
            members::importMembers(f.db(), f.path("m.xlsx"));
            QVERIFY2(refusal.isEmpty(), "imported");
        } catch (const store::Error &e) {
            QCOMPARE(e.text(), refusal);
        }
        QCOMPARE(stored(f.db()).size(), 1 + kept);
        QVERIFY(!f.db().inTransaction());
    }

    // An 18-digit 身份证号 and a 19-digit card typed as numbers keep every digit.
    void longNumbers_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << "m.xlsx";
        QTest::newRow("ods") << "m.ods";
    }
    void longNumbers()
    {
        QFETCH(QString, file);
        ShopFixture f;
        const QList<QStringList> rows{
            heading(), member({{"客户姓名", "甲"}, {"联系地址", "路"},
                               {"身份证号", "=110101199001011234"},
                               {"手工编码", "=6222020200112345678"}})};
        if (file.endsWith(".ods"))
            sheets::testing::writeOds(f.path(file), rows);
        else
            sheets::testing::writeRawXlsx(f.path(file), rows);
        QCOMPARE(members::importMembers(f.db(), f.path(file)).rows, 1);
        const store::Query q = f.db().query("select 身份证号, 手工编码 from 客户资料");
        QCOMPARE(q.text("身份证号"), QString("110101199001011234"));
        QCOMPARE(q.text("手工编码"), QString("6222020200112345678"));
    }

    // A row the database itself refuses (here a rule of the shop's own) stops the import the
    // same way; the column the refusal names is found in its text.
    void databaseRefusal()
    {
        ShopFixture f;
        testsupport::refuseWrites(f.db(), "规则", "insert", "客户资料", "生日月不对",
                                  "new.客户姓名='坏'");
        writeSheet(f.path("m.xlsx"), {heading(), member({{"客户姓名", "好"}, {"联系地址", "路"}}),
                                      member({{"客户姓名", "坏"}, {"联系地址", "路"}}),
                                      member({{"客户姓名", "后"}, {"联系地址", "路"}})});
        try {
            members::importMembers(f.db(), f.path("m.xlsx"));
            QFAIL("imported");
        } catch (const store::Error &e) {
            QVERIFY2(e.text().startsWith("第3行R列（生日月）："), qPrintable(e.text()));
            QVERIFY(e.text().endsWith("此前的1行已导入，此行及以后的行未导入。"));
        }
        QCOMPARE(stored(f.db()).size(), 1);
        QVERIFY(!f.db().inTransaction());
    }

    // The export has no hint, writes the import's layout (id left out) in the list's order,
    // and reads back as the same members: long card numbers and phones stay text.
    void exportReadsBackAsImported()
    {
        QList<QStringList> before;
        QString path;
        QTemporaryDir keep;
        {
            ShopFixture f;
            writeSheet(f.path("m.xlsx"),
                       {heading(),
                        member({{"客户姓名", "甲"}, {"联系地址", "路1"}, {"生日", "@2000-02-29"},
                                {"手工编码", "6222020200112345678"}, {"积分", "=5.6715"},
                                {"联系电话", "013800000000"}, {"生日月", "=2"}, {"生日日", "=29"}}),
                        member({{"客户姓名", "乙"}, {"联系地址", "路2"}})});
            members::importMembers(f.db(), f.path("m.xlsx"));
            Tkehu_list list;
            list.show(); // empty balances become 0 here
            before = stored(f.db());
            path = keep.filePath("客户资料.xlsx");
            f.messages.fileNames << path;
            f.messages.clear();
            QTest::mouseClick(list.Button6, Qt::LeftButton);
            QCOMPARE(f.messages.texts(), (QStringList{"导出至excel文件", "正在导出客户资料……",
                                                      sheets::exportDone(2, path)}));
        }
        QCOMPARE(readRows(path, 20).first(), heading() + QStringList{""});
        ShopFixture f;
        QCOMPARE(members::importMembers(f.db(), path).rows, 2);
        QCOMPARE(stored(f.db()), before);
    }

    void hintButton()
    {
        ShopFixture f;
        Tkehu_list list;
        list.show();
        QTest::mouseClick(list.Button7, Qt::LeftButton);
        QCOMPARE(f.messages.texts(), QStringList{members::kMemberExportTip});
    }
};

SHOP_TEST(TestMemberSheets)
#include "tst_membersheets.moc"
