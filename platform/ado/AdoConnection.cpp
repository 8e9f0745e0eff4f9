#include "AdoConnection.h"

#include "AdoConnectionString.h"
#include "AdoJetFunctions_p.h"
#include "AdoNative_p.h"
#include "AdoTrace.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <list>
#include <optional>
#include <sqlite3.h>
#include <utility>

namespace ado {

namespace {
QString driverText(const QSqlError& e);
}

struct Connection::Cache {
    // Few texts are run repeatedly at one time; a short list keeps their statements prepared.
    // An update's loop may go round a few dozen texts: each pushed out costs a deallocation
    // and a new preparing on the server.
    static constexpr size_t kKept = 32;
    struct Entry {
        explicit Entry(const QString& text) : sql(text) {}
        QString sql;
        std::unique_ptr<detail::NativeStatement> native; // on the engine itself, when it can
        bool nativeTried = false;
        QSqlQuery query; // the driver's, prepared on first need
        bool queryPrepared = false;
        detail::Session session; // the engine's session the driver's statement was prepared on
        bool busy = false;       // a select is reading its rows
        bool catalogue = false;  // reads only the catalogue: a schema change leaves it valid
    };
    std::list<Entry> entries;
    // Catalogue answers by text and values (see keptCatalogueAnswer), valid while the
    // program's schema generation is the one they were read at.
    struct Answer {
        QList<QSqlField> fields;
        std::vector<QVariantList> rows;
        bool tableList = false; // lists tables and views alone
    };
    QHash<QString, Answer> answers;
    quint64 answersGeneration = 0;
    quint64 missGeneration = 0; // the generation when the answer missing was looked up
    bool schemaChangedInTransaction = false;
    // Where the statements dropped inside a PostgreSQL transaction leave the commands that free
    // them, to go with the next statement instead of a round trip each; unset elsewhere.
    std::function<bool()> deferring;
    QList<QByteArray>* deferred = nullptr;
    void retire(Entry& e) {
        if (!e.native || !deferred || !deferring || !deferring())
            return;
        QByteArray command = e.native->detach();
        if (!command.isEmpty())
            deferred->append(std::move(command));
    }
    template <class Pred> void removeIf(Pred pred) {
        entries.remove_if([&](Entry& e) {
            if (!pred(e))
                return false;
            retire(e);
            return true;
        });
    }
    // The texts run once lately, unprepared: one that comes back is prepared and kept.
    std::vector<size_t> seen = std::vector<size_t>(64, 0);
    size_t seenNext = 0;
    // Whether a text is seen here for the first time lately; it is noted as seen either way.
    bool firstSight(const QString& sql) {
        const size_t h = qHash(sql) | 1; // 0 marks an empty place
        if (std::find(seen.begin(), seen.end(), h) != seen.end())
            return false;
        seen[seenNext] = h;
        seenNext = (seenNext + 1) % seen.size();
        return true;
    }

    Entry* find(const QString& sql) {
        for (Entry& e : entries)
            if (e.sql == sql)
                return &e;
        return nullptr;
    }
    // The entry of that text, first in the list; a new one (not prepared yet) when missing.
    Entry& entry(const QString& sql) {
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->sql == sql) {
                if (it != entries.begin())
                    entries.splice(entries.begin(), entries, it);
                return entries.front();
            }
        entries.emplace_front(sql);
        if (entries.size() > kKept)
            for (auto it = std::prev(entries.end()); it != entries.begin(); --it)
                if (!it->busy) {
                    retire(*it);
                    entries.erase(it);
                    break;
                }
        return entries.front();
    }
    // Clearing keeps the entries whose rows are being read: their readers still hold them.
    void clear() {
        removeIf([](const Entry& e) { return !e.busy; });
    }
    // After a schema change: a statement of the PostgreSQL catalogue keeps its columns and the
    // server plans it again itself, so only the others go.
    void clearAfterSchemaChange(TTypeBase engine) {
        removeIf([&](const Entry& e) { return !e.busy && !(e.catalogue && engine == tbPostGre); });
    }
    // The driver's statement of the entry, prepared anew when missing or when the driver's
    // session has changed under it since. Throws ado::Error with the driver's text; an entry
    // with no statement at all is then not kept.
    QSqlQuery& driverStatement(Entry& e, const QSqlDatabase& db, QString* lastError) {
        const detail::Session now = detail::sessionOf(db);
        if (e.queryPrepared && e.session == now)
            return e.query;
        e.query = QSqlQuery();
        e.queryPrepared = false;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(e.sql)) {
            *lastError = driverText(q.lastError());
            const QString code = q.lastError().nativeErrorCode();
            if (!e.native && !e.busy)
                entries.remove_if([&](const Entry& x) { return &x == &e; });
            throw Error(*lastError, code);
        }
        e.query = std::move(q);
        e.queryPrepared = true;
        e.session = now;
        return e.query;
    }
};

namespace {

// Bumped by every schema change on any connection of the program (and by a commit that made
// one): the catalogue answers kept at another generation are dropped.
std::atomic<quint64> gSchemaGeneration{1};

QString answerKey(const QString& sql, const QVariantList& values) {
    QString key = sql;
    for (const QVariant& v : values)
        key += v.isNull() ? QStringLiteral("\x1f\x1e") : u'\x1f' + v.toString();
    return key;
}

QString uniqueConnectionName() {
    static std::atomic<quint64> counter{0};
    // The counter's address keeps names apart when a loaded library carries its own copy.
    return QStringLiteral("kalmora_ado_%1_%2_%3")
        .arg(++counter)
        .arg(quintptr(QThread::currentThreadId()), 0, 16)
        .arg(quintptr(&counter), 0, 16);
}

TTypeBase engineOfDriver(const QString& driver, TTypeBase resolved) {
    if (driver == QLatin1String("QSQLITE"))
        return tbSQLite;
    if (driver == QLatin1String("QPSQL"))
        return tbPostGre;
    if (driver == QLatin1String("QMYSQL"))
        return tbMySql;
    return resolved;
}

QString driverText(const QSqlError& e) {
    QString t = e.databaseText().trimmed();
    const QString d = e.driverText().trimmed();
    // SQLite's words for no error, left by a refusal of the driver itself (several statements
    // in one text): the driver's words say why.
    if (t.isEmpty() || t == QLatin1String("not an error"))
        return d;
    return t;
}

} // namespace

