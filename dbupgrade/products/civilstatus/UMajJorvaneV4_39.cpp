// The civil-status step from 38 to 39.
#include "UDbType.h"
#include "UJorvaneV4Fonctions.h"
#include "UMajJorvaneV4.h"
#include "UMajJorvaneV4CourtTemplates.h"
#include "UMajJorvaneV4Documents.h"
#include "UMajJorvaneV4Steps.h"
#include "UMajMainMenu.h"
#include "UTable.h"

namespace dbupgrade::jorvanev4 {

namespace {

// Brings the civil-status database from version 38 to 39, mainly to record a choice of name that
// follows from filiation. UpdateToVersion39 keeps a TSiteLinkIndexes object alive while
// Version39Body runs, then closes the step with the gathered result. The body first settles the
// keys of the sheet table made by the step to 38, then adds act types, mentions, documents and
// labels through two helpers, and goes on to columns, the desk profile and one new table. The
// helpers combine their own codes and return a single one, which the body adds to its TStepResult.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// The common ending of mention texts 1 to 5. It starts with a space because it follows the full
// stop of an opening sentence.
const char* Record = " Changement de nom consigné par l'officier de l'état civil [Instructions "
                     "du procureur de la République] de <Lieu de la décision> n° <N° de la "
                     "décision> du <Date de la décision>.";

} // namespace

// Numbers 1 to 5 give an opening sentence followed by Record; 6 is a complete text of its own and
// does not take the ending. Any other number gives a null string. The numbers are used by the
// Template field of the Mention rows below.
QString NameChoiceTemplate(int n) {
    // The position in the list is the template number, so a sentence inserted in the middle would
    // shift the texts of existing mentions. The fourth entry is written as two adjacent literals
    // that form one string; a comma between them would make it two entries.
    const std::vector<const char*> openings = {
        "L'intéressé(e) se nomme <Nouveau nom>.",
        "Le père (La mère) <Prénoms NOM> de l'intéressé(e) se nomme <Nouveau nom>.",
        "L'intéressé(e) et son père (sa mère) se nomment <Nouveau nom>.",
        "Dans la mention de mariage célébré le / Dans la mention du PACS enregistré le <Date du "
        "mariage / PACS>, l'époux(se) / le partenaire <Prénoms NOM> se nomme <Nouveau nom>.",
        "L'époux(se) <Prénoms NOM> se nomme <Nouveau nom>."};
    // The test keeps the index inside the list, whose five entries it must match: n = 4 reads
    // openings[3], the sentence about the spouse or partner.
    if (n >= 1 && n <= 5)
        return CourtTemplateRtf(u(openings[size_t(n - 1)]) + u(Record));
    if (n == 6)
        return CourtTemplateRtf(u("L'enfant sans vie se nomme <Prénom(s) et/ou NOM>."));
    return {};
}

// Builds the profile as text with one entry per line, a name, an equals sign and its values. Lines
// are joined with CR LF and there is none after the last. The result is passed to
// AddOrUpdateProfile in the desk part of the step.
QString AdministratorProfile39() {
    QStringList lines;
    for (const char* l :
         {"IconSize=3", "Actes de l'Etat civil=1,1001,1002,1003,1004,1006,1007,1008",
          "Projets de l'Etat civil=7,1009,1005,6002,1010,1011", "PACS=6,6001",
          "Courriers=4,4001,4002,2002,2001",
          "Dématérialisation=503,508,511,512,501,504,507,505,509,510",
          "Données=27,22,29,25,506,28,26", "Administration=16,20,24,23,18"})
        lines << u(l);
    return lines.join(QStringLiteral("\r\n"));
}

// Adds everything the choice of name needs among act types: two types with their age sub-types,
// then the mentions and their creation documents. Types are added before the sub-types that hang
// on them. A failure does not stop the rest; the codes are combined and the total is shown on one
// status row and returned.
quint8 AddNameChoiceActTypes(TMaj& m) {
    const int row =
        TMaj::AddStatusRow(u(" Nouveaux types d'actes pour le choix de nom issu de la filiation "));
    m.SetRowProgress(row, 0);
    quint8 r = 0;
    // The single way into r for this method: the calls below and the lambdas mentions and document
    // all report through it, so no code is lost.
    auto add = [&](quint8 v) { r = TMaj::CombineResults(r, v); };
    add(jorvane::ChangeActTypes(
        m,
        {{QStringLiteral("PN5"), u("Demande de choix de nom issu de la filiation"),
          QStringLiteral("PN"), QVariant(), 5},
         {QStringLiteral("N13"), u("Décision d'autorisation de choix de nom issu de la filiation"),
          QStringLiteral("N"), QVariant(), 8}}));
    // Two act types with three age groups each give six sub-types. The code is the type followed
    // by the suffix, for example PN5_MIN_PLUS_TR, and only the label is set.
    std::vector<jorvane::TSubTypeAdd> ages;
    for (const char* type : {"PN5", "N13"})
        for (const auto& [suffix, label] : std::vector<std::pair<const char*, const char*>>{
                 {"_MAJ", "Majeur"},
                 {"_MIN_MOINS_TR", "Mineur moins de treize ans"},
                 {"_MIN_PLUS_TR", "Mineur plus de treize ans"}}) {
            jorvane::TSubType s;
            s.Label = u(label);
            ages.push_back({QString::fromLatin1(type),
                            QString::fromLatin1(type) + QString::fromLatin1(suffix), s});
        }
    add(jorvane::AddActSubTypes(m, ages));
    // N13 was given place 8 above. The types that follow it are lined up behind: N11 at 9, N12 at
    // 10, N8 at 11 and N7 at 12, so each of these places is given once.
    add(jorvane::ChangeActTypes(
        m, {jorvane::ActTypeOrder(QStringLiteral("N8"), QStringLiteral("N"), 11),
            jorvane::ActTypeOrder(QStringLiteral("N7"), QStringLiteral("N"), 12),
            jorvane::ActTypeOrder(QStringLiteral("N11"), QStringLiteral("N"), 9),
            jorvane::ActTypeOrder(QStringLiteral("N12"), QStringLiteral("N"), 10)}));
    // Rows are filled by position, and the last two numbers are easy to swap: first the place
    // within the act type, then the text number for NameChoiceTemplate.
    struct Mention {
        const char* Code;
        const char* Type;
        const char* Label;
        const char* Igec;
        const char* Pfecd; // null: NULL
        int Order, Template;
    };
    // Turns a row into the form AddActSubTypes takes. Auto and Insee are the same for every
    // mention here, as for the mentions added by the step to 38.
    auto mention = [&](const Mention& x) {
        jorvane::TSubType s;
        s.Label = u(x.Label);
        s.Template = NameChoiceTemplate(x.Template);
        s.Order = x.Order;
        s.Auto = 1;
        s.Igec = QString::fromLatin1(x.Igec);
        s.Insee = 0;
        // The pointer is tested so that a row without a value gives an empty QVariant and not a
        // string. MN_NP_NM_FIL carries "406", while MN_NP_NM_FIL_PAR_MAJ passes a null pointer.
        s.Pfecd = x.Pfecd ? QVariant(QString::fromLatin1(x.Pfecd)) : QVariant();
        return jorvane::TSubTypeAdd{QString::fromLatin1(x.Type), QString::fromLatin1(x.Code), s};
    };
    // Converts the whole list first and adds it in one call, so each use counts as one result.
    auto mentions = [&](const std::vector<Mention>& list) {
        std::vector<jorvane::TSubTypeAdd> adds;
        for (const Mention& x : list)
            adds.push_back(mention(x));
        add(jorvane::AddActSubTypes(m, adds));
    };
    // Takes the file name apart from the code because they can differ: MN_NP_NM_FIL uses
    // [default_directory]_create\MN_NP_DEC_NM_CREATE.eta.
    auto document = [&](const char* code, const char* name, const char* file) {
        jorvane::TEdition e =
            jorvane::DocumentEdition(QString::fromLatin1(code), u(name),
                                     QStringLiteral("[default_directory]_create\\") +
                                         QString::fromLatin1(file) + QStringLiteral(".eta"),
                                     2, 0, 1);
        add(jorvane::AddEditionToAllSites(m, e));
    };
    // Used as the label of one mention in each of three act types: MN_5, MM_3 and MR_3.
    const char* officer = "Changement de nom par l'officier de l'état civil";
    // The birth mentions take places 10 to 13 in MN_5 and texts 1 to 4; the marriage mention takes
    // place 4 in MM_3 and text 5.
    mentions(
        {{"MN_NP_NM_FIL", "MN_5", officer, "14-2", "406", 10, 1},
         {"MN_NP_NM_FIL_PAR_MAJ", "MN_5",
          "Changement de nom par l'officier de l'état civil d'un parent", "14-2", nullptr, 11, 2},
         {"MN_NP_NM_FIL_PAR_MIN", "MN_5",
          "Changement de nom par l'officier de l'état civil du parent et de l'enfant", "14-2",
          nullptr, 12, 3},
         {"MN_NP_NM_FIL_CONJPART", "MN_5",
          "Changement de nom par l'officier de l'état civil du conjoint ou partenaire", "14-2",
          nullptr, 13, 4},
         {"MM_NP_NM_FIL", "MM_3", officer, "44-2", "406", 4, 5}});
    // Three documents share this name and are told apart by code and file only. The first document
    // below has a name of its own.
    const char* birth = "Mention de naissance - Changement de nom par l'officier de l'état civil "
                        "- Création";
    document("MN_NP_NM_FIL",
             "Mention de naissance - Changement de nom par l'officier de l'état civil (14-2) - "
             "Création",
             "MN_NP_DEC_NM_CREATE");
    document("MN_NP_NM_FIL_PAR_MAJ", birth, "MN_NP_NM_FIL_PAR_MAJ_CREATE");
    document("MN_NP_NM_FIL_PAR_MIN", birth, "MN_NP_NM_FIL_PAR_MIN_CREATE");
    document("MN_NP_NM_FIL_CONJPART", birth, "MN_NP_NM_FIL_CONJPART_CREATE");
    document("MM_NP_NM_FIL",
             "Mention de mariage - Changement de nom par l'officier de l'état civil - Création",
             "MM_NP_NM_FIL_CREATE");
    // These reuse the texts of the birth mentions, but place and text do not run in step: the
    // mention for parent and child is at place 4 with text 3, and the one for a parent alone at
    // place 5 with text 2.
    mentions({{"MR_NP_NM_FIL", "MR_3", officer, "", nullptr, 3, 1},
              {"MR_NP_NM_FIL_PAR_MIN", "MR_3",
               "Changement de nom par l'officier de l'état civil du parent et de l'enfant", "",
               nullptr, 4, 3},
              {"MR_NP_NM_FIL_PAR_MAJ", "MR_3",
               "Changement de nom par l'officier de l'état civil d'un parent", "", nullptr, 5, 2}});
    // MD_5 has to be added before the mention below, which is placed under it.
    add(jorvane::AddActType(m, QStringLiteral("MD_5"), u("Nom et prénoms"), QStringLiteral("MD"),
                            QVariant(), 5, QVariant(), QVariant()));
    // The one mention with text 6, which has no reference to a recorded decision.
    mentions({{"MD_NP_NM_PRN", "MD_5", "Complétude par prénom(s) et/ou NOM", "", nullptr, 1, 6}});
    document("MD_NP_NM_PRN_CREATE",
             "Mention de décès - Complétude par prénom(s) et/ou NOM - Création",
             "MD_NP_NM_PRN_CREATE");
    m.SetRowProgress(row, 100);
    TMaj::SetRowResult(row, r);
    return r;
}

// Adds the label family, then its labels, each of which names the family by the same constant. The
// labels are attempted whatever the first call returned, and the two codes are combined.
quint8 AddNameChoiceDocuments(TMaj& m) {
    const QString family = QStringLiteral("TYPE_PIECES_JUSTIF_CHGTNM_FIL");
    quint8 r = jorvane::AddLabelFamily(
        m, family, u("Types de pièces justificatives (choix nom filiation)"), 0, true, false);
    // Raised before each use, so the places follow the order of the list, from 1 for CNI to 13 for
    // AUTRE. Inserting a label moves all those after it.
    int order = 0;
    std::vector<jorvane::TLabel> documents;
    for (const auto& [code, label] : std::vector<std::pair<const char*, const char*>>{
             {"CNI", "C.N.I."},
             {"ACT_NAIS_ETR", "Copie intégrale de l'acte de naissance étranger"},
             {"CERTIF_COUT", "Certificat de coutume"},
             {"ACT_MAR", "Copie intégrale de l'acte de mariage"},
             {"ACT_NAIS_CJT", "Copie intégrale de l'acte de naissance du conjoint"},
             {"ACT_NAIS_PART", "Copie intégrale de l'acte de naissance du partenaire"},
             {"ACT_NAIS_ENFT", "Copie intégrale de l'acte de naissance d'un enfant"},
             {"ACT_MAR_ENFT", "Copie intégrale de l'acte de mariage d'un enfant"},
             {"ACT_RECO_ENFT", "Copie intégrale de l'acte de reconnaissance d'un enfant"},
             {"CONSENT_MIN_PLUS_TR",
              "Consentement du ou des enfants de treize ans et plus à son/leur changement de nom"},
             {"PR_RPST_LEG", "Preuve de la qualité de représentant légal"},
             {"DEC_JUG_TUT_MIN", "Dispositif de la décision du juge des tutelles des mineurs"},
             {"AUTRE", "Autre"}})
        documents.push_back({family, QString::fromLatin1(code), u(label),
                             QString(QLatin1String("")), ++order, QString(QLatin1String(""))});
    return TMaj::CombineResults(r, jorvane::AddLabels(m, documents));
}

// Each change reports to r and the total is returned. The sheet table must already exist, as its
// keys are handled first. Act types come before the printing data and before the officers are
// attached to them.
quint8 Version39Body(TMajJorvaneV4& m) {
    TStepResult r;
    const QString sheets = QStringLiteral("EC_PV_OUVERT_DETAIL_FEUILLET");
    // 2. The sheet table's keys under their short names; never counted.
    if (m.IsScriptOnly() && m.Kind() == ado::tbPostGre) {
        // The script cannot see the keys 38's script made: it drops whichever names are there.
        for (const char* name :
             {"FK_EC_PV_OUVERT_DETAIL_FEUIL", "PK_EC_PV_OUVERT_DETAIL_FEUIL",
              "PK_EC_PV_OUVERT_DETAIL_FEUILLET", "FK_EC_PV_OUVERT_DETAIL_FEUILLET"})
            m.ExecuteSql(QStringLiteral("ALTER TABLE EC_PV_OUVERT_DETAIL_FEUILLET DROP CONSTRAINT "
                                        "IF EXISTS ") +
                         QString::fromLatin1(name));
    } else {
        // The names dropped here end in FEUILLET; the ones kept, which the step to 38 also uses,
        // end in FEUIL. The old keys go first because a table can have only one primary key, and
        // the short-named one is added below.
        m.DropConstraintIfExists(sheets, QStringLiteral("PK_EC_PV_OUVERT_DETAIL_FEUILLET"));
        m.DropConstraintIfExists(sheets, QStringLiteral("FK_EC_PV_OUVERT_DETAIL_FEUILLET"));
    }
    // A table that already has the short-named key is left alone, so the step can run again
    // without adding it twice.
    if (!m.ConstraintExists(sheets, QStringLiteral("FK_EC_PV_OUVERT_DETAIL_FEUIL")))
        m.AddForeignKey(sheets, QStringLiteral("ID_EC_PV_OUVERT_DETAIL"),
                        QStringLiteral("FK_EC_PV_OUVERT_DETAIL_FEUIL"),
                        QStringLiteral("EC_PV_OUVERT_DETAIL"), QStringLiteral("ID_PV_OUVERT"));
    // Uses the same columns as in the step to 38: the detail and its range number together
    // identify a row.
    if (!m.ConstraintExists(sheets, QStringLiteral("PK_EC_PV_OUVERT_DETAIL_FEUIL")))
        m.AddPrimaryKey(sheets, QStringLiteral("ID_EC_PV_OUVERT_DETAIL, NUM_ORD"),
                        QStringLiteral("PK_EC_PV_OUVERT_DETAIL_FEUIL"));
    // 3. The flag row, once (the step to 38 wrote it already).
    r.Add(InsertVersionFlag(m));
    // 4 to 9.
    r.Add(AddNameChoiceActTypes(m));
    m.AddProgress(30);
    // The lambda returns nothing and reports through r.Add itself, unlike the guarded call in the
    // step to 38, which returns its code.
    r.Guarded([&] {
        r.Add(AddNameChoiceDocuments(m));
        m.AddProgress(10);
    });
    // Receives r directly and adds to it, which is why this call is not wrapped in r.Add.
    AddNameChoicePrintingData(m, r);
    m.AddProgress(30);
    r.Guarded([&] {
        // N13 here and PN5 below are made by AddNameChoiceActTypes, so this block has to stay
        // after that call.
        r.Add(jorvane::AttachActTypesToOfficers(m, QStringLiteral("N"), QString(),
                                                QStringLiteral("N"), QStringLiteral("N13"), 1));
        r.Add(jorvane::AttachActTypesToOfficers(m, QStringLiteral("N"), QString(),
                                                QStringLiteral("PN"), QStringLiteral("PN5"), 1));
    });
    // 10, 11.
    r.Add(
        m.AddColumn(QStringLiteral("EC_ACTES_MAJ"), QStringLiteral("DT_DRESSE"), m.VarCharType(8)));
    // The same column with the same type is added to the updated acts here and to the mentions
    // just below; change both together.
    r.Add(m.AddColumn(QStringLiteral("EC_ACTES_MAJ"), QStringLiteral("NOM_DBL_COMPOSE"),
                      m.NumberType(1)));
    r.Add(m.AddColumn(QStringLiteral("EC_MENTIONS"), QStringLiteral("NOM_DBL_COMPOSE"),
                      m.NumberType(1)));
    // Changes a row that is already there and creates none: where DMDR_ACTIVATED is absent, the
    // statement simply affects no row.
    if (!m.ExecuteSql(QStringLiteral(
            "update EC_INFOGENE set NBRE_PARA = 1 where CLE_PARA = 'DMDR_ACTIVATED'")))
        r.Add(2);
    // 12. The desk profile.
    r.Guarded([&] {
        // Application is dereferenced without a test, so it must be set before this step runs.
        TMajMainMenu desk(*m.Application);
        // The tables come first because the profile is written next.
        r.Add(desk.CreateDeskTables());
        m.AddProgress(5);
        // The profile text is the one built by AdministratorProfile39 above.
        r.Add(desk.AddOrUpdateProfile(1, QStringLiteral("Administrateur"),
                                      QStringLiteral("QUORVEL"), 1, AdministratorProfile39()));
        m.AddProgress(10);
    });
    // 13. Name and profession columns.
    const QString v1 = m.VarCharType(1), v40 = m.VarCharType(40), v9 = m.VarCharType(9);
    // One row per column: table, column, type. The types come from m, so they suit the database in
    // use. Several names recur across tables, such as CDPROFM in INS_SV, INS_NA and INS_TR, each
    // time with the same type.
    const std::vector<std::tuple<const char*, const char*, QString>> columns = {
        {"EC_PERS_ACTE", "CODE_PROF", m.NumberType(1)},
        {"INS_NA", "SITCONJ", v9},
        {"INS_SV", "SITCONJ", v9},
        {"INS_DE", "NUMCDC", m.VarCharType(50)},
        {"INS_SV", "CDPROFM", v1},
        {"INS_SV", "CDPROFP", v1},
        {"INS_NA", "CDPROFM", v1},
        {"INS_NA", "CDPROFP", v1},
        {"INS_NA", "NOUVNOM", m.VarCharType(100)},
        {"INS_RE", "OPPORECO", v1},
        {"INS_RE", "RECOAVANT", v1},
        {"EC_OPP_RECO", "CIRCONSTANCE", m.NumberType(1)},
        {"INS_TR", "CDPROF", v1},
        {"INS_TR", "PROF", v40},
        {"INS_TR", "SITUAT", v1},
        {"INS_TR", "CDPROFM", v1},
        {"INS_TR", "CDPROFP", v1},
        {"INS_TR", "PROFM", v40},
        {"INS_TR", "PROFP", v40},
        {"INS_TR", "SITUATM", v1},
        {"INS_TR", "SITUATP", v1}};
    // Each column has its own result, so a failure on one does not hide or replace the others.
    for (const auto& [table, column, type] : columns)
        r.Add(m.AddColumn(QString::fromLatin1(table), QString::fromLatin1(column), type));
    // 14. The marriage mentions exchanged with the statistics institute.
    r.Guarded([&] {
        // Made in a guarded block of its own, after the added columns, so that its definition,
        // creation and indexes stay together.
        TTable t(QStringLiteral("INS_ME_MA"));
        t.SetStorage(QStringLiteral("100K"), QStringLiteral("100K"), QStringLiteral("0"));
        const QString v8 = m.VarCharType(8), v25 = m.VarCharType(25), v30 = m.VarCharType(30),
                      v100 = m.VarCharType(100), v125 = m.VarCharType(125),
                      v500 = m.VarCharType(500), n1 = m.NumberType(1);
        // The list order is the order of the columns in the table. Several dates are held twice as
        // text, with an _N column of 8 characters and an _L column of 25, as in DTNAISEPX_N and
        // DTNAISEPX_L. No column is given a NOT NULL constraint.
        for (const auto& [name, type] :
             std::vector<std::pair<const char*, QString>>{{"CLE", m.VarCharType(20)},
                                                          {"DTAPP", v8},
                                                          {"DTMAR", v8},
                                                          {"NOMEPX", v500},
                                                          {"PRENOMSEPX", v125},
                                                          {"DTNAISEPX_N", v8},
                                                          {"DTNAISEPX_L", v25},
                                                          {"COMNAISEPX", v30},
                                                          {"DEPTNAISEPX", v25},
                                                          {"PAYSNAISEPX", v100},
                                                          {"NOMEPS", v500},
                                                          {"PRENOMSEPS", v125},
                                                          {"DTNAISEPS_N", v8},
                                                          {"DTNAISEPS_L", v25},
                                                          {"COMNAISEPS", v30},
                                                          {"DEPTNAISEPS", v25},
                                                          {"PAYSNAISEPS", v100},
                                                          {"NOUV_DTMAR_N", v8},
                                                          {"NOUV_DTMAR_L", v25},
                                                          {"DTDRESSE", v8},
                                                          {"DTINSEE", v8},
                                                          {"HRINSEE", m.VarCharType(4)},
                                                          {"DTMAJ", v8},
                                                          {"HRMAJ", m.VarCharType(4)},
                                                          {"NUMERO", m.NumberType(2)},
                                                          {"ID_ACTE", m.NumberType(10)},
                                                          {"ETRNAISEPX", n1},
                                                          {"ETRNAISEPS", n1},
                                                          {"SEXEEPX", n1},
                                                          {"SEXEEPS", n1},
                                                          {"DTDVC", v8},
                                                          {"TYPEDVC", v1},
                                                          {"COMMDVC", m.VarCharType(250)},
                                                          {"DEPTDVC", m.VarCharType(250)},
                                                          {"PAYSDVC", v100},
                                                          {"ETRGDVC", n1}})
            t.AddColumn(QString::fromLatin1(name), type);
        // Read before CreateTable for the same reason as with the sheet table in the step to 38:
        // it tells a new table from one that was there.
        const bool had = m.TableExists(t.Name);
        r.Add(m.CreateTable(t));
        if (!had) {
            // Only a new table gets the two indexes, on CLE and on ID_ACTE, and their results are
            // not added to r.
            m.CreateIndex(QStringLiteral("IDX_INS_ME_MA_CLE"), t.Name, QStringLiteral("CLE"));
            m.CreateIndex(QStringLiteral("IDX_INS_ME_MA_ID_ACTE"), t.Name,
                          QStringLiteral("ID_ACTE"));
        }
    });
    m.AddProgress(20);
    return r.Value;
}

} // namespace dbupgrade::jorvanev4

namespace dbupgrade {

// The result is declared outside the inner block because it must outlive it and reach EndStep.
quint8 TMajJorvaneV4::UpdateToVersion39() {
    const int heading = BeginStep(39);
    quint8 result = 0;
    {
        // Lives exactly as long as the inner block: it is built before the body starts and
        // destroyed before EndStep is called. It needs a name, since an unnamed object would be
        // destroyed at the end of this line.
        const jorvane::TSiteLinkIndexes links(*this);
        result = jorvanev4::Version39Body(*this);
    }
    return EndStep(heading, result, 39);
}

} // namespace dbupgrade
