/*
 * Runs the product picker: a searchable product grid on the left, and on the right the chosen
 * lines, which are rows of a basket table kept under this dialog's WindowKey rather than in
 * memory. A double-click, or Enter in the list, adds the current product as one line through
 * stock::addLines and then reopens the chosen lines with the newest one current. Button1 removes
 * the current chosen line. Each showing that is not spontaneous reloads all products and empties
 * this key's basket, the destructor empties it once more, and done() posts any pending edit so the
 * caller finds complete lines.
 */
#include "itempicker.h"

#include "products.h"
#include "stockdocs.h"

#include "store/datamodule.h"
#include "store/productindex.h"
#include "store/recordset.h"
#include "ui/doclinesgrid.h"
#include "ui/enterkeys.h"
#include "ui/grid.h"
#include "ui/messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// Every record set and basket call in this file goes through this one shared connection.
store::Database &db() { return *DM->ADOConnection1; }

// The same pattern is bound to all three parameters, so text found in the name, barcode or product
// number selects the row. For example, "12" matches barcode "6901234" as well as the name "A12".
const QString kSearchSql = QStringLiteral(
    "select * from 产品列表 where 品名 like :品名 or 条形码 like :条形码 or 商品编号 like :商品编号");
} // namespace

TFruku_add_add::TFruku_add_add(QWidget *parent)
    : QDialog(parent), WindowKey(stock::newWindowKey())
{
    setObjectName(QStringLiteral("TFruku_add_add"));
    setWindowTitle(QStringLiteral("增加商品"));
    setModal(true);
    resize(1000, 560);

    ADOQuery1 = new store::RecordSet(db(), this);
    ADOQuery2 = new store::RecordSet(db(), this);

    GroupBox1 = new QGroupBox(QStringLiteral("待选商品"));
    Label1 = new QLabel(QStringLiteral("输入产品编号或者条形码或名称查询"));
    Edit1 = new QLineEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label1->setBuddy(Edit1);
    DBGridEh1 = new ui::Grid;
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setRecordSet(ADOQuery1);
    // The product grid is read-only and selects whole rows, so a double-click picks a product
    // instead of starting an edit.
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setColumns({{QStringLiteral("品名"), QStringLiteral("品名"), 120},
                           {QStringLiteral("条形码"), QStringLiteral("条形码"), 110},
                           {QStringLiteral("商品编号"), QStringLiteral("商品编号"), 66},
                           {QStringLiteral("销售价"), QStringLiteral("销售价"), 54},
                           {QStringLiteral("成本"), QStringLiteral("成本"), 54}});
    auto *left = new QVBoxLayout(GroupBox1);
    auto *search = new QHBoxLayout;
    search->addWidget(Label1);
    search->addWidget(Edit1, 1);
    left->addLayout(search);
    left->addWidget(DBGridEh1, 1);

    GroupBox2 = new QGroupBox(QStringLiteral("已选商品"));
    Button1 = new QPushButton(QStringLiteral("删除"));
    // Enter belongs to the search box and the lists, never to this button.
    Button1->setAutoDefault(false);
    DBGridEh2 = new ui::DocLinesGrid;
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setRecordSet(ADOQuery2, {{QStringLiteral("品名"), QStringLiteral("品名"), 110},
                                        {QStringLiteral("条形码"), QStringLiteral("条形码"), 110},
                                        {QStringLiteral("进价"), QStringLiteral("进价"), 54},
                                        {QStringLiteral("数量"), QStringLiteral("数量"), 54},
                                        {QStringLiteral("金额"), QStringLiteral("金额"), 60}});
    DBGridEh2->footer()->hide();
    DBGridEh2->setAmountRule(stock::lineAmount);
    // The chosen lines go into either document; the column is titled as the stock-in's.
    DBGridEh2->setLineCheck([this] {
        stock::checkLine(stock::Document::StockIn, stock::currentLine(*ADOQuery2));
    });
    auto *right = new QVBoxLayout(GroupBox2);
    auto *tools = new QHBoxLayout;
    tools->addWidget(Button1);
    tools->addStretch();
    right->addLayout(tools);
    right->addWidget(DBGridEh2, 1);

    auto *h = new QHBoxLayout(this);
    h->addWidget(GroupBox1, 1);
    h->addWidget(GroupBox2, 1);

    connect(Edit1, &QLineEdit::textChanged, this, &TFruku_add_add::Edit1Change);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this,
            [this] { DBGridEh1DblClick(); });
    connect(Button1, &QPushButton::clicked, this, &TFruku_add_add::Button1Click);
    // Keyboard picking: Enter in the search box goes to the list, Enter in the list picks.
    m_enterKeys = new ui::EnterKeys(this);
    m_enterKeys->focus(Edit1, DBGridEh1).run(DBGridEh1, [this] { DBGridEh1DblClick(); });
}

