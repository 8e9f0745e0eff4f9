// Writes the fuzzer's seed files from the fixture builder when KALMORA_WRITE_FUZZ_SEEDS is set.
#include "reportgen_model_EtaFixtures.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// Skipped when the variable is unset or empty; any other value, even 0, rewrites the files. The
// layouts listed cover each record size the fixtures distinguish, so a new layout needs its number
// added here to get a seed.
TEST(ModelFuzzSeeds, WrittenFromTheFixtures) {
    if (qEnvironmentVariableIsEmpty("KALMORA_WRITE_FUZZ_SEEDS"))
        GTEST_SKIP() << "set KALMORA_WRITE_FUZZ_SEEDS=1 to rewrite the seeds";
    const QString folder =
        QStringLiteral(KALMORA_SOURCE_DIR) + QStringLiteral("/reportgen/fuzz/corpus/eta_reader/");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int layout : {200, 210, 220, 230, 240, 250, 260}) {
        QFile file(folder + QStringLiteral("sample_%1.eta").arg(layout));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixtures::SampleReport(layout));
    }
}