Connection::Connection() : cache_(std::make_unique<Cache>()), name_(uniqueConnectionName()) {
    cache_->deferring = [this] {
        return engine_ == tbPostGre && inTransaction_ && isOpen() &&
               !detail::sessionTransactionFailed(openDatabase());
    };
    cache_->deferred = &pendingDeallocations_;
}

Connection::Connection(const QString& connectionString) : Connection() {
    connectionString_ = connectionString;
}

Connection::~Connection() {
    close();
}

void Connection::setConnectionString(const QString& connectionString) {
    close();
    connectionString_ = connectionString;
}

QString Connection::provider() const {
    return ConnectionString::parse(connectionString_).value(QStringLiteral("Provider")).trimmed();
}

QString Connection::property(const QString& name) const {
    return ConnectionString::parse(connectionString_).value(name);
}

void Connection::open(const QString& user, const QString& password) {
    close();
    lastError_.clear();
    const DriverTarget t = resolveDriver(connectionString_);
    if (!t.refusal.isEmpty()) {
        lastError_ = t.refusal;
        throw Error(t.refusal);
    }
    if (!QSqlDatabase::isDriverAvailable(t.qtDriver)) {
        lastError_ =
            QStringLiteral("Le pilote %1 n'est pas installé sur ce poste.").arg(t.qtDriver);
        throw Error(lastError_);
    }
    if (t.qtDriver == QLatin1String("QSQLITE") && !QFileInfo(t.database).isFile()) {
        lastError_ =
            QStringLiteral("Le fichier de base de données « %1 » est introuvable.").arg(t.database);
        throw Error(lastError_);
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(t.qtDriver, name_);
        db.setDatabaseName(t.database);
        if (!t.host.isEmpty())
            db.setHostName(t.host);
        if (t.port > 0)
            db.setPort(t.port);
        const QString u = user.isEmpty() ? t.user : user;
        const QString pw = password.isEmpty() ? t.password : password;
        if (!u.isEmpty())
            db.setUserName(u);
        if (!pw.isEmpty())
            db.setPassword(pw);
        if (t.qtDriver == QLatin1String("QSQLITE"))
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        else if (t.qtDriver == QLatin1String("QPSQL"))
            db.setConnectOptions(QStringLiteral("connect_timeout=10"));
        else if (t.qtDriver == QLatin1String("QMYSQL"))
            db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10"));
        if (traceEnabled())
            trace(QStringLiteral("Connexion : ") + maskPasswords(connectionString_) +
                  (u.isEmpty() ? QString() : QStringLiteral(" (utilisateur ") + u + u')'));
        if (!db.open()) {
            lastError_ = driverText(db.lastError());
            if (lastError_.isEmpty())
                lastError_ = QStringLiteral("Connexion impossible.");
        } else {
            engine_ = engineOfDriver(t.qtDriver, t.engine);
        }
    }
    if (engine_ == tbNone) {
        QSqlDatabase::removeDatabase(name_);
        throw Error(lastError_);
    }
    if (engine_ == tbPostGre) {
        execute(QStringLiteral("SET client_min_messages TO WARNING"));
        // A SQL_ASCII database keeps whatever bytes it was given, old Windows-1252 texts among
        // them: its session takes them as they are, and sends them back as they were read.
        QSqlQuery q(database());
        if (q.exec(QStringLiteral("SHOW server_encoding")) && q.next() &&
            q.value(0).toString() == QLatin1String("SQL_ASCII")) {
            q.finish();
            execute(QStringLiteral("SET client_encoding TO 'SQL_ASCII'"));
            // The old stations wrote Windows-1252 there, whose bytes the columns' lengths count.
            detail::writeWindowsTexts(detail::sessionOf(database()).handle);
        }
    }
    if (engine_ == tbSQLite) {
        const QVariant handle = database().driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
            const char* err =
                detail::registerTextFunctions(*static_cast<sqlite3* const*>(handle.constData()));
            if (*err)
                throw Error(QString::fromUtf8(err));
        }
    }
}

bool Connection::keptCatalogueAnswer(const QString& sql, const QVariantList& values,
                                     QList<QSqlField>* fields, std::vector<QVariantList>* rows) {
    if (engine_ != tbPostGre || !isOpen())
        return false;
    const quint64 now = gSchemaGeneration.load();
    cache_->missGeneration = now;
    if (cache_->answersGeneration != now) {
        cache_->answers.clear();
        cache_->answersGeneration = now;
        return false;
    }
    const auto it = cache_->answers.constFind(answerKey(sql, values));
    // A failed transaction refuses the read: the engine's words stand.
    if (it == cache_->answers.constEnd() || detail::sessionTransactionFailed(openDatabase()))
        return false;
    *fields = it->fields;
    *rows = it->rows;
    return true;
}

void Connection::keepCatalogueAnswer(const QString& sql, const QVariantList& values,
                                     const QList<QSqlField>& fields,
                                     const std::vector<QVariantList>& rows) {
    // A change since the lookup (another connection's) may be in the answer or not.
    if (engine_ != tbPostGre || !isOpen() || cache_->missGeneration != gSchemaGeneration.load() ||
        cache_->answersGeneration != cache_->missGeneration || !detail::steadyCatalogueRead(sql))
        return;
    if (cache_->answers.size() >= 512) // a bound on what a long run keeps
        cache_->answers.clear();
    cache_->answers.insert(answerKey(sql, values), {fields, rows, detail::readsTableListOnly(sql)});
}

