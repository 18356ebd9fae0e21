#include "sheetreader.h"

#include "celltext.h"
#include "exchange.h"
#include "xlsxreader.h"
#include "ziparchive.h"

#include "store/error.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <freexl.h>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <orcus/spreadsheet/import_interface_view.hpp>

#include <cctype>
#include <cmath>
#include <stdexcept>
#include <exception>
#include <functional>
#include <memory>

namespace sheets {

namespace ss = orcus::spreadsheet;

QString sizeText(qint64 bytes)
{
    if (bytes >= (qint64(1) << 20))
        return QStringLiteral("%1 MB").arg(bytes >> 20);
    return QStringLiteral("%1 KB").arg(std::max<qint64>(1, bytes >> 10));
}

QString Sheet::text(int row, int column) const
{
    if (row < 1 || row > m_rows || column < 1 || column > m_columns)
        return {};
    const Slot s = m_cells[qsizetype(row - 1) * m_columns + column - 1];
    return s.size == 0 ? QString() : m_text.mid(s.at, s.size);
}

qint64 Sheet::bytes() const
{
    return 2 * m_text.size() + qint64(sizeof(Slot)) * m_cells.size() + m_beside;
}

void Sheet::tooLarge() const
{
    throw BadFile(QStringLiteral("表格的内容超过%1，无法一次导入，请把它分成几个文件")
                      .arg(sizeText(m_limit)));
}

void Sheet::checkRoom(qint64 more) const
{
    if (bytes() + more > m_limit)
        tooLarge();
}

void Sheet::countBeside(qint64 more)
{
    checkRoom(more);
    m_beside += more;
}

void Sheet::set(int row, int column, const QString &text)
{
    if (row < 1 || column < 1 || column > m_columns)
        return;
    if (row > kMaxRows)
        throw BadFile(QStringLiteral("工作表超过%1行").arg(kMaxRows));
    qint64 more = 2 * text.size();
    if (row > m_rows)
        more += (qint64(row) * m_columns - m_cells.size()) * qint64(sizeof(Slot));
    checkRoom(more);
    if (row > m_rows) {
        const qsizetype cells = qsizetype(row) * m_columns;
        // Grown by doubling: rows come one at a time.
        if (cells > m_cells.capacity())
            m_cells.reserve(std::max(cells, 2 * m_cells.capacity()));
        m_cells.resize(cells);
        m_rows = row;
    }
    Slot &s = m_cells[qsizetype(row - 1) * m_columns + column - 1];
    s.at = quint32(m_text.size());
    s.size = quint32(text.size());
    m_text += text;
}

namespace {

QString fromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// What orcus hands over for one cell, turned into text once the styles are known.
struct RawCell
{
    enum Kind : unsigned char { Empty, Text, Number } kind = Empty;
    unsigned xf = 0;
    double number = 0;
    QString text;
};

// Office Open XML writes characters XML cannot hold (control characters) as "_xHHHH_".
QString unescapeOoxml(QString s)
{
    qsizetype at = s.indexOf(QStringLiteral("_x"));
    while (at >= 0 && at + 7 <= s.size()) {
        bool ok = false;
        const ushort code = s.mid(at + 2, 4).toUShort(&ok, 16);
        if (ok && s[at + 6] == u'_') {
            s.replace(at, 7, QChar(code));
            at = s.indexOf(QStringLiteral("_x"), at + 1);
        } else {
            at = s.indexOf(QStringLiteral("_x"), at + 2);
        }
    }
    return s;
}

class SharedStrings : public ss::iface::import_shared_strings
{
public:
    std::vector<QString> strings;
    QString segments;
    bool ooxml = false;

    size_t append(std::string_view s) override
    {
        QString text = fromUtf8(s);
        strings.push_back(ooxml && text.contains(QStringLiteral("_x")) ? unescapeOoxml(text)
                                                                       : text);
        return strings.size() - 1;
    }
    size_t add(std::string_view s) override { return append(s); }
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                                ss::color_elem_t) override {}
    void append_segment(std::string_view s) override { segments += fromUtf8(s); }
    size_t commit_segments() override
    {
        strings.push_back(ooxml ? unescapeOoxml(segments) : segments);
        segments.clear();
        return strings.size() - 1;
    }
};

// Only the number formats matter here: they tell a date from a number.
class NumberFormats : public ss::iface::import_styles
{
public:
    QHash<size_t, std::string> codes; // format id -> code
    std::vector<size_t> xfFormat;     // cell format -> format id
    std::vector<bool> dateXf;

