/*
 * Runs the map shown inside a host window: it builds the viewer and its side widgets, loads a
 * project with its database join, and redraws the layers as the view, the theme or the data
 * change. CreateMainControl has to come first, then ChargeCarto, which wraps the project's layers
 * in ListLayersCarto, each wrapper known by a numeric type code. GISExtentChange then replaces the
 * joined copies of the layers for the visible extent, and the LayerPaintShape handlers style each
 * shape of those copies when it is drawn. Themes, labels and updates mark the view as stale
 * through previousVisibleExtent or joinFailed and go through the same rebuild, unless the cheaper
 * dressThemeOfView or refreshLocations is enough. The host is told of results by messages to
 * FMsgHandle and reads the error text from FerrorMessageBuffer.
 */
#include "UQrvMainControl.h"

#include "CRC32.h"
#include "CartoLog_p.h"
#include "Dialogs.h"
#include "FormDatePicker.h"
#include "FormMiniMap.h"
#include "GisControlScale.h"
#include "GisCursors.h"
#include "GisIniFile.h"
#include "GisLayerVector.h"
#include "GisProject.h"
#include "GisViewerWnd.h"
#include "UApplicationUpdate.h"
#include "UBddRequest.h"
#include "UConnection.h"
#include "UMSTEDecod.h"
#include "UMapCursors.h"
#include "UQVUtils.h"
#include "UTTKLSReader.h"
#include "UTtkgpParams.h"
#include "UUserContext.h"
#include "UWKBLayer.h"
#include "formHelp.h"
#include "formLevelSelect.h"
#include "formRotate.h"
#include "formTools.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QSet>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace mapdeck {
namespace {

// The log used from the creation of the control until ChargeCarto takes the name given by the user
// context.
const QString kMainLog = QStringLiteral("CartoLogs\\ZAZLogMainMapdeck.log");

// The map library's exceptions carry their text as a QString, taken as it is; for others what() is
// read as UTF-8.
QString messageOf(const std::exception& e) {
    if (const auto* g = dynamic_cast<const gis::EGIS_Exception*>(&e))
        return g->message();
    return QString::fromUtf8(e.what());
}

bool isOneOf(int code, std::initializer_list<int> codes) {
    for (int c : codes)
        if (c == code)
            return true;
    return false;
}

// Every part of a shapefile set that an update may replace; the project files are never touched.
const QStringList& shapefileParts() {
    static const QStringList parts = {
        QStringLiteral("shp"), QStringLiteral("shx"), QStringLiteral("dbf"),
        QStringLiteral("prj"), QStringLiteral("cpg"), QStringLiteral("sbn"),
        QStringLiteral("sbx"), QStringLiteral("qix"), QStringLiteral("fbn"),
        QStringLiteral("fbx"), QStringLiteral("ain"), QStringLiteral("aih"),
        QStringLiteral("atx"), QStringLiteral("ixs"), QStringLiteral("mxs"),
        QStringLiteral("shp.xml"), QStringLiteral("ini")};
    return parts;
}

// The regular files of a folder named stem + "." + a shapefile part (ignoring case), symbolic
// links left out.
QStringList stemFiles(const QString& folder, const QString& stem) {
    QStringList out;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& f : entries) {
        if (f.isSymLink())
            continue;
        const QString name = f.fileName();
        // The dot belongs to the comparison: for the stem TOMBE, TOMBE.shp is taken and
        // TOMBE_TC.shp is not.
        if (!name.startsWith(stem + QLatin1Char('.'), Qt::CaseInsensitive))
            continue;
        // The extension is all that follows the stem's dot, so TOMBE.shp.xml gives shp.xml, which
        // is in the list, while TOMBE.old.shp gives old.shp, which is not, and stays out.
        const QString ext = name.mid(stem.size() + 1);
        if (shapefileParts().contains(ext, Qt::CaseInsensitive))
            out << name;
    }
    return out;
}

} // namespace

QString resolveLayerSetPath(const QString& path, const QString& projectFolder) {
    QString resolved;
    if (path.contains(QLatin1String("..\\")))
        resolved = QFileInfo(projectFolder).absolutePath() + QLatin1Char('/') +
                   QString(path).remove(QStringLiteral("..")).replace(QLatin1Char('\\'), QLatin1Char('/'));
    else if (!path.contains(QLatin1Char('\\')) && !path.contains(QLatin1Char('/')))
        resolved = projectFolder + QLatin1Char('/') + path;
    else
        resolved = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(resolved);
}

TQrvMainControl::TQrvMainControl() : dateReference(QDateTime::currentDateTime()) {
    cLogFileName = kMainLog;
}

void TQrvMainControl::WriteToLog(const QString& text) const {
    if (cWriteToLog)
        qvcarto::cartoAppendLog(cLogFileName, text);
}

// The message carries no text, so the buffer is filled before it is sent: a host that answers
// inside the call already finds the new error.
void TQrvMainControl::SendErrorMessage(const QString& text) {
    FerrorMessageBuffer = text;
    winmsg::SendMessage(FMsgHandle, kMsgError, 0, 0);
}

// Hands the new window to everything that keeps its own copy of the handle. The tool bar gets it
// only once frmTools exists, which is why CreateMainControl calls this after buildSideWindows.
void TQrvMainControl::SetMsgHandle(HWND handle) {
    FMsgHandle = handle;
    if (_msgHndManager)
        _msgHndManager->setMsgHandle(handle);
    if (frmTools)
        frmTools->initToolBar(GIS, handle, kMsgValidateWorkZone, kMsgTerminateWorkZone, this);
}

// The manager is created here only when neither a handle nor a manager is known. Once there is a
// manager its answer replaces FMsgHandle at each call, so conStr and schema matter for the first
// call alone.
HWND TQrvMainControl::GetMsgHandle(const QString& conStr, const QString& schema) {
    if (FMsgHandle == 0 && !_msgHndManager) {
        _msgHndManager = std::make_unique<MsgHandleManager>();
        _msgHndManager->initMsgHandle(conStr, schema);
    }
    if (_msgHndManager)
        FMsgHandle = _msgHndManager->getMsgHandle();
    return FMsgHandle;
}

HWND TQrvMainControl::GetWindowHandle() {
    return GIS ? winmsg::RegisterWindow(GIS) : 0;
}

// Builds the widgets with no map in them: the viewer and the scale bar stay hidden until
// ChargeCarto has something to show. Every failure, the unknown host window included, is thrown to
// the single catch below, which stores the text, logs it, sends it and answers false. The log is
// switched on first so that such a failure leaves a trace.
bool TQrvMainControl::CreateMainControl(HWND hwnd, HWND msgHandle) {
    try {
        cWriteToLog = true;
        cLogFileName = kMainLog;
        handleKalmora = hwnd;
        indexlistPrevExtent = 0;
        zoomUndoRedo = modePan = false;
        modeInactif = 0;
        IdBtnClicked = -1;
        QWidget* host = winmsg::WidgetFromHandle(hwnd);
        if (!host)
            throw std::runtime_error("la fenêtre hôte est inconnue");
        // The panel is one pixel wide and high until the host gives its place through SetSize.
        panelcarto = new QWidget(host);
        panelcarto->setObjectName(QStringLiteral("panelcarto"));
        panelcarto->resize(1, 1);
        mapOrientation = 0;
        _modes.reset();
        dateReference = QDateTime::currentDateTime();
        borneConnected = true;

        auto* layout = new QVBoxLayout(panelcarto);
        layout->setContentsMargins(0, 0, 0, 0);
        GIS = new gis::TGIS_ViewerWnd(panelcarto);
        GIS->setObjectName(QStringLiteral("GIS"));
        layout->addWidget(GIS);
        GIS->hide(); // shown once a map is loaded
        GIS->CS = gis::TGIS_CSUnknownCoordinateSystem();

        GIS_Scale = new gis::TGIS_ControlScale(panelcarto);
        GIS_Scale->setObjectName(QStringLiteral("ScaleComponent"));
        GIS_Scale->SetGIS(GIS);
        // Wide enough for the longest bar (160) after its margin, and half its end label.
        GIS_Scale->setGeometry(400, 330, 200, 25);
        GIS_Scale->UnitsEPSG = 9001;
        GIS_Scale->Transparent = true;
        GIS_Scale->DividerColor1 = Qt::black;
        GIS_Scale->hide();

        GIS->Selection.color = QColor(0, 0, 255);
        GIS->Selection.width = -1;
        GIS->Selection.transparency = 0;
        registerMapCursors();
        _popup.setMenu(new QMenu(panelcarto));
        _popup.menu()->setObjectName(QStringLiteral("mnuPopUp"));
        mapCtrl = new TMapControl(GIS);
        mapCtrl->setParentCanvas(GIS);
        buildSideWindows();
        _labelCodeMode = -1;
        _forceLabelVisible = isVisibleLabel = false;
        SetMsgHandle(msgHandle);
        currentTheme = -1;
        _modes.setIndexLayer(-1);
        // The 3D view needs a kit this platform does not have: never capable.
        is3DCapable = false;
        is3DCapable = GIS->Is3DCapable();
        panelcarto->show();
        return true;
    } catch (const std::exception& e) {
        FerrorMessageBuffer = QStringLiteral("Problème lors de la création de la carte") + messageOf(e);
        WriteToLog(QStringLiteral("<CreateMainControl> ERROR : ") + FerrorMessageBuffer);
        SendErrorMessage(FerrorMessageBuffer);
        return false;
    }
}

// Closes the helpers before what they use. The building manager was given raw pointers to the
// layer list, the overlays, the viewer and the user context in ChargeCarto, so it goes before
// them, as does the route computation, which points into the layers. The wrappers are closed
// before the connections are released, and the viewer after both.
TQrvMainControl::~TQrvMainControl() {
    if (_bays.manager())
        _bays.manager()->Close();
    if (bldMgr)
        bldMgr->closeManager();
    bldMgr.reset();
    calcRoute.reset();
    joinConnection.clear();
    for (auto& w : ListLayersCarto)
        w->Close();
    ListLayersCarto.clear();
    for (auto& w : ListLayersRaster)
        w->Close();
    ListLayersRaster.clear();
    if (_msgHndManager)
        _msgHndManager->closeConnexion();
    _msgHndManager.reset();
    if (userContext)
        userContext->Close();
    userContext.reset();
    qvcarto::Connection::releaseConnexions();
    if (GIS)
        GIS->Close();
    lstCemeteryExtent.clear();
    miniMapLayers.clear();
    overlays.reset();
    // The side windows belong to the host's window, which outlives the control.
    for (QWidget* w : std::initializer_list<QWidget*>{frmMiniMap, frmHelp, frmRotate, frmDate, frmLevel, frmTools})
        delete w;
    if (panelcarto) {
        // The handle is unregistered while the viewer still exists: deleting the panel destroys
        // its child widgets, GIS among them.
        if (GIS)
            winmsg::UnregisterWindow(winmsg::HandleFromWidget(GIS));
        delete panelcarto.data();
    }
}

void TQrvMainControl::SetSize(int w, int h, int left, int top) {
    if (!GIS)
        return;
    applySize(w, h, left, top);
}

