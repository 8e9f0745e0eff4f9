// The HTTP client and the HTTPS request helper against the local TLS test server: verified
// certificates and host names, plain HTTP refused, capped answers, the retry policy with an
// injected pause, response parts, image requests; the accent words and the XML element tree.

#include "Dialogs.h"
#include "HttpClient.h"
#include "OgcTestServer.h"
#include "UQVHTTPSReq.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qvcarto;

namespace {

// A loopback port nobody listens on.
int closedPort() {
    // Without a port number, listen lets the system choose a free one. The server closes when the
    // function returns, so a later connection to that port finds nobody.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort();
}

// Gives each test a temporary current folder, where the log is written, and a new shared client,
// so neither log lines nor client settings pass from one test to the next.
class HttpsReq : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        resetSharedHTTPSReq();
    }
    void TearDown() override {
        resetSharedHTTPSReq();
        QDir::setCurrent(previous_);
    }
    QString readLog(const TQVHTTPSReq& r) const {
        QString name = r.logFileName();
        // The log name may use backslashes as separators, which are not separators on Linux.
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        QFile f(dir_.filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QTemporaryDir dir_;
    QString previous_;
    // The test answers the error boxes (on a real display, after they were shown).
    dialogs::ScriptedResponder boxes_;
    // Keeps the address of boxes_, so it must be declared after it: members are destroyed in
    // reverse order and the responder is detached first.
    dialogs::ScopedResponder answering_{&boxes_};
};

} // namespace

// The server is started without adding its authority to the process, so the first client does not
// know it. The second gets it through its own options, which shows that the bundle can be set per
// client.
TEST(HttpClient, TrustsTheGivenAuthorityAndRefusesOtherCertificates) {
    OgcTestServer server({}, /*trust=*/false);
    ASSERT_TRUE(server.ok());
    const QString url = server.base() + QStringLiteral("/text?n=5");
    {
        http::Client untrusting;
        try {
            untrusting.get(url);
            FAIL() << "an unknown authority was accepted";
        } catch (const http::HttpError& e) {
            EXPECT_EQ(e.kind(), http::ErrorKind::Tls);
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Certificat du serveur refusé")));
        }
    }
    http::Options o;
    o.caBundle = server.caFile();
    http::Client trusting(o);
    const http::Response r = trusting.get(url);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, QByteArray("xxxxx"));
    EXPECT_TRUE(r.statusLine.startsWith(QStringLiteral("HTTP/1.1 200")));
}

TEST(HttpClient, ChecksTheHostName) {
    // The authority is trusted here, so the name alone can fail: the certificate is for
    // ailleurs.test while base() connects to 127.0.0.1.
    OgcTestServer server({QStringLiteral("--san"), QStringLiteral("DNS:ailleurs.test")});
    ASSERT_TRUE(server.ok());
    http::Client client;
    try {
        client.get(server.base() + QStringLiteral("/text"));
        FAIL() << "a certificate of another host was accepted";
    } catch (const http::HttpError& e) {
        EXPECT_EQ(e.kind(), http::ErrorKind::Tls);
    }
}

TEST(HttpClient, RefusesPlainHttpUnlessAllowedAndCapsAnswers) {
    http::Client client;
    try {
        // No server is started for this address; the plain http scheme is enough for the refusal.
        client.get(QStringLiteral("http://127.0.0.1:1/x"));
        FAIL();
    } catch (const http::HttpError& e) {
        EXPECT_EQ(e.kind(), http::ErrorKind::Refused);
    }
    OgcTestServer server;
    ASSERT_TRUE(server.ok());
    http::Options o;
    // The cap is inclusive: 1000 bytes pass, and 1001 raise an error instead of coming back cut
    // short.
    o.maxBytes = 1000;
    http::Client capped(o);
    EXPECT_EQ(capped.get(server.base() + QStringLiteral("/text?n=1000")).body.size(), 1000);
    try {
        capped.get(server.base() + QStringLiteral("/text?n=1001"));
        FAIL() << "an answer over the cap was accepted";
    } catch (const http::HttpError& e) {
        EXPECT_EQ(e.kind(), http::ErrorKind::TooLarge);
    }
}

