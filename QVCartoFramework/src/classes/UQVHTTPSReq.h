#pragma once
// The HTTPS request helper of the web-service layers: one shared instance that keeps an HTTP
// client, proxy settings, a retry policy and its own log ("CartoLogs\ZAZLogHTTPSRequest" + the
// user suffix + ".log", written whatever the user's log switch says). Also the routines the web
// layers share: the HTTPS or plain fetch, the accent words of response texts, and a small
// element tree read from XML (no DTD, no entity resolution) with its path walk.
//
// Failures: Request tries ten times, three seconds apart, then shows "Erreur de connexion au
// serveur cartographique" and raises EHTTPSRequestError with the last error text. Image
// requests log their error and give an empty image. Addresses reach the log with their secret
// query values masked; proxy passwords never do.

#include "UExternalLayer.h"
#include "UMSFoundation.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

namespace http {
class Client;
}

namespace qvcarto {

class EHTTPSRequestError : public Exception {
public:
    using Exception::Exception;
};

class TQVHTTPSReq {
public:
    TQVHTTPSReq();
    ~TQVHTTPSReq();

    void setProxyParams(const QString& server, const QString& port, const QString& user,
                        const QString& password);
    void setUserLogName(const QString& userName) { _userLogName = userName; }
    // GET as UTF-8 text; raises EHTTPSRequestError after ten failed attempts.
    QString Request(const QString& aReq);
    // GET of an image ("image/png" or "image/jpg", ignoring case; decoded by its content):
    // a BMP file image, or an empty array on any error.
    QByteArray RequestImage(const QString& aReq, const QString& format);
    // The same as a picture; a null picture on any error.
    QImage RequestImageBmp(const QString& aReq, const QString& format);
    // Keeps the response of Request; the number of parts of 5000 characters.
    int StartRequest(const QString& aReq);
    QString RequestPart(int ind) const;
    void EndRequest() { _response.clear(); }
    // POST of a JSON body with the header "uuid"; the body of a 200 answer, else empty.
    QString RequestPost(const QString& url, const QString& key, const QString& body);

    QString logFileName() const;
    void WriteToLog(const QString& text) const;

    // The pause between two attempts (milliseconds); tests count it instead of waiting.
    std::function<void(int)> pause;
    // Immediate repeats after the server closed the connection, not counted as attempts.
    static constexpr int kClosedRepeats = 3;

private:
    void makeClient(bool forImage, const char* who);
    QImage fetchImage(const QString& aReq, const QString& format);

    std::unique_ptr<http::Client> idHTTP1;
    bool cWriteToLog = true;
    QString _userLogName;
    QString _response;
    QString _proxyServer, _proxyPort, _proxyUser, _proxyPassword;
};

// The library-wide instance, made at the first call with that log suffix.
TQVHTTPSReq& sharedHTTPSReq(const QString& userLogName);
// Forgets the shared instance (tests).
void resetSharedHTTPSReq();
// Passes the four proxy keys of params to the shared instance; a missing key raises.
void applyProxyParams(TQVHTTPSReq& req, const TProxyParams& params);

// "_" + computer + "_" + user of the context.
QString webUserLogName(const TUserContext* ctx);

// Request through the shared instance when url holds "https" (ignoring case), else empty.
QString getHttpsResponse(const QString& url, const TProxyParams* proxy, const QString& userLogName);
// getHttpsResponse for HTTPS addresses; otherwise a plain HTTP fetch (errors raise).
QString getUrlResponse(const QString& url, const TProxyParams* proxy, const QString& userLogName);

QString encodeAccents(const QString& text);
QString decodeAccents(const QString& text);

// An element read from XML: qualified name, attributes, text and child elements in order.
struct XmlNode {
    QString name;
    QList<QPair<QString, QString>> attributes;
    QString text;
    std::vector<std::unique_ptr<XmlNode>> children;

    bool hasAttribute(const QString& n) const;
    QString attribute(const QString& n) const;
    // The first child of that name (exact, or ignoring case); null when none.
    const XmlNode* child(const QString& n, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
};
// The document node (its one child is the root element); raises on malformed XML or a DTD.
std::unique_ptr<XmlNode> parseXml(const QString& text);
// Walks the comma-separated element names from node's children; the node whose children are
// the result, or null when a name is missing.
const XmlNode* findNodeList(const XmlNode* node, const QString& path);

} // namespace qvcarto
