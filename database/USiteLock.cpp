#include "USiteLock.h"

#include "AdoConnection.h"
#include "AdoError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace database {

namespace {

// First key of the advisory lock: the update runs' own class of locks.
constexpr int kLockClass = 0x4B4D4442;
const QString kNamePrefix = QStringLiteral("dbupgrade ");
// The schema the session works in (the one its search path was set to), the one given when
// the session has none: a run without a schema and one naming the default schema meet the same
// key, and the key is never NULL.
const QString kSiteKey = QStringLiteral(
    "hashtext(current_database() || '.' || coalesce(current_schema()::text, ?::text, ''))");

QString hostName() {
    const QString h = QSysInfo::machineHostName();
    return h.isEmpty() ? QStringLiteral("inconnu") : h;
}

QString station(const QString& host, qint64 pid) {
    return host + QStringLiteral(" (processus ") + QString::number(pid) + u')';
}

// The byte of the database file that a run locks, far past SQLite's own lock bytes: the file
// itself is locked, whichever of its names (hard links) the run was given.
constexpr off_t kFileLockByte = off_t(kLockClass) << 24;

// Why a lock file cannot be created in folder, as the user can act on it.
QString folderProblem(const QString& folder) {
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(folder).constData(), &st) == 0) {
        if (st.f_flag & ST_RDONLY)
            return QStringLiteral("le support de la base de données est en lecture seule");
        if (st.f_bavail == 0)
            return QStringLiteral("disque plein : le dossier de la base de données n'a plus de "
                                  "place");
    }
    return QStringLiteral("vérifiez les droits sur le dossier de la base de données");
}

QVariant selectOne(ado::Connection& c, const QString& sql, const QVariantList& values) {
    QVariant value;
    c.selectPrepared(sql, values, {}, [&](const QVariantList& row) {
        if (!row.isEmpty())
            value = row.first();
    });
    return value;
}

} // namespace

TSiteLock::TSiteLock() = default;

TSiteLock::~TSiteLock() {
    Release();
}

QString TSiteLock::ThisStation() {
    return station(hostName(), QCoreApplication::applicationPid());
}

QString TSiteLock::RefusalText(const QString& holder) {
    return QStringLiteral("La base de données est déjà en cours de mise à jour ") +
           (holder.isEmpty() ? QStringLiteral("par un autre poste")
                             : QStringLiteral("par le poste ") + holder) +
           QStringLiteral(" : cette mise à jour est refusée et aucune modification n'a été "
                          "faite. Relancez-la lorsque l'autre sera terminée.");
}

bool TSiteLock::Acquire(ado::Connection& connection, const QString& schema,
                        const QString& databaseFile, QString* refusal) {
    Release();
    heldElsewhere_ = false;
    connection_ = &connection;
    QString reason;
    bool ok = true;
    if (connection.engine() == ado::tbPostGre)
        ok = acquirePostgres(schema, &reason);
    else if (connection.engine() == ado::tbSQLite)
        ok = acquireSqlite(databaseFile, &reason);
    if (!ok && refusal)
        *refusal = reason;
    return ok;
}

bool TSiteLock::acquirePostgres(const QString& schema, QString* refusal) {
    ado::Connection& c = *connection_;
    schema_ = schema;
    try {
        previousName_ =
            selectOne(c, QStringLiteral("SELECT current_setting('application_name')"), {})
                .toString();
        // Named before the lock is asked for: whoever is refused reads it from then on. A
        // session's name holds 63 bytes.
        const QString name = (kNamePrefix + hostName()).left(50) + u' ' +
                             QString::number(QCoreApplication::applicationPid());
        selectOne(c, QStringLiteral("SELECT set_config('application_name', ?, false)"), {name});
        QVariant holderName;
        // A holder that lets go between the two questions is asked once more.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (selectOne(c, QStringLiteral("SELECT pg_try_advisory_lock(?, ") + kSiteKey + u')',
                          {kLockClass, schema})
                    .toBool()) {
                held_ = true;
                return true;
            }
            holderName = selectOne(
                c,
                QStringLiteral("SELECT a.application_name FROM pg_locks l JOIN pg_stat_activity a "
                               "ON a.pid = l.pid WHERE l.locktype = 'advisory' AND l.granted AND "
                               "l.database = (SELECT oid FROM pg_database WHERE datname = "
                               "current_database()) AND l.classid = ?::oid AND l.objid = ") +
                    kSiteKey + QStringLiteral("::oid AND l.objsubid = 2"),
                {kLockClass, schema});
            if (holderName.isValid())
                break;
        }
        selectOne(c, QStringLiteral("SELECT set_config('application_name', ?, false)"),
                  {previousName_});
        QString holder;
        if (holderName.toString().startsWith(kNamePrefix)) {
            const QString rest = holderName.toString().mid(kNamePrefix.size());
            const qsizetype blank = rest.lastIndexOf(u' ');
            if (blank > 0)
                holder = station(rest.left(blank), rest.mid(blank + 1).toLongLong());
        }
        *refusal = RefusalText(holder);
        heldElsewhere_ = true;
    } catch (const ado::Error& e) {
        *refusal = QStringLiteral("Le verrou de mise à jour de la base de données n'a pas pu "
                                  "être pris : ") +
                   e.message();
    }
    return false;
}

