/*
 * Shows a report layout as a paged print preview in a dialog, with buttons to print, export to
 * PDF, zoom and close. The dialog keeps its own copy of the layout and a high-resolution printer.
 * The preview widget paints onto that printer on demand through paintReport. Painting, printing
 * and PDF export each run inside guarded, so a failure is reported instead of escaping. A
 * successful print closes the dialog with accept. A successful export reports the file path and
 * leaves the dialog open.
 */
#include "reportpreview.h"

#include "messages.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

ReportPreview::ReportPreview(const ReportLayout &layout, QWidget *parent)
    : QDialog(parent), m_layout(layout), m_printer(new QPrinter(QPrinter::HighResolution))
{
    setWindowTitle(layout.docName.isEmpty() ? QStringLiteral("打印预览")
                                            : QStringLiteral("打印预览 - ") + layout.docName);
    // Full-page mode places the painter's origin at the paper's corner rather than at the
    // printable area's corner.
    m_printer->setFullPage(true);
    m_view = new QPrintPreviewWidget(m_printer, this);
    // The view emits paintRequested whenever it needs its pages drawn again, and passes the
    // printer it wants painted.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        guarded(this, [&] { paintReport(*printer, m_layout); });
    });

    auto *print = new QPushButton(QStringLiteral("打印"));
    auto *pdf = new QPushButton(QStringLiteral("导出PDF"));
    auto *zoomIn = new QPushButton(QStringLiteral("放大"));
    auto *zoomOut = new QPushButton(QStringLiteral("缩小"));
    auto *close = new QPushButton(QStringLiteral("关闭"));
    connect(print, &QPushButton::clicked, this, &ReportPreview::printClick);
    connect(pdf, &QPushButton::clicked, this, &ReportPreview::pdfClick);
    // The view is given as the context object, so these connections end when the view is deleted.
    connect(zoomIn, &QPushButton::clicked, m_view, [this] { m_view->zoomIn(); });
    connect(zoomOut, &QPushButton::clicked, m_view, [this] { m_view->zoomOut(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {print, pdf, zoomIn, zoomOut})
        buttons->addWidget(b);
    // The stretch pushes the close button to the far right, away from the action buttons.
    buttons->addStretch();
    buttons->addWidget(close);
    auto *v = new QVBoxLayout(this);
    v->addLayout(buttons);
    // A stretch factor of 1 gives the preview all spare height below the button row.
    v->addWidget(m_view, 1);
    resize(900, 700);
}

ReportPreview::~ReportPreview()
{
    // The view draws on the printer until it goes.
    delete m_view;
    // QPrinter is not a QObject, so no parent deletes it and the dialog must.
    delete m_printer;
}

void ReportPreview::printClick()
{
    // guarded returns false when the print failed and the error was shown; the dialog then stays
    // open.
    if (guarded(this, [this] { printReport(m_layout); }))
        accept();
}

void ReportPreview::pdfClick()
{
    const QString name = m_layout.docName.isEmpty() ? QStringLiteral("报表") : m_layout.docName;
    const QString file = messages().saveFile(this, QStringLiteral("导出PDF"),
                                             QDir::home().filePath(name + QStringLiteral(".pdf")),
                                             QStringLiteral("PDF 文件 (*.pdf)"));
    // An empty name ends the export without writing anything.
    if (file.isEmpty())
        return;
    if (guarded(this, [&] { printReportToPdf(m_layout, file); }))
        info(this, QStringLiteral("已导出到 %1").arg(QDir::toNativeSeparators(file)));
}

} // namespace ui
