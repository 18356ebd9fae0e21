#pragma once

#include "store/database.h"

#include <QDate>
#include <QDateTime>
#include <QWidget>
#include <utility>

class QCheckBox;
class QDateEdit;
class QLabel;

namespace ui {

// A day range: an optional check box, then two date pickers with their captions. Both days are
// included. Columns stamped with a time of day take the range up to the midnight after the
// last day; date-only columns take both dates as they are.
class DateRangeBar : public QWidget
{
    Q_OBJECT
public:
    // An empty `checkCaption` means the range always applies; an empty picker caption leaves
    // the picker without a label.
    explicit DateRangeBar(const QString &checkCaption, const QString &fromCaption,
                          const QString &toCaption, QWidget *parent = nullptr);

    QCheckBox *checkBox() const { return m_check; } // null without a check box
    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }

    bool isTicked() const;
    void setTicked(bool on);
    QDate from() const;
    QDate to() const;
    void setRange(const QDate &from, const QDate &to);
    // Both pickers to the clock's today.
    void setToday();

    // Midnight of the first day and midnight after the last day.
    std::pair<QDateTime, QDateTime> stampedBounds() const;
    // Both dates as they are.
    std::pair<QDate, QDate> dateBounds() const;
    // `sj1` and `sj2` for "between :sj1 and :sj2" in either form.
    store::Params stampedParams() const;
    store::Params dateParams() const;

private:
    QCheckBox *m_check = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
};

} // namespace ui
