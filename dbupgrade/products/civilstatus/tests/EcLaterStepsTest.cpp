// The site brought to 25, then through the later steps on SQLite and PostgreSQL, each checked on
// a small fixture of the data it converts; the pure rules as tables of cases; a failure injected
// into the street-type step, then the rerun; a second run that adds nothing.
#include "EcLaterFixture.h"

using namespace dbupgrade;

// The lead-in before the article goes ("par jugement", "près le", "par ordonnance"), and so does a
// trailing "de" or "d'". Matching ignores case but the kept words keep theirs, as "Du Tribunal"
// shows. With no article after it, "par " is only trimmed, and a label without a lead-in, such as
// "cour d'appel", keeps its inner "d'".
TEST(EcLaterRules, CourtLabels) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"par jugement du tribunal de grande instance de", "du tribunal de grande instance"},
        {"près le tribunal d'instance d'", "du tribunal d'instance"},
        {"par ordonnance du juge de", "du juge"},
        {"Par Jugement Du Tribunal", "Du Tribunal"},
        {"par ", "par"},
        {"", ""},
        {"cour d'appel", "cour d'appel"},
        {"Près le juge du", "du juge"},
        {"par arrêt de la cour d'appel de ", "de la cour d'appel"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TMajJorvaneV4::NormalizeCourtLabel(QString::fromUtf8(in)), QString::fromUtf8(out))
            << in;
}

// The mapping depends on the whole code, not just its ending: N_EXT and LF_EXT give EXTR_PRN,
// while X_EXT and N_SP_EXT, which end the same way, give an empty string.
TEST(EcLaterRules, EditionSpecificsAndStreetTypes) {
    const std::vector<std::pair<const char*, const char*>> cases = {{"N_EXT", "EXTR_PRN"},
                                                                    {"LF_EXT", "EXTR_PRN"},
                                                                    {"M_EXTS", "EXTR_S_PRN"},
                                                                    {"D_BUDC", "BULLET_PRN"},
                                                                    {"D_BUDC1", "BULLET_S_PRN"},
                                                                    {"DF_CINT", "COPIE_INT_PRN"},
                                                                    {"X_EXT", ""},
                                                                    {"N_SP_EXT", ""},
                                                                    {"N_AVIS", ""}};
    for (const auto& [code, value] : cases)
        EXPECT_EQ(TMajJorvaneV4::EditionSpecific(code), value) << code;
    // The list starts with an entry so that the test fails if FillStreetTypes appends instead of
    // replacing: 18 entries are wanted, with "RUE=rue" first.
    QStringList streets{"stale"};
    TMajJorvaneV4::FillStreetTypes(streets);
    ASSERT_EQ(streets.size(), 18);
    EXPECT_EQ(streets.first(), "RUE=rue");
    // An entry's position carries the old numeric code, which is the index plus one. Index 13 is
    // therefore code 14, the value that mention data 9001 holds in V_NUM and that step 27 turns
    // into "lieu-dit". Reordering the list would convert stored codes to the wrong labels.
    EXPECT_EQ(streets[13], "LD=lieu-dit");
    EXPECT_EQ(streets.last(), "CR=cour");
}

