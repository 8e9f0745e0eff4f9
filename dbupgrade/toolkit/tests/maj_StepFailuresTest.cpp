// Failures injected into a step on SQLite: each stopped step's report names its cause in French,
// gives the engine's words, and says the version the site keeps, which is the one it records.
#include "maj_Fixture.h"

#include <cstring>
#include <functional>
#include <sqlite3.h>

using namespace dbupgrade;

namespace {

const char* appli = "CREATE TABLE VQ_APPLI (ID_APPLI INTEGER, CODE VARCHAR(10), NOM VARCHAR(50), "
                    "PROG VARCHAR(50), VERSION_PRG VARCHAR(10), VERSION_BD VARCHAR(5));"
                    "INSERT INTO VQ_APPLI VALUES (1, 'TST', 'Produit', '', '01.00.00', '01');"
                    "CREATE TABLE T (ID INTEGER, TXT VARCHAR(4000))";

struct Injection {
    const char* What;
    // Run in the step after its first row: what makes the step fail.
    std::function<void(TMaj&)> During;
    const char* Cause;   // the start of the "Cause : " line, or none
    const char* Message; // part of the engine's words
    bool AtOnce;         // stopped at the failure, before the rest of the step
};

// A disk that fills up at the commit: the default file layer of SQLite, wrapped so that once
// armed the next write to a database file (or its write-ahead log) fails as a full disk would.
namespace fullAtCommit {
sqlite3_vfs* real = nullptr;
sqlite3_vfs vfs;
sqlite3_io_methods methods;
bool armed = false;

struct File {
    sqlite3_file Base;
    bool Data; // the database or its log, not a journal
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
File* of(sqlite3_file* f) {
    return reinterpret_cast<File*>(f);
}

int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
    File* file = of(f);
    file->Base.pMethods = nullptr;
    file->Data = flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL);
    const int rc = real->xOpen(real, name, file->Real(), flags, out);
    if (rc != SQLITE_OK || !file->Real()->pMethods)
        return rc;
    const sqlite3_io_methods* m = file->Real()->pMethods;
    methods = *m;
    methods.xClose = [](sqlite3_file* f) { return of(f)->Real()->pMethods->xClose(of(f)->Real()); };
    methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
        return of(f)->Real()->pMethods->xRead(of(f)->Real(), b, n, o);
    };
    methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        if (armed && of(f)->Data) {
            armed = false; // full once: the rollback that follows may write again
            return SQLITE_FULL;
        }
        return of(f)->Real()->pMethods->xWrite(of(f)->Real(), b, n, o);
    };
    methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
        return of(f)->Real()->pMethods->xTruncate(of(f)->Real(), s);
    };
    methods.xSync = [](sqlite3_file* f, int fl) {
        return of(f)->Real()->pMethods->xSync(of(f)->Real(), fl);
    };
    methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) {
        return of(f)->Real()->pMethods->xFileSize(of(f)->Real(), s);
    };
    methods.xLock = [](sqlite3_file* f, int l) {
        return of(f)->Real()->pMethods->xLock(of(f)->Real(), l);
    };
    methods.xUnlock = [](sqlite3_file* f, int l) {
        return of(f)->Real()->pMethods->xUnlock(of(f)->Real(), l);
    };
    methods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
        return of(f)->Real()->pMethods->xCheckReservedLock(of(f)->Real(), r);
    };
    methods.xFileControl = [](sqlite3_file* f, int op, void* a) {
        return of(f)->Real()->pMethods->xFileControl(of(f)->Real(), op, a);
    };
    methods.xSectorSize = [](sqlite3_file* f) {
        return of(f)->Real()->pMethods->xSectorSize(of(f)->Real());
    };
    methods.xDeviceCharacteristics = [](sqlite3_file* f) {
        return of(f)->Real()->pMethods->xDeviceCharacteristics(of(f)->Real());
    };
    methods.xShmMap = [](sqlite3_file* f, int r, int s, int e, void volatile** p) {
        return of(f)->Real()->pMethods->xShmMap(of(f)->Real(), r, s, e, p);
    };
    methods.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
        return of(f)->Real()->pMethods->xShmLock(of(f)->Real(), o, n, fl);
    };
    methods.xShmBarrier = [](sqlite3_file* f) {
        of(f)->Real()->pMethods->xShmBarrier(of(f)->Real());
    };
    methods.xShmUnmap = [](sqlite3_file* f, int d) {
        return of(f)->Real()->pMethods->xShmUnmap(of(f)->Real(), d);
    };
    methods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
        return of(f)->Real()->pMethods->xFetch(of(f)->Real(), o, n, p);
    };
    methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
        return of(f)->Real()->pMethods->xUnfetch(of(f)->Real(), o, p);
    };
    file->Base.pMethods = &methods;
    return rc;
}

