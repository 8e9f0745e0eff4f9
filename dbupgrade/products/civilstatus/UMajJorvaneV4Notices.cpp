/*
 * Builds the SELECT text of five notice views for a given database kind and pairs each with its
 * name and column list. The text is chained from three pieces: a block common to all kinds of act,
 * a block where only the person columns of one kind are filled, and a FROM clause in one of three
 * join styles. All styles read the same join list, so an inner join added at its end part reaches
 * each of them, while the Oracle style writes its outer joins by hand. The selected columns match
 * the column list by position, so the two must change together.
 */
#include "UMajJorvaneV4Notices.h"

#include "UTableList.h"

#include <array>

namespace dbupgrade::jorvanev4 {

namespace {

// The builders below branch on this. Death is the one kind without the act update table, and
// CivilUnion the one whose nested text is spelled differently.
enum Kind { Birth, Recognition, Marriage, Death, CivilUnion };

// One join clause, its condition pasted into the SQL as it stands. A condition may name only its
// own alias and those joined before it, since nested and ANSI joins do not see later tables.
struct Join {
    bool Outer;
    const char* Table;
    const char* Alias;
    const char* Condition;
};

// The joins of a view after EC_SUIVI_ACTE S, in the order of the nested form.
std::vector<Join> joins(Kind kind) {
    // These three must stay at positions 0 to 2: oracleFrom starts reading at 3 and writes their
    // tables and conditions itself.
    std::vector<Join> j = {{false, "EC_AVIS", "AVI", "s.id_suivi = avi.id_ec_suivi_acte"},
                           {false, "EC_ACTE", "ACT", "s.id_acte = act.id_acte"},
                           {false, "EC_REGISTRE", "REG", "act.id_registre = reg.id_reg"}};
    // The kind's own table comes before the persons, because their conditions start from its
    // alias: naiss.id_enfant can only be resolved once NAISS is joined.
    switch (kind) {
    case Birth:
        j.push_back({false, "EC_TNAISS_ACTE", "NAISS", "act.id_acte = naiss.id_ec_acte"});
        j.push_back({false, "EC_PERS_ACTE", "PERS", "naiss.id_enfant = pers.id_pers"});
        break;
    case Recognition:
        j.push_back({false, "EC_RECO_ACTE", "RECO", "act.id_acte = reco.id_ec_acte"});
        j.push_back({false, "EC_PERS_ACTE", "PERS", "reco.id_enfant = pers.id_pers"});
        break;
    // Both spouses come from the same person table, so it is joined twice under separate aliases,
    // and personColumns reads each one's first names through its alias.
    case Marriage:
        j.push_back({false, "EC_TMARIAGE_ACTE", "MAR", "act.id_acte = mar.id_ec_acte"});
        j.push_back({false, "EC_PERS_ACTE", "EPX", "mar.id_epoux = epx.id_pers"});
        j.push_back({false, "EC_PERS_ACTE", "EPSE", "mar.id_epouse = epse.id_pers"});
        break;
    case Death:
        j.push_back({false, "EC_TDECES_ACTE", "DEC", "act.id_acte = dec.id_ec_acte"});
        j.push_back({false, "EC_PERS_ACTE", "PERS", "dec.id_defunt = pers.id_pers"});
        break;
    case CivilUnion:
        j.push_back({false, "EC_PACS", "PACS", "act.id_acte = pacs.id_ec_acte"});
        j.push_back({false, "EC_PERS_ACTE", "PART1", "pacs.id_partenaire1 = part1.id_pers"});
        j.push_back({false, "EC_PERS_ACTE", "PART2", "pacs.id_partenaire2 = part2.id_pers"});
        break;
    }
    // Outer joins keep a notice whose sender or recipient has no matching row; an inner join would
    // drop it from the view.
    j.push_back({true, "EC_TIERS_ACTE", "EXP", "s.id_tiers = EXP.id_tiers"});
    j.push_back({true, "EC_TIERS_ACTE", "DST", "s.id_destinataire = dst.id_tiers"});
    // The same test stands in personColumns and twice in oracleFrom. All must agree, or the SELECT
    // would name an alias that its FROM does not declare.
    if (kind != Death)
        j.push_back({true, "EC_ACTES_MAJ", "ACTMAJ", "avi.id_acte_maj = actmaj.id_acte_maj"});
    return j;
}

QString lit(const char* s) {
    return QString::fromLatin1(s);
}

// Columns 1 to 31, the same in all five.
QString beginning(ado::TTypeBase db) {
    // The text ends with a comma and a space because num_dossier and then the person columns
    // follow. type_cext is the constant 0, holding its place among the columns.
    QString s = QStringLiteral(
        "SELECT s.id_suivi AS id_suivi, s.id_acte AS id_acte, act.treg AS type_reg, reg.numero "
        "AS num_reg, act.num_acte AS num_acte, act.act_image AS img_acte, act.dt_evn_n AS "
        "dt_evn_acte, s.id_tiers AS id_expedit, EXP.nom_tiers AS nm_expedit, EXP.prenoms_tiers "
        "AS pn_expedit, s.type_suivi AS type_suivi, avi.type_avis AS type_avis, 0 AS type_cext, "
        "s.etat AS etat, s.dt_saisie AS dt_saisie, s.agt_saisie AS agt_saisie, s.dt_envoi AS "
        "dt_envoi, s.agt_envoi AS agt_envoi, s.dt_pret AS dt_pret, s.agt_pret AS agt_pret, "
        "s.dt_retour AS dt_retour, s.agt_retour AS agt_retour, s.dt_recu AS dt_recu, s.agt_recu "
        "AS agt_recu, s.id_destinataire AS id_dest, dst.nom_tiers AS nm_dest, dst.prenoms_tiers "
        "AS pn_dest, act.id_type_acte AS id_type_acte, act.id_ss_type_acte AS id_sstype_acte, "
        "reg.id_commune AS id_commune, ");
    if (db == ado::tbMySql) // "||" is OR there
        return s + QStringLiteral("CONCAT(reg.numero, '/', act.num_acte) AS num_dossier, ");
    // Whatever the operator, the last common column joins register and act number with a slash:
    // "12" and "34" give "12/34".
    const QString op =
        db == ado::tbAccess || db == ado::tbSQLServer ? QStringLiteral("+") : QStringLiteral("||");
    return s + QStringLiteral("reg.numero ") + op + QStringLiteral(" '/' ") + op +
           QStringLiteral(" act.num_acte AS num_dossier, ");
}

// Columns 32 to 43.
QString personColumns(Kind kind) {
    // The filled pair of each kind: name and first names of the first, then of the second person.
    const char* n = "''";
    // Each slot starts as an empty SQL string, so all five views return the same columns and a
    // kind overwrites only its own.
    std::array<const char*, 10> c = {n, n, n, n, n, n, n, n, n, n};
    // The family name comes from the act and the first names from the joined person. A recognition
    // fills slots 2 and 3, which become r_enf_nom and r_enf_pren; the other eight stay empty
    // strings.
    switch (kind) {
    case Birth:
        c[0] = "act.tit1_nom1_maj", c[1] = "pers.prenoms";
        break;
    case Recognition:
        c[2] = "act.tit1_nom1_maj", c[3] = "pers.prenoms";
        break;
    case Marriage:
        c[4] = "act.tit1_nom1_maj", c[5] = "epx.prenoms", c[6] = "act.tit2_nom1_maj",
        c[7] = "epse.prenoms";
        break;
    case CivilUnion:
        c[4] = "act.tit1_nom1_maj", c[5] = "part1.prenoms", c[6] = "act.tit2_nom1_maj",
        c[7] = "part2.prenoms";
        break;
    case Death:
        c[8] = "act.tit1_nom1_maj", c[9] = "pers.prenoms";
        break;
    }
    // Runs parallel to c: the name at a position labels the expression at that position, so
    // neither can be reordered alone.
    static const char* names[10] = {"n_enf_nom", "n_enf_pren", "r_enf_nom",  "r_enf_pren",
                                    "m_epx_nom", "m_epx_pren", "m_epse_nom", "m_epse_pren",
                                    "d_dft_nom", "d_dft_pren"};
    QString s;
    for (size_t i = 0; i < c.size(); ++i)
        s += lit(c[i]) + QStringLiteral(" AS ") + lit(names[i]) + QStringLiteral(", ");
    // These end the select list, hence no comma, only the space that separates them from FROM. A
    // death view joins no actmaj and gives empty strings under the same two names.
    return s + (kind == Death ? QStringLiteral("'' AS actmaj_tit_nom, '' as actmaj_tit_pren ")
                              : QStringLiteral("actmaj.tit_nom1_maj as actmaj_tit_nom, "
                                               "actmaj.tit_prenoms_maj as actmaj_tit_pren "));
}

QString nestedFrom(Kind kind) {
    const std::vector<Join> j = joins(kind);
    // The civil-union text names its aliases with AS and writes its join words in capitals.
    const bool upper = kind == CivilUnion;
    const QString as = upper ? QStringLiteral(" AS ") : QStringLiteral(" ");
    // One parenthesis is opened for each join but the last. A birth has 8 joins, so 7 are opened
    // here and the loop closes 7.
    QString s = QStringLiteral("FROM ") + QString(int(j.size() - 1), u'(') +
                QStringLiteral("EC_SUIVI_ACTE") + as + u'S';
    for (size_t i = 0; i < j.size(); ++i) {
        QString word = j[i].Outer ? QStringLiteral(" left join ") : QStringLiteral(" inner join ");
        // Only the join words are raised; table names, aliases and conditions keep their spelling.
        if (upper)
            word = word.toUpper();
        s += word + lit(j[i].Table) + as + lit(j[i].Alias) +
             (upper ? QStringLiteral(" ON ") : QStringLiteral(" on ")) + lit(j[i].Condition);
        // Closes the pair around everything joined so far, which makes it the left side of the
        // next join. The last join stays outside any parenthesis.
        if (i + 1 < j.size())
            s += u')';
    }
    return s;
}

QString oracleFrom(Kind kind) {
    const std::vector<Join> j = joins(kind);
    // Registers, acts, tracking, sender, recipient and notices first, then the kind's tables.
    QStringList tables = {QStringLiteral("ec_registre reg"),   QStringLiteral("ec_acte act"),
                          QStringLiteral("ec_suivi_acte s"),   QStringLiteral("ec_tiers_acte EXP"),
                          QStringLiteral("ec_tiers_acte dst"), QStringLiteral("ec_avis avi")};
    QStringList own;
    // Starts after the three common joins, whose conditions are in the fixed WHERE text. Outer
    // joins are passed over because their conditions need the "(+)" mark, added further down.
    for (size_t i = 3; i < j.size(); ++i)
        if (!j[i].Outer)
            own << lit(j[i].Condition);
    for (size_t i = 3; i < j.size(); ++i)
        if (!j[i].Outer)
            tables << lit(j[i].Table).toLower() + u' ' + lit(j[i].Alias).toLower();
    if (kind != Death)
        tables << QStringLiteral("ec_actes_maj actmaj");
    QString s = QStringLiteral("FROM ") + tables.join(QStringLiteral(", ")) +
                QStringLiteral(" WHERE s.id_suivi = avi.id_ec_suivi_acte AND reg.id_reg = "
                               "act.id_registre AND act.id_acte = s.id_acte ");
    for (const QString& c : own)
        s += QStringLiteral("AND ") + c + u' ';
    // The "(+)" stands on the side that may have no row. These lines repeat the outer conditions
    // of joins(), so a change there has to be made here too.
    s += QStringLiteral("AND s.id_tiers = EXP.id_tiers(+) AND s.id_destinataire = "
                        "dst.id_tiers(+)");
    if (kind != Death)
        s += QStringLiteral(" AND avi.id_acte_maj = actmaj.id_acte_maj(+)");
    return s;
}

QString ansiFrom(Kind kind) {
    QString s = QStringLiteral("FROM EC_SUIVI_ACTE S");
    // Without nesting, the list order is the join order and no parentheses are needed.
    for (const Join& j : joins(kind))
        s += (j.Outer ? QStringLiteral(" LEFT JOIN ") : QStringLiteral(" INNER JOIN ")) +
             lit(j.Table) + u' ' + lit(j.Alias) + QStringLiteral(" ON ") + lit(j.Condition);
    return s;
}

QString select(Kind kind, ado::TTypeBase db) {
    // Any kind not named here falls to the ANSI form, including one added to the enumeration
    // later.
    QString from;
    if (db == ado::tbAccess || db == ado::tbSQLServer)
        from = nestedFrom(kind);
    else if (db == ado::tbOracle)
        from = oracleFrom(kind);
    else
        from = ansiFrom(kind);
    return beginning(db) + personColumns(kind) + from;
}

} // namespace

// Split at bare commas, so a space after a comma would become part of a column name. The order is
// that of beginning() followed by personColumns().
QStringList NoticeViewColumns() {
    return QString::fromLatin1(
               "ID_SUIVI,ID_ACTE,TYPE_REG,NUM_REG,NUM_ACTE,IMG_ACTE,DT_EVN_ACTE,ID_EXPEDIT,"
               "NM_EXPEDIT,PN_EXPEDIT,TYPE_SUIVI,TYPE_AVIS,TYPE_CEXT,ETAT,DT_SAISIE,AGT_SAISIE,"
               "DT_ENVOI,AGT_ENVOI,DT_PRET,AGT_PRET,DT_RETOUR,AGT_RETOUR,DT_RECU,AGT_RECU,ID_DEST,"
               "NM_DEST,PN_DEST,ID_TYPE_ACTE,ID_SSTYPE_ACTE,ID_COMMUNE,NUM_DOSSIER,N_ENF_NOM,"
               "N_ENF_PREN,R_ENF_NOM,R_ENF_PREN,M_EPX_NOM,M_EPX_PREN,M_EPSE_NOM,M_EPSE_PREN,"
               "D_DFT_NOM,D_DFT_PREN,ACTMAJ_TIT_NOM,ACTMAJ_TIT_PREN")
        .split(u',');
}

QString GetBirthNoticeViewSql(ado::TTypeBase kind) {
    return select(Birth, kind);
}
QString GetRecognitionNoticeViewSql(ado::TTypeBase kind) {
    return select(Recognition, kind);
}
QString GetMarriageNoticeViewSql(ado::TTypeBase kind) {
    return select(Marriage, kind);
}
QString GetDeathNoticeViewSql(ado::TTypeBase kind) {
    return select(Death, kind);
}
QString GetCivilUnionNoticeViewSql(ado::TTypeBase kind) {
    return select(CivilUnion, kind);
}

std::vector<TView> NoticeViews(ado::TTypeBase kind) {
    const std::vector<std::pair<const char*, QString>> views = {
        {"V_AVIS_NAIS", GetBirthNoticeViewSql(kind)},
        {"V_AVIS_RECO", GetRecognitionNoticeViewSql(kind)},
        {"V_AVIS_MAR", GetMarriageNoticeViewSql(kind)},
        {"V_AVIS_DECES", GetDeathNoticeViewSql(kind)},
        {"V_AVIS_PACS", GetCivilUnionNoticeViewSql(kind)}};
    std::vector<TView> out;
    // The column list is the same for each view; only the name and the SELECT differ.
    for (const auto& [name, sql] : views) {
        TView v(QString::fromLatin1(name));
        v.AddColumns(NoticeViewColumns());
        v.SetSelect(sql);
        out.push_back(v);
    }
    return out;
}

} // namespace dbupgrade::jorvanev4
