#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace sheets {

// The cells of one worksheet as their text values, by row and column counted from 1.
class Sheet
{
public:
    int rowCount() const { return int(m_rows.size()); }
    // The cell's text as the sheet shows it in its general format; "" for an empty cell.
    QString text(int row, int column) const;

    // Filled by the readers.
    void set(int row, int column, QString text);
    void reserveColumns(int columns) { m_columns = columns; }
    int columns() const { return m_columns; }

private:
    int m_columns = 0; // cells right of this are not kept
    std::vector<QStringList> m_rows;
};

// Reads the sheet that is active when the workbook opens: .xlsx and .ods, .xls (Excel 97 to
// 2003; its first sheet), or .csv in UTF-8 or GB18030. Only the first `columns` columns are
// kept. A file that cannot be read throws store::Error with the file's name and the reason.
Sheet readSheet(const QString &path, int columns);

// The fields of CSV text: quoted fields with doubled quotes, commas, CR LF or LF.
std::vector<QStringList> parseCsv(const QString &text);
// CSV bytes as text: UTF-8 (with or without its mark) when they are valid UTF-8, else GB18030.
QString decodeCsv(const QByteArray &bytes);

} // namespace sheets