void Connection::aboutToSend(const QString& sql) {
    if (engine_ != tbPostGre)
        return;
    const detail::SchemaEffect effect = detail::schemaEffect(sql);
    if (effect == detail::SchemaEffect::None)
        return;
    if (inTransaction_)
        cache_->schemaChangedInTransaction = true;
    forgetCatalogue(effect == detail::SchemaEffect::Any);
}

void Connection::forgetCatalogue(bool everything) {
    const quint64 before = gSchemaGeneration.fetch_add(1);
    if (everything || cache_->answersGeneration != before)
        cache_->answers.clear();
    else
        for (auto it = cache_->answers.begin(); it != cache_->answers.end();)
            it = it->tableList ? std::next(it) : cache_->answers.erase(it);
    cache_->answersGeneration = before + 1;
}

quint64 Connection::catalogueGeneration() {
    return gSchemaGeneration.load();
}

void Connection::close() {
    if (engine_ != tbNone)
        gSchemaGeneration.fetch_add(1); // another session may open in its place
    cache_->answers.clear();
    cache_->schemaChangedInTransaction = false;
    pendingRelease_.clear();
    pendingOpened_.clear();
    pendingSavepoint_.clear();
    statementSavepoint_ = StatementSavepoint::None;
    cache_->clear();
    pendingDeallocations_.clear(); // the session frees its statements as it ends
    if (!QSqlDatabase::contains(name_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        detail::forgetSiteTexts(detail::sessionOf(db).handle);
        if (db.isOpen()) {
            if (inTransaction_)
                db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name_);
    engine_ = tbNone;
    inTransaction_ = false;
    jetRegistered_ = false;
}

bool Connection::isOpen() const {
    return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

QString Connection::driverName() const {
    return isOpen() ? QSqlDatabase::database(name_, false).driverName() : QString();
}

QSqlDatabase Connection::database() const {
    flushRelease();
    return openDatabase();
}

QSqlDatabase Connection::openDatabase() const {
    if (!isOpen())
        throw Error(QStringLiteral("La connexion n'est pas ouverte."));
    return QSqlDatabase::database(name_, false);
}

void Connection::releaseSavepointLater(const QString& name) {
    if (engine_ != tbPostGre || !inTransaction_) {
        execute(QStringLiteral("RELEASE SAVEPOINT ") + name);
        return;
    }
    // A savepoint waiting goes before the release, which may be its own.
    if (!pendingOpened_.isEmpty() || !pendingSavepoint_.isEmpty())
        flushRelease();
    pendingRelease_ << name;
}

// Whatever reaches the server goes through database(): the release and savepoint waiting are
// sent first, in one round trip. A failure is left to the next statement, as the aborted
// transaction refuses it.
void Connection::flushRelease() const {
    const QList<QByteArray> commands = pendingCommands();
    if (commands.isEmpty())
        return;
    const bool savepoint = !pendingSavepoint_.isEmpty();
    const bool opened = !pendingOpened_.isEmpty();
    pendingCommandsSent(-1);
    if (!isOpen()) {
        if (savepoint)
            statementSavepoint_ = StatementSavepoint::Refused;
        openedRefused_ = opened;
        return;
    }
    const QString sql = QString::fromUtf8(commands.join("; "));
    bool ok = true;
    try {
        ok = commands.size() > 1 &&
             detail::runPgCommands(QSqlDatabase::database(name_, false), sql);
        if (!ok) {
            QSqlQuery q(QSqlDatabase::database(name_, false));
            for (const QByteArray& c : commands)
                if (!q.exec(QString::fromUtf8(c))) {
                    lastError_ = driverText(q.lastError());
                    break;
                }
            ok = !q.lastError().isValid();
        }
    } catch (const Error& e) {
        lastError_ = e.message();
        ok = false;
    }
    if (!ok && savepoint)
        statementSavepoint_ = StatementSavepoint::Refused;
    if (!ok && opened)
        openedRefused_ = true;
}

bool Connection::savepointWithNext(const QString& name) {
    if (engine_ != tbPostGre || !inTransaction_ || !pendingOpened_.isEmpty() || !isOpen())
        return false;
    const QSqlDatabase db = openDatabase();
    if (detail::sessionInTransaction(db) != 1 || detail::sessionTransactionFailed(db))
        return false;
    pendingOpened_ = name;
    openedLast_ = !pendingSavepoint_.isEmpty();
    openedRefused_ = false;
    return true;
}

qsizetype Connection::deallocationsReady() const {
    // A failed transaction refuses them, and the rollback to its savepoint must go first.
    if (pendingDeallocations_.isEmpty() || !isOpen() ||
        detail::sessionTransactionFailed(openDatabase()))
        return 0;
    return pendingDeallocations_.size();
}

QList<QByteArray> Connection::pendingCommands() const {
    deallocationsOut_ = deallocationsReady();
    return pendingDeallocations_.mid(0, deallocationsOut_) + savepointCommands();
}

QList<QByteArray> Connection::savepointCommands() const {
    QList<QByteArray> out;
    for (const QString& name : pendingRelease_)
        out << "RELEASE SAVEPOINT " + name.toUtf8();
    if (!pendingOpened_.isEmpty() && !openedLast_)
        out << "SAVEPOINT " + pendingOpened_.toUtf8();
    if (!pendingSavepoint_.isEmpty())
        out << "SAVEPOINT " + pendingSavepoint_.toUtf8();
    if (!pendingOpened_.isEmpty() && openedLast_)
        out << "SAVEPOINT " + pendingOpened_.toUtf8();
    return out;
}

void Connection::pendingCommandsSent(qsizetype failed) const {
    // The freeings that went are those pendingCommands gave, the first ones.
    const qsizetype freed = qMin(deallocationsOut_, pendingDeallocations_.size());
    const QList<QByteArray> commands = pendingDeallocations_.mid(0, freed) + savepointCommands();
    // The freeing of a statement kept is the layer's own business, as when it went alone.
    if (traceEnabled())
        for (const QByteArray& c : commands.mid(freed))
            trace(QString::fromUtf8(c));
    const bool refused = failed >= 0 && failed < commands.size();
    if (!pendingSavepoint_.isEmpty())
        statementSavepoint_ = refused ? StatementSavepoint::Refused : StatementSavepoint::Set;
    if (!pendingOpened_.isEmpty())
        openedRefused_ = refused;
    openedLast_ = false;
    pendingRelease_.clear();
    pendingOpened_.clear();
    pendingSavepoint_.clear();
    pendingDeallocations_.remove(0, freed);
    deallocationsOut_ = 0;
}

void Connection::beginStatementSavepoint(const QString& name) {
    if (statementSavepoint_ != StatementSavepoint::None)
        throw Error(QStringLiteral("Un point de sauvegarde de requête est déjà ouvert."));
    statementSavepointName_ = name;
    if (engine_ != tbPostGre || !inTransaction_) {
        execute(QStringLiteral("SAVEPOINT ") + name); // throws: no savepoint
        statementSavepoint_ = StatementSavepoint::Set;
        return;
    }
    pendingSavepoint_ = name;
    statementSavepoint_ = StatementSavepoint::Waiting;
}

void Connection::endStatementSavepoint(bool ok) {
    const StatementSavepoint state = statementSavepoint_;
    statementSavepoint_ = StatementSavepoint::None;
    if (state == StatementSavepoint::Waiting) {
        // Nothing reached the server since: nothing to undo, nothing set.
        pendingSavepoint_.clear();
        return;
    }
    if (state != StatementSavepoint::Set)
        return;
    if (!ok)
        execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + statementSavepointName_);
    releaseSavepointLater(statementSavepointName_);
}

void Connection::beginTrans(bool reserveWrites) {
    if (inTransaction_)
        throw Error(QStringLiteral("Une transaction est déjà en cours sur cette connexion."));
    QSqlDatabase db = database();
    if (reserveWrites && engine_ == tbSQLite) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            lastError_ = driverText(q.lastError());
            throw Error(lastError_);
        }
        inTransaction_ = true;
        return;
    }
    if (!db.transaction()) {
        lastError_ = driverText(db.lastError());
        throw Error(lastError_);
    }
    inTransaction_ = true;
}

