// The elections steps to versions 31 to 34.
#include "UMajLunaver.h"

#include "UDbServices.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "UMajMainMenu.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTable.h"
#include "UWorkIndexes.h"

namespace dbupgrade {

using namespace lunaver;

namespace {

// The tables of labels are plain char arrays with accented French text, so they must be stored as
// UTF-8 and pass through here before reaching Qt or the database.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// The text of a type depends on the database engine. The steps pass themselves as the types
// argument, which is why the same column lists serve on each engine.
QString number(const TdbType& types, int n) {
    return types.NumberType(n);
}
QString varchar(const TdbType& types, int n) {
    return types.VarCharType(n);
}

// One column of a table to create. NotNull defaults to false, so a list spells it out only for the
// columns that must be filled. Type is an owned string because it is built at run time.
struct TCol {
    const char* Name;
    QString Type;
    bool NotNull = false;
};

// Runs a read with error display turned off, so the caller has to act on a false return. On
// success the query stays open on its first row, or at Eof when nothing matches.
bool queryRows(TRequete& q) {
    q.ShowErrors = false;
    StatementGuard guard(q);
    const bool ok = q.ExecuteShowErrors(false);
    guard.Done(ok);
    return ok;
}

// The key for the next row of a table: from the shared service when there is one, otherwise the
// highest key plus one. Table and key are pasted into the SQL, so only fixed names may be passed.
int nextKey(const TRunConnexion& run, const QString& table, const QString& key) {
    if (MajServices().Fonctions)
        return MajServices().Fonctions->NextId(table, key);
    TRequete q(run);
    q.SetSql(QStringLiteral("SELECT MAX(") + key + QStringLiteral(") FROM ") + table);
    if (!queryRows(q) || q.Eof())
        return 1;
    // On an empty table MAX returns one row holding null, which reads as 0 and gives 1; with a
    // highest key of 40 the result is 41.
    return int(q.FieldValueAt(0).toString().toDouble()) + 1;
}

} // namespace

// A table created when absent, with its storage and primary key.
static quint8 createIfAbsent(TMaj& u, const char* name, std::initializer_list<TCol> columns,
                             const char* initial, const char* next, const char* key) {
    const QString table = u8(name);
    // A table that is already there is left untouched and counts as success, which lets a step be
    // started again. Its columns are not compared with the list, so a column added to the list
    // later would not reach it.
    if (u.TableExists(table))
        return 0;
    TTable t(table);
    for (const TCol& c : columns) {
        // The columns named in the primary key have to be marked NotNull in the caller's list,
        // since a primary key admits no null.
        if (c.NotNull)
            t.AddColumnConstraint(u8(c.Name), c.Type, QStringLiteral(" NOT NULL"));
        else
            t.AddColumn(u8(c.Name), c.Type);
    }
    t.SetStorage(u8(initial), u8(next), QStringLiteral("0"));
    quint8 result = u.CreateTable(t);
    // The key may span several columns, given as one comma-separated text, and its constraint is
    // named after the table, for example PK_PROCU_V. Its result is merged with that of the
    // creation, so either failure reaches the step.
    result = TMaj::CombineResults(result,
                                  u.AddPrimaryKey(table, u8(key), QStringLiteral("PK_") + table));
    return result;
}

// Adds the tables and columns first, then the rows, rights and settings that rely on them. Nothing
// returns early: each failure is kept in result and the remaining work is still attempted, so one
// run reports as many problems as it can.
quint8 TMajLunaver::UpdateToVersion31() {
    const int head = BeginStep(QStringLiteral("Mise à jour vers la version 31"), 31);
    quint8 result = 0;
    Combine(result, createIfAbsent(*this, "EP_DOCUMENTS",
                                   {{"ID_DOC", number(*this, 10), true},
                                    {"CL_L_DOC", number(*this, 6), true},
                                    {"COMMENT_DOC", varchar(*this, 200)},
                                    {"NOMFIC_DOC", varchar(*this, 255)},
                                    {"MODE_DOC", number(*this, 1)},
                                    {"FICHIER_DOC", TdbType::BlobType()},
                                    {"TYPE_DOC", number(*this, 1)}},
                                   "30000K", "500K", "ID_DOC"));
    Combine(result, createIfAbsent(*this, "EP_EDITIONS",
                                   {{"ID_EDI", number(*this, 10), true},
                                    {"CL_L_EDI", number(*this, 6), true},
                                    {"DT_EDI", varchar(*this, 8)},
                                    {"HR_EDI", varchar(*this, 4)},
                                    {"LIB_EDI", varchar(*this, 250)}},
                                   "30000K", "500K", "ID_EDI"));
    Combine(result, createIfAbsent(*this, "EP_RAPPORTS",
                                   {{"ID_RAP", number(*this, 10), true},
                                    {"TYPE_RAP", number(*this, 3)},
                                    {"LBTYPE_RAP", varchar(*this, 50)},
                                    {"DATE_RAP", varchar(*this, 8)},
                                    {"HEURE_RAP", varchar(*this, 4)},
                                    {"TXT_RAP", TdbType::LongVarCharType()},
                                    {"FICHIER_RAP", TdbType::BlobType()}},
                                   "30000K", "500K", "ID_RAP"));
    Combine(result, createIfAbsent(*this, "EP_REPDOCDEF",
                                   {{"ID_RDD", number(*this, 4), true},
                                    {"POSTE_RDD", varchar(*this, 150)},
                                    {"CHEMIN_RDD", varchar(*this, 255)}},
                                   "1000K", "10K", "ID_RDD"));
    // The four columns together form the key, so each combination can be stored once and none of
    // them may be null.
    Combine(result, createIfAbsent(*this, "PROCU_V",
                                   {{"ID_R", number(*this, 6), true},
                                    {"CL_S", number(*this, 3), true},
                                    {"ETAT_R", number(*this, 3), true},
                                    {"TOUR_S", number(*this, 1), true}},
                                   "30000K", "500K", "ID_R, CL_S, ETAT_R, TOUR_S"));
    AddProgress(20);
    // Checked apart from the creation of the table, so that a site where EP_DOCUMENTS already
    // existed still receives the index. The primary key covers ID_DOC alone and does not help a
    // search on CL_L_DOC.
    if (!IndexExists(QStringLiteral("EP_DOCUMENTS"), QStringLiteral("IDX_EP_DOCUMENTS_CL_L")))
        Combine(result, CreateIndex(QStringLiteral("IDX_EP_DOCUMENTS_CL_L"),
                                    QStringLiteral("EP_DOCUMENTS"), QStringLiteral("CL_L_DOC")));
    AddProgress(10);
    // REPDOCDEF_OPT and GESTDOC have to be added here before the UPDATE of PARAM near the end of
    // the step gives them a value.
    const std::tuple<const char*, const char*, QString> columns[] = {
        {"ELECTEUR", "RNIPP_L", number(*this, 1)},
        {"ELEMENTS", "DESC_NI", varchar(*this, 255)},
        {"EP_COM_AFFECT", "DT_INS_CA", varchar(*this, 8)},
        {"EP_TIERS", "NUM_EMPLOI_TI", varchar(*this, 150)},
        {"EP_TIERS", "NUM_POSTE_TI", varchar(*this, 150)},
        {"EP_TIERS", "MATRICULE_TI", varchar(*this, 150)},
        {"EP_TIERS", "TEL_PORT_TI", varchar(*this, 20)},
        {"EP_TIERS", "SERVICE_TI", number(*this, 10)},
        {"EP_TIERS", "CATEG_TI", number(*this, 2)},
        {"EP_TIERS", "CARACT_TI", number(*this, 10)},
        {"EP_TIERS", "EMAIL_TI", varchar(*this, 150)},
        {"INSOFF", "RNIPP", number(*this, 1)},
        {"INSOFF", "NMFIC_IO", varchar(*this, 100)},
        {"MF_INS", "MF_RATT", number(*this, 3)},
        {"MF_RAD", "MF_RATT", number(*this, 3)},
        {"PARAM", "REPDOCDEF_OPT", number(*this, 1)},
        {"PARAM", "REPDOCDEF_ACC", varchar(*this, 255)},
        {"PARAM", "GESTDOC", number(*this, 1)},
        {"PARAM", "GESTDOC_CC", varchar(*this, 255)},
        {"PARAM", "MENT_MRECV", number(*this, 1)},
        {"PARAM", "LOGO_P", varchar(*this, 255)},
    };
    // The columns are added one at a time, so a failure on one does not keep the following ones
    // from being tried.
    for (const auto& [table, column, type] : columns)
        Combine(result, AddColumn(u8(table), u8(column), type));
    AddProgress(30);
    Combine(result, ModifyColumnType(QStringLiteral("ELECTEUR"), QStringLiteral("OB_L"),
                                     varchar(*this, 2000)));
    Combine(result, ModifyColumnType(QStringLiteral("EP_DIV"), QStringLiteral("VALEUR"),
                                     varchar(*this, 255)));
    // The numbered copies of BUREAUX must get the same width as the main table, or a long name
    // would fit in one and not in the other. The loop further down takes care of them; a new width
    // has to be changed in both places.
    Combine(result, ModifyColumnType(QStringLiteral("BUREAUX"), QStringLiteral("NM_B"),
                                     varchar(*this, 100)));
    AddProgress(10);
    {
        std::vector<int> simulations;
        // The details of a failed read go under the step's own heading row. The list is then
        // empty, so no copy is altered, and the step ends with 2. With simulation 2 in the list,
        // the table altered is BUREAUX2.
        if (!Simulations(head, simulations))
            result = 2;
        for (int n : simulations)
            Combine(result, ModifyColumnType(QStringLiteral("BUREAUX") + QString::number(n),
                                             QStringLiteral("NM_B"), varchar(*this, 100)));
    }
    // The two labels, when the site does not have them yet.
    const std::tuple<const char*, const char*, const char*> labels[] = {
        {"SERVICE", "ELEC", "Service des Elections"}, {"MBRBUR-CAR", "STD_CODE", nullptr}};
    // A null label selects the shorter INSERT, which leaves LIB out and so null in the new row.
    for (const auto& [type, code, label] : labels) {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT ID_LIB FROM EP_LIB WHERE TYPE_LIB = :pType AND CODE_LIB = "
                                ":pCode"));
        q.SetParam(QStringLiteral("pType"), u8(type));
        q.SetParam(QStringLiteral("pCode"), u8(code));
        // The pair of type and code identifies a label. One that is already present is kept with
        // its text and key, so a second run adds nothing.
        if (queryRows(q) && !q.Eof())
            continue;
        q.Close();
        // Asked for inside the loop, after the previous label has been written. If the highest key
        // is 40, the first label takes 41 and the second then finds 41 and takes 42; a key read
        // once before the loop would be used twice.
        const int key = nextKey(RunConnexion(), QStringLiteral("EP_LIB"), QStringLiteral("ID_LIB"));
        const bool ok =
            label ? Execute(QStringLiteral("INSERT INTO EP_LIB(ID_LIB, TYPE_LIB, CODE_LIB, LIB) "
                                           "VALUES(:pParam0, :pParam1, :pParam2, :pParam3)"),
                            {key, u8(type), u8(code), u8(label)})
                  : Execute(QStringLiteral("INSERT INTO EP_LIB(ID_LIB, TYPE_LIB, CODE_LIB) "
                                           "VALUES(:pParam0, :pParam1, :pParam2)"),
                            {key, u8(type), u8(code)});
        if (!ok)
            result = 2;
    }
    // The last argument is the logo value, 1 here, while the reports added by steps 32 and 34 pass
    // 0.
    Combine(result, AddReport(QStringLiteral("RADIATION"), QStringLiteral("EP_L_RADNTR"),
                              QStringLiteral("Liste des électeurs 'Non Trouvés' INSEE"),
                              QStringLiteral("L_RADNTR.ETA"), QStringLiteral("1")));
    Combine(result, Step31Rights());
    AddProgress(10);
    // There is no WHERE, so each row of PARAM is set.
    if (!ExecuteSql(QStringLiteral("UPDATE PARAM SET REPDOCDEF_OPT = 1, GESTDOC = 1, "
                                   "VERSIONBD='31' ")))
        result = 2;
    AddProgress(10);
    Combine(result, InstallQueryPackageIfShipped(*this, QStringLiteral("Datas\\Lunaver_31.maj")));
    AddProgress(10);
    return EndStep(head, result, StepProgramVersion(31), 31);
}

