#include "UMajNerolanWeb.h"

#include "UApplications.h"
#include "UDbType.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTable.h"
#include "UWorkIndexes.h"

namespace dbupgrade {

void TMajNerolanWeb::AddVersionDescriptions(TDbupgradeApplication&) {}

quint8 TMajNerolanWeb::RunUpdate() {
    TLoop loop;
    loop.StepFor = StepsFrom<TMajNerolanWeb>(1, {&TMajNerolanWeb::UpdateToVersion2});
    return RunLoop(loop);
}

namespace {

// Reads run on the database in every mode; false when the read failed.
bool read(TRequete& q, const QString& sql, const QVariantList& values = {}) {
    q.ShowErrors = false;
    q.SetSql(sql);
    for (int i = 0; i < values.size(); ++i)
        q.SetParam(QStringLiteral("pParam%1").arg(i), values[i]);
    StatementGuard guard(q);
    const bool ok = q.ExecuteShowErrors(false);
    guard.Done(ok);
    return ok;
}

void addColumns(TTable& t, std::initializer_list<std::pair<const char*, QString>> columns) {
    for (const auto& [name, type] : columns)
        t.AddColumn(QString::fromLatin1(name), type);
}

} // namespace

bool TMajNerolanWeb::SharedWithOtherProducts() {
    // The rights manager's own row comes with the shared tables of a web database.
    if (TableExists(QStringLiteral("VQ_APPLI")) &&
        CountRowsSql(QStringLiteral("SELECT * FROM VQ_APPLI WHERE CODE NOT IN ('FW', 'GDA')")) != 0)
        return true;
    return TableExists(QStringLiteral("APPLI")) &&
           CountRowsSql(QStringLiteral("SELECT * FROM APPLI WHERE APPLI_AP <> 'FW'")) != 0;
}

quint8 TMajNerolanWeb::UpdateToVersion2() {
    const int head = BeginStep(QStringLiteral("Mise à jour vers la version 2"), 2);
    quint8 result = 0;
    // The step drops the shared user, group, right and site tables: never on a database that
    // other products still use.
    if (SharedWithOtherProducts()) {
        const int row = AddStatusRow(
            QStringLiteral(" Base de données utilisée par d'autres produits : mise à jour refusée"));
        SetRowResult(row, 2);
        return EndStep(head, 2, Product().ProgramVersion, 2);
    }

    const auto storage = [](TTable& t) {
        t.SetStorage(QStringLiteral("10K"), QStringLiteral("10K"), QStringLiteral("0"));
    };
    const QString I = TdbType::IntegerType();
    {
        TTable t(QStringLiteral("PLM_USER"));
        storage(t);
        t.AddColumnConstraint(QStringLiteral("ID_USER"), I, QStringLiteral(" NOT NULL"));
        addColumns(t, {{"ID_SITE", I},
                       {"CODE_PARTNER", TdbType::VarCharType(50)},
                       {"CIV_USER", TdbType::NumberType(2)},
                       {"NOM", TdbType::VarCharType(100)},
                       {"PRENOM", TdbType::VarCharType(100)},
                       {"LOGIN", TdbType::VarCharType(100)},
                       {"PASSWORD", TdbType::VarCharType(100)},
                       {"MAIL_USER", TdbType::VarCharType(100)},
                       {"TEL_USER", TdbType::VarCharType(50)},
                       {"VISITE_USER", TdbType::VarCharType(25)},
                       {"QUESTION", TdbType::VarCharType(500)},
                       {"REPONSE", TdbType::VarCharType(500)},
                       {"ACTIF_USER", TdbType::NumberType(1)}});
        Combine(result, CreateTable(t));
    }
    {
        TTable t(QStringLiteral("PLM_SITE"));
        storage(t);
        t.AddColumnConstraint(QStringLiteral("ID_SITE"), I, QStringLiteral(" NOT NULL"));
        addColumns(t, {{"NOM_SITE", TdbType::VarCharType(100)},
                       {"CODE_SITE", TdbType::VarCharType(10)}});
        Combine(result, CreateTable(t));
    }
    {
        TTable t(QStringLiteral("PLM_INFOGEN"));
        storage(t);
        addColumns(t, {{"FAM_PARA", TdbType::VarCharType(50)},
                       {"TYPE_PARA", TdbType::VarCharType(50)},
                       {"CLE_PARA", TdbType::VarCharType(50)},
                       {"VAL_PARA", TdbType::VarCharType(100)},
                       {"BIN_PARA", TdbType::BlobType()}});
        Combine(result, CreateTable(t));
    }
    {
        TTable t(QStringLiteral("PLM_DEMAND"));
        storage(t);
        t.AddColumnConstraint(QStringLiteral("ID_DEMAND"), I, QStringLiteral(" NOT NULL"));
        addColumns(t, {{"ID_SITE", I},
                       {"ID_APP_TARGET", TdbType::VarCharType(5)},
                       {"ID_TYPE_DEMAND", TdbType::VarCharType(10)},
                       {"ID_USER_ORIGIN", I},
                       {"DT_DEMAND", TdbType::VarCharType(25)},
                       {"STATUS_CODE", TdbType::NumberType(2)},
                       {"STATUS_DATE", TdbType::VarCharType(25)},
                       {"STATUS_TXT", TdbType::VarCharType(500)},
                       {"XML_DATA", TdbType::BlobType()}});
        for (int i = 1; i <= 6; ++i)
            t.AddColumn(QStringLiteral("SPECIFIC_VAL%1").arg(i), TdbType::VarCharType(100));
        Combine(result, CreateTable(t));
    }
    {
        TTable t(QStringLiteral("PLM_PARTNER"));
        storage(t);
        addColumns(t, {{"CODE_PARTNER", TdbType::VarCharType(50)},
                       {"NAME_PARTNER", TdbType::VarCharType(100)}});
        Combine(result, CreateTable(t));
    }

    // Copies: a failed read or insert is a warning combined into the result, and it keeps every
    // earlier table, so that no row is lost with its table.
    bool copied = result != 2;
    // Each user's files, and then the files of no user, are found by columns the site keeps no
    // index on: an index each for the step keeps it linear in the users.
    static const char* const runIndexes[][3] = {
        {"IDX_FW2_DOSSIER", "PLM_DOSSIER_UTILIS", "ID_UTILIS"},
        {"IDX_FW2_UTILIS", "PLM_UTILIS", "ID_UTILIS"}};
    TWorkIndexes work(*this, TWorkIndexOptions{.OnlyExistingTables = true});
    if (copied && (Kind() == ado::tbSQLite || Kind() == ado::tbPostGre))
        for (const auto& i : runIndexes)
            work.Add(QLatin1String(i[0]), QLatin1String(i[1]), QLatin1String(i[2]));
    if (copied) {
        TRequete users(RunConnexion());
        if (!read(users, QStringLiteral("SELECT ID_UTILIS, NOM, PRENOM, CODE, PASSWORD, "
                                        "CIV_UTILIS, MAIL_UTILIS, VISITE_UTILIS, REPONSE, "
                                        "ACTIF_UTILIS FROM PLM_UTILIS"))) {
            copied = false;
        } else {
            for (; !users.Eof(); users.Next()) {
                const QVariant id = users.FieldValue(QStringLiteral("ID_UTILIS"));
                QVariantList values;
                for (const char* c : {"ID_UTILIS", "NOM", "PRENOM", "CODE", "PASSWORD",
                                      "CIV_UTILIS", "MAIL_UTILIS", "VISITE_UTILIS", "REPONSE",
                                      "ACTIF_UTILIS"})
                    values << users.FieldValue(QString::fromLatin1(c));
                if (!Execute(QStringLiteral("INSERT INTO PLM_USER (ID_USER, NOM, PRENOM, LOGIN, "
                                            "PASSWORD, CIV_USER, MAIL_USER, VISITE_USER, "
                                            "REPONSE, ACTIF_USER) VALUES (:pParam0, :pParam1, "
                                            ":pParam2, :pParam3, :pParam4, :pParam5, :pParam6, "
                                            ":pParam7, :pParam8, :pParam9)"),
                             values))
                    copied = false;
                TRequete files(RunConnexion());
                if (!read(files,
                          QStringLiteral("SELECT ID_DOSSIER, ID_TYPE, DATE_DOSSIER, STATUT, "
                                         "TEXTE_STATUT FROM PLM_DOSSIER_UTILIS WHERE ID_UTILIS = "
                                         ":pParam0"),
                          {id})) {
                    copied = false;
                    continue;
                }
                for (; !files.Eof(); files.Next()) {
                    QVariantList f{files.FieldValue(QStringLiteral("ID_DOSSIER")), id};
                    for (const char* c : {"ID_TYPE", "DATE_DOSSIER", "STATUT", "TEXTE_STATUT"})
                        f << files.FieldValue(QString::fromLatin1(c));
                    if (!Execute(QStringLiteral("INSERT INTO PLM_DEMAND (ID_DEMAND, "
                                                "ID_USER_ORIGIN, ID_TYPE_DEMAND, DT_DEMAND, "
                                                "STATUS_CODE, STATUS_TXT) VALUES (:pParam0, "
                                                ":pParam1, :pParam2, :pParam3, :pParam4, "
                                                ":pParam5)"),
                                 f))
                        copied = false;
                }
            }
        }
        TRequete params(RunConnexion());
        if (!read(params, QStringLiteral("SELECT FAM_PARA, TYPE_PARA, CLE_PARA, LIB_PARA FROM "
                                         "PLM_INFOGENE"))) {
            copied = false;
        } else {
            for (; !params.Eof(); params.Next()) {
                QVariantList p;
                for (const char* c : {"FAM_PARA", "TYPE_PARA", "CLE_PARA", "LIB_PARA"})
                    p << params.FieldValue(QString::fromLatin1(c));
                if (!Execute(QStringLiteral("INSERT INTO PLM_INFOGEN (FAM_PARA, TYPE_PARA, "
                                            "CLE_PARA, VAL_PARA) VALUES (:pParam0, :pParam1, "
                                            ":pParam2, :pParam3)"),
                             p))
                    copied = false;
            }
        }
        if (!copied) {
            const int row = AddStatusRow(QStringLiteral(
                " Copie incomplète vers les nouvelles tables : les anciennes tables sont "
                "conservées"));
            SetRowResult(row, 1);
            Combine(result, 1);
        }
    }

    if (copied && !IsScriptOnly()) {
        // What goes with the earlier tables and was not copied is named, as a warning: the
        // dossiers of no user, and the rows of the tables the new model has no place for.
        QStringList lost;
        TRequete orphans(RunConnexion());
        if (TableExists(QStringLiteral("PLM_DOSSIER_UTILIS")) &&
            read(orphans, QStringLiteral("SELECT ID_DOSSIER, ID_UTILIS FROM PLM_DOSSIER_UTILIS D "
                                         "WHERE D.ID_UTILIS IS NULL OR NOT EXISTS (SELECT 1 FROM "
                                         "PLM_UTILIS U WHERE U.ID_UTILIS = D.ID_UTILIS) ORDER BY "
                                         "ID_DOSSIER")))
            for (; !orphans.Eof(); orphans.Next())
                lost << QStringLiteral("PLM_DOSSIER_UTILIS (dossier sans usager) : ID_DOSSIER = ") +
                            orphans.FieldValueAt(0).toString() + QStringLiteral(", ID_UTILIS = ") +
                            orphans.FieldValueAt(1).toString();
        for (const char* t :
             {"VQ_DRT_GROUPES",   "VQ_DRT_UTILIS",  "VQ_ELEMENTS",   "VQ_GROUPES",
              "VQ_JOURNAL",       "VQ_SITE",        "VQ_UTILIS",     "PLM_ACTE_DECES",
              "PLM_ACTE_MARIAGE", "PLM_ACTE_NAISS", "PLM_ADRESSE",   "PLM_AST",
              "PLM_BOISSON",      "PLM_CNIPAS",     "PLM_ELEC",      "PLM_KALMORA",
              "PLM_INDIVIDU",     "PLM_RECENSE",    "PLM_REMARQUES", "PLM_UTIL_CPL",
              "XG_INFOGENE",      "XG_UTILIS"}) {
            const QString name = QString::fromLatin1(t);
            const int rows =
                TableExists(name) ? CountRowsSql(QStringLiteral("SELECT * FROM ") + name) : 0;
            if (rows > 0)
                lost << name + QStringLiteral(" : ") + QString::number(rows) +
                            QStringLiteral(" ligne(s) supprimée(s) avec la table");
        }
        if (!lost.isEmpty()) {
            const int row =
                AddStatusRow(QStringLiteral(" Lignes non reprises dans les nouvelles tables"));
            for (const QString& l : lost)
                AddRowDetail(row, l);
            SetRowResult(row, 1);
            Combine(result, 1);
        }
    }
    work.Drop();
    if (copied) {
        for (const char* t :
             {"VQ_DRT_GROUPES", "VQ_DRT_UTILIS", "VQ_ELEMENTS", "VQ_GROUPES", "VQ_JOURNAL",
              "VQ_SITE", "VQ_UTILIS", "PLM_ACTE_DECES", "PLM_ACTE_MARIAGE", "PLM_ACTE_NAISS",
              "PLM_ADRESSE", "PLM_AST", "PLM_BOISSON", "PLM_CNIPAS", "PLM_DOSSIER_UTILIS",
              "PLM_ELEC", "PLM_KALMORA", "PLM_INDIVIDU", "PLM_INFOGENE", "PLM_RECENSE",
              "PLM_REMARQUES", "PLM_UTIL_CPL", "PLM_UTILIS", "XG_INFOGENE", "XG_UTILIS"}) {
            // A table already gone is no error; skipping it keeps a server's transaction usable.
            const QString name = QString::fromLatin1(t);
            if (TableExists(name))
                ExecuteSql(QStringLiteral("DROP TABLE ") + name);
        }
    }
    return EndStep(head, result, Product().ProgramVersion, 2);
}

} // namespace dbupgrade
