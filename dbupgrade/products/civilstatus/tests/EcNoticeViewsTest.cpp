// The five notice views of the version-40 step: their texts on the kinds without a server (nested
// joins, "(+)" joins, the concatenation of each kind), then the views made on a small fixture of
// notices and read back.
#include "EcFixture.h"
#include "UMajJorvaneV4Notices.h"
#include "UTableList.h"

#include <QRegularExpression>

using namespace dbupgrade;
using namespace dbupgrade::jorvanev4;

namespace {

using Builder = QString (*)(ado::TTypeBase);
// The list is built on the first call and returned by reference, so the loop over the seven kinds
// reuses it. The text in each pair only labels a failed expectation.
const std::vector<std::pair<const char*, Builder>>& builders() {
    static const std::vector<std::pair<const char*, Builder>> b = {
        {"birth", &GetBirthNoticeViewSql},
        {"recognition", &GetRecognitionNoticeViewSql},
        {"marriage", &GetMarriageNoticeViewSql},
        {"death", &GetDeathNoticeViewSql},
        {"civil union", &GetCivilUnionNoticeViewSql}};
    return b;
}

// The aliases of the select list, in order.
QStringList aliases(const QString& sql) {
    // Cuts the text before the first FROM. The second search covers a FROM that follows something
    // other than a space, such as a line break. With neither found, left(-1) returns the whole
    // text.
    const QString list =
        sql.left(sql.indexOf(" FROM") >= 0 ? sql.indexOf(" FROM") : sql.indexOf("FROM "));
    QStringList out;
    // Takes AS or as after a space, then a name in lower-case letters, digits and underscores,
    // closed by a comma, white space or the end. "act.tit1_nom1_maj AS n_enf_nom," gives
    // N_ENF_NOM. An alias written in capitals is not matched and would be absent from the result.
    const QRegularExpression re(R"( (?:AS|as) ([a-z_0-9]+)(?:,|\s|$))");
    for (auto it = re.globalMatch(list); it.hasNext();)
        out << it.next().captured(1).toUpper();
    return out;
}

} // namespace

TEST(EcNoticeViewTexts, ColumnsOfEveryKind) {
    // The lists are compared whole, so a column that is renamed, left out or moved on one kind
    // fails here, with the kind's number and the full text in the message.
    for (ado::TTypeBase kind : {ado::tbAccess, ado::tbSQLServer, ado::tbOracle, ado::tbDB2_400,
                                ado::tbMySql, ado::tbPostGre, ado::tbSQLite})
        for (const auto& [name, build] : builders())
            EXPECT_EQ(aliases(build(kind)), NoticeViewColumns())
                << name << " on kind " << int(kind) << ": " << build(kind).toStdString();
}

