/*
 * Implements the member list window: a region tree, a row of filter check boxes with their inputs,
 * and an editable grid over one store::RecordSet on the shop connection. Every query goes through
 * reopen, which first writes a pending row and keeps the statement, so FormShow can run it again
 * after refreshing the regions. New and edit bind a Tkehu_add to the same record set and show it
 * as a window-modal child. In picking mode a double click emits memberPicked with the current row
 * and closes the window; otherwise it edits. Changes to the birthday cell fill the month and day
 * fields through splitBirthday.
 */
#include "memberlist.h"

#include "membersheets.h"
#include "memberwindow.h"
#include "pendingrow.h"

#include "store/datamodule.h"
#include "store/dates.h"
#include "store/recordset.h"
#include "store/runtime.h"
#include "ui/grid.h"
#include "ui/exportfromwindow.h"
#include "ui/messages.h"
#include "ui/windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// When ListMode equals this, a double click picks the member instead of editing it.
const QString kPicking = QStringLiteral("积分兑换");
// Field watched through dataChanged to split the birthday into month and day.
const QString kBirthday = QStringLiteral("生日");
} // namespace

Tkehu_list::Tkehu_list(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Tkehu_list"));
    setWindowTitle(QStringLiteral("客户资料"));
    resize(1024, 700); // the size it restores to
    setWindowState(Qt::WindowMaximized);

    ADOQuery1 = new store::RecordSet(*DM->ADOConnection1, this);
    members::checkMemberRows(*DM->ADOConnection1, ADOQuery1);

    GroupBox1 = new QGroupBox(QStringLiteral("区域树状图"));
    TreeView1 = new QTreeWidget;
    TreeView1->setHeaderHidden(true);
    TreeView1->setAccessibleName(GroupBox1->title());
    auto *treeBox = new QVBoxLayout(GroupBox1);
    treeBox->addWidget(TreeView1);
    GroupBox1->setFixedWidth(150);

    GroupBox3 = new QGroupBox(QStringLiteral("查询条件"));
    // Builds a filter's check box; a null input, as for today's birthday, gets the check box only.
    const auto filter = [](const QString &caption, QWidget *input, int width) {
        auto *c = new QCheckBox(caption);
        if (input) {
            // Narrow on a small screen, wider where there is room.
            input->setMinimumWidth(width);
            input->setMaximumWidth(width * 2);
            // The check box names its input for screen readers.
            input->setAccessibleName(caption);
        }
        return c;
    };
    ComboBox1 = new QComboBox; // a list of the regions; no typing
    Edit1 = new QLineEdit;
    Edit2 = new QLineEdit;
    Edit3 = new QLineEdit;
    CheckBox1 = filter(QStringLiteral("区域"), ComboBox1, 80);
    CheckBox2 = filter(QStringLiteral("电话号码"), Edit1, 80);
    CheckBox3 = filter(QStringLiteral("QQ号"), Edit2, 70);
    CheckBox4 = filter(QStringLiteral("姓名"), Edit3, 60);
    CheckBox5 = filter(QStringLiteral("今天生日"), nullptr, 0);
    Button1 = new QPushButton(QStringLiteral("查询"));
    auto *filters = new QHBoxLayout(GroupBox3);
    for (QWidget *w : std::initializer_list<QWidget *>{CheckBox1, ComboBox1, CheckBox2, Edit1,
                                                       CheckBox3, Edit2, CheckBox4, Edit3,
                                                       CheckBox5, Button1})
        filters->addWidget(w, qobject_cast<QCheckBox *>(w) || w == Button1 ? 0 : 1);
    filters->addStretch();

    DBGridEh1 = new ui::Grid;
    DBGridEh1->setRecordSet(ADOQuery1);
    // Every column is editable; sortable is true unless a column turns it off.
    const auto col = [](const char *field, const char *title, int width, bool sortable = true) {
        ui::GridColumn c{QString::fromUtf8(field), QString::fromUtf8(title), width};
        c.editable = true;
        c.sortable = sortable;
        return c;
    };
    // Field and title differ for two columns: 手工编码 shows as 会员卡号 and 积分 as 可用积分.
    DBGridEh1->setColumns({col("客户类型", "客户类型", 80), col("客户地区", "客户地区", 80),
                           col("信用等级", "信用等级", 60), col("黑名单", "黑名单", 50, false),
                           col("客户姓名", "客户姓名", 80), col("手工编码", "会员卡号", 100),
                           col("联系地址", "联系地址", 160), col("联系电话", "联系电话", 110),
                           col("QQ", "QQ号码", 90, false), col("积分", "可用积分", 80),
                           col("帐户余额", "帐户余额", 80, false), col("客户单位", "客户单位", 120),
                           col("客户备注", "客户备注", 120), col("购物次数", "购物次数", 70),
                           col("购物金额", "购物金额", 80), col("身份证号", "身份证号", 150),
                           col("生日", "生日", 90)});
    // A double click opens the member (or picks it); typing changes a cell in place.
    DBGridEh1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);

    Button2 = new QPushButton(QStringLiteral("新建"));
    Button3 = new QPushButton(QStringLiteral("删除"));
    Button4 = new QPushButton(QStringLiteral("修改"));
    Button5 = new QPushButton(QStringLiteral("excel文件成批导入"));
    Button6 = new QPushButton(QStringLiteral("导出至excel文件"));
    Button7 = new QPushButton(QStringLiteral("导出的单据编号不能正常显示？？"));
    Button8 = new QPushButton(QStringLiteral("退出"));
    auto *bar = new QHBoxLayout;
    for (QPushButton *b : {Button2, Button3, Button4, Button5, Button6, Button7, Button8})
        bar->addWidget(b);
    bar->addStretch();

    GroupBox2 = new QGroupBox(QStringLiteral("客户资料"));
    auto *right = new QVBoxLayout(GroupBox2);
    right->addWidget(GroupBox3);
    right->addWidget(DBGridEh1, 1);
    right->addLayout(bar);

    auto *central = new QWidget;
    auto *layout = new QHBoxLayout(central);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2, 1);
    setCentralWidget(central);

    // A click and keyboard activation both run TreeView1Click.
    connect(TreeView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { TreeView1Click(item); });
    connect(TreeView1, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { TreeView1Click(item); });
    connect(Button1, &QPushButton::clicked, this, &Tkehu_list::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tkehu_list::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tkehu_list::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &Tkehu_list::Button4Click);
    connect(Button8, &QPushButton::clicked, this, &Tkehu_list::Button8Click);
    connect(Button5, &QPushButton::clicked, this, &Tkehu_list::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &Tkehu_list::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &Tkehu_list::Button7Click);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &Tkehu_list::DBGridEh1DblClick);
    // Any change whose column range covers the birthday calls splitBirthday, whether it comes from
    // a grid edit or from setField.
    connect(ADOQuery1, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) {
                const int c = ADOQuery1->fieldIndex(kBirthday);
                if (c >= from.column() && c <= to.column())
                    splitBirthday(c);
            });
}

