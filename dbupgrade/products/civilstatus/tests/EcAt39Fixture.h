#pragma once
// A new civil-status site brought to 39 by the engine's run asked to stop there, the steps this
// program does not hold yet replaced by their bodies with the versions their frame records; the
// run from there goes through 40 to 41.

#include "EcFixture.h"
#include "UMajJorvaneV4Steps.h"

class EcAt39 : public EcFixture {
protected:
    using Body = quint8 (*)(dbupgrade::TMajJorvaneV4&);
    void at39() {
        // The configuration store is there: the run's rows are the product's own.
        exec("INSERT INTO VQ_APPLI (ID_APPLI, CODE, NOM, VERSION_PRG, VERSION_BD) VALUES (3, "
             "'VQCFG', 'Configuration', '01.00.00', '01')");
        // The run asked to stop at 39, as "EC=39" on the command line does.
        catalogue->CommandLineVersions << "EC=39";
        detect();
        const quint8 first = run("EC");
        ASSERT_NE(first, 2) << failedRows().join("\n").toStdString();
        catalogue->CommandLineVersions.clear();
        detect();
        beforeBodies();
        auto maj = updater();
        const std::map<int, Body> bodies = {{37, &dbupgrade::jorvanev4::Version37Body},
                                            {38, &dbupgrade::jorvanev4::Version38Body},
                                            {39, &dbupgrade::jorvanev4::Version39Body}};
        for (int v = maj->CurrentVersion() + 1; v <= 39; ++v) {
            const Body body = bodies.at(v);
            const int before = log.Count();
            const quint8 r = maj->RunStep([&] {
                const quint8 b = body(*maj);
                if (b != 2) {
                    maj->RefreshKeyTable();
                    maj->SetApplicationVersions(dbupgrade::TMajJorvaneV4::StepProgramVersion(v),
                                                dbupgrade::TwoDigits(v));
                }
                return b;
            });
            ASSERT_NE(r, 2) << "body " << v << ": " << failedRows(before).join("\n").toStdString()
                            << errors.join("\n").toStdString();
            cnx->RefreshTables();
        }
        ASSERT_EQ(versions("EC"), "04.37.00/39");
        detect();
    }
    // What a site at 36 holds that the version-19 base here leaves out and that the bodies of
    // 37 to 39 read; nothing once the base has it.
    void beforeBodies() {
        const std::vector<std::tuple<const char*, const char*, const char*>> columns = {
            {"EC_PV_OUVERT_DETAIL", "FEUIL_MANQU_EX", "VARCHAR(250)"},
            {"EC_PV_OUVERT_DETAIL", "NB_FEUILLETS", "NUMERIC(10)"},
            {"EC_PV_OUVERT_DETAIL", "PREM_NUM_EX", "VARCHAR(30)"},
            {"EC_PV_OUVERT_DETAIL", "DERN_NUM_EX", "VARCHAR(30)"},
        };
        std::vector<std::tuple<const char*, const char*, const char*>> all = columns;
        for (const char* c :
             {"ID_DEM_SOINS", "ID_CONJOINT_DEFUNT", "ID_DEM_TRANSPORT", "ID_PERE_DEFUNT",
              "ID_MEDECIN", "ID_DEM_CREM_FERM", "ID_MERE_ADOP_DEFUNT", "ID_SOC_TRANSPORT",
              "ID_PERE_ADOP_DEFUNT", "ID_MERE_DEFUNT", "ID_SOC_SOINS", "NB_ENF"})
            all.emplace_back("EC_TDECES_ACTE", c, "NUMERIC(10)");
        for (const char* c : {"DT_INHUM", "DT_CREM_FERM", "DT_SOINS"})
            all.emplace_back("EC_TDECES_ACTE", c, "VARCHAR(8)");
        for (const char* c : {"HR_CREM_FERM", "HR_SOINS"})
            all.emplace_back("EC_TDECES_ACTE", c, "VARCHAR(4)");
        for (const char* c : {"CD_INS_COMM_RES", "CD_DEP_RES", "DEST_TRANSPORT", "NUM_ESTAMPILLE",
                              "NM_CPLT_CJT", "TYPE_INDIVIDU", "AB_PMAKER"})
            all.emplace_back("EC_TDECES_ACTE", c, "VARCHAR(250)");
        for (const auto& [table, column, type] : all)
            if (!hasColumn(table, column))
                exec(QString("ALTER TABLE %1 ADD %2 %3").arg(table, column, type));
    }
};
