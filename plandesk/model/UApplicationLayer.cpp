/*
 * Ties a GIS layer to its field map and, on request, prepares the working copy that is edited in
 * place of the source file. Callers start with initAppLayer or initEditCopy; after that,
 * attributes are reached by logical key, which fieldName turns into the real attribute name for
 * text, write and UpdateRightOnEntity. Edit rights are loaded with setRightEntities and
 * setRightValue first and reach the shapes only when UpdateRightOnEntity runs. The free functions
 * at the end find layers by kind, select shapes by spatial relation and build attribute queries.
 */
#include "UApplicationLayer.h"

#include "GisLayerSHP.h"
#include "GisProject.h"
#include "GisQuery.h"
#include "PlanLog.h"
#include "UExternalLayer.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace plandesk {

TAppLayer::TAppLayer() = default;
TAppLayer::~TAppLayer() = default;

void TAppLayer::initAppLayer(gis::TGIS_LayerVector* l, const QString& a,
                             std::unique_ptr<TFieldMap> map, const QString& p) {
    layer = l;
    alias = a;
    fieldMap = std::move(map);
    path = p;
}

namespace {

// Every file of folder whose base name is base (ignoring case), whatever its extension.
QStringList filesOfBase(const QDir& folder, const QString& base) {
    QStringList found;
    // A shapefile is a set of files sharing one base name, so they must be found together. The
    // base name runs to the last dot: "plan.dbf" belongs to "plan", but "plan.shp.xml" has the
    // base "plan.shp" and is not matched.
    for (const QFileInfo& fi : folder.entryInfoList(QDir::Files | QDir::Hidden))
        if (fi.completeBaseName().compare(base, Qt::CaseInsensitive) == 0)
            found << fi.absoluteFilePath();
    return found;
}

} // namespace

void TAppLayer::initEditCopy(gis::TGIS_LayerVector* l, const QString& a,
                             std::unique_ptr<TFieldMap> map, const QString& p, bool makeCopy,
                             QString& copyPath) {
    // Logging is off by default and switched on only here, so a layer set up with initAppLayer
    // writes no log lines.
    logEnabled = true;
    layer = l;
    copyPath.clear();
    const QString source = l ? l->Path : QString();
    if (makeCopy && !source.isEmpty()) {
        const QFileInfo src(source);
        const QDir folder(src.absolutePath() + QStringLiteral("/Edition"));
        const QString copy = folder.filePath(src.fileName());
        const QFileInfo copyInfo(copy);
        // An existing copy is reused, with the edits saved in it, as long as it is not older than
        // the source. Once the source has a later modification time, the copy is rebuilt from it
        // and replaced.
        if (!copyInfo.exists() || copyInfo.lastModified() < src.lastModified()) {
            const QString base = src.completeBaseName();
            if (!QDir().mkpath(folder.absolutePath()))
                throw gis::EGIS_Exception(
                    QStringLiteral("Impossible de créer le dossier %1").arg(folder.absolutePath()));
            // built aside, then moved in: the old copy goes only once the new one is complete
            QTemporaryDir tmp(folder.filePath(QStringLiteral(".copie_XXXXXX")));
            // The temporary folder lies inside "Edition", so the renames below stay on one volume.
            // It is removed with whatever it still holds when tmp goes out of scope, also after an
            // exception.
            if (!tmp.isValid())
                throw gis::EGIS_Exception(QStringLiteral("Impossible d'écrire la couche %1").arg(copy));
            // The alias GUIDE forces lines whatever the layer's default shape type; every other
            // layer becomes lines only if its default is arc, and polygons otherwise.
            const bool lines = a.compare(QStringLiteral("GUIDE"), Qt::CaseInsensitive) == 0 ||
                               l->DefaultShapeType == gis::gisShapeTypeArc;
            const gis::TGIS_ShapeType type = lines ? gis::gisShapeTypeArc : gis::gisShapeTypePolygon;
            // polygons keep altitude and height in Z and M
            const gis::TGIS_DimensionType dim = lines ? l->DefaultDimension : gis::gisDimensionXYZM;
            {
                // The block ends the life of built before its files are moved, so the layer object
                // no longer stands on them during the renames.
                gis::TGIS_LayerSHP built;
                built.Name = l->Name;
                built.Build(QDir(tmp.path()).filePath(base + QStringLiteral(".shp")), gis::GisNoWorld(),
                            type, dim);
                built.CodePage = 1252;
                built.SetCS(l->CS());
                built.ImportLayer(*l, gis::GisWholeWorld(), type, QString(), false);
                built.SaveData();
            }
            // Old files go first because QFile::rename does not overwrite an existing target.
            for (const QString& old : filesOfBase(folder, base))
                QFile::remove(old);
            for (const QFileInfo& fi : QDir(tmp.path()).entryInfoList(QDir::Files))
                if (!QFile::rename(fi.absoluteFilePath(), folder.filePath(fi.fileName())))
                    throw gis::EGIS_Exception(QStringLiteral("Impossible d'écrire la couche %1").arg(copy));
        }
        auto opened = std::dynamic_pointer_cast<gis::TGIS_LayerVector>(gis::GisCreateLayer(copy));
        if (!opened)
            throw gis::EGIS_Exception(QStringLiteral("Impossible d'ouvrir la couche %1").arg(copy));
        // The copy takes over name, caption, parameters and coordinate system, so that it can
        // stand in for the source layer; a reused copy gets them as well.
        opened->Name = l->Name;
        opened->Caption = l->Caption;
        opened->ParamsList.Assign(l->ParamsList);
        opened->SetCS(l->CS());
        opened->Open();
        // The shared pointer keeps the copy alive while layer is only a plain pointer to it. After
        // releaseEditCopy the new owner must keep it alive for as long as this object uses it.
        ownedLayer = opened;
        layer = opened.get();
        copyPath = opened->Path;
    }
    alias = a;
    fieldMap = std::move(map);
    path = p;
}