    void set_font_count(size_t) override {}
    void set_font_bold(bool) override {}
    void set_font_italic(bool) override {}
    void set_font_name(std::string_view) override {}
    void set_font_size(double) override {}
    void set_font_underline(ss::underline_t) override {}
    void set_font_underline_width(ss::underline_width_t) override {}
    void set_font_underline_mode(ss::underline_mode_t) override {}
    void set_font_underline_type(ss::underline_type_t) override {}
    void set_font_underline_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                                  ss::color_elem_t) override {}
    void set_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                        ss::color_elem_t) override {}
    void set_strikethrough_style(ss::strikethrough_style_t) override {}
    void set_strikethrough_type(ss::strikethrough_type_t) override {}
    void set_strikethrough_width(ss::strikethrough_width_t) override {}
    void set_strikethrough_text(ss::strikethrough_text_t) override {}
    size_t commit_font() override { return m_fonts++; }
    void set_fill_count(size_t) override {}
    void set_fill_pattern_type(ss::fill_pattern_t) override {}
    void set_fill_fg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                           ss::color_elem_t) override {}
    void set_fill_bg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                           ss::color_elem_t) override {}
    size_t commit_fill() override { return m_fills++; }
    void set_border_count(size_t) override {}
    void set_border_style(ss::border_direction_t, ss::border_style_t) override {}
    void set_border_color(ss::border_direction_t, ss::color_elem_t, ss::color_elem_t,
                          ss::color_elem_t, ss::color_elem_t) override {}
    void set_border_width(ss::border_direction_t, double, orcus::length_unit_t) override {}
    size_t commit_border() override { return m_borders++; }
    void set_cell_hidden(bool) override {}
    void set_cell_locked(bool) override {}
    void set_cell_print_content(bool) override {}
    void set_cell_formula_hidden(bool) override {}
    size_t commit_cell_protection() override { return m_protections++; }
    void set_number_format_count(size_t) override {}
    void set_number_format_identifier(size_t id) override { m_id = id; m_hasId = true; }
    void set_number_format_code(std::string_view s) override { m_code = s; }
    size_t commit_number_format() override
    {
        const size_t id = m_hasId ? m_id : 1000 + m_formats;
        codes.insert(id, m_code);
        m_code.clear();
        m_hasId = false;
        ++m_formats;
        return id;
    }
    void set_cell_xf_count(size_t) override {}
    void set_cell_style_xf_count(size_t) override {}
    void set_dxf_count(size_t) override {}
    void set_xf_font(size_t) override {}
    void set_xf_fill(size_t) override {}
    void set_xf_border(size_t) override {}
    void set_xf_protection(size_t) override {}
    void set_xf_number_format(size_t index) override { m_xfFormat = index; }
    void set_xf_style_xf(size_t) override {}
    void set_xf_apply_alignment(bool) override {}
    void set_xf_horizontal_alignment(ss::hor_alignment_t) override {}
    void set_xf_vertical_alignment(ss::ver_alignment_t) override {}
    size_t commit_cell_xf() override
    {
        xfFormat.push_back(m_xfFormat);
        m_xfFormat = 0;
        return xfFormat.size() - 1;
    }
    size_t commit_cell_style_xf() override { m_xfFormat = 0; return m_styleXfs++; }
    size_t commit_dxf() override { m_xfFormat = 0; return m_dxfs++; }
    void set_cell_style_count(size_t) override {}
    void set_cell_style_name(std::string_view) override {}
    void set_cell_style_xf(size_t) override {}
    void set_cell_style_builtin(size_t) override {}
    void set_cell_style_parent_name(std::string_view) override {}
    size_t commit_cell_style() override { return m_styles++; }

    void finish()
    {
        dateXf.assign(xfFormat.size(), false);
        for (size_t i = 0; i < xfFormat.size(); ++i) {
            const size_t id = xfFormat[i];
            const auto it = codes.constFind(id);
            const std::string code = it == codes.cend() ? std::string() : *it;
            dateXf[i] = isDateFormat(int(id), code);
        }
    }

private:
    size_t m_fonts = 0, m_fills = 0, m_borders = 0, m_protections = 0, m_formats = 0;
    size_t m_styleXfs = 0, m_dxfs = 0, m_styles = 0;
    size_t m_id = 0;
    bool m_hasId = false;
    std::string m_code;
    size_t m_xfFormat = 0;
};

