/*
 * Runs the plan editor: it builds the map and its tool windows inside a host window, loads a
 * project, and turns mouse and key events into selection, drawing, moving, measuring and zooming.
 * initMap has to come first, since loadMap needs the viewer; loadMap then reads the project, takes
 * the database lock when connected, and connects the viewer's events to the GIS... handlers. Those
 * handlers branch on modeActif, the active tool, and share the press position, the rubber band and
 * planEditor, which holds the shape being drawn or edited. A timer renews the lock, and losing it
 * sets readOnly, which the editing paths test. Layers are found by name through dictLayers, whose
 * address the undo history and the selector also hold.
 */
#include "UMainApplication.h"

#include "AdoConnectionSyntax.h"
#include "Dialogs.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisTopology.h"
#include "GisViewerWnd.h"
#include "QVExtent.h"
#include "QVUtils.h"
#include "RtlOwnFile.h"
#include "UBddRequest.h"
#include "UConstruct.h"
#include "UError.h"
#include "UMenuManager.h"
#include "UPlace.h"
#include "UPlaces.h"
#include "UPlanEditor.h"
#include "UProjectSymbology.h"
#include "UTtkgpParams.h"
#include "UUndoRedo.h"
#include "UUserContext.h"
#include "UVerifyCoherence.h"
#include "UcartoFileManagement.h"
#include "formControlCoherence.h"
#include "formCreateBati.h"
#include "formCreateDecoup.h"
#include "formCreateEmpl.h"
#include "formAPropos.h"
#include "formAttributeDecoupChoice.h"
#include "formInspector.h"
#include "formTOC.h"
#include "formTools.h"
#include "formWaitMessage.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <numbers>

