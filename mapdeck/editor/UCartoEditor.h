#pragma once
// The map object editor of edit mode: loads the tool file, shows the palette, turns the
// viewer's pointer and key events into drawing gestures on the editable layers, applies the
// inspector's values, writes the edited layers to the "Edition" folder for the map update, and
// hands a new location to the host.

#include "UCartoServices.h"
#include "UEditorTool.h"
#include "UQVParameterSet.h"

#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>

namespace gis {
class TGIS_LayerVector;
class TGIS_ViewerWnd;
class TGIS_SymbolAbstract;
} // namespace gis

namespace mapdeck {

class TFormObjectSelector;

enum TEditorMode { emIdle, emRotate, emMove, emResizeSide, emAddNode, emResizeCorner };

// The editor is a parameter set: one tool entry (a QVariantMap) per tool name.
class CartoEditor : public TCartoEditor, public QVParameterSet {
public:
    CartoEditor(TServiceLog log, CartoEditorHost& mainControl);
    ~CartoEditor() override;

    // TCartoEditor
    bool initFromJSON(const QString& configPath) override;
    void loadToolsSelector() override;
    bool unLoadEditor() override;
    bool closeFaceEditor() override;
    bool isSelectedObject() const override;
    gis::TGIS_Point selectedObjectCentroid() const override;
    void evtMouseDownClick(const gis::TGIS_Point& ptg, Qt::KeyboardModifiers shift) override;
    void evtMouseUpClick(const gis::TGIS_Point& ptg, Qt::KeyboardModifiers shift) override;
    void evtMouseMove(const gis::TGIS_Point& ptg, Qt::KeyboardModifiers shift) override;
    void evtMouseDoubleClick(const gis::TGIS_Point& ptg) override;
    void evtKeyDownClick(quint16 key, Qt::KeyboardModifiers shift) override;
    void evtKeyUpClick(quint16 key, Qt::KeyboardModifiers shift) override;
    bool isBatiObject() const override;
    bool isOldBatiObject() const override;
    void drawObjectToXY(const gis::TGIS_Point& ptOrigine, const QString& gisName, int state) override;
    void gisExtentChange() override;
    void deleteSelectedObject() override;
    void saveObjects() override;
    QList<qvcarto::TDictObjString> selectedObjectAttributes() const override;
    bool containsObjectToPaste() const override { return _currentShapeCopy != nullptr; }
    void editCurrentObject() override;
    void copyCurrentShape() override;
    void pasteObject() override;
    void loadFaceEditor() override;
    // The face window of edit mode, once opened; its closing gives the palette back its category.
    ColumbariumFaceEditor* faceEditor() const { return _faceEditor.get(); }
    void faceEditorClosed();

    // Palette and inspector
    void validateObject(const TAttributes& dictAttrOrigine, const TAttributes& dictResult);
    void closeEditing();
    void deleteTools();
    void unSelect();
    void selectObjectForXY(const gis::TGIS_Point& ptg, Qt::KeyboardModifiers shift) override;
    void editObject(const gis::TGIS_Point& ptg);
    bool isIndexedObject() const;
    void notifyNewLocation(gis::TGIS_Shape* shape);
    QString currentTool() const;

    // Writes one layer to "<layer folder>/Edition/<base>.*"; the written path, empty without a
    // file path. The previous files are replaced only once the new ones are complete.
    QString exportLayerToEdition(QVLayerCarto* wrapper, gis::TGIS_ShapeType type);
    // Called between writing the new files and replacing the old ones (tests inject faults).
    std::function<void(const QString& base)> beforeReplace;

    std::vector<QVLayerCarto*> layerWrappers() const { return wrappers(); }
    CartoEditorHost& mainControl() const { return _mainControl; }
    // The map check window ("Vérif." of the palette); closed with the editor.
    void openCheckMap();

