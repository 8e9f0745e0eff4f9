/*
 * Ties a shape of the plan to its division level, then reads, creates, saves and relates it.
 * initDecoup or createDecoup must come first, as they set the layers, shape and kind the other
 * methods rely on. Edits stay in code and label until saveDecoup checks them, writes them to the
 * shape, saves the layer and passes external layers on to their connector. Parents and children
 * are found by comparing outlines, not by stored codes.
 */
#include "UDecoup.h"

#include "GisLayerVector.h"
#include "QVUtils.h"
#include "UError.h"
#include "UExternalLayer.h"
#include "UPlace.h"
#include "UUndoRedo.h"

#include <QRegularExpression>

namespace plandesk {

const QStringList& TDecoup::levels() {
    static const QStringList l = {QStringLiteral("DECOUP1"), QStringLiteral("DECOUP2"),
                                  QStringLiteral("DECOUP3"), QStringLiteral("DECOUP4"),
                                  QStringLiteral("DECOUP5"), QStringLiteral("BATI")};
    return l;
}

// The pointers are stored before any test, so after a false return the object still refers to the
// given shape but has an empty kind.
bool TDecoup::initDecoup(gis::TGIS_Shape* s, TLayerDict* l, TBddRequest* r,
                         qvcarto::TUserContext* ctx, TUndoRedo* u) {
    shape = s;
    layers = l;
    request = r;
    userContext = ctx;
    undo = u;
    kind.clear();
    if (!s || !s->Layer())
        return false;
    for (const QString& level : levels()) {
        gis::TGIS_LayerVector* lay = layerOf(layers, level);
        if (lay && lay->Name.compare(s->Layer()->Name, Qt::CaseInsensitive) == 0) {
            kind = level;
            break;
        }
    }
    if (kind.isEmpty())
        return false;
    TAppLayer* a = appLayerOf(layers, kind);
    code = a->text(*s, QStringLiteral("NOM"));
    label = a->text(*s, QStringLiteral("LIBELLE"));
    if (code.trimmed().isEmpty() && a->isAutoNumber() && a->keeps(QStringLiteral("NOM"))) {
        const QString fld = a->fieldName(QStringLiteral("NOM"));
        // Numbering starts at the shape's Uid and climbs past names already taken: with Uid 7 and
        // divisions 7 and 8 present, the code becomes 9. It is written to the shape at once, so
        // merely listing a division can modify it.
        qint64 n = s->Uid();
        while (s->Layer()->FindFirst(gis::GisWholeWorld(), equalsQuery(fld, QString::number(n), true)))
            ++n;
        code = QString::number(n);
        a->write(*s->MakeEditable(), QStringLiteral("NOM"), code);
    }
    return true;
}

// The overlap and name checks come before CreateShape, so a polygon they refuse adds nothing to
// the layer. The new shape then goes through saveDecoup, whose result is returned.
bool TDecoup::createDecoup(TAppLayer* target, const gis::TGIS_Shape& drawn, const QString& c,
                           const QString& lbl, TLayerDict* l, TUndoRedo* u) {
    layers = l;
    undo = u;
    kind.clear();
    if (!target || !target->getLayer())
        return false;
    gis::TGIS_LayerVector* lay = target->getLayer();
    for (const QString& level : levels()) {
        gis::TGIS_LayerVector* other = layerOf(layers, level);
        if (other && other->Name.compare(lay->Name, Qt::CaseInsensitive) == 0) {
            kind = level;
            break;
        }
    }
    if (errors)
        errors->clear();
    try {
        // The relation T asks only that the interiors meet, so neighbours that share an edge or a
        // corner are accepted.
        const auto over = lay->Loop(gis::GisWholeWorld(), QString(), &drawn, QStringLiteral("T"));
        if (!over.isEmpty()) {
            if (errors) {
                QList<const gis::TGIS_Shape*> shown(over.begin(), over.end());
                errors->showShapes(shown);
                errors->addError(QStringLiteral("Les polygones ne peuvent pas se superposer"));
            }
            return false;
        }
        if (target->keeps(QStringLiteral("NOM")) &&
            lay->FindFirst(gis::GisWholeWorld(), equalsQuery(target->fieldName(QStringLiteral("NOM")), c))) {
            if (errors)
                errors->addError(QStringLiteral("Ce nom existe déjà dans la table"));
            return false;
        }
        gis::TGIS_Shape* created = lay->CreateShape(gis::gisShapeTypePolygon, drawn.Dimension());
        created->Lock();
        created->CopyGeometry(drawn);
        created->Unlock();
        created->MakeEditable();
        target->write(*created, QStringLiteral("ID"), created->Uid());
        code = c;
        label = lbl;
        created->Invalidate();
        shape = created;
        return saveDecoup();
    } catch (const std::exception& e) {
        if (errors)
            errors->addError(QString::fromUtf8(e.what()));
        return false;
    }
}

// Validation is finished before the first field is written, so a bad or duplicate code leaves the
// attributes as they were. A missing layer or shape returns false without a message.
bool TDecoup::saveDecoup() {
    if (errors)
        errors->clear();
    TAppLayer* a = appLayerOf(layers, kind);
    if (!a || !shape)
        return false;
    bool opened = false;
    try {
        QString stripped = code;
        // The layer's separator is taken out before the character test, which makes it the one
        // extra text allowed: with - as separator, A-12 is tested as A12 and passes, while A 12
        // fails on the space.
        if (!a->getSeparator().isEmpty())
            stripped.remove(a->getSeparator());
        static const QRegularExpression nonWord(QStringLiteral("[^A-Za-z0-9_]"));
        if (nonWord.match(stripped).hasMatch()) {
            if (errors)
                errors->addError(QStringLiteral("Cet identifiant est incorrect, vous devez saisir un "
                                                "caractère alphanumérique [A-Z][a-z][0-9] ou le caractère") +
                                 QStringLiteral(" : ") + u'\'' + a->getSeparator() + u'\'');
            return false;
        }
        shape->MakeEditable();
        gis::TGIS_LayerVector* lay = a->getLayer();
        if (a->keeps(QStringLiteral("NOM"))) {
            const QString fld = a->fieldName(QStringLiteral("NOM"));
            for (gis::TGIS_Shape* other : lay->Loop(gis::GisWholeWorld(), equalsQuery(fld, code, true)))
                if (other->Uid() != shape->Uid()) {
                    if (errors)
                        errors->addError(QStringLiteral("Cet identifiant existe déjà"));
                    return false;
                }
            // The undo action is opened before NOM is overwritten and completed by
            // updateLastAction once both fields are written. The opened flag tells the catch block
            // whether a half-made action has to be taken off.
            if (undo) {
                undo->addNewAction(2, shape, shape, kind);
                opened = true;
            }
            a->write(*shape, QStringLiteral("NOM"), code);
        }
        a->write(*shape, QStringLiteral("LIBELLE"), label);
        shape->Invalidate();
        if (undo && opened)
            undo->updateLastAction(2, nullptr, shape, kind);
        opened = false;
        // The copy keeps the outline through SaveData, because the shape is looked up again by
        // geometry afterwards.
        auto copy = shape->CreateCopy();
        lay->SaveData();
        if (a->isExternal() && a->getConnector()) {
            qvcarto::ExternalLayer* c = a->getConnector();
            QStringList names;
            for (const QString& k : a->getFieldMap()->getSortedKeys())
                names << a->getFieldMap()->getItem(k)->getFieldName();
            auto one = shape->CreateCopy();
            const QStringList ids = c->modifyEntity({one.get()}, names);
            if (!c->getErrorMessage().isEmpty()) {
                if (errors)
                    errors->addError(c->getErrorMessage());
                return false;
            }
            if (a->keeps(QStringLiteral("ID")) && !ids.isEmpty()) {
                a->write(*shape, QStringLiteral("ID"), ids.first().toLongLong());
                shape->Invalidate();
            }
        }
        // T*F**FFF matches an equal outline, so this finds the saved division again. The shape
        // member may then point to another object, and a pointer taken from getShape before the
        // save should be fetched again.
        if (gis::TGIS_Shape* again =
                lay->FindFirst(gis::GisWholeWorld(), QString(), copy.get(), QStringLiteral("T*F**FFF"))) {
            shape = again;
            shape->SetIsSelected(true);
            shape->Invalidate();
        }
        return true;
    } catch (const std::exception& e) {
        if (opened && undo)
            undo->removeLastAction();
        QString what = QString::fromUtf8(e.what());
        if (const auto* g = dynamic_cast<const gis::EGIS_Exception*>(&e))
            what = g->message();
        if (errors)
            errors->addError(what);
        return false;
    }
}

std::vector<std::unique_ptr<TDecoup>> TDecoup::getParentDivisions() {
    std::vector<std::unique_ptr<TDecoup>> out;
    auto load = [&](gis::TGIS_Shape* s) {
        auto d = std::make_unique<TDecoup>();
        d->setErrors(errors);
        if (d->initDecoup(s, layers, request, userContext, undo))
            out.push_back(std::move(d));
    };
    // The first level has nothing above it, so the whole layer is listed instead, this division
    // included.
    if (kind == QLatin1String("DECOUP1")) {
        if (gis::TGIS_LayerVector* lay = layerOf(layers, kind))
            for (gis::TGIS_Shape* s : lay->Loop())
                load(s);
        return out;
    }
    // Only levels before the current one are searched, so the result follows the level order: for
    // DECOUP3, first DECOUP1 and then DECOUP2. T*F**F is the within relation.
    for (const QString& level : levels()) {
        if (level == kind)
            break;
        if (gis::TGIS_LayerVector* lay = layerOf(layers, level))
            for (gis::TGIS_Shape* s : relatedShapes(lay, *shape, QStringLiteral("T*F**F")))
                load(s);
    }
    return out;
}

// Levels whose layer is absent are skipped: under DECOUP1, with no DECOUP2 layer, the answer is
// DECOUP3 if it exists. An unknown kind, or no layer further down, gives an empty string.
QString TDecoup::childLevel() const {
    const QStringList order = levels() + QStringList{QStringLiteral("EMPLACEMENT")};
    const qsizetype at = levels().indexOf(kind);
    if (at < 0)
        return {};
    for (qsizetype i = at + 1; i < order.size(); ++i)
        if (layerOf(layers, order[i]))
            return order[i];
    return {};
}

// Since childLevel picks a single level, at most one of getChildDivisions and getChildPlaces
// returns entries for a given division.
std::vector<std::unique_ptr<TDecoup>> TDecoup::getChildDivisions() {
    std::vector<std::unique_ptr<TDecoup>> out;
    const QString level = childLevel();
    if (level.isEmpty() || level == QLatin1String("EMPLACEMENT") || !shape)
        return out;
    // T*****FF is the contains relation, so a child that crosses the border is not listed.
    for (gis::TGIS_Shape* s : relatedShapes(layerOf(layers, level), *shape, QStringLiteral("T*****FF"))) {
        auto d = std::make_unique<TDecoup>();
        d->setErrors(errors);
        if (d->initDecoup(s, layers, request, userContext, undo))
            out.push_back(std::move(d));
    }
    return out;
}

std::vector<std::unique_ptr<TPlace>> TDecoup::getChildPlaces() {
    std::vector<std::unique_ptr<TPlace>> out;
    if (childLevel() != QLatin1String("EMPLACEMENT") || !shape)
        return out;
    for (gis::TGIS_Shape* s : relatedShapes(layerOf(layers, QStringLiteral("EMPLACEMENT")), *shape,
                                                 QStringLiteral("T*****FF"))) {
        auto p = std::make_unique<TPlace>();
        // Both zeros are starting numbers: a plot that needs a new name or ID_CARTO gets the first
        // free number from 0 upwards.
        if (p->initPlace(s, errors, layers, request, userContext, 0, 0, undo))
            out.push_back(std::move(p));
    }
    return out;
}

QString TDecoup::getKindAlias() const {
    TAppLayer* a = appLayerOf(layers, kind);
    return a ? a->getAlias() : QString();
}

qint64 TDecoup::getShapeId() const {
    return shape ? shape->Uid() : -1;
}

double TDecoup::getArea() const {
    return shape ? QVUtils::roundTo(2, shape->Area()) : 0;
}

} // namespace plandesk
