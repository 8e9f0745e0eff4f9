#pragma once
// The map object editor of edit mode: loads the tool file, shows the palette, turns the
// viewer's pointer and key events into drawing gestures on the editable layers, applies the
// inspector's values, writes the edited layers to the "Edition" folder for the map update, and
// hands a new location to the host.

#include "UCartoServices.h"
#include "UEditorTool.h"

#include <QPointer>
#include <functional>
#include <memory>

namespace gis {
class TGIS_LayerVector;
class TGIS_ViewerWnd;
} // namespace gis

namespace mapdeck {

class TFormObjectSelector;

enum TEditorMode { emIdle, emRotate, emMove, emResizeSide, emAddNode, emResizeCorner };

class CartoEditor : public TCartoEditor {
public:
    CartoEditor(TServiceLog log, TQrvMainControl& mainControl);
    ~CartoEditor() override;

    // TCartoEditor
    bool initFromJSON(const QString& configPath) override;
    void loadToolsSelector() override;
    bool unLoadEditor() override;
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

    // Palette and inspector
    void validateObject(const TAttributes& dictAttrOrigine, const TAttributes& dictResult);
    void closeEditing();
    void deleteTools();
    void unSelect();
    void selectObjectForXY(const gis::TGIS_Point& ptg, Qt::KeyboardModifiers shift);
    void editObject(const gis::TGIS_Point& ptg);
    bool isIndexedObject() const;
    void notifyNewLocation(gis::TGIS_Shape* shape);
    QString currentTool() const;

    // Writes one layer to "<layer folder>/Edition/<base>.*"; the written path, empty without a
    // file path. The previous files are replaced only once the new ones are complete.
    QString exportLayerToEdition(QVLayerCarto* wrapper, gis::TGIS_ShapeType type);
    // Called between writing the new files and replacing the old ones (tests inject faults).
    std::function<void(const QString& base)> beforeReplace;

    // State for the callers and the tests
    TFormObjectSelector* palette() const;
    TEditorTool* editorTool() const { return _editorTool.get(); }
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
    void moveObjectToXY(const gis::TGIS_Point& ptNew, const gis::TGIS_Point& ptOrigin);
    void rotateObjectToXY(const gis::TGIS_Point& pt);
    void addNodeToXY(const gis::TGIS_Point& ptg, double tol);
    void leaveEditing();
    void flagSelected(gis::TGIS_Shape* shape, bool on);
    void hookPaint();
    void unhookPaint();
    void paintHandles(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape);
    void deleteOne();
    void refresh();
    void WriteToLog(const QString& text) const;

    TServiceLog _log;
    TQrvMainControl& _mainControl;
    QString _jsonPath;
    gis::TGIS_ViewerWnd* _gis = nullptr;
    gis::TGIS_LayerVector* _layerEditing = nullptr;
    gis::TGIS_LayerVector* _layerEditingBati = nullptr;
    gis::TGIS_LayerVector* _layerPointHabillage = nullptr;
    gis::TGIS_LayerVector* _layerZoneHabillage = nullptr;
    gis::TGIS_LayerVector* _layerPointLabel = nullptr;
    gis::TGIS_LayerVector* _layerLigneHabillage = nullptr;
    std::unique_ptr<TEditorTool> _editorTool;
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
    // The memory layers' own paint handlers, given back on unload.
    QMap<int, std::function<void(gis::TGIS_LayerVector*, gis::TGIS_Shape*)>> _savedPaint;
};

} // namespace mapdeck