class SheetCells;

class SheetView : public ss::iface::import_sheet_view
{
public:
    explicit SheetView(bool *active) : m_active(active) {}
    void set_sheet_active() override { *m_active = true; }
    void set_split_pane(double, double, const ss::address_t &, ss::sheet_pane_t) override {}
    void set_frozen_pane(ss::col_t, ss::row_t, const ss::address_t &, ss::sheet_pane_t) override {}
    void set_selected_range(ss::sheet_pane_t, ss::range_t) override {}

private:
    bool *m_active;
};

// A formula's cell takes its last result, as the sheet shows it.
class FormulaResult : public ss::iface::import_formula
{
public:
    explicit FormulaResult(SheetCells *sheet) : m_sheet(sheet) {}
    void set_position(ss::row_t row, ss::col_t col) override { m_row = row; m_col = col; }
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(size_t) override {}
    void set_result_string(std::string_view value) override;
    void set_result_value(double value) override;
    void set_result_bool(bool value) override;
    void set_result_empty() override {}
    void commit() override {}

private:
    SheetCells *m_sheet;
    ss::row_t m_row = 0;
    ss::col_t m_col = 0;
};

class SheetCells : public ss::iface::import_sheet
{
public:
    SheetCells(SharedStrings *strings, int columns)
        : m_strings(strings), m_columns(columns), m_view(&active), m_formula(this) {}

    bool active = false;
    std::vector<std::vector<RawCell>> rows;
    // Dates given as dates (OpenDocument), already as text.

    RawCell *cell(ss::row_t row, ss::col_t col)
    {
        if (row < 0 || col < 0 || col >= m_columns)
            return nullptr;
        if (size_t(row) >= rows.size())
            rows.resize(size_t(row) + 1);
        std::vector<RawCell> &r = rows[size_t(row)];
        if (r.size() <= size_t(col))
            r.resize(size_t(col) + 1);
        return &r[size_t(col)];
    }
    void setText(ss::row_t row, ss::col_t col, QString text)
    {
        if (RawCell *c = cell(row, col)) {
            c->kind = RawCell::Text;
            c->text = std::move(text);
        }
    }
    void setNumber(ss::row_t row, ss::col_t col, double v)
    {
        if (RawCell *c = cell(row, col)) {
            c->kind = RawCell::Number;
            c->number = v;
        }
    }

    ss::iface::import_sheet_view *get_sheet_view() override { return &m_view; }
    ss::iface::import_formula *get_formula() override { return &m_formula; }

    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override
    {
        setText(row, col, fromUtf8(s));
    }
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t sindex) override
    {
        setText(row, col, sindex < m_strings->strings.size() ? m_strings->strings[sindex]
                                                             : QString());
    }
    void set_value(ss::row_t row, ss::col_t col, double value) override
    {
        setNumber(row, col, value);
    }
    void set_bool(ss::row_t row, ss::col_t col, bool value) override
    {
        setText(row, col, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    }
    void set_date_time(ss::row_t row, ss::col_t col, int year, int month, int day, int hour,
                       int minute, double second) override
    {
        const QDateTime dt(QDate(year, month, day),
                           QTime(hour, minute, int(std::lround(std::min(second, 59.0)))),
                           Qt::UTC);
        setText(row, col, dateTimeText(dt));
    }
    void set_format(ss::row_t row, ss::col_t col, size_t xf) override
    {
        if (RawCell *c = cell(row, col))
            c->xf = unsigned(xf);
    }
    void set_format(ss::row_t r1, ss::col_t c1, ss::row_t r2, ss::col_t c2, size_t xf) override
    {
        // Formats given to whole empty stretches do not make cells.
        for (ss::row_t r = r1; r <= r2 && size_t(r) < rows.size(); ++r)
            for (ss::col_t c = c1; c <= c2 && size_t(c) < rows[size_t(r)].size(); ++c)
                rows[size_t(r)][size_t(c)].xf = unsigned(xf);
    }
    void fill_down_cells(ss::row_t row, ss::col_t col, ss::row_t size) override
    {
        if (size_t(row) >= rows.size() || size_t(col) >= rows[size_t(row)].size())
            return;
        const RawCell src = rows[size_t(row)][size_t(col)];
        for (ss::row_t r = row + 1; r <= row + size; ++r)
            if (RawCell *c = cell(r, col))
                *c = src;
    }
    ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

private:
    SharedStrings *m_strings;
    int m_columns;
    SheetView m_view;
    FormulaResult m_formula;
};

