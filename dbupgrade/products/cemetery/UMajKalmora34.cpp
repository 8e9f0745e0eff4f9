// Step to version 34 of the cemetery updater: one table of persons, kinship links, typed
// comments, works locations and the preparation for several sites, with the conversions that
// fill the new tables. The person import is in UMajKalmora34Persons.cpp.
#include "UCimSql.h"
#include "UConnexion.h"
#include "UDbServices.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "UMajKalmora.h"
#include "UMajMainMenu.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UTable.h"
#include "UTableList.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace dbupgrade {

namespace {

QString n(int v) {
    return QString::number(v);
}
QString n64(qint64 v) {
    return QString::number(v);
}
const QString admin = QStringLiteral("CIM_ADMIN");

// The key type of the new tables: an integer column on Access, Number(10) elsewhere.
QString keyType(const TdbType& types) {
    // Key columns on both sides of a foreign key go through this type or NumberType(10). On Access
    // the narrower 9 is used, and UpdateToVersion34 changes KM_PERSSUP.CD_E to NumberType(9)
    // there, so that the person key and the columns made here have one type.
    return types.NumberType(types.Kind() == ado::tbAccess ? 9 : 10);
}
// Quoting depends on the engine kind and is left to QuotedSqlFor. Labels such as "Beau-Père (époux
// d'un parent)" hold an apostrophe: joined between plain quotes, they would end the SQL text
// early.
QString literal(ado::TTypeBase kind, const QString& text) {
    return cFonctionsSql::QuotedSqlFor(kind, text);
}
// A null column and an empty text both come back as an empty string, since a null QVariant
// converts to one. A caller that has to tell them apart reads the QVariant itself, as
// CopySubdivisionsToMapLocations does for ID_SUBDIV.
QString text(const TRequete& q, const char* column) {
    return q.FieldValue(QString::fromLatin1(column)).toString();
}
int integer(const TRequete& q, const char* column) {
    return cim::ToInt(q.FieldValue(QString::fromLatin1(column)));
}
// A select of the conversions: errors logged, not shown, no script file.
bool select(TRequete& q, const QString& sql) {
    q.SetSql(sql);
    // With errors kept off the screen, the return value is how a caller learns that a read failed.
    // An untested failure would pass for an empty table, and a conversion would then report
    // success while its source columns are dropped.
    q.ShowErrors = false;
    return cim::Run(q);
}

// One column of a table to create. Name is a bare pointer that is not copied, so it has to point
// to a literal or to static storage; createBlock turns NotNull into a " NOT NULL" column
// constraint.
struct Column {
    const char* Name;
    QString Type;
    bool NotNull = false;
};
// One foreign key, from a single column to a single column. RefTable must already exist with a key
// on RefColumn when createBlock reaches the block, so the order of the blocks in a list matters.
struct ForeignKey {
    const char* Name;
    const char* Column;
    const char* RefTable;
    const char* RefColumn;
};
// Description of a table as createBlock builds it and as madeAt34 checks it afterwards. Both read
// the same block, so a key added here is created on new sites and also looked for on sites where
// the table was there before.
struct TableBlock {
    const char* Name;
    std::vector<Column> Columns;
    const char* Key = nullptr; // primary key name, none when null
    const char* KeyColumns = nullptr;
    std::vector<ForeignKey> ForeignKeys = {};
    // Storage sizes passed to SetStorage as texts. A block that says nothing gets 15M and 2M; the
    // two works tables keyed by CD_T and CLE_EMPL give 2M and 1M, and the location history gives
    // 5M and 2M.
    const char* Initial = "15M";
    const char* Next = "2M";
};

// Creates the table with its keys when it is absent; nothing of the block runs otherwise.
quint8 createBlock(TMaj& m, const TableBlock& b) {
    // The presence of the table decides everything: one that exists is taken as finished, whatever
    // its columns and keys, and the result is 0. That makes a second run cheap but leaves a
    // half-made table as it is, which is why UpdateToVersion34 calls checkMadeAt34 before and
    // after its work.
    const QString name = QString::fromLatin1(b.Name);
    if (m.TableExists(name))
        return 0;
    TTable t(name);
    for (const Column& c : b.Columns) {
        if (c.NotNull)
            t.AddColumnConstraint(QString::fromLatin1(c.Name), c.Type, QStringLiteral(" NOT NULL"));
        else
            t.AddColumn(QString::fromLatin1(c.Name), c.Type);
    }
    t.SetStorage(QString::fromLatin1(b.Initial), QString::fromLatin1(b.Next), QStringLiteral("0"));
    quint8 r = m.CreateTable(t);
    // KeyColumns is read only when Key is set, so a block without a key may leave both null. The
    // primary key comes before the foreign keys, and these calls are made even when CreateTable
    // reported a failure; the results are combined into one.
    if (b.Key)
        r = TMaj::CombineResults(r, m.AddPrimaryKey(name, QString::fromLatin1(b.KeyColumns),
                                                    QString::fromLatin1(b.Key)));
    for (const ForeignKey& f : b.ForeignKeys)
        r = TMaj::CombineResults(
            r, m.AddForeignKey(name, QString::fromLatin1(f.Column), QString::fromLatin1(f.Name),
                               QString::fromLatin1(f.RefTable), QString::fromLatin1(f.RefColumn)));
    return r;
}

// The extent columns of the works layer: PostgreSQL keeps xmin and xmax for its own row
// columns, so there they are quoted upper-case names.
const char* extentColumn(ado::TTypeBase kind, int i) {
    // The index runs over west, south, east and north limits in the order XMIN, YMIN, XMAX, YMAX
    // and must stay between 0 and 3, as nothing checks it. The arrays are static because the
    // Column built from the result keeps the pointer after this function returns.
    static const char* const plain[] = {"XMIN", "YMIN", "XMAX", "YMAX"};
    static const char* const quoted[] = {"\"XMIN\"", "\"YMIN\"", "\"XMAX\"", "\"YMAX\""};
    return cim::IsPostgres(kind) ? quoted[i] : plain[i];
}

// The order of this list is a rule, since UpdateToVersion34 creates the tables one after the
// other: KM_PARENTE precedes KM_PARENTE_PERS, KM_STATUT_PERS_CONC precedes KM_CONC_PERS, and
// KM_TYPE_COMM precedes the five comment tables that refer to it. KM_PERSSUP.CD_E must have its
// primary key before any of them is made.
std::vector<TableBlock> personAndCommentTables(const TdbType& types) {
    const QString k = keyType(types), v150 = types.VarCharType(150);
    const QString lt = types.LongTextType();
    // Shape shared by the comment tables: own key, owner, comment type, text. insertComment writes
    // its values without naming columns, so this order must not change without changing it too.
    // The owner column has the same name in the owner's table, hence owner given twice in the
    // first foreign key.
    auto comments = [&](const char* table, const char* key, const char* owner, const char* pk,
                        const char* fkOwner, const char* ownerTable, const char* fkType) {
        return TableBlock{table,
                          {{key, k, true}, {owner, k}, {"CD_TYPE_COMM", k}, {"COMMENTAIRE", lt}},
                          pk,
                          key,
                          {{fkOwner, owner, ownerTable, owner},
                           {fkType, "CD_TYPE_COMM", "KM_TYPE_COMM", "CD_TYPE_COMM"}}};
    };
    return {
        {"KM_PARENTE",
         {{"CD_PARENTE", k, true},
          {"OPPOSE_PARENTE", k},
          {"ORDRE_PARENTE", k},
          {"PARENTE_M", v150},
          {"PARENTE_F", v150},
          {"PARENTE_P", v150},
          {"PARENTE_ND", v150},
          {"DEGRE_PARENTE", types.NumberType(2)},
          {"CORRESP_PARENTE", types.NumberType(2)}},
         "PK_CD_PARENTE",
         "CD_PARENTE"},
        {"KM_PARENTE_PERS",
         {{"CD_PARENTE_PERS", k, true},
          {"CD_PERS_ORIG", k},
          {"CD_PERS_DEST", k},
          {"CD_PARENTE", k}},
         "PK_CD_PARENTE_PERS",
         "CD_PARENTE_PERS",
         {{"FK_CD_PERS_ORIG", "CD_PERS_ORIG", "KM_PERSSUP", "CD_E"},
          {"FK_CD_PERS_DEST", "CD_PERS_DEST", "KM_PERSSUP", "CD_E"},
          {"FK_CD_PARENTE", "CD_PARENTE", "KM_PARENTE", "CD_PARENTE"}}},
        {"KM_STATUT_PERS_CONC",
         {{"CD_STATUT_PERS_CONC", k, true}, {"INTITULE_STATUT_PERS_CONC", v150}},
         "PK_CD_STATUT_PERS_CONC",
         "CD_STATUT_PERS_CONC"},
        {"KM_CONC_PERS",
         {{"CD_CONC_PERS", k, true},
          {"CD_E", k},
          {"CD_C", k},
          {"CD_STATUT_PERS_CONC", k},
          {"ID_EXT", k}},
         "PK_CD_CONC_PERS",
         "CD_CONC_PERS",
         {{"FK_CD_E_CONC_PERS", "CD_E", "KM_PERSSUP", "CD_E"},
          {"FK_CD_C_CONC_PERS", "CD_C", "KM_CO", "CD_C"},
          {"FK_CD_STATUT_PERS_CONC", "CD_STATUT_PERS_CONC", "KM_STATUT_PERS_CONC",
           "CD_STATUT_PERS_CONC"}}},
        {"KM_TYPE_COMM",
         {{"CD_TYPE_COMM", k, true},
          {"LIB_TYPE_COMM", types.VarCharType(250)},
          {"TYPE_CONCERNE", types.CharType(1)}},
         "PK_CD_TYPE_COMM",
         "CD_TYPE_COMM"},
        comments("KM_COMM_CONC", "CD_COMM_CONC", "CD_C", "PK_CD_COMM_CONC", "FK_CD_C_COMM_CONC",
                 "KM_CO", "FK_CD_TYPE_COMM"),
        comments("KM_COMM_PERS", "CD_COMM_PERS", "CD_E", "PK_CD_COMM_PERS", "FK_CD_E_COMM_PERS",
                 "KM_PERSSUP", "FK_CD_TYPE_COMM_PERS"),
        comments("KM_COMM_MVT", "CD_COMM_MVT", "CD_M", "PK_CD_COMM_MVT", "FK_CD_M_COMM_MVT",
                 "KM_MVT", "FK_CD_TYPE_COMM_MVT"),
        comments("KM_COMM_INH", "CD_COMM_INH", "CD_I", "PK_CD_COMM_INH", "FK_CD_I_COMM_INH",
                 "KM_INH", "FK_CD_TYPE_COMM_INH"),
        comments("KM_COMM_EXH", "CD_COMM_EXH", "NUM_EXH_E", "PK_CD_COMM_EXH",
                 "FK_NUM_EXH_E_COMM_EXH", "KM_EXH", "FK_CD_TYPE_COMM_EXH"),
        {"KM_TRAV_EMPL",
         {{"CD_T", k, true}, {"CLE_EMPL", k, true}},
         "PK_KM_TRAV_EMPL",
         "CD_T, CLE_EMPL",
         {},
         "2M",
         "1M"},
        {"KM_CARTO_TRAV",
         {{"CD_T", k, true},
          {"CLE_EMPL", k, true},
          {"ID_CARTO_EMPL", v150},
          {"DT_DEBUT_PREV", types.NumberType(20)},
          {"DT_DEBUT", types.NumberType(20)},
          {"DT_FIN_PREV", types.NumberType(20)},
          {"DT_FIN", types.NumberType(20)},
          {"IMPACTE_TRAV", types.CharType(1)},
          {"ACCESSIBLE", types.CharType(1)}},
         "PK_KM_CARTO_TRAV",
         "CD_T, CLE_EMPL",
         {},
         "2M",
         "1M"},
        {"KM_COUCHE_TRAV",
         {{"ID", k, true},
          {"CD_T", k},
          {"PRATICABLE", k},
          {"GEOMETRIE", types.BlobType()},
          {extentColumn(types.Kind(), 0), types.DecimalType(10, 2)},
          {extentColumn(types.Kind(), 1), types.DecimalType(10, 2)},
          {extentColumn(types.Kind(), 2), types.DecimalType(10, 2)},
          {extentColumn(types.Kind(), 3), types.DecimalType(10, 2)}},
         "PK_KM_COUCHE_TRAV",
         "ID"},
    };
}

// The fields not given here keep their defaults, so a site table has no foreign keys and is stored
// with 15M and 2M. The checks at the end of the step therefore look for its primary key alone.
TableBlock siteTable(const char* name, std::vector<Column> columns, const char* key,
                     const char* keyColumns) {
    return TableBlock{name, std::move(columns), key, keyColumns};
}

// Four link tables whose primary key is the pair of their two columns, so one pair cannot be
// stored twice. In KM_INHUM_ORIG both columns refer to KM_INH.CD_I, which is why its two foreign
// keys need separate names. The step creates them near its end and also looks for their keys
// before it starts.
std::vector<TableBlock> linkTables(const TdbType& types) {
    return {{"KM_EXHUM_PERS",
             {{"NUM_EXH_E", types.NumberType(10), true}, {"CD_E", types.NumberType(10), true}},
             "PK_EXHUM_PERS",
             "NUM_EXH_E, CD_E",
             {{"FK_EXHUM_PERS_NUM_EXH_E", "NUM_EXH_E", "KM_EXH", "NUM_EXH_E"},
              {"FK_EXHUM_PERS_CD_E", "CD_E", "KM_PERSSUP", "CD_E"}}},
            {"KM_INHUM_PERS",
             {{"CD_I", types.NumberType(10), true}, {"CD_E", types.NumberType(10), true}},
             "PK_INHUM_PERS",
             "CD_I, CD_E",
             {{"FK_INHUM_PERS_CD_I", "CD_I", "KM_INH", "CD_I"},
              {"FK_INHUM_PERS_CD_E", "CD_E", "KM_PERSSUP", "CD_E"}}},
            {"KM_EXHUM_ORIG",
             {{"NUM_EXH_E", types.NumberType(10), true}, {"CD_I_ORIG", types.NumberType(10), true}},
             "PK_EXHUM_ORIG",
             "NUM_EXH_E, CD_I_ORIG",
             {{"FK_EXHUM_ORIG_NUM_EXH_E", "NUM_EXH_E", "KM_EXH", "NUM_EXH_E"},
              {"FK_EXHUM_ORIG_CD_I", "CD_I_ORIG", "KM_INH", "CD_I"}}},
            {"KM_INHUM_ORIG",
             {{"CD_I", types.NumberType(10), true}, {"CD_I_ORIG", types.NumberType(10), true}},
             "PK_INHUM_ORIG",
             "CD_I, CD_I_ORIG",
             {{"FK_INHUM_ORIG_CD_I", "CD_I", "KM_INH", "CD_I"},
              {"FK_INHUM_ORIG_CD_I_ORIG", "CD_I_ORIG", "KM_INH", "CD_I"}}}};
}

// A column that ties a row of Table to a person, with the foreign key to KM_PERSSUP.CD_E and
// perhaps an index. UpdateToVersion34 treats the three as one group: a foreign key that is there
// makes it skip the column and the index as well.
struct PersonKeyGroup {
    const char* Table;
    const char* Column;
    const char* ForeignKey;
    const char* Index; // none when null
};
// The same column name may appear in several tables, and CD_E_DEB appears in both KM_EXH and
// KM_INH, but each foreign key and index has a name of its own, as some engines keep such names
// unique across the whole database.
const PersonKeyGroup personKeyGroups[] = {
    {"KM_MVT", "CD_E_TITUL", "FK_CD_E_TITUL", "IDX_CD_E_TITUL"},
    {"KM_MVT", "CD_E_NOTAIRE", "FK_CD_E_NOTAIRE", nullptr},
    {"KM_MVT", "CD_E_DEBITEUR", "FK_CD_E_DEBITEUR", "IDX_CD_E_DEBITEUR"},
    {"KM_TIT_MULT", "CD_E", "FK_CD_E_TIT_MULT", "IDX_CD_E_TIT_MULT"},
    {"KM_FACT", "CD_E", "FK_CD_E_FACT", nullptr},
    {"KM_AVEN", "CD_E", "FK_CD_E_AVEN", nullptr},
    {"KM_DEMANDE", "CD_E", "FK_CD_E_DEMANDE", nullptr},
    {"KM_EXH", "CD_E_DEM", "FK_CD_E_DEM", "IDX_CD_E_DEM"},
    {"KM_EXH", "CD_E_DEB", "FK_CD_E_DEB", "IDX_CD_E_DEB"},
    {"KM_INH", "CD_E_DEFUNT", "FK_CD_E_DEFUNT", "IDX_CD_E_DEFUNT"},
    {"KM_INH", "CD_E_DEB", "FK_CD_E_DEB_INH", "IDX_CD_E_DEB_INH"},
    {"KM_TRAV", "CD_E", "FK_CD_E_TRAV", "IDX_CD_E_TRAV"},
    {"KM_CO", "CD_E", "FK_CD_E", "IDX_CD_E_CO"},
};

// The index drops of the step, in their order, each with its table.
const std::vector<std::pair<const char*, std::vector<const char*>>>& droppedIndexes() {
    // The indexes go before the columns of droppedColumns, because several engines refuse to drop
    // a column that an index still uses: IDX_PERSSP_CDC before KM_PERSSUP.CD_C, for instance.
    // IDX_INH_NUM is dropped here and made again by the step when it reaches IDX_INH_DT_DEC_I, so
    // that last entry of KM_INH has to stay after it.
    static const std::vector<std::pair<const char*, std::vector<const char*>>> list = {
        {"KM_MVT",
         {"IDX_MVT_D_PHON", "IDX_MVT_D_USA", "IDX_MVT_D_USA_PHON", "IDX_MVT_T_JF",
          "IDX_MVT_T_JF_PHON", "IDX_MVT_T_NOM", "IDX_MVT_T_PHON", "IDX_MVT_T_USA",
          "IDX_MVT_T_USA_PHON"}},
        {"KM_DEMANDE",
         {"IDX_DEMANDE_JF", "IDX_DEMANDE_NOM", "IDX_DEMANDE_PHON", "IDX_DEMANDE_PHON_JF",
          "IDX_DEMANDE_PHON_USAGE", "IDX_DEMANDE_USA"}},
        {"KM_EXH", {"IDX_EXH_DEB_NOM", "IDX_EXH_DEB_USA", "IDX_EXH_DEM_USA", "IDX_EXH_DEM_NOM"}},
        {"KM_FACT",
         {"IDX_FACT_DEB_NOM_MAJU_F", "IDX_FACT_DEB_PHON_F", "IDX_FACT_DEB_PREN",
          "IDX_FACT_DEB_USA_MAJU_F", "IDX_FACT_DEB_USA_PHON_F"}},
        {"KM_INH",
         {"IDX_INH_JF_PHON", "IDX_INH_NOM", "IDX_INH_DTNAIS", "IDX_INH_NOM_JF", "IDX_INH_NOM_USA",
          "IDX_INH_PHON", "IDX_INH_USA_PHON", "IDX_INH_NUM", "IDX_INH_DT_DEC", "IDX_INH_DT_DEC_I"}},
        {"KM_TRAV",
         {"IDX_TRAV_NOM", "IDX_TRAV_PHON", "IDX_TRAV_USA", "IDX_TRAV_USA_PHON", "IDX_TRAV_CD_C"}},
        {"KM_PERSSUP", {"IDX_PERSSP_CDC"}},
        {"KM_DOC_EMPL", {"IDX_DOC_EMPL_MNEMO_A"}}};
    return list;
}

// The column drops of the step, in their order.
const std::vector<std::pair<const char*, std::vector<const char*>>>& droppedColumns() {
    // These columns are the sources of the conversions: names and addresses of persons, kinship
    // texts, and the CLE_EMPL and CD_C of KM_TRAV that ReorganiseWorks reads. Nothing can rebuild
    // them once dropped, so the step walks this list only when each conversion it watches returned
    // something other than 2. A table may come up more than once.
    static const std::vector<std::pair<const char*, std::vector<const char*>>> list = {
        {"KM_MVT", {"T_LIEN_M", "D_LIEN_M"}},
        {"KM_TIT_MULT", {"T_LIEN_M"}},
        {"KM_INH", {"LIEN_I", "DEB_LIEN_I"}},
        {"KM_EXH", {"DEM_LIEN_E", "DEB_LIEN_E"}},
        {"KM_COMPL", {"CD_LIEN_CPL", "LIEN_CPL", "DISTING_LIEN_CPL"}},
        {"KM_MVT", {"T_QUAL_M",         "T_NOM_M",          "T_PREN_M",         "T_SITFAM_M",
                    "T_NOM_JF_M",       "T_NOM_USA_M",      "T_NUM_RUE_M",      "T_ADR_RUE1_M",
                    "T_ADR_RUE2_M",     "T_ADR_CP_M",       "T_ADR_VILLE_M",    "T_DT_NAIS_M",
                    "T_DT_NAIS_T_M",    "T_LIEU_NAIS_M",    "T_NOM_MAJU_M",     "T_PREN_MAJU_M",
                    "T_NOM_JF_MAJU_M",  "T_NOM_USA_MAJU_M", "T_NOM_PHON_M",     "T_NOM_JF_PHON_M",
                    "T_NOM_USA_PHON_M", "T_DECEDE_M",       "T_MAIL_M",         "T_NUMTEL_M",
                    "T_NUM_MOBILE_M",   "D_QUAL_M",         "D_NOM_M",          "D_PREN_M",
                    "D_NOM_USA_M",      "D_NUM_RUE_M",      "D_ADR_RUE1_M",     "D_ADR_RUE2_M",
                    "D_ADR_CP_M",       "D_ADR_VILLE_M",    "D_NOM_MAJU_M",     "D_PREN_MAJU_M",
                    "D_NOM_USA_MAJU_M", "D_NOM_PHON_M",     "D_NOM_USA_PHON_M", "D_MAIL_M",
                    "D_NUMTEL_M",       "D_NUM_MOBILE_M",   "N_QUAL_M",         "N_NOM_M",
                    "N_PREN_M",         "N_NUM_RUE_M",      "N_ADR_RUE1_M",     "N_ADR_RUE2_M",
                    "N_ADR_CP_M",       "N_ADR_VILLE_M",    "N_MAIL_M",         "N_NUMTEL_M",
                    "N_NUM_MOBILE_M"}},
        {"KM_AVEN",
         {"DEM_QUAL_V", "DEM_NOM_V", "DEM_PREN_V", "DEM_NUM_RUE_V", "DEM_RUE1_V", "DEM_RUE2_V",
          "DEM_CP_V", "DEM_VILLE_V", "DEM_MAIL_V", "DEM_NUMTEL_V", "DEM_NUM_MOBILE_V",
          "DEM_SITFAM_V", "DEM_JF_V", "DEM_USA_V"}},
        {"KM_DEMANDE",
         {"DEM_NOM",        "DEM_JF",        "DEM_USAGE",     "DEM_PREN",       "DEM_SITFAM",
          "DEM_DATENAIS_T", "DEM_DATENAIS",  "DEM_VILLENAIS", "NUM_RUE_DEM",    "ADR_RUE_DEM",
          "ADR_RUE_DEM2",   "CP_DEM",        "VILLE_DEM",     "DEM_USAGE_MAJU", "DEM_JF_MAJU",
          "DEM_NOM_MAJU",   "DEM_PREN_MAJU", "DEM_PHON",      "DEM_PHON_JF",    "DEM_PHON_USAGE"}},
        {"KM_EXH",
         {"DEM_QUAL_E",   "DEM_NOM_E",        "DEM_PREN_E",   "DEM_USA_E",       "DEM_NUM_RUE_E",
          "DEM_RUE1_E",   "DEM_RUE2_E",       "DEM_CP_E",     "DEM_VILLE_E",     "DEM_MAIL_E",
          "DEM_NUMTEL_E", "DEM_NUM_MOBILE_E", "DEB_QUAL_E",   "DEB_NOM_E",       "DEB_PREN_E",
          "DEB_USA_E",    "DEB_NUM_RUE_E",    "DEB_RUE1_E",   "DEB_RUE2_E",      "DEB_CP_E",
          "DEB_VILLE_E",  "DEB_MAIL_E",       "DEB_NUMTEL_E", "DEB_NUM_MOBILE_E"}},
        {"KM_FACT",
         {"DEB_QUAL_F", "DEB_NOM_F", "DEB_NOM_MAJU_F", "DEB_PHON_F", "DEB_USA_F", "DEB_USA_MAJU_F",
          "DEB_USA_PHON_F", "DEB_PREN_F", "DEB_PREN_MAJU_F", "DEB_NUM_RUE_F", "DEB_RUE1_F",
          "DEB_RUE2_F", "DEB_CP_F", "DEB_VILLE_F", "DEB_NUMTEL_F", "DEB_MAIL_F",
          "DEB_NUM_MOBILE_F"}},
        {"KM_INH",
         {"QUAL_I",          "NOM_I",         "PREN_I",         "SITFAM_I",    "NOM_JF_I",
          "NOM_USA_I",       "ADR_NUM_RUE_I", "ADR_RUE1_I",     "ADR_RUE2_I",  "ADR_CP_I",
          "ADR_VILLE_I",     "DT_NAIS_I",     "DT_NAIS_T_I",    "LIEU_NAIS_I", "NOM_MAJU_I",
          "NOM_JF_MAJU_I",   "PREN_MAJU_I",   "NOM_USA_MAJU_I", "NOM_PHON_I",  "NOM_JF_PHON_I",
          "NOM_USA_PHON_I",  "DT_DEC_I",      "DT_DEC_T_I",     "HR_DEC_I",    "CP_DEC_I",
          "VILLE_DEC_I",     "ADR_DEC_I",     "DEC_COMMUNE_I",  "NUM_ACTE_I",  "DEB_QUAL_I",
          "DEB_NOM_I",       "DEB_PREN_I",    "DEB_NUM_RUE_I",  "DEB_RUE1_I",  "DEB_RUE2_I",
          "DEB_CP_I",        "DEB_VILLE_I",   "DEB_NOM_USA_I",  "DEB_MAIL_I",  "DEB_NUMTEL_I",
          "DEB_NUM_MOBILE_I"}},
        {"KM_TIT_MULT", {"T_QUAL_M",         "T_NOM_M",       "T_PREN_M",        "T_SITFAM_M",
                         "T_NOM_JF_M",       "T_NOM_USA_M",   "T_NUM_RUE_M",     "T_ADR_RUE1_M",
                         "T_ADR_RUE2_M",     "T_ADR_CP_M",    "T_ADR_VILLE_M",   "T_DT_NAIS_M",
                         "T_DT_NAIS_T_M",    "T_LIEU_NAIS_M", "T_NOM_PHON_M",    "T_NOM_JF_PHON_M",
                         "T_NOM_USA_PHON_M", "T_NOM_MAJU_M",  "T_NOM_JF_MAJU_M", "T_PREN_MAJU_M",
                         "T_NOM_USA_MAJU_M", "T_DECEDE_M",    "T_MAIL_M",        "T_NUMTEL_M",
                         "T_NUM_MOBILE_M"}},
        {"KM_TRAV", {"DEM_NOM_T",        "DEM_NOM_MAJU_T", "DEM_NOM_PHON_T", "DEM_USA_T",
                     "DEM_USA_MAJU_T",   "DEM_USA_PHON_T", "DEM_PREN_T",     "DEM_PREN_MAJU_T",
                     "DEM_NUM_RUE_T",    "DEM_RUE1_T",     "DEM_RUE2_T",     "DEM_CP_T",
                     "DEM_VILLE_T",      "DEM_QUAL_T",     "DEM_MAIL_T",     "DEM_NUMTEL_T",
                     "DEM_NUM_MOBILE_T", "CD_I",           "CLE_EMPL",       "CD_C"}},
        {"KM_PERSSUP", {"CD_C"}}};
    return list;
}

// The settings of site 1.
const char* const firstSiteSettings[] = {"SEUIL_CONF",
                                         "MAX_RECH",
                                         "SEUIL_ACTIF",
                                         "NOMEN_AUTO",
                                         "NUM_FAC",
                                         "NUM_TITRES",
                                         "TITRES_AUTO",
                                         "TITRES_AFFECT",
                                         "TITRES_GAL",
                                         "TITRES_RAZ",
                                         "TITRES_DTOP",
                                         "CONCESS_EMPL",
                                         "CALCUL_EXP",
                                         "SCHEMAS",
                                         "NUM_C_ETENDU",
                                         "STOCKAGE_DOC_HORS_BD",
                                         "REP_STOCKAGE_DOC",
                                         "TAILLE_IMAGE",
                                         "ONLY_LOCK_CIM",
                                         "TSUPC1",
                                         "TSUPC2",
                                         "TSUPI1",
                                         "TSUPI2",
                                         "NB_PROF_MAX_TERRE",
                                         "NB_PROF_MAX_CAV",
                                         "PROF1_I",
                                         "PROF2_I",
                                         "PROF3_I",
                                         "DUREE_TC",
                                         "DOC_FAIT_A",
                                         "SIGNATAIRE_S",
                                         "DELEGUE_M",
                                         "RAZ_SUIVI",
                                         "COURRIER_CONTACT",
                                         "REP_ETATS",
                                         "NUM_TRAV",
                                         "AVEN_CONC",
                                         "SUPERF_TC",
                                         "SUPERF_C",
                                         "REGLT_CIM",
                                         "RETRO_OPT",
                                         "AVERT_EMPL",
                                         "ANNO_EMPL",
                                         "VERROU_CONC",
                                         "AVERT_DEMANDE",
                                         "AVERT_INH",
                                         "MODIF_PUHT",
                                         "PRIX_AUTO_ADD",
                                         "ARRONDI_ENREG",
                                         "TARIF_ECHEANCE",
                                         "SAISIE_MONTANT_TTC",
                                         "REP_TIERS",
                                         "PRECIS_CR",
                                         "NO_DEDUC_CCAS_C",
                                         "NO_DEDUC_CCAS_T",
                                         "ID_ZUZOV",
                                         "JORVANE_ACTIF",
                                         "JORVANE_USER",
                                         "JORVANE_PWD",
                                         "JORVANE_BASE",
                                         "CORSALIS_ACTIF",
                                         "CORSALIS_USER",
                                         "CORSALIS_PWD",
                                         "CORSALIS_BASE"};

// One way of visiting a site, written to KMB_ITINERAIRE for each kiosk profile. Bit is stored in
// CODE_CARTO_ITIN and also serves to find the row again; Setting is the CODE that the old KM_DIV
// rows use for the same itinerary.
struct Itinerary {
    int Order;
    const char* Label;
    int Bit;
    const char* Vehicle;
    const char* Setting;
};
// The bits are distinct powers of two, 1, 2, 4 and 8, and none is 0, which CreateKioskItineraries
// uses for a setting it does not recognise. A further itinerary would take 16.
const Itinerary itineraries[] = {{1, "Piéton", 1, "0", "PIETON"},
                                 {2, "Mobilité réduite", 2, "0", "MOBILITE"},
                                 {3, "Véhicule particulier", 4, "1", "PART"},
                                 {4, "Véhicule utilitaire", 8, "1", "UTIL"}};

// dd/mm/yyyy of a yyyymmdd text; other texts as they are.
QString dayText(const QString& yyyymmdd) {
    const QString t = yyyymmdd.trimmed();
    // The test is on the length alone: "20240115" becomes "15/01/2024", while an empty text or
    // "2024" comes back trimmed and otherwise unchanged. The result goes to the log and is not
    // written to a table.
    if (t.size() != 8)
        return t;
    return t.mid(6, 2) + u'/' + t.mid(4, 2) + u'/' + t.left(4);
}

// What the step makes that a site left half-way by an older build may lack: each key and index
// is checked once the step is through, and a missing one fails the step with its name.
struct MadeObject {
    // More than a message: checkMadeAt34 looks at whether this text starts with "Index" to choose
    // between IndexExists and ConstraintExists. Rewording it can send the lookup to the wrong
    // catalogue.
    const char* What; // "Clé primaire absente", "Clé étrangère absente", "Index absent"
    QString Table;
    QString Name;
};

// Every key and index of the step; with skippedOnly, those of what the step takes as made
// already: the keys of its tables that are there, the index of a person key that is there.
std::vector<MadeObject> madeAt34(const TRunConnexion& run, const std::vector<TableBlock>& blocks,
                                 bool skippedOnly) {
    // The same list is built for two moments. Before the step, skippedOnly limits it to what the
    // step will pass over because something is already there; after the step, the full list covers
    // what it was to create. The blocks passed must be those the step uses, or a table goes
    // unchecked.
    std::vector<MadeObject> made;
    auto add = [&](const char* what, const QString& table, const char* name) {
        made.push_back({what, table, QString::fromLatin1(name)});
    };
    for (const TableBlock& b : blocks) {
        const QString table = QString::fromLatin1(b.Name);
        // A table that is absent will be created by createBlock with its keys, so before the step
        // there is nothing to complain about. One that exists will be skipped, and any key it
        // lacks would stay absent.
        if (skippedOnly && !TMaj::TableExists(run, table))
            continue;
        if (b.Key)
            add("Clé primaire absente", table, b.Key);
        for (const ForeignKey& f : b.ForeignKeys)
            add("Clé étrangère absente", table, f.Name);
    }
    for (const PersonKeyGroup& g : personKeyGroups) {
        const QString table = QString::fromLatin1(g.Table);
        // This mirrors the test the step makes before each person key. When the foreign key is
        // there the step skips the index too, so with skippedOnly the index alone is asked for;
        // the foreign key itself has just been found.
        const bool skipped = TMaj::ConstraintExists(run, table, QString::fromLatin1(g.ForeignKey));
        if (!skippedOnly)
            add("Clé étrangère absente", table, g.ForeignKey);
        if (g.Index && (skipped || !skippedOnly))
            add("Index absent", table, g.Index);
    }
    // The keys and indexes listed below are made by direct calls in UpdateToVersion34 and belong
    // to no block or person group. They are checked after the step only, and a new direct
    // AddPrimaryKey or CreateIndex there has to be added here by hand.
    if (skippedOnly)
        return made;
    for (const auto& [table, key] : {std::pair{"KM_PERSSUP", "PK_CD_E"},
                                     {"KM_CAVPROV", "PK_ID_CAVPROV"},
                                     {"KM_SUBDIV", "PK_ID_SUBDIV"},
                                     {"KM_ADR", "PK_NUM_A"},
                                     {"KM_PARAM", "PK_ID_COM_PA"},
                                     {"KM_DOC", "PK_ID_DOC"}})
        add("Clé primaire absente", QString::fromLatin1(table), key);
    for (const auto& [table, index] : {std::pair{"KM_INH", "IDX_INH_NUM"},
                                       {"KM_DOC_EMPL", "IDX_DOC_EMPL_CD_PERS"},
                                       {"KM_ADR", "IDX_ADR_NUM"},
                                       {"KM_DOC_EMPL", "IDX_DOC_ADR_NUM"}})
        add("Index absent", QString::fromLatin1(table), index);
    return made;
}

// 2 with the missing objects named under a row of their own, else 0.
quint8 checkMadeAt34(const TRunConnexion& run, const std::vector<TableBlock>& blocks,
                     bool skippedOnly) {
    // Each object expected is looked up in the database and the absent ones are gathered before
    // anything is reported, so the administrator gets the whole list in one run. When nothing is
    // absent, no status row is added and the result is 0.
    QStringList missing;
    for (const MadeObject& o : madeAt34(run, blocks, skippedOnly)) {
        const bool index = QLatin1String(o.What).startsWith(QLatin1String("Index"));
        const bool there = index ? TMaj::IndexExists(run, o.Table, o.Name)
                                 : TMaj::ConstraintExists(run, o.Table, o.Name);
        if (!there)
            missing << QString::fromUtf8(o.What) + QStringLiteral(" : ") + o.Name +
                           QStringLiteral(" (table ") + o.Table + u')';
    }
    if (missing.isEmpty())
        return 0;
    // The title tells which of the two checks speaks. A failure before the step leaves it with
    // nothing changed; one after the step comes when the changes have been made, and it keeps the
    // result of the step at 2.
    const int row =
        TMaj::AddStatusRow(skippedOnly ? QStringLiteral(" Contrôle des clés avant la version 34")
                                       : QStringLiteral(" Contrôle de la fin de la version 34"));
    TMaj::AddRowDetail(row, QStringLiteral("La base a été laissée à moitié convertie vers la "
                                           "version 34 par une mise à jour antérieure "
                                           "interrompue : l'étape ne peut pas créer ce qui "
                                           "suit, qui manque à la base."));
    for (const QString& m : missing)
        TMaj::AddRowDetail(row, m);
    TMaj::AddRowDetail(row, QStringLiteral("Restaurez la sauvegarde faite avant cette mise à "
                                           "jour interrompue, ou créez ces objets, puis relancez "
                                           "la mise à jour."));
    TMaj::SetRowResult(row, 2);
    return 2;
}

} // namespace