TEST(EcLaterRules, RevisedTemplates) {
    EXPECT_EQ(TMajJorvaneV4::MentionIgecCode("MN_NAT_DECL"), "27-1-a");
    EXPECT_EQ(TMajJorvaneV4::MentionIgecCode("MD_MPF_MED"), "52, 53");
    // A code without an IGEC value gives an empty string. To26 relies on this: the 'X' that the
    // fixture stores for MN_FOO ends up empty.
    EXPECT_EQ(TMajJorvaneV4::MentionIgecCode("MN_FOO"), "");
    // Kept templates have no revised text; revised ones are in the mention editor's frame.
    EXPECT_TRUE(TMajJorvaneV4::RevisedMentionTemplate("MN_MARIAGE").isEmpty());
    // The expected texts are raw RTF. \'e9 is "é" in code page 1252 and \rquote is the apostrophe,
    // so a search for the plain accented text would find nothing. Placeholders stand between angle
    // brackets, in colour 1 with bold off, and the bold comes back after them.
    const QString absence = TMajJorvaneV4::RevisedMentionTemplate("MN_ABSENCE");
    EXPECT_TRUE(absence.startsWith("{\\rtf1\\ansi\\ansicpg1252")) << absence.toStdString();
    EXPECT_TRUE(absence.contains("de la cour d\\rquote appel")) << absence.toStdString();
    EXPECT_TRUE(absence.contains("\\cf1\\b0 <Lieu de transcription de la d\\'e9cision>\\cf0\\b "))
        << absence.toStdString();
    const QString divorce = TMajJorvaneV4::RevisedMentionTemplate("MN_MATR_DVC");
    EXPECT_TRUE(divorce.contains("Divorc\\'e9(e) de \\cf1\\b0 <Pr\\'e9noms NOM>"))
        << divorce.toStdString();
    const QString pacs = TMajJorvaneV4::PacsAnnulmentTemplate();
    EXPECT_TRUE(pacs.contains("PACS avec \\cf1\\b0 <Pr\\'e9nom(s) NOM du partenaire>"))
        << pacs.toStdString();
}

TEST_P(EcLater, To26) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    // The fixture rows go in only once the site is at 25, so step 26 is the first step to convert
    // them.
    auto maj = at25();
    step(*maj, 26, &TMajJorvaneV4::UpdateToVersion26);
    EXPECT_EQ(versions("EC"), "04.24.00/26");
    EXPECT_EQ(
        rows("SELECT LIBELLE FROM EC_LIB WHERE ID_FAMILLE = 1 AND ID_LIB >= 9001 ORDER BY ID_LIB"),
        QStringList({"du tribunal de grande instance", "du tribunal d'instance", "cour d'appel"}));
    // MN_PACS_ANL takes 4, the others move down, 99 stays.
    EXPECT_EQ(rows("SELECT CODE, NUM_ORD FROM EC_SSTYPE WHERE ID_TYPE_ACTE = 38 ORDER BY "
                   "NUM_ORD, CODE"),
              QStringList({"MN_PACS_CONCLU|1", "MN_PACS_ANL|4", "MN_PACS_DISSO|5",
                           "MN_PACS_MODIF|6", "MN_9_DIVERS|99"}));
    // The replacement of "P.A.C.S." is case-sensitive: "Dissolution du P.A.C.S." becomes
    // "Dissolution du PACS", but the lower-case "p.a.c.s." of MN_PACS_MODIF stays. A null column
    // reads as an empty field between the bars.
    EXPECT_EQ(rows("SELECT SSTYPE, CD_IGEC, CD_PFECD FROM EC_SSTYPE WHERE CODE IN "
                   "('MN_PACS_DISSO', 'MN_PACS_MODIF', 'MN_PACS_ANL') ORDER BY CODE"),
              QStringList({"Annulation d'un PACS|3-5|706", "Dissolution du PACS|3-4|",
                           "Modification du p.a.c.s.|3-2|"}));
    // MN_FOO was inserted with a null NUM_ORD and AUTO and with 'X' as its IGEC code. The step
    // turns the nulls into 0 and clears the code.
    EXPECT_EQ(rows("SELECT SSTYPE, CD_IGEC, NUM_ORD, AUTO FROM EC_SSTYPE WHERE CODE = 'MN_FOO'"),
              QStringList({"Autre PACS||0|0"}));
    EXPECT_EQ(text("SELECT TYPE FROM EC_TYPE_ACTE WHERE CODE = 'MN_9'"), "PACS");
    EXPECT_TRUE(text("SELECT TRAME_TXT FROM EC_SSTYPE WHERE CODE = 'MN_NAT_DECL'")
                    .contains("d\\'e9claration d'acquisition"));
    // The decision date moves only where the target is empty; the authority is set on all.
    EXPECT_EQ(rows("SELECT ID_MENTION, DT_EVN_N, DT_DECJUD_1, COM_EVN, COM_DECJUD, AUT_DECJUD "
                   "FROM EC_MENTIONS WHERE ID_TMENTION = 9004 ORDER BY ID_MENTION"),
              QStringList({"9001||20100101||Angers|le juge d'instance de",
                           "9002|20110101|20120101|||le juge d'instance de"}));
    EXPECT_EQ(count("EC_EDITIONS", "CODE = 'MN_PACS_ANL_CREATE'"), 1);
    // The new edition needs one EC_COM_EDT row for each site, hence the comparison with the number
    // of sites rather than with a constant.
    EXPECT_EQ(count("EC_COM_EDT", "ID_EDITION = (SELECT ID_EDT FROM EC_EDITIONS WHERE CODE = "
                                  "'MN_PACS_ANL_CREATE')"),
              count("VQ_SITE"));
    // The value is written to EC_SUIVI_ACTE and read back through V_COPIE_EXTRT, which shows that
    // the view takes its user from that table. The view must also return at least one row, or the
    // list would be empty.
    exec("UPDATE EC_SUIVI_ACTE SET QUI_UTILISE = 'agent'");
    EXPECT_EQ(rows("SELECT DISTINCT QUI_UTILISE FROM V_COPIE_EXTRT"), QStringList({"agent"}));
    EXPECT_EQ(count("V_ECD"), count("EC_ECD"));
    EXPECT_EQ(count("VQ_ELEMENTS", "CODE IN ('0519', '0538')"), 2);
}

