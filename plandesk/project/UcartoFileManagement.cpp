/*
 * Connects a map project on disk with the plan editor's layers, in both directions. loadLayers
 * opens the project, registers externally stored layers, then pairs the layer kinds named in the
 * project's settings section with layers open in the viewer through loadAppLayer, and lastly has
 * updateConstructFile bring the construction layer up to the current format. saveProjectParams
 * writes the same keys back. The viewer's project settings and dictExtLayers are the shared state,
 * and the latter must be filled before loadAppLayer reads it. initFileManagement has to come
 * before loadLayers for its separator and connection flag to count.
 */
#include "UcartoFileManagement.h"

#include "Dialogs.h"
#include "GisLayerSHP.h"
#include "GisProject.h"
#include "GisViewerWnd.h"
#include "PlanLog.h"
#include "RtlOwnFile.h"
#include "UBddRequest.h"
#include "UKalmoraSection.h"
#include "UTTKLSReader.h"
#include "UUserContext.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace plandesk {

namespace ks = qvcarto::kalmora;

namespace {

// Makes two spellings of a path comparable: backslashes become slashes, and "." and ".." parts are
// resolved. A relative path is taken from the process's current folder, so project values go
// through inProjectFolder first.
QString normalised(const QString& path) {
    return QDir::cleanPath(QFileInfo(QString(path).replace(u'\\', u'/')).absoluteFilePath());
}

// Case is ignored. The test for an empty first argument keeps a layer without a path from matching
// anything.
bool samePath(const QString& a, const QString& b) {
    return !a.isEmpty() && normalised(a).compare(normalised(b), Qt::CaseInsensitive) == 0;
}

// A value without a drive or root is taken in the project's folder.
QString inProjectFolder(const QString& projectPath, const QString& value) {
    // The drive test is needed beside isAbsolutePath because "C:/plans/a.shp" does not count as
    // absolute outside Windows. For a project in /maps, "plots.shp" becomes "/maps/plots.shp".
    const QString v = QString(value).replace(u'\\', u'/');
    const bool drive = v.size() > 1 && v[1] == u':';
    if (QDir::isAbsolutePath(v) || drive)
        return v;
    return QFileInfo(projectPath).absoluteDir().filePath(v);
}

// Collects the files that make up one shapefile. completeBaseName cuts at the last dot, so base
// "plots" matches plots.shp and plots.dbf but not plots.shp.xml, whose base is "plots.shp".
QStringList filesOfBase(const QDir& folder, const QString& base) {
    QStringList found;
    for (const QFileInfo& fi : folder.entryInfoList(QDir::Files | QDir::Hidden))
        if (fi.completeBaseName().compare(base, Qt::CaseInsensitive) == 0)
            found << fi.absoluteFilePath();
    return found;
}

void errorBox(const QString& text) {
    dialogs::MessageDlg(QStringLiteral("Problème rencontré") + QStringLiteral(" :") + text, dialogs::mtError,
                        dialogs::MsgDlgButtons{dialogs::mbOK});
}

// The kit's exceptions carry their text as a QString, which is taken directly; the text of other
// exceptions is read as UTF-8.
QString messageOf(const std::exception& e) {
    if (const auto* g = dynamic_cast<const gis::EGIS_Exception*>(&e))
        return g->message();
    return QString::fromUtf8(e.what());
}

// One row describes a column for three uses: the descriptors in a field map, the columns of a
// newly built file, and the columns added to an older file. A change to the table reaches all
// three.
struct FieldSpec {
    const char* name;
    gis::TGIS_FieldType type;
    int width;
    int decimals;
};

// The construction layer's fields after ID, in file order.
const FieldSpec kConstructionFields[] = {
    {"NB_RANG", gis::gisFieldTypeNumber, 5, 0},   {"NB_EMPL", gis::gisFieldTypeNumber, 5, 0},
    {"C_TYPE", gis::gisFieldTypeNumber, 2, 0},    {"B_NB_LEVEL", gis::gisFieldTypeNumber, 5, 0},
    {"B_HEIGHT", gis::gisFieldTypeFloat, 8, 2},   {"B_ALT", gis::gisFieldTypeFloat, 8, 2},
    {"B_NB_FACE", gis::gisFieldTypeNumber, 2, 0}, {"B_EMP_H", gis::gisFieldTypeFloat, 8, 2},
    {"B_EMP_D", gis::gisFieldTypeFloat, 8, 2},    {"B_RG_D", gis::gisFieldTypeFloat, 8, 2},
    {"B_EMP_NB", gis::gisFieldTypeNumber, 5, 0},
};

// The role also serves as the field name here, unlike the fields loadLayers reads from the
// project, where a role can point to a field of another name.
void addDescriptor(TFieldMap& fields, const QString& role, gis::TGIS_FieldType type, int width, int dec) {
    fields.addItem(role, new qvcarto::TField(role, type, width, dec));
}

} // namespace