void Tkehu_list::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // Restoring from the task bar is no new showing.
    if (!e->spontaneous())
        FormShow();
}

void Tkehu_list::hideEvent(QHideEvent *e)
{
    // Leaving the list leaves the row changed in the grid: it is written.
    if (!e->spontaneous())
        members::writePendingRow(this, ADOQuery1);
    QMainWindow::hideEvent(e);
}

void Tkehu_list::FormShow()
{
    ui::guarded(this, [this] {
        store::Database &db = *DM->ADOConnection1;
        // Empty balances are zeroed before the reload, so the reloaded list already shows them as
        // zero.
        members::zeroEmptyBalances(db);
        // Runs the last statement again, so a search or region chosen earlier stays in force when
        // the window is shown again.
        reopen(m_statement);
        const QStringList regions = members::regionNamesSorted(db);

        // The chosen region survives the refill: if it is gone, findText gives -1 and max turns
        // that into the first item.
        const QString chosen = ComboBox1->currentText();
        ComboBox1->clear();
        ComboBox1->addItems(regions);
        ComboBox1->setCurrentIndex(std::max(0, ComboBox1->findText(chosen)));

        TreeView1->clear();
        // The root has no parent, which TreeView1Click reads as every region.
        auto *root = new QTreeWidgetItem(TreeView1, {QStringLiteral("全部区域")});
        root->setIcon(0, style()->standardIcon(QStyle::SP_DriveNetIcon));
        const QIcon regionIcon = style()->standardIcon(QStyle::SP_DirIcon);
        for (const QString &r : regions)
            (new QTreeWidgetItem(root, {r}))->setIcon(0, regionIcon);
        root->setExpanded(true);
    });
}

