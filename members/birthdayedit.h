#pragma once

#include <QDate>
#include <QLineEdit>

// A date input that may stay blank: "yyyy-MM-dd" typed into a mask, or picked from a calendar
// that drops down from the button at its right end. Blank shows as "    -  -  ".
class BirthdayEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit BirthdayEdit(QWidget *parent = nullptr);

    bool isBlank() const;
    // The typed date; invalid while blank or not a whole, real date.
    QDate date() const;
    // An invalid date blanks the input.
    void setDate(const QDate &date);
    // The calendar, as the button shows it.
    void showCalendar();

protected:
    // Typing into a blank input starts at its first digit, wherever it was clicked.
    void focusInEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
};
