#pragma once

#include "sheets/exchange.h"

#include "messages.h"

#include <memory>

// For the list windows: the export itself stays free of widgets in sheets/exchange.h.
namespace sheets {

// Writes the list's rows to `path` behind a cancellable progress box, then says how it went:
// the rows written, or why the file could not be written (an unexpected error goes to the
// standard error box). A cancelled export writes nothing and says nothing.
inline void exportFromWindow(QWidget *parent, store::RecordSet &set, const QString &path,
                             const QString &sheetName, const QString &progressText)
{
    ExportResult r;
    bool written = false;
    const bool ok = ui::guarded(parent, [&] {
        try {
            const std::unique_ptr<ui::ProgressView> view =
                ui::messages().progress(parent, progressText);
            r = exportRecordSet(set, path, sheetName,
                                [&](qint64 done, qint64 all) { return view->update(done, all); });
            written = true;
        } catch (const WriteError &e) {
            ui::info(parent, kCannotWrite + u'\n' + e.text());
        }
    });
    if (ok && written && !r.cancelled)
        ui::info(parent, exportDone(r.rows, path));
}

} // namespace sheets
