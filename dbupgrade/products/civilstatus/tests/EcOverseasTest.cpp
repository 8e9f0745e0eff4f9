// The overseas collectivities in the commune tables (one region, four departments, 100 communes
// and their postal codes), a department already there, a second run; the file-exchange address
// from its setting.
#include "EcFixture.h"
#include "Registry.h"
#include "UDbServices.h"
#include "UMajJorvaneV4Overseas.h"
#include "UMajJorvaneV4Sdfi.h"

#include <QRegularExpression>

using namespace dbupgrade;
using namespace dbupgrade::jorvanev4;

namespace {
class EcOverseas : public EcFixture {
protected:
    // Returns the key as text, ready to be joined to a WHERE clause. The departments get their
    // keys during the run, so the tests look them up by code.
    QString department(const char* code) {
        return text(QString("SELECT CD_DEP FROM INS_DEPARTEMENT WHERE CODE_DEP = '%1'").arg(code));
    }
    // The apostrophe is doubled for the SQL literal: M'TSANGAMOUJI is searched as
    // 'M''TSANGAMOUJI'. The codes come back sorted, so the expected lists must be in ascending
    // order.
    QStringList postal(const char* capitals) {
        return rows(QString("SELECT P.CODE_PTT FROM COMMUNE_PTT P, INS_COMMUNE C WHERE P.COM_PTT = "
                            "C.CD_CO AND C.NCC_CO = '%1' ORDER BY P.CODE_PTT")
                        .arg(QString::fromUtf8(capitals).replace("'", "''")));
    }
};
} // namespace

