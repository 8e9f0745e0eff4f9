/*
 * Brings the product's database from version 25 to 36 and supplies the routines by which the
 * version steps add reference rows. RunUpdate hands the ordered steps to the shared loop, and the
 * steps, defined in a separate source, call back into the routines here. Reports, labels and
 * parameters are inserted only when absent, so rows a site already has are kept. Results travel
 * upward as 0 for done, 1 for a warning and 2 for a failure, while the text explaining them goes
 * to status rows of the log.
 */
#include "UMajNerolan.h"

#include "UApplications.h"
#include "UDbServices.h"
#include "UFonctionsSql.h"
#include "UMajReports.h"
#include "UMajVarnost.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"

#include <QDir>
#include <QFileInfo>

namespace dbupgrade {

// Each entry pairs a version number with the French lines describing what it brings, 26 to 36
// without a gap. A new version needs its entry here, its method in the list of RunUpdate and a
// higher TargetDbVersion in Declaration; the three are kept in step by hand.
void TMajNerolan::AddVersionDescriptions(TDbupgradeApplication& record) {
    AddVersionLines(
        record,
        {{26,
          {"Ajout d'une zone observation pour les débits de boisson",
           "Modification de la taille du code INSEE du département",
           "Modification de la table d'enregistrement des messages SMS",
           "Modification des intitulés de l'origine de la nationalité Française"}},
         {27,
          {"Ajout de la possibilité d'enregistrer un fichier à une pièce",
           "Ajout d'une note au différent type de demande",
           "Ajout de document pour les demandes de permis de conduire",
           "Ajout de document pour les demandes de carte grise"}},
         {28,
          {"Ajout des horaires par site", "Ajout de la copie des débits de boissons temporaire",
           "Ajout de la recherche d'un individu directement dans la base de l'état civil",
           "Amélioration de la gestion des avis de mise à disposition (e-mail/sms)"}},
         {29,
          {"Ajout du nouveau module de gestion des ouvertures exceptionnelles",
           "Ajout des enseignes dans la gestion des adresses",
           "Ajout des droits pour le module d'ouverture exceptionnelle",
           "Ajout de libellés pour les motifs d'ouverture exceptionnelle",
           "Ajout des états pour le module d'ouverture exceptionnelle"}},
         {30,
          {"Ajout des nouveaux champs pour le débit de boisson permanent",
           "Ajout du bureau personnalisable", "Suppression du droit pour l'image de fond"}},
         {31, {"Ajout de l'outil querydesk"}},
         {32,
          {"Attestation d'accueil - Nouvelle famille de libellés pour les 'Statuts'",
           "Cartes Grises - Ajout du montant à régler", "Mise à jour de querydesk"}},
         {33,
          {"Autorisation de sortie de territoire - nouveau champ pays de résidence demandeur",
           "Autorisation de sortie de territoire - renommage des états"}},
         {34,
          {"Autorisation de sortie de territoire - nouvelle statistiques + nouvel état",
           "Débit de boissons permanent - nouveaux champs téléphone et e-mail"}},
         {35, {"Débit de boissons temporaires - Mise à jour du querydesk"}},
         {36, {"Débit de boissons permanents - Ajout fonctionnalité ouverture tardive"}}});
}

quint8 TMajNerolan::RunUpdate() {
    TLoop loop;
    // Order matters in this list: it starts from base version 25 and holds eleven steps in
    // sequence, so 25 + 11 = 36, the declared target. A step left out or swapped would shift the
    // ones after it onto the wrong version.
    loop.StepFor = StepsFrom<TMajNerolan>(
        25, {&TMajNerolan::UpdateToVersion26, &TMajNerolan::UpdateToVersion27,
             &TMajNerolan::UpdateToVersion28, &TMajNerolan::UpdateToVersion29,
             &TMajNerolan::UpdateToVersion30, &TMajNerolan::UpdateToVersion31,
             &TMajNerolan::UpdateToVersion32, &TMajNerolan::UpdateToVersion33,
             &TMajNerolan::UpdateToVersion34, &TMajNerolan::UpdateToVersion35,
             &TMajNerolan::UpdateToVersion36});
    // The mail product's rows (and its configuration store's) come before the title at 27; a
    // mail product the site already had is updated in its own turn, not reinstalled.
    loop.DependentAt = 27;
    // The capture of this is valid because the loop object is local and is run before RunUpdate
    // returns.
    loop.Dependent = [this] {
        return InstallDependentProduct(*this, TMajVarnost::Product().Code, true);
    };
    return RunLoop(loop);
}

// ---- reference-data routines ----

namespace {

// COUNT(*) of a bound lookup; -1 when it could not run.
int countOf(const TRunConnexion& run, const QString& sql, const QVariantList& values) {
    TRequete q(run);
    q.SetSql(sql);
    // Values are bound by position: the first goes to :p0, the second to :p1, so the statement
    // must number its parameters from 0 in the order of the list.
    for (int i = 0; i < values.size(); ++i)
        q.SetParam(QStringLiteral("p%1").arg(i), values[i]);
    if (!RunQuiet(q))
        return -1;
    // The count is read as text and then as a double, so that a driver giving "3.0" still yields
    // 3, where a direct integer conversion of that text would give 0. A result without rows counts
    // as 0.
    return q.Eof() ? 0 : int(q.FieldValueAt(0).toString().toDouble());
}

} // namespace

// Changes nothing in the database: it groups the codes by their trimmed form and lists the rows
// whose form occurs more than once. With "CNI_1" and "CNI_1 " in the table, the group "CNI_1"
// counts 2 and both rows are listed. UpdateToVersion29 calls it before trimming and ends there on
// a 2.
quint8 TMajNerolan::CheckTrimmedRightCodes(int row) {
    TRequete q(RunConnexion());
    q.SetSql(QStringLiteral("SELECT APPLI_NI, DES_NI FROM ELEMENTS WHERE LTRIM(RTRIM(APPLI_NI)) IN "
                            "(SELECT LTRIM(RTRIM(APPLI_NI)) FROM ELEMENTS GROUP BY "
                            "LTRIM(RTRIM(APPLI_NI)) HAVING COUNT(*) > 1) ORDER BY APPLI_NI"));
    // A check that could not run gives 2 just like a duplicate found, so the trim does not go
    // ahead on unknown data.
    if (!RunQuiet(q)) {
        TMaj::AddErrorDetails(row);
        return 2;
    }
    QStringList lines;
    // The code is shown untrimmed between « and », since the blanks are what sets the rows apart;
    // DES_NI only helps to recognise the row and is trimmed.
    for (; !q.Eof(); q.Next())
        lines << QStringLiteral("ELEMENTS (code en double une fois les blancs ôtés) : APPLI_NI = "
                                "« ") +
                     q.FieldValueAt(0).toString() + QStringLiteral(" », DES_NI = ") +
                     q.FieldValueAt(1).toString().trimmed();
    if (lines.isEmpty())
        return 0;
    // The number of rows comes first, then one detail line per row, so the administrator has the
    // complete list to correct before starting again.
    TMaj::AddRowDetail(row, QString::number(lines.size()) +
                                QStringLiteral(" ligne(s) à corriger par l'administrateur avant "
                                               "de relancer la mise à jour :"));
    for (const QString& l : lines)
        TMaj::AddRowDetail(row, l);
    return 2;
}

// The values go to AddReportRow by position, so their order in the braces must stay that of this
// signature.
quint8 TMajNerolan::AddReport(const QString& family, const QString& code, const QString& title,
                              const QString& file, const QString& printer, const QString& tray,
                              int copies, const QString& logo, const QString& used,
                              const QString& letter, const QString& kind,
                              const QString& modifiable) {
    return AddReportRow(
        RunConnexion(), QStringLiteral("FO_ETATS"),
        {family, code, title, file, printer, tray, copies, logo, used, letter, kind, modifiable},
        ScriptFile);
}

// Takes kind before letter, whereas the full form takes letter before kind; the call below swaps
// them. As both are strings, the compiler would not notice a mix-up. The fixed values are one copy
// and "1" for logo, used and modifiable.
quint8 TMajNerolan::AddReport(const QString& family, const QString& code, const QString& title,
                              const QString& file, const QString& kind, const QString& letter) {
    return AddReport(family, code, title, file, QStringLiteral("Imprimante par défaut"),
                     QStringLiteral("Bac par défaut"), 1, QStringLiteral("1"), QStringLiteral("1"),
                     letter, kind, QStringLiteral("1"));
}

// Looks the label up by family code and label code, then inserts it if none is found. The titles
// are not compared, so a label whose text differs on the site is left as it is. Returns 0 when
// added or already there, 1 when the lookup failed but the insert passed, 2 when the insert
// failed.
quint8 TMajNerolan::AddFamilyLabel(const QString& familyCode, const QString& familyTitle,
                                   const QString& labelCode, const QString& label) {
    const int row =
        AddStatusRow(QStringLiteral(" Ajout d'une famille de libellés : ") + familyTitle);
    quint8 result = 0;
    int count = countOf(
        RunConnexion(),
        QStringLiteral("SELECT COUNT(*) FROM FO_LIB WHERE TYPE_LIB = :p0 AND CODE_LIB = :p1"),
        {familyCode, labelCode});
    // A failed lookup is not taken as proof that the label exists: the result becomes a warning,
    // and the count is set to 0 so that the insert is still tried.
    if (count < 0) {
        AddRowDetail(
            row, QStringLiteral("Erreur lors de la vérification de l'existence de la famille de "
                                "libellés."));
        result = 1;
        count = 0;
    }
    if (count <= 0) {
        TRequete q(RunConnexion());
        // The new ID_LIB is computed inside the insert itself. If the highest is 41 the row gets
        // 42; on an empty table MAX is null, COALESCE makes it 0 and the row gets 1. The aggregate
        // without GROUP BY gives exactly one row, so one label is inserted.
        q.SetSql(QStringLiteral(
            "INSERT INTO FO_LIB (ID_LIB, TYPE_LIB, INTITULE, CODE_LIB, LIB) SELECT "
            "COALESCE(MAX(ID_LIB), 0) + 1, :pTYPE, :pINTITULE, :pCODE, :pLIB FROM FO_LIB"));
        q.SetParam(QStringLiteral("pTYPE"), familyCode);
        q.SetParam(QStringLiteral("pINTITULE"), familyTitle);
        q.SetParam(QStringLiteral("pCODE"), labelCode);
        q.SetParam(QStringLiteral("pLIB"), label);
        if (!RunScriptWrite(q, ScriptFile)) {
            AddRowDetail(row,
                         QStringLiteral("Erreur lors de la création de la famille de libellés."));
            result = 2;
        }
    } else {
        AddRowDetail(row, QStringLiteral("Famille déjà existante"));
    }
    SetRowResult(row, result);
    return result;
}

// Follows the same course as AddFamilyLabel, but a failed insert gives 1 instead of 2, so this
// routine cannot by itself fail a step. A value already stored under the same group and code is
// kept, even if it differs from the one passed.
quint8 TMajNerolan::AddParameter(const QString& group, const QString& code, const QString& value) {
    const int row = AddStatusRow(QStringLiteral(" Ajout d'un paramètre : %1/%2)").arg(group, code));
    quint8 result = 0;
    int count =
        countOf(RunConnexion(),
                QStringLiteral("SELECT COUNT(*) FROM FO_DIV WHERE TYPE = :p0 AND CODE = :p1"),
                {group, code});
    if (count < 0) {
        AddRowDetail(row,
                     QStringLiteral("Erreur lors de la vérification de l'existence du paramètre."));
        result = 1;
        count = 0;
    }
    if (count < 1) {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral(
            "INSERT INTO FO_DIV (TYPE, CODE, VALEUR) VALUES (:pTYPE, :pCODE, :pVALEUR)"));
        q.SetParam(QStringLiteral("pTYPE"), group);
        q.SetParam(QStringLiteral("pCODE"), code);
        q.SetParam(QStringLiteral("pVALEUR"), value);
        if (!RunScriptWrite(q, ScriptFile)) {
            AddRowDetail(row, QStringLiteral("Erreur lors de la création du paramètre."));
            result = 1;
        }
    } else {
        AddRowDetail(row, QStringLiteral("Paramètre déjà existant"));
    }
    SetRowResult(row, result);
    return result;
}

