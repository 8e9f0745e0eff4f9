// The icon cache: icon files named by their MD5, shared icons, PATH search, favicons from a
// local HTTP server (redirect, GIF, unreachable) and hashes that name no file.
#include "UMenuCache.h"
#include "UMenuModel.h"
#include "USysResources.h"
#include "KalmoraGuiApp.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace homepanel;

namespace {

void app() {
    kalmora::test::GuiApplication("homepanel_gui_tests");
}

// Encodes in memory, so the server can send a real image file without one on disk.
QByteArray encode(const QImage& img, const char* format) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    QImageWriter(&b, format).write(img);
    return bytes;
}

// A one-thread HTTP server on 127.0.0.1 answering from a table of paths.
class TinyServer {
public:
    // Each header in headers must end with its own CRLF, because the text is placed directly
    // before the blank line that closes the header block.
    struct Reply {
        QByteArray status = "200 OK", headers, body;
    };
    // The server thread reads this table without a lock, so change it only between downloads.
    QMap<QByteArray, Reply> routes;
    // Paths in the order they were requested, including those that got a 404.
    QList<QByteArray> asked;

    TinyServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which lets the system pick a free one.
        // getsockname then reads it back, so site() is valid before start() is called.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        ::listen(fd_, 8);
    }
    // The socket already listens from the constructor on, so a client connecting before the thread
    // runs waits in the queue.
    void start() {
        thread_ = std::thread([this] {
            while (!stop_) {
                const int c = ::accept(fd_, nullptr, nullptr);
                // accept fails once the destructor shuts the socket down, and that ends the
                // thread.
                if (c < 0)
                    break;
                QByteArray request;
                char buf[2048];
                // TCP may deliver the request in pieces, so reading goes on until the blank line
                // that ends the headers, or until the client closes.
                while (!request.contains("\r\n\r\n")) {
                    const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                    if (n <= 0)
                        break;
                    request.append(buf, int(n));
                }
                // The request line "GET /favicon.ico HTTP/1.1" splits at its spaces, and its
                // second part is the path. value gives an empty path if there is none, which leads
                // to the 404 reply.
                const QByteArray path = request.split(' ').value(1);
                asked << path;
                const Reply r = routes.value(path, Reply{"404 Not Found", {}, "absent"});
                // Content-Length is taken from the actual body. The send below uses MSG_NOSIGNAL
                // so that a client hanging up early does not end the process with SIGPIPE.
                const QByteArray out = "HTTP/1.1 " + r.status + "\r\nContent-Length: " +
                                       QByteArray::number(r.body.size()) +
                                       "\r\nConnection: close\r\n" + r.headers + "\r\n" + r.body;
                ::send(c, out.constData(), size_t(out.size()), MSG_NOSIGNAL);
                ::close(c);
            }
        });
    }
    ~TinyServer() {
        // The flag is set before the shutdown that wakes accept, and the thread is joined before
        // the members it uses are destroyed. A server that was never started has no thread to
        // join.
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        if (thread_.joinable())
            thread_.join();
    }
    QString site() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
    // Atomic because the test's thread writes it while the server thread reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class IconCache : public ::testing::Test {
protected:
    // A new folder for each test, deleted with the fixture, so no icon file is carried over from
    // one test to another.
    QTemporaryDir dir;
    void SetUp() override { app(); }
    TUserDefinedItem web(const QString& address) {
        TUserDefinedItem item;
        // Type 2 marks a web address; the items for files on disk use 0.
        item.Type = 2;
        item.FilePath = address;
        return item;
    }
};

} // namespace

