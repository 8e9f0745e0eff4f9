#pragma once
// The window that shows one columbarium face by face, in view mode: the list of faces with their
// thumbnails, the viewer "GIS_COL" with the face picture and its cases themed by the map's
// theme files, and the picture of the view. The faces come from the columbarium's description
// file; a file that cannot be read shows a French message and leaves the columbarium without
// faces (the file is not touched). The view never writes the description file.
//
// The window owns its layers and viewer; the requests and the parameters stay the caller's.

#include "GisTypes.h"
#include "UCartoServices.h"
#include "UColumbariumFile.h"
#include "UFrmCreateColumbarium.h"
#include "UFrmListColumbarium.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QFont;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;

namespace gis {
class TGIS_LayerVector;
class TGIS_Shape;
class TGIS_ViewerWnd;
} // namespace gis

namespace mapdeck {

class QVLayerCarto;
class RequestColumb;
class TEditorTool;

class TFrmColumbarium : public QWidget, public ColumbariumFaceEditor {
public:
    explicit TFrmColumbarium(QWidget* parent = nullptr);
    ~TFrmColumbarium() override;

    // joinField names the cases' map-id field; statFields the theme fields. In edit mode faces
    // can be added, removed and renamed and the result saved to the description file; a view
    // never writes it.
    void initWithColumbariumId(const QString& id, const QString& libelle, const QString& dataPath,
                               const QString& joinField, RequestColumb* requestColumb,
                               const QStringList& statFields, bool editMode = false);
    void selectFaceWithId(const QString& idFace);
    void selectFaceWithName(const QString& name, bool withTOC);

    // Faces (edit mode).
    void BtnAddFaceClick();
    void BtnRemoveFaceClick();
    void renameFaceCommand();
    // The face shown keeps its edits in the face records; a default-picture face gets its
    // picture redrawn as a plan of its cases.
    void saveCurrentFace();
    // Writes the description file; false (with the message shown) when it cannot be written.
    bool btnSaveClick();
    bool isModified() const { return _isModified; }
    void setModified(bool isModified) { _isModified = isModified; }
    void setForceSave(bool isSave) { _forceSave = isSave; }
    bool isEditMode() const { return _editMode; }
    const columbarium::TColombDescription& description() const { return _colomb; }
    QListWidget* faceList() const { return LstViewCol; }
    // Shows the face dialog modally; tests answer it themselves.
    std::function<void(TfrmCreateColumbarium&)> runFaceDialog;
    std::function<void(TFrmColumbarium*)> OnCloseForm;
    std::function<void(TFrmColumbarium*)> OnPrintForm;

    // Face editing (edit mode): the object under a point becomes the current one (Shift adds it
    // to a multiple selection); copy, paste beside, delete with the indexed cases refused.
    void selectObjectForXYWithEdit(const gis::TGIS_Point& ptg, Qt::KeyboardModifiers shift);
    void editObject(const gis::TGIS_Point& point);
    void copyCurrentShape();
    void pasteObject();
    void deleteSelectedObject();
    void unSelect() override;
    gis::TGIS_Shape* currentObject() const;
    bool isEditingGeometry() const { return _isEditingMode; }
    // Objects dragged from the palette: the editor draws them at the point (drawObject); a
    // columbarium without a face refuses them once, until activeDrag is called again.
    // (drawObject, newCaseId, setUpTool and OnSelectionChanged are the map editor's hooks; the
    // ids come from the editor's pool unless newCaseId says otherwise.)
    void activeDrag();
    void loadSymbology(int pnChartMode);
    // The visible part of the view into a picture: JPEG, PNG or BMP by the extension; false for
    // any other extension or when the picture cannot be written.
    bool ExportToFile(const QString& fileName, int imgWidth, int imgHeight);
    QString currentColumbId() const { return _idColumb; }
    QString currentColumbFaceId() const { return _currentIdFace; }
    QStringList faceNamesInOrder() const;
    gis::TGIS_ViewerWnd* viewer() const { return GIS_COL; }
    gis::TGIS_LayerVector* layerCaseColumb() const override { return _layerEditingCase.get(); }
    gis::TGIS_LayerVector* layerTextColumb() const override { return _layerTextCase.get(); }
    void initForEditing(const Setup& setup) override;
    QWidget* faceWindow() override { return this; }
    // The face list dialog's choice: its cases copied onto the face shown as new cases.
    // A null dictionary, or no face shown, adds nothing; new ids come from newCaseId.
    void importFaceWithDict(const TFaceCases* dictCases);
    // Fills and shows the face list dialog with every face of every columbarium of the folder
    // (a file that cannot be read is left out); the button that calls it stays hidden.
    void BtnImportFaceClick();
    TfrmListColumbarium* faceListDialog() const { return _faceList; }
    // Where the default picture of faces without a photo lies (the module's ParamCarto folder).
    static void setDefaultPictureFolder(const QString& folder);

    // The map's wrappers of the locations layer (selected ids, labels) and of the columbaria
    // layer (label dictionary); either may be null.
    void setLayersCarto(QVLayerCarto* locations, QVLayerCarto* columbaria);
    // Driven by the map: cases selected or hinted, view, lock and index mode, labels.
    void setSelection(const QStringList& lstId);
    void setHint(const QString& idCase);
    void centerOnFeature(bool isCenter);
    void zoomToSelected();
    void setZoom(double zoom);
    double zoom() const;
    void lockInterface(bool islock);
    void setIndexMode(bool isIndex);
    void visibilityLabel();
    void refreshColumbFace();
    void redimTOC();
    // Shows the face that holds the case; false when no face holds it.
    bool selectFaceFromIdCase(const QString& idCase);
    // The selected case ids in layer order, as comma text.
    QString getSelection() const;
    QStringList selectedCase() const { return _selectedCase; }
    QMenu* popupMenu() const { return PopupMenu; }
    gis::TGIS_LayerVector* layerSymbology() const { return _layerSymbCase.get(); }
    gis::TGIS_LayerVector* layerLabels() const { return _layerTextCase.get(); }
    // Milliseconds for the double-click test; tests give their own clock.
    void setClock(std::function<qint64()> clock) { _clock = std::move(clock); }

