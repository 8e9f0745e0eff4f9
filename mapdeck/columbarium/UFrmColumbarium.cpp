#include "UFrmColumbarium.h"

#include "Dialogs.h"
#include "GisLayerPixel.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "UFacePictures.h"
#include "URequestColumb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace mapdeck {

using namespace columbarium;

namespace {

QString gDefaultPictureFolder;

const char* const kThemeFiles[] = {"TOMBE_OCCUPATION.ini", "TOMBE_ECHEANCE.ini", "TOMBE_ETAT.ini",
                                   "TOMBE_DANGER.ini",     "TOMBE_DUREE.ini",    "TOMBE_REMARQUE.ini",
                                   "TOMBE_TRAVAUX.ini",    "TOMBE_TC.ini",       "TOMBE_MVT.ini"};

bool isPng(const QString& path) {
    return path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
}
bool isJpg(const QString& path) {
    return path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive);
}

// The picture a face shows: its own, or the default one for faces without a photo.
QString shownPicture(const QString& path) {
    if (path.contains(QLatin1String("FaceColumbarium"), Qt::CaseInsensitive)) {
        const QString folder = gDefaultPictureFolder.isEmpty()
                                   ? QCoreApplication::applicationDirPath() + QStringLiteral("/ParamCarto")
                                   : gDefaultPictureFolder;
        return QDir(folder).filePath(QStringLiteral("FaceColumbarium.png"));
    }
    return path;
}

} // namespace

void TFrmColumbarium::setDefaultPictureFolder(const QString& folder) {
    gDefaultPictureFolder = folder;
}

TFrmColumbarium::TFrmColumbarium(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Columbarium"));
    resize(1008, 729);
    GIS_COL = new gis::TGIS_ViewerWnd(this);
    GIS_COL->setObjectName(QStringLiteral("GIS_COL"));
    GIS_COL->setGeometry(8, 8, 786, 688);
    LstViewCol = new QListWidget(this);
    LstViewCol->setGeometry(800, 8, 200, 688);
    LstViewCol->setViewMode(QListView::IconMode);
    LstViewCol->setIconSize(QSize(128, 128));
    LstViewCol->setMovement(QListView::Static);
    LblFaceTitle = new QLabel(this);
    LblFaceTitle->setGeometry(352, 703, 440, 22);
    LblFaceTitle->setStyleSheet(QStringLiteral("color: navy; font-family: Tahoma; font-size: 16px"));
    LblTip = new QLabel(QStringLiteral("Ajouter une face avec une photo puis glisser des cases de columbarium à "
                                       "partir du sélecteur d'objet"),
                        this);
    LblTip->setGeometry(224, 697, 505, 28);
    LblTip->setWordWrap(true);
    LblTip->setAlignment(Qt::AlignCenter);
    BtnImp = new QPushButton(QStringLiteral("Imprimer"), this);
    BtnImp->setGeometry(8, 702, 75, 25);
    btnSave = new QPushButton(QStringLiteral("Sauvegarder"), this);
    btnSave->setGeometry(90, 702, 89, 25);
    btnSave->setToolTip(QStringLiteral("Sauvegarder le columbarium"));
    BtnImportFace = new QPushButton(QStringLiteral("Importer une face"), this);
    BtnImportFace->setGeometry(672, 702, 96, 25);
    BtnAddFace = new QPushButton(QStringLiteral("Ajouter une face"), this);
    BtnAddFace->setGeometry(774, 702, 110, 25);
    BtnRemoveFace = new QPushButton(QStringLiteral("Supprimer une face"), this);
    BtnRemoveFace->setGeometry(890, 702, 110, 25);
    connect(LstViewCol, &QListWidget::currentRowChanged, this, [this](int row) {
        if (_updatingList || row < 0 || row >= _colomb.facesOrder.size())
            return;
        selectFaceWithId(_colomb.facesOrder[row]);
    });
}

TFrmColumbarium::~TFrmColumbarium() = default;

