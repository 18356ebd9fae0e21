#include "sqltext.h"

namespace store {

namespace {
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Copies a run from `i` up to and including the closing `close` (doubled closers escape).
qsizetype skipQuoted(const QString &s, qsizetype i, QChar close)
{
    ++i;
    while (i < s.size()) {
        if (s[i] == close) {
            if (i + 1 < s.size() && s[i + 1] == close && close != u']') {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}
} // namespace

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
            out.sql += u'\n';
            i = eol < 0 ? n : eol + 1;
            continue;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype close = sql.indexOf(QStringLiteral("*/"), i + 2);
            out.sql += u' ';
            i = close < 0 ? n : close + 2;
            continue;
        } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            end = i + 2;
        } else if (c == u':' && i + 1 < n && isNameChar(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            out.names << sql.mid(i + 1, j - i - 1);
            out.marks << out.sql.size();
            out.sql += u'?';
            i = j;
            continue;
        } else {
            end = i + 1;
        }
        out.sql += QStringView(sql).mid(i, end - i);
        i = end;
    }
    return out;
}

} // namespace store
