/*
 * Links locations to the buildings and columbaria that hold them, shows one of these over the map
 * and writes the links to the database. initBuildingManager binds layers, connection and helpers;
 * calculateBuildings then fills dictBuilding, lstIDCartoBati and dictIdEmplBati, and
 * loadAllColumbarium fills the case dictionaries. Display and storage both read these results, so
 * a wall with no entry in dictBuilding does not open, and updateDataBase writes what the two
 * loaders left in memory. The wall panel and the columbarium form share width, height,
 * zoomPanelEnfeu and reloadWindow, and both send the user's choice through onSelect to the map's
 * selections.
 */
#include "UBuildingManager.h"

#include "AdoConnection.h"
#include "CartoLog_p.h"
#include "Dialogs.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "UBatiEmplLocator.h"
#include "UColumbariumFile.h"
#include "UConnection.h"
#include "ULabelCarto.h"
#include "ULayerCarto.h"
#include "UMapParams.h"
#include "UFrmColumbarium.h"
#include "UPanelEnfeu.h"
#include "URequestColumb.h"
#include "USymbologyCarto.h"
#include "UUserContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QProgressBar>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <utility>

namespace mapdeck {

using namespace columbarium;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Both tables are indexed by the integer value of TDirectionBati, clockwise from north in steps of
// 45 degrees, so they must keep the same order as each other and as the enum: index 3 is "SE" here
// and "Sud-Est" below.
const char* const kCompassCodes[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
const char* const kCompassNames[] = {"Nord", "Nord-Est", "Est", "Sud-Est",
                                     "Sud",  "Sud-Ouest", "Ouest", "Nord-Ouest"};

// The building's outline as a line, for positions along it.
std::unique_ptr<gis::TGIS_Shape> outlineOf(const gis::TGIS_Shape& building) {
    // Only part 0, the outer ring, is copied; holes and further parts do not count for positions.
    // A building without parts gives a line without points, not a null pointer.
    auto line = std::make_unique<gis::TGIS_Shape>(gis::gisShapeTypeArc);
    line->AddPart();
    if (building.GetNumParts())
        for (int i = 0; i < building.GetPartSize(0); ++i)
            line->AddPoint(building.GetPoint(0, i));
    return line;
}

// Gives the first wrapper with this type code, or null when the list is null or holds none. The
// pointer is borrowed: the list keeps the ownership. Null entries in the list are passed over.
QVLayerCarto* wrapperOfType(const std::vector<std::unique_ptr<QVLayerCarto>>* layers, int code) {
    if (!layers)
        return nullptr;
    for (const auto& l : *layers)
        if (l && l->typeLayerKalmora() == code)
            return l.get();
    return nullptr;
}

// Builds an SQL literal by doubling the quotes inside: L'Est becomes 'L''Est'. It serves the log's
// text; the statements that are run bind their values instead.
QString quoted(const QString& v) {
    return QLatin1Char('\'') + QString(v).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

} // namespace

// Distance, level and orientation are not set here: calculateBuildingEmpl works them out later
// from this altitude and shape, once the building's whole list is known.
void EmplBati::initEmplBati(double alt, double h, const QString& idCarto, const QString& idBati,
                            std::shared_ptr<gis::TGIS_Shape> refShape) {
    altitude = alt;
    height = h;
    ID_CARTO = idCarto;
    ID_BATI = idBati;
    shpEmpl = std::move(refShape);
}

// The comparison is case-sensitive, and a code outside the eight leaves the orientation as it was.
void EmplBati::setOrientation(const QString& code) {
    for (int i = 0; i < 8; ++i)
        if (code == QLatin1String(kCompassCodes[i]))
            orientation = TDirectionBati(i);
}

QString EmplBati::getOrientationString() const {
    return QString::fromUtf8(kCompassNames[int(orientation)]);
}

TBuildingManager::TBuildingManager() = default;
TBuildingManager::~TBuildingManager() {
    delete panelWaitMessage.data();
}

// Callers build their text before this test, so a costly text needs its own guard at the call, as
// runUpdates does with the same two conditions.
void TBuildingManager::WriteToLog(const QString& text) const {
    if (cWriteToLog && !cLogFileName.isEmpty())
        qvcarto::cartoAppendLog(cLogFileName, text);
}

// Stores the setup's pointers without taking ownership, so the layers, viewer, panel and managers
// must outlive their use here. The type codes choose the roles: 50 gives the buildings, 0 the
// locations and 1 the cells.
void TBuildingManager::initBuildingManager(const Setup& setup) {
    _isFormEnfeuLock = false;
    // The log file is set before anything else so that the lines written during the rest of the
    // setup reach it.
    if (setup.context && setup.context->getEnableLog())
        setLogFile(setup.context->logFileNameFor(QStringLiteral("BuildingManager")));
    WriteToLog(QStringLiteral("<initBuildingManager> in initBuildingManager"));
    // Filled apart and assigned whole: a role whose wrapper is absent from this setup ends up with
    // the default values, not with what an earlier setup had bound.
    Layers layers;
    if (QVLayerCarto* b = wrapperOfType(setup.layers, 50)) {
        layers.buildings = b->getOriginalLayer().get();
        layers.buildingJoin = b->champJointureCouche();
        layers.buildingLabel = b->champLibelleCouche();
    }
    if (QVLayerCarto* e = wrapperOfType(setup.layers, 0)) {
        layers.locations = e->getOriginalLayer().get();
        layers.locationJoin = e->champJointureCouche();
        layers.altitudeField = e->champAltitudeCouche();
        layers.heightField = e->champHauteurCouche();
        layers.locationsWrapper = e;
    }
    if (QVLayerCarto* c = wrapperOfType(setup.layers, 1)) {
        layers.cells = c->getOriginalLayer().get();
        layers.cellsWrapper = c;
    }
    // The data folder is the one that holds the project file. The columbarium files and photo
    // folders are looked for from there.
    if (setup.params)
        layers.dataPath = QFileInfo(setup.params->value(QStringLiteral("ZAZ_PROJET"))).absolutePath();
    _layers = layers;
    _wrappers = setup.layers;
    setConnection(setup.connection, setup.schema);
    setView(setup.panel, setup.symbols, setup.params, setup.context);
    // Gives null when the requests are of another type. The display methods test for that and then
    // work without statistics fields or case ids.
    _requestColumb = dynamic_cast<RequestColumb*>(setup.columbRequests);
    _viewer = setup.viewer;
    BayManager = setup.bays;
    _selectionBati = setup.selectionBati;
}

// Takes the layer pointers again from the wrappers, as these may hold another layer object than at
// setup. The pointers kept in _layers are plain ones and keep nothing alive, hence the call at the
// start of both loaders. Field names and wrappers stay as initBuildingManager set them, and a role
// whose wrapper is not found keeps its pointer.
void TBuildingManager::rebindLayers() {
    if (!_wrappers)
        return;
    if (QVLayerCarto* b = wrapperOfType(_wrappers, 50))
        _layers.buildings = b->getOriginalLayer().get();
    if (QVLayerCarto* e = wrapperOfType(_wrappers, 0))
        _layers.locations = e->getOriginalLayer().get();
    if (QVLayerCarto* c = wrapperOfType(_wrappers, 1))
        _layers.cells = c->getOriginalLayer().get();
}

// The place of a name in FIELDS_CARTO is its theme number: fillPanel reads FIELDS_CARTO[theme], so
// theme 0 colours by OCCUPATION and theme 2 by ETAT. Inserting a name before the end would shift
// the themes after it.
void TBuildingManager::setView(QWidget* container, const SymbolCarto* symbols, const TParamDict* params,
                               qvcarto::TUserContext* context) {
    cartoContainer = container;
    symbCarto = symbols;
    ParamDict = params;
    theContext = context;
    FIELDS_CARTO = {QStringLiteral("OCCUPATION"), QStringLiteral("DATE_ECHEANCE"), QStringLiteral("ETAT"),
                    QStringLiteral("DANGEROSITE"), QStringLiteral("DUREE"), QStringLiteral("REMARQUABLE"),
                    QStringLiteral("TRAVAUX")};
    // These two make themes 7 and 8. Without a context the application counts as recent enough;
    // with an older one the list stops at 7 names, and fillPanel leaves the cells white for the
    // missing themes.
    if (!context || context->isAppliVersionNewerThan(4, 2))
        FIELDS_CARTO << QStringLiteral("EMPL_TC") << QStringLiteral("DERNIER_MVT");
}

// A failure shows in the state left behind, not by an exception or a return value: connectionADO
// is null and error holds the reason. updateDataBase tests the first and logs the second.
void TBuildingManager::setConnection(const QString& connection, const QString& schemaPrefix) {
    bddSchema = schemaPrefix;
    error.clear();
    try {
        connectionADO = qvcarto::Connection::getConnection(connection);
        if (!connectionADO)
            error = qvcarto::Connection::getErrorMessage();
    } catch (const std::exception& e) {
        connectionADO = nullptr;
        error = QString::fromUtf8(e.what());
    }
}

// The code acts when a view is next opened: 5 opens at zoom 1.0 instead of 0.5, and 4, 5 and 6
// change how the window is sized.
void TBuildingManager::setDisplayCodeMode(int code) {
    displayCodeMode = code;
    WriteToLog(QStringLiteral("<setDisplayCodeMode> code = ") + QString::number(code));
}

// The flag is kept as well as applied, because a view may be created or refilled later: both
// display paths unlock the view while they set it up, then put this state back.
void TBuildingManager::lockFormEnfeu(bool isLock) {
    WriteToLog(QStringLiteral("<lockFormEnfeu> isLock") + (isLock ? QStringLiteral("-1") : QStringLiteral("0")));
    _isFormEnfeuLock = isLock;
    if (PanelEnfeu)
        PanelEnfeu->lockInterface(isLock);
    if (FrmColumbarium)
        FrmColumbarium->lockInterface(isLock);
}

bool TBuildingManager::ExportToFile(const QString& path, int width, int height) {
    WriteToLog(QStringLiteral("<ExportToFile> in ExportToFile"));
    if (PanelEnfeu) {
        WriteToLog(QStringLiteral("<ExportToFile> print PanelEnfeu"));
        return PanelEnfeu->ExportToFile(path, width, height);
    }
    if (FrmColumbarium) {
        WriteToLog(QStringLiteral("<ExportToFile> FrmColumbarium"));
        return ExportColumbariumToFile(path, width, height);
    }
    WriteToLog(QStringLiteral("<ExportToFile> Rien"));
    return false;
}

bool TBuildingManager::isBuildingDisplay() const {
    return (PanelEnfeu && PanelEnfeu->isVisible()) || isColumbariumShown();
}

bool TBuildingManager::isColumbariumShown() const {
    return FrmColumbarium && FrmColumbarium->isVisible();
}

// The form is hidden, not destroyed, so showing it again needs no new wiring of its callbacks.
void TBuildingManager::closeColumbarium() {
    if (FrmColumbarium)
        FrmColumbarium->hide();
}

// A hidden or missing form gives false without trying to write the file.
bool TBuildingManager::ExportColumbariumToFile(const QString& path, int width, int height) {
    return isColumbariumShown() && FrmColumbarium->ExportToFile(path, width, height);
}

void TBuildingManager::setIndexMode(bool on) {
    if (PanelEnfeu)
        PanelEnfeu->setIndexMode(on);
    if (FrmColumbarium)
        FrmColumbarium->setIndexMode(on);
}

// Key of the remembered window sizes, from the map's own size: a map 800 high and 1200 wide gives
// "800-1200". Resizing the map therefore starts a new memory and leaves the old one for when the
// map returns to that size. The viewer counts before the container, and "0-0" stands for neither.
QString TBuildingManager::sizeKey() const {
    const QWidget* v = _viewer ? static_cast<const QWidget*>(_viewer) : cartoContainer;
    return v ? QString::number(v->height()) + QLatin1Char('-') + QString::number(v->width()) : QStringLiteral("0-0");
}

QWidget* TBuildingManager::waitingBar() const {
    return panelWaitMessage.data();
}

// Made on first need as a child of the container; without a container there is no bar, and the
// step and hide calls do nothing. The range 1 to 4 matches the steps passed to stepWaitingBar
// during a display.
void TBuildingManager::showWaitingBar() {
    if (!cartoContainer)
        return;
    if (!panelWaitMessage) {
        auto* bar = new QProgressBar(cartoContainer);
        bar->setTextVisible(false);
        bar->setFixedSize(200, 20);
        panelWaitMessage = bar;
    }
    auto* bar = static_cast<QProgressBar*>(panelWaitMessage.data());
    bar->hide();
    bar->setRange(1, 4);
    bar->setValue(1);
    // The bar is 20 high, so 37 from the bottom leaves 17 free below it.
    bar->move(0, cartoContainer->height() - 37);
    bar->raise();
    bar->show();
    // The work that follows holds this thread, so the bar would not be painted without this call.
    // User input is left out so that a click cannot start another display in the middle of this
    // one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TBuildingManager::stepWaitingBar(int step) {
    if (panelWaitMessage) {
        static_cast<QProgressBar*>(panelWaitMessage.data())->setValue(step);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void TBuildingManager::hideWaitingBar() {
    if (panelWaitMessage)
        panelWaitMessage->hide();
}

// Moves the map's centre up by a third of the visible height. With map Y from 300 at the top to 0
// at the bottom, (0 - 300) / 3 is -100, so the centre is put 100 above the building, which then
// stands 50 above the lower edge.
void TBuildingManager::centreMapOn(const gis::TGIS_Shape& building) {
    if (!_viewer)
        return;
    // With north up the building comes to the lower part of the map, under the view.
    const gis::TGIS_Point topLeft = _viewer->ScreenToMap(QPoint(0, 0));
    const gis::TGIS_Point bottomRight = _viewer->ScreenToMap(QPoint(_viewer->width(), _viewer->height()));
    const gis::TGIS_Point c = building.Centroid();
    _viewer->SetCenter({c.X, c.Y - (bottomRight.Y - topLeft.Y) / 3});
}

// Decides whether the building is shown as a bay and fills the currentBay fields that fillPanel
// and reactualiseFormEnfeu read later. On true, shown is replaced by a copy of the bay's reference
// shape; on false it is left alone. currentBayId is the field that says a bay is shown: the
// building part may be set even when no bay was found.
bool TBuildingManager::applyBayRule(const gis::TGIS_Shape& building, std::shared_ptr<gis::TGIS_Shape>& shown) {
    // Cleared before any early return, so that an ordinary building does not inherit the title,
    // level or forced orientation of a bay shown before it.
    currentBayBuildindId.clear();
    currentCompleteBayId.clear();
    currentBayId.clear();
    currentBayLibelle.clear();
    forceOrientationForBay.clear();
    currentBay = {};
    if (!BayManager)
        return false;
    // Only the first character of the parameter separates the parts. The ids put together below
    // are joined with '/' whatever that character is.
    const QString sepText = ParamDict ? ParamDict->value(QStringLiteral("ZAZ_CHAR_SEPARATOR_EMPLACEMENT")) : QString();
    const QChar sep = sepText.isEmpty() ? QLatin1Char('/') : sepText.at(0);
    const QString join = building.GetField(_layers.buildingJoin).toString();
    const QStringList parts = join.split(sep);
    // At least three parts are needed; those after the third are not looked at.
    if (parts.size() <= 2)
        return false;
    const QString a = parts[0], b = parts[1], c = parts[2];
    // Cuts the storey off the building part. With "S1/BT2RDC/N" the second part starts with BT, so
    // 3 characters stay: "BT2", and the bay is looked up as "S1/BT2/N". Another prefix keeps 4
    // characters.
    currentBayBuildindId = b.left(b.startsWith(QLatin1String("BT"), Qt::CaseInsensitive) ? 3 : 4);
    currentCompleteBayId = a + QLatin1Char('/') + currentBayBuildindId + QLatin1Char('/') + c;
    TManageBay::BayInfo bay;
    if (!BayManager->bayInfo(currentCompleteBayId, bay) || !bay.reference)
        return false;
    currentBay = bay;
    shown = std::shared_ptr<gis::TGIS_Shape>(bay.reference->CreateCopy());
    currentBayId = join;
    // The title puts the bay's current storey back after the building: with the parts S1, BT2 and
    // N and the level R1 it reads "S1/BT2R1/N". The third part also becomes the name of the wall's
    // side.
    currentBayLibelle = a + QLatin1Char('/') + currentBayBuildindId + bay.currentLevel + QLatin1Char('/') + c;
    forceOrientationForBay = c;
    WriteToLog(QStringLiteral("<displayBuilding> Bay to display id=") + currentBayId +
               QStringLiteral(" currentBayLibelle=") + currentBayLibelle);
    return true;
}

// Both views end here. Example: the map has 5, 12 and 40 selected, the building shown holds 5 and
// 12, and the user chooses 12. Then 5 and 12 leave, 40 stays as it belongs elsewhere, and 12 comes
// back in, which gives 40, 12.
void TBuildingManager::onSelect(const QString& ids) {
    WriteToLog(QStringLiteral("[onSelect] listID = ") + ids);
    const QStringList chosen = ids.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The locations of the computed buildings leave both selections; the chosen ones come in.
    for (QVLayerCarto* w : {_layers.cellsWrapper, _layers.locationsWrapper}) {
        if (!w)
            continue;
        QStringList selected = w->getSelectedIds();
        selected.erase(std::remove_if(selected.begin(), selected.end(),
                                      [this](const QString& id) { return dictIdEmplBati.contains(id); }),
                       selected.end());
        for (const QString& id : chosen) {
            WriteToLog(QStringLiteral("[onSelect] idsSelected.Add = ") + id);
            selected << id;
        }
        w->setSelectedIds(selected);
    }
    // Called after both wrappers have been updated, so a handler that reads the map's selections
    // finds the new ones.
    if (OnItemsSelected)
        OnItemsSelected(this, chosen);
}

// Keeps the size and zoom both under the map's size and as the last values used. If both views
// exist, the wall panel is the one remembered. Once width or height is not 0, the next display no
// longer counts as the first.
void TBuildingManager::rememberPanel() {
    if (PanelEnfeu) {
        memoPanelSize.insert(sizeKey(), {PanelEnfeu->height(), PanelEnfeu->width(), PanelEnfeu->Zoom()});
        width = PanelEnfeu->width();
        height = PanelEnfeu->height();
        zoomPanelEnfeu = PanelEnfeu->Zoom();
    } else if (FrmColumbarium) {
        _memoPanelSize.insert(sizeKey(), {FrmColumbarium->height(), FrmColumbarium->width(), FrmColumbarium->zoom()});
        width = FrmColumbarium->width();
        height = FrmColumbarium->height();
        zoomPanelEnfeu = FrmColumbarium->zoom();
    }
}

// Gives both views the size that goes with the map's current one. A map of 1000 by 610 gives the
// wall panel 980 by 400, with 365 kept in height, and the columbarium form 990 by 372, since
// 406.67 - 35 is rounded.
void TBuildingManager::resizeWindow() {
    if (PanelEnfeu) {
        if (_viewer) {
            // The viewer's rectangle shrunk by 5, two thirds of its height.
            PanelEnfeu->setGeometry(5, 40, _viewer->width() - 20, (_viewer->height() - 10) * 2 / 3);
        } else if (cartoContainer) {
            PanelEnfeu->setGeometry(5, 40, cartoContainer->width() - 20, (cartoContainer->height() - 10) * 2 / 3);
        }
        width = PanelEnfeu->width();
        height = PanelEnfeu->height() - 35;
        PanelEnfeu->move(PanelEnfeu->x(), 40);
        PanelEnfeu->zoomToSelected();
        // Sends the next display through the full path: with a hint alone it would otherwise only
        // move the highlight in the view.
        reloadWindow = true;
        hideWaitingBar();
    }
    if (FrmColumbarium) {
        const QWidget* v = _viewer ? static_cast<const QWidget*>(_viewer) : cartoContainer;
        if (v) {
            FrmColumbarium->resize(v->width() - 10, static_cast<int>(std::lround(v->height() * 2.0 / 3 - 35)));
            FrmColumbarium->move(5, 35);
        }
        width = FrmColumbarium->width();
        height = FrmColumbarium->height();
        FrmColumbarium->zoomToSelected();
        reloadWindow = true;
    }
}

// The panel and the bar are destroyed and made again on the next display, whereas the columbarium
// form is only hidden. The stored shape and the computed dictionaries stay, unlike with
// closeManager.
void TBuildingManager::hideManager() {
    WriteToLog(QStringLiteral("<hideManager>"));
    // The sizes are read before the reset below destroys the panel that holds them, and only from
    // a visible one.
    if (PanelEnfeu && PanelEnfeu->isVisible()) {
        memoPanelSize.insert(sizeKey(), {PanelEnfeu->height(), PanelEnfeu->width(), PanelEnfeu->Zoom()});
        width = PanelEnfeu->width();
        height = PanelEnfeu->height();
    }
    PanelEnfeu.reset();
    reloadWindow = true;
    hideWaitingBar();
    delete panelWaitMessage.data();
    if (isColumbariumShown()) {
        WriteToLog(QStringLiteral("<hideManager> rmColumbarium.Close before"));
        closeColumbarium();
        WriteToLog(QStringLiteral("<hideManager> rmColumbarium.Close after"));
    }
}

// Creates the form once and passes its events on as the manager's own. The lambdas capture this,
// which holds because the manager owns the form. Callers test for an existing form first, as a
// second call would replace it.
void TBuildingManager::wireColumbariumForm() {
    FrmColumbarium = std::make_unique<TFrmColumbarium>(cartoContainer ? cartoContainer->window() : nullptr);
    FrmColumbarium->OnLog = [this](const QString& line) { WriteToLog(line); };
    FrmColumbarium->OnItemsSelected = [this](TFrmColumbarium*, const QString& ids) { onSelect(ids); };
    FrmColumbarium->OnItemOpen = [this](TFrmColumbarium*, const QString& ids) {
        WriteToLog(QStringLiteral("[BuildingManager.onOpen] listID = ") + ids);
        if (OnItemOpen)
            OnItemOpen(this, ids);
    };
    FrmColumbarium->OnItemHint = [this](TFrmColumbarium*, const QString& id) {
        if (OnItemHint)
            OnItemHint(this, id);
    };
    FrmColumbarium->OnPrintForm = [this](TFrmColumbarium*) {
        if (OnPrintForm)
            OnPrintForm(this);
    };
    FrmColumbarium->OnCloseForm = [this](TFrmColumbarium*) {
        // _memoPanelSize, with the leading underscore, holds the columbarium form's sizes, and
        // memoPanelSize those of the wall panel. Both use sizeKey, so mixing them up would give
        // one view the other's size.
        _memoPanelSize.insert(sizeKey(), {FrmColumbarium->height(), FrmColumbarium->width(), FrmColumbarium->zoom()});
        width = FrmColumbarium->width();
        height = FrmColumbarium->height();
        zoomPanelEnfeu = FrmColumbarium->zoom();
        if (OnCloseForm)
            OnCloseForm(this);
        reloadWindow = true;
    };
}

// Shows a building in one of two views: the columbarium form, which returns early, or the wall
// panel. For a wall, the order is bay rule, panel creation, short path for a hint, lookup in
// dictBuilding, filling, then sizing and showing. A null building is ignored.
void TBuildingManager::displayBuilding(gis::TGIS_Shape* building, int theme, bool modeIndex, const QString& idHint,
                                       bool withZoom) {
    if (!building)
        return;
    const int typeAt = building->FindField(QStringLiteral("OBJECT_TYP"));
    // A building goes to the wall panel when its layer has no OBJECT_TYP field or when the value
    // is "gestion_3D" in any case; any other value, an empty one included, means a columbarium.
    if (typeAt >= 0 && building->GetFieldAt(typeAt).toString().compare(QLatin1String("gestion_3D"), Qt::CaseInsensitive) != 0) {
        // A columbarium: its faces in the face window.
        const QString id = building->GetField(_layers.buildingJoin).toString();
        QString title = _layers.buildingLabel.isEmpty() ? QString() : building->GetField(_layers.buildingLabel).toString();
        if (title.isEmpty())
            title = id;
        // The faces are loaded again only when the form is absent or hidden, or shows another
        // columbarium. Otherwise just the colours, labels and selection below are refreshed.
        const bool fresh = !FrmColumbarium || !FrmColumbarium->isVisible() ||
                           _currentIdCartoBuilding.compare(id, Qt::CaseInsensitive) != 0;
        if (!FrmColumbarium)
            wireColumbariumForm();
        FrmColumbarium->setLayersCarto(_layers.locationsWrapper, _layers.cellsWrapper);
        if (fresh) {
            FrmColumbarium->initWithColumbariumId(id, title, _layers.dataPath + QLatin1Char('/'), _layers.locationJoin,
                                                  _requestColumb,
                                                  _requestColumb ? _requestColumb->lstFldStats() : QStringList());
            // The columbarium's cases leave the selections when a case is chosen in the view.
            dictIdEmplBati.clear();
            // onSelect looks only at the keys, so empty polygons are enough as values.
            if (_requestColumb)
                for (const QString& caseId : _requestColumb->dictIdCartoFromColomb(id))
                    dictIdEmplBati.insert(caseId, std::make_shared<gis::TGIS_Shape>(gis::gisShapeTypePolygon));
            _currentIdCartoBuilding = id;
        }
        // Set before openColumbariumForm, which centres the map on it. It is a copy, so it stays
        // valid whatever becomes of the caller's shape.
        theCurrentShapeBuild = std::shared_ptr<gis::TGIS_Shape>(building->CreateCopy());
        FrmColumbarium->loadSymbology(theme);
        FrmColumbarium->visibilityLabel();
        if (!modeIndex && _layers.locationsWrapper)
            FrmColumbarium->setSelection(_layers.locationsWrapper->getSelectedIds());
        openColumbariumForm(idHint, withZoom, modeIndex);
        return;
    }
    WriteToLog(QStringLiteral("<displayBuilding> in displayBuilding"));
    // Begins as the building itself; applyBayRule puts the bay's reference shape in its place when
    // there is one. The copy is kept for later refreshes, which may come after the caller's shape
    // has gone.
    std::shared_ptr<gis::TGIS_Shape> shown(building->CreateCopy());
    const bool isBay = applyBayRule(*building, shown);
    // The map's hover stays quiet while the wall is built (the waiting bar lets messages run).
    struct MouseMoveDetached {
        // Being tied to the scope, the handler comes back on each way out of the method: the
        // hint's short path, the missing entry, the normal end or an exception. It is put back
        // only if nobody has set another one in the meantime.
        gis::TGIS_ViewerWnd* viewer;
        decltype(gis::TGIS_ViewerWnd::OnMouseMove) saved;
        explicit MouseMoveDetached(gis::TGIS_ViewerWnd* v) : viewer(v) {
            if (viewer)
                saved = std::exchange(viewer->OnMouseMove, nullptr);
        }
        ~MouseMoveDetached() {
            if (viewer && !viewer->OnMouseMove)
                viewer->OnMouseMove = std::move(saved);
        }
    } detached(_viewer);
    showWaitingBar();
    theCurrentShapeBuild = shown;
    theCurrentModeIndex = modeIndex;
    theCurrentIdHint = idHint;
    currentTheme = theme;
    // Read before anything below changes the two fields. They are shared with the columbarium
    // form, so a size left by that form also means this is not a first display.
    const bool firstDisplay = width == 0 && height == 0;
    if (!PanelEnfeu) {
        PanelEnfeu = std::make_unique<TPanelEnfeu>(cartoContainer);
        // Kept hidden until it is filled and sized, so the user does not see it being built; show
        // comes near the end.
        PanelEnfeu->hide();
        PanelEnfeu->initFormEnfeu(ParamDict ? ParamDict->value(QStringLiteral("ZAZ_KEY_MODE")) : QString());
        WriteToLog(QStringLiteral("<displayBuilding> initFormEnfeu"));
        PanelEnfeu->OnItemsSelected = [this](TPanelEnfeu*, const QString& ids) { onSelect(ids); };
        PanelEnfeu->OnItemOpen = [this](TPanelEnfeu*, const QString& ids) {
            WriteToLog(QStringLiteral("[BuildingManager.onOpen] listID = ") + ids);
            if (OnItemOpen)
                OnItemOpen(this, ids);
        };
        PanelEnfeu->OnItemHint = [this](TPanelEnfeu*, const QString& id) {
            if (OnItemHint)
                OnItemHint(this, id);
        };
        PanelEnfeu->OnCloseForm = [this](TPanelEnfeu*) {
            // The sizes are taken while the panel is still there to read. Dropping the shape makes
            // reactualiseFormEnfeu leave the closed panel alone, and reloadWindow forces a full
            // build at the next display.
            rememberPanel();
            theCurrentShapeBuild.reset();
            PanelEnfeu->hide();
            if (OnCloseForm)
                OnCloseForm(this);
            reloadWindow = true;
        };
        PanelEnfeu->OnPrintForm = [this](TPanelEnfeu*) {
            if (OnPrintForm)
                OnPrintForm(this);
        };
    }
    // The short path keeps the cells as they are, which is right only while nothing has asked for
    // a rebuild; resizing, hiding or closing sets reloadWindow and rules it out.
    if (!idHint.isEmpty() && !reloadWindow) {
        // The view only follows the hint.
        if (!PanelEnfeu->isVisible()) {
            PanelEnfeu->show();
            PanelEnfeu->zoomToSelected();
        }
        PanelEnfeu->SetCenterOnFeature(withZoom);
        PanelEnfeu->setHint(idHint);
        hideWaitingBar();
        return;
    }
    WriteToLog(QStringLiteral("<displayBuilding> PanelEnfeu.Visible"));
    WriteToLog(QStringLiteral("<displayBuilding> GetValue(idCartoBuildind)"));
    QString id = building->GetField(_layers.buildingJoin).toString();
    QString title = _layers.buildingLabel.isEmpty() ? id : building->GetField(_layers.buildingLabel).toString();
    // The id is still the join value, as applyBayRule stored it; the title is what changes, since
    // it now names the storey.
    if (isBay) {
        id = currentBayId;
        title = currentBayLibelle;
    }
    // The entry comes from calculateBuildings. Without it there is nothing to show, and the bar
    // must be hidden here since the normal end is not reached.
    const auto found = dictBuilding.find(id);
    if (found == dictBuilding.end()) {
        hideWaitingBar();
        return;
    }
    PanelEnfeu->setTitle(title);
    TPanelEnfeu::SetSelectedItemColor(Qt::blue);
    // Orders the stored list itself by side, then level from the lowest, then position along the
    // outline. Being stable, it keeps the computed order for equal locations.
    std::stable_sort(found->second.begin(), found->second.end(), [](const EmplBati& x, const EmplBati& y) {
        if (x.getOrientation() != y.getOrientation())
            return x.getOrientation() < y.getOrientation();
        if (x.getEmplLevel() != y.getEmplLevel())
            return x.getEmplLevel() < y.getEmplLevel();
        return x.getDistance() < y.getDistance();
    });
    WriteToLog(QStringLiteral("<displayBuilding> PanelEnfeu.clearSides"));
    fillPanel(theme, true);
    WriteToLog(QStringLiteral("<displayBuilding> displayCodeMode = ") + QString::number(displayCodeMode));
    // The map's selection is carried over as a comma-separated list, but not in index mode.
    if (!modeIndex && _layers.cellsWrapper)
        PanelEnfeu->SetSelectedItems(_layers.cellsWrapper->getSelectedIds().join(QLatin1Char(',')));
    centreMapOn(*shown);
    PanelEnfeu->SetCenterOnFeature(withZoom);
    // The index mode is set on an unlocked panel, then the state asked for through lockFormEnfeu
    // is put back.
    PanelEnfeu->lockInterface(false);
    PanelEnfeu->setIndexMode(modeIndex);
    PanelEnfeu->lockInterface(_isFormEnfeuLock);
    // Sizes, remembered per map size.
    const QString key = sizeKey();
    const QWidget* v = _viewer ? static_cast<const QWidget*>(_viewer) : cartoContainer;
    const double openZoom = displayCodeMode == 5 ? 1.0 : 0.5;
    // Without a remembered size, the panel's own size less 35 in height becomes the first one
    // stored for this map size.
    if (firstDisplay) {
        width = PanelEnfeu->width();
        height = PanelEnfeu->height() - 35;
        memoPanelSize.insert(key, {height, width, PanelEnfeu->Zoom()});
        PanelEnfeu->move(PanelEnfeu->x(), 40);
        WriteToLog(QStringLiteral("<displayBuilding> PanelEnfeu.Top=40"));
        PanelEnfeu->SetZoom(openZoom);
        zoomPanelEnfeu = openZoom;
    }
    // In these modes the view takes nearly the whole map: 1200 by 800 gives 1190 by 755. The entry
    // is overwritten at each display, so a size chosen by the user does not last in them.
    if ((displayCodeMode == 4 || displayCodeMode == 5 || displayCodeMode == 6) && v) {
        width = v->width() - 10;
        height = v->height() - 45;
        memoPanelSize.insert(key, {height, width, PanelEnfeu->Zoom()});
    }
    // Looked up after the inserts above, so that it sees the size they may just have stored.
    const auto memo = memoPanelSize.constFind(key);
    // A panel already open keeps its zoom setting and is not shown again. With no remembered size
    // it can only shrink: the stored height is used if it is smaller than the panel's.
    if (PanelEnfeu->isVisible()) {
        if (memo != memoPanelSize.cend())
            PanelEnfeu->resize(memo->width, memo->height);
        else if (height < PanelEnfeu->height())
            PanelEnfeu->resize(width, height);
        PanelEnfeu->move(PanelEnfeu->x(), 40);
        PanelEnfeu->zoomToSelected();
    } else {
        PanelEnfeu->SetZoom(openZoom);
        if (memo != memoPanelSize.cend()) {
            PanelEnfeu->resize(memo->width, memo->height);
            memoPanelSize[key].zoom = PanelEnfeu->Zoom();
        } else if (height < PanelEnfeu->height()) {
            PanelEnfeu->resize(width, height);
        }
        PanelEnfeu->move(PanelEnfeu->x(), 40);
        // Centring is forced on while the panel goes to the selected cells for its opening, then
        // the caller's choice is put back for what follows.
        PanelEnfeu->SetCenterOnFeature(true);
        PanelEnfeu->zoomToSelected();
        PanelEnfeu->SetCenterOnFeature(withZoom);
        PanelEnfeu->show();
    }
    if (!idHint.isEmpty())
        PanelEnfeu->setHint(idHint);
    // The wall now matches the data, so the next call with a hint may take the short path.
    reloadWindow = false;
    stepWaitingBar(4);
    hideWaitingBar();
}

// The first id alone decides the view: if it is a known columbarium case, the whole list goes to
// the columbarium form as the selection. Otherwise the buildings holding any of the ids are
// searched. An empty list does nothing.
void TBuildingManager::displayBuildingFromIds(const QStringList& ids, int theme, const QString& idHint,
                                              bool withZoom) {
    if (ids.isEmpty())
        return;
    // Compares the join field as a value, item by item, and passes over deleted shapes. It gives
    // null if none matches or if there is no buildings layer.
    const auto buildingById = [this](const QString& id) -> gis::TGIS_Shape* {
        if (_layers.buildings)
            for (const auto& s : _layers.buildings->Items())
                if (!s->IsDeleted() && s->GetField(_layers.buildingJoin).toString() == id)
                    return s.get();
        return nullptr;
    };
    // The answer comes from the dictionary filled by loadAllColumbarium; before that has run, no
    // id is taken for a case.
    const QString colId = columbIdFromCaseId(ids.first());
    if (!colId.isEmpty()) {
        if (PanelEnfeu)
            PanelEnfeu->hide();
        QString name = columbNameFromCaseId(ids.first());
        if (name.isEmpty())
            name = colId;
        const bool visible = FrmColumbarium && FrmColumbarium->isVisible();
        if (!FrmColumbarium)
            wireColumbariumForm();
        FrmColumbarium->setLayersCarto(_layers.locationsWrapper, _layers.cellsWrapper);
        if (!visible || _currentIdCartoBuilding.compare(colId, Qt::CaseInsensitive) != 0) {
            FrmColumbarium->initWithColumbariumId(colId, name, _layers.dataPath + QLatin1Char('/'), _layers.locationJoin,
                                                  _requestColumb,
                                                  _requestColumb ? _requestColumb->lstFldStats() : QStringList());
            dictIdEmplBati.clear();
            if (_requestColumb)
                for (const QString& caseId : _requestColumb->dictIdCartoFromColomb(colId))
                    dictIdEmplBati.insert(caseId, std::make_shared<gis::TGIS_Shape>(gis::gisShapeTypePolygon));
            _currentIdCartoBuilding = colId;
            // New content must not be met by the hint's short path in openColumbariumForm, which
            // would only move the highlight.
            reloadWindow = true;
        }
        if (gis::TGIS_Shape* b = buildingById(colId))
            theCurrentShapeBuild = std::shared_ptr<gis::TGIS_Shape>(b->CreateCopy());
        FrmColumbarium->loadSymbology(theme);
        FrmColumbarium->visibilityLabel();
        FrmColumbarium->setSelection(ids);
        WriteToLog(QStringLiteral("[displayBuildingFromIds] idCartoBuildind =") + colId);
        openColumbariumForm(idHint, withZoom, false);
        return;
    }
    // Buildings are tried in the order calculateBuildings met them. The set keeps the test quick
    // when both the choice and the buildings are large.
    const QSet<QString> wanted(ids.cbegin(), ids.cend());
    bool first = true;
    for (const QString& buildingId : std::as_const(lstIDCartoBati)) {
        const auto found = dictBuilding.find(buildingId);
        if (found == dictBuilding.end() ||
            std::none_of(found->second.begin(), found->second.end(),
                         [&](const EmplBati& e) { return wanted.contains(e.getIdCarto()); }))
            continue;
        gis::TGIS_Shape* shape = buildingById(buildingId);
        if (!shape)
            continue;
        // Only the first building found is opened, since there is one panel. The others still
        // count below: without a hint, each match is added to the selection of buildings. A
        // building whose shape is not found does not use up the first place.
        if (first)
            displayBuilding(shape, theme, false, idHint, withZoom);
        first = false;
        if (idHint.isEmpty() && _selectionBati)
            _selectionBati->AddShape(*shape);
    }
}

// The form must exist: both callers create and load it before the call. A hint on a visible and
// current form only moves the highlight; otherwise the form is centred, sized, shown and zoomed.
void TBuildingManager::openColumbariumForm(const QString& idHint, bool withZoom, bool isIndex) {
    if (!idHint.isEmpty() && !reloadWindow && FrmColumbarium->isVisible()) {
        FrmColumbarium->show();
        WriteToLog(QStringLiteral("<openColumbariumForm> zoomToSelected A"));
        FrmColumbarium->zoomToSelected();
        FrmColumbarium->centerOnFeature(withZoom);
        WriteToLog(QStringLiteral("<openColumbariumForm> setHint A"));
        FrmColumbarium->setHint(idHint);
        return;
    }
    if (theCurrentShapeBuild)
        centreMapOn(*theCurrentShapeBuild);
    FrmColumbarium->centerOnFeature(withZoom);
    FrmColumbarium->lockInterface(false);
    FrmColumbarium->setIndexMode(isIndex);
    FrmColumbarium->lockInterface(_isFormEnfeuLock);
    const QString key = sizeKey();
    const QWidget* v = _viewer ? static_cast<const QWidget*>(_viewer) : cartoContainer;
    const double openZoom = displayCodeMode == 5 ? 1.0 : 0.5;
    // First opening, with no size known from either view. resizeWindow applies the two-thirds
    // size, and the same figures are then stored for this map size.
    if (width == 0 && height == 0 && v) {
        resizeWindow();
        width = v->width() - 10;
        height = static_cast<int>(std::lround(v->height() * 2.0 / 3 - 35));
        _memoPanelSize.insert(key, {height, width, FrmColumbarium->zoom()});
        FrmColumbarium->move(FrmColumbarium->x(), 35);
        zoomPanelEnfeu = FrmColumbarium->zoom();
    }
    // Mode 6 is not sized here as it is for the wall panel; it has its own branch below.
    if ((displayCodeMode == 4 || displayCodeMode == 5) && v) {
        width = v->width() - 10;
        height = v->height() - 45;
        _memoPanelSize.insert(key, {height, width, FrmColumbarium->zoom()});
    }
    const auto memo = _memoPanelSize.constFind(key);
    if (FrmColumbarium->isVisible()) {
        if (memo != _memoPanelSize.cend())
            FrmColumbarium->resize(memo->width, memo->height);
        else if (height > 0 && height < FrmColumbarium->height())
            FrmColumbarium->resize(width, height);
        WriteToLog(QStringLiteral("<openColumbariumForm> zoomToSelected C"));
        // In this mode redimTOC comes before the zoom, and centring is forced on just for it.
        if (displayCodeMode == 6) {
            FrmColumbarium->redimTOC();
            FrmColumbarium->centerOnFeature(true);
            FrmColumbarium->zoomToSelected();
            FrmColumbarium->centerOnFeature(withZoom);
        } else {
            FrmColumbarium->zoomToSelected();
        }
    } else {
        // A hidden form gets its opening zoom and its size first, is then shown, and goes to the
        // selection last. The zoom written back to the remembered entry is the one read after the
        // resize.
        FrmColumbarium->setZoom(openZoom);
        if (memo != _memoPanelSize.cend()) {
            FrmColumbarium->resize(memo->width, memo->height);
            _memoPanelSize[key].zoom = FrmColumbarium->zoom();
        } else if (height > 0 && height < FrmColumbarium->height()) {
            FrmColumbarium->resize(width, height);
        }
        FrmColumbarium->move(FrmColumbarium->x(), 35);
        FrmColumbarium->show();
        FrmColumbarium->centerOnFeature(true);
        WriteToLog(QStringLiteral("<openColumbariumForm> zoomToSelected B"));
        FrmColumbarium->zoomToSelected();
        FrmColumbarium->centerOnFeature(withZoom);
    }
    // The highlight is set before the zoom, and centring is forced on for that zoom even if the
    // caller did not ask for it; the caller's choice is put back at the end.
    if (!idHint.isEmpty()) {
        WriteToLog(QStringLiteral("<openColumbariumForm> setHint B"));
        FrmColumbarium->setHint(idHint);
        FrmColumbarium->centerOnFeature(true);
        FrmColumbarium->zoomToSelected();
        FrmColumbarium->centerOnFeature(withZoom);
    }
    reloadWindow = false;
}

// Colours what is shown again for another theme without moving or resizing anything. Both views
// are handled, each only if visible. After the panel has been closed, the missing shape ends the
// method.
void TBuildingManager::reactualiseFormEnfeu(int theme) {
    hideWaitingBar();
    if (isColumbariumShown()) {
        FrmColumbarium->loadSymbology(theme);
        FrmColumbarium->visibilityLabel();
        FrmColumbarium->refreshColumbFace();
    }
    if (!PanelEnfeu || !PanelEnfeu->isVisible() || !theCurrentShapeBuild)
        return;
    // For a bay the stored shape is the reference shape, whose join value need not be the one the
    // bay was opened with, so the id kept by applyBayRule is used.
    const QString id = BayManager && !currentBayId.isEmpty() ? currentBayId
                                                             : theCurrentShapeBuild->GetField(_layers.buildingJoin).toString();
    if (dictBuilding.find(id) == dictBuilding.end())
        return;
    currentTheme = theme;
    // Passing false gives one empty upper line at the end, where displayBuilding asks for one per
    // face.
    fillPanel(theme, false);
    if (!theCurrentModeIndex && _layers.cellsWrapper)
        PanelEnfeu->SetSelectedItems(_layers.cellsWrapper->getSelectedIds().join(QLatin1Char(',')));
    PanelEnfeu->update();
}

// Empties the panel and builds its cells again from a fresh layout. PanelEnfeu and
// theCurrentShapeBuild must be set, and applyBayRule must already have run for this building, as
// the bay fields decide numbering, grouping and side names.
void TBuildingManager::fillPanel(int theme, bool perFace) {
    PanelEnfeu->clearSides();
    qvcarto::TBatiEmplLocator locator;
    locator.initBatiEmplLocator(_layers.locations, _layers.buildings, theContext, _layers.locationJoin,
                                _layers.heightField, _layers.altitudeField,
                                ParamDict ? ParamDict->value(QStringLiteral("COLUMB_CIRCULAR_ORDER")) : QString());
    stepWaitingBar(1);
    WriteToLog(QStringLiteral("<displayBuilding> Before calculate Building"));
    // Lays the locations out as a grid of L levels by P positions. Each face is a map from level
    // to position to element, and either key may be missing.
    locator.calculateBati(*theCurrentShapeBuild);
    WriteToLog(QStringLiteral("<displayBuilding> After calculate Building"));
    stepWaitingBar(2);
    const int P = locator.getNbEmplForLevel(), L = locator.getNbLevel();
    const bool bayShown = !currentBayId.isEmpty();
    // A bay shown above its ground level numbers its wall lines from 1.
    const int raise = bayShown && currentBay.currentLevel.compare(QLatin1String("RDC"), Qt::CaseInsensitive) != 0 ? 1 : 0;
    // Grouping depends on the building part alone, so it also applies when no bay was found for
    // the id.
    const bool groupedByThree = BayManager && currentBayBuildindId.startsWith(QLatin1String("BT"), Qt::CaseInsensitive);
    const QString sepText = ParamDict ? ParamDict->value(QStringLiteral("ZAZ_CHAR_SEPARATOR_EMPLACEMENT")) : QString();
    const QChar sep = sepText.isEmpty() ? QLatin1Char('/') : sepText.at(0);
    // The cells by id, to read their theme values; their captions from the map's label dictionary.
    gis::TGIS_LayerVector* cells =
        _layers.cellsWrapper && _layers.cellsWrapper->getLayer() ? _layers.cellsWrapper->getLayer().get() : _layers.cells;
    // Indexed once, so that each element below costs one lookup instead of a walk through the
    // layer. The pointers are borrowed from the layer and live only for this call.
    QHash<QString, const gis::TGIS_Shape*> cellById;
    if (cells)
        for (const auto& c : cells->Items())
            if (!c->IsDeleted())
                cellById.insert(c->GetField(QStringLiteral("ID_CARTO")).toString(), c.get());
    const TLabelDict* labels = _layers.cellsWrapper ? &_layers.cellsWrapper->getDicoLabels() : nullptr;
    // A theme outside the list leaves the name empty, and the cells then stay white.
    const QString field = theme >= 0 && theme < FIELDS_CARTO.size() ? FIELDS_CARTO[theme] : QString();
    QHash<QString, TEnfeuSide*> sides;
    TEnfeuSide* lastSide = nullptr;
    const auto upperEmptyLine = [&] {
        // A bay below its highest level shows the next storey as an empty line.
        if (!bayShown || !lastSide || currentBay.currentLevel.compare(currentBay.levelMax, Qt::CaseInsensitive) == 0)
            return;
        // With groups of three, the empty line must be as wide as the filled ones, gaps included:
        // 9 positions have 2 gaps, and 9 + 9 / 3 - 1 gives 11.
        const int n = groupedByThree ? P + P / 3 - 1 : P;
        for (int i = 0; i < n; ++i)
            lastSide->Add(QString(), L + raise, QString(), QColor(), btNone, false);
    };
    const qvcarto::TBuildFace* faces[] = {&locator.getDictIdentFace1(), &locator.getDictIdentFace2()};
    for (int f = 0; f < (locator.getNbRang() >= 2 ? 2 : 1); ++f) {
        // One counter runs through positions within levels: with P = 6, k = 14 is level 2,
        // position 2. If the layout is empty, P * L is 0 and the division by P is not reached.
        for (int k = 0; k < P * L; ++k) {
            const int e = k / P, i = k % P;
            WriteToLog(QStringLiteral("<displayBuilding> Level=") + QString::number(e));
            WriteToLog(QStringLiteral("<displayBuilding> Position=") + QString::number(i));
            const auto level = faces[f]->find(e);
            // A missing level or position adds nothing at all, unlike an element present but
            // marked as not existing, which takes an empty cell further down.
            if (level == faces[f]->end())
                continue;
            const auto cellIt = level->second.find(i);
            if (cellIt == level->second.end())
                continue;
            const qvcarto::TElementBuildLocator& element = cellIt->second;
            WriteToLog(QStringLiteral("<displayBuilding> Element identifier=") + element.getName());
            // A bay puts its cells on a single side named after it, whatever orientation the
            // layout found.
            const QString sideName = forceOrientationForBay.isEmpty() ? element.getOrientationString() : forceOrientationForBay;
            // The lookup inserts a null entry for a new name, and the reference lets the side be
            // stored there, so each side is created once, when its first element comes.
            TEnfeuSide*& side = sides[sideName];
            if (!side) {
                side = PanelEnfeu->AddSide(sideName);
                WriteToLog(QStringLiteral("<displayBuilding> Element orientation=") + sideName);
            }
            lastSide = side;
            const int line = L + raise - e - 1;
            if (!element.isExist()) {
                side->Add(QString(), line, QString(), QColor(), btNone, false);
                continue;
            }
            const gis::TGIS_Shape* cell = cellById.value(element.getName());
            // An element without a cell in the map gets no place on the wall.
            if (!cell)
                continue;
            QColor color = Qt::white;
            if (!field.isEmpty() && symbCarto && ParamDict) {
                const QVariant v = cell->GetField(field);
                // An invalid value or -1 keeps the cell white; other values are looked up in the
                // chart of the theme.
                if (v.isValid() && v.toInt() != -1) {
                    const uint32_t bgr = symbCarto->getChartColor(theme, v.toInt(), *ParamDict).getColor();
                    // The colour is packed with red in the low byte: 0xFF8000 gives red 0, green
                    // 128 and blue 255. Reading it as the usual RGB would swap red and blue.
                    color = QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
                }
            }
            QString caption;
            // The map's label comes first. Without one, and with bays in use, an id of exactly
            // four parts gives its last one: "S1/BT2/N/14" is captioned "14". In other cases the
            // caption stays empty.
            if (labels && labels->contains(element.getName())) {
                caption = labels->value(element.getName()).getLabelString();
            } else if (BayManager) {
                const QStringList parts = element.getName().split(sep);
                if (parts.size() == 4)
                    caption = parts[3];
            }
            WriteToLog(QStringLiteral("<displayBuilding> Element Label=") + caption);
            // The cell whose id is the hint of the last display is drawn as an alert, so the mark
            // also survives a change of theme.
            side->Add(element.getName(), line, caption, color,
                      element.getName() == theCurrentIdHint ? btAlert : btDefault, true);
            // Cells of a "BT" building come by three, a gap between the groups.
            const int running = e * P + i + 1;
            // The count runs on across the levels: with P = 9, level 1 position 2 is number 12 and
            // gets a gap. The last position gets none, as there is no group after it.
            if (groupedByThree && running % 3 == 0 && i != P - 1)
                side->Add(QString(), line, QString(), QColor(), btNone, false);
        }
        if (perFace)
            upperEmptyLine();
    }
    if (!perFace)
        upperEmptyLine();
    stepWaitingBar(3);
    PanelEnfeu->RealignSides();
}

// Unlike hideManager, this destroys both views and drops the computed buildings, so
// calculateBuildings must run again before a wall can be shown. The dictionaries of columbarium
// cases are kept.
void TBuildingManager::closeManager() {
    PanelEnfeu.reset();
    FrmColumbarium.reset();
    dictBuilding.clear();
    dictIdEmplBati.clear();
    lstIDCartoBati.clear();
}

// Turns the lists round to go from a location to its building. An id held by two buildings keeps
// the one met last.
QHash<QString, QString> TBuildingManager::getDictIDBati() const {
    QHash<QString, QString> out;
    for (const auto& [building, list] : dictBuilding)
        for (const EmplBati& e : list)
            out.insert(e.getIdCarto(), building);
    return out;
}

// The stored pair is the columbarium's id, then its name. An unknown case gives an empty list,
// whose value(0) is an empty string, and callers read that as "not a case".
QString TBuildingManager::columbIdFromCaseId(const QString& caseId) const {
    return _dictCaseIdColId.value(caseId).value(0);
}

QString TBuildingManager::columbNameFromCaseId(const QString& caseId) const {
    return _dictCaseIdColId.value(caseId).value(1);
}

// ---------------------------------------------------------------------------------------------
// Columbaria

void TBuildingManager::loadAllColumbarium() {
    // Reads the columbarium files anew, links their cases to them and then removes those whose
    // building is gone. The layers are bound again first, because what counts as gone depends on
    // the buildings read here.
    rebindLayers();
    _dictCaseIdColId.clear();
    _dictColIdlstCaseId.clear();
    const QString folder = colombFolder(_layers.dataPath);
    // The buildings by join value, compared as values (never as filter text).
    QHash<QString, const gis::TGIS_Shape*> buildings;
    if (_layers.buildings)
        for (const auto& s : _layers.buildings->Items())
            if (!s->IsDeleted())
                buildings.insert(s->GetField(_layers.buildingJoin).toString(), s.get());
    QStringList orphans;
    // Sorted by name, so the files are read in the same order on each run and a case held twice is
    // met at the same place.
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("colomb_*.json")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : files) {
        // The id comes from the file's name: the file's content cannot point elsewhere.
        const QString id = colombIdFromFileName(name);
        // A name that does not give a plain id is skipped before it can be listed as an orphan, so
        // such a file is not deleted.
        if (!isPlainColombId(id))
            continue;
        TColombDescription d;
        try {
            d = loadColombFile(QDir(folder).filePath(name), ColombRead::Lenient);
        } catch (const ColombFileError& e) {
            // An unreadable file is logged and passed over. It does not join the orphans, so a
            // damaged file stays on disk.
            WriteToLog(QStringLiteral("<loadAllColumbarium> ") + e.message());
            continue;
        }
        // A different id inside the file is only logged; the one from the file's name is used in
        // what follows.
        if (d.id != id)
            WriteToLog(QStringLiteral("<loadAllColumbarium> ") + name + QStringLiteral(" id=") + d.id);
        const gis::TGIS_Shape* building = buildings.value(id);
        if (!building) {
            // Only noted here. The deletion waits until all the files have been read and the
            // buildings layer is known not to be empty.
            orphans << id;
            continue;
        }
        QStringList cases;
        for (const QString& caseId : caseIdsOf(d)) {
            // The return also comes before any deletion. The cases of the current file have no
            // entry by columbarium yet, so updateDataBase does not write them.
            if (_dictCaseIdColId.contains(caseId)) {
                // A case in two places: the link would be wrong, so the loading stops here.
                WriteToLog(QStringLiteral("<loadAllColumbarium> case en double : ") + caseId);
                return;
            }
            _dictCaseIdColId.insert(caseId, {id, d.name});
            cases << caseId;
            // A case has no shape of its own on the map, so a copy of its building's shape is
            // registered under the case's id.
            if (_layers.locationsWrapper)
                _layers.locationsWrapper->addUidCopy(caseId, std::shared_ptr<gis::TGIS_Shape>(building->CreateCopy()));
        }
        _dictColIdlstCaseId.insert(id, cases);
    }
    // An empty or missing buildings layer says nothing about which columbaria exist.
    if (buildings.isEmpty()) {
        if (!orphans.isEmpty())
            WriteToLog(QStringLiteral("<loadAllColumbarium> couche des bâtiments vide : rien n'est supprimé"));
        return;
    }
    for (const QString& id : std::as_const(orphans))
        deleteOrphan(id);
}

// Removes the description file and the photo folder of a columbarium without a building. Both
// paths must be valid before either is touched. If the file cannot be removed the user is told,
// and the folder is still tried.
void TBuildingManager::deleteOrphan(const QString& id) {
    const QString file = colombFilePath(_layers.dataPath, id);
    const QString photos = photoFolderPath(_layers.dataPath, id);
    if (file.isEmpty() || photos.isEmpty())
        return;
    WriteToLog(QStringLiteral("<loadAllColumbarium> orphan ") + id);
    if (QFileInfo::exists(file) && !QFile::remove(file))
        dialogs::MessageDlg(QStringLiteral("Impossible de supprimer le fichier :") + QStringLiteral(" : ") + file,
                            dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
    // A link named like the folder is removed, never followed.
    const QFileInfo info(photos);
    if (info.isSymLink()) {
        QFile::remove(photos);
        return;
    }
    // A missing folder is no error. A folder only partly removed gives the message.
    if (info.isDir() && !QDir(photos).removeRecursively())
        dialogs::MessageDlg(QStringLiteral("Impossible de supprimer le dossier :") + QStringLiteral(" : ") + photos,
                            dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
}

// ---------------------------------------------------------------------------------------------
// Buildings

bool TBuildingManager::calculateBuildings(gis::TGIS_Shape* shpBuildSelect) {
    // Works on one building, or on all of them when the pointer is null. In both cases the earlier
    // results are dropped first, so after a single building the dictionaries hold that one alone.
    // Without a buildings or locations layer the result is simply empty.
    rebindLayers();
    dictBuilding.clear();
    lstIDCartoBati.clear();
    dictIdEmplBati.clear();
    // Tells updateDataBase how far its resets may go: every link, or just those of the buildings
    // computed here.
    _computedAll = shpBuildSelect == nullptr;
    if (!_layers.buildings || !_layers.locations)
        return true;
    std::vector<const gis::TGIS_Shape*> targets;
    if (shpBuildSelect)
        targets.push_back(shpBuildSelect);
    else
        for (const auto& s : _layers.buildings->Items())
            if (!s->IsDeleted())
                targets.push_back(s.get());
    const bool namedHeight = !_layers.heightField.isEmpty();
    const bool namedAltitude = !_layers.altitudeField.isEmpty();
    for (const gis::TGIS_Shape* building : targets) {
        const QString idBati = building->GetField(_layers.buildingJoin).toString();
        WriteToLog(QStringLiteral("<calculateBuildings> idBati= ") + idBati);
        // The entry is made even if no location is found, so the building can still be opened and
        // its old links are still cleared in the database.
        std::vector<EmplBati>& list = dictBuilding[idBati];
        list.clear();
        if (!lstIDCartoBati.contains(idBati))
            lstIDCartoBati << idBati;
        for (gis::TGIS_Shape* loc :
             _layers.locations->Loop(building->Extent(), QString(), building, QStringLiteral("T"))) {
            const QString id = loc->GetField(_layers.locationJoin).toString();
            // A named field wins; without one, the highest Z of the location's points serves as
            // the altitude. A field that cannot be read as a number gives 0.
            const double alt = namedAltitude ? loc->GetField(_layers.altitudeField).toDouble() : loc->GetPointsZMax();
            double h = namedHeight ? loc->GetField(_layers.heightField).toDouble() : loc->GetPointsZMax();
            // A height of 0, whether missing, unreadable or really zero, is replaced by 1, so no
            // location is left flat.
            if (h == 0)
                h = 1;
            EmplBati e;
            // The list and dictIdEmplBati each get their own copy, so neither depends on the
            // layer's shape staying in place.
            e.initEmplBati(alt, h, id, idBati, std::shared_ptr<gis::TGIS_Shape>(loc->CreateCopy()));
            list.push_back(std::move(e));
            dictIdEmplBati.insert(id, std::shared_ptr<gis::TGIS_Shape>(loc->CreateCopy()));
        }
    }
    // A second pass, because a location's level comes from the altitudes of the building's whole
    // list.
    for (const gis::TGIS_Shape* building : targets) {
        std::vector<EmplBati>& list = dictBuilding[building->GetField(_layers.buildingJoin).toString()];
        calculateBuildingEmpl(*building, list);
        for (const EmplBati& e : list)
            WriteToLog(QStringLiteral("<calculateBuildings> idCarto=") + e.getIdCarto());
    }
    return true;
}

// Gives each location its position along the outline, its orientation and its level, then makes
// its cell in the cells layer.
void TBuildingManager::calculateBuildingEmpl(const gis::TGIS_Shape& building, std::vector<EmplBati>& list) {
    std::vector<double> altitudes;
    // The distinct altitudes, sorted below, are the levels: 2.4, 0, 1.2 and 1.2 become 0, 1.2,
    // 2.4, and a location at 2.4 is on level 2. The comparison is exact, so altitudes that differ
    // by very little make separate levels.
    for (const EmplBati& e : list)
        if (std::find(altitudes.begin(), altitudes.end(), e.getAltitude()) == altitudes.end())
            altitudes.push_back(e.getAltitude());
    std::sort(altitudes.begin(), altitudes.end());
    const auto outlineShape = outlineOf(building);
    const gis::TGIS_Shape& outline = *outlineShape;
    const gis::TGIS_Point centre = building.Centroid();
    for (EmplBati& e : list) {
        const gis::TGIS_Shape& loc = *e.getShape();
        // A location without an edge keeps its distance and orientation as they were, but still
        // gets a level and a cell.
        if (loc.GetNumParts() && loc.GetPartSize(0) >= 2) {
            const gis::TGIS_Point a = loc.GetPoint(0, 0), b = loc.GetPoint(0, 1);
            // The first edge of a location, from point 0 to point 1, is taken as its front, so the
            // order of its points matters. The middle of that edge is placed on the outline.
            const gis::TGIS_Point front{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
            const double position = outline.LocateOnLine(front).position;
            e.setDistance(position);
            double sum = 0;
            for (int i = 0; i + 1 < outline.GetPartSize(0); ++i) {
                const gis::TGIS_Point p = outline.GetPoint(0, i), q = outline.GetPoint(0, i + 1);
                sum += std::hypot(q.X - p.X, q.Y - p.Y);
                // Finds the wall by adding up the lengths: with walls of 10, 4, 10 and 4, position
                // 12 is past 10 but below 14, so it is on the second. A position exactly on a
                // corner goes to the wall after it.
                if (sum > position) {
                    // The direction runs from the building's centre to the middle of the wall, not
                    // to the location, so the locations on one wall share the same orientation.
                    const double bearing = gis::GisBearing((p.X + q.X) / 2 - centre.X, (p.Y + q.Y) / 2 - centre.Y);
                    e.setOrientation(TDirectionBati(int(qvcarto::compassOf(bearing * 180 / kPi))));
                    break;
                }
            }
        }
        // The search always succeeds, since the altitudes were taken from this same list. Level 0
        // is the lowest.
        e.setEmplLevel(int(std::find(altitudes.begin(), altitudes.end(), e.getAltitude()) - altitudes.begin()));
        if (!_layers.cells)
            continue;
        // A recomputed location replaces the cell made for it before.
        if (const auto old = _cellUids.constFind(e.getIdCarto()); old != _cellUids.cend())
            _layers.cells->Delete(*old);
        // ID_CARTO is what fillPanel searches by when it reads the theme values, so a cell without
        // it would not show on the wall.
        gis::TGIS_Shape* cell = _layers.cells->CreateShape(gis::gisShapeTypePolygon, loc.Dimension());
        cell->CopyGeometry(loc);
        cell->SetField(QStringLiteral("ID_CARTO"), e.getIdCarto());
        // The number given by the layer is kept so that the next computation can delete this cell
        // instead of leaving two for one location.
        _cellUids.insert(e.getIdCarto(), cell->Uid());
        if (_layers.cellsWrapper)
            _layers.cellsWrapper->addUidCopy(e.getIdCarto(), std::shared_ptr<gis::TGIS_Shape>(cell->CreateCopy()));
    }
}

// ---------------------------------------------------------------------------------------------
// Database link

void TBuildingManager::runUpdates(const QString& buildingId, const QStringList& ids, int fullNo, int lastNo,
                                  std::vector<std::pair<QString, QString>>* links) {
    // Links the ids to one building, a slice at a time so that a statement never has more than
    // kIdsPerStatement ids. With links the pairs are only collected for writeLinks; without, each
    // slice is run at once.
    const QString head = QStringLiteral("UPDATE ") + bddSchema + QStringLiteral("KM_CARTO_EMPL SET ID_BATI = ");
    for (qsizetype at = 0; at < ids.size(); at += kIdsPerStatement) {
        const QStringList slice = ids.mid(at, kIdsPerStatement);
        // The log's text and the statement's places made only for what takes them.
        if (cWriteToLog && !cLogFileName.isEmpty()) {
            QStringList shown;
            for (const QString& id : slice)
                shown << quoted(id);
            // The number only labels the log line: one for full slices, the other for a shorter
            // last one. Buildings use 1 and 2, columbaria 3 and 4.
            const int no = slice.size() == kIdsPerStatement ? fullNo : lastNo;
            WriteToLog(QStringLiteral("<updateDataBase> theRequest %1=").arg(no) + head +
                       quoted(buildingId) + QStringLiteral(" WHERE ID_CARTO_EMPL IN (") +
                       shown.join(QLatin1Char(',')) + QLatin1Char(')'));
        }
        if (links) {
            for (const QString& id : slice)
                links->emplace_back(id, buildingId);
            continue;
        }
        QStringList places;
        // The building comes first because its place, in SET, stands before those of the IN list;
        // the values are bound in that order.
        QVariantList values{buildingId};
        for (const QString& id : slice) {
            places << QStringLiteral("?");
            values << id;
        }
        connectionADO->executePrepared(head + QStringLiteral("? WHERE ID_CARTO_EMPL IN (") +
                                           places.join(QLatin1Char(',')) + QLatin1Char(')'),
                                       values);
    }
}

// Each id's last building, loaded into a temporary table and written by one join: one pass over the table,
// where a statement per building would search it once per building, and no row rewritten to the value it
// holds (a recomputation of the same buildings writes nothing).
void TBuildingManager::writeLinks(const std::vector<std::pair<QString, QString>>& links, bool all,
                                  const QStringList& resetIds) {
    // Inserting again overwrites, so each id ends with the index of its last pair. From (A, B1),
    // (C, B1), (A, B2) the rows kept are C with B1 and A with B2, the same outcome as running the
    // updates one after the other. The join needs one row per id: with several, PostgreSQL does
    // not say which one it uses.
    QHash<QString, qsizetype> last;
    for (qsizetype i = 0; i < qsizetype(links.size()); ++i)
        last.insert(links[size_t(i)].first, i);
    std::vector<QVariantList> rows;
    rows.reserve(size_t(last.size()));
    for (qsizetype i = 0; i < qsizetype(links.size()); ++i)
        if (last.value(links[size_t(i)].first) == i)
            rows.push_back({links[size_t(i)].first, links[size_t(i)].second});
    const QString table = QStringLiteral("kalmora_bati_links");
    const QString target = bddSchema + QStringLiteral("KM_CARTO_EMPL");
    // A temporary table lives as long as the session, so one left from an earlier call is removed
    // before the name is used again.
    connectionADO->execute(QStringLiteral("DROP TABLE IF EXISTS ") + table);
    // ON COMMIT DROP needs the transaction opened by updateDataBase: outside one, the table would
    // be gone as soon as this statement ended.
    connectionADO->execute(QStringLiteral("CREATE TEMP TABLE ") + table +
                           QStringLiteral(" (ID TEXT, B TEXT) ON COMMIT DROP"));
    // With nothing to link the table stays empty; the resets then clear every row in their reach
    // and the join writes nothing.
    if (!rows.empty())
        connectionADO->executeBatch(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (ID, B) VALUES (?, ?)"),
                                    rows);
    // No index on the ids: each is there once, the joins below hash the table whole, and the
    // planner takes its size from its pages; a sort of every id would cost more than the joins.
    // The resets first: the rows they look at are those still linked, none on a first pass. The two
    // statements touch different rows, so their order changes nothing else.
    const QString unlinked = QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ") + table +
                             QStringLiteral(" l WHERE l.ID = ID_CARTO_EMPL)");
    // Rows that the join is going to write are left out of the reset, so a location that stays in
    // its building is not emptied and then filled again.
    const QString reset = QStringLiteral("UPDATE ") + target + QStringLiteral(" SET ID_BATI = ''");
    if (all) {
        // A NULL does not satisfy this condition, so rows that were never linked are not
        // rewritten.
        connectionADO->executePrepared(reset + QStringLiteral(" WHERE ID_BATI <> ''") + unlinked, {});
    } else {
        for (qsizetype at = 0; at < resetIds.size(); at += kIdsPerStatement) {
            const QStringList slice = resetIds.mid(at, kIdsPerStatement);
            QStringList places;
            QVariantList values;
            for (const QString& id : slice) {
                places << QStringLiteral("?");
                values << id;
            }
            connectionADO->executePrepared(
                reset + QStringLiteral(" WHERE ID_BATI IN (") + places.join(QLatin1Char(',')) + QLatin1Char(')') + unlinked,
                values);
        }
    }
    // IS DISTINCT FROM treats NULL as a value to compare, so a row that has NULL is written,
    // whereas a plain <> would pass it over.
    connectionADO->executePrepared(
        QStringLiteral("UPDATE ") + target + QStringLiteral(" SET ID_BATI = l.B FROM ") + table +
            QStringLiteral(" l WHERE ID_CARTO_EMPL = l.ID AND ID_BATI IS DISTINCT FROM l.B"),
        {});
    // The commit that follows drops the table.
}

// Writes the links found by calculateBuildings and loadAllColumbarium, which must have run before.
// Resets and links share one transaction, so a failure leaves the earlier links in place. False
// means that nothing was written.
bool TBuildingManager::updateDataBase() {
    if (!connectionADO) {
        WriteToLog(QStringLiteral("<updateDataBase> ") + error);
        return false;
    }
    const QString reset = QStringLiteral("UPDATE ") + bddSchema + QStringLiteral("KM_CARTO_EMPL SET ID_BATI = ''");
    try {
        qvcarto::Connection::openOnDemand(*connectionADO);
        connectionADO->beginTrans();
        // Only the rows of what was computed lose their link: after one building, the others'
        // stay as they are.
        QStringList resetIds = lstIDCartoBati;
        // The columbaria are added even after a single building was computed, because their links
        // are all written again below.
        for (auto it = _dictColIdlstCaseId.cbegin(); it != _dictColIdlstCaseId.cend(); ++it)
            resetIds << it.key();
        // PostgreSQL searches the table once per statement (a freshly loaded one by a full scan): there the
        // links and the resets go in a few joined statements, written once every link is known.
        std::vector<std::pair<QString, QString>> links;
        // A null pointer here makes runUpdates execute its statements at once; otherwise it only
        // collects.
        auto* deferred = connectionADO->engine() == ado::tbPostGre ? &links : nullptr;
        if (_computedAll) {
            // With deferred links this line is still logged, though the reset itself is then left
            // to writeLinks.
            WriteToLog(QStringLiteral("<updateDataBase> theRequest 0=") + reset + QStringLiteral(" WHERE ID_BATI <> ''"));
            if (!deferred)
                connectionADO->executePrepared(reset + QStringLiteral(" WHERE ID_BATI <> ''"), {});
        } else {
            for (qsizetype at = 0; at < resetIds.size(); at += kIdsPerStatement) {
                const QStringList slice = resetIds.mid(at, kIdsPerStatement);
                QStringList places, shown;
                QVariantList values;
                for (const QString& id : slice) {
                    places << QStringLiteral("?");
                    shown << quoted(id);
                    values << id;
                }
                WriteToLog(QStringLiteral("<updateDataBase> theRequest 0=") + reset + QStringLiteral(" WHERE ID_BATI IN (") +
                           shown.join(QLatin1Char(',')) + QLatin1Char(')'));
                if (!deferred)
                    connectionADO->executePrepared(
                        reset + QStringLiteral(" WHERE ID_BATI IN (") + places.join(QLatin1Char(',')) + QLatin1Char(')'),
                        values);
            }
        }
        // Buildings go first, columbaria second, and the order decides: an id present in both ends
        // up linked to its columbarium, whether the updates run one by one or writeLinks keeps the
        // last pair.
        for (const QString& building : std::as_const(lstIDCartoBati)) {
            QStringList ids;
            for (const EmplBati& e : dictBuilding[building])
                ids << e.getIdCarto();
            runUpdates(building, ids, 1, 2, deferred);
        }
        for (auto it = _dictColIdlstCaseId.cbegin(); it != _dictColIdlstCaseId.cend(); ++it)
            runUpdates(it.key(), it.value(), 3, 4, deferred);
        // Called only once both sources have been collected, as it needs the last pair of each id.
        if (deferred)
            writeLinks(links, _computedAll, resetIds);
        connectionADO->dropPreparedStatements();
        connectionADO->commitTrans();
        return true;
    } catch (const std::exception& e) {
        // The text is taken before the clean-up, which may throw in its turn; that second error is
        // dropped so that the user sees the first.
        const QString message = QString::fromUtf8(e.what());
        try {
            connectionADO->dropPreparedStatements();
            if (connectionADO->inTransaction())
                connectionADO->rollbackTrans();
        } catch (const std::exception&) {
        }
        WriteToLog(QStringLiteral("<updateDataBase> ") + message);
        // Shown after the rollback, so no transaction stays open while the message waits for an
        // answer.
        dialogs::MessageDlg(QStringLiteral("Problème rencontré") + QStringLiteral(" :") + message, dialogs::mtError,
                            dialogs::MsgDlgButtons{dialogs::mbOK});
        return false;
    }
}

} // namespace mapdeck
