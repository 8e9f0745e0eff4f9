/*
 * Brings a portal database from version 11 to 15, one step per version. RunUpdate gives the loop
 * its table of steps; a step opens a heading row with BeginStep, makes its changes and closes with
 * EndStep, which gets the result and the program and database versions reached. The result 2 means
 * failure. Step 12 leaves at the first problem, while the later steps go on with their remaining
 * statements and keep the failure for the end.
 */
#include "UMajDremont.h"

#include "UApplications.h"
#include "UDbServices.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTable.h"

namespace dbupgrade {

void TMajDremont::AddVersionDescriptions(TDbupgradeApplication& record) {
    AddVersionLines(
        record,
        {{12, {"Ajout du fichier eta pour impression des listes de fiches ..."}},
         {13,
          {"Ajout du type urgence pour les fiches ...",
           "Ajout de l'heure de saisie de la fiche ainsi que l'heure de la date limite de "
           "réalisation ..."}},
         {14, {"Ajout de la géolocalisation ...", "Ajout de l'origine base de connaissances ..."}},
         {15, {"Ajout de la table WK_PAGES (wiki)", "Ajout de droits de sur le wiki"}}});
}

quint8 TMajDremont::RunUpdate() {
    TLoop loop;
    // The list is read by position from 11: the first function serves a site at 11, the second a
    // site at 12, and so on. A step left out or moved would shift those after it. A site at 10, 15
    // or 16 gets no step.
    loop.StepFor = StepsFrom<TMajDremont>(
        11, {&TMajDremont::UpdateToVersion12, &TMajDremont::UpdateToVersion13,
             &TMajDremont::UpdateToVersion14, &TMajDremont::UpdateToVersion15});
    return RunLoop(loop);
}

namespace {

QString heading(int n) {
    return QStringLiteral("Mise à jour vers la version ") + QString::number(n);
}

} // namespace

quint8 TMajDremont::UpdateToVersion12() {
    const int head = BeginStep(heading(12), 12);
    // The list of sheets takes the report number 46: another report under that number is
    // named, and the step changes nothing; the list already there is kept.
    if (!IsScriptOnly()) {
        TRequete q(RunConnexion());
        // The query reports nothing by itself; a failure is written as detail lines under the
        // check's own row.
        q.ShowErrors = false;
        q.SetSql(QStringLiteral("SELECT NUM_ED, CODE, NM_ED FROM PLM_ETATS WHERE NUM_ED = '46'"));
        const int row = AddStatusRow(QStringLiteral(" Contrôle du numéro de l'édition des fiches"));
        if (!q.ExecuteShowErrors(false)) {
            AddErrorDetails(row);
            SetRowResult(row, 2);
            return EndStep(head, 2, QStringLiteral("01.12.00"), 12);
        }
        QStringList others;
        bool present = false;
        for (; !q.Eof(); q.Next()) {
            // The code is trimmed before the comparison, so padding does not make the step's own
            // report look like a foreign one. A row 46 with L_FICH_MULTI sets present; a row 46
            // with any other code goes on the list for the administrator.
            const QString code = q.FieldValueAt(1).toString().trimmed();
            if (code == QLatin1String("L_FICH_MULTI"))
                present = true;
            else
                others << QStringLiteral("PLM_ETATS (numéro d'édition déjà pris) : NUM_ED = ") +
                              q.FieldValueAt(0).toString().trimmed() + QStringLiteral(", CODE = ") +
                              code + QStringLiteral(", NM_ED = ") +
                              q.FieldValueAt(2).toString().trimmed();
        }
        // Foreign rows are looked at before present: if number 46 is held both by this report and
        // by another one, the step still ends with 2 and inserts nothing.
        if (!others.isEmpty()) {
            AddRowDetail(row, QString::number(others.size()) +
                                  QStringLiteral(" ligne(s) à corriger par l'administrateur avant "
                                                 "de relancer la mise à jour :"));
            for (const QString& o : others)
                AddRowDetail(row, o);
            SetRowResult(row, 2);
            return EndStep(head, 2, QStringLiteral("01.12.00"), 12);
        }
        SetRowResult(row, 0);
        // Ending with 0 here lets the version move on without a second INSERT of the same report.
        if (present)
            return EndStep(head, 0, QStringLiteral("01.12.00"), 12);
    }
    const bool ok = ExecuteSql(QStringLiteral(
        "INSERT INTO PLM_ETATS (NUM_ED,CODE,NM_ED,NM_ETAT,NM_IMP,BAC,LOGO_ED,NB_ED,TYPE_ED,"
        "FAMILLE,TYPE,UTILISE,MODIF,SUIVI_ED) VALUES ('46','L_FICH_MULTI','Fiche',"
        "'Efiche_multi.eta','Imprimante par défaut','Bac par défaut',0,1,'L','APPLI','LISTE',1,1,"
        "0)"));
    return EndStep(head, ok ? 0 : 2, QStringLiteral("01.12.00"), 12);
}

quint8 TMajDremont::UpdateToVersion13() {
    const int head = BeginStep(heading(13), 13);
    quint8 result = 0;
    const QString sheet = QStringLiteral("PLM_FICHE");
    const QString labels = QStringLiteral("PLM_INFO_APPLI");
    // The columns come before the INSERT because it fills URG_ORDRE and COLOR, which do not exist
    // until they are added here.
    Combine(result, AddColumn(sheet, QStringLiteral("ID_URG"), TdbType::NumberType(20)));
    Combine(result, AddColumn(sheet, QStringLiteral("HEURE_SAIS"), TdbType::VarCharType(4)));
    Combine(result, AddColumn(sheet, QStringLiteral("HEURE_LIM_REAL"), TdbType::VarCharType(4)));
    Combine(result, AddColumn(labels, QStringLiteral("URG_ORDRE"), TdbType::NumberType(20)));
    Combine(result, AddColumn(labels, QStringLiteral("COLOR"), TdbType::VarCharType(10)));
    // The key comes from the table, so it goes in as a value of its own.
    if (!Execute(QStringLiteral("INSERT INTO PLM_INFO_APPLI (ID_INFO, LIB_INFO,FAM_INFO, "
                                "ACTIF_INFO, URG_ORDRE,COLOR) VALUES (:pParam0, 'Urgence "
                                "normale','URG',1 ,1,'FFFFFF')"),
                 {TMaj::NextKey(labels, QStringLiteral("ID_INFO"))}))
        result = 2;
    return EndStep(head, result, QStringLiteral("01.13.00"), 13);
}

quint8 TMajDremont::UpdateToVersion14() {
    const int head = BeginStep(heading(14), 14);
    quint8 result = 0;
    const QString sheet = QStringLiteral("PLM_FICHE");
    // A failure on the first column does not stop the second from being tried; Combine carries it
    // to the end of the step.
    Combine(result, AddColumn(sheet, QStringLiteral("FICH_GEOLOC"), TdbType::VarCharType(255)));
    Combine(result, AddColumn(sheet, QStringLiteral("ORIGINE_BC"), TdbType::VarCharType(255)));
    return EndStep(head, result, QStringLiteral("01.14.00"), 14);
}

quint8 TMajDremont::UpdateToVersion15() {
    const int head = BeginStep(heading(15), 15);
    quint8 result = 0;
    const QString wiki = QStringLiteral("WK_PAGES");
    // An existing table is left as it is, whatever its columns, and gets no primary key from here.
    // The rights below are added in both cases.
    if (!TableExists(wiki)) {
        TTable t(wiki);
        t.SetStorage(QStringLiteral("5M"), QStringLiteral("2M"), QStringLiteral("0"));
        t.AddColumnConstraint(QStringLiteral("WK_ID_PAGE"), TdbType::IntegerType(),
                              QStringLiteral(" NOT NULL"));
        t.AddColumn(QStringLiteral("WK_BODY_PAGE"), TdbType::ClobType());
        t.AddColumnConstraint(QStringLiteral("WK_PARENT_ID"), TdbType::IntegerType(),
                              QStringLiteral("DEFAULT 0"));
        // Fourteen digits hold a date and time written as one number, such as 20260101120000.
        t.AddColumnConstraint(QStringLiteral("WK_DATE_CREATION"), TdbType::NumberType(14),
                              QStringLiteral(" NOT NULL"));
        t.AddColumnConstraint(QStringLiteral("WK_ID_USER"), TdbType::IntegerType(),
                              QStringLiteral(" NOT NULL"));
        t.AddColumnConstraint(QStringLiteral("WK_URL_PAGE"), TdbType::VarCharType(512),
                              QStringLiteral(" NOT NULL"));
        t.AddColumnConstraint(QStringLiteral("WK_PAGE_ACTIVE"), TdbType::NumberType(2),
                              QStringLiteral("DEFAULT 1 NOT NULL"));
        Combine(result, CreateTable(t));
        // This is tried even when the table could not be created; the combined result still
        // reports the failure.
        Combine(result, AddPrimaryKey(wiki, QStringLiteral("WK_ID_PAGE"),
                                      QStringLiteral("PK_WK_PAGES")));
    }
    // Progress adds up to 100 when nothing fails: 70 for the table and 10 for each of the three
    // rights.
    if (result != 2)
        AddProgress(70);
    // Under the portal's own product id with free keys: fixed keys of another product's rights
    // would collide on a site that has them, and a rerun finds its rights in place.
    static const char* const rights[][2] = {
        {"1200", "BDC - Création et modification de pages"},
        {"1201", "BDC - Upload images"},
        {"1202", "BDC - Suppression de pages"}};
    for (const auto& r : rights) {
        // Only 2 counts as a failure, so a warning still moves the progress on. After a failure
        // the remaining rights are still tried, but the progress stands still.
        if (AddRightWithType(QString::fromUtf8(r[0]), QStringLiteral("1"),
                             QString::fromUtf8(r[1])) == 2)
            result = 2;
        else if (result != 2)
            AddProgress(10);
    }
    return EndStep(head, result, QStringLiteral("01.15.00"), 15);
}

} // namespace dbupgrade
