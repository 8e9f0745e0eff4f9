// The chained site of version 34 given old invoices, tariffs and charges, then brought through
// versions 35 to 38 on SQLite and PostgreSQL: the invoicing model, the works natures and
// companies, the concession states, the multiple exhumations and the online-payment tables.
#include "CimFixture.h"
#include "CimSites.h"

#include <QFile>
#include <QRegularExpression>

using namespace dbupgrade;

namespace {

// Invoicing of a version-34 site: two payers, VAT settings (one code that is no number, one of
// two digits), payment modes, tariffs of 1997 and 2003, a supplementary-tariff text, charges on
// movements (an attribution at its tariff, one at another price, a perpetual renewal, a
// stamp-only movement, two euro-flagged movements around 2002), on a burial and on two
// exhumations, four old invoices (three lines paid, one unpaid, one without lines, one of a
// missing concession), the revenue office sharing the database, additional holders, a temporary
// concession with an invoiced attribution, a multiple exhumation and letters on the keys the
// templates will take.
const char* invoicing34 =
    R"(CREATE TABLE RG_ZUZOV (ID_R NUMERIC(10) NOT NULL, NUM_R VARCHAR(30), LIB_R VARCHAR(50), DT_DEB_R CHAR(8), CONSTRAINT PK_RG_ZUZOV PRIMARY KEY (ID_R));
INSERT INTO KM_PERSSUP (CD_E, NOM_E, PREN_E) VALUES (901, 'PAYEUR', 'Paul');
INSERT INTO KM_PERSSUP (CD_E, NOM_E, PREN_E, NOM_JF_E) VALUES (902, 'DEBITRICE', 'Denise', 'MARTIN');
INSERT INTO KM_DIV (CODE, VALEUR, TYPE, ID_SITE) VALUES ('TVA_1', '5.5', 'TVA', 1);
INSERT INTO KM_DIV (CODE, VALEUR, TYPE, ID_SITE) VALUES ('TVA_2', '19,6', 'TVA', 1);
INSERT INTO KM_DIV (CODE, VALEUR, TYPE, ID_SITE) VALUES ('TVA_3', '', 'TVA', 1);
INSERT INTO KM_DIV (CODE, VALEUR, TYPE, ID_SITE) VALUES ('TVA_10', '10', 'TVA', 1);
INSERT INTO KM_DIV (CODE, VALEUR, TYPE, ID_SITE) VALUES ('TVA_X', '7', 'TVA', 1);
INSERT INTO KM_DIV (CODE, VALEUR, TYPE, PARAM, ID_SITE) VALUES ('TSUP1', '', 'TSUP', 'Creusement', 1);
INSERT INTO KM_DIV (CODE, VALEUR, TYPE, ID_SITE) VALUES ('TVA_INTRACOM', 'FR12345678901', 'COMMUNE', 1);
INSERT INTO KM_DIV (CODE, VALEUR, TYPE, ID_SITE) VALUES ('tva_4', '7', 'TVA', 1);
INSERT INTO KM_DIV (CODE, VALEUR, TYPE, PARAM, ID_SITE) VALUES ('tsup2', '', 'TSUP', 'Comblement', 1);
INSERT INTO KM_MREGLT (ID_MR, LIB_MR, TYPE_MR) VALUES (1, 'Chèque', 1);
INSERT INTO KM_MREGLT (ID_MR, LIB_MR, TYPE_MR) VALUES (2, 'Espèces', 2);
INSERT INTO KM_FAMC (FAM_TYP, LIB_FAM, ID_SITE, T_COMMUN_FAM) VALUES ('CAV', 'Caveaux', 1, 1);
INSERT INTO KM_TYPECONC (TYPE_C, FAM_TYP, LIB_TC, CODIF_TYP, ID_SITE, DESI_TYP) VALUES (1, 'CAV', 'Caveau', 1, 1, 'Caveau');
INSERT INTO KM_NOMENCLATURE (CD_NCL, TYPE_NCL, CHAP_NCL, MNEMO_NCL, LIB_NCL, PUHT_FR_NCL, PUHT_EURO_NCL, TX_TVA_NCL, UNITE_NCL, PUTTC_FR_NCL, PUTTC_EURO_NCL, DT_REF_NCL, ID_SITE) VALUES (101, 'CONC_ATTR', 'CAVEAU', '30', 'Caveau trentenaire', 1500, 228.67, 0, 'u', 1500, 228.67, '19970101', 1);
INSERT INTO KM_NOMENCLATURE (CD_NCL, TYPE_NCL, CHAP_NCL, MNEMO_NCL, LIB_NCL, PUHT_FR_NCL, PUHT_EURO_NCL, TX_TVA_NCL, UNITE_NCL, PUTTC_FR_NCL, PUTTC_EURO_NCL, DT_REF_NCL, ID_SITE) VALUES (102, 'CONC_ATTR', 'CAVEAU', '30', 'Caveau trentenaire', 2000, 304.9, 0, 'u', 2000, 304.9, '20030101', 1);
INSERT INTO KM_NOMENCLATURE (CD_NCL, TYPE_NCL, CHAP_NCL, MNEMO_NCL, LIB_NCL, PUHT_EURO_NCL, TX_TVA_NCL, UNITE_NCL, PUTTC_EURO_NCL, DT_REF_NCL, ID_SITE) VALUES (103, 'CONC_EXHUM', 'EXHUMATION', 'TAXE', 'Taxe d''exhumation', 50, 0, 'u', 50, '20030101', 1);
INSERT INTO KM_NOMENCLATURE (CD_NCL, TYPE_NCL, CHAP_NCL, MNEMO_NCL, LIB_NCL, PUHT_EURO_NCL, TX_TVA_NCL, UNITE_NCL, PUTTC_EURO_NCL, DT_REF_NCL, ID_SITE) VALUES (104, 'CONC_AUTRE', 'DIVERS', 'TSUP1', 'Creusement', 20, 2, 'u', 23.92, '20030101', 1);
UPDATE KM_MVT SET TYPE_M = 'A', DT_OP_T_M = '19980312', DT_EFF_M = '19980312', PRIX_M = 1500, PRIX_E_M = 228.67, REGLT_EURO_M = '0', CD_E_DEBITEUR = 901, MODE_REGLT_M = 1, REF_REGLT_M = 'CHQ 7', NUM_QUIT_M = 'Q7', DT_QUIT_M = '19980320' WHERE CD_M = 1;
UPDATE KM_MVT SET DT_OP_T_M = '19990101', DT_EFF_M = '19990101', PRIX_M = 1600, PRIX_E_M = 243.92, REGLT_EURO_M = '0', DUREE_NEW_M = 30 WHERE CD_M = 100;
UPDATE KM_MVT SET TYPE_M = 'R', DT_OP_T_M = '20100101', DT_EFF_M = '20100101', PRIX_M = 0, PRIX_E_M = 700, REGLT_EURO_M = '1', DUREE_NEW_M = 0 WHERE CD_M = 101;
UPDATE KM_MVT SET DT_OP_T_M = '20150601', DT_EFF_M = '20150601', TIMBRE_M = 0, TIMBRE_E_M = 12.5, REGLT_EURO_M = '1' WHERE CD_M = 102;
INSERT INTO KM_MVT (CD_M, CD_C, TYPE_M, DT_OP_T_M, DT_EFF_M, PRIX_M, PRIX_E_M, REGLT_EURO_M) VALUES (103, 10, 'C', '20011231', '20011231', 100, 0, '1');
INSERT INTO KM_MVT (CD_M, CD_C, TYPE_M, DT_OP_T_M, DT_EFF_M, PRIX_M, PRIX_E_M, REGLT_EURO_M) VALUES (104, 10, 'T', '20020101', '20020101', 100, 0, '1');
INSERT INTO KM_MVT (CD_M, CD_C, TYPE_M, DT_OP_T_M, DT_EFF_M, PRIX_E_M, REGLT_EURO_M, CD_E_DEBITEUR) VALUES (105, 2, 'A', '20140101', '20140101', 80, '1', 901);
INSERT INTO KM_COMM_MVT (CD_COMM_MVT, CD_M, CD_TYPE_COMM, COMMENTAIRE) VALUES (901, 105, 1, 'Première note');
INSERT INTO KM_COMM_MVT (CD_COMM_MVT, CD_M, CD_TYPE_COMM, COMMENTAIRE) VALUES (902, 105, 1, 'Seconde note');
INSERT INTO KM_CONC_PERS (CD_CONC_PERS, CD_E, CD_C, CD_STATUT_PERS_CONC) VALUES (9003, 902, 2, 1);
UPDATE KM_INH SET PRIX_I = 300, TARIF1_I = 50, REGLT_EURO_I = 0, CD_E_DEB = 902, DT_INH_I = '20100101', SCHEMA_I = '2,3,0' WHERE CD_I = 10;
UPDATE KM_INH SET SCHEMA_I = '2,10' WHERE CD_I = 20;
INSERT INTO KM_INH (CD_I, CD_C, NUM_INH_I, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, LIEU_INH_I, PRESENT_I, EXHUM_I, SCHEMA_I, TYPE_CONT_I, DT_INH_I, CD_E_DEFUNT) VALUES (88, 1, 3, 0, 0, 1, 'C', '1', 0, '-1,-1', '4', '20200105', 902);
UPDATE KM_EXH SET PRIX_E_E = 50, PRIX_VAC_E_E = 30, REGLT_EURO_E = 1, CD_E_DEB = 901 WHERE NUM_EXH_E = 100;
UPDATE KM_EXH SET PRIX_VAC_E_E = 30, REGLT_EURO_E = 1 WHERE NUM_EXH_E = 101;
INSERT INTO KM_EXH (NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DT_EXH_E) VALUES (300, 10, 1, 11, '20200101');
INSERT INTO KM_EXHUM_ORIG (NUM_EXH_E, CD_I_ORIG) VALUES (300, 10);
INSERT INTO KM_EXHUM_ORIG (NUM_EXH_E, CD_I_ORIG) VALUES (300, 20);
INSERT INTO KM_INHUM_ORIG (CD_I, CD_I_ORIG) VALUES (88, 10);
INSERT INTO KM_INHUM_ORIG (CD_I, CD_I_ORIG) VALUES (88, 20);
INSERT INTO KM_FACT (CD_F, CD_C, CD_I, NUM_FACT_F, DT_ENREG_F, DT_FACT_F, TYPE_REGLT_F, DT_REGLT_F, MODE_REGLT_F, REF_REGLT_F, NUM_QUIT_F, DT_QUIT_F, TOTAL_HT_EURO_F, TOTAL_TTC_FR_F, TOTAL_TTC_EURO_F, TOTAL_TVA_EURO_F, CD_E, OBS_F) VALUES (50, 10, 0, 2015000007, '20150301', '20150301', 1, '20150310', 1, 'CHQ 12', 'Q1', '20150310', 100, 692.04, 105.5, 5.5, 901, 'Facture d''origine');
INSERT INTO KM_FACT_ART (CD_F, NUM_ART_FA, QTE_FA, PUTTC_EURO_FA, TOTAL_EURO_FA, TOTAL_TTC_E_FA, TVA_FA) VALUES (50, 101, 1, 50, 50, 52.75, 5.5);
INSERT INTO KM_FACT_ART (CD_F, NUM_ART_FA, QTE_FA, PUTTC_EURO_FA, TOTAL_EURO_FA, TOTAL_TTC_E_FA, TVA_FA) VALUES (50, 103, 1, 30, 30, 30, 0);
INSERT INTO KM_FACT_ART (CD_F, NUM_ART_FA, QTE_FA, PUTTC_EURO_FA, TOTAL_EURO_FA, TOTAL_TTC_E_FA, TVA_FA) VALUES (50, 104, 1, 20, 20, 23.92, 19.6);
INSERT INTO KM_FACT (CD_F, CD_C, CD_I, DT_ENREG_F, DT_FACT_F, TYPE_REGLT_F, DT_REGLT_F, TOTAL_TTC_EURO_F, CD_E) VALUES (51, 1, 10, '20100301', '', 2, '', 80, 902);
INSERT INTO KM_FACT_ART (CD_F, NUM_ART_FA, QTE_FA, PUTTC_EURO_FA, TOTAL_EURO_FA, TVA_FA) VALUES (51, 102, 1, 80, 80, 0);
INSERT INTO KM_FACT (CD_F, CD_C, CD_I, DT_ENREG_F) VALUES (52, 1, 0, '20100301');
INSERT INTO KM_FACT (CD_F, CD_C, CD_I, DT_ENREG_F) VALUES (53, 999, 0, '20100301');
INSERT INTO KM_FACT_ART (CD_F, NUM_ART_FA, QTE_FA, TOTAL_EURO_FA) VALUES (53, 101, 1, 10);
INSERT INTO KM_CONC_PERS (CD_CONC_PERS, CD_E, CD_STATUT_PERS_CONC, ID_EXT) VALUES (9004, 901, 14, 50);
INSERT INTO KM_TIT_MULT (CD_TM, CD_MULT, CD_M, CD_C) VALUES (1, 1, 100, 10);
INSERT INTO KM_TIT_MULT (CD_TM, CD_MULT, CD_M, CD_C) VALUES (2, 2, 555, 10);
INSERT INTO KM_CONC_PERS (CD_CONC_PERS, CD_E, CD_C, CD_STATUT_PERS_CONC, ID_EXT) VALUES (9001, 901, 10, 19, 1);
INSERT INTO KM_CONC_PERS (CD_CONC_PERS, CD_E, CD_C, CD_STATUT_PERS_CONC, ID_EXT) VALUES (9002, 902, 10, 19, 2);
INSERT INTO KM_CARTO_EMPL (CLE_EMPL, ID_CARTO_EMPL, TYPE_C) VALUES (12, 'M12', 1);
UPDATE KM_TRAV SET ENTR_T = 'ENTR1' WHERE CD_T = 1;
UPDATE KM_CO SET DANGER_C = '1', MOTIF_DANGER_C = 'Stèle instable', NBREL_DANGER_C = 2, DT_DERN_REL_DANGER_C = '20190101', VERROU_C = '1', MOTIF_VERROU_C = 'Litige' WHERE CD_C = 1;
UPDATE KM_SITE_DOCS SET ID_DOC = ID_DOC + 100;
UPDATE KM_DOC SET ID_DOC = ID_DOC + 100;
INSERT INTO KM_DOC (CLE, TEXTE, ID_DOC) VALUES ('ACCUEIL', 'Bienvenue', 7);
INSERT INTO KM_SITE_DOCS (ID_DOC, ID_SITE) VALUES (7, 1))";

