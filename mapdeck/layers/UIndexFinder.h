#pragma once
// Which of a list of map ids are both known to the product database and drawn on one layer:
// locations (codes below 10) from KM_CARTO_EMPL, first-level subdivisions (20) holding at least
// one location, cemeteries (30) from KM_ADR. Ids go in bound, in slices of 501 then 500, with the
// user's restricted-zone condition on the location tables. A failing slice raises to the caller
// (no partial result); a finder that was not set up has no connection and fails the same way.
// The id dictionary belongs to the layer wrapper.

#include "UShapeById.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace ado {
class Connection;
}
namespace qvcarto {
class TUserContext;
}

namespace mapdeck {

class IndexFinder {
public:
    QString initIndexEmpl(const QString& connexionString, const TShapeById* thedictIDS,
                          const QString& bddSchem, const QString& fldIDCarto, int theLayerCode,
                          qvcarto::TUserContext* ctx = nullptr);
    QStringList isIndexed(const QStringList& lstIDCarto);
    const TShapeById* getDictIndex() const { return dictShpId; }
    void setDictIndex(const TShapeById* aDict) { dictShpId = aDict; }
    void Close() {}

private:
    ado::Connection* connectionADO = nullptr;
    const TShapeById* dictShpId = nullptr;
    QString bddSchema;
    int typeLayerCode = -1;
    qvcarto::TUserContext* context = nullptr;
};

} // namespace mapdeck
