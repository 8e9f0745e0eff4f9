// Communes, postal codes and departments on SQLite; the resource line parser; a resource that
// cannot be loaded.

#include "maj_CommunesCases.h"

using namespace dbupgrade;

// The using declarations make protected helpers of MajFixture public, because the functions of
// communes_cases receive the fixture as an argument and are not members of it.
class Communes : public MajFixture {
public:
    void cnxRefresh() { cnx->RefreshTables(); }
    ado::Connection& connection() { return data->ADOCnx; }
    // The first literal ends with a semicolon, so exec splits the two drops and the new layout
    // into separate statements. IF EXISTS lets it run when either table is absent, and exec then
    // refreshes the table list.
    void resetTowns() {
        exec(QString("DROP TABLE IF EXISTS VILLES;DROP TABLE IF EXISTS DEPART;") +
             communes_cases::kDirtyTownLayout);
    }
    using MajFixture::count;
    using MajFixture::lastRow;
    using MajFixture::log;
    using MajFixture::scalar;
    using MajFixture::stepScript;
};

TEST_F(Communes, InseeLayout) {
    openSqlite(communes_cases::kInseeLayout);
    communes_cases::inseeLayout(*this, *maj);
}

TEST_F(Communes, TownLayout) {
    openSqlite(communes_cases::kTownLayout);
    communes_cases::townLayout(*this, *maj);
}

TEST_F(Communes, GroupedTownMergersMatchLineByLine) {
    openSqlite();
    communes_cases::groupedTownsMatchLineByLine(*this, *maj);
}

TEST_F(Communes, TownLayoutWithoutDepartmentNamesOrRows) {
    // No department-name column: inserts carry none; a department without any town yet gives
    // no inserted row and no error.
    openSqlite(QString(communes_cases::kTownLayout) +
               ";ALTER TABLE VILLES DROP COLUMN NM_DEP_MIN;DELETE FROM VILLES WHERE CL_P = 49");
    communes_cases::useResources(communes_cases::mergerResource());
    EXPECT_EQ(UpdateNewCommunes(*maj, "FIXTURE"), 0);
    // The setup deleted the rows of department 49, so the merger has no row there to take the
    // department's values from. The run must still return 0.
    EXPECT_EQ(count("VILLES WHERE CODE_DEP = '49'"), 0);
    EXPECT_EQ(count("VILLES WHERE NM_V = 'ARBOYS EN BUGEY'"), 1);
}

TEST_F(Communes, ResourceLinesAndMissingResource) {
    // The comma in "Arboys, en Bugey" must stay inside its value, so a parser that cut at each
    // comma would fail here. An empty value still gives an item, "ArtNew=", which keeps the number
    // and order of the items.
    const QStringList items =
        ParseResourceLine("|CdINSNew=01015|,|NomCommNew=Arboys, en Bugey|,|ArtNew=|");
    EXPECT_EQ(items, (QStringList{"CdINSNew=01015", "NomCommNew=Arboys, en Bugey", "ArtNew="}));
    EXPECT_EQ(ResourceValue(items, "NomCommNew"), "Arboys, en Bugey");
    EXPECT_TRUE(ParseResourceLine("").isEmpty());

    openSqlite(communes_cases::kInseeLayout);
    communes_cases::useResources({});
    // A resource that cannot be loaded gives 2, and the reason goes to the Details of the
    // operation's row.
    EXPECT_EQ(UpdateNewCommunes(*maj, "ResCommNouv2019"), 2);
    const TMajRow row = communes_cases::operationRow(*this);
    EXPECT_EQ(row.Text, " Ajout et mise à jour des communes nouvelles 2019");
    EXPECT_TRUE(row.Details.contains("Erreur lors du chargement du fichier de ressources."));
}

