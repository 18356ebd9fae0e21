/*
 * Builds the 客户管理 dialog, which edits the current row of a RecordSet handed in by bind. Each input
 * is registered in m_bindings with its field, a getter, a setter and the text it showed when
 * loaded. readRow fills the inputs and records that text; writeRow sets only the fields whose
 * input now differs, so untouched columns keep what the row has. FormShow refreshes the type and
 * region choices and reloads the row on each show the program asks for. save validates, writes and
 * posts, and done cancels whatever was not posted.
 */
#include "memberwindow.h"

#include "birthdayedit.h"
#include "pendingrow.h"
#include "registerops.h"

#include "store/datamodule.h"
#include "store/error.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "ui/amountedit.h"
#include "ui/enterkeys.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QString kBlack = QStringLiteral("是");
const QString kNotBlack = QStringLiteral("否");
const QString kMembers = QStringLiteral("客户资料");

// Typing stops where the column ends.
void limitTo(QLineEdit *edit, const QString &field)
{
    // A non-editable combo has no line edit, so a null edit is skipped, as is a field with no
    // positive limit.
    if (const int limit = store::textLimit(kMembers, field); edit && limit > 0)
        edit->setMaxLength(limit);
}

// Replaces the choices and keeps what the box shows.
void refill(QComboBox *combo, const QStringList &items)
{
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(items);
    // Clearing the index before restoring the text stops the box from selecting the first new
    // item, so a typed or loaded value survives the refill.
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}
} // namespace

Tkehu_add::Tkehu_add(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tkehu_add"));
    setWindowTitle(QStringLiteral("客户管理"));

    const auto choice = [](bool editable) {
        auto *c = new QComboBox;
        c->setEditable(editable);
        if (editable) {
            c->setInsertPolicy(QComboBox::NoInsert);
            c->setCompleter(nullptr); // a completer would swap a typed prefix for a listed name
        }
        c->setMinimumWidth(170);
        return c;
    };
    ComboBox1 = choice(true);
    ComboBox2 = choice(true);
    ComboBox3 = choice(false);
    ComboBox3->addItems({QStringLiteral("好"), QStringLiteral("中"), QStringLiteral("差")});
    Edit1 = new QLineEdit;
    Edit2 = new QLineEdit;
    Edit3 = new QLineEdit;
    Edit4 = new QLineEdit;
    Edit5 = new QLineEdit;
    Edit6 = new QLineEdit;
    Edit7 = new QLineEdit;
    Edit8 = new ui::AmountEdit(QStringLiteral("可用积分"));
    DateEdit1 = new BirthdayEdit;
    CheckBox1 = new QCheckBox(QStringLiteral("加入黑名单"));
    Label1 = new QLabel(QStringLiteral("多个电话请用逗号分开"));
    Label1->setStyleSheet(QStringLiteral("color: red;"));
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, static_cast<QLineEdit *>(Edit8)})
        e->setMinimumWidth(170);
    DateEdit1->setMinimumWidth(170);

    // This binding order is the order readRow and writeRow walk. Each call also caps its input at
    // the column's length.
    bindCombo(ComboBox1, QStringLiteral("客户类型"));
    bindCombo(ComboBox2, QStringLiteral("客户地区"));
    bindText(Edit1, QStringLiteral("客户姓名"));
    bindText(Edit2, QStringLiteral("手工编码"));
    bindText(Edit3, QStringLiteral("联系电话"));
    bindText(Edit4, QStringLiteral("联系地址"));
    bindText(Edit5, QStringLiteral("身份证号"));
    bindCombo(ComboBox3, QStringLiteral("信用等级"));
    bindText(Edit6, QStringLiteral("客户单位"));
    bindText(Edit7, QStringLiteral("QQ"));
    bindText(Edit8, QStringLiteral("积分"));
    bindText(DateEdit1, QStringLiteral("生日"));

    GroupBox1 = new QGroupBox(QStringLiteral("必填项"));
    auto *required = new QFormLayout(GroupBox1);
    required->addRow(QStringLiteral("客户类型"), ComboBox1);
    required->addRow(QStringLiteral("客户地区"), ComboBox2);
    required->addRow(QStringLiteral("客户姓名"), Edit1);
    required->addRow(QStringLiteral("会员卡号"), Edit2);
    required->addRow(QStringLiteral("电    话"), Edit3);
    required->setWidget(required->rowCount(), QFormLayout::FieldRole, Label1);
    required->addRow(QStringLiteral("默认地址"), Edit4);

    GroupBox2 = new QGroupBox(QStringLiteral("选填项"));
    auto *optional = new QFormLayout(GroupBox2);
    optional->addRow(QStringLiteral("身份证号"), Edit5);
    optional->addRow(QStringLiteral("信用等级"), ComboBox3);
    optional->addRow(QStringLiteral("客户单位"), Edit6);
    optional->addRow(QStringLiteral("QQ 号 码"), Edit7);
    optional->addRow(QStringLiteral("可用积分"), Edit8);
    optional->addRow(QStringLiteral("生    日"), DateEdit1);
    optional->setWidget(optional->rowCount(), QFormLayout::FieldRole, CheckBox1);

    TabSheet1 = new QWidget;
    auto *page = new QHBoxLayout(TabSheet1);
    page->addWidget(GroupBox1, 0, Qt::AlignTop);
    page->addWidget(GroupBox2, 0, Qt::AlignTop);
    PageControl1 = new QTabWidget;
    PageControl1->addTab(TabSheet1, QStringLiteral("基本信息"));

    Button1 = new QPushButton(QStringLiteral("确定"));
    Button2 = new QPushButton(QStringLiteral("取消"));
    // Enter saves only from the button itself: the table below decides where it goes.
    for (QPushButton *b : {Button1, Button2}) {
        // Otherwise a QDialog would fire its default button on Enter from any input.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Enter walks the inputs in this order; it never saves from an input.
    auto *enter = new ui::EnterKeys(this);
    // Example: Enter in Edit1 moves to Edit6, then Edit5, then DateEdit1. From Edit8 it goes to
    // Edit4, then Edit3, then Button1, where Enter clicks the button.
    for (auto [from, to] : {std::pair<QWidget *, QWidget *>{Edit1, Edit6}, {Edit2, Edit6},
                            {Edit6, Edit5}, {Edit7, Edit5}, {Edit5, DateEdit1}, {Edit8, Edit4},
                            {Edit4, Edit3}, {Edit3, Button1}})
        enter->focus(from, to);
    enter->run(Button1, [this] { Button1->click(); });
    enter->run(Button2, [this] { Button2->click(); });

    connect(Button1, &QPushButton::clicked, this, &Tkehu_add::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tkehu_add::Button2Click);
}

