/*
 * Builds the shared payment prompt with cash, signed-bill and combined tabs, and reports the
 * outcome through payment() and Confirmed. The caller sets AmountDue before showing. Each
 * programmatic show returns to the cash tab with the due amount selected in 收取, and typing there
 * updates 找零 as it goes. F1 to F3 switch tabs from any control through the event filter, and Enter
 * anywhere runs 确定, which checks the amounts before accepting.
 */
#include "paymentdialog.h"

#include "billops.h"

#include "ui/amountedit.h"
#include "ui/enterkeys.h"
#include "ui/messages.h"
#include "ui/windows.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using store::Money;

namespace {
// Each amount box starts at "0", right-aligned, in a 14-point font.
ui::AmountEdit *amountBox(QWidget *parent, const QString &field)
{
    auto *e = new ui::AmountEdit(field, parent);
    e->setText(QStringLiteral("0"));
    e->setAlignment(Qt::AlignRight);
    QFont f = e->font();
    f.setPointSize(14);
    e->setFont(f);
    e->setMinimumWidth(160);
    return e;
}
} // namespace

TFshoukuan_tishi::TFshoukuan_tishi(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("收款提示："));
    setModal(true);

    PageControl1 = new QTabWidget(this);

    auto *cash = new QWidget;
    auto *cashForm = new QFormLayout(cash);
    Edit13 = amountBox(cash, QStringLiteral("收取"));
    Edit14 = amountBox(cash, QStringLiteral("找零"));
    // The change is only ever computed, never typed.
    Edit14->setReadOnly(true);
    cashForm->addRow(QStringLiteral("收取："), Edit13);
    cashForm->addRow(QStringLiteral("找零："), Edit14);
    PageControl1->addTab(cash, QStringLiteral("收现金F1"));

    auto *signed_ = new QWidget;
    auto *signedForm = new QFormLayout(signed_);
    Edit15 = new QLineEdit(signed_);
    Edit15->setMinimumWidth(160);
    signedForm->addRow(QStringLiteral("签单人签字"), Edit15);
    PageControl1->addTab(signed_, QStringLiteral("签单F2"));

    auto *combined = new QWidget;
    auto *combinedForm = new QFormLayout(combined);
    Edit16 = amountBox(combined, QStringLiteral("现金"));
    Edit17 = amountBox(combined, QStringLiteral("代金卷"));
    Edit18 = amountBox(combined, QStringLiteral("储值支付"));
    Editxyk = amountBox(combined, QStringLiteral("信用卡"));
    combinedForm->addRow(QStringLiteral("现    金"), Edit16);
    combinedForm->addRow(QStringLiteral("代 金 卷"), Edit17);
    combinedForm->addRow(QStringLiteral("储值支付"), Edit18);
    combinedForm->addRow(QStringLiteral("信 用 卡"), Editxyk);
    PageControl1->addTab(combined, QStringLiteral("联合结账F3"));

    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    connect(Edit13, &QLineEdit::textChanged, this, [this] { Edit13Change(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    // Enter confirms from every control of the dialog.
    (new ui::EnterKeys(this))->otherwise([this] { Button1Click(); });

    // The dialog sees F1 to F3 whatever control has the focus.
    installEventFilter(this);
    // Only children that exist at this point get the filter; every control is built above, so all
    // of them do.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

// The first call creates the dialog and registers it under its class name, and later calls return
// that same instance, so the box contents persist between sales apart from what FormShow resets.
TFshoukuan_tishi *TFshoukuan_tishi::shared()
{
    const QString name = ui::classNameOf<TFshoukuan_tishi>();
    auto *d = ui::instanceOf<TFshoukuan_tishi>();
    if (!d) {
        d = new TFshoukuan_tishi;
        d->setObjectName(name);
        ui::setInstance(name, d);
    }
    return d;
}

void TFshoukuan_tishi::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void TFshoukuan_tishi::FormShow()
{
    // Confirmed stays false unless 确定 passes its checks, so closing or cancelling reports no
    // payment.
    Confirmed = false;
    PageControl1->setCurrentIndex(CashTab);
    Edit13->setValue(AmountDue);
    Edit14->setText(QStringLiteral("0"));
    Edit13->setFocus();
    Edit13->selectAll();
}

void TFshoukuan_tishi::Edit13Change()
{
    if (Edit13->text().trimmed().isEmpty())
        return;
    // A half-typed amount ("-", "1.") shows no change yet; 确定 reports a wrong one.
    const std::optional<Money> tendered = Edit13->typed();
    if (!tendered) {
        Edit14->clear();
        return;
    }
    try {
        // The change is the tendered amount less the due: 100 against 86.50 shows 13.50, and
        // tendering less than the due shows a negative change.
        Edit14->setValue(*tendered - AmountDue);
    } catch (const store::Error &) {
        Edit14->clear(); // beyond any amount: 确定 refuses it
    }
}

sales::Payment TFshoukuan_tishi::payment() const
{
    sales::Payment p;
    // The tabs were added in the Tab enum's order, so the index names the tab; any index other
    // than the signed-bill or combined tab counts as cash.
    switch (PageControl1->currentIndex()) {
    case SignedBillTab:
        p.mode = sales::PayMode::SignedBill;
        p.signer = Edit15->text();
        break;
    case CombinedTab:
        p.mode = sales::PayMode::Combined;
        p.cash = Edit16->valueOrZero();
        // An empty box in the combined tab counts as zero.
        p.voucher = Edit17->valueOrZero();
        p.storedValue = Edit18->valueOrZero();
        p.creditCard = Editxyk->valueOrZero();
        break;
    default:
        p.mode = sales::PayMode::Cash;
        break;
    }
    return p;
}

void TFshoukuan_tishi::Button1Click()
{
    // A box that holds no number, or amounts the sale cannot take, keep the dialog open with
    // the reason shown.
    const bool ok = ui::guarded(this, [&] {
        const sales::Payment p = payment();
        // Cash checks the tendered amount only, a signed bill has no amount to check, and a
        // combined payment checks its four parts against the due.
        if (PageControl1->currentIndex() == CashTab)
            sales::checkTendered(Edit13->value());
        else if (p.mode == sales::PayMode::Combined)
            sales::checkCombined({p.cash, p.voucher, p.storedValue, p.creditCard}, AmountDue);
    });
    if (!ok)
        return;
    Confirmed = true;
    // After a signed-bill or combined payment, the cash boxes read 0 instead of whatever was last
    // typed there.
    if (PageControl1->currentIndex() != CashTab) {
        Edit13->setText(QStringLiteral("0"));
        Edit14->setText(QStringLiteral("0"));
    }
    accept();
}

void TFshoukuan_tishi::Button2Click() { reject(); }

void TFshoukuan_tishi::showTab(Tab tab, QLineEdit *first)
{
    PageControl1->setCurrentIndex(tab);
    // Typing goes into the tab's first box and replaces it.
    first->setFocus();
    first->selectAll();
}

bool TFshoukuan_tishi::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F1:
        showTab(CashTab, Edit13);
        return true;
    case Qt::Key_F2:
        showTab(SignedBillTab, Edit15);
        return true;
    case Qt::Key_F3:
        showTab(CombinedTab, Edit16);
        return true;
    default:
        return false;
    }
}

bool TFshoukuan_tishi::eventFilter(QObject *watched, QEvent *e)
{
    // Keys are only looked at while the dialog is visible; any key other than F1 to F3 goes on to
    // the normal handling.
    if (e->type() == QEvent::KeyPress && isVisible()
        && FormKeyDown(static_cast<QKeyEvent *>(e)))
        return true;
    return QDialog::eventFilter(watched, e);
}