TEST(EcNoticeViewTexts, JoinsAndConcatenationPerKind) {
    const QString accessBirth = GetBirthNoticeViewSql(ado::tbAccess);
    EXPECT_TRUE(accessBirth.contains(
        "reg.id_commune AS id_commune, reg.numero + '/' + act.num_acte AS num_dossier, "
        "act.tit1_nom1_maj AS n_enf_nom, pers.prenoms AS n_enf_pren, '' AS r_enf_nom"));
    // The number of opening brackets follows the number of joins, because each join but the last
    // is closed before the next begins. The birth view has eight joins (notice, act, register,
    // birth, person, sender, recipient, act update), hence seven brackets.
    EXPECT_TRUE(accessBirth.contains(
        "actmaj.tit_nom1_maj as actmaj_tit_nom, actmaj.tit_prenoms_maj as actmaj_tit_pren FROM "
        "(((((((EC_SUIVI_ACTE S inner join EC_AVIS AVI on s.id_suivi = avi.id_ec_suivi_acte) "
        "inner join EC_ACTE ACT on s.id_acte = act.id_acte) inner join EC_REGISTRE REG on "
        "act.id_registre = reg.id_reg) inner join EC_TNAISS_ACTE NAISS on act.id_acte = "
        "naiss.id_ec_acte)"))
        << accessBirth.toStdString();
    EXPECT_TRUE(accessBirth.endsWith(
        " left join EC_TIERS_ACTE EXP on s.id_tiers = EXP.id_tiers) left join EC_TIERS_ACTE DST "
        "on s.id_destinataire = dst.id_tiers) left join EC_ACTES_MAJ ACTMAJ on avi.id_acte_maj = "
        "actmaj.id_acte_maj"));
    // Two partners mean one person join more than a birth: nine joins, eight brackets. This text
    // also writes AS before its table aliases, so the expected string differs in more than its
    // tables.
    EXPECT_TRUE(GetCivilUnionNoticeViewSql(ado::tbAccess)
                    .contains("FROM ((((((((EC_SUIVI_ACTE AS S INNER JOIN EC_AVIS AS AVI ON "
                              "s.id_suivi = avi.id_ec_suivi_acte) INNER JOIN EC_ACTE AS ACT ON"));
    const QString sqlServerDeath = GetDeathNoticeViewSql(ado::tbSQLServer);
    // Without the act update the death view has seven joins and six brackets. Its two actmaj
    // columns are empty literals, which keeps the column list the same as in the other views.
    EXPECT_TRUE(sqlServerDeath.contains(
        "'' AS actmaj_tit_nom, '' as actmaj_tit_pren FROM ((((((EC_SUIVI_ACTE S inner join"));
    EXPECT_TRUE(
        sqlServerDeath.endsWith("left join EC_TIERS_ACTE DST on s.id_destinataire = dst.id_tiers"));
    // The search is case-sensitive: it looks for the join's alias in capitals and does not meet
    // the lower-case actmaj_tit_nom and actmaj_tit_pren columns, which stay.
    EXPECT_FALSE(sqlServerDeath.contains("ACTMAJ"));

    const QString oracleMarriage = GetMarriageNoticeViewSql(ado::tbOracle);
    EXPECT_TRUE(oracleMarriage.contains("reg.numero || '/' || act.num_acte AS num_dossier, "));
    // The (+) marks the side that may be missing: sender, recipient and act update. The conditions
    // on the marriage and the two spouses carry no mark, so a notice lacking one of these gives no
    // row.
    EXPECT_TRUE(oracleMarriage.contains(
        "FROM ec_registre reg, ec_acte act, ec_suivi_acte s, ec_tiers_acte EXP, ec_tiers_acte "
        "dst, ec_avis avi, ec_tmariage_acte mar, ec_pers_acte epx, ec_pers_acte epse, "
        "ec_actes_maj actmaj WHERE s.id_suivi = avi.id_ec_suivi_acte AND reg.id_reg = "
        "act.id_registre AND act.id_acte = s.id_acte AND act.id_acte = mar.id_ec_acte AND "
        "mar.id_epoux = epx.id_pers AND mar.id_epouse = epse.id_pers AND s.id_tiers = "
        "EXP.id_tiers(+) AND s.id_destinataire = dst.id_tiers(+) AND avi.id_acte_maj = "
        "actmaj.id_acte_maj(+)"))
        << oracleMarriage.toStdString();
    const QString oracleDeath = GetDeathNoticeViewSql(ado::tbOracle);
    EXPECT_TRUE(oracleDeath.contains("ec_avis avi, ec_tdeces_acte dec, ec_pers_acte pers WHERE"));
    EXPECT_TRUE(oracleDeath.endsWith("AND s.id_destinataire = dst.id_tiers(+)"));
    // The kinds with a server run ANSI joins; MySQL concatenates with CONCAT.
    EXPECT_FALSE(GetBirthNoticeViewSql(ado::tbPostGre).contains("(+)"));
    // By default MySQL reads || as a logical OR, so the Oracle form would give a number there and
    // not "3/12".
    EXPECT_TRUE(GetBirthNoticeViewSql(ado::tbMySql)
                    .contains("CONCAT(reg.numero, '/', act.num_acte) AS num_dossier"));
}

