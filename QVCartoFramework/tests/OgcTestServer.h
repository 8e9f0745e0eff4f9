/*
 * Ties a Python child process to the life of the object: the constructor blocks until the server
 * prints its port, and the destructor kills it. A failed start is recorded as a test failure but
 * does not throw, so a test checks ok() before using base().
 */
#pragma once
// Starts the local HTTPS test server of web map services (ogc_test_server.py) in a fresh
// folder, trusts its throw-away authority for the process and stops it at the end.

#include "HttpClient.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class OgcTestServer {
public:
    explicit OgcTestServer(const QStringList& args = {}, bool trust = true) {
        process_.setProgram(QStringLiteral("python3"));
        process_.setArguments(QStringList{QStringLiteral(KALMORA_SOURCE_DIR
                                                         "/QVCartoFramework/tests/ogc_test_server.py"),
                                          QStringLiteral("--dir"), dir_.path()} +
                              args);
        // Errors of the script go to the test's own error stream; standard output stays readable
        // here for the port line.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        if (!process_.waitForStarted(10000)) {
            ADD_FAILURE() << "python3 absent: the test server cannot start";
            return;
        }
        // Reads one line per pass until "PORT 8443", say, whose text from index 5 gives 8443. A 30
        // second silence or the end of the process leaves port_ at 0.
        while (process_.waitForReadyRead(30000)) {
            const QByteArray line = process_.readLine().trimmed();
            if (line.startsWith("PORT ")) {
                port_ = line.mid(5).toInt();
                break;
            }
        }
        if (port_ == 0)
            ADD_FAILURE() << "the test server did not start (openssl?)";
        if (trust)
            http::setCaBundle(caFile());
    }
    ~OgcTestServer() {
        http::setCaBundle(QString());
        process_.kill();
        process_.waitForFinished(5000);
    }
    bool ok() const { return port_ != 0; }
    QString base() const { return QStringLiteral("https://127.0.0.1:%1").arg(port_); }
    QString caFile() const { return dir_.filePath(QStringLiteral("ca.pem")); }
    // The request lines received so far, in order.
    QStringList requests() const {
        QFile f(dir_.filePath(QStringLiteral("requests.log")));
        // No log file, as after clearRequests, counts as no requests.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    void clearRequests() const { QFile::remove(dir_.filePath(QStringLiteral("requests.log"))); }

private:
    // Declared before process_, so the folder is removed after the process object is gone.
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
};