void Tkehu_add::bindText(QLineEdit *edit, const QString &field)
{
    limitTo(edit, field);
    // loaded starts empty and is set by readRow; until then any non-empty input counts as changed.
    m_bindings.push_back({field, [edit] { return edit->text(); },
                          [edit](const QString &t) { edit->setText(t); }, {}});
}

void Tkehu_add::bindCombo(QComboBox *combo, const QString &field)
{
    limitTo(combo->lineEdit(), field);
    m_bindings.push_back({field, [combo] { return combo->currentText(); },
                          [combo](const QString &t) {
                              // A non-editable combo can only select listed items. A stored text
                              // that is not in the list gives index -1, and the box shows nothing.
                              if (combo->isEditable())
                                  combo->setEditText(t);
                              else
                                  combo->setCurrentIndex(combo->findText(t));
                          },
                          {}});
}

void Tkehu_add::bind(store::RecordSet *rs)
{
    m_rs = rs;
    // The row is checked as the list checks it, whichever list it comes from.
    if (rs)
        members::checkMemberRows(*DM->ADOConnection1, rs);
    // A hidden dialog loads the row when it is next shown; a visible one reloads at once.
    if (isVisible())
        FormShow();
}

void Tkehu_add::readRow()
{
    // With no record set or no current row, every input is cleared and the blacklist box is
    // unchecked.
    const bool row = m_rs && !m_rs->eof();
    for (Binding &b : m_bindings) {
        b.set(row ? m_rs->text(b.field) : QString());
        // Compared with what the input shows, which may differ from the stored text.
        b.loaded = b.get();
    }
    // Only exactly 是 checks the box; any other stored text reads as not blacklisted.
    CheckBox1->setChecked(row && m_rs->text(QStringLiteral("黑名单")) == kBlack);
}