// ---- reference rows ----

const std::vector<TMajKalmora::KinshipKind>& TMajKalmora::KinshipKinds() {
    // The first number after the four labels pairs the kinds in both directions: 2 (Parent)
    // carries 3 and 3 (Enfant) carries 2, while a kind that is its own opposite, such as 1 or 4,
    // carries its own code. The last two numbers of the rows each use 1 to 30 once. A new kind has
    // to keep both properties.
    static const std::vector<KinshipKind> kinds = {
        {1, "Frère", "Soeur", "Frères/Soeurs", "Frère/Soeur", 1, 2, 12, 9},
        {2, "Père", "Mère", "Parents", "Parent", 3, 1, 17, 1},
        {3, "Fils", "Fille", "Enfants", "Enfant", 2, 1, 3, 2},
        {4, "Epoux", "Epouse", "Epoux/Epouses", "Epoux/Epouse", 4, 1, 8, 3},
        {5, "Grand-Père", "Grand-Mère", "Grands-Parents", "Grand-Parent", 6, 2, 22, 10},
        {6, "Petit-Fils", "Petite-Fille", "Petits-Enfants", "Petit-Enfant", 5, 2, 1, 11},
        {7, "Oncle", "Tante", "Oncles/Tantes", "Oncle/Tante", 8, 3, 21, 18},
        {8, "Neveu", "Nièce", "Neveux/Nièces", "Neveu/Nièce", 7, 3, 7, 19},
        {9, "Beau-Père (époux d'un parent)", "Belle-Mère (épouse d'un parent)",
         "Beaux-Parents (époux de parents)", "Beau-Parent (époux de parent)", 16, 2, 19, 12},
        {10, "Beau-Fils (gendre, époux d'un enfant)", "Belle-Fille (bru, épouse d'un enfant)",
         "Beaux-Enfants (époux d'enfants)", "Bel-Enfant (époux d'enfant)", 15, 2, 5, 13},
        {11, "Beau-Frère (époux d'un frère/soeur)", "Belle-Soeur (épouse d'un frère/soeur)",
         "Beaux-Frères/Belles-Soeurs (époux de frères/soeurs)",
         "Beau-Frère/Belle-Soeur (époux de frère/soeur)", 17, 3, 15, 14},
        {12, "Concubin", "Concubine", "Concubins", "Concubin", 12, 1, 10, 4},
        {13, "Cousin germain", "Cousine germaine", "Cousins/Cousines germains",
         "Cousin/Cousine germain", 13, 4, 16, 21},
        {14, "Ami", "Amie", "Amis", "Ami", 14, 0, 24, 24},
        {15, "Beau-Père (père de l'époux)", "Belle-Mère (mère de l'époux)",
         "Beaux-Parents (parents de l'époux)", "Beau-Parent (parent de l'époux)", 10, 2, 20, 15},
        {16, "Beau-Fils (fils de l'époux)", "Belle-Fille (fille de l'époux)",
         "Beaux-Enfants (enfants de l'époux)", "Bel-Enfant (enfant de l'époux)", 9, 2, 6, 16},
        {17, "Beau-Frère (frère de l'époux)", "Belle-Soeur (soeur de l'époux)",
         "Beaux-Frères/Belles-Soeurs (frères/soeurs de l'époux)",
         "Beau-Frère/Belle-Soeur (frère/soeur de l'époux)", 11, 3, 14, 17},
        {18, "Père adoptif", "Mère adoptive", "Parents adoptifs", "Parent adoptif", 19, 1, 18, 5},
        {19, "Fils adoptif", "Fille adoptive", "Enfants adoptifs", "Enfant adoptif", 18, 1, 4, 6},
        {20, "Grand-oncle", "Grande-tante", "Grands-oncles/Grandes-tantes",
         "Grand-oncle/Grande-tante", 21, 4, 23, 22},
        {21, "Petit-neveu", "Petite-nièce", "Petits-neveux/Petites-nièces",
         "Petit-neveu/Petite-nièce", 20, 4, 2, 23},
        {22, "Demi-frère", "Demi-soeur", "Demis-frères/soeurs", "Demi-frère/soeur", 22, 3, 13, 20},
        {23, "Filleul", "Filleule", "Filleuls", "Filleul", 24, 0, 25, 25},
        {24, "Parrain", "Marraine", "Parrains/Marraines", "Parrain/Marraine", 23, 0, 26, 26},
        {25, "Cousin éloigné", "Cousine éloignée", "Cousins éloignés", "Cousin éloigné", 25, 0, 27,
         27},
        {26, "Compagnon", "Compagne", "Compagnons", "Compagnon", 26, 1, 9, 7},
        {27, "Cousin", "Cousine", "Cousins", "Cousin", 27, 0, 28, 28},
        {28, "Tuteur", "Tutrice", "Tuteurs", "Tuteur", 29, 0, 29, 29},
        {29, "Sous-tutelle", "Sous-tutelle", "Sous-tutelle", "Sous-tutelle", 28, 0, 30, 30},
        {30, "Ex-époux", "Ex-épouse", "Ex-époux", "Ex-époux", 30, 1, 11, 8}};
    return kinds;
}

