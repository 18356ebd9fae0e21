/*
 * Test helpers that make spreadsheet files for the readers. writeSheet goes through SheetWriter;
 * the other helpers assemble bytes by hand, so a test controls exactly the XML and zip layout a
 * reader meets. sheetXml and contentXml render rows as a worksheet or an OpenDocument content
 * part, xlsxBytes and odsBytes wrap such a part in the fewest other parts, and zipBytes packs the
 * parts into an archive. writeBytes puts the result on disk, and readRows reads a file back as
 * rows of texts.
 */
#pragma once

#include "sheets/sheetreader.h"
#include "sheets/sheetwriter.h"

#include <QFile>
#include <QList>
#include <QStringList>

#include <zlib.h>

namespace sheets::testing {

// A workbook of these rows from row 1. A cell "=2.5" is the number 2.5, "@1990-05-03" that
// date; any other cell is text, an empty one stays empty.
inline void writeSheet(const QString &path, const QList<QStringList> &rows)
{
    SheetWriter w(path, QStringLiteral("Sheet1"));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString &v = rows[r][c];
            // Only the first character picks the kind, and "=" or "@" is cut off, so a text
            // starting with either cannot be written here. A date that fails to parse gives an
            // invalid QDateTime, which SheetWriter::date leaves as an empty cell.
            if (v.startsWith(u'='))
                w.number(r + 1, c + 1, v.mid(1));
            else if (v.startsWith(u'@'))
                w.date(r + 1, c + 1, QDateTime(QDate::fromString(v.mid(1), "yyyy-MM-dd"), {}));
            else
                w.text(r + 1, c + 1, v);
        }
    w.close();
}

