#pragma once
// A new civil-status site brought to 39 by the engine's run asked to stop there ("EC=39" on the
// command line); the run from there goes through 40 to 41.

#include "EcFixture.h"
#include "UMajJorvaneV4Steps.h"

class EcAt39 : public EcFixture {
protected:
    void at39() {
        // The configuration store is there: the run's rows are the product's own.
        exec("INSERT INTO VQ_APPLI (ID_APPLI, CODE, NOM, VERSION_PRG, VERSION_BD) VALUES (3, "
             "'VQCFG', 'Configuration', '01.00.00', '01')");
        catalogue->CommandLineRequests.append(dbupgrade::TCommandLine::TVersionRequest{"EC", "39"});
        detect();
        const quint8 first = run("EC");
        ASSERT_NE(first, 2) << failedRows().join("\n").toStdString()
                            << errors.join("\n").toStdString();
        ASSERT_EQ(versions("EC"), "04.37.00/39");
        catalogue->CommandLineRequests.clear();
        detect();
    }
};