TEST_P(EcLater, To27) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at25();
    // Step 27 starts from version 26, so 26 has to run first, here and in the other tests that
    // call 27 directly.
    step(*maj, 26, &TMajJorvaneV4::UpdateToVersion26);
    // No package is shipped: a warning, the step goes on.
    step(*maj, 27, &TMajJorvaneV4::UpdateToVersion27, 1);
    EXPECT_EQ(versions("EC"), "04.25.00/27");
    EXPECT_EQ(versions("GDA"), "01.01.00/02");
    // Bulletins are grouped by sending date, with the earliest hour and the number sent. A at 1500
    // and B at 0800 on 20240310 make one export "0800|2", and C makes its own for the next day.
    // Exports 3 and 4 have dates that addLaterFixture does not insert.
    EXPECT_EQ(rows("SELECT ID_EXPORT, DT_TRAITEMENT, HR_TRAITEMENT_INIT, NB_BULLETINS, STATUT "
                   "FROM EC_EXPORT_INSEE ORDER BY ID_EXPORT"),
              QStringList({"1|20240310|0800|2|1", "2|20240311|0900|1|1", "3|20240320|1000|1|1",
                           "4|20240910|0930|1|1"}));
    // Code 3 is the third street type, "avenue". Codes 0 and 19 lie outside 1 to 18, so their
    // addresses end with no street type.
    EXPECT_EQ(rows("SELECT ID_ADR, TYPE_RUE FROM EC_ADRESSE WHERE ID_ADR > 9000 ORDER BY ID_ADR"),
              QStringList({"9001|avenue", "9002|", "9003|"}));
    // The numeric columns are gone after the step, so the labels are from then on the only record
    // of the street type.
    EXPECT_FALSE(hasColumn("EC_ADRESSE", "ID_TYPE_RUE"));
    EXPECT_FALSE(hasColumn("EC_RUE", "ID_TYPE_U"));
    EXPECT_FALSE(hasColumn("VQ_SITE", "ID_TYPE_RUE_MAIRIE"));
    EXPECT_EQ(text("SELECT CD_COLUMN FROM EC_MENT_CDEF WHERE ID_COLUMN = 99001"), "ADR_TYPE_RUE");
    // Value 9001 has code 14 and no text: it gets "lieu-dit" and loses its number. In 9002, code 0
    // means no type, so the text 'x' is cleared as well. Value 9003 already has a text beside its
    // code 5, and both stay as they were.
    EXPECT_EQ(rows("SELECT ID_CDATA, V_NUM, V_STR FROM EC_MENT_CDATA WHERE ID_CDATA > 9000 ORDER "
                   "BY ID_CDATA"),
              QStringList({"9001||lieu-dit", "9002||", "9003|5|déjà"}));
    EXPECT_EQ(rows("SELECT l.CODE, l.LIBELLE, l.NUM_ORD FROM EC_LIB l JOIN EC_FAM_LIB f ON "
                   "f.ID_FAM = l.ID_FAMILLE WHERE f.CODE = 'VOIE' AND l.NUM_ORD IN (1, 14, 18) "
                   "ORDER BY l.NUM_ORD"),
              QStringList({"RUE|rue|1", "LD|lieu-dit|14", "CR|cour|18"}));
    EXPECT_EQ(count("EC_LIB", "ID_FAMILLE = (SELECT ID_FAM FROM EC_FAM_LIB WHERE CODE = 'VOIE')"),
              18);
    EXPECT_EQ(rows("SELECT CODE, EDT_SPECIF FROM EC_EDITIONS WHERE ID_EDT BETWEEN 9001 AND "
                   "9006 ORDER BY ID_EDT"),
              QStringList({"LF_SE_2012|LF_PRN", "LF_DEMAND|", "N_EXT|EXTR_PRN", "LF_EXT|EXTR_PRN",
                           "X_EXT|", "N_SP_EXT|"}));
    // The fixture gives site 1 the town hall code 6, the sixth street type. Its label arrives in
    // the site's EC row in SITES.
    EXPECT_EQ(text("SELECT TYPE_RUE_MAIRIE FROM SITES WHERE ID_SITE = 1 AND CODE_APPLI = 'EC'"),
              "place");
    EXPECT_EQ(count("SITES", "CODE_APPLI = 'EC'"), count("VQ_SITE"));
    EXPECT_TRUE(hasColumn("EC_DECLARANT", "PRENOM_AVT_VIRG"));
    EXPECT_TRUE(scriptExists("Jorvane_27.sql"));
}

