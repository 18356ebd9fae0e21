#include "store/recordset.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"
#include "ui/grid.h"

#include <QHeaderView>

class TestGrid : public QObject
{
    Q_OBJECT
private slots:
    void titleClicksStepTheSort()
    {
        testsupport::ShopFixture f;
        for (auto [name, price] : {std::pair{"乙", "2"}, {"甲", "3"}, {"丙", "1"}})
            f.db().exec("insert into 产品列表 (品名, 条形码, 销售价) values (:n, :n, :p)",
                        {{"n", QString::fromUtf8(name)}, {"p", store::Money::parse(price)}});
        store::RecordSet rs(f.db());
        rs.open("select * from 产品列表");
        ui::Grid grid;
        grid.setRecordSet(&rs);
        grid.setColumns({{"品名", "名称", 100}, {"销售价", "价格", 60}});
        grid.show();
        QCOMPARE(rs.headerData(rs.fieldIndex("销售价"), Qt::Horizontal).toString(), QString("价格"));
        QVERIFY(grid.isColumnHidden(rs.fieldIndex("条形码")));

        auto prices = [&] {
            QStringList out;
            for (int r = 0; r < rs.rowCount(); ++r)
                out << rs.data(rs.index(r, rs.fieldIndex("销售价"))).toString();
            return out;
        };
        const int col = rs.fieldIndex("销售价");
        const int x = grid.horizontalHeader()->sectionViewportPosition(col) + 5;
        const QStringList expected[] = {{"1", "2", "3"}, {"3", "2", "1"}, {"2", "3", "1"}};
        for (const QStringList &step : expected) {
            QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
            QCOMPARE(prices(), step);
        }

        // The view's current row is the record set's current row.
        grid.setCurrentIndex(rs.index(2, col));
        QCOMPARE(rs.currentRow(), 2);
        rs.setCurrentRow(0);
        QCOMPARE(grid.currentIndex().row(), 0);
    }
};

SHOP_TEST(TestGrid)
SHOP_TEST_MAIN()
#include "tst_grid.moc"