TEST(HttpClient, RedactsSecretsOfAddresses) {
    // Key names match in any case and keep their spelling; just the value becomes ***. In
    // user:password@host the user stays readable, and an address without secrets is returned
    // unchanged.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"https://h/wmts?apikey=abc&layer=x", "https://h/wmts?apikey=***&layer=x"},
        {"https://h/w?KEY=1&TOKEN=2&Layer=3", "https://h/w?KEY=***&TOKEN=***&Layer=3"},
        {"https://u:secret@h/w?SERVICE=WFS", "https://u:***@h/w?SERVICE=WFS"},
        {"https://h/w?SERVICE=WMS&LAYERS=a", "https://h/w?SERVICE=WMS&LAYERS=a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(http::redactUrl(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// Follows a request that cannot connect from the first try to the error box.
TEST_F(HttpsReq, RequestTriesTenTimesThenReportsFailure) {
    TQVHTTPSReq req;
    req.setUserLogName(QStringLiteral("_poste_marie"));
    QList<int> pauses;
    // Records the waits instead of sleeping; ten real waits of 3000 ms would hold the test for 30
    // seconds.
    req.pause = [&](int ms) { pauses << ms; };
    // The key in the address is bait for the log check further down.
    const QString url = QStringLiteral("https://127.0.0.1:%1/x?key=SECRET").arg(closedPort());
    try {
        req.Request(url);
        FAIL() << "the error text came back as data";
    } catch (const EHTTPSRequestError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("EHttpConnection: ")));
    }
    // Ten entries of 3000: one pause for each of the ten tries, not nine between them.
    EXPECT_EQ(pauses, QList<int>(10, 3000));
    const QString log = readLog(req);
    for (int i = 1; i <= 10; ++i)
        EXPECT_TRUE(log.contains(QStringLiteral("[Request] try number %1 Error: EHttpConnection").arg(i)));
    EXPECT_FALSE(log.contains(QStringLiteral("SECRET")));
    const auto& boxes = boxes_.shown();
    // The user sees one box for the whole series, not one per try.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.front().text, QStringLiteral("Erreur de connexion au serveur cartographique"));
}

// The same refused certificate surfaces in two ways: Request throws, while RequestImage answers an
// empty array.
TEST_F(HttpsReq, RefusedCertificateIsAnErrorNeverBypassed) {
    OgcTestServer server({}, /*trust=*/false);
    ASSERT_TRUE(server.ok());
    TQVHTTPSReq req;
    req.pause = [](int) {};
    EXPECT_THROW(req.Request(server.base() + QStringLiteral("/text")), EHTTPSRequestError);
    EXPECT_TRUE(readLog(req).contains(QStringLiteral("EHttpTls: Certificat du serveur refusé")));
    EXPECT_TRUE(req.RequestImage(server.base() + QStringLiteral("/wms?REQUEST=GetMap&WIDTH=2&HEIGHT=2"),
                                 QStringLiteral("image/png"))
                    .isEmpty());
}

