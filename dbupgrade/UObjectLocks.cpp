/*
 * Creates the lock table VQ_OBJ_LOCKS and the seven EDT_ tables through one updater that
 * SetSharedLogUpdater must supply first; without it both creating functions return 2. The EDT_
 * tables are described as data in editionTables, and createTable turns each description into a
 * table definition, then a primary key, foreign keys and indexes. The outcomes are folded into one
 * result code with TMaj::CombineResults, and a function that finds nothing to create returns 0.
 */
#include "UObjectLocks.h"

#include "UDbType.h"
#include "UMaj.h"
#include "UTable.h"

namespace dbupgrade {

namespace {
// Borrowed, not owned: nothing here deletes it, so the caller must keep the updater alive until it
// sets another one or nullptr.
TMaj* shared = nullptr;

struct Column {
    const char* name;
    char kind; // 'N' number, 'V' varchar, 'B' blob
    // Passed to the type function for 'N' and 'V'; typeOf ignores it for 'B', where the table data
    // has 0.
    int size;
    bool notNull;
};
// columns belong to the table that holds this key, refColumns to refTable, which must already
// exist when the key is added.
struct ForeignKey {
    const char* name;
    const char* columns;
    const char* refTable;
    const char* refColumns;
};
struct Index {
    const char* name;
    const char* columns;
};
struct Table {
    const char* name;
    std::vector<Column> columns;
    const char* pkName; // nullptr: none
    // Read only when pkName is set; the link tables leave both null.
    const char* pkColumns;
    std::vector<ForeignKey> keys;
    std::vector<Index> indexes;
    const char* initial;
    const char* next;
};

// Maps the kind letter to a database type text: kind 'V' with size 30 gives VarCharType(30). Any
// letter other than 'N' or 'V' falls to the default and becomes a blob, so a new kind needs its
// own case.
QString typeOf(const Column& c) {
    switch (c.kind) {
    case 'N':
        return TdbType::NumberType(c.size);
    case 'V':
        return TdbType::VarCharType(c.size);
    default:
        return TdbType::BlobType();
    }
}

// The order matters, since createTable adds foreign keys at once: a referenced EDT_ table stands
// before the tables that point to it, as EDT_EDITIONS before EDT_CONDITION, and EDT_DOMAINS refers
// to itself through ID_PRT_DOMAIN. VQ_APPLI and VQ_SITE are not in the list and must exist
// beforehand. CreateEditionTables treats the first entry apart, so EDT_EDITIONS must stay first.
const std::vector<Table>& editionTables() {
    static const std::vector<Table> tables = {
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
         "PK_EDITIONS",
         "ID_EDITION",
         {{"FK_EDT_APPLI", "ID_APPLI", "VQ_APPLI", "ID_APPLI"},
          {"FK_EDT_SITE", "ID_SITE", "VQ_SITE", "ID_SITE"}},
         {{"IDX_EDT_APPLI", "ID_APPLI"}, {"IDX_EDT_SITE", "ID_SITE"}},
         "50M",
         "10M"},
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
         "PK_EDT_CONDITION",
         "ID_CONDITION",
         {{"FK_EDT_CONDITION", "ID_EDITION", "EDT_EDITIONS", "ID_EDITION"}},
         {{"IDX_COND_EDT", "ID_EDITION"}},
         "5M",
         "1M"},
        {"EDT_SCENARIO",
         {{"ID_SCENARIO", 'N', 10, true},
          {"ID_APPLI", 'N', 10, true},
          {"ID_SITE", 'N', 10, false},
          {"NM_SCN", 'V', 100, false},
          {"DESC_SCN", 'V', 255, false}},
         "PK_SCENARIO",
         "ID_SCENARIO",
         {{"FK_EDT_SCN_APPLI", "ID_APPLI", "VQ_APPLI", "ID_APPLI"},
          {"FK_EDT_SCN_SITE", "ID_SITE", "VQ_SITE", "ID_SITE"}},
         {{"IDX_SCN_APPLI", "ID_APPLI"}, {"IDX_SCN_SITE", "ID_SITE"}},
         "5M",
         "1M"},
        {"EDT_EDITION_SCN",
         {{"ID_SCENARIO", 'N', 10, true},
          {"ID_EDITION", 'N', 10, false},
          {"IMPR_DFT", 'V', 100, false},
          {"BAC_DFT", 'V', 100, false},
          {"MODE_DFT", 'N', 2, false},
          {"NBR_DFT", 'N', 2, false}},
         nullptr,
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
         "PK_EDT_DOMAINS",
         "ID_DOMAIN",
         {{"FK_EDT_DOMAIN_APPLI", "ID_APPLI", "VQ_APPLI", "ID_APPLI"},
          {"FK_EDT_DOMAIN_PARENT", "ID_PRT_DOMAIN", "EDT_DOMAINS", "ID_DOMAIN"}},
         {{"IDX_EDT_DOM_APPLI", "ID_APPLI"}, {"IDX_EDT_DOM_PARENT", "ID_PRT_DOMAIN"}},
         "5M",
         "1M"},
        {"EDT_EDITION_DOM",
         {{"ID_DOMAIN", 'N', 10, true}, {"ID_EDITION", 'N', 10, true}},
         nullptr,
         nullptr,
         {{"FK_EDT_DOM_DOMAIN", "ID_DOMAIN", "EDT_DOMAINS", "ID_DOMAIN"},
          {"FK_EDT_DOM_EDITION", "ID_EDITION", "EDT_EDITIONS", "ID_EDITION"}},
         {{"IDX_EDT_DOM_DOM", "ID_DOMAIN"}, {"IDX_EDT_DOM_EDT", "ID_EDITION"}},
         "5M",
         "1M"},
        {"EDT_SCENARIO_DOM",
         {{"ID_DOMAIN", 'N', 10, true}, {"ID_SCENARIO", 'N', 10, true}},
         nullptr,
         nullptr,
         {{"FK_SCN_DOM_DOMAIN", "ID_DOMAIN", "EDT_DOMAINS", "ID_DOMAIN"},
          {"FK_SCN_DOM_SCENARIO", "ID_SCENARIO", "EDT_SCENARIO", "ID_SCENARIO"}},
         {{"IDX_SCN_DOM_DOM", "ID_DOMAIN"}, {"IDX_SCN_DOM_SCN", "ID_SCENARIO"}},
         "5M",
         "1M"},
    };
    return tables;
}

