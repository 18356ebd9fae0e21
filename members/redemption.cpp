/*
 * Builds the points-redemption dialog and drives it. Each show the program asks for resets every
 * input and reloads the gift names. 查询 finds the member by card, or opens the member list to pick
 * one. Choosing a gift fills its points, and 兑换 passes the shown member number and inputs to
 * members::redeem, which does all the checking. A pick from the list arrives through memberPicked
 * in takeMember, which copies the member into the display boxes.
 */
#include "redemption.h"

#include "memberlist.h"
#include "redemptionops.h"

#include "store/datamodule.h"
#include "store/runtime.h"
#include "ui/messages.h"
#include "ui/windows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QString kPicking = QStringLiteral("积分兑换");

// Editable combo for name, level and gift: typed text is kept, and it is never added to the list.
QComboBox *typedChoice()
{
    auto *c = new QComboBox;
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr); // a completer would swap a typed prefix for a listed name
    c->setMinimumWidth(160);
    return c;
}

QLineEdit *box()
{
    auto *e = new QLineEdit;
    e->setMinimumWidth(160);
    return e;
}
} // namespace

TFjifen_duihuan::TFjifen_duihuan(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFjifen_duihuan"));
    setWindowTitle(QStringLiteral("积分兑换"));

    Edit1 = box();
    Button3 = new QPushButton(QStringLiteral("查询"));
    // With auto-default off, a focused button never becomes the one Enter presses.
    Button3->setAutoDefault(false);
    Label10 = new QLabel(members::kNoMemberNo);
    ComboBox1 = typedChoice();
    Edit2 = box();
    ComboBox2 = typedChoice();
    Edit3 = box();
    // Current points are shown only; redeem compares against the stored points itself.
    Edit3->setReadOnly(true);
    Edit4 = box();
    Edit5 = box();
    DateTimePicker1 = new QDateEdit;
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    ComboBox3 = typedChoice();
    Edit6 = box();
    Edit7 = box();
    auto *note = new QLabel(QStringLiteral("积分是在使用帐户订餐、收款和退款时发生变化"));
    note->setStyleSheet(QStringLiteral("color: red;"));

    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // Puts a caption and its input side by side in columns c and c+1, with the caption set as the
    // input's buddy.
    const auto row = [grid](int r, int c, const QString &caption, QWidget *input) {
        auto *l = new QLabel(caption);
        l->setBuddy(input);
        grid->addWidget(l, r, c);
        grid->addWidget(input, r, c + 1);
    };
    auto *card = new QHBoxLayout;
    card->addWidget(Edit1, 1);
    card->addWidget(Button3);
    auto *cardCaption = new QLabel(QStringLiteral("手工编码"));
    cardCaption->setBuddy(Edit1);
    grid->addWidget(cardCaption, 0, 0);
    grid->addLayout(card, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("客户编号")), 0, 2);
    grid->addWidget(Label10, 0, 3);
    row(1, 0, QStringLiteral("客户姓名"), ComboBox1);
    row(1, 2, QStringLiteral("客户单位"), Edit2);
    row(2, 0, QStringLiteral("会员级别"), ComboBox2);
    row(2, 2, QStringLiteral("当前积分"), Edit3);
    row(3, 0, QStringLiteral("电话号码"), Edit4);
    row(3, 2, QStringLiteral("联系地址"), Edit5);
    grid->addWidget(note, 4, 0, 1, 4);
    auto *rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    grid->addWidget(rule, 5, 0, 1, 4);
    row(6, 0, QStringLiteral("兑换日期"), DateTimePicker1);
    row(6, 2, QStringLiteral("兑换商品"), ComboBox3);
    row(7, 0, QStringLiteral("等价积分"), Edit6);
    row(7, 2, QStringLiteral("兑换备注"), Edit7);
    PageControl1 = new QTabWidget;
    PageControl1->addTab(page, QStringLiteral("基本信息"));

    Button1 = new QPushButton(QStringLiteral("兑换(&S)"));
    Button2 = new QPushButton(QStringLiteral("退出(&C)"));
    for (QPushButton *b : {Button1, Button2})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button3, &QPushButton::clicked, this, &TFjifen_duihuan::Button3Click);
    connect(Button1, &QPushButton::clicked, this, &TFjifen_duihuan::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFjifen_duihuan::Button2Click);
    // activated fires only on a user choice, not on setCurrentIndex in FormShow, so loading the
    // gift list never fills 等价积分.
    connect(ComboBox3, &QComboBox::activated, this, &TFjifen_duihuan::ComboBox3Select);
}

