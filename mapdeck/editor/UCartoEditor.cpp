/*
 * Turns mouse and keyboard events on a map viewer into edits of vector shapes, and paints those
 * shapes with their handles. A press picks currentMode, pointer moves act on that mode, and the
 * release resets it and selects what lies under the pointer. _editorTool holds the object being
 * worked on: a shape of an editing layer and, for most types, a twin in the wrapper's memory
 * layer, tied to it by the join field. initFromJSON has to run before loadToolsSelector, since it
 * fills the tool entries and the viewer pointer. unLoadEditor offers to save, then drops
 * selection, palette and paint hooks.
 */
#include "UCartoEditor.h"

#include "Dialogs.h"
#include "FormObjectSelector.h"
#include "GisLayerSHP.h"
#include "GisLayerVector.h"
#include "GisRenderer.h"
#include "GisSymbol.h"
#include "GisViewerWnd.h"
#include "RtlPicture.h"
#include "ULayerCarto.h"
#include "UPolygonEmpl.h"
#include "UMapParams.h"
#include "UQVUtils.h"
#include "URectangularEmpl.h"
#include "URectangularZone.h"
#include "UPolygonZone.h"
#include "UObjectLine.h"
#include "UObjectPoint.h"
#include "UObjectLabel.h"
#include "UformCheckMap.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPixmap>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace mapdeck {

using gis::TGIS_Point;

namespace {
// Entry used when an existing building is selected. It is left out of the palette but has to stay
// in _entries, where toolFor looks it up.
constexpr const char* k3D = "emplacement_polygone_3D";

// Gives the layer type code that validateObject uses to find the wrapper; for example
// emplacement_polygone_col gives 50 and polyline gives 120. A name missing from the table gives
// -1, on which validateObject stops without changing anything.
int layerTypeOfTool(const QString& tool) {
    static const QMap<QString, int> t{{"case_rectangulaire_col", 0},
                                      {"case_polygone_col", 0},
                                      {"emplacement_rectangulaire", 0},
                                      {"emplacement_polygone", 0},
                                      {"emplacement_rectangulaire_col", 50},
                                      {"emplacement_polygone_col", 50},
                                      {"point_object", 110},
                                      {"label_object", 100},
                                      {"emplacement_rectangulaire_zone", 130},
                                      {"emplacement_polygone_zone", 130},
                                      {"polyline", 120}};
    return t.value(tool, -1);
}

// Copies the first part of the shape and ignores further parts. On a closed ring the last point
// repeats the first, so code that turns or marks the vertices one by one drops it beforehand. A
// shape without parts gives an empty vector.
std::vector<TGIS_Point> partOf(const gis::TGIS_Shape& s) {
    std::vector<TGIS_Point> out;
    if (s.GetNumParts() > 0)
        for (int i = 0; i < s.GetPartSize(0); ++i)
            out.push_back(s.GetPoint(0, i));
    return out;
}

bool contains(const gis::TGIS_Shape& s, const TGIS_Point& p) {
    return s.Contains(p);
}

// The limit is inclusive and d is in map units, so a distance of exactly d counts as near.
bool near(const TGIS_Point& a, const TGIS_Point& b, double d) {
    return std::hypot(a.X - b.X, a.Y - b.Y) <= d;
}

TGIS_Point mid(const TGIS_Point& a, const TGIS_Point& b) {
    return {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
}

// "TRectangularEmpl.pas" and "TRectangularEmpl" name the same tool.
QString classOf(const QString& name) {
    return name.endsWith(QLatin1String(".pas")) ? name.left(name.size() - 4) : name;
}

bool isRectangleTool(const QString& cls) {
    return cls == QLatin1String("TRectangularEmpl") || cls == QLatin1String("TRectangularZone");
}

// The tool of a location (type 0) or a zone (130) of that kind; empty for another kind.
QString classForKind(int type, const QString& typ) {
    // A type other than 0 is treated as a zone. The callers pass 0 and 130, and take an empty
    // answer to mean that the object cannot be edited with these tools.
    if (type == 0)
        return typ == QLatin1String("emplacement_rectangulaire") ? QStringLiteral("TRectangularEmpl")
               : typ == QLatin1String("emplacement_polygone")    ? QStringLiteral("TPolygonEmpl")
                                                                 : QString();
    return typ == QLatin1String("emplacement_rectangulaire_zone") ? QStringLiteral("TRectangularZone")
           : typ == QLatin1String("emplacement_polygone_zone")    ? QStringLiteral("TPolygonZone")
                                                                  : QString();
}

// A missing or empty occupancy counts as occupied.
bool occupiedOrUnknown(const gis::TGIS_Shape* s) {
    const QVariant occupation = s ? s->GetField(QStringLiteral("OCCUPATION")) : QVariant();
    if (!occupation.isValid() || occupation.isNull() || occupation.toString().isEmpty())
        return true;
    // -1 is the one value that means free. 0, 1 or a text that is no number, which toInt turns
    // into 0, count as occupied, so a doubtful value blocks deletion rather than allowing it.
    return occupation.toInt() != -1;
}

// Writes a field only where the layer has it. That lets duplicateCopiedShape use one list of
// fields for layers whose columns differ.
struct TEditorToolAccess {
    static void set(gis::TGIS_Shape* s, const QString& field, const QVariant& value) {
        if (s && !field.isEmpty() && s->FindField(field) >= 0)
            s->SetField(field, value);
    }
};

// A rectangle's pair of longest (or shortest) edges moved along their own direction.
std::vector<TGIS_Point> resized(const std::vector<TGIS_Point>& v, double delta, bool longest) {
    // origin marks the first and the last edge, the two that touch the ring's starting vertex. It
    // decides below which edge of the pair leads, and so in which order the new ring is built.
    struct Edge {
        TGIS_Point a, b;
        double len;
        bool origin;
    };
    std::vector<Edge> edges;
    for (size_t i = 1; i < v.size(); ++i)
        edges.push_back({v[i - 1], v[i], std::hypot(v[i].X - v[i - 1].X, v[i].Y - v[i - 1].Y),
                         i - 1 == 0 || i == v.size() - 1});
    // A closed rectangle has five points and so four edges. With fewer edges there is no pair to
    // stretch, and the empty result tells validateObject to leave the shape alone.
    if (edges.size() < 4)
        return {};
    // Longest edges come first: the long pair is at indexes 0 and 1, the short pair in the last
    // two places.
    std::stable_sort(edges.begin(), edges.end(),
                     [](const Edge& x, const Edge& y) { return x.len > y.len; });
    Edge e1 = longest ? edges[0] : edges[edges.size() - 2];
    Edge e2 = longest ? edges[1] : edges[edges.size() - 1];
    // Moves the end b along the edge's own direction and keeps a where it is. With delta 2 the
    // edge (0,0)-(3,0) becomes (0,0)-(5,0); a negative delta shortens it. An edge of no length has
    // no direction and is returned unchanged.
    auto extend = [delta](Edge e) {
        const double dx = e.b.X - e.a.X, dy = e.b.Y - e.a.Y, len = std::hypot(dx, dy);
        if (len > 0)
            e.b = {e.b.X + dx / len * delta, e.b.Y + dy / len * delta};
        return e;
    };
    // Opposite edges of a ring run in opposite directions. Reversing one of the pair makes both
    // grow towards the same side, which keeps the figure a rectangle.
    auto reversed = [](Edge e) {
        std::swap(e.a, e.b);
        return e;
    };
    if (longest) {
        // For the ring (0,0) (4,0) (4,2) (0,2) and delta 1, the edge at the start leads and is
        // reversed, and both long edges grow to the left. The result is (4,0) (4,2) (-1,2) (-1,0)
        // (4,0): the right side stays in place, the length goes from 4 to 5, and the ring now
        // starts at another vertex.
        if (!e1.origin && e2.origin)
            std::swap(e1, e2);
        e1 = extend(reversed(e1));
        e2 = extend(e2);
        return {e1.a, e2.a, e2.b, e1.b, e1.a};
    }
    // The same work for the short pair, with the edge at the origin as e2. The ring (0,0) (4,0)
    // (4,2) (0,2) with delta 1 becomes (0,2) (0,-1) (4,-1) (4,2) (0,2), so the side at the top
    // stays in place.
    if (!e2.origin && e1.origin)
        std::swap(e1, e2);
    e2 = extend(e2);
    e1 = extend(reversed(e1));
    return {e2.a, e2.b, e1.b, e1.a, e2.a};
}
} // namespace

CartoEditor::CartoEditor(TServiceLog log, CartoEditorHost& mainControl)
    : _log(std::move(log)), _mainControl(mainControl) {}

CartoEditor::~CartoEditor() {
    // The paint handlers capture this and sit on layers that the map control owns. They have to be
    // taken off here, or a later repaint would call into a destroyed editor.
    unhookPaint();
    TEditorTool::releaseIdPoolLayers();
    if (_checkMap)
        _checkMap->deleteLater();
    // The palette may be the one closing us (its close button): it goes once its event is over.
    if (_palette)
        _palette->deleteLater();
}

void CartoEditor::WriteToLog(const QString& text) const {
    if (_log)
        _log(QStringLiteral("[TCartoEditor] ") + text);
}

// Returns the first wrapper with that code, or null when the map has none. The pointer is
// borrowed: the host keeps ownership, so it must not be deleted or kept longer than the host's
// list.
QVLayerCarto* CartoEditor::layerCartoForType(int code) const {
    for (const auto& w : _mainControl.layers())
        if (w->typeLayerKalmora() == code)
            return w.get();
    return nullptr;
}

std::vector<QVLayerCarto*> CartoEditor::wrappers() const {
    std::vector<QVLayerCarto*> out;
    for (const auto& w : _mainControl.layers())
        out.push_back(w.get());
    return out;
}

// Resets the editing state, reads the tools file and prepares the layers. It returns true even
// when the file cannot be read: the problems are gathered in _problems, and loadToolsSelector
// shows them in one message, so the existing objects can still be edited.
bool CartoEditor::initFromJSON(const QString& configPath) {
    _jsonPath = configPath;
    _gis = _mainControl.viewer();
    _lstIdCartoKm = _mainControl.idCartoKalmora();
    _isClosed = _saveModif = _isModified = _isEditingMode = _isPan = false;
    currentMode = emIdle;
    QFile file(configPath);
    QJsonParseError error{};
    QJsonDocument doc;
    if (file.open(QIODevice::ReadOnly))
        doc = QJsonDocument::fromJson(file.readAll(), &error);
    // A file that could not be opened leaves doc null, so this one test covers a missing file,
    // broken JSON and a document without a tools array.
    if (doc.isNull() || !doc.object().value(QStringLiteral("tools")).isArray()) {
        _problems << QStringLiteral("Le fichier des outils n'est pas lisible : ") + configPath;
    } else {
        // Counts from one and includes the entries that are skipped, so the number in the message
        // matches the entry's position in the file.
        int n = 0;
        for (const QJsonValue v : doc.object().value(QStringLiteral("tools")).toArray()) {
            ++n;
            const QJsonObject o = v.toObject();
            TToolEntry entry;
            for (auto it = o.begin(); it != o.end(); ++it) {
                if (it.key() == QLatin1String("parameters")) {
                    // The parameters become a map from text to text: strings are kept as they are,
                    // and nested objects or arrays are stored as compact JSON text.
                    QVariantMap params;
                    const QJsonObject p = it.value().toObject();
                    for (auto pi = p.begin(); pi != p.end(); ++pi)
                        params.insert(pi.key(),
                                      pi.value().isString()
                                          ? pi.value().toString()
                                          : QString::fromUtf8(QJsonDocument(pi.value().isObject()
                                                                                ? QJsonDocument(pi.value().toObject())
                                                                                : QJsonDocument(pi.value().toArray()))
                                                                  .toJson(QJsonDocument::Compact)));
                    entry.insert(it.key(), params);
                } else if (it.value().isObject() || it.value().isArray()) {
                    entry.insert(it.key(), QString::fromUtf8(
                                               (it.value().isObject() ? QJsonDocument(it.value().toObject())
                                                                      : QJsonDocument(it.value().toArray()))
                                                   .toJson(QJsonDocument::Compact)));
                } else {
                    // Plain values are stored as text too, so 12 in the file becomes "12". The
                    // rest of the class can then read entries with toString alone.
                    entry.insert(it.key(), it.value().toVariant().toString());
                }
            }
            const QString name = entry.value(QStringLiteral("name")).toString();
            // Without a name, a category or an image the tool could not be looked up, grouped or
            // shown. Such an entry is reported and skipped, while the others still load.
            if (name.isEmpty() || entry.value(QStringLiteral("category")).toString().isEmpty() ||
                entry.value(QStringLiteral("imagePath")).toString().isEmpty()) {
                _problems << QStringLiteral("Entrée %1 du fichier des outils incomplète (nom, "
                                            "catégorie ou image manquant)")
                                 .arg(n);
                continue;
            }
            // The name is the key, so a later entry with the same name replaces the earlier one.
            _entries.insert(name, entry);
            SetObjectForKey(entry, name);
        }
    }
    prepareEditingLayers();
    TEditorTool::generateNewIDs(wrappers(), _lstIdCartoKm);
    WriteToLog(QStringLiteral("initFromJSON ") + configPath);
    return true;
}

// Binds each layer member to the original layer of its type and adds the two fields the editor
// relies on: OBJECT_TYP tells which tool edits a shape, and QV_SELECT is what the paint methods
// read to show a selection.
void CartoEditor::prepareEditingLayers() {
    auto ensureFields = [](gis::TGIS_LayerVector* l) {
        if (!l)
            return;
        // Fields are added only when missing, so running this again on the same layers does not
        // add them twice.
        if (l->FindField(QStringLiteral("OBJECT_TYP")) < 0)
            l->AddField(QStringLiteral("OBJECT_TYP"), gis::gisFieldTypeString, 50);
        if (l->FindField(QStringLiteral("QV_SELECT")) < 0)
            l->AddField(QStringLiteral("QV_SELECT"), gis::gisFieldTypeBoolean, 1);
    };
    for (const auto& w : _mainControl.layers()) {
        gis::TGIS_LayerVector* original = w->getOriginalLayer().get();
        switch (w->typeLayerKalmora()) {
        case 0:
            // For locations the editor prefers the viewer's own layer of the same name. If the
            // viewer has none, or it is not a vector layer, the cast gives null and the original
            // layer is used instead.
            if (original && _gis)
                _layerEditing =
                    dynamic_cast<gis::TGIS_LayerVector*>(_gis->GetExact(original->Name).get());
            if (!_layerEditing)
                _layerEditing = original;
            break;
        case 50: _layerEditingBati = original; break;
        case 100: _layerPointLabel = original; break;
        case 110: _layerPointHabillage = original; break;
        case 120: _layerLigneHabillage = original; break;
        case 130: _layerZoneHabillage = original; break;
        // This continue goes to the next wrapper, not just out of the switch, so layers of other
        // types do not receive the editing fields.
        default: continue;
        }
        ensureFields(original);
        ensureFields(w->getMemLayer().get());
    }
    // The viewer's layer can be another object than the wrapper's original, which the loop has
    // already handled, so it needs its own check for the fields.
    ensureFields(_layerEditing);
    hookPaint();
}

// Builds the palette from the entries read by initFromJSON, places it at the viewer's top left
// corner, and then reports every problem met while reading the file and the pictures.
void CartoEditor::loadToolsSelector() {
    const QDir icons(QFileInfo(_jsonPath).absoluteDir().filePath(QStringLiteral("icones")));
    QWidget* owner = _mainControl.panel() ? _mainControl.panel()->window() : nullptr;
    _palette = new TFormObjectSelector(owner);
    _palette->clearIcons();
    QMap<QString, QList<TToolEntry>> categories;
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (it.key() == QLatin1String(k3D))
            continue;
        const QString path = icons.filePath(it.value().value(QStringLiteral("imagePath")).toString());
        // A picture that cannot be read gives a null image. The tool still gets an icon, a plain
        // white square, so it stays usable while the problem is reported.
        const QImage image = rtl::ReadBoundedPicture(path);
        if (image.isNull())
            _problems << QStringLiteral("Image introuvable pour l'outil %1 : %2").arg(it.key(), path);
        QPixmap picture(64, 64);
        picture.fill(Qt::white);
        if (!image.isNull()) {
            QPainter p(&picture);
            // Drawing into the full 64 by 64 rectangle stretches the picture, whatever its own
            // proportions are.
            p.drawImage(QRect(0, 0, 64, 64), image);
        }
        const int index = _palette->addIcon(QIcon(picture));
        // The index has to be stored before the next line, because the category list receives a
        // copy of the entry. Set later, it would be missing from what the palette is given.
        it.value().insert(QStringLiteral("iconeIndex"), QString::number(index));
        categories[it.value().value(QStringLiteral("category")).toString()] << it.value();
    }
    _palette->initWithDictionary(categories, this, _gis);
    if (_gis) {
        const QPoint origin = _gis->mapToGlobal(QPoint(0, 0));
        _palette->move(origin);
    }
    _palette->selectNoObject();
    _palette->show();
    if (!_problems.isEmpty())
        dialogs::MessageDlg(QStringLiteral("Configuration des outils de la carte :\n") +
                                _problems.join(QLatin1Char('\n')),
                            dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK});
}

