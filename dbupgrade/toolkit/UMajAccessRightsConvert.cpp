// Conversion of a product's older rights tables (APPLI, ELEMENTS, GROUPES, UTILIS, JOURNAL and
// its parameter table of sites) into the shared access-rights tables. The older tables are only
// read; a failing step drops again the shared tables that this conversion created, so that
// the next run starts afresh and no version of the set is recorded.

#include "UMajAccessRights.h"

#include "UConnexion.h"
#include "UDbServices.h"
#include "UFonctionsSql.h"
#include "UMaj.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UWorkIndexes.h"

#include <QHash>
#include <QMap>
#include <functional>

namespace dbupgrade {

using ado::tbAccess;
using ado::tbOracle;

namespace {

// Each function of this file reaches the database through this reference, so
// SetSharedRightsUpdater must have been given an updater beforehand: the pointer is dereferenced
// without a test.
TMaj& maj() {
    return *SharedRightsUpdater();
}

// Gives access to NextId, which supplies the keys of the converted rows. The Fonctions service
// must be set before a conversion starts, as it is dereferenced directly.
cFonctionsSql& fonctions() {
    return *MajServices().Fonctions;
}

// PostgreSQL folds an unquoted name to lower case, so a quoted PASSWORD would name a different
// column from one created without quotes. The other engines get the name in their own quoting
// form.
QString passwordColumn() {
    if (maj().Kind() == ado::tbPostGre)
        return QStringLiteral("PASSWORD");
    return cFonctionsSql::QuoteIdentifierFor(maj().Kind(), QStringLiteral("PASSWORD"));
}

// The trace and indentation services are optional hooks; when one is not set the call does
// nothing, so the steps can run without a log.
void trace(const QString& text) {
    if (Services().Trace)
        Services().Trace(text);
}
void indent() {
    if (Services().Indent)
        Services().Indent();
}
void unindent() {
    if (Services().Unindent)
        Services().Unindent();
}

// A read of the older or shared tables; Null fields read as empty texts.
struct Reader {
    // The request is built on the updater's current connection, so a Reader belongs to the
    // database being converted at that moment.
    TRequete q{maj().RunConnexion()};
    bool ok = false;
    Reader(const QString& sql, const QVariantList& values = {}) {
        q.SetSql(sql);
        // Values are bound by position under the names pParam0, pParam1 and so on; the SQL text
        // has to number its parameters in the same order as the list.
        for (int i = 0; i < values.size(); ++i)
            q.SetParam(QStringLiteral("pParam") + QString::number(i), values[i]);
        // A failed read raises no error here: it is kept in ok. Callers test ok before eof(),
        // since the rows of a failed request mean nothing.
        ok = q.ExecuteShowErrors(false);
    }
    bool eof() const { return q.Eof(); }
    void next() { q.Next(); }
    // Trimming removes the padding of fixed-width columns, so codes read from different tables can
    // be compared and joined as plain texts. An empty text and a Null cannot be told apart
    // afterwards.
    QString text(const char* field) const {
        const QVariant v = q.FieldValue(QLatin1String(field));
        return v.isValid() && !v.isNull() ? v.toString().trimmed() : QString();
    }
    // Null, empty and non-numeric fields give 0, which is why the callers treat a key of 0 or less
    // as absent.
    int integer(const char* field) const { return text(field).toInt(); }
};

// Advice shown with the messages about missing rows: as the second line of a warning, or joined to
// the error text of the application list.
const QString kCheck = QStringLiteral("Vérifier la base de données de l'application.");

// Converted rows get their keys in the order of their codes, compared as the same characters
// on every engine (the servers' collations order them differently, and a plain read in none).
bool codeBefore(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseSensitive) < 0;
}
// The sort is stable, so rows with the same code stay in the order in which they were read.
template <class T, class Code> void sortByCode(QList<T>& rows, Code code) {
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const T& a, const T& b) { return codeBefore(code(a), code(b)); });
}

// The application list of the conversion: code -> key, in the order read.
struct ApplicationList {
    // Set after a successful read only. It tells a list that was read and holds no usable entry
    // from one that was not read yet.
    bool loaded = false;
    QList<QPair<QString, int>> entries;
    // Gives 0 for an unknown code. This cannot be mistaken for a real key, because entries with a
    // key of 0 or less are not stored.
    int key(const QString& code) const {
        for (const auto& e : entries)
            if (e.first == code)
                return e.second;
        return 0;
    }
};
ApplicationList applications;

// Shared tables that the running conversion created (and only those are dropped on failure).
QStringList createdTables;

// The order matters when tables are dropped: the rights of groups and users go before the users,
// groups and elements they refer to, and VQ_ELEMENTS goes before VQ_APPLI.
// NoteSharedTablesBeforeCreation and DropCreatedSharedTables both walk this list, so a new shared
// table must be added here to be dropped after a failure.
const char* const kSharedTables[] = {"VQ_DRT_GROUPES", "VQ_DRT_UTILIS", "VQ_UTILIS",
                                     "VQ_GROUPES",     "VQ_ELEMENTS",   "VQ_JOURNAL",
                                     "VQ_APPLI",       "VQ_HISTO_SITE", "VQ_SITE"};

// The texts are UTF-8 literals; name and description hold accented letters and are therefore read
// with fromUtf8, while the code is plain ASCII.
struct FixedRight {
    const char* code;
    const char* name;
    const char* description;
};
// Rights given to the GDA product in place of its older ones. The codes on the right side of
// GetRightsMapping must exist in this list: a mapped code with no element is skipped without a
// message when the groups are created.
const FixedRight kAccessRights[] = {
    {"0100", "Ouverture de l'application",
     "Autorise le lancement de l'application de gestion des droits d'accès et des sites"},
    {"0200", "GROUPES - Créer", "Autorise la création de groupe d'utilisateurs"},
    {"0201", "GROUPES - Modifier", "Autorise la modification de groupes d'utilisateurs"},
    {"0202", "GROUPES - Dupliquer", "Autorise la copie de groupes d'utilisateurs"},
    {"0203", "GROUPES - Supprimer", "Autorise la suppression de groupes d'utilisateurs"},
    {"0204", "GROUPES - Droits", "Autorise la gestion des droits des groupes d'utilisateurs"},
    {"0300", "UTILISATEUR - Créer", "Autorise la création d'utilisateurs"},
    {"0301", "UTILISATEUR - Modifier", "Autorise la modification d'utilisateurs"},
    {"0302", "UTILISATEUR - Dupliquer", "Autorise la copie d'utilisateurs"},
    {"0303", "UTILISATEUR - Supprimer", "Autorise la suppression d'utilisateurs"},
    {"0304", "UTILISATEUR - Droits", "Autorise la gestion des droits des utilisateurs"},
    {"0305", "UTILISATEUR - Associer à l'annuaire",
     "Rapprochement d'un utilisateur de la base de données avec un utilisateur présent dans "
     "l'annuaire en ligne"},
    {"0400", "SITES - Créer", "Autorise la création de sites"},
    {"0401", "SITES - Modifier", "Autorise la modifcation des sites"},
    {"0402", "SITES - Dupliquer", "Autorise la copie de sites"},
    {"0403", "SITES - Supprimer", "Autorise la suppression de sites"},
};

