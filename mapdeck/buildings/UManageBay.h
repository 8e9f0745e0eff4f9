#pragma once
// Bays of vault walls: the bays layer draws each bay as one polygon per level with the numbers of
// its first and last location. For each bay (keyed "<a>/<building code>/<face>") this makes a
// reference rectangle from its level-"1" outline and, for each level, the cells of its locations
// stacked in columns along the front, each with the map id it stands for.
//
// A faulty bay (location numbers that are not integers, the same key and level twice, no
// level-"1" outline to lay its cells on) is skipped and logged; the others are still made.
// The layer stays the caller's; the bays and their shapes are owned here.

#include "UCartoServices.h"

#include <QMap>
#include <memory>

namespace gis {
class TGIS_LayerVector;
}

namespace mapdeck {

class TManageBayImpl : public TManageBay {
public:
    struct Source {
        gis::TGIS_LayerVector* layer = nullptr;
        QString joinField;
        QString levelField;  // ZAZ_TRAVEE_NIVEAU
        QString firstField;  // ZAZ_TRAVEE_NUM_DEBUT
        QString lastField;   // ZAZ_TRAVEE_NUM_FIN
        QChar separator = QLatin1Char('/');
    };
    struct TTravee {
        std::shared_ptr<gis::TGIS_Shape> shpTraveeReference;
        int nbMaxEmpl = 0;
        Bay dictShpEmplForLevel;
        QString currentLevel;
        QString levelMax;
    };

    void init(qvcarto::TUserContext* ctx, const TParamDict* params, QVLayerCarto* bays,
              gis::TGIS_ViewerWnd* viewer) override;
    void setSource(const Source& source) { _source = source; }
    void setLogFile(const QString& fileName) { cLogFileName = fileName, cWriteToLog = !fileName.isEmpty(); }
    void calculateEmpl() override;
    void Close() override { dictTravee.clear(); }
    QMap<QString, Bay> getDictBays() const override;
    bool bayInfo(const QString& key, BayInfo& out) const override;
    const QMap<QString, TTravee>& travees() const { return dictTravee; }
    void setLevelMax(const QString& level) override;
    void setCurrentLevel(const QString& level) override;

    // "<a>/<b cut>/<c>" of a join value: b cut to 3 characters when it starts with "BT", else 4.
    static QString bayKey(QString joinValue, QChar separator);

private:
    std::shared_ptr<gis::TGIS_Shape> referenceRectangle(const gis::TGIS_Shape& outline) const;
    void WriteToLog(const QString& text) const;

    Source _source;
    QMap<QString, TTravee> dictTravee;
    bool cWriteToLog = false;
    QString cLogFileName;
};

} // namespace mapdeck