namespace {

// Supplies the rows that the views are read back from. Its tables and column have to exist before
// the views are created, since the view texts name them.
class EcNoticeViews : public EcFixture {
protected:
    // Notices of every kind in register number 3: a birth without sender, recipient or act
    // update; a birth whose child row is missing; a death naming an act update; a marriage with
    // sender, recipient and act update; a civil union; a recognition.
    void addNotices() {
        // This column and the two tables below come before the rows, because the later inserts
        // name them.
        exec("ALTER TABLE EC_AVIS ADD ID_ACTE_MAJ NUMERIC(10)");
        exec("CREATE TABLE EC_ACTES_MAJ (ID_ACTE_MAJ NUMERIC(10) NOT NULL, TIT_NOM1_MAJ "
             "VARCHAR(100), TIT_PRENOMS_MAJ VARCHAR(100))");
        exec("CREATE TABLE EC_PACS (ID_EC_ACTE NUMERIC(10) NOT NULL, ID_PARTENAIRE1 NUMERIC(10), "
             "ID_PARTENAIRE2 NUMERIC(10))");
        exec("INSERT INTO EC_REGISTRE (ID_REG, ID_COMMUNE, TREG, NUMERO) VALUES (901, 1, 'N', "
             "'3')");
        // No column list is given, so the values follow the column order of the CREATE TABLE
        // above. The same holds for the EC_PACS row.
        exec("INSERT INTO EC_ACTES_MAJ VALUES (1, 'NOUVEAU', 'Nom')");
        exec("INSERT INTO EC_TIERS_ACTE (ID_TIERS, NOM_TIERS, PRENOMS_TIERS) VALUES (901, "
             "'MAIRIE', 'de Nantes')");
        exec("INSERT INTO EC_TIERS_ACTE (ID_TIERS, NOM_TIERS, PRENOMS_TIERS) VALUES (902, "
             "'PARQUET', 'Angers')");
        struct Act {
            int Id;
            const char* Treg;
            const char* Num;
            const char* Name1;
            const char* Name2;
        };
        // Only the marriage and the civil union have a second name. The quotes are added with the
        // argument and not in the template, so that a missing name becomes the keyword NULL and
        // not the text 'NULL'.
        for (const Act& a : std::vector<Act>{{901, "N", "12", "MARTIN", nullptr},
                                             {902, "N", "13", "ORPHELIN", nullptr},
                                             {903, "D", "14", "DURAND", nullptr},
                                             {904, "M", "15", "PETIT", "GRAND"},
                                             {905, "P", "16", "LEBLANC", "LENOIR"},
                                             {906, "R", "17", "ROUX", nullptr}})
            exec(QString("INSERT INTO EC_ACTE (ID_ACTE, ID_REGISTRE, ID_TYPE_ACTE, TREG, "
                         "NUM_ACTE, ACT_IMAGE, TIT1_NOM1_MAJ, TIT2_NOM1_MAJ) VALUES (%1, 901, 1, "
                         "'%2', '%3', 0, '%4', %5)")
                     .arg(a.Id)
                     .arg(a.Treg, a.Num, a.Name1,
                          a.Name2 ? "'" + QString(a.Name2) + "'" : QString("NULL")));
        // Keys follow the order of the names: Léa 901, Jean 902, Paul 903, Anne 904, Luc 905, Eve
        // 906, Noé 907. The rows below refer to these numbers, so a name inserted in the middle
        // would shift the people of the later acts.
        int id = 901;
        for (const char* first : {"Léa", "Jean", "Paul", "Anne", "Luc", "Eve", "Noé"})
            exec(QString("INSERT INTO EC_PERS_ACTE (ID_PERS, PRENOMS) VALUES (%1, '%2')")
                     .arg(id++)
                     .arg(QString::fromUtf8(first)));
        exec("INSERT INTO EC_TNAISS_ACTE (ID_EC_ACTE, ID_ENFANT) VALUES (901, 901)");
        // No person has key 999, so act 902 has its birth row and its notice but finds nobody to
        // join.
        exec("INSERT INTO EC_TNAISS_ACTE (ID_EC_ACTE, ID_ENFANT) VALUES (902, 999)");
        exec("INSERT INTO EC_TDECES_ACTE (ID_EC_ACTE, ID_DEFUNT) VALUES (903, 902)");
        exec("INSERT INTO EC_TMARIAGE_ACTE (ID_EC_ACTE, ID_EPOUX, ID_EPOUSE) VALUES (904, 903, "
             "904)");
        exec("INSERT INTO EC_PACS VALUES (905, 905, 906)");
        exec("INSERT INTO EC_RECO_ACTE (ID_EC_ACTE, ID_ENFANT) VALUES (906, 907)");
        // Notice i tracks act i; 903 and 904 name the act update, 904 its sender and recipient.
        for (int i = 901; i <= 906; ++i) {
            // QString::arg replaces each occurrence of the lowest marker, so %1 gives the tracking
            // row and its act the same number. The other two values are unquoted: a key or NULL.
            exec(QString("INSERT INTO EC_SUIVI_ACTE (ID_SUIVI, ID_ACTE, ID_TIERS, ID_DESTINATAIRE, "
                         "TYPE_SUIVI, ETAT) VALUES (%1, %1, %2, %3, 1, 0)")
                     .arg(i)
                     .arg(i == 904 ? "901" : "NULL", i == 904 ? "902" : "NULL"));
            exec(QString("INSERT INTO EC_AVIS (ID_AVIS, ID_EC_SUIVI_ACTE, TYPE_AVIS, ID_ACTE_MAJ) "
                         "VALUES (%1, %1, 2, %2)")
                     .arg(i)
                     .arg(i == 903 || i == 904 ? "1" : "NULL"));
        }
        cnx->RefreshTables();
    }
};

} // namespace

