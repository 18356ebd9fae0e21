#include "testsupport/testmain.h"
#include "ui/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

class TestMessages : public QObject
{
    Q_OBJECT
private slots:
    // A box asked for without a caption has an empty title bar, not the application's name.
    void captionAsGiven_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("own caption") << "成功" << "成功";
        QTest::newRow("application title") << "ziveziza" << "ziveziza";
    }
    void captionAsGiven()
    {
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        ui::setMessages(nullptr);
        QString title = "unset";
        QString text;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            box->accept();
        });
        ui::messages().inform(nullptr, "备份恢复窗体创建错误", caption, ui::MessageService::Icon::Error);
        QCOMPARE(title.trimmed(), shown);
        QCOMPARE(text, QString("备份恢复窗体创建错误"));
    }
};

SHOP_TEST(TestMessages)
#include "tst_messages.moc"
