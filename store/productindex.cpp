#include "productindex.h"

#include "runtime.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace store {

namespace {

const QStringList kColumns = {QStringLiteral("条形码"), QStringLiteral("品名"),
                              QStringLiteral("商品编号")};
const QString kOnInsert = QStringLiteral("产品搜索_新增");
const QString kOnUpdate = QStringLiteral("产品搜索_修改");
const QString kOnDelete = QStringLiteral("产品搜索_删除");
const QString kMatchParam = QStringLiteral("__fts");
// On PostgreSQL: one trigram index per column, over its text without letter case folded.
const QString kServerIndex = QStringLiteral("产品搜索_%1");

// Products filled in per step while the index is built, so the progress moves.
constexpr qint64 kStep = 50000;
// A build that has not finished within this long says how far it has come.
constexpr quint64 kQuietMs = 1000;

// The external content table reads the texts from 产品列表 by row id; the rows are found by
// MATCH alone, so positions are not kept (detail=column) and no document sizes either.
const QString kCreateIndex = QStringLiteral(
    "CREATE VIRTUAL TABLE \"产品搜索\" USING fts5(条形码, 品名, 商品编号, content='产品列表', "
    "tokenize='trigram', detail=column, columnsize=0)");
const QString kNewValues = QStringLiteral(
    "INSERT INTO \"产品搜索\" (rowid, 条形码, 品名, 商品编号) "
    "VALUES (new.rowid, new.\"条形码\", new.\"品名\", new.\"商品编号\");");
// An external content index forgets a row by being told the texts it was given.
const QString kOldValues = QStringLiteral(
    "INSERT INTO \"产品搜索\" (\"产品搜索\", rowid, 条形码, 品名, 商品编号) "
    "VALUES ('delete', old.rowid, old.\"条形码\", old.\"品名\", old.\"商品编号\");");

// A "like" pattern's characters, one each, including those beyond the basic plane: the
// tokenizer counts characters, not UTF-16 units.
QStringList characters(const QString &text)
{
    QStringList out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out << text.mid(i, 2);
            ++i;
        } else {
            out << QString(text[i]);
        }
    }
    return out;
}

// Three-character pieces that together cover the text: every third one and the last. Each is
// one token of the index; a row holding the text holds them all.
QStringList coveringTrigrams(const QString &text)
{
    const QStringList chars = characters(text);
    QStringList out;
    const qsizetype n = chars.size();
    for (qsizetype i = 0; i + 3 <= n; i += 3)
        out << chars.mid(i, 3).join(QString());
    if (n >= 3 && n % 3 != 0)
        out << chars.mid(n - 3, 3).join(QString());
    out.removeDuplicates();
    return out;
}

QString ftsString(const QString &text)
{
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The tokens every value matching the pattern holds, as one MATCH expression; empty when the
// pattern holds none.
QString tokensOf(const QString &pattern)
{
    QStringList tokens;
    for (const QString &piece : likeSubstrings(pattern))
        tokens << coveringTrigrams(piece);
    tokens.removeDuplicates();
    for (QString &t : tokens)
        t = ftsString(t);
    return tokens.join(QStringLiteral(" AND "));
}

QString canonicalColumn(const QString &column)
{
    for (const QString &c : kColumns)
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return c;
    return {};
}

} // namespace

bool isIndexedProductColumn(const QString &column) { return !canonicalColumn(column).isEmpty(); }

QStringList likeSubstrings(const QString &pattern)
{
    static const QRegularExpression wildcards(QStringLiteral("[%_]"));
    QStringList out;
    for (const QString &piece : pattern.split(wildcards, Qt::SkipEmptyParts))
        if (characters(piece).size() >= 3)
            out << piece;
    return out;
}