// Most checks run on both SQLite and PostgreSQL through a shared body, such as chain35to38, that a
// pair of TEST_F calls after opening its engine. The bodies build on one another: at34 seeds the
// site, step applies one version and demands success, runStep applies one version and hands back
// the raw result, and the checks methods read the state left behind. Each checks method belongs
// directly after its step, since the next step may change what it reads: FA_FACTURE holds 15 rows
// after step 35 and 14 after step 37.
class CimInvoicing : public CimFixture {
protected:
    // Applies one version and returns the engine's result without judging it. The tests that
    // expect a refusal or a script-only run call this directly, because step would fail them on
    // the result or on the unchanged version.
    quint8 runStep(int version) {
        using Step = quint8 (TMajKalmora::*)();
        // The table is indexed by version, so its entries must stay in ascending order without
        // gaps. A new version goes at the end, together with its checks.
        static const Step steps[] = {
            &TMajKalmora::UpdateToVersion21, &TMajKalmora::UpdateToVersion22,
            &TMajKalmora::UpdateToVersion23, &TMajKalmora::UpdateToVersion24,
            &TMajKalmora::UpdateToVersion25, &TMajKalmora::UpdateToVersion26,
            &TMajKalmora::UpdateToVersion27, &TMajKalmora::UpdateToVersion28,
            &TMajKalmora::UpdateToVersion29, &TMajKalmora::UpdateToVersion30,
            &TMajKalmora::UpdateToVersion31, &TMajKalmora::UpdateToVersion32,
            &TMajKalmora::UpdateToVersion33, &TMajKalmora::UpdateToVersion34,
            &TMajKalmora::UpdateToVersion35, &TMajKalmora::UpdateToVersion36,
            &TMajKalmora::UpdateToVersion37, &TMajKalmora::UpdateToVersion38};
        // Version 21 sits at index 0 and version 38 at index 17. The index is not checked, so
        // callers must stay within 21 to 38.
        const Step s = steps[version - 21];
        // The step goes through RunStep rather than being called bare, so the value tested is the
        // one the engine gives for a whole step, including its handling of a failure.
        return maj->RunStep([&] { return (maj.get()->*s)(); });
    }
    // Applies one version and requires three things of it: a result other than 2, the version
    // number stored in APPLI, and a refreshed table list for the checks that follow. It returns
    // void because ASSERT_NE leaves the function with a plain return. That return ends step alone,
    // not the method that called it.
    void step(int version) {
        // Remembering the row count first limits the failure message to the rows this step logs.
        // Without it, rows of earlier versions would be mixed in.
        const int before = log.Count();
        const quint8 result = runStep(version);
        QStringList failed;
        for (int i = before; i < log.Count(); ++i)
            if (log.Rows[size_t(i)].Status >= 2)
                failed << log.Rows[size_t(i)].Text + " " + log.Rows[size_t(i)].Details.join(" / ");
        // A result of 2 is the failure; other results are accepted here. The message joins the log
        // rows of status 2 or more with the fixture's collected errors, so a refused statement can
        // be read straight from the test output.
        ASSERT_NE(result, 2) << "step " << version << ": " << failed.join("\n").toStdString()
                             << "\n"
                             << errors.join("\n").toStdString();
        // The stored version is read back from the database, since a step that did its work
        // without recording its number would be run again by the engine's loop.
        EXPECT_EQ(text("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'"),
                  QString::number(version));
        // Steps create and drop tables, and the checks ask cnx->TableExists afterwards, so the
        // list is refreshed after each version.
        cnx->RefreshTables();
    }
    QString version() { return text("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'"); }

