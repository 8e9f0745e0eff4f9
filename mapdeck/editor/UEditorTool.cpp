#include "UEditorTool.h"

#include "GisLayerVector.h"
#include "GisViewerWnd.h"
#include "ULayerCarto.h"
#include "UQVUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <stdexcept>

namespace mapdeck {

namespace {
struct IdPool {
    QMap<int, QStringList> free;
    QMap<int, int> next; // types 0, 50, 120, 130; 0 means not set
    // The arguments of the last rebuild, for the refill of a list that runs empty.
    std::vector<QVLayerCarto*> layers;
    QStringList kmIds;
    bool refillable = false;
};
IdPool& pool() {
    static IdPool p;
    return p;
}
constexpr double kTwoPi = 2 * M_PI;
} // namespace

QString fieldEqualsText(const QString& field, const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return field + QStringLiteral(" = '") + quoted + QLatin1Char('\'');
}

double bearingOf(double dx, double dy) {
    double b = std::atan2(dx, dy);
    if (b < 0)
        b += kTwoPi;
    return b;
}

int sideOf(const gis::TGIS_Point& p, const gis::TGIS_Point& q, const gis::TGIS_Point& r) {
    const double cross = (q.X - p.X) * (r.Y - p.Y) - (q.Y - p.Y) * (r.X - p.X);
    return cross < 0 ? 1 : cross > 0 ? -1 : 0;
}

double distanceToSegment(const gis::TGIS_Point& p, const gis::TGIS_Point& a,
                         const gis::TGIS_Point& b) {
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.X - (a.X + t * dx), p.Y - (a.Y + t * dy));
}

void TEditorTool::initFromDictionary(const TToolEntry& dict, gis::TGIS_LayerVector* layerEditing,
                                     qvcarto::TUserContext*,
                                     const std::vector<QVLayerCarto*>& listLayersCarto,
                                     gis::TGIS_ViewerWnd* gis, int layerType,
                                     const QStringList& lstIdCartoKm) {
    _dict = dict;
    _layerEditing = layerEditing;
    _listLayersCarto = listLayersCarto;
    _gis = gis;
    _layerType = layerType;
    _lstIdCartoKm = lstIdCartoKm;
    QVLayerCarto* w = parametersForLayer(layerType);
    _memLayer = w && w->getMemLayer() ? w->getMemLayer().get() : nullptr;
}

QMap<QString, QString> TEditorTool::parameterTexts(const QString& key) const {
    QMap<QString, QString> out;
    const QString text = _dict.value(QStringLiteral("parameters")).toMap().value(key).toString();
    if (text.trimmed().isEmpty())
        return out;
    try {
        const qvcarto::TDictObjString d = qvcarto::flatJsonToDictionary(text);
        for (auto it = d.begin(); it != d.end(); ++it)
            out.insert(it.key().trimmed(), it.value().ToString().trimmed());
    } catch (const std::exception&) {
        // A key written twice: the entry keeps its defaults.
    }
    return out;
}

int TEditorTool::integerOf(const QString& text) {
    try {
        return qvcarto::TObjString(text).ToInteger();
    } catch (const std::exception&) {
        return 0;
    }
}

void TEditorTool::setFieldIfAny(gis::TGIS_Shape* s, const QString& field, const QVariant& value) {
    if (s && s->FindField(field) >= 0)
        s->SetField(field, value);
}

QVLayerCarto* TEditorTool::parametersForLayer(int codeLayer) const {
    for (QVLayerCarto* w : _listLayersCarto)
        if (w && w->typeLayerKalmora() == codeLayer)
            return w;
    return nullptr;
}

void TEditorTool::resetIdPool() {
    pool() = IdPool{};
}

