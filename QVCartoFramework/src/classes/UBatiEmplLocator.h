#pragma once
// Where each location of a building sits, from geometry and two optional fields alone: its face
// (the rank of cells nearest the building's reference line, or the ranks behind it), its level
// (altitude groups, level 0 the highest unless a circular building's order says otherwise), its
// position along the face, and a compass orientation. The map control's building views and the
// plan editor both run it; they differ only in their log lines (TLocatorLog).
//
// A building without locations gives empty faces and unchanged maxima. A location outside every
// group lands on a level or position key beyond the pre-filled ranges. The face tables and
// their elements belong to the locator and stay valid until the next calculateBati.

#include "GisShape.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

namespace gis {
class TGIS_LayerVector;
}

namespace qvcarto {

class TUserContext;

enum class TDirectionBatiLocator { N, NE, E, SE, S, SW, W, NW };

// Compass point of a bearing in degrees (N below 22.5, then 45-degree sectors).
TDirectionBatiLocator compassOf(double degrees);

class TElementBuildLocator {
public:
    TElementBuildLocator() = default;
    TElementBuildLocator(bool isExist, const QString& elmName)
        : elementExist(isExist), elementName(elmName) {}
    // Keeps both shapes (copies) and computes the orientation.
    void setShapes(const gis::TGIS_Shape& shp, const gis::TGIS_Shape& shpB);
    bool isExist() const { return elementExist; }
    void setExist(bool e) { elementExist = e; }
    const QString& getName() const { return elementName; }
    void setName(const QString& n) { elementName = n; }
    TDirectionBatiLocator getOrientation() const { return orientation; }
    QString getOrientationString() const;
    // "N", "NE" ... "NW" exactly; any other text leaves the orientation.
    void setOrientation(const QString& code);
    const gis::TGIS_Shape* getShpEmpl() const { return shpEmpl.get(); }
    const gis::TGIS_Shape* getShpBati() const { return shpBati.get(); }

private:
    std::shared_ptr<gis::TGIS_Shape> shpEmpl;
    std::shared_ptr<gis::TGIS_Shape> shpBati;
    bool elementExist = false;
    QString elementName;
    TDirectionBatiLocator orientation = TDirectionBatiLocator::N;
};

// level -> position -> cell
using TBuildFace = std::map<int, std::map<int, TElementBuildLocator>>;

struct TElementSeuil {
    double seuilMin = 0;
    double seuilMax = 0;
    bool holds(double v) const { return seuilMin < v && v < seuilMax; }
};

enum class TLocatorLog { Map, Plan };

class TBatiEmplLocator {
public:
    void initBatiEmplLocator(gis::TGIS_LayerVector* layEmpl, gis::TGIS_LayerVector* layBati,
                             TUserContext* ctx, const QString& idCartoEmpl, const QString& fldHauteur,
                             const QString& fldAltitude, const QString& columbCircOrder,
                             TLocatorLog logKind = TLocatorLog::Map);
    bool calculateBati(const gis::TGIS_Shape& shp);
    const TBuildFace& getDictIdentFace1() const { return dictIdentFace1; }
    const TBuildFace& getDictIdentFace2() const { return dictIdentFace2; }
    int getNbEmplForLevel() const { return nbEmplMaxforLevel; }
    int getNbLevel() const { return nbLevelMax; }
    int getNbRang() const { return nbRgMax; }

    // Groups of values: sorted descending, a value strictly inside a group is skipped, any
    // other opens [v - tolerance, v + tolerance]; in the order opened.
    static std::vector<TElementSeuil> computeThresholds(std::vector<double> values, double tolerance);

private:
    void WriteToLog(const QString& text) const;

    gis::TGIS_LayerVector* layerEmpl = nullptr;
    gis::TGIS_LayerVector* layerBati = nullptr;
    QString fldNameIdCarto;
    bool cWriteToLog = false;
    QString cLogFileName;
    TBuildFace dictIdentFace1;
    TBuildFace dictIdentFace2;
    int nbEmplMaxforLevel = 0;
    int nbLevelMax = 0;
    int nbRgMax = 0;
    QString fldHaut;
    QString fldAlt;
    QString columbCircualreOrder;
    TLocatorLog logKind_ = TLocatorLog::Map;
};

} // namespace qvcarto
