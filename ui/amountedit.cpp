/*
 * Reads and writes the box's text as store::Money. value() and valueOrZero() pass the field
 * caption for their refusals, while typed() uses tryParse and gets no caption.
 */
#include "amountedit.h"

namespace ui {

AmountEdit::AmountEdit(const QString &field, QWidget *parent) : QLineEdit(parent), m_field(field)
{
}

store::Money AmountEdit::value() const { return store::Money::parse(text(), m_field); }

store::Money AmountEdit::valueOrZero() const
{
    return store::Money::parse(text(), m_field, store::Money::Blank::Zero);
}

std::optional<store::Money> AmountEdit::typed() const { return store::Money::tryParse(text()); }

void AmountEdit::setValue(store::Money amount) { setText(amount.toString()); }

} // namespace ui
