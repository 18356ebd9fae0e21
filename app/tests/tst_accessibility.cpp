/*
 * Registers every subsystem's window factories, then, inside a shop fixture, creates each
 * registered window to check two things. The first is that its meta-object class name equals the
 * name it is registered under, and that each menu item names a registered window. The second is
 * that every captioned label followed by an input in its layout has that input as its buddy, and
 * that every group box has a title. rightOf finds the label's layout among all layouts under the
 * label's parent widget and reads the next cell by layout kind.
 */
#include "desk/menu.h"
#include "desk/program.h"
#include "desk/registry.h"
#include "members/registry.h"
#include "sales/registry.h"
#include "stock/registry.h"
#include "suppliers/registry.h"
#include "desk/settingsdialog.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"
#include "ui/windows.h"

#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
// Only these widget kinds count as inputs, so a label in front of a button or check box is never
// required to have a buddy.
bool isInput(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QTextEdit *>(w)
           || qobject_cast<const QPlainTextEdit *>(w);
}

QWidget *widgetAt(QLayoutItem *item) { return item ? item->widget() : nullptr; }

// The widget placed right after `label` in the layout that holds it: the next cell of a grid
// row, the next item of a row box, the field of a form row.
QWidget *rightOf(const QLabel *label)
{
    const QWidget *parent = label->parentWidget();
    if (!parent || !parent->layout())
        return nullptr;
    // The label may sit in a nested layout, so every layout under the parent is searched; the
    // first one that holds the label decides.
    QList<QLayout *> layouts = parent->findChildren<QLayout *>();
    layouts << parent->layout();
    for (QLayout *layout : std::as_const(layouts)) {
        const int i = layout->indexOf(label);
        if (i < 0)
            continue;
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            // The cell just past the label's span: a label at row 2, column 0 spanning 2 columns
            // gives the item at (2, 2); an empty cell gives a null item and so no widget.
            return widgetAt(grid->itemAtPosition(row, column + columnSpan));
        }
        if (auto *form = qobject_cast<QFormLayout *>(layout)) {
            int row;
            QFormLayout::ItemRole role;
            form->getItemPosition(i, &row, &role);
            // Only a label in the label column has a field beside it; one placed as a field or
            // spanning the row gets no pair.
            if (role != QFormLayout::LabelRole)
                return nullptr;
            return widgetAt(form->itemAt(row, QFormLayout::FieldRole));
        }
        if (auto *box = qobject_cast<QBoxLayout *>(layout)) {
            // Vertical and right-to-left boxes have no cell to the right; the next item may be a
            // stretch or spacer, or missing, and both give no widget.
            if (box->direction() != QBoxLayout::LeftToRight)
                return nullptr;
            return widgetAt(box->itemAt(i + 1));
        }
    }
    return nullptr;
}
} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerDeskWindows();
        registerStockWindows();
        registerMembersWindows();
        registerSalesWindows();
        registerSupplierWindows();
        ui::registerWindow<TFshezhi>();
        // The program-end hook is replaced by a no-op for this run and cleared again in
        // cleanupTestCase.
        desk::setProgramEnd([] {});
    }
    void cleanupTestCase() { desk::setProgramEnd(nullptr); }

    // A window is found by the name of its own class, and every menu item and tool button
    // names a window some subsystem registers.
    void windowsGoByTheirClass()
    {
        testsupport::ShopFixture f;
        for (const QString &name : ui::registeredClasses()) {
            std::unique_ptr<QWidget> w(ui::create(name));
            QCOMPARE(QString::fromLatin1(w->metaObject()->className()), name);
        }
        for (const desk::MenuItem &item : desk::menuItems())
            QVERIFY2(item.window.isEmpty() || ui::hasFactory(item.window), qPrintable(item.path));
    }

    // Screen readers and UI automation find an input by the caption in front of it.
    void labelsNameTheirInputs_data()
    {
        QTest::addColumn<QString>("window");
        for (const QString &name : ui::registeredClasses())
            QTest::newRow(qPrintable(name)) << name;
    }
    void labelsNameTheirInputs()
    {
        QFETCH(QString, window);
        testsupport::ShopFixture f;
        std::unique_ptr<QWidget> w(ui::create(window));
        QVERIFY(w);
        // The window is laid out at its size hint before its labels are read.
        w->adjustSize();
        QStringList missing;
        for (const QLabel *label : w->findChildren<QLabel *>()) {
            QWidget *input = rightOf(label);
            // A label with no text or no input to its right is skipped; one whose buddy is unset
            // or another widget is reported as caption and input name.
            if (!label->text().isEmpty() && input && isInput(input) && label->buddy() != input)
                missing << label->text() + " → " + input->objectName();
        }
        // Every unpaired label of the window is reported in one message, not just the first.
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join("; ")));
        for (const QGroupBox *g : w->findChildren<QGroupBox *>())
            QVERIFY2(!g->title().isEmpty(), qPrintable(g->objectName()));
    }
};

SHOP_TEST(TestAccessibility)
SHOP_TEST_MAIN()
#include "tst_accessibility.moc"
