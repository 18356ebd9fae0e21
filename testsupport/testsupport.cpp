#include "testsupport.h"

#include "store/datamodule.h"
#include "store/newshop.h"

#include <QDir>
#include <QTest>
#include <QWidget>

namespace testsupport {

void ScriptedMessages::inform(QWidget *, const QString &text, const QString &caption, Icon)
{
    shown.push_back({QStringLiteral("info"), text, caption});
}

bool ScriptedMessages::ask(QWidget *, const QString &text, const QString &caption)
{
    shown.push_back({QStringLiteral("ask"), text, caption});
    return answers.isEmpty() ? true : answers.takeFirst();
}

void ScriptedMessages::error(QWidget *, const QString &text)
{
    shown.push_back({QStringLiteral("error"), text, ui::kAppTitle});
}

QString ScriptedMessages::openFile(QWidget *, const QString &title, const QString &dir,
                                  const QString &)
{
    shown.push_back({QStringLiteral("open"), title, QString(), dir});
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

QString ScriptedMessages::saveFile(QWidget *, const QString &title, const QString &dir,
                                  const QString &)
{
    shown.push_back({QStringLiteral("save"), title, QString(), dir});
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

void ScriptedMessages::preview(QWidget *, const ui::ReportLayout &layout)
{
    shown.push_back({QStringLiteral("preview"), layout.docName, QString()});
    previews.push_back(layout);
}

void ScriptedMessages::progress(QWidget *, const QString &text, qint64 done, qint64 total)
{
    shown.push_back({QStringLiteral("progress"), text, QStringLiteral("%1/%2").arg(done).arg(total)});
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const Shown &s : shown)
        out << s.text;
    return out;
}

ShopFixture::ShopFixture()
{
    store::resetRunValues();
    store::createShop(m_dir.path());
    store::setAppDir(m_dir.path());
    store::setClock(&clock);
    ui::setMessages(&messages);
    DM = new TDM(store::dataConnectionString(path("data.mdb")),
                 store::patchConnectionString(path("buding.mdb")));
}

ShopFixture::~ShopFixture()
{
    delete DM;
    DM = nullptr;
    ui::setMessages(nullptr);
    store::setClock(nullptr);
    store::setAppDir(QString());
    store::resetRunValues();
}

store::Database &ShopFixture::db() { return *DM->ADOConnection1; }

QString ShopFixture::path(const QString &file) const { return QDir(m_dir.path()).filePath(file); }

void typeText(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::KeyAction::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace testsupport
