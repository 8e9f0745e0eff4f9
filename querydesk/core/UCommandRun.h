#pragma once
// The unattended runs of the command line: the requested collection or query printed through
// its default document, or every document of a print file. Each returns the number of
// documents the library printed, so that the program's exit status can tell a run that
// printed nothing.

#include "UFonctEtat.h"

namespace querydesk {

struct TCommandRunLists {
    TEntryStore* Store = nullptr;
    TTableList* Tables = nullptr;
    const TEntryList* Params = nullptr;
    const TEntryList* Queries = nullptr;
    const TEntryList* Collections = nullptr;
};

int RunCommandLineEntries(TFonctEtat& runs, const TCommandRunLists& lists);
int RunPrintFile(TFonctEtat& runs, const TCommandRunLists& lists);

} // namespace querydesk