bool hasProductIndex(Database &db)
{
    if (db.engine() != Engine::Sqlite) {
        QStringList names;
        for (const QString &c : kColumns)
            names << u'\'' + kServerIndex.arg(c) + u'\'';
        return db.query(QStringLiteral("select count(*) as n from pg_indexes where "
                                       "schemaname = current_schema() and indexname in (%1)")
                            .arg(names.join(u',')))
                   .integer("n")
               == kColumns.size();
    }
    return db.query(QStringLiteral("select count(*) as n from sqlite_master where "
                                   "(type='table' and name=:t) or (type='trigger' and "
                                   "tbl_name='产品列表' and name in (:i, :u, :d))"),
                    {{"t", kProductIndex}, {"i", kOnInsert}, {"u", kOnUpdate}, {"d", kOnDelete}})
               .integer("n")
           == 4;
}

namespace {
// The server's trigram indexes: pg_trgm comes with the server (postgresql-contrib) and may be
// created by the database's owner. A citext column is indexed as text, which the search
// condition then compares with "ilike".
void createServerIndex(Database &db)
{
    db.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
    for (const QString &c : kColumns)
        db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS \"%1\" ON \"产品列表\" "
                               "USING gin ((\"%2\"::text) gin_trgm_ops)")
                    .arg(kServerIndex.arg(c), c));
}
} // namespace

bool createProductIndex(Database &db, const Progress &progress)
{
    if (hasProductIndex(db))
        return false;
    const quint64 start = clock().tickMs();
    Transaction tx(db);
    // Another copy of the program may have built it while this one waited for the lock.
    if (hasProductIndex(db))
        return false;
    if (db.engine() != Engine::Sqlite) {
        createServerIndex(db);
        tx.commit();
        if (progress && clock().tickMs() - start >= kQuietMs) {
            const qint64 total =
                db.query(QStringLiteral("select count(*) as n from 产品列表")).integer("n");
            progress(total, total);
        }
        return true;
    }
    // A part left behind (a trigger dropped by hand) is made again with the rest.
    for (const QString &t : {kOnInsert, kOnUpdate, kOnDelete})
        db.exec(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(t));
    db.exec(QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(kProductIndex));
    db.exec(kCreateIndex);
    db.exec(QStringLiteral("CREATE TRIGGER \"%1\" AFTER INSERT ON \"产品列表\" BEGIN %2 END")
                .arg(kOnInsert, kNewValues));
    db.exec(QStringLiteral("CREATE TRIGGER \"%1\" AFTER DELETE ON \"产品列表\" BEGIN %2 END")
                .arg(kOnDelete, kOldValues));
    // Only a change of an indexed text or of the row id touches the index: a cost update of
    // every product of a name does not.
    db.exec(QStringLiteral("CREATE TRIGGER \"%1\" AFTER UPDATE OF \"编号\", \"条形码\", \"品名\", "
                           "\"商品编号\" ON \"产品列表\" BEGIN %2 %3 END")
                .arg(kOnUpdate, kOldValues, kNewValues));

    const qint64 total = db.query(QStringLiteral("select count(*) as n from 产品列表")).integer("n");
    qint64 done = 0;
    qint64 after = std::numeric_limits<qint64>::min();
    bool told = false;
    while (done < total) {
        const Query end = db.query(
            QStringLiteral("select max(rowid) as e, count(*) as n from (select rowid from 产品列表 "
                           "where rowid > :a order by rowid limit :n)"),
            {{"a", after}, {"n", kStep}});
        if (end.integer("n") == 0)
            break;
        const qint64 last = end.integer("e");
        done += db.exec(QStringLiteral("insert into \"产品搜索\" (rowid, 条形码, 品名, 商品编号) "
                                       "select rowid, 条形码, 品名, 商品编号 from 产品列表 "
                                       "where rowid > :a and rowid <= :e"),
                        {{"a", after}, {"e", last}});
        after = last;
        if (progress && (told || clock().tickMs() - start >= kQuietMs)) {
            told = true;
            progress(std::min(done, total), total);
        }
    }
    tx.commit();
    if (told)
        progress(total, total);
    return true;
}