// Creates one table with its key, foreign keys and indexes, combining every outcome.
quint8 createTable(TMaj& m, const Table& t) {
    TTable def(QLatin1String(t.name));
    for (const Column& c : t.columns) {
        // NOT NULL travels as a column constraint, while nullable columns take the plain call:
        // ID_EDITION of EDT_EDITIONS goes the first way, its ID_SITE the second.
        if (c.notNull)
            def.AddColumnConstraint(QLatin1String(c.name), typeOf(c), QStringLiteral("NOT NULL"));
        else
            def.AddColumn(QLatin1String(c.name), typeOf(c));
    }
    def.SetStorage(QLatin1String(t.initial), QLatin1String(t.next), QStringLiteral("0"));
    // The table has to come first, because the key, foreign keys and indexes below all name it.
    // They are attempted whatever this result is, and their own results are merged into it.
    quint8 result = m.CreateTable(def);
    if (t.pkName)
        result = TMaj::CombineResults(result, m.AddPrimaryKey(QLatin1String(t.name),
                                                              QLatin1String(t.pkColumns),
                                                              QLatin1String(t.pkName)));
    // AddForeignKey takes the table first and the key name third, while CreateIndex takes the
    // index name first; all are plain strings, so a swap would still compile.
    for (const ForeignKey& k : t.keys)
        result = TMaj::CombineResults(
            result,
            m.AddForeignKey(QLatin1String(t.name), QLatin1String(k.columns), QLatin1String(k.name),
                            QLatin1String(k.refTable), QLatin1String(k.refColumns)));
    for (const Index& i : t.indexes)
        result =
            TMaj::CombineResults(result, m.CreateIndex(QLatin1String(i.name), QLatin1String(t.name),
                                                       QLatin1String(i.columns)));
    return result;
}
} // namespace

void SetSharedLogUpdater(TMaj* updater) {
    shared = updater;
}
TMaj* SharedLogUpdater() {
    return shared;
}

unsigned char CreateObjectLocksTable() {
    // Leaves before a status row is added, so no row stays without a result.
    if (!shared)
        return 2;
    TMaj& m = *shared;
    const int row = TMaj::AddStatusRow(
        QStringLiteral(" Création de la table de gestion des accès concurrents"));
    quint8 result = 0;
    // An existing table is left as it is, and the status row still gets its result, 0.
    if (!TMaj::TableExists(QStringLiteral("VQ_OBJ_LOCKS"))) {
        TTable def(QStringLiteral("VQ_OBJ_LOCKS"));
        def.AddColumnConstraint(QStringLiteral("WHAT_ID"), TdbType::NumberType(20),
                                QStringLiteral("NOT NULL"));
        def.AddColumnConstraint(QStringLiteral("WHO_ID"), TdbType::VarCharType(100),
                                QStringLiteral("NOT NULL"));
        def.AddColumn(QStringLiteral("LOCK_AT"), TdbType::NumberType(20));
        def.SetStorage(QStringLiteral("50M"), QStringLiteral("25M"), QStringLiteral("0"));
        result = m.CreateTable(def);
        // WHAT_ID and WHO_ID each get an index of their own; both are attempted whatever
        // CreateTable returned.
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
    quint8 result = 0;
    // An existing first table is left alone; the others are attempted in any case.
    if (!TMaj::TableExists(QLatin1String(tables.front().name)))
        result = createTable(m, tables.front());
    // Starts at 1 because the first table was handled above. A combined result of 2 ends the loop,
    // so the later tables are then not attempted; nothing here drops the tables already made.
    for (size_t i = 1; i < tables.size() && result != 2; ++i)
        result = TMaj::CombineResults(result, createTable(m, tables[i]));
    return result;
}

} // namespace dbupgrade
