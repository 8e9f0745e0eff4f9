// The civil-status step from 40 to 41, the last one.
#include "UConnexion.h"
#include "UDbType.h"
#include "UJorvaneV4Fonctions.h"
#include "UMajJorvaneV4.h"
#include "UMajJorvaneV4DataFiles.h"
#include "UMajJorvaneV4Rights.h"
#include "UMajJorvaneV4Steps.h"
#include "UMajMainMenu.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTable.h"
#include "UWorkIndexes.h"

#include "../UStatementMessages.h"

#include <array>
#include <optional>
#include <set>

namespace dbupgrade::jorvanev4 {

namespace {

// Brings the civil-status database from 40 to 41: it adds columns and reference tables, loads
// reference data from SQL files, then writes options, court labels and two editions for the sites.
// Version41Body drives the work and folds the outcomes into one result, 0 for success, 1 for a
// warning and 2 for failure. The per-site helpers first try to read what exists in one query and
// keep it as a set; where that cannot be done they count row by row and decide the same way. They
// look before they insert, so running them again on a live database does not double their rows.
// Tables and columns come first because the data files and helpers write to them.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Rows of a bound query, -1 when it fails.
int countOf(TMaj& m, const QString& sql, const QVariantList& values) {
    // Callers keep -1 apart from 0: zero means the row is missing and may be inserted, while a
    // failed read must not lead to an insert.
    return m.CountRows(sql, values);
}

// The integer of a one-value query, 0 when empty or failed.
int valueOf(const TRunConnexion& run, const QString& sql) {
    // A missing row and a failed read both come back as 0, so a caller can only take a value above
    // 0 as a key that was found. The sql goes in without parameters, so its literals must already
    // be quoted.
    TRequete q(run);
    q.ShowErrors = false;
    q.SetSql(sql);
    int v = 0;
    if (q.ExecuteShowErrors(false) && !q.Eof())
        v = q.FieldValueAt(0).toInt();
    q.Close();
    return v;
}

// Two ways to name a site: Id is what EC_LIB and EC_COM_EDT rows refer to, Code is what
// EC_INFOGENE keeps in SITE_PARA.
struct Site {
    int Id;
    QString Code;
};
// The sites in the order asked; false when they cannot be read.
bool sites(const TRunConnexion& run, std::vector<Site>& out, const char* order) {
    // The order text goes straight into the statement, so callers pass a fixed column name. Sites
    // are appended to out, which callers hand over empty; on failure nothing has been added to it.
    TRequete q(run);
    q.ShowErrors = false;
    q.SetSql(QStringLiteral("select id_site , CODE , nom_com from VQ_SITE order by ") +
             QString::fromLatin1(order) + QStringLiteral(" asc"));
    if (!q.ExecuteShowErrors(false))
        return false;
    for (; !q.Eof(); q.Next()) {
        // A site without a code is the empty text, never null: its options are found again.
        QString code = q.FieldValueAt(1).toString().trimmed();
        // A null text bound to a parameter would stand for SQL null, and a comparison with null
        // matches no row. The options of such a site would then look missing on the next run and
        // be inserted again.
        if (code.isNull())
            code = QString(QLatin1String(""));
        out.push_back({q.FieldValueAt(0).toInt(), code});
    }
    q.Close();
    return true;
}

// The rows of a bound read that stands for a loop of reads of one row each: a live run on an
// engine whose "=" compares texts as they are. None when it cannot go so or fails (its error
// dropped): the loop then reads row by row.
std::optional<std::vector<QVariantList>> readTogether(TMaj& m, const QString& sql,
                                                      const QVariantList& values) {
    // The set lookups that replace the row reads compare texts exactly, so the engine has to do
    // the same. On an engine that holds "abc" equal to "ABC", a row-by-row count would find the
    // row while the set would miss it, and a duplicate would be inserted.
    if (m.IsScriptOnly() || !m.RunConnexion().Data ||
        (m.Kind() != ado::tbPostGre && m.Kind() != ado::tbSQLite))
        return std::nullopt;
    TRequete q(m.RunConnexion());
    q.ShowErrors = false;
    q.SetSql(sql);
    // Values are bound as pParam0, pParam1 and so on, so the statement must number its
    // placeholders from 0, as places(0, n) does.
    for (int i = 0; i < values.size(); ++i)
        q.SetParam(QStringLiteral("pParam") + QString::number(i), values[i]);
    StatementGuard guard(q);
    const bool ok = q.Execute();
    guard.Done(ok);
    if (!ok) {
        // The failure is not the step's failure, since the caller falls back to single reads. Both
        // the message and the last error are taken away here so that a status row does not later
        // show them for something else.
        TStatementMessages::Take();
        TakeLastStatementError();
        return std::nullopt;
    }
    std::vector<QVariantList> rows;
    // Just the first two columns are kept, so a statement given to this function has to select
    // two, even when its caller needs one, as in AddCourtLabel.
    for (; !q.Eof(); q.Next())
        rows.push_back({q.FieldValueAt(0), q.FieldValueAt(1)});
    q.Close();
    return rows;
}

// ":pParam<from>, …" for count values.
QString places(int from, int count) {
    // places(2, 3) gives ":pParam2, :pParam3, :pParam4". A count of 0 gives an empty text, which
    // would leave "IN ()" in the statement, so the lists passed here must have at least one value.
    QStringList p;
    for (int i = 0; i < count; ++i)
        p << QStringLiteral(":pParam") + QString::number(from + i);
    return p.join(QStringLiteral(", "));
}

// Drivers may hand a numeric key back as an integer, a decimal or a text; going through text and
// double brings them to one form, so "64" and "64.0" both give 64. Whole numbers stay exact up to
// 2 to the power 53. A null or unreadable value would give 0, which is why callers drop nulls
// first.
qlonglong number(const QVariant& v) {
    return qlonglong(v.toString().toDouble());
}

// The pairs of number keys of a read together, nulls left out.
std::optional<std::set<std::pair<qlonglong, qlonglong>>>
numberPairs(const std::optional<std::vector<QVariantList>>& rows) {
    // No value means the rows are unknown and must be counted one by one. An empty set is a real
    // answer: the read worked and found nothing.
    if (!rows)
        return std::nullopt;
    std::set<std::pair<qlonglong, qlonglong>> out;
    for (const QVariantList& r : *rows)
        if (!r.value(0).isNull() && !r.value(1).isNull())
            out.insert({number(r.value(0)), number(r.value(1))});
    return out;
}

// The ECD options the sites have, as (site, key).
using TOptions = std::set<std::pair<QString, QString>>;

// Sets one numeric parameter of a site, overwriting the value if the row exists and inserting it
// if not. With a known set the existence test needs no query; without one, a count is made. A
// known set holds keys of type ECD only and does not carry the type, so it may be passed only when
// type is ECD.
quint8 setInfoParameter(TMaj& m, const QString& site, const QString& type, const QString& key,
                        int value, TOptions* known) {
    // Numbering starts at 1 because the update binds the new value as pParam0, giving value, site,
    // type, key in that order. The count spells out its own condition since it has no value to
    // bind and starts at 0 with the site.
    const QString where = QStringLiteral(
        " site_para = :pParam1 AND fam_para = 'PARAM' AND type_para = :pParam2 AND cle_para = "
        ":pParam3");
    const int n = known ? int(known->count({site, key}))
                        : countOf(m,
                                  QStringLiteral("SELECT nbre_para FROM EC_INFOGENE WHERE "
                                                 "site_para = :pParam0 AND fam_para = 'PARAM' AND "
                                                 "type_para = :pParam1 AND cle_para = :pParam2"),
                                  {site, type, key});
    // Without this stop a failed count would fall to the update branch below, as -1 is not 0.
    if (n < 0)
        return 2;
    const bool ok =
        n == 0
            ? m.Execute(QStringLiteral("INSERT INTO EC_INFOGENE (site_para, fam_para, "
                                       "type_para, cle_para, nbre_para) VALUES (:pParam0, "
                                       "'PARAM', :pParam1, :pParam2, :pParam3)"),
                        {site, type, key, value})
            : m.Execute(QStringLiteral("UPDATE EC_INFOGENE SET nbre_para = :pParam0 WHERE") + where,
                        {value, site, type, key});
    // Recording the insert lets a second site with the same code find the key and update it
    // instead of inserting a duplicate. It waits for success so the set never claims a row that
    // was not written.
    if (ok && n == 0 && known)
        known->insert({site, key});
    return ok ? 0 : 2;
}

// Adds the columns in the order listed and folds each outcome into r, which belongs to the caller.
// A column that fails does not keep the following ones from being tried.
void addColumns(TMaj& m, quint8& r, const char* table,
                const std::vector<std::pair<const char*, QString>>& columns) {
    for (const auto& [column, type] : columns)
        r = TMaj::CombineResults(
            r, m.AddColumn(QString::fromLatin1(table), QString::fromLatin1(column), type));
}

// Builds the description of a table without creating it; CreateTable does that later. The third
// member of each entry decides the constraint: {"ORDRE", n10, true} becomes a NOT NULL column, and
// false leaves the column open to nulls.
TTable table41(const char* name, const std::vector<std::tuple<const char*, QString, bool>>& c) {
    TTable t(QString::fromLatin1(name));
    t.SetStorage(QStringLiteral("100K"), QStringLiteral("100K"), QStringLiteral("0"));
    for (const auto& [column, type, notNull] : c) {
        if (notNull)
            t.AddColumnConstraint(QString::fromLatin1(column), type, QStringLiteral("NOT NULL"));
        else
            t.AddColumn(QString::fromLatin1(column), type);
    }
    return t;
}

} // namespace

// Builds the profile as lines of a caption, an equals sign and a list of numbers, each line closed
// by CR LF, the last one included. Items 514 and 515 in the Dématérialisation line are the menu
// items Version41Body adds just before it stores this text.
QString AdministratorProfile41() {
    QString s;
    for (const char* line :
         {"IconSize=3", "Actes de l'Etat civil=1,1001,1002,1003,1004,1006,6,6001,510",
          "Projets de l'Etat civil=7,1009,1005,6002,1010,1011",
          "Dématérialisation=512,508,511,515,514,501,507", "Courriers=4001,4002,2002,2001,509",
          "Administration=20,24,23,18,28,29,26", "Données=16,27,22,25,506"})
        s += u(line) + QStringLiteral("\r\n");
    return s;
}

// Passes no known set, so existence is checked in the database on each call and type may be
// something other than ECD.
quint8 SetInfoParameter(TMaj& m, const QString& site, const QString& type, const QString& key,
                        int value) {
    return setInfoParameter(m, site, type, key, value, nullptr);
}

// Handles two sorts of option for the sites. The plain ones are inserted only if missing, so a
// site that holds WEBSERVICE_V2_ACTIVE = 0 keeps 0. COMEDECLINK_V3 and DMDR_ACTIVATED are forced
// to 1, so a stored 0 is overwritten.
quint8 CreateSiteOptions(TMaj& m) {
    const int row = TMaj::AddStatusRow(QStringLiteral("Création des options pour chaque site "));
    std::vector<Site> list;
    quint8 result = 0;
    // The numbers are starting values, used by the insert alone; changing one here has no effect
    // on sites that already have the row.
    static const std::vector<std::pair<const char*, int>> plain = {
        {"WEBSERVICE_V2_ACTIVE", 1},
        {"WEBSERVICE_V3_4_ACTIVE", 1},
        {"ECHANGE_MENTION_ACTIVE", 0},
        {"ECHANGE_INTRA_MAIRIE_AUTORISE", 0}};
    static const QString linkV3 = QStringLiteral("COMEDECLINK_V3"),
                         activated = QStringLiteral("DMDR_ACTIVATED");
    if (sites(m.RunConnexion(), list, "code")) {
        // What the sites have, in one read; a site's own insert is seen by a later site of the
        // same code, as when read site by site.
        QVariantList keys;
        // Four plain keys and the two forced ones make pParam0 to pParam5. A key left out of this
        // list would look missing for all sites and be inserted again, because the set is trusted
        // over the table.
        for (const auto& [key, value] : plain)
            keys << QString::fromLatin1(key);
        keys << linkV3 << activated;
        std::optional<TOptions> known;
        if (const auto read = readTogether(
                m,
                QStringLiteral("SELECT SITE_PARA, CLE_PARA FROM EC_INFOGENE WHERE FAM_PARA = "
                               "'PARAM' AND TYPE_PARA = 'ECD' AND CLE_PARA IN (") +
                    places(0, int(keys.size())) + u')',
                keys)) {
            // The set is created before the rows are looked at, so a read that finds nothing still
            // counts as known and spares the single counts.
            known.emplace();
            for (const QVariantList& r : *read)
                if (!r.value(0).isNull() && !r.value(1).isNull())
                    known->insert({r.value(0).toString(), r.value(1).toString()});
        }
        // A null pointer is the signal, here and in setInfoParameter, to ask the database for each
        // option.
        TOptions* options = known ? &*known : nullptr;
        for (const Site& s : list) {
            bool ok = true;
            // The plain options: written once, a value a site has set is kept.
            for (const auto& [key, value] : plain) {
                const QString k = QString::fromLatin1(key);
                const int n =
                    options ? int(options->count({s.Code, k}))
                            : countOf(m,
                                      QStringLiteral("SELECT * FROM EC_INFOGENE WHERE SITE_PARA = "
                                                     ":pParam0 AND FAM_PARA = 'PARAM' AND "
                                                     "TYPE_PARA = 'ECD' AND CLE_PARA = :pParam1"),
                                      {s.Code, k});
                // Short-circuiting covers three cases: a failed count (-1) makes ok false, a count
                // above 0 is success without writing, and exactly 0 runs the insert, whose outcome
                // becomes ok.
                ok = n >= 0 &&
                     (n > 0 ||
                      m.Execute(QStringLiteral("INSERT INTO EC_INFOGENE (SITE_PARA,USER_PARA,"
                                               "FAM_PARA,TYPE_PARA,CLE_PARA,LIB_PARA,NBRE_PARA,"
                                               "IMG_PARA) VALUES (:pParam0,null,'PARAM','ECD',"
                                               ":pParam1,null,:pParam2,null)"),
                                {s.Code, k, value}));
                if (ok && n == 0 && options)
                    options->insert({s.Code, k});
                if (!ok)
                    break;
            }
            // Leading with ok skips the forced options once a plain one has failed. The set is
            // passed on, which is allowed because the type is ECD.
            ok = ok && setInfoParameter(m, s.Code, QStringLiteral("ECD"), linkV3, 1, options) == 0;
            ok = ok &&
                 setInfoParameter(m, s.Code, QStringLiteral("ECD"), activated, 1, options) == 0;
            // The first site that fails ends the loop, so the sites after it in code order get no
            // options in this run. What was written for earlier sites is not undone here.
            if (!ok) {
                TMaj::AddErrorDetails(row);
                result = 2;
                break;
            }
        }
    }
    TMaj::SetRowResult(row, result);
    return result;
}

// Gives each site that lacks it a court label in the TRIBUNAL family. The test goes by code and
// site, not by text, so an existing label with the same code keeps its wording. The newMention
// value goes to NOUVELLE_MENTION, a column that must have been added before the call.
quint8 AddCourtLabel(TMaj& m, const QString& label, const QString& code, int newMention) {
    const int row = TMaj::AddStatusRow(u(" Ajout du libellé de juridiction : ") + label);
    std::vector<Site> list;
    quint8 result = 0;
    if (sites(m.RunConnexion(), list, "ID_SITE")) {
        // The sites that have it, in one read.
        std::optional<std::set<qlonglong>> having;
        // The read is narrowed to this code and family, so the site number alone is enough as the
        // key of the set. Rows without a site are left out, otherwise their null would pass for
        // site 0.
        if (const auto read = readTogether(
                m,
                QStringLiteral("SELECT L.ID_SITE, L.ID_LIB FROM EC_LIB L, EC_FAM_LIB F WHERE "
                               "L.ID_FAMILLE = F.ID_FAM AND F.CODE = 'TRIBUNAL' AND L.CODE = "
                               ":pParam0"),
                {code})) {
            having.emplace();
            for (const QVariantList& r : *read)
                if (!r.value(0).isNull())
                    having->insert(number(r.value(0)));
        }
        for (const Site& s : list) {
            const int n =
                having ? int(having->count(s.Id))
                       : countOf(m,
                                 QStringLiteral("SELECT L.ID_LIB FROM EC_LIB L, EC_FAM_LIB F "
                                                "WHERE L.ID_FAMILLE = F.ID_FAM AND F.CODE = "
                                                "'TRIBUNAL' AND L.CODE = :pParam0 AND "
                                                "L.ID_SITE = :pParam1"),
                                 {code, s.Id});
            // The site already has the label; nothing is written, not even the newMention value.
            if (n > 0)
                continue;
            // The key and the family number are worked out inside the statement, so they are those
            // of the moment it runs, also in a replayed script. The row comes from the select on
            // EC_FAM_LIB: if no family has the code TRIBUNAL, the select is empty and nothing is
            // inserted.
            if (n < 0 ||
                !m.Execute(QStringLiteral("INSERT INTO EC_LIB (ID_LIB, ID_FAMILLE, CODE, LIBELLE, "
                                          "COMPLMT, NUM_ORD, TITRE_SSLIB, COULEUR, SYSTEM, HIDE, "
                                          "ID_SITE , NOUVELLE_MENTION) SELECT (SELECT ") +
                               jorvane::NextKeyExpression(m.Kind(), QStringLiteral("ID_LIB")) +
                               QStringLiteral(
                                   " FROM EC_LIB), F.ID_FAM, :pParam0, :pParam1, :pParam2, "
                                   ":pParam3, :pParam4, :pParam5, :pParam6, :pParam7, :pParam8, "
                                   ":pParam9 FROM EC_FAM_LIB F WHERE F.CODE = :pParam10"),
                           {code, label, QString(QLatin1String("")), 0, QString(QLatin1String("")),
                            0, 1, 0, s.Id, newMention, QStringLiteral("TRIBUNAL")})) {
                // A failure marks the whole label as failed but the loop carries on, so the
                // remaining sites still get theirs.
                TMaj::AddErrorDetails(row);
                result = 2;
            }
        }
    }
    TMaj::SetRowResult(row, result);
    return result;
}

// Creates the two notice editions for a posthumous marriage, then their printing condition and act
// types, then their links to the sites. One transaction spans the three stages, and a result of 2
// keeps the next stage from starting. A warning of 1 does not: a missing sub-type still lets the
// editions reach the sites.
quint8 CreatePosthumousMarriageEditions(TMaj& m) {
    const int row = TMaj::AddStatusRow(u("Création des éditions pour chaque site "));
    TTransaction transaction(m.RunConnexion());
    quint8 result = 0;
    // The column is not there in every database, so the insert below names it only if it is found.
    const bool system = m.ColumnExists(QStringLiteral("EC_EDITIONS"), QStringLiteral("SYSTEM"));
    struct Edition {
        const char* Code;
        const char* Name;
        const char* File;
        int Address;
    };
    const std::vector<Edition> editions = {
        {"M_AVIS_POST_EPSE", "Avis de mariage posthume - Epouse (ou Epoux)", "m_avmarpost_epse",
         34},
        {"M_AVIS_POST_EPX", "Avis de mariage posthume - Epoux (ou Epouse)", "m_avmarpost_epx", 33}};
    // Keys are computed by the statements and the links find their edition by its code, so a
    // script replayed after the earlier steps' scripts meets the keys those gave.
    const QString byCode = QStringLiteral("(SELECT ID_EDT FROM EC_EDITIONS WHERE CODE = :pParam0)");
    // Both lists run parallel to editions: keys[i] and codes[i] describe the same edition. Keys
    // serve the lookups, codes serve the inserts through byCode.
    std::vector<int> keys;
    std::vector<QString> codes;
    for (const Edition& e : editions) {
        const QString code = QString::fromLatin1(e.Code);
        codes.push_back(code);
        int key =
            valueOf(m.RunConnexion(),
                    QStringLiteral("SELECT ID_EDT FROM EC_EDITIONS WHERE CODE = '") + code + u'\'');
        // An edition that is already there is reported and left as it is, but its key is kept, so
        // missing conditions and links are still completed below.
        if (key > 0) {
            TMaj::AddRowDetail(row, QStringLiteral("Edition déjà existante : ") + code);
        } else if (result != 2) {
            // The first column, ID_EDT, has no match in values because the key expression is put
            // in front of them when the statement is joined. The remaining fifteen columns line up
            // with fifteen values, six of them bound.
            QString columns = QStringLiteral(
                "ID_EDT, CODE, NOM, IMPR_DFT, BAC_DFT, NBR, ETA_NAME, USE_LOGO, MODE_DFT, STATUT, "
                "TYPE_DOC, USE_SUIVI, NXT_NUMSUIVI, BLK_REPLACE, TADR_COURRIER, USE_COURRIER");
            QString values = QStringLiteral(
                ":pParam0, :pParam1, :pParam2, :pParam3, 1, :pParam4, 1, 1, 1, 'D', 1, 0, 2, "
                ":pParam5, 1");
            // The column and its value are appended together and at the end, which keeps the two
            // lists aligned.
            if (system) {
                columns += QStringLiteral(", SYSTEM");
                values += QStringLiteral(", 0");
            }
            // The select reads EC_EDITIONS itself, so the key expression has to reduce the table
            // to a single row; otherwise one edition would be inserted per existing row. After a
            // successful insert the key is read back by code, because the statement does not
            // return it.
            if (!m.Execute(QStringLiteral("INSERT INTO EC_EDITIONS (") + columns +
                               QStringLiteral(") SELECT ") +
                               jorvane::NextKeyExpression(m.Kind(), QStringLiteral("ID_EDT")) +
                               QStringLiteral(", ") + values + QStringLiteral(" FROM EC_EDITIONS"),
                           {code, u(e.Name), u("Imprimante par défaut"), u("Bac par défaut"),
                            QStringLiteral("[default_directory]_exploit\\") +
                                QString::fromLatin1(e.File) + QStringLiteral(".eta"),
                            e.Address}))
                result = 2;
            else
                key = valueOf(m.RunConnexion(),
                              QStringLiteral("SELECT ID_EDT FROM EC_EDITIONS WHERE CODE = '") +
                                  code + u'\'');
        }
        // The key is stored even if it is 0, for example after a failed insert, so that the
        // positions of keys and codes stay in step.
        keys.push_back(key);
    }
    // The condition and the act types of each, those already there kept; a pair whose act type
    // or sub-type the site does not have is left out with a warning.
    static const std::vector<std::pair<int, int>> pairs = {{7, 64},   {7, 65},   {7, 66},  {7, 67},
                                                           {53, 130}, {38, 140}, {38, 141}};
    // The pairs the site has, in one read: nothing here adds sub-types.
    std::optional<std::set<std::pair<qlonglong, qlonglong>>> subTypes;
    // The read filters on the sub-type only; whether it belongs to the right act type is settled
    // later by looking up the pair. If the read cannot be made, subTypes stays without a value and
    // each pair is counted instead.
    if (result != 2) {
        QVariantList ids;
        for (const auto& [type, sub] : pairs)
            ids << sub;
        subTypes = numberPairs(readTogether(
            m,
            QStringLiteral("SELECT S.ID_STYPE, S.ID_TYPE_ACTE FROM EC_SSTYPE S WHERE S.ID_STYPE "
                           "IN (") +
                places(0, int(ids.size())) + u')',
            ids));
    }
    if (result != 2)
        for (size_t i = 0; i < keys.size(); ++i) {
            const int key = keys[i];
            const QString& code = codes[i];
            // The lookup goes by the edition's key and the condition's KEY_A, so a condition that
            // was edited since is found and not added again.
            const int n = countOf(m,
                                  QStringLiteral("SELECT * FROM EC_EDT_CONDITION WHERE ID_EDITION "
                                                 "= :pParam0 AND KEY_A = :pParam1"),
                                  {key, QStringLiteral("03 - Dossier:Mariage posthume (O/N)")});
            // A negative count fails at once, a positive one needs nothing, and 0 inserts the
            // condition that compares the file's posthumous marriage field with 'O'. The edition's
            // number comes from byCode, which is why the code is the first bound value.
            if (n < 0 ||
                (n == 0 &&
                 !m.Execute(QStringLiteral("INSERT INTO EC_EDT_CONDITION (ID_COND, ID_EDITION, "
                                           "KEY_A, KEY_B, OP_COMPARAISON, ORD, OP_RELATION, "
                                           "TYPEKEY_B, EMPTYKEY_B) SELECT ") +
                                jorvane::NextKeyExpression(m.Kind(), QStringLiteral("ID_COND")) +
                                QStringLiteral(", ") + byCode +
                                QStringLiteral(", :pParam1, 'O', 1, 1, 0, 1, 0 FROM "
                                               "EC_EDT_CONDITION"),
                            {code, QStringLiteral("03 - Dossier:Mariage posthume (O/N)")})))
                result = 2;
            for (const auto& [type, sub] : pairs) {
                // The set holds the sub-type first, as its query selects it, while pairs lists the
                // act type first. {7, 64} is therefore looked up as {64, 7}; swapping the two
                // would make the pairs look absent.
                const int exists =
                    subTypes ? int(subTypes->count({sub, type}))
                             : countOf(m,
                                       QStringLiteral("SELECT S.ID_STYPE FROM EC_SSTYPE S "
                                                      "WHERE S.ID_STYPE = :pParam0 AND "
                                                      "S.ID_TYPE_ACTE = :pParam1"),
                                       {sub, type});
                // Only an exact 0 means the site lacks the pair. A failed count of -1 passes on to
                // the test below, where it becomes a failure and not a warning.
                if (exists == 0) {
                    // Both editions use the same pairs, so the message is written on the first
                    // pass only; otherwise it would appear twice in the row.
                    if (i == 0)
                        TMaj::AddRowDetail(row,
                                           QStringLiteral("Type ou sous-type d'acte absent : ") +
                                               QString::number(type) + u'/' + QString::number(sub));
                    result = TMaj::CombineResults(result, 1);
                    continue;
                }
                const int linked = countOf(m,
                                           QStringLiteral("SELECT * FROM EC_EDT_TACTE_SSTYPE "
                                                          "WHERE ID_EDITION = :pParam0 AND "
                                                          "ID_TYPE_ACTE = :pParam1 AND "
                                                          "ID_SSTYPE_ACTE = :pParam2"),
                                           {key, type, sub});
                // Either failed count gives 2, an existing link is left alone, and a missing one
                // is inserted with the edition found by code. A failure here does not stop the
                // loop, but it keeps the site links from being made.
                if (exists < 0 || linked < 0 ||
                    (linked == 0 &&
                     !m.Execute(QStringLiteral("INSERT INTO EC_EDT_TACTE_SSTYPE (ID_EDITION, "
                                               "ID_TYPE_ACTE, ID_SSTYPE_ACTE) VALUES (") +
                                    byCode + QStringLiteral(", :pParam1, :pParam2)"),
                                {code, type, sub})))
                    result = 2;
            }
        }
    if (result != 2) {
        std::vector<Site> list;
        if (!sites(m.RunConnexion(), list, "id_site"))
            result = 2;
        // The editions' site links, in one read.
        std::optional<std::set<std::pair<qlonglong, qlonglong>>> linked;
        // Pairs are edition and site, in the order the query selects them and the lookup below
        // uses them.
        if (result != 2)
            linked = numberPairs(readTogether(
                m,
                QStringLiteral("SELECT ID_EDITION, ID_COMMUNE FROM EC_COM_EDT WHERE ID_EDITION "
                               "IN (") +
                    places(0, int(keys.size())) + u')',
                QVariantList(keys.begin(), keys.end())));
        for (const Site& s : list) {
            for (size_t i = 0; i < keys.size(); ++i) {
                // Without the set, the link is counted in the table, where a link inserted earlier
                // in this loop is found as well.
                const int n =
                    linked ? int(linked->count({keys[i], s.Id}))
                           : countOf(m,
                                     QStringLiteral("SELECT * FROM EC_COM_EDT WHERE ID_EDITION = "
                                                    ":pParam0 AND ID_COMMUNE = :pParam1"),
                                     {keys[i], s.Id});
                // Here added is true only if the link was missing and the insert worked, which
                // lets the next test tell a failed insert from a link that already existed.
                const bool added =
                    n == 0 && m.Execute(QStringLiteral("INSERT INTO ec_com_edt( ID_EDITION , "
                                                       "ID_COMMUNE ) VALUES ( ") +
                                            byCode + QStringLiteral(" , :pParam1 )"),
                                        {codes[i], s.Id});
                // The break leaves only the loop over the editions; the test on result after it
                // ends the loop over the sites.
                if (n < 0 || (n == 0 && !added)) {
                    TMaj::AddErrorDetails(row);
                    result = 2;
                    break;
                }
                // Keeps the set level with the table, so a site number that came up twice in the
                // list would not be linked twice.
                if (added && linked)
                    linked->insert({keys[i], s.Id});
            }
            if (result == 2)
                break;
        }
    }
    // The transaction is closed with the final result, after the last write and before the status
    // row is settled.
    transaction.End(result);
    TMaj::SetRowResult(row, result);
    return result;
}

// Runs the parts of the step in an order that later parts lean on: tables before their data files,
// NOUVELLE_MENTION before the court labels, sub-types before the editions that refer to them.
// There is no early return, so a failed part does not hold back the ones after it.
quint8 Version41Body(TMajJorvaneV4& m) {
    quint8 r = 0;
    // Both add and addColumns write to the same r, the former by capture and the latter by
    // reference, so their outcomes end up in one value.
    auto add = [&](quint8 v) { r = TMaj::CombineResults(r, v); };
    const QString v250 = m.VarCharType(250), v2000 = m.VarCharType(2000), v8 = m.VarCharType(8),
                  v255 = m.VarCharType(255), n1 = m.NumberType(1), n10 = m.NumberType(10);
    // 1, 2, 3.
    addColumns(m, r, "INS_SV",
               {{"DOM_PERE_OU_MERE_COMMUNE", m.VarCharType(30)},
                {"DOM_PERE_OU_MERE_CODE_POSTAL", m.VarCharType(10)},
                {"DOM_PERE_OU_MERE_DEPARTEMENT", m.VarCharType(25)},
                {"DOM_PERE_OU_MERE_NUMERO_RUE", m.VarCharType(6)},
                {"DOM_PERE_OU_MERE_NOM_RUE", m.VarCharType(70)},
                {"DOM_PERE_OU_MERE_ETRANGER", n1}});
    m.AddProgress(5);
    {
        // The platform's identifier counter, once.
        const int row = TMaj::AddStatusRow(u(" Ajout du compteur ID_UNIQUE_COMEDEC"));
        int n = m.CountRowsSql(
            QStringLiteral("SELECT * FROM VQ_PK_TABLE WHERE TABLENAME = 'ID_UNIQUE_COMEDEC'"));
        // A script may follow the script that makes the key table: the row is written.
        if (n < 0 && m.IsScriptOnly())
            n = 0;
        // The outcome is kept apart in c first, so the status row shows this insert alone and not
        // a failure from an earlier part.
        quint8 c = 0;
        // The counter row is inserted only when the count is exactly 0, so a counter that has
        // already moved on is not set back to 1000.
        if (n < 0 || (n == 0 && !m.ExecuteSql(QStringLiteral(
                                    "Insert into VQ_PK_TABLE (TABLENAME,LAST_ID) values "
                                    "('ID_UNIQUE_COMEDEC','1000')")))) {
            TMaj::AddErrorDetails(row);
            c = 2;
        }
        TMaj::SetRowResult(row, c);
        add(c);
    }
    addColumns(m, r, "EC_ACTE_TXT", {{"TEXTE_ALTERNATIF", m.ClobType()}});
    m.AddProgress(5);
    // 4, 5, 6. The reference tables and the notices table.
    {
        TTable t = table41("EC_TYPE_MENTION", {{"CATEGORIE_MENTION", m.VarCharType(3), true},
                                               {"NUM_ORDRE_MENTION", m.VarCharType(3), true},
                                               {"CIRCULAIRE", v250, false},
                                               {"TYPE_MENTION", m.VarCharType(500), false},
                                               {"SOUS_TYPE_MENTION", m.VarCharType(500), false},
                                               {"ONGLET_FICHIER", v250, true},
                                               {"INTITULE_MENTION", v2000, true},
                                               {"TYPE_REGISTRE", m.VarCharType(3), false},
                                               {"DEMANDE_PAR", v2000, false},
                                               {"TEXTE_MENTION", v2000, false},
                                               {"MODELE_MENTION", v2000, false},
                                               {"MENTION_EMISSION", m.VarCharType(1), false},
                                               {"MENTION_RECEPTION", m.VarCharType(1), false},
                                               {"OBSERVATIONS", v2000, false},
                                               {"TYPE_FICHIER", m.VarCharType(4), false},
                                               {"MENTION_RECTIFICATIVE", m.VarCharType(1), false},
                                               {"MODIF_ACTE", m.VarCharType(1), false}});
        // Has to be read before CreateTable, after which the table would be there in any case. The
        // unique pair of category and order number is indexed only on a table made in this run.
        const bool had = m.TableExists(t.Name);
        add(m.CreateTable(t));
        if (!had)
            m.CreateIndex(QStringLiteral("UNQ_EC_TYPE_MENTION"), t.Name,
                          QStringLiteral("CATEGORIE_MENTION, NUM_ORDRE_MENTION"));
    }
    m.AddProgress(5);
    {
        TTable t = table41("EC_ECD_AVIS_MENTION",
                           {{"ID_EC_SUIVI_ACTE", n10, true},
                            {"CATEGORIE_MENTION", m.VarCharType(4), false},
                            {"NUM_ORDRE_MENTION", m.VarCharType(4), false},
                            {"TEXTE_MENTION", v2000, false},
                            {"TYPE_ACTE_SOURCE", m.VarCharType(3), false},
                            {"REPONDEUR_NOM", m.VarCharType(80), false},
                            {"REPONDEUR_MAIRIE", m.VarCharType(80), false},
                            {"REPONDEUR_QUALITE", m.VarCharType(80), false},
                            {"REPONDEUR_TELEPHONE", m.VarCharType(80), false},
                            {"REPONDEUR_MAIL", m.VarCharType(200), false},
                            {"REPONDEUR_MOTIF_REFUS", m.VarCharType(200), false},
                            {"XML", m.ClobType(), false},
                            {"ID_MENTION", n10, false},
                            {"DT_OEC_REPONDEUR", v8, false},
                            {"NOM_OEC_REPONDEUR", v250, false},
                            {"NUMERO_ACTE_NON_INFORMATISE", m.VarCharType(6), false},
                            {"REGISTRE_ACTE_NON_INFORMATISE", m.VarCharType(50), false},
                            {"NUM_REG_ACTE_NON_INFORMATISE", m.VarCharType(20), false}});
        // As above, the state before creation decides: a table that was already there gets neither
        // a new index nor a new key.
        const bool had = m.TableExists(t.Name);
        add(m.CreateTable(t));
        if (!had) {
            m.CreateIndex(QStringLiteral("EC_ECD_AVIS_MENTION_PK_IDX"), t.Name,
                          QStringLiteral("ID_EC_SUIVI_ACTE"));
            // On Access the column is left with the index alone; the other kinds also get a named
            // primary key.
            if (m.Kind() != ado::tbAccess)
                m.AddPrimaryKey(t.Name, QStringLiteral("ID_EC_SUIVI_ACTE"),
                                QStringLiteral("EC_ECD_AVIS_MENTION_PK"));
        }
    }
    m.AddProgress(5);
    {
        const QString v50 = m.VarCharType(50);
        TTable t = table41("EC_MENT_PARAMETRES", {{"CODE_MENTION", m.VarCharType(7), true},
                                                  {"ORDRE", n10, true},
                                                  {"CODE", m.VarCharType(100), true},
                                                  {"LIBELLE", m.VarCharType(200), false},
                                                  {"PATH", v2000, false},
                                                  {"TYPE", m.VarCharType(1), true},
                                                  {"AFFICHE", m.VarCharType(1), true},
                                                  {"OBLIGATOIRE", m.VarCharType(1), true},
                                                  {"LISTE_VALEURS", v2000, false},
                                                  {"COLONNE", m.VarCharType(100), false},
                                                  {"NOM_TABLE", v50, false},
                                                  {"NOM_COLONNE", v50, false},
                                                  {"NOM_TABLE2", v50, false},
                                                  {"NOM_COLONNE2", v50, false},
                                                  {"DONNEE_ACTE_MODIFIEE", v50, false}});
        // The index on mention code and order goes only on a table this run has made, for the same
        // reason as with the two tables before.
        const bool had = m.TableExists(t.Name);
        add(m.CreateTable(t));
        if (!had)
            m.CreateIndex(QStringLiteral("EC_MENT_PARAMETRES_UNQ"), t.Name,
                          QStringLiteral("CODE_MENTION , ORDRE"));
    }
    m.AddProgress(5);
    // 7, 8.
    addColumns(m, r, "EC_PERS_ACTE",
               {{"COMEDEC_CODE_COMMUNE", m.VarCharType(5)},
                {"COMEDEC_NM_COMMUNE", m.VarCharType(100)},
                {"COMEDEC_NM_COMANCIEN", m.VarCharType(100)},
                {"COMEDEC_DEPARTEMENT", m.VarCharType(3)}});
    m.AddProgress(5);
    addColumns(m, r, "EC_SUIVI_ACTE",
               {{"AGT_AVIS_MENTION_RECEPISSSE", v250},
                {"DT_AVIS_MENTION_RECEPISSSE", v8},
                {"OBS_AVIS_MENTION_RECEPISSSE", v2000},
                {"AGT_AVIS_MENTION_REFUS", v250},
                {"DT_AVIS_MENTION_REFUS", v8},
                {"OBS_AVIS_MENTION_REFUS", v2000},
                {"AGT_AVIS_MENTION_MENT_APPOSEE", v250},
                {"DT_AVIS_MENTION_MENT_APPOSEE", v8},
                {"OBS_AVIS_MENTION_MENT_APPOSEE", v2000}});
    addColumns(m, r, "EC_MARIAGE_ACTE", {{"MAR_POSTHUME", n1}, {"DT_DECRET_PRESIDENT", v8}});
    m.AddProgress(5);
    // 9. Court labels.
    addColumns(m, r, "EC_LIB", {{"NOUVELLE_MENTION", n1}});
    // The per-site lookups of the labels, options and notices' links, and the label family and
    // the edition each site's row finds by its code, until the step ends.
    const TWorkIndexes work(m,
                            {{"IDX_EC41_LIB_SITE", "EC_LIB", "ID_SITE, CODE"},
                             {"IDX_EC41_INFOGENE_SITE", "EC_INFOGENE", "SITE_PARA, CLE_PARA"},
                             {"IDX_EC41_COM_EDT", "EC_COM_EDT", "ID_COMMUNE, ID_EDITION"},
                             {"IDX_EC41_EDITIONS_CODE", "EC_EDITIONS", "CODE"},
                             {"IDX_EC41_FAM_LIB_CODE", "EC_FAM_LIB", "CODE"}},
                            {.OnlyExistingTables = true});
    // These calls insert into NOUVELLE_MENTION, so they must stay below the line that adds it to
    // EC_LIB. The last argument is the value stored there: 1 for the first two labels, 2 for the
    // third.
    add(AddCourtLabel(m, QStringLiteral("tribunal judiciaire"), QStringLiteral("_TRIBJUD"), 1));
    add(AddCourtLabel(m, QStringLiteral("cour d'appel"), QStringLiteral("_COURAPPEL"), 1));
    add(AddCourtLabel(m, u("tribunal de proximité"), QStringLiteral("_TRIBPROX"), 2));
    m.AddProgress(5);
    // 10 to 13.
    addColumns(m, r, "EC_MENTIONS",
               {{"AUT_DECJUD_2", v255},
                {"ACCORD_1", v255},
                {"ACCORD_2", v255},
                {"AUT_DECJUD_3", v255},
                {"ID_PARTENAIRE3", n10},
                {"ID_PARTENAIRE4", n10},
                {"ACCORD_3", v255},
                {"DT_DECJUD_3", v8},
                {"ACCORD_4", v255},
                {"USURPATION_IDENTITE", n1}});
    // Runs after the partner columns have been added, since a key needs its column. For "3" it
    // ties ID_PARTENAIRE3 to EC_PERS_ACTE.ID_PERS under the name FK_MENTIONS_PARTENAIRE3. The
    // check by name keeps a repeated run from adding the key again, and Access is left out.
    if (m.Kind() != ado::tbAccess)
        for (const char* n : {"3", "4"}) {
            const QString name = QStringLiteral("FK_MENTIONS_PARTENAIRE") + QString::fromLatin1(n);
            if (!m.ConstraintExists(QStringLiteral("EC_MENTIONS"), name))
                m.AddForeignKey(QStringLiteral("EC_MENTIONS"),
                                QStringLiteral("ID_PARTENAIRE") + QString::fromLatin1(n), name,
                                QStringLiteral("EC_PERS_ACTE"), QStringLiteral("ID_PERS"));
        }
    m.AddProgress(5);
    addColumns(m, r, "EC_DECES_ACTE",
               {{"ESTIMATION_UNITE", m.VarCharType(10)},
                {"ESTIMATION_NOMBRE", m.DecimalType(3, 0)},
                {"DATE_DECES_APPARENTE", v8},
                {"DATE_DECES_APPARENTE_ART", m.DecimalType(1, 0)},
                {"DATE_DECES_APPARENTE_TXT", m.VarCharType(25)},
                {"DATE_DECES_APPARENTE_TYPE", m.DecimalType(1, 0)}});
    m.AddProgress(5);
    addColumns(
        m, r, "EC_TR_TDECES",
        {{"COM_JUGEMENT", v255}, {"DEP_JUGEMENT", v255}, {"COM_DEM", v255}, {"DEP_DEM", v255}});
    m.AddProgress(5);
    addColumns(m, r, "EC_RECO_ACTE",
               {{"PREMIER_ENFANT", n1}, {"DT_DECL_CNJT_CHOIX_NOM", v8}, {"ID_ENFANT_AVANT", n10}});
    m.AddProgress(5);
    // 14. Reference data of the mention exchange, from the program's folder.
    add(RunSqlDataFile(m, DataFilePath(QStringLiteral("EC_TYPE_MENTION.sql"))));
    // Comes directly after the mention types are loaded, so that it works on the rows the file has
    // just brought in.
    add(ConvertMentionLineBreaks(m));
    m.AddProgress(5);
    // Needs the EC_MENT_PARAMETRES table created above; moved ahead of it, the file's statements
    // would have no table to write to.
    add(RunSqlDataFile(m, DataFilePath(QStringLiteral("EC_MENT_PARAMETRES.sql"))));
    m.AddProgress(10);
    add(RunSqlDataFile(m, DataFilePath(QStringLiteral("EC_TYPE_ACTE.sql"))));
    m.AddProgress(5);
    // Loaded before CreatePosthumousMarriageEditions, which looks up its pairs in EC_SSTYPE. In
    // the other order, sub-types brought by this file would be reported as absent.
    add(RunSqlDataFile(m, DataFilePath(QStringLiteral("EC_SSTYPE.sql"))));
    m.AddProgress(5);
    // 15, 16, 17, 18.
    add(CreateSiteOptions(m));
    m.AddProgress(5);
    // The list adds right 0549 first and grants it second; the grant refers to the right by that
    // same code.
    add(AddAndGrantRights(
        m, {TRightWork::Add(QStringLiteral("0549"),
                            u("COURRIER - Plateforme ECD - Activer l'échange de mentions par "
                              "Comedec")),
            TRightWork::GrantToAll(QStringLiteral("0549"))}));
    m.AddProgress(2);
    {
        TMajMainMenu desk(*m.Application);
        // Items 514 and 515 are set up before the Administrator profile is rewritten, because the
        // new profile text refers to both numbers.
        add(desk.AddOrUpdateItems(
            {{514, QStringLiteral("COMEDEC Demandeur Avis mention"),
              QStringLiteral("SECUREEXPORT")},
             {515, u("COMEDEC Répondeur Avis mention"), QStringLiteral("SECUREIMPORT")}}));
    }
    {
        const int row = TMaj::AddStatusRow(u(" Mise à jour du profil Administrateur du bureau"));
        // Replaces the whole content of the profile, so changes a site made to it are lost. The
        // text is bound as a parameter because it holds line ends and accents. If there is no
        // profile with that caption, the update touches no row and still counts as done.
        const bool ok = m.Execute(QStringLiteral("UPDATE MENU_PROFILS SET CONTENT = :pParam0 "
                                                 "WHERE CAPTION = 'Administrateur' "),
                                  {AdministratorProfile41()});
        if (!ok)
            TMaj::AddErrorDetails(row);
        TMaj::SetRowResult(row, ok ? 0 : 2);
        add(ok ? 0 : 2);
    }
    m.AddProgress(3);
    // 19.
    add(CreatePosthumousMarriageEditions(m));
    m.AddProgress(5);
    return r;
}

} // namespace dbupgrade::jorvanev4

namespace dbupgrade {

quint8 TMajJorvaneV4::UpdateToVersion41() {
    // The heading is taken in its own statement because the step has to be opened before the body
    // runs; as arguments of one call, the two would have no fixed order.
    const int heading = BeginStep(41);
    // The body is evaluated before EndStep is entered, so its work indexes, which live inside the
    // body, are already gone when the step is closed.
    return EndStep(heading, jorvanev4::Version41Body(*this), 41);
}

} // namespace dbupgrade
