/*
 * Signed-bill lookup window plus the builder of its printed listing. Button1Click opens the search
 * with the name filter and the range's days. listedLines turns the open rows into SignedBillLine
 * values, looking up each member card's name once. Button2Click feeds those lines to
 * signedBillReport and previews the result. Button3Click fills the collection dialog from the
 * current row, runs it modally and then searches again. collectionDialog takes an existing
 * instance found by ui::instanceOf, else one this window owns.
 */
#include "signedbillquery.h"

#include "billops.h"
#include "collectiondialog.h"

#include "store/datamodule.h"
#include "store/recordset.h"
#include "ui/daterangebar.h"
#include "ui/grid.h"
#include "ui/messages.h"
#include "ui/windows.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace sales {

ui::ListingReport signedBillReport(const QList<SignedBillLine> &lines, const QDate &from,
                                   const QDate &to)
{
    ui::ListingReport r;
    r.title = QStringLiteral("签单报表");
    const QString day = QStringLiteral("yyyy-MM-dd");
    // Both days are written as yyyy-MM-dd, between 时间从 and 至.
    r.caption = QStringLiteral("时间从") + from.toString(day) + QStringLiteral("至") + to.toString(day);
    // The caption order here must match the field order of each row built below.
    r.columns = {{QStringLiteral("客户姓名"), 40, 100},
                 {QStringLiteral("购物日期"), 144, 136},
                 {QStringLiteral("产品名称"), 284, 180},
                 {QStringLiteral("数量"), 468, 64, true},
                 {QStringLiteral("配送工"), 548, 90},
                 {QStringLiteral("签单人姓名"), 642, 110}};
    // One printed row per line, in the same order as the columns; the customer comes from the
    // member name, not the card.
    for (const SignedBillLine &l : lines)
        r.rows << QStringList{l.customer, l.time, l.product, l.quantity, l.cashier, l.signer};
    return r;
}

} // namespace sales

Tqiandan_chaxun::Tqiandan_chaxun(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Tqiandan_chaxun"));
    setWindowTitle(QStringLiteral("签单查询"));
    // The size set before maximising is the geometry the window returns to when it is restored.
    resize(1000, 680); // the size it restores to
    setWindowState(Qt::WindowMaximized);

    // Widgets made without a parent become children of this window once their layouts are
    // installed on it.
    Edit1 = new QLineEdit;
    Edit1->setMaximumWidth(200);
    auto *name = new QLabel(QStringLiteral("客户名称"));
    name->setBuddy(Edit1);
    Range = new ui::DateRangeBar(QString(), QStringLiteral("时间从"), QStringLiteral("到"));
    DateTimePicker1 = Range->fromEdit();
    DateTimePicker2 = Range->toEdit();
    Button1 = new QPushButton(QStringLiteral("查询"));
    Button2 = new QPushButton(QStringLiteral("打印"));
    Button3 = new QPushButton(QStringLiteral("签单归还"));

    GroupBox1 = new QGroupBox(QStringLiteral("查询条件"));
    auto *criteria = new QHBoxLayout(GroupBox1);
    criteria->addWidget(name);
    criteria->addWidget(Edit1, 1);
    criteria->addWidget(Range);
    for (QPushButton *b : {Button1, Button2, Button3})
        criteria->addWidget(b);
    criteria->addStretch();

    ADOQuery1 = new store::RecordSet(*DM->ADOConnection1, this);
    DBGridEh1 = new ui::Grid;
    DBGridEh1->setRecordSet(ADOQuery1);
    // The field name doubles as the column caption.
    const auto col = [](const char *field, int width) {
        return ui::GridColumn{QString::fromUtf8(field), QString::fromUtf8(field), width};
    };
    DBGridEh1->setColumns({col("销售单号", 110), col("日期时间", 150), col("品名", 160),
                           col("条形码", 120), col("销售价", 70), col("数量", 60),
                           col("金额合计", 80), col("操作员", 80), col("签单人", 90)});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(DBGridEh1, 1);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
}

void Tqiandan_chaxun::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

// Only the range is reset on show; the name filter and the last list stay.
void Tqiandan_chaxun::FormShow() { Range->setToday(); }

void Tqiandan_chaxun::Button1Click()
{
    ui::guarded(this, [this] {
        ADOQuery1->open(sales::kSignedBillSearch,
                        sales::signedBillParams(Edit1->text(), Range->from(), Range->to()));
    });
}

QList<sales::SignedBillLine> Tqiandan_chaxun::listedLines() const
{
    QList<sales::SignedBillLine> lines;
    // With no search run yet the print gets no lines.
    if (!ADOQuery1->isOpen())
        return lines;
    store::Database &db = *DM->ADOConnection1;
    // Several bills on one card cost one name lookup.
    QHash<QString, QString> names; // by card, each looked up once
    const auto shown = [this](int row, const char *field) {
        const int c = ADOQuery1->fieldIndex(QString::fromUtf8(field));
        // The grid model's display text is printed, so values appear as the grid shows them rather
        // than as raw field values.
        return ADOQuery1->data(ADOQuery1->index(row, c)).toString();
    };
    for (int row = 0; row < ADOQuery1->rowCount(); ++row) {
        const QString card = ADOQuery1->valueAt(row, QStringLiteral("会员卡号")).toString();
        // A bill without a card is never looked up; names.value of a missing key gives an empty
        // QString, so its customer prints blank.
        if (!card.isEmpty() && !names.contains(card))
            names.insert(card, sales::memberName(db, card));
        lines << sales::SignedBillLine{names.value(card), shown(row, "日期时间"),
                                       shown(row, "品名"), shown(row, "数量"),
                                       shown(row, "操作员"), shown(row, "签单人")};
    }
    return lines;
}

void Tqiandan_chaxun::Button2Click()
{
    ui::guarded(this, [this] {
        const ui::ListingReport r =
            sales::signedBillReport(listedLines(), Range->from(), Range->to());
        ui::previewReport(this, ui::listingLayout(r, r.title));
    });
}

Tfqiandan_shoukuan *Tqiandan_chaxun::collectionDialog()
{
    // A dialog that ui::instanceOf finds is shared with the rest of the program and takes
    // precedence.
    if (auto *d = ui::instanceOf<Tfqiandan_shoukuan>())
        return d;
    // The private dialog is made once and kept in a QPointer, which turns null if the dialog is
    // deleted, so a new one is then made.
    if (!m_ownDialog)
        m_ownDialog = new Tfqiandan_shoukuan(this);
    return m_ownDialog;
}

void Tqiandan_chaxun::Button3Click()
{
    // No open list, or a cursor past the last row, leaves nothing to collect.
    if (!ADOQuery1->isOpen() || ADOQuery1->eof())
        return;
    Tfqiandan_shoukuan *d = collectionDialog();
    // guarded reports success; the dialog is run only when its fields were all filled.
    const bool ready = ui::guarded(this, [&] {
        const QString card = ADOQuery1->text(QStringLiteral("会员卡号"));
        d->Edit1->setText(sales::memberName(*DM->ADOConnection1, card));
        d->SaleNo = ADOQuery1->text(QStringLiteral("销售单号"));
        d->CardNo = card;
    });
    if (!ready)
        return;
    // The list is searched again after the dialog, whether or not it collected the bill.
    d->exec();
    // A collected bill is no longer open and leaves the list.
    Button1Click();
}
