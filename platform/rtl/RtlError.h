// Exceptions raised by the runtime layer. Messages are the French texts users saw.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace rtl {

// Base of every runtime failure; what() gives the message in UTF-8.
class Exception : public std::exception {
public:
    explicit Exception(const QString& message) : m_message(message), m_utf8(message.toUtf8()) {}
    const QString& Message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A text that is not a number or date, or a bad Format string or argument.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Index out of range or duplicate refused by a string list.
class EStringListError : public Exception {
public:
    using Exception::Exception;
};

// An INI file could not be written.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

// A file could not be opened for reading.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// A file could not be created or written.
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

} // namespace rtl
