/*
 * Gives each test its own set of program objects, set up and freed in a fixed order around a
 * temporary folder. SetUp makes the services and the data layer without opening a database; a test
 * that needs one calls openSite, which creates the file, runs the given statements and makes the
 * main window on it. The objects are reached both through the fixture's members and through the
 * program's global pointers, so tests using it cannot run in parallel in one process.
 */
#pragma once
// The program's objects on a fresh SQLite file in a temporary program folder, with every
// question answered from a script.

#include "AdoConnection.h"
#include "Dialogs.h"
#include "UApplications.h"
#include "UCatalogue.h"
#include "UConnexion.h"
#include "UConstAppli.h"
#include "UData.h"
#include "UDbServices.h"
#include "UFonctions.h"
#include "UMain.h"
#include "UMaj.h"
#include "UMajRegistry.h"
#include "UOptions.h"
#include "UProgram.h"
#include "URangeProducts.h"
#include "UReportgen.h"
#include "URunConnexion.h"
#include "maj_UpdaterGlobals.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion leaves SetUp at once, yet TearDown still runs, with the later objects
        // not made.
        ASSERT_TRUE(dir.isValid());
        globals.emplace(dir.path());
        using namespace dbupgrade;
        // The path sets where the log and trace files go: into the temporary folder, beside a
        // program that need not exist there.
        Fonctions = new cFonctions(dir.path() + "/dbupgrade");
        Fonctions->SetRun(&globals->run());
        ConstAppli = new cConstAppli();
        Options = new TOptions();
        cnx = std::make_unique<cConnexion>();
        catalogue = std::make_unique<TApplications>();
        globals->connexion(cnx.get()).catalogue(catalogue.get());
        Reportgen = new commun::TReportgen(dir.path(), dir.path(), "UPG");
        InstallServices();
        data = std::make_unique<TData>();
        globals->data(data.get());
        scoped = std::make_unique<dialogs::ScopedResponder>(&answers);
    }
    // The window goes first, while the objects it works with still exist.
    void TearDown() override {
        using namespace dbupgrade;
        main.reset();
        scoped.reset();
        // Null when SetUp stopped early.
        if (data)
            data->ADOCnx.close();
        // The registry outlives a test, so it is emptied to keep updaters from reaching the next
        // one.
        ClearUpdaterClasses();
        delete Reportgen;
        Reportgen = nullptr;
        // The toolkit's services go back to their own functions object before this one goes.
        globals.reset();
        data.reset();
        catalogue.reset();
        cnx.reset();
        delete Options;
        Options = nullptr;
        delete ConstAppli;
        ConstAppli = nullptr;
        delete Fonctions;
        Fonctions = nullptr;
    }
    // Opens a new SQLite site with the statements run, registers the catalogue and makes the
    // main window.
    void openSite(const QStringList& statements, bool testMode = false) {
        using namespace dbupgrade;
        dbPath = dir.path() + "/site.db";
        ado::Connection::createSqliteDatabase(dbPath);
        data->ADOCnx.setConnectionString("Provider=SQLite;Data Source=" + dbPath);
        data->ADOCnx.open();
        // The tables are in place before the connection is adopted and the window made.
        for (const QString& s : statements)
            data->ADOCnx.execute(s);
        cnx->AdoptConnection({"agent", ""}, "", ado::tbSQLite);
        // Declaring comes before registering, which fills the catalogue from the declared
        // products.
        DeclareRangeProducts();
        RegisterApplications(*Applications, testMode, globals->run());
        main = std::make_unique<TFMain>(globals->run());
        FMain = main.get();
    }
    // Returns the first column of the first row as an integer, or -1 when there is no row.
    int scalar(const QString& sql) {
        ado::Query q(data->ADOCnx);
        q.setSql(sql);
        q.open();
        return q.eof() ? -1 : q.field(0).asInteger();
    }

    // Members are destroyed in reverse order: the folder goes last, and scoped goes before the
    // answers it points to.
    QTemporaryDir dir;
    std::optional<dbupgrade::test::UpdaterGlobals> globals;
    QString dbPath;
    std::unique_ptr<dbupgrade::TData> data;
    std::unique_ptr<dbupgrade::cConnexion> cnx;
    std::unique_ptr<dbupgrade::TApplications> catalogue;
    std::unique_ptr<dbupgrade::TFMain> main;
    dialogs::ScriptedResponder answers;
    std::unique_ptr<dialogs::ScopedResponder> scoped;
};

// Creates the table empty; a test adds its own rows after it.
inline const QStringList kVqAppli = {
    "CREATE TABLE VQ_APPLI (ID_APPLI INTEGER, CODE TEXT, NOM TEXT, PROG TEXT, VERSION_PRG TEXT, "
    "VERSION_BD TEXT)"};
