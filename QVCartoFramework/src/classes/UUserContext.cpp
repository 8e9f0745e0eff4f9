/*
 * Keeps one user's display settings in a memory dictionary and mirrors them to database rows as a
 * single text of key and value items. initUserContext must run first: it sets the user, connection
 * and fixed keys, then loads the rows; initCemeteryList then adds the rotation keys and loads
 * again. The getters read the dictionary only. The setters for a theme, label, option, rotation or
 * layer compare first and, on a change, go through setUserContext, which rewrites the whole text.
 * Database errors are caught in the three query methods and reported through failure.
 */
#include "UUserContext.h"

#include "AdoConnection.h"
#include "AdoQuery.h"
#include "CartoLog_p.h"
#include "Dialogs.h"
#include "QVLocalizationPack.h"
#include "RtlFormat.h"
#include "RtlStrings.h"
#include "StringList.h"
#include "UConnection.h"
#include "UQVUtils.h"

#include <QSysInfo>

namespace qvcarto {

namespace {

constexpr int kPieceLength = 150;

// Ends at the equals sign on purpose: the text for logs appends the quoted user name, the
// statement that runs appends :PARAM.
const QString kWhere = QStringLiteral(" WHERE TYPE='CONF_CARTO' AND CODE='CARTO_USER_CONTEXT' "
                                      "AND PARAM=");

// A name part of a file name: no folder separators.
QString safeNamePart(const QString& name) {
    QString out = name;
    for (QChar& c : out)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.isNull())
            c = QLatin1Char('_');
    return out;
}

// The ado and rtl exceptions carry their own QString message, so they are tried first; what() is
// the fallback and is read as UTF-8.
QString errorMessageOf(const std::exception& e) {
    if (const auto* a = dynamic_cast<const ado::Error*>(&e))
        return a->message();
    if (const auto* r = dynamic_cast<const rtl::Exception*>(&e))
        return r->Message();
    return QString::fromUtf8(e.what());
}

} // namespace

QString TUserContext::getUserMachineName() {
    return QSysInfo::machineHostName();
}

// Uses theUser, so the user name must be set before the file name is built.
QString TUserContext::logFileNameFor(const QString& classWord) const {
    return QStringLiteral("CartoLogs\\ZAZLog") + classWord + QLatin1Char('_') +
           safeNamePart(getUserMachineName()) + QLatin1Char('_') + safeNamePart(theUser) +
           QStringLiteral(".log");
}

void TUserContext::setLoggerMode(const QString& theMode) {
    loggerMode = theMode;
    getEnableLog();
}

// An empty mode and "OFF" in any letter case switch the log off; any other text switches it on.
// The flag WriteToLog tests changes only here, which is why setLoggerMode calls this at once.
bool TUserContext::getEnableLog() {
    cWriteToLog =
        !loggerMode.isEmpty() && loggerMode.compare(QLatin1String("OFF"), Qt::CaseInsensitive) != 0;
    return cWriteToLog;
}

void TUserContext::WriteToLog(const QString& text) const {
    if (cWriteToLog && !cLogFileName.isEmpty())
        cartoAppendLog(cLogFileName, text);
}

void TUserContext::initUserContext(const QString& userName, const QString& connexionString,
                                   const QString& bddShem) {
    conStr = connexionString;
    codeUserRight = 0;
    lstZones.clear();
    theUser = userName;
    cLogFileName = logFileNameFor(QStringLiteral("UserContext"));
    // "dbo" becomes "dbo.", while "dbo." and an empty prefix stay as they are, so the prefix can
    // be put straight before a table name.
    theSchema = bddShem.isEmpty() || bddShem.contains(QLatin1Char('.'))
                    ? bddShem
                    : bddShem + QLatin1Char('.');
    connectionADO = Connection::getConnection(conStr);
    // The order of this list is the order of the items in the stored text. writeUserContext saves
    // these keys and no others.
    lstKeys =
        QStringList{QStringLiteral("THM"), QStringLiteral("ETIQ"), QStringLiteral("COUCHE_INVIS"),
                    QStringLiteral("OPT1"), QStringLiteral("OPT2")};
    // Dropping the old entries first keeps the values of a previous user from showing through for
    // keys the new user has not stored.
    dictContext.clear();
    for (const QString& key : lstKeys)
        dictContext.insert(key, TDictElem());
    readUserContext();
    getAppliVersionMaj();
}