// The parts, in order, as a zip archive's bytes: deflated, or stored as they are (a
// "mimetype" part always is, as OpenDocument wants it).
inline QByteArray zipBytes(const QList<std::pair<QByteArray, QByteArray>> &parts,
                           bool deflated = true)
{
    // Local headers and data go into out in order; their central-directory records gather in dir
    // and follow the last part, with offsets taken from out.
    QByteArray out;
    QByteArray dir;
    // Appends the low `bytes` bytes of v, least significant first, since zip fields are
    // little-endian.
    const auto le = [](QByteArray &b, quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    for (const auto &[name, data] : parts) {
        // The CRC covers the uncompressed data, as both headers record it.
        const quint32 crc = quint32(
            crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
        QByteArray packed = data;
        const bool packIt = deflated && name != "mimetype";
        if (packIt) {
            z_stream z{};
            // Negative window bits give raw deflate without the zlib header and trailer, the form
            // zip method 8 holds.
            deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
            // deflateBound gives an upper size for the whole output, so one Z_FINISH call
            // completes it and the buffer is then cut to total_out.
            packed.resize(qsizetype(deflateBound(&z, uLong(data.size()))));
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
            z.avail_in = uInt(data.size());
            z.next_out = reinterpret_cast<Bytef *>(packed.data());
            z.avail_out = uInt(packed.size());
            deflate(&z, Z_FINISH);
            packed.resize(qsizetype(z.total_out));
            deflateEnd(&z);
        }
        // Sizes and offsets are 32-bit fields and counts 16-bit, with no zip64, so an archive must
        // stay below 4 GB and 65536 parts.
        const quint32 offset = quint32(out.size());
        const quint32 method = packIt ? 8 : 0;
        out += "PK\x03\x04";
        // Local header: version 20, no flags, the method (8 deflated, 0 stored), time 0 and date
        // 0x21, then CRC, sizes, name length and no extra field.
        le(out, 20, 2), le(out, 0, 2), le(out, method, 2), le(out, 0, 2), le(out, 0x21, 2);
        le(out, crc, 4), le(out, quint32(packed.size()), 4), le(out, quint32(data.size()), 4);
        le(out, quint32(name.size()), 2), le(out, 0, 2);
        out += name + packed;
        dir += "PK\x01\x02";
        // The central record repeats the local header's fields after a made-by version, adds empty
        // comment, disk and attribute fields, and ends with the local header's offset.
        le(dir, 20, 2), le(dir, 20, 2), le(dir, 0, 2), le(dir, method, 2), le(dir, 0, 2);
        le(dir, 0x21, 2), le(dir, crc, 4), le(dir, quint32(packed.size()), 4);
        le(dir, quint32(data.size()), 4), le(dir, quint32(name.size()), 2), le(dir, 0, 2);
        le(dir, 0, 2), le(dir, 0, 2), le(dir, 0, 2), le(dir, 0, 4), le(dir, offset, 4);
        dir += name;
    }
    const quint32 dirStart = quint32(out.size());
    out += dir;
    // End record: disk numbers 0, the part count for this disk and in all, the directory's size
    // and start, and no comment.
    out += "PK\x05\x06";
    le(out, 0, 2), le(out, 0, 2), le(out, quint32(parts.size()), 2);
    le(out, quint32(parts.size()), 2), le(out, quint32(dir.size()), 4), le(out, dirStart, 4);
    le(out, 0, 2);
    return out;
}

// A failed or short write ends the whole run through qFatal.
inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The worksheet part of rows as another program may write it: a cell "=digits" is a number
// written with exactly those digits, any other non-empty cell an inline text. `filler` goes
// between the rows.
inline QByteArray sheetXml(const QList<QStringList> &rows, const QByteArray &filler = {})
{
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                   "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                   "<sheetData>";
    for (int r = 0; r < rows.size(); ++r) {
        // Each row carries an explicit r number, which lets a test renumber it by replacing text.
        x += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString &v = rows[r][c];
            if (v.isEmpty())
                continue;
            // Column letters are A plus the index, one letter only, so a row holds at most 26
            // cells; row index 1 and cell index 1 give B2.
            const QByteArray ref = QChar(u'A' + c).toLatin1() + QByteArray::number(r + 1);
            // The digits after "=" go into <v> unchanged, so the reader meets them unrounded;
            // other cells become inline strings escaped for <, >, & and quotes.
            if (v.startsWith(u'='))
                x += "<c r=\"" + ref + "\"><v>" + v.mid(1).toLatin1() + "</v></c>";
            else
                x += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + v.toHtmlEscaped().toUtf8()
                     + "</t></is></c>";
        }
        x += "</row>" + filler;
    }
    return x + "</sheetData></worksheet>";
}

// An .xlsx of the fewest parts, around a worksheet part.
inline QByteArray xlsxBytes(const QByteArray &sheet)
{
    // The parts form a chain: _rels/.rels points to xl/workbook.xml, whose rels resolve rId1 to
    // worksheets/sheet1.xml relative to xl/. There is no styles or shared-strings part, so each
    // cell is a plain number or an inline string.
    const QByteArray rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    return zipBytes(
        {{"[Content_Types].xml",
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/"
          "vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
         {"_rels/.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"" + rels + "/officeDocument\" "
          "Target=\"xl/workbook.xml\"/></Relationships>"},
         {"xl/workbook.xml",
          "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:r=\"" + rels + "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"
          "</sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"" + rels + "/worksheet\" "
          "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
         {"xl/worksheets/sheet1.xml", sheet}});
}

inline void writeRawXlsx(const QString &path, const QList<QStringList> &rows)
{
    writeBytes(path, xlsxBytes(sheetXml(rows)));
}

// The content part of an OpenDocument spreadsheet of these rows: a cell "=digits" is a float
// cell whose value has exactly those digits (shown, as a spreadsheet program shows it, with 15),
// any other non-empty cell a text.
inline QByteArray contentXml(const QList<QStringList> &rows, const QByteArray &filler = {})
{
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content "
                   "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                   "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                   "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                   "office:version=\"1.2\"><office:body><office:spreadsheet>"
                   "<table:table table:name=\"Sheet1\">";
    // office:value keeps the digits as given, while the paragraph shows them at 15 digits:
    // "=110101199001011234" shows as 1.10101199001011e+17.
    for (const QStringList &row : rows) {
        x += "<table:table-row>";
        for (const QString &v : row) {
            // OpenDocument cells have no reference and take their place by order, so unlike
            // sheetXml an empty cell still needs its element.
            if (v.isEmpty())
                x += "<table:table-cell/>";
            else if (v.startsWith(u'='))
                x += "<table:table-cell office:value-type=\"float\" office:value=\""
                     + v.mid(1).toLatin1() + "\"><text:p>"
                     + QByteArray::number(v.mid(1).toDouble(), 'g', 15) + "</text:p>"
                     "</table:table-cell>";
            else
                x += "<table:table-cell office:value-type=\"string\"><text:p>"
                     + v.toHtmlEscaped().toUtf8() + "</text:p></table:table-cell>";
        }
        x += "</table:table-row>" + filler;
    }
    return x + "</table:table></office:spreadsheet></office:body></office:document-content>";
}

inline QByteArray odsBytes(const QByteArray &content)
{
    // mimetype comes first and zipBytes stores it uncompressed; the manifest lists only the root
    // and content.xml.
    return zipBytes({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                     {"META-INF/manifest.xml",
                      "<manifest:manifest xmlns:manifest=\""
                      "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
                      "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\""
                      "application/vnd.oasis.opendocument.spreadsheet\"/>"
                      "<manifest:file-entry manifest:full-path=\"content.xml\" "
                      "manifest:media-type=\"text/xml\"/></manifest:manifest>"},
                     {"content.xml", content}});
}

inline void writeOds(const QString &path, const QList<QStringList> &rows)
{
    writeBytes(path, odsBytes(contentXml(rows)));
}

// The sheet's rows as texts, `columns` wide.
inline QList<QStringList> readRows(const QString &path, int columns)
{
    const Sheet s = readSheet(path, columns);
    // Each row is padded to `columns` texts, "" for an empty cell, so rows compare as whole lists.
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
