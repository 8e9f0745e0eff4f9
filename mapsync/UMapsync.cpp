/*
 * Brings a site's cemetery map to the plan layout: it finds the layers through the site database
 * and the map project, sets the old shapefiles aside, builds new ones with fixed fields and lists
 * them in the project. The steps build on each other's state: getCartoParameters finds the layer
 * names, loadProject their paths and positions, moveFiles their backup paths, and
 * generateNewShapeFile reads the backups to fill the new files. m_created, m_moved and
 * m_projectBefore record what was changed so that restoreAfterFailure can undo it. Results are
 * texts: loadProject and majAppConfigFile return "OK" on success, whereas getCartoParameters,
 * moveFiles and generateNewShapeFile return an empty string.
 */
#include "UMapsync.h"

#include "AdoConnection.h"
#include "AdoConnectionSyntax.h"
#include "AdoFields.h"
#include "AdoOdbc.h"
#include "AdoQuery.h"
#include "Cp1252.h"
#include "GisIniFile.h"
#include "GisLayerSHP.h"
#include "GisPreparedShape.h"
#include "IniFiles.h"
#include "RtlOwnFile.h"
#include "StringList.h"
#include "UJsonAsciiWriter.h"
#include "UKalmoraSection.h"
#include "UMapsyncLog.h"
#include "UQVUtils.h"
#include "USymbolBati.h"
#include "USymbolDecoup.h"
#include "USymbolEmpl.h"
#include "UTTKLSReader.h"
#include "UUserContext.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