    // The chained site at version 34 with its invoicing.
    void at34() {
        // The order matters: the base site comes first, the persons after version 33 and the
        // invoicing after version 34. Each script uses the tables and columns as they stand at
        // that version, and the charge columns filled by invoicing34 no longer exist once step 35
        // has run.
        exec(site);
        for (int v = 21; v <= 33; ++v)
            step(v);
        exec(persons33);
        step(34);
        exec(invoicing34);
    }

    // The invoice generated for a charge, through its line links.
    int invoiceOf(const QString& kind, int charge) {
        // The kind serves twice: it completes the name of the link table (KM_LIGNE_FACT_MVT, _INH
        // or _EXH) and selects that table's key column. Any value other than MVT or INH is taken
        // as an exhumation.
        const QString column = kind == "MVT" ? "CD_M" : kind == "INH" ? "CD_I" : "NUM_EXH_E";
        // The filter on status 4 keeps the converted old invoices out. Movement 100 needs it: it
        // is linked to four lines, three from old invoice 50 on its concession and one from its
        // own generated invoice. The two-argument arg fills %1 and %2 in one pass, which leaves %3
        // for the charge.
        return number(QString("SELECT min(l.ID_FACT) FROM FA_LIGNE_FACTURE l JOIN "
                              "KM_LIGNE_FACT_%1 k ON k.ID_LIGNE_FACT = l.ID_LIGNE_FACT JOIN "
                              "FA_FACTURE f ON f.ID_FACT = l.ID_FACT WHERE f.STATUT_FA = 4 AND "
                              "k.%2 = %3")
                          .arg(kind, column)
                          .arg(charge));
    }
    QString invoiceValue(const QString& column, int invoice) {
        return text(
            QString("SELECT %1 FROM FA_FACTURE WHERE ID_FACT = %2").arg(column).arg(invoice));
    }
    double amountOf(const QString& sql) { return scalar(sql).toString().toDouble(); }

