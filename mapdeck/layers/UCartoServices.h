#pragma once
// What the map control asks of its neighbours that edit map objects, show buildings, vault walls
// and columbaria, manage work zones and compute routes. Each service is an interface; until the
// map-editing module provides real ones, the stand-ins made here log that the service is absent
// and answer "nothing there" (no view, no building, empty lists, no route). An operation that
// cannot be done without the real object is refused (false), never pretended.
//
// The control owns the objects it gets from makeX(); an installed factory replaces the
// stand-ins (the editing module installs its own when it is loaded).
//
// CartoEditorHost is what the map object editor asks of the control, so that the editor needs
// none of the control's own header.

#include "GisTypes.h"
#include "UQVUtils.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace gis {
class TGIS_LayerVector;
class TGIS_Shape;
class TGIS_ViewerWnd;
} // namespace gis

namespace qvcarto {
class TUserContext;
}

namespace mapdeck {

class QVLayerCarto;
class TParamDict;

using TServiceLog = std::function<void(const QString&)>;

class TRequestColumb;
class TManageBay;
class WorkManager;
class SymbolCarto;

// Vault-wall and building views.
class BuildingManager {
public:
    struct Setup {
        const std::vector<std::unique_ptr<QVLayerCarto>>* layers = nullptr;
        gis::TGIS_LayerVector* bounding = nullptr;
        gis::TGIS_LayerVector* temporary = nullptr;
        gis::TGIS_LayerVector* selectionBati = nullptr;
        QString connection;
        QString joinField;
        QString schema;
        gis::TGIS_ViewerWnd* viewer = nullptr;
        const TParamDict* params = nullptr;
        QWidget* panel = nullptr;
        qvcarto::TUserContext* context = nullptr;
        TManageBay* bays = nullptr;
        TRequestColumb* columbRequests = nullptr;
        const SymbolCarto* symbols = nullptr; // theme colours of the views
    };
    virtual ~BuildingManager() = default;
    virtual void initBuildingManager(const Setup& setup) = 0;
    virtual bool calculateBuildings(gis::TGIS_Shape* building) = 0;
    virtual bool updateDataBase() = 0;
    virtual QHash<QString, QString> getDictIDBati() const = 0;
    virtual bool isBuildingDisplay() const = 0;
    virtual QString columbIdFromCaseId(const QString& caseId) const = 0;
    virtual void setDisplayCodeMode(int code) = 0;
    virtual void lockFormEnfeu(bool isLock) = 0;
    virtual void setIndexMode(bool on) = 0;
    virtual void resizeWindow() = 0;
    virtual void hideManager() = 0;
    virtual bool ExportToFile(const QString& path, int width, int height) = 0;
    virtual void loadAllColumbarium() = 0;
    virtual void closeManager() = 0;
    // Views the map's interaction opens; the defaults show nothing.
    virtual void displayBuilding(gis::TGIS_Shape* /*building*/, int /*theme*/, bool /*modeIndex*/,
                                 const QString& /*idHint*/, bool /*withZoom*/) {}
    virtual void displayBuildingFromIds(const QStringList& /*ids*/, int /*theme*/,
                                        const QString& /*hinted*/, bool /*withZoom*/) {}
    virtual void reactualiseFormEnfeu(int /*theme*/) {}
    // Whether the columbarium window is shown, and its picture.
    virtual bool isColumbariumShown() const { return false; }
    virtual void closeColumbarium() {}
    // Map id of the columbarium the face window shows; empty when none is shown.
    virtual QString shownColumbariumId() const { return {}; }
    virtual bool ExportColumbariumToFile(const QString& /*path*/, int /*width*/, int /*height*/) { return false; }

