#pragma once
// A new site brought to 37 by the version loop (a run whose target is lowered to 37), with two
// opening details, for the steps from 37 on.

#include "EcLaterFixture.h"

class EcAt37 : public EcLater {
protected:
    // Runs the loop to the version given on the command line; the catalogue is read again.
    quint8 runTo(int version) {
        catalogue->CommandLineRequests.clear();
        catalogue->CommandLineRequests.append(
            TCommandLine::TVersionRequest{"EC", QString::number(version)});
        detect();
        const quint8 result = run("EC");
        catalogue->CommandLineRequests.clear();
        detect();
        return result;
    }
    std::unique_ptr<TMajJorvaneV4> siteAt37(bool details = true) {
        // A configuration store is there: the run holds the product's own steps.
        exec("INSERT INTO VQ_APPLI (ID_APPLI, CODE, NOM, VERSION_PRG, VERSION_BD) VALUES (3, "
             "'VQCFG', 'Configuration', '01.00.00', '01')");
        detect();
        // Query packages are not shipped and no secure address is set: warnings.
        EXPECT_EQ(runTo(37), 1) << failedRows().join("\n").toStdString();
        EXPECT_EQ(versions("EC"), "04.35.00/37");
        if (details) {
            exec("INSERT INTO EC_PV_OUVERT_DETAIL (ID_PV_OUVERT, NB_FEUILLETS, PREM_NUM_EX, "
                 "DERN_NUM_EX, FEUIL_MANQU_EX) VALUES (9001, 50, 'A1', 'A50', '12, 17')");
            exec("INSERT INTO EC_PV_OUVERT_DETAIL (ID_PV_OUVERT, NB_FEUILLETS) VALUES (9002, 20)");
        }
        return updater();
    }
    QStringList sheets() {
        return rows("SELECT ID_EC_PV_OUVERT_DETAIL, NUM_ORD, NB_FEUILLETS, PREM_NUM_EX, "
                    "DERN_NUM_EX, FEUIL_MANQU_EX FROM EC_PV_OUVERT_DETAIL_FEUILLET ORDER BY 1, 2");
    }
    const QStringList copied = {"9001|1|50|A1|A50|12, 17", "9002|1|20|||"};
};
