/*
 * Tests EnterKeys, a per-window table of what Return and keypad Enter do on each control. A
 * control's entry can move the focus to another control, run an action, or run one only when a
 * predicate accepts. A fallback can cover every other control. Form builds a dialog with two line
 * edits, an editable combo box and a button. The tests check that listed controls take the key
 * before the control itself or the dialog's default button does, and that unlisted controls and
 * other keys behave as usual. They also check that with Watch::No the window must hand keys in
 * through press.
 */
#include "testsupport/testmain.h"
#include "ui/enterkeys.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A small form: two edits, an editable drop-down and a button.
struct Form
{
    QDialog window;
    QLineEdit *a = new QLineEdit;
    QLineEdit *b = new QLineEdit;
    QComboBox *combo = new QComboBox;
    QPushButton *button = new QPushButton("确定");
    Form()
    {
        combo->setEditable(true);
        // The layout reparents each widget to the dialog, so the raw new'd controls are deleted
        // along with it.
        auto *v = new QVBoxLayout(&window);
        for (QWidget *w : {static_cast<QWidget *>(a), static_cast<QWidget *>(b),
                           static_cast<QWidget *>(combo), static_cast<QWidget *>(button)})
            v->addWidget(w);
        window.show();
        window.activateWindow();
        // Without a window manager the window may never become active; the keys still arrive.
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the test window is not active");
    }
};
} // namespace

class TestEnterKeys : public QObject
{
    Q_OBJECT
private slots:
    void enterMovesOrRuns_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }
    void enterMovesOrRuns()
    {
        QFETCH(int, key);
        Form f;
        int runs = 0;
        ui::EnterKeys keys(&f.window);
        // Each registration returns the table, so entries chain; here a leads to the combo, the
        // combo to b, and b runs the action.
        keys.focus(f.a, f.combo).focus(f.combo, f.b).run(f.b, [&] { ++runs; });
        f.a->setFocus();
        QTest::keyClick(f.a, Qt::Key(key));
        QVERIFY(f.window.focusWidget() == f.combo);
        // The drop-down's own edit sees the key when the drop-down has the focus.
        f.combo->setEditText("x");
        // The key goes to the combo's inner line edit, because that is the widget holding the
        // focus.
        QTest::keyClick(f.combo->lineEdit(), Qt::Key(key));
        QVERIFY(f.window.focusWidget() == f.b);
        QCOMPARE(f.combo->count(), 0); // the table took the key: nothing inserted
        QTest::keyClick(f.b, Qt::Key(key));
        QCOMPARE(runs, 1);
        QVERIFY(f.window.isVisible()); // taken before the dialog's default button
    }

    void otherKeysAndUnlistedControlsPass()
    {
        Form f;
        int runs = 0;
        ui::EnterKeys keys(&f.window);
        keys.run(f.a, [&] { ++runs; });
        f.a->setFocus();
        QTest::keyClick(f.a, Qt::Key_X);
        // A non-Enter key reaches the edit as normal typing, and the action does not run.
        QCOMPARE(f.a->text(), QString("x"));
        QCOMPARE(runs, 0);
        bool returned = false;
        QObject::connect(f.b, &QLineEdit::returnPressed, [&] { returned = true; });
        QTest::keyClick(f.b, Qt::Key_Return);
        // b has no entry, so Return reaches it and it emits returnPressed as usual.
        QVERIFY(returned);
    }

    void runIfLeavesARefusedKeyToTheControl()
    {
        Form f;
        bool take = false;
        bool returned = false;
        QObject::connect(f.a, &QLineEdit::returnPressed, [&] { returned = true; });
        ui::EnterKeys keys(&f.window);
        keys.runIf(f.a, [&] { return take; });
        // While the predicate returns false, the key is left to the control, which emits
        // returnPressed.
        QTest::keyClick(f.a, Qt::Key_Return);
        QVERIFY(returned);
        returned = false;
        take = true;
        QTest::keyClick(f.a, Qt::Key_Return);
        // Once the predicate returns true, the table takes the key and the control never sees it.
        QVERIFY(!returned);
    }

    void otherwiseCoversEveryOtherControl()
    {
        Form f;
        QStringList log;
        ui::EnterKeys keys(&f.window);
        keys.run(f.a, [&] { log << "a"; }).otherwise([&] { log << "window"; });
        for (QWidget *w : {static_cast<QWidget *>(f.a), static_cast<QWidget *>(f.b),
                           static_cast<QWidget *>(f.button), static_cast<QWidget *>(&f.window)})
            QTest::keyClick(w, Qt::Key_Return);
        // a's own entry wins over the fallback; b, the button and the dialog itself each fall
        // through to it.
        QCOMPARE(log, QStringList({"a", "window", "window", "window"}));
    }

    void aTableAskedByTheWindow()
    {
        Form f;
        ui::EnterKeys keys(&f.window, ui::EnterKeys::Watch::No);
        keys.focus(f.a, f.b);
        // Not watching: the control handles the key as usual.
        f.a->setFocus();
        QTest::keyClick(f.a, Qt::Key_Return);
        QVERIFY(f.window.focusWidget() == f.a);
        // press returns true when the table handled the key for that control, here moving the
        // focus to b.
        QVERIFY(keys.press(f.a));
        QVERIFY(f.window.focusWidget() == f.b);
        // The button has no entry and there is no fallback, so press declines it.
        QVERIFY(!keys.press(f.button));
    }
};

SHOP_TEST(TestEnterKeys)
#include "tst_enterkeys.moc"
