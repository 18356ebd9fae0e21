#include "productdialog.h"

#include "products.h"

#include "store/datamodule.h"
#include "store/recordset.h"
#include "ui/enterkeys.h"
#include "ui/messages.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFchanpin_add::TFchanpin_add(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFchanpin_add"));
    setWindowTitle(QStringLiteral("产品添加"));
    setModal(true);

    const auto input = [this](const QString &field, int maxLength) {
        auto *e = new QLineEdit;
        e->setObjectName(field);
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        e->setMinimumWidth(180);
        m_bindings.push_back({e, field, {}});
        return e;
    };
    // Text(50) columns take no more than they hold.
    Edit1 = input(QStringLiteral("品名"), 50);
    Edit2 = input(QStringLiteral("条形码"), 50);
    Edit3 = input(QStringLiteral("销售价"), 0);
    Edit4 = input(QStringLiteral("商品编号"), 0);
    Edit5 = input(QStringLiteral("品牌"), 50);
    Edit6 = input(QStringLiteral("规格型号"), 50);
    Edit7 = input(QStringLiteral("颜色"), 50);
    Edit8 = input(QStringLiteral("计量单位"), 50);
    Edit9 = input(QStringLiteral("生产厂家"), 0);
    Edit10 = input(QStringLiteral("等级"), 0);
    Edit11 = input(QStringLiteral("产地"), 0);
    Edit12 = input(QStringLiteral("库存上限"), 0);
    Edit13 = input(QStringLiteral("库存下限"), 0);

    const auto group = [](const QString &title, const QList<QLineEdit *> &edits) {
        auto *g = new QGroupBox(title);
        auto *form = new QFormLayout(g);
        for (QLineEdit *e : edits)
            form->addRow(e->objectName(), e);
        return g;
    };
    GroupBox1 = group(QStringLiteral("商品信息-必填"), {Edit1, Edit2, Edit3});
    GroupBox2 = group(QStringLiteral("其他属性-可不填"),
                      {Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11});
    GroupBox3 = group(QStringLiteral("库存报警-可不填"), {Edit12, Edit13});

    Button1 = new QPushButton(QStringLiteral("保存并继续"));
    Button2 = new QPushButton(QStringLiteral("保存并关闭"));
    Button3 = new QPushButton(QStringLiteral("取消"));
    for (QPushButton *b : {Button1, Button2, Button3}) {
        b->setAutoDefault(true); // Enter presses the focused button
        b->setDefault(false);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);

    auto *left = new QVBoxLayout;
    left->addWidget(GroupBox1);
    left->addWidget(GroupBox3);
    left->addStretch();
    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addWidget(GroupBox2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Enter walks the inputs in this order; it never saves.
    auto *enter = new ui::EnterKeys(this);
    for (auto [from, to] : {std::pair<QWidget *, QWidget *>{Edit1, Edit2}, {Edit2, Edit3},
                            {Edit3, Edit12}, {Edit12, Edit13}, {Edit13, Button1}, {Edit4, Edit7},
                            {Edit5, Edit7}, {Edit6, Edit5}, {Edit7, Edit8}, {Edit8, Edit9},
                            {Edit9, Edit10}, {Edit10, Edit11}, {Edit11, Edit12}})
        enter->focus(from, to);

    connect(Button1, &QPushButton::clicked, this, &TFchanpin_add::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFchanpin_add::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFchanpin_add::Button3Click);
}

void TFchanpin_add::bind(store::RecordSet *rs)
{
    m_rs = rs;
    readRow();
}

void TFchanpin_add::readRow()
{
    for (Binding &b : m_bindings) {
        b.edit->setText(m_rs && !m_rs->eof() ? m_rs->text(b.field) : QString());
        // Compare with what the input shows: a stored text longer than the input holds is cut
        // there, and must not be written back cut unless the operator changes it.
        b.loaded = b.edit->text();
    }
}

QString TFchanpin_add::loaded(const QLineEdit *edit) const
{
    for (const Binding &b : m_bindings)
        if (b.edit == edit)
            return b.loaded;
    return {};
}

void TFchanpin_add::writeRow()
{
    for (const Binding &b : std::as_const(m_bindings))
        if (b.edit->text() != b.loaded)
            m_rs->setField(b.field, b.edit->text());
}

void TFchanpin_add::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TFchanpin_add::FormShow() { Edit1->setFocus(); }

bool TFchanpin_add::save()
{
    // A code with blanks around it is stored as another code and never matches a scan.
    for (QLineEdit *e : {Edit2, Edit4}) {
        const QString code = stock::productCode(e->text());
        if (code != e->text())
            e->setText(code);
    }
    if (Edit1->text().isEmpty()) {
        ui::info(this, QStringLiteral("商品名称不能为空"));
        return false;
    }
    if (Edit2->text().isEmpty()) {
        ui::info(this, QStringLiteral("商品编码不能为空"));
        return false;
    }
    if (Edit3->text().isEmpty()) {
        ui::info(this, QStringLiteral("商品零售价不能为空"));
        return false;
    }
    // Amounts are checked before anything is looked up or written.
    for (QLineEdit *e : {Edit3, Edit12, Edit13}) {
        const QString refusal = stock::amountRefusal(e->objectName(), e->text(), e == Edit3);
        if (!refusal.isEmpty()) {
            ui::showError(this, refusal);
            e->setFocus();
            return false;
        }
    }
    // A price below 0 would pay the customer for taking the goods; 0 gives them away.
    if (const QString refusal = stock::priceRefusal(Edit3->objectName(), Edit3->text());
        !refusal.isEmpty()) {
        ui::showError(this, refusal);
        Edit3->setFocus();
        return false;
    }
    if (!m_rs)
        return false;
    bool saved = false;
    ui::guarded(this, [&] {
        if (!m_rs->isEditing())
            m_rs->edit();
        const bool adding = m_rs->state() == store::RecordSet::State::Insert;
        // A product keeping its barcode is not checked against it: it may share it from
        // before, and editing its other fields must still work.
        const bool newBarcode = adding || Edit2->text() != loaded(Edit2);
        // The checks and the write hold the write lock together, so another workstation
        // cannot take the same product or barcode between them. A refusal waits until the
        // lock is given back: the other counters must not wait while the operator reads it.
        QString refusal;
        {
            store::Database &db = *DM->ADOConnection1;
            store::Transaction tx(db);
            const QVariant self = adding ? QVariant() : m_rs->value(QStringLiteral("编号"));
            if (adding && stock::nameAndModelTaken(db, Edit1->text(), Edit6->text())) {
                refusal = QStringLiteral("已有相同的品名和规格型号！！");
            } else if (newBarcode && stock::barcodeTaken(db, Edit2->text(), self)) {
                refusal = QStringLiteral("已有相同的条形码！！");
            } else {
                writeRow();
                m_rs->post();
                tx.commit();
                saved = true;
            }
        }
        if (!refusal.isEmpty())
            ui::info(this, refusal);
    });
    if (saved)
        readRow(); // what was posted is what the inputs now start from
    return saved;
}

void TFchanpin_add::Button1Click()
{
    if (!save())
        return;
    ui::guarded(this, [this] {
        m_rs->append();
        readRow();
    });
    Edit1->setFocus();
}

void TFchanpin_add::Button2Click()
{
    if (save())
        accept();
}

void TFchanpin_add::Button3Click() { reject(); }

void TFchanpin_add::done(int result)
{
    // Closing by any means drops what was not posted.
    if (m_rs)
        m_rs->cancel();
    QDialog::done(result);
}
