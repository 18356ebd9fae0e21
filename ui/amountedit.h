#pragma once

#include "store/money.h"

#include <QLineEdit>
#include <optional>

namespace ui {

// The input of an amount, price, quantity or rate: its text is read as an exact Money, and a
// refusal names the input by its caption (`field`), so the user knows which box to correct.
class AmountEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit AmountEdit(const QString &field, QWidget *parent = nullptr);

    QString field() const { return m_field; }

    // Throws store::Error naming the field when the text is blank, no number or too large.
    store::Money value() const;
    // The same, but a blank input is 0 (an optional amount).
    store::Money valueOrZero() const;
    // The amount as typed so far; empty while the text is blank or not yet a number ("-", "1e").
    std::optional<store::Money> typed() const;
    // Shows the amount in the plain decimal form ("12.5").
    void setValue(store::Money amount);

private:
    QString m_field;
};

} // namespace ui
