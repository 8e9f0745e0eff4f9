// The civil-status step to version 25: family-book joint declarations, exchanged mentions,
// marriage opponents as third parties, foreign keys, rights, the birth notice and the 2012
// family-book editions.
#include "UConnexion.h"
#include "UDbServices.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "UJorvaneV4Fonctions.h"
#include "UMajJorvaneV4.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTableList.h"

#include <array>
#include <set>

namespace dbupgrade {

using namespace jorvane;

namespace {

// The notice flag switches three settings together: a birth notice gets 1, a null TadrCourrier and
// 1, a family book gets 2, the number 0 and 2. Null and 0 are distinct values here, so the two
// cases cannot be merged.
TEdition bookEdition(const char* code, const char* name, const char* file, bool notice) {
    TEdition e = DocumentEdition(QString::fromLatin1(code), QString::fromUtf8(name),
                                 QString::fromLatin1(file), 1, 1, QVariant());
    e.UseSuivi = notice ? 1 : 2;
    e.TadrCourrier = notice ? QVariant() : QVariant(0);
    e.UseCourrier = notice ? 1 : 2;
    return e;
}

// Reads a key whatever type the driver returns it in, by way of its text and a double, which
// covers databases that keep Number(10) as a double. "42" and 42.0 both give 42; null or text that
// is no number gives 0, which callers take as no key. The result must fit an int.
int keyOf(const QVariant& v) {
    return int(v.toString().toDouble());
}

} // namespace

// Moves each marriage opponent from EC_PERS_ACTE to EC_TIERS_ACTE in one transaction: insert the
// third party, point the opposition at it, delete the person. Returns 0 or 2. The caller must have
// added PROFESSION_OPPOSANT beforehand and may drop QUAL_OPPOSANT only afterwards, since it is
// read here.
quint8 TMajJorvaneV4::ConvertMarriageOpponents() {
    jorvanev4::TTransaction tx(RunConnexion());
    quint8 result = 0;
    TRequete read(RunConnexion());
    // The join returns only oppositions whose opponent is still found among the persons. The
    // columns of both tables come back together, so the fields are fetched by name below.
    read.SetSql(QStringLiteral("select * from EC_PERS_ACTE, EC_OPP_MARIAGE where ID_PERS = "
                               "ID_OPPOSANT"));
    read.ShowErrors = false;
    bool ok = false;
    {
        StatementGuard guard(RunConnexion());
        ok = read.Execute();
        guard.Done(ok);
    }
    if (!ok) {
        // Nothing has been written yet at this point, so the caller gets 2 with the opponents as
        // they were. An empty result is no failure: it passes through both paths' tests without a
        // row and ends in 0.
        tx.Rollback();
        return 2;
    }
    // The rows are read first: the statements below change the tables being read.
    struct Opponent {
        // Person is the old key in EC_PERS_ACTE and Marriage identifies the opposition to update.
        // The push_back below fills the fields by position, and since they are all QVariant a
        // swapped pair would compile without a word.
        QVariant Address, Name, FirstNames, Civility, Quality, Sex, Profession, Marriage, Person;
    };
    std::vector<Opponent> opponents;
    for (; !read.Eof(); read.Next())
        opponents.push_back(
            {read.FieldValue(QStringLiteral("ID_ADRESSE")), read.FieldValue(QStringLiteral("NOM")),
             read.FieldValue(QStringLiteral("PRENOMS")),
             read.FieldValue(QStringLiteral("ID_CIVILITE")),
             read.FieldValue(QStringLiteral("QUAL_OPPOSANT")),
             read.FieldValue(QStringLiteral("SEXE")), read.FieldValue(QStringLiteral("PROFESSION")),
             read.FieldValue(QStringLiteral("ID_EC_TMARIAGE_ACTE")),
             read.FieldValue(QStringLiteral("ID_PERS"))});
    read.Close();
    // Sends one statement with named parameters, under its own number and guard, and passes
    // ScriptFile along. A failure sets the shared result to 2 and nothing sets it back to 0, so
    // the loop below may go on while the transaction still ends with the failure.
    auto run = [&](const QString& sql, const std::vector<std::pair<const char*, QVariant>>& p) {
        TRequete q(RunConnexion());
        q.SetSql(sql);
        for (const auto& [name, value] : p)
            q.SetParam(QString::fromLatin1(name), value);
        NextStatement();
        StatementGuard guard(RunConnexion());
        const bool done = q.ExecuteScript(false, ScriptFile, StatementNumber);
        guard.Done(done);
        if (!done)
            result = 2;
    };
    // The largest key, 0 when none or unread.
    const auto highestThirdParty = [&] {
        TRequete max(RunConnexion());
        max.SetSql(QStringLiteral("select max(ID_TIERS) from EC_TIERS_ACTE"));
        max.ShowErrors = false;
        StatementGuard guard(RunConnexion());
        const bool read = max.Execute();
        guard.Done(read);
        // On an empty table max() returns one row holding null, which keyOf turns into 0, so the
        // first key given out is then 1.
        return read && !max.Eof() ? keyOf(max.FieldValueAt(0)) : 0;
    };
    // On PostgreSQL each statement goes for every opponent at once, in a few round trips: a
    // failure undoes the whole conversion, as a failing row does below. A person opposing
    // twice keeps the order row after row.
    std::set<QString> persons;
    for (const Opponent& o : opponents)
        persons.insert(o.Person.toString());
    // A single opponent gains nothing from grouping. Script-only runs also go row after row, where
    // run hands ScriptFile to each statement, and so do runs with FailStatement set.
    if (Kind() == ado::tbPostGre && opponents.size() > 1 && persons.size() == opponents.size() &&
        !IsScriptOnly() && !dbupgrade::Services().FailStatement) {
        int next = highestThirdParty();
        // One list of rows per statement: insert, update, delete. The values are bound by
        // position, so the order inside each row must follow pParam0, pParam1 and so on in the SQL
        // below.
        std::array<std::vector<QVariantList>, 3> rows;
        for (const Opponent& o : opponents) {
            const int address = keyOf(o.Address);
            // next is raised here and reused unchanged in the update row, so this line must come
            // first. With 40 as the largest key, the first opponent gets 41 in both. An address of
            // 0 or null is stored as null, as 0 would point at no address.
            rows[0].push_back({++next, address > 0 ? QVariant(address) : QVariant(), 0, o.Name,
                               o.FirstNames, o.Civility, o.Quality, o.Sex});
            rows[1].push_back({next, o.Profession, o.Marriage});
            rows[2].push_back({o.Person});
        }
        // The && chain keeps the order and stops at the first failure: the persons are deleted
        // only once the third parties exist and the oppositions point at them.
        const bool done =
            ExecuteRows(QStringLiteral("insert into EC_TIERS_ACTE (ID_TIERS, ID_ADRESSE, "
                                       "TYPE_TIERS, NOM_REPR, PRENOMS_TIERS, ID_CIVILITE, "
                                       "QUAL_TIERS, SEXE_TIERS) values (:pParam0, :pParam1, "
                                       ":pParam2, :pParam3, :pParam4, :pParam5, :pParam6, "
                                       ":pParam7)"),
                        rows[0]) &&
            ExecuteRows(QStringLiteral("update EC_OPP_MARIAGE set ID_OPPOSANT = :pParam0, "
                                       "PROFESSION_OPPOSANT = :pParam1 where "
                                       "ID_EC_TMARIAGE_ACTE = :pParam2"),
                        rows[1]) &&
            ExecuteRows(QStringLiteral("delete from EC_PERS_ACTE where ID_PERS = :pParam0"),
                        rows[2]);
        // Keeps the statement numbering in line with the row path, which uses three statements per
        // opponent: 5 opponents move the counter on by 15.
        StatementNumber += 3 * int(opponents.size());
        result = done ? 0 : 2;
        tx.End(result);
        return result;
    }
    int next = 0;
    for (const Opponent& o : opponents) {
        // The largest key plus one, counted on in memory inside the conversion.
        if (next == 0) {
            // Runs for the first opponent only, since next is at least 1 from then on. The keys
            // match those of the grouped path: a largest key of 40 gives 41, 42, 43.
            next = highestThirdParty() + 1;
        } else {
            ++next;
        }
        const int address = keyOf(o.Address);
        // The insert comes before the update so that ID_OPPOSANT never names a third party that is
        // not there yet.
        run(QStringLiteral("insert into EC_TIERS_ACTE (ID_TIERS, ID_ADRESSE, TYPE_TIERS, NOM_REPR, "
                           "PRENOMS_TIERS, ID_CIVILITE, QUAL_TIERS, SEXE_TIERS) values "
                           "(:pID_TIERS, :pID_ADRESSE, :pTYPE_TIERS, :pNOM_REPR, "
                           ":pPRENOMS_TIERS, :pID_CIVILITE, :pQUAL_TIERS, :pSEXE_TIERS)"),
            {{"pID_TIERS", next},
             {"pID_ADRESSE", address > 0 ? QVariant(address) : QVariant()},
             {"pTYPE_TIERS", 0},
             {"pNOM_REPR", o.Name},
             {"pPRENOMS_TIERS", o.FirstNames},
             {"pID_CIVILITE", o.Civility},
             {"pQUAL_TIERS", o.Quality},
             {"pSEXE_TIERS", o.Sex}});
        // The profession is kept on the opposition and not on the third party, in the column
        // UpdateToVersion25 adds before the conversion.
        run(QStringLiteral("update EC_OPP_MARIAGE set ID_OPPOSANT = :pID_OPPOSANT, "
                           "PROFESSION_OPPOSANT = :pPROFESSION_OPPOSANT where ID_EC_TMARIAGE_ACTE "
                           "= :pID_EC_TMARIAGE_ACTE"),
            {{"pID_OPPOSANT", next},
             {"pPROFESSION_OPPOSANT", o.Profession},
             {"pID_EC_TMARIAGE_ACTE", o.Marriage}});
        // Last, because the values were needed above and the opposition has now left this person.
        // For someone who opposes twice, the second delete matches no row, which SQL does not
        // treat as an error.
        run(QStringLiteral("delete from EC_PERS_ACTE where ID_PERS = :pID_PERS"),
            {{"pID_PERS", o.Person}});
    }
    tx.End(result);
    return result;
}

// Several parts depend on earlier ones: orphan reports are purged before the foreign keys are
// added, columns are widened while those keys are absent, and the opponents are converted last,
// between the removal of one foreign key and the creation of another.
quint8 TMajJorvaneV4::UpdateToVersion25() {
    const int heading = BeginStep(25);
    quint8 result = 0;
    const QString n10 = TdbType::NumberType(10);
    struct Column {
        const char* Table;
        const char* Name;
        QString Type;
    };
    const std::vector<Column> added = {
        {"EC_ECD_MENTIONS", "DT_APPOSITION", TdbType::VarCharType(8)},
        {"EC_ECD_MENTIONS", "TYPE_PFECD", TdbType::VarCharType(15)},
        {"EC_OPP_MARIAGE", "PROFESSION_OPPOSANT", TdbType::VarCharType(200)},
        {"EC_PRJ_MARIAGE", "AUDIT_HEURE", TdbType::CharType(4)},
        {"EC_LIVRET_FM", "EPX_DECL_CONJ", TdbType::BooleanType()},
        {"EC_LIVRET_FM", "EPX_DT_DECL_CONJ", TdbType::VarCharType(8)},
        {"EC_LIVRET_FM", "EPSE_DECL_CONJ", TdbType::BooleanType()},
        {"EC_LIVRET_FM", "EPSE_DT_DECL_CONJ", TdbType::VarCharType(8)}};
    for (const Column& c : added)
        Combine(result,
                AddColumn(QString::fromLatin1(c.Table), QString::fromLatin1(c.Name), c.Type));
    // The flags just added are null in existing rows, so both are set to 0 in every family book.
    // The two date columns stay null.
    ExecuteSql(QStringLiteral("Update EC_LIVRET_FM set EPX_DECL_CONJ = 0, EPSE_DECL_CONJ = 0"));
    {
        const int row = AddStatusRow(QStringLiteral(" Suppression des procès-verbaux de découverte "
                                                    "sans acte de naissance"));
        // A report without its birth act would make the database refuse FK_PV_DECOUV_TNAISS_ACTE,
        // which is added below, so such rows have to go first.
        const bool done = ExecuteSql(QStringLiteral("delete from EC_PV_DECOUV where "
                                                    "ID_EC_TNAISS_ACTE not in (select ID_EC_ACTE "
                                                    "from EC_TNAISS_ACTE)"));
        if (!done)
            AddErrorDetails(row);
        SetRowResult(row, done ? 0 : 2);
        Combine(result, done ? 0 : 2);
    }
    // Access keeps Number(10) as a double: its integer key columns are widened to match. Other
    // kinds (SQLite integers included) already hold the keys as they are.
    if (Kind() == ado::tbAccess) {
        // Access refuses to change the type of a column that takes part in a relationship, so
        // these constraints are removed first. Each of the eight appears again in the keys table
        // below, which restores it; a name added here must be added there as well.
        for (const auto& [table, name] : std::vector<std::pair<const char*, const char*>>{
                 {"EC_ECD", "FK_ECD_SUIVI_ACTE"},
                 {"EC_ECD", "FK_ECD_SITE"},
                 {"EC_ECD_MENTIONS", "FK_ECD_MENTIONS_ECD"},
                 {"EC_ECD_MENTIONS", "FK_ECD_MENTIONS_MENTIONS"},
                 {"EC_TDECES_ACTE", "FK_TDECES_PARTPACS"},
                 {"EC_PV_DECOUV", "FK_PV_DECOUV_TNAISS_ACTE"},
                 {"EC_PV_DECOUV", "FK_PV_DECOUV_PERS_ACTE"},
                 {"EC_PV_DECOUV", "FK_PV_DECOUV_ADRESSE"}})
            DropConstraintIfExists(QString::fromLatin1(table), QString::fromLatin1(name));
        // These are the referring columns of the constraints just dropped, brought to the type of
        // the keys they refer to. INS_PVD.ID_ACTE is widened too, although neither list has a
        // constraint on it.
        for (const auto& [table, column] : std::vector<std::pair<const char*, const char*>>{
                 {"EC_ECD", "ID_EC_SUIVI_ACTE"},
                 {"EC_ECD", "ID_COMMUNE"},
                 {"EC_ECD_MENTIONS", "ID_EC_SUIVI_ACTE"},
                 {"EC_ECD_MENTIONS", "ID_MENTION"},
                 {"EC_TDECES_ACTE", "ID_PARTPACS_DEFUNT"},
                 {"EC_PV_DECOUV", "ID_EC_TNAISS_ACTE"},
                 {"EC_PV_DECOUV", "ID_DECLARANT"},
                 {"EC_PV_DECOUV", "ID_LIEU_DECOUV"},
                 {"INS_PVD", "ID_ACTE"}})
            Combine(result,
                    ModifyColumnType(QString::fromLatin1(table), QString::fromLatin1(column), n10));
        // ConvertMarriageOpponents fills NOM_REPR and leaves NOM_TIERS unset, so a NOT NULL
        // without a default on this column would refuse every converted opponent.
        Combine(result, ModifyColumnNullAttribute(QStringLiteral("EC_TIERS_ACTE"),
                                                  QStringLiteral("NOM_TIERS"),
                                                  TdbType::VarCharType(100), false));
    }
    Combine(result, ModifyColumnType(QStringLiteral("EC_OEC"), QStringLiteral("QUALITE"),
                                     TdbType::VarCharType(180)));
    AddProgress(10);
    // Each row holds the constraint name, the referring table and column, then the referenced
    // table and column. Eight of the eleven restore what the Access branch dropped; the two on
    // EC_MENT_TXT and the one on EC_TR_MARIAGE are not dropped above.
    static const std::vector<std::array<const char*, 5>> keys = {
        {"FK_ECD_MENTIONS_ECD", "EC_ECD_MENTIONS", "ID_EC_SUIVI_ACTE", "EC_ECD",
         "ID_EC_SUIVI_ACTE"},
        {"FK_ECD_MENTIONS_MENTIONS", "EC_ECD_MENTIONS", "ID_MENTION", "EC_MENTIONS", "ID_MENTION"},
        {"FK_ECD_SUIVI_ACTE", "EC_ECD", "ID_EC_SUIVI_ACTE", "EC_SUIVI_ACTE", "ID_SUIVI"},
        {"FK_ECD_SITE", "EC_ECD", "ID_COMMUNE", "VQ_SITE", "ID_SITE"},
        {"FK_TDECES_PARTPACS", "EC_TDECES_ACTE", "ID_PARTPACS_DEFUNT", "EC_PERS_ACTE", "ID_PERS"},
        {"FK_MENTTXT_EC_MENTIONS", "EC_MENT_TXT", "ID_MENTION", "EC_MENTIONS", "ID_MENTION"},
        {"FK_MENTTXT_RCTF_EC_MENTIONS", "EC_MENT_TXT", "ID_MENT_RCTF", "EC_MENTIONS", "ID_MENTION"},
        {"FK_PV_DECOUV_TNAISS_ACTE", "EC_PV_DECOUV", "ID_EC_TNAISS_ACTE", "EC_TNAISS_ACTE",
         "ID_EC_ACTE"},
        {"FK_PV_DECOUV_PERS_ACTE", "EC_PV_DECOUV", "ID_DECLARANT", "EC_PERS_ACTE", "ID_PERS"},
        {"FK_PV_DECOUV_ADRESSE", "EC_PV_DECOUV", "ID_LIEU_DECOUV", "EC_ADRESSE", "ID_ADR"},
        {"FK_TR_MARIAGE_TMARIAGE_ACTE", "EC_TR_MARIAGE", "ID_EC_TMARIAGE_ACTE", "EC_TMARIAGE_ACTE",
         "ID_EC_ACTE"}};
    for (const auto& k : keys)
        AddForeignKey(QString::fromLatin1(k[1]), QString::fromLatin1(k[2]),
                      QString::fromLatin1(k[0]), QString::fromLatin1(k[3]),
                      QString::fromLatin1(k[4]));
    Combine(result, CreateIndex(QStringLiteral("IDX_EC_DOC_CPLMT"), QStringLiteral("EC_DOC_CPLMT"),
                                QStringLiteral("ID_SUIVI_ACTE")));
    AddProgress(10);
    const QString ec = jorvanev4::ApplicationCode;
    Combine(result, AddRightsForApplication(
                        {{QStringLiteral("1640"), QStringLiteral("1"),
                          QStringLiteral("Menu principal - Créer des icônes personnalisées")},
                         {QStringLiteral("1648"), QStringLiteral("1"),
                          QStringLiteral("Menu principal - Administration des profils")}},
                        ec));
    AddRightsToGroups(QStringLiteral("EC_ADM"), {QStringLiteral("1640"), QStringLiteral("1648")},
                      ec);
    AddProgress(5);
    // The two notices, one per parent's home, give way to the single N_AVIS created below.
    Combine(result, DeleteEdition(*this, QStringLiteral("N_AVIS_P"),
                                  QStringLiteral("Avis de naissance - domicile père ou domicile "
                                                 "commun")));
    Combine(result, DeleteEdition(*this, QStringLiteral("N_AVIS_M"),
                                  QStringLiteral("Avis de naissance - domicile mère")));
    const TEdition notice =
        bookEdition("N_AVIS", "Avis de naissance au(x) domicile(s) du ou des parents",
                    "[default_directory]_exploit\\N_AVIS.eta", true);
    Combine(result, AddEditionToAllSites(*this, notice));
    // The list is used twice: attach only collects links in it, and nothing is written until
    // AttachEditionsToActTypes receives it.
    std::vector<TActTypeLink> links;
    auto attach = [&](const QString& code, const QString& name, const char* reg,
                      const QString& type, const char* sub) {
        links.push_back({code, name, QString::fromLatin1(reg), type, QString::fromLatin1(sub)});
    };
    const QString noticeCode = notice.Code.toString(), noticeName = notice.Name.toString();
    // N1 and N6 are attached subtype by subtype, whereas N2 and N3 each take a single link with a
    // star in place of the subtype. That makes 6 + 1 + 1 + 3 = 11 links for the notice.
    for (const char* sub :
         {"N1_ABD_SPM", "N1_LEG", "N1_LEG_SP", "N1_NAT_MS", "N1_NAT_PM", "N1_NAT_PS"})
        attach(noticeCode, noticeName, "N", QStringLiteral("N1"), sub);
    attach(noticeCode, noticeName, "N", QStringLiteral("N2"), "*");
    attach(noticeCode, noticeName, "N", QStringLiteral("N3"), "*");
    for (const char* sub : {"N6_JAP", "N6_JDN", "N6_N"})
        attach(noticeCode, noticeName, "N", QStringLiteral("N6"), sub);
    Combine(result, AttachEditionsToActTypes(*this, links));
    // Without this the eleven notice links would be sent a second time along with those of the
    // books.
    links.clear();
    Combine(result, AttachEditionToScenario(*this, noticeCode, noticeName,
                                            QStringLiteral("Scénario d'éditions - Naissance"),
                                            QVariant(), QVariant(), 1, 1));
    AddProgress(15);
    // The makers of the pre-printed family books are named neutrally.
    const std::vector<TEdition> books = {
        bookEdition("LF_SE_2012", "Modèle fournisseur A - Préimprimé haut gauche 2012",
                    "[default_directory]_exploit\\LF_SE_2012.eta", false),
        bookEdition("LF_SE_M_2012",
                    "Livret de famille - Modèle fournisseur A - Préimprimé haut gauche 2012",
                    "[default_directory]_exploit\\LF_SE_2012.eta", false),
        bookEdition("LF_SE_N_2012",
                    "Livret de famille - Modèle fournisseur A - Préimprimé haut gauche 2012",
                    "[default_directory]_exploit\\LF_SE_2012.eta", false),
        bookEdition("LF_SE2_2012", "Modèle fournisseur A - Préimprimé centré 2012",
                    "[default_directory]_exploit\\LF_SE2_2012.eta", false),
        bookEdition("LF_SE2_M_2012",
                    "Livret de famille - Modèle fournisseur A - Préimprimé "
                    "centré 2012",
                    "[default_directory]_exploit\\LF_SE2_2012.eta", false),
        bookEdition("LF_SE2_N_2012",
                    "Livret de famille - Modèle fournisseur A - Préimprimé "
                    "centré 2012",
                    "[default_directory]_exploit\\LF_SE2_2012.eta", false),
        bookEdition("LF_BE_2012", "Modèle fournisseur B - Préimprimé 2012",
                    "[default_directory]_exploit\\LF_BE_2012.eta", false),
        bookEdition("LF_BE_M_2012", "Livret de famille - Modèle fournisseur B - Préimprimé 2012",
                    "[default_directory]_exploit\\LF_BE_2012.eta", false),
        bookEdition("LF_BE_N_2012", "Livret de famille - Modèle fournisseur B - Préimprimé 2012",
                    "[default_directory]_exploit\\LF_BE_2012.eta", false)};
    // The editions are created before the links that name them by code.
    for (const TEdition& b : books)
        Combine(result, AddEditionToAllSites(*this, b));
    const QString book = QStringLiteral("Livret de famille");
    // Eight types, LF_1 to LF_8, by three layouts make 24 links.
    for (int i = 1; i <= 8; ++i)
        for (const char* code : {"LF_SE_2012", "LF_SE2_2012", "LF_BE_2012"})
            attach(QString::fromLatin1(code), book, "LF",
                   QStringLiteral("LF_") + QString::number(i), "");
    // M3 takes an empty subtype where M1 and M5 take the star; the two values are distinct and
    // must not be evened out. Three links per layout make 9.
    for (const char* code : {"LF_SE_M_2012", "LF_SE2_M_2012", "LF_BE_M_2012"}) {
        attach(QString::fromLatin1(code), book, "M", QStringLiteral("M1"), "*");
        attach(QString::fromLatin1(code), book, "M", QStringLiteral("M3"), "");
        attach(QString::fromLatin1(code), book, "M", QStringLiteral("M5"), "*");
    }
    // Unlike the notice, the books take N1 with the star, as they do N2 and N3. These 9 links and
    // the 9 for N6 below bring the list to 24 + 9 + 9 + 9 = 51.
    for (int i = 1; i <= 3; ++i)
        for (const char* code : {"LF_SE_N_2012", "LF_SE2_N_2012", "LF_BE_N_2012"})
            attach(QString::fromLatin1(code), book, "N", QStringLiteral("N") + QString::number(i),
                   "*");
    for (const char* code : {"LF_SE_N_2012", "LF_SE2_N_2012", "LF_BE_N_2012"})
        for (const char* sub : {"N6_JAP", "N6_JDN", "N6_N"})
            attach(QString::fromLatin1(code), book, "N", QStringLiteral("N6"), sub);
    Combine(result, AttachEditionsToActTypes(*this, links));
    AddProgress(20);
    // The family has to exist before AddLabels below, whose rows refer to it by the code
    // MOTIF_LFM.
    Combine(result, AddLabelFamily(*this, QStringLiteral("MOTIF_LFM"),
                                   QStringLiteral("Motif de demande d'un livret de famille"), 0,
                                   true, false));
    // A variant of string type, which is not the same as the untyped QVariant() used for the
    // scenario above.
    const QVariant empty = QString();
    int order = 0;
    std::vector<TLabel> reasons;
    for (const auto& [code, label] : std::vector<std::pair<const char*, const char*>>{
             {"DUPL_DIV", "Duplication du livret suite à un divorce"},
             {"PERTE", "Perte du livret de famille"},
             {"VOL", "Vol du livret de famille"}})
        reasons.push_back({QStringLiteral("MOTIF_LFM"), QString::fromLatin1(code),
                           QString::fromUtf8(label), empty, ++order, empty, 0, 0, false, 0});
    Combine(result, AddLabels(*this, reasons));
    AddProgress(20);
    // Only the label is set; the other fields keep the defaults of TSubType.
    TSubType partial;
    partial.Label = QStringLiteral("Changement de nom");
    Combine(result, AddActSubType(*this, QStringLiteral("N6"), QStringLiteral("N6_CDN"), partial));
    // QUAL_OPPOSANT doubles as the mark that the conversion is still to be done. It is dropped
    // after a success, so a later run skips the block, while a failed run leaves it in place and
    // the next one tries again.
    if (ColumnExists(QStringLiteral("EC_OPP_MARIAGE"), QStringLiteral("QUAL_OPPOSANT"))) {
        // ID_OPPOSANT is about to receive keys of EC_TIERS_ACTE, which need not exist among the
        // persons, so the former constraint has to be lifted first.
        if (result != 2)
            DropConstraint(QStringLiteral("EC_OPP_MARIAGE"), QStringLiteral("FK_OPP_PERS"));
        const int row = AddStatusRow(QStringLiteral(" Conversion des opposants au mariage en "
                                                    "tiers"));
        const quint8 converted = ConvertMarriageOpponents();
        if (converted == 2)
            AddErrorDetails(row);
        SetRowResult(row, converted);
        // Combined before the tests below, so that a failed conversion keeps QUAL_OPPOSANT, whose
        // values have then not been carried over to QUAL_TIERS.
        Combine(result, converted);
        if (result != 2)
            Combine(result,
                    DropColumn(QStringLiteral("EC_OPP_MARIAGE"), QStringLiteral("QUAL_OPPOSANT")));
        // The new key comes last because it holds only once the oppositions point at third
        // parties. It is skipped if the conversion, the column drop or an earlier combined part
        // ended in 2.
        if (result != 2)
            AddForeignKey(QStringLiteral("EC_OPP_MARIAGE"), QStringLiteral("ID_OPPOSANT"),
                          QStringLiteral("FK_OPP_MARIAGE_TIERS_ACTE"),
                          QStringLiteral("EC_TIERS_ACTE"), QStringLiteral("ID_TIERS"));
    }
    AddProgress(10);
    return EndStep(heading, result, 25);
}

} // namespace dbupgrade