// The generated resources: the line format, then applied to an INSEE layout that holds only
// the departments.
TEST_F(Communes, GeneratedResourcesOnAnEmptyInseeLayout) {
    const auto lines = MajServices().LoadResource("ResCommNouvActuelles", "RCDATA");
    ASSERT_TRUE(lines);
    // The list ends with an empty element, which is why the loop stops at i + 1 < size() and the
    // line count below subtracts one.
    ASSERT_TRUE(lines->last().isEmpty());
    const QStringList keys{"CdINSNew",    "CdINSDepNew",   "CdINSCommNew", "NomDepNew",
                           "NomCommNew",  "NomMajCommNew", "ArtNew",       "CharnNew",
                           "CdCharnNew",  "CommPpale",     "DtEffet",      "CdINSOld",
                           "CdINSDepOld", "CdINSCommOld",  "NomCommOld",   "NomMajCommOld",
                           "ArtOld",      "CharnOld",      "CdCharnOld",   "CdActual"};
    QString group;
    int principals = 0;
    for (int i = 0; i + 1 < lines->size(); ++i) {
        const QStringList items = ParseResourceLine(lines->at(i));
        // A fatal check, because the loop over the keys would index past the end of a shorter
        // list.
        ASSERT_EQ(items.size(), keys.size()) << i;
        for (int k = 0; k < keys.size(); ++k)
            ASSERT_TRUE(items[k].startsWith(keys[k] + "=")) << i << " " << k;
        // A new commune's lines follow each other, its principal line first.
        const QString code = ResourceValue(items, "CdINSNew");
        const bool principal = ResourceValue(items, "CommPpale") == "1";
        // The flag must be 1 exactly where the code differs from the line before. For codes X, X,
        // Y the flags are 1, 0, 1. The first line is compared with an empty group, so it must be a
        // principal one.
        ASSERT_EQ(principal, code != group) << i;
        group = code;
        principals += principal ? 1 : 0;
        // Accented names survive the Windows-1252 resource.
        if (code == "01080") {
            EXPECT_EQ(ResourceValue(items, "NomCommNew"), "Champdor-Corcelles");
        }
    }
    // One principal line per run of equal codes makes this the number of new communes, the same
    // 630 expected as ACTUAL_CO = 1 rows after the update.
    EXPECT_EQ(principals, 630);
    EXPECT_EQ(lines->size() - 1, 2151);

    // section(';', 4) drops the first four statements of the layout, and the table created here
    // comes in front of the rest. The final DELETE leaves no commune, so the rows counted later
    // come from the resource.
    openSqlite("CREATE TABLE INS_DEPARTEMENT (CD_DEP INTEGER, CODE_DEP VARCHAR(3), ACTUAL_DEP "
               "INTEGER);" +
               QString(communes_cases::kInseeLayout).section(';', 4) + ";DELETE FROM INS_COMMUNE");
    const auto departments = MajServices().LoadResource("departements", "RCDATA");
    ASSERT_TRUE(departments);
    int key = 0;
    for (const QString& d : *departments)
        if (!d.isEmpty())
            exec(QString("INSERT INTO INS_DEPARTEMENT VALUES (%1, '%2', 1)")
                     .arg(++key)
                     .arg(d.section('\t', 0, 0)));
    // One transaction, as the version step that calls these runs in.
    ASSERT_EQ(maj->RunStep([&] {
        const quint8 r = UpdateNewCommunes(*maj, "ResCommNouvActuelles");
        maj->DbVersion = "02";
        return r;
    }),
              0);
    EXPECT_EQ(count("INS_COMMUNE WHERE ACTUAL_CO = 1"), 630);
    EXPECT_EQ(count("INS_COMMUNE WHERE ACTUAL_CO = 9"), 2031);
    EXPECT_EQ(count("INS_COMMUNE WHERE ACTUAL_CO = 3"), 0);
    EXPECT_EQ(
        scalar("SELECT NCCENR_CO FROM INS_COMMUNE WHERE NCC_CO = 'CHAMPDOR-CORCELLES'").toString(),
        "Champdor-Corcelles");
    // This step has to follow the one above: the query after it joins COMMUNE_PTT to the
    // INS_COMMUNE rows which that step inserted.
    ASSERT_EQ(maj->RunStep([&] {
        const quint8 r = UpdatePostalCodes(*maj);
        maj->DbVersion = "03";
        return r;
    }),
              0);
    EXPECT_EQ(scalar("SELECT CODE_PTT FROM COMMUNE_PTT P, INS_COMMUNE C WHERE P.COM_PTT = C.CD_CO "
                     "AND C.NCC_CO = 'CHAMPDOR-CORCELLES'")
                  .toString(),
              "01110");
}