TEST(IconCacheNames, FavIconAddressesAndHashes) {
    // A missing scheme becomes http, path and query are dropped, and a port is kept. The ftp
    // scheme is kept too: this function only builds the address.
    const std::pair<const char*, const char*> cases[] = {
        {"www.mairie.fr", "http://www.mairie.fr/favicon.ico"},
        {"https://service.gouv.fr/demarches/etat-civil?x=1", "https://service.gouv.fr/favicon.ico"},
        {"http://127.0.0.1:8080/a/b", "http://127.0.0.1:8080/favicon.ico"},
        {"ftp://depot.fr", "ftp://depot.fr/favicon.ico"},
    };
    for (const auto& [address, expected] : cases)
        EXPECT_EQ(TMenuCache::FavIconAddress(address), expected) << address;
    EXPECT_EQ(TMenuCache::HashStream("abc"), "907031D186B67CCE4FF9A165E11D5232");
    // The hash becomes a file name, so only exactly 32 hex digits in either case pass. One digit
    // fewer, a path, or a valid hash with something after it is refused.
    const std::pair<const char*, bool> hashes[] = {
        {"907031D186B67CCE4FF9A165E11D5232", true}, {"900150983cd24fb0d6963f7d28e17f72", true},
        {"../../etc/passwd", false}, {"907031D186B67CCE4FF9A165E11D523", false},
        {"907031D186B67CCE4FF9A165E11D5232/../x", false}, {"", false}};
    for (const auto& [hash, ok] : hashes)
        EXPECT_EQ(TMenuCache::IsIconHash(hash), ok) << hash;
}

TEST_F(IconCache, SameBytesShareOneFileAndOneIcon) {
    TMenuCache cache(dir.path());
    QFile doc(dir.filePath("lettre.txt"));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.write("x");
    // Closing writes the content out before the cache looks at the file.
    doc.close();
    TUserDefinedItem a, b;
    a.Type = b.Type = 0;
    a.FilePath = b.FilePath = doc.fileName();
    const QImage* ia = cache.GetIcon(a);
    const QImage* ib = cache.GetIcon(b);
    ASSERT_NE(ia, nullptr);
    // The same pointer means that both items share one image in the cache, not two equal copies.
    // GetIcon also writes the hash into each item.
    EXPECT_EQ(ia, ib);
    EXPECT_EQ(cache.Count(), 1);
    ASSERT_TRUE(TMenuCache::IsIconHash(a.IconHash));
    EXPECT_EQ(a.IconHash, b.IconHash);
    QFile file(cache.IconFile(a.IconHash));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(TMenuCache::HashStream(file.readAll()), a.IconHash); // named by its own bytes

    // A later run loads it from the folder, without touching the target.
    TMenuCache later(dir.path());
    TUserDefinedItem c;
    c.Type = 0;
    // The target does not exist, so the unchanged hash shows that the icon came from the stored
    // file.
    c.FilePath = "/nowhere/gone.txt";
    c.IconHash = a.IconHash;
    ASSERT_NE(later.GetIcon(c), nullptr);
    EXPECT_EQ(c.IconHash, a.IconHash);

    // A hash that is no 32-digit name never reaches the file system: the icon is rebuilt.
    TUserDefinedItem d;
    d.Type = 0;
    d.FilePath = "/nowhere/gone.txt";
    d.IconHash = "../../../tmp/x";
    // A missing target still yields an icon, and the bad hash in the item is replaced by a valid
    // one.
    ASSERT_NE(later.GetIcon(d), nullptr);
    EXPECT_TRUE(TMenuCache::IsIconHash(d.IconHash));
}

TEST_F(IconCache, ProgramFoundThroughThePathFolders) {
    QDir(dir.path()).mkpath("bin");
    // The file is empty and has no execute permission, yet it must be found: the search goes by
    // name.
    QFile prog(dir.filePath("bin/outil-cimetiere"));
    ASSERT_TRUE(prog.open(QIODevice::WriteOnly));
    prog.close();
    const QByteArray old = qgetenv("PATH");
    // A folder that does not exist and an empty entry come before the right one; neither may stop
    // the search.
    qputenv("PATH", "/nonexistent::" + dir.filePath("bin").toLocal8Bit());
    EXPECT_EQ(TMenuCache::ResolveTarget("outil-cimetiere"), dir.filePath("bin/outil-cimetiere"));
    EXPECT_EQ(TMenuCache::ResolveTarget("absent-partout"), "");
    EXPECT_EQ(TMenuCache::ResolveTarget("/opt/x/y"), "/opt/x/y"); // a folder: unchanged
    // PATH belongs to the whole process. The checks above are EXPECTs, which do not leave the test
    // on failure, so this line is still reached.
    qputenv("PATH", old);
}