TEST_P(EcLater, FailedStreetTypesKeepTheOldCodesAndTheRerunConverts) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at25();
    step(*maj, 26, &TMajJorvaneV4::UpdateToVersion26);
    // The pattern picks out the update that writes labels into the mention values, so the step
    // breaks in the middle of the street-type conversion and not at its start.
    failOn("EC_MENT_CDATA set V_STR = ");
    EXPECT_EQ(maj->RunStep([&] { return maj->UpdateToVersion27(); }), 2);
    failOn({});
    cnx->RefreshTables();
    // Neither version moves when the step fails. This is what lets the same step be run again
    // below.
    EXPECT_EQ(versions("EC"), "04.24.00/26");
    EXPECT_EQ(versions("GDA"), "01.00.00/01");
    // Nothing of the mention values' transaction stays; the old codes are still there.
    EXPECT_EQ(text("SELECT CD_COLUMN FROM EC_MENT_CDEF WHERE ID_COLUMN = 99001"), "ADR_TYPE_VOIE");
    EXPECT_TRUE(hasColumn("EC_ADRESSE", "ID_TYPE_RUE"));
    step(*maj, 27, &TMajJorvaneV4::UpdateToVersion27, 1);
    EXPECT_EQ(text("SELECT TYPE_RUE FROM EC_ADRESSE WHERE ID_ADR = 9001"), "avenue");
    EXPECT_EQ(text("SELECT V_STR FROM EC_MENT_CDATA WHERE ID_CDATA = 9001"), "lieu-dit");
    // The same totals as after an undisturbed run in To27: whatever the failed attempt had already
    // stored is not added a second time.
    EXPECT_EQ(count("EC_EXPORT_INSEE"), 4);
    EXPECT_EQ(count("EC_LIB", "ID_FAMILLE = (SELECT ID_FAM FROM EC_FAM_LIB WHERE CODE = 'VOIE')"),
              18);
}

