/*
 * Test doubles and setup helpers for the shop tests. ScriptedMessages records each dialog as a
 * Shown entry and answers questions and file dialogs by taking the front of its scripted lists;
 * its progress boxes report back into the same object. ShopFixture builds a new shop in its
 * temporary directory, on SQLite files or, when SHOP_TEST_POSTGRES is set, in a per-program
 * database that freshTestDatabase empties. It installs the clock, messages and app directory
 * before making DM, and the destructor undoes them in reverse. refuseWrites and allowWrites add
 * and remove a trigger that aborts a chosen write, in each engine's own syntax.
 */
#include "testsupport.h"

#include "store/datamodule.h"
#include "store/newshop.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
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
    // Answers are used up one per question, in order; once the script runs out every question is
    // answered yes, so a test scripts only the answers that matter.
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
    // Each dialog uses up one file name; with the list empty it returns an empty string, which the
    // dialog's callers get as a cancel.
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

QString ScriptedMessages::saveFile(QWidget *, const QString &title, const QString &dir,
                                  const QString &, Overwrite overwrite)
{
    shown.push_back({QStringLiteral("save"), title, QString(), dir, overwrite == Overwrite::Ask});
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

void ScriptedMessages::preview(QWidget *, const ui::ReportLayout &layout)
{
    shown.push_back({QStringLiteral("preview"), layout.docName, QString()});
    previews.push_back(layout);
}

namespace {
class ScriptedProgress : public ui::ProgressView
{
public:
    explicit ScriptedProgress(ScriptedMessages *m) : m_m(m) {}
    bool update(qint64 done, qint64 total) override
    {
        m_m->progressed.push_back({done, total});
        // Every update is logged first, the cancelling one included. With cancelAt 100, updates at
        // 50 and 99 go on and the one at 100 returns false; a negative cancelAt never cancels.
        return m_m->cancelAt < 0 || done < m_m->cancelAt;
    }

private:
    ScriptedMessages *m_m;
};
} // namespace

std::unique_ptr<ui::ProgressView> ScriptedMessages::progress(QWidget *, const QString &text)
{
    shown.push_back({QStringLiteral("progress"), text, QString()});
    // The box keeps a raw pointer to this object, so it must not outlive the ScriptedMessages that
    // made it.
    return std::make_unique<ScriptedProgress>(this);
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const Shown &s : shown)
        out << s.text;
    return out;
}

QString testServer() { return qEnvironmentVariable("SHOP_TEST_POSTGRES"); }

bool onPostgres() { return !testServer().isEmpty(); }

store::ServerSettings freshTestDatabase()
{
    store::ServerSettings s = store::serverFromUrl(testServer());
    // One database per test program, so programs run side by side; made anew once per run.
    QString name = QStringLiteral("shoptest_") + QCoreApplication::applicationName().toLower();
    // Each character other than a lowercase letter, a digit or an underscore becomes an
    // underscore, so an application name "tst-sales" gives "shoptest_tst_sales".
    name.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    // Static, so the database is dropped and made again once per process; later fixtures in the
    // same run only reset its schema below.
    static bool made = false;
    if (!made) {
        const store::ServerSettings admin = s;
        store::Database db(QStringLiteral("testsupport-admin"));
        db.open(store::postgresConnectionString(admin));
        // This connection is to the database named in the URL, because the test database cannot be
        // dropped while connected to it. WITH (FORCE) ends other sessions that still use it.
        db.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
        db.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
        made = true;
    }
    s.dbname = name;
    store::Database db(QStringLiteral("testsupport-admin"));
    db.open(store::postgresConnectionString(s));
    // Dropping the public schema with CASCADE removes every table an earlier fixture made, which
    // leaves each fixture an empty database.
    db.exec(QStringLiteral("DROP SCHEMA IF EXISTS public CASCADE"));
    db.exec(QStringLiteral("CREATE SCHEMA public"));
    return s;
}

void refuseWrites(store::Database &db, const QString &name, const QString &event,
                  const QString &table, const QString &message, const QString &condition)
{
    // SQLite takes the condition as a WHEN clause and aborts with raise(). The message and
    // condition are put into the SQL as they are, so they must hold no single quote.
    if (db.engine() == store::Engine::Sqlite) {
        db.exec(QStringLiteral("create trigger \"%1\" before %2 on \"%3\" %4 begin select raise(abort, '%5'); end")
                    .arg(name, event, table,
                         condition.isEmpty() ? QString() : QStringLiteral("when ") + condition, message));
        return;
    }
    // PostgreSQL needs a trigger function named after the trigger that raises the message; the
    // trigger then runs it for each row.
    db.exec(QStringLiteral("create function \"%1\"() returns trigger language plpgsql as "
                           "$f$ begin raise exception '%2'; end $f$").arg(name, message));
    db.exec(QStringLiteral("create trigger \"%1\" before %2 on \"%3\" for each row %4 execute function \"%1\"()")
                .arg(name, event, table,
                     condition.isEmpty() ? QString() : QStringLiteral("when (%1)").arg(condition)));
}

void allowWrites(store::Database &db, const QString &name, const QString &table)
{
    if (db.engine() == store::Engine::Sqlite) {
        db.exec(QStringLiteral("drop trigger \"%1\"").arg(name));
        return;
    }
    db.exec(QStringLiteral("drop trigger \"%1\" on \"%2\"").arg(name, table));
    db.exec(QStringLiteral("drop function \"%1\"()").arg(name));
}

ShopFixture::ShopFixture()
{
    store::resetRunValues();
    QString data = store::dataConnectionString(path("data.mdb"));
    if (onPostgres()) {
        server = freshTestDatabase();
        store::createPostgresShop(server, m_dir.path());
        data = store::postgresConnectionString(server);
    } else {
        store::createShop(m_dir.path());
    }
    store::setAppDir(m_dir.path());
    store::setClock(&clock);
    ui::setMessages(&messages);
    // DM is made last, after everything it may use is installed; the destructor deletes it first,
    // before removing them.
    DM = new TDM(data, store::patchConnectionString(path("buding.mdb")));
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
        // ASCII characters go through keyClick as key presses; any other character is sent as a
        // key event with Qt::Key_unknown and only its text.
        if (c.unicode() < 128)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::KeyAction::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace testsupport