TFileManagement::TFileManagement()
    : lstLayerName(ks::planLayerKinds()), lstFieldName(ks::planFieldRoles()) {}

TFileManagement::~TFileManagement() = default;

// Existing entries are dropped first, so whatever the project said about guide fields does not
// survive.
void TFileManagement::fillGuideFields(TFieldMap& fields) {
    fields.clearAll();
    addDescriptor(fields, QStringLiteral("ID"), gis::gisFieldTypeNumber, 50, 0);
}

void TFileManagement::fillConstructionFields(TFieldMap& fields) {
    fields.clearAll();
    addDescriptor(fields, QStringLiteral("ID"), gis::gisFieldTypeNumber, 20, 0);
    for (const FieldSpec& f : kConstructionFields)
        addDescriptor(fields, QString::fromLatin1(f.name), f.type, f.width, f.decimals);
}

// Tells database and web storages from files. The whole name must match, ignoring case: "postgis"
// is accepted, "PostGIS2" is not.
bool TFileManagement::isExternalLayer(const QString& storage) {
    for (const char* s : {"OracleSpatial", "SdeStGeometry", "SdeBinary", "PostGIS", "WFS"})
        if (storage.compare(QString::fromLatin1(s), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TFileManagement::initFileManagement(TBddRequest* request, qvcarto::TWaitingBar* bar, bool c) {
    // Without a request the separator keeps its earlier value. A non-empty one takes precedence
    // over the project's own in loadLayers.
    if (request)
        charSeparator = request->getCharSeparator();
    panelWaitMsg = bar;
    connected = c;
}

void TFileManagement::WriteToLog(const QString& text) const {
    if (cWriteToLog)
        planLog(cLogFileName, text);
}

// Fills layers with one entry for each kind that has a path in the project and an open layer to
// match it. A file with another extension than ttkgp skips all of that and goes straight to the
// construction check. An exception from opening the project reaches the caller.
bool TFileManagement::loadLayers(gis::TGIS_ViewerWnd* viewer, const QString& projectPath,
                                 TLayerDict* layers, qvcarto::TUserContext* ctx) {
    cWriteToLog = ctx && ctx->getEnableLog();
    cLogFileName = ctx ? planLogFileName(QStringLiteral("ZAZLogCartoFileManagement_"),
                                         ctx->getUserMachineName(), ctx->getUserName())
                       : QString();
    dictExtLayers.clearAll();
    if (QFileInfo(projectPath).suffix().compare(QStringLiteral("ttkgp"), Qt::CaseInsensitive) == 0) {
        viewer->Lock();
        try {
            viewer->Open(projectPath);
        } catch (...) {
            // The viewer must be unlocked before the exception leaves, or it would stay locked
            // after a failed open.
            viewer->Unlock();
            throw;
        }
        gis::GisIniFile& ini = viewer->ProjectFile();
        const QString section = ks::section();
        const QString accessMode = ini.readString(section, QString::fromLatin1(ks::kBddAccessMode));
        // Layer sections are numbered from 1 without gaps; the first one without a Path ends the
        // scan, so sections beyond a gap are not seen.
        for (int n = 1;; ++n) {
            const QString path = ini.readString(gis::TGIS_Project::LayerSection(n), QStringLiteral("Path"));
            if (path.isEmpty())
                break;
            if (QFileInfo(path).suffix().compare(QStringLiteral("ttkls"), Qt::CaseInsensitive) != 0)
                continue;
            QString full = path;
            // A bare file name is looked up beside the project; a value with any separator in it
            // is used as written.
            if (!path.contains(u'\\') && !path.contains(u'/'))
                full = QFileInfo(projectPath).absoluteDir().filePath(path);
            qvcarto::TTKLSReader reader;
            reader.initReader(viewer, full, accessMode, ctx, panelWaitMsg);
            // The storage type is known once initReader has run. File-based layers are left alone
            // here, since the viewer already opened them with the project.
            if (!isExternalLayer(reader.getStorage()))
                continue;
            reader.AddLayer(QString());
            // The key is the layer's name, which loadAppLayer looks up again through the viewer
            // layer's Name. The entry holds a shared reference, from which loadAppLayer hands out
            // a raw pointer, so dictExtLayers must not be cleared while that pointer is in use.
            if (auto ext = reader.getExternalLayer())
                dictExtLayers.addItem(reader.getLayerName(), new std::shared_ptr<qvcarto::ExternalLayer>(ext));
        }
        viewer->Unlock();
        viewer->InvalidateWholeMap();

        for (const QString& kind : lstLayerName) {
            QString path = ini.readString(section, ks::pathKey(kind));
            if (path.isEmpty())
                continue;
            WriteToLog(QStringLiteral("<loadLayers>**********************"));
            WriteToLog(QStringLiteral("<loadLayers> read pathFile=") + path);
            // Resolving against the project's folder is what lets samePath compare this value with
            // the viewer's paths: saveProjectParams stores a file name without a folder.
            path = inProjectFolder(projectPath, path);
            const QString alias = ini.readString(section, ks::aliasKey(kind));
            WriteToLog(QStringLiteral("<loadLayers> read Alias=") + alias);
            auto fields = std::make_unique<TFieldMap>(true);
            for (const QString& role : lstFieldName) {
                const QString value = ini.readString(section, ks::fieldKey(kind, role));
                if (value.trimmed().isEmpty())
                    continue;
                // The project gives just the field's name here, so the string type and zero sizes
                // say nothing about the real column.
                fields->addItem(role, new qvcarto::TField(value, gis::gisFieldTypeString, 0, 0));
                WriteToLog(QStringLiteral("<loadLayers> Field [") + role + QStringLiteral("]=") + value);
            }
            // These two kinds have fixed columns, so the descriptors just read are replaced by the
            // built-in ones.
            if (kind == QLatin1String("GUIDE"))
                fillGuideFields(*fields);
            else if (kind == QLatin1String("CONSTRUCTION"))
                fillConstructionFields(*fields);
            // Null means that no open vector layer has this path; the kind is then left out of the
            // dictionary and the remaining kinds are still loaded.
            std::unique_ptr<TAppLayer> app = loadAppLayer(viewer, alias, path, std::move(fields));
            if (!app)
                continue;
            // The plain pointer is taken first because app is empty after release(), while the
            // settings below still have to be applied.
            TAppLayer* layer = app.get();
            layers->addItem(kind, app.release());
            QStringList concat;
            // Blank entries are skipped and later ones move up: with values A under 1 and B under
            // 3, the list is A, B, and saving writes them back under 1 and 2.
            for (int n = 1; n <= ks::kConcatCount; ++n) {
                const QString v = ini.readString(section, ks::concatKey(n, kind));
                if (!v.trimmed().isEmpty())
                    concat << v;
            }
            WriteToLog(QStringLiteral("<loadLayers>Concat Field=") + concat.join(u','));
            layer->setConcatFields(concat);
            const QString separator =
                !charSeparator.isEmpty() ? charSeparator : ini.readString(section, ks::separatorKey(kind));
            layer->setSeparator(separator);
            WriteToLog(QStringLiteral("<loadLayers>Separator=") + separator);
            const QString numAuto = ini.readString(section, ks::numAutoKey(kind));
            WriteToLog(QStringLiteral("<loadLayers>numAuto=") + numAuto);
            // The match is exact, so "true" or "1" turns numbering off. saveProjectParams writes
            // TRUE or FALSE in the same spelling.
            layer->setAutoNumber(numAuto == QLatin1String("TRUE"));
            if (kind.compare(QStringLiteral("EMPLACEMENT"), Qt::CaseInsensitive) == 0) {
                // The tomb-specific key has priority, and the general key serves as its default.
                // The height field below is read in the same way.
                const QString alt = ini.readString(section, QString::fromLatin1(ks::kTombAltitudeField),
                                                   ini.readString(section, QString::fromLatin1(ks::kAltitudeField)));
                WriteToLog(QStringLiteral("<loadLayers>fldAltitude=") + alt);
                layer->setAltitudeField(alt);
                const QString h = ini.readString(section, QString::fromLatin1(ks::kTombHeightField),
                                                 ini.readString(section, QString::fromLatin1(ks::kHeightField)));
                WriteToLog(QStringLiteral("<loadLayers>fldHauteur=") + h);
                layer->setHeightField(h);
            }
            WriteToLog(QStringLiteral("<loadLayers>**********************"));
        }
    }
    if (TAppLayer* construction = layers->getItem(QStringLiteral("CONSTRUCTION"))) {
        gis::TGIS_LayerVector* l = construction->getLayer();
        // The call may replace the layer and changes l to the new one. The application layer still
        // points to the old object, which has left the viewer by then, so it must be given the new
        // pointer.
        if (updateConstructFile(viewer, l, construction->getFieldMap()))
            construction->setLayer(l);
    }
    return true;
}

// Wraps an open viewer layer as an application layer. A ttkls layer is used in place; any other
// goes through initEditCopy, and if that yields a copy, the copy replaces the original in the
// viewer.
std::unique_ptr<TAppLayer> TFileManagement::loadAppLayer(gis::TGIS_ViewerWnd* viewer, const QString& alias,
                                                         const QString& path, std::unique_ptr<TFieldMap> fields) {
    std::shared_ptr<gis::TGIS_LayerVector> found;
    for (int i = 0; i < viewer->ItemsCount(); ++i) {
        auto v = std::dynamic_pointer_cast<gis::TGIS_LayerVector>(viewer->Items(i));
        if (v && samePath(v->Path, path)) {
            found = v;
            break;
        }
    }
    // Returning here also frees the field map, which this method owns.
    if (!found)
        return nullptr;
    found->Caption = alias;
    // The position is read while the original is still in the viewer, so the copy can be put at
    // the same depth later.
    const int zorder = viewer->ZOrder(found.get());
    auto app = std::make_unique<TAppLayer>();
    app->setExternal(false);
    if (QFileInfo(found->Path).suffix().compare(QStringLiteral("ttkls"), Qt::CaseInsensitive) == 0) {
        app->initAppLayer(found.get(), alias, std::move(fields), found->Path);
        // A ttkls layer counts as external solely if loadLayers registered its name; otherwise it
        // stays an ordinary layer without a connector.
        if (auto* ext = dictExtLayers.getItem(found->Name)) {
            app->setConnector(ext->get());
            app->setExternal(true);
        }
        return app;
    }
    QString copyPath;
    // copyPath is an output: it stays empty when no copy was made, and the viewer then keeps the
    // original.
    app->initEditCopy(found.get(), alias, std::move(fields), found->Path, connected, copyPath);
    if (!copyPath.isEmpty()) {
        // The copy initEditCopy opened takes the original's place in the viewer.
        viewer->Lock();
        // The name is saved before the original goes, because the copy takes it over. Code that
        // looks the layer up by name, like the Get below, then reaches the copy.
        const QString name = found->Name;
        std::shared_ptr<gis::TGIS_LayerVector> copy = app->releaseEditCopy();
        // The original is removed before the copy is added, so two layers never share one name in
        // the viewer.
        viewer->Delete(name);
        if (copy) {
            copy->Name = name;
            copy->Caption = alias;
            viewer->Add(copy);
            viewer->SetZOrder(copy.get(), zorder);
            // The application layer gave its copy away above, so it is pointed at the layer the
            // viewer now holds under that name.
            app->setLayer(dynamic_cast<gis::TGIS_LayerVector*>(viewer->Get(name).get()));
        }
        viewer->Unlock();
    }
    return app;
}

bool TFileManagement::saveProjectParams(gis::TGIS_ViewerWnd* viewer, const QString& projectPath,
                                        TLayerDict* layers) {
    // When the file is the viewer's own project, the live settings are edited, so memory and disk
    // agree afterwards. For another path the settings are loaded from that file and the viewer's
    // project is untouched.
    const bool own = samePath(viewer->Project().Path(), projectPath);
    gis::GisIniFile loaded(projectPath);
    gis::GisIniFile& ini = own ? viewer->ProjectFile() : loaded;
    const QString section = ks::section();
    // writing the empty value removes the key, as the kit's writer does for a default
    auto put = [&](const QString& key, const QString& value) {
        if (value.isEmpty())
            ini.deleteKey(section, key);
        else
            ini.writeString(section, key, value);
    };
    for (const QString& kind : lstLayerName) {
        TAppLayer* a = layers ? layers->getItem(kind) : nullptr;
        // A kind that is no longer loaded has its path, alias and other keys removed; with its
        // path gone, the next load skips it.
        if (!a) {
            ini.deleteKey(section, ks::pathKey(kind));
            ini.deleteKey(section, ks::aliasKey(kind));
            for (const QString& role : lstFieldName)
                ini.deleteKey(section, ks::fieldKey(kind, role));
            for (int n = 1; n <= ks::kConcatCount; ++n)
                ini.deleteKey(section, ks::concatKey(n, kind));
            ini.deleteKey(section, ks::separatorKey(kind));
            ini.deleteKey(section, ks::numAutoKey(kind));
            continue;
        }
        put(ks::nameKey(kind), a->getLayer() ? a->getLayer()->Name : QString());
        // Just the file name is stored, and loading resolves it beside the project. The project
        // can therefore be moved together with its files.
        put(ks::pathKey(kind), QFileInfo(QString(a->getPath()).replace(u'\\', u'/')).fileName());
        put(ks::aliasKey(kind), a->getAlias());
        for (const QString& role : lstFieldName) {
            // Deleting first makes sure that a role that has lost its field does not keep the
            // value of an earlier save.
            ini.deleteKey(section, ks::fieldKey(kind, role));
            const QString f = a->fieldName(role);
            if (!f.isEmpty())
                put(ks::fieldKey(kind, role), f);
        }
        // An empty list leaves the stored concatenation keys and the separator as they are.
        if (!a->getConcatFields().isEmpty()) {
            // All slots are cleared before writing, as the list may have become shorter: going
            // from 3 entries to 2 would otherwise leave the third behind.
            for (int n = 1; n <= ks::kConcatCount; ++n)
                ini.deleteKey(section, ks::concatKey(n, kind));
            for (int n = 0; n < a->getConcatFields().size() && n < ks::kConcatCount; ++n)
                put(ks::concatKey(n + 1, kind), a->getConcatFields()[n]);
            put(ks::separatorKey(kind), a->getSeparator());
        }
        put(ks::numAutoKey(kind), a->isAutoNumber() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    }
    // the project names the plan files of its folder; the viewer keeps working on the copies
    const QDir folder = QFileInfo(projectPath).absoluteDir();
    // Compared with the folder of each layer path below, so it is normalised in the same way.
    const QString edition = normalised(folder.filePath(QStringLiteral("Edition")));
    for (int n = 1;; ++n) {
        const QString layerSection = gis::TGIS_Project::LayerSection(n);
        const QString path = ini.readString(layerSection, QStringLiteral("Path"));
        if (path.isEmpty())
            break;
        const QFileInfo resolved(normalised(inProjectFolder(projectPath, path)));
        // A path directly in the Edition folder is cut to its file name: "Edition/plots.shp"
        // becomes "plots.shp", which then resolves beside the project. Paths in other folders,
        // including subfolders of Edition, stay unchanged.
        if (resolved.absolutePath().compare(edition, Qt::CaseInsensitive) == 0)
            ini.writeString(layerSection, QStringLiteral("Path"), resolved.fileName());
    }
    TAppLayer* plots = layers ? layers->getItem(QStringLiteral("EMPLACEMENT")) : nullptr;
    // With an externally stored plot layer nothing is written to disk. The changes then remain in
    // the viewer's settings if the project is its own, and are dropped with the temporary object
    // if it is not.
    if (!(plots && plots->isExternal()))
        ini.saveToFile(projectPath);
    return true;
}

// Opens or builds a guide or construction layer and returns a pointer that belongs to the viewer.
// On failure the user sees a message and the result is null. The field map is filled just when a
// new file is built, so a caller that reopens an existing file must get its descriptors elsewhere.
gis::TGIS_LayerVector* TFileManagement::createPlanLayer(gis::TGIS_ViewerWnd* viewer, const QString& path,
                                                        const QString& kind, TFieldMap* fields, bool guide) {
    try {
        std::shared_ptr<gis::TGIS_LayerVector> layer;
        if (QFileInfo::exists(path)) {
            // A file already open in the viewer is returned as it is, without new styling, so that
            // it is not added a second time.
            for (int i = 0; i < viewer->ItemsCount(); ++i) {
                auto v = std::dynamic_pointer_cast<gis::TGIS_LayerVector>(viewer->Items(i));
                if (v && samePath(v->Path, path))
                    return v.get();
            }
            layer = std::dynamic_pointer_cast<gis::TGIS_LayerVector>(gis::GisCreateLayer(path));
            if (!layer)
                throw gis::EGIS_Exception(QStringLiteral("Impossible d'ouvrir la couche %1").arg(path));
            layer->Open();
        } else {
            auto shp = std::make_shared<gis::TGIS_LayerSHP>();
            // Guides are flat lines, while constructions are polygons with Z. updateConstructFile
            // tests for that Z to recognise older files.
            shp->Build(path, gis::GisNoWorld(), guide ? gis::gisShapeTypeArc : gis::gisShapeTypePolygon,
                       guide ? gis::gisDimensionXY : gis::gisDimensionXYZ);
            shp->Name = QFileInfo(path).completeBaseName();
            // ID comes first and the table's columns follow, the same order updateConstructFile
            // uses when it rebuilds the file.
            shp->AddField(QStringLiteral("ID"), gis::gisFieldTypeNumber, 50, 0);
            if (!guide)
                for (const FieldSpec& f : kConstructionFields)
                    shp->AddField(QString::fromLatin1(f.name), f.type, f.width, f.decimals);
            if (fields) {
                if (guide)
                    fillGuideFields(*fields);
                else
                    fillConstructionFields(*fields);
            }
            layer = shp;
        }
        // The name must be set before the layer is added, because the final lookup in the viewer
        // goes by name.
        if (layer->Name.isEmpty())
            layer->Name = QFileInfo(path).completeBaseName();
        viewer->Add(layer);
        gis::TGIS_ParamsSection& p = layer->Params();
        // Guides are drawn as red lines, constructions as a dashed black outline without fill,
        // which leaves the map beneath visible.
        if (guide) {
            p.Line.Color = QColor(255, 0, 0);
            p.Line.Width = 30;
            p.Line.SmartSize = 16;
        } else {
            p.Area.OutlineColor = QColor(0, 0, 0);
            p.Area.OutlineStyle = gis::gisPsDash;
            p.Area.OutlineWidth = 30;
            p.Area.Pattern = gis::gisBsClear;
            p.Area.SmartSize = 16;
        }
        layer->Caption = kind;
        layer->SaveData();
        return dynamic_cast<gis::TGIS_LayerVector*>(viewer->Get(layer->Name).get());
    } catch (const std::exception& e) {
        errorBox(messageOf(e));
        return nullptr;
    }
}

gis::TGIS_LayerVector* TFileManagement::createGuideLayer(gis::TGIS_ViewerWnd* viewer, const QString& path,
                                                         const QString& kind, TFieldMap* fields) {
    return createPlanLayer(viewer, path, kind, fields, true);
}

gis::TGIS_LayerVector* TFileManagement::createConstructionLayer(gis::TGIS_ViewerWnd* viewer, const QString& path,
                                                                const QString& kind, TFieldMap* fields) {
    return createPlanLayer(viewer, path, kind, fields, false);
}

// Brings a construction layer to the current format in two stages: a shapefile without Z is
// rebuilt as a 3D one, then missing columns are added to whatever layer results. Since layer is a
// reference, the caller's pointer follows the replacement. False means there was no layer or a
// step failed.
bool TFileManagement::updateConstructFile(gis::TGIS_ViewerWnd* viewer, gis::TGIS_LayerVector*& layer,
                                          TFieldMap* fields) {
    if (!layer)
        return false;
    try {
        auto* shp = dynamic_cast<gis::TGIS_LayerSHP*>(layer);
        if (shp && !shp->SupportsZ() && !shp->Path.isEmpty()) {
            WriteToLog(QStringLiteral("<updateConstructFile> la couche n'est pas de type 3D"));
            const QFileInfo info(shp->Path);
            const QDir dir = info.absoluteDir();
            const QDir backup(dir.filePath(QStringLiteral("Sauvegarde")));
            const QString base = info.completeBaseName();
            WriteToLog(QStringLiteral("<updateConstructFile> copie ") + dir.absolutePath() +
                       QStringLiteral(" vers ") + backup.absolutePath());
            // The map project's folder is every station's: a "Sauvegarde" planted as a link or
            // left by another user is neither emptied nor written.
            if (!rtl::MakeOwnFolder(backup.absolutePath()))
                throw gis::EGIS_Exception(QStringLiteral("Impossible de créer le dossier %1").arg(backup.absolutePath()));
            // The backup holds one generation, the files of this conversion. Emptying it is also
            // necessary because QFile::copy refuses to overwrite an existing file.
            for (const QFileInfo& fi :
                 backup.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
                QFile::remove(fi.absoluteFilePath());
            // All files of the shapefile are copied, and a failed copy throws while the originals
            // are still untouched.
            const QStringList old = filesOfBase(dir, base);
            for (const QString& f : old)
                if (!QFile::copy(f, backup.filePath(QFileInfo(f).fileName())))
                    throw gis::EGIS_Exception(QStringLiteral("Impossible de copier %1").arg(f));
            // the new layer is complete on disk before the old files go
            QTemporaryDir tmp(dir.filePath(QStringLiteral(".construction_XXXXXX")));
            // The temporary folder lies inside the layer's own folder, so the finished files are
            // moved within one volume. QTemporaryDir removes the folder when this block ends, also
            // after an exception.
            if (!tmp.isValid())
                throw gis::EGIS_Exception(QStringLiteral("Impossible d'écrire dans %1").arg(dir.absolutePath()));
            {
                // The inner block ends the life of the new layer object before its files are
                // renamed below.
                gis::TGIS_LayerSHP built;
                built.Build(QDir(tmp.path()).filePath(QStringLiteral("construction.shp")), gis::GisNoWorld(),
                            gis::gisShapeTypePolygon, gis::gisDimensionXYZ);
                built.Name = QStringLiteral("construction");
                // The coordinate system is carried over so that the copied coordinates keep their
                // meaning.
                built.SetCS(shp->CS());
                built.AddField(QStringLiteral("ID"), gis::gisFieldTypeNumber, 50, 0);
                for (const FieldSpec& f : kConstructionFields)
                    built.AddField(QString::fromLatin1(f.name), f.type, f.width, f.decimals);
                for (const auto& s : shp->Items()) {
                    if (s->IsDeleted())
                        continue;
                    gis::TGIS_Shape* c = built.AddShape(*s, true);
                    // The parts are edited in a local copy, so the change takes effect through
                    // SetParts. Z is set to 0 because the source had no heights.
                    std::vector<std::vector<gis::TGIS_Point3D>> parts = c->Parts();
                    for (auto& part : parts)
                        for (auto& v : part)
                            v.Z = 0;
                    c->SetParts(parts);
                }
                built.SaveData();
            }
            // The name is copied first because deleting the layer from the viewer may destroy the
            // object shp points to. Neither shp nor the old layer pointer may be used after this,
            // hence the null.
            const QString oldName = shp->Name;
            viewer->Delete(oldName);
            layer = nullptr;
            for (const QString& f : filesOfBase(dir, base))
                QFile::remove(f);
            // QFile::rename does not replace an existing file, so anything already called
            // "construction" must go before the new files move in. If the old layer had that name,
            // the loop above has already removed them.
            for (const QString& f : filesOfBase(dir, QStringLiteral("construction")))
                QFile::remove(f);
            for (const QFileInfo& fi : QDir(tmp.path()).entryInfoList(QDir::Files))
                if (!QFile::rename(fi.absoluteFilePath(), dir.filePath(fi.fileName())))
                    throw gis::EGIS_Exception(QStringLiteral("Impossible d'écrire la couche %1")
                                                  .arg(dir.filePath(fi.fileName())));
            // A throwaway map: the file exists by now, so createPlanLayer opens it without filling
            // in descriptors, and the caller's map is not disturbed.
            TFieldMap fresh(true);
            layer = createConstructionLayer(viewer, dir.filePath(QStringLiteral("construction.shp")),
                                            QStringLiteral("CONSTRUCTION"), &fresh);
        }
        // The reason has already been shown to the user by createPlanLayer.
        if (!layer)
            return false;
        // For a layer that already has Z, this is the sole upgrade. NB_RANG and NB_EMPL are not
        // added to an existing file, though a rebuilt one has them from the table.
        for (const FieldSpec& f : kConstructionFields) {
            const QString name = QString::fromLatin1(f.name);
            if (name == QLatin1String("NB_RANG") || name == QLatin1String("NB_EMPL"))
                continue;
            if (layer->FindField(name) >= 0)
                continue;
            layer->AddField(name, f.type, f.width, f.decimals);
            // The descriptor follows the new column, unless the map already has that role, as it
            // does after fillConstructionFields.
            if (fields && !fields->contains(name))
                addDescriptor(*fields, name, f.type, f.width, f.decimals);
        }
        layer->SaveData();
        return true;
    } catch (const std::exception& e) {
        errorBox(messageOf(e));
        return false;
    }
}

// Lets the user pick files and adds them to the map and to the project. The outcome goes into
// result: "OK" after an addition or a cancelled dialog, an empty string when none of the files
// could be used, and otherwise the error text, with no message box shown here.
void TFileManagement::addUserLayers(gis::TGIS_ViewerWnd* viewer, TLayerDict*, QString& result) {
    try {
        dialogs::TOpenDialog dlg;
        dlg.InitialDir = QDir::currentPath();
        dlg.AllowMultiSelect = true;
        if (!dlg.Execute(viewer)) {
            result = QStringLiteral("OK");
            return;
        }
        QStringList files = dlg.Files;
        // Covers a dialog that reports a single choice through FileName alone.
        if (files.isEmpty() && !dlg.FileName.isEmpty())
            files << dlg.FileName;
        int added = 0;
        gis::GisIniFile& ini = viewer->ProjectFile();
        for (const QString& f : files) {
            auto layer = gis::GisCreateLayer(f);
            // A file for which no layer can be created is skipped, and the others are still added.
            if (!layer)
                continue;
            layer->Open();
            layer->ReadConfig();
            if (layer->Name.isEmpty())
                layer->Name = QFileInfo(f).completeBaseName();
            viewer->Add(layer);
            viewer->SetVisibleExtent(layer->ProjectedExtent());
            viewer->SetZOrder(layer.get(), 999);
            // The number is worked out again for each file, after the previous section has been
            // written. Sections must follow on without a gap, since loadLayers stops at the first
            // one without a Path.
            const int n = viewer->Project().LayerSectionCount() + 1;
            ini.writeString(gis::TGIS_Project::LayerSection(n), QStringLiteral("Path"), f);
            ini.writeString(gis::TGIS_Project::LayerSection(n), QStringLiteral("Name"), layer->Name);
            ++added;
        }
        // Redrawing and saving happen once after the loop, and the project file is not touched
        // when nothing was added.
        if (added > 0) {
            viewer->InvalidateWholeMap();
            viewer->Project().Save();
        }
        result = added > 0 ? QStringLiteral("OK") : QString();
    } catch (const std::exception& e) {
        result = QStringLiteral("Problème rencontré") + QStringLiteral(" :") + messageOf(e);
    }
}

} // namespace plandesk