QString CartoEditor::currentTool() const {
    return _palette ? _palette->selectedTool() : QString();
}

// Reach of a handle in map units, shrinking as the scale grows: 0.0033 at scale 1 and 0.033 at
// 0.1. The floor of 0.01 keeps it from passing 0.33. handleLength uses the same formula for the
// drawn arrows, so change both together or clicks will no longer match what is seen.
double CartoEditor::handleRadius() const {
    const double s = _gis ? _gis->ScaleAsFloat() : 1;
    return 1 / std::max(s, 0.01) / 300;
}

// Maps a class name, with or without its .pas ending, to a new tool. The tool is bare: it needs
// initFromDictionary before use. An unknown name gives null, which the callers test.
std::unique_ptr<TEditorTool> CartoEditor::makeTool(const QString& className) const {
    const QString c = classOf(className);
    if (c == QLatin1String("TRectangularEmpl"))
        return std::make_unique<TRectangularEmpl>();
    if (c == QLatin1String("TPolygonEmpl"))
        return std::make_unique<TPolygonEmpl>();
    if (c == QLatin1String("TRectangularZone"))
        return std::make_unique<TRectangularZone>();
    if (c == QLatin1String("TPolygonZone"))
        return std::make_unique<TPolygonZone>();
    if (c == QLatin1String("TObjectLine"))
        return std::make_unique<TObjectLine>();
    if (c == QLatin1String("TObjectPoint"))
        return std::make_unique<TObjectPoint>();
    if (c == QLatin1String("TObjectLabel"))
        return std::make_unique<TObjectLabel>();
    return nullptr;
}

// Chooses the layer a new object goes to and sets its type code. A null result has two meanings:
// with a text in refusal the user is to be told why, and with an empty refusal nothing can be
// drawn and nothing is said. onFace is true when the drop is on a columbarium face rather than on
// the map.
gis::TGIS_LayerVector* CartoEditor::layerForClass(const QString& className, const QString& category,
                                                 bool onFace, int& type, QString& refusal) const {
    const QString incompatible = QStringLiteral("Objet non compatible avec un columbarium");
    const QString c = classOf(className);
    refusal.clear();
    type = 0;
    if (c == QLatin1String("TRectangularEmpl") || c == QLatin1String("TPolygonEmpl")) {
        if (category == QLatin1String("Columbarium")) {
            if (onFace) {
                refusal = incompatible;
                return nullptr;
            }
            type = 50;
            return _layerEditingBati;
        }
        // Cases live in the face editor's own layer. On the map this gives null with no message,
        // and type stays 0, the same as for a location.
        if (category == QLatin1String("Case de Columbarium"))
            return onFace && _faceEditor ? _faceEditor->layerCaseColumb() : nullptr; // faces only
        // Locations can be added only while their memory layer exists. The message asks the user
        // to zoom in until the locations appear.
        QVLayerCarto* locations = layerCartoForType(0);
        if (!locations || !locations->getMemLayer()) {
            refusal = QStringLiteral("Veuillez zoomer afin de faire apparaître les emplacements");
            return nullptr;
        }
        if (onFace) {
            refusal = incompatible;
            return nullptr;
        }
        return _layerEditing;
    }
    // Labels are accepted on the map and on a face alike, unlike the zones, lines and points
    // below, which a face refuses.
    if (c == QLatin1String("TObjectLabel")) {
        type = 100;
        if (onFace)
            return _faceEditor ? _faceEditor->layerTextColumb() : nullptr;
        return _layerPointLabel;
    }
    const bool zone = c == QLatin1String("TRectangularZone") || c == QLatin1String("TPolygonZone");
    const bool line = c == QLatin1String("TObjectLine"), point = c == QLatin1String("TObjectPoint");
    if (!zone && !line && !point)
        return nullptr;
    if (onFace) {
        refusal = incompatible;
        return nullptr;
    }
    type = zone ? 130 : line ? 120 : 110;
    return zone ? _layerZoneHabillage : line ? _layerLigneHabillage : _layerPointHabillage;
}

gis::TGIS_LayerVector* CartoEditor::paintedLayer(int type) const {
    // Through the wrappers, which hold the layers as long as the map control lives.
    QVLayerCarto* w = layerCartoForType(type);
    // Points and labels are painted from their original layer, the other types from the memory
    // layer. hookPaint and unhookPaint both go through here, so they reach the same layer for a
    // given type.
    if (type == 100 || type == 110)
        return w && w->getOriginalLayer() ? w->getOriginalLayer().get() : nullptr;
    return w && w->getMemLayer() ? w->getMemLayer().get() : nullptr;
}

// Makes a tool for an object that already exists. An entryName missing from _entries gives an
// empty entry rather than a failure, so the result is null only when the class is unknown.
std::shared_ptr<TEditorTool> CartoEditor::toolFor(const QString& cls, const QString& entryName,
                                                  gis::TGIS_LayerVector* layer, int type) const {
    std::shared_ptr<TEditorTool> tool = makeTool(cls);
    if (tool)
        tool->initFromDictionary(_entries.value(entryName), layer, _mainControl.context(), wrappers(),
                                 _gis, type, _lstIdCartoKm);
    return tool;
}

// Handles a drag from the palette. The call that finds no current shape creates the object, and
// the following calls move it by the distance from ptFirstClic. gisName tells whether the pointer
// is over a face ("GIS_COL") or over the map.
void CartoEditor::drawObjectToXY(const TGIS_Point& ptOrigine, const QString& gisName, int) {
    if (_editorTool && _editorTool->currentShape()) {
        _isModified = true;
        moveObjectToXY(ptOrigine, ptFirstClic);
        ptFirstClic = ptOrigine;
        return;
    }
    const QString name = currentTool();
    if (name.isEmpty() || !_entries.contains(name))
        return;
    const TToolEntry entry = _entries.value(name);
    const QString cls = entry.value(QStringLiteral("class")).toString();
    int type = 0;
    QString refusal;
    gis::TGIS_LayerVector* layer = layerForClass(cls, entry.value(QStringLiteral("category")).toString(),
                                                 gisName == QLatin1String("GIS_COL"), type, refusal);
    if (!layer) {
        // The call is repeated while the pointer moves, so _dragRefused holds the warning back
        // after its first showing. evtMouseUpClick clears it for the next drag.
        if (!refusal.isEmpty() && !_dragRefused)
            dialogs::MessageDlg(refusal, dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK});
        _dragRefused = _dragRefused || !refusal.isEmpty();
        return;
    }
    std::shared_ptr<TEditorTool> tool = makeTool(cls);
    if (!tool)
        return;
    _isModified = true;
    currentMode = emMove;
    tool->initFromDictionary(entry, layer, _mainControl.context(), wrappers(), _gis, type, _lstIdCartoKm);
    try {
        // _editorTool is replaced further down, after the geometry has been made. If this throws,
        // the error is logged and the previous tool stays in place.
        tool->geometryForXY(ptOrigine, 0);
    } catch (const std::exception& e) {
        WriteToLog(QStringLiteral("drawObjectToXY ") + QString::fromUtf8(e.what()));
        return;
    }
    if (gis::TGIS_Shape* twin = tool->currentShapeMem(); twin && gisName == QLatin1String("GIS_COL")) {
        // A case of a face has no twin among the map's locations.
        twin->Layer()->Delete(twin->Uid());
        tool->setCurrentShapeMem(nullptr);
    }
    _editorTool = std::move(tool);
    // Taking the centroid as the reference makes the next call move the object by the distance
    // between its centre and the pointer, so the object becomes centred under the pointer.
    if (_editorTool->currentShape())
        ptFirstClic = _editorTool->currentShape()->Centroid();
    refresh();
}

// Moves the current object by the difference between two map points, not to ptNew itself. With the
// centroid at (10,10), a move from (2,3) to (5,3) puts it at (13,10). Equal points change nothing
// and do not mark the map as modified.
void CartoEditor::moveObjectToXY(const TGIS_Point& ptNew, const TGIS_Point& ptOrigin) {
    if (!_editorTool || ptNew == ptOrigin)
        return;
    _isModified = true;
    gis::TGIS_Shape* s = _editorTool->currentShape();
    if (!s)
        return;
    // Taken before the move, because the place the shape leaves has to be repainted as well as the
    // one it reaches.
    const gis::TGIS_Extent before = s->ProjectedExtent();
    const double dx = ptNew.X - ptOrigin.X, dy = ptNew.Y - ptOrigin.Y;
    auto shift = [dx, dy](gis::TGIS_Shape* t) {
        const TGIS_Point c = t->Centroid();
        t->SetPosition({c.X + dx, c.Y + dy});
    };
    const TGIS_Point c = s->Centroid();
    const TGIS_Point to{c.X + dx, c.Y + dy};
    s->SetPosition(to);
    // The twin is given the same target rather than the same offset, so the two shapes end at one
    // position.
    if (gis::TGIS_Shape* m = _editorTool->currentShapeMem())
        m->SetPosition(to);
    // An existing building carries the locations that lie inside it.
    if (isOldBatiObject() && _batiOldOrigin) {
        // Both lists have to move: this one holds shapes of the memory layer, the next one the
        // same locations in the original layer. gatherBuildingLocations fills them when the
        // building is selected.
        for (gis::TGIS_Shape* t : _selectedEmplBatiOld)
            shift(t);
        for (gis::TGIS_Shape* t : _selectedMemEmplBatiOld)
            shift(t);
    }
    if (_gis) {
        _gis->InvalidateExtent(before);
        _gis->InvalidateExtent(s->ProjectedExtent());
    }
}

// Turns the object by the change of bearing since the last call. The first call after
// _hasRotationLine was cleared only records the bearing, so the object does not jump when the
// handle is grabbed.
void CartoEditor::rotateObjectToXY(const TGIS_Point& pt) {
    if (!_editorTool || !_editorTool->currentShape())
        return;
    _isModified = true;
    gis::TGIS_Shape* s = _editorTool->currentShape();
    const TGIS_Point c = s->Centroid();
    const double angle = bearingOf(pt.X - c.X, pt.Y - c.Y);
    const QString cls = _editorTool->className();
    if (_hasRotationLine && isRectangleTool(cls)) {
        // The formula below turns counter-clockwise for a positive angle while bearings grow
        // clockwise, hence the minus sign. Going from bearing 0 to 90 degrees gives -90, which
        // takes the offset (0,1) to (1,0).
        const double a = -(angle - _rotationAngle);
        // Bearings turn clockwise: a positive change turns the object clockwise.
        std::vector<TGIS_Point> pts = partOf(*s);
        // The last point of the ring repeats the first, so it is dropped before the vertices are
        // turned.
        if (!pts.empty())
            pts.pop_back();
        for (TGIS_Point& p : pts) {
            const double dx = p.X - c.X, dy = p.Y - c.Y;
            p = {c.X + dx * std::cos(a) - dy * std::sin(a), c.Y + dx * std::sin(a) + dy * std::cos(a)};
        }
        _editorTool->setGeometry(pts, true);
    } else if (_hasRotationLine && cls == QLatin1String("TObjectLabel")) {
        // Turns the bearing of the handle into the text's rotation, a quarter turn less and kept
        // positive: a bearing of 45 degrees gives 315, and 180 gives 90. -1 stands for no new
        // value and leaves the field as it is.
        double rotation = -1;
        if (angle > 0 && angle < M_PI / 2)
            rotation = (angle + M_PI + M_PI / 2) * 180 / M_PI;
        else if (angle > M_PI / 2 && angle < 2 * M_PI)
            rotation = (angle - M_PI / 2) * 180 / M_PI;
        // Rounding can give 360, for instance from 359.6; the remainder brings it back to 0.
        if (rotation >= 0 && s->FindField(QStringLiteral("ROTATION")) >= 0)
            s->SetField(QStringLiteral("ROTATION"), int(std::lround(rotation)) % 360);
    } else if (_hasRotationLine && cls == QLatin1String("TObjectPoint")) {
        // A point stores the bearing itself in degrees, without the quarter turn that labels need.
        if (s->FindField(QStringLiteral("POINT_ROTA")) >= 0)
            s->SetField(QStringLiteral("POINT_ROTA"), int(std::lround(angle * 180 / M_PI)) % 360);
    }
    _rotationAngle = angle;
    _hasRotationLine = true;
    repaintCurrentArea();
}

