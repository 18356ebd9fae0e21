/*
 * The running-accounts dialog lists supplier documents in the upper grid and the payments on them
 * in the lower one, and 查询 fills both from one suppliers::AccountsQuery built from the date and
 * supplier ticks. 单据付款 hands the current document's number and type to a payment dialog, and 删除单据
 * removes the current document through suppliers::deleteDocument. After either one, requery reads
 * both lists again and puts the selection back on the same document, or on its neighbour when it
 * is gone. The supplier lookup is filled each time the program shows the dialog, not when the
 * window system restores it.
 */
#include "accounts.h"

#include "documentpayment.h"
#include "placement.h"
#include "supplierops.h"

#include "store/datamodule.h"
#include "store/error.h"
#include "store/recordset.h"
#include "ui/daterangebar.h"
#include "ui/grid.h"
#include "ui/lookupcombo.h"
#include "ui/messages.h"
#include "ui/windows.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Collects the field names of the grid columns in column order, so each record set is given the
// same fields as the grid that shows it.
QStringList fieldsOf(const QList<ui::GridColumn> &columns)
{
    QStringList fields;
    for (const ui::GridColumn &c : columns)
        fields << c.field;
    return fields;
}
} // namespace

TFwanglai_zhangwu::TFwanglai_zhangwu(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFwanglai_zhangwu"));
    setWindowTitle(QStringLiteral("往来帐务"));
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // Every column in view where the screen allows, with room for the window manager's frame.
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    // The available area less 16 by 40 pixels for the frame, or the full 1000 by 660 when there is
    // no screen. On a 1280 by 720 area the room is 1264 by 680 and the window stays 1000 by 660;
    // on 1024 by 600 it is bounded to 1000 by 560.
    const QSize room = s ? s->availableGeometry().size() - QSize(16, 40) : QSize(1000, 660);
    resize(QSize(1000, 660).boundedTo(room));

    PageControl1 = new QTabWidget(this);
    TabSheet1 = new QWidget;
    PageControl1->addTab(TabSheet1, QStringLiteral("供货商所有单据"));

    GroupBox1 = new QGroupBox(QStringLiteral("操作"));
    Range = new ui::DateRangeBar(QStringLiteral("时间条件"), QStringLiteral("起始日期"),
                                 QStringLiteral("结束日期"));
    // These members point at the range bar's own controls rather than at separate widgets.
    CheckBox1 = Range->checkBox();
    DateTimePicker1 = Range->fromEdit();
    DateTimePicker2 = Range->toEdit();
    // The whole date in view.
    for (QDateEdit *e : {DateTimePicker1, DateTimePicker2})
        e->setMinimumWidth(120);
    CheckBox2 = new QCheckBox(QStringLiteral("供货商"));
    DBLookupComboboxEh1 = new ui::LookupCombo;
    DBLookupComboboxEh1->setObjectName(QStringLiteral("供货商"));
    DBLookupComboboxEh1->setAccessibleName(QStringLiteral("供货商"));
    DBLookupComboboxEh1->setMinimumWidth(160);
    // Button1Click sends currentText() as the 供货商 parameter, so the text shown in the box is what
    // the query filters on.
    DBLookupComboboxEh1->setColumns({{QStringLiteral("供货商"), QStringLiteral("供货商"), 150},
                                     {QStringLiteral("联系人"), QStringLiteral("联系人"), 80},
                                     {QStringLiteral("手机"), QStringLiteral("手机"), 110}},
                                    QStringLiteral("供货商"));
    Button1 = new QPushButton(QStringLiteral("查询"));
    Button2 = new QPushButton(QStringLiteral("单据付款"));
    Button3 = new QPushButton(QStringLiteral("删除单据"));
    auto *conditions = new QHBoxLayout;
    conditions->addWidget(Range);
    conditions->addSpacing(12);
    conditions->addWidget(CheckBox2);
    conditions->addWidget(DBLookupComboboxEh1);
    conditions->addStretch();
    auto *actions = new QHBoxLayout;
    actions->addWidget(Button1);
    actions->addWidget(Button2);
    actions->addWidget(Button3);
    actions->addStretch();
    auto *group = new QVBoxLayout(GroupBox1);
    group->addLayout(conditions);
    group->addLayout(actions);

    ADOQuery1 = new store::RecordSet(*DM->ADOConnection1, this);
    DBGridEh1 = new ui::Grid;
    DBGridEh1->setRecordSet(ADOQuery1);
    // Builds a money column whose caption is its field name and whose footer shows the column
    // total; the four amount columns use it.
    const auto sum = [](const QString &field, int width) {
        ui::GridColumn c{field, field, width};
        c.footerSum = true;
        return c;
    };
    // Each entry is field, caption and width; only the last one has a caption that differs from
    // its field.
    const QList<ui::GridColumn> documents = {
        {QStringLiteral("货单编号"), QStringLiteral("货单编号"), 110},
        {QStringLiteral("单据类型"), QStringLiteral("单据类型"), 60},
        {QStringLiteral("供货商"), QStringLiteral("供货商"), 120},
        {QStringLiteral("填表日期"), QStringLiteral("填表日期"), 85},
        sum(QStringLiteral("应付货款"), 85),
        sum(QStringLiteral("实付货款"), 85),
        sum(QStringLiteral("应收帐款"), 85),
        sum(QStringLiteral("实收帐款"), 85),
        {QStringLiteral("经手员工"), QStringLiteral("经手员工"), 70},
        {QStringLiteral("采购备注"), QStringLiteral("备注"), 120}};
    DBGridEh1->setColumns(documents);
    ADOQuery1->setClosedFields(fieldsOf(documents));

    GroupBox2 = new QGroupBox(QStringLiteral("付款记录"));
    ADOQuery2 = new store::RecordSet(*DM->ADOConnection1, this);
    DBGridEh2 = new ui::Grid;
    DBGridEh2->setRecordSet(ADOQuery2);
    const QList<ui::GridColumn> payments = {
        {QStringLiteral("付款日期"), QStringLiteral("付款日期"), 85},
        {QStringLiteral("供货商"), QStringLiteral("供货商"), 130},
        {QStringLiteral("货单编号"), QStringLiteral("货单编号"), 110},
        {QStringLiteral("类别"), QStringLiteral("类别"), 80},
        {QStringLiteral("金额"), QStringLiteral("金额"), 85},
        {QStringLiteral("经办人"), QStringLiteral("经办人"), 70},
        {QStringLiteral("备注"), QStringLiteral("备注"), 200}};
    DBGridEh2->setColumns(payments);
    ADOQuery2->setClosedFields(fieldsOf(payments));
    auto *paymentsLayout = new QVBoxLayout(GroupBox2);
    paymentsLayout->setContentsMargins(2, 2, 2, 2);
    paymentsLayout->addWidget(DBGridEh2);

    // The documents take three parts of any extra height and the payments two, and neither pane
    // can be dragged shut.
    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(DBGridEh1);
    split->addWidget(GroupBox2);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);

    auto *tab = new QVBoxLayout(TabSheet1);
    tab->addWidget(GroupBox1);
    tab->addWidget(split, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);

    // Choosing a supplier from the list means asking for it.
    connect(DBLookupComboboxEh1, &QComboBox::activated, CheckBox2,
            [this] { CheckBox2->setChecked(true); });
    connect(Button1, &QPushButton::clicked, this, &TFwanglai_zhangwu::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFwanglai_zhangwu::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFwanglai_zhangwu::Button3Click);
}

