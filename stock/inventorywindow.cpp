/*
 * Builds the stock summary window: a barcode and name search panel above a grid fed by one record
 * set on the shared connection. Each showing that is not spontaneous runs FormShow, which enables
 * the stock-in and stock-out menu actions by the operator's rights, clears both boxes and reloads
 * every row. A barcode typed into Edit1 fills Edit2 with its product's name, and only Button1 runs
 * the name search. The two menu actions bring up long-lived document windows found by class name,
 * and database work runs inside ui::guarded.
 */
#include "inventorywindow.h"

#include "stockinwindow.h"
#include "stockoutwindow.h"
#include "stockqueries.h"

#include "desk/rights.h"
#include "store/datamodule.h"
#include "store/recordset.h"
#include "store/runtime.h"
#include "ui/grid.h"
#include "ui/messages.h"
#include "ui/windows.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFkucun_zongbiao::TFkucun_zongbiao(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TFkucun_zongbiao"));
    setWindowTitle(QStringLiteral("库存总表"));
    resize(620, 560);

    N1 = menuBar()->addAction(QStringLiteral("入库"));
    N2 = menuBar()->addAction(QStringLiteral("出库"));
    N3 = menuBar()->addAction(QStringLiteral("退出"));

    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Label1 = new QLabel(QStringLiteral("条形码"));
    Edit1 = new QLineEdit;
    Label1->setBuddy(Edit1);
    Label2 = new QLabel(QStringLiteral("商品名"));
    Edit2 = new QLineEdit;
    Label2->setBuddy(Edit2);
    Button1 = new QPushButton(QStringLiteral("查找"));
    auto *panel = new QHBoxLayout(Panel1);
    panel->addWidget(Label1);
    panel->addWidget(Edit1, 1);
    panel->addSpacing(12);
    panel->addWidget(Label2);
    panel->addWidget(Edit2, 1);
    panel->addSpacing(12);
    panel->addWidget(Button1);

    // Parented to the window, so it is deleted with it; it uses the shared DM connection.
    ADOQuery1 = new store::RecordSet(*DM->ADOConnection1, this);
    DBGridEh1 = new ui::Grid;
    DBGridEh1->setRecordSet(ADOQuery1);
    // Only the stock and value columns set footerSum, so only they get a sum under the grid.
    ui::GridColumn onHand{QStringLiteral("当前库存"), QStringLiteral("当前库存"), 110};
    onHand.footerSum = true;
    ui::GridColumn value{QStringLiteral("库存总额"), QStringLiteral("库存总额"), 120};
    value.footerSum = true;
    DBGridEh1->setColumns({{QStringLiteral("品名"), QStringLiteral("品名"), 180}, onHand,
                           {QStringLiteral("单位成本"), QStringLiteral("单位成本"), 100}, value});

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(Panel1);
    layout->addWidget(DBGridEh1, 1);
    setCentralWidget(central);

    // Edit1 answers each keystroke; Edit2 has no handler, and its text is searched only when
    // Button1 is clicked.
    connect(Edit1, &QLineEdit::textChanged, this, &TFkucun_zongbiao::Edit1Change);
    connect(Button1, &QPushButton::clicked, this, &TFkucun_zongbiao::Button1Click);
    connect(N1, &QAction::triggered, this, &TFkucun_zongbiao::N1Click);
    connect(N2, &QAction::triggered, this, &TFkucun_zongbiao::N2Click);
    connect(N3, &QAction::triggered, this, &TFkucun_zongbiao::N3Click);
}

void TFkucun_zongbiao::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // Restoring from the task bar is no new showing.
    if (!e->spontaneous())
        FormShow();
}

void TFkucun_zongbiao::FormShow()
{
    // The document windows open here only for an operator the main window lets open them.
    const QHash<QString, bool> rights = desk::gating(quanxian);
    // QHash::value gives false for a key the map lacks, so an action with no entry in the rights
    // stays disabled.
    N1->setEnabled(rights.value(QStringLiteral("日常工作/入库")));
    N2->setEnabled(rights.value(QStringLiteral("日常工作/出库")));
    // The list shows every row again: a name left in the boxes would seem to narrow it.
    const QSignalBlocker quiet(Edit1);
    Edit1->clear();
    Edit2->clear();
    // ui::guarded runs the query and returns whether it succeeded, so a failed load does not
    // escape the show event.
    ui::guarded(this, [this] { ADOQuery1->open(stock::kAllStock); });
}

void TFkucun_zongbiao::Edit1Change()
{
    // When the normalised code is empty, Edit2 keeps whatever name it already holds.
    const QString barcode = stock::productCode(Edit1->text());
    if (barcode.isEmpty())
        return;
    ui::guarded(this, [&] {
        const auto p = stock::productByBarcode(*DM->ADOConnection1, barcode);
        // A code with no product empties Edit2. For example, while a barcode is typed digit by
        // digit, each partial code that matches nothing clears the name until the full barcode
        // finds its product.
        Edit2->setText(p ? p->name : QString());
    });
}

void TFkucun_zongbiao::Button1Click()
{
    // The barcode plays no part here: the search uses only the name in Edit2.
    const stock::Statement s = stock::stockSearch(Edit2->text());
    ui::guarded(this, [&] { ADOQuery1->open(s.sql, s.toParams()); });
}

void TFkucun_zongbiao::showDocumentWindow(const QString &className)
{
    QWidget *w = nullptr;
    // If ui::guarded reports a failure, w may never have been set, so the method returns without
    // showing anything.
    if (!ui::guarded(this, [&] { w = ui::longLived(className); }))
        return;
    // A null result from ui::longLived means no window exists for that class name.
    if (!w) {
        ui::info(this, QStringLiteral("此功能尚未开放"));
        return;
    }
    // Raising and activating bring an already open window to the front as well.
    w->show();
    w->raise();
    w->activateWindow();
}

void TFkucun_zongbiao::N1Click() { showDocumentWindow(ui::classNameOf<TFruku_add>()); }

void TFkucun_zongbiao::N2Click() { showDocumentWindow(ui::classNameOf<TFchuku_add>()); }

void TFkucun_zongbiao::N3Click() { close(); }