TEST_P(EcOverseas, RegionDepartmentsCommunesAndPostalCodes) {
    OPEN_SITE();
    ASSERT_TRUE(openSite(false));
    auto maj = updater();
    // French Polynesia is there already, without its communes.
    exec("INSERT INTO INS_DEPARTEMENT (CD_DEP, CD_REG, CODE_DEP, ACTUAL_DEP, NCC_DEP, NCCENR_DEP) "
         "VALUES (950, NULL, '987', 1, 'POLYNESIE FRANCAISE', 'Polynésie')");
    // Taken after department 987 is inserted, so the differences below measure only what the call
    // adds, whatever the schema held before.
    const int regions = count("INS_REGION"), departments = count("INS_DEPARTEMENT"),
              communes = count("INS_COMMUNE"), codes = count("COMMUNE_PTT");
    EXPECT_EQ(AddOverseasCollectivities(*maj), 0) << failedRows().join("\n").toStdString();
    EXPECT_EQ(count("INS_REGION") - regions, 1);
    // Four departments are wanted and 987 was there, so three are new.
    EXPECT_EQ(count("INS_DEPARTEMENT") - departments, 3);
    EXPECT_EQ(count("INS_COMMUNE") - communes, 100);
    EXPECT_EQ(rows("SELECT CODE_REG, NCC_REG, NCCENR_REG, CHA_REG, TNCC_REG FROM INS_REGION "
                   "WHERE CODE_REG = '99'"),
              QStringList({QString::fromUtf8("99|COLLECTIVITES D'OUTRE-MER|Collectivités "
                                             "d'Outre-Mer|des|4")}));
    const QString region = text("SELECT CD_REG FROM INS_REGION WHERE CODE_REG = '99'");
    // 987 is absent from this list because the department already there keeps its null region. The
    // order by key shows the order of creation: 975, 988, 976.
    EXPECT_EQ(rows("SELECT CODE_DEP, CHEFLIEU_DEP, CHA_DEP, TNCC_DEP, NCCENR_DEP FROM "
                   "INS_DEPARTEMENT WHERE CD_REG = " +
                   region + " ORDER BY CD_DEP"),
              QStringList({"975|97502|de|0|Saint-Pierre et Miquelon",
                           QString::fromUtf8("988|98800|de la|3|Nouvelle Calédonie"),
                           "976|97611|de|0|Mayotte"}));
    // The 48 communes of Polynesia under the department that was there.
    EXPECT_EQ(count("INS_COMMUNE", "CD_DEP = 950"), 48);
    EXPECT_EQ(count("INS_DEPARTEMENT", "CODE_DEP = '987'"), 1);
    // With the 48 communes of Polynesia, these three counts make up the total: 48 + 2 + 33 + 17 =
    // 100.
    EXPECT_EQ(count("INS_COMMUNE", "CD_DEP = " + department("975")), 2);
    EXPECT_EQ(count("INS_COMMUNE", "CD_DEP = " + department("988")), 33);
    EXPECT_EQ(count("INS_COMMUNE", "CD_DEP = " + department("976")), 17);
    // Names with an apostrophe stored with one, accents kept only where the capitals have them.
    EXPECT_EQ(rows("SELECT COM_CO, NCC_CO, NCCENR_CO, CHA_CO, ACTUAL_CO, DT_DEBUT_CO, DT_FIN_CO "
                   "FROM INS_COMMUNE WHERE CD_DEP = 950 AND COM_CO IN (11, 45) ORDER BY COM_CO"),
              QStringList({"11|ANAA|Anaa|d'|1|18000101|99991231",
                           "45|TAHA'A|Taha'a|de|1|18000101|99991231"}));
    EXPECT_EQ(rows("SELECT NCC_CO FROM INS_COMMUNE WHERE CD_DEP = " + department("976") +
                   " AND COM_CO IN (4, 9, 13) ORDER BY COM_CO"),
              QStringList(
                  {QString::fromUtf8("BOUÉNI"), QString::fromUtf8("KANI-KÉLI"), "M'TSANGAMOUJI"}));
    EXPECT_EQ(text("SELECT NCC_CO FROM INS_COMMUNE WHERE CD_DEP = " + department("988") +
                   " AND COM_CO = 18"),
              "NOUMEA");
    // Telling postal codes.
    EXPECT_EQ(postal("SAINT-PIERRE"), QStringList({"97500"}));
    EXPECT_EQ(postal("MIQUELON-LANGLADE"), QStringList({"97500"}));
    EXPECT_EQ(postal("PAPEETE"), QStringList({"98714"}));
    // One postal code may serve several communes; each has its own row for it.
    for (const char* c : {"TAPUTAPUATEA", "TUMARAA", "UTUROA"})
        EXPECT_EQ(postal(c), QStringList({"98735"})) << c;
    EXPECT_EQ(postal("NOUMEA"), QStringList({"98800"}));
    EXPECT_EQ(postal("DZAOUDZI"), QStringList({"97615"}));
    EXPECT_EQ(postal("PAMANDZI"), QStringList({"97615"}));
    EXPECT_EQ(postal("MAMOUDZOU"), QStringList({"97600", "97605", "97650", "97680"}));
    EXPECT_EQ(postal("M'TSANGAMOUJI"), QStringList({"97650"}));

    // A second run adds nothing, every row a success.
    const int first = log.Count();
    // Kept after the first run, as the total that the second run has to leave unchanged.
    const int allCodes = count("COMMUNE_PTT");
    EXPECT_GT(allCodes, codes);
    EXPECT_EQ(AddOverseasCollectivities(*maj), 0);
    EXPECT_EQ(failedRows(first), QStringList());
    EXPECT_EQ(count("INS_COMMUNE") - communes, 100);
    EXPECT_EQ(count("COMMUNE_PTT"), allCodes);
    EXPECT_EQ(count("INS_REGION") - regions, 1);
}

