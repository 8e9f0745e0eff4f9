// The query-package installer on SQLite: entries and documents written, a second install
// rewriting the same rows, site changes kept, entry names that would leave the work folder.
#include "UParamQuerydesk.h"
#include "maj_Fixture.h"

#include <QDir>
#include <QFile>
#include <zip.h>

using namespace dbupgrade;

namespace {
const char* queryTables =
    "CREATE TABLE RQ_FIC (ID_ENT INTEGER, TYP_ENT TEXT, BDD_ENT TEXT, CD_ENT TEXT, RQNIV_ENT "
    "INTEGER, SIG_ENT TEXT, VER_ENT TEXT, TIT_ENT TEXT, AUT_ENT TEXT, DTC_ENT TEXT, MOD_ENT TEXT, "
    "DTM_ENT TEXT, CRC_ENT REAL, DESC_ENT TEXT, CONCEPTION_ENT INTEGER, CONT_ENT BLOB);"
    "CREATE TABLE RQ_ETA (ID_ETAT INTEGER, ID_REQ INTEGER, DEF_ETA INTEGER, STD_ETA INTEGER, "
    "NOM_ETA TEXT, IMP_ETA TEXT, BAC_ETA TEXT, NBEX_ETA INTEGER, ETA_ETA BLOB)";

const char* description = R"(<?xml version="1.0" encoding="UTF-8"?>
<QUERYDESK>
  <REQUETE><TYPE>R</TYPE><TITRE>Liste des défunts</TITRE><AUTEUR>Editeur</AUTEUR>
    <MODIFIER>Editeur</MODIFIER><REQ_NIV>2</REQ_NIV><CRC>12.5</CRC>
    <DESCRIP>ligne 1
ligne 2</DESCRIP><FILE>req1.txt</FILE>
    <ETAT><NOM>Etat standard</NOM><DEF_ETAT>1</DEF_ETAT><FILE>etat1.rtf</FILE></ETAT>
  </REQUETE>
  <GENERAL><TYPE>G</TYPE><AUTEUR>Editeur</AUTEUR><TITRE></TITRE><MODIFIER>Editeur</MODIFIER>
    <FILE>general.ini</FILE></GENERAL>
  <AUTRE><TYPE>X</TYPE></AUTRE>
</QUERYDESK>
)";

