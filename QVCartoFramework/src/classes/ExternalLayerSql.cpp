/*
 * Gives database readers their common steps, from naming a table in SQL to building the layer that
 * receives its shapes. Names are matched against the engine's catalogue and then quoted. Failures
 * of several exception families are turned into one text, which a reader can write to its log.
 * Layers are built either empty with given fields or as a copy of the part of a kept layer within
 * an extent.
 */
#include "ExternalLayerSql_p.h"

#include "AdoConnection.h"
#include "AdoError.h"
#include "AdoQuery.h"
#include "AdoSchema.h"
#include "CartoLog_p.h"
#include "GisLayerVector.h"
#include "GisViewerWnd.h"
#include "RtlError.h"
#include "UField.h"
#include "UUserContext.h"

namespace qvcarto {

QString sqlIdent(const QString& name) {
    QString inner = name;
    // Doubling keeps an inner quote from ending the identifier: a"b becomes "a""b".
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// The exact pass covers the whole list before case is ignored, so "PLOTS" picks the second of
// "Plots", "PLOTS".
QString catalogueSpelling(const QStringList& candidates, const QString& name) {
    for (const QString& c : candidates)
        if (c == name)
            return c;
    for (const QString& c : candidates)
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return {};
}

QString qualifiedTable(ado::Connection& connection, const QString& schema, const QString& table) {
    QString bareSchema = schema;
    while (bareSchema.endsWith(QLatin1Char('.')))
        bareSchema.chop(1);
    QStringList tables;
    QStringList schemas;
    {
        // The block ends the catalogue query before the names are worked out.
        ado::Query query(connection);
        ado::openSchema(query, ado::SchemaKind::Tables);
        for (; !query.eof(); query.next()) {
            const QString s = query.fieldByName(QStringLiteral("TABLE_SCHEMA")).asString();
            if (!bareSchema.isEmpty() && s.compare(bareSchema, Qt::CaseInsensitive) != 0)
                continue;
            // The two lists grow together, so one index gives a table and its schema.
            tables << query.fieldByName(QStringLiteral("TABLE_NAME")).asString();
            schemas << s;
        }
    }
    QString spelledTable = catalogueSpelling(tables, table);
    QString spelledSchema = bareSchema;
    if (spelledTable.isEmpty()) {
        spelledTable = table;
    } else if (!bareSchema.isEmpty()) {
        // The schema of the row that gave the table, exact spelling first.
        for (int i = 0; i < tables.size(); ++i)
            if (tables[i] == spelledTable) {
                // An exact schema match ends the search. Without one, the last row holding this
                // table spelling decides.
                spelledSchema = schemas[i];
                if (schemas[i] == bareSchema)
                    break;
            }
    }
    // Without a given schema the table stays unqualified, even though its row named one.
    if (spelledSchema.isEmpty())
        return sqlIdent(spelledTable);
    return sqlIdent(spelledSchema) + QLatin1Char('.') + sqlIdent(spelledTable);
}

// The known families carry their message as a QString, which is taken as it is. For other
// exceptions what() is read as UTF-8.
QString failureText(const std::exception& e) {
    if (const auto* a = dynamic_cast<const ado::Error*>(&e))
        return a->message();
    if (const auto* r = dynamic_cast<const rtl::Exception*>(&e))
        return r->Message();
    if (const auto* g = dynamic_cast<const gis::EGIS_Exception*>(&e))
        return g->message();
    return QString::fromUtf8(e.what());
}

void ReaderLog::init(TUserContext* ctx, const QString& fileName) {
    // The switch is read once here, so a later change in the context has no effect until init is
    // called again. A null context leaves the log off.
    on_ = ctx && ctx->getEnableLog();
    file_ = fileName;
}

void ReaderLog::write(const QString& text) const {
    if (on_)
        cartoAppendLog(file_, text);
}

namespace {
// Slashes of both kinds and null characters become "_": a/b\c gives a_b_c.
QString safeNamePart(const QString& name) {
    QString out = name;
    for (QChar& c : out)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.isNull())
            c = QLatin1Char('_');
    return out;
}
} // namespace

QString readerLogFileName(const QString& prefix, const TUserContext* ctx) {
    const QString user = ctx ? ctx->getUserName() : QString();
    return QStringLiteral("CartoLogs\\") + prefix +
           safeNamePart(TUserContext::getUserMachineName()) + QLatin1Char('_') +
           safeNamePart(user) + QStringLiteral(".log");
}

std::shared_ptr<gis::TGIS_LayerVector>
makeReaderLayer(gis::TGIS_ViewerWnd* GIS, const QString& layerName, const QList<TField>& fields) {
    // The old layer goes first so that the viewer does not end up with two of the same name.
    // Callers must not count on the earlier layer still being in the viewer.
    if (GIS && GIS->Get(layerName))
        GIS->Delete(layerName);
    auto layer = std::make_shared<gis::TGIS_LayerVector>();
    layer->Name = layerName;
    if (GIS)
        GIS->Add(layer);
    layer->UseConfig = false;
    layer->Active = true;
    for (const TField& f : fields)
        layer->AddField(f.getFieldName(), f.getFieldType(), f.getFieldSize(), f.getFieldDecimal());
    return layer;
}

std::shared_ptr<gis::TGIS_LayerVector> importFromMemory(gis::TGIS_LayerVector& kept,
                                                        const gis::TGIS_Extent& extent,
                                                        const QString& layerName) {
    auto layer = std::make_shared<gis::TGIS_LayerVector>();
    layer->Name = layerName;
    layer->UseConfig = false;
    layer->Params() = kept.Params();
    // The fields are created before the import so that the new layer has the same columns as kept
    // when the shapes arrive.
    for (const gis::TGIS_FieldInfo& f : kept.Fields())
        layer->AddField(f.Name, f.FieldType, f.Width, f.Decimal);
    layer->ImportLayer(kept, extent, gis::gisShapeTypeUnknown, QString(), false);
    return layer;
}

} // namespace qvcarto
