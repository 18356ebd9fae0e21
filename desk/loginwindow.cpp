/*
 * Runs the login. On each show the program asks for, it fills the operator box from 登陆表 and the
 * shop's program name from 类型, then checks the typed name and password through desk::checkLogin. A
 * successful check sets the run-wide operator name and rights, gates the main window's actions,
 * creates the windows listed by windowsAfterLogin, loads the shop settings, and shows the main
 * window, which hides this dialog. m_loggedIn separates the two ways out: closing before a login
 * ends the program, while after a login the dialog is only hidden.
 */
#include "loginwindow.h"

#include "mainwindow.h"
#include "operators.h"
#include "program.h"
#include "store/datamodule.h"
#include "store/runtime.h"
#include "store/settings.h"
#include "ui/enterkeys.h"
#include "ui/messages.h"
#include "ui/windows.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFlogin::TFlogin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFlogin"));
    setWindowTitle(QStringLiteral("登陆"));

    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // NoInsert keeps typed names out of the list, so it holds only the names read from 登陆表.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // The name stays as typed: a case-blind completer would swap in the stored spelling when
    // the focus leaves the box.
    ComboBox1->setCompleter(nullptr);
    ComboBox1->setMinimumWidth(170);
    Edit1 = new QLineEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    Label3 = new QLabel(QStringLiteral("新建店铺的操作员为 admin，初始密码为 admin"));
    Label3->setObjectName(QStringLiteral("Label3"));
    Button1 = new QPushButton(QStringLiteral("确定"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("取消"));
    Button2->setObjectName(QStringLiteral("Button2"));

    auto *fields = new QGridLayout;
    auto *nameCaption = new QLabel(QStringLiteral("用户名"));
    nameCaption->setBuddy(ComboBox1);
    fields->addWidget(nameCaption, 0, 0);
    fields->addWidget(ComboBox1, 0, 1);
    auto *passwordCaption = new QLabel(QStringLiteral("密码"));
    passwordCaption->setBuddy(Edit1);
    fields->addWidget(passwordCaption, 1, 0);
    fields->addWidget(Edit1, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(Label3);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab runs from the password to the name and on to the buttons, starting from the password,
    // which takes the first focus.
    setTabOrder(Edit1, ComboBox1);
    setTabOrder(ComboBox1, Button1);
    setTabOrder(Button1, Button2);
    Edit1->setFocus();

    // The dialog sees Enter before its fields; it is no default-button dialog.
    (new ui::EnterKeys(this))
        ->focus(ComboBox1, Edit1)
        .run(Edit1, [this] { Button1Click(); });
    // Picking a name from the list moves on to the password.
    connect(ComboBox1, &QComboBox::activated, this, [this] { Edit1->setFocus(); });
    connect(Button1, &QPushButton::clicked, this, &TFlogin::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFlogin::Button2Click);
}

const QStringList &TFlogin::windowsAfterLogin()
{
    // Built once, on the first call; createInstances gets the names in this order.
    static const QStringList names = {
        QStringLiteral("TFchanpin_list"),   QStringLiteral("TFchanpin_add"),
        QStringLiteral("TFxiaoshou_fukuan"), QStringLiteral("TFxiaoshou_chaxun"),
        QStringLiteral("Txiugai_mima"),     QStringLiteral("TFshoukuan_tishi"),
        QStringLiteral("TFchanpin_chaxun"), QStringLiteral("TFruku_add"),
        QStringLiteral("TFkucun_zongbiao"), QStringLiteral("TFchuku_add"),
        QStringLiteral("TFruku_chaxun"),    QStringLiteral("TFchuku_chaxun"),
        QStringLiteral("TFchushihua_mima"), QStringLiteral("Tkehu_add"),
        QStringLiteral("TFkehu_leixing"),   QStringLiteral("Tkehu_list"),
        QStringLiteral("Tqvyu_shezhi"),     QStringLiteral("Tqiandan_chaxun"),
        QStringLiteral("Tfqiandan_shoukuan"),
    };
    return names;
}

void TFlogin::showEvent(QShowEvent *e)
{
    if (!e->spontaneous())
        FormShow();
    QDialog::showEvent(e);
}

void TFlogin::FormShow()
{
    ui::guarded(this, [this] {
        store::Database &db = *DM->ADOConnection1;
        // The box gets every name in 登陆表; its edit text is then set from ops, and with no
        // operators it is left empty.
        const store::Query ops = db.query(QStringLiteral("select * from 登陆表"));
        ComboBox1->clear();
        for (store::Query q = ops; !q.eof(); q.next())
            ComboBox1->addItem(q.text(QStringLiteral("用户名")));
        ComboBox1->setEditText(ops.isEmpty() ? QString() : ops.text(QStringLiteral("用户名")));
        const store::Query shop = db.query(QStringLiteral("select * from 类型"));
        // Read here, so the main window's title, set from chengxu_quancheng when it shows, has the
        // name before the login completes.
        chengxu_quancheng = shop.isEmpty() ? QString() : shop.text(QStringLiteral("程序全称"));
    });
    Edit1->setFocus();
}

void TFlogin::Button1Click()
{
    ui::guarded(this, [this] {
        const std::optional<desk::LoggedIn> op =
            desk::checkLogin(*DM->ADOConnection1, ComboBox1->currentText(), Edit1->text());
        if (!op) {
            ui::info(this, QStringLiteral("您无权登陆本系统！！"));
            return;
        }
        caozuoyuan = op->name;
        // The loop starts at 1, so quanxian[0] keeps its value.
        for (size_t i = 1; i < quanxian.size(); ++i)
            quanxian[i] = op->rights[i];

        TFmain *mainWindow = ui::instanceOf<TFmain>();
        // Gated before the windows are created and before the main window shows.
        if (mainWindow)
            mainWindow->applyRights();
        ui::createInstances(windowsAfterLogin());
        // An unreadable sz.ini is reported, and the shift starts on the default receipt texts.
        ui::guarded(this, [] { store::loadShopSettings(); });
        // Set before the show, so a later close of this dialog no longer ends the program.
        m_loggedIn = true;
        // Showing the main window hides this dialog; it is not closed, so the run goes on.
        if (mainWindow)
            mainWindow->show();
        else
            hide();
    });
}

// close() goes through closeEvent, which ends the program unless a login has happened.
void TFlogin::Button2Click() { close(); }

void TFlogin::closeEvent(QCloseEvent *e)
{
    QDialog::closeEvent(e);
    // Only an accepted close before a login ends the program here; after a login, the main
    // window's own close ends it.
    if (e->isAccepted() && !m_loggedIn)
        desk::endProgram();
}

void TFlogin::keyPressEvent(QKeyEvent *e)
{
    // Esc is not bound here; only "取消" and the title bar leave the dialog.
    if (e->key() == Qt::Key_Escape) {
        // Otherwise QDialog would reject on Esc, hiding the dialog without going through
        // closeEvent, and the program would not end.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
