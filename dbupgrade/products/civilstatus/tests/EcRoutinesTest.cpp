// The reference-data routines of the civil-status steps: each one called twice (the second call
// adds nothing), their edge cases, the field lists of the mention kinds, and the SQL texts of
// the views for the kinds that have no server here.
#include "EcFixture.h"

#include "UDbServices.h"
#include "UMajJorvaneV4Rights.h"
#include "UMajMainMenu.h"
#include "UTableList.h"

#include <QSet>

using namespace dbupgrade;
using namespace dbupgrade::jorvane;

class EcRoutines : public EcFixture {
protected:
    // The routines write the columns that the step to version 21 adds.
    bool openAt21Columns() {
        if (!openSite())
            return false;
        exec("ALTER TABLE EC_SSTYPE ADD CD_PFECD VARCHAR(15);"
             "ALTER TABLE EC_REGISTRE ADD NOM_SECTION_INSEE VARCHAR(250);"
             "ALTER TABLE EC_REGISTRE ADD IDENTIFIANT_INSEE VARCHAR(2)");
        return true;
    }
    // One side of a list against its calls one by one, as in a step, in a transaction rolled
    // back after: prepare first (a refusal), then call with the reads counted, the statements
    // matching failing made to fail and a script file of its own. The result and log rows, then
    // the rows read after the call; the side keeps those rows, its reads and its script.
    struct TSide {
        int Reads = 0;
        QString Written;
        QStringList After;
    };
    QStringList sideOf(bool together, const char* failing, TSide& side,
                       const std::function<void()>& prepare,
                       const std::function<quint8(TMaj&, bool)>& call,
                       const std::function<QStringList()>& read) {
        auto maj = updater();
        data->ADOCnx.beginTrans();
        ++StepsRunning; // the keys kept as in a step
        prepare();
        countReads(side.Reads);
        failOn(failing);
        const QString name = together ? "List_together.sql" : "List_alone.sql";
        maj->CreateScriptFile(name);
        const int from = log.Count();
        const quint8 r = call(*maj, together);
        failOn({});
        traceOff();
        maj->CloseScriptFile();
        --StepsRunning;
        side.Written = script(name);
        side.After = read();
        data->ADOCnx.rollbackTrans();
        ++TMaj::StateSerial; // what was read before the rollback is read again
        return outcomeLines(r, from) << side.After;
    }
    // A side's script on the site as it was leaves the rows the side left.
    void expectReplayed(const TSide& side, const std::function<QStringList()>& read) {
        data->ADOCnx.beginTrans();
        for (const QString& st : scriptStatements(side.Written))
            replayStatement(st);
        EXPECT_EQ(read(), side.After);
        data->ADOCnx.rollbackTrans();
    }
};

namespace {

TEdition letter(const char* code) {
    TEdition e;
    e.Code = QString::fromLatin1(code);
    e.Name = QStringLiteral("Lettre d'essai");
    e.EtaName = QStringLiteral("[default_directory]_exploit\\X.eta");
    e.Nbr = 1;
    e.TypeDoc = QStringLiteral("D");
    e.System = 1;
    return e;
}

struct TwiceCase {
    const char* Name;
    const char* Table;
    std::function<quint8(TMaj&)> Call;
    int Added; // rows the first call adds
};

} // namespace

