#pragma once
// The map control that a host embeds: its panel is a child of the host's widget, its viewer
// shows the cemetery's GIS project with the product layers turned into in-memory copies wrapped
// by QVLayerCarto, and it reports to the host by window messages (7026 for a failure, the text
// then read through getErrorMessage). Construction, destruction and the log; loading a map from
// the map parameter string; opening, checking and updating a project; the context menu, the
// overlay layers (UMapOverlays.h) and the layer lists.
//
// Failures inside the control are texts in the error buffer and notice 7026; no exception leaves
// an operation that a host calls. The control owns its wrappers, the user context and the
// objects of its neighbour services. One instance per loaded library (see MapdeckExports.cpp).

#include "UCartoServices.h"
#include "UJoinLayer.h"
#include "ULayerCarto.h"
#include "UMapBand.h"
#include "UMapBayStoreys.h"
#include "UMapControl.h"
#include "UMapGesture.h"
#include "UMapModes.h"
#include "UMapOverlays.h"
#include "UMapParams.h"
#include "UMapPopupMenu.h"
#include "UMapTool.h"
#include "UMsgHandleManager.h"
#include "USymbologyCarto.h"
#include "UWorkManager.h"
#include "WinMsg.h"
#include "formTools.h"

#include "GisControlScale.h"
#include "GisEditor.h"
#include "GisTypes.h"
#include "GisViewerWnd.h"

#include <QDateTime>
#include <QMenu>
#include <QHash>
#include <QSet>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <QPointF>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QDialog;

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

class TFrmLevelSelect;
class TFrmRotateSelect;
class TMapSpeedButton;
class TfrmDatePicker;
class TfrmHelp;
class TfrmMiniMap;
class TfrmTools;

// Window messages to the host.
enum : UINT {
    kMsgError = 7026,
    kMsgSelection = 7027,
    kMsgHint = 7028,
    kMsgOpen = 7029,
    kMsgTheme = 7030,
    kMsgControl = 7031,
    kMsgPrinted = 7032,
    kMsgValidateWorkZone = 7034,
    kMsgTerminateWorkZone = 7035,
    kMsgExclusion = 7036,
    kMsgWorkZone = 7037,
    kMsgHelp = 7038,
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

class TQrvMainControl : public CartoEditorHost, public WorkToolsHost, public MapToolHost {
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
    void refreshMap() override;
    // A data notice that names the locations whose rows changed (written, added or removed):
    // the kept join of the view reads those rows again, and the counters of the divisions and
    // buildings around them; without a kept join, or without ids, as refreshMap.
    void refreshLocations(const QStringList& ids);
    void maskWindow();
    void WriteToLog(const QString& text) const override;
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
    const QString& resultHint() const override { return FResultHint; }
    const QString& errorMessageBuffer() const { return FerrorMessageBuffer; }

    // Layers and cemeteries
    QVLayerCarto* getLayerByType(int code) const override;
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
    void GISExtentChange() override;
    void GISAfterPaint();
    void forceRebuild() { previousVisibleExtent = gis::GisNoWorld(); }
    int rebuildCount() const { return rebuilds; }
    void setModePan(bool on) override { modePan = on; }
    void setLabelMode(int mode);
    void setDateReference(const QDateTime& when) { dateReference = when; }
    int historyCount() const { return int(listPrevExtent.size()); }
    void LayerPaintShapeEmpl(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape);
    void LayerPaintShapeChart(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape);
    void LayerPaintShapeZone(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape);
    void LayerPaintShapeLine(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape);
    void LayerPaintShapePoint(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape);
    void LayerPaintShapeWorkZone(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape);
    void LayerPaintShapeLabel(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape);
    // The editing layers' paint hooks (by layer name), and all of them again after edit mode.
    void bindEditingPaint(gis::TGIS_LayerVector& layer);
    void rebindLayerPaint();
    // The picture file a point names: a base name inside "ParamCarto/icones" of the module's
    // folder; empty for a name with separators or "..".
    static QString pointPicturePath(const QString& folder, const QString& name);

