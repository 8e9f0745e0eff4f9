#pragma once
// The plan editor in the host's window: the viewer "GIS" inside a panel that is a child of the
// host's parent window, the floating windows (owned by that window), the project's layers, the
// database requests and the plan-edit lock, the undo history and the log.
//
// Database mode holds the lock from a successful loadMap until canCloseMap's user chose to
// close; the timer renews it every 300 s only while a plan is loaded. A renewal that fails
// (another station took the lock once ours had run out, or the base refused the write) leaves
// the plan open read-only until it is loaded again: what is being drawn is dropped, and only
// the tools that look at the plan answer. Message 7033 goes only to
// a handle registered in this process (winmsg drops any other). The configuration text and the
// connection string are never logged in clear.
//
// One instance at a time, reached by the windows through instance() (set by the exports).

#include "UApplicationLayer.h"
#include "UDictionary.h"
#include "UQVUtils.h"
#include "UShapeSelector.h"
#include "WinMsg.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QTimer;
class QWidget;
class QAction;

namespace gis {
class TGIS_ViewerWnd;
class TGIS_LayerVector;
class TGIS_Shape;
} // namespace gis
namespace qvcarto {
class TUserContext;
class TWaitingBar;
} // namespace qvcarto

namespace plandesk {

class TBddRequest;
class TError;
class TUndoRedo;
class TMenuManager;
class TPlaces;
class TPlace;
class TFileManagement;
class TPlanEditor;
class TfrmTools;
class TfrmToolsExpert;
class TfrmTOC;
class TfrmInspector;
class TfrmControlCoherence;
class TfrmCreateEmpl;
class TfrmWaitMessage;
class TfrmMeasure;
class TfrmCreateBati;
class TfrmCreateDecoup;
class TfrmAttributeModificationChoice;
class TfrmGenerateBati;
class TfrmAttributeDecoupChoice;
class TfrmAPropos;

enum : int {
    MODE_SELECTION = 100,
    MODE_CREATION_GUIDE = 101,
    MODE_CREATION_PERPENDICULAIRE = 102,
    MODE_CREATION_PARALLELE = 103,
    MODE_CREATION_EMPL_LIGNE = 104,
    MODE_CREATION_DECOUPAGE = 106,
    MODE_EDITION = 107,
    MODE_CREATION_EMPL_UNIQ = 108,
    MODE_MESURE = 109,
    MODE_CREATION_EMPL_RECT = 110,
    MODE_PAN = 111,
    MODE_3D = 113,
    MODE_ROTATION = 114,
    MODE_CREATION_BATI = 115,
};

inline constexpr UINT kMsgPlanClosed = 7033;
inline constexpr UINT kMsgSelection = 7035;
inline constexpr UINT kMsgNewPlots = 7036;

class TKalmoraPlan : public QObject {
public:
    TKalmoraPlan();
    ~TKalmoraPlan() override;

    static TKalmoraPlan* instance();
    static void setInstance(TKalmoraPlan* plan);

    // Creation, layout, loading
    bool initMap(HWND parentHandle, HWND msgHandle, bool connected);
    void SetSize(int width, int height, int left, int top);
    bool loadMap(const QString& configuration);
    void openProject();
    void buildMap();
    void buildEntityMenus();
    void setExpertMode(bool on);
    void onLockTimer();
    void WriteToLog(const QString& text) const;
    HWND getParentHandle() const { return parentHandle; }
    HWND getMsgHandle() const { return msgHandle; }
    QWidget* parentWidget() const;
    bool isConnected() const { return connected; }
    bool isPlanLoaded() const { return planLoaded; }
    bool isReadOnly() const { return readOnly; }

    // Tools and the viewer's events
    void setTool(int n);
    void resetTool();
    int getTool() const { return modeActif; }
    void GISMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void GISMouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void GISMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void GISMouseWheel(bool up, QPoint pos, bool& handled);
    void GISKeyDown(quint16 key, Qt::KeyboardModifiers shift);
    void GISKeyUp(quint16 key, Qt::KeyboardModifiers shift);
    void GISAfterPaint();
    bool isDoubleClick() const { return dlbClickOK; }
    // Milliseconds of the time of day; tests replace it to time the double click.
    std::function<qint64()> clock;

    // Extent history and undo
    void previousExtent();
    void nextExtent();
    bool isPreviousExtentAvailable() const;
    bool isNextExtentAvailable() const;
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;

