#pragma once

#include "store/error.h"

#include <QString>

namespace ui {

using ErrorKind = store::ErrorKind;

struct ErrorText
{
    ErrorKind kind = ErrorKind::Other;
    QString advice; // what happened and what to do, in Chinese; empty where there is none
};

// What a shop can do about a failure of this kind, naming its subject (a column, a table, a
// rule, a file) where there is one.
QString adviceFor(ErrorKind kind, const QString &subject = {});
ErrorText explainError(const store::Error &e);

// What the standard error box shows: the advice with the original text below it for support,
// or the original text alone when there is no advice for it.
QString errorBoxText(const store::Error &e);

} // namespace ui