// A column's street types converted together: every code to its label, and with a label the
// server refuses (or every update refused) the types before it converted, the refused one's error
// reported and each script line written once, as type by type.
TEST_P(EcLater, StreetTypesTogetherAsTypeByType) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at25();
    step(*maj, 26, &TMajJorvaneV4::UpdateToVersion26);
    QStringList streets;
    TMajJorvaneV4::FillStreetTypes(streets);
    // One address for each valid code, 9101 with code 1 up to 9118 with code 18, so a label given
    // to the wrong type shows up on its own row.
    for (int i = 1; i <= 18; ++i)
        exec(QString("INSERT INTO EC_ADRESSE (ID_ADR, NM_RUE, ID_TYPE_RUE) VALUES (%1, 'x', %2)")
                 .arg(9100 + i)
                 .arg(i));
    const TRefusal refusal{"UPDATE", "EC_ADRESSE", "TYPE_RUE", "quai"};
    // The schema prefix is optional in the pattern, so it matches the update whether or not the
    // statement names "public".
    for (const TRefusalCase& c : refusalCases("UPDATE (public\\.)?EC_ADRESSE")) {
        SCOPED_TRACE(std::string(c.Failing) + (c.Refused ? "refused" : ""));
        // Each case runs in a transaction that is rolled back at the end, so the next one starts
        // again from unconverted addresses. The rows must therefore be read before the rollback.
        data->ADOCnx.beginTrans();
        if (c.Refused)
            refuse(refusal.When, refusal.Table, refusal.Column, refusal.Value);
        failOn(c.Failing);
        maj->CreateScriptFile("Streets.sql");
        const int from = log.Count();
        const quint8 r =
            maj->ConvertStreetTypeColumn(streets, "EC_ADRESSE", "TYPE_RUE", "ID_TYPE_RUE");
        failOn({});
        maj->CloseScriptFile();
        const QStringList converted =
            rows("SELECT ID_ADR, TYPE_RUE FROM EC_ADRESSE ORDER BY ID_ADR");
        data->ADOCnx.rollbackTrans();
        // "quai" is the ninth type, so a refusal leaves 8 types converted. If every update fails
        // none is converted, and with an empty failure pattern all 18 are. Moving "quai" in the
        // list would change the 8.
        cnx->RefreshTables();
        // Type by type, the update of the refused type and those after it change nothing.
        const int done = c.Refused ? 8 : *c.Failing ? 0 : 18;
        // Address 9001 has code 3, so it is converted only if at least three types went through.
        // 9002 and 9003 hold 0 and 19, which match no type, and stay empty in each case.
        QStringList expected{done >= 3 ? "9001|avenue" : "9001|", "9002|", "9003|"};
        QStringList lines;
        for (int i = 1; i <= 18; ++i) {
            const QString label = streets[i - 1].section(u'=', 1);
            expected << QString("%1|%2").arg(9100 + i).arg(i <= done ? label : QString());
            lines << QString("TYPE_RUE = '%1' where ID_TYPE_RUE = %2").arg(label).arg(i);
        }
        EXPECT_EQ(converted, expected);
        QStringList written;
        // Only the part after " set " is compared, which leaves out how the table is named in the
        // statement and keeps the label and the code it applies to.
        for (const QString& st : scriptStatements(script("Streets.sql")))
            if (st.startsWith("update", Qt::CaseInsensitive))
                written << st.section(" set ", 1, -1, QString::SectionCaseInsensitiveSeps);
        // The conversion must have logged something, and its last row is the status that carries
        // the title and any error details.
        const int row = log.Count() - 1;
        ASSERT_GT(log.Count(), from);
        const auto& status = log.Rows[size_t(row)];
        EXPECT_EQ(status.Text, " Conversion des types de voie de la table EC_ADRESSE");
        if (done == 18) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(written, lines);
        } else {
            EXPECT_EQ(r, 2);
            if (c.Refused) {
                EXPECT_TRUE(status.Details.join(" / ").contains("refus"))
                    << status.Details.join(" / ").toStdString();
            }
            // The lines of the types that went, each once.
            EXPECT_EQ(written.mid(0, done), lines.mid(0, done));
            // One line beyond the converted types is allowed, since the update that failed may
            // have been written to the script too.
            EXPECT_LE(written.size(), done + 1);
        }
    }
}

