#pragma once
// dbupgrade's start-up and shutdown: the program-wide objects made and freed in their order,
// the splash, the connection loop with its login check and reconnect question, the main
// window, and the trace lines that open and close a run.
//
// Unattended runs (-CNX=... or -CONNEXION=... on the command line): no window is shown and no
// question is asked; the program connects, checks the login, detects the products, checks the
// command line against what it found, runs the update (scripts only with -SCRIPT=1), writes
// every message and the update rows to its log file and to the standard streams, and ends with
// one of the exit codes below.

#include "URunConnexion.h"

#include <memory>

namespace dbupgrade {

class TCommandLine;

enum TExitCode : int {
    ecSuccess = 0,      // done (warnings included), or nothing to update
    ecUpdateError = 2,  // an updater ended in error; the run stopped there
    ecConnection = 3,   // no connection, or the login check failed
    ecCommandLine = 4,  // a request of the command line cannot be met: nothing was changed
    ecFiles = 5,        // the log file cannot be written: nothing was changed
    ecNotRun = 6,       // the update did not start (backup refused or failed)
    ecDatabaseKind = 7, // the updaters have no dialect for the database's kind: nothing was sent
    ecSiteLocked = 8,   // another run is updating the site (or has since the detection): nothing
                        // was changed
};

// The program-wide objects, made in the order of module initialisation and freed in the
// order of module finalisation.
class TProgramObjects {
public:
    explicit TProgramObjects(const TCommandLine& commandLine);
    ~TProgramObjects();
    TProgramObjects(const TProgramObjects&) = delete;
    TProgramObjects& operator=(const TProgramObjects&) = delete;

    // The program's run: its connection object from the start, its data module once made.
    TRunConnexion Run;

private:
    std::unique_ptr<database::cConnexion> connexion_;
};

// Runs the program with an existing QApplication on its command line; returns the exit code.
int RunDbupgrade(const TCommandLine& commandLine);

// Installs the program's objects as the services of the data layer and of the updaters.
void InstallServices();

} // namespace dbupgrade
