/*
 * Tests the supplier windows through their widgets: the supplier list with its add/edit and
 * payment dialogs, and the running-accounts window with its document-payment dialog. Each test
 * builds a fresh ShopFixture and seeds rows with the fixture helpers. It then shows a window,
 * drives any modal dialog through whileModal, and checks both the stored rows and what the grids
 * and footers show. Messages go to f.messages, which records each one and answers questions from
 * its preset answers list, so refusals are checked by their exact text and by the state they leave
 * behind. Data-driven cases pair each input with the stored result or the refusal expected.
 */
#include "supplierfixture.h"

#include "suppliers/accounts.h"
#include "suppliers/documentpayment.h"
#include "suppliers/supplierdialog.h"
#include "suppliers/supplierlist.h"
#include "suppliers/supplierops.h"
#include "suppliers/supplierpayment.h"

#include "store/recordset.h"
#include "store/runtime.h"
#include "testsupport/testmain.h"
#include "testsupport/testsupport.h"
#include "ui/amountedit.h"
#include "ui/daterangebar.h"
#include "ui/grid.h"
#include "ui/lookupcombo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace supplierfixture;
using testsupport::ShopFixture;

namespace {
// Runs `drive` on the modal dialog that `open` shows, then closes it if it is still up.
template<typename Drive, typename Open>
void whileModal(Drive drive, Open open)
{
    // The zero-delay timer is queued before open() runs, so it fires inside the dialog's own modal
    // event loop, when the dialog is the active modal widget.
    QTimer::singleShot(0, [drive] {
        QWidget *w = QApplication::activeModalWidget();
        // QVERIFY inside this lambda returns from the lambda only; it records the failure but
        // cannot end the test function.
        QVERIFY(w);
        drive(w);
        // A refused input leaves the dialog up, and closing it here is what lets open() return so
        // the test can go on.
        if (w->isVisible())
            w->close();
    });
    open();
}

// A real mouse click, so the button's clicked signal runs exactly as it would for a user.
void click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

// Collects one field over every row as display text, which makes the row order part of what the
// tests compare.
QStringList column(store::RecordSet *rs, const QString &field)
{
    QStringList out;
    for (int r = 0; r < rs->rowCount(); ++r)
        out << store::displayText(field, rs->valueAt(r, field));
    return out;
}
} // namespace

class TestSupplierWindows : public QObject
{
    Q_OBJECT
private slots:
    // The opening debt: a number, blank for none; anything else keeps the dialog open with
    // nothing stored.
    void addingASupplier_data()
    {
        // The text typed into Edit6, the opening-debt box that only the add dialog shows.
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("debt");    // stored; "" when refused
        QTest::addColumn<QString>("message"); // the refusal, if any
        QTest::newRow("opening debt") << "500" << "500" << "";
        QTest::newRow("an advance") << "-20.5" << "-20.5" << "";
        QTest::newRow("blank is no debt") << "" << "0" << "";
        QTest::newRow("not a number")
            << "五百" << "" << "“欠该供货商的货款”必须是数字，“五百”不是有效的数字";
    }
    void addingASupplier()
    {
        QFETCH(QString, opening);
        QFETCH(QString, debt);
        QFETCH(QString, message);
        ShopFixture f;
        // A second supplier with debt 100 makes the footer a real sum; for the "opening debt" case
        // the footer becomes 500 + 100 = 600.
        addSupplier(f.db(), "乙", "100");
        TFgonghuoshang_list list;
        list.show();
        QCOMPARE(list.DBGridEh1->footerText("欠款"), QString("100"));
        bool stillOpen = false;
        whileModal([&](QWidget *w) {
            auto *d = qobject_cast<TFgonghuoshang_add *>(w);
            QVERIFY(d);
            // Edit6 and its label are visible only when adding; the editing test checks the
            // opposite.
            QVERIFY(d->Edit6->isVisible() && d->Label6->isVisible() && d->Label7->isVisible());
            QCOMPARE(d->focusWidget(), d->Edit1);
            testsupport::typeText(d->Edit1, "甲公司");
            d->Edit4->setText("13900000000");
            d->Edit6->setText(opening);
            click(d->Button1);
            // Read before the dialog returns, because whileModal closes the dialog after drive
            // finishes.
            stillOpen = d->isVisible();
        }, [&] { list.N1Click(); });
        if (!message.isEmpty()) {
            QVERIFY(stillOpen);
            QCOMPARE(f.messages.texts(), QStringList{message});
            // The refused case stores nothing: only 乙 is in the table, and the list still holds
            // its single row.
            QCOMPARE(count(f.db(), "供货商列表"), 1);
            QCOMPARE(list.ADOQuery1->rowCount(), 1);
            return;
        }
        QVERIFY(f.messages.shown.isEmpty());
        const store::Query q = f.db().query("select * from 供货商列表 where 供货商='甲公司'");
        QCOMPARE(q.text("欠款"), debt);
        QCOMPARE(q.text("手机"), QString("13900000000"));
        QCOMPARE(list.ADOQuery1->text("供货商"), QString("甲公司")); // the new row is current
        // Money is parsed, not compared as text, so "-20.5" + 100 gives the footer "79.5".
        QCOMPARE(list.DBGridEh1->footerText("欠款"),
                 (store::Money::parse(debt) + store::Money::fromInt(100)).toString());
    }

