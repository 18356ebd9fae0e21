#pragma once

#include <QDateTime>
#include <QString>
#include <string_view>

// How a cell's value reads as text, the same for every file format.
namespace sheets {

// The text without the blanks and control characters around it; a cell whose text is empty
// then counts as empty.
QString trimmedCell(const QString &text);

// A number as the sheet shows it in its general format: at most 15 significant digits, so
// 2.4999999999999996 reads 2.5, and whole numbers (a barcode typed as a number) without ".0"
// or an exponent.
QString numberText(double value);

// A number format code or built-in format that shows a date or a time.
bool isDateFormat(int builtinId, std::string_view code);

// A serial day number (days since 1899-12-30, or since 1904-01-01) as "yyyy-MM-dd", with
// " HH:mm:ss" when it has a time of day.
QString serialDateText(double serial, bool from1904);
QString dateTimeText(const QDateTime &dt);

} // namespace sheets