void Tkehu_list::reopen(const members::Statement &s)
{
    // Writing the pending row first keeps a grid edit from being lost when the record set is
    // reopened.
    members::writePendingRow(this, ADOQuery1);
    // Kept before opening, so the next FormShow runs this statement again.
    m_statement = s;
    ADOQuery1->open(s.sql, s.params);
}

void Tkehu_list::splitBirthday(int column)
{
    // m_splitting blocks re-entry from its own setField calls; when no row is being edited there
    // is nothing to write to.
    if (m_splitting || !ADOQuery1->isEditing())
        return;
    // A birthday changed in a cell carries its month and day along, for the birthday search.
    const QVariant v = ADOQuery1->value(ADOQuery1->fieldNames().value(column));
    QDate d;
    // A QDate is used as is. Null or blank text leaves d invalid and still goes to birthdayParts.
    // Text that is not a date returns here and leaves month and day untouched.
    if (v.typeId() == QMetaType::QDate)
        d = v.toDate();
    else if (!v.isNull() && !v.toString().trimmed().isEmpty()
             && !(d = store::dateTimeFromDb(v.toString().trimmed()).date()).isValid())
        return; // no date: the post refuses it
    const members::BirthdayParts p = members::birthdayParts(d);
    // The flag covers only the two writes; ui::guarded keeps a failing write from escaping and
    // leaving it set.
    m_splitting = true;
    ui::guarded(this, [&] {
        ADOQuery1->setField(QStringLiteral("生日月"), p.month);
        ADOQuery1->setField(QStringLiteral("生日日"), p.day);
    });
    m_splitting = false;
}

void Tkehu_list::TreeView1Click(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // The root lists every member; a region node its own.
    const std::optional<QString> region =
        item->parent() ? std::optional<QString>(item->text(0)) : std::nullopt;
    ui::guarded(this, [&] { reopen(members::regionMembers(region)); });
}

members::MemberCriteria Tkehu_list::criteria() const
{
    members::MemberCriteria c;
    c.region = CheckBox1->isChecked();
    c.regionText = ComboBox1->currentText();
    c.phone = CheckBox2->isChecked();
    c.phoneText = Edit1->text();
    c.qq = CheckBox3->isChecked();
    c.qqText = Edit2->text();
    c.birthdayToday = CheckBox5->isChecked();
    c.name = CheckBox4->isChecked();
    c.nameText = Edit3->text();
    return c;
}

void Tkehu_list::Button1Click()
{
    // Today's date comes from store::clock and goes into the search with the criteria.
    const members::Statement s = members::memberSearch(criteria(), store::clock().now().date());
    ui::guarded(this, [&] { reopen(s); });
}

Tkehu_add *Tkehu_list::memberWindow()
{
    // A Tkehu_add already open, as found by ui::instanceOf, is reused; otherwise one owned by this
    // list is made once and kept in m_ownWindow.
    if (auto *w = ui::instanceOf<Tkehu_add>())
        return w;
    if (!m_ownWindow)
        m_ownWindow = new Tkehu_add(this);
    return m_ownWindow;
}

void Tkehu_list::editInWindow(int mode)
{
    Tkehu_add *w = memberWindow();
    // It works on this list's row, and the list waits while it is open: the row cannot
    // change under it.
    if (w->parentWidget() != this)
        w->setParent(this, Qt::Dialog);
    w->setWindowModality(Qt::WindowModal);
    // 0 means a new member and 1 editing the current one, as Button2Click and Button4Click set it.
    w->EditMode = mode;
    w->bind(ADOQuery1);
    w->show();
    w->raise();
    w->activateWindow();
}

void Tkehu_list::Button2Click()
{
    // The new row gets a default store::Money balance before the window opens; if append or
    // setField fails, no window opens.
    const bool started = ui::guarded(this, [this] {
        ADOQuery1->append();
        ADOQuery1->setField(QStringLiteral("帐户余额"), store::Money());
    });
    if (started)
        editInWindow(0);
}

