/*
 * Takes the dangerous-dogs database from version 4 to version 9, one method per version, and names
 * the base schema scripts. RunUpdate gives RunLoop the ordered steps; each opens a log row with
 * BeginStep, does its work and closes with EndStep, which receives the result and the new version.
 * Versions 5 to 8 mostly add columns, rights and reports, while version 9 changes the layout
 * itself and depends on a strict order. There a result of 2 holds back the stages that need the
 * earlier ones, whereas 1 lets the step go on.
 */
#include "UMajGalvory.h"

#include "UApplications.h"
#include "UConnexion.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "UMajAccessRights.h"
#include "UObjectLocks.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UTable.h"

// Q_INIT_RESOURCE declares an external function, so Qt does not allow it inside a namespace. This
// wrapper therefore stands at global scope, ahead of namespace dbupgrade.
static void initDogsResources() {
    Q_INIT_RESOURCE(dogs);
}

namespace dbupgrade {

using namespace ado;

void TMajGalvory::AddVersionDescriptions(TDbupgradeApplication& record) {
    AddVersionLines(record,
                    {{9, {"Analyse et Restructuration des informations Utilisateurs/application/"
                          "Droits"}}});
}

const TBaseSchemaScripts& TMajGalvory::BaseSchema() {
    // The resource paths below can be opened only once the dogs resources are registered, so this
    // call comes before the script pair is handed out.
    initDogsResources();
    static const TBaseSchemaScripts s{QStringLiteral(":/dbupgrade/dogs/chw_base_sqlite.sql"),
                                      QStringLiteral(":/dbupgrade/dogs/chw_base_postgres.sql")};
    return s;
}

QString TMajGalvory::VaccinationDueDate(const QString& vaccinationDate) {
    // Only the first eight characters count, so a time behind the date does no harm: "20230415
    // 1030" gives "20240415". A leap day moves back, "20240229" giving "20250228". Empty, short or
    // impossible dates such as "20230231" give an empty string, which WriteVaccinationDueDates
    // takes as unreadable.
    const QDate d = QDate::fromString(vaccinationDate.left(8), QStringLiteral("yyyyMMdd"));
    // addMonths keeps the day where it exists and takes the month's last day otherwise.
    return d.isValid() ? d.addMonths(12).toString(QStringLiteral("yyyyMMdd")) : QString();
}

quint8 TMajGalvory::RunUpdate() {
    TLoop loop;
    // The list is positional: with 4 as the starting version its first entry leads to version 5
    // and its fifth to version 9. A new step goes at the end, and removing one from the middle
    // would shift those behind it.
    loop.StepFor = StepsFrom<TMajGalvory>(
        4, {&TMajGalvory::UpdateToVersion5, &TMajGalvory::UpdateToVersion6,
            &TMajGalvory::UpdateToVersion7, &TMajGalvory::UpdateToVersion8,
            &TMajGalvory::UpdateToVersion9});
    return RunLoop(loop);
}

namespace {

// CharType is called on an object, unlike BlobType or ClobType, so the update steps pass
// themselves in as the type source.
QString ch(const TdbType& types, int n) {
    return types.CharType(n);
}
// Read as Latin-1, which suits the plain ASCII table names used here; text with accents goes
// through fromUtf8 instead.
QString table(const char* name) {
    return QLatin1String(name);
}

// The smallest site key, or -1 when the read fails or finds none.
int firstSite(const TRunConnexion& run) {
    TRequete q(run);
    // The ascending order makes the first row the smallest key, so repeated calls settle on the
    // same site as long as VQ_SITE does not change.
    q.SetSql(QStringLiteral("Select ID_SITE From VQ_SITE order by ID_SITE"));
    q.ShowErrors = false;
    if (!q.ExecuteShowErrors(false) || q.Eof())
        return -1;
    return q.FieldValueAt(0).toInt();
}

// The right descriptions of version 6, in their order; a code without text keeps its label as
// description (the product ships no wording for it).
struct TRightText {
    const char* Code;
    const char* Text;
};
// The order carries meaning, because WriteRightDescriptions works on index ranges. Entries 0 to 70
// are described first; entries 71 and 72, CHW_0800 and CHW_0713, belong to rights that
// UpdateToVersion6 adds itself and can be described only after that.
const TRightText kDescriptions[] = {
    {"GDA_0104", "Permet d'ajouter un utilisateur ou un groupe"},
    {"GDA_0105", nullptr},
    {"GDA_0106", nullptr},
    {"GDA_0103", nullptr},
    {"REQ_0102", nullptr},
    {"REQ_0101", nullptr},
    {"REQ_0104", nullptr},
    {"GDA_0100", nullptr},
    {"CHW_0100", "Permet l'ouverture du logiciel Galvory"},
    {"CHW_0101", nullptr},
    {"CHW_0102", nullptr},
    {"CHW_0103", nullptr},
    {"CHW_0401", nullptr},
    {"CHW_0402", nullptr},
    {"CHW_0403", nullptr},
    {"CHW_0404", nullptr},
    {"CHW_0406", nullptr},
    {"CHW_0407", nullptr},
    {"CHW_0408", nullptr},
    {"CHW_0501", nullptr},
    {"CHW_0502", "Autorise l'accés au menu ? / A propos"},
    {"CHW_0615", nullptr},
    {"CHW_0616", nullptr},
    {"CHW_0620", "Autorise la recherche d'un dossier ( Menu Fichier / Registre)"},
    {"CHW_0621", nullptr},
    {"CHW_0622", nullptr},
    {"CHW_0623", nullptr},
    {"CHW_0624", nullptr},
    {"CHW_0626", nullptr},
    {"CHW_0627", nullptr},
    {"CHW_0625", nullptr},
    {"CHW_0700", nullptr},
    {"CHW_0701", nullptr},
    {"REQ_0100", nullptr},
    {"REQ_0103", nullptr},
    {"CHW_0702", nullptr},
    {"CHW_0104", nullptr},
    {"CHW_0105", nullptr},
    {"CHW_0106", nullptr},
    {"CHW_0107", nullptr},
    {"CHW_0600", nullptr},
    {"CHW_0110", nullptr},
    {"CHW_0601", nullptr},
    {"CHW_0602", nullptr},
    {"CHW_0603", nullptr},
    {"CHW_0604", nullptr},
    {"CHW_0605", nullptr},
    {"CHW_0606", nullptr},
    {"CHW_0610", nullptr},
    {"CHW_0611", nullptr},
    {"CHW_0612", nullptr},
    {"CHW_0613", nullptr},
    {"CHW_0614", nullptr},
    {"JA_0100", nullptr},
    {"JA_0101", nullptr},
    {"GA_0101", "Options du Gestionnaire d'application"},
    {"GA_0102", nullptr},
    {"GA_0103", nullptr},
    {"GA_0104", nullptr},
    {"GA_0105", nullptr},
    {"CHW_0503", nullptr},
    {"CHW_0628", nullptr},
    {"CHW_0629", nullptr},
    {"CHW_0630", nullptr},
    {"CHW_0631", nullptr},
    {"CHW_0632", nullptr},
    {"CHW_0710", nullptr},
    {"CHW_0711", nullptr},
    {"CHW_0712", "Autorise la conception de document avec l'outil reportgen"},
    {"GDA_0101", nullptr},
    {"GDA_0102", nullptr},
    {"CHW_0800", "Autorise l'archivage des dossiers"},
    {"CHW_0713", "Permet d'activer ou non le tableau de bord de demarrage"},
};
// UpdateToVersion6 splits the table with the literal bounds 71 and 73, so an added or removed
// entry must stop the build until those bounds are adjusted. A mere change of order is not caught
// here.
static_assert(std::size(kDescriptions) == 73);

// Builds an SQL literal for statements put together as text. Apostrophes are doubled, so Permet
// d'ajouter becomes 'Permet d''ajouter'; without that the literal would end after the d. The text
// is decoded as UTF-8 to keep its accents.
QString quoted(const char* text) {
    return u'\'' + QString::fromUtf8(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The rights of versions 7 and 8: code, label, description.
struct TRight {
    // Codes are read as Latin-1 and must stay ASCII, while labels and descriptions are read as
    // UTF-8 and may hold accents.
    const char* Code;
    const char* Label;
    const char* Description;
};

} // namespace

quint8 TMajGalvory::UpdateToVersion5() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 5"), 5);
    // The length of 25 returns in version 9, where the same column becomes a VarChar. The outcome
    // of this call does not enter the step's result, which is fixed at 0.
    ModifyColumnType(table("GALVORY_IDENT"), QStringLiteral("VACCCERTIF"),
                     QStringLiteral("CHAR(25)"));
    return EndStep(heading, 0, QStringLiteral("01.17.05"), 5, true);
}

quint8 TMajGalvory::WriteRightDescriptions(int from, int to) {
    // The range includes from and excludes to, so (0, 71) followed by (71, 73) covers the table
    // without gap or overlap. The result is 0 whatever the single updates do.
    for (int i = from; i < to; ++i) {
        const TRightText& d = kDescriptions[i];
        const QString code = QLatin1String(d.Code);
        // A shipped text replaces whatever description the right has. Without one, the label
        // DES_NI is copied only where DESC_NI is still null, so a description already present
        // survives a rerun: CHW_0100 is rewritten each time, CHW_0101 only while empty.
        if (d.Text)
            ExecuteSql(QStringLiteral("UPDATE ELEMENTS SET DESC_NI = ") + quoted(d.Text) +
                       QStringLiteral(" WHERE APPLI_NI = '") + code + QStringLiteral("' "));
        else
            ExecuteSql(QStringLiteral("UPDATE ELEMENTS SET DESC_NI = DES_NI WHERE APPLI_NI = '") +
                       code + QStringLiteral("' AND DESC_NI IS NULL "));
    }
    return 0;
}

quint8 TMajGalvory::AddReports(std::initializer_list<TReport> reports) {
    const int row = AddStatusRow(QStringLiteral(" Ajout des états"));
    // The next key is read once and then counted up locally. A skipped report uses no number, a
    // failed insert does: starting at 12 with the second report already present, the first gets 12
    // and the third 13.
    int key = TMaj::NextKey(table("GALVORY_ETATS"), QStringLiteral("NUM_ED"));
    quint8 result = 0;
    for (const TReport& r : reports) {
        // A rerun after a failed step finds the rows of the first run.
        if (CountRows(QStringLiteral("SELECT NUM_ED FROM GALVORY_ETATS WHERE NM_ED = :pParam0"),
                      {QString::fromUtf8(r.File)}) > 0)
            continue;
        // Only the key is bound; the rest becomes part of the statement. File and title are quoted
        // here and Type gets its quotes here too, but Tray, Copies and Priority go in as written,
        // so the caller decides: "2" stays a number and "'2'" becomes a text. Tray is decoded as
        // UTF-8 because it can hold an accented name.
        const QString statement =
            QStringLiteral("INSERT INTO GALVORY_ETATS (NUM_ED, NM_ED, NM_ETAT, NM_IMP, LOGO_ED, "
                           "BAC, NB_ED, TYPE_ED, PRIOR_ED, DOC_STATUT) VALUES (:pParam0, ") +
            quoted(r.File) + QStringLiteral(", ") + quoted(r.Title) + QStringLiteral(", ") +
            (r.DefaultPrinter ? QStringLiteral("'Imprimante par défaut'") : QStringLiteral("NULL")) +
            QStringLiteral(", ") + QString::number(r.Logo) + QStringLiteral(", ") +
            QString::fromUtf8(r.Tray) + QStringLiteral(", ") + QLatin1String(r.Copies) +
            QStringLiteral(", '") + QLatin1Char(r.Type) + QStringLiteral("', ") +
            QLatin1String(r.Priority) + QStringLiteral(", '") + QLatin1String(r.Status) +
            QStringLiteral("')");
        // A refused insert sets the result to 1 and leaves its details on the row, but the loop
        // goes on, so one bad report does not keep out those behind it.
        if (!Execute(statement, {key})) {
            AddErrorDetails(row);
            result = 1;
        }
        ++key;
    }
    SetRowResult(row, result);
    return result;
}

quint8 TMajGalvory::UpdateToVersion6() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 6"), 6);
    const QString ident = table("GALVORY_IDENT");
    AddColumn(table("GALVORY_ADR"), QStringLiteral("EvalCptal"), NumberType(2));
    // The names are paired with ready-built types so that a single loop can add them all. The
    // eight-character columns hold dates as text; version 9 turns them from CharType into VarChar.
    const std::pair<const char*, QString> columns[] = {
        {"DateAptitudeProp", ch(*this, 8)},
        {"CodeAptitudeProp", VarCharType(25)},
        {"NomAptitudeProp", VarCharType(150)},
        {"VilleAptitudeProp", VarCharType(70)},
        {"DepAptitudeProp", VarCharType(3)},
        {"DateEvalCptalChien", ch(*this, 8)},
        {"DateReEvalCptalChien", ch(*this, 8)},
        {"DateReEvalCptalConseil", ch(*this, 8)},
        {"CodeEvalCptalChien", VarCharType(25)},
        {"NomEvalCptalChien", VarCharType(150)},
        {"VilleEvalCptalChien", VarCharType(70)},
        {"DepEvalCptalChien", VarCharType(3)},
        {"ObsEvalCptalChien", TdbType::ClobType()},
        {"NumPermisDetProvProp", VarCharType(20)},
        {"DatePermisDetProvProp", ch(*this, 8)},
        {"NumPermisDetProp", VarCharType(20)},
        {"DatePermisDetProp", ch(*this, 8)},
        {"ChienMordeur", NumberType(2)},
        {"DateMorsure", ch(*this, 8)},
        {"ObsMorsure", TdbType::ClobType()},
        {"NiveauRisque ", NumberType(1)},
        {"DossierValide", NumberType(2)},
        {"DossierArchive", NumberType(2)},
    };
    for (const auto& [name, type] : columns)
        AddColumn(ident, QLatin1String(name), type);
    // DESC_NI has to exist before WriteRightDescriptions, whose statements both set it.
    AddColumn(table("ELEMENTS"), QStringLiteral("DESC_NI"), VarCharType(150));
    SetProgress(20);

