// The editable values of the mention kinds: the four field lists and the routines that rebuild
// a kind's fields from them.
#include "UJorvaneV4Fonctions.h"

#include "UMaj.h"
#include "UMajRows.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace dbupgrade::jorvane {

namespace {

using Pair = std::pair<const char*, const char*>;

// Prefixes that name a person in a field code, each with its caption. The order of the entries
// does not matter, because ruleLabel keeps the longest prefix that matches. Each prefix ends with
// its underscore, so what follows it is a whole field name to look up in fieldCaptions.
const std::vector<Pair>& roleCaptions() {
    static const std::vector<Pair> roles = {{"EPX_PERE_", "Epoux - Père"},
                                            {"EPX_MERE_", "Epoux - Mère"},
                                            {"EPX_PADP_", "Epoux - Père adoptif"},
                                            {"EPX_MADP_", "Epoux - Mère adoptive"},
                                            {"EPSE_PERE_", "Epouse - Père"},
                                            {"EPSE_MERE_", "Epouse - Mère"},
                                            {"EPSE_PADP_", "Epouse - Père adoptif"},
                                            {"EPSE_MADP_", "Epouse - Mère adoptive"},
                                            {"PERE_ADP_", "Père adoptif"},
                                            {"MERE_ADP_", "Mère adoptive"},
                                            {"PARTPACS_", "Partenaire PACS"},
                                            {"QJ_RECP_", "Père"},
                                            {"QJ_RECM_", "Mère"},
                                            {"EPSE_", "Epouse"},
                                            {"ENF_", "Enfant"},
                                            {"PERE_", "Père"},
                                            {"MERE_", "Mère"},
                                            {"EPX_", "Epoux"},
                                            {"DEF_", "Défunt"},
                                            {"CJT_", "Conjoint"}};
    return roles;
}

// Second halves of the field codes, compared whole in ruleLabel, so NOM does not catch NOM1 or
// NOM_CPL. The entries from TYPE to FORM have recognition captions and serve the QJ_RECP_ and
// QJ_RECM_ codes: QJ_RECP_DT becomes "Père - Date de reconnaissance".
const std::vector<Pair>& fieldCaptions() {
    static const std::vector<Pair> fields = {
        {"NOM", "Nom"},
        {"TYPO_NOM", "Formulation double nom"},
        {"NOM1", "1ère partie du nom"},
        {"NOM2", "2nde partie du nom"},
        {"PRENOMS", "Prénoms"},
        {"SEXE", "Code sexe"},
        {"NOM_AVANT", "Nom avant reconnaissance"},
        {"NOM_CPL", "Nom complémentaire"},
        {"NAIS_DT_ART", "Article - Date de naissance"},
        {"NAIS_DT_N", "Date de naissance"},
        {"NAIS_DT_L", "Date de naissance - Libre"},
        {"NAIS_ETRG", "Commune de naissance étrangère (0/1)"},
        {"NAIS_COM", "Commune de naissance"},
        {"NAIS_COM_CP", "Commune de naissance - Code postal"},
        {"NAIS_CP", "Code postal de naissance"},
        {"NAIS_DEP", "Départ. de naissance"},
        {"NAIS_PAYS", "Pays de naissance"},
        {"NAIS_CODE_AVIS", "Code destinataire de l'avis"},
        {"NATION", "Nationalité"},
        {"DECOR", "Décoration"},
        {"PROF", "Profession"},
        {"SIT_MATR", "Situation matrimoniale"},
        {"NOUVNOM", "Nouveau nom"},
        {"TYPO_NOUVNOM", "Formulation double nouveau nom"},
        {"NOUVNOM1", "1ère partie du nouveau nom"},
        {"NOUVNOM2", "2nde partie du nouveau nom"},
        {"NOUVPRENOMS", "Nouveau prénom(s)"},
        {"DCD_PERS", "Est décédé (0/1)"},
        {"DCD_DT_ART", "Article - Date de décès"},
        {"DCD_DT_N", "Date de décès"},
        {"DCD_DT_L", "Date de décès - Libre"},
        {"DCD_ETRG", "Commune de décès étrangère (0/1)"},
        {"DCD_COM", "Commune de décès"},
        {"DCD_CP", "Code postal de décès"},
        {"DCD_DEP", "Départ. de décès"},
        {"DCD_PAYS", "Pays de décès"},
        {"DOM_ADR", "Domicile"},
        {"DOM_DEST_CPL", "Domicile - Complément destinataire"},
        {"DOM_NUM", "Domicile - Num"},
        {"DOM_NUM_CPL", "Domicile - Complément de n° rue"},
        {"DOM_TYPE_RUE", "Domicile - Type de voie"},
        {"DOM_RUE", "Domicile - Rue"},
        {"DOM_RUE_CPL", "Domicile - Complément de rue"},
        {"DOM_ETRG", "Domicile - Commune étrangère (0/1)"},
        {"DOM_COM_CPL", "Domicile - Commune déléguée / Lieu-dit"},
        {"DOM_COM", "Domicile - Commune"},
        {"DOM_CP", "Domicile - Code postal"},
        {"DOM_DEP", "Domicile - Département"},
        {"DOM_PAYS", "Domicile - Pays"},
        {"TYPE", "Type de reconnaissance"},
        {"DT", "Date de reconnaissance"},
        {"HR", "Heure de reconnaissance"},
        {"TLIEU", "Type de lieu de reconnaissance"},
        {"ETRG", "Ville de reconnaissance étrangère (0/1)"},
        {"COM", "Ville de reconnaissance"},
        {"DEP", "Départ. de reconnaissance"},
        {"PAYS", "Pays de reconnaissance"},
        {"FORM", "Formule de reconnaissance"}};
    return fields;
}

// The label of a code by the rule: role caption, " - ", field caption (longest role first).
QString ruleLabel(const QString& code) {
    // The longest match is needed because short roles begin longer ones. EPX_PERE_NOM starts with
    // both EPX_ and EPX_PERE_; the longer one leaves NOM and gives "Epoux - Père - Nom", while the
    // shorter would leave PERE_NOM, which no field caption matches.
    const Pair* best = nullptr;
    for (const Pair& r : roleCaptions())
        if (code.startsWith(QLatin1String(r.first)) &&
            (!best || qstrlen(r.first) > qstrlen(best->first)))
            best = &r;
    if (!best)
        return {};
    const QString rest = code.mid(int(qstrlen(best->first)));
    for (const Pair& f : fieldCaptions())
        if (rest == QLatin1String(f.first))
            return QString::fromUtf8(best->second) + QStringLiteral(" - ") +
                   QString::fromUtf8(f.second);
    // A known role with an unknown field also gives an empty label, and appendEntries would then
    // write "CODE=" with nothing after it. A code added to a list therefore needs an entry in both
    // tables or a label written in full.
    return {};
}

// Appends "CODE=label" for each code; an entry written in full is taken as it is.
void appendEntries(QStringList& list, const QStringList& codes,
                   const std::vector<Pair>& inFull = {}) {
    for (const QString& code : codes) {
        QString entry;
        // The labels in full are searched first, so they win even where the rule would also give
        // one. A match makes the entry at least "CODE=", so an entry still empty below means that
        // no label was given in full.
        for (const Pair& p : inFull)
            if (code == QLatin1String(p.first))
                entry = code + u'=' + QString::fromUtf8(p.second);
        if (entry.isEmpty())
            entry = code + u'=' + ruleLabel(code);
        list << entry;
    }
}

// Puts one prefix before each field and keeps their order, so that one group of fields can serve
// several persons.
QStringList prefixed(const QString& prefix, const QStringList& fields) {
    QStringList out;
    for (const QString& f : fields)
        out << prefix + f;
    return out;
}

// Empty parts are dropped, so a doubled or trailing comma adds no empty code to the list.
QStringList split(const char* codes) {
    return QString::fromLatin1(codes).split(u',', Qt::SkipEmptyParts);
}

} // namespace

