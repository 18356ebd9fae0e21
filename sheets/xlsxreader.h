#pragma once

#include "sheetreader.h"

namespace sheets {

// The active sheet of an Office Open XML workbook, read straight from its XML parts: the
// cells only, which is all an import needs, at a fraction of a full document model's cost.
// Throws std::exception (a zip or a part it cannot make sense of) for the caller to report.
Sheet readXlsxCells(const QString &path, int columns);

// XML character references and the "_xHHHH_" escapes of Office Open XML, decoded.
QString xmlText(std::string_view raw);

} // namespace sheets