// Must run before the first write: a write replaces all the user's rows with the keys in lstKeys,
// so rotations whose keys are not yet listed would be dropped from the table. A code given twice
// is listed once.
void TUserContext::initCemeteryList(const QStringList& lstCemetery) {
    for (const QString& code : lstCemetery) {
        const QString key = QStringLiteral("CIM_ROT_") + code;
        if (!lstKeys.contains(key))
            lstKeys.append(key);
        dictContext.insert(key, TDictElem(QStringLiteral("0")));
    }
    // The entries were just set to "0"; this second read puts the stored angles over them, and a
    // cemetery without a stored angle stays at 0.
    readUserContext();
}

QString TUserContext::getUserContext(const QString&) {
    readUserContext();
    return {};
}

// The dictionary changes before the write, so after a failed write the new value still holds in
// memory. A key outside lstKeys lives in memory only.
bool TUserContext::setUserContext(const QString& theKey, const QString& theValue) {
    dictContext[theKey].setStrElem(theValue);
    return writeUserContext();
}

QString TUserContext::storedValue(const QString& key) const {
    return dictContext.value(key).getStrElem();
}

void TUserContext::failure(const QString& operation, const QString& sql, const QString& message) {
    dialogs::MessageDlg(TLocalizationPack::Instance().Translate(
                            QStringLiteral("TUserContext"),
                            QStringLiteral("Une erreur est survenue dans la requête")) +
                            QStringLiteral(" (") + sql + QStringLiteral(") :") + message,
                        dialogs::mtError, {dialogs::mbOK});
    WriteToLog(QLatin1Char('<') + operation + QStringLiteral("> Une erreur : ") + message +
               QStringLiteral(" est survenue dans la requête ") + sql);
}

bool TUserContext::readUserContext() {
    if (!connectionADO)
        return true;
    const QString table = theSchema + QStringLiteral("KM_DIV");
    const QString sql = QStringLiteral("SELECT VALEUR FROM ") + table + kWhere +
                        rtl::QuotedStr(theUser) + QStringLiteral(" ORDER BY NUMERO");
    WriteToLog(QStringLiteral("<readUserContext> SQL=") + sql);
    QString joined;
    try {
        Connection::openOnDemand(*connectionADO);
        ado::Query query(*connectionADO);
        query.setSql(QStringLiteral("SELECT VALEUR FROM ") + table + kWhere +
                     QStringLiteral(":PARAM ORDER BY NUMERO"));
        query.parameters().paramByName(QStringLiteral("PARAM")).setValue(theUser);
        // The row order matters: the text is cut every 150 characters wherever that falls, so
        // "OPT1:4;" may end one row as "OPT1:" and start the next as "4;". The pieces are joined
        // before any item is split.
        query.open();
        for (; !query.eof(); query.next())
            joined += query.fieldByName(QStringLiteral("VALEUR")).asString();
        query.close();
    } catch (const std::exception& e) {
        failure(QStringLiteral("readUserContext"), sql, errorMessageOf(e));
        return false;
    }
    // A user without rows keeps the defaults already in the dictionary.
    if (joined.isEmpty())
        return true;
    rtl::TStringList items;
    splitToList(QLatin1Char(';'), joined, &items);
    for (int i = 0; i < items.Count(); ++i) {
        const QString& item = items[i];
        // Keys outside lstKeys are taken in too, and keys the text does not name keep the value
        // they had.
        dictContext[stringBefore(item, QStringLiteral(":"))].setStrElem(
            stringAfter(item, QStringLiteral(":")));
    }
    return true;
}