TEST_P(EcOverseas, AFailedPostalCodeFailsItsCommuneOnly) {
    OPEN_SITE();
    ASSERT_TRUE(openSite(false));
    auto maj = updater();
    // The server refuses one of Mamoudzou's codes.
    if (postgres()) {
        // The function has to exist before the trigger that names it. It ends with RETURN NEW
        // because a BEFORE row trigger that returns null makes PostgreSQL skip the insert without
        // an error, and the other codes would vanish too.
        data->ADOCnx.execute(
            "CREATE FUNCTION refuse_97605() RETURNS trigger AS $$ BEGIN IF NEW.CODE_PTT = "
            "'97605' THEN RAISE EXCEPTION 'refus'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        data->ADOCnx.execute(
            "CREATE TRIGGER T_REFUS BEFORE INSERT ON COMMUNE_PTT FOR EACH ROW EXECUTE FUNCTION "
            "refuse_97605()");
    } else {
        // SQLite needs no function: the WHEN clause picks the code, and ABORT undoes only the
        // statement that fired the trigger, leaving earlier inserts in place.
        data->ADOCnx.execute("CREATE TRIGGER T_REFUS BEFORE INSERT ON COMMUNE_PTT WHEN "
                             "NEW.CODE_PTT = '97605' BEGIN SELECT RAISE(ABORT, 'refus'); END");
    }
    EXPECT_EQ(AddOverseasCollectivities(*maj), 2);
    // The refused code gives one failed row, under the name of its commune.
    EXPECT_EQ(failedRows().size(), 1);
    EXPECT_TRUE(failedRows().value(0).startsWith(" Ajout de la commune Mamoudzou"));
    // The commune's other codes are there, and the communes after it too.
    EXPECT_EQ(postal("MAMOUDZOU"), QStringList({"97600", "97650", "97680"}));
    EXPECT_EQ(count("INS_COMMUNE", "NCC_CO = 'DZAOUDZI'"), 1);
}

TEST_P(EcOverseas, FileExchangeAddressFromItsSetting) {
    OPEN_SITE();
    ASSERT_TRUE(openSite(false));
    auto maj = updater();
    // The row has to be there first: the update changes an existing address and does not create
    // one, as the end of this test shows.
    exec("INSERT INTO EC_INFOGENE (FAM_PARA, TYPE_PARA, CLE_PARA, LIB_PARA) VALUES ('PARAM', "
         "'INSEE', 'SDFI_URL', 'ancienne')");
    // Not set: nothing written, a warning.
    EXPECT_EQ(UpdateSdfiUrl(*maj), 1);
    EXPECT_EQ(text("SELECT LIB_PARA FROM EC_INFOGENE WHERE CLE_PARA = 'SDFI_URL'"), "ancienne");
    registry::Value url;
    url.kind = registry::ValueKind::String;
    // The outer spaces must go and the inner quotes must stay, so the value tests both the
    // trimming and the quoting in the SQL.
    url.text = " https://echanges.example/sdfi?a='1' ";
    registry::writeValue(registry::HKEY_CURRENT_USER, SdfiSettingsKey(), "SDFI_URL", url);
    EXPECT_EQ(UpdateSdfiUrl(*maj), 0);
    EXPECT_EQ(text("SELECT LIB_PARA FROM EC_INFOGENE WHERE CLE_PARA = 'SDFI_URL'"),
              "https://echanges.example/sdfi?a='1'");
    // A site without the row gets none.
    exec("DELETE FROM EC_INFOGENE WHERE CLE_PARA = 'SDFI_URL'");
    // A missing row counts as success, unlike the missing setting above, which gives 1.
    EXPECT_EQ(UpdateSdfiUrl(*maj), 0);
    EXPECT_EQ(count("EC_INFOGENE", "CLE_PARA = 'SDFI_URL'"), 0);
}