// Creates the rights of version 31, renames and describes existing ones, and flips EP_0001 between
// groups at most once. The order counts: the old label is read before it is changed, and rights
// are created before they are described or granted.
quint8 TMajLunaver::Step31Rights() {
    quint8 result = 0;
    const QString admin = QStringLiteral("EP_ADMIN");
    // A label already moved to its new text tells that the inversion ran with it once.
    bool inverted = false;
    {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT DES_NI FROM ELEMENTS WHERE APPLI_NI = 'EP_0001'"));
        // This has to be read before UpdateRightName below writes the same text, otherwise the
        // test would hold on the first run too and the flip would never happen. The two texts must
        // stay identical: changing one alone would make a later run flip the groups again. A
        // missing row reads as not yet done.
        inverted = queryRows(q) && !q.Eof() &&
                   q.FieldValueAt(0).toString().trimmed() ==
                       QStringLiteral("Accès aux listes complémentaires");
    }
    for (const TRight& r : NewRights31())
        Combine(result, AddRight(u8(r.Code), u8(r.Label)));
    Combine(result, UpdateRightName(QStringLiteral("EP_0409"),
                                    QStringLiteral("Gestion\\Demandes via le portail web")));
    Combine(result, UpdateRightName(QStringLiteral("EP_0001"),
                                    QStringLiteral("Accès aux listes complémentaires")));
    // The outcome of these descriptions is not merged into the result, unlike that of the longer
    // list at the end.
    for (const TRight& r : NewRights31())
        UpdateRightDescription(u8(r.Code), u8(r.Description));
    // A separate pass, so that the whole set of new rights exists before the first one is granted.
    for (const TRight& r : NewRights31())
        Combine(result, AddRightToOwnGroups(admin, u8(r.Code)));
    // The flip is its own opposite: a group that lost EP_0001 in a first run would get it back in
    // a second. When it has been done, a row in the log says so and the grants stay as they are.
    if (inverted) {
        const int row = AddStatusRow(QStringLiteral("Gestion du droit aux listes complémentaires"));
        AddRowDetail(row, QStringLiteral("Déjà effectuée : les droits sont conservés."));
        SetRowResult(row, 0);
    } else {
        Combine(result, InvertSupplementaryListsRight());
    }
    for (const TRight& r : Relabels31())
        Combine(result, UpdateRightName(u8(r.Code), u8(r.Label)));
    for (const TRight& r : Descriptions31())
        Combine(result, UpdateRightDescription(u8(r.Code), u8(r.Description)));
    return result;
}