    // State for the callers and the tests
    TFormObjectSelector* palette() const;
    TEditorTool* editorTool() const { return _editorTool.get(); }
    int selectedCount() const { return int(_selectedObjects.size()); }
    // The locations that lay inside the existing building selected last (memory layer).
    const std::vector<gis::TGIS_Shape*>& locationsInBuilding() const { return _selectedEmplBatiOld; }
    TEditorMode mode() const { return currentMode; }
    bool isModified() const { return _isModified; }
    bool isEditingMode() const { return _isEditingMode; }
    const QMap<QString, TToolEntry>& entries() const { return _entries; }
    const QStringList& loadProblems() const { return _problems; }
    gis::TGIS_LayerVector* layerEditing() const { return _layerEditing; }
    // Handle radius in map units for the viewer's scale.
    double handleRadius() const;

private:
    void prepareEditingLayers();
    QVLayerCarto* layerCartoForType(int code) const;
    std::vector<QVLayerCarto*> wrappers() const;
    std::unique_ptr<TEditorTool> makeTool(const QString& className) const;
    // The layer a palette class draws into and its type; null when the class is not drawn on
    // this viewer (refusal says why, empty for no message).
    gis::TGIS_LayerVector* layerForClass(const QString& cls, const QString& category, bool onFace,
                                         int& type, QString& refusal) const;
    // The layer whose shapes a tool of the type paints: the memory layer, or the original
    // layer for points and labels.
    gis::TGIS_LayerVector* paintedLayer(int type) const;
    std::shared_ptr<TEditorTool> toolFor(const QString& cls, const QString& entryName,
                                         gis::TGIS_LayerVector* layer, int type) const;
    void clearSelection();
    void flagShapeSelected(gis::TGIS_Shape* shape);
    gis::TGIS_Shape* memTwin(QVLayerCarto& w, const QString& id) const;
    bool isIndexedTool(const TEditorTool& tool) const;
    void gatherBuildingLocations();
    void restoreOldBuilding();
    gis::TGIS_Point duplicateCopiedShape();
    gis::TGIS_Shape* selectedPointHabillage(const gis::TGIS_Point& ptg) const;
    gis::TGIS_Shape* selectedLabelHabillage(const gis::TGIS_Point& ptg) const;
    bool pointHit(const gis::TGIS_Shape& s, const gis::TGIS_Point& p) const;
    bool labelHit(const gis::TGIS_Shape& s, const gis::TGIS_Point& p) const;
    bool lineHit(const gis::TGIS_Shape& s, const gis::TGIS_Point& p) const;
    gis::TGIS_Point rotationHandle() const;
    void moveObjectToXY(const gis::TGIS_Point& ptNew, const gis::TGIS_Point& ptOrigin);
    void rotateObjectToXY(const gis::TGIS_Point& pt);
    void addNodeToXY(const gis::TGIS_Point& ptg, double tol);
    void leaveEditing();
    void flagSelected(gis::TGIS_Shape* shape, bool on);
    void hookPaint();
    void unhookPaint();
    void paintShape(int type, gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape);
    void layerPaintShapePolygonDefault(gis::TGIS_Shape* shape);
    void layerPaintShapeRectangle(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape);
    void layerPaintShapePolygon(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape);
    // Buildings: as above, with the theme's chart (or the building's name) over them.
    void layerPaintShapePolygonDefaultBati(gis::TGIS_Shape* shape);
    void layerPaintShapeRectangleBati(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape);
    void layerPaintShapePolygonBati(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape);
    void layerPaintShapeChartBati(gis::TGIS_Shape* shape);
    void layerPaintShapeLineDefault(gis::TGIS_Shape* shape);
    void layerPaintShapeLine(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape);
    void layerPaintShapeZoneDefault(gis::TGIS_Shape* shape);
    void layerPaintShapePoint(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape);
    void layerPaintShapeLabelPoint(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape);
    // The picture of a pictogram (its "_select" variant when selected), made once per file.
    std::shared_ptr<gis::TGIS_SymbolAbstract> pictureFor(const QString& image, bool selected);
    bool isToolShape(gis::TGIS_Shape* shape) const;
    double handleLength() const;
    void drawRotationArrows(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape);
    void drawRectangleHandles(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape);
    void drawVertexHandles(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape, bool closed);
    void deleteOne();
    void refresh();
    void repaintCurrentArea();
    void WriteToLog(const QString& text) const;

    TServiceLog _log;
    CartoEditorHost& _mainControl;
    QString _jsonPath;
    gis::TGIS_ViewerWnd* _gis = nullptr;
    gis::TGIS_LayerVector* _layerEditing = nullptr;
    gis::TGIS_LayerVector* _layerEditingBati = nullptr;
    gis::TGIS_LayerVector* _layerPointHabillage = nullptr;
    gis::TGIS_LayerVector* _layerZoneHabillage = nullptr;
    gis::TGIS_LayerVector* _layerPointLabel = nullptr;
    gis::TGIS_LayerVector* _layerLigneHabillage = nullptr;
    std::shared_ptr<TEditorTool> _editorTool;
    std::vector<std::shared_ptr<TEditorTool>> _selectedObjects;
    std::unique_ptr<gis::TGIS_Shape> _currentShapeCopy;
    qint64 _copyUid = -1;
    gis::TGIS_LayerVector* _copyLayer = nullptr;
    gis::TGIS_Point _ptCopyReference;
    // An existing building: its locations (memory and original layers), their copies and its own.
    std::vector<gis::TGIS_Shape*> _selectedEmplBatiOld, _selectedMemEmplBatiOld;
    std::vector<std::unique_ptr<gis::TGIS_Shape>> _selectedMemEmplBatiOldOrigin;
    std::unique_ptr<gis::TGIS_Shape> _batiOldOrigin;
    TEditorMode currentMode = emIdle;
    int sideNumber = -1;
    gis::TGIS_Point ptFirstClic, _lastPointPosition;
    bool _hasRotationLine = false;
    double _rotationAngle = 0;
    bool _isClosed = false, _saveModif = false, _isEditingMode = false, _isModified = false,
         _isPan = false, _leftHeld = false, _dragRefused = false;
    QMap<QString, TToolEntry> _entries;
    QStringList _problems;
    QStringList _lstIdCartoKm;
    QPointer<TFormObjectSelector> _palette;
    QPointer<QWidget> _checkMap;
    // The memory layers' own paint handlers, given back on unload.
    QMap<int, std::function<void(gis::TGIS_LayerVector*, gis::TGIS_Shape*)>> _savedPaint;
    QHash<QString, std::shared_ptr<gis::TGIS_SymbolAbstract>> _dictSymb;
    std::unique_ptr<ColumbariumFaceEditor> _faceEditor;
    QString _lastCategorySelector;
    TAttributes _dictAttrColumb;
};

} // namespace mapdeck
