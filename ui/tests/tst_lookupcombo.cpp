/*
 * Tests ui::LookupCombo against a supplier table filled through ShopFixture's database. Each test
 * inserts suppliers, sets three columns through supplierLookup with 供货商 as the value column, and
 * loads the combo from a query. It then checks the model, the current text, the per-column values
 * and the popup table, and what happens to typed text when the list is reloaded.
 */
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"
#include "ui/lookupcombo.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

using testsupport::ShopFixture;

namespace {
void addSupplier(store::Database &db, const QString &name, const QString &contact,
                 const QString &phone)
{
    db.exec("insert into 供货商列表 (供货商, 联系人, 手机) values (:n, :c, :p)",
            {{"n", name}, {"c", contact}, {"p", phone}});
}

void supplierLookup(ui::LookupCombo &box, store::Database &db)
{
    // The second argument names the column whose text becomes the combo's current text; the later
    // choice made from the phone cell still yields the supplier's name.
    box.setColumns({{"供货商", "供货商", 120}, {"联系人", "联系人", 80}, {"手机", "手机", 100}},
                   "供货商");
    box.load(db, "select * from 供货商列表");
}
} // namespace

class TestLookupCombo : public QObject
{
    Q_OBJECT
private slots:
    void listsColumnsAndYieldsTheName()
    {
        ShopFixture f;
        addSupplier(f.db(), "华联批发", "王五", "13800000001");
        addSupplier(f.db(), "新华食品", "李四", "13900000002");
        ui::LookupCombo box;
        supplierLookup(box, f.db());
        QCOMPARE(box.rows()->rowCount(), 2);
        QCOMPARE(box.rows()->columnCount(), 3);
        QCOMPARE(box.rows()->headerData(1, Qt::Horizontal).toString(), QString("联系人"));
        // Row 1, column 2 holds the second inserted supplier's phone, so the rows follow the order
        // the query returned them in.
        QCOMPARE(box.rows()->item(1, 2)->text(), QString("13900000002"));
        // Loading chooses nothing.
        QCOMPARE(box.currentText(), QString());

        box.setCurrentIndex(1);
        QCOMPARE(box.currentText(), QString("新华食品"));
        QCOMPARE(box.valueOf("手机"), QString("13900000002"));

        // Clears the choice so the popup starts with no row chosen.
        box.setCurrentIndex(-1);
        box.show();
        box.showPopup();
        QVERIFY(box.table()->horizontalHeader()->isVisible());
        QVERIFY(!box.table()->isColumnHidden(2));
        // Choosing a row by any of its cells yields the supplier's name.
        box.table()->setCurrentIndex(box.rows()->index(0, 2));
        QTest::keyClick(box.table(), Qt::Key_Return);
        QCOMPARE(box.currentText(), QString("华联批发"));
        QVERIFY(!box.table()->isVisible());
    }

    void typedTextIsKeptAndSurvivesReload()
    {
        ShopFixture f;
        addSupplier(f.db(), "华联批发", "王五", "1");
        ui::LookupCombo box;
        supplierLookup(box, f.db());
        box.show();
        box.lineEdit()->setFocus();
        testsupport::typeText(box.lineEdit(), "华联");
        QTest::keyClick(box.lineEdit(), Qt::Key_Return);
        // A prefix of a listed name stays what was typed, and is not added to the list.
        QCOMPARE(box.currentText(), QString("华联"));
        QCOMPARE(box.count(), 1);
        // Typed text matches no listed row, so valueOf gives an empty string for another column.
        QCOMPARE(box.valueOf("联系人"), QString());

        addSupplier(f.db(), "新供货商", "赵六", "2");
        // The list grows to two rows while the typed text, which is in neither row, stays current.
        box.load(f.db(), "select * from 供货商列表");
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.currentText(), QString("华联"));
    }
};

SHOP_TEST(TestLookupCombo)
#include "tst_lookupcombo.moc"
