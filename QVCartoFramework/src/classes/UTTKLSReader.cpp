/*
 * Turns a layer-set or web-layer text file into a layer for the viewer. initReader clears the
 * previous state, decodes the file and lets readLines copy its entries into members as text.
 * AddLayer then chooses a reader class from the storage, access mode and dialect, creates it from
 * the factory table, hands over its settings, initialises it and asks it for the layer. initReader
 * has to come first: it creates the authorized-field list that AddLayer dereferences for WFS.
 * Failures are reported partly through errorMsg and partly by exceptions, so a caller has to
 * handle both.
 */
#include "UTTKLSReader.h"

#include "AdoConnectionSyntax.h"
#include "CartoLog_p.h"
#include "Cp1252.h"
#include "ExternalLayerSql_p.h"
#include "GisLayerVector.h"
#include "GisParams.h"
#include "GisViewerWnd.h"
#include "RtlError.h"
#include "RtlFiles.h"
#include "UOracleLayerDOA.h"
#include "UPostGISLayer.h"
#include "USDE10LayerDirect.h"
#include "USDEBinaryLayer.h"
#include "USDELayer.h"
#include "USQLServerSDEBinary.h"
#include "UWFSLayer.h"
#include "UWMSLayer.h"
#include "UWMTSLayer.h"
#include "UUserContext.h"

#include <QFile>
#include <QHash>

