#include "inifile.h"
#include "error.h"

#include <QFile>
#include <QStringList>
#include <iconv.h>

namespace store {

namespace {
QByteArray convert(const char *to, const char *from, const QByteArray &in)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return in;
    QByteArray out(in.size() * 4 + 16, Qt::Uninitialized);
    char *src = const_cast<char *>(in.constData());
    size_t srcLeft = size_t(in.size());
    char *dst = out.data();
    size_t dstLeft = size_t(out.size());
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1)) {
            if (errno == E2BIG)
                break;
            // An invalid byte: keep going past it rather than lose the rest of the file.
            ++src;
            --srcLeft;
        }
    }
    iconv_close(cd);
    out.resize(out.size() - qsizetype(dstLeft));
    return out;
}

QString sectionName(const QString &line)
{
    const QString t = line.trimmed();
    if (t.startsWith(u'[') && t.contains(u']'))
        return t.mid(1, t.indexOf(u']') - 1).trimmed();
    return {};
}

bool isSection(const QString &line) { return line.trimmed().startsWith(u'['); }

QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = fromGb18030(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Key of a "key=value" line, or a null string.
QString keyOf(const QString &line)
{
    const int eq = line.indexOf(u'=');
    if (eq < 0 || line.trimmed().startsWith(u';'))
        return {};
    return line.left(eq).trimmed();
}
} // namespace

QByteArray toGb18030(const QString &text) { return convert("GB18030", "UTF-8", text.toUtf8()); }
QString fromGb18030(const QByteArray &bytes) { return QString::fromUtf8(convert("UTF-8", "GB18030", bytes)); }

QString IniFile::read(const QString &section, const QString &key, const QString &fallback) const
{
    bool inSection = false;
    for (const QString &line : readLines(m_path)) {
        if (isSection(line)) {
            inSection = sectionName(line).compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (inSection && keyOf(line).compare(key, Qt::CaseInsensitive) == 0 && !keyOf(line).isNull())
            return line.mid(line.indexOf(u'=') + 1).trimmed();
    }
    return fallback;
}

void IniFile::write(const QString &section, const QString &key, const QString &value) const
{
    QStringList lines = readLines(m_path);
    const QString entry = key + u'=' + value;
    int sectionStart = -1;
    int insertAt = -1;
    bool done = false;
    for (int i = 0; i < lines.size() && !done; ++i) {
        if (isSection(lines[i])) {
            if (sectionStart >= 0) {
                insertAt = i;
                break;
            }
            if (sectionName(lines[i]).compare(section, Qt::CaseInsensitive) == 0)
                sectionStart = i;
            continue;
        }
        if (sectionStart >= 0 && !keyOf(lines[i]).isNull()
            && keyOf(lines[i]).compare(key, Qt::CaseInsensitive) == 0) {
            lines[i] = entry;
            done = true;
        }
    }
    if (!done) {
        if (sectionStart < 0) {
            lines << u'[' + section + u']' << entry;
        } else {
            if (insertAt < 0)
                insertAt = int(lines.size());
            // Keep a blank line that separates sections after the new key.
            while (insertAt - 1 > sectionStart && lines[insertAt - 1].trimmed().isEmpty())
                --insertAt;
            lines.insert(insertAt, entry);
        }
    }
    QFile f(m_path);
    const QByteArray bytes = toGb18030(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()
        || !f.flush())
        throw Error(QStringLiteral("Unable to write to %1").arg(m_path));
}

} // namespace store