void Tkehu_list::Button4Click()
{
    int mode = 1;
    const bool started = ui::guarded(this, [&] {
        ADOQuery1->edit();
        // On an empty list this starts a new member.
        if (ADOQuery1->state() == store::RecordSet::State::Insert) {
            mode = 0;
            ADOQuery1->setField(QStringLiteral("帐户余额"), store::Money());
        }
    });
    if (started)
        editInWindow(mode);
}

void Tkehu_list::Button3Click()
{
    // Nothing to delete: said at once, not after a question about it.
    if (ADOQuery1->eof()) {
        ui::info(this, members::kNoMemberToDelete);
        return;
    }
    if (!ui::confirm(this, QStringLiteral("确实要删除吗？"), QStringLiteral("vuvadu")))
        return;
    ui::guarded(this, [this] { ADOQuery1->remove(); });
}

void Tkehu_list::Button5Click()
{
    // The hint comes before the file dialog; cancelling the dialog gives an empty path and ends
    // here.
    ui::info(this, members::kMemberImportHint);
    const QString file =
        ui::messages().openFile(this, Button5->text(), QString(), sheets::kOpenFilter);
    if (file.isEmpty())
        return;
    // A member changed in the grid is written before the import, so it is not lost.
    if (!members::writePendingRow(this, ADOQuery1))
        return;
    sheets::ImportResult r;
    const bool ok = ui::guarded(this, [&] {
        const std::unique_ptr<ui::ProgressView> view =
            ui::messages().progress(this, QStringLiteral("正在导入客户资料……"));
        r = members::importMembers(*DM->ADOConnection1, file, [&](qint64 done, qint64 all) {
            return view->update(done, all);
        });
    });
    // A row the database refused stops the import where it is; the list stays as it was.
    if (!ok)
        return;
    ui::info(this, r.cancelled ? sheets::importCancelled(r.rows)
                               : sheets::importDone(r, members::memberImportLayout()));
    // Reopens with members::kMembersById and no parameters, which replaces any earlier search or
    // region.
    ui::guarded(this, [this] { reopen({members::kMembersById, {}}); });
}

void Tkehu_list::Button6Click()
{
    // An empty path from xlsxPath means the save dialog was cancelled.
    const QString path = sheets::xlsxPath(ui::messages().saveFile(
        this, Button6->text(), sheets::suggestedPath(members::kMemberSheet), sheets::kSaveFilter));
    if (path.isEmpty())
        return;
    // The file holds what the list shows, a change pending in the grid included.
    if (!members::writePendingRow(this, ADOQuery1))
        return;
    sheets::exportFromWindow(this, *ADOQuery1, path, members::kMemberSheet,
                             QStringLiteral("正在导出客户资料……"));
}

void Tkehu_list::Button7Click() { ui::info(this, members::kMemberExportTip); }

void Tkehu_list::Button8Click() { close(); }

void Tkehu_list::DBGridEh1DblClick()
{
    // Outside picking mode a double click edits the row, as Button4 does.
    if (ListMode != kPicking) {
        Button4Click();
        return;
    }
    // At eof there is no current row to pick.
    if (ADOQuery1->eof())
        return;
    members::Member m;
    const bool read = ui::guarded(this, [&] {
        // All fields are read inside one guarded block, so a failing read emits nothing and the
        // window stays open.
        const store::RecordSet &rs = *ADOQuery1;
        m.id = rs.value(QStringLiteral("id")).toLongLong();
        m.type = rs.text(QStringLiteral("客户类型"));
        m.card = rs.text(QStringLiteral("手工编码"));
        m.name = rs.text(QStringLiteral("客户姓名"));
        m.company = rs.text(QStringLiteral("客户单位"));
        m.address = rs.text(QStringLiteral("联系地址"));
        m.phone = rs.text(QStringLiteral("联系电话"));
        m.pointsText = rs.text(QStringLiteral("积分"));
        // Points and balance are carried both as their shown text and as store::Money.
        m.points = rs.money(QStringLiteral("积分"));
        m.balanceText = rs.text(QStringLiteral("帐户余额"));
        m.balance = rs.money(QStringLiteral("帐户余额"));
    });
    if (!read)
        return;
    emit memberPicked(m);
    close();
}