// The codes are stored in KM_CONC_PERS and used as plain numbers elsewhere: ReorganiseWorks clears
// the concession of the rows with status 12, "Demandeur travaux". Renumbering an entry would
// change the meaning of rows already written, so new statuses go at the end.
const std::vector<std::pair<int, const char*>>& TMajKalmora::PersonStatuses() {
    static const std::vector<std::pair<int, const char*>> statuses = {
        {1, "Concessionnaire"},
        {2, "Titulaire"},
        {3, "Contact principal"},
        {4, "Débiteur inhumation"},
        {5, "Demandeur exhumation"},
        {6, "Débiteur exhumation"},
        {7, "Ayant-droit"},
        {8, "Mandataire"},
        {9, "Représentant"},
        {10, "Hoirie"},
        {11, "Demandeur concession"},
        {12, "Demandeur travaux"},
        {13, "Défunt"},
        {14, "Débiteur facturation"},
        {15, "Demandeur avenant"},
        {16, "Notaire"},
        {17, "Destinataire de la facture"},
        {18, "Débiteur du mouvement"},
        {19, "Titulaire supplémentaire"},
        {20, "Contact secondaire"},
        {21, "Ancien concessionnaire"}};
    return statuses;
}

// The codes are repeated as numbers in the moves below: 1 to 5 and 6 to 9 by position in
// MoveConcessionComments, 11 and 12 for burials, 13 for exhumations, 14 for movements. The order
// of the first nine must follow the columns read there. The letter goes to TYPE_CONCERNE.
const std::vector<TMajKalmora::CommentType>& TMajKalmora::CommentTypes() {
    static const std::vector<CommentType> types = {
        {1, "Liste des ayants-droits", "C"},
        {2, "Observations n° titre", "C"},
        {3, "Observations internes", "C"},
        {4, "Observations sur l'état d'abandon", "C"},
        {5, "Liste des inhumations autorisées", "C"},
        {6, "Notes diverses", "C"},
        {7, "Décision du concessionnaire", "C"},
        {8, "Décision du concessionnaire (concession dangereuse)", "C"},
        {9, "Inscription sur le monument", "C"},
        {10, "Notes sur la personne", "P"},
        {11, "Observations administratives", "I"},
        {12, "Observations techniques", "I"},
        {13, "Observations administratives", "E"},
        {14, "Observations mouvements", "M"}};
    return types;
}

namespace {

// One reference row: inserted unless a row with its key is there.
bool insertReferenceRow(TMaj& m, const QString& table, const QString& keyColumn,
                        const TMajKalmora::ReferenceRow& row) {
    // Looks for the key first, so a second run does not insert the row twice. A row that is there
    // is left as it is, even if its label differs from the list; a failed lookup returns false
    // without trying the insert.
    TRequete q(m.RunConnexion());
    if (!select(q, QStringLiteral("select ") + keyColumn + QStringLiteral(" from ") + table +
                       QStringLiteral(" where ") + keyColumn + QStringLiteral(" = ") + n(row.Key)))
        return false;
    if (!q.Eof())
        return true;
    return cim::Exec(m.RunConnexion(), row.Insert, row.Params, &m);
}

} // namespace

// Sends the statements together, then advances the statement count once for each of them, refused
// ones included, so that the count ends where single executions would have left it. The callback
// receives the position of a refused statement in the list, which callers use to find what it
// belonged to.
void TMajKalmora::ExecuteEachCounted(const QStringList& statements,
                                     const std::function<void(size_t)>& failed) {
    ExecuteSqlEach(statements, failed);
    for (qsizetype i = 0; i < statements.size(); ++i)
        NextStatement();
}

// Two ways to the same rows. Row by row, each key is looked up and inserted on its own; grouped,
// the keys of the table are read once and the inserts without parameters are sent in batches. A
// refused row gives 2 but the others are still tried, and existing rows are not updated.
quint8 TMajKalmora::InsertReferenceRows(const QString& table, const QString& keyColumn,
                                        const std::vector<ReferenceRow>& rows, bool grouped) {
    quint8 r = 0;
    // When just a script is produced, the row by row path is taken even if grouping was asked for.
    if (!grouped || IsScriptOnly()) {
        for (const ReferenceRow& row : rows)
            if (!insertReferenceRow(*this, table, keyColumn, row))
                r = 2;
        return r;
    }
    // Holds the keys in the table together with those queued for insertion. A key is added before
    // its insert is sent and removed again when the insert is refused, so after each send the set
    // matches what the table holds.
    std::set<int> there;
    {
        TRequete q(RunConnexion());
        if (!select(q, QStringLiteral("select ") + keyColumn + QStringLiteral(" from ") + table))
            return 2;
        for (; !q.Eof(); q.Next())
            there.insert(cim::ToInt(q.FieldValue(keyColumn)));
    }
    // The inserts in order, those without places sent together; a refused key is not there.
    QStringList pending;
    // Runs parallel to pending: entry i is the key of statement i. The failure callback relies on
    // that to take the right key out of the set, so both lists are filled and emptied together.
    std::vector<int> pendingKeys;
    auto send = [&] {
        ExecuteEachCounted(pending, [&](size_t i) {
            r = 2;
            there.erase(pendingKeys[i]);
        });
        pending.clear();
        pendingKeys.clear();
    };
    for (const ReferenceRow& row : rows) {
        // A key given again waits for its first insert: refused, the later row is tried.
        if (std::find(pendingKeys.begin(), pendingKeys.end(), row.Key) != pendingKeys.end())
            send();
        // An insertion into the set that changes nothing means the row is already in the table or
        // was accepted earlier in this call. Take rows 1, 2, 2 with 1 already stored: 1 is
        // skipped, the first 2 is queued, the second 2 forces a send and is then skipped, or tried
        // if the first was refused.
        if (!there.insert(row.Key).second)
            continue;
        if (row.Params.empty()) {
            pending << row.Insert;
            pendingKeys.push_back(row.Key);
            continue;
        }
        // A row with parameters cannot join the batch, so what is queued goes first and the order
        // of the list is kept. For the comment types this gives 1 to 3 together, 4 alone, then 5
        // to 14 together.
        send();
        if (!cim::Exec(RunConnexion(), row.Insert, row.Params, this)) {
            r = 2;
            there.erase(row.Key);
        }
    }
    // The rows queued since the last send would otherwise be lost without any error.
    send();
    return r;
}

// The inserts name their columns, so the values follow the statement and not the table: the order
// number is the first numeric column in the table's definition after the opposite but the last one
// here. Labels are converted from UTF-8 and quoted for the engine. The transaction is ended with
// the overall result.
quint8 TMajKalmora::FillKinshipKinds() {
    cim::Transaction tx(RunConnexion());
    std::vector<ReferenceRow> rows;
    for (const KinshipKind& k : KinshipKinds())
        rows.push_back(
            {k.Code,
             QStringLiteral("insert into KM_PARENTE (CD_PARENTE, PARENTE_M, PARENTE_F, PARENTE_P, "
                            "PARENTE_ND, OPPOSE_PARENTE, DEGRE_PARENTE, CORRESP_PARENTE, "
                            "ORDRE_PARENTE) values (") +
                 QStringList{n(k.Code), literal(Kind(), QString::fromUtf8(k.Male)),
                             literal(Kind(), QString::fromUtf8(k.Female)),
                             literal(Kind(), QString::fromUtf8(k.Plural)),
                             literal(Kind(), QString::fromUtf8(k.Either)), n(k.Opposite),
                             n(k.Degree), n(k.Correspondence), n(k.Order)}
                     .join(QStringLiteral(", ")) +
                 u')',
             {}});
    const quint8 r =
        InsertReferenceRows(QStringLiteral("KM_PARENTE"), QStringLiteral("CD_PARENTE"), rows);
    tx.End(r);
    return r;
}

// This insert names no columns and depends on KM_STATUT_PERS_CONC having exactly its two columns,
// code then label, as personAndCommentTables declares them. A column added to that table would
// make these inserts fail.
quint8 TMajKalmora::FillPersonStatuses() {
    cim::Transaction tx(RunConnexion());
    std::vector<ReferenceRow> rows;
    for (const auto& [code, label] : PersonStatuses())
        rows.push_back({code,
                        QStringLiteral("insert into KM_STATUT_PERS_CONC values (") + n(code) +
                            QStringLiteral(", ") + literal(Kind(), QString::fromUtf8(label)) + u')',
                        {}});
    const quint8 r = InsertReferenceRows(QStringLiteral("KM_STATUT_PERS_CONC"),
                                         QStringLiteral("CD_STATUT_PERS_CONC"), rows);
    tx.End(r);
    return r;
}

quint8 TMajKalmora::FillCommentTypes() {
    cim::Transaction tx(RunConnexion());
    std::vector<ReferenceRow> rows;
    for (const CommentType& t : CommentTypes()) {
        const QString label = QString::fromUtf8(t.Label);
        const QString head = QStringLiteral("insert into KM_TYPE_COMM (CD_TYPE_COMM, "
                                            "LIB_TYPE_COMM, TYPE_CONCERNE) values (") +
                             n(t.Code) + QStringLiteral(", ");
        // The choice is made by code and not by looking for a quote, so it has to move with the
        // label if the types are renumbered. The other labels hold no apostrophe and are written
        // into the statement.
        const bool bound = t.Code == 4; // the label holding a quote goes in as a parameter
        rows.push_back({t.Code,
                        head + (bound ? QStringLiteral(":pLib") : literal(Kind(), label)) +
                            QStringLiteral(", ") +
                            literal(Kind(), QString::fromLatin1(t.Concerned)) + u')',
                        bound ? std::vector<std::pair<QString, QVariant>>{{"pLib", label}}
                              : std::vector<std::pair<QString, QVariant>>{}});
    }
    const quint8 r =
        InsertReferenceRows(QStringLiteral("KM_TYPE_COMM"), QStringLiteral("CD_TYPE_COMM"), rows);
    tx.End(r);
    return r;
}

// ---- comments ----

namespace {

// The comment rows of a move go by groups, run before its transaction ends.
bool insertComment(cim::GroupedWrites& w, const QString& table, int key, int owner, int type,
                   const QString& comment, const char* param = "pCommentaire") {
    // The same row is given in two forms: a statement with its numbers written out and the text
    // bound under a name, and a statement with four places and the values as a list. Both must
    // describe the same insert. The values follow the column order of the comment tables: key,
    // owner, type, text.
    return w.Insert(QStringLiteral("insert into ") + table + QStringLiteral(" values (") + n(key) +
                        QStringLiteral(", ") + n(owner) + QStringLiteral(", ") + n(type) +
                        QStringLiteral(", :") + QString::fromLatin1(param) + u')',
                    {{QString::fromLatin1(param), comment}},
                    QStringLiteral("insert into ") + table +
                        QStringLiteral(" values (:b0, :b1, :b2, :b3)"),
                    {key, owner, type, comment});
}

// The comments an interrupted earlier run wrote, while their sources are still there.
bool clearComments(TMaj& m, const QString& table) {
    // The moves number their rows from 1 at each run, so rows left by an interrupted run would
    // collide with the new ones on the primary key. The delete empties the whole table and may run
    // only while the texts can still be read from their old columns.
    return cim::Exec(m.RunConnexion(), QStringLiteral("delete from ") + table, {}, &m);
}

} // namespace

// Copies nine text columns, five of the contacts and four of the concessions, into rows of
// KM_COMM_CONC. UpdateToVersion34 drops the source columns when the result is not 2, so any read
// or write that fails must end in 2. An earlier success returns 0 before the table is cleared, as
// there would be nothing left to refill it from.
quint8 TMajKalmora::MoveConcessionComments() {
    if (!ColumnExists(QStringLiteral("KM_COMPL"), QStringLiteral("AFFEC_T_CPL")))
        return 0; // moved by an earlier run
    cim::Transaction tx(RunConnexion());
    quint8 r = clearComments(*this, QStringLiteral("KM_COMM_CONC")) ? 0 : 2;
    cim::GroupedWrites writes(*this);
    // One counter serves both reads, because their rows share the primary key of KM_COMM_CONC;
    // starting again at 1 for the second read would collide with the first.
    int counter = 1;
    // The type is worked out from the position of the column: with firstType 1, ABANDON_CPL at
    // position 3 gives type 4, and with firstType 6, DECISION_DANGER_C at position 2 gives type 8.
    // The columns must therefore stay in the order of CommentTypes.
    auto move = [&](const QString& sql, const std::vector<const char*>& columns, int firstType) {
        TRequete q(RunConnexion());
        // A read that fails keeps the texts: the columns it feeds stay (see the step).
        if (!select(q, sql)) {
            r = 2;
            return;
        }
        for (; !q.Eof(); q.Next())
            for (size_t i = 0; i < columns.size(); ++i) {
                const QString comment = text(q, columns[i]);
                // Blank texts give no row, so a concession gets between none and nine comments per
                // contact and concession row read. The stored text itself is the untrimmed one.
                if (comment.trimmed().isEmpty())
                    continue;
                if (!insertComment(writes, QStringLiteral("KM_COMM_CONC"), counter,
                                   integer(q, "CD_C"), firstType + int(i), comment))
                    r = 2;
                ++counter;
            }
    };
    move(QStringLiteral("select CD_C, AFFEC_T_CPL, OBS_TIT_CPL, OBS_INT_CPL, ABANDON_CPL, "
                        "LISTE_INH_CPL from KM_COMPL order by CD_C, CD_CPL"),
         {"AFFEC_T_CPL", "OBS_TIT_CPL", "OBS_INT_CPL", "ABANDON_CPL", "LISTE_INH_CPL"}, 1);
    move(QStringLiteral("select CD_C, DIVERS_C, DECISION_C, DECISION_DANGER_C, INSCR_C from KM_CO "
                        "order by CD_C"),
         {"DIVERS_C", "DECISION_C", "DECISION_DANGER_C", "INSCR_C"}, 6);
    // Rows may still be waiting in the group here. They have to be written before the transaction
    // ends, and a refusal found at this point counts as a failure of the move, which keeps the
    // source columns.
    if (!writes.Flush())
        r = 2;
    tx.End(r);
    return r;
}

// Splits the administrative observations between burials and exhumations and adds the technical
// ones to the burials. KM_OBS_ADM serves as the mark that the move is still to be done; the step
// drops it first and KM_OBS_TECH second, so if KM_OBS_TECH alone is left, this returns 0 and the
// step drops it.
quint8 TMajKalmora::MoveBurialObservations() {
    if (!TableExists(QStringLiteral("KM_OBS_ADM")))
        return 0; // moved by an earlier run
    cim::Transaction tx(RunConnexion());
    // Observations of burials or exhumations that no longer exist go first: the new tables have
    // foreign keys to KM_INH and KM_EXH, which would refuse such rows. ListRowsDeletedAt34 names
    // them beforehand with the same conditions, so a change here has to be made there too.
    const bool a = ExecuteSql(
        QStringLiteral("delete from KM_OBS_ADM where CD_I not in (select CD_I from KM_INH)"));
    const bool b = ExecuteSql(
        QStringLiteral("delete from KM_OBS_ADM where (NUM_EXH_E > 0 and NUM_EXH_E not in (select "
                       "NUM_EXH_E from KM_EXH))"));
    const bool c = ExecuteSql(
        QStringLiteral("delete from KM_OBS_TECH where CD_I not in (select CD_I from KM_INH)"));
    quint8 r = a && b && c ? 0 : 2;
    if (!clearComments(*this, QStringLiteral("KM_COMM_INH")) ||
        !clearComments(*this, QStringLiteral("KM_COMM_EXH")))
        r = 2;
    cim::GroupedWrites writes(*this);
    // The counter runs on across both reads and both target tables. Three rows for a burial, an
    // exhumation and a burial get keys 1 and 3 in KM_COMM_INH and 2 in KM_COMM_EXH: there are
    // gaps, but no key is used twice in a table.
    int counter = 1;
    {
        TRequete q(RunConnexion());
        if (!select(q, QStringLiteral("select CD_I, NUM_EXH_E, OBS_ADM from KM_OBS_ADM order by "
                                      "CD_I, NUM_EXH_E"))) {
            r = 2;
        } else {
            for (; !q.Eof(); q.Next(), ++counter) {
                // An empty exhumation number is an observation of the burial.
                const int exhumation = integer(q, "NUM_EXH_E");
                // A row with an exhumation number goes to the exhumation alone with type 13, even
                // though it also carries a burial; the others go to the burial with type 11.
                // Unlike the concession texts, an empty observation gives a row too.
                const bool ok = exhumation > 0
                                    ? insertComment(writes, QStringLiteral("KM_COMM_EXH"), counter,
                                                    exhumation, 13, text(q, "OBS_ADM"))
                                    : insertComment(writes, QStringLiteral("KM_COMM_INH"), counter,
                                                    integer(q, "CD_I"), 11, text(q, "OBS_ADM"));
                if (!ok)
                    r = 2;
            }
        }
    }
    {
        TRequete q(RunConnexion());
        if (!select(q, QStringLiteral("select CD_I, OBS_TECH from KM_OBS_TECH order by CD_I"))) {
            r = 2;
        } else {
            for (; !q.Eof(); q.Next(), ++counter)
                if (!insertComment(writes, QStringLiteral("KM_COMM_INH"), counter,
                                   integer(q, "CD_I"), 12, text(q, "OBS_TECH")))
                    r = 2;
        }
    }
    if (!writes.Flush())
        r = 2;
    tx.End(r);
    return r;
}

