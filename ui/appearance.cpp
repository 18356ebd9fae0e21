/*
 * Sets the application's look: a 9 pt font, Qt's built-in texts in Simplified Chinese, and an
 * optional style sheet read from beside the executable. Each apply function acts only on the
 * QApplication passed in.
 */
#include "appearance.h"

#include "store/runtime.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

QFont appFont()
{
    const QStringList families = QFontDatabase::families();
    // The first installed family in this order wins, so the SimSun family under either of its
    // names comes before the Noto CJK families.
    for (const QString &f : {QStringLiteral("宋体"), QStringLiteral("SimSun"),
                             QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC")}) {
        if (families.contains(f))
            return QFont(f, 9);
    }
    // When none of the listed families is installed, the application's current family is kept at
    // the same 9 pt size.
    return QFont(QApplication::font().family(), 9);
}

void applyAppFont(QApplication &app) { app.setFont(appFont()); }

void applyChineseTexts(QApplication &app)
{
    // Chinese whatever the desktop's language: a cashier reads every text the program shows.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China));
    auto *qt = new QTranslator(&app);
    if (qt->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qt);
    else
        delete qt; // without the translations Qt's texts stay English; nothing else changes
}

bool applySkin(QApplication &app)
{
    QFile f(QDir(store::appDir()).filePath(QStringLiteral("skin.skn")));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    app.setStyleSheet(QString::fromUtf8(f.readAll()));
    return true;
}

} // namespace ui
