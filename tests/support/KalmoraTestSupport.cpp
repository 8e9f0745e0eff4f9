#include "KalmoraTestSupport.h"

#include <QRandomGenerator>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <stdexcept>
#include <grp.h>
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
    return createDatabase("QPSQL", server, prefix, "CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0");
}

ServerSettings createMariadbDatabase(const ServerSettings& server, const QString& prefix) {
    return createDatabase("QMYSQL", server, prefix, "CREATE DATABASE %1 CHARACTER SET utf8mb4");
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
