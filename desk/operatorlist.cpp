/*
 * Shows every operator as a tree node with one child per rights group, and beside the tree a
 * check-box list of the chosen group's entries that stores each change at once. Choosing a child
 * runs TreeView1Change, which loads the operator's rights and fills the list. Ticking a box
 * reaches CheckListBox1Click through listChanged, and a plain click reaches it through
 * itemClicked; m_savedThisClick keeps one click from storing twice. m_operator and m_group name
 * what the list shows, and m_group 0 means nothing may be stored. rebuildTree redraws the tree on
 * each show and after adds and edits, and either keeps that choice or drops it; m_filling mutes
 * the list's own signals while the code sets ticks.
 */
#include "operatorlist.h"

#include "operatordialog.h"
#include "operators.h"
#include "store/datamodule.h"
#include "store/runtime.h"
#include "ui/messages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

Tcaozuoyuan_list::Tcaozuoyuan_list(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tcaozuoyuan_list"));
    setWindowTitle(QStringLiteral("操作员列表"));
    TreeView1 = new QTreeWidget;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setAccessibleName(QStringLiteral("操作员"));
    TreeView1->setMinimumWidth(190);
    CheckListBox1 = new QListWidget;
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setAccessibleName(QStringLiteral("权限"));
    CheckListBox1->setMinimumWidth(260);
    // The viewport's mouse presses reach eventFilter, which resets m_savedThisClick before each
    // click.
    CheckListBox1->viewport()->installEventFilter(this);
    Button1 = new QPushButton(QStringLiteral("新建"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("删除"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(QStringLiteral("修改"));
    Button3->setObjectName(QStringLiteral("Button3"));
    Button4 = new QPushButton(QStringLiteral("退出"));
    Button4->setObjectName(QStringLiteral("Button4"));
    for (QPushButton *b : {Button1, Button2, Button3, Button4})
        b->setAutoDefault(false);

    auto *panes = new QHBoxLayout;
    panes->addWidget(TreeView1);
    panes->addWidget(CheckListBox1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {Button1, Button2, Button3, Button4})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(panes, 1);
    layout->addLayout(buttons);
    resize(520, 400);

    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { TreeView1Change(node); });
    connect(CheckListBox1, &QListWidget::itemChanged, this, [this] { listChanged(); });
    connect(CheckListBox1, &QListWidget::itemClicked, this, [this] {
        // A click that toggled a box has already stored the group.
        if (!std::exchange(m_savedThisClick, false))
            CheckListBox1Click();
    });
    connect(Button1, &QPushButton::clicked, this, &Tcaozuoyuan_list::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tcaozuoyuan_list::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tcaozuoyuan_list::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
}

void Tcaozuoyuan_list::showEvent(QShowEvent *e)
{
    if (!e->spontaneous())
        FormShow();
    QDialog::showEvent(e);
}

bool Tcaozuoyuan_list::eventFilter(QObject *watched, QEvent *e)
{
    // A box toggled from the keyboard sets the flag with no click following; resetting it on the
    // next press keeps that stale flag from swallowing the click's save.
    if (watched == CheckListBox1->viewport() && e->type() == QEvent::MouseButtonPress)
        m_savedThisClick = false;
    return QDialog::eventFilter(watched, e);
}

void Tcaozuoyuan_list::FormShow()
{
    // The list keeps what it showed, but stores nothing until a group is chosen again.
    m_group = 0;
    m_operator.clear();
    rebuildTree();
}

void Tcaozuoyuan_list::rebuildTree()
{
    // Clearing and refilling would otherwise fire currentItemChanged; the blocker lasts to the
    // end, so the setCurrentItem below reselects without reloading the list or m_rights.
    const QSignalBlocker quiet(TreeView1);
    TreeView1->clear();
    QTreeWidgetItem *shown = nullptr;
    ui::guarded(this, [&] {
        for (const desk::OperatorRow &op : desk::operatorList(*DM->ADOConnection1)) {
            auto *node = new QTreeWidgetItem(TreeView1, QStringList{op.name});
            // Each operator gets one child per group, labelled as groupLabel gives it, e.g. "3.
            // 积分管理".
            for (int g = 1; g <= int(desk::rightsGroups().size()); ++g) {
                auto *child = new QTreeWidgetItem(node, QStringList{desk::groupLabel(g)});
                // The match on name is exact, so a rename, even of letter case only, leaves shown
                // null.
                if (!shown && g == m_group && op.name == m_operator)
                    shown = child;
            }
        }
    });
    if (m_group == 0)
        return;
    // The group on show stays chosen; once its operator is gone or renamed, its entries go.
    if (shown) {
        TreeView1->setCurrentItem(shown);
    } else {
        m_group = 0;
        m_operator.clear();
        CheckListBox1->clear();
    }
}

void Tcaozuoyuan_list::TreeView1Change(QTreeWidgetItem *node)
{
    // An operator's own node has no parent and shows nothing; only a group child loads entries.
    if (!node || !node->parent())
        return;
    ui::guarded(this, [this, node] {
        const QString name = node->parent()->text(0);
        m_operator = name;
        m_rights = desk::operatorRights(*DM->ADOConnection1, name);
        const int group = desk::groupOfLabel(node->text(0));
        if (group == 0)
            return;
        // E.g. group 3 has two entries; with Right3 "10" the ticks come out [true, false].
        const QStringList &labels = desk::rightsGroups().at(group - 1).labels;
        const QList<bool> ticks = desk::ticksOf(m_rights[size_t(group)], int(labels.size()));
        // setCheckState emits itemChanged; m_filling makes listChanged ignore it, and m_group is
        // set only after the list is full, so no half-filled state is stored.
        m_filling = true;
        CheckListBox1->clear();
        for (int k = 0; k < labels.size(); ++k) {
            auto *item = new QListWidgetItem(labels[k], CheckListBox1);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(ticks[k] ? Qt::Checked : Qt::Unchecked);
        }
        m_filling = false;
        m_group = group;
    });
}

void Tcaozuoyuan_list::listChanged()
{
    if (m_filling)
        return;
    // Marks this toggle as stored so the itemClicked that follows from the same mouse click skips
    // its save.
    m_savedThisClick = true;
    CheckListBox1Click();
}

void Tcaozuoyuan_list::CheckListBox1Click()
{
    // Nothing is stored before a group was chosen, or after FormShow or a deletion reset m_group.
    if (m_group == 0)
        return;
    QList<bool> ticks;
    for (int k = 0; k < CheckListBox1->count(); ++k)
        ticks << (CheckListBox1->item(k)->checkState() == Qt::Checked);
    // The text has one character per list entry, e.g. five for group 1, whatever length the stored
    // column held before.
    const desk::GroupSave save = desk::groupToSave(m_group, m_operator, desk::rightsText(ticks));
    if (save.adminKept) {
        ui::info(this, desk::kAdminKept);
        // Re-ticks the admin's first entry without letting the resulting itemChanged store again.
        m_filling = true;
        CheckListBox1->item(0)->setCheckState(Qt::Checked);
        m_filling = false;
    }
    ui::guarded(this, [&] {
        desk::saveGroupRights(*DM->ADOConnection1, m_group, m_operator, save.text);
        m_rights[size_t(m_group)] = save.text;
    });
}

void Tcaozuoyuan_list::Button1Click()
{
    Tcaozuoyuan_add dialog(this);
    dialog.exec();
    // Rebuilt after the modal dialog closes, whether or not an operator was added; the chosen
    // group stays selected.
    rebuildTree();
}

void Tcaozuoyuan_list::Button2Click()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    // Only an operator's node names someone to delete; say so before asking anything.
    if (!node || node->parent()) {
        ui::info(this, desk::kNoOperatorChosen);
        return;
    }
    const QString name = node->text(0);
    if (desk::isLoggedIn(name, caozuoyuan)) {
        ui::info(this, QStringLiteral("不能删除自己"));
        return;
    }
    if (!ui::confirm(this, QStringLiteral("确实要删除吗？"), QStringLiteral("vidoze")))
        return;
    ui::guarded(this, [&] {
        if (!desk::deleteOperator(*DM->ADOConnection1, name))
            return;
        // The entries of a deleted operator have nobody left to store them for.
        if (name.compare(m_operator, Qt::CaseInsensitive) == 0) {
            m_group = 0;
            m_operator.clear();
            CheckListBox1->clear();
        }
        // Deleting the node also deletes its group children.
        delete node;
    });
}

void Tcaozuoyuan_list::Button3Click()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node)
        return;
    ui::guarded(this, [&] {
        // Looks the node's text up as a name; with a group child current, that text is its label
        // and finds no row unless an operator bears it, so nothing opens.
        const store::Query q = DM->ADOConnection1->query(
            QStringLiteral("select * from 登陆表 where 用户名=:用户名"),
            {{QStringLiteral("用户名"), node->text(0)}});
        if (q.isEmpty())
            return;
        auto *dialog = new Tcaozuoyuan_add(this);
        // The dialog is non-modal and frees itself when closed; finished fires for both 确定 and 取消.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->EditId = q.text(QStringLiteral("id"));
        // A changed name shows in the tree as soon as the dialog closes.
        connect(dialog, &QDialog::finished, this, [this] { rebuildTree(); });
        dialog->show();
    });
}
