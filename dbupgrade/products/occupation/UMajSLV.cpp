/*
 * Brings the product SLV from version 4 to version 5 and names the scripts of its base schema.
 * RunUpdate gives RunLoop the one step, UpdateToVersion5, which creates the missing tables, then
 * their keys, then changes existing tables and data, and finally adds the user rights and a view.
 * The order matters: keys need their tables, and several updates need columns added just before
 * them. ConvertInvoiceNumbers is called from the middle of the step to turn the invoice number
 * into text, and keeps the numbers in a spare column while it works.
 */
#include "UMajSLV.h"

#include "UApplications.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "URequete.h"
#include "UTable.h"

// Stands outside the namespace because Qt's Q_INIT_RESOURCE cannot be used inside one: the macro
// declares a function that has to be found at global scope.
static void initOccupationResources() {
    Q_INIT_RESOURCE(occupation);
}

namespace dbupgrade {

using namespace ado;

void TMajSLV::AddVersionDescriptions(TDbupgradeApplication&) {}

// The resources are registered before the paths are handed out, since a path starting with :/ can
// be opened only once its resource is known. The structure is a local static, so the reference
// returned stays valid until the program ends.
const TBaseSchemaScripts& TMajSLV::BaseSchema() {
    initOccupationResources();
    static const TBaseSchemaScripts s{
        QStringLiteral(":/dbupgrade/occupation/slv_base_sqlite.sql"),
        QStringLiteral(":/dbupgrade/occupation/slv_base_postgres.sql")};
    return s;
}

quint8 TMajSLV::RunUpdate() {
    TLoop loop;
    // The list starts after version 4, so its single entry is the step to version 5. A later step
    // goes behind it, in version order.
    loop.StepFor = StepsFrom<TMajSLV>(4, {&TMajSLV::UpdateToVersion5});
    return RunLoop(loop);
}

namespace {

// One column of a table to create. A null Constraint means a plain column; otherwise the text is
// passed on as written, which is why the constraints used here begin with a space.
struct TColumn {
    const char* Name;
    QString Type;
    const char* Constraint = nullptr;
};

const char* const notNull = " NOT NULL";

// Builds the description of a table, with its columns in the order given, but creates nothing: the
// caller passes it to CreateTable. The same storage sizes are set for each table described this
// way.
TTable table(const QString& name, const std::vector<TColumn>& columns) {
    TTable t(name);
    for (const TColumn& c : columns)
        if (c.Constraint)
            t.AddColumnConstraint(QLatin1String(c.Name), c.Type, QLatin1String(c.Constraint));
        else
            t.AddColumn(QLatin1String(c.Name), c.Type);
    t.SetStorage(QStringLiteral("10K"), QStringLiteral("10K"), QStringLiteral("0"));
    return t;
}

// Code is plain ASCII and is read as Latin-1; Label has accents and must be read as UTF-8, or they
// would be garbled.
struct TRight {
    const char* Code;
    const char* Label;
};
// Added one by one, in this order, near the end of the step. An entry put in this list needs no
// other change, because the loop there covers the whole array.
const TRight rights[] = {
    {"SLV_0373", "Gestion - Noms d'utilisateur - Désactiver"},
    {"SLV_0372", "Gestion - Noms d'utilisateur - Modification"},
    {"SLV_0371", "Gestion - Noms d'utilisateur - Ajout"},
    {"SLV_0363", "Gestion - Edition - Suppression"},
    {"SLV_0362", "Gestion - Edition - Modification"},
    {"SLV_0361", "Gestion - Edition - Ajout"},
    {"SLV_0353", "Tarifs Droits de place - Suppression"},
    {"SLV_0352", "Tarifs Droits de place - Modification"},
    {"SLV_0351", "Tarifs Droits de place - Ajout"},
    {"SLV_0350", "Tarifs Droits de place - Accès"},
    {"SLV_0343", "Motifs d annulation - Suppression"},
    {"SLV_0342", "Motifs d annulation - Modification"},
    {"SLV_0341", "Motifs d annulation - Ajout"},
    {"SLV_0340", "Motifs d annulation - Accès"},
    {"SLV_0333", "Lieux des places - Suppression"},
    {"SLV_0332", "Lieux des places - Modification"},
    {"SLV_0331", "Lieux des places - Ajout"},
    {"SLV_0330", "Lieux des places - Accès"},
    {"SLV_0327", "Droits de Place - Générer les abonnements"},
    {"SLV_0326", "Droits de Place - Synchroniser l'appareil mobile"},
    {"SLV_0325", "Droits de Place - Impression"},
    {"SLV_0324", "Droits de Place - Consultation"},
    {"SLV_0323", "Droits de Place - Suppression"},
    {"SLV_0322", "Droits de Place - Modification"},
    {"SLV_0321", "Droits de Place - Ajout"},
    {"SLV_0320", "Droits de Place - Recherche"},
    {"SLV_0313", "Documents Administratifs - Suppression"},
    {"SLV_0312", "Documents Administratifs - Modification"},
    {"SLV_0311", "Documents Administratifs - Ajout"},
    {"SLV_0310", "Documents Administratifs - Accès"},
    {"SLV_0374", "Outils - Zavid"},
    {"SLV_0375", "Outils - Journal d activité"},
    {"SLV_0376", "Outils - querydesk"},
};

// Code fills two columns of GPM_ETATS, CODE and FAMILLE; Name and File go to NM_ED and NM_ETAT.
struct TReport {
    const char* Code;
    const char* Name;
    const char* File;
};
// The loop that inserts these has a fixed bound of 3, so a report added here needs that bound
// raised as well.
const TReport reports[] = {
    {"SLV_DROIT", "Demande d'abonnements", "SLV_DDROITABO.ETA"},
    {"SLV_LDROIT", "Liste des droits", "SLV_LDROIT.ETA"},
    {"SLV_CR", "Compte-Rendu de traitement", "SLV_CR.eta"},
};

} // namespace

// The step's result is built from the table creations and from ConvertInvoiceNumbers. The other
// changes, such as keys, added columns, updates and rights, show their outcome in the log without
// altering it. Tables come first, then primary keys, foreign keys, new columns, data, and last the
// rights and the view.
quint8 TMajSLV::UpdateToVersion5() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 5"), 5);
    quint8 result = 0;
    // A statement on its own log row; its failure leaves the step result alone.
    auto statement = [this](const QString& caption, const QString& sql,
                            const QVariantList& values = {}) {
        // The row is opened before the statement runs, so that a failure has a place for its
        // details; these are added before the row's result is set.
        const int row = AddStatusRow(caption);
        const bool ok = Execute(sql, values);
        if (!ok)
            AddErrorDetails(row);
        SetRowResult(row, ok ? 0 : 2);
        return ok;
    };
    // A table that exists is left alone, and the keys passed with it are skipped too. That differs
    // from the keys in the two lists further down, which are requested whether or not the table is
    // new. The keys function is called after CreateTable whatever code it returned.
    auto create = [&](TTable t, const std::function<void()>& keys = {}) {
        if (TableExists(t.Name))
            return;
        result = CombineResults(result, CreateTable(t));
        if (keys)
            keys();
    };

