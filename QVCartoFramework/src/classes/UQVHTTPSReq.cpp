#include "UQVHTTPSReq.h"

#include "CartoLog_p.h"
#include "Dialogs.h"
#include "HttpClient.h"
#include "RtlPicture.h"
#include "UUserContext.h"

#include <QBuffer>
#include <QImageReader>
#include <QThread>
#include <QXmlStreamReader>

namespace qvcarto {

namespace {

std::unique_ptr<TQVHTTPSReq>& sharedSlot() {
    static std::unique_ptr<TQVHTTPSReq> instance;
    return instance;
}

QString safePart(const QString& name) {
    QString out = name;
    for (QChar& c : out)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.isNull())
            c = QLatin1Char('_');
    return out;
}

QString errorText(const std::exception& e) {
    if (const auto* h = dynamic_cast<const http::HttpError*>(&e))
        return h->kindName() + QStringLiteral(": ") + h->message();
    if (const auto* r = dynamic_cast<const rtl::Exception*>(&e))
        return QStringLiteral("Exception: ") + r->Message();
    return QStringLiteral("Exception: ") + QString::fromUtf8(e.what());
}

QImage decodeImage(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer); // format from the content, whatever the request named
    reader.setDecideFormatFromContent(true);
    return rtl::ReadBoundedPicture(reader);
}

} // namespace

TQVHTTPSReq::TQVHTTPSReq() : pause([](int ms) { QThread::msleep(ulong(ms)); }) {}
TQVHTTPSReq::~TQVHTTPSReq() = default;

void TQVHTTPSReq::setProxyParams(const QString& server, const QString& port, const QString& user,
                                 const QString& password) {
    _proxyServer = server;
    _proxyPort = port;
    _proxyUser = user;
    _proxyPassword = password;
}

QString TQVHTTPSReq::logFileName() const {
    return QStringLiteral("CartoLogs\\ZAZLogHTTPSRequest") + safePart(_userLogName) +
           QStringLiteral(".log");
}

void TQVHTTPSReq::WriteToLog(const QString& text) const {
    if (cWriteToLog)
        cartoAppendLog(logFileName(), text);
}

void TQVHTTPSReq::makeClient(bool forImage, const char* who) {
    http::Options o;
    if (!_proxyServer.isEmpty()) {
        WriteToLog(QLatin1String(who) + QStringLiteral(" Add proxy params"));
        o.proxyServer = _proxyServer;
        o.proxyPort = _proxyPort.trimmed().toInt();
        o.proxyUser = _proxyUser;
        o.proxyPassword = _proxyPassword;
    }
    o.userAgent = QStringLiteral("Mozilla/3.0");
    o.timeoutMs = forImage ? 60000 : 15000;
    o.ipv4Only = true;
    // Nagle off: with delayed acknowledgements it holds every small request back ~40 ms.
    o.nagle = false;
    idHTTP1 = std::make_unique<http::Client>(o);
    WriteToLog(QLatin1String(who) + QStringLiteral(" Create idHTTP1"));
}

QString TQVHTTPSReq::Request(const QString& aReq) {
    QString lastError;
    int closedRepeats = 0;
    for (int attempt = 1; attempt <= 10;) {
        try {
            if (!idHTTP1)
                makeClient(false, "[Request]");
            const http::Response r = idHTTP1->get(aReq);
            return QString::fromUtf8(r.body);
        } catch (const http::HttpError& e) {
            if (e.kind() == http::ErrorKind::ClosedGracefully && closedRepeats < kClosedRepeats) {
                ++closedRepeats;
                WriteToLog(QStringLiteral("[Request] Warning: EIdConnClosedGracefully"));
                continue;
            }
            lastError = errorText(e);
        } catch (const std::exception& e) {
            lastError = errorText(e);
        }
        idHTTP1.reset();
        pause(3000);
        WriteToLog(QStringLiteral("[Request] try number ") + QString::number(attempt) +
                   QStringLiteral(" Error: ") + lastError);
        ++attempt;
    }
    dialogs::MessageDlg(QStringLiteral("Erreur de connexion au serveur cartographique"),
                        dialogs::mtError, {dialogs::mbOK});
    throw EHTTPSRequestError(lastError);
}