    // An UPDATE touches only rows that exist, so the first call covers the rights already there.
    // The two new rights are added next, and only then does the second call describe them.
    WriteRightDescriptions(0, 71);
    AddRight(QStringLiteral("CHW_0800"), QStringLiteral("Dossier - Archiver / Désarchiver"));
    AddRight(QStringLiteral("CHW_0713"), QStringLiteral("Divers - Tableau de bord"));
    WriteRightDescriptions(71, 73);
    for (const char* code : {"CHW_0800", "CHW_0713"})
        AddRightToOwnGroups(QStringLiteral("CHW_ADMIN"), QLatin1String(code));
    SetProgress(50);

    // The file name identifies a report, as AddReports skips a name it finds in NM_ED. Renaming an
    // entry here would therefore add a second row on a database that holds the old name.
    AddReports({
        {"F_Organisme.eta", "Fiche organisme", true, 0, "2", "1", 'I', "0", "FO"},
        {"L_Organisme.eta", "Liste des organismes", true, 0, "2", "1", 'I', "0", "LO"},
        {"TableauBord.eta", "Tableau de bord - Chien dangereux", true, 1, "2", "1", 'D', "0",
         "TB"},
        {"Courrier_assurance.eta", "Courrier Assurance échue", true, 1, "'2'", "'1'", 'D', "'1'",
         "LC"},
        {"Courrier_vaccination.eta", "Courrier Vaccination échue", true, 1, "'2'", "'1'", 'D',
         "'1'", "LC"},
        {"Demande_attestation.eta", "Courrier Demande attestation aptitude", true, 1, "'2'",
         "'1'", 'D', "'1'", "LC"},
        {"Demande_evaluation.eta", "Courrier Demande évaluation comportementale", true, 1, "'2'",
         "'1'", 'D', "'1'", "LC"},
        {"Convocation.eta", "Convocation", true, 1, "'2'", "'1'", 'D', "'1'", "LC"},
        {"Permis_provisoire.Eta", "Permis Provisoire de Détention", false, 1, "'2'", "'1'", 'D',
         "'1'", "COU"},
        {"Permis_detention.Eta", "Permis de Détention", false, 1, "'2'", "'1'", 'D', "'1'", "COU"},
    });
    // Turns five report files from .wde to .eta, for instance L_Prop.wde into L_Prop.eta. The
    // whole old name must match, so a second run finds nothing left to change.
    for (const char* name : {"L_Prop", "F_Race", "L_Race", "F_Veto", "L_Veto"})
        ExecuteSql(QStringLiteral("UPDATE GALVORY_ETATS SET NM_ED = '") + QLatin1String(name) +
                   QStringLiteral(".eta' WHERE NM_ED = '") + QLatin1String(name) +
                   QStringLiteral(".wde'"));
    // This report is found by its number and not by its name, so it is renamed whatever file name
    // row 1 held.
    ExecuteSql(QStringLiteral("Update GALVORY_ETATS set NM_ED='F_Prop.ETA' where NUM_ED=1"));
    ExecuteSql(QStringLiteral("Update GALVORY_ETATS set NM_ETAT='Courrier de Convocation' where "
                              "NM_ETAT='Courrier'"));
    SetProgress(70);