void Connection::commitTrans() {
    if (!inTransaction_)
        return;
    // On PostgreSQL what waits goes with the commit, in one round trip; a command refused there
    // fails the commit with the engine's words.
    std::optional<QString> refused;
    bool sent = false;
    if (engine_ == tbPostGre && commandsWaiting() && isOpen() &&
        !detail::sessionTransactionFailed(openDatabase())) {
        QList<QByteArray> commands = pendingCommands();
        commands << "COMMIT";
        try {
            sent = detail::runPgCommands(openDatabase(), QString::fromUtf8(commands.join("; ")));
        } catch (const Error& e) {
            refused = e.message();
            sent = true;
        }
        if (sent)
            pendingCommandsSent(-1);
    }
    QSqlDatabase db = sent ? openDatabase() : database();
    keepStatementsOverTransaction();
    const bool ok = sent ? !refused : db.commit();
    inTransaction_ = false;
    if (std::exchange(cache_->schemaChangedInTransaction, false)) {
        // The other connections see the changes now; this one's answers already hold them.
        const quint64 before = gSchemaGeneration.fetch_add(1);
        if (cache_->answersGeneration == before)
            cache_->answersGeneration = before + 1;
    }
    if (!ok)
        forgetCatalogue(true);
    if (!ok) {
        lastError_ = refused ? *refused : driverText(db.lastError());
        db.rollback();
        throw Error(lastError_);
    }
}

bool Connection::transactionEnded() const {
    return inTransaction_ && isOpen() && detail::sessionInTransaction(openDatabase()) == 0;
}

bool Connection::transactionAborted() const {
    // A session lost under a transaction (the server restarted, the connection cut) took the
    // transaction with it.
    if (!isOpen())
        return inTransaction_;
    return detail::sessionTransactionFailed(openDatabase());
}

void Connection::requireLiveTransaction() const {
    // lastError keeps the engine's text of the error that ended the transaction.
    if (transactionEnded())
        throw Error(QStringLiteral("La transaction en cours a été annulée par la base de "
                                   "données après une erreur : la requête n'est pas exécutée."));
}

void Connection::rollbackTrans() {
    if (!inTransaction_)
        return;
    cache_->schemaChangedInTransaction = false;
    forgetCatalogue(true);   // answers read since the transaction began may hold its changes
    pendingRelease_.clear(); // the rollback ends the savepoint too
    pendingOpened_.clear();
    pendingSavepoint_.clear();
    statementSavepoint_ = StatementSavepoint::None;
    if (!isOpen()) {
        inTransaction_ = false; // the lost session took its transaction with it
        return;
    }
    QSqlDatabase db = database();
    keepStatementsOverTransaction();
    const bool ended = transactionEnded();
    inTransaction_ = false;
    if (ended)
        return; // the engine has already rolled it back
    if (!db.rollback()) {
        lastError_ = driverText(db.lastError());
        throw Error(lastError_);
    }
}