// The place of a code in the list matters: rebuildKind stores index + 1 as NUM_ORD. A code
// inserted in the middle renumbers all those after it, and their rows are rewritten at the next
// rebuild. A code taken out has its definition and its entered values deleted. The same holds for
// the three other lists. Entries are appended; the list is not cleared first.
void FillBirthMentionFields(QStringList& list) {
    const QStringList codes = split(
        "ENF_NAIS_COM,ENF_NAIS_DEP,ENF_SEXE,ENF_NOM,ENF_TYPO_NOM,ENF_NOM1,ENF_NOM2,ENF_PRENOMS,"
        "EVN_DT_ART,EVN_DT_N,EVN_DT_L,EVN_HR_ART,EVN_HR_N,EVN_HR_L,IG_DEC_DT,QJ_DTMAR_ART,"
        "QJ_DTMAR_N,QJ_DTMAR_L,QJ_MAR_ETRG,QJ_MAR_COM,QJ_MAR_CDLIEU,QJ_MAR_DEP,QJ_MAR_PAYS,PERE_"
        "NOM,"
        "PERE_TYPO_NOM,PERE_NOM1,PERE_NOM2,PERE_PRENOMS,PERE_NAIS_DT_ART,PERE_NAIS_DT_N,"
        "PERE_NAIS_DT_L,PERE_NAIS_ETRG,PERE_NAIS_COM,PERE_NAIS_CP,PERE_NAIS_DEP,PERE_NAIS_PAYS,"
        "PERE_NATION,PERE_DECOR,PERE_PROF,PERE_DCD_PERS,PERE_DCD_DT_ART,PERE_DCD_DT_N,"
        "PERE_DCD_DT_L,PERE_DCD_ETRG,PERE_DCD_COM,PERE_DCD_CP,PERE_DCD_DEP,PERE_DCD_PAYS,"
        "QJ_RECP_TYPE,QJ_RECP_DT,QJ_RECP_HR,QJ_RECP_TLIEU,QJ_RECP_ETRG,QJ_RECP_COM,QJ_RECP_DEP,"
        "QJ_RECP_PAYS,QJ_RECP_FORM,MERE_NOM,MERE_TYPO_NOM,MERE_NOM1,MERE_NOM2,MERE_PRENOMS,"
        "MERE_NAIS_DT_ART,MERE_NAIS_DT_N,MERE_NAIS_DT_L,MERE_NAIS_ETRG,MERE_NAIS_COM,MERE_NAIS_CP,"
        "MERE_NAIS_DEP,MERE_NAIS_PAYS,MERE_NATION,MERE_DECOR,MERE_PROF,QJ_RECM_TYPE,QJ_RECM_DT,"
        "QJ_RECM_HR,QJ_RECM_TLIEU,QJ_RECM_ETRG,QJ_RECM_COM,QJ_RECM_DEP,QJ_RECM_PAYS,QJ_RECM_FORM,"
        "PERE_DOM_ADR,PERE_DOM_DEST_CPL,PERE_DOM_NUM,PERE_DOM_NUM_CPL,PERE_DOM_TYPE_RUE,"
        "PERE_DOM_RUE,PERE_DOM_RUE_CPL,PERE_DOM_ETRG,PERE_DOM_COM_CPL,PERE_DOM_COM,PERE_DOM_CP,"
        "PERE_DOM_DEP,PERE_DOM_PAYS,MERE_DOM_ADR,MERE_DOM_DEST_CPL,MERE_DOM_NUM,MERE_DOM_NUM_CPL,"
        "MERE_DOM_TYPE_RUE,MERE_DOM_RUE,MERE_DOM_RUE_CPL,MERE_DOM_ETRG,MERE_DOM_COM_CPL,"
        "MERE_DOM_COM,MERE_DOM_CP,MERE_DOM_DEP,MERE_DOM_PAYS,ENF_NOUVNOM,ENF_TYPO_NOUVNOM,"
        "ENF_NOUVNOM1,ENF_NOUVNOM2,ENF_NOUVPRENOMS");
    // These codes begin with no prefix of roleCaptions, so the rule would leave them without a
    // label. The captions belong to this call and not to the shared tables because the EVN_ codes
    // recur in the recognition and death lists with other wording.
    appendEntries(list, codes,
                  {{"EVN_DT_ART", "Enfant - Article - Date de naissance"},
                   {"EVN_DT_N", "Enfant - Date de naissance"},
                   {"EVN_DT_L", "Enfant - Date de naissance - Libre"},
                   {"EVN_HR_ART", "Enfant - Article - Heure de naissance"},
                   {"EVN_HR_N", "Enfant - Heure de naissance"},
                   {"EVN_HR_L", "Enfant - Heure de naissance - Libre"},
                   {"IG_DEC_DT", "Choix du nom - Date"},
                   {"QJ_DTMAR_ART", "Parent - Article - Date de mariage"},
                   {"QJ_DTMAR_N", "Parent - Date de mariage"},
                   {"QJ_DTMAR_L", "Parent - Date de mariage (incomplète)"},
                   {"QJ_MAR_ETRG", "Parent - Ville de mariage étrangère"},
                   {"QJ_MAR_COM", "Parent - Ville de mariage"},
                   {"QJ_MAR_CDLIEU", "Parent - Code lieu de mariage"},
                   {"QJ_MAR_DEP", "Parent - Départ. de mariage"},
                   {"QJ_MAR_PAYS", "Parent - Pays de mariage"}});
}