    // The three updates have no WHERE clause and give every dossier the same start: no bite, not
    // archived, valid. Running the step again would overwrite values entered in the meantime.
    ExecuteSql(QStringLiteral("UPDATE GALVORY_IDENT SET CHIENMORDEUR = 0"));
    ExecuteSql(QStringLiteral("UPDATE GALVORY_IDENT SET DOSSIERARCHIVE = 0"));
    ExecuteSql(QStringLiteral("UPDATE GALVORY_IDENT SET DOSSIERVALIDE = 1"));
    // GDA, REQ and JA are tool entries in APPLI whose versions are set along with this product;
    // DropOlderTables later leaves these codes out when it looks for other products.
    ExecuteSql(QStringLiteral("UPDATE APPLI SET VERSION_PRG='01.00.00', VERSION_BD='01' WHERE "
                              "APPLI_AP='GDA' "));
    ExecuteSql(QStringLiteral("UPDATE APPLI SET VERSION_PRG='2.0.3.0', VERSION_BD='01' WHERE "
                              "APPLI_AP='REQ' "));
    ExecuteSql(QStringLiteral("UPDATE APPLI SET VERSION_PRG='01.00.00', VERSION_BD='01' WHERE "
                              "APPLI_AP='JA' "));
    return EndStep(heading, 0, QStringLiteral("01.18.06"), 6, true);
}

quint8 TMajGalvory::UpdateToVersion7() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 7"), 7);
    const QString ident = table("GALVORY_IDENT");
    quint8 result = 0;
    // From this version on the column and right calls feed the step's result through
    // CombineResults, where versions 5 and 6 always end with 0.
    result = CombineResults(result, AddColumn(ident, QStringLiteral("HeureMorsure"), ch(*this, 4)));
    result =
        CombineResults(result, AddColumn(ident, QStringLiteral("DateInformation"), ch(*this, 8)));
    result =
        CombineResults(result, AddColumn(ident, QStringLiteral("HeureInformation"), ch(*this, 4)));
    result = CombineResults(result, AddColumn(ident, QStringLiteral("CommentaireInformation"),
                                              TdbType::ClobType()));
    TTable letters(QStringLiteral("GALVORY_COURRIER"));
    letters.SetStorage(QStringLiteral("10K"), QStringLiteral("10K"), QStringLiteral("0"));
    // The constraint text makes IdCourrier mandatory, but no key is set on it here, so its
    // uniqueness is not enforced by this step.
    letters.AddColumnConstraint(QStringLiteral("IdCourrier"), TdbType::IntegerType(),
                                QStringLiteral("NOT NULL"));
    letters.AddColumn(QStringLiteral("DatePublipostage"), ch(*this, 8));
    letters.AddColumn(QStringLiteral("NomPublipostage"), VarCharType(255));
    letters.AddColumn(QStringLiteral("NomCourrier"), VarCharType(255));
    letters.AddColumn(QStringLiteral("Reaction"), NumberType(1));
    letters.AddColumn(QStringLiteral("Commentaire"), TdbType::ClobType());
    letters.AddColumn(QStringLiteral("NumOrdre"), TdbType::IntegerType());
    letters.AddColumn(QStringLiteral("NomAgent"), VarCharType(255));
    result = CombineResults(result, CreateTable(letters));
    SetProgress(50);
    static const TRight rights[] = {
        {"CHW_0108", "Gestion des courriers",
         "Accéde à la gestion des courriers (Menu Fichier / Courriers)"},
        {"CHW_0633", "Courrier - Chercher",
         "Autorise la recherche d'un courrier ( Menu Fichier / Courriers)"},
        {"CHW_0634", "Courrier - Nouveau", "Autorise la création d'un nouveau courrier"},
        {"CHW_0635", "Courrier - Réaction", "Autorise la saisie d'une réaction"},
    };
    // Each right is added before its description is written, since the description is an update of
    // that right. Groups follow in a second loop, once all four rights have been handled.
    for (const TRight& r : rights) {
        result = CombineResults(result, AddRight(QLatin1String(r.Code), QString::fromUtf8(r.Label)));
        result = CombineResults(result, UpdateRightDescription(QLatin1String(r.Code),
                                                               QString::fromUtf8(r.Description)));
    }
    for (const TRight& r : rights)
        result = CombineResults(
            result, AddRightToOwnGroups(QStringLiteral("CHW_ADMIN"), QLatin1String(r.Code)));
    return EndStep(heading, result, QStringLiteral("01.20.07"), 7);
}

