#include "xlsxreader.h"

#include "celltext.h"
#include "xmlscan.h"
#include "ziparchive.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <vector>

namespace sheets {

namespace {
// A package without the parts a workbook has: nothing to read cells from.
BadFile notAWorkbook(const QString &why)
{
    return BadFile(QStringLiteral("不是有效的ODS文件（%1）").arg(why));
}

using sv = std::string_view;

// The sheet the workbook opens on, as its view settings name it; empty when they do not.
QString activeTable(ZipArchive &zip, qint64 limit)
{
    // A missing settings part is not an error: the first table is then read.
    const std::unique_ptr<ZipArchive::Part> part = zip.open("settings.xml", limit);
    if (!part)
        return {};
    XmlScan x(*part);
    Tag t;
    bool inActive = false;
    // The flag is recomputed on every config-item tag, so it holds only between the opening
    // ActiveTable item and the next config-item tag; that tag's closing yields the text just
    // before it.
    while (x.next(t)) {
        if (t.name != "config-item")
            continue;
        if (t.closing && inActive)
            return plainXmlText(t.textBefore);
        inActive = !t.closing && !t.selfClosing && attr(t.attrs, "name") == "ActiveTable";
    }
    return {};
}

// "2024-01-05" or "2024-01-05T10:30:00.5" as the sheet shows a date.
QString dateValueText(const QString &iso)
{
    // Missing hours and minutes read as 0, so "2024-01-05" is midnight. Seconds are clamped to 59
    // and rounded, so "10:30:59.7" becomes 10:30:59. An impossible date such as month 13 gives
    // empty, and the cell keeps its text.
    static const QRegularExpression re(QStringLiteral(
        "^(-?\\d{4,})-(\\d{2})-(\\d{2})(?:T(\\d{2}):(\\d{2})(?::(\\d{2}(?:\\.\\d+)?))?)?"));
    const QRegularExpressionMatch m = re.match(iso);
    if (!m.hasMatch())
        return {};
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const double seconds = m.captured(6).toDouble();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(),
                     int(std::lround(std::min(seconds, 59.0))));
    if (!d.isValid() || !time.isValid())
        return {};
    return dateTimeText(QDateTime(d, time, Qt::UTC));
}

// A repeat attribute's count, never below 1, so a zero or negative count still covers one
// position.
int repeat(sv attrs, sv name)
{
    const int n = toInt(attr(attrs, name), 1);
    return n < 1 ? 1 : n;
}

} // namespace