// Rebuilds the first part with a new vertex where ptg lies within tol of a segment. The vertex is
// put on the segment itself, not at ptg, so adding it does not change the outline.
void CartoEditor::addNodeToXY(const TGIS_Point& ptg, double tol) {
    if (!_editorTool || !_editorTool->currentShape())
        return;
    _isModified = true;
    const std::vector<TGIS_Point> pts = partOf(*_editorTool->currentShape());
    std::vector<TGIS_Point> out;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        out.push_back(pts[i]);
        if (distanceToSegment(ptg, pts[i], pts[i + 1]) <= tol) {
            const double dx = pts[i + 1].X - pts[i].X, dy = pts[i + 1].Y - pts[i].Y;
            const double len2 = dx * dx + dy * dy;
            // t is the position along the segment, from 0 at its start to 1 at its end. For
            // (0,0)-(10,0) and a click at (4,0.05), t is 0.4 and the new vertex is (4,0). A
            // segment without length would divide by zero, so t is 0 there.
            const double t = len2 > 0 ? std::clamp(((ptg.X - pts[i].X) * dx + (ptg.Y - pts[i].Y) * dy) / len2, 0.0, 1.0) : 0;
            out.push_back({pts[i].X + t * dx, pts[i].Y + t * dy});
        }
    }
    // The loop copies the start of each segment, so the final vertex still has to be added.
    if (!pts.empty())
        out.push_back(pts.back());
    _editorTool->setGeometry(out, false);
}

// Ends reshaping by dropping the tool. The selected objects and their flags are left alone here;
// the release that follows the press selects again, because edit mode is now off.
void CartoEditor::leaveEditing() {
    _isEditingMode = false;
    _editorTool.reset();
    refresh();
}

// Decides what the following moves will do. The kind of tool sets which handles exist, and the
// order of the tests settles which one wins where they overlap. The position and the held button
// are recorded even without a tool, since evtMouseMove needs them to pan.
void CartoEditor::evtMouseDownClick(const TGIS_Point& ptg, Qt::KeyboardModifiers shift) {
    _lastPointPosition = ptg;
    _leftHeld = true;
    if (!_editorTool)
        return;
    ptFirstClic = ptg;
    gis::TGIS_Shape* s = _editorTool->currentShape();
    if (!s)
        return;
    const double d = handleRadius();
    const std::vector<TGIS_Point> v = partOf(*s);
    const QString cls = _editorTool->className();
    if (isRectangleTool(cls)) {
        currentMode = emIdle;
        // The first vertex is the rotation handle. It is tested before the inside of the shape
        // because half of its reach can lie inside. Outside edit mode a press here does nothing at
        // all.
        if (!v.empty() && near(v[0], ptg, d)) {
            if (_isEditingMode) {
                currentMode = emRotate;
                _hasRotationLine = false;
                rotateObjectToXY(ptg);
            }
            return;
        }
        // This comes before the side and corner handles, so those answer to presses that fall
        // outside the rectangle.
        if (contains(*s, ptg)) {
            currentMode = emMove;
            return;
        }
        if (_isEditingMode) {
            sideNumber = -1;
            // Leaves out the repeated closing point: five stored points give n = 4, and the
            // remainder below joins the last vertex back to the first.
            const size_t n = v.size() > 1 ? v.size() - 1 : v.size();
            for (size_t i = 0; i < n; ++i) {
                if (near(mid(v[i], v[(i + 1) % n]), ptg, d)) {
                    currentMode = emResizeSide;
                    sideNumber = int(i);
                    break;
                }
                // Corners 1 to 3 resize; vertex 0 is kept for rotation. sideNumber stays i, so for
                // a corner it names the side that ends there: corner 3 is passed on as 2.
                if (i < 3 && near(v[i + 1], ptg, d)) {
                    currentMode = emResizeCorner;
                    sideNumber = int(i);
                    break;
                }
            }
        }
        // The press hit neither the rectangle nor a handle, so editing ends.
        if (currentMode == emIdle)
            leaveEditing();
        return;
    }
    if (cls == QLatin1String("TObjectLabel") || cls == QLatin1String("TObjectPoint")) {
        const bool label = cls == QLatin1String("TObjectLabel");
        currentMode = emIdle;
        // These handles work without testing edit mode. The handle is tried first, before the body
        // of the label or symbol.
        if (near(rotationHandle(), ptg, d)) {
            currentMode = emRotate;
            _hasRotationLine = false;
            rotateObjectToXY(ptg);
        } else if (label ? labelHit(*s, ptg) : pointHit(*s, ptg)) {
            currentMode = emMove;
        } else if (label) {
            // Selecting a label turns edit mode on, and evtMouseUpClick does not select while it
            // is on. A press beside the label therefore has to switch it off, or the release could
            // not select anything else.
            _isEditingMode = false;
        }
        return;
    }
    // Polygons, polygonal zones and lines
    const bool line = cls == QLatin1String("TObjectLine");
    currentMode = emIdle;
    if (_isEditingMode) {
        sideNumber = -1;
        // A dragged vertex uses emResizeSide with the vertex index as sideNumber. On a closed ring
        // the closing point equals vertex 0; the loop stops at the first hit, so 0 is the index
        // that is passed.
        for (size_t i = 0; i < v.size(); ++i)
            if (near(v[i], ptg, d)) {
                currentMode = emResizeSide;
                sideNumber = int(i);
                break;
            }
        // Only closed shapes get a vertex added by pressing on an edge; lines skip this step. The
        // reach here is a fixed 0.1 map units and does not follow the scale.
        if (currentMode == emIdle && !line)
            for (size_t i = 0; i + 1 < v.size(); ++i)
                if (distanceToSegment(ptg, v[i], v[i + 1]) <= 0.1) {
                    currentMode = emAddNode;
                    addNodeToXY(ptg, 0.1);
                    break;
                }
    }
    if (currentMode == emIdle && (line ? lineHit(*s, ptg) : contains(*s, ptg))) {
        currentMode = emMove;
        // Selecting now lets the drag that follows act on the object under the pointer. The call
        // can replace _editorTool, so s and v must not be used after it.
        selectObjectForXY(ptg, shift);
    }
    if (currentMode == emIdle)
        leaveEditing();
}

void CartoEditor::evtMouseMove(const TGIS_Point& ptg, Qt::KeyboardModifiers) {
    switch (currentMode) {
    case emRotate: rotateObjectToXY(ptg); break;
    case emMove:
        // emMove can be set without a press on the map, as drawObjectToXY does. Without the held
        // button the mode falls back to idle, so the object does not follow a free pointer.
        if (_leftHeld) {
            moveObjectToXY(ptg, ptFirstClic);
            // Moves are made step by step, so the reference has to advance, or each event would
            // add the whole distance again.
            ptFirstClic = ptg;
        } else {
            currentMode = emIdle;
        }
        break;
    // Used both for a rectangle's side and for a vertex of a polygon or line; the tool itself
    // gives sideNumber its meaning.
    case emResizeSide:
        if (_editorTool)
            _editorTool->redimGeometryForXY(ptg, sideNumber);
        _isModified = true;
        break;
    case emResizeCorner:
        if (_editorTool)
            _editorTool->redimGeometryDiagForXY(ptg, sideNumber);
        _isModified = true;
        break;
    default:
        if (_leftHeld && _gis) {
            const TGIS_Point c = _gis->Center();
            // Panning shifts the centre against the pointer: with the centre at (100,50), a press
            // at (10,10) and the pointer at (12,10), the centre becomes (98,50).
            // _lastPointPosition stays the pressed point, which the shift brings back under the
            // pointer.
            _gis->CenterViewport({c.X - (ptg.X - _lastPointPosition.X), c.Y - (ptg.Y - _lastPointPosition.Y)});
            // Beyond 0.1 map units the gesture counts as a pan, and the release then does not
            // select. A smaller tremble of the hand is still a click.
            if (std::hypot(ptg.X - _lastPointPosition.X, ptg.Y - _lastPointPosition.Y) > 0.1)
                _isPan = true;
        }
        break;
    }
}

// Ends the gesture. Outside edit mode a plain click selects and a pan unselects; in edit mode the
// object stays as it is.
void CartoEditor::evtMouseUpClick(const TGIS_Point& ptg, Qt::KeyboardModifiers shift) {
    currentMode = emIdle;
    _leftHeld = false;
    _dragRefused = false;
    if (!_isEditingMode && !_isPan) {
        // Has to come before the selection. Selecting an existing building records its present
        // position as the one to return to, which would make a refused position the new starting
        // point.
        if (isOldBatiObject())
            restoreOldBuilding();
        selectObjectForXY(ptg, shift);
    } else if (!_isEditingMode) {
        unSelect();
    }
    _isPan = false;
    _hasRotationLine = false;
}

// Puts an existing building back when it was dropped over another building or over a location that
// it did not carry. The caller has checked isOldBatiObject, so _editorTool and its shape exist.
// Without a recorded origin nothing is done.
void CartoEditor::restoreOldBuilding() {
    gis::TGIS_Shape* b = _editorTool->currentShape();
    if (!b || !_batiOldOrigin)
        return;
    bool overlaps = false;
    if (_layerEditingBati)
        for (gis::TGIS_Shape* o : _layerEditingBati->Loop(b->Extent()))
            if (o != b && !o->IsDeleted() && o->Relate(*b, QStringLiteral("T")))
                overlaps = true;
    QVLayerCarto* w = layerCartoForType(0);
    gis::TGIS_LayerVector* locations = w ? w->getOriginalLayer().get() : nullptr;
    if (!overlaps && locations)
        for (gis::TGIS_Shape* o : locations->Loop(b->Extent())) {
            if (o->IsDeleted() || !o->Relate(*b, QStringLiteral("T")))
                continue;
            // The building's own locations moved along with it and would otherwise count as
            // obstacles. _selectedMemEmplBatiOld holds shapes of the original layer, the one
            // searched here, so Uid values can be compared.
            const bool inside = std::any_of(_selectedMemEmplBatiOld.begin(), _selectedMemEmplBatiOld.end(),
                                            [o](gis::TGIS_Shape* t) { return t->Uid() == o->Uid(); });
            if (!inside)
                overlaps = true;
        }
    if (!overlaps)
        return;
    // The move put it over something: it goes back where it was, with its locations.
    b->SetParts(_batiOldOrigin->Parts());
    if (gis::TGIS_Shape* m = _editorTool->currentShapeMem())
        m->SetParts(_batiOldOrigin->Parts());
    if (locations && w)
        for (const auto& copy : _selectedMemEmplBatiOldOrigin) {
            // Each stored copy still has the outline from before the move. Its join value finds
            // the location in the original layer and again in the memory layer, so both return to
            // the same place.
            const QString id = copy->GetField(w->champJointureCouche()).toString();
            if (gis::TGIS_Shape* t =
                    locations->FindFirst(gis::GisWholeWorld(), fieldEqualsText(w->champJointureCouche(), id)))
                t->SetParts(copy->Parts());
            if (w->getMemLayer())
                if (gis::TGIS_Shape* t = w->getMemLayer()->FindFirst(
                        gis::GisWholeWorld(), fieldEqualsText(w->champJointureCouche(), id)))
                    t->SetParts(copy->Parts());
        }
    refresh();
}

void CartoEditor::evtMouseDoubleClick(const TGIS_Point& ptg) {
    editObject(ptg);
}

// Starts reshaping the object under ptg. Lines are tried first, then buildings, locations and
// zones, and the first match wins. Points and labels are not looked for here, as they have no
// shape to edit.
void CartoEditor::editObject(const TGIS_Point& ptg) {
    if (!_gis)
        return;
    // Search tolerance in map units, smaller as the zoom grows: a zoom of 10 gives 0.5. The tiny
    // floor avoids a division by zero.
    const double tol = 5 / std::max(_gis->Zoom(), 1e-9);
    auto memOf = [this](int type) -> gis::TGIS_LayerVector* {
        QVLayerCarto* w = layerCartoForType(type);
        return w && w->getMemLayer() ? w->getMemLayer().get() : nullptr;
    };
    gis::TGIS_Shape* found = nullptr;
    QString cls, entry;
    gis::TGIS_LayerVector* layer = nullptr;
    int type = -1;
    if (auto mem = memOf(120); mem && (found = mem->Locate(ptg, tol))) {
        cls = QStringLiteral("TObjectLine");
        entry = QStringLiteral("polyline");
        layer = _layerLigneHabillage;
        type = 120;
    }
    if (!found)
        if (auto mem = memOf(50))
            if (gis::TGIS_Shape* b = mem->Locate(ptg, tol)) {
                const QString typ = b->GetField(QStringLiteral("OBJECT_TYP")).toString();
                // The return ends the whole search, so a location lying under an existing building
                // is not opened by this click.
                if (typ.isEmpty() || typ.compare(QLatin1String("gestion_3D"), Qt::CaseInsensitive) == 0)
                    return; // an existing building is moved, never reshaped
                cls = typ == QLatin1String("emplacement_rectangulaire_col") ? QStringLiteral("TRectangularEmpl")
                      : typ == QLatin1String("emplacement_polygone_col")    ? QStringLiteral("TPolygonEmpl")
                                                                            : QString();
                // A building of another kind leaves found empty, and the search goes on with
                // locations and zones.
                if (!cls.isEmpty()) {
                    found = b;
                    entry = typ;
                    layer = _layerEditingBati;
                    type = 50;
                }
            }
    for (int t : {0, 130}) {
        if (found)
            break;
        gis::TGIS_LayerVector* mem = memOf(t);
        gis::TGIS_Shape* o = mem ? mem->Locate(ptg, tol) : nullptr;
        if (!o)
            continue;
        const QString typ = o->GetField(QStringLiteral("OBJECT_TYP")).toString();
        // An object whose kind no tool handles is passed over, and the next layer is tried.
        cls = classForKind(t, typ);
        if (cls.isEmpty())
            continue;
        found = o;
        entry = typ;
        layer = t == 0 ? _layerEditing : _layerZoneHabillage;
        type = t;
    }
    if (!found)
        return;
    auto tool = toolFor(cls, entry, layer, type);
    if (!tool)
        return;
    // found comes from a memory layer, so it is handed over as the twin and not as the current
    // shape.
    tool->setCurrentShapeMem(found);
    _editorTool = std::move(tool);
    currentMode = emIdle;
    _isEditingMode = true;
    refresh();
}

// Goes through the same search as a double click, at the centroid of the selected object, so the
// rule that existing buildings are not reshaped holds here as well.
void CartoEditor::editCurrentObject() {
    if (isSelectedObject())
        editObject(_editorTool->currentShape()->Centroid());
}

