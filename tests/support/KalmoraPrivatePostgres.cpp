/*
 * Builds a throw-away PostgreSQL server in the constructor and tears it down in the destructor.
 * Construction runs in a fixed order: find the programs, make a folder, write the password file,
 * run initdb, pick a port, start. The first step that fails leaves its reason in why_ and ends the
 * constructor early, and the destructor still cleans up whatever exists by then. The server
 * programs go through run(), which rewrites why_ each time, so ok() tells how the latest command
 * went.
 */
#include "KalmoraPrivatePostgres.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kalmora::test {

namespace {

QString newestBinFolder() {
    QDir lib("/usr/lib/postgresql");
    QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, since as text "9.6" would sort after "16"; a name that is no number
    // counts as 0 and is tried last.
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toDouble() < b.toDouble(); });
    for (auto v = versions.crbegin(); v != versions.crend(); ++v) {
        const QString bin = lib.filePath(*v + "/bin");
        if (QFile::exists(bin + "/initdb") && QFile::exists(bin + "/pg_ctl"))
            return bin;
    }
    return {};
}

int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in a{};
    // sin_port stays 0, which asks the kernel to choose a free port; getsockname then reads which
    // one it chose.
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

} // namespace

PrivatePostgres::PrivatePostgres() {
    bin_ = newestBinFolder();
    if (bin_.isEmpty()) {
        why_ = "PostgreSQL is not installed";
        return;
    }
    QByteArray folder = QDir::tempPath().toLocal8Bit() + "/kalmora-pg.XXXXXX";
    if (!::mkdtemp(folder.data())) {
        why_ = "no temporary folder";
        return;
    }
    // Set only once the folder exists: an empty dir_ tells the destructor that there is nothing to
    // remove.
    dir_ = QString::fromLocal8Bit(folder);
    // The server refuses to run as root: as root its files belong to the postgres user.
    if (geteuid() == 0) {
        const passwd* pg = ::getpwnam("postgres");
        if (!pg || ::chown(folder.constData(), pg->pw_uid, pg->pw_gid) != 0) {
            why_ = "no postgres user to run the server as root";
            return;
        }
    }
    settings_.host = "127.0.0.1";
    settings_.user = "kalmora";
    settings_.database = "postgres";
    settings_.password = QString::number(QRandomGenerator::system()->generate64(), 16);
    const QString pwfile = dir_ + "/pwfile";
    {
        // The inner scope closes the file, and so flushes the password, before initdb reads it.
        QFile f(pwfile);
        if (!f.open(QIODevice::WriteOnly) || f.write(settings_.password.toUtf8() + "\n") < 0) {
            why_ = "password file not written";
            return;
        }
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    // The file is readable by its owner alone, and run() starts initdb as postgres when the test
    // is root.
    if (geteuid() == 0) {
        const passwd* pg = ::getpwnam("postgres");
        if (::chown(QFile::encodeName(pwfile).constData(), pg->pw_uid, pg->pw_gid) != 0) {
            why_ = "password file not given to postgres";
            return;
        }
    }
    const bool made =
        run(bin_ + "/initdb", {"-D", dir_ + "/data", "-U", settings_.user, "--pwfile=" + pwfile,
                               "--auth=scram-sha-256", "-E", "UTF8", "--locale=C.UTF-8", "-N"});
    QFile::remove(pwfile);
    if (!made)
        return;
    settings_.port = freePort();
    if (settings_.port == 0) {
        why_ = "no free port";
        return;
    }
    start();
}

PrivatePostgres::~PrivatePostgres() {
    if (dir_.isEmpty())
        return;
    // The pid file is gone after a successful stop(), so pg_ctl is then skipped. Immediate mode
    // will do because the data is deleted next.
    if (QFile::exists(dir_ + "/data/postmaster.pid"))
        run(bin_ + "/pg_ctl", {"-D", dir_ + "/data", "-m", "immediate", "-w", "stop"});
    QDir(dir_).removeRecursively();
}

bool PrivatePostgres::start() {
    // The port stays the one chosen at construction, so settings() still holds after restart().
    return run(bin_ + "/pg_ctl",
               {"-D", dir_ + "/data", "-l", dir_ + "/server.log", "-w", "-t", "60", "-o",
                QString("-c listen_addresses=127.0.0.1 -c port=%1 -c unix_socket_directories=%2 "
                        "-c fsync=off -c synchronous_commit=off -c full_page_writes=off")
                    .arg(settings_.port)
                    .arg(dir_),
                "start"});
}

bool PrivatePostgres::restart() {
    return stop() && start();
}

bool PrivatePostgres::stop() {
    return run(bin_ + "/pg_ctl", {"-D", dir_ + "/data", "-m", "fast", "-w", "-t", "60", "stop"});
}

bool PrivatePostgres::run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (geteuid() == 0)
        p.start("runuser", QStringList{"-u", "postgres", "--", program} + arguments);
    else
        p.start(program, arguments);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // The program's name keeps why_ non-empty even when the program printed nothing, as ok()
        // requires.
        why_ = QFileInfo(program).fileName() + ": " + QString::fromLocal8Bit(p.readAll()).trimmed();
        QFile log(dir_ + "/server.log");
        if (log.open(QIODevice::ReadOnly))
            why_ += "\n" + QString::fromLocal8Bit(log.readAll().right(2000));
        return false;
    }
    why_.clear();
    return true;
}

} // namespace kalmora::test
