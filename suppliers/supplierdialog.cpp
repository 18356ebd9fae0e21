/*
 * The supplier dialog edits the current row of a record set that the caller has put into insert or
 * edit state and hands over through bind. The five text inputs sit in m_bindings with the text
 * read at bind time. 确定 checks the changed texts against their column lengths, writes only those
 * fields plus the opening debt when adding, posts, and records the posted 编号 for postedId.
 */
#include "supplierdialog.h"

#include "store/error.h"
#include "store/schema.h"
#include "ui/amountedit.h"
#include "ui/enterkeys.h"
#include "ui/messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kSuppliers = QStringLiteral("供货商列表");
} // namespace

TFgonghuoshang_add::TFgonghuoshang_add(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFgonghuoshang_add"));
    setWindowTitle(QStringLiteral("增加供货商"));
    setModal(true);

    auto *form = new QFormLayout;
    // Each input is a line edit named after its field, added as a form row, and recorded as a
    // binding whose loaded text bind fills later.
    const auto input = [&](const QString &caption, const QString &field) {
        auto *e = new QLineEdit;
        e->setObjectName(field);
        e->setMinimumWidth(260);
        // Typing stops where the column ends.
        if (const int limit = store::textLimit(kSuppliers, field); limit > 0)
            e->setMaxLength(limit);
        form->addRow(caption, e);
        m_bindings.push_back({e, field, {}});
        return e;
    };
    Edit1 = input(QStringLiteral("供货商名称"), QStringLiteral("供货商"));
    Edit2 = input(QStringLiteral("联系人"), QStringLiteral("联系人"));
    Edit3 = input(QStringLiteral("电话"), QStringLiteral("电话"));
    Edit4 = input(QStringLiteral("手机"), QStringLiteral("手机"));
    Edit5 = input(QStringLiteral("地址"), QStringLiteral("地址"));

    Edit6 = new ui::AmountEdit(QStringLiteral("欠该供货商的货款"));
    Edit6->setObjectName(QStringLiteral("欠款"));
    Edit6->setToolTip(QStringLiteral("本公司欠给供货商的货款"));
    Edit6->setPlaceholderText(QStringLiteral("本公司欠给供货商的货款"));
    Label6 = new QLabel(QStringLiteral("欠该供货商的货款"));
    Label6->setBuddy(Edit6);
    form->addRow(Label6, Edit6);
    Label7 = new QLabel(QStringLiteral("负数为我们预付给供货商的货款"));
    form->addRow(Label7);

    Button1 = new QPushButton(QStringLiteral("确定"));
    Button2 = new QPushButton(QStringLiteral("取消"));
    for (QPushButton *b : {Button1, Button2}) {
        b->setAutoDefault(true); // Enter presses the focused button
        b->setDefault(false);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Enter walks the inputs; the last one, the opening debt when it shows, goes to 确定.
    auto *enter = new ui::EnterKeys(this);
    enter->focus(Edit1, Edit2).focus(Edit2, Edit3).focus(Edit3, Edit4).focus(Edit4, Edit5);
    // The next stop after the address is chosen when Enter is pressed, because bind hides the debt
    // box when editing.
    enter->run(Edit5, [this] {
        if (Edit6->isVisible())
            Edit6->setFocus();
        else
            Button1->setFocus();
    });
    enter->focus(Edit6, Button1);

    connect(Button1, &QPushButton::clicked, this, &TFgonghuoshang_add::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFgonghuoshang_add::Button2Click);
}

void TFgonghuoshang_add::bind(store::RecordSet *rs)
{
    m_rs = rs;
    // Reset so postedId never reports an earlier posting.
    m_postedId = 0;
    // With no record set the dialog counts as editing, and every input is left empty.
    const bool adding = rs && rs->state() == store::RecordSet::State::Insert;
    for (Binding &b : m_bindings) {
        // On an empty record set the inputs start empty; loaded keeps each text for the comparison
        // in Button1Click.
        b.edit->setText(rs && !rs->eof() ? rs->text(b.field) : QString());
        b.loaded = b.edit->text();
    }
    // The debt is set once, when the supplier is added.
    Edit6->clear();
    Edit6->setVisible(adding);
    Label6->setVisible(adding);
}

void TFgonghuoshang_add::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TFgonghuoshang_add::FormShow() { Edit1->setFocus(); }

void TFgonghuoshang_add::Button1Click()
{
    // Without a bound record set, 确定 does nothing.
    if (!m_rs)
        return;
    const bool adding = m_rs->state() == store::RecordSet::State::Insert;
    // A text longer than its column is refused before anything is written.
    for (const Binding &b : std::as_const(m_bindings)) {
        // Unchanged texts skip the length check, so a text that was loaded too long is left alone.
        if (b.edit->text() == b.loaded)
            continue;
        try {
            store::checkTextLength(kSuppliers, b.field, b.edit->text());
        } catch (const store::Refusal &r) {
            ui::info(this, r.text());
            b.edit->setFocus();
            return;
        }
    }
    store::Money opening;
    if (adding) {
        // An empty box is no debt; a number that is not one is refused here, before any write.
        try {
            // valueOrZero gives zero for an empty box and throws store::Error for text that is not
            // a number.
            opening = Edit6->valueOrZero();
        } catch (const store::Error &e) {
            ui::showError(this, e.text());
            Edit6->setFocus();
            return;
        }
    }
    const bool posted = ui::guarded(this, [&] {
        // A row already in insert or edit state is written as it is; otherwise editing is started.
        if (!m_rs->isEditing())
            m_rs->edit();
        for (const Binding &b : std::as_const(m_bindings))
            if (b.edit->text() != b.loaded)
                m_rs->setField(b.field, b.edit->text());
        if (adding)
            m_rs->setField(QStringLiteral("欠款"), opening);
        m_rs->post();
        // The posted row's 编号 is what the list uses to find the row again after reloading.
        m_postedId = m_rs->value(QStringLiteral("编号")).toLongLong();
    });
    // On failure the dialog stays open with the row still pending, to be tried again or cancelled.
    if (posted)
        accept();
}

void TFgonghuoshang_add::Button2Click() { reject(); }

void TFgonghuoshang_add::done(int result)
{
    // Closing by any means drops what was not posted.
    if (m_rs)
        m_rs->cancel();
    QDialog::done(result);
}