void TEditorTool::generateNewIDs(const std::vector<QVLayerCarto*>& listLayersCarto,
                                 const QStringList& lstIdCartoKm) {
    IdPool& p = pool();
    p.free.clear();
    p.layers = listLayersCarto;
    p.kmIds = lstIdCartoKm;
    p.refillable = true;
    for (int type : {0, 50, 120, 130}) {
        QVLayerCarto* w = nullptr;
        for (QVLayerCarto* c : listLayersCarto)
            if (c && c->typeLayerKalmora() == type) {
                w = c;
                break;
            }
        if (!w || !w->getOriginalLayer())
            continue;
        QSet<QString> used;
        if (type == 0)
            for (const QString& id : lstIdCartoKm)
                used.insert(id);
        for (const auto& s : w->getOriginalLayer()->Items())
            if (!s->IsDeleted())
                used.insert(s->GetField(w->champJointureCouche()).toString());
        if (type == 0 && !w->getShapeFilePath().isEmpty()) {
            // Cases of the columbaria take ids of the locations' range.
            const QDir folder(QFileInfo(w->getShapeFilePath()).absoluteDir().filePath(
                QStringLiteral("Columbarium")));
            for (const QFileInfo& f :
                 folder.entryInfoList({QStringLiteral("colomb_*.json")}, QDir::Files)) {
                QFile file(f.filePath());
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
                for (const QJsonValue face : root.value(QStringLiteral("faces")).toArray())
                    for (const QJsonValue box :
                         face.toObject().value(QStringLiteral("boxes")).toArray()) {
                        const QJsonValue id = box.toObject().value(QStringLiteral("id_carto"));
                        used.insert(id.isString() ? id.toString()
                                                  : QString::number(id.toVariant().toLongLong()));
                    }
            }
        }
        int n = p.next.value(type, 0);
        if (n <= 0)
            n = 1;
        QStringList list;
        for (;;) {
            const QString text = QString::number(n);
            if (!used.contains(text)) {
                list << text;
                if (list.size() == 151)
                    break;
            }
            ++n;
        }
        p.free.insert(type, list);
        p.next.insert(type, n);
    }
}

QString TEditorTool::NewID(int typeLayer) {
    IdPool& p = pool();
    if (!p.free.contains(typeLayer))
        throw std::out_of_range("Elément introuvable");
    if (p.free[typeLayer].isEmpty() && p.refillable) {
        const std::vector<QVLayerCarto*> layers = p.layers;
        const QStringList kmIds = p.kmIds;
        generateNewIDs(layers, kmIds);
    }
    if (!p.free.contains(typeLayer) || p.free[typeLayer].isEmpty())
        throw std::out_of_range("Elément introuvable");
    return p.free[typeLayer].takeFirst();
}

void TEditorTool::releaseIdPoolLayers() {
    IdPool& p = pool();
    p.layers.clear();
    p.refillable = false;
}

void TEditorTool::redimGeometryDiagForXY(const gis::TGIS_Point&, int) {
    throw std::logic_error("Abstract Error");
}

QString TEditorTool::currentMapId() const {
    QVLayerCarto* w = parametersForLayer(_layerType);
    if (!_currentShape || !w)
        return {};
    return _currentShape->GetField(w->champJointureCouche()).toString();
}

void TEditorTool::setCurrentShapeMem(gis::TGIS_Shape* aShp) {
    _currentShapeMem = aShp;
    if (!aShp)
        return;
    _layerMemName = aShp->Layer() ? aShp->Layer()->Name : QString();
    QVLayerCarto* w = parametersForLayer(_layerType);
    _currentShape = nullptr;
    if (!w || !_layerEditing)
        return;
    const QString field = w->champJointureCouche();
    _currentShape = _layerEditing->FindFirst(gis::GisWholeWorld(),
                                             fieldEqualsText(field, aShp->GetField(field).toString()));
}

void TEditorTool::deleteCurrentShape() {
    if (!_currentShape)
        return;
    const QString id = currentMapId();
    QVLayerCarto* own = parametersForLayer(_layerType);
    if (_gis)
        _gis->Lock();
    for (int type : {0, 50, 130, 120}) {
        QVLayerCarto* w = parametersForLayer(type);
        if (!w || !w->getMemLayer() || !_currentShapeMem || !own)
            continue;
        auto mem = w->getMemLayer();
        if (mem->Name.compare(_layerMemName, Qt::CaseInsensitive) != 0)
            continue;
        if (gis::TGIS_Shape* s =
                mem->FindFirst(gis::GisWholeWorld(), fieldEqualsText(own->champJointureCouche(), id)))
            mem->Delete(s->Uid());
    }
    if (_layerEditing)
        _layerEditing->Delete(_currentShape->Uid());
    if (_gis)
        _gis->Unlock();
}

std::vector<gis::TGIS_Point> TEditorTool::firstPart(const gis::TGIS_Shape& s) const {
    std::vector<gis::TGIS_Point> out;
    if (s.GetNumParts() == 0)
        return out;
    for (int i = 0; i < s.GetPartSize(0); ++i)
        out.push_back(s.GetPoint(0, i));
    return out;
}

