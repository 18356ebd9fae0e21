#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <memory>

class QWidget;

namespace store {
class Error;
}

namespace ui {

struct ReportLayout;

// Long work in view: how far it is, and a cancel button.
class ProgressView
{
public:
    virtual ~ProgressView() = default;
    // Shows `done` of `total`; false once the user has cancelled.
    virtual bool update(qint64 done, qint64 total) = 0;
};

// Every message box, file dialog, progress box and print preview of the program goes through this service,
// so tests can script the answers.
class MessageService
{
public:
    enum class Icon { None, Information, Warning, Error };
    virtual ~MessageService() = default;
    // A box with OK, captioned as given: an empty caption leaves the title bar empty.
    virtual void inform(QWidget *parent, const QString &text, const QString &caption, Icon icon) = 0;
    // OK and Cancel; true only for OK.
    virtual bool ask(QWidget *parent, const QString &text, const QString &caption) = 0;
    // The standard error box with an error's own text.
    virtual void error(QWidget *parent, const QString &text) = 0;
    // File dialogs; an empty result means cancelled.
    virtual QString openFile(QWidget *parent, const QString &title, const QString &dir,
                             const QString &filter) = 0;
    // Whether the save dialog asks before a chosen file is replaced: not where the caller
    // never replaces one.
    enum class Overwrite { Ask, NeverReplaced };
    virtual QString saveFile(QWidget *parent, const QString &title, const QString &dir,
                             const QString &filter, Overwrite overwrite = Overwrite::Ask) = 0;
    // A print preview of the layout, with printing on the default printer and PDF export.
    virtual void preview(QWidget *parent, const ReportLayout &layout) = 0;
    // A modal progress box with "取消", shown while the returned view lives and the work
    // lasts more than a moment.
    virtual std::unique_ptr<ProgressView> progress(QWidget *parent, const QString &text);
};

MessageService &messages();
// Installs a service (tests); null restores the real dialogs.
void setMessages(MessageService *service);

// The application title and caption of plain messages.
inline const QString kAppTitle = QStringLiteral("ziveziza");

// A plain message captioned with the application title.
void info(QWidget *parent, const QString &text);
// A confirmation with its own caption.
bool confirm(QWidget *parent, const QString &text, const QString &caption);
void showError(QWidget *parent, const store::Error &e);
// A failure worded by us: shown as it stands.
void showError(QWidget *parent, const QString &text);
// A callback for a task without widgets that reports its progress through the service.
std::function<void(qint64 done, qint64 total)> progressOf(QWidget *parent, const QString &text);

// Runs an event handler; an error that escapes it ends the handler and shows the standard
// error box (a refusal: a plain message with its text), and the program goes on. Returns
// false when the handler failed or was refused.
bool guarded(QWidget *parent, const std::function<void()> &handler);

} // namespace ui