// First default site (the messages of the users' and journal's transfers).
quint8 defaultSite(int row, int& site) {
    // Stays 0 when the read fails or finds no site, and the callers test site > 0 before they use
    // it.
    site = 0;
    Reader r(QStringLiteral("SELECT ID_SITE FROM VQ_SITE ORDER BY ID_SITE"));
    if (!r.ok)
        return LogErrorWithHint(row, QStringLiteral("Erreur lors de la récupération des "
                                                    "informations du site par défaut (1er site)."));
    // A database without sites is a warning (1) and not an error, so the conversion goes on, but
    // no user or journal row is transferred.
    if (r.eof())
        return LogWarning(row, QStringLiteral("Aucun site n'a été trouvé."), kCheck);
    site = r.integer("ID_SITE");
    return 0;
}

} // namespace

// ---- cached lists ----

QStringList GetApplicationList(QString& error) {
    // An empty list can also be a valid result, so callers must look at the error text and not at
    // the size of the list.
    error.clear();
    // Only a successful read is cached. After an error loaded stays false and the next call
    // queries the table again. The cache must not be filled before TransferApplications has
    // written its rows, or the new applications would be missing for the rest of the conversion.
    if (!applications.loaded) {
        Reader r(QStringLiteral("Select ID_APPLI, CODE From VQ_APPLI"));
        if (!r.ok) {
            error = QStringLiteral(
                "Erreur lors de la récupération des informations sur l'application traitée.");
            return {};
        }
        if (r.eof()) {
            error = QStringLiteral("Aucune application n'a été récupérée. ") + kCheck;
            return {};
        }
        for (; !r.eof(); r.next())
            if (r.integer("ID_APPLI") > 0)
                applications.entries << qMakePair(r.text("CODE"), r.integer("ID_APPLI"));
        // TransferUsers walks this order when it looks for a user's main group, so sorting here
        // makes that choice the same on each engine.
        sortByCode(applications.entries, [](const QPair<QString, int>& e) { return e.first; });
        applications.loaded = true;
    }
    QStringList list;
    for (const auto& e : applications.entries)
        list << e.first + u'=' + QString::number(e.second);
    return list;
}

// Unlike GetApplicationList, this reads the table at each call and does not report an error when
// the product has no rights: the list is then simply empty.
QStringList GetApplicationRights(int productKey, QString& error) {
    error.clear();
    Reader r(QStringLiteral("SELECT CODE, ID_ELEMENT FROM VQ_ELEMENTS WHERE ID_APPLI=") +
             QString::number(productKey));
    if (!r.ok) {
        error = QStringLiteral("Erreur lors de la récupération des droits sur l'application "
                               "traitée.");
        return {};
    }
    QStringList list;
    // Rows without a positive key are left out, because CreateGroupFromOldRights reads an element
    // key of 0 as an unknown right.
    for (; !r.eof(); r.next())
        if (r.integer("ID_ELEMENT") > 0)
            list << r.text("CODE") + u'=' + QString::number(r.integer("ID_ELEMENT"));
    return list;
}

// One older right can open several new ones: GDA_0104 becomes 0200, 0300, 0204 and 0304. Several
// can also lead to the same one, as CFG_0102, CFG_0103 and CFG_0104 all give 0401, so whoever
// applies the mapping has to filter duplicates. Codes that are not listed keep their own number.
const QMap<QString, QStringList>& GetRightsMapping() {
    static const QMap<QString, QStringList> mapping = {
        {"GDA_0100", {"0100"}},
        {"GDA_0103", {"0203", "0303"}},
        {"GDA_0104", {"0200", "0300", "0204", "0304"}},
        {"GDA_0105", {"0201", "0301", "0204", "0304"}},
        {"GDA_0106", {"0202", "0302"}},
        {"CFG_0100", {"0400", "0402"}},
        {"CFG_0102", {"0401"}},
        {"CFG_0103", {"0401"}},
        {"CFG_0104", {"0401"}},
        {"CFG_0107", {"0403"}},
    };
    return mapping;
}

// ---- the steps ----

quint8 ClearAccessRightsTables() {
    // This runs first in the conversion: TransferApplications refuses a table that already has
    // rows, and BuildSiteHistory numbers its rows from 1.
    const int row = TMaj::AddStatusRow(QStringLiteral(" Vidage des tables destinatrices."));
    quint8 result = 0;
    // A failure puts 2 into the shared result and a success leaves it alone, so a later success
    // cannot hide an earlier error.
    auto clear = [&](const char* table) {
        if (!maj().ExecuteSql(QStringLiteral("Delete From ") + QLatin1String(table)))
            result = LogErrorWithHint(row, QStringLiteral("Erreur lors du vidage de la table ") +
                                               QLatin1String(table) + u'.');
    };
    // The rights of groups and users are deleted before the users, groups and elements whose keys
    // they hold, and VQ_UTILIS, which holds ID_GROUP, before VQ_GROUPES.
    for (const char* t : {"VQ_DRT_GROUPES", "VQ_DRT_UTILIS", "VQ_UTILIS", "VQ_GROUPES",
                          "VQ_ELEMENTS", "VQ_JOURNAL"})
        if (result != 2)
            clear(t);
    clear("VQ_APPLI");
    for (const char* t : {"VQ_HISTO_SITE", "VQ_SITE"})
        if (result != 2)
            clear(t);
    TMaj::SetRowResult(row, result);
    return result;
}

