#include "HttpClient.h"

#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <curl/curl.h>

namespace http {

namespace {

QMutex& settingsMutex() {
    static QMutex m;
    return m;
}
QString& caBundleSetting() {
    static QString path;
    return path;
}

void globalInit() {
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

// The system's folder of trusted certificates, searched beside the bundle.
const char* systemCaPath() {
    static const QByteArray path = [] {
        for (const char* p : {"/etc/ssl/certs", "/etc/pki/tls/certs"})
            if (QFileInfo(QString::fromLatin1(p)).isDir())
                return QByteArray(p);
        return QByteArray();
    }();
    return path.isEmpty() ? nullptr : path.constData();
}
const char* systemCaFile() {
    static const QByteArray path = [] {
        for (const char* p : {"/etc/ssl/certs/ca-certificates.crt", "/etc/pki/tls/certs/ca-bundle.crt"})
            if (QFileInfo::exists(QString::fromLatin1(p)))
                return QByteArray(p);
        return QByteArray();
    }();
    return path.isEmpty() ? nullptr : path.constData();
}

struct Sink {
    QByteArray body;
    QByteArray statusLine;
    qint64 max = 0;
    bool tooLarge = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    if (sink->max > 0 && sink->body.size() + qint64(n) > sink->max) {
        sink->tooLarge = true;
        return 0;
    }
    sink->body.append(data, qsizetype(n));
    return n;
}

size_t writeHeader(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    const QByteArray line(data, qsizetype(n));
    // The last status line wins (redirects, 100 Continue).
    if (line.startsWith("HTTP/"))
        sink->statusLine = line.trimmed();
    return n;
}

} // namespace

QString HttpError::kindName() const {
    switch (kind_) {
    case ErrorKind::Connection: return QStringLiteral("EHttpConnection");
    case ErrorKind::ClosedGracefully: return QStringLiteral("EHttpConnClosedGracefully");
    case ErrorKind::Tls: return QStringLiteral("EHttpTls");
    case ErrorKind::Timeout: return QStringLiteral("EHttpTimeout");
    case ErrorKind::TooLarge: return QStringLiteral("EHttpTooLarge");
    case ErrorKind::Refused: return QStringLiteral("EHttpRefused");
    }
    return QStringLiteral("EHttp");
}

void setCaBundle(const QString& path) {
    QMutexLocker lock(&settingsMutex());
    caBundleSetting() = path;
}

QString caBundle() {
    QMutexLocker lock(&settingsMutex());
    if (!caBundleSetting().isEmpty())
        return caBundleSetting();
    return qEnvironmentVariable("KALMORA_CA_BUNDLE");
}

QString redactUrl(const QString& url) {
    QUrl u(url);
    if (!u.isValid())
        return url;
    if (!u.password().isEmpty())
        u.setPassword(QStringLiteral("***"));
    if (u.hasQuery()) {
        static const QRegularExpression secret(
            QStringLiteral("key|token|pass|pwd|secret|sig|auth|apikey|credential"),
            QRegularExpression::CaseInsensitiveOption);
        QStringList parts = u.query(QUrl::FullyEncoded).split(QLatin1Char('&'));
        for (QString& p : parts) {
            const int eq = p.indexOf(QLatin1Char('='));
            if (eq > 0 && p.left(eq).contains(secret))
                p = p.left(eq + 1) + QStringLiteral("***");
        }
        u.setQuery(parts.join(QLatin1Char('&')), QUrl::StrictMode);
    }
    return u.toString(QUrl::FullyEncoded);
}

Client::Client(Options options) : options_(std::move(options)) {
    globalInit();
    curl_ = curl_easy_init();
    if (!curl_)
        throw HttpError(ErrorKind::Connection, QStringLiteral("Client HTTP indisponible"));
    // Cookies kept in memory between the requests of this client.
    curl_easy_setopt(static_cast<CURL*>(curl_), CURLOPT_COOKIEFILE, "");
}

Client::~Client() {
    if (curl_)
        curl_easy_cleanup(static_cast<CURL*>(curl_));
}

Response Client::get(const QString& url, const Headers& headers) {
    return perform(url, nullptr, headers);
}

Response Client::post(const QString& url, const QByteArray& body, const Headers& headers) {
    return perform(url, &body, headers);
}

Response Client::perform(const QString& url, const QByteArray* body, const Headers& headers) {
    CURL* c = static_cast<CURL*>(curl_);
    const QByteArray u = url.toUtf8();
    const bool https = url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    if (!https && !(options_.allowPlainHttp && url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)))
        throw HttpError(ErrorKind::Refused,
                        QStringLiteral("Adresse refusée (HTTPS exigé) : ") + redactUrl(url));