TEST_P(EcRoutines, EachRoutineTwiceAddsNothingTheSecondTime) {
    OPEN_SITE();
    ASSERT_TRUE(openAt21Columns());
    auto maj = updater();
    const QVariant none;
    TSubType sub;
    sub.Label = QStringLiteral("Essai");
    sub.Order = 3;
    const std::vector<TwiceCase> cases = {
        {"AddLabelFamily", "EC_FAM_LIB",
         [](TMaj& m) { return AddLabelFamily(m, "FAM", "Famille d'essai", 0, true, false); }, 1},
        {"AddLabel", "EC_LIB",
         [&](TMaj& m) {
             return AddLabel(m, "FAM", "L1", "Libellé", none, 1, none, 0, 0, false, 2);
         },
         1},
        {"AddEdition", "EC_EDITIONS", [](TMaj& m) { return AddEdition(m, letter("E1")); }, 1},
        {"AttachEditionToAllSites", "EC_COM_EDT",
         [](TMaj& m) { return AttachEditionToAllSites(m, "E1", "Lettre d'essai"); }, 3},
        {"AttachEditionToActTypes", "EC_EDT_TACTE_SSTYPE",
         [](TMaj& m) { return AttachEditionToActTypes(m, "E1", "Lettre d'essai", "N", "", "*"); },
         11},
        {"AddEditionCondition", "EC_EDT_CONDITION",
         [](TMaj& m) { return AddEditionCondition(m, "E1", "Lettre", "A", "B", 2, 1, 0, 2, 0); },
         1},
        {"AddScenario", "EC_SCENARIO",
         [](TMaj& m) { return AddScenario(m, "Scénario d'essai", QVariant()); }, 1},
        {"AttachScenarioToActTypes", "EC_SCN_TACTE_SSTYPE",
         [](TMaj& m) { return AttachScenarioToActTypes(m, "Scénario d'essai", "M", "M1", ""); }, 1},
        {"AttachEditionToScenario", "EC_EDT_SCN",
         [](TMaj& m) {
             return AttachEditionToScenario(m, "E1", "Lettre", "Scénario d'essai", QVariant(),
                                            QVariant(), 1, 1);
         },
         1},
        {"AttachScenarioToAllSites", "EC_COM_SCN",
         [](TMaj& m) { return AttachScenarioToAllSites(m, "Scénario d'essai"); }, 3},
        {"AddActType", "EC_TYPE_ACTE",
         [](TMaj& m) {
             return AddActType(m, "DF_X", "Document", "DF", QVariant(), 1, 1, QVariant());
         },
         1},
        {"AddActSubType", "EC_SSTYPE",
         [&](TMaj& m) { return AddActSubType(m, "MN_5", "MN_ESSAI", sub); }, 1},
        {"AttachActTypesToOfficers", "EC_OEC_TACTE",
         [](TMaj& m) { return AttachActTypesToOfficers(m, "N", "N1", "DF", "DF_X", 1); }, 1},
        {"SetMentionEditableValues", "EC_MENT_CDEF",
         [](TMaj& m) { return SetMentionEditableValues(m, "MD_RCTF"); }, 50},
        {"AddRegister", "EC_REGISTRE",
         [](TMaj& m) {
             TRegister r;
             r.Treg = "R";
             r.Annee = "2025";
             r.Numero = "1";
             r.IdCommune = 2;
             int id = 0;
             return AddRegister(m, r, id);
         },
         1},
        {"AddRegion", "INS_REGION",
         [](TMaj& m) {
             int key = 0;
             return AddRegion(m, "94", "2A004", 0, "CORSE", "Corse", "de", key);
         },
         1},
        {"AddDepartment", "INS_DEPARTEMENT",
         [](TMaj& m) {
             int key = 0;
             return AddDepartment(m, 1, "2A", 1, "2A004", 0, "CORSE-DU-SUD", "Corse-du-Sud", "de",
                                  key);
         },
         1},
        {"AddCommune", "INS_COMMUNE",
         [](TMaj& m) {
             TCommune c;
             c.ComCo = 4;
             c.CdDep = 1;
             c.NccCo = "AJACCIO";
             c.NccenrCo = "Ajaccio";
             int key = 0;
             return AddCommune(m, c, {"20000", "20090"}, key);
         },
         1},
    };
    for (const TwiceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const int before = count(QString::fromLatin1(c.Table));
        EXPECT_EQ(c.Call(*maj), 0)
            << failedRows().join("\n").toStdString() << errors.join("\n").toStdString();
        EXPECT_EQ(count(QString::fromLatin1(c.Table)), before + c.Added);
        EXPECT_EQ(c.Call(*maj), 0);
        EXPECT_EQ(count(QString::fromLatin1(c.Table)), before + c.Added);
    }
    EXPECT_EQ(count("COMMUNE_PTT"), 2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_P(EcRoutines, KeysOrdersAndLinks) {
    OPEN_SITE();
    ASSERT_TRUE(openAt21Columns());
    auto maj = updater();
    // The first row of an empty table gets key 1 (the sample's court family set aside).
    exec("DELETE FROM EC_FAM_LIB");
    ASSERT_EQ(count("EC_FAM_LIB"), 0);
    EXPECT_EQ(AddLabelFamily(*maj, "F1", "Première", 0, false, true), 0);
    EXPECT_EQ(text("SELECT ID_FAM || '/' || HIDE || '/' || SYSTEM FROM EC_FAM_LIB"), "1/1/0");
    // A label code may exist once per site of one family.
    EXPECT_EQ(AddLabel(*maj, "F1", "C", "Site 1", QVariant(), 1, QVariant(), 0, 0, false, 1), 0);
    EXPECT_EQ(AddSiteLabel(*maj, "F1", "C", "Site 2", QVariant(), 1, QVariant(), 0, 2), 0);
    EXPECT_EQ(rows("SELECT ID_SITE, SYSTEM FROM EC_LIB ORDER BY ID_LIB"),
              QStringList({"1|0", "2|5"}));
    EXPECT_EQ(AddLabel(*maj, "ABSENTE", "C", "x", QVariant(), 1, QVariant(), 0, 0, false, 0), 2);
    EXPECT_EQ(DeleteLabelFamily(*maj, "ABSENTE"), 0);
    const int rowsBefore = log.Count();
    EXPECT_EQ(DeleteLabelFamily(*maj, "F1"), 0);
    EXPECT_EQ(count("EC_LIB"), 0);
    EXPECT_EQ(log.Count(), rowsBefore + 1);

    // The sub-types of order 3 and 4 make room; 99 stays last.
    exec(
        "INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, NUM_ORD) VALUES (90, 37, 'A1', 1);"
        "INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, NUM_ORD) VALUES (91, 37, 'A2', 2);"
        "INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, NUM_ORD) VALUES (92, 37, 'A3', 3);"
        "INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, NUM_ORD) VALUES (93, 37, 'A4', 4);"
        "INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, NUM_ORD) VALUES (94, 37, 'A99', 99)");
    TSubType s;
    s.Label = "Nouveau";
    s.Order = 3;
    s.Template = "{\\rtf1 x}";
    EXPECT_EQ(AddActSubType(*maj, "MN_8", "A_NEW", s), 0);
    EXPECT_EQ(rows("SELECT CODE, NUM_ORD FROM EC_SSTYPE WHERE ID_TYPE_ACTE = 37 ORDER BY NUM_ORD"),
              QStringList({"A1|1", "A2|2", "A_NEW|3", "A3|4", "A4|5", "A99|99"}));
    EXPECT_EQ(text("SELECT TRAME_TXT FROM EC_SSTYPE WHERE CODE = 'A_NEW'"), "{\\rtf1 x}");
    // A code is taken whatever its act type.
    EXPECT_EQ(AddActSubType(*maj, "MN_1", "A1", s), 0);
    EXPECT_EQ(count("EC_SSTYPE", "CODE = 'A1'"), 1);
    // Found by code alone, moved to another act type, neighbours left alone.
    s.Order = 1;
    EXPECT_EQ(UpdateActSubTypeByCode(*maj, "A4", "MN_1", s), 0);
    EXPECT_EQ(text("SELECT ID_TYPE_ACTE FROM EC_SSTYPE WHERE CODE = 'A4'"), "30");
    EXPECT_EQ(text("SELECT NUM_ORD FROM EC_SSTYPE WHERE CODE = 'MN_MARIAGE'"), "1");
    EXPECT_EQ(RenameActSubType(*maj, "A1", "MN_1", "x"), 0); // not under MN_1
    EXPECT_EQ(text("SELECT SSTYPE FROM EC_SSTYPE WHERE CODE = 'A1'"), "");
    EXPECT_EQ(RenameActSubType(*maj, "A1", "MN_8", "Renommé"), 0);
    EXPECT_EQ(text("SELECT SSTYPE FROM EC_SSTYPE WHERE CODE = 'A1'"), "Renommé");
    // The order of an act type changes only under its register type.
    EXPECT_EQ(SetActTypeOrder(*maj, "N1", "M", 9), 0);
    EXPECT_EQ(text("SELECT NUM_ORD FROM EC_TYPE_ACTE WHERE CODE = 'N1'"), "1");
    EXPECT_EQ(SetActTypeOrder(*maj, "N1", "N", 9), 0);
    EXPECT_EQ(text("SELECT NUM_ORD FROM EC_TYPE_ACTE WHERE CODE = 'N1'"), "9");

    // Links: the act types alone, every sub-type, one sub-type.
    EXPECT_EQ(AddEdition(*maj, letter("E2")), 0);
    const int e2 = int(number("SELECT ID_EDT FROM EC_EDITIONS WHERE CODE = 'E2'"));
    EXPECT_EQ(AttachEditionToActTypes(*maj, "E2", "L", "M", "", ""), 0);
    EXPECT_EQ(AttachEditionToActTypes(*maj, "E2", "L", "N", "N6", "*"), 0);
    EXPECT_EQ(AttachEditionToActTypes(*maj, "E2", "L", "N", "N1", "N1_LEG"), 0);
    EXPECT_EQ(rows(QString("SELECT ID_TYPE_ACTE, ID_SSTYPE_ACTE FROM EC_EDT_TACTE_SSTYPE WHERE "
                           "ID_EDITION = %1 ORDER BY ID_TYPE_ACTE, ID_SSTYPE_ACTE")
                       .arg(e2)),
              QStringList({"1|1", "6|4", "6|5", "6|13", "10|", "11|", "12|", "13|", "14|"}));
    EXPECT_EQ(AttachEditionToActTypes(*maj, "E2", "L", "X", "", ""), 1);
    EXPECT_EQ(AttachEditionToActTypes(*maj, "ABSENTE", "L", "N", "", ""), 1);
    EXPECT_EQ(text(QString("SELECT \"system\" FROM EC_EDITIONS WHERE ID_EDT = %1").arg(e2)).toInt(),
              1);
    // A scenario name with an apostrophe, twice: one scenario.
    EXPECT_EQ(AddScenario(*maj, "Scénario d'éditions - Décès", QVariant()), 0);
    EXPECT_EQ(count("EC_SCENARIO", "NOM = 'Scénario d''éditions - Décès'"), 1);
    // A condition or a link held twice gives a warning and adds nothing.
    exec(QString("INSERT INTO EC_EDT_SCN (ID_SCENARIO, ID_EDITION) VALUES (1, %1);"
                 "INSERT INTO EC_EDT_SCN (ID_SCENARIO, ID_EDITION) VALUES (1, %1)")
             .arg(e2));
    EXPECT_EQ(AttachEditionToScenario(*maj, "E2", "L", "Scénario d'éditions - Naissance",
                                      QVariant(), QVariant(), 1, 1),
              1);
    EXPECT_EQ(findRow(" Rattachement de l'édition L au scénario : Scénario d'éditions - Naissance")
                  ->Details,
              QStringList({"L'édition est déjà rattachée au scénario."}));
    // Deleting an edition takes its links; an unknown one is a warning.
    EXPECT_EQ(DeleteEdition(*maj, "E2", "L"), 0);
    EXPECT_EQ(count("EC_EDT_TACTE_SSTYPE", QString("ID_EDITION = %1").arg(e2)), 0);
    EXPECT_EQ(count("EC_EDT_SCN", QString("ID_EDITION = %1").arg(e2)), 0);
    EXPECT_EQ(DeleteEdition(*maj, "E2", "L"), 1);

    // A national-exchange code for an act type that matches none changes nothing.
    EXPECT_EQ(maj->SetActTypeEcdCode("XX_9", "M01"), 0);
    EXPECT_EQ(maj->SetSubTypeEcdCode("MN_1", "", "M01"), 2);
    EXPECT_EQ(count("EC_SSTYPE", "CD_PFECD IS NOT NULL"), 0);

    // Sites: none gives a warning with its two lines.
    exec("DELETE FROM VQ_SITE");
    EXPECT_EQ(AddEdition(*maj, letter("E3")), 0);
    EXPECT_EQ(AttachEditionToAllSites(*maj, "E3", "E3"), 1);
    EXPECT_EQ(log.Rows.back().Details,
              QStringList({"Les sites n'ont pas été récupérés.",
                           "Impossible de rattacher l'édition à chaque site."}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

// The links, scenario links and conditions go in one statement each; when the engine refuses
// that statement, the reads and inserts one by one add the same rows and report the same lines,
// the refusal itself left out.
TEST_P(EcRoutines, LinksRefusedAtOnceAreAddedOneByOneAndReportedTheSame) {
    OPEN_SITE();
    ASSERT_TRUE(openAt21Columns());
    auto maj = updater();
    const QString scenario = "Scénario d'essai";
    ASSERT_EQ(AddScenario(*maj, scenario, QVariant()), 0);
    const auto run = [&](const char* code) {
        const int first = log.Count();
        const std::vector<quint8> results = {
            AddEditionToAllSites(*maj, letter(code)),
            AttachEditionToActTypes(*maj, code, "L", "M", "", ""),
            AttachEditionToActTypes(*maj, code, "L", "N", "N6", "*"),
            AttachEditionToActTypes(*maj, code, "L", "N", "N1", "N1_LEG"),
            AttachEditionToScenario(*maj, code, "L", scenario, QVariant(), QVariant(), 1, 1),
            AddEditionCondition(*maj, code, "L", "05 - Divers:Clé (O/N)", "O", 1, 1, 0, 1, 0),
            AddEditionCondition(*maj, code, "L", "05 - Divers:Autre", QVariant(), 1, 2, 0, 1, 0)};
        QStringList lines;
        for (int i = first; i < log.Count(); ++i)
            lines << log.Rows[size_t(i)].Text + " = " + log.Rows[size_t(i)].Details.join(" / ") +
                         " " + QString::number(log.Rows[size_t(i)].Status);
        return std::make_pair(results, lines);
    };
    const auto links = [&](const char* code) {
        const QString edition =
            QString("(SELECT ID_EDT FROM EC_EDITIONS WHERE CODE = '%1')").arg(code);
        return rows("SELECT ID_COMMUNE FROM EC_COM_EDT WHERE ID_EDITION = " + edition +
                    " ORDER BY 1") +
               rows("SELECT ID_TYPE_ACTE, ID_SSTYPE_ACTE FROM EC_EDT_TACTE_SSTYPE WHERE "
                    "ID_EDITION = " +
                    edition + " ORDER BY 1, 2") +
               rows("SELECT ID_SCENARIO, MODE_DFT FROM EC_EDT_SCN WHERE ID_EDITION = " + edition) +
               rows("SELECT KEY_A, KEY_B, ORD FROM EC_EDT_CONDITION WHERE ID_EDITION = " + edition +
                    " ORDER BY ORD");
    };
    const auto atOnce = run("E_ONCE");
    failOn("NOT EXISTS"); // the statements at once, and none of those one by one
    auto oneByOne = run("E_ROWS");
    failOn({});
    EXPECT_EQ(oneByOne.first, atOnce.first);
    EXPECT_EQ(oneByOne.second.replaceInStrings("E_ROWS", "E_ONCE"), atOnce.second);
    EXPECT_EQ(links("E_ROWS"), links("E_ONCE"));
    EXPECT_EQ(links("E_ONCE").size(), 3 + 9 + 1 + 2);
    // Run again, each adds nothing and says so as before.
    const auto again = run("E_ONCE");
    EXPECT_EQ(again.first, atOnce.first);
    EXPECT_EQ(links("E_ONCE").size(), 3 + 9 + 1 + 2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_P(EcRoutines, RegistersOfficersAndGeography) {
    OPEN_SITE();
    ASSERT_TRUE(openAt21Columns());
    auto maj = updater();
    TRegister info;
    GetRegisterInfo(globals->run(), 99, info);
    EXPECT_EQ(info.Treg, "NOTFOUND");
    GetRegisterInfo(globals->run(), 2, info);
    EXPECT_EQ(info.Treg, "M");
    EXPECT_EQ(info.NumSuivant, "2");
    EXPECT_EQ(info.IdCommune, 1);
    EXPECT_EQ(GetRegisterId(globals->run(), 1, "N", "2024", ""), 1);
    EXPECT_EQ(GetRegisterId(globals->run(), 1, "N", "2023", ""), 0);
    info.Annee = "2025";
    int id = 0;
    EXPECT_EQ(AddRegister(*maj, info, id), 0);
    EXPECT_EQ(id, 4);
    EXPECT_EQ(
        rows("SELECT TREG, ANNEE, NUM_SUIVANT, DT_OUVERT_PV FROM EC_REGISTRE WHERE ID_REG = 4"),
        QStringList({"M|2025|2|"}));
    // An officer holding no act type of the domain gets nothing; the first new type is taken.
    exec("INSERT INTO EC_OEC (ID_OEC, NOM, STATUT) VALUES (2, 'SANS', 1)");
    EXPECT_EQ(AttachActTypesToOfficers(*maj, "N", "", "D", "", 1), 0);
    EXPECT_EQ(rows("SELECT ID_OEC, ID_TACTE FROM EC_OEC_TACTE ORDER BY ID_OEC, ID_TACTE"),
              QStringList({"1|1", "1|15"}));
    EXPECT_EQ(AttachActTypesToOfficers(*maj, "N", "", "D", "", 7), 1);
    // A failed insert shows the trace-file line alone.
    failOn("INSERT INTO (public\\.)?EC_OEC_TACTE");
    EXPECT_EQ(AttachActTypesToOfficers(*maj, "N", "", "R", "", 1), 2);
    failOn({});
    EXPECT_EQ(log.Rows.back().Details.size(), 1);
    EXPECT_TRUE(log.Rows.back().Details.value(0).startsWith("Consulter le fichier "));

    int region = 0, dep = 0, commune = 0;
    EXPECT_EQ(
        AddRegion(*maj, "52", "44109", 0, "PAYS DE LA LOIRE", "Pays de la Loire", "des", region),
        0);
    EXPECT_EQ(AddDepartment(*maj, region, "49", 1, "49007", 0, "MAINE-ET-LOIRE", "Maine-et-Loire",
                            "de", dep),
              0);
    TCommune c;
    c.ComCo = 7;
    c.CdDep = dep;
    c.NccCo = "ANGERS";
    c.NccenrCo = "Angers";
    c.PoleCo = "49007";
    c.IdPoleCo = 0;
    EXPECT_EQ(AddCommune(*maj, c, {"49000"}, commune), 0);
    EXPECT_EQ(text(QString("SELECT COALESCE(ID_POLE_CO, -1) FROM INS_COMMUNE WHERE CD_CO = %1")
                       .arg(commune)),
              "-1");
    EXPECT_EQ(SetCommunePostalCode(*maj, 7, dep, 49100), 0);
    EXPECT_EQ(rows(QString("SELECT CODE_PTT FROM COMMUNE_PTT WHERE COM_PTT = %1").arg(commune)),
              QStringList({"49100"}));
    EXPECT_EQ(SetCommunePostalCode(*maj, 999, dep, 1000), 0);
    EXPECT_EQ(RenameCommune(*maj, "49007", "L'ANGERS", "L'Angers"), 0);
    EXPECT_EQ(text(QString("SELECT NCCENR_CO FROM INS_COMMUNE WHERE CD_CO = %1").arg(commune)),
              "L'Angers");
    EXPECT_EQ(RenameCommune(*maj, "00000", "X", "X"), 0);
    // A quote in a value cannot change the statement.
    int other = 0;
    EXPECT_EQ(AddRegion(*maj, "9'9", "", 0, "X", "X", "", other), 0);
    EXPECT_EQ(count("INS_REGION"), 2);
    EXPECT_EQ(text("SELECT CODE_REG FROM INS_REGION WHERE CD_REG = 2"), "9'9");
}

TEST_P(EcRoutines, MentionFieldListsAndRebuild) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = updater();
    const std::vector<std::pair<const char*, int>> sizes = {
        {"MN_X", 113}, {"MR_X", 71}, {"MM_X", 130}, {"MD_X", 50}, {"N1_X", 0}};
    for (const auto& [code, n] : sizes) {
        const QStringList list = MentionFields(code);
        EXPECT_EQ(list.size(), n) << code;
        QStringList codes;
        for (const QString& e : list) {
            EXPECT_FALSE(e.section('=', 1).isEmpty()) << e.toStdString();
            codes << e.section('=', 0, 0);
        }
        EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()).size(), codes.size()) << code;
    }
    const QStringList marriage = MentionFields("MM_X");
    EXPECT_TRUE(marriage.contains("EPX_PERE_NOM=Epoux - Père - Nom"));
    EXPECT_TRUE(marriage.contains("EPSE_MADP_PRENOMS=Epouse - Mère adoptive - Prénoms"));
    EXPECT_EQ(marriage.indexOf("EPX_DOM_CP=Epoux - Domicile - Code postal") + 1,
              marriage.indexOf("EPX_DOM_ETRG=Epoux - Domicile - Commune étrangère (0/1)"));
    const QStringList birth = MentionFields("MN_X");
    EXPECT_EQ(birth.front(), "ENF_NAIS_COM=Enfant - Commune de naissance");
    EXPECT_TRUE(birth.contains("QJ_RECM_FORM=Mère - Formule de reconnaissance"));
    EXPECT_TRUE(birth.contains("QJ_DTMAR_L=Parent - Date de mariage (incomplète)"));
    EXPECT_TRUE(MentionFields("MR_X").contains("ENF_NOM=Enfant - Nom après reconnaissance"));
    EXPECT_TRUE(MentionFields("MD_X").contains("PERE_ADP_NOM=Père adoptif - Nom"));

    // A field listed twice is updated in place; another kind's prefix changes nothing.
    exec("INSERT INTO EC_MENT_CDEF (ID_COLUMN, ID_TMENTION, CD_COLUMN, NAME) VALUES (10, 20, "
         "'ENF_SEXE', 'a');"
         "INSERT INTO EC_MENT_CDEF (ID_COLUMN, ID_TMENTION, CD_COLUMN, NAME) VALUES (11, 20, "
         "'ENF_SEXE', 'b')");
    EXPECT_EQ(SetMentionEditableValues(*maj, "MN_MARIAGE"), 0);
    EXPECT_EQ(rows("SELECT NAME, NUM_ORD FROM EC_MENT_CDEF WHERE CD_COLUMN = 'ENF_SEXE' ORDER BY "
                   "ID_COLUMN"),
              QStringList({"Enfant - Code sexe|3", "Enfant - Code sexe|3"}));
    EXPECT_EQ(rows("SELECT MIN(NUM_ORD), MAX(NUM_ORD) FROM EC_MENT_CDEF WHERE ID_TMENTION = 20"),
              QStringList({"1|113"}));
    const int all = count("EC_MENT_CDEF");
    EXPECT_EQ(SetMentionEditableValues(*maj, "N1_LEG"), 0);
    EXPECT_EQ(SetMentionEditableValues(*maj, "MN_INCONNUE"), 0);
    EXPECT_EQ(count("EC_MENT_CDEF"), all);
    // Only the mention kinds that have values are rebuilt, by register when asked.
    EXPECT_EQ(SetRegisterMentionsEditableValues(*maj, "MD"), 0);
    EXPECT_EQ(count("EC_MENT_CDEF"), all);
    exec("INSERT INTO EC_MENT_CDEF (ID_COLUMN, ID_TMENTION, CD_COLUMN) VALUES (500, 37, 'X')");
    EXPECT_EQ(SetAllMentionsEditableValues(*maj), 0);
    EXPECT_EQ(count("EC_MENT_CDEF", "ID_TMENTION = 37"), 50);
    // Move a column's values where the target is empty.
    exec("UPDATE EC_MENTIONS SET DEP_PVN_INS = '49' WHERE ID_MENTION = 1");
    exec("INSERT INTO EC_MENTIONS (ID_MENTION, ID_TMENTION, DEP_PVN_INS, DEP_EVN_INS) VALUES (2, "
         "20, '44', '75')");
    EXPECT_EQ(MoveMentionColumn(*maj, "DEP_PVN_INS", "DEP_EVN_INS", 20), 0);
    EXPECT_EQ(rows("SELECT DEP_PVN_INS, DEP_EVN_INS FROM EC_MENTIONS ORDER BY ID_MENTION"),
              QStringList({"|49", "44|75"}));
}

// Fields the engine refuses: each one reported on the row and logged with the engine's words,
// the others written; under a step the whole rebuild is undone.
TEST_P(EcRoutines, FieldsTheEngineRefusesAreReportedAndTheStepUndone) {
    OPEN_SITE();
    ASSERT_TRUE(openAt21Columns());
    auto maj = updater();
    if (postgres())
        exec("ALTER TABLE EC_MENT_CDEF ADD CONSTRAINT CK_ESSAI CHECK (NUM_ORD NOT IN (3, 40))");
    else
        data->ADOCnx.execute("CREATE TRIGGER TR_ESSAI BEFORE INSERT ON EC_MENT_CDEF WHEN "
                             "NEW.NUM_ORD IN (3, 40) BEGIN SELECT RAISE(ABORT, 'ck_essai'); END");
    const QString said = "Erreur lors de l'ajout ou modification des valeurs modifiables pour la "
                         "mention : MD_RCTF";
    auto check = [&](int rowsBefore) {
        const QStringList failed = failedRows(rowsBefore);
        ASSERT_EQ(failed.size(), 1);
        EXPECT_EQ(failed[0].count(said), 2) << failed[0].toStdString();
        ASSERT_EQ(errors.size(), 2);
        for (const QString& e : errors)
            EXPECT_TRUE(e.contains("ck_essai", Qt::CaseInsensitive)) << e.toStdString();
        errors.clear();
    };
    const int before = count("EC_MENT_CDEF");
    errors.clear();
    int rowsBefore = log.Count();
    EXPECT_EQ(maj->RunStep([&] { return SetMentionEditableValues(*maj, "MD_RCTF"); }), 2);
    EXPECT_EQ(count("EC_MENT_CDEF"), before);
    check(rowsBefore);
    // Out of a step the refused fields alone are missing.
    rowsBefore = log.Count();
    EXPECT_EQ(SetMentionEditableValues(*maj, "MD_RCTF"), 2);
    EXPECT_EQ(count("EC_MENT_CDEF"), before + 48);
    check(rowsBefore);
}

// A step's rights added and granted together: the rows, result, rights and grants of the calls
// one after the other, with a right already there and granted to a group, a group whose code
// starts with another's (both grants reach it), a grant of a right nobody adds, and additions
// the engine refuses (all of them, or the first new one alone: the next takes its key); the key
// counter left as the calls leave it.
TEST_P(EcRoutines, RightsTogetherAsTheCallsOneAfterTheOther) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    exec("INSERT INTO VQ_GROUPES (ID_GROUP, NOM, CODE) VALUES (3, 'Administrateurs bis', "
         "'EC_ADMIN2')");
    exec(QString("INSERT INTO VQ_ELEMENTS (ID_ELEMENT, ID_APPLI, NOM, TYPE, CODE) VALUES (9001, "
                 "%1, 'Déjà là', '1', '0901')")
             .arg(ecApplication()));
    exec("INSERT INTO VQ_DRT_GROUPES (ID_ELEMENT, ID_GROUP) VALUES (9001, 1)");
    using jorvanev4::TRightWork;
    const std::vector<TRightWork> work = {
        TRightWork::Add("0901", "Déjà là"),      TRightWork::GrantToAll("0901"),
        TRightWork::Add("0902", "Nouveau", "1"), TRightWork::Add("0903", "Nouveau bis"),
        TRightWork::GrantToAll("0902"),          TRightWork::GrantToAll("0903"),
        TRightWork::GrantToAll("0904")};
    const auto oneAfterTheOther = [&](TMaj& m) {
        quint8 r = 0;
        for (const TRightWork& w : work)
            r = TMaj::CombineResults(
                r, w.Grant            ? m.AddRightToAllGroupsOfApplication(w.Code)
                   : w.Type.isEmpty() ? m.AddRight(w.Code, w.Label)
                                      : m.AddRightForApplication(w.Code, w.Type, w.Label, "EC"));
        return r;
    };
    const TRefusal refusal{"INSERT", "VQ_ELEMENTS", "NOM", "Nouveau"};
    for (const TRefusalCase& c : refusalCases("INTO (public\\.)?VQ_ELEMENTS")) {
        const char* failing = c.Failing;
        SCOPED_TRACE(std::string(failing) + (c.Refused ? "refused" : ""));
        int sent = 0;
        const auto outcome = [&](bool together) {
            auto maj = updater();
            sent = 0;
            Services().SqlTraceOn = [] { return true; };
            Services().WriteSqlTrace = [&](const QString&, const QString&) { ++sent; };
            MajServices().Fonctions->KeyCounters.clear();
            data->ADOCnx.beginTrans();
            if (c.Refused)
                refuse(refusal.When, refusal.Table, refusal.Column, refusal.Value);
            failOn(failing);
            const int from = log.Count();
            const quint8 r =
                together ? jorvanev4::AddAndGrantRights(*maj, work) : oneAfterTheOther(*maj);
            failOn({});
            Services().SqlTraceOn = [] { return false; };
            // The key counter that a later script-only run starts from.
            QStringList out{QString::number(r), MajServices().Fonctions->KeyCounters.join(u',')};
            for (int i = from; i < log.Count(); ++i)
                out << log.Rows[size_t(i)].Text + " | " +
                           QString::number(log.Rows[size_t(i)].Status) + " | " +
                           log.Rows[size_t(i)].Details.join(" / ");
            out << rows("SELECT CODE, TYPE, NOM, ID_ELEMENT FROM VQ_ELEMENTS WHERE CODE LIKE "
                        "'09%' ORDER BY CODE")
                << rows("SELECT ID_ELEMENT, ID_GROUP FROM VQ_DRT_GROUPES WHERE ID_ELEMENT IN "
                        "(SELECT ID_ELEMENT FROM VQ_ELEMENTS WHERE CODE LIKE '09%') ORDER BY "
                        "ID_ELEMENT, ID_GROUP");
            data->ADOCnx.rollbackTrans();
            return out;
        };
        const QStringList alone = outcome(false);
        const int sentAlone = sent;
        EXPECT_EQ(outcome(true), alone);
        if (c.Refused) {
            EXPECT_EQ(alone.filter(QRegularExpression("^090[23]\\|")).size(), 1)
                << alone.join("\n").toStdString();
        } else if (*failing == 0) {
            EXPECT_LT(sent, sentAlone / 2);
            // The two new rights reach the three groups, the right there the two it lacked.
            EXPECT_EQ(alone.filter(QRegularExpression("^\\d+\\|\\d+$")).size(), 9);
        } else {
            // The refused additions leave their grants without a key.
            EXPECT_EQ(alone.first(), "2");
            EXPECT_EQ(alone.filter("Auncun identifiant").size(), 9);
        }
    }
}

// Rights renamed as a list: the rows, result and names of the calls one after the other, with
// a right missing, one renamed twice, and a name the server refuses (or every rename refused).
TEST_P(EcRoutines, RightNamesTogetherAsTheCallsOneAfterTheOther) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    for (const char* code : {"0911", "0912", "0913"})
        exec(QString("INSERT INTO VQ_ELEMENTS (ID_ELEMENT, ID_APPLI, NOM, TYPE, CODE) VALUES "
                     "(9%1, %2, 'Ancien', '1', '%1')")
                 .arg(code)
                 .arg(ecApplication()));
    const std::vector<std::pair<QString, QString>> rights = {{"0911", "Premier"},
                                                             {"0914", "Absent"},
                                                             {"0912", "Refusé"},
                                                             {"0911", "Premier bis"},
                                                             {"0913", "Troisième"}};
    const TRefusal refusal{"UPDATE", "VQ_ELEMENTS", "NOM", "Refusé"};
    for (const TRefusalCase& c : refusalCases("UPDATE (public\\.)?VQ_ELEMENTS")) {
        const bool refused = c.Refused;
        const char* failing = c.Failing;
        SCOPED_TRACE(std::string(failing) + (refused ? "refused" : ""));
        int reads = 0;
        const QStringList alone = sidesAlike(
            refusal, c, reads,
            [&](TMajJorvaneV4& maj, bool together) {
                if (together)
                    return maj.RenameRightsOfStep(rights);
                return oneByOne(rights, [&](const auto& right) {
                    return maj.RenameRightOfStep(right.first, right.second);
                });
            },
            "SELECT CODE, NOM FROM VQ_ELEMENTS WHERE CODE LIKE '09%' ORDER BY CODE");
        if (!refused && !*failing) {
            EXPECT_EQ(alone.first(), "1"); // the missing right
            EXPECT_TRUE(alone.contains("0911|Premier bis"));
            EXPECT_TRUE(alone.contains(QString::fromUtf8("0912|Refusé")));
            if (postgres()) {
                EXPECT_EQ(reads, 1);
            }
        } else {
            EXPECT_EQ(alone.first(), "2");
        }
    }
}

// Labels given as a list: the rows, result and keys of the calls one after the other, with a
// label already there, one given twice, one at another site, a family that is missing, and a
// label the server refuses (or every label refused).
TEST_P(EcRoutines, LabelsTogetherAsTheCallsOneAfterTheOther) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    exec("INSERT INTO EC_LIB (ID_LIB, ID_FAMILLE, CODE, LIBELLE, ID_SITE) VALUES (900, 1, 'DEJA', "
         "'Déjà là', 0)");
    const auto label = [](const char* family, const char* code, const char* text, int site) {
        return TLabel{family, code, QString::fromUtf8(text), QVariant(), 1, QVariant(), 0, 2,
                      false,  site};
    };
    const std::vector<TLabel> labels = {label("TRIBUNAL", "L1", "Premier", 0),
                                        label("FAM", "L2", "Deuxième", 0),
                                        label("TRIBUNAL", "DEJA", "Déjà là", 0),
                                        label("ABSENT", "L3", "Sans famille", 0),
                                        label("TRIBUNAL", "L1", "Premier encore", 0),
                                        label("TRIBUNAL", "L1", "Refusé", 2),
                                        label("FAM", "L4", "Quatrième", 0)};
    for (const bool refused : {false, true})
        for (const char* failing : {"", "INTO (public\\.)?EC_LIB"}) {
            if (refused && *failing)
                continue;
            SCOPED_TRACE(std::string(failing) + (refused ? "refused" : ""));
            int reads = 0;
            const auto outcome = [&](bool together) {
                auto maj = updater();
                data->ADOCnx.beginTrans();
                EXPECT_EQ(AddLabelFamily(*maj, "FAM", "Famille d'essai", 0, true, false), 0);
                if (refused)
                    refuse("INSERT", "EC_LIB", "LIBELLE", "Refusé");
                countReads(reads);
                failOn(failing);
                // The script too: a batch undone and run again one by one writes each line once.
                const QString scriptName = together ? "Labels_together.sql" : "Labels_alone.sql";
                maj->CreateScriptFile(scriptName);
                const int from = log.Count();
                const quint8 r =
                    together ? AddLabels(*maj, labels) : oneByOne(labels, [&](const TLabel& l) {
                        return AddLabel(*maj, l.FamilyCode, l.Code, l.Libelle, l.Complement,
                                        l.Order, l.SubTitle, l.Colour, l.System, l.Hidden, l.Site);
                    });
                failOn({});
                traceOff();
                maj->CloseScriptFile();
                QStringList out = outcomeLines(r, from);
                out << script(scriptName);
                out << rows("SELECT L.ID_LIB, F.CODE, L.CODE, L.LIBELLE, L.ID_SITE, L.SYSTEM FROM "
                            "EC_LIB L JOIN EC_FAM_LIB F ON F.ID_FAM = L.ID_FAMILLE WHERE L.ID_LIB "
                            ">= 900 ORDER BY L.ID_LIB");
                data->ADOCnx.rollbackTrans();
                return out;
            };
            const QStringList alone = outcome(false);
            EXPECT_EQ(outcome(true), alone);
            EXPECT_EQ(alone.first(), "2"); // the missing family
            if (!refused && !*failing) {
                EXPECT_EQ(alone.filter("Libellé déjà existant").size(), 2);
                EXPECT_TRUE(alone.contains(QString::fromUtf8("904|FAM|L4|Quatrième|0|2")))
                    << alone.join("\n").toStdString();
                if (postgres()) {
                    EXPECT_EQ(reads, 2);
                }
            }
        }
}

// Editions added one after the other in a step, each attached at once: the key each link takes
// is the one its edition received, after a highest key held by a row without a code.
TEST_P(EcRoutines, EditionsAddedInAStepAreLinkedByTheirOwnKeys) {
    OPEN_SITE();
    ASSERT_TRUE(openAt21Columns());
    exec("INSERT INTO EC_EDITIONS (ID_EDT, CODE, NOM) VALUES (900, NULL, 'Sans code')");
    auto maj = updater();
    // The keys are kept while a step runs.
    ++StepsRunning;
    quint8 r = 0;
    for (const char* code : {"E1", "E2", "E3"}) {
        r = TMaj::CombineResults(r, AddEdition(*maj, letter(code)));
        r = TMaj::CombineResults(r, AttachEditionToAllSites(*maj, code, "Lettre d'essai"));
        r = TMaj::CombineResults(
            r, AttachEditionToActTypes(*maj, code, "Lettre d'essai", "N", "", "*"));
    }
    --StepsRunning;
    EXPECT_EQ(r, 0) << failedRows().join("\n").toStdString();
    EXPECT_EQ(rows("SELECT ID_EDT, CODE FROM EC_EDITIONS WHERE ID_EDT >= 900 ORDER BY ID_EDT"),
              QStringList({"900|", "901|E1", "902|E2", "903|E3"}));
    // Three sites, eleven act types of the birth register.
    for (const auto& [link, n] : {std::pair{"EC_COM_EDT", 3}, {"EC_EDT_TACTE_SSTYPE", 11}})
        EXPECT_EQ(rows(QString("SELECT E.CODE, COUNT(*) FROM %1 L JOIN EC_EDITIONS E ON "
                               "E.ID_EDT = L.ID_EDITION WHERE E.ID_EDT > 900 GROUP BY E.CODE "
                               "ORDER BY E.CODE")
                           .arg(link)),
                  QStringList(
                      {QString("E1|%1").arg(n), QString("E2|%1").arg(n), QString("E3|%1").arg(n)}))
            << link;
}

// Editions, their scenario links and conditions given as lists: the rows, result and links of
// the calls one after the other, with an edition already there and linked, a code given twice,
// a site link left over under the key the first new edition takes, an edition and a scenario
// that are missing, and links or conditions the engine refuses.
TEST_P(EcRoutines, EditionListsAsTheCallsOneAfterTheOther) {
    OPEN_SITE();
    ASSERT_TRUE(openAt21Columns());
    exec("INSERT INTO EC_EDITIONS (ID_EDT, CODE, NOM) VALUES (905, 'E2', 'Lettre d''essai')");
    exec("INSERT INTO EC_COM_EDT (ID_COMMUNE, ID_EDITION) VALUES (1, 906)");
    exec("INSERT INTO EC_SCENARIO (ID_SCN, NOM) VALUES (50, 'Essai')");
    exec("INSERT INTO EC_EDT_SCN (ID_SCENARIO, ID_EDITION, NBR) VALUES (50, 905, 1)");
    const std::vector<TEdition> editions = {letter("E1"), letter("E2"), letter("E3"), letter("E1")};
    const auto link = [](const char* code, const char* scenario) {
        return TScenarioLink{code, "Lettre d'essai", scenario, QVariant(), QVariant(), 1, 1};
    };
    const std::vector<TScenarioLink> links = {link("E1", "Essai"), link("E2", "Essai"),
                                              link("E3", "Essai"), link("E9", "Essai"),
                                              link("E1", "Essai"), link("E3", "Absent")};
    const auto condition = [](const char* code, const char* key, int order) {
        return TEditionCondition{code, "Lettre d'essai", key, "O", 1, order, 0, 1, 0};
    };
    const std::vector<TEditionCondition> conditions = {
        condition("E1", "A", 1), condition("E2", "A", 1), condition("E1", "A", 2),
        condition("E9", "A", 1), condition("E3", "B", 1)};
    for (const char* failing :
         {"", "INTO (public\\.)?EC_EDITIONS", "INTO (public\\.)?EC_COM_EDT",
          "INTO (public\\.)?EC_EDT_SCN", "INTO (public\\.)?EC_EDT_CONDITION"}) {
        SCOPED_TRACE(failing);
        const auto outcome = [&](bool together) {
            auto maj = updater();
            data->ADOCnx.beginTrans();
            ++StepsRunning; // the keys kept as in a step
            failOn(failing);
            const int from = log.Count();
            quint8 r = 0;
            if (together) {
                r = AddEditionsToAllSites(*maj, editions);
                r = TMaj::CombineResults(r, AttachEditionsToScenarios(*maj, links));
                r = TMaj::CombineResults(r, AddEditionConditions(*maj, conditions));
            } else {
                for (const TEdition& e : editions)
                    r = TMaj::CombineResults(r, AddEditionToAllSites(*maj, e));
                for (const TScenarioLink& l : links)
                    r = TMaj::CombineResults(r, AttachEditionToScenario(*maj, l.Code, l.Name,
                                                                        l.Scenario, l.Printer,
                                                                        l.Tray, l.Mode, l.Count));
                for (const TEditionCondition& c : conditions)
                    r = TMaj::CombineResults(
                        r, AddEditionCondition(*maj, c.Code, c.Name, c.KeyA, c.KeyB, c.Comparison,
                                               c.Order, c.Relation, c.TypeKeyB, c.EmptyKeyB));
            }
            failOn({});
            --StepsRunning;
            QStringList out{QString::number(r)};
            for (int i = from; i < log.Count(); ++i)
                out << log.Rows[size_t(i)].Text + " | " +
                           QString::number(log.Rows[size_t(i)].Status) + " | " +
                           log.Rows[size_t(i)].Details.join(" / ");
            out << rows("SELECT ID_EDT, CODE FROM EC_EDITIONS WHERE ID_EDT >= 905 ORDER BY ID_EDT")
                << rows("SELECT ID_EDITION, ID_COMMUNE FROM EC_COM_EDT WHERE ID_EDITION >= 905 "
                        "ORDER BY ID_EDITION, ID_COMMUNE")
                << rows("SELECT ID_SCENARIO, ID_EDITION, NBR FROM EC_EDT_SCN ORDER BY "
                        "ID_SCENARIO, ID_EDITION")
                << rows("SELECT ID_COND, ID_EDITION, KEY_A, ORD FROM EC_EDT_CONDITION WHERE "
                        "ID_EDITION >= 905 ORDER BY ID_COND");
            data->ADOCnx.rollbackTrans();
            ++TMaj::StateSerial; // what was read before the rollback is read again
            return out;
        };
        const QStringList alone = outcome(false);
        EXPECT_EQ(outcome(true), alone);
        if (*failing == 0) {
            EXPECT_EQ(alone.first(), "1"); // the missing edition and scenario
            // E1 and E3 new after E2, each on the three sites (906 kept its leftover link).
            EXPECT_EQ(alone.filter(QRegularExpression("^90[67]\\|\\d$")).size(), 6);
            EXPECT_EQ(alone.filter("Edition déjà existante").size(), 2);
        }
    }
}

// Act-type links given as a list: the rows, result and links of the calls one after the other,
// with a link already there, a domain given twice and one inside another, an edition missing, a
// register without act types, and links the engine refuses; the script the list writes replays
// to the same links.
TEST_P(EcRoutines, ActTypeLinksTogetherAsTheCallsOneAfterTheOther) {
    OPEN_SITE();
    ASSERT_TRUE(openAt21Columns());
    {
        auto maj = updater();
        ASSERT_EQ(AddEdition(*maj, letter("E1")), 0);
        ASSERT_EQ(AddEdition(*maj, letter("E2")), 0);
    }
    exec("INSERT INTO EC_EDT_TACTE_SSTYPE (ID_TYPE_ACTE, ID_EDITION, ID_SSTYPE_ACTE) SELECT "
         "T.ID_TACTE, E.ID_EDT, NULL FROM EC_TYPE_ACTE T, EC_EDITIONS E WHERE T.CODE = 'N2' AND "
         "E.CODE = 'E2'");
    const auto link = [](const char* code, const char* treg, const char* type, const char* sub) {
        return TActTypeLink{code, "Lettre d'essai", treg, type, sub};
    };
    const std::vector<TActTypeLink> distinct = {
        link("E1", "N", "N6", "*"), link("E1", "M", "", ""), link("E2", "N", "N1", "N1_LEG"),
        link("E9", "N", "N1", ""),  link("E2", "X", "", ""), link("E2", "N", "N2", "")};
    std::vector<TActTypeLink> repeated = distinct;
    repeated.push_back(link("E1", "N", "N6", "*"));
    repeated.push_back(link("E1", "M", "M1", ""));
    const QByteArray m1 =
        QByteArray::number(number("SELECT ID_TACTE FROM EC_TYPE_ACTE WHERE CODE = 'M1'"));
    const auto links = [&] {
        return rows("SELECT E.CODE, T.CODE, S.CODE FROM EC_EDT_TACTE_SSTYPE L JOIN EC_EDITIONS E "
                    "ON E.ID_EDT = L.ID_EDITION JOIN EC_TYPE_ACTE T ON T.ID_TACTE = "
                    "L.ID_TYPE_ACTE LEFT JOIN EC_SSTYPE S ON S.ID_STYPE = L.ID_SSTYPE_ACTE "
                    "ORDER BY 1, 2, 3");
    };
    struct Case {
        const char* Name;
        const std::vector<TActTypeLink>* Links;
        const char* Failing;
        bool Refused;
    };
    for (const Case& c :
         {Case{"distinct", &distinct, "", false}, Case{"repeated", &repeated, "", false},
          Case{"refused", &repeated, "", true},
          Case{"failing", &repeated, "INTO (public\\.)?EC_EDT_TACTE_SSTYPE", false}}) {
        SCOPED_TRACE(c.Name);
        int reads = 0;
        QString written;
        QStringList linked;
        const auto outcome = [&](bool together) {
            auto maj = updater();
            data->ADOCnx.beginTrans();
            ++StepsRunning; // the keys kept as in a step
            if (c.Refused)
                refuse("INSERT", "EC_EDT_TACTE_SSTYPE", "ID_TYPE_ACTE", m1.constData());
            countReads(reads);
            failOn(c.Failing);
            const QString scriptName = together ? "Links_together.sql" : "Links_alone.sql";
            maj->CreateScriptFile(scriptName);
            const int from = log.Count();
            const quint8 r =
                together ? AttachEditionsToActTypes(*maj, *c.Links)
                         : oneByOne(*c.Links, [&](const TActTypeLink& l) {
                               return AttachEditionToActTypes(*maj, l.Code, l.Name, l.RegisterType,
                                                              l.ActTypeCode, l.SubTypeCode);
                           });
            failOn({});
            traceOff();
            maj->CloseScriptFile();
            --StepsRunning;
            written = script(scriptName);
            linked = links();
            data->ADOCnx.rollbackTrans();
            ++TMaj::StateSerial; // what was read before the rollback is read again
            return outcomeLines(r, from) << linked;
        };
        const QStringList alone = outcome(false);
        EXPECT_EQ(outcome(true), alone);
        if (*c.Failing || c.Refused) {
            EXPECT_EQ(alone.first(), "2");
            continue;
        }
        EXPECT_EQ(alone.first(), "1"); // the missing edition and register
        EXPECT_EQ(alone.filter("Les types et sous-types d'acte n'ont pas été récupérés.").size(),
                  1);
        if (postgres() && c.Links == &distinct) {
            // The keys (the missing edition among them) and the domains: one read each.
            EXPECT_EQ(reads, 2);
        }
        // The list's script on the site as it was: the same links.
        data->ADOCnx.beginTrans();
        for (const QString& st : scriptStatements(written))
            replayStatement(st);
        EXPECT_EQ(links(), linked);
        data->ADOCnx.rollbackTrans();
    }
}

// Editions deleted as a list: the rows, result and rows left of the calls one after the other,
// with an edition missing, one given twice, a link the engine refuses to delete and every
// delete of the conditions failing; the script the list writes replays to the same rows.
TEST_P(EcRoutines, EditionDeletesTogetherAsTheCallsOneAfterTheOther) {
    OPEN_SITE();
    ASSERT_TRUE(openAt21Columns());
    {
        auto maj = updater();
        for (const char* code : {"E1", "E2", "E3"}) {
            ASSERT_EQ(AddEditionToAllSites(*maj, letter(code)), 0);
            ASSERT_EQ(AttachEditionToActTypes(*maj, code, "L", "M", "M1", ""), 0);
            ASSERT_EQ(AddEditionCondition(*maj, code, "L", "A", "B", 2, 1, 0, 2, 0), 0);
            ASSERT_EQ(AttachEditionToScenario(*maj, code, "L", "Scénario d'éditions - Naissance",
                                              QVariant(), QVariant(), 1, 1),
                      0);
        }
    }
    const QByteArray e2 = QByteArray::number(number("SELECT ID_EDT FROM EC_EDITIONS WHERE CODE = "
                                                    "'E2'"));
    const QString keys =
        rows("SELECT ID_EDT FROM EC_EDITIONS WHERE CODE IN ('E1', 'E2', 'E3')").join(",");
    const auto left = [&] {
        QStringList out = rows("SELECT CODE FROM EC_EDITIONS WHERE ID_EDT IN (" + keys + ")");
        for (const char* table :
             {"EC_EDT_SCN", "EC_EDT_CONDITION", "EC_COM_EDT", "EC_EDT_TACTE_SSTYPE"})
            out << QString(table) + ":" +
                       rows(QString("SELECT DISTINCT ID_EDITION FROM %1 WHERE ID_EDITION IN (%2)")
                                .arg(table, keys))
                           .join(",");
        return out;
    };
    const std::vector<TEditionDelete> distinct = {
        {"E1", "Un"}, {"E9", "Absente"}, {"E2", "Deux"}, {"E3", "Trois"}};
    std::vector<TEditionDelete> repeated = distinct;
    repeated.push_back({"E1", "Un encore"});
    struct Case {
        const char* Name;
        const std::vector<TEditionDelete>* Editions;
        const char* Failing;
        bool Refused;
    };
    for (const Case& c :
         {Case{"distinct", &distinct, "", false}, Case{"repeated", &repeated, "", false},
          Case{"refused", &distinct, "", true},
          Case{"failing", &distinct, "FROM (public\\.)?EC_EDT_CONDITION", false}}) {
        SCOPED_TRACE(c.Name);
        TSide side;
        const auto outcome = [&](bool together) {
            return sideOf(
                together, c.Failing, side,
                [&] {
                    if (c.Refused && postgres()) {
                        data->ADOCnx.execute(
                            QString("CREATE FUNCTION refuse_essai() RETURNS trigger AS $$ BEGIN "
                                    "IF OLD.ID_EDITION = %1 THEN RAISE EXCEPTION 'refus'; END IF; "
                                    "RETURN OLD; END $$ LANGUAGE plpgsql")
                                .arg(e2.constData()));
                        exec("CREATE TRIGGER T_REFUS BEFORE DELETE ON EC_COM_EDT FOR EACH ROW "
                             "EXECUTE FUNCTION refuse_essai()");
                    } else if (c.Refused) {
                        data->ADOCnx.execute(
                            QString("CREATE TRIGGER T_REFUS BEFORE DELETE ON EC_COM_EDT WHEN "
                                    "OLD.ID_EDITION = %1 BEGIN SELECT RAISE(ABORT, 'refus'); END")
                                .arg(e2.constData()));
                    }
                },
                [&](TMaj& maj, bool list) {
                    if (list)
                        return DeleteEditions(maj, *c.Editions);
                    return oneByOne(*c.Editions, [&](const TEditionDelete& e) {
                        return DeleteEdition(maj, e.Code, e.Name);
                    });
                },
                left);
        };
        const QStringList alone = outcome(false);
        EXPECT_EQ(outcome(true), alone);
        EXPECT_EQ(alone.first(), "1") << alone.join("\n").toStdString();
        EXPECT_EQ(alone.filter("L'édition n'a pas été retrouvée.").size(),
                  c.Editions == &repeated ? 2 : 1);
        if (*c.Failing) {
            EXPECT_TRUE(side.After.contains("E1") && side.After.contains("E3"))
                << side.After.join("\n").toStdString();
            continue;
        }
        if (c.Refused) {
            // The refused edition keeps its row and the links after the refused one.
            EXPECT_EQ(side.After, QStringList({"E2", "EC_EDT_SCN:", "EC_EDT_CONDITION:",
                                               "EC_COM_EDT:" + e2, "EC_EDT_TACTE_SSTYPE:" + e2}));
            EXPECT_EQ(
                alone.filter("Erreur lors de la suppression du rattachement au(x) site(s).").size(),
                1);
            continue;
        }
        EXPECT_EQ(side.After, QStringList({"EC_EDT_SCN:", "EC_EDT_CONDITION:", "EC_COM_EDT:",
                                           "EC_EDT_TACTE_SSTYPE:"}));
        if (postgres() && c.Editions == &distinct) {
            // The editions' keys, the missing one's absence with them.
            EXPECT_EQ(side.Reads, 1);
        }
        expectReplayed(side, left);
    }
}

// Sub-type templates given as a list: the rows, result and templates of the calls one after the
// other, with a sub-type given twice, one missing, one under a missing act type, and a template
// the engine refuses (or every update refused).
TEST_P(EcRoutines, TemplatesTogetherAsTheCallsOneAfterTheOther) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    const std::vector<TSubTypeTemplate> templates = {
        {"N1_LEG", "N1", QString::fromUtf8("{\\rtf1 Légitimé}\r\n")},
        {"N6_N", "N6", "Premier"},
        {"N6_ABSENT", "N6", "Absent"},
        {"N1_LEG", "NX", "Sans type"},
        {"N6_N", "N6", "Second"},
        {"N6_JDN", "N6", QString::fromUtf8("Refusé")},
        {"N1_LEG", "N1", QString("")}};
    const TRefusal refusal{"UPDATE", "EC_SSTYPE", "TRAME_TXT", "Refusé"};
    for (const TRefusalCase& c : refusalCases("UPDATE (public\\.)?EC_SSTYPE")) {
        const bool refused = c.Refused;
        const char* failing = c.Failing;
        SCOPED_TRACE(std::string(failing) + (refused ? "refused" : ""));
        int reads = 0;
        const QStringList alone = sidesAlike(
            refusal, c, reads,
            [&](TMajJorvaneV4& maj, bool together) {
                if (together)
                    return SetActSubTypeTemplates(maj, templates);
                return oneByOne(templates, [&](const TSubTypeTemplate& t) {
                    return SetActSubTypeTemplate(maj, t.Code, t.ActTypeCode, t.Template);
                });
            },
            "SELECT CODE, TRAME_TXT, CASE WHEN TRAME_TXT IS NULL THEN 'nul' END FROM "
            "EC_SSTYPE WHERE CODE IN ('N1_LEG', 'N6_N', 'N6_JDN') ORDER BY CODE");
        EXPECT_EQ(alone.filter("Sous-type d'acte/document/mention non trouvé").size(), 2);
        if (refused || *failing) {
            EXPECT_EQ(alone.first(), "2");
            continue;
        }
        EXPECT_TRUE(alone.contains("N6_N|Second|")) << alone.join("\n").toStdString();
        if (postgres()) {
            EXPECT_EQ(reads, 1);
        }
    }
}

