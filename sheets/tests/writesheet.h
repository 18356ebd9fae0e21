#pragma once

#include "sheets/sheetreader.h"
#include "sheets/sheetwriter.h"

#include <QList>
#include <QStringList>

namespace sheets::testing {

// A workbook of these rows from row 1. A cell "=2.5" is the number 2.5, "@1990-05-03" that
// date; any other cell is text, an empty one stays empty.
inline void writeSheet(const QString &path, const QList<QStringList> &rows)
{
    SheetWriter w(path, QStringLiteral("Sheet1"));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString &v = rows[r][c];
            if (v.startsWith(u'='))
                w.number(r + 1, c + 1, v.mid(1));
            else if (v.startsWith(u'@'))
                w.date(r + 1, c + 1, QDateTime(QDate::fromString(v.mid(1), "yyyy-MM-dd"), {}));
            else
                w.text(r + 1, c + 1, v);
        }
    w.close();
}

// The sheet's rows as texts, `columns` wide.
inline QList<QStringList> readRows(const QString &path, int columns)
{
    const Sheet s = readSheet(path, columns);
    QList<QStringList> out;
    for (int r = 1; r <= s.rowCount(); ++r) {
        QStringList row;
        for (int c = 1; c <= columns; ++c)
            row << s.text(r, c);
        out << row;
    }
    return out;
}

} // namespace sheets::testing
