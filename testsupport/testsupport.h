#pragma once

#include "store/database.h"
#include "store/datamodule.h"
#include "store/runtime.h"
#include "ui/messages.h"
#include "ui/report.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

// Records every message and answers questions and file dialogs from a script.
class ScriptedMessages : public ui::MessageService
{
public:
    struct Shown
    {
        QString kind; // "info", "ask", "error", "open", "save", "preview", "progress"
        QString text;
        QString caption;
        QString dir = {}; // where a file dialog starts
        bool asksOverwrite = true; // a save dialog's question before replacing a file
    };
    QList<Shown> shown;
    QList<bool> answers;   // next answers to ask(); OK when the list is empty
    QStringList fileNames; // next file dialog results; cancelled when empty
    QList<ui::ReportLayout> previews; // every layout shown in a preview, in order
    // Progress boxes answer "cancelled" from the update that reaches this many rows done;
    // never when negative. Each box is recorded as "progress", each update in `progressed`.
    qint64 cancelAt = -1;
    QList<std::pair<qint64, qint64>> progressed;

    void inform(QWidget *, const QString &text, const QString &caption, Icon) override;
    bool ask(QWidget *, const QString &text, const QString &caption) override;
    void error(QWidget *, const QString &text) override;
    QString openFile(QWidget *, const QString &title, const QString &, const QString &) override;
    QString saveFile(QWidget *, const QString &title, const QString &, const QString &,
                     Overwrite overwrite = Overwrite::Ask) override;
    // Recorded with the layout's name as text; the preview closes without printing.
    void preview(QWidget *, const ui::ReportLayout &layout) override;
    std::unique_ptr<ui::ProgressView> progress(QWidget *, const QString &text) override;

    QStringList texts() const;
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
    void clear() { shown.clear(); }
};

class ManualClock : public store::Clock
{
public:
    quint64 tick = 5000000;
    QDateTime time = QDateTime(QDate(2026, 12, 12), QTime(10, 0));
    quint64 tickMs() const override { return tick; }
    QDateTime now() const override { return time; }
};

// The PostgreSQL server the tests run on, from SHOP_TEST_POSTGRES, the address of one of its
// databases ("postgresql:///postgres?host=/socket/folder&port=55432&user=postgres"); empty: the
// tests run on SQLite files.
QString testServer();
bool onPostgres();
// A clean database on the test server for this test program, its shop tables dropped; its
// name goes into the settings. Only when onPostgres().
store::ServerSettings freshTestDatabase();
// A test of how the program uses SQLite files (journal, busy wait, backup by file) skips on
// the server.
#define SQLITE_ONLY() \
    do { \
        if (testsupport::onPostgres()) \
            QSKIP("about SQLite files"); \
    } while (false)

// Makes the engine refuse `event` ("insert", "delete", ...) on `table` with `message`, where
// `condition` (over new."column") holds or always; refuseWrites(db, name) with no table ends it.
void refuseWrites(store::Database &db, const QString &name, const QString &event,
                  const QString &table, const QString &message, const QString &condition = {});
void allowWrites(store::Database &db, const QString &name, const QString &table);

// A fresh shop in a temporary directory: data.mdb (or, on the test server, server.ini and the
// program's own database there) and buding.mdb made by the production code, DM open on it, the directory standing in for the executable's, scripted messages
// and a manual clock installed, run-wide values cleared.
class ShopFixture
{
public:
    ShopFixture();
    ~ShopFixture();
    store::Database &db();
    QString dir() const { return m_dir.path(); }
    QString path(const QString &file) const;

    ScriptedMessages messages;
    ManualClock clock;
    store::ServerSettings server; // the test server's database, when onPostgres()

private:
    QTemporaryDir m_dir;
};

// Sends text to a widget character by character (Chinese included).
void typeText(class QWidget *w, const QString &text);

} // namespace testsupport
