/*
 * Keeps one run state for the process and sends its open print job on closing or destruction.
 */
#include "URunState.h"

#include "PrintSystem.h"

namespace reportgen {

TRunState::TRunState() = default;

TRunState::~TRunState() {
    CloseOpenJob();
}

bool TRunState::CloseOpenJob(QString* error) {
    if (!OpenJob)
        return true;
    const bool sent = OpenJob->finish(error);
    // The job goes even when sending failed, so a later call returns true.
    OpenJob.reset();
    JobOpen = false;
    return sent;
}

TRunState& RunState() {
    static TRunState state;
    return state;
}

} // namespace reportgen
