/*
 * Moves table rows between the store and spreadsheets. importSheet reads data rows from row 2 down
 * to the first blank key cell and converts each trimmed cell by its column's type through
 * columnValue. It runs the layout's optional row check and insert statement inside one
 * transaction; on the first bad cell it commits the rows before it and throws a message naming
 * row, column letter and field. exportRecordSet writes a heading row, then each record through
 * SheetWriter as a cell kind chosen by column type. Both report progress every kProgressStep rows
 * and can be cancelled through it.
 */
#include "exchange.h"

#include "celltext.h"
#include "sheetwriter.h"

#include "store/dates.h"
#include "store/money.h"
#include "store/recordset.h"

#include <QDir>
#include <QRegularExpression>

namespace sheets {

using store::ColumnType;

int rowsToImport(const Sheet &sheet, int keyColumn)
{
    // Row 1 holds headings; a blank key already in row 2 gives 0 rows.
    int row = 2;
    while (!trimmedCell(sheet.text(row, keyColumn)).isEmpty())
        ++row;
    return row - 2;
}

std::optional<QDateTime> parseDate(const QString &text)
{
    // Separators -, /, . or 年/月 may mix; the time after spaces or T is optional, and missing parts
    // read 0: 2024年3月5日 8:07 gives 2024-03-05 08:07:00.
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4})[-/.年](\\d{1,2})[-/.月](\\d{1,2})日?"
        "(?:[ T]+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern lets through month 13 or 2023-02-30; QDate and QTime reject them here.
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    // Calendar arithmetic only: no time zone to look up for each cell.
    return QDateTime(d, t, Qt::UTC);
}

QVariant columnValue(ColumnType type, const QString &trimmed)
{
    // Blank text gives null for every type; unconvertible text throws a Refusal whose reason
    // importSheet places at its row and column.
    switch (type) {
    case ColumnType::Currency:
        if (trimmed.isEmpty())
            return {};
        if (const auto m = store::Money::tryParse(trimmed))
            return QVariant::fromValue(*m);
        throw store::Refusal(QStringLiteral("“%1”不是有效的数字").arg(trimmed));
    case ColumnType::Integer:
    case ColumnType::AutoNumber: {
        if (trimmed.isEmpty())
            return {};
        bool ok = false;
        const qint64 n = trimmed.toLongLong(&ok);
        if (!ok)
            throw store::Refusal(QStringLiteral("“%1”不是有效的整数").arg(trimmed));
        return n;
    }
    case ColumnType::Date:
    case ColumnType::DateTime: {
        if (trimmed.isEmpty())
            return {};
        const auto dt = parseDate(trimmed);
        if (!dt)
            throw store::Refusal(QStringLiteral("“%1”不是有效的日期").arg(trimmed));
        // A Date column keeps only the day, dropping any typed time.
        return type == ColumnType::Date ? QVariant(dt->date()) : QVariant(*dt);
    }
    case ColumnType::Text50:
    case ColumnType::Text:
        break;
    }
    // An empty cell stores no text at all, as an input left empty does.
    return trimmed.isEmpty() ? QVariant() : QVariant(trimmed);
}

