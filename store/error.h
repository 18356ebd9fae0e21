#pragma once

#include <QString>
#include <exception>

namespace store {

// The one error type of the data layer: carries the engine's own text (or ours, in Chinese,
// where the failure is ours) up to the handler that shows it.
class Error : public std::exception
{
public:
    explicit Error(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}
    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

// A refusal the user reads as a plain message, not as a failure; nothing has been written.
class Refusal : public Error
{
public:
    using Error::Error;
};

} // namespace store