// Sub-types added one after the other: an add already there, one given twice, two under the
// same act type (the orders shift twice), one that moves nothing and a label the server
// refuses (or every insert refused); one read for each add.
TEST_P(EcRoutines, SubTypesAddedShiftOrdersWithOneReadEach) {
    OPEN_SITE();
    ASSERT_TRUE(openAt21Columns());
    exec(
        "INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, NUM_ORD) VALUES (90, 37, 'A1', 1);"
        "INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, NUM_ORD) VALUES (91, 37, 'A2', 2);"
        "INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, NUM_ORD) VALUES (92, 37, 'A3', 3);"
        "INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, NUM_ORD) VALUES (93, 37, 'A99', 99)");
    const int top = int(number("SELECT MAX(ID_STYPE) FROM EC_SSTYPE"));
    struct Add {
        const char *Type, *Code, *Label;
        int Order;
    };
    const std::vector<Add> adds = {
        {"MN_8", "A_NEW", "Nouveau", 2},  {"MN_8", "A3", "Déjà là", 1},
        {"MN_8", "A_NEW2", "Second", 2},  {"MN_8", "A_NEW", "Deux fois", 1},
        {"MN_8", "A_END", "Dernier", 50}, {"MN_1", "B_REF", "Refusé", 1}};
    const TRefusal refusal{"INSERT", "EC_SSTYPE", "SSTYPE", "Refusé"};
    for (const TRefusalCase& c : refusalCases("INTO (public\\.)?EC_SSTYPE")) {
        SCOPED_TRACE(std::string(c.Failing) + (c.Refused ? "refused" : ""));
        int reads = 0;
        auto maj = updater();
        const QStringList out = outcomeOf(
            c.Refused ? &refusal : nullptr, c.Failing, reads,
            [&] {
                quint8 r = 0;
                for (const Add& a : adds) {
                    TSubType s;
                    s.Label = QString::fromUtf8(a.Label);
                    s.Order = a.Order;
                    r = TMaj::CombineResults(r, AddActSubType(*maj, a.Type, a.Code, s));
                }
                return r;
            },
            "SELECT ID_STYPE, CODE, NUM_ORD FROM EC_SSTYPE WHERE ID_TYPE_ACTE = 37 OR CODE = "
            "'B_REF' ORDER BY NUM_ORD, CODE");
        EXPECT_EQ(reads, int(adds.size()));
        EXPECT_EQ(out.filter("Sous-type d'acte/document/mention déjà existant").size(),
                  *c.Failing ? 1 : 2)
            << out.join("\n").toStdString();
        const QStringList table = out.filter(QRegularExpression("^\\d+\\|"));
        if (*c.Failing) {
            EXPECT_EQ(out.first(), "2");
            EXPECT_TRUE(table.filter("A_NEW").isEmpty()) << table.join("\n").toStdString();
            continue;
        }
        EXPECT_EQ(out.first(), c.Refused ? "2" : "0");
        QStringList expected{"90|A1|1",
                             QString("%1|A_NEW2|2").arg(top + 2),
                             QString("%1|A_NEW|3").arg(top + 1),
                             "91|A2|4",
                             "92|A3|5",
                             QString("%1|A_END|50").arg(top + 3),
                             "93|A99|99"};
        if (!c.Refused)
            expected.insert(1, QString("%1|B_REF|1").arg(top + 4));
        EXPECT_EQ(table, expected) << out.join("\n").toStdString();
    }
}