    // Verifies the conversion to the new invoicing model: what was removed, what each charge and
    // old invoice became, and what the log reports. The expected values come from invoicing34 and
    // the base site, so a row added to either can shift the counts, the generated keys and the
    // invoice numbers here.
    void checks35() {
        EXPECT_EQ(text("SELECT VERSION_PRG FROM APPLI WHERE APPLI_AP = 'CIM'"), "04.01.00");
        // The old model is gone, every charge column with it.
        for (const char* t : {"KM_FACT", "KM_FACT_ART", "KM_NOMENCLATURE", "KM_MREGLT"})
            EXPECT_FALSE(cnx->TableExists(t)) << t;
        for (const auto& [t, c] : {std::pair{"KM_MVT", "PRIX_M"},
                                   {"KM_MVT", "TIMBRE_E_M"},
                                   {"KM_INH", "TARIF1_I"},
                                   {"KM_EXH", "PRIX_VAC_E_E"}})
            EXPECT_FALSE(hasColumn(t, c)) << t << "." << c;
        // Only the rates and tariff texts the new model holds leave the settings; the commune's
        // VAT number, the odd code and the codes in small letters stay, alike on both engines.
        {
            // Of the seeded codes, TVA_1, TVA_2, TVA_3, TVA_10 and TSUP1 must be gone, TVA_3 too
            // although its empty value gave no rate. LIKE ignores ASCII case on SQLite but not on
            // PostgreSQL, so upper() makes the query select the same rows on both.
            QStringList kept;
            ado::Query q(data->ADOCnx);
            q.setSql("SELECT CODE FROM KM_DIV WHERE upper(CODE) LIKE 'TVA%' OR upper(CODE) LIKE "
                     "'TSUP%'");
            for (q.open(); !q.eof(); q.next())
                kept << q.field(0).value().toString().trimmed();
            // The query has no ORDER BY, and the engines may sort mixed case differently. Sorting
            // here compares character codes, which puts capitals before small letters and gives
            // the order of the expected list.
            kept.sort();
            EXPECT_EQ(kept, QStringList({"TVA_INTRACOM", "TVA_X", "tsup2", "tva_4"}));
        }
        // RG_ZUZOV was created by invoicing34 without this column, so its presence shows that the
        // step completes the revenue office's table when it shares the database.
        EXPECT_TRUE(hasColumn("RG_ZUZOV", "DT_FIN_R"));

        // Ten charges produce an invoice: movements 1, 100 to 105, burial 10 and exhumations 100
        // and 101. Movement 105 has no variable because step 37 removes its bill. Five old headers
        // are carried over (1, 2, 50, 51 and 52), which gives the total of 15. New numbers are the
        // year times 1000000 plus a serial, so the stamp of June 2015 follows old invoice
        // 2015000007 as 2015000008, while 1998, without an earlier invoice, starts at 1998000001.
        const int attribution = invoiceOf("MVT", 1), other = invoiceOf("MVT", 100),
                  perpetual = invoiceOf("MVT", 101), stamp = invoiceOf("MVT", 102),
                  before2002 = invoiceOf("MVT", 103), after2002 = invoiceOf("MVT", 104),
                  burial = invoiceOf("INH", 10), exhumation = invoiceOf("EXH", 100),
                  second = invoiceOf("EXH", 101);
        // arg returns a new string, so this template can be filled again for each case. The
        // attribution shows the tariff rule: movement 1, of 1998 at 1500 francs, meets article 101
        // of 1997 at the same price and keeps it. Movement 100, of 1999 at 1600 francs, finds no
        // equal price and gets a takeover article whose chapter ends in _R.
        const QString line = "SELECT %1 FROM FA_LIGNE_FACTURE WHERE ID_FACT = %2";
        // Old invoices receive new keys, so number 50 can't be used to find this one; its invoice
        // number is stable. The keys of 50, 51 and 52 stay consecutive, which is why one case adds
        // 2 to this subquery to reach old invoice 52.
        const QString oldInvoice = "(SELECT ID_FACT FROM FA_FACTURE WHERE NUM_FACT = 2015000007)";
        // Each case: what is read, what it must be.
        const std::vector<std::pair<QString, QString>> cases = {
            // VAT rates: 5.5, "19,6" and the two-digit code; none for the empty or the odd code.
            {"SELECT count(*) FROM FA_TVA", "3"},
            {"SELECT VAL_TVA FROM FA_TVA WHERE ID_TVA = 1", "5.5"},
            {"SELECT VAL_TVA FROM FA_TVA WHERE ID_TVA = 2", "19.6"},
            {"SELECT VAL_TVA FROM FA_TVA WHERE ID_TVA = 10", "10"},
            {"SELECT count(*) FROM FA_MREGLT", "2"},
            {"SELECT PRECIS_ART FROM FA_ARTICLES WHERE ID_ART = 104", "Creusement"},
            // The eleven fixed takeover articles follow the largest converted key.
            {"SELECT count(*) FROM FA_ARTICLES WHERE ID_ART BETWEEN 105 AND 115 AND "
             "DT_REF_ART = '20200101'",
             "11"},
            {"SELECT count(*) FROM KM_TYPE_ART WHERE ID_TYPE_ART = 5", "2"},
            // The tariff of the movement's date matches: the line is the tariff article's.
            {line.arg("ID_ART").arg(attribution), "101"},
            {line.arg("TOTAL_FR").arg(attribution), "1500"},
            // Another price: a takeover article, made once, typed 1, with the old amounts.
            {"SELECT count(*) FROM FA_ARTICLES WHERE TYPE_ART = 'CONC_ATTR' AND CHAP_ART = "
             "'CAVEAU_R' AND MNEMO_ART = '30'",
             "1"},
            {"SELECT count(*) FROM KM_TYPE_ART t JOIN FA_ARTICLES a ON a.ID_ART = t.ID_ART WHERE "
             "a.CHAP_ART = 'CAVEAU_R' AND a.MNEMO_ART = '30' AND t.ID_TYPE_ART = 1",
             "1"},
            {"SELECT LIBELLE_ART FROM FA_ARTICLES WHERE CHAP_ART = 'CAVEAU_R' AND MNEMO_ART = "
             "'30'",
             "Tarif pour une concession de 30 ans, du type CAVEAU (reprise)"},
            {"SELECT UNITE_ART FROM FA_ARTICLES WHERE CHAP_ART = 'CAVEAU_R' AND MNEMO_ART = '30'",
             "u"},
            {line.arg("TOTAL_EURO").arg(other), "243.92"},
            {line.arg("QTE_ART").arg(other), "1"},
            {"SELECT LIBELLE_ART FROM FA_ARTICLES WHERE CHAP_ART = 'CAVEAU_R' AND MNEMO_ART = 'P'",
             "Tarif pour une concession perpétuelle, du type CAVEAU (reprise)"},
            {line.arg("count(*)").arg(perpetual), "1"},
            // A stamp-only movement is billed with its stamp line.
            {line.arg("TOTAL_EURO").arg(stamp), "12.5"},
            {"SELECT CHAP_ART FROM FA_ARTICLES WHERE ID_ART = (" + line.arg("ID_ART").arg(stamp) +
                 ")",
             "DROITS_R"},
            // The euro flag around 2002: francs only before, euros computed from 2002 on.
            {line.arg("TOTAL_EURO").arg(before2002), "0"},
            {line.arg("TOTAL_FR").arg(before2002), "100"},
            {line.arg("TOTAL_EURO").arg(after2002), "15.24"},
            {"SELECT MNEMO_ART FROM FA_ARTICLES WHERE ID_ART = (" +
                 line.arg("ID_ART").arg(after2002) + ")",
             "REMBOURSEMENT"},
            // A burial's price and supplementary tariff: two lines, totals 350, no VAT.
            {line.arg("count(*)").arg(burial), "2"},
            {invoiceValueSql("TOTAL_HT_FR", burial), "350"},
            {invoiceValueSql("TOTAL_TTC_FR", burial), "350"},
            {invoiceValueSql("TOTAL_TVA_FR", burial), "0"},
            {"SELECT min(PUHT_FR) FROM FA_LIGNE_FACTURE WHERE ID_FACT = " + QString::number(burial),
             "0"},
            // An exhumation's tax at its tariff and a vacation on a takeover made once.
            {line.arg("count(*)").arg(exhumation), "2"},
            {"SELECT count(*) FROM FA_ARTICLES WHERE CHAP_ART = 'EXHUMATION_R'", "1"},
            {"SELECT LIBELLE_ART FROM FA_ARTICLES WHERE CHAP_ART = 'EXHUMATION_R'",
             "Montant d'une vacation (reprise)"},
            {line.arg("ID_ART").arg(second),
             text("SELECT ID_ART FROM FA_ARTICLES WHERE CHAP_ART = 'EXHUMATION_R'")},
            // Numbers within a year follow the largest one, the old invoices' included.
            {invoiceValueSql("NUM_FACT", stamp), "2015000008"},
            {invoiceValueSql("NUM_FACT", exhumation), "2015000009"},
            {invoiceValueSql("NUM_FACT", second), "2016000001"},
            {invoiceValueSql("NUM_FACT", attribution), "1998000001"},
            // Every generated invoice: status 4, the charge date, one payment of its total.
            {"SELECT count(*) FROM FA_FACTURE WHERE STATUT_FA = 4", "10"},
            {invoiceValueSql("DT_FACT", burial), "20100101"},
            {"SELECT TOTAL_PAIEMENT_FR FROM FA_PAIEMENT WHERE ID_FACT = " + QString::number(burial),
             "350"},
            {"SELECT CD_E FROM KM_REGLT_PERS r JOIN FA_PAIEMENT p ON p.ID_REGLT = r.ID_REGLT "
             "WHERE p.ID_FACT = " +
                 QString::number(burial),
             "902"},
            {"SELECT count(*) FROM KM_REGLT_PERS r JOIN FA_PAIEMENT p ON p.ID_REGLT = r.ID_REGLT "
             "WHERE p.ID_FACT = " +
                 QString::number(before2002),
             "0"},
            // The old invoices: the paid one with three lines, its VAT ids, payment and debtor.
            // With the three headers without lines (1, 2 and 52), kept as invoices alone.
            {"SELECT count(*) FROM FA_FACTURE WHERE STATUT_FA IN (1, 3)", "5"},
            {"SELECT count(*) FROM FA_FACTURE f WHERE NOT EXISTS (SELECT 1 FROM "
             "FA_LIGNE_FACTURE l WHERE l.ID_FACT = f.ID_FACT)",
             "3"},
            {"SELECT DT_ENREG FROM FA_FACTURE WHERE ID_FACT = " + oldInvoice + " + 2", "20100301"},
            {"SELECT STATUT_FA FROM FA_FACTURE WHERE ID_FACT = " + oldInvoice, "3"},
            {"SELECT count(*) FROM FA_LIGNE_FACTURE WHERE ID_FACT = " + oldInvoice, "3"},
            {"SELECT ID_TVA FROM FA_LIGNE_FACTURE WHERE ID_ART = 101 AND ID_FACT = " + oldInvoice,
             "1"},
            {"SELECT ID_TVA FROM FA_LIGNE_FACTURE WHERE ID_ART = 103 AND ID_FACT = " + oldInvoice,
             "-1"},
            {"SELECT ID_TVA FROM FA_LIGNE_FACTURE WHERE ID_ART = 104 AND ID_FACT = " + oldInvoice,
             "2"},
            {"SELECT TOTAL_HT_FR FROM FA_FACTURE WHERE ID_FACT = " + oldInvoice, ""},
            {"SELECT OBSERVATIONS FROM FA_FACTURE WHERE ID_FACT = " + oldInvoice,
             "Facture d'origine"},
            {"SELECT count(*) FROM KM_LIGNE_FACT_MVT WHERE CD_M = 100", "4"},
            {"SELECT TOTAL_REGLT_EURO FROM FA_REGLEMENT g JOIN FA_PAIEMENT p ON p.ID_REGLT = "
             "g.ID_REGLT WHERE p.ID_FACT = " +
                 oldInvoice,
             "105.5"},
            {"SELECT count(*) FROM KM_CONC_PERS WHERE CD_STATUT_PERS_CONC = 14 AND CD_E = 901 AND "
             "ID_EXT = " +
                 oldInvoice,
             "1"},
            // The unpaid one: status 1, a burial line typed 2, only its debtor link.
            {"SELECT STATUT_FA FROM FA_FACTURE f JOIN FA_LIGNE_FACTURE l ON l.ID_FACT = f.ID_FACT "
             "WHERE l.ID_ART = 102",
             "1"},
            {"SELECT count(*) FROM KM_TYPE_ART WHERE ID_ART = 102 AND ID_TYPE_ART = 2", "1"},
            {"SELECT count(*) FROM FA_PAIEMENT p JOIN FA_LIGNE_FACTURE l ON l.ID_FACT = p.ID_FACT "
             "WHERE l.ID_ART = 102",
             "0"},
            // The old links to old invoice keys went; each payer and debtor has one now.
            {"SELECT count(*) FROM KM_CONC_PERS WHERE CD_CONC_PERS = 9004", "0"},
            {"SELECT count(*) FROM FA_FACTURE", "15"},
        };
        // Each statement returns a single value, and the table is walked to its end even after a
        // mismatch, so one run shows all the differences. The statement itself is the failure
        // message.
        for (const auto& [sql, expected] : cases) {
            const QString got = text(sql);
            // Decimal columns read back as "5.50" on PostgreSQL.
            const bool numeric =
                !expected.isEmpty() && QRegularExpression("^-?[0-9.]+$").match(expected).hasMatch();
            // The form of the expected text decides the comparison, so 5.5 equals 5.50 while
            // labels must match exactly. An empty expected value counts as text: it requires the
            // field to read back empty, as for the total in francs that the old invoice never had.
            if (numeric)
                EXPECT_DOUBLE_EQ(got.toDouble(), expected.toDouble()) << sql.toStdString();
            else
                EXPECT_EQ(got, expected) << sql.toStdString();
        }
        // The unpaid invoice's debtor and the debtor of header 2 (GOLF Gilles).
        EXPECT_EQ(count("KM_CONC_PERS", "CD_STATUT_PERS_CONC = 14"), count("KM_REGLT_PERS") + 2);
        // The report names the headers carried alone and the invoice of a missing concession.
        const auto details = [&](const QString& part) {
            for (const auto& r : log.Rows)
                if (r.Text.contains(part))
                    return r.Details;
            return QStringList();
        };
        // The first detail is the heading with the count, then comes one line for each header with
        // its old key. The comparison covers the wording and the order, so a change to the report
        // text has to be made here too.
        EXPECT_EQ(details("Mise à jour des prix en Euros"),
                  QStringList({"3 facture(s) sans ligne, reprise(s) sans ligne :",
                               "facture 1, enregistrée le 20150601, concession 0, inhumation 31",
                               "facture 2, enregistrée le 20200101, concession 10, inhumation 0",
                               "facture 52, enregistrée le 20100301, concession 1, inhumation 0"}));
        // Invoice 53 names concession 999, which does not exist. It is dropped although it has a
        // line, unlike the headers above, which are kept although they have none. The report is
        // where its disappearance can still be seen.
        EXPECT_EQ(
            details("concession ou d'une inhumation disparue"),
            QStringList({"1 facture(s) supprimée(s) :",
                         "facture 53, enregistrée le 20100301, concession 999, inhumation 0"}));
        // A finished run leaves no row pending.
        EXPECT_TRUE(std::none_of(log.Rows.begin(), log.Rows.end(),
                                 [](const TMajRow& r) { return r.Kind == 5 && r.Status == 0; }));
        // The code that is no number was reported, and did not fail the step.
        EXPECT_TRUE(std::any_of(log.Rows.begin(), log.Rows.end(), [](const TMajRow& r) {
            return r.Details.join(" ").contains("TVA_X");
        }));
    }
    // Returns the statement rather than its value, so the table of cases can run it and also print
    // it when the value differs.
    QString invoiceValueSql(const QString& column, int invoice) {
        return QString("SELECT %1 FROM FA_FACTURE WHERE ID_FACT = %2").arg(column).arg(invoice);
    }