TEST_F(IconCache, FavIconsFromALocalServer) {
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(QColor(200, 0, 0));
    QImage green(16, 16, QImage::Format_RGB32);
    green.fill(Qt::white);
    // One green pixel on white: the corner supplies the colour to remove, and this pixel must
    // survive.
    green.setPixel(8, 8, qRgb(0, 160, 0));
    TinyServer server;
    server.routes["/favicon.ico"] = {"302 Found", "Location: /static/site.ico\r\n", ""};
    const QByteArray ico = TMenuCache::IconBytes(red);
    // Encoding has to be repeatable, since icon files are named by the hash of their bytes and
    // equal pictures should share a file.
    EXPECT_EQ(TMenuCache::IconBytes(red), ico);
    // Formats are aligned first because QImage equality depends on the format, and the ICO reader
    // may choose another one.
    EXPECT_EQ(QImage::fromData(ico, "ICO").convertToFormat(QImage::Format_ARGB32), red);
    server.routes["/static/site.ico"] = {"200 OK", {}, ico};
    server.start();
    TMenuCache cache(dir.path());
    // The built-in picture that stands in when no usable favicon is obtained.
    const QImage arrow = SysResources().OwnPicture("UrlArrow");

    TUserDefinedItem site = web(server.site() + "/etat-civil/index.html");
    const QImage* icon = cache.GetIcon(site);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->size(), QSize(16, 16));
    EXPECT_EQ(QColor(icon->pixel(3, 3)), QColor(200, 0, 0));
    // Only the site's root favicon and the redirect target are fetched; the page itself is never
    // requested.
    EXPECT_EQ(server.asked, (QList<QByteArray>{"/favicon.ico", "/static/site.ico"}));

    // A PNG answer: the top-left colour turns transparent.
    server.routes["/favicon.ico"] = {"200 OK", {}, encode(green, "PNG")};
    const QImage png = cache.GetUrlFavIco(web(server.site()));
    EXPECT_EQ(qAlpha(png.pixel(0, 0)), 0);
    EXPECT_EQ(QColor(png.pixel(8, 8)), QColor(0, 160, 0));

    // The length is given explicitly because the data contains zero bytes, which would otherwise
    // end the string early.
    const QByteArray gif("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14);
    server.routes["/favicon.ico"] = {"200 OK", {}, gif};
    EXPECT_EQ(cache.GetUrlFavIco(web(server.site())), arrow);
    server.routes.remove("/favicon.ico"); // 404 with a text body
    EXPECT_EQ(cache.GetUrlFavIco(web(server.site())), arrow);
    // 600 * 1024 is 614400 bytes, a body that the download must reject by size.
    server.routes["/favicon.ico"] = {"200 OK", {}, QByteArray(600 * 1024, 'x')}; // too large
    EXPECT_EQ(cache.GetUrlFavIco(web(server.site())), arrow);

    int closed;
    {
        // This server exists only to obtain a port. It is destroyed at the end of the block, so
        // nothing listens there when the cache tries to connect.
        TinyServer gone;
        closed = QUrl(gone.site()).port();
    }
    // Limits the wait to two seconds if the connection is not refused at once.
    cache.FavIconOptions.timeoutMs = 2000;
    EXPECT_EQ(cache.GetUrlFavIco(web(QStringLiteral("http://127.0.0.1:%1/").arg(closed))), arrow);
    EXPECT_EQ(cache.GetUrlFavIco(web("file:///etc/passwd")), arrow); // only http and https
}
