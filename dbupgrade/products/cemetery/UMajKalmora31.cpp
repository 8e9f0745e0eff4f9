// Step to version 31 of the cemetery updater with its data conversions.
#include "UCimSql.h"
#include "UConnexion.h"
#include "UDbType.h"
#include "UExh.h"
#include "UMajKalmora.h"
#include "UMajMainMenu.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UTable.h"
#include "UTableList.h"

#include <unordered_map>

namespace dbupgrade {

namespace {

// The result is a run of digits with at most a leading minus, which is why the conversions below
// can join these numbers straight into their SQL text.
QString n(int v) {
    return QString::number(v);
}
// Code passed to AddRightToOwnGroups along with the code of each right that the step adds.
const QString admin = QStringLiteral("CIM_ADMIN");

using Columns = std::vector<std::pair<const char*, QString>>;

// One entry of the desk. Id is more than a position: the profile text written at the end of the
// desk block in UpdateToVersion31 refers to entries by this number, so renumbering one here means
// changing that text too. Caption holds accented UTF-8 text and is decoded with fromUtf8, while
// Resource is plain ASCII and goes through fromLatin1.
struct DeskItem {
    int Id;
    const char* Caption;
    const char* Resource;
};

// The desk items of the launcher panel written by version 31 (there is no item 12).
const std::vector<DeskItem>& deskItems() {
    // Built on the first call and kept for the life of the program, so the reference returned
    // stays valid for callers that loop over it.
    static const std::vector<DeskItem> items = {{0, "Emplacements", "futuregrave"},
                                                {1, "Concessions", "contract"},
                                                {2, "Défunts", "defunct"},
                                                {3, "Inhumations", "inexhumation"},
                                                {4, "Facturation", "invoices"},
                                                {5, "Travaux", "atwork"},
                                                {6, "Liste des opérations", "printedlist"},
                                                {7, "Demandes de concession", "paperform"},
                                                {8, "Procédures de reprise", "brokentomb"},
                                                {9, "Ossuaires", "bonesset"},
                                                {10, "Caveaux Provisoires", "dottedcoffin"},
                                                {11, "Bilan annuel", "report"},
                                                {13, "Gestion des requêtes", "printer"},
                                                {14, "Droits d'accès", "accessrights"},
                                                {15, "querydesk", "dbsearch"},
                                                {16, "Journal d'activités", "logscreen"},
                                                {17, "Zavid", "eurosafe"},
                                                {18, "Courriers", "enveloppe"},
                                                {19, "Nomenclature", "invoicelabels"},
                                                {20, "Espaces de dispersion", "garden"},
                                                {21, "Agenda des exhumations", "exhumationsagenda"},
                                                {22, "Agenda des inhumations", "inhumationsagenda"},
                                                {23, "Ma commune", "cityparams"},
                                                {24, "Codes et libellés", "labelswindow"},
                                                {25, "Modèles de documents", "templates"},
                                                {26, "Ressources géographiques", "geolayers"},
                                                {27, "Paramètres", "gears"},
                                                {28, "Changer le mot de passe", "password"}};
    return items;
}

} // namespace

// Creates the three KMB_ tables that do not exist yet, from the descriptions in defs. A table
// already present is left as it stands: its columns are not compared with the description, so a
// column added to defs later would not reach it. The outcome is combined into the caller's r, and
// the same value is returned.
quint8 TMajKalmora::CreateKioskTables(quint8& r) {
    // Description of one table. The order of Cols matters: the creation loop gives NOT NULL to the
    // first column and to no other, so the column named by KeyColumn has to come first for the
    // primary key to be accepted.
    struct Def {
        const char* Name;
        Columns Cols;
        const char* Key;
        const char* KeyColumn;
    };
    const QString v255 = TdbType::VarCharType(255);
    const std::vector<Def> defs = {{"KMB_PROFIL",
                                    {{"ID_P", TdbType::NumberType(10)},
                                     {"NOM_P", v255},
                                     {"MODE_CONNECTE_P", TdbType::NumberType(1)},
                                     {"SOURCE_P", v255},
                                     {"USER_P", v255},
                                     {"PWD_P", v255},
                                     {"BASE_P", v255},
                                     {"SCHEMA_P", v255},
                                     {"REP_STOCKAGE_P", TdbType::LongVarCharType()},
                                     {"AFFICHE_ECHUE", TdbType::NumberType(1)},
                                     {"STOCKAGE_HB", TdbType::NumberType(1)},
                                     {"REP_STOCKAGE_HB", TdbType::LongVarCharType()}},
                                    "PK_KMB_PROFIL",
                                    "ID_P"},
                                   {"KMB_CONTACT",
                                    {{"ID_C", TdbType::NumberType(10)},
                                     {"NOM_C", v255},
                                     {"ADR_C", v255},
                                     {"TEL_C", v255},
                                     {"FAX_C", v255},
                                     {"MAIL_C", v255},
                                     {"WEB_C", v255},
                                     {"ID_P", TdbType::NumberType(10)}},
                                    "PK_KMB_CONTACT",
                                    "ID_C"},
                                   {"KMB_INFOS",
                                    {{"ID_I", TdbType::NumberType(10)},
                                     {"NUM_PAGE_I", TdbType::NumberType(10)},
                                     {"RTF_I", TdbType::LongVarCharType()},
                                     {"ID_P", TdbType::NumberType(10)}},
                                    "PK_KMB_INFOS",
                                    "ID_I"}};
    for (const Def& d : defs) {
        const QString name = QString::fromLatin1(d.Name);
        if (!TableExists(name)) {
            TTable t(name);
            // True for the first column only, the one that becomes the primary key, as with ID_P
            // in KMB_PROFIL. The columns after it accept null.
            bool first = true;
            for (const auto& [c, type] : d.Cols) {
                if (first)
                    t.AddColumnConstraint(QString::fromLatin1(c), type,
                                          QStringLiteral(" NOT NULL"));
                else
                    t.AddColumn(QString::fromLatin1(c), type);
                first = false;
            }
            t.SetStorage(QStringLiteral("128K"), QStringLiteral("64K"), QStringLiteral("0"));
            Combine(r, CreateTable(t));
            Combine(r, AddPrimaryKey(name, QString::fromLatin1(d.KeyColumn),
                                     QString::fromLatin1(d.Key)));
        }
        // Counted for a table that was already there as well, so the three tables add the same
        // amount of progress on each run.
        Progress(r, 5);
    }
    return r;
}

// ---- data conversions of version 31 ----

quint8 TMajKalmora::ImportProcedurePersons() {
    cim::Transaction tx(RunConnexion());
    quint8 r = 0;
    // Next value for CD_E. It continues after the highest key present: with a maximum of 40, a
    // procedure holding both persons takes 41 for AD_ and 42 for M_, and the next procedure starts
    // at 43.
    int key = 1;
    {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("select max(CD_E) as MAXPERSSUP from KM_PERSSUP"));
        q.ShowErrors = false;
        if (cim::Run(q) && !q.Eof())
            key = cim::ToInt(q.FieldValue(QStringLiteral("MAXPERSSUP"))) + 1;
    }
    TRequete q(RunConnexion());
    q.SetSql(QStringLiteral(
        "select CD_R, CD_C, AD_QUAL_R, AD_NOM_R, AD_JF_R, AD_USA_R, AD_PREN_R, AD_NUMRUE_R, "
        "AD_RUE1_R, AD_RUE2_R, AD_CP_R, AD_VILLE_R, AD_LIEN_R, M_QUAL_R, M_NOM_R, M_JF_R, "
        "M_USA_R, M_PREN_R, M_NUMRUE_R, M_RUE1_R, M_RUE2_R, M_CP_R, M_VILLE_R, M_LIEN_R from "
        "KM_REPRISE order by CD_R"));
    q.ShowErrors = false;
    // No read waits for these rows: sent by groups before the transaction ends.
    TRepairWrites writes(this, true);
    // The columns are named: the import does not depend on the table's column order.
    const QString columns = QStringLiteral(
        "CD_E, CD_C, LIEN_E, QUAL_E, NOM_E, PREN_E, NOM_JF_E, NOM_USA_E, NUM_RUE_E, RUE1_E, "
        "RUE2_E, CP_E, VILLE_E, ORDRE_E, MAIL_E, NUMTEL_E, NUM_MOBILE_E, REPRESENTANT_E, "
        "AYANTDROIT_E, MANDATAIRE_E, DECEDE_E, SITFAM_E");
    // One placeholder for each of the 22 names in columns, from :b0 to :b21. Adding a column means
    // changing this count, the list of names, the values row and the literal insert further down
    // together.
    QStringList places;
    for (int i = 0; i < 22; ++i)
        places << QStringLiteral(":b") + n(i);
    // This text is identical for each person, since the key and the flags are placeholders here,
    // whereas the statement built in the loop carries them as literals.
    const QString shape = QStringLiteral("insert into KM_PERSSUP (") + columns +
                          QStringLiteral(") values (") + places.join(QStringLiteral(", ")) + u')';
    // The person columns emptied once imported.
    TColumnValues cleared;
    // Pairs the two prefixes with eleven suffixes, which gives the 22 columns that the update
    // below sets. QUAL_R is a number and is reset to 0, the others to empty text. The list and the
    // literal update must name the same columns with the same values.
    for (const char* who : {"AD_", "M_"})
        for (const char* c : {"LIEN_R", "QUAL_R", "NOM_R", "PREN_R", "JF_R", "USA_R", "NUMRUE_R",
                              "RUE1_R", "RUE2_R", "CP_R", "VILLE_R"})
            cleared.emplace_back(QString::fromLatin1(who) + QString::fromLatin1(c),
                                 qstrcmp(c, "QUAL_R") == 0 ? QVariant(0)
                                                           : QVariant(QStringLiteral("")));
    // The person columns are dropped after this import: a read that fails must stop the drop.
    if (!cim::Run(q)) {
        r = 2;
    } else {
        for (; !q.Eof(); q.Next()) {
            // AD_ comes before M_, so within one procedure the AD_ person gets the lower key.
            for (const char* who : {"AD_", "M_"}) {
                const QString p = QString::fromLatin1(who);
                // Reads one person column as trimmed text, adding the current prefix: v("NOM_R")
                // reads AD_NOM_R on the first pass and M_NOM_R on the second. A name made only of
                // spaces therefore counts as empty.
                auto v = [&](const char* c) {
                    return q.FieldValue(p + QString::fromLatin1(c)).toString().trimmed();
                };
                // The name decides whether there is a person at all. Without one, no row is
                // written and no key is used, though the other columns under that prefix are still
                // emptied by the update that follows.
                if (v("NOM_R").isEmpty())
                    continue;
                // The prefix becomes a pair of opposite flags: an AD_ person is stored with
                // AYANTDROIT_E = 1 and MANDATAIRE_E = 0, an M_ person with 0 and 1.
                const bool entitled = p == u"AD_";
                const int cdC = cim::ToInt(q.FieldValue(QStringLiteral("CD_C")));
                // The order is significant although the parameters are named: these values are
                // also appended by position to the row for shape, so they must follow columns from
                // CD_C to VILLE_E.
                const std::vector<std::pair<QString, QVariant>> params = {
                    {"pCD_C", cdC},
                    {"pLIEN", v("LIEN_R")},
                    {"pQUAL", cim::ToInt(v("QUAL_R"))},
                    {"pNOM", v("NOM_R")},
                    {"pPREN", v("PREN_R")},
                    {"pJF", v("JF_R")},
                    {"pUSA", v("USA_R")},
                    {"pNUMRUE", v("NUMRUE_R")},
                    {"pRUE1", v("RUE1_R")},
                    {"pRUE2", v("RUE2_R")},
                    {"pCP", v("CP_R")},
                    {"pVILLE", v("VILLE_R")}};
                // Row for the positional form: the key, the twelve parameters, then nine fixed
                // values, which makes the 22 that shape expects.
                QVariantList values{key};
                for (const auto& [name, value] : params)
                    values << value;
                const QString none = QStringLiteral("");
                // In column order: ORDRE_E, the three empty texts for MAIL_E, NUMTEL_E and
                // NUM_MOBILE_E, REPRESENTANT_E, the two flags that depend on the prefix, DECEDE_E
                // and SITFAM_E.
                values << 0 << none << none << none << 0 << (entitled ? 1 : 0) << (entitled ? 0 : 1)
                       << 0 << 0;
                // The same person is handed over in two forms, a complete statement with named
                // parameters and the common shape with its row of values. Both must describe the
                // same row, so a change to one has to be made in the other. A failure marks the
                // result but does not stop the loop.
                if (!writes.Insert(
                        QStringLiteral("insert into KM_PERSSUP (") + columns +
                            QStringLiteral(") values (") + n(key) +
                            QStringLiteral(", :pCD_C, :pLIEN, :pQUAL, :pNOM, :pPREN, "
                                           ":pJF, :pUSA, :pNUMRUE, :pRUE1, :pRUE2, "
                                           ":pCP, :pVILLE, 0, '', '', '', 0, ") +
                            (entitled ? QStringLiteral("1, 0") : QStringLiteral("0, 1")) +
                            QStringLiteral(", 0, 0)"),
                        {}, params, shape, values))
                    r = 2;
                ++key;
            }
            const int cdR = cim::ToInt(q.FieldValue(QStringLiteral("CD_R")));
            // Issued once per procedure, after both prefixes have been handled, even when neither
            // held a person. Emptying the names also means that a later pass over the same row
            // would skip both persons instead of importing them again.
            if (!writes.Update(
                    QStringLiteral("update KM_REPRISE set AD_LIEN_R = '', AD_QUAL_R = 0, "
                                   "AD_NOM_R = '', AD_PREN_R = '', AD_JF_R = '', "
                                   "AD_USA_R = '', AD_NUMRUE_R = '', AD_RUE1_R = '', "
                                   "AD_RUE2_R = '', AD_CP_R = '', AD_VILLE_R = '',  "
                                   "M_LIEN_R = '', M_QUAL_R = 0, M_NOM_R = '', "
                                   "M_PREN_R = '', M_JF_R = '', M_USA_R = '', "
                                   "M_NUMRUE_R = '', M_RUE1_R = '', M_RUE2_R = '', "
                                   "M_CP_R = '', M_VILLE_R = '' where CD_R = ") +
                        n(cdR),
                    {}, {}, QStringLiteral("KM_REPRISE"), QStringLiteral("CD_R"), cdR, cleared))
                r = 2;
        }
    }
    q.Close();
    // Flush has to come before the transaction is ended: rows may still be waiting in writes, and
    // a failure to send them must turn the result into 2 before End receives it.
    if (!writes.Flush())
        r = 2;
    tx.End(r);
    return r;
}