QString xlsxPath(const QString &chosen)
{
    // An empty choice stays empty; an existing .xlsx ending is kept in any letter case.
    if (chosen.isEmpty() || chosen.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QStringLiteral(".xlsx");
}

QString suggestedPath(const QString &sheetName)
{
    return QDir(QDir::homePath()).filePath(sheetName + QStringLiteral(".xlsx"));
}

QString importCancelled(int rows)
{
    return QStringLiteral("导入已取消：已导入%1条记录，其余的未导入。").arg(rows);
}

QString importDone(const ImportResult &r, const ImportLayout &layout)
{
    QString text = QStringLiteral("导入完成：%1条记录").arg(r.rows);
    // stoppedAt is the blank key row with data below it; keyColumn is 1-based, and value() yields
    // an empty name when out of range.
    if (r.stoppedAt > 0)
        text += QStringLiteral("\n第%1行的%2为空，导入在此停止")
                    .arg(r.stoppedAt)
                    .arg(layout.fields.value(layout.keyColumn - 1));
    return text;
}

QString exportDone(int rows, const QString &path)
{
    return QStringLiteral("导出完成：%1条记录已保存到“%2”。")
        .arg(rows)
        .arg(QDir::toNativeSeparators(path));
}

QString columnLetter(int column)
{
    QString s;
    // Base 26 without a zero digit: 27 gives AA, 28 gives AB (27 % 26 = 1 is B, then A), 703 gives
    // AAA; 0 or less gives empty text.
    for (int c = column; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

namespace {

// The column whose name the engine's refusal mentions, if any; the longest name wins, so
// 生日月 is not taken for 生日.
int columnNamedIn(const QString &error, const QStringList &fields)
{
    // found is 1-based, so 0 means no field is named; equal lengths keep the earlier field.
    int found = 0;
    for (int i = 0; i < fields.size(); ++i)
        if (error.contains(fields[i]) && (found == 0 || fields[i].size() > fields[found - 1].size()))
            found = i + 1;
    return found;
}

[[noreturn]] void refuse(int row, int column, const QString &field, const QString &why,
                         int kept)
{
    // Column 0 means the reason belongs to no single column, so only the row is named.
    const QString where = column > 0 ? QStringLiteral("第%1行%2列（%3）")
                                           .arg(row).arg(columnLetter(column), field)
                                     : QStringLiteral("第%1行").arg(row);
    throw store::Error(QStringLiteral("%1：%2\n导入在此行停止：此前的%3行已导入，此行及以后的行未导入。")
                           .arg(where, why)
                           .arg(kept));
}

} // namespace

ImportResult importSheet(store::Database &db, const Sheet &sheet, const ImportLayout &layout,
                         const Progress &progress)
{
    const store::Table *table = store::findTable(layout.table);
    if (!table)
        throw store::Error(QStringLiteral("找不到表“%1”").arg(layout.table));
    QList<ColumnType> types;
    for (const QString &f : layout.fields) {
        const store::Column *c = table->column(f);
        // A field the table doesn't describe is treated as text.
        types << (c ? c->type : ColumnType::Text);
    }
    const int total = rowsToImport(sheet, layout.keyColumn);
    ImportResult result;
    // Rows with cells after the empty key cell: the import ends early there, and says so.
    for (int row = total + 2; row <= sheet.rowCount() && result.stoppedAt == 0; ++row)
        for (int c = 1; c <= layout.fields.size(); ++c)
            if (!trimmedCell(sheet.text(row, c)).isEmpty()) {
                // Only the layout's columns are searched; the first cell with text below marks the
                // blank key row, and the scan ends.
                result.stoppedAt = total + 2;
                break;
            }
    // With nothing to import no transaction starts, yet the result can still report where the data
    // stopped.
    if (total == 0)
        return result;

    store::Transaction tx(db);
    store::Params params;
    for (int i = 0; i < total; ++i) {
        // Asked at row 0 and every kProgressStep rows; false stops before this row, and the
        // inserted rows are committed after the loop.
        if (progress && i % kProgressStep == 0 && !progress(i, total)) {
            result.cancelled = true;
            break;
        }
        // Data index i is sheet row i + 2, below the heading row.
        const int row = i + 2;
        params = {};
        params.reserve(layout.fields.size());
        for (int c = 1; c <= layout.fields.size(); ++c) {
            const QString text = trimmedCell(sheet.text(row, c));
            // Every name is given, a blank one as null, so the statement finds each at once.
            QVariant v;
            if (text.isEmpty()) {
                for (const auto &[column, why] : layout.required)
                    if (column == c) {
                        // Each refusal commits first so the rows counted in its message stay, then
                        // refuse throws out of the loop.
                        tx.commit();
                        refuse(row, c, layout.fields[c - 1], why, result.rows);
                    }
            }
            // A blank cell in a leftEmptyWhenBlank column skips conversion and the length check
            // and goes in as null.
            if (!(text.isEmpty() && layout.leftEmptyWhenBlank.contains(c))) {
                try {
                    v = columnValue(types[c - 1], text);
                    if (types[c - 1] == ColumnType::Text || types[c - 1] == ColumnType::Text50)
                        store::checkTextLength(layout.table, layout.fields[c - 1], text);
                } catch (const store::Refusal &e) {
                    tx.commit();
                    refuse(row, c, layout.fields[c - 1], e.text(), result.rows);
                }
            }
            params.add(layout.fields[c - 1], v);
        }
        if (layout.checkRow) {
            // The row check sees the whole row's parameters and names a 1-based column, or 0 for
            // none.
            if (const std::optional<CellRefusal> no = layout.checkRow(db, params)) {
                tx.commit();
                refuse(row, no->column, layout.fields.value(no->column - 1), no->why,
                       result.rows);
            }
        }
        try {
            db.execAlone(layout.sql, params);
        } catch (const store::Error &e) {
            // A failed statement writes nothing: the rows before it are kept.
            tx.commit();
            // The engine's message is searched for a field name; without a match only the row is
            // named.
            const int c = columnNamedIn(e.text(), layout.fields);
            refuse(row, c, c > 0 ? layout.fields[c - 1] : QString(), e.text(), result.rows);
        }
        ++result.rows;
    }
    tx.commit();
    // Only an uncancelled import reports total of total.
    if (progress && !result.cancelled)
        progress(total, total);
    return result;
}

ExportResult exportRecordSet(store::RecordSet &set, const QString &path,
                             const QString &sheetName, const Progress &progress)
{
    const QStringList fields = set.fieldNames();
    SheetWriter out(path, sheetName);
    QList<ColumnType> types;
    // Field 0 is not exported; field k goes to column k under its heading in row 1, with its type
    // in types[k - 1].
    for (int k = 1; k < fields.size(); ++k) {
        types << set.fieldType(k);
        out.text(1, k, fields[k]);
        const bool wide = types.last() == ColumnType::Text || types.last() == ColumnType::Text50
                          || types.last() == ColumnType::DateTime;
        out.setColumnWidth(k, wide ? 16 : 11);
    }
    ExportResult result;
    const int total = set.rowCount();
    for (int r = 0; r < total; ++r) {
        if (progress && r % kProgressStep == 0 && !progress(r, total)) {
            result.cancelled = true;
            return result; // the writer removes its unfinished file
        }
        const QVariantList row = set.rowAt(r);
        for (int k = 1; k < fields.size(); ++k) {
            const QVariant v = row.value(k);
            // A null value leaves its cell empty.
            if (v.isNull())
                continue;
            switch (types[k - 1]) {
            case ColumnType::Currency:
                out.amount(r + 2, k, store::toMoney(v, fields[k]));
                break;
            case ColumnType::Integer:
            case ColumnType::AutoNumber: {
                const QString n = QString::number(v.toLongLong());
                // Over 15 significant digits an integer is written as text to stay exact:
                // 1234567890123456 has 16 and becomes text.
                if (significantDigits(n) > kSheetDigits)
                    out.text(r + 2, k, n);
                else
                    out.number(r + 2, k, n);
                break;
            }
            case ColumnType::Date:
            case ColumnType::DateTime: {
                const QString stored = v.toString();
                // Stored values parseDate reads become date cells; other stored text is written as
                // it is.
                if (const auto dt = parseDate(stored))
                    out.date(r + 2, k, *dt);
                else
                    out.text(r + 2, k, stored);
                break;
            }
            case ColumnType::Text50:
            case ColumnType::Text:
                out.text(r + 2, k, v.toString());
                break;
            }
        }
        ++result.rows;
    }
    out.close();
    if (progress)
        progress(total, total);
    return result;
}

} // namespace sheets