void TFrmColumbarium::initWithColumbariumId(const QString& id, const QString& libelle, const QString& dataPath,
                                            const QString& joinField, RequestColumb* requestColumb,
                                            const QStringList& statFields) {
    // View mode: nothing here can change or save the columbarium.
    for (QWidget* w : {static_cast<QWidget*>(BtnImportFace), static_cast<QWidget*>(BtnAddFace),
                       static_cast<QWidget*>(BtnRemoveFace), static_cast<QWidget*>(btnSave),
                       static_cast<QWidget*>(LblTip)})
        w->hide();
    _idColumb = id;
    _libColumb = libelle;
    _dataPath = dataPath;
    _joinField = joinField.isEmpty() ? QStringLiteral("ID_CARTO") : joinField;
    _statFields = statFields;
    _currentIdFace.clear();
    _pnChartMode = -1;
    if (!_layerEditingCase) {
        _layerEditingCase = std::make_shared<gis::TGIS_LayerVector>();
        _layerEditingCase->Name = QStringLiteral("QVEditingLayerCase");
        _layerEditingCase->AddField(QStringLiteral("ID_EDIT"), gis::gisFieldTypeString, 30);
        _layerEditingCase->AddField(_joinField, gis::gisFieldTypeString, 50);
        _layerEditingCase->AddField(QStringLiteral("NUM_EMPL"), gis::gisFieldTypeString, 50);
        _layerEditingCase->AddField(QStringLiteral("MODE"), gis::gisFieldTypeString, 20);
        _layerEditingCase->AddField(QStringLiteral("OBJECT_TYP"), gis::gisFieldTypeString, 50);
        _layerEditingCase->AddField(QStringLiteral("QV_SELECT"), gis::gisFieldTypeBoolean, 1);
        for (const QString& f : statFields)
            _layerEditingCase->AddField(f, gis::gisFieldTypeNumber, 1);
        _layerEditingCase->Params().Area.Color = 0xC0C0C0;
        _layerSymbCase = std::make_shared<gis::TGIS_LayerVector>();
        _layerSymbCase->Name = QStringLiteral("Symbologie");
        _layerTextCase = std::make_shared<gis::TGIS_LayerVector>();
        _layerTextCase->Name = QStringLiteral("LayerTextCase");
        GIS_COL->Add(_layerEditingCase);
        GIS_COL->Add(_layerSymbCase);
        GIS_COL->Add(_layerTextCase);
    }
    GIS_COL->Delete(QStringLiteral("Photo_Columbarium"));
    clearFace();
    setWindowTitle(QStringLiteral("Columbarium : ") + libelle);
    _colomb = {};
    _dictDataCol.clear();
    const QString path = colombFilePath(dataPath, id);
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        try {
            _colomb = loadColombFile(path);
            if (!_colomb.name.isEmpty())
                _libColumb = _colomb.name;
        } catch (const ColombFileError& e) {
            _colomb = {};
            dialogs::MessageDlg(e.message(), dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
        }
        if (requestColumb)
            _dictDataCol = requestColumb->attributesFromId(id);
    }
    loadTOC();
}

QStringList TFrmColumbarium::faceNamesInOrder() const {
    QStringList names;
    for (int i = 0; i < LstViewCol->count(); ++i)
        names << LstViewCol->item(i)->text();
    return names;
}

void TFrmColumbarium::loadTOC() {
    _updatingList = true;
    LstViewCol->clear();
    for (const QString& id : std::as_const(_colomb.facesOrder)) {
        const TColombFace* face = _colomb.face(id);
        const QString picture = shownPicture(absoluteImagePath(_dataPath, face->pathImage));
        QImage image;
        if (isPng(picture) || isJpg(picture))
            image.load(picture, isPng(picture) ? "PNG" : "JPG");
        QImage thumb = makeThumbnail(image, 128, 128);
        if (thumb.isNull()) { // a bad picture: an empty thumbnail
            thumb = QImage(128, 128, QImage::Format_ARGB32);
            thumb.fill(Qt::transparent);
        }
        LstViewCol->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(thumb)), face->name));
    }
    _updatingList = false;
    if (LstViewCol->count() == 0) {
        LblFaceTitle->hide();
        return;
    }
    LblFaceTitle->show();
    LstViewCol->setCurrentRow(0);
    selectFaceWithId(_colomb.facesOrder.first());
}

void TFrmColumbarium::clearFace() {
    if (_layerEditingCase)
        _layerEditingCase->RevertAll();
    if (_layerTextCase)
        _layerTextCase->RevertAll();
}

