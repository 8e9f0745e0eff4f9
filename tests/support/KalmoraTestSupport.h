#pragma once
// Test helpers: the throw-away servers that scripts/test starts, and unique names for the
// databases each test creates there so that suites can run in parallel.
//
// The PostgreSQL databases a process creates are dropped when it ends (a crash leaves them).
//
// A test that needs a server calls KALMORA_REQUIRE_POSTGRES(settings) (or MARIADB): it skips
// when the server is absent on a developer's machine, and fails under CI (CI=true).

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

namespace kalmora::test {

struct ServerSettings {
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString database;
};

bool underCi();

// Runs body in a child process that cannot override file permissions: as root the child first
// becomes the unprivileged user 65534, so tests of refused writes run under CI, which is root.
// Returns body's result, or -1 when the child could not drop its rights or did not exit.
// Whatever the child must reach has to be readable by that user (folders 0755, files 0644).
int runUnprivileged(const std::function<int()>& body);
std::optional<ServerSettings> postgresSettings();
std::optional<ServerSettings> mariadbSettings();

// A name no other test of this run uses: prefix + pid + counter, lower case.
QString uniqueName(const QString& prefix);

// The data layer's connection string of a PostgreSQL database (the login goes to open()).
QString postgresConnectionString(const ServerSettings& site);

// Creates an empty database on the server and returns settings pointing at it.
// Throws std::runtime_error with the driver's text on failure.
ServerSettings createPostgresDatabase(const ServerSettings& server, const QString& prefix = "kt");
// A database that keeps whatever bytes it is given, as old sites' were made, dropped as above.
ServerSettings createSqlAsciiPostgresDatabase(const ServerSettings& server,
                                              const QString& prefix = "ktascii");
ServerSettings createMariadbDatabase(const ServerSettings& server, const QString& prefix = "kt");

// Drops the database name of the PostgreSQL server when this process ends, connected to
// server.database ("postgres" when empty); createPostgresDatabase does it for its own. A child
// of fork() leaves its parent's databases alone, and a failed drop is ignored.
void dropPostgresDatabaseAtExit(const ServerSettings& server, const QString& name);

// A connection of the driver ("QPSQL", "QMYSQL") named connectionName to the database of site,
// not yet opened.
QSqlDatabase siteDatabase(const QString& driver, const ServerSettings& site,
                          const QString& connectionName);

} // namespace kalmora::test

#define KALMORA_REQUIRE_SERVER_(var, getter, what)                                                 \
    auto var##Opt_ = ::kalmora::test::getter();                                                    \
    if (!var##Opt_) {                                                                              \
        if (::kalmora::test::underCi())                                                            \
            FAIL() << what " server missing under CI";                                             \
        GTEST_SKIP() << what " server not started (run scripts/test)";                             \
    }                                                                                              \
    const ::kalmora::test::ServerSettings var = *var##Opt_

#define KALMORA_REQUIRE_POSTGRES(var) KALMORA_REQUIRE_SERVER_(var, postgresSettings, "PostgreSQL")
#define KALMORA_REQUIRE_MARIADB(var) KALMORA_REQUIRE_SERVER_(var, mariadbSettings, "MariaDB")
