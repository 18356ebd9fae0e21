/*
 * Scans SQL text character by character, without a parser or a database. Every scanner passes
 * quoted runs whole through skipQuoted, so nothing inside quotes is read as a comment, parameter
 * or keyword. toPositional and withoutComments work on raw characters. The other functions work on
 * the list built by tokens, which keeps each token's span and parenthesis depth. The rewriting
 * functions collect insertion offsets and apply them from the last to the first, so offsets taken
 * from the input stay valid.
 */
#include "sqltext.h"

namespace store {

namespace {
// Letters and digits of any script count, so unquoted Chinese names are read as words just as
// ASCII ones are.
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Copies a run from `i` up to and including the closing `close` (doubled closers escape).
qsizetype skipQuoted(const QString &s, qsizetype i, QChar close)
{
    // The opening character at i is stepped over first, so it is not taken for the closer when the
    // opener and the closer are the same character.
    ++i;
    while (i < s.size()) {
        if (s[i] == close) {
            // A doubled closer, as in 'it''s', stays inside the run. Brackets have no such escape,
            // so "]]" ends at the first ']'.
            if (i + 1 < s.size() && s[i + 1] == close && close != u']') {
                i += 2;
                continue;
            }
            // Returns the index one past the closer. For "'ab'" starting at 0 the result is 4.
            return i + 1;
        }
        ++i;
    }
    // An unterminated run reaches the end of the text, so callers treat all the rest as quoted.
    return i;
}
} // namespace

// Copies the text once. Each ":name" becomes "?", its name is appended to names and the output
// offset of the "?" to marks, so names[k] and marks[k] describe the k-th marker.
PositionalSql toPositional(const QString &sql)
{
    PositionalSql out;
    out.sql.reserve(sql.size());
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        qsizetype end = i;
        if (c == u'\'' || c == u'"' || c == u'`') {
            end = skipQuoted(sql, i, c);
        } else if (c == u'[') {
            end = skipQuoted(sql, i, u']');
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // Comments are dropped: Qt looks for ":name" in the text again and would take a
            // name inside a comment for a parameter.
            const qsizetype eol = sql.indexOf(u'\n', i);
            // A newline stands in for the line comment, so the words on either side stay apart.
            // The comment's own newline is consumed by eol + 1.
            out.sql += u'\n';
            i = eol < 0 ? n : eol + 1;
            continue;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype close = sql.indexOf(QStringLiteral("*/"), i + 2);
            out.sql += u' ';
            i = close < 0 ? n : close + 2;
            continue;
        } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            // Both colons are copied together, so the type name after a "::" cast is not read as a
            // parameter.
            end = i + 2;
        } else if (c == u':' && i + 1 < n && isNameChar(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            out.names << sql.mid(i + 1, j - i - 1);
            // The mark is taken before the "?" is appended, so it is that character's index. For
            // "a = :x" the mark is 4.
            out.marks << out.sql.size();
            out.sql += u'?';
            i = j;
            continue;
        } else {
            end = i + 1;
        }
        // Quoted runs are copied verbatim, so a ":name" inside quotes stays text.
        out.sql += QStringView(sql).mid(i, end - i);
        i = end;
    }
    return out;
}

// Same scan as toPositional, but comment characters are overwritten with spaces in a copy. The
// length and every offset of the input stay valid in the result.
QString withoutComments(const QString &sql)
{
    QString out = sql;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'`') {
            i = skipQuoted(sql, i, c);
        } else if (c == u'[') {
            i = skipQuoted(sql, i, u']');
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // The newline is kept and ends the comment.
            while (i < n && sql[i] != u'\n')
                out[i++] = u' ';
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype close = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype end = close < 0 ? n : close + 2;
            // An unclosed block comment is blanked to the end of the text.
            while (i < end)
                out[i++] = u' ';
        } else {
            ++i;
        }
    }
    return out;
}