    // Its two foreign keys point to OC_CODE and OC_DEMANDEUR, which this step does not create:
    // they must already be in the database.
    create(table(QStringLiteral("OC_DOCUMENT"), {{"ID_CODE", IntegerType(), notNull},
                                                 {"ID_DEMANDEUR", IntegerType(), notNull},
                                                 {"NUM_DOC", VarCharType(80)},
                                                 {"DT_DELIV_DOC", CharType(8)},
                                                 {"DUR_DOC", NumberType(10)},
                                                 {"TYPE_DUR_DOC", NumberType(10)},
                                                 {"DT_ECHU_DOC", CharType(8)}}),
           [this] {
               AddForeignKey(QStringLiteral("OC_DOCUMENT"), QStringLiteral("ID_CODE"),
                             QStringLiteral("FK_CODE"), QStringLiteral("OC_CODE"),
                             QStringLiteral("ID_CODE"));
               AddForeignKey(QStringLiteral("OC_DOCUMENT"), QStringLiteral("ID_DEMANDEUR"),
                             QStringLiteral("FK_DEMANDEUR"), QStringLiteral("OC_DEMANDEUR"),
                             QStringLiteral("IDENT_CLI"));
           });
    // Returns the function that will make the key, to be called once the table exists. The name
    // and the column are captured by copy, so it does not depend on the arguments of this call.
    // For OC_DROIT and ID_DR, the key, and outside PostgreSQL a unique index made before it, are
    // named PK_OC_DROIT.
    auto keyed = [this](const QString& name, const QString& column) {
        return [this, name, column] {
            // PostgreSQL names the key's own index after the key: an index of that name made
            // first would make it refuse the key.
            if (Kind() != ado::tbPostGre)
                CreateUniqueIndex(QStringLiteral("PK_") + name, name, column);
            AddPrimaryKey(name, column, QStringLiteral("PK_") + name);
        };
    };
    create(table(QStringLiteral("OC_TARIFDROIT"), {{"ID_TAR_DR", IntegerType(), notNull},
                                                   {"TYPE_TAR_DR", VarCharType(80)},
                                                   {"SSTYPE_TAR_DR", VarCharType(80)},
                                                   {"CODE_TAR_DR", VarCharType(15)},
                                                   {"NOM_TAR_DR", VarCharType(80)},
                                                   {"DESC_TAR_DR", VarCharType(100)},
                                                   {"PU_TAR_DR", DecimalType(6, 2)},
                                                   {"UNIT_TAR_DR", VarCharType(25)},
                                                   {"ID_BGT_TAR_DR", NumberType(10)}}),
           keyed(QStringLiteral("OC_TARIFDROIT"), QStringLiteral("ID_TAR_DR")));
    // The tariff is referred to with the type of its key: PostgreSQL refuses a foreign key
    // from a NUMERIC to an INTEGER.
    create(table(QStringLiteral("OC_DETAIL_TARIF"),
                 {{"IDENT_CLI", NumberType(10), notNull},
                  {"ID_TAR_DR", IntegerType(), notNull},
                  {"ID_DROIT", NumberType(10)},
                  {"QTE", NumberType(3), " DEFAULT 1 NOT NULL"},
                  {"TAR_DEFAUT", NumberType(1), " DEFAULT 0 NOT NULL"}}),
           [this] {
               // Only the applicant's key is made here. The key to the tariff is added later in
               // the step, outside this function, so that a table already present is given it too.
               AddForeignKey(QStringLiteral("OC_DETAIL_TARIF"), QStringLiteral("IDENT_CLI"),
                             QStringLiteral("FK_IDENT_CLI"), QStringLiteral("OC_DEMANDEUR"),
                             QStringLiteral("IDENT_CLI"));
           });
    create(table(QStringLiteral("OC_DROIT"), {{"ID_DR", NumberType(10), notNull},
                                              {"NUM_DR", VarCharType(13)},
                                              {"TYPE_DR", NumberType(10), notNull},
                                              {"DATE_SAI_DR", CharType(8), notNull},
                                              {"HEUR_SAI_DR", CharType(4)},
                                              {"ID_AGENT_SAISIE", NumberType(10), notNull},
                                              {"ID_CLIENT_DR", NumberType(10)},
                                              {"DUREE_VAL", NumberType(10)},
                                              {"TYPE_DUREE_VAL", NumberType(10)},
                                              {"DATE_ECHU_VAL", CharType(8)},
                                              {"DATE_LIM_PAI", CharType(8)},
                                              {"ID_LIEU", NumberType(10)},
                                              {"NM_LIEU", VarCharType(50)},
                                              {"ID_MOTIF_ANNUL", NumberType(10)},
                                              {"NM_MOTIF_ANNUL", VarCharType(50)},
                                              {"ID_FACTURE", NumberType(10)},
                                              {"OBS_DR", VarCharType(2000)},
                                              {"DATE_SOLDE", VarCharType(8)}}),
           keyed(QStringLiteral("OC_DROIT"), QStringLiteral("ID_DR")));
    // No keys are passed with the RG_ tables because they refer to one another: id_r here points
    // to RG_ZUZOV, which is created two tables further on. Their keys wait in the lists below
    // until the whole group is there.
    create(table(QStringLiteral("RG_BORDEREAU"), {{"id_bo", NumberType(10), notNull},
                                                  {"id_r", NumberType(10), notNull},
                                                  {"num_bo", VarCharType(20)},
                                                  {"dt_bo", CharType(8)},
                                                  {"hr_bo", CharType(8)},
                                                  {"nb_elem_bo", NumberType(4)},
                                                  {"total_bo", DecimalType(10, 2)},
                                                  {"sgn_id_bo", NumberType(1)},
                                                  {"sgn_nom_bo", VarCharType(80)},
                                                  {"service_bo", VarCharType(100)},
                                                  {"detail_esp_bo", VarCharType(250)},
                                                  {"id_m", NumberType(10)}}));
    // Three columns refer to other tables: id_bo to RG_BORDEREAU, id_ba to RG_BALANCE and id_m to
    // RG_MODE_REGLT. The last two tables are created after this one.
    create(table(QStringLiteral("RG_PAIEMENT"),
                 {{"id_p", NumberType(10), notNull}, {"dt_saisie_p", CharType(8)},
                  {"dt_paie_p", CharType(8)},        {"montant_p", DecimalType(6, 2)},
                  {"ref_p", NumberType(10)},         {"ref_type_p", VarCharType(20)},
                  {"ref_txt_p", VarCharType(250)},   {"chq_tireur_p", VarCharType(80)},
                  {"chq_compte_p", VarCharType(30)}, {"chq_num_p", VarCharType(30)},
                  {"chq_banque_p", VarCharType(50)}, {"chq_banq_num_p", VarCharType(30)},
                  {"agent_p", VarCharType(80)},      {"statut_p", NumberType(1)},
                  {"obs_p", VarCharType(250)},       {"quitt_num_p", VarCharType(30)},
                  {"quitt_dt_p", CharType(8)},       {"service_p", VarCharType(100)},
                  {"type_p", VarCharType(250)},      {"id_bo", NumberType(10)},
                  {"id_r", NumberType(10)},          {"id_ba", NumberType(10)},
                  {"id_m", NumberType(10)},          {"AGENT_MAT_P", NumberType(10)}}));
    create(table(QStringLiteral("RG_ZUZOV"), {{"id_r", NumberType(10), notNull},
                                              {"num_r", VarCharType(30)},
                                              {"lib_r", VarCharType(50)},
                                              {"reg_r", VarCharType(80)},
                                              {"reg_sup_r", VarCharType(80)},
                                              {"sign_r", NumberType(1)}}));
    create(table(QStringLiteral("RG_BALANCE"), {{"id_ba", NumberType(10), notNull},
                                                {"id_r", NumberType(10), notNull},
                                                {"dt_ba", CharType(8)},
                                                {"hr_ba", CharType(4)},
                                                {"periode_ba", CharType(6)},
                                                {"montant_ba", DecimalType(10, 2)},
                                                {"cumul_prec_ba", DecimalType(10, 2)},
                                                {"sgn_nom_ba", VarCharType(80)},
                                                {"sgn_type_ba", NumberType(1)},
                                                {"service_ba", VarCharType(100)}}));
    create(table(QStringLiteral("RG_SERVICE"),
                 {{"id_s", NumberType(10), notNull}, {"lib_s", VarCharType(100)}}));
    create(table(QStringLiteral("RG_MODE_REGLT"), {{"id_m", NumberType(10), notNull},
                                                   {"lib_m", VarCharType(30)},
                                                   {"type_m", NumberType(1)}}));
    create(table(QStringLiteral("RG_TYPE"),
                 {{"id_t", NumberType(10), notNull}, {"lib_t", VarCharType(250)}}));
    create(table(QStringLiteral("RG_BALANCE_DETAIL"), {{"id_ba", NumberType(10), notNull},
                                                       {"id_m", NumberType(10), notNull},
                                                       {"cumul_prec_bd", DecimalType(10, 2)},
                                                       {"cumul_bd", DecimalType(10, 2)}}));
    // RQ_ETA and RQ_FIC, the last two tables, receive neither a primary nor a foreign key in this
    // step.
    create(table(QStringLiteral("RQ_ETA"), {{"ID_ETAT", NumberType(10)},
                                            {"ID_REQ", NumberType(10)},
                                            {"DEF_ETA", NumberType(1)},
                                            {"STD_ETA", NumberType(1)},
                                            {"NOM_ETA", VarCharType(100)},
                                            {"IMP_ETA", VarCharType(50)},
                                            {"BAC_ETA", VarCharType(50)},
                                            {"NBEX_ETA", NumberType(2)},
                                            {"ETA_ETA", TdbType::BlobType()}}));
    create(table(QStringLiteral("RQ_FIC"), {{"TYP_ENT", VarCharType(1)},
                                            {"ID_ENT", NumberType(10)},
                                            {"BDD_ENT", VarCharType(5)},
                                            {"CD_ENT", VarCharType(20)},
                                            {"RQNIV_ENT", NumberType(1)},
                                            {"TIT_ENT", VarCharType(80)},
                                            {"AUT_ENT", VarCharType(30)},
                                            {"DTC_ENT", VarCharType(8)},
                                            {"MOD_ENT", VarCharType(30)},
                                            {"DTM_ENT", VarCharType(8)},
                                            {"VER_ENT", VarCharType(8)},
                                            {"SIG_ENT", VarCharType(3)},
                                            {"CONT_ENT", TdbType::BlobType()},
                                            {"CRC_ENT", NumberType(12)},
                                            {"DESC_ENT", VarCharType(200)}}));
    SetProgress(30);