void TFwanglai_zhangwu::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only showings asked for by the program centre the dialog and reload the supplier lookup; a
    // restore from the window system leaves the conditions and the position as they were.
    if (!e->spontaneous()) {
        suppliers::centreOnScreen(this);
        FormShow();
    }
}

void TFwanglai_zhangwu::FormShow()
{
    Range->setToday();
    // The supplier lookup is read afresh on each showing, so suppliers added meanwhile appear; a
    // database error is handled inside guarded and does not stop the showing.
    ui::guarded(this, [this] {
        DBLookupComboboxEh1->load(*DM->ADOConnection1, QStringLiteral("select * from 供货商列表"));
    });
}

void TFwanglai_zhangwu::Button1Click()
{
    ui::guarded(this, [this] {
        // Both lists open with the same parameters, and q.documents() and q.payments() give the
        // statement for each. For example, with the date range ticked and the supplier not, params
        // holds only the dates from dateParams and both lists are limited by date alone.
        const suppliers::AccountsQuery q{Range->isTicked(), CheckBox2->isChecked()};
        // Documents carry their day without a time: both days are included as they are.
        store::Params params = q.dayRange ? Range->dateParams() : store::Params();
        if (q.supplier)
            params.set(QStringLiteral("供货商"), DBLookupComboboxEh1->currentText());
        // The documents open first; if that throws, the lambda ends and the payments are not read.
        ADOQuery1->open(q.documents(), params);
        ADOQuery2->open(q.payments(), params);
    });
}