namespace {
using Token = SqlToken;

// Spans are half-open [start, end) offsets into the input, so callers slice or insert by offset.
// Whitespace gives no token. Quoted runs have an empty word and a null symbol. Comments are not
// recognised here, so sqlTokens blanks them first.
QList<Token> tokens(const QString &sql)
{
    QList<Token> out;
    int depth = 0;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            const qsizetype e = skipQuoted(sql, i, c);
            out << Token{i, e, depth, {}, {}};
            i = e;
        } else if (c == u'[') {
            const qsizetype e = skipQuoted(sql, i, u']');
            out << Token{i, e, depth, {}, {}};
            i = e;
        } else if (isNameChar(c)) {
            qsizetype e = i;
            while (e < n && isNameChar(sql[e]))
                ++e;
            out << Token{i, e, depth, sql.mid(i, e - i).toLower(), {}};
            i = e;
        } else if (c == u'(') {
            // '(' records the depth outside it and then deepens. ')' lowers the depth first. So in
            // "f(a)" the tokens f, '(' and ')' are at depth 0 and a is at depth 1.
            out << Token{i, i + 1, depth++, {}, c};
            ++i;
        } else if (c == u')') {
            out << Token{i, i + 1, --depth, {}, c};
            ++i;
        } else {
            // Characters such as '*', '=' or ':' become one-character tokens with a null symbol.
            // Only ',' and ';' keep a symbol, so callers test the others through the text at
            // start.
            out << Token{i, i + 1, depth, {}, c == u',' || c == u';' ? c : QChar()};
            ++i;
        }
    }
    return out;
}

// A list ends when the scan leaves its parentheses, at a ';', or at a listed keyword at the same
// depth, such as "rows" in "over (order by x rows ...)".
bool endsOrderList(const Token &t, int depth)
{
    static const QStringList words = {"limit", "offset", "fetch", "for", "union", "except",
                                      "intersect", "window", "rows", "range", "groups"};
    if (t.depth < depth || t.symbol == u';')
        return true;
    return t.depth == depth && words.contains(t.word);
}
} // namespace

// Items are split only at commas at the order-by's own depth, so "coalesce(a, b)" stays one item.
QString withNullsFirst(const QString &sql)
{
    const QList<Token> tk = tokens(sql);
    QList<std::pair<qsizetype, QString>> inserts;
    for (qsizetype i = 0; i + 1 < tk.size(); ++i) {
        if (tk[i].word != u"order" || tk[i + 1].word != u"by")
            continue;
        const int depth = tk[i].depth;
        qsizetype j = i + 2;
        while (j < tk.size()) {
            // One item: up to a comma at this depth or the end of the list.
            bool desc = false, hasNulls = false;
            // last is the item's final token, and the suffix is inserted right after its end.
            qsizetype last = -1;
            while (j < tk.size() && !(tk[j].depth == depth && tk[j].symbol == u',')
                   && !endsOrderList(tk[j], depth)) {
                if (tk[j].depth == depth) {
                    // Only the last top-level word of an item sets the direction. "x desc" gets "
                    // nulls last"; "x" or "x asc" gets " nulls first".
                    desc = tk[j].word == u"desc";
                    hasNulls = hasNulls || tk[j].word == u"nulls";
                }
                last = j;
                ++j;
            }
            // An item that already names nulls, or an empty item, is left as written.
            if (last >= 0 && !hasNulls)
                inserts.push_back({tk[last].end, desc ? QStringLiteral(" nulls last")
                                                      : QStringLiteral(" nulls first")});
            if (j < tk.size() && tk[j].depth == depth && tk[j].symbol == u',') {
                ++j;
                continue;
            }
            break;
        }
        // The outer search resumes at the token that ended the list.
        i = j - 1;
    }
    QString out = sql;
    // Offsets were recorded in increasing order, so inserting from the highest offset down keeps
    // each earlier offset pointing where intended.
    for (auto it = inserts.crbegin(); it != inserts.crend(); ++it)
        out.insert(it->first, it->second);
    return out;
}

QString withPlainLike(const QString &sql)
{
    const QList<Token> tk = tokens(sql);
    QList<qsizetype> inserts;
    for (qsizetype i = 0; i + 1 < tk.size(); ++i) {
        if (tk[i].word != u"like" && tk[i].word != u"ilike")
            continue;
        qsizetype end = -1, next = -1;
        const Token &t = tk[i + 1];
        // A single-quoted literal has no word, no symbol and an opening quote. For "name like
        // 'a%'" the insert point is after the closing quote.
        if (t.word.isEmpty() && t.symbol.isNull() && sql[t.start] == u'\'') {
            end = t.end;
            next = i + 2;
        } else if (sql[t.start] == u':' && i + 2 < tk.size() && !tk[i + 2].word.isEmpty()
                   && tk[i + 2].start == t.end) {
            end = tk[i + 2].end;
            next = i + 3;
        }
        // Operands of other kinds, such as columns or calls, and likes already followed by
        // "escape" are skipped.
        if (end < 0 || (next < tk.size() && tk[next].word == u"escape"))
            continue;
        inserts << end;
    }
    QString out = sql;
    for (auto it = inserts.crbegin(); it != inserts.crend(); ++it)
        out.insert(*it, QStringLiteral(" escape ''"));
    return out;
}