    // Each entry gives the table, its key column or columns, and the name of the key.
    // RG_BALANCE_DETAIL has a key of two columns, written as one text with a comma, so a balance
    // can have one line per id_m.
    const char* const primaryKeys[][3] = {
        {"RG_PAIEMENT", "id_p", "PK_paiement"},       {"RG_BORDEREAU", "id_bo", "PK_bordereau"},
        {"RG_ZUZOV", "id_r", "PK_zuzov"},             {"RG_BALANCE", "id_ba", "PK_balance"},
        {"RG_SERVICE", "id_s", "PK_service"},         {"RG_MODE_REGLT", "id_m", "PK_mode_reglt"},
        {"RG_TYPE", "id_t", "PK_RG_type"},            {"RG_BALANCE_DETAIL", "id_ba,id_m",
                                                       "PK_balance_detail"}};
    // Must run before the foreign keys: a foreign key can refer only to columns that already have
    // a primary or unique key.
    for (const auto& k : primaryKeys)
        AddPrimaryKey(QLatin1String(k[0]), QLatin1String(k[1]), QLatin1String(k[2]));
    // Each entry reads: table, column, name of the key, table referred to, column referred to. The
    // four tables referred to, RG_BORDEREAU, RG_BALANCE, RG_MODE_REGLT and RG_ZUZOV, have their
    // primary keys in the list above.
    const char* const foreignKeys[][5] = {
        {"RG_PAIEMENT", "id_bo", "FK_paiement_id_bo", "RG_BORDEREAU", "id_bo"},
        {"RG_PAIEMENT", "id_ba", "FK_paiement_id_ba", "RG_BALANCE", "id_ba"},
        {"RG_PAIEMENT", "id_m", "FK_paiement_id_m", "RG_MODE_REGLT", "id_m"},
        {"RG_BORDEREAU", "id_m", "FK_bordereau_id_m", "RG_MODE_REGLT", "id_m"},
        {"RG_BORDEREAU", "id_r", "FK_bordereau_id_r", "RG_ZUZOV", "id_r"},
        {"RG_BALANCE", "id_r", "FK_balance_id_r", "RG_ZUZOV", "id_r"},
        {"RG_BALANCE_DETAIL", "id_ba", "FK_detail_id_ba", "RG_BALANCE", "id_ba"},
        {"RG_BALANCE_DETAIL", "id_m", "FK_detail_id_m", "RG_MODE_REGLT", "id_m"}};
    for (const auto& k : foreignKeys)
        AddForeignKey(QLatin1String(k[0]), QLatin1String(k[1]), QLatin1String(k[2]),
                      QLatin1String(k[3]), QLatin1String(k[4]));
    SetProgress(45);