void Connection::keepStatementsOverTransaction() {
    // A PostgreSQL statement belongs to the session, not the transaction, and holds nothing
    // once its rows are read: it stays prepared. Elsewhere finished statements release their
    // locks before the transaction ends.
    if (engine_ != tbPostGre)
        cache_->clear();
}

bool Connection::executeWithPending(const QString& sql, int* rows) {
    if (engine_ != tbPostGre || !isOpen())
        return false;
    if (!inTransaction_ || !commandsWaiting()) {
        if (!detail::windowsText(openDatabase(), sql))
            return false;
        QSqlDatabase db = database(); // sends what waits outside a transaction
        if (traceEnabled())
            trace(sql);
        try {
            if (!detail::runPgCommands(db, sql, rows))
                return false;
        } catch (const Error& e) {
            lastError_ = e.message();
            throw;
        }
        if (detail::looksLikeDdl(sql))
            cache_->clearAfterSchemaChange(engine_);
        return true;
    }
    QList<QByteArray> commands = pendingCommands();
    const qsizetype pending = commands.size();
    commands << sql.toUtf8();
    qsizetype failed = -1;
    try {
        if (!detail::runPgCommands(openDatabase(), QString::fromUtf8(commands.join("; ")), rows,
                                   &failed))
            return false;
    } catch (const Error& e) {
        pendingCommandsSent(failed >= 0 && failed < pending ? failed : -1);
        if (traceEnabled())
            trace(sql);
        lastError_ = e.message();
        throw;
    }
    pendingCommandsSent(-1);
    if (traceEnabled())
        trace(sql);
    if (detail::looksLikeDdl(sql))
        cache_->clearAfterSchemaChange(engine_); // kept statements may read the old columns
    return true;
}

bool Connection::readWithPending(const QString& sql, const QVariantList& values,
                                 QList<QSqlField>* fields, std::vector<QVariantList>* rows) {
    if (engine_ != tbPostGre || !inTransaction_ ||
        !commandsWaiting() || !isOpen())
        return false;
    const QList<QByteArray> before = pendingCommands();
    std::vector<detail::PgColumn> columns;
    qsizetype failed = -1;
    bool unread = false;
    try {
        if (!detail::readPgOnce(openDatabase(), sql, values, before, &columns, rows, &failed,
                                &unread)) {
            if (unread)
                pendingCommandsSent(-1); // they went with the read, which the driver runs again
            return false;
        }
    } catch (const Error& e) {
        pendingCommandsSent(failed);
        lastError_ = e.message();
        throw;
    }
    pendingCommandsSent(-1);
    fields->clear();
    for (const detail::PgColumn& c : columns) {
        QSqlField f(c.name, c.type);
        f.setLength(c.length);
        f.setPrecision(c.precision);
        fields->append(f);
    }
    return true;
}

bool Connection::executeGroup(const QStringList& texts, const QString& name, qsizetype* failed) {
    *failed = -1;
    if (engine_ != tbPostGre || !inTransaction_ || !isOpen() || texts.isEmpty() ||
        statementSavepoint_ != StatementSavepoint::None)
        return false;
    const QSqlDatabase db = openDatabase();
    if (detail::sessionInTransaction(db) != 1 || detail::sessionTransactionFailed(db))
        return false;
    // A text of several commands would shift the places of the answers.
    for (const QString& t : texts)
        if (t.trimmed().isEmpty() || t.contains(u';') || detail::windowsText(db, t))
            return false;
    bool ddl = false;
    for (const QString& t : texts) {
        aboutToSend(t);
        ddl = ddl || detail::looksLikeDdl(t);
    }
    QList<QByteArray> commands = pendingCommands();
    const qsizetype pending = commands.size();
    const QByteArray savepoint = "SAVEPOINT " + name.toUtf8();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            commands << "RELEASE " + savepoint;
        commands << savepoint << texts.at(i).toUtf8();
    }
    auto traced = [&](qsizetype upTo) {
        if (traceEnabled())
            for (qsizetype i = 0; i <= upTo && i < texts.size(); ++i)
                trace(texts.at(i));
    };
    qsizetype at = -1;
    try {
        if (!detail::runPgCommands(db, QString::fromUtf8(commands.join("; ")), nullptr, &at))
            return false;
    } catch (const Error& e) {
        lastError_ = e.message();
        if (ddl)
            cache_->clearAfterSchemaChange(engine_);
        if (at < pending) {
            // A command waiting was refused: the first text takes its words, as alone.
            pendingCommandsSent(at);
            *failed = 0;
            traced(0);
            throw;
        }
        pendingCommandsSent(-1);
        // Its savepoint, then the text, then the release: three commands a text.
        const qsizetype j = at - pending;
        *failed = j / 3;
        traced(*failed);
        if (j % 3 != 0) {
            try {
                execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
                releaseSavepointLater(name);
            } catch (const Error&) {
            }
            lastError_ = e.message();
        }
        throw;
    }
    pendingCommandsSent(-1);
    traced(texts.size());
    pendingRelease_ << name;
    if (ddl)
        cache_->clearAfterSchemaChange(engine_); // kept statements may read the old columns
    return true;
}

bool Connection::commandsWaiting() const {
    return savepointCommandsWaiting() || deallocationsReady() > 0;
}

bool Connection::savepointCommandsWaiting() const {
    return !pendingRelease_.isEmpty() || !pendingOpened_.isEmpty() || !pendingSavepoint_.isEmpty();
}