// Copies the rows of APPLI with new keys. The product code is not used: the applications of the
// older table are transferred whichever product is being converted.
quint8 TransferApplications(const QString&) {
    const int row = TMaj::AddStatusRow(QStringLiteral(" Transfert des applications."));
    quint8 result = 0;
    // Rows already present mean that a conversion was done before. The step then inserts nothing
    // and returns 1, which ConvertOldAccessRights does not treat as a stop.
    if (maj().CountRowsSql(QStringLiteral("SELECT * FROM VQ_APPLI")) >= 1) {
        result = LogWarning(row, QStringLiteral("Table des applications non vide."),
                            QStringLiteral("Une conversion des données a déjà été effectuée sur "
                                           "cette base de données."));
    } else {
        Reader r(QStringLiteral("SELECT * FROM APPLI"));
        if (!r.ok)
            result = LogErrorWithHint(row, QStringLiteral("Erreur lors de la récupération de la "
                                                          "description des applications."));
        else if (r.eof())
            result = LogWarning(row, QStringLiteral("Aucune application à convertir."), kCheck);
        struct Old {
            QString code, name, program, programVersion, dbVersion;
        };
        // The rows are all read into memory first, so that they can be sorted by code before keys
        // are given out.
        QList<Old> olds;
        for (; r.ok && !r.eof(); r.next())
            olds << Old{r.text("APPLI_AP"), r.text("DESAPPLI_AP"), r.text("NOM_EXE"),
                        r.text("VERSION_PRG"), r.text("VERSION_BD")};
        sortByCode(olds, [](const Old& o) { return o.code; });
        for (const Old& o : olds) {
            if (result != 0)
                break;
            const QString& code = o.code;
            QString program = o.program;
            QString programVersion = o.programVersion;
            QString dbVersion = o.dbVersion;
            // The access-rights product does not keep its older description: program name, program
            // version and database version are replaced by those of the shared layout. Its name
            // and code are still taken from APPLI.
            if (code == QLatin1String("GDA")) {
                program = QStringLiteral("Veriva.exe");
                programVersion = QStringLiteral("02.00.00");
                dbVersion = QStringLiteral("04");
            }
            // The key is asked for just before its insert, so that it takes the preceding row into
            // account. As the list is sorted, keys rise with the codes: with CHW and GPM into an
            // empty table, CHW gets the lower one.
            const int key =
                fonctions().NextId(QStringLiteral("VQ_APPLI"), QStringLiteral("ID_APPLI"));
            if (!maj().Execute(QStringLiteral("INSERT INTO VQ_APPLI (ID_APPLI, CODE, NOM, PROG, "
                                              "VERSION_PRG, VERSION_BD) VALUES ( :pParam0, "
                                              ":pParam1, :pParam2, :pParam3, :pParam4, :pParam5 )"),
                               {key, code, o.name, program, programVersion, dbVersion}))
                result = LogErrorWithHint(row, QStringLiteral("Erreur lors de la création de "
                                                              "l'application '") +
                                                   code + QStringLiteral("'."));
        }
    }
    TMaj::SetRowResult(row, result);
    return result;
}

// The department name of every town from its department; one form that every engine but
// Access and Oracle runs (the joined update form is not valid on PostgreSQL).
quint8 FillTownDepartmentNames() {
    // The forms differ for a town whose department is not found: the subquery forms set its name
    // to Null, while the inner join on Access leaves the row as it was. The subquery forms also
    // need CL_P to be unique in DEPART, since a subquery used as a value may return one row at
    // most.
    QString sql;
    if (maj().Kind() == tbOracle)
        sql = QStringLiteral("UPDATE VILLES V SET V.NM_DEP_MIN = (SELECT D.NM_P_MIN FROM DEPART "
                             "D WHERE V.CL_P = D.CL_P)");
    else if (maj().Kind() == tbAccess)
        sql = QStringLiteral("UPDATE VILLES V INNER JOIN DEPART D ON V.CL_P = D.CL_P SET "
                             "V.NM_DEP_MIN = D.NM_P_MIN");
    else
        sql = QStringLiteral("UPDATE VILLES SET NM_DEP_MIN = (SELECT D.NM_P_MIN FROM DEPART D "
                             "WHERE D.CL_P = VILLES.CL_P)");
    // This step adds no status row of its own; a failure is passed on as 2 and makes the
    // conversion drop the tables it created.
    return maj().ExecuteSql(sql) ? 0 : 2;
}