    const QString applicants = QStringLiteral("OC_DEMANDEUR");
    AddColumn(applicants, QStringLiteral("ENTREPRISE_CLI"), VarCharType(150));
    AddColumn(applicants, QStringLiteral("ABONNE_CLI"), NumberType(2));
    // Needs the column added just before it. The test for null fills the empty rows only, so a
    // value already chosen for an applicant is kept if the statement runs again; SYNCHR_CLI is
    // treated the same way below.
    statement(QStringLiteral(" Abonnés : 0 par défaut"),
              QStringLiteral("UPDATE OC_DEMANDEUR SET  ABONNE_CLI=0 where ABONNE_CLI is null"));
    AddColumn(applicants, QStringLiteral("SYNCHR_CLI"), NumberType(2));
    statement(QStringLiteral(" Synchronisation : 0 par défaut"),
              QStringLiteral("UPDATE OC_DEMANDEUR SET  SYNCHR_CLI=0 where SYNCHR_CLI is null"));

    // Relies on the primary key of OC_TARIFDROIT, which was requested when that table was created.
    // ID_TAR_DR is an INTEGER in both tables, so the types agree.
    AddForeignKey(QStringLiteral("OC_DETAIL_TARIF"), QStringLiteral("ID_TAR_DR"),
                  QStringLiteral("FK_ID_TAR_DR"), QStringLiteral("OC_TARIFDROIT"),
                  QStringLiteral("ID_TAR_DR"));
    // The table is created with QTE as a whole number of three digits; here the column becomes a
    // decimal with two places, such as 2.50. Coming after the creation, the change reaches a new
    // table and one that was there before.
    ModifyColumnType(QStringLiteral("OC_DETAIL_TARIF"), QStringLiteral("QTE"), DecimalType(10, 2));
    SetProgress(55);