bool TUserContext::writeUserContext() {
    if (!connectionADO)
        return true;
    QString text;
    for (const QString& key : lstKeys)
        text += key + QLatin1Char(':') + storedValue(key) + QLatin1Char(';');

    const QString table = theSchema + QStringLiteral("KM_DIV");
    const QString quotedUser = rtl::QuotedStr(theUser);
    // sql is set again before each statement, so that the catch block reports the one that was
    // running.
    QString sql = QStringLiteral("SELECT VALEUR FROM ") + table + kWhere + quotedUser;
    const QString operation = QStringLiteral("writeUserContext");
    bool ownTransaction = false;
    try {
        Connection::openOnDemand(*connectionADO);
        WriteToLog(QStringLiteral("<writeUserContext> rqt1 SQL=") + sql);
        ado::Query query(*connectionADO);
        query.setSql(QStringLiteral("SELECT VALEUR FROM ") + table + kWhere +
                     QStringLiteral(":PARAM"));
        query.parameters().paramByName(QStringLiteral("PARAM")).setValue(theUser);
        query.open();
        const bool hasRows = !query.eof();
        query.close();

        // The old rows go and the new ones come together, or neither does.
        if (!connectionADO->inTransaction()) {
            connectionADO->beginTrans();
            // Set only after beginTrans has succeeded. When the caller already has a transaction
            // open, the flag stays false, and commit and rollback are left to that caller.
            ownTransaction = true;
        }
        if (hasRows) {
            sql = QStringLiteral("DELETE FROM ") + table + kWhere + quotedUser;
            WriteToLog(QStringLiteral("<writeUserContext> rqt2 SQL=") + sql);
            query.setSql(QStringLiteral("DELETE FROM ") + table + kWhere +
                         QStringLiteral(":PARAM"));
            query.parameters().paramByName(QStringLiteral("PARAM")).setValue(theUser);
            query.execSql();
        }
        // Division rounded up: 310 characters give (310 + 149) / 150 = 3 rows of 150, 150 and 10,
        // and 300 characters give 449 / 150 = 2.
        const int pieces = int((text.size() + kPieceLength - 1) / kPieceLength);
        for (int i = 1; i <= pieces; ++i) {
            const QString piece = text.mid(qsizetype(i - 1) * kPieceLength, kPieceLength);
            sql = QStringLiteral("INSERT INTO ") + table +
                  QStringLiteral(" (TYPE,CODE,VALEUR,PARAM,NUMERO) VALUES ('CONF_CARTO',"
                                 "'CARTO_USER_CONTEXT',") +
                  rtl::QuotedStr(piece) + QLatin1Char(',') + quotedUser + QLatin1Char(',') +
                  QString::number(i) + QLatin1Char(')');
            WriteToLog(QStringLiteral("<writeUserContext> rqt3 SQL=") + sql);
            query.setSql(QStringLiteral("INSERT INTO ") + table +
                         QStringLiteral(" (TYPE,CODE,VALEUR,PARAM,NUMERO) VALUES ('CONF_CARTO',"
                                        "'CARTO_USER_CONTEXT',:VALEUR,:PARAM,:NUMERO)"));
            query.parameters().paramByName(QStringLiteral("VALEUR")).setValue(piece);
            query.parameters().paramByName(QStringLiteral("PARAM")).setValue(theUser);
            query.parameters().paramByName(QStringLiteral("NUMERO")).setValue(i);
            query.execSql();
        }
        if (ownTransaction)
            connectionADO->commitTrans();
    } catch (const std::exception& e) {
        if (ownTransaction) {
            // An error of the rollback itself is swallowed, so that the box and the log show the
            // error that caused it.
            try {
                connectionADO->rollbackTrans();
            } catch (const std::exception&) {
            }
        }
        failure(operation, sql, errorMessageOf(e));
        return false;
    }
    return true;
}

bool TUserContext::getAppliVersionMaj() {
    if (!connectionADO)
        return true;
    const QString sql = QStringLiteral("SELECT VERSION_PRG FROM ") + theSchema +
                        QStringLiteral("APPLI WHERE APPLI_AP='CIM'");
    WriteToLog(QStringLiteral("<getAppliVersionMaj> SQL=") + sql);
    QString version;
    try {
        Connection::openOnDemand(*connectionADO);
        ado::Query query(*connectionADO);
        query.setSql(sql);
        query.open();
        // With several rows the last one read wins.
        for (; !query.eof(); query.next())
            version = query.fieldByName(QStringLiteral("VERSION_PRG")).asString();
        query.close();
    } catch (const std::exception& e) {
        failure(QStringLiteral("getAppliVersionMaj"), sql, errorMessageOf(e));
        return false;
    }
    // Expects two digits, one separator, then the minor number: "03.12" gives 3 and 12. An empty
    // version leaves both numbers unchanged, 0 and 0 at the start.
    if (!version.isEmpty()) {
        vMaj = rtl::StrToInt(version.left(2));
        vMin = rtl::StrToInt(version.mid(3, 2));
    }
    return true;
}

