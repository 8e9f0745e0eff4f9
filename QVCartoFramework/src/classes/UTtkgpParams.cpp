/*
 * Reads and writes the application's settings in a GIS project, which is an ini file. One product
 * section holds layer roles with their names, paths and field mappings, plus global options;
 * numbered layer sections hold symbols, scales and projection codes. getDictParams gathers the
 * product section into a dictionary and keeps a copy, from which typeLayerLib answers without
 * touching the file. Both walk the role list filled by initTtkgpParam, so they find no roles while
 * it is empty. The other queries open the project anew at each call.
 */
#include "UTtkgpParams.h"

#include "GisIniFile.h"
#include "GisParams.h"
#include "RtlFiles.h"

#include <QFileInfo>

namespace qvcarto {

namespace {

const QString kProduct = QStringLiteral("KALMORA");
const QString kLayerSection = gis::GisLayerSectionPrefix();

QString layerSectionName(int n) {
    return kLayerSection + QString::number(n);
}

// The layer section whose Path is the file name (ignoring case); empty when none.
QString findLayerSection(const gis::GisIniFile& ini, const QString& layerFileName) {
    // Numbering starts at 1 and the search stops at the first gap: with sections 1, 2 and 4, the
    // fourth is not examined. The whole Path value is compared, folder included, and the first
    // match wins.
    for (int n = 1; ini.sectionExists(layerSectionName(n)); ++n)
        if (ini.readString(layerSectionName(n), QStringLiteral("Path"))
                .compare(layerFileName, Qt::CaseInsensitive) == 0)
            return layerSectionName(n);
    return {};
}

// A Windows path with a drive, or an absolute path of this system.
bool hasDrive(const QString& path) {
    // Paths starting with two backslashes, as network shares do, count as absolute. An empty path
    // counts as relative.
    return !rtl::ExtractFileDrive(path).isEmpty() || path.startsWith(QLatin1Char('/')) ||
           path.startsWith(QStringLiteral("\\\\"));
}

void put(TDictObjString& dict, const QString& key, const QString& value) {
    dict.insert(key, TObjString(value));
}

} // namespace

// These words are parts of the ini keys, as in "NAME_GUIDE" or "FLD_GUIDE_NOM", so renaming one
// loses the settings stored under it. A role added to the first list is picked up by getDictParams
// and typeLayerLib without further change.
bool TTtkgpParams::initTtkgpParam() {
    lstLayerName = {
        QStringLiteral("GUIDE"),      QStringLiteral("CONSTRUCTION"), QStringLiteral("EMPLACEMENT"),
        QStringLiteral("DECOUP1"),    QStringLiteral("DECOUP2"),      QStringLiteral("DECOUP3"),
        QStringLiteral("DECOUP4"),    QStringLiteral("DECOUP5"),      QStringLiteral("BATI"),
        QStringLiteral("ITINERAIRE"), QStringLiteral("TRAVAUX"),      QStringLiteral("TRAVEE")};
    lstFieldName = {
        QStringLiteral("ID"),      QStringLiteral("NOM"),        QStringLiteral("RANG"),
        QStringLiteral("DECOUP1"), QStringLiteral("DECOUP2"),    QStringLiteral("DECOUP3"),
        QStringLiteral("DECOUP4"), QStringLiteral("DECOUP5"),    QStringLiteral("NOM_EMPL"),
        QStringLiteral("NB_RANG"), QStringLiteral("NB_EMPL"),    QStringLiteral("ID_CARTO"),
        QStringLiteral("LIBELLE"), QStringLiteral("IDCONSTRUC"), QStringLiteral("NUM_DEBUT"),
        QStringLiteral("NUM_FIN"), QStringLiteral("NIVEAU")};
    return true;
}

// Null means a missing project or product section, with the reason in errorMsg; the copy kept from
// an earlier successful call then stays in use. The dictionary returned belongs to the caller.
std::unique_ptr<TDictObjString> TTtkgpParams::getDictParams(const QString& projectPath) {
    if (!QFileInfo::exists(projectPath)) {
        errorMsg = QStringLiteral("Impossible de trouver le projet TatukGIS : ") + projectPath;
        return nullptr;
    }
    auto dict = std::make_unique<TDictObjString>();
    const gis::GisIniFile ini(projectPath);
    if (!ini.sectionExists(kProduct)) {
        errorMsg = QStringLiteral("Pas de section KALMORA");
        return nullptr;
    }
    // Made absolute first, so that a project opened by a relative path still gives full layer
    // paths.
    const QString folder = rtl::ExtractFilePath(QFileInfo(projectPath).absoluteFilePath());
    auto read = [&](const QString& key, const QString& def = {}) {
        return ini.readString(kProduct, key, def);
    };
    for (const QString& kind : lstLayerName) {
        // The name decides whether a role is in use: without it, the role's path, alias and fields
        // are skipped even if present.
        const QString name = read(QStringLiteral("NAME_") + kind);
        if (name.isEmpty())
            continue;
        put(*dict, QStringLiteral("NAME_") + kind, name);
        QString path = read(QStringLiteral("PATH_") + kind);
        // For "/srv/carto/ville.ttkgp", "guide.shp" becomes "/srv/carto/guide.shp". The folder has
        // to end with its separator, as none is added here.
        if (!hasDrive(path))
            path = folder + path;
        put(*dict, QStringLiteral("PATH_") + kind, path);
        put(*dict, QStringLiteral("ALIAS_") + kind, read(QStringLiteral("ALIAS_") + kind));
        for (const QString& field : lstFieldName) {
            const QString key = QStringLiteral("FLD_") + kind + QLatin1Char('_') + field;
            const QString value = read(key);
            // Blank mappings are left out, so the presence of the key tells that the field is
            // mapped. The value itself is stored untrimmed. Alias, separator and auto-number
            // entries are stored even when empty.
            if (!value.trimmed().isEmpty())
                put(*dict, key, value);
        }
        for (int i = 1; i <= 7; ++i) {
            // The number comes before the role here: "FLD_CONCAT1_GUIDE" up to
            // "FLD_CONCAT7_GUIDE".
            const QString key =
                QStringLiteral("FLD_CONCAT") + QString::number(i) + QLatin1Char('_') + kind;
            const QString value = read(key);
            if (!value.trimmed().isEmpty())
                put(*dict, key, value);
        }
        put(*dict, QStringLiteral("CHAR_SEPARATOR_") + kind,
            read(QStringLiteral("CHAR_SEPARATOR_") + kind));
        put(*dict, QStringLiteral("NUMERO_AUTO_") + kind,
            read(QStringLiteral("NUMERO_AUTO_") + kind));
    }
    // Each key is paired with the value used when the project lacks it, so these entries are in
    // the dictionary after every successful read.
    const QList<QPair<QString, QString>> globals = {
        {QStringLiteral("BORNE_NB_NIVEAU_ZOOM"), QStringLiteral("0")},
        {QStringLiteral("BDD_ACCESS_MODE"), QString()},
        {QStringLiteral("LOGGER"), QStringLiteral("OFF")},
        {QStringLiteral("TOUCHES_MODE"), QStringLiteral("0")},
        {QStringLiteral("KMN_LAYER_TO_EXCLUD"), QString()},
        {QStringLiteral("KMN_LABEL_TO_SHOW"), QStringLiteral("-1")},
        {QStringLiteral("KMN_LABEL_MAX_SIZE"), QStringLiteral("0")},
        {QStringLiteral("BORNE_LAYERS_TO_EXCLUD"), QString()},
        {QStringLiteral("BORNE_LAYERS_TO_EXCLUD_FROM_RASTER"), QStringLiteral("0")},
        {QStringLiteral("BUFFER_UNDO_SIZE"), QStringLiteral("30")},
    };
    for (const auto& [key, def] : globals)
        put(*dict, key, read(key, def));
    // This entry and the next are stored under a different key from the one read in the project.
    put(*dict, QStringLiteral("ZAZ_DISABLE_ROTATE_LABEL"),
        read(QStringLiteral("SUPPRESSION_ROTATION_ETIQUETTES")));
    put(*dict, QStringLiteral("ZAZ_BORNE_WEB"), read(QStringLiteral("BORNE_WEB")));
    // From here on typeLayerLib answers for this project.
    _dictParams = *dict;
    return dict;
}

// Gives "key=value" lines in a fixed order: symbol properties, scales, then rotation. Missing and
// empty entries are left out alike, and an unknown layer gives an empty list.
QStringList TTtkgpParams::getLstSymbFromProject(gis::TGIS_ViewerWnd*, const QString& type,
                                                const QString& layerFileName,
                                                const QString& projectPath) {
    QStringList lines;
    const gis::GisIniFile ini(projectPath);
    const QString section = findLayerSection(ini, layerFileName);
    if (section.isEmpty())
        return lines;
    static const char* const kFirst[] = {
        ".Color",        ".Size",         ".SmartSize",  ".Style",     ".OutlineColor",
        ".OutlineWidth", ".OutlineStyle", ".Pattern",    ".Width",     ".Field",
        ".Font.Color",   ".Font.Size",    ".Font.Style", ".Alignment", ".Allocator",
        ".Duplicates",   ".Position"};
    static const char* const kRotate[] = {".RotateEx.Factor", ".RotateEx.Field",
                                          ".RotateEx.Scalable"};
    auto add = [&](const QString& key) {
        const QString value = ini.readString(section, key);
        if (!value.isEmpty())
            lines << key + QLatin1Char('=') + value;
    };
    for (const char* suffix : kFirst)
        add(type + QLatin1String(suffix));
    // The scales belong to the layer section itself, so they carry no type prefix.
    add(QStringLiteral("MaxScale"));
    add(QStringLiteral("MinScale"));
    for (const char* suffix : kRotate)
        add(type + QLatin1String(suffix));
    return lines;
}

// whenZero stands for an unknown layer, a missing entry and a stored zero alike; the caller cannot
// tell them apart.
double TTtkgpParams::scaleOf(const QString& key, const QString& layerFileName,
                             const QString& projectPath, double whenZero) {
    const gis::GisIniFile ini(projectPath);
    const QString section = findLayerSection(ini, layerFileName);
    if (section.isEmpty())
        return whenZero;
    QString text = ini.readString(section, key, QStringLiteral("0"));
    // "0" is also the default for a missing key, so both cases try the subsection, whose name is
    // the layer section's followed by " 1". The test is on the text: "0.0" skips this second look
    // and ends as whenZero.
    if (text == QLatin1String("0"))
        text = ini.readString(section + QStringLiteral(" 1"), key, QStringLiteral("0"));
    const double value = strToFloatAnySep(text);
    return value != 0 ? value : whenZero;
}

// An unset minimum gives 1e-7 and an unset maximum 1.0, so neither method returns zero.
double TTtkgpParams::getMinScaleLayer(const QString& layerFileName, const QString& projectPath) {
    return scaleOf(QStringLiteral("MinScale"), layerFileName, projectPath, 1e-7);
}

double TTtkgpParams::getMaxScaleLayer(const QString& layerFileName, const QString& projectPath) {
    return scaleOf(QStringLiteral("MaxScale"), layerFileName, projectPath, 1.0);
}

// Gives -1 for an unknown layer, a missing code or one that is not an integer; " 2154 " is read as
// 2154.
int TTtkgpParams::getProjectionCode(const QString& layerFileName, const QString& projectPath) {
    const gis::GisIniFile ini(projectPath);
    const QString section = findLayerSection(ini, layerFileName);
    if (section.isEmpty())
        return -1;
    bool ok = false;
    const int code = ini.readString(section, QStringLiteral("CS.EPSG")).trimmed().toInt(&ok);
    return ok ? code : -1;
}

// Zero means that no threshold is set, whether the section or the entry is missing.
double TTtkgpParams::getZoomThreshold(const QString& projectPath) {
    const gis::GisIniFile ini(projectPath);
    if (!ini.sectionExists(kProduct))
        return 0;
    const QString value = ini.readString(kProduct, QStringLiteral("SEUIL_ZOOM_DECOUPAGE"));
    return value.isEmpty() ? 0 : strToFloatAnySep(value);
}

// Writes each dictionary entry into the product section. No key is removed here, so dropping one
// from the dictionary does not delete it from the project.
bool TTtkgpParams::saveDictToProject(const QString& projectPath, const TDictObjString& dict) {
    if (!QFileInfo::exists(projectPath)) {
        errorMsg = QStringLiteral("Impossible de trouver le projet TatukGIS : ") + projectPath;
        return false;
    }
    gis::GisIniFile ini(projectPath);
    for (auto it = dict.cbegin(); it != dict.cend(); ++it) {
        QString value = it.value().ToString();
        // Only the file name is stored: "/srv/carto/guide.shp" is written as "guide.shp", and
        // getDictParams puts the project's folder back in front. Layers beside the project are
        // thus still found after the folder moves.
        if (it.key().contains(QLatin1String("PATH_"), Qt::CaseInsensitive) && !value.isEmpty())
            value = rtl::ExtractFileName(value);
        ini.writeString(kProduct, it.key(), value);
    }
    ini.updateFile();
    return true;
}

// Gives the role, such as "GUIDE", whose configured name equals the layer's, ignoring case. It is
// empty until getDictParams has succeeded once, or when no role matches; if two roles share a
// name, the earlier in lstLayerName wins.
QString TTtkgpParams::typeLayerLib(const QString& layerName) const {
    if (!_dictParams)
        return {};
    for (const QString& kind : lstLayerName) {
        const auto it = _dictParams->constFind(QStringLiteral("NAME_") + kind);
        if (it != _dictParams->cend() &&
            it.value().ToString().compare(layerName, Qt::CaseInsensitive) == 0)
            return kind;
    }
    return {};
}

} // namespace qvcarto