bool TSiteLock::acquireSqlite(const QString& databaseFile, QString* refusal) {
    const QString database = databaseFile.isEmpty()
                                 ? connection_->property(QStringLiteral("Data Source"))
                                 : databaseFile;
    if (database.isEmpty())
        return true; // no file, nothing another run could open
    // Beside the file itself, whatever link led to it: every run of the site meets the same lock.
    QFileInfo info(database);
    const QString real = info.canonicalFilePath();
    const QString path =
        (real.isEmpty() ? info.absoluteFilePath() : real) + QStringLiteral(".dbupgrade.lock");
    // The file itself, by its identity: a run given another of its names meets this lock. A
    // file this account cannot write is not updated anyway, and takes the lock file alone.
    const int fd =
        ::open(QFile::encodeName(real.isEmpty() ? info.absoluteFilePath() : real).constData(),
               O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        l.l_start = kFileLockByte;
        l.l_len = 1;
        if (::fcntl(fd, F_OFD_SETLK, &l) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EAGAIN || error == EACCES) {
                *refusal = RefusalText(QString());
                heldElsewhere_ = true;
                return false;
            }
        } else {
            fileLock_ = fd;
        }
    }
    auto refuse = [&](const QString& text) {
        releaseFileLock();
        *refusal = text;
        return false;
    };
    auto file = std::make_unique<QLockFile>(path);
    // A run may last long: only a holder whose process has ended on this station is stale.
    file->setStaleLockTime(0);
    // A holder that lets go between the two questions is asked once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (file->tryLock(0)) {
            file_ = std::move(file);
            held_ = true;
            return true;
        }
        if (file->error() != QLockFile::LockFailedError)
            return refuse(QStringLiteral("Le fichier de verrou de mise à jour ") + path +
                          QStringLiteral(" n'a pas pu être créé : ") +
                          folderProblem(info.absolutePath()) +
                          QStringLiteral(". Aucune modification n'a été faite."));
        qint64 pid = 0;
        QString host, application;
        if (file->getLockInfo(&pid, &host, &application)) {
            heldElsewhere_ = true;
            return refuse(
                RefusalText(station(host.isEmpty() ? QStringLiteral("inconnu") : host, pid)));
        }
        // A lock file that names no holder (left empty by a full disk or a crash): with the
        // file itself locked here, no run of this station's kind holds the site.
        // A link planted there is left alone, and refuses.
        if (fileLock_ >= 0 && attempt == 0 && !QFileInfo(path).isSymLink() &&
            file->removeStaleLockFile())
            continue;
        heldElsewhere_ = true; // a run may hold it all the same
        return refuse(QStringLiteral("Le fichier de verrou de mise à jour ") + path +
                      QStringLiteral(" ne dit pas quel poste le tient : si aucune autre mise à "
                                     "jour n'est en cours, supprimez-le puis relancez celle-ci. "
                                     "Aucune modification n'a été faite."));
    }
    heldElsewhere_ = true;
    return refuse(RefusalText(QString()));
}

void TSiteLock::releaseFileLock() {
    if (fileLock_ >= 0)
        ::close(fileLock_); // the lock goes with its file description
    fileLock_ = -1;
}

void TSiteLock::Release() {
    if (!held_)
        return;
    held_ = false;
    if (file_) {
        file_->unlock();
        file_.reset();
        releaseFileLock();
        return;
    }
    if (!connection_ || !connection_->isOpen())
        return;
    try {
        selectOne(*connection_, QStringLiteral("SELECT pg_advisory_unlock(?, ") + kSiteKey + u')',
                  {kLockClass, schema_});
        selectOne(*connection_, QStringLiteral("SELECT set_config('application_name', ?, false)"),
                  {previousName_});
    } catch (const ado::Error&) {
        // A session that has ended has let its lock go.
    }
}

} // namespace database
