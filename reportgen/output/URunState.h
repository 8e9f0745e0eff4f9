// The state that a run shares between the exports, the merge and the output: merge in progress,
// pages written, merged and printed, the library folder, the current merge folder, the stop
// request of the progress window, and the print job that the job identifier mode keeps open
// across calls. One instance for the library's life; EndRun clears what a run leaves behind.
#pragma once

#include "UPageFus.h"

#include <QString>

#include <atomic>
#include <memory>

namespace printing {
class PrintJob;
}

namespace reportgen {

class TRunState {
public:
    TRunState();
    ~TRunState();

    std::atomic<bool> Merging{false};
    std::atomic<int> PagesWritten{0};
    std::atomic<int> PagesMerged{0};
    std::atomic<bool> StopRequested{false};
    bool PagesPrinted = false;
    QString LibraryFolder; // ends with "/"
    TFusionFolder Folder;
    QString PreviousFolder; // the last one made, deleted when the next is made

    // Job identifier mode: the job stays open until the library unloads or the orientation
    // changes.
    std::unique_ptr<printing::PrintJob> OpenJob;
    bool JobOpen = false;

    // Ends an open job (sending it); false with the reason when it could not be sent.
    bool CloseOpenJob(QString* error = nullptr);
};

TRunState& RunState();

} // namespace reportgen