    // Verifies what step 36 writes on the map places, the works, the comment types and the
    // additional holders.
    void checks36() {
        EXPECT_EQ(text("SELECT CONCESSIONNAIRE FROM KM_CARTO_EMPL WHERE CLE_EMPL = 12"),
                  "ALPHA Anne");
        EXPECT_EQ(text("SELECT DERNIER_TITULAIRE FROM KM_CARTO_EMPL WHERE CLE_EMPL = 12"),
                  "CHARLIE Claire");
        // DERNIER_MVT holds a movement type code, not a movement key. The tie test shows it: there
        // the last movement has key 300 and type R, and the column reads 1. A place with no
        // movement to show, like 4, reads -1.
        EXPECT_EQ(number("SELECT DERNIER_MVT FROM KM_CARTO_EMPL WHERE CLE_EMPL = 12"), 7);
        EXPECT_EQ(number("SELECT DERNIER_MVT FROM KM_CARTO_EMPL WHERE CLE_EMPL = 4"), -1);
        EXPECT_EQ(number("SELECT EMPL_TC FROM KM_CARTO_EMPL WHERE CLE_EMPL = 12"), 1);
        EXPECT_EQ(count("KM_TRAV_NATURE", "CD_T = 1"), 1);
        // The nature's label code is no key of KM_LIBELLES: no key to it is tried.
        EXPECT_EQ(
            std::count_if(log.Rows.begin(), log.Rows.end(),
                          [](const TMajRow& r) { return r.Text.contains("FK_CD_LIB_TRAV_NAT"); }),
            0);
        EXPECT_TRUE(dbupgrade::TMaj::ConstraintExists(globals->run(), "KM_TRAV_NATURE",
                                                      "FK_CD_T_TRAV_NAT"));
        // invoicing34 wrote the company as the text ENTR1 on work 1. The step turns that text into
        // a row that links the work to the company's number.
        EXPECT_EQ(number("SELECT NUM_A FROM KM_TRAV_ENTR WHERE CD_T = 1"), 7);
        EXPECT_EQ(count("KM_TYPE_COMM", "LIB_TYPE_COMM = 'Postit schéma'"), 1);
        // One additional holder re-pointed at its movement, the other's link gone with it.
        EXPECT_EQ(number("SELECT ID_EXT FROM KM_CONC_PERS WHERE CD_CONC_PERS = 9001"), 100);
        EXPECT_EQ(count("KM_CONC_PERS", "CD_CONC_PERS = 9002"), 0);
        EXPECT_FALSE(cnx->TableExists("KM_TIT_MULT"));
        EXPECT_EQ(count("KM_ETATS", "CODE in ('GENEALOGIE', 'CARTETRAV')"), 2);
        EXPECT_EQ(count("MENU_ITEMS", "ID = 33"), 1);
    }

