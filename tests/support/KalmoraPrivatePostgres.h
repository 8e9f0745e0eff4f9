#pragma once
// A PostgreSQL server of one test's own, on loopback, that the test may restart or stop without
// touching the servers the other tests share. Made from the installed PostgreSQL programs in a
// folder only its owner reads; stopped and removed when the object goes.

#include "KalmoraTestSupport.h"

#include <QString>

namespace kalmora::test {

class PrivatePostgres {
public:
    PrivatePostgres();
    ~PrivatePostgres();
    PrivatePostgres(const PrivatePostgres&) = delete;
    PrivatePostgres& operator=(const PrivatePostgres&) = delete;

    bool ok() const { return why_.isEmpty(); }
    // Why the server could not be made or driven, with the programs' own words.
    QString why() const { return why_; }
    // The server's settings, as postgresSettings() gives the shared one.
    ServerSettings settings() const { return settings_; }

    // Each waits until the server has done it; false with why() otherwise.
    bool restart();
    bool stop();
    bool start();

private:
    bool run(const QString& program, const QStringList& arguments);

    QString bin_;
    QString dir_;
    ServerSettings settings_;
    QString why_;
};

} // namespace kalmora::test

// Makes a PrivatePostgres named var: skips when PostgreSQL is not installed on a developer's
// machine, fails under CI.
#define KALMORA_REQUIRE_PRIVATE_POSTGRES(var)                                                      \
    ::kalmora::test::PrivatePostgres var;                                                          \
    if (!var.ok()) {                                                                               \
        if (::kalmora::test::underCi())                                                            \
            FAIL() << "private PostgreSQL server: " << var.why().toStdString();                    \
        GTEST_SKIP() << "private PostgreSQL server: " << var.why().toStdString();                  \
    }
