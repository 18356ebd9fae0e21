/*
 * Keeps stock-in and stock-out documents in the database: per-window baskets in scratch tables
 * keyed by 窗口键, the checks made before saving, and the booking itself. A window takes a key from
 * newWindowKey, fills its basket, and reads it back with basketLines and basketTotal. A save runs
 * saveStockIn or saveStockOut, then inTransaction, then bookStockIn or bookStockOut, whose start
 * reads and checks the lines, recomputes their amounts and takes the number. Booking then writes
 * the header, each line with its inventory move, and the supplier's debt, and empties the basket;
 * anything thrown first means commit is never reached.
 */
#include "stockdocs.h"

#include "products.h"

#include "store/recordset.h"

#include <QHash>
#include <QUuid>

namespace stock {

using store::Database;
using store::Params;
using store::Query;

QString noStockRow(const QString &name)
{
    return QStringLiteral("“%1”没有库存记录，不能出库。本单没有保存，请删除这一行后再保存。").arg(name);
}

// A random UUID without braces, so keys made on different workstations or program copies do not
// collide.
QString newWindowKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QString basketSql(const QString &table)
{
    // The table name is spliced into the text because a bound parameter cannot name a table; only
    // the key is bound.
    return QStringLiteral("select * from %1 where 窗口键=:窗口键").arg(table);
}

Params basketParams(const QString &key) { return {{QStringLiteral("窗口键"), key}}; }

QString basketSumSql(const QString &table)
{
    return QStringLiteral("select sum(金额) as cc from %1 where 窗口键=:窗口键").arg(table);
}

void clearBasket(Database &db, const QString &table, const QString &key)
{
    // Deletes only the rows under this window's key; other windows' lines in the same table stay.
    db.exec(QStringLiteral("delete from %1 where 窗口键=:窗口键").arg(table), basketParams(key));
}

QList<DocLine> basketLines(Database &db, const QString &table, const QString &key)
{
    QList<DocLine> lines;
    Query q = db.query(basketSql(table), basketParams(key));
    for (q.first(); !q.eof(); q.next())
        lines << DocLine{q.text("品名"), q.text("条形码"), q.money("进价"), q.money("数量"),
                         q.money("金额")};
    return lines;
}

DocLine currentLine(const store::RecordSet &rs)
{
    return {rs.text("品名"), rs.text("条形码"), rs.money("进价"), rs.money("数量"), rs.money("金额")};
}

Money basketTotal(Database &db, const QString &table, const QString &key)
{
    const Query q = db.query(basketSumSql(table), basketParams(key));
    // A query that returns no row at all gives zero.
    return q.isEmpty() ? Money() : q.money("cc");
}

void addLines(Database &db, const QString &table, const QString &key, const QList<DocLine> &lines)
{
    const QString sql = QStringLiteral("insert into %1 (品名,条形码,进价,数量,金额,窗口键) "
                                       "values (:品名,:条形码,:进价,:数量,:金额,:窗口键)")
                            .arg(table);
    for (const DocLine &l : lines)
        db.exec(sql, {{"品名", l.name}, {"条形码", l.barcode}, {"进价", l.price},
                      {"数量", l.quantity}, {"金额", l.amount}, {"窗口键", key}});
}

DocLine scannedLine(const ProductHit &p, const QString &typed)
{
    // Price, quantity and amount all start at 1, so the line is consistent (1 × 1 = 1) until it is
    // edited. The barcode is the trimmed typed text, not the stored one.
    const Money one = Money::fromInt(1);
    return {p.name, productCode(typed), one, one, one};
}

DocLine pickedLine(const ProductHit &p)
{
    // One unit at cost, so the amount equals the cost.
    return {p.name, p.barcode, p.cost, Money::fromInt(1), p.cost};
}

QString priceCaption(Document type)
{
    return type == Document::StockIn ? QStringLiteral("进价") : QStringLiteral("出库单价");
}

QString dueCaption(Document type)
{
    return type == Document::StockIn ? QStringLiteral("应付货款") : QStringLiteral("应收帐款");
}

QString paidCaption(Document type)
{
    return type == Document::StockIn ? QStringLiteral("实付货款") : QStringLiteral("实收帐款");
}

void checkLine(Document type, const DocLine &line)
{
    // Each value is paired with the caption its refusal names, and the first negative value
    // throws. Example: a stock-out line for 可乐 with price −2 gives "“可乐”的出库单价不能是负数".
    const std::pair<Money, QString> fields[] = {{line.price, priceCaption(type)},
                                                {line.quantity, QStringLiteral("数量")},
                                                {line.amount, QStringLiteral("金额")}};
    for (const auto &[value, caption] : fields)
        if (value < Money())
            throw store::Refusal(
                QStringLiteral("“%1”的%2不能是负数").arg(line.name, caption));
}

void checkDocument(Document type, const DocumentHeader &h, const QList<DocLine> &lines)
{
    for (const DocLine &l : lines)
        checkLine(type, l);
    // Lines are checked before the header amounts, so a bad line is reported first.
    store::notNegative(h.due, dueCaption(type));
    store::notNegative(h.paid, paidCaption(type));
}

QList<Shortage> shortages(Database &db, const QList<DocLine> &lines)
{
    // Names meet as the inventory row's lookup meets them: ASCII letter case ignored.
    const auto folded = [](QString name) {
        // Only A–Z are lowered; full-width and other letters stay as they are.
        for (QChar &c : name)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + ('a' - 'A'));
        return name;
    };
    QList<Shortage> wanted;
    // `at` maps a folded name to its index in `wanted`, keeping first-appearance order, and each
    // entry keeps its first line's spelling. Example: lines "Cola" 3 and "cola" 4 make one entry,
    // "Cola", with quantity 7.
    QHash<QString, qsizetype> at;
    for (const DocLine &l : lines) {
        const QString key = folded(l.name);
        if (!at.contains(key)) {
            at.insert(key, wanted.size());
            wanted << Shortage{l.name, Money(), Money()};
        }
        wanted[at.value(key)].quantity += l.quantity;
    }
    QList<Shortage> list;
    for (Shortage &s : wanted) {
        // Queried once per folded name, using the first line's spelling of it.
        const Query row = db.query(QStringLiteral("select * from 库存总表 where 品名=:品名"),
                                   {{"品名", s.name}});
        if (row.isEmpty())
            continue;
        s.onHand = row.money("当前库存");
        // Only strictly more than the stock on hand counts, so sending back exactly the stock is
        // no shortage.
        if (s.quantity > s.onHand)
            list << s;
    }
    return list;
}