    // Verifies step 37, the one that removes the most. Several expectations depend on rows that
    // chain35to38 writes between the steps: the quantity 2.5, the reason Abandon on concession 10,
    // and the two rows with fixed keys.
    void checks37() {
        // The temporary concession: comments moved to it, its attribution and its bill gone.
        EXPECT_EQ(count("KM_MVT", "CD_M = 105"), 0);
        // Movement 105 carried two notes. Both must reach concession 2 under the takeover comment
        // type, as the movement they were attached to is deleted by the same step.
        EXPECT_EQ(count("KM_COMM_CONC c JOIN KM_TYPE_COMM t ON t.CD_TYPE_COMM = c.CD_TYPE_COMM",
                        "c.CD_C = 2 AND t.LIB_TYPE_COMM = 'Reprise comm. mvt T.C'"),
                  2);
        EXPECT_EQ(count("KM_COMM_MVT", "CD_M = 105"), 0);
        EXPECT_EQ(count("KM_LIGNE_FACT_MVT", "CD_M = 105"), 0);
        EXPECT_EQ(count("KM_CONC_PERS", "CD_CONC_PERS = 9003"), 0);
        // Fifteen invoices less the bill of movement 105. The next line checks that its payment
        // and its settlement left together: a row remaining on one side would make the two counts
        // differ.
        EXPECT_EQ(count("FA_FACTURE"), 14);
        EXPECT_EQ(count("FA_PAIEMENT"), count("FA_REGLEMENT"));
        // The attribution article of the other movements, dated like the concession articles.
        EXPECT_EQ(text("SELECT DT_REF_ART FROM FA_ARTICLES WHERE CHAP_ART = 'REGLT_MVT_AUTRE' "
                       "AND MNEMO_ART = 'REGLT'"),
                  "20200101");
        // The 2.5 was written by chain35to38 after step 35, so this checks that a fractional
        // quantity survives the replacement of its column.
        EXPECT_DOUBLE_EQ(
            scalar("SELECT QTE_ART FROM FA_LIGNE_FACTURE WHERE ID_ART = 102").toString().toDouble(),
            2.5);
        // The quantity's new column keeps three decimals, and its copy goes.
        exec("UPDATE FA_LIGNE_FACTURE SET QTE_ART = 1.125 WHERE ID_ART = 102");
        EXPECT_EQ(text("SELECT CAST(QTE_ART * 1000 AS INTEGER) FROM FA_LIGNE_FACTURE WHERE ID_ART "
                       "= 102"),
                  "1125");
        EXPECT_FALSE(hasColumn("FA_LIGNE_FACTURE", "QTE_ART_TEMP"));
        // Every burial marked exported, the column keeping no default for later ones.
        EXPECT_GT(count("KM_INH"), 0);
        EXPECT_EQ(count("KM_INH", "EXP_ETL_KMB IS NULL OR EXP_ETL_KMB <> '1'"), 0);
        // SQLite has no information_schema, so the default is inspected on PostgreSQL alone. The
        // names are in small letters because PostgreSQL folds unquoted identifiers that way.
        if (maj->Kind() == ado::tbPostGre) {
            EXPECT_EQ(count("information_schema.columns",
                            "table_name = 'km_inh' AND column_name = 'exp_etl_kmb' AND "
                            "column_default IS NOT NULL"),
                      0);
        }
        // The multiple exhumation, its destination burial and its deceased.
        EXPECT_EQ(count("KM_EXHUM_MULTI", "NUM_EXH_E = 300 AND CD_I_DEST = 88"), 2);
        EXPECT_EQ(count("KM_EXHUM_MULTI", "CD_E_DEFUNT IS NULL OR CD_E_DEFUNT = 0"), 0);
        EXPECT_EQ(text("SELECT EXHUM_MULTI FROM KM_INH WHERE CD_I = 88"), "1");
        EXPECT_EQ(text("SELECT EXHUM_MULTI FROM KM_EXH WHERE NUM_EXH_E = 300"), "1");
        for (const char* t : {"KM_EXHUM_ORIG", "KM_EXHUM_PERS", "KM_INHUM_ORIG", "KM_INHUM_PERS"})
            EXPECT_FALSE(cnx->TableExists(t)) << t;
        // Sealed urns: the items 2, 3, 0; not 2, 10; not "-1,-1".
        EXPECT_EQ(text("SELECT URNE_SCELLEE_I FROM KM_INH WHERE CD_I = 10"), "1");
        EXPECT_EQ(text("SELECT URNE_SCELLEE_I FROM KM_INH WHERE CD_I = 20"), "");
        EXPECT_EQ(text("SELECT URNE_SCELLEE_I FROM KM_INH WHERE CD_I = 88"), "");
        // Concession states from the dropped columns.
        EXPECT_EQ(count("KM_ETAT_CONC"), 3);
        // The states come from columns of KM_CO that the step then drops: code 2 from the danger
        // columns, 3 from the lock columns and 4 from the pending-takeover columns. The first two
        // were filled on concession 1 by invoicing34, the last on concession 10 by chain35to38
        // just before the step.
        EXPECT_EQ(text("SELECT MOTIF_ETAT FROM KM_CONC_ETAT WHERE CODE_ETAT = 2 AND CD_C = 1"),
                  "Stèle instable");
        EXPECT_EQ(number("SELECT NB_REL_ETAT FROM KM_CONC_ETAT WHERE CODE_ETAT = 2 AND CD_C = 1"),
                  2);
        EXPECT_EQ(text("SELECT DT_DERN_REL_ETAT FROM KM_CONC_ETAT WHERE CODE_ETAT = 2"),
                  "20190101");
        EXPECT_EQ(text("SELECT MOTIF_ETAT FROM KM_CONC_ETAT WHERE CODE_ETAT = 3 AND CD_C = 1"),
                  "Litige");
        EXPECT_EQ(text("SELECT MOTIF_ETAT FROM KM_CONC_ETAT WHERE CODE_ETAT = 4 AND CD_C = 10"),
                  "Abandon");
        EXPECT_FALSE(hasColumn("KM_CO", "DANGER_C"));
        EXPECT_FALSE(hasColumn("KM_CO", "MOTIF_ATTENTE_REPRISE_C"));
        // The templates take the keys 1 to 9; the letter that held 7 moved with its site link.
        EXPECT_EQ(number("SELECT ID_DOC FROM KM_DOC WHERE CLE = 'TXTRELDANG'"), 7);
        EXPECT_EQ(text("SELECT TITRE_DOC FROM KM_DOC WHERE CLE = 'TXTRELDANG2'"),
                  "Avis de concession dangereuse - Relance 2");
        // Both sides are read from the database, so the test requires the letter to refer to the
        // matching edition whatever number that edition received.
        EXPECT_EQ(number("SELECT NUM_ED FROM KM_DOC WHERE CLE = 'TXTRELDANG2'"),
                  number("SELECT NUM_ED FROM KM_ETATS WHERE CODE = 'COURRIERD2'"));
        const int welcome = number("SELECT ID_DOC FROM KM_DOC WHERE CLE = 'ACCUEIL'");
        EXPECT_GT(welcome, 9);
        EXPECT_EQ(count("KM_SITE_DOCS", "ID_DOC = " + QString::number(welcome)), 1);
        // Equal counts mean that no key is used twice and none is null, which is what the primary
        // key checked next requires of the rows.
        EXPECT_EQ(count("KM_DOC"), number("SELECT count(DISTINCT ID_DOC) FROM KM_DOC"));
        EXPECT_TRUE(TMaj::ConstraintExists(globals->run(), "KM_DOC", "PK_ID_DOC"));
        EXPECT_EQ(count("KM_STATUT_PERS_CONC", "CD_STATUT_PERS_CONC in (26, 31, 32)"), 3);
        EXPECT_EQ(count("MENU_ITEMS", "ID = 34"), 1);
        EXPECT_EQ(count("MENU_ITEMS", "ID = 29"), 0);
        // Checking the end of the content covers the whole list of this last group: item 29,
        // deleted from MENU_ITEMS, must be missing here as well, or the profile would still refer
        // to it.
        EXPECT_TRUE(text("SELECT CONTENT FROM MENU_PROFILS WHERE ID = 1")
                        .endsWith("Paramétrage=23,14,24,25,26,27,28,30"));
    }

    void checks38() {
        EXPECT_EQ(text("SELECT VERSION_PRG FROM APPLI WHERE APPLI_AP = 'CIM'"), "04.04.00");
        EXPECT_TRUE(cnx->TableExists("FA_PAIEMENT_EN_LIGNE_HISTO"));
        EXPECT_TRUE(cnx->TableExists("FA_PAIEMENT_EN_LIGNE_PR_SUPPR"));
        EXPECT_TRUE(hasColumn("RG_ZUZOV", "ID_PAIEMENT_EN_LIGNE_R"));
        EXPECT_EQ(count("ELEMENTS", "APPLI_NI = 'CIM_2001'"), 1);
        // The insert gives the key alone, so the status read back can come only from the column's
        // default. The row is deleted afterwards because chain35to38 compares invoice counts from
        // here on.
        exec("INSERT INTO FA_FACTURE (ID_FACT) VALUES (9999)");
        EXPECT_EQ(text("SELECT STATUT_PAIEMENT_EN_LIGNE FROM FA_FACTURE WHERE ID_FACT = 9999"),
                  "INACTIF");
        exec("DELETE FROM FA_FACTURE WHERE ID_FACT = 9999");
    }

