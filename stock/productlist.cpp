/*
 * Runs the product list window: every product in a grid over one record set, with menu actions to
 * add, edit, search, delete and close, and buttons to reload, import from a spreadsheet and export
 * to one. Adding and editing both put ADOQuery1's current row into insert or edit state, then hand
 * that record set to a TFchanpin_add dialog, which posts the row or cancels it. The search
 * dialog's criteria become a statement that runs through the product index. Both dialogs are
 * reused: an existing instance found by ui::instanceOf is taken first; otherwise the window
 * creates its own once and keeps it as a child.
 */
#include "productlist.h"

#include "productdialog.h"
#include "productquerydialog.h"
#include "products.h"
#include "productsheets.h"

#include "store/datamodule.h"
#include "store/productindex.h"
#include "store/recordset.h"
#include "ui/grid.h"
#include "ui/exportfromwindow.h"
#include "ui/messages.h"
#include "ui/windows.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFchanpin_list::TFchanpin_list(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TFchanpin_list"));
    setWindowTitle(QStringLiteral("产品列表"));
    resize(1024, 700); // the size it restores to
    setWindowState(Qt::WindowMaximized);

    // Parented to the window and shared with the product dialog through bind().
    ADOQuery1 = new store::RecordSet(*DM->ADOConnection1, this);

    N1 = menuBar()->addAction(QStringLiteral("添加"));
    N2 = menuBar()->addAction(QStringLiteral("修改"));
    N3 = menuBar()->addAction(QStringLiteral("查询"));
    N4 = menuBar()->addAction(QStringLiteral("删除"));
    N5 = menuBar()->addAction(QStringLiteral("返回"));

    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Label1 = new QLabel(QStringLiteral("产品信息列表"));
    QFont big = Label1->font();
    // The title is drawn at 1.5 times the default size, in bold.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    Label1->setFont(big);
    Button1 = new QPushButton(QStringLiteral("全部显示"));
    Button2 = new QPushButton(QStringLiteral("从EXCEL导入"));
    Button3 = new QPushButton(QStringLiteral("导出到EXCEL"));
    auto *panel = new QHBoxLayout(Panel1);
    panel->addWidget(Label1);
    panel->addStretch();
    panel->addWidget(Button1);
    panel->addWidget(Button2);
    panel->addWidget(Button3);

    DBGridEh1 = new ui::Grid;
    DBGridEh1->setRecordSet(ADOQuery1);
    DBGridEh1->setColumns({{QStringLiteral("品名"), QStringLiteral("品名"), 160},
                           {QStringLiteral("条形码"), QStringLiteral("条形码"), 130},
                           {QStringLiteral("商品编号"), QStringLiteral("商品编号"), 100},
                           {QStringLiteral("计量单位"), QStringLiteral("计量单位"), 70},
                           {QStringLiteral("品牌"), QStringLiteral("品牌"), 100},
                           {QStringLiteral("销售价"), QStringLiteral("销售价"), 80},
                           {QStringLiteral("库存上限"), QStringLiteral("库存上限"), 80},
                           {QStringLiteral("库存下限"), QStringLiteral("库存下限"), 80}});

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(DBGridEh1, 1);
    setCentralWidget(central);

    connect(Button1, &QPushButton::clicked, this, &TFchanpin_list::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFchanpin_list::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFchanpin_list::Button3Click);
    connect(N1, &QAction::triggered, this, &TFchanpin_list::N1Click);
    connect(N2, &QAction::triggered, this, &TFchanpin_list::N2Click);
    connect(N3, &QAction::triggered, this, &TFchanpin_list::N3Click);
    connect(N4, &QAction::triggered, this, &TFchanpin_list::N4Click);
    connect(N5, &QAction::triggered, this, &TFchanpin_list::N5Click);
}

void TFchanpin_list::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // Restoring from the task bar is no new showing.
    if (!e->spontaneous())
        FormShow();
}

void TFchanpin_list::FormShow()
{
    ui::guarded(this, [this] { ADOQuery1->open(stock::kAllProducts); });
}

void TFchanpin_list::Button1Click()
{
    // Shows the same statement as FormShow, which undoes any narrowed search.
    ui::guarded(this, [this] { ADOQuery1->open(stock::kAllProducts); });
}

