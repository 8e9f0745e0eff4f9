#pragma once
// What the database readers share: identifiers taken from the engine's catalogue and quoted,
// their log file, the error text of a failure, and the set-up of the layers they build.
// Table, schema and column names reach the SQL text only in quoted form, spelled as the
// catalogue spells them; values are bound.

#include "GisTypes.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <memory>

namespace ado {
class Connection;
}
namespace gis {
class TGIS_LayerVector;
class TGIS_ViewerWnd;
} // namespace gis

namespace qvcarto {

class TUserContext;
class TField;

// "name" with inner double quotes doubled.
QString sqlIdent(const QString& name);
// The first of candidates equal to name, exact case first, then ignoring case; empty when none.
QString catalogueSpelling(const QStringList& candidates, const QString& name);
// schema (without its trailing point) and table as the catalogue spells them, quoted and
// joined by "."; names the catalogue does not hold are quoted as given. An empty schema gives
// the table alone.
QString qualifiedTable(ado::Connection& connection, const QString& schema, const QString& table);
// The message of a failure of the data layer, the runtime or the GIS layer.
QString failureText(const std::exception& e);

// One reader's log: on while the user context's log switch is on.
class ReaderLog {
public:
    void init(TUserContext* ctx, const QString& fileName);
    bool enabled() const { return on_; }
    const QString& fileName() const { return file_; }
    void write(const QString& text) const;

private:
    bool on_ = false;
    QString file_;
};

// "CartoLogs\" + prefix + computer + "_" + user + ".log"; folder separators in the names are
// replaced so that a name cannot lead the file elsewhere.
QString readerLogFileName(const QString& prefix, const TUserContext* ctx);

// Removes the viewer's layer of that name, makes an active vector layer of that name with the
// fields, adds it to the viewer (when there is one) and returns it.
std::shared_ptr<gis::TGIS_LayerVector>
makeReaderLayer(gis::TGIS_ViewerWnd* GIS, const QString& layerName, const QList<TField>& fields);
// A fresh layer (not in any viewer) with kept's shapes lying in extent.
std::shared_ptr<gis::TGIS_LayerVector> importFromMemory(gis::TGIS_LayerVector& kept,
                                                        const gis::TGIS_Extent& extent,
                                                        const QString& layerName);

} // namespace qvcarto