// Turns each movement's OBS_M into a comment of type 14. The column is both the source and the
// mark that the move is still to be done: the step drops it after a result other than 2, and a
// later run then returns 0 without touching KM_COMM_MVT.
quint8 TMajKalmora::MoveMovementObservations() {
    if (!ColumnExists(QStringLiteral("KM_MVT"), QStringLiteral("OBS_M")))
        return 0; // moved by an earlier run
    cim::Transaction tx(RunConnexion());
    quint8 r = clearComments(*this, QStringLiteral("KM_COMM_MVT")) ? 0 : 2;
    cim::GroupedWrites writes(*this);
    TRequete q(RunConnexion());
    if (!select(q, QStringLiteral("select CD_M, OBS_M from KM_MVT order by CD_M"))) {
        r = 2;
    } else {
        int counter = 1;
        for (; !q.Eof(); q.Next()) {
            const QString comment = text(q, "OBS_M");
            if (comment.trimmed().isEmpty())
                continue;
            // The counter advances only for movements that have a text, so the keys follow each
            // other without gaps for the blank ones.
            if (!insertComment(writes, QStringLiteral("KM_COMM_MVT"), counter++, integer(q, "CD_M"),
                               14, comment))
                r = 2;
        }
    }
    if (!writes.Flush())
        r = 2;
    tx.End(r);
    return r;
}

// Notes belong to a deceased in KM_DEFUNT, while the new table wants a person. The link passes
// through KM_INH.CD_E_DEFUNT, a column this step adds, so the move runs after the person import.
// KM_DEFUNT is not dropped by the step, so emptying KM_COMM_PERS and filling it again loses no
// notes.
quint8 TMajKalmora::MoveDeceasedNotes() {
    cim::Transaction tx(RunConnexion());
    quint8 r = clearComments(*this, QStringLiteral("KM_COMM_PERS")) ? 0 : 2;
    cim::GroupedWrites writes(*this);
    TRequete q(RunConnexion());
    if (!select(q, QStringLiteral("select CD_DEF, NOTES_DEF from KM_DEFUNT where NOTES_DEF IS NOT "
                                  "null order by CD_DEF"))) {
        r = 2;
    } else {
        int counter = 1;
        for (; !q.Eof(); q.Next()) {
            const QString notes = text(q, "NOTES_DEF");
            if (notes.trimmed().isEmpty())
                continue;
            // A deceased may have several burials; the one with the smallest CD_I gives the
            // person. If this inner read fails, the notes are left out, the result becomes 2 and
            // the loop goes on with the next deceased.
            TRequete p(RunConnexion());
            if (!select(p, QStringLiteral("select CD_E_DEFUNT from KM_INH where CD_DEF = ") +
                               n(integer(q, "CD_DEF")) + QStringLiteral(" order by CD_I"))) {
                r = 2;
                continue;
            }
            // A deceased no burial names has no person to carry the notes: they stay with it.
            const int person = p.Eof() ? 0 : integer(p, "CD_E_DEFUNT");
            if (person <= 0)
                continue;
            if (!insertComment(writes, QStringLiteral("KM_COMM_PERS"), counter++, person, 6, notes,
                               "pNotes"))
                r = 2;
        }
    }
    if (!writes.Flush())
        r = 2;
    tx.End(r);
    return r;
}

// Fills the phonetic keys of usual, maiden and married names in three passes. Names are read once
// each, where the key is still null, so a second run deals just with what remains. A pass whose
// read fails gives 2 and the next column is still handled.
quint8 TMajKalmora::ComputePersonPhoneticKeys() {
    const int row = AddStatusRow(QStringLiteral("Mise à jour de la phonétique pour les personnes"));
    quint8 r = 0;
    cim::GroupedWrites writes(*this);
    for (const auto& [column, key, param] :
         {std::tuple{"NOM_E", "NOM_PHON_E", "pNomPhonE"},
          std::tuple{"NOM_JF_E", "NOM_JF_PHON_E", "pNomJFPhonE"},
          std::tuple{"NOM_USA_E", "NOM_USA_PHON_E", "pNomUSAPhonE"}}) {
        const QString c = QString::fromLatin1(column), k = QString::fromLatin1(key);
        TRequete q(RunConnexion());
        if (!select(q, QStringLiteral("select distinct ") + c +
                           QStringLiteral(" from KM_PERSSUP where (") + k +
                           QStringLiteral(" is null) and (") + c +
                           QStringLiteral(" is not null)order by ") + c)) {
            r = 2;
            continue;
        }
        // The update selects by name and not by empty key: if one of two persons called "Martin"
        // already has a key, both receive the same freshly computed one.
        for (; !q.Eof(); q.Next()) {
            const QString name = q.FieldValueAt(0).toString();
            // The name is bound: one update serves every person of that name, quotes included.
            const QString phonetic = PersonPhoneticKey(name);
            if (!writes.Update(QStringLiteral("update KM_PERSSUP set ") + k +
                                   QStringLiteral(" = :") + QString::fromLatin1(param) +
                                   QStringLiteral(" where ") + c + QStringLiteral(" = :pName"),
                               {{QString::fromLatin1(param), phonetic}, {"pName", name}},
                               QStringLiteral("KM_PERSSUP"), k, c, name, phonetic))
                r = 2;
        }
        // Each pass sends its own updates before the next column is read, so a refusal shows up in
        // the result even when the later passes succeed.
        if (!writes.Flush())
            r = 2;
    }
    SetRowResult(row, r);
    return r;
}

// ---- clean-up, photos, works ----

quint8 TMajKalmora::ReleaseOrphanBurials() {
    // Deals with burials placed in a concession ('C') or common ground ('T') whose concession no
    // longer exists. They and their exhumations are first listed in the log, then untied by the
    // two updates at the end. The reads must come first: once LIEU_INH_I is 'D', the burials no
    // longer match the condition.
    const QString hyphens30(30, u'-');
    // One text serves the list and the update, so that what is logged is what is changed. The
    // update needs the condition without the table name and cuts off "from KM_INH ", 12
    // characters; the text must go on starting with exactly that. A burial whose CD_C is null is
    // not selected, as NOT IN is not true for a null.
    const QString orphanBurials = QStringLiteral(
        "from KM_INH where LIEU_INH_I in ('C', 'T') and CD_C not in (select CD_C from KM_CO)");
    int burials = 0;
    {
        // This read feeds the log alone. If it fails, the burials go unnamed but the result is not
        // set to 2 here; the update below uses the same condition and reports its own failure.
        TRequete q(RunConnexion());
        if (select(q, QStringLiteral("select CD_I, NOM_I, PREN_I, LIEU_INH_I, DT_INH_I ") +
                          orphanBurials + QStringLiteral(" order by CD_I")) &&
            !q.Eof()) {
            cim::LogError(hyphens30 + QStringLiteral("INHUMATIONS A VERIFIER") + hyphens30, {});
            for (; !q.Eof(); q.Next(), ++burials)
                cim::LogError(QStringLiteral("Inhumation en ") +
                                  (text(q, "LIEU_INH_I").trimmed() == u"C"
                                       ? QStringLiteral("Concession ")
                                       : QStringLiteral("Terrain Commun ")),
                              QStringLiteral("de la personne ") + text(q, "NOM_I").trimmed() +
                                  u' ' + text(q, "PREN_I").trimmed() + QStringLiteral(" le ") +
                                  dayText(text(q, "DT_INH_I")) +
                                  QStringLiteral("\r\nPlacé en Autorisation !"));
        }
        cim::LogError(QString(84, u'-'), {});
    }
    quint8 r = 0;
    {
        TRequete q(RunConnexion());
        if (!select(q, QStringLiteral(
                           "select KM_EXH.CD_I, NUM_EXH_E, NOM_I, PREN_I, DT_EXH_E from KM_EXH, "
                           "KM_INH where KM_EXH.CD_I = KM_INH.CD_I and KM_INH.LIEU_INH_I in ('C', "
                           "'T') and KM_INH.CD_C not in (select CD_C from KM_CO) order by "
                           "NUM_EXH_E"))) {
            r = 2;
        } else {
            // The heading is written as soon as burials were listed, even when none of them has an
            // exhumation, so the log then shows that this list is empty.
            if (burials + q.RecordCount > 0 || !q.Eof())
                cim::LogError(hyphens30 + QStringLiteral("EXHUMATIONS A VERIFIER") + hyphens30, {});
            for (; !q.Eof(); q.Next())
                cim::LogError(
                    QStringLiteral("Exhumation en concession"),
                    QStringLiteral("de la personne ") + text(q, "NOM_I").trimmed() + u' ' +
                        text(q, "PREN_I").trimmed() + QStringLiteral(" (identifiant : ") +
                        n(integer(q, "CD_I")) + u')' + QStringLiteral(" le ") +
                        dayText(text(q, "DT_EXH_E")) +
                        QStringLiteral("\r\nL'exhumation a été conservée, mais celle-ci n'est plus "
                                       "rattachée. Il est possible de la récupérer, veuillez "
                                       "appeler le service technique en vous munissant du "
                                       "mouchard."));
            cim::LogError(QString(84, u'-'), {});
        }
    }
    // A release that fails is a failure: the burials would stay tied to nothing.
    if (!ExecuteSql(QStringLiteral("update KM_INH set LIEU_INH_I = 'D', CD_C = 0 ") +
                    orphanBurials.mid(QStringLiteral("from KM_INH ").size())))
        r = 2;
    // Wider than the list above: it covers each exhumation whose own CD_C names no concession,
    // whatever its burial says. The exhumation is kept and its concession becomes 0.
    if (!ExecuteSql(QStringLiteral(
            "update KM_EXH set CD_C = 0 where CD_C not in (select CD_C from KM_CO)")))
        r = 2;
    return r;
}

// Removes repeated report rows, then repeated subdivisions by whatever means the engine has to
// tell two equal rows apart. It has to run before NumberSubdivisions, which finds rows by their
// place: two rows of one place would receive the same number, and ID_SUBDIV could not become the
// primary key.
quint8 TMajKalmora::RemoveDuplicateRows() {
    // Report rows of one name, file and code: the smallest key stays (rows with an empty code
    // are one group too, rather than all deleted).
    quint8 r = StatementResult(ExecuteSql(QStringLiteral(
        "delete from KM_ETATS where NUM_ED not in (select min(NUM_ED) from KM_ETATS group by "
        "NM_ED, NM_ETAT, CODE)")));
    // Duplicate subdivisions go on every kind, before the subdivisions get numbers: the
    // engine's own row identity picks the row kept.
    const QString same = QStringLiteral(
        "coalesce(a.TYPE_C, -1) = coalesce(b.TYPE_C, -1) and coalesce(a.CD_CIM_S, '') = "
        "coalesce(b.CD_CIM_S, '') and coalesce(a.CLE1_S, '') = coalesce(b.CLE1_S, '') and "
        "coalesce(a.CLE2_S, '') = coalesce(b.CLE2_S, '') and coalesce(a.CLE3_S, '') = "
        "coalesce(b.CLE3_S, '') and coalesce(a.CLE4_S, '') = coalesce(b.CLE4_S, '') and "
        "coalesce(a.CLE5_S, '') = coalesce(b.CLE5_S, '')");
    // Stays empty for engines without a direct row identity here. PostgreSQL compares rows in
    // pairs and keeps the one with the lowest ctid; SQLite keeps the lowest rowid of each group.
    // In both, a null text equals an empty one and a null type counts as -1, so (1, 'C1', null)
    // and (1, 'C1', '') are the same place.
    QString sql;
    if (cim::IsPostgres(Kind()))
        sql =
            QStringLiteral("delete from KM_SUBDIV a using KM_SUBDIV b where a.ctid > b.ctid and ") +
            same;
    else if (Kind() == ado::tbSQLite)
        sql = QStringLiteral("delete from KM_SUBDIV where rowid not in (select min(rowid) from "
                             "KM_SUBDIV group by coalesce(TYPE_C, -1), coalesce(CD_CIM_S, ''), "
                             "coalesce(CLE1_S, ''), coalesce(CLE2_S, ''), coalesce(CLE3_S, ''), "
                             "coalesce(CLE4_S, ''), coalesce(CLE5_S, ''))");
    if (!sql.isEmpty()) {
        Combine(r, StatementResult(ExecuteSql(sql)));
    } else if (cim::IsAccess(Kind()) || Kind() == ado::tbSQLServer) {
        // A temporary numbered column stands in for the row identity: it is added, the rows that
        // do not have the smallest ID of their place are deleted, and the column is dropped again.
        // The three steps depend on each other in that order.
        Combine(r, AddColumnConstraint(QStringLiteral("KM_SUBDIV"), QStringLiteral("ID"), QString(),
                                       QStringLiteral("AUTOINCREMENT NOT NULL")));
        // Builds the seven place columns as one joined expression, with the table alias in front
        // when one is given. Called with T1, T2 and nothing, it yields the same columns in the
        // same order for both sides of the comparison and for the grouping.
        const auto joined = [](const QString& t) {
            QStringList parts;
            for (const char* c :
                 {"TYPE_C", "CD_CIM_S", "CLE1_S", "CLE2_S", "CLE3_S", "CLE4_S", "CLE5_S"})
                parts << (t.isEmpty() ? QString() : t + u'.') + QString::fromLatin1(c);
            return parts.join(QStringLiteral(" & "));
        };
        Combine(r, StatementResult(ExecuteSql(
                       QStringLiteral("delete from KM_SUBDIV T1 where ID not in (select min(ID) "
                                      "from KM_SUBDIV T2 where ") +
                       joined(QStringLiteral("T1")) + QStringLiteral(" = ") +
                       joined(QStringLiteral("T2")) + QStringLiteral(" group by ") +
                       joined(QString()) + u')')));
        Combine(r, DropColumn(QStringLiteral("KM_SUBDIV"), QStringLiteral("ID")));
    }
    return r;
}

// Runs one update for each take-back, found by CD_R, with the concession's photo taken from
// KM_COMPL. It needs PHOTO_R to exist already and KM_COMPL to be still there. A refused update
// gives 2 but the remaining take-backs are still tried, and that 2 later keeps KM_COMPL from being
// dropped.
quint8 TMajKalmora::CopyReprisePhotos() {
    const int row = AddStatusRow(QStringLiteral("Mise à jour des photos pour les reprises"));
    TRequete q(RunConnexion());
    // A read that fails is a failure: the photos live only in the table the step drops.
    if (!select(q, QStringLiteral("select CD_C, CD_R from KM_REPRISE order by CD_R"))) {
        SetRowResult(row, 2);
        return 2;
    }
    quint8 r = 0;
    for (; !q.Eof(); q.Next()) {
        // The photo is copied by the engine; the subquery takes the concession's first row.
        if (!cim::Exec(RunConnexion(),
                       QStringLiteral("update KM_REPRISE set PHOTO_R = (select PHOTO_CPL from "
                                      "KM_COMPL where CD_C = ") +
                           n(integer(q, "CD_C")) +
                           QStringLiteral(" order by CD_CPL limit 1) where CD_R = ") +
                           n(integer(q, "CD_R")),
                       {}, this))
            r = 2;
    }
    SetRowResult(row, r);
    return r;
}

// Joins a yyyymmdd date and an hhmm time into seconds since 1970, read as UTC so that the
// machine's time zone does not shift them. "20240115" with "0930" gives 1705311000. An empty or
// invalid date gives 0, which ReorganiseWorks takes as no date.
qint64 TMajKalmora::DateTimeSeconds(const QString& date, const QString& time) {
    const QString d = date.trimmed();
    if (d.isEmpty() || !IsValidDateText(d))
        return 0;
    QString t = time.trimmed();
    bool hourOk = false, minuteOk = false;
    const int hour = t.left(2).toInt(&hourOk), minute = t.right(2).toInt(&minuteOk);
    // A blank time is the end of the day; so is one that is no hhmm time.
    QTime clock(23, 59);
    // The length is tested because the left and right halves of a shorter text overlap or leave
    // digits out: "930" would read as hour 93, minute 30. Such a text keeps 23:59, so "20240115"
    // with a blank time gives 1705363140.
    if (t.size() == 4 && hourOk && minuteOk && QTime::isValid(hour, minute, 0))
        clock = QTime(hour, minute);
    const QDateTime local(QDate(d.left(4).toInt(), d.mid(4, 2).toInt(), d.right(2).toInt()), clock,
                          Qt::UTC);
    return local.toSecsSinceEpoch();
}