    Sink sink;
    sink.max = options_.maxBytes;
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    const char* protocols = options_.allowPlainHttp ? "http,https" : "https";
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray bundle = (options_.caBundle.isEmpty() ? caBundle() : options_.caBundle).toLocal8Bit();
    if (const char* path = systemCaPath())
        curl_easy_setopt(c, CURLOPT_CAPATH, path);
    if (!bundle.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, bundle.constData());
    else if (const char* file = systemCaFile())
        curl_easy_setopt(c, CURLOPT_CAINFO, file);
    curl_easy_setopt(c, CURLOPT_IPRESOLVE, options_.ipv4Only ? CURL_IPRESOLVE_V4 : CURL_IPRESOLVE_WHATEVER);
    curl_easy_setopt(c, CURLOPT_TCP_NODELAY, options_.nagle ? 0L : 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(options_.connectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(options_.timeoutMs));
    if (options_.maxBytes > 0)
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options_.maxBytes));
    const QByteArray agent = options_.userAgent.toUtf8();
    curl_easy_setopt(c, CURLOPT_USERAGENT, agent.isEmpty() ? nullptr : agent.constData());

    const QByteArray proxy = options_.proxyServer.toUtf8();
    const QByteArray proxyUser = options_.proxyUser.toUtf8();
    const QByteArray proxyPwd = options_.proxyPassword.toUtf8();
    if (!proxy.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_PROXY, proxy.constData());
        curl_easy_setopt(c, CURLOPT_PROXYPORT, long(options_.proxyPort));
        curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, proxyUser.constData());
        curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, proxyPwd.constData());
    } else {
        // No proxy from the environment either: the settings are the only source.
        curl_easy_setopt(c, CURLOPT_PROXY, "");
    }

    curl_slist* list = nullptr;
    for (const auto& h : headers)
        list = curl_slist_append(list, (h.first + ": " + h.second).constData());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
    if (body) {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body->constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body->size()));
    } else {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, writeHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &sink);
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);

    const CURLcode rc = curl_easy_perform(c);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(list);

    if (rc != CURLE_OK) {
        const QString detail = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(rc));
        const QString where = redactUrl(url);
        switch (rc) {
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_ISSUER_ERROR:
            throw HttpError(ErrorKind::Tls,
                            QStringLiteral("Certificat du serveur refusé (") + where +
                                QStringLiteral(") : ") + detail);
        case CURLE_OPERATION_TIMEDOUT:
            throw HttpError(ErrorKind::Timeout,
                            QStringLiteral("Délai dépassé (") + where + QStringLiteral(") : ") + detail);
        case CURLE_GOT_NOTHING:
            throw HttpError(ErrorKind::ClosedGracefully,
                            QStringLiteral("Connexion fermée par le serveur (") + where + QLatin1Char(')'));
        case CURLE_FILESIZE_EXCEEDED:
        case CURLE_WRITE_ERROR:
            if (rc == CURLE_FILESIZE_EXCEEDED || sink.tooLarge)
                throw HttpError(ErrorKind::TooLarge,
                                QStringLiteral("Réponse trop volumineuse (") + where + QLatin1Char(')'));
            [[fallthrough]];
        case CURLE_UNSUPPORTED_PROTOCOL:
            if (rc == CURLE_UNSUPPORTED_PROTOCOL)
                throw HttpError(ErrorKind::Refused,
                                QStringLiteral("Adresse refusée (HTTPS exigé) : ") + where);
            [[fallthrough]];
        default:
            throw HttpError(ErrorKind::Connection,
                            QStringLiteral("Échec de la connexion (") + where + QStringLiteral(") : ") + detail);
        }
    }
    Response r;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    r.statusLine = QString::fromLatin1(sink.statusLine);
    r.body = std::move(sink.body);
    return r;
}

} // namespace http