void TFchanpin_list::Button2Click()
{
    ui::info(this, stock::kProductImportHint);
    const QString file =
        ui::messages().openFile(this, Button2->text(), QString(), sheets::kOpenFilter);
    // When the file dialog is cancelled, no import runs, but the list is still reloaded below.
    if (!file.isEmpty()) {
        sheets::ImportResult r;
        const bool ok = ui::guarded(this, [&] {
            // The progress view lives only inside the lambda, so unique_ptr closes it whether the
            // import returns or throws.
            const std::unique_ptr<ui::ProgressView> view =
                ui::messages().progress(this, QStringLiteral("正在导入商品资料……"));
            // Each progress report passes rows done and rows in all to the view, and the callback
            // returns what the view's update gives back.
            r = stock::importProducts(*DM->ADOConnection1, file, [&](qint64 done, qint64 all) {
                return view->update(done, all);
            });
        });
        // A row the database refused stops the import where it is; the list stays as it was.
        if (!ok)
            return;
        // A cancelled import reports only how many rows it reached; a finished one is reported
        // against the product layout.
        ui::info(this, r.cancelled ? sheets::importCancelled(r.rows)
                                   : sheets::importDone(r, stock::productImportLayout()));
    }
    ui::guarded(this, [this] { ADOQuery1->open(stock::kAllProducts); });
}

void TFchanpin_list::Button3Click()
{
    ui::info(this, stock::kProductExportHint);
    // The chosen name passes through sheets::xlsxPath, and an empty result, as after cancelling,
    // exports nothing.
    const QString path = sheets::xlsxPath(ui::messages().saveFile(
        this, Button3->text(), sheets::suggestedPath(stock::kProductSheet), sheets::kSaveFilter));
    if (path.isEmpty())
        return;
    // The export reads ADOQuery1, so it covers the rows the list holds at that moment, a narrowed
    // search included.
    sheets::exportFromWindow(this, *ADOQuery1, path, stock::kProductSheet,
                             QStringLiteral("正在导出商品资料……"));
}

TFchanpin_add *TFchanpin_list::productDialog()
{
    // An instance found elsewhere is used first, so one product dialog serves every window.
    if (auto *d = ui::instanceOf<TFchanpin_add>())
        return d;
    if (!m_ownAdd)
        m_ownAdd = new TFchanpin_add(this);
    return m_ownAdd;
}

TFchanpin_chaxun *TFchanpin_list::queryDialog()
{
    if (auto *d = ui::instanceOf<TFchanpin_chaxun>())
        return d;
    if (!m_ownQuery)
        m_ownQuery = new TFchanpin_chaxun(this);
    return m_ownQuery;
}

void TFchanpin_list::editInDialog()
{
    TFchanpin_add *d = productDialog();
    // bind() reads the current row into the inputs before the dialog is shown.
    d->bind(ADOQuery1);
    d->exec(); // closing it cancels whatever it left pending
}

void TFchanpin_list::N1Click()
{
    // The dialog opens only when append succeeded, so it always works on a row in insert state.
    if (ui::guarded(this, [this] { ADOQuery1->append(); }))
        editInDialog();
}

void TFchanpin_list::N2Click()
{
    // On an empty list this starts a new row, and the dialog adds.
    if (ui::guarded(this, [this] { ADOQuery1->edit(); }))
        editInDialog();
}

void TFchanpin_list::N3Click()
{
    TFchanpin_chaxun *d = queryDialog();
    d->exec();
    // The criteria are read after the dialog closes, and the search reopens the list with them.
    search(d->criteria());
}

void TFchanpin_list::search(const stock::ProductCriteria &criteria)
{
    const stock::Statement s = stock::productSearch(criteria);
    ui::guarded(this, [&] {
        // What opens is the sql and params that store::throughProductIndex returns, not s itself.
        const store::IndexedStatement run =
            store::throughProductIndex(*DM->ADOConnection1, s.sql, s.toParams());
        ADOQuery1->open(run.sql, run.params);
    });
}

void TFchanpin_list::N4Click()
{
    // Nothing to ask about when there is nothing to delete.
    if (!ADOQuery1->isOpen() || ADOQuery1->eof()) {
        ui::info(this, stock::kNoProductToDelete);
        return;
    }
    // When the operator declines, the row stays and nothing is removed.
    if (!ui::confirm(this, QStringLiteral("确实要删除此商品信息吗？"), QStringLiteral("vidoze")))
        return;
    // Removes the current row of the list's record set.
    ui::guarded(this, [this] { ADOQuery1->remove(); });
}

void TFchanpin_list::N5Click() { close(); }