// Replaces the list of locations held as text in KM_TRAV.CLE_EMPL by rows. KM_TRAV_EMPL gets the
// locations a work concerns; KM_CARTO_TRAV gets each location of its concession, marked as
// affected or not. The old columns are dropped later by the step, provided this does not return 2.
quint8 TMajKalmora::ReorganiseWorks() {
    const int row = AddStatusRow(QStringLiteral(" Réorganisation des travaux "));
    quint8 r = 0;
    TRequete q(RunConnexion());
    if (!select(q,
                QStringLiteral("select CD_T, CLE_EMPL, CD_C, DT_DEB_T, HR_DEB_T, DT_FIN_PREV_T, "
                               "HR_FIN_PREV_T, DT_FIN_T, HR_FIN_T from KM_TRAV order by CD_T"))) {
        r = 2;
    } else {
        bool stop = false;
        cim::GroupedWrites writes(*this);
        // The locations of every concession, read once (the works do not change them).
        std::optional<std::map<int, std::vector<std::pair<int, QString>>>> locations;
        for (; !stop && !q.Eof(); q.Next()) {
            const int work = integer(q, "CD_T");
            const int concession = integer(q, "CD_C");
            // A work without a concession has no concession locations to tie.
            if (concession <= 0)
                continue;
            // CLE_EMPL is a list separated by semicolons, with blanks allowed around each number:
            // "12; 15" gives "12" and "15". An empty text gives one empty item, which matches no
            // location because it is not a number.
            QStringList items;
            for (const QString& item : text(q, "CLE_EMPL").split(u';'))
                items << item.trimmed();
            const qint64 start = DateTimeSeconds(text(q, "DT_DEB_T"), text(q, "HR_DEB_T"));
            const qint64 plannedEnd =
                DateTimeSeconds(text(q, "DT_FIN_PREV_T"), text(q, "HR_FIN_PREV_T"));
            const qint64 end = DateTimeSeconds(text(q, "DT_FIN_T"), text(q, "HR_FIN_T"));
            // The read waits for the first work that has a concession, so a site without such
            // works does not read KM_EMPL at all. If the read fails the loop over the works ends
            // with a result of 2, as no work could be tied.
            if (!locations) {
                TRequete l(RunConnexion());
                if (!select(l, QStringLiteral("select CD_C, CLE_EMPL, ID_CARTO_EMPL from KM_EMPL "
                                              "where CD_C > 0 order by CD_C, CLE_EMPL"))) {
                    r = 2;
                    stop = true;
                    break;
                }
                locations.emplace();
                for (; !l.Eof(); l.Next())
                    (*locations)[integer(l, "CD_C")].emplace_back(integer(l, "CLE_EMPL"),
                                                                  text(l, "ID_CARTO_EMPL"));
            }
            // An empty list of static life for concessions without locations: the loop below keeps
            // a reference to what it walks, and the choice between the two lists must not create a
            // copy for each work.
            static const std::vector<std::pair<int, QString>> none;
            const auto found = locations->find(concession);
            // Suppose the concession has locations 12 and 14 and the work lists "12; 15". Then 12
            // goes to both tables as affected, 14 goes to KM_CARTO_TRAV as not affected, and 15 is
            // left out because it does not belong to the concession.
            for (const auto& [location, id] : found == locations->end() ? none : found->second) {
                bool affected = false;
                for (const QString& item : items) {
                    bool number = false;
                    // Both tests are needed: a text that is no number converts to 0, and without
                    // the flag it would be taken for a location numbered 0.
                    if (item.toInt(&number) != location || !number)
                        continue;
                    affected = true;
                    if (!writes.Insert(QStringLiteral("insert into KM_TRAV_EMPL (CD_T, CLE_EMPL) "
                                                      "values (") +
                                           n(work) + u',' + n(location) + u')',
                                       {},
                                       QStringLiteral("insert into KM_TRAV_EMPL (CD_T, CLE_EMPL) "
                                                      "values (:b0, :b1)"),
                                       {work, location})) {
                        r = 2;
                        break;
                    }
                }
                QString columns = QStringLiteral(
                    "insert into KM_CARTO_TRAV (CD_T, CLE_EMPL, ID_CARTO_EMPL, IMPACTE_TRAV, "
                    "ACCESSIBLE");
                QString values;
                const QVariant mapId = id.isEmpty() ? QVariant() : QVariant(id);
                // The values follow the five columns named in the statement: work, location, map
                // identifier, affected, accessible. An empty map identifier is written as null,
                // and each location starts as accessible. Dates are appended after these, so
                // columns, literal values and this list must grow together.
                QVariantList row{work, location, mapId,
                                 affected ? QStringLiteral("1") : QStringLiteral("0"),
                                 QStringLiteral("1")};
                // Only the locations the work concerns carry its dates.
                const std::pair<const char*, qint64> dates[] = {
                    {"DT_DEBUT", start}, {"DT_FIN_PREV", plannedEnd}, {"DT_FIN", end}};
                // Only dates that could be read are named in the insert; the others stay null and
                // are not written as 0. An affected location with a start and an end but no
                // planned end gets seven values and the places :b0 to :b6.
                for (const auto& [column, value] : dates)
                    if (affected && value > 0) {
                        columns += QStringLiteral(", ") + QString::fromLatin1(column);
                        values += QStringLiteral(", ") + n64(value);
                        row << value;
                    }
                QStringList places;
                for (int i = 0; i < row.size(); ++i)
                    places << QStringLiteral(":b") + n(i);
                // The two statements describe one row, as for the comments: the first with its
                // numbers written out and the map identifier bound, the second with places
                // matching row. A refusal gives 2 and leaves the remaining locations of this work,
                // after which the next work is handled.
                if (!writes.Insert(columns + QStringLiteral(")  values (") + n(work) + u',' +
                                       n(location) + QStringLiteral(",:pID,") +
                                       (affected ? QStringLiteral("'1'") : QStringLiteral("'0'")) +
                                       QStringLiteral(",'1'") + values + u')',
                                   {{"pID", mapId}},
                                   columns + QStringLiteral(") values (") +
                                       places.join(QStringLiteral(", ")) + u')',
                                   row)) {
                    r = 2;
                    break;
                }
            }
        }
        if (!writes.Flush())
            r = 2;
    }
    // Status 12 is "Demandeur travaux" in PersonStatuses: those links keep the person but no
    // longer name a concession. This runs even if the works could not be read, and its failure
    // counts towards the result that guards the column drops.
    if (!ExecuteSql(
            QStringLiteral("update KM_CONC_PERS set CD_C = null where CD_STATUT_PERS_CONC = 12")))
        r = 2;
    SetRowResult(row, r);
    return r;
}

// ---- sites, subdivisions, cemetery numbers ----

quint8 TMajKalmora::NumberRowsByKey(const QString& table, const QString& numberColumn,
                                    const QString& textColumn) {
    // Gives the rows 1, 2, 3 and so on in the order of a text column, finding each row by that
    // text. Two rows with one text would share a number, and a null text would match no row;
    // CheckRowsForVersion34 stops the step beforehand on both cases for KM_DOC.CLE and
    // KM_CAVPROV.MNEMO_V.
    TRequete q(RunConnexion());
    // In the order of the former key, so that the numbers do not depend on the engine.
    if (!select(q, QStringLiteral("select ") + textColumn + QStringLiteral(" from ") + table +
                       QStringLiteral(" order by ") + textColumn))
        return 2;
    quint8 r = 0;
    int counter = 1;
    for (; !q.Eof(); q.Next()) {
        // The number moves on only after a successful update, so a refused row leaves no gap; it
        // keeps its empty number, though, and the primary key made next would not accept that.
        if (cim::Exec(RunConnexion(),
                      QStringLiteral("update ") + table + QStringLiteral(" set ") + numberColumn +
                          QStringLiteral(" = ") + n(counter) + QStringLiteral(" where ") +
                          textColumn + QStringLiteral(" = :pKey"),
                      {{"pKey", q.FieldValueAt(0).toString()}}, this))
            ++counter;
        else
            r = 2;
    }
    return r;
}

namespace {

// The rows of a subdivision's place. With a trim function the stored texts are compared
// without their blanks (the subdivisions themselves, whose table is small); a subdivision
// without a type matches the rows without one.
QString subdivisionCondition(const TRequete& q, const QStringList& targetColumns,
                             const std::function<QString(const QString&)>& trim = {}) {
    // targetColumns must hold six names in this same order, cemetery code first and then the five
    // levels, since they are paired by position. KM_SUBDIV passes its own columns and KM_EMPL its
    // counterparts ending in _EMPL.
    static const char* const source[] = {"CD_CIM_S", "CLE1_S", "CLE2_S",
                                         "CLE3_S",   "CLE4_S", "CLE5_S"};
    const bool noType = q.FieldValue(QStringLiteral("TYPE_C")).isNull();
    QStringList parts{noType && trim ? QStringLiteral("TYPE_C is null")
                                     : QStringLiteral("TYPE_C = ") + n(integer(q, "TYPE_C"))};
    for (int i = 0; i < 6; ++i) {
        const QString& column = targetColumns.at(i);
        const QString value = text(q, source[i]).trimmed();
        // With trimming, a blank level CLE2_S gives "(CLE2_S is null or trim(CLE2_S) = '')", with
        // the function the caller supplied, so nulls, empty texts and blanks are one value. A
        // filled level is quoted for the engine and compared with the trimmed column.
        if (trim)
            parts << u'(' +
                         (value.isEmpty() ? column + QStringLiteral(" is null or ") + trim(column) +
                                                QStringLiteral(" = ''")
                                          : trim(column) + QStringLiteral(" = ") +
                                                literal(TMaj::Kind(q.Run()), value)) +
                         u')';
        else
            parts << u'(' + column + u' ' + TMajKalmora::ValueCondition(column, value, true) + u')';
    }
    return parts.join(QStringLiteral(" and "));
}

} // namespace

// Numbers the subdivisions from 1 in the order of type, cemetery and levels. Each is found again
// by its whole place, so a place must occur once: CheckRowsForVersion34 refuses repeated ones
// using the same idea of equality, trimmed and with null equal to empty.
quint8 TMajKalmora::NumberSubdivisions() {
    // Each number goes to the rows of a place compared trimmed: where the engine indexes the
    // trimmed texts, they are found without reading the whole table.
    std::vector<std::array<const char*, 3>> trimmed;
    if (Kind() == ado::tbSQLite || cim::IsPostgres(Kind()))
        trimmed.push_back({"IDX_CIM34_SUBDIV_PLACE", "KM_SUBDIV",
                           "TYPE_C, trim(CD_CIM_S), trim(CLE1_S), trim(CLE2_S), trim(CLE3_S), "
                           "trim(CLE4_S), trim(CLE5_S)"});
    // The temporary index exists for as long as this object, so it has to be declared before the
    // loop and live until the function returns. Its expressions must follow the columns and
    // trimming used in the condition for an engine to make use of it.
    const cim::WorkIndexes work(*this, trimmed);
    TRequete q(RunConnexion());
    if (!select(q, QStringLiteral("select TYPE_C, CD_CIM_S, CLE1_S, CLE2_S, CLE3_S, CLE4_S, CLE5_S "
                                  "from KM_SUBDIV order by TYPE_C, CD_CIM_S, CLE1_S, CLE2_S, "
                                  "CLE3_S, CLE4_S, CLE5_S")))
        return 2;
    quint8 r = 0;
    int counter = 1;
    const QStringList columns{"CD_CIM_S", "CLE1_S", "CLE2_S", "CLE3_S", "CLE4_S", "CLE5_S"};
    for (; !q.Eof(); q.Next()) {
        if (cim::Exec(RunConnexion(),
                      QStringLiteral("update KM_SUBDIV set ID_SUBDIV = ") + n(counter) +
                          QStringLiteral(" where ") +
                          subdivisionCondition(q, columns,
                                               [this](const QString& c) { return SqlTrim(c); }),
                      {}, this))
            ++counter;
        else
            r = 2;
    }
    return r;
}

// Fills ID_DECOUP1 to ID_DECOUP5 in one update, each one level deeper than the one before.
// LinkLocationsToSubdivisions later copies ID_DECOUP1 to the locations, so this has to run before
// it.
quint8 TMajKalmora::SetSubdivisionCutIds() {
    // The site's map separator, as the location identifiers use it.
    const QString separator = MapSeparator(RunConnexion());
    const bool access = cim::IsAccess(Kind());
    const QString op = access ? QStringLiteral(" & ") : QStringLiteral(" || ");
    // On Access the & operator joins a null as an empty text. With || a single null makes the
    // whole result null, hence the coalesce.
    auto part = [&](const QString& column) {
        // The map identifiers keep their empty levels: a missing part is an empty text.
        return access ? column : QStringLiteral("coalesce(") + column + QStringLiteral(", '')");
    };
    QStringList sets;
    // With a separator "-", a cemetery C1 and levels A and 3 give "C1-A" for k = 1 and "C1-A-3"
    // for k = 2; the empty third level then gives "C1-A-3-" for k = 3.
    for (int k = 1; k <= 5; ++k) {
        QString value = part(QStringLiteral("CD_CIM_S"));
        for (int i = 1; i <= k; ++i)
            value += op + literal(Kind(), separator) + op +
                     part(QStringLiteral("CLE") + n(i) + QStringLiteral("_S"));
        sets << QStringLiteral("ID_DECOUP") + n(k) + QStringLiteral(" = ") + value;
    }
    return StatementResult(
        ExecuteSql(QStringLiteral("update KM_SUBDIV set ") + sets.join(QStringLiteral(", "))));
}

// Writes the address number of each cemetery next to its mnemonic in the tables that use it, puts
// it in front of the label codes, and reports what names no known cemetery. It needs the addresses
// numbered and the ID_CIM and NUM_A columns added, and must precede the drop of
// KM_DOC_EMPL.MNEMO_A.
quint8 TMajKalmora::SetCemeteryIds() {
    // The codes get a number and a slash in front below, so the column is widened first: "C1/12"
    // becomes "3/C1/12", two characters longer for a number of one digit.
    quint8 r = ModifyColumnType(QStringLiteral("KM_LIBELLES"), QStringLiteral("CODE_LIB"),
                                TdbType::VarCharType(50));
    TRequete q(RunConnexion());
    if (!select(q, QStringLiteral("select NUM_A, MNEMO_A from KM_ADR where FAM_A = 'CIM' order by "
                                  "NUM_A")))
        return 2;
    // Table, column holding the mnemonic, column receiving the number. KM_DOC_EMPL differs from
    // the rest: its number goes to NUM_A, which replaces the mnemonic as the link to the address.
    static const char* const refs[][3] = {
        {"KM_EMPL", "CD_CIM_EMPL", "ID_CIM"}, {"KM_CAVPROV", "CD_CIM_V", "ID_CIM"},
        {"KM_DEMANDE", "CODE_CIM", "ID_CIM"}, {"KM_PROCR", "CIM_P", "ID_CIM"},
        {"KM_SUBDIV", "CD_CIM_S", "ID_CIM"},  {"KM_DIV", "CODE", "ID_CIM"},
        {"KM_RAPPORT", "CIM_RA", "ID_CIM"},   {"KM_DOC_EMPL", "MNEMO_A", "NUM_A"}};
    for (; !q.Eof(); q.Next()) {
        const int number = integer(q, "NUM_A");
        const QString mnemo = text(q, "MNEMO_A").trimmed();
        // The stored code is trimmed by the engine and the mnemonic was trimmed when read, so
        // blanks around either do not prevent a match. Upper and lower case are not made equal
        // here, and a code that fails to match shows up in the report of rows without a cemetery.
        for (const auto& ref : refs)
            if (!cim::Exec(RunConnexion(),
                           QStringLiteral("update ") + QString::fromLatin1(ref[0]) +
                               QStringLiteral(" set ") + QString::fromLatin1(ref[2]) +
                               QStringLiteral(" = ") + n(number) + QStringLiteral(" where ") +
                               SqlTrim(QString::fromLatin1(ref[1])) + QStringLiteral(" = :pMnemo"),
                           {{"pMnemo", mnemo}}, this))
                r = 2;
        // The cemetery's label codes "C1/..." become "3/C1/...".
        const QString concat =
            cim::IsOracle(Kind()) || Kind() == ado::tbSQLite || cim::IsPostgres(Kind())
                ? QStringLiteral(" || ")
                : QStringLiteral(" + ");
        // SQLite's LIKE ignores case where the others' does not: the prefix is also compared
        // exactly there, as the codes are above.
        const QString prefix = mnemo + u'/';
        const QString exact = Kind() == ado::tbSQLite
                                  ? QStringLiteral(" and substr(CODE_LIB, 1, ") + n(prefix.size()) +
                                        QStringLiteral(") = :pPrefix")
                                  : QString();
        // The slash is part of the prefix, so that cemetery C1 does not also take the labels of
        // C10: "C1/" matches "C1/12" but not "C10/12". On SQLite the first 3 characters are
        // compared with "C1/" as well, through a second parameter that exists only there.
        std::vector<std::pair<QString, QVariant>> params{{"pLike", LikePrefix(prefix) + u'%'}};
        if (!exact.isEmpty())
            params.emplace_back(QStringLiteral("pPrefix"), prefix);
        if (!cim::Exec(RunConnexion(),
                       QStringLiteral("update KM_LIBELLES set CODE_LIB = ") +
                           literal(Kind(), n(number) + u'/') + concat +
                           QStringLiteral("CODE_LIB where CODE_LIB like :pLike") +
                           LikeEscapeClause() + exact,
                       params, this))
            r = 2;
    }
    // The list of cemeteries is finished with and is closed before the tables just updated are
    // read again.
    q.Close();
    // A location, vault or subdivision whose code names no cemetery (a code written in other
    // letters, a cemetery gone) is left without one: each is named.
    struct Orphan {
        // Columns is a list separated by a comma and a blank, and the split below depends on
        // exactly that. Code is the column that must be filled for a row to count: a row with no
        // cemetery code at all is not reported.
        const char* Table;
        const char* Columns; // the code first
        const char* Code;
        const char* Why;
    };
    static const Orphan orphans[] = {{"KM_EMPL",
                                      "CLE_EMPL, CD_CIM_EMPL, CLE1_EMPL, CLE2_EMPL, TOMBE_EMPL",
                                      "CD_CIM_EMPL", "emplacement d'un cimetière inconnu"},
                                     {"KM_SUBDIV", "CD_CIM_S, CLE1_S, CLE2_S, CLE3_S, LIB_S",
                                      "CD_CIM_S", "subdivision d'un cimetière inconnu"},
                                     {"KM_CAVPROV", "MNEMO_V, CD_CIM_V, NOM_V", "CD_CIM_V",
                                      "caveau provisoire d'un cimetière inconnu"}};
    QStringList lines;
    for (const Orphan& o : orphans) {
        const QString table = QString::fromLatin1(o.Table), code = QString::fromLatin1(o.Code);
        // ID_CIM is part of the test because the condition reads it, and a failed AddColumn
        // earlier in the step would otherwise turn into a second error here. Columns of the list
        // that are not in the table are simply not shown.
        if (!TableExists(table) || !ColumnExists(table, code) ||
            !ColumnExists(table, QStringLiteral("ID_CIM")))
            continue;
        QStringList columns;
        for (const QString& c :
             QString::fromLatin1(o.Columns).split(QStringLiteral(", "), Qt::SkipEmptyParts))
            if (ColumnExists(table, c))
                columns << c;
        if (!cim::NameRows(RunConnexion(), table, columns,
                           QStringLiteral("ID_CIM is null and ") + code +
                               QStringLiteral(" is not null and ") + SqlTrim(code) +
                               QStringLiteral(" <> ''"),
                           QString::fromUtf8(o.Why), lines))
            r = 2;
    }
    // Rows without a cemetery are a remark and not a failure: the row is set to 1, which does not
    // stop the step, and the lines let the administrator correct the codes afterwards.
    if (!lines.isEmpty()) {
        const int row = AddStatusRow(QStringLiteral(" Éléments sans cimetière"));
        AddRowDetail(row,
                     QString::number(lines.size()) +
                         QStringLiteral(" ligne(s) dont le code ne désigne aucun cimetière :"));
        for (const QString& l : lines)
            AddRowDetail(row, l);
        SetRowResult(row, 1);
        Combine(r, 1);
    }
    return r;
}

quint8 TMajKalmora::AssignSettingsToFirstSite() {
    // The codes are placed between plain quotes without any escaping, so an entry of
    // firstSiteSettings must not hold an apostrophe.
    QStringList codes;
    for (const char* c : firstSiteSettings)
        codes << u'\'' + QString::fromLatin1(c) + u'\'';
    // Two families of rows get site 1: those whose code is in the list and those of type GR_CIM or
    // TYPEQ, whatever their code. The other rows of KM_DIV keep the ID_SITE they have, null when
    // the column has just been added.
    return StatementResult(ExecuteSql(
        QStringLiteral("update KM_DIV set ID_SITE = 1 where CODE in (") +
        codes.join(QStringLiteral(", ")) + QStringLiteral(") or TYPE in ('GR_CIM', 'TYPEQ')")));
}

// Common part of the site tables: read the keys, let the caller build one insert per row, and run
// them. The callback returns an empty text to leave a row out. Inserts are sent together after the
// read is closed, or one at a time during it when grouping is off or a script is written.
quint8 TMajKalmora::LinkRowsToFirstSite(const QString& sql,
                                        const std::function<QString(TRequete&)>& insert,
                                        bool grouped) {
    TRequete q(RunConnexion());
    if (!select(q, sql))
        return 2;
    quint8 r = 0;
    QStringList inserts;
    for (; !q.Eof(); q.Next()) {
        const QString statement = insert(q);
        if (statement.isEmpty())
            continue;
        if (grouped && !IsScriptOnly())
            inserts << statement;
        else if (!cim::Exec(RunConnexion(), statement, {}, this))
            r = 2;
    }
    q.Close();
    // In the ungrouped case the list is empty here and nothing more is sent. In the grouped case a
    // refused insert gives 2 without holding back the others.
    ExecuteEachCounted(inserts, [&](size_t) { r = 2; });
    return r;
}

quint8 TMajKalmora::FillSiteReports() {
    return LinkRowsToFirstSite(QStringLiteral("select NUM_ED from KM_ETATS order by NUM_ED"),
                               [](TRequete& q) {
                                   const int key = integer(q, "NUM_ED");
                                   // A report without a positive number gives no link, since the
                                   // empty statement makes LinkRowsToFirstSite pass over the row.
                                   return key > 0 ? QStringLiteral("insert into KM_SITE_ETATS "
                                                                   "(ID_ETAT, ID_SITE) values (") +
                                                        n(key) + QStringLiteral(", 1)")
                                                  : QString();
                               });
}