    // Only Oracle takes a table-qualified column in SET. Editions whose code differs only by
    // case are left alone on every engine.
    statement(QStringLiteral(" Editions du produit"),
              Kind() == tbOracle
                  ? QStringLiteral("UPDATE GPM_ETATS SET APPLI='SLV', "
                                   "GPM_ETATS.TYPE='DOCUMENT' where code like "
                                   "'SLV%'")
                  : QStringLiteral("UPDATE GPM_ETATS SET APPLI='SLV', "
                                   "TYPE='DOCUMENT' where ") +
                        CaseSensitiveLike(QStringLiteral("code like 'SLV%'"),
                                          QStringLiteral("code"), QStringLiteral("SLV%")));
    // One key read; the three rows follow it.
    const int first = TMaj::NextKey(QStringLiteral("GPM_ETATS"), QStringLiteral("NUM_ED"));
    // If the key read is 41, the reports take 41, 42 and 43. Reading the key again for each row is
    // unnecessary, since the offset i already keeps them apart.
    for (int i = 0; i < 3; ++i) {
        const TReport& r = reports[i];
        // Values are matched by number, not by the order of the columns: :pParam0 is the key
        // although NUM_ED is the second column, and :pParam1, the code, is used twice, for CODE
        // and FAMILLE.
        statement(QStringLiteral(" Ajout de l'édition : ") + QString::fromUtf8(r.Name),
                  QStringLiteral(
                      "INSERT INTO GPM_ETATS (CODE, NUM_ED, NM_ED, NM_ETAT, NM_IMP, BAC, LOGO_ED, "
                      "NB_ED, TYPE_ED, FAMILLE, TYPE, UTILISE, MODIF, SUIVI_ED, NUM_SUIVI_ED, "
                      "APPLI, COCHE_DEFAUT) VALUES (:pParam1, :pParam0, :pParam2, :pParam3, "
                      "'Imprimante par défaut', 'Bac par défaut', '0', 1, 'D', :pParam1, "
                      "'Document', '1', '1', '0', 0, 'SLV', '0')"),
                  {first + i, QLatin1String(r.Code), QString::fromUtf8(r.Name),
                   QLatin1String(r.File)});
    }
    // Depends on ENTREPRISE_CLI, added earlier in the step. Setting the quality to 0 takes the row
    // out of the WHERE clause, so a second run would not touch it again.
    statement(QStringLiteral(" Les demandeurs de qualité 4 deviennent des entreprises"),
              QStringLiteral("update OC_DEMANDEUR set ENTREPRISE_CLI = 'Entreprise',qualite_CLI=0 "
                             "where qualite_cli=4"));
    statement(QStringLiteral(" Ajout du document : K-Bis"),
              QStringLiteral("INSERT INTO OC_CODE (ID_CODE, CODE, FAMILLE, TXT) VALUES (:pParam0, "
                             "'KBIS', 'SLV_DOC', 'K-Bis')"),
              {TMaj::NextKey(QStringLiteral("OC_CODE"), QStringLiteral("ID_CODE"))});
    SetProgress(65);

