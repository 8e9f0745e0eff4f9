/*
 * Runs a TCP relay on loopback that holds each chunk for a set time before passing it on, and
 * counts what the client side waits for. An acceptor thread pairs each client socket with a new
 * socket to the server, then starts a reader and a writer thread for each of the two directions.
 * Reader and writer meet at a queue of chunks stamped with their due time. The constructor listens
 * before it points the environment at the relay; the destructor gives the environment back first,
 * then shuts the sockets down, joins the threads and only then closes the descriptors.
 */
#include "BenchLink.h"

#include <QRegularExpression>
#include <QtGlobal>
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kalmora::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Set last in the constructor and cleared first in the destructor, so linkLabel() and
// linkRoundTrips() do not find a Link half built or half torn down.
std::atomic<Link*> gCurrent{nullptr};

// Without TCP_NODELAY the kernel may hold a small chunk until earlier data is acknowledged, which
// would add a wait of its own to the set delay.
void noDelay(int fd) {
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // send() may take part of the data: of 65536 bytes it may accept 40000, and the loop goes
        // on with the other 25536. MSG_NOSIGNAL turns a closed peer into an error return; a
        // SIGPIPE would end the whole benchmark.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Tries the addresses, IPv4 or IPv6, in the order getaddrinfo() gives them and keeps the first
// that connects; -1 when the name does not resolve or none answers.
int connectTo(const QByteArray& host, const QByteArray& port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    if (fd >= 0)
        noDelay(fd);
    return fd;
}

} // namespace

// One direction of one connection: a reader stamps each chunk as it comes, a writer sends it
// when its time is due, so that chunks in flight overlap as on a real line.
struct Direction {
    int from = -1, to = -1;
    bool fromClient = false;
    // Guards queue and ended, which the reader writes and the writer waits on.
    std::mutex m;
    std::condition_variable ready;
    std::deque<std::pair<Clock::time_point, QByteArray>> queue;
    bool ended = false;
    std::thread reader, writer;
};

// The threads keep references to this object and its two directions, so it must stay at one
// address until they are joined. Both directions use the same two sockets, which ~Link() closes.
struct Connection {
    int client = -1, server = -1;
    Direction up, down;
    std::atomic<bool> answered{true}; // the server spoke since the client's last chunk
};

// What opens a round trip: the text of the chunk's first query or parsed statement past the
// savepoints that frame each statement (else its first message); digits folded.
QString shapeOf(const char* data, size_t size) {
    // A message is a type byte and a four-byte length, then its body; a lone Sync, five bytes in
    // all, ends here too.
    if (size < 6)
        return QStringLiteral("(short)");
    const char* end = data + size;
    // Matches one framing statement at the start, up to its semicolon or the end of the text.
    // unframed() strips them one by one: "BEGIN; SAVEPOINT s1; SELECT 1" becomes "SELECT 1".
    static const QRegularExpression framing(
        QStringLiteral("^\\s*((RELEASE\\s+)?SAVEPOINT\\s+\\w+|BEGIN|COMMIT)\\s*(;\\s*|$)"),
        QRegularExpression::CaseInsensitiveOption);
    auto text = [&](const char* from) {
        // A string cut off by the end of the chunk has no zero byte; it is then read up to that
        // end.
        const char* stop = std::find(from, end, '\0');
        return QString::fromUtf8(from, int(stop - from));
    };
    auto unframed = [&](QString t) {
        for (QRegularExpressionMatch m = framing.match(t); m.hasMatch() && m.capturedLength() > 0;
             m = framing.match(t))
            t.remove(0, m.capturedLength());
        return t;
    };
    QString first;
    for (const char* at = data; end - at >= 5;) {
        const char kind = at[0];
        // The length is big-endian. The uchar casts keep a byte of 0x80 or more from being
        // sign-extended into the higher bits.
        const quint32 length = (quint32(uchar(at[1])) << 24) | (quint32(uchar(at[2])) << 16) |
                               (quint32(uchar(at[3])) << 8) | quint32(uchar(at[4]));
        const char* body = at + 5;
        QString shape;
        if (kind == 'Q') {
            shape = text(body);
        } else if (kind == 'P') {
            // A Parse body holds the statement's name, a zero byte, then the SQL text.
            const char* name = std::find(body, end, '\0');
            shape = name < end ? text(name + 1) : QString();
        } else if (first.isEmpty() && kind == 'B') {
            // A Bind body holds the portal's name, then the statement's. This is only a fallback:
            // the walk goes on, and a later query with text of its own replaces it.
            const char* portal = std::find(body, end, '\0');
            first = "B " + (portal < end ? text(portal + 1) : QString());
        } else if (first.isEmpty()) {
            first = QString(QLatin1Char(kind));
        }
        if (kind == 'Q' || kind == 'P') {
            const QString rest = unframed(shape);
            if (first.isEmpty())
                first = QLatin1Char(kind) + QStringLiteral(" ") + shape;
            if (!rest.trimmed().isEmpty()) {
                first = QLatin1Char(kind) + QStringLiteral(" ") + rest;
                break;
            }
        }
        // The length counts its own four bytes, so a smaller value cannot be a message and the
        // walk stops.
        if (length < 4)
            break;
        // The type byte is not in the length. A Query "SELECT 1" has 9 bytes of text with its
        // zero, length 13, and the next message starts 14 further on. A message longer than the
        // chunk ends the loop.
        at += 1 + length;
    }
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    // Folding digits puts "id = 4711" and "id = 12" under the same key "id = #", so they count as
    // one statement.
    return first.left(72).replace(digits, QStringLiteral("#")).simplified();
}