// Naming the working copy itself keeps it; any other layer, null included, drops this object's
// hold on the copy.
void TAppLayer::setLayer(gis::TGIS_LayerVector* l) {
    layer = l;
    if (ownedLayer && ownedLayer.get() != l)
        ownedLayer.reset();
}

// The connector is told only at the moment of the call, so the external flag and the connector
// must be set beforehand. The height field follows the same rule.
void TAppLayer::setAltitudeField(const QString& name) {
    altitudeField = name;
    if (external && connector)
        connector->setFldAltitude(name);
}

void TAppLayer::setHeightField(const QString& name) {
    heightField = name;
    if (external && connector)
        connector->setFldHauteur(name);
}

QStringList TAppLayer::getStringFieldNames() const {
    QStringList names;
    if (layer)
        for (const auto& f : layer->Fields())
            if (f.FieldType == gis::gisFieldTypeString)
                names << f.Name;
    return names;
}

// Only numeric fields without decimals are listed.
QStringList TAppLayer::getNumberFieldNames() const {
    QStringList names;
    if (layer)
        for (const auto& f : layer->Fields())
            if (f.FieldType == gis::gisFieldTypeNumber && f.Decimal == 0)
                names << f.Name;
    return names;
}

// The set is rebuilt from scratch and used for its keys alone, hence the null values. Shapes keep
// their earlier Tag until UpdateRightOnEntity runs.
void TAppLayer::setRightEntities(const QStringList& ids) {
    rightIds = ids;
    rightSet = std::make_unique<TDictionary<int>>(true);
    for (const QString& id : ids)
        rightSet->addItem(id, nullptr);
}

void TAppLayer::UpdateRightOnEntity() {
    if (!layer || !keeps(QStringLiteral("ID_CARTO")))
        return;
    writeLog(QStringLiteral("[UpdateRightOnEntity] START"));
    const QString fld = fieldName(QStringLiteral("ID_CARTO"));
    for (const auto& s : layer->Items()) {
        if (s->IsDeleted())
            continue;
        const QString id = s->GetField(fld).toString();
        // Listed entities receive rightValue and all others 15, including shapes with an empty id.
        // With no list set, every shape that is not deleted gets 15.
        s->MakeEditable()->Tag = (!id.isEmpty() && rightSet && rightSet->contains(id)) ? rightValue : 15;
        s->Invalidate();
    }
    writeLog(QStringLiteral("[UpdateRightOnEntity] END"));
}

void TAppLayer::writeLog(const QString& message) const {
    if (logEnabled)
        planLog(logFileName, message);
}

QString TAppLayer::fieldName(const QString& key) const {
    const qvcarto::TField* f = fieldMap ? fieldMap->getItem(key) : nullptr;
    return f ? f->getFieldName() : QString();
}

QString TAppLayer::text(const gis::TGIS_Shape& shape, const QString& key) const {
    const QString name = fieldName(key);
    if (name.isEmpty())
        return {};
    const QVariant v = shape.GetField(name);
    if (!v.isValid() || v.isNull())
        return {};
    // Whole numbers stored as double are written without a fraction or exponent, so an id held as
    // 1234567.0 reads "1234567" and can be compared as text.
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
    }
    return v.toString();
}

// A key missing from the map or a field missing from the layer is passed over silently; callers
// that need to know must check first.
void TAppLayer::write(gis::TGIS_Shape& shape, const QString& key, const QVariant& value) const {
    const QString name = fieldName(key);
    if (name.isEmpty() || shape.FindField(name) < 0)
        return;
    shape.SetField(name, value);
}

TAppLayer* appLayerOf(const TLayerDict* layers, const QString& kind) {
    return layers ? layers->getItem(kind) : nullptr;
}

gis::TGIS_LayerVector* layerOf(const TLayerDict* layers, const QString& kind) {
    TAppLayer* a = appLayerOf(layers, kind);
    return a ? a->getLayer() : nullptr;
}

QList<gis::TGIS_Shape*> relatedShapes(gis::TGIS_LayerVector* layer, const gis::TGIS_Shape& reference,
                                      const QString& pattern, const QString& query) {
    QList<gis::TGIS_Shape*> out;
    if (!layer)
        return out;
    // The reference's extent and the query narrow the candidates first, then Relate makes the
    // exact test. The reference is compared by address, so it is left out of its own result when
    // it lies in the same layer.
    for (gis::TGIS_Shape* s : layer->Loop(reference.Extent(), query))
        if (s != &reference && !s->IsDeleted() && reference.Relate(*s, pattern))
            out << s;
    return out;
}

QString equalsQuery(const QString& field, const QString& value, bool spaced) {
    return field + (spaced ? QStringLiteral(" = ") : QStringLiteral("=")) + gis::GisQuoteText(value);
}

} // namespace plandesk
