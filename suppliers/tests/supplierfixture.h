/*
 * Test helpers that write suppliers, products, stock rows and documents straight into the
 * database, and read back the figures a document changes. book() books a document header first,
 * then runs each line through stock::receive or stock::sendBack before writing its line row, and
 * finally adds the unpaid part to the debt of every supplier of that name. figures() gives a
 * comparable snapshot of stock rows, product costs and debts, which tests take before and after an
 * operation. Texts are split on spaces and ';', and every field is expected to be present.
 */
#pragma once

#include "stock/stockops.h"
#include "store/database.h"
#include "store/money.h"

#include <QDate>
#include <QStringList>

// Suppliers, stock rows and documents as the stock windows leave them, written directly.
namespace supplierfixture {

using store::Money;

inline qint64 addSupplier(store::Database &db, const QString &name, const QVariant &debt)
{
    // A null debt is stored as NULL, like a debt never set; any other value is parsed as Money.
    // Returns the new row's 编号.
    db.exec("insert into 供货商列表 (供货商, 联系人, 手机, 欠款) values (:供货商, '王', '139', :欠款)",
            {{"供货商", name},
             {"欠款", debt.isNull() ? QVariant() : QVariant(Money::parse(debt.toString()))}});
    return db.lastInsertId();
}

inline QString debtOf(store::Database &db, qint64 id)
{
    // Returned as text, so tests compare exact decimal strings such as "0.2" or "-200".
    return db.query("select * from 供货商列表 where 编号=:id", {{"id", id}}).text("欠款");
}

inline void addProduct(store::Database &db, const QString &name, const QString &cost)
{
    // The name doubles as the barcode, and the sale price is fixed, since only 成本 matters to these
    // tests.
    db.exec("insert into 产品列表 (品名, 条形码, 销售价, 成本) values (:品名, :品名, 100000, :成本)",
            {{"品名", name}, {"成本", Money::parse(cost)}});
}

// "可乐 10 50 6" : name, on hand, value, unit cost.
inline void addStock(store::Database &db, const QString &row)
{
    const QStringList f = row.split(' ');
    // Fields in the order name, on hand, value, unit cost, as in the example above.
    db.exec("insert into 库存总表 (品名, 当前库存, 库存总额, 单位成本) values (:a, :b, :c, :d)",
            {{"a", f[0]}, {"b", Money::parse(f[1])}, {"c", Money::parse(f[2])},
             {"d", Money::parse(f[3])}});
}

// "可乐 10 5 50": name, quantity, price, amount.
struct Line
{
    QString name;
    Money quantity, price, amount;
};
inline QList<Line> linesOf(const QString &text)
{
    QList<Line> lines;
    // Lines are separated by ';' with empty pieces skipped, so "" books a document without lines.
    for (const QString &l : text.split(';', Qt::SkipEmptyParts)) {
        const QStringList f = l.split(' ');
        lines << Line{f[0], Money::parse(f[1]), Money::parse(f[2]), Money::parse(f[3])};
    }
    return lines;
}

// A document booked as the stock windows book it: the header, the inventory line by line,
// the line rows, and the unpaid part into the debt of the supplier's name.
inline void book(store::Database &db, const QString &type, const QString &number,
                 const QString &supplier, const QString &payable, const QString &paid,
                 const QString &lines, const QDate &day = QDate(2026, 12, 12))
{
    // Any type other than 进货 is booked as a return: it uses the 应收 and 实收 columns and 出库明细表, and
    // it lowers the debt instead of raising it.
    const bool in = type == "进货";
    const Money p = Money::parse(payable), r = Money::parse(paid);
    db.exec(QString("insert into 采购进货主表 (货单编号, 货单辅助编号, 单据类型, 填表日期, 供货商, %1, %2) "
                    "values (:no, :aux, :type, :day, :supplier, :p, :r)")
                .arg(in ? "应付货款" : "应收帐款", in ? "实付货款" : "实收帐款"),
            {{"no", number}, {"aux", number.mid(2)}, {"type", type}, {"day", day},
             {"supplier", supplier}, {"p", p}, {"r", r}});
    for (const Line &l : linesOf(lines)) {
        if (in)
            stock::receive(db, l.name, l.price, l.quantity, l.amount);
        else if (!stock::sendBack(db, l.name, l.price, l.quantity, l.amount))
            continue;
        db.exec(QString("insert into %1 (%2, 品名, 进价, 数量, 金额, 时间) "
                        "values (:no, :name, :price, :qty, :amount, :day)")
                    .arg(in ? "入库明细表" : "出库明细表", in ? "入库单号" : "出库单号"),
                {{"no", number}, {"name", l.name}, {"price", l.price}, {"qty", l.quantity},
                 {"amount", l.amount}, {"day", day}});
    }
    // Only an unpaid remainder moves the debt. Example: a 进货 with payable 300 and paid 100 adds
    // 200 to each supplier of that name; one paid in full leaves the debt as it is.
    if (p > r)
        db.exec(in ? "update 供货商列表 set 欠款=欠款+:x where 供货商=:s"
                   : "update 供货商列表 set 欠款=欠款-:x where 供货商=:s",
                {{"x", p - r}, {"s", supplier}});
}

// Everything a document moves: stock rows, product costs, debts.
inline QStringList figures(store::Database &db)
{
    QStringList out;
    // Each table is ordered, so two snapshots compare line by line.
    for (store::Query q = db.query("select * from 库存总表 order by 品名"); !q.eof(); q.next())
        out << "库存 " + q.text("品名") + " " + q.text("当前库存") + " " + q.text("库存总额") + " "
                   + q.text("单位成本");
    for (store::Query q = db.query("select * from 产品列表 order by 品名"); !q.eof(); q.next())
        out << "成本 " + q.text("品名") + " " + q.text("成本");
    for (store::Query q = db.query("select * from 供货商列表 order by 编号"); !q.eof(); q.next())
        out << "欠款 " + q.text("供货商") + " " + q.text("欠款");
    return out;
}

inline qint64 count(store::Database &db, const QString &table)
{
    // The table name is spliced in, so only the fixed names the tests pass should be used.
    return db.query("select count(*) as n from " + table).integer("n");
}

} // namespace supplierfixture
