#pragma once

#include <QString>
#include <exception>

namespace store {

// What went wrong, as far as code or a shop can act on it. Set once, where the engine's code
// is read; the engines' message texts are in the system's language and are never matched.
enum class ErrorKind {
    Other,          // ours, or nothing a shop can act on: the text is shown as it is
    ConnectionLost, // the server cannot be reached, or it dropped the connection
    LoginRefused,   // the server refused the user, its password or the database name
    Busy,           // another workstation holds a lock
    Duplicate,      // a value a unique column already has
    Required,       // an empty value where the column takes none
    Rule,           // a named rule of the schema
    Overflow,       // a figure beyond the range of an amount
    DiskFull,
    DiskIo,
    ReadOnly,       // the file, or the transaction, takes no writes
    NoPermission,   // the server's user may not do it
    MissingTable,
    MissingColumn,
    Corrupt,        // the file is damaged
    NotADatabase,   // the file is no database at all
    CannotOpen,
    SettingsFile,   // a settings file beside the program that cannot be written
};

// The one error type of the data layer: carries the engine's own text (or ours, in Chinese,
// where the failure is ours) up to the handler that shows it, with its kind, the engine's own
// code (SQLSTATE, SQLite's extended result code) and the name of the table, column or rule it
// concerns, where known.
class Error : public std::exception
{
public:
    Error() : Error(QString()) {} // for Qt's signals and variants
    explicit Error(QString text, ErrorKind kind = ErrorKind::Other, QString code = {},
                   QString subject = {})
        : m_text(std::move(text)), m_utf8(m_text.toUtf8()), m_kind(kind),
          m_code(std::move(code)), m_subject(std::move(subject))
    {
    }
    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }
    ErrorKind kind() const { return m_kind; }
    const QString &code() const { return m_code; }
    const QString &subject() const { return m_subject; }
    // The same failure told in other words (a file or server named beside it).
    Error retold(QString text) const { return Error(std::move(text), m_kind, m_code, m_subject); }

private:
    QString m_text;
    QByteArray m_utf8;
    ErrorKind m_kind;
    QString m_code;
    QString m_subject;
};

// A refusal the user reads as a plain message, not as a failure; nothing has been written.
class Refusal : public Error
{
public:
    explicit Refusal(QString text) : Error(std::move(text)) {}
};

} // namespace store