struct Link::Relay {
    bool profile = !qEnvironmentVariableIsEmpty("KALMORA_BENCH_LINK_PROFILE");
    // Each connection's client reader adds to shapes, and printProfile() may read it while they
    // run.
    std::mutex shapesMutex;
    std::map<QString, quint64> shapes;
    int listener = -1;
    std::thread acceptor;
    // Guards connections and stopping between the acceptor and ~Link().
    std::mutex m;
    std::list<std::unique_ptr<Connection>> connections;
    bool stopping = false;

    void run(Link* link, const QByteArray& host, const QByteArray& port) {
        for (;;) {
            const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            // ~Link() sets stopping before it shuts the listener down, so a failure seen with
            // stopping set is the end; after another failure the loop accepts again.
            if (client < 0) {
                std::lock_guard lock(m);
                if (stopping)
                    return;
                continue;
            }
            noDelay(client);
            const int server = connectTo(host, port);
            if (server < 0) {
                ::close(client);
                continue;
            }
            std::lock_guard lock(m);
            // connectTo() ran without the lock, so ~Link() may have passed meanwhile. A connection
            // added now would miss its shutdown, and joining its threads could wait forever.
            if (stopping) {
                ::close(client);
                ::close(server);
                return;
            }
            auto c = std::make_unique<Connection>();
            c->client = client;
            c->server = server;
            start(link, *c, c->up, client, server, true);
            start(link, *c, c->down, server, client, false);
            connections.push_back(std::move(c));
        }
    }

    static void start(Link* link, Connection& c, Direction& d, int from, int to, bool fromClient) {
        d.from = from;
        d.to = to;
        d.fromClient = fromClient;
        // Milliseconds to nanoseconds: 0.25 becomes 250000.
        const auto delay = std::chrono::nanoseconds(qint64(link->delayMs_ * 1e6));
        d.reader = std::thread([link, &c, &d, delay] {
            std::vector<char> buffer(1 << 16);
            for (;;) {
                const ssize_t n = ::recv(d.from, buffer.data(), buffer.size(), 0);
                if (n <= 0)
                    break;
                if (d.fromClient) {
                    ++link->messages_;
                    // Only the first chunk after an answer finds true here. Three chunks sent in a
                    // row add 3 to messages_ and 1 to roundTrips_.
                    if (c.answered.exchange(false)) {
                        ++link->roundTrips_;
                        if (link->relay_->profile) {
                            const QString shape = shapeOf(buffer.data(), size_t(n));
                            std::lock_guard lock(link->relay_->shapesMutex);
                            ++link->relay_->shapes[shape];
                        }
                    }
                } else {
                    c.answered = true;
                }
                std::lock_guard lock(d.m);
                // The due time counts from arrival: chunks read at 0 and 0.1 ms are due at 0.25
                // and 0.35 ms. With one delay for all, the queue stays in order of due time and
                // the writer need only look at its front.
                d.queue.emplace_back(Clock::now() + delay, QByteArray(buffer.data(), n));
                d.ready.notify_one();
            }
            std::lock_guard lock(d.m);
            d.ended = true;
            d.ready.notify_one();
        });
        d.writer = std::thread([&d] {
            std::unique_lock lock(d.m);
            for (;;) {
                d.ready.wait(lock, [&] { return d.ended || !d.queue.empty(); });
                // Empty after the wait means that the reader has ended and what it queued is sent.
                if (d.queue.empty())
                    break;
                const Clock::time_point due = d.queue.front().first;
                if (Clock::now() < due) {
                    // The lock is released while sleeping and sending, so that the reader can go
                    // on stamping chunks at their true arrival. Only this thread pops, so the
                    // front stays the same chunk.
                    lock.unlock();
                    std::this_thread::sleep_until(due);
                    lock.lock();
                }
                QByteArray chunk = std::move(d.queue.front().second);
                d.queue.pop_front();
                lock.unlock();
                const bool ok = writeAll(d.to, chunk.constData(), size_t(chunk.size()));
                lock.lock();
                if (!ok)
                    break;
            }
            // The other side sees the end as the sender made it.
            ::shutdown(d.to, SHUT_WR);
        });
    }
};