namespace qvcarto {

namespace {

// The table is a local static, built on first use, so a registration made from another unit's
// static initialiser finds it ready whatever the initialisation order. Keys are matched exactly,
// including case, against what readerClassName returns.
QHash<QString, ExternalLayerFactory>& factories() {
    static QHash<QString, ExternalLayerFactory> known{
        {QStringLiteral("OracleLayerDOA"), [] { return std::make_shared<OracleLayerDOA>(); }},
        {QStringLiteral("PostGISLayer"), [] { return std::make_shared<PostGISLayer>(); }},
        {QStringLiteral("SDELayerDirect"), [] { return std::make_shared<SDELayerDirect>(); }},
        {QStringLiteral("SDE10LayerDirect"), [] { return std::make_shared<SDE10LayerDirect>(); }},
        {QStringLiteral("SDEBinaryLayer"), [] { return std::make_shared<SDEBinaryLayer>(); }},
        {QStringLiteral("SDELayer"), [] { return std::make_shared<SDELayer>(); }},
        {QStringLiteral("SQLServerSDEBinary"), [] { return std::make_shared<SQLServerSDEBinary>(); }},
        {QStringLiteral("WFSLayer"), [] { return std::make_shared<WFSLayer>(); }},
        {QStringLiteral("WMSLayer"), [] { return std::make_shared<WMSLayer>(); }},
        {QStringLiteral("WMTSLayer"), [] { return std::make_shared<WMTSLayer>(); }}};
    return known;
}

// Each name here has a branch in readerClassName. A new storage has to be added in both places, or
// isExternalLayer and AddLayer will disagree about it.
const QStringList kExternalStorages = {
    QStringLiteral("OracleSpatial"), QStringLiteral("SdeStGeometry"), QStringLiteral("SdeBinary"),
    QStringLiteral("PostGIS"),       QStringLiteral("WFS"),           QStringLiteral("WMS"),
    QStringLiteral("WMTS")};

bool has(const QString& line, const char* key) {
    return line.contains(QLatin1String(key), Qt::CaseInsensitive);
}

bool same(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Cuts at the first "=" only, so "ADO=Provider=X;User ID=Y" gives "Provider=X;User ID=Y". A line
// without "=" comes back whole, and blanks around the value are kept.
QString valueOf(const QString& line) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.mid(eq + 1);
}

// A value of an OLE DB string: quoted as the parser reads it back, so that it cannot add items
// (nor leave part of a password outside the item that masking hides).
QString oleDbValue(const QString& value) {
    return ado::quoteValue(value);
}

} // namespace

// Inserting under a known name replaces the earlier factory, built-in ones included. A new name
// has no effect on AddLayer until readerClassName can return it.
void registerExternalLayerClass(const QString& className, ExternalLayerFactory factory) {
    factories().insert(className, std::move(factory));
}

void TTKLSReader::WriteToLog(const QString& text) const {
    if (cWriteToLog)
        cartoAppendLog(cLogFileName, text);
}

// May be called again on the same object for another file. When it raises, the members keep
// whatever had been read up to then.
void TTKLSReader::initReader(gis::TGIS_ViewerWnd* theGIS, const QString& path,
                             const QString& accessMode, TUserContext* theCtx,
                             TWaitingBar* panelWaitMessage) {
    GIS = theGIS;
    pathTTKLS = path;
    bddAccessMode = accessMode;
    ctx = theCtx;
    panelWaitMsg = panelWaitMessage;
    // Everything a file can set is emptied first, because readLines assigns only the keys it
    // meets; a value left from the previous file would otherwise pass for one of the new file.
    errorMsg.clear();
    extLayerStorage.clear();
    extLayerName.clear();
    extLayerGeom.clear();
    extLayerFID.clear();
    extLayerDATABASE.clear();
    extLayerUserName.clear();
    extLayerPWD.clear();
    schema.clear();
    loadOnlyZone.clear();
    geomType.clear();
    reverseAxis.clear();
    connectString.clear();
    keepInMemoryText.clear();
    StrAuthorizedFiels.clear();
    loadOnlyOneCemetery = false;
    keepInMemory = false;
    dialect.clear();
    nameSpace.clear();
    proxyParams.reset();
    // A new list rather than a cleared one: getAuthorizedFields shares the pointer, so a caller
    // still holding the earlier list sees no change.
    lstAuthorizedFiels = std::make_shared<QStringList>();
    // Kept as text until AddLayer converts it. The default has to be a number, since an empty text
    // would fail that conversion.
    wfsPaging = QStringLiteral("0");
    theExtLayer.reset();

    // Set before the file is read, as readLines already logs. Without a user context there is no
    // logging.
    cWriteToLog = ctx && ctx->getEnableLog();
    cLogFileName = readerLogFileName(QStringLiteral("TTKLSReader_"), ctx);

    if (path.isEmpty()) {
        errorMsg = QStringLiteral("Fichier *.ttkls inexitant");
        return;
    }
    const QString ext = rtl::ExtractFileExt(path);
    const bool layerSet = ext.compare(QLatin1String(".ttkls"), Qt::CaseInsensitive) == 0;
    const bool webLayer = ext.compare(QLatin1String(".ttkwp"), Qt::CaseInsensitive) == 0;
    // Any other extension ends here without a message; the storage stays empty, so isExternalLayer
    // gives false.
    if (!layerSet && !webLayer)
        return;

    QFile file(rtl::ToNativePath(path));
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::EFOpenError(QStringLiteral("Impossible d'ouvrir le fichier ") + path);
    QString text = rtl::fromCp1252(file.readAll());
    // Pairs are replaced before lone carriage returns; the other order would turn each CR LF into
    // two line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    readLines(lines, layerSet);

    // Without a separate schema, a dotted name is split at its first dot: "SIG.PARCELLE" gives
    // schema "SIG." and name "PARCELLE". The dot stays with the schema here.
    if (layerSet && schema.isEmpty() && extLayerName.contains(QLatin1Char('.'))) {
        const qsizetype dot = extLayerName.indexOf(QLatin1Char('.'));
        schema = extLayerName.left(dot + 1);
        extLayerName = extLayerName.mid(dot + 1);
    }
    loadOnlyOneCemetery = layerSet && same(loadOnlyZone, "TRUE");
    keepInMemory = same(keepInMemoryText, "TRUE");
}

// The two file kinds have separate key sets. The tests are independent rather than chained, and
// when a key occurs on several lines the last one wins, except for proxy keys, which may occur
// once.
void TTKLSReader::readLines(const QStringList& lines, bool layerSet) {
    auto addProxy = [&](const QString& line, const char* key) {
        if (!has(line, key))
            return;
        // Created on the first proxy key only, so a null pointer means that the file has no proxy
        // settings; AddLayer relies on that.
        if (!proxyParams)
            proxyParams = std::make_shared<TProxyParams>();
        // The entry is stored under the spelling used here, whatever case the file uses, which
        // also lets the duplicate test catch keys differing only in case.
        const QString name = QLatin1String(key);
        if (proxyParams->contains(name))
            throw rtl::EStringListError(QStringLiteral("Doublons non autorisés : ") + name);
        proxyParams->insert(name, valueOf(line));
    };
    for (const QString& line : lines) {
        const QString value = valueOf(line);
        if (layerSet) {
            if (has(line, "Storage"))
                extLayerStorage = value;
            // A section heading has no "=", so valueOf would return it whole and it would be taken
            // for the layer name; the kit's own heading is therefore excluded.
            if (has(line, "Layer") &&
                !line.contains(u'[' + gis::GisLayerSectionPrefix() + u']', Qt::CaseInsensitive)) {
                // "Layer=PARCELLE;SIG." gives name "PARCELLE" and schema "SIG": the part after the
                // semicolon loses its trailing dots. A schema found this way also keeps initReader
                // from splitting the name at a dot.
                const qsizetype semi = value.indexOf(QLatin1Char(';'));
                if (semi >= 0) {
                    extLayerName = value.left(semi);
                    schema = value.mid(semi + 1);
                    while (schema.endsWith(QLatin1Char('.')))
                        schema.chop(1);
                } else {
                    extLayerName = value;
                }
            }
            if (has(line, "Dialect"))
                dialect = value;
            if (has(line, "GeometryColumn"))
                extLayerGeom = value;
            if (has(line, "IndexColumn"))
                extLayerFID = value;
            if (has(line, "Database"))
                extLayerDATABASE = value;
            if (has(line, "User_Name"))
                extLayerUserName = value;
            if (has(line, "Password"))
                extLayerPWD = value;
            if (has(line, "ADO"))
                connectString = value;
            if (has(line, "LOAD_ONLY_ZONE"))
                loadOnlyZone = value;
            if (has(line, "KEEP_IN_MEMORY"))
                keepInMemoryText = value;
            if (has(line, "GeometryType"))
                geomType = value;
            continue;
        }
        if (has(line, "Storage="))
            extLayerStorage = value;
        if (has(line, "Name=") || has(line, "Layer=")) {
            // "Name=ns:roads" gives namespace "ns" and name "roads". AddLayer joins them again for
            // the reader, while getLayerName and the viewer lookup use the short name.
            const qsizetype colon = value.indexOf(QLatin1Char(':'));
            if (colon >= 0) {
                nameSpace = value.left(colon);
                extLayerName = value.mid(colon + 1);
            } else {
                extLayerName = value;
            }
            WriteToLog(QStringLiteral("<initReader> extLayerName=") + extLayerName);
        }
        if (has(line, "ReverseAxis"))
            reverseAxis = value;
        if (has(line, "KEEP_IN_MEMORY"))
            keepInMemoryText = value;
        if (has(line, "Url"))
            connectString = value;
        if (has(line, "WFS_PAGING"))
            wfsPaging = value;
        if (has(line, "WFS_AUTHORIZED_FIELDS")) {
            // "ID, NOM" gives "ID" and " NOM". The empty value is handled apart because split
            // would return one empty name, and AddLayer would then pass on a list that looks
            // filled.
            StrAuthorizedFiels = value;
            // Only "," splits: blanks stay part of the names.
            *lstAuthorizedFiels = value.isEmpty() ? QStringList() : value.split(QLatin1Char(','));
            WriteToLog(QStringLiteral("<initReader> WFS_AUTHORIZED_FIELDS=") + value);
        }
        // The matrix set shares the member of the geometry column, and so reaches the web reader
        // through the geometry argument of initLayer.
        if (has(line, "TileMatrixSet"))
            extLayerGeom = value;
        addProxy(line, "PROXY_SERVER");
        addProxy(line, "PROXY_PORT");
        addProxy(line, "PROXY_USER");
        addProxy(line, "PROXY_PWD");
    }
}

bool TTKLSReader::isExternalLayer() const {
    for (const QString& s : kExternalStorages)
        if (s.compare(extLayerStorage, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The storage alone decides except in two cases: SdeStGeometry also depends on the access mode
// given to initReader, where anything but "DOA" or "SDE10" falls to SDELayer, and SdeBinary
// depends on the file's dialect.
QString TTKLSReader::readerClassName() const {
    const QString& s = extLayerStorage;
    if (same(s, "OracleSpatial"))
        return QStringLiteral("OracleLayerDOA");
    if (same(s, "SdeStGeometry")) {
        if (same(bddAccessMode, "DOA"))
            return QStringLiteral("SDELayerDirect");
        if (same(bddAccessMode, "SDE10"))
            return QStringLiteral("SDE10LayerDirect");
        return QStringLiteral("SDELayer");
    }
    if (same(s, "SdeBinary"))
        return same(dialect, "MSSQL") ? QStringLiteral("SQLServerSDEBinary")
                                      : QStringLiteral("SDEBinaryLayer");
    if (same(s, "PostGIS"))
        return QStringLiteral("PostGISLayer");
    if (same(s, "WFS"))
        return QStringLiteral("WFSLayer");
    if (same(s, "WMS"))
        return QStringLiteral("WMSLayer");
    if (same(s, "WMTS"))
        return QStringLiteral("WMTSLayer");
    return {};
}

// Gives null when the storage has no reader, initialisation fails, the reader returns no layer, or
// the viewer's layer of that name is not a vector layer. Only a missing factory or a failed
// initialisation sets errorMsg.
std::shared_ptr<gis::TGIS_LayerVector> TTKLSReader::AddLayer(const QString& champJointCouche) {
    WriteToLog(QStringLiteral("<AddLayer> bddAccessMode=") + bddAccessMode);
    WriteToLog(QStringLiteral("<AddLayer> extLayerStorage=") + extLayerStorage);
    WriteToLog(QStringLiteral("<AddLayer> geomType=") + geomType);
    WriteToLog(QStringLiteral("<AddLayer> extLayerName=") + extLayerName);
    // Dropped first so that getExternalLayer gives none when the viewer already holds the layer,
    // rather than the reader of an earlier call.
    theExtLayer.reset();

    // A layer of that name already in the viewer is the one the project opened.
    if (GIS) {
        if (auto existing = GIS->Get(extLayerName))
            return std::dynamic_pointer_cast<gis::TGIS_LayerVector>(existing);
    }
    // A string given by the file has priority. The one built here is for Oracle whatever the
    // storage, and it stays in the member with the password in it, so connectString must not be
    // logged.
    if (connectString.isEmpty())
        connectString = QStringLiteral("Provider=OraOLEDB.Oracle.1;Persist Security Info=False;"
                                       "User ID=") +
                        oleDbValue(extLayerUserName) + QStringLiteral(";Password=") +
                        oleDbValue(extLayerPWD) + QStringLiteral(";Data Source=") +
                        oleDbValue(extLayerDATABASE);

    const QString className = readerClassName();
    const auto factory = factories().constFind(className);
    // An unknown storage gives null silently; the message is for a class name that readerClassName
    // returns but nobody has registered.
    if (className.isEmpty() || factory == factories().cend()) {
        if (!className.isEmpty())
            errorMsg = QStringLiteral("Problème lors de l'ouverture de la couche ") + extLayerName +
                       QStringLiteral(":lecteur ") + className + QStringLiteral(" absent");
        return nullptr;
    }
    theExtLayer = (*factory)();
    // These settings are all handed over before initLayer is called.
    if (className == QLatin1String("SDE10LayerDirect"))
        theExtLayer->setGeometryType(geomType);
    if (className == QLatin1String("WFSLayer")) {
        // The word may stand anywhere in the value, unlike KEEP_IN_MEMORY, which has to be exactly
        // "TRUE" in any case.
        theExtLayer->setOrderAxis(reverseAxis.contains(QLatin1String("TRUE"), Qt::CaseInsensitive));
        if (proxyParams)
            theExtLayer->setProxyParams(proxyParams);
        bool ok = false;
        // " 50 " is accepted as 50; an empty value or "50 rows" raises.
        const int paging = wfsPaging.trimmed().toInt(&ok);
        if (!ok)
            throw rtl::EConvertError(QStringLiteral("'") + wfsPaging +
                                     QStringLiteral("' n'est pas une valeur entière correcte"));
        theExtLayer->setWfsPaging(paging);
        if (!lstAuthorizedFiels->isEmpty()) {
            WriteToLog(QStringLiteral("<AddLayer> lstAuthorizedFiels count=") +
                       QString::number(lstAuthorizedFiels->size()));
            theExtLayer->setAuthorizedFieldNames(lstAuthorizedFiels);
        }
    }
    if ((className == QLatin1String("WMSLayer") || className == QLatin1String("WMTSLayer")) &&
        proxyParams)
        theExtLayer->setProxyParams(proxyParams);

    const QString layerName =
        nameSpace.isEmpty() ? extLayerName : nameSpace + QLatin1Char(':') + extLayerName;
    // On failure the reader stays in theExtLayer, so the caller can still reach it through
    // getExternalLayer.
    if (!theExtLayer->initLayer(connectString, extLayerGeom, extLayerFID, layerName,
                                champJointCouche, schema, ctx, panelWaitMsg, keepInMemory)) {
        errorMsg = QStringLiteral("Problème lors de l'ouverture de la couche") + QLatin1Char(' ') +
                   layerName + QLatin1Char(':') + theExtLayer->getErrorMessage();
        return nullptr;
    }
    // The zone flag, which only a ".ttkls" file can set, changes the extent asked for at load
    // time.
    auto layer = theExtLayer->getLayer(
        loadOnlyOneCemetery ? gis::GisNoWorld() : gis::GisWholeWorld(), GIS, layerName);
    // The layer is tied to the file it was read from, not to the database or service behind it.
    if (layer)
        layer->Path = pathTTKLS;
    return layer;
}

} // namespace qvcarto
