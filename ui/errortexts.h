#pragma once

#include <QString>

namespace ui {

// The failures an engine's or the system's message can report, as far as a shop can act on
// them.
enum class ErrorKind {
    Other,        // no advice: the text is shown as it is
    Busy,         // another workstation holds the database
    Corrupt,      // the file is damaged
    NotADatabase, // the file is no database at all
    MissingTable,
    MissingColumn,
    ReadOnly,
    DiskFull,
    DiskIo,
    CannotOpen,
    Duplicate,    // a unique column
    Required,     // a column that takes no empty value
    Rule,         // a named rule of the schema
    SettingsFile, // a settings file beside the program that cannot be written
    NoServer,     // the database server cannot be reached or dropped the connection
};

struct ErrorText
{
    ErrorKind kind = ErrorKind::Other;
    QString advice; // what happened and what to do, in Chinese; empty for Other
};

// The kind of `text` (an engine's or the system's own message, or one of ours carrying it).
ErrorText explainError(const QString &text);

// What the standard error box shows: the advice with the original text below it for support,
// or the original text alone when there is no advice for it.
QString errorBoxText(const QString &text);

} // namespace ui
