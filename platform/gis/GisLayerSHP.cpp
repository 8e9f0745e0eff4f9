/*
 * Reads a shapefile into a layer and writes it back through GDAL/OGR. Open has the file checked,
 * copies the fields and then the records, and empties the layer and throws when a record cannot be
 * read. SaveData writes into a temporary directory beside the target and then moves the files into
 * place; OGR creates them empty, and the records come from a quick writer or, when that one
 * declines, from OGR as well. GDAL reports problems through a callback, so reading and writing
 * each keep an ErrorScope alive around their calls and consult it afterwards.
 */
#include "GisLayerSHP.h"

#include "GisGeos_p.h"
#include "GisShapefileCheck_p.h"
#include "GisShapefileWriter_p.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal.h>
#include <mutex>
#include <ogr_api.h>
#include <ogr_srs_api.h>

namespace gis {

namespace {

// Has to run before any other GDAL call here, since no driver is known until registration;
// call_once makes repeated calls harmless. With SHAPE_RESTORE_SHX at NO the driver does not
// rebuild a missing .shx by itself.
void ensureGdal() {
    static std::once_flag once;
    std::call_once(once, [] {
        GDALAllRegister();
        CPLSetConfigOption("SHAPE_RESTORE_SHX", "NO");
    });
}

// Collects OGR's messages of one call instead of printing them.
class ErrorScope {
public:
    // GDAL keeps the handlers on a stack and holds this address as user data, so a scope must stay
    // where it was created and end in reverse order of creation. As a local variable it does both,
    // also when an exception leaves the function.
    ErrorScope() { CPLPushErrorHandlerEx(&ErrorScope::handler, this); }
    ~ErrorScope() { CPLPopErrorHandler(); }
    QString message() const { return message_; }
    bool failed() const { return failed_; }
    void reset() {
        message_.clear();
        failed_ = false;
    }

private:
    static void CPL_STDCALL handler(CPLErr cls, CPLErrorNum, const char* msg) {
        auto* self = static_cast<ErrorScope*>(CPLGetErrorHandlerUserData());
        if (!self)
            return;
        if (cls >= CE_Failure)
            self->failed_ = true;
        // The first message is kept until a failure arrives, and each failure replaces what is
        // there: a warning, then a failure, then another warning leaves the failure's text.
        if (self->message_.isEmpty() || cls >= CE_Failure)
            self->message_ = QString::fromUtf8(msg);
    }
    QString message_;
    bool failed_ = false;
};

QString openError(const QString& path, const QString& reason) {
    return QStringLiteral("Impossible d'ouvrir la couche %1 : %2")
        .arg(path, reason.isEmpty() ? QStringLiteral("fichier illisible") : reason);
}

// wkbFlatten drops the Z and M flags first, so a 3D point still matches wkbPoint. Single and
// multiple forms of lines and polygons share one type, as a shapefile record may hold several
// parts.
TGIS_ShapeType shapeTypeOf(OGRwkbGeometryType t) {
    switch (wkbFlatten(t)) {
    case wkbPoint:
        return gisShapeTypePoint;
    case wkbMultiPoint:
        return gisShapeTypeMultiPoint;
    case wkbLineString:
    case wkbMultiLineString:
        return gisShapeTypeArc;
    case wkbPolygon:
    case wkbMultiPolygon:
        return gisShapeTypePolygon;
    default:
        return gisShapeTypeUnknown;
    }
}

TGIS_DimensionType dimensionOf(OGRwkbGeometryType t) {
    const bool z = OGR_GT_HasZ(t), m = OGR_GT_HasM(t);
    return z && m ? gisDimensionXYZM : z ? gisDimensionXYZ : m ? gisDimensionXYM : gisDimensionXY;
}

// An unknown shape type stays wkbUnknown; the Z and M flags are added on top of the base type.
OGRwkbGeometryType ogrType(TGIS_ShapeType t, TGIS_DimensionType d) {
    OGRwkbGeometryType base = wkbUnknown;
    switch (t) {
    case gisShapeTypePoint:
        base = wkbPoint;
        break;
    case gisShapeTypeMultiPoint:
        base = wkbMultiPoint;
        break;
    case gisShapeTypeArc:
        base = wkbLineString;
        break;
    case gisShapeTypePolygon:
        base = wkbPolygon;
        break;
    default:
        break;
    }
    const bool z = d == gisDimensionXYZ || d == gisDimensionXYZM;
    const bool m = d == gisDimensionXYM || d == gisDimensionXYZM;
    return OGR_GT_SetModifier(base, z, m);
}

} // namespace

TGIS_LayerSHP::TGIS_LayerSHP() = default;

// Nothing is written to disk here: the layer is only marked as modified, and SaveData creates the
// files. As opened_ is set, a later Open returns at once and does not look for the file.
void TGIS_LayerSHP::Build(const QString& path, const TGIS_Extent& extent, TGIS_ShapeType type,
                          TGIS_DimensionType dim) {
    clearShapes();
    Path = path;
    if (Name.isEmpty())
        Name = QFileInfo(path).completeBaseName();
    DefaultShapeType = type;
    DefaultDimension = dim;
    extent_ = extent;
    opened_ = true;
    modified_ = true;
}

void TGIS_LayerSHP::Open() {
    if (opened_)
        return;
    ensureGdal();
    if (!QFileInfo::exists(Path))
        throw EGIS_Exception(openError(Path, QStringLiteral("fichier introuvable")));
    // The reader passes over damaged records in silence: a damaged file is refused before it is
    // read, never shown as if it were whole.
    const detail::ShapefileCheck check = detail::checkShapefile(Path);
    if (!check.damage.isEmpty())
        throw EGIS_Exception(openError(Path, check.damage));
    ErrorScope errors;
    const QFileInfo info(Path);
    // A .cpg names the encoding of the text fields and is left to the driver; without one the text
    // is read as Windows-1252.
    const bool hasCpg =
        QFileInfo::exists(info.dir().filePath(info.completeBaseName() + QStringLiteral(".cpg")));
    const char* drivers[] = {"ESRI Shapefile", nullptr};
    const char* withEncoding[] = {"ENCODING=CP1252", nullptr};
    GDALDatasetH ds =
        GDALOpenEx(QFile::encodeName(Path).constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers,
                   hasCpg ? nullptr : withEncoding, nullptr);
    if (!ds)
        throw EGIS_Exception(openError(Path, errors.message()));
    // Closes the dataset on every way out, exceptions included. Declared after errors, it is
    // destroyed before it, so messages given while closing still reach the scope. The layer handle
    // belongs to the dataset and is not released separately.
    struct Closer {
        GDALDatasetH ds;
        ~Closer() { GDALClose(ds); }
    } closer{ds};
    OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
    if (!layer)
        throw EGIS_Exception(openError(Path, errors.message()));

    // Done only after the dataset and its layer have opened, so a failure before this point leaves
    // the existing shapes alone.
    clearShapes();
    if (Name.isEmpty())
        Name = info.completeBaseName();
    const OGRwkbGeometryType gt = OGR_L_GetGeomType(layer);
    DefaultShapeType = shapeTypeOf(gt);
    DefaultDimension = dimensionOf(gt);

    if (OGRSpatialReferenceH srs = OGR_L_GetSpatialRef(layer)) {
        char* wkt = nullptr;
        if (OSRExportToWkt(srs, &wkt) == OGRERR_NONE && wkt) {
            // The exception is caught inside this block so that CPLFree below is still reached;
            // the exported text belongs to the caller.
            try {
                SetCSByWKT(QString::fromUtf8(wkt));
            } catch (const EGIS_Exception&) {
                // an unreadable .prj leaves the layer without coordinate system
            }
        }
        CPLFree(wkt);
    }

    OGRFeatureDefnH defn = OGR_L_GetLayerDefn(layer);
    const int nFields = OGR_FD_GetFieldCount(defn);
    std::vector<OGRFieldType> types(nFields);
    for (int i = 0; i < nFields; ++i) {
        OGRFieldDefnH fd = OGR_FD_GetFieldDefn(defn, i);
        const OGRFieldType ft = OGR_Fld_GetType(fd);
        types[i] = ft;
        TGIS_FieldType t = gisFieldTypeString;
        int width = OGR_Fld_GetWidth(fd);
        int dec = OGR_Fld_GetPrecision(fd);
        // OGR describes a boolean as a subtype of integer, so it has to be tested before the plain
        // integers.
        if (ft == OFTInteger && OGR_Fld_GetSubType(fd) == OFSTBoolean)
            t = gisFieldTypeBoolean;
        else if (ft == OFTInteger || ft == OFTInteger64)
            t = gisFieldTypeNumber, dec = 0;
        else if (ft == OFTReal)
            t = gisFieldTypeFloat;
        else if (ft == OFTDate || ft == OFTDateTime)
            t = gisFieldTypeDate;
        AddField(QString::fromUtf8(OGR_Fld_GetNameRef(fd)), t, width, dec);
    }

    // each file field's place among the layer's (looked up once, not per record)
    std::vector<int> target(nFields, -1);
    for (int i = 0; i < nFields && i < Fields().size(); ++i)
        target[i] = FindField(FieldInfo(i).Name);

    // From here on any failure of the reader is a record lost.
    errors.reset();
    struct Unlocker {
        TGIS_LayerSHP* layer;
        ~Unlocker() { layer->Unlock(); }
    };
    Lock();
    // Created after Lock, so each way out of the reading, including the throw in lost, is matched
    // by one Unlock.
    const Unlocker unlocker{this};
    OGR_L_ResetReading(layer);
    qint64 row = 0;
    // Does not return: it empties the layer and throws. It sees row by reference, so the message
    // carries the current count, such as record 12 of 40. opened_ is still false then, and a later
    // Open reads the file again.
    const auto lost = [&](const QString& why) {
        const QString reason = QStringLiteral("%1 (lecture arrêtée à l'enregistrement %2 sur %3)")
                                   .arg(why)
                                   .arg(row)
                                   .arg(check.records);
        clearShapes();
        throw EGIS_Exception(openError(Path, reason));
    };
    while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
        ++row;
        struct FeatureDestroyer {
            OGRFeatureH f;
            ~FeatureDestroyer() { OGR_F_Destroy(f); }
        } destroyer{f};
        TGIS_ShapeType type = DefaultShapeType;
        std::unique_ptr<TGIS_Shape> read;
        if (OGRGeometryH g = OGR_F_GetGeometryRef(f)) {
            const int size = OGR_G_WkbSize(g);
            QByteArray wkb(size, Qt::Uninitialized);
            // Geometry passes between OGR and the shape classes as little-endian ISO WKB, in a
            // buffer sized by OGR beforehand.
            if (OGR_G_ExportToIsoWkb(g, wkbNDR, reinterpret_cast<unsigned char*>(wkb.data())) ==
                OGRERR_NONE)
                read = TGIS_Shape::CreateFromWKB(wkb);
            // An empty geometry is no damage: the record is kept as a shape without points. Only
            // one that has content and cannot be converted stops the reading.
            if (!read && !OGR_G_IsEmpty(g))
                lost(QStringLiteral("la forme de l'enregistrement %1 est illisible").arg(row));
            // Only a layer of unknown type lets each record choose its own; otherwise the file's
            // type holds.
            if (read && type == gisShapeTypeUnknown)
                type = read->ShapeType();
            // a multipoint of one point reads back as a point: keep the file's type
        }
        // A record without geometry also gets a shape, so its field values are kept; if its type
        // is still unknown it becomes a point.
        TGIS_Shape* s =
            CreateShape(type == gisShapeTypeUnknown ? gisShapeTypePoint : type, DefaultDimension);
        if (read)
            s->CopyGeometry(*read);
        for (int i = 0; i < nFields; ++i) {
            // Unset and null fields are left untouched in the shape, so they do not turn into 0 or
            // an empty text.
            if (!OGR_F_IsFieldSetAndNotNull(f, i))
                continue;
            QVariant v;
            switch (types[i]) {
            case OFTInteger:
                v = OGR_F_GetFieldAsInteger(f, i);
                break;
            case OFTInteger64:
                v = static_cast<qint64>(OGR_F_GetFieldAsInteger64(f, i));
                break;
            case OFTReal:
                v = OGR_F_GetFieldAsDouble(f, i);
                break;
            case OFTDate:
            case OFTDateTime: {
                int y, mo, d, h, mi, tz;
                float sec;
                if (OGR_F_GetFieldAsDateTimeEx(f, i, &y, &mo, &d, &h, &mi, &sec, &tz))
                    v = QDateTime(QDate(y, mo, d), QTime(h, mi, static_cast<int>(sec)));
                break;
            }
            default:
                v = QString::fromUtf8(OGR_F_GetFieldAsString(f, i));
            }
            if (target[i] >= 0)
                s->SetFieldAt(target[i], v);
        }
        // OGR can report a failure and still return a feature, so the messages are checked after
        // each record and not just at the end.
        if (errors.failed())
            lost(errors.message());
    }
    // A null feature means either the end of the file or a failed read, and the messages tell the
    // two apart. The count below catches a reading that stopped early without a message, for
    // instance 38 records out of 40.
    if (errors.failed())
        lost(errors.message());
    if (row != check.records)
        lost(QStringLiteral("lecture interrompue"));
    opened_ = true;
    modified_ = false;
    RecalcExtent();
}

