#pragma once
// The locations of the map inside an extent, as the database knows them: the values of one
// column of the location table for the shapes of a layer lying in the extent, and the location
// type met most often among them. Ids go to the database as bound values, in slices of 501 then
// 500; a user kept out of some first-level divisions never sees their locations.
//
// Without a connection, or for a column name that is not a plain identifier, the answer is
// empty. A failed request shows the request error box and answers what was read before it.

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

namespace ado {
class Connection;
}
namespace gis {
class TGIS_LayerVector;
struct TGIS_Extent;
} // namespace gis
namespace qvcarto {
class TUserContext;
}

namespace mapdeck {

class LocalizeExtent {
public:
    void initLocalize(const QString& connectionString, const QString& idField,
                      std::shared_ptr<gis::TGIS_LayerVector> layer, const QString& schema,
                      qvcarto::TUserContext* context = nullptr);
    // The column's values joined with ";" (sorted, each once; a value holding ";" or a double
    // quote is written between double quotes).
    QString getIds(const gis::TGIS_Extent& extent, const QString& fieldName);
    // The most frequent TYPE_C of the last getIds (the first met on a tie); empty when none.
    QString getTypeMax() const;

private:
    ado::Connection* connectionADO = nullptr;
    QString fieldIDCarto;
    std::shared_ptr<gis::TGIS_LayerVector> searchLayer;
    QMap<QString, int> dicoMaxType;
    QStringList lstTypes;
    QString bddSchema;
    qvcarto::TUserContext* context = nullptr;
};

} // namespace mapdeck
