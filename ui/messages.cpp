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
        return box.exec() == QMessageBox::Ok;
    }
    void error(QWidget *parent, const QString &text) override
    {
        inform(parent, text, kAppTitle, Icon::Error);
    }
    QString openFile(QWidget *parent, const QString &title, const QString &dir,
                     const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, title, dir, filter);
    }
    QString saveFile(QWidget *parent, const QString &title, const QString &dir,
                     const QString &filter) override
    {
        return QFileDialog::getSaveFileName(parent, title, dir, filter);
    }
    void preview(QWidget *parent, const ReportLayout &layout) override
    {
        ReportPreview dialog(layout, parent);
        dialog.exec();
    }
    void progress(QWidget *parent, const QString &text, qint64 done, qint64 total) override
    {
        if (done >= total) {
            m_progress.reset();
            return;
        }
        if (!m_progress) {
            m_progress = std::make_unique<QProgressDialog>(text, QString(), 0, 100, parent);
            m_progress->setWindowTitle(kAppTitle);
            m_progress->setWindowModality(Qt::ApplicationModal);
            m_progress->setMinimumDuration(0);
            m_progress->setAutoClose(false);
            m_progress->setAutoReset(false);
        }
        m_progress->setLabelText(text);
        m_progress->setValue(total > 0 ? int(done * 100 / total) : 0);
        // The task runs on this thread: the box is painted now or not at all.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    std::unique_ptr<QProgressDialog> m_progress;
};

DialogMessages dialogs;
MessageService *current = &dialogs;
} // namespace

void MessageService::progress(QWidget *, const QString &, qint64, qint64) {}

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

// The engine's English goes below what a cashier can read and act on.
void showError(QWidget *parent, const QString &text)
{
    messages().error(parent, errorBoxText(text));
}

std::function<void(qint64, qint64)> progressOf(QWidget *parent, const QString &text)
{
    return [parent, text](qint64 done, qint64 total) {
        messages().progress(parent, text, done, total);
    };
}

bool guarded(QWidget *parent, const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const store::Error &e) {
        showError(parent, e.text());
    } catch (const std::exception &e) {
        showError(parent, QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace ui
