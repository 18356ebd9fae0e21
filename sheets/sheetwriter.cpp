#include "sheetwriter.h"

#include "celltext.h"

#include "store/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <cstdlib>

namespace sheets {

struct SheetWriter::Impl
{
    QString path;
    QString work; // written here, renamed to path once complete
    QByteArray tmpdir;
    lxw_workbook *book = nullptr;
    lxw_worksheet *sheet = nullptr;
    lxw_format *textFormat = nullptr;
    lxw_format *dateFormat = nullptr;
    lxw_format *dateTimeFormat = nullptr;
    bool closed = false;
};

namespace {
[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw WriteError(QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason));
}

void check(lxw_error e, const QString &path)
{
    if (e != LXW_NO_ERROR)
        fail(path, QString::fromUtf8(lxw_strerror(e)));
}
} // namespace

SheetWriter::SheetWriter(const QString &path, const QString &sheetName) : d(new Impl)
{
    d->path = path;
    const QFileInfo info(path);
    if (!info.dir().exists())
        fail(path, QStringLiteral("文件夹不存在"));
    // The workbook is only written at close: test now that the place takes a file. An older
    // file of that name stays until the new one is complete.
    d->work = path + QStringLiteral(".part");
    {
        QFile probe(d->work);
        if (!probe.open(QIODevice::WriteOnly))
            fail(path, probe.errorString());
        probe.close();
        probe.remove();
    }
    lxw_workbook_options options{};
    // Rows go straight to a temporary file as they are written: memory stays small and no
    // table of shared strings is built, whatever the number of rows.
    options.constant_memory = LXW_TRUE;
    d->tmpdir = QFile::encodeName(QDir::tempPath());
    options.tmpdir = d->tmpdir.data();
    d->book = workbook_new_opt(QFile::encodeName(d->work).constData(), &options);
    if (!d->book)
        fail(path, QStringLiteral("无法创建工作簿"));
    d->sheet = workbook_add_worksheet(d->book, sheetName.toUtf8().constData());
    if (!d->sheet)
        fail(path, QStringLiteral("无法创建工作表"));
    d->textFormat = workbook_add_format(d->book);
    format_set_num_format(d->textFormat, "@");
    d->dateFormat = workbook_add_format(d->book);
    format_set_num_format(d->dateFormat, "yyyy-mm-dd");
    d->dateTimeFormat = workbook_add_format(d->book);
    format_set_num_format(d->dateTimeFormat, "yyyy-mm-dd hh:mm:ss");
}

SheetWriter::~SheetWriter()
{
    if (d->book && !d->closed) {
        // Closing is the only way to free it; the half-made file is removed.
        workbook_close(d->book);
        QFile::remove(d->work);
    }
}

void SheetWriter::text(int row, int column, const QString &text)
{
    if (text.isEmpty())
        return;
    // Cells formatted as text stay text when edited in the sheet (barcodes, card numbers).
    check(worksheet_write_string(d->sheet, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                 text.toUtf8().constData(), d->textFormat),
          d->path);
}

void SheetWriter::number(int row, int column, const QString &decimal)
{
    if (decimal.isEmpty())
        return;
    // The nearest double to the decimal; the sheet shows it back as the same decimal.
    const QByteArray latin = decimal.toLatin1();
    check(worksheet_write_number(d->sheet, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                 std::strtod(latin.constData(), nullptr), nullptr),
          d->path);
}

void SheetWriter::amount(int row, int column, store::Money m)
{
    // A sheet's number keeps 15 significant digits: an amount with more goes as its exact
    // text, which an import reads back as the amount.
    const QString exact = m.toString();
    if (significantDigits(exact) > kSheetDigits) {
        text(row, column, exact);
        return;
    }
    // A sheet holds numbers as doubles. Both operands are exact and the division rounds
    // correctly, so this is the double nearest the amount, which the sheet shows back as the
    // amount's own decimal.
    const double v = double(m.units()) / double(store::Money::Scale);
    check(worksheet_write_number(d->sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), v, nullptr),
          d->path);
}

void SheetWriter::date(int row, int column, const QDateTime &dt)
{
    if (!dt.isValid())
        return;
    lxw_datetime v{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                   dt.time().minute(), double(dt.time().second())};
    const bool dayOnly = dt.time() == QTime(0, 0);
    check(worksheet_write_datetime(d->sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), &v,
                                   dayOnly ? d->dateFormat : d->dateTimeFormat),
          d->path);
}

void SheetWriter::setColumnWidth(int column, double characters)
{
    worksheet_set_column(d->sheet, lxw_col_t(column - 1), lxw_col_t(column - 1), characters,
                         nullptr);
}

void SheetWriter::close()
{
    d->closed = true;
    const lxw_error e = workbook_close(d->book);
    d->book = nullptr;
    if (e != LXW_NO_ERROR) {
        QFile::remove(d->work);
        fail(d->path, QString::fromUtf8(lxw_strerror(e)));
    }
    QFile old(d->path);
    if (old.exists() && !old.remove()) {
        QFile::remove(d->work);
        fail(d->path, old.errorString());
    }
    QFile done(d->work);
    if (!done.rename(d->path)) {
        const QString reason = done.errorString();
        QFile::remove(d->work);
        fail(d->path, reason);
    }
}

} // namespace sheets