    std::function<void(BuildingManager*, const QStringList&)> OnItemsSelected;
    std::function<void(BuildingManager*, const QString&)> OnItemOpen;
    std::function<void(BuildingManager*, const QString&)> OnItemHint;
    std::function<void(BuildingManager*)> OnCloseForm;
    std::function<void(BuildingManager*)> OnPrintForm;
};

// Bays of vault walls.
class TManageBay {
public:
    virtual ~TManageBay() = default;
    virtual void init(qvcarto::TUserContext* ctx, const TParamDict* params, QVLayerCarto* bays,
                      gis::TGIS_ViewerWnd* viewer) = 0;
    virtual void calculateEmpl() = 0;
    virtual void Close() = 0;
    // The bays by key "<p0>/<p1 cut>/<p2>": each storey's location shapes (map id, geometry).
    struct Level {
        QString idCarto;
        std::shared_ptr<gis::TGIS_Shape> shape;
    };
    using Bay = QMap<QString, QList<Level>>; // storey -> locations, in storey order
    virtual QMap<QString, Bay> getDictBays() const { return {}; }
    // A bay's reference rectangle and its levels (shown and highest); false for an unknown key.
    struct BayInfo {
        std::shared_ptr<gis::TGIS_Shape> reference;
        QString currentLevel, levelMax;
    };
    virtual bool bayInfo(const QString& /*key*/, BayInfo& /*out*/) const { return false; }
    virtual void setLevelMax(const QString& /*level*/) {}
    virtual void setCurrentLevel(const QString& /*level*/) {}
    // Uids of the temporary location shapes made for the storey shown.
    virtual void setLstCurrentUid(const QList<qint64>& uids) { currentUids = uids; }
    virtual QList<qint64> getLstCurrentUid() const { return currentUids; }
    virtual void deleteLstCurrentUid() { currentUids.clear(); }

private:
    QList<qint64> currentUids;
};

// Columbarium requests (theme classes of a columbarium's niches).
class TRequestColumb {
public:
    struct Setup {
        QString schema;
        QString connection;
        bool workManagement = true;
        qvcarto::TUserContext* context = nullptr;
        QStringList statFields;
        QString dataPath;
    };
    virtual ~TRequestColumb() = default;
    virtual void initWithDictionary(const Setup& setup) = 0;
    virtual void setDateReference(const QDateTime& date) = 0;
    // The work zones the works state is read against (none clears them).
    virtual void setWorkZoneMgr(const WorkManager* /*mgr*/) {}
    // Map id of each niche -> statistic field -> class; empty when nothing is known.
    virtual QHash<QString, QHash<QString, int>> attributesFromId(const QString& columbId) = 0;
};

// The one columbarium face window, when open.
class ColumbariumFaceView {
public:
    virtual ~ColumbariumFaceView() = default;
    virtual bool isVisible() const = 0;
    virtual QString currentColumbId() const = 0;
    virtual QString currentColumbFaceId() const = 0;
    virtual void setForceSave(bool on) = 0;
    virtual void refreshColumbFace() = 0;
    virtual void close() = 0;
};
// The open face window, or none (the stand-in never opens one).
ColumbariumFaceView* columbariumFaceView();

class TEditorTool;

// The face window in edit mode, which the map editor opens on a columbarium building: palette
// entries dropped on it are drawn by the editor into its case and label layers, and the object
// selected on the face is shown in the editor's palette.
class ColumbariumFaceEditor {
public:
    struct Setup {
        QString id, libelle, dataPath, joinField;
        QVLayerCarto* locations = nullptr;
        QVLayerCarto* columbaria = nullptr;
        TRequestColumb* requests = nullptr;
    };
    virtual ~ColumbariumFaceEditor() = default;
    // Unlocks the window and shows the columbarium's faces in edit mode.
    virtual void initForEditing(const Setup& setup) = 0;
    virtual QWidget* faceWindow() = 0;
    virtual gis::TGIS_LayerVector* layerCaseColumb() const = 0;
    virtual gis::TGIS_LayerVector* layerTextColumb() const = 0;
    virtual void unSelect() = 0;