int Connection::execute(const QString& sql) {
    requireLiveTransaction();
    aboutToSend(sql);
    // On PostgreSQL a savepoint opened in a live transaction, outside a statement's own and
    // with nothing else waiting (a release that may fail), waits for the next statement and goes
    // with it: it cannot fail there, and a step opens one per row it changes.
    static const QRegularExpression opening(
        QStringLiteral("^SAVEPOINT\\s+([A-Za-z_][A-Za-z0-9_]*)$"),
        QRegularExpression::CaseInsensitiveOption);
    // A statement's freeing waiting cannot fail: the savepoint may wait with it.
    if (engine_ == tbPostGre && inTransaction_ && statementSavepoint_ == StatementSavepoint::None &&
        !savepointCommandsWaiting() && isOpen()) {
        const QRegularExpressionMatch m = opening.match(sql.trimmed());
        if (m.hasMatch() && detail::sessionInTransaction(openDatabase()) == 1 &&
            !detail::sessionTransactionFailed(openDatabase())) {
            pendingOpened_ = m.captured(1);
            return 0;
        }
    }
    // The release and savepoint waiting go with the text, in one round trip.
    int sent = 0;
    if (executeWithPending(sql, &sent))
        return sent;
    QSqlQuery q(database());
    if (traceEnabled())
        trace(sql);
    if (!q.exec(sql)) {
        lastError_ = driverText(q.lastError());
        throw Error(lastError_, q.lastError().nativeErrorCode());
    }
    const int n = q.numRowsAffected();
    if (detail::looksLikeDdl(sql))
        cache_->clearAfterSchemaChange(engine_); // kept statements may read the old columns
    return n;
}

QSqlQuery& Connection::preparedStatement(const QString& sql) {
    const QSqlDatabase db = database();
    return cache_->driverStatement(cache_->entry(sql), db, &lastError_);
}

void Connection::openPrepared(const QString& sql, const QVariantList& values,
                              const std::function<void(QSqlQuery& q)>& read, bool catalogue) {
    requireLiveTransaction();
    if (!catalogue)
        aboutToSend(sql);
    QSqlDatabase db = database();
    auto run = [&](QSqlQuery& q) {
        for (qsizetype i = 0; i < values.size(); ++i)
            q.bindValue(int(i), values.at(i));
        struct Finish {
            QSqlQuery& q;
            ~Finish() { q.finish(); }
        } finish{q};
        if (!q.exec()) {
            lastError_ = driverText(q.lastError());
            throw Error(lastError_, q.lastError().nativeErrorCode());
        }
        read(q);
    };
    Cache::Entry& e = cache_->entry(sql);
    e.catalogue = catalogue;
    if (e.busy) {
        // The same text while its rows are read elsewhere: a statement of its own.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(sql)) {
            lastError_ = driverText(q.lastError());
            throw Error(lastError_, q.lastError().nativeErrorCode());
        }
        run(q);
        return;
    }
    QSqlQuery& q = cache_->driverStatement(e, db, &lastError_);
    struct Busy {
        Cache::Entry& e;
        explicit Busy(Cache::Entry& entry) : e(entry) { e.busy = true; }
        ~Busy() { e.busy = false; }
    } busy(e);
    run(q);
}

int Connection::executePrepared(const QString& sql, const QVariantList& values) {
    requireLiveTransaction();
    aboutToSend(sql);
    if (commandsWaiting()) {
        // A statement kept prepared takes the commands waiting in its own round trip. One not
        // prepared yet goes after them: a text the engine refuses would fail the transaction
        // before its savepoint.
        Cache::Entry* kept = cache_->find(sql);
        if (kept && kept->native && isOpen()) {
            int rows = 0;
            qsizetype failed = -1;
            const QList<QByteArray> before = pendingCommands();
            try {
                if (kept->native->runPipelined(before, &values, 1, &rows, &failed)) {
                    pendingCommandsSent(-1);
                    return rows;
                }
            } catch (const Error& err) {
                pendingCommandsSent(failed);
                lastError_ = err.message();
                throw;
            }
        }
    }
    // On PostgreSQL a text met for the first time runs unprepared, with the commands waiting,
    // in one round trip: many texts are built for one row and never come back, and preparing,
    // describing and freeing each would cost three more. One that comes back while commands
    // wait is prepared, described and run with them, in one round trip too, and kept.
    if (engine_ == tbPostGre && !cache_->find(sql) && isOpen()) {
        const bool first = cache_->firstSight(sql);
        if (first || commandsWaiting()) {
            int rows = 0;
            qsizetype failed = -1;
            const QList<QByteArray> before = pendingCommands();
            std::unique_ptr<detail::NativeStatement> made;
            auto keep = [&] {
                if (!made)
                    return;
                Cache::Entry& e = cache_->entry(sql);
                e.nativeTried = true;
                e.native = std::move(made);
            };
            try {
                if (first ? detail::runPgOnce(openDatabase(), sql, values, before, &rows, &failed)
                          : detail::preparePgOnce(openDatabase(), sql, values, before, &made,
                                                  &rows, &failed)) {
                    pendingCommandsSent(-1);
                    keep();
                    return rows;
                }
            } catch (const Error& err) {
                pendingCommandsSent(failed);
                keep();
                lastError_ = err.message();
                throw;
            }
        }
    }
    QSqlDatabase db = database();
    Cache::Entry& e = cache_->entry(sql);
    if (!e.nativeTried) {
        e.nativeTried = true;
        try {
            e.native = detail::prepareNative(db, sql);
        } catch (const Error& err) {
            lastError_ = err.message();
            cache_->entries.pop_front();
            throw;
        }
    }
    int rows = 0;
    try {
        if (e.native && e.native->run(values, &rows))
            return rows;
    } catch (const Error& err) {
        lastError_ = err.message();
        throw;
    }
    QSqlQuery& q = preparedStatement(sql);
    for (qsizetype i = 0; i < values.size(); ++i)
        q.bindValue(int(i), values.at(i));
    if (!q.exec()) {
        lastError_ = driverText(q.lastError());
        const QString code = q.lastError().nativeErrorCode();
        q.finish();
        throw Error(lastError_, code);
    }
    rows = q.numRowsAffected();
    q.finish();
    return rows;
}