void FormulaResult::set_result_string(std::string_view value)
{
    m_sheet->setText(m_row, m_col, fromUtf8(value));
}
void FormulaResult::set_result_value(double value) { m_sheet->setNumber(m_row, m_col, value); }
void FormulaResult::set_result_bool(bool value)
{
    m_sheet->setText(m_row, m_col, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

class Settings : public ss::iface::import_global_settings
{
public:
    bool from1904 = false;
    void set_origin_date(int year, int, int) override { from1904 = year == 1904; }
    void set_default_formula_grammar(ss::formula_grammar_t g) override { m_grammar = g; }
    ss::formula_grammar_t get_default_formula_grammar() const override { return m_grammar; }
    void set_character_set(orcus::character_set_t) override {}

private:
    ss::formula_grammar_t m_grammar = ss::formula_grammar_t::xlsx;
};

// Cell references in A1 notation ("$B$7", "Sheet1!A1:C3"), as the sheets give them.
class A1Resolver : public ss::iface::import_reference_resolver
{
public:
    ss::src_address_t resolve_address(std::string_view a) override
    {
        if (const size_t bang = a.rfind('!'); bang != std::string_view::npos)
            a.remove_prefix(bang + 1);
        ss::src_address_t out{0, 0, 0};
        size_t i = 0;
        int col = 0;
        int row = 0;
        if (i < a.size() && a[i] == '$')
            ++i;
        for (; i < a.size() && std::isalpha(static_cast<unsigned char>(a[i])); ++i)
            col = col * 26 + (std::toupper(static_cast<unsigned char>(a[i])) - 'A' + 1);
        if (i < a.size() && a[i] == '$')
            ++i;
        for (; i < a.size() && std::isdigit(static_cast<unsigned char>(a[i])); ++i)
            row = row * 10 + (a[i] - '0');
        if (col == 0 || row == 0 || i != a.size())
            throw std::invalid_argument("bad cell reference");
        out.row = row - 1;
        out.column = col - 1;
        return out;
    }
    ss::src_range_t resolve_range(std::string_view r) override
    {
        const size_t colon = r.find(':');
        if (colon == std::string_view::npos) {
            const ss::src_address_t a = resolve_address(r);
            return {a, a};
        }
        return {resolve_address(r.substr(0, colon)), resolve_address(r.substr(colon + 1))};
    }
};

class Collector : public ss::iface::import_factory
{
public:
    explicit Collector(int columns) : m_columns(columns) {}

    ss::iface::import_global_settings *get_global_settings() override { return &settings; }
    ss::iface::import_shared_strings *get_shared_strings() override { return &strings; }
    ss::iface::import_styles *get_styles() override { return &formats; }
    ss::iface::import_reference_resolver *get_reference_resolver(ss::formula_ref_context_t) override
    {
        return &resolver;
    }
    ss::iface::import_sheet *append_sheet(ss::sheet_t, std::string_view name) override
    {
        sheets.push_back(std::make_unique<SheetCells>(&strings, m_columns));
        names.push_back(fromUtf8(name));
        return sheets.back().get();
    }
    ss::iface::import_sheet *get_sheet(std::string_view name) override
    {
        const qsizetype i = names.indexOf(fromUtf8(name));
        return i < 0 ? nullptr : sheets[size_t(i)].get();
    }
    ss::iface::import_sheet *get_sheet(ss::sheet_t index) override
    {
        return index >= 0 && size_t(index) < sheets.size() ? sheets[size_t(index)].get()
                                                           : nullptr;
    }
    void finalize() override {}

    Sheet activeSheet(qint64 limit)
    {
        formats.finish();
        Sheet out;
        out.reserveColumns(m_columns);
        out.setLimit(limit);
        if (sheets.empty())
            return out;
        SheetCells *chosen = sheets.front().get();
        for (const auto &s : sheets)
            if (s->active)
                chosen = s.get();
        for (size_t r = 0; r < chosen->rows.size(); ++r) {
            std::vector<RawCell> &row = chosen->rows[r];
            for (size_t c = 0; c < row.size(); ++c) {
                RawCell &cell = row[c];
                if (cell.kind == RawCell::Text) {
                    out.set(int(r) + 1, int(c) + 1, std::move(cell.text));
                } else if (cell.kind == RawCell::Number) {
                    const bool date = cell.xf < formats.dateXf.size() && formats.dateXf[cell.xf];
                    out.set(int(r) + 1, int(c) + 1,
                            date ? serialDateText(cell.number, settings.from1904)
                                 : numberText(cell.number));
                }
            }
            std::vector<RawCell>().swap(row);
        }
        return out;
    }

    Settings settings;
    SharedStrings strings;
    NumberFormats formats;
    A1Resolver resolver;
    std::vector<std::unique_ptr<SheetCells>> sheets;
    QStringList names;

private:
    int m_columns;
};

QString fileName(const QString &path) { return QFileInfo(path).fileName(); }

[[noreturn]] void unreadable(const QString &path, const QString &reason)
{
    throw store::Error(QStringLiteral("无法读取文件“%1”：%2").arg(fileName(path), reason));
}

// Through the full import filter, for a workbook the cell readers could not follow (`why`).
// The filter holds each part whole, so only a workbook whose parts are small together goes
// through it.
Sheet readOrcus(const QString &path, int columns, bool ods, const QString &why,
                const ReadLimits &limits)
{
    const QString notValid = QStringLiteral("不是有效的%1文件（%2）")
                                 .arg(ods ? QStringLiteral("ODS") : QStringLiteral("XLSX"), why);
    {
        ZipArchive zip(path);
        qint64 total = 0;
        for (const ZipArchive::Entry &e : zip.entries()) {
            total += std::min(e.size, limits.filterBytes + 1);
            if (total > limits.filterBytes)
                throw BadFile(notValid);
        }
    }
    Collector collector(columns);
    collector.strings.ooxml = !ods;
    try {
        if (ods) {
            orcus::orcus_ods filter(&collector);
            filter.read_file(QFile::encodeName(path).toStdString());
        } else {
            orcus::orcus_xlsx filter(&collector);
            filter.read_file(QFile::encodeName(path).toStdString());
        }
    } catch (const std::exception &) {
        throw BadFile(notValid);
    }
    if (collector.sheets.empty())
        throw BadFile(QStringLiteral("文件中没有工作表"));
    return collector.activeSheet(limits.keptBytes);
}

Sheet readXls(const QString &path, int columns, const ReadLimits &limits)
{
    const void *handle = nullptr;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &handle);
    struct Close
    {
        const void *h;
        ~Close() { if (h) freexl_close(h); }
    } close{handle};
    if (rc != FREEXL_OK)
        throw BadFile(QStringLiteral("不是有效的XLS文件（错误 %1）").arg(rc));
    unsigned rows = 0;
    unsigned short cols = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK)
        throw BadFile(QStringLiteral("文件中没有工作表"));
    Sheet out;
    out.reserveColumns(columns);
    out.setLimit(limits.keptBytes);
    const unsigned short last = std::min<unsigned short>(cols, ushort(columns));
    for (unsigned r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < last; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                continue;
            QString text;
            switch (v.type) {
            case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
            // The file holds a binary floating-point number: beyond 15 digits it has none.
            case FREEXL_CELL_DOUBLE: text = numberText(v.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: text = QString::fromUtf8(v.value.text_value); break;
            default: continue;
            }
            out.set(int(r) + 1, c + 1, text);
        }
    }
    return out;
}

