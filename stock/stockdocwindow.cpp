#include "stockdocwindow.h"

#include "itempicker.h"
#include "products.h"

#include "store/datamodule.h"
#include "store/recordset.h"
#include "store/runtime.h"
#include "ui/amountedit.h"
#include "ui/doclinesgrid.h"
#include "ui/enterkeys.h"
#include "ui/grid.h"
#include "ui/errortexts.h"
#include "ui/lookupcombo.h"
#include "ui/messages.h"
#include "ui/windows.h"

#include <QAbstractItemDelegate>
#include <QChildEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using store::Money;

namespace {
store::Database &db() { return *DM->ADOConnection1; }

QDate today() { return store::clock().now().date(); }

// A scanner's barcode is at least this long (EAN-8); no price or quantity is typed so long.
constexpr int kShortestScan = 8;

// A character of a code, not a shortcut.
bool isCodeCharacter(const QKeyEvent *e)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString t = e->text();
    return t.size() == 1 && t.front().isPrint() && !t.front().isSpace();
}

QLabel *captionFor(const QString &text, QWidget *buddy)
{
    auto *l = new QLabel(text);
    l->setBuddy(buddy);
    return l;
}
} // namespace

StockDocWindow::StockDocWindow(const StockDocKind &kind, QWidget *parent)
    : QWidget(parent, Qt::Window), WindowKey(stock::newWindowKey()), m_kind(kind)
{
    setObjectName(kind.className);
    setWindowTitle(kind.caption);
    resize(900, 620);

    ADOQuery1 = new store::RecordSet(db(), this);

    Label1 = new QLabel(kind.heading);
    QFont big = Label1->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    Label1->setFont(big);
    Label1->setAlignment(Qt::AlignCenter);

    DBLookupComboboxEh1 = new ui::LookupCombo;
    DBLookupComboboxEh1->setObjectName(QStringLiteral("DBLookupComboboxEh1"));
    DBLookupComboboxEh1->setColumns({{QStringLiteral("供货商"), QStringLiteral("供货商"), 160},
                                     {QStringLiteral("联系人"), QStringLiteral("联系人"), 80},
                                     {QStringLiteral("手机"), QStringLiteral("手机"), 110}},
                                    QStringLiteral("供货商"));
    DBLookupComboboxEh1->setMinimumWidth(180);
    DateTimePicker1 = new QDateEdit;
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Edit1 = new QLineEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit2 = new QLineEdit;
    Edit2->setObjectName(QStringLiteral("Edit2"));

    auto *top = new QGridLayout;
    top->addWidget(captionFor(QStringLiteral("供货商信息"), DBLookupComboboxEh1), 0, 0);
    top->addWidget(DBLookupComboboxEh1, 0, 1);
    top->addWidget(captionFor(QStringLiteral("日期："), DateTimePicker1), 0, 2);
    top->addWidget(DateTimePicker1, 0, 3);
    top->addWidget(captionFor(kind.numberCaption, Edit1), 0, 4);
    top->addWidget(Edit1, 0, 5);
    top->addWidget(captionFor(QStringLiteral("条形码快速定位"), Edit2), 1, 0);
    top->addWidget(Edit2, 1, 1);
    top->setColumnStretch(1, 2);
    top->setColumnStretch(5, 1);

    DBGridEh1 = new ui::DocLinesGrid;
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setRecordSet(ADOQuery1, {{QStringLiteral("品名"), QStringLiteral("品名"), 220},
                                        {QStringLiteral("条形码"), QStringLiteral("条形码"), 150},
                                        {QStringLiteral("进价"), kind.priceTitle, 100},
                                        {QStringLiteral("数量"), QStringLiteral("数量"), 90},
                                        {QStringLiteral("金额"), QStringLiteral("金额"), 110}});
    DBGridEh1->setSum(db(), stock::basketSumSql(kind.basket), QStringLiteral("合计金额："),
                      stock::basketParams(WindowKey));
    DBGridEh1->grid()->horizontalHeader()->setStretchLastSection(true);
    DBGridEh1->setAmountRule(stock::lineAmount);
    DBGridEh1->setLineCheck(
        [this] { stock::checkLine(m_kind.type, stock::currentLine(*ADOQuery1)); });

    Edit3 = new ui::AmountEdit(kind.dueCaption);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit4 = new ui::AmountEdit(kind.paidCaption);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMinimumWidth(120);
    Edit5 = new QLineEdit;
    Edit5->setObjectName(QStringLiteral("Edit5"));

    auto *amounts = new QGridLayout;
    amounts->addWidget(captionFor(kind.dueCaption, Edit3), 0, 0);
    amounts->addWidget(Edit3, 0, 1);
    amounts->addWidget(captionFor(kind.paidCaption, Edit4), 0, 2);
    amounts->addWidget(Edit4, 0, 3);
    amounts->addWidget(captionFor(QStringLiteral("经办人："), ComboBox1), 1, 0);
    amounts->addWidget(ComboBox1, 1, 1);
    amounts->addWidget(captionFor(QStringLiteral("备注："), Edit5), 1, 2);
    amounts->addWidget(Edit5, 1, 3);
    amounts->setColumnStretch(1, 1);
    amounts->setColumnStretch(3, 2);

    Button1 = new QPushButton(QStringLiteral("增加商品"));
    Button2 = new QPushButton(kind.deleteCaption);
    Button3 = new QPushButton(QStringLiteral("保存"));
    Button4 = new QPushButton(QStringLiteral("退出"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {Button1, Button2, Button3, Button4})
        buttons->addWidget(b);

    auto *v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addLayout(top);
    v->addWidget(DBGridEh1, 1);
    v->addLayout(amounts);
    v->addLayout(buttons);

    // A scan while the basket has the focus still goes to the quick-locate box.
    DBGridEh1->grid()->installEventFilter(this);
    DBGridEh1->grid()->viewport()->installEventFilter(this);

    connect(Edit2, &QLineEdit::textChanged, this, &StockDocWindow::Edit2Change);
    connect(Edit2, &QLineEdit::returnPressed, this, &StockDocWindow::Edit2Enter);
    connect(DBGridEh1, &ui::DocLinesGrid::linePosted, this, &StockDocWindow::refillAmounts);
    connect(Button1, &QPushButton::clicked, this, &StockDocWindow::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &StockDocWindow::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &StockDocWindow::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &StockDocWindow::Button4Click);
}

StockDocWindow::~StockDocWindow()
{
    // The lines of a document never saved go with the window.
    if (DM && DM->ADOConnection1->isOpen()) {
        try {
            stock::clearBasket(db(), m_kind.basket, WindowKey);
        } catch (const store::Error &) {
            // Left behind under a key no window will use again; harmless.
        }
    }
}

void StockDocWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Restoring from the task bar is no new showing.
    if (!e->spontaneous())
        FormShow();
}

