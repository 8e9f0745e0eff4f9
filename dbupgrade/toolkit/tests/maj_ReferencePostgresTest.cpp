// The rights conversion and data packages live on PostgreSQL.
#include "KalmoraTestSupport.h"
#include "UDataBaseExport.h"
#include "UMajAccessRights.h"
#include "maj_OldRightsFixture.h"
#include "maj_PostgresFixture.h"

#include <QFile>

using namespace dbupgrade;

namespace {
class ReferencePostgres : public MajPostgres {};
} // namespace

// A macro and not a function, because a failed ASSERT_TRUE has to return from the test body
// itself.
#define OPEN_PG(sql)                                                                               \
    KALMORA_REQUIRE_POSTGRES(pg_);                                                                 \
    (void)pg_;                                                                                     \
    ASSERT_TRUE(openPostgres(sql))

TEST_F(ReferencePostgres, OlderRightsLayoutIsConverted) {
    OPEN_PG(kOldPoliceLayout);
    ASSERT_EQ(UpdateAccessRightsTables(*maj, "GPM", 0), 0);
    EXPECT_EQ(scalar("SELECT version_bd FROM vq_appli WHERE code = 'GDA'").toString(), "04");
    EXPECT_EQ(count("vq_elements"), 19);
    EXPECT_EQ(count("vq_drt_groupes"), 8);
    EXPECT_EQ(count("droits WHERE code_utilis = 'dupont'"), 3);
    EXPECT_EQ(scalar("SELECT cha_com || '|' || cha_depart FROM vq_histo_site").toString(),
              "de|de l'");
    EXPECT_EQ(count("vq_journal"), 1);
}

TEST_F(ReferencePostgres, ConvertedRowsAreNumberedInTheOrderOfTheirCodes) {
    // Rows rewritten before the conversion: a plain read gives them in another order here.
    OPEN_PG(QString(kOldPoliceLayout) + ';' + kUserOutOfOrder +
            ";UPDATE APPLI SET NOM_EXE = NOM_EXE WHERE APPLI_AP IN ('CFG', 'GDA');"
            "UPDATE UTILIS SET NM_UT = NM_UT WHERE N_UT = 'dupont'");
    ASSERT_EQ(UpdateAccessRightsTables(*maj, "GPM", 0), 0);
    // PostgreSQL stores an updated row as a new version, so the two updates move rows without
    // changing a value, and keys handed out in plain reading order would not follow the codes.
    ExpectKeysInCodeOrder(*this);
}

TEST_F(ReferencePostgres, AFailingConversionRecordsNothing) {
    OPEN_PG(kOldPoliceLayout);
    EXPECT_EQ(UpdateAccessRightsTables(*maj, "CHW", 0), 2);
    // The table list of the connection is renewed before TableExists is asked, so that the answer
    // reflects the database after the failure. PostgreSQL can roll back CREATE TABLE like any
    // other change, which lets a failed conversion leave no new table.
    cnx->RefreshTables();
    EXPECT_FALSE(TMaj::TableExists(globals->run(), "VQ_APPLI"));
    EXPECT_EQ(count("utilis"), 2);
}

