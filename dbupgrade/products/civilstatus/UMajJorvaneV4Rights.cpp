/*
 * Adds a list of rights and grants them to the product's groups, in bulk where the engine and the
 * data allow it, otherwise with one updater call per item. The bulk path first matches codes to
 * existing keys, reserves keys for new rights, and reads the groups and the grants already there.
 * It then inserts the new rights, lays out the status rows in call order and writes the grants
 * last, since these need the final keys. Every return to the one-by-one path comes before the
 * first status row is added here, so no row shows twice.
 */
#include "UMajJorvaneV4Rights.h"

#include "../UStatementMessages.h"
#include "UApplications.h"
#include "UConnexion.h"
#include "UDbServices.h"
#include "UFonctionsSql.h"
#include "UMaj.h"
#include "UMajJorvaneV4.h"
#include "UMajReports.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"

#include <map>
#include <set>

namespace dbupgrade::jorvanev4 {

namespace {

// Grant is tested first, so Type and Label are ignored on a grant. A failed call does not stop the
// loop: its result is combined and the next item still runs. An empty list gives 0.
quint8 oneByOne(TMaj& m, const std::vector<TRightWork>& work) {
    quint8 result = 0;
    for (const TRightWork& w : work)
        result = TMaj::CombineResults(
            result, w.Grant ? m.AddRightToAllGroupsOfApplication(w.Code)
                    : w.Type.isEmpty()
                        ? m.AddRight(w.Code, w.Label)
                        : m.AddRightForApplication(w.Code, w.Type, w.Label, ApplicationCode));
    return result;
}

// Passing through text and double reads a key alike whether the driver returns an integer, a
// decimal or padded text: " 12.0 " gives 12. Text that is not a number gives 0, and whole numbers
// stay exact up to 2^53.
qlonglong keyOf(const QVariant& v) {
    return qlonglong(v.toString().trimmed().toDouble());
}

} // namespace

quint8 AddAndGrantRights(TMaj& m, const std::vector<TRightWork>& work) {
    const ado::TTypeBase kind = m.Kind();
    const TRunConnexion& run = m.RunConnexion();
    const auto has = [&](const char* table) {
        return run.Connexion && run.Connexion->TableExists(QLatin1String(table));
    };
    // Application is tested here because its code and key are read through the pointer just below.
    if (work.size() < 2 || m.IsScriptOnly() || !run.Data || !m.Application ||
        (kind != ado::tbSQLite && kind != ado::tbPostGre) || !has("VQ_ELEMENTS") ||
        !has("VQ_GROUPES"))
        return oneByOne(m, work);
    // Each right added once at most and granted once at most, after its addition.
    QStringList codes;
    std::set<QString> added, granted;
    bool typed = false, grants = false;
    for (const TRightWork& w : work) {
        auto& seen = w.Grant ? granted : added;
        // A code added twice, granted twice, or added after its grant breaks the bulk order, which
        // writes all additions before any grant. Add then grant of one code passes; grant then add
        // goes one by one, where the grant runs first as listed.
        if (!seen.insert(w.Code).second || (!w.Grant && granted.count(w.Code)))
            return oneByOne(m, work);
        if (!codes.contains(w.Code))
            codes << w.Code;
        typed = typed || (!w.Grant && !w.Type.isEmpty());
        grants = grants || w.Grant;
    }
    // An addition takes the updater's product, a grant the product of its code, a typed
    // addition the civil status's: one product for all.
    const QString product = m.Application->Code;
    const int id = m.GetApplicationId(product);
    // A single id serves every key lookup and insert below, so it must be positive and agree with
    // the updater's own. The civil-status code is looked up only when a typed addition exists and
    // the product is a different one.
    if (id <= 0 || id != m.Application->IdAppli ||
        (typed && product != ApplicationCode && m.GetApplicationId(ApplicationCode) != id))
        return oneByOne(m, work);
    // Built in the order of codes, so that entry c of the match found belongs to codes[c].
    std::vector<QVariantList> keys;
    for (const QString& c : codes)
        keys.push_back({c, id});
    const auto found = m.MatchKeys(QStringLiteral("VQ_ELEMENTS"),
                                   {QStringLiteral("CODE"), QStringLiteral("ID_APPLI")}, keys,
                                   QStringLiteral("ID_ELEMENT"));
    if (!found)
        return oneByOne(m, work);
    // The key of each right, those to add following the highest one as each insert's own reading
    // of it would find.
    std::map<QString, qlonglong> element;
    std::set<QString> fresh;
    qlonglong next = -1;
    for (qsizetype c = 0; c < codes.size(); ++c) {
        const TMaj::TKeyMatch& k = (*found)[size_t(c)];
        if (k.Rows > 1)
            return oneByOne(m, work); // a right held twice: the calls tell which key
        // A right already held keeps its key and stays out of fresh, so it is not inserted again.
        // A code that is only granted and not found gets no key at all; its grant rows warn later.
        if (k.Rows == 1) {
            element[codes[c]] = keyOf(k.Lowest);
        } else if (added.count(codes[c])) {
            // NextId is asked once, because nothing is inserted between two rights here and a
            // second reading would not see the key just reserved. If it returns 120, three new
            // rights take 120, 121 and 122.
            next = next < 0 ? MajServices().Fonctions->NextId(QStringLiteral("VQ_ELEMENTS"),
                                                              QStringLiteral("ID_ELEMENT"))
                            : next + 1;
            element[codes[c]] = next;
            fresh.insert(codes[c]);
        }
    }
    // The product's groups, then the groups of each (a code as a prefix, as a grant reads it).
    QStringList groupCodes;
    // Runs parallel to groupCodes: entry c holds the group keys for groupCodes[c].
    std::vector<std::vector<qlonglong>> groupsOf;
    std::set<std::pair<qlonglong, qlonglong>> there;
    if (grants) {
        const QString pattern = m.LikePrefix(product + u'_') + u'%';
        TRequete q(run);
        q.SetSql(QStringLiteral("SELECT CODE FROM VQ_GROUPES WHERE ") +
                 m.CaseSensitiveLikeParam(QStringLiteral("CODE"), QStringLiteral("pCodeAppli"),
                                          pattern));
        // The bound value must be the same pattern as the one given to CaseSensitiveLikeParam
        // above.
        q.SetParam(QStringLiteral("pCodeAppli"), pattern);
        if (!RunQuietForgotten(q))
            return oneByOne(m, work);
        for (; !q.Query->eof(); q.Query->next())
            groupCodes << q.Query->field(0).asString();
        q.Close();
        // A single group is granted another way.
        if (groupCodes.size() < 2)
            return oneByOne(m, work);
        // Group codes may repeat, and each occurrence keeps its own status row, but keys are
        // looked up once per code. For A, A, B the lookup gets A, B and groupsOf still receives
        // three entries, the first two equal.
        QStringList distinct = groupCodes;
        distinct.removeDuplicates();
        const auto byCode = m.GroupsOfCodes(distinct);
        if (!byCode)
            return oneByOne(m, work);
        QStringList groupIds, ids;
        for (const QString& c : groupCodes) {
            groupsOf.push_back((*byCode)[size_t(distinct.indexOf(c))]);
            for (qlonglong k : groupsOf.back())
                groupIds << QString::number(k);
        }
        for (const QString& c : granted)
            if (const auto e = element.find(c); e != element.end())
                ids << QString::number(e->second);
        const auto existing = m.GrantsThere(groupIds, ids);
        if (!existing)
            return oneByOne(m, work);
        there = *existing;
    }
    // The new rights written first: on PostgreSQL under the step's transaction all at once, and
    // when one is refused, undone and the calls made one by one, each naming its own refusal.
    std::vector<QVariantList> inserts;
    // Maps an insert back to its call: if only work[0] and work[3] add new rights, inserter is 0,
    // 3 and a refusal of insert 1 is reported on row 3.
    std::vector<size_t> inserter;
    for (size_t w = 0; w < work.size(); ++w)
        if (!work[w].Grant && fresh.count(work[w].Code)) {
            const TRightWork& r = work[w];
            inserts.push_back({element[r.Code], id, r.Label, r.Type, r.Code, QString()});
            inserter.push_back(w);
        }
    const int sent = m.InsertRightsAtOnce(inserts);
    if (sent == -2) {
        TStatementMessages::Take();
        return oneByOne(m, work);
    }
    // The rows in the order of the calls; the grants written after.
    struct TGrantRow {
        int Row;
        QString Code;
        // Points into groupsOf, which must not grow or be destroyed while these rows are in use.
        const std::vector<qlonglong>* Groups;
        size_t Heading;
    };
    std::vector<int> rows(work.size());
    std::vector<quint8> outcome(work.size(), 0);
    std::vector<TGrantRow> grantRows;
    for (size_t w = 0; w < work.size(); ++w) {
        const TRightWork& r = work[w];
        if (!r.Grant) {
            // A right that already existed gets its row too; its outcome stays 0 as nothing is
            // inserted for it.
            rows[w] = TMaj::AddStatusRow(QStringLiteral(" Ajout du droit : ") + r.Label +
                                         QStringLiteral(" ( ") + r.Code + QStringLiteral(" )"));
            continue;
        }
        rows[w] = TMaj::AddStatusRow(QStringLiteral(" Ajout du droit : ") + r.Code +
                                     QStringLiteral(" à l'ensemble des groupes"));
        // One row per group under the heading of the grant: two grants over three groups give two
        // headings and six rows.
        for (qsizetype c = 0; c < groupCodes.size(); ++c)
            grantRows.push_back({TMaj::AddStatusRow(QStringLiteral(" Ajout du droit : ") + r.Code +
                                                    QStringLiteral(" au(x) groupe(s) ") +
                                                    groupCodes[c] + QStringLiteral("...")),
                                 r.Code, &groupsOf[size_t(c)], w});
    }
    std::set<QString> missing;
    m.InsertRightsInTurn(inserts, sent, [&](size_t i) {
        TMaj::AddErrorDetails(rows[inserter[i]]);
        outcome[inserter[i]] = 2;
        missing.insert(work[inserter[i]].Code);
    });
    // Keys are read back from inserts after the run, so the grants use the key it holds now rather
    // than the one reserved earlier.
    for (size_t i = 0; i < inserts.size(); ++i)
        element[work[inserter[i]].Code] = inserts[i][0].toLongLong();
    std::vector<quint8> grantOutcome(grantRows.size(), 0);
    std::vector<TMaj::TGrantTarget> targets;
    for (size_t k = 0; k < grantRows.size(); ++k) {
        const TGrantRow& g = grantRows[k];
        const auto e = element.find(g.Code);
        // Either the code was granted without being found or added, or its insertion was refused.
        // The row warns with 1 and makes no target, so no grant is written for a right that is
        // absent.
        if (e == element.end() || missing.count(g.Code)) {
            TMaj::AddRowDetail(g.Row, QStringLiteral("Auncun identifiant trouvé correspondant à "
                                                     "l'élément."));
            grantOutcome[k] = 1;
            continue;
        }
        // Rows passed over above make targets shorter than grantRows, so the row's index travels
        // along: if rows 0 and 1 are skipped, target 0 has owner 2.
        targets.push_back({k, e->second, g.Groups});
    }
    m.WriteGrants(targets, there, [&](size_t t) {
        const size_t k = targets[t].Owner;
        TMaj::AddErrorDetails(grantRows[k].Row);
        TMaj::AddRowDetail(grantRows[k].Row,
                           QStringLiteral("Vous avez la possibilité de rajouter le droit au groupe "
                                          "depuis la gestion des droits d'accès."));
        grantOutcome[k] = 1;
    });
    // Group results are folded into their heading before the final loop, which sets the heading
    // rows and the overall result from outcome.
    for (size_t k = 0; k < grantRows.size(); ++k) {
        TMaj::SetRowResult(grantRows[k].Row, grantOutcome[k]);
        outcome[grantRows[k].Heading] =
            TMaj::CombineResults(outcome[grantRows[k].Heading], grantOutcome[k]);
    }
    quint8 result = 0;
    for (size_t w = 0; w < work.size(); ++w) {
        TMaj::SetRowResult(rows[w], outcome[w]);
        result = TMaj::CombineResults(result, outcome[w]);
    }
    return result;
}

} // namespace dbupgrade::jorvanev4