    // Editing shows no debt and writes none: a debt booked meanwhile stays.
    void editingLeavesTheDebtAlone()
    {
        ShopFixture f;
        const qint64 id = addSupplier(f.db(), "甲", "500");
        TFgonghuoshang_list list;
        list.show();
        // A stock-in of 40 with nothing paid raises the debt to 500 + 40 = 540 after the list has
        // loaded, so an edit that wrote back its loaded 500 would show up here.
        book(f.db(), "进货", "JH2026121201", "甲", "40", "0", "");
        whileModal([&](QWidget *w) {
            auto *d = qobject_cast<TFgonghuoshang_add *>(w);
            QVERIFY(!d->Edit6->isVisible() && !d->Label6->isVisible());
            QVERIFY(d->Label7->isVisible());
            QCOMPARE(d->Edit1->text(), QString("甲"));
            d->Edit2->setText("李四");
            click(d->Button1);
        }, [&] { list.N2Click(); });
        // 540 proves the edit kept the debt booked meanwhile.
        QCOMPARE(debtOf(f.db(), id), QString("540"));
        QCOMPARE(f.db().query("select * from 供货商列表").text("联系人"), QString("李四"));
        QCOMPARE(list.DBGridEh1->footerText("欠款"), QString("540"));

        // Cancelling drops the edit.
        whileModal([&](QWidget *w) {
            auto *d = qobject_cast<TFgonghuoshang_add *>(w);
            d->Edit2->setText("王五");
            click(d->Button2);
        }, [&] { list.N2Click(); });
        QCOMPARE(f.db().query("select * from 供货商列表").text("联系人"), QString("李四"));
        // Cancel must also leave the list's query out of edit mode, not only leave the stored row
        // unchanged.
        QVERIFY(!list.ADOQuery1->isEditing());
    }