    // State the host reads
    int getThematique() const { return currentTheme; }
    int getClickedControl() const { return IdBtnClicked; }
    const TParamDict& params() const override { return ParamDict; }
    gis::TGIS_ViewerWnd* viewer() const override { return GIS; }
    QWidget* panel() const override { return panelcarto; }
    QMenu* popupMenu() const { return _popup.menu(); }
    TMapControl* navigationWidget() const { return mapCtrl; }
    const std::vector<std::unique_ptr<QVLayerCarto>>& layers() const override {
        return ListLayersCarto;
    }
    const QString& logFileName() const { return cLogFileName; }
    double levelZoom1() const { return LEVEL_ZOOM1; }
    const QStringList& idCartoKalmora() const override { return _lstIdCartoKalmora; }
    qvcarto::TUserContext* context() const override { return userContext.get(); }
    TRequestColumb* columbRequests() const override { return _requestColumb.get(); }
    bool is3D() const { return is3DCapable; }

    // ---- Selection, notices to the host and interaction modes
    void SendSelectedShapes() override;
    void SendOpenShape(gis::TGIS_Shape* shape, QVLayerCarto* wrapper) override;
    bool isShapeEnabled(const gis::TGIS_Shape* shape) const override;
    int getSelectedCount() const override;
    void setActive(int mode);
    int getActive() const override { return modeInactif; }
    void deselectAll();
    void openEntity();
    void uncheckMenuItems(const QString& name);
    void checkThemeMenuItem(int code);
    void onEnfeuSelect(const QStringList& ids);
    void onEnfeuOpen(const QString& ids);
    void onEnfeuHint(const QString& id);
    void onEnfeuClose();
    // Index mode on a layer type (-1 leaves it); the release handler follows.
    void setIndexLayer(int type);
    int indexLayer() const override { return _modes.indexLayer(); }
    void setDrawWorkMode(bool b) override;
    void setExcludedZoneMode(bool b) override { _modes.setExclusion(b); }
    void setExclusionMode(bool on) { setExcludedZoneMode(on); }
    void setWorkManager(std::unique_ptr<WorkManager> manager);
    void setCartoEditor(std::unique_ptr<TCartoEditor> editor);
    TCartoEditor* cartoEditor() const override { return _cartoEditor.get(); }

    // ---- Host-given locations, rights, index and routes
    bool affEmpl(const QString& psListEmpl, const QString& pnMode, bool showWindow,
                 int displayCodeMode);
    int getNbBadEmplInZone(const QString& idCartoSubdiv, const QString& idCartoSubdivKalmora);
    // Presets getter values; only while the test hook is allowed (allowTestHook).
    void setValueForTest(const QString& fonctionName, const QString& value);
    // The test hook stays off unless the environment sets KALMORA_MAPDECK_TEST_HOOK=1.
    static bool allowTestHook();
    bool indexEmpl(const QString& idCim);
    bool validateIDCarto(const QString& ids, bool isIndexed, int layerType, QString& out);
    void setIndexMode(int layerType);
    bool calculateRoute(int transpMode, const QString& idCarto, bool withFlowDirection, int nbType);
    void clearRoute();
    void colorRoute(const QString& color);
    QString getlistPointsFromPath(int maxPoints);
    // The route computation made by the load when the map has a path network; none otherwise.
    Routing* routing() const { return calcRoute.get(); }
    void editingMode(bool editOK) override;
    QString createNewEmpl();
    void SendMsgForCreateNewEmpl(gis::TGIS_Shape* currentShape) override;
    void GISDragOver(QObject* source, int x, int y, bool& accept);
    void LoadHTTPSLayers(const QString& projectPath);