// Sub-types added as a list: the rows, result, keys and orders of the calls one after the other,
// with an add already there, one given twice, shifts under the same act type moving the orders
// the next add reads, one that moves nothing, one under a missing act type, one whose editable
// values are rebuilt, a template with a quote, a colon and a backslash, and a label the engine
// refuses (or every insert refused); the
// script the list writes replays to the same rows.
TEST_P(EcRoutines, SubTypeAddsTogetherAsTheCallsOneAfterTheOther) {
    OPEN_SITE();
    ASSERT_TRUE(openAt21Columns());
    exec(
        "INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, NUM_ORD) VALUES (90, 37, 'A1', 1);"
        "INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, NUM_ORD) VALUES (91, 37, 'A2', 2);"
        "INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, NUM_ORD) VALUES (92, 37, 'A3', 3);"
        "INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, NUM_ORD) VALUES (93, 37, 'A98', 98);"
        "INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, NUM_ORD) VALUES (94, 37, 'A99', 99)");
    struct Add {
        const char *Type, *Code, *Label;
        int Order;
    };
    std::vector<TSubTypeAdd> adds;
    for (const Add& a : std::vector<Add>{{"MN_8", "A_NEW", "Nouveau", 2},
                                         {"MN_8", "A3", "Déjà là", 1},
                                         {"MN_8", "A_NEW2", "Second", 2},
                                         {"MN_8", "A_NEW", "Deux fois", 1},
                                         {"MN_8", "A_END", "Dernier", 50},
                                         {"MN_8", "A_TOP", "Haut", 4},
                                         {"MN_ABSENT", "C_ORPHAN", "Sans type", 1},
                                         {"MN_1", "B_REF", "Refusé", 1},
                                         {"MN_1", "B_AFTER", "Après", 1}}) {
        TSubTypeAdd add{a.Type, a.Code, {}};
        add.Values.Label = QString::fromUtf8(a.Label);
        add.Values.Order = a.Order;
        add.Values.Auto = 1;
        add.Values.Template = QString::fromUtf8("{\\rtf1 Note : l'acte \\'e9}");
        adds.push_back(add);
    }
    adds[5].Values.RebuildEditableValues = true; // its rows between two runs of adds
    const auto table = [&] {
        return rows("SELECT S.ID_STYPE, S.ID_TYPE_ACTE, S.CODE, S.SSTYPE, S.NUM_ORD, S.AUTO, "
                    "S.TRAME_TXT FROM EC_SSTYPE S WHERE S.ID_TYPE_ACTE IN (0, 37) OR S.CODE LIKE "
                    "'B\\_%' ESCAPE '\\' ORDER BY S.ID_TYPE_ACTE, S.NUM_ORD, S.CODE");
    };
    const TRefusal refusal{"INSERT", "EC_SSTYPE", "SSTYPE", "Refusé"};
    for (const TRefusalCase& c : refusalCases("INTO (public\\.)?EC_SSTYPE")) {
        SCOPED_TRACE(std::string(c.Failing) + (c.Refused ? "refused" : ""));
        TSide side;
        const auto outcome = [&](bool together) {
            return sideOf(
                together, c.Failing, side,
                [&] {
                    if (c.Refused)
                        refuse(refusal.When, refusal.Table, refusal.Column, refusal.Value);
                },
                [&](TMaj& maj, bool list) {
                    if (list)
                        return AddActSubTypes(maj, adds);
                    return oneByOne(adds, [&](const TSubTypeAdd& a) {
                        return AddActSubType(maj, a.ActTypeCode, a.Code, a.Values);
                    });
                },
                table);
        };
        const QStringList alone = outcome(false);
        EXPECT_EQ(outcome(true), alone);
        EXPECT_EQ(alone.filter("Sous-type d'acte/document/mention déjà existant").size(),
                  *c.Failing ? 1 : 2)
            << alone.join("\n").toStdString();
        if (*c.Failing) {
            EXPECT_EQ(alone.first(), "2");
            continue;
        }
        EXPECT_EQ(alone.first(), c.Refused ? "2" : "0");
        EXPECT_EQ(side.After.filter("|37|").join(",").count("|37|"), 9);
        if (c.Refused)
            continue;
        if (postgres()) {
            // One read for each run of adds, besides the rebuild's own.
            int rebuild = 0;
            auto maj = updater();
            countReads(rebuild);
            data->ADOCnx.beginTrans();
            SetMentionEditableValues(*maj, "A_TOP");
            data->ADOCnx.rollbackTrans();
            traceOff();
            EXPECT_EQ(side.Reads, 2 + rebuild);
        }
        expectReplayed(side, table);
    }
}