namespace {
// A name token without its quotes; empty for anything else.
QString nameOf(const QString &sql, const Token &t)
{
    // A bare word gives its spelling from the text, not the lower-cased word.
    if (!t.word.isEmpty())
        return sql.mid(t.start, t.end - t.start);
    const QChar c = sql[t.start];
    // Double quotes, backticks and brackets are removed by dropping the first and last characters.
    // Single-quoted text gives an empty result.
    if ((c == u'"' || c == u'`' || c == u'[') && t.end - t.start >= 2)
        return sql.mid(t.start + 1, t.end - t.start - 2);
    return {};
}
} // namespace

// Blanking keeps every offset, so these token spans also index the caller's original text.
QList<SqlToken> sqlTokens(const QString &sql) { return tokens(withoutComments(sql)); }

QString sqlName(const QString &sql, const SqlToken &t) { return nameOf(sql, t); }

QStringList namesIn(const QString &sql)
{
    QStringList out;
    const QList<Token> tk = tokens(sql);
    for (qsizetype i = 0; i < tk.size(); ++i) {
        // ":name" is a parameter, not a name of the database.
        if (i > 0 && tk[i - 1].end == tk[i].start && sql[tk[i - 1].start] == u':')
            continue;
        const QString n = nameOf(sql, tk[i]);
        if (!n.isEmpty())
            out << n;
    }
    return out;
}

QStringList tablesIn(const QString &sql)
{
    // After each introducing word, one name is taken as a table, then an optional "as" and alias
    // are skipped. Only after "from" do commas lead to further tables: "from a x, b" gives a and
    // b.
    static const QStringList before = {"from", "join", "into", "update", "table"};
    static const QStringList notAlias = {"where", "order", "group", "having", "limit", "left",
                                         "right", "inner", "outer", "cross", "join", "on",
                                         "union", "except", "intersect", "set", "values",
                                         "select", "natural", "using", "offset", "window"};
    QStringList out;
    const QList<Token> tk = tokens(sql);
    for (qsizetype i = 0; i + 1 < tk.size(); ++i) {
        if (!before.contains(tk[i].word))
            continue;
        qsizetype j = i + 1;
        while (j < tk.size()) {
            const QString n = nameOf(sql, tk[j]);
            // A non-name such as the '(' of a subquery, the "if" of "table if not exists", or a
            // clause keyword stops the list.
            if (n.isEmpty() || (tk[j].word == u"if") || notAlias.contains(tk[j].word))
                break;
            out << n;
            ++j;
            // An alias, with or without "as".
            if (j < tk.size() && tk[j].word == u"as")
                ++j;
            // A following name is skipped as an alias only if it is not a clause keyword, so in
            // "from a where" the where is not consumed.
            if (j < tk.size() && !nameOf(sql, tk[j]).isEmpty()
                && !notAlias.contains(tk[j].word))
                ++j;
            if (tk[i].word != u"from" || j >= tk.size() || tk[j].symbol != u',')
                break;
            ++j;
        }
    }
    // A table named twice, as in a self-join, is listed once. Entries differing only in case both
    // remain.
    out.removeDuplicates();
    return out;
}

QStringList namesConcerned(ErrorKind kind, const QString &sql)
{
    const QStringList tables = tablesIn(sql);
    if (kind == ErrorKind::MissingTable)
        return tables;
    QStringList names = namesIn(sql);
    // Tables are removed without regard to case, so for a column failure the list keeps columns,
    // keywords and aliases.
    names.removeIf([&](const QString &n) { return tables.contains(n, Qt::CaseInsensitive); });
    return names;
}

QString foldedAscii(const QString &text)
{
    QString out = text;
    // Only A to Z are shifted by 32 to a to z. Every other letter, full-width Latin included,
    // keeps its case.
    for (QChar &c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

} // namespace store
