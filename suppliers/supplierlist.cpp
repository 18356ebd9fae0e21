/*
 * The supplier list window shows every row of 供货商列表 with a footer total of the debt, and its menu
 * adds, edits, deletes and pays suppliers. Add and edit put the record set into insert or edit
 * state and hand it to the supplier dialog, while pay hands the current 编号, as text, to the
 * payment dialog. After each change reload reads the list again and goes back to the row with a
 * given 编号. Dialogs come from the registry when it has one, otherwise they are made with this
 * window as parent.
 */
#include "supplierlist.h"

#include "placement.h"
#include "supplierdialog.h"
#include "supplierops.h"
#include "supplierpayment.h"

#include "store/datamodule.h"
#include "store/recordset.h"
#include "ui/grid.h"
#include "ui/messages.h"
#include "ui/windows.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
const QString kAllSuppliers = QStringLiteral("select * from 供货商列表");
}

TFgonghuoshang_list::TFgonghuoshang_list(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TFgonghuoshang_list"));
    setWindowTitle(QStringLiteral("供货商列表"));
    resize(820, 520);

    ADOQuery1 = new store::RecordSet(*DM->ADOConnection1, this);

    N1 = menuBar()->addAction(QStringLiteral("添加"));
    N2 = menuBar()->addAction(QStringLiteral("修改"));
    N3 = menuBar()->addAction(QStringLiteral("删除"));
    N4 = menuBar()->addAction(QStringLiteral("打款"));
    N5 = menuBar()->addAction(QStringLiteral("返回"));

    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Label1 = new QLabel(QStringLiteral("供货商信息列表"));
    QFont big = Label1->font();
    // The heading is one and a half times the default point size, in bold.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    Label1->setFont(big);
    auto *panel = new QHBoxLayout(Panel1);
    panel->addWidget(Label1);
    panel->addStretch();

    DBGridEh1 = new ui::Grid;
    DBGridEh1->setRecordSet(ADOQuery1);
    // The debt column reads field 欠款 and totals it in the footer.
    ui::GridColumn debt{QStringLiteral("欠款"), QStringLiteral("欠该供货商的货款"), 130};
    debt.footerSum = true;
    DBGridEh1->setColumns({{QStringLiteral("供货商"), QStringLiteral("供货商名称"), 170},
                           {QStringLiteral("联系人"), QStringLiteral("联系人"), 80},
                           debt,
                           {QStringLiteral("电话"), QStringLiteral("电话"), 110},
                           {QStringLiteral("手机"), QStringLiteral("手机"), 110},
                           {QStringLiteral("地址"), QStringLiteral("地址"), 180}});

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(DBGridEh1, 1);
    setCentralWidget(central);

    connect(N1, &QAction::triggered, this, &TFgonghuoshang_list::N1Click);
    connect(N2, &QAction::triggered, this, &TFgonghuoshang_list::N2Click);
    connect(N3, &QAction::triggered, this, &TFgonghuoshang_list::N3Click);
    connect(N4, &QAction::triggered, this, &TFgonghuoshang_list::N4Click);
    connect(N5, &QAction::triggered, this, &TFgonghuoshang_list::N5Click);
}

void TFgonghuoshang_list::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // Restoring from the task bar is no new showing.
    if (!e->spontaneous()) {
        suppliers::centreOnScreen(this);
        FormShow();
    }
}

void TFgonghuoshang_list::FormShow()
{
    ui::guarded(this, [this] { ADOQuery1->open(kAllSuppliers); });
}

qint64 TFgonghuoshang_list::currentId() const
{
    // Zero stands for no current supplier, which N4Click relies on.
    return ADOQuery1->isOpen() && !ADOQuery1->eof() ? ADOQuery1->value("编号").toLongLong() : 0;
}

void TFgonghuoshang_list::reload(qint64 id)
{
    // The whole query is opened again rather than requeried. The first row whose 编号 equals id
    // becomes current; for id 0 or no match, the row stays wherever open leaves it.
    ui::guarded(this, [&] {
        ADOQuery1->open(kAllSuppliers);
        for (int r = 0; r < ADOQuery1->rowCount(); ++r)
            if (ADOQuery1->valueAt(r, "编号").toLongLong() == id) {
                ADOQuery1->setCurrentRow(r);
                break;
            }
    });
}

TFgonghuoshang_add *TFgonghuoshang_list::supplierDialog()
{
    // A registered instance is preferred. Otherwise one is made with this window as parent and
    // held in a QPointer, so it is made again if deleted.
    if (auto *d = ui::instanceOf<TFgonghuoshang_add>())
        return d;
    if (!m_ownAdd)
        m_ownAdd = new TFgonghuoshang_add(this);
    return m_ownAdd;
}

TFgonghuoshang_dakuan *TFgonghuoshang_list::payDialog()
{
    // The same choice as supplierDialog, for the supplier payment dialog.
    if (auto *d = ui::instanceOf<TFgonghuoshang_dakuan>())
        return d;
    if (!m_ownPay)
        m_ownPay = new TFgonghuoshang_dakuan(this);
    return m_ownPay;
}

void TFgonghuoshang_list::editInDialog()
{
    TFgonghuoshang_add *d = supplierDialog();
    // bind reads the current row's texts before the dialog is shown.
    d->bind(ADOQuery1);
    // Closing it cancels whatever it left pending; a posted row shows with the new sum.
    if (d->exec() == QDialog::Accepted)
        reload(d->postedId());
}

void TFgonghuoshang_list::N1Click()
{
    // If append fails, no dialog is shown.
    if (ui::guarded(this, [this] { ADOQuery1->append(); }))
        editInDialog();
}

void TFgonghuoshang_list::N2Click()
{
    // On an empty list this starts a new row, and the dialog adds.
    if (ui::guarded(this, [this] { ADOQuery1->edit(); }))
        editInDialog();
}

void TFgonghuoshang_list::N3Click()
{
    // Nothing to ask about when there is nothing to delete.
    if (!ADOQuery1->isOpen() || ADOQuery1->eof()) {
        ui::info(this, suppliers::kNoSupplierToDelete);
        return;
    }
    if (!ui::confirm(this, QStringLiteral("确实要删除吗？"), QStringLiteral("zoru2008")))
        return;
    // This stays 0 when no neighbour exists, and reload(0) then matches no row.
    qint64 next = 0;
    if (ui::guarded(this, [&] {
            // The list stays near the deleted row.
            const int r = ADOQuery1->currentRow();
            const int n = ADOQuery1->rowCount();
            // Deleting row 2 of 5 keeps row 3; deleting the last row, row 4 of 5, keeps row 3;
            // deleting the only row gives -1, which is out of range, so next stays 0.
            const int stay = r + 1 < n ? r + 1 : r - 1;
            if (stay >= 0 && stay < n)
                next = ADOQuery1->valueAt(stay, "编号").toLongLong();
            // The neighbour's 编号 is read before the remove, while the row indices still hold.
            ADOQuery1->remove();
        }))
        reload(next);
}

void TFgonghuoshang_list::N4Click()
{
    // Nothing to pay on an empty list.
    const qint64 id = currentId();
    if (id == 0)
        return;
    TFgonghuoshang_dakuan *d = payDialog();
    // The supplier's 编号 goes to the payment dialog as decimal text.
    d->bianhao = QString::number(id);
    d->exec();
    // The list is read again after any outcome, so the debt column shows what the payment changed.
    reload(id);
}

void TFgonghuoshang_list::N5Click() { close(); }