void FillRecognitionMentionFields(QStringList& list) {
    QStringList codes = split("EVN_DT_ART,EVN_DT_N,EVN_DT_L,EVN_HR_N,ENF_NOM,ENF_NOM_AVANT,"
                              "ENF_PRENOMS,ENF_SEXE,ENF_NAIS_DT_ART,ENF_NAIS_DT_L,ENF_NAIS_DT_N,"
                              "ENF_NAIS_ETRG,ENF_NAIS_COM,ENF_NAIS_DEP,ENF_NAIS_PAYS");
    // The fields held for each parent, without a role prefix. They are kept apart from the address
    // fields so that the two groups can be placed separately in the order below.
    const QStringList person = split("NOM,TYPO_NOM,NOM1,NOM2,PRENOMS,NAIS_DT_ART,NAIS_DT_N,"
                                     "NAIS_DT_L,NAIS_ETRG,NAIS_COM,NAIS_DEP,NAIS_PAYS,NATION,"
                                     "DECOR,PROF");
    const QStringList home = split("DOM_ADR,DOM_DEST_CPL,DOM_NUM,DOM_NUM_CPL,DOM_TYPE_RUE,DOM_RUE,"
                                   "DOM_RUE_CPL,DOM_ETRG,DOM_COM_CPL,DOM_COM,DOM_CP,DOM_DEP,"
                                   "DOM_PAYS");
    // Both parents' identities come before either address. With 15 codes already in the list, 15
    // identity fields and 13 address fields, PERE_NOM gets number 16, MERE_NOM 31, PERE_DOM_ADR 46
    // and MERE_DOM_ADR 59.
    codes << prefixed(QStringLiteral("PERE_"), person) << prefixed(QStringLiteral("MERE_"), person)
          << prefixed(QStringLiteral("PERE_"), home) << prefixed(QStringLiteral("MERE_"), home);
    // ENF_NOM is given in full although the rule could label it: the rule would say "Enfant -
    // Nom", which does not tell it apart from ENF_NOM_AVANT, the name before recognition.
    appendEntries(list, codes,
                  {{"EVN_DT_ART", "Reconnaissance - Date - Article"},
                   {"EVN_DT_N", "Reconnaissance - Date"},
                   {"EVN_DT_L", "Reconnaissance - Date libre"},
                   {"EVN_HR_N", "Reconnaissance - Heure"},
                   {"ENF_NOM", "Enfant - Nom après reconnaissance"}});
}