TEST_F(HttpsReq, ResponsePartsAndImages) {
    OgcTestServer server;
    ASSERT_TRUE(server.ok());
    TQVHTTPSReq& req = sharedHTTPSReq(QStringLiteral("_p_u"));
    // A different user name still returns the same object, so there is one client for all callers.
    EXPECT_EQ(&req, &sharedHTTPSReq(QStringLiteral("_autre")));
    // The answer is cut into parts of 5000 characters, except that the first holds 4999: 4999 +
    // 5000 + 2001 = 12000, hence three parts numbered from 0.
    EXPECT_EQ(req.StartRequest(server.base() + QStringLiteral("/text?n=12000")), 3);
    EXPECT_EQ(req.RequestPart(0).size(), 4999);
    EXPECT_EQ(req.RequestPart(1).size(), 5000);
    EXPECT_EQ(req.RequestPart(2).size(), 2001);
    // A part past the end is empty, not an error, and after EndRequest part 0 is empty too.
    EXPECT_TRUE(req.RequestPart(3).isEmpty());
    req.EndRequest();
    EXPECT_TRUE(req.RequestPart(0).isEmpty());

    const QString map = server.base() + QStringLiteral("/wms?REQUEST=GetMap&WIDTH=30&HEIGHT=20");
    // The format name is accepted in any case. The server's picture comes back converted to a BMP
    // file, which starts with the letters "BM".
    const QByteArray bmp = req.RequestImage(map, QStringLiteral("IMAGE/PNG"));
    ASSERT_TRUE(bmp.startsWith("BM"));
    const QImage decoded = QImage::fromData(bmp, "BMP");
    EXPECT_EQ(decoded.size(), QSize(30, 20));
    EXPECT_EQ(decoded.pixelColor(5, 5), QColor(200, 230, 200));
    // A PNG asked as "image/jpg" still decodes: the content decides.
    EXPECT_EQ(req.RequestImageBmp(map, QStringLiteral("image/jpg")).size(), QSize(30, 20));
    EXPECT_TRUE(req.RequestImage(map, QStringLiteral("image/gif")).isEmpty());
    // "image/jpeg" is turned down although "image/jpg" was accepted above: the format names form a
    // fixed list.
    EXPECT_TRUE(req.RequestImage(map, QStringLiteral("image/jpeg")).isEmpty());
    EXPECT_TRUE(readLog(req).contains(QStringLiteral("[RequestImage] image format not supported !")));
    // Not an image: empty, logged.
    EXPECT_TRUE(req.RequestImage(server.base() + QStringLiteral("/text"), QStringLiteral("image/png")).isEmpty());
}

// Three of the four keys are not enough, even when the missing one is the password; adding it
// makes the same map acceptable.
TEST_F(HttpsReq, ProxyKeysMustAllBePresent) {
    TQVHTTPSReq req;
    TProxyParams params{{QStringLiteral("PROXY_SERVER"), QStringLiteral("p")},
                        {QStringLiteral("PROXY_PORT"), QStringLiteral("3128")},
                        {QStringLiteral("PROXY_USER"), QStringLiteral("u")}};
    EXPECT_THROW(applyProxyParams(req, params), Exception);
    params.insert(QStringLiteral("PROXY_PWD"), QStringLiteral("motdepasse"));
    EXPECT_NO_THROW(applyProxyParams(req, params));
}

TEST(AccentWords, EncodeAndDecodeInOrder) {
    // An accented letter becomes its base letter followed by the accent's word: é gives "eeacute",
    // so "Allée" gives "Alleeacutee". Capital É shares the word of é, so its case is lost on
    // decoding, while Ç keeps its own "Ccedil".
    const struct {
        const char16_t* text;
        const char* encoded;
    } cases[] = {
        {u"Allée", "Alleeacutee"},
        {u"ÉTÉ", "eeacuteTeeacute"},      // capitals become the same words
        {u"Ça ç", "Ccedila ccedil"},
        {u"à l'ô û ê ë è", "aagrave l'oocirc uucirc eecirc eeuml eegrave"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encodeAccents(QString::fromUtf16(c.text)), QString::fromLatin1(c.encoded));
    EXPECT_EQ(decodeAccents(QStringLiteral("Alleeacutee Ccedil")), QStringLiteral("Allée Ç"));
}

TEST(XmlTree, WalksPathsAndRefusesDtds) {
    auto doc = parseXml(QStringLiteral("<a:root><b>x<c k=\"v\"/></b><b2/></a:root>"));
    // The path is a comma-separated list of element names starting at the root, with prefixes as
    // written in the text. The result is a plain pointer into the tree that doc holds, so doc has
    // to stay alive while it is used.
    const XmlNode* b = findNodeList(doc.get(), QStringLiteral("a:root,b"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->text, QStringLiteral("x"));
    ASSERT_EQ(b->children.size(), 1u);
    EXPECT_EQ(b->children.front()->attribute(QStringLiteral("k")), QStringLiteral("v"));
    // A step that does not exist gives a null pointer, not an exception.
    EXPECT_FALSE(findNodeList(doc.get(), QStringLiteral("a:root,zz")));
    // A document type declaration is refused outright, so its entity never causes a file to be
    // read.
    EXPECT_THROW(parseXml(QStringLiteral("<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>")),
                 Exception);
    EXPECT_THROW(parseXml(QStringLiteral("<a><b></a>")), Exception);
}
