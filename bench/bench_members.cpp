// The member list over 100,000 members: the first screen, each filter, the region tree and
// the title clicks, each measured to the painted first screen.
#include "benchsupport.h"

#include "members/memberlist.h"
#include "members/registerops.h"
#include "store/recordset.h"
#include "store/runtime.h"
#include "ui/appearance.h"
#include "ui/grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
constexpr int kMembers = 100000;
constexpr int kRegions = 40;

// Members spread over 40 regions and every day of the year; one in ten has no balance yet.
void fillMembers(store::Database &db)
{
    store::Transaction tx(db);
    for (int r = 0; r < kRegions; ++r)
        db.exec(QStringLiteral("insert into 区域 (区域) values (:r)"),
                {{"r", QStringLiteral("区域%1").arg(r)}});
    for (int i = 0; i < kMembers; ++i) {
        const QDate birthday = QDate(1960, 1, 1).addDays(i * 37 % 16000);
        db.exec(QStringLiteral("insert into 客户资料 (客户类型, 客户地区, 联系电话, 客户姓名, 联系地址, "
                               "信用等级, 购物次数, 购物金额, 积分, 手工编码, 黑名单, QQ, 帐户余额, 生日, "
                               "生日月, 生日日) values (:类型, :地区, :电话, :姓名, :地址, '中', 0, 0, :积分, "
                               ":卡号, '否', :QQ, :余额, :生日, :月, :日)"),
                {{"类型", QStringLiteral("类型%1").arg(i % 3)},
                 {"地区", QStringLiteral("区域%1").arg(i * 7 % kRegions)},
                 {"电话", QString::number(13800000000LL + i * 7919LL % 100000000LL)},
                 {"姓名", QStringLiteral("会员%1").arg(i * 104729LL % 1000003)},
                 {"地址", QStringLiteral("幸福路%1号").arg(i)},
                 {"积分", store::Money::fromUnits(i * 31LL % 50000000)},
                 {"卡号", QString::number(100000 + i)},
                 {"QQ", QString::number(10000000 + i * 13LL % 90000000)},
                 {"余额", i % 10 == 0 ? QVariant() : QVariant(store::Money::fromInt(i % 500))},
                 {"生日", birthday}, {"月", birthday.month()}, {"日", birthday.day()}});
    }
    tx.commit();
}

BenchShop &shop()
{
    static bool filled = false;
    BenchShop &s = sharedShop(0);
    if (!filled) {
        fillMembers(s.db());
        filled = true;
    }
    return s;
}

void showAndPaint(Tkehu_list &list)
{
    list.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(list.DBGridEh1->viewport()->grab());
}

void paint(Tkehu_list &list)
{
    QApplication::processEvents();
    benchmark::DoNotOptimize(list.DBGridEh1->viewport()->grab());
}

// The clock stands on a day some members were born on.
struct Today : store::Clock
{
    quint64 tickMs() const override { return 0; }
    QDateTime now() const override { return QDateTime(QDate(2026, 6, 15), QTime(10, 0)); }
};
} // namespace

// A new list window: the balances test, the statement, the regions, the tree and the
// first painted screen.
static void BM_ListFirstScreenCold(benchmark::State &state)
{
    shop();
    for (auto _ : state) {
        auto list = std::make_unique<Tkehu_list>();
        showAndPaint(*list);
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListFirstScreenCold)->Unit(benchmark::kMillisecond);

// The long-lived list shown again with its last statement.
static void BM_ListFirstScreenReshown(benchmark::State &state)
{
    shop();
    Tkehu_list list;
    showAndPaint(list);
    for (auto _ : state) {
        state.PauseTiming();
        list.hide();
        QApplication::processEvents();
        state.ResumeTiming();
        showAndPaint(list);
    }
}
BENCHMARK(BM_ListFirstScreenReshown)->Unit(benchmark::kMillisecond);

// "查询" with one filter ticked, to the painted first screen.
// 0 region (2,500 members); 1 phone, part of one number; 2 phone ticked and empty (every
// member); 3 QQ, part of a number; 4 name, part of a name; 5 birthday today (about 270);
// 6 a name nobody has.
static void BM_Filter(benchmark::State &state)
{
    shop();
    static Today today;
    store::setClock(&today);
    Tkehu_list list;
    showAndPaint(list);
    switch (state.range(0)) {
    case 0:
        list.CheckBox1->setChecked(true);
        list.ComboBox1->setCurrentText(QStringLiteral("区域17"));
        break;
    case 1:
        list.CheckBox2->setChecked(true);
        list.Edit1->setText(QStringLiteral("3806651"));
        break;
    case 2: list.CheckBox2->setChecked(true); break;
    case 3:
        list.CheckBox3->setChecked(true);
        list.Edit2->setText(QStringLiteral("1234"));
        break;
    case 4:
        list.CheckBox4->setChecked(true);
        list.Edit3->setText(QStringLiteral("会员99"));
        break;
    case 5: list.CheckBox5->setChecked(true); break;
    default:
        list.CheckBox4->setChecked(true);
        list.Edit3->setText(QStringLiteral("没有这个人"));
        break;
    }
    int rows = 0;
    for (auto _ : state) {
        list.Button1Click();
        paint(list);
        rows = list.ADOQuery1->rowCount();
    }
    state.counters["rows"] = rows;
    store::setClock(nullptr);
}
BENCHMARK(BM_Filter)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

// A click in the region tree. 0: the root (every member by id); 1: one region.
static void BM_TreeClick(benchmark::State &state)
{
    shop();
    Tkehu_list list;
    showAndPaint(list);
    QTreeWidgetItem *root = list.TreeView1->topLevelItem(0);
    QTreeWidgetItem *item = state.range(0) == 0 ? root : root->child(17);
    const QPoint at = list.TreeView1->visualItemRect(item).center();
    int rows = 0;
    for (auto _ : state) {
        QTest::mouseClick(list.TreeView1->viewport(), Qt::LeftButton, {}, at);
        paint(list);
        rows = list.ADOQuery1->rowCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_TreeClick)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// A title click on the whole register, re-opened in the database in the new order. Each
// click steps ascending → descending → storage order; the mean covers all three.
// 0 客户姓名 (text); 1 积分 (amount); 2 生日 (date); 3 客户地区 (text shared by many).
static void BM_TitleClick(benchmark::State &state)
{
    shop();
    Tkehu_list list;
    showAndPaint(list);
    const char *fields[] = {"客户姓名", "积分", "生日", "客户地区"};
    const int column = list.ADOQuery1->fieldIndex(QString::fromUtf8(fields[state.range(0)]));
    QHeaderView *h = list.DBGridEh1->horizontalHeader();
    list.DBGridEh1->scrollTo(list.ADOQuery1->index(0, column));
    paint(list);
    const QPoint at(h->sectionViewportPosition(column) + 5, 5);
    for (auto _ : state) {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
        paint(list);
    }
    list.ADOQuery1->setSort(QString());
}
BENCHMARK(BM_TitleClick)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(9);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [](QApplication &app) { ui::applyAppFont(app); });
}