// Waits while the events keep being handled, so the window stays alive and handlers can run before
// this returns; a caller must not count on the map's state being the same afterwards. At least one
// round of events is handled, even for 0.
void TQrvMainControl::Pause(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() <= milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void TQrvMainControl::onBuildingPrint() {
    // Set before the message goes out, so that a host asking for the clicked button while it
    // handles the message reads this one.
    IdBtnClicked = 3;
    winmsg::SendMessage(FMsgHandle, kMsgControl, 0, 0);
}

void TQrvMainControl::maskWindow() {
    if (bldMgr)
        bldMgr->hideManager();
}

// ---------------------------------------------------------------- map loading

bool TQrvMainControl::loadFail(const QString& message) {
    // Stores, logs and sends the message and answers false in all cases, so that a step of the
    // load can stop with a single return.
    FerrorMessageBuffer = message;
    WriteToLog(QStringLiteral("<ChargeCarto> ") + message);
    SendErrorMessage(message);
    return false;
}

// Fills the names of the fields that the join writes into the layer copies: FIELDS_CARTO for the
// layers with a code under 20, FIELDS_DECOUP for the others. The seven duration fields must stay
// the last ones of FIELDS_DECOUP, because reloadThmDuration removes them by taking seven names off
// the end; a new field belongs before them.
void TQrvMainControl::fillStatisticFields() {
    const bool newer = userContext && userContext->isAppliVersionNewerThan(4, 2);
    FIELDS_CARTO = QStringList{"OCCUPATION", "ETAT",   "DATE_ECHEANCE", "DANGEROSITE", "DUREE",
                               "REMARQUABLE", "TRAVAUX", "EXCLUS",      "ID_BATI"};
    if (newer)
        FIELDS_CARTO << QStringLiteral("EMPL_TC") << QStringLiteral("DERNIER_MVT");
    FIELDS_DECOUP = QStringList{"NBEMPLNONOCCUPE", "NBEMPLOCCUPE", "NBEMPLVEROUILLE", "NBJSOSSUAIRE"};
    if (newer)
        FIELDS_DECOUP << QStringList{"NBEMPLRESERVE",    "NBEMPLCONCESSION", "NBEMPLTC",
                                     "NBATTRIB",         "NBRENOUV",         "NBCONVDUREE",
                                     "NBCONVSUPERFICIE", "NBCONVHORSPLACE",  "NBCONVDUREESUP",
                                     "NBADDTERRAIN",     "NBDONATION",       "NBRENONCIATION",
                                     "NBRETROCESSION",   "NBREPRISE"};
    FIELDS_DECOUP << QStringList{"NBEMPLNONECHUAVANT5ANS",  "NBEMPLECHUDANSMOINS5ANS",
                                 "NBEMPLECHUDEPUISMOINS2ANS", "NBEMPLECHUDEPUISPLUS2ANS",
                                 "NBEMPLETATNORMAL",          "NBEMPLETATECHU",
                                 "NBEMPLETATABANDON",         "NBEMPLETATDANGER",
                                 "NBEMPLETATDANGERABANDON",   "NBEMPLREMARQ",
                                 "NBEMPLNONREMARQ",           "NBEMPLDANGEREUX",
                                 "NBEMPLNONDANGEREUX",        "NBEMPLACT",
                                 "NBEMPLNOUV",                "NBEMPLFIN",
                                 "NBJS",                      "NBOSSUAIRE",
                                 "NBCP"};
    // The duration classes come from the symbology of the themes; until it reads them, the
    // standard ones.
    FIELDS_DECOUP << QStringList{"NBEMPL5ANS",  "NBEMPL10ANS",  "NBEMPL15ANS",      "NBEMPL30ANS",
                                 "NBEMPL50ANS", "NBEMPL100ANS", "NBEMPLPERPETUELLE"};
}

// Loads a project from the host's parameter text, in an order where each step needs the ones
// before: parameters and user context, then layers and wrappers, then zoom threshold and overlays,
// the join, the framing of the cemetery, updates, buildings, and last the charts and labels that
// join the view. It answers false as soon as a required part is missing, and the viewer is shown
// again only at the very end.
bool TQrvMainControl::ChargeCarto(const QString& lstParams) {
    if (loading)
        return false;
    // Clears the flag on every way out, the early returns and an exception included. While it is
    // set a second load is refused and themeMenuClick only ticks its item.
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(loading);
    // Logging is on until the user's own setting is known further down, so the first steps of a
    // load are logged for every user.
    cWriteToLog = true;
    containsExternalLayer = false;
    // The route computation points into the layers, so it is dropped before them.
    calcRoute.reset();
    for (auto& w : ListLayersCarto)
        w->Close();
    ListLayersCarto.clear();
    ListLayersRaster.clear();
    miniMapLayers.clear();
    ParamDict = parseMapParams(lstParams);

    const QString project = ParamDict.value(QStringLiteral("ZAZ_PROJET"));
    if (project.isEmpty())
        return false;
    if (!QFileInfo::exists(project)) {
        FerrorMessageBuffer = QStringLiteral("Impossible de trouver le projet TatukGIS");
        WriteToLog(QStringLiteral("<ChargeCarto> File ") + project + QStringLiteral(" does not exist"));
        SendErrorMessage(FerrorMessageBuffer);
        return false;
    }
    GIS->hide();
    GIS->Close();
    GIS->Open(project);
    for (const QString& e : GIS->OpenErrors())
        WriteToLog(QStringLiteral("<ChargeCarto> ") + e);

    userContext = std::make_unique<qvcarto::TUserContext>();
    connectionText = expandConnectionTemplate(ParamDict);
    if (connectionText.isEmpty())
        return loadFail(QStringLiteral("Chaine de connexion à la base de données inexistante"));
    // The callback has already shown, logged and sent each message, which is why this failure
    // answers a plain false instead of going through loadFail and telling the host twice.
    if (!readProjectParams(GIS->ProjectFile(), ParamDict, [this](const QString& m) {
            dialogs::MessageDlg(m, dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
            FerrorMessageBuffer = m;
            WriteToLog(QStringLiteral("<ChargeCarto> ") + m);
            SendErrorMessage(m);
        }))
        return false;
    userContext->setLoggerMode(ParamDict.value(QStringLiteral("ZAZ_LOGGER")));
    // From here on the user's setting decides whether anything is logged; the file name follows a
    // few lines below, once the user is known.
    cWriteToLog = userContext->getEnableLog();
    WriteToLog(QStringLiteral("<ChargeCarto> END"));
    userContext->initUserContext(ParamDict.value(QStringLiteral("ZAZ_CURRENT_USER")), connectionText,
                                 ParamDict.value(QStringLiteral("ZAZ_BDD_SCHEMA")));
    cLogFileName = userContext->logFileNameFor(QStringLiteral("Main"));
    restoreUserRights();
    symbCarto.initSymbCarto(ParamDict);
    fillStatisticFields();

    // clear() takes the actions away but the submenus are child widgets and would stay, with the
    // same object names as those built next. Direct children only: a nested submenu is destroyed
    // with its parent and must not be deleted a second time.
    _popup.menu()->clear();
    qDeleteAll(_popup.menu()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
    // These items include the "layers" submenu, which has to exist before the layer passes:
    // addLayerMenuItem does nothing without it.
    addFixedMenuItems();
    placeNavigationWidget();
    LoadHTTPSLayers(project);
    // Comes before projectLayerPass, which expects the layers read from outside stores to be
    // tagged and already wrapped.
    layerSetPass();
    _maxZoom = GIS->Zoom();

    if (QMenu* layers = findMenu(QStringLiteral("layers")))
        layers->clear();
    if (GIS->ItemsCount() == 0)
        WriteToLog(QStringLiteral("<ChargeCarto> Aucune couche dans le projet !"));
    if (!is3DCapable) {
        const QString stars(76, QLatin1Char('*'));
        WriteToLog(stars);
        WriteToLog(QStringLiteral("<ChargeCarto> ATTENTION : La configuration de la machine ne "
                                  "supporte pas le mode 3D !"));
        WriteToLog(stars);
    }
    WriteToLog(QStringLiteral("<ChargeCarto> Nom couche tombe recherchée :") +
               ParamDict.value(QStringLiteral("ZAZ_TOMBE_NOM_COUCHE")));
    WriteToLog(QStringLiteral("<ChargeCarto> Nom couche cimetière recherchée :") +
               ParamDict.value(QStringLiteral("ZAZ_CIMETIERE_NOM_COUCHE")));
    WriteToLog(QStringLiteral("<ChargeCarto> Nom couche découpage recherchée :") +
               ParamDict.value(QStringLiteral("ZAZ_DECOUP1_NOM_COUCHE")));
    WriteToLog(QStringLiteral("<ChargeCarto> Nom couche travaux recherchée :") +
               ParamDict.value(QStringLiteral("ZAZ_TRAVAUX_NOM_COUCHE")));

    // The type codes met in the project. Code 0, the locations, and code 30, the cemeteries, are
    // required; 90, the bays, is optional; and without an 80 the works layer is read from the
    // database instead.
    QList<int> met;
    projectLayerPass(met);
    if (!met.contains(0))
        return loadFail(QStringLiteral("Impossible de trouver la couche des emplacements"));
    if (!met.contains(30))
        return loadFail(QStringLiteral("Impossible de trouver la couche des cimetières"));
    addBaysAndBuildings(met.contains(90));
    if (!met.contains(80) && !addWorksLayerFromDatabase())
        return false;
    // The overlays prepared below take LEVEL_ZOOM1, so the threshold is settled first.
    computeZoomThreshold();
    overlays.prepareOverlay(*GIS, QStringLiteral("Excl_empl"), LEVEL_ZOOM1);
    addSubmenus();
    // Another database makes a new join.
    if (jointure && joinConnection != connectionText)
        jointure.reset();
    if (!jointure) {
        // The join object is kept from one load to the next while the database stays the same. Any
        // answer other than "OK" drops it, and the test below then ends the load.
        jointure = std::make_unique<JoinLayer>();
        const QString answer = jointure->initConnexion(connectionText, schemaPrefix(ParamDict),
                                                       cWriteToLog, true);
        if (answer != QLatin1String("OK")) {
            jointure.reset();
            WriteToLog(QStringLiteral("<ChargeCarto> ") + answer);
        }
    }
    if (jointure)
        jointure->setWorkZoneMgr(workZone.get());
    if (!jointure || !connectJoin())
        return loadFail(QStringLiteral("Connexion à la base de données impossible"));
    overlays.prepareOverlay(*GIS, QStringLiteral("BoundingBoxBuilding"), LEVEL_ZOOM1);
    mapOrientation = 0;
    const QString orientation = ParamDict.value(QStringLiteral("ZAZ_MAPORIENTATION"));
    if (!orientation.isEmpty())
        mapOrientation =
            qvcarto::strToFloatAnySep(QString(orientation).replace(QLatin1Char(','), QLatin1Char('.')));
    overlays.prepareOverlay(*GIS, QStringLiteral("Symbologie"), LEVEL_ZOOM1);
    QString cemeteries;
    // Fills the extents by cemetery and picks a current one if none is set; ZoomToCemeteryLayer
    // relies on both and the user context takes the list of names. The text answer itself is not
    // needed here.
    getCemeteryList(cemeteries);
    userContext->initCemeteryList(lstCemeteryExtent.keys());
    ZoomToCemeteryLayer();
    overlays.prepareOverlay(*GIS, QStringLiteral("Selection"), LEVEL_ZOOM1);
    overlays.prepareOverlay(*GIS, QStringLiteral("SelectionBati"), LEVEL_ZOOM1);

    const gis::TGIS_Extent remembered =
        GIS->RotationAngle() > 0 ? GIS->UnrotatedVisibleExtent() : GIS->VisibleExtent();
    if (QVLayerCarto* cemetery = getLayerByType(30)) {
        // Frames the whole cemetery layer just long enough to read the zoom that goes with it,
        // then puts the remembered view back. The lock covers both changes, so that the user does
        // not see the detour.
        GIS->Lock();
        GIS->SetVisibleExtent(cemetery->getLayer()->ProjectedExtent());
        _maxZoom = GIS->Zoom();
        GIS->SetVisibleExtent(remembered);
        GIS->Unlock();
    }

    _msgHndManager = std::make_unique<MsgHandleManager>();
    _msgHndManager->initMsgHandle(connectionText, schemaPrefix(ParamDict));
    _msgHndManager->setMsgHandle(FMsgHandle);
    WriteToLog(QStringLiteral("<ChargeCarto> Handle manager set"));

    const QString editionFolder = QFileInfo(project).absolutePath() + QStringLiteral("/Edition");
    WriteToLog(QStringLiteral("<ChargeCarto> dirPathEdit:") + editionFolder);
    // loadMapUpdates looks for an Edition folder beside each layer file; this test spares the pass
    // when the project has none.
    if (QFileInfo(editionFolder).isDir())
        loadMapUpdates();
    WriteToLog(QStringLiteral("<ChargeCarto> after loadMapUpdates"));
    TApplicationUpdate().symbologyConversion(SymbolCarto::folderOf(ParamDict), cWriteToLog,
                                             userContext->logFileNameFor(QStringLiteral("ApplicationUpdate")));
    WriteToLog(QStringLiteral("<ChargeCarto> Update application symbology conversion"));

    auto log = [this](const QString& t) { WriteToLog(t); };
    bldMgr = cartoServices().buildingManager(log);
    if (QVLayerCarto* buildings = getLayerByType(50)) {
        _requestColumb = cartoServices().columbRequests(log);
        _requestColumb->initWithDictionary({ParamDict.value(QStringLiteral("ZAZ_BDD_SCHEMA")),
                                            connectionText, true, userContext.get(), FIELDS_CARTO,
                                            QFileInfo(project).absolutePath()});
        _requestColumb->setDateReference(dateReference);
        if (QVLayerCarto* columbarium = getLayerByType(1))
            columbarium->setRequestColumb(_requestColumb.get());
        if (QVLayerCarto* locations = getLayerByType(0))
            locations->setRequestColumb(_requestColumb.get());
        // The manager gets plain pointers to members of this control and to objects it owns, so
        // they have to live as long as the manager uses them. A new manager is made at each load,
        // after the layers and overlays it points to.
        BuildingManager::Setup setup;
        setup.layers = &ListLayersCarto;
        setup.bounding = overlays.layerBounding.get();
        setup.temporary = overlays.layerTemp.get();
        setup.selectionBati = overlays.layerSelectionBati.get();
        setup.connection = connectionText;
        // A wrapper of code 0 is certain here: the load has stopped above when the project had no
        // location layer.
        setup.joinField = getLayerByType(0)->champJointureCouche();
        setup.schema = schemaPrefix(ParamDict);
        setup.viewer = GIS;
        setup.params = &ParamDict;
        setup.panel = panelcarto;
        setup.context = userContext.get();
        setup.bays = _bays.manager();
        setup.columbRequests = _requestColumb.get();
        setup.symbols = &symbCarto;
        bldMgr->initBuildingManager(setup);
        // With a bay manager the positions were worked out by calculateEmpl in
        // addBaysAndBuildings, so the buildings are not calculated again.
        if (!_bays.manager())
            bldMgr->calculateBuildings(nullptr);
        bldMgr->loadAllColumbarium();
        bldMgr->updateDataBase();
        (void)buildings;
        // The vault panel's selection, opening and hint notices come with the selection
        // handling; its print request is answered here.
        bldMgr->OnPrintForm = [this](BuildingManager*) { onBuildingPrint(); };
    }

    if (getLayerByType(20)) {
        WriteToLog(QStringLiteral("<ChargeCarto> updateIdSubdiv"));
        TBddRequest request;
        request.initConnection(connectionText, ParamDict.value(QStringLiteral("ZAZ_BDD_SCHEMA")));
        try {
            // The mark is written only after the update has answered true, so the pass is not
            // repeated once it has succeeded.
            if (!request.IsApplicationUpdate() &&
                TApplicationUpdate().updateIdSubdiv(connectionText, schemaPrefix(ParamDict), ListLayersCarto))
                request.SetApplicationUpdate();
        } catch (const std::exception& e) {
            WriteToLog(QStringLiteral("<ChargeCarto> ") + QString::fromUtf8(e.what()));
        }
        // Outside the try, so that the connection is closed after a failure too.
        request.closeConnexion();
        WriteToLog(QStringLiteral("<ChargeCarto> updateIdSubdiv end"));
    }
    // Skipped when a wrapped layer comes from an outside store, the case that layerSetPass notes
    // in containsExternalLayer.
    if (!containsExternalLayer) {
        WriteToLog(QStringLiteral("<ChargeCarto>get  _lstIdCartoKalmora"));
        TBddRequest request;
        request.initConnection(connectionText, ParamDict.value(QStringLiteral("ZAZ_BDD_SCHEMA")));
        _lstIdCartoKalmora = request.idCartoList();
        request.closeConnexion();
        // An id the plots' layer has shares its text with the layer's.
        if (const QVLayerCarto* plots = getLayerByType(0)) {
            const TShapeById& byId = plots->getdictUids();
            for (QString& id : _lstIdCartoKalmora)
                if (QString held = byId.key(id); !held.isNull())
                    id = std::move(held);
        }
        _lstIdCartoKalmora.squeeze();
        WriteToLog(QStringLiteral("<ChargeCarto>get  _lstIdCartoKalmora end"));
    }
    // Bound once the layers, the overlays and the join exist, since both handlers use them. The
    // first full dressing of the view is then asked for by loadAllCharts just below.
    GIS->OnVisibleExtentChange = [this](gis::TGIS_ViewerWnd*) { GISExtentChange(); };
    GIS->OnAfterPaint = [this](gis::TGIS_ViewerWnd*, QPainter&) { GISAfterPaint(); };
    WriteToLog(QStringLiteral("<ChargeCarto>before loadAllCharts"));
    loadAllCharts(userContext->getSelectedTheme());
    WriteToLog(QStringLiteral("<ChargeCarto>after loadAllCharts"));
    // addSubmenus only noted the stored label choice. It is applied here because setLabelMode
    // rebuilds the view, which needs the join.
    if (selectedLabelItem)
        setLabelMode(selectedLabelItem->data().toInt());
    WriteToLog(QStringLiteral("<ChargeCarto>after changeSelectedLabel"));
    readCemeteryDictionaries();

    WriteToLog(QStringLiteral("<ChargeCarto> Layers in project:"));
    for (int i = GIS->ItemsCount() - 1; i >= 0; --i)
        WriteToLog(QStringLiteral("<ChargeCarto> Layer index=%1 name=%2").arg(i).arg(GIS->Items(i)->Name));
    addRasterMenuItems();
    makeRouting();
    WriteToLog(QStringLiteral("<ChargeCarto> END"));
    if (GIS->CS.IsUnknown())
        WriteToLog(QStringLiteral("<ChargeCarto> WARNING : No projection defined for map !! "));
    bindInteraction();
    bindMenusAndViews();
    GIS->show();
    return true;
}

void TQrvMainControl::readCemeteryDictionaries() {
    TBddRequest request;
    request.initConnection(connectionText, ParamDict.value(QStringLiteral("ZAZ_BDD_SCHEMA")));
    WriteToLog(QStringLiteral("<ChargeCarto>before getMnemoCemetery"));
    _dictMnemoCim = request.getMnemoCemetery();
    WriteToLog(QStringLiteral("<ChargeCarto>after getMnemoCemetery"));
    _dictNameCim = request.getMameCemetery();
    WriteToLog(QStringLiteral("<ChargeCarto>after getMameCemetery"));
    request.closeConnexion();
}

// Adds to the map the layers that the project describes through layer-set files. For each file it
// collects the symbology and projection that the project holds, lets the reader open the store,
// then gives them to the new layer. A layer that cannot be opened is logged and left out; the
// others still load.
void TQrvMainControl::layerSetPass() {
    qvcarto::TTtkgpParams ttkgp;
    ttkgp.initTtkgpParam();
    const QString project = ParamDict.value(QStringLiteral("ZAZ_PROJET"));
    const QString folder = QFileInfo(project).absolutePath();
    QStringList seen;
    // The sections are numbered from 1 without a gap: the first one with no Path ends the walk.
    for (int n = 1;; ++n) {
        const QString path =
            GIS->ProjectFile().readString(gis::TGIS_Project::LayerSection(n), QStringLiteral("Path"));
        WriteToLog(QStringLiteral("<ChargeCarto> Read file name in project=") + path);
        if (path.isEmpty())
            break;
        const QString suffix = QFileInfo(path).suffix();
        if (suffix.compare(QLatin1String("ttkls"), Qt::CaseInsensitive) != 0 &&
            suffix.compare(QLatin1String("ttkwp"), Qt::CaseInsensitive) != 0)
            continue;
        WriteToLog(QStringLiteral("<ChargeCarto> file is ttkls or ttkwp"));
        const QString resolved = resolveLayerSetPath(path, folder);
        WriteToLog(QStringLiteral("<ChargeCarto> Read the file=") + resolved);
        // A layer-set file met twice gives one layer and one wrapper.
        if (seen.contains(resolved, Qt::CaseInsensitive))
            continue;
        seen << resolved;
        const QString fileName = QFileInfo(path).fileName();
        // Collected from the project file now and loaded once the layer exists; the four kinds are
        // put one after the other in a single list.
        QStringList symbology;
        for (const char* type : {"Marker", "Line", "Area", "Label"})
            symbology << ttkgp.getLstSymbFromProject(GIS, QString::fromLatin1(type), fileName, project);
        const int epsg = ttkgp.getProjectionCode(fileName, project);
        qvcarto::TTKLSReader reader;
        reader.initReader(GIS, resolved, ParamDict.value(QStringLiteral("ZAZ_BDD_ACCESS_MODE")),
                          userContext.get(), nullptr);
        if (!reader.isExternalLayer())
            continue;
        const QString name = reader.getLayerName();
        const QString kind = getLayerKind(ParamDict, name);
        const int code = getLayerTypeCode(ParamDict, name);
        // The kind found for the layer makes the parameter's name: TOMBE reads
        // ZAZ_TOMBE_NOM_JOINT_COUCHE.
        const QString join = ParamDict.value(QStringLiteral("ZAZ_") + kind + QStringLiteral("_NOM_JOINT_COUCHE"));
        WriteToLog(QStringLiteral("<ChargeCarto> LayerName=%1;typeLayerLib=%2;champJointCouche=%3")
                       .arg(name, kind, join));
        std::shared_ptr<gis::TGIS_LayerVector> layer;
        try {
            layer = reader.AddLayer(join);
        } catch (const std::exception& e) {
            // A store that refuses the logon or fails a request: that layer is left out of the
            // map, as when its reader cannot be opened.
            WriteToLog(QStringLiteral("<ChargeCarto> Problème lors de l'ouverture de la couche ") +
                       name + QLatin1Char(':') + QString::fromUtf8(e.what()));
            continue;
        }
        if (!layer || !reader.getExternalLayer())
            continue;
        // The mark of a layer read from an outside store. projectLayerPass tests it to keep the
        // layer as it is and reuse the wrapper made here, instead of making a copy in memory.
        layer->Tag = 1;
        std::unique_ptr<QVLayerCarto> wrapper;
        // A layer the parameters do not know stays in the map without a wrapper: it is drawn, but
        // takes no part in joins, themes or labels.
        if (code >= 0) {
            containsExternalLayer = true;
            wrapper = std::make_unique<QVLayerCarto>();
            wrapper->initLayer(code, kind, layer, ParamDict, false, reader.getExternalLayer(),
                               userContext.get());
        }
        if (!symbology.isEmpty())
            layer->ParamsList.LoadFromStrings(symbology);
        if (epsg > 0) {
            // A projection code the library refuses is not a reason to lose the layer, which keeps
            // the coordinate system it has.
            try {
                layer->SetCSByEPSG(epsg);
            } catch (const std::exception&) {
            }
        }
        WriteToLog(QStringLiteral("<ChargeCarto> SetProjection for LayerName = %1 = %2").arg(name).arg(epsg));
        layer->IgnoreShapeParams = true;
        if (wrapper) {
            wrapper->setStoredLegend();
            ListLayersCarto.push_back(std::move(wrapper));
        }
    }
}

// Copies a layer's shapes into a layer held in memory, under the same name, caption and path, so
// that the map can work on it without touching the file. The path is kept because later steps find
// the file and its project settings from it. The symbology is left to the callers, which both load
// the saved sections into the copy. An epsg of 0 or less sets no projection.
std::shared_ptr<gis::TGIS_LayerVector> TQrvMainControl::memoryCopyOf(gis::TGIS_LayerVector& source,
                                                                     int epsg) {
    auto mem = std::make_shared<gis::TGIS_LayerVector>();
    mem->ImportLayer(source, gis::GisWholeWorld(), gis::gisShapeTypeUnknown, QString(), false);
    mem->Name = source.Name;
    mem->Caption = source.Caption;
    mem->Path = source.Path;
    mem->UseConfig = false;
    mem->Active = true;
    mem->UseRTree = true;
    if (epsg > 0) {
        try {
            mem->SetCSByEPSG(epsg);
        } catch (const std::exception&) {
        }
    }
    return mem;
}

// Gives an editing layer the handler that paints its shapes from their own attributes, chosen by
// the layer's name. The names ending in 2 are those of the joined copies made in GISExtentChange.
// A layer with another name keeps the handler it has. The handlers hold nothing but this, so the
// local reference to the name may end with the call.
void TQrvMainControl::bindEditingPaint(gis::TGIS_LayerVector& layer) {
    const QString& name = layer.Name;
    auto is = [&name](const char* n) {
        return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
    };
    if (is("QVEditingLayerLabel"))
        layer.OnPaintShape = [this](gis::TGIS_LayerVector* l, gis::TGIS_Shape* s) {
            LayerPaintShapeLabel(l, s);
        };
    else if (is("QVEditingLayerPoint"))
        layer.OnPaintShape = [this](gis::TGIS_LayerVector* l, gis::TGIS_Shape* s) {
            LayerPaintShapePoint(l, s);
        };
    else if (is("QVEditingLayerZone") || is("QVEditingLayerZone2"))
        layer.OnPaintShape = [this](gis::TGIS_LayerVector* l, gis::TGIS_Shape* s) {
            LayerPaintShapeZone(l, s);
        };
    else if (is("QVEditingLayerLine") || is("QVEditingLayerLine2"))
        layer.OnPaintShape = [this](gis::TGIS_LayerVector* l, gis::TGIS_Shape* s) {
            LayerPaintShapeLine(l, s);
        };
}

// Puts the handlers back where they may have been lost. For the editing layers three objects can
// exist, the wrapper's original layer, the one it shows and the one the viewer holds under the
// original's name, and each gets the handler that fits its own name. For the locations only the
// shown layer is concerned.
void TQrvMainControl::rebindLayerPaint() {
    for (int code : {100, 110, 130, 120})
        if (QVLayerCarto* w = getLayerByType(code)) {
            for (const auto& layer : {w->getOriginalLayer(), w->getLayer()})
                if (layer)
                    bindEditingPaint(*layer);
            if (w->getOriginalLayer())
                if (auto item = std::dynamic_pointer_cast<gis::TGIS_LayerVector>(
                        GIS->GetExact(w->getOriginalLayer()->Name)))
                    bindEditingPaint(*item);
        }
    if (QVLayerCarto* graves = getLayerByType(0))
        if (const auto shown = graves->getLayer())
            shown->OnPaintShape = [this](gis::TGIS_LayerVector* l, gis::TGIS_Shape* s) {
                LayerPaintShapeEmpl(l, s);
            };
}

void TQrvMainControl::styleEditingLayer(gis::TGIS_LayerVector& layer) {
    // The base style of the editing layers; each shape is then painted from its own attributes.
    bindEditingPaint(layer);
    // A layer just copied may hold no shape yet, so it is given the visible extent as its own.
    layer.SetExtent(GIS->VisibleExtent());
    layer.SetVisible(true);
    gis::TGIS_ParamsSection& p = layer.Params();
    const QColor blue(0, 0, 255);
    const QString name = layer.Name;
    if (name.compare(QLatin1String("QVEditingLayerLabel"), Qt::CaseInsensitive) == 0) {
        p.Marker.Size = 0;
        p.Marker.Color = Qt::white;
        p.Marker.Pattern = gis::gisBsClear;
        p.Marker.OutlineWidth = 0;
        p.Label.Value.clear();
        p.Label.Field = QStringLiteral("TEXT");
        p.Label.FontColor = Qt::black;
        p.Label.Color = Qt::black;
        p.Label.FontSize = 14;
        p.Label.Position = gis::gisLabelPositionMiddleCenter;
        p.Label.Alignment = gis::gisLabelAlignmentCenter;
        p.Label.Allocator = true;
    } else if (name.compare(QLatin1String("QVEditingLayerPoint"), Qt::CaseInsensitive) == 0) {
        p.Marker.Size = -5;
        p.Marker.Color = blue;
        p.Marker.Pattern = gis::gisBsSolid;
        p.Marker.Style = gis::gisMarkerStyleCircle;
    } else if (name.compare(QLatin1String("QVEditingLayerZone"), Qt::CaseInsensitive) == 0) {
        p.Area.Pattern = gis::gisBsSolid;
        p.Area.Color = blue;
    } else if (name.compare(QLatin1String("QVEditingLayerLine"), Qt::CaseInsensitive) == 0) {
        p.Line.Style = gis::gisPsSolid;
        p.Line.OutlineWidth = 2;
        p.Line.Color = blue;
    }
}

// Goes through the layers of the opened project, finds the code of each vector layer, replaces the
// product's file layers by copies in memory and wraps them. Codes the caller has to know about are
// added to met. The other layers, and those of codes 30, 80 and 90, get an entry in the layers
// menu, where the user can hide them.
bool TQrvMainControl::projectLayerPass(QList<int>& met) {
    qvcarto::TTtkgpParams ttkgp;
    const QString project = ParamDict.value(QStringLiteral("ZAZ_PROJET"));
    const QStringList masked = userContext->getMaskedLayer();
    for (int i = GIS->ItemsCount() - 1; i >= 0; --i) {
        std::shared_ptr<gis::TGIS_Layer> layer = GIS->Items(i);
        auto vec = std::dynamic_pointer_cast<gis::TGIS_LayerVector>(layer);
        // Stays -1 for a raster layer or one the parameters do not know. The four editing layers
        // are known by their names and have fixed codes; the others get theirs from the project's
        // parameters.
        int code = -1;
        QString kind;
        const QString name = layer->Name;
        auto is = [&](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
        const bool editing = is("QVEditingLayerLabel") || is("QVEditingLayerPoint") ||
                             is("QVEditingLayerLine") || is("QVEditingLayerZone");
        if (vec) {
            if (is("QVEditingLayerLabel")) {
                kind = QStringLiteral("Etiquettes");
                code = 100;
            } else if (is("QVEditingLayerPoint")) {
                kind = QStringLiteral("Habillage Point");
                code = 110;
            } else if (is("QVEditingLayerLine")) {
                kind = QStringLiteral("Habillage Ligne");
                code = 120;
                // The key is built like the others, "ZAZ_" + kind + "_NOM_JOINT_COUCHE", so it
                // holds the space of the kind given two lines above. Changing the kind means
                // changing the key.
                ParamDict.setValue(QStringLiteral("ZAZ_Habillage Ligne_NOM_JOINT_COUCHE"), QStringLiteral("id_carto"));
            } else if (is("QVEditingLayerZone")) {
                kind = QStringLiteral("Habillage Zone");
                code = 130;
                ParamDict.setValue(QStringLiteral("ZAZ_Habillage Zone_NOM_JOINT_COUCHE"), QStringLiteral("id_carto"));
            } else {
                kind = getLayerKind(ParamDict, name);
                code = getLayerTypeCode(ParamDict, name);
            }
        }
        WriteToLog(QStringLiteral("<ChargeCarto> Nom couche lue dans projet :") + name);
        if (code == 60 || code == 70) {
            WriteToLog(QStringLiteral("<ChargeCarto> Hide layer :") + name);
            // Hidden through its sections; the layer itself stays in the project and in the
            // viewer.
            for (int s = 0; s < layer->ParamsList.Count(); ++s)
                layer->ParamsList[s].Visible = false;
        }
        if (isOneOf(code, {0, 20, 30, 80, 90}) && !met.contains(code))
            met << code;
        // The codes that get a copy and a wrapper: 0 to 59 and the listed ones. 60 and 70, hidden
        // above, and 80 are not among them.
        const bool product = (code >= 0 && code <= 59) || isOneOf(code, {90, 100, 110, 120, 130, 200});
        if (vec && product) {
            vec->UseRTree = true;
            QVLayerCarto* wrapper = nullptr;
            std::unique_ptr<QVLayerCarto> fresh;
            const bool external = vec->Tag == 1;
            if (external) {
                lastSortFlag = false;
                // The wrapper was made by layerSetPass; a second one would join and draw the same
                // layer twice.
                wrapper = getLayerByType(code);
            } else {
                lastSortFlag = true;
                const QString path = vec->Path;
                const int epsg = ttkgp.getProjectionCode(QFileInfo(path).fileName(), project);
                // The sections, like the z order below, are read before the viewer lets the file's
                // layer go. The memory copy is then added, gets the sections back and returns to
                // the same place, so the project's look and drawing order are kept.
                const QStringList saved = vec->ParamsList.SaveToStrings();
                auto mem = memoryCopyOf(*vec, epsg);
                const int z = GIS->ZOrder(vec.get());
                GIS->Delete(name);
                GIS->Add(mem);
                mem->ParamsList.LoadFromStrings(saved);
                GIS->SetZOrder(mem.get(), z);
                vec = mem;
                layer = mem;
                fresh = std::make_unique<QVLayerCarto>();
                fresh->setShapeFilePath(path);
            }
            if (isOneOf(code, {20, 30, 200}))
                miniMapLayers.insert(kind, vec);
            // The selection flag starts false everywhere: the field is added when the layer lacks
            // it, and otherwise the shapes stored as selected are reset, so that no selection
            // survives from an earlier session.
            if (code == 0 || code == 50 || editing) {
                if (vec->FindField(QStringLiteral("QV_SELECT")) < 0) {
                    vec->Lock();
                    vec->AddField(QStringLiteral("QV_SELECT"), gis::gisFieldTypeBoolean, 1);
                    vec->Unlock();
                } else {
                    for (gis::TGIS_Shape* s : vec->Loop(gis::GisWholeWorld(), QStringLiteral("QV_SELECT = true")))
                        s->SetField(QStringLiteral("QV_SELECT"), false);
                }
            }
            if (editing)
                styleEditingLayer(*vec);
            if (fresh) {
                const QString path = fresh->getShapeFilePath();
                fresh->initLayer(code, kind, vec, ParamDict, true, nullptr, userContext.get());
                // Set again after initLayer, so that the wrapper ends with the path of the
                // project's file whatever initLayer did with the one it had.
                fresh->setShapeFilePath(path);
                fresh->setStoredLegend();
                // The plain pointer stays good after the move: moving a unique_ptr changes its
                // owner, not the place of the object.
                wrapper = fresh.get();
                ListLayersCarto.push_back(std::move(fresh));
            }
            if (wrapper)
                wrapper->setMapPosition(GIS->ZOrder(vec.get()));
        }
        if (!vec || isOneOf(code, {-1, 30, 80, 90})) {
            // The masked list holds what the menu shows, the caption, or the name of a layer
            // without one. The same choice is made in addLayerMenuItem.
            const bool visible = !masked.contains(layer->Caption.isEmpty() ? layer->Name : layer->Caption);
            if (!visible)
                layer->SetVisible(false);
            addLayerMenuItem(layer.get(), QStringLiteral("Layer%1").arg(i), false, true);
        }
    }
    return true;
}

// Completes the wrappers that the project does not give directly. A project with bays but no
// buildings uses the bay layer for both, and a project with buildings also gets a columbarium
// layer of code 1, drawn in an overlay. The parameters are set before each initLayer, which is
// given the dictionary.
void TQrvMainControl::addBaysAndBuildings(bool baysMet) {
    if (baysMet) {
        QVLayerCarto* bays = getLayerByType(90);
        if (bays && !getLayerByType(50)) {
            const QString join = ParamDict.value(QStringLiteral("ZAZ_TRAVEE_NOM_JOINT_COUCHE"));
            // The bays' join field serves as both the join field and the label field of the
            // buildings. The new wrapper shares the bays' layer, outside reader and place in the
            // map; nothing is copied.
            ParamDict.setValue(QStringLiteral("ZAZ_BATI_NOM_JOINT_COUCHE"), join);
            ParamDict.setValue(QStringLiteral("ZAZ_BATI_NOM_CHAMP_LIBELLE"), join);
            auto buildings = std::make_unique<QVLayerCarto>();
            buildings->initLayer(50, QStringLiteral("BATI"), bays->getLayer(), ParamDict, lastSortFlag,
                                 bays->getExternalLayer(), userContext.get());
            buildings->setStoredLegend();
            buildings->setMapPosition(bays->getMapPosition());
            ListLayersCarto.push_back(std::move(buildings));
        }
        _bays.setManager(cartoServices().bayManager([this](const QString& t) { WriteToLog(t); }));
        _bays.manager()->init(userContext.get(), &ParamDict, bays, GIS);
        _bays.manager()->calculateEmpl();
    }
    if (getLayerByType(50)) {
        overlays.prepareOverlay(*GIS, QStringLiteral("BuildingLayer"), LEVEL_ZOOM1);
        ParamDict.setValue(QStringLiteral("ZAZ_COLOMBARIUM_NOM_JOINT_COUCHE"), QStringLiteral("ID_CARTO"));
        ParamDict.setValue(QStringLiteral("ZAZ_COLOMBARIUM_NOM_JOINT_BASE"), QStringLiteral("ID_CARTO_EMPL"));
        ParamDict.setValue(QStringLiteral("ZAZ_COLOMBARIUM_NOM_VIEW_BDD"), QStringLiteral("KM_CARTO_EMPL"));
        auto columbarium = std::make_unique<QVLayerCarto>();
        // The columbarium has no file of its own. Its shapes live in the BuildingLayer overlay
        // prepared above, and the three parameters tie its ID_CARTO field to ID_CARTO_EMPL of the
        // location table.
        columbarium->initLayer(1, QStringLiteral("COLOMBARIUM"),
                               TMapOverlays::overlayLayer(*GIS, QStringLiteral("BuildingLayer")),
                               ParamDict, true, nullptr, userContext.get());
        columbarium->setStoredLegend();
        ListLayersCarto.push_back(std::move(columbarium));
    }
}

// Reads the works zones from the database when the project has no such layer. The steps can fail
// in three ways, an exception, a false from initLayer, or a layer that is missing or has no field;
// each leaves its cause in reason, and one place below reports it. A false answer ends the load of
// the map.
bool TQrvMainControl::addWorksLayerFromDatabase() {
    const QString table = borneConnected ? QStringLiteral("KM_COUCHE_TRAV") : QStringLiteral("BI_COUCHE_TRAV");
    const QString fid = borneConnected ? QStringLiteral("ID") : QStringLiteral("ID_C");
    auto works = std::make_shared<qvcarto::WKBLayer>();
    std::shared_ptr<gis::TGIS_LayerVector> layer;
    QString reason;
    bool ok = false;
    try {
        ok = works->initLayer(connectionText, QStringLiteral("GEOMETRIE"), fid, table,
                              borneConnected ? QStringLiteral("CD_T") : QStringLiteral("ID_T"),
                              schemaPrefix(ParamDict), userContext.get(), nullptr, true);
    } catch (const std::exception& e) {
        reason = messageOf(e);
    }
    if (ok) {
        try {
            layer = works->getLayer(gis::GisWholeWorld(), GIS, table);
        } catch (const std::exception& e) {
            reason = messageOf(e);
        }
        if (!layer || works->getFields().isEmpty()) {
            // The text of an exception is more precise and goes first; the reader's own message
            // serves when nothing was thrown.
            if (reason.isEmpty())
                reason = works->getErrorMessage();
            ok = false;
        }
    } else if (reason.isEmpty()) {
        reason = works->getErrorMessage();
    }
    if (!ok) {
        // The host is told why, as for every other failure of the load.
        const QString text = QStringLiteral("Problème lors de l'ouverture de la couche ") + table +
                             QStringLiteral(" :") + reason;
        FerrorMessageBuffer = text;
        WriteToLog(text);
        SendErrorMessage(text);
        return false;
    }
    WriteToLog(QStringLiteral("<ChargeCarto> Layer Travaux initialized"));
    if (GIS->ZOrder(layer.get()) < 0) // the reader puts its layer in the viewer itself
        GIS->Add(layer);
    WriteToLog(QStringLiteral("<ChargeCarto> Layer Travaux loaded in map"));
    layer->Caption = QStringLiteral("Travaux");
    layer->UseRTree = true;
    // The field name depends on the table chosen above, so the parameters are written here, before
    // the wrapper that is given them.
    ParamDict.setValue(QStringLiteral("ZAZ_TRAVAUX_NOM_JOINT_COUCHE"), fid);
    ParamDict.setValue(QStringLiteral("ZAZ_TRAVAUX_NOM_JOINT_BASE"), QStringLiteral("ID"));
    ParamDict.setValue(QStringLiteral("ZAZ_TRAVAUX_NOM_VIEW_BDD"), table);
    auto wrapper = std::make_unique<QVLayerCarto>();
    wrapper->initLayer(80, QStringLiteral("TRAVAUX"), layer, ParamDict, false, works, userContext.get());
    ListLayersCarto.push_back(std::move(wrapper));
    WriteToLog(QStringLiteral("<ChargeCarto> Layer Travaux referenced"));
    if (GIS->ItemsCount() > 1)
        addLayerMenuItem(layer.get(), QStringLiteral("Layer%1").arg(GIS->ItemsCount() - 1), true, false);
    return true;
}

// Settles the scale at which the map passes from divisions to single locations. The project's
// minimum scale for the location file wins; when that is practically zero and there are divisions,
// ZAZ_ZOOM_DECOUPAGE takes over, and both wrappers are given the result so that one appears where
// the other ends.
void TQrvMainControl::computeZoomThreshold() {
    qvcarto::TTtkgpParams ttkgp;
    QVLayerCarto* locations = getLayerByType(0);
    const QString project = ParamDict.value(QStringLiteral("ZAZ_PROJET"));
    LEVEL_ZOOM1 = ttkgp.getMinScaleLayer(
        QFileInfo(locations ? locations->getShapeFilePath() : QString()).fileName(), project);
    QVLayerCarto* divisions = getLayerByType(20);
    if (LEVEL_ZOOM1 <= 1e-6 && divisions) {
        // A division layer without shapes has nothing to show below the threshold, so the value
        // stays near zero and the locations remain visible at small scales.
        if (divisions->getLayer() && divisions->getLayer()->GetShapeCount() > 0)
            LEVEL_ZOOM1 = qvcarto::strToFloatAnySep(ParamDict.value(QStringLiteral("ZAZ_ZOOM_DECOUPAGE")));
        divisions->setZoomThreshold(LEVEL_ZOOM1, ParamDict);
        if (locations)
            locations->setZoomThreshold(LEVEL_ZOOM1, ParamDict);
    }
    WriteToLog(QStringLiteral("<ChargeCarto> Level Zoom = ") + qvcarto::floatToStrDot(LEVEL_ZOOM1));
}

bool TQrvMainControl::connectJoin() {
    // A new connection text (another database) makes a new join; the same one keeps it.
    if (!joinConnection.isEmpty() && joinConnection == connectionText)
        return true;
    // Emptied before the attempt: joinConnection names a connection that has worked, and after a
    // failure it must not match, or the next call would answer true without trying.
    joinConnection.clear();
    ado::Connection* connection = nullptr;
    try {
        connection = qvcarto::Connection::getConnection(connectionText);
    } catch (const std::exception&) {
        connection = nullptr;
    }
    if (!connection)
        return false;
    joinConnection = connectionText;
    return true;
}

// Answers the first wrapper of the code, or null, which callers have to test for optional codes.
// The list keeps the ownership, so the pointer must not be held over a ChargeCarto, which clears
// the list.
QVLayerCarto* TQrvMainControl::getLayerByType(int code) const {
    for (const auto& w : ListLayersCarto)
        if (w->typeLayerKalmora() == code)
            return w.get();
    return nullptr;
}

// ---------------------------------------------------------------- cemeteries and lists

bool TQrvMainControl::getCemeteryList(QString& out) {
    // Builds the extent of each cemetery from the shapes of layer 30, and the list of their ids
    // joined with commas. Without that layer the list is empty and the answer is still true.
    // ZoomToCemeteryLayer does nothing until this has run once.
    lstCemeteryExtent.clear();
    cemeteryListBuilt = true;
    out.clear();
    QVLayerCarto* cemetery = getLayerByType(30);
    if (cemetery && cemetery->getLayer()) {
        const auto layer = cemetery->getLayer();
        // The map is left unrotated here; ZoomToCemeteryLayer sets the angle of the current
        // cemetery again.
        GIS->SetRotationAngle(0);
        GIS->SetRotationPoint(layer->ProjectedExtent().center());
        const QString field = cemetery->champJointureCouche();
        const int index = layer->FindField(field);
        for (gis::TGIS_Shape* s : layer->Loop()) {
            if (index < 0)
                break;
            const auto type = layer->FieldInfo(index).FieldType;
            if (type != gis::gisFieldTypeString && type != gis::gisFieldTypeNumber)
                continue;
            const QVariant v = s->GetField(field);
            // A numeric id goes through a whole number so that 12.0 is written "12", the form in
            // which the id is looked up later.
            const QString value = type == gis::gisFieldTypeNumber ? QString::number(v.toLongLong()) : v.toString();
            if (value.isEmpty())
                continue;
            // The first cemetery met becomes the current one, unless a choice was already made.
            if (currentCimetery.isEmpty())
                currentCimetery = value;
            const gis::TGIS_Extent e = s->ProjectedExtent();
            auto it = lstCemeteryExtent.find(value);
            if (it != lstCemeteryExtent.end()) {
                // A cemetery can be drawn in several shapes. Its extent grows to hold them all and
                // its id is listed once: shapes A, B and A give "A,B," and, after the last comma
                // is cut, "A,B".
                it->include(e);
            } else {
                lstCemeteryExtent.insert(value, e);
                out += value + QLatin1Char(',');
            }
            WriteToLog(QStringLiteral("<getCemeteryList> cemetery name=%1 extent XMin=%2 XMax=%3 YMin=%4 YMax=%5")
                           .arg(value, qvcarto::floatToStrDot(e.XMin), qvcarto::floatToStrDot(e.XMax),
                                qvcarto::floatToStrDot(e.YMin), qvcarto::floatToStrDot(e.YMax)));
        }
        WriteToLog(QStringLiteral("<getCemeteryList> currentCimetery =") + currentCimetery);
    }
    if (out.endsWith(QLatin1Char(',')))
        out.chop(1);
    WriteToLog(QStringLiteral("<getCemeteryList> values =") + out);
    return true;
}

// Frames the current cemetery, turned by its own angle, forbids the view to leave it, and
// recalculates the steps of the zoom bar from the zoom reached. It is the place where a change of
// cemetery takes effect.
void TQrvMainControl::ZoomToCemeteryLayer() {
    if (!cemeteryListBuilt || !GIS)
        return;
    // An id without an extent shows the whole map.
    gis::TGIS_Extent e = lstCemeteryExtent.value(currentCimetery, GIS->Extent());
    WriteToLog(QStringLiteral("<ZoomToCemeteryLayer> cemetery name=%1 extent XMin=%2 XMax=%3 YMin=%4 YMax=%5")
                   .arg(currentCimetery, qvcarto::floatToStrDot(e.XMin), qvcarto::floatToStrDot(e.XMax),
                        qvcarto::floatToStrDot(e.YMin), qvcarto::floatToStrDot(e.YMax)));
    // An XMax over 180 cannot be a longitude in degrees, so the map is in projected units and the
    // margin is 8 of them; otherwise the margin is a small fraction of a degree.
    const double grow = e.XMax > 180 ? 8 : 0.00010751;
    e = gis::GisExtent(e.XMin - grow, e.YMin - grow, e.XMax + grow, e.YMax + grow);
    const double previousAngle = GIS->RotationAngle();
    // The angle goes back to 0 before the turning point moves to the middle of the cemetery; the
    // new angle is then set around that point.
    GIS->SetRotationAngle(0);
    GIS->SetRotationPoint(e.center());
    const int rotation = userContext ? userContext->getRotationForCemetery(currentCimetery) : 0;
    // The user context gives degrees and 0 or less means no rotation. The viewer wants radians: 90
    // becomes about 1.57.
    mapOrientation = rotation > 0 ? rotation : 0;
    GIS->SetRotationAngle(mapOrientation * M_PI / 180.0);
    // A turned map needs the extent that encloses the turned rectangle, or the corners would be
    // cut off.
    const gis::TGIS_Extent shown = GIS->RotationAngle() != 0 ? GIS->RotatedExtent(e) : e;
    GIS->RestrictedExtent = shown;
    GIS->SetVisibleExtent(shown);
    if (frmMiniMap)
        frmMiniMap->setExtentCemetery(e);
    _maxZoom = GIS->Zoom();
    // Counts the steps of a quarter between the framed zoom and 600. From 300 the values are 300,
    // 375, 468.75 and 585.9, so the bar gets 4 steps. The test for more than 0 matters: a zoom of
    // 0 would stay 0 and the loop would not end. With a count of 0 the widget refuses the new
    // maximum and keeps the former one.
    _maxZoomCursor = 0;
    for (double z = _maxZoom; z > 0 && z < 600; z *= 5.0 / 4.0)
        ++_maxZoomCursor;
    // The slider's own event must not zoom again: its old position goes first.
    oldZoomPos = 0;
    if (mapCtrl) {
        mapCtrl->SetMax(_maxZoomCursor);
        mapCtrl->SetPosition(0);
    }
    afterCemeteryFramed(previousAngle);
}

// Lists the names of the vector layers in viewer order, leaving out the internal Symbologie
// overlay. A missing map or an empty one is told to the user in a box and answers false with an
// empty list.
bool TQrvMainControl::getLayerList(QString& out) {
    out.clear();
    if (!GIS) {
        dialogs::MessageDlg(QStringLiteral("La carte n'est pas instanciée"), dialogs::mtError,
                            dialogs::MsgDlgButtons{dialogs::mbOK});
        return false;
    }
    if (GIS->ItemsCount() == 0) {
        dialogs::MessageDlg(QStringLiteral("Aucune couche n'a été trouvée dans la carte"),
                            dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
        return false;
    }
    QStringList names;
    for (int i = 0; i < GIS->ItemsCount(); ++i) {
        const auto l = GIS->Items(i);
        if (l->IsVector() && l->Name.compare(QLatin1String("Symbologie"), Qt::CaseInsensitive) != 0)
            names << l->Name;
    }
    out = names.join(QLatin1Char(','));
    return true;
}

// Takes the first vector layer of that name, whatever the case. An unknown layer or a missing map
// gives an empty list and still answers true, so the caller has to look at out.
bool TQrvMainControl::getFieldsList(const QString& layerName, QString& out) {
    out.clear();
    if (!GIS)
        return true;
    for (int i = 0; i < GIS->ItemsCount(); ++i) {
        auto vec = std::dynamic_pointer_cast<gis::TGIS_LayerVector>(GIS->Items(i));
        if (!vec || vec->Name.compare(layerName, Qt::CaseInsensitive) != 0)
            continue;
        QStringList names;
        for (const auto& f : vec->Fields())
            names << f.Name;
        out = names.join(QLatin1Char(','));
        break;
    }
    return true;
}

} // namespace mapdeck

// ---------------------------------------------------------------- menus and overlays

namespace mapdeck {

// A caption of "-" makes a separator, which still gets its name and tag like the others. The tag
// is kept as the action's data and read back by the click handlers and by loadChartInternal, as a
// theme or label number.
QAction* TQrvMainControl::addItem(QMenu* menu, const QString& name, const QString& caption, int tag,
                                  bool enabled, bool visible) {
    QAction* a = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    a->setParent(menu);
    a->setObjectName(name);
    a->setData(tag);
    a->setEnabled(enabled);
    a->setVisible(visible);
    return a;
}

QMenu* TQrvMainControl::addSubmenu(const QString& name, const QString& caption) {
    // Created as a child of the popup, which is how ChargeCarto finds the submenus to delete at
    // the next load.
    QMenu* sub = new QMenu(caption, _popup.menu());
    sub->setObjectName(name);
    // The menu and the action that opens it bear the same name, so code that walks the actions of
    // the popup meets it too.
    sub->menuAction()->setObjectName(name);
    _popup.menu()->addMenu(sub);
    return sub;
}

void TQrvMainControl::addFixedMenuItems() {
    addItem(_popup.menu(), QStringLiteral("deselect_all"), QStringLiteral("Désélectionner tout"), 0,
            false, true);
    addItem(_popup.menu(), QStringLiteral("open_entity"), QStringLiteral("Ouvrir..."), 0, false,
            true);
    addItem(_popup.menu(), QStringLiteral("zoom_to_entity"), QStringLiteral("Cadrer"), 0, false,
            true);
    addItem(_popup.menu(), QStringLiteral("view_all"), QStringLiteral("Tout voir"), 0, true, true);
    addItem(_popup.menu(), QStringLiteral("edit_entity"), QStringLiteral("Editer"), 0, false,
            false);
    addItem(_popup.menu(), QStringLiteral("edit_face_col"),
            QStringLiteral("Faces du columbarium..."), 0, false, false);
    addItem(_popup.menu(), QStringLiteral("copy_entity"), QStringLiteral("Copier"), 0, false,
            false);
    addItem(_popup.menu(), QStringLiteral("paste_entity"), QStringLiteral("Coller"), 0, false,
            false);
    addItem(_popup.menu(), QStringLiteral("delete_entity"), QStringLiteral("Supprimer"), 0, false,
            false);
    addItem(_popup.menu(), QStringLiteral("mini_map"), QStringLiteral("Mini carte"), 0, true, true);
    addSubmenu(QStringLiteral("layers"), QStringLiteral("Couches"));
}

// Puts the zoom bar at the right edge, centred in height if it fits and stretched otherwise. In a
// viewer of 800 by 600 it stands at x = 740 and y = 186 with its height of 227. In one 300 high
// the centred top would be 36, too near the edge, so it starts at 50 and is 240 high.
void TQrvMainControl::placeNavigationWidget() {
    if (!mapCtrl)
        return;
    // Height 227 (the width is held by the widget itself).
    mapCtrl->setGeometry(700, 50, 30, 227);
    const int w = GIS->width();
    const int h = GIS->height();
    int left = w <= 60 ? 10 : w - 60;
    int top = mapCtrl->y();
    int height = mapCtrl->height();
    const int centred = int(std::nearbyint(h / 2.0 - height / 2.0));
    if (height + 50 < h && centred > 50) {
        top = centred;
    } else {
        top = 50;
        height = h - 60;
    }
    // A viewer less than 60 high would give a negative height, so it is held at 0.
    mapCtrl->setGeometry(left, top, mapCtrl->width(), std::max(height, 0));
}

// Adds a tick box for a layer and makes the layer's visibility agree with it, from the user's
// masked list. A layer already in the menu, under the item's name or its own, is left untouched,
// visibility included. With sectionsToo the drawing sections follow as well.
void TQrvMainControl::addLayerMenuItem(gis::TGIS_Layer* layer, const QString& name, bool atTop,
                                       bool sectionsToo) {
    QMenu* layers = findMenu(QStringLiteral("layers"));
    if (!layers)
        return;
    for (QAction* a : layers->actions())
        if (a->objectName() == name || a->objectName() == layer->Name)
            return;
    const QString caption = layer->Caption.isEmpty() ? layer->Name : layer->Caption;
    const bool visible = !userContext || !userContext->getMaskedLayer().contains(caption);
    layer->SetVisible(visible);
    if (sectionsToo)
        for (int s = 0; s < layer->ParamsList.Count(); ++s)
            layer->ParamsList[s].Visible = visible;
    QAction* a = new QAction(caption, layers);
    a->setObjectName(name);
    a->setCheckable(true);
    a->setChecked(visible);
    // first() needs a list that is not empty, so the first item of an empty menu is simply added.
    if (atTop && !layers->actions().isEmpty())
        layers->insertAction(layers->actions().first(), a);
    else
        layers->addAction(a);
}

void TQrvMainControl::addRasterMenuItems() {
    QMenu* layers = findMenu(QStringLiteral("layers"));
    if (!layers)
        return;
    for (int i = GIS->ItemsCount() - 1; i >= 0; --i) {
        const auto layer = GIS->Items(i);
        if (layer->IsVector())
            continue;
        bool present = false;
        for (QAction* a : layers->actions())
            present = present || a->text() == layer->Name;
        if (!present)
            addLayerMenuItem(layer.get(), QStringLiteral("LayerRaster%1").arg(i), false, true);
    }
}

// Makes the checkable items of a menu exclusive; the separator and the plain commands in it are
// passed over.
void TQrvMainControl::checkOnly(QMenu* menu, QAction* item) {
    for (QAction* a : menu->actions())
        if (a->isCheckable())
            a->setChecked(a == item);
}

void TQrvMainControl::themeMenuClick(QAction* item) {
    // While the map loads the menu only shows the stored theme; the load applies it once the
    // join is connected.
    const int tag = item->data().toInt();
    WriteToLog(QStringLiteral("<themeMenuClick> theme=%1").arg(tag));
    if (!loading)
        loadAllCharts(tag);
    if (QMenu* theme = findMenu(QStringLiteral("theme")))
        checkOnly(theme, item);
    // The choice shown during a load comes from the user context itself, so it is neither stored
    // again nor announced to the host.
    if (loading)
        return;
    // Stored before the message, so that a host reacting to it finds the new theme.
    if (userContext)
        userContext->setSelectedTheme(tag);
    winmsg::SendMessage(FMsgHandle, kMsgTheme, 0, 0);
}

// Builds the theme, label and option submenus for the user's version and ticks the stored choices.
// The tags are the numbers used everywhere else: -1 for none, 0 to 8 for a theme, -2 and -3 for
// the separator and the date command, which cannot be ticked. It runs after the layers are
// wrapped, as the works theme is offered only when layer 80 exists.
void TQrvMainControl::addSubmenus() {
    const bool newer = userContext->isAppliVersionNewerThan(4, 2);
    const int selectedTheme = userContext->getSelectedTheme();
    QMenu* theme = addSubmenu(QStringLiteral("theme"), QStringLiteral("Thématique"));
    struct Item {
        const char* name;
        QString caption;
        int tag;
    };
    QList<Item> themes = {{"aucune", QStringLiteral("Aucune"), -1},
                          {"occupation", QStringLiteral("Occupation"), 0},
                          {"etat", QStringLiteral("Etat"), 2},
                          {"dangerosite", QStringLiteral("Dangerosité"), 3},
                          {"duree", QStringLiteral("Durée"), 4},
                          {"remarquable", QStringLiteral("Remarquable"), 5}};
    if (newer)
        themes << Item{"concessiontc", QStringLiteral("Types d'emplacements"), 7}
               << Item{"derniermouvement", QStringLiteral("Dernier mouvement"), 8};
    themes << Item{"separator", QStringLiteral("-"), -2}
           << Item{"echeance", QStringLiteral("Echéance au ") + dateReference.toString(QStringLiteral("dd/MM/yyyy")), 1};
    if (getLayerByType(80))
        themes << Item{"travaux",
                       QStringLiteral("Travaux au ") + dateReference.toString(QStringLiteral("dd/MM/yyyy - HH:mm")), 6};
    themes << Item{"date", QStringLiteral("Changer la date de référence..."), -3};
    for (const Item& it : themes) {
        QAction* a = addItem(theme, QString::fromLatin1(it.name), it.caption, it.tag, true, true);
        if (it.tag == -2 || it.tag == -3)
            continue;
        a->setCheckable(true);
        // "Aucune" is ticked to begin with. When the stored theme is reached, themeMenuClick
        // unticks it again, and the items added later start unticked.
        a->setChecked(it.tag == -1);
        QObject::connect(a, &QAction::triggered, a, [this, a] { themeMenuClick(a); });
        if (selectedTheme == it.tag)
            themeMenuClick(a);
    }

    QMenu* labels = addSubmenu(QStringLiteral("etiquettes"), QStringLiteral("Etiquettes"));
    QList<Item> labelItems = {{"aucuneetiquette", QStringLiteral("Aucune"), -1},
                              {"tousdefunts", QStringLiteral("Tous les défunts"), 0},
                              {"dernierinhume", QStringLiteral("Dernier inhumé"), 1},
                              {"numempllong", QStringLiteral("N° emplacement long"), 2},
                              {"numemplcourt", QStringLiteral("N° emplacement court"), 3},
                              {"numtitre", QStringLiteral("N° titre"), 4},
                              {"numconcession", QStringLiteral("N° de concession"), 5},
                              {"dateecheance", QStringLiteral("Date d'échéance"), 6}};
    if (newer)
        labelItems << Item{"concessionnaire", QStringLiteral("Concessionnaire"), 7}
                   << Item{"derniertitulaire", QStringLiteral("Dernier titulaire"), 8};
    const int selectedLabel = userContext->getSelectedLabel();
    // The item of an earlier load was deleted with its menu, so the pointer must not outlive it;
    // it stays null when the stored label is not offered.
    selectedLabelItem = nullptr;
    for (const Item& it : labelItems) {
        QAction* a = addItem(labels, QString::fromLatin1(it.name), it.caption, it.tag, true, true);
        a->setCheckable(true);
        a->setChecked(it.tag == -1);
        QObject::connect(a, &QAction::triggered, a, [this, labels, a] {
            checkOnly(labels, a);
            setLabelMode(a->data().toInt());
        });
        if (it.tag == selectedLabel)
            selectedLabelItem = a;
    }
    _popup.menu()->addSeparator();

    QMenu* options = addSubmenu(QStringLiteral("options"), QStringLiteral("Options"));
    QAction* smooth = addItem(options, QStringLiteral("smooth"), QStringLiteral("Lisser à l'écran"), 0, true, true);
    smooth->setCheckable(true);
    // The stored option works the other way round: a value of 1 means off, so a user with nothing
    // stored gets the item ticked.
    smooth->setChecked(userContext->getSelectedOPT(QStringLiteral("OPT1")) != 1);
    if (!GIS->CS.IsUnknown()) {
        QAction* scale = addItem(options, QStringLiteral("scale_visibility"), QStringLiteral("Barre d'échelle"), 0, true, true);
        scale->setCheckable(true);
        scale->setChecked(userContext->getSelectedOPT(QStringLiteral("OPT2")) != 1);
        if (GIS_Scale)
            GIS_Scale->setVisible(scale->isChecked());
    }
    QAction* rotate = addItem(options, QStringLiteral("rotate"), QStringLiteral("Rotation de la carte"), 0, true, true);
    rotate->setCheckable(true);
    rotate->setChecked(false);
}

// Writes the captions of the popup again, by object name. The two that carry the reference date
// are the ones that change, the due date as a day and the works with the time too. An item added
// to addSubmenus with a date in it has to be listed here as well. The caller makes sure that GIS
// exists.
void TQrvMainControl::recaption() {
    struct Caption {
        const char* name;
        QString text;
    };
    const bool newer = userContext && userContext->isAppliVersionNewerThan(4, 2);
    QList<Caption> captions = {
        {"deselect_all", QStringLiteral("Désélectionner tout")},
        {"open_entity", QStringLiteral("Ouvrir...")},
        {"zoom_to_entity", QStringLiteral("Cadrer")},
        {"view_all", QStringLiteral("Tout voir")},
        {"layers", QStringLiteral("Couches")},
        {"theme", QStringLiteral("Thématique")},
        {"aucune", QStringLiteral("Aucune")},
        {"occupation", QStringLiteral("Occupation")},
        {"etat", QStringLiteral("Etat")},
        {"dangerosite", QStringLiteral("Dangerosité")},
        {"duree", QStringLiteral("Durée")},
        {"remarquable", QStringLiteral("Remarquable")},
        {"echeance", QStringLiteral("Echéance au ") + dateReference.toString(QStringLiteral("dd/MM/yyyy"))},
        {"date", QStringLiteral("Changer la date de référence...")},
        {"etiquettes", QStringLiteral("Etiquettes")},
        {"aucuneetiquette", QStringLiteral("Aucune")},
        {"tousdefunts", QStringLiteral("Tous les défunts")},
        {"dernierinhume", QStringLiteral("Dernier inhumé")},
        {"numempllong", QStringLiteral("N° emplacement long")},
        {"numemplcourt", QStringLiteral("N° emplacement court")},
        {"numtitre", QStringLiteral("N° titre")},
        {"numconcession", QStringLiteral("N° de concession")},
        {"dateecheance", QStringLiteral("Date d'échéance")},
        {"options", QStringLiteral("Options")},
        {"smooth", QStringLiteral("Lisser à l'écran")},
        {"rotate", QStringLiteral("Rotation de la carte")},
    };
    if (newer)
        captions << Caption{"concessiontc", QStringLiteral("Types d'emplacements")}
                 << Caption{"derniermouvement", QStringLiteral("Dernier mouvement")}
                 << Caption{"concessionnaire", QStringLiteral("Concessionnaire")}
                 << Caption{"derniertitulaire", QStringLiteral("Dernier titulaire")};
    if (getLayerByType(80))
        captions << Caption{"travaux", QStringLiteral("Travaux au ") +
                                           dateReference.toString(QStringLiteral("dd/MM/yyyy - HH:mm"))};
    if (!GIS->CS.IsUnknown())
        captions << Caption{"scale_visibility", QStringLiteral("Barre d'échelle")};
    for (const Caption& c : captions) {
        const QString name = QString::fromLatin1(c.name);
        // Menus are tried first, because the action that opens a submenu bears the same name as
        // the submenu.
        if (QMenu* m = findMenu(name))
            m->setTitle(c.text);
        else if (QAction* a = findItem(name))
            a->setText(c.text);
    }
}

void TQrvMainControl::refreshMap() {
    if (!GIS)
        return;
    recaption();
    WriteToLog(QStringLiteral("[refreshMap] START"));
    // The host saved something: the view is joined again, each plot in its class of now.
    previousVisibleExtent = gis::GisNoWorld();
    GISExtentChange();
    // Tested again because GISExtentChange may let events run, during which the viewer can be
    // closed.
    if (!GIS)
        return;
    GIS->InvalidateWholeMap();
    if (ColumbariumFaceView* face = columbariumFaceView()) {
        if (face->isVisible()) {
            face->refreshColumbFace();
            WriteToLog(QStringLiteral("[refreshMap] refresh columbarium"));
        }
    }
}

// ---------------------------------------------------------------- projects and updates

bool TQrvMainControl::loadProject(const QString& path) {
    // The handlers use the wrappers and the join of the former map, so they are taken off before
    // another project is opened. They stay off whatever the result; ChargeCarto binds the extent
    // and paint handlers again.
    if (GIS) {
        GIS->OnMouseDown = nullptr;
        GIS->OnMouseWheelDown = nullptr;
        GIS->OnMouseWheelUp = nullptr;
        GIS->OnMouseMove = nullptr;
        GIS->OnMouseUp = nullptr;
        GIS->OnKeyDown = nullptr;
        GIS->OnKeyUp = nullptr;
        GIS->OnAfterPaint = nullptr;
        GIS->OnVisibleExtentChange = nullptr;
    }
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        FerrorMessageBuffer = QStringLiteral("Impossible de trouver le projet TatukGIS");
        SendErrorMessage(FerrorMessageBuffer);
        return false;
    }
    try {
        if (!GIS)
            throw std::runtime_error("la carte n'est pas construite");
        GIS->Open(path);
        ParamDict.clear();
        if (!readProjectParams(GIS->ProjectFile(), ParamDict, [this](const QString& m) {
                dialogs::MessageDlg(m, dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
                SendErrorMessage(m);
            }))
            return false;
        userContext = std::make_unique<qvcarto::TUserContext>();
        userContext->setLoggerMode(ParamDict.value(QStringLiteral("ZAZ_LOGGER")));
        // Written after the parameters are read into the emptied dictionary, so that the path
        // given by the caller is the one that stays.
        ParamDict.setValue(QStringLiteral("ZAZ_PROJET"), path);
        return true;
    } catch (const std::exception& e) {
        FerrorMessageBuffer = QStringLiteral("Problème lors de l'ouverture du projet") + messageOf(e);
        WriteToLog(QStringLiteral("<LoadProject> Error :") + FerrorMessageBuffer);
        SendErrorMessage(FerrorMessageBuffer);
        return false;
    }
}

bool TQrvMainControl::testValidTatukProject(const QString& text) {
    QString path = text;
    QString version;
    // The text may be a path alone or a path and a version, as in C:/map.ttkgp;04.02.17. Just the
    // first five characters of the version count, here 04.02. Any other number of parts leaves the
    // whole text as the path.
    if (text.contains(QLatin1Char(';'))) {
        const QStringList parts = splitQuoted(text, u';');
        if (parts.size() == 2) {
            path = parts[0];
            version = parts[1].left(5);
        }
    }
    if (!QFileInfo::exists(path)) {
        FerrorMessageBuffer = QStringLiteral("Impossible de trouver le projet TatukGIS");
        SendErrorMessage(FerrorMessageBuffer);
        dialogs::MessageDlg(FerrorMessageBuffer, dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
        return true;
    }
    const gis::GisIniFile ini(path);
    const QString k = QStringLiteral("KALMORA");
    for (const char* key : {"NAME_EMPLACEMENT", "NAME_DECOUP1", "FLD_EMPLACEMENT_ID_CARTO", "FLD_DECOUP1_NOM"})
        if (ini.readString(k, QString::fromLatin1(key)).isEmpty())
            return false;
    const QString projectVersion = ini.readString(k, QStringLiteral("VERSION_KALMORA"));
    if (projectVersion.isEmpty())
        return false;
    // Without a wanted version any 04 project is accepted. With 04.02 asked for, a project of
    // 04.02.17 passes and one of 04.03.01 does not.
    if (version.isEmpty() ? !projectVersion.startsWith(QLatin1String("04"))
                          : projectVersion.left(5) != version)
        return false;
    const QDir folder = QFileInfo(path).absoluteDir();
    const gis::GisIniFile tc(folder.filePath(QStringLiteral("TOMBE_TC.ini")));
    if (tc.readString(QStringLiteral("TatukGIS Layer 3"), QStringLiteral("Area.Color")).isEmpty())
        return false;
    // The project needs something to draw on: the zones shapefile, or at least one layer-set file
    // in its folder.
    if (!QFileInfo::exists(folder.filePath(QStringLiteral("HabillageKMW_Zones.shp"))) &&
        folder.entryList({QStringLiteral("*.ttkwp"), QStringLiteral("*.ttkls")}, QDir::Files).isEmpty())
        return false;
    const QString config = QFileInfo(qvcarto::getModuleFileName()).absolutePath() +
                           QStringLiteral("/ParamCarto/appconfig.json");
    QFile file(config);
    // An installation without the editor's settings file has no tools to check, and the project is
    // accepted at this point.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    // Unreadable JSON, or no tools: the editor could not work, so the project is not ready.
    if (!doc.isObject() || !doc.object().value(QStringLiteral("tools")).isArray())
        return false;
    // With the three tools listed once each the count is 3; if one is absent it is 2 and the
    // project is refused.
    int count = 0;
    for (const QJsonValue& tool : doc.object().value(QStringLiteral("tools")).toArray()) {
        const QString name = tool.toObject().value(QStringLiteral("name")).toString();
        for (const char* wanted : {"emplacement_rectangulaire_zone", "emplacement_polygone_zone", "polyline"})
            if (name.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0)
                ++count;
    }
    return count == 3;
}

bool TQrvMainControl::copyUpdateSet(QVLayerCarto& wrapper, const QString& editionFolder) {
    const QFileInfo file(wrapper.getShapeFilePath());
    const QString folder = file.absolutePath();
    const QString stem = file.completeBaseName();
    const QStringList updates = stemFiles(editionFolder, stem);
    // Copies first, under temporary names; the layer's files are replaced only when every copy
    // is there, so that a failed copy leaves the layer as it was.
    QStringList temporaries;
    bool ok = true;
    for (const QString& name : updates) {
        const QString source = editionFolder + QLatin1Char('/') + name;
        const QString target = folder + QLatin1Char('/') + name + QStringLiteral(".kmupdate");
        // QFile::copy does not overwrite, so a temporary file left by an interrupted run would
        // make this copy fail.
        QFile::remove(target);
        if (!QFile::copy(source, target)) {
            WriteToLog(QStringLiteral("<loadMapUpdates> Impossible de copier le fichier :") + source +
                       QStringLiteral(" vers ") + folder + QLatin1Char('/') + name);
            ok = false;
            break;
        }
        temporaries << target;
    }
    if (!ok) {
        for (const QString& t : temporaries)
            QFile::remove(t);
        return false;
    }
    // The whole old set goes, including parts that the update does not bring: an old index or code
    // page file would describe shapes that are no longer there. The new copies are not caught,
    // since for TOMBE.shp.kmupdate the extension is shp.kmupdate, which is not in the list.
    for (const QString& name : stemFiles(folder, stem)) {
        const QString path = folder + QLatin1Char('/') + name;
        if (!QFile::remove(path))
            WriteToLog(QStringLiteral("<loadMapUpdates> Impossible de supprimer le fichier ") + path);
    }
    for (const QString& t : temporaries) {
        // TOMBE.shp.kmupdate becomes TOMBE.shp again. QFile::rename does not replace an existing
        // file, which is why the old set was removed first.
        const QString target = t.left(t.size() - int(strlen(".kmupdate")));
        if (!QFile::rename(t, target))
            WriteToLog(QStringLiteral("<loadMapUpdates> Impossible de copier le fichier :") + t +
                       QStringLiteral(" vers ") + target);
    }
    return true;
}

// Reads a wrapper's file again and puts a new memory copy in the place of the old layer, with the
// same name, caption, z order and the sections passed in. Callers save those sections beforehand,
// because a layer read from the file does not have the project's symbology. A path that gives no
// vector layer leaves the map as it was.
void TQrvMainControl::reloadWrapperLayer(QVLayerCarto& wrapper, const QStringList& savedParams) {
    const QString path = wrapper.getShapeFilePath();
    const auto old = wrapper.getOriginalLayer();
    const QString name = old ? old->Name : QFileInfo(path).completeBaseName();
    // Read before the old layer leaves the viewer; a negative value means it was not there, and
    // the new one then stays where Add puts it.
    const int z = old ? GIS->ZOrder(old.get()) : 0;
    const auto file = std::dynamic_pointer_cast<gis::TGIS_LayerVector>(gis::GisCreateLayer(path));
    if (!file)
        return;
    file->Path = path;
    file->Open();
    file->Name = name;
    qvcarto::TTtkgpParams ttkgp;
    auto mem = memoryCopyOf(*file, ttkgp.getProjectionCode(QFileInfo(path).fileName(),
                                                          ParamDict.value(QStringLiteral("ZAZ_PROJET"))));
    mem->Name = name;
    if (old)
        mem->Caption = old->Caption;
    GIS->Delete(name);
    GIS->Add(mem);
    if (z >= 0)
        GIS->SetZOrder(mem.get(), z);
    mem->ParamsList.LoadFromStrings(savedParams);
    wrapper.setLayer(mem);
    wrapper.actualise();
}

// Brings in the layer files that were placed in the Edition folder beside the originals. For each
// wrapper with a file it compares the two versions, copies the set over the original and reloads
// the layer; what depends on the layers is then recalculated once, after the loop. Wrappers
// without a file, such as those read from a database, are passed over.
void TQrvMainControl::loadMapUpdates() {
    WriteToLog(QStringLiteral("<loadMapUpdates> START"));
    if (!GIS)
        return;
    WriteToLog(QStringLiteral("<loadMapUpdates> start copy"));
    bool decoupUpdate = false;
    for (auto& w : ListLayersCarto) {
        const auto layer = w->getOriginalLayer();
        const QStringList saved = layer ? layer->ParamsList.SaveToStrings() : QStringList();
        const QString path = w->getShapeFilePath();
        if (path.isEmpty())
            continue;
        const QFileInfo file(path);
        const QString edition = file.absolutePath() + QStringLiteral("/Edition");
        const QString copy = edition + QLatin1Char('/') + file.fileName();
        if (!QFileInfo(edition).isDir() || !QFileInfo::exists(copy))
            continue;
        const auto a = qvcarto::fileCRC32(copy);
        const auto b = qvcarto::fileCRC32(path);
        // Skipped only when the checksum, the size and the modification time all agree: a
        // different date is enough to load the file again.
        if (a.checksum == b.checksum && a.byteCount == b.byteCount &&
            QFileInfo(copy).lastModified() == file.lastModified())
            continue;
        WriteToLog(QStringLiteral("<loadMapUpdates> Update File: ") + file.absolutePath() +
                   QLatin1Char('/') + file.fileName());
        GIS->Lock();
        try {
            // When the copy fails the original files are unchanged, and the reload simply reads
            // them again.
            copyUpdateSet(*w, edition);
            reloadWrapperLayer(*w, saved);
        } catch (const std::exception& e) {
            WriteToLog(QStringLiteral("<loadMapUpdates> ") + messageOf(e));
        }
        // Placed after the catch, so that a failed reload does not leave the viewer locked.
        GIS->Unlock();
        if (w->typeLayerKalmora() == 20)
            decoupUpdate = true;
    }
    previousVisibleExtent = gis::GisNoWorld();
    GIS->InvalidateWholeMap();
    if (decoupUpdate) {
        WriteToLog(QStringLiteral("<loadMapUpdates> decoupUpdate"));
        if (QVLayerCarto* divisions = getLayerByType(20)) {
            QVLayerCarto* locations = getLayerByType(0);
            // New divisions can change which threshold applies: with shapes the project's division
            // zoom, without any the minimum scale of the locations.
            if (divisions->getLayer() && divisions->getLayer()->GetShapeCount() > 0)
                LEVEL_ZOOM1 = qvcarto::strToFloatAnySep(ParamDict.value(QStringLiteral("ZAZ_ZOOM_DECOUPAGE")));
            else if (locations)
                LEVEL_ZOOM1 = qvcarto::TTtkgpParams().getMinScaleLayer(
                    QFileInfo(locations->getShapeFilePath()).fileName(), ParamDict.value(QStringLiteral("ZAZ_PROJET")));
            WriteToLog(QStringLiteral("<loadMapUpdates> get LEVEL_ZOOM1=") + qvcarto::floatToStrDot(LEVEL_ZOOM1));
            divisions->setZoomThreshold(LEVEL_ZOOM1, ParamDict);
            if (locations)
                locations->setZoomThreshold(LEVEL_ZOOM1, ParamDict);
        }
    }
    // The buildings were worked out from the former shapes, so they are calculated and written to
    // the database again.
    if (bldMgr && getLayerByType(50)) {
        bldMgr->calculateBuildings(nullptr);
        bldMgr->updateDataBase();
    }
    // The route computation points into the layers just replaced.
    if (calcRoute)
        makeRouting();
}

// Rereads each wrapper's file without looking at the Edition folder or comparing anything, for
// when the files on disk are known to have changed. Symbology is kept, and one layer's failure is
// logged without stopping the others.
void TQrvMainControl::reloadMapFromFiles() {
    WriteToLog(QStringLiteral("<reloadMapFromFiles> START"));
    if (!GIS)
        return;
    for (auto& w : ListLayersCarto) {
        const auto layer = w->getOriginalLayer();
        const QStringList saved = layer ? layer->ParamsList.SaveToStrings() : QStringList();
        const QString path = w->getShapeFilePath();
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        WriteToLog(QStringLiteral("<reloadMapFromFiles> Load File: ") + path);
        GIS->Lock();
        try {
            reloadWrapperLayer(*w, saved);
        } catch (const std::exception& e) {
            WriteToLog(QStringLiteral("<reloadMapFromFiles> ") + messageOf(e));
        }
        GIS->Unlock();
    }
    previousVisibleExtent = gis::GisNoWorld();
    GIS->InvalidateWholeMap();
    if (calcRoute)
        makeRouting();
}

} // namespace mapdeck

// ---------------------------------------------------------------- themes

namespace mapdeck {

namespace {

bool sameExtent(const gis::TGIS_Extent& a, const gis::TGIS_Extent& b) {
    // An exact comparison is wanted: both sides come from the viewer, and the slightest move
    // counts as a new view.
    return a.XMin == b.XMin && a.YMin == b.YMin && a.XMax == b.XMax && a.YMax == b.YMax;
}

// The joined classes of the plots in view, by map id: what colours their labels.
TDataByIdCarto joinedDataOfView(gis::TGIS_LayerVector& copy, const gis::TGIS_Extent& extent,
                                const QString& joinField, const QStringList& fields) {
    TDataByIdCarto data;
    // The field positions are looked up once, not for each shape; a field that the copy lacks
    // keeps -1 and is left out of the rows.
    const int joinAt = copy.FindField(joinField);
    QList<int> at;
    for (const QString& f : fields)
        at << copy.FindField(f);
    for (gis::TGIS_Shape* s : copy.Loop(extent)) {
        const QString id =
            (joinAt >= 0 ? s->GetFieldAt(joinAt) : s->GetField(joinField)).toString().trimmed();
        if (id.isEmpty())
            continue;
        // An id with no field to read still gets an empty row. Several shapes with the same id
        // share one row, where the last one read wins.
        QHash<QString, QString>& row = data[id];
        for (int i = 0; i < fields.size(); ++i)
            if (at[i] >= 0)
                row.insert(fields[i], QString::number(s->GetFieldAt(at[i]).toInt()));
    }
    return data;
}

} // namespace

bool TQrvMainControl::loadChartInternal(int pnType, int pnLevel, int pnChartMode) {
    if (overlays.layerExcludedWork)
        overlays.layerExcludedWork->SetVisible(true);
    // The theme is recorded even if its file then fails to load, because the menu ticks and the
    // label colours follow this number.
    currentTheme = pnChartMode;
    if (QMenu* theme = findMenu(QStringLiteral("theme")))
        for (QAction* a : theme->actions())
            if (a->isCheckable())
                a->setChecked(a->data().toInt() == pnChartMode);
    return symbCarto.loadChartUnit(pnType, pnLevel, pnChartMode, ParamDict, GIS, ListLayersCarto,
                                   userContext.get());
}

bool TQrvMainControl::loadChart(int pnType, int pnLevel, int pnChartMode) {
    WriteToLog(QStringLiteral("<loadChart> pnType=%1 pnLevel=%2 pnChartMode=%3")
                   .arg(pnType).arg(pnLevel).arg(pnChartMode));
    const bool result = loadChartInternal(pnType, pnLevel, pnChartMode);
    if (GIS)
        GIS->InvalidateWholeMap();
    winmsg::SendMessage(FMsgHandle, kMsgTheme, 0, 0);
    return result;
}

// Applies a theme to all the layers: the chart files for types 0 to 9, the division levels 20 to
// 24, and the buildings when no bay layer draws them. The charts only change the symbology, so the
// view is then dressed again from the join it already has, or rebuilt when that join cannot be
// trusted to be current.
void TQrvMainControl::loadAllCharts(int idTheme) {
    if (!GIS)
        return;
    WriteToLog(QStringLiteral("<loadAllCharts> idTheme=%1").arg(idTheme));
    for (int t = 0; t <= 9; ++t)
        loadChartInternal(t, 0, idTheme);
    for (int l = 20; l <= 24; ++l)
        loadChartInternal(0, l, idTheme);
    WriteToLog(QStringLiteral("<loadAllCharts> 1"));
    if (bldMgr && getLayerByType(50) && !getLayerByType(90))
        loadChartInternal(0, 50, idTheme);
    WriteToLog(QStringLiteral("<loadAllCharts> 2"));
    // The works layer shows with the works theme only.
    if (QVLayerCarto* works = getLayerByType(80)) {
        const bool shown = idTheme == 6;
        if (auto layer = works->getLayer())
            layer->SetVisible(shown);
        if (overlays.layerExcludedWork)
            overlays.layerExcludedWork->SetVisible(shown);
        if (QMenu* layers = findMenu(QStringLiteral("layers")))
            for (QAction* a : layers->actions())
                if (QString(a->text()).remove(QLatin1Char('&')).compare(QLatin1String("Travaux"),
                                                                        Qt::CaseInsensitive) == 0) {
                    a->setChecked(shown);
                    break;
                }
        // The user's list of masked layers follows, so that the next menu built from it agrees
        // with what is on the map.
        if (userContext && works->getLayer()) {
            if (shown)
                userContext->setVisibleLayer(works->getLayer()->Name);
            else
                userContext->setMaskedLayer(works->getLayer()->Name);
        }
    }
    WriteToLog(QStringLiteral("<loadAllCharts> 3"));
    // The join holds every theme's field: the data changes through refreshMap, affEmpl, the
    // works and the map updates, which all rebuild the view themselves. The works theme reads
    // the works again: the works window and other stations change them without a notice.
    if (idTheme != 6 && viewJoinIsCurrent()) {
        dressThemeOfView();
    } else {
        forceRebuild();
        GISExtentChange();
    }
    WriteToLog(QStringLiteral("<loadAllCharts> 4"));
    WriteToLog(QStringLiteral("<loadAllCharts> 5"));
}

uint32_t TQrvMainControl::getChartColor(int pnTheme, int pnValue) {
    return symbCarto.getChartColor(pnTheme, pnValue, ParamDict).getColor();
}

void TQrvMainControl::setChartColor(int pnTheme, int pnValue, const QString& color) {
    if (!symbCarto.setChartColor(pnTheme, pnValue, color, ParamDict))
        WriteToLog(QStringLiteral("<setChartColor> theme file not written"));
    // The symbols are read again, so that the new colour is the one used from now on.
    symbCarto.initSymbCarto(ParamDict);
}

void TQrvMainControl::reinitThematique(int pnTheme) {
    WriteToLog(QStringLiteral("<reinitThematique> pnTheme=%1").arg(pnTheme));
    if (!symbCarto.initChartFile(pnTheme, ParamDict))
        WriteToLog(QStringLiteral("<reinitThematique> theme file not written"));
    WriteToLog(QStringLiteral("<reinitThematique> OK"));
}

void TQrvMainControl::setThmClass(int pnTheme, int pnValue, const QString& operation) {
    WriteToLog(QStringLiteral("<setThmClass> pnTheme=%1 pnValue=%2 operation=%3")
                   .arg(pnTheme).arg(pnValue).arg(operation));
    if (!symbCarto.setThmClass(pnTheme, ParamDict, pnValue, operation))
        WriteToLog(QStringLiteral("<setThmClass> theme file not written"));
    WriteToLog(QStringLiteral("<setThmClass> OK"));
}

void TQrvMainControl::reloadThmDuration() {
    WriteToLog(QStringLiteral("<reloadThmDuration> Start"));
    WriteToLog(QStringLiteral("<reloadThmDuration> before isAppliVersionNewerThan"));
    fillStatisticFields();
    WriteToLog(QStringLiteral("<reloadThmDuration> before isAppliVersionNewerThan"));
    // Takes off the seven standard duration fields that fillStatisticFields has just put at the
    // end, to leave room for those the duration theme defines. If the theme gives none, the same
    // seven are put back below.
    for (int i = 0; i < 7; ++i)
        FIELDS_DECOUP.removeLast();
    WriteToLog(QStringLiteral("<reloadThmDuration> before lstFldDuree"));
    const QStringList fields = symbCarto.lstFldDuree(ParamDict, true);
    WriteToLog(QStringLiteral("<reloadThmDuration> after lstFldDuree"));
    if (!fields.isEmpty()) {
        FIELDS_DECOUP << fields;
        WriteToLog(QStringLiteral("<reloadThmDuration> before actualiseLstFldDuree"));
        symbCarto.actualiseLstFldDuree(ParamDict, fields);
        WriteToLog(QStringLiteral("<reloadThmDuration> after actualiseLstFldDuree"));
    } else {
        FIELDS_DECOUP << QStringList{"NBEMPL5ANS",  "NBEMPL10ANS",  "NBEMPL15ANS",      "NBEMPL30ANS",
                                     "NBEMPL50ANS", "NBEMPL100ANS", "NBEMPLPERPETUELLE"};
    }
    forceRebuild(); // the divisions' joined fields changed
}

// A negative mode means no labels. In the other cases the label texts belong to the rebuilt
// copies, so the view has to be joined again.
void TQrvMainControl::setLabelMode(int mode) {
    const bool wereOff = _labelCodeMode < 0;
    _labelCodeMode = mode;
    if (userContext)
        userContext->setSelectedLabel(mode);
    // Labels off before and after: a rebuild would give the same copies (a map load without
    // labels joined the whole view a second time for nothing).
    if (wereOff && mode < 0)
        return;
    forceRebuild();
    GISExtentChange();
}

// ---------------------------------------------------------------- visible extent

void TQrvMainControl::GISExtentChange() {
    // Replaces, for the new visible extent, the copy of each layer with one holding the shapes in
    // view and their database fields. It then gives the copy the former symbology, its paint
    // handler, the selection and the labels, and sets the stacking order. It does nothing while
    // the user pans or when the extent is the one already joined, so callers that changed data
    // must clear previousVisibleExtent first.
    WriteToLog(QStringLiteral("[GISExtentChange] Start"));
    if (!GIS || GIS->IsEmpty() || modePan || ListLayersCarto.empty())
        return;
    // The layers are queried in the map's own coordinates, so a turned view is taken without its
    // rotation.
    const gis::TGIS_Extent active =
        GIS->RotationAngle() > 0 ? GIS->UnrotatedVisibleExtent() : GIS->VisibleExtent();
    if (sameExtent(active, previousVisibleExtent))
        return;
    // Recorded before the wait below, which lets events run: a nested call for the same extent
    // then returns at once instead of rebuilding too.
    previousVisibleExtent = active;
    // The viewer may still be drawing: let it finish without spinning.
    while (GIS && GIS->IsBusy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    if (!GIS)
        return;
    ++rebuilds;
    // Set again by any layer that fails below. viewJoinIsCurrent reads it, so after a failure the
    // next theme change rebuilds the view instead of dressing incomplete data.
    joinFailed = false;
    const double scale = GIS->ScaleAsFloat();
    // The overlay is emptied here and filled again from the kept ids as each copy is made.
    if (overlays.layerSelection)
        overlays.layerSelection->RevertAll();
    QVLayerCarto* locations = getLayerByType(0);
    const bool worksShown = worksLayerShown();
    for (const auto& wp : ListLayersCarto) {
        QVLayerCarto& w = *wp;
        const int code = w.typeLayerKalmora();
        // These layers are not joined and keep the layer they have; the works zones of code 80 are
        // handled after the loop.
        if (code == 30 || code == 80 || code == 100 || code == 110 || code == 200)
            continue;
        const auto stored = w.getOriginalLayer();
        double mn = w.getMinScaleKalm();
        const double mx = w.getMaxScaleKalm();
        if (auto shown = w.getLayer()) {
            const bool division = code >= 20 && code <= 24;
            // The two limits may be stored in either order, so the smaller one is used as the
            // minimum. A division layer is drawn at nearly any scale; its charts and labels are
            // limited separately below.
            SymbolCarto::setMinScale(*shown, division ? 0.000001 : std::min(mn, mx));
            SymbolCarto::setMaxScale(*shown, division ? 1 : std::max(mn, mx));
        }
        // This value is taken as no lower limit, and 0 makes the range test below accept any small
        // scale.
        if (qvcarto::sameDouble(mn, 1.7e308))
            mn = 0;
        if (!jointure)
            break;
        const QString displayedName = w.getLayer() ? w.getLayer()->Name : QString();
        std::shared_ptr<gis::TGIS_LayerVector> item =
            std::dynamic_pointer_cast<gis::TGIS_LayerVector>(GIS->GetExact(displayedName));
        // The joined copies bear the name of their layer followed by 2. If TOMBE2 is displayed but
        // not in the viewer, TOMBE is taken as the source of symbology and paint handler.
        if (!item)
            for (int i = 0; i < GIS->ItemsCount(); ++i)
                if (GIS->Items(i)->Name + QLatin1Char('2') == displayedName)
                    item = std::dynamic_pointer_cast<gis::TGIS_LayerVector>(GIS->Items(i));
        const QStringList symbology = item ? item->ParamsList.SaveToStrings() : QStringList();
        QVLayerCarto* reference = code == 130 || code == 120 ? &w : locations;
        // These layers are copied whole, whatever the view shows; the others are limited to the
        // visible extent.
        const bool whole = code == 1 || code == 120 || code == 130;
        std::shared_ptr<gis::TGIS_LayerVector> copy;
        try {
            // An outside store may fail to answer (session lost, database error): the layer
            // keeps what it showed, the other layers are rebuilt.
            copy = jointure->initLayer(&w, reference ? reference : &w,
                                       whole ? gis::GisWholeWorld() : active, GIS, userContext.get());
        } catch (const std::exception& e) {
            WriteToLog(QStringLiteral("[GISExtentChange] ") + displayedName + QStringLiteral(" : ") +
                       QString::fromUtf8(e.what()));
            joinFailed = true;
            continue;
        }
        if (!copy)
            continue;
        // Freed only now that the new copy exists, so that a layer whose store did not answer
        // still has something to show.
        w.freeMemLayer();
        if (item)
            copy->OnPaintShape = item->OnPaintShape;
        if (copy->Name == QLatin1String("QVEditingLayerZone2"))
            copy->OnPaintShape = [this](gis::TGIS_LayerVector* l, gis::TGIS_Shape* s) { LayerPaintShapeZone(l, s); };
        else if (copy->Name == QLatin1String("QVEditingLayerLine2"))
            copy->OnPaintShape = [this](gis::TGIS_LayerVector* l, gis::TGIS_Shape* s) { LayerPaintShapeLine(l, s); };
        else if (code >= 0 && code < 20 && !copy->OnPaintShape)
            copy->OnPaintShape = [this](gis::TGIS_LayerVector* l, gis::TGIS_Shape* s) { LayerPaintShapeEmpl(l, s); };
        if (code != 120 && code != 130) {
            const QStringList& fields = code < 20 ? FIELDS_CARTO : FIELDS_DECOUP;
            // The fields must exist before the join fills them. ENABLE, NAME and QV_SELECT are
            // added for the same copies: the paint handlers read ENABLE for a location's label and
            // NAME for a division without counts.
            for (const QString& f : fields)
                if (copy->FindField(f) < 0)
                    copy->AddField(f, gis::gisFieldTypeNumber, 1, 0);
            if (copy->FindField(QStringLiteral("ENABLE")) < 0)
                copy->AddField(QStringLiteral("ENABLE"), gis::gisFieldTypeBoolean, 1);
            if (copy->FindField(QStringLiteral("NAME")) < 0)
                copy->AddField(QStringLiteral("NAME"), gis::gisFieldTypeString, 50);
            if (copy->FindField(QStringLiteral("QV_SELECT")) < 0)
                copy->AddField(QStringLiteral("QV_SELECT"), gis::gisFieldTypeBoolean, 1);
            try {
                copy = jointure->initJoin(fields, w.champJointureCouche(), copy, stored.get(),
                                          w.getSorting(), dateReference);
            } catch (const std::exception& e) {
                // The copy is still the layer made above, without its database values. It is shown
                // all the same, and joinFailed calls for a new attempt.
                WriteToLog(QStringLiteral("[GISExtentChange] ") + QString::fromUtf8(e.what()));
                joinFailed = true;
            }
        }
        // The former copy has the same name and leaves before the new one enters. The sections
        // saved from it are then loaded, so the look of the layer survives the exchange.
        GIS->Delete(copy->Name);
        copy->Path = stored && !stored->Path.isEmpty() ? stored->Path : w.getShapeFilePath();
        GIS->Add(copy);
        if (!symbology.isEmpty())
            copy->ParamsList.LoadFromStrings(symbology);
        // The original stays in the viewer but hidden, or its shapes would be drawn a second time
        // beneath the copy.
        if (stored)
            stored->SetVisible(false);
        copy->SetVisible(true);
        GIS->SetZOrder(copy.get(), w.getMapPosition() + 2);
        if (code == 50 && !getLayerByType(90))
            copy->OnPaintShape = [this](gis::TGIS_LayerVector* l, gis::TGIS_Shape* s) { LayerPaintShapeChart(l, s); };
        if (code >= 20 && code <= 29) {
            // Charts and labels of the divisions show between the two limits, both included.
            // Outside them the handler is removed, and the shapes are drawn with the plain style
            // of their sections.
            const bool inRange = !(scale > mx || scale < mn);
            if (inRange)
                copy->OnPaintShape = [this](gis::TGIS_LayerVector* l, gis::TGIS_Shape* s) { LayerPaintShapeChart(l, s); };
            else
                copy->OnPaintShape = nullptr;
            for (int i = 0; i < copy->ParamsList.Count(); ++i)
                copy->ParamsList[i].Label.Visible = inRange;
        }
        w.setMemLayer(copy);
        // The order counts: the selection and the labels are attached to the new copy, which the
        // wrapper must already hold.
        selectKeptIds(w, *copy);
        if (code == 0)
            dressLocationsOfView(w, copy, active, worksShown);
    }
    if (_labelCodeMode >= 0) {
        // Read by LayerPaintShapeEmpl at the repaint asked for below. The threshold is passed over
        // when the labels are forced.
        const double threshold = qvcarto::strToFloatAnySep(ParamDict.value(QStringLiteral("ZAZ_ZOOM_LABEL")));
        isVisibleLabel = _forceLabelVisible || scale >= threshold;
    }
    // Place 0 is the top, so each call below goes over the ones before it. The order of these
    // blocks is therefore the stacking order, and moving one changes what hides what.
    if (QVLayerCarto* buildings = getLayerByType(50))
        if (auto l = buildings->getLayer())
            GIS->SetZOrder(l.get(), 0);
    if (overlays.layerSelection)
        GIS->SetZOrder(overlays.layerSelection.get(), 0);
    if (QVLayerCarto* works = worksWrapper()) {
        auto zoneHook = [this](gis::TGIS_LayerVector* l, gis::TGIS_Shape* s) {
            LayerPaintShapeWorkZone(l, s);
        };
        // The wrapper's layer and the one the viewer holds under that name may be two objects, so
        // both get the handler.
        if (const auto zones = works->getLayer()) {
            zones->OnPaintShape = zoneHook;
            if (auto item =
                    std::dynamic_pointer_cast<gis::TGIS_LayerVector>(GIS->GetExact(zones->Name))) {
                item->OnPaintShape = zoneHook;
                GIS->SetZOrder(item.get(), 0);
            }
            overlaySelectedZones(*zones);
        }
        if (const auto vaults = GIS->GetExact(QStringLiteral("BuildingLayer2"))) {
            GIS->SetZOrder(vaults.get(), 99);
            vaults->SetVisible(false);
        }
    }
    // temporary drawings stay on top
    if (overlays.layerExcludedWork)
        GIS->SetZOrder(overlays.layerExcludedWork.get(), 0);
    if (overlays.layerTemp)
        GIS->SetZOrder(overlays.layerTemp.get(), 0);
    reloadWebRaster(active);
    if (locations && locations->getLayer())
        if (const auto kept = GIS->GetExact(locations->getLayer()->Name)) {
            // The drawn zones lie just under the locations, so that their fill does not cover the
            // plots; lines, labels and points go to the top below.
            const int above = GIS->ZOrder(kept.get()) + 1;
            for (const char* name : {"QVEditingLayerZone", "QVEditingLayerZone2"})
                if (const auto l = GIS->GetExact(QLatin1String(name)))
                    GIS->SetZOrder(l.get(), above);
        }
    for (const char* name : {"QVEditingLayerLine", "QVEditingLayerLabel", "QVEditingLayerPoint"})
        if (const auto l = GIS->GetExact(QLatin1String(name)))
            GIS->SetZOrder(l.get(), 0);
    if (_cartoEditor)
        _cartoEditor->gisExtentChange();
    GIS->InvalidateWholeMap();
    syncZoomSlider();
    WriteToLog(QStringLiteral("[GISExtentChange] End"));
}

void TQrvMainControl::selectKeptIds(QVLayerCarto& w, gis::TGIS_LayerVector& copy) {
    // While the editor is open the selection is left to it.
    if (_cartoEditor || w.getSelectedIds().isEmpty())
        return;
    // One pass over the view finds the first shape of every selected id; a loop over the view
    // per id made framing 1,000 plots cost a spatial query each.
    const QStringList& selected = w.getSelectedIds();
    QHash<QString, gis::TGIS_Shape*> first;
    first.reserve(selected.size());
    for (const QString& id : selected)
        first.insert(id, nullptr);
    const int joinAt = copy.FindField(w.champJointureCouche());
    // Counts the distinct ids, not the entries of the list: an id listed twice is found once, and
    // counting it twice would keep the loop from stopping early.
    qsizetype left = first.size();
    for (gis::TGIS_Shape* s : copy.Loop(GIS->VisibleExtent())) {
        const QString id =
            (joinAt >= 0 ? s->GetFieldAt(joinAt) : s->GetField(w.champJointureCouche())).toString();
        const auto it = first.find(id);
        if (it == first.end() || *it)
            continue;
        *it = s;
        if (--left == 0)
            break;
    }
    // Goes through the list again to keep the order of selection. An id whose shape is out of view
    // still has a null value and is passed over; it stays in the wrapper's list for the next view.
    for (const QString& id : selected)
        if (gis::TGIS_Shape* s = first.value(id)) {
            s->SetIsSelected(true);
            if (overlays.layerSelection)
                overlays.layerSelection->AddShape(*s);
        }
}

void TQrvMainControl::overlaySelectedZones(gis::TGIS_LayerVector& zones) {
    if (!overlays.layerSelection)
        return;
    // The zones carry their own selection flag, unlike the other layers, whose selected ids are
    // kept by the wrapper.
    for (gis::TGIS_Shape* s : zones.Loop(gis::GisWholeWorld(), QStringLiteral("GIS_SELECTED=True")))
        if (s->ShapeType() == gis::gisShapeTypePolygon)
            overlays.layerSelection->AddShape(*s, false);
}

// Draws the selection again from the kept ids and the flagged zones on the copies already in
// memory, without a new join.
void TQrvMainControl::redoSelectionOverlay() {
    if (!overlays.layerSelection)
        return;
    overlays.layerSelection->RevertAll();
    for (const auto& wp : ListLayersCarto)
        if (const auto copy = wp->getMemLayer())
            selectKeptIds(*wp, *copy);
    if (QVLayerCarto* works = getLayerByType(80))
        if (const auto zones = works->getLayer())
            overlaySelectedZones(*zones);
    if (GIS)
        GIS->InvalidateWholeMap();
}

// Tells whether the copies in memory still fit the view, so that a caller may change them in
// place. Any doubt answers false, for an open editor or a failed join as well as for a moved view,
// and leads to the full rebuild, which costs more but is correct.
bool TQrvMainControl::viewJoinIsCurrent() const {
    if (!GIS || GIS->IsEmpty() || modePan || ListLayersCarto.empty() || !jointure || joinFailed ||
        _cartoEditor)
        return false;
    const gis::TGIS_Extent active =
        GIS->RotationAngle() > 0 ? GIS->UnrotatedVisibleExtent() : GIS->VisibleExtent();
    return sameExtent(active, previousVisibleExtent);
}

// The part of GISExtentChange that depends on the theme, without any request to the database. The
// skipped codes, the scale limits and the range test have to stay the same in both, or a layer
// would look different after a theme change than after a move. Callers check viewJoinIsCurrent
// first.
void TQrvMainControl::dressThemeOfView() {
    const gis::TGIS_Extent active =
        GIS->RotationAngle() > 0 ? GIS->UnrotatedVisibleExtent() : GIS->VisibleExtent();
    const double scale = GIS->ScaleAsFloat();
    const bool worksShown = worksLayerShown();
    for (const auto& wp : ListLayersCarto) {
        QVLayerCarto& w = *wp;
        const int code = w.typeLayerKalmora();
        if (code == 30 || code == 80 || code == 100 || code == 110 || code == 200)
            continue;
        double mn = w.getMinScaleKalm();
        const double mx = w.getMaxScaleKalm();
        const auto shown = w.getLayer();
        if (!shown)
            continue;
        // The theme's symbology replaced the sections: scales and division labels again.
        const bool division = code >= 20 && code <= 24;
        SymbolCarto::setMinScale(*shown, division ? 0.000001 : std::min(mn, mx));
        SymbolCarto::setMaxScale(*shown, division ? 1 : std::max(mn, mx));
        if (qvcarto::sameDouble(mn, 1.7e308))
            mn = 0;
        const auto copy = w.getMemLayer();
        if (!copy)
            continue;
        if (code >= 20 && code <= 29) {
            const bool inRange = !(scale > mx || scale < mn);
            for (int i = 0; i < copy->ParamsList.Count(); ++i)
                copy->ParamsList[i].Label.Visible = inRange;
        }
        if (code == 0)
            dressLocationsOfView(w, copy, active, worksShown);
    }
    GIS->InvalidateWholeMap();
}

// Reads again from the database just the given locations and the divisions and buildings that
// count them, into the copies already shown. With no usable id, or when the copies do not fit the
// view, it falls back on refreshMap. The ids are trimmed, as the shapes' own values are before
// they are compared.
void TQrvMainControl::refreshLocations(const QStringList& ids) {
    QSet<QString> changed;
    for (const QString& id : ids)
        if (!id.trimmed().isEmpty())
            changed.insert(id.trimmed());
    if (changed.isEmpty() || !viewJoinIsCurrent()) {
        refreshMap();
        return;
    }
    WriteToLog(QStringLiteral("[refreshLocations] %1").arg(changed.size()));
    const gis::TGIS_Extent active =
        GIS->RotationAngle() > 0 ? GIS->UnrotatedVisibleExtent() : GIS->VisibleExtent();
    QVLayerCarto* locations = getLayerByType(0);
    // Where the changed locations lie: the divisions and buildings counting them.
    std::vector<gis::TGIS_Extent> places;
    for (const auto& wp : ListLayersCarto) {
        const auto copy = wp->typeLayerKalmora() < 20 ? wp->getMemLayer() : nullptr;
        if (!copy)
            continue;
        const int joinAt = copy->FindField(wp->champJointureCouche());
        if (joinAt < 0)
            continue;
        // The search covers the whole copy; a deleted shape no longer marks a place.
        for (const auto& s : copy->Items())
            if (!s->IsDeleted() && changed.contains(s->GetFieldAt(joinAt).toString().trimmed()))
                places.push_back(s->Extent());
    }
    const bool worksShown = worksLayerShown();
    for (const auto& wp : ListLayersCarto) {
        QVLayerCarto& w = *wp;
        const int code = w.typeLayerKalmora();
        if (code == 30 || code == 80 || code == 100 || code == 110 || code == 200 ||
            code == 120 || code == 130)
            continue;
        const auto copy = w.getMemLayer();
        if (!copy)
            continue;
        // The ids to read again in this layer. For the locations they are the given ones. For a
        // division or a building they are the shapes touching a changed place: if plot 12 lies in
        // section B, section B is counted again. A neighbour that merely touches the extent is
        // read for nothing, without harm.
        QSet<QString> only;
        if (code < 20) {
            only = changed;
        } else {
            const int joinAt = copy->FindField(w.champJointureCouche());
            for (const gis::TGIS_Extent& e : places)
                for (gis::TGIS_Shape* s : copy->Loop(e))
                    only.insert((joinAt >= 0 ? s->GetFieldAt(joinAt)
                                             : s->GetField(w.champJointureCouche()))
                                    .toString()
                                    .trimmed());
            if (only.isEmpty())
                continue;
        }
        try {
            // A rebuild starts each layer with initLayer, which makes a new copy. Here the copy
            // stays, so beginLayer prepares the join for this layer before initJoin fills the
            // chosen ids.
            jointure->beginLayer(&w, locations ? locations : &w, userContext.get());
            jointure->initJoin(code < 20 ? FIELDS_CARTO : FIELDS_DECOUP, w.champJointureCouche(),
                               copy, w.getOriginalLayer().get(), w.getSorting(), dateReference,
                               &only);
        } catch (const std::exception& e) {
            WriteToLog(QStringLiteral("[refreshLocations] ") + QString::fromUtf8(e.what()));
            // Some values may now be old; the flag makes the next refresh or theme change rebuild
            // the view.
            joinFailed = true;
        }
        if (code == 0)
            dressLocationsOfView(w, copy, active, worksShown);
    }
    GIS->InvalidateWholeMap();
    if (ColumbariumFaceView* face = columbariumFaceView())
        if (face->isVisible())
            face->refreshColumbFace();
}

// Asks the layer that the viewer holds, since that is the one the user sees or hides. Without
// works, or when they are not in the viewer, the answer is false.
bool TQrvMainControl::worksLayerShown() const {
    QVLayerCarto* works = worksWrapper();
    if (works && works->getLayer())
        if (const auto item = GIS->GetExact(works->getLayer()->Name))
            return item->Visible();
    return false;
}

// Gives the location copy what depends on the theme and the label mode. It is shared by the full
// rebuild, the theme change and the refresh of single locations, so that they give the same
// result.
void TQrvMainControl::dressLocationsOfView(QVLayerCarto& w,
                                           const std::shared_ptr<gis::TGIS_LayerVector>& copy,
                                           const gis::TGIS_Extent& active, bool worksShown) {
    if (overlays.layerExcludedWork && worksShown)
        copyExcludedLocations(*copy, active);
    if (_labelCodeMode >= 0 && w.getLabeler()) {
        // Only the current theme's class colours a label.
        const QString themeField = LabelCarto::themeField(currentTheme);
        // The labeler needs the class values and the layer before refreshLabels makes the texts.
        // Without a field for the theme the rows are empty.
        w.setDictDataCol(joinedDataOfView(*copy, active, w.champJointureCouche(),
                                          themeField.isEmpty() ? QStringList()
                                                               : QStringList{themeField}));
        w.getLabeler()->setLabelLayer(copy);
        w.refreshLabels(active, _labelCodeMode, false, currentTheme);
    }
}

void TQrvMainControl::copyExcludedLocations(gis::TGIS_LayerVector& copy,
                                            const gis::TGIS_Extent& active) {
    // Emptied before the mode is tested, so that leaving the mode also takes the earlier copies
    // away.
    overlays.layerExcludedWork->RevertAll();
    if (!_modes.worksShownAsExcluded())
        return;
    WriteToLog(QStringLiteral("[GISExtentChange] start copy to overlays.layerExcludedWork"));
    const QString themeField = currentTheme >= 0 && currentTheme < FIELDS_CARTO.size()
                                   ? FIELDS_CARTO.at(currentTheme)
                                   : QString();
    for (gis::TGIS_Shape* s : copy.Loop(active, QStringLiteral("EXCLUS=0"))) {
        gis::TGIS_Shape* kept = overlays.layerExcludedWork->AddShape(*s, false);
        if (!kept)
            continue;
        gis::TGIS_ParamsSection& p = kept->Params();
        // Without a theme there is no class colour, so the plots get a plain white fill with a
        // black outline.
        if (currentTheme < 0) {
            p.Area.Color = Qt::white;
            p.Area.OutlineWidth = -1;
            p.Area.OutlineColor = Qt::black;
        } else {
            const int value = themeField.isEmpty() ? 0 : s->GetField(themeField).toInt();
            const TSymbolParameters sp = symbCarto.getChartColor(currentTheme, value, ParamDict);
            p.Area.Color = colorOfBgr(sp.getColor());
            p.Area.OutlineWidth = sp.getOutlineWidth();
            p.Area.OutlineColor = colorOfBgr(sp.getOutlineColor());
        }
    }
    WriteToLog(QStringLiteral("[GISExtentChange] stop copy to overlays.layerExcludedWork"));
}

// Asks the web layers for a new picture when the view has really moved. A hidden layer is passed
// over; the other refusals hold for the whole view, which is why they leave the loop instead of
// going on to the next layer.
void TQrvMainControl::reloadWebRaster(const gis::TGIS_Extent& active) {
    // Differences up to 0.0001 on a side come from rounding and do not justify a new request.
    const auto far = [](double a, double b) { return std::abs(a - b) > 0.0001; };
    const bool moved =
        far(active.XMin, prevExtentRaster.XMin) || far(active.YMin, prevExtentRaster.YMin) ||
        far(active.XMax, prevExtentRaster.XMax) || far(active.YMax, prevExtentRaster.YMax);
    for (const auto& r : ListLayersRaster) {
        const auto ext = r->getExternalLayer();
        if (r->typeLayerKalmora() != -200 || !ext)
            continue;
        const auto item = GIS->Get(ext->getLayerName());
        if (item && !item->Visible())
            continue;
        if (!moved)
            break;
        // one record of the extent for every web raster of the map
        prevExtentRaster = active;
        // A picture is asked for only when the view meets the current cemetery and covers less
        // than 1,000,000 square map units: 1000 by 900 is loaded, 1200 by 900 is not.
        const auto cemetery = lstCemeteryExtent.constFind(currentCimetery);
        if (cemetery == lstCemeteryExtent.constEnd() || !cemetery->intersects(active) ||
            active.width() * active.height() >= 1000000)
            break;
        try {
            ext->getLayer(active, GIS, r->getLibelle());
        } catch (const std::exception& e) {
            WriteToLog(QStringLiteral("[GISExtentChange] ") + ext->getLayerName() +
                       QStringLiteral(" : ") + QString::fromUtf8(e.what()));
        }
    }
}

void TQrvMainControl::LayerPaintShapeWorkZone(gis::TGIS_LayerVector*, gis::TGIS_Shape* shape) {
    if (!shape)
        return;
    if (workZone) {
        WriteToLog(QStringLiteral("[LayerPaintShapeWorkZone] start"));
        // Red marks a zone that belongs to another work. With work 12 open, code 15 is red, while
        // 12 and -1, a zone without a work, are blue. Outside the works mode the zone keeps its
        // style.
        const int code = shape->GetField(QStringLiteral("CD_T")).toInt();
        shape->Params().Area.OutlineColor =
            code != -1 && code != workZone->getIdWork() ? QColor(Qt::red) : QColor(Qt::blue);
    }
    shape->Draw();
}

// Keeps the history of views behind the previous and next commands. A view is added after its
// paint, when the extent differs from the last one painted.
void TQrvMainControl::GISAfterPaint() {
    if (!GIS)
        return;
    const gis::TGIS_Extent visible = GIS->VisibleExtent();
    if (!sameExtent(visible, prevExtent)) {
        prevExtent = visible;
        // A view reached through the history, or one passed while panning, is not a new entry. The
        // flag covers a single change, so the next ordinary move is recorded again.
        if (zoomUndoRedo || modePan)
            zoomUndoRedo = false;
        else {
            listPrevExtent.push_back(visible);
            indexlistPrevExtent = int(listPrevExtent.size()) - 1;
        }
    }
    if (mapCtrl)
        mapCtrl->update();
    refreshMiniMapNow();
}

// ---------------------------------------------------------------- painting

void TQrvMainControl::LayerPaintShapeEmpl(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape) {
    // Puts the label on a location at the moment it is drawn. The wrappers are searched in turn
    // for one whose labels know the shape's id, and the first match gives the text, font and
    // colour. Every path ends in Draw, since with a handler set the shape appears only if the
    // handler draws it.
    gis::TGIS_ParamsLabel& label = shape->Params().Label;
    if (_labelCodeMode < 0 || !isVisibleLabel) {
        label.Value.clear();
        label.Field.clear();
        shape->Draw();
        return;
    }
    for (const auto& w : ListLayersCarto) {
        // A shape flagged with ID_BATI = 1 gets no label of its own, and the search stops there.
        if (layer->FindField(QStringLiteral("ID_BATI")) >= 0 &&
            shape->GetField(QStringLiteral("ID_BATI")).toInt() == 1) {
            label.Value.clear();
            label.Field.clear();
            break;
        }
        const QString id = shape->GetField(w->champJointureCouche()).toString();
        const auto content = w->getDicoLabels().constFind(id);
        if (content == w->getDicoLabels().constEnd())
            continue;
        // A missing ENABLE value counts as enabled: only an explicit false empties the label.
        const QVariant enable = shape->GetField(QStringLiteral("ENABLE"));
        label.Field.clear();
        label.Value = !enable.isValid() || enable.toBool() ? content->getLabelString() : QString();
        gis::TGIS_ViewerWnd* viewer = GIS;
        const LabelBox box = locationLabelBox(
            *shape, [viewer](const gis::TGIS_Point& p) { return viewer->MapToScreenF(p); },
            _forceLabelVisible,
                                              ParamDict.value(QStringLiteral("ZAZ_DISABLE_ROTATE_LABEL"))
                                                      .compare(QLatin1String("OK"), Qt::CaseInsensitive) != 0);
        // The box is measured in screen pixels and passed negated, the form in which this library
        // takes sizes in pixels. A zero leaves the layer's own value.
        if (box.width > 0)
            label.Width = -box.width;
        if (box.height > 0)
            label.Height = -box.height;
        if (box.rotate)
            label.Rotate = box.rotation;
        label.FontSize = locationLabelFontSize(GIS->ScaleAsFloat());
        if (!content->getFontName().isEmpty())
            label.FontName = content->getFontName();
        label.FontColor = label.Color = colorOfBgr(content->getLabelColor());
        break;
    }
    shape->Draw();
}

// The size follows the scale within 7 and 12: at 1/100 it is 8, at 1/50 it would be 16 and is held
// at 12, at 1/500 it is held at 7.
int locationLabelFontSize(double scale) {
    return std::clamp(int(scale * 800), 7, 12);
}

// Works out the room for a label inside a plot from its first outline: the shortest and the
// longest side in pixels, and the direction of the longest one on the map. toScreen does the
// conversion, so the function needs no viewer. A plot lying east to west that shows as 100 by 50
// pixels gives a direction of pi/2 and a box 100 wide and 50 high; the same plot standing upright
// gives 50 by 100.
LabelBox locationLabelBox(const gis::TGIS_Shape& shape,
                          const std::function<QPointF(const gis::TGIS_Point&)>& toScreen,
                          bool forced, bool rotation) {
    LabelBox box;
    int mn = INT_MAX, mx = 0;
    bool minSet = false;
    double longest = -1, direction = 0;
    const int n = shape.GetPartSize(0);
    for (int i = 0; i + 1 < n; ++i) {
        const gis::TGIS_Point a = shape.GetPoint(0, i), b = shape.GetPoint(0, i + 1);
        const QPointF sa = toScreen(a), sb = toScreen(b);
        const int e = int(std::hypot(sa.x() - sb.x(), sa.y() - sb.y()));
        const double len = std::hypot(a.X - b.X, a.Y - b.Y);
        // Strictly longer, so the first of two equal sides gives the direction. The angle is
        // counted from the north, and one over pi is taken from the other end of the side, so that
        // a side has the same direction whichever way it was drawn.
        if (len > longest) {
            longest = len;
            double az = std::atan2(a.X - b.X, a.Y - b.Y);
            if (az < 0)
                az += 2 * M_PI;
            if (az > M_PI) {
                az = std::atan2(b.X - a.X, b.Y - a.Y);
                if (az < 0)
                    az += 2 * M_PI;
            }
            direction = az;
        }
        // Tiny sides, such as cut corners of 0.2 map units or less, would make the box far too
        // narrow and are left out.
        if (e > 0 && len > 0.2) {
            mn = std::min(mn, e);
            mx = std::max(mx, e);
            minSet = true;
        }
    }
    int width = 0, height = 0;
    // Within 45 degrees of north to south the plot stands upright, so the short side is the width;
    // otherwise it lies, and the long side is.
    if (direction <= M_PI / 4 || direction >= 3 * M_PI / 4) {
        width = minSet ? mn : 0;
        height = mx;
    } else {
        width = mx;
        height = minSet ? mn : 0;
    }
    // Forced labels must be readable on plots that are tiny on the screen, so a side under 20
    // pixels becomes 60 in width or 30 in height, even if the text then overflows the plot.
    if (forced) {
        if (width < 20)
            width = 60;
        if (height < 20)
            height = 30;
    }
    box.width = width;
    box.height = height;
    box.direction = direction;
    // The text turns only if the long side is within 22.5 degrees of the horizontal. A direction
    // of 100 degrees turns it by 10, and one of exactly 90 by 0.
    if (rotation && direction > 3 * M_PI / 8 && direction < 5 * M_PI / 8) {
        box.rotate = true;
        box.rotation = direction - M_PI / 2;
    }
    return box;
}

// Sizes the chart of a division to its shape, or shows the division's name when there is nothing
// to count. The legend lists the fields of the chart separated by colons; their sum over this
// shape decides between the two.
void TQrvMainControl::LayerPaintShapeChart(gis::TGIS_LayerVector*, gis::TGIS_Shape* shape) {
    gis::TGIS_ParamsSection& p = shape->Params();
    const QString legend = !p.Chart.Legend.isEmpty() ? p.Chart.Legend : p.Render.Chart;
    if (!legend.isEmpty() || !p.Render.Chart.isEmpty()) {
        int total = 0;
        for (const QString& f : legend.split(QLatin1Char(':')))
            if (!f.isEmpty() && f != QLatin1String("NAME"))
                total += shape->GetField(f).toInt();
        p.Label.Visible = true;
        if (total > 0) {
            // The radius of the circle that has the shape's perimeter, turned into pixels and held
            // at 60. A perimeter of 62.8 gives 10 map units; at 3 pixels a unit the size is 30,
            // passed negated, while a radius of 30 would give 90 and is held at 60.
            const double r = shape->Perimeter() / (2 * M_PI);
            if (r <= 0)
                p.Chart.Size = 1;
            else {
                const QPointF a = GIS->MapToScreenF({0, 0}), b = GIS->MapToScreenF({0, r});
                const int d = int(std::lround(std::hypot(a.x() - b.x(), a.y() - b.y())));
                p.Chart.Size = -std::min(d, 60);
            }
        } else {
            // A chart of zeros would show nothing, so the label takes its place with the NAME
            // field that GISExtentChange makes sure the copy has.
            p.Label.Field.clear();
            p.Label.Value = QStringLiteral(
                "<B><FONT SIZE=\"12\" NAME=\"Comic Sans MS\" COLOR=NAVY>{NAME:$}</FONT></B>");
            p.Label.Position = gis::gisLabelPositionMiddleCenter;
        }
    }
    shape->Draw();
}

void TQrvMainControl::LayerPaintShapeZone(gis::TGIS_LayerVector*, gis::TGIS_Shape* shape) {
    gis::TGIS_ParamsSection& p = shape->Params();
    p.Area.Color = colorOfBgr(qvcarto::strToColor(shape->GetField(QStringLiteral("COLOR")).toString()));
    p.Area.OutlineColor = colorOfBgr(qvcarto::strToColor(shape->GetField(QStringLiteral("OUT_COLOR")).toString()));
    p.Area.Pattern = shape->GetField(QStringLiteral("PATTERN")).toString() == QLatin1String("TRANSPARENT")
                         ? gis::gisBsClear : gis::gisBsSolid;
    // The field name stops at OUT_PATTER because a DBF file allows ten characters.
    p.Area.OutlineStyle = shape->GetField(QStringLiteral("OUT_PATTER")).toString() == QLatin1String("TRANSPARENT")
                              ? gis::gisPsClear : gis::gisPsSolid;
    p.Area.OutlineWidth = -shape->GetField(QStringLiteral("OUT_WIDTH")).toInt();
    shape->Draw();
}

// Draws a free text whose size belongs to the map and not to the screen, so it grows and shrinks
// with the zoom. Without a viewer 96 pixels an inch and a scale of 1 stand in.
void TQrvMainControl::LayerPaintShapeLabel(gis::TGIS_LayerVector*, gis::TGIS_Shape* shape) {
    gis::TGIS_ParamsSection& p = shape->Params();
    const double ppi = GIS ? GIS->PixelsPerInch() : 96;
    const double scale = GIS ? GIS->ScaleAsFloat() : 1;
    const int height = std::max(
        1, int(std::nearbyint(shape->GetField(QStringLiteral("SIZE")).toDouble() * ppi * scale)));
    // The height in pixels becomes points: SIZE 500 at 96 pixels an inch and a scale of 1/1000
    // gives 48 pixels, so 36 points. It stays between 1 and the library's largest font.
    p.Label.FontSize = std::clamp(int(std::nearbyint(height * 72.0 / ppi)), 1, gis::GisMaxFontSize);
    p.Label.Rotate = shape->GetField(QStringLiteral("ROTATION")).toDouble() * M_PI / 180;
    uint32_t bgr = qvcarto::strToColor(shape->GetField(QStringLiteral("COLOR")).toString());
    // A colour of 0 is replaced by the nearest grey, which looks the same to the eye.
    if (bgr == 0)
        bgr = 0x010101;
    p.Label.Color = p.Label.FontColor = colorOfBgr(bgr);
    QFont font = p.Label.font();
    font.setPixelSize(height);
    const QFontMetricsF metrics(font);
    const QString text = shape->GetField(QStringLiteral("TEXT")).toString();
    // The box is 1.4 times the measured text, so a text 100 pixels wide gets 140 and is not cut or
    // wrapped at its edge.
    p.Label.Height = -int(std::nearbyint(metrics.height() * 1.4));
    p.Label.Width = -int(std::nearbyint(metrics.horizontalAdvance(text) * 1.4));
    // only the text shows: the point itself stays undrawn
    p.Marker.Size = 0;
    shape->Draw();
}

void TQrvMainControl::LayerPaintShapeLine(gis::TGIS_LayerVector*, gis::TGIS_Shape* shape) {
    gis::TGIS_ParamsSection& p = shape->Params();
    p.Line.Style = gis::gisPsSolid;
    p.Line.OutlineWidth = 0;
    p.Line.Color = colorOfBgr(qvcarto::strToColor(shape->GetField(QStringLiteral("COLOR")).toString()));
    // The width is stored in pixels and so passed negated; the outline is 0, so the colour of the
    // line itself is all that shows.
    p.Line.Width = -shape->GetField(QStringLiteral("OUT_WIDTH")).toInt();
    shape->Draw();
}

// Takes a plain file name only. An empty one, or one holding a slash, a backslash or two dots in a
// row, gives an empty path, which the caller treats as no picture, so the result stays inside the
// icon folder.
QString TQrvMainControl::pointPicturePath(const QString& folder, const QString& name) {
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1String("..")))
        return {};
    return QDir(folder).filePath(QStringLiteral("ParamCarto/icones/") + name);
}

void TQrvMainControl::LayerPaintShapePoint(gis::TGIS_LayerVector*, gis::TGIS_Shape* shape) {
    gis::TGIS_ParamsSection& p = shape->Params();
    const QString name = shape->GetField(QStringLiteral("IMAGE")).toString();
    const QString file = pointPicturePath(QFileInfo(qvcarto::getModuleFileName()).absolutePath(), name);
    // Without a usable picture the symbol is left alone, and the point is drawn with the marker
    // style of its layer.
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        p.Marker.Symbol = file;
        p.Marker.SymbolRotate = shape->GetField(QStringLiteral("POINT_ROTA")).toDouble() * M_PI / 180;
    }
    const int size = int(std::lround(shape->GetField(QStringLiteral("POINT_SIZE")).toDouble() *
                                     GIS->PixelsPerInch() * GIS->ScaleAsFloat()));
    // A point with no size, or one that rounds to 0 at a small scale, is still drawn 5 pixels wide
    // so that it can be seen and clicked.
    p.Marker.Size = size == 0 ? -5 : -size;
    shape->Draw();
}

} // namespace mapdeck
