/*
 * Runs the window in which a columbarium's faces are viewed and edited: a map viewer shows one
 * face's photo with its cases and labels, and a list beside it holds the thumbnails. _colomb is
 * the description in memory; selecting a face copies its boxes and labels into the vector layers,
 * and saveCurrentFace copies them back before another face replaces them. initWithColumbariumId
 * has to come first, since it creates those layers. Mouse and key events lead to plain selection
 * in view mode and to _editorTool in edit mode, where _currentMode holds the gesture under way.
 * _updatingList mutes the list's signals while code changes the list. btnSaveClick writes the
 * description to disk, and closeEvent offers that save when changes are pending.
 */
#include "UFrmColumbarium.h"

#include "Dialogs.h"
#include "GisLayerPixel.h"
#include "GisCursors.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "RtlPicture.h"
#include "UFacePictures.h"
#include "ULabelContent.h"
#include "UEditorTool.h"
#include "UMapCursors.h"
#include "UObjectLabel.h"
#include "UPolygonEmpl.h"
#include "URectangularEmpl.h"
#include "ULayerCarto.h"
#include "UQVUtils.h"
#include "URequestColumb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QCloseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace mapdeck {

using namespace columbarium;

namespace {

// The index is the chart mode given to loadSymbology, 0 to 8, so the order matters: mode 1 loads
// TOMBE_ECHEANCE.ini. A name added here also needs the range test there widened.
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
    // The test runs on the whole path and ignores case, so numbered copies such as
    // FaceColumbarium3.png match too. saveCurrentFace draws the cases into those copies; showing
    // one behind the live cases would show the cases twice.
    if (path.contains(QLatin1String("FaceColumbarium"), Qt::CaseInsensitive)) {
        return QDir(moduleParamFolder()).filePath(QStringLiteral("FaceColumbarium.png"));
    }
    return path;
}

// Form in which flags appear in the log: -1 for true, 0 for false.
QString boolText(bool b) {
    return b ? QStringLiteral("-1") : QStringLiteral("0");
}

// Comma text of a list: items holding a blank, comma or quote go in double quotes.
QString commaText(const QStringList& items) {
    // The items A 1 and B give "A 1",B and an inner quote is doubled, so a"b becomes "a""b". The
    // result is handed to the callbacks through getSelection as well as to the log.
    QStringList out;
    for (const QString& item : items) {
        if (item.contains(QLatin1Char(' ')) || item.contains(QLatin1Char(',')) || item.contains(QLatin1Char('"'))) {
            QString quoted = item;
            quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
            out << QLatin1Char('"') + quoted + QLatin1Char('"');
        } else {
            out << item;
        }
    }
    return out.join(QLatin1Char(','));
}

QColor colorOf(uint32_t bgr) {
    // The lowest byte is red: 0x0000FF gives pure red and 0x800000 a blue of 128.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// The narrow bar between the viewer and the face list that moves them.
class SplitBar : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void(QPoint)> onPress, onMove, onRelease;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        // Positions are passed on in window coordinates. The bar moves during its own drag, so
        // positions relative to it would shift along with it.
        if (onPress)
            onPress(mapTo(window(), e->position().toPoint()));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (onMove)
            onMove(mapTo(window(), e->position().toPoint()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (onRelease)
            onRelease(mapTo(window(), e->position().toPoint()));
    }
};

} // namespace

// The folder is one value for the whole process, so it holds for the other forms too, not just for
// one instance.
void TFrmColumbarium::setDefaultPictureFolder(const QString& folder) {
    setModuleParamFolder(folder);
}

// Lays out the widgets by hand and connects the viewer's callbacks to the methods below. The
// vector layers are left to initWithColumbariumId, which is why many of those methods test a layer
// for null first.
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
    LblFaceTitle->setAlignment(Qt::AlignCenter); // the face name sits under the middle of the viewer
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
    // A wider fallback font must not clip the captions: each button grows leftwards from the
    // right edge it was laid out on, the next one keeping its gap.
    int right = BtnRemoveFace->geometry().right();
    for (QPushButton* b : {BtnRemoveFace, BtnAddFace, BtnImportFace}) {
        const int w = std::max(b->width(), b->sizeHint().width());
        const int gap = b == BtnRemoveFace ? 0 : 6;
        b->setGeometry(right - gap - w + 1, b->y(), w, b->height());
        right = b->x() - 1;
    }
    auto* bar = new SplitBar(this);
    pRedim = bar;
    bar->setGeometry(794, 8, 6, 688);
    // Grabbing the mouse keeps the moves coming to this narrow bar when the pointer runs ahead of
    // it; the release handler has to give the grab back.
    bar->onPress = [this, bar](QPoint p) {
        _inReposition = true;
        bar->grabMouse();
        _frmPointOrigine = p;
    };
    bar->onMove = [this, bar](QPoint p) {
        if (!_inReposition)
            return;
        bar->setCursor(Qt::SizeHorCursor);
        // Pointer positions outside the window, or within 20 pixels of its right edge, are
        // ignored, and the origin then stays at the last accepted one.
        if (p.x() > 0 && p.x() < width() - 20) {
            // The list, the bar and the viewer change by the same d, so they stay edge to edge.
            // The origin moves along with them, which makes d the step since the last move and not
            // since the press.
            const int d = p.x() - _frmPointOrigine.x();
            LstViewCol->setGeometry(LstViewCol->x() + d, LstViewCol->y(), LstViewCol->width() - d, LstViewCol->height());
            bar->move(bar->x() + d, bar->y());
            GIS_COL->resize(GIS_COL->width() + d, GIS_COL->height());
            _frmPointOrigine = p;
        }
    };
    bar->onRelease = [this, bar](QPoint) {
        bar->unsetCursor();
        bar->releaseMouse();
        _inReposition = false;
        // The face is fitted to the new viewer size once, at the release, and not during the drag.
        GIS_COL->FullExtent();
    };
    PopupMenu = new QMenu(this);
    // The object names are the keys by which the handlers find and filter the actions, so they
    // must not change with the captions. The actions start hidden and disabled; the code that
    // opens the menu turns on those that fit.
    for (const auto& [name, caption] : {std::pair{"edit_entity", "Editer"}, std::pair{"copy_entity", "Copier"},
                                        std::pair{"paste_entity", "Coller"}, std::pair{"delete_entity", "Supprimer"},
                                        std::pair{"change_face_name", "Modifier le nom de la face"},
                                        std::pair{"consult_open", "Ouvrir..."}}) {
        QAction* a = PopupMenu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setEnabled(false);
        a->setVisible(false);
    }
    consult_open = PopupMenu->findChild<QAction*>(QStringLiteral("consult_open"));
    change_face_name = PopupMenu->findChild<QAction*>(QStringLiteral("change_face_name"));
    connect(change_face_name, &QAction::triggered, this, [this] { renameFaceCommand(); });
    connect(PopupMenu->findChild<QAction*>(QStringLiteral("edit_entity")), &QAction::triggered, this, [this] {
        // editObject looks for a case at a map point, so the centroid of the current object takes
        // the place of a double click.
        if (gis::TGIS_Shape* s = currentObject())
            editObject(s->Centroid());
    });
    connect(PopupMenu->findChild<QAction*>(QStringLiteral("copy_entity")), &QAction::triggered, this,
            [this] { copyCurrentShape(); });
    connect(PopupMenu->findChild<QAction*>(QStringLiteral("paste_entity")), &QAction::triggered, this,
            [this] { pasteObject(); });
    connect(PopupMenu->findChild<QAction*>(QStringLiteral("delete_entity")), &QAction::triggered, this, [this] {
        deleteSelectedObject();
        GIS_COL->InvalidateWholeMap();
    });
    LstViewCol->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(LstViewCol, &QWidget::customContextMenuRequested, this, [this](QPoint p) {
        // Renaming is the one command offered on the list, and not in view mode.
        if (!_editMode)
            return;
        for (QAction* a : PopupMenu->actions())
            a->setVisible(a == change_face_name);
        change_face_name->setEnabled(true);
        PopupMenu->popup(LstViewCol->viewport()->mapToGlobal(p));
    });
    // Captions set by code also raise itemChanged; the flag keeps those from being treated as
    // names typed by the user.
    connect(LstViewCol, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!_updatingList)
            LstViewColEdited(item);
    });
    connect(BtnAddFace, &QPushButton::clicked, this, [this] { BtnAddFaceClick(); });
    connect(BtnImportFace, &QPushButton::clicked, this, [this] { BtnImportFaceClick(); });
    connect(BtnRemoveFace, &QPushButton::clicked, this, [this] { BtnRemoveFaceClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(BtnImp, &QPushButton::clicked, this, [this] {
        if (OnPrintForm)
            OnPrintForm(this);
    });
    connect(consult_open, &QAction::triggered, this, [this] {
        if (OnItemOpen)
            OnItemOpen(this, getSelection());
    });
    GIS_COL->OnKeyDown = [this](gis::TGIS_ViewerWnd*, quint16& key, Qt::KeyboardModifiers) {
        // The viewer passes a 16-bit key, while Qt's codes for special keys are larger: Key_Delete
        // is 0x01000007 and arrives as 0x0007. Hence the masks here and in editKeyUp.
        if (_editMode && _editorTool && (key == (Qt::Key_Delete & 0xFFFF) || key == (Qt::Key_Backspace & 0xFFFF))) {
            log(QStringLiteral("[GIS_COLKeyDown] start "));
            deleteSelectedObject();
            GIS_COL->InvalidateWholeMap();
        }
    };
    GIS_COL->OnKeyUp = [this](gis::TGIS_ViewerWnd*, quint16& key, Qt::KeyboardModifiers m) {
        if (_editMode)
            editKeyUp(key, m);
    };
    GIS_COL->OnMouseDown = [this](gis::TGIS_ViewerWnd*, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        mouseDown(b, m, x, y);
    };
    GIS_COL->OnMouseMove = [this](gis::TGIS_ViewerWnd*, Qt::KeyboardModifiers m, int x, int y) { mouseMove(m, x, y); };
    GIS_COL->OnMouseUp = [this](gis::TGIS_ViewerWnd*, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        mouseUp(b, m, x, y);
    };
    const auto wheel = [this](double factor, QPoint pos, bool& handled) {
        // Leaving handled untouched tells the viewer that this wheel step was not dealt with here.
        if (GIS_COL->IsEmpty() || GIS_COL->IsBusy())
            return;
        GIS_COL->ZoomBy(factor, pos);
        handled = true;
    };
    // The two factors are reciprocal, 0.8 x 1.25 = 1, so one notch back undoes one notch forward.
    GIS_COL->OnMouseWheelDown = [wheel](gis::TGIS_ViewerWnd*, Qt::KeyboardModifiers, QPoint pos, bool& handled) {
        wheel(0.8, pos, handled);
    };
    GIS_COL->OnMouseWheelUp = [wheel](gis::TGIS_ViewerWnd*, Qt::KeyboardModifiers, QPoint pos, bool& handled) {
        wheel(1.25, pos, handled);
    };
    connect(LstViewCol, &QListWidget::currentRowChanged, this, [this](int row) {
        // Code that moves the current row under this flag loads the face itself; without the test
        // the face would be loaded a second time.
        if (_updatingList)
            return;
        // On a locked form the row still changes but the face shown does not, and removal is
        // switched off.
        if (row < 0 || _isLocked) {
            BtnRemoveFace->setEnabled(false);
            return;
        }
        // The outlines that setHint drew belong to the face being left.
        if (_layerSymbCase)
            _layerSymbCase->RevertAll();
        selectFaceWithName(LstViewCol->item(row)->text(), false);
        BtnRemoveFace->setEnabled(true);
    });
}

TFrmColumbarium::~TFrmColumbarium() = default;

// Starts the form on one columbarium and can be called again for another. It resets the state,
// creates the layers on the first call, reads the description file, passes the cases' attributes
// to the locations layer and fills the list, which also shows the first face. _editMode takes its
// final value at the very end.
void TFrmColumbarium::initWithColumbariumId(const QString& id, const QString& libelle, const QString& dataPath,
                                            const QString& joinField, RequestColumb* requestColumb,
                                            const QStringList& statFields, bool editMode) {
    // The face import is never offered.
    BtnImportFace->hide();
    // View mode: nothing here can change or save the columbarium.
    _editMode = false; // no face of the earlier columbarium is saved into this one
    // The casts give the four pointers of different classes one type, which the braced list needs.
    for (QWidget* w : {static_cast<QWidget*>(BtnAddFace), static_cast<QWidget*>(BtnRemoveFace),
                       static_cast<QWidget*>(btnSave), static_cast<QWidget*>(LblTip)})
        w->setVisible(editMode);
    LstViewCol->setEditTriggers(editMode ? QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked
                                         : QAbstractItemView::NoEditTriggers);
    _isModified = false;
    _forceSave = false;
    _idColumb = id;
    _libColumb = libelle;
    _dataPath = dataPath;
    // The join field names the case attribute that holds the id shared with the database and the
    // locations layer; an empty argument falls back to ID_CARTO.
    _joinField = joinField.isEmpty() ? QStringLiteral("ID_CARTO") : joinField;
    _statFields = statFields;
    _currentIdFace.clear();
    _pnChartMode = -1;
    // The three layers are created together and then reused, so a test of one of them also answers
    // for the other two.
    if (!_layerEditingCase) {
        _layerEditingCase = std::make_shared<gis::TGIS_LayerVector>();
        _layerEditingCase->Name = QStringLiteral("QVEditingLayerCase");
        _layerEditingCase->AddField(QStringLiteral("ID_EDIT"), gis::gisFieldTypeString, 30);
        _layerEditingCase->AddField(_joinField, gis::gisFieldTypeString, 50);
        _layerEditingCase->AddField(QStringLiteral("NUM_EMPL"), gis::gisFieldTypeString, 50);
        _layerEditingCase->AddField(QStringLiteral("MODE"), gis::gisFieldTypeString, 20);
        _layerEditingCase->AddField(QStringLiteral("OBJECT_TYP"), gis::gisFieldTypeString, 50);
        _layerEditingCase->AddField(QStringLiteral("QV_SELECT"), gis::gisFieldTypeBoolean, 1);
        // One numeric field per statistic; loadFace fills them from the database attributes, where
        // the themes of loadSymbology can use them.
        for (const QString& f : statFields)
            _layerEditingCase->AddField(f, gis::gisFieldTypeNumber, 1);
        _layerEditingCase->Params().Area.Color = 0xC0C0C0;
        _layerSymbCase = std::make_shared<gis::TGIS_LayerVector>();
        _layerSymbCase->Name = QStringLiteral("Symbologie");
        _layerTextCase = std::make_shared<gis::TGIS_LayerVector>();
        _layerTextCase->Name = QStringLiteral("LayerTextCase");
        for (const char* f : {"ID_EDIT", "TEXT", "FONT", "STYLE", "COLOR", "POSITION"})
            _layerTextCase->AddField(QString::fromLatin1(f), gis::gisFieldTypeString, 100);
        // Size and rotation are numbers because the painting code calculates with them.
        for (const char* f : {"SIZE", "ROTATION"})
            _layerTextCase->AddField(QString::fromLatin1(f), gis::gisFieldTypeFloat, 10, 4);
        _layerTextCase->AddField(QStringLiteral("QV_SELECT"), gis::gisFieldTypeBoolean, 1);
        // Labels are painted by a handler that works out font, box and colour from the fields at
        // each paint, so changing a field and repainting is enough to update a label.
        _layerTextCase->OnPaintShape = [this](gis::TGIS_LayerVector*, gis::TGIS_Shape* shape) {
            layerPaintShapeLabelPoint(shape);
        };
        // The hint layer draws outlines without a fill, so the case underneath stays visible.
        _layerSymbCase->Params().Area.Pattern = gis::gisBsClear;
        _layerSymbCase->Params().Area.OutlineColor = Qt::yellow;
        _layerSymbCase->Params().Area.OutlineWidth = -3;
        GIS_COL->Add(_layerEditingCase);
        GIS_COL->Add(_layerSymbCase);
        GIS_COL->Add(_layerTextCase);
    }
    GIS_COL->Delete(QStringLiteral("Photo_Columbarium"));
    // Runs before the new description is read, so that neither the tool nor the selection keeps
    // pointers to shapes of the earlier columbarium.
    clearFace();
    hookCasePaint();
    _selectedCase.clear();
    _lastIdCartoHint.clear();
    setWindowTitle(QStringLiteral("Columbarium : ") + libelle);
    _colomb = {};
    _dictDataCol.clear();
    const QString path = colombFilePath(dataPath, id);
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        try {
            _colomb = loadColombFile(path);
            // The name stored in the file takes precedence over the caller's, and btnSaveClick
            // writes this one back. The window title keeps the caller's.
            if (!_colomb.name.isEmpty())
                _libColumb = _colomb.name;
        } catch (const ColombFileError& e) {
            // A file that cannot be read is reported and leaves an empty description, so the form
            // opens without faces.
            _colomb = {};
            dialogs::MessageDlg(e.message(), dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
        }
        if (requestColumb)
            _dictDataCol = requestColumb->attributesFromId(id);
    }
    // The locations' labels take their colours from the cases' classes (none without a file).
    if (_layerCarto) {
        // The locations layer takes text values, so each number is converted: a field holding 2 is
        // passed on as "2".
        TDataByIdCarto data;
        for (auto it = _dictDataCol.cbegin(); it != _dictDataCol.cend(); ++it)
            for (auto f = it.value().cbegin(); f != it.value().cend(); ++f)
                data[it.key()][f.key()] = QString::number(f.value());
        _layerCarto->setDictDataCol(data);
    }
    _currentIdFace.clear();
    loadTOC();
    _editMode = editMode;
    if (editMode)
        activeDrag();
}

// The layers are set before the initialisation because that already passes the cases' attributes
// to the locations layer. If setup.requests is of another class the cast gives null, and the form
// opens without statistics.
void TFrmColumbarium::initForEditing(const Setup& setup) {
    lockInterface(false);
    auto* requests = dynamic_cast<RequestColumb*>(setup.requests);
    setLayersCarto(setup.locations, setup.columbaria);
    initWithColumbariumId(setup.id, setup.libelle, setup.dataPath, setup.joinField, requests,
                          requests ? requests->lstFldStats() : QStringList(), true);
}

QStringList TFrmColumbarium::faceNamesInOrder() const {
    QStringList names;
    for (int i = 0; i < LstViewCol->count(); ++i)
        names << LstViewCol->item(i)->text();
    return names;
}

// Rebuilds the list in the order of facesOrder, so that a row number is also an index into
// facesOrder; LstViewColEdited relies on this. It finishes by showing the first face.
void TFrmColumbarium::loadTOC() {
    _updatingList = true;
    LstViewCol->clear();
    for (const QString& id : std::as_const(_colomb.facesOrder)) {
        const TColombFace* face = _colomb.face(id);
        const QString picture = shownPicture(absoluteImagePath(_dataPath, face->pathImage));
        QImage image;
        // A file with another extension is not read at all; its null image leads to the
        // transparent thumbnail below.
        if (isPng(picture) || isJpg(picture))
            image.load(picture, isPng(picture) ? "PNG" : "JPG");
        QImage thumb = makeThumbnail(image, 128, 128);
        if (thumb.isNull()) { // a bad picture: an empty thumbnail
            thumb = QImage(128, 128, QImage::Format_ARGB32);
            thumb.fill(Qt::transparent);
        }
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(thumb)), face->name);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        LstViewCol->addItem(item);
    }
    // Done while the signals are muted; the call at the end then loads the first face once, and
    // does so on a locked form as well.
    if (LstViewCol->count() > 0)
        LstViewCol->setCurrentRow(0);
    _updatingList = false;
    showFaceTitle(LstViewCol->count() > 0);
    if (LstViewCol->count() > 0)
        selectFaceWithName(LstViewCol->item(0)->text(), false);
}

