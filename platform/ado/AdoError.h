#pragma once
// The one exception of the data access layer: a driver or engine failure, or a connection that
// no driver can serve. message() is the text shown to the user (the driver's own text, or a
// French sentence of this layer); it never contains a password.

#include <QString>
#include <stdexcept>

namespace ado {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, const QString& nativeCode = {})
        : std::runtime_error(message.toStdString()), message_(message), nativeCode_(nativeCode) {}
    const QString& message() const { return message_; }
    const QString& nativeCode() const { return nativeCode_; }

private:
    QString message_;
    QString nativeCode_;
};

} // namespace ado
