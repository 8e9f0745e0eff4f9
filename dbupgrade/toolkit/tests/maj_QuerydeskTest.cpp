// The query-package installer on SQLite: entries and documents written, a second install
// rewriting the same rows, site changes kept, entry names that would leave the work folder,
// bounded extraction (bombs, lying sizes, failed writes) and quoted loader files.
#include "UParamQuerydesk.h"
#include "maj_Fixture.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <csignal>
#include <sys/resource.h>
#include <zip.h>

using namespace dbupgrade;

namespace {
// No key or unique column is declared, so a second install that inserted rows instead of rewriting
// them would raise no SQL error and show only in the row counts. RQ_FIC has 16 columns; counted
// from 0, TIT_ENT is 7 and CONT_ENT is 15, the positions read back from the loader records.
const char* queryTables =
    "CREATE TABLE RQ_FIC (ID_ENT INTEGER, TYP_ENT TEXT, BDD_ENT TEXT, CD_ENT TEXT, RQNIV_ENT "
    "INTEGER, SIG_ENT TEXT, VER_ENT TEXT, TIT_ENT TEXT, AUT_ENT TEXT, DTC_ENT TEXT, MOD_ENT TEXT, "
    "DTM_ENT TEXT, CRC_ENT REAL, DESC_ENT TEXT, CONCEPTION_ENT INTEGER, CONT_ENT BLOB);"
    "CREATE TABLE RQ_ETA (ID_ETAT INTEGER, ID_REQ INTEGER, DEF_ETA INTEGER, STD_ETA INTEGER, "
    "NOM_ETA TEXT, IMP_ETA TEXT, BAC_ETA TEXT, NBEX_ETA INTEGER, ETA_ETA BLOB)";

// The query stands before the general entry, so the keys show whether the installer reorders them.
// AUTRE must give no row. Several tests replace an element in a copy of this text: if its spelling
// changes here, their replace finds nothing and does so silently.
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

// A failed ASSERT returns from this helper alone: the calling test is marked as failed but goes on
// with its next statement.
void writeZip(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& files) {
    int error = 0;
    // ZIP_TRUNCATE drops what the file held, so a test can build several packages in turn at one
    // path.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, bytes] : files) {
        // The bytes are read at zip_close, while files still holds them.
        zip_source_t* s = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        ASSERT_GE(zip_file_add(z, name, s, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// Sets the uncompressed size that the local and central headers of an entry declare.
void declareSize(const QString& path, const QByteArray& name, quint32 size) {
    // The file is patched in memory and written back from offset 0. Four bytes replace four, so
    // the length stays the same and nothing has to be cut off.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    auto le32 = [&](qsizetype at, quint32 v) {
        for (int k = 0; k < 4; ++k)
            bytes[at + k] = char((v >> (8 * k)) & 0xFF);
    };
    auto le16 = [&](qsizetype at) { return quint8(bytes[at]) | quint8(bytes[at + 1]) << 8; };
    int patched = 0;
    // The letters PK can also occur inside compressed data, so a hit counts only when the full
    // signature and the entry name match. Stepping one byte after each hit keeps indexOf from
    // finding the same place again.
    for (qsizetype i = 0; (i = bytes.indexOf("PK", i)) >= 0; ++i) {
        if (bytes.mid(i, 4) == QByteArray("PK\x03\x04", 4) &&
            bytes.mid(i + 30, le16(i + 26)) == name) {
            le32(i + 22, size);
            ++patched;
        } else if (bytes.mid(i, 4) == QByteArray("PK\x01\x02", 4) &&
                   bytes.mid(i + 46, le16(i + 28)) == name) {
            // The central directory repeats the size, at offset 24 instead of 22, with the name
            // length at 28 and the name at 46. Both copies must agree, or the package would test a
            // mismatch of headers instead.
            le32(i + 24, size);
            ++patched;
        }
    }
    ASSERT_EQ(patched, 2);
    f.seek(0);
    f.write(bytes);
}

// Random bytes hardly compress, so a package made of them reaches a size limit without tripping
// the ratio check first. The fixed seed gives the same bytes on each run.
QByteArray noise(qsizetype size) {
    QByteArray b(size, Qt::Uninitialized);
    QRandomGenerator gen(42);
    for (char& c : b)
        c = char(gen.generate() & 0xFF);
    return b;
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
    void TearDown() override {
        // The limits outlive the fixture object. Without this reset, a limit lowered by one test
        // would stay in force for those that run after it in the same process.
        QueryPackageLimits() = TZipLimits();
        MajFixture::TearDown();
    }
    // The work folders left in the temporary folder.
    QStringList workFolders() const {
        return QDir(dir.path() + "/tmp").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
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
    // The printer name and the 1 in NBEX_ETA have no element of their own in the description: the
    // installer supplies them. The last term is 1 when the document points at the key its query
    // really received.
    EXPECT_EQ(scalar("SELECT NOM_ETA || '|' || IMP_ETA || '|' || NBEX_ETA || '|' || "
                     "(ID_REQ = (SELECT ID_ENT FROM RQ_FIC WHERE TYP_ENT = 'R')) FROM RQ_ETA")
                  .toString(),
              "Etat standard|Imprimante par défaut|1|1");
    // Outside script-only mode the work folder is gone afterwards.
    EXPECT_TRUE(workFolders().isEmpty()) << workFolders().join(",").toStdString();

    // A row the site modified is kept; the others are rewritten in place.
    exec("UPDATE RQ_FIC SET MOD_ENT = 'Mairie', DESC_ENT = 'local' WHERE TYP_ENT = 'G'");
    // The 0 in CRC_ENT is a mark that the second install must overwrite with 12.5. MOD_ENT is not
    // touched, so the row does not count as modified by the site.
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

    // Three ways out of the work folder: a parent step at the start, an absolute path, and a name
    // that starts inside but climbs further than it went down, as a/../../evil.txt comes to
    // ../evil.txt. A check of the first characters alone would miss the last one.
    for (const char* name : {"../evil.txt", "/tmp/evil.txt", "a/../../evil.txt"}) {
        writeZip(package, {{"querydesk.xml", description}, {name, "x"}});
        messages.clear();
        EXPECT_EQ(maj->UpdateQueryGeneratorParameters(package), 2) << name;
        ASSERT_FALSE(messages.isEmpty()) << name;
        EXPECT_TRUE(messages.last().startsWith("Erreur|Erreur lors de l'extraction de l'archive."));
        // From a work folder in tmp, ../evil.txt lands in tmp itself; the next check covers one
        // level higher.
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
    // The line break of DESCRIP has become a slash between spaces, since a line break ends a
    // record.
    EXPECT_TRUE(lines.contains("|\"ligne 1 / ligne 2\"|")) << lines.toStdString();
    // The data lines point into the work folder, a private one, which stays for the loader.
    ASSERT_EQ(workFolders().size(), 1);
    const QString work = dir.path() + "/tmp/" + workFolders().first();
    EXPECT_TRUE(workFolders().first().startsWith("querydeskParam."));
    EXPECT_TRUE(QFile::exists(work + "/req1.txt"));
    const QFile::Permissions mode = QFileInfo(work).permissions();
    // Two tests instead of one equality, because permissions() can also report the current user's
    // rights as separate flags. Together they mean mode 0700.
    EXPECT_TRUE(mode.testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_FALSE(mode & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                         QFile::WriteOther | QFile::ExeOther));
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
    // Counted from a work folder in tmp, this path reaches the secret.txt created above. A null
    // CONT_ENT therefore comes from a refusal, not from a file that happens to be absent.
    climbing.replace("<FILE>req1.txt</FILE>", "<FILE>../../secret.txt</FILE>");
    writeZip(package, {{"querydesk.xml", climbing}, {"etat1.rtf", "{\\rtf1}"}});
    EXPECT_EQ(maj->UpdateQueryGeneratorParameters(package), 0);
    EXPECT_TRUE(scalar("SELECT CONT_ENT FROM RQ_FIC WHERE TYP_ENT = 'R'").isNull());

    // Folders planted in the shared temporary folder are never used: each install extracts
    // into a fresh folder of its own.
    const QString planted = dir.path() + "/tmp/querydeskParam.tmp";
    ASSERT_TRUE(QDir().mkpath(planted));
    // Extracting req1.txt through this link would overwrite secret.txt, whose text is compared
    // again below.
    ASSERT_TRUE(QFile::link(secret, planted + "/req1.txt"));
    writeZip(package, {{"querydesk.xml", description}, {"req1.txt", "SELECT 1"}});
    EXPECT_EQ(maj->UpdateQueryGeneratorParameters(package), 0);
    QFile f(secret);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "not for the database");
    f.close();
    EXPECT_EQ(scalar("SELECT CONT_ENT FROM RQ_FIC WHERE TYP_ENT = 'R'").toByteArray(), "SELECT 1");

    // A folder to extract into that is a link is refused.
    const QString elsewhere = dir.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, dir.path() + "/link"));
    // The function is called directly because the installer picks its own folder and could not be
    // handed a link. The refusal is an exception here, and it must come before the first file is
    // written.
    EXPECT_THROW(ExtractZipArchive(package, dir.path() + "/link"), std::runtime_error);
    EXPECT_TRUE(QDir(elsewhere).entryList(QDir::Files).isEmpty());
}

TEST_F(QuerydeskFixture, SubFoldersOfThePackageAreRemovedAfterTheInstall) {
    openSqlite(queryTables);
    QByteArray nested = description;
    // Two levels of folders: a clean-up that removed just the files, or a single level, would
    // leave the work folder behind.
    nested.replace("<FILE>req1.txt</FILE>", "<FILE>sql/deep/req1.txt</FILE>");
    writeZip(
        package,
        {{"querydesk.xml", nested}, {"sql/deep/req1.txt", "SELECT 2"}, {"etat1.rtf", "{\\rtf1}"}});
    EXPECT_EQ(maj->UpdateQueryGeneratorParameters(package), 0);
    EXPECT_EQ(scalar("SELECT CONT_ENT FROM RQ_FIC WHERE TYP_ENT = 'R'").toByteArray(), "SELECT 2");
    EXPECT_TRUE(workFolders().isEmpty()) << workFolders().join(",").toStdString();
}

// Bombs are refused before a row is written and leave nothing behind: a compression ratio past
// the limit, a total past the limit, an entry that holds more than it declares, and a write
// that fails midway (a file size limit stands in for a full disk).
TEST_F(QuerydeskFixture, PackageBombsAreRefusedWithNothingStored) {
    openSqlite(queryTables);
    // build writes the package and may lower a limit. during runs after it, right before the
    // install, so that what it sets does not disturb the building. reason is looked for in the
    // last message, to prove that the intended check refused the package.
    const struct {
        const char* what;
        std::function<void()> build;
        std::function<void()> during;
        const char* reason;
    } cases[] = {
        {"ratio",
         [&] {
             writeZip(package,
                      {{"querydesk.xml", description}, {"req1.txt", QByteArray(8 << 20, 0)}});
         },
         {},
         "Taux de compression anormal"},
        {"total",
         [&] {
             // The limit is 1048576 bytes and each noise entry has 409600. Two make 819200 and
             // pass; the third brings the total to 1228800, so no entry is too big by itself.
             QueryPackageLimits().MaxTotalSize = 1 << 20;
             writeZip(package, {{"querydesk.xml", description},
                                {"req1.txt", noise(400 << 10)},
                                {"etat1.rtf", noise(400 << 10)},
                                {"general.ini", noise(400 << 10)}});
         },
         {},
         "trop grosse une fois décompressée"},
        {"lying size",
         [&] {
             writeZip(package,
                      {{"querydesk.xml", description}, {"req1.txt", QByteArray(4 << 20, 'x')}});
             // With 1024 declared, the excess appears only when the bytes are counted during
             // extraction: 4194304 are there to unpack.
             declareSize(package, "req1.txt", 1024);
         },
         {},
         "contient plus que sa taille annoncée (1024 octets)"},
        {"failed write",
         [&] {
             writeZip(package, {{"querydesk.xml", description}, {"req1.txt", noise(2 << 20)}});
         },
         [] {
             rlimit limit{1 << 20, RLIM_INFINITY};
             ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
         },
         "Erreur d'écriture"},
    };
    for (const auto& c : cases) {
        // The total case lowers MaxTotalSize to 1 MiB. The cases after it hold more than that and
        // would be refused for the wrong reason.
        QueryPackageLimits() = TZipLimits();
        c.build();
        messages.clear();
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        // By default SIGXFSZ ends the process when a write passes the file size limit. Once
        // ignored, it lets the write fail with an error that can be reported.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        if (c.during)
            c.during();
        const quint8 result = maj->UpdateQueryGeneratorParameters(package);
        // Limit and signal handler are put back before the first check, because a failing ASSERT
        // leaves the test at once and would pass both on to the rest of the run.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        EXPECT_EQ(result, 2) << c.what;
        ASSERT_FALSE(messages.isEmpty()) << c.what;
        EXPECT_TRUE(messages.last().startsWith("Erreur|Erreur lors de l'extraction de l'archive."))
            << c.what;
        EXPECT_TRUE(messages.last().contains(QString::fromUtf8(c.reason)))
            << c.what << ": " << messages.last().toStdString();
        EXPECT_EQ(count("RQ_FIC"), 0) << c.what;
        EXPECT_EQ(count("RQ_ETA"), 0) << c.what;
        EXPECT_TRUE(workFolders().isEmpty()) << c.what;
    }
}

// Read as the loader reads a record with FIELDS TERMINATED BY '|' OPTIONALLY ENCLOSED BY '"'.
QStringList loaderFields(const QString& record) {
    // The loop also runs when i equals the size, so that a trailing separator yields a last empty
    // field: a| gives a and then an empty string, and an empty record gives one empty field. A
    // quoted field may hold separators; a plain one stops at the next.
    QStringList fields;
    qsizetype i = 0;
    while (i <= record.size()) {
        QString v;
        if (i < record.size() && record[i] == u'"') {
            for (++i; i < record.size(); ++i) {
                // A doubled quote stands for one quote and must be tested before the closing one:
                // "x""y" gives x"y.
                if (record[i] == u'"' && i + 1 < record.size() && record[i + 1] == u'"')
                    v += record[++i];
                else if (record[i] == u'"')
                    break;
                else
                    v += record[i];
            }
            ++i; // closing quote
        } else {
            while (i < record.size() && record[i] != u'|')
                v += record[i++];
        }
        fields << v;
        ++i; // "|"
    }
    return fields;
}

TEST_F(QuerydeskFixture, LoaderFilesQuoteEveryFieldAndRefuseWhatTheyCannotHold) {
    openSqlite(queryTables);
    QByteArray piped = description;
    // Without quoting, the two separators in this title would split it in three and shift the
    // fields after it, the content path in field 15 included.
    piped.replace("<TITRE>Liste des défunts</TITRE>",
                  "<TITRE>Liste|des \"défunts\"|/etc/passwd</TITRE>");
    writeZip(package, {{"querydesk.xml", piped},
                       {"req1.txt", "SELECT 1"},
                       {"etat1.rtf", "{\\rtf1}"},
                       {"general.ini", "[General]"}});
    scriptOnly = true;
    maj->CreateScriptFile("Kalmora_12.sql");
    EXPECT_EQ(maj->UpdateQueryGeneratorParameters(package), 0);
    const QString folder = QFileInfo(maj->ScriptFile).path() + "/";
    QFile ctl(folder + "Kalmora_12_RQ_FIC.ctl");
    ASSERT_TRUE(ctl.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ctl.readAll().contains("FIELDS TERMINATED BY '|' OPTIONALLY ENCLOSED BY '\"'\r\n"));
    QFile csv(folder + "Kalmora_12_RQ_FIC.csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList records =
        QString::fromLatin1(csv.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(records.size(), 2);
    // The general entry is written first, so the query is the second record.
    const QStringList fields = loaderFields(records[1]);
    ASSERT_EQ(fields.size(), 16) << records[1].toStdString();
    EXPECT_EQ(fields[7], QString::fromUtf8("Liste|des \"d\u00e9funts\"|/etc/passwd"));
    EXPECT_TRUE(fields[15].endsWith("/req1.txt")) << fields[15].toStdString();
    EXPECT_TRUE(QFile::exists(fields[15]));

    // A loader file that cannot be written fails the step and leaves no half pair behind.
    QDir().mkpath(folder + "Plein_14_RQ_FIC.csv");
    // The folder that bears the name of the CSV file makes its creation fail whatever the user's
    // rights.
    maj->CreateScriptFile("Plein_14.sql");
    messages.clear();
    EXPECT_EQ(maj->UpdateQueryGeneratorParameters(package), 2);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().contains("Erreur lors de la tentative de création"));
    EXPECT_FALSE(QFile::exists(folder + "Plein_14_RQ_FIC.ctl"));
    EXPECT_TRUE(QFile::exists(folder + "Plein_14_RQ_ETA.csv"));

    // A carriage return alone would end the record where the loader reads it: refused.
    QByteArray broken = description;
    // The numeric reference is needed: an XML parser turns a literal carriage return into a line
    // feed, but keeps one given by number.
    broken.replace("<TITRE>Liste des défunts</TITRE>", "<TITRE>Liste&#13;des défunts</TITRE>");
    writeZip(package, {{"querydesk.xml", broken}, {"req1.txt", "SELECT 1"}});
    maj->CreateScriptFile("Autre_13.sql");
    EXPECT_EQ(maj->UpdateQueryGeneratorParameters(package), 2);
    EXPECT_FALSE(QFile::exists(folder + "Autre_13_RQ_FIC.csv"));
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
    // The second install skips the modified entry; a document of it stored with key 0 would be
    // attached to no entry.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM RQ_ETA WHERE ID_REQ = 0").toInt(), 0);
}