// The hint for the user shows when there is no face and the form is in edit mode.
void TFrmColumbarium::showFaceTitle(bool any) {
    LblFaceTitle->setVisible(any);
    LblTip->setVisible(!any && _editMode);
    BtnRemoveFace->setEnabled(any);
}

// There are two routes. With withTOC it just moves the list's current row and leaves the loading
// to the row-change handler, so nothing happens if that row is already current or the form is
// locked. Without it, the face is loaded directly and the list stays as it is.
void TFrmColumbarium::selectFaceWithName(const QString& name, bool withTOC) {
    log(QStringLiteral("[selectFaceWithName] name=") + name);
    if (withTOC) {
        if (name.isEmpty())
            return;
        for (int i = 0; i < LstViewCol->count(); ++i)
            if (LstViewCol->item(i)->text().compare(name, Qt::CaseInsensitive) == 0) {
                LstViewCol->setCurrentRow(i);
                return;
            }
        return;
    }
    if (const TColombFace* face = faceByName(name))
        selectFaceWithId(face->id);
}

// Empties the case and label layers and resets the editing state, with 1 as the idle mode. _colomb
// is untouched, so edits not yet taken over by saveCurrentFace are lost here.
void TFrmColumbarium::clearFace() {
    // The shapes go: nothing may still point at them.
    if (_editorTool)
        _editorTool->clearShapes();
    _selectedObjects.clear();
    _isEditingMode = false;
    _currentMode = 1;
    if (_layerEditingCase)
        _layerEditingCase->RevertAll();
    if (_layerTextCase)
        _layerTextCase->RevertAll();
}

// Shows a face: the one on screen is first written back to the description, then photo, cases and
// labels are replaced and the view is set. An unknown id leaves the display unchanged, though the
// current face has been saved by then.
void TFrmColumbarium::selectFaceWithId(const QString& idFace) {
    saveCurrentFace();
    // Looked up after the save, which itself modifies the faces in _colomb.
    const TColombFace* face = _colomb.face(idFace);
    if (!face)
        return;
    _currentIdFace = idFace;
    GIS_COL->Delete(QStringLiteral("Photo_Columbarium"));
    const QString picture = shownPicture(absoluteImagePath(_dataPath, face->pathImage));
    // Stays an empty extent unless the photo opens; the test after loadFace uses that to tell the
    // two situations apart.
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
    // The photo has number 99, the cases 1 and the hint outlines 0, so outlines lie over cases and
    // cases over the photo.
    GIS_COL->SetZOrder(_layerEditingCase.get(), 1);
    GIS_COL->SetZOrder(_layerSymbCase.get(), 0);
    LblFaceTitle->setText(face->name);
    loadFace(idFace);
    // With a photo the view is fitted and restricted to it. Without one it is fitted to the cases,
    // and if there are none either, the view stays where it was.
    if (extent.XMax > extent.XMin) {
        GIS_COL->RestrictedExtent = extent;
        GIS_COL->SetVisibleExtent(extent);
    } else if (_layerEditingCase->GetShapeCount() > 0) {
        GIS_COL->SetVisibleExtent(_layerEditingCase->Extent());
    }
    GIS_COL->InvalidateWholeMap();
}

// Fills the case and label layers from the description. It does not save what they hold, so
// callers run saveCurrentFace first when edits may be pending.
void TFrmColumbarium::loadFace(const QString& idFace) {
    clearFace();
    if (_layerSymbCase)
        _layerSymbCase->RevertAll();
    const TColombFace* face = _colomb.face(idFace);
    if (!face)
        return;
    for (const TColombLabel& l : face->text) {
        const auto geometry = gis::TGIS_Shape::CreateFromGeoJSON(l.geometry);
        // A label without a usable point has no place to be drawn at and is left out.
        if (!geometry)
            continue;
        gis::TGIS_Shape* shape = _layerTextCase->CreateShape(gis::gisShapeTypePoint);
        shape->CopyGeometry(*geometry);
        shape->SetField(QStringLiteral("TEXT"), l.text);
        shape->SetField(QStringLiteral("FONT"), l.font);
        shape->SetField(QStringLiteral("STYLE"), l.style);
        shape->SetField(QStringLiteral("COLOR"), l.color);
        shape->SetField(QStringLiteral("POSITION"), l.position);
        shape->SetField(QStringLiteral("SIZE"), l.size.toDouble());
        shape->SetField(QStringLiteral("ROTATION"), l.rotation.toDouble());
        shape->SetField(QStringLiteral("QV_SELECT"), false);
    }
    for (const TColombCase& c : face->boxes) {
        const auto geometry = gis::TGIS_Shape::CreateFromGeoJSON(c.geometry);
        // The shape is created even when the geometry is unusable: saveCurrentFace rebuilds the
        // boxes from the shapes in this layer, and a skipped case would drop out of the
        // description.
        gis::TGIS_Shape* shape = _layerEditingCase->CreateShape(gis::gisShapeTypePolygon);
        if (geometry)
            shape->CopyGeometry(*geometry);
        shape->SetField(_joinField, c.idCarto);
        shape->SetField(QStringLiteral("NUM_EMPL"), c.numEmpl);
        shape->SetField(QStringLiteral("OBJECT_TYP"), c.objectTyp);
        // The selection is kept by id in _selectedCase, so it survives a change of face or theme
        // although the shapes are new.
        shape->SetField(QStringLiteral("QV_SELECT"), _selectedCase.contains(c.idCarto, Qt::CaseInsensitive));
        const auto data = _dictDataCol.constFind(c.idCarto);
        if (data != _dictDataCol.cend()) {
            // value() supplies zero for a statistic that the database did not return for this
            // case.
            for (const QString& f : std::as_const(_statFields))
                shape->SetField(f, data->value(f));
        } else if (_statFields.contains(QStringLiteral("OCCUPATION"))) {
            shape->SetField(QStringLiteral("OCCUPATION"), -1); // no database attributes
        }
    }
}

// Switches the theme by which cases are coloured; -1 is the default theme and 0 to 8 select an
// entry of kThemeFiles. Asking for the current mode does nothing.
void TFrmColumbarium::loadSymbology(int pnChartMode) {
    if (pnChartMode == _pnChartMode || !_layerEditingCase)
        return;
    // The old rules are cleared first, so a mode without a file in the data folder ends with the
    // layer's defaults and not with the previous theme.
    _layerEditingCase->ParamsList.ClearAndSetDefaults();
    const QString file = pnChartMode == -1                    ? QStringLiteral("TOMBE_DEFAULT.ini")
                         : pnChartMode >= 0 && pnChartMode <= 8 ? QString::fromLatin1(kThemeFiles[pnChartMode])
                                                               : QString();
    if (!file.isEmpty() && QFileInfo::exists(QDir(_dataPath).filePath(file)))
        _layerEditingCase->LoadFromIni(QDir(_dataPath).filePath(file));
    _pnChartMode = pnChartMode;
    // loadFace empties the layers, so the edits on screen have to be in the description before the
    // face is rebuilt.
    saveCurrentFace();
    loadFace(_currentIdFace);
    GIS_COL->SetZOrder(_layerSymbCase.get(), 0);
    GIS_COL->InvalidateWholeMap();
}

// Renders what the viewer currently shows, at the requested size, to a file whose extension
// selects the format. An unknown extension, a size below 1 or a failure while rendering or writing
// gives false.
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

// ---- Viewing: the user and the map moving around a face

