/*
 * Copies one table's rows between two databases and then checks them. copyTableRows reads only the
 * columns the source actually has, converts currency values to Money and appends them to the
 * target in batches of 500. continueNumbering then moves a Postgres sequence past the copied
 * numbers, and checkCopied compares row counts and currency sums.
 */
#include "copyrows.h"
#include "database.h"
#include "error.h"
#include "schema.h"

namespace store {

namespace {
constexpr int kBatchRows = 500;

// Quotes a column under the name the given engine uses for it.
QString q(const QString &name, Engine e) { return u'"' + columnNameIn(name, e) + u'"'; }
} // namespace

qint64 rowCount(Database &db, const Table &t)
{
    // With no columns the table is absent from this database, so it counts as empty and no count
    // query runs.
    if (columnsInFile(db, t.name).isEmpty())
        return 0;
    return db.query(QStringLiteral("select count(*) as n from \"%1\"").arg(t.name)).integer("n");
}

qint64 copyTableRows(Database &from, Database &to, const Table &t,
                     const std::function<void(qint64)> &rowsDone)
{
    const QStringList there = columnsInFile(from, t.name);
    if (there.isEmpty())
        return 0;
    QList<const Column *> columns;
    QStringList names, selected;
    for (const Column &c : t.columns)
        if (there.contains(c.name.toLower())) {
            columns << &c;
            names << c.name;
            selected << q(c.name, from.engine());
        }
    qint64 copied = 0;
    QList<QVariantList> batch;
    batch.reserve(kBatchRows);
    const auto flush = [&] {
        to.insertRows(t.name, names, batch);
        copied += batch.size();
        batch.clear();
        if (rowsDone)
            rowsDone(copied);
    };
    const auto take = [&](QVariantList &row) {
        for (int i = 0; i < columns.size(); ++i)
            if (!row[i].isNull() && columns[i]->type == ColumnType::Currency)
                row[i] = QVariant::fromValue(toMoney(row[i], columns[i]->name));
        batch << std::move(row);
        if (batch.size() >= kBatchRows)
            flush();
        return true;
    };
    const Column *id = t.autoNumber();
    if (id && there.contains(id->name.toLower())) {
        // In pieces by number: a server hands over a whole result at once.
        const QString first = QStringLiteral("select %1 from \"%2\" order by %3 limit 20000")
                                  .arg(selected.join(u','), t.name, q(id->name, from.engine()));
        const QString next = QStringLiteral("select %1 from \"%2\" where %3 > :after order by %3 limit 20000")
                                 .arg(selected.join(u','), t.name, q(id->name, from.engine()));
        // The key's position in the selected columns, used to remember the last key read.
        const int idAt = int(columns.indexOf(id));
        QVariant after;
        for (;;) {
            qint64 seen = 0;
            // The first page has no lower bound, and each later page resumes after the last key
            // read.
            from.forEachRow(after.isNull() ? first : next, {{"after", after}}, [&](QVariantList &row) {
                after = row[idAt];
                ++seen;
                return take(row);
            });
            // A page shorter than 20000 rows is the last one. A table of exactly 20000 rows costs
            // one more query, which returns nothing.
            if (seen < 20000)
                break;
        }
    } else {
        from.forEachRow(QStringLiteral("select %1 from \"%2\"").arg(selected.join(u','), t.name), {}, take);
    }
    // The last partial batch goes out here, so rowsDone also hears the final total.
    if (!batch.isEmpty())
        flush();
    return copied;
}

void continueNumbering(Database &to, const Table &t)
{
    const Column *id = t.autoNumber();
    if (!id || to.engine() != Engine::Postgres)
        return;
    // With false, the next value drawn is max+1 itself: a highest number of 41 gives 42 next, and
    // an empty table starts at 1.
    to.query(QStringLiteral("select setval(pg_get_serial_sequence('\"%1\"', '%2'), "
                            "coalesce(max(\"%2\"), 0) + 1, false) as v from \"%1\"")
                 .arg(t.name, columnNameIn(id->name, Engine::Postgres)));
}

void checkCopied(Database &from, Database &to, const Table &t)
{
    const qint64 a = rowCount(from, t);
    const qint64 b = rowCount(to, t);
    if (a != b)
        throw Error(QStringLiteral("表“%1”复制后的行数不符：原有 %2 行，复制后 %3 行").arg(t.name).arg(a).arg(b));
    const QStringList there = columnsInFile(from, t.name);
    for (const Column &c : t.columns) {
        // Only the currency columns the source has are summed, and both sums are read as Money, so
        // the comparison is exact.
        if (c.type != ColumnType::Currency || !there.contains(c.name.toLower()))
            continue;
        const QString sum = QStringLiteral("select sum(%1) as s from \"%2\"");
        const Money x = from.query(sum.arg(q(c.name, from.engine()), t.name)).money("s");
        const Money y = to.query(sum.arg(q(c.name, to.engine()), t.name)).money("s");
        if (x != y)
            throw Error(QStringLiteral("表“%1”的“%2”复制后合计不符：原为 %3，复制后为 %4")
                            .arg(t.name, c.name, x.toString(), y.toString()));
    }
}

} // namespace store
