// The databases a test process creates on PostgreSQL are gone once it has ended, and ending it
// never waits long on a server that does not answer.
#include "KalmoraTestSupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using kalmora::test::ServerSettings;

struct ChildEnd {
    int status = -1; // exit status, -1 when killed or not ended in time
    std::chrono::duration<double> took{};
};

// Runs body in a child that then ends through exit(), as a test program ends, so that the exit
// handlers of the process run there.
ChildEnd runThenExit(const std::function<void()>& body, std::chrono::seconds limit = 60s) {
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        try {
            body();
        } catch (...) {
            _exit(125);
        }
        std::exit(0);
    }
    ChildEnd end;
    if (child < 0)
        return end;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() - start > limit) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return end;
        }
        std::this_thread::sleep_for(20ms);
    }
    end.took = std::chrono::steady_clock::now() - start;
    end.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
}

bool databaseExists(const ServerSettings& server, const QString& name) {
    bool found = false;
    {
        QSqlDatabase db = kalmora::test::siteDatabase("QPSQL", server, "kalmora_test_lookup");
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        q.prepare("SELECT 1 FROM pg_database WHERE datname = ?");
        q.addBindValue(name);
        EXPECT_TRUE(q.exec());
        found = q.next();
    }
    QSqlDatabase::removeDatabase("kalmora_test_lookup");
    return found;
}

// The name a child made, passed back through a pipe.
QString createdInChild(const ServerSettings& server, ChildEnd& end) {
    int out[2];
    if (pipe(out) != 0)
        return {};
    end = runThenExit([&] {
        close(out[0]);
        const QByteArray name = kalmora::test::createPostgresDatabase(server, "KtDrop").database.toUtf8();
        if (write(out[1], name.constData(), size_t(name.size())) != name.size())
            _exit(124);
    });
    close(out[1]);
    QByteArray name;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        name.append(buffer, n);
    close(out[0]);
    return QString::fromUtf8(name);
}

TEST(TestDatabases, APostgresDatabaseIsDroppedWhenTheProcessEnds) {
    KALMORA_REQUIRE_POSTGRES(server);
    ChildEnd end;
    const QString name = createdInChild(server, end);
    ASSERT_EQ(end.status, 0);
    ASSERT_FALSE(name.isEmpty());
    EXPECT_FALSE(databaseExists(server, name)) << name.toStdString();
}

// A benchmark over its relay registers the relay's address, which is gone at exit: the drop goes
// to the server behind it.
TEST(TestDatabases, ADatabaseMadeThroughARelayIsDroppedOnTheServerBehindIt) {
    KALMORA_REQUIRE_POSTGRES(server);
    const int gone = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    ASSERT_EQ(bind(gone, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(getsockname(gone, reinterpret_cast<sockaddr*>(&at), &length), 0);
    const int relayPort = ntohs(at.sin_port);
    close(gone);
    const QString name = QString("ktrelay_%1_%2").arg(getpid()).arg(relayPort);
    const ChildEnd end = runThenExit([&] {
        {
            QSqlDatabase db = kalmora::test::siteDatabase("QPSQL", server, "kalmora_test_relay");
            if (!db.open() || !QSqlQuery(db).exec("CREATE DATABASE " + name))
                _exit(3);
        }
        QSqlDatabase::removeDatabase("kalmora_test_relay");
        qputenv("KALMORA_PG_RELAYED_HOST", server.host.toUtf8());
        qputenv("KALMORA_PG_RELAYED_PORT", QByteArray::number(server.port));
        qputenv("KALMORA_PG_HOST", "127.0.0.1");
        qputenv("KALMORA_PG_PORT", QByteArray::number(relayPort));
        ServerSettings relay = server;
        relay.host = "127.0.0.1";
        relay.port = relayPort;
        kalmora::test::dropPostgresDatabaseAtExit(relay, name);
    });
    ASSERT_EQ(end.status, 0);
    EXPECT_FALSE(databaseExists(server, name)) << name.toStdString();
}

TEST(TestDatabases, AForkedChildLeavesItsParentsDatabases) {
    KALMORA_REQUIRE_POSTGRES(server);
    const ServerSettings mine = kalmora::test::createPostgresDatabase(server, "ktparent");
    // The child also keeps a session of its own open on the parent's database at its end.
    const ChildEnd end = runThenExit([&] {
        QSqlDatabase db = kalmora::test::siteDatabase("QPSQL", mine, "kalmora_test_child");
        if (!db.open())
            _exit(3);
    });
    EXPECT_EQ(end.status, 0);
    EXPECT_TRUE(databaseExists(server, mine.database));
}

// A peer that takes the connection and never answers, and a port where nobody listens: the
// drop gives up within its connect timeout and the process still ends with its own status.
TEST(TestDatabases, AnUnansweredDropNeitherHangsNorFailsTheProcess) {
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(listen(silent, 4), 0);
    ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&at), &length), 0);
    const int silentPort = ntohs(at.sin_port);
    // A port just freed is one nobody listens on.
    const int closed = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in gone{};
    gone.sin_family = AF_INET;
    gone.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    length = sizeof gone;
    ASSERT_EQ(bind(closed, reinterpret_cast<sockaddr*>(&gone), sizeof gone), 0);
    ASSERT_EQ(getsockname(closed, reinterpret_cast<sockaddr*>(&gone), &length), 0);
    const int closedPort = ntohs(gone.sin_port);
    close(closed);

    for (const int port : {silentPort, closedPort}) {
        const ChildEnd end = runThenExit([port] {
            ServerSettings nobody{"127.0.0.1", port, "kalmora", "secret", "postgres"};
            kalmora::test::dropPostgresDatabaseAtExit(nobody, "kt_never_made_1");
            kalmora::test::dropPostgresDatabaseAtExit(nobody, "kt_never_made_2");
        });
        EXPECT_EQ(end.status, 0) << port;
        EXPECT_LT(end.took.count(), 10.0) << port;
    }
    close(silent);
}

} // namespace