namespace mapdeck {

// The form keeps plain pointers and tests them for null before use; the caller has to keep the
// layers alive as long as the form uses them.
void TFrmColumbarium::setLayersCarto(QVLayerCarto* locations, QVLayerCarto* columbaria) {
    _layerCarto = locations;
    _layerColumb = columbaria;
}

// Called again after selection changes and after a tool has been given the layer, so that
// paintCase is the handler in place when the cases are next drawn.
void TFrmColumbarium::hookCasePaint() {
    if (_layerEditingCase)
        _layerEditingCase->OnPaintShape = [this](gis::TGIS_LayerVector*, gis::TGIS_Shape* shape) { paintCase(shape); };
}

gis::TGIS_Shape* TFrmColumbarium::caseAt(const gis::TGIS_Point& point) const {
    if (!_layerEditingCase || !(GIS_COL->Zoom() > 0))
        return nullptr;
    // The tolerance is 5 pixels expressed in map units: at a zoom of 2 pixels per unit it is 2.5
    // units. The zoom test above rules out a division by zero.
    return _layerEditingCase->Locate(point, 5.0 / GIS_COL->Zoom());
}

// Recognises double clicks itself and then follows the mode. In edit mode a press opens the menu,
// starts a gesture or prepares a pan; in view mode a right press selects and opens the menu, and a
// double click opens the selection. Single selection waits for mouseUp, when it is known that the
// press was not a drag.
void TFrmColumbarium::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    // The keyboard focus has to be on the viewer for Delete, the arrows and the copy keys to reach
    // its handlers.
    GIS_COL->setFocus();
    const gis::TGIS_Point point = GIS_COL->ScreenToMap(QPoint(x, y));
    // _clock, when set, replaces the system time, which lets the double-click timing be driven
    // from outside.
    const qint64 now = _clock ? _clock() : QDateTime::currentMSecsSinceEpoch();
    // A double click is a second press less than 300 ms after the first and less than 2 pixels
    // away in both directions.
    if (now - _clicTime1 < 300 && std::abs(x - _xPrec) < 2 && std::abs(y - _yPrec) < 2) {
        _dlbClickOK = true;
        _clicTime1 = now - 300LL * 24 * 3600 * 1000; // a third press starts anew
    } else {
        _dlbClickOK = false;
        _clicTime1 = now;
        _xPrec = x;
        _yPrec = y;
    }
    // The grabbed map point, which mouseMove keeps under the pointer while panning.
    _lastPointX = point.X;
    _lastPointY = point.Y;
    _leftDown = button == Qt::LeftButton;
    if (_editMode) {
        if (_dlbClickOK) {
            editObject(point);
            // _dlbClickOK stays set until mouseUp clears it, so the release of a double click does
            // not select again.
            return;
        }
        if (button == Qt::RightButton) {
            const bool selectedObject = currentObject() != nullptr;
            for (QAction* a : PopupMenu->actions()) {
                const QString n = a->objectName();
                // Renaming is offered on each right click, pasting when a copy is held, and the
                // other three when an object is current. The remaining action, consult_open, is
                // hidden by the same loop.
                const bool on = n == QLatin1String("change_face_name") ||
                                (n == QLatin1String("paste_entity") && _currentShapeCopy) ||
                                (selectedObject && (n == QLatin1String("edit_entity") || n == QLatin1String("copy_entity") ||
                                                    n == QLatin1String("delete_entity")));
                a->setVisible(on);
                a->setEnabled(on);
            }
            PopupMenu->popup(GIS_COL->mapToGlobal(QPoint(x, y)));
            return;
        }
        // A press that hits no part of the current object leaves _leftDown as it is, so a left
        // drag from there pans the map.
        if (editPress(point))
            _leftDown = false; // the press starts a gesture, not a pan
        return;
    }
    if (button == Qt::RightButton && !_isLocked) {
        consult_open->setVisible(true);
        consult_open->setEnabled(true);
        // No modifiers are passed, so the right click replaces the selection and the menu acts on
        // the case under the pointer.
        selectObjectForXY(point, Qt::NoModifier);
        PopupMenu->popup(GIS_COL->mapToGlobal(QPoint(x, y)));
        return;
    }
    if (_dlbClickOK && !_isLocked) {
        selectObjectForXY(point, shift);
        if (OnItemOpen)
            OnItemOpen(this, getSelection());
    }
}

// Reports the case under the pointer in view mode, then continues an editing gesture, pans the
// map, or updates the cursor, in that order of preference.
void TFrmColumbarium::mouseMove(Qt::KeyboardModifiers, int x, int y) {
    GIS_COL->setFocus();
    const gis::TGIS_Point point = GIS_COL->ScreenToMap(QPoint(x, y));
    if (!_editMode && OnItemHint) {
        if (gis::TGIS_Shape* shape = caseAt(point)) {
            const QString id = shape->GetField(_joinField).toString();
            // A case is reported once, when the pointer enters it; the comparison ignores case.
            // Off the cases an empty id is sent, so that the receiver can clear its hint.
            if (id.compare(_lastIdCartoHint, Qt::CaseInsensitive) != 0)
                OnItemHint(this, id);
            _lastIdCartoHint = id;
        } else {
            OnItemHint(this, QString());
            _lastIdCartoHint.clear();
        }
    }
    if (_editMode && _currentMode != 1) {
        editMove(point);
        return;
    }
    if (_leftDown) {
        // The point grabbed at the press stays under the pointer.
        const gis::TGIS_Point c = GIS_COL->Center();
        // The centre moves against the pointer: if x = 100 was grabbed and the pointer is now at
        // 110, a centre of 50 becomes 40 and the pointer is over 100 again. That is why the
        // grabbed point needs no update between moves.
        GIS_COL->SetCenter({c.X - (point.X - _lastPointX), c.Y - (point.Y - _lastPointY)});
        _modePan = true;
    } else if (_editMode) {
        updateEditCursor(point);
    }
}

// Ends a pan, a gesture or a double click, or else makes the selection. _modePan and _leftDown are
// cleared in all these situations.
void TFrmColumbarium::mouseUp(Qt::MouseButton, Qt::KeyboardModifiers shift, int x, int y) {
    GIS_COL->setFocus();
    if (_dlbClickOK) {
        _dlbClickOK = false;
    } else if (!_isLocked && _editMode) {
        // Remembered before the mode is reset, because the release of a gesture must not also
        // count as a selecting click.
        const bool gesture = _currentMode != 1;
        _currentMode = 1;
        _hasRotationLine = false;
        // While a case is being edited a click belongs to its handles, so the selection stays;
        // editPress ends the editing when the press lands beside the case.
        if (!_isEditingMode && !_modePan && !gesture)
            selectObjectForXYWithEdit(GIS_COL->ScreenToMap(QPoint(x, y)), shift);
    } else if (!_isLocked && !_editMode && !_modePan) {
        selectObjectForXY(GIS_COL->ScreenToMap(QPoint(x, y)), shift);
        if (OnItemsSelected)
            OnItemsSelected(this, getSelection());
    }
    _modePan = false;
    _leftDown = false;
}

// Selection in view mode: a plain click replaces the selection, Shift adds to it and Alt removes
// from it. The result is kept in the QV_SELECT fields, in _selectedCase and in the locations
// layer, and the three are updated together.
void TFrmColumbarium::selectObjectForXY(const gis::TGIS_Point& point, Qt::KeyboardModifiers shift) {
    log(QStringLiteral("[selectObjectForXY] start"));
    if (!_layerEditingCase)
        return;
    // Starts from the ids selected in the locations layer, so that Shift and Alt leave selected
    // objects outside this face alone.
    QStringList wrapperIds = _layerCarto ? _layerCarto->getSelectedIds() : QStringList();
    const bool alt = shift & Qt::AltModifier;
    // Index mode allows one case at a time, so the old selection goes whatever keys are held.
    if (_indexMode || !(shift & (Qt::ShiftModifier | Qt::AltModifier))) {
        log(QStringLiteral("[selectObjectForXY] delSelect"));
        for (const auto& s : _layerEditingCase->Items())
            if (!s->IsDeleted())
                s->SetField(QStringLiteral("QV_SELECT"), false);
        _selectedCase.clear();
        wrapperIds.clear();
    }
    if (gis::TGIS_Shape* shape = caseAt(point)) {
        // After a plain click beside the cases no shape is found and the cleared selection stands.
        const QString id = shape->GetField(_joinField).toString();
        if (alt && !_indexMode) {
            log(QStringLiteral("[selectObjectForXY] unselect idCarto=") + id);
            shape->SetField(QStringLiteral("QV_SELECT"), false);
            _selectedCase.removeAll(id);
            wrapperIds.removeAll(id);
        } else {
            log(QStringLiteral("[selectObjectForXY] select idCarto=") + id);
            shape->SetField(QStringLiteral("QV_SELECT"), true);
            if (!_selectedCase.contains(id))
                _selectedCase << id;
            if (!wrapperIds.contains(id))
                wrapperIds << id;
        }
    }
    GIS_COL->InvalidateWholeMap();
    if (_layerCarto)
        _layerCarto->setSelectedIds(wrapperIds);
}

// Joins the ids of the selected cases on the face shown, as comma text; with nothing selected the
// text is empty. Selected cases on other faces are not included, because the layer holds one face.
QString TFrmColumbarium::getSelection() const {
    QStringList ids;
    if (_layerEditingCase)
        for (const auto& s : _layerEditingCase->Items())
            if (!s->IsDeleted() && s->GetField(QStringLiteral("QV_SELECT")).toBool())
                ids << s->GetField(_joinField).toString();
    const QString text = commaText(ids);
    log(QStringLiteral("[getSelection] ids = ") + text);
    return text;
}

// Searches the faces for the case and shows the first one that holds it. It returns false when no
// face does, and the display then stays as it is.
bool TFrmColumbarium::selectFaceFromIdCase(const QString& idCase) {
    for (const TColombFace& face : std::as_const(_colomb.faces)) {
        for (const TColombCase& c : face.boxes) {
            if (c.idCarto.compare(idCase, Qt::CaseInsensitive) != 0)
                continue;
            if (face.id != _currentIdFace) {
                const int row = static_cast<int>(_colomb.facesOrder.indexOf(face.id));
                // With the signals muted the row change merely marks the list, and the face is
                // loaded by id just below. This also works on a locked form, where the row handler
                // would refuse.
                _updatingList = true;
                LstViewCol->setCurrentRow(row);
                _updatingList = false;
                selectFaceWithId(face.id);
            }
            return true;
        }
    }
    return false;
}

// Selects the given cases on behalf of the caller. The first id decides which face is shown, and
// ids that lie on other faces are not marked.
void TFrmColumbarium::setSelection(const QStringList& lstId) {
    const QString text = commaText(lstId);
    log(QStringLiteral("[setSelection] lstId=") + text);
    // The face is changed first, since that replaces the shapes which the loop below marks.
    if (!lstId.isEmpty())
        selectFaceFromIdCase(lstId.first());
    _selectedCase.clear();
    if (!_layerEditingCase)
        return;
    log(QStringLiteral("[setSelection] Request=") + _joinField + QStringLiteral(" IN (") + text + QLatin1Char(')'));
    // The ids are compared as values, not pasted into a filter expression.
    for (const auto& s : _layerEditingCase->Items()) {
        if (s->IsDeleted())
            continue;
        const QString id = s->GetField(_joinField).toString();
        const bool on = lstId.contains(id);
        s->SetField(QStringLiteral("QV_SELECT"), on);
        if (on) {
            log(QStringLiteral("[setSelection] Id Selected=") + id);
            _selectedCase << id;
        }
    }
    hookCasePaint();
    GIS_COL->InvalidateWholeMap();
}

// Outlines one case, switching to its face if necessary. Asking again for the id last hinted
// returns at once; mouseMove keeps its id in the same field.
void TFrmColumbarium::setHint(const QString& idCase) {
    if (idCase.compare(_lastIdCartoHint, Qt::CaseInsensitive) == 0)
        return;
    _lastIdCartoHint = idCase;
    log(QStringLiteral("[setHint] idCase=") + idCase);
    selectFaceFromIdCase(idCase);
    if (!_layerSymbCase)
        return;
    // Removes the outline of the previous hint, so that one case at a time is marked.
    _layerSymbCase->RevertAll();
    // Holds back repainting while shapes are added and the centre may move; Unlock has to follow.
    GIS_COL->Lock();
    for (const auto& s : _layerEditingCase->Items()) {
        if (s->IsDeleted() || s->GetField(_joinField).toString() != idCase)
            continue;
        log(QStringLiteral("[setHint] shape id Add =") + idCase);
        gis::TGIS_Shape* copy = _layerSymbCase->CreateShape(gis::gisShapeTypePolygon);
        copy->CopyGeometry(*s);
        if (_isCenterOnFeature) {
            log(QStringLiteral("[setHint] _isCenterOnFeature"));
            GIS_COL->SetCenter(s->Centroid());
        }
    }
    GIS_COL->Unlock();
    GIS_COL->InvalidateWholeMap();
}

// The flag is read by setHint, which then centres the hinted case, and by zoomToSelected, which
// does nothing without it.
void TFrmColumbarium::centerOnFeature(bool isCenter) {
    _isCenterOnFeature = isCenter;
    log(QStringLiteral("[centerOnFeature] set:") + boolText(isCenter));
}

// Locking stops selection, opening and face changes made by the user. Calls such as setHint and
// setSelection still work, and so do panning and hover hints.
void TFrmColumbarium::lockInterface(bool islock) {
    _isLocked = islock;
    log(QStringLiteral("[lockInterface] =") + boolText(islock));
}

// In index mode selectObjectForXY keeps a single case selected and ignores Shift and Alt.
void TFrmColumbarium::setIndexMode(bool isIndex) {
    _indexMode = isIndex;
    log(QStringLiteral("[setIndexMode] =") + boolText(isIndex));
}

// Fits the view to the selected cases with a margin, or to the whole face when none is selected.
void TFrmColumbarium::zoomToSelected() {
    log(QStringLiteral("[zoomToSelected]"));
    if (!_isCenterOnFeature)
        return;
    log(QStringLiteral("[zoomToSelected] centerOnFeature"));
    gis::TGIS_Extent extent = gis::GisNoWorld();
    const gis::TGIS_Shape* last = nullptr;
    for (const auto& s : _layerEditingCase->Items()) {
        if (s->IsDeleted() || !s->GetField(QStringLiteral("QV_SELECT")).toBool())
            continue;
        log(QStringLiteral("[zoomToSelected] object found"));
        extent.include(s->Extent());
        last = s.get();
    }
    if (last) {
        const gis::TGIS_Extent e = last->Extent();
        // Half the sum of width and height of the last selected case: for a case of 40 x 20 that
        // leaves 30 units on each side.
        const double margin = (2 * (e.width() + e.height())) / 4;
        extent = {extent.XMin - margin, extent.YMin - margin, extent.XMax + margin, extent.YMax + margin};
        log(QStringLiteral("[zoomToSelected] Ok"));
        GIS_COL->SetVisibleExtent(extent);
    } else {
        GIS_COL->FullExtent();
    }
    GIS_COL->InvalidateWholeMap();
}