Link::Link(double oneWayMs) : relay_(std::make_unique<Relay>()), delayMs_(oneWayMs) {
    savedHost_ = qgetenv("KALMORA_PG_HOST");
    savedPort_ = qgetenv("KALMORA_PG_PORT");
    if (savedHost_.isEmpty() || savedPort_.isEmpty())
        throw std::runtime_error("no PostgreSQL server (KALMORA_PG_HOST, KALMORA_PG_PORT)");
    relay_->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port is left at 0: the kernel picks a free one, which getsockname() reads back for
    // port_.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (relay_->listener < 0 || ::bind(relay_->listener, reinterpret_cast<sockaddr*>(&a), size) ||
        ::listen(relay_->listener, 64) ||
        ::getsockname(relay_->listener, reinterpret_cast<sockaddr*>(&a), &size)) {
        // The destructor does not run when the constructor throws, so the listener is closed here.
        if (relay_->listener >= 0)
            ::close(relay_->listener);
        throw std::runtime_error(std::string("relay: ") + std::strerror(errno));
    }
    port_ = ntohs(a.sin_port);
    relay_->acceptor = std::thread(
        [this, host = savedHost_, port = savedPort_] { relay_->run(this, host, port); });
    // Saved before being overwritten, for ~Link() to restore.
    savedRelayedHost_ = qgetenv("KALMORA_PG_RELAYED_HOST");
    savedRelayedPort_ = qgetenv("KALMORA_PG_RELAYED_PORT");
    qputenv("KALMORA_PG_RELAYED_HOST", savedHost_);
    qputenv("KALMORA_PG_RELAYED_PORT", savedPort_);
    qputenv("KALMORA_PG_HOST", "127.0.0.1");
    qputenv("KALMORA_PG_PORT", QByteArray::number(port_));
    gCurrent = this;
}

Link::~Link() {
    gCurrent = nullptr;
    qputenv("KALMORA_PG_HOST", savedHost_);
    qputenv("KALMORA_PG_PORT", savedPort_);
    for (const auto& [name, value] : {std::pair{"KALMORA_PG_RELAYED_HOST", savedRelayedHost_},
                                      std::pair{"KALMORA_PG_RELAYED_PORT", savedRelayedPort_}}) {
        // An empty saved value stands for a variable that was not set, and is removed again.
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    {
        // run() adds connections under this same lock, so each one is either in the list and shut
        // down here, or refused there.
        std::lock_guard lock(relay_->m);
        relay_->stopping = true;
        ::shutdown(relay_->listener, SHUT_RDWR);
        for (auto& c : relay_->connections) {
            ::shutdown(c->client, SHUT_RDWR);
            ::shutdown(c->server, SHUT_RDWR);
        }
    }
    // Only the acceptor adds to connections; once it has ended, the list is read without the lock.
    relay_->acceptor.join();
    for (auto& c : relay_->connections)
        for (Direction* d : {&c->up, &c->down}) {
            d->reader.join();
            d->writer.join();
        }
    // Closed only after the joins: a descriptor's number can be reused at once, and a thread still
    // running would then use a stranger's socket.
    for (auto& c : relay_->connections) {
        ::close(c->client);
        ::close(c->server);
    }
    ::close(relay_->listener);
    printProfile();
}

void Link::printProfile() {
    if (!relay_->profile)
        return;
    std::vector<std::pair<quint64, QString>> top;
    {
        std::lock_guard lock(relay_->shapesMutex);
        for (const auto& [shape, count] : relay_->shapes)
            top.emplace_back(count, shape);
        relay_->shapes.clear();
    }
    // Sorting through reverse iterators puts the highest count first.
    std::sort(top.rbegin(), top.rend());
    for (size_t i = 0; i < top.size() && i < 25; ++i)
        std::fprintf(stderr, "  %8llu round trips  %s\n",
                     static_cast<unsigned long long>(top[i].first), qPrintable(top[i].second));
}

double Link::defaultDelayMs() {
    bool ok = false;
    const double ms = qEnvironmentVariable("KALMORA_BENCH_LINK_MS").toDouble(&ok);
    // An unset, unreadable or negative value gives 0.25; 0 is accepted and relays without a delay.
    return ok && ms >= 0 ? ms : 0.25;
}

Link* Link::current() {
    return gCurrent.load();
}

QString linkLabel() {
    if (const Link* l = Link::current())
        return QStringLiteral("over the link (%1 ms each way)").arg(l->delayMs(), 0, 'f', 2);
    return QStringLiteral("on loopback");
}

// The count runs from the Link's construction and is not reset, so the cost of one step is the
// difference of two readings.
quint64 linkRoundTrips() {
    const Link* l = Link::current();
    return l ? l->roundTrips() : 0;
}

} // namespace kalmora::bench