// Carries the recipient code of each procedure over to its concession. Concessions all start at 1
// and KM_PROCR rows at 0, then the codes read from KM_REPRISE overwrite DEST_C for the concessions
// that have a procedure. The new columns DEST_C and DEST_P must exist before the call.
quint8 TMajKalmora::ConvertLetterRecipients() {
    cim::Transaction tx(RunConnexion());
    quint8 r = 0;
    // Both defaults are attempted, since each result is stored before the test; a failure of the
    // first does not skip the second. They have to run ahead of the loop, because the first one
    // sets DEST_C on every concession and would wipe out the converted codes.
    const bool a = ExecuteSql(QStringLiteral("update KM_CO set DEST_C = 1"));
    const bool b = ExecuteSql(QStringLiteral("update KM_PROCR set DEST_P = 0"));
    if (!a || !b)
        r = 2;
    TRequete q(RunConnexion());
    q.SetSql(QStringLiteral("select CD_C, DEST_R from KM_REPRISE order by CD_R"));
    q.ShowErrors = false;
    // A concession named by several procedures keeps the last one's code, as row by row.
    TRepairWrites writes(this, true);
    if (!cim::Run(q)) {
        r = 2;
    } else {
        for (; !q.Eof(); q.Next()) {
            int code = cim::ToInt(q.FieldValue(QStringLiteral("DEST_R")));
            // Translates the old code in a single expression, so that one replacement is not
            // translated again: 1 becomes 3, 2 becomes 1, and any other value such as 0 is kept.
            // Done as two successive assignments with 2 to 1 first, an old 2 would end up as 3.
            code = code == 1 ? 3 : code == 2 ? 1 : code;
            const int cdC = cim::ToInt(q.FieldValue(QStringLiteral("CD_C")));
            if (!writes.Update(QStringLiteral("update KM_CO set DEST_C = ") + n(code) +
                                   QStringLiteral(" where CD_C = ") + n(cdC),
                               {}, {}, QStringLiteral("KM_CO"), QStringLiteral("CD_C"), cdC,
                               {{QStringLiteral("DEST_C"), code}}))
                r = 2;
        }
    }
    q.Close();
    if (!writes.Flush())
        r = 2;
    tx.End(r);
    // DEST_R is the only source of these codes, so it is dropped only after the transaction has
    // ended and only if each read and write succeeded. After a failure the column stays available.
    if (r != 2)
        Combine(r, DropColumn(QStringLiteral("KM_REPRISE"), QStringLiteral("DEST_R")));
    return r;
}

