/*
 * Builds the single-item discount dialog with rows for rate, discount amount and amount due, each
 * row wide enough for a full amount. Enter in the rate box derives the amount and the due from
 * LineAmount. Enter in the amount box derives the rate back, and Enter in the due box confirms.
 * Confirming stores the rate box in Rate. Every cancel and every programmatic show set Rate to
 * zero, and a programmatic show also empties the three boxes.
 */
#include "discountdialog.h"

#include "basket.h"

#include "ui/amountedit.h"
#include "ui/enterkeys.h"
#include "ui/messages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>
#include <algorithm>

using store::Money;

namespace {
// Wide enough to show a 12-digit amount with its sign and four decimals whole, whatever the
// font's widest digit.
void fitAmount(QLineEdit *box)
{
    // Uses the widest of the ten digits, so an amount fits whatever digits it holds.
    const QFontMetrics fm(box->font());
    int digit = 0;
    for (char16_t c = u'0'; c <= u'9'; ++c)
        digit = std::max(digit, fm.horizontalAdvance(QChar(c)));
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box);
    const QMargins margins = box->textMargins();
    // The box keeps 2 pixels each side of its text; 2 more spare the cursor.
    const QSize text(16 * digit + fm.horizontalAdvance(QStringLiteral("-.")) + 6
                         + margins.left() + margins.right(),
                     fm.height());
    box->setMinimumWidth(
        box->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, text, box).width());
}

void addRow(QGridLayout *g, int row, const QString &caption, QLineEdit *box, const QString &unit,
            QWidget *parent)
{
    fitAmount(box);
    auto *label = new QLabel(caption, parent);
    label->setBuddy(box);
    g->addWidget(label, row, 0);
    g->addWidget(box, row, 1);
    g->addWidget(new QLabel(unit, parent), row, 2);
}
} // namespace

TFdazhe::TFdazhe(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("单品打折"));
    Edit1 = new ui::AmountEdit(QStringLiteral("折扣率"), this);
    Edit2 = new ui::AmountEdit(QStringLiteral("折扣金额"), this);
    Edit3 = new ui::AmountEdit(QStringLiteral("应收金额"), this);
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    // Neither button becomes the default, so Enter in a box is left to the EnterKeys bindings
    // below.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);

    auto *discount = new QGroupBox(QStringLiteral("打折"), this);
    auto *g1 = new QGridLayout(discount);
    addRow(g1, 0, QStringLiteral("折扣率："), Edit1, QStringLiteral("%"), discount);
    addRow(g1, 1, QStringLiteral("折扣金额："), Edit2, QStringLiteral("元"), discount);
    auto *due = new QGroupBox(QStringLiteral("应收金额"), this);
    auto *g2 = new QGridLayout(due);
    addRow(g2, 0, QStringLiteral("应收金额："), Edit3, QStringLiteral("元"), due);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *v = new QVBoxLayout(this);
    v->addWidget(discount);
    v->addWidget(due);
    v->addLayout(buttons);

    (new ui::EnterKeys(this))
        ->run(Edit1, [this] { Edit1Enter(); })
        .run(Edit2, [this] { Edit2Enter(); })
        .run(Edit3, [this] { Button1Click(); });
    connect(Button1, &QPushButton::clicked, this, &TFdazhe::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFdazhe::Button2Click);
}

void TFdazhe::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    Rate = Money();
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    Edit1->setFocus();
}

void TFdazhe::Edit1Enter()
{
    // An empty rate box skips the calculation and just moves on. A rate that cannot be read makes
    // guarded return false, so the focus stays in the rate box.
    if (!Edit1->text().isEmpty()) {
        const bool ok = ui::guarded(this, [&] {
            const Money amount = sales::discountedAmount(Edit1->value(), LineAmount);
            Edit2->setValue(amount);
            // The due is the line less its discount: a line of 200 with a discount amount of 30
            // leaves 170.
            Edit3->setValue(LineAmount - amount);
        });
        if (!ok)
            return;
    }
    Edit2->setFocus();
}

void TFdazhe::Edit2Enter()
{
    if (Edit2->text().isEmpty()) {
        Edit3->setFocus();
        return;
    }
    ui::guarded(this, [&] {
        const Money amount = Edit2->value();
        if (LineAmount.isZero()) {
            // Nothing to take a share of: the rate has to be typed.
            ui::info(this, QStringLiteral("该商品金额为0，不能由折扣金额算出折扣率，请直接输入折扣率。"));
            Edit1->setFocus();
            return;
        }
        Edit1->setValue(sales::rateForAmount(amount, LineAmount));
        Edit3->setValue(LineAmount - amount);
        Edit3->setFocus();
    });
}

// Rate is set, and the dialog accepted, only when the rate box can be read inside guarded.
void TFdazhe::Button1Click()
{
    ui::guarded(this, [&] {
        Rate = Edit1->value();
        accept();
    });
}

void TFdazhe::Button2Click() { reject(); }

// Escape and closing the window also end up here, so every way of cancelling leaves Rate at zero.
void TFdazhe::reject()
{
    Rate = Money();
    QDialog::reject();
}