void FillMarriageMentionFields(QStringList& list) {
    // This group already holds fields of the spouse's own parents. Prefixed with EPX_, PERE_NOM
    // becomes EPX_PERE_NOM, which ruleLabel reads with the longer role EPX_PERE_.
    const QStringList person =
        split("NOM,TYPO_NOM,NOM1,NOM2,PRENOMS,NAIS_DT_ART,NAIS_DT_N,NAIS_DT_L,NAIS_ETRG,NAIS_COM,"
              "NAIS_DEP,NAIS_PAYS,PROF,NATION,PERE_NOM,PERE_PRENOMS,PERE_DECOR,PERE_PROF,MERE_NOM,"
              "MERE_PRENOMS,MERE_DECOR,MERE_PROF,PADP_NOM,PADP_PRENOMS,MADP_NOM,MADP_PRENOMS");
    const QStringList home = split("DOM_ADR,DOM_DEST_CPL,DOM_NUM,DOM_NUM_CPL,DOM_TYPE_RUE,DOM_RUE,"
                                   "DOM_RUE_CPL,DOM_CP,DOM_ETRG,DOM_COM_CPL,DOM_COM,DOM_DEP,"
                                   "DOM_PAYS");
    QStringList codes;
    codes << prefixed(QStringLiteral("EPX_"), person) << prefixed(QStringLiteral("EPSE_"), person);
    // Addresses are listed for the spouses and for their fathers and mothers; the adoptive parents
    // (PADP_, MADP_) have only names and first names.
    for (const char* p : {"EPX_", "EPX_PERE_", "EPX_MERE_", "EPSE_", "EPSE_PERE_", "EPSE_MERE_"})
        codes << prefixed(QString::fromLatin1(p), home);
    // No label is given in full here, since each code is made of a role and a field that the two
    // caption tables contain.
    appendEntries(list, codes);
}

void FillDeathMentionFields(QStringList& list) {
    QStringList codes =
        split("EVN_DT_ART,EVN_DT_N,EVN_DT_L,EVN_HR_ART,EVN_HR_N,EVN_HR_L,DEC_COM,DEC_DEP,DEF_NOM,"
              "DEF_TYPO_NOM,DEF_NOM1,DEF_NOM2,DEF_PRENOMS,DEF_SEXE,DEF_NAIS_DT_ART,DEF_NAIS_DT_N,"
              "DEF_NAIS_DT_L,DEF_NAIS_ETRG,DEF_NAIS_COM,DEF_NAIS_COM_CP,DEF_NAIS_DEP,DEF_NAIS_PAYS,"
              "DEF_NAIS_CODE_AVIS,DEF_SIT_MATR,CJT_NOM,CJT_PRENOMS,CJT_NOM_CPL");
    // The list depends on the target version. The two partner codes go in after the first 27, so
    // PERE_NOM is number 28 below version 31 and number 30 from version 31 on, and the fields
    // after it shift by two as well. Below 31 the partner codes are not listed, so a rebuild
    // removes such fields if the kind has them.
    if (GetTargetVersion() >= 31)
        codes << split("PARTPACS_NOM,PARTPACS_PRENOMS");
    codes << split("PERE_NOM,PERE_PRENOMS,MERE_NOM,MERE_PRENOMS,PERE_ADP_NOM,PERE_ADP_PRENOMS,"
                   "MERE_ADP_NOM,MERE_ADP_PRENOMS,DEF_DOM_ADR,DEF_DOM_DEST_CPL,DEF_DOM_NUM,"
                   "DEF_DOM_NUM_CPL,DEF_DOM_TYPE_RUE,DEF_DOM_RUE,DEF_DOM_RUE_CPL,DEF_DOM_CP,"
                   "DEF_DOM_ETRG,DEF_DOM_COM_CPL,DEF_DOM_COM,DEF_DOM_DEP,DEF_DOM_PAYS");
    // The EVN_ and DEC_ codes have no entry in roleCaptions, so their labels have to be given
    // here.
    appendEntries(list, codes,
                  {{"EVN_DT_ART", "Décès - Article - Date du décès"},
                   {"EVN_DT_N", "Décès - Date du décès"},
                   {"EVN_DT_L", "Décès - Date du décès - Libre"},
                   {"EVN_HR_ART", "Décès - Article - Heure du décès"},
                   {"EVN_HR_N", "Décès - Heure du décès"},
                   {"EVN_HR_L", "Décès - Heure du décès - Libre"},
                   {"DEC_COM", "Décès - Commune du décès"},
                   {"DEC_DEP", "Décès - Département du décès"}});
}

// Only the first two characters count, and their case matters. For another family the empty list
// makes rebuildKind skip both its writes and its deletes, so a kind without a list keeps the
// fields it has.
QStringList MentionFields(const QString& subTypeCode) {
    QStringList list;
    const QString prefix = subTypeCode.left(2);
    if (prefix == QLatin1String("MN"))
        FillBirthMentionFields(list);
    else if (prefix == QLatin1String("MR"))
        FillRecognitionMentionFields(list);
    else if (prefix == QLatin1String("MM"))
        FillMarriageMentionFields(list);
    else if (prefix == QLatin1String("MD"))
        FillDeathMentionFields(list);
    return list;
}