// Act types added and reordered as a list: the rows, result and keys of the calls one after the
// other, with an add already there, one given twice, an order change of a type the list adds,
// one of a missing type, a template with a quote, a colon and a backslash, and a label the
// engine refuses (or every write refused); the script the list writes replays to the same rows.
TEST_P(EcRoutines, ActTypeChangesTogetherAsTheCallsOneAfterTheOther) {
    OPEN_SITE();
    ASSERT_TRUE(openAt21Columns());
    const auto add = [](const char* code, const char* label, int order) {
        return TActTypeChange{QString::fromLatin1(code),
                              QString::fromUtf8(label),
                              "T",
                              QString::fromUtf8("{\\rtf1 Note : l'acte \\'e9}"),
                              order,
                              1,
                              "I"};
    };
    const std::vector<TActTypeChange> changes{
        ActTypeOrder("N1", "N", 9),       add("T_NEW", "Nouveau", 2),
        add("N1", "Déjà là", 3),          ActTypeOrder("T_NEW", "T", 5),
        ActTypeOrder("T_ABSENT", "T", 1), add("T_NEW", "Deux fois", 4),
        add("T_REF", "Refusé", 6),        ActTypeOrder("N1", "N", 7),
        add("T_AFTER", "Après", 8)};
    const auto table = [&] {
        return rows("SELECT ID_TACTE, TYPE, TREG, CODE, TRAME_TXT, NUM_ORD, AUTO, IGEC FROM "
                    "EC_TYPE_ACTE WHERE CODE LIKE 'T\\_%' ESCAPE '\\' OR CODE = 'N1' ORDER BY "
                    "ID_TACTE");
    };
    const TRefusal refusal{"INSERT", "EC_TYPE_ACTE", "TYPE", "Refusé"};
    // One side of a list, with the refusal or not.
    const auto outcome = [&](const std::vector<TActTypeChange>& list, const TRefusalCase& c,
                             bool together, TSide& side) {
        return sideOf(
            together, c.Failing, side,
            [&] {
                if (c.Refused)
                    refuse(refusal.When, refusal.Table, refusal.Column, refusal.Value);
            },
            [&](TMaj& maj, bool grouped) {
                if (grouped)
                    return ChangeActTypes(maj, list);
                return oneByOne(list, [&](const TActTypeChange& t) {
                    return t.IsOrder ? SetActTypeOrder(maj, t.Code, t.Treg.toString(), t.Order)
                                     : AddActType(maj, t.Code, t.Type, t.Treg, t.Template, t.Order,
                                                  t.Auto, t.Igec);
                });
            },
            table);
    };
    for (const TRefusalCase& c : refusalCases("(INTO|UPDATE) (public\\.)?EC_TYPE_ACTE")) {
        SCOPED_TRACE(std::string(c.Failing) + (c.Refused ? "refused" : ""));
        TSide side;
        const QStringList alone = outcome(changes, c, false, side);
        EXPECT_EQ(outcome(changes, c, true, side), alone);
        EXPECT_EQ(alone.filter("Acte/Document/Mention non existant").size(), *c.Failing ? 2 : 1)
            << alone.join("\n").toStdString();
        EXPECT_EQ(alone.first(), c.Refused || *c.Failing ? "2" : "0");
        if (*c.Failing)
            continue;
        EXPECT_EQ(alone.filter("Acte/Document/Mention déjà existant").size(), 2);
        EXPECT_EQ(alone.filter(QRegularExpression("\\|T_NEW\\|.*\\|5\\|1\\|I$")).size(), 1)
            << alone.join("\n").toStdString();
        EXPECT_EQ(alone.filter(QRegularExpression("\\|N1\\|.*\\|7\\|")).size(), 1);
        if (c.Refused)
            continue;
        if (postgres()) {
            EXPECT_EQ(side.Reads, 1);
        }
        expectReplayed(side, table);
    }
    // One write or none: the others told by the read, the one writing sent alone.
    for (const auto& few :
         {std::vector<TActTypeChange>{add("N1", "Déjà là", 3), ActTypeOrder("T_ABSENT", "T", 1),
                                      add("T_ONE", "Seul", 2)},
          std::vector<TActTypeChange>{add("N1", "Déjà là", 3), ActTypeOrder("T_ABSENT", "T", 1)}}) {
        TSide side;
        const QStringList alone = outcome(few, {false, ""}, false, side);
        EXPECT_EQ(outcome(few, {false, ""}, true, side), alone);
        EXPECT_EQ(alone.filter("T_ONE").size(), few.size() > 2 ? 1 : 0);
        if (postgres()) {
            EXPECT_EQ(side.Reads, few.size() > 2 ? 2 : 1);
        }
        expectReplayed(side, table);
    }
}