// Selects the topmost object at ptg, in the order points, labels, lines, buildings, locations,
// zones. Shift adds to the selection; otherwise the new object replaces it. Finding nothing clears
// the selection, which is how a click on empty ground unselects.
void CartoEditor::selectObjectForXY(const TGIS_Point& ptg, Qt::KeyboardModifiers shift) {
    const double tol = _gis ? 5 / std::max(_gis->Zoom(), 1e-9) : 0;
    auto memOf = [this](int type) -> gis::TGIS_LayerVector* {
        QVLayerCarto* w = layerCartoForType(type);
        return w && w->getMemLayer() ? w->getMemLayer().get() : nullptr;
    };
    gis::TGIS_Shape* found = nullptr;
    QString cls, entry;
    gis::TGIS_LayerVector* layer = nullptr;
    int type = -1;
    // direct is set for points and labels, which are found in their original layer and have no
    // twin. oldBati marks an existing building, which is selected alone and takes its locations
    // along.
    bool direct = false, oldBati = false;
    auto take = [&](gis::TGIS_Shape* s, const QString& c, const QString& e, gis::TGIS_LayerVector* l, int t) {
        found = s;
        cls = c;
        entry = e;
        layer = l;
        type = t;
    };
    if (_layerPointHabillage) {
        gis::TGIS_Shape* s = _layerPointHabillage->Locate(ptg, tol);
        // Locate looks near the stored point. The fallback accepts a click anywhere on the drawn
        // symbol, which can be much larger than the tolerance.
        if (!s)
            s = selectedPointHabillage(ptg);
        if (s) {
            take(s, QStringLiteral("TObjectPoint"), s->GetField(QStringLiteral("OBJECT_TYP")).toString(),
                 _layerPointHabillage, 110);
            direct = true;
        }
    }
    if (!found && _layerPointLabel) {
        gis::TGIS_Shape* s = _layerPointLabel->Locate(ptg, tol);
        if (!s)
            s = selectedLabelHabillage(ptg);
        if (s) {
            take(s, QStringLiteral("TObjectLabel"), s->GetField(QStringLiteral("OBJECT_TYP")).toString(),
                 _layerPointLabel, 100);
            direct = true;
        }
    }
    if (!found)
        if (auto mem = memOf(120))
            if (gis::TGIS_Shape* s = mem->Locate(ptg, tol))
                take(s, QStringLiteral("TObjectLine"), s->GetField(QStringLiteral("OBJECT_TYP")).toString(),
                     _layerLigneHabillage, 120);
    if (!found)
        if (auto mem = memOf(50))
            if (gis::TGIS_Shape* s = mem->Locate(ptg, tol)) {
                const QString typ = s->GetField(QStringLiteral("OBJECT_TYP")).toString();
                if (typ.isEmpty() || typ.compare(QLatin1String("gestion_3D"), Qt::CaseInsensitive) == 0) {
                    // An existing building has no drawing tool of its own kind, so the polygon
                    // tool is used with the entry kept for this purpose.
                    take(s, QStringLiteral("TPolygonEmpl"), QString::fromLatin1(k3D), _layerEditingBati, 50);
                    oldBati = true;
                } else if (typ == QLatin1String("emplacement_rectangulaire_col")) {
                    take(s, QStringLiteral("TRectangularEmpl"), typ, _layerEditingBati, 50);
                } else if (typ == QLatin1String("emplacement_polygone_col")) {
                    take(s, QStringLiteral("TPolygonEmpl"), typ, _layerEditingBati, 50);
                }
            }
    for (int t : {0, 130}) {
        if (found)
            break;
        gis::TGIS_LayerVector* mem = memOf(t);
        gis::TGIS_Shape* s = mem ? mem->Locate(ptg, tol) : nullptr;
        const QString typ = s ? s->GetField(QStringLiteral("OBJECT_TYP")).toString() : QString();
        if (s && !classForKind(t, typ).isEmpty())
            take(s, classForKind(t, typ), typ, t == 0 ? _layerEditing : _layerZoneHabillage, t);
    }
    std::shared_ptr<TEditorTool> tool = found ? toolFor(cls, entry, layer, type) : nullptr;
    if (!tool) {
        unSelect();
        return;
    }
    if (direct)
        tool->setCurrentShape(found);
    else
        tool->setCurrentShapeMem(found);
    // Setting the twin may still leave the tool without a current shape. Nothing could be edited
    // then, so the selection is cleared.
    if (!tool->currentShape()) {
        unSelect();
        return;
    }
    QVLayerCarto* wrapper = direct ? nullptr : layerCartoForType(type);
    // An existing building does not enter _selectedObjects, so clearSelection would not reach the
    // flag on its shape. It is cleared here, while _editorTool still points at the old tool,
    // because flagSelected finds the twin through it.
    if (_editorTool && _editorTool->currentShape() && _selectedObjects.empty())
        flagSelected(_editorTool->currentShape(), false);
    _editorTool = tool;
    // Existing buildings stay out of multiple selection, even with Shift. The locations are
    // gathered straight away, so that a later move can carry them and a refused one can be undone.
    if (oldBati) {
        clearSelection();
        if (_palette)
            _palette->setValues(tool->loadAttributes(wrapper), tool->currentShape(), this);
        flagShapeSelected(tool->currentShape());
        _isEditingMode = false;
        gatherBuildingLocations();
        refresh();
        return;
    }
    if (!(shift & Qt::ShiftModifier))
        clearSelection();
    // Tools are made anew for each click, so the shapes are compared and not the tools.
    // Shift-clicking an object that is already selected neither adds it twice nor removes it.
    const bool already = std::any_of(_selectedObjects.begin(), _selectedObjects.end(), [&](const auto& t) {
        return t->currentShape() == tool->currentShape();
    });
    if (!already)
        _selectedObjects.push_back(tool);
    if (_palette) {
        if (_selectedObjects.size() < 2)
            _palette->setValues(tool->loadAttributes(wrapper), tool->currentShape(), this);
        else
            _palette->selectManyObjects(int(_selectedObjects.size()));
    }
    // Has to follow the push_back above: flagShapeSelected reads the size of _selectedObjects to
    // tell a single selection from a multiple one.
    if (!already)
        flagShapeSelected(tool->currentShape());
    // A label can be edited as soon as it is selected. Points keep the mode as it was, and the
    // other kinds leave it until a double click.
    if (classOf(cls) == QLatin1String("TObjectLabel"))
        _isEditingMode = true;
    else if (classOf(cls) != QLatin1String("TObjectPoint"))
        _isEditingMode = false;
    refresh();
}

namespace {

// The layer types that take part in selection: the same six codes that prepareEditingLayers binds.
constexpr int kEditableTypes[] = {0, 50, 100, 110, 120, 130};

// Accepts a null shape and a layer without the field, so callers can pass the result of memTwin
// directly.
void flagField(gis::TGIS_Shape* s, bool on) {
    if (s && s->FindField(QStringLiteral("QV_SELECT")) >= 0)
        s->SetField(QStringLiteral("QV_SELECT"), on);
}

} // namespace

// The twin in the wrapper's memory layer of the object of map id id; none without one.
gis::TGIS_Shape* CartoEditor::memTwin(QVLayerCarto& w, const QString& id) const {
    if (!w.getMemLayer() || id.isEmpty())
        return nullptr;
    // The twin is found by its join value and not by a kept pointer, so this still works after the
    // memory layer has been filled again. An empty id is refused above, as it identifies no
    // object.
    return w.getMemLayer()->FindFirst(gis::GisWholeWorld(), fieldEqualsText(w.champJointureCouche(), id));
}

// Clears the flags in two passes: first through the selected tools, then through the ids kept by
// the wrappers, which also reach twins that no tool points to any longer. _editorTool itself is
// left as it is.
void CartoEditor::clearSelection() {
    for (const auto& t : _selectedObjects) {
        flagSelected(t->currentShape(), false);
        flagField(t->currentShapeMem(), false);
    }
    for (int type : kEditableTypes)
        if (QVLayerCarto* w = layerCartoForType(type)) {
            for (const QString& id : w->getSelectedIds())
                flagField(memTwin(*w, id), false);
            w->setSelectedIds({});
        }
    _selectedObjects.clear();
}

// Each editable layer keeps the map ids of its selected objects, their memory twins flagged.
void CartoEditor::flagShapeSelected(gis::TGIS_Shape* shape) {
    for (int type : kEditableTypes) {
        QVLayerCarto* w = layerCartoForType(type);
        if (!w)
            continue;
        // Layers are compared by name because the viewer's location layer can be another object
        // than the wrapper's original, although both have the same name.
        const bool mine = shape && shape->Layer() && w->getOriginalLayer() &&
                          shape->Layer()->Name == w->getOriginalLayer()->Name;
        const QString id = mine ? shape->GetField(w->champJointureCouche()).toString() : QString();
        QStringList ids = w->getSelectedIds();
        // With a single selection the earlier id is dropped in each layer, and only the layer that
        // owns the shape receives the new one. With several objects the other layers keep their
        // ids.
        if (_selectedObjects.size() < 2) {
            if (!ids.isEmpty()) {
                flagField(memTwin(*w, ids.first()), false);
                ids.clear();
            }
            if (mine) {
                ids << id;
                flagField(memTwin(*w, id), true);
            }
        } else if (mine) {
            if (!ids.contains(id))
                ids << id;
            flagField(memTwin(*w, id), true);
        } else if (!shape) {
            for (const QString& old : ids)
                flagField(memTwin(*w, old), false);
            ids.clear();
        }
        w->setSelectedIds(ids);
    }
    flagSelected(shape, true);
}

// Records what an existing building has to carry. _selectedEmplBatiOld receives shapes of the
// memory layer, _selectedMemEmplBatiOld those of the original layer, and
// _selectedMemEmplBatiOldOrigin copies of the latter. The lists are cleared first, so without a
// selected building all of them end up empty.
void CartoEditor::gatherBuildingLocations() {
    _selectedEmplBatiOld.clear();
    _selectedMemEmplBatiOld.clear();
    _selectedMemEmplBatiOldOrigin.clear();
    _batiOldOrigin.reset();
    gis::TGIS_Shape* b = isSelectedObject() ? _editorTool->currentShape() : nullptr;
    if (!b)
        return;
    QVLayerCarto* w = layerCartoForType(0);
    if (w && w->getMemLayer())
        for (gis::TGIS_Shape* s : w->getMemLayer()->Loop(b->Extent()))
            if (!s->IsDeleted() && s->Relate(*b, QStringLiteral("T")))
                _selectedEmplBatiOld.push_back(s);
    if (w && w->getOriginalLayer())
        for (gis::TGIS_Shape* s : w->getOriginalLayer()->Loop(b->Extent()))
            if (!s->IsDeleted() && s->Relate(*b, QStringLiteral("T"))) {
                _selectedMemEmplBatiOld.push_back(s);
                // Copied before any move, as restoreOldBuilding puts the locations back from these
                // outlines.
                _selectedMemEmplBatiOldOrigin.push_back(s->CreateCopy());
            }
    // Also serves as a sign: moveObjectToXY and restoreOldBuilding do their work on the locations
    // only when this copy exists.
    _batiOldOrigin = b->CreateCopy();
}

gis::TGIS_Shape* CartoEditor::selectedPointHabillage(const TGIS_Point& ptg) const {
    if (!_layerPointHabillage)
        return nullptr;
    // The box of 50 map units on each side only limits which shapes are visited; pointHit makes
    // the decision from the drawn size.
    const gis::TGIS_Extent around = gis::GisExtent(ptg.X - 50, ptg.Y - 50, ptg.X + 50, ptg.Y + 50);
    for (gis::TGIS_Shape* s : _layerPointHabillage->Loop(around))
        if (!s->IsDeleted() && near(s->Centroid(), ptg, 50) && pointHit(*s, ptg))
            return s;
    return nullptr;
}

gis::TGIS_Shape* CartoEditor::selectedLabelHabillage(const TGIS_Point& ptg) const {
    if (!_layerPointLabel)
        return nullptr;
    // The same search box as for points; labelHit then decides from the text as it is drawn.
    const gis::TGIS_Extent around = gis::GisExtent(ptg.X - 50, ptg.Y - 50, ptg.X + 50, ptg.Y + 50);
    for (gis::TGIS_Shape* s : _layerPointLabel->Loop(around))
        if (!s->IsDeleted() && near(s->Centroid(), ptg, 50) && labelHit(*s, ptg)) {
            WriteToLog(QStringLiteral("[selectObjectForXY] selectedLabelHabillage found shp"));
            return s;
        }
    return nullptr;
}

bool CartoEditor::pointHit(const gis::TGIS_Shape& s, const TGIS_Point& p) const {
    // The symbol as it is drawn (5 pixels when its size gives none): a click on it hits.
    const int n = pictogramPixels(_gis, s.GetField(QStringLiteral("POINT_SIZE")).toDouble());
    // The diameter is the drawn size, so half of it is the reach: a symbol of 20 pixels answers
    // within 10 pixels of its centre, converted to map units.
    return near(s.Centroid(), p, pixelsToMap(_gis, n) / 2);
}

// Tests the distance to a segment along the text, so a turned label is hit where it is seen. The
// font comes from the same function as the one used for painting, which keeps the two in step.
bool CartoEditor::labelHit(const gis::TGIS_Shape& s, const TGIS_Point& p) const {
    const QFontMetrics m(dressingLabelFont(s, _gis));
    const double W = pixelsToMap(_gis, m.horizontalAdvance(s.GetField(QStringLiteral("TEXT")).toString()));
    const double H = pixelsToMap(_gis, m.height());
    const double rota = s.GetField(QStringLiteral("ROTATION")).toDouble() * M_PI / 180;
    const TGIS_Point c = s.Centroid();
    // The text runs across the centroid in the direction of its rotation.
    const TGIS_Point a = pointAtBearing(c, rota, 0.7 * W / 2), b = pointAtBearing(c, rota + M_PI, 0.7 * W / 2);
    // The strip is narrower than the text: a label 100 pixels wide and 20 high gives a segment of
    // 35 pixels each way from the centre and a reach of 6 pixels around it.
    return distanceToSegment(p, a, b) <= H / 2 * 0.6;
}

bool CartoEditor::lineHit(const gis::TGIS_Shape& s, const TGIS_Point& p) const {
    const std::vector<TGIS_Point> v = partOf(s);
    if (v.size() < 2)
        return false;
    const double scale = _gis ? _gis->ScaleAsFloat() : 1;
    const double ppi = _gis ? _gis->PixelsPerInch() : 96;
    double w = std::abs(s.GetField(QStringLiteral("OUT_WIDTH")).toDouble());
    // A line with no stored width still needs a reach, so 0 counts as 1.
    if (w == 0)
        w = 1;
    // The reach follows scale, width and screen density: scale 0.01, width 10 and 96 pixels per
    // inch give 5.76, rounded to 6 pixels and then turned into map units.
    const double r = pixelsToMap(_gis, int(std::lround(scale * w * ppi * 0.6)));
    return distanceToSegment(p, v.front(), v.back()) <= r;
}