QImage TQVHTTPSReq::fetchImage(const QString& aReq, const QString& format) {
    WriteToLog(QStringLiteral("[RequestImage] In Request"));
    try {
        if (!idHTTP1)
            makeClient(true, "[RequestImage]");
        WriteToLog(QStringLiteral("[RequestImage] before Request"));
        const http::Response r = idHTTP1->get(aReq);
        WriteToLog(QStringLiteral("[RequestImage] after Request"));
        QImage image;
        if (format.compare(QLatin1String("image/png"), Qt::CaseInsensitive) == 0) {
            WriteToLog(QStringLiteral("[RequestImage] Load PNG"));
            image = decodeImage(r.body);
        } else if (format.compare(QLatin1String("image/jpg"), Qt::CaseInsensitive) == 0) {
            WriteToLog(QStringLiteral("[RequestImage] Load JPG"));
            image = decodeImage(r.body);
        } else {
            WriteToLog(QStringLiteral("[RequestImage] image format not supported !"));
            return {};
        }
        if (image.isNull()) {
            WriteToLog(QStringLiteral("[RequestImage] Error : EInvalidGraphic: image illisible (HTTP ") +
                       QString::number(r.status) + QLatin1Char(')'));
            return {};
        }
        WriteToLog(QStringLiteral("[RequestImage] convert BMP"));
        return image.convertToFormat(QImage::Format_RGB32);
    } catch (const std::exception& e) {
        WriteToLog(QStringLiteral("[RequestImage] Error : ") + errorText(e));
        return {};
    }
}

QByteArray TQVHTTPSReq::RequestImage(const QString& aReq, const QString& format) {
    const QImage image = fetchImage(aReq, format);
    if (image.isNull())
        return {};
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    WriteToLog(QStringLiteral("[RequestImage] before StreamToOleVariant"));
    WriteToLog(QStringLiteral("[RequestImage] after StreamToOleVariant"));
    return bmp;
}

QImage TQVHTTPSReq::RequestImageBmp(const QString& aReq, const QString& format) {
    return fetchImage(aReq, format);
}

int TQVHTTPSReq::StartRequest(const QString& aReq) {
    _response = Request(aReq);
    return int(_response.size() / 5000 + 1);
}

QString TQVHTTPSReq::RequestPart(int ind) const {
    const int count = int(_response.size() / 5000 + 1);
    if (ind < 0 || ind >= count)
        return {};
    if (ind == 0)
        return _response.left(4999);
    return _response.mid(qsizetype(ind) * 5000 - 1, 5000);
}

QString TQVHTTPSReq::RequestPost(const QString& url, const QString& key, const QString& body) {
    try {
        http::Options o;
        o.timeoutMs = 60000;
        http::Client client(o);
        const http::Response r = client.post(url, body.toUtf8(),
                                             {{"Accept", "application/json"},
                                              {"Content-Type", "application/json"},
                                              {"uuid", key.toUtf8()}});
        if (r.status == 200)
            return QString::fromUtf8(r.body);
        WriteToLog(QStringLiteral("[RequestPost] ERROR HTTP :") + r.statusLine);
    } catch (const std::exception& e) {
        WriteToLog(QStringLiteral("[RequestPost] ERRROR ") + errorText(e));
    }
    return {};
}

TQVHTTPSReq& sharedHTTPSReq(const QString& userLogName) {
    auto& slot = sharedSlot();
    if (!slot) {
        slot = std::make_unique<TQVHTTPSReq>();
        slot->setUserLogName(userLogName);
    }
    return *slot;
}

void resetSharedHTTPSReq() {
    sharedSlot().reset();
}

void applyProxyParams(TQVHTTPSReq& req, const TProxyParams& params) {
    auto value = [&](const char* key) {
        const auto it = params.constFind(QLatin1String(key));
        if (it == params.cend())
            throw Exception(QStringLiteral("Clé absente : ") + QLatin1String(key));
        return it.value();
    };
    req.setProxyParams(value("PROXY_SERVER"), value("PROXY_PORT"), value("PROXY_USER"),
                       value("PROXY_PWD"));
}

QString webUserLogName(const TUserContext* ctx) {
    return QLatin1Char('_') + TUserContext::getUserMachineName() + QLatin1Char('_') +
           (ctx ? ctx->getUserName() : QString());
}

QString getHttpsResponse(const QString& url, const TProxyParams* proxy, const QString& userLogName) {
    if (!url.contains(QLatin1String("https"), Qt::CaseInsensitive))
        return {};
    TQVHTTPSReq& req = sharedHTTPSReq(userLogName);
    if (proxy)
        applyProxyParams(req, *proxy);
    return req.Request(url);
}

QString getUrlResponse(const QString& url, const TProxyParams* proxy, const QString& userLogName) {
    if (url.contains(QLatin1String("https"), Qt::CaseInsensitive))
        return getHttpsResponse(url, proxy, userLogName);
    // Plain HTTP, as the address asks; no proxy credentials go over it.
    try {
        http::Options o;
        o.allowPlainHttp = true;
        o.timeoutMs = 60000;
        http::Client client(o);
        return QString::fromUtf8(client.get(url).body);
    } catch (const http::HttpError& e) {
        throw Exception(QStringLiteral("Cannot open URL ") + http::redactUrl(url) +
                        QStringLiteral(" : ") + e.message());
    }
}