quint8 TMajGalvory::UpdateToVersion8() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 8"), 8);
    const QString ident = table("GALVORY_IDENT");
    // BAC has to take text before AddReports runs further down: the new reports store 'Sélection
    // automatique' there, 21 characters, where the reports of version 6 held 2.
    quint8 result =
        ModifyColumnType(table("GALVORY_ETATS"), QStringLiteral("BAC"), VarCharType(80));
    result = CombineResults(result, AddColumn(ident, QStringLiteral("Declarant"), NumberType(1)));
    // Existing dossiers all receive 1, as the statement has no WHERE clause. The column must have
    // been added just before.
    ExecuteSql(QStringLiteral("UPDATE GALVORY_IDENT SET DECLARANT = 1"));
    result = CombineResults(result, AddColumn(ident, QStringLiteral("MailProp"), VarCharType(100)));
    result =
        CombineResults(result, AddColumn(ident, QStringLiteral("PasseportProp"), VarCharType(25)));
    result = CombineResults(result, AddColumn(ident, QStringLiteral("PuceChien"), NumberType(1)));
    SetProgress(40);
    static const TRight rights[] = {
        {"CHW_0109", "Gestion des organismes",
         "Accéde à la gestion des organismes (Menu Fichier / Organismes)"},
        {"CHW_0640", "Organisme - Sélectionner",
         "Autorise la sélection d'un organisme à la saisie d'un dossier (Menu Fichier / "
         "Organismes)"},
        {"CHW_0641", "Organisme - Nouveau",
         "Autorise la création d'un organisme (Menu Fichier / Organismes)"},
        {"CHW_0642", "Organisme - Modifier",
         "Autorise la modifiaction d'un organisme (Menu Fichier / Organismes)"},
        {"CHW_0643", "Organisme - Supprimer",
         "Autorise la suppression d'un organisme (Menu Fichier / Organismes)"},
        {"CHW_0644", "Organisme - Imprimer la Fiche",
         "Autorise l'impression de la fiche signalétique d'un organisme (Menu Fichier / "
         "Organismes)"},
        {"CHW_0645", "Organisme - Imprimer la Liste",
         "Autorise l'impression de la liste des organismes (Menu Fichier / Organismes)"},
        {"CHW_0646", "Organisme - Chercher les chiens",
         "Autorise la recherche de la liste des chiens appartenant à un organisme (Menu "
         "Fichier / Organismes)"},
    };
    // Same order as in version 7: right, then description, then the groups in a loop of their own.
    for (const TRight& r : rights) {
        result = CombineResults(result, AddRight(QLatin1String(r.Code), QString::fromUtf8(r.Label)));
        result = CombineResults(result, UpdateRightDescription(QLatin1String(r.Code),
                                                               QString::fromUtf8(r.Description)));
    }
    for (const TRight& r : rights)
        result = CombineResults(
            result, AddRightToOwnGroups(QStringLiteral("CHW_ADMIN"), QLatin1String(r.Code)));
    SetProgress(70);
    // The outcome of these inserts appears on the status row that AddReports opens and is not
    // merged into the step's result.
    AddReports({
        {"Dossier_demande_permis.Eta", "Dossier de demande de permis", true, 0,
         "'Sélection automatique'", "'1'", 'D', "'1'", "COU"},
        {"Dossier_demande_permis_prov.Eta", "Dossier de demande de permis provisoire", true, 0,
         "'Sélection automatique'", "'1'", 'D', "'1'", "COU"},
        {"casier_Judicaire.Eta", "Demande de Casier Judiciaire N°2", true, 1,
         "'Sélection automatique'", "'1'", 'D', "'1'", "COU"},
        {"Mise_demeure_evaluation.Eta", "Mise en demeure Evaluation Comportementale", true, 1,
         "'Sélection automatique'", "'1'", 'D', "'1'", "COU"},
    });
    return EndStep(heading, result, QStringLiteral("01.23.08"), 8);
}