// CSV text given piece by piece; each field of the first `columns` columns (all when 0) goes
// to the sink with its row and column, counted from 1.
class CsvParser
{
public:
    using Sink = std::function<void(int row, int column, const QString &field)>;
    static constexpr qsizetype kMaxField = qsizetype(1) << 20;

    CsvParser(int columns, Sink sink) : m_columns(columns), m_sink(std::move(sink)) {}

    // Records complete so far.
    int rowsDone() const { return m_row - 1; }

    void feed(QStringView text)
    {
        for (const QChar c : text) {
            if (m_quotePending) {
                // A quote inside a quoted field: doubled it is one quote, else the field's end.
                m_quotePending = false;
                if (c == u'"') {
                    add(c);
                    continue;
                }
                m_quoted = false;
            }
            if (m_crPending) {
                m_crPending = false;
                if (c == u'\n')
                    continue;
            }
            if (m_quoted) {
                if (c == u'"')
                    m_quotePending = true;
                else
                    add(c);
                continue;
            }
            if (c == u'"' && !m_fieldStarted) {
                m_quoted = true;
                m_fieldStarted = true;
            } else if (c == u',') {
                endField();
            } else if (c == u'\r' || c == u'\n') {
                m_crPending = c == u'\r';
                endField();
                endRow();
            } else {
                add(c);
                m_fieldStarted = true;
            }
        }
    }