// The sites come from the parameter table of the product being converted, so only GPM and CHW can
// pass this step. For another product code it returns 2, which ends the conversion.
quint8 TransferSites(const QString& productCode) {
    const int row = TMaj::AddStatusRow(QStringLiteral(" Transfert des informations des sites."));
    // The comparison ignores case: "gpm" and "GPM" select the same table. The error message shows
    // the code as it was received.
    const QString code = productCode.toUpper();
    const bool police = code == QLatin1String("GPM");
    QString select;
    if (police)
        select = QStringLiteral("SELECT * FROM GPM_PARAM ORDER BY ID_COM_PA");
    else if (code == QLatin1String("CHW"))
        select = QStringLiteral("SELECT * FROM GALVORY_PARAM ORDER BY CD_COM_PA");
    quint8 result = 0;
    // No query was chosen, so the row is closed here, before a Reader would run an empty
    // statement.
    if (select.isEmpty()) {
        result = LogErrorWithHint(row, QStringLiteral("La requête de sélection des sites n'a pas "
                                                      "été précisée pour l'application ") +
                                           productCode);
        TMaj::SetRowResult(row, result);
        return result;
    }
    Reader r(select);
    if (!r.ok)
        result = LogErrorWithHint(
            row, QStringLiteral("Erreur lors de la récupération des informations du site."));
    else if (r.eof())
        result = LogWarning(row, QStringLiteral("Aucun site n'a été trouvé"), kCheck);
    for (; r.ok && !r.eof() && result == 0; r.next()) {
        // GPM sites keep the number they had in GPM_PARAM, which must therefore be unique there.
        // CHW sites get new keys, in the order of CD_COM_PA.
        const int key =
            police ? r.integer("ID_COM_PA")
                   : fonctions().NextId(QStringLiteral("VQ_SITE"), QStringLiteral("ID_SITE"));
        // The site code is built from the key, so site 3 gets "S3". MAIL_PA and TXT_HOR_PA are
        // read for GPM only and are stored as empty texts for CHW. The postal code of the town
        // hall has its own field, CP_MA_PA, for CHW, while GPM repeats the one of the town.
        const QVariantList values{
            key,
            QStringLiteral("S") + QString::number(key),
            r.text("NM_V_PA"),
            r.text("NM_COM_PA"),
            r.text("CP_COM_PA"),
            r.text("CD_COM_PA"),
            r.text("CD_DEP_PA"),
            r.text("NM_D_PA"),
            r.text("NM1_MAI_PA"),
            0,
            r.text("NM2_MAI_PA"),
            r.integer("SEXE_MAI"),
            r.text("TEL_PA"),
            r.text("FAX_PA"),
            police ? r.text("MAIL_PA") : QString(),
            r.text("TXT_BAS_PA"),
            police ? r.text("TXT_HOR_PA") : QString(),
            police ? r.text("LOGO_PA") : QString(),
            police ? r.integer("LOGO_LIG1") : 0,
            police ? r.integer("LOGO_COL1") : 0,
            police ? r.integer("LOGO_LIG2") : 0,
            police ? r.integer("LOGO_COL2") : 0,
            police ? r.text("CP_COM_PA") : r.text("CP_MA_PA"),
        };
        if (!maj().Execute(
                QStringLiteral(
                    "INSERT INTO VQ_SITE (ID_SITE, CODE, NOM_COM, TXT_COM, CP_COM, CD_INSEE_COM, "
                    "CD_DEPART, NOM_DEPART, NOM_MAIRE, CIVIL_MAIRE, QUAL_MAIRE, SEXE_MAIRE, "
                    "TEL_MAIRIE, FAX_MAIRIE, MAIL_MAIRIE, TXT_BAS_PAGE, TXT_HORAIRE, LOGO, "
                    "LOGO_L1, LOGO_L2, LOGO_C1, LOGO_C2, CP_MAIRIE ) VALUES (:pParam0, :pParam1, "
                    ":pParam2, :pParam3, :pParam4, :pParam5, :pParam6, :pParam7, :pParam8, "
                    ":pParam9, :pParam10, :pParam11, :pParam12, :pParam13, :pParam14, :pParam15, "
                    ":pParam16, :pParam17, :pParam18, :pParam19, :pParam20, :pParam21, "
                    ":pParam22)"),
                values))
            result = LogErrorWithHint(row, QStringLiteral("Erreur lors de la création du site."));
    }
    TMaj::SetRowResult(row, result);
    return result;
}

// Rebuilds the history with one row per site, completed with the articles and linking words found
// in VILLES and DEPART. The table is emptied first, so a second run replaces the rows and does not
// add to them.
quint8 BuildSiteHistory() {
    const int row = TMaj::AddStatusRow(QStringLiteral(" Historique des sites"));
    trace(QStringLiteral("Historique des sites"));
    indent();
    const QString failed = QStringLiteral("Erreur lors de l'exécution de la requête.");
    // Closes a failed statement with the message, the name of the error file and the engine's own
    // message. It returns 2 for the caller to store in result.
    auto hint = [&] {
        TMaj::AddRowDetail(row, failed);
        TMaj::AddRowDetail(row, QStringLiteral("Consulter le fichier ") + TMaj::ErrorFile() +
                                    QStringLiteral(" pour plus d'information"));
        TMaj::AddEngineMessage(row);
        return quint8(2);
    };
    quint8 result = 0;
    if (!maj().ExecuteSql(QStringLiteral("Delete from VQ_HISTO_SITE")))
        result = hint();
    trace(QStringLiteral("Historique des sites - table historique vidée"));
    // Each entry holds the insert's values from ID_SITE on, in column order: 0 key, 1 town name, 2
    // town text, 3 INSEE code, 4 article, 5 linking word of the town, 6 department code, 7
    // department name, 8 linking word of the department. The lookup below relies on these
    // positions.
    std::vector<QVariantList> sites;
    if (result != 2) {
        Reader r(QStringLiteral("Select ID_SITE, NOM_COM, TXT_COM, CD_INSEE_COM, CD_DEPART, "
                                "NOM_DEPART From VQ_SITE Order by ID_SITE"));
        if (!r.ok)
            result = hint();
        // Places 4, 5 and 8 start empty and are filled by the lookup when it finds the town.
        for (; r.ok && !r.eof(); r.next())
            sites.push_back({r.integer("ID_SITE"), r.text("NOM_COM"), r.text("TXT_COM"),
                             r.text("CD_INSEE_COM"), QString(), QString(), r.text("CD_DEPART"),
                             r.text("NOM_DEPART"), QString()});
        trace(QStringLiteral("Historique des sites - ") + QString::number(sites.size()) +
              QStringLiteral(" enregistrement(s) trouvé(s)"));
    }
    for (QVariantList& s : sites) {
        // The codes and names are fixed-width texts: SQLite keeps their padding blanks in
        // comparisons where the other engines ignore them, so both sides are compared trimmed.
        const QString lookup = QStringLiteral(
            "SELECT V.ART_V, V.CHA_V, D.CHA_P FROM VILLES V, DEPART D WHERE "
            "V.CL_P = D.CL_P AND RTRIM(V.NM_V) = UPPER(:pParam0) AND RTRIM(V.CODE_DEP) = "
            ":pParam1 AND RTRIM(D.CD_INS_P) = :pParam2 AND V.CD_INS_V = :pParam3");
        trace(QStringLiteral("Historique des sites - Recherche des charnières et article : ") +
              lookup);
        // The department code is bound twice, once for the town and once for the department. The
        // INSEE code is stored as text but compared as a number, so "075" is looked up as 75, and
        // a text that is not a number as 0.
        Reader r(lookup, {s[1], s[6], s[6], s[3].toString().toInt()});
        // A town that is not found, or a lookup that fails, is not an error: the site still gets
        // its history row, with the article and the linking words left empty. If several towns
        // match, the first row read is used.
        if (r.ok && !r.eof()) {
            s[4] = r.text("ART_V");
            s[5] = r.text("CHA_V");
            s[8] = r.text("CHA_P");
        }
    }
    int n = 0;
    for (const QVariantList& s : sites) {
        if (result == 2 && n == 0)
            break;
        // The counter is also the key of the history row, so the first site gets 1 and the second
        // 2. This works because the table was emptied at the start.
        ++n;
        trace(QStringLiteral("Historique des sites - #") + QString::number(n) +
              QStringLiteral(" - ") + s[0].toString() + QStringLiteral(" - ") + s[1].toString() +
              QStringLiteral(" - ") + s[7].toString());
        QVariantList values{n};
        values << s;
        if (!maj().Execute(QStringLiteral("Insert into VQ_HISTO_SITE (ID_HISTO_SITE, ID_SITE, "
                                          "NOM_COM, TXT_COM, CD_INSEE_COM, ART_COM, CHA_COM, "
                                          "CD_DEPART, NOM_DEPART, CHA_DEPART) values (:pParam0, "
                                          ":pParam1, :pParam2, :pParam3, :pParam4, :pParam5, "
                                          ":pParam6, :pParam7, :pParam8, :pParam9)"),
                           values))
            result = hint();
    }
    // A partly filled history is not kept: after an error the table is emptied again, and 2 is
    // still returned.
    if (result == 2) {
        maj().ExecuteSql(QStringLiteral("Delete from VQ_HISTO_SITE"));
        trace(QStringLiteral("Historique des sites - Erreur - table vidée"));
    }
    unindent();
    trace(QStringLiteral("Historique des sites - Création historique terminée"));
    TMaj::SetRowResult(row, result);
    return result;
}