// Sub-types updated as a list: the rows, result and sub-types of the calls one after the other,
// with a sub-type given twice, one missing, one under a missing act type, and a label the engine
// refuses (or every update refused).
TEST_P(EcRoutines, SubTypeUpdatesTogetherAsTheCallsOneAfterTheOther) {
    OPEN_SITE();
    ASSERT_TRUE(openAt21Columns());
    std::vector<TSubTypeUpdate> updates;
    for (const auto& [code, type, label, order] :
         std::vector<std::tuple<const char*, const char*, const char*, int>>{
             {"N1_LEG", "N1", "Légitimé", 4},
             {"N6_N", "N6", "Premier", 1},
             {"N6_ABSENT", "N6", "Absent", 2},
             {"N6_JDN", "NX", "Sans type", 3},
             {"N6_N", "N6", "Second", 2},
             {"N6_JDN", "N6", "Refusé", 5}}) {
        TSubTypeUpdate u{code, type, {}};
        u.Values.Label = QString::fromUtf8(label);
        u.Values.Order = order;
        u.Values.Template = QString::fromUtf8("{\\rtf1 Note : l'acte}");
        u.Values.Pfecd = QStringLiteral("406");
        updates.push_back(u);
    }
    const TRefusal refusal{"UPDATE", "EC_SSTYPE", "SSTYPE", "Refusé"};
    for (const TRefusalCase& c : refusalCases("UPDATE (public\\.)?EC_SSTYPE")) {
        SCOPED_TRACE(std::string(c.Failing) + (c.Refused ? "refused" : ""));
        int reads = 0;
        const QStringList alone = sidesAlike(
            refusal, c, reads,
            [&](TMajJorvaneV4& maj, bool together) {
                if (together)
                    return UpdateActSubTypesByCode(maj, updates);
                return oneByOne(updates, [&](const TSubTypeUpdate& u) {
                    return UpdateActSubTypeByCode(maj, u.Code, u.ActTypeCode, u.Values);
                });
            },
            "SELECT CODE, ID_TYPE_ACTE, SSTYPE, NUM_ORD, TRAME_TXT, CD_PFECD FROM EC_SSTYPE "
            "WHERE CODE IN ('N1_LEG', 'N6_N', 'N6_JDN') ORDER BY CODE");
        EXPECT_EQ(alone.filter("Sous-type d'acte/document/mention non trouvé").size(), 1);
        if (c.Refused || *c.Failing) {
            EXPECT_EQ(alone.first(), "2");
            continue;
        }
        EXPECT_EQ(alone.first(), "0");
        EXPECT_EQ(alone.filter(QRegularExpression("^N6_N\\|\\d+\\|Second\\|2\\|")).size(), 1)
            << alone.join("\n").toStdString();
        if (postgres()) {
            EXPECT_EQ(reads, 1);
        }
    }
}

