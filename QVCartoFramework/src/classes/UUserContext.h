#pragma once
// Who works with the map and how that user left it: user, computer, connection string and
// schema prefix, the host's rights code and restricted zones, the cemetery product's program
// version, the log switch, and the per-user display store (theme, label mode, masked layers,
// two options, the rotation of each cemetery) kept in the settings table KM_DIV, rows
// TYPE 'CONF_CARTO', CODE 'CARTO_USER_CONTEXT', PARAM = user, NUMERO 1..n, VALEUR = pieces of
// 150 characters of "THM:v;ETIQ:v;COUCHE_INVIS:a,b;OPT1:v;OPT2:v;CIM_ROT_<code>:deg;".
//
// Without a connection, reading and writing do nothing and report success. A database error
// shows the modal error box "Une erreur est survenue dans la requête (<SQL>) :<message>",
// logs it and gives false; the store in memory keeps its values. Values go to the database as
// bound parameters; the SQL text in logs and boxes shows them quoted.

#include <QHash>
#include <QString>
#include <QStringList>

namespace ado {
class Connection;
}

namespace qvcarto {

class TDictElem {
public:
    explicit TDictElem(const QString& theElm = {}) : strElm(theElm) {}
    const QString& getStrElem() const { return strElm; }
    void setStrElem(const QString& theElm) { strElm = theElm; }

private:
    QString strElm;
};

class TUserContext {
public:
    TUserContext() = default;

    void initUserContext(const QString& userName, const QString& connexionString,
                         const QString& bddShem);
    // The cemetery codes in the order their rotation keys are written.
    void initCemeteryList(const QStringList& lstCemetery);
    QString getUserContext(const QString& theKey);
    bool setUserContext(const QString& theKey, const QString& theValue);

    int getSelectedTheme() const;
    void setSelectedTheme(int idThm);
    int getSelectedLabel() const;
    void setSelectedLabel(int idLabel);
    int getSelectedOPT(const QString& theOpt) const;
    void setSelectedOPT(const QString& theOpt, int idOpt);
    int getRotationForCemetery(const QString& cemeteryName) const;
    void setRotationForCemetery(const QString& cemeteryName, int rotationAngle);

    QStringList getMaskedLayer() const;
    void setMaskedLayer(const QString& layerName);
    void setVisibleLayer(const QString& layerName);

    const QStringList& getLstZones() const { return lstZones; }
    void setLstZones(const QStringList& lstZ) { lstZones = lstZ; }
    // 'A','B' for SQL IN lists (inner quotes doubled); empty when there is no zone.
    QString getLstZonesStr() const;
    int getUserRights() const { return codeUserRight; }
    void setUserRights(int code) { codeUserRight = code; }

    const QString& getUserConnexionString() const { return conStr; }
    const QString& getUserSchema() const { return theSchema; }
    const QString& getUserName() const { return theUser; }
    static QString getUserMachineName();
    bool isAppliVersionNewerThan(int vMajComp, int vMinComp) const;
    int versionMajor() const { return vMaj; }
    int versionMinor() const { return vMin; }

    void setLoggerMode(const QString& theMode);
    const QString& getLoggerMode() const { return loggerMode; }
    bool getEnableLog();
    // "CartoLogs\ZAZLog" + word + "_" + computer + "_" + user + ".log", separators in the
    // names replaced so that a name cannot lead the file elsewhere.
    QString logFileNameFor(const QString& classWord) const;
    const QString& getLogFileName() const { return cLogFileName; }
    void WriteToLog(const QString& text) const;

    ado::Connection* getConnection() const { return connectionADO; }
    const QStringList& keys() const { return lstKeys; }
    // The value of a key in the store; empty when absent.
    QString storedValue(const QString& key) const;
    void Close();

private:
    bool readUserContext();
    bool writeUserContext();
    bool getAppliVersionMaj();
    int numberOf(const QString& key, int absent) const;
    void setNumber(const QString& key, int value, int absent);
    void failure(const QString& operation, const QString& sql, const QString& message);

    QString conStr;
    ado::Connection* connectionADO = nullptr;
    QHash<QString, TDictElem> dictContext;
    QString theUser;
    QString theSchema;
    QStringList lstKeys;
    QString loggerMode;
    bool cWriteToLog = false;
    QString cLogFileName;
    QStringList lstZones;
    int codeUserRight = 0;
    int vMaj = 0;
    int vMin = 0;
};

} // namespace qvcarto