namespace {

// The key of a mention kind by its code; failed on an error.
int mentionKind(const TRunConnexion& run, const QString& code, bool& failed) {
    TRequete q(run);
    q.SetSql(QStringLiteral("SELECT ID_STYPE FROM EC_SSTYPE WHERE CODE = :pVALUE"));
    q.ShowErrors = false;
    q.SetParam(QStringLiteral("pVALUE"), code);
    StatementGuard guard(q);
    failed = !q.Execute();
    guard.Done(!failed);
    // A code with no row also returns 0 but leaves failed false, so the caller can tell it from a
    // statement that failed. When several sub-types share the code, the first row returned is
    // taken.
    if (failed || q.Eof())
        return 0;
    // The key is read as text and parsed as a double, so that a value given as "12.0" still yields
    // 12; a direct integer parse of that text would yield 0.
    return int(q.FieldValueAt(0).toString().toDouble());
}

// The codes of the mention kinds that have editable values (of one register type when given).
bool mentionCodes(const TRunConnexion& run, const QString& registerType, QStringList& codes) {
    // Only kinds that already have a row in EC_MENT_CDEF are returned, so the two routines that
    // rebuild many kinds do not give a first set of fields to a kind that has none;
    // SetMentionEditableValues does that by code. DISTINCT keeps a code shared by several
    // sub-types from being rebuilt twice.
    TRequete q(run);
    if (registerType.isEmpty())
        q.SetSql(QStringLiteral("SELECT DISTINCT CODE FROM EC_SSTYPE WHERE ID_STYPE IN (SELECT "
                                "ID_TMENTION FROM EC_MENT_CDEF) ORDER BY CODE"));
    else
        q.SetSql(QStringLiteral("SELECT DISTINCT EC_SSTYPE.CODE FROM EC_SSTYPE INNER JOIN "
                                "EC_TYPE_ACTE ON EC_TYPE_ACTE.ID_TACTE = EC_SSTYPE.ID_TYPE_ACTE "
                                "WHERE EC_TYPE_ACTE.TREG = :pTREG AND EC_SSTYPE.ID_STYPE IN "
                                "(SELECT ID_TMENTION FROM EC_MENT_CDEF) ORDER BY EC_SSTYPE.CODE"));
    // The parameter exists only in the query filtered by register type, so it is bound only when
    // that query was chosen.
    if (!registerType.isEmpty())
        q.SetParam(QStringLiteral("pTREG"), registerType);
    q.ShowErrors = false;
    StatementGuard guard(q);
    const bool ok = q.Execute();
    guard.Done(ok);
    if (!ok)
        return false;
    for (; !q.Eof(); q.Next())
        codes << q.FieldValueAt(0).toString();
    return true;
}

// A kind's fields as read before its rebuild: their codes, keys and the values the rebuild sets.
struct TField {
    QString Code;
    // Filled by knownKinds alone. When rebuildKind reads the fields itself this stays empty, and
    // the keys to delete come from a query made after the writes.
    QString Id;
    QVariant Type, DefValue, NotNull, Name, System, Comments, NumOrd;
    QString Stored; // the code as stored, which the engine compares blanks and all
};
struct TKnownKind {
    // 0 means that the code was not found among the sub-types; rebuildKind then has nothing to
    // write or delete.
    int Kind = 0;
    std::vector<TField> Fields;
};

// Declared here because rebuildAll calls it before its definition. With known null, the routine
// looks up the key and reads the fields itself.
quint8 rebuildKind(TMaj& self, const QString& subTypeCode, const TKnownKind* known);

// The kinds of the codes and all their fields, in two reads; none when a read fails or a code
// names more than one sub-type (where a lookup one by one tells which it takes).
std::optional<std::vector<TKnownKind>> knownKinds(TMaj& self, const QStringList& codes) {
    // One numbered parameter for each code: three codes give "IN (:pParam0,:pParam1,:pParam2)",
    // and the loop below binds them under the same numbers.
    QStringList places;
    for (qsizetype k = 0; k < codes.size(); ++k)
        places << QStringLiteral(":pParam") + QString::number(k);
    TRequete q(self.RunConnexion());
    q.SetSql(QStringLiteral("SELECT CODE, ID_STYPE FROM EC_SSTYPE WHERE CODE IN (") +
             places.join(u',') + u')');
    for (qsizetype k = 0; k < codes.size(); ++k)
        q.SetParam(QStringLiteral("pParam") + QString::number(k), codes[k]);
    q.ShowErrors = false;
    std::map<QString, std::vector<int>> kindsOf;
    {
        // The inner block ends this guard before the second read opens its own on the same
        // connection.
        StatementGuard guard(self.RunConnexion());
        const bool ok = q.Execute();
        guard.Done(ok);
        if (!ok) {
            TakeLastStatementError(); // each code's own lookup says it
            return std::nullopt;
        }
        for (; !q.Eof(); q.Next())
            kindsOf[q.FieldValueAt(0).toString()].push_back(
                int(q.FieldValueAt(1).toString().toDouble()));
    }
    q.Close();
    // Same size and order as codes: rebuildAll takes the entry at the index of the code, so a code
    // that is not found must keep its place, with Kind left at 0.
    std::vector<TKnownKind> known(size_t(codes.size()));
    std::map<int, size_t> placeOf;
    QStringList kinds;
    for (qsizetype k = 0; k < codes.size(); ++k) {
        const auto it = kindsOf.find(codes[k]);
        if (it == kindsOf.end())
            continue;
        // Two codes leading to one key are refused too. All the fields are read before the first
        // rebuild, so the second code would work from rows that the first one had already changed.
        if (it->second.size() != 1 || placeOf.count(it->second.front()))
            return std::nullopt;
        known[size_t(k)].Kind = it->second.front();
        // A kind whose family has no field list is left out of the second read, since its rebuild
        // would not look at its fields.
        if (known[size_t(k)].Kind > 0 && !MentionFields(codes[k]).isEmpty()) {
            placeOf[known[size_t(k)].Kind] = size_t(k);
            kinds << QString::number(known[size_t(k)].Kind);
        }
    }
    // Without this return the second query would end in an empty "IN ()", which is not valid SQL.
    if (kinds.isEmpty())
        return known;
    // The kinds are keys just read, never outside input.
    TRequete f(self.RunConnexion());
    f.SetSql(QStringLiteral("SELECT ID_TMENTION, CD_COLUMN, ID_COLUMN, TYPE, DEF_VALUE, NOT_NULL, "
                            "NAME, SYSTEM, COMMENTS, NUM_ORD FROM EC_MENT_CDEF WHERE ID_TMENTION "
                            "IN (") +
             kinds.join(u',') + QStringLiteral(") ORDER BY ID_TMENTION, ID_COLUMN"));
    f.ShowErrors = false;
    StatementGuard guard(self.RunConnexion());
    const bool ok = f.Execute();
    guard.Done(ok);
    if (!ok) {
        TakeLastStatementError();
        return std::nullopt;
    }
    for (; !f.Eof(); f.Next()) {
        const auto at = placeOf.find(int(f.FieldValueAt(0).toString().toDouble()));
        if (at == placeOf.end())
            continue;
        // The first value is trimmed, to be compared with the codes of the list; the last is the
        // same column untouched, used to choose the fields to delete.
        known[at->second].Fields.push_back(
            {f.FieldValueAt(1).toString().trimmed(),
             QString::number(qlonglong(f.FieldValueAt(2).toString().toDouble())), f.FieldValueAt(3),
             f.FieldValueAt(4), f.FieldValueAt(5), f.FieldValueAt(6), f.FieldValueAt(7),
             f.FieldValueAt(8), f.FieldValueAt(9), f.FieldValueAt(1).toString()});
    }
    return known;
}

// Opens one status row for the whole pass, then rebuilds the kinds one after the other, each under
// a row of its own. If the codes cannot be read, no kind is touched and the error is returned.
// When there are no codes the loop does not run and the result is 0.
quint8 rebuildAll(TMaj& self, const QString& caption, const QString& registerType) {
    const int row = TMaj::AddStatusRow(caption);
    QStringList codes;
    if (!mentionCodes(self.RunConnexion(), registerType, codes)) {
        const quint8 r =
            ReportError(row, QStringLiteral("Erreur lors de la récupération des mentions "
                                            "concernées"));
        TMaj::SetRowResult(row, r);
        return r;
    }
    // On PostgreSQL the kinds and their fields read at once, each kind's rebuild touching only
    // its own fields.
    std::optional<std::vector<TKnownKind>> known;
    // A single code would gain nothing from the grouped read. When knownKinds gives up, known
    // stays empty and each rebuild below receives a null pointer, which makes it do its own reads.
    if (codes.size() > 1 && !self.IsScriptOnly() && self.Kind() == ado::tbPostGre)
        known = knownKinds(self, codes);
    quint8 result = 0;
    const int n = int(codes.size());
    for (int i = 0; i < n; ++i) {
        result = rebuildKind(self, codes[i], known ? &(*known)[size_t(i)] : nullptr);
        if ((i * 100 / n) % 5 == 0)
            self.AddProgress(5);
        // Only an error ends the pass; a warning lets it go on. The kinds after the failed one are
        // left as they were.
        if (result == 2)
            break;
    }
    TMaj::SetRowResult(row, result);
    return result;
}

} // namespace