// An equal version counts as newer. With 3.12 installed, 3.12 and 2.40 give true and 3.13 gives
// false.
bool TUserContext::isAppliVersionNewerThan(int vMajComp, int vMinComp) const {
    // A later major version is newer whatever its minor number.
    return vMaj > vMajComp || (vMaj == vMajComp && vMin >= vMinComp);
}

// A missing key and an empty value both count as absent; the fixed keys start out empty after
// initUserContext.
int TUserContext::numberOf(const QString& key, int absent) const {
    const auto it = dictContext.constFind(key);
    if (it == dictContext.constEnd() || it->getStrElem().isEmpty())
        return absent;
    return rtl::StrToInt(it->getStrElem());
}

// Saves only on a change, since each save rewrites all rows. absent tells what an unset key is
// compared as, so setting exactly that value on an unset key stores nothing.
void TUserContext::setNumber(const QString& key, int value, int absent) {
    if (numberOf(key, absent) != value)
        setUserContext(key, QString::number(value));
}

int TUserContext::getSelectedTheme() const {
    return numberOf(QStringLiteral("THM"), 0);
}

void TUserContext::setSelectedTheme(int idThm) {
    // Compared with -1 although getSelectedTheme reads an unset key as 0: choosing theme 0 for the
    // first time is therefore still saved.
    setNumber(QStringLiteral("THM"), idThm, -1);
}

int TUserContext::getSelectedLabel() const {
    return numberOf(QStringLiteral("ETIQ"), -1);
}

void TUserContext::setSelectedLabel(int idLabel) {
    setNumber(QStringLiteral("ETIQ"), idLabel, -1);
}

int TUserContext::getSelectedOPT(const QString& theOpt) const {
    return numberOf(theOpt, 0);
}

void TUserContext::setSelectedOPT(const QString& theOpt, int idOpt) {
    setNumber(theOpt, idOpt, 0);
}

int TUserContext::getRotationForCemetery(const QString& cemeteryName) const {
    return numberOf(QStringLiteral("CIM_ROT_") + cemeteryName, 0);
}

// The angle reaches the database only for cemeteries announced through initCemeteryList, which
// lists their keys.
void TUserContext::setRotationForCemetery(const QString& cemeteryName, int rotationAngle) {
    setNumber(QStringLiteral("CIM_ROT_") + cemeteryName, rotationAngle, 0);
}

QStringList TUserContext::getMaskedLayer() const {
    rtl::TStringList list;
    splitToList(QLatin1Char(','), storedValue(QStringLiteral("COUCHE_INVIS")), &list);
    return list.toQStringList();
}

namespace {
int indexIgnoringCase(const QStringList& list, const QString& name) {
    for (int i = 0; i < list.size(); ++i)
        if (rtl::AnsiSameText(list[i], name))
            return i;
    return -1;
}

QString joinedLayers(const QStringList& layers) {
    rtl::TStringList list(layers);
    list.SetDelimiter(QLatin1Char(','));
    // In strict mode only the comma separates, so a layer name with blanks is written as it stands
    // and not in quotes.
    list.SetStrictDelimiter(true);
    return list.DelimitedText();
}
} // namespace

// The comparison ignores case, so "Roads" is not added beside "roads", and nothing is written in
// that case.
void TUserContext::setMaskedLayer(const QString& layerName) {
    if (layerName.isEmpty())
        return;
    QStringList masked = getMaskedLayer();
    if (indexIgnoringCase(masked, layerName) >= 0)
        return;
    masked.append(layerName);
    setUserContext(QStringLiteral("COUCHE_INVIS"), joinedLayers(masked));
}

void TUserContext::setVisibleLayer(const QString& layerName) {
    if (layerName.isEmpty())
        return;
    QStringList masked = getMaskedLayer();
    const int at = indexIgnoringCase(masked, layerName);
    if (at < 0)
        return;
    masked.removeAt(at);
    setUserContext(QStringLiteral("COUCHE_INVIS"), joinedLayers(masked));
}

// Empty codes are left out, so a list holding only empty codes also gives an empty text; the
// caller has to drop the IN clause then.
QString TUserContext::getLstZonesStr() const {
    QStringList quoted;
    for (const QString& zone : lstZones)
        if (!zone.isEmpty())
            quoted.append(rtl::QuotedStr(zone));
    return quoted.join(QLatin1Char(','));
}

// Clears the dictionary only; keys, user and connection remain. A write before the next read would
// save the other keys as empty.
void TUserContext::Close() {
    dictContext.clear();
}

} // namespace qvcarto