    // Unlike the plain statements around it, the conversion reports into the step's result: a 2
    // here is combined with the codes of the table creations.
    result = CombineResults(result, ConvertInvoiceNumbers());
    AddColumn(QStringLiteral("OC_FACTURE"), QStringLiteral("ID_MOTIF_ANNUL"), NumberType(10));
    AddColumn(QStringLiteral("OC_FACTURE"), QStringLiteral("NM_MOTIF_ANNUL"), VarCharType(50));
    SetProgress(75);

    for (const TRight& r : rights)
        AddRight(QLatin1String(r.Code), QString::fromUtf8(r.Label));
    SetProgress(95);
    statement(QStringLiteral(" Création de la vue : RG_VUE"),
              QStringLiteral("Create view RG_VUE as  select NM_V_PA as COMMUNE_V from gpm_param"));
    SetProgress(100);
    return EndStep(heading, result, Product().ProgramVersion, 5);
}

// Changes NUM_FACT from a number to a text of 13 characters by way of the spare column TMP: copy,
// empty, change the type, copy back, drop. Invoice 1234 becomes '1234' in TMP, then NUM_FACT is
// null, then '1234' as text. Returns 2 as soon as one of the vital operations fails, leaving TMP
// in place, 1 when only the final drop fails, and 0 otherwise.
quint8 TMajSLV::ConvertInvoiceNumbers() {
    const QString invoices = QStringLiteral("OC_FACTURE");
    const QString tmp = QStringLiteral("TMP");
    // The returned flag matters here: the copies and the erasing stop the conversion when they
    // fail, whereas a failure to make the column nullable is only logged, and the next statement
    // shows whether it counts.
    auto statement = [this](const QString& caption, const QString& sql) {
        const int row = AddStatusRow(caption);
        const bool ok = ExecuteSql(sql);
        if (!ok)
            AddErrorDetails(row);
        SetRowResult(row, ok ? 0 : 2);
        return ok;
    };
    // With TMP already present, AddColumn is not called and the conversion carries on with what
    // the column holds. If an earlier run stopped after the erasing, TMP has '1234' and NUM_FACT
    // is null; the copy below skips that row, so the number is not overwritten by the null.
    if (!ColumnExists(invoices, tmp) && AddColumn(invoices, tmp, VarCharType(13)) == 2)
        return 2;
    // A TMP left by an interrupted run already holds numbers NUM_FACT may have lost.
    if (!statement(QStringLiteral(" Copie des numéros de facture"),
                   QStringLiteral("update OC_FACTURE set TMP=NUM_FACT where TMP is null")))
        return 2;
    // Each engine's way of letting NUM_FACT be empty for the change of type.
    if (Kind() == tbOracle)
        statement(QStringLiteral(" Numéro de facture facultatif"),
                  QStringLiteral("ALTER TABLE OC_FACTURE MODIFY (NUM_FACT NULL)"));
    else if (Kind() == tbPostGre)
        statement(QStringLiteral(" Numéro de facture facultatif"),
                  QStringLiteral("ALTER TABLE OC_FACTURE ALTER COLUMN NUM_FACT DROP NOT NULL"));
    else
        ModifyColumnNullAttribute(invoices, QStringLiteral("NUM_FACT"), NumberType(10), false);
    // Oracle, for one, changes a column from number to text only when the column is empty. From
    // this statement until the copy back, TMP holds the only copy of the numbers, which is why it
    // must not be dropped on the way out of a failure.
    if (!statement(QStringLiteral(" Effacement des numéros de facture"),
                   QStringLiteral("UPDATE OC_facture set NUM_FACT = NULL")))
        return 2;
    // On failure the function leaves before the copy back, with the numbers still in TMP for the
    // next run to pick up.
    if (ModifyColumnType(invoices, QStringLiteral("NUM_FACT"), VarCharType(13)) == 2)
        return 2;
    if (!statement(QStringLiteral(" Recopie des numéros de facture"),
                   QStringLiteral("update OC_FACTURE set NUM_FACT=TMP")))
        return 2; // the numbers are only in TMP now: it stays
    // By now NUM_FACT has its numbers again, so a failed drop leaves just a spare column behind
    // and counts as 1 instead of 2.
    return DropColumn(invoices, tmp) == 2 ? 1 : 0;
}

} // namespace dbupgrade