// Sets COURRIER_DEST_C on the reports of type COURRIER and on two list reports chosen by code.
// Because &= does not short-circuit, the three updates are all attempted even if an earlier one
// fails, and a single failure gives 2.
quint8 TMajKalmora::FlagRecipientReports() {
    bool ok = ExecuteSql(
        QStringLiteral("update KM_ETATS set COURRIER_DEST_C = 1 where TYPE = 'COURRIER'"));
    ok &= ExecuteSql(
        QStringLiteral("update KM_ETATS set COURRIER_DEST_C = 1 where CODE = 'LISTE_NOTIFPV'"));
    ok &= ExecuteSql(
        QStringLiteral("update KM_ETATS set COURRIER_DEST_C = 1 where CODE = 'LISTE_AVIS'"));
    return ok ? 0 : 2;
}

// Gives one temporary vault a row in KM_EMPL under the given key, then replaces its old code by
// the new one in the vault, burial and exhumation tables. The caller supplies a key that is not in
// use. Each of the four statements is attempted even when one before it failed, and any failure
// makes the result 2.
quint8 TMajKalmora::CreateTemporaryVaultLocation(const QString& cemetery, const QString& oldMnemo,
                                                 int key) {
    // Each space becomes an underscore, so "A 12" is stored as "A_12". The replacement works on a
    // copy: oldMnemo has to keep its original form, as the three updates below find their rows by
    // it.
    const QString mnemo = QString(oldMnemo).replace(u' ', u'_');
    quint8 r = 0;
    // TYPE_SURFACE_EMPL and CLE1_EMPL both hold CP, and the new code goes into CLE2_EMPL. The map
    // identifier is assembled from the same three parts, cemetery, CP and new code, so it must be
    // built from mnemo and not from the old code.
    if (!cim::Exec(
            RunConnexion(),
            QStringLiteral(
                "insert into KM_EMPL (CLE_EMPL, TYPE_C, CD_CIM_EMPL, CLE1_EMPL, CLE2_EMPL, CD_C, "
                "ID_CARTO_EMPL, TYPE_SURFACE_EMPL) values (:pCLE_EMPL, :pTYPE_C, :pCD_CIM_EMPL, "
                ":pCLE1_EMPL, :pCLE2_EMPL, :pCD_C, :pID_CARTO_EMPL, :pTYPE_SURFACE_EMPL)"),
            {{"pCLE_EMPL", key},
             {"pTYPE_C", 0},
             {"pCD_CIM_EMPL", cemetery},
             {"pCLE1_EMPL", QStringLiteral("CP")},
             {"pCLE2_EMPL", mnemo},
             {"pCD_C", 0},
             {"pID_CARTO_EMPL",
              MapIdentifier({cemetery, QStringLiteral("CP"), mnemo}, MapSeparator(RunConnexion()))},
             {"pTYPE_SURFACE_EMPL", QStringLiteral("CP")}},
            this))
        r = 2;
    if (!cim::Exec(RunConnexion(),
                   QStringLiteral("update KM_CAVPROV set COULEUR_V = 14, MNEMO_V = :pNewMNEMO_V, "
                                  "CLE_EMPL = :pCLE_EMPL "
                                  "where MNEMO_V = :pOldMNEMO_V"),
                   {{"pNewMNEMO_V", mnemo}, {"pCLE_EMPL", key}, {"pOldMNEMO_V", oldMnemo}}, this))
        r = 2;
    // Limited to burials whose place is 'P', because CLE_EMPL_TXT may hold the same text for
    // another kind of place. These rows receive the key as well as the new code.
    if (!cim::Exec(
            RunConnexion(),
            QStringLiteral(
                "update KM_INH set CLE_EMPL_TXT = :pNewMNEMO_V, CLE_EMPL_I = :pCLE_EMPL where "
                "LIEU_INH_I = 'P' and CLE_EMPL_TXT = :pOldMNEMO_V"),
            {{"pNewMNEMO_V", mnemo}, {"pCLE_EMPL", key}, {"pOldMNEMO_V", oldMnemo}}, this))
        r = 2;
    // An exhumation is renamed if its type is 8 or if its burial is the origin of one placed in
    // 'P'. The subquery relies on LIEU_INH_I and CD_I_ORIG, neither of which the burial update
    // above touches, so it finds the same rows after that update as before it. Only the text is
    // replaced here; no location key is written.
    if (!cim::Exec(
            RunConnexion(),
            QStringLiteral(
                "update KM_EXH set DEST_TXT_E = :pNewMNEMO_V where (TYPE_EXH_E = 8 or CD_I in "
                "(select CD_I_ORIG from KM_INH where LIEU_INH_I = 'P')) and DEST_TXT_E = "
                ":pOldMNEMO_V"),
            {{"pNewMNEMO_V", mnemo}, {"pOldMNEMO_V", oldMnemo}}, this))
        r = 2;
    return r;
}