// Labels and points compute their own handle position. Other tools have none and get the point
// (0,0), so call this only while a label or point tool is current.
TGIS_Point CartoEditor::rotationHandle() const {
    if (auto* l = dynamic_cast<TObjectLabel*>(_editorTool.get()))
        return l->handPointToRotate(_gis);
    if (auto* pt = dynamic_cast<TObjectPoint*>(_editorTool.get()))
        return pt->handPointToRotate(_gis);
    return {};
}

// Marks a shape and, when it belongs to the current tool, its twin as well. The twin is the one
// painted for most types, so without it the selection would not show on the map.
void CartoEditor::flagSelected(gis::TGIS_Shape* shape, bool on) {
    if (!shape)
        return;
    if (shape->FindField(QStringLiteral("QV_SELECT")) >= 0)
        shape->SetField(QStringLiteral("QV_SELECT"), on);
    if (_editorTool && _editorTool->currentShape() == shape && _editorTool->currentShapeMem() &&
        _editorTool->currentShapeMem()->FindField(QStringLiteral("QV_SELECT")) >= 0)
        _editorTool->currentShapeMem()->SetField(QStringLiteral("QV_SELECT"), on);
}

void CartoEditor::unSelect() {
    if (_palette)
        _palette->selectNoObject();
    // The flag is cleared before clearShapes, since afterwards the tool no longer knows its
    // shapes. The tool object itself remains, without a shape.
    if (_editorTool) {
        flagSelected(_editorTool->currentShape(), false);
        _editorTool->clearShapes();
    }
    _isEditingMode = false;
    clearSelection();
    refresh();
}

void CartoEditor::deleteTools() {
    _editorTool.reset();
    unSelect();
}

// Codes 46 and 8 both delete the selection. They ask for a tool only; deleteSelectedObject checks
// whether it has a shape.
void CartoEditor::evtKeyDownClick(quint16 key, Qt::KeyboardModifiers) {
    if (_editorTool && (key == 46 || key == 8)) {
        deleteSelectedObject();
        refresh();
    }
}

// With Control, 67 copies and 86 pastes, and neither goes on to the movement below. Codes 37 to 40
// shift the object by 0.1 map units along one axis.
void CartoEditor::evtKeyUpClick(quint16 key, Qt::KeyboardModifiers shift) {
    if (shift & Qt::ControlModifier) {
        if (key == 67)
            copyCurrentShape();
        else if (key == 86)
            pasteObject();
        if (key == 67 || key == 86)
            return;
    }
    if (!_editorTool || !_editorTool->currentShape())
        return;
    const TGIS_Point c = _editorTool->currentShape()->Centroid();
    TGIS_Point to = c;
    switch (key) {
    case 37: to.X -= 0.1; break;
    case 39: to.X += 0.1; break;
    case 38: to.Y += 0.1; break;
    case 40: to.Y -= 0.1; break;
    default: return;
    }
    // Start and target differ by the step alone, so this works as a tiny drag, and an existing
    // building takes its locations with it.
    moveObjectToXY(to, c);
}

// Keeps a copy of the selected shape for pasteObject. With nothing selected, or with an existing
// building, the earlier copy is dropped; with several objects a warning is shown and the earlier
// copy is kept.
void CartoEditor::copyCurrentShape() {
    if (!isSelectedObject()) {
        _currentShapeCopy.reset();
        return;
    }
    if (_selectedObjects.size() > 1) {
        dialogs::MessageDlg(QStringLiteral("Vous ne pouvez pas copier plusieurs objets sélectionnés"),
                            dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK});
        return;
    }
    if (isOldBatiObject()) {
        _currentShapeCopy.reset();
        return;
    }
    gis::TGIS_Shape* s = _editorTool->currentShape();
    _currentShapeCopy = s->CreateCopy();
    // Uid and layer identify the source later: duplicateCopiedShape uses them to recognise a first
    // paste, and deleteOne to drop the copy when its source is deleted.
    _copyUid = s->Uid();
    _copyLayer = s->Layer();
    _ptCopyReference = s->Centroid();
}

// Makes a duplicate at the source's place, moves it to the free place found for it, and selects
// it.
void CartoEditor::pasteObject() {
    if (!_currentShapeCopy)
        return;
    // duplicateCopiedShape takes layer, type and fields from the current shape. With nothing
    // selected, the object at the copy's place is selected first; if there is none, nothing is
    // pasted.
    if (!isSelectedObject())
        selectObjectForXY(_currentShapeCopy->Centroid(), Qt::NoModifier);
    if (!isSelectedObject())
        return;
    const TGIS_Point target = duplicateCopiedShape();
    if (!isSelectedObject())
        return;
    moveObjectToXY(target, _editorTool->currentShape()->Centroid());
    // Read before the two selections below, because they replace the tool. The first, at (0,0),
    // clears the selection when nothing lies there; the second then selects the pasted object
    // afresh and fills the palette with its values.
    const TGIS_Point at = _editorTool->currentShape()->Centroid();
    selectObjectForXY(TGIS_Point{0, 0}, Qt::NoModifier);
    selectObjectForXY(at, Qt::NoModifier);
}

// Creates the duplicate, makes it the tool's current shape, and returns the point where its centre
// should go. The new shape still has the outline of the copy; pasteObject does the moving.
// Requires a copy and a current shape.
TGIS_Point CartoEditor::duplicateCopiedShape() {
    gis::TGIS_Shape* S = _editorTool->currentShape();
    const gis::TGIS_Shape& C = *_currentShapeCopy;
    const TGIS_Point R = _ptCopyReference;
    // Starting value for shapes with fewer than four points, such as a short line: one map unit
    // further on both axes.
    TGIS_Point T{R.X + 1, R.Y + 1};
    // The source itself is still selected, so this is a first paste and a free place beside it has
    // to be found.
    if (S->Uid() == _copyUid && S->Layer() == _copyLayer) {
        const std::vector<TGIS_Point> v = partOf(C);
        if (v.size() >= 4) {
            // Vertex pairs of the four sides, in the order in which the directions are tried.
            static const int pairs[4][2] = {{2, 3}, {0, 1}, {3, 0}, {1, 2}};
            bool placed = false;
            for (int j = 0; j <= 10 && !placed; ++j)
                for (int q = 0; q < 4 && !placed; ++q) {
                    const TGIS_Point M = mid(v[pairs[q][0]], v[pairs[q][1]]);
                    // Going twice the distance from the centre to a side's middle puts the copy
                    // against that side. With the centre at (0,0) and the middle at (1,0), j = 0
                    // gives (2,0) and j = 1 gives (4,0). When all 44 trials are taken, the last
                    // place is kept.
                    T = {R.X + 2 * (j + 1) * (M.X - R.X), R.Y + 2 * (j + 1) * (M.Y - R.Y)};
                    const auto trial = C.CreateCopy();
                    trial->SetPosition(T);
                    bool taken = false;
                    // A place is taken when the trial overlaps a location, a building, a line or a
                    // zone that is not deleted. Points and labels are not counted as obstacles.
                    for (int type : {0, 50, 120, 130}) {
                        QVLayerCarto* w = layerCartoForType(type);
                        if (!w || !w->getOriginalLayer())
                            continue;
                        for (gis::TGIS_Shape* o : w->getOriginalLayer()->Loop(trial->Extent()))
                            if (!o->IsDeleted() && o->Relate(*trial, QStringLiteral("T")))
                                taken = true;
                    }
                    placed = !taken;
                }
        }
    } else {
        const TGIS_Point c = S->Centroid();
        // The previous copy is selected, so the row goes on by the same step: with the reference
        // at (0,0) and this copy at (2,0), the next goes to (4,0), and (2,0) becomes the
        // reference. No search for a free place is made here.
        T = {c.X + (c.X - R.X), c.Y + (c.Y - R.Y)};
        _ptCopyReference = c;
    }
    QVLayerCarto* target = nullptr;
    for (int type : {0, 50, 120, 130}) {
        QVLayerCarto* w = layerCartoForType(type);
        // Points and labels are not in this list, so they find no target and take the simpler
        // branch at the end.
        if (w && w->getOriginalLayer() && S->Layer() && w->getOriginalLayer()->Name == S->Layer()->Name)
            target = w;
    }
    if (target) {
        _isModified = true;
        // One id serves both shapes made below. It is what ties the object to its twin, so it must
        // be drawn once and not once per shape.
        const QString id = TEditorTool::NewID(target->typeLayerKalmora());
        const QString join = target->champJointureCouche();
        const bool line = S->ShapeType() == gis::gisShapeTypeArc;
        auto make = [&](gis::TGIS_LayerVector* layer, bool memory) -> gis::TGIS_Shape* {
            gis::TGIS_Shape* n = layer->CreateShape(S->ShapeType());
            n->SetParts(C.Parts());
            TEditorToolAccess::set(n, join, id);
            TEditorToolAccess::set(n, QStringLiteral("OBJECT_TYP"), S->GetField(QStringLiteral("OBJECT_TYP")));
            if (line) {
                TEditorToolAccess::set(n, QStringLiteral("OUT_WIDTH"), S->GetField(QStringLiteral("OUT_WIDTH")));
                TEditorToolAccess::set(n, QStringLiteral("COLOR"), S->GetField(QStringLiteral("COLOR")));
            } else if (memory) {
                // Marks the copy as free in the memory layer, which is where isIndexedTool looks.
                // A location copied from an occupied one can therefore be deleted.
                TEditorToolAccess::set(n, QStringLiteral("OCCUPATION"), -1);
            }
            return n;
        };
        // The tool's own layer is preferred, since for locations it can be the viewer's layer
        // rather than the wrapper's original.
        gis::TGIS_LayerVector* own = _editorTool->layerEditing() ? _editorTool->layerEditing()
                                                                 : target->getOriginalLayer().get();
        gis::TGIS_Shape* made = make(own, false);
        if (target->getMemLayer()) {
            // The twin is set first. The shape just made is assigned only when that has left the
            // tool without a current shape.
            _editorTool->setCurrentShapeMem(make(target->getMemLayer().get(), true));
            if (!_editorTool->currentShape())
                _editorTool->setCurrentShape(made);
        } else {
            // Without a memory layer there is no twin. The tool's old shapes are cleared, or its
            // twin would still belong to the source.
            _editorTool->clearShapes();
            _editorTool->setCurrentShape(made);
        }
    } else if (S->Layer()) {
        _isModified = true;
        _editorTool->setCurrentShape(S->Layer()->AddShape(C));
    }
    repaintCurrentArea();
    return T;
}

bool CartoEditor::isSelectedObject() const {
    return _editorTool && _editorTool->currentShape();
}

// Gives (0,0) when nothing is selected, so ask isSelectedObject first where the difference
// matters.
TGIS_Point CartoEditor::selectedObjectCentroid() const {
    return isSelectedObject() ? _editorTool->currentShape()->Centroid() : TGIS_Point{};
}

bool CartoEditor::isIndexedObject() const {
    return _editorTool && isIndexedTool(*_editorTool);
}

// Tells whether the object is protected from deletion. A case answers from its own occupancy, a
// location from that of its memory twin, and shapes of other layers are never indexed.
bool CartoEditor::isIndexedTool(const TEditorTool& tool) const {
    gis::TGIS_Shape* s = tool.currentShape();
    if (!s || !s->Layer())
        return false;
    if (s->Layer()->Name.compare(QLatin1String("QVEditingLayerCase"), Qt::CaseInsensitive) == 0)
        return occupiedOrUnknown(s);
    // Compared by name, as in flagShapeSelected. What is not a location has no occupancy to look
    // up.
    if (!_layerEditing || s->Layer()->Name != _layerEditing->Name)
        return false;
    QVLayerCarto* w = layerCartoForType(0);
    gis::TGIS_Shape* twin = nullptr;
    if (w && w->getMemLayer())
        twin = w->getMemLayer()->FindFirst(
            gis::GisWholeWorld(),
            fieldEqualsText(w->champJointureCouche(), s->GetField(w->champJointureCouche()).toString()));
    // Without a known occupancy the location counts as occupied: it is never deleted blindly.
    return occupiedOrUnknown(twin);
}

bool CartoEditor::isBatiObject() const {
    return isSelectedObject() && _layerEditingBati &&
           _editorTool->currentShape()->Layer() == _layerEditingBati &&
           _editorTool->currentShape()->GetField(QStringLiteral("OBJECT_TYP")).toString().compare(
               QLatin1String("gestion_3D"), Qt::CaseInsensitive) != 0;
}

// An existing building is one whose kind is empty or gestion_3D. It can be moved with its
// locations, but it is not reshaped or copied, and it has its own path for deletion.
bool CartoEditor::isOldBatiObject() const {
    if (!isSelectedObject() || !_layerEditingBati || _editorTool->currentShape()->Layer() != _layerEditingBati)
        return false;
    const QString t = _editorTool->currentShape()->GetField(QStringLiteral("OBJECT_TYP")).toString();
    return t.isEmpty() || t.compare(QLatin1String("gestion_3D"), Qt::CaseInsensitive) == 0;
}