    // ---- Work zones
    void drawWorkMode(bool isEnable, int id_T, int accessCode, bool withEnableCancelButton);
    bool getEmplForWorkZone(QString& lstEmpl, QString& lstEmplExcl);
    bool actualizeWorkCode(int id_T, int accessCode);
    int getAccessCodeForWorkZone(int id_T);
    int getLastCodeWorkZone();
    bool deleteWorkZone(int id_T);
    bool deleteWorkZone() override;
    int getNbWorkZoneForId(int id_T) override;
    void setVisibleWorkToolBar(bool isVisible);
    bool getWorkExcludSelectionValues(QString& value);
    void getWorkEditingSelectionValues(QString& added, QString& removed);
    WorkManager* workManager() const override { return workZone.get(); }
    TfrmTools* toolBar() const { return frmTools; }
    gis::TGIS_Editor& editor() override { return mapEditor; }
    bool isDrawingWork() const override { return _modes.workMode(); }
    // The tool bar's steps: leave an edit (reverting an unfinished shape) back to selection;
    // put the viewer in zone drawing (true) or selection (false).
    void leaveZoneEdit(bool revert) override;
    void setViewerMode(bool drawing) override;

    // ---- Size, cemeteries and layers
    bool getCemeteryFromIdEmpl(const QString& ids, int layerType, QString& code);
    bool setLayerActive(int type) const;
    bool setCurrentCemetery(const QString& code) override;
    bool setCurrentCemeteryFromMnemo(const QString& mnemo);
    bool setCurrentCemeteryInternal(const QString& code, bool onlyIfChanged);
    bool updateFieldBati();
    const QString& currentCemetery() const { return currentCimetery; }
    // A resize asked while the viewer draws waits for the event loop; true while one waits.
    bool resizePending() const { return pendingSize.has_value(); }

    // ---- Navigation
    void ZoomIn();
    void ZoomOut();
    void MoveUp();
    void MoveDown();
    void MoveLeft();
    void MoveRight();
    // A notch of the wheel: the current map tool zooms about the point.
    void onMouseWheelDown(Qt::KeyboardModifiers shift, const QPoint& point, bool& handled);
    void onMouseWheelUp(Qt::KeyboardModifiers shift, const QPoint& point, bool& handled);
    void previousExtent() override;
    void nextExtent();
    bool isPreviousEventAvalaible() const;
    bool isNextExtentAvailable() const;
    int historyIndex() const { return indexlistPrevExtent; }
    void ZoomToEntity(bool withTerminal);
    void zoomToSelection();
    void ZoomToZone();
    // The margin added around framed shapes: by their count and by the kind of coordinates
    // (projected when xmax > 180, else degrees).
    static double framingMargin(int count, double xmax);
    double maxZoom() const { return _maxZoom; }
    int maxZoomCursor() const { return _maxZoomCursor; }

    // ---- Mouse and keyboard
    // The viewer's events: a right press opens the popup menu (TMapPopupMenu); the gesture
    // (maptools) hands the rest to the current map tool, and the wheel too.
    void GISMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void GISMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void GISMouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void GISKeyDown(quint16& key, Qt::KeyboardModifiers shift);
    void GISKeyUp(quint16& key, Qt::KeyboardModifiers shift);
    // The modes and the tool they installed (edit mode, a zone drawn, work mode, index mode, else
    // display); the mode setters install it.
    const TMapModes& mapModes() const { return _modes; }
    gis::TGIS_Shape* updateEmplInTravee(gis::TGIS_Shape* building, int x, int y, const QString& level);
    QRect rubberBand() const { return _band.rect(); }
    // The viewer's gesture; tests give its clock.
    TMapGesture& mapGesture() { return _gesture; }
    // Runs a modal form and gives its result (tests answer without showing).
    std::function<int(QDialog*)> modalRunner;
    // Sets the popup menu's items for a right press at (x, y), as before it opens.
    void popupStates(int x, int y) { _popup.states(QPoint(x, y)); }

