#pragma once
// The map control's keeper of buildings: the columbaria described by their files and the vault
// buildings whose cells are locations of the map. It works out which locations lie in which
// building, records that link in KM_CARTO_EMPL.ID_BATI, and knows which columbarium holds a case.
//
// Failures: without a connection `error` holds the reason and updateDataBase answers false; a
// database error rolls the whole update back, is shown in an error box and answers false. A
// description file that cannot be read is logged and skipped. Nothing is deleted while the
// buildings layer is missing or empty, and only files and folders inside "Columbarium" are.
// The layers and wrappers stay the control's; the lists and shapes made here are owned here.

#include "UCartoServices.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

namespace ado {
class Connection;
}

namespace mapdeck {

enum class TDirectionBati { N, NE, E, SE, S, SW, W, NW };

// A location inside a building.
class EmplBati {
public:
    void initEmplBati(double alt, double h, const QString& idCarto, const QString& idBati,
                      std::shared_ptr<gis::TGIS_Shape> refShape);
    const QString& getIdCarto() const { return ID_CARTO; }
    const QString& getIdBati() const { return ID_BATI; }
    const gis::TGIS_Shape* getShape() const { return shpEmpl.get(); }
    double getDistance() const { return distFromOrigine; }
    void setDistance(double d) { distFromOrigine = d; }
    double getAltitude() const { return altitude; }
    double getHeight() const { return height; }
    QColor getColor() const { return emplColor; }
    void setColor(const QColor& c) { emplColor = c; }
    const QString& getLabel() const { return emplLabel; }
    void setLabel(const QString& l) { emplLabel = l; }
    int getEmplLevel() const { return emplLevel; }
    void setEmplLevel(int l) { emplLevel = l; }
    TDirectionBati getOrientation() const { return orientation; }
    void setOrientation(TDirectionBati d) { orientation = d; }
    // "N" ... "NW" exactly; any other text leaves the orientation.
    void setOrientation(const QString& code);
    QString getOrientationString() const;

private:
    double altitude = 0;
    double height = 0;
    QString ID_CARTO;
    QString ID_BATI;
    std::shared_ptr<gis::TGIS_Shape> shpEmpl;
    double distFromOrigine = 0;
    TDirectionBati orientation = TDirectionBati::N;
    QColor emplColor;
    QString emplLabel;
    int emplLevel = 0;
};

class TPanelEnfeu;
class TEnfeuSide;
class TFrmColumbarium;

// A view's size and zoom, remembered per map size.
struct TPanelSize {
    int height = 0;
    int width = 0;
    double zoom = 1.0;
};
class RequestColumb;

class TBuildingManager : public BuildingManager {
public:
    static constexpr int kIdsPerStatement = 500;

    // The layers the manager works on; initBuildingManager takes them from the control's
    // wrappers (buildings 50, locations 0, cells 1).
    struct Layers {
        gis::TGIS_LayerVector* buildings = nullptr;
        QString buildingJoin;
        gis::TGIS_LayerVector* locations = nullptr;
        QString locationJoin;
        QString altitudeField;
        QString heightField;
        gis::TGIS_LayerVector* cells = nullptr; // in-memory, with a field "ID_CARTO"
        QVLayerCarto* locationsWrapper = nullptr;
        QVLayerCarto* cellsWrapper = nullptr;
        QString dataPath; // folder holding "Columbarium"
        QString buildingLabel; // the buildings wrapper's label field; the join value without one
    };

    TBuildingManager();
    ~TBuildingManager() override;

    void initBuildingManager(const Setup& setup) override;
    void setLayers(const Layers& layers) { _layers = layers; }
    void setConnection(const QString& connection, const QString& schemaPrefix);
    void setLogFile(const QString& fileName) { cLogFileName = fileName, cWriteToLog = !fileName.isEmpty(); }

    bool calculateBuildings(gis::TGIS_Shape* shpBuildSelect) override;
    bool updateDataBase() override;
    void loadAllColumbarium() override;
    QString columbIdFromCaseId(const QString& caseId) const override;
    QString columbNameFromCaseId(const QString& caseId) const;

    // Location map id -> the building it was computed in.
    QHash<QString, QString> getDictIDBati() const override;
    const std::map<QString, std::vector<EmplBati>>& getDictBuilding() const { return dictBuilding; }
    const QStringList& computedBuildings() const { return lstIDCartoBati; }
    const QMap<QString, QStringList>& columbariumCases() const { return _dictColIdlstCaseId; }
    const QString& lastError() const { return error; }