// Fills VQ_ELEMENTS for each application of VQ_APPLI, so TransferApplications must have run. The
// groups created later find their rights by the codes written here.
quint8 ConvertApplicationRights() {
    const int row =
        TMaj::AddStatusRow(QStringLiteral(" Conversion des droits d'accès des applications."));
    quint8 result = 0;
    Reader apps(QStringLiteral("SELECT * FROM VQ_APPLI"));
    if (!apps.ok)
        result = LogErrorWithHint(
            row, QStringLiteral("Erreur lors de la récupération de la liste des applications."));
    else if (apps.eof())
        result = LogWarning(row, QStringLiteral("Aucune application n'a été récupérée."), kCheck);
    QList<QPair<QString, int>> products;
    for (; apps.ok && !apps.eof(); apps.next())
        products << qMakePair(apps.text("CODE"), apps.integer("ID_APPLI"));
    // The order of the products decides which of them gets the lower element keys.
    sortByCode(products, [](const QPair<QString, int>& p) { return p.first; });
    for (const auto& product : products) {
        if (result != 0)
            break;
        const int key = product.second;
        const QString& code = product.first;
        if (key <= 0)
            continue;
        // GDA takes the fixed list above and its rows in ELEMENTS are not read;
        // CreateGroupFromOldRights translates its older codes through GetRightsMapping.
        if (code == QLatin1String("GDA")) {
            for (const FixedRight& r : kAccessRights)
                result = TMaj::CombineResults(
                    result, maj().AddRightWithId(QLatin1String(r.code), QStringLiteral("1"),
                                                 QString::fromUtf8(r.name),
                                                 QString::fromUtf8(r.description), key));
            continue;
        }
        // "_" is a wildcard of LIKE: escaped, so that KMB does not also match KMBP_ rights.
        const QString pattern = maj().LikePrefix(code + u'_') + u'%';
        Reader rights(QStringLiteral("SELECT * FROM ELEMENTS WHERE ") +
                          maj().CaseSensitiveLikeParam(QStringLiteral("APPLI_NI"),
                                                       QStringLiteral("pParam0"), pattern) +
                          QStringLiteral(" ORDER BY APPLI_NI"),
                      {pattern});
        if (!rights.ok) {
            result = LogErrorWithHint(
                row, QStringLiteral("Erreur lors de la récupération de la liste des droits."));
            break;
        }
        struct OldRight {
            QString code, name, description;
        };
        QList<OldRight> olds;
        for (; !rights.eof(); rights.next())
            olds << OldRight{rights.text("APPLI_NI"), rights.text("DES_NI"),
                             rights.text("DESC_NI")};
        // Of the rows of one code, the same one is kept on every engine.
        std::stable_sort(olds.begin(), olds.end(), [](const OldRight& a, const OldRight& b) {
            if (a.code != b.code)
                return codeBefore(a.code, b.code);
            if (a.name != b.name)
                return codeBefore(a.name, b.name);
            return codeBefore(a.description, b.description);
        });
        // The list is sorted by code, so duplicates follow each other and comparing with the last
        // code is enough. The first one is kept, which is the one with the lowest name and then
        // the lowest description.
        QString previous;
        // The highest key is read once: each insert that follows is the only one in between, so
        // the next key is the last one plus one. A script-only run counts its own keys.
        const bool scriptOnly = Services().ScriptOnly && Services().ScriptOnly();
        // Starts again at 0 for each product, so the highest key is read once more and takes in
        // the rights that the previous products added.
        int next = 0;
        for (const OldRight& o : olds) {
            if (result != 0)
                break;
            const QString& old = o.code;
            if (old == previous)
                continue;
            previous = old;
            // The product prefix is removed and the rest is kept whole: "KMB_0100" gives "0100"
            // and "KMB_A_B" gives "A_B". A code that ends right after its prefix has no right to
            // name and is skipped.
            const QString right = old.section(u'_', 1);
            if (right.isEmpty())
                continue;
            // If NextId returns 17 for the first right, the following ones take 18, 19 and so on
            // without a query. Another insert into VQ_ELEMENTS inside this loop would break the
            // count.
            const int id = scriptOnly || next == 0
                               ? fonctions().NextId(QStringLiteral("VQ_ELEMENTS"),
                                                    QStringLiteral("ID_ELEMENT"))
                               : next;
            next = id + 1;
            if (!maj().Execute(QStringLiteral("INSERT INTO VQ_ELEMENTS (ID_ELEMENT, ID_APPLI, "
                                              "NOM, CODE, FONCTION) VALUES ( :pParam0, :pParam1, "
                                              ":pParam2, :pParam3, :pParam4 )"),
                               {id, key, o.name, right, o.description}))
                result = LogErrorWithHint(
                    row, QStringLiteral("Erreur lors de la création du droit d'accès '") + right +
                             QStringLiteral("' pour l'application : '") + code +
                             QStringLiteral("'."));
        }
    }
    TMaj::SetRowResult(row, result);
    return result;
}