void writeZip(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& files) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, bytes] : files) {
        // The bytes are read at zip_close, while files still holds them.
        zip_source_t* s = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        ASSERT_GE(zip_file_add(z, name, s, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

class QuerydeskFixture : public MajFixture {
protected:
    void SetUp() override {
        MajFixture::SetUp();
        const QString temp = dir.path() + "/tmp/";
        QDir().mkpath(temp);
        MajServices().TempFolder = [temp] { return temp; };
        package = dir.path() + "/querydesk.zip";
    }
    QString package;
};
} // namespace

TEST_F(QuerydeskFixture, PackageInstallsParametersFirstAndTwiceGivesTheSameRows) {
    openSqlite(queryTables);
    writeZip(package, {{"querydesk.xml", description},
                       {"req1.txt", "SELECT * FROM DEFUNTS"},
                       {"etat1.rtf", "{\\rtf1}"},
                       {"general.ini", "[General]"}});
    EXPECT_EQ(maj->UpdateQueryGeneratorParameters(package), 0) << messages.join("\n").toStdString();
    EXPECT_EQ(count("RQ_FIC"), 2);
    EXPECT_EQ(count("RQ_ETA"), 1);
    // The general entry came first, so it got the first key.
    EXPECT_EQ(scalar("SELECT TYP_ENT FROM RQ_FIC ORDER BY ID_ENT").toString(), "G");
    EXPECT_EQ(scalar("SELECT CONT_ENT FROM RQ_FIC WHERE TYP_ENT = 'R'").toByteArray(),
              "SELECT * FROM DEFUNTS");
    EXPECT_EQ(scalar("SELECT TIT_ENT || '|' || RQNIV_ENT || '|' || CONCEPTION_ENT FROM RQ_FIC "
                     "WHERE TYP_ENT = 'R'")
                  .toString(),
              "Liste des défunts|2|0");
    EXPECT_EQ(scalar("SELECT NOM_ETA || '|' || IMP_ETA || '|' || NBEX_ETA || '|' || "
                     "(ID_REQ = (SELECT ID_ENT FROM RQ_FIC WHERE TYP_ENT = 'R')) FROM RQ_ETA")
                  .toString(),
              "Etat standard|Imprimante par défaut|1|1");
    // Outside script-only mode the work folder is gone afterwards.
    EXPECT_FALSE(QDir(dir.path() + "/tmp/querydeskParam.tmp").exists());

    // A row the site modified is kept; the others are rewritten in place.
    exec("UPDATE RQ_FIC SET MOD_ENT = 'Mairie', DESC_ENT = 'local' WHERE TYP_ENT = 'G'");
    exec("UPDATE RQ_FIC SET TIT_ENT = TIT_ENT, CRC_ENT = 0 WHERE TYP_ENT = 'R'");
    EXPECT_EQ(maj->UpdateQueryGeneratorParameters(package), 0);
    EXPECT_EQ(count("RQ_FIC"), 2);
    EXPECT_EQ(count("RQ_ETA"), 1);
    EXPECT_EQ(scalar("SELECT DESC_ENT FROM RQ_FIC WHERE TYP_ENT = 'G'").toString(), "local");
    EXPECT_EQ(scalar("SELECT CRC_ENT FROM RQ_FIC WHERE TYP_ENT = 'R'").toDouble(), 12.5);
}

TEST_F(QuerydeskFixture, MissingOrHostilePackagesFailTheOperation) {
    openSqlite(queryTables);
    EXPECT_EQ(maj->UpdateQueryGeneratorParameters(dir.path() + "/absent.zip"), 2);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith(
        "Erreur|Le fichier de paramètre pour le querydesk n'a pas été trouvé."));

    for (const char* name : {"../evil.txt", "/tmp/evil.txt", "a/../../evil.txt"}) {
        writeZip(package, {{"querydesk.xml", description}, {name, "x"}});
        messages.clear();
        EXPECT_EQ(maj->UpdateQueryGeneratorParameters(package), 2) << name;
        ASSERT_FALSE(messages.isEmpty()) << name;
        EXPECT_TRUE(messages.last().startsWith("Erreur|Erreur lors de l'extraction de l'archive."));
        EXPECT_FALSE(QFile::exists(dir.path() + "/tmp/evil.txt"));
        EXPECT_FALSE(QFile::exists(dir.path() + "/evil.txt"));
        EXPECT_EQ(count("RQ_FIC"), 0);
    }
}

TEST_F(QuerydeskFixture, ScriptOnlyWritesLoaderFilesNextToTheScript) {
    openSqlite(queryTables);
    writeZip(package, {{"querydesk.xml", description},
                       {"req1.txt", "SELECT 1"},
                       {"etat1.rtf", "{\\rtf1}"},
                       {"general.ini", "[General]"}});
    scriptOnly = true;
    maj->CreateScriptFile("Kalmora_12.sql");
    EXPECT_EQ(maj->UpdateQueryGeneratorParameters(package), 0);
    EXPECT_EQ(count("RQ_FIC"), 0);
    const QString folder = QFileInfo(maj->ScriptFile).path() + "/";
    for (const char* f : {"Kalmora_12_RQ_FIC.ctl", "Kalmora_12_RQ_ETA.ctl", "Kalmora_12_RQ_FIC.csv",
                          "Kalmora_12_RQ_ETA.csv"})
        EXPECT_TRUE(QFile::exists(folder + f)) << f;
    QFile csv(folder + "Kalmora_12_RQ_FIC.csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray lines = csv.readAll();
    EXPECT_TRUE(lines.contains("|ligne 1 / ligne 2|")) << lines.toStdString();
    // The data lines point into the work folder, which stays for the loader.
    EXPECT_TRUE(QFile::exists(dir.path() + "/tmp/querydeskParam.tmp/req1.txt"));
}

TEST_F(QuerydeskFixture, ContentNamesAndPlantedLinksStayInsideTheWorkFolder) {
    openSqlite(queryTables);
    const QString secret = dir.path() + "/secret.txt";
    {
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not for the database");
    }
    // A FILE element that climbs out of the work folder is not read.
    QByteArray climbing = description;
    climbing.replace("<FILE>req1.txt</FILE>", "<FILE>../../secret.txt</FILE>");
    writeZip(package, {{"querydesk.xml", climbing}, {"etat1.rtf", "{\\rtf1}"}});
    EXPECT_EQ(maj->UpdateQueryGeneratorParameters(package), 0);
    EXPECT_TRUE(scalar("SELECT CONT_ENT FROM RQ_FIC WHERE TYP_ENT = 'R'").isNull());

    // A link planted in the work folder is replaced, not written through.
    const QString work = dir.path() + "/tmp/querydeskParam.tmp";
    ASSERT_TRUE(QDir().mkpath(work));
    ASSERT_TRUE(QFile::link(secret, work + "/req1.txt"));
    writeZip(package, {{"querydesk.xml", description}, {"req1.txt", "SELECT 1"}});
    EXPECT_EQ(maj->UpdateQueryGeneratorParameters(package), 0);
    QFile f(secret);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "not for the database");
    f.close();

    // A work folder that is itself a link is refused.
    const QString elsewhere = dir.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    QDir(work).removeRecursively();
    ASSERT_TRUE(QFile::link(elsewhere, work));
    messages.clear();
    EXPECT_EQ(maj->UpdateQueryGeneratorParameters(package), 2);
    EXPECT_TRUE(QDir(elsewhere).entryList(QDir::Files).isEmpty());
}

TEST_F(QuerydeskFixture, DocumentsOfAnEntryTheSiteModifiedAreLeftAlone) {
    openSqlite(queryTables);
    writeZip(package, {{"querydesk.xml", description},
                       {"req1.txt", "SELECT 1"},
                       {"etat1.rtf", "{\\rtf1}"},
                       {"general.ini", "[General]"}});
    EXPECT_EQ(maj->UpdateQueryGeneratorParameters(package), 0);
    exec("UPDATE RQ_FIC SET MOD_ENT = 'Mairie' WHERE TYP_ENT = 'R'");
    EXPECT_EQ(maj->UpdateQueryGeneratorParameters(package), 0);
    EXPECT_EQ(count("RQ_ETA"), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM RQ_ETA WHERE ID_REQ = 0").toInt(), 0);
}