TEST_P(EcOverseas, CommuneNamesTrimmedAndFreedOfNonBreakingSpaces) {
    OPEN_SITE();
    ASSERT_TRUE(openSite(false));
    auto maj = updater();
    const QString nb = QString(QChar(0xA0));
    // The capitals have ordinary spaces around the name and a non-breaking one inside; the other
    // name has one inside and one at its end. The non-breaking space is removed, not turned into
    // an ordinary one, so SAINT and DENIS end up joined.
    exec("INSERT INTO INS_COMMUNE (CD_CO, COM_CO, CD_DEP, NCC_CO, NCCENR_CO) VALUES (99101, 1, 1, "
         "'  SAINT" +
         nb + "DENIS ', 'Saint" + nb + "Denis" + nb + "')");
    // A name with nothing to clean has to come out unchanged.
    exec("INSERT INTO INS_COMMUNE (CD_CO, COM_CO, CD_DEP, NCC_CO, NCCENR_CO) VALUES (99102, 2, 1, "
         "'ANGERS', 'Angers')");
    EXPECT_EQ(CleanCommuneNames(*maj), 0);
    EXPECT_EQ(rows("SELECT NCC_CO, NCCENR_CO FROM INS_COMMUNE WHERE CD_CO > 99100 ORDER BY CD_CO"),
              QStringList({"SAINTDENIS|SaintDenis", "ANGERS|Angers"}));
    // Access cuts the space out, not the name's last letter.
    cnx->TypeBase = ado::tbAccess;
    // From here the statements are only built and compared as text. The connection's kind no
    // longer matches the open database, so nothing may be run on it after this point.
    const QStringList access = CommuneNameCleanupStatements(*maj);
    EXPECT_EQ(access.size(), 6);
    EXPECT_EQ(access.value(0), "UPDATE INS_COMMUNE SET NCCENR_CO = ltrim(rtrim(NCCENR_CO))");
    // For "Saint", the space, "Denis", InStr gives 6: Left keeps 5 characters and Mid resumes at
    // 7, giving SaintDenis. One execution removes the first such space only. The WHERE matters:
    // without a match InStr is 0 and Left would get a length of -1.
    EXPECT_EQ(access.value(2),
              "UPDATE INS_COMMUNE SET NCCENR_CO = Left(NCCENR_CO, InStr(NCCENR_CO, chr(160)) - 1) "
              "& Mid(NCCENR_CO, InStr(NCCENR_CO, chr(160)) + 1) WHERE InStr(NCCENR_CO, chr(160)) "
              "> 0");
    cnx->TypeBase = ado::tbOracle;
    EXPECT_EQ(CommuneNameCleanupStatements(*maj).value(3),
              "UPDATE INS_COMMUNE SET NCC_CO = REPLACE(trim(NCC_CO), chr(160), '')");
}