    // Selection and commands
    QList<gis::TGIS_LayerVector*> workLayers() const;
    QList<gis::TGIS_LayerVector*> divisionLayers() const;
    QList<gis::TGIS_LayerVector*> allLayers() const;
    void deselect(const QList<gis::TGIS_LayerVector*>& group);
    void deselectAll() { deselect(allLayers()); }
    int selectedCount() const;
    int selectedPlotCount() const;
    void refreshSelectionState();
    void zoomToSelection();
    void deleteSelection();
    bool canDeleteSelection() const;
    bool hasRightsOnSelectedPlots(bool modify, bool del) const;
    void applyTheme(int theme);
    void toggleCapture();
    void selectByKey(const QString& kind, const QString& value);
    void setUserRights(int code);
    void setUserRestrictedZones(const QStringList& zones);
    void initUserRightForEmpl();
    bool canCloseMap();
    void showAbout();
    void openHelp();
    void toggleLayerWindow();
    void toggleBasicPalette();
    void toggleExpertPalette();
    void toggleInspector();
    void toggleAnomalies();

    // Drawing (terminateConstruc ends tools 106, 108 and 110)
    void terminateConstruc();
    void validGeom();
    void cancelGeom();
    void copyGeometry();
    // The plots of a changed division checked against it; when some entered or left it the user
    // chooses what they keep (askAlways: also when nothing can be chosen). False when refused.
    bool divisionCheck(gis::TGIS_Shape* division, const QString& kind, bool askAlways);

    // What crosses to the host
    int onSelectEmpl(QString& idCarto) const;
    QStringList takeNewRows();
    static QString rowOf(const TPlace& place);

    // Collaborators, for the windows and the tests
    gis::TGIS_ViewerWnd* viewer() const { return GIS; }
    TLayerDict* layers() const { return dictLayers.get(); }
    TError* getErrors() const { return errors.get(); }
    TUndoRedo* getUndoRedo() const { return undoRedo.get(); }
    TMenuManager* getMenuManager() const { return menuManager.get(); }
    TBddRequest* getBddRequest() const { return bddRequest.get(); }
    qvcarto::TUserContext* getUserContext() const { return userContext.get(); }
    TPlanEditor* editor() const { return planEditor.get(); }
    QMenu* popupMenu() const { return mnuPopUp; }
    TfrmTools* tools() const { return frmTools; }
    TfrmToolsExpert* toolsExpert() const { return frmToolsExpert; }
    TfrmTOC* toc() const { return frmTOC; }
    TfrmInspector* inspector() const { return frmInspector; }
    TfrmControlCoherence* anomalies() const { return frmControlCoherence; }
    TfrmCreateEmpl* createEmplDialog() const { return frmCreateEmpl; }
    TfrmWaitMessage* waitMessage() const { return frmWaitMessage; }
    TfrmMeasure* measure() const { return frmMeasure; }
    TfrmCreateBati* createBatiDialog() const { return frmCreateBati; }
    TfrmGenerateBati* generateBatiDialog() const { return frmGenerateBati; }
    TfrmCreateDecoup* createDecoupDialog() const { return frmCreateDecoup; }
    TfrmAttributeDecoupChoice* decoupChoiceDialog() const { return frmAttributeDecoupChoice; }
    TfrmAPropos* aboutBox() const { return frmAPropos; }
    QTimer* lockTimer() const { return timer; }
    bool getExpertMode() const { return expertMode; }
    const QString& getProjectPath() const { return projectPath; }
    TDictionary<QString>* cemeteryNames() const { return dictNameCim.get(); }
    qint64 getLastIdCarto() const { return lastIDCarto; }
    qint64 getLastNumEmpl() const { return lastNumEmpl; }
    gis::TGIS_LayerVector* getCaptureLayer() const { return captureLayer; }
    TShapeSelector& selector() { return shapeSelector; }
    const QString& touchesMode() const { return touches; }

private:
    gis::TGIS_LayerVector* workingLayer(const QString& name) const;
    void addWorkingLayer(const QString& name, const QColor& color, int zOrder);
    QAction* popupItem(const QString& name) const;
    void rebuildPopup();
    void clearMeasure();
    gis::TGIS_Shape* shapeAt(const QList<gis::TGIS_LayerVector*>& group, const gis::TGIS_Point& p,
                             gis::TGIS_LayerVector** found = nullptr) const;
    bool mayModify(const gis::TGIS_Shape& s) const;
    void showSelection(gis::TGIS_LayerVector* layer);
    void clickSelect(int x, int y, bool toggle);
    void rectangleSelect(int x, int y, bool toggle);
    void clickStep(int x, int y);
    void zoomToRubberBand(int x, int y);
    void drawRubberBand(int x, int y);
    void eraseRubberBand();
    void panTo(int x, int y);
    void endPan(int x, int y);
    bool moveEntity(int x, int y);
    void endMove();
    void startRotation(const gis::TGIS_Point& p);
    void rotationStep(const gis::TGIS_Point& p);
    void endRotation();
    void measureStep(const gis::TGIS_Point& p);
    void rectangleCompletion(const gis::TGIS_Point& mouse);
    void constructionPreview(const gis::TGIS_Point& mouse);
    void finishConstruction();
    void createPlotRows(gis::TGIS_Shape* construction);
    void createBuilding(gis::TGIS_Shape* construction);
    void regenerateConstruction(gis::TGIS_Shape* construction);
    void regenerateBuilding(gis::TGIS_Shape* construction);
    void finishGuide();
    void plotCheck(gis::TGIS_Shape* plot);
    void createSinglePlot(std::unique_ptr<gis::TGIS_Shape> outline, bool rectangle);
    void computeNextNumbers();
    void releaseLockIfHeld();
    void enterReadOnly();