// Creates the group's row, then its rights. The group code has the form product_name, for example
// "GPM_ADMIN". On an error after the first insert the group's row stays in the table: the caller
// has to treat -1 as a failure of the whole step.
int CreateGroupFromOldRights(const QString& groupCode, QString& error) {
    error.clear();
    const QString product = groupCode.section(u'_', 0, 0);
    // Everything after the first underscore belongs to the name, so a group name may itself
    // contain underscores.
    const QString name = groupCode.section(u'_', 1);
    const int key = fonctions().NextId(QStringLiteral("VQ_GROUPES"), QStringLiteral("ID_GROUP"));
    if (!maj().Execute(QStringLiteral("INSERT INTO VQ_GROUPES (ID_GROUP, CODE, NOM) VALUES "
                                      "(:pParam0, :pParam1, :pParam2)"),
                       {key, groupCode,
                        QStringLiteral("Groupe '") + name + QStringLiteral("' ( Appli : ") +
                            product + QStringLiteral(" )")})) {
        error = QStringLiteral("Erreur lors de la création du groupe : '") + groupCode +
                QStringLiteral("'.");
        return -1;
    }
    // A group gets the rights of its own product only. The underscore is part of the prefix, so a
    // KMB group does not pick up rights that start with KMBP_.
    const QString pattern = maj().LikePrefix(product + u'_') + u'%';
    Reader r(QStringLiteral("SELECT DISTINCT EL_GR FROM GROUPES WHERE GR_GR = :pParam0 AND ") +
                 maj().CaseSensitiveLikeParam(QStringLiteral("EL_GR"), QStringLiteral("pParam1"),
                                              pattern) +
                 QStringLiteral(" ORDER BY EL_GR"),
             {groupCode, pattern});
    if (!r.ok) {
        error = QStringLiteral("Erreur lors de la récupération des droits pour le groupe '") +
                groupCode + QStringLiteral("'.");
        return -1;
    }
    // A group without rights is valid; its key is returned so that users can still be attached to
    // it.
    if (r.eof())
        return key;
    QString listError;
    // Called for its effect on the cache: applications.key just below reads the entries that this
    // call loads.
    GetApplicationList(listError);
    // The CFG rights were taken over by the access-rights product, so a CFG group looks for its
    // elements under GDA. The pattern above still uses CFG, since that is the prefix in the older
    // table.
    const int productKey =
        applications.key(product == QLatin1String("CFG") ? QStringLiteral("GDA") : product);
    // Right code to element key for this product, read once so that the loop below needs no query
    // per right.
    QHash<QString, int> elements;
    for (const QString& e : GetApplicationRights(productKey, listError))
        elements.insert(e.section(u'=', 0, 0), e.section(u'=', 1).toInt());
    // Elements already given to this group. GDA_0104 and GDA_0105 both lead to 0204 and 0304,
    // which would otherwise be inserted twice.
    QList<int> granted;
    for (; !r.eof(); r.next()) {
        const QString old = r.text("EL_GR");
        // A code without a mapping falls back to itself minus the prefix: "KMB_0100" looks for
        // "0100", the form in which ConvertApplicationRights stored it. "GDA_0103" is mapped and
        // gives 0203 and 0303.
        const QStringList targets = GetRightsMapping().value(old, {old.section(u'_', 1)});
        for (const QString& target : targets) {
            // A code missing from the hash gives 0, and the right is then skipped without an
            // error. This happens when the group refers to a right that was not converted for the
            // product.
            const int element = elements.value(target);
            if (element == 0 || granted.contains(element))
                continue;
            if (!maj().Execute(QStringLiteral("INSERT INTO VQ_DRT_GROUPES (ID_GROUP, ID_ELEMENT) "
                                              "VALUES (:pParam0, :pParam1)"),
                               {key, element})) {
                error = QStringLiteral("Erreur lors de l'ajout du droit ") + target +
                        QStringLiteral(" au groupe : '") + groupCode + QStringLiteral("'.");
                return -1;
            }
            granted << element;
        }
    }
    return key;
}

// Copies the rights of a group to a user as individual rights. It reads VQ_DRT_GROUPES, so the
// group must have been created beforehand; an unknown group code selects no row and counts as
// done.
QString AddGroupRightsToUser(const QString& groupCode, int userKey) {
    if (userKey <= 0)
        return {};
    // The NOT IN part leaves out rights that the user already holds, which happens when two of the
    // user's groups share a product. The cast gives the bound key a type: as a bare parameter in a
    // select list it has none, and PostgreSQL would take it as text. The user key is bound twice,
    // as pParam0 and pParam2.
    if (!maj().Execute(
            QStringLiteral("INSERT INTO VQ_DRT_UTILIS (ID_UTILIS, ID_ELEMENT) SELECT DISTINCT "
                           "CAST(:pParam0 AS INTEGER), DG.ID_ELEMENT FROM VQ_DRT_GROUPES DG, "
                           "VQ_GROUPES G WHERE DG.ID_GROUP = G.ID_GROUP AND G.CODE = :pParam1 "
                           "AND DG.ID_ELEMENT NOT IN (SELECT DU.ID_ELEMENT FROM VQ_DRT_UTILIS DU "
                           "WHERE DU.ID_UTILIS = :pParam2)"),
            {userKey, groupCode, userKey}))
        return QStringLiteral("Erreur lors de l'ajout des droits individuels du groupe '") +
               groupCode + QStringLiteral("' pour un utilisateur.");
    return {};
}