TEST_F(ReferencePostgres, DataPackageUpsertsByKey) {
    // No key is declared on the table, so the matching of rows rests on the import alone.
    OPEN_PG("CREATE TABLE ref_t (id INTEGER, code VARCHAR(10), lib VARCHAR(80), img BYTEA)");
    MajServices().TempFolder = [this] { return dir.path() + "/"; };
    const QString path = dir.path() + "/ref.xml";
    // CODE is the column marked UsedInWhere, so it decides which row a line updates. ID is marked
    // as automatic and sent as 0, yet the row of code A ends up with 1. The second line has a null
    // CODE: in SQL a comparison with = NULL is never true, so finding that row again takes a test
    // for null. The apostrophes passed as lib would break a statement that pasted text in
    // unescaped.
    auto write = [&](const QString& lib) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QString("<DatabaseExport Version=\"1\"><General><TablesCount>1</TablesCount>"
                        "</General><Table Name=\"REF_T\"><Columns Count=\"4\">"
                        "<Column ColID=\"1\" DataType=\"3\" Size=\"4\" UsedInWhere=\"False\" "
                        "IsAutoInc=\"True\">ID</Column>"
                        "<Column ColID=\"2\" DataType=\"200\" Size=\"10\" UsedInWhere=\"True\" "
                        "IsAutoInc=\"False\">CODE</Column>"
                        "<Column ColID=\"3\" DataType=\"202\" Size=\"80\" UsedInWhere=\"0\" "
                        "IsAutoInc=\"0\">LIB</Column>"
                        "<Column ColID=\"4\" DataType=\"205\" Size=\"0\" UsedInWhere=\"0\" "
                        "IsAutoInc=\"0\">IMG</Column></Columns><Data>"
                        "<Line><Value ColID=\"1\">0</Value><Value ColID=\"2\">A</Value>"
                        "<Value ColID=\"3\">%1</Value><Value ColID=\"4\">AAEC</Value></Line>"
                        "<Line><Value ColID=\"1\">0</Value><Value ColID=\"2\">NULL</Value>"
                        "<Value ColID=\"3\">n</Value><Value ColID=\"4\">NULL</Value></Line>"
                        "</Data></Table></DatabaseExport>")
                    .arg(lib)
                    .toUtf8());
    };
    write("l'un");
    TDatabaseExport first(globals->run());
    EXPECT_TRUE(first.Import(path)) << first.Errors.join("\n").toStdString();
    write("l'autre");
    TDatabaseExport second(globals->run());
    EXPECT_TRUE(second.Import(path)) << second.Errors.join("\n").toStdString();
    // Still 2 after the second import: the line with the null code found its row too.
    EXPECT_EQ(count("ref_t"), 2);
    EXPECT_EQ(scalar("SELECT lib || '/' || id FROM ref_t WHERE code = 'A'").toString(),
              "l'autre/1");
    // The four Base64 characters of the image stand for three bytes.
    EXPECT_EQ(scalar("SELECT length(img) FROM ref_t WHERE code = 'A'").toInt(), 3);
}

#include "maj_CommunesCases.h"

// The shared cases are free functions that receive the test object, so the fixture members they
// use have to be public here.
class CommunesPostgres : public ReferencePostgres {
public:
    void cnxRefresh() { cnx->RefreshTables(); }
    ado::Connection& connection() { return data->ADOCnx; }
    // IF EXISTS lets this run on an empty database as well as after an earlier round, so that a
    // case can start again from the same rows.
    void resetTowns() {
        exec(QString("DROP TABLE IF EXISTS VILLES;DROP TABLE IF EXISTS DEPART;") +
             communes_cases::kDirtyTownLayout);
    }
    using MajFixture::count;
    using MajFixture::errors;
    using MajFixture::lastRow;
    using MajFixture::log;
    using MajFixture::scalar;
    using MajFixture::stepScript;
};

TEST_F(CommunesPostgres, InseeLayout) {
    OPEN_PG(communes_cases::kInseeLayout);
    communes_cases::inseeLayout(*this, *maj);
}

TEST_F(CommunesPostgres, TownLayout) {
    OPEN_PG(communes_cases::kTownLayout);
    communes_cases::townLayout(*this, *maj);
}

TEST_F(CommunesPostgres, GroupedTownMergersMatchLineByLine) {
    OPEN_PG("");
    communes_cases::groupedTownsMatchLineByLine(*this, *maj);
}

// A town without department key: PostgreSQL would refuse the primary key over its null key, so
// neither that key nor the foreign key to it is tried, and the lines are still applied.
TEST_F(CommunesPostgres, TownsWithoutDepartmentGetNoKeyAndNoRefusedStatement) {
    OPEN_PG((QString(communes_cases::kTownLayout) +
             ";INSERT INTO VILLES (CL_V, ACTUAL, NM_V, CODE_DEP) VALUES (5, '1', 'SANS DEPT', "
             "'01')")
                .toUtf8()
                .constData());
    communes_cases::useResources(communes_cases::mergerResource());
    EXPECT_EQ(dbupgrade::UpdateNewCommunes(*maj, "FIXTURE"), 0);
    cnxRefresh();
    bool noted = false;
    for (int i = 0; i < log.Count(); ++i)
        noted = noted || log.Rows[size_t(i)].Details.contains(
                             "Villes sans département ou sans numéro : clé primaire de VILLES "
                             "non ajoutée.");
    EXPECT_TRUE(noted);
    // A statement refused by the server would be listed in errors, so an empty filter shows that
    // no ALTER TABLE was tried and rejected.
    EXPECT_TRUE(errors.filter("ALTER TABLE").isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(count("VILLES WHERE ACTUAL = '9'"), 5);
    // PostgreSQL folds names written without quotes to lower case, hence 'villes' in this
    // comparison of text.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM information_schema.table_constraints WHERE table_name "
                     "= 'villes' AND constraint_type IN ('PRIMARY KEY', 'FOREIGN KEY')")
                  .toInt(),
              0);
}