// ---- version 9 ----

quint8 TMajGalvory::MoveSettings() {
    // Returns 0 or 2. Needs the VNUM and VBIN columns that UpdateToVersion9 adds to GALVORY_DIV
    // beforehand.
    quint8 result = 0;
    {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT JRNL_SEUIL, JRNL_OPT FROM GALVORY_PARAM"));
        q.ShowErrors = false;
        // A failed read or an empty GALVORY_PARAM counts as nothing to move and leaves the result
        // at 0. Only the first row is used, and a null threshold becomes 0 through toInt.
        if (q.ExecuteShowErrors(false) && !q.Eof()) {
            const int threshold = q.FieldValueAt(0).toInt();
            const QString option = q.FieldValueAt(1).toString().trimmed();
            // Both values have been copied out by now, so the query can be closed before the same
            // connection writes.
            q.Close();
            // Old entries go first so that a rerun replaces them instead of adding a second pair.
            // Each later statement checks for 2, so nothing more is written after a failure.
            if (!ExecuteSql(QStringLiteral("DELETE FROM GALVORY_DIV WHERE CODE='JRNL_SEUIL' OR "
                                           "CODE='JRNL_OPT'")))
                result = 2;
            if (result != 2 &&
                !Execute(QStringLiteral("INSERT INTO GALVORY_DIV (CODE, VNUM) VALUES "
                                        "('JRNL_SEUIL', :pParam0)"),
                         {threshold}))
                result = 2;
            // The option goes into the numeric value; a text that is no number would be
            // refused by a typed column and stop every later run, so it keeps its text.
            bool numeric = false;
            // Only the flag matters, not the number. "12" goes to VNUM and "A" to VALEUR; an empty
            // option is no number either, so it takes the VALEUR branch and is stored as null.
            option.toDouble(&numeric);
            if (result != 2 &&
                !Execute(numeric ? QStringLiteral("INSERT INTO GALVORY_DIV (CODE, VNUM) VALUES "
                                                  "('JRNL_OPT', :pParam0)")
                                 : QStringLiteral("INSERT INTO GALVORY_DIV (CODE, VALEUR) VALUES "
                                                  "('JRNL_OPT', :pParam0)"),
                         {option.isEmpty() ? QVariant() : QVariant(option)}))
                result = 2;
        }
    }
    if (result == 2)
        return result;
    // The logo has its own query, so trouble reading it does not undo the settings moved above.
    // The bytes are copied out before the query goes out of scope and the writes begin.
    QByteArray logo;
    {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT LOGO_IMG FROM GALVORY_PARAM"));
        q.ShowErrors = false;
        if (q.ExecuteShowErrors(false) && !q.Eof())
            logo = q.FieldValueAt(0).toByteArray();
    }
    // No image, or no readable one, is a normal end: an OPT_LOGO entry already in GALVORY_DIV
    // stays untouched.
    if (logo.isEmpty())
        return result;
    if (!ExecuteSql(QStringLiteral("DELETE FROM GALVORY_DIV WHERE CODE='OPT_LOGO'")))
        return 2;
    // The row is created with its file name first and the image is bound in a separate UPDATE,
    // which needs this row to exist.
    if (!ExecuteSql(QStringLiteral("INSERT INTO GALVORY_DIV (CODE, VALEUR) VALUES ('OPT_LOGO', "
                                   "'dft_logo.tmp')")))
        return 2;
    if (!Execute(QStringLiteral("UPDATE GALVORY_DIV SET VBIN = :pParam0 WHERE CODE='OPT_LOGO'"),
                 {logo}))
        return 2;
    return result;
}