QString shortageQuestion(const QList<Shortage> &list)
{
    QStringList parts;
    for (const Shortage &s : list)
        parts << QStringLiteral("%1 当前库存%2，出库%3")
                     .arg(s.name, s.onHand.toString(), s.quantity.toString());
    return QStringLiteral("库存不足：") + parts.join(QStringLiteral("；"))
           + QStringLiteral("。是否继续？");
}

bool supplierExists(Database &db, const QString &name)
{
    return !db.query(QStringLiteral("select * from 供货商列表 where 供货商=:供货商"),
                     {{"供货商", name}})
                .isEmpty();
}

QString unknownSupplierQuestion(Document type, const QString &supplier, Money unsettled)
{
    // A supplier name made only of blanks is treated as no supplier at all.
    const QString who = supplier.trimmed().isEmpty()
        ? QStringLiteral("没有填写供货商")
        : QStringLiteral("供货商“%1”不在供货商列表中").arg(supplier);
    const QString what = type == Document::StockIn
        ? QStringLiteral("本单未付的%1不会记入任何供货商的欠款。")
        : QStringLiteral("本单未收的%1不会从任何供货商的欠款中扣除。");
    return who + QStringLiteral("，") + what.arg(unsettled.toString())
           + QStringLiteral("\n确定要保存吗？");
}

// Example: due 100 and paid 60 gives 40; paid 120 gives 0, not −20.
Money unsettledPart(Money due, Money paid) { return due > paid ? due - paid : Money(); }

namespace {

// Both headers go to 采购进货主表, and the 单据类型 value passed in tells them apart; only the amount
// columns differ.
const QString kStockInHeader = QStringLiteral(
    "insert into 采购进货主表 (货单编号,填表日期,应付货款,实付货款,经手员工,采购备注,货单辅助编号,"
    "供货商,单据类型) values (:货单编号,:填表日期,:应付货款,:实付货款,:经手员工,:采购备注,"
    ":货单辅助编号,:供货商,:单据类型)");
const QString kStockOutHeader = QStringLiteral(
    "insert into 采购进货主表 (货单编号,填表日期,应收帐款,实收帐款,经手员工,采购备注,货单辅助编号,"
    "单据类型,供货商) values (:货单编号,:填表日期,:应收帐款,:实收帐款,:经手员工,:采购备注,"
    ":货单辅助编号,:单据类型,:供货商)");
const QString kStockInLine = QStringLiteral(
    "insert into 入库明细表 (品名,条形码,进价,数量,金额,入库单号,时间) "
    "values (:品名,:条形码,:进价,:数量,:金额,:入库单号,:时间)");
const QString kStockOutLine = QStringLiteral(
    "insert into 出库明细表 (品名,条形码,进价,数量,金额,出库单号,时间) "
    "values (:品名,:条形码,:进价,:数量,:金额,:出库单号,:时间)");

// The number and the lines, read under the write lock so no other copy takes either.
SavedDocument start(Database &db, Document type, const QString &table, const QString &key,
                    const DocumentHeader &h, const QDate &today)
{
    SavedDocument doc;
    // A second press of 保存 after a save finds no lines: no header without lines, no debt
    // raised twice.
    doc.lines = basketLines(db, table, key);
    if (doc.lines.isEmpty())
        throw store::Refusal(kNothingToSave);
    // Whatever path a line came by, nothing negative is booked, and each line is worth its
    // price times its quantity, whatever the row held.
    checkDocument(type, h, doc.lines);
    for (DocLine &l : doc.lines)
        l.amount = lineAmount(l.price, l.quantity);
    // The number is taken only after every check has passed, so a refused basket throws before any
    // number is drawn.
    doc.number = takeDocumentNo(db, type, today);
    return doc;
}

Params header(const SavedDocument &doc, const DocumentHeader &h, const QString &dueField,
              const QString &paidField, const QString &type)
{
    // 货单辅助编号 is the document number without its first two characters.
    return {{"货单编号", doc.number}, {"填表日期", h.date}, {dueField, h.due},
            {paidField, h.paid}, {"经手员工", h.handler}, {"采购备注", h.remark},
            {"货单辅助编号", doc.number.mid(2)}, {"供货商", h.supplier}, {"单据类型", type}};
}

Params lineParams(const DocLine &l, const QString &numberField, const QString &number,
                  const QDate &today)
{
    return {{"品名", l.name}, {"条形码", l.barcode}, {"进价", l.price}, {"数量", l.quantity},
            {"金额", l.amount}, {numberField, number}, {"时间", today}};
}

SavedDocument inTransaction(Database &db, const std::function<SavedDocument()> &book,
                            const std::function<void(const SavedDocument &)> &beforeCommit)
{
    // Commit is reached only after both `book` and `beforeCommit` return; if either throws,
    // tx.commit() is never called.
    store::Transaction tx(db);
    const SavedDocument doc = book();
    if (beforeCommit)
        beforeCommit(doc);
    tx.commit();
    return doc;
}

} // namespace