// Creates the groups first, then the users, who need the group keys. Each stage runs only while
// result is 0, so a warning such as no group to migrate also leaves the users untransferred.
quint8 TransferUsers(const QString& productCode) {
    const int row =
        TMaj::AddStatusRow(QStringLiteral(" Transfert des informations des utilisateurs."));
    quint8 result = 0;
    // Older group code to new key, filled as the groups are created and used below to find a
    // user's main group.
    QHash<QString, int> groupKeys;
    {
        Reader r(QStringLiteral("SELECT distinct GR_GR FROM GROUPES"));
        if (!r.ok)
            result = LogErrorWithHint(
                row, QStringLiteral("Erreur lors de la récupération des groupes de droits."));
        else if (r.eof())
            result = LogWarning(row, QStringLiteral("Il n'y a aucun groupe à migrer."), kCheck);
        QStringList codes;
        for (; r.ok && !r.eof(); r.next())
            codes << r.text("GR_GR");
        // Groups get their keys in code order, in the same way as the other converted rows.
        std::stable_sort(codes.begin(), codes.end(), codeBefore);
        // Each group reads its rights by its code: without an index for the pass, each read
        // goes through the whole table, whose rows grow with the groups.
        TWorkIndexes runIndex(maj());
        // With a single group the table is read once, and building an index would also have to
        // read it, so the index is made from two groups on.
        if ((maj().Kind() == ado::tbSQLite || maj().Kind() == ado::tbPostGre) && codes.size() > 1)
            runIndex.Add(QStringLiteral("IDX_MAJ_GROUPES_GR"), QStringLiteral("GROUPES"),
                         QStringLiteral("GR_GR"));
        for (const QString& code : codes) {
            if (result != 0)
                break;
            QString error;
            const int key = CreateGroupFromOldRights(code, error);
            if (key < 0)
                result = LogErrorWithHint(row, error);
            else
                groupKeys.insert(code, key);
        }
    }
    int site = 0;
    if (result == 0)
        result = defaultSite(row, site);
    QString listError;
    // Loads the list only if a site was found. The error text therefore stays empty when the step
    // has already failed, and the test that follows adds no second message.
    const QStringList list =
        result == 0 && site > 0 ? GetApplicationList(listError) : QStringList();
    if (result == 0 && site > 0 && !listError.isEmpty())
        result = LogErrorWithHint(row, listError);
    // Users have to be attached to a site. The older table is not asked for one: each of them gets
    // the first site found by defaultSite.
    if (result == 0 && site > 0) {
        Reader r(QStringLiteral("SELECT * FROM UTILIS ORDER BY N_UT"));
        if (!r.ok)
            result = LogErrorWithHint(row, QStringLiteral("Erreur lors de la récupération des "
                                                          "informations des utilisateurs."));
        else if (r.eof())
            result = LogWarning(row, QStringLiteral("Aucun utilisateur n'a été trouvé."), kCheck);
        const QString product = productCode.toUpper();
        struct OldUser {
            QString code, name, rights, password;
            int profile;
        };
        QList<OldUser> users;
        for (; r.ok && !r.eof(); r.next())
            users << OldUser{r.text("N_UT"), r.text("NM_UT"), r.text("DR_UT"), r.text("PASSW_UT"),
                             r.integer("PROFIL_UT")};
        sortByCode(users, [](const OldUser& u) { return u.code; });
        for (const OldUser& user : users) {
            if (result != 0)
                break;
            const QString& code = user.code;
            const QString& name = user.name;
            // Profiles are not carried over for CHW; the 0 is written as Null in the insert, as it
            // is for a user of another product without a profile.
            const int profile = product == QLatin1String("CHW") ? 0 : user.profile;
            // "GPM=ADMIN,CHW=USERS": product code -> group name.
            QList<QPair<QString, QString>> groups;
            // Items without an equals sign are ignored, and blanks around the code and the name
            // are removed.
            for (const QString& item : user.rights.split(u',', Qt::SkipEmptyParts))
                if (item.contains(u'='))
                    groups << qMakePair(item.section(u'=', 0, 0).trimmed(),
                                        item.section(u'=', 1).trimmed());
            trace(QStringLiteral("nom = ") + name);
            QString mainGroup;
            // Joins product and group name into the form used by GR_GR: with the example above,
            // asking for GPM gives "GPM_ADMIN". An empty text means that the user has no group for
            // that product. If a product appears twice, the first item is used.
            auto groupOf = [&](const QString& p) {
                for (const auto& g : groups)
                    if (g.first == p)
                        return g.first + u'_' + g.second;
                return QString();
            };
            // The group for the product being converted comes first. If the user has none there,
            // the applications are tried in code order: with "GPM=ADMIN,CHW=USERS" and neither
            // chosen directly, CHW is met first and gives "CHW_USERS".
            mainGroup = groupOf(productCode);
            for (int i = 0; mainGroup.isEmpty() && i < list.size(); ++i)
                mainGroup = groupOf(list[i].section(u'=', 0, 0));
            // Gives 0 when no main group was found or when its code has no row in GROUPES; the
            // user is then stored with a Null group.
            const int groupKey = groupKeys.value(mainGroup);
            const int key =
                fonctions().NextId(QStringLiteral("VQ_UTILIS"), QStringLiteral("ID_UTILIS"));
            // The stored password form is copied as it is.
            if (!maj().Execute(QStringLiteral("INSERT INTO VQ_UTILIS (ID_UTILIS, ID_SITE, CODE, "
                                              "NOM, ") +
                                   passwordColumn() +
                                   QStringLiteral(", ID_PROFIL, ID_GROUP ) VALUES ( :pParam0, "
                                                  ":pParam1, :pParam2, :pParam3, :pParam4, "
                                                  ":pParam5, :pParam6 )"),
                               {key, site, code, name, user.password,
                                profile > 0 ? QVariant(profile) : QVariant(),
                                groupKey > 0 ? QVariant(groupKey) : QVariant()})) {
                result = LogErrorWithHint(row, QStringLiteral("Erreur lors de la création de "
                                                              "l'utilisateur : ") +
                                                   code + u'.');
                break;
            }
            // A user row can hold one group. The main one is linked through ID_GROUP, and the
            // rights of the others are copied to the user one by one, so that nothing granted
            // through them is lost. The user's row must exist before this loop, since it uses its
            // key.
            for (const auto& g : groups) {
                const QString groupCode = g.first + u'_' + g.second;
                if (groupCode == mainGroup)
                    continue;
                const QString error = AddGroupRightsToUser(groupCode, key);
                if (!error.isEmpty())
                    result = LogErrorWithHint(row, error);
            }
        }
    }
    TMaj::SetRowResult(row, result);
    return result;
}