TEST_P(EcLater, SecondRunAddsNothing) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at25();
    chainFrom25(*maj, 30);
    const QStringList tables = {"EC_SSTYPE",   "EC_EDITIONS",         "EC_COM_EDT",
                                "EC_LIB",      "VQ_ELEMENTS",         "EC_EXPORT_INSEE",
                                "EC_SCENARIO", "EC_EDT_TACTE_SSTYPE", "VQ_DRT_GROUPES",
                                "MENU_ITEMS",  "VQ_HISTO_SITE",       "VQ_PK_TABLE"};
    std::vector<int> before;
    for (const QString& t : tables)
        before.push_back(count(t));
    // The row counts cannot show a renaming applied twice, such as "Epoux (ou Epouse) (ou
    // Epouse)", so the names themselves are compared as well.
    const QStringList names = rows("SELECT NOM FROM EC_EDITIONS ORDER BY ID_EDT");
    // Each step again from the version before it; 27 is left out, its old street-type codes
    // being gone once it has succeeded.
    for (int v : {26, 28, 29, 30}) {
        // The stored version is put back by one and a new updater is made, so that the step really
        // runs again on data it has already converted.
        atVersion(v - 1);
        auto again = updater();
        step(*again, v, stepOf(v), v == 29 || v == 30 ? 1 : 0);
    }
    for (int i = 0; i < int(tables.size()); ++i)
        EXPECT_EQ(count(tables[i]), before[size_t(i)]) << tables[i].toStdString();
    EXPECT_EQ(rows("SELECT NOM FROM EC_EDITIONS ORDER BY ID_EDT"), names);
    // Normalising must leave its own result alone: "du tribunal d'instance" has no lead-in and no
    // trailing "d'" left to remove.
    EXPECT_EQ(
        rows("SELECT LIBELLE FROM EC_LIB WHERE ID_FAMILLE = 1 AND ID_LIB >= 9001 ORDER BY ID_LIB"),
        QStringList({"du tribunal de grande instance", "du tribunal d'instance", "cour d'appel"}));
}

TEST(EcLaterRules, SpouseRenamings) {
    const QStringList other = TMajJorvaneV4::SpouseEditionRenamings(ado::tbSQLite);
    ASSERT_EQ(other.size(), 5);
    // The "not like" condition makes the statement repeatable. Without it, a name already ending
    // in "Epoux (ou Epouse)" would match again and get a second bracket.
    EXPECT_EQ(other[0], "Update EC_EDITIONS Set NOM = Replace(NOM,'Epoux','Epoux (ou Epouse)') "
                        "Where NOM like '% - Epoux%' and NOM not like '% - Epoux (ou Epouse)%'");
    const QStringList access = TMajJorvaneV4::SpouseEditionRenamings(ado::tbAccess);
    // The Access form cuts the name around the word instead of calling Replace. In "Copie -
    // Epouse" the word starts at 9: Left keeps 8 characters, and Mid resumes at 15, past the end,
    // giving "Copie - Epouse (ou Epoux)". The offset must equal the length of the replaced word, 6
    // here and 5 in the last statement.
    EXPECT_TRUE(access[1].contains("Left(NOM, Instr(NOM, 'Epouse') -1) + 'Epouse (ou Epoux)' + "
                                   "Mid(NOM, (Instr(NOM, 'Epouse') + 6), Len(NOM))"))
        << access[1].toStdString();
    EXPECT_TRUE(access[4].contains("+ 5), Len(NOM))")) << access[4].toStdString();
}