// Three cases: several objects, an existing building with its locations, or one ordinary object.
// Each asks for confirmation, and each refuses when something occupied would be lost.
void CartoEditor::deleteSelectedObject() {
    if (!_editorTool)
        return;
    const auto warnIndexed = [] {
        dialogs::MessageDlg(QStringLiteral("Cet objet est indexé, vous ne pouvez pas le supprimer"),
                            dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK});
    };
    const auto ask = [](const QString& text) {
        return dialogs::MessageDlg(text, dialogs::mtConfirmation,
                                   dialogs::MsgDlgButtons{dialogs::mbYes, dialogs::mbNo}) == dialogs::mrYes;
    };
    if (_selectedObjects.size() > 1) {
        if (!ask(QStringLiteral("Voulez-vous supprimer tous les objets sélectionnés ?")))
            return;
        // The whole set is checked before the first deletion, so one indexed object stops the
        // operation and nothing is half deleted.
        for (const auto& t : _selectedObjects)
            if (isIndexedTool(*t))
                return warnIndexed();
        const auto tools = _selectedObjects;
        for (const auto& t : tools) {
            // deleteOne works on _editorTool, so each tool is made the current one in turn. The
            // loop runs over a copy of the list, which keeps the tools alive meanwhile.
            _editorTool = t;
            if (t->currentShape() && !isOldBatiObject())
                deleteOne();
        }
        _selectedObjects.clear();
        return;
    }
    if (!_editorTool->currentShape())
        return;
    if (isOldBatiObject()) {
        if (!ask(QStringLiteral("Voulez-vous supprimer cet objet ?")))
            return;
        // Gathered again, because locations may have been added or moved since the building was
        // selected.
        gatherBuildingLocations();
        // A building goes with the locations inside it: never while one of them is occupied,
        // or while their occupancy cannot be read.
        QVLayerCarto* w = layerCartoForType(0);
        // Occupancy is stored in the memory layer. Locations found in the original layer without a
        // memory layer to consult cannot be judged, and that counts as a refusal.
        const bool unknown = !_selectedMemEmplBatiOld.empty() && (!w || !w->getMemLayer());
        const bool occupied = std::any_of(_selectedEmplBatiOld.begin(), _selectedEmplBatiOld.end(),
                                          [](gis::TGIS_Shape* s) { return occupiedOrUnknown(s); });
        // Fewer shapes in the memory layer than in the original one means that the occupancy of
        // some location was not seen: with three originals and two twins the building is kept.
        if (unknown || occupied || _selectedEmplBatiOld.size() < _selectedMemEmplBatiOld.size())
            return warnIndexed();
        _isModified = true;
        // Taken before the deletion, as the shape cannot give its extent afterwards and the area
        // must still be repainted.
        const gis::TGIS_Extent e = _editorTool->currentShape()->ProjectedExtent();
        _editorTool->deleteCurrentShape();
        if (w)
            for (gis::TGIS_Shape* loc : _selectedEmplBatiOld) {
                // The id is read first, because the loop below deletes loc itself from the memory
                // layer. The same location is then removed from the original layer and from the
                // editing layer.
                const QString id = loc->GetField(w->champJointureCouche()).toString();
                for (auto layer : {w->getMemLayer(), w->getOriginalLayer()})
                    if (layer)
                        if (gis::TGIS_Shape* t =
                                layer->FindFirst(gis::GisWholeWorld(), fieldEqualsText(w->champJointureCouche(), id)))
                            layer->Delete(t->Uid());
                if (_layerEditing)
                    if (gis::TGIS_Shape* t = _layerEditing->FindFirst(
                            gis::GisWholeWorld(), fieldEqualsText(w->champJointureCouche(), id)))
                        _layerEditing->Delete(t->Uid());
            }
        // These lists point at shapes that have just been deleted, so they must not outlive this
        // step.
        _selectedEmplBatiOld.clear();
        _selectedMemEmplBatiOld.clear();
        _selectedMemEmplBatiOldOrigin.clear();
        _batiOldOrigin.reset();
        if (_palette)
            _palette->selectNoObject();
        _editorTool->clearShapes();
        _isEditingMode = false;
        if (_gis)
            _gis->InvalidateExtent(e);
        return;
    }
    if (isIndexedObject())
        return warnIndexed();
    if (!ask(QStringLiteral("Voulez-vous supprimer cet objet ?")))
        return;
    deleteOne();
}

// Deletes the current object without asking. The caller has made sure that _editorTool has a shape
// and that the object may go.
void CartoEditor::deleteOne() {
    _isModified = true;
    gis::TGIS_Shape* s = _editorTool->currentShape();
    // The copy is dropped with its source, so pasteObject no longer offers an object that was
    // deleted.
    if (_currentShapeCopy && s->Uid() == _copyUid && s->Layer() == _copyLayer)
        _currentShapeCopy.reset();
    // Extent and flag are handled before the deletion, since both need the shape.
    const gis::TGIS_Extent e = s->ProjectedExtent();
    flagSelected(s, false);
    _editorTool->deleteCurrentShape();
    if (_palette)
        _palette->selectNoObject();
    _editorTool->clearShapes();
    _isEditingMode = false;
    if (_gis)
        _gis->InvalidateExtent(e);
}

// Applies what the user changed in the palette: origin has the values shown before, result those
// after. Only keys present in both whose text differs are written, so untouched fields keep their
// stored form. It then reloads the palette from the shape and refreshes the map.
void CartoEditor::validateObject(const TAttributes& origin, const TAttributes& result) {
    if (!_editorTool || !_editorTool->currentShape())
        return;
    const int type = layerTypeOfTool(origin.value(QStringLiteral("TOOL")).toString());
    QVLayerCarto* target = layerCartoForType(type);
    if (type < 0 || !target)
        return;
    gis::TGIS_Shape* s = _editorTool->currentShape();
    static const QStringList fields{"NUM_EMPL", "LIBELLE", "POINT_SIZE", "POINT_ROTA", "SIZE",
                                    "ROTATION", "COLOR", "TEXT", "OUT_COLOR", "OUT_PATTER",
                                    "PATTERN", "OUT_WIDTH"};
    // Writes the text to the shape and to its twin, so that what is painted agrees with what is
    // saved. NUM_EMPL is the palette's name for the number; the wrapper gives the real field name
    // in the layer.
    auto setText = [&](const QString& name, const QString& text) {
        const QString field = name == QLatin1String("NUM_EMPL") ? layerCartoForType(0)->champNumEmpl() : name;
        for (gis::TGIS_Shape* t : {s, _editorTool->currentShapeMem()})
            if (t && t->FindField(field) >= 0)
                t->SetField(field, text);
    };
    for (auto it = origin.begin(); it != origin.end(); ++it) {
        if (!result.contains(it.key()))
            continue;
        const QString oldText = it.value().toString(), newText = result.value(it.key()).toString();
        // The comparison ignores case, so changing only capitals counts as no change.
        if (oldText.compare(newText, Qt::CaseInsensitive) == 0)
            continue;
        const double o = qvcarto::TObjString(oldText).ToDouble(), n = qvcarto::TObjString(newText).ToDouble();
        if (it.key() == QLatin1String("EMPL_ROTATION")) {
            if (std::abs(o - n) < 1e-9)
                continue;
            // Old minus new, because the formula below turns counter-clockwise while the rotation
            // shown grows clockwise: going from 10 to 40 gives -30 degrees, a clockwise turn of
            // 30.
            const double a = (o - n) * M_PI / 180;
            const TGIS_Point c = s->Centroid();
            std::vector<TGIS_Point> pts = partOf(*s);
            if (!pts.empty())
                pts.pop_back();
            for (TGIS_Point& p : pts) {
                const double dx = p.X - c.X, dy = p.Y - c.Y;
                p = {c.X + dx * std::cos(a) - dy * std::sin(a), c.Y + dx * std::sin(a) + dy * std::cos(a)};
            }
            _editorTool->setGeometry(pts, true);
            continue;
        }
        if (it.key() == QLatin1String("EMPL_HEIGHT") || it.key() == QLatin1String("EMPL_WIDTH")) {
            if (std::abs(o - n) < 1e-9)
                continue;
            const std::vector<TGIS_Point> pts = partOf(*s);
            // Only a rectangle, with at most five stored points, can be resized from its measures.
            // Height changes the long edges and width the short ones, by the difference: from 2 to
            // 2.5 passes 0.5.
            if (pts.size() <= 5) {
                const auto out = resized(pts, n - o, it.key() == QLatin1String("EMPL_HEIGHT"));
                if (!out.empty())
                    _editorTool->setGeometry(out, true);
            }
            continue;
        }
        // Keys outside this list, such as TOOL, describe the object to the palette and are not
        // written to the layer.
        if (!fields.contains(it.key()))
            continue;
        if (it.key() == QLatin1String("NUM_EMPL")) {
            // 0 is refused as a location number. The continue skips this value alone; the other
            // changes are still applied.
            if (newText == QLatin1String("0")) {
                dialogs::MessageDlg(QStringLiteral("La valeur du numéro d'emplacement doit être différente de 0"),
                                    dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK});
                continue;
            }
            setText(it.key(), newText);
        } else if (it.key() == QLatin1String("OUT_WIDTH")) {
            // The width is stored as a number where the other fields are stored as text, and an
            // empty entry becomes 0.
            for (gis::TGIS_Shape* t : {s, _editorTool->currentShapeMem()})
                if (t && t->FindField(it.key()) >= 0)
                    t->SetField(it.key(), qvcarto::strToFloatAnySep(newText.isEmpty() ? "0" : newText));
        } else {
            setText(it.key(), newText);
        }
    }
    if (_palette)
        _palette->setValues(_editorTool->loadAttributes(target), s, this);
    _isModified = true;
    _mainControl.refreshMap();
}

// Writes a wrapper's original layer as a shapefile into the Edition folder beside its source, and
// returns the path. A wrapper that is missing, or has no file or layer, gives an empty string and
// no error. Failures are thrown, for saveObjects to report.
QString CartoEditor::exportLayerToEdition(QVLayerCarto* wrapper, gis::TGIS_ShapeType type) {
    if (!wrapper || wrapper->getShapeFilePath().isEmpty() || !wrapper->getOriginalLayer())
        return {};
    const QFileInfo info(wrapper->getShapeFilePath());
    const QDir folder(info.absoluteDir().filePath(QStringLiteral("Edition")));
    QString base = info.fileName();
    const QString ext = info.suffix();
    // Takes off the ending: plan.shp gives plan, from which the names of the shapefile and its
    // companion files are formed.
    if (!ext.isEmpty())
        base.remove(QLatin1Char('.') + ext, Qt::CaseInsensitive);
    if (!folder.exists() && !QDir().mkpath(folder.path()))
        throw std::runtime_error(("Impossible de créer le dossier : " + folder.path()).toStdString());
    // The new files go to a folder of their own first, so a failed save leaves the previous
    // ones whole.
    const QString staging = folder.filePath(QStringLiteral(".") + base + QStringLiteral(".nouveau"));
    // Removes what an interrupted save may have left, so that old pieces do not mix with the new
    // files.
    QDir(staging).removeRecursively();
    QDir().mkpath(staging);
    gis::TGIS_LayerVector& original = *wrapper->getOriginalLayer();
    // Selection is a state of the screen, so it is cleared before the export and does not end up
    // in the saved file.
    if (original.FindField(QStringLiteral("QV_SELECT")) >= 0)
        for (gis::TGIS_Shape* s : original.Loop(gis::GisWholeWorld(), QStringLiteral("QV_SELECT = true")))
            s->SetField(QStringLiteral("QV_SELECT"), false);
    const QString staged = QDir(staging).filePath(base + QStringLiteral(".shp"));
    try {
        gis::TGIS_LayerSHP out;
        out.Build(staged, original.Extent(), type, gis::gisDimensionXY);
        out.Name = wrapper->getLibelle();
        out.ImportLayer(original, gis::GisWholeWorld(), type, QString(), false);
        out.SaveData();
        // Called when the new files are complete and the old ones still in place. An exception
        // thrown here also leaves the previous files whole.
        if (beforeReplace)
            beforeReplace(base);
    } catch (...) {
        QDir(staging).removeRecursively();
        throw;
    }
    // The old files have to go first, because QFile::rename does not overwrite an existing file.
    // The pattern covers the companions as well, such as plan.dbf beside plan.shp.
    for (const QFileInfo& old : folder.entryInfoList({base + QStringLiteral(".*")}, QDir::Files))
        QFile::remove(old.filePath());
    for (const QFileInfo& made : QDir(staging).entryInfoList(QDir::Files))
        QFile::rename(made.filePath(), folder.filePath(made.fileName()));
    QDir(staging).removeRecursively();
    return folder.filePath(base + QStringLiteral(".shp"));
}

