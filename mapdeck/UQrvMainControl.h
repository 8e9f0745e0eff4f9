#pragma once
// The map control that a host embeds: its panel is a child of the host's widget, its viewer
// shows the cemetery's GIS project with the product layers turned into in-memory copies wrapped
// by QVLayerCarto, and it reports to the host by window messages (7026 for a failure, the text
// then read through getErrorMessage). Construction, destruction and the log; loading a map from
// the map parameter string; opening, checking and updating a project; the context menu, the
// overlay layers and the layer lists.
//
// Failures inside the control are texts in the error buffer and notice 7026; no exception leaves
// an operation that a host calls. The control owns its wrappers, the user context and the
// objects of its neighbour services. One instance per loaded library (see MapdeckExports.cpp).

#include "UCartoServices.h"
#include "UJoinLayer.h"
#include "USymbologyCarto.h"
#include "ULayerCarto.h"
#include "UMapParams.h"
#include "UMsgHandleManager.h"
#include "WinMsg.h"

#include "GisControlScale.h"
#include "GisTypes.h"
#include "GisViewerWnd.h"

#include <QDateTime>
#include <QMenu>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <QPointF>
#include <vector>

class QAction;

namespace gis {
class TGIS_Layer;
class TGIS_LayerVector;
class TGIS_Shape;
class TGIS_SymbolAbstract;
} // namespace gis
namespace qvcarto {
class TUserContext;
}

namespace mapdeck {

// Window messages to the host.
enum : UINT {
    kMsgError = 7026,
    kMsgSelection = 7027,
    kMsgHint = 7028,
    kMsgOpen = 7029,
    kMsgTheme = 7030,
    kMsgControl = 7031,
    kMsgPrinted = 7032,
};

// Where a layer-set path of the project points: with "..\\", the parent of the project's folder
// followed by the path without its ".."; a bare file name, into the project's folder; any other
// path as written ("\\" read as "/").
QString resolveLayerSetPath(const QString& path, const QString& projectFolder);

// Label box of a location: pixel width and height along its sides, the direction of its longest
// side (radians from north, 0 to pi) and the rotation when that side runs east-west.
struct LabelBox {
    int width = 0, height = 0;
    double direction = 0;
    bool rotate = false;
    double rotation = 0;
};
LabelBox locationLabelBox(const gis::TGIS_Shape& shape,
                          const std::function<QPointF(const gis::TGIS_Point&)>& toScreen,
                          bool forced, bool rotation);
// Location label size in points for a map scale: scale x 800, kept within 7 .. 12.
int locationLabelFontSize(double scale);

class TQrvMainControl {
public:
    TQrvMainControl();
    ~TQrvMainControl();
    TQrvMainControl(const TQrvMainControl&) = delete;
    TQrvMainControl& operator=(const TQrvMainControl&) = delete;

    // Life cycle
    bool CreateMainControl(HWND hwnd, HWND msgHandle);
    bool isBuilt() const { return GIS != nullptr; }
    HWND getApplicationHandle() const { return handleKalmora; }
    HWND GetWindowHandle();
    HWND GetMsgHandle(const QString& conStr, const QString& schema);
    void SetMsgHandle(HWND handle);
    void refreshMap();
    void maskWindow();
    void WriteToLog(const QString& text) const;
    void SetSize(int width, int height, int left, int top);
    // Processes pending events until more than milliseconds have passed.
    void Pause(int milliseconds);
    // The building view's print request: the host then reads 3 (print) from getClickedControl.
    void onBuildingPrint();

    // Loading and projects
    bool ChargeCarto(const QString& lstParams);
    bool loadProject(const QString& path);
    bool testValidTatukProject(const QString& text);
    void loadMapUpdates();
    void reloadMapFromFiles();

    // Notices and buffers
    void SendErrorMessage(const QString& text);
    const QString& resultBuffer() const { return FResultBuffer; }
    const QString& resultHint() const { return FResultHint; }
    const QString& errorMessageBuffer() const { return FerrorMessageBuffer; }