// Turns the Windows-style path of the caller into one QDir can join on other platforms too:
// ".\Datas\X.dbe" becomes "./Datas/X.dbe", then "Datas/X.dbe", and is resolved against the folder.
// Only one leading "./" is removed.
quint8 TMajNerolan::ImportShippedDataFile(const QString& relativePath) {
    QString relative = relativePath;
    relative.replace(u'\\', u'/');
    if (relative.startsWith(QStringLiteral("./")))
        relative = relative.mid(2);
    // Beside the program only, never the folder the program was started from.
    const QString folder = MajServices().ProgramFolder ? MajServices().ProgramFolder() : QString();
    const QString path = QDir(folder.isEmpty() ? QStringLiteral(".") : folder).filePath(relative);
    // The importer is an optional service, so it is tested before use. When both it and the file
    // are there, the result of the import is returned as it is, and the warning row below is not
    // written.
    if (MajServices().ImportDataPackage && QFileInfo::exists(path))
        return ImportDataFile(path);
    const int row = AddStatusRow(QStringLiteral(" Importation d'un fichier de données"));
    AddRowDetail(row, QStringLiteral("Fichier de données introuvable : ") + path);
    if (!MajServices().ImportDataPackage)
        AddRowDetail(row, QStringLiteral("Importation des fichiers de données indisponible."));
    // An absent package gives 1, not 2: the step calling this goes on and reports a warning.
    SetRowResult(row, 1);
    return 1;
}

} // namespace dbupgrade