// Exports the layers in turn. On a failure the message is shown and _isModified stays set, so
// unLoadEditor will still offer to save.
void CartoEditor::saveObjects() {
    try {
        for (int type : {0, 50, 130, 120})
            exportLayerToEdition(layerCartoForType(type), gis::gisShapeTypePolygon);
        exportLayerToEdition(layerCartoForType(100), gis::gisShapeTypePoint);
        exportLayerToEdition(layerCartoForType(110), gis::gisShapeTypePoint);
        exportLayerToEdition(layerCartoForType(120), gis::gisShapeTypeArc);
        exportLayerToEdition(layerCartoForType(130), gis::gisShapeTypePolygon);
    } catch (const std::exception& e) {
        dialogs::MessageDlg(QStringLiteral("L'enregistrement de la carte a échoué : ") + QString::fromUtf8(e.what()),
                            dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
        return;
    }
    // _saveModif is what unLoadEditor returns, so it is set only after the exports have gone
    // through.
    _saveModif = true;
    _isModified = false;
}

// Describes the selected object as a list of one dictionary, with its number, its map id and the
// codes of the areas it lies in. The list is empty without a selection or without a location
// wrapper, since the wrapper supplies the field names.
QList<qvcarto::TDictObjString> CartoEditor::selectedObjectAttributes() const {
    if (!isSelectedObject())
        return {};
    QVLayerCarto* w = layerCartoForType(0);
    if (!w)
        return {};
    gis::TGIS_Shape* s = _editorTool->currentShape();
    qvcarto::TDictObjString d;
    d.insert(QStringLiteral("NUM_EMPL"), qvcarto::TObjString(s->GetField(w->champNumEmpl()).toString()));
    d.insert(QStringLiteral("ID_CARTO_EMPL"),
             qvcarto::TObjString(s->GetField(w->champJointureCouche()).toString()));
    const TAttributes areas = _editorTool->currentShapeLocation();
    for (int i = 1; i <= 6; ++i) {
        // An area is usable when it has exactly three parts, of which the second is the code. An
        // incomplete one is left out rather than sent empty.
        const QStringList area = areas.value(QStringLiteral("FLD_EMPL_DECOUP_LIB%1").arg(i)).toStringList();
        if (area.size() == 3)
            d.insert(QStringLiteral("FLD_EMPL_DECOUP_CODE%1").arg(i), qvcarto::TObjString(area.at(1)));
    }
    return {d};
}

void CartoEditor::notifyNewLocation(gis::TGIS_Shape* shape) {
    _mainControl.SendMsgForCreateNewEmpl(shape);
}

// One check window at a time: when there is one, it is shown and brought to the front instead of
// opening another.
void CartoEditor::openCheckMap() {
    if (_checkMap) {
        _checkMap->show();
        _checkMap->raise();
        return;
    }
    QWidget* owner = _mainControl.panel() ? _mainControl.panel()->window() : nullptr;
    auto* check = new TFrm_CheckMap(owner);
    check->setAttribute(Qt::WA_DeleteOnClose);
    check->initCheckMap(this);
    _checkMap = check;
    check->show();
    if (_gis) {
        const QPoint origin = _gis->mapToGlobal(QPoint(0, 0));
        // Centres the window across the viewer and keeps its own height on the screen. This comes
        // after show, so that the window's width is the one on screen.
        check->move(origin.x() + int(std::lround((_gis->width() - check->width()) / 2.0)), check->y());
    }
}

void CartoEditor::closeEditing() {
    // unLoadEditor sets _isClosed, so a late request to close does not ask the host to leave edit
    // mode a second time.
    if (!_isClosed)
        _mainControl.editingMode(false);
}

// The memory layer can have new contents after the view has changed, so its paint handler is
// checked and the tool's twin is looked up again by map id. Keeping the old pointer could leave
// the tool on a shape that is gone.
void CartoEditor::gisExtentChange() {
    hookPaint();
    if (!_editorTool || !_editorTool->currentShape())
        return;
    QVLayerCarto* w = layerCartoForType(_editorTool->layerType());
    if (!w || !w->getMemLayer())
        return;
    const QString id = _editorTool->currentMapId();
    _editorTool->setCurrentShapeMem(
        w->getMemLayer()->FindFirst(gis::GisWholeWorld(), fieldEqualsText(w->champJointureCouche(), id)));
}

// Puts this class's painting in place of the layers' own handlers. It can be called repeatedly:
// the tag marks layers that are already hooked, and layers that are absent now are tried again at
// the next change of view.
void CartoEditor::hookPaint() {
    for (int type : {0, 50, 120, 130, 100, 110}) {
        gis::TGIS_LayerVector* l = paintedLayer(type);
        if (!l || l->Tag == 0x45444954) // absent or already hooked
            continue;
        // Saved once per type, so a memory layer that is created anew does not replace the handler
        // kept for unhookPaint.
        if (!_savedPaint.contains(type))
            _savedPaint.insert(type, l->OnPaintShape);
        l->Tag = 0x45444954;
        // The handler captures this, so unhookPaint must run while the editor still exists; both
        // the destructor and unLoadEditor call it.
        l->OnPaintShape = [this, type](gis::TGIS_LayerVector* layer, gis::TGIS_Shape* s) {
            paintShape(type, layer, s);
        };
    }
}

// Gives each tagged layer its saved handler back. A layer without the tag is left alone, as its
// handler is not ours. The map of handlers is then emptied, so a second call does nothing.
void CartoEditor::unhookPaint() {
    for (auto it = _savedPaint.begin(); it != _savedPaint.end(); ++it) {
        gis::TGIS_LayerVector* l = paintedLayer(it.key());
        if (l && l->Tag == 0x45444954) {
            l->OnPaintShape = it.value();
            l->Tag = 0;
        }
    }
    _savedPaint.clear();
}

namespace {

bool selectedField(const gis::TGIS_Shape& s) {
    return s.GetField(QStringLiteral("QV_SELECT")).toBool();
}

// "$RRGGBB" or "#RRGGBB", red first; black when the text is no colour.
QColor colourField(const gis::TGIS_Shape& s, const char* field) {
    try {
        const uint32_t c = qvcarto::hexToColor(s.GetField(QLatin1String(field)).toString());
        // hexToColor returns red in the lowest byte: "#FF8000" gives 0x0080FF, which is read here
        // as red 255, green 128 and blue 0.
        return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    } catch (...) {
        return Qt::black;
    }
}

int intField(const gis::TGIS_Shape& s, const char* field) {
    return s.GetField(QLatin1String(field)).toInt();
}

// Writes both the selected and the plain look, so a shape that is no longer selected gets its
// solid fill back at the next paint.
void selectionStyle(gis::TGIS_Shape& s) {
    const bool on = selectedField(s);
    s.Params().Area.Pattern = on ? gis::gisBsFDiagonal : gis::gisBsSolid;
    s.Params().Area.OutlineWidth = on ? -2 : 2;
}

// A stroke of length d from p at a bearing relative to the reference direction, with its head.
void drawArrow(QPainter& painter, const gis::GisViewport& vp, const TGIS_Point& p, double reference,
               double relative, double d, const std::function<void(const QString&)>& log = {}) {
    const double dir = reference + relative;
    const TGIS_Point e = pointAtBearing(p, dir, d);
    const QPointF se = vp.mapToScreen(e);
    painter.drawLine(vp.mapToScreen(p), se);
    // Each head stroke starts at the tip and runs back beside the shaft, a third of its length.
    // For an arrow pointing at bearing 0 the two strokes go towards 225 and 135, the lower left
    // and the lower right.
    for (double head : {225.0, 135.0}) {
        const TGIS_Point h = pointAtBearing(e, dir + head * M_PI / 180, d / 3);
        painter.drawLine(se, vp.mapToScreen(h));
        if (log) {
            log(QStringLiteral("[layerPaintShapeLabelPoint.createArrow] pt1.X=%1 pt1.Y=%2").arg(e.X).arg(e.Y));
            log(QStringLiteral("[layerPaintShapeLabelPoint.createArrow] pt2.X=%1 pt2.Y=%2").arg(h.X).arg(h.Y));
        }
    }
}

double bearingOf(const TGIS_Point& a, const TGIS_Point& b) {
    // The arguments are swapped compared with an ordinary angle: 0 points along Y and values grow
    // clockwise, so from (0,0) to (1,0) the result is a quarter turn.
    return std::atan2(b.X - a.X, b.Y - a.Y);
}

} // namespace

// Tells whether the shape being painted is the one in the tool. When a twin exists it is the one
// painted, so the current shape is compared only for tools without a twin, such as those of points
// and labels.
bool CartoEditor::isToolShape(gis::TGIS_Shape* shape) const {
    if (!_editorTool || !shape)
        return false;
    return shape == _editorTool->currentShapeMem() ||
           (!_editorTool->currentShapeMem() && shape == _editorTool->currentShape());
}

// Length of the drawn arrows in map units, equal to the reach that handleRadius gives to clicks.
double CartoEditor::handleLength() const {
    const double s = _gis ? _gis->ScaleAsFloat() : 1;
    return 1 / std::max(s, 0.01) / 300;
}

// Entry point of the paint handlers: picks the drawing by layer type, by tool and by whether this
// shape is being edited. Handles appear only on the tool's own shape in edit mode; points and
// labels decide about theirs in their own methods.
void CartoEditor::paintShape(int type, gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape) {
    if (!shape)
        return;
    const QString cls = _editorTool ? _editorTool->className() : QString();
    const bool edited = _isEditingMode && isToolShape(shape);
    switch (type) {
    case 110:
        layerPaintShapePoint(layer, shape);
        return;
    case 100:
        layerPaintShapeLabelPoint(layer, shape);
        return;
    case 120:
        if (edited)
            layerPaintShapeLine(layer, shape);
        else
            layerPaintShapeLineDefault(shape);
        return;
    case 130:
        if (!edited) {
            layerPaintShapeZoneDefault(shape);
            return;
        }
        // A zone being edited goes on to the common code below and is drawn with the same handles
        // as a location.
        break;
    default:
        break;
    }
    const bool bati = type == 50;
    if (edited && isRectangleTool(cls))
        bati ? layerPaintShapeRectangleBati(layer, shape) : layerPaintShapeRectangle(layer, shape);
    else if (edited)
        bati ? layerPaintShapePolygonBati(layer, shape) : layerPaintShapePolygon(layer, shape);
    else
        bati ? layerPaintShapePolygonDefaultBati(shape) : layerPaintShapePolygonDefault(shape);
}

// Prepares the theme of a building: a chart when its fields add up to something, otherwise the
// name as a label. It sets parameters only, so it has to run before Draw.
void CartoEditor::layerPaintShapeChartBati(gis::TGIS_Shape* shape) {
    gis::TGIS_ParamsSection& p = shape->Params();
    const QString legend = !p.Chart.Legend.isEmpty() ? p.Chart.Legend : p.Render.Chart;
    if (legend.isEmpty())
        return; // no theme on the buildings
    int total = 0;
    // The legend lists the field names separated by colons. NAME is left out, as it is not a
    // count: "NAME:A:B" adds up A and B.
    for (const QString& f : legend.split(QLatin1Char(':')))
        if (!f.isEmpty() && f.compare(QLatin1String("NAME"), Qt::CaseInsensitive) != 0)
            total += shape->GetField(f).toInt();
    p.Label.Visible = true;
    if (total > 0) {
        // The radius of a circle with the same perimeter, so that the chart fits the building: a
        // perimeter of 62.8 gives 10 map units. It is then turned into pixels and limited to 60.
        const double r = shape->Perimeter() / (2 * M_PI);
        if (r <= 0 || !_gis) {
            p.Chart.Size = 1;
        } else {
            const QPointF a = _gis->MapToScreenF({0, 0}), b = _gis->MapToScreenF({r, 0});
            p.Chart.Size = -std::min(int(std::lround(std::hypot(a.x() - b.x(), a.y() - b.y()))), 60);
        }
    } else {
        p.Label.Field.clear();
        p.Label.Value =
            QStringLiteral("<B><FONT SIZE=\"12\" NAME=\"Comic Sans MS\" COLOR=NAVY>{NAME:$}</FONT></B>");
        p.Label.Position = gis::gisLabelPositionMiddleCenter;
    }
}

void CartoEditor::layerPaintShapePolygonDefaultBati(gis::TGIS_Shape* shape) {
    selectionStyle(*shape);
    layerPaintShapeChartBati(shape);
    shape->Draw();
}

void CartoEditor::layerPaintShapeRectangleBati(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape) {
    selectionStyle(*shape);
    layerPaintShapeChartBati(shape);
    shape->Draw();
    // The handles are drawn after the shape, or its fill would cover them.
    drawRectangleHandles(layer, shape);
}

void CartoEditor::layerPaintShapePolygonBati(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape) {
    selectionStyle(*shape);
    layerPaintShapeChartBati(shape);
    shape->Draw();
    drawVertexHandles(layer, shape, true);
}

void CartoEditor::layerPaintShapePolygonDefault(gis::TGIS_Shape* shape) {
    selectionStyle(*shape);
    shape->Draw();
}

void CartoEditor::layerPaintShapeRectangle(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape) {
    selectionStyle(*shape);
    shape->Draw();
    drawRectangleHandles(layer, shape);
}

void CartoEditor::layerPaintShapePolygon(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape) {
    selectionStyle(*shape);
    shape->Draw();
    drawVertexHandles(layer, shape, true);
}

void CartoEditor::layerPaintShapeLineDefault(gis::TGIS_Shape* shape) {
    gis::TGIS_ParamsLine& line = shape->Params().Line;
    line.Color = colourField(*shape, "COLOR");
    // The width goes in as a negative number, as do the other sizes taken from the fields.
    // Selection is shown by the dashes below, so colour and width stay those of the line.
    line.Width = -intField(*shape, "OUT_WIDTH");
    line.OutlineWidth = 0;
    line.Style = selectedField(*shape) ? gis::gisPsDash : gis::gisPsSolid;
    shape->Draw();
}

void CartoEditor::layerPaintShapeLine(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape) {
    layerPaintShapeLineDefault(shape);
    drawVertexHandles(layer, shape, false);
}

void CartoEditor::layerPaintShapeZoneDefault(gis::TGIS_Shape* shape) {
    gis::TGIS_ParamsArea& area = shape->Params().Area;
    const bool on = selectedField(*shape);
    area.Color = colourField(*shape, "COLOR");
    area.OutlineColor = colourField(*shape, "OUT_COLOR");
    const bool clear = shape->GetField(QStringLiteral("PATTERN")).toString() == QLatin1String("TRANSPARENT");
    // Selection takes precedence over the zone's own pattern, so a transparent zone still shows
    // when it is selected. The same goes for its outline width below.
    area.Pattern = on ? gis::gisBsFDiagonal : clear ? gis::gisBsClear : gis::gisBsSolid;
    area.OutlineStyle =
        shape->GetField(QStringLiteral("OUT_PATTER")).toString() == QLatin1String("TRANSPARENT") ? gis::gisPsClear
                                                                                                : gis::gisPsSolid;
    area.OutlineWidth = on ? -2 : -intField(*shape, "OUT_WIDTH");
    shape->Draw();
}

// Returns the symbol for a picture name and keeps it in _dictSymb, since this is called for each
// point at each repaint. An empty name gives null.
std::shared_ptr<gis::TGIS_SymbolAbstract> CartoEditor::pictureFor(const QString& image, bool selected) {
    if (image.isEmpty())
        return nullptr;
    QString name = image;
    if (selected) {
        const QFileInfo f(image);
        const QString ext = f.suffix().isEmpty() ? QString() : QStringLiteral(".") + f.suffix();
        // The selected look has its own file: tree.png becomes tree_select.png, and a name without
        // an ending becomes tree_select.
        name = image.left(image.size() - ext.size()) + QStringLiteral("_select") + ext;
    }
    auto it = _dictSymb.find(name);
    if (it != _dictSymb.end())
        return it.value();
    const QString path = QFileInfo(_jsonPath).absoluteDir().filePath(QStringLiteral("icones/") + name);
    std::shared_ptr<gis::TGIS_SymbolAbstract> symbol;
    const QImage picture = rtl::ReadBoundedPicture(path);
    if (!picture.isNull())
        symbol = std::make_shared<gis::TGIS_SymbolPicture>(path, picture);
    // A missing picture is remembered too: the drawn marker stands in for it.
    _dictSymb.insert(name, symbol);
    return symbol;
}

void CartoEditor::layerPaintShapePoint(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape) {
    gis::TGIS_ParamsMarker& marker = shape->Params().Marker;
    const bool on = selectedField(*shape);
    const double rota = shape->GetField(QStringLiteral("POINT_ROTA")).toDouble() * M_PI / 180;
    const auto symbol = pictureFor(shape->GetField(QStringLiteral("IMAGE")).toString(), on);
    // The size comes from the same function that pointHit uses, so the area that answers a click
    // is the one that is drawn.
    marker.Size = -pictogramPixels(_gis, shape->GetField(QStringLiteral("POINT_SIZE")).toDouble());
    marker.SmartSize = 0;
    marker.SymbolRotate = rota;
    if (symbol) {
        marker.SetSymbol(symbol);
    } else {
        // No picture: a highlighted circle of the same size.
        marker.SetSymbol(nullptr);
        marker.Symbol.clear();
        marker.Style = gis::gisMarkerStyleCircle;
        marker.Color = QApplication::palette().color(QPalette::Highlight);
        marker.OutlineColor = on ? QColor(Qt::blue) : marker.Color.darker();
    }
    shape->Draw();
    // Arrows are shown as soon as a point is in the tool, without testing edit mode, which matches
    // evtMouseDownClick.
    if (isToolShape(shape))
        drawRotationArrows(layer, shape);
}

// Sets every property of the label from the shape's fields, draws it, then adds the selection box
// and the rotation arrows. The font is the one that labelHit measures.
void CartoEditor::layerPaintShapeLabelPoint(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape) {
    gis::TGIS_ParamsLabel& label = shape->Params().Label;
    const QFont font = dressingLabelFont(*shape, _gis);
    label.Field = QStringLiteral("TEXT");
    label.Value.clear();
    label.Visible = true;
    label.FontName = font.family();
    label.FontBold = font.bold();
    label.FontItalic = font.italic();
    label.FontUnderline = font.underline();
    label.FontStrikeOut = font.strikeOut();
    // The kit's label size is in points: the font's pixel height at the viewer's density.
    const double ppi = _gis ? _gis->PixelsPerInch() : 96;
    // A point is 1/72 of an inch, so a font of 16 pixels at 96 pixels per inch gives 12. The lower
    // limit of 1 keeps a very small text from having no size.
    label.FontSize = std::max(1, int(std::lround(font.pixelSize() * 72.0 / ppi)));
    label.Rotate = shape->GetField(QStringLiteral("ROTATION")).toDouble() * M_PI / 180;
    label.Color = label.FontColor = colourField(*shape, "COLOR");
    label.Position = gis::gisLabelPositionMiddleCenter;
    label.Allocator = false;
    const QFontMetrics m(font);
    const QString text = shape->GetField(QStringLiteral("TEXT")).toString();
    const int w = m.horizontalAdvance(text), h = m.height();
    // Ten pixels are added to the measured text, five on each side. The box drawn below uses the
    // same figures and has to change with them.
    label.Width = -(w + 10);
    label.Height = -(h + 10);
    const bool on = selectedField(*shape);
    label.OutlineWidth = on ? -2 : 0;
    label.OutlineColor = Qt::blue;
    label.Pattern = gis::gisBsClear;
    if (shape->ShapeType() == gis::gisShapeTypePoint)
        shape->Params().Marker.Size = 0; // the text alone
    shape->Draw();
    gis::GisPainter* gp = layer->currentPainter();
    if (on && gp && shape->GetNumPoints() > 0) {
        // The box outline, turned with the text about its point.
        QPainter& p = gp->painter();
        p.save();
        const QPointF c = gp->viewport().mapToScreen(shape->GetPoint(0, 0));
        // The origin is moved to the label's point before turning, so the box turns about that
        // point, and the rectangle is centred on zero. save and restore keep this out of the
        // shapes painted next.
        p.translate(c);
        p.rotate(-label.Rotate * 180 / M_PI);
        p.setPen(QPen(Qt::blue, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(-(w + 10) / 2.0, -(h + 10) / 2.0, w + 10, h + 10));
        p.restore();
    }
    if (isToolShape(shape))
        drawRotationArrows(layer, shape);
}

void CartoEditor::drawRotationArrows(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape) {
    gis::GisPainter* gp = layer->currentPainter();
    if (!gp)
        return;
    QPainter& p = gp->painter();
    p.save();
    p.setPen(QPen(Qt::black, 2));
    const TGIS_Point h = rotationHandle();
    // The direction from the centre to the handle. The two arrows are drawn at right angles to it,
    // one each way, to show that the object turns. The handle comes from _editorTool, so this is
    // called only for the tool's own shape.
    const double ref = bearingOf(shape->Centroid(), h);
    const double d = handleLength();
    const auto log = [this](const QString& t) { WriteToLog(t); };
    drawArrow(p, gp->viewport(), h, ref, M_PI / 2, d, log);
    drawArrow(p, gp->viewport(), h, ref, -M_PI / 2, d, log);
    p.restore();
}

// Draws the handles that evtMouseDownClick tests: rotation at the first vertex, sides at their
// middles, and corners at the other three vertices. Without a painter or with fewer than four
// points nothing is drawn.
void CartoEditor::drawRectangleHandles(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape) {
    gis::GisPainter* gp = layer->currentPainter();
    const std::vector<TGIS_Point> v = partOf(*shape);
    if (!gp || v.size() < 4)
        return;
    const gis::GisViewport& vp = gp->viewport();
    QPainter& p = gp->painter();
    p.save();
    const double d = handleLength();
    // Rotation: two curved arrows at the first vertex, going either way.
    p.setPen(QPen(QColor(128, 0, 128), 2));
    // Each curve is ten short strokes of d / 10, and nine of them turn by a further 5.6 degrees,
    // about 51 in all. sense mirrors the curve to the other side.
    for (int sense : {1, -1}) {
        TGIS_Point prev = v[1], cur = v[0];
        double dir = bearingOf(prev, cur) + sense * 135 * M_PI / 180;
        for (int i = 0; i < 10; ++i) {
            if (i > 0)
                dir += sense * M_PI / 32;
            const TGIS_Point next = pointAtBearing(cur, dir, d / 10);
            p.drawLine(vp.mapToScreen(cur), vp.mapToScreen(next));
            prev = cur;
            cur = next;
        }
        const QPointF se = vp.mapToScreen(cur);
        for (double head : {225.0, 135.0})
            p.drawLine(se, vp.mapToScreen(pointAtBearing(cur, dir + head * M_PI / 180, d / 3)));
    }
    // Sides: arrows both ways at each side's middle.
    p.setPen(QPen(QColor(0, 0, 128), 2));
    // Five stored points of a closed rectangle give four sides, so the repeated closing point
    // needs no special care here.
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        const TGIS_Point m = mid(v[i], v[i + 1]);
        const double ref = bearingOf(v[i], v[i + 1]);
        drawArrow(p, vp, m, ref, M_PI / 2, d);
        drawArrow(p, vp, m, ref, -M_PI / 2, d);
    }
    // Corners: arrows outwards and inwards at three corners.
    p.setPen(QPen(QColor(0, 128, 128), 2));
    // With five points i goes from 0 to 2, which marks vertices 1 to 3. Vertex 0 is left to
    // rotation, as in the press handler.
    for (size_t i = 0; i + 2 < v.size(); ++i) {
        const double ref = bearingOf(v[i], v[i + 1]);
        // The two bearings differ by half a turn, so the arrows lie on one diagonal line through
        // the corner.
        drawArrow(p, vp, v[i + 1], ref, -M_PI / 4, d);
        drawArrow(p, vp, v[i + 1], ref, 3 * M_PI / 4, d);
    }
    p.restore();
}

void CartoEditor::drawVertexHandles(gis::TGIS_LayerVector* layer, gis::TGIS_Shape* shape, bool closed) {
    gis::GisPainter* gp = layer->currentPainter();
    std::vector<TGIS_Point> v = partOf(*shape);
    if (!gp || v.empty())
        return;
    // The closing point of a ring lies on the first vertex and would draw its circle twice. An
    // open line keeps its last point, which is a vertex of its own.
    if (closed && v.size() > 1)
        v.pop_back();
    const double s = _gis ? _gis->ScaleAsFloat() : 1;
    // Radius of the circles in screen units, growing with the scale: 0.2 gives 20, and the floor
    // of 0.08 keeps it at 8 or more.
    const double b = std::lround(std::max(s, 0.08) * 100);
    QPainter& p = gp->painter();
    p.save();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QBrush(Qt::black, Qt::DiagCrossPattern));
    for (const TGIS_Point& pt : v)
        p.drawEllipse(gp->viewport().mapToScreen(pt), b, b);
    p.restore();
}

