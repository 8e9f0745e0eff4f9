#pragma once
// One division (levels DECOUP1 .. DECOUP5) or building (BATI) of the plan: its level found from
// its layer, its code (NOM, unique in the layer) and label (LIBELLE), the creation of a new one
// from a drawn polygon, the checked save with its undo record, and the divisions around it and
// the objects inside it. Owns nothing; listed parents and children belong to the caller.

#include "UApplicationLayer.h"

#include <memory>
#include <vector>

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
class TPlace;

class TDecoup {
public:
    // The six levels in order: DECOUP1 .. DECOUP5, BATI.
    static const QStringList& levels();

    bool initDecoup(gis::TGIS_Shape* shape, TLayerDict* layers, TBddRequest* request,
                    qvcarto::TUserContext* userContext, TUndoRedo* undo);
    bool createDecoup(TAppLayer* layer, const gis::TGIS_Shape& drawn, const QString& code,
                      const QString& label, TLayerDict* layers, TUndoRedo* undo);
    bool saveDecoup();
    std::vector<std::unique_ptr<TDecoup>> getParentDivisions();
    // Children of the next existing level: divisions, or plots when that level is EMPLACEMENT.
    std::vector<std::unique_ptr<TDecoup>> getChildDivisions();
    std::vector<std::unique_ptr<TPlace>> getChildPlaces();

    const QString& getCode() const { return code; }
    void setCode(const QString& c) { code = c; }
    const QString& getLabel() const { return label; }
    void setLabel(const QString& l) { label = l; }
    const QString& getKind() const { return kind; }
    QString getKindAlias() const;
    gis::TGIS_Shape* getShape() const { return shape; }
    void setShape(gis::TGIS_Shape* s) { shape = s; }
    qint64 getShapeId() const;
    double getArea() const;
    TError* getErrors() const { return errors; }
    void setErrors(TError* e) { errors = e; }
    void setUserContext(qvcarto::TUserContext* ctx) { userContext = ctx; }
    void setRequest(TBddRequest* r) { request = r; }

private:
    QString childLevel() const;

    TError* errors = nullptr;
    QString code, label, kind;
    TLayerDict* layers = nullptr;
    gis::TGIS_Shape* shape = nullptr;
    TBddRequest* request = nullptr;
    qvcarto::TUserContext* userContext = nullptr;
    TUndoRedo* undo = nullptr;
};

} // namespace plandesk