// Creates ASS_TR_HOR and EXP_PREF and adds columns, then fills them from fixed lists and from
// existing rows. The structure has to come first, because the later statements name the new tables
// and FA_UNIQUE.
quint8 TMajLunaver::UpdateToVersion32() {
    const int head = BeginStep(QStringLiteral("Mise à jour vers la version 32"), 32);
    quint8 result = 0;
    // The key is CL_ATH alone and not the assignment in CL_AF_ATH, so one assignment can own
    // several time slots.
    Combine(result, createIfAbsent(*this, "ASS_TR_HOR",
                                   {{"CL_ATH", number(*this, 6), true},
                                    {"CL_AF_ATH", number(*this, 6)},
                                    {"HR_DEB_ATH", varchar(*this, 5)},
                                    {"HR_FIN_ATH", varchar(*this, 5)}},
                                   "64K", "32K", "CL_ATH"));
    Combine(result, createIfAbsent(*this, "EXP_PREF",
                                   {{"ID_EXP", number(*this, 3), true},
                                    {"LIB_EXP", varchar(*this, 255)},
                                    {"TP_RUB_EXP", number(*this, 1)},
                                    {"PROP_EXP", number(*this, 1)},
                                    {"POS_EXP", number(*this, 3)},
                                    {"SEL_EXP", number(*this, 1)},
                                    {"VALEUR_EXP", varchar(*this, 255)}},
                                   "64K", "32K", "ID_EXP"));
    AddProgress(50);
    Combine(result,
            AddColumn(QStringLiteral("EP_FOYER"), QStringLiteral("NA_L"), varchar(*this, 20)));
    Combine(result,
            AddColumn(QStringLiteral("EP_FOYER"), QStringLiteral("NM_Y"), varchar(*this, 70)));
    Combine(result,
            AddColumn(QStringLiteral("EP_TIERS"), QStringLiteral("OB_TI"), varchar(*this, 2000)));
    Combine(result,
            AddColumn(QStringLiteral("FCTASS"), QStringLiteral("FA_UNIQUE"), number(*this, 1)));
    AddProgress(70);
    // The pairs are written out as std::pair because bare nested braces would leave the loop no
    // element type to deduce.
    for (const auto& [table, column] :
         {std::pair{"EP_AUTOR", "NM_AUT"}, std::pair{"EP_AUTOR", "FC_AUT"},
          std::pair{"PROCU", "NM_AUT_R"}, std::pair{"PROCU", "FC_AUT_R"}})
        Combine(result, ModifyColumnType(u8(table), u8(column), varchar(*this, 100)));
    AddProgress(60);
    // PROP_EXP is 1 for each field of the list, and VALEUR_EXP is left out and so stays null. A
    // row that fails marks the step with 2 and the next ones are still written.
    for (const TExportField& f : ExportFields32())
        if (!Execute(QStringLiteral("INSERT INTO EXP_PREF(ID_EXP, LIB_EXP, TP_RUB_EXP, PROP_EXP, "
                                    "POS_EXP, SEL_EXP) VALUES(:pParam0, :pParam1, :pParam2, "
                                    ":pParam3, :pParam4, :pParam5)"),
                     {f.Id, u8(f.Label), f.Kind, 1, f.Position, f.Selected}))
            result = 2;
    Combine(result, AddReport(QStringLiteral("PARAM"), QStringLiteral("EP_L_EXPPREF"),
                              QStringLiteral("Paramètres du format d'export préfecture"),
                              QStringLiteral("L_EXPPREF.ETA"), QStringLiteral("0")));
    Combine(result,
            AddReport(QStringLiteral("ASSESSEUR"), QStringLiteral("EP_L_ASS_TAB"),
                      QStringLiteral("Tableau récapitulatif des membres de bureau d'un scrutin"),
                      QStringLiteral("L_ASS_TAB_A4.ETA"), QStringLiteral("0")));
    Combine(result, AddReport(QStringLiteral("ASSESSEUR"), QStringLiteral("EP_LREMUN_ASS"),
                              QStringLiteral("Liste des membres de bureau rémunérés"),
                              QStringLiteral("L_REMUN_ASS.ETA"), QStringLiteral("0")));
    // Each statement tests the old file name as well as the report code. A site that has put
    // another file in NM_ETAT keeps it, and once the name is changed a further run matches no row.
    static const char* const files[] = {
        "UPDATE EP_ETATS SET NM_ETAT = 'L_EMGA3PA.ETA' WHERE NM_ETAT = 'L_EmgPay.wde' AND "
        "CODE='EP_L_EMRG_A3PA' ",
        "UPDATE EP_ETATS SET NM_ETAT = 'L_EMGA3PO.ETA' WHERE NM_ETAT = 'L_EmgPor.wde' AND "
        "CODE='EP_L_EMRG_A3PO' ",
        "UPDATE EP_ETATS SET NM_ETAT = 'L_EMGA4PA.ETA' WHERE NM_ETAT = 'L_Emarg.wde' AND "
        "CODE='EP_L_EMRG_A4PA' ",
        "UPDATE EP_ETATS SET NM_ETAT = 'L_EMGA4PO.ETA' WHERE NM_ETAT = 'L_EmargPor.wde' AND "
        "CODE='EP_L_EMRG_A4PO' ",
        "UPDATE EP_ETATS SET NM_ETAT = 'L_EMGMAT.ETA' WHERE NM_ETAT = 'L_Emg11.wde' AND "
        "CODE='EP_L_EMRG_MAT' ",
    };
    for (const char* sql : files)
        if (!ExecuteSql(u8(sql)))
            result = 2;
    // FA_UNIQUE is added without a default earlier in this step, so existing rows hold null until
    // this gives them 0.
    if (!ExecuteSql(QStringLiteral("UPDATE FCTASS SET FA_UNIQUE = 0 ")))
        result = 2;
    AddProgress(80);
    if (!ExecuteSql(QStringLiteral("DELETE FROM EP_DIV WHERE CODE = 'LEMG_ETA'")))
        result = 2;
    AddProgress(81);
    // Sets the mark on electors that have at least one third party and does not clear it on the
    // others. The test on CL_L_TI > 0 also discards nulls.
    if (!ExecuteSql(QStringLiteral("UPDATE ELECTEUR SET TIERS_L=1 WHERE CL_L IN (SELECT DISTINCT "
                                   "CL_L_TI FROM EP_TIERS WHERE CL_L_TI > 0)")))
        result = 2;
    if (!ExecuteSql(ThirdPartyKeyStatement(Kind())))
        result = 2;
    // Time slots from the assignments' hours, for the assignments that have none yet.
    {
        // Read once and then counted up in memory, which spares a query for each slot. Nothing
        // else may add rows to ASS_TR_HOR while the loop runs, or the keys would collide.
        int key = nextKey(RunConnexion(), QStringLiteral("ASS_TR_HOR"), QStringLiteral("CL_ATH"));
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT CL_AF, HR_DEB_AF, HR_FIN_AF FROM ASS_AFFECT WHERE "
                                "(HR_DEB_AF is not null and HR_DEB_AF <> '') "));
        if (!queryRows(q)) {
            AddErrorDetails(head);
            result = 2;
        } else {
            // The values stay as variants so that a null end hour can still be told from an empty
            // one when the slot is written.
            struct TSlot {
                QVariant Assignment, Start, End;
            };
            std::vector<TSlot> found;
            for (; !q.Eof(); q.Next())
                found.push_back({q.FieldValueAt(0), q.FieldValueAt(1), q.FieldValueAt(2)});
            // The rows are copied to memory and the query is closed before the index is created
            // and the inserts start, so no cursor stays open during the writes.
            q.Close();
            // Each assignment is looked for among the slots written before it: an index for
            // the loop keeps the step linear in the assignments.
            TWorkIndexes work(*this, TWorkIndexOptions{.OnlyExistingTables = true});
            // Only these two kinds get the working index; on the others the loop runs without it.
            if (Kind() == ado::tbSQLite || Kind() == ado::tbPostGre)
                work.Add(QStringLiteral("IDX_EP32_TR_HOR"), QStringLiteral("ASS_TR_HOR"),
                         QStringLiteral("CL_AF_ATH"));
            for (const TSlot& s : found) {
                // Counts the slots the assignment already has. This keeps a second run from adding
                // another one, and gives a single slot to an assignment that comes up twice in the
                // list.
                const int held = CountRows(QStringLiteral("SELECT CL_ATH FROM ASS_TR_HOR WHERE "
                                                          "CL_AF_ATH = :pParam0"),
                                           {s.Assignment});
                // The start hour is always passed as text, while a missing end hour is passed as
                // null.
                if (held <= 0 &&
                    !Execute(QStringLiteral("INSERT INTO ASS_TR_HOR(CL_ATH, CL_AF_ATH, HR_DEB_ATH, "
                                            "HR_FIN_ATH) VALUES(:pParam0, :pParam1, :pParam2, "
                                            ":pParam3)"),
                             {key, s.Assignment, s.Start.toString(),
                              s.End.isNull() ? QVariant() : QVariant(s.End.toString())}))
                    result = 2;
                // The key moves on even when no slot was written, so gaps are normal. Starting at
                // 1 with three assignments of which the second already has a slot, the new rows
                // get 1 and 3.
                ++key;
            }
            // The index serves this loop alone and is removed before the step goes on.
            work.Drop();
        }
    }
    Combine(result, AddRight(QStringLiteral("EP_0527"),
                             QStringLiteral("Paramètres\\Divers\\Rubriques d'export préfecture")));
    UpdateRightDescription(
        QStringLiteral("EP_0527"),
        QStringLiteral("Gérer les rubriques d'export pour le format préfecture"));
    UpdateRightDescription(QStringLiteral("EP_2002"), QStringLiteral("Electeur/Documents"));
    // Has to follow the AddRight call for EP_0527, since the grant refers to that right.
    Combine(result, AddRightToOwnGroups(QStringLiteral("EP_ADMIN"), QStringLiteral("EP_0527")));
    Combine(result, InstallQueryPackageIfShipped(*this, QStringLiteral("Datas\\Lunaver_32.maj")));
    AddProgress(10);
    return EndStep(head, result, StepProgramVersion(32), 32);
}