quint8 TMajGalvory::WriteVaccinationDueDates() {
    const int row = AddStatusRow(QStringLiteral(" Calcul des dates d'échéance des vaccinations"));
    // All dogs are read into memory first, so the query is gone before the loop updates the very
    // table it was reading.
    std::vector<std::pair<QString, qlonglong>> dogs;
    {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT VACCDATE, NUMORDRE FROM GALVORY_IDENT"));
        q.ShowErrors = false;
        // Without the list there is nothing to calculate, so a failed read ends the method with 2,
        // and the caller then skips the stages that depend on it.
        if (!q.ExecuteShowErrors(false)) {
            AddErrorDetails(row);
            SetRowResult(row, 2);
            return 2;
        }
        for (q.First(); !q.Eof(); q.Next())
            dogs.emplace_back(q.FieldValueAt(0).toString().trimmed(),
                              q.FieldValueAt(1).toLongLong());
    }
    quint8 result = 0;
    int unreadable = 0;
    // An empty date is passed over silently, as no vaccination was recorded. "20230415" writes
    // "20240415", while "2023" leaves the due date alone, adds a detail with the dossier number
    // and brings a 1 into the result.
    for (const auto& [date, dog] : dogs) {
        if (date.isEmpty())
            continue;
        const QString due = VaccinationDueDate(date);
        if (due.isEmpty()) {
            // Left open by the product: a text that holds no date is reported and skipped.
            ++unreadable;
            AddRowDetail(row, QStringLiteral("Date de vaccination illisible pour le dossier ") +
                                  QString::number(dog) + QStringLiteral(" : ") + date);
            result = CombineResults(result, 1);
            continue;
        }
        // The due date is always recalculated from VACCDATE, so a rerun writes the same value
        // again. A failed update sets 2 but the remaining dogs are still tried.
        if (!Execute(QStringLiteral("update GALVORY_IDENT set VACCECHEANCEDATE = :pParam0 where "
                                    "NUMORDRE = :pParam1"),
                     {due, dog}))
            result = 2;
    }
    if (result == 2)
        AddErrorDetails(row);
    SetRowResult(row, result);
    return result;
}

quint8 TMajGalvory::SetSites(int site) {
    quint8 result = 0;
    // Rows that already hold a site (set by another product or by hand) keep it.
    for (const char* target : {"RUES set ID_COM", "GALVORY_IDENT set ID_SITE"}) {
        const QString t = QLatin1String(target);
        // Takes everything from the third word on, counted from 0: "RUES set ID_COM" gives ID_COM.
        // The statement becomes "update RUES set ID_COM = :pParam0 where ID_COM is null or ID_COM
        // = 0". Entries in the list must keep this three-word form.
        const QString column = t.section(u' ', 2);
        if (!Execute(QStringLiteral("update ") + t + QStringLiteral(" = :pParam0 where ") + column +
                         QStringLiteral(" is null or ") + column + QStringLiteral(" = 0"),
                     {site}))
            result = 2;
    }
    return result;
}