// Communes given as a list: the rows, result, keys and postal codes of the calls one after the
// other, with a commune already there, one given twice, the highest key in another department,
// and a commune or a postal code the server refuses (or every commune refused).
TEST_P(EcOverseas, CommunesTogetherAsTheCallsOneAfterTheOther) {
    OPEN_SITE();
    ASSERT_TRUE(openSite(false));
    // ANAA has the department and number of the first commune in the list, so it must be found and
    // not added. Key 700 below belongs to another department, yet new keys follow it: they are
    // numbered over the whole table.
    exec("INSERT INTO INS_COMMUNE (CD_CO, COM_CO, CD_DEP, NCC_CO) VALUES (500, 11, 950, 'ANAA')");
    exec("INSERT INTO INS_COMMUNE (CD_CO, COM_CO, CD_DEP, NCC_CO) VALUES (700, 1, 1, 'ANGERS')");
    const auto commune = [](int dep, int number, const char* name, QStringList postal) {
        jorvane::TCommuneAdd a;
        a.Commune.ComCo = number;
        a.Commune.CdDep = dep;
        a.Commune.ActualCo = 1;
        a.Commune.NccCo = QString::fromLatin1(name);
        a.Commune.NccenrCo = QString::fromLatin1(name).toLower();
        a.Commune.DtDebutCo = "18000101";
        a.PostalCodes = postal;
        return a;
    };
    // ARUE comes twice with different codes, to show that the second is recognised although the
    // first was added in the same call. FAAA carries the code refused in one of the cases, and HAO
    // has none at all.
    const std::vector<jorvane::TCommuneAdd> communes = {
        commune(950, 11, "ANAA", {"98760"}),          commune(950, 12, "ARUE", {"98701", "98702"}),
        commune(950, 14, "BORA", {"98703"}),          commune(950, 12, "ARUE", {"98709"}),
        commune(951, 15, "FAAA", {"98704", "97605"}), commune(951, 20, "HAO", {})};
    // Table, Column and Value describe a row that the database refuses, with a null Table for
    // none. Failing is a pattern for statements that fail, empty for none.
    struct Case {
        const char *Table, *Column, *Value, *Failing;
    };
    for (const Case& c :
         {Case{nullptr, nullptr, nullptr, ""}, Case{"INS_COMMUNE", "NCC_CO", "BORA", ""},
          Case{"COMMUNE_PTT", "CODE_PTT", "97605", ""},
          Case{nullptr, nullptr, nullptr, "INTO (public\\.)?INS_COMMUNE"}}) {
        SCOPED_TRACE(std::string(c.Value ? c.Value : "") + c.Failing);
        int reads = 0;
        // Runs the list one way and returns the result, log and table contents as lines. The work
        // is rolled back, so both ways start from the same rows and the same highest key, and
        // their lines can be compared directly.
        const auto outcome = [&](bool together) {
            auto maj = updater();
            countReads(reads);
            data->ADOCnx.beginTrans();
            // Set inside the transaction, so that the rollback takes the refusal away with the
            // rows.
            if (c.Table)
                refuse("INSERT", c.Table, c.Column, c.Value);
            failOn(c.Failing);
            const int from = log.Count();
            quint8 r = 0;
            if (together) {
                r = jorvane::AddCommunes(*maj, communes);
            } else {
                // Each result is merged into the total, so a commune refused in the middle still
                // shows after the later ones succeed. The returned key is not kept; the keys are
                // compared through CD_CO below.
                for (const jorvane::TCommuneAdd& a : communes) {
                    int key = 0;
                    r = TMaj::CombineResults(
                        r, jorvane::AddCommune(*maj, a.Commune, a.PostalCodes, key));
                }
            }
            // The failures and the trace are switched off before the tables are read, so the
            // test's own queries neither fail nor count as reads.
            failOn({});
            traceOff();
            QStringList out = outcomeLines(r, from);
            out << rows("SELECT CD_CO, COM_CO, CD_DEP, NCC_CO, NCCENR_CO, ACTUAL_CO, DT_DEBUT_CO "
                        "FROM INS_COMMUNE ORDER BY CD_CO")
                << rows("SELECT COM_PTT, CD_DEP, CODE_PTT FROM COMMUNE_PTT ORDER BY COM_PTT, "
                        "CODE_PTT");
            data->ADOCnx.rollbackTrans();
            return out;
        };
        // The separate calls serve as the reference for the call that takes the list.
        const QStringList alone = outcome(false);
        EXPECT_EQ(outcome(true), alone);
        if (!c.Table && !*c.Failing) {
            EXPECT_EQ(alone.first(), "0");
            // ARUE, BORA, FAAA and HAO after the highest key; ANAA and the second ARUE found,
            // without a code of theirs.
            for (const char* row :
                 {"701|12|950|ARUE|arue|1|18000101", "704|20|951|HAO|hao|1|18000101",
                  "701|950|98702", "703|951|97605"})
                EXPECT_TRUE(alone.contains(row)) << row;
            // 98760 was given with ANAA and 98709 with the second ARUE. Neither may appear in any
            // line: a commune that is found gets no new postal codes.
            EXPECT_EQ(alone.filter(QRegularExpression("98709|98760")), QStringList());
            // The communes there read once.
            if (postgres()) {
                EXPECT_EQ(reads, 1);
            }
        } else {
            // A single refused commune or code is enough for 2, even though the rest of the list
            // goes in.
            EXPECT_EQ(alone.first(), "2");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EcOverseas, KALMORA_ENGINES);
