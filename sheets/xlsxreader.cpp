/*
 * Reads the cells of one worksheet from an XLSX package by streaming its XML parts through
 * ZipArchive and XmlScan, without building a document tree. readXlsxCells walks the package in a
 * fixed order. The root relations name the workbook part. The workbook gives the sheet ids, the
 * active tab and the date system. The workbook's relations map the chosen id to a sheet part and
 * locate the shared strings and styles. Those two parts are turned into lookup tables before the
 * sheet is scanned, because cells refer to them by index. Each part is opened with
 * limits.partBytes as its cap, and the sizes of the lookup tables are reported to the Sheet
 * through countBeside.
 */
#include "xlsxreader.h"

#include "celltext.h"
#include "xmlscan.h"
#include "ziparchive.h"

#include <QHash>

#include <cstdlib>
#include <string>
#include <vector>

namespace sheets {

namespace {
// A package without the parts a workbook has: nothing to read cells from.
BadFile notAWorkbook(const QString &why)
{
    return BadFile(QStringLiteral("不是有效的XLSX文件（%1）").arg(why));
}

using sv = std::string_view;

QString fromStd(const std::string &s) { return QString::fromStdString(s); }

// Each tag of the part to `onTag`; false when the archive has no such part.
template <typename F>
bool scanPart(ZipArchive &zip, const std::string &name, qint64 limit, F &&onTag)
{
    // open returns null only when no entry has this name. Damaged, encrypted or oversized parts
    // throw instead, so false here always means the part is absent.
    const std::unique_ptr<ZipArchive::Part> part = zip.open(name, limit);
    if (!part)
        return false;
    XmlScan x(*part);
    Tag t;
    // A callback that returns false ends the scan early, and the part still counts as found.
    while (x.next(t))
        if (!onTag(t))
            break;
    return true;
}

// Keeps everything up to and including the last slash: "xl/workbook.xml" gives "xl/". A name
// without a slash gives an empty folder, so its relations land in "_rels/" at the root.
std::string folderOf(const std::string &part)
{
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// The relations of a part: "xl/_rels/workbook.xml.rels" for "xl/workbook.xml".
std::string relationsOf(const std::string &part)
{
    const std::string folder = folderOf(part);
    return folder + "_rels/" + part.substr(folder.size()) + ".rels";
}

// A relation's target as a part name: relative to the folder of the part it belongs to, or
// absolute from the package's root ("/xl/worksheets/sheet1.xml").
std::string resolve(const std::string &folder, sv rawTarget)
{
    const std::string target = decodeEntities(rawTarget);
    const std::string joined = !target.empty() && target.front() == '/' ? target.substr(1)
                                                                        : folder + target;
    // Splits on '/' and folds the segments. For example, folder "xl/" with target
    // "../docProps/x.xml" gives "xl/../docProps/x.xml", which becomes the segments xl, then pop,
    // docProps and x.xml, so the result is "docProps/x.xml". A ".." above the root is dropped.
    std::vector<std::string> segments;
    size_t from = 0;
    // The <= makes the last segment count even without a trailing slash. Empty segments from
    // doubled or trailing slashes are skipped below.
    while (from <= joined.size()) {
        size_t slash = joined.find('/', from);
        if (slash == std::string::npos)
            slash = joined.size();
        const std::string seg = joined.substr(from, slash - from);
        if (seg == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!seg.empty() && seg != ".") {
            segments.push_back(seg);
        }
        from = slash + 1;
    }
    std::string out;
    for (const std::string &s : segments)
        out += (out.empty() ? "" : "/") + s;
    return out;
}

} // namespace

Sheet readXlsxCells(const QString &path, int columns, const ReadLimits &limits)
{
    // The constructor reads the zip directory and throws BadFile when the file cannot be opened or
    // read as a zip.
    ZipArchive zip(path);
    Sheet out;
    out.reserveColumns(columns);
    out.setLimit(limits.keptBytes);
    const qint64 partLimit = limits.partBytes;

    // The workbook part, as the package's relations name it.
    std::string workbook;
    // Targets in the root relations resolve from the package root, so the folder is empty. If
    // several relations match the type, the last one wins.
    scanPart(zip, "_rels/.rels", partLimit, [&](const Tag &t) {
        if (!t.closing && t.name == "Relationship"
            && attr(t.attrs, "Type").ends_with("/officeDocument"))
            workbook = resolve({}, attr(t.attrs, "Target"));
        return true;
    });
    // Falls back to the usual name when the relations are missing or point at a part the archive
    // lacks.
    if (workbook.empty() || !zip.find(workbook))
        workbook = "xl/workbook.xml";

    // Its sheets, the one active when it opens, and its date system.
    std::vector<std::string> sheetIds;
    int activeTab = 0;
    bool from1904 = false;
    const bool hasWorkbook = scanPart(zip, workbook, partLimit, [&](const Tag &t) {
        if (t.closing)
            return true;
        if (t.name == "sheet") {
            // Stores the relationship id, which the local name "id" finds inside "r:id". A sheet's
            // position in this list is its tab number.
            sheetIds.emplace_back(attr(t.attrs, "id"));
            out.countBeside(qint64(sheetIds.back().size()) + 32);
        } else if (t.name == "workbookView") {
            // An absent, unreadable or negative activeTab means the first tab.
            activeTab = std::max(0, toInt(attr(t.attrs, "activeTab"), 0));
        } else if (t.name == "workbookPr") {
            const sv d = attr(t.attrs, "date1904");
            from1904 = d == "1" || d == "true";
        }
        return true;
    });
    if (!hasWorkbook)
        throw notAWorkbook(QStringLiteral("找不到工作簿“%1”").arg(fromStd(workbook)));
    if (sheetIds.empty())
        throw notAWorkbook(QStringLiteral("工作簿中没有工作表"));
    // A tab past the end clamps to the last sheet: with 5 sheets and activeTab 9, the index is 4.
    const std::string wanted =
        sheetIds[size_t(std::min<int>(activeTab, int(sheetIds.size()) - 1))];

    const std::string folder = folderOf(workbook);
    std::string sheetPart;
    std::string stringsPart;
    std::string stylesPart;
    scanPart(zip, relationsOf(workbook), partLimit, [&](const Tag &t) {
        if (t.closing || t.name != "Relationship")
            return true;
        const sv type = attr(t.attrs, "Type");
        // The id test comes first, so the wanted relation becomes the sheet whatever its Type
        // says.
        if (attr(t.attrs, "Id") == wanted)
            sheetPart = resolve(folder, attr(t.attrs, "Target"));
        else if (type.ends_with("/sharedStrings"))
            stringsPart = resolve(folder, attr(t.attrs, "Target"));
        else if (type.ends_with("/styles"))
            stylesPart = resolve(folder, attr(t.attrs, "Target"));
        return true;
    });
    if (sheetPart.empty())
        throw notAWorkbook(QStringLiteral("工作簿的关系中找不到工作表"));
    // Default names in the workbook's folder. If they do not exist either, scanPart returns false
    // and the tables stay empty.
    if (stringsPart.empty())
        stringsPart = folder + "sharedStrings.xml";
    if (stylesPart.empty())
        stylesPart = folder + "styles.xml";

    // Shared strings: the texts of rich runs joined, phonetic guides left out.
    std::vector<QString> strings;
    {
        // cur collects the runs of the current si. phonetic counts the rPh elements that are open,
        // and t text inside them is dropped.
        QString cur;
        bool inT = false;
        int phonetic = 0;
        scanPart(zip, stringsPart, partLimit, [&](const Tag &t) {
            // A t element's text is the textBefore of its closing tag. inT makes sure that tag was
            // preceded by an opening <t>, and a self-closing <t/> adds nothing.
            if (t.name == "t") {
                if (t.closing && inT && phonetic == 0) {
                    const QString piece = xmlText(t.textBefore);
                    out.countBeside(2 * piece.size());
                    cur += piece;
                }
                inT = !t.closing && !t.selfClosing;
            } else if (t.name == "rPh") {
                if (!t.selfClosing)
                    phonetic += t.closing ? -1 : 1;
            } else if (t.name == "si") {
                // The position in strings is the index that cells of type "s" use, so an empty
                // self-closing si still takes a slot to keep later indexes aligned.
                if (t.closing) {
                    out.countBeside(48);
                    strings.push_back(cur);
                    cur.clear();
                } else if (t.selfClosing) {
                    out.countBeside(48);
                    strings.emplace_back();
                }
            }
            return true;
        });
    }

    // Styles: which cell formats show dates.
    std::vector<bool> dateXf;
    {
        // Maps custom numFmtId values to their format codes. An xf can only see codes from numFmt
        // tags that appeared before it.
        QHash<int, std::string> codes;
        bool inCellXfs = false;
        scanPart(zip, stylesPart, partLimit, [&](const Tag &t) {
            if (t.name == "numFmt" && !t.closing) {
                std::string code = decodeEntities(attr(t.attrs, "formatCode"));
                out.countBeside(qint64(code.size()) + 48);
                codes.insert(toInt(attr(t.attrs, "numFmtId")), std::move(code));
            } else if (t.name == "cellXfs") {
                // Only xf tags between <cellXfs> and </cellXfs> are counted; xf tags anywhere else
                // are ignored.
                inCellXfs = !t.closing && !t.selfClosing;
            } else if (t.name == "xf" && inCellXfs && !t.closing) {
                const int id = toInt(attr(t.attrs, "numFmtId"), 0);
                out.countBeside(1);
                // dateXf is indexed by a cell's "s" attribute. A built-in id has no entry in codes
                // and is passed with an empty code.
                dateXf.push_back(isDateFormat(id, codes.value(id)));
            }
            return true;
        });
    }

    // State carried across tags for the current row and cell. The values are reset at each <c>
    // that is not skipped.
    int row = 0;
    int col = 0;
    bool inCell = false;
    bool skipCell = false;
    std::string type;
    int xf = 0;
    std::string value;
    QString inlineText;
    bool inInline = false;
    const bool hasSheet = scanPart(zip, sheetPart, partLimit, [&](const Tag &t) {
        const sv n = t.name;
        if (n == "row" && !t.closing) {
            // A row without "r" follows the previous one. col resets, so cells without references
            // count from column 1.
            row = toInt(attr(t.attrs, "r"), row + 1);
            col = 0;
        } else if (n == "c" && !t.closing) {
            const sv ref = attr(t.attrs, "r");
            if (!ref.empty()) {
                int c = 0;
                size_t i = 0;
                // Column letters in base 26: "AB12" gives 1*26+2 = 28, and then row 12. The 1 <<
                // 20 cap keeps long letter runs from overflowing. Lowercase letters end the run.
                for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i)
                    c = std::min(c * 26 + (ref[i] - 'A' + 1), 1 << 20);
                col = c;
                if (i < ref.size())
                    row = toInt(ref.substr(i), row);
            } else {
                ++col;
            }
            // Cells past the requested columns and self-closing cells, which have no value, are
            // not read.
            skipCell = col > columns || t.selfClosing;
            inCell = !t.selfClosing;
            if (!skipCell) {
                type = attr(t.attrs, "t");
                xf = toInt(attr(t.attrs, "s"), 0);
                value.clear();
                inlineText.clear();
            }
        } else if (!inCell || skipCell) {
            if (n == "c" && t.closing)
                inCell = false;
        } else if (n == "v" && t.closing) {
            value = t.textBefore;
        } else if (n == "is") {
            inInline = !t.closing;
        } else if (n == "t" && t.closing && inInline) {
            // Asks the Sheet for room for the grown text, counted at 2 bytes per UTF-16 unit,
            // before appending.
            out.checkRoom(2 * (inlineText.size() + qint64(t.textBefore.size())));
            inlineText += xmlText(t.textBefore);
        } else if (n == "c" && t.closing) {
            inCell = false;
            QString text;
            if (type == "s") {
                const int i = toInt(value);
                // A shared-string index that does not parse or is out of range leaves the text
                // empty, so the cell is not stored.
                if (i >= 0 && size_t(i) < strings.size())
                    text = strings[size_t(i)];
            } else if (type == "inlineStr") {
                text = inlineText;
            } else if (type == "str" || type == "e") {
                text = xmlText(value);
            } else if (type == "b") {
                text = value == "1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (type == "d") {
                QString iso = xmlText(value);
                iso.replace(u'T', u' ');
                // Inline ISO date-times have the 'T' replaced by a space. A midnight time is
                // dropped, which keeps the first 10 characters, the date part.
                text = iso.endsWith(QLatin1String(" 00:00:00")) ? iso.left(10) : iso;
            } else if (!value.empty()) {
                const bool date = xf >= 0 && size_t(xf) < dateXf.size() && dateXf[size_t(xf)];
                text = date ? serialDateText(std::strtod(value.c_str(), nullptr), from1904)
                            : writtenNumber(value);
            }
            // Empty texts are never stored, and neither are cells whose row or column is not
            // positive.
            if (!text.isEmpty() && row > 0 && col > 0)
                out.set(row, col, text);
        }
        return true;
    });
    if (!hasSheet)
        throw notAWorkbook(QStringLiteral("找不到工作表“%1”").arg(fromStd(sheetPart)));
    return out;
}

} // namespace sheets