// The editable values of every kind, read together on PostgreSQL: the rows, result and fields of
// the kinds rebuilt one after the other, with a field already there twice, one no list holds,
// one stored with a trailing blank and a field the engine refuses (or every update refused).
TEST_P(EcRoutines, MentionKindsTogetherAsTheKindsOneAfterTheOther) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    exec("INSERT INTO EC_MENT_CDEF (ID_COLUMN, ID_TMENTION, CD_COLUMN, NAME) VALUES (10, 20, "
         "'ENF_SEXE', 'a');"
         "INSERT INTO EC_MENT_CDEF (ID_COLUMN, ID_TMENTION, CD_COLUMN, NAME) VALUES (11, 20, "
         "'ENF_SEXE', 'b');"
         "INSERT INTO EC_MENT_CDEF (ID_COLUMN, ID_TMENTION, CD_COLUMN) VALUES (500, 37, 'X');"
         "INSERT INTO EC_MENT_CDEF (ID_COLUMN, ID_TMENTION, CD_COLUMN) VALUES (502, 20, "
         "'ENF_SEXE ')");
    const QStringList codes = rows("SELECT DISTINCT CODE FROM EC_SSTYPE WHERE ID_STYPE IN (SELECT "
                                   "ID_TMENTION FROM EC_MENT_CDEF) ORDER BY CODE");
    ASSERT_EQ(codes, QStringList({"MD_RCTF", "MN_MARIAGE"}));
    const TRefusal refusal{"INSERT", "EC_MENT_CDEF", "NAME", "Père adoptif - Nom"};
    for (const TRefusalCase& c : refusalCases("UPDATE (public\\.)?EC_MENT_CDEF")) {
        SCOPED_TRACE(std::string(c.Failing) + (c.Refused ? "refused" : ""));
        int reads = 0;
        const QStringList alone =
            sidesAlike(
                refusal, c, reads,
                [&](TMajJorvaneV4& maj, bool together) {
                    if (together)
                        return SetAllMentionsEditableValues(maj);
                    const int row = TMaj::AddStatusRow(
                        " Ajout ou modification des valeurs modifiables pour toutes les mentions "
                        "concernées");
                    quint8 r = 0;
                    for (const QString& code : codes)
                        if ((r = SetMentionEditableValues(maj, code)) == 2)
                            break;
                    TMaj::SetRowResult(row, r);
                    return r;
                },
                "SELECT ID_COLUMN, ID_TMENTION, CD_COLUMN, NAME, NUM_ORD FROM EC_MENT_CDEF ORDER "
                "BY ID_COLUMN");
        EXPECT_FALSE(alone.filter("|37|X|").size() + alone.filter("|20|ENF_SEXE |").size())
            << alone.join("\n").toStdString();
        if (c.Refused || *c.Failing) {
            EXPECT_EQ(alone.first(), "2");
            continue;
        }
        EXPECT_EQ(alone.first(), "0");
        EXPECT_EQ(alone.filter("|20|ENF_SEXE|Enfant - Code sexe|3").size(), 2);
        if (postgres()) {
            // The codes, their kinds and the kinds' fields.
            EXPECT_EQ(reads, 3);
        }
    }
}

// Desk items given as a list: the rows, result and items of the calls one after the other, with
// an item already there, one given twice and an item the engine refuses (or every insert
// refused).
TEST_P(EcRoutines, DeskItemsTogetherAsTheCallsOneAfterTheOther) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    exec("CREATE TABLE MENU_ITEMS (ID NUMERIC(6) NOT NULL PRIMARY KEY, CAPTION VARCHAR(50), "
         "RESOURCENAME VARCHAR(50));"
         "INSERT INTO MENU_ITEMS (ID, CAPTION, RESOURCENAME) VALUES (7, 'Ancien', 'OLD')");
    using TItems = std::vector<TMajMainMenu::TItem>;
    const TItems distinct = {{1, "Rechercher un acte", "REGISTERS"},
                             {7, "Courriers", "LETTERS"},
                             {9, QString::fromUtf8("Refusé"), "X"},
                             {12, "Statistiques", "STATS"}};
    TItems repeated = distinct;
    repeated.push_back({1, "Rechercher encore", "REGISTERS"});
    const TRefusal refusal{"INSERT", "MENU_ITEMS", "CAPTION", "Refusé"};
    for (const TItems* items : std::initializer_list<const TItems*>{&distinct, &repeated}) {
        for (const TRefusalCase& c : refusalCases("INTO (public\\.)?MENU_ITEMS")) {
            SCOPED_TRACE(std::string(c.Failing) + (c.Refused ? "refused" : "") +
                         (items == &repeated ? " repeated" : ""));
            int reads = 0;
            const auto outcome = [&](bool together) {
                auto maj = updater();
                TMajMainMenu desk(*maj->Application); // its own read of the product not counted
                return outcomeOf(
                    c.Refused ? &refusal : nullptr, c.Failing, reads,
                    [&] {
                        if (together)
                            return desk.AddOrUpdateItems(*items);
                        return oneByOne(*items, [&](const TMajMainMenu::TItem& i) {
                            return desk.AddOrUpdateItem(i.Id, i.Caption, i.ResourceName);
                        });
                    },
                    "SELECT ID, CAPTION, RESOURCENAME FROM MENU_ITEMS ORDER BY ID");
            };
            const QStringList alone = outcome(false);
            EXPECT_EQ(outcome(true), alone);
            if (c.Refused || *c.Failing) {
                EXPECT_EQ(alone.first(), "2");
                EXPECT_TRUE(alone.contains("7|Courriers|LETTERS"))
                    << alone.join("\n").toStdString();
                continue;
            }
            EXPECT_EQ(alone.first(), "0");
            EXPECT_TRUE(alone.contains(items == &repeated ? "1|Rechercher encore|REGISTERS"
                                                          : "1|Rechercher un acte|REGISTERS"))
                << alone.join("\n").toStdString();
            if (postgres() && items == &distinct) {
                EXPECT_EQ(reads, 1);
            }
        }
    }
}

