#include "UBuildingManager.h"

#include "AdoConnection.h"
#include "CartoLog_p.h"
#include "Dialogs.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "UBatiEmplLocator.h"
#include "UColumbariumFile.h"
#include "UConnection.h"
#include "ULayerCarto.h"
#include "UMapParams.h"
#include "UFrmColumbarium.h"
#include "UPanelEnfeu.h"
#include "URequestColumb.h"
#include "USymbologyCarto.h"
#include "UUserContext.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace mapdeck {

using namespace columbarium;

namespace {

constexpr double kPi = 3.14159265358979323846;

const char* const kCompassCodes[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
const char* const kCompassNames[] = {"Nord", "Nord-Est", "Est", "Sud-Est",
                                     "Sud",  "Sud-Ouest", "Ouest", "Nord-Ouest"};

// The building's outline as a line, for positions along it.
std::unique_ptr<gis::TGIS_Shape> outlineOf(const gis::TGIS_Shape& building) {
    auto line = std::make_unique<gis::TGIS_Shape>(gis::gisShapeTypeArc);
    line->AddPart();
    if (building.GetNumParts())
        for (int i = 0; i < building.GetPartSize(0); ++i)
            line->AddPoint(building.GetPoint(0, i));
    return line;
}

QVLayerCarto* wrapperOfType(const std::vector<std::unique_ptr<QVLayerCarto>>* layers, int code) {
    if (!layers)
        return nullptr;
    for (const auto& l : *layers)
        if (l && l->typeLayerKalmora() == code)
            return l.get();
    return nullptr;
}

QString quoted(const QString& v) {
    return QLatin1Char('\'') + QString(v).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

} // namespace

void EmplBati::initEmplBati(double alt, double h, const QString& idCarto, const QString& idBati,
                            std::shared_ptr<gis::TGIS_Shape> refShape) {
    altitude = alt;
    height = h;
    ID_CARTO = idCarto;
    ID_BATI = idBati;
    shpEmpl = std::move(refShape);
}

void EmplBati::setOrientation(const QString& code) {
    for (int i = 0; i < 8; ++i)
        if (code == QLatin1String(kCompassCodes[i]))
            orientation = TDirectionBati(i);
}

QString EmplBati::getOrientationString() const {
    return QString::fromUtf8(kCompassNames[int(orientation)]);
}

TBuildingManager::TBuildingManager() = default;
TBuildingManager::~TBuildingManager() = default;

void TBuildingManager::WriteToLog(const QString& text) const {
    if (cWriteToLog && !cLogFileName.isEmpty())
        qvcarto::cartoAppendLog(cLogFileName, text);
}

void TBuildingManager::initBuildingManager(const Setup& setup) {
    _isFormEnfeuLock = false;
    if (setup.context && setup.context->getEnableLog())
        setLogFile(setup.context->logFileNameFor(QStringLiteral("BuildingManager")));
    WriteToLog(QStringLiteral("<initBuildingManager> in initBuildingManager"));
    Layers layers;
    if (QVLayerCarto* b = wrapperOfType(setup.layers, 50)) {
        layers.buildings = b->getOriginalLayer().get();
        layers.buildingJoin = b->champJointureCouche();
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
    if (setup.params)
        layers.dataPath = QFileInfo(setup.params->value(QStringLiteral("ZAZ_PROJET"))).absolutePath();
    _layers = layers;
    setConnection(setup.connection, setup.schema);
    setView(setup.panel, setup.symbols, setup.params, setup.context);
    _requestColumb = dynamic_cast<RequestColumb*>(setup.columbRequests);
}

void TBuildingManager::setView(QWidget* container, const SymbolCarto* symbols, const TParamDict* params,
                               qvcarto::TUserContext* context) {
    cartoContainer = container;
    symbCarto = symbols;
    ParamDict = params;
    theContext = context;
    FIELDS_CARTO = {QStringLiteral("OCCUPATION"), QStringLiteral("DATE_ECHEANCE"), QStringLiteral("ETAT"),
                    QStringLiteral("DANGEROSITE"), QStringLiteral("DUREE"), QStringLiteral("REMARQUABLE"),
                    QStringLiteral("TRAVAUX")};
    if (!context || context->isAppliVersionNewerThan(4, 2))
        FIELDS_CARTO << QStringLiteral("EMPL_TC") << QStringLiteral("DERNIER_MVT");
}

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

void TBuildingManager::setDisplayCodeMode(int code) {
    displayCodeMode = code;
    WriteToLog(QStringLiteral("<setDisplayCodeMode> code = ") + QString::number(code));
}

void TBuildingManager::lockFormEnfeu(bool isLock) {
    WriteToLog(QStringLiteral("<lockFormEnfeu> isLock") + (isLock ? QStringLiteral("-1") : QStringLiteral("0")));
    _isFormEnfeuLock = isLock;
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

void TBuildingManager::closeColumbarium() {
    if (FrmColumbarium)
        FrmColumbarium->hide();
}

bool TBuildingManager::ExportColumbariumToFile(const QString& path, int width, int height) {
    return isColumbariumShown() && FrmColumbarium->ExportToFile(path, width, height);
}

void TBuildingManager::setIndexMode(bool on) {
    if (PanelEnfeu)
        PanelEnfeu->setIndexMode(on);
    if (FrmColumbarium)
        FrmColumbarium->setIndexMode(on);
}

void TBuildingManager::resizeWindow() {
    if (PanelEnfeu && cartoContainer) {
        PanelEnfeu->setGeometry(5, 40, cartoContainer->width() - 20, (cartoContainer->height() - 10) * 2 / 3);
        reloadWindow = true;
    }
}

void TBuildingManager::hideManager() {
    WriteToLog(QStringLiteral("<hideManager>"));
    PanelEnfeu.reset();
    closeColumbarium();
    reloadWindow = true;
}

void TBuildingManager::displayBuilding(gis::TGIS_Shape* building, int theme, bool modeIndex, const QString& idHint,
                                       bool withZoom) {
    if (!building)
        return;
    const int typeAt = building->FindField(QStringLiteral("OBJECT_TYP"));
    if (typeAt >= 0 && building->GetFieldAt(typeAt).toString().compare(QLatin1String("gestion_3D"), Qt::CaseInsensitive) != 0) {
        // A columbarium: its faces in the face window.
        const QString id = building->GetField(_layers.buildingJoin).toString();
        const bool fresh = !FrmColumbarium || !FrmColumbarium->isVisible() ||
                           _currentIdCartoBuilding.compare(id, Qt::CaseInsensitive) != 0;
        if (!FrmColumbarium) {
            FrmColumbarium = std::make_unique<TFrmColumbarium>(cartoContainer ? cartoContainer->window() : nullptr);
            FrmColumbarium->OnLog = [this](const QString& line) { WriteToLog(line); };
            FrmColumbarium->OnItemsSelected = [this](TFrmColumbarium*, const QString& ids) {
                WriteToLog(QStringLiteral("[onSelect] listID = ") + ids);
                if (OnItemsSelected)
                    OnItemsSelected(this, ids.split(QLatin1Char(','), Qt::SkipEmptyParts));
            };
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
                if (OnCloseForm)
                    OnCloseForm(this);
                reloadWindow = true;
            };
        }
        FrmColumbarium->setLayersCarto(_layers.locationsWrapper, _layers.cellsWrapper);
        if (fresh) {
            FrmColumbarium->initWithColumbariumId(id, id, _layers.dataPath + QLatin1Char('/'), _layers.locationJoin,
                                                  _requestColumb,
                                                  _requestColumb ? _requestColumb->lstFldStats() : QStringList());
            _currentIdCartoBuilding = id;
        }
        FrmColumbarium->loadSymbology(theme);
        FrmColumbarium->visibilityLabel();
        if (!idHint.isEmpty() && !reloadWindow && FrmColumbarium->isVisible()) {
            FrmColumbarium->zoomToSelected();
            FrmColumbarium->centerOnFeature(withZoom);
            FrmColumbarium->setHint(idHint);
            return;
        }
        FrmColumbarium->setIndexMode(modeIndex);
        FrmColumbarium->lockInterface(_isFormEnfeuLock);
        if (!modeIndex && _layers.locationsWrapper)
            FrmColumbarium->setSelection(_layers.locationsWrapper->getSelectedIds());
        FrmColumbarium->show();
        FrmColumbarium->centerOnFeature(true);
        FrmColumbarium->zoomToSelected();
        FrmColumbarium->centerOnFeature(withZoom);
        if (!idHint.isEmpty())
            FrmColumbarium->setHint(idHint);
        return;
    }
    WriteToLog(QStringLiteral("<displayBuilding> in displayBuilding"));
    theCurrentShapeBuild = std::shared_ptr<gis::TGIS_Shape>(building->CreateCopy());
    theCurrentModeIndex = modeIndex;
    theCurrentIdHint = idHint;
    currentTheme = theme;
    const bool firstDisplay = !PanelEnfeu;
    if (!PanelEnfeu) {
        PanelEnfeu = std::make_unique<TPanelEnfeu>(cartoContainer);
        PanelEnfeu->hide();
        PanelEnfeu->initFormEnfeu(ParamDict ? ParamDict->value(QStringLiteral("ZAZ_KEY_MODE")) : QString());
        WriteToLog(QStringLiteral("<displayBuilding> initFormEnfeu"));
        PanelEnfeu->OnItemsSelected = [this](TPanelEnfeu*, const QString& ids) {
            WriteToLog(QStringLiteral("[onSelect] listID = ") + ids);
            if (OnItemsSelected)
                OnItemsSelected(this, ids.split(QLatin1Char(','), Qt::SkipEmptyParts));
        };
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
    if (!idHint.isEmpty() && !reloadWindow) {
        PanelEnfeu->show();
        PanelEnfeu->SetCenterOnFeature(withZoom);
        PanelEnfeu->setHint(idHint);
        return;
    }
    const QString id = building->GetField(_layers.buildingJoin).toString();
    if (dictBuilding.find(id) == dictBuilding.end())
        return;
    PanelEnfeu->setTitle(id);
    TPanelEnfeu::SetSelectedItemColor(Qt::blue);
    fillPanel(theme);
    if (!modeIndex && _layers.cellsWrapper)
        PanelEnfeu->SetSelectedItems(_layers.cellsWrapper->getSelectedIds().join(QLatin1Char(',')));
    PanelEnfeu->SetCenterOnFeature(withZoom);
    PanelEnfeu->setIndexMode(modeIndex);
    PanelEnfeu->lockInterface(_isFormEnfeuLock);
    if (firstDisplay) {
        if (cartoContainer)
            PanelEnfeu->setGeometry(5, 40, std::max(200, cartoContainer->width() - 20),
                                    std::max(150, (cartoContainer->height() - 10) * 2 / 3));
        PanelEnfeu->SetZoom(displayCodeMode == 5 ? 1.0 : 0.5);
    }
    PanelEnfeu->show();
    if (!idHint.isEmpty())
        PanelEnfeu->setHint(idHint);
    reloadWindow = false;
}

void TBuildingManager::reactualiseFormEnfeu(int theme) {
    if (isColumbariumShown())
        FrmColumbarium->loadSymbology(theme);
    if (!PanelEnfeu || !PanelEnfeu->isVisible() || !theCurrentShapeBuild)
        return;
    currentTheme = theme;
    fillPanel(theme);
    if (!theCurrentModeIndex && _layers.cellsWrapper)
        PanelEnfeu->SetSelectedItems(_layers.cellsWrapper->getSelectedIds().join(QLatin1Char(',')));
    PanelEnfeu->update();
}

void TBuildingManager::fillPanel(int theme) {
    PanelEnfeu->clearSides();
    qvcarto::TBatiEmplLocator locator;
    locator.initBatiEmplLocator(_layers.locations, _layers.buildings, theContext, _layers.locationJoin,
                                _layers.heightField, _layers.altitudeField,
                                ParamDict ? ParamDict->value(QStringLiteral("COLUMB_CIRCULAR_ORDER")) : QString());
    WriteToLog(QStringLiteral("<displayBuilding> Before calculate Building"));
    locator.calculateBati(*theCurrentShapeBuild);
    WriteToLog(QStringLiteral("<displayBuilding> After calculate Building"));
    const int P = locator.getNbEmplForLevel(), L = locator.getNbLevel();
    // The cells by id, to read their theme values.
    gis::TGIS_LayerVector* cells = _layers.cellsWrapper ? _layers.cellsWrapper->getLayer().get() : _layers.cells;
    QHash<QString, const gis::TGIS_Shape*> cellById;
    if (cells)
        for (const auto& c : cells->Items())
            if (!c->IsDeleted())
                cellById.insert(c->GetField(QStringLiteral("ID_CARTO")).toString(), c.get());
    const QString field = theme >= 0 && theme < FIELDS_CARTO.size() ? FIELDS_CARTO[theme] : QString();
    QHash<QString, TEnfeuSide*> sides;
    const qvcarto::TBuildFace* faces[] = {&locator.getDictIdentFace1(), &locator.getDictIdentFace2()};
    for (int f = 0; f < (locator.getNbRang() >= 2 ? 2 : 1); ++f) {
        for (int k = 0; k < P * L; ++k) {
            const int e = k / P, i = k % P;
            const auto level = faces[f]->find(e);
            if (level == faces[f]->end())
                continue;
            const auto cellIt = level->second.find(i);
            if (cellIt == level->second.end())
                continue;
            const qvcarto::TElementBuildLocator& element = cellIt->second;
            const QString sideName = element.getOrientationString();
            TEnfeuSide*& side = sides[sideName];
            if (!side)
                side = PanelEnfeu->AddSide(sideName);
            const int line = L - e - 1;
            if (!element.isExist()) {
                side->Add(QString(), line, QString(), QColor(), btNone, false);
                continue;
            }
            const gis::TGIS_Shape* cell = cellById.value(element.getName());
            if (!cell)
                continue;
            QColor color = Qt::white;
            if (!field.isEmpty() && symbCarto && ParamDict) {
                const QVariant v = cell->GetField(field);
                if (v.isValid() && v.toInt() != -1) {
                    const uint32_t bgr = symbCarto->getChartColor(theme, v.toInt(), *ParamDict).getColor();
                    color = QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
                }
            }
            side->Add(element.getName(), line, QString(), color,
                      element.getName() == theCurrentIdHint ? btAlert : btDefault, true);
        }
    }
    PanelEnfeu->RealignSides();
}

void TBuildingManager::closeManager() {
    PanelEnfeu.reset();
    FrmColumbarium.reset();
    dictBuilding.clear();
    dictIdEmplBati.clear();
    lstIDCartoBati.clear();
}

QHash<QString, QString> TBuildingManager::getDictIDBati() const {
    QHash<QString, QString> out;
    for (const auto& [building, list] : dictBuilding)
        for (const EmplBati& e : list)
            out.insert(e.getIdCarto(), building);
    return out;
}

QString TBuildingManager::columbIdFromCaseId(const QString& caseId) const {
    return _dictCaseIdColId.value(caseId).value(0);
}

QString TBuildingManager::columbNameFromCaseId(const QString& caseId) const {
    return _dictCaseIdColId.value(caseId).value(1);
}

// ---------------------------------------------------------------------------------------------
// Columbaria

void TBuildingManager::loadAllColumbarium() {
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
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("colomb_*.json")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : files) {
        // The id comes from the file's name: the file's content cannot point elsewhere.
        const QString id = colombIdFromFileName(name);
        if (!isPlainColombId(id))
            continue;
        TColombDescription d;
        try {
            d = loadColombFile(QDir(folder).filePath(name), ColombRead::Lenient);
        } catch (const ColombFileError& e) {
            WriteToLog(QStringLiteral("<loadAllColumbarium> ") + e.message());
            continue;
        }
        if (d.id != id)
            WriteToLog(QStringLiteral("<loadAllColumbarium> ") + name + QStringLiteral(" id=") + d.id);
        const gis::TGIS_Shape* building = buildings.value(id);
        if (!building) {
            orphans << id;
            continue;
        }
        QStringList cases;
        for (const QString& caseId : caseIdsOf(d)) {
            if (_dictCaseIdColId.contains(caseId)) {
                // A case in two places: the link would be wrong, so the loading stops here.
                WriteToLog(QStringLiteral("<loadAllColumbarium> case en double : ") + caseId);
                return;
            }
            _dictCaseIdColId.insert(caseId, {id, d.name});
            cases << caseId;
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
    if (info.isDir() && !QDir(photos).removeRecursively())
        dialogs::MessageDlg(QStringLiteral("Impossible de supprimer le dossier :") + QStringLiteral(" : ") + photos,
                            dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
}

// ---------------------------------------------------------------------------------------------
// Buildings

bool TBuildingManager::calculateBuildings(gis::TGIS_Shape* shpBuildSelect) {
    dictBuilding.clear();
    lstIDCartoBati.clear();
    dictIdEmplBati.clear();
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
        std::vector<EmplBati>& list = dictBuilding[idBati];
        list.clear();
        if (!lstIDCartoBati.contains(idBati))
            lstIDCartoBati << idBati;
        for (gis::TGIS_Shape* loc :
             _layers.locations->Loop(building->Extent(), QString(), building, QStringLiteral("T"))) {
            const QString id = loc->GetField(_layers.locationJoin).toString();
            const double alt = namedAltitude ? loc->GetField(_layers.altitudeField).toDouble() : loc->GetPointsZMax();
            double h = namedHeight ? loc->GetField(_layers.heightField).toDouble() : loc->GetPointsZMax();
            if (h == 0)
                h = 1;
            EmplBati e;
            e.initEmplBati(alt, h, id, idBati, std::shared_ptr<gis::TGIS_Shape>(loc->CreateCopy()));
            list.push_back(std::move(e));
            dictIdEmplBati.insert(id, std::shared_ptr<gis::TGIS_Shape>(loc->CreateCopy()));
        }
    }
    for (const gis::TGIS_Shape* building : targets) {
        std::vector<EmplBati>& list = dictBuilding[building->GetField(_layers.buildingJoin).toString()];
        calculateBuildingEmpl(*building, list);
        for (const EmplBati& e : list)
            WriteToLog(QStringLiteral("<calculateBuildings> idCarto=") + e.getIdCarto());
    }
    return true;
}

void TBuildingManager::calculateBuildingEmpl(const gis::TGIS_Shape& building, std::vector<EmplBati>& list) {
    std::vector<double> altitudes;
    for (const EmplBati& e : list)
        if (std::find(altitudes.begin(), altitudes.end(), e.getAltitude()) == altitudes.end())
            altitudes.push_back(e.getAltitude());
    std::sort(altitudes.begin(), altitudes.end());
    const auto outlineShape = outlineOf(building);
    const gis::TGIS_Shape& outline = *outlineShape;
    const gis::TGIS_Point centre = building.Centroid();
    for (EmplBati& e : list) {
        const gis::TGIS_Shape& loc = *e.getShape();
        if (loc.GetNumParts() && loc.GetPartSize(0) >= 2) {
            const gis::TGIS_Point a = loc.GetPoint(0, 0), b = loc.GetPoint(0, 1);
            const gis::TGIS_Point front{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
            const double position = outline.LocateOnLine(front).position;
            e.setDistance(position);
            double sum = 0;
            for (int i = 0; i + 1 < outline.GetPartSize(0); ++i) {
                const gis::TGIS_Point p = outline.GetPoint(0, i), q = outline.GetPoint(0, i + 1);
                sum += std::hypot(q.X - p.X, q.Y - p.Y);
                if (sum > position) {
                    const double bearing = gis::GisBearing((p.X + q.X) / 2 - centre.X, (p.Y + q.Y) / 2 - centre.Y);
                    e.setOrientation(TDirectionBati(int(qvcarto::compassOf(bearing * 180 / kPi))));
                    break;
                }
            }
        }
        e.setEmplLevel(int(std::find(altitudes.begin(), altitudes.end(), e.getAltitude()) - altitudes.begin()));
        if (!_layers.cells)
            continue;
        // A recomputed location replaces the cell made for it before.
        if (const auto old = _cellUids.constFind(e.getIdCarto()); old != _cellUids.cend())
            _layers.cells->Delete(*old);
        gis::TGIS_Shape* cell = _layers.cells->CreateShape(gis::gisShapeTypePolygon, loc.Dimension());
        cell->CopyGeometry(loc);
        cell->SetField(QStringLiteral("ID_CARTO"), e.getIdCarto());
        _cellUids.insert(e.getIdCarto(), cell->Uid());
        if (_layers.cellsWrapper)
            _layers.cellsWrapper->addUidCopy(e.getIdCarto(), std::shared_ptr<gis::TGIS_Shape>(cell->CreateCopy()));
    }
}

// ---------------------------------------------------------------------------------------------
// Database link

void TBuildingManager::runUpdates(const QString& buildingId, const QStringList& ids,
                                  int fullNo, int lastNo) {
    const QString head = QStringLiteral("UPDATE ") + bddSchema + QStringLiteral("KM_CARTO_EMPL SET ID_BATI = ");
    for (qsizetype at = 0; at < ids.size(); at += kIdsPerStatement) {
        const QStringList slice = ids.mid(at, kIdsPerStatement);
        QStringList places, shown;
        QVariantList values{buildingId};
        for (const QString& id : slice) {
            places << QStringLiteral("?");
            shown << quoted(id);
            values << id;
        }
        const int no = slice.size() == kIdsPerStatement ? fullNo : lastNo;
        WriteToLog(QStringLiteral("<updateDataBase> theRequest %1=").arg(no) + head + quoted(buildingId) +
                   QStringLiteral(" WHERE ID_CARTO_EMPL IN (") + shown.join(QLatin1Char(',')) + QLatin1Char(')'));
        connectionADO->executePrepared(head + QStringLiteral("? WHERE ID_CARTO_EMPL IN (") +
                                           places.join(QLatin1Char(',')) + QLatin1Char(')'),
                                       values);
    }
}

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
        for (auto it = _dictColIdlstCaseId.cbegin(); it != _dictColIdlstCaseId.cend(); ++it)
            resetIds << it.key();
        if (_computedAll) {
            WriteToLog(QStringLiteral("<updateDataBase> theRequest 0=") + reset + QStringLiteral(" WHERE ID_BATI <> ''"));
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
                connectionADO->executePrepared(
                    reset + QStringLiteral(" WHERE ID_BATI IN (") + places.join(QLatin1Char(',')) + QLatin1Char(')'), values);
            }
        }
        for (const QString& building : std::as_const(lstIDCartoBati)) {
            QStringList ids;
            for (const EmplBati& e : dictBuilding[building])
                ids << e.getIdCarto();
            runUpdates(building, ids, 1, 2);
        }
        for (auto it = _dictColIdlstCaseId.cbegin(); it != _dictColIdlstCaseId.cend(); ++it)
            runUpdates(it.key(), it.value(), 3, 4);
        connectionADO->dropPreparedStatements();
        connectionADO->commitTrans();
        return true;
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what());
        try {
            connectionADO->dropPreparedStatements();
            if (connectionADO->inTransaction())
                connectionADO->rollbackTrans();
        } catch (const std::exception&) {
        }
        WriteToLog(QStringLiteral("<updateDataBase> ") + message);
        dialogs::MessageDlg(QStringLiteral("Problème rencontré") + QStringLiteral(" :") + message, dialogs::mtError,
                            dialogs::MsgDlgButtons{dialogs::mbOK});
        return false;
    }
}

} // namespace mapdeck
