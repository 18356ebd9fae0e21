#pragma once

#include <QString>

namespace store {

// An INI file in the system's Chinese code page (GB2312, read as GB18030). Sections and keys
// match without letter case; every other line of the file is kept as it was.
class IniFile
{
public:
    explicit IniFile(QString path) : m_path(std::move(path)) {}
    QString path() const { return m_path; }

    // The value, or `fallback` when the file, section or key is absent. A file that is not
    // GB18030 text throws store::Error naming it.
    QString read(const QString &section, const QString &key, const QString &fallback) const;
    // Creates the file or section where needed and replaces the file whole, never leaving it
    // half written; throws "Unable to write to <path>".
    void write(const QString &section, const QString &key, const QString &value) const;

private:
    QString m_path;
};

// Text to and from GB18030; throws store::Error on anything that cannot be converted.
QByteArray toGb18030(const QString &text);
QString fromGb18030(const QByteArray &bytes);

} // namespace store
