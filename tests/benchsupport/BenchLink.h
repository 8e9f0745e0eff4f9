// A town hall's network on loopback: a relay on 127.0.0.1 between the benchmark and the
// PostgreSQL server that KALMORA_PG_HOST and KALMORA_PG_PORT name, holding every chunk a set
// time each way (0.25 ms by default, KALMORA_BENCH_LINK_MS to change it). Chunks are delayed,
// not spaced: bulk data streams at the link's full speed. Needs no root and no kernel module.
// KALMORA_BENCH_LINK_PROFILE set: the commonest first messages of a round trip are printed at
// the end.
//
// While a Link lives, KALMORA_PG_HOST and KALMORA_PG_PORT name the relay, so that whatever
// opens a connection from them goes over the link; they are given back on destruction.
// KALMORA_PG_RELAYED_HOST and KALMORA_PG_RELAYED_PORT name the server behind the relay
// meanwhile, so that a database made over the link is dropped at exit after the relay is gone.
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <memory>

namespace kalmora::bench {

class Link {
public:
    // Throws std::runtime_error when the server is not named or the relay cannot listen.
    explicit Link(double oneWayMs = defaultDelayMs());
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    static double defaultDelayMs();
    // The link now relaying, or none.
    static Link* current();

    double delayMs() const { return delayMs_; }
    int port() const { return port_; }
    // Chunks the clients sent, and round trips: the chunks a client sent after an answer came
    // back since its last one (what waits on the link's delay), over all connections.
    quint64 messages() const { return messages_.load(); }
    quint64 roundTrips() const { return roundTrips_.load(); }
    // With KALMORA_BENCH_LINK_PROFILE set: prints the commonest openings of a round trip since
    // the last print (also done on destruction), else nothing.
    void printProfile();

private:
    struct Relay;
    std::unique_ptr<Relay> relay_;
    double delayMs_;
    int port_ = 0;
    std::atomic<quint64> messages_{0};
    std::atomic<quint64> roundTrips_{0};
    QByteArray savedHost_, savedPort_, savedRelayedHost_, savedRelayedPort_;
    friend struct Relay;
};

// "over the link (0.25 ms each way)" while a link relays, else "on loopback".
QString linkLabel();
// The round trips of the link relaying, 0 without one.
quint64 linkRoundTrips();

} // namespace kalmora::bench
