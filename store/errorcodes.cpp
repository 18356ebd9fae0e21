#include "errorcodes.h"
#include "schema.h"

#include <algorithm>


namespace store {

ErrorKind kindOfSqliteCode(const QString &code, Stage stage, bool isSelect)
{
    bool ok = false;
    const int extended = code.toInt(&ok);
    if (!ok)
        return ErrorKind::Other;
    switch (extended) {
    case 2067: // SQLITE_CONSTRAINT_UNIQUE
    case 1555: // SQLITE_CONSTRAINT_PRIMARYKEY
        return ErrorKind::Duplicate;
    case 1299: // SQLITE_CONSTRAINT_NOTNULL
        return ErrorKind::Required;
    case 275:  // SQLITE_CONSTRAINT_CHECK
    case 1811: // SQLITE_CONSTRAINT_TRIGGER: a trigger's refusal
        return ErrorKind::Rule;
    default: break;
    }
    switch (extended & 0xff) {
    case 1: // SQLITE_ERROR: at run time a select fails only by arithmetic
        return stage == Stage::Run && isSelect ? ErrorKind::Overflow : ErrorKind::Other;
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
        return ErrorKind::Busy;
    case 8: return ErrorKind::ReadOnly;
    case 10: return ErrorKind::DiskIo;
    case 11: return ErrorKind::Corrupt;
    case 13: return ErrorKind::DiskFull;
    case 14: return ErrorKind::CannotOpen;
    case 19: return ErrorKind::Rule; // another constraint
    case 23: return ErrorKind::NoPermission; // SQLITE_AUTH
    case 26: return ErrorKind::NotADatabase;
    default: return ErrorKind::Other;
    }
}

ErrorKind kindOfSqlstate(const QString &s)
{
    if (s.size() != 5)
        return ErrorKind::Other;
    if (s.startsWith(u"08") || s == u"57P01" || s == u"57P02" || s == u"57P03")
        return ErrorKind::ConnectionLost;
    if (s == u"28P01" || s == u"28000" || s == u"3D000")
        return ErrorKind::LoginRefused;
    if (s == u"55P03" || s == u"40P01" || s == u"40001")
        return ErrorKind::Busy;
    if (s == u"23505")
        return ErrorKind::Duplicate;
    if (s == u"23502")
        return ErrorKind::Required;
    if (s == u"23514" || s == u"P0001")
        return ErrorKind::Rule;
    if (s == u"22003")
        return ErrorKind::Overflow;
    if (s == u"53100")
        return ErrorKind::DiskFull;
    if (s == u"58030")
        return ErrorKind::DiskIo;
    if (s == u"25006")
        return ErrorKind::ReadOnly;
    if (s == u"42501")
        return ErrorKind::NoPermission;
    if (s == u"42P01")
        return ErrorKind::MissingTable;
    if (s == u"42703")
        return ErrorKind::MissingColumn;
    if (s.startsWith(u"XX"))
        return ErrorKind::Corrupt;
    return ErrorKind::Other;
}

namespace {
struct Names
{
    QStringList tables, columns, rules;
};

const Names &names()
{
    static const Names n = [] {
        Names out;
        for (const Table &t : shopTables()) {
            out.tables << t.name;
            for (const Column &c : t.columns) {
                out.columns << c.name;
                out.rules << ruleNames(c);
            }
        }
        out.columns.removeDuplicates();
        return out;
    }();
    return n;
}

// The one the text names first, which is where an engine names what failed (a server then
// quotes the statement); of two at one place the longer, so 生日月 is not taken for 生日.
QString firstIn(const QString &text, const QStringList &candidates)
{
    QString best;
    qsizetype at = -1;
    for (const QString &n : candidates) {
        const qsizetype i = text.indexOf(n, 0, Qt::CaseInsensitive);
        if (i >= 0 && (at < 0 || i < at || (i == at && n.size() > best.size()))) {
            best = n;
            at = i;
        }
    }
    return best;
}
} // namespace

QString subjectIn(ErrorKind kind, const QString &engineText, const QStringList &statementNames)
{
    // A statement's own names count where they cannot be an engine's word (an alias "s" is
    // in any English text): our tables and columns are named in Chinese.
    QStringList own;
    for (const QString &n : statementNames)
        if (std::any_of(n.cbegin(), n.cend(), [](QChar c) { return c.unicode() > 0x7f; }))
            own << n;
    switch (kind) {
    case ErrorKind::Duplicate:
    case ErrorKind::Required:
    case ErrorKind::MissingColumn:
        return firstIn(engineText, names().columns + own);
    case ErrorKind::MissingTable: return firstIn(engineText, names().tables + own);
    case ErrorKind::Rule: return firstIn(engineText, names().rules);
    default: return {};
    }
}

} // namespace store