    // Walks through the four versions with their checks, then runs the engine again at version 38.
    // The updates between the steps put data in the shape the next step must handle, so their
    // places in the sequence are part of the test.
    void chain35to38() {
        at34();
        step(35);
        checks35();
        // A quantity with a fraction, set while the line still has its version-35 column, so that
        // checks37 can tell whether the value was carried over.
        exec("UPDATE FA_LIGNE_FACTURE SET QTE_ART = 2.5 WHERE ID_ART = 102");
        step(36);
        checks36();
        // The version-34 script leaves these two columns alone, and step 37 removes them, so they
        // must be filled here for state 4 to have a source.
        exec("UPDATE KM_CO SET ATTENTE_REPRISE_C = '1', MOTIF_ATTENTE_REPRISE_C = 'Abandon' WHERE "
             "CD_C = 10");
        // Rows of fixed keys an interrupted earlier run left: the step finds them and goes on.
        exec("INSERT INTO KM_STATUT_PERS_CONC (CD_STATUT_PERS_CONC, INTITULE_STATUT_PERS_CONC) "
             "VALUES (26, 'Demandeur inhumation ');\n"
             "INSERT INTO KM_TYPE_COMM (CD_TYPE_COMM, LIB_TYPE_COMM, TYPE_CONCERNE) VALUES (100, "
             "'Inhumations non autorisées', 'C')");
        step(37);
        // The row with key 100 was already there when the step began. A count of one shows that
        // the step neither failed on it nor added a second.
        EXPECT_EQ(count("KM_TYPE_COMM", "CD_TYPE_COMM = 100"), 1);
        checks37();
        step(38);
        checks38();
        // A second run at the last version adds nothing.
        const int invoices = count("FA_FACTURE"), lines = count("FA_LIGNE_FACTURE"),
                  states = count("KM_CONC_ETAT"), rows = log.Count();
        // app.DbVersion gives the loop its starting point, and a new TMajKalmora is built after it
        // is set, so nothing is kept from the object that ran the steps above. At the last version
        // RunUpdate must return exactly 0, which is stricter than the other tests, where a result
        // other than 2 is enough.
        app.DbVersion = "38";
        maj = std::make_unique<TMajKalmora>(app);
        EXPECT_EQ(maj->RunUpdate(), 0);
        EXPECT_EQ(count("FA_FACTURE"), invoices);
        EXPECT_EQ(count("FA_LIGNE_FACTURE"), lines);
        EXPECT_EQ(count("KM_CONC_ETAT"), states);
        // The loop starts at the count taken before the second run, so it looks at that run's rows
        // alone. Rows of kind 2 are refused there, while other kinds may appear.
        for (int i = rows; i < log.Count(); ++i)
            EXPECT_NE(log.Rows[size_t(i)].Kind, 2) << log.Rows[size_t(i)].Text.toStdString();
    }

    // A statement of the conversion refused: the old invoicing stays whole at version 34; the
    // rerun, through the engine's loop, reaches 38.
    // The bill of a temporary concession's attribution paid twice goes whole, its two payments
    // with it: the invoice goes after every payment that refers to it.
    void twicePaidBillOfATemporaryConcessionGoes() {
        // Stops before step 37 to give the bill its second payment, since that step deletes the
        // movement, its lines, its payments and the invoice.
        at34();
        step(35);
        step(36);
        const QString invoice =
            text("SELECT l.ID_FACT FROM KM_LIGNE_FACT_MVT k JOIN FA_LIGNE_FACTURE l ON "
                 "l.ID_LIGNE_FACT = k.ID_LIGNE_FACT WHERE k.CD_M = 105");
        // Both preconditions are asserted. An empty key would leave the statements below
        // malformed, and a bill not yet paid exactly once would make the difference of 2 mean
        // something else.
        ASSERT_FALSE(invoice.isEmpty());
        ASSERT_EQ(count("FA_PAIEMENT", "ID_FACT = " + invoice), 1);
        // The settlement is inserted before the payment that refers to it, and its key 9001 is far
        // above the few that step 35 generates.
        exec("INSERT INTO FA_REGLEMENT (ID_REGLT, TOTAL_REGLT_EURO, REGLT_EURO) VALUES (9001, 5, "
             "'1');\n"
             "INSERT INTO FA_PAIEMENT (ID_FACT, ID_REGLT, TOTAL_PAIEMENT_EURO) VALUES (" +
             invoice + ", 9001, 5)");
        // Counted after the extra settlement is added, so both settlements of this bill are
        // included and the expected fall is 2.
        const int payments = count("FA_REGLEMENT");
        step(37);
        EXPECT_EQ(count("FA_FACTURE", "ID_FACT = " + invoice), 0);
        EXPECT_EQ(count("FA_PAIEMENT", "ID_FACT = " + invoice), 0);
        EXPECT_EQ(count("FA_LIGNE_FACTURE", "ID_FACT = " + invoice), 0);
        EXPECT_EQ(count("FA_REGLEMENT"), payments - 2);
        EXPECT_EQ(count("KM_MVT", "CD_M = 105"), 0);
    }

    // Two holder movements on the latest date of a concession, the higher key entered first:
    // the lower key's holder is the last one, alike on every engine.
    void tiedLatestHoldersTakeTheLowerKey() {
        // The movements are inserted after step 35, when the charge columns are gone, so they take
        // no part in invoicing and affect the holder alone.
        at34();
        step(35);
        // Key 301 is inserted before key 300, so a result that followed the order of insertion
        // would give ZULU. Their common date is later than the other movement dates seeded on
        // concession 10, which leaves just these two to compete.
        exec("INSERT INTO KM_PERSSUP (CD_E, NOM_E, PREN_E) VALUES (951, 'ZULU', 'Zoé');\n"
             "INSERT INTO KM_PERSSUP (CD_E, NOM_E, PREN_E) VALUES (950, 'ECHO', 'Emile');\n"
             "INSERT INTO KM_MVT (CD_M, CD_C, TYPE_M, DT_OP_T_M, CD_E_TITUL) VALUES (301, 10, "
             "'L', '20200101', 951);\n"
             "INSERT INTO KM_MVT (CD_M, CD_C, TYPE_M, DT_OP_T_M, CD_E_TITUL) VALUES (300, 10, "
             "'R', '20200101', 950)");
        step(36);
        // Movement 300 wins, so the name is ECHO Emile and the type code below is 1, the code of
        // its type R.
        EXPECT_EQ(text("SELECT DERNIER_TITULAIRE FROM KM_CARTO_EMPL WHERE CLE_EMPL = 12"),
                  "ECHO Emile");
        EXPECT_EQ(number("SELECT DERNIER_MVT FROM KM_CARTO_EMPL WHERE CLE_EMPL = 12"), 1);
    }

    // Refuses a single statement in the middle of step 35 and checks that both the old data and
    // the old columns are still there, then lets the engine run again from version 34.
    void failedConversionKeepsTheOldModel() {
        at34();
        // Counted before the step, to compare the rows themselves later. The tables could survive
        // with their content already emptied, which a check of their existence would miss.
        const int oldInvoices = count("KM_FACT"), movements = count("KM_MVT", "PRIX_M > 0");
        bool failed = false;
        // The hook returns true to refuse a statement. It refuses the first insert into
        // FA_LIGNE_FACTURE and then lets the rest pass. By that point the conversion is already
        // under way, so there is earlier work to undo.
        Services().FailStatement = [&failed](const QString& sql) {
            // The schema prefix is optional because the statement may name one. The space at the
            // end requires the table name to stop there, so a longer name with the same beginning
            // does not match.
            static const QRegularExpression line("^insert into (\\w+\\.)?FA_LIGNE_FACTURE ",
                                                 QRegularExpression::CaseInsensitiveOption);
            if (failed || !line.match(sql).hasMatch())
                return false;
            return failed = true;
        };
        EXPECT_EQ(runStep(35), 2);
        // The hook refers to a local variable, so it must be removed before this method returns.
        // The second run below must also execute without it.
        Services().FailStatement = nullptr;
        // Shows that the refused statement was really reached. Without this, a step that failed
        // earlier for another reason would look like the case under test.
        EXPECT_TRUE(failed);
        EXPECT_EQ(version(), "34");
        EXPECT_EQ(count("KM_FACT"), oldInvoices);
        EXPECT_EQ(count("KM_MVT", "PRIX_M > 0"), movements);
        for (const auto& [t, c] : {std::pair{"KM_MVT", "TIMBRE_E_M"},
                                   {"KM_INH", "PRIX_I"},
                                   {"KM_EXH", "PRIX_VAC_E_E"},
                                   {"KM_FACT_ART", "TVA_FA"},
                                   {"KM_NOMENCLATURE", "PUTTC_FR_NCL"}})
            EXPECT_TRUE(hasColumn(t, c)) << t << "." << c;
        // The settings and the debtor link 9004 are removed by a successful step, so finding them
        // complete shows that the deletions were undone or never made.
        EXPECT_EQ(count("KM_DIV", "CODE IN ('TVA_1', 'TVA_2', 'TVA_3', 'TVA_10', 'TVA_X')"), 5);
        EXPECT_EQ(count("KM_CONC_PERS", "CD_CONC_PERS = 9004"), 1);
        // The lookup's work index does not stay on the old lines.
        EXPECT_FALSE(
            dbupgrade::TMaj::IndexExists(globals->run(), "KM_FACT_ART", "IDX_CIM35_FACT_ART_CD_F"));

        app.DbVersion = "34";
        maj = std::make_unique<TMajKalmora>(app);
        EXPECT_NE(maj->RunUpdate(), 2) << failedRows().join("\n").toStdString();
        EXPECT_EQ(version(), "38");
        // The same total as in checks37 after an undisturbed chain, so the failed attempt left no
        // invoice that the second run would have doubled.
        EXPECT_EQ(count("FA_FACTURE"), 14);
        EXPECT_FALSE(cnx->TableExists("KM_FACT"));
    }
};

