#pragma once
// The plan editor's undo history: every creation (mode 1), modification (2) and deletion (3) of
// a plan entity, with copies of the shapes and snapshots of all their attribute values. Undo and
// redo find the entity again in its layer by geometry (same surface) and key value (the field
// mapped to ID_CARTO, else NOM, else ID), then delete it, recreate it or put the other snapshot
// back, and save the layer. The history keeps at most maxSize + 1 actions (BUFFER_UNDO_SIZE);
// a negative bound drops every new action at once.
//
// An action whose layer kind is no longer loaded is consumed without effect. An entity that
// cannot be found again is skipped silently. Shapes handed to the multi form pass to the action.

#include "UApplicationLayer.h"

#include <QList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace gis {
class TGIS_Shape;
class TGIS_ViewerWnd;
} // namespace gis

namespace qvcarto {
class TUserContext;
}

namespace plandesk {

class TError;
class TBddRequest;

class TFieldValue {
public:
    explicit TFieldValue(const QVariant& v) : value(v) {}
    const QVariant& getValue() const { return value; }

private:
    QVariant value;
};

using TSnapshot = TDictionary<TFieldValue>;

class TMemoAction {
public:
    TMemoAction(int mode, const gis::TGIS_Shape* shapeOrigin, const gis::TGIS_Shape* shapeNew,
                const QString& layerType, const QString& logFile, bool writeToLog, bool linked);
    TMemoAction(int mode, std::vector<std::unique_ptr<gis::TGIS_Shape>> shapes,
                const QString& layerType, const QString& logFile, bool writeToLog, bool linked);
    ~TMemoAction();
    void Update(int mode, const gis::TGIS_Shape* shapeOrigin, const gis::TGIS_Shape* shapeNew,
                const QString& layerType, const QString& logFile, bool writeToLog);
    void Update(int mode, std::vector<std::unique_ptr<gis::TGIS_Shape>> shapes,
                const QString& layerType, const QString& logFile, bool writeToLog);

    int getMode() const { return mode; }
    std::unique_ptr<gis::TGIS_Shape> getShapeOrigin() const;
    std::unique_ptr<gis::TGIS_Shape> getShapeNew() const;
    QVariant getValueOrigin(const QString& field) const;
    QVariant getValueNew(const QString& field) const;
    bool isMulti() const { return multi; }
    const std::vector<std::unique_ptr<gis::TGIS_Shape>>& getShapes() const { return lstShapes; }
    const std::vector<std::unique_ptr<TSnapshot>>& getAttributes() const { return lstAttributes; }
    const TSnapshot* getAttributesOrigin() const { return attributesOrigin.get(); }
    const TSnapshot* getAttributesNew() const { return attributesNew.get(); }
    const QString& getLayerType() const { return layerType; }
    bool isLinked() const { return linked; }

private:
    void log(const QString& text) const;
    std::unique_ptr<TSnapshot> snapshot(const gis::TGIS_Shape& shape, const QString& title) const;

    int mode;
    std::unique_ptr<gis::TGIS_Shape> shapeOrigin;
    std::unique_ptr<gis::TGIS_Shape> shapeNew;
    bool multi = false;
    std::vector<std::unique_ptr<gis::TGIS_Shape>> lstShapes;
    std::vector<std::unique_ptr<TSnapshot>> lstAttributes;
    QString layerType;
    std::unique_ptr<TSnapshot> attributesOrigin;
    std::unique_ptr<TSnapshot> attributesNew;
    bool cWriteToLog = false;
    QString cLogFileName;
    bool linked = false;
};

class TUndoRedo {
public:
    TUndoRedo();
    ~TUndoRedo();

    void initUndoRedo(qvcarto::TUserContext* userContext, TLayerDict* layers,
                      gis::TGIS_ViewerWnd* viewer, TBddRequest* bddRequest, TError* errors,
                      int maxSize);
    void addNewAction(int mode, const gis::TGIS_Shape* shapeOrigin, const gis::TGIS_Shape* shapeNew,
                      const QString& layerType, bool linked = false);
    void addNewAction(int mode, std::vector<std::unique_ptr<gis::TGIS_Shape>> shapes,
                      const QString& layerType, bool linked = false);
    void updateLastAction(int mode, const gis::TGIS_Shape* shapeOrigin,
                          const gis::TGIS_Shape* shapeNew, const QString& layerType);
    void updateLastAction(int mode, std::vector<std::unique_ptr<gis::TGIS_Shape>> shapes,
                          const QString& layerType);
    void removeLastAction();
    void undo();
    void redo();
    bool canUndo() const { return currentIndex >= 0; }
    bool canRedo() const { return !lstActions.empty() && currentIndex < int(lstActions.size()) - 1; }
    int getCurrentIndex() const { return currentIndex; }
    int count() const { return int(lstActions.size()); }
    const TMemoAction* action(int i) const { return lstActions.at(size_t(i)).get(); }

    // What an undo or redo asks of the windows: select and show this entity (null: show nothing).
    std::function<void(gis::TGIS_Shape* shape, gis::TGIS_LayerVector* layer)> onSelect;

private:
    void log(const QString& text) const;
    gis::TGIS_Shape* findEntity(TAppLayer& layer, const gis::TGIS_Shape& copy,
                                const TSnapshot* snapshot) const;
    gis::TGIS_Shape* recreate(TAppLayer& layer, const gis::TGIS_Shape& copy, const TSnapshot* snapshot);
    void putBack(gis::TGIS_Shape& entity, const gis::TGIS_Shape& copy, const TSnapshot* snapshot);
    void select(TAppLayer& layer, const QString& kind, const gis::TGIS_Shape* copy);
    void clearSelection();
    void save(TAppLayer& layer);
    void appendAction(std::unique_ptr<TMemoAction> action);

    qvcarto::TUserContext* userContext = nullptr;
    std::vector<std::unique_ptr<TMemoAction>> lstActions;
    int currentIndex = -1;
    TLayerDict* dictLayers = nullptr;
    bool cWriteToLog = false;
    QString cLogFileName;
    gis::TGIS_ViewerWnd* GIS = nullptr;
    TError* errors = nullptr;
    TBddRequest* bddRequest = nullptr;
    int maxSize = 30;
};

} // namespace plandesk