void CartoEditor::repaintCurrentArea() {
    if (_gis && isSelectedObject()) {
        const gis::TGIS_Extent e = _editorTool->currentShape()->ProjectedExtent();
        // The margin of 20 map units takes in the handles and arrows, which are drawn outside the
        // shape's own extent.
        _gis->InvalidateExtent(gis::GisExtent(e.XMin - 20, e.YMin - 20, e.XMax + 20, e.YMax + 20));
    }
}

void CartoEditor::refresh() {
    if (_gis)
        _gis->Invalidate();
}

// Returns true when no face window is left open. close can be turned down by the window itself, in
// which case it is still visible and the answer is false.
bool CartoEditor::closeFaceEditor() {
    QWidget* window = _faceEditor ? _faceEditor->faceWindow() : nullptr;
    if (!window || !window->isVisible())
        return true;
    window->close();
    return !window->isVisible();
}

// Ends edit mode and tells the host whether the map was saved since initFromJSON. The order
// matters: saving needs the layers as they stand, deleteTools still uses the palette, and the
// paint handlers go last.
bool CartoEditor::unLoadEditor() {
    // An open face window asks for its own changes before edit mode ends.
    closeFaceEditor();
    if (_isModified &&
        dialogs::MessageDlg(QStringLiteral("Voulez-vous sauvegarder vos modifications ?"),
                            dialogs::mtConfirmation,
                            dialogs::MsgDlgButtons{dialogs::mbYes, dialogs::mbNo}) == dialogs::mrYes) {
        saveObjects();
        QVLayerCarto* bati = layerCartoForType(50);
        if (bati && !bati->getShapeFilePath().isEmpty() && bati->getOriginalLayer()) {
            const QDir folder(QFileInfo(bati->getShapeFilePath()).absoluteDir().filePath(QStringLiteral("Columbarium")));
            // Names of the face files that still have a building: id 12 gives colomb_12.json.
            // Files of that pattern without a living building are removed, since their building
            // was deleted during editing.
            QStringList expected;
            for (const auto& s : bati->getOriginalLayer()->Items())
                if (!s->IsDeleted() &&
                    s->GetField(QStringLiteral("OBJECT_TYP")).toString().compare(QLatin1String("gestion_3D"),
                                                                                 Qt::CaseInsensitive) != 0)
                    expected << QStringLiteral("colomb_") + s->GetField(bati->champJointureCouche()).toString() +
                                    QStringLiteral(".json");
            for (const QFileInfo& f : folder.entryInfoList({QStringLiteral("colomb_*.json")}, QDir::Files))
                if (!expected.contains(f.fileName()))
                    QFile::remove(f.filePath());
        }
    }
    deleteTools();
    _isClosed = true;
    if (_palette) {
        _palette->hide();
        _palette->deleteLater();
        _palette = nullptr;
    }
    unhookPaint();
    return _saveModif;
}

// Opens the faces of the selected columbarium in the face editor. It does nothing unless such a
// building is selected and a face editor is available.
void CartoEditor::loadFaceEditor() {
    QVLayerCarto* bati = layerCartoForType(50);
    if (!isBatiObject() || !bati || !cartoServices().faceEditor)
        return;
    gis::TGIS_Shape* building = _editorTool->currentShape();
    _dictAttrColumb = _editorTool->currentShapeLocation();
    exportLayerToEdition(bati, gis::gisShapeTypePolygon);
    const QString label = building->GetField(bati->champLibelleCouche()).toString();
    const QString id = building->GetField(bati->champJointureCouche()).toString();
    // The face files lie in the folder of the buildings' shapefile; when there is no such file,
    // the project's folder is taken.
    QString folder = QFileInfo(bati->getShapeFilePath()).absolutePath();
    if (bati->getShapeFilePath().isEmpty())
        folder = QFileInfo(_mainControl.params().value(QStringLiteral("ZAZ_PROJET"))).absolutePath();
    if (_palette) {
        // Remembered so that faceEditorClosed can bring the palette back to where the user was.
        _lastCategorySelector = _palette->cmbCategorie->currentText();
        _palette->loadCategory(QStringLiteral("Case de Columbarium"));
    }
    // The face editor is made once and used again for later buildings, so its callbacks are
    // connected here a single time. initForEditing below then gives it the building to show.
    if (!_faceEditor) {
        _faceEditor = cartoServices().faceEditor(_mainControl.panel() ? _mainControl.panel()->window() : nullptr);
        if (!_faceEditor)
            return;
        // A drop on a face runs through the same method as one on the map; the name GIS_COL makes
        // it choose the face's layer.
        _faceEditor->drawObject = [this](const TGIS_Point& p) { drawObjectToXY(p, QStringLiteral("GIS_COL"), 0); };
        _faceEditor->newCaseId = [] { return TEditorTool::NewID(0); };
        _faceEditor->setUpTool = [this](TEditorTool& tool, gis::TGIS_ViewerWnd* face, int type) {
            // The shape is read before initFromDictionary and set again after it, so the tool
            // keeps its object while it receives its entry, layer and viewer.
            gis::TGIS_Shape* s = tool.currentShape();
            const QString kind = s ? s->GetField(QStringLiteral("OBJECT_TYP")).toString() : QString();
            tool.initFromDictionary(_entries.value(kind), s ? s->Layer() : nullptr, _mainControl.context(),
                                    wrappers(), face, type, _lstIdCartoKm);
            tool.setCurrentShape(s);
        };
        _faceEditor->OnSelectionChanged = [this](const std::shared_ptr<TEditorTool>& tool, int count) {
            // The tool selected on the face becomes the editor's own, so the palette and the
            // deletion rules act on the case or label chosen there.
            _editorTool = tool;
            if (!_palette)
                return;
            if (!tool || !tool->currentShape() || count == 0)
                _palette->selectNoObject();
            else if (count >= 2)
                _palette->selectManyObjects(count);
            else
                _palette->setValues(tool->loadAttributes(tool->layerType() == 100 ? nullptr : layerCartoForType(0)),
                                    tool->currentShape(), this);
        };
        _faceEditor->OnFaceEditorClosed = [this] { faceEditorClosed(); };
        _faceEditor->OnDragLeft = [this] {
            if (_palette)
                _palette->selectNoObject();
        };
    }
    QWidget* window = _faceEditor->faceWindow();
    QVLayerCarto* locations = layerCartoForType(0);
    _faceEditor->initForEditing({id, label, folder + QLatin1Char('/'),
                                 locations ? locations->champJointureCouche() : QString(), locations,
                                 layerCartoForType(1), _mainControl.columbRequests()});
    if (_gis) {
        // Nine tenths of the viewer's size. The resize comes first, because the line below centres
        // the window by its new width.
        window->resize(int(std::lround(0.9 * _gis->width())), int(std::lround(0.9 * _gis->height())));
        window->move(int(std::lround((_gis->width() - window->width()) / 2.0)), 35);
    }
    window->show();
    if (_palette)
        _palette->selectNoObject();
    // The building is let go, so that actions taken while the faces are open do not fall on it.
    _editorTool->clearShapes();
}

// Called when the face window closes. The tool may still hold a shape of the face, so it is
// dropped, and the palette returns to the category that was shown before.
void CartoEditor::faceEditorClosed() {
    if (_faceEditor)
        _faceEditor->unSelect();
    _editorTool.reset();
    if (_palette && !_lastCategorySelector.isEmpty())
        _palette->loadCategory(_lastCategorySelector);
    refresh();
}

} // namespace mapdeck

namespace mapdeck {
TFormObjectSelector* CartoEditor::palette() const {
    return _palette.data();
}
} // namespace mapdeck