// A product's rights added then granted to a group as lists: the rows, result, rights and
// grants of the calls one after the other, with a right already there and granted, a right
// given twice, a group whose code starts with the group's (both reached), a grant of a right
// nobody adds, and an addition the engine refuses (or every addition refused).
TEST_P(EcRoutines, ProductRightsAndGroupGrantsTogetherAsTheCallsOneAfterTheOther) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    exec("INSERT INTO VQ_GROUPES (ID_GROUP, NOM, CODE) VALUES (3, 'Administrateurs bis', "
         "'EC_ADMIN2')");
    exec(QString("INSERT INTO VQ_ELEMENTS (ID_ELEMENT, ID_APPLI, NOM, TYPE, CODE) VALUES (9001, "
                 "%1, 'Déjà là', '1', '0901')")
             .arg(ecApplication()));
    exec("INSERT INTO VQ_DRT_GROUPES (ID_ELEMENT, ID_GROUP) VALUES (9001, 1)");
    using TRights = std::vector<TMaj::TNewRight>;
    const TRights distinct = {{"0901", "1", QString::fromUtf8("Déjà là")},
                              {"0902", "1", "Nouveau"},
                              {"0903", "1", QString::fromUtf8("Refusé")},
                              {"0905", "1", "Nouveau bis"}};
    TRights repeated = distinct;
    repeated.push_back({"0902", "1", "Nouveau encore"});
    const QStringList granted = {"0901", "0902", "0903", "0904", "0905"};
    const TRefusal refusal{"INSERT", "VQ_ELEMENTS", "NOM", "Refusé"};
    for (const TRights* rights : std::initializer_list<const TRights*>{&distinct, &repeated}) {
        for (const TRefusalCase& c : refusalCases("INTO (public\\.)?VQ_ELEMENTS")) {
            SCOPED_TRACE(std::string(c.Failing) + (c.Refused ? "refused" : "") +
                         (rights == &repeated ? " repeated" : ""));
            int reads = 0;
            const auto outcome = [&](bool together) {
                auto maj = updater();
                return outcomeOf(
                    c.Refused ? &refusal : nullptr, c.Failing, reads,
                    [&] {
                        if (together) {
                            const quint8 added = maj->AddRightsForApplication(*rights, "EC");
                            return TMaj::CombineResults(
                                added, maj->AddRightsToGroups("EC_ADM", granted, "EC"));
                        }
                        // One after the other: the grants only once every right is added.
                        const quint8 added = oneByOne(*rights, [&](const TMaj::TNewRight& n) {
                            return maj->AddRightForApplication(n.Code, n.Type, n.Label, "EC");
                        });
                        return TMaj::CombineResults(added, oneByOne(granted, [&](const QString& g) {
                                                        return maj->AddRightToGroups("EC_ADM", g,
                                                                                     "EC");
                                                    }));
                    },
                    "SELECT E.CODE, E.NOM, E.ID_ELEMENT, G.ID_GROUP FROM VQ_ELEMENTS E LEFT JOIN "
                    "VQ_DRT_GROUPES G ON G.ID_ELEMENT = E.ID_ELEMENT WHERE E.CODE LIKE '09%' "
                    "ORDER BY E.CODE, E.ID_ELEMENT, G.ID_GROUP");
            };
            const QStringList alone = outcome(false);
            const int readsAlone = reads;
            EXPECT_EQ(outcome(true), alone);
            if (c.Refused || *c.Failing) {
                EXPECT_NE(alone.first(), "0");
                EXPECT_TRUE(alone.contains("0901|Déjà là|9001|1"))
                    << alone.join("\n").toStdString();
                continue;
            }
            // The grant of the right nobody adds warns.
            EXPECT_EQ(alone.first(), "1");
            EXPECT_EQ(alone.filter(QRegularExpression("^0902\\|")).size(), 2)
                << alone.join("\n").toStdString();
            if (rights == &distinct) {
                EXPECT_LT(reads, readsAlone / 2);
            }
        }
    }
}

// The product's key is read once while a step runs, and again once a statement writes the
// products' table or part of the step is undone.
TEST_P(EcRoutines, ProductKeyReadOnceInAStepUntilItsTableIsWritten) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = updater();
    const int ec = ecApplication();
    int reads = 0;
    const auto key = [&](const char* code) {
        const int id = maj->GetApplicationId(code);
        traceOff();
        return id;
    };
    const auto readsOf = [&](const char* code) {
        countReads(reads);
        key(code);
        return reads;
    };
    EXPECT_EQ(maj->RunStep([&] {
        EXPECT_EQ(key("EC"), ec);
        EXPECT_EQ(readsOf("EC"), 0);
        EXPECT_EQ(key("ZZ"), -1);
        EXPECT_TRUE(maj->Execute("INSERT INTO VQ_APPLI (ID_APPLI, CODE, NOM, VERSION_PRG, "
                                 "VERSION_BD) VALUES (:pParam0, 'ZZ', 'Essai', '1', '1')",
                                 {ec + 200}));
        EXPECT_EQ(key("ZZ"), ec + 200);
        EXPECT_EQ(readsOf("ZZ"), 0);
        EXPECT_TRUE(
            maj->Execute("UPDATE VQ_APPLI SET ID_APPLI = :pParam0 WHERE CODE = 'ZZ'", {ec + 300}));
        EXPECT_EQ(key("ZZ"), ec + 300);
        {
            jorvanev4::TTransaction part(maj->RunConnexion());
            // A write the watch does not see, then undone.
            data->ADOCnx.execute("DELETE FROM VQ_APPLI WHERE CODE = 'ZZ'");
            EXPECT_EQ(key("ZZ"), ec + 300);
            part.Rollback();
        }
        data->ADOCnx.execute("DELETE FROM VQ_APPLI WHERE CODE = 'ZZ'");
        EXPECT_EQ(key("ZZ"), -1);
        EXPECT_GT(readsOf("ZZ"), 0);
        return quint8(2);
    }),
              2);
    // Out of a step every lookup reads.
    EXPECT_EQ(key("EC"), ec);
    EXPECT_GT(readsOf("EC"), 0);
}

// A column read by a view, and by a view of that view, changes type: both views are made again
// and read the wider column; the script the change writes does the same on the site as it was.
TEST_P(EcRoutines, ColumnTypeChangedUnderItsViews) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    exec("CREATE TABLE T_ESSAI (ID NUMERIC(10), NOM VARCHAR(5))");
    exec("INSERT INTO T_ESSAI (ID, NOM) VALUES (1, 'abcde')");
    exec("CREATE VIEW V_ESSAI_A AS SELECT ID, NOM FROM T_ESSAI");
    exec("CREATE VIEW V_ESSAI_B AS SELECT NOM FROM V_ESSAI_A");
    const auto views = [&] {
        return rows(postgres() ? "SELECT viewname FROM pg_views WHERE viewname LIKE 'v_essai%' "
                                 "ORDER BY 1"
                               : "SELECT lower(name) FROM sqlite_master WHERE type = 'view' AND "
                                 "name LIKE 'V_ESSAI%' ORDER BY 1");
    };
    QString written;
    for (const bool replay : {false, true}) {
        SCOPED_TRACE(replay ? "replayed" : "run");
        data->ADOCnx.beginTrans();
        if (replay) {
            for (const QString& st : scriptStatements(written))
                replayStatement(st);
        } else {
            auto maj = updater();
            maj->CreateScriptFile("Views.sql");
            EXPECT_EQ(maj->ModifyColumnTypeUnderViews("T_ESSAI", "NOM", maj->VarCharType(20)), 0)
                << failedRows().join("\n").toStdString();
            maj->CloseScriptFile();
            written = script("Views.sql");
        }
        EXPECT_EQ(views(), QStringList({"v_essai_a", "v_essai_b"}));
        exec("UPDATE T_ESSAI SET NOM = 'abcdefghijklmnop'");
        EXPECT_EQ(rows("SELECT NOM FROM V_ESSAI_B"), QStringList({"abcdefghijklmnop"}));
        data->ADOCnx.rollbackTrans();
    }
}

TEST_P(EcRoutines, ViewTextsOfTheOtherKinds) {
    OPEN_SITE();
    ASSERT_TRUE(openSite(false));
    cnx->TypeBase = ado::tbAccess;
    const QString mar = TMajJorvaneV4::GetMarriageNoticeViewSql(cnx->TypeBase);
    EXPECT_TRUE(mar.contains(" FROM (((((((EC_SUIVI_ACTE S inner join EC_AVIS AVI on s.id_suivi = "
                             "avi.id_ec_suivi_acte) inner join EC_ACTE ACT"))
        << mar.toStdString();
    EXPECT_TRUE(mar.endsWith("left join EC_TIERS_ACTE DST on s.id_destinataire = dst.id_tiers"));
    EXPECT_TRUE(mar.contains("reg.numero + '/' + act.num_acte AS num_dossier"));
    EXPECT_TRUE(TMajJorvaneV4::GetBirthNoticeViewSql(cnx->TypeBase)
                    .contains(" FROM ((((((EC_SUIVI_ACTE S"));
    EXPECT_TRUE(TMajJorvaneV4::GetEcdViewSql21(cnx->TypeBase)
                    .endsWith(" FROM (EC_SUIVI_ACTE S inner join EC_ECD ECD on s.id_suivi = "
                              "ecd.id_ec_suivi_acte)"));
    EXPECT_TRUE(
        TMajJorvaneV4::InseeView(cnx->TypeBase, true)
            .SelectText.startsWith(
                "SELECT CLE,DTINSEE as INSEE_DT,HRINSEE as INSEE_HR,ID_ACTE FROM INS_DE UNION "));
    EXPECT_TRUE(TMajJorvaneV4::HistoryNumberingStatements(cnx->TypeBase)[0].contains(
        "(H2.ID_ACTE & H2.DATE_HST"));
    EXPECT_TRUE(NextKeyExpression(cnx->TypeBase, "K").startsWith("IIF(MAX(K) IS NULL, 0, MAX(K))"));
    cnx->TypeBase = ado::tbSQLServer;
    EXPECT_TRUE(TMajJorvaneV4::GetMarriageNoticeViewSql(cnx->TypeBase)
                    .contains(" FROM (((((((EC_SUIVI_ACTE"));
    EXPECT_TRUE(
        TMajJorvaneV4::HistoryNumberingStatements(cnx->TypeBase)[0].contains("ROW_NUMBER() OVER"));
    cnx->TypeBase = ado::tbOracle;
    const QString copy = TMajJorvaneV4::GetCopyRequestViewSql(cnx->TypeBase);
    EXPECT_TRUE(copy.contains(" FROM ec_suivi_acte s, ec_copie_extrt cext, ec_pers_acte enf"))
        << copy.toStdString();
    EXPECT_TRUE(copy.contains("s.id_suivi = cext.id_ec_suivi_acte AND cext.id_titul_1 = "
                              "enf.id_pers(+)"));
    EXPECT_TRUE(copy.contains("cext.num_dmd AS num_dossier"));
    EXPECT_EQ(TMajJorvaneV4::HistoryNumberingStatements(cnx->TypeBase),
              QStringList({"Update EC_HISTORIQUE set ID_HST = ROWNUM"}));
    EXPECT_TRUE(TMajJorvaneV4::InseeView(cnx->TypeBase, false).SelectText.endsWith("FROM INS_SV "));
}

INSTANTIATE_TEST_SUITE_P(Engines, EcRoutines, KALMORA_ENGINES);