bool StockDocWindow::eventFilter(QObject *watched, QEvent *e)
{
    ui::Grid *grid = DBGridEh1->grid();
    if (watched == grid->viewport() && e->type() == QEvent::ChildPolished) {
        // A cell editor: watched for a scan that lands in a price or quantity.
        if (auto *editor = qobject_cast<QLineEdit *>(static_cast<QChildEvent *>(e)->child()))
            editor->installEventFilter(this);
    } else if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        auto *editor = qobject_cast<QLineEdit *>(watched);
        if (editor && editor->parentWidget() == grid->viewport() && ui::EnterKeys::isEnter(e))
            return takeScanFromCell(editor);
        // A cell that takes no input: the characters are a code for the quick-locate box.
        const int column = grid->currentIndex().column();
        if (watched == grid && isCodeCharacter(k) && column != ADOQuery1->fieldIndex("进价")
            && column != ADOQuery1->fieldIndex("数量")) {
            Edit2->setFocus();
            QKeyEvent copy(k->type(), k->key(), k->modifiers(), k->text());
            QCoreApplication::sendEvent(Edit2, &copy);
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// A whole barcode typed into a price or quantity cell came from the scanner: the cell keeps
// its value and the product is added as a scan into the quick-locate box would add it.
bool StockDocWindow::takeScanFromCell(QLineEdit *editor)
{
    const QString text = editor->text().trimmed();
    if (text.size() < kShortestScan)
        return false;
    std::optional<stock::ProductHit> hit;
    ui::guarded(this, [&] { hit = stock::productByBarcode(db(), text); });
    if (!hit)
        return false;
    QAbstractItemDelegate *delegate = DBGridEh1->grid()->itemDelegate();
    emit delegate->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    Edit2->setFocus();
    Edit2->setText(text);
    return true;
}

void StockDocWindow::FormShow()
{
    DateTimePicker1->setDate(today());
    Edit3->clear();
    Edit4->clear();
    // Half a code left from last time would spoil the first scan.
    Edit2->clear();
    ui::guarded(this, [this] {
        DBLookupComboboxEh1->load(db(), QStringLiteral("select * from 供货商列表"));
        // Only this window's lines: another window's document stays as it is.
        stock::clearBasket(db(), m_kind.basket, WindowKey);
        openBasket(false);
        const QString typed = ComboBox1->currentText();
        ComboBox1->clear();
        store::Query ops = db().query(QStringLiteral("select * from 登陆表"));
        for (ops.first(); !ops.eof(); ops.next())
            ComboBox1->addItem(ops.text("用户名"));
        ComboBox1->setCurrentIndex(-1);
        ComboBox1->setEditText(typed);
    });
    showNextNumber();
    Edit2->setFocus();
}

void StockDocWindow::openBasket(bool toLast)
{
    ADOQuery1->open(stock::basketSql(m_kind.basket), stock::basketParams(WindowKey));
    if (toLast && !ADOQuery1->isEmpty())
        ADOQuery1->setCurrentRow(ADOQuery1->rowCount() - 1);
    DBGridEh1->refreshFooter();
}

void StockDocWindow::showNextNumber()
{
    Edit1->clear();
    ui::guarded(this,
                [&] { Edit1->setText(stock::takeDocumentNo(db(), m_kind.type, today())); });
}

void StockDocWindow::refillAmounts()
{
    ui::guarded(this, [this] {
        Edit3->setValue(stock::basketTotal(db(), m_kind.basket, WindowKey));
        Edit4->setText(Edit3->text());
    });
}

void StockDocWindow::Edit2Change(const QString &typed)
{
    // Stored codes carry no blanks around them; a typed one is read the same way.
    const QString text = stock::productCode(typed);
    if (text.isEmpty())
        return;
    ui::guarded(this, [&] {
        const std::optional<stock::ProductHit> p = stock::productByBarcode(db(), text);
        // Not yet a whole barcode: a scanner's characters build up until one matches.
        if (!p)
            return;
        DBGridEh1->finishEdit();
        stock::addLines(db(), m_kind.basket, WindowKey, {stock::scannedLine(*p, text)});
        openBasket(true);
        refillAmounts();
        Edit2->clear();
    });
}

void StockDocWindow::Edit2Enter()
{
    // A scanner ends its code with Enter: a code that matched is already gone from the box.
    const QString text = stock::productCode(Edit2->text());
    if (text.isEmpty())
        return;
    ui::info(this, QStringLiteral("没有条形码为“%1”的商品。").arg(text));
    // The next scan replaces the unknown code instead of adding to it.
    Edit2->selectAll();
}

TFruku_add_add *StockDocWindow::picker()
{
    if (auto *p = ui::instanceOf<TFruku_add_add>())
        return p;
    if (!m_ownPicker)
        m_ownPicker = new TFruku_add_add(this);
    return m_ownPicker;
}

void StockDocWindow::Button1Click()
{
    if (!DBGridEh1->finishEdit())
        return;
    TFruku_add_add *p = picker();
    p->exec();
    ui::guarded(this, [&] {
        const QList<stock::DocLine> chosen =
            stock::basketLines(db(), stock::kPickerBasket, p->WindowKey);
        if (chosen.isEmpty())
            return;
        store::Transaction tx(db());
        stock::addLines(db(), m_kind.basket, WindowKey, chosen);
        tx.commit();
        openBasket(true);
        refillAmounts();
    });
}

void StockDocWindow::Button2Click()
{
    if (ADOQuery1->eof() && !ADOQuery1->isEditing())
        return;
    if (ui::guarded(this, [this] { ADOQuery1->remove(); })) {
        DBGridEh1->refreshFooter();
        refillAmounts();
    }
}

void StockDocWindow::Button3Click()
{
    // A price or quantity still in its cell is part of the document.
    if (!DBGridEh1->finishEdit())
        return;
    save();
}

void StockDocWindow::save()
{
    const bool in = m_kind.type == stock::Document::StockIn;
    const QString shownNo = Edit1->text();
    // Said before the amounts are read: two empty boxes would hide the real reason.
    if (ADOQuery1->isEmpty()) {
        ui::info(this, stock::kNothingToSave);
        return;
    }
    stock::SavedDocument done;
    try {
        stock::DocumentHeader h;
        h.supplier = DBLookupComboboxEh1->currentText();
        h.date = DateTimePicker1->date();
        h.due = Edit3->value();
        h.paid = Edit4->value();
        h.handler = ComboBox1->currentText();
        h.remark = Edit5->text();
        // Refused before any question: the answer would not change the refusal.
        const QList<stock::DocLine> lines = stock::basketLines(db(), m_kind.basket, WindowKey);
        stock::checkDocument(m_kind.type, h, lines);
        // The stock may be known to be wrong: sending back more than it shows is allowed when
        // the operator says so.
        if (!in) {
            const QList<stock::Shortage> shortages = stock::shortages(db(), lines);
            if (!shortages.isEmpty()
                && !ui::confirm(this, stock::shortageQuestion(shortages),
                                stock::kShortageCaption))
                return;
        }
        // A debt that no supplier would carry is easily a supplier not chosen.
        const Money unsettled = stock::unsettledPart(h.due, h.paid);
        if (!unsettled.isZero() && !stock::supplierExists(db(), h.supplier)
            && !ui::confirm(this, stock::unknownSupplierQuestion(m_kind.type, h.supplier, unsettled),
                            stock::kUnknownSupplierCaption))
            return;
        done = in ? stock::saveStockIn(db(), WindowKey, h, today())
                  : stock::saveStockOut(db(), WindowKey, h, today());
    } catch (const store::Refusal &r) {
        ui::info(this, r.text());
        return;
    } catch (const store::Error &e) {
        // Rolled back: nothing of the document is stored and its lines are still here.
        ui::info(this, (in ? stock::kStockInFailed : stock::kStockOutFailed) + u'\n'
                           + ui::errorBoxText(e));
        return;
    }

    QString text = in ? stock::kStockInDone : stock::kStockOutDone;
    // Another workstation booked the number shown meanwhile; the paper copy needs the real one.
    if (done.number != shownNo)
        text += QStringLiteral("\n单号：%1").arg(done.number);
    ui::info(this, text);

    ComboBox1->setEditText(QString());
    ui::guarded(this, [this] { openBasket(false); });
    showNextNumber();
    Edit2->setFocus();
}

void StockDocWindow::Button4Click() { close(); }
