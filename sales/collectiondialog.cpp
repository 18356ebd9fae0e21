/*
 * A modal dialog for collecting a signed bill. It shows the bill's lines, the customer, the line
 * total and a discount, and takes either cash with change or a combined payment, then hands the
 * collection to sales::collectCash or sales::collectCombined. Each show from code runs FormShow,
 * which reloads the bill for SaleNo and resets every amount box. The discount and tendered boxes
 * recompute the amount due and the change as they are typed. An event filter on the dialog and its
 * children handles F1 to F4, Enter and Escape wherever the focus is. m_loaded gates collection,
 * and m_total holds the amount due that Label8 shows.
 */
#include "collectiondialog.h"

#include "store/datamodule.h"
#include "store/recordset.h"
#include "ui/amountedit.h"
#include "ui/grid.h"
#include "ui/errortexts.h"
#include "ui/messages.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

using store::Money;

namespace {
const QString kAsk = QStringLiteral("确实要收款吗？");
const QString kAskCaption = QStringLiteral("vuvadu");

// Amount entry boxes start at 0 and are right-aligned. The field name goes to the AmountEdit
// itself.
ui::AmountEdit *amountBox(const QString &field)
{
    auto *e = new ui::AmountEdit(field);
    e->setText(QStringLiteral("0"));
    e->setAlignment(Qt::AlignRight);
    e->setMinimumWidth(140);
    return e;
}

// Boxes for display only: they are disabled, so the customer, card and line-total fields cannot be
// typed into.
QLineEdit *shownBox()
{
    auto *e = new QLineEdit;
    e->setEnabled(false);
    e->setMinimumWidth(140);
    return e;
}
} // namespace