    void finish()
    {
        if (m_quotePending) {
            m_quotePending = false;
            m_quoted = false;
        }
        if (m_fieldStarted || m_column > 1 || !m_field.isEmpty()) {
            endField();
            endRow();
        }
    }

private:
    void add(QChar c)
    {
        if (m_columns > 0 && m_column > m_columns)
            return;
        if (m_field.size() >= kMaxField)
            throw BadFile(QStringLiteral("第%1行的%2列超过%3个字符，不是正常的表格文件")
                              .arg(m_row).arg(columnLetter(m_column)).arg(kMaxField));
        m_field += c;
    }
    void endField()
    {
        if (m_columns == 0 || m_column <= m_columns)
            m_sink(m_row, m_column, m_field);
        m_field.clear();
        m_fieldStarted = false;
        ++m_column;
    }
    void endRow()
    {
        ++m_row;
        m_column = 1;
    }

    int m_columns;
    Sink m_sink;
    QString m_field;
    int m_row = 1;
    int m_column = 1;
    bool m_quoted = false;
    bool m_quotePending = false;
    bool m_crPending = false;
    bool m_fieldStarted = false;
};

// Finds the first byte that cannot belong to text of one encoding, fed piece by piece.
class EncodingCheck
{
public:
    enum Encoding { Utf8, Gb18030 };
    explicit EncodingCheck(Encoding e) : m_encoding(e) {}

    // The offset in `bytes` where the first bad sequence starts, or -1. A sequence left open
    // at the end is finished by the next piece.
    qsizetype firstBad(QByteArrayView bytes)
    {
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (m_have == 0)
                m_start = i;
            m_seq[m_have++] = b;
            const int state = m_encoding == Utf8 ? utf8() : gb18030();
            if (state < 0)
                return std::max<qsizetype>(0, m_start);
            if (state == 1)
                m_have = 0;
        }
        m_start = -1 - m_have; // an open sequence began in this piece
        return -1;
    }
    // True when the text ended inside a sequence.
    bool open() const { return m_have > 0; }

private:
    // 1: a complete character; 0: more bytes needed; -1: not this encoding.
    int utf8() const
    {
        const unsigned char b0 = m_seq[0];
        if (m_have == 1) {
            if (b0 < 0x80)
                return 1;
            return b0 >= 0xC2 && b0 <= 0xF4 ? 0 : -1;
        }
        const unsigned char b = m_seq[m_have - 1];
        if ((b & 0xC0) != 0x80)
            return -1;
        if (m_have == 2) {
            // No overlong forms, surrogates or code points beyond U+10FFFF.
            if ((b0 == 0xE0 && b < 0xA0) || (b0 == 0xED && b > 0x9F) || (b0 == 0xF0 && b < 0x90)
                || (b0 == 0xF4 && b > 0x8F))
                return -1;
        }
        const int length = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
        return m_have == length ? 1 : 0;
    }
    int gb18030() const
    {
        const unsigned char b0 = m_seq[0];
        if (m_have == 1) {
            if (b0 < 0x80)
                return 1;
            return b0 >= 0x81 && b0 <= 0xFE ? 0 : -1;
        }
        const unsigned char b1 = m_seq[1];
        if (m_have == 2) {
            if ((b1 >= 0x40 && b1 <= 0x7E) || (b1 >= 0x80 && b1 <= 0xFE))
                return 1;
            return b1 >= 0x30 && b1 <= 0x39 ? 0 : -1;
        }
        if (m_have == 3)
            return m_seq[2] >= 0x81 && m_seq[2] <= 0xFE ? 0 : -1;
        if (m_seq[3] < 0x30 || m_seq[3] > 0x39)
            return -1;
        // Four-byte codes stand for the rest of Unicode: the BMP's and the planes above it.
        const long linear = (((b0 - 0x81) * 10L + (b1 - 0x30)) * 126 + (m_seq[2] - 0x81)) * 10
                            + (m_seq[3] - 0x30);
        return linear <= 39419 || (linear >= 189000 && linear <= 1237575) ? 1 : -1;
    }

    Encoding m_encoding;
    unsigned char m_seq[4] = {};
    int m_have = 0;
    qsizetype m_start = 0;
};