// Creates a location for each vault of KM_CAVPROV, in the order of their codes, with keys that
// continue those of KM_EMPL. The columns CLE_EMPL and COULEUR_V of KM_CAVPROV must have been added
// before.
quint8 TMajKalmora::CreateTemporaryVaultLocations() {
    // Each vault renames its code in three tables by that code, and its exhumations' statement
    // lists the burials in a temporary vault again: without these, every vault reads the tables.
    const cim::WorkIndexes work(*this, {{"IDX_CIM31_CAVPROV", "KM_CAVPROV", "MNEMO_V"},
                                        {"IDX_CIM31_INH_TXT", "KM_INH", "CLE_EMPL_TXT"},
                                        {"IDX_CIM31_INH_LIEU", "KM_INH", "LIEU_INH_I, CD_I_ORIG"},
                                        {"IDX_CIM31_EXH_DEST", "KM_EXH", "DEST_TXT_E"}});
    // Declared after the work indexes, so it is destroyed before them: the indexes stay in scope
    // for the whole transaction.
    cim::Transaction tx(RunConnexion());
    quint8 r = 0;
    TRequete k(RunConnexion());
    k.SetSql(QStringLiteral("select max(CLE_EMPL) as MAX_CLE_EMPL from KM_EMPL"));
    k.ShowErrors = false;
    if (!cim::Run(k))
        return 0;
    // First free location key. With a highest CLE_EMPL of 250 the vaults get 251, 252 and so on;
    // with no row to read, numbering starts at 1.
    int key = (k.Eof() ? 0 : cim::ToInt(k.FieldValue(QStringLiteral("MAX_CLE_EMPL")))) + 1;
    TRequete q(RunConnexion());
    q.SetSql(QStringLiteral("select CD_CIM_V, MNEMO_V from KM_CAVPROV order by MNEMO_V"));
    q.ShowErrors = false;
    if (!cim::Run(q)) {
        r = 2;
    } else {
        // The cemetery code is trimmed, but the vault code is passed exactly as read, since the
        // updates compare it with the stored text. The key advances for each vault, even after a
        // failure, so no two vaults are given the same one.
        for (; !q.Eof(); q.Next())
            Combine(r, CreateTemporaryVaultLocation(
                           q.FieldValue(QStringLiteral("CD_CIM_V")).toString().trimmed(),
                           q.FieldValue(QStringLiteral("MNEMO_V")).toString(), key++));
    }
    tx.End(r);
    return r;
}

// Finds the KM_EMPL location of each ossuary and 'JS' entry of KM_DIV, then writes its key into
// the burials that carry the entry's name and into the entry itself. A location matches when its
// cemetery, its type and its number as text all agree with the entry.
quint8 TMajKalmora::LinkOssuaryLocations() {
    cim::Transaction tx(RunConnexion());
    quint8 r = 0;
    // NUMERO has to become text to be compared with CLE2_EMPL, and each engine has its own way. In
    // the general form the inner cast to INTEGER removes any decimal part first, so that 12.0
    // gives "12" and not "12.0", which would match no location.
    const QString number = cim::IsAccess(Kind()) ? QStringLiteral("Cstr(NUMERO)")
                           : cim::IsOracle(Kind())
                               ? SqlToChar(QStringLiteral("NUMERO"))
                               : QStringLiteral("CAST(CAST(NUMERO AS INTEGER) AS VARCHAR(20))");
    TRequete q(RunConnexion());
    q.SetSql(
        QStringLiteral(
            "select NUMERO, VALEUR, CODE, KM_EMPL.CLE_EMPL from KM_DIV, KM_EMPL where TYPE in "
            "('OSSUAIRE', 'JS') and CD_CIM_EMPL = CODE and CLE1_EMPL = TYPE and CLE2_EMPL = ") +
        number + QStringLiteral(" order by CODE, TYPE, NUMERO, KM_EMPL.CLE_EMPL"));
    q.ShowErrors = false;
    if (!cim::Run(q)) {
        r = 2;
    } else {
        // Each statement's rows in one batch, in the read's order: a name listed twice keeps
        // its last location, as row by row.
        std::vector<QVariantList> rows;
        // Each row holds the location key and then the name, in the order of :pParam0 and
        // :pParam1. Both statements below share these rows, so their parameters must keep the same
        // meaning.
        for (; !q.Eof(); q.Next())
            rows.push_back({cim::ToInt(q.FieldValue(QStringLiteral("CLE_EMPL"))),
                            q.FieldValue(QStringLiteral("VALEUR")).toString()});
        q.Close();
        // With no match there is nothing to send and the result stays 0. The second batch is sent
        // only if the first one succeeded, because || stops at the first failure.
        if (!rows.empty() &&
            (!ExecuteRows(QStringLiteral("update KM_INH set CLE_EMPL_I = :pParam0 where "
                                         "LIEU_INH_I in ('O', 'J') and CLE_EMPL_TXT = :pParam1"),
                          rows) ||
             !ExecuteRows(QStringLiteral("update KM_DIV set CLE_EMPL = :pParam0 where TYPE in "
                                         "('OSSUAIRE', 'JS') and VALEUR = :pParam1"),
                          rows)))
            r = 2;
    }
    tx.End(r);
    return r;
}

