#pragma once

#include "sheetreader.h"
#include "sheetwriter.h"

#include "store/database.h"
#include "store/schema.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace store { class RecordSet; }

// Table rows from a sheet and a list's rows to a sheet, without widgets.
namespace sheets {

// Told how far the work is (rows done of all); false asks it to stop.
using Progress = std::function<bool(qint64 done, qint64 total)>;
// Rows between two progress reports.
constexpr int kProgressStep = 500;

// Why a row's cell is refused: the column (from 1) and the reason.
struct CellRefusal
{
    int column = 0;
    QString why;
};

// One insert per sheet row from row 2: column k gives the parameter fields[k-1] of `sql`.
// A text longer than its column holds is refused.
struct ImportLayout
{
    QString table;
    QString sql;
    QStringList fields;     // columns A, B, ... in order
    int keyColumn = 1;      // the first row whose cell here is empty ends the import
    QList<int> leftEmptyWhenBlank; // columns given a value only when their cell has one
    // Columns whose cell may not be empty, with the reason an empty one is refused with.
    QList<std::pair<int, QString>> required = {};
    // Looks at each row's values before it is inserted (the file's earlier rows are in the
    // table by then).
    std::function<std::optional<CellRefusal>(store::Database &, const store::Params &)>
        checkRow = {};
};

struct ImportResult
{
    int rows = 0;           // rows inserted
    bool cancelled = false; // stopped by the user; the rows before it are kept
    // The row whose empty key cell ended the import while rows after it have cells; 0 when
    // the import read every row there is.
    int stoppedAt = 0;
};

// Rows of the sheet that come before the first empty key cell.
int rowsToImport(const Sheet &sheet, int keyColumn);

// A cell's trimmed text as the value of a column of this type: text as it is, an amount as
// Money, a whole number, a date; null for an empty cell. A text that is
// none of these throws store::Refusal saying what it should be.
QVariant columnValue(store::ColumnType type, const QString &trimmed);
// "1990-05-03", "1990/5/3", "1990.5.3", "1990年5月3日", each with an optional time.
std::optional<QDateTime> parseDate(const QString &text);

// Inserts the rows in one write transaction. At the first row that cannot be stored, the
// rows before it are committed and store::Error names the sheet row and column; nothing after
// it is written.
ImportResult importSheet(store::Database &db, const Sheet &sheet, const ImportLayout &layout,
                         const Progress &progress = {});

// Texts the list windows share around an import or export.
inline const QString kCannotWrite = QStringLiteral("excel不存在！");
inline const QString kOpenFilter =
    QStringLiteral("电子表格 (*.xlsx *.xls *.ods *.csv);;所有文件 (*)");
inline const QString kSaveFilter = QStringLiteral("Excel 工作簿 (*.xlsx)");
// The file a save dialog's answer names: ".xlsx" added when the name has no such ending.
QString xlsxPath(const QString &chosen);
// A first name to offer in the save dialog: the sheet's name in the home folder.
QString suggestedPath(const QString &sheetName);
QString importCancelled(int rows);
// "导入完成：3条记录", and where an empty key cell ended it early, that row.
QString importDone(const ImportResult &r, const ImportLayout &layout);
QString exportDone(int rows, const QString &path);

// "A", "B", ..., "Z", "AA".
QString columnLetter(int column);

struct ExportResult
{
    int rows = 0;
    bool cancelled = false; // nothing is written then
};

// The set's rows in its order into a new .xlsx at `path`: row 1 the field names, then one
// row per record; the set's first field is left out, so field k goes to column k. Text
// fields become text cells, amounts and numbers numbers (text where a sheet's number, 15
// significant digits, cannot hold them exactly), dates dates. A file that cannot be
// written throws WriteError, a row that cannot be read store::Error; the file is only there
// when complete.
ExportResult exportRecordSet(store::RecordSet &set, const QString &path,
                             const QString &sheetName, const Progress &progress = {});

} // namespace sheets
