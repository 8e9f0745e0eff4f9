// The civil-status step from 37 to 38.
#include "UDbType.h"
#include "UJorvaneV4Fonctions.h"
#include "UMajCommunes.h"
#include "UMajJorvaneV4.h"
#include "UMajJorvaneV4CourtTemplates.h"
#include "UMajJorvaneV4PostalCodes.h"
#include "UMajJorvaneV4Steps.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UTable.h"

namespace dbupgrade::jorvanev4 {

namespace {

// Brings the civil-status database from version 37 to 38. UpdateToVersion38 opens the step and
// hands over to Version38Body, which runs the changes in a fixed order: act types, sub-types,
// documents and their links, new columns, the sheet table, the flag row, and last the copy into
// that table. Most changes return a code that is gathered in one TStepResult, where this code uses
// 2 for a failure, and the total goes to EndStep. Statements that add data test for what is there,
// so a rerun adds only what is missing. When only a script is being produced, those tests are
// written into the SQL where the program cannot read the future state of the database.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// The file path is derived from the code, so the two cannot differ: MM_FIL_AMP_CREATE gives
// [default_directory]_create\MM_FIL_AMP_CREATE.eta. The code is read as Latin-1 and must stay
// plain ASCII, while the name carries accents and goes through u().
jorvane::TEdition creationDocument(const char* code, const char* name) {
    jorvane::TEdition e =
        jorvane::DocumentEdition(QString::fromLatin1(code), u(name),
                                 QStringLiteral("[default_directory]_create\\") +
                                     QString::fromLatin1(code) + QStringLiteral(".eta"),
                                 2, 0, 1);
    return e;
}

// Starts with a space because it is appended straight after Notary, which ends with a full stop.
const QString Prosecutor = u(" Instructions du procureur de la République de <Lieu> référence "
                             "<Référence> du <Date>.");
// Ends with a comma and a space: the caller must continue the sentence directly with how the
// filiation was established.
const QString Mother = u("Filiation établie à l'égard de <Prénom(s) Nom de la mère>, née le "
                         "<Date de naissance de la mère> à <Lieu de naissance de la mère>, "
                         "domiciliée <Domicile de la mère>, ");
// Starts with a space and closes the sentence, so the text put before it must end without one.
const QString Notary = u(" devant Maître <Prénom(s), NOM>, notaire à <Lieu de l'office>, office "
                         "notarial n°N<Code CRPCEN>.");

} // namespace

// The numbers are keys local to this step: 1 to 3 are named by the Template field of the new
// sub-types, 4 to 8 by the SetActSubTypeTemplate calls further down. Renumbering a case means
// changing its caller as well. Any other number gives a null string instead of an RTF text.
QString Version38Template(int n) {
    switch (n) {
    case 1:
        return CourtTemplateRtf(u("Filiation de l'époux/l'épouse <Prénom(s) NOM>, établie à "
                                  "l'égard de <Prénom(s), NOM du père/de la mère>."));
    case 2:
        // The pieces join into one sentence: Mother ends with a comma, the recognition clause
        // follows, then Notary closes it and Prosecutor adds the instruction. Case 3 differs only
        // in the middle clause, so a change to a shared piece alters both texts.
        return CourtTemplateRtf(Mother +
                                u("par reconnaissance conjointe anticipée du <Date de la "
                                  "reconnaissance conjointe anticipée>") +
                                Notary + Prosecutor);
    case 3:
        return CourtTemplateRtf(Mother +
                                u("par reconnaissance conjointe du <Date de la reconnaissance "
                                  "conjointe> réalisée à l'étranger en application du IV de "
                                  "l'article 6 de la loi n°2021-1017 du 2 août 2021 relative à "
                                  "la bioéthique,") +
                                Notary + Prosecutor);
    case 4:
        return CourtTemplateRtf(
            u("Filiation établie à l'égard de <Prénom(s) Nom du parent>, né(e) le <Date de "
              "naissance du parent> à <Lieu de naissance du parent> [et de <Prénom(s) Nom du "
              "parent>, né(e) le <Date de naissance du parent> à <Lieu de naissance du "
              "parent>] par acte de notoriété dressé par Maître <Nom du notaire>, notaire à "
              "<Lieu de l'office>, office notarial n°N<code CRPCEN>."));
    case 5:
        return CourtTemplateRtf(
            u("Changement [ou modification] de régime matrimonial. Acte établi le <Date> à "
              "<Lieu> par Maître <Notaire>, notaire à <Ville du notaire>, office notarial n° "
              "<Numéro d'office notarial>."));
    case 6:
        return CourtTemplateRtf(
            u("Français(e) par effet collectif attaché au décret de naturalisation de <Prénom(s) "
              "NOM>, son père (sa mère) du <Date d'évènement>."));
    case 7:
        // The placeholders in this case and the next use the typographic apostrophe, unlike those
        // above such as <Lieu de l'office>. The two characters do not compare equal, so keep them
        // as they are when editing.
        return CourtTemplateRtf(u("RC n° <Numéro de l’inscription de la radiation> (radiation "
                                  "du RC n° <Numéro de l’inscription>)."));
    case 8:
        return CourtTemplateRtf(u("RC n° <Numéro de l’inscription>."));
    default:
        return {};
    }
}

// Copies each row of EC_PV_OUVERT_DETAIL into the sheet table as range number 1. Both routes use
// the same rule for work already done: a range with NUM_ORD = 1 exists for that detail. Returns 0,
// or 2 as soon as one statement fails, and needs the sheet table to exist first.
quint8 TransferRegisterSheetDetails(TMaj& m) {
    const int row =
        TMaj::AddStatusRow(u(" Transfert des détails des feuillets dans la nouvelle table "));
    m.SetRowProgress(row, 0);
    quint8 result = 0;
    if (m.IsScriptOnly()) {
        // The script cannot see the table an earlier script makes, nor the details the site will
        // hold when it runs: one statement copies what is missing then.
        if (!m.ExecuteSql(QStringLiteral(
                "INSERT INTO EC_PV_OUVERT_DETAIL_FEUILLET (ID_EC_PV_OUVERT_DETAIL, NUM_ORD, "
                "NB_FEUILLETS, PREM_NUM_EX, DERN_NUM_EX, FEUIL_MANQU_EX) SELECT D.ID_PV_OUVERT, 1, "
                "D.NB_FEUILLETS, D.PREM_NUM_EX, D.DERN_NUM_EX, D.FEUIL_MANQU_EX FROM "
                "EC_PV_OUVERT_DETAIL D WHERE NOT EXISTS (SELECT 1 FROM "
                "EC_PV_OUVERT_DETAIL_FEUILLET F WHERE F.ID_EC_PV_OUVERT_DETAIL = D.ID_PV_OUVERT "
                "AND F.NUM_ORD = 1)"))) {
            TMaj::AddErrorDetails(row);
            result = 2;
        }
        // Progress goes to 100 after a failure too; the outcome is carried by SetRowResult alone.
        m.SetRowProgress(row, 100);
        TMaj::SetRowResult(row, result);
        return result;
    }
    // The fields stay QVariant so that what is read is bound again in the insert without a
    // conversion in between.
    struct Detail {
        QVariant Id, Sheets, First, Last, Missing;
    };
    // The whole list is read first, so the counts and inserts below do not run while a cursor is
    // still open on the source table.
    std::vector<Detail> details;
    {
        // The inner block ends the life of the query before the copying starts.
        TRequete q(m.RunConnexion());
        q.ShowErrors = false;
        q.SetSql(QStringLiteral("select ID_PV_OUVERT, NB_FEUILLETS, PREM_NUM_EX, DERN_NUM_EX, "
                                "FEUIL_MANQU_EX from EC_PV_OUVERT_DETAIL "));
        if (q.ExecuteShowErrors(false))
            for (; !q.Eof(); q.Next())
                details.push_back({q.FieldValueAt(0), q.FieldValueAt(1), q.FieldValueAt(2),
                                   q.FieldValueAt(3), q.FieldValueAt(4)});
        q.Close();
    }
    // Details are handled one by one and a failure does not leave the loop, so one bad row does
    // not keep the others from being copied.
    for (const Detail& d : details) {
        // A detail whose first range is there was copied by an earlier run.
        const int n = m.CountRows(QStringLiteral("SELECT * FROM EC_PV_OUVERT_DETAIL_FEUILLET "
                                                 "WHERE ID_EC_PV_OUVERT_DETAIL = :pParam0 AND "
                                                 "NUM_ORD = 1"),
                                  {d.Id});
        // Ranges numbered above 1 play no part in this test; only the first one marks a detail as
        // copied.
        if (n > 0)
            continue;
        // A negative count means the test itself failed. The || then skips the insert, since it is
        // not known whether the row is there, and the detail counts as an error. With n = 0 the
        // insert runs, and :pParam0 to :pParam4 take the five values in list order, the literal 1
        // being NUM_ORD.
        if (n < 0 ||
            !m.Execute(QStringLiteral("INSERT INTO EC_PV_OUVERT_DETAIL_FEUILLET "
                                      "(ID_EC_PV_OUVERT_DETAIL, NUM_ORD, NB_FEUILLETS, "
                                      "PREM_NUM_EX, DERN_NUM_EX, FEUIL_MANQU_EX) VALUES "
                                      "(:pParam0, 1, :pParam1, :pParam2, :pParam3, :pParam4)"),
                       {d.Id, d.Sheets, d.First, d.Last, d.Missing})) {
            TMaj::AddErrorDetails(row);
            result = 2;
        }
    }
    m.SetRowProgress(row, 100);
    TMaj::SetRowResult(row, result);
    return result;
}

// Shared with the step to 39, which calls it again, so it must leave an existing row alone.
// Returns 0 when the row is there or was written, 2 when the test or the insert failed.
quint8 InsertVersionFlag(TMaj& m) {
    // Both routes test with this same condition. It must name the same three values as the two
    // INSERT statements, or a second run would add the row again.
    const QString where =
        QStringLiteral("CLE_PARA = 'V043601' AND TYPE_PARA = 'FIX' AND FAM_PARA = "
                       "'FLAG'");
    // Limited to these two kinds because the statement selects constants without a FROM clause,
    // which PostgreSQL and SQLite accept but not every database does. Other kinds take the
    // counting route below, even in script mode.
    if (m.IsScriptOnly() && (m.Kind() == ado::tbPostGre || m.Kind() == ado::tbSQLite))
        // The script cannot see the row an earlier script wrote: it tests for it itself.
        return m.ExecuteSql(QStringLiteral("INSERT INTO EC_INFOGENE (CLE_PARA, TYPE_PARA, "
                                           "FAM_PARA) SELECT 'V043601', 'FIX', 'FLAG' WHERE NOT "
                                           "EXISTS (SELECT 1 FROM EC_INFOGENE WHERE ") +
                            where + u')')
                   ? 0
                   : 2;
    const int n = m.CountRowsSql(QStringLiteral("SELECT * FROM EC_INFOGENE WHERE ") + where);
    // Three cases: a negative count is a failure and inserts nothing, zero inserts the row, and
    // one or more falls through to success.
    if (n < 0 || (n == 0 && !m.ExecuteSql(QStringLiteral("INSERT INTO EC_INFOGENE (CLE_PARA, "
                                                         "TYPE_PARA, FAM_PARA) VALUES "
                                                         "('V043601', 'FIX', 'FLAG')"))))
        return 2;
    return 0;
}

// Runs the changes in order, and almost none of them stops the ones after it: their codes are
// gathered in r and returned at the end. The order matters where a later change relies on an
// earlier one, such as sub-types before the documents linked to them. In the first call MM_5 moves
// to place 6, which leaves place 5 for the new MM_6. The AddProgress calls add up to 100 (50 and
// five times 10), so keep that sum when adding one.
quint8 Version38Body(TMajJorvaneV4& m) {
    TStepResult r;
    using jorvane::TSubType;
    // 2. Assisted procreation, single parents.
    r.Add(jorvane::ChangeActTypes(
        m,
        {jorvane::ActTypeOrder(QStringLiteral("MM_5"), QStringLiteral("MM"), QStringLiteral("6")),
         {QStringLiteral("MM_6"), u("Filiation et reconnaissance"), QStringLiteral("MM"),
          QVariant(), 5}}));
    // One row per new sub-type together with its creation document. Rows are filled by position,
    // so a new field must be added at the same place in each row.
    struct New {
        const char* Type;
        const char* Code;
        const char* Label;
        const char* Igec;
        const char* Pfecd;
        int Order, Template;
        bool Refresh;
        const char* Document;
        const char* DocumentName;
    };
    // Each row makes two additions: the sub-type under its act type, then the document for all
    // sites. MM_FIL_AMP goes under MM_6, which is why the act type was added before this loop.
    for (const New& n : std::vector<New>{
             {"MM_6", "MM_FIL_AMP", "Etablissement d'un acte de filiation par acte ou jugement",
              "42-1", "", 1, 1, false, "MM_FIL_AMP_CREATE",
              "Mention de mariage - Etablissement d'un acte de filiation - Création"},
             {"MN_3", "MN_REC_CJTE_AMP", "Reconnaissance conjointe anticipée P.M.A", "8-1", "301",
              7, 2, true, "MN_REC_CJTE_AMP_CREATE",
              "Mention de naissance - Reconnaissance conjointe anticipée P.M.A - Création"},
             {"MN_3", "MN_REC_CJTE_AMP_ETR", "Reconnaissance conjointe P.M.A réalisée à l'étranger",
              "8-2", "301", 8, 3, true, "MN_REC_CJTE_AMP_ETR_CREATE",
              "Mention de naissance - Reconnaissance conjointe P.M.A réalisée à l'étranger - "
              "Création"}}) {
        TSubType s;
        s.Label = u(n.Label);
        // Turns the row's number into the RTF text; for MN_REC_CJTE_AMP, 2 selects the text for
        // the joint recognition made in advance.
        s.Template = Version38Template(n.Template);
        s.Order = n.Order;
        s.Auto = 1;
        s.Igec = QString::fromLatin1(n.Igec);
        s.Insee = 0;
        s.Pfecd = QString::fromLatin1(n.Pfecd);
        // False for the marriage mention and true for the two birth mentions.
        s.RebuildEditableValues = n.Refresh;
        r.Add(
            jorvane::AddActSubType(m, QString::fromLatin1(n.Type), QString::fromLatin1(n.Code), s));
        r.Add(jorvane::AddEditionToAllSites(m, creationDocument(n.Document, n.DocumentName)));
    }
    // Only the label is set; the other fields keep the defaults of TSubType.
    TSubType single;
    single.Label = u("Parents célibataires - Mères désignées");
    r.Add(jorvane::AddActSubType(m, QStringLiteral("N1"), QStringLiteral("N1_NAT_MM"), single));
    // The documents offered for the new sub-type N1_NAT_MM. Each is given by code and name, since
    // a link carries both. A code left out here is not linked to the sub-type by this step.
    const std::vector<std::pair<const char*, const char*>> documents = {
        {"N_BROUILLON", "Acte de naissance - Impression du brouillon"},
        {"N_CINT", "Copie intégrale"},
        {"N_EXT", "Extrait"},
        {"N_EXTS", "Extrait simplifié"},
        {"N_INSEE", "Informations INSEE"},
        {"N_PLURIR", "Extrait Pluri-lingue Recto"},
        {"N_PLURIRV", "Extrait Pluri-lingue Recto/Verso"},
        {"N_PLURIV", "Extrait Pluri-lingue Verso"},
        {"N_AVPMI", "Avis PMI"},
        {"N_REGISTRE", "Acte de naissance - Impression sur le registre"},
        {"N1_CREATE", "Acte de naissance - Naissance - Création"},
        {"N2_CREATE", "Acte de naissance - Jugement déclaratif de naissance - Création"},
        {"N3_CREATE", "Acte de naissance - Jugement d'adoption plénière - Création"},
        {"N4_CREATE", "Acte de naissance - Consentement du majeur au changement de nom - Création"},
        {"N5_CREATE",
         "Acte de naissance - Changement de nom (art. 334-2 du code civil) - Création"},
        {"N_AVDMAJ_PROC", "Avis de dernière mise à jour - Procureur"},
        {"N_AVDMAJ_ARCH", "Avis de dernière mise à jour - Archives"},
        {"N_AVIS", "Avis de naissance au(x) domicile(s) du ou des parents"},
        {"LF_SE_N_2012", "Livret de famille - Modèle SEDI - Préimprimé haut gauche 2012"},
        {"LF_SE2_N_2012", "Livret de famille - Modèle SEDI - Préimprimé centré 2012"},
        {"LF_BE_N_2012", "Livret de famille - Modèle BERGER-L - Préimprimé 2012"},
        {"N_RECO_P", "Recommandé POUR avis de reconnaissance au père"},
        {"N_RECO_M", "Recommandé POUR avis de reconnaissance A la mère"},
        {"N_PROC_M", "Adresse inconnue de la mère - Procureur"},
        {"N_PROC_P", "Adresse inconnue du père - Procureur"},
        {"N_AVIS_PACS_MAR", "Avis de mariage à l'autorité d'enregistrement du PACS"},
        {"N_AVIS_PACS_DC", "Avis de décès à l'autorité d'enregistrement du PACS"},
        {"N_PLURIR_MENT", "Extrait Pluri-lingue Recto - Mentions toutes lettres"},
        {"N_PLURIRV_MENT", "Extrait Pluri-lingue Recto/Verso - Mentions toutes lettres"},
        {"N_PLURIV_MENT", "Extrait Pluri-lingue Verso - Mentions toutes lettres"},
        {"N_COPIE_ARCHIVE", "Copie conforme archives"},
        {"LF_BE_N_2013", "Livret de famille - Modèle BERGER-L - Préimprimé 2013"},
        {"LF_SE_N_2013", "Livret de famille - Modèle SEDI - Préimprimé haut gauche 2013"},
        {"LF_SE2_N_2013", "Livret de famille - Modèle SEDI - Préimprimé haut gauche 2013"},
        {"LF_DEMAND_N", "Demande d' un livret de famille"},
        {"N_LF_SEDI_ENFANT", "Livret de famille - Enfant"}};
    // Every link has the same target, N, N1 and N1_NAT_MM; only the document varies. They are
    // collected so that one call attaches the whole list, after the sub-type itself has been added
    // above.
    std::vector<jorvane::TActTypeLink> links;
    for (const auto& [code, name] : documents)
        links.push_back({QString::fromLatin1(code), u(name), QStringLiteral("N"),
                         QStringLiteral("N1"), QStringLiteral("N1_NAT_MM")});
    r.Add(jorvane::AttachEditionsToActTypes(m, links));
    // 3. Two documents named for either parent.
    bool renamed = m.Execute(QStringLiteral("UPDATE EC_EDITIONS SET NOM = :pParam0 WHERE CODE = "
                                            "'N_RECO_P'"),
                             {u("Recommandé POUR avis de reconnaissance au père/à la mère")});
    // The update stands to the left of && so that it runs even when the first one failed. Written
    // the other way round, a failure on N_RECO_P would leave N_PROC_P with its old name.
    renamed = m.Execute(QStringLiteral("UPDATE EC_EDITIONS SET NOM = :pParam0 WHERE CODE = "
                                       "'N_PROC_P'"),
                        {u("Adresse inconnue du père/de la mère - Procureur")}) &&
              renamed;
    // One or two failed updates count the same, as a single 2.
    if (!renamed)
        r.Add(2);
    m.AddProgress(50);
    // 5. The postal codes of Corsica; ignored.
    UpdateCorsicaPostalCodes(m);
    m.AddProgress(10);
    // 7. The mergers to date (the one list the program carries); 31's script holds it already.
    if (!m.IsScriptOnly())
        r.Guarded([&] { return UpdateNewCommunes(m, QStringLiteral("ResCommNouvActuelles")); });
    m.AddProgress(10);
    // 9 to 15.
    r.Add(m.AddColumn(QStringLiteral("EC_TNAISS_ACTE"), QStringLiteral("NUM_OFFICE_REC_MERE"),
                      m.VarCharType(50)));
    r.Add(m.AddColumn(QStringLiteral("EC_TNAISS_ACTE"), QStringLiteral("NUM_OFFICE_REC_PERE"),
                      m.VarCharType(50)));
    r.Add(m.AddColumn(QStringLiteral("EC_ESV_ACTE"), QStringLiteral("AFF_NOM"), m.NumberType(1)));
    // Held once because it is written in two places: by RenameActSubType here and by the update of
    // EC_SSTYPE further down.
    const QString notaryLabel = u("Changement ou modification de régime matrimonial devant "
                                  "notaire");
    // From here on the sub-types are given by their code and their act type, and only their text
    // changes. The numbers 4 to 8 are cases of Version38Template.
    r.Add(jorvane::SetActSubTypeTemplate(m, QStringLiteral("MN_REC_ETAT"), QStringLiteral("MN_3"),
                                         Version38Template(4)));
    r.Add(jorvane::SetActSubTypeTemplate(m, QStringLiteral("MM_LMAT_CHGMT_NOT"),
                                         QStringLiteral("MM_2"), Version38Template(5)));
    r.Add(jorvane::RenameActSubType(m, QStringLiteral("MM_LMAT_CHGMT_NOT"), QStringLiteral("MM_2"),
                                    notaryLabel));
    r.Add(jorvane::SetActSubTypeTemplate(m, QStringLiteral("MN_NAT_FR_DEC2"),
                                         QStringLiteral("MN_7"), Version38Template(6)));
    r.Add(
        m.AddColumn(QStringLiteral("EC_DECLARANT"), QStringLiteral("EXERCANT_A"), m.NumberType(1)));
    r.Add(m.AddColumn(QStringLiteral("EC_CHGT_PNM_ACTE"), QStringLiteral("REF_DECISION"),
                      m.VarCharType(50)));
    // The last argument, where the links above name a sub-type, is left empty: the document is
    // attached to N5 with no sub-type named.
    r.Add(jorvane::AttachEditionToActTypes(m, QStringLiteral("N_AVCGT_NM"),
                                           u("Avis de changement de nom"), QStringLiteral("N"),
                                           QStringLiteral("N5"), QString()));
    // Makes room at the head of the family: LF_1 to LF_8 each move down one place, so LF_1 goes to
    // 2 and LF_8 to 9, and LF_9 takes place 1.
    std::vector<jorvane::TActTypeChange> booklets;
    for (int k = 1; k <= 8; ++k)
        booklets.push_back(jorvane::ActTypeOrder(QStringLiteral("LF_") + QString::number(k),
                                                 QStringLiteral("LF"), k + 1));
    booklets.push_back({QStringLiteral("LF_9"), u("Livret de famille - Epoux(ses)"),
                        QStringLiteral("LF"), QVariant(), 1});
    // The moves and the new type go in one call, so the family is handed over with its complete
    // new order.
    r.Add(jorvane::ChangeActTypes(m, booklets));
    r.Add(jorvane::SetActSubTypeTemplate(m, QStringLiteral("MN_DIV_RAD_RC"), QStringLiteral("MN_8"),
                                         Version38Template(7)));
    r.Add(jorvane::SetActSubTypeTemplate(m, QStringLiteral("MN_DIV_INSC_RC"),
                                         QStringLiteral("MN_8"), Version38Template(8)));
    // Selects by code alone, without the act type, so the label changes on every row of EC_SSTYPE
    // that carries this code.
    if (!m.Execute(QStringLiteral("UPDATE EC_SSTYPE SET SSTYPE = :pParam0 WHERE CODE = "
                                  "'MM_LMAT_CHGMT_NOT'"),
                   {notaryLabel}))
        r.Add(2);
    m.AddProgress(10);
    // 17, 18. The sheets of the opening reports.
    r.Add(m.AddColumn(QStringLiteral("EC_PV_OUVERT_DETAIL"), QStringLiteral("NOM_EX"),
                      m.VarCharType(50)));
    // Only the table and its keys depend on this condition; the flag row and the transfer below
    // are called either way.
    if (r.Open()) {
        TTable t(QStringLiteral("EC_PV_OUVERT_DETAIL_FEUILLET"));
        t.SetStorage(QStringLiteral("100K"), QStringLiteral("100K"), QStringLiteral("0"));
        // The column is part of the primary key and refers to a row of EC_PV_OUVERT_DETAIL, so it
        // may not be null.
        t.AddColumnConstraint(QStringLiteral("ID_EC_PV_OUVERT_DETAIL"), m.NumberType(10),
                              QStringLiteral("NOT NULL"));
        t.AddColumn(QStringLiteral("NUM_ORD"), m.NumberType(2));
        t.AddColumn(QStringLiteral("NB_FEUILLETS"), m.NumberType(10));
        t.AddColumn(QStringLiteral("PREM_NUM_EX"), m.VarCharType(30));
        t.AddColumn(QStringLiteral("DERN_NUM_EX"), m.VarCharType(30));
        t.AddColumn(QStringLiteral("FEUIL_MANQU_EX"), m.VarCharType(2000));
        // Must be read before CreateTable, since afterwards the table would be found whether it is
        // new or old.
        const bool had = m.TableExists(t.Name);
        r.Add(m.CreateTable(t));
        if (!had) {
            // The key covers the detail and the range number, so a detail can hold several ranges
            // but only one with a given NUM_ORD. The results of both keys are left out of r; the
            // step to 39 looks for the same names and adds whichever is missing.
            m.AddPrimaryKey(t.Name, QStringLiteral("ID_EC_PV_OUVERT_DETAIL, NUM_ORD"),
                            QStringLiteral("PK_EC_PV_OUVERT_DETAIL_FEUIL"));
            m.AddForeignKey(t.Name, QStringLiteral("ID_EC_PV_OUVERT_DETAIL"),
                            QStringLiteral("FK_EC_PV_OUVERT_DETAIL_FEUIL"),
                            QStringLiteral("EC_PV_OUVERT_DETAIL"), QStringLiteral("ID_PV_OUVERT"));
        }
    }
    m.AddProgress(10);
    // 20. The flag row, once.
    r.Add(InsertVersionFlag(m));
    // 21. A failed transfer counts: its rerun copies only what is missing.
    r.Add(TransferRegisterSheetDetails(m));
    m.AddProgress(10);
    return r.Value;
}

} // namespace dbupgrade::jorvanev4

namespace dbupgrade {

// BeginStep comes first because it returns the heading that EndStep needs, together with the
// result, to close the same step.
quint8 TMajJorvaneV4::UpdateToVersion38() {
    const int heading = BeginStep(38);
    const quint8 result = jorvanev4::Version38Body(*this);
    return EndStep(heading, result, 38);
}

} // namespace dbupgrade