namespace {
struct AccentWord {
    const char16_t* accent;
    const char* word;
    Qt::CaseSensitivity cs;
};
const AccentWord kAccentWords[] = {
    {u"è", "eegrave", Qt::CaseInsensitive}, {u"é", "eeacute", Qt::CaseInsensitive},
    {u"ê", "eecirc", Qt::CaseInsensitive},  {u"ë", "eeuml", Qt::CaseInsensitive},
    {u"à", "aagrave", Qt::CaseInsensitive}, {u"ô", "oocirc", Qt::CaseInsensitive},
    {u"Ç", "Ccedil", Qt::CaseSensitive},    {u"ç", "ccedil", Qt::CaseSensitive},
    {u"û", "uucirc", Qt::CaseInsensitive}};
} // namespace

// One pass: the words are plain ASCII, so no replacement can make a later one match.
QString encodeAccents(const QString& text) {
    QString out;
    bool changed = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char* word = nullptr;
        if (c.unicode() >= 0xC0) {
            const char16_t exact = c.unicode();
            const char16_t lower = c.toLower().unicode();
            if (exact == u'Ç')
                word = "Ccedil";
            else if (exact == u'ç')
                word = "ccedil";
            else
                for (const AccentWord& a : kAccentWords)
                    if (a.cs == Qt::CaseInsensitive && a.accent[0] == lower) {
                        word = a.word;
                        break;
                    }
        }
        if (word) {
            if (!changed) {
                out.reserve(text.size() + 64);
                out.append(QStringView(text).left(i));
                changed = true;
            }
            out.append(QLatin1String(word));
        } else if (changed) {
            out.append(c);
        }
    }
    return changed ? out : text;
}

QString decodeAccents(const QString& text) {
    // Every word starts with a doubled letter ("ee", "aa", "oo", "cc", "uu", any case): a text
    // without one holds none of them.
    bool maybe = false;
    for (qsizetype i = 1; i < text.size() && !maybe; ++i) {
        const char16_t a = text.at(i - 1).unicode() | 0x20, b = text.at(i).unicode() | 0x20;
        maybe = a == b && (a == u'e' || a == u'a' || a == u'o' || a == u'c' || a == u'u');
    }
    if (!maybe)
        return text;
    QString t = text;
    for (const AccentWord& a : kAccentWords)
        t.replace(QLatin1String(a.word), QString::fromUtf16(a.accent), a.cs);
    return t;
}

bool XmlNode::hasAttribute(const QString& n) const {
    for (const auto& a : attributes)
        if (a.first == n)
            return true;
    return false;
}

QString XmlNode::attribute(const QString& n) const {
    for (const auto& a : attributes)
        if (a.first == n)
            return a.second;
    return {};
}

const XmlNode* XmlNode::child(const QString& n, Qt::CaseSensitivity cs) const {
    for (const auto& c : children)
        if (c->name.compare(n, cs) == 0)
            return c.get();
    return nullptr;
}

std::unique_ptr<XmlNode> parseXml(const QString& text) {
    auto doc = std::make_unique<XmlNode>();
    std::vector<XmlNode*> stack{doc.get()};
    // Element names repeat: share one copy of each of the last ones seen.
    std::vector<QString> names;
    auto nameOf = [&names](QStringView n) {
        for (const QString& known : names)
            if (known == n)
                return known;
        if (names.size() >= 64)
            names.erase(names.begin());
        names.push_back(n.toString());
        return names.back();
    };
    QXmlStreamReader xml(text);
    // Names are compared as written ("wfs:FeatureType"), prefixes and all.
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            throw Exception(QStringLiteral("Document XML refusé : DTD non admise"));
        case QXmlStreamReader::StartElement: {
            if (stack.size() > 256)
                throw Exception(QStringLiteral("Document XML trop imbriqué"));
            auto node = std::make_unique<XmlNode>();
            node->name = nameOf(xml.qualifiedName());
            for (const QXmlStreamAttribute& a : xml.attributes())
                node->attributes.append({a.qualifiedName().toString(), a.value().toString()});
            XmlNode* raw = node.get();
            stack.back()->children.push_back(std::move(node));
            stack.push_back(raw);
            break;
        }
        case QXmlStreamReader::EndElement:
            stack.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Layout between elements is no value; text beside child elements is not read.
            if (stack.size() > 1 && !xml.isWhitespace() && stack.back()->children.empty())
                stack.back()->text += xml.text();
            break;
        case QXmlStreamReader::EntityReference:
            throw Exception(QStringLiteral("Document XML refusé : entité inconnue"));
        default:
            break;
        }
    }
    if (xml.hasError())
        throw Exception(QStringLiteral("Document XML illisible : ") + xml.errorString() +
                        QStringLiteral(" (ligne ") + QString::number(xml.lineNumber()) +
                        QLatin1Char(')'));
    return doc;
}

const XmlNode* findNodeList(const XmlNode* node, const QString& path) {
    const XmlNode* current = node;
    for (const QString& name : path.split(QLatin1Char(','))) {
        if (!current)
            return nullptr;
        current = current->child(name);
    }
    return current;
}

} // namespace qvcarto