// Only widens INSOFF with new columns: no row is written and no other table is touched.
quint8 TMajLunaver::UpdateToVersion33() {
    const int head = BeginStep(QStringLiteral("Mise à jour vers la version 33"), 33);
    quint8 result = 0;
    // The columns go in twos of the same type, generally a name ending in _INS and the same name
    // without it; SITFAM_INS and SITUATION are the exception in naming. A change of width has to
    // be made on both halves to keep them equal.
    const std::pair<const char*, QString> columns[] = {
        {"SITFAM_INS", number(*this, 3)},     {"SITUATION", number(*this, 3)},
        {"CL_P_INS", varchar(*this, 3)},      {"CL_P", varchar(*this, 3)},
        {"NM_P_INS", varchar(*this, 70)},     {"NM_P", varchar(*this, 70)},
        {"CL_V_INS", number(*this, 3)},       {"CL_V", number(*this, 3)},
        {"NM_V_INS", varchar(*this, 70)},     {"NM_V", varchar(*this, 70)},
        {"LIEU_AC_INS", varchar(*this, 30)},  {"LIEU_AC", varchar(*this, 30)},
        {"PAYS_AC_INS", varchar(*this, 70)},  {"PAYS_AC", varchar(*this, 70)},
        {"EMAIL_INS", varchar(*this, 150)},   {"EMAIL", varchar(*this, 150)},
        {"NUMTEL_INS", varchar(*this, 14)},   {"NUMTEL", varchar(*this, 14)},
        {"LPAYS_AI_INS", varchar(*this, 30)}, {"LPAYS_AI", varchar(*this, 30)},
        {"LDPT_AI_INS", varchar(*this, 30)},  {"LDPT_AI", varchar(*this, 30)},
        {"LCOMM_AI_INS", varchar(*this, 30)}, {"LCOMM_AI", varchar(*this, 30)},
    };
    for (const auto& [name, type] : columns)
        Combine(result, AddColumn(QStringLiteral("INSOFF"), u8(name), type));
    return EndStep(head, result, StepProgramVersion(33), 33);
}

