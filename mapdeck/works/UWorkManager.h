#pragma once
// The work-zone object of the map's work mode: for one work (its code CD_T, -1 until the host
// records it) it shows the work's zones in green, grows a drawn zone to whole locations and
// merges it with the zones of the same work it meets, keeps the zones merged away for deletion,
// and computes the locations that the work affects and those the user left out, and the ones
// that enter or leave the work when a zone is edited. Lists are map ids joined by ",".
//
// The zones of the work are those of its code and the unrecorded ones (CD_T -1). The object
// does not own the layer wrappers; the control gives both. Database errors show the request
// error box and leave the result partial; nothing else is reported.

#include "GisTypes.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace gis {
class TGIS_Shape;
class TGIS_ViewerWnd;
} // namespace gis
namespace qvcarto {
class TUserContext;
}

namespace mapdeck {

class QVLayerCarto;

// The work code a location had when the zone holding it was deleted.
class DictElement {
public:
    explicit DictElement(int cd = -1) : cd_T(cd) {}
    int getCD_T() const { return cd_T; }

private:
    int cd_T;
};

class WorkManager {
public:
    virtual ~WorkManager();

    void initWorkManager(int id_Work, int typeAccess, QVLayerCarto* lEmpl, QVLayerCarto* lZone,
                         gis::TGIS_ViewerWnd* GIS, qvcarto::TUserContext* ctx);
    virtual int getIdWork() const { return id_t; }
    int getAccessibilityCode() const { return accessibilityCode; }
    // Whether a zone belongs to the work being edited (its code or -1).
    bool isOfWork(const gis::TGIS_Shape& zone) const;
    // Whether a zone belongs to another recorded work.
    bool isOtherWork(const gis::TGIS_Shape& zone) const { return !isOfWork(zone); }

    void calcIntersectEmpl(bool withSelection, bool withExcludTable);
    virtual QString getIntersectEmpl() const { return lstIdCartoEmpl.join(QLatin1Char(',')); }
    virtual QString getIntersectEmplExcl() const {
        return lstIdCartoEmplExclud.join(QLatin1Char(','));
    }

    // The drawn zone grown to the locations it meets and merged with the work's zones it meets;
    // those zones leave the layer and wait in the deletion list.
    std::unique_ptr<gis::TGIS_Shape> modelateZoneWithEmpl(const gis::TGIS_Shape& shpOrigine,
                                                          bool withSmooth);
    const std::vector<std::unique_ptr<gis::TGIS_Shape>>& getZoneToDelete() const {
        return lstZoneToDelete;
    }
    void addZoneToDelete(const gis::TGIS_Shape& shp);
    void addZoneToDelete(std::vector<std::unique_ptr<gis::TGIS_Shape>> lstShp);
    const QHash<QString, DictElement>& getDictZoneEmplDelete() const { return dictSupprWorkEmpl; }

    void setEditingZone(const gis::TGIS_Shape* shp);
    virtual QString getLstEmplSelectedInZone() const {
        return lstEmplSelectedInZone.join(QLatin1Char(','));
    }
    virtual QString getLstEmplRemoveInZone() const {
        return lstEmplRemoveInZone.join(QLatin1Char(','));
    }

    virtual void setExcludEmplSelect(const QString& idCarto, bool isExcl) {
        excludEmplSelect = idCarto;
        isEcludEmpl = isExcl;
    }
    virtual QString getExcludEmplSelect() const { return excludEmplSelect; }
    virtual bool getIsEcludEmpl() const { return isEcludEmpl; }
    void addExcludedEmpl(const QString& idCarto);
    void setEmplToRemove(const QString& lstEmpl);
    // The map ids the database records for a work.
    QStringList getLstEmplInWork(int CD_T);
    void addValuesForTest(const QString& value);
    void Close();

private:
    // Map ids of the displayed locations whose interior meets the shape's.
    QStringList locationsIn(const gis::TGIS_Shape& zone) const;
    std::vector<gis::TGIS_Shape*> locationShapesIn(const gis::TGIS_Shape& zone) const;
    void recordDeletedZones();
    void WriteToLog(const QString& text) const;

    int id_t = -1;
    int accessibilityCode = -1;
    QVLayerCarto* layerEmplKalmora = nullptr;
    QVLayerCarto* layerWorkKalmora = nullptr;
    QStringList lstIdCartoEmpl;
    QStringList lstIdCartoEmplExclud;
    QStringList lstIdCartoEmplToRemove;
    std::vector<std::unique_ptr<gis::TGIS_Shape>> lstZoneToDelete;
    QString excludEmplSelect;
    bool isEcludEmpl = false;
    QStringList lstEmplSelectedInZone;
    QStringList lstEmplRemoveInZone;
    qvcarto::TUserContext* userContext = nullptr;
    bool cWriteToLog = false;
    QString cLogFileName;
    QHash<QString, DictElement> dictSupprWorkEmpl;
    bool testMode = false;
};

} // namespace mapdeck
