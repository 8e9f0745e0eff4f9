/*
 * Runs the plan editor's database requests and keeps the lock that lets one station at a time edit
 * a plan. A connection must be set first, by initConnection or initWithConnection, which also
 * fixes the schema prefix and the database version that later statements depend on. Reads go
 * through select, which catches errors, reports them and returns no rows; writes go through exec,
 * which lets them rise to the caller. The lock is a value in KM_DIV made of holder and time:
 * IsLocked only reads it, while SetLock and UnLock both change it through writeLock, inside a
 * transaction.
 */
#include "UBddRequest.h"

#include "AdoConnection.h"
#include "AdoConnectionSyntax.h"
#include "AdoQuery.h"
#include "Dialogs.h"
#include "PlanLog.h"
#include "UConnection.h"
#include "UUserContext.h"

#include <QRegularExpression>
#include <QSet>
#include <QUuid>

namespace plandesk {

namespace {

// Ids bound in one IN list; longer lists are sent in several statements.
constexpr int kSlice = 500;
// Minutes after which a lock that was not renewed no longer counts.
constexpr int kLockMinutes = 6;

// The schema is joined into the statement text, since an identifier cannot be a bound parameter,
// so its form is checked here. An empty schema is accepted, as are "KM" and "KM." with one closing
// dot.
bool plainSchema(const QString& schema) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*\\.?$"));
    return schema.isEmpty() || re.match(schema).hasMatch();
}

// Three gives ":I0,:I1,:I2", the names under which select and exec bind their values by position.
QString placeholders(int count) {
    QStringList p;
    for (int i = 0; i < count; ++i)
        p << QStringLiteral(":I%1").arg(i);
    return p.join(u',');
}

QVariantList valuesOf(const QStringList& ids) {
    QVariantList v;
    for (const QString& id : ids)
        v << id;
    return v;
}

// Serves only the statement text that shown builds for the log and messages; executed statements
// bind their values.
QString quoted(const QString& s) {
    return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace

// The session id is new for each object, so two editors run by the same user on the same machine
// still count as different lock holders.
TBddRequest::TBddRequest()
    : machine(qvcarto::TUserContext::getUserMachineName()),
      session(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    user = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
}

void TBddRequest::log(const QString& text) const {
    planLog(logFileName, ado::maskPasswords(text));
}

void TBddRequest::failure(const QString& statement, const QString& message) const {
    log(QStringLiteral("Erreur : ") + message + QStringLiteral(" (") + statement + u')');
    dialogs::MessageDlg(QStringLiteral("Une erreur est survenue dans la requête") + QStringLiteral(" (") +
                            ado::maskPasswords(statement) + QStringLiteral(") :") + message,
                        dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
}

// A refused schema asks for no connection at all; initWithConnection then logs the refusal and
// leaves the object without one.
void TBddRequest::initConnection(const QString& conStr, const QString& schem) {
    ado::Connection* c = nullptr;
    if (plainSchema(schem))
        c = qvcarto::Connection::getConnection(conStr);
    initWithConnection(c, conStr, schem);
}

void TBddRequest::initWithConnection(ado::Connection* connection, const QString& conStr,
                                     const QString& schem) {
    log(QStringLiteral("[initConnection] connectString=") + ado::maskPasswords(conStr));
    connectString = conStr;
    // Connection, schema and version are cleared before the check, so that a refused schema does
    // not leave those of an earlier connection in use.
    connectionADO = nullptr;
    schema.clear();
    bddVersion.clear();
    if (!plainSchema(schem)) {
        log(QStringLiteral("[initConnection] schéma refusé : ") + schem);
        return;
    }
    // Stored with its dot so that it can be put straight before a table name: "KM" becomes "KM.",
    // and an empty schema stays empty.
    schema = schem.isEmpty() ? QString() : schem.contains(u'.') ? schem : schem + u'.';
    connectionADO = connection;
    if (!connectionADO)
        return;
    const QString sql = QStringLiteral("SELECT VERSION_BD FROM ") + schema +
                        QStringLiteral("APPLI WHERE APPLI_AP = :I0");
    log(QStringLiteral("getBddVersion SQL=") + shown(sql, {QStringLiteral("CIM")}));
    // Needs schema and connectionADO already set. The title is empty because the statement has
    // just been logged above, and select would log it again.
    const auto rows = select(sql, {QStringLiteral("CIM")}, QString());
    if (!rows.isEmpty())
        bddVersion = rows.last().value(0).trimmed();
    if (bddVersion == QLatin1String("31") && isOracle()) {
        // Oracle's view names its id column ID_EMPL unless the catalogue shows ID_CARTO_EMPL
        oracleViewIdColumn = QStringLiteral("ID_EMPL");
        // Reads the catalogue without the schema prefix. If the read fails or finds nothing, the
        // name set above stays.
        const auto cols = select(QStringLiteral("SELECT COLUMN_NAME FROM ALL_TAB_COLUMNS WHERE "
                                                "TABLE_NAME = :I0 AND COLUMN_NAME = :I1"),
                                 {QStringLiteral("VIEW_CARTO_EMPL"), QStringLiteral("ID_CARTO_EMPL")},
                                 QString());
        if (!cols.isEmpty())
            oracleViewIdColumn = QStringLiteral("ID_CARTO_EMPL");
    }
}

// Sets the version without asking the database: on Oracle with version 31 the id column becomes
// ID_EMPL, even if an earlier catalogue read had found the other name.
void TBddRequest::setBddVersion(const QString& version) {
    bddVersion = version;
    oracleViewIdColumn = version == QLatin1String("31") && isOracle() ? QStringLiteral("ID_EMPL")
                                                                       : QStringLiteral("ID_CARTO_EMPL");
}

bool TBddRequest::isOracle() const {
    return connectString.contains(QStringLiteral("OraOLEDB.Oracle"), Qt::CaseInsensitive);
}

QString TBddRequest::shown(const QString& sql, const QVariantList& params) const {
    QString text = sql;
    // Goes from the highest index down; otherwise replacing ":I1" would also hit the start of
    // ":I10" and leave a stray 0 behind its value.
    for (int i = int(params.size()) - 1; i >= 0; --i)
        text.replace(QStringLiteral(":I%1").arg(i), quoted(params[i].toString()));
    return text;
}

// An empty result may mean no match, no connection or an error; a caller that must tell them apart
// passes failed. Every value comes back as text, one list per row.
QList<QStringList> TBddRequest::select(const QString& sql, const QVariantList& params,
                                       const QString& logTitle, bool* failed) {
    QList<QStringList> rows;
    if (failed)
        *failed = false;
    if (!logTitle.isEmpty())
        log(logTitle + QStringLiteral(" SQL=") + shown(sql, params));
    // No connection counts as a failure but shows no message, unlike a statement that raises an
    // error.
    if (!connectionADO) {
        if (failed)
            *failed = true;
        return rows;
    }
    try {
        qvcarto::Connection::openOnDemand(*connectionADO);
        ado::Query q(*connectionADO);
        q.setSql(sql);
        for (int i = 0; i < params.size(); ++i)
            q.parameters().paramByName(QStringLiteral("I%1").arg(i)).setValue(params[i]);
        q.open();
        while (!q.eof()) {
            QStringList row;
            for (int c = 0; c < q.fieldCount(); ++c)
                row << q.field(c).asString();
            rows << row;
            q.next();
        }
    } catch (const std::exception& e) {
        if (failed)
            *failed = true;
        const auto* ae = dynamic_cast<const ado::Error*>(&e);
        failure(shown(sql, params), ae ? ae->message() : QString::fromUtf8(e.what()));
        // Rows read before the error are dropped, so a caller never works on part of a result.
        return {};
    }
    return rows;
}

// Returns the count given by execSql, or -1 without a connection. Errors are not caught here:
// writeLock relies on the exception to leave its sequence and roll back.
int TBddRequest::exec(const QString& sql, const QVariantList& params, const QString& logTitle) {
    log(logTitle + QStringLiteral(" SQL=") + shown(sql, params));
    if (!connectionADO)
        return -1;
    qvcarto::Connection::openOnDemand(*connectionADO);
    ado::Query q(*connectionADO);
    q.setSql(sql);
    for (int i = 0; i < params.size(); ++i)
        q.parameters().paramByName(QStringLiteral("I%1").arg(i)).setValue(params[i]);
    return q.execSql();
}

QString TBddRequest::getPathProject() {
    const auto rows = select(QStringLiteral("SELECT VALEUR FROM ") + schema +
                                 QStringLiteral("KM_DIV WHERE TYPE = :I0 AND CODE = :I1"),
                             {QStringLiteral("CONF_CARTO"), QStringLiteral("CARTO_PROJET")},
                             QStringLiteral("getPathProject"));
    // When several rows match, the last one read is used; the statement sets no order.
    return rows.isEmpty() ? QString() : rows.last().value(0);
}

QString TBddRequest::getCharSeparator() {
    const auto rows = select(QStringLiteral("SELECT VALEUR FROM ") + schema +
                                 QStringLiteral("KM_DIV WHERE TYPE = :I0 AND CODE = :I1"),
                             {QStringLiteral("CONF_CARTO"), QStringLiteral("CARTO_ID_SEP")},
                             QStringLiteral("getCharSeparator"));
    return rows.isEmpty() ? QString() : rows.last().value(0);
}

int TBddRequest::getMsgHandle() {
    const auto rows = select(QStringLiteral("SELECT VALEUR FROM ") + schema +
                                 QStringLiteral("KM_DIV WHERE CODE = :I0 AND TYPE = :I1"),
                             {QStringLiteral("ID_HANDLE_MSG"), QStringLiteral("CONF_CARTO")},
                             QStringLiteral("getMsgHandle"));
    bool ok = false;
    const int h = rows.isEmpty() ? 0 : rows.last().value(0).trimmed().toInt(&ok);
    // A missing row and text that is not an integer both give 0.
    return ok ? h : 0;
}

std::unique_ptr<TDictionary<QString>> TBddRequest::getMnemoCemetery() {
    auto dict = std::make_unique<TDictionary<QString>>(true);
    const auto rows = select(QStringLiteral("SELECT PLAN_A, NOM_A FROM ") + schema +
                                 QStringLiteral("KM_ADR WHERE FAM_A = :I0"),
                             {QStringLiteral("CIM")}, QStringLiteral("getMnemoCemetery"));
    // Rows lacking either the code or the name are left out, so a missing key means there is no
    // name to show.
    for (const QStringList& r : rows)
        if (!r.value(0).isEmpty() && !r.value(1).isEmpty())
            dict->addItem(r.value(0), new QString(r.value(1)));
    return dict;
}

QString TBddRequest::getNumEmplForIdCarto(const QString& idCarto) {
    if (idCarto.isEmpty() || idCarto == QLatin1String("''") || bddVersion == QLatin1String("31"))
        return {};
    const auto rows = select(QStringLiteral("SELECT NUM_EMPL_COURT FROM ") + schema +
                                 QStringLiteral("KM_CARTO_EMPL WHERE ID_CARTO_EMPL = :I0"),
                             {idCarto}, QStringLiteral("getNumEmplForIdCarto"));
    return rows.isEmpty() ? QString() : rows.last().value(0);
}

// An empty string means that this kind of layer cannot be looked up in this database version;
// isIndexed tests for that before it sends anything. The count must match the number of ids bound,
// since it fixes the placeholders.
QString TBddRequest::indexedStatement(const QString& layerType, int count) const {
    const bool v31 = bddVersion == QLatin1String("31");
    const QString in = QStringLiteral(" IN (") + placeholders(count) + u')';
    if (layerType == QLatin1String("EMPLACEMENT")) {
        if (v31) {
            const QString col = isOracle() ? oracleViewIdColumn : QStringLiteral("ID_CARTO_EMPL");
            return QStringLiteral("SELECT ") + col + QStringLiteral(" FROM ") + schema +
                   QStringLiteral("VIEW_CARTO_EMPL WHERE ") + col + in;
        }
        return QStringLiteral("SELECT ID_CARTO_EMPL FROM ") + schema +
               QStringLiteral("KM_CARTO_EMPL WHERE ID_CARTO_EMPL") + in;
    }
    // Version 31 knows only the EMPLACEMENT lookup, made through the view above.
    if (v31)
        return {};
    if (layerType == QLatin1String("DECOUP1"))
        return QStringLiteral("SELECT PLAN_A FROM ") + schema +
               QStringLiteral("KM_ADR WHERE FAM_A = 'CIM' AND PLAN_A") + in;
    if (layerType == QLatin1String("DECOUP2"))
        return QStringLiteral("SELECT ID_DECOUP1 FROM ") + schema +
               QStringLiteral("KM_SUBDIV WHERE ID_DECOUP1") + in;
    if (layerType == QLatin1String("BATI"))
        return QStringLiteral("SELECT ID_BATI FROM ") + schema +
               QStringLiteral("KM_CARTO_EMPL WHERE ID_BATI") + in;
    return {};
}

bool TBddRequest::isIndexed(const QStringList& ids, const QString& layerType) {
    QStringList wanted;
    for (const QString& id : ids)
        if (!id.isEmpty())
            wanted << id;
    // The statement is built once with a single placeholder, just to learn whether the layer type
    // is supported.
    if (wanted.isEmpty() || indexedStatement(layerType, 1).isEmpty())
        return false;
    // 1200 ids go out as 500, 500 and 200, and the first slice with a match ends the search. A
    // failed slice ends it too, with false, so false does not prove that no id is in use.
    for (int at = 0; at < wanted.size(); at += kSlice) {
        const QStringList slice = wanted.mid(at, kSlice);
        bool failed = false;
        const auto rows = select(indexedStatement(layerType, int(slice.size())), valuesOf(slice),
                                 QStringLiteral("isIndexed"), &failed);
        if (failed)
            return false;
        if (!rows.isEmpty())
            return true;
    }
    return false;
}

QStringList TBddRequest::initAuthorizedEmpl(const QStringList& ids, const QStringList& zones) {
    QStringList out;
    QStringList z;
    for (const QString& s : zones)
        if (!s.isEmpty())
            z << s;
    // Without zones nothing is authorised, and an empty IN list would not be valid SQL.
    if (z.isEmpty())
        return out;
    for (int at = 0; at < ids.size(); at += kSlice) {
        const QStringList slice = ids.mid(at, kSlice);
        QVariantList params = valuesOf(slice);
        QStringList zp;
        // Zone parameters continue the numbering after the ids: two ids and two zones give :I0,:I1
        // for the ids and :I2,:I3 for the zones. The values are appended in that same order, and
        // the two must stay in step.
        for (int i = 0; i < z.size(); ++i)
            zp << QStringLiteral(":I%1").arg(slice.size() + i);
        params += valuesOf(z);
        const QString sql = QStringLiteral("SELECT ID_CARTO_EMPL FROM ") + schema +
                            QStringLiteral("KM_CARTO_EMPL WHERE ID_CARTO_EMPL IN (") +
                            placeholders(int(slice.size())) + QStringLiteral(") AND ID_DECOUP1 IN (") +
                            zp.join(u',') + u')';
        const auto rows = select(sql, params, QStringLiteral("initAuthorizedEmplRequest"));
        QSet<QString> found;
        for (const QStringList& r : rows)
            found.insert(r.value(0));
        // The result is taken from the slice, not from the rows, so it keeps the caller's order
        // and repeats. Ids of a slice whose request failed are left out, that is, not authorised.
        for (const QString& id : slice)
            if (found.contains(id))
                out << id;
    }
    return out;
}

// ---- lock ----

void TBddRequest::setHolderIdentity(const QString& m, const QString& u) {
    // Both names are part of the lock holder; changing them while a lock is held makes this object
    // see its own lock as another station's.
    machine = m;
    user = u;
}

QString TBddRequest::lockHolder() const {
    return machine + u'/' + user + u'/' + session;
}

QDateTime TBddRequest::now() const {
    // The clock, when set, replaces the system time for both writing a lock and judging its age.
    return clock ? clock() : QDateTime::currentDateTimeUtc();
}

// Tries the ISO form first, which SetLock writes, then day-first forms from the longest to the
// shortest. Everything is brought to UTC so that stations can be compared; unreadable text gives
// an invalid time.
QDateTime TBddRequest::parseLockTime(const QString& text) {
    const QString t = text.trimmed();
    QDateTime d = QDateTime::fromString(t, Qt::ISODate);
    if (d.isValid())
        return d.toUTC();
    for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy H:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
        d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d.toUTC(); // the old form is the station's local time
    }
    return {};
}

QString TBddRequest::lockValue() {
    const auto rows = select(QStringLiteral("SELECT VALEUR FROM ") + schema +
                                 QStringLiteral("KM_DIV WHERE TYPE = :I0 AND CODE = :I1"),
                             {QStringLiteral("CONF_CARTO"), QStringLiteral("LOCK")},
                             QStringLiteral("IsLocked"));
    return rows.isEmpty() ? QString() : rows.last().value(0);
}

// True only for a lock of another holder that is still within its time. Text without a ";" does
// not count as a lock.
bool TBddRequest::lockIsFresh(const QString& value) const {
    // The last ";" is the cut, so one inside a machine or user name does not spoil the time after
    // it.
    const qsizetype at = value.lastIndexOf(u';');
    if (value.trimmed().isEmpty() || at < 0)
        return false;
    const QString holder = value.left(at);
    // Our own lock never counts as fresh, which is what lets SetLock renew it and UnLock clear it.
    if (holder.compare(lockHolder(), Qt::CaseInsensitive) == 0)
        return false;
    const QDateTime when = parseLockTime(value.mid(at + 1));
    // a time nobody can read cannot prove the lock fresh; held forever, it would bar every station
    if (!when.isValid())
        return false;
    // A lock written at 10:00:00 holds through 10:05:59 and is over at 10:06:00 exactly. An editor
    // that keeps the plan must therefore call SetLock again within that time.
    return when.addSecs(kLockMinutes * 60) > now();
}

bool TBddRequest::IsLocked() {
    // a site may hold more than one LOCK row (two stations once both inserted one): any fresh
    // one of another station holds the plan
    const auto rows =
        select(QStringLiteral("SELECT VALEUR FROM ") + schema +
                   QStringLiteral("KM_DIV WHERE TYPE = :I0 AND CODE = :I1"),
               {QStringLiteral("CONF_CARTO"), QStringLiteral("LOCK")}, QStringLiteral("IsLocked"));
    for (const QStringList& row : rows)
        if (lockIsFresh(row.value(0)))
            return true;
    return false;
}

// Reads the lock, refuses if another station holds it, then writes only if the value is still the
// one read. That last condition decides between two stations which both found the lock free. With
// takeOnly false, a fresh lock would be overwritten.
bool TBddRequest::writeLock(const QString& newValue, bool takeOnly) {
    if (!connectionADO)
        return false;
    const QString table = schema + QStringLiteral("KM_DIV");
    try {
        qvcarto::Connection::openOnDemand(*connectionADO);
        // SQLite: the write lock is taken first, so the two stations run one after the other
        connectionADO->beginTrans(true);
        const QVariantList key{QStringLiteral("CONF_CARTO"), QStringLiteral("LOCK")};
        const QString where = QStringLiteral(" WHERE TYPE = :I0 AND CODE = :I1");
        bool failed = false;
        auto rows = select(QStringLiteral("SELECT VALEUR FROM ") + table + where, key,
                           QStringLiteral("SetLock"), &failed);
        if (!failed && rows.size() != 1) {
            // No row to lock yet: neither station would see the other's uncommitted insert, so
            // the insert is serialised by a lock on the table (or on its key range) and the row
            // is read again under that lock. Several rows are replaced by one the same way.
            const ado::TTypeBase engine = connectionADO->engine();
            // The second read uses the same condition; MySQL and SQL Server take their lock
            // through the read itself, the others by a statement before it.
            QString again = QStringLiteral("SELECT VALEUR FROM ") + table + where;
            if (engine == ado::tbPostGre || engine == ado::tbOracle)
                exec(QStringLiteral("LOCK TABLE ") + table +
                         QStringLiteral(" IN SHARE ROW EXCLUSIVE MODE"),
                     {}, QStringLiteral("SetLock"));
            else if (engine == ado::tbDB2_400)
                exec(QStringLiteral("LOCK TABLE ") + table + QStringLiteral(" IN EXCLUSIVE MODE"),
                     {}, QStringLiteral("SetLock"));
            else if (engine == ado::tbMySql)
                again += QStringLiteral(" FOR UPDATE");
            else if (engine == ado::tbSQLServer)
                again = QStringLiteral("SELECT VALEUR FROM ") + table +
                        QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)") + where;
            // SQLite already holds its write lock from beginTrans, so its first read still stands;
            // Access also goes on with the first read.
            if (engine != ado::tbSQLite && engine != ado::tbAccess)
                rows = select(again, key, QStringLiteral("SetLock"), &failed);
        }
        // select reports its errors through the flag instead of throwing, so the transaction has
        // to be ended here.
        if (failed) {
            connectionADO->rollbackTrans();
            return false;
        }
        // Every row is judged before anything is deleted, so one fresh lock among several is
        // enough to refuse.
        for (const QStringList& row : rows) {
            if (takeOnly && lockIsFresh(row.value(0))) {
                connectionADO->rollbackTrans();
                return false;
            }
        }
        // Clearing the list sends the code down the insert path, which leaves a single row. The
        // delete and the insert share the transaction, so a failure in between brings the old rows
        // back.
        if (rows.size() > 1) {
            exec(QStringLiteral("DELETE FROM ") + table + where, key, QStringLiteral("SetLock"));
            rows.clear();
        }
        const bool missing = rows.isEmpty();
        const QString read = missing ? QString() : rows.last().value(0);
        // Called between the read and the write, the moment when another station's change would
        // matter.
        if (beforeLockWrite)
            beforeLockWrite();
        int n = 0;
        if (missing) {
            // The insert tests again that no row exists, so a row that has appeared since the read
            // gives a count of 0 rather than a second lock.
            n = exec(QStringLiteral("INSERT INTO ") + table +
                         QStringLiteral(" (TYPE, CODE, VALEUR) SELECT :I0, :I1, :I2 WHERE NOT EXISTS "
                                        "(SELECT 1 FROM ") +
                         table + QStringLiteral(" WHERE TYPE = :I0 AND CODE = :I1)"),
                     {QStringLiteral("CONF_CARTO"), QStringLiteral("LOCK"), newValue},
                     QStringLiteral("SetLock"));
        } else if (read.isEmpty()) {
            // SQL equality does not match NULL, so NULL needs its own test. A lock written by
            // another station meanwhile fails both tests and no row changes.
            n = exec(QStringLiteral("UPDATE ") + table +
                         QStringLiteral(" SET VALEUR = :I2 WHERE TYPE = :I0 AND CODE = :I1 AND "
                                        "(VALEUR IS NULL OR VALEUR = '')"),
                     {QStringLiteral("CONF_CARTO"), QStringLiteral("LOCK"), newValue},
                     QStringLiteral("SetLock"));
        } else {
            // Replaces only the exact value read. If two stations both read the same stale lock,
            // the first update changes it, the second finds no match and returns false.
            n = exec(QStringLiteral("UPDATE ") + table +
                         QStringLiteral(" SET VALEUR = :I2 WHERE TYPE = :I0 AND CODE = :I1 AND VALEUR = :I3"),
                     {QStringLiteral("CONF_CARTO"), QStringLiteral("LOCK"), newValue, read},
                     QStringLiteral("SetLock"));
        }
        // Commits even when no row was changed, which ends the transaction; the count then tells
        // the caller whether the lock was won.
        connectionADO->commitTrans();
        return n >= 1;
    } catch (const std::exception& e) {
        // The error may come from opening the connection, before any transaction has begun, hence
        // the test.
        if (connectionADO->inTransaction())
            connectionADO->rollbackTrans();
        const auto* ae = dynamic_cast<const ado::Error*>(&e);
        failure(QStringLiteral("LOCK"), ae ? ae->message() : QString::fromUtf8(e.what()));
        return false;
    }
}

// Stores the holder, ";" and the UTC time, so calling it again renews the time of our own lock.
// False means that the lock was not written, whether another station holds it or the database
// failed.
bool TBddRequest::SetLock() {
    return writeLock(lockHolder() + u';' + now().toUTC().toString(Qt::ISODate), true);
}

// Goes through the same checks as SetLock, so it returns false and changes nothing when another
// station's lock is still in its time.
bool TBddRequest::UnLock() {
    // only our own lock (or a stale one) is cleared; another station's fresh lock stays
    return writeLock(QString(""), true);
}

} // namespace plandesk
