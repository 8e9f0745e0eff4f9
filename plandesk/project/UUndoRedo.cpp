/*
 * Records edits to plan entities and plays them backwards or forwards. A TMemoAction freezes
 * shapes and attribute values as copies, and TUndoRedo keeps the actions in one list in which
 * currentIndex marks the last action still applied, -1 meaning none. Recording cuts off whatever
 * lies beyond that index, undo works on the action at the index and steps back, and redo steps
 * forward and works on the action it reaches. Both locate the live entity by its geometry and key,
 * change it, save the layer and report the selection through onSelect. initUndoRedo supplies the
 * layers and the viewer and empties the list, so it has to run before actions are recorded.
 */
#include "UUndoRedo.h"

#include "GisLayerVector.h"
#include "GisViewerWnd.h"
#include "PlanLog.h"
#include "UUserContext.h"

namespace plandesk {

namespace {

// GUIDE and CONSTRUCTION entities are left unselected after an undo or redo; the comparison is
// case-sensitive.
bool selectsAfter(const QString& kind) {
    return kind != QLatin1String("GUIDE") && kind != QLatin1String("CONSTRUCTION");
}

} // namespace

// ---- TMemoAction ----

std::unique_ptr<TSnapshot> TMemoAction::snapshot(const gis::TGIS_Shape& shape, const QString& title) const {
    // Values are stored under the layer's own field names, not under roles, so findEntity has to
    // translate a role into a field name before it looks a value up here.
    auto snap = std::make_unique<TSnapshot>(true);
    for (const gis::TGIS_FieldInfo& f : shape.Fields()) {
        const QVariant v = shape.GetField(f.Name);
        snap->addItem(f.Name, new TFieldValue(v));
        // The titles passed in end with an open bracket that this line closes, giving for example
        // "attributesNew [ID]=12".
        log(title + f.Name + QStringLiteral("]=") + v.toString());
    }
    return snap;
}

void TMemoAction::log(const QString& text) const {
    if (cWriteToLog)
        planLog(cLogFileName, text);
}

// The log settings are set in the initialiser list because snapshot() already logs from the body.
// Either shape may be null; its copy and snapshot then both stay null, and the code that replays
// the action tests for that.
TMemoAction::TMemoAction(int m, const gis::TGIS_Shape* origin, const gis::TGIS_Shape* fresh,
                         const QString& kind, const QString& logFile, bool writeToLog, bool l)
    : mode(m), layerType(kind), cWriteToLog(writeToLog), cLogFileName(logFile), linked(l) {
    if (origin) {
        shapeOrigin = origin->CreateCopy();
        attributesOrigin = snapshot(*origin, QStringLiteral("[TMemoAction.Create]  attributesOrigin ["));
    }
    if (fresh) {
        shapeNew = fresh->CreateCopy();
        attributesNew = snapshot(*fresh, QStringLiteral("[TMemoAction.Create]  attributesNew ["));
    }
}

TMemoAction::TMemoAction(int m, std::vector<std::unique_ptr<gis::TGIS_Shape>> shapes,
                         const QString& kind, const QString& logFile, bool writeToLog, bool l)
    : mode(m), multi(true), layerType(kind), cWriteToLog(writeToLog), cLogFileName(logFile), linked(l) {
    // Entry i of lstAttributes belongs to entry i of lstShapes, and undo and redo rely on that
    // pairing. The snapshot has to come before the move, which leaves s null.
    for (auto& s : shapes) {
        lstAttributes.push_back(snapshot(*s, QStringLiteral("[TMemoAction.Create] attributesNew [")));
        lstShapes.push_back(std::move(s));
    }
}

TMemoAction::~TMemoAction() = default;

// Replaces the content of a recorded action while its linked flag stays as it was. A null shape
// keeps the earlier copy and snapshot, so a caller can renew the new state alone and leave the
// origin as first recorded.
void TMemoAction::Update(int m, const gis::TGIS_Shape* origin, const gis::TGIS_Shape* fresh,
                         const QString& kind, const QString& logFile, bool writeToLog) {
    mode = m;
    cLogFileName = logFile;
    cWriteToLog = writeToLog;
    layerType = kind;
    if (origin) {
        shapeOrigin = origin->CreateCopy();
        attributesOrigin = snapshot(*origin, QStringLiteral("[TMemoAction.Update]  attributesOrigin ["));
    }
    if (fresh) {
        shapeNew = fresh->CreateCopy();
        attributesNew = snapshot(*fresh, QStringLiteral("[TMemoAction.Update] attributesNew ["));
    }
}

void TMemoAction::Update(int m, std::vector<std::unique_ptr<gis::TGIS_Shape>> shapes,
                         const QString& kind, const QString& logFile, bool writeToLog) {
    mode = m;
    cLogFileName = logFile;
    cWriteToLog = writeToLog;
    layerType = kind;
    // An action created with the single form keeps its shapes: mode, kind and log settings have
    // changed by now, but the shapes handed over are discarded on return.
    if (!multi)
        return;
    // New shapes are appended to those already held rather than replacing them: an action with 2
    // shapes updated with 3 more replays 5.
    for (auto& s : shapes) {
        lstAttributes.push_back(snapshot(*s, QStringLiteral("[TMemoAction.Create] attributesNew [")));
        lstShapes.push_back(std::move(s));
    }
}

std::unique_ptr<gis::TGIS_Shape> TMemoAction::getShapeOrigin() const {
    // The caller receives its own copy, so nothing it does to the shape can alter the history.
    return shapeOrigin ? shapeOrigin->CreateCopy() : nullptr;
}

std::unique_ptr<gis::TGIS_Shape> TMemoAction::getShapeNew() const {
    return shapeNew ? shapeNew->CreateCopy() : nullptr;
}

QVariant TMemoAction::getValueOrigin(const QString& field) const {
    // An invalid QVariant is returned both when there is no snapshot and when the snapshot lacks
    // the field.
    const TFieldValue* v = attributesOrigin ? attributesOrigin->getItem(field) : nullptr;
    return v ? v->getValue() : QVariant();
}

QVariant TMemoAction::getValueNew(const QString& field) const {
    const TFieldValue* v = attributesNew ? attributesNew->getItem(field) : nullptr;
    return v ? v->getValue() : QVariant();
}

// ---- TUndoRedo ----

TUndoRedo::TUndoRedo() = default;
TUndoRedo::~TUndoRedo() = default;

void TUndoRedo::initUndoRedo(qvcarto::TUserContext* ctx, TLayerDict* layers, gis::TGIS_ViewerWnd* viewer,
                             TBddRequest* request, TError* e, int bound) {
    userContext = ctx;
    dictLayers = layers;
    GIS = viewer;
    bddRequest = request;
    errors = e;
    maxSize = bound;
    // Without a user context logging is off and the file name stays empty.
    cWriteToLog = ctx && ctx->getEnableLog();
    cLogFileName = ctx ? planLogFileName(QStringLiteral("ZAZLogUndoRedo_"), ctx->getUserMachineName(),
                                         ctx->getUserName())
                       : QString();
    // Recorded actions refer to layers by kind, so a history kept across a change of project would
    // be replayed on the new project's layers.
    lstActions.clear();
    currentIndex = -1;
}

void TUndoRedo::log(const QString& text) const {
    if (cWriteToLog)
        planLog(cLogFileName, text);
}

void TUndoRedo::appendAction(std::unique_ptr<TMemoAction> action) {
    // Actions already undone can no longer be redone once something new is recorded. With 5
    // actions and currentIndex 2, the last two are dropped and the new one becomes the fourth, at
    // index 3.
    while (int(lstActions.size()) > currentIndex + 1)
        lstActions.pop_back();
    // Mode and kind are read for the log line before the move, since action is null afterwards.
    const int mode = action->getMode();
    const QString kind = action->getLayerType();
    lstActions.push_back(std::move(action));
    currentIndex = int(lstActions.size()) - 1;
    // With maxSize 30, the 32nd action gets index 31; the oldest is then erased, which leaves 31
    // actions and index 30. Erasing shifts the others down by one, hence the decrement.
    if (currentIndex > maxSize) {
        lstActions.erase(lstActions.begin());
        --currentIndex;
    }
    log(QStringLiteral("[addNewAction] currentIndex=%1 type modif=%2 in layer :").arg(currentIndex).arg(mode) +
        kind);
}

void TUndoRedo::addNewAction(int mode, const gis::TGIS_Shape* origin, const gis::TGIS_Shape* fresh,
                             const QString& kind, bool linked) {
    appendAction(std::make_unique<TMemoAction>(mode, origin, fresh, kind, cLogFileName, cWriteToLog, linked));
}

void TUndoRedo::addNewAction(int mode, std::vector<std::unique_ptr<gis::TGIS_Shape>> shapes,
                             const QString& kind, bool linked) {
    appendAction(std::make_unique<TMemoAction>(mode, std::move(shapes), kind, cLogFileName, cWriteToLog, linked));
}

// Works on the last action in the list, whatever currentIndex is, and does nothing when the list
// is empty.
void TUndoRedo::updateLastAction(int mode, const gis::TGIS_Shape* origin, const gis::TGIS_Shape* fresh,
                                 const QString& kind) {
    if (!lstActions.empty())
        lstActions.back()->Update(mode, origin, fresh, kind, cLogFileName, cWriteToLog);
}

void TUndoRedo::updateLastAction(int mode, std::vector<std::unique_ptr<gis::TGIS_Shape>> shapes,
                                 const QString& kind) {
    if (!lstActions.empty())
        lstActions.back()->Update(mode, std::move(shapes), kind, cLogFileName, cWriteToLog);
}

void TUndoRedo::removeLastAction() {
    if (lstActions.empty())
        return;
    lstActions.pop_back();
    --currentIndex;
    if (currentIndex > int(lstActions.size()) - 1)
        currentIndex = int(lstActions.size()) - 1;
}

// Returns the live shape in the layer that matches a stored copy, or null. The pointer belongs to
// the layer. Uids are not used, so an entity that was deleted and recreated can still be matched.
gis::TGIS_Shape* TUndoRedo::findEntity(TAppLayer& layer, const gis::TGIS_Shape& copy,
                                       const TSnapshot* snapshot) const {
    // The choice between the three roles depends on which one is mapped to a field, not on which
    // has a value: if ID_CARTO is mapped but its value is null, NOM is not tried and the geometry
    // decides alone.
    QString key = layer.fieldName(QStringLiteral("ID_CARTO"));
    if (key.isEmpty())
        key = layer.fieldName(QStringLiteral("NOM"));
    if (key.isEmpty())
        key = layer.fieldName(QStringLiteral("ID"));
    QString value;
    if (!key.isEmpty() && snapshot)
        if (const TFieldValue* v = snapshot->getItem(key); v && !v->getValue().isNull())
            value = v->getValue().toString();
    gis::TGIS_LayerVector* l = layer.getLayer();
    if (!l)
        return nullptr;
    // An empty query leaves the extent as the loop's sole filter. This is also the case when no
    // snapshot is passed, as select() does.
    const QString query = value.isEmpty() ? QString() : equalsQuery(key, value);
    // "T*F**FFF" is the standard DE-9IM pattern for equal geometries: the interiors meet and
    // neither shape reaches outside the other. A shape that merely overlaps or contains the copy
    // is therefore passed over.
    for (gis::TGIS_Shape* s : l->Loop(copy.Extent(), query))
        if (!s->IsDeleted() && s->Relate(copy, QStringLiteral("T*F**FFF")))
            return s;
    return nullptr;
}

// Uses the layer without testing it, so callers must have checked getLayer() first, as undo and
// redo do.
gis::TGIS_Shape* TUndoRedo::recreate(TAppLayer& layer, const gis::TGIS_Shape& copy, const TSnapshot* snap) {
    gis::TGIS_LayerVector* l = layer.getLayer();
    gis::TGIS_Shape* s = l->CreateShape(copy.ShapeType(), copy.Dimension());
    s->CopyGeometry(copy);
    // The loop follows the layer's present fields: a stored value whose field has since
    // disappeared is ignored, and a field that the snapshot lacks is not set.
    if (snap)
        for (const gis::TGIS_FieldInfo& f : l->Fields())
            if (const TFieldValue* v = snap->getItem(f.Name))
                s->SetField(f.Name, v->getValue());
    s->Invalidate();
    return s;
}

// Overwrites an existing entity with a stored state instead of deleting and recreating it. Fields
// missing from the snapshot keep their current values.
void TUndoRedo::putBack(gis::TGIS_Shape& entity, const gis::TGIS_Shape& copy, const TSnapshot* snap) {
    entity.MakeEditable();
    entity.CopyGeometry(copy);
    if (snap && entity.Layer())
        for (const gis::TGIS_FieldInfo& f : entity.Layer()->Fields())
            if (const TFieldValue* v = snap->getItem(f.Name))
                entity.SetField(f.Name, v->getValue());
    entity.Invalidate();
}

void TUndoRedo::save(TAppLayer& layer) {
    if (layer.getLayer())
        layer.getLayer()->SaveData();
}

void TUndoRedo::clearSelection() {
    if (GIS)
        if (auto sel = std::dynamic_pointer_cast<gis::TGIS_LayerVector>(GIS->Get(QStringLiteral("SelectionLayer"))))
            for (const auto& s : sel->Items())
                if (!s->IsDeleted())
                    sel->Delete(s->Uid());
    // Runs even without a viewer, so that windows listening to onSelect drop an entity that may
    // just have been deleted.
    if (onSelect)
        onSelect(nullptr, nullptr);
}

void TUndoRedo::select(TAppLayer& layer, const QString& kind, const gis::TGIS_Shape* copy) {
    if (!selectsAfter(kind) || !copy)
        return;
    // No snapshot is passed, so the geometry alone identifies the entity. It must already have the
    // geometry of copy, which is why callers put the shape back before selecting it.
    gis::TGIS_Shape* found = findEntity(layer, *copy, nullptr);
    if (found) {
        found->SetIsSelected(true);
        found->Invalidate();
    }
    // When nothing was found, listeners receive a null shape together with the layer.
    if (onSelect)
        onSelect(found, layer.getLayer());
}

void TUndoRedo::undo() {
    if (currentIndex < 0)
        return;
    // The raw pointer stays valid to the end, including the linked call, because undo moves the
    // index without removing actions.
    TMemoAction* a = lstActions[size_t(currentIndex)].get();
    // The index moves before the layer is tested, so an action whose layer is missing counts as
    // undone and does not block the ones before it.
    --currentIndex;
    TAppLayer* layer = appLayerOf(dictLayers, a->getLayerType());
    if (!layer || !layer->getLayer())
        return;
    log(QStringLiteral("[undo] currentIndex=%1 action mode = %2 layer type=").arg(currentIndex).arg(a->getMode()) +
        a->getLayerType());
    switch (a->getMode()) {
    case 1:
        if (a->isMulti()) {
            // Each shape is looked up with its own snapshot, so one that is no longer found does
            // not stop the others from being deleted.
            for (size_t i = 0; i < a->getShapes().size(); ++i)
                if (gis::TGIS_Shape* s = findEntity(*layer, *a->getShapes()[i], a->getAttributes()[i].get()))
                    layer->getLayer()->Delete(s->Uid());
        } else if (auto fresh = a->getShapeNew()) {
            if (gis::TGIS_Shape* s = findEntity(*layer, *fresh, a->getAttributesNew()))
                layer->getLayer()->Delete(s->Uid());
        }
        save(*layer);
        clearSelection();
        break;
    case 2: {
        // The layer currently holds the new state, so the entity is searched by the new copy and
        // then overwritten with the origin. Searching by the origin would miss an entity whose
        // geometry or key was changed.
        auto fresh = a->getShapeNew();
        auto origin = a->getShapeOrigin();
        if (fresh && origin)
            if (gis::TGIS_Shape* s = findEntity(*layer, *fresh, a->getAttributesNew()))
                putBack(*s, *origin, a->getAttributesOrigin());
        save(*layer);
        select(*layer, a->getLayerType(), origin.get());
        break;
    }
    case 3:
        if (a->isMulti()) {
            for (size_t i = 0; i < a->getShapes().size(); ++i)
                recreate(*layer, *a->getShapes()[i], a->getAttributes()[i].get());
            save(*layer);
        } else if (auto origin = a->getShapeOrigin()) {
            recreate(*layer, *origin, a->getAttributesOrigin());
            save(*layer);
            select(*layer, a->getLayerType(), origin.get());
        }
        break;
    default:
        break;
    }
    if (GIS)
        GIS->InvalidateWholeMap();
    // A linked action is undone together with the one before it. If action 1 is linked and action
    // 0 is not, undoing 1 goes on to undo 0 and stops there.
    if (a->isLinked())
        undo();
}

void TUndoRedo::redo() {
    // Index -1 is valid here and means that everything has been undone. With 3 actions, index 2 is
    // the end of the list and nothing is left to redo.
    if (!(currentIndex >= -1 && currentIndex < int(lstActions.size()) - 1))
        return;
    ++currentIndex;
    TMemoAction* a = lstActions[size_t(currentIndex)].get();
    TAppLayer* layer = appLayerOf(dictLayers, a->getLayerType());
    if (!layer || !layer->getLayer())
        return;
    log(QStringLiteral("[redo] currentIndex=%1 action mode = %2 layer type=").arg(currentIndex).arg(a->getMode()) +
        a->getLayerType());
    switch (a->getMode()) {
    case 1:
        if (a->isMulti()) {
            for (size_t i = 0; i < a->getShapes().size(); ++i)
                recreate(*layer, *a->getShapes()[i], a->getAttributes()[i].get());
            save(*layer);
        } else if (auto origin = a->getShapeOrigin()) {
            recreate(*layer, *origin, a->getAttributesNew());
            save(*layer);
            select(*layer, a->getLayerType(), origin.get());
        }
        break;
    case 2: {
        // Mirror of undo: the layer now holds the origin state, so the search uses the origin copy
        // and the new state is written over it.
        auto fresh = a->getShapeNew();
        auto origin = a->getShapeOrigin();
        if (fresh && origin)
            if (gis::TGIS_Shape* s = findEntity(*layer, *origin, a->getAttributesOrigin()))
                putBack(*s, *fresh, a->getAttributesNew());
        save(*layer);
        select(*layer, a->getLayerType(), fresh.get());
        break;
    }
    case 3:
        if (a->isMulti()) {
            for (size_t i = 0; i < a->getShapes().size(); ++i)
                if (gis::TGIS_Shape* s = findEntity(*layer, *a->getShapes()[i], a->getAttributes()[i].get()))
                    layer->getLayer()->Delete(s->Uid());
            save(*layer);
        } else if (auto origin = a->getShapeOrigin()) {
            if (gis::TGIS_Shape* s = findEntity(*layer, *origin, a->getAttributesOrigin()))
                layer->getLayer()->Delete(s->Uid());
            save(*layer);
        }
        clearSelection();
        break;
    default:
        break;
    }
    if (GIS)
        GIS->InvalidateWholeMap();
    // The link is read on the following action, the reverse of undo: after redoing 0, a linked
    // action 1 is redone as well, so a group moves as a whole in both directions.
    if (currentIndex < int(lstActions.size()) - 1 && lstActions[size_t(currentIndex) + 1]->isLinked())
        redo();
}

} // namespace plandesk