    // The vault-wall view of a building (columbaria have no view here yet).
    void setView(QWidget* container, const SymbolCarto* symbols, const TParamDict* params,
                 qvcarto::TUserContext* context);
    void displayBuilding(gis::TGIS_Shape* building, int theme, bool modeIndex, const QString& idHint,
                         bool withZoom) override;
    void reactualiseFormEnfeu(int theme) override;
    // The building holding the locations: a columbarium's face window with them selected, or the
    // first vault building holding one of them (copies of every such building go to the
    // selection layer when no location is hinted).
    void displayBuildingFromIds(const QStringList& ids, int theme, const QString& idHint, bool withZoom) override;
    TPanelEnfeu* panel() const { return PanelEnfeu.get(); }
    TFrmColumbarium* columbariumForm() const { return FrmColumbarium.get(); }
    bool isColumbariumShown() const override;
    void closeColumbarium() override;
    QString shownColumbariumId() const override { return isColumbariumShown() ? _currentIdCartoBuilding : QString(); }
    bool ExportColumbariumToFile(const QString& path, int width, int height) override;
    void setRequestColumb(RequestColumb* requests) { _requestColumb = requests; }
    void setViewer(gis::TGIS_ViewerWnd* viewer) { _viewer = viewer; }
    void setBayManager(TManageBay* bays) { BayManager = bays; }
    // "<viewer height>-<viewer width>": the views' sizes are remembered per map size.
    QString sizeKey() const;
    const QHash<QString, TPanelSize>& panelSizes() const { return memoPanelSize; }
    const QHash<QString, TPanelSize>& columbariumSizes() const { return _memoPanelSize; }
    QWidget* waitingBar() const;
    // The bay shown, when the building shown is one: its key and its title.
    const QString& bayId() const { return currentBayId; }
    const QString& bayLibelle() const { return currentBayLibelle; }
    bool isBuildingDisplay() const override;
    void setDisplayCodeMode(int code) override;
    void lockFormEnfeu(bool isLock) override;
    void setIndexMode(bool on) override;
    void resizeWindow() override;
    void hideManager() override;
    // The shown view's picture; false without a view or when the view cannot write that format.
    bool ExportToFile(const QString& path, int width, int height) override;
    void closeManager() override;

private:
    // Fills the panel's sides; perFace adds a bay's upper empty line after each face.
    void fillPanel(int theme, bool perFace);
    bool applyBayRule(const gis::TGIS_Shape& building, std::shared_ptr<gis::TGIS_Shape>& shown);
    void showWaitingBar();
    void stepWaitingBar(int step);
    void hideWaitingBar();
    void centreMapOn(const gis::TGIS_Shape& building);
    void openColumbariumForm(const QString& idHint, bool withZoom, bool isIndex);
    void wireColumbariumForm();
    void onSelect(const QString& ids);
    void rememberPanel();
    void calculateBuildingEmpl(const gis::TGIS_Shape& building, std::vector<EmplBati>& locations);
    void deleteOrphan(const QString& id);
    // Logs the statements that link ids to the building and runs them; with links, keeps each
    // id's building there (a later statement's building replacing an earlier one's) instead.
    void runUpdates(const QString& buildingId, const QStringList& ids, int fullNo, int lastNo,
                    std::vector<std::pair<QString, QString>>* links = nullptr);
    // PostgreSQL: the links through a temporary table joined once, the rows that keep their building
    // left as they are; then the rows that lost it (every other linked row when `all`, else those of the
    // reset buildings) emptied.
    void writeLinks(const std::vector<std::pair<QString, QString>>& links, bool all, const QStringList& resetIds);
    void WriteToLog(const QString& text) const;

    // The control reloads its layers from their files (leaving edit mode): the layers are taken
    // again from the wrappers before each use that may follow a reload.
    void rebindLayers();

    Layers _layers;
    const std::vector<std::unique_ptr<QVLayerCarto>>* _wrappers = nullptr;
    std::map<QString, std::vector<EmplBati>> dictBuilding;
    QStringList lstIDCartoBati;
    bool _computedAll = false;
    QHash<QString, std::shared_ptr<gis::TGIS_Shape>> dictIdEmplBati;
    QHash<QString, qint64> _cellUids; // location id -> the cell made for it
    QHash<QString, QStringList> _dictCaseIdColId; // case id -> [columbarium id, name]
    QMap<QString, QStringList> _dictColIdlstCaseId;
    ado::Connection* connectionADO = nullptr;
    QString bddSchema;
    QString error;
    int displayCodeMode = 0;
    QWidget* cartoContainer = nullptr;
    const SymbolCarto* symbCarto = nullptr;
    const TParamDict* ParamDict = nullptr;
    qvcarto::TUserContext* theContext = nullptr;
    std::unique_ptr<TPanelEnfeu> PanelEnfeu;
    std::unique_ptr<TFrmColumbarium> FrmColumbarium;
    RequestColumb* _requestColumb = nullptr;
    QString _currentIdCartoBuilding;
    std::shared_ptr<gis::TGIS_Shape> theCurrentShapeBuild;
    QString theCurrentIdHint;
    bool theCurrentModeIndex = false;
    int currentTheme = -1;
    bool reloadWindow = true;
    QStringList FIELDS_CARTO;
    gis::TGIS_ViewerWnd* _viewer = nullptr;
    gis::TGIS_LayerVector* _selectionBati = nullptr;
    TManageBay* BayManager = nullptr;
    QPointer<QWidget> panelWaitMessage; // a child of the map panel, which frees it with itself
    int width = 0, height = 0;
    double zoomPanelEnfeu = 0.5;
    QHash<QString, TPanelSize> memoPanelSize, _memoPanelSize;
    QString currentBayBuildindId, currentCompleteBayId, currentBayId, currentBayLibelle, forceOrientationForBay;
    TManageBay::BayInfo currentBay;
    bool _isFormEnfeuLock = false;
    bool cWriteToLog = false;
    QString cLogFileName;
};

} // namespace mapdeck