Tfqiandan_shoukuan::Tfqiandan_shoukuan(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfqiandan_shoukuan"));
    setWindowTitle(QStringLiteral("收款"));
    setModal(true);

    // The record set runs on the shared connection and is parented to the dialog, so it is deleted
    // with it.
    ADOQuery1 = new store::RecordSet(*DM->ADOConnection1, this);
    DBGridEh1 = new ui::Grid;
    DBGridEh1->setRecordSet(ADOQuery1);
    DBGridEh1->setTitleSort(false);
    DBGridEh1->setColumns({{QStringLiteral("品名"), QStringLiteral("品名"), 150},
                           {QStringLiteral("销售价"), QStringLiteral("销售价"), 70},
                           {QStringLiteral("数量"), QStringLiteral("数量"), 60},
                           {QStringLiteral("抹零金额"), QStringLiteral("抹零"), 60},
                           {QStringLiteral("打折"), QStringLiteral("打折"), 50},
                           {QStringLiteral("金额合计"), QStringLiteral("金额合计"), 80}});
    DBGridEh1->setMinimumHeight(150);
    GroupBox1 = new QGroupBox(QStringLiteral("商品列表"));
    (new QVBoxLayout(GroupBox1))->addWidget(DBGridEh1);

    Edit1 = shownBox();
    Edit2 = shownBox();
    Edit3 = shownBox();
    Edit4 = amountBox(QStringLiteral("打折"));
    // A discount of 10 is the value FormShow treats as needing no recomputation after a load.
    Edit4->setText(QStringLiteral("10"));
    auto *due = new QLabel(QStringLiteral("共:￥"));
    Label8 = new QLabel(QStringLiteral("0"));
    QFont big = Label8->font();
    big.setPointSize(18);
    big.setBold(true);
    Label8->setFont(big);
    Label8->setStyleSheet(QStringLiteral("color: red;"));
    Label8->setAccessibleName(QStringLiteral("应收金额"));
    due->setFont(big);

    const auto caption = [](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text);
        l->setBuddy(buddy);
        return l;
    };
    GroupBox2 = new QGroupBox(QStringLiteral("其他信息"));
    auto *info = new QGridLayout(GroupBox2);
    info->addWidget(caption(QStringLiteral("客户姓名"), Edit1), 0, 0);
    info->addWidget(Edit1, 0, 1);
    info->addWidget(caption(QStringLiteral("会员卡号"), Edit2), 0, 2);
    info->addWidget(Edit2, 0, 3);
    info->addWidget(caption(QStringLiteral("消费合计"), Edit3), 1, 0);
    info->addWidget(Edit3, 1, 1);
    info->addWidget(caption(QStringLiteral("打折F4"), Edit4), 1, 2);
    info->addWidget(Edit4, 1, 3);
    info->addWidget(due, 2, 0);
    info->addWidget(Label8, 2, 1, 1, 3);

    PageControl1 = new QTabWidget;
    auto *cash = new QWidget;
    auto *cashForm = new QFormLayout(cash);
    Edit5 = amountBox(QStringLiteral("收取"));
    Edit6 = amountBox(QStringLiteral("找零"));
    Edit6->setReadOnly(true);
    cashForm->addRow(QStringLiteral("收取："), Edit5);
    cashForm->addRow(QStringLiteral("找零："), Edit6);
    PageControl1->addTab(cash, QStringLiteral("收现金F1"));

    auto *combined = new QWidget;
    auto *combinedForm = new QFormLayout(combined);
    Edit7 = amountBox(QStringLiteral("现金"));
    Edit8 = amountBox(QStringLiteral("代金卷"));
    Edit9 = amountBox(QStringLiteral("储值支付"));
    Edit10 = amountBox(QStringLiteral("信用卡"));
    combinedForm->addRow(QStringLiteral("现    金"), Edit7);
    combinedForm->addRow(QStringLiteral("代 金 卷"), Edit8);
    combinedForm->addRow(QStringLiteral("储值支付"), Edit9);
    combinedForm->addRow(QStringLiteral("信 用 卡"), Edit10);
    PageControl1->addTab(combined, QStringLiteral("联合结账F3"));
    info->addWidget(PageControl1, 3, 0, 1, 4);

    Button1 = new QPushButton(QStringLiteral("收款ENTER"));
    Button2 = new QPushButton(QStringLiteral("返回"));
    // Enter asks first; it never presses a button by itself.
    for (QPushButton *b : {Button1, Button2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1, 1);
    layout->addWidget(GroupBox2);
    layout->addLayout(buttons);
    resize(560, 560);

    connect(Edit4, &QLineEdit::textChanged, this, [this] { Edit4Change(); });
    connect(Edit5, &QLineEdit::textChanged, this, [this] { Edit5Change(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // The card number follows the grid's current row and is cleared once the row set is past its
    // end.
    connect(ADOQuery1, &store::RecordSet::currentRowChanged, this, [this] {
        Edit2->setText(ADOQuery1->eof() ? QString() : ADOQuery1->text(QStringLiteral("会员卡号")));
    });

    // The window sees every key before its controls.
    installEventFilter(this);
    // The filter goes on every child that exists at this point, which is why it comes after all
    // widgets are built.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

void Tfqiandan_shoukuan::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, such as restoring a minimized window. Only
    // shows from code reload the bill and reset the boxes.
    if (!e->spontaneous())
        FormShow();
}

void Tfqiandan_shoukuan::setTotal(Money total)
{
    m_total = total;
    Label8->setText(total.toString());
}

void Tfqiandan_shoukuan::FormShow()
{
    // Nothing of the previous bill may be collected for this one.
    m_loaded = false;
    m_lineSum = Money();
    setTotal(Money());
    // m_loaded takes the result of ui::guarded. A load that fails leaves it false, with the total
    // at 0 and the line sum empty.
    m_loaded = ui::guarded(this, [this] {
        ADOQuery1->open(QStringLiteral("select * from 销售明细表 where 销售单号=:销售单号"),
                        {{QStringLiteral("销售单号"), SaleNo}});
        Edit2->setText(ADOQuery1->eof() ? QString() : ADOQuery1->text(QStringLiteral("会员卡号")));
        const sales::BillFigures bill = sales::billFigures(*DM->ADOConnection1, SaleNo);
        m_lineSum = bill.lineSum;
        setTotal(bill.discounted);
        Edit5->setValue(bill.discounted);
        Edit3->setText(bill.lineSum.toString());
        // A discount kept from the previous bill applies to this one as the box shows it.
        if (const auto tenths = Edit4->typed(); tenths && *tenths != Money::fromInt(10))
            Edit4Change();
    });
    // Whether or not the load worked, the dialog reopens on the cash tab with change and combined
    // parts at 0. Focus goes to the tendered box, whose text is selected so typing replaces it.
    PageControl1->setCurrentIndex(CashTab);
    Edit6->setText(QStringLiteral("0"));
    for (ui::AmountEdit *e : {Edit7, Edit8, Edit10, Edit9})
        e->setText(QStringLiteral("0"));
    Edit5->setFocus();
    Edit5->setSelection(0, 10);
}

void Tfqiandan_shoukuan::Edit4Change()
{
    // Edit3 is only filled by a successful load, so no discount is worked out before a bill is
    // read.
    if (Edit3->text().isEmpty() || Edit4->text().isEmpty())
        return;
    // A half-typed discount changes nothing yet; 收款 reports one that is no number.
    const std::optional<Money> tenths = Edit4->typed();
    if (!tenths)
        return;
    try {
        setTotal(sales::discountedTotal(m_lineSum, *tenths));
    } catch (const store::Error &) {
        return; // beyond any amount: 收款 refuses it
    }
    // Copying the new total into the tendered box fires Edit5Change. The change then becomes the
    // tendered amount minus m_total, which is 0 at this point.
    Edit5->setText(Label8->text());
}

// Change is tendered minus the amount due. For example, with 87.50 due, typing 100 shows 12.50.
// Text that is not a number, or arithmetic that throws, clears the change instead.
void Tfqiandan_shoukuan::Edit5Change()
{
    if (Edit5->text().isEmpty() || Label8->text().isEmpty())
        return;
    const std::optional<Money> tendered = Edit5->typed();
    if (!tendered) {
        Edit6->clear();
        return;
    }
    try {
        Edit6->setValue(*tendered - m_total);
    } catch (const store::Error &) {
        Edit6->clear();
    }
}

void Tfqiandan_shoukuan::Button1Click()
{
    // Any error thrown by collect is shown by ui::guarded, and the dialog stays open.
    ui::guarded(this, [this] { collect(); });
}

void Tfqiandan_shoukuan::collect()
{
    if (!m_loaded)
        throw store::Error(QStringLiteral("签单没有读出，不能收款，请关闭后重新选择签单"));
    store::Database &db = *DM->ADOConnection1;
    // The open tab chooses the payment. In cash mode the combined boxes are ignored, and in
    // combined mode the discount and tendered boxes are ignored.
    const bool cash = PageControl1->currentIndex() == CashTab;
    // Every box is read before anything is written: one that holds no number stops here.
    const Money tenths = cash ? Edit4->value() : Money();
    const Money tendered = cash ? Edit5->value() : Money();
    sales::CombinedPayment pay;
    if (!cash) {
        pay.cash = Edit7->valueOrZero();
        pay.voucher = Edit8->valueOrZero();
        pay.storedValue = Edit9->valueOrZero();
        pay.creditCard = Edit10->valueOrZero();
    }
    try {
        if (cash)
            sales::collectCash(db, SaleNo, tendered, m_total, tenths);
        else
            sales::collectCombined(db, SaleNo, CardNo, m_total, pay);
    } catch (const store::Refusal &r) {
        // A refusal is shown to the cashier. Only a bill that is no longer open closes the dialog;
        // after any other refusal the boxes can be corrected and collection tried again.
        ui::info(this, r.text());
        // A bill collected elsewhere meanwhile is gone from this desk; the rest can be mended.
        if (r.text() == sales::kBillNotOpen)
            accept();
        return;
    } catch (const store::Error &e) {
        // Rolled back: the bill stays open.
        ui::info(this, sales::kCollectionFailed + QStringLiteral("\n") + ui::errorBoxText(e));
        // After a failed collection the dialog closes with accept, the same as after success.
        accept();
        return;
    }
    ui::info(this, cash ? sales::kCashCollected : sales::kCombinedCollected);
    accept();
}

void Tfqiandan_shoukuan::Button2Click() { reject(); }

void Tfqiandan_shoukuan::showTab(Tab tab, QLineEdit *first)
{
    PageControl1->setCurrentIndex(tab);
    // Typing goes into the tab's first amount and replaces it.
    first->setFocus();
    first->selectAll();
}

// Returns true for each key it handles, so the key goes no further. F2 and F3 both open the
// combined tab.
bool Tfqiandan_shoukuan::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_F1:
        showTab(CashTab, Edit5);
        return true;
    case Qt::Key_F2:
    case Qt::Key_F3:
        showTab(CombinedTab, Edit7);
        return true;
    case Qt::Key_F4:
        Edit4->setFocus();
        Edit4->selectAll();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter always asks for confirmation first, and it is consumed even when the cashier
        // declines.
        if (ui::confirm(this, kAsk, kAskCaption))
            Button1->click();
        return true;
    default:
        return false;
    }
}

bool Tfqiandan_shoukuan::eventFilter(QObject *watched, QEvent *e)
{
    // Keys are handled only while the dialog is visible. Every other event goes to QDialog's own
    // filter.
    if (e->type() == QEvent::KeyPress && isVisible()
        && FormKeyDown(static_cast<QKeyEvent *>(e)))
        return true;
    return QDialog::eventFilter(watched, e);
}