TEST_P(EcNoticeViews, RowsOfTheFiveViews) {
    OPEN_SITE();
    ASSERT_TRUE(openSite(false));
    addNotices();
    auto maj = updater();
    for (const TView& v : NoticeViews(TMaj::Kind(globals->run()))) {
        // The drop lets the loop work whether or not the schema already holds a view of that name.
        exec("DROP VIEW IF EXISTS " + v.Name);
        EXPECT_EQ(maj->CreateView(v), 0)
            << v.Name.toStdString() << " " << v.SelectText.toStdString();
    }
    cnx->RefreshTables();
    // These are 17 of the view's columns. Each view fills the name columns of its own kind and
    // leaves the others blank. A left join without a match and an empty literal both read back as
    // an empty field.
    const QString names = "ID_SUIVI, NUM_DOSSIER, TYPE_REG, NM_EXPEDIT, NM_DEST, N_ENF_NOM, "
                          "N_ENF_PREN, R_ENF_NOM, R_ENF_PREN, M_EPX_NOM, M_EPX_PREN, M_EPSE_NOM, "
                          "M_EPSE_PREN, D_DFT_NOM, D_DFT_PREN, ACTMAJ_TIT_NOM, ACTMAJ_TIT_PREN";
    auto view = [&](const char* name) {
        // The fixture's notices start at 901, so the filter keeps out rows with lower numbers.
        return rows("SELECT " + names + " FROM " + name +
                    " WHERE ID_SUIVI > 900 ORDER BY ID_SUIVI");
    };
    // The birth without its child row gives nothing (the person join is inner).
    EXPECT_EQ(view("V_AVIS_NAIS"),
              QStringList({QString::fromUtf8("901|3/12|N|||MARTIN|Léa||||||||||")}));
    EXPECT_EQ(view("V_AVIS_RECO"),
              QStringList({QString::fromUtf8("906|3/17|R|||||ROUX|Noé||||||||")}));
    // The husband pairs the act's first name with person 903 (PETIT, Paul), the wife the second
    // name with person 904 (GRAND, Anne). Sender and recipient show only NOM_TIERS, so "de Nantes"
    // and "Angers" do not appear.
    EXPECT_EQ(view("V_AVIS_MAR"),
              QStringList({"904|3/15|M|MAIRIE|PARQUET|||||PETIT|Paul|GRAND|Anne|||NOUVEAU|Nom"}));
    // The death notice names an act update, which the death view leaves out.
    EXPECT_EQ(view("V_AVIS_DECES"), QStringList({"903|3/14|D|||||||||||DURAND|Jean||"}));
    // The partners of a civil union are returned in the spouse columns, M_EPX for the first and
    // M_EPSE for the second.
    EXPECT_EQ(view("V_AVIS_PACS"), QStringList({"905|3/16|P|||||||LEBLANC|Luc|LENOIR|Eve||||"}));
    // One row with 42 separators has 43 columns. Without a row, value(0) is an empty string and
    // the sum is 1, so an empty view fails too.
    EXPECT_EQ(int(rows("SELECT * FROM V_AVIS_PACS").value(0).count(u'|')) + 1, 43);
}

INSTANTIATE_TEST_SUITE_P(Engines, EcNoticeViews, KALMORA_ENGINES);