    // ---- On-map controls and menu commands
    void setControl(int idButton, bool isVisible);
    const char* editButtonPicture() const;
    const char* editButtonHint() const;
    void refreshEditButton();
    QWidget* controlWidget(int id) const;
    void tipClick();
    void directionClick(TDirection direction);
    void zoomSliderChange(int position);
    void syncZoomSlider();
    void layerMenuClick(QAction* item);
    void smoothMenuClick(QAction* item);
    void scaleBarMenuClick(QAction* item);
    void rotateMenuClick();
    void referenceDateMenuClick(const QPoint& at = {});
    void displayMiniMap(QAction* item);
    void cemeteryChange();
    TfrmMiniMap* miniMap() const;
    TfrmHelp* helpForm() const;
    TFrmRotateSelect* rotateForm() const;
    TfrmDatePicker* dateForm() const;
    TFrmLevelSelect* levelForm() const;
    const QDateTime& getDateReference() const { return dateReference; }

    // ---- Hints and labels
    bool setHintValues(const QString& psListEmpl, int pnMode);
    void visibilityLabel(bool isVisible) override;
    bool labelsVisible() const { return isVisibleLabel; }

    // ---- Printing and image export
    bool printView(const QString& filePath, int imgWidth, int imgHeight, int imgDPI);
    bool exportToImage(const QString& filePath, int imgWidth, int imgHeight, int borderWidth,
                       QString& strOutLocalisation, QString& outWithMinimap, int imgWidthMinimap,
                       int imgHeightMinimap);
    // A silver frame of borderWidth inside a one-pixel white edge.
    static void drawImageBorder(QImage& bitmap, int borderWidth, int width, int height);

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
    QAction* findItem(const QString& name) const { return _popup.findItem(name); }
    QMenu* findMenu(const QString& name) const { return _popup.findMenu(name); }
    void addLayerMenuItem(gis::TGIS_Layer* layer, const QString& name, bool atTop,
                          bool sectionsToo);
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
    QPointer<TMapControl> mapCtrl;
    HWND FMsgHandle = 0;
    HWND handleKalmora = 0;

    TMapOverlays overlays;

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
    int modeInactif = 0;
    int idLayerActive = -1;
    int IdBtnClicked = -1;
    QStringList FIELDS_CARTO, FIELDS_DECOUP;
    gis::TGIS_Extent previousVisibleExtent = gis::GisNoWorld();
    gis::TGIS_Extent prevExtentRaster = gis::GisNoWorld(); // of the last web raster reload
    // Parts of the visible-extent refresh: the works theme's excluded locations, web rasters.
    void copyExcludedLocations(gis::TGIS_LayerVector& copy, const gis::TGIS_Extent& active);
    bool worksLayerShown() const;
    // A location layer's kept copy after a join or a theme change: the works theme's excluded
    // locations, then the label classes of the current theme.
    void dressLocationsOfView(QVLayerCarto& w, const std::shared_ptr<gis::TGIS_LayerVector>& copy,
                              const gis::TGIS_Extent& active, bool worksShown);
    // A theme change over a view joined and unchanged since: the kept copies get the theme's
    // scales, division labels, excluded plots and label classes, without a new join.
    bool viewJoinIsCurrent() const;
    void dressThemeOfView();
    // The selection overlay as a rebuild of the view makes it: the kept copies' selected ids,
    // then the selected works zones.
    void selectKeptIds(QVLayerCarto& w, gis::TGIS_LayerVector& copy);
    void overlaySelectedZones(gis::TGIS_LayerVector& zones);
    void redoSelectionOverlay();
    void reloadWebRaster(const gis::TGIS_Extent& active);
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
    QDateTime dateReference;
    bool is3DCapable = false;
    bool containsExternalLayer = false;
    bool borneConnected = true;
    QString lastLayerSetPath;

    std::unique_ptr<BuildingManager> bldMgr;
    std::unique_ptr<TCartoEditor> _cartoEditor;
    std::unique_ptr<Routing> calcRoute;
    double coordXBorne = 0, coordYBorne = 0, angleBorne = 0;
    void makeRouting();
    void drawKioskSign();
    QString hostPicture(const QString& name, const QString& fallback) const;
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
    bool joinFailed = false; // the last rebuild left a layer without its joined data
    QHash<QString, std::shared_ptr<gis::TGIS_SymbolAbstract>> _dictSymb;
    bool loading = false; // a load that the host re-enters (from a notice) is refused