void TFjifen_duihuan::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only a show the program asks for resets the form. A spontaneous show, such as restoring a
    // minimised window, keeps what was typed.
    if (!e->spontaneous())
        FormShow();
}

void TFjifen_duihuan::FormShow()
{
    ComboBox2->setEditText(QString());
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7})
        e->clear();
    ComboBox1->setEditText(QString());
    Label10->setText(members::kNoMemberNo);
    DateTimePicker1->setDate(store::clock().now().date());
    // Cleared before the guarded load, so a failed read leaves the gift list empty rather than
    // showing the last one.
    ComboBox3->clear();
    ComboBox3->setEditText(QString());
    ui::guarded(this, [this] {
        ComboBox3->addItems(members::giftNames(*DM->ADOConnection1));
        // No gift is preselected, so 等价积分 stays empty until one is chosen.
        ComboBox3->setCurrentIndex(-1);
        ComboBox3->setEditText(QString());
    });
}

void TFjifen_duihuan::takeMember(const members::Member &m)
{
    // Label10 receives the id, which Button1Click later sends as the member number. The other
    // boxes are display only.
    ComboBox2->setEditText(m.type);
    Edit1->setText(m.card);
    ComboBox1->setEditText(m.name);
    Edit2->setText(m.company);
    Edit5->setText(m.address);
    Label10->setText(QString::number(m.id));
    Edit4->setText(m.phone);
    Edit3->setText(m.pointsText);
    // Brought forward because a pick arrives while the member list window is on top.
    raise();
    activateWindow();
}

Tkehu_list *TFjifen_duihuan::memberList()
{
    // An existing list window is reused. Only when there is none is a private one made, parented
    // to this dialog. It is kept in m_ownList, which clears itself if that list is destroyed.
    Tkehu_list *list = ui::instanceOf<Tkehu_list>();
    if (!list) {
        if (!m_ownList)
            m_ownList = new Tkehu_list(this);
        list = m_ownList;
    }
    // UniqueConnection stops repeated calls from adding connections, which would run takeMember
    // once per connection.
    connect(list, &Tkehu_list::memberPicked, this, &TFjifen_duihuan::takeMember,
            Qt::UniqueConnection);
    return list;
}

void TFjifen_duihuan::showPickingList()
{
    Tkehu_list *list = memberList();
    list->ListMode = kPicking;
    // Over this modal window the list must take input of its own.
    list->setWindowModality(Qt::ApplicationModal);
    list->show();
    list->raise();
    list->activateWindow();
}

void TFjifen_duihuan::Button3Click()
{
    // An empty card means no search: the list is opened to pick from.
    if (Edit1->text().isEmpty()) {
        showPickingList();
        return;
    }
    QList<members::Member> found;
    const bool read = ui::guarded(this, [&] {
        found = members::membersWithCard(*DM->ADOConnection1, Edit1->text());
    });
    // guarded has already shown the failure; the form is left as it is.
    if (!read)
        return;
    // With no match the number goes back to 无, so a redemption is refused, while the other boxes
    // keep what they held.
    if (found.isEmpty()) {
        Label10->setText(members::kNoMemberNo);
        ui::info(this, members::kNewCustomer);
    } else if (found.size() == 1) {
        takeMember(found.first());
    } else {
        ui::info(this, members::kCardNotUnique);
        showPickingList();
    }
}

void TFjifen_duihuan::ComboBox3Select()
{
    ui::guarded(this, [this] {
        // A name with no gift row leaves 等价积分 as it was.
        if (const auto points = members::giftPoints(*DM->ADOConnection1, ComboBox3->currentText()))
            Edit6->setText(*points);
    });
}

void TFjifen_duihuan::Button1Click()
{
    // All checks are left to redeem. On refusal, guarded shows the message and the window stays
    // open with its inputs.
    members::Redemption r;
    r.memberNo = Label10->text();
    r.name = ComboBox1->currentText();
    r.date = DateTimePicker1->date();
    r.gift = ComboBox3->currentText();
    r.points = Edit6->text();
    r.remark = Edit7->text();
    if (!ui::guarded(this, [&] { members::redeem(*DM->ADOConnection1, r); }))
        return;
    ui::info(this, members::kRedeemed);
    // Closes only after success; the next show resets the form.
    accept();
}

void TFjifen_duihuan::Button2Click() { reject(); }
