/*
 * Builds and runs the dialog that adds an operator or, with EditId set, edits one. The constructor
 * lays out three fields and two buttons. FormShow fills the fields from the row of that id each
 * time the program shows the dialog. Button1Click hands the texts to addOperator or
 * updateOperator, which throw store::Refusal inside ui::guarded, and the dialog accepts only when
 * the call got through. After a rename, caozuoyuan follows the row and the main window is told to
 * show the operator again.
 */
#include "operatordialog.h"

#include "mainwindow.h"
#include "operators.h"
#include "store/datamodule.h"
#include "store/runtime.h"
#include "ui/messages.h"
#include "ui/windows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// Turns an edit into a password field and returns the same pointer, so it can wrap the new
// expression.
QLineEdit *masked(QLineEdit *e)
{
    e->setEchoMode(QLineEdit::Password);
    e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    return e;
}
} // namespace

Tcaozuoyuan_add::Tcaozuoyuan_add(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tcaozuoyuan_add"));
    setWindowTitle(QStringLiteral("操作员添加"));
    Edit1 = new QLineEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(180);
    Edit2 = masked(new QLineEdit);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit3 = masked(new QLineEdit);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Button1 = new QPushButton(QStringLiteral("确定"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("取消"));
    Button2->setObjectName(QStringLiteral("Button2"));

    auto *fields = new QGridLayout;
    const auto row = [fields](int r, const QString &caption, QLineEdit *edit) {
        auto *label = new QLabel(caption);
        label->setBuddy(edit);
        fields->addWidget(label, r, 0);
        fields->addWidget(edit, r, 1);
    };
    row(0, QStringLiteral("用    户"), Edit1);
    row(1, QStringLiteral("密    码"), Edit2);
    row(2, QStringLiteral("重复密码"), Edit3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &Tcaozuoyuan_add::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tcaozuoyuan_add::showEvent(QShowEvent *e)
{
    // Only a show caused by the program runs FormShow; a spontaneous one, such as restoring from
    // minimized, leaves the typed texts alone.
    if (!e->spontaneous())
        FormShow();
    QDialog::showEvent(e);
}

void Tcaozuoyuan_add::FormShow()
{
    Edit1->setFocus();
    if (EditId.isEmpty())
        return;
    ui::guarded(this, [this] {
        const store::Query q =
            DM->ADOConnection1->query(QStringLiteral("select * from 登陆表 where id=:id"),
                                      {{QStringLiteral("id"), EditId.toLongLong()}});
        // When the id has no row, the fields stay empty and nothing is reported.
        if (q.isEmpty())
            return;
        Edit1->setText(q.text(QStringLiteral("用户名")));
        // Both password fields get the stored password, so saving without touching them passes the
        // repeat check and keeps it.
        Edit2->setText(q.text(QStringLiteral("密码")));
        Edit3->setText(q.text(QStringLiteral("密码")));
    });
}

void Tcaozuoyuan_add::Button1Click()
{
    // Set only at the lambda's last step, so any refusal thrown before it keeps the dialog open
    // for another try.
    bool done = false;
    ui::guarded(this, [&] {
        store::Database &db = *DM->ADOConnection1;
        if (EditId.isEmpty()) {
            desk::addOperator(db, Edit1->text(), Edit2->text(), Edit3->text());
            done = true;
            return;
        }
        const QString oldName = desk::updateOperator(db, EditId.toLongLong(), Edit1->text(),
                                                     Edit2->text(), Edit3->text());
        // The logged-in operator renamed goes on under the new name.
        const QString now = desk::loggedInAfterRename(caozuoyuan, oldName, Edit1->text());
        // caozuoyuan and the main window's display change only when the edited row was the
        // logged-in operator's.
        if (now != caozuoyuan) {
            caozuoyuan = now;
            if (auto *mainWindow = ui::instanceOf<TFmain>())
                mainWindow->showOperator();
        }
        ui::info(this, QStringLiteral("修改完毕"));
        done = true;
    });
    if (done)
        accept();
}