Sheet readOdsCells(const QString &path, int columns, const ReadLimits &limits)
{
    ZipArchive zip(path);
    const QString active = activeTable(zip, limits.partBytes);
    const std::unique_ptr<ZipArchive::Part> content = zip.open("content.xml", limits.partBytes);
    if (!content)
        throw notAWorkbook(QStringLiteral("找不到content.xml"));

    Sheet out;
    out.reserveColumns(columns);
    out.setLimit(limits.keptBytes);
    int tables = 0;
    bool reading = false;
    bool readActive = false;
    // Depth of nested annotation elements; cell comments are skipped while it is above 0.
    int annotation = 0;
    qint64 row = 0; // rows of the table so far
    int rowRepeat = 1;
    qint64 col = 0;
    // The open row's cells as (column, text), written to every repeated row when the row ends.
    std::vector<std::pair<int, QString>> rowCells;
    bool inCell = false;
    int colRepeat = 1;
    std::string valueType;
    std::string value;
    std::string dateValue;
    std::string boolValue;
    QString text;
    int paragraphs = 0;
    bool inParagraph = false;

    // A non-empty value goes to each repeated column up to `columns`, but col always advances by
    // the full repeat: a cell repeated 3 times after column 2 fills columns 3 to 5.
    const auto finishCell = [&] {
        inCell = false;
        QString shown = text;
        if (valueType == "float" || valueType == "percentage" || valueType == "currency") {
            if (!value.empty())
                shown = writtenNumber(value);
        } else if (valueType == "date") {
            const QString d = dateValueText(QString::fromStdString(dateValue));
            if (!d.isEmpty())
                shown = d;
        } else if (valueType == "boolean") {
            if (boolValue == "true")
                shown = QStringLiteral("TRUE");
            else if (boolValue == "false")
                shown = QStringLiteral("FALSE");
        }
        if (!shown.isEmpty())
            for (qint64 c = col + 1; c <= col + colRepeat && c <= columns; ++c)
                rowCells.emplace_back(int(c), shown);
        col += colRepeat;
    };

    XmlScan x(*content);
    Tag t;
    while (x.next(t)) {
        const sv n = t.name;
        if (n == "table") {
            if (t.selfClosing)
                continue;
            if (!t.closing) {
                const bool first = tables++ == 0;
                const bool isActive = !active.isEmpty()
                                      && plainXmlText(attr(t.attrs, "name")) == active;
                // The first table stands in until the active one turns up.
                reading = first || isActive;
                // With no active name known the first table is final; otherwise only the named
                // table is.
                readActive = isActive || active.isEmpty();
                if (reading && !first) {
                    out = Sheet();
                    out.reserveColumns(columns);
                    out.setLimit(limits.keptBytes);
                }
                row = 0;
                annotation = 0;
            } else if (reading) {
                reading = false;
                if (readActive)
                    break;
            }
            continue;
        }
        if (!reading)
            continue;
        if (n == "annotation") {
            if (!t.selfClosing)
                annotation += t.closing ? -1 : 1;
            continue;
        }
        if (annotation > 0)
            continue;
        if (n == "table-row") {
            if (!t.closing) {
                rowRepeat = repeat(t.attrs, "number-rows-repeated");
                col = 0;
                rowCells.clear();
            }
            if (t.closing || t.selfClosing) {
                // Rows without cells only move the counter, so long runs of repeated blank rows
                // cost nothing. The row is capped at kMaxRows + 1 so a huge repeat still reaches
                // Sheet::set as a row it refuses.
                if (!rowCells.empty())
                    for (qint64 r = row + 1; r <= row + rowRepeat; ++r)
                        for (const auto &[c, cell] : rowCells)
                            out.set(int(std::min<qint64>(r, Sheet::kMaxRows + 1)), c, cell);
                rowCells.clear();
                row += rowRepeat;
            }
            continue;
        }
        if (n == "table-cell" || n == "covered-table-cell") {
            if (!t.closing) {
                inCell = true;
                colRepeat = repeat(t.attrs, "number-columns-repeated");
                valueType = attr(t.attrs, "value-type");
                value = attr(t.attrs, "value");
                dateValue = attr(t.attrs, "date-value");
                boolValue = attr(t.attrs, "boolean-value");
                text.clear();
                paragraphs = 0;
                inParagraph = false;
            }
            // A self-closing cell is finished at once; a closing tag with no open cell is ignored.
            if (inCell && (t.closing || t.selfClosing))
                finishCell();
            continue;
        }
        if (!inCell)
            continue;
        // textBefore is the text ahead of this tag, inside the paragraph; room for the whole text
        // in UTF-16 bytes is checked before it grows.
        if (inParagraph) {
            out.checkRoom(2 * (text.size() + qint64(t.textBefore.size())));
            text += plainXmlText(t.textBefore);
        }
        if (n == "p" || n == "h") {
            // Each paragraph after a cell's first starts a new line, so paragraphs "a" and "b"
            // read as "a\nb".
            if (!t.closing && paragraphs++ > 0)
                text += u'\n';
            inParagraph = !t.closing && !t.selfClosing;
        } else if (!inParagraph) {
            continue;
        } else if (n == "s" && !t.closing) {
            // A run of spaces is one tag with a count, capped at 32768 before it is expanded.
            const int spaces = std::min(repeat(t.attrs, "c"), 32768);
            out.checkRoom(2 * (text.size() + spaces));
            text += QString(spaces, u' ');
        } else if (n == "tab" && !t.closing) {
            text += u'\t';
        } else if (n == "line-break" && !t.closing) {
            text += u'\n';
        }
    }
    // Only a content part with no table at all is refused; tables that are all empty give an empty
    // Sheet.
    if (tables == 0)
        throw BadFile(QStringLiteral("文件中没有工作表"));
    return out;
}

} // namespace sheets
