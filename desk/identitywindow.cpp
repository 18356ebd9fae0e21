/*
 * Edits the shop's identity row of 类型: six line edits bound to the columns in kColumns, a record
 * set that holds the row, and a save button that writes it with an audit event. On each show the
 * program asks for, FormShow reopens the table and fills the edits with m_loading set, so the
 * textChanged handlers leave the record alone, and keeps the shown texts in m_shown. After that,
 * each keystroke puts the record set into its edit state and copies the text into its column.
 * Button1Click compares the edits with m_shown to build the audit text, then posts the row and the
 * event in one transaction and renames the main window.
 */
#include "identitywindow.h"

#include "mainwindow.h"
#include "store/audit.h"
#include "store/datamodule.h"
#include "store/recordset.h"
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
// The inputs' columns, in order, with their captions.
const char *const kColumns[][2] = {
    {"程序全称", "程序全称"}, {"公司全称", "公司全称"}, {"电话", "联系电话"},
    {"QQ", "联系QQ"},         {"EMAIL", "EMAIL："},    {"网站", "网站："},
};
} // namespace

TFoem::TFoem(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFoem"));
    setWindowTitle(QStringLiteral("OEM信息设置"));
    ADOTable1 = new store::RecordSet(*DM->ADOConnection1, this);
    // Pointers to the members, so the loop below both creates each edit and stores it in
    // DBEdit1..DBEdit6, in kColumns order.
    QLineEdit **edits[] = {&DBEdit1, &DBEdit2, &DBEdit3, &DBEdit4, &DBEdit5, &DBEdit6};
    auto *fields = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        auto *edit = *edits[i] = new QLineEdit;
        edit->setObjectName(QStringLiteral("DBEdit%1").arg(i + 1));
        edit->setMinimumWidth(300);
        auto *label = new QLabel(QString::fromUtf8(kColumns[i][1]));
        label->setBuddy(edit);
        fields->addWidget(label, i, 0);
        fields->addWidget(edit, i, 1);
        // Index i of kColumns must match the edit's position: for example, DBEdit3 writes 电话. The
        // column is captured by value, so each handler keeps its own.
        const QString column = QString::fromUtf8(kColumns[i][0]);
        // Typing puts the row in its edit state, which "设置" writes.
        connect(edit, &QLineEdit::textChanged, this, [this, column](const QString &text) {
            // FormShow's setText calls fire textChanged too; without this flag, loading would put
            // the row into its edit state, and a save with nothing typed would still post.
            if (m_loading)
                return;
            ui::guarded(this, [&] {
                // edit() runs once per editing session; later keystrokes only set the field.
                if (!ADOTable1->isEditing())
                    ADOTable1->edit();
                ADOTable1->setField(column, text);
            });
        });
    }
    Button1 = new QPushButton(QStringLiteral("设置"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("取消"));
    Button2->setObjectName(QStringLiteral("Button2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &TFoem::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFoem::showEvent(QShowEvent *e)
{
    // Only shows the program asks for reload the row; a spontaneous show, such as a restore from
    // minimized, keeps what was typed.
    if (!e->spontaneous())
        FormShow();
    QDialog::showEvent(e);
}

void TFoem::FormShow()
{
    QLineEdit *edits[] = {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6};
    m_loading = true;
    m_shown.clear();
    ui::guarded(this, [&] {
        ADOTable1->open(QStringLiteral("select * from 类型"));
        // With an empty table, every edit is cleared.
        for (int i = 0; i < 6; ++i)
            edits[i]->setText(ADOTable1->isEmpty()
                                  ? QString()
                                  : ADOTable1->text(QString::fromUtf8(kColumns[i][0])));
    });
    // Taken from the edits rather than the record, so when the table is empty or the open fails,
    // the baseline is whatever the edits show.
    for (QLineEdit *e : edits)
        m_shown << e->text();
    m_loading = false;
    DBEdit1->setFocus();
}

void TFoem::Button1Click()
{
    // Only a changed existing row is written; a row typed into an empty table is not.
    if (ADOTable1->state() != store::RecordSet::State::Edit)
        return;
    // Every caption of the program shows the name.
    if (DBEdit1->text().trimmed().isEmpty()) {
        ui::info(this, QStringLiteral("程序全称不能为空"));
        DBEdit1->setFocus();
        return;
    }
    const QLineEdit *edits[] = {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6};
    QStringList changes;
    // A column is logged only when its text differs from the shown one; 电话 changed from 123 to 456
    // gives "电话：123 改为 456". The size check covers an m_shown that is shorter than six.
    for (int i = 0; i < 6; ++i)
        if (i < m_shown.size() && edits[i]->text() != m_shown[i])
            changes << QStringLiteral("%1：%2 改为 %3")
                           .arg(QString::fromUtf8(kColumns[i][0]), m_shown[i], edits[i]->text());
    // A false result from guarded means the transaction did not commit, so the dialog stays open
    // with the title unchanged.
    const bool saved = ui::guarded(this, [&] {
        store::Database &db = *DM->ADOConnection1;
        // The event first: a refused write leaves the row in its edit state and no event.
        store::Transaction tx(db);
        // An edit that ends on the original text still posts the row, but without an event.
        if (!changes.isEmpty())
            store::audit(db, store::kAuditIdentity, changes.join(QStringLiteral("；")));
        ADOTable1->post();
        tx.commit();
    });
    if (!saved)
        return;
    // The run-wide name is taken only after the commit, so a refused save keeps the old title.
    chengxu_quancheng = DBEdit1->text();
    if (QWidget *mainWindow = ui::instance(ui::classNameOf<TFmain>()))
        mainWindow->setWindowTitle(chengxu_quancheng);
    accept();
}