void TFwanglai_zhangwu::requery(const QString &number)
{
    ui::guarded(this, [&] {
        // A list not yet opened by 查询 stays closed, so an early payment or delete leaves both
        // grids empty.
        if (ADOQuery2->isOpen())
            ADOQuery2->requery();
        if (!ADOQuery1->isOpen())
            return;
        // The row index is kept so a vanished document can be replaced by the row in its place.
        // For example, when the document was row 4 of 5 and is deleted, 4 rows remain and min(4,
        // 3) selects row 3, the new last row.
        const int was = ADOQuery1->currentRow();
        ADOQuery1->requery();
        // A linear search on 货单编号, where the first matching row becomes current.
        for (int r = 0; r < ADOQuery1->rowCount(); ++r)
            if (ADOQuery1->valueAt(r, "货单编号").toString() == number) {
                ADOQuery1->setCurrentRow(r);
                return;
            }
        // The document is gone: the row that took its place.
        if (ADOQuery1->rowCount() > 0)
            ADOQuery1->setCurrentRow(std::min(was, ADOQuery1->rowCount() - 1));
    });
}

TFdanjv_fukuan *TFwanglai_zhangwu::paymentDialog()
{
    // A registered instance is preferred. Otherwise one is made with this dialog as parent and
    // held in a QPointer, so it is made again if it has been deleted.
    if (auto *d = ui::instanceOf<TFdanjv_fukuan>())
        return d;
    if (!m_ownPayment)
        m_ownPayment = new TFdanjv_fukuan(this);
    return m_ownPayment;
}

void TFwanglai_zhangwu::Button2Click()
{
    // Nothing listed, nothing to pay.
    if (!ADOQuery1->isOpen() || ADOQuery1->eof())
        return;
    QString number;
    TFdanjv_fukuan *d = paymentDialog();
    // The number and type are set before exec because the payment dialog reads them when it is
    // shown; if reading them fails, no dialog is shown.
    if (!ui::guarded(this, [&] {
            number = ADOQuery1->text(QStringLiteral("货单编号"));
            d->danjv_leixing = ADOQuery1->text(QStringLiteral("单据类型"));
            d->danjv_bianhao = number;
        }))
        return;
    // The lists are read again whether the payment was made or not.
    d->exec();
    requery(number);
}

void TFwanglai_zhangwu::Button3Click()
{
    // Unlike 单据付款, which returns without a word, an empty list here gets a message.
    if (!ADOQuery1->isOpen() || ADOQuery1->eof()) {
        ui::info(this, suppliers::kNoDocumentToDelete);
        return;
    }
    // Nothing is deleted unless the operator confirms.
    if (!ui::confirm(this, QStringLiteral("确实要删除该单据吗？"), QStringLiteral("viravu")))
        return;
    QString number;
    // If reading the number fails it stays empty, and requery then keeps the selection by
    // position; if the delete itself fails, requery still runs and finds the document again.
    ui::guarded(this, [&] {
        number = ADOQuery1->text(QStringLiteral("货单编号"));
        suppliers::deleteDocument(*DM->ADOConnection1, number);
    });
    requery(number);
}