    void deletingASupplier_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK deletes") << true;
        QTest::newRow("Cancel keeps") << false;
    }
    void deletingASupplier()
    {
        QFETCH(bool, ok);
        ShopFixture f;
        addSupplier(f.db(), "甲", "500");
        book(f.db(), "进货", "JH2026121201", "甲", "40", "0", "");
        TFgonghuoshang_list list;
        list.show();
        // The recorder gives this answer to the delete question, so OK and Cancel are tested
        // without a real message box.
        f.messages.answers = {ok};
        list.N3Click();
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].text, QString("确实要删除吗？"));
        QCOMPARE(f.messages.shown[0].caption, QString("zoru2008"));
        QCOMPARE(count(f.db(), "供货商列表"), ok ? 0 : 1);
        // Deleted, the list has no rows and its footer sums to 0; kept, it shows 500 + 40 = 540.
        QCOMPARE(list.DBGridEh1->footerText("欠款"), QString(ok ? "0" : "540"));
        // Deleting a supplier does not cascade to the stock-in documents booked for it.
        QCOMPARE(count(f.db(), "采购进货主表"), 1); // its documents stay
    }

    void payingASupplier_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("debt");
        QTest::addColumn<QString>("message");
        QTest::newRow("part") << "200" << "300" << "";
        QTest::newRow("more: an advance") << "700" << "-200" << "";
        QTest::newRow("blank") << "" << "500" << "“金额”是空的，请输入数字";
        QTest::newRow("not a number") << "2OO" << "500" << "“金额”必须是数字，“2OO”不是有效的数字";
    }
    void payingASupplier()
    {
        QFETCH(QString, amount);
        QFETCH(QString, debt);
        QFETCH(QString, message);
        ShopFixture f;
        // caozuoyuan is the operator the payment dialog preselects in ComboBox1; it must also be a
        // row of 登陆表 to appear in that list.
        caozuoyuan = "张三";
        f.db().exec("insert into 登陆表 (用户名) values ('张三')");
        // 乙 is added first so that row 1 is 甲, and the payment must follow the current row rather
        // than the first one.
        addSupplier(f.db(), "乙", "1");
        const qint64 id = addSupplier(f.db(), "甲", "500");
        TFgonghuoshang_list list;
        list.show();
        list.ADOQuery1->setCurrentRow(1);
        // The fixture clock sets the dialog's default date, which is then stored as the payment
        // date.
        f.clock.time = QDateTime(QDate(2026, 12, 20), QTime(9, 0));
        bool stillOpen = false;
        whileModal([&](QWidget *w) {
            auto *d = qobject_cast<TFgonghuoshang_dakuan *>(w);
            QVERIFY(d);
            QCOMPARE(d->bianhao, QString::number(id));
            // Edit1 shows the current debt read-only; the amount goes into Edit2, which gets
            // focus.
            QCOMPARE(d->Edit1->text(), QString("500"));
            QVERIFY(d->Edit1->isReadOnly());
            QCOMPARE(d->focusWidget(), d->Edit2);
            QCOMPARE(d->DateTimePicker1->date(), QDate(2026, 12, 20));
            QCOMPARE(d->ComboBox1->currentText(), QString("张三"));
            testsupport::typeText(d->Edit2, amount);
            d->Edit3->setText("转账");
            click(d->Button1);
            stillOpen = d->isVisible();
        }, [&] { list.N4Click(); });
        QCOMPARE(debtOf(f.db(), id), debt);
        // After paying, the list is refreshed but stays on 甲, so its current row shows 500 - 200 =
        // 300, or 500 - 700 = -200 as an advance.
        QCOMPARE(list.ADOQuery1->text("欠款"), debt); // the list shows it, still on 甲
        if (!message.isEmpty()) {
            QVERIFY(stillOpen);
            QCOMPARE(f.messages.texts(), QStringList{message});
            // A refused amount writes no payment row, and the debt stays at 500.
            QCOMPARE(count(f.db(), "付款记录"), 0);
            return;
        }
        QVERIFY(f.messages.shown.isEmpty());
        const store::Query p = f.db().query("select * from 付款记录");
        QCOMPARE(p.text("供货商"), QString("甲"));
        QCOMPARE(p.text("金额"), amount);
        QCOMPARE(p.text("付款日期"), QString("2026-12-20"));
        QCOMPARE(p.text("经办人"), QString("张三"));
        QCOMPARE(p.text("备注"), QString("转账"));
    }

    void payingOnAnEmptyListDoesNothing()
    {
        ShopFixture f;
        TFgonghuoshang_list list;
        list.show();
        list.N4Click(); // a dialog would wait here for an answer that never comes
        // Reaching this line at all shows no dialog opened; the test then checks that none is
        // still up.
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(count(f.db(), "付款记录"), 0);
    }

    // The conditions: days of the document (both ends in), the supplier's name exactly.
    void runningAccountsQuery_data()
    {
        QTest::addColumn<bool>("days");
        QTest::addColumn<QString>("supplier"); // ticked when not empty
        QTest::addColumn<QStringList>("numbers");
        // Stock-ins add to 应付 and 实付, returns to 应收 and 实收; with no conditions that gives
        // 300+10+100 = 410 owed and 100+0+20 = 120 paid.
        QTest::addColumn<QStringList>("sums"); // 应付 实付 应收 实收
        QTest::newRow("everything") << false << "" << QStringList{"JH01", "TH02", "JH03", "JH04"}
                                    << QStringList{"410", "120", "80", "10"};
        QTest::newRow("days 11 to 12") << true << "" << QStringList{"JH01", "TH02", "JH03"}
                                       << QStringList{"400", "100", "80", "10"};
        // Only exact names match, so 甲 leaves out 甲乙's JH03: 410 - 100 = 310 owed.
        QTest::newRow("supplier exactly") << false << "甲" << QStringList{"JH01", "TH02", "JH04"}
                                          << QStringList{"310", "120", "80", "10"};
        QTest::newRow("both") << true << "甲" << QStringList{"JH01", "TH02"}
                              << QStringList{"300", "100", "80", "10"};
    }
    void runningAccountsQuery()
    {
        QFETCH(bool, days);
        QFETCH(QString, supplier);
        QFETCH(QStringList, numbers);
        QFETCH(QStringList, sums);
        ShopFixture f;
        addSupplier(f.db(), "甲", "0");
        // 甲乙 starts with 甲, so it shows that the supplier condition is not a prefix or substring
        // match.
        addSupplier(f.db(), "甲乙", "0");
        book(f.db(), "进货", "JH01", "甲", "300", "100", "", QDate(2026, 12, 11));
        book(f.db(), "退货", "TH02", "甲", "80", "10", "", QDate(2026, 12, 12));
        book(f.db(), "进货", "JH03", "甲乙", "100", "0", "", QDate(2026, 12, 12));
        // JH04 falls the day after the others and is cut off when the day range is ticked,
        // dropping 10 owed and 20 paid.
        book(f.db(), "进货", "JH04", "甲", "10", "20", "", QDate(2026, 12, 13));
        TFwanglai_zhangwu w;
        w.show();
        QCOMPARE(w.ADOQuery1->rowCount(), 0); // empty until the first 查询
        // Both pickers start on the fixture's current day; the start is moved one day back below,
        // so the range takes in JH01, TH02 and JH03.
        QCOMPARE(w.DateTimePicker1->date(), QDate(2026, 12, 12));
        QCOMPARE(w.DateTimePicker2->date(), QDate(2026, 12, 12));
        w.CheckBox1->setChecked(days);
        w.DateTimePicker1->setDate(QDate(2026, 12, 11));
        if (!supplier.isEmpty()) {
            // Choosing a supplier from the list ticks its condition.
            const int row = w.DBLookupComboboxEh1->findText(supplier);
            w.DBLookupComboboxEh1->setCurrentIndex(row);
            // setCurrentIndex alone does not emit activated, so the signal is raised by hand to
            // act like a user's choice.
            emit w.DBLookupComboboxEh1->activated(row);
            QCOMPARE(w.DBLookupComboboxEh1->currentText(), supplier);
        }
        QCOMPARE(w.CheckBox2->isChecked(), !supplier.isEmpty());
        click(w.Button1);
        QCOMPARE(column(w.ADOQuery1, "货单编号"), numbers);
        QStringList footers;
        for (const char *field : {"应付货款", "实付货款", "应收帐款", "实收帐款"})
            footers << w.DBGridEh1->footerText(field);
        QCOMPARE(footers, sums);

        // Closed and shown again: the result and conditions stay, the days go back to today.
        w.hide();
        w.show();
        QCOMPARE(column(w.ADOQuery1, "货单编号"), numbers);
        QCOMPARE(w.CheckBox1->isChecked(), days);
        QCOMPARE(w.DateTimePicker1->date(), QDate(2026, 12, 12));
    }

    // The dialog proposes what is open, under captions of the document's direction; paying
    // lists the new amounts and the payment beside the documents.
    void payingADocument_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("openCaption");
        QTest::addColumn<QString>("amountCaption");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("typed"); // "" keeps the proposal
        QTest::addColumn<QString>("settled");
        // Booking 300 owed with 100 paid takes the stock-in case from 500 to 700; paying the
        // proposed 200 brings it back to 500, and paying 50 gives 650.
        QTest::addColumn<QString>("debt");  // 500 before the document
        QTest::newRow("stock-in, the open amount")
            << "进货" << "应付金额" << "实付金额" << "200" << "" << "300" << "500";
        QTest::newRow("stock-in, part of it")
            << "进货" << "应付金额" << "实付金额" << "200" << "50" << "150" << "650";
        // A return runs the other way: booking takes 500 to 300, and collecting 200 brings it back
        // to 500.
        QTest::newRow("return, collected") << "退货" << "应 收 金额：" << "实收金额："
                                           << "200" << "" << "300" << "500";
    }
    void payingADocument()
    {
        QFETCH(QString, type);
        QFETCH(QString, openCaption);
        QFETCH(QString, amountCaption);
        QFETCH(QString, proposed);
        QFETCH(QString, typed);
        QFETCH(QString, settled);
        QFETCH(QString, debt);
        ShopFixture f;
        caozuoyuan = "李四";
        f.db().exec("insert into 登陆表 (用户名) values ('张三'), ('李四')");
        const qint64 id = addSupplier(f.db(), "甲", "500");
        book(f.db(), type, "X2026121201", "甲", "300", "100", "");
        TFwanglai_zhangwu w;
        w.show();
        // 查询 must run first, so the grid has a current document for Button2 to pay.
        click(w.Button1);
        whileModal([&](QWidget *dw) {
            auto *d = qobject_cast<TFdanjv_fukuan *>(dw);
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QString("单据付款"));
            QCOMPARE(d->Label2->text(), QString("甲"));
            QCOMPARE(d->Label4->text(), QString("X2026121201"));
            QCOMPARE(d->Label5->text(), openCaption);
            QCOMPARE(d->Label7->text(), amountCaption);
            QCOMPARE(d->Label6->text(), proposed);
            QCOMPARE(d->Edit1->text(), proposed);
            // The operator list is checked only by its size and its preselected entry, caozuoyuan.
            QCOMPARE(d->ComboBox1->count(), 3);
            QCOMPARE(d->ComboBox1->currentText(), QString("李四"));
            if (!typed.isEmpty()) {
                d->Edit1->clear();
                testsupport::typeText(d->Edit1, typed);
            }
            d->Memo1->setPlainText("支票");
            click(d->Button1);
        }, [&] { click(w.Button2); });
        QVERIFY(f.messages.shown.isEmpty());
        // Which settled column grows depends on the document's direction: 实付货款 for stock-ins, 实收帐款
        // for returns.
        const QString column = type == "进货" ? "实付货款" : "实收帐款";
        QCOMPARE(w.ADOQuery1->text(column), settled);
        QCOMPARE(debtOf(f.db(), id), debt);
        // ADOQuery2 lists the payments of the current document, refreshed after paying.
        QCOMPARE(w.ADOQuery2->rowCount(), 1);
        QCOMPARE(w.ADOQuery2->text("货单编号"), QString("X2026121201"));
        QCOMPARE(w.ADOQuery2->text("金额"), typed.isEmpty() ? proposed : typed);
        QCOMPARE(w.ADOQuery2->text("经办人"), QString("李四"));
        QCOMPARE(w.ADOQuery2->text("备注"), QString("支票"));

        // The next time the rest is proposed.
        whileModal([&](QWidget *dw) {
            auto *d = qobject_cast<TFdanjv_fukuan *>(dw);
            // What is proposed is what is still open: 200 - 200 = 0, or 200 - 50 = 150.
            QCOMPARE(d->Edit1->text(), typed.isEmpty() ? QString("0") : QString("150"));
            QVERIFY(d->Memo1->toPlainText().isEmpty());
            click(d->Button2);
        }, [&] { click(w.Button2); });
        // Cancelling the second dialog stores no payment, so the single earlier row stays.
        QCOMPARE(w.ADOQuery2->rowCount(), 1);
    }

    void aDocumentPaymentThatIsNoNumberChangesNothing()
    {
        ShopFixture f;
        const qint64 id = addSupplier(f.db(), "甲", "500");
        book(f.db(), "进货", "JH2026121201", "甲", "300", "100", "");
        TFwanglai_zhangwu w;
        w.show();
        click(w.Button1);
        bool stillOpen = false;
        whileModal([&](QWidget *dw) {
            auto *d = qobject_cast<TFdanjv_fukuan *>(dw);
            d->Edit1->setText("200元");
            click(d->Button1);
            stillOpen = d->isVisible();
        }, [&] { click(w.Button2); });
        QVERIFY(stillOpen);
        QCOMPARE(f.messages.texts(), QStringList{"“实付金额”必须是数字，“200元”不是有效的数字"});
        QCOMPARE(w.ADOQuery1->text("实付货款"), QString("100"));
        // Still 500 + 300 - 100 = 700, and the document's paid amount stays 100.
        QCOMPARE(debtOf(f.db(), id), QString("700"));
        QCOMPARE(count(f.db(), "付款记录"), 0);
    }

    void deletingADocument_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK undoes it") << true;
        QTest::newRow("Cancel keeps it") << false;
    }
    void deletingADocument()
    {
        QFETCH(bool, ok);
        ShopFixture f;
        const qint64 id = addSupplier(f.db(), "甲", "500");
        addProduct(f.db(), "可乐", "3");
        book(f.db(), "进货", "JH2026121201", "甲", "9", "0", "");
        // A snapshot taken before the second document, to compare once it is undone.
        const QStringList before = figures(f.db());
        book(f.db(), "进货", "JH2026121202", "甲", "50", "20", "可乐 10 5 50");
        TFwanglai_zhangwu w;
        w.show();
        click(w.Button1);
        // Row 1 is the second document, the one with a line of goods.
        w.ADOQuery1->setCurrentRow(1);
        f.messages.answers = {ok};
        click(w.Button3);
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].text, QString("确实要删除该单据吗？"));
        QCOMPARE(f.messages.shown[0].caption, QString("viravu"));
        const QStringList left = ok ? QStringList{"JH2026121201"}
                                    : QStringList{"JH2026121201", "JH2026121202"};
        QCOMPARE(column(w.ADOQuery1, "货单编号"), left);
        // The first document adds 9, giving 509; the second adds 50 - 20 = 30, giving 539, and
        // deleting it undoes that amount.
        QCOMPARE(debtOf(f.db(), id), QString(ok ? "509" : "539"));
        if (ok)
            QCOMPARE(figures(f.db()), before);
        // Only the second document has detail lines, so deleting it removes the single detail row.
        QCOMPARE(count(f.db(), "入库明细表"), ok ? 0 : 1);
    }

    void anEmptyListHasNothingToPayOrDelete_data()
    {
        QTest::addColumn<bool>("queried");
        QTest::newRow("before the first 查询") << false;
        QTest::newRow("a 查询 that found nothing") << true;
    }
    void anEmptyListHasNothingToPayOrDelete()
    {
        QFETCH(bool, queried);
        ShopFixture f;
        TFwanglai_zhangwu w;
        w.show();
        if (queried)
            click(w.Button1);
        click(w.Button2); // a dialog would wait here for an answer that never comes
        QVERIFY(f.messages.shown.isEmpty());
        // Deleting is refused at once, without a question first.
        click(w.Button3);
        // The window itself is still the active modal widget, so no question dialog opened over
        // it.
        QCOMPARE(QApplication::activeModalWidget(), &w);
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].kind, QString("info"));
        QCOMPARE(f.messages.shown[0].text, suppliers::kNoDocumentToDelete);
    }

    // A payment of nothing or less is refused, naming the amount, with the dialog still open
    // and nothing stored; the largest amount there is is stored exactly.
    void paymentAmounts_data()
    {
        QTest::addColumn<bool>("document"); // 单据付款; else 打款
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // the refusal; "" when paid
        // Used as typed and stored to the last digit; with 500 + 300 owed beforehand the debt
        // becomes 800 - 922337203685477.5807 = -922337203684677.5807.
        const QString max = "922337203685477.5807";
        for (const bool document : {false, true}) {
            const QString field = document ? "实付金额" : "金额";
            const char *dialog = document ? "单据付款" : "打款";
            // Row names join the dialog and the case, such as "打款 -10", so both loops give
            // distinct names.
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(QString("%1 %2").arg(dialog, name)));
            };
            row("-10") << document << "-10" << "“" + field + "”必须大于0";
            row("-0.01") << document << "-0.01" << "“" + field + "”必须大于0";
            row("0") << document << "0" << "“" + field + "”必须大于0";
            row("empty") << document << "" << "“" + field + "”是空的，请输入数字";
            row("abc") << document << "abc" << "“" + field + "”必须是数字，“abc”不是有效的数字";
            row("the maximum") << document << max << "";
        }
    }
    void paymentAmounts()
    {
        QFETCH(bool, document);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        ShopFixture f;
        const qint64 id = addSupplier(f.db(), "甲", "500");
        book(f.db(), "进货", "JH2026121201", "甲", "300", "0", "");
        TFgonghuoshang_list list;
        TFwanglai_zhangwu accounts;
        bool stillOpen = false;
        const auto pay = [&](QWidget *w) {
            QLineEdit *amount = document ? qobject_cast<TFdanjv_fukuan *>(w)->Edit1
                                         : qobject_cast<TFgonghuoshang_dakuan *>(w)->Edit2;
            QPushButton *ok = document ? qobject_cast<TFdanjv_fukuan *>(w)->Button1
                                       : qobject_cast<TFgonghuoshang_dakuan *>(w)->Button1;
            amount->clear();
            testsupport::typeText(amount, typed);
            click(ok);
            stillOpen = w->isVisible();
        };
        if (document) {
            accounts.show();
            click(accounts.Button1);
            whileModal(pay, [&] { click(accounts.Button2); });
        } else {
            list.show();
            // Row 0 is 甲, the only supplier, so 打款 pays it.
            list.ADOQuery1->setCurrentRow(0);
            whileModal(pay, [&] { list.N4Click(); });
        }
        QCOMPARE(f.messages.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(stillOpen, !message.isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(debtOf(f.db(), id), QString("800"));
            // A refused amount leaves the document's paid amount at 0, as booked.
            QCOMPARE(suppliers::findDocument(f.db(), "JH2026121201")->paid.toString(),
                     QString("0"));
            QCOMPARE(count(f.db(), "付款记录"), 0);
            return;
        }
        QCOMPARE(debtOf(f.db(), id), QString("-922337203684677.5807"));
        QCOMPARE(suppliers::findDocument(f.db(), "JH2026121201")->paid.toString(),
                 document ? typed : QString("0"));
        QCOMPARE(f.db().query("select * from 付款记录").text("金额"), typed);
    }

    void deletingOnAnEmptyListIsRefused()
    {
        ShopFixture f;
        TFgonghuoshang_list list;
        list.show();
        list.N3Click();
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].kind, QString("info"));
        QCOMPARE(f.messages.shown[0].text, suppliers::kNoSupplierToDelete);
    }
};

SHOP_TEST(TestSupplierWindows)
#include "tst_supplierwindows.moc"