// Made the default for the connections opened while it lives.
struct Scope {
    Scope() {
        real = sqlite3_vfs_find(nullptr);
        std::memcpy(&vfs, real, sizeof vfs);
        vfs.zName = "maj_full_at_commit";
        vfs.szOsFile = int(sizeof(File)) + real->szOsFile;
        vfs.xOpen = open;
        vfs.pNext = nullptr;
        armed = false;
        sqlite3_vfs_register(&vfs, 1);
    }
    ~Scope() {
        armed = false;
        sqlite3_vfs_unregister(&vfs);
        sqlite3_vfs_register(real, 1);
    }
};
} // namespace fullAtCommit

class MajStepFailures : public MajFixture {};

} // namespace

TEST_F(MajStepFailures, EachStoppedStepNamesItsCauseAndTheVersionKept) {
    // Another connection of the file, as another program holding it.
    std::unique_ptr<ado::Connection> reader;
    const std::vector<Injection> cases = {
        {"disque plein pendant une requête",
         [this](TMaj& u) {
             const int pages = scalar("PRAGMA page_count").toInt();
             data->ADOCnx.execute("PRAGMA max_page_count = " + QString::number(pages + 5));
             for (int i = 0; i < 50; ++i)
                 u.Execute("INSERT INTO T (ID, TXT) VALUES (:pParam0, :pParam1)",
                           {i, QString(3000, u'x')});
         },
         "Cause : disque plein", "database or disk is full", true},
        {"lecture d'un autre programme au moment de l'enregistrement",
         [this, &reader](TMaj&) {
             reader = std::make_unique<ado::Connection>(data->ADOCnx.connectionString());
             reader->open();
             reader->beginTrans();
             ado::Query q(*reader);
             q.setSql("SELECT count(*) FROM VQ_APPLI");
             q.open();
         },
         "Cause : base verrouillée", "locked", false},
        {"disque plein au moment de l'enregistrement",
         [](TMaj& u) {
             u.ExecuteSql("INSERT INTO T (ID) VALUES (1)");
             fullAtCommit::armed = true;
         },
         "Cause : disque plein", "database or disk is full", false},
        {"requête refusée par la base",
         [](TMaj& u) {
             // A table of that name already there.
             u.RenameTable("T", "VQ_APPLI");
             u.ExecuteSql("INSERT INTO T (ID) VALUES (7)");
         },
         nullptr, "already another table", true},
    };
    const fullAtCommit::Scope disk;
    for (const Injection& c : cases) {
        SCOPED_TRACE(c.What);
        log = TMajRowList();
        openSqlite(appli);
        maj->StopAtRefusal = true;
        bool ranOn = false;
        const quint8 result = maj->RunStep([&] {
            quint8 r = maj->ExecuteSql("INSERT INTO T (ID) VALUES (-1)") ? 0 : 2;
            c.During(*maj);
            ranOn = true;
            if (!maj->SetApplicationVersions("02.00.00", "02"))
                r = 2;
            return r;
        });
        reader.reset();
        fullAtCommit::armed = false;
        data->ADOCnx.execute("PRAGMA max_page_count = 1000000");
        EXPECT_EQ(result, 2);
        EXPECT_EQ(scalar("SELECT VERSION_BD FROM VQ_APPLI").toString(), "01");
        EXPECT_EQ(maj->DbVersion, "01");
        EXPECT_EQ(scalar("SELECT count(*) FROM T").toInt(), 0);
        EXPECT_FALSE(data->ADOCnx.inTransaction());
        const auto stop = std::find_if(log.Rows.begin(), log.Rows.end(), [](const TMajRow& r) {
            return r.Text == " Interruption de la mise à jour";
        });
        ASSERT_NE(stop, log.Rows.end());
        EXPECT_EQ(stop->Status, 3);
        if (c.Cause) {
            EXPECT_TRUE(stop->Details.filter(c.Cause).size() == 1)
                << stop->Details.join("\n").toStdString();
        }
        // The engine's words once, on the stop's row or on the failed operation's.
        QStringList said;
        for (const TMajRow& r : log.Rows)
            said << r.Details.filter("Message de la base de données : ");
        EXPECT_EQ(said.filter(c.Message).size(), 1) << said.join("\n").toStdString();
        EXPECT_EQ(stop->Details.filter("La base reste en version 01.").size(), 1);
        EXPECT_EQ(ranOn, !c.AtOnce);
    }
}
