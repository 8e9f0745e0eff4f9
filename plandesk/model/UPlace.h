#pragma once
// One plot of the plan's plot layer (EMPLACEMENT) as the editor works on it: its attributes read
// through the layer's field map, the outline reshaped when length, width or orientation change,
// the spatial rules (no overlap at the same altitude, no plot in a zone the user is barred from,
// division codes from the containing divisions), and the write-back with its undo record.
// Altitude lives in every vertex's Z and height in M.
//
// Nothing is owned but the copies made here. A save that fails after it opened its undo action
// removes that action again, so the history never keeps a change without its state after.

#include "UApplicationLayer.h"

#include <QStringList>
#include <memory>

namespace gis {
class TGIS_Shape;
}
namespace qvcarto {
class TUserContext;
}

namespace plandesk {

class TError;
class TBddRequest;
class TUndoRedo;

class TCalcPolyline {
public:
    void initPolyline(const gis::TGIS_Point& from, const gis::TGIS_Point& to, bool withOrigin);
    double getLength() const { return lengthPolyline; }
    gis::TGIS_Point getFrom() const { return from; }
    gis::TGIS_Point getTo() const { return to; }
    bool containsPointOrigin() const { return containsOrigin; }

private:
    double lengthPolyline = 0;
    gis::TGIS_Point from, to;
    bool containsOrigin = false;
};

class TPlace {
public:
    TPlace();
    ~TPlace();

    bool initPlace(gis::TGIS_Shape* shape, TError* errors, TLayerDict* layers, TBddRequest* request,
                   qvcarto::TUserContext* userContext, qint64 firstFreeIdCarto, qint64 firstFreeNum,
                   TUndoRedo* undo);
    const QString& getName() const { return name; }
    const QString& getRank() const { return rank; }
    const QString& getIdCarto() const { return idCarto; }
    QString getDecoup(int level) const; // 1 .. 5
    QString getDecoup1() const { return decoup[0]; }
    QString getDecoup2() const { return decoup[1]; }
    QString getDecoupAlias(int level) const;
    QString getBatiAlias() const;
    const QString& getBuildingName() const { return buildingName; }
    const QString& getBuildingLabel() const { return buildingLabel; }
    double getAltitude() const { return altitude; }
    double getHeight() const { return height; }
    gis::TGIS_Shape* getShape() const { return shape; }
    void setShape(gis::TGIS_Shape* s) { shape = s; }
    qint64 getId() const { return id; }
    qint64 getIdConstruc() const { return idConstruc; }
    qint64 getShapeId() const;
    double getArea() const;
    double getPlotLength();
    double getPlotWidth();
    double getOrientation();
    gis::TGIS_Shape* getCemeteryShape() const;
    void setNoUndo(bool on) { noUndo = on; }
    bool isNameFromDatabase() const { return nameFromDatabase; }

    void setAttributes(const QString& number, const QString& row, const QStringList& codes,
                       double altitude, double height, double length, double width,
                       double orientation);
    void setDecoupList(const QStringList& codes, const gis::TGIS_Shape* before);
    void setDecoup(const QString& code, const QString& kind);
    bool initDecoupFromShape(const gis::TGIS_Shape& s);
    bool isOverlapping(const gis::TGIS_Shape& s);
    bool isForbiddenZone(const gis::TGIS_Shape& s);
    bool savePlace(bool applyRights);

private:
    void computeSides();
    void resize(double given, double current, bool longSides);
    TAppLayer* plots() const;
    bool doSave(bool applyRights, bool& opened);

    QString name, rank, idCarto;
    qint64 id = -1;
    qint64 idConstruc = -1;
    gis::TGIS_Shape* shape = nullptr;
    std::unique_ptr<gis::TGIS_Shape> shapeBefore;
    TError* errors = nullptr;
    double plotLength = -1, plotWidth = -1, orientation = -1;
    QString decoup[5];
    QString buildingName, buildingLabel;
    double altitude = 0, height = 0;
    TLayerDict* layers = nullptr;
    TBddRequest* request = nullptr;
    bool nameFromDatabase = false;
    qvcarto::TUserContext* userContext = nullptr;
    TUndoRedo* undo = nullptr;
    bool noUndo = false;
};

// Zone rule shared by plots and constructions: the first DECOUP2 polygon meeting the shape whose
// NOM is one of the user's restricted zones, unless the user's rights have the bit of value 2.
bool forbiddenZoneOf(const gis::TGIS_Shape& s, TLayerDict* layers, qvcarto::TUserContext* ctx,
                     TError* errors);

} // namespace plandesk
