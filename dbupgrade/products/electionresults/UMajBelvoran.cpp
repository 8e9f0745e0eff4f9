/*
 * Brings the election-results database up to version 6, with one step method for each of the
 * versions 4, 5 and 6, handed to RunLoop as an ordered list. A step opens with BeginStep, merges
 * the result of its pieces into one value with Combine, writes its version to RES_PARAM and closes
 * with EndStep. Results are numbers: 0 for done, 1 for something to report, 2 for a failure.
 * Version 4 carries most of the work: it creates the tables kept per ballot, renames the
 * candidates' table, then fills the new tables from the old ones. That order matters, because the
 * data moves write to tables and columns that the same step has just made.
 */
#include "UMajBelvoran.h"

#include "UApplications.h"
#include "UDbServices.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTable.h"
#include "UWorkIndexes.h"

#include <vector>

namespace dbupgrade {

// The keys 4, 5 and 6 are the versions the three step methods lead to, so a new step needs its
// lines here under its own number.
void TMajBelvoran::AddVersionDescriptions(TDbupgradeApplication& record) {
    AddVersionLines(record,
                    {{4,
                      {"Gestion du conseil communautaire.",
                       "Gestion de l'export préfecture pour les municipales.",
                       "Réorganisation de la base de données."}},
                     {5, {"Gestion des votes blancs."}},
                     {6,
                      {"Ergonomie.", "Feuille de dépouillement A4 et A3.",
                       "Transformation des états Windev en reportgen."}}});
}

// The step list is positional: it starts from version 3 and its first method leads to 4. Methods
// therefore stay in ascending order without a gap, and a new one goes at the end.
quint8 TMajBelvoran::RunUpdate() {
    TLoop loop;
    loop.StepFor = StepsFrom<TMajBelvoran>(3, {&TMajBelvoran::UpdateToVersion4,
                                                &TMajBelvoran::UpdateToVersion5,
                                                &TMajBelvoran::UpdateToVersion6});
    // Each pass has its own title row, the one that receives the final status.
    loop.BeforeStep = [this](int, int& title) { title = AddLogRow(1, Constants.DisplayName); };
    return RunLoop(loop);
}

namespace {

QString heading(int n) {
    return QStringLiteral("Mise à jour vers la version ") + QString::number(n);
}

// An invalid variant and a null one both count as an SQL null. An empty string or a 0 is a value,
// and matching() compares it with "=".
bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// "COL = :pParamN" for a value, "COL IS NULL" for a null: each group of the ballot move keys
// exactly its own rows, null values included.
QString matching(const QStringList& columns, const QVariantList& values, QVariantList& bound) {
    // Columns and values run in parallel, and bound may already hold values on entry. With bound =
    // {key}, the columns ID_SC, NM_DL, CD_DL and the values 7, null, "A", the text is "ID_SC =
    // :pParam1 AND NM_DL IS NULL AND CD_DL = :pParam2", and bound ends as {key, 7, "A"}.
    QStringList parts;
    for (int i = 0; i < columns.size(); ++i) {
        if (isNull(values.at(i))) {
            parts << columns.at(i) + QStringLiteral(" IS NULL");
        } else {
            // The number is taken before the value is appended, so that it equals the value's
            // position in bound. Swapping these two lines would shift the placeholders by one.
            parts << columns.at(i) + QStringLiteral(" = :pParam") + QString::number(bound.size());
            bound << values.at(i);
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

} // namespace

// Runs a SELECT and copies the first columns of its rows into memory. Values are bound by position
// to :pParam0, :pParam1 and so on. A failure sets result to 2 and returns false; a success leaves
// result alone, so a 2 from an earlier call survives. Callers that ignore the return value rely on
// both points.
bool TMajBelvoran::ReadRows(int row, const QString& sql, const QVariantList& values, int columns,
                            std::vector<QVariantList>& rows, quint8& result) {
    // Callers reuse one vector for several reads. Emptied first, it stays empty after a failed
    // read, and the loop that follows does nothing instead of replaying the previous rows.
    rows.clear();
    TRequete q(RunConnexion());
    q.ShowErrors = false;
    q.SetSql(sql);
    for (int i = 0; i < values.size(); ++i)
        q.SetParam(QStringLiteral("pParam%1").arg(i), values.at(i));
    StatementGuard guard(RunConnexion());
    const bool ok = q.ExecuteShowErrors(false);
    guard.Done(ok);
    if (!ok) {
        // Once under the row, however many of its reads failed.
        const TMajRow* r = GetRow(row);
        // A row that already has details gets no error text from here, whatever those details are.
        if (r && r->Details.isEmpty())
            AddErrorDetails(row);
        result = 2;
        return false;
    }
    // Held before any write, so that no cursor stays open on a table being changed.
    for (; !q.Eof(); q.Next()) {
        QVariantList r;
        for (int i = 0; i < columns; ++i)
            r << q.FieldValueAt(i);
        rows.push_back(r);
    }
    return true;
}

// Adds a line to RES_ETATS unless its CODE is already there. An existing edition counts as a
// success and keeps its own label, file and settings, so running the step again adds no second
// line.
quint8 TMajBelvoran::AddEdition(const QString& family, const QString& code, const QString& label,
                                const QString& file, const QString& type,
                                const QString& editionType) {
    const int row = AddStatusRow(QStringLiteral(" Ajout de l'état : ") + label +
                                 QStringLiteral(" ( ") + code + QStringLiteral(" )"));
    quint8 result = 0;
    // Three outcomes follow: a negative count means the count itself failed and nothing is
    // inserted, 0 leads to the insert, and more than 0 leaves the table as it is. NextKey stands
    // behind the test for 0, so a key is drawn only when a line is to be written.
    const int found =
        CountRows(QStringLiteral("SELECT * FROM RES_ETATS WHERE CODE = :pParam0"), {code});
    if (found < 0) {
        AddErrorDetails(row);
        result = 2;
    } else if (found == 0 &&
               !Execute(QStringLiteral("INSERT INTO RES_ETATS (NUM_ED, FAMILLE, CODE, NM_ED, "
                                       "NM_ETAT, NM_IMP, BAC, NB_ED, LOGO_ED, UTILISE, TYPE_ED, "
                                       "TYPE, MODIF) VALUES (:pParam0, :pParam1, :pParam2, "
                                       ":pParam3, :pParam4, :pParam5, :pParam6, :pParam7, "
                                       ":pParam8, :pParam9, :pParam10, :pParam11, :pParam12)"),
                        {TMaj::NextKey(QStringLiteral("RES_ETATS"), QStringLiteral("NUM_ED")), family,
                         code, label, file, QStringLiteral("Imprimante par défaut"),
                         QStringLiteral("Bac par défaut"), 1, QStringLiteral("0"),
                         QStringLiteral("1"), editionType, type, QStringLiteral("1")})) {
        AddErrorDetails(row);
        result = 2;
    }
    SetRowResult(row, result);
    return result;
}

// Adds a column to a table that a site may not have. Where the table is missing, the row says so
// and the result is 1, not 2, so the absence is reported without counting as a failure. In
// script-only mode the existence test is skipped and the column goes straight to AddColumn.
quint8 TMajBelvoran::AddOlderRightsColumn(const QString& table, const QString& column,
                                          const QString& type) {
    if (IsScriptOnly() || TableExists(table))
        return AddColumn(table, column, type);
    const int row = AddStatusRow(QStringLiteral(" Ajout d'une colonne : ") + table + u'.' + column);
    AddRowDetail(row, QStringLiteral("Table inexistante"));
    SetRowResult(row, 1);
    return 1;
}

// The statement has no WHERE, so each line of RES_PARAM receives the version. It is passed as
// two-digit text, such as "04".
quint8 TMajBelvoran::SetParamVersion(const QString& version) {
    return Execute(QStringLiteral("UPDATE RES_PARAM SET VERSIONBD = :pParam0"), {version}) ? 0 : 2;
}

// The order of the parts is fixed. The SCRUT_ tables must exist before the lists move into them,
// and SCRUT_CANDIDAT needs its new name and its CL_LS column before it is filled. ID_DL is dropped
// near the end because it is the candidates' link to their old list rows, which the move follows.
quint8 TMajBelvoran::UpdateToVersion4() {
    const int head = BeginStep(heading(4), 4);
    quint8 result = 0;
    // A list moves to the table of its ballot, whose key it needs: one without a ballot is
    // named, and the step changes nothing.
    if (!IsScriptOnly()) {
        const int row = AddStatusRow(QStringLiteral(" Contrôle des listes des scrutins"));
        std::vector<QVariantList> unbound;
        // The return value can be ignored: a failed read leaves unbound empty but sets result to
        // 2, and the test below stops the step for that case as well as for lists without a
        // ballot.
        ReadRows(row,
                 QStringLiteral("SELECT ID_DL, NM_DL, CD_DL FROM RES_DETAIL_LISTE WHERE ID_SC IS "
                                "NULL ORDER BY ID_DL"),
                 {}, 3, unbound, result);
        if (!unbound.empty()) {
            AddRowDetail(row, QString::number(unbound.size()) +
                                  QStringLiteral(" ligne(s) à corriger par l'administrateur avant "
                                                 "de relancer la mise à jour :"));
            for (const QVariantList& l : unbound)
                AddRowDetail(row,
                             QStringLiteral("RES_DETAIL_LISTE (liste sans scrutin) : ID_DL = ") +
                                 l.at(0).toString() + QStringLiteral(", NM_DL = ") +
                                 l.at(1).toString() + QStringLiteral(", CD_DL = ") +
                                 l.at(2).toString());
            result = 2;
        }
        // At this point result holds nothing but the outcome of the check, since no other part of
        // the step has run yet.
        SetRowResult(row, result);
        if (result == 2)
            return EndStep(head, result, QStringLiteral("01.40.04"), 4);
    }
    const QString N10 = TdbType::NumberType(10);
    const QString N3 = TdbType::NumberType(3);
    const QString N0 = TdbType::NumberType(0);
    const QString V50 = TdbType::VarCharType(50);
    const QString V100 = TdbType::VarCharType(100);
    const QString V150 = TdbType::VarCharType(150);
    const QString V255 = TdbType::VarCharType(255);
    const QString D = TdbType::DateTimeType();
    const QString LR = TdbType::LongRawType();

    // 1. The new tables, each with its key; the sequences only with a table created here.
    struct NewTable {
        const char* name;
        const char* key;
        // Passed as it stands to AddPrimaryKey. A pair such as "CL_LS, ID_SC" makes a row unique
        // within its ballot.
        const char* keyColumns;
        // initial and next are the first two arguments of SetStorage, written as sizes with a
        // unit.
        const char* initial;
        const char* next;
        bool sequence;
        std::vector<std::pair<const char*, QString>> columns; // "!" ends a NOT NULL column
    };
    // The columns named in keyColumns carry the "!" in each of these tables, because a primary key
    // column cannot be null. A column added to a key needs the mark too.
    const std::vector<NewTable> tables = {
        {"RES_IMAGES", "PK_RES_IMAGES", "ID_IMG", "1M", "512K", false,
         {{"ID_IMG!", N10}, {"NOM_IMG", V255}, {"IMAGE_IMG", LR}}},
        {"SCRUT_IMAGES", "PK_SCRUT_IMAGES", "ID_IMG, ID_SC", "1M", "512K", false,
         {{"ID_IMG!", N10}, {"ID_SC!", N3}, {"NOM_IMG", V255}, {"IMAGE_IMG", LR}}},
        {"SCRUT_LIST", "PK_SCRUT_LIST", "CL_LS, ID_SC", "2M", "1M", false,
         {{"CL_LS!", TdbType::NumberType(6)},
          {"ID_SC!", N3},
          {"CL_POL", TdbType::NumberType(4)},
          {"CD_LS", TdbType::VarCharType(20)},
          {"NM_LS", V150},
          {"NM_SUP_LS", V150},
          {"LISTE_LS", TdbType::NumberType(1)},
          {"COULEUR_LS", N10},
          {"ID_PHOTO_LS", N10},
          {"ID_VIGNETTE_LS", N10},
          {"CODE_DEPOT_LS", TdbType::VarCharType(3)}}},
        {"SCRUT_POL", "PK_SCRUT_POL", "CL_POL, ID_SC", "2M", "1M", false,
         {{"CL_POL!", TdbType::NumberType(4)},
          {"ID_SC!", N3},
          {"CL_TP", N3},
          {"CODE_POL", TdbType::VarCharType(20)},
          {"NM_POL", V150},
          {"ID_PHOTO_POL", N10},
          {"ID_VIGNETTE_POL", N10}}},
        {"SCRUT_TENDPOL", "PK_SCRUT_TENDPOL", "CL_TP, ID_SC", "128K", "64K", false,
         {{"CL_TP!", N3},
          {"ID_SC!", N3},
          {"CODE_TP", TdbType::VarCharType(20)},
          {"NM_TP", V150},
          {"COULEUR_TP", N10},
          {"RANG_TP", TdbType::NumberType(2)}}},
        {"SC_CONTEXT_CONFIG", "PK_SC_CONTEXT_CONFIG", "MJ_CONFIG_ID", "2M", "1M", true,
         {{"MJ_ACCESS_RIGHTS!", N0}, {"MJ_APP_ID!", N0},       {"MJ_CONFIG_ID!", N0},
          {"MJ_CONFIG_TYPE!", N0},   {"MJ_CONTENT", LR},       {"MJ_CTX_CLASS!", V50},
          {"MJ_CTX_NAME!", V50},     {"MJ_CDATE", D},          {"MJ_EXTERNAL_ID", N0},
          {"MJ_GROUP", N0},          {"MJ_HCODE!", N0},        {"MJ_DEFAULT_CONFIG!", N0},
          {"MJ_MDATE", D},           {"MJ_MODIFIED_BY!", N0},  {"MJ_NAME!", V100},
          {"MJ_OWNER!", N0},         {"MJ_RESERVED1", N0},     {"MJ_RESERVED2", V50},
          {"MJ_RESERVED3", D}}},
        {"SC_PRINT_TASK_DEF", "PK_SC_PRINT_TASK_DEF", "MJ_PRINT_TASK_DEF_ID", "1M", "512K", true,
         {{"MJ_ACCESS_RIGHTS!", N0},     {"MJ_RESERVED1", N0},      {"MJ_CONFIG_ID!", N0},
          {"MJ_CDATE", D},               {"MJ_END_DATE", D},        {"MJ_GROUP!", N0},
          {"MJ_HCODE!", N0},             {"MJ_STANDBY!", N0},       {"MJ_VISIBLE!", N0},
          {"MJ_LAST_EXEC_DATE", D},      {"MJ_MODEL_NAME!", V100},  {"MJ_MDATE", D},
          {"MJ_MODIFIED_BY!", N0},       {"MJ_NAME!", V100},        {"MJ_OWNER!", N0},
          {"MJ_PATTERN_STEP!", N0},      {"MJ_PATTERN_TYPE!", N0},  {"MJ_PRINT_TASK_DEF_ID!", N0},
          {"MJ_RESERVED2", V50},         {"MJ_RESERVED3", D},       {"MJ_START_DATE", D},
          {"MJ_SUB_FOLDER", V100},       {"MJ_VALIDITY_DAYS", N0}}},
        {"SC_PRINT_TASK_PARAM", "PK_SC_PRINT_TASK_PARAM", "MJ_PRINT_PARAM_ID", "512K", "256K",
         true,
         {{"MJ_NAME!", V50},
          {"MJ_PRINT_PARAM_ID!", N0},
          {"MJ_PRINT_TASK_DEF_ID!", N0},
          {"MJ_RESERVED1", N0},
          {"MJ_RESERVED2", V50},
          {"MJ_RESERVED3", D},
          {"MJ_VALUE", V100}}},
        {"SC_PRINTED_DOC", "PK_SC_PRINTED_DOC", "MJ_PRINTED_DOC_ID", "1M", "512K", true,
         {{"MJ_ACCESS_RIGHTS!", N0},    {"MJ_RESERVED1", N0},     {"MJ_CTX_NAME!", V50},
          {"MJ_CDATE", D},              {"MJ_RESERVED3", D},      {"MJ_DOC_FILE_NAME!", V150},
          {"MJ_GROUP!", N0},            {"MJ_HCODE!", N0},        {"MJ_PERSISTENT!", N0},
          {"MJ_VISIBLE!", N0},          {"MJ_MDATE", D},          {"MJ_MODIFIED_BY!", N0},
          {"MJ_OWNER!", N0},            {"MJ_DOC_PATH!", V255},   {"MJ_PRINT_DATE", D},
          {"MJ_PRINT_TASK_DEF_ID", N0}, {"MJ_PRINTED_DOC_ID!", N0}, {"MJ_RESERVED2", V50},
          {"MJ_STATUS!", N0},           {"MJ_DOC_SUB_PATH", V255}, {"MJ_TASK_NAME!", V100},
          {"MJ_VALIDITY_DATE", D}}},
    };
    for (const NewTable& nt : tables) {
        const QString name = QString::fromLatin1(nt.name);
        // A table already present is skipped whole: its columns are not compared with the list,
        // and neither its key nor its sequence is touched. After an interrupted run, this lets the
        // loop go on to the tables still to be made.
        if (TableExists(name))
            continue;
        TTable t(name);
        t.SetStorage(QString::fromLatin1(nt.initial), QString::fromLatin1(nt.next),
                     QStringLiteral("0"));
        for (const auto& [column, type] : nt.columns) {
            const QString c = QString::fromLatin1(column);
            // The mark is not part of the name: "ID_IMG!" is created as ID_IMG with NOT NULL,
            // while "NOM_IMG" is created as it is and accepts nulls.
            if (c.endsWith(u'!'))
                t.AddColumnConstraint(c.chopped(1), type, QStringLiteral(" NOT NULL"));
            else
                t.AddColumn(c, type);
        }
        const quint8 created = CreateTable(t);
        Combine(result, created);
        // Without the table, a key or a sequence would have nothing to serve. The failure is
        // already in result, and the loop goes on with the next table.
        if (created == 2)
            continue;
        Combine(result, AddPrimaryKey(name, QString::fromLatin1(nt.keyColumns),
                                      QString::fromLatin1(nt.key)));
        // The sequence is named after its table: SC_PRINTED_DOC gets SC_PRINTED_DOC_SEQ.
        if (nt.sequence)
            Combine(result, CreateSequence(name + QStringLiteral("_SEQ")));
    }
    AddProgress(10);

    // 2. The candidates under their new name and key.
    const QString candidates = QStringLiteral("SCRUT_CANDIDAT");
    const QString oldKey = QStringLiteral("PK_DETAIL_CANDIDAT");
    // The index is dropped while the table still has its old name; from the rename onwards the
    // table is addressed as SCRUT_CANDIDAT.
    Combine(result, DropIndex(QStringLiteral("IDX_RES_DETAIL_CANDIDAT"),
                              QStringLiteral("RES_DETAIL_CANDIDAT")));
    Combine(result, RenameTable(QStringLiteral("RES_DETAIL_CANDIDAT"), candidates));
    // A table has a single primary key, so the old one must go before the key on ID_DC and ID_SC
    // can be added.
    Combine(result, DropConstraint(candidates, oldKey));
    // Where the key's index went with the constraint there is nothing left to drop.
    if (IsScriptOnly() || IndexExists(candidates, oldKey))
        Combine(result, DropIndex(oldKey, candidates));
    Combine(result,
            AddPrimaryKey(candidates, QStringLiteral("ID_DC, ID_SC"), QStringLiteral("PK_SCRUT_CANDIDAT")));
    AddProgress(10);

    // 3. The new columns; 4. the party image as binary.
    const QString N4 = TdbType::NumberType(4);
    const QString N6 = TdbType::NumberType(6);
    const QString V4 = TdbType::VarCharType(4);
    // Used for POS_X_B and POS_Y_B, which UpdateToVersion5 drops and creates again as text.
    const QString DEC = TdbType::DecimalType(20, 5);
    Combine(result, AddOlderRightsColumn(QStringLiteral("APPLI"), QStringLiteral("VERSION_PRG"),
                                         TdbType::VarCharType(8)));
    Combine(result, AddOlderRightsColumn(QStringLiteral("APPLI"), QStringLiteral("VERSION_BD"),
                                         TdbType::VarCharType(2)));
    // Some of these columns are filled later in the step: CL_LS in its four tables by
    // MoveListsToBallotTables, and CR_CODE of RES_BUREAUX by FillBureauConstituencies. CL_LS has
    // the same type here as in SCRUT_LIST, so that a list key fits wherever it is copied. The
    // SCRUT_CANDIDAT entries depend on the rename above.
    const std::vector<std::tuple<const char*, const char*, QString>> columns = {
        {"CALC_DETAIL_LISTE", "CL_LS", N6},
        {"CALC_PAR_BV", "CODE_SUBDIV_C", V4},
        {"CALC_PAR_BV", "CR_CODE_SUBDIV", V4},
        {"CALC_REPART", "CL_LS", N6},
        {"CALC_REPART", "NB_SIEGES_CC_REP", N4},
        {"CALC_REPART", "NB_SIEGES_E1_CC_REP", N4},
        {"CALC_REPART", "NB_SIEGES_E2_CC_REP", N4},
        {"ELEMENTS", "DESC_NI", V255},
        {"RES_BUREAUX", "POS_X_B", DEC},
        {"RES_BUREAUX", "POS_Y_B", DEC},
        {"RES_BUREAUX", "CR_CODE", TdbType::NumberType(2)},
        {"RES_CANDIDAT", "POS_CC_D", N3},
        {"RES_CANDIDAT", "ID_PHOTO_D", N10},
        {"RES_CANDIDAT", "ID_VIGNETTE_D", N10},
        {"RES_CANTONS", "CODE_SUBDIV_C", V4},
        {"RES_CIRCONSCRIPTIONS", "CR_CODE_SUBDIV", V4},
        {"RES_DETAIL_LISTE", "CL_LS", N6},
        {"RES_LISTE", "CODE_DEPOT_LS", TdbType::VarCharType(3)},
        {"RES_LISTE", "ID_PHOTO_LS", N10},
        {"RES_LISTE", "ID_VIGNETTE_LS", N10},
        {"RES_PAR_BV", "POS_X_B", DEC},
        {"RES_PAR_BV", "POS_Y_B", DEC},
        {"RES_PAR_BV", "CODE_SUBDIV_C", V4},
        {"RES_PAR_BV", "CR_CODE_SUBDIV", V4},
        {"RES_PARAM", "IP_SERVEUR", TdbType::VarCharType(20)},
        {"RES_PARAM", "PORT_SERVEUR", TdbType::NumberType(5)},
        {"RES_PARAM", "INSTANCE_ORACLE", TdbType::VarCharType(30)},
        {"RES_POL", "ID_PHOTO_POL", N10},
        {"RES_POL", "ID_VIGNETTE_POL", N10},
        {"RES_SCRUTIN", "SIEGES_CC_SC", N4},
        {"RES_TENDPOL", "COULEUR_TP", N10},
        {"RES_TENDPOL", "RANG_TP", TdbType::NumberType(2)},
        {"SCRUT_CANDIDAT", "CL_LS", N6},
        {"SCRUT_CANDIDAT", "POS_CC_DC", N3},
        {"SCRUT_CANDIDAT", "ID_PHOTO_DC", N10},
        {"SCRUT_CANDIDAT", "ID_VIGNETTE_DC", N10},
    };
    for (const auto& [table, column, type] : columns) {
        const QString t = QString::fromLatin1(table);
        const QString c = QString::fromLatin1(column);
        // Of the tables in this list, ELEMENTS alone may be absent without counting as a failure.
        Combine(result, t == QLatin1String("ELEMENTS") ? AddOlderRightsColumn(t, c, type)
                                                       : AddColumn(t, c, type));
    }
    Combine(result, ModifyColumnType(QStringLiteral("RES_POL"), QStringLiteral("IMAGE_POL"),
                                     TdbType::BlobType()));
    AddProgress(20);

    // 5. The community council's seat editions.
    static const char* const seats[][4] = {
        {"RES_SIEGES_CC", "RESULTAT", "Attribution des sièges pour le conseil communautaire",
         "L_SIEGES_CC.ETA"},
        {"E1_SIEGES_CC", "ESTIM 1",
         "Attribution des sièges 1ère estimation pour le conseil communautaire",
         "L_SIEGE1_CC.ETA"},
        {"E2_SIEGES_CC", "ESTIM 2",
         "Attribution des sièges 2ème estimation pour le conseil communautaire",
         "L_SIEGE2_CC.ETA"},
        {"RES_DETSIE_CC", "RESULTAT",
         "Attribution des sièges détail du calcul pour le conseil communautaire",
         "L_RESDET_CC.ETA"},
        {"E1_DETSIE_CC", "ESTIM 1",
         "Attribution des sièges détail du calcul E1 pour le conseil communautaire",
         "L_E1DET_CC.ETA"},
        {"E2_DETSIE_CC", "ESTIM 2",
         "Attribution des sièges détail du calcul E2 pour le conseil communautaire",
         "L_E2DET_CC.ETA"},
    };
    // The array order differs from the parameter order: e[1] is the type and goes after the label
    // e[2] and the file e[3]. The labels hold accented letters, hence fromUtf8 where the plain
    // table names use fromLatin1.
    for (const auto& e : seats)
        Combine(result, AddEdition(QStringLiteral("SIEGES"), QString::fromUtf8(e[0]),
                                   QString::fromUtf8(e[2]), QString::fromUtf8(e[3]),
                                   QString::fromUtf8(e[1]), QStringLiteral("4")));

    // 6. The closing and export right for the administrators.
    const QString right = QStringLiteral("RES_0420");
    Combine(result, AddRight(right, QStringLiteral("Clôture/Exportation des données")));
    // Runs whatever AddRight returned, so the longer wording, ending in "au format préfecture", is
    // the one requested last.
    Combine(result, UpdateRightDescription(
                        right, QStringLiteral("Clôture/Exportation des données au format préfecture")));
    Combine(result, AddRightToOwnGroups(QStringLiteral("RES_ADMIN"), right));
    AddProgress(10);

    // 7, 8. Lists, parties and tendencies per ballot; the stations' constituencies. Their
    // results join the earlier ones, so that an incomplete schema never gets the version.
    Combine(result, MoveListsToBallotTables());
    AddProgress(30);
    Combine(result, FillBureauConstituencies());

    // 9, 10. The candidates whose list was not found keep no trace of it once ID_DL goes: they
    // are named, for someone to set their list.
    if (!IsScriptOnly() && ColumnExists(candidates, QStringLiteral("ID_DL"))) {
        const int row = AddStatusRow(QStringLiteral(" Candidats sans liste retrouvée"));
        // A result of its own keeps the status of this row apart from what earlier parts of the
        // step have gathered; it joins the common result afterwards.
        quint8 named = 0;
        std::vector<QVariantList> lost;
        // A candidate whose ID_DL is 0 or negative is named as well, because
        // MoveListsToBallotTables skips such ids and leaves its CL_LS null.
        if (ReadRows(row,
                     QStringLiteral("SELECT ID_DC, ID_SC, ID_DL FROM SCRUT_CANDIDAT WHERE CL_LS IS "
                                    "NULL AND ID_DL IS NOT NULL ORDER BY ID_SC, ID_DC"),
                     {}, 3, lost, named) &&
            !lost.empty()) {
            AddRowDetail(row, QString::number(lost.size()) +
                                  QStringLiteral(" candidat(s) dont la liste est à renseigner :"));
            for (const QVariantList& c : lost)
                AddRowDetail(row, QStringLiteral("SCRUT_CANDIDAT (candidat sans liste retrouvée) "
                                                 ": ID_DC = ") +
                                      c.at(0).toString() + QStringLiteral(", ID_SC = ") +
                                      c.at(1).toString() + QStringLiteral(", ID_DL = ") +
                                      c.at(2).toString());
            // Candidates without a list call for attention but are no failure, hence 1. The old
            // ID_DL is printed in the row because the column disappears just below.
            named = 1;
        }
        SetRowResult(row, named);
        Combine(result, named);
    }
    Combine(result, DropColumn(candidates, QStringLiteral("ID_DL")));
    Combine(result, SetParamVersion(QStringLiteral("04")));
    return EndStep(head, result, QStringLiteral("01.40.04"), 4);
}

// Works in three passes, each reading what the one before has written: lists from RES_DETAIL_LISTE
// into SCRUT_LIST, their parties into SCRUT_POL, then the parties' tendencies into SCRUT_TENDPOL.
// The list pass also writes the new key CL_LS back to the detail, calculation and candidate
// tables. A failed statement sets result to 2, and the loops carry on with the next item.
quint8 TMajBelvoran::MoveListsToBallotTables() {
    quint8 result = 0;
    std::vector<QVariantList> rows;
    // Each list looks its rows up by columns a site keeps no index on: an index each for the
    // run keeps the step linear in its lists.
    struct RunIndex {
        const char* Name;
        const char* Table;
        const char* Columns;
    };
    // The columns are those used in the WHERE clauses below. IDX_RES4_CANDIDAT covers ID_DL, which
    // the calling step drops after this method returns; the index must not outlive the method,
    // since SQLite refuses to drop an indexed column.
    static const RunIndex runIndex[] = {
        {"IDX_RES4_DETAIL_LISTE", "RES_DETAIL_LISTE", "ID_SC, NM_DL"},
        {"IDX_RES4_CALC_DETAIL", "CALC_DETAIL_LISTE", "ID_SC, NM_CDL"},
        {"IDX_RES4_CALC_REPART", "CALC_REPART", "ID_SC, CD_REP"},
        {"IDX_RES4_LISTE", "RES_LISTE", "NM_LS"},
        {"IDX_RES4_CANDIDAT", "SCRUT_CANDIDAT", "ID_DL"}};
    TWorkIndexes work(*this, TWorkIndexOptions{.OnlyExistingTables = true});
    // Other databases get no work index here. On PostgreSQL, each index added is followed by
    // ANALYZE, which refreshes the statistics its planner uses; the outcome of ANALYZE does not
    // enter result.
    if (Kind() == ado::tbSQLite || Kind() == ado::tbPostGre)
        for (const RunIndex& i : runIndex)
            if (work.Add(QLatin1String(i.Name), QLatin1String(i.Table), QLatin1String(i.Columns)) &&
                Kind() == ado::tbPostGre)
                ExecuteSql(QStringLiteral("ANALYZE ") + QLatin1String(i.Table));

    int row = AddStatusRow(QStringLiteral(" Récupération des données dans SCRUT_LISTE"));
    // Ordered so that the list keys follow the ballots.
    ReadRows(row,
             QStringLiteral("SELECT DISTINCT ID_SC, NM_DL, CD_DL, NM_SUP_DL, LISTE_DL, COULEUR_DL "
                            "FROM RES_DETAIL_LISTE ORDER BY ID_SC, NM_DL, CD_DL"),
             {}, 6, rows, result);
    // Same order as six below, which is not the order of the SELECT above: there NM_SUP_DL comes
    // fourth, here it comes last. The computed list names the matching columns of
    // CALC_DETAIL_LISTE, so the three must change together.
    const QStringList detail{QStringLiteral("ID_SC"),    QStringLiteral("NM_DL"),
                             QStringLiteral("CD_DL"),    QStringLiteral("LISTE_DL"),
                             QStringLiteral("COULEUR_DL"), QStringLiteral("NM_SUP_DL")};
    const QStringList computed{QStringLiteral("ID_SC"),     QStringLiteral("NM_CDL"),
                               QStringLiteral("CD_CDL"),    QStringLiteral("LISTE_CDL"),
                               QStringLiteral("COULEUR_CDL"), QStringLiteral("NM_SUP_CDL")};
    int key = 0;
    for (const QVariantList& l : rows) {
        // The numbering starts at 1 and runs on across ballots: two lists in the first ballot and
        // one in the second get the keys 1, 2 and 3. A failed insert still uses up its number.
        ++key;
        const QVariant ballot = l.at(0), name = l.at(1), code = l.at(2), sup = l.at(3),
                       kind = l.at(4), colour = l.at(5);
        // Stays 0 when the list has no name or RES_LISTE does not know it. The party pass selects
        // CL_POL > 0, so such a list brings no party. Where several lines have the same name, the
        // first one returned counts.
        QVariant party = 0;
        std::vector<QVariantList> parties;
        if (!isNull(name) &&
            ReadRows(row, QStringLiteral("SELECT CL_POL FROM RES_LISTE WHERE NM_LS = :pParam0"),
                     {name}, 1, parties, result) &&
            !parties.empty())
            party = parties.front().at(0);
        if (!Execute(QStringLiteral("INSERT INTO SCRUT_LIST (CL_LS, ID_SC, CL_POL, CD_LS, NM_LS, "
                                    "NM_SUP_LS, LISTE_LS, COULEUR_LS) VALUES (:pParam0, :pParam1, "
                                    ":pParam2, :pParam3, :pParam4, :pParam5, :pParam6, :pParam7)"),
                     {key, ballot, party, code, name, sup, kind, colour}))
            result = 2;
        // These six values identify a group of detail rows, just as SELECT DISTINCT formed it.
        // Leaving one out would let two lists of a ballot claim the same rows.
        const QVariantList six{ballot, name, code, kind, colour, sup};
        // The key goes in first as :pParam0, so matching() numbers the conditions from :pParam1.
        QVariantList bound{key};
        const QString where = matching(detail, six, bound);
        if (!Execute(QStringLiteral("UPDATE RES_DETAIL_LISTE SET CL_LS = :pParam0 WHERE ") + where,
                     bound))
            result = 2;
        QVariantList boundCalc{key};
        if (!Execute(QStringLiteral("UPDATE CALC_DETAIL_LISTE SET CL_LS = :pParam0 WHERE ") +
                         matching(computed, six, boundCalc),
                     boundCalc))
            result = 2;
        // CALC_REPART is matched on the ballot and the list code alone; a null code becomes CD_REP
        // IS NULL.
        QVariantList boundRepart{key};
        if (!Execute(QStringLiteral("UPDATE CALC_REPART SET CL_LS = :pParam0 WHERE ") +
                         matching({QStringLiteral("ID_SC"), QStringLiteral("CD_REP")},
                                  {ballot, code}, boundRepart),
                     boundRepart))
            result = 2;

        // The candidates of the list's detail rows, by batches of ids.
        QVariantList whereValues;
        // Built again rather than taken from where: this SELECT has no key in front, so its
        // placeholders must start at :pParam0.
        const QString idWhere = matching(detail, six, whereValues);
        std::vector<QVariantList> ids;
        ReadRows(row, QStringLiteral("SELECT ID_DL FROM RES_DETAIL_LISTE WHERE ") + idWhere,
                 whereValues, 1, ids, result);
        QVariantList batch;
        // Sends the gathered ids in one UPDATE. The early return avoids an empty "IN ()", which
        // many databases reject, and batching keeps the number of parameters bounded.
        const auto flush = [&] {
            if (batch.isEmpty())
                return;
            QStringList marks;
            // Numbered from 1 because :pParam0 is the list key: the ids 11 and 12 give "IN
            // (:pParam1, :pParam2)" with the values {key, 11, 12}.
            for (int i = 0; i < batch.size(); ++i)
                marks << QStringLiteral(":pParam%1").arg(i + 1);
            QVariantList values{key};
            values << batch;
            if (!Execute(QStringLiteral("UPDATE SCRUT_CANDIDAT SET CL_LS = :pParam0 WHERE ID_DL "
                                        "IN (") +
                             marks.join(QStringLiteral(", ")) + u')',
                         values))
                result = 2;
            // Emptied after a failure too, so that the ids of a rejected batch are not sent again
            // with the next one.
            batch.clear();
        };
        for (const QVariantList& id : ids) {
            // Null, zero and negative ids are left out; text that is not a number converts to 0
            // and is left out as well.
            if (isNull(id.at(0)) || id.at(0).toLongLong() <= 0)
                continue;
            batch << id.at(0).toLongLong();
            // Equality is enough, since the batch grows by one id at a time and is emptied as soon
            // as it is full.
            if (batch.size() == CandidateBatch)
                flush();
        }
        // Sends the remainder: with one id more than CandidateBatch, the loop sends a full batch
        // and this call the last id.
        flush();
    }
    SetRowResult(row, result);

    row = AddStatusRow(QStringLiteral(" Récupération des données dans SCRUT_POL"));
    // Several lists of a ballot can share a party, and DISTINCT reduces them to one line, as the
    // key on CL_POL and ID_SC requires. Two lists of party 5 in ballot 1 give a single row (1, 5).
    ReadRows(row,
             QStringLiteral("SELECT DISTINCT ID_SC, CL_POL FROM SCRUT_LIST WHERE CL_POL > 0 ORDER BY "
                            "ID_SC, CL_POL"),
             {}, 2, rows, result);
    for (const QVariantList& p : rows) {
        std::vector<QVariantList> found;
        // A party missing from RES_POL is passed over without changing result, whereas a failed
        // read has already set it to 2.
        if (!ReadRows(row,
                      QStringLiteral("SELECT CL_TP, CODE_POL, NM_POL FROM RES_POL WHERE CL_POL = "
                                     ":pParam0"),
                      {p.at(1)}, 3, found, result) ||
            found.empty())
            continue;
        const QVariantList& f = found.front();
        // p holds the ballot first and the party second, so the two are swapped for the column
        // order. The copied CL_TP is what the tendency pass reads next.
        if (!Execute(QStringLiteral("INSERT INTO SCRUT_POL (CL_POL, ID_SC, CL_TP, CODE_POL, NM_POL) "
                                    "VALUES (:pParam0, :pParam1, :pParam2, :pParam3, :pParam4)"),
                     {p.at(1), p.at(0), f.at(0), f.at(1), f.at(2)}))
            result = 2;
    }
    // The three passes share result, so a failure among the lists also shows on the rows for
    // parties and tendencies.
    SetRowResult(row, result);

    row = AddStatusRow(QStringLiteral(" Récupération des données dans SCRUT_TENDPOL"));
    // Starts from SCRUT_POL, not RES_POL, so a party passed over above brings no tendency into its
    // ballot.
    ReadRows(row,
             QStringLiteral("SELECT DISTINCT ID_SC, CL_TP FROM SCRUT_POL WHERE CL_TP > 0 ORDER BY "
                            "ID_SC, CL_TP"),
             {}, 2, rows, result);
    for (const QVariantList& t : rows) {
        std::vector<QVariantList> found;
        if (!ReadRows(row,
                      QStringLiteral("SELECT CODE_TP, NM_TP FROM RES_TENDPOL WHERE CL_TP = :pParam0"),
                      {t.at(1)}, 2, found, result) ||
            found.empty())
            continue;
        const QVariantList& f = found.front();
        // COULEUR_TP and RANG_TP are not copied: RES_TENDPOL receives these two columns in this
        // same step.
        if (!Execute(QStringLiteral("INSERT INTO SCRUT_TENDPOL (CL_TP, ID_SC, CODE_TP, NM_TP) "
                                    "VALUES (:pParam0, :pParam1, :pParam2, :pParam3)"),
                     {t.at(1), t.at(0), f.at(0), f.at(1)}))
            result = 2;
    }
    SetRowResult(row, result);
    return result;
}

// Copies to each polling station the constituency code of its canton. The pairs are read in full
// first, then written one station at a time: the pair (2, 15) sets CR_CODE to 2 where CL_B is 15.
// A station whose canton is not found is absent from the join and keeps its CR_CODE as it was. The
// column must already have been added to RES_BUREAUX.
quint8 TMajBelvoran::FillBureauConstituencies() {
    quint8 result = 0;
    const int row =
        AddStatusRow(QStringLiteral(" Récupération des circonscriptions dans RES_BUREAUX"));
    std::vector<QVariantList> pairs;
    ReadRows(row,
             QStringLiteral("SELECT DISTINCT C.CR_CODE, B.CL_B FROM RES_BUREAUX B, RES_CANTONS C "
                            "WHERE B.CL_C = C.CL_C"),
             {}, 2, pairs, result);
    for (const QVariantList& p : pairs)
        if (!Execute(QStringLiteral("UPDATE RES_BUREAUX SET CR_CODE = :pParam0 WHERE CL_B = "
                                    ":pParam1"),
                     {p.at(0), p.at(1)}))
            result = 2;
    // The row shows a failure; a success leaves it as it is.
    if (result == 2)
        SetRowResult(row, result);
    return result;
}

// Adds the blank-vote columns, changes the type of ID_RES and turns the station positions into
// text. It takes for granted the POS_X_B and POS_Y_B columns that version 4 added.
quint8 TMajBelvoran::UpdateToVersion5() {
    const int head = BeginStep(heading(5), 5);
    quint8 result = 0;
    const QString N5 = TdbType::NumberType(5);
    const QString P = TdbType::DecimalType(5, 2);
    const std::vector<std::tuple<const char*, const char*, QString>> blanks = {
        {"CALC_PAR_BV", "NB_BLANCS_CL", N5},         {"CALC_PAR_BV", "NB_BLANCS_P_CL", P},
        {"CALC_PAR_BV", "NB_BLANCS_E1_CL", N5},      {"CALC_PAR_BV", "NB_BLANCS_E1_P_CL", P},
        {"CALC_PAR_BV", "NB_BLANCS_E2_CL", N5},      {"CALC_PAR_BV", "NB_BLANCS_E2_P_CL", P},
        {"CALC_PAR_BV_CUM", "BLANCS_CC", TdbType::NumberType(7)},
        {"CALC_PAR_BV_CUM", "BLANCS_P_CC", P},       {"RES_PAR_BV", "NB_BLANCS_R", N5},
        {"RES_PAR_BV", "NB_BLANCS_BIS_R", N5},       {"RES_PAR_BV", "NB_BLANCS_E1_R", N5},
        {"RES_PAR_BV", "NB_BLANCS_E1_BIS_R", N5},    {"RES_PAR_BV", "NB_BLANCS_E2_R", N5},
        {"RES_PAR_BV", "NB_BLANCS_E2_BIS_R", N5},    {"RES_SCRUTIN", "BLANCS_SC", TdbType::NumberType(1)},
    };
    for (const auto& [table, column, type] : blanks)
        Combine(result, AddColumn(QString::fromLatin1(table), QString::fromLatin1(column), type));
    AddProgress(30);
    // ID_RES gets the same type in these six tables, so that a value accepted by one fits in the
    // others.
    for (const char* table : {"CALC_DETAIL_LISTE", "CALC_PAR_BV", "CALC_PAR_BV_CUM",
                              "RES_DETAIL_LISTE", "RES_IMPAUTO", "RES_PAR_BV"})
        Combine(result, ModifyColumnType(QString::fromLatin1(table), QStringLiteral("ID_RES"),
                                         TdbType::NumberType(6)));
    AddProgress(30);
    // The positions become text; their former numbers are not kept.
    for (const char* table : {"RES_BUREAUX", "RES_PAR_BV"})
        for (const char* column : {"POS_X_B", "POS_Y_B"})
            Combine(result, DropColumn(QString::fromLatin1(table), QString::fromLatin1(column)));
    // Adding has to wait for the loop above, because a column name cannot occur twice in a table.
    for (const char* table : {"RES_BUREAUX", "RES_PAR_BV"})
        for (const char* column : {"POS_X_B", "POS_Y_B"})
            Combine(result, AddColumn(QString::fromLatin1(table), QString::fromLatin1(column),
                                      TdbType::VarCharType(100)));
    // There is no WHERE, so existing ballots all start at 0 rather than null. This must follow the
    // loop that adds BLANCS_SC.
    if (!ExecuteSql(QStringLiteral("UPDATE RES_SCRUTIN SET BLANCS_SC = 0")))
        result = 2;
    Combine(result, SetParamVersion(QStringLiteral("05")));
    return EndStep(head, result, QStringLiteral("01.50.05"), 5);
}

// Changes no table structure: it adds report editions and records the version. As AddEdition
// passes over known codes, a second run leaves the editions already present as they are.
quint8 TMajBelvoran::UpdateToVersion6() {
    const int head = BeginStep(heading(6), 6);
    quint8 result = 0;
    // Each line holds the code, type, label and file, the same layout as the seat editions of
    // version 4.
    static const char* const editions[][4] = {
        {"RES_L_CIRC", "RESULTAT", "Liste des circonscriptions", "L_CIRC.ETA"},
        {"RES_L_CANT", "RESULTAT", "Liste des cantons", "L_CANT.ETA"},
        {"RES_L_BV", "RESULTAT", "Liste des bureaux", "L_BV.ETA"},
        {"RES_L_POL", "RESULTAT", "Liste des partis politiques", "L_POL.ETA"},
        {"RES_L_CAND", "RESULTAT", "Liste des candidats", "L_CAND.ETA"},
        {"RES_L_LISTE", "RESULTAT", "Liste des listes", "L_LISTE.ETA"},
        {"RES_L_SCRUTIN", "RESULTAT", "Liste des scrutins", "L_SCRUTIN.ETA"},
        {"RES_L_INSCR", "RESULTAT", "Liste des inscrits", "L_INSCR.ETA"},
        {"RES_L_RECHBV", "RESULTAT", "Recherche des bureaux de vote", "L_RECHBV.ETA"},
        {"RES_F_DEPOUIL", "DEFINITIF", "Feuille de dépouillement", "DEPOUIA4.ETA"},
    };
    for (const auto& e : editions) {
        Combine(result, AddEdition(QStringLiteral("PARAM"), QString::fromUtf8(e[0]),
                                   QString::fromUtf8(e[2]), QString::fromUtf8(e[3]),
                                   QString::fromUtf8(e[1]), QStringLiteral("1")));
        // Ten editions at 8 each make 80, the same total as the 10, 10, 20, 10 and 30 of version
        // 4. Adding an edition changes the sum.
        AddProgress(8);
    }
    Combine(result, SetParamVersion(QStringLiteral("06")));
    return EndStep(head, result, QStringLiteral("03.00.00"), 6);
}

} // namespace dbupgrade
