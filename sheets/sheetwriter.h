#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

#include "store/error.h"
#include "store/money.h"

namespace sheets {

// A file that cannot be written, with the reason.
class WriteError : public store::Error
{
public:
    using store::Error::Error;
};

// A new .xlsx workbook with one worksheet, filled row by row from the top. The file is
// written by close(); nothing of it exists before. Failures throw WriteError with the
// reason.
class SheetWriter
{
public:
    SheetWriter(const QString &path, const QString &sheetName);
    ~SheetWriter(); // an unclosed workbook leaves no file behind
    SheetWriter(const SheetWriter &) = delete;
    SheetWriter &operator=(const SheetWriter &) = delete;

    // Rows and columns count from 1; rows go in ascending order.
    void text(int row, int column, const QString &text);
    // A number given as plain decimal text ("12.5"); written as that number.
    void number(int row, int column, const QString &decimal);
    // An amount as a number, or as text where a number cannot hold it exactly.
    void amount(int row, int column, store::Money m);
    void date(int row, int column, const QDateTime &dt);
    void setColumnWidth(int column, double characters);
    void close();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace sheets