IndexedStatement throughProductIndex(Database &db, const QString &sql, const Params &params)
{
    const IndexedStatement plain{sql, params, false};
    if (!sql.contains(QStringLiteral("产品列表"))
        || !sql.contains(QStringLiteral("like"), Qt::CaseInsensitive))
        return plain;
    static const QRegularExpression shape(
        QStringLiteral("^(\\s*select\\s+(?:\\*|[\\w\\s,\"]+?)\\s+from\\s+\"?产品列表\"?\\s+where\\s+)"
                       "(.+?)[\\s;]*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption
            | QRegularExpression::UseUnicodePropertiesOption);
    const auto m = shape.match(sql);
    if (!m.hasMatch())
        return plain;
    const QString where = m.captured(2);

    // The condition's tests and the one word that joins them.
    static const QRegularExpression joiner(QStringLiteral("\\s+(and|or)\\s+"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList terms;
    QString join;
    qsizetype from = 0;
    for (auto it = joiner.globalMatch(where); it.hasNext();) {
        const auto j = it.next();
        const QString word = j.captured(1).toLower();
        if (!join.isEmpty() && word != join)
            return plain;
        join = word;
        terms << where.mid(from, j.capturedStart() - from);
        from = j.capturedEnd();
    }
    terms << where.mid(from);
    const bool any = join == QStringLiteral("or");

    static const QRegularExpression always(QStringLiteral("^1\\s*=\\s*1$"));
    static const QRegularExpression likeTest(
        QStringLiteral("^\"?(\\w+)\"?\\s+like\\s+:(\\w+)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QList<std::pair<QStringList, QString>> parts; // columns, the tokens they must hold
    // On the server, each test of an indexed column compares the column's text, as its
    // trigram index holds it, with "ilike" (also quicker than citext's like where no index
    // serves); "escape ''" keeps a backslash plain text as SQLite's like does.
    const bool server = db.engine() != Engine::Sqlite;
    QStringList serverTerms;
    bool narrows = true;
    for (const QString &term : std::as_const(terms)) {
        const QString t = term.trimmed();
        serverTerms << term;
        if (always.match(t).hasMatch()) {
            if (any)
                narrows = false; // every row
            continue;
        }
        const auto l = likeTest.match(t);
        if (!l.hasMatch())
            return plain;
        const QString column = canonicalColumn(l.captured(1));
        const QVariant value = params.value(l.captured(2));
        if (server && !column.isEmpty())
            serverTerms.last() = QStringLiteral("\"%1\"::text ilike :%2 escape ''")
                                     .arg(column, l.captured(2));
        const QString tokens = !column.isEmpty() && value.typeId() == QMetaType::QString
            ? tokensOf(value.toString())
            : QString();
        if (tokens.isEmpty()) {
            // One test the index cannot narrow lets any row through an "or".
            if (any)
                narrows = false;
            continue;
        }
        // Under "or", columns searched for the same text are looked up together.
        auto same = std::find_if(parts.begin(), parts.end(),
                                 [&](const auto &p) { return p.second == tokens; });
        if (any && same != parts.end())
            same->first << column;
        else
            parts.push_back({{column}, tokens});
    }
    narrows = narrows && !parts.isEmpty() && hasProductIndex(db);
    if (server)
        return serverTerms == terms
            ? plain
            : IndexedStatement{m.captured(1) + serverTerms.join(u' ' + join + u' '), params, narrows};
    if (!narrows)
        return plain;
    IndexedStatement run{m.captured(1)
                             + QStringLiteral("rowid in (select rowid from \"产品搜索\" where "
                                              "\"产品搜索\" match :%1) and (%2)")
                                   .arg(kMatchParam, where),
                         params, true};
    QStringList expr;
    for (const auto &[columns, tokens] : parts)
        expr << QStringLiteral("({%1} : (%2))").arg(columns.join(u' '), tokens);
    run.params.set(kMatchParam, expr.join(any ? QStringLiteral(" OR ") : QStringLiteral(" AND ")));
    return run;
}

} // namespace store
