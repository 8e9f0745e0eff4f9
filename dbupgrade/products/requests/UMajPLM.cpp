/*
 * Brings the citizen-requests tables from database version 2 to 10, one method per version, run in
 * order by the loop that RunUpdate fills. A step changes columns, tables, reports and rights
 * between BeginStep and EndStep, and EndStep receives the result with the program version and
 * number reached. Later steps lean on earlier ones: steps 9 and 10 add columns to tables that step
 * 4 creates when absent. Columns that change type are replaced through a second column: add, copy,
 * drop the old one, rename. Where rows are rewritten one by one, they are first read entirely into
 * memory.
 */
#include "UMajPLM.h"

#include "UApplications.h"
#include "UDbServices.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTable.h"

#include <vector>

namespace dbupgrade {

// This product brings no version texts, so the record is left untouched.
void TMajPLM::AddVersionDescriptions(TDbupgradeApplication&) {}

quint8 TMajPLM::RunUpdate() {
    TLoop loop;
    // The 2 is the version before the first listed step: position 0 leads to version 3, and a site
    // at 7 resumes with UpdateToVersion8. Keep the list gapless and in order.
    loop.StepFor = StepsFrom<TMajPLM>(
        2, {&TMajPLM::UpdateToVersion3, &TMajPLM::UpdateToVersion4, &TMajPLM::UpdateToVersion5,
            &TMajPLM::UpdateToVersion6, &TMajPLM::UpdateToVersion7, &TMajPLM::UpdateToVersion8,
            &TMajPLM::UpdateToVersion9, &TMajPLM::UpdateToVersion10});
    return RunLoop(loop);
}

namespace {

QString heading(int n) {
    return QStringLiteral("Mise à jour vers la version ") + QString::number(n);
}

// The steps pass themselves as the type source, hence the calls with *this.
bool oracle(const TdbType& types) {
    return types.Kind() == ado::tbOracle;
}

// The rows of a read, held before any write; false when it failed.
bool readRows(const TRunConnexion& run, const QString& sql, const QVariantList& values, int columns,
              std::vector<QVariantList>& rows) {
    // Emptied first, so a failed read never leaves the rows of an earlier call behind.
    rows.clear();
    TRequete q(run);
    q.ShowErrors = false;
    q.SetSql(sql);
    // Values are bound by position: the first one fills :pParam0, the second :pParam1.
    for (int i = 0; i < values.size(); ++i)
        q.SetParam(QStringLiteral("pParam%1").arg(i), values.at(i));
    StatementGuard guard(q);
    const bool ok = q.ExecuteShowErrors(false);
    // The guard is told the outcome before either return, on failure as well as on success.
    guard.Done(ok);
    if (!ok)
        return false;
    // The values are copied out, so callers can write to the same table once this returns. The
    // column count has to match the SELECT list.
    for (; !q.Eof(); q.Next()) {
        QVariantList r;
        for (int i = 0; i < columns; ++i)
            r << q.FieldValueAt(i);
        rows.push_back(r);
    }
    // A read that finds nothing is still a success with an empty list; callers must test the two
    // cases apart, as step 7 does.
    return true;
}

// An invalid variant and a typed null both count as no value.
bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Gives the tables created by steps 7 and 9 the same storage settings; the caller adds the
// columns.
TTable newTable(const char* name) {
    TTable t{QString::fromLatin1(name)};
    t.SetStorage(QStringLiteral("10K"), QStringLiteral("10K"), QStringLiteral("0"));
    return t;
}

} // namespace

// Oracle has its own text because it fixes the length units, CHAR for the date and BYTE for the
// names, which the type functions used below do not spell out here. Both branches must keep the
// same columns in the same order. Running the statement twice would fail, so step 4 first checks
// that the table is absent.
QString TMajPLM::DocumentTableStatement(const TdbType& types) {
    if (oracle(types))
        return QStringLiteral("CREATE TABLE PLM_DOCUMENT(ID_DOCUMENT NUMBER,ID_FICHE NUMBER,"
                              "DATE_INSERTION CHAR(14 CHAR),NOM VARCHAR2(256 BYTE),COMMENTAIRE "
                              "VARCHAR2(512 BYTE),DOCUMENT BLOB)");
    return QStringLiteral("CREATE TABLE PLM_DOCUMENT(ID_DOCUMENT ") + types.NumberType(0) +
           QStringLiteral(",ID_FICHE ") + types.NumberType(0) + QStringLiteral(",DATE_INSERTION ") +
           types.CharType(14) + QStringLiteral(",NOM ") + types.VarCharType(256) +
           QStringLiteral(",COMMENTAIRE ") + types.VarCharType(512) + QStringLiteral(",DOCUMENT ") +
           types.BlobType() + u')';
}

// Split like the document table: a fixed text for Oracle, the type functions for the other kinds.
// A column added to one branch has to be added to the other.
QString TMajPLM::LetterTableStatement(const TdbType& types) {
    if (oracle(types))
        return QStringLiteral("CREATE TABLE PLM_MODELE_COURRIER(ID_MODELE NUMBER,NM_MODELE "
                              "VARCHAR2(150 BYTE),SUJET_MODELE VARCHAR2(150 BYTE),TEXT_MODELE "
                              "BLOB)");
    return QStringLiteral("CREATE TABLE PLM_MODELE_COURRIER(ID_MODELE ") + types.NumberType(0) +
           QStringLiteral(",NM_MODELE ") + types.VarCharType(150) +
           QStringLiteral(",SUJET_MODELE ") + types.VarCharType(150) +
           QStringLiteral(",TEXT_MODELE ") + types.BlobType() + u')';
}

// Oracle's form puts the new column in parentheses, the other form does not. Neither tests for an
// existing column; step 5 does that before running it.
QString TMajPLM::MobilePhoneStatement(const TdbType& types) {
    if (oracle(types))
        return QStringLiteral("ALTER TABLE PLM_REQUERANT ADD (TELPORTABLE_REQ  VARCHAR2(25 BYTE))");
    return QStringLiteral("ALTER TABLE PLM_REQUERANT ADD TELPORTABLE_REQ ") + types.VarCharType(25);
}

// Registers a report under the next free NUM_ED, so a second call with the same code asks for a
// second row. An empty type is stored as NULL, as for D_COURRIER, while L_AFFAIRE passes LISTE.
// Returns 2 when the insert fails and 0 otherwise.
quint8 TMajPLM::AddReport(const QString& code, const QString& label, const QString& file,
                          const QString& type) {
    // The tray under the name the report engine knows as the default one.
    const bool ok = Execute(
        QStringLiteral("INSERT INTO PLM_ETATS(NUM_ED,CODE,NM_ED,NM_ETAT,NM_IMP,BAC,LOGO_ED,NB_ED,"
                       "TYPE_ED,FAMILLE,TYPE,UTILISE,MODIF,SUIVI_ED)VALUES (:pParam0,:pParam1,"
                       ":pParam2,:pParam3,'Imprimante par défaut','Bac par défaut',0,1,'L',"
                       "'APPLI',:pParam4,1,1,0)"),
        {TMaj::NextKey(QStringLiteral("PLM_ETATS"), QStringLiteral("NUM_ED")), code, label, file,
         type.isEmpty() ? QVariant() : QVariant(type)});
    return ok ? 0 : 2;
}

// Labels are decoded as UTF-8 because they hold accents; the codes are plain digits. The rights go
// to this product's own code, unlike the GDA rights that step 4 adds itself.
void TMajPLM::AddRights(std::initializer_list<std::pair<const char*, const char*>> rights) {
    for (const auto& [code, label] : rights)
        AddRightForApplication(QString::fromLatin1(code), QStringLiteral("1"),
                               QString::fromUtf8(label), Product().Code);
}

// Turns FICH_CLOT into an eight-character text column, and splits DATE_LIG_HISTO into a date and a
// time column.
quint8 TMajPLM::UpdateToVersion3() {
    const int head = BeginStep(heading(3), 3);
    quint8 result = 0;
    AddColumn(QStringLiteral("PLM_FICHE"), QStringLiteral("FICH_CLOT2"), TdbType::CharType(8));
    AddColumn(QStringLiteral("PLM_HISTO_FICH"), QStringLiteral("DATE_HISTO"),
              TdbType::CharType(8));
    AddColumn(QStringLiteral("PLM_HISTO_FICH"), QStringLiteral("HEURE_HISTO"),
              TdbType::CharType(6));
    std::vector<QVariantList> rows;
    // When the read fails the old column is neither dropped nor renamed, so its values survive and
    // the step ends with a warning.
    if (!readRows(RunConnexion(), QStringLiteral("SELECT ID_FICHE, FICH_CLOT FROM PLM_FICHE"), {},
                  2, rows)) {
        result = 1;
    } else {
        // Each value passes through the program and goes back under its sheet number. The list
        // order follows the placeholders: the value first, the key second.
        for (const QVariantList& r : rows)
            Execute(QStringLiteral("UPDATE PLM_FICHE SET FICH_CLOT2 = :pParam0 WHERE ID_FICHE = "
                                   ":pParam1"),
                    {r.at(1), r.at(0)});
        // The old column has to go before the rename, since two columns cannot share one name.
        DropColumn(QStringLiteral("PLM_FICHE"), QStringLiteral("FICH_CLOT"));
        RenameColumn(QStringLiteral("PLM_FICHE"), QStringLiteral("FICH_CLOT2"),
                     QStringLiteral("FICH_CLOT"));
    }
    // Oracle reads position 0 as the first character; the other kinds count from 1. One
    // statement for every row: rows sharing a time would each be rewritten once per copy.
    const QString first = oracle(*this) ? QStringLiteral("0") : QStringLiteral("1");
    // For example '20240315143005' gives the date '20240315' and the time '143005'. The time
    // starts at position 9 on all kinds. Starting at 0 on SQLite or PostgreSQL would return seven
    // characters, '2024031', instead of eight.
    if (!ExecuteSql(
            QStringLiteral("UPDATE PLM_HISTO_FICH SET DATE_HISTO = SUBSTR(DATE_LIG_HISTO, ") +
            first +
            QStringLiteral(", 8), HEURE_HISTO = SUBSTR(DATE_LIG_HISTO, 9, 6) WHERE "
                           "DATE_LIG_HISTO IS NOT NULL"))) {
        result = 1;
    } else {
        // Dropped only after the split succeeded, because the old column is the sole source of
        // both new ones.
        DropColumn(QStringLiteral("PLM_HISTO_FICH"), QStringLiteral("DATE_LIG_HISTO"));
    }
    return EndStep(head, result, QStringLiteral("01.06.00"), 3, true);
}

// Adds the document and letter tables, the rights manager's application row, a letter report and
// the rights of both applications.
quint8 TMajPLM::UpdateToVersion4() {
    const int head = BeginStep(heading(4), 4);
    // Both CREATE texts are plain statements without a test of their own, so a table the site
    // already has is skipped here.
    if (!TableExists(QStringLiteral("PLM_DOCUMENT")))
        ExecuteSql(DocumentTableStatement(*this));
    if (!TableExists(QStringLiteral("PLM_MODELE_COURRIER")))
        ExecuteSql(LetterTableStatement(*this));
    // The rights manager's row once, under the key 4 when that key is free.
    if (CountRows(QStringLiteral("SELECT * FROM VQ_APPLI WHERE CODE = 'GDA'"), {}) == 0) {
        // Key 4 is taken only if no application holds it; otherwise the row gets the next key of
        // VQ_APPLI, which avoids a clash with another application's row.
        const bool free =
            CountRows(QStringLiteral("SELECT * FROM VQ_APPLI WHERE ID_APPLI = 4"), {}) == 0;
        Execute(QStringLiteral("INSERT INTO VQ_APPLI (ID_APPLI,CODE,NOM,PROG,VERSION_PRG,"
                               "VERSION_BD) VALUES (:pParam0,'GDA','Gestion des droit d''accès',"
                               "'Veriva.exe','1.00.13','01')"),
                {free ? 4 : TMaj::NextKey(QStringLiteral("VQ_APPLI"), QStringLiteral("ID_APPLI"))});
    }
    // Only the displayed name changes; the code PLM stays, and rights are still attached through
    // the product code.
    ExecuteSql(QStringLiteral("UPDATE VQ_APPLI SET NOM='DREMONT' WHERE CODE='PLM' "));
    AddColumn(QStringLiteral("PLM_INFO_APPLI"), QStringLiteral("ID_TYPE"), TdbType::IntegerType());
    AddReport(QStringLiteral("D_COURRIER"), QStringLiteral("Courrier"), QStringLiteral("E_cour.eta"),
              {});
    ExecuteSql(QStringLiteral("UPDATE VQ_ELEMENTS SET NOM='Fiche - suppression historique' WHERE "
                              "CODE='0370' "));
    AddRights({{"0390", "Fiche - Ajout de pièces jointe"},
               {"0391", "Fiche - Suppression de pièces jointe"},
               {"0392", "Fiche - Editer courrier"},
               {"0393", "Fiche - dupliquer"},
               {"0394", "Fiche - Transférer à un service"},
               {"0395", "Fiche - Suppression"},
               {"1000", "Service - Envoi de mail"},
               {"1100", "Web - Consultation"}});
    // These rights belong to GDA and not to this product, so they follow the block that makes sure
    // its row exists. They pass an empty second argument where AddRights passes '1'.
    static const char* const manager[][2] = {
        {"0301", "UTILISATEUR - Modifier"}, {"0300", "UTILISATEUR - Créer"},
        {"0204", "GROUPES - Droits"},       {"0203", "GROUPES - Supprimer"},
        {"0202", "GROUPES - Dupliquer"},    {"0201", "GROUPES - Modifier"},
        {"0200", "GROUPES - Créer"},        {"0302", "UTILISATEUR - Dupliquer"},
        {"0303", "UTILISATEUR - Supprimer"}, {"0304", "UTILISATEUR - Droits"},
        {"0400", "SITES - Créer"},          {"0401", "SITES - Modifier"},
        {"0402", "SITES - Dupliquer"},      {"0100", "Ouverture de l'application"},
        {"0403", "SITES - Supprimer"}};
    for (const auto& r : manager)
        AddRightForApplication(QString::fromLatin1(r[0]), QString(), QString::fromUtf8(r[1]),
                               QStringLiteral("GDA"));
    return EndStep(head, 0, QStringLiteral("01.07.00"), 4, true);
}

quint8 TMajPLM::UpdateToVersion5() {
    const int head = BeginStep(heading(5), 5);
    // The statement has a form of its own for Oracle and would fail on an existing column, hence
    // the test in front.
    if (!ColumnExists(QStringLiteral("PLM_REQUERANT"), QStringLiteral("TELPORTABLE_REQ")))
        ExecuteSql(MobilePhoneStatement(*this));
    return EndStep(head, 0, QStringLiteral("01.08.00"), 5, true);
}

// Gives cases an observation and address columns, adds the report that lists them, and adds two
// rights. The new columns are not filled here, so existing cases hold no value in them.
quint8 TMajPLM::UpdateToVersion6() {
    const int head = BeginStep(heading(6), 6);
    const QString cases = QStringLiteral("PLM_AFFAIRE");
    AddColumn(cases, QStringLiteral("OBSERVATION"), TdbType::VarCharType(4000));
    AddColumn(cases, QStringLiteral("NUM_RUE"), TdbType::NumberType(10));
    AddColumn(cases, QStringLiteral("CPL_NUM_RUE"), TdbType::NumberType(10));
    AddColumn(cases, QStringLiteral("TYPE_VOIE"), TdbType::NumberType(10));
    AddColumn(cases, QStringLiteral("NOM_RUE"), TdbType::VarCharType(255));
    AddColumn(cases, QStringLiteral("CD_QUAR"), TdbType::NumberType(20));
    AddColumn(cases, QStringLiteral("CD_SEC"), TdbType::NumberType(20));
    AddReport(QStringLiteral("L_AFFAIRE"), QStringLiteral("Liste des affairesLL d'une recherche"),
              QStringLiteral("l_affaire.eta"), QStringLiteral("LISTE"));
    AddColumn(QStringLiteral("PLM_FICHE"), QStringLiteral("FICH_SERV_PROXIMITE"),
              TdbType::NumberType(20));
    AddRights({{"0396", "Fiche - Traiter"}, {"0397", "Fiche - Remettre à traiter"}});
    return EndStep(head, 0, QStringLiteral("01.09.00"), 6, true);
}

// Moves the three personal civilities out of the civility list into QUALITE_REQ and regroups their
// requesters under one new civility, 'Personne physique'. It then creates the signatory table and
// installs the query package.
quint8 TMajPLM::UpdateToVersion7() {
    const int head = BeginStep(heading(7), 7);
    quint8 result = 0;
    AddColumn(QStringLiteral("PLM_INFO_APPLI"), QStringLiteral("DUREE_SOUS_TYPE"),
              TdbType::NumberType(1));
    AddColumn(QStringLiteral("PLM_REQUERANT"), QStringLiteral("QUALITE_REQ"),
              TdbType::NumberType(1));
    // The key is kept because the updates below point requesters at this new row.
    const int person = TMaj::NextKey(QStringLiteral("PLM_INFO_APPLI"), QStringLiteral("ID_INFO"));
    Execute(QStringLiteral("INSERT INTO PLM_INFO_APPLI (ID_INFO,LIB_INFO,FAM_INFO,ACTIF_INFO)"
                           "VALUES (:pParam0,'Personne physique','CIV',1)"),
            {person});
    static const char* const civilities[] = {"Monsieur", "Madame", "Mademoiselle"};
    // The stored number is the position in the array plus one: Monsieur 1, Madame 2, Mademoiselle
    // 3. Reordering the array would change the meaning of stored data.
    for (int quality = 1; quality <= 3; ++quality) {
        std::vector<QVariantList> rows;
        if (!readRows(RunConnexion(),
                      QStringLiteral("SELECT ID_INFO FROM PLM_INFO_APPLI WHERE LIB_INFO = "
                                     ":pParam0 AND FAM_INFO = 'CIV'"),
                      {QString::fromLatin1(civilities[quality - 1])}, 1, rows)) {
            // An unreadable civility gives a warning and the loop goes on with the next one; its
            // requesters keep their old value.
            result = 1;
            continue;
        }
        // A site without this civility has nothing to move, and that is no warning.
        if (rows.empty())
            continue;
        const QVariant civility = rows.front().at(0);
        // The quality must be written while CIV_REQ still holds the old civility; after the next
        // update nothing tells the three groups apart. If Madame is entry 12, its requesters get
        // quality 2, then the new civility, and entry 12 is deleted last, when these updates have
        // moved them off it.
        Execute(QStringLiteral("UPDATE PLM_REQUERANT SET QUALITE_REQ = :pParam0 WHERE CIV_REQ = "
                               ":pParam1"),
                {quality, civility});
        Execute(QStringLiteral("UPDATE PLM_REQUERANT SET CIV_REQ = :pParam0 WHERE CIV_REQ = "
                               ":pParam1"),
                {person, civility});
        Execute(QStringLiteral("DELETE FROM PLM_INFO_APPLI WHERE ID_INFO = :pParam0"), {civility});
    }
    {
        TTable t = newTable("PLM_SIGNATAIRE");
        t.AddColumnConstraint(QStringLiteral("ID_SIGNATAIRE"), TdbType::IntegerType(),
                              QStringLiteral(" NOT NULL"));
        t.AddColumn(QStringLiteral("QUALITE_SIGNATAIRE"), TdbType::NumberType(1));
        t.AddColumn(QStringLiteral("NOM_SIGNATAIRE"), TdbType::VarCharType(255));
        t.AddColumn(QStringLiteral("PRENOM_SIGNATAIRE"), TdbType::VarCharType(255));
        t.AddColumn(QStringLiteral("FONCTION_SIGNATAIRE"), TdbType::VarCharType(255));
        t.AddColumn(QStringLiteral("SIGNATURE_SIGNATAIRE"), TdbType::BlobType());
        Combine(result, CreateTable(t));
    }
    // Step 9 asks for the same package again, after its own table changes.
    Combine(result, InstallQueryPackageIfShipped(*this, QStringLiteral("querydesk\\Dremont.maj")));
    return EndStep(head, result, QStringLiteral("01.09.01"), 7);
}

// Changes rights only, no table: one existing right is relabelled and five that cover all sheets
// are added.
quint8 TMajPLM::UpdateToVersion8() {
    const int head = BeginStep(heading(8), 8);
    ExecuteSql(QStringLiteral("UPDATE VQ_ELEMENTS SET NOM='Fiche - Annulation de clôture' WHERE "
                              "CODE='0380' "));
    AddRights({{"0351", "Fiche - Prise en charge toutes fiches"},
               {"0398", "Fiche - Traiter toutes fiches"},
               {"0399", "Fiche - Remettre à traiter toutes fiches"},
               {"0341", "Fiche - Clôturer toutes fiches"},
               {"0381", "Fiche - Annulation de clôture toutes fiches"}});
    return EndStep(head, 0, QStringLiteral("01.09.03"), 8, true);
}

// Makes the destination service of a sheet a text list, and gives each sheet read a first row in
// the new task table.
quint8 TMajPLM::UpdateToVersion9() {
    const int head = BeginStep(heading(9), 9);
    const QString sheets = QStringLiteral("PLM_FICHE");
    AddColumn(QStringLiteral("PLM_REQUERANT"), QStringLiteral("RAISONSOCIALE_REQ"),
              TdbType::VarCharType(255));
    // The text column is needed before the loop below, which writes values such as '@12@' into it.
    // Unlike in step 3, a single statement copies the values.
    AddColumn(sheets, QStringLiteral("FICH_SERV_DEST2"), TdbType::VarCharType(255));
    ExecuteSql(QStringLiteral("UPDATE PLM_FICHE SET FICH_SERV_DEST2 = FICH_SERV_DEST"));
    DropColumn(sheets, QStringLiteral("FICH_SERV_DEST"));
    RenameColumn(sheets, QStringLiteral("FICH_SERV_DEST2"), QStringLiteral("FICH_SERV_DEST"));
    quint8 result = 0;
    {
        TTable t = newTable("PLM_TACHE");
        t.AddColumnConstraint(QStringLiteral("ID_FICHE"), TdbType::IntegerType(),
                              QStringLiteral(" NOT NULL"));
        t.AddColumn(QStringLiteral("ID_SERVICE"), TdbType::IntegerType());
        t.AddColumn(QStringLiteral("TACHE"), TdbType::ClobType());
        t.AddColumn(QStringLiteral("STATUT"), TdbType::NumberType(1));
        result = CreateTable(t);
    }
    // The order of these two updates matters: 2 becomes 4 first, then 1 becomes 2. Reversed, a
    // sheet at 1 would become 2 and then 4, and the two states would be merged.
    ExecuteSql(QStringLiteral("UPDATE PLM_FICHE SET PRISE_CHARG = 4 WHERE PRISE_CHARG = 2"));
    ExecuteSql(QStringLiteral("UPDATE PLM_FICHE SET PRISE_CHARG = 2 WHERE PRISE_CHARG = 1"));
    AddColumn(QStringLiteral("PLM_HISTO_FICH"), QStringLiteral("ID_SERVICE"),
              TdbType::IntegerType());
    AddColumn(QStringLiteral("PLM_DOCUMENT"), QStringLiteral("ID_SERVICE"), TdbType::IntegerType());
    std::vector<QVariantList> rows;
    // Read after the renumbering, so STATUT receives the new values: a sheet that was at 1 gives a
    // task with status 2.
    if (!readRows(RunConnexion(),
                  QStringLiteral("SELECT ID_FICHE, FICH_SERV_DEST, PRISE_CHARG FROM PLM_FICHE"), {},
                  3, rows)) {
        Combine(result, 1);
    } else {
        for (const QVariantList& r : rows) {
            // A sheet without a service yields an empty text, which is not a number: its task gets
            // a NULL service and the sheet gets '@@'.
            const QString service = isNull(r.at(1)) ? QString() : r.at(1).toString().trimmed();
            // The service key is a number in the task table; the list of services is text.
            bool number = false;
            // Going through a double accepts a number printed with decimals: '12.0' gives key 12
            // and '@12@'. A text such as 'VOIRIE' fails the conversion, so the task has a NULL
            // service while the sheet keeps it as '@VOIRIE@'.
            const qlonglong key = service.toDouble(&number);
            Execute(QStringLiteral("INSERT INTO PLM_TACHE (ID_FICHE, ID_SERVICE, STATUT) VALUES "
                                   "(:pParam0, :pParam1, :pParam2)"),
                    {r.at(0), number ? QVariant(key) : QVariant(), r.at(2)});
            // With a mark on both sides, a search for '@1@' does not match '@12@'.
            Execute(QStringLiteral("UPDATE PLM_FICHE SET FICH_SERV_DEST = :pParam0 WHERE "
                                   "ID_FICHE = :pParam1"),
                    {u'@' + (number ? QString::number(key) : service) + u'@', r.at(0)});
        }
    }
    Combine(result, InstallQueryPackageIfShipped(*this, QStringLiteral("querydesk\\Dremont.maj")));
    return EndStep(head, result, QStringLiteral("01.10.00"), 9);
}

// One column is the whole step, so the result of AddColumn is passed on unmerged. It goes to the
// letter table created in step 4.
quint8 TMajPLM::UpdateToVersion10() {
    const int head = BeginStep(heading(10), 10);
    const quint8 result = AddColumn(QStringLiteral("PLM_MODELE_COURRIER"), QStringLiteral("NM_ETAT"),
                                    TdbType::VarCharType(80));
    return EndStep(head, result, QStringLiteral("01.10.02"), 10);
}

} // namespace dbupgrade
