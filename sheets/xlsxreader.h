#pragma once

#include "sheetreader.h"

namespace sheets {

// The active sheet of an Office Open XML workbook, read straight from its XML parts as they
// inflate: the cells only, which is all an import needs, at a fraction of a full document
// model's cost and in bounded memory. Throws BadFile: a file cut short or damaged, a limit
// passed, or a package without the parts a workbook has.
Sheet readXlsxCells(const QString &path, int columns, const ReadLimits &limits = {});

// The active sheet of an OpenDocument spreadsheet, read the same way.
Sheet readOdsCells(const QString &path, int columns, const ReadLimits &limits = {});

} // namespace sheets