TEST_F(CimInvoicing, SqliteFrom34To38) {
    openSqlite();
    chain35to38();
}

TEST_F(CimInvoicing, PostgresFrom34To38) {
    // The macro brings pg into scope, and the cast to void below keeps an unused variable from
    // raising a warning. ASSERT_TRUE on the opening then prevents the chain from running without a
    // database.
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    ASSERT_TRUE(openPostgres());
    chain35to38();
}

TEST_F(CimInvoicing, SqliteTwicePaidBillOfATemporaryConcessionGoes) {
    openSqlite();
    twicePaidBillOfATemporaryConcessionGoes();
}

TEST_F(CimInvoicing, PostgresTwicePaidBillOfATemporaryConcessionGoes) {
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    ASSERT_TRUE(openPostgres());
    twicePaidBillOfATemporaryConcessionGoes();
}

TEST_F(CimInvoicing, SqliteTiedLatestHoldersTakeTheLowerKey) {
    openSqlite();
    tiedLatestHoldersTakeTheLowerKey();
}

TEST_F(CimInvoicing, PostgresTiedLatestHoldersTakeTheLowerKey) {
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    ASSERT_TRUE(openPostgres());
    tiedLatestHoldersTakeTheLowerKey();
}

// Run on both engines because undoing the step covers created tables and dropped columns as well
// as rows, and each engine has its own transaction rules for such changes.
TEST_F(CimInvoicing, SqliteFailedConversionKeepsTheOldModel) {
    openSqlite();
    failedConversionKeepsTheOldModel();
}

TEST_F(CimInvoicing, PostgresFailedConversionKeepsTheOldModel) {
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    ASSERT_TRUE(openPostgres());
    failedConversionKeepsTheOldModel();
}

// Script-only mode reads the site and writes the conversion to the script alone.
TEST_F(CimInvoicing, ScriptOnlyConversionWritesOnlyTheScript) {
    openSqlite();
    at34();
    const int oldInvoices = count("KM_FACT");
    // The mode is turned on after at34, which needs its steps really applied, and off again right
    // after the one step, since it acts through the shared Services object.
    Services().ScriptOnly = [] { return true; };
    // runStep is used because step would require version 35 to be stored, and in this mode the
    // database must stay at 34.
    runStep(35);
    Services().ScriptOnly = [] { return false; };
    EXPECT_EQ(version(), "34");
    EXPECT_EQ(count("KM_FACT"), oldInvoices);
    EXPECT_FALSE(cnx->TableExists("FA_FACTURE"));
    EXPECT_TRUE(hasColumn("KM_MVT", "PRIX_M"));
    QFile script(dir.path() + "/dbupgrade_SQL_Script/Kalmora_35.sql");
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QByteArray written = script.readAll();
    // Fragments end before the generated keys, so they do not depend on numbering. The rate
    // statement is complete because its key comes from the code TVA_1, and 05.50 is the form
    // VatRateText gives to 5.5.
    for (const char* statement : {"insert into FA_FACTURE (ID_FACT) values (",
                                  "insert into FA_TVA (ID_TVA, VAL_TVA) values (1, 05.50)",
                                  "insert into KM_LIGNE_FACT_INH(ID_LIGNE_FACT, CD_I) values (",
                                  "delete from KM_CONC_PERS where CD_STATUT_PERS_CONC = 14"})
        EXPECT_TRUE(written.contains(statement)) << statement;
}

// The engine's loop from version 20 to 38 on a fresh site, then a second run that adds nothing.
TEST_F(CimInvoicing, SqliteLoopFrom20To38AndARunThatAddsNothing) {
    openSqlite();
    exec(site);
    // The loop starts from the base site without the seeded invoicing, so the steps must also
    // succeed when there are no tariffs or invoices from invoicing34 to convert.
    EXPECT_NE(maj->RunUpdate(), 2) << failedRows().join("\n").toStdString();
    EXPECT_EQ(version(), "38");
    // These four tables receive fixed rows from the steps (rights, takeover articles, states and
    // letter templates), so a repeated insertion would show in their counts.
    const int rights = count("ELEMENTS"), articles = count("FA_ARTICLES"),
              states = count("KM_ETAT_CONC"), docs = count("KM_DOC");
    app.DbVersion = "38";
    maj = std::make_unique<TMajKalmora>(app);
    EXPECT_EQ(maj->RunUpdate(), 0);
    EXPECT_EQ(count("ELEMENTS"), rights);
    EXPECT_EQ(count("FA_ARTICLES"), articles);
    EXPECT_EQ(count("KM_ETAT_CONC"), states);
    EXPECT_EQ(count("KM_DOC"), docs);
    // A site without a revenue office gets no table of its offices.
    EXPECT_FALSE(cnx->TableExists("RG_ZUZOV"));
}

// The values the conversion writes into its statements.
TEST(CimInvoicingValues, AmountsRatesAndItems) {
    // Halves of a cent go to the even cent; 6.55957 francs make a euro.
    EXPECT_DOUBLE_EQ(TMajKalmora::RoundCents(0.125), 0.12);
    EXPECT_DOUBLE_EQ(TMajKalmora::RoundCents(0.135), 0.14);
    // 100 / 6.55957 is 15.2449, so 15.24, the amount expected for the movement of January 2002.
    // 1500 / 6.55957 is 228.6735, so 228.67, the euro price of tariff 101.
    EXPECT_DOUBLE_EQ(TMajKalmora::EurosFromFrancs(100), 15.24);
    EXPECT_DOUBLE_EQ(TMajKalmora::EurosFromFrancs(1500), 228.67);
    // The text has no trailing zeros and uses a point. The sum of 0.1 and 0.2 is slightly above
    // 0.3 in binary, so its case shows that the noise in the last digits does not reach the
    // statement.
    const std::vector<std::pair<double, const char*>> amounts = {
        {12.5, "12.5"}, {12, "12"}, {0.1 + 0.2, "0.3"}, {-3.25, "-3.25"}, {0, "0"}};
    for (const auto& [v, t] : amounts)
        EXPECT_EQ(TMajKalmora::AmountText(v), t) << v;
    // Unlike AmountText, this keeps two digits on each side of the point, so 5.5 becomes 05.50.
    EXPECT_EQ(TMajKalmora::VatRateText(5.5), "05.50");
    EXPECT_EQ(TMajKalmora::VatRateText(19.6), "19.60");
    bool ok = false;
    // The comma is accepted as a decimal mark, as in the setting TVA_2. The flag is true after
    // this call, so the next one has to set it to false itself for 7% to be seen as refused.
    EXPECT_DOUBLE_EQ(TMajKalmora::AmountValue(QString("19,6"), &ok), 19.6);
    EXPECT_TRUE(ok);
    TMajKalmora::AmountValue(QString("7%"), &ok);
    EXPECT_FALSE(ok);
    // Items may be separated by commas or by spaces. In the quoted text the quotation marks stay
    // attached to the items, so the last one is not a plain 0 and does not count. An empty text
    // holds no item.
    const std::vector<std::pair<const char*, bool>> schemas = {{"2,3,0", true},    {"2,10", false},
                                                               {"0", true},        {"2 0", true},
                                                               {"\"1,0\"", false}, {"", false}};
    for (const auto& [s, sealed] : schemas)
        EXPECT_EQ(TMajKalmora::HoldsSealedUrn(s), sealed) << s;
    // The second argument is the result for a letter that has no code of its own: Z gives back the
    // 4 it was passed, while R and P ignore the 0.
    EXPECT_EQ(TMajKalmora::MovementTypeCode("R", 0), 1);
    EXPECT_EQ(TMajKalmora::MovementTypeCode("P", 0), 10);
    EXPECT_EQ(TMajKalmora::MovementTypeCode("Z", 4), 4);
    EXPECT_EQ(TMajKalmora::PersonLabel("NOM", "JF", "Prénom"), "NOM JF Prénom");
    // An empty middle name must not leave two spaces in the label; the holder names compared in
    // checks36 rely on the single space.
    EXPECT_EQ(TMajKalmora::PersonLabel("NOM", "", "Prénom"), "NOM Prénom");
}

} // namespace
