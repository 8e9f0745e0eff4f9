#pragma once
// Synchronous HTTP client on libcurl. One client keeps its connection and its cookies between
// requests; redirects are followed. TLS is 1.2 or newer and the server's certificate and host
// name are always checked, against the system's trusted certificates plus an optional CA bundle
// (setCaBundle, or the environment variable KALMORA_CA_BUNDLE). Plain HTTP is refused unless
// the options allow it. Responses larger than maxBytes fail.
//
// Failures raise HttpError with a French message and a kind; an HTTP status is no failure.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <stdexcept>

namespace http {

enum class ErrorKind { Connection, ClosedGracefully, Tls, Timeout, TooLarge, Refused };

class HttpError : public std::runtime_error {
public:
    HttpError(ErrorKind kind, const QString& message)
        : std::runtime_error(message.toStdString()), kind_(kind), message_(message) {}
    ErrorKind kind() const { return kind_; }
    const QString& message() const { return message_; }
    // A short name of the kind ("EHttpConnection", "EHttpTls" ...).
    QString kindName() const;

private:
    ErrorKind kind_;
    QString message_;
};

struct Options {
    QString proxyServer; // empty: no proxy
    int proxyPort = 0;
    QString proxyUser;
    QString proxyPassword;
    QString userAgent;
    int timeoutMs = 0;        // whole transfer; 0: none
    int connectTimeoutMs = 15000;
    qint64 maxBytes = 64 * 1024 * 1024;
    bool allowPlainHttp = false;
    bool ipv4Only = false;
    bool nagle = false;
    QString caBundle; // extra trusted certificates; empty: the default setting
};

struct Response {
    long status = 0;
    QString statusLine;
    QByteArray body;
};

using Headers = QList<QPair<QByteArray, QByteArray>>;

class Client {
public:
    explicit Client(Options options = {});
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    Response get(const QString& url, const Headers& headers = {});
    Response post(const QString& url, const QByteArray& body, const Headers& headers = {});
    const Options& options() const { return options_; }

private:
    Response perform(const QString& url, const QByteArray* body, const Headers& headers);
    Options options_;
    void* curl_ = nullptr;
};

// The CA bundle trusted beside the system store by clients made afterwards.
void setCaBundle(const QString& path);
QString caBundle();

// The address with passwords of the user part and values of query keys that carry secrets
// (key, token, password, pwd, secret, signature ...) replaced by "***", for logs.
QString redactUrl(const QString& url);

} // namespace http
