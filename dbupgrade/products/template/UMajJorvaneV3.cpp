#include "UMajJorvaneV3.h"

#include "UApplications.h"

namespace dbupgrade {

quint8 TMajJorvaneV3::RunUpdate() {
    TLoop loop;
    loop.StepFor = StepsFrom<TMajJorvaneV3>(1, {&TMajJorvaneV3::UpdateToVersion2});
    return RunLoop(loop);
}

quint8 TMajJorvaneV3::UpdateToVersion2() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 2"), 2);
    // A version that cannot be written is the step's failure (the loop would meet it again).
    const bool written = SetApplicationVersions(QStringLiteral("02.00.00"), QStringLiteral("02"));
    const quint8 result = written ? 0 : 2;
    SetRowResult(heading, result);
    EndProgress();
    return result;
}

} // namespace dbupgrade
