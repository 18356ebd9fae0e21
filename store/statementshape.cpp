/*
 * Decides from text alone whether a statement is a plain select from one table, and splits such a
 * statement into select list, table, condition and one order column. of strips comments and
 * trailing semicolons, tokenises the text, and returns early with keyed false when a shape rule
 * fails. Fields filled before that return, including select-list aliases, are kept. updatableTable
 * separately recognises "select * from <name>".
 */
#include "statementshape.h"
#include "sqltext.h"

namespace store {

namespace {
bool isName(const QString &sql, const SqlToken &t) { return !sqlName(sql, t).isEmpty(); }

// Only top-level words match, so keywords inside a subquery or a call are ignored.
bool isWord(const QList<SqlToken> &tk, qsizetype i, const char16_t *word)
{
    return i < tk.size() && tk[i].depth == 0 && tk[i].word == word;
}

// Covers the half-open token range [from, to), from the first token's start to the last token's
// end, trimmed.
QString textOf(const QString &sql, const QList<SqlToken> &tk, qsizetype from, qsizetype to)
{
    if (from >= to)
        return {};
    return sql.mid(tk[from].start, tk[to - 1].end - tk[from].start).trimmed();
}

// "column [as] alias" or "sum(column) [as] alias", one select item's tokens.
void noteAlias(const QString &sql, const QList<SqlToken> &tk, qsizetype from, qsizetype to,
               QHash<QString, QString> &aliases)
{
    // Only one column with an alias is recorded, as "a as b" or "sum(a) b". A lone column needs at
    // least two tokens, so it is ignored.
    static const QStringList folds = {"sum", "min", "max", "total"};
    qsizetype i = from;
    QString column;
    if (to - from >= 4 && folds.contains(tk[i].word) && tk[i + 1].symbol == u'('
        && isName(sql, tk[i + 2]) && tk[i + 3].symbol == u')') {
        column = sqlName(sql, tk[i + 2]);
        i += 4;
    } else if (to - from >= 2 && isName(sql, tk[i])) {
        column = sqlName(sql, tk[i]);
        ++i;
    } else {
        return;
    }
    if (i < to && tk[i].word == u"as")
        ++i;
    // The alias must be the item's last token; "a as b c" records nothing. The key is lower-cased,
    // so "SUM(x) AS Total" maps total to x.
    if (i + 1 == to && isName(sql, tk[i]))
        aliases.insert(sqlName(sql, tk[i]).toLower(), column);
}
} // namespace

StatementShape StatementShape::of(const QString &sql)
{
    StatementShape s;
    const QString clean = withoutComments(sql);
    s.whole = clean.trimmed();
    while (s.whole.endsWith(u';'))
        s.whole = s.whole.chopped(1).trimmed();

    const QList<SqlToken> tk = sqlTokens(clean);
    qsizetype end = tk.size();
    while (end > 0 && tk[end - 1].symbol == u';')
        --end;
    if (!isWord(tk, 0, u"select"))
        return s;
    qsizetype from = 1;
    while (from < end && !isWord(tk, from, u"from"))
        ++from;
    // A non-empty select list and a name right after from are required; "select from t" and
    // "select 1 from (...)" stay unkeyed.
    if (from == 1 || from + 1 >= end || !isName(clean, tk[from + 1]))
        return s;
    // After the table: nothing, a condition, an order, or both.
    const qsizetype afterTable = from + 2;
    qsizetype order = afterTable;
    while (order < end && !(isWord(tk, order, u"order") && isWord(tk, order + 1, u"by")))
        ++order;
    const bool hasWhere = isWord(tk, afterTable, u"where");
    // Only "where" or "order by" may follow the table directly, so "from t x" returns here.
    if (afterTable < end && !hasWhere && order != afterTable)
        return s;
    // "where order by", with an empty condition, is rejected.
    if (hasWhere && order == afterTable + 1)
        return s;
    s.select = textOf(clean, tk, 1, from);
    s.from = clean.mid(tk[from + 1].start, tk[from + 1].end - tk[from + 1].start);
    if (hasWhere)
        s.where = textOf(clean, tk, afterTable + 1, order);

    // Splits the list at top-level commas; reaching from closes the last item.
    for (qsizetype i = 1, item = 1; i <= from; ++i)
        if (i == from || (tk[i].depth == 0 && tk[i].symbol == u',')) {
            noteAlias(clean, tk, item, i, s.aliases);
            item = i + 1;
        }

    static const QStringList other = {"join", "group", "having", "limit", "offset", "union",
                                      "intersect", "except", "window", "natural"};
    static const QStringList folds = {"sum", "count", "min", "max", "avg", "total",
                                      "group_concat"};
    for (qsizetype i = 0; i < end; ++i)
        if (tk[i].depth == 0 && other.contains(tk[i].word))
            return s;
    if (tk[1].word == u"distinct")
        return s;
    for (qsizetype i = 1; i + 1 < from; ++i)
        if (tk[i].depth == 0 && folds.contains(tk[i].word) && tk[i + 1].symbol == u'(')
            return s;
    if (order < end) {
        // n counts the tokens after "order by": 1 for "order by a", 2 for "order by a desc".
        // Anything else stays unkeyed.
        const qsizetype n = end - (order + 2);
        if (n < 1 || n > 2 || !isName(clean, tk[order + 2]))
            return s;
        if (n == 2 && tk[order + 3].word != u"asc" && tk[order + 3].word != u"desc")
            return s;
        s.orderColumn = sqlName(clean, tk[order + 2]);
        s.descending = n == 2 && tk[order + 3].word == u"desc";
    }
    s.keyed = true;
    return s;
}

QString StatementShape::updatableTable(const QString &sql)
{
    const QList<SqlToken> tk = sqlTokens(sql);
    // The '*' is tested in the text because it is a token without a symbol. Nothing after the name
    // is checked.
    if (tk.size() < 4 || tk[0].word != u"select" || sql[tk[1].start] != u'*'
        || tk[2].word != u"from" || !isName(sql, tk[3]))
        return {};
    return sqlName(sql, tk[3]);
}

} // namespace store