    // A palette entry dragged over the face, at a face point.
    std::function<void(const gis::TGIS_Point&)> drawObject;
    // New map ids of pasted and imported cases.
    std::function<QString()> newCaseId;
    // Sets up the tool of an object selected on the face (palette entry, layers, id pool);
    // layerType is 0 for a case and 100 for a label; the tool's current shape is the object.
    std::function<void(TEditorTool&, gis::TGIS_ViewerWnd* face, int layerType)> setUpTool;
    // The face's selection changed: its current tool (null when nothing) and how many objects.
    std::function<void(const std::shared_ptr<TEditorTool>&, int count)> OnSelectionChanged;
    std::function<void()> OnFaceEditorClosed;
    // A palette entry's drag left the face.
    std::function<void()> OnDragLeft;
};

// Map object editor.
class TCartoEditor {
public:
    virtual ~TCartoEditor() = default;
    virtual bool initFromJSON(const QString& configPath) = 0;
    virtual bool unLoadEditor() = 0;
    // Closes an open face window before edit mode ends; false when the user kept it open
    // (answered "Annuler" about its changes, or its save failed).
    virtual bool closeFaceEditor() { return true; }
    virtual bool isSelectedObject() const = 0;
    virtual gis::TGIS_Point selectedObjectCentroid() const = 0;
    // The map's mouse and key events while the editor is loaded (points in map units).
    virtual void evtMouseDownClick(const gis::TGIS_Point&, Qt::KeyboardModifiers) {}
    virtual void evtMouseUpClick(const gis::TGIS_Point&, Qt::KeyboardModifiers) {}
    virtual void evtMouseMove(const gis::TGIS_Point&, Qt::KeyboardModifiers) {}
    virtual void evtMouseDoubleClick(const gis::TGIS_Point&) {}
    virtual void evtKeyDownClick(quint16, Qt::KeyboardModifiers) {}
    virtual void evtKeyUpClick(quint16, Qt::KeyboardModifiers) {}
    virtual bool isBatiObject() const { return false; }
    virtual bool isOldBatiObject() const { return false; }
    virtual bool containsObjectToPaste() const { return false; }
    // Popup commands of edit mode.
    virtual void editCurrentObject() {}
    virtual void copyCurrentShape() {}
    virtual void pasteObject() {}
    // Shows the object palette (after initFromJSON).
    virtual void loadToolsSelector() {}
    // A palette entry dragged over the viewer named gisName.
    virtual void drawObjectToXY(const gis::TGIS_Point&, const QString& /*gisName*/, int /*state*/) {}
    // The memory layers were rebuilt for a new extent.
    virtual void gisExtentChange() {}
    virtual void deleteSelectedObject() {}
    virtual void saveObjects() {}
    // The drawn location handed to the host: one dictionary, or none without a current object.
    virtual QList<qvcarto::TDictObjString> selectedObjectAttributes() const { return {}; }
    // Opens the face window in edit mode on the selected columbarium building.
    virtual void loadFaceEditor() {}
    // Selects the object at a map point, as a click does.
    virtual void selectObjectForXY(const gis::TGIS_Point&, Qt::KeyboardModifiers) {}
};

// What the map object editor reads of the map control and the commands it gives back. The
// control implements it and outlives its editor.
class CartoEditorHost {
public:
    virtual const TParamDict& params() const = 0;
    virtual gis::TGIS_ViewerWnd* viewer() const = 0;
    virtual QWidget* panel() const = 0;
    virtual const std::vector<std::unique_ptr<QVLayerCarto>>& layers() const = 0;
    virtual const QStringList& idCartoKalmora() const = 0;
    virtual qvcarto::TUserContext* context() const = 0;
    virtual TRequestColumb* columbRequests() const = 0;
    virtual void refreshMap() = 0;
    virtual void SendMsgForCreateNewEmpl(gis::TGIS_Shape* currentShape) = 0;
    virtual void editingMode(bool editOK) = 0;
    virtual bool setCurrentCemetery(const QString& code) = 0;

protected:
    ~CartoEditorHost() = default;
};

// Work zones: the WorkManager of UWorkManager.h.
class WorkManager;

// Route computation.
class Routing {
public:
    virtual ~Routing() = default;
    virtual bool calculateRoute(int mode, const QString& idCarto, bool withFlow, int nbType,
                                bool mainWorks) = 0;
    virtual gis::TGIS_Extent getRouteExtent() const = 0;
    virtual QString getlistPointsFromPath(int maxPoints, const gis::TGIS_Extent& extent) = 0;
    virtual void clearRoute() = 0;
    virtual void colorRoute(const QString& color) = 0;
    // Works of the last route: arc uid -> closed modes; map id -> closed modes (null: no zone).
    virtual QMap<QString, int> getDUidAccessArc() const { return {}; }
    virtual QMap<QString, QVariant> getDIdCartoAccess() const { return {}; }
};

// Makers of the services; the default ones give stand-ins that log through log.
struct CartoServiceFactory {
    std::function<std::unique_ptr<BuildingManager>(TServiceLog)> buildingManager;
    std::function<std::unique_ptr<TManageBay>(TServiceLog)> bayManager;
    std::function<std::unique_ptr<TRequestColumb>(TServiceLog)> columbRequests;
    // None by default: the control then makes the map object editor of this library.
    std::function<std::unique_ptr<TCartoEditor>(TServiceLog, CartoEditorHost&)> editor;
    // None until the columbarium module is loaded: the face editor cannot be opened.
    std::function<std::unique_ptr<ColumbariumFaceEditor>(QWidget* parent)> faceEditor;
};
CartoServiceFactory& cartoServices();

} // namespace mapdeck