void Tkehu_add::writeRow()
{
    for (const Binding &b : std::as_const(m_bindings)) {
        // Unchanged inputs are skipped, so their columns keep the stored value, even when the
        // input shows that value differently.
        if (b.get() == b.loaded)
            continue;
        if (b.field == QStringLiteral("生日")) {
            // A date that is not whole reaches the row as typed, and the post refuses it.
            const QDate d = DateEdit1->date();
            // A blank input gives null, a whole date gives a QDate, and anything else gives the
            // raw text.
            m_rs->setField(b.field, DateEdit1->isBlank() ? QVariant()
                                    : d.isValid()        ? QVariant(d)
                                                         : QVariant(DateEdit1->text()));
        } else {
            m_rs->setField(b.field, b.get());
        }
    }
}

void Tkehu_add::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void Tkehu_add::FormShow()
{
    PageControl1->setCurrentIndex(0);
    ui::guarded(this, [this] {
        store::Database &db = *DM->ADOConnection1;
        // The lists are refilled on each show, so types and regions added elsewhere appear;
        // readRow below then sets the boxes from the row.
        refill(ComboBox2, members::regionNames(db));
        refill(ComboBox1, members::memberTypeNames(db));
    });
    readRow();
    // This runs after readRow, which leaves ComboBox3 blank when the row has no listed grade, so
    // an inserted row defaults to 中.
    if (m_rs && m_rs->state() == store::RecordSet::State::Insert)
        ComboBox3->setCurrentText(QStringLiteral("中"));
    ComboBox1->setFocus();
}

bool Tkehu_add::save()
{
    // Nothing is trimmed: blanks are an answer.
    const std::pair<QString, QString> required[] = {
        {Edit1->text(), QStringLiteral("请填写客户姓名！！")},
        {Edit4->text(), QStringLiteral("请填写客户地址！！")},
        {ComboBox2->currentText(), QStringLiteral("请选择区域！！")},
        {Edit3->text(), QStringLiteral("请填写电话号码！！")},
    };
    // The checks run in this order and only the first empty one is reported: with name and phone
    // both empty, the user is asked for the name.
    for (const auto &[text, refusal] : required)
        if (text.isEmpty()) {
            ui::info(this, refusal);
            return false;
        }
    if (!m_rs)
        return false;
    return ui::guarded(this, [&] {
        Edit8->valueOrZero(); // points that are no number are refused, naming the box
        // A row already being edited or inserted is written into as it stands; otherwise editing
        // starts on the current row.
        if (!m_rs->isEditing())
            m_rs->edit();
        writeRow();
        // Kept beside the birthday for the birthday search, also for a new member.
        if (DateEdit1->isBlank() || DateEdit1->date().isValid()) {
            const members::BirthdayParts p = members::birthdayParts(DateEdit1->date());
            m_rs->setField(QStringLiteral("生日月"), p.month);
            m_rs->setField(QStringLiteral("生日日"), p.day);
        }
        m_rs->setField(QStringLiteral("黑名单"), CheckBox1->isChecked() ? kBlack : kNotBlack);
        // Points left empty are none: an empty value would swallow every later credit.
        if (Edit8->text().trimmed().isEmpty())
            m_rs->setField(QStringLiteral("积分"), store::Money());
        // With EditMode 0 the purchase count and amount are reset to zero, and a successful save
        // closes the dialog with accept.
        if (EditMode == 0) {
            m_rs->setField(QStringLiteral("购物次数"), 0);
            m_rs->setField(QStringLiteral("购物金额"), store::Money());
        }
        // A text too long or a card another member has is refused here, before any write;
        // the row stays pending for another try.
        m_rs->post();
    });
}

void Tkehu_add::Button1Click()
{
    if (!save())
        return;
    ui::info(this, QStringLiteral("保存成功"));
    if (EditMode == 0)
        accept();
    else
        readRow(); // what was posted is what the inputs start from
}

void Tkehu_add::Button2Click() { reject(); }

void Tkehu_add::done(int result)
{
    // Closing by any means drops what was not posted.
    if (m_rs)
        ui::guarded(this, [this] { m_rs->cancel(); });
    QDialog::done(result);
}
