#include "testsupport/testmain.h"
#include "ui/appearance.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QTranslator>
#include <memory>

class TestAppearance : public QObject
{
    Q_OBJECT
private slots:
    // Qt's own texts a cashier meets (a box's context menu, the date picker's calendar) are
    // Chinese whatever the desktop's language.
    void toolkitTextsAreChinese()
    {
        const QLocale before;
        ui::applyChineseTexts(*qApp);
        QLineEdit edit;
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList english;
        const QRegularExpression latin(QStringLiteral("[A-Za-z]{3,}"));
        for (const QAction *a : menu->actions())
            if (!a->isSeparator() && a->text().section(u'\t', 0, 0).contains(latin))
                english << a->text();
        QVERIFY2(english.isEmpty(), qPrintable(english.join(", ")));
        QCalendarWidget calendar;
        QCOMPARE(calendar.locale().monthName(12), QString("十二月"));
        // The other tests see the toolkit as it was.
        QLocale::setDefault(before);
        for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
};

SHOP_TEST(TestAppearance)
#include "tst_appearance.moc"
