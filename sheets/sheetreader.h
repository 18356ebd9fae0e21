#pragma once

#include "store/error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace sheets {

// A file a reader gives up on, with the reason in the user's words (no file name); another
// reader is never tried for it. readSheet() puts the file's name in front.
class BadFile : public store::Error
{
public:
    using store::Error::Error;
};

// Bounds that keep any file, a hostile one included, from taking the machine's memory or
// minutes of its time. A workbook of 300,000 members stays well inside them.
struct ReadLimits
{
    qint64 partBytes = qint64(1) << 30;   // the most one part of a workbook may inflate to
    qint64 keptBytes = qint64(256) << 20; // the most the cells (and shared texts) may take
};

// The cells of one worksheet as their text values, by row and column counted from 1.
class Sheet
{
public:
    static constexpr int kMaxRows = 1048576; // as many as a spreadsheet program shows

    int rowCount() const { return m_rows; }
    // The cell's text as the sheet shows it in its general format; "" for an empty cell.
    QString text(int row, int column) const;

    // Filled by the readers. Cells right of columns() are not kept. Cells beyond kMaxRows or
    // beyond the limit throw BadFile.
    void set(int row, int column, const QString &text);
    void reserveColumns(int columns) { m_columns = columns; }
    int columns() const { return m_columns; }
    void setLimit(qint64 bytes) { m_limit = bytes; }
    // Memory a reader keeps for the sheet besides its cells (shared texts), counted against
    // the same limit.
    void countBeside(qint64 bytes);
    // Throws BadFile when this much more would not fit.
    void checkRoom(qint64 bytes) const;
    qint64 bytes() const;

private:
    struct Slot
    {
        quint32 at = 0;
        quint32 size = 0;
    };
    [[noreturn]] void tooLarge() const;

    int m_columns = 0;
    int m_rows = 0;
    QString m_text;        // every cell's text, one after another
    QList<Slot> m_cells;   // m_columns per row, row by row
    qint64 m_limit = qint64(1) << 32;
    qint64 m_beside = 0;
};

// Reads the sheet that is active when the workbook opens: .xlsx and .ods, .xls (Excel 97 to
// 2003; its first sheet), or .csv in UTF-8 or GB18030. Only the first `columns` columns are
// kept. A file that cannot be read, or that goes beyond the limits, throws store::Error with
// the file's name and the reason.
Sheet readSheet(const QString &path, int columns, const ReadLimits &limits = {});

// The fields of CSV text: quoted fields with doubled quotes, commas, CR LF or LF.
std::vector<QStringList> parseCsv(const QString &text);

// "1 MB", "64 KB": a limit as the messages give it.
QString sizeText(qint64 bytes);

} // namespace sheets
