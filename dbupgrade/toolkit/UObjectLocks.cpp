/*
 * Creates two groups of database tables, one for object locks and one for editions, through a
 * single updater pointer held in this unit. A caller records that updater first; both creation
 * routines return 2 at once when it is null. Both fold the result of each creation step into one
 * code with TMaj::CombineResults, and a table that is checked for and found is left as it is. The
 * editions tables come from a static list of specifications, whose order matters because later
 * tables refer to earlier ones.
 */
#include "UObjectLocks.h"

#include "UDbType.h"
#include "UMaj.h"
#include "UTable.h"
#include "UTableSpec.h"

namespace dbupgrade {

namespace {
// Plain pointer that this unit does not delete: the updater must stay alive as long as a creation
// routine may run with it.
TMaj* shared = nullptr;

// The list is built once, on the first call. Its order is a rule: a table named in a foreign key
// stands before the table that refers to it. For example EDT_EDITION_SCN needs both EDT_EDITIONS
// and EDT_SCENARIO, so it comes after them, and EDT_DOMAINS, which also refers to itself, precedes
// the two _DOM link tables. EDT_EDITIONS must stay in front because CreateEditionTables treats the
// first element apart. The link tables give nullptr where the others name a key column, and leave
// out the last field.
const std::vector<TTableSpec>& editionTables() {
    static const std::vector<TTableSpec> tables = {
        {"EDT_EDITIONS",
         {{"ID_EDITION", 'N', 10, true},
          {"ID_APPLI", 'N', 10, true},
          {"ID_SITE", 'N', 10, false},
          {"CD_EDT", 'V', 30, false},
          {"NM_EDT", 'V', 100, false},
          {"DESC_EDT", 'V', 255, false},
          {"IMPR_DFT", 'V', 100, false},
          {"BAC_DFT", 'V', 100, false},
          {"NBR_DFT", 'N', 2, false},
          {"ETA_NAME", 'V', 100, false},
          {"ETA_FILE", 'B', 0, false},
          {"USE_LOGO", 'N', 1, false},
          {"MODE_DFT", 'N', 2, false},
          {"STATUT", 'N', 2, false},
          {"TYPE_DOC", 'V', 1, false},
          {"USE_SUIVI", 'N', 1, false},
          {"NXT_NUMSUIVI", 'N', 10, false},
          {"USE_COURRIER", 'N', 1, false}},
         "ID_EDITION",
         {{"FK_EDT_APPLI", "ID_APPLI", "VQ_APPLI", "ID_APPLI"},
          {"FK_EDT_SITE", "ID_SITE", "VQ_SITE", "ID_SITE"}},
         {{"IDX_EDT_APPLI", "ID_APPLI"}, {"IDX_EDT_SITE", "ID_SITE"}},
         "50M",
         "10M",
         "PK_EDITIONS"},
        {"EDT_CONDITION",
         {{"ID_CONDITION", 'N', 10, true},
          {"ID_EDITION", 'N', 10, false},
          {"KEY_A", 'V', 2000, false},
          {"KEY_B", 'V', 2000, false},
          {"OP_COMPARAISON", 'N', 2, false},
          {"ORD", 'N', 2, false},
          {"OP_RELATION", 'N', 2, false},
          {"TYPEKEY_B", 'N', 1, false},
          {"EMPTYKEY_B", 'N', 1, false}},
         "ID_CONDITION",
         {{"FK_EDT_CONDITION", "ID_EDITION", "EDT_EDITIONS", "ID_EDITION"}},
         {{"IDX_COND_EDT", "ID_EDITION"}},
         "5M",
         "1M",
         "PK_EDT_CONDITION"},
        {"EDT_SCENARIO",
         {{"ID_SCENARIO", 'N', 10, true},
          {"ID_APPLI", 'N', 10, true},
          {"ID_SITE", 'N', 10, false},
          {"NM_SCN", 'V', 100, false},
          {"DESC_SCN", 'V', 255, false}},
         "ID_SCENARIO",
         {{"FK_EDT_SCN_APPLI", "ID_APPLI", "VQ_APPLI", "ID_APPLI"},
          {"FK_EDT_SCN_SITE", "ID_SITE", "VQ_SITE", "ID_SITE"}},
         {{"IDX_SCN_APPLI", "ID_APPLI"}, {"IDX_SCN_SITE", "ID_SITE"}},
         "5M",
         "1M",
         "PK_SCENARIO"},
        {"EDT_EDITION_SCN",
         {{"ID_SCENARIO", 'N', 10, true},
          {"ID_EDITION", 'N', 10, false},
          {"IMPR_DFT", 'V', 100, false},
          {"BAC_DFT", 'V', 100, false},
          {"MODE_DFT", 'N', 2, false},
          {"NBR_DFT", 'N', 2, false}},
         nullptr,
         {{"FK_EDT_SCN_EDITONS", "ID_EDITION", "EDT_EDITIONS", "ID_EDITION"},
          {"FK_EDT_SCN_SCENARIO", "ID_SCENARIO", "EDT_SCENARIO", "ID_SCENARIO"}},
         {{"IDX_EDT_SCN", "ID_EDITION"}, {"IDX_SCN_EDT", "ID_SCENARIO"}},
         "5M",
         "1M"},
        {"EDT_DOMAINS",
         {{"ID_DOMAIN", 'N', 10, true},
          {"ID_APPLI", 'N', 10, true},
          {"ID_PRT_DOMAIN", 'N', 10, false},
          {"CD_DOMAIN", 'V', 30, false},
          {"NM_DOMAIN", 'N', 10, false}},
         "ID_DOMAIN",
         {{"FK_EDT_DOMAIN_APPLI", "ID_APPLI", "VQ_APPLI", "ID_APPLI"},
          {"FK_EDT_DOMAIN_PARENT", "ID_PRT_DOMAIN", "EDT_DOMAINS", "ID_DOMAIN"}},
         {{"IDX_EDT_DOM_APPLI", "ID_APPLI"}, {"IDX_EDT_DOM_PARENT", "ID_PRT_DOMAIN"}},
         "5M",
         "1M",
         "PK_EDT_DOMAINS"},
        {"EDT_EDITION_DOM",
         {{"ID_DOMAIN", 'N', 10, true}, {"ID_EDITION", 'N', 10, true}},
         nullptr,
         {{"FK_EDT_DOM_DOMAIN", "ID_DOMAIN", "EDT_DOMAINS", "ID_DOMAIN"},
          {"FK_EDT_DOM_EDITION", "ID_EDITION", "EDT_EDITIONS", "ID_EDITION"}},
         {{"IDX_EDT_DOM_DOM", "ID_DOMAIN"}, {"IDX_EDT_DOM_EDT", "ID_EDITION"}},
         "5M",
         "1M"},
        {"EDT_SCENARIO_DOM",
         {{"ID_DOMAIN", 'N', 10, true}, {"ID_SCENARIO", 'N', 10, true}},
         nullptr,
         {{"FK_SCN_DOM_DOMAIN", "ID_DOMAIN", "EDT_DOMAINS", "ID_DOMAIN"},
          {"FK_SCN_DOM_SCENARIO", "ID_SCENARIO", "EDT_SCENARIO", "ID_SCENARIO"}},
         {{"IDX_SCN_DOM_DOM", "ID_DOMAIN"}, {"IDX_SCN_DOM_SCN", "ID_SCENARIO"}},
         "5M",
         "1M"},
    };
    return tables;
}

} // namespace

// Replaces any earlier updater. Passing null makes both creation routines return 2 until another
// one is recorded.
void SetSharedLogUpdater(TMaj* updater) {
    shared = updater;
}
TMaj* SharedLogUpdater() {
    return shared;
}

unsigned char CreateObjectLocksTable() {
    if (!shared)
        return 2;
    TMaj& m = *shared;
    // The row is added before the work starts and its number kept, so that the final result can be
    // set on that same row, also when the table is already there and the result stays 0.
    const int row = TMaj::AddStatusRow(
        QStringLiteral(" Création de la table de gestion des accès concurrents"));
    quint8 result = 0;
    // The indexes belong to the same branch as the table: when VQ_OBJ_LOCKS exists, neither is
    // created or checked.
    if (!m.TableExists(QStringLiteral("VQ_OBJ_LOCKS"))) {
        TTable def(QStringLiteral("VQ_OBJ_LOCKS"));
        def.AddColumnConstraint(QStringLiteral("WHAT_ID"), m.NumberType(20),
                                QStringLiteral("NOT NULL"));
        def.AddColumnConstraint(QStringLiteral("WHO_ID"), m.VarCharType(100),
                                QStringLiteral("NOT NULL"));
        def.AddColumn(QStringLiteral("LOCK_AT"), m.NumberType(20));
        def.SetStorage(QStringLiteral("50M"), QStringLiteral("25M"), QStringLiteral("0"));
        // Unlike the loop in CreateEditionTables, nothing stops after a failure here: both index
        // creations are tried whatever CreateTable gave, and the three results are combined.
        result = m.CreateTable(def);
        result = TMaj::CombineResults(result, m.CreateIndex(QStringLiteral("IDX_OBJ_LOCKS_WHAT"),
                                                            QStringLiteral("VQ_OBJ_LOCKS"),
                                                            QStringLiteral("WHAT_ID")));
        result = TMaj::CombineResults(result, m.CreateIndex(QStringLiteral("IDX_OBJ_LOCKS_WHO"),
                                                            QStringLiteral("VQ_OBJ_LOCKS"),
                                                            QStringLiteral("WHO_ID")));
    }
    TMaj::SetRowResult(row, result);
    return result;
}

unsigned char CreateEditionTables() {
    if (!shared)
        return 2;
    TMaj& m = *shared;
    const auto& tables = editionTables();
    // Stays 0 when EDT_EDITIONS already exists, so the loop below then runs as if its creation had
    // succeeded.
    quint8 result = 0;
    // An existing first table is left alone; the others are attempted in any case.
    if (!m.TableExists(QLatin1String(tables.front().name)))
        result = CreateSpecTable(m, tables.front());
    // Starts at 1 because the first table was handled above. The loop ends as soon as the combined
    // result is 2: if creating EDT_EDITIONS gives 2, no other table is tried, and if the combined
    // result becomes 2 at EDT_CONDITION, EDT_SCENARIO and those after it are skipped.
    for (size_t i = 1; i < tables.size() && result != 2; ++i)
        result = TMaj::CombineResults(result, CreateSpecTable(m, tables[i]));
    return result;
}

} // namespace dbupgrade