// Depends on ID_DOC having been numbered by NumberRowsByKey, and KM_SITE_DOCS has to exist; the
// step takes care of both just before the call.
quint8 TMajKalmora::FillSiteDocuments() {
    return LinkRowsToFirstSite(
        QStringLiteral("select ID_DOC from KM_DOC order by ID_DOC"), [](TRequete& q) {
            return QStringLiteral("insert into KM_SITE_DOCS (ID_DOC, ID_SITE) values (") +
                   n(integer(q, "ID_DOC")) + QStringLiteral(", 1)");
        });
}

// Links each subdivision to site 1 by the number NumberSubdivisions gave it, so it has to come
// after that numbering and after the creation of KM_SITE_SUBDIVS.
quint8 TMajKalmora::FillSiteSubdivisions() {
    return LinkRowsToFirstSite(
        QStringLiteral("select ID_SUBDIV from KM_SUBDIV order by ID_SUBDIV"), [](TRequete& q) {
            return QStringLiteral("insert into KM_SITE_SUBDIVS (ID_SUBDIV, ID_SITE) values (") +
                   n(integer(q, "ID_SUBDIV")) + QStringLiteral(", 1)");
        });
}

// Counterpart of LinkRowsToFirstSite for values that have to be bound, such as user names. One
// insert text serves all rows; the callback returns its values in the order of the places, or an
// empty list to leave the row out.
quint8 TMajKalmora::InsertRowsRead(const QString& sql, const QString& insert,
                                   const std::function<QVariantList(TRequete&)>& values,
                                   bool grouped) {
    TRequete q(RunConnexion());
    if (!select(q, sql))
        return 2;
    quint8 r = 0;
    std::vector<QVariantList> rows;
    for (; !q.Eof(); q.Next()) {
        QVariantList row = values(q);
        if (row.isEmpty())
            continue;
        if (grouped && !IsScriptOnly()) {
            rows.push_back(std::move(row));
            continue;
        }
        std::vector<std::pair<QString, QVariant>> params;
        // The places are named by position, :pParam0, :pParam1 and so on, and the insert passed in
        // must use those names in the order in which the callback lists its values.
        for (qsizetype i = 0; i < row.size(); ++i)
            params.push_back({QStringLiteral("pParam") + QString::number(i), row.at(i)});
        if (!cim::Exec(RunConnexion(), insert, params, this))
            r = 2;
    }
    q.Close();
    ExecuteEachRow(insert, rows, [&](size_t) { r = 2; });
    // ExecuteEachRow sends the rows together, and the count is then advanced once for each, as
    // ExecuteEachCounted does for plain statements.
    for (size_t i = 0; i < rows.size(); ++i)
        NextStatement();
    return r;
}

quint8 TMajKalmora::FillSiteLocationParts(bool grouped) {
    // The condition leaves out the plain locations and also those whose type is null, because a
    // comparison with null is not true. The site is written as 1 in the statement, leaving two
    // values to bind.
    return InsertRowsRead(
        QStringLiteral("select CLE_EMPL, TYPE_SURFACE_EMPL from KM_EMPL where "
                       "TYPE_SURFACE_EMPL <> 'EMPLACEMENT' order by CLE_EMPL"),
        QStringLiteral("insert into KM_EMPLPART_SITE (CLE_EMPL,TYPE_EMPL,ID_SITE) values "
                       "(:pParam0, :pParam1, 1)"),
        [](TRequete& q) {
            return QVariantList{integer(q, "CLE_EMPL"), text(q, "TYPE_SURFACE_EMPL")};
        },
        grouped);
}

// One link to site 1 for each kiosk profile read. KMB_SITE_PROFIL is created by the step just
// before, keyed by the pair, so a profile linked twice is refused.
quint8 TMajKalmora::FillSiteKioskProfiles() {
    return LinkRowsToFirstSite(
        QStringLiteral("select ID_P from KMB_PROFIL order by ID_P"), [](TRequete& q) {
            return QStringLiteral("insert into KMB_SITE_PROFIL (ID_P,ID_SITE) values (") +
                   n(integer(q, "ID_P")) + QStringLiteral(", 1)");
        });
}

quint8 TMajKalmora::FillUserSites(bool grouped) {
    return InsertRowsRead(
        QStringLiteral("select N_UT from UTILIS order by N_UT"),
        QStringLiteral("insert into UTILIS_SITE (N_UT, ID_SITE) values (:pParam0, 1)"),
        [](TRequete& q) {
            // Blank user names are left out, but a name that is kept is bound exactly as it was
            // read, without trimming, so that N_UT stays equal to the one in UTILIS.
            const QString user = text(q, "N_UT");
            return user.trimmed().isEmpty() ? QVariantList() : QVariantList{user};
        },
        grouped);
}

// Walks the subdivisions and, for each, updates the locations standing at its place with its
// number and first cut identifier. ID_SUBDIV and ID_DECOUP1 must be filled in KM_SUBDIV first.
// Locations that no subdivision matches keep an empty ID_SUBDIV.
quint8 TMajKalmora::LinkLocationsToSubdivisions() {
    TRequete q(RunConnexion());
    if (!select(q, QStringLiteral("select ID_SUBDIV, TYPE_C, CD_CIM_S, CLE1_S, CLE2_S, CLE3_S, "
                                  "CLE4_S, CLE5_S, ID_DECOUP1 from KM_SUBDIV order by ID_SUBDIV")))
        return 2;
    quint8 r = 0;
    // Same order as the source columns in subdivisionCondition: the cemetery code, then the levels
    // from 1 to 5. No trimming function is passed for the locations, so the conditions come from
    // ValueCondition.
    const QStringList columns{"CD_CIM_EMPL", "CLE1_EMPL", "CLE2_EMPL",
                              "CLE3_EMPL",   "CLE4_EMPL", "CLE5_EMPL"};
    for (; !q.Eof(); q.Next())
        if (!cim::Exec(RunConnexion(),
                       QStringLiteral("update KM_EMPL set ID_SUBDIV = ") +
                           n(integer(q, "ID_SUBDIV")) +
                           QStringLiteral(", ID_DECOUP1 = :pDecoup where ") +
                           subdivisionCondition(q, columns),
                       {{"pDecoup", text(q, "ID_DECOUP1")}}, this))
            r = 2;
    return r;
}

// Carries the result of LinkLocationsToSubdivisions over to the map table, location by location,
// and so has to run after it. It reads KM_EMPL and writes KM_CARTO_EMPL, matching on CLE_EMPL.
quint8 TMajKalmora::CopySubdivisionsToMapLocations() {
    TRequete q(RunConnexion());
    if (!select(q, QStringLiteral("select ID_SUBDIV, CLE_EMPL, ID_DECOUP1 from KM_EMPL order by "
                                  "CLE_EMPL")))
        return 2;
    quint8 r = 0;
    cim::GroupedWrites writes(*this);
    for (; !q.Eof(); q.Next()) {
        // A location without subdivision keeps none on the map either.
        const QVariant subdivision = q.FieldValue(QStringLiteral("ID_SUBDIV"));
        const bool none = subdivision.isNull() || subdivision.toString().isEmpty();
        const QString id = none ? QStringLiteral("null") : n(cim::ToInt(subdivision));
        const int location = integer(q, "CLE_EMPL");
        const QString cut = text(q, "ID_DECOUP1");
        const QString sql = QStringLiteral("update KM_CARTO_EMPL set ID_SUBDIV = ") + id +
                            QStringLiteral(", ID_DECOUP1 = :pDecoup where CLE_EMPL = ") +
                            n(location);
        // Without live grouping, the statement that sets both columns is run as it stands. With
        // it, that statement is recorded once and the change is queued as two updates, one per
        // column, because QueueUpdate takes a single column. The three must go on writing the same
        // values.
        if (!writes.Live()) {
            if (!cim::Exec(RunConnexion(), sql, {{"pDecoup", cut}}, this))
                r = 2;
        } else if (writes.Record(sql, {{"pDecoup", cut}})) {
            writes.QueueUpdate(QStringLiteral("KM_CARTO_EMPL"), QStringLiteral("ID_SUBDIV"),
                               QStringLiteral("CLE_EMPL"), location,
                               none ? QVariant() : QVariant(cim::ToInt(subdivision)));
            writes.QueueUpdate(QStringLiteral("KM_CARTO_EMPL"), QStringLiteral("ID_DECOUP1"),
                               QStringLiteral("CLE_EMPL"), location, cut);
        } else {
            r = 2;
        }
    }
    if (!writes.Flush())
        r = 2;
    return r;
}

// Gives each kiosk profile a full set of itineraries, hidden at first, then shows those that the
// old KM_DIV settings name. The settings are deleted at the end, as the loop reads them for each
// profile.
quint8 TMajKalmora::CreateKioskItineraries() {
    quint8 r = 0;
    TRequete q(RunConnexion());
    if (!select(q, QStringLiteral("select ID_P from KMB_PROFIL order by ID_P"))) {
        r = 2;
    } else {
        // The counter runs across the profiles, since ID_ITIN alone is the primary key: the first
        // profile gets 1 to 4, the second 5 to 8.
        int counter = 1;
        for (; !q.Eof(); q.Next()) {
            const int profile = integer(q, "ID_P");
            for (const Itinerary& it : itineraries)
                if (!cim::Exec(RunConnexion(),
                               QStringLiteral("insert into KMB_ITINERAIRE (ID_ITIN, LIB_ITIN, "
                                              "AFFICHE_ITIN, ORDRE_AFF_ITIN, CODE_CARTO_ITIN, "
                                              "CIRCU_ITIN, ID_P) values (") +
                                   n(counter++) + QStringLiteral(", ") +
                                   literal(Kind(), QString::fromUtf8(it.Label)) +
                                   QStringLiteral(", '0', ") + n(it.Order) + u',' + n(it.Bit) +
                                   QStringLiteral(",'") + QString::fromLatin1(it.Vehicle) +
                                   QStringLiteral("',") + n(profile) + u')',
                               {}, this))
                    r = 2;
            TRequete s(RunConnexion());
            if (!select(s, QStringLiteral("select CODE from KM_DIV where TYPE = 'ITINERAIRE' and "
                                          "PARAM = '") +
                               n(profile) + u'\''))
                continue;
            for (; !s.Eof(); s.Next()) {
                const QString code = text(s, "CODE").trimmed();
                // The settings are matched by code: "PART" gives 4, and the update then shows the
                // row of this profile whose CODE_CARTO_ITIN is 4. The value 0 means that no
                // itinerary has this code.
                int bit = 0;
                for (const Itinerary& it : itineraries)
                    if (code == QLatin1String(it.Setting))
                        bit = it.Bit;
                // A setting naming no itinerary shows none.
                if (bit == 0)
                    continue;
                if (!cim::Exec(RunConnexion(),
                               QStringLiteral("update KMB_ITINERAIRE set AFFICHE_ITIN = '1' where "
                                              "CODE_CARTO_ITIN = ") +
                                   n(bit) + QStringLiteral(" and ID_P = ") + n(profile),
                               {}, this))
                    r = 2;
            }
        }
    }
    if (!ExecuteSql(QStringLiteral("delete from KM_DIV where TYPE = 'ITINERAIRE'")))
        r = 2;
    return r;
}

// ---- the step ----

quint8 TMajKalmora::CheckRowsForVersion34() {
    // Looks for rows that would make the later keys and links fail, and does so before the step
    // changes the schema. Offending rows are named and give 2, which stops the step. Otherwise
    // addresses without a number receive one and the rows to be deleted are listed, which gives at
    // most a remark.
    const int row = AddStatusRow(QStringLiteral(" Contrôle des données avant la version 34"));
    quint8 r = 0;
    // Rows the new keys cannot hold, each named by its columns. A column that is absent (an
    // earlier run moved it) has nothing left to check.
    struct Check {
        const char* Table;
        const char* Columns; // shown, the first ones naming the row
        // The condition that picks the offending rows. It is a QString while the others are plain
        // literals, because some conditions are put together for the engine at run time.
        QString Where;
        const char* Why;
    };
    // Cemetery mnemonics and subdivision keys compared as the step matches them: blanks
    // around a text and an empty text for a null one make no difference. The keys are grouped
    // once and each row matched against the duplicated ones: a count per row grew as a square.
    const auto subdivisionKeys = [this](const QString& prefix) {
        // A null type is compared as -1 and a null text as an empty one, matching the grouping in
        // RemoveDuplicateRows. The prefix lets the same seven expressions be written for the
        // grouped rows and for the row tested.
        QStringList keys{QStringLiteral("coalesce(") + prefix + QStringLiteral("TYPE_C, -1)")};
        for (const char* c : {"CD_CIM_S", "CLE1_S", "CLE2_S", "CLE3_S", "CLE4_S", "CLE5_S"})
            keys << QStringLiteral("coalesce(") + SqlTrim(prefix + QString::fromLatin1(c)) +
                        QStringLiteral(", '')");
        return keys;
    };
    const QStringList groupKeys = subdivisionKeys(QString());
    const QStringList rowKeys = subdivisionKeys(QStringLiteral("KM_SUBDIV."));
    // Pairs the two sets of expressions through the aliases K0 to K6: the inner query names the
    // grouped values, and each row of KM_SUBDIV is compared with them, as in "d.K0 =
    // coalesce(KM_SUBDIV.TYPE_C, -1)". The order of the two lists has to be the same.
    QStringList keyNames, sameSubdivision;
    for (int i = 0; i < groupKeys.size(); ++i) {
        const QString k = QStringLiteral("K") + QString::number(i);
        keyNames << groupKeys[i] + QStringLiteral(" as ") + k;
        sameSubdivision << QStringLiteral("d.") + k + QStringLiteral(" = ") + rowKeys[i];
    }
    const QString cemetery = SqlTrim(QStringLiteral("MNEMO_A"));
    // Each entry answers to something later in the step: duplicate addresses, vaults, documents
    // and subdivisions to the new primary keys and numberings, and concession types with a null to
    // PK_TYPECONC. The texts of a contact without a concession could not be tied to any concession
    // comment.
    const Check checks[] = {
        {"KM_COMPL", "CD_CPL, NOM_CPL, PREN_CPL",
         "CD_C IS NULL AND ((AFFEC_T_CPL IS NOT NULL AND AFFEC_T_CPL <> '') OR (OBS_TIT_CPL IS "
         "NOT NULL AND OBS_TIT_CPL <> '') OR (OBS_INT_CPL IS NOT NULL AND OBS_INT_CPL <> '') OR "
         "(ABANDON_CPL IS NOT NULL AND ABANDON_CPL <> '') OR (LISTE_INH_CPL IS NOT NULL AND "
         "LISTE_INH_CPL <> ''))",
         "texte d'un contact sans concession"},
        {"KM_OBS_ADM", "CD_I, NUM_EXH_E", "CD_I IS NULL AND (NUM_EXH_E IS NULL OR NUM_EXH_E <= 0)",
         "observation administrative sans inhumation"},
        {"KM_OBS_TECH", "CD_I", "CD_I IS NULL", "observation technique sans inhumation"},
        {"KM_ADR", "MNEMO_A, NUM_A",
         "NUM_A IN (SELECT NUM_A FROM KM_ADR GROUP BY NUM_A HAVING COUNT(*) > 1)",
         "numéro d'adresse en double"},
        {"KM_ADR", "MNEMO_A, NUM_A, NOM_A",
         QStringLiteral("FAM_A = 'CIM' AND ") + cemetery + QStringLiteral(" IN (SELECT ") +
             cemetery + QStringLiteral(" FROM KM_ADR WHERE FAM_A = 'CIM' GROUP BY ") + cemetery +
             QStringLiteral(" HAVING COUNT(*) > 1)"),
         "mnémonique de cimetière en double"},
        {"KM_SUBDIV", "CD_CIM_S, CLE1_S, CLE2_S, CLE3_S, CLE4_S, CLE5_S, TYPE_C, LIB_S",
         QStringLiteral("EXISTS (SELECT 1 FROM (SELECT ") + keyNames.join(QStringLiteral(", ")) +
             QStringLiteral(" FROM KM_SUBDIV GROUP BY ") + groupKeys.join(QStringLiteral(", ")) +
             QStringLiteral(" HAVING COUNT(*) > 1) d WHERE ") +
             sameSubdivision.join(QStringLiteral(" AND ")) + u')',
         "clé de subdivision en double"},
        {"KM_DOC", "CLE",
         "CLE IS NULL OR CLE IN (SELECT CLE FROM KM_DOC GROUP BY CLE HAVING COUNT(*) > 1)",
         "clé de modèle de document absente ou en double"},
        {"KM_CAVPROV", "MNEMO_V, CD_CIM_V, NOM_V",
         "MNEMO_V IS NULL OR MNEMO_V IN (SELECT MNEMO_V FROM KM_CAVPROV GROUP BY MNEMO_V HAVING "
         "COUNT(*) > 1)",
         "mnémonique de caveau provisoire absent ou en double"},
        {"KM_TYPECONC", "TYPE_C, FAM_TYP, CODIF_TYP, LIB_TC",
         "FAM_TYP IS NULL OR CODIF_TYP IS NULL",
         "type de concession sans famille ou sans codification"},
    };
    QStringList rows;
    for (const Check& c : checks) {
        const QString table = QString::fromLatin1(c.Table);
        const QStringList columns =
            QString::fromLatin1(c.Columns).split(QStringLiteral(", "), Qt::SkipEmptyParts);
        if (!TableExists(table))
            continue;
        bool present = true;
        for (const QString& column : columns)
            present = present && ColumnExists(table, column);
        const QString& where = c.Where;
        // A condition may use columns that are not shown, so the shown ones being there is not
        // enough. These two names stand for such conditions; a new check whose condition reads a
        // column that a former run may have dropped needs that column in Columns or in this list.
        for (const char* used : {"AFFEC_T_CPL", "CODIF_TYP"})
            present = present && (!where.contains(QLatin1String(used)) ||
                                  ColumnExists(table, QString::fromLatin1(used)));
        if (!present)
            continue;
        // NameRows adds the lines of all checks to one list, and a failed read counts as 2:
        // without an answer the step must not go on as if the rows were fine.
        if (!cim::NameRows(RunConnexion(), table, columns, where, QString::fromUtf8(c.Why), rows)) {
            AddErrorDetails(row);
            r = 2;
        }
    }
    // Any line at all stops the step. The rows are left untouched for the administrator to
    // correct, as choosing between duplicates cannot be done here.
    if (!rows.isEmpty()) {
        AddRowDetail(row, QString::number(rows.size()) +
                              QStringLiteral(" ligne(s) à corriger par l'administrateur avant de "
                                             "relancer la mise à jour :"));
        for (const QString& l : rows)
            AddRowDetail(row, l);
        r = 2;
    }
    // An address without a number gets the next one after the largest: nothing is lost and
    // the documents of its mnemonic follow it.
    if (r != 2 && TableExists(QStringLiteral("KM_ADR")) &&
        ColumnExists(QStringLiteral("KM_ADR"), QStringLiteral("NUM_A"))) {
        TRequete q(RunConnexion());
        if (!select(q, QStringLiteral("select MNEMO_A from KM_ADR where NUM_A is null order by "
                                      "MNEMO_A"))) {
            AddErrorDetails(row);
            r = 2;
        } else {
            QStringList mnemonics;
            for (; !q.Eof(); q.Next())
                mnemonics << text(q, "MNEMO_A");
            q.Close();
            TRequete m(RunConnexion());
            int next = 0;
            if (!mnemonics.isEmpty() &&
                select(m, QStringLiteral("select max(NUM_A) as MAXI from KM_ADR")))
                next = m.Eof() ? 0 : integer(m, "MAXI");
            for (const QString& mnemonic : mnemonics) {
                // Numbers continue after the largest in use: with a maximum of 40, the addresses
                // "A" and "B" without a number become 41 and 42, in the order of their mnemonics.
                // Each one is named in the report. A refused update ends the loop and stops the
                // step.
                ++next;
                if (!cim::Exec(RunConnexion(),
                               QStringLiteral("update KM_ADR set NUM_A = ") + n(next) +
                                   QStringLiteral(" where NUM_A is null and MNEMO_A = :pMnemo"),
                               {{QStringLiteral("pMnemo"), mnemonic}}, this)) {
                    r = 2;
                    break;
                }
                AddRowDetail(row, QStringLiteral("KM_ADR : adresse ") + mnemonic.trimmed() +
                                      QStringLiteral(" sans numéro, numéro ") + n(next) +
                                      QStringLiteral(" donné"));
            }
        }
    }
    // The list of deletions is drawn up only when the step is going to run. It may turn the result
    // into 1, which UpdateToVersion34 lets pass, since it stops on 2.
    if (r != 2)
        Combine(r, ListRowsDeletedAt34(row));
    SetRowResult(row, r);
    return r;
}

