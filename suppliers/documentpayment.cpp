/*
 * The document payment dialog shows one supplier document, proposes its open amount, and on 付款
 * passes the amount, date, operator and note to suppliers::payDocument. The caller sets
 * danjv_leixing and danjv_bianhao before showing it. Each show event runs FormShow, which clears
 * the inputs, reads the document by number to fill the supplier, number and open amount, and
 * refills the operator list. A document of type suppliers::kStockIn gets the payable and paid
 * captions, and any other type gets the receivable and received ones.
 */
#include "documentpayment.h"

#include "supplierops.h"

#include "store/datamodule.h"
#include "store/error.h"
#include "store/runtime.h"
#include "ui/enterkeys.h"
#include "ui/messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFdanjv_fukuan::TFdanjv_fukuan(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFdanjv_fukuan"));
    setWindowTitle(QStringLiteral("单据付款"));
    setModal(true);

    Label1 = new QLabel(QStringLiteral("供货商名称："));
    Label2 = new QLabel;
    Label3 = new QLabel(QStringLiteral("单据编号："));
    Label4 = new QLabel;
    Label5 = new QLabel(QStringLiteral("应付金额"));
    Label6 = new QLabel;
    Label7 = new QLabel(QStringLiteral("实付金额"));
    Edit1 = new QLineEdit;
    Edit1->setObjectName(QStringLiteral("金额"));
    Label8 = new QLabel(QStringLiteral("经  手  人："));
    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName(QStringLiteral("经手人"));
    ComboBox1->setEditable(true);
    // The operator may type a name that is not listed; NoInsert keeps typed names out of the list
    // itself.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    Label9 = new QLabel(QStringLiteral("付款日期："));
    DateTimePicker1 = new QDateEdit;
    DateTimePicker1->setObjectName(QStringLiteral("付款日期"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Label10 = new QLabel(QStringLiteral("附 加 说明："));
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("附加说明"));
    Memo1->setTabChangesFocus(true);
    Memo1->setFixedHeight(70);
    // The casts give the braced list a single element type.
    for (QWidget *w : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(ComboBox1),
                       static_cast<QWidget *>(Memo1)})
        w->setMinimumWidth(240);
    // The shown values can be selected and copied but not edited.
    for (QLabel *l : {Label2, Label4, Label6})
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *grid = new QGridLayout;
    const QList<std::pair<QLabel *, QWidget *>> rows = {
        {Label1, Label2}, {Label3, Label4},    {Label5, Label6},         {Label7, Edit1},
        {Label8, ComboBox1}, {Label9, DateTimePicker1}, {Label10, Memo1}};
    for (int r = 0; r < rows.size(); ++r) {
        grid->addWidget(rows[r].first, r, 0, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(rows[r].second, r, 1);
        // Only a caption whose partner is an input becomes that input's buddy; the three value
        // labels get none.
        if (!qobject_cast<QLabel *>(rows[r].second))
            rows[r].first->setBuddy(rows[r].second);
    }
    grid->setColumnStretch(1, 1);

    Button1 = new QPushButton(QStringLiteral("付款"));
    Button2 = new QPushButton(QStringLiteral("取消"));
    // Enter presses whichever button has focus, and neither button is the default.
    for (QPushButton *b : {Button1, Button2}) {
        b->setAutoDefault(true);
        b->setDefault(false);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The dialog is fixed at its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto *enter = new ui::EnterKeys(this);
    // Enter steps from the amount to the operator, the date and then 付款; the note box is not in
    // this chain.
    enter->focus(Edit1, ComboBox1).focus(ComboBox1, DateTimePicker1).focus(DateTimePicker1, Button1);

    connect(Button1, &QPushButton::clicked, this, &TFdanjv_fukuan::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFdanjv_fukuan::Button2Click);
}

void TFdanjv_fukuan::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // FormShow runs on every show event, spontaneous ones included.
    FormShow();
}

void TFdanjv_fukuan::FormShow()
{
    // The payment date starts at today by store::clock().
    DateTimePicker1->setDate(store::clock().now().date());
    const bool in = danjv_leixing == suppliers::kStockIn;
    Label5->setText(in ? QStringLiteral("应付金额") : QStringLiteral("应 收 金额："));
    Label7->setText(in ? QStringLiteral("实付金额") : QStringLiteral("实收金额："));
    // These are cleared first, so a number that finds no document leaves the supplier, open amount
    // and amount blank while Label4 still shows the number passed in.
    Label2->clear();
    Label4->setText(danjv_bianhao);
    Label6->clear();
    Edit1->clear();
    Memo1->clear();
    ui::guarded(this, [this] {
        store::Database &db = *DM->ADOConnection1;
        // When findDocument finds nothing, only the operator list is filled.
        if (const auto d = suppliers::findDocument(db, danjv_bianhao)) {
            Label2->setText(d->supplier);
            Label4->setText(d->number);
            // The open amount goes both to the read-only label and, as the proposed payment, into
            // the amount box.
            const QString open = suppliers::openAmount(*d).toString();
            Label6->setText(open);
            Edit1->setText(open);
        }
        ComboBox1->clear();
        ComboBox1->addItems(suppliers::operatorNames(db));
        // No list entry is selected, and caozuoyuan is put in as typed text.
        ComboBox1->setCurrentIndex(-1);
        ComboBox1->setEditText(caozuoyuan);
    });
    // The proposed amount is selected and focused, so typing replaces it at once.
    Edit1->selectAll();
    Edit1->setFocus();
}

void TFdanjv_fukuan::Button1Click()
{
    // The amount box's caption, without its spacing and colon, names it in a refusal.
    const QString caption = Label7->text().remove(u' ').remove(u'：');
    store::Money amount;
    try {
        // Nothing paid is no payment, and a negative one would move the debt the wrong way.
        amount = store::positive(store::Money::parse(Edit1->text(), caption), caption);
    } catch (const store::Error &e) {
        // Nothing has been written yet; focus goes back to the amount for a correction.
        ui::showError(this, e.text());
        Edit1->setFocus();
        return;
    }
    // The operator is the combo's current text, typed or chosen.
    const suppliers::PaymentNote note{DateTimePicker1->date(), ComboBox1->currentText(),
                                      Memo1->toPlainText()};
    bool paid = false;
    bool refused = false;
    // A store::Refusal from payDocument is shown and closes the dialog as rejected. Any other
    // error passes to guarded and sets neither flag, so the dialog stays open for another try.
    ui::guarded(this, [&] {
        try {
            suppliers::payDocument(*DM->ADOConnection1, danjv_bianhao, amount, note);
            paid = true;
        } catch (const store::Refusal &r) {
            refused = true;
            ui::info(this, r.text());
        }
    });
    if (paid)
        accept();
    else if (refused)
        reject();
}

void TFdanjv_fukuan::Button2Click() { reject(); }