// Creates one KM_DEFUNT row for each burial with a positive key and links the burials to it. A row
// also names its origin and destination burials, so that the same person's successive burials can
// share one deceased. Numbers start at 1, so the method counts on KM_DEFUNT holding no such keys
// yet; the table and the CD_DEF column of KM_INH must exist.
quint8 TMajKalmora::CreateDeceasedRecords() {
    cim::Transaction tx(RunConnexion());
    TRequete q(RunConnexion());
    // The deceased keys follow the burial keys, whatever the engine's read order.
    q.SetSql(QStringLiteral("select CD_I, CD_I_ORIG, CD_I_DEST from KM_INH order by CD_I"));
    q.ShowErrors = false;
    quint8 r = 0;
    // Sent by groups: a burial named by several rows keeps the last row's deceased, as row by row,
    // and is written once with it.
    TRepairWrites writes(this, true);
    // Burial keys in the order they were first met, each listed once. The map alone could not give
    // a fixed order for the updates, since it is unordered.
    std::vector<qint64> named;
    // For each burial key, the number of the deceased it will receive, overwritten whenever a
    // later row names the same burial.
    std::unordered_map<qint64, int> deceased;
    if (!cim::Run(q)) {
        r = 2;
    } else {
        int counter = 1;
        // The counter follows the rows read, not the records written: it also advances on a row
        // skipped for its key, which leaves a gap. The loop ends at the first failed insert.
        for (; r != 2 && !q.Eof(); q.Next(), ++counter) {
            const int cdI = cim::ToInt(q.FieldValue(QStringLiteral("CD_I")));
            if (cdI <= 0)
                continue;
            std::vector<qint64> keys{cdI};
            // Zero means that there is no linked burial. Suppose rows with keys 5 and 8 are read
            // first and the second has 5 as its origin: the first gives burial 5 the deceased 1,
            // the second gives 2 to both 8 and 5. Burial 5 is then updated once, with 2, while
            // record 1 remains in KM_DEFUNT with neither of these burials pointing to it.
            for (const char* c : {"CD_I_ORIG", "CD_I_DEST"}) {
                const int k = cim::ToInt(q.FieldValue(QString::fromLatin1(c)));
                if (k != 0)
                    keys.push_back(k);
            }
            for (const qint64 k : keys) {
                // try_emplace leaves an existing entry untouched and reports it through first, so
                // the number has to be replaced by hand in the other branch.
                const auto [at, first] = deceased.try_emplace(k, counter);
                if (first)
                    named.push_back(k);
                else
                    at->second = counter;
            }
            if (!writes.Insert(QStringLiteral("insert into KM_DEFUNT (CD_DEF) values (:pCD_DEF)"),
                               {}, {{"pCD_DEF", counter}},
                               QStringLiteral("insert into KM_DEFUNT (CD_DEF) values (:b0)"),
                               {counter}))
                r = 2;
        }
        q.Close();
        // Runs after the whole read, when the last number of each burial is known. Every key in
        // named was put into the map at the same time, so deceased[k] finds an entry and never
        // creates one.
        for (const qint64 k : named)
            if (r != 2 &&
                !writes.Update(QStringLiteral("update KM_INH set CD_DEF = ") + n(deceased[k]) +
                                   QStringLiteral(" where CD_I = ") + QString::number(k),
                               {}, {}, QStringLiteral("KM_INH"), QStringLiteral("CD_I"), k,
                               {{QStringLiteral("CD_DEF"), deceased[k]}}))
                r = 2;
    }
    if (!writes.Flush())
        r = 2;
    tx.End(r);
    return r;
}

// Adds the label 'Officier de culte' to the ENT list of KM_LIBELLES under the next free code.
quint8 TMajKalmora::AddOfficiantCompanyType() {
    cim::Transaction tx(RunConnexion());
    TRequete q(RunConnexion());
    q.SetSql(QStringLiteral(
        "select max(CODE_LIB) as MAX_CODE_LIB from KM_LIBELLES where TYPE_LIB = 'ENT'"));
    q.ShowErrors = false;
    if (!cim::Run(q))
        return 0;
    const QString last =
        q.Eof() ? QString() : q.FieldValue(QStringLiteral("MAX_CODE_LIB")).toString().trimmed();
    // Only the last two characters are taken as the number. Codes padded with a zero sort as text
    // in the same order as their numbers, so the text maximum is also the highest one: after ENT07
    // the new code is ENT08. The width of 2 is a minimum, so after ENT99 the result would be
    // ENT100.
    const int number = cim::ToInt(last.right(2)) + 1;
    const QString code =
        QStringLiteral("ENT") + QStringLiteral("%1").arg(number, 2, 10, QChar(u'0'));
    const quint8 r = StatementResult(
        ExecuteSql(QStringLiteral("insert into KM_LIBELLES (CODE_LIB, TYPE_LIB, CHAMP1_LIB)"
                                  "values ('") +
                   code + QStringLiteral("', 'ENT', 'Officier de culte')")));
    tx.End(r);
    return r;
}

// Adds one to the level in the position text of burials placed in 'C' or 'P'. Null positions and
// '-1,-1' are excluded by the query and keep their value. The shift is relative, so running it
// twice on the same data would move the levels by two; it must be applied once.
quint8 TMajKalmora::ShiftBurialLevels() {
    cim::Transaction tx(RunConnexion());
    TRequete q(RunConnexion());
    q.SetSql(QStringLiteral(
        "select CD_I, SCHEMA_I from KM_INH where SCHEMA_I is not null and SCHEMA_I <> '-1,-1'and "
        "LIEU_INH_I in ('C', 'P')"));
    q.ShowErrors = false;
    quint8 r = 0;
    TRepairWrites writes(this, true);
    if (!cim::Run(q)) {
        r = 2;
    } else {
        for (; !q.Eof(); q.Next()) {
            // "column,level": both parts read whole, so that two-digit positions keep their value.
            const QStringList parts =
                q.FieldValue(QStringLiteral("SCHEMA_I")).toString().trimmed().split(u',');
            // value() returns an empty string when the part is missing, so a text without a comma
            // does not read past the end of the list.
            const int column = cim::ToInt(parts.value(0));
            const int level = cim::ToInt(parts.value(1));
            const int key = cim::ToInt(q.FieldValue(QStringLiteral("CD_I")));
            // Rebuilds the text from the two numbers: "3,1" becomes "3,2" and "10,12" becomes
            // "10,13". Being made of digits, signs and a comma only, it can stand between quotes
            // in the statement.
            const QString value = n(column) + u',' + n(level + 1);
            if (!writes.Update(QStringLiteral("update KM_INH set SCHEMA_I = '") + value +
                                   QStringLiteral("' where CD_I = ") + n(key),
                               {}, {}, QStringLiteral("KM_INH"), QStringLiteral("CD_I"), key,
                               {{QStringLiteral("SCHEMA_I"), value}}))
                r = 2;
        }
    }
    if (!writes.Flush())
        r = 2;
    tx.End(r);
    return r;
}

