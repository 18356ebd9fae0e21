/*
 * Implements BirthdayEdit, a masked yyyy-MM-dd line edit that counts as blank when its text holds
 * no digit. A trailing action pops up a calendar whose pick is written back through setDate.
 */
#include "birthdayedit.h"

#include "store/runtime.h"

#include <QAction>
#include <QCalendarWidget>
#include <QStyle>

namespace {
// One format serves parsing in date() and writing in setDate(), so the two round-trip.
const QString kFormat = QStringLiteral("yyyy-MM-dd");
}

BirthdayEdit::BirthdayEdit(QWidget *parent) : QLineEdit(parent)
{
    // Each 9 takes one digit and the blank character is a space, so an empty input still holds the
    // dashes and no digit.
    setInputMask(QStringLiteral("9999-99-99; "));
    QAction *drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), TrailingPosition);
    drop->setToolTip(QStringLiteral("选择日期"));
    connect(drop, &QAction::triggered, this, &BirthdayEdit::showCalendar);
}

bool BirthdayEdit::isBlank() const
{
    // Tests for digits rather than emptiness, because the mask's dashes are always part of the
    // text.
    for (const QChar c : text())
        if (c.isDigit())
            return false;
    return true;
}

QDate BirthdayEdit::date() const
{
    // A partly filled mask does not match the format, so it also yields an invalid date.
    return isBlank() ? QDate() : QDate::fromString(displayText(), kFormat);
}

void BirthdayEdit::setDate(const QDate &date)
{
    setText(date.isValid() ? date.toString(kFormat) : QString());
}

void BirthdayEdit::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    if (isBlank())
        setCursorPosition(0);
}

void BirthdayEdit::mousePressEvent(QMouseEvent *e)
{
    QLineEdit::mousePressEvent(e);
    if (isBlank())
        setCursorPosition(0);
}

void BirthdayEdit::showCalendar()
{
    auto *calendar = new QCalendarWidget(this);
    calendar->setWindowFlags(Qt::Popup);
    // The popup deletes itself when pick closes it or when a click outside dismisses it.
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    const QDate shown = date();
    // Opens on the typed date, or on today from store::clock when the input is blank or invalid.
    calendar->setSelectedDate(shown.isValid() ? shown : store::clock().now().date());
    const auto pick = [this, calendar](const QDate &d) {
        setDate(d);
        calendar->close();
    };
    connect(calendar, &QCalendarWidget::clicked, this, pick);
    connect(calendar, &QCalendarWidget::activated, this, pick);
    calendar->adjustSize();
    calendar->move(mapToGlobal(QPoint(0, height())));
    calendar->show();
}
