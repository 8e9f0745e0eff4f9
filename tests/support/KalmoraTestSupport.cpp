#include "KalmoraTestSupport.h"

#include <QRandomGenerator>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>
#include <grp.h>
#include <libpq-fe.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kalmora::test {

namespace {

std::optional<ServerSettings> fromEnvironment(const char* prefix) {
    auto var = [&](const char* name) { return qEnvironmentVariable((QByteArray(prefix) + name).constData()); };
    ServerSettings s;
    s.host = var("HOST");
    s.port = var("PORT").toInt();
    s.user = var("USER");
    s.password = var("PASSWORD");
    s.database = var("DATABASE");
    if (s.host.isEmpty() || s.port == 0)
        return std::nullopt;
    return s;
}

ServerSettings createDatabase(const char* driver, const ServerSettings& server, const QString& prefix,
                              const QString& createSql) {
    const QString name = uniqueName(prefix);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, "kalmora_test_admin_" + name);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setUserName(server.user);
        db.setPassword(server.password);
        db.setDatabaseName(server.database);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        QSqlQuery q(db);
        if (!q.exec(createSql.arg(name)))
            throw std::runtime_error(q.lastError().text().toStdString());
        db.close();
    }
    QSqlDatabase::removeDatabase("kalmora_test_admin_" + name);
    ServerSettings out = server;
    out.database = name;
    return out;
}

// The PostgreSQL databases this process made, dropped when it ends so that a reused server does
// not fill up. Through libpq itself: at exit the Qt application and its connections may be gone.
class DatabasesToDrop {
public:
    // Made on the first call, which follows a connection to the server: the list is destroyed
    // before the exit handlers that the client libraries registered on that connection.
    static DatabasesToDrop& instance() {
        static DatabasesToDrop list;
        return list;
    }

    void add(const ServerSettings& given, const QString& name) {
        const ServerSettings server = behindRelay(given);
        Entry e{getpid(),
                server.host.toStdString(),
                server.port > 0 ? std::to_string(server.port) : std::string(),
                server.user.toStdString(),
                server.password.toStdString(),
                server.database.isEmpty() ? std::string("postgres") : server.database.toStdString(),
                // Created unquoted, so folded to lower case by the server.
                name.toLower().toStdString()};
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(e));
    }

    ~DatabasesToDrop() { dropAll(); }

    // A database made through the benchmarks' relay is dropped on the server behind it: the
    // relay is gone by the time the process exits.
    static ServerSettings behindRelay(ServerSettings server) {
        const QString relayHost = qEnvironmentVariable("KALMORA_PG_HOST");
        const int relayPort = qEnvironmentVariableIntValue("KALMORA_PG_PORT");
        const QString host = qEnvironmentVariable("KALMORA_PG_RELAYED_HOST");
        const int port = qEnvironmentVariableIntValue("KALMORA_PG_RELAYED_PORT");
        if (!host.isEmpty() && port > 0 && server.host == relayHost && server.port == relayPort) {
            server.host = host;
            server.port = port;
        }
        return server;
    }

private:
    struct Entry {
        pid_t owner; // a child of fork() inherits the list, not the databases
        std::string host, port, user, password, database, name;
        bool sameServer(const Entry& o) const {
            return host == o.host && port == o.port && user == o.user && password == o.password &&
                   database == o.database;
        }
    };

    void dropAll() {
        // Never wait on a lock that a thread of the parent held when this child was forked.
        if (!mutex_.try_lock_for(std::chrono::seconds(1)))
            return;
        std::lock_guard lock(mutex_, std::adopt_lock);
        const pid_t self = getpid();
        std::vector<bool> done(entries_.size(), false);
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (done[i] || entries_[i].owner != self)
                continue;
            const Entry& server = entries_[i];
            // A short connect timeout and a statement timeout: ending a test never hangs on it.
            const char* keys[] = {"host",    "port",           "user",    "password",
                                  "dbname",  "connect_timeout", "options", nullptr};
            const char* values[] = {server.host.c_str(),     server.port.c_str(),
                                    server.user.c_str(),     server.password.c_str(),
                                    server.database.c_str(), "2",
                                    "-c statement_timeout=15000", nullptr};
            PGconn* conn = PQconnectdbParams(keys, values, 0);
            const bool open = conn && PQstatus(conn) == CONNECTION_OK;
            if (open)
                PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
            for (size_t j = i; j < entries_.size(); ++j) {
                if (done[j] || entries_[j].owner != self || !entries_[j].sameServer(server))
                    continue;
                done[j] = true;
                if (!open)
                    continue;
                const std::string& name = entries_[j].name;
                char* quoted = PQescapeIdentifier(conn, name.data(), name.size());
                if (!quoted)
                    continue;
                // FORCE ends the sessions this process left open; nobody else uses the name.
                const std::string sql =
                    std::string("DROP DATABASE IF EXISTS ") + quoted + " WITH (FORCE)";
                PQfreemem(quoted);
                PQclear(PQexec(conn, sql.c_str()));
            }
            PQfinish(conn);
        }
        entries_.clear();
    }

    std::timed_mutex mutex_;
    std::vector<Entry> entries_;
};

} // namespace

bool underCi() {
    const QString ci = qEnvironmentVariable("CI").toLower();
    return ci == "true" || ci == "1";
}

int runUnprivileged(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(127);
        int rc = 126;
        try {
            rc = body();
        } catch (...) {
        }
        _exit(rc);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 127)
        return -1;
    return WEXITSTATUS(status);
}

std::optional<ServerSettings> postgresSettings() { return fromEnvironment("KALMORA_PG_"); }
std::optional<ServerSettings> mariadbSettings() { return fromEnvironment("KALMORA_MY_"); }

// The process id alone is not enough: a test that ended without dropping its database leaves the
// name to the next process that gets the same id back.
QString postgresConnectionString(const ServerSettings& site) {
    return QStringLiteral("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
        .arg(site.host, site.database)
        .arg(site.port);
}

QString uniqueName(const QString& prefix) {
    static std::atomic<int> counter{0};
    static const quint32 salt = QRandomGenerator::system()->bounded(0x100000u);
    return QStringLiteral("%1_%2_%3_%4")
        .arg(prefix.toLower())
        .arg(getpid())
        .arg(salt, 5, 16, QLatin1Char('0'))
        .arg(++counter);
}

ServerSettings createPostgresDatabase(const ServerSettings& server, const QString& prefix) {
    ServerSettings site =
        createDatabase("QPSQL", server, prefix, "CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0");
    dropPostgresDatabaseAtExit(server, site.database);
    return site;
}

ServerSettings createSqlAsciiPostgresDatabase(const ServerSettings& server, const QString& prefix) {
    ServerSettings site = createDatabase(
        "QPSQL", server, prefix,
        "CREATE DATABASE %1 ENCODING 'SQL_ASCII' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0");
    dropPostgresDatabaseAtExit(server, site.database);
    return site;
}

ServerSettings createMariadbDatabase(const ServerSettings& server, const QString& prefix) {
    return createDatabase("QMYSQL", server, prefix, "CREATE DATABASE %1 CHARACTER SET utf8mb4");
}

void dropPostgresDatabaseAtExit(const ServerSettings& server, const QString& name) {
    DatabasesToDrop::instance().add(server, name);
}

QSqlDatabase siteDatabase(const QString& driver, const ServerSettings& site,
                          const QString& connectionName) {
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, connectionName);
    db.setHostName(site.host);
    db.setPort(site.port);
    db.setUserName(site.user);
    db.setPassword(site.password);
    db.setDatabaseName(site.database);
    return db;
}

} // namespace kalmora::test