    // Layers and cemeteries
    QVLayerCarto* getLayerByType(int code) const;
    bool containsDecoup() const { return getLayerByType(20) != nullptr; }
    bool getLayerList(QString& out);
    bool getFieldsList(const QString& layerName, QString& out);
    bool getCemeteryList(QString& out);
    void ZoomToCemeteryLayer();

    // Rights
    void setUserRights(int code);
    bool setUserRestrictedZones(const QString& mste);

    // Themes
    bool loadChart(int pnType, int pnLevel, int pnChartMode);
    bool loadChartInternal(int pnType, int pnLevel, int pnChartMode);
    void loadAllCharts(int idTheme);
    void changeTheme(int idTheme) { loadAllCharts(idTheme); }
    uint32_t getChartColor(int pnTheme, int pnValue);
    void setChartColor(int pnTheme, int pnValue, const QString& color);
    void reinitThematique(int pnTheme);
    void setThmClass(int pnTheme, int pnValue, const QString& operation);
    void reloadThmDuration();
    SymbolCarto& symbology() { return symbCarto; }
    JoinLayer* join() const { return jointure.get(); }
    const QStringList& fieldsCarto() const { return FIELDS_CARTO; }
    const QStringList& fieldsDecoup() const { return FIELDS_DECOUP; }

    // Visible extent and painting
    void GISExtentChange();
    void GISAfterPaint();
    void forceRebuild() { previousVisibleExtent = gis::GisNoWorld(); }
    int rebuildCount() const { return rebuilds; }
    void setModePan(bool on) { modePan = on; }
    void setLabelMode(int mode);
    void setDateReference(const QDateTime& when) { dateReference = when; }
    int historyCount() const { return int(listPrevExtent.size()); }
    void LayerPaintShapeEmpl(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape);
    void LayerPaintShapeChart(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape);
    void LayerPaintShapeZone(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape);
    void LayerPaintShapeLine(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape);
    void LayerPaintShapePoint(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape);
    // The picture file a point names: a base name inside "ParamCarto/icones" of the module's
    // folder; empty for a name with separators or "..".
    static QString pointPicturePath(const QString& folder, const QString& name);

    // State the host reads
    int getThematique() const { return currentTheme; }
    int getClickedControl() const { return IdBtnClicked; }
    const TParamDict& params() const { return ParamDict; }
    gis::TGIS_ViewerWnd* viewer() const { return GIS; }
    QWidget* panel() const { return panelcarto; }
    QMenu* popupMenu() const { return mnuPopUp; }
    QWidget* navigationWidget() const { return mapCtrl; }
    const std::vector<std::unique_ptr<QVLayerCarto>>& layers() const { return ListLayersCarto; }
    const QString& logFileName() const { return cLogFileName; }
    double levelZoom1() const { return LEVEL_ZOOM1; }
    const QStringList& idCartoKalmora() const { return _lstIdCartoKalmora; }
    qvcarto::TUserContext* context() const { return userContext.get(); }
    bool is3D() const { return is3DCapable; }

private:
    // Loading steps
    bool loadFail(const QString& message);
    void fillStatisticFields();
    void addFixedMenuItems();
    void placeNavigationWidget();
    void layerSetPass();
    bool projectLayerPass(QList<int>& met);
    void addBaysAndBuildings(bool baysMet);
    bool addWorksLayerFromDatabase();
    void computeZoomThreshold();
    void addSubmenus();
    bool connectJoin();
    void addRasterMenuItems();
    void readCemeteryDictionaries();

    // Menus and overlays
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption, int tag,
                     bool enabled, bool visible);
    QMenu* addSubmenu(const QString& name, const QString& caption);
    QAction* findItem(const QString& name) const;
    QMenu* findMenu(const QString& name) const;
    void addLayerMenuItem(gis::TGIS_Layer* layer, const QString& name, bool atTop,
                          bool sectionsToo);
    std::shared_ptr<gis::TGIS_LayerVector> overlayLayer(const QString& name);
    void prepareOverlay(const QString& name);
    void styleEditingLayer(gis::TGIS_LayerVector& layer);
    void themeMenuClick(QAction* item);
    void checkOnly(QMenu* menu, QAction* item);
    void recaption();