    std::function<void(TFrmColumbarium*, const QString&)> OnItemHint;
    std::function<void(TFrmColumbarium*, const QString&)> OnItemsSelected;
    std::function<void(TFrmColumbarium*, const QString&)> OnItemOpen;
    // Where the window's log lines go (the map's log); none when unset.
    std::function<void(const QString&)> OnLog;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void loadTOC();
    void loadFace(const QString& idFace);
    void clearFace();
    void selectObjectForXY(const gis::TGIS_Point& point, Qt::KeyboardModifiers shift);
    gis::TGIS_Shape* caseAt(const gis::TGIS_Point& point) const;
    void drawShapeLabel(gis::TGIS_Shape* shape);
    void paintCase(gis::TGIS_Shape* shape);
    void drawEditHandles(gis::TGIS_Shape* shape);
    void layerPaintShapeLabelPoint(gis::TGIS_Shape* shape);
    bool editPress(const gis::TGIS_Point& p);
    void editMove(const gis::TGIS_Point& p);
    // Cursor 51 over a handle of the edited case, 50 inside it, the pointing hand elsewhere.
    void updateEditCursor(const gis::TGIS_Point& p);
    // The label whose text covers the point (labels near it, in layer order), or null.
    gis::TGIS_Shape* selectedLabelHabillage(const gis::TGIS_Point& p) const;
    // Whether the point lies in the label's text footprint: the middle 70 % of its text line
    // widened by 30 % of the text height.
    bool labelFootprintContains(const gis::TGIS_Shape& label, const gis::TGIS_Point& p) const;
    QFont labelFont(const gis::TGIS_Shape& label) const;
    void drawLabelHandles(gis::TGIS_Shape* label);
    void editKeyUp(int key, Qt::KeyboardModifiers shift);
    void moveObjectToXY(const gis::TGIS_Point& ptNew, const gis::TGIS_Point& ptOrigin);
    void rotateObjectToXY(const gis::TGIS_Point& p);
    void addNodeToXY(const gis::TGIS_Point& p, double tol);
    gis::TGIS_Point pastePosition();
    bool isIndexedObject(const gis::TGIS_Shape* s) const;
    void deleteOne(gis::TGIS_Shape* s);
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void mouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void hookCasePaint();
    void LstViewColEdited(QListWidgetItem* item);
    columbarium::TColombFace* faceById(const QString& id);
    columbarium::TColombFace* faceByName(const QString& name);
    QImage loadPicture(const QString& path) const;
    void showFaceTitle(bool any);
    void log(const QString& text) const {
        if (OnLog)
            OnLog(text);
    }

    gis::TGIS_ViewerWnd* GIS_COL = nullptr;
    QListWidget* LstViewCol = nullptr;
    QLabel* LblFaceTitle = nullptr;
    QLabel* LblTip = nullptr;
    QPushButton* BtnImp = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* BtnImportFace = nullptr;
    QPushButton* BtnAddFace = nullptr;
    QPushButton* BtnRemoveFace = nullptr;
    std::shared_ptr<gis::TGIS_LayerVector> _layerEditingCase;
    std::shared_ptr<gis::TGIS_LayerVector> _layerSymbCase;
    std::shared_ptr<gis::TGIS_LayerVector> _layerTextCase;
    columbarium::TColombDescription _colomb;
    QHash<QString, QHash<QString, int>> _dictDataCol;
    QString _dataPath, _idColumb, _libColumb, _currentIdFace, _joinField;
    QStringList _statFields;
    int _pnChartMode = -1;
    bool _updatingList = false;

    QPointer<TfrmListColumbarium> _faceList;
    QMenu* PopupMenu = nullptr;
    QAction* consult_open = nullptr;
    QAction* change_face_name = nullptr;
    QWidget* pRedim = nullptr;
    QVLayerCarto* _layerCarto = nullptr;
    QVLayerCarto* _layerColumb = nullptr;
    QStringList _selectedCase;
    QString _lastIdCartoHint;
    bool _isLocked = false, _indexMode = false, _isCenterOnFeature = false, _modePan = false;
    bool _isModified = false, _forceSave = false;
    QString _modifyCaption;
    bool _dlbClickOK = false, _inReposition = false, _editMode = false, _leftDown = false;
    qint64 _clicTime1 = 0;
    int _xPrec = -1000, _yPrec = -1000;
    double _lastPointX = 0, _lastPointY = 0;
    QPoint _frmPointOrigine;
    std::function<qint64()> _clock;

    std::shared_ptr<TEditorTool> _editorTool;
    QList<gis::TGIS_Shape*> _selectedObjects;
    bool _isEditingMode = false;
    int _currentMode = 1, _sideNumber = -1;
    gis::TGIS_Point _ptFirstClic;
    std::unique_ptr<gis::TGIS_Shape> _currentShapeCopy;
    bool _copyIsLabel = false;
    gis::TGIS_Point _ptCopyReference;
    qint64 _copiedUid = -1;
    bool _hasRotationLine = false;
    double _rotationAngle = 0;
};

} // namespace mapdeck