// Two values are commands and not scales: 1 shows the whole face, and 0.5 divides the current zoom
// by 0.5, taking a zoom of 3 to 6. Other values are set as the zoom.
void TFrmColumbarium::setZoom(double value) {
    log(QStringLiteral("[setZoom] =") + QString::number(value));
    if (value == 1)
        GIS_COL->FullExtent();
    else if (value == 0.5)
        GIS_COL->SetZoom(GIS_COL->Zoom() / 0.5);
    else
        GIS_COL->SetZoom(value);
}

double TFrmColumbarium::zoom() const {
    return GIS_COL->Zoom();
}

// Turns the cases' labels on or off in each rule of the current theme, depending on whether the
// locations layer draws labels and has some. The texts come from drawShapeLabel at paint time.
void TFrmColumbarium::visibilityLabel() {
    if (!_layerEditingCase)
        return;
    const bool on = _layerCarto && _layerCarto->drawLabel() && !_layerCarto->getDicoLabels().isEmpty();
    auto apply = [on](gis::TGIS_ParamsLabel& l) {
        if (on) {
            l.Color = Qt::black;
            l.Pattern = gis::gisBsClear;
            l.OutlineWidth = 0;
            l.Duplicates = true;
            l.Position = gis::gisLabelPositionMiddleCenter;
            l.Alignment = gis::gisLabelAlignmentCenter;
            l.FontSize = 9;
            l.FontColor = l.Color;
            l.SmartSize = 0;
            l.Allocator = false;
            // The text is set shape by shape, so no field may supply it.
            l.Field.clear();
        } else {
            l.Field.clear();
        }
        l.Visible = on;
    };
    for (int i = 0; i < _layerEditingCase->ParamsList.Count(); ++i)
        apply(_layerEditingCase->ParamsList.Items(i).Label);
    log(QStringLiteral("[visibilityLabel] before update"));
    GIS_COL->InvalidateWholeMap();
    log(QStringLiteral("[visibilityLabel] after update"));
}

// Sets the label of one case before it is drawn: text and font come from the columbaria layer's
// dictionary, looked up by the case's id, and the box size from the case's outline on screen.
void TFrmColumbarium::drawShapeLabel(gis::TGIS_Shape* shape) {
    log(QStringLiteral("[drawShapeLabel] start"));
    gis::TGIS_ParamsLabel& label = shape->Params().Label;
    const TLabelDict* dico = _layerColumb ? &_layerColumb->getDicoLabels() : nullptr;
    if (!dico || dico->isEmpty()) {
        log(QStringLiteral("[drawShapeLabel] label vide"));
        // Empties the text left from an earlier paint, so that no stale label is drawn once the
        // dictionary is gone.
        label.Value.clear();
        return;
    }
    const auto it = dico->constFind(shape->GetField(_joinField).toString());
    if (it == dico->cend())
        return;
    const TLabelContent& c = it.value();
    label.Value = c.getLabelString();
    log(QStringLiteral("[drawShapeLabel] label=") + label.Value);
    label.Visible = true;
    // The label box follows the case: its short and long edges on screen, turned with the case.
    int l1 = -1, l2 = -1;
    double longest = 0, angle = 0;
    for (int part = 0; part < shape->GetNumParts(); ++part) {
        for (int i = 0; i + 1 < shape->GetPartSize(part); ++i) {
            const gis::TGIS_Point a = shape->GetPoint(part, i), b = shape->GetPoint(part, i + 1);
            const QPointF sa = GIS_COL->MapToScreenF(a), sb = GIS_COL->MapToScreenF(b);
            const int pixels = static_cast<int>(std::lround(std::hypot(sb.x() - sa.x(), sb.y() - sa.y())));
            const double units = std::hypot(b.X - a.X, b.Y - a.Y);
            if (units > longest) {
                longest = units;
                angle = std::atan2(b.Y - a.Y, b.X - a.X);
                // An edge and its reverse have to give the same slope, so negative angles are
                // turned by half a circle: -170 degrees becomes 10.
                if (angle < 0)
                    angle += M_PI;
                if (angle > M_PI)
                    angle -= M_PI;
            }
            // Very short edges, up to 0.2 map units or under one pixel, would make the box
            // collapse and are left out of the shortest and longest lengths.
            if (units > 0.2 && pixels >= 1) {
                l1 = l1 < 0 ? pixels : std::min(l1, pixels);
                l2 = std::max(l2, pixels);
            }
        }
    }
    // l1 is still -1 when no edge was long enough; the box is then left as it was.
    if (l1 > 0) {
        // Lying means that the longest edge is within 45 degrees of the horizontal. With edges of
        // 80 and 30 pixels a lying case gets a box 80 wide and 30 high, a standing one 30 wide and
        // 80 high.
        const bool lying = angle <= M_PI / 4 || angle >= 3 * M_PI / 4;
        label.Width = -(lying ? l2 : l1);
        label.Height = -(lying ? l1 : l2);
    }
    label.FontSize = 10;
    if (!c.getFontName().isEmpty())
        label.FontName = c.getFontName();
    label.FontBold = c.getFontStyle() & fsBold;
    label.FontItalic = c.getFontStyle() & fsItalic;
    label.FontUnderline = c.getFontStyle() & fsUnderline;
    label.FontStrikeOut = c.getFontStyle() & fsStrikeOut;
    label.FontColor = colorOf(c.getLabelColor());
    label.Color = label.FontColor;
    label.Position = gis::gisLabelPositionMiddleCenter;
    label.Alignment = gis::gisLabelAlignmentCenter;
}

// Paint handler of the case layer. The parameters are set before Draw, which uses them, and the
// handles are drawn after it so that they lie on top of the case.
void TFrmColumbarium::paintCase(gis::TGIS_Shape* shape) {
    drawShapeLabel(shape);
    gis::TGIS_ParamsArea& area = shape->Params().Area;
    if (shape->GetField(QStringLiteral("QV_SELECT")).toBool()) {
        area.Pattern = gis::gisBsFDiagonal;
        area.OutlineWidth = -2;
    } else {
        // Both branches set both values, so a case that was selected at the last paint gets its
        // solid look back.
        area.Pattern = gis::gisBsSolid;
        area.OutlineWidth = 2;
    }
    shape->Draw();
    if (_isEditingMode && _editorTool && shape == _editorTool->currentShape())
        drawEditHandles(shape);
}

// The handles of the case being edited: arrows on a rectangle's sides, corners and first
// vertex, rings around a polygon's vertices.
void TFrmColumbarium::drawEditHandles(gis::TGIS_Shape* shape) {
    QPainter* p = GIS_COL->Canvas();
    // There is nothing to draw on outside a paint, so the canvas can be null.
    if (!p)
        return;
    std::vector<gis::TGIS_Point> ring;
    for (int i = 0; shape->GetNumParts() > 0 && i < shape->GetPartSize(0); ++i)
        ring.push_back(shape->GetPoint(0, i));
    // The ring repeats its first vertex at the end, so n below is the number of sides.
    if (ring.size() < 3)
        return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const double scale = std::max(0.01, GIS_COL->Zoom());
    const double len = 1.0 / (10 * scale) * 100; // map units of a 10-pixel arrow at this zoom
    const auto screen = [this](double x, double y) { return GIS_COL->MapToScreenF({x, y}); };
    // An arrow from (x, y) turned by rel radians from the direction dir (math angle).
    const auto arrow = [&](double x, double y, double dir, double rel, double d) {
        const double a = dir + rel;
        const double ex = x + d * std::cos(a), ey = y + d * std::sin(a);
        p->drawLine(screen(x, y), screen(ex, ey));
        for (double head : {M_PI * 3 / 4, -M_PI * 3 / 4})
            p->drawLine(screen(ex, ey), screen(ex + d / 3 * std::cos(a + head), ey + d / 3 * std::sin(a + head)));
    };
    const size_t n = ring.size() - 1;
    if (_editorTool->className() == QLatin1String("TRectangularEmpl")) {
        // Direction from the second vertex to the first, continued outwards; the two curved arrows
        // are turned relative to it and therefore follow the case when it rotates.
        const double d0 = std::atan2(ring[0].Y - ring[1].Y, ring[0].X - ring[1].X);
        p->setPen(QPen(QColor(128, 0, 128), 2));
        // Two curved arrows out of the first vertex: ten short strokes, each turned a little
        // further (clockwise, then anticlockwise), ended by a head.
        for (const double side : {1.0, -1.0}) {
            // Ten strokes of a tenth each give a curve as long as a straight arrow. Nine turns of
            // 5.625 degrees bend it by about 51 degrees in all.
            const double step = len / 10;
            double x = ring[0].X, y = ring[0].Y, dir = side > 0 ? d0 - M_PI * 3 / 4 : d0 + M_PI / 4;
            for (int i = 0; i < 10; ++i) {
                if (i > 0)
                    dir -= side * M_PI / 32;
                const double nx = x + step * std::cos(dir), ny = y + step * std::sin(dir);
                p->drawLine(screen(x, y), screen(nx, ny));
                x = nx;
                y = ny;
            }
            for (double head : {M_PI * 3 / 4, -M_PI * 3 / 4})
                p->drawLine(screen(x, y), screen(x + len / 3 * std::cos(dir + head), y + len / 3 * std::sin(dir + head)));
        }
        for (size_t i = 0; i < n; ++i) {
            const gis::TGIS_Point a = ring[i], b = ring[i + 1];
            const double dir = std::atan2(b.Y - a.Y, b.X - a.X);
            p->setPen(QPen(QColor(0, 0, 128), 2));
            // One arrow to each side of the edge, from its middle, where editPress accepts a press
            // to move that side.
            for (double turn : {M_PI / 2, -M_PI / 2})
                arrow((a.X + b.X) / 2, (a.Y + b.Y) / 2, dir, turn, len);
            // The ends of the first three sides are the corners 1, 2 and 3, the same ones that
            // editPress accepts. Corner 0 carries the rotation arrows instead.
            if (i + 2 < ring.size() && i < 3) {
                p->setPen(QPen(QColor(0, 128, 128), 2));
                // The two turns differ by 180 degrees, so the arrows form one diagonal line
                // through the corner.
                for (double turn : {-M_PI / 4, M_PI * 3 / 4})
                    arrow(b.X, b.Y, dir, turn, len);
            }
        }
    } else {
        const int r = static_cast<int>(std::lround(100 * std::max(GIS_COL->ScaleAsFloat(), 0.08)));
        p->setPen(QPen(Qt::black, 1));
        p->setBrush(QBrush(Qt::black, Qt::DiagCrossPattern));
        for (size_t i = 0; i < n; ++i)
            p->drawEllipse(screen(ring[i].X, ring[i].Y), std::min(r, 8), std::min(r, 8));
    }
    p->restore();
}

// Font of a label as it appears at the present scale. The height formula is the one in
// layerPaintShapeLabelPoint; if they differed, clicks would be tested against another text size
// than the one drawn.
QFont TFrmColumbarium::labelFont(const gis::TGIS_Shape& shape) const {
    gis::TGIS_ParamsLabel label;
    if (!shape.GetField(QStringLiteral("FONT")).toString().isEmpty())
        label.FontName = shape.GetField(QStringLiteral("FONT")).toString();
    label.setFontStyleText(shape.GetField(QStringLiteral("STYLE")).toString());
    QFont font = label.font();
    // With SIZE 12, 96 pixels per inch and a scale of 1:500 the height is 12 * 40 * 96 / 500 = 92
    // pixels. At least 1 is kept because Qt does not accept a pixel size of zero.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(shape.GetField(QStringLiteral("SIZE")).toDouble() * 40 *
                                                               GIS_COL->PixelsPerInch() * GIS_COL->ScaleAsFloat()))));
    return font;
}

// Tells whether a map point lies on a label's text, turned as the label is. The text is measured
// in pixels and divided by the zoom to give map units.
bool TFrmColumbarium::labelFootprintContains(const gis::TGIS_Shape& shape, const gis::TGIS_Point& p) const {
    const double zoom = GIS_COL->Zoom();
    if (zoom <= 0 || shape.IsEmpty())
        return false;
    const QSize text = QFontMetrics(labelFont(shape)).size(0, shape.GetField(QStringLiteral("TEXT")).toString());
    const double w = text.width() / zoom, h = text.height() / zoom;
    const double r = shape.GetField(QStringLiteral("ROTATION")).toDouble() * M_PI / 180;
    const gis::TGIS_Point c = shape.GetPoint(0, 0);
    // The target is a band along the text and not its full box: for a text of 100 x 20 units the
    // middle line runs 35 units each way from the centre, and points within 6 units of it count.
    const double hx = 0.35 * w * std::cos(r), hy = 0.35 * w * std::sin(r);
    return distanceToSegment(p, {c.X - hx, c.Y - hy}, {c.X + hx, c.Y + hy}) <= 0.3 * h;
}

// Finds the label whose text is under the point, for clicks that miss the label's own anchor
// point. With overlapping labels the first in layer order is returned.
gis::TGIS_Shape* TFrmColumbarium::selectedLabelHabillage(const gis::TGIS_Point& p) const {
    log(QStringLiteral("[selectedLabelHabillage] start"));
    if (!_layerTextCase)
        return nullptr;
    for (const auto& s : _layerTextCase->Items()) {
        if (s->IsDeleted() || s->IsEmpty())
            continue;
        const gis::TGIS_Point c = s->GetPoint(0, 0);
        // Spares the font measurement for distant labels, and also limits the reach: a point more
        // than 50 map units from the anchor is not a hit, however long the text.
        if (std::hypot(c.X - p.X, c.Y - p.Y) > 50)
            continue;
        if (labelFootprintContains(*s, p)) {
            log(QStringLiteral("[selectedLabelHabillage] ptg is In"));
            return s.get();
        }
    }
    return nullptr;
}