    // Interaction: handlers and side windows
    void bindInteraction();
    void bindMenusAndViews();
    void buildSideWindows();
    void placeWidgets(int w, int h);
    void applySize(int w, int h, int left, int top);
    gis::TGIS_Shape* locate(gis::TGIS_LayerVector& layer, const gis::TGIS_Point& p) const;
    QString chooseBayLevel(const QStringList& levels, const QPoint& at);
    int runModal(QDialog* dialog);
    gis::TGIS_Extent rotatedIfNeeded(const gis::TGIS_Extent& e) const;
    void refreshMiniMapNow();
    void afterCemeteryFramed(double previousAngle);
    QVLayerCarto* wrapperOfLayer(const gis::TGIS_LayerVector* layer) const;

    // What the map tools ask of the map.
    TMapBand& band() override { return _band; }
    bool keyLayoutSelect() const override;
    void notifyExclusion() override;
    void setHoverHint(const QString& id) override;
    bool buildingViewShown() const override;
    bool openBuildingView(gis::TGIS_Shape* building, int x, int y) override;
    void redrawExtent() override;
    bool modePanOn() const override { return modePan; }
    bool miniMapShown() const override;
    bool exclusionMode() const override { return _modes.exclusion(); }
    bool worksShownAsExcluded() const override { return _modes.worksShownAsExcluded(); }
    bool reshapingZone() const override { return _modes.reshaping(); }
    void setReshapingZone(bool on) override { _modes.setReshaping(on); }
    void revertSelectionOverlay() override;
    void movedZoneStored() override;
    // The viewer draws (its edit mode) or selects; the modes install the tool of a zone drawn.
    void setViewerDrawing(bool drawing) override;
    void sessionZone(qint64 id, bool drawnHere) override;
    void notifyWorkZone() override;
    void zoneToolsBack(bool created) override;

    TMapModes _modes{*this};
    TMapGesture _gesture{*this, _modes};
    TMapBand _band;
    TMapPopupMenu _popup{*this};
    TMapBayStoreys _bays{*this}; // owns the bay manager
    QString oldIsHint;
    int oldZoomPos = 0;
    std::optional<QRect> pendingSize;
    QPointer<TMapSpeedButton> speedBtnReduce, speedBtnExpand, speedBtnPrint, speedBtnHelp,
        speedBtnTip, speedBtnEdit;
    QPointer<QComboBox> _cmbCim;
    QPointer<TfrmMiniMap> frmMiniMap;
    QPointer<TfrmHelp> frmHelp;
    QPointer<TFrmRotateSelect> frmRotate;
    QPointer<TfrmDatePicker> frmDate;
    QPointer<TFrmLevelSelect> frmLevel;
    std::unique_ptr<WorkManager> workZone;

    // Work-zone gestures
    QPointer<TfrmTools> frmTools;
    gis::TGIS_Editor mapEditor;
    bool worksShownBefore = true; // the work-zone layer's visibility before the work mode
    // Store ids of the zones drawn here since the library was loaded: only those are stamped or
    // dropped by actualizeWorkCode, not the unrecorded zones of other workstations.
    QSet<qint64> sessionZones;
    // The host's rights and zones of the last user, kept across reloads of the same user.
    QString rightsUser;
    std::optional<int> keptRights;
    std::optional<QStringList> keptZones;
    void restoreUserRights();
    void removeWorkZones(bool askFirst, std::vector<std::unique_ptr<gis::TGIS_Shape>> zones);
    QVLayerCarto* worksWrapper() const { return getLayerByType(80); }
    void highlightZone(gis::TGIS_Shape& zone);
    void copySelectedZones() override;
    // The locations of the work's deleted zones leave the work on the map at once: their rows
    // of the kept join are read again (the join marks them through the work's manager).
    void refreshLocationsOfDeletedZones();
};

} // namespace mapdeck
