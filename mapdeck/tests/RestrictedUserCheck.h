// What a user without the right 1 and kept out of division D1 gets after the map is loaded
// again for him: no joined data, label, index entry, extent-finder row or statistics count of
// D1's plots, on whichever engine the loaded map uses.
#pragma once

#include "MapInteractionFixture.h"

#include "UConnection.h"
#include "ULocalizeExtent.h"
#include "UProcessingStatistiques.h"
#include "UUserContext.h"

namespace mapdeck::test {

inline void restrictToD1AndReload(LoadedMap& m) {
    m.control.setUserRights(0);
    ASSERT_TRUE(m.control.setUserRestrictedZones(
        QStringLiteral(R"(["MSTE0102",9,"CRC00000000",0,0,31,1,21,"D1"])")));
    ASSERT_TRUE(m.control.ChargeCarto(m.params)) << m.control.errorMessageBuffer().toStdString();
    ASSERT_EQ(m.control.context()->getLstZones(), QStringList{QStringLiteral("D1")});
    m.viewer()->SetVisibleExtent(m.viewer()->Extent());
    m.control.forceRebuild();
    m.control.GISExtentChange();
}

inline void expectNothingOfD1(LoadedMap& m) {
    const QString a1 = QStringLiteral("CIM1/A/1"), a2 = QStringLiteral("CIM1/A/2"),
                  b1 = QStringLiteral("CIM1/B/1"), b2 = QStringLiteral("CIM1/B/2");
    auto inD1 = [](const QString& id) { return id.startsWith(QLatin1String("CIM1/A/")); };
    QVLayerCarto* plots = m.control.getLayerByType(0);
    // Join: the restricted plots come without data (disabled), the others with.
    int d1Enabled = 0, othersEnabled = 0;
    for (gis::TGIS_Shape* s : plots->getLayer()->Loop()) {
        const bool enabled = s->GetField(QStringLiteral("ENABLE")).toBool();
        (inD1(s->GetField(QStringLiteral("ID_CARTO")).toString()) ? d1Enabled : othersEnabled) +=
            enabled ? 1 : 0;
    }
    EXPECT_EQ(d1Enabled, 0);
    EXPECT_GT(othersEnabled, 0);
    // Index.
    QString kept;
    m.control.validateIDCarto(a1 + "," + a2 + "," + b1, true, 0, kept);
    EXPECT_EQ(kept, b1);
    // Labels.
    if (LabelCarto* labels = plots->getLabeler()) {
        const TLabelDict got = labels->getLabels(gis::GisWholeWorld(), nullptr, 1, false, -1);
        for (auto it = got.begin(); it != got.end(); ++it)
            EXPECT_FALSE(inD1(it.key())) << it.key().toStdString();
    }
    // Extent finder over the first plots of each division.
    LocalizeExtent finder;
    finder.initLocalize(m.connection, QStringLiteral("ID_CARTO"), plots->getOriginalLayer(),
                        QString(), m.control.context());
    auto around = [&](const QString& x, const QString& y) {
        gis::TGIS_Extent e = plots->getdictUids().value(x)->Extent();
        e.include(plots->getdictUids().value(y)->Extent());
        return gis::GisExtent(e.XMin + 0.1, e.YMin + 0.1, e.XMax - 0.1, e.YMax - 0.1);
    };
    EXPECT_EQ(finder.getIds(around(a1, a2), QStringLiteral("NUM_EMPL_COURT")), QString());
    EXPECT_FALSE(finder.getIds(around(b1, b2), QStringLiteral("NUM_EMPL_COURT")).isEmpty());
    // Statistics of the divisions.
    ProcessingStat stat;
    stat.initProcessingStat(m.control.getLayerByType(20), plots,
                            qvcarto::Connection::getConnection(m.connection), QString(),
                            m.control.context(), true);
    const auto counts = stat.calculateStat({QStringLiteral("D1"), QStringLiteral("D2")},
                                           QDateTime::currentDateTime());
    ASSERT_TRUE(counts.has_value());
    int d1 = 0, d2 = 0;
    for (const auto& byGroup : *counts) {
        d1 += byGroup.value(QStringLiteral("D1")).getIntValue();
        d2 += byGroup.value(QStringLiteral("D2")).getIntValue();
    }
    EXPECT_EQ(d1, 0);
    EXPECT_GT(d2, 0);
}

} // namespace mapdeck::test
