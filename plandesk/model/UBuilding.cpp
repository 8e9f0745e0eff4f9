/*
 * Collects the dimensions, polygon copies and plot ids of one building from the map layers, and
 * numbers the cells of its faces. initBuilding comes first: it keeps the layers, field maps and
 * request that loadFromShape reads later, and puts the dimensions back to their defaults. The
 * dimensions then come from loadFromShape or setParameters, and layoutFaces turns them into
 * tables. Layers, field maps and request are borrowed and must outlive their use here.
 */
#include "UBuilding.h"

#include "GisLayerVector.h"
#include "QVUtils.h"
#include "UBddRequest.h"

#include <algorithm>

namespace plandesk {

TBuilding::TBuilding(const gis::TGIS_Shape* shape)
    : buildingShape(shape ? shape->CreateCopy() : nullptr),
      buildings(std::make_unique<TDictionary<gis::TGIS_Shape>>(true)) {}

TBuilding::~TBuilding() = default;

bool TBuilding::initBuilding(TLayerDict* layers, TError* e, TBddRequest* r) {
    request = r;
    TAppLayer* bati = appLayerOf(layers, QStringLiteral("BATI"));
    if (!bati || !bati->getLayer())
        return false;
    errors = e;
    batiLayer = bati->getLayer();
    batiAlias = bati->getAlias();
    batiFields = bati->getFieldMap();
    if (TAppLayer* plots = appLayerOf(layers, QStringLiteral("EMPLACEMENT"))) {
        plotLayer = plots->getLayer();
        plotFields = plots->getFieldMap();
    }
    loadBuildings();
    name.clear();
    nbLevel = 4;
    buildingHeight = 2.0;
    altitude = 0.0;
    nbFace = 1;
    plotHeight = 0.3;
    plotGap = 0.0;
    nbPlotsPerLevel = 6;
    loaded = false;
    return true;
}

bool TBuilding::loadBuildings() {
    buildings->clearAll();
    if (!batiLayer)
        return false;
    const qvcarto::TField* nom = batiFields ? batiFields->getItem(QStringLiteral("NOM")) : nullptr;
    // The dictionary takes over a copy of each shape, so later edits on the layer show only after
    // another load. Without a NOM field the key is the empty string for every shape.
    for (gis::TGIS_Shape* s : batiLayer->Loop())
        buildings->addItem(nom ? s->GetField(nom->getFieldName()).toString() : QString(),
                           s->CreateCopy().release());
    return true;
}

QStringList TBuilding::getBuildingNames() const {
    return buildings->getSortedKeys();
}

// Looks up the current name, so setParameters or loadFromShape must first have set one that was a
// key at the last loadBuildings.
const gis::TGIS_Shape* TBuilding::getBuildingShape() const {
    return buildings->getItem(name);
}

void TBuilding::loadFromShape(const gis::TGIS_Shape& p) {
    auto integer = [&](const char* f) { return p.GetField(QString::fromLatin1(f)).toInt(); };
    auto real = [&](const char* f) { return p.GetField(QString::fromLatin1(f)).toDouble(); };
    nbLevel = integer("B_NB_LEVEL");
    buildingHeight = real("B_HEIGHT");
    altitude = real("B_ALT");
    nbFace = integer("B_NB_FACE");
    plotHeight = real("B_EMP_H");
    plotGap = real("B_EMP_D");
    nbPlotsPerLevel = integer("B_EMP_NB");
    if (batiLayer)
        if (gis::TGIS_Shape* b = batiLayer->FindFirst(gis::GisWholeWorld(), QString(), &p, QStringLiteral("T"))) {
            buildingShape = b->CreateCopy();
            if (const qvcarto::TField* nom = batiFields ? batiFields->getItem(QStringLiteral("NOM")) : nullptr)
                name = b->GetField(nom->getFieldName()).toString();
        }
    // Reset before the plot search so that, without a plot layer, the list ends up null and not
    // merely empty.
    indexed = false;
    plotIdents = std::make_unique<std::vector<TIdentBuild>>();
    if (plotLayer) {
        const qvcarto::TField* idf = plotFields ? plotFields->getItem(QStringLiteral("ID_CARTO")) : nullptr;
        QStringList ids;
        for (gis::TGIS_Shape* s : plotLayer->Loop(gis::GisWholeWorld(), QString(), &p, QStringLiteral("T"))) {
            const QString id = idf ? s->GetField(idf->getFieldName()).toString() : QString();
            if (id.isEmpty())
                continue;
            // Every non-empty id goes into the database question, but only those made of digits
            // enter the list, which holds numbers.
            ids << id;
            if (QVUtils::isDigitsOnly(id))
                plotIdents->push_back(TIdentBuild(id.toLongLong()));
        }
        // One known id is enough to keep the whole list; without a request the answer is false and
        // the list is dropped.
        indexed = request && request->isIndexed(ids, QStringLiteral("EMPLACEMENT"));
    }
    if (indexed)
        std::sort(plotIdents->begin(), plotIdents->end(),
                  [](const TIdentBuild& a, const TIdentBuild& b) { return a.getValue() < b.getValue(); });
    else
        plotIdents.reset();
    loaded = true;
}

void TBuilding::layoutFaces() {
    // The number runs on across rows and faces: with 2 faces, 4 levels and 6 plots per level, row
    // 1 of face 1 starts at 7 and face 2 at 25.
    int number = 1;
    for (int f = 1; f <= nbFace; ++f) {
        auto table = std::make_unique<TFaceTable>(true);
        for (int row = 0; row < nbLevel; ++row) {
            auto cells = new TFaceRow(true);
            for (int pos = 0; pos < nbPlotsPerLevel; ++pos)
                cells->addItem(QString::number(pos),
                               new qvcarto::TElementBuildLocator(true, QString::number(number++)));
            table->addItem(QString::number(row), cells);
        }
        if (f == 1)
            face1 = std::move(table);
        else
            face2 = std::move(table);
    }
}

// Changes the dimensions only; the face tables keep their former layout until layoutFaces is
// called.
void TBuilding::setParameters(const QString& n, int levels, double h, double alt, int faces,
                              double plotH, double gap, int perLevel) {
    name = n;
    nbLevel = levels;
    buildingHeight = h;
    altitude = alt;
    nbFace = faces;
    plotHeight = plotH;
    plotGap = gap;
    nbPlotsPerLevel = perLevel;
}

} // namespace plandesk
