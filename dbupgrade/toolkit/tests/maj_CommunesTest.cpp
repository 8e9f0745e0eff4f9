// Communes, postal codes and departments on SQLite; the resource line parser; a resource that
// cannot be loaded.

#include "maj_CommunesCases.h"

using namespace dbupgrade;

class Communes : public MajFixture {
public:
    void cnxRefresh() { cnx->RefreshTables(); }
    using MajFixture::count;
    using MajFixture::lastRow;
    using MajFixture::log;
    using MajFixture::scalar;
};

TEST_F(Communes, InseeLayout) {
    openSqlite(communes_cases::kInseeLayout);
    communes_cases::inseeLayout(*this, *maj);
}

TEST_F(Communes, TownLayout) {
    openSqlite(communes_cases::kTownLayout);
    communes_cases::townLayout(*this, *maj);
}

TEST_F(Communes, TownLayoutWithoutDepartmentNamesOrRows) {
    // No department-name column: inserts carry none; a department without any town yet gives
    // no inserted row and no error.
    openSqlite(QString(communes_cases::kTownLayout) +
               ";ALTER TABLE VILLES DROP COLUMN NM_DEP_MIN;DELETE FROM VILLES WHERE CL_P = 49");
    communes_cases::useResources(communes_cases::mergerResource());
    EXPECT_EQ(UpdateNewCommunes(*maj, "FIXTURE"), 0);
    EXPECT_EQ(count("VILLES WHERE CODE_DEP = '49'"), 0);
    EXPECT_EQ(count("VILLES WHERE NM_V = 'ARBOYS EN BUGEY'"), 1);
}

TEST_F(Communes, ResourceLinesAndMissingResource) {
    const QStringList items =
        ParseResourceLine("|CdINSNew=01015|,|NomCommNew=Arboys, en Bugey|,|ArtNew=|");
    EXPECT_EQ(items, (QStringList{"CdINSNew=01015", "NomCommNew=Arboys, en Bugey", "ArtNew="}));
    EXPECT_EQ(ResourceValue(items, "NomCommNew"), "Arboys, en Bugey");
    EXPECT_TRUE(ParseResourceLine("").isEmpty());

    openSqlite(communes_cases::kInseeLayout);
    communes_cases::useResources({});
    EXPECT_EQ(UpdateNewCommunes(*maj, "ResCommNouv2019"), 2);
    const TMajRow row = communes_cases::operationRow(*this);
    EXPECT_EQ(row.Text, " Ajout et mise à jour des communes nouvelles 2019");
    EXPECT_TRUE(row.Details.contains("Erreur lors du chargement du fichier de ressources."));
}