// ---- the step ----

quint8 TMajKalmora::UpdateToVersion31() {
    // The value returned here identifies the step and is handed back to EndStep with the final
    // result.
    const int row = BeginStep();
    quint8 r = 0;
    // Adds a list of columns to one table and gathers each result in r, which it captures by
    // reference. A failed column does not prevent the following ones from being tried.
    auto add = [&](const char* table, const Columns& columns) {
        for (const auto& [c, t] : columns)
            Combine(r, AddColumn(QString::fromLatin1(table), QString::fromLatin1(c), t));
    };
    const QString v100 = TdbType::VarCharType(100), v25 = TdbType::VarCharType(25);
    // 1.
    add("KM_ADR", {{"ADR_MAIL_A", v100}});
    add("KM_COMPL", {{"MAIL_CPL", v100}});
    // These three columns and the five flags added below are named by the insert of
    // ImportProcedurePersons, so they must be in place before it runs. LIEN_E is widened for the
    // same reason, as the import copies the relationship text into it.
    add("KM_PERSSUP", {{"MAIL_E", v100}, {"NUMTEL_E", v25}, {"NUM_MOBILE_E", v25}});
    Combine(r, ModifyColumnType(QStringLiteral("KM_PERSSUP"), QStringLiteral("LIEN_E"), v100));
    Combine(r, DropColumn(QStringLiteral("KM_PERSSUP"), QStringLiteral("TYPE_E")));
    add("KM_PERSSUP", {{"REPRESENTANT_E", TdbType::NumberType(1)},
                       {"AYANTDROIT_E", TdbType::NumberType(1)},
                       {"MANDATAIRE_E", TdbType::NumberType(1)},
                       {"DECEDE_E", TdbType::NumberType(1)},
                       {"SITFAM_E", TdbType::NumberType(1)}});
    Progress(r, 5);
    // 2.
    add("KM_MVT", {{"T_MAIL_M", v100},
                   {"T_NUMTEL_M", v25},
                   {"T_NUM_MOBILE_M", v25},
                   {"N_NUM_MOBILE_M", v25},
                   {"N_MAIL_M", v100},
                   {"D_MAIL_M", v100},
                   {"D_NUMTEL_M", v25},
                   {"D_NUM_MOBILE_M", v25}});
    add("KM_TIT_MULT", {{"T_MAIL_M", v100}, {"T_NUMTEL_M", v25}, {"T_NUM_MOBILE_M", v25}});
    add("KM_INH", {{"DEB_MAIL_I", v100}, {"DEB_NUMTEL_I", v25}, {"DEB_NUM_MOBILE_I", v25}});
    add("KM_EXH", {{"DEB_MAIL_E", v100},
                   {"DEB_NUMTEL_E", v25},
                   {"DEB_NUM_MOBILE_E", v25},
                   {"DEM_MAIL_E", v100},
                   {"DEM_NUMTEL_E", v25},
                   {"DEM_NUM_MOBILE_E", v25}});
    add("KM_TRAV", {{"DEM_MAIL_T", v100}, {"DEM_NUMTEL_T", v25}, {"DEM_NUM_MOBILE_T", v25}});
    add("KM_AVEN", {{"DEM_MAIL_V", v100}, {"DEM_NUMTEL_V", v25}, {"DEM_NUM_MOBILE_V", v25}});
    add("KM_PARAM", {{"MAIL_PA", v100}});
    Progress(r, 5);
    // 3. and 4.: the person columns of the procedures go only once their persons are imported.
    Combine(r, ImportProcedurePersons());
    Progress(r, 5);
    if (r != 2) {
        // The 22 person columns that the import reads and empties, which leaves CD_R and CD_C in
        // the table. A column added to the import must be added here too.
        for (const char* c :
             {"AD_QUAL_R", "AD_NOM_R",  "AD_PREN_R", "AD_JF_R",    "AD_USA_R",   "AD_NUMRUE_R",
              "AD_RUE1_R", "AD_RUE2_R", "AD_CP_R",   "AD_VILLE_R", "AD_LIEN_R",  "M_QUAL_R",
              "M_NOM_R",   "M_PREN_R",  "M_JF_R",    "M_USA_R",    "M_NUMRUE_R", "M_RUE1_R",
              "M_RUE2_R",  "M_CP_R",    "M_VILLE_R", "M_LIEN_R"})
            Combine(r, DropColumn(QStringLiteral("KM_REPRISE"), QString::fromLatin1(c)));
        Progress(r, 5);
    }
    // 5.
    if (r != 2) {
        for (const auto& [code, label] : std::vector<std::pair<const char*, QString>>{
                 {"CIM_0425", QStringLiteral("Concessions - Création d'un tiers")},
                 {"CIM_0426", QStringLiteral("Concessions - Modification d'un tiers")},
                 {"CIM_0427", QStringLiteral("Concessions - Suppression d'un tiers")}}) {
            // The right is registered before it is given to groups, so that the second call refers
            // to a code that exists.
            Combine(r, AddRight(QString::fromLatin1(code), label));
            Combine(r, AddRightToOwnGroups(admin, QString::fromLatin1(code)));
            Progress(r, 1);
        }
    }
    // 6. to 9.
    add("KM_CO", {{"DEST_C", TdbType::NumberType(1)}});
    add("KM_PROCR", {{"DEST_P", TdbType::NumberType(1)}});
    if (r != 2)
        Combine(r, ConvertLetterRecipients());
    Progress(r, 2);
    add("KM_ETATS", {{"COURRIER_DEST_C", TdbType::CharType(1)}});
    if (r != 2)
        Combine(r, FlagRecipientReports());
    // CreateTemporaryVaultLocation writes both columns, so they have to be added before the vaults
    // are converted.
    add("KM_CAVPROV",
        {{"CLE_EMPL", TdbType::NumberType(10)}, {"COULEUR_V", TdbType::NumberType(2)}});
    if (r != 2) {
        AddProgress(5);
        Combine(r, CreateTemporaryVaultLocations());
        Progress(r, 5);
    }
    // Filled by LinkOssuaryLocations just after, and read later by the view VIEW_OSSJS, which is
    // why it must exist before either.
    add("KM_DIV", {{"CLE_EMPL", TdbType::NumberType(10)}});
    if (r != 2) {
        AddProgress(5);
        Combine(r, LinkOssuaryLocations());
        Progress(r, 5);
    }
    // 10. and 11.
    if (ExecuteSql(QStringLiteral("delete from KM_DIV where CODE = 'HOIRIE'")))
        Progress(r, 3);
    else
        r = 2;
    add("KM_DOC_EMPL", {{"CRC32_MINIATURE_D", TdbType::NumberType(12)}});
    Progress(r, 5);
    // 12. and 13. the desk of the launcher panel
    {
        TMajMainMenu menu(*Application);
        // The desk tables come first, then the items, then the profile that refers to the items by
        // number.
        Combine(r, menu.CreateDeskTables());
        for (const DeskItem& i : deskItems())
            Combine(r, menu.AddOrUpdateItem(i.Id, QString::fromUtf8(i.Caption),
                                            QString::fromLatin1(i.Resource)));
        if (r != 2)
            SetProgress(5);
        // The profile text is made of lines joined by CR LF. After the settings line, each line
        // gives a heading and the ids of its items in display order: "Paramétrage=23,14" begins
        // with 'Ma commune' and then "Droits d'accès". The ids are those of deskItems().
        Combine(r,
                menu.AddOrUpdateProfile(
                    1, QStringLiteral("Administrateur"), QStringLiteral("QUORVEL"), 1,
                    QStringList{QStringLiteral("IconSize=3"), QStringLiteral("Recherches=0,1,2,5"),
                                QStringLiteral("Opérations de gestion=8,3,7,10,9,20,18"),
                                QStringLiteral("Finances=4,17,12,19"),
                                QStringLiteral("Facturation=4,11,12,19"),
                                QStringLiteral("Données=15,16,6,21,22,11"),
                                QStringLiteral("Paramétrage=23,14,24,25,26,27,28")}
                        .join(QStringLiteral("\r\n"))));
    }
    const std::vector<std::pair<const char*, QString>> menuRights = {
        {"CIM_1602", QStringLiteral("Menu principal - Mode édition")},
        {"CIM_1603", QStringLiteral("Menu principal - Ajouter profil")},
        {"CIM_1604", QStringLiteral("Menu principal - Modifier profil")},
        {"CIM_1605", QStringLiteral("Menu principal - Copier profil")},
        {"CIM_1606", QStringLiteral("Menu principal - Supprimer profil")},
        {"CIM_1607", QStringLiteral("Menu principal - Ajouter catégorie")},
        {"CIM_1608", QStringLiteral("Menu principal - Administration")}};
    for (const auto& [code, label] : menuRights)
        Combine(r, AddRight(QString::fromLatin1(code), label));
    // A second pass, so that all the rights are registered before the first one is given to
    // groups.
    for (const auto& [code, label] : menuRights)
        Combine(r, AddRightToOwnGroups(admin, QString::fromLatin1(code)));
    if (r != 2)
        SetProgress(5);
    // 14. and 15. the deceased
    if (!TableExists(QStringLiteral("KM_DEFUNT"))) {
        TTable t(QStringLiteral("KM_DEFUNT"));
        t.AddColumnConstraint(QStringLiteral("CD_DEF"), TdbType::NumberType(10),
                              QStringLiteral(" NOT NULL"));
        t.AddColumn(QStringLiteral("NOTES_DEF"), TdbType::VarCharType(2000));
        t.SetStorage(QStringLiteral("15M"), QStringLiteral("2M"), QStringLiteral("0"));
        Combine(r, CreateTable(t));
        Combine(r, AddPrimaryKey(QStringLiteral("KM_DEFUNT"), QStringLiteral("CD_DEF"),
                                 QStringLiteral("PK_KM_DEFUNT")));
    }
    Progress(r, 5);
    add("KM_INH", {{"CD_DEF", TdbType::NumberType(10)}});
    // The index comes once the column is filled: PostgreSQL then writes the burials without a
    // new entry in each of their indexes.
    Combine(r, CreateDeceasedRecords());
    Combine(r, CreateIndex(QStringLiteral("IDX_INH_CD_DEF"), QStringLiteral("KM_INH"),
                           QStringLiteral("CD_DEF")));
    Progress(r, 5);
    // 16. documents and statuses
    add("KM_DOC_EMPL", {{"CD_C", TdbType::NumberType(10)},
                        {"CD_DEF", TdbType::NumberType(10)},
                        {"PUBLIE_PHOTO", TdbType::CharType(1)}});
    add("KM_STATUT_EMPL", {{"CD_DEF", TdbType::NumberType(10)}});
    add("KM_STATUT", {{"TYPE_S", TdbType::CharType(1)}});
    Combine(r, CreateIndex(QStringLiteral("IDX_DOC_EMPL_CD_C"), QStringLiteral("KM_DOC_EMPL"),
                           QStringLiteral("CD_C")));
    Combine(r, CreateIndex(QStringLiteral("IDX_DOC_EMPL_CD_DEF"), QStringLiteral("KM_DOC_EMPL"),
                           QStringLiteral("CD_DEF")));
    // Removes a key in the way each engine allows. On Oracle the index is dropped along with the
    // constraint, and if no constraint bears that name, an index of the same name is dropped
    // instead, so that the name is free again. Access takes the plain statement. On the other
    // engines any result of DropConstraint other than 0 is turned into 2.
    auto dropKey = [&](const QString& table, const QString& key) {
        if (cim::IsOracle(Kind())) {
            if (ConstraintExists(table, key))
                Combine(r, StatementResult(ExecuteSql(QStringLiteral("alter table ") + table +
                                                      QStringLiteral(" drop constraint ") + key +
                                                      QStringLiteral(" cascade drop index"))));
            else
                Combine(r, DropIndex(key, table));
        } else if (cim::IsAccess(Kind())) {
            Combine(r, StatementResult(ExecuteSql(QStringLiteral("alter table ") + table +
                                                  QStringLiteral(" drop constraint ") + key)));
        } else {
            // SQLite cannot drop a constraint in place: the toolkit rebuilds the table.
            Combine(r, DropConstraint(table, key) == 0 ? 0 : 2);
        }
    };
    dropKey(QStringLiteral("KM_DOC_EMPL"), QStringLiteral("PK_KM_DOC_EMPL_CLE_EMPL"));
    Combine(r, CreateIndex(QStringLiteral("IDX_DOC_EMPL_CLE_EMPL"), QStringLiteral("KM_DOC_EMPL"),
                           QStringLiteral("CLE_EMPL")));
    // The three updates of TYPE_D swap 0 and 1, with 2 as a temporary value, so their order must
    // not change: a row at 1 goes to 2 and then to 0, while a row at 0 goes to 1. This supposes
    // that no row holds 2 beforehand, since it would end at 0. CD_DEF is set to 0 in
    // KM_STATUT_EMPL because it later joins the primary key, which accepts no null.
    for (const QString& sql : {QStringLiteral("update KM_STATUT set TYPE_S = 'E'"),
                               QStringLiteral("update KM_DOC_EMPL set TYPE_D = 2 where TYPE_D = 1"),
                               QStringLiteral("update KM_DOC_EMPL set TYPE_D = 1 where TYPE_D = 0"),
                               QStringLiteral("update KM_DOC_EMPL set TYPE_D = 0 where TYPE_D = 2"),
                               QStringLiteral("update KM_STATUT_EMPL set CD_DEF = 0")})
        if (!ExecuteSql(sql))
            r = 2;
    Progress(r, 5);
    // 17. and 18. ceremonies and grave depths
    add("KM_INH", {{"DT_CEREM_I", TdbType::CharType(8)},
                   {"HR_CEREM_I", TdbType::CharType(4)},
                   {"LIEU_CEREM_I", TdbType::VarCharType(250)},
                   {"OFFICIER_CEREM_I", TdbType::VarCharType(250)}});
    Combine(r, ModifyColumnType(QStringLiteral("KM_ADR"), QStringLiteral("FAM_A"),
                                TdbType::VarCharType(10)));
    if (r != 2) {
        AddProgress(1);
        Combine(r, AddOfficiantCompanyType());
        Progress(r, 1);
    }
    for (const QString& sql :
         {QStringLiteral("INSERT INTO KM_DIV (CODE, VALEUR) VALUES ('NB_PROF_MAX_TERRE', 3)"),
          QStringLiteral("INSERT INTO KM_DIV (CODE, VALEUR) VALUES ('NB_PROF_MAX_CAV', 4)")}) {
        if (ExecuteSql(sql))
            Progress(r, 1);
        else
            r = 2;
    }
    // 19. to 23. map subdivisions and views
    Combine(r, DropViewIfListed(QStringLiteral("VIEW_OSSJS"), true));
    // The pointer is tested before it is used, so without a connection the view is simply not
    // created.
    if (RunConnexion().Connexion &&
        RunConnexion().Connexion->TableExists(QStringLiteral("KM_DIV"))) {
        TView v(QStringLiteral("VIEW_OSSJS"));
        // The names follow the order of the select list below, one for each expression. TYPESTR is
        // TYPE under another name, and COULEUR is the PARAM text converted to a number.
        v.AddColumns({"ID", "NOM", "CD_CIM", "TYPESTR", "CLE_EMPL", "COULEUR"});
        v.SetSelect(
            QStringLiteral(
                "select NUMERO as ID, VALEUR as NOM, CODE as CD_CIM, TYPE as TYPESTR, CLE_EMPL, ") +
            cim::ToNumber(Kind(), QStringLiteral("PARAM")) +
            QStringLiteral(" as COULEUR from KM_DIV where TYPE in ('OSSUAIRE', 'JS')"));
        Combine(r, CreateView(v));
    }
    Progress(r, 1);
    // Adds ID_DECOUP0 to ID_DECOUP5 to both tables and indexes each one. The table's short name is
    // part of the index name, as in IDX_SUBDIV_ID_DECOUP0 and IDX_EMPL_ID_DECOUP0, which keeps the
    // two apart.
    for (int i = 0; i <= 5; ++i) {
        const QString c = QStringLiteral("ID_DECOUP") + n(i);
        Combine(r, AddColumn(QStringLiteral("KM_SUBDIV"), c, TdbType::VarCharType(150)));
        Combine(r, AddColumn(QStringLiteral("KM_EMPL"), c, TdbType::VarCharType(150)));
        Combine(r, CreateIndex(QStringLiteral("IDX_SUBDIV_") + c, QStringLiteral("KM_SUBDIV"), c));
        Combine(r, CreateIndex(QStringLiteral("IDX_EMPL_") + c, QStringLiteral("KM_EMPL"), c));
    }
    // The subdivision view reads the location view: it goes before it is rebuilt.
    if (!cim::IsAccess(Kind()))
        Combine(r, DropViewIfListed(QStringLiteral("VIEW_CARTO_DECOUP"), false));
    Combine(r, DropViewIfListed(QStringLiteral("VIEW_CARTO_EMPL"), false));
    Combine(r, CreateView(MapLocationView(Kind())));
    Progress(r, 2);
    // Created after the location view it reads. Access has neither the drop above nor this
    // creation, so the two tests on the engine must stay the same.
    if (!cim::IsAccess(Kind())) {
        Combine(r, CreateView(MapSubdivisionView()));
        Progress(r, 2);
    }
    // The view goes before the table of nearly the same name is created; an existing table is kept
    // with its contents.
    Combine(r, DropViewIfListed(QStringLiteral("VIEW_TIT_MULT_TMP"), true));
    if (!TableExists(QStringLiteral("KM_TIT_MULT_TMP"))) {
        TTable t(QStringLiteral("KM_TIT_MULT_TMP"));
        t.AddColumn(QStringLiteral("CD_M"), TdbType::NumberType(10));
        for (const char* c : {"T_NOM_M", "T_PREN_M", "T_NOM_JF_M", "T_NOM_USA_M", "T_NOM_MAJU_M",
                              "T_NOM_JF_MAJU_M", "T_PREN_MAJU_M", "T_NOM_USA_MAJU_M"})
            t.AddColumn(QString::fromLatin1(c), TdbType::VarCharType(80));
        t.SetStorage(QStringLiteral("5M"), QStringLiteral("2M"), QStringLiteral("0"));
        Combine(r, CreateTable(t));
    }
    Progress(r, 3);
    // 24. the status key gains the deceased
    dropKey(QStringLiteral("KM_STATUT_EMPL"), QStringLiteral("PK_KM_STATUT_EMPL"));
    // The new key reuses the name of the old one, so the old one has to be dropped first. With
    // CD_DEF in it, the same status can be recorded at one location for several deceased, for
    // example with CD_DEF 7 and 8, while rows that name no deceased carry 0.
    Combine(r,
            AddPrimaryKey(QStringLiteral("KM_STATUT_EMPL"), QStringLiteral("CD_S,CLE_EMPL,CD_DEF"),
                          QStringLiteral("PK_KM_STATUT_EMPL")));
    // The composite key starts with CD_S, so it is of little help to a search by location or
    // deceased alone; each of the three columns gets its own index.
    for (const char* c : {"CD_S", "CLE_EMPL", "CD_DEF"})
        Combine(r, CreateIndex(QStringLiteral("IDX_STATUT_EMPL_") + QString::fromLatin1(c),
                               QStringLiteral("KM_STATUT_EMPL"), QString::fromLatin1(c)));
    // 25. to 27.
    add("KM_FACT", {{"DEB_NUMTEL_F", v25}, {"DEB_MAIL_F", v100}, {"DEB_NUM_MOBILE_F", v25}});
    Progress(r, 5);
    Combine(r, ShiftBurialLevels());
    // The result is not read here because the method combines its outcome into r itself, ahead of
    // the value given to EndStep.
    CreateKioskTables(r);
    return EndStep(row, r);
}

} // namespace dbupgrade