int Connection::executeBatch(const QString& sql, const std::vector<QVariantList>& rows,
                             qsizetype* failedRow) {
    if (failedRow)
        *failedRow = -1;
    requireLiveTransaction();
    aboutToSend(sql);
    auto oneByOne = [&] {
        int total = 0;
        if (rows.empty())
            return total;
        if (failedRow)
            *failedRow = 0;
        if (rows.size() > 1)
            cache_->firstSight(sql); // prepared at once: the other rows follow
        total += qMax(0, executePrepared(sql, rows.front()));
        if (failedRow)
            *failedRow = -1;
        // The statement the first run prepared, looked up once for the others.
        Cache::Entry& e = cache_->entry(sql);
        if (e.native && rows.size() > 1) {
            // On PostgreSQL in a transaction the other rows go without waiting for each answer.
            int n = 0;
            qsizetype failed = -1;
            try {
                if (e.native->runPipelined({}, rows.data() + 1, rows.size() - 1, &n, &failed,
                                           true))
                    return total + n;
            } catch (const Error& err) {
                if (failedRow)
                    *failedRow = 1 + failed;
                lastError_ = err.message();
                throw;
            }
        }
        for (size_t i = 1; i < rows.size(); ++i) {
            if (failedRow)
                *failedRow = qsizetype(i);
            int n = 0;
            bool done = false;
            if (e.native) {
                try {
                    done = e.native->run(rows[i], &n);
                } catch (const Error& err) {
                    lastError_ = err.message();
                    throw;
                }
            }
            if (!done)
                n = executePrepared(sql, rows[i]);
            total += qMax(0, n);
        }
        if (failedRow)
            *failedRow = -1;
        return total;
    };
    if (rows.size() < 2 || (engine_ != tbPostGre && engine_ != tbMySql && engine_ != tbSQLite))
        return oneByOne();
    const detail::MultiRowInsert m = detail::multiRowInsert(sql);
    if (m.head.isEmpty() || m.places == 0)
        return oneByOne();
    for (const QVariantList& r : rows)
        if (r.size() != m.places)
            return oneByOne(); // the engine reports the mismatch as it always did
    // Rows per statement: well under the engines' 65,535 places, few enough to keep the
    // statement's text small.
    const int perChunk = qBound(1, 4000 / m.places, 500);
    // A failing statement is undone (with its own transaction, or back to a savepoint in the
    // caller's), then the rows run one by one: the failing row raises its own error, after the
    // rows before it, as it would have alone.
    static const QString savepoint = QStringLiteral("kalmora_batch");
    // The engine's own state, read without a round trip: what waits goes with the savepoint.
    int open = detail::sessionInTransaction(openDatabase());
    if (open < 0 && engine_ == tbMySql) {
        QSqlQuery q(database());
        if (q.exec(QStringLiteral("SELECT @@in_transaction")) && q.next())
            open = q.value(0).toInt() ? 1 : 0;
    }
    if (open < 0)
        return oneByOne();
    const bool own = !inTransaction_ && open <= 0;
    // On PostgreSQL the savepoint goes with the first statement, in its round trip.
    bool withNext = false;
    try {
        if (own)
            beginTrans();
        else if (!(withNext = savepointWithNext(savepoint)))
            execute(QStringLiteral("SAVEPOINT ") + savepoint);
    } catch (const Error&) {
        return oneByOne(); // the first row meets whatever refused, as it would have alone
    }
    int total = 0;
    bool failed = false;
    // On PostgreSQL a plain table (and column list) takes the rows by COPY, but for rows one
    // statement holds: it answers in one round trip, COPY in two.
    static const QRegularExpression copyTarget(
        QStringLiteral(
            "^\\s*INSERT\\s+INTO\\s+((?:\\w+|\"[^\"]+\")(?:\\.(?:\\w+|\"[^\"]+\"))?"
            "\\s*(?:\\((?:\\s*(?:\\w+|\"[^\"]+\")\\s*,)*\\s*(?:\\w+|\"[^\"]+\")\\s*\\))?)"
            "\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch target = engine_ == tbPostGre && rows.size() > size_t(perChunk)
                                               ? copyTarget.match(m.head)
                                               : QRegularExpressionMatch();
    bool copied = false;
    if (target.hasMatch()) {
        try {
            copied = detail::copyPgRows(database(), target.captured(1), rows, &total);
        } catch (const Error&) {
            failed = true;
        }
    }
    if (!copied && !failed)
        try {
            QString fullText;
            QVariantList values;
            for (size_t at = 0; at < rows.size(); at += size_t(perChunk)) {
                const int n = int(qMin(rows.size() - at, size_t(perChunk)));
                if (n == perChunk && fullText.isEmpty())
                    fullText = m.text(perChunk);
                values.clear();
                values.reserve(qsizetype(n) * m.places);
                for (int k = 0; k < n; ++k)
                    values += rows[at + size_t(k)];
                total += qMax(0, executePrepared(n == perChunk ? fullText : m.text(n), values));
            }
        } catch (const Error&) {
            failed = true;
        }
    if (own) {
        if (failed) {
            rollbackTrans();
        } else {
            try {
                commitTrans();
            } catch (const Error&) {
                failed = true; // a check deferred to the commit: row by row finds its row
            }
        }
    } else if (failed) {
        if (withNext && (openedRefused_ || pendingOpened_ == savepoint)) {
            // Never set: what went before it was refused, or nothing went.
            if (pendingOpened_ == savepoint)
                pendingOpened_.clear();
            return oneByOne();
        }
        execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
        execute(QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
    } else {
        releaseSavepointLater(savepoint);
    }
    return failed ? oneByOne() : total;
}

void Connection::selectPrepared(const QString& sql, const QVariantList& values,
                                const QStringList& columns,
                                const std::function<void(const QVariantList&)>& row) {
    requireLiveTransaction();
    aboutToSend(sql);
    QSqlDatabase db = database();
    if (traceEnabled()) {
        // Places have no names here: a text that names a secret column shows none of its values.
        const bool secret = isSecretName(sql);
        QStringList shown;
        for (const QVariant& v : values)
            shown << (secret       ? QStringLiteral("***")
                      : v.isNull() ? QStringLiteral("NULL")
                                   : u'\'' + v.toString() + u'\'');
        trace(values.isEmpty()
                  ? sql
                  : sql + QStringLiteral(" [") + shown.join(QStringLiteral(", ")) + u']');
    }
    auto fail = [this](const QSqlQuery& q) {
        lastError_ = driverText(q.lastError());
        throw Error(lastError_, q.lastError().nativeErrorCode());
    };
    Cache::Entry& e = cache_->entry(sql);
    if (e.busy) {
        // The same text again while its rows are read: a statement of its own for this run.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            fail(q);
        for (qsizetype i = 0; i < values.size(); ++i)
            q.bindValue(int(i), values.at(i));
        if (!q.exec())
            fail(q);
        readRows(q, columns, row, sql, values);
        return;
    }
    // Held while the rows are read, so that no nested statement drops it.
    struct Busy {
        Cache::Entry& e;
        explicit Busy(Cache::Entry& entry) : e(entry) { e.busy = true; }
        ~Busy() { e.busy = false; }
    };
    bool prepared = true;
    try {
        Busy busy(e);
        if (!e.nativeTried) {
            e.nativeTried = true;
            prepared = false;
            e.native = detail::prepareNative(db, sql);
            prepared = true;
        }
        if (e.native && e.native->select(values, columns, row))
            return;
        prepared = false;
        QSqlQuery& q = cache_->driverStatement(e, db, &lastError_);
        prepared = true;
        for (qsizetype i = 0; i < values.size(); ++i)
            q.bindValue(int(i), values.at(i));
        struct Finish {
            QSqlQuery& q;
            ~Finish() { q.finish(); }
        } finish{q};
        if (!q.exec())
            fail(q);
        readRows(q, columns, row, sql, values);
    } catch (const Error& err) {
        lastError_ = err.message();
        // A text the engine refused is not kept: the next run reports it again.
        if (!prepared)
            cache_->entries.remove_if([&](const Cache::Entry& x) { return &x == &e; });
        throw;
    }
}

void Connection::readRows(QSqlQuery& q, const QStringList& columns,
                          const std::function<void(const QVariantList&)>& row, const QString& sql,
                          const QVariantList& values) {
    const QSqlRecord rec = q.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    const std::vector<int> picked = detail::pickColumns(names, columns);
    // Every row is read before the first one is handed on: a driver reading its rows as they
    // come (PostgreSQL's) loses them when a row runs another statement.
    std::vector<QVariantList> rows;
    while (q.next()) {
        QVariantList current;
        current.reserve(qsizetype(picked.size()));
        for (int i : picked)
            current << q.value(i);
        detail::mendDriverRow(q, current, picked);
        rows.push_back(std::move(current));
    }
    if (q.lastError().isValid()) {
        lastError_ = driverText(q.lastError());
        throw Error(lastError_, q.lastError().nativeErrorCode());
    }
    q.finish();
    // Texts the driver sent as UTF-8 where the session takes Windows-1252: read again.
    std::vector<QMetaType> types;
    for (int i = 0; i < rec.count(); ++i)
        types.push_back(rec.field(i).metaType());
    std::vector<QVariantList> all;
    if (engine_ == tbPostGre && detail::rereadWithSiteTexts(database(), sql, values, all, types)) {
        rows.clear();
        for (const QVariantList& r : all) {
            QVariantList current;
            for (int i : picked)
                current << r.value(i);
            rows.push_back(std::move(current));
        }
    } else {
        detail::repairSiteTexts(database(), sql, values, rows, picked);
    }
    for (const QVariantList& r : rows)
        row(r);
}

void Connection::dropPreparedStatements() {
    // In a live PostgreSQL transaction what waits goes with the next statement, the freeings too.
    if (engine_ != tbPostGre || !inTransaction_ || !isOpen() ||
        detail::sessionTransactionFailed(openDatabase()))
        flushRelease();
    cache_->clearAfterSchemaChange(engine_);
}

void Connection::registerJetFunctions() {
    if (engine_ != tbSQLite || jetRegistered_)
        return;
    const QVariant handle = database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw Error(QStringLiteral("Fonctions Jet : connexion SQLite inaccessible."));
    sqlite3* h = *static_cast<sqlite3* const*>(handle.constData());
    const char* err = detail::registerJetFunctions(h);
    if (*err)
        throw Error(QString::fromUtf8(err));
    jetRegistered_ = true;
}

void Connection::createSqliteDatabase(const QString& path) {
    if (QFileInfo::exists(path))
        throw Error(QStringLiteral("Le fichier « %1 » existe déjà.").arg(path));
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    QString err;
    if (rc != SQLITE_OK)
        err = QString::fromUtf8(db ? sqlite3_errmsg(db) : "sqlite3_open_v2");
    else if (sqlite3_exec(db, "CREATE TABLE kalmora_new_(a); DROP TABLE kalmora_new_;", nullptr,
                          nullptr, nullptr) != SQLITE_OK)
        err = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    if (!err.isEmpty())
        throw Error(QStringLiteral("Création de la base « %1 » impossible : %2").arg(path, err));
}

} // namespace ado