namespace mapsync {

using namespace gis;

namespace {

const QString kKalmora = QStringLiteral("KALMORA");
constexpr int kLockMinutes = 6; // the plan editor renews its lock within this time

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

QString withSep(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// Paths of the project may carry the other system's separators.
QString normalised(const QString& path) {
    QString p = path;
    p.replace(u'\\', u'/');
    return p;
}

// Compares without regard to case. An empty first name matches nothing, so a role that was not
// configured is never tied to a layer.
bool sameName(const QString& a, const QString& b) {
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// A field value read as a number; empty gives def; other text fails the step.
double numberOf(const QVariant& v, const QString& field, double def) {
    if (!v.isValid() || v.isNull())
        return def;
    // Numeric variants are taken directly. Text goes through the parser below.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
        v.typeId() == QMetaType::LongLong)
        return v.toDouble();
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return def;
    bool ok = false;
    QString s = t;
    // Accepts a decimal comma as well as a point: "12,5" gives 12.5. The replacement is done on a
    // copy, so the error message can quote the text as it stood; "12 m", for instance, is refused.
    const double d = s.replace(u',', u'.').toDouble(&ok);
    if (!ok)
        throw MapsyncError(
            QStringLiteral("« %1 » n'est pas une valeur numérique correcte (champ %2)")
                .arg(t, field));
    return d;
}

// One column of a shapefile's attribute table. The names end up in a dBASE file, whose field names
// hold at most ten characters, which is why OUT_PATTER is cut short.
struct FieldDef {
    const char* name;
    TGIS_FieldType type;
    int width;
    int decimals = 0;
};

void addFields(TGIS_LayerSHP& l, std::initializer_list<FieldDef> defs) {
    for (const FieldDef& f : defs)
        l.AddField(QString::fromLatin1(f.name), f.type, f.width, f.decimals);
}

// Opens an existing shapefile and hands its ownership to the caller.
std::unique_ptr<TGIS_LayerSHP> openShp(const QString& path) {
    auto l = std::make_unique<TGIS_LayerSHP>();
    l->Path = path;
    l->Open();
    return l;
}

QString errnoText() {
    return QString::number(errno);
}

} // namespace

Mapsync::Mapsync() = default;
Mapsync::~Mapsync() = default;

// Tells whether a schema name can be put into SQL text as it is. One trailing dot is allowed,
// since initMapsync adds it: "cim." is tested as "cim". An empty schema passes and means no
// prefix, while "a.b" fails.
bool Mapsync::isPlainSchema(const QString& s) {
    QString t = s;
    if (t.endsWith(u'.'))
        t.chop(1);
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]*$"));
    return re.match(t).hasMatch();
}

// ---- settings and connection ---------------------------------------------------------------

void Mapsync::setConnectionString(const QString& theCon, const QString& theSchema) {
    // A connection string set here takes precedence: initMapsync then skips the data source
    // lookup, and getCartoParameters uses the string as given. The schema is later glued directly
    // in front of the table names, so it has to carry its own dot.
    connectionString = theCon;
    schema = theSchema;
    writeLog(QStringLiteral("<setConnectionString> connectionString=") + connectionString);
    writeLog(QStringLiteral("<setConnectionString> schema=") + schema);
}

// Prepares the connection from an ODBC data source, unless setConnectionString has already
// supplied one. It returns false when no data source name is given; a source without usable values
// still returns true and leaves connexionName empty.
bool Mapsync::initMapsync(const QString& pwd, const QString& user, const QString& schem,
                          const QString& dsn) {
    withTTKLSLayer = false;
    if (connectionString.isEmpty()) {
        codePageKalmora = 1252;
        fldAltParam.clear();
        fldHautParam.clear();
        password = pwd;
        addSecret(pwd);
        userName = user;
        // The dot is stored with the name, so "cim" becomes "cim." and queries can simply write
        // schema + table.
        schema = schem.isEmpty() ? QString() : schem + u'.';
        if (dsn.isEmpty())
            return false;
        // The kind of source is judged by its keys: one with a ServerName is taken for Oracle.
        // Otherwise the connection is treated as a file, whose path is looked for under DBQ and
        // then under Database.
        typOracle = true;
        connexionName = GetConnexionName(dsn, QStringLiteral("ServerName"));
        if (connexionName.isEmpty()) {
            typOracle = false;
            connexionName = GetConnexionName(dsn, QStringLiteral("DBQ"));
            // unixODBC's file drivers name their file "Database"
            if (connexionName.isEmpty())
                connexionName = GetConnexionName(dsn, QStringLiteral("Database"));
        }
    }
    writeLog(QStringLiteral("<initMapsync> connexionName=") + connexionName +
             QStringLiteral(" UserName=") + userName);
    return true;
}

QString Mapsync::GetConnexionName(const QString& dsn, const QString& valueName) {
    // The system source is consulted only when the user has no source of that name. A user source
    // that exists but lacks the value gives an empty string, so values of two sources sharing a
    // name are never mixed.
    QString v = ado::odbcSourceValue(ado::OdbcScope::User, dsn, valueName);
    if (v.isEmpty() && !ado::odbcSourceExists(ado::OdbcScope::User, dsn))
        v = ado::odbcSourceValue(ado::OdbcScope::System, dsn, valueName);
    writeLog(QStringLiteral("<GetConnexionName>name=") + v);
    return v;
}

// Lists the data sources of the requested scopes whose driver name contains the filter, matched
// with case; an empty filter accepts any driver. A name defined for both the user and the system
// appears twice.
QStringList Mapsync::GetDSNList(const TDSN_Types& types, const QString& driverFilter) {
    QStringList names;
    for (const auto& [type, scope] :
         {std::pair{dtUSER, ado::OdbcScope::User}, std::pair{dtSYSTEM, ado::OdbcScope::System}}) {
        if (!types.count(type))
            continue;
        for (const QString& n : ado::odbcSourceNames(scope))
            if (driverFilter.isEmpty() ||
                ado::odbcDriverName(scope, n).contains(driverFilter, Qt::CaseSensitive))
                names << n;
    }
    // The sort ignores case and is stable, so when a name exists in both scopes the user's entry
    // stays ahead of the system's.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    writeLog(QStringLiteral("<GetDSNList>list=") + names.join(u','));
    return names;
}

// Turns the stored lock, "holder;time", into a refusal text, or into an empty string when the lock
// does not count. The last semicolon separates the two, so the holder part may itself contain
// some. A value without a semicolon, or with a time that cannot be read, is no lock.
QString Mapsync::lockMessage(const QString& value) const {
    const qsizetype at = value.lastIndexOf(u';');
    if (at < 0)
        return {};
    const QString t = value.mid(at + 1).trimmed();
    QDateTime when = QDateTime::fromString(t, Qt::ISODate);
    if (!when.isValid())
        when = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // A lock runs out by itself kLockMinutes after its time. One stamped 10:00 still blocks at
    // 10:05 and has lapsed at exactly 10:06, so an editor that crashed does not block the update
    // for ever. A time written without a zone is read as local time, and the comparison is between
    // instants.
    if (!when.isValid() || when.addSecs(kLockMinutes * 60) <= QDateTime::currentDateTimeUtc())
        return {};
    QString holder = value.left(at);
    return QStringLiteral("Le plan est en cours de modification (%1) : fermez l'éditeur de plan "
                          "avant de lancer la mise à jour de la cartographie.")
        .arg(holder);
}

// Reads the layer names, field names, project path, lock and program version. Values come from the
// site database first and are then overridden by the project's KALMORA section. The result is
// empty when the update may go on, otherwise the reason it may not; database errors are thrown.
QString Mapsync::getCartoParameters() {
    QString cs = connectionString;
    QString user = connectionUser, pwd = connectionPassword;
    if (cs.isEmpty()) {
        if (typOracle) {
            // In this branch the password is left empty in the string and handed to open()
            // separately, because the string is written to the log below.
            cs = QStringLiteral("Provider=OraOLEDB.Oracle.1;Persist Security Info=True;User ID=") +
                 userName + QStringLiteral(";Password=;Data Source=") + connexionName + u';';
            user = userName;
            pwd = password;
        } else {
            // a file source of this station is a SQLite database
            QFile f(connexionName);
            // A SQLite database starts with this text. A file that cannot be opened, or that
            // starts with anything else, is addressed through the Jet provider.
            const bool sqlite =
                f.open(QIODevice::ReadOnly) && f.read(16).startsWith("SQLite format 3");
            cs = (sqlite ? QStringLiteral("Provider=SQLite;Persist Security Info=True;User ID=;"
                                          "Password=;Data Source=")
                         : QStringLiteral("Provider=MICROSOFT.JET.OLEDB.4.0;Persist Security "
                                          "Info=True;User ID=;Password=;Data Source=")) +
                 connexionName + u';';
            // Tables of a file database have no schema prefix. Clearing the member also affects
            // the version query further down.
            schema.clear();
        }
    }
    writeLog(QStringLiteral("<getCartoParameters> connectString = ") + cs);
    // The schema becomes part of the SQL text, since a table name cannot be passed as a bound
    // value. It is therefore checked before anything is sent.
    if (!isPlainSchema(schema))
        return QStringLiteral("Le schéma « %1 » n'est pas un nom de schéma valide (lettres, "
                              "chiffres et « _ » seulement).")
            .arg(schema);

    ado::Connection cnx(cs);
    try {
        cnx.open(user, pwd);
    } catch (const ado::Error&) {
        // A server down or a wrong login is the connection's step, not the map settings'.
        connectionFailed = true;
        throw;
    }
    ado::Query q(cnx);
    q.setParamCheck(false);
    QString theRequest = QStringLiteral("SELECT DISTINCT CODE,VALEUR,PARAM FROM ") + schema +
                         QStringLiteral("KM_DIV WHERE TYPE='CONF_CARTO'");
    writeLog(QStringLiteral("<getCartoParameters> theRequest = ") + theRequest);
    q.setSql(theRequest);
    q.open();
    // Emptied first, so that a second call does not act on a lock that has since been removed from
    // the table.
    m_lockValue.clear();
    for (; !q.eof(); q.next()) {
        const QString code = q.fieldByName(QStringLiteral("CODE")).asString();
        const QString valeur = q.fieldByName(QStringLiteral("VALEUR")).asString();
        const QString param = q.fieldByName(QStringLiteral("PARAM")).asString();
        if (code.compare(QLatin1String("CARTO_PROJET"), Qt::CaseInsensitive) == 0) {
            pathTTKGP = valeur;
            continue;
        }
        if (code.compare(QLatin1String("LOCK"), Qt::CaseInsensitive) == 0) {
            m_lockValue = valeur;
            continue;
        }
        if (code.compare(QLatin1String("FAM_SURF"), Qt::CaseInsensitive) != 0)
            continue;
        // PARAM holds the layer name and its identifier field separated by colons, and for plots
        // optionally the height and altitude fields: "plots:ID:HAUT:ALT" gives name plots,
        // identifier ID, height HAUT and altitude ALT. Fewer than two parts stop the whole reading
        // with an error, whatever the kind of layer.
        rtl::TStringList parts;
        qvcarto::splitToList(u':', param, &parts);
        if (parts.Count() < 2)
            throw MapsyncError(QStringLiteral("Paramètre de couche incomplet : « %1 »").arg(param));
        const QString kind = valeur.toUpper();
        if (kind == QLatin1String("TOMBE")) {
            empl.nom = parts[0];
            empl.fldId = parts[1];
            if (parts.Count() > 2)
                fldHautParam = parts[2];
            if (parts.Count() > 3)
                fldAltParam = parts[3];
            writeLog(QStringLiteral("<getCartoParameters>Read param in Kalmora: nomCoucheEmpl=") +
                     empl.nom + QStringLiteral(" IdCoucheEmpl=") + empl.fldId +
                     QStringLiteral(" fldHautParam=") + fldHautParam +
                     QStringLiteral(" fldAltParam=") + fldAltParam);
        } else if (kind == QLatin1String("CIMETIERE")) {
            cim.nom = parts[0];
            cim.fldId = parts[1];
            writeLog(QStringLiteral("<getCartoParameters>Read param in Kalmora: nomCoucheCim=") +
                     cim.nom + QStringLiteral(" IdCoucheCim=") + cim.fldId);
        } else if (kind == QLatin1String("DECOUP1")) {
            decoup1.nom = parts[0];
            decoup1.fldId = parts[1];
            writeLog(
                QStringLiteral("<getCartoParameters>Read param in Kalmora: nomCoucheDecoup1=") +
                decoup1.nom + QStringLiteral(" IdCoucheDecoup1=") + decoup1.fldId);
        } else if (kind == QLatin1String("BATI")) {
            // The building row is only logged. The values used for that layer come from the
            // project.
            writeLog(QStringLiteral("<getCartoParameters>Read param in Kalmora: nomCoucheBati=") +
                     parts[0] + QStringLiteral(" IdCoucheBati=") + parts[1]);
        }
    }
    q.close();
    // the building layer and the label fields are known from the project alone
    bati.nom.clear();
    bati.fldId.clear();
    // No database row sets the label fields, so without this a second call would keep those of the
    // project read before.
    cim.fldLib.clear();
    empl.fldLib.clear();
    decoup1.fldLib.clear();
    bati.fldLib.clear();

    rtl::TMemIniFile ini(pathTTKGP);
    if (!pathTTKGP.isEmpty() && ini.SectionHeaderExists(kKalmora)) {
        // The numbering is shifted: the project's DECOUP1 is the cemetery (cim here) and its
        // DECOUP2 is the subdivision (decoup1 here). Swapping the two would send the wrong layer
        // to each role.
        const struct {
            const char* key;
            QString* field;
            const char* shown;
        } keys[] = {
            {"NAME_EMPLACEMENT", &empl.nom, "nomCoucheEmpl"},
            {"FLD_EMPLACEMENT_ID_CARTO", &empl.fldId, "IdCoucheEmpl"},
            {"FLD_EMPLACEMENT_NOM_EMPL", &empl.fldLib, "libCoucheEmpl"},
            {"NAME_DECOUP1", &cim.nom, "nomCoucheCim"},
            {"FLD_DECOUP1_NOM", &cim.fldId, "IdCoucheCim"},
            {"FLD_DECOUP1_LIBELLE", &cim.fldLib, "libCoucheCim"},
            {"NAME_DECOUP2", &decoup1.nom, "nomCoucheDecoup1"},
            {"FLD_DECOUP2_NOM", &decoup1.fldId, "IdCoucheDecoup1"},
            {"FLD_DECOUP2_LIBELLE", &decoup1.fldLib, "libCoucheDecoup1"},
            {"NAME_BATI", &bati.nom, "nomCoucheBati"},
            {"FLD_BATI_NOM", &bati.fldId, "IdCoucheBati"},
            {"FLD_BATI_LIBELLE", &bati.fldLib, "libCoucheBati"},
        };
        // The present value is the default of the read, so a key missing from the project keeps
        // what the database gave. A layer named in both places takes the project's name.
        for (const auto& k : keys) {
            *k.field = ini.ReadString(kKalmora, QString::fromLatin1(k.key), *k.field);
            writeLog(QStringLiteral("<getCartoParameters>Read param in ttkgp  ") +
                     QString::fromLatin1(k.shown) + u'=' + *k.field);
        }
    }

    // When the query returns several versions the last row wins; with none the version stays
    // empty.
    versionKalmora.clear();
    q.setSql(QStringLiteral("SELECT DISTINCT VERSION_PRG FROM ") + schema +
             QStringLiteral("APPLI WHERE APPLI_AP='CIM'"));
    q.open();
    for (; !q.eof(); q.next())
        versionKalmora = q.fieldByName(QStringLiteral("VERSION_PRG")).asString();
    writeLog(QStringLiteral("<getCartoParameters>versionKalmora=") + versionKalmora);
    q.close();
    cnx.close();

    QString result;
    if (empl.nom.isEmpty())
        result = QStringLiteral("Le nom de la couche des emplacements n'a pas été trouvé dans le "
                                "paramétrage Kalmora");
    // Tested after the plots, so when both names are missing the message about the cemeteries is
    // the one returned. The lock is looked at only once both names are known.
    if (cim.nom.isEmpty())
        result = QStringLiteral("Le nom de la couche des cimetières n'a pas été trouvé dans le "
                                "paramétrage Kalmora");
    // plandesk keeps its working copies in "Edition": no update under its feet
    if (result.isEmpty())
        result = lockMessage(m_lockValue);
    writeLog(QStringLiteral("<getCartoParameters>Error=") + result);
    return result;
}

// ---- project loading, backup and moves -----------------------------------------------------

bool Mapsync::IsDirecoryWriteable(const QString& AName) {
    // Tries the folder by creating a real file in it and deleting it again, instead of reading
    // permission bits. Both must succeed. The X's are replaced by random characters, so an
    // existing file is not touched.
    QTemporaryFile f(withSep(AName) + QStringLiteral("$XXXXXX"));
    if (!f.open())
        return false;
    f.close();
    return f.remove();
}

// Looks at the .ttkwp files lying in the project's folder, whether or not the project lists them.
// One address containing https, in any case, is enough for true.
bool Mapsync::containsHTTPSLayers(const QString& projectPath) {
    writeLog(QStringLiteral("<containsHTTPSLayers>path project=") + projectPath);
    const QString dir = withSep(folderOf(projectPath));
    writeLog(QStringLiteral("<containsHTTPSLayers>dirPath project=") + dir);
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.ttkwp")}, QDir::Files);
    for (const QString& f : files) {
        rtl::TMemIniFile ini(dir + f);
        const QString url =
            ini.ReadString(QStringLiteral("TatukGIS Layer"), QStringLiteral("Url"), {});
        writeLog(QStringLiteral("<containsHTTPSLayers>read url=") + url);
        if (url.contains(QLatin1String("https"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Reads the numbered layer sections, starting at 1 and stopping at the first one without a Path.
// Numbers must therefore follow on: with sections 1, 2 and 4, the fourth is not seen. The position
// in the returned list is the section number minus one.
QList<Mapsync::ProjectLayer> Mapsync::readProjectLayers() const {
    QList<ProjectLayer> out;
    GisIniFile ini(pathTTKGP);
    const QString dir = folderOf(pathTTKGP);
    for (int n = 1;; ++n) {
        const QString section = QStringLiteral("TatukGIS Layer") + QString::number(n);
        const QString p = ini.readString(section, QStringLiteral("Path"));
        if (p.isEmpty())
            break;
        ProjectLayer l;
        // Keys and values are kept as raw text, including the Path as written. A layer that is
        // merely renumbered thus goes back with its settings unchanged, whereas l.path below is
        // the resolved form used for file access.
        for (const QString& k : ini.keys(section)) {
            l.keys << k;
            l.values << ini.readString(section, k);
        }
        // the layer's classes go with it when layers are taken out or renumbered
        for (int c = 1; ini.sectionExists(section + u' ' + QString::number(c)); ++c) {
            const QString cs = section + u' ' + QString::number(c);
            QStringList keys, values;
            for (const QString& k : ini.keys(cs)) {
                keys << k;
                values << ini.readString(cs, k);
            }
            l.classes << qMakePair(keys, values);
        }
        const QString np = normalised(p);
        // A relative path counts from the project's folder, not from the process's current folder.
        l.path = QDir::isAbsolutePath(np) ? np : QDir(dir).filePath(np);
        l.name = ini.readString(section, QStringLiteral("Name"));
        // An unnamed layer goes by its file name without the last extension, so the role names can
        // still match it.
        if (l.name.isEmpty())
            l.name = QFileInfo(np).completeBaseName();
        out << l;
    }
    return out;
}

void Mapsync::writeProjectLayers(const QList<ProjectLayer>& layers) const {
    GisIniFile ini(pathTTKGP);
    // The old sections are erased first, each after its numbered class sections. Otherwise going
    // from seven layers to three would leave sections 4 to 7 behind, and readProjectLayers would
    // still find them.
    for (int n = 1; !ini.readString(QStringLiteral("TatukGIS Layer") + QString::number(n),
                                    QStringLiteral("Path"))
                         .isEmpty();
         ++n) {
        const QString section = QStringLiteral("TatukGIS Layer") + QString::number(n);
        for (int c = 1; ini.sectionExists(section + u' ' + QString::number(c)); ++c)
            ini.eraseSection(section + u' ' + QString::number(c));
        ini.eraseSection(section);
    }
    for (int i = 0; i < layers.size(); ++i) {
        // Layers are numbered anew from 1 in list order, and their classes likewise, so the list
        // leaves no gap that would end a later reading too early.
        const QString section = QStringLiteral("TatukGIS Layer") + QString::number(i + 1);
        for (int k = 0; k < layers[i].keys.size(); ++k)
            ini.writeString(section, layers[i].keys[k], layers[i].values[k]);
        for (int c = 0; c < layers[i].classes.size(); ++c) {
            const auto& [keys, values] = layers[i].classes[c];
            for (int k = 0; k < keys.size(); ++k)
                ini.writeString(section + u' ' + QString::number(c + 1), keys[k], values[k]);
        }
    }
    ini.updateFile();
}

// The plot layer decides where the plan lives; the other new shapefiles without a path of their
// own go to the same folder.
QString Mapsync::layerFolder() const {
    return folderOf(empl.path);
}

// Checks that the project can be updated, keeps a copy of it, finds the file and position of the
// plan layers and takes these layers out of the project. Returns "OK" or the text to show, also
// for errors thrown on the way. generateNewShapeFile later puts new layers at the recorded
// positions.
QString Mapsync::loadProject() {
    try {
        positionBati = 1;
        withTTKLSLayer = false;
        writeLog(QStringLiteral("<loadProject> pathTTKGP=") + pathTTKGP);
        const QString projectDir = folderOf(pathTTKGP);
        // A site moved to another folder still names the old one: say which path is missing
        // rather than blame the rights on a folder that is not there.
        if (pathTTKGP.isEmpty())
            return QStringLiteral("Impossible de trouver le projet cartographique : la base ne "
                                  "nomme aucun projet (KM_DIV, TYPE CONF_CARTO, CODE "
                                  "CARTO_PROJET)");
        if (!QFileInfo(pathTTKGP).isFile()) {
            const QString r = QStringLiteral("Le projet cartographique est introuvable : ") +
                              pathTTKGP +
                              QStringLiteral(" (chemin lu dans KM_DIV, TYPE CONF_CARTO, CODE "
                                             "CARTO_PROJET : à corriger si le site a été "
                                             "déplacé).");
            writeLog(QStringLiteral("<loadProject> Error:") + r);
            return r;
        }
        if (!IsDirecoryWriteable(projectDir)) {
            const QString r =
                QStringLiteral("Des droits administrateurs sont requis pour la mise à "
                               "jour du dossier contenant la cartographie.");
            writeLog(QStringLiteral("<loadProject> Error:") + r);
            return r;
        }
        // A project with layers served over https ends here as a success, before the backup and
        // before any layer is looked up. The role paths are not set on this way, which
        // MAJConfigProject allows for.
        if (containsHTTPSLayers(pathTTKGP)) {
            withTTKLSLayer = true;
            writeLog(QStringLiteral("<loadProject> contains HTTPS Layers = true"));
            return QStringLiteral("OK");
        }
        QFile project(pathTTKGP);
        if (!project.open(QIODevice::ReadOnly))
            throw MapsyncError(QStringLiteral("Impossible de trouver le projet cartographique : ") +
                               (pathTTKGP.isEmpty()
                                    ? QStringLiteral("la base ne nomme aucun projet (KM_DIV, TYPE "
                                                     "CONF_CARTO, CODE CARTO_PROJET)")
                                    : pathTTKGP));
        // The exact bytes are kept in memory before anything is changed. restoreAfterFailure
        // writes them back, so even the encoding returns as it was.
        m_projectBefore = project.readAll();
        project.close();
        qvcarto::TUserContext ctx;
        ctx.setLoggerMode(QStringLiteral("ON"));

        const QString backup = projectDir + QStringLiteral("/Sauvegarde");
        // The project's folder is every station's: a "Sauvegarde" planted as a link or left by
        // another user is neither emptied nor written.
        QString notOwn;
        if (!rtl::MakeOwnFolder(backup, &notOwn)) {
            const QString r = QStringLiteral("La création du dossier ") + backup +
                              QStringLiteral(" provoque une erreur ") + notOwn;
            writeLog(QStringLiteral("<loadProject> ") + r);
            return r;
        }
        // The backup folder is emptied of its files, hidden ones included; subfolders are not
        // listed and so stay. One file that cannot be deleted stops the loading while the project
        // is still unchanged.
        for (const QString& f : QDir(backup).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (!QFile::remove(backup + u'/' + f)) {
                const QString r = QStringLiteral("Impossible de supprimer le fichier ") + backup +
                                  u'/' + f + QStringLiteral(" => erreur ") + errnoText();
                writeLog(QStringLiteral("<loadProject>") + r);
                return r;
            }
        }
        writeLog(QStringLiteral("<loadProject> Create or delete file from ") + backup);
        const QString fileName = QFileInfo(pathTTKGP).fileName();
        // QFile::copy refuses to overwrite, so the target must be gone first.
        QFile::remove(backup + u'/' + fileName);
        if (!QFile::copy(pathTTKGP, backup + u'/' + fileName)) {
            const QString r = QStringLiteral("Impossible de déplacer les fichiers du dossier ") +
                              fileName + QStringLiteral(" => erreur ") + errnoText();
            writeLog(QStringLiteral("<loadProject> ") + r);
            return r;
        }
        writeLog(QStringLiteral("<loadProject> Copie des fichiers du dossier ") + fileName +
                 QStringLiteral(" --> OK"));
        writeLog(QStringLiteral("<loadProject> Lecture du projet cartographique ") + pathTTKGP);

        QList<ProjectLayer> layers = readProjectLayers();
        for (const ProjectLayer& l : layers) {
            if (!l.path.endsWith(QLatin1String(".ttkls"), Qt::CaseInsensitive))
                continue;
            qvcarto::TTKLSReader reader;
            // A reader that reports an external layer switches the run to the mode in which the
            // project's layers are left as they are. A layer that fails for another reason is only
            // logged and does not stop the update.
            reader.initReader(nullptr, l.path, QString(), &ctx, nullptr);
            if (reader.isExternalLayer())
                withTTKLSLayer = true;
            else if (!reader.getErrorMsg().isEmpty())
                writeLog(QStringLiteral("<loadProject> Reading layer :") + reader.getLayerName() +
                         QStringLiteral(" ERROR:") + reader.getErrorMsg());
        }
        writeLog(QStringLiteral("<loadProject> Le projet contient des couches non Shapefile : ") +
                 QString::number(withTTKLSLayer ? -1 : 0));

        // The list is walked from the end, and a later match overwrites an earlier one. When two
        // layers have the same name, the one listed first in the project therefore keeps the role.
        for (int i = int(layers.size()) - 1; i >= 0; --i) {
            const ProjectLayer& l = layers[i];
            if (!l.path.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive))
                continue;
            // Stores the file and the index in the untouched project. The index has to be taken
            // now, because it refers to the list as it is before the plan layers are removed.
            const auto found = [&](TPlanLayer& role, const char* label) {
                role.path = l.path;
                role.position = i;
                if (label)
                    writeLog(QStringLiteral("<loadProject> Layer ") + QString::fromUtf8(label) +
                             QStringLiteral(" nom=") + l.name + QStringLiteral(" path=") + l.path +
                             QStringLiteral(" order=") + QString::number(i));
            };
            if (sameName(cim.nom, l.name))
                found(cim, "Cimetière");
            if (sameName(empl.nom, l.name))
                found(empl, "Emplacement");
            if (sameName(decoup1.nom, l.name))
                found(decoup1, "Découpage1");
            if (sameName(bati.nom, l.name))
                found(bati, nullptr);
        }
        QString r;
        // Cemeteries and plots are required. The subdivision and building layers may be missing;
        // generateNewShapeFile then creates them.
        if (cim.path.isEmpty())
            r = QStringLiteral(
                "La couche cimetière n'a pas été trouvée dans le projet cartographique");
        else if (empl.path.isEmpty())
            r = QStringLiteral(
                "La couche des emplacements n'a pas été trouvée dans le projet cartographique");
        if (!r.isEmpty()) {
            writeLog(QStringLiteral("<loadProject> ") + r);
            return r;
        }
        // With an external layer the project keeps its layer list: nothing is removed, and
        // m_projectSaved stays unset in this call.
        if (withTTKLSLayer)
            return QStringLiteral("OK");
        writeLog(QStringLiteral("<loadProject> nomCoucheBati") + bati.nom +
                 QStringLiteral(" pathCoucheBati") + bati.path);
        if (!bati.nom.isEmpty() && bati.path.isEmpty()) {
            writeLog(QStringLiteral("<loadProject> pathOrigine=") + withSep(layerFolder()));
            // A building layer that is named but not listed in the project is looked for as
            // bati.shp beside the plots. If that file does not exist either, the path is emptied
            // again, and an empty path later means that there are no old buildings to copy.
            bati.path = withSep(layerFolder()) + QStringLiteral("bati.shp");
            writeLog(QStringLiteral("<loadProject> pathCoucheBati=") + bati.path);
            positionBati = 0;
            bati.position = 0;
            if (!QFileInfo::exists(bati.path))
                bati.path.clear();
            writeLog(QStringLiteral("<loadProject> pathCoucheBati retrouvée=") + bati.path);
        }
        // Layers are dropped by role name, whatever their file type. The others keep their order
        // and are renumbered when written.
        QList<ProjectLayer> kept;
        for (const ProjectLayer& l : layers)
            if (!sameName(l.name, cim.nom) && !sameName(l.name, empl.nom) &&
                !sameName(l.name, decoup1.nom) && !sameName(l.name, bati.nom))
                kept << l;
        writeProjectLayers(kept);
        // From here on the project on disk differs from m_projectBefore, and this flag tells
        // restoreAfterFailure to write the old content back.
        m_projectSaved = true;
        writeLog(QStringLiteral("<loadProject> Suppressions des couches de gestion du projet"));
        writeLog(QStringLiteral("<loadProject> Suppressions des couches de gestion du projet OK"));
        return QStringLiteral("OK");
    } catch (const std::exception& e) {
        const QString t = dynamic_cast<const MapsyncError*>(&e)
                              ? static_cast<const MapsyncError&>(e).text()
                              : QString::fromUtf8(e.what());
        writeLog(QStringLiteral("<loadProject> ERROR:") + t);
        return t;
    }
}

// A file of an earlier run in the backup folder is kept under the first free numbered name
// ("plots_1.shp" beside "plots_1.dbf" ...) so the new move does not fail on it.
QString Mapsync::moveKeepingEarlier(const QString& from, const QString& toFolder) {
    const QFileInfo fi(from);
    const QString target = withSep(toFolder) + fi.fileName();
    if (QFileInfo::exists(target)) {
        const QString name = fi.fileName();
        // The name is cut at its first dot, so "plots.shp.xml" becomes "plots_1.shp.xml" and stays
        // recognisable as a companion of the others.
        const qsizetype dot = name.indexOf(u'.');
        const QString base = dot < 0 ? name : name.left(dot);
        const QString rest = dot < 0 ? QString() : name.mid(dot);
        for (int n = 1;; ++n) {
            const QString numbered = withSep(toFolder) + base + u'_' + QString::number(n) + rest;
            if (QFileInfo::exists(numbered))
                continue;
            if (!QFile::rename(target, numbered))
                return target;
            // This renaming inside the backup folder is recorded like a move, and before the move
            // that needed it. restoreAfterFailure relies on that order.
            m_moved << qMakePair(target, numbered);
            break;
        }
    }
    // Returns an empty string on success and the target path on failure. The pair is recorded only
    // after the rename has worked, so undoing does not touch a file that never moved.
    if (!QFile::rename(from, target))
        return target;
    m_moved << qMakePair(from, target);
    return {};
}

// Clears the editor's working folder, moves the files of the old plan layers to "Sauvegarde" and
// copies the .ini files there. The move frees the names that generateNewShapeFile is about to
// build. A file that fails does not end the loops; the last failure's message is returned, and an
// empty string means that nothing failed.
QString Mapsync::moveFiles() {
    QString message;
    try {
        const QString dir = layerFolder();
        const QString save = dir + QStringLiteral("/Sauvegarde");
        const QString edition = dir + QStringLiteral("/Edition");
        QStringList bases;
        for (TPlanLayer* l : {&empl, &cim, &decoup1, &bati}) {
            if (l->path.isEmpty())
                continue;
            const QFileInfo fi(l->path);
            // generateNewShapeFile reads the old shapes from this path, while l->path stays the
            // place where the new file is built.
            l->pathSave = save + u'/' + fi.fileName();
            QString base = fi.fileName();
            base.replace(u'.' + fi.suffix(), QString(), Qt::CaseInsensitive);
            bases << base;
        }
        if (QDir(edition).exists()) {
            const QFileInfoList entries =
                QDir(edition).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            for (const QFileInfo& e : entries) {
                const QString p = edition + u'/' + e.fileName();
                // A subfolder is not deleted and counts as a failure, so the caller is told that
                // the folder could not be emptied.
                if (!e.isDir() && QFile::remove(p)) {
                    writeLog(QStringLiteral("<moveFiles> Suppression du fichier : ") + p);
                } else {
                    message = QStringLiteral("Impossible de supprimer le fichier : ") + p;
                    writeLog(QStringLiteral("<moveFiles> ") + message);
                }
            }
        }
        writeLog(QStringLiteral("<moveFiles> Fin de la suppression des fichiers du dossier ") +
                 edition);
        QString notOwn;
        if (!rtl::MakeOwnFolder(save, &notOwn)) {
            message = QStringLiteral("La création du dossier ") + save +
                      QStringLiteral(" provoque une erreur ") + notOwn;
            writeLog(QStringLiteral("<moveFiles> ") + message);
            return message;
        }
        // A shapefile is several files with one base name. For plots.shp the pattern plots.* takes
        // .shx, .dbf, .prj and other companions along, so the old layer stays complete in the
        // backup.
        for (const QString& base : bases) {
            const QStringList files =
                QDir(dir).entryList({base + QStringLiteral(".*")}, QDir::Files);
            for (const QString& f : files) {
                const QString from = dir + u'/' + f;
                // a project named like a plan layer ("cimetiere.ttkgp" beside "cimetiere.shp")
                // is no companion of that layer: moving it would lose it
                if (QFileInfo(from) == QFileInfo(pathTTKGP))
                    continue;
                if (moveKeepingEarlier(from, save).isEmpty()) {
                    writeLog(QStringLiteral("<moveFiles>Copie du fichier : ") + from +
                             QStringLiteral(" vers ") + save + u'/');
                } else {
                    message = QStringLiteral("Impossible de copier le fichier : ") + from +
                              QStringLiteral(" vers ") + save + u'/';
                    writeLog(QStringLiteral("<moveFiles> ") + message);
                }
            }
        }
        writeLog(QStringLiteral("<moveFiles> Fin de la copie des fichiers Shapefile"));
        // The .ini files are copied, not moved: they stay beside the new layers, and
        // restoreAfterFailure has nothing to bring back for them. An older copy is removed first
        // because QFile::copy does not overwrite.
        for (const QString& f : QDir(dir).entryList({QStringLiteral("*.ini")}, QDir::Files)) {
            const QString from = dir + u'/' + f, to = save + u'/' + f;
            QFile::remove(to);
            if (QFile::copy(from, to)) {
                writeLog(QStringLiteral("<moveFiles>Copie du fichier : ") + from +
                         QStringLiteral(" vers ") + save + u'/');
            } else {
                message = QStringLiteral("Impossible de copier le fichier : ") + from +
                          QStringLiteral(" vers ") + save + u'/';
                writeLog(QStringLiteral("<moveFiles> ") + message);
            }
        }
        writeLog(QStringLiteral("<moveFiles> Fin de la copie des fichiers *.ini"));
        writeLog(QStringLiteral("<moveFiles> Ouverture du projet"));
    } catch (const MapsyncError& e) {
        writeLog(QStringLiteral("<moveFiles> ERROR:") + e.text());
        return e.text();
    }
    return message;
}

// Undoes the file changes recorded since the run began and returns false if some part failed. It
// carries on after a failure, to restore as much as it can.
bool Mapsync::restoreAfterFailure() {
    bool ok = true;
    // The new files go first, since they occupy the names the old ones need. Some recorded names
    // may never have been written, and a missing file is no failure.
    for (const QString& f : m_created)
        if (QFileInfo::exists(f) && !QFile::remove(f))
            ok = false;
    // The moves are undone in reverse. If plots.shp in the backup was renamed plots_1.shp to make
    // room, the later file must first leave the backup and return to its folder; then plots_1.shp
    // can take its name back. In forward order the two would collide.
    for (auto it = m_moved.crbegin(); it != m_moved.crend(); ++it) {
        QFile::remove(it->first);
        if (!QFile::rename(it->second, it->first))
            ok = false;
    }
    // The project is written back only if loadProject had changed it. QSaveFile replaces it at
    // commit, so a failed write leaves the present file whole.
    if (m_projectSaved && !m_projectBefore.isEmpty()) {
        QSaveFile f(pathTTKGP);
        if (!f.open(QIODevice::WriteOnly) || f.write(m_projectBefore) < 0 || !f.commit())
            ok = false;
    }
    // The records are cleared even after a failure, so a second call does not repeat deletions or
    // moves that are already done.
    m_created.clear();
    m_moved.clear();
    m_projectSaved = false;
    // A log that cannot be written must not hide the outcome of the restoring, so its error is
    // dropped.
    try {
        writeLog(ok ? QStringLiteral("<Mapsync> Projet et couches remis dans leur état d'avant la "
                                     "mise à jour")
                    : QStringLiteral("<Mapsync> ERROR: le projet ou les couches n'ont pas pu être "
                                     "remis dans leur état d'avant la mise à jour"));
    } catch (const MapsyncError&) {
    }
    return ok;
}

// ---- new plan shapefiles ---------------------------------------------------------------------

QString Mapsync::generateNewShapeFile() {
    // Builds the four plan layers and, where absent, the drawing layers, fills them from the
    // backups and lists them in the project. The order counts: plots are copied first because the
    // building types and the division names are worked out against them. Errors are caught and
    // returned as text; the files made so far remain recorded in m_created for
    // restoreAfterFailure. onStep, when set, is told of the stages.
    try {
        if (onStep)
            onStep(QStringLiteral("begin"));
        const rtl::TMemIniFile project(pathTTKGP);
        // The field named in the database wins over the one in the project. If neither gives a
        // name it stays empty, and altitude and height are then taken from the geometry.
        const QString fldAlt =
            !fldAltParam.isEmpty()
                ? fldAltParam
                : project.ReadString(kKalmora,
                                     QString::fromLatin1(qvcarto::kalmora::kTombAltitudeField), {});
        const QString fldHaut =
            !fldHautParam.isEmpty()
                ? fldHautParam
                : project.ReadString(kKalmora,
                                     QString::fromLatin1(qvcarto::kalmora::kTombHeightField), {});
        writeLog(QStringLiteral("<generateNewShapeFile> FldHaut=") + fldHaut +
                 QStringLiteral("FldAlt=") + fldAlt);
        const QString dir = withSep(layerFolder());
        // Recorded before the paths get their defaults. The two flags decide whether there are old
        // shapes to copy and whose coordinate system is used.
        const bool hadDecoup = !decoup1.path.isEmpty();
        const bool hadBati = !bati.path.isEmpty();
        const QString decoupPath =
            hadDecoup ? decoup1.path : dir + QStringLiteral("subdivisions.shp");
        const QString decoupName =
            decoup1.nom.isEmpty() ? QStringLiteral("Subdivisions") : decoup1.nom;
        const QString batiPath = hadBati ? bati.path : dir + QStringLiteral("bati.shp");
        const QString batiName = bati.nom.isEmpty() ? QStringLiteral("Bati") : bati.nom;
        // Without an old layer the subdivisions go right after the plots. The building layer goes
        // to place 1 when it has no configured name and to place 0 when it has one.
        const int decoupPos = hadDecoup ? decoup1.position : empl.position + 1;
        const int batiPos = hadBati ? bati.position : (bati.nom.isEmpty() ? 1 : 0);

        // Owns one new layer until the end of the method, together with what the project has to
        // say about it. position is an index in the full layer list as loadProject found it.
        struct NewLayer {
            std::unique_ptr<TGIS_LayerSHP> layer;
            QString name;
            int position;
            bool transparent;
        };
        std::vector<NewLayer> made;
        // the old layers, read once: their coordinate system goes to the new ones
        std::map<const TPlanLayer*, std::unique_ptr<TGIS_LayerSHP>> old;
        // Opens the backup of a role on first use and keeps it, so the coordinate system and the
        // shapes come from a single reading. It needs pathSave, which moveFiles sets.
        const auto oldLayer = [&](const TPlanLayer& role) -> TGIS_LayerSHP& {
            auto& l = old[&role];
            if (!l)
                l = openShp(role.pathSave);
            return *l;
        };
        // A role without a backup file gives an empty coordinate system instead of an error.
        const auto oldCS = [&](const TPlanLayer& role) -> TGIS_CSCoordinateSystem {
            if (role.pathSave.isEmpty() || !QFileInfo::exists(role.pathSave))
                return {};
            return oldLayer(role).CS();
        };
        // Creates a layer file and returns a plain pointer to it, or null when the file already
        // exists. An existing file is never overwritten: for plan layers, which pass a logName,
        // that is logged as an error, while for drawing layers it is the normal case of a later
        // run and stays silent.
        const auto make = [&](const QString& path, const QString& name, TGIS_DimensionType dim,
                              TGIS_ShapeType type, std::initializer_list<FieldDef> fields,
                              const TGIS_CSCoordinateSystem& cs, int position, bool transparent,
                              const char* logName) -> TGIS_LayerSHP* {
            if (QFileInfo::exists(path)) {
                if (logName)
                    writeLog(QStringLiteral("<generateNewShapeFile> ERROR File =") + path +
                             QStringLiteral(" exist."));
                return nullptr;
            }
            auto l = std::make_unique<TGIS_LayerSHP>();
            l->CodePage = 1252;
            l->Build(path, GisNoWorld(), type, dim);
            addFields(*l, fields);
            l->Name = name;
            l->SetCS(cs);
            // The pointer stays valid while the vector grows: moving a unique_ptr does not move
            // the layer it owns.
            TGIS_LayerSHP* raw = l.get();
            made.push_back({std::move(l), name, position, transparent});
            const QFileInfo fi(path);
            // The names are recorded before the data is saved, so a failure halfway through
            // writing can still be cleaned up.
            for (const char* ext : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
                m_created << fi.absolutePath() + u'/' + fi.completeBaseName() +
                                 QString::fromLatin1(ext);
            if (logName)
                writeLog(QStringLiteral("<generateNewShapeFile> Create and add to project new ") +
                         QString::fromLatin1(logName) + QStringLiteral(" Layer"));
            return raw;
        };
        QList<FieldDef> emplFields{
            {"ID", gisFieldTypeNumber, 20},        {"IDCONSTRUC", gisFieldTypeNumber, 20},
            {"QV_SELECT", gisFieldTypeBoolean, 1}, {"RANG", gisFieldTypeString, 30},
            {"DECOUP1", gisFieldTypeString, 30},   {"DECOUP2", gisFieldTypeString, 30},
            {"DECOUP3", gisFieldTypeString, 30},   {"DECOUP4", gisFieldTypeString, 30},
            {"DECOUP5", gisFieldTypeString, 30},   {"NOM_EMPL", gisFieldTypeString, 30},
            {"ID_CARTO", gisFieldTypeString, 200}, {"OBJECT_TYP", gisFieldTypeString, 50}};
        // Read once and shared: new layers that have no predecessor take the coordinate system of
        // the plots, so that they lie in the same place on the map.
        const TGIS_CSCoordinateSystem emplCS = oldCS(empl);
        TGIS_LayerSHP* newEmpl = make(empl.path, empl.nom, gisDimensionXYZM, gisShapeTypePolygon,
                                      {}, emplCS, empl.position, false, "Empl");
        if (newEmpl) {
            // The fields are added after the creation because two of them depend on the site:
            // altitude and height exist as columns only when they have a configured name, and then
            // with three decimals.
            for (const FieldDef& f : emplFields)
                newEmpl->AddField(QString::fromLatin1(f.name), f.type, f.width);
            if (!fldAlt.isEmpty())
                newEmpl->AddField(fldAlt, gisFieldTypeFloat, 20, 3);
            if (!fldHaut.isEmpty())
                newEmpl->AddField(fldHaut, gisFieldTypeFloat, 20, 3);
        }
        const auto divisionFields = {FieldDef{"ID", gisFieldTypeNumber, 20},
                                     FieldDef{"NOM", gisFieldTypeString, 50},
                                     FieldDef{"LIBELLE", gisFieldTypeString, 50}};
        TGIS_LayerSHP* newCim = make(cim.path, cim.nom, gisDimensionXY, gisShapeTypePolygon,
                                     divisionFields, oldCS(cim), cim.position, true, "Cim");
        TGIS_LayerSHP* newDecoup =
            make(decoupPath, decoupName, gisDimensionXY, gisShapeTypePolygon, divisionFields,
                 hadDecoup ? oldCS(decoup1) : emplCS, decoupPos, true, "Decoup");
        TGIS_LayerSHP* newBati = make(batiPath, batiName, gisDimensionXY, gisShapeTypePolygon,
                                      {{"ID", gisFieldTypeNumber, 20},
                                       {"QV_SELECT", gisFieldTypeBoolean, 1},
                                       {"NOM", gisFieldTypeString, 50},
                                       {"LIBELLE", gisFieldTypeString, 50},
                                       {"OBJECT_TYP", gisFieldTypeString, 50}},
                                      hadBati ? oldCS(bati) : emplCS, batiPos, true, "Bati");
        // Saves the plan layers while they are still empty. The copied shapes are written by the
        // second save further down.
        for (auto& m : made)
            m.layer->SaveData();
        writeLog(QStringLiteral("<generateNewShapeFile>GIS Save"));
        if (onStep)
            onStep(QStringLiteral("layers"));

        // Dressing layers: made once, kept by later runs.
        const FieldDef drawn[] = {
            {"ID_CARTO", gisFieldTypeString, 50},   {"QV_SELECT", gisFieldTypeBoolean, 1},
            {"SCALE", gisFieldTypeString, 10},      {"COLOR", gisFieldTypeString, 10},
            {"OUT_COLOR", gisFieldTypeString, 10},  {"WIDTH", gisFieldTypeNumber, 5},
            {"OUT_WIDTH", gisFieldTypeNumber, 5},   {"PATTERN", gisFieldTypeString, 10},
            {"OUT_PATTER", gisFieldTypeString, 10}, {"IMAGE", gisFieldTypeString, 200},
            {"OBJECT_TYP", gisFieldTypeString, 50}};
        // Marks where the drawing layers begin in made, so the loop after them saves these and not
        // the plan layers again. If they all exist already, nothing is added and the loop does not
        // run.
        const size_t before = made.size();
        make(dir + QStringLiteral("HabillageKMW_Points.shp"), QStringLiteral("QVEditingLayerPoint"),
             gisDimensionXYZ, gisShapeTypePoint,
             {{"ID_CARTO", gisFieldTypeString, 50},
              {"QV_SELECT", gisFieldTypeBoolean, 1},
              {"IMAGE", gisFieldTypeString, 200},
              {"POINT_SIZE", gisFieldTypeNumber, 5},
              {"POINT_ROTA", gisFieldTypeNumber, 3},
              {"SCALE", gisFieldTypeString, 10},
              {"OBJECT_TYP", gisFieldTypeString, 50}},
             emplCS, empl.position, false, nullptr);
        make(dir + QStringLiteral("HabillageKMW_Etiquettes.shp"),
             QStringLiteral("QVEditingLayerLabel"), gisDimensionXYZ, gisShapeTypePoint,
             {{"ID_CARTO", gisFieldTypeString, 50},
              {"QV_SELECT", gisFieldTypeBoolean, 1},
              {"TEXT", gisFieldTypeString, 300},
              {"FONT", gisFieldTypeString, 30},
              {"STYLE", gisFieldTypeString, 30},
              {"SIZE", gisFieldTypeNumber, 5},
              {"COLOR", gisFieldTypeString, 10},
              {"ROTATION", gisFieldTypeNumber, 3},
              {"ZOOM_MIN", gisFieldTypeNumber, 7},
              {"ZOOM_MAX", gisFieldTypeNumber, 7},
              {"POSITION", gisFieldTypeString, 30},
              {"SCALE", gisFieldTypeString, 10},
              {"OBJECT_TYP", gisFieldTypeString, 50}},
             emplCS, empl.position, false, nullptr);
        for (const auto& [file, name, type] :
             {std::tuple{"HabillageKMW_Lignes.shp", "QVEditingLayerLine", gisShapeTypeArc},
              std::tuple{"HabillageKMW_Zones.shp", "QVEditingLayerZone", gisShapeTypePolygon}}) {
            TGIS_LayerSHP* l =
                make(dir + QString::fromLatin1(file), QString::fromLatin1(name), gisDimensionXYZ,
                     type, {}, emplCS, empl.position, false, nullptr);
            if (l)
                for (const FieldDef& f : drawn)
                    l->AddField(QString::fromLatin1(f.name), f.type, f.width);
        }
        for (size_t i = before; i < made.size(); ++i)
            made[i].layer->SaveData();

        // Plots: the first ring of each old plot, altitude in Z and height in M on every vertex.
        if (newEmpl) {
            TGIS_LayerSHP* src = &oldLayer(empl);
            // An index of -1 means that the field is not configured or is not in the old table;
            // the expressions below tell the two cases apart.
            const int fAlt = fldAlt.isEmpty() ? -1 : src->FindField(fldAlt);
            const int fHaut = fldHaut.isEmpty() ? -1 : src->FindField(fldHaut);
            for (const auto& s : src->Items()) {
                if (s->IsDeleted())
                    continue;
                // There are three cases: a field that is present gives its number, or 0 when
                // empty; with no field configured the highest Z of the shape is used; a configured
                // field missing from the table gives 0. Text that is no number throws from
                // numberOf and ends the whole step with that message.
                const double alt = fAlt >= 0          ? numberOf(s->GetField(fldAlt), fldAlt, 0)
                                   : fldAlt.isEmpty() ? s->GetPointsZMax()
                                                      : 0;
                double haut = fHaut >= 0          ? numberOf(s->GetField(fldHaut), fldHaut, 0)
                              : fldHaut.isEmpty() ? s->GetPointsMMax()
                                                  : 0;
                // A plot without a usable height gets 0.5. With an altitude of "12,5" and an empty
                // height, each vertex receives Z 12.5 and M 0.5, and the same values go to the
                // attribute fields when these exist.
                if (haut == 0 || std::isnan(haut))
                    haut = 0.5;
                TGIS_Shape* n = newEmpl->CreateShape(gisShapeTypePolygon, gisDimensionXYZM);
                n->Lock();
                n->AddPart();
                if (s->GetNumParts() > 0)
                    for (const TGIS_Point3D& p : s->Parts().front())
                        n->AddPoint3D(p.X, p.Y, alt, haut);
                // Identifiers are trimmed because they serve as keys between the map and the
                // database. When there is no label the identifier is shown in its place.
                const QString id = s->GetField(empl.fldId).toString().trimmed();
                const QString lib = empl.fldLib.isEmpty()
                                        ? QString()
                                        : s->GetField(empl.fldLib).toString().trimmed();
                // The layer's own shape number serves for both fields, so the numbering starts
                // afresh and does not depend on the old table.
                n->SetField(QStringLiteral("ID"), n->Uid());
                n->SetField(QStringLiteral("IDCONSTRUC"), n->Uid());
                n->SetField(QStringLiteral("NOM_EMPL"), lib.isEmpty() ? id : lib);
                n->SetField(QStringLiteral("ID_CARTO"), id);
                n->SetField(QStringLiteral("OBJECT_TYP"), QStringLiteral("emplacement_polygone"));
                if (!fldAlt.isEmpty())
                    n->SetField(fldAlt, alt);
                if (!fldHaut.isEmpty())
                    n->SetField(fldHaut, haut);
                n->Unlock();
            }
            writeLog(QStringLiteral("<generateNewShapeFile>Copy Values in Empl"));
        }
        // Copies the shapes of a cemetery, subdivision or building layer with all their parts, and
        // maps the role's configured fields to the fixed NOM and LIBELLE. An empty label is
        // replaced by the identifier. For buildings it also settles the object type, which needs
        // the plots to be in place.
        const auto copyDivisions = [&](const TPlanLayer& role, TGIS_LayerSHP* target,
                                       bool building) {
            TGIS_LayerSHP* src = &oldLayer(role);
            const bool hasType = src->FindField(QStringLiteral("OBJECT_TYP")) >= 0;
            for (const auto& s : src->Items()) {
                if (s->IsDeleted())
                    continue;
                TGIS_Shape* n = target->CreateShape(gisShapeTypePolygon, gisDimensionXY);
                n->CopyGeometry(*s);
                const QString id = s->GetField(role.fldId).toString().trimmed();
                const QString lib = role.fldLib.isEmpty()
                                        ? QString()
                                        : s->GetField(role.fldLib).toString().trimmed();
                n->SetField(QStringLiteral("ID"), n->Uid());
                n->SetField(QStringLiteral("NOM"), id);
                n->SetField(QStringLiteral("LIBELLE"), lib.isEmpty() ? id : lib);
                if (!building)
                    continue;
                QString type =
                    hasType ? s->GetField(QStringLiteral("OBJECT_TYP")).toString() : QString();
                // A type already given by the old layer is kept. Only buildings without one are
                // classified here.
                if (type.isEmpty()) {
                    bool covers = false;
                    if (newEmpl) {
                        const GisPreparedShape prepared(*n);
                        // candidates narrows the search to plots near the building's extent before
                        // the exact test. Interiors have to meet, so a building that merely shares
                        // an edge with a plot does not count as covering it.
                        for (TGIS_Shape* p : newEmpl->candidates(n->Extent()))
                            if (!p->IsDeleted() && prepared.interiorsMeet(*p)) {
                                covers = true;
                                break;
                            }
                    }
                    // A building over a plot becomes gestion_3D. Otherwise the point count of the
                    // first ring decides: 5 points are four corners plus the repeated closing
                    // point, hence the rectangular type, and other counts give the polygon type.
                    type = covers ? QStringLiteral("gestion_3D")
                           : s->GetNumParts() > 0 && s->GetPartSize(0) == 5
                               ? QStringLiteral("emplacement_rectangulaire_col")
                               : QStringLiteral("emplacement_polygone_col");
                }
                n->SetField(QStringLiteral("OBJECT_TYP"), type);
            }
        };
        if (newCim) {
            copyDivisions(cim, newCim, false);
            writeLog(QStringLiteral("<generateNewShapeFile>Copy Values in Cim"));
        }
        // A subdivision layer that has just been created has no predecessor, so there is nothing
        // to copy and it stays empty.
        if (hadDecoup && newDecoup) {
            copyDivisions(decoup1, newDecoup, false);
            writeLog(QStringLiteral("<generateNewShapeFile>Copy Values in Decoup"));
        }
        if (hadBati && newBati && QFileInfo::exists(bati.pathSave)) {
            copyDivisions(bati, newBati, true);
            writeLog(QStringLiteral("<generateNewShapeFile>Copy Values in Bati"));
        }
        if (onStep)
            onStep(QStringLiteral("copy"));

        // Division names by containment: the plot lies within the division ("T*****FF" with
        // the division first); a plot within two keeps the last one visited.
        const auto fill = [&](TGIS_LayerSHP* divisions, const QString& field) {
            // Does nothing when one of the layers was not created, as make returns null for a file
            // that already exists.
            if (!newEmpl || !divisions)
                return;
            // names are set after the pass: a field change drops the layer's spatial index
            std::vector<std::pair<TGIS_Shape*, QString>> names;
            for (const auto& d : divisions->Items()) {
                if (d->IsDeleted())
                    continue;
                const QString name = d->GetField(QStringLiteral("NOM")).toString().trimmed();
                const GisPreparedShape prepared(*d);
                // The extent gives the plots worth testing and contains makes the decision, so a
                // plot reaching over the division's edge gets no name from it.
                for (TGIS_Shape* p : newEmpl->candidates(d->Extent()))
                    if (!p->IsDeleted() && prepared.contains(*p))
                        names.emplace_back(p, name);
            }
            // The pairs are applied in the order they were found. A plot inside both division A
            // and division B is written twice and ends with B.
            for (const auto& [p, name] : names)
                p->MakeEditable()->SetField(field, name);
        };
        fill(newCim, QStringLiteral("DECOUP1"));
        writeLog(QStringLiteral("<generateNewShapeFile>Copy Cim Value in Empl"));
        if (hadDecoup)
            fill(newDecoup, QStringLiteral("DECOUP2"));
        writeLog(QStringLiteral("<generateNewShapeFile>Copy Cim Value in Decoup"));
        if (onStep)
            onStep(QStringLiteral("fill"));
        // Saves what changed since the first save. The plots are saved in any case.
        for (auto& m : made)
            if (m.layer->IsModified() || m.layer.get() == newEmpl)
                m.layer->SaveData();
        if (onStep)
            onStep(QStringLiteral("save"));

        // The project lists the new layers at the places of the old ones.
        QList<ProjectLayer> layers = readProjectLayers();
        // The positions refer to the full old list, so insertion must go from the lowest to the
        // highest. Take A, cemeteries, plots, B, of which A and B remained: cemeteries go in at 1
        // and plots at 2, which restores the old order, and new subdivisions at 3 land before B.
        // This example leaves out new drawing layers, which are inserted at the plots' position as
        // well.
        std::stable_sort(made.begin(), made.end(), [](const NewLayer& a, const NewLayer& b) {
            return a.position < b.position;
        });
        const QString projectDir = folderOf(pathTTKGP);
        for (const NewLayer& m : made) {
            ProjectLayer pl;
            // Paths are written relative to the project, so that the folder can be moved as a
            // whole. A layer outside that folder keeps its full path.
            const QString rel = QDir(projectDir).relativeFilePath(m.layer->Path);
            pl.keys << QStringLiteral("Path") << QStringLiteral("Name");
            pl.values << (rel.startsWith(QLatin1String("..")) ? m.layer->Path : rel) << m.name;
            // Divisions and buildings get no fill pattern, so their areas do not hide the layers
            // drawn beneath them.
            if (m.transparent) {
                pl.keys << QStringLiteral("Area.Pattern");
                pl.values << QStringLiteral("TRANSPARENT");
            }
            // Limits the place to the present list: position 5 in a list of 3 appends at index 3,
            // where an insertion past the end would be invalid.
            const qsizetype at = std::clamp<qsizetype>(m.position, 0, layers.size());
            layers.insert(at, pl);
        }
        writeProjectLayers(layers);
        // Set once the project on disk names the new layers.
        m_newLayersListed = true;
        writeLog(QStringLiteral("<generateNewShapeFile>Save project"));
        return {};
    } catch (const std::exception& e) {
        // The two exception types of this program carry their text as a QString, which is
        // preferred to what(). Others are read as UTF-8.
        const auto* me = dynamic_cast<const MapsyncError*>(&e);
        const auto* ge = dynamic_cast<const EGIS_Exception*>(&e);
        const QString t = me ? me->text() : ge ? ge->message() : QString::fromUtf8(e.what());
        writeLog(QStringLiteral("<generateNewShapeFile>ERROR:") + t);
        return t;
    }
}

// ---- product section -------------------------------------------------------------------------

void Mapsync::convertTTKGPToAnsi() {
    // Rewrites the project in code page 1252. A file that cannot be opened is left alone without
    // an error, whereas a failed write throws.
    QFile f(pathTTKGP);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = f.readAll();
    f.close();
    // The byte order mark is dropped first; it would otherwise be decoded as a character and end
    // up in front of the first section header.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // a file already in code page 1252 is left as it is: decoding it as UTF-8 would spoil it
    if (!rtl::isValidUtf8(bytes))
        return;
    const QByteArray out = rtl::toCp1252(QString::fromUtf8(bytes));
    // The file is replaced at commit, so an interrupted write does not leave half a project
    // behind.
    QSaveFile w(pathTTKGP);
    if (!w.open(QIODevice::WriteOnly) || w.write(out) < 0 || !w.commit())
        throw MapsyncError(QStringLiteral("Impossible d'écrire le projet ") + pathTTKGP);
}

// Describes the new layers in the project's KALMORA section and refreshes the symbol files of the
// layer folder. The next getCartoParameters reads the names written here, so they must match the
// fields that generateNewShapeFile creates.
bool Mapsync::MAJConfigProject() {
    writeLog(QStringLiteral("<MAJConfigProject>GIS Close"));
    rtl::TMemIniFile ini(pathTTKGP);
    // A forced key is overwritten; an unforced one is written only when missing or empty, so that
    // a site's own setting survives.
    const auto put = [&](const char* key, const QString& value, bool forced) {
        const QString k = QString::fromLatin1(key);
        if (forced || ini.ReadString(kKalmora, k, {}).isEmpty())
            ini.WriteString(kKalmora, k, value);
    };
    // The version is written in any case. With external layers it is the only key updated, because
    // no new plan layers were described.
    put("VERSION_KALMORA", versionKalmora, true);
    if (!withTTKLSLayer) {
        // Without an old subdivision layer the file subdivisions.shp is a new one, so its keys are
        // forced to the new field names. With an old layer the same keys keep a value that is
        // already set.
        const bool noDecoup = decoup1.path.isEmpty();
        const auto name = [](const QString& p) { return QFileInfo(p).fileName(); };
        put("ALIAS_EMPLACEMENT", QStringLiteral("Emplacements"), true);
        put("ALIAS_DECOUP1", QStringLiteral("Cimetière"), true);
        put("ALIAS_DECOUP2", QStringLiteral("Subdivisions"), true);
        put("ALIAS_BATI", QStringLiteral("Bati"), true);
        put("CHAR_SEPARATOR_EMPLACEMENT", QStringLiteral("/"), true);
        put("FLD_CONCAT1_EMPLACEMENT", QStringLiteral("NOM_EMPL"), true);
        put("FLD_DECOUP1_ID", QStringLiteral("ID"), false);
        put("FLD_DECOUP1_LIBELLE", QStringLiteral("LIBELLE"), false);
        put("FLD_DECOUP1_NOM", QStringLiteral("NOM"), true);
        put("FLD_DECOUP2_ID", QStringLiteral("ID"), noDecoup);
        put("FLD_DECOUP2_LIBELLE", QStringLiteral("LIBELLE"), noDecoup);
        put("FLD_DECOUP2_NOM", QStringLiteral("NOM"), true);
        put("FLD_EMPLACEMENT_DECOUP2", QStringLiteral("DECOUP2"), noDecoup);
        put("FLD_BATI_ID", QStringLiteral("ID"), false);
        put("FLD_BATI_LIBELLE", QStringLiteral("LIBELLE"), false);
        put("FLD_BATI_NOM", QStringLiteral("NOM"), true);
        put("FLD_EMPLACEMENT_DECOUP1", QStringLiteral("DECOUP1"), true);
        // Forced because the new plot layer stores the identifier in ID_CARTO whatever the old
        // field was called. Keeping the old name would make the next run look for a field that is
        // gone.
        put("FLD_EMPLACEMENT_ID_CARTO", QStringLiteral("ID_CARTO"), true);
        put("FLD_EMPLACEMENT_ID", QStringLiteral("ID"), false);
        put("FLD_EMPLACEMENT_IDCONSTRUC", QStringLiteral("IDCONSTRUC"), false);
        put("FLD_EMPLACEMENT_NOM_EMPL", QStringLiteral("NOM_EMPL"), false);
        put("NUMERO_AUTO_DECOUP1", QStringLiteral("TRUE"), false);
        put("NUMERO_AUTO_EMPLACEMENT", QStringLiteral("TRUE"), false);
        // Only the file name is stored, without its folder.
        put("PATH_DECOUP1", name(cim.path), true);
        put("PATH_DECOUP2", noDecoup ? QStringLiteral("subdivisions.shp") : name(decoup1.path),
            true);
        put("PATH_BATI", bati.path.isEmpty() ? QStringLiteral("bati.shp") : name(bati.path), true);
        put("PATH_EMPLACEMENT", name(empl.path), true);
        put("NAME_EMPLACEMENT", empl.nom, true);
        put("NAME_DECOUP1", cim.nom, true);
        put("NAME_DECOUP2", noDecoup ? QStringLiteral("Subdivisions") : decoup1.nom, true);
        put("NAME_BATI", bati.nom.isEmpty() ? QStringLiteral("Bati") : bati.nom, true);
    }
    ini.UpdateFile();
    if (!withTTKLSLayer)
        writeLog(QStringLiteral("<MAJConfigProject>Update KALMORA section"));
    // The plot path is empty when loadProject ended early on an https layer; the symbol files are
    // then looked after in the project's folder.
    const QString themes = withSep(empl.path.isEmpty() ? folderOf(pathTTKGP) : layerFolder());
    SymbolEmpl().updateSymbology(themes);
    SymbolBati().updateSymbology(themes);
    SymbolDecoup().updateSymbology(themes);
    return true;
}

// ---- drawing-tool configuration --------------------------------------------------------------

namespace {

QJsonObject tool(const char* name, const char* label, const char* category, const char* image,
                 const char* position, const char* cls, const char* changes, const char* layer,
                 bool line) {
    QJsonObject geometry;
    if (line) {
        geometry[QStringLiteral("type")] = QStringLiteral("LineString");
        geometry[QStringLiteral("coordinates")] = QJsonArray{QJsonArray{0, 0}, QJsonArray{0, 2.5}};
    } else {
        geometry[QStringLiteral("type")] = QStringLiteral("Polygon");
        geometry[QStringLiteral("coordinates")] =
            QJsonArray{QJsonArray{QJsonArray{0, 0}, QJsonArray{0, 2.5}, QJsonArray{1.25, 2.5},
                                  QJsonArray{1.25, 0}, QJsonArray{0, 0}}};
    }
    const QJsonObject parameters{
        {QStringLiteral("geometry"), geometry},
        {QStringLiteral("caracteristic"),
         QJsonObject{{QStringLiteral("rotation"), QStringLiteral("0")},
                     {QStringLiteral("color"), QStringLiteral("008000")},
                     {QStringLiteral("border-color"), QStringLiteral("A0A0A4")},
                     {QStringLiteral("border-size"), QStringLiteral("2")}}},
        {QStringLiteral("tolerance"),
         QJsonObject{{QStringLiteral("point"), QStringLiteral("0.25")},
                     {QStringLiteral("line"), QStringLiteral("0.10")}}},
        {QStringLiteral("text"),
         QJsonObject{{QStringLiteral("defaultText"), QString()},
                     {QStringLiteral("positionText"), QStringLiteral("CENTRE")},
                     {QStringLiteral("font"), QStringLiteral("ARIAL")},
                     {QStringLiteral("style"), QStringLiteral("BOLD")}}}};
    // The texts are read as Latin-1, one byte a character. An accented label typed in a UTF-8
    // source would come out as two wrong characters, so the labels passed in keep to ASCII.
    return QJsonObject{{QStringLiteral("name"), QString::fromLatin1(name)},
                       {QStringLiteral("label"), QString::fromLatin1(label)},
                       {QStringLiteral("category"), QString::fromLatin1(category)},
                       {QStringLiteral("imagePath"), QString::fromLatin1(image)},
                       {QStringLiteral("imagePosition"), QString::fromLatin1(position)},
                       {QStringLiteral("class"), QString::fromLatin1(cls)},
                       {QStringLiteral("changes"), QString::fromLatin1(changes)},
                       {QStringLiteral("layer"), QString::fromLatin1(layer)},
                       {QStringLiteral("parameters"), parameters}};
}

} // namespace

// Adds the missing drawing tools to appconfig.json and leaves those already there as they are.
// Returns "OK" or a message, but throws when the file exists and cannot be read. The new text is
// first written to a temporary file, then the present file is copied to appconfig.old, and last
// the temporary file takes its place.
QString Mapsync::majAppConfigFile() {
    const QString folder = withSep(appFolder) + QStringLiteral("ParamCarto/");
    const QString json = folder + QStringLiteral("appconfig.json");
    const QString old = folder + QStringLiteral("appconfig.old");
    const QString temp = folder + QStringLiteral("appconfig_temp.json");
    // A station without this file has nothing to update, which counts as success.
    if (!QFileInfo::exists(json))
        return QStringLiteral("OK");
    QFile f(json);
    if (!f.open(QIODevice::ReadOnly))
        throw MapsyncError(QStringLiteral("Impossible de lire le fichier ") + json);
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    f.close();
    const QString invalid =
        QStringLiteral("Le fichier %1 n'est pas une configuration d'outils valide : ").arg(json);
    if (err.error != QJsonParseError::NoError)
        return invalid + err.errorString();
    // The content is checked before anything is written, so a file with another structure is
    // reported and stays untouched.
    if (!doc.isObject() || !doc.object().value(QStringLiteral("tools")).isArray())
        return invalid + QStringLiteral("la liste « tools » manque");
    QJsonObject root = doc.object();
    QJsonArray tools = root.value(QStringLiteral("tools")).toArray();
    bool rect = false, poly = false, line = false;
    for (const QJsonValue& t : tools) {
        if (!t.isObject())
            return invalid + QStringLiteral("un outil n'est pas un objet");
        const QString n = t.toObject().value(QStringLiteral("name")).toString();
        // Tools are recognised by name without regard to case, and one match anywhere in the list
        // is enough.
        rect |= sameName(n, QStringLiteral("emplacement_rectangulaire_zone"));
        poly |= sameName(n, QStringLiteral("emplacement_polygone_zone"));
        line |= sameName(n, QStringLiteral("polyline"));
    }
    // With the three tools present the file is not rewritten, so repeated runs keep its layout and
    // do not replace the appconfig.old of an earlier change.
    if (rect && poly && line)
        return QStringLiteral("OK");
    if (!rect)
        tools.append(tool("emplacement_rectangulaire_zone", "Zone rectangulaire", "Zone",
                          "rectangle.png", "1", "TRectangularZone.pas", "ETIRER,DUPLIQUER,ROTATION",
                          "habillageZone", false));
    if (!poly)
        tools.append(tool("emplacement_polygone_zone", "Zone quelconque", "Zone", "polygon.png",
                          "2", "TPolygonZone.pas", "", "habillageZone", false));
    if (!line)
        tools.append(tool("polyline", "Ligne", "Ligne", "polyline.png", "1", "TObjectLine.pas", "",
                          "habillageLigne", true));
    // toArray returned a separate value, so the extended list has to be put back into the root
    // object before it is written.
    root[QStringLiteral("tools")] = tools;
    QFile t(temp);
    // The write and the flush are both checked, since a full disk may show only when the buffer is
    // emptied. At this point the configuration in use has not been touched.
    if (!t.open(QIODevice::WriteOnly | QIODevice::Truncate) || t.write(toAsciiJson(root)) < 0 ||
        !t.flush())
        return QStringLiteral("Impossible de copier le fichier ") + temp +
               QStringLiteral(" vers le fichier ") + json;
    t.close();
    // QFile::copy does not overwrite, so the earlier appconfig.old is removed and a single
    // generation is kept. If the copy fails, the method stops before the configuration is
    // replaced.
    QFile::remove(old);
    if (!QFile::copy(json, old))
        return QStringLiteral("Impossible de copier le fichier ") + json +
               QStringLiteral(" vers le fichier ") + old;
    // a rename replaces the configuration in one step: it is never missing
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(json).constData()) != 0)
        return QStringLiteral("Impossible de copier le fichier ") + temp +
               QStringLiteral(" vers le fichier ") + json;
    return QStringLiteral("OK");
}

} // namespace mapsync