// Each entry repeats in words of SQL what a later delete will select, and the two must be changed
// together, or the report would name other rows than those that go. It is called before the step's
// first deletion, while the names to show can still be read from the old columns.
quint8 TMajKalmora::ListRowsDeletedAt34(int row) {
    // The rows the step deletes, as the step selects them (a null key is no missing one):
    // each is named before anything goes, with its key and its name.
    const QString gone = QStringLiteral(" NOT IN (SELECT CD_C FROM KM_CO)");
    // An invoice with a null or zero CD_C belongs to no concession and is left out; only one that
    // names a concession no longer in KM_CO is listed. The same text selects the invoice lines
    // below, through CD_F.
    const QString goneInvoice = QStringLiteral("CD_C IS NOT NULL AND CD_C <> 0 AND CD_C") + gone;
    const std::vector<DeletedRows> deleted = {
        {"KM_COMPL", "CD_CPL, CD_C, NOM_CPL, PREN_CPL", QStringLiteral("CD_C") + gone,
         "contact d'une concession disparue"},
        {"KM_MVT", "CD_M, CD_C, T_NOM_M, T_PREN_M", QStringLiteral("CD_C = 0 OR CD_C") + gone,
         "mouvement d'une concession disparue"},
        {"KM_TIT_MULT", "CD_TM, CD_C, T_NOM_M, T_PREN_M", QStringLiteral("CD_C") + gone,
         "titulaire d'une concession disparue"},
        {"KM_PERSSUP", "CD_E, CD_C, NOM_E, PREN_E", QStringLiteral("CD_C") + gone,
         "personne d'une concession disparue"},
        {"KM_AVEN", "CD_V, CD_C, DEM_NOM_V, DEM_PREN_V", QStringLiteral("CD_C") + gone,
         "avenant d'une concession disparue"},
        {"KM_TRAV", "CD_T, CD_C, DEM_NOM_T, DEM_PREN_T", QStringLiteral("CD_C") + gone,
         "travaux d'une concession disparue"},
        {"KM_FACT", "CD_F, CD_C, DEB_NOM_F, DEB_PREN_F, DT_ENREG_F", goneInvoice,
         "facture d'une concession disparue"},
        {"KM_FACT_ART", "CD_F, NUM_ART_FA, LIB_FA, TOTAL_EURO_FA, TOTAL_FR_FA",
         QStringLiteral("CD_F IN (SELECT CD_F FROM KM_FACT WHERE ") + goneInvoice + u')',
         "ligne d'une facture d'une concession disparue"},
        {"KM_OBS_ADM", "CD_I, NUM_EXH_E, OBS_ADM",
         QStringLiteral("CD_I NOT IN (SELECT CD_I FROM KM_INH) OR (NUM_EXH_E > 0 AND NUM_EXH_E "
                        "NOT IN (SELECT NUM_EXH_E FROM KM_EXH))"),
         "observation d'une inhumation disparue"},
        {"KM_OBS_TECH", "CD_I, OBS_TECH", QStringLiteral("CD_I NOT IN (SELECT CD_I FROM KM_INH)"),
         "observation d'une inhumation disparue"},
        {"KM_ETATS", "NUM_ED, NM_ED, NM_ETAT, CODE",
         QStringLiteral("NUM_ED NOT IN (SELECT min(NUM_ED) FROM KM_ETATS GROUP BY NM_ED, NM_ETAT, "
                        "CODE)"),
         "état en double"},
    };
    return NameDeletedRows(row, deleted);
}

// Names the rows chosen by each condition with whatever listed columns the table still has, so a
// column dropped by a former run shortens the line without causing an error. It returns 2 when a
// read fails, and adds a result of 1 when at least one row was named.
quint8 TMajKalmora::NameDeletedRows(int row, const std::vector<DeletedRows>& deleted) {
    quint8 r = 0;
    QStringList lines;
    for (const DeletedRows& d : deleted) {
        const QString table = QString::fromLatin1(d.Table);
        if (!TableExists(table))
            continue;
        QStringList columns;
        for (const QString& c :
             QString::fromLatin1(d.Columns).split(QStringLiteral(", "), Qt::SkipEmptyParts))
            if (ColumnExists(table, c))
                columns << c;
        if (columns.isEmpty())
            continue;
        if (!cim::NameRows(RunConnexion(), table, columns, d.Where, QString::fromUtf8(d.Why),
                           lines)) {
            AddErrorDetails(row);
            r = 2;
        }
    }
    if (!lines.isEmpty()) {
        AddRowDetail(row, QString::number(lines.size()) +
                              QStringLiteral(" ligne(s) supprimée(s) par la mise à jour :"));
        for (const QString& l : lines)
            AddRowDetail(row, l);
        Combine(r, 1);
    }
    return r;
}