    // Fields, in the editor's order
    QWidget* panelCarto = nullptr;
    gis::TGIS_ViewerWnd* GIS = nullptr;
    HWND msgHandle = 0;
    HWND parentHandle = 0;
    std::vector<gis::TGIS_Extent> listPrevExtent;
    std::vector<QPoint> rubberBand; // corners of the rubber band on screen
    bool historyExists = false;
    bool zoomUndoRedo = false;
    bool hasMoved = false;
    int indexListPrevExtent = -1;
    QMenu* mnuPopUp = nullptr;
    int xPrec = -1, yPrec = -1;
    QPoint PtGraphDebRectangle;
    gis::TGIS_Point ptDebRectangle;
    QRect oldGraphRect;
    bool dlbClickOK = false;
    qint64 clicTime1 = -1000000000;
    bool modePan = false;
    gis::TGIS_Extent prevExtent;
    int modeActif = MODE_SELECTION;
    std::unique_ptr<TLayerDict> dictLayers;
    std::unique_ptr<TError> errors;
    gis::TGIS_Shape* shapeTranslate = nullptr;
    gis::TGIS_Shape* shapeEditSaved = nullptr;
    std::unique_ptr<gis::TGIS_Shape> shapeBeforeUpdate;
    gis::TGIS_LayerVector* captureLayer = nullptr;
    std::unique_ptr<TBddRequest> bddRequest;
    gis::TGIS_Point ptRightClick;
    double DeltaTranslateX = 0, DeltaTranslateY = 0;
    std::unique_ptr<qvcarto::TUserContext> userContext;
    double lastAngle = 0;
    bool expertMode = false;
    QString projectPath;
    bool connected = false;
    std::unique_ptr<TMenuManager> menuManager;
    std::unique_ptr<TDictionary<QString>> dictNameCim;
    std::unique_ptr<TPlaces> places;
    std::unique_ptr<qvcarto::TDictObjString> dictParams;
    QTimer* timer = nullptr;
    bool cWriteToLog = false;
    QString cLogFileName;
    std::shared_ptr<gis::TGIS_LayerVector> layerSymbology;
    std::vector<std::shared_ptr<gis::TGIS_LayerVector>> workLayersKept;
    bool is3DCapable = false;
    qint64 lastIDCarto = 0;
    qint64 lastNumEmpl = 0;
    std::unique_ptr<TUndoRedo> undoRedo;
    bool mouseDown = false;
    std::unique_ptr<TFileManagement> fileManagement;
    std::unique_ptr<TPlanEditor> planEditor;
    TShapeSelector shapeSelector;
    QString touches = QStringLiteral("0");
    bool planLoaded = false;
    bool lockHeld = false;
    bool readOnly = false; // the lock was lost while the plan was open
    int editVertex = -1; // vertex dragged in a vertex edit

    // Floating windows, owned by the host's parent window's widget
    TfrmTools* frmTools = nullptr;
    TfrmToolsExpert* frmToolsExpert = nullptr;
    TfrmTOC* frmTOC = nullptr;
    TfrmInspector* frmInspector = nullptr;
    TfrmControlCoherence* frmControlCoherence = nullptr;
    TfrmCreateEmpl* frmCreateEmpl = nullptr;
    TfrmWaitMessage* frmWaitMessage = nullptr;
    TfrmMeasure* frmMeasure = nullptr;
    TfrmCreateBati* frmCreateBati = nullptr;
    TfrmGenerateBati* frmGenerateBati = nullptr;
    TfrmCreateDecoup* frmCreateDecoup = nullptr;
    TfrmAttributeModificationChoice* frmAttributeModificationChoice = nullptr;
    TfrmAttributeDecoupChoice* frmAttributeDecoupChoice = nullptr;
    TfrmAPropos* frmAPropos = nullptr;
};

} // namespace plandesk
