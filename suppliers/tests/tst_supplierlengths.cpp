/*
 * Checks through the real list window that the supplier dialog's text inputs stop at 255
 * characters, both when adding and when editing. The dialog is modal, so a zero-delay timer fills
 * its inputs once N1Click or N2Click has opened it, finding the dialog as the active modal widget.
 * After saving, the newest supplier row must hold the full texts, and an address stored longer
 * beforehand must survive an edit that leaves it alone.
 */
#include "supplierfixture.h"

#include "suppliers/supplierdialog.h"
#include "suppliers/supplierlist.h"

#include "store/recordset.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace supplierfixture;
using testsupport::ShopFixture;

class TestSupplierLengths : public QObject
{
    Q_OBJECT
private slots:
    // The supplier dialog's texts stop at their columns' 255 characters, so what is saved
    // fits; a text stored longer before is kept whole while another input changes.
    void textsStopAtTheirColumn_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::newRow("adding") << true;
        QTest::newRow("editing") << false;
    }
    void textsStopAtTheirColumn()
    {
        QFETCH(bool, adding);
        ShopFixture f;
        // 300 characters, more than the column's 255, stored directly so that only the editing
        // case, which never fills 地址, can show it is kept.
        const QString stored(300, u'旧');
        addSupplier(f.db(), "乙", "0");
        f.db().exec("update 供货商列表 set 地址=:a", {{"a", stored}});
        TFgonghuoshang_list list;
        list.show();
        const QString full(255, u'长');
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<TFgonghuoshang_add *>(QApplication::activeModalWidget());
            QVERIFY(d);
            QList<QLineEdit *> inputs = {d->Edit1, d->Edit2, d->Edit3, d->Edit4};
            // Only when adding is the address input filled; when editing it keeps the stored long
            // text.
            if (adding)
                inputs << d->Edit5;
            for (QLineEdit *e : inputs) {
                e->setText(full);
                QTest::keyClick(e, Qt::Key_A); // one over: not taken
                QCOMPARE(e->text(), full);
            }
            QTest::mouseClick(d->Button1, Qt::LeftButton);
            // Closes the dialog if saving left it open, so the click call returns and the checks
            // below report the failure.
            if (d->isVisible())
                d->close();
        });
        adding ? list.N1Click() : list.N2Click();
        QVERIFY(f.messages.shown.isEmpty());
        QCOMPARE(count(f.db(), "供货商列表"), adding ? 2 : 1);
        // The supplier added, or the one edited.
        const store::Query q = f.db().query("select * from 供货商列表 order by 编号 desc");
        for (const char *field : {"供货商", "联系人", "电话", "手机"})
            QCOMPARE(q.text(field), full);
        QCOMPARE(q.text("地址"), adding ? full : stored);
    }
};

SHOP_TEST(TestSupplierLengths)
#include "tst_supplierlengths.moc"