SavedDocument bookStockIn(Database &db, const QString &key, const DocumentHeader &h,
                          const QDate &today)
{
    // start throws before any write, so a refused basket writes nothing here.
    SavedDocument doc = start(db, Document::StockIn, kStockInBasket, key, h, today);
    db.exec(kStockInHeader, header(doc, h, "应付货款", "实付货款", QStringLiteral("进货")));
    for (const DocLine &l : std::as_const(doc.lines)) {
        // receive is given the line's recomputed amount, not the value stored in the basket.
        receive(db, l.name, l.price, l.quantity, l.amount);
        db.exec(kStockInLine, lineParams(l, "入库单号", doc.number, today));
    }
    // Only the unpaid part raises the debt. A fully paid document touches no supplier row, and a
    // name absent from 供货商列表 makes the update match no row.
    doc.debtChange = unsettledPart(h.due, h.paid);
    if (!doc.debtChange.isZero())
        db.exec(QStringLiteral("update 供货商列表 set 欠款=欠款+:欠款 where 供货商=:供货商"),
                {{"欠款", doc.debtChange}, {"供货商", h.supplier}});
    // Emptied inside the same transaction, so a second save finds no lines and start refuses it.
    clearBasket(db, kStockInBasket, key);
    return doc;
}

SavedDocument bookStockOut(Database &db, const QString &key, const DocumentHeader &h,
                           const QDate &today)
{
    SavedDocument doc = start(db, Document::StockOut, kStockOutBasket, key, h, today);
    // A stock-out is stored as 退货 in the same header table as a stock-in.
    db.exec(kStockOutHeader, header(doc, h, "应收帐款", "实收帐款", QStringLiteral("退货")));
    for (const DocLine &l : std::as_const(doc.lines)) {
        // Its value would still lower the debt while no stock moved: refused, not passed over.
        if (!sendBack(db, l.name, l.price, l.quantity, l.amount))
            throw store::Refusal(noStockRow(l.name));
        db.exec(kStockOutLine, lineParams(l, "出库单号", doc.number, today));
    }
    doc.debtChange = unsettledPart(h.due, h.paid);
    // Here the unsettled part lowers the debt: due 100 and paid 30 takes 70 off 欠款.
    if (!doc.debtChange.isZero())
        db.exec(QStringLiteral("update 供货商列表 set 欠款=欠款-:欠款 where 供货商=:供货商"),
                {{"欠款", doc.debtChange}, {"供货商", h.supplier}});
    clearBasket(db, kStockOutBasket, key);
    return doc;
}

SavedDocument saveStockIn(Database &db, const QString &key, const DocumentHeader &h,
                          const QDate &today,
                          const std::function<void(const SavedDocument &)> &beforeCommit)
{
    // The lambda captures by reference, which holds because it runs inside inTransaction before
    // this call returns.
    return inTransaction(db, [&] { return bookStockIn(db, key, h, today); }, beforeCommit);
}

SavedDocument saveStockOut(Database &db, const QString &key, const DocumentHeader &h,
                           const QDate &today,
                           const std::function<void(const SavedDocument &)> &beforeCommit)
{
    return inTransaction(db, [&] { return bookStockOut(db, key, h, today); }, beforeCommit);
}

} // namespace stock