namespace detail {

// With records false it creates the files with their field descriptors only. Errors are thrown as
// EGIS_Exception after the dataset has been closed, and files already created are left to the
// caller, which works in a temporary directory.
void writeShapefileWithOgr(const TGIS_LayerVector& source, TGIS_ShapeType type,
                           const QString& shpPath, bool records) {
    ensureGdal();
    const QString base = QFileInfo(shpPath).completeBaseName();
    const TGIS_DimensionType dim = source.DefaultDimension;
    ErrorScope errors;
    GDALDriverH driver = GDALGetDriverByName("ESRI Shapefile");
    GDALDatasetH ds =
        GDALCreate(driver, QFile::encodeName(shpPath).constData(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!ds)
        throw EGIS_Exception(QStringLiteral("Impossible d'écrire la couche %1 : %2")
                                 .arg(source.Path, errors.message()));
    OGRSpatialReferenceH srs = nullptr;
    if (!source.CS().IsUnknown()) {
        srs = OSRNewSpatialReference(nullptr);
        // Keeps x before y, as the shapes store them; without it EPSG:4326 would follow its
        // official order, latitude first.
        OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
        const bool ok =
            source.CS().EPSG() > 0
                ? OSRImportFromEPSG(srs, source.CS().EPSG()) == OGRERR_NONE
                : OSRSetFromUserInput(srs, source.CS().WKT().toUtf8().constData()) == OGRERR_NONE;
        if (!ok) {
            OSRDestroySpatialReference(srs);
            srs = nullptr;
        }
    }
    const char* options[] = {"ENCODING=CP1252", nullptr};
    OGRLayerH layer = GDALDatasetCreateLayer(ds, base.toUtf8().constData(), srs,
                                             ogrType(type, dim), const_cast<char**>(options));
    // The layer keeps its own hold on the system, so this one is released here, before the check
    // that may throw.
    if (srs)
        OSRDestroySpatialReference(srs);
    // The reason is taken as an argument before the dataset is closed, so messages given while
    // closing cannot replace it.
    auto failWith = [&](const QString& why) {
        GDALClose(ds);
        throw EGIS_Exception(
            QStringLiteral("Impossible d'écrire la couche %1 : %2").arg(source.Path, why));
    };
    if (!layer)
        failWith(errors.message());
    const QList<TGIS_FieldInfo>& fields = source.Fields();
    for (const TGIS_FieldInfo& f : fields) {
        OGRFieldType t = OFTString;
        OGRFieldSubType sub = OFSTNone;
        int width = f.Width, prec = 0;
        switch (f.FieldType) {
        case gisFieldTypeString:
            // A dBASE text field holds at most 254 characters: width 300 becomes 254, width 0 also
            // gives 254, and 20 stays 20.
            width = width > 0 ? std::min(width, 254) : 254;
            break;
        case gisFieldTypeNumber:
            if (f.Decimal > 0) {
                t = OFTReal;
                prec = f.Decimal;
            } else {
                // Nine digits, up to 999999999, fit a 32-bit integer, while ten may exceed
                // 2147483647. A width of 0 therefore takes the 64-bit type and is then set to 10.
                t = (width > 0 && width <= 9) ? OFTInteger : OFTInteger64;
            }
            if (width <= 0)
                width = 10;
            break;
        case gisFieldTypeFloat:
            t = OFTReal;
            width = width > 0 ? width : 20;
            prec = f.Decimal > 0 ? f.Decimal : 3;
            break;
        case gisFieldTypeBoolean:
            t = OFTInteger;
            sub = OFSTBoolean;
            width = 1;
            break;
        case gisFieldTypeDate:
            t = OFTDate;
            width = 8;
            break;
        }
        OGRFieldDefnH fd = OGR_Fld_Create(f.Name.toUtf8().constData(), t);
        OGR_Fld_SetSubType(fd, sub);
        OGR_Fld_SetWidth(fd, width);
        OGR_Fld_SetPrecision(fd, prec);
        // TRUE lets the driver adapt a field it cannot store as asked, such as a name beyond ten
        // characters. The values are therefore written by position further down, and the fields
        // must be created in the order of the list. The layer copies the definition, which is then
        // destroyed here.
        const OGRErr err = OGR_L_CreateField(layer, fd, TRUE);
        OGR_Fld_Destroy(fd);
        if (err != OGRERR_NONE)
            failWith(errors.message());
    }
    OGRFeatureDefnH defn = OGR_L_GetLayerDefn(layer);
    // An empty vector of the same type as Items() lets the loop below run zero times without
    // copying shapes, which unique_ptr would not allow.
    static const std::vector<std::unique_ptr<TGIS_Shape>> none;
    for (const auto& s : records ? source.Items() : none) {
        if (s->IsDeleted())
            continue;
        OGRFeatureH f = OGR_F_Create(defn);
        if (s->GetNumPoints() > 0) {
            // The copy takes the layer's dimension, so all records agree on Z and M whatever the
            // single shape has. A shape without points is written as a record with fields but no
            // geometry.
            TGIS_Shape copy(s->ShapeType(), dim);
            copy.CopyGeometry(*s);
            const QByteArray wkb = copy.ExportToWKB();
            OGRGeometryH g = nullptr;
            if (OGR_G_CreateFromWkb(reinterpret_cast<const unsigned char*>(wkb.constData()),
                                    nullptr, &g, static_cast<int>(wkb.size())) == OGRERR_NONE) {
                // A multipoint with one point is exported as a plain point and has to be turned
                // back to match the layer's type. The conversion consumes g and returns its
                // replacement, and the feature then takes ownership of that.
                if (type == gisShapeTypeMultiPoint &&
                    wkbFlatten(OGR_G_GetGeometryType(g)) == wkbPoint)
                    g = OGR_G_ForceToMultiPoint(g);
                OGR_F_SetGeometryDirectly(f, g);
            }
        }
        for (int i = 0; i < fields.size(); ++i) {
            const QVariant v = s->GetField(fields[i].Name);
            if (!v.isValid() || v.isNull())
                continue;
            switch (fields[i].FieldType) {
            case gisFieldTypeBoolean:
                OGR_F_SetFieldInteger(f, i, v.toBool() ? 1 : 0);
                break;
            case gisFieldTypeNumber:
                if (fields[i].Decimal > 0)
                    OGR_F_SetFieldDouble(f, i, v.toDouble());
                else
                    OGR_F_SetFieldInteger64(f, i, v.toLongLong());
                break;
            case gisFieldTypeFloat:
                OGR_F_SetFieldDouble(f, i, v.toDouble());
                break;
            case gisFieldTypeDate: {
                const QDate d = v.toDateTime().date();
                OGR_F_SetFieldDateTime(f, i, d.year(), d.month(), d.day(), 0, 0, 0, 0);
                break;
            }
            default:
                OGR_F_SetFieldString(f, i, v.toString().toUtf8().constData());
            }
        }
        const OGRErr err = OGR_L_CreateFeature(layer, f);
        // Creating the record does not take over the feature, so it is destroyed before the result
        // is examined and is released on failure too.
        OGR_F_Destroy(f);
        if (err != OGRERR_NONE)
            failWith(errors.message());
    }
    // The driver may still have data and headers to write when it closes, so the failures are
    // examined only after this call, with the scope still active.
    GDALClose(ds);
    if (errors.failed())
        throw EGIS_Exception(QStringLiteral("Impossible d'écrire la couche %1 : %2")
                                 .arg(source.Path, errors.message()));
}

} // namespace detail

void TGIS_LayerSHP::SaveData() {
    ensureGdal();
    if (Path.isEmpty())
        throw EGIS_Exception(QStringLiteral("Couche sans fichier : enregistrement impossible"));
    const QFileInfo info(Path);
    QDir().mkpath(info.absolutePath());
    // written beside the file first, then moved over it, so a failure keeps the old file
    QTemporaryDir tmp(info.absolutePath() + QStringLiteral("/.gis_save_XXXXXX"));
    if (!tmp.isValid())
        throw EGIS_Exception(QStringLiteral("Impossible d'écrire la couche %1").arg(Path));
    const QString base = info.completeBaseName();
    const QString tmpPath = tmp.filePath(base + QStringLiteral(".shp"));

    // A layer of unknown type takes that of its first shape not deleted, and polygon when there is
    // none, since a shapefile has to declare one type.
    TGIS_ShapeType type = DefaultShapeType;
    if (type == gisShapeTypeUnknown)
        for (const auto& s : Items())
            if (!s->IsDeleted()) {
                type = s->ShapeType();
                break;
            }
    if (type == gisShapeTypeUnknown)
        type = gisShapeTypePolygon;
    // Checked before anything is written. Single points are allowed in a multipoint layer because
    // a one-point multipoint reads back as a point.
    for (const auto& s : Items())
        if (!s->IsDeleted() && s->ShapeType() != type &&
            !(type == gisShapeTypeMultiPoint && s->ShapeType() == gisShapeTypePoint))
            throw EGIS_Exception(
                QStringLiteral("Impossible d'écrire la couche %1 : %2")
                    .arg(Path, QStringLiteral("forme %1 de type %2 dans une couche de type %3")
                                   .arg(s->Uid())
                                   .arg(GisShapeTypeName(s->ShapeType()), GisShapeTypeName(type))));

    // OGR makes the empty files (field descriptors, .prj, .cpg), the records are written whole
    // after them; what the quick writer leaves goes through OGR record by record
    detail::writeShapefileWithOgr(*this, type, tmpPath, false);
    if (detail::writeShapefileRecords(*this, type, tmpPath) == detail::QuickWrite::LeftToOgr) {
        // The empty files of the first pass are removed so that OGR can create the set anew, this
        // time with the records.
        for (const QString& ext :
             {QStringLiteral(".shp"), QStringLiteral(".shx"), QStringLiteral(".dbf"),
              QStringLiteral(".prj"), QStringLiteral(".cpg")})
            QFile::remove(tmp.filePath(base + ext));
        detail::writeShapefileWithOgr(*this, type, tmpPath, true);
    }

    const QDir target = info.absoluteDir();
    for (const QString& ext :
         {QStringLiteral(".shp"), QStringLiteral(".shx"), QStringLiteral(".dbf"),
          QStringLiteral(".prj"), QStringLiteral(".cpg")}) {
        const QString dst = target.filePath(base + ext);
        const QString src = tmp.filePath(base + ext);
        if (!QFileInfo::exists(src)) {
            // A layer written without a coordinate system has no .prj, and the old one must go or
            // the next Open would apply it to the new data.
            if (ext == QLatin1String(".prj"))
                QFile::remove(dst);
            continue;
        }
        // QFile::rename does not overwrite an existing file, so the old one has to be removed
        // first.
        QFile::remove(dst);
        if (!QFile::rename(src, dst))
            throw EGIS_Exception(QStringLiteral("Impossible d'écrire la couche %1").arg(Path));
    }
    // Reached only when every file has been moved; after an exception modified_ keeps its value
    // and the layer still counts as unsaved if it did before.
    opened_ = true;
    modified_ = false;
}

} // namespace gis
