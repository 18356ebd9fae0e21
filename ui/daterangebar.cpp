/*
 * Builds a bar with an optional check box and two calendar pickers, and turns the chosen days into
 * query parameters. Stamped columns get the datetime pair from store::stampedDayRange, and date
 * columns get the plain dates. Both forms use the names sj1 and sj2. The constructor ends by
 * setting both pickers to the clock's today, so a new bar covers one day.
 */
#include "daterangebar.h"

#include "store/dates.h"
#include "store/runtime.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

namespace ui {

namespace {
QDateEdit *picker(QWidget *parent)
{
    auto *e = new QDateEdit(parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return e;
}
} // namespace

DateRangeBar::DateRangeBar(const QString &checkCaption, const QString &fromCaption,
                           const QString &toCaption, QWidget *parent)
    : QWidget(parent)
{
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    m_from = picker(this);
    m_to = picker(this);
    // With no caption there is no check box: m_check stays null, isTicked() then reads as ticked,
    // and setTicked() does nothing.
    if (!checkCaption.isEmpty()) {
        m_check = new QCheckBox(checkCaption, this);
        h->addWidget(m_check);
    }
    const auto caption = [&](const QString &text, QDateEdit *buddy) {
        if (text.isEmpty())
            return;
        auto *l = new QLabel(text, this);
        // The buddy lets the label's mnemonic move the focus to its picker.
        l->setBuddy(buddy);
        h->addWidget(l);
    };
    caption(fromCaption, m_from);
    // With no caption of its own, the start picker is named by the check box in front of it.
    if (fromCaption.isEmpty())
        m_from->setAccessibleName(checkCaption);
    h->addWidget(m_from);
    caption(toCaption, m_to);
    h->addWidget(m_to);
    setToday();
}

// True when there is no check box at all; otherwise the box's checked state.
bool DateRangeBar::isTicked() const { return !m_check || m_check->isChecked(); }

void DateRangeBar::setTicked(bool on)
{
    if (m_check)
        m_check->setChecked(on);
}

QDate DateRangeBar::from() const { return m_from->date(); }
QDate DateRangeBar::to() const { return m_to->date(); }

void DateRangeBar::setRange(const QDate &from, const QDate &to)
{
    m_from->setDate(from);
    m_to->setDate(to);
}

void DateRangeBar::setToday()
{
    const QDate today = store::clock().now().date();
    setRange(today, today);
}

std::pair<QDateTime, QDateTime> DateRangeBar::stampedBounds() const
{
    return store::stampedDayRange(from(), to());
}

std::pair<QDate, QDate> DateRangeBar::dateBounds() const { return {from(), to()}; }

store::Params DateRangeBar::stampedParams() const
{
    // Following the header's contract, a range from the 3rd to the 5th becomes midnight of the 3rd
    // and midnight of the 6th.
    const auto [first, after] = stampedBounds();
    return {{QStringLiteral("sj1"), first}, {QStringLiteral("sj2"), after}};
}

store::Params DateRangeBar::dateParams() const
{
    return {{QStringLiteral("sj1"), from()}, {QStringLiteral("sj2"), to()}};
}

} // namespace ui