namespace plandesk {

namespace {

// Does not own the editor: whoever creates it sets this pointer and clears it before destroying
// the object.
TKalmoraPlan* g_instance = nullptr;

const QString kEmplacement = QStringLiteral("EMPLACEMENT");

// Deleted shapes stay in Items(), so they are filtered out here; a missing layer counts as 0.
int countSelected(const gis::TGIS_LayerVector* l) {
    int n = 0;
    if (l)
        for (const auto& s : l->Items())
            n += !s->IsDeleted() && s->IsSelected();
    return n;
}

// The pointers are borrowed from the layer and follow its order, so front() is the first selected
// shape in the layer.
QList<gis::TGIS_Shape*> selectedOf(const gis::TGIS_LayerVector* l) {
    QList<gis::TGIS_Shape*> out;
    if (l)
        for (const auto& s : l->Items())
            if (!s->IsDeleted() && s->IsSelected())
                out << s.get();
    return out;
}

void info(const QString& text, dialogs::MsgDlgType type = dialogs::mtInformation) {
    dialogs::MessageDlg(text, type, {dialogs::mbOK});
}

// Accepts the two corners in any order: (5, 1) and (2, 4) give XMin 2, YMin 1, XMax 5, YMax 4.
gis::TGIS_Extent extentBetween(const gis::TGIS_Point& a, const gis::TGIS_Point& b) {
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

std::unique_ptr<gis::TGIS_Shape> polygonOf(const gis::TGIS_Extent& e) {
    auto s = std::make_unique<gis::TGIS_Shape>(gis::gisShapeTypePolygon);
    s->AddPart();
    // The first corner is repeated to close the ring, so a rectangle has five points.
    for (const auto& p : {gis::TGIS_Point{e.XMin, e.YMin}, {e.XMin, e.YMax}, {e.XMax, e.YMax}, {e.XMax, e.YMin},
                          {e.XMin, e.YMin}})
        s->AddPoint(p);
    return s;
}

} // namespace

TKalmoraPlan* TKalmoraPlan::instance() {
    return g_instance;
}

void TKalmoraPlan::setInstance(TKalmoraPlan* plan) {
    g_instance = plan;
}

TKalmoraPlan::TKalmoraPlan() {
    // Milliseconds since midnight, kept in a replaceable member. GISMouseDown uses it to measure
    // the time between two presses.
    clock = [] { return qint64(QTime::currentTime().msecsSinceStartOfDay()); };
}

QWidget* TKalmoraPlan::parentWidget() const {
    return winmsg::WidgetFromHandle(parentHandle);
}

// ------------------------------------------------------------------ creation and layout

bool TKalmoraPlan::initMap(HWND parent, HWND msg, bool isConnected) {
    mouseDown = false;
    try {
        parentHandle = parent;
        msgHandle = msg;
        QWidget* host = winmsg::WidgetFromHandle(parent);
        // The exception is caught at the end of this method, so an unknown parent gives the error
        // message and false before any widget has been created.
        if (!host)
            throw std::runtime_error("fenêtre parente inconnue");
        panelCarto = new QWidget(host);
        panelCarto->setObjectName(QStringLiteral("panelCarto"));
        // One pixel is a placeholder: the real size comes from SetSize, which the export calls
        // once this method succeeds.
        panelCarto->setGeometry(0, 0, 1, 1);
        GIS = new gis::TGIS_ViewerWnd(panelCarto);
        GIS->setObjectName(QStringLiteral("GIS"));
        GIS->setGeometry(0, 0, 1, 1);
        planEditor = std::make_unique<TPlanEditor>(GIS);
        expertMode = false;
        connected = isConnected;
        // Starts as an empty dictionary so that lookups with a default value work even when no
        // project has been loaded.
        dictParams = std::make_unique<qvcarto::TDictObjString>();

        frmToolsExpert = new TfrmToolsExpert(host);
        frmTOC = new TfrmTOC(host);
        frmInspector = new TfrmInspector(host);
        frmCreateEmpl = new TfrmCreateEmpl(host);
        frmCreateDecoup = new TfrmCreateDecoup(host);
        frmAPropos = new TfrmAPropos(host);
        frmMeasure = new TfrmMeasure(host);
        frmAttributeModificationChoice = new TfrmAttributeModificationChoice(host);
        frmAttributeDecoupChoice = new TfrmAttributeDecoupChoice(host);
        frmControlCoherence = new TfrmControlCoherence(host);
        frmTools = new TfrmTools(host);
        frmCreateBati = new TfrmCreateBati(host);
        frmGenerateBati = new TfrmGenerateBati(host);
        frmWaitMessage = new TfrmWaitMessage(host);
        frmWaitMessage->setViewer(GIS);

        // A host that destroys its window first takes these with it: forget them then.
        auto watch = [this](auto*& window) {
            // The lambda refers to the member pointer itself, not to a copy, so the member becomes
            // null when the window dies. Passing this as context drops the connection if the
            // editor goes first.
            connect(window, &QObject::destroyed, this, [&window] { window = nullptr; });
        };
        watch(frmToolsExpert);
        watch(frmTOC);
        watch(frmInspector);
        watch(frmCreateEmpl);
        watch(frmCreateDecoup);
        watch(frmAttributeModificationChoice);
        watch(frmAttributeDecoupChoice);
        watch(frmAPropos);
        watch(frmMeasure);
        watch(frmControlCoherence);
        watch(frmTools);
        watch(frmCreateBati);
        watch(frmGenerateBati);
        watch(frmWaitMessage);
        // The viewer is a child of the panel and the popup menu a child of the viewer, so all
        // three die together. The tests on GIS in other methods rely on this.
        connect(panelCarto, &QObject::destroyed, this, [this] {
            panelCarto = nullptr;
            GIS = nullptr;
            mnuPopUp = nullptr;
        });

        timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("Timer1"));
        // 300000 ms is five minutes. The timer can start before any plan is open, because
        // onLockTimer returns until a loaded plan holds the lock.
        timer->setInterval(300000);
        connect(timer, &QTimer::timeout, this, [this] { onLockTimer(); });
        timer->start();
        // Built here because it needs the host's message handle; loadMap and buildMap pass it on
        // to the tool windows.
        menuManager = std::make_unique<TMenuManager>(msgHandle);
        panelCarto->show();
        return true;
    } catch (const std::exception& e) {
        dialogs::MessageDlg(QStringLiteral("Problème rencontré") + QStringLiteral(" :") + QString::fromUtf8(e.what()),
                            dialogs::mtError, {dialogs::mbOK});
        return false;
    }
}

void TKalmoraPlan::SetSize(int width, int height, int left, int top) {
    if (!GIS)
        return;
    panelCarto->setGeometry(left, top, width, height);
    // The viewer fills its panel, so it sits at 0, 0 while the panel takes the position inside the
    // host.
    GIS->setGeometry(0, 0, width, height);
    // The tool windows are placed in screen coordinates, so the map's origin is converted after
    // the new geometry has been set.
    const QPoint o = GIS->mapToGlobal(QPoint(0, 0));
    const int w = GIS->width(), h = GIS->height();
    // On a small or scaled screen the windows stacked along the map would run off it: each one
    // is moved back inside, over the map if need be.
    auto place = [](QWidget* window, int x, int y) {
        QRect r(QPoint(x, y), window->frameGeometry().size());
        if (QScreen* screen = window->screen()) {
            const QRect area = screen->availableGeometry();
            // Right and bottom are corrected before left and top, so a window larger than the
            // screen keeps its top-left corner in view. With a screen 1920 wide, a window 300 wide
            // asked for at x = 1800 ends at x = 1620.
            r.moveRight(qMin(r.right(), area.right()));
            r.moveBottom(qMin(r.bottom(), area.bottom()));
            r.moveLeft(qMax(r.left(), area.left()));
            r.moveTop(qMax(r.top(), area.top()));
        }
        window->move(r.topLeft());
    };
    for (QWidget* p : std::initializer_list<QWidget*>{frmTools, frmToolsExpert})
        if (p)
            place(p, o.x(), o.y());
    if (frmInspector)
        place(frmInspector, o.x() + w - frmInspector->width(), o.y());
    if (frmMeasure)
        place(frmMeasure, o.x() + w - frmMeasure->width(), o.y() + h - frmMeasure->height());
    // The layer list hangs below the inspector, so its place needs the height of both windows'
    // common anchor and is skipped if either is gone.
    if (frmTOC && frmInspector)
        place(frmTOC, o.x() + w - frmTOC->width(), o.y() + frmInspector->height());
}

// ------------------------------------------------------------------ loading

bool TKalmoraPlan::loadMap(const QString& configuration) {
    if (!GIS)
        return false;
    GIS->Selection.color = QColor(Qt::blue);
    GIS->Selection.transparency = 50;
    GIS->Selection.outlineOnly = true;
    GIS->Selection.width = -2;
    dictLayers = std::make_unique<TLayerDict>(true);
    errors = std::make_unique<TError>();
    // Deleting the menu also deletes its actions and submenus, so a repeated load does not pile up
    // entries.
    delete mnuPopUp;
    mnuPopUp = new QMenu(GIS);
    mnuPopUp->setObjectName(QStringLiteral("mnuPopUp"));
    planLoaded = false;
    readOnly = false;

    if (connected) {
        QMap<QString, QString> values;
        // A connected editor with an empty configuration loads nothing but still gets its event
        // handlers and undo history below; planLoaded stays false, and so does the result.
        if (!configuration.isEmpty()) {
            QStringList items;
            QVUtils::splitToList(u';', configuration, &items);
            for (const QString& item : items) {
                QStringList kv;
                QVUtils::splitToList(u'=', item, &kv);
                // Only items with exactly one name and one value are kept. A value therefore
                // cannot contain = or ; directly, which is why the connection text carries %EGAL%
                // and %PV% instead.
                if (kv.size() == 2)
                    values[kv[0]] = kv[1];
            }
            const QString source = values.value(QStringLiteral("ZAZ_DSN_DataSource"));
            if (source.isEmpty()) {
                dialogs::ShowMessage(QStringLiteral("Chaine de connexion à la base de données inexistante"));
                return false;
            }
            QString conStr = source;
            // Example: "Server%EGAL%db%PV%UID%EGAL%%NAME%" with user u1 becomes
            // "Server=db;UID=u1". The user and password are put in after the separators have been
            // restored.
            conStr.replace(QStringLiteral("%PV%"), QStringLiteral(";"));
            conStr.replace(QStringLiteral("%EGAL%"), QStringLiteral("="));
            conStr.replace(QStringLiteral("%NAME%"), values.value(QStringLiteral("ZAZ_DSN_USER")));
            conStr.replace(QStringLiteral("%PWD%"), values.value(QStringLiteral("ZAZ_DSN_PWD")));
            const QString schemaName = values.value(QStringLiteral("ZAZ_BDD_SCHEMA"));
            // The dot is added here so the schema can be put straight before a table name; without
            // a schema the text stays empty and no stray dot appears.
            const QString schema = schemaName.isEmpty() ? QString() : schemaName + u'.';
            bddRequest = std::make_unique<TBddRequest>();
            bddRequest->initConnection(conStr, schema);
            // The station and user are set before the lock is tested or taken below.
            bddRequest->setHolderIdentity(qvcarto::TUserContext::getUserMachineName(),
                                          values.value(QStringLiteral("ZAZ_CURRENT_USER")));
            projectPath = bddRequest->getPathProject();
            dictNameCim = bddRequest->getMnemoCemetery();
            qvcarto::TTtkgpParams params;
            params.initTtkgpParam();
            // When the project yields no parameters the dictionary from initMap stays in place, so
            // dictParams is not null in the lookups that follow.
            if (auto d = params.getDictParams(projectPath))
                dictParams = std::move(d);
            frmTools->setMenuManager(menuManager.get());
            frmToolsExpert->setMenuManager(menuManager.get());
            // Another station's fresh lock, or one written at the same moment as ours (the write
            // then fails or finds it): the plan is not opened without the lock.
            if (bddRequest->IsLocked() || !bddRequest->SetLock()) {
                dialogs::MessageDlg(QStringLiteral("Les données sont actuellement éditées par un autre utilisateur, "
                                                   "vous ne pouvez pas utiliser Kalmora Plan"),
                                    dialogs::mtError, {dialogs::mbOK});
                return false;
            }
            // From here on a failed load has to give the lock back, so each failing return below
            // calls releaseLockIfHeld first; otherwise other users would stay shut out.
            lockHeld = true;
            // An empty path fails this test too; the message then names the missing database entry
            // instead of a file.
            if (!QFileInfo::exists(projectPath)) {
                dialogs::MessageDlg(QStringLiteral("Problème lors de l'ouverture du projet") + QStringLiteral(" :") +
                                        (projectPath.isEmpty()
                                             ? QStringLiteral(" la base ne nomme aucun projet (KM_DIV, TYPE "
                                                              "CONF_CARTO, CODE CARTO_PROJET)")
                                             : projectPath),
                                    dialogs::mtError, {dialogs::mbOK});
                releaseLockIfHeld();
                return false;
            }
            const QString logger = dictParams->value(QStringLiteral("LOGGER"), qvcarto::TObjString("OFF")).ToString();
            fileManagement = std::make_unique<TFileManagement>();
            fileManagement->initFileManagement(bddRequest.get(), nullptr, connected);
            // A second load keeps the first user context, with its log mode and user name.
            if (!userContext) {
                userContext = std::make_unique<qvcarto::TUserContext>();
                userContext->setLoggerMode(logger);
                userContext->initUserContext(values.value(QStringLiteral("ZAZ_CURRENT_USER")), conStr, schemaName);
            }
            if (!fileManagement->loadLayers(GIS, projectPath, dictLayers.get(), userContext.get())) {
                releaseLockIfHeld();
                return false;
            }
            // Runs after the layers are loaded, since only then is it known how the plots are
            // stored. A project without a plot layer passes.
            if (TAppLayer* plots = appLayerOf(dictLayers.get(), kEmplacement); plots && plots->isExternal()) {
                dialogs::MessageDlg(
                    QStringLiteral("Kalmora Plan ne gère que le format de données cartographiques ESRI Shapefile"),
                    dialogs::mtError, {dialogs::mbYes});
                releaseLockIfHeld();
                return false;
            }
            if (!dictNameCim)
                dictNameCim = std::make_unique<TDictionary<QString>>(true);
            if (TAppLayer* d1 = appLayerOf(dictLayers.get(), QStringLiteral("DECOUP1")))
                for (gis::TGIS_Shape* s : d1->getLayer()->Loop()) {
                    const QString name = d1->text(*s, QStringLiteral("NOM"));
                    // The database's labels win: a name from the layer is added only if it is not
                    // yet there, and of two shapes with the same name the first one counts.
                    if (!name.isEmpty() && !dictNameCim->contains(name))
                        dictNameCim->addItem(name, new QString(d1->text(*s, QStringLiteral("LIBELLE"))));
                }
            buildMap();
            planLoaded = true;
        }
    }
    if (!userContext) {
        // Standalone until a project is opened: no log, the default history size.
        userContext = std::make_unique<qvcarto::TUserContext>();
        userContext->setLoggerMode(QStringLiteral("FALSE"));
    }
    // The user context exists by now on both paths. WriteToLog works from these copies, so they
    // are set before the log lines below.
    cWriteToLog = userContext->getEnableLog();
    cLogFileName = QStringLiteral("CartoLogs/ZAZLogMainApplication_") + qvcarto::TUserContext::getUserMachineName() +
                   u'_' + userContext->getUserName() + QStringLiteral(".log");
    // "0" selects the first set of mouse gestures, named setA in GISMouseMove and GISMouseUp; any
    // other value selects the second.
    touches = dictParams->value(QStringLiteral("TOUCHES_MODE"), qvcarto::TObjString("0")).ToString();

    GIS->OnMouseDown = [this](gis::TGIS_ViewerWnd*, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        GISMouseDown(b, m, x, y);
    };
    GIS->OnMouseMove = [this](gis::TGIS_ViewerWnd*, Qt::KeyboardModifiers m, int x, int y) { GISMouseMove(m, x, y); };
    GIS->OnMouseUp = [this](gis::TGIS_ViewerWnd*, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        GISMouseUp(b, m, x, y);
    };
    GIS->OnMouseWheelUp = [this](gis::TGIS_ViewerWnd*, Qt::KeyboardModifiers, QPoint p, bool& h) {
        GISMouseWheel(true, p, h);
    };
    GIS->OnMouseWheelDown = [this](gis::TGIS_ViewerWnd*, Qt::KeyboardModifiers, QPoint p, bool& h) {
        GISMouseWheel(false, p, h);
    };
    GIS->OnKeyDown = [this](gis::TGIS_ViewerWnd*, quint16& k, Qt::KeyboardModifiers m) { GISKeyDown(k, m); };
    GIS->OnKeyUp = [this](gis::TGIS_ViewerWnd*, quint16& k, Qt::KeyboardModifiers m) { GISKeyUp(k, m); };
    GIS->OnAfterPaint = [this](gis::TGIS_ViewerWnd*, QPainter&) { GISAfterPaint(); };
    frmTools->enableButtons(dictLayers.get());
    frmToolsExpert->enableButtons(dictLayers.get());

    // The viewer outlives a load, so the layer is looked up first and a second loadMap does not
    // add it twice.
    if (!GIS->GetExact(QStringLiteral("Symbologie"))) {
        layerSymbology = std::make_shared<gis::TGIS_LayerVector>();
        layerSymbology->Name = QStringLiteral("Symbologie");
        layerSymbology->Params().Area.Color = QColor(Qt::blue);
        layerSymbology->Params().Area.OutlineColor = QColor(Qt::blue);
        GIS->Add(layerSymbology);
        GIS->SetZOrder(layerSymbology.get(), 0);
    }
    computeNextNumbers();
    is3DCapable = GIS->Is3DCapable();
    if (!is3DCapable) {
        WriteToLog(QString(76, u'*'));
        WriteToLog(QStringLiteral("<ChargeCarto> ATTENTION : La configuration de la machine ne supporte pas le mode 3D !"));
        WriteToLog(QString(76, u'*'));
    }
    undoRedo = std::make_unique<TUndoRedo>();
    // Zero or a negative size in the project falls back to 30 steps.
    const int undoSize = dictParams->value(QStringLiteral("BUFFER_UNDO_SIZE"), qvcarto::TObjString("30")).ToInteger();
    undoRedo->initUndoRedo(userContext.get(), dictLayers.get(), GIS, bddRequest.get(), errors.get(),
                           undoSize > 0 ? undoSize : 30);
    // The selector is given plain pointers to the dictionary, error list and undo history.
    // Whenever one of these is created anew, initSelector has to be called again, as openProject
    // does.
    shapeSelector.initSelector(errors.get(), dictLayers.get(), GIS, bddRequest.get(), userContext.get(),
                               undoRedo.get(), frmInspector);
    // Standalone use succeeds without a plan, because the user opens a project later; a connected
    // editor has to have one.
    return connected ? planLoaded : true;
}

void TKalmoraPlan::releaseLockIfHeld() {
    // IsLocked reports another station's lock, and that one must stay, so UnLock runs only when it
    // answers false. The flag is cleared in either case, which makes a second call harmless.
    if (bddRequest && lockHeld && !bddRequest->IsLocked())
        bddRequest->UnLock();
    lockHeld = false;
}

void TKalmoraPlan::computeNextNumbers() {
    TAppLayer* plots = appLayerOf(dictLayers.get(), kEmplacement);
    if (!plots || !plots->getLayer())
        return;
    // The search starts from the highest shape number in the layer, or 0 when it is empty.
    qint64 last = 0;
    for (const auto& s : plots->getLayer()->Items())
        last = std::max(last, s->Uid());
    QSet<QString> names, ids;
    for (gis::TGIS_Shape* s : plots->getLayer()->Loop()) {
        names.insert(plots->text(*s, QStringLiteral("NOM_EMPL")));
        ids.insert(plots->text(*s, QStringLiteral("ID_CARTO")));
    }
    // Counts up to the first number not yet used as a name. With a highest shape number of 12 and
    // plots named "12" and "13", this gives 14; if the only matching ID_CARTO is "12", lastIDCarto
    // becomes 13. Names and identifiers are searched separately, so the two can differ.
    lastNumEmpl = last;
    while (names.contains(QString::number(lastNumEmpl)))
        ++lastNumEmpl;
    lastIDCarto = last;
    while (ids.contains(QString::number(lastIDCarto)))
        ++lastIDCarto;
}

// Needs an earlier loadMap, which creates the undo history, error list and popup menu used here.
void TKalmoraPlan::openProject() {
    dialogs::TOpenDialog dlg;
    dlg.InitialDir = QDir::currentPath();
    dlg.FileMustExist = true;
    dlg.Filter = QStringLiteral("Fichiers Projet") + QStringLiteral(" TatukGIS|*.ttkgp");
    // Cancelling the dialog leaves the current project untouched, as nothing has been replaced
    // yet.
    if (!dlg.Execute(parentWidget()))
        return;
    projectPath = dlg.FileName;
    fileManagement = std::make_unique<TFileManagement>();
    fileManagement->initFileManagement(bddRequest.get(), nullptr, connected);
    dictLayers = std::make_unique<TLayerDict>(true);
    qvcarto::TTtkgpParams params;
    params.initTtkgpParam();
    if (auto d = params.getDictParams(projectPath))
        dictParams = std::move(d);
    userContext = std::make_unique<qvcarto::TUserContext>();
    userContext->setLoggerMode(dictParams->value(QStringLiteral("LOGGER"), qvcarto::TObjString("FALSE")).ToString());
    if (!fileManagement->loadLayers(GIS, projectPath, dictLayers.get(), userContext.get()))
        return;
    if (!dictNameCim)
        dictNameCim = std::make_unique<TDictionary<QString>>(true);
    // The old layer dictionary was freed above, so the undo history and the selector must be
    // pointed at the new one before buildMap uses them.
    undoRedo->initUndoRedo(userContext.get(), dictLayers.get(), GIS, bddRequest.get(), errors.get(), 30);
    shapeSelector.initSelector(errors.get(), dictLayers.get(), GIS, bddRequest.get(), userContext.get(),
                               undoRedo.get(), frmInspector);
    buildMap();
    computeNextNumbers();
    planLoaded = true;
}

// Gives null when the viewer is gone, when no layer has this name, or when the layer is not a
// vector layer.
gis::TGIS_LayerVector* TKalmoraPlan::workingLayer(const QString& name) const {
    return GIS ? dynamic_cast<gis::TGIS_LayerVector*>(GIS->GetExact(name).get()) : nullptr;
}

void TKalmoraPlan::addWorkingLayer(const QString& name, const QColor& color, int zOrder) {
    // buildMap runs for each project opened, so a layer that is still in the viewer is kept.
    if (workingLayer(name))
        return;
    auto l = std::make_shared<gis::TGIS_LayerVector>();
    l->Name = name;
    l->HideFromLegend = true;
    l->Params().Area.Color = color;
    l->Params().Area.OutlineColor = color;
    l->Params().Line.Color = color;
    GIS->Lock();
    GIS->Add(l);
    GIS->SetZOrder(l.get(), zOrder);
    GIS->Unlock();
    // This extra shared pointer keeps the layer alive even if the viewer lets go of it.
    workLayersKept.push_back(l);
}

QAction* TKalmoraPlan::popupItem(const QString& name) const {
    if (!mnuPopUp)
        return nullptr;
    // The search is recursive, and the submenus' own actions are named too, so "edit_entity" can
    // be found and greyed like a plain item.
    for (QAction* a : mnuPopUp->findChildren<QAction*>())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

void TKalmoraPlan::rebuildPopup() {
    mnuPopUp->clear();
    // Adds one named entry. The name is what popupItem and the SetLanguage export search for, so
    // it must stay stable while the caption may change. Entries that need a selection start
    // disabled and are set again at each right press.
    auto item = [this](QMenu* menu, const char* name, const QString& caption, bool enabled, auto action) {
        QAction* a = menu->addAction(caption);
        a->setParent(mnuPopUp);
        a->setObjectName(QString::fromLatin1(name));
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, action);
        return a;
    };
    item(mnuPopUp, "deselect_all", QStringLiteral("Désélectionner tout"), false, [this] {
        deselectAll();
        refreshSelectionState();
    });
    item(mnuPopUp, "zoom_to_entity", QStringLiteral("Cadrer"), false, [this] { zoomToSelection(); });
    item(mnuPopUp, "delete_entity", QStringLiteral("Supprimer"), false, [this] { deleteSelection(); });
    QMenu* select = mnuPopUp->addMenu(QStringLiteral("Sélectionner"));
    select->setObjectName(QStringLiteral("select_entity"));
    // The submenu and its action both carry the name: buildEntityMenus looks for the QMenu,
    // popupItem and SetLanguage for the QAction.
    select->menuAction()->setObjectName(QStringLiteral("select_entity"));
    QMenu* edit = mnuPopUp->addMenu(QStringLiteral("Editer"));
    edit->setObjectName(QStringLiteral("edit_entity"));
    edit->menuAction()->setObjectName(QStringLiteral("edit_entity"));
    mnuPopUp->addSeparator();
    QAction* std = item(mnuPopUp, "thm_standard", QStringLiteral("Thème standard"), true, [this] { applyTheme(200); });
    std->setCheckable(true);
    std->setChecked(true);
    item(mnuPopUp, "thm_standard_etiq", QStringLiteral("Thème standard avec étiquette"), true, [this] {
        applyTheme(201);
    })->setCheckable(true);
    mnuPopUp->addSeparator();
    item(mnuPopUp, "dupliquer", QStringLiteral("Dupliquer"), false, [this] { copyGeometry(); });
    item(mnuPopUp, "term_geom", QStringLiteral("Terminer la construction"), false, [this] { terminateConstruc(); });
    item(mnuPopUp, "valid_geom", QStringLiteral("Valider les modifications"), false, [this] { validGeom(); });
    item(mnuPopUp, "remove_update", QStringLiteral("Annuler les modifications"), false, [this] { cancelGeom(); });
}

// Prepares the viewer and windows for freshly loaded layers. Working layers come first because the
// error list needs one of them, and the popup is rebuilt before the entity menus that fill its
// submenus.
void TKalmoraPlan::buildMap() {
    addWorkingLayer(QStringLiteral("Error"), QColor(Qt::red), 0);
    addWorkingLayer(QStringLiteral("MeasureDistance"), QColor(200, 0, 200), 1);
    addWorkingLayer(QStringLiteral("SelectionLayer"), QColor(Qt::blue), 2);
    addWorkingLayer(QStringLiteral("ConstructionLayer"), QColor(255, 140, 0), 3);
    errors->initError(workingLayer(QStringLiteral("Error")));
    // The standard palette is shown only if the expert one is not already open, so the two do not
    // overlap after a reload.
    if (!frmToolsExpert->isVisible())
        frmTools->show();
    frmInspector->setMenuManager(menuManager.get());
    frmInspector->setProjectPath(projectPath);
    frmInspector->show();
    frmTools->enableButtons(dictLayers.get());
    frmToolsExpert->enableButtons(dictLayers.get());
    frmTOC->initLayerList(dictLayers.get(), GIS, expertMode, menuManager.get());
    frmControlCoherence->setMenuManager(menuManager.get());
    rebuildPopup();
    buildEntityMenus();
    // A plan opens in standard mode. This also hides guide and construction layers the project may
    // contain, and refreshes the entity menus and layer list.
    setExpertMode(false);
    TProjectSymbology symbology;
    symbology.initProjectSymbology(errors.get(), dictLayers.get(), projectPath);
    symbology.applySymbology(1, false);

    gis::TGIS_LayerVector* d1 = layerOf(dictLayers.get(), QStringLiteral("DECOUP1"));
    gis::TGIS_Shape* first = d1 ? d1->FindFirst() : nullptr;
    // The plan opens on the first DECOUP1 shape, selected and framed with a margin; without one
    // the whole map is shown.
    if (first) {
        first->SetIsSelected(true);
        shapeSelector.showSelection({first}, *d1);
        GIS->SetVisibleExtent(QVExtent(first->ProjectedExtent()).getWidenedExtent());
        refreshSelectionState();
    } else {
        GIS->FullExtent();
    }
    GIS->InvalidateWholeMap();
}

void TKalmoraPlan::buildEntityMenus() {
    if (!mnuPopUp)
        return;
    QMenu* select = mnuPopUp->findChild<QMenu*>(QStringLiteral("select_entity"));
    QMenu* edit = mnuPopUp->findChild<QMenu*>(QStringLiteral("edit_entity"));
    if (!select || !edit)
        return;
    // Cleared first because the method runs again at each change of expert mode.
    select->clear();
    edit->clear();
    QStringList kinds;
    // CONSTRUCTION is offered in expert mode only. It gets an edit entry but no select entry, BATI
    // the reverse, and DECOUP1 to DECOUP5 get both.
    if (expertMode)
        kinds << QStringLiteral("CONSTRUCTION");
    for (int i = 1; i <= 5; ++i)
        kinds << QStringLiteral("DECOUP%1").arg(i);
    kinds << QStringLiteral("BATI");
    for (const QString& kind : kinds) {
        TAppLayer* a = appLayerOf(dictLayers.get(), kind);
        if (!a)
            continue;
        if (kind != QLatin1String("CONSTRUCTION")) {
            QAction* s = select->addAction(a->getAlias());
            s->setParent(mnuPopUp);
            s->setObjectName(QStringLiteral("select_") + kind);
            s->setCheckable(true);
            // The kind is captured by value and the layer looked up when the entry is chosen, so
            // the action does not hold on to a layer that has since been replaced.
            connect(s, &QAction::triggered, this, [this, kind] {
                gis::TGIS_LayerVector* l = layerOf(dictLayers.get(), kind);
                deselect(divisionLayers());
                shapeSelector.clearSelection();
                // xPrec and yPrec hold the press that opened the menu, so the shape under that
                // point is taken, not the one under the menu entry. The tolerance of 5 / zoom
                // shrinks as the user zooms in: 2.5 map units at zoom 2.
                gis::TGIS_Shape* found =
                    l ? l->Locate(GIS->ScreenToMap(QPoint(xPrec, yPrec)), 5 / GIS->Zoom()) : nullptr;
                if (!found) {
                    frmInspector->showNothing();
                    refreshSelectionState();
                    return;
                }
                found->SetIsSelected(true);
                shapeSelector.showInInspector(found, countSelected(l));
                refreshSelectionState();
                gis::TGIS_Extent e = found->ProjectedExtent();
                // Leaves 8 map units on each side: a shape from 10 to 14 is shown from 2 to 22.
                GIS->SetVisibleExtent({e.XMin - 8, e.YMin - 8, e.XMax + 8, e.YMax + 8});
                shapeSelector.showSelection({found}, *l);
            });
        }
        if (kind != QLatin1String("BATI")) {
            QAction* e = edit->addAction(a->getAlias());
            e->setParent(mnuPopUp);
            e->setObjectName(QStringLiteral("edit_") + kind);
            connect(e, &QAction::triggered, this, [this, kind] {
                gis::TGIS_LayerVector* l = layerOf(dictLayers.get(), kind);
                gis::TGIS_Shape* found =
                    l ? l->Locate(GIS->ScreenToMap(QPoint(xPrec, yPrec)), 5 / GIS->Zoom()) : nullptr;
                if (!found || readOnly)
                    return;
                // Constructions are generated again as a whole instead of being edited point by
                // point.
                if (kind == QLatin1String("CONSTRUCTION"))
                    return regenerateConstruction(found);
                // Copied before the editor takes the shape, so it still holds the geometry from
                // before the change.
                shapeBeforeUpdate = found->CreateCopy();
                shapeSelector.clearSelection();
                shapeSelector.showInInspector(found, 1);
                GIS->Mode = gis::gisEdit;
                modeActif = MODE_EDITION;
                planEditor->editShape(found);
            });
        }
    }
    // Numbers 0 to 3 belong to the working layers added in buildMap. Missing layers use up no
    // number: without GUIDE, CONSTRUCTION gets 4.
    int z = 4;
    for (const char* k : {"GUIDE", "CONSTRUCTION", "EMPLACEMENT", "BATI", "DECOUP5", "DECOUP4", "DECOUP3", "DECOUP2",
                          "DECOUP1"})
        if (gis::TGIS_LayerVector* l = layerOf(dictLayers.get(), QString::fromLatin1(k)))
            GIS->SetZOrder(l, z++);
}

void TKalmoraPlan::setExpertMode(bool on) {
    // Set before anything else, since buildEntityMenus and initLayerList below read it.
    expertMode = on;
    const QString folder = QFileInfo(projectPath).absolutePath();
    if (on && fileManagement) {
        bool created = false;
        auto ensure = [&](const QString& kind, const QString& file, bool guide) {
            // An existing layer is simply shown again; a file is created only the first time
            // expert mode needs it.
            if (TAppLayer* a = appLayerOf(dictLayers.get(), kind)) {
                a->getLayer()->SetVisible(true);
                return;
            }
            if (readOnly) // no new layer file nor project change in a plan open read-only
                return;
            auto fields = std::make_unique<TFieldMap>(true);
            gis::TGIS_LayerVector* l =
                guide ? fileManagement->createGuideLayer(GIS, folder + u'/' + file, kind, fields.get())
                      : fileManagement->createConstructionLayer(GIS, folder + u'/' + file, kind, fields.get());
            // If the layer cannot be created, nothing is registered and the project is not marked
            // for saving on its account.
            if (!l)
                return;
            auto* a = new TAppLayer;
            a->initAppLayer(l, guide ? QStringLiteral("Guides") : QStringLiteral("Constructions"), std::move(fields),
                            l->Path);
            dictLayers->addItem(kind, a);
            created = true;
        };
        ensure(QStringLiteral("GUIDE"), QStringLiteral("guide.shp"), true);
        ensure(QStringLiteral("CONSTRUCTION"), QStringLiteral("construction.shp"), false);
        // The project file is rewritten only after a layer was added, so switching modes back and
        // forth does not touch it.
        if (created)
            fileManagement->saveProjectParams(GIS, projectPath, dictLayers.get());
    } else {
        // Leaving expert mode hides the layers but keeps their shapes and files.
        for (const char* k : {"GUIDE", "CONSTRUCTION"})
            if (gis::TGIS_LayerVector* l = layerOf(dictLayers.get(), QString::fromLatin1(k)))
                l->SetVisible(false);
    }
    buildEntityMenus();
    GIS->InvalidateWholeMap();
    frmTOC->initLayerList(dictLayers.get(), GIS, expertMode, menuManager.get());
}

void TKalmoraPlan::onLockTimer() {
    // Only an editor holding a plan keeps the lock alive.
    if (!bddRequest || !planLoaded || !lockHeld || readOnly)
        return;
    // Renewal has three outcomes: another station holds the lock, our renewal fails, or it
    // succeeds and nothing changes. The first two end in read-only mode, which stops further
    // renewals until the next loadMap.
    if (bddRequest->IsLocked()) {
        lockHeld = false; // another station's now: ours is not to be released either
        enterReadOnly();
    } else if (!bddRequest->SetLock()) {
        enterReadOnly();
    }
}

void TKalmoraPlan::enterReadOnly() {
    // Set first, so that setTool, undo and the handlers already refuse changes while the rest is
    // put in order.
    readOnly = true;
    WriteToLog(QStringLiteral("[onLockTimer] verrou perdu, plan en lecture seule"));
    // What is being drawn is dropped, what is being edited, moved or turned put back: none of
    // it is saved.
    if (planEditor && planEditor->inEdit()) {
        // In vertex editing the shape existed before, so it is reverted; in any other mode it is a
        // new drawing and is removed.
        if (modeActif == MODE_EDITION)
            planEditor->revert();
        else
            planEditor->deleteShape();
        planEditor->endEdit();
    }
    // Must run before resetTool, which changes modeActif: the rotation test below would then fail
    // and a half-turned plot would keep its new position.
    if (shapeBeforeUpdate) {
        gis::TGIS_Shape* moved = shapeTranslate;
        // A rotation does not set shapeTranslate, so the plot is found through the selection;
        // value(0) gives null if nothing is selected.
        if (!moved && modeActif == MODE_ROTATION)
            moved = selectedOf(layerOf(dictLayers.get(), kEmplacement)).value(0);
        if (moved)
            moved->CopyGeometry(*shapeBeforeUpdate);
        shapeBeforeUpdate.reset();
    }
    shapeTranslate = nullptr;
    hasMoved = false;
    // The button may still be down; clearing this keeps the next mouse moves from carrying on the
    // drag.
    mouseDown = false;
    resetTool();
    for (TfrmToolsBase* p : std::initializer_list<TfrmToolsBase*>{frmTools, frmToolsExpert})
        if (p) {
            p->enableButtons(dictLayers.get());
            p->refreshButtons();
        }
    if (frmInspector)
        frmInspector->showNothing();
    if (GIS)
        GIS->InvalidateWholeMap();
    // Shown last, when tools, shapes and buttons already match read-only mode.
    dialogs::MessageDlg(
        QStringLiteral("Les données sont actuellement éditées par un autre utilisateur, "
                       "vous ne pouvez pas utiliser Kalmora Plan"),
        dialogs::mtError, {dialogs::mbOK});
}

void TKalmoraPlan::WriteToLog(const QString& text) const {
    if (!cWriteToLog)
        return;
    // The folder is relative to the current directory. When the file cannot be opened the entry is
    // dropped without a message.
    QDir().mkpath(QStringLiteral("CartoLogs"));
    QFile f(cLogFileName);
    // A shared folder: never through a planted name, and one line an entry.
    if (!rtl::OpenOwnFile(f, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QTextStream(&f) << QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy - hh:mm:ss - zzz")) << u' '
                    << rtl::EscapeLineBreaks(ado::maskPasswords(text)) << u'\n';
}

// ------------------------------------------------------------------ tools

void TKalmoraPlan::clearMeasure() {
    if (gis::TGIS_LayerVector* m = workingLayer(QStringLiteral("MeasureDistance"))) {
        // Measuring shapes are throwaway: reverting the layer discards them all.
        m->RevertAll();
        GIS->InvalidateWholeMap();
    }
}

void TKalmoraPlan::setTool(int n) {
    // Selection, pan, measure and 3D do not change the plan, so they remain available in read-only
    // mode; any other tool falls back to selection.
    if (readOnly && n != MODE_SELECTION && n != MODE_PAN && n != MODE_MESURE && n != MODE_3D) {
        resetTool();
        return;
    }
    modeActif = n;
    if (GIS)
        GIS->SetCursorId(16);
    switch (n) {
    case MODE_3D:
        // No 3D view on this platform: the capability test answers false.
        info(QStringLiteral("La configuration de la machine ne permet pas l'affichage 3D"), dialogs::mtWarning);
        resetTool();
        return;
    case MODE_PAN:
        // Dropping the shape before ending the edit discards an unfinished drawing; endEdit alone
        // would leave it in its layer.
        planEditor->deleteShape();
        planEditor->endEdit();
        GIS->Mode = gis::gisSelect;
        GIS->SetCursorId(15);
        clearMeasure();
        return;
    case MODE_SELECTION:
        resetTool();
        return;
    case MODE_ROTATION:
        planEditor->deleteShape();
        planEditor->endEdit();
        GIS->Mode = gis::gisSelect;
        clearMeasure();
        return;
    default:
        if (planEditor->inEdit()) {
            planEditor->deleteShape();
            planEditor->endEdit();
        }
        clearMeasure();
        // Edit mode with no shape in the editor means ready to draw: clickStep creates the shape
        // at the first release, and later presses add points in GISMouseDown.
        GIS->Mode = gis::gisEdit;
        planEditor->setSnapLayer(captureLayer, -10);
    }
}

void TKalmoraPlan::resetTool() {
    for (TfrmToolsBase* p : std::initializer_list<TfrmToolsBase*>{frmTools, frmToolsExpert})
        if (p)
            p->showTool(MODE_SELECTION);
    modeActif = MODE_SELECTION;
    // Ends the edit without deleting the shape. Callers that want the drawing gone must call
    // deleteShape first.
    if (planEditor)
        planEditor->endEdit();
    if (GIS)
        GIS->Mode = gis::gisSelect;
    clearMeasure();
}

QList<gis::TGIS_LayerVector*> TKalmoraPlan::workLayers() const {
    QList<gis::TGIS_LayerVector*> out;
    // The order is the picking priority, as shapeAt and rectangleSelect stop at the first layer
    // with a hit: in expert mode a guide wins over a plot, and a plot over a construction.
    const QStringList kinds = expertMode ? QStringList{QStringLiteral("GUIDE"), kEmplacement, QStringLiteral("CONSTRUCTION")}
                                         : QStringList{kEmplacement};
    for (const QString& k : kinds)
        if (auto* l = layerOf(dictLayers.get(), k))
            out << l;
    return out;
}

QList<gis::TGIS_LayerVector*> TKalmoraPlan::divisionLayers() const {
    QList<gis::TGIS_LayerVector*> out;
    // Plain clicks do not pick in these layers; clickSelect and rectangleSelect just clear them.
    for (const char* k : {"DECOUP5", "DECOUP4", "DECOUP3", "DECOUP2", "DECOUP1", "BATI"})
        if (auto* l = layerOf(dictLayers.get(), QString::fromLatin1(k)))
            out << l;
    return out;
}

QList<gis::TGIS_LayerVector*> TKalmoraPlan::allLayers() const {
    return workLayers() + divisionLayers();
}

void TKalmoraPlan::deselect(const QList<gis::TGIS_LayerVector*>& group) {
    for (auto* l : group)
        l->DeselectAll();
    // The selector's highlight is cleared as a whole, not just for this group, so callers that
    // keep other shapes selected show them again through showSelection.
    shapeSelector.clearSelection();
}

int TKalmoraPlan::selectedCount() const {
    int n = 0;
    for (auto* l : allLayers())
        n += countSelected(l);
    return n;
}

int TKalmoraPlan::selectedPlotCount() const {
    // Counts plots alone, since moving, turning and duplicating require exactly one selected plot,
    // whatever else is selected.
    return countSelected(layerOf(dictLayers.get(), kEmplacement));
}

gis::TGIS_Shape* TKalmoraPlan::shapeAt(const QList<gis::TGIS_LayerVector*>& group, const gis::TGIS_Point& p,
                                       gis::TGIS_LayerVector** found) const {
    // A fixed reach of 5 divided by the zoom, as in the popup entries, so clicking feels the same
    // at every scale.
    const double tol = 5 / GIS->Zoom();
    for (auto* l : group)
        if (gis::TGIS_Shape* s = l->Locate(p, tol)) {
            // Written on a hit only, so the caller must set its pointer to null beforehand, as
            // clickSelect does.
            if (found)
                *found = l;
            return s;
        }
    return nullptr;
}

bool TKalmoraPlan::mayModify(const gis::TGIS_Shape& s) const {
    // Either no bit is set or the bit of value 4 is: Tag 0, 4 and 6 allow the change, Tag 2 does
    // not.
    return s.Tag == 0 || (s.Tag & 4);
}

void TKalmoraPlan::showSelection(gis::TGIS_LayerVector* layer) {
    const QList<gis::TGIS_Shape*> sel = selectedOf(layer);
    QList<const gis::TGIS_Shape*> shapes(sel.begin(), sel.end());
    shapeSelector.showSelection(shapes, *layer);
    // The inspector shows the first selected shape and the total. The layer pointer must not be
    // null, as it is dereferenced above.
    if (!sel.isEmpty())
        shapeSelector.showInInspector(sel.front(), int(sel.size()));
    else
        frmInspector->showNothing();
}

// ------------------------------------------------------------------ mouse and keys

void TKalmoraPlan::GISMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    // Key events go to the focused widget, so the viewer takes the focus at each press.
    GIS->setFocus();
    mouseDown = true;
    WriteToLog(QStringLiteral("[GISMouseDown] X=%1 Y = %2").arg(x).arg(y));
    if (GIS->IsBusy())
        return;
    // A history step that has not yet been taken up by a repaint is closed here, and the position
    // returns to the newest entry.
    if (historyExists && zoomUndoRedo) {
        indexListPrevExtent = int(listPrevExtent.size()) - 1;
        zoomUndoRedo = false;
    }
    const gis::TGIS_Point mp = GIS->ScreenToMap(QPoint(x, y));
    if (button == Qt::RightButton) {
        // The menu will receive the release, so the press must not count as the start of a drag.
        mouseDown = false;
        const bool any = selectedCount() >= 1;
        for (const char* n : {"deselect_all", "zoom_to_entity", "delete_entity"})
            if (QAction* a = popupItem(QString::fromLatin1(n)))
                a->setEnabled(any);
        if (QAction* a = popupItem(QStringLiteral("dupliquer")))
            a->setEnabled(selectedPlotCount() == 1 && modeActif == MODE_SELECTION);
        // Read-only: the items that change the plan stay greyed.
        if (readOnly)
            for (const char* n : {"delete_entity", "dupliquer", "edit_entity"})
                if (QAction* a = popupItem(QString::fromLatin1(n)))
                    a->setEnabled(false);
        // Validating and cancelling make sense only during a vertex edit, so both follow the
        // active mode.
        for (const char* n : {"valid_geom", "remove_update"})
            if (QAction* a = popupItem(QString::fromLatin1(n)))
                a->setEnabled(modeActif == MODE_EDITION);
        if (QAction* a = popupItem(QStringLiteral("term_geom")))
            a->setEnabled(planEditor->inEdit() &&
                          (modeActif == MODE_CREATION_EMPL_LIGNE || modeActif == MODE_CREATION_DECOUPAGE ||
                           modeActif == MODE_CREATION_EMPL_UNIQ || modeActif == MODE_CREATION_EMPL_RECT));
        ptRightClick = mp;
        if (mnuPopUp)
            mnuPopUp->popup(GIS->mapToGlobal(QPoint(x, y)));
    }
    oldGraphRect = QRect();
    dlbClickOK = false;
    const qint64 now = clock();
    // Two presses pair up when they are less than 300 ms and at most one pixel apart in each
    // direction.
    if (now - clicTime1 < 300 && std::abs(x - xPrec) <= 1 && std::abs(y - yPrec) <= 1) {
        // Moves the reference 300 days back, or 25 920 000 000 ms. That exceeds 32 bits, hence the
        // conversion before the multiplication. Presses at 1000, 1200 and 1350 ms give one pair
        // and one single press.
        clicTime1 = now - qint64(300) * 24 * 3600 * 1000; // a third press cannot pair with this one
        dlbClickOK = true;
    } else {
        clicTime1 = now;
        xPrec = x;
        yPrec = y;
    }
    const bool alt = shift & Qt::AltModifier, sh = shift & Qt::ShiftModifier;
    // The drawing editor takes each press as a new point, a vertex edit as the vertex to drag.
    if (button == Qt::LeftButton && !dlbClickOK && GIS->Mode == gis::gisEdit && planEditor->inEdit()) {
        if (modeActif == MODE_EDITION) {
            editVertex = -1;
            for (int i = 0; i < planEditor->pointCount(); ++i) {
                const QPoint v = GIS->MapToScreen(planEditor->point(i));
                // A vertex can be grabbed within 5 pixels on each axis, at any zoom, because the
                // test is made in screen coordinates. The first match wins.
                if (std::abs(v.x() - x) <= 5 && std::abs(v.y() - y) <= 5) {
                    editVertex = i;
                    planEditor->beginDrag(i);
                    break;
                }
            }
        } else if (modeActif != MODE_MESURE) {
            planEditor->addPoint(mp);
        }
    }
    if (dlbClickOK) {
        // A double press on a work shape starts a vertex edit. The first layer with a shape that
        // may be modified wins; a protected one is passed over and the search goes on.
        if (modeActif == MODE_SELECTION && !readOnly) {
            for (auto* l : workLayers()) {
                gis::TGIS_Shape* s = l->Locate(mp, 5 / GIS->Zoom());
                if (s && mayModify(*s)) {
                    GIS->Mode = gis::gisEdit;
                    modeActif = MODE_EDITION;
                    planEditor->editShape(s);
                    shapeBeforeUpdate = s->CreateCopy();
                    break;
                }
            }
        }
        terminateConstruc();
        // A double press also ends a measurement and wipes it.
        if (modeActif == MODE_MESURE && workingLayer(QStringLiteral("MeasureDistance"))) {
            planEditor->deleteShape();
            planEditor->endEdit();
            clearMeasure();
        }
        if (alt && !sh)
            GIS->SetZoom(GIS->Zoom() * 2);
        else if (alt && sh)
            previousExtent();
        // dlbClickOK stays set, so the matching release is swallowed in GISMouseUp and does not
        // select anything.
        return;
    }
    if (modeActif == MODE_ROTATION && layerOf(dictLayers.get(), kEmplacement) && selectedPlotCount() == 1)
        startRotation(mp);
    if (!sh && !alt) {
        PtGraphDebRectangle = QPoint(x, y);
        if (modeActif != MODE_PAN) {
            shapeTranslate = nullptr;
            ptDebRectangle = mp;
            hasMoved = false;
            gis::TGIS_LayerVector* plots = layerOf(dictLayers.get(), kEmplacement);
            // A move is prepared only outside editing, with exactly one plot selected and the
            // press inside it. hasMoved stays false until the plot has really moved, so a plain
            // click is still treated as a click.
            if (GIS->Mode != gis::gisEdit && !readOnly && plots && countSelected(plots) == 1) {
                gis::TGIS_Shape* sel = selectedOf(plots).front();
                if (sel->Contains(mp)) {
                    shapeTranslate = sel->MakeEditable();
                    const gis::TGIS_Point c = sel->Centroid();
                    // Offset from the pointer to the centroid: centroid (10, 10) and press (12, 9)
                    // give (-2, 1). Adding it to a later pointer position keeps the plot from
                    // jumping to the cursor.
                    DeltaTranslateX = c.X - mp.X;
                    DeltaTranslateY = c.Y - mp.Y;
                    shapeBeforeUpdate = sel->CreateCopy();
                }
            }
        }
    } else {
        // With Shift or Alt only the start of a band or pan is recorded; no plot is picked up for
        // moving.
        PtGraphDebRectangle = QPoint(x, y);
    }
}

void TKalmoraPlan::GISMouseMove(Qt::KeyboardModifiers shift, int x, int y) {
    // Comes first because the general test below leaves at once in edit mode, and the vertex would
    // not follow the pointer.
    if (modeActif == MODE_EDITION && mouseDown && planEditor->dragging()) {
        planEditor->dragTo(GIS->ScreenToMap(QPoint(x, y)));
        return;
    }
    if (GIS->IsBusy() || modeActif == MODE_CREATION_GUIDE || modeActif == MODE_CREATION_PERPENDICULAIRE ||
        modeActif == MODE_CREATION_PARALLELE || modeActif == MODE_EDITION)
        return;
    const gis::TGIS_Point mp = GIS->ScreenToMap(QPoint(x, y));
    if (modeActif == MODE_CREATION_EMPL_LIGNE || modeActif == MODE_CREATION_BATI)
        constructionPreview(mp);
    if (modeActif == MODE_ROTATION) {
        // Rotation owns the drag: whether or not the button is down, no pan, band or move may
        // follow.
        if (mouseDown)
            rotationStep(mp);
        return;
    }
    // Two fixed points define one side, so from then on the pointer position completes the
    // rectangle.
    if (modeActif == MODE_CREATION_EMPL_RECT && planEditor->inEdit() && planEditor->pointCount() >= 2)
        rectangleCompletion(mp);
    if (!mouseDown) {
        GIS->SetCursorId(16);
        return;
    }
    const bool alt = shift & Qt::AltModifier, sh = shift & Qt::ShiftModifier;
    const bool setA = touches.compare(QLatin1String("0"), Qt::CaseInsensitive) == 0;
    // Order matters: modifiers win over tools, and moveEntity is asked before the fallback because
    // its result says whether it used the movement. Without a move, the first gesture set draws a
    // band and the second pans in selection mode.
    if (sh) {
        drawRubberBand(x, y);
    } else if (alt) {
        if (setA)
            panTo(x, y);
        else
            drawRubberBand(x, y);
    } else if (modeActif == MODE_PAN) {
        // With the first gesture set the pan tool does not even try to move a plot, as moveEntity
        // is then not called.
        if (setA || !moveEntity(x, y))
            panTo(x, y);
    } else if (!moveEntity(x, y)) {
        if (setA)
            drawRubberBand(x, y);
        else if (modeActif == MODE_SELECTION)
            panTo(x, y);
    }
}

void TKalmoraPlan::GISMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    mouseDown = false;
    if (modeActif == MODE_EDITION) {
        // Vertex editing uses up each release, so dragging a point does not change the selection.
        if (planEditor->dragging()) {
            planEditor->endDrag();
            GIS->InvalidateWholeMap();
        }
        editVertex = -1;
        return;
    }
    if (button == Qt::RightButton)
        return;
    if (modeActif == MODE_ROTATION)
        endRotation();
    if (shapeTranslate && hasMoved) {
        // A finished move ends here; going on would treat the same release as a click and change
        // the selection.
        endMove();
        return;
    }
    if (GIS->IsBusy())
        return;
    if (dlbClickOK) {
        // Second half of a double press: the flag is cleared and the release ignored.
        dlbClickOK = false;
        return;
    }
    const gis::TGIS_Point mp = GIS->ScreenToMap(QPoint(x, y));
    // These tools need two points. The first release creates the shape in clickStep, the second
    // press adds a point in GISMouseDown, and this release finishes the drawing.
    if (GIS->Mode == gis::gisEdit && planEditor->inEdit() && planEditor->pointCount() > 1 &&
        (modeActif == MODE_CREATION_GUIDE || modeActif == MODE_CREATION_EMPL_LIGNE || modeActif == MODE_CREATION_BATI)) {
        if (modeActif == MODE_CREATION_GUIDE)
            finishGuide();
        else
            finishConstruction();
        return;
    }
    if (modeActif == MODE_CREATION_PERPENDICULAIRE || modeActif == MODE_CREATION_PARALLELE) {
        // Both tools derive a new guide through the clicked point from the selected one.
        TGuide guide;
        guide.initGuide(dictLayers.get());
        gis::TGIS_Shape* selected = guide.getSelectedGuide(true);
        gis::TGIS_Shape* made = nullptr;
        if (selected)
            made = modeActif == MODE_CREATION_PERPENDICULAIRE ? guide.createPerpendicularGuide(*selected, mp)
                                                              : guide.createParallelGuide(*selected, mp);
        // Called after the guide is made, since that choice reads modeActif. If no guide resulted,
        // the release continues below as an ordinary click in selection mode.
        resetTool();
        if (made) {
            // Recorded in the undo history first, then saved to its layer.
            undoRedo->addNewAction(1, made, made, QStringLiteral("GUIDE"));
            made->SetIsSelected(false);
            guide.getLayer()->SaveData();
            GIS->InvalidateWholeMap();
            return;
        }
    }
    if (modeActif == MODE_CREATION_EMPL_RECT && planEditor->inEdit() && planEditor->pointCount() > 3)
        planEditor->deletePoint(4);
    // Measuring adds its points on release, here, which is why GISMouseDown leaves this mode out
    // when it adds points.
    if (modeActif == MODE_MESURE && workingLayer(QStringLiteral("MeasureDistance")))
        measureStep(mp);

    const bool alt = shift & Qt::AltModifier, sh = shift & Qt::ShiftModifier;
    const bool setA = touches.compare(QLatin1String("0"), Qt::CaseInsensitive) == 0;
    // A drawn band means a rectangle selection, no band a click. The start point is cleared
    // afterwards so that no new band can grow from it.
    auto selectOrRect = [&](bool toggle) {
        if (oldGraphRect.isNull())
            clickSelect(x, y, toggle);
        else
            rectangleSelect(x, y, toggle);
        PtGraphDebRectangle = QPoint();
    };
    // Shift toggles shapes, Alt pans or selects depending on the gesture set, and both together
    // zoom to the band. Without modifiers the active tool decides.
    if (sh && !alt) {
        selectOrRect(true);
    } else if (alt && !sh) {
        if (setA)
            endPan(x, y);
        else
            selectOrRect(false);
    } else if (alt && sh) {
        zoomToRubberBand(x, y);
    } else if (modeActif == MODE_PAN) {
        endPan(x, y);
        if (!setA)
            clickStep(x, y);
    } else if (modeActif == MODE_SELECTION && setA) {
        selectOrRect(false);
    } else {
        clickStep(x, y);
    }
}

void TKalmoraPlan::GISMouseWheel(bool up, QPoint pos, bool& handled) {
    if (GIS->IsBusy())
        return;
    // The factors are inverses, 1.25 * 0.8 = 1, so one notch up and one down restore the scale.
    // The position arrives in screen coordinates and is converted so that the zoom centres on the
    // pointer.
    GIS->ZoomBy(up ? 1.25 : 0.8, GIS->mapFromGlobal(pos));
    handled = true;
}

void TKalmoraPlan::GISKeyDown(quint16 key, Qt::KeyboardModifiers) {
    if (key == 27 && GIS->Mode == gis::gisEdit) {
        if (gis::TGIS_Shape* s = planEditor->currentShape())
            s->SetIsSelected(true);
        resetTool();
        deleteSelection();
    } else if (key == 18 && GIS->Mode == gis::gisEdit && planEditor->inEdit()) {
        // Alt suspends the edit so that the Alt gestures pan and zoom.
        shapeEditSaved = planEditor->currentShape();
        GIS->Mode = gis::gisSelect;
    } else if (key == 46 || key == 8) {
        if (GIS->Mode == gis::gisEdit) {
            // A vertex is removed only while there are more than four points, so repeated presses
            // stop at four.
            if (planEditor->inEdit() && planEditor->pointCount() > 4)
                planEditor->deletePoint(planEditor->pointIndex() + 1);
        } else {
            deleteSelection();
        }
    }
}

void TKalmoraPlan::GISKeyUp(quint16 key, Qt::KeyboardModifiers) {
    // Only the release of Alt after a suspended edit matters here; the saved shape goes back into
    // the editor and the pointer is cleared so this happens once.
    if (key != 18 || !shapeEditSaved)
        return;
    GIS->Mode = gis::gisEdit;
    planEditor->editShape(shapeEditSaved);
    shapeEditSaved = nullptr;
}

void TKalmoraPlan::GISAfterPaint() {
    const gis::TGIS_Extent e = GIS->VisibleExtent();
    // Repaints that keep the extent, such as a selection change, add nothing to the history.
    if (!(e == prevExtent)) {
        prevExtent = e;
        // Extents reached by a history step or during a pan are not recorded. With A, B and C
        // stored, going back to B paints B without appending it, so C can still be reached by
        // nextExtent.
        if (zoomUndoRedo || modePan) {
            zoomUndoRedo = false;
        } else {
            historyExists = true;
            listPrevExtent.push_back(e);
            indexListPrevExtent = int(listPrevExtent.size()) - 1;
        }
    }
    // Runs after each paint, so the palette buttons follow the history, selection and undo state.
    for (TfrmToolsBase* p : std::initializer_list<TfrmToolsBase*>{frmTools, frmToolsExpert})
        if (p)
            p->refreshButtons();
}

void TKalmoraPlan::drawRubberBand(int x, int y) {
    if (PtGraphDebRectangle.isNull())
        return;
    const QRect r = QRect(PtGraphDebRectangle, QPoint(x, y)).normalized();
    // Drawing the same rectangle twice in XOR restores the pixels, so the old band must be drawn
    // again exactly as it was before the new one appears.
    if (!oldGraphRect.isNull())
        GIS->XorRect(oldGraphRect, true); // erases it
    GIS->XorRect(r, true);
    oldGraphRect = r;
}

void TKalmoraPlan::eraseRubberBand() {
    if (!oldGraphRect.isNull())
        GIS->XorRect(oldGraphRect, true);
    // A null rectangle means no band is on screen; GISMouseUp and clickStep rely on that to tell a
    // click from a drag.
    oldGraphRect = QRect();
}

void TKalmoraPlan::panTo(int x, int y) {
    modePan = true;
    if (PtGraphDebRectangle.isNull())
        return;
    const gis::TGIS_Point a = GIS->ScreenToMap(PtGraphDebRectangle), b = GIS->ScreenToMap(QPoint(x, y));
    const gis::TGIS_Point c = GIS->Center();
    // Shifts the centre against the drag: from (10, 10) to (14, 9), a centre of (50, 50) becomes
    // (46, 51), and the grabbed map point stays under the pointer.
    GIS->SetCenter({c.X + a.X - b.X, c.Y + a.Y - b.Y});
    // The start point follows the pointer, so each move adds only its own small step.
    PtGraphDebRectangle = QPoint(x, y);
}

void TKalmoraPlan::endPan(int x, int y) {
    if (!modePan) {
        PtGraphDebRectangle = QPoint(x, y);
        return;
    }
    modePan = false;
    panTo(x, y);
    // panTo sets modePan again, so it is cleared a second time; otherwise later extents would be
    // left out of the history.
    modePan = false;
    const gis::TGIS_Extent full = GIS->Extent();
    gis::TGIS_Point c = GIS->Center();
    // Keeps the centre within the map's full extent: with X from 0 to 100, a centre of 130 is
    // brought back to 100.
    c.X = std::clamp(c.X, full.XMin, full.XMax);
    c.Y = std::clamp(c.Y, full.YMin, full.YMax);
    GIS->SetCenter(c);
    PtGraphDebRectangle = QPoint(x, y);
}

void TKalmoraPlan::zoomToRubberBand(int x, int y) {
    // The band goes before the extent changes, while the pixels beneath it are still the ones it
    // was drawn on.
    eraseRubberBand();
    const gis::TGIS_Extent e = extentBetween(GIS->ScreenToMap(PtGraphDebRectangle), GIS->ScreenToMap(QPoint(x, y)));
    if (!(e == GIS->VisibleExtent()))
        GIS->SetVisibleExtent(e);
    PtGraphDebRectangle = QPoint();
}

void TKalmoraPlan::clickSelect(int x, int y, bool toggle) {
    deselect(divisionLayers());
    // Toggling keeps the rest of the work selection, so shapes can be added or removed one at a
    // time; a plain click starts afresh.
    if (!toggle && modeActif == MODE_SELECTION)
        deselect(workLayers());
    gis::TGIS_LayerVector* layer = nullptr;
    gis::TGIS_Shape* s = shapeAt(workLayers(), GIS->ScreenToMap(QPoint(x, y)), &layer);
    if (!s) {
        GIS->InvalidateWholeMap();
        return;
    }
    s->SetIsSelected(toggle ? !s->IsSelected() : true);
    showSelection(layer);
    refreshSelectionState();
    GIS->InvalidateWholeMap();
}

void TKalmoraPlan::rectangleSelect(int x, int y, bool toggle) {
    eraseRubberBand();
    const gis::TGIS_Extent e = extentBetween(GIS->ScreenToMap(PtGraphDebRectangle), GIS->ScreenToMap(QPoint(x, y)));
    deselect(divisionLayers());
    if (!toggle && modeActif == MODE_SELECTION)
        deselect(workLayers());
    const auto box = polygonOf(e);
    for (auto* l : workLayers()) {
        bool hit = false;
        // T*F**F is the beginning of the DE-9IM pattern for "within": the interiors meet and
        // nothing reaches outside, so shapes merely crossed by the band are left out.
        for (gis::TGIS_Shape* s : l->Loop(e, {}, box.get(), QStringLiteral("T*F**F"))) {
            s->SetIsSelected(toggle ? !s->IsSelected() : true);
            hit = true;
        }
        if (hit) {
            showSelection(l);
            refreshSelectionState();
            // The band selects from one layer only, the first in workLayers order that has a
            // match.
            break;
        }
        refreshSelectionState();
    }
    GIS->InvalidateWholeMap();
}

void TKalmoraPlan::clickStep(int x, int y) {
    const gis::TGIS_Point mp = GIS->ScreenToMap(QPoint(x, y));
    // The editor is ready to draw but has no shape yet, so this release creates it with its first
    // point, in the layer that belongs to the tool.
    if (GIS->Mode == gis::gisEdit && !planEditor->inEdit()) {
        switch (modeActif) {
        case MODE_CREATION_GUIDE:
            planEditor->createShape(layerOf(dictLayers.get(), QStringLiteral("GUIDE")), false, mp);
            break;
        case MODE_CREATION_EMPL_LIGNE:
        case MODE_CREATION_BATI:
            if (auto* c = layerOf(dictLayers.get(), QStringLiteral("CONSTRUCTION")))
                planEditor->createShape(c, false, mp);
            break;
        case MODE_CREATION_DECOUPAGE:
            // A division outline is drawn in a working layer, not in the plan's own layers.
            planEditor->createShape(workingLayer(QStringLiteral("ConstructionLayer")), true, mp);
            break;
        case MODE_CREATION_EMPL_UNIQ:
        case MODE_CREATION_EMPL_RECT:
            if (auto* p = layerOf(dictLayers.get(), kEmplacement))
                planEditor->createShape(p, true, mp);
            else
                info(QStringLiteral("Le calque des emplacements est inaccessible"));
            break;
        default:
            break;
        }
    }
    // A band left from a drag is only wiped; the release then does not select.
    if (!oldGraphRect.isNull()) {
        eraseRubberBand();
    } else if (modeActif == MODE_SELECTION) {
        for (auto* l : workLayers()) {
            l->DeselectAll();
            if (gis::TGIS_Shape* s = l->Locate(mp, 5 / GIS->Zoom())) {
                s->SetIsSelected(true);
                showSelection(l);
                refreshSelectionState();
                break;
            }
            refreshSelectionState();
        }
    }
    PtGraphDebRectangle = QPoint(x, y);
    GIS->InvalidateWholeMap();
}

void TKalmoraPlan::measureStep(const gis::TGIS_Point& p) {
    gis::TGIS_LayerVector* m = workingLayer(QStringLiteral("MeasureDistance"));
    // A shape on another layer cannot be continued, so a new measurement starts in that case.
    if (planEditor->inEdit() && planEditor->currentShape()->Layer() == m)
        planEditor->addPoint(p);
    else
        planEditor->createShape(m, false, p);
    const int n = planEditor->pointCount();
    // One point has no length yet. For (0, 0), (3, 4), (3, 10) the window shows 6 for the last
    // segment and 11 in total.
    if (n > 1) {
        const gis::TGIS_Point a = planEditor->point(n - 2), b = planEditor->point(n - 1);
        frmMeasure->show();
        frmMeasure->setDistance(std::hypot(b.X - a.X, b.Y - a.Y));
        frmMeasure->setCumul(planEditor->currentShape()->Length());
        const QPoint o = GIS->mapToGlobal(QPoint(0, 0));
        frmMeasure->move(o.x() + GIS->width() - frmMeasure->width(), o.y() + GIS->height() - frmMeasure->height());
    }
    GIS->InvalidateWholeMap();
}

// ------------------------------------------------------------------ extent history and undo

void TKalmoraPlan::previousExtent() {
    if (!historyExists || indexListPrevExtent <= 0)
        return;
    --indexListPrevExtent;
    // Raised before the extent is set, so that GISAfterPaint recognises the repaint and does not
    // append the old extent as a new one.
    zoomUndoRedo = true;
    GIS->SetVisibleExtent(listPrevExtent[size_t(indexListPrevExtent)]);
}

void TKalmoraPlan::nextExtent() {
    // With three stored extents the last index is 2, and 2 + 1 >= 3 stops the step there.
    if (!historyExists || indexListPrevExtent + 1 >= int(listPrevExtent.size()))
        return;
    ++indexListPrevExtent;
    zoomUndoRedo = true;
    GIS->SetVisibleExtent(listPrevExtent[size_t(indexListPrevExtent)]);
}

bool TKalmoraPlan::isPreviousExtentAvailable() const {
    // Same condition as the guard in previousExtent, so the button is active exactly when the step
    // would do something.
    return historyExists && indexListPrevExtent > 0;
}

bool TKalmoraPlan::isNextExtentAvailable() const {
    return historyExists && int(listPrevExtent.size()) != indexListPrevExtent + 1;
}

void TKalmoraPlan::undo() {
    if (readOnly)
        return;
    // While a shape is being drawn or edited, undo acts on its points; the plan's history is used
    // only when no edit is open.
    if (planEditor && planEditor->inEdit())
        planEditor->undo();
    else if (undoRedo)
        undoRedo->undo();
    if (GIS)
        GIS->InvalidateWholeMap();
}

void TKalmoraPlan::redo() {
    if (readOnly)
        return;
    if (planEditor && planEditor->inEdit())
        planEditor->redo();
    else if (undoRedo)
        undoRedo->redo();
    if (GIS)
        GIS->InvalidateWholeMap();
}

bool TKalmoraPlan::canUndo() const {
    if (readOnly)
        return false;
    // Follows the same order as undo, so the button reflects the history that undo would really
    // use.
    if (planEditor && planEditor->inEdit())
        return planEditor->canUndo();
    return undoRedo && undoRedo->canUndo();
}

bool TKalmoraPlan::canRedo() const {
    if (readOnly)
        return false;
    // Mirrors redo in the same way: the open edit answers first, and the plan's history only
    // without one.
    if (planEditor && planEditor->inEdit())
        return planEditor->canRedo();
    return undoRedo && undoRedo->canRedo();
}

} // namespace plandesk
