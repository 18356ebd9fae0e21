#include "store/error.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"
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

    // What escapes a handler ends it: a refusal as a plain message captioned with the
    // application title, any other failure as the error box; only a clean run returns true.
    void guardedHandler_data()
    {
        QTest::addColumn<int>("thrown"); // 0 nothing, 1 refusal, 2 store error, 3 std exception
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("clean run") << 0 << true << "" << "";
        QTest::newRow("refusal: plain message") << 1 << false << "info" << "请输入用户名";
        QTest::newRow("failure: error box") << 2 << false << "error" << "磁盘已满";
        QTest::newRow("other exception: error box") << 3 << false << "error" << "bad";
    }
    void guardedHandler()
    {
        QFETCH(int, thrown);
        QFETCH(bool, result);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        testsupport::ScriptedMessages messages;
        ui::setMessages(&messages);
        bool after = false;
        const bool ran = ui::guarded(nullptr, [&] {
            if (thrown == 1)
                throw store::Refusal("请输入用户名");
            if (thrown == 2)
                throw store::Error("磁盘已满");
            if (thrown == 3)
                throw std::runtime_error("bad");
            after = true;
        });
        ui::setMessages(nullptr);
        QCOMPARE(ran, result);
        QCOMPARE(after, result);
        QCOMPARE(messages.shown.size(), kind.isEmpty() ? 0 : 1);
        if (kind.isEmpty())
            return;
        QCOMPARE(messages.shown[0].kind, kind);
        // The error box may put advice above the failure's own words; a refusal is said as is.
        if (kind == "info") {
            QCOMPARE(messages.shown[0].text, text);
            QCOMPARE(messages.shown[0].caption, ui::kAppTitle);
        } else {
            QVERIFY(messages.shown[0].text.endsWith(text));
        }
    }
};

SHOP_TEST(TestMessages)
#include "tst_messages.moc"