// Runs the whole step in an order where each part needs the ones before it: checks, key types,
// deletions, new tables and columns, conversions, removal of the old columns, then numbers, sites
// and views. A failure sets the result to 2 but does not end the run; it holds back the drops that
// depend on it and the query packages.
quint8 TMajKalmora::UpdateToVersion34() {
    const int row = BeginStep();
    // An older site's rows that the new keys and links cannot hold stop the step before it
    // changes anything, on every engine alike.
    if (CheckRowsForVersion34() == 2)
        return EndStep(row, 2);
    // On a live database other than Access, the tables that will be skipped because they exist are
    // checked for their keys. A table without its key would never receive it, so the step stops
    // here, before its own changes. The site tables are covered by the check at the end.
    if (!IsScriptOnly() && !cim::IsAccess(Kind())) {
        std::vector<TableBlock> skipped = personAndCommentTables(*this);
        for (const TableBlock& b : linkTables(*this))
            skipped.push_back(b);
        if (checkMadeAt34(RunConnexion(), skipped, true) == 2)
            return EndStep(row, 2);
    }
    quint8 r = 0;
    auto add = [&](const char* table, const char* column, const QString& type) {
        Combine(r, AddColumn(QString::fromLatin1(table), QString::fromLatin1(column), type));
    };
    auto modify = [&](const char* table, const char* column, const QString& type) {
        Combine(r, ModifyColumnType(QString::fromLatin1(table), QString::fromLatin1(column), type));
    };
    auto rights = [&](const std::vector<std::pair<const char*, QString>>& list) {
        for (const auto& [code, label] : list) {
            Combine(r, AddRight(QString::fromLatin1(code), label));
            Combine(r, AddRightToOwnGroups(admin, QString::fromLatin1(code)));
        }
    };
    std::vector<TableBlock> blocks;
    // Keeps a copy of each block it creates, so that the check at the end knows which tables to
    // look at. A table made without going through this function would escape that check.
    auto block = [&](const TableBlock& b) {
        blocks.push_back(b);
        Combine(r, createBlock(*this, b));
    };
    // 2. and 3.
    modify("KM_PERSSUP", "CD_E", TdbType::NumberType(10));
    modify("KM_PERSSUP", "CD_C", TdbType::NumberType(10));
    // The concession number gets the same type in KM_CO as in KM_PERSSUP, which matters for the
    // foreign keys to KM_CO.CD_C in the blocks created below.
    modify("KM_CO", "CD_C", TdbType::NumberType(10));
    if (RunConnexion().Connexion)
        RunConnexion().Connexion->RefreshTables();
    // The person key comes before the tables whose foreign keys name it: the engines refuse a
    // foreign key to a column that is no key.
    if (!ConstraintExists(QStringLiteral("KM_PERSSUP"), QStringLiteral("PK_CD_E")))
        Combine(r, AddPrimaryKey(QStringLiteral("KM_PERSSUP"), QStringLiteral("CD_E"),
                                 QStringLiteral("PK_CD_E")));
    // 4. rows of deleted concessions
    bool deleted = true;
    // NOT IN is not true for a null, so rows without any concession number stay; only those naming
    // a concession that is gone are deleted. The deletions come before the foreign keys and the
    // conversions, which could not tie such rows to anything.
    for (const char* t : {"KM_COMPL", "KM_MVT", "KM_TIT_MULT", "KM_PERSSUP", "KM_AVEN", "KM_TRAV"})
        deleted &= ExecuteSql(QStringLiteral("delete from ") + QString::fromLatin1(t) +
                              QStringLiteral(" where CD_C not in (select CD_C from KM_CO)"));
    if (!deleted)
        r = 2;
    // 5.
    Combine(r, ReleaseOrphanBurials());
    Combine(r, RemoveDuplicateRows());
    // 6.
    for (const TableBlock& b : personAndCommentTables(*this)) {
        block(b);
        Progress(r, 1);
    }
    // 7. and 8.
    add("KM_TRAV", "HR_DEB_PREV_T", TdbType::CharType(4));
    add("KM_TRAV", "DT_DEB_PREV_T", TdbType::CharType(8));
    modify("KM_TRAV", "TYPE_T", TdbType::VarCharType(150));
    // Birth, death and phonetic data that the persons did not hold until now. They have to be
    // there before the import and before ComputePersonPhoneticKeys, which reads and writes the
    // three phonetic columns.
    const std::pair<const char*, QString> personColumns[] = {
        {"DT_NAIS_E", TdbType::CharType(8)},         {"DT_NAIS_T_E", TdbType::VarCharType(20)},
        {"LIEU_NAIS_E", TdbType::VarCharType(120)},  {"NOM_PHON_E", TdbType::VarCharType(80)},
        {"NOM_JF_PHON_E", TdbType::VarCharType(80)}, {"NOM_USA_PHON_E", TdbType::VarCharType(80)},
        {"DT_DEC_E", TdbType::CharType(8)},          {"DT_DEC_T_E", TdbType::VarCharType(20)},
        {"HR_DEC_E", TdbType::CharType(4)},          {"CP_DEC_E", TdbType::VarCharType(5)},
        {"VILLE_DEC_E", TdbType::VarCharType(70)},   {"ADR_DEC_E", TdbType::VarCharType(250)},
        {"DEC_COMMUNE_E", TdbType::CharType(1)},     {"NUM_ACTE_E", TdbType::VarCharType(20)}};
    for (const auto& [c, type] : personColumns)
        add("KM_PERSSUP", c, type);
    modify("KM_PERSSUP", "DECEDE_E", TdbType::NumberType(2));
    add("KM_PERSSUP", "ID_ADR_E", TdbType::NumberType(10));
    if (cim::IsAccess(Kind()))
        modify("KM_PERSSUP", "CD_E", TdbType::NumberType(9));
    Progress(r, 2);
    // The key is tested a second time since a first attempt may have failed before the columns
    // were brought into shape. When it is already there, nothing is done.
    if (!ConstraintExists(QStringLiteral("KM_PERSSUP"), QStringLiteral("PK_CD_E")))
        Combine(r, AddPrimaryKey(QStringLiteral("KM_PERSSUP"), QStringLiteral("CD_E"),
                                 QStringLiteral("PK_CD_E")));
    // 9. the person keys, each group once
    for (const PersonKeyGroup& g : personKeyGroups) {
        const QString table = QString::fromLatin1(g.Table), column = QString::fromLatin1(g.Column);
        // The foreign key is made after its column, so its presence is taken to mean that the
        // column is there too, and the group is passed over with its index. On Access this test is
        // not used and the calls below are made at each run.
        if (!cim::IsAccess(Kind()) && ConstraintExists(table, QString::fromLatin1(g.ForeignKey)))
            continue;
        Combine(r, AddColumn(table, column, TdbType::NumberType(10)));
        Combine(r, AddForeignKey(table, column, QString::fromLatin1(g.ForeignKey),
                                 QStringLiteral("KM_PERSSUP"), QStringLiteral("CD_E")));
        if (g.Index)
            Combine(r, CreateIndex(QString::fromLatin1(g.Index), table, column));
    }
    Progress(r, 5);
    // 10. to 14. photos and comments; the texts go only once they are moved
    add("KM_REPRISE", "PHOTO_R", TdbType::BlobType());
    // Kept apart from r because a result of 2 must be recognised later on its own: the photos live
    // in KM_COMPL, and the value decides whether that table may be dropped.
    quint8 photos = 0;
    {
        // Each take-back reads the first complement of its concession (a rerun may find the
        // table gone).
        std::vector<std::array<const char*, 3>> first;
        if (TableExists(QStringLiteral("KM_COMPL")))
            first.push_back({"IDX_CIM34_COMPL_CD_C", "KM_COMPL", "CD_C, CD_CPL"});
        const cim::WorkIndexes work(*this, first);
        photos = CopyReprisePhotos();
    }
    Combine(r, photos);
    // The types must be in KM_TYPE_COMM before the moves that follow, as each comment row refers
    // to one through a foreign key.
    Combine(r, FillCommentTypes());
    Progress(r, 5);
    const quint8 concessionComments = MoveConcessionComments();
    Combine(r, concessionComments);
    // AFFEC_T_CPL is the first to be dropped and also the mark by which MoveConcessionComments
    // knows whether it has run. If the run ends in the middle of this list, the next one does not
    // copy again, and the remaining columns go with KM_COMPL.
    if (concessionComments != 2 &&
        ColumnExists(QStringLiteral("KM_COMPL"), QStringLiteral("AFFEC_T_CPL"))) {
        for (const char* c :
             {"AFFEC_T_CPL", "OBS_TIT_CPL", "OBS_INT_CPL", "ABANDON_CPL", "LISTE_INH_CPL"})
            Combine(r, DropColumn(QStringLiteral("KM_COMPL"), QString::fromLatin1(c)));
        Progress(r, 3);
    }
    // Tested apart from KM_COMPL: a run interrupted between the two groups of drops leaves these
    // columns behind, and the move then returns 0, so they can still be removed here.
    if (concessionComments != 2 &&
        ColumnExists(QStringLiteral("KM_CO"), QStringLiteral("DIVERS_C"))) {
        for (const char* c : {"DIVERS_C", "DECISION_C", "DECISION_DANGER_C", "INSCR_C"})
            Combine(r, DropColumn(QStringLiteral("KM_CO"), QString::fromLatin1(c)));
        Progress(r, 2);
    }
    const quint8 burialObservations = MoveBurialObservations();
    Combine(r, burialObservations);
    const quint8 movementObservations = MoveMovementObservations();
    Combine(r, movementObservations);
    // The drop waits on its own move and not on r, so a failure elsewhere in the step does not
    // keep texts that were copied, nor does a failed copy lose them.
    if (movementObservations != 2)
        Combine(r, DropColumn(QStringLiteral("KM_MVT"), QStringLiteral("OBS_M")));
    if (burialObservations != 2) {
        Combine(r, DropTable(QStringLiteral("KM_OBS_ADM")));
        Combine(r, DropTable(QStringLiteral("KM_OBS_TECH")));
    }
    // The texts are in place by now; each comment table then has its COMMENTAIRE column converted.
    for (const char* t :
         {"KM_COMM_CONC", "KM_COMM_PERS", "KM_COMM_INH", "KM_COMM_EXH", "KM_COMM_MVT"})
        Combine(r, ConvertColumnToLob(QString::fromLatin1(t), QStringLiteral("COMMENTAIRE"), true,
                                      true));
    // 15. and 16.
    Combine(r, FillKinshipKinds());
    Progress(r, 5);
    Combine(r, FillPersonStatuses());
    Progress(r, 5);
    modify("KM_PERSSUP", "NUM_RUE_E", TdbType::VarCharType(50));
    // Two of these columns were added above with shorter lengths, LIEU_NAIS_E with 120 and
    // VILLE_DEC_E with 70. All are brought to 250 before the import runs.
    for (const auto& [t, c] : {std::pair{"KM_PERSSUP", "VILLE_E"},
                               {"KM_PERSSUP", "VILLE_DEC_E"},
                               {"KM_PERSSUP", "LIEU_NAIS_E"},
                               {"KM_ADR", "ADR_VILLE_A"},
                               {"KM_PARAM", "NM_COM_PA"},
                               {"KM_PARAM", "NM_V_PA"}})
        modify(t, c, TdbType::VarCharType(250));
    // 17. and 18.
    quint8 persons = 0, notes = 0, works = 0;
    {
        // The import's indexes stay out of the step's script.
        const cim::WorkIndexes work(*this, ImportIndexes(), false);
        // Order matters inside this block: the import comes first, the phonetic keys are computed
        // from the names in KM_PERSSUP, the notes need the persons tied to the burials, and the
        // works change the person links of status 12. The three results kept aside are examined
        // before the old columns go.
        persons = ImportPersons(32);
        Combine(r, persons);
        Combine(r, ComputePersonPhoneticKeys());
        Progress(r, 3);
        notes = MoveDeceasedNotes();
        Combine(r, notes);
        Progress(r, 5);
        works = ReorganiseWorks();
        Combine(r, works);
        Progress(r, 5);
    }
    // 19. to 21.
    rights({{"CIM_0428", QStringLiteral("Concessions - Affectation d'empl. en travaux")},
            {"CIM_1005", QStringLiteral("Travaux - Créer depuis carte")}});
    modify("KM_CO", "NOM_CONC_C", TdbType::VarCharType(150));
    for (const auto& [table, names] : droppedIndexes())
        for (const char* i : names) {
            Combine(r, DropIndex(QString::fromLatin1(i), QString::fromLatin1(table)));
            // IDX_INH_NUM was dropped a few entries earlier in the same list and is made again
            // here on NUM_INH_I. It hangs on the name of the last index of KM_INH: take that entry
            // out of droppedIndexes and the index is not created, which the check at the end
            // reports.
            if (QLatin1String(i) == QLatin1String("IDX_INH_DT_DEC_I"))
                Combine(r, CreateIndex(QStringLiteral("IDX_INH_NUM"), QStringLiteral("KM_INH"),
                                       QStringLiteral("NUM_INH_I")));
        }
    // 22. and 23. the person columns, kinship texts, old works links and the additional data
    // go only when every conversion that reads them succeeded: a failed one keeps them all.
    const bool converted = photos != 2 && concessionComments != 2 && burialObservations != 2 &&
                           movementObservations != 2 && persons != 2 && notes != 2 && works != 2;
    // KM_COMPL goes last, after the columns, as it holds the photos and contact data the
    // conversions read. When one conversion failed, the sources stay complete and the result is 2,
    // so that the step can be run again from them.
    if (converted) {
        for (const auto& [table, names] : droppedColumns())
            for (const char* c : names)
                Combine(r, DropColumn(QString::fromLatin1(table), QString::fromLatin1(c)));
        Combine(r, DropTable(QStringLiteral("KM_COMPL")));
        Progress(r, 5);
    } else {
        r = 2;
    }
    // 24. to 26.
    add("KM_DOC_EMPL", "DEFAULT_PHOTO", TdbType::NumberType(1));
    add("KM_DOC_EMPL", "CD_PERS", keyType(*this));
    Combine(r, CreateIndex(QStringLiteral("IDX_DOC_EMPL_CD_PERS"), QStringLiteral("KM_DOC_EMPL"),
                           QStringLiteral("CD_PERS")));
    {
        // The three items are added before the profile, whose lists refer to items by number: 31
        // and 32 appear under "Recherches" and 30 under "Paramétrage". Changing an item number
        // means changing those lists as well.
        TMajMainMenu menu(*Application);
        Combine(r, menu.AddOrUpdateItem(30, QStringLiteral("Gestion des adresses"),
                                        QStringLiteral("addressbook")));
        Combine(r, menu.AddOrUpdateItem(31, QStringLiteral("Recherche des personnes"),
                                        QStringLiteral("person")));
        Combine(r, menu.AddOrUpdateItem(32, QStringLiteral("Carte"), QStringLiteral("mapsearch")));
        Combine(r, menu.AddOrUpdateProfile(
                       1, QStringLiteral("Administrateur"), QStringLiteral("QUORVEL"), 1,
                       QStringList{QStringLiteral("IconSize=3"),
                                   QStringLiteral("Recherches=0,1,2,5,31,32"),
                                   QStringLiteral("Opérations de gestion=8,3,7,10,9,20,18"),
                                   QStringLiteral("Finances=4,17,12,19"),
                                   QStringLiteral("Facturation=4,11,12,19"),
                                   QStringLiteral("Données=15,16,6,21,22,11"),
                                   QStringLiteral("Paramétrage=23,14,24,25,26,27,28,29, 30")}
                           .join(QStringLiteral("\r\n"))));
    }
    rights({{"CIM_1700", QStringLiteral("Personnes - Accès")},
            {"CIM_1701", QStringLiteral("Personnes - Consultation")},
            {"CIM_1702", QStringLiteral("Personnes - Modification")},
            {"CIM_1703", QStringLiteral("Personnes - Suppression")},
            {"CIM_1704", QStringLiteral("Personnes - Gestion parenté")},
            {"CIM_1705", QStringLiteral("Personnes - Gestion statuts supplémentaires")},
            {"CIM_1706", QStringLiteral("Personnes - Dédoublonnage")},
            {"CIM_1707", QStringLiteral("Personnes - Création")},
            {"CIM_1708", QStringLiteral("Personnes - Attacher une personne à un mouvement")},
            {"CIM_1709", QStringLiteral("Personnes - Détacher une personne d'un mouvement")},
            {"CIM_1710", QStringLiteral("Personnes - Import Jorvane")},
            {"CIM_1711", QStringLiteral("Personnes - Import Corsalis")}});
    // 27. to 30. cemetery numbers, vaults, subdivisions, addresses
    for (const char* t :
         {"KM_EMPL", "KM_CAVPROV", "KM_DEMANDE", "KM_PROCR", "KM_SUBDIV", "KM_DIV", "KM_RAPPORT"})
        add(t, "ID_CIM", TdbType::NumberType(8));
    add("KM_DOC_EMPL", "NUM_A", TdbType::NumberType(8));
    add("KM_CAVPROV", "ID_CAVPROV", TdbType::NumberType(10));
    // A table can have only one primary key, so the one on the mnemonic has to go before
    // ID_CAVPROV can become the key. On a rerun it may be gone already, hence the test.
    if (ConstraintExists(QStringLiteral("KM_CAVPROV"), QStringLiteral("PK_CAVPRO_MNEMO")))
        Combine(r, DropConstraint(QStringLiteral("KM_CAVPROV"), QStringLiteral("PK_CAVPRO_MNEMO")));
    {
        // Each vault is found by its code, whose key went just above.
        const cim::WorkIndexes work(*this, {{"IDX_CIM34_CAVPROV_MNEMO", "KM_CAVPROV", "MNEMO_V"}});
        Combine(r, NumberRowsByKey(QStringLiteral("KM_CAVPROV"), QStringLiteral("ID_CAVPROV"),
                                   QStringLiteral("MNEMO_V")));
    }
    // The numbers are filled in first because a primary key accepts neither a null nor a repeated
    // value; the column itself was added empty above.
    Combine(r, AddPrimaryKey(QStringLiteral("KM_CAVPROV"), QStringLiteral("ID_CAVPROV"),
                             QStringLiteral("PK_ID_CAVPROV")));
    // A primary key column is NOT NULL on PostgreSQL already.
    if (!cim::IsPostgres(Kind()))
        Combine(r, ModifyColumnNullAttribute(QStringLiteral("KM_CAVPROV"),
                                             QStringLiteral("ID_CAVPROV"), QString(), true));
    add("KM_SUBDIV", "ID_SUBDIV", TdbType::NumberType(10));
    // The numbering precedes the primary key for the same reason as for the vaults, and the cut
    // identifiers are set before anything copies them to the locations.
    Combine(r, NumberSubdivisions());
    Combine(r, SetSubdivisionCutIds());
    Combine(r, AddPrimaryKey(QStringLiteral("KM_SUBDIV"), QStringLiteral("ID_SUBDIV"),
                             QStringLiteral("PK_ID_SUBDIV")));
    if (!cim::IsPostgres(Kind()))
        Combine(r, ModifyColumnNullAttribute(QStringLiteral("KM_SUBDIV"),
                                             QStringLiteral("ID_SUBDIV"), QString(), true));
    // Reads the mnemonics in KM_DOC_EMPL.MNEMO_A to fill NUM_A, and is the last to need them: the
    // column is dropped a few lines below, after the view that shows it.
    Combine(r, SetCemeteryIds());
    Combine(r, AddPrimaryKey(QStringLiteral("KM_ADR"), QStringLiteral("NUM_A"),
                             QStringLiteral("PK_NUM_A")));
    // The address documents' view reads the mnemonic: it goes first (it is made again on the
    // number below), as engines that bind views to their columns refuse the drop otherwise.
    if (RunConnexion().Connexion &&
        RunConnexion().Connexion->TableExists(QStringLiteral("VIEW_PJ_ADR")))
        Combine(r, DropView(QStringLiteral("VIEW_PJ_ADR"), true));
    Combine(r, DropColumn(QStringLiteral("KM_DOC_EMPL"), QStringLiteral("MNEMO_A")));
    Combine(r, CreateIndex(QStringLiteral("IDX_ADR_NUM"), QStringLiteral("KM_ADR"),
                           QStringLiteral("NUM_A")));
    Combine(r, CreateIndex(QStringLiteral("IDX_DOC_ADR_NUM"), QStringLiteral("KM_DOC_EMPL"),
                           QStringLiteral("NUM_A")));
    // 31. the view of ossuaries and scattering gardens, with the cemetery number
    if (cim::IsAccess(Kind())) {
        if (TableExists(QStringLiteral("VIEW_OSSJS")))
            DropView(QStringLiteral("VIEW_OSSJS"), false);
    } else if (RunConnexion().Connexion &&
               RunConnexion().Connexion->TableExists(QStringLiteral("VIEW_OSSJS"))) {
        Combine(r, DropView(QStringLiteral("VIEW_OSSJS"), true));
    }
    if (RunConnexion().Connexion &&
        RunConnexion().Connexion->TableExists(QStringLiteral("KM_DIV"))) {
        // The names in AddColumns and the select are matched by position, seven on each side, so a
        // column is added to both at the same place. The colour is kept as text in KM_DIV.PARAM
        // and converted to a number. ID_CIM must exist in KM_DIV by now.
        TView v(QStringLiteral("VIEW_OSSJS"));
        v.AddColumns({"ID_VOJ", "NOM_VOJ", "ID_CIM_VOJ", "CD_CIM_VOJ", "TYPESTR_VOJ",
                      "CLE_EMPL_VOJ", "COULEUR_VOJ"});
        v.SetSelect(QStringLiteral("select NUMERO as ID_VOJ, VALEUR as NOM_VOJ, ID_CIM as "
                                   "ID_CIM_VOJ, CODE as CD_CIM_VOJ, TYPE as TYPESTR_VOJ, CLE_EMPL "
                                   "as CLE_EMPL_VOJ, ") +
                    cim::ToNumber(Kind(), QStringLiteral("PARAM")) +
                    QStringLiteral(" as COULEUR_VOJ from KM_DIV where TYPE in ('OSSUAIRE', 'JS')"));
        Combine(r, CreateView(v));
    }
    Progress(r, 1);
    // 32. to 36. sites
    add("KM_PARAM", "ID_COM_PA", TdbType::NumberType(4));
    // There is no condition: each row gets 1, and the primary key that follows accepts this as
    // long as KM_PARAM holds a single row.
    Combine(r, StatementResult(ExecuteSql(QStringLiteral("update KM_PARAM set ID_COM_PA = 1"))));
    if (!ConstraintExists(QStringLiteral("KM_PARAM"), QStringLiteral("PK_ID_COM_PA")))
        Combine(r, AddPrimaryKey(QStringLiteral("KM_PARAM"), QStringLiteral("ID_COM_PA"),
                                 QStringLiteral("PK_ID_COM_PA")));
    add("KM_PARAM", "COMM_PRINC_PA", TdbType::NumberType(1));
    Combine(r,
            StatementResult(ExecuteSql(QStringLiteral("update KM_PARAM set COMM_PRINC_PA = '1'"))));
    // ID_SITE must be filled in here, since four of these five tables get it as a part of their
    // primary key further down, and a key column cannot be null.
    for (const char* t :
         {"KM_DUREE", "KM_TYPECONC", "KM_TYPECODIF", "KM_FAMC", "KM_NOMENCLATURE"}) {
        add(t, "ID_SITE", TdbType::NumberType(4));
        Combine(r, StatementResult(ExecuteSql(QStringLiteral("update ") + QString::fromLatin1(t) +
                                              QStringLiteral(" set ID_SITE = 1"))));
    }
    add("KM_DIV", "ID_SITE", TdbType::NumberType(4));
    // Has to follow the creation of the column and touches only the settings that belong to a
    // site, so KM_DIV does not get 1 throughout as the five tables above do.
    Combine(r, AssignSettingsToFirstSite());
    block(siteTable(
        "KM_SITE_ETATS",
        {{"ID_ETAT", TdbType::NumberType(3), true}, {"ID_SITE", TdbType::NumberType(4), true}},
        "PK_SITE_ETATS", "ID_ETAT, ID_SITE"));
    Combine(r, FillSiteReports());
    Combine(r, AddReport(QStringLiteral("Liste des personnes"), QStringLiteral("LPers.eta"),
                         QStringLiteral("Imprimante par défaut"), QStringLiteral("0"),
                         QStringLiteral("Bac par défaut"), 1, QStringLiteral("L"),
                         QStringLiteral("DIVERS"), QStringLiteral("LISTE"), QStringLiteral("1"),
                         QStringLiteral("LPERS"), QStringLiteral("1"), QStringLiteral("0")));
    Combine(r, AddReport(QStringLiteral("Fiche personne"), QStringLiteral("EFicPers.eta"),
                         QStringLiteral("Imprimante par défaut"), QStringLiteral("0"),
                         QStringLiteral("Bac par défaut"), 1, QStringLiteral("E"),
                         QStringLiteral("PERSONNES"), QStringLiteral("FICHE"), QStringLiteral("1"),
                         QStringLiteral("FICHE_PERS"), QStringLiteral("1"), QStringLiteral("0")));
    Progress(r, 4);
    add("KM_DOC", "ID_DOC", TdbType::NumberType(8));
    // The document is found by CLE, which CheckRowsForVersion34 requires to be filled and
    // different for each row. The numbers must be in place before the key on ID_DOC and before the
    // links to the site.
    Combine(r, NumberRowsByKey(QStringLiteral("KM_DOC"), QStringLiteral("ID_DOC"),
                               QStringLiteral("CLE")));
    if (!ConstraintExists(QStringLiteral("KM_DOC"), QStringLiteral("PK_ID_DOC")))
        Combine(r, AddPrimaryKey(QStringLiteral("KM_DOC"), QStringLiteral("ID_DOC"),
                                 QStringLiteral("PK_ID_DOC")));
    block(siteTable(
        "KM_SITE_DOCS",
        {{"ID_DOC", TdbType::NumberType(3), true}, {"ID_SITE", TdbType::NumberType(4), true}},
        "PK_SITE_DOCS", "ID_DOC, ID_SITE"));
    Combine(r, FillSiteDocuments());
    // 37. to 41.
    add("KM_EMPL", "ID_SUBDIV", TdbType::NumberType(10));
    add("KM_CARTO_EMPL", "ID_SUBDIV", TdbType::NumberType(10));
    // The locations receive their subdivision first and the map copies it from them; the other way
    // round the map would get empty values.
    Combine(r, LinkLocationsToSubdivisions());
    Combine(r, CopySubdivisionsToMapLocations());
    block(siteTable(
        "KM_SITE_SUBDIVS",
        {{"ID_SITE", TdbType::NumberType(4), true}, {"ID_SUBDIV", TdbType::NumberType(10), true}},
        "PK_SITE_SUBDIVS", "ID_SITE, ID_SUBDIV"));
    Combine(r, FillSiteSubdivisions());
    block(siteTable("KM_EMPLPART_SITE",
                    {{"CLE_EMPL", TdbType::NumberType(10), true},
                     {"ID_SITE", TdbType::NumberType(4), true},
                     {"TYPE_EMPL", TdbType::VarCharType(10)}},
                    "PK_EMPLPART_SITE", "CLE_EMPL, ID_SITE"));
    Combine(r, FillSiteLocationParts());
    block(siteTable("KMB_ITINERAIRE",
                    {{"ID_ITIN", TdbType::NumberType(10), true},
                     {"LIB_ITIN", TdbType::VarCharType(255)},
                     {"AFFICHE_ITIN", TdbType::CharType(1)},
                     {"ORDRE_AFF_ITIN", TdbType::NumberType(2)},
                     {"CODE_CARTO_ITIN", TdbType::NumberType(2)},
                     {"CIRCU_ITIN", TdbType::CharType(1)},
                     {"PICTO_ITIN", TdbType::BlobType()},
                     {"ID_P", TdbType::NumberType(10)}},
                    "PK_ITINERAIRE", "ID_ITIN"));
    // Needs the table just created. It works only if no itinerary rows are there, as its numbers
    // start at 1.
    Combine(r, CreateKioskItineraries());
    Combine(r,
            ConvertColumnToLob(QStringLiteral("KMB_INFOS"), QStringLiteral("RTF_I"), false, true));
    block(siteTable(
        "KMB_SITE_PROFIL",
        {{"ID_P", TdbType::NumberType(10), true}, {"ID_SITE", TdbType::NumberType(4), true}},
        "PK_SITE_PROFIL", "ID_P, ID_SITE"));
    Combine(r, FillSiteKioskProfiles());
    block(siteTable(
        "UTILIS_SITE",
        {{"N_UT", TdbType::CharType(50), true}, {"ID_SITE", TdbType::NumberType(4), true}},
        "PK_UTILIS_SITE", "N_UT,ID_SITE"));
    Combine(r, FillUserSites());
    // 42. the reference tables are keyed by site too
    for (const auto& [table, key, columns] :
         {std::tuple{"KM_TYPECONC", "PK_TYPECONC", "FAM_TYP,CODIF_TYP,TYPE_C,ID_SITE"},
          std::tuple{"KM_FAMC", "PK_FAMC", "FAM_TYP,ID_SITE"},
          std::tuple{"KM_TYPECODIF", "PK_TYPECODIF", "CODIF_TYP,ID_SITE"},
          std::tuple{"KM_NOMENCLATURE", "PK_NOMENCLATURE", "CD_NCL,ID_SITE"}}) {
        // The constraint and its index share one name, so k is used for both. The key is made
        // again under that name with ID_SITE added, which lets two sites hold the same code, such
        // as one family for site 1 and again for site 2.
        const QString t = QString::fromLatin1(table), k = QString::fromLatin1(key);
        if (!ConstraintExists(t, k))
            continue;
        Combine(r, DropConstraint(t, k));
        // Engines that drop a key's index with the key leave no index to drop.
        if (IndexExists(t, k))
            Combine(r, DropIndex(k, t));
        // Each column of the new key must be filled: ID_SITE was set to 1 above, and concession
        // types without a family or codification were refused by CheckRowsForVersion34.
        Combine(r, AddPrimaryKey(t, QString::fromLatin1(columns), k));
    }
    // 43. to 46.
    rights({{"CIM_1712", QStringLiteral("Paramètres de la commune - Création d'un site")},
            {"CIM_1713", QStringLiteral("Paramètres de la commune - Modification d'un site")},
            {"CIM_1714", QStringLiteral("Paramètres de la commune - Suppression d'un site")},
            {"CIM_1715", QStringLiteral("Paramètres de la commune - Modifier site principal")},
            {"CIM_1716", QStringLiteral("Multi-sites - Modification du site de rattachement")},
            {"CIM_1717", QStringLiteral("Multi-sites - Accès")},
            {"CIM_1718", QStringLiteral("Multi-sites - Création")},
            {"CIM_1719", QStringLiteral("Multi-sites - Modification")},
            {"CIM_1720", QStringLiteral("Multi-sites - Suppression")},
            {"CIM_0309", QStringLiteral("Emplacements - Création subdivision")},
            {"CIM_0310", QStringLiteral("Emplacements - Indexation subdivision")}});
    for (const TableBlock& b : linkTables(*this))
        block(b);
    Progress(r, 3);
    add("KM_EXH", "SUITE_REUNION_E", TdbType::NumberType(2));
    // A table without a key: Key and KeyColumns are both null, so createBlock adds no constraint.
    // Several rows per location are therefore possible.
    block(TableBlock{"KM_EMPL_HISTO",
                     {{"CLE_EMPL", keyType(*this), true},
                      {"ID_EVT", keyType(*this)},
                      {"CLE_EVT", keyType(*this)},
                      {"HISTO_EMPL", TdbType::ClobType()},
                      {"DT_HISTO_EMPL", TdbType::CharType(8)}},
                     nullptr,
                     nullptr,
                     {},
                     "5M",
                     "2M"});
    Progress(r, 1);
    if (RunConnexion().Connexion)
        RunConnexion().Connexion->RefreshTables();
    if (RunConnexion().Connexion &&
        RunConnexion().Connexion->TableExists(QStringLiteral("VIEW_PJ_ADR")))
        Combine(r, DropView(QStringLiteral("VIEW_PJ_ADR"), true));
    // The view is made again with NUM_A in place of the dropped mnemonic. Its condition leaves out
    // the documents with number 0 and also those with a null number, so only documents tied to an
    // address appear. The names and the selected columns are matched by position.
    if (RunConnexion().Connexion &&
        RunConnexion().Connexion->TableExists(QStringLiteral("KM_DOC_EMPL"))) {
        TView v(QStringLiteral("VIEW_PJ_ADR"));
        v.AddColumns({"CD_D", "NUM_A", "LIB_D", "DATA_D", "NOM_D", "CHEMIN_D", "CRC32_MINIATURE_D",
                      "PUBLIE_D"});
        v.SetSelect(
            QStringLiteral("select CD_D, NUM_A, LIB_D, DATA_D, NOM_D, CHEMIN_D, "
                           "CRC32_MINIATURE_D, PUBLIE_D from KM_DOC_EMPL where NUM_A <> 0 "));
        Combine(r, CreateView(v));
    }
    // A site an older build left half-way lacks what the step skips as made already.
    if (r != 2 && !IsScriptOnly() && !cim::IsAccess(Kind()))
        Combine(r, checkMadeAt34(RunConnexion(), blocks, false));
    // 47. and 48.
    if (r != 2) {
        // The packages go in last and only if nothing returned 2, so queries written for the new
        // tables are not installed over a base that still has the old ones.
        Combine(r, InstallQueryPackage(QStringLiteral("Datas\\Kalmora_34.maj")));
        Combine(r, InstallQueryPackage(QStringLiteral("Datas\\Kalmora_34_2.maj")));
        Progress(r, 1);
    }
    return EndStep(row, r);
}

} // namespace dbupgrade
