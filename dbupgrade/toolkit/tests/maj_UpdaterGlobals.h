#pragma once
// The updater's process-wide state for the length of one test: the services and the toolkit's
// services at their defaults, the registry files in the test's folder, the program folder, the
// catalogue and log list the test owns, and the run on the test's data module and connection
// object. All of it is taken back when the guard goes (the pointers cleared before their objects
// die, the defaults back, the current scripts forgotten), so that the next test starts from the
// same state whatever this one did.

#include "UApplications.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UMaj.h"
#include "URequete.h"
#include "URunConnexion.h"

#include <QString>

namespace dbupgrade::test {

class UpdaterGlobals {
public:
    // With a folder, the user and machine registry files are kept in it.
    explicit UpdaterGlobals(const QString& registryFolder = {})
        : registry(!registryFolder.isEmpty()) {
        if (registry) {
            qputenv("KALMORA_REGISTRY_USER", (registryFolder + "/user.reg").toUtf8());
            qputenv("KALMORA_REGISTRY_MACHINE", (registryFolder + "/machine.reg").toUtf8());
        }
        ResetServices();
        ResetMajServices();
        SetDefaultFonctionsRun(&run_);
    }
    ~UpdaterGlobals() {
        if (logSet)
            TMaj::SetLogList(nullptr);
        if (catalogueSet)
            dbupgrade::Applications = nullptr;
        ResetServices();
        ResetMajServices();
        CurrentDdlScript.clear();
        CurrentDmlScript.clear();
        if (registry) {
            qunsetenv("KALMORA_REGISTRY_USER");
            qunsetenv("KALMORA_REGISTRY_MACHINE");
        }
    }
    UpdaterGlobals(const UpdaterGlobals&) = delete;
    UpdaterGlobals& operator=(const UpdaterGlobals&) = delete;

    // The folder ends with a separator.
    UpdaterGlobals& programFolder(const QString& folder) {
        MajServices().ProgramFolder = [folder] { return folder; };
        return *this;
    }
    // The connection object works on the data module, whichever of the two is set first, as the
    // program binds them.
    UpdaterGlobals& data(TData* d) {
        run_.Data = d;
        bind();
        return *this;
    }
    UpdaterGlobals& connexion(cConnexion* c) {
        run_.Connexion = c;
        bind();
        return *this;
    }
    UpdaterGlobals& catalogue(TApplications* a) {
        dbupgrade::Applications = a;
        catalogueSet = true;
        return *this;
    }
    // The updaters made with the record work on the test's data module and connection object.
    UpdaterGlobals& record(TDbupgradeApplication& r) {
        r.Run = &run_;
        return *this;
    }
    TRunConnexion& run() { return run_; }
    UpdaterGlobals& log(TMajRowList* rows) {
        TMaj::SetLogList(rows);
        logSet = true;
        return *this;
    }

private:
    void bind() {
        if (run_.Data && run_.Connexion)
            run_.Connexion->Bind(*run_.Data, *run_.Data->AdoCnxV41);
    }
    bool registry;
    TRunConnexion run_;
    bool catalogueSet = false;
    bool logSet = false;
};

} // namespace dbupgrade::test
