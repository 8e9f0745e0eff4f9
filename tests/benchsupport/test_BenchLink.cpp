// The benchmarks' link: bytes go through intact both ways, each answer waits the set time each
// way, the round trips are counted, and the server's settings are given back afterwards.
#include "BenchLink.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// A server on loopback that answers each chunk with the same bytes, until its client leaves.
struct EchoServer {
    int listener = -1;
    int port = 0;
    std::thread thread;
    // The port is left at 0, so the system picks a free one and getsockname reads it back.
    // Listening starts before the thread does, so a client may connect before accept is reached.
    EchoServer() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        ::bind(listener, reinterpret_cast<sockaddr*>(&a), size);
        ::listen(listener, 4);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &size);
        port = ntohs(a.sin_port);
        thread = std::thread([this] {
            // One client is served, then the thread ends; a second connection would never be
            // answered.
            const int c = ::accept(listener, nullptr, nullptr);
            char buffer[4096];
            ssize_t n;
            // recv gives 0 once the peer has closed, and a negative value on error; both end the
            // loop.
            while ((n = ::recv(c, buffer, sizeof buffer, 0)) > 0)
                ::send(c, buffer, size_t(n), MSG_NOSIGNAL);
            ::close(c);
        });
    }
    // join waits until the client has left, so the connection must be closed before the server
    // goes out of scope. The listener is closed last because the thread may still be in accept.
    ~EchoServer() {
        thread.join();
        ::close(listener);
    }
};

// The caller owns the descriptor returned and closes it; -1 when the connection fails.
int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(port));
    return ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 ? fd : -1;
}

} // namespace

TEST(BenchLink, RelaysBytesDelaysAnswersAndCountsRoundTrips) {
    EchoServer server;
    // To be set before the link is built: its constructor is given only the delay, and the
    // server's address reaches it through these variables.
    qputenv("KALMORA_PG_HOST", "127.0.0.1");
    qputenv("KALMORA_PG_PORT", QByteArray::number(server.port));
    {
        // The inner block ends the link while the server is still alive, so what it restores can
        // be checked after the brace.
        kalmora::bench::Link link(5.0);
        EXPECT_EQ(kalmora::bench::Link::current(), &link);
        EXPECT_EQ(qgetenv("KALMORA_PG_PORT").toInt(), link.port());
        EXPECT_EQ(qgetenv("KALMORA_PG_RELAYED_PORT").toInt(), server.port);
        const int fd = connectTo(link.port());
        ASSERT_GE(fd, 0);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 3; ++i) {
            // The length is given because a plain C string would stop at the zero byte. The first
            // message is 9 + 2 = 11 bytes, with a zero and a 0xff to show that the relay does not
            // treat data as text.
            const QByteArray sent = "message " + QByteArray::number(i) + QByteArray("\0\xff", 2);
            ASSERT_EQ(::send(fd, sent.constData(), size_t(sent.size()), 0), sent.size());
            QByteArray got;
            char buffer[64];
            // TCP may deliver an answer in pieces. Reading it whole before the next send keeps the
            // exchanges one after another, which makes exactly three round trips.
            while (got.size() < sent.size()) {
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                ASSERT_GT(n, 0);
                got.append(buffer, n);
            }
            EXPECT_EQ(got, sent);
        }
        // 3 x 2 x 5 - 1 = 29 ms; the one taken off allows for timers that count whole
        // milliseconds.
        EXPECT_GE(t.elapsed(), 3 * 2 * 5 - 1); // each answer 5 ms each way
        ::close(fd);
        EXPECT_EQ(link.roundTrips(), 3u);
        EXPECT_EQ(kalmora::bench::linkRoundTrips(), 3u);
        EXPECT_TRUE(kalmora::bench::linkLabel().startsWith("over the link"));
    }
    EXPECT_EQ(kalmora::bench::Link::current(), nullptr);
    EXPECT_EQ(kalmora::bench::linkLabel(), "on loopback");
    EXPECT_EQ(qgetenv("KALMORA_PG_PORT").toInt(), server.port);
    EXPECT_FALSE(qEnvironmentVariableIsSet("KALMORA_PG_RELAYED_PORT"));
}
