/*
 * Tests the TFshezhi settings dialog against a ShopFixture. Each case loads the shop settings into
 * the run-wide values, shows the dialog, edits its inputs and clicks Button1 (confirm) or Button2
 * (cancel). Confirming closes the dialog, puts the typed text into the run-wide values at once and
 * writes the INI file. Cancelling leaves both as they were. A write that fails keeps the dialog
 * open, shows the message and still keeps the new run-wide value.
 */
#include "store/settings.h"
#include "desk/settingsdialog.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

class TestSettingsDialog : public QObject
{
    Q_OBJECT
private slots:
    void confirmSavesAndTakesEffect()
    {
        testsupport::ShopFixture f;
        store::loadShopSettings();
        TFshezhi dlg;
        dlg.show();
        QCOMPARE(dlg.Edit1->text(), QString("dure欢迎您"));
        QCOMPARE(dlg.Edit4->text(), QString("LPT1"));
        // The padded port shows the two stages: the run-wide value keeps the spaces, and only
        // reading the INI back trims them.
        dlg.Edit4->setText(" /tmp/drawer ");
        // A cleared input is expected to come back from the INI as an empty footer1.
        dlg.Edit2->clear();
        QTest::mouseClick(dlg.Button1, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(qianxiang_duankou, QString(" /tmp/drawer ")); // untrimmed, at once
        store::ShopSettings s = store::readShopSettings();
        QCOMPARE(s.port, QString("/tmp/drawer")); // INI values are read trimmed
        QCOMPARE(s.footer1, QString());
    }

    void cancelChangesNothing()
    {
        testsupport::ShopFixture f;
        store::loadShopSettings();
        TFshezhi dlg;
        dlg.show();
        dlg.Edit1->setText("别的标题");
        QTest::mouseClick(dlg.Button2, Qt::LeftButton);
        QCOMPARE(xiaopiao_biaoti, QString("dure欢迎您"));
        // Cancel must not create the INI file, so finding none proves nothing was written.
        QVERIFY(!QFile::exists(store::szIniPath()));
        dlg.show(); // starts again from the run-wide values
        QCOMPARE(dlg.Edit1->text(), QString("dure欢迎您"));
    }

    void refusedWriteKeepsDialogOpen()
    {
        testsupport::ShopFixture f;
        store::loadShopSettings();
        // A directory holding the sz.ini name makes writing the file fail.
        QDir(f.dir()).mkdir("sz.ini");
        TFshezhi dlg;
        dlg.show();
        dlg.Edit1->setText("新标题");
        QTest::mouseClick(dlg.Button1, Qt::LeftButton);
        QVERIFY(dlg.isVisible());
        // What to do in Chinese, the refusal's own text below it.
        QCOMPARE(f.messages.lastText(),
                 QString("设置文件“%1”不能保存，请检查这个文件及其文件夹的写入权限\n\n"
                         "Unable to write to %1")
                     .arg(store::szIniPath()));
        // The run-wide title already holds the new text even though the file could not be written.
        QCOMPARE(xiaopiao_biaoti, QString("新标题"));
    }
};

SHOP_TEST(TestSettingsDialog)
#include "tst_settingsdialog.moc"