// Paint handler of the label layer: translates the fields of a label into drawing parameters, so
// the fields remain the single source of its look.
void TFrmColumbarium::layerPaintShapeLabelPoint(gis::TGIS_Shape* shape) {
    gis::TGIS_ParamsLabel& label = shape->Params().Label;
    const int height = static_cast<int>(std::lround(shape->GetField(QStringLiteral("SIZE")).toDouble() * 40 *
                                                    GIS_COL->PixelsPerInch() * GIS_COL->ScaleAsFloat()));
    // The field holds degrees, while the drawing parameter takes radians.
    label.Rotate = shape->GetField(QStringLiteral("ROTATION")).toDouble() * M_PI / 180;
    const QColor colour = colorOf(qvcarto::hexToColor(shape->GetField(QStringLiteral("COLOR")).toString()));
    label.Color = colour;
    label.FontColor = colour;
    if (!shape->GetField(QStringLiteral("FONT")).toString().isEmpty())
        label.FontName = shape->GetField(QStringLiteral("FONT")).toString();
    label.setFontStyleText(shape->GetField(QStringLiteral("STYLE")).toString());
    label.FontSize = -std::max(1, height); // pixels
    label.Value = shape->GetField(QStringLiteral("TEXT")).toString();
    QFont font = label.font();
    font.setPixelSize(std::max(1, height));
    const QSize text = QFontMetrics(font).size(0, label.Value);
    // Five pixels of space on each side of the measured text, given as negative numbers like the
    // font height above.
    label.Width = -(text.width() + 10);
    label.Height = -(text.height() + 10);
    label.Visible = true;
    const bool selected = shape->GetField(QStringLiteral("QV_SELECT")).toBool();
    label.OutlineColor = Qt::blue;
    // The selection is the blue outline; a box filled in the text's own colour would hide it.
    label.Pattern = selected ? gis::gisBsSolid : gis::gisBsClear;
    if (selected)
        label.Color = Qt::white;
    label.OutlineWidth = selected ? -2 : 0;
    // The anchor point itself is not to be seen, just its text.
    shape->Params().Marker.Size = 0;
    // The class test comes before the call because drawLabelHandles casts the tool to TObjectLabel
    // without checking.
    if (_editMode && _editorTool && shape == _editorTool->currentShape() &&
        _editorTool->className() == QLatin1String("TObjectLabel"))
        drawLabelHandles(shape);
    shape->Draw();
}

// The current label's rotation handle: the line to its rotation point ended by two arrows
// across it.
void TFrmColumbarium::drawLabelHandles(gis::TGIS_Shape* shape) {
    QPainter* p = GIS_COL->Canvas();
    if (!p || shape->IsEmpty())
        return;
    const gis::TGIS_Point a = shape->GetPoint(0, 0);
    // The same point that editPress tests for the start of a rotation, so the drawn handle and the
    // sensitive spot agree.
    const gis::TGIS_Point b = static_cast<TObjectLabel*>(_editorTool.get())->handPointToRotate(GIS_COL);
    const double len = 10.0 / std::max(0.01, GIS_COL->Zoom()); // a 10-pixel arrow
    const auto screen = [this](double x, double y) { return GIS_COL->MapToScreenF({x, y}); };
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(Qt::black, 2));
    p->drawLine(screen(a.X, a.Y), screen(b.X, b.Y));
    const double dir = std::atan2(b.Y - a.Y, b.X - a.X);
    for (double turn : {M_PI / 2, -M_PI / 2}) {
        const double t = dir + turn;
        const double ex = b.X + len * std::cos(t), ey = b.Y + len * std::sin(t);
        p->drawLine(screen(b.X, b.Y), screen(ex, ey));
        for (double head : {M_PI * 3 / 4, -M_PI * 3 / 4})
            p->drawLine(screen(ex, ey),
                        screen(ex + len / 3 * std::cos(t + head), ey + len / 3 * std::sin(t + head)));
    }
    p->restore();
}

void TFrmColumbarium::refreshColumbFace() {
    log(QStringLiteral("[refreshColumbFace] refreshColumbFace"));
    update();
    GIS_COL->InvalidateWholeMap();
    LstViewCol->viewport()->update();
}

// Narrows the list to a quarter of the window if it is wider than that; it does not widen it. In a
// window of 600 a list of 200 becomes 150, and the bar and the viewer gain the 50.
void TFrmColumbarium::redimTOC() {
    const int w = static_cast<int>(std::lround(width() / 4.0));
    log(QStringLiteral("[redimTOC] LstViewCol.Width=") + QString::number(LstViewCol->width()) +
        QStringLiteral(" newTOCWith=") + QString::number(w));
    if (w < LstViewCol->width()) {
        const int d = LstViewCol->width() - w;
        LstViewCol->setGeometry(LstViewCol->x() + d, LstViewCol->y(), w, LstViewCol->height());
        pRedim->move(pRedim->x() + d, pRedim->y());
        GIS_COL->resize(GIS_COL->width() + d, GIS_COL->height());
    }
}

void TFrmColumbarium::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // A resize can arrive while the constructor has not yet created the children.
    if (!GIS_COL || !LblFaceTitle)
        return;
    // Keeps the title centred under the viewer: a viewer of 786 and a title of 440 give x = 173.
    // It does not go below 100.
    LblFaceTitle->move(std::max(100, static_cast<int>(std::lround(GIS_COL->width() / 2.0 - LblFaceTitle->width() / 2.0))),
                       LblFaceTitle->y());
    if (GIS_COL->width() > 266)
        LblTip->resize(GIS_COL->width() - 266, LblTip->height());
}

} // namespace mapdeck

// ---- Faces: adding, removing, naming, saving

namespace mapdeck {

namespace {

// Folder of the last picture chosen, shared by the forms of this process and forgotten when it
// ends.
QString lastPictureDir;

void errorBox(const QString& text, QWidget* parent) {
    dialogs::MessageDlg(text, dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK}, 0, parent);
}

// The first free "<base><n>.<ext>" in the folder, from 1.
QString numberedFileName(const QString& folder, const QString& fileName) {
    const QFileInfo info(fileName);
    for (int n = 1;; ++n) {
        const QString candidate =
            QDir(folder).filePath(info.completeBaseName() + QString::number(n) + QLatin1Char('.') + info.suffix());
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

} // namespace

// The pointer leads into _colomb.faces, so it must not be kept across an insertion or a removal
// there.
TColombFace* TFrmColumbarium::faceById(const QString& id) {
    for (TColombFace& f : _colomb.faces)
        if (f.id == id)
            return &f;
    return nullptr;
}

// Names are compared without regard to case, so two faces cannot differ by capitals alone where
// this check is made.
TColombFace* TFrmColumbarium::faceByName(const QString& name) {
    for (TColombFace& f : _colomb.faces)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// An extension other than .png or .jpg gives a null image, without an attempt to read the file.
QImage TFrmColumbarium::loadPicture(const QString& path) const {
    if (isPng(path) || isJpg(path))
        return rtl::ReadBoundedPicture(path, isPng(path) ? "PNG" : "JPG");
    return {};
}

// Takes the edited layers back into the description in memory; the file is written by
// btnSaveClick. Called before the layers are emptied or reused, it does nothing in view mode or
// when no face is current, which BtnRemoveFaceClick relies on.
void TFrmColumbarium::saveCurrentFace() {
    if (!_editMode || _currentIdFace.isEmpty() || !_layerEditingCase)
        return;
    TColombFace* face = faceById(_currentIdFace);
    if (!face)
        return;
    log(QStringLiteral("[saveCurrentFace] saveCurrentFace"));
    // The boxes are rebuilt from the layer, so moved, added and deleted cases need no separate
    // bookkeeping.
    face->boxes.clear();
    for (const auto& s : _layerEditingCase->Items()) {
        if (s->IsDeleted())
            continue;
        face->boxes.append({s->ExportToGeoJSON(), s->GetField(_joinField).toString(),
                            s->GetField(QStringLiteral("NUM_EMPL")).toString(),
                            s->GetField(QStringLiteral("OBJECT_TYP")).toString()});
    }
    // Read before the list is cleared: a face that once had a text section keeps it even after its
    // last label has been deleted.
    const bool hadText = face->hasText;
    face->text.clear();
    int key = 0;
    for (const auto& s : _layerTextCase->Items()) {
        if (s->IsDeleted())
            continue;
        TColombLabel l;
        l.geometry = s->ExportToGeoJSON();
        // Labels have no lasting id; they are numbered from 1 again at each save.
        l.idCarto = QString::number(++key);
        // Size and rotation are stored as whole numbers, so fractions from turning a label with
        // the mouse do not outlast a save.
        l.size = QString::number(s->GetField(QStringLiteral("SIZE")).toInt());
        l.rotation = QString::number(s->GetField(QStringLiteral("ROTATION")).toInt());
        l.text = s->GetField(QStringLiteral("TEXT")).toString();
        l.font = s->GetField(QStringLiteral("FONT")).toString();
        l.style = s->GetField(QStringLiteral("STYLE")).toString();
        l.color = s->GetField(QStringLiteral("COLOR")).toString();
        l.qvSelect = s->GetField(QStringLiteral("QV_SELECT")).toBool() ? QStringLiteral("True") : QStringLiteral("False");
        l.position = s->GetField(QStringLiteral("POSITION")).toString();
        face->text.append(l);
    }
    face->hasText = hadText || !face->text.isEmpty();

    // A face without its own photo: its picture becomes the default picture with its cases.
    const QString picture = absoluteImagePath(_dataPath, face->pathImage);
    // The picture is redrawn just for copies of the default picture inside the columbarium folder.
    // A photo of the user's, or a file elsewhere, is not overwritten.
    if (!picture.contains(QLatin1String("FaceColumbarium"), Qt::CaseInsensitive) || !isInsideFolder(colombFolder(_dataPath), picture))
        return;
    // A hidden viewer of fixed size does the drawing, so the result does not depend on the
    // window's size, zoom or selection.
    gis::TGIS_ViewerWnd print(this);
    print.setObjectName(QStringLiteral("CarteImpr"));
    print.hide();
    print.resize(800, 600);
    auto photo = std::make_shared<gis::TGIS_LayerPNG>();
    // The background is the plain default picture and not the face's file, which already contains
    // the cases of the last save.
    photo->Path = shownPicture(picture);
    photo->Name = QStringLiteral("Photo_Columbarium");
    // Used when the background does not open; the cases are then drawn on an area of 800 x 600 map
    // units.
    gis::TGIS_Extent extent = gis::GisExtent(0, 0, 800, 600);
    try {
        photo->Open();
        print.Add(photo);
        extent = photo->Extent();
    } catch (const std::exception&) {
    }
    // A layer of its own gives the printed cases a plain grey look without touching the theme on
    // screen.
    auto cases = std::make_shared<gis::TGIS_LayerVector>();
    cases->Name = QStringLiteral("QVPrintLayerCase");
    cases->Params().Area.Color = Qt::gray;
    cases->Params().Area.OutlineColor = Qt::black;
    cases->Params().Area.OutlineWidth = 0;
    for (const auto& s : _layerEditingCase->Items())
        if (!s->IsDeleted())
            cases->AddShape(*s, false);
    print.Add(cases);
    print.SetVisibleExtent(extent);
    try {
        savePictureReplacing(print.RenderToImage(print.VisibleExtent(), 800, 600), picture);
    } catch (const std::exception&) {
        // The picture redraw is a courtesy; its failure leaves the earlier picture.
    }
}

// Writes the whole columbarium to its file and returns whether that worked. closeEvent depends on
// the result to decide if the form may close.
bool TFrmColumbarium::btnSaveClick() {
    log(QStringLiteral("[btnSaveClick] start"));
    saveCurrentFace();
    // Works on a copy, so the picture paths are made relative to the data folder in the file while
    // the description in memory stays as it is.
    TColombDescription d = _colomb;
    d.id = _idColumb;
    d.name = _libColumb;
    for (TColombFace& f : d.faces)
        f.pathImage = relativeImagePath(_dataPath, absoluteImagePath(_dataPath, f.pathImage));
    const QString path = colombFilePath(_dataPath, _idColumb);
    try {
        // An id that yields no path is turned into the same exception as a failed write, so both
        // end in one message.
        if (path.isEmpty())
            throw ColombFileError(QStringLiteral("Identifiant de columbarium invalide : ") + _idColumb);
        saveColombFile(path, d);
    } catch (const ColombFileError& e) {
        errorBox(QStringLiteral("Problème rencontré : ") + e.message(), this);
        return false;
    }
    // Reached after a successful write; a failure leaves the flag set, and the question at closing
    // comes again.
    _isModified = false;
    return true;
}

// Adds a face: the dialog fills a record, the picture is copied into the columbarium's photo
// folder, and then description and list get the new face. The steps that can fail come first, so
// an error leaves neither of them half changed.
void TFrmColumbarium::BtnAddFaceClick() {
    saveCurrentFace();
    TFaceRecord record;
    record[QStringLiteral("FILE_IMAGE")] = QString();
    record[QStringLiteral("FACE_NAME")] = QString();
    QStringList ids;
    // The new id has to differ from those in the description, so they are gathered before the
    // dialog opens.
    for (const TColombFace& f : std::as_const(_colomb.faces))
        ids << f.id;
    record[QStringLiteral("FACE_ID")] = newFaceId(ids);
    if (!lastPictureDir.isEmpty())
        QDir::setCurrent(lastPictureDir);
    record[QStringLiteral("DEFAULT_DIR")] = lastPictureDir;
    record[QStringLiteral("DEFAULT_COLUMB_IMG")] = QStringLiteral("FaceColumbarium.png");
    {
        TfrmCreateColumbarium dialog(this);
        dialog.initWithDictionary(&record, this);
        // The hook replaces the modal loop, so the dialog can be operated by code and not by a
        // user.
        if (runFaceDialog)
            runFaceDialog(dialog);
        else
            dialog.exec();
    }
    // Taken over even when the dialog is cancelled, so the next one starts in the folder last
    // visited.
    lastPictureDir = record.value(QStringLiteral("DEFAULT_DIR"));
    // The dialog has to state success with FALSE; a record without the entry counts as cancelled.
    if (record.value(QStringLiteral("ERROR")).compare(QLatin1String("FALSE"), Qt::CaseInsensitive) != 0)
        return;
    _isModified = true;
    const QString name = record.value(QStringLiteral("FACE_NAME"));
    if (faceByName(name)) {
        errorBox(QStringLiteral("Cette face existe déjà pour ce columbarium") + QStringLiteral(" : ") + name, this);
        return;
    }
    const QString folder = photoFolderPath(_dataPath, _idColumb);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        errorBox(QStringLiteral("Impossible de créer le dossier : ") + folder, this);
        return;
    }
    QString source = record.value(QStringLiteral("FILE_IMAGE"));
    QImage picture;
    // For other extensions no picture is read or copied: the path is stored as given, and the list
    // shows an empty thumbnail.
    if (isPng(source) || isJpg(source)) {
        picture = loadPicture(source);
        if (picture.isNull()) {
            errorBox(QStringLiteral("Impossible de lire l'image : ") + source, this);
            return;
        }
        // Larger pictures are reduced to the standard size and smaller ones kept. A photo of 3000
        // x 2000 becomes 800 x 533 with white bands above and below.
        if (picture.height() > 600 || picture.width() > 800)
            picture = fitPicture(picture, 800, Qt::white, 600);
        // A photo keeps its file name, so one of the same name already in the folder is replaced.
        // The canonical paths are compared below to let a picture through that already lies there.
        QString target = QDir(folder).filePath(QFileInfo(source).fileName());
        if (source.contains(QLatin1String("FaceColumbarium"), Qt::CaseInsensitive)) {
            // Every face without its own photo gets its own copy, later drawn with its cases.
            target = numberedFileName(folder, QFileInfo(target).completeBaseName() + QStringLiteral(".png"));
        } else if (QFileInfo(target).exists() && QFileInfo(target).canonicalFilePath() != QFileInfo(source).canonicalFilePath() &&
                   !QFileInfo(target).isWritable()) {
            errorBox(QStringLiteral("Impossible de supprimer le fichier :") + QLatin1Char(' ') + target, this);
            return;
        }
        // Written beside and renamed over: a failed save keeps the picture already there.
        if (!savePictureReplacing(picture, target)) {
            errorBox(QStringLiteral("Impossible d'écrire l'image : ") + target, this);
            return;
        }
        source = target;
    }
    TColombFace face;
    face.id = record.value(QStringLiteral("FACE_ID"));
    face.name = name;
    face.pathImage = relativeImagePath(_dataPath, source);
    // The face goes into both lists: faces holds the data and facesOrder the order shown, and
    // loadTOC looks up one by the other. It has to be there before selectFaceWithId searches for
    // it.
    _colomb.faces.append(face);
    _colomb.facesOrder.append(face.id);
    QImage thumb = makeThumbnail(picture, 128, 128);
    if (thumb.isNull()) {
        thumb = QImage(128, 128, QImage::Format_ARGB32);
        thumb.fill(Qt::transparent);
    }
    auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(thumb)), name);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // Adding and selecting the row would otherwise load the face through the row handler as well.
    _updatingList = true;
    LstViewCol->addItem(item);
    LstViewCol->setCurrentItem(item);
    _updatingList = false;
    selectFaceWithId(face.id);
    LblFaceTitle->show();
    LblTip->hide();
    BtnRemoveFace->setEnabled(true);
}