// The older rights tables and the police settings table go only when nothing else on the site
// still reads them: another product of the older layout keeps the rights tables, the police
// product its settings table.
quint8 TMajGalvory::DropOlderTables() {
    const int row = AddStatusRow(QStringLiteral(" Suppression des tables obsolètes."));
    // Collects the product codes in APPLI that belong neither to this product nor to the tools
    // listed below. Codes are trimmed and put in upper case first, so "chw " counts as CHW.
    QStringList others;
    {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT APPLI_AP FROM APPLI"));
        q.ShowErrors = false;
        if (q.ExecuteShowErrors(false))
            for (q.First(); !q.Eof(); q.Next()) {
                const QString code = q.FieldValueAt(0).toString().trimmed().toUpper();
                static const QStringList tools = {"CHW", "GDA", "REQ", "JA", "GA"};
                if (!code.isEmpty() && !tools.contains(code))
                    others << code;
            }
    }
    // Any one of three signs is enough: an entry in the older APPLI, an entry in VQ_APPLI or the
    // table GPM_AFFAIRE. The last two matter when the police product no longer appears in APPLI.
    const bool police = others.contains(QStringLiteral("GPM")) ||
                        CountRowsSql(QStringLiteral("SELECT ID_APPLI FROM VQ_APPLI WHERE CODE = "
                                                    "'GPM'")) > 0 ||
                        TableExists(QStringLiteral("GPM_AFFAIRE"));
    quint8 result = 0;
    // With CHW, GA and GPM in APPLI, others holds GPM and all four tables stay, as does GPM_PARAM.
    // With CHW and GA alone the four tables go, each only if it exists, and a result of 2 stops
    // the remaining drops.
    if (others.isEmpty()) {
        for (const char* t : {"APPLI", "ELEMENTS", "GROUPES", "UTILIS"})
            if (result != 2 && TableExists(QLatin1String(t)))
                result = CombineResults(result, DropTable(QLatin1String(t)));
    } else {
        others.removeDuplicates();
        AddRowDetail(row, QStringLiteral("Tables APPLI, ELEMENTS, GROUPES et UTILIS conservées : "
                                         "utilisées par ") +
                              others.join(QStringLiteral(", ")));
    }
    // Judged apart from the rights tables: another product can keep those in place while GPM_PARAM
    // is still dropped for want of a police product.
    if (result != 2 && !police && TableExists(QStringLiteral("GPM_PARAM")))
        result = CombineResults(result, DropTable(QStringLiteral("GPM_PARAM")));
    SetRowResult(row, result);
    return result;
}

