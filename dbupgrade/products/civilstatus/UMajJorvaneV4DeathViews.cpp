/*
 * Builds the SQL and column lists of the death views and installs the death-project module. The
 * search view is described once, as ordered pairs of view column and source, and both its column
 * list and its SELECT are generated from those pairs, which keeps them aligned. The person aliases
 * tie the pairs to the joins: each alias used as a source must also be joined through persons().
 * The rights table is shared as well, since the module picks its own rights from it by position.
 */
#include "UMajJorvaneV4DeathViews.h"

#include "UJorvaneV4Fonctions.h"
#include "UMaj.h"
#include "UMajJorvaneV4Rights.h"
#include "UTableList.h"

#include <vector>

namespace dbupgrade::jorvanev4 {

namespace {

// Cuts at each comma and trims nothing, so the lists must hold no spaces.
QStringList split(const char* s) {
    return QString::fromLatin1(s).split(u',');
}

using Items = std::vector<std::pair<QString, QString>>;

// Names and sources are paired by position, so sources needs at least as many entries as names. A
// source with a dot is kept as it is, one without takes the alias: with alias DFT, "NOM1" gives
// DFT.NOM1 while "A.TIT1_NOM1_MAJ" still reads the act.
void addGroup(Items& items, const QString& alias, const QStringList& names,
              const QStringList& sources) {
    for (int i = 0; i < names.size(); ++i) {
        const QString src = sources[i];
        items.emplace_back(names[i], src.contains(u'.') ? src : alias + u'.' + src);
    }
}

const QStringList& parentSuffixes() {
    // Matched by position with parentSources, 18 entries in each. The first 12, from _ID to
    // _PRENOMS_PHON, also serve the spouse, so an insertion among them changes the spouse columns
    // too.
    static const QStringList s = split("_ID,_NOM1,_NOM1_MAJ,_NOM1_PHON,_NOM2,_NOM2_MAJ,_NOM2_PHON,"
                                       "_NOM1_USG,_NOM2_USG,_PRENOMS,_PRENOMS_MAJ,_PRENOMS_PHON,"
                                       "_ADR1_ID,_ADR2_ID,_PROF,_NATION,_DECOR,_ETAT_MATR");
    return s;
}
const QStringList& parentSources() {
    static const QStringList s =
        split("ID_PERS,NOM1,NOM1_MAJ,NOM1_PHON,NOM2,NOM2_MAJ,NOM2_PHON,"
              "NOM1_USAGE,NOM2_USAGE,PRENOMS,PRENOMS_MAJ,PRENOMS_PHON,"
              "ID_ADRESSE,ID_ADRESSE2,PROFESSION,NATION,LIB_DECO,ETAT_MATR");
    return s;
}

// (view column, source) pairs of the search view, in order.
Items searchItems() {
    // SearchViewActItems tells only Access apart, so any other kind gives the same pairs here; the
    // search view therefore reads DTINSEE and HRINSEE whatever kind its SQL is built for.
    Items items = SearchViewActItems(ado::tbSQLite);
    auto group = [&](const char* alias, const QStringList& names, const QStringList& sources) {
        addGroup(items, QString::fromLatin1(alias), names, sources);
    };
    // The upper-case names of the deceased come from the act's TIT1 columns, not from the person
    // row, so they do not depend on that row being found.
    group("DFT",
          split("DFT_ID,DFT_NOM,DFT_NOM_MAJ,DFT_NOM1,DFT_NOM1_MAJ,DFT_NOM1_PHON,DFT_NOM2,"
                "DFT_NOM2_MAJ,DFT_NOM2_PHON,DFT_NOM1_USG,DFT_NOM2_USG,DFT_PRENOMS,DFT_PRENOMS_MAJ,"
                "DFT_PRENOMS_PHON,DFT_SEXE,DFT_ADR1_ID,DFT_ADR2_ID"),
          split("ID_PERS,NOM,NOM_MAJ,NOM1,A.TIT1_NOM1_MAJ,NOM1_PHON,NOM2,A.TIT1_NOM2_MAJ,NOM2_PHON,"
                "NOM1_USAGE,NOM2_USAGE,PRENOMS,A.TIT1_PRENOMS_MAJ,PRENOMS_PHON,SEXE,ID_ADRESSE,"
                "ID_ADRESSE2"));
    // The name serves both as column prefix and as table alias, so it has to be one of the aliases
    // in persons(). This order sets the order of the view columns; the joins follow the order of
    // persons().
    for (const char* p : {"PERE", "PERE_ADP", "MERE", "MERE_ADP"}) {
        const Items parent = SearchViewPersonItems(QString::fromLatin1(p), QString::fromLatin1(p));
        items.insert(items.end(), parent.begin(), parent.end());
    }
    const QStringList& suffixes = parentSuffixes();
    const QStringList& sources = parentSources();
    QStringList spouse;
    // The spouse stops at the names: addresses, profession, nationality, decoration and marital
    // status are left out. The total is 32 act columns + 17 for the deceased + 4 x 18 for the
    // parents + 12 = 133.
    for (int i = 0; i < 12; ++i)
        spouse << QStringLiteral("CONJOINT") + suffixes[i];
    group("CONJOINT", spouse, sources.mid(0, 12));
    return items;
}

// Alias names one use of EC_PERS_ACTE in the query; Column is the column of EC_TDECES_ACTE that
// holds that person's ID_PERS.
struct Person {
    const char* Alias;
    const char* Column;
};
// The persons in the order of the nested form.
const std::vector<Person>& persons() {
    // EC_PERS_ACTE is joined once per entry. Removing an entry or renaming an alias without
    // changing searchItems leaves the SELECT reading an alias that is not joined.
    static const std::vector<Person> p = {{"DFT", "ID_DEFUNT"},
                                          {"PERE", "ID_PERE_DEFUNT"},
                                          {"MERE", "ID_MERE_DEFUNT"},
                                          {"PERE_ADP", "ID_PERE_ADOP_DEFUNT"},
                                          {"MERE_ADP", "ID_MERE_ADOP_DEFUNT"},
                                          {"CONJOINT", "ID_CONJOINT_DEFUNT"}};
    return p;
}

QString lit(const char* s) {
    return QString::fromLatin1(s);
}

} // namespace

// The sources assume the aliases REG, A and I, which the query using these pairs has to declare
// for the register, the act and V_INSEE.
std::vector<std::pair<QString, QString>> SearchViewActItems(ado::TTypeBase kind) {
    Items items;
    addGroup(items, QStringLiteral("REG"),
             split("REG_ID,REG_TYPE,REG_ANNEE,REG_COM_ID,REG_NUM,REG_FORMAT"),
             split("ID_REG,TREG,ANNEE,ID_COMMUNE,NUMERO,FORMAT_ACTES"));
    addGroup(
        items, QStringLiteral("A"),
        split("ACT_ID,ACT_TYPE_ID,ACT_SSTYPE_ID,ACT_NUM,ACT_ACC_MODE,ACT_ACC_ANNOT,ACT_EVN_DT_ID,"
              "ACT_EVN_DT_N,ACT_EVN_DT_L,ACT_EVN_HR_ID,ACT_EVN_HR_N,ACT_EVN_HR_L,ACT_EVN_COM,"
              "ACT_EVN_DEP,ACT_EVN_COM_CD,ACT_EVN_DEP_CD,ACT_DRS_DT,ACT_DRS_HR,ACT_STATUT,"
              "ACT_VALID_DT,ACT_IMAGE,ACT_NB_IMAGES,ACT_TYPE_REG,INSEE_SEND"),
        split("ID_ACTE,ID_TYPE_ACTE,ID_SS_TYPE_ACTE,NUM_ACTE,MODE_ACCES,ANNOT_ACCES,ID_DT_EVN_ART,"
              "DT_EVN_N,DT_EVN_L,ID_HR_EVN_ART,HR_EVN_N,HR_EVN_L,COM_EVN,DEP_EVN,COM_EVN_INS,"
              "DEP_EVN_INS,DT_DRESSE,HR_DRESSE,STATUT,DT_VALIDATION,ACT_IMAGE,NB_IMAGES,TREG,"
              "SEND_TO_INSEE"));
    // The view columns keep the same two names on all kinds; only the source names differ.
    addGroup(items, QStringLiteral("I"), split("INSEE_DT,INSEE_HR"),
             kind == ado::tbAccess ? split("INSEE_DT,INSEE_HR") : split("DTINSEE,HRINSEE"));
    return items;
}

// For prefix and alias PERE, the suffix _NOM1_USG gives the pair PERE_NOM1_USG, PERE.NOM1_USAGE.
std::vector<std::pair<QString, QString>> SearchViewPersonItems(const QString& prefix,
                                                               const QString& alias) {
    QStringList names;
    for (const QString& s : parentSuffixes())
        names << prefix + s;
    Items items;
    addGroup(items, alias, names, parentSources());
    return items;
}

QStringList DeathActsViewColumns() {
    // Follows the order of the stars in GetDeathActsViewSql: act, register (from ID_REG), act type
    // (from ID_TACTE), death record (from ID_EC_ACTE). TREG exists in three of the tables and is
    // told apart as A_TREG, REG_TREG and TY_TREG. A column added to one of the tables changes what
    // its star yields, so this list has to follow.
    return split("ID_ACTE,ID_REGISTRE,ID_SS_TYPE_ACTE,ID_TYPE_ACTE,A_TREG,NUM_ACTE,CLE_IMG,"
                 "MODE_ACCES,ANNOT_ACCES,DT_EVN_N,DT_EVN_L,ID_DT_EVN_ART,HR_EVN_N,HR_EVN_L,"
                 "ID_HR_EVN_ART,COM_EVN,DEP_EVN,COM_EVN_INS,DEP_EVN_INS,DT_DRESSE,HR_DRESSE,"
                 "LIB_OEC_DRESSE,STATUT,DT_VALIDATION,LIB_DRESSE,ACT_ANCIEN,ACT_IMAGE,NB_IMAGES,"
                 "ACT_REPRISE,SEND_TO_INSEE,ACT_RESERV,ACT_PARTIEL,OBSERV,TIT1_NOM1_MAJ,"
                 "TIT1_NOM2_MAJ,TIT1_PRENOMS_MAJ,TIT2_NOM1_MAJ,TIT2_NOM2_MAJ,TIT2_PRENOMS_MAJ,"
                 "ACT_ANNULE,ID_REG,ID_COMMUNE,REG_TREG,DT_CREATION,ANNEE,NUMERO,TYPE_NUM,"
                 "NUM_SUIVANT,FORMAT_ACTES,REG_COMMUN,DT_OUVERT_PV,DT_CLOT_PV,NOM_SECTION_INSEE,"
                 "IDENTIFIANT_INSEE,ID_TACTE,TYPE,TY_TREG,CODE,TRAME_TXT,NUM_ORD,AUTO,IGEC,"
                 "ID_EC_ACTE,ID_DEM_SOINS,ID_CONJOINT_DEFUNT,ID_DEFUNT,ID_DEM_TRANSPORT,"
                 "ID_PERE_DEFUNT,ID_MEDECIN,ID_DEM_CREM_FERM,ID_MERE_ADOP_DEFUNT,ID_SOC_TRANSPORT,"
                 "ID_PERE_ADOP_DEFUNT,ID_MERE_DEFUNT,ID_SOC_SOINS,DT_INHUM,NB_ENF,CD_INS_COMM_RES,"
                 "CD_DEP_RES,DEST_TRANSPORT,DT_CREM_FERM,HR_CREM_FERM,NUM_ESTAMPILLE,DT_SOINS,"
                 "HR_SOINS,NM_CPLT_CJT,TYPE_INDIVIDU,AB_PMAKER,ID_PARTPACS_DEFUNT");
}

QString GetDeathActsViewSql() {
    // All joins are inner, so an act without a row in EC_TDECES_ACTE is absent here, unlike in the
    // search view. Access requires the parentheses around nested joins.
    return QStringLiteral(
        "SELECT A.*, REG.*, TY.*, N.* FROM (EC_TYPE_ACTE AS TY INNER JOIN (EC_REGISTRE AS REG "
        "INNER JOIN EC_ACTE AS A ON REG.ID_REG = A.ID_REGISTRE) ON TY.ID_TACTE = A.ID_TYPE_ACTE) "
        "INNER JOIN EC_TDECES_ACTE AS N ON A.ID_ACTE = N.ID_EC_ACTE WHERE (((A.TREG)='D')) OR "
        "(((A.TREG)='PD'))");
}

QStringList DeathSearchViewColumns() {
    QStringList out;
    // Walks the same pairs as the SELECT, so the nth name always belongs to the nth expression.
    for (const auto& [name, source] : searchItems())
        out << name;
    return out;
}

QString GetDeathSearchViewSql(ado::TTypeBase kind) {
    QStringList list;
    for (const auto& [name, source] : searchItems())
        list << source + QStringLiteral(" AS ") + name;
    QString s = QStringLiteral("SELECT ") + list.join(QStringLiteral(", "));
    // On Oracle the tables are listed with commas and "(+)" marks the side that may be missing.
    // The register and the act type carry no "(+)", so an act without them gives no row.
    if (kind == ado::tbOracle) {
        QStringList tables = {QStringLiteral("EC_ACTE A"), QStringLiteral("V_INSEE I"),
                              QStringLiteral("EC_TDECES_ACTE D")};
        for (const Person& p : persons())
            tables << QStringLiteral("EC_PERS_ACTE ") + lit(p.Alias);
        tables << QStringLiteral("EC_TYPE_ACTE TY") << QStringLiteral("EC_REGISTRE REG");
        s += QStringLiteral(" FROM ") + tables.join(QStringLiteral(", ")) +
             QStringLiteral(" WHERE (A.TREG = 'D' OR A.TREG = 'PD') AND A.ID_ACTE = "
                            "D.ID_EC_ACTE(+)");
        // A person hangs on the death record: when D is missing its ID columns are null, match no
        // ID_PERS, and the person columns stay empty.
        for (const Person& p : persons())
            s += QStringLiteral(" AND D.") + lit(p.Column) + QStringLiteral(" = ") + lit(p.Alias) +
                 QStringLiteral(".ID_PERS(+)");
        return s + QStringLiteral(" AND A.ID_ACTE = I.ID_ACTE(+) AND A.ID_REGISTRE = REG.ID_REG "
                                  "AND A.ID_TYPE_ACTE = TY.ID_TACTE");
    }
    // The order matters twice: the death record comes first because the person joins refer to D,
    // and the register and act type must stay at positions 1 and 2, which the last form tests by
    // index.
    QStringList joins = {QStringLiteral("EC_TDECES_ACTE D ON A.ID_ACTE = D.ID_EC_ACTE"),
                         QStringLiteral("EC_REGISTRE REG ON A.ID_REGISTRE = REG.ID_REG"),
                         QStringLiteral("EC_TYPE_ACTE TY ON A.ID_TYPE_ACTE = TY.ID_TACTE"),
                         QStringLiteral("V_INSEE I ON A.ID_ACTE = I.ID_ACTE")};
    for (const Person& p : persons())
        joins << QStringLiteral("EC_PERS_ACTE ") + lit(p.Alias) + QStringLiteral(" ON D.") +
                     lit(p.Column) + QStringLiteral(" = ") + lit(p.Alias) +
                     QStringLiteral(".ID_PERS");
    const QString where = QStringLiteral(" WHERE (A.TREG = 'D' or A.TREG = 'PD')");
    if (kind == ado::tbSQLServer || kind == ado::tbAccess) {
        // One opening parenthesis per join, 4 + 6 = 10 in all, and each join closes one. With two
        // joins it would read ((EC_ACTE A LEFT JOIN X) LEFT JOIN Y). In this form the register and
        // the act type are optional too.
        QString from = QString(int(joins.size()), u'(') + QStringLiteral("EC_ACTE A");
        for (const QString& j : joins)
            from += QStringLiteral(" LEFT JOIN ") + j + u')';
        return s + QStringLiteral(" FROM ") + from + where;
    }
    // The other kinds: the register and the act type are the act's own (inner joins), the rest
    // optional, so an act without a death record still gives its row.
    QString from = QStringLiteral("EC_ACTE A");
    for (int i = 0; i < joins.size(); ++i)
        from +=
            (i == 1 || i == 2 ? QStringLiteral(" INNER JOIN ") : QStringLiteral(" LEFT JOIN ")) +
            joins[i];
    return s + QStringLiteral(" FROM ") + from + where;
}

// Columns and SELECT must come from the same pair of functions, since their positions correspond.
// The kind passed on here is never Access, which has left with the acts view.
TView DeathView(ado::TTypeBase kind) {
    if (kind == ado::tbAccess) {
        TView v(QStringLiteral("V_ACT_DECES"));
        v.AddColumns(DeathActsViewColumns());
        v.SetSelect(GetDeathActsViewSql());
        return v;
    }
    TView v(QStringLiteral("V_RECH_DECES"));
    v.AddColumns(DeathSearchViewColumns());
    v.SetSelect(GetDeathSearchViewSql(kind));
    return v;
}

const std::vector<std::pair<QString, QString>>& Version37Rights() {
    static const std::vector<std::pair<QString, QString>> rights = [] {
        // The order is part of the contract: AddDeathProjectModule takes the entries at positions
        // 11 to 21. A right inserted before them would shift that range.
        const std::vector<std::pair<const char*, const char*>> r = {
            {"0290", "ACTE - Mentions - Modification du n° d'ordre"},
            {"0369", "IMAGE - Mentions - Modification du n° d'ordre"},
            {"0280", "ACTE - Recherche - Naissance"},
            {"0281", "ACTE - Recherche - Reconnaissance"},
            {"0282", "ACTE - Recherche - Mariage"},
            {"0283", "ACTE - Recherche - Décès"},
            {"0284", "ACTE - Recherche - Projet de mariage"},
            {"0285", "ACTE - Recherche - Projet d'état civil"},
            {"0286", "ACTE - Recherche - PACS"},
            {"0287", "ACTE - Recherche - Projet de PACS"},
            {"0288", "ACTE - Recherche - Projet de décès"},
            {"0218", "ACTE - Création - Projet de décès"},
            {"0269", "ACTE - Conversion d’un projet de décès"},
            {"2209", "ACTE - Traitements - Consultation (Projet décès)"},
            {"2229", "ACTE - Traitements - Suppression (Projet décès)"},
            {"2239", "ACTE - Traitements - Renumérotation (Projet décès)"},
            {"2249", "ACTE - Traitements - Copie (Projet décès)"},
            {"2259", "ACTE - Traitements - Validation (Projet décès)"},
            {"2269", "ACTE - Traitements - Rectification (Projet décès)"},
            {"2309", "ACTE - Traitements - Suppression d’un acte validé (Projet décès)"},
            {"2319", "ACTE - Traitements - Renumérotation d’un acte validé (Projet décès)"},
            {"2549", "ACTE - Impression - Editions annexes (Projet décès)"},
            {"0289", "ACTE - Recherche - Projet de reconnaissance"},
            {"0219", "ACTE - Création - Projet de reconnaissance"},
            {"0270", "ACTE - Conversion d’un projet de reconnaissance"},
            {"2210", "ACTE - Traitements - Consultation (Projet reconnaissance)"},
            {"2230", "ACTE - Traitements - Suppression (Projet reconnaissance)"},
            {"2240", "ACTE - Traitements - Renumérotation (Projet reconnaissance)"},
            {"2250", "ACTE - Traitements - Copie (Projet reconnaissance)"},
            {"2260", "ACTE - Traitements - Validation (Projet reconnaissance)"},
            {"2270", "ACTE - Traitements - Rectification (Projet reconnaissance)"},
            {"2310", "ACTE - Traitements - Suppression d’un acte validé (Projet reconnaissance)"},
            {"2320",
             "ACTE - Traitements - Renumérotation d’un acte validé (Projet reconnaissance)"},
            {"2550", "ACTE - Impression - Editions annexes (Projet reconnaissance)"}};
        std::vector<std::pair<QString, QString>> out;
        // The codes are plain digits, but the labels hold accents and typographic apostrophes and
        // have to be decoded as UTF-8.
        for (const auto& [code, label] : r)
            out.emplace_back(QString::fromLatin1(code), QString::fromUtf8(label));
        return out;
    }();
    return rights;
}

// A failing part does not stop the ones after it; each result is merged into r. The act type is
// created first because the officers and the document link refer to PD1.
quint8 AddDeathProjectModule(TMaj& m) {
    quint8 r = 0;
    auto add = [&](quint8 v) { r = TMaj::CombineResults(r, v); };
    add(jorvane::AddActType(m, QStringLiteral("PD1"), QStringLiteral("Projet de décès"),
                            QStringLiteral("PD"), QVariant(), 1, QVariant(), QVariant()));
    add(jorvane::AttachActTypesToOfficers(m, QStringLiteral("D"), QString(), QStringLiteral("PD"),
                                          QStringLiteral("PD1"), 1));
    // The death-project block of the rights: 0218 to 2549.
    const auto& rights = Version37Rights();
    std::vector<TRightWork> work;
    // Positions 11 (0218) to 21 (2549) are 11 rights and give 22 work items, each right being
    // added just before it is granted.
    for (size_t i = 11; i <= 21; ++i) {
        work.push_back(TRightWork::Add(rights[i].first, rights[i].second));
        work.push_back(TRightWork::GrantToAll(rights[i].first));
    }
    add(AddAndGrantRights(m, work));
    // The document has its own code, PD1_CREATE, but its file is D1_CREATE.eta, so a change to
    // that file also shows in death projects.
    jorvane::TEdition e = jorvane::DocumentEdition(
        QStringLiteral("PD1_CREATE"), QStringLiteral("Projet de décès - Création"),
        QStringLiteral("[default_directory]_create\\D1_CREATE.eta"), 2, 0, 1);
    add(jorvane::AddEditionToAllSites(m, e));
    // The link takes its label from the edition just added, so the two texts cannot differ.
    add(jorvane::AttachEditionToActTypes(m, QStringLiteral("PD1_CREATE"), e.Name.toString(),
                                         QStringLiteral("PD"), QStringLiteral("PD1"), QString()));
    return r;
}

} // namespace dbupgrade::jorvanev4