void TFrmColumbarium::selectFaceWithId(const QString& idFace) {
    const TColombFace* face = _colomb.face(idFace);
    if (!face)
        return;
    _currentIdFace = idFace;
    GIS_COL->Delete(QStringLiteral("Photo_Columbarium"));
    const QString picture = shownPicture(absoluteImagePath(_dataPath, face->pathImage));
    gis::TGIS_Extent extent = gis::GisNoWorld();
    if (isPng(picture) || isJpg(picture)) {
        std::shared_ptr<gis::TGIS_LayerPixel> layer;
        if (isPng(picture))
            layer = std::make_shared<gis::TGIS_LayerPNG>();
        else
            layer = std::make_shared<gis::TGIS_LayerJPG>();
        layer->Path = picture;
        layer->Name = QStringLiteral("Photo_Columbarium");
        try {
            layer->Open();
            GIS_COL->Add(layer);
            GIS_COL->SetZOrder(layer.get(), 99);
            extent = layer->Extent();
        } catch (const std::exception&) {
            // A picture that does not open: the face shows its cases without a background.
        }
    }
    GIS_COL->SetZOrder(_layerEditingCase.get(), 1);
    GIS_COL->SetZOrder(_layerSymbCase.get(), 0);
    LblFaceTitle->setText(face->name);
    loadFace(idFace);
    if (extent.XMax > extent.XMin) {
        GIS_COL->RestrictedExtent = extent;
        GIS_COL->SetVisibleExtent(extent);
    } else if (_layerEditingCase->GetShapeCount() > 0) {
        GIS_COL->SetVisibleExtent(_layerEditingCase->Extent());
    }
    GIS_COL->InvalidateWholeMap();
}

void TFrmColumbarium::loadFace(const QString& idFace) {
    clearFace();
    const TColombFace* face = _colomb.face(idFace);
    if (!face)
        return;
    for (const TColombCase& c : face->boxes) {
        const auto geometry = gis::TGIS_Shape::CreateFromGeoJSON(c.geometry);
        gis::TGIS_Shape* shape = _layerEditingCase->CreateShape(gis::gisShapeTypePolygon);
        if (geometry)
            shape->CopyGeometry(*geometry);
        shape->SetField(_joinField, c.idCarto);
        shape->SetField(QStringLiteral("NUM_EMPL"), c.numEmpl);
        shape->SetField(QStringLiteral("OBJECT_TYP"), c.objectTyp);
        const auto data = _dictDataCol.constFind(c.idCarto);
        if (data != _dictDataCol.cend()) {
            for (const QString& f : std::as_const(_statFields))
                shape->SetField(f, data->value(f));
        } else if (_statFields.contains(QStringLiteral("OCCUPATION"))) {
            shape->SetField(QStringLiteral("OCCUPATION"), -1); // no database attributes
        }
    }
}

void TFrmColumbarium::loadSymbology(int pnChartMode) {
    if (pnChartMode == _pnChartMode || !_layerEditingCase)
        return;
    _layerEditingCase->ParamsList.ClearAndSetDefaults();
    const QString file = pnChartMode == -1                    ? QStringLiteral("TOMBE_DEFAULT.ini")
                         : pnChartMode >= 0 && pnChartMode <= 8 ? QString::fromLatin1(kThemeFiles[pnChartMode])
                                                               : QString();
    if (!file.isEmpty() && QFileInfo::exists(QDir(_dataPath).filePath(file)))
        _layerEditingCase->LoadFromIni(QDir(_dataPath).filePath(file));
    _pnChartMode = pnChartMode;
    loadFace(_currentIdFace);
    GIS_COL->SetZOrder(_layerSymbCase.get(), 0);
    GIS_COL->InvalidateWholeMap();
}

bool TFrmColumbarium::ExportToFile(const QString& fileName, int imgWidth, int imgHeight) {
    const QString ext = QFileInfo(fileName).suffix().toLower();
    const char* format = ext == QLatin1String("jpg")   ? "JPG"
                         : ext == QLatin1String("png") ? "PNG"
                         : ext == QLatin1String("bmp") ? "BMP"
                                                       : nullptr;
    if (!format || imgWidth < 1 || imgHeight < 1)
        return false;
    try {
        const QImage image = GIS_COL->RenderToImage(GIS_COL->VisibleExtent(), imgWidth, imgHeight);
        return !image.isNull() && image.save(fileName, format);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace mapdeck