constexpr qint64 kCsvChunk = 1 << 20;

// Whether the whole file is UTF-8; read through once, a piece at a time.
bool isUtf8(QFile &f)
{
    EncodingCheck check(EncodingCheck::Utf8);
    QByteArray piece;
    f.seek(0);
    while (!(piece = f.read(kCsvChunk)).isEmpty())
        if (check.firstBad(piece) >= 0)
            return false;
    return !check.open();
}

Sheet readCsv(const QString &path, int columns, const ReadLimits &limits)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw BadFile(f.errorString());
    const bool utf8 = isUtf8(f);
    QStringDecoder decoder(utf8 ? QStringDecoder(QStringDecoder::Utf8) : QStringDecoder("GB18030"));
    if (!decoder.isValid())
        throw BadFile(QStringLiteral("系统缺少GB18030编码，无法读取此CSV文件"));
    Sheet out;
    out.reserveColumns(columns);
    out.setLimit(limits.keptBytes);
    CsvParser parser(columns, [&](int row, int column, const QString &field) {
        if (!field.isEmpty())
            out.set(row, column, field);
    });
    EncodingCheck check(EncodingCheck::Gb18030);
    bool first = true;
    f.seek(0);
    QByteArray piece;
    while (!(piece = f.read(kCsvChunk)).isEmpty()) {
        const qsizetype bad = utf8 ? -1 : check.firstBad(piece);
        QString text = decoder.decode(QByteArrayView(piece).first(bad < 0 ? piece.size() : bad));
        if (first && text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        first = false;
        parser.feed(text);
        if (bad >= 0)
            throw BadFile(QStringLiteral("第%1行有不能识别的字节：文件既不是有效的UTF-8文本，"
                                         "也不是有效的GB18030文本")
                              .arg(parser.rowsDone() + 1));
    }
    if (!utf8 && check.open())
        throw BadFile(QStringLiteral("第%1行有不能识别的字节：文件既不是有效的UTF-8文本，"
                                     "也不是有效的GB18030文本")
                          .arg(parser.rowsDone() + 1));
    parser.finish();
    return out;
}

} // namespace

std::vector<QStringList> parseCsv(const QString &text)
{
    std::vector<QStringList> rows;
    CsvParser parser(0, [&](int row, int column, const QString &field) {
        if (size_t(row) > rows.size())
            rows.resize(size_t(row));
        QStringList &r = rows[size_t(row - 1)];
        if (r.size() < column)
            r.resize(column);
        r[column - 1] = field;
    });
    parser.feed(text);
    parser.finish();
    return rows;
}

namespace {

Sheet readAny(const QString &path, int columns, const ReadLimits &limits)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw BadFile(QStringLiteral("文件不存在"));
    if (info.isDir())
        throw BadFile(QStringLiteral("这是一个文件夹"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw BadFile(f.errorString());
    const QByteArray head = f.read(100);
    f.close();
    const QString suffix = info.suffix().toLower();
    // The content decides where it is clear: a renamed file still opens.
    if (head.startsWith("\xD0\xCF\x11\xE0"))
        return readXls(path, columns, limits);
    if (head.startsWith("PK\x03\x04")) {
        const bool ods = head.contains("opendocument.spreadsheet") || suffix == u"ods";
        // The cells alone, read as they inflate; a workbook laid out in a way those readers
        // do not know goes through the full import filter.
        try {
            return ods ? readOdsCells(path, columns, limits)
                       : readXlsxCells(path, columns, limits);
        } catch (const UnknownLayout &e) {
            return readOrcus(path, columns, ods, e.reason, limits);
        }
    }
    if (suffix == u"xlsx" || suffix == u"ods" || suffix == u"xls")
        throw BadFile(QStringLiteral("文件内容不是%1格式").arg(suffix.toUpper()));
    return readCsv(path, columns, limits);
}

} // namespace

Sheet readSheet(const QString &path, int columns, const ReadLimits &limits)
{
    try {
        return readAny(path, columns, limits);
    } catch (const BadFile &e) {
        unreadable(path, e.text());
    }
}

} // namespace sheets
