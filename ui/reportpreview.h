#pragma once

#include "report.h"

#include <QDialog>

class QPrintPreviewWidget;
class QPrinter;

namespace ui {

// The print preview: the pages as they will print, zoom, printing on the default printer and
// export to a PDF file.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreview(const ReportLayout &layout, QWidget *parent = nullptr);
    ~ReportPreview() override;

    void printClick();
    void pdfClick();

private:
    ReportLayout m_layout;
    QPrinter *m_printer;
    QPrintPreviewWidget *m_view;
};

} // namespace ui