quint8 TMajGalvory::UpdateToVersion9() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 9"), 9);
    SetSharedLogUpdater(this);
    // The rights tables are brought up to date at the start, while the older ones are still there;
    // DropOlderTables removes those only near the end of the step.
    quint8 result = UpdateAccessRightsTablesAll(*this, QStringLiteral("CHW"));
    if (result != 2) {
        // The set of tables may have changed, so the connection's table list is renewed before the
        // application's identifier is looked up again.
        RunConnexion().Connexion->RefreshTables();
        RefreshApplicationId(QStringLiteral("CHW"));
    }
    if (result != 2) {
        // Users with no site, null or 0, are given the smallest site key; those who have one keep
        // it. Without any site there is no value to hand out, and the error is logged on the
        // heading row.
        const int site = firstSite(RunConnexion());
        if (site < 0) {
            result = LogErrorWithHint(heading, QStringLiteral("Aucun site par défaut n'a pu être "
                                                              "récupéré pour l'application "
                                                              "traitée."));
        } else if (!Execute(QStringLiteral("UPDATE VQ_UTILIS SET ID_SITE = :pParam0 WHERE "
                                           "ID_SITE IS NULL OR ID_SITE = 0"),
                            {site})) {
            result = 2;
        }
    }
    if (result != 2) {
        // VNUM and VBIN are the targets of MoveSettings, so they must be in place before the
        // transfer below.
        result = CombineResults(result, CreateObjectLocksTable());
        result = CombineResults(result, AddColumn(table("GALVORY_DIV"), QStringLiteral("VNUM"),
                                                  TdbType::DecimalType(10, 2)));
        result = CombineResults(result, AddColumn(table("GALVORY_DIV"), QStringLiteral("VBIN"),
                                                  TdbType::BlobType()));
    }
    SetProgress(25);

    if (result != 2) {
        // One table with the columns to turn into VarChar and their lengths.
        struct TColumns {
            const char* Table;
            std::vector<std::pair<const char*, int>> Columns;
        };
        // The lengths follow the earlier steps where those set them: VACCCERTIF keeps the 25 of
        // version 5, HEUREMORSURE the 4 of version 7. BAC is not listed because version 8 already
        // made it a VarChar. A length here must not fall below what the column can already hold.
        static const TColumns tables[] = {
            {"GALVORY_ADR", {{"CPADR", 5}, {"DATEDEBADR", 8}, {"DATEFINADR", 8}}},
            {"GALVORY_COURRIER", {{"DATEPUBLIPOSTAGE", 8}}},
            {"GALVORY_DIV", {{"CODE", 40}, {"VALEUR", 250}}},
            {"GALVORY_ETATS",
             {{"NB_ED", 2}, {"NM_ED", 255}, {"DOC_STATUT", 3}, {"NM_ETAT", 100}, {"NM_IMP", 100}}},
            {"GALVORY_IDENT",
             {{"STERCERTIF", 10},
              {"DECLARATION", 13},
              {"VACCCERTIF", 25},
              {"VACCDEP", 3},
              {"STERDEP", 3},
              {"TYPEIMG", 3},
              {"HEUREMORSURE", 4},
              {"HEUREINFORMATION", 4},
              {"CPADRPROP", 5},
              {"ASSURADRCP", 5},
              {"DATEENR", 8},
              {"DATENAISCHIEN", 8},
              {"VACCDATE", 8},
              {"STERDATE", 8},
              {"DATEPRESC", 8},
              {"DATEDEPOT", 8},
              {"DATEEUTH", 8},
              {"DATENAISPROP", 8},
              {"DATETATOUAGE", 8},
              {"ASSURDATEECH", 8},
              {"DATEAPTITUDEPROP", 8},
              {"DATEEVALCPTALCHIEN", 8},
              {"DATEREEVALCPTALCHIEN", 8},
              {"DATEREEVALCPTALCONSEIL", 8},
              {"DATEPERMISDETPROVPROP", 8},
              {"DATEPERMISDETPROP", 8},
              {"DATEMORSURE", 8},
              {"DATEINFORMATION", 8}}},
            {"GALVORY_LIB",
             {{"TYPE_LIB", 10},
              {"DATE_LIB", 10},
              {"CHAMP1_LIB", 150},
              {"CHAMP2_LIB", 150},
              {"CODE_LIB", 20}}},
            {"GALVORY_RACES", {{"TYPEIMGRACE", 3}}},
            {"DEPART", {{"CD_INS_P", 3}, {"ART_P", 3}, {"CHA_P", 6}, {"NM_P", 70}, {"NM_P_MIN", 70}}},
            {"PAYS", {{"NM_Y", 70}, {"NM_Y_MIN", 70}}},
            {"RUES", {{"NM_U", 100}, {"MN_U", 20}, {"CP_U", 5}}},
            {"VILLES",
             {{"CODE_DEP", 3},
              {"ART_V", 3},
              {"CODE_PTT", 5},
              {"CHA_V", 6},
              {"NM_V", 70},
              {"NM_V_MIN", 70}}},
        };
        TMajDbColumns columns(*this);
        for (const TColumns& t : tables) {
            // The collector is shared by all tables; without this the columns of the previous
            // table would be applied to the next one as well.
            columns.Clear();
            for (const auto& [name, size] : t.Columns)
                columns.Add(QLatin1String(name), VarCharType(size));
            result = CombineResults(result, columns.ApplyToTable(QLatin1String(t.Table)));
        }
    }
    SetProgress(50);

    if (result != 2) {
        const int row = AddStatusRow(QStringLiteral(" Transfert des paramètres dans GALVORY_DIV"));
        const quint8 moved = MoveSettings();
        // MoveSettings opens no row of its own, so its outcome and error details are put on the
        // row added here.
        if (moved == 2)
            AddErrorDetails(row);
        SetRowResult(row, moved);
        result = CombineResults(result, moved);
    }

    // The column is filled by WriteVaccinationDueDates, so it is added first. Its 8 characters fit
    // the yyyyMMdd form of the due date.
    result = CombineResults(result, AddColumn(table("GALVORY_IDENT"),
                                              QStringLiteral("VACCECHEANCEDATE"), VarCharType(8)));
    if (result != 2)
        result = CombineResults(result, WriteVaccinationDueDates());
    // ID_COM and ID_SITE must exist before SetSites, which both reads and writes them.
    result =
        CombineResults(result, AddColumn(table("RUES"), QStringLiteral("ID_COM"), NumberType(10)));
    result = CombineResults(
        result, AddColumn(table("GALVORY_IDENT"), QStringLiteral("ID_SITE"), NumberType(10)));
    SetProgress(75);

    if (result != 2) {
        // The site is read again, since the earlier value was local to its block. None found means
        // 2, which also keeps DropOlderTables from running.
        const int site = firstSite(RunConnexion());
        if (site < 0)
            result = 2;
        else
            result = CombineResults(result, SetSites(site));
    }
    // This right is added and granted whatever the result so far. It goes to all groups of the
    // application, unlike the rights of versions 6 to 8, which are granted through CHW_ADMIN.
    result = CombineResults(result, AddRight(QStringLiteral("0409"),
                                             QStringLiteral("Sélection/Modification du site en "
                                                            "cours")));
    result = CombineResults(result, AddRightToAllGroupsOfApplication(QStringLiteral("0409")));

    // Dropping tables cannot be repeated or taken back by a rerun, so it waits until every stage
    // above has ended without a 2.
    if (result != 2) {
        NextStatement();
        result = CombineResults(result, DropOlderTables());
        if (result != 2) {
            // Tables may just have disappeared, so the list is renewed before the rights tables
            // are updated once more.
            RunConnexion().Connexion->RefreshTables();
            result = CombineResults(result, UpdateAccessRightsTables(*this, QStringLiteral("CHW"), 5));
        }
    }
    return EndStep(heading, result, QStringLiteral("02.01.00"), 9);
}

} // namespace dbupgrade
