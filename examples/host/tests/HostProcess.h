// Runs kalmora-host from the programs' folder and collects what it prints.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct HostRun {
    // Stays -1 after a timeout or a crash, so a test that expects a real exit code fails on both.
    int exitCode = -1;
    QStringList out; // lines
    QString err;
};

inline HostRun runHost(const QStringList& args,
                       const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                       int timeoutMs = 60000) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KALMORA_BIN_DIR "/kalmora-host"), args);
    HostRun r;
    if (!p.waitForFinished(timeoutMs)) {
        // The second wait lets the killed child end before p is destroyed. This path returns with
        // out empty.
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("timeout");
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Blank lines are dropped, so an index into out counts lines with text, not lines as printed.
    r.out = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
