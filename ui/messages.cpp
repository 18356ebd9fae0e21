/*
 * Implements the message service with modal dialogs, and provides free helpers that send every
 * message through whichever service is current. messages() returns the service installed by
 * setMessages, or the built-in dialogs after a null one, so info, confirm, showError, progressOf
 * and guarded all reach an installed test service. progressOf opens a progress box on the first
 * report and drops it when the work is done. guarded turns exceptions escaping a handler into
 * message boxes.
 */
#include "messages.h"

#include "errortexts.h"
#include "reportpreview.h"

#include "store/error.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <memory>

namespace ui {

namespace {
class DialogMessages : public MessageService
{
public:
    void inform(QWidget *parent, const QString &text, const QString &caption, Icon icon) override
    {
        QMessageBox box(parent);
        // The platform puts the application's name in place of an empty title; a blank is kept.
        box.setWindowTitle(caption.isEmpty() ? QStringLiteral(" ") : caption);
        box.setText(text);
        box.setIcon(icon == Icon::Information ? QMessageBox::Information
                    : icon == Icon::Warning   ? QMessageBox::Warning
                    : icon == Icon::Error     ? QMessageBox::Critical
                                              : QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Ok);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        box.exec();
    }
    bool ask(QWidget *parent, const QString &text, const QString &caption) override
    {
        QMessageBox box(parent);
        box.setWindowTitle(caption);
        box.setText(text);
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        box.setDefaultButton(QMessageBox::Ok);
        // Any result other than OK counts as a no.
        return box.exec() == QMessageBox::Ok;
    }
    void error(QWidget *parent, const QString &text) override
    {
        // Errors always carry the application title as caption and the error icon.
        inform(parent, text, kAppTitle, Icon::Error);
    }
    QString openFile(QWidget *parent, const QString &title, const QString &dir,
                     const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, title, dir, filter);
    }
    QString saveFile(QWidget *parent, const QString &title, const QString &dir,
                     const QString &filter, Overwrite overwrite) override
    {
        // Only NeverReplaced suppresses the overwrite question; Ask keeps the dialog's own
        // confirmation.
        const QFileDialog::Options options = overwrite == Overwrite::NeverReplaced
            ? QFileDialog::DontConfirmOverwrite
            : QFileDialog::Options();
        return QFileDialog::getSaveFileName(parent, title, dir, filter, nullptr, options);
    }
    void preview(QWidget *parent, const ReportLayout &layout) override
    {
        ReportPreview dialog(layout, parent);
        dialog.exec();
    }
};

class DialogProgress : public ProgressView
{
public:
    // A range of 0 to 0 shows a busy indicator until the first update sets a maximum.
    DialogProgress(QWidget *parent, const QString &text)
        : m_dialog(text, QStringLiteral("取消"), 0, 0, parent)
    {
        m_dialog.setWindowTitle(kAppTitle);
        // The whole program waits: the work runs inside one handler, and no other window may
        // start its own while this one's events are let through.
        m_dialog.setWindowModality(Qt::ApplicationModal);
        // The box stays hidden for work that ends within half a second.
        m_dialog.setMinimumDuration(500);
        // Reaching the maximum neither hides nor resets the box; it goes away only when the view
        // is destroyed.
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
    }
    bool update(qint64 done, qint64 total) override
    {
        // The box counts in int; large totals are shown in thousandths.
        const bool scaled = total > 1000000;
        // For example, done 2,500,000 of 5,000,000 becomes 500 of 1000; the product is taken in
        // qint64 before dividing.
        m_dialog.setMaximum(int(scaled ? 1000 : total));
        m_dialog.setValue(int(scaled ? done * 1000 / total : done));
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
};

DialogMessages dialogs;
// Points at the built-in dialogs until setMessages installs another service.
MessageService *current = &dialogs;
} // namespace

std::unique_ptr<ProgressView> MessageService::progress(QWidget *parent, const QString &text)
{
    return std::make_unique<DialogProgress>(parent, text);
}

MessageService &messages() { return *current; }
void setMessages(MessageService *service) { current = service ? service : &dialogs; }

void info(QWidget *parent, const QString &text)
{
    messages().inform(parent, text, kAppTitle, MessageService::Icon::None);
}

bool confirm(QWidget *parent, const QString &text, const QString &caption)
{
    return messages().ask(parent, text, caption);
}

// The engine's own words go below what a cashier can read and act on.
void showError(QWidget *parent, const store::Error &e)
{
    messages().error(parent, errorBoxText(e));
}

void showError(QWidget *parent, const QString &text)
{
    messages().error(parent, text);
}

std::function<void(qint64, qint64)> progressOf(QWidget *parent, const QString &text)
{
    // The box lives from the first report to the last one.
    auto view = std::make_shared<std::unique_ptr<ProgressView>>();
    // The box pointer is shared by every copy of the callback, so all copies report into one box.
    return [parent, text, view](qint64 done, qint64 total) {
        if (!*view)
            *view = messages().progress(parent, text);
        (*view)->update(done, total);
        // At done >= total the box is destroyed; a later report opens a fresh one.
        if (done >= total)
            view->reset();
    };
}

bool guarded(QWidget *parent, const std::function<void()> &handler)
{
    // A store::Refusal is tried before store::Error and shown with info under the application
    // title; other std::exception types show their what() text in the error box, and exceptions
    // not derived from std::exception pass through.
    try {
        handler();
        return true;
    } catch (const store::Refusal &r) {
        // A rule the user can mend: said plainly, not as a failure.
        info(parent, r.text());
    } catch (const store::Error &e) {
        showError(parent, e);
    } catch (const std::exception &e) {
        showError(parent, QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace ui