double TEditorTool::rotationValueShape() const {
    if (!_currentShape)
        return 0;
    const auto pts = firstPart(*_currentShape);
    if (pts.size() > 5)
        return -1;
    double best = 0;
    int kept = -1;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const double len = std::hypot(pts[i + 1].X - pts[i].X, pts[i + 1].Y - pts[i].Y);
        if (len > best) {
            best = len;
            kept = int(i);
        }
    }
    if (kept < 0)
        return -1;
    const double deg =
        bearingOf(pts[kept + 1].X - pts[kept].X, pts[kept + 1].Y - pts[kept].Y) * 180 / M_PI;
    return std::nearbyint(deg);
}

TAttributes TEditorTool::currentShapeLocation() const {
    TAttributes out;
    if (!_currentShape)
        return out;
    static const QMap<int, QString> keys{{30, "FLD_EMPL_DECOUP_LIB1"}, {20, "FLD_EMPL_DECOUP_LIB2"},
                                         {21, "FLD_EMPL_DECOUP_LIB3"}, {22, "FLD_EMPL_DECOUP_LIB4"},
                                         {23, "FLD_EMPL_DECOUP_LIB5"}, {24, "FLD_EMPL_DECOUP_LIB6"}};
    for (QVLayerCarto* w : _listLayersCarto) {
        if (!w || !keys.contains(w->typeLayerKalmora()) || !w->getLayer())
            continue;
        for (const auto& s : w->getLayer()->Items()) {
            if (s->IsDeleted() || !s->Relate(*_currentShape, QStringLiteral("T")))
                continue;
            out.insert(keys.value(w->typeLayerKalmora()),
                       QStringList{s->GetField(w->champLibelleCouche()).toString(),
                                   s->GetField(w->champJointureCouche()).toString(),
                                   w->aliasNomCouche()});
        }
    }
    return out;
}

void TEditorTool::setGeometry(const std::vector<gis::TGIS_Point>& points, bool closeRing) {
    std::vector<gis::TGIS_Point3D> part;
    for (const auto& p : points)
        part.push_back({p.X, p.Y, 0, 0});
    if (closeRing && !points.empty() && !(points.front() == points.back()))
        part.push_back({points.front().X, points.front().Y, 0, 0});
    for (gis::TGIS_Shape* s : {_currentShape, _currentShapeMem})
        if (s) {
            s->Lock();
            s->SetParts({part});
            s->Unlock();
        }
    repaintCurrent();
}

void TEditorTool::repaintCurrent() const {
    if (_gis && _currentShape)
        _gis->InvalidateExtent(_currentShape->ProjectedExtent());
}

bool TEditorTool::placeTemplate(const gis::TGIS_Point& p, double angle, gis::TGIS_ShapeType type) {
    const QString geometry =
        _dict.value(QStringLiteral("parameters")).toMap().value(QStringLiteral("geometry")).toString();
    std::unique_ptr<gis::TGIS_Shape> tpl;
    try {
        tpl = gis::TGIS_Shape::CreateFromGeoJSON(geometry);
    } catch (const std::exception&) {
        tpl.reset();
    }
    if (!tpl || tpl->IsEmpty() || !_layerEditing)
        return false;
    const gis::TGIS_Point c = tpl->Centroid();
    std::vector<gis::TGIS_Point3D> part;
    for (int i = 0; i < tpl->GetPartSize(0); ++i) {
        const gis::TGIS_Point t = tpl->GetPoint(0, i);
        const double dx = t.X - c.X, dy = t.Y - c.Y;
        part.push_back({p.X + dx * std::cos(angle) - dy * std::sin(angle),
                        p.Y + dx * std::sin(angle) + dy * std::cos(angle), 0, 0});
    }
    QVLayerCarto* w = parametersForLayer(_layerType);
    const QString joinField = w ? w->champJointureCouche() : QString();
    const QString id = (_layerType == 100 || _layerType == 110) ? QString() : NewID(_layerType);
    auto make = [&](gis::TGIS_LayerVector* layer) -> gis::TGIS_Shape* {
        gis::TGIS_Shape* s = layer->CreateShape(type);
        s->Lock();
        s->SetParts({part});
        s->Unlock();
        if (s->FindField(QStringLiteral("OBJECT_TYP")) >= 0)
            s->SetField(QStringLiteral("OBJECT_TYP"), _dict.value(QStringLiteral("name")));
        if (!joinField.isEmpty() && !id.isEmpty() && s->FindField(joinField) >= 0)
            s->SetField(joinField, id);
        return s;
    };
    _currentShapeMem = _memLayer ? make(_memLayer) : nullptr;
    _currentShape = make(_layerEditing);
    _layerMemName = _memLayer ? _memLayer->Name : QString();
    repaintCurrent();
    return true;
}

} // namespace mapdeck