// Creates the age-like ranges' table EP_TRANCHES and the desk tables before filling them, then
// adds reports, EP_DIV entries and rights. As in the steps before it, a failure is recorded and
// the rest still runs.
quint8 TMajLunaver::UpdateToVersion34() {
    const int head = BeginStep(QStringLiteral("Mise à jour vers la version 34"), 34);
    quint8 result = 0;
    Combine(result, createIfAbsent(*this, "EP_TRANCHES",
                                   {{"ID_TA", number(*this, 3), true},
                                    {"DEB_TA", number(*this, 3)},
                                    {"FIN_TA", number(*this, 3)}},
                                   "32K", "16K", "ID_TA"));
    Combine(result, AddColumn(QStringLiteral("UTILIS"), QStringLiteral("PROFIL_UT"),
                              TdbType::IntegerType()));
    AddProgress(70);
    Combine(result, ModifyColumnType(QStringLiteral("ADRCIL"), QStringLiteral("AD_1_A"),
                                     varchar(*this, 80)));
    Combine(result,
            ModifyColumnType(QStringLiteral("ADRCIL"), QStringLiteral("CN_A"), varchar(*this, 80)));
    Combine(result, ModifyColumnType(QStringLiteral("MODELE_C"), QStringLiteral("LI_NAI"),
                                     varchar(*this, 70)));
    Combine(result, ModifyColumnType(QStringLiteral("ELECTEUR"), QStringLiteral("RAD_COMP_INS"),
                                     number(*this, 7)));
    Combine(result, ModifyColumnType(QStringLiteral("MODELE_C"), QStringLiteral("NUMCOM"),
                                     number(*this, 7)));
    AddProgress(60);
    {
        TMajMainMenu desk(*Application);
        // The desk tables come first because the items and the profile are stored after them
        // through the same object. The result of each call is merged, so a single failed item
        // shows in the step.
        Combine(result, desk.CreateDeskTables());
        for (const TDeskItem& i : DeskItems34())
            Combine(result, desk.AddOrUpdateItem(i.Id, u8(i.Caption), u8(i.Resource)));
        Combine(result, desk.AddOrUpdateProfile(1, QStringLiteral("Default"),
                                                QStringLiteral("QUORVEL"), 1, DeskProfile34()));
    }
    Combine(result, AddReport(QStringLiteral("LISTE"), QStringLiteral("EP_L_INSAFE"),
                              QStringLiteral("Liste des inscrits AFE"),
                              QStringLiteral("L_INSAFE.ETA"), QStringLiteral("0")));
    Combine(result, AddReport(QStringLiteral("TABLEAU"), QStringLiteral("EP_T_INSAFE"),
                              QStringLiteral("Récapitulatif des inscrits AFE"),
                              QStringLiteral("T_RECAFE.ETA"), QStringLiteral("0")));
    // One statement serves both entries, and the values are bound by position: CODE, VALEUR, TYPE,
    // ANNEE, NUMERO. ANNEE receives 36 and 55 here, so it cannot be read as a calendar year in
    // these rows.
    const QString entry = QStringLiteral("INSERT INTO EP_DIV(CODE, VALEUR, TYPE, ANNEE, NUMERO) "
                                         "VALUES(:pParam0, :pParam1, :pParam2, :pParam3, "
                                         ":pParam4)");
    if (!Execute(entry,
                 {QStringLiteral("ECHEANCE"), QStringLiteral("Récapitulatif par motif  à 5 jours"),
                  QStringLiteral("SCRU"), 36, 1}))
        result = 2;
    if (!Execute(entry, {QStringLiteral("ECHEANCE"),
                         QStringLiteral("Récapitulatif par motif (commission)"),
                         QStringLiteral("COMM"), 55, 1}))
        result = 2;
    // Written on its own because it does not follow the formula of the loop below, which would
    // give 11 to 20 for the first range instead of 17 to 20.
    if (!Execute(QStringLiteral("INSERT INTO EP_TRANCHES(ID_TA, DEB_TA, FIN_TA) VALUES(:pParam0, "
                                ":pParam1, :pParam2)"),
                 {1, 17, 20}))
        result = 2;
    // Range k runs from 10k + 1 to 10k + 10: 2 gives 21 to 30 and 9 gives 91 to 100. Each range
    // starts right after the end of the one before, so whole numbers from 17 to 100 fall in
    // exactly one.
    for (int k = 2; k <= 9; ++k)
        if (!Execute(QStringLiteral("INSERT INTO EP_TRANCHES(ID_TA, DEB_TA, FIN_TA) "
                                    "VALUES(:pParam0, :pParam1, :pParam2)"),
                     {k, 10 * k + 1, 10 * k + 10}))
            result = 2;
    // The last range starts at 101 and has no end: FIN_TA is left out and stays null, which code
    // reading the table has to allow for.
    if (!Execute(QStringLiteral("INSERT INTO EP_TRANCHES(ID_TA, DEB_TA) VALUES(:pParam0, "
                                ":pParam1)"),
                 {10, 101}))
        result = 2;
    // Each right is created, then described, then granted, as the last two need it to exist. The
    // outcome of the description is not merged into the result.
    for (const TRight& r : Rights34()) {
        Combine(result, AddRight(u8(r.Code), u8(r.Label)));
        UpdateRightDescription(u8(r.Code), u8(r.Description));
        Combine(result, AddRightToOwnGroups(QStringLiteral("EP_ADMIN"), u8(r.Code)));
    }
    return EndStep(head, result, StepProgramVersion(34), 34);
}

} // namespace dbupgrade