// Removes the selected face from the description and the list after a confirmation. The picture
// file in the photo folder is not touched.
void TFrmColumbarium::BtnRemoveFaceClick() {
    QListWidgetItem* item = LstViewCol->currentItem();
    if (!item)
        return;
    const QString caption = item->text();
    if (dialogs::MessageDlg(QStringLiteral("Voulez-vous supprimer la face") + QStringLiteral(" : ") + caption +
                                QLatin1Char('?'),
                            dialogs::mtConfirmation, dialogs::MsgDlgButtons{dialogs::mbYes, dialogs::mbNo}, 0,
                            this) == dialogs::mrNo)
        return;
    if (const TColombFace* face = faceByName(caption)) {
        // Copied because face points into the list from which the entry is about to be removed.
        const QString id = face->id;
        _colomb.facesOrder.removeAll(id);
        for (int i = 0; i < _colomb.faces.size(); ++i)
            if (_colomb.faces[i].id == id) {
                _colomb.faces.removeAt(i);
                break;
            }
    }
    _updatingList = true;
    // Deleting the item takes it out of the list and moves the current row, hence the muted
    // signals.
    delete item;
    _updatingList = false;
    _isModified = true;
    _currentIdFace.clear(); // the removed face is not saved back
    // With no face left the display is emptied by hand, since loadTOC would have no face to load
    // over the old one.
    if (_colomb.faces.isEmpty()) {
        _updatingList = true;
        LstViewCol->clear();
        _updatingList = false;
        clearFace();
        GIS_COL->Delete(QStringLiteral("Photo_Columbarium"));
        LblFaceTitle->setText(QString());
        showFaceTitle(false);
        GIS_COL->InvalidateWholeMap();
        return;
    }
    loadTOC();
}

// Handles a caption edited in the list. The item already carries the new text, so the face is
// found by its row and its old name read from the description.
void TFrmColumbarium::LstViewColEdited(QListWidgetItem* item) {
    const int row = LstViewCol->row(item);
    if (row < 0 || row >= _colomb.facesOrder.size())
        return;
    TColombFace* edited = faceById(_colomb.facesOrder[row]);
    if (!edited)
        return;
    const QString old = edited->name;
    const QString text = item->text();
    if (text == old)
        return;
    // An empty or already used name is refused, because faces are looked up by name and a second
    // match would not be reachable that way.
    QString refused;
    if (text.isEmpty())
        refused = QStringLiteral("Le nom de la face ne peut pas être vide");
    else if (faceByName(text))
        refused = QStringLiteral("Cette face existe déjà pour ce columbarium") + QStringLiteral(" : ") + text;
    if (!refused.isEmpty()) {
        errorBox(refused, this);
        _updatingList = true;
        item->setText(old); // a refused name leaves the old caption
        _updatingList = false;
        return;
    }
    edited->name = text;
    LblFaceTitle->setText(text);
    _isModified = true;
}

// Renames through an input box, under the same rules as an edit in the list. The face is looked up
// by its old name, so the description is changed before the caption.
void TFrmColumbarium::renameFaceCommand() {
    QListWidgetItem* item = LstViewCol->currentItem();
    if (!item) {
        dialogs::MessageDlg(QStringLiteral("Veuillez sélectionner une face de columbarium"), dialogs::mtWarning,
                            dialogs::MsgDlgButtons{dialogs::mbOK}, 0, this);
        return;
    }
    const QString old = item->text();
    const QString answer = dialogs::InputBox(QStringLiteral("Modifier le nom de la face"),
                                             QStringLiteral("Veuillez saisir un nouveau nom pour la face sélectionnée"),
                                             old, this);
    // An unchanged answer, or one that differs just in capitals, ends the command without a
    // change.
    if (answer.compare(old, Qt::CaseInsensitive) == 0)
        return;
    if (answer.isEmpty()) {
        errorBox(QStringLiteral("Le nom de la face ne peut pas être vide"), this);
        return;
    }
    if (faceByName(answer)) {
        errorBox(QStringLiteral("Cette face existe déjà pour ce columbarium") + QStringLiteral(" : ") + answer, this);
        return;
    }
    if (TColombFace* face = faceByName(old))
        face->name = answer;
    _updatingList = true;
    item->setText(answer);
    _updatingList = false;
    LblFaceTitle->setText(answer);
    _isModified = true;
}

// Asks about pending changes in edit mode, and informs the listeners once the form really closes.
// Cancelling, or a save that fails, keeps the form open.
void TFrmColumbarium::closeEvent(QCloseEvent* e) {
    if (_isModified && _editMode) {
        int answer = dialogs::mrYes;
        // A forced save counts as Yes without a question and is used up by one closing.
        if (_forceSave)
            _forceSave = false;
        else
            answer = dialogs::MessageDlg(QStringLiteral("Voulez-vous sauvegarder vos modifications ?"),
                                         dialogs::mtConfirmation,
                                         dialogs::MsgDlgButtons{dialogs::mbYes, dialogs::mbNo, dialogs::mbCancel}, 0,
                                         this);
        if (answer == dialogs::mrCancel) {
            e->ignore();
            return;
        }
        if (answer == dialogs::mrYes && !btnSaveClick()) {
            e->ignore(); // the changes are still only here
            return;
        }
        // Reached after Yes with a successful save and after No; in the latter case the edits in
        // the layers are dropped here.
        clearFace();
        _isModified = false;
    }
    _isModified = false;
    QWidget::closeEvent(e);
    if (OnCloseForm)
        OnCloseForm(this);
    if (OnFaceEditorClosed)
        OnFaceEditorClosed();
}

} // namespace mapdeck

// ---- Face editing: select, move, reshape, copy, paste, delete