quint8 SetMentionEditableValues(TMaj& self, const QString& subTypeCode) {
    return rebuildKind(self, subTypeCode, nullptr);
}

namespace {

// Brings one kind's rows in EC_MENT_CDEF in line with its list: reads what is there, inserts the
// missing fields, updates those that differ, then deletes the unlisted ones with their values. Run
// again on a kind already in line, it writes nothing. An error on one field is reported but does
// not stop the later steps.
quint8 rebuildKind(TMaj& self, const QString& subTypeCode, const TKnownKind* known) {
    const int row = TMaj::AddStatusRow(
        QStringLiteral(" Ajout ou modification des valeurs modifiables pour la mention : ") +
        subTypeCode);
    // Sets the running flag and the percentage of this kind's status row together. The row is
    // fetched by its number on each call and may be absent, in which case only the progress is
    // set.
    auto gauge = [&](bool on, int value) {
        if (TMajRow* r = TMaj::GetRow(row))
            r->Running = on;
        self.SetRowProgress(row, value);
    };
    gauge(true, 0);
    quint8 result = 0;
    bool failed = false;
    const int kind = known ? known->Kind : mentionKind(self.RunConnexion(), subTypeCode, failed);
    if (failed)
        result = ReportWarning(row, QStringLiteral("Cette mention n'existe pas : ") + subTypeCode);
    // With no key the list is empty and n is 0, so the reads, writes and deletes below are all
    // skipped and only the status row is closed.
    const QStringList list = kind > 0 ? MentionFields(subTypeCode) : QStringList();
    const int n = int(list.size());
    // The kind's fields as they stand, read once: a field already holding what the rebuild
    // writes needs no statement (each field would otherwise cost a count and a write).
    struct Existing {
        // How many rows the kind has under one code, and whether every one of them already holds
        // the wanted values. One row that differs is enough to clear Current and cause the update.
        int Rows = 0;
        bool Current = true;
    };
    std::map<QString, Existing> existing;
    bool readFailed = false;
    std::vector<TField> fields;
    if (n > 0 && known) {
        fields = known->Fields;
    } else if (n > 0) {
        TRequete q(self.RunConnexion());
        q.SetSql(QStringLiteral("SELECT CD_COLUMN, TYPE, DEF_VALUE, NOT_NULL, NAME, SYSTEM, "
                                "COMMENTS, NUM_ORD FROM EC_MENT_CDEF WHERE ID_TMENTION = "
                                ":pIdTMention"));
        q.ShowErrors = false;
        q.SetParam(QStringLiteral("pIdTMention"), kind);
        StatementGuard guard(self.RunConnexion());
        readFailed = !q.Execute();
        guard.Done(!readFailed);
        // The work goes on after a failed read: the fields are then updated without knowing which
        // exist, and the error already stored in result is not reset by the later steps.
        if (readFailed) {
            result = ReportError(row, QStringLiteral("Erreur lors de la vérification d'une "
                                                     "valeur modifiable."));
        } else {
            for (; !q.Eof(); q.Next())
                fields.push_back({q.FieldValueAt(0).toString().trimmed(),
                                  {},
                                  q.FieldValueAt(1),
                                  q.FieldValueAt(2),
                                  q.FieldValueAt(3),
                                  q.FieldValueAt(4),
                                  q.FieldValueAt(5),
                                  q.FieldValueAt(6),
                                  q.FieldValueAt(7)});
        }
        q.Close();
    }
    if (!readFailed) {
        std::map<QString, int> order;
        for (int i = 0; i < n; ++i)
            order[list[i].section(u'=', 0, 0)] = i;
        auto isNull = [](const QVariant& v) { return !v.isValid() || v.isNull(); };
        for (const TField& f : fields) {
            Existing& e = existing[f.Code];
            ++e.Rows;
            const auto at = order.find(f.Code);
            // This must test each column that the UPDATE below sets. A column added to the
            // statement but not here would leave old values in place, because the field would pass
            // as current and be skipped. The first entry of the list has index 0 and must hold
            // NUM_ORD 1. An unlisted code is never the same, which has no effect since the write
            // loop only visits listed codes.
            const bool same = at != order.end() && isNull(f.Type) && isNull(f.DefValue) &&
                              isNull(f.NotNull) &&
                              f.Name.toString() == list[at->second].section(u'=', 1) &&
                              int(f.System.toString().toDouble()) == 1 && isNull(f.Comments) &&
                              int(f.NumOrd.toString().toDouble()) == at->second + 1;
            e.Current = e.Current && same;
        }
    }
    QStringList quotedCodes;
    // Runs of fields written by the same statement, in the order of the list.
    struct TRun {
        QString Sql;
        std::vector<QVariantList> Values;
    };
    // Neighbouring fields that need the same statement share a run. Fields needing insert, insert,
    // update, insert give three runs, not two: merging across the update would change the order in
    // which new fields get their keys.
    std::vector<TRun> runs;
    for (int i = 0; i < n; ++i) {
        const QString code = list[i].section(u'=', 0, 0);
        const QString label = list[i].section(u'=', 1);
        // Has to come before the skip of current fields. This list feeds the NOT IN of the delete
        // step, so a field left out because it needs no write would be deleted.
        quotedCodes << u'\'' + code + u'\'';
        const auto it = existing.find(code);
        // -1 stands for a failed read and selects the UPDATE, which changes nothing where the row
        // is absent; an INSERT could add a second row for a field that exists.
        const int found = readFailed ? -1 : it == existing.end() ? 0 : it->second.Rows;
        if (found > 0 && it->second.Current)
            continue;
        // The INSERT selects an aggregate without grouping, so it yields exactly one row, even
        // from an empty table. Both statements use the same four parameters with the same meaning,
        // so one set of values fits either.
        const QString sql =
            found == 0
                ? QStringLiteral("INSERT INTO EC_MENT_CDEF ( ID_COLUMN, ID_TMENTION, CD_COLUMN, "
                                 "TYPE, DEF_VALUE, NOT_NULL, NAME, SYSTEM, COMMENTS, NUM_ORD) "
                                 "SELECT ") +
                      NextKeyExpression(self.Kind(), QStringLiteral("ID_COLUMN")) +
                      QStringLiteral(", :pParam0, :pParam1 , NULL, NULL, NULL, :pParam2, 1, "
                                     "NULL, :pParam3 FROM EC_MENT_CDEF")
                : QStringLiteral("UPDATE EC_MENT_CDEF SET TYPE = Null, DEF_VALUE = Null, NOT_NULL "
                                 "= Null, NAME = :pParam2, SYSTEM = 1, COMMENTS = Null, NUM_ORD = "
                                 ":pParam3 WHERE ID_TMENTION = :pParam0 and CD_COLUMN = "
                                 ":pParam1");
        // Only the last run is compared, which keeps the fields in list order.
        if (runs.empty() || runs.back().Sql != sql)
            runs.push_back({sql, {}});
        runs.back().Values.push_back({kind, code, label, i + 1});
    }
    size_t written = 0, toWrite = 0;
    for (const TRun& run : runs)
        toWrite += run.Values.size();
    for (const TRun& run : runs) {
        // toWrite cannot be 0 here, since a run is created only to receive a value and the loop is
        // not entered without runs. With 30 of 120 fields written the gauge shows 25. It moves
        // once per run, not per field.
        gauge(true, int(written * 100 / toWrite));
        // Each key is one past the highest written before it: the rows run in order.
        self.ExecuteEachRow(run.Sql, run.Values, [&](size_t) {
            result = ReportError(row, QStringLiteral("Erreur lors de l'ajout ou modification des "
                                                     "valeurs modifiables pour la mention : ") +
                                          subTypeCode);
        });
        written += run.Values.size();
    }
    // The guard protects kinds without a list: with no listed code, every field of the kind would
    // count as surplus.
    if (n > 0) {
        QStringList keys;
        if (known) {
            // The writes touch only listed fields: the others are those read before.
            std::set<QString> listed;
            for (const QString& e : list)
                listed.insert(e.section(u'=', 0, 0));
            // Compares the stored code, not the trimmed one, so as to pick the rows that the NOT
            // IN of the other branch would pick.
            for (const TField& f : fields)
                if (!listed.count(f.Stored))
                    keys << f.Id;
        } else {
            // The field codes are fixed names of the lists, never outside input.
            TRequete q(self.RunConnexion());
            // Run after the writes, so fields just inserted are in the table; they are kept
            // because their codes are in the quoted list.
            q.SetSql(QStringLiteral("SELECT cdef.ID_COLUMN FROM EC_MENT_CDEF cdef WHERE "
                                    "cdef.ID_TMENTION = :pIdTMention AND cdef.CD_COLUMN not in (") +
                     quotedCodes.join(u',') + u')');
            q.ShowErrors = false;
            q.SetParam(QStringLiteral("pIdTMention"), kind);
            StatementGuard guard(self.RunConnexion());
            const bool ok = q.Execute();
            guard.Done(ok);
            if (!ok) {
                result = ReportError(row, QStringLiteral("Erreur lors de la récupération des "
                                                         "identifiants dans EC_MENT_CDEF."));
            } else {
                for (; !q.Eof(); q.Next())
                    keys << QString::number(qlonglong(q.FieldValueAt(0).toString().toDouble()));
            }
            q.Close();
        }
        // With no surplus field there is nothing to remove, and "IN ()" would not be valid SQL.
        if (!keys.isEmpty()) {
            const QString in = keys.join(u',');
            // The entered values go before the definitions they refer to through ID_COLUMN, so
            // that they do not outlive them between the two statements.
            if (!self.ExecuteSql(QStringLiteral("DELETE FROM EC_MENT_CDATA WHERE ID_COLUMN IN (") +
                                 in + u')'))
                result = ReportError(row, QStringLiteral("Erreur lors de la suppression des "
                                                         "valeurs modifiables dans "
                                                         "EC_MENT_CDATA."));
            if (!self.ExecuteSql(QStringLiteral("DELETE FROM EC_MENT_CDEF WHERE ID_COLUMN in (") +
                                 in + u')'))
                result = ReportError(row, QStringLiteral("Erreur lors de la suppression des "
                                                         "valeurs modifiables dans "
                                                         "EC_MENT_CDEF."));
        }
    }
    // Closes the gauge on every path, errors included: 100 means that the work has ended, and the
    // row's result tells how.
    gauge(false, 100);
    TMaj::SetRowResult(row, result);
    return result;
}

} // namespace

