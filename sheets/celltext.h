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

// A number's text as a file writes it (an .xlsx cell's value, an .ods cell's office:value),
// as the sheet shows it: a whole number with every digit written (an 18-digit 身份证号 stays
// exact), a decimal of up to 15 significant digits as written. A decimal of 16 or 17 is a
// floating-point number's full text (0.30000000000000004) and shows 15; one of more was
// written as an exact decimal and keeps them all. Exponents go through numberText().
QString writtenNumber(std::string_view text);

// The most significant digits a sheet's number keeps.
constexpr int kSheetDigits = 15;
// Significant digits of plain decimal text: "-0.0250" has 3 ("025" less the trailing zero).
int significantDigits(QStringView decimal);

// A number format code or built-in format that shows a date or a time.
bool isDateFormat(int builtinId, std::string_view code);

// A serial day number (days since 1899-12-30, or since 1904-01-01) as "yyyy-MM-dd", with
// " HH:mm:ss" when it has a time of day.
QString serialDateText(double serial, bool from1904);
QString dateTimeText(const QDateTime &dt);

} // namespace sheets