namespace mapdeck {

namespace {

// Reach of the editing handles in map units, not pixels, so on screen it grows and shrinks with
// the zoom.
constexpr double kHandleBuffer = 10;
// Number of distances pastePosition tries around the copied case before it gives up looking for a
// free place.
constexpr int kPasteRings = 11;

double dist(const gis::TGIS_Point& a, const gis::TGIS_Point& b) {
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

// The points of the first part, closing vertex included; an empty shape gives an empty ring.
std::vector<gis::TGIS_Point> ringOf(const gis::TGIS_Shape& s) {
    std::vector<gis::TGIS_Point> pts;
    if (s.GetNumParts() > 0)
        for (int i = 0; i < s.GetPartSize(0); ++i)
            pts.push_back(s.GetPoint(0, i));
    return pts;
}

void translate(gis::TGIS_Shape& s, double dx, double dy) {
    std::vector<std::vector<gis::TGIS_Point>> parts;
    for (int p = 0; p < s.GetNumParts(); ++p) {
        parts.emplace_back();
        for (int i = 0; i < s.GetPartSize(p); ++i) {
            const gis::TGIS_Point pt = s.GetPoint(p, i);
            parts.back().push_back({pt.X + dx, pt.Y + dy});
        }
    }
    // Reset empties the geometry, which is why the moved points of all parts are collected
    // beforehand.
    s.Reset();
    for (const auto& part : parts) {
        s.AddPart();
        for (const gis::TGIS_Point& pt : part)
            s.AddPoint(pt);
    }
}

// Even-odd test on the first ring.
bool inside(const gis::TGIS_Shape& s, const gis::TGIS_Point& p) {
    const std::vector<gis::TGIS_Point> r = ringOf(s);
    bool in = false;
    // Each side is paired with its predecessor j, the first with the last. The first condition
    // holds just for sides that cross the point's height, so a horizontal side never reaches the
    // division by the height difference.
    for (size_t i = 0, j = r.empty() ? 0 : r.size() - 1; i < r.size(); j = i++)
        if ((r[i].Y > p.Y) != (r[j].Y > p.Y) &&
            p.X < (r[j].X - r[i].X) * (p.Y - r[i].Y) / (r[j].Y - r[i].Y) + r[i].X)
            in = !in;
    return in;
}

// The two kinds of case that have an editing tool; an object of another type cannot be selected
// for editing.
bool isCaseKind(const QString& type) {
    return type.compare(QLatin1String("case_rectangulaire_col"), Qt::CaseInsensitive) == 0 ||
           type.compare(QLatin1String("case_polygone_col"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Lets objects be dropped from outside onto the viewer. Handlers already in place are kept, so
// repeated initialisation does not install them twice.
void TFrmColumbarium::activeDrag() {
    if (GIS_COL->OnDragOver)
        return;
    GIS_COL->setAcceptDrops(true);
    GIS_COL->OnDragOver = [this](gis::TGIS_ViewerWnd*, QObject*, int x, int y, bool& accept) {
        accept = true;
        if (_colomb.faces.isEmpty()) {
            GIS_COL->OnDragOver = nullptr; // removes itself: one warning per drag
            dialogs::MessageDlg(QStringLiteral("Vous devez créer au moins une face de columbarium"), dialogs::mtWarning,
                                dialogs::MsgDlgButtons{dialogs::mbOK}, 0, this);
            return;
        }
        // drawObject is supplied from outside and gets the pointer's map position at each move of
        // the drag.
        if (drawObject)
            drawObject(GIS_COL->ScreenToMap(QPoint(x, y)));
        _isModified = true;
        GIS_COL->InvalidateWholeMap();
    };
    GIS_COL->OnDragLeave = [this](gis::TGIS_ViewerWnd*) {
        if (OnDragLeft)
            OnDragLeft();
    };
}

// The shape belongs to its layer and not to the tool or the caller; the pointer is void once the
// layer deletes the shape or is emptied.
gis::TGIS_Shape* TFrmColumbarium::currentObject() const {
    return _editorTool ? _editorTool->currentShape() : nullptr;
}

// An OCCUPATION of -1 marks a case without database attributes, as written by loadFace,
// pastePosition and importFaceWithDict. A value of 0 already counts as indexed and protects the
// case from deletion.
bool TFrmColumbarium::isIndexedObject(const gis::TGIS_Shape* s) const {
    // A case the database knows; labels and new cases never are.
    return s && s->Layer() == _layerEditingCase.get() && s->GetField(QStringLiteral("OCCUPATION")).isValid() &&
           s->GetField(QStringLiteral("OCCUPATION")).toInt() != -1;
}

// Clears the selection of the edit mode in both layers and tells the listener that nothing is
// selected.
void TFrmColumbarium::unSelect() {
    for (gis::TGIS_LayerVector* layer : {_layerEditingCase.get(), _layerTextCase.get()})
        if (layer)
            for (const auto& s : layer->Items())
                if (!s->IsDeleted() && s->GetField(QStringLiteral("QV_SELECT")).toBool())
                    s->SetField(QStringLiteral("QV_SELECT"), false);
    if (_editorTool)
        _editorTool->clearShapes();
    _selectedObjects.clear();
    _isEditingMode = false;
    hookCasePaint();
    GIS_COL->InvalidateWholeMap();
    if (OnSelectionChanged)
        OnSelectionChanged(nullptr, 0);
}

// Selection in edit mode: finds the object under the point, builds the tool that fits it and makes
// both current. A point on nothing editable clears the selection. It runs for clicks, and also for
// editObject and pasteObject, which pass a computed point.
void TFrmColumbarium::selectObjectForXYWithEdit(const gis::TGIS_Point& ptg, Qt::KeyboardModifiers shift) {
    log(QStringLiteral("[selectObjectForXYWithEdit] start"));
    const double tol = GIS_COL->Zoom() > 0 ? 5.0 / GIS_COL->Zoom() : 5.0;
    // Labels are looked for before cases, because they lie over them and could not be reached
    // otherwise.
    gis::TGIS_Shape* found = _layerTextCase ? _layerTextCase->Locate(ptg, tol) : nullptr;
    if (!found)
        found = selectedLabelHabillage(ptg);
    std::unique_ptr<TEditorTool> tool;
    if (found) {
        tool = std::make_unique<TObjectLabel>();
    } else if (gis::TGIS_Shape* c = caseAt(ptg)) {
        // The stored type decides the tool: a polygon can gain vertices, while a rectangle is
        // resized by its sides and corners and can be turned.
        const QString type = c->GetField(QStringLiteral("OBJECT_TYP")).toString();
        if (isCaseKind(type)) {
            found = c;
            if (type.compare(QLatin1String("case_polygone_col"), Qt::CaseInsensitive) == 0)
                tool = std::make_unique<TPolygonEmpl>();
            else
                tool = std::make_unique<TRectangularEmpl>();
        }
    }
    if (!found) {
        unSelect();
        return;
    }
    // Shift keeps the earlier objects selected. The tool still works on one shape, the last one
    // clicked.
    if (!(shift & Qt::ShiftModifier)) {
        for (gis::TGIS_Shape* s : std::as_const(_selectedObjects))
            s->SetField(QStringLiteral("QV_SELECT"), false);
        _selectedObjects.clear();
    }
    // 100 stands for the label layer and 0 for the case layer in the calls to the tool and to
    // setUpTool.
    const int layerType = found->Layer() == _layerTextCase.get() ? 100 : 0;
    tool->initFromDictionary({}, found->Layer(), nullptr, {}, GIS_COL, layerType, {});
    tool->setCurrentShape(found);
    if (setUpTool)
        setUpTool(*tool, GIS_COL, layerType); // the editor's palette entry, layers and id pool
    // The tool replaces the old one after it is fully set up, so currentObject does not return a
    // shape of a half-prepared tool.
    _editorTool = std::move(tool);
    if (!_selectedObjects.contains(found))
        _selectedObjects << found;
    found->SetField(QStringLiteral("QV_SELECT"), true);
    // Selecting does not show the handles; editObject turns them on afterwards.
    _isEditingMode = false;
    hookCasePaint();
    GIS_COL->InvalidateWholeMap();
    if (OnSelectionChanged)
        OnSelectionChanged(_editorTool, int(_selectedObjects.size()));
}

// Selects the case at the point and turns its editing handles on. Labels have no such mode.
void TFrmColumbarium::editObject(const gis::TGIS_Point& point) {
    gis::TGIS_Shape* c = caseAt(point);
    if (!c || !isCaseKind(c->GetField(QStringLiteral("OBJECT_TYP")).toString()))
        return;
    selectObjectForXYWithEdit(point, Qt::NoModifier);
    // A label over the case is selected first by the call above; the case is then not edited.
    if (currentObject() != c)
        return;
    _currentMode = 1;
    _isEditingMode = true;
    GIS_COL->InvalidateWholeMap();
}

// Decides what a press starts and records it in _currentMode: 1 nothing, 3 rotating, 4 moving, 5
// dragging a side or a polygon vertex, 6 a vertex just added, 7 dragging a rectangle's corner. The
// return value is true when a gesture began, which keeps mouseDown from panning. The order of the
// tests settles which one wins where they overlap.
bool TFrmColumbarium::editPress(const gis::TGIS_Point& p) {
    gis::TGIS_Shape* shape = currentObject();
    if (!shape)
        return false;
    _ptFirstClic = p;
    _currentMode = 1;
    const QString kind = _editorTool->className();
    _hasRotationLine = false;
    if (kind == QLatin1String("TObjectLabel")) {
        const double tol = GIS_COL->Zoom() > 0 ? 5.0 / GIS_COL->Zoom() : 5.0;
        // The rotation handle is tested before the text, so it still works where the two overlap.
        if (dist(p, static_cast<TObjectLabel*>(_editorTool.get())->handPointToRotate(GIS_COL)) <= kHandleBuffer)
            _currentMode = 3;
        else if (_layerTextCase->Locate(p, tol) == shape || labelFootprintContains(*shape, p))
            _currentMode = 4;
        else
            _isEditingMode = false;
        return _currentMode != 1;
    }
    const std::vector<gis::TGIS_Point> ring = ringOf(*shape);
    const int n = static_cast<int>(ring.size()) - 1; // the closing vertex repeats the first
    if (kind == QLatin1String("TRectangularEmpl")) {
        if (n > 0 && dist(p, ring[0]) <= kHandleBuffer) {
            // The first vertex carries the rotation handle.
            if (_isEditingMode) {
                _currentMode = 3;
                // This first call just records the starting angle; the turning begins with the
                // next move.
                rotateObjectToXY(p);
            }
            return _currentMode != 1;
        }
        // Moving comes before the side and corner handles, so those react to presses outside the
        // rectangle, near its edge.
        if (_currentMode == 1 && inside(*shape, p))
            _currentMode = 4;
        if (_currentMode == 1 && _isEditingMode) {
            _sideNumber = -1;
            for (int i = 0; i < n && _currentMode == 1; ++i) {
                const gis::TGIS_Point a = ring[i], b = ring[(i + 1) % n];
                // _sideNumber i names the side from vertex i to i + 1, or in mode 7 the corner at
                // its end. The loop stops at the first match.
                if (dist(p, {(a.X + b.X) / 2, (a.Y + b.Y) / 2}) <= kHandleBuffer) {
                    _currentMode = 5;
                    _sideNumber = i;
                } else if (i < 3 && dist(p, b) <= kHandleBuffer) {
                    _currentMode = 7;
                    _sideNumber = i;
                }
            }
        }
    } else {
        // For a polygon the vertices are tested first, then the sides, and the inside last; a
        // press near a vertex therefore drags it and does not add another one beside it.
        if (_isEditingMode) {
            _sideNumber = -1;
            for (int i = 0; i < n && _currentMode == 1; ++i)
                if (dist(p, ring[i]) <= kHandleBuffer) {
                    _currentMode = 5;
                    _sideNumber = i;
                }
            for (int i = 0; i < n && _currentMode == 1; ++i)
                if (distanceToSegment(p, ring[i], ring[i + 1]) <= 5) {
                    // editMove has no action for this mode: the new vertex can be dragged with the
                    // next press.
                    _currentMode = 6;
                    addNodeToXY(p, 4);
                }
        }
        if (_currentMode == 1 && inside(*shape, p))
            _currentMode = 4;
    }
    if (_currentMode == 1 && _isEditingMode) {
        // A press on nothing of the edited case ends its editing.
        _isEditingMode = false;
        _editorTool->clearShapes();
        hookCasePaint();
    }
    return _currentMode != 1;
}

// Shows by the cursor what can be grabbed at this point. It changes nothing but the cursor and
// runs for moves without a pressed left button.
void TFrmColumbarium::updateEditCursor(const gis::TGIS_Point& p) {
    registerMapCursors();
    QCursor cursor(Qt::PointingHandCursor);
    gis::TGIS_Shape* shape = currentObject();
    if (_isEditingMode && shape && _editorTool) {
        const std::vector<gis::TGIS_Point> ring = ringOf(*shape);
        const int n = static_cast<int>(ring.size()) - 1;
        bool onHandle = false;
        if (_editorTool->className() == QLatin1String("TRectangularEmpl")) {
            // The same points and the same reach as in editPress: the first vertex, the side
            // middles and the three other corners.
            onHandle = n > 0 && dist(p, ring[0]) <= kHandleBuffer;
            for (int i = 0; i < n && !onHandle; ++i) {
                const gis::TGIS_Point a = ring[i], b = ring[(i + 1) % n];
                onHandle = dist(p, {(a.X + b.X) / 2, (a.Y + b.Y) / 2}) <= kHandleBuffer ||
                           (i < 3 && dist(p, b) <= kHandleBuffer);
            }
            if (onHandle)
                cursor = gis::GisScreenCursors::Get(crHandEdit);
            else if (shape->Contains(p))
                cursor = gis::GisScreenCursors::Get(crHandGrab);
        } else if (_editorTool->className() == QLatin1String("TPolygonEmpl")) {
            if (shape->Contains(p)) {
                cursor = gis::GisScreenCursors::Get(crHandGrab);
            } else {
                for (int i = 0; i < n && !onHandle; ++i)
                    onHandle = dist(p, ring[i]) <= kHandleBuffer;
                if (onHandle)
                    cursor = gis::GisScreenCursors::Get(crHandEdit);
            }
        }
    }
    GIS_COL->setCursor(cursor);
}

// Continues the gesture that editPress started, for each mouse move until mouseUp resets the mode.
void TFrmColumbarium::editMove(const gis::TGIS_Point& p) {
    switch (_currentMode) {
    case 3:
        rotateObjectToXY(p);
        break;
    case 4:
        // The origin is moved to the pointer after each step, so the next call moves the object by
        // the further distance alone.
        moveObjectToXY(p, _ptFirstClic);
        _ptFirstClic = p;
        break;
    case 5:
        _isModified = true;
        // The tool knows the shape of its object and works out the new outline itself; the form
        // passes the pointer and the side or vertex chosen at the press.
        _editorTool->redimGeometryForXY(p, _sideNumber);
        GIS_COL->InvalidateWholeMap();
        break;
    case 7:
        _isModified = true;
        _editorTool->redimGeometryDiagForXY(p, _sideNumber);
        GIS_COL->InvalidateWholeMap();
        break;
    default:
        break;
    }
}

// Turns the current object about its centroid as the pointer moves round it. The first call after
// a press stores the pointer's angle and turns nothing, because there is no earlier angle to
// compare with.
void TFrmColumbarium::rotateObjectToXY(const gis::TGIS_Point& p) {
    gis::TGIS_Shape* shape = currentObject();
    if (!shape)
        return;
    _isModified = true;
    const gis::TGIS_Point c = shape->Centroid();
    const double angle = std::atan2(p.Y - c.Y, p.X - c.X);
    if (_hasRotationLine) {
        if (shape->Layer() == _layerTextCase.get()) {
            // The label turns with the pointer: its rotation from the bearing of the line.
            const double a = bearingOf(p.X - c.X, p.Y - c.Y);
            double rotation = shape->GetField(QStringLiteral("ROTATION")).toDouble();
            // A bearing of 45 degrees gives 45 + 270 = 315, and 135 gives 45. At exactly 0 or 90
            // degrees neither branch applies and the label keeps its rotation.
            if (a > 0 && a < M_PI / 2)
                rotation = (a + M_PI + M_PI / 2) * 180 / M_PI;
            else if (a > M_PI / 2 && a < 2 * M_PI)
                rotation = (a - M_PI / 2) * 180 / M_PI;
            shape->SetField(QStringLiteral("ROTATION"), rotation);
        } else if (_editorTool->className() == QLatin1String("TRectangularEmpl")) {
            // Turned by the pointer's turn about the centre, so the case follows the pointer.
            const double d = -(angle - _rotationAngle);
            std::vector<gis::TGIS_Point> ring = ringOf(*shape);
            if (ring.size() > 1)
                ring.pop_back(); // the closing vertex follows the first
            for (gis::TGIS_Point& v : ring) {
                const double dx = v.X - c.X, dy = v.Y - c.Y;
                v = {c.X + dx * std::cos(-d) - dy * std::sin(-d), c.Y + dx * std::sin(-d) + dy * std::cos(-d)};
            }
            _editorTool->setGeometry(ring, true);
        }
    }
    // Replaced at each move, so a rectangle turns by the step since the last one. Turning about
    // the centroid leaves the centroid in place, and the steps add up without drifting.
    _rotationAngle = angle;
    _hasRotationLine = true;
    GIS_COL->InvalidateWholeMap();
}

// Adds a vertex to the current polygon where the point lies near a side. Near a corner two sides
// can be within tol, and then both get one.
void TFrmColumbarium::addNodeToXY(const gis::TGIS_Point& p, double tol) {
    gis::TGIS_Shape* shape = currentObject();
    if (!shape)
        return;
    _isModified = true;
    const std::vector<gis::TGIS_Point> ring = ringOf(*shape);
    std::vector<gis::TGIS_Point> out;
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
        out.push_back(ring[i]);
        const gis::TGIS_Point a = ring[i], b = ring[i + 1];
        if (distanceToSegment(p, a, b) <= tol) {
            // The pointer's projection on the side becomes a vertex.
            const double dx = b.X - a.X, dy = b.Y - a.Y, l2 = dx * dx + dy * dy;
            // For the side from (0, 0) to (10, 0) and the point (4, 2), t is 40 / 100 = 0.4 and
            // the vertex falls on (4, 0). Clamping keeps it on the side, and a side of length zero
            // uses t = 0.
            const double t = l2 > 0 ? std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / l2, 0.0, 1.0) : 0;
            out.push_back({a.X + t * dx, a.Y + t * dy});
        }
    }
    if (!ring.empty())
        out.push_back(ring.back());
    _editorTool->setGeometry(out, false);
    GIS_COL->InvalidateWholeMap();
}

// Moves the current object by the difference of the two points; neither of them has to lie on it.
// Equal points return early, so a press without movement does not mark the columbarium as
// modified.
void TFrmColumbarium::moveObjectToXY(const gis::TGIS_Point& ptNew, const gis::TGIS_Point& ptOrigin) {
    gis::TGIS_Shape* shape = currentObject();
    if (!shape || ptNew == ptOrigin)
        return;
    _isModified = true;
    translate(*shape, ptNew.X - ptOrigin.X, ptNew.Y - ptOrigin.Y);
    GIS_COL->InvalidateWholeMap();
}

// Ctrl+C and Ctrl+V work without a current object, which is why they come before the test; the
// arrow keys need one.
void TFrmColumbarium::editKeyUp(int key, Qt::KeyboardModifiers shift) {
    if ((shift & Qt::ControlModifier) && key == Qt::Key_C) {
        copyCurrentShape();
        return;
    }
    if ((shift & Qt::ControlModifier) && key == Qt::Key_V) {
        pasteObject();
        return;
    }
    gis::TGIS_Shape* shape = currentObject();
    if (!shape)
        return;
    // Distances in map units: 1 for an arrow key, 10 with Shift. The map's Y axis points upwards,
    // so Up adds to Y.
    const double step = (shift & Qt::ShiftModifier) ? 10 : 1;
    const gis::TGIS_Point c = shape->Centroid();
    if (key == (Qt::Key_Left & 0xFFFF))
        moveObjectToXY({c.X - step, c.Y}, c);
    else if (key == (Qt::Key_Right & 0xFFFF))
        moveObjectToXY({c.X + step, c.Y}, c);
    else if (key == (Qt::Key_Up & 0xFFFF))
        moveObjectToXY({c.X, c.Y + step}, c);
    else if (key == (Qt::Key_Down & 0xFFFF))
        moveObjectToXY({c.X, c.Y - step}, c);
}

// Takes a copy of the current object, together with its Uid and centroid, from which pastePosition
// works out the place. With no current object the earlier copy is dropped.
void TFrmColumbarium::copyCurrentShape() {
    gis::TGIS_Shape* shape = currentObject();
    if (!shape) {
        _currentShapeCopy.reset();
        _copiedUid = -1;
        return;
    }
    // With several objects selected the command is refused, and a copy taken before remains
    // usable.
    if (_selectedObjects.size() > 1) {
        dialogs::MessageDlg(QStringLiteral("Vous ne pouvez pas copier plusieurs objets sélectionnés"), dialogs::mtWarning,
                            dialogs::MsgDlgButtons{dialogs::mbOK}, 0, this);
        return;
    }
    // An independent copy: the original can be changed afterwards without affecting what is
    // pasted.
    _currentShapeCopy = shape->CreateCopy();
    _copyIsLabel = shape->Layer() == _layerTextCase.get();
    _copiedUid = shape->Uid();
    _ptCopyReference = shape->Centroid();
}

// Creates the pasted object, makes it the tool's current shape and returns the point where its
// centroid should go. The shape still lies on the original when this returns; pasteObject moves
// it. If no case id can be had, nothing is created and the current shape stays the same.
gis::TGIS_Point TFrmColumbarium::pastePosition() {
    gis::TGIS_Shape* current = currentObject();
    const gis::TGIS_Point r = _ptCopyReference;
    gis::TGIS_Point t;
    // The copied object is still the current one, so this is the first paste and a free place
    // beside it is sought.
    if (current && current->Uid() == _copiedUid) {
        if (_copyIsLabel) {
            t = {r.X + 10, r.Y + 10};
        } else {
            // The first free neighbour place, side by side, then farther rings.
            const std::vector<gis::TGIS_Point> ring = ringOf(*_currentShapeCopy);
            // Pairs of vertex numbers, one pair for each side of a rectangle, in the order in
            // which the neighbouring places are tried.
            const std::pair<int, int> sides[] = {{2, 3}, {0, 1}, {3, 0}, {1, 2}};
            bool placed = false;
            for (int j = 0; j < kPasteRings && !placed && ring.size() >= 4; ++j) {
                for (const auto& [a, b] : sides) {
                    const gis::TGIS_Point m{(ring[a].X + ring[b].X) / 2, (ring[a].Y + ring[b].Y) / 2};
                    const double g = dist(r, m);
                    if (g <= 0)
                        continue;
                    // The factor comes to 2, 4, 6 and so on. With the centroid at (50, 50) and a
                    // side's middle at (70, 50), the first place is (90, 50), right beside the
                    // original, and the next ring gives (130, 50).
                    const double k = 2 * g * (1 + j) / g;
                    t = {r.X + (m.X - r.X) * k, r.Y + (m.Y - r.Y) * k};
                    // A trial copy is moved to the place and tested against the cases of the face;
                    // the comparison of extents rules out distant ones cheaply.
                    std::unique_ptr<gis::TGIS_Shape> probe = _currentShapeCopy->CreateCopy();
                    translate(*probe, t.X - r.X, t.Y - r.Y);
                    bool touches = false;
                    for (const auto& s : _layerEditingCase->Items())
                        if (!s->IsDeleted() && s->Extent().intersects(probe->Extent()) && s->Relate(*probe, QStringLiteral("T"))) {
                            touches = true;
                            break;
                        }
                    if (!touches) {
                        placed = true;
                        break;
                    }
                }
            }
        }
    } else if (current) {
        const gis::TGIS_Point p = current->Centroid();
        // A further paste repeats the last step: copied at x = 100 and pasted at 140, the next
        // goes to 180. The reference moves along, so the one after that lands at 220.
        t = {p.X + (p.X - r.X), p.Y + (p.Y - r.Y)};
        _ptCopyReference = p;
    }
    // The new object, made the current one.
    gis::TGIS_Shape* made = nullptr;
    if (_copyIsLabel) {
        made = _layerTextCase->AddShape(*_currentShapeCopy, true);
        made->SetField(QStringLiteral("ID_EDIT"), QStringLiteral("-1"));
    } else {
        QString id;
        try {
            // Ids come from newCaseId if it is set, otherwise from the tool class. An exception
            // counts as having no id and is reported below.
            id = newCaseId ? newCaseId() : TEditorTool::NewID(0);
        } catch (const std::exception&) {
        }
        if (id.isEmpty()) {
            errorBox(QStringLiteral("Aucun nouvel identifiant de case n'est disponible"), this);
            return t;
        }
        _isModified = true;
        made = _layerEditingCase->CreateShape(gis::gisShapeTypePolygon);
        made->CopyGeometry(*_currentShapeCopy);
        // The pasted case gets an id of its own; keeping the original's would link two cases to
        // one database record.
        made->SetField(_joinField, id);
        made->SetField(QStringLiteral("OBJECT_TYP"), _currentShapeCopy->GetField(QStringLiteral("OBJECT_TYP")));
        // The new case is not in the database yet, and this value lets it be deleted again.
        made->SetField(QStringLiteral("OCCUPATION"), -1);
        made->SetField(QStringLiteral("QV_SELECT"), false);
    }
    _isModified = true;
    _editorTool->setCurrentShape(made);
    return t;
}

// Pastes the copy as a new object and selects it. It may be repeated, and each paste continues
// from the last.
void TFrmColumbarium::pasteObject() {
    if (!_currentShapeCopy)
        return;
    // pastePosition hands the new shape to _editorTool, so a tool must exist. Without a current
    // object the one at the copy's original place is selected.
    if (!currentObject()) {
        selectObjectForXYWithEdit(_currentShapeCopy->Centroid(), Qt::NoModifier);
        if (!currentObject())
            return;
    }
    // Compared afterwards to see whether a new shape was really made; if not, moving would shift
    // the original.
    const qint64 before = currentObject()->Uid();
    const gis::TGIS_Point t = pastePosition();
    gis::TGIS_Shape* made = currentObject();
    if (!made || made->Uid() == before)
        return;
    const gis::TGIS_Point c = made->Centroid();
    translate(*made, t.X - c.X, t.Y - c.Y);
    const gis::TGIS_Point at = made->Centroid();
    selectObjectForXYWithEdit({0, 0}, Qt::NoModifier);
    // Goes through the same path as a click on the new object, which builds its tool and informs
    // the listener.
    selectObjectForXYWithEdit(at, Qt::NoModifier);
    GIS_COL->InvalidateWholeMap();
}

// Deletes one shape and everything in the form that refers to it. The caller has to take it out of
// _selectedObjects first, since the pointer is void afterwards.
void TFrmColumbarium::deleteOne(gis::TGIS_Shape* s) {
    _isModified = true;
    // A copy does not outlive its original: when that is deleted, pasting is no longer offered.
    // The Uid is read before the shape goes.
    if (s->Uid() == _copiedUid) {
        _currentShapeCopy.reset();
        _copiedUid = -1;
    }
    s->Layer()->Delete(s->Uid());
    if (_editorTool)
        _editorTool->clearShapes();
    _isEditingMode = false;
    if (OnSelectionChanged)
        OnSelectionChanged(nullptr, 0);
}

// Deletes the current object or the whole multiple selection after a confirmation. Cases the
// database knows are refused with a warning.
void TFrmColumbarium::deleteSelectedObject() {
    if (!_editorTool)
        return;
    const QString refused = QStringLiteral("Cet objet est indexé, vous ne pouvez pas le supprimer");
    const auto ask = [this](const QString& text) {
        return dialogs::MessageDlg(text, dialogs::mtConfirmation, dialogs::MsgDlgButtons{dialogs::mbYes, dialogs::mbNo},
                                   0, this) == dialogs::mrYes;
    };
    const auto warn = [this](const QString& text) {
        dialogs::MessageDlg(text, dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK}, 0, this);
    };
    if (_selectedObjects.size() <= 1) {
        gis::TGIS_Shape* s = currentObject();
        if (!s)
            return;
        if (isIndexedObject(s)) {
            warn(refused);
            return;
        }
        if (ask(QStringLiteral("Voulez-vous supprimer cet objet ?"))) {
            _selectedObjects.removeAll(s);
            deleteOne(s);
        }
        return;
    }
    if (!ask(QStringLiteral("Voulez-vous supprimer tous les objets sélectionnés ?")))
        return;
    // The whole selection is checked before the first deletion: one indexed case among ten stops
    // the command and the ten remain.
    for (gis::TGIS_Shape* s : std::as_const(_selectedObjects))
        if (isIndexedObject(s)) {
            warn(refused);
            return;
        }
    // The member list is emptied before the loop because deleteOne informs the listener, which
    // would otherwise find pointers to deleted shapes in it.
    const QList<gis::TGIS_Shape*> listed = _selectedObjects;
    _selectedObjects.clear();
    for (gis::TGIS_Shape* s : listed)
        deleteOne(s);
}

} // namespace mapdeck

namespace mapdeck {

// Opens a list of the faces found in the columbarium files of the data folder, each with its
// cases, from which cases can be taken over into the current face.
void TFrmColumbarium::BtnImportFaceClick() {
    auto* dlg = new TfrmListColumbarium(this);
    dlg->setWindowFlags(dlg->windowFlags() | Qt::Window);
    // The window is not modal and outlives this method, so it frees itself when it is closed.
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setParentForm(this);
    const QDir folder(colombFolder(_dataPath));
    for (const QFileInfo& f : folder.entryInfoList({QStringLiteral("colomb_*.json")},
                                                   QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        TColombDescription d;
        try {
            d = loadColombFile(f.filePath());
        } catch (const ColombFileError& e) {
            // One unreadable file is logged and passed over, so it does not hide the faces of the
            // others.
            log(QStringLiteral("[BtnImportFaceClick] ") + f.fileName() + QStringLiteral(" : ") + e.message());
            continue;
        }
        for (const TColombFace& face : std::as_const(d.faces)) {
            TFaceCases cases;
            for (const TColombCase& c : face.boxes)
                cases.insert(c.idCarto, {{QStringLiteral("GEOMETRY"), c.geometry},
                                         {QStringLiteral("NUM_EMPL"), c.numEmpl},
                                         {QStringLiteral("OBJECT_TYP"), c.objectTyp}});
            dlg->addFace(QStringLiteral("Columbarium : ") + d.name + QStringLiteral(" Face : ") + face.name, cases);
        }
    }
    dlg->show();
    dlg->move(static_cast<int>(std::lround(mapToGlobal(QPoint(0, 0)).x() + (width() - dlg->width()) / 2.0)), dlg->y());
    _faceList = dlg;
    GIS_COL->setFocus();
}

// Adds the given cases to the face on screen, in the places they had on their own face. They reach
// the description with the next saveCurrentFace.
void TFrmColumbarium::importFaceWithDict(const TFaceCases* dictCases) {
    if (!dictCases || !_layerEditingCase || _currentIdFace.isEmpty())
        return;
    for (auto it = dictCases->cbegin(); it != dictCases->cend(); ++it) {
        log(QStringLiteral("[importFaceWithDict] idCarto=") + it.key());
        std::unique_ptr<gis::TGIS_Shape> geometry;
        try {
            geometry = gis::TGIS_Shape::CreateFromGeoJSON(it->value(QStringLiteral("GEOMETRY")));
        } catch (const std::exception&) {
            // Unreadable geometry is treated like missing geometry: that case is left out and the
            // import goes on.
            geometry.reset();
        }
        if (!geometry || geometry->IsEmpty())
            continue; // nothing to draw
        QString id;
        try {
            // The imported id is not reused, since it belongs to a case of another face.
            id = newCaseId ? newCaseId() : TEditorTool::NewID(0);
        } catch (const std::exception&) {
        }
        if (id.isEmpty()) {
            errorBox(QStringLiteral("Aucun nouvel identifiant de case n'est disponible"), this);
            // Without ids the rest cannot be imported either; the cases added so far stay.
            break;
        }
        gis::TGIS_Shape* made = _layerEditingCase->CreateShape(gis::gisShapeTypePolygon);
        made->CopyGeometry(*geometry);
        made->SetField(_joinField, id);
        made->SetField(QStringLiteral("NUM_EMPL"), it->value(QStringLiteral("NUM_EMPL")));
        made->SetField(QStringLiteral("OBJECT_TYP"), it->value(QStringLiteral("OBJECT_TYP")));
        made->SetField(QStringLiteral("QV_SELECT"), false);
        // Marks the case as unknown to the database, so isIndexedObject lets it be deleted.
        made->SetField(QStringLiteral("OCCUPATION"), -1);
        _isModified = true;
    }
    GIS_COL->InvalidateWholeMap();
}

} // namespace mapdeck
