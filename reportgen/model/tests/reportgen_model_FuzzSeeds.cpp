// Writes the fuzzer's seed files from the fixture builder: a tool, not a check, run by hand with
//   reportgen_model_tests --gtest_also_run_disabled_tests --gtest_filter=ModelFuzzSeeds.*
#include "reportgen_model_EtaFixtures.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(ModelFuzzSeeds, DISABLED_WrittenFromTheFixtures) {
    const QString folder =
        QStringLiteral(KALMORA_SOURCE_DIR) + QStringLiteral("/reportgen/model/fuzz/corpus/eta_reader/");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int layout : {200, 210, 220, 230, 240, 250, 260}) {
        QFile file(folder + QStringLiteral("sample_%1.eta").arg(layout));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixtures::SampleReport(layout));
    }
}