// Copies the activity journal of GPM and CHW. Applications, sites and users must have been
// transferred, because the older rows are joined to their new keys.
quint8 TransferJournal() {
    const int row =
        TMaj::AddStatusRow(QStringLiteral(" Transfert des informations du journal d'activités."));
    maj().SetRowProgress(row, 0);
    trace(QStringLiteral("SELECT ID_SITE FROM VQ_SITE ORDER BY ID_SITE"));
    int site = 0;
    // The older rows carry no site that is read here, so the whole journal is attached to the
    // first one.
    quint8 result = defaultSite(row, site);
    trace(QStringLiteral("idsite ") + QString::number(site));
    if (result == 0 && site > 0) {
        QString error;
        const QStringList list = GetApplicationList(error);
        if (!error.isEmpty())
            result = LogErrorWithHint(row, error);
        for (const QString& entry : list) {
            if (result != 0)
                break;
            const QString code = entry.section(u'=', 0, 0).toUpper();
            const bool police = code == QLatin1String("GPM");
            // The journals of other applications in the list are passed over without a message.
            if (!police && code != QLatin1String("CHW"))
                continue;
            const QString appCode = maj().Kind() == tbOracle ? QStringLiteral("trim(A.CODE)")
                                                             : QStringLiteral("A.CODE");
            // The inner join decides what is kept: a journal line whose user or application has no
            // row in the shared tables is not transferred, and no error is reported for it. User
            // names are matched without regard to case or outer blanks. TYPE_JRN and OWNER_ID are
            // asked for with GPM only, so the CHW query does not depend on these columns.
            Reader r(QStringLiteral("SELECT A.ID_APPLI, U.ID_UTILIS, J.POSTE, J.DATES, J.HEURES, "
                                    "J.ACTION, J.LIBAVANT, J.LIBAPRES, J.DOSSIER, J.RUBRIQUE") +
                         (police ? QStringLiteral(", J.TYPE_JRN, J.OWNER_ID") : QString()) +
                         QStringLiteral(" FROM JOURNAL J, VQ_APPLI A, VQ_UTILIS U WHERE J.APPLI "
                                        "= ") +
                         appCode +
                         QStringLiteral(" AND UPPER(trim(J.UTILISATEUR)) = UPPER(U.CODE) AND "
                                        "A.ID_APPLI = :pParam0 ORDER BY J.DATES, J.HEURES"),
                     {entry.section(u'=', 1).toInt()});
            if (!r.ok) {
                result = LogErrorWithHint(row, QStringLiteral("Erreur lors de la récupération des "
                                                              "informations du journal "
                                                              "d'activités."));
                break;
            }
            const int count = r.q.RecordCount;
            trace(QStringLiteral("nb journal ") + QString::number(count));
            for (int n = 1; !r.eof() && result == 0; r.next(), ++n) {
                if (count > 0)
                    maj().SetRowProgress(row, (n + 1) * 90 / count);
                // The order of the values follows the new columns and not the older ones: RUBRIQUE
                // goes last, into DESCR, and DOSSIER comes before the two labels. For CHW the
                // journal type and the owner are stored as empty texts. A failed insert ends the
                // loop through its condition.
                if (!maj().Execute(
                        QStringLiteral("INSERT INTO VQ_JOURNAL (ID_UTILIS, ID_APPLI, ID_SITE, "
                                       "MACHINE, DT_ACTION, HR_ACTION, TYPE_ACTION, DOSSIER, "
                                       "LBL_AVT, LBL_APR, TYPE_JRN, OWNER_ID, DESCR) VALUES "
                                       "(:pParam0, :pParam1, :pParam2, :pParam3, :pParam4, "
                                       ":pParam5, :pParam6, :pParam7, :pParam8, :pParam9, "
                                       ":pParam10, :pParam11, :pParam12 )"),
                        {r.integer("ID_UTILIS"), r.integer("ID_APPLI"), site, r.text("POSTE"),
                         r.text("DATES"), r.text("HEURES"), r.text("ACTION"), r.text("DOSSIER"),
                         r.text("LIBAVANT"), r.text("LIBAPRES"),
                         police ? r.text("TYPE_JRN") : QString(),
                         police ? r.text("OWNER_ID") : QString(), r.text("RUBRIQUE")}))
                    result = LogErrorWithHint(row, QStringLiteral("Erreur lors de l'écriture "
                                                                  "d'une ligne du journal "
                                                                  "d'activités."));
            }
        }
    }
    // The bar is completed on failure too; the outcome is shown by the row's result.
    maj().SetRowProgress(row, 100);
    TMaj::SetRowResult(row, result);
    return result;
}

// Has to run before the shared tables are created. If it were called later they would all exist,
// nothing would be noted, and a failed conversion would leave its tables behind. The former list
// is cleared first, so that nothing from an earlier conversion is dropped.
void NoteSharedTablesBeforeCreation() {
    createdTables.clear();
    for (const char* t : kSharedTables)
        if (!maj().TableExists(QLatin1String(t)))
            createdTables << QLatin1String(t);
}

// Runs the steps in order and stops at the first one that returns 2, after dropping the tables
// noted by NoteSharedTablesBeforeCreation. A warning (1) does not stop it.
quint8 ConvertOldAccessRights(const QString& productCode) {
    if (productCode.isEmpty())
        return 0;
    // The application list belongs to this database's conversion.
    applications = ApplicationList();
    using Step = std::function<quint8()>;
    // The order carries dependencies: the history and the users need the sites, the rights need
    // the applications, the groups made by TransferUsers need the rights, and the journal needs
    // the users. The lambdas hold productCode by reference, which is valid because they run within
    // this call.
    const Step steps[] = {
        [] { return ClearAccessRightsTables(); },
        [&] { return TransferApplications(productCode); },
        [] { return FillTownDepartmentNames(); },
        [&] { return TransferSites(productCode); },
        [] { return BuildSiteHistory(); },
        [] { return ConvertApplicationRights(); },
        [&] { return TransferUsers(productCode); },
        [] { return TransferJournal(); },
    };
    quint8 result = 0;
    for (const Step& step : steps) {
        result = step();
        // The result of the drop is not used: the conversion has failed whether or not the tables
        // could be removed.
        if (result == 2) {
            DropCreatedSharedTables();
            return 2;
        }
    }
    return result;
}

// Drops, in the order of the full drop, only the shared tables this conversion created; one
// that was there before the conversion is left in place.
quint8 DropCreatedSharedTables() {
    const int row = TMaj::AddStatusRow(QStringLiteral(" Suppression des tables VQ_xxx."));
    quint8 result = 0;
    // Walks the fixed list and not createdTables, so that the drop order stays explicit here.
    for (const char* table : kSharedTables) {
        if (!createdTables.contains(QLatin1String(table)))
            continue;
        // The first table that cannot be dropped ends the loop, and the ones after it stay in the
        // database. This is reported as a warning, since the error that led here has already been
        // shown.
        if (maj().DropTable(QLatin1String(table)) == 2) {
            result = 1;
            break;
        }
    }
    TMaj::SetRowResult(row, result);
    return result;
}

} // namespace dbupgrade