TEST_P(EcLater, To30) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at25();
    // The parameter must be in place before step 30 fills VQ_HISTO_SITE. Site 2 is Le Mans, so the
    // rows of sites 1 and 3 also get its commune, with "LE" and "DU" from VILLES and "DE LA" from
    // DEPART.
    mainSite("2");
    // RQ_FIC is created by hand with one 'CEXT' entry, which is expected to read 'CEXTEC' once
    // step 30 has run.
    exec("CREATE TABLE RQ_FIC (ID_ENT NUMERIC(10), CD_ENT VARCHAR(30))");
    exec("INSERT INTO RQ_FIC (ID_ENT, CD_ENT) VALUES (1, 'CEXT')");
    cnx->RefreshTables();
    chainFrom25(*maj, 28);
    EXPECT_EQ(versions("EC"), "04.26.00/28");
    EXPECT_EQ(
        rows("SELECT NOM FROM EC_EDITIONS WHERE ID_EDT BETWEEN 9101 AND 9104 "
             "ORDER BY ID_EDT"),
        QStringList({"Acte de mariage - Epoux (ou Epouse)", "Audition des époux(ses) (ou épouse)",
                     "Copie - Epouse (ou Epoux)", "Liste des époux(ses)"}));
    EXPECT_EQ(text("SELECT TYPE FROM EC_TYPE_ACTE WHERE ID_TACTE = 9001"),
              "Duplicata de livret de famille - Epoux(ses)");
    EXPECT_TRUE(hasTable("EC_MENTIONS_EXT"));
    EXPECT_TRUE(hasColumn("INS_SV", "SEXEM"));
    EXPECT_EQ(count("VQ_ELEMENTS", "CODE BETWEEN '0530' AND '0537'"), 8);
    EXPECT_EQ(count("MENU_ITEMS", "ID IN (24, 27, 508, 1008)"), 4);

    step(*maj, 29, &TMajJorvaneV4::UpdateToVersion29, 1);
    EXPECT_EQ(versions("EC"), "04.27.00/29");
    // Lists the act types linked to an edition. DISTINCT is needed because the link table also
    // goes down to sub-types, so one act type can occur on several rows.
    auto attached = [&](const char* edition) {
        return rows(QString("SELECT DISTINCT t.CODE FROM EC_EDT_TACTE_SSTYPE l JOIN EC_EDITIONS e "
                            "ON e.ID_EDT = l.ID_EDITION JOIN EC_TYPE_ACTE t ON t.ID_TACTE = "
                            "l.ID_TYPE_ACTE WHERE e.CODE = '%1' ORDER BY t.CODE")
                        .arg(edition));
    };
    EXPECT_EQ(attached("LF_BEV_MGCHE"), QStringList({"LF_1", "LF_5", "LF_8"}));
    EXPECT_EQ(attached("LF_BE_2013").size(), 8);
    EXPECT_EQ(text("SELECT NOM FROM EC_EDITIONS WHERE CODE = 'LF_DEMAND_N'"),
              "Demande d' un livret de famille");
    EXPECT_EQ(count("VQ_ELEMENTS", "CODE = '0540'"), 1);
    // Element 0540 is created without rights: no group has a row for it after the step.
    EXPECT_EQ(count("VQ_DRT_GROUPES", "ID_ELEMENT = (SELECT ID_ELEMENT FROM VQ_ELEMENTS WHERE "
                                      "CODE = '0540')"),
              0);
    EXPECT_TRUE(hasTable("EC_LFM_MENTIONS"));
    EXPECT_EQ(count("V_COPIE_EXTRT"), count("EC_COPIE_EXTRT"));

    step(*maj, 30, &TMajJorvaneV4::UpdateToVersion30, 1);
    EXPECT_EQ(versions("EC"), "04.28.00/30");
    EXPECT_EQ(versions("GDA"), "01.02.00/03");
    // Main-site mode with three sites: every row holds the main site's commune.
    EXPECT_EQ(rows("SELECT ID_HISTO_SITE, ID_SITE, NOM_COM, CD_INSEE_COM, ART_COM, CHA_COM, "
                   "CHA_DEPART FROM VQ_HISTO_SITE ORDER BY ID_HISTO_SITE"),
              QStringList({"1|1|Le Mans|72181|LE|DU|DE LA", "2|2|Le Mans|72181|LE|DU|DE LA",
                           "3|3|Le Mans|72181|LE|DU|DE LA"}));
    EXPECT_EQ(text("SELECT NOM FROM VQ_ELEMENTS WHERE CODE = '3225'"),
              "IMAGE - Traitements - Dévalidation (Projet Mar.)");
    EXPECT_EQ(text("SELECT CD_ENT FROM RQ_FIC"), "CEXTEC");
    EXPECT_TRUE(hasTable("VQ_PK_TABLE"));
    EXPECT_EQ(number("SELECT count(*) FROM VQ_PK_TABLE WHERE TABLENAME = 'VQ_HISTO_SITE'"), 1);
    // Selecting all columns makes the engine produce each column of the view, which a bare count
    // need not do.
    EXPECT_EQ(int(rows("SELECT * FROM V_ECD").size()), count("EC_ECD"));
    EXPECT_TRUE(hasColumn("EC_JUG_ADOPT", "ADPT_PREC_CONJOINT"));
}