TFruku_add_add::~TFruku_add_add()
{
    // At shutdown DM may already be gone or its connection closed; in that case the basket is left
    // as it is.
    if (DM && DM->ADOConnection1->isOpen()) {
        try {
            stock::clearBasket(db(), stock::kPickerBasket, WindowKey);
        } catch (const store::Error &) {
            // Left behind under a key no window will use again; harmless.
        }
    }
}

void TFruku_add_add::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void TFruku_add_add::FormShow()
{
    // The basket is cleared before openChosen reads it, so the right grid starts empty, not with
    // lines from an earlier showing.
    ui::guarded(this, [this] {
        ADOQuery1->open(stock::kAllProducts);
        stock::clearBasket(db(), stock::kPickerBasket, WindowKey);
        openChosen(false);
    });
    // The focus is set outside the guard, so the search box gets it even when a query fails.
    Edit1->setFocus();
}

void TFruku_add_add::openChosen(bool toLast)
{
    ADOQuery2->open(stock::basketSql(stock::kPickerBasket), stock::basketParams(WindowKey));
    // The emptiness check keeps setCurrentRow from getting -1, and moving to the last row makes
    // the line just added the current one.
    if (toLast && !ADOQuery2->isEmpty())
        ADOQuery2->setCurrentRow(ADOQuery2->rowCount() - 1);
}

void TFruku_add_add::Edit1Change(const QString &text)
{
    // Stored codes carry no blanks around them; a typed one is read the same way.
    const QString like = u'%' + stock::productCode(text) + u'%';
    ui::guarded(this, [&] {
        // What opens is the sql and params that store::throughProductIndex returns, not kSearchSql
        // itself.
        const store::IndexedStatement run = store::throughProductIndex(
            db(), kSearchSql, {{"品名", like}, {"条形码", like}, {"商品编号", like}});
        ADOQuery1->open(run.sql, run.params);
    });
}

void TFruku_add_add::DBGridEh1DblClick()
{
    // At eof no product is current, for example after a search that found nothing, so there is
    // nothing to add.
    if (ADOQuery1->eof())
        return;
    ui::guarded(this, [this] {
        const stock::ProductHit p{ADOQuery1->text("品名"), ADOQuery1->text("条形码"),
                                  ADOQuery1->money("成本")};
        // Whatever is being typed in a chosen line is posted first, because openChosen then
        // reopens that record set.
        DBGridEh2->finishEdit();
        stock::addLines(db(), stock::kPickerBasket, WindowKey, {stock::pickedLine(p)});
        openChosen(true);
    });
}

void TFruku_add_add::Button1Click()
{
    // A line still being edited counts as current even at eof, so a new unposted line can also be
    // removed.
    if (ADOQuery2->eof() && !ADOQuery2->isEditing())
        return;
    ui::guarded(this, [this] { ADOQuery2->remove(); });
}

void TFruku_add_add::done(int result)
{
    // The caller reads the chosen lines from the table: a price or quantity still being
    // typed is posted first.
    DBGridEh2->finishEdit();
    QDialog::done(result);
}
