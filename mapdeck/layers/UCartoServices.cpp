/*
 * Supplies placeholder services that let the map control run while no real building, bay or
 * columbarium module is installed. The control calls a maker held by cartoServices(), passing its
 * log function, and owns the object it gets back. Calls on that object change nothing and return
 * false or empty values; those that pass through Absent::note are also logged, once per operation
 * and object.
 */
#include "UCartoServices.h"

#include <QDateTime>

namespace mapdeck {
namespace {

// Logs the first use of each operation of an absent service.
class Absent {
public:
    Absent(QString service, TServiceLog log) : service_(std::move(service)), log_(std::move(log)) {}
    void note(const char* operation) const {
        const QString op = QString::fromLatin1(operation);
        // Without a log function nothing is recorded either. With one, ten calls to calculateEmpl
        // on the same object give one line, "<TManageBay> service absent : calculateEmpl".
        if (noted_.contains(op) || !log_)
            return;
        // Recorded before logging, so a log function that calls the same operation again does not
        // recurse.
        noted_ << op;
        log_(QStringLiteral("<%1> service absent : %2").arg(service_, op));
    }

private:
    QString service_;
    TServiceLog log_;
    mutable QStringList noted_;
};

class BuildingManagerStandIn : public BuildingManager, Absent {
public:
    explicit BuildingManagerStandIn(TServiceLog log)
        : Absent(QStringLiteral("BuildingManager"), std::move(log)) {}
    void initBuildingManager(const Setup&) override { note("initBuildingManager"); }
    bool calculateBuildings(gis::TGIS_Shape*) override {
        note("calculateBuildings");
        return false;
    }
    bool updateDataBase() override {
        note("updateDataBase");
        return false;
    }
    // The queries and the window housekeeping calls stay silent; an empty result here means
    // "nothing known", not a failure.
    QHash<QString, QString> getDictIDBati() const override { return {}; }
    bool isBuildingDisplay() const override { return false; }
    QString columbIdFromCaseId(const QString&) const override { return {}; }
    void setDisplayCodeMode(int) override { note("setDisplayCodeMode"); }
    void lockFormEnfeu(bool) override { note("lockFormEnfeu"); }
    void setIndexMode(bool) override {}
    void resizeWindow() override {}
    void hideManager() override {}
    bool ExportToFile(const QString&, int, int) override {
        note("ExportToFile");
        return false;
    }
    void loadAllColumbarium() override { note("loadAllColumbarium"); }
    void closeManager() override {}
};

class BayStandIn : public TManageBay, Absent {
public:
    explicit BayStandIn(TServiceLog log) : Absent(QStringLiteral("TManageBay"), std::move(log)) {}
    void init(qvcarto::TUserContext*, const TParamDict*, QVLayerCarto*,
              gis::TGIS_ViewerWnd*) override {
        note("init");
    }
    void calculateEmpl() override { note("calculateEmpl"); }
    void Close() override {}
};

class ColumbRequestsStandIn : public TRequestColumb, Absent {
public:
    explicit ColumbRequestsStandIn(TServiceLog log)
        : Absent(QStringLiteral("TRequestColumb"), std::move(log)) {}
    void initWithDictionary(const Setup&) override { note("initWithDictionary"); }
    void setDateReference(const QDateTime&) override {}
    QHash<QString, QHash<QString, int>> attributesFromId(const QString&) override {
        note("attributesFromId");
        return {};
    }
};

} // namespace

// Callers must test for null before using the view.
ColumbariumFaceView* columbariumFaceView() {
    return nullptr;
}

CartoServiceFactory& cartoServices() {
    // Built on the first call and shared by reference: replacing a maker affects later objects
    // only, not those already made. The entries follow the field order of CartoServiceFactory, and
    // the two null makers must be tested before a call, since an empty std::function throws.
    static CartoServiceFactory factory{
        [](TServiceLog log) { return std::make_unique<BuildingManagerStandIn>(std::move(log)); },
        [](TServiceLog log) { return std::make_unique<BayStandIn>(std::move(log)); },
        [](TServiceLog log) { return std::make_unique<ColumbRequestsStandIn>(std::move(log)); },
        nullptr, // the control makes its own editor
        nullptr, // the face editor comes with the columbarium module
    };
    return factory;
}

} // namespace mapdeck