quint8 SetAllMentionsEditableValues(TMaj& self) {
    // The empty register type makes mentionCodes choose its query without a filter.
    return rebuildAll(self,
                      QStringLiteral(" Ajout ou modification des valeurs modifiables pour toutes "
                                     "les mentions concernées"),
                      QString());
}

quint8 SetRegisterMentionsEditableValues(TMaj& self, const QString& registerType) {
    // An empty registerType is not an empty selection: mentionCodes then drops the filter and all
    // kinds with editable values are rebuilt, as in SetAllMentionsEditableValues.
    return rebuildAll(self,
                      QStringLiteral(" Ajout ou modification des valeurs modifiables pour les "
                                     "mentions du registre ") +
                          registerType,
                      registerType);
}

// Moves a column's content to another for the mentions of one type. Column names cannot be bound
// as parameters, so source and target go into the text as given and must be two different column
// names of EC_MENTIONS. No status row is opened here; the caller gets only 0 or 2.
quint8 MoveMentionColumn(TMaj& self, const QString& source, const QString& target,
                         int mentionTypeId) {
    // Only rows whose target is null are changed, so a filled target is not overwritten and its
    // source is kept. A row with source "A" and a null target ends with target "A" and a null
    // source; a second run no longer matches it, so the move can be repeated.
    return self.ExecuteSql(QStringLiteral("UPDATE EC_MENTIONS SET ") + target +
                           QStringLiteral(" = ") + source + QStringLiteral(", ") + source +
                           QStringLiteral(" = NULL WHERE ID_TMENTION = ") +
                           QString::number(mentionTypeId) + QStringLiteral(" AND ") + target +
                           QStringLiteral(" IS NULL"))
               ? 0
               : 2;
}

} // namespace dbupgrade::jorvane