TEST_P(EcLater, SiteHistoryModes) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at25();
    // The chain stops at 29, before the step that brings VQ_HISTO_SITE. The table is therefore
    // created by hand below and FillSiteHistory is called directly.
    chainFrom25(*maj, 29);
    struct Case {
        const char* Name;
        const char* Main; // null: no parameter row
        QStringList Rows;
    };
    // Without a parameter each site keeps its own commune, and only Le Mans has an article because
    // VILLES holds no row for the others. With main site 7, which does not exist, the rows fall
    // back to the commune of site 1.
    const std::vector<Case> cases = {
        {"NoParameter", nullptr, {"1|Angers|", "2|Le Mans|LE", "3|Nulle Part|"}},
        {"MainMatchesNoSite", "7", {"1|Angers|", "2|Angers|", "3|Angers|"}},
    };
    exec("CREATE TABLE VQ_HISTO_SITE (ID_HISTO_SITE NUMERIC(10) NOT NULL, ID_SITE NUMERIC(10), "
         "DT_DEBUT CHAR(8), NOM_COM VARCHAR(80), TXT_COM VARCHAR(255), CD_INSEE_COM VARCHAR(5), "
         "ART_COM VARCHAR(10), CHA_COM VARCHAR(10), CD_DEPART VARCHAR(3), NOM_DEPART "
         "VARCHAR(30), CHA_DEPART VARCHAR(10))");
    cnx->RefreshTables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        exec("DELETE FROM EC_INFOGENE");
        if (c.Main)
            mainSite(c.Main);
        // The second case finds the three rows of the first and still expects exactly three, so
        // the method has to empty the table before it fills it.
        EXPECT_EQ(maj->FillSiteHistory(), 0);
        EXPECT_EQ(rows("SELECT ID_SITE, NOM_COM, ART_COM FROM VQ_HISTO_SITE ORDER BY ID_SITE"),
                  c.Rows);
    }
    // A failed insert leaves no partial history.
    failOn("VQ_HISTO_SITE .*values");
    EXPECT_EQ(maj->FillSiteHistory(), 2);
    failOn({});
    // The three rows left by the last case are gone too: the pattern fails only the inserts, and
    // the emptying before them stands.
    EXPECT_EQ(count("VQ_HISTO_SITE"), 0);
}

// Runs each EcLater test once for each engine in KALMORA_ENGINES. The EcLaterRules tests are plain
// ones that call static functions, so they run once and need no site.
INSTANTIATE_TEST_SUITE_P(Engines, EcLater, KALMORA_ENGINES);