    bool copyUpdateSet(QVLayerCarto& wrapper, const QString& editionFolder);
    void reloadWrapperLayer(QVLayerCarto& wrapper, const QStringList& savedParams);
    std::shared_ptr<gis::TGIS_LayerVector> memoryCopyOf(gis::TGIS_LayerVector& source, int epsg);

    // Widgets and viewer
    // Children of the host's window, which may go first: guarded.
    QPointer<gis::TGIS_ViewerWnd> GIS;
    QPointer<gis::TGIS_ControlScale> GIS_Scale;
    QPointer<QWidget> panelcarto;
    QPointer<QMenu> mnuPopUp;
    QPointer<QWidget> mapCtrl;
    HWND FMsgHandle = 0;
    HWND handleKalmora = 0;

    // Overlay layers
    std::shared_ptr<gis::TGIS_LayerVector> layerTemp, layerSelection, layerSelectionBati,
        LayerCircleEntity, layerBounding, layerExcludedWork;

    std::vector<std::unique_ptr<QVLayerCarto>> ListLayersCarto;
    std::vector<std::unique_ptr<QVLayerCarto>> ListLayersRaster;
    QMap<QString, std::shared_ptr<gis::TGIS_LayerVector>> miniMapLayers;

    QString FResultBuffer, FResultHint, FerrorMessageBuffer;
    TParamDict ParamDict;
    QString connectionText;
    QString joinConnection; // the database join's connection text, empty until joined
    int indexlistPrevExtent = 0;
    bool zoomUndoRedo = false, modePan = false;
    int currentTheme = -1;
    QString currentCimetery;
    int idLayerIndex = -1;
    int modeInactif = 0;
    int idLayerActive = -1;
    int IdBtnClicked = -1;
    QStringList FIELDS_CARTO, FIELDS_DECOUP;
    gis::TGIS_Extent previousVisibleExtent = gis::GisNoWorld();
    double _maxZoom = 0;
    int _maxZoomCursor = 0;
    int _labelCodeMode = -1;
    bool _forceLabelVisible = false, isVisibleLabel = false;
    double LEVEL_ZOOM1 = 0;
    QMap<QString, gis::TGIS_Extent> lstCemeteryExtent;
    bool cemeteryListBuilt = false;
    std::unique_ptr<MsgHandleManager> _msgHndManager;
    std::unique_ptr<qvcarto::TUserContext> userContext;
    bool cWriteToLog = true;
    QString cLogFileName;
    double mapOrientation = 0;
    bool inEditMode = false, isDrawWorkMode = false, isExcludWorkMode = false,
         displayExcludEmpl = true;
    QDateTime dateReference;
    bool is3DCapable = false;
    bool containsExternalLayer = false;
    bool borneConnected = true;
    QString lastLayerSetPath;

    std::unique_ptr<BuildingManager> bldMgr;
    std::unique_ptr<TManageBay> bayManager;
    std::unique_ptr<TCartoEditor> _cartoEditor;
    std::unique_ptr<TRequestColumb> _requestColumb;
    QStringList _lstIdCartoKalmora;
    TDictOjbString _dictMnemoCim, _dictNameCim;
    QAction* selectedLabelItem = nullptr;
    bool menuBuilt = false;
    bool lastSortFlag = true;
    SymbolCarto symbCarto;
    std::unique_ptr<JoinLayer> jointure;
    gis::TGIS_Extent prevExtent = gis::GisNoWorld();
    std::vector<gis::TGIS_Extent> listPrevExtent;
    int rebuilds = 0;
    QHash<QString, std::shared_ptr<gis::TGIS_SymbolAbstract>> _dictSymb;
    bool loading = false; // a load that the host re-enters (from a notice) is refused
};

} // namespace mapdeck
