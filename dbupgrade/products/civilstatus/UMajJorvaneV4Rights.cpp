#include "UMajJorvaneV4Rights.h"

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
    if (id <= 0 || id != m.Application->IdAppli ||
        (typed && product != ApplicationCode && m.GetApplicationId(ApplicationCode) != id))
        return oneByOne(m, work);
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
        if (k.Rows == 1) {
            element[codes[c]] = keyOf(k.Lowest);
        } else if (added.count(codes[c])) {
            next = next < 0 ? MajServices().Fonctions->NextId(QStringLiteral("VQ_ELEMENTS"),
                                                              QStringLiteral("ID_ELEMENT"))
                            : next + 1;
            element[codes[c]] = next;
            fresh.insert(codes[c]);
        }
    }
    // The product's groups, then the groups of each (a code as a prefix, as a grant reads it).
    QStringList groupCodes;
    std::vector<std::vector<qlonglong>> groupsOf;
    std::set<std::pair<qlonglong, qlonglong>> there;
    if (grants) {
        const QString pattern = m.LikePrefix(product + u'_') + u'%';
        TRequete q(run);
        q.SetSql(QStringLiteral("SELECT CODE FROM VQ_GROUPES WHERE ") +
                 m.CaseSensitiveLikeParam(QStringLiteral("CODE"), QStringLiteral("pCodeAppli"),
                                          pattern));
        q.SetParam(QStringLiteral("pCodeAppli"), pattern);
        if (!RunQuietForgotten(q))
            return oneByOne(m, work);
        for (; !q.Query->eof(); q.Query->next())
            groupCodes << q.Query->field(0).asString();
        q.Close();
        // A single group is granted another way.
        if (groupCodes.size() < 2)
            return oneByOne(m, work);
        QStringList distinct = groupCodes;
        distinct.removeDuplicates();
        QStringList parts;
        TRequete g(run);
        for (qsizetype c = 0; c < distinct.size(); ++c)
            parts << QStringLiteral("SELECT %1 AS N, ID_GROUP FROM VQ_GROUPES WHERE ").arg(c) +
                         m.CaseSensitiveLikeParam(QStringLiteral("CODE"),
                                                  QStringLiteral("pGroup") + QString::number(c),
                                                  m.LikePrefix(distinct[c]) + u'%');
        g.SetSql(parts.join(QStringLiteral(" UNION ALL ")));
        for (qsizetype c = 0; c < distinct.size(); ++c)
            g.SetParam(QStringLiteral("pGroup") + QString::number(c),
                       m.LikePrefix(distinct[c]) + u'%');
        if (!RunQuietForgotten(g))
            return oneByOne(m, work);
        std::vector<std::vector<qlonglong>> byCode(size_t(distinct.size()));
        for (; !g.Query->eof(); g.Query->next()) {
            const int c = g.Query->field(0).asInteger();
            if (c >= 0 && c < distinct.size() && g.Query->field(1).asInteger() > 0)
                byCode[size_t(c)].push_back(g.Query->field(1).asInteger());
        }
        g.Close();
        QStringList groupIds, ids;
        for (const QString& c : groupCodes) {
            groupsOf.push_back(byCode[size_t(distinct.indexOf(c))]);
            for (qlonglong k : groupsOf.back())
                groupIds << QString::number(k);
        }
        for (const QString& c : granted)
            if (const auto e = element.find(c); e != element.end())
                ids << QString::number(e->second);
        if (!ids.isEmpty() && !groupIds.isEmpty()) {
            // Keys read from the database or following them, written as numbers.
            groupIds.removeDuplicates();
            ids.removeDuplicates();
            TRequete d(run);
            d.SetSql(QStringLiteral("SELECT ID_GROUP, ID_ELEMENT FROM VQ_DRT_GROUPES WHERE "
                                    "ID_GROUP IN (") +
                     groupIds.join(u',') + QStringLiteral(") AND ID_ELEMENT IN (") +
                     ids.join(u',') + u')');
            if (!RunQuietForgotten(d))
                return oneByOne(m, work);
            for (; !d.Query->eof(); d.Query->next())
                there.insert({keyOf(d.Query->field(0).value()), keyOf(d.Query->field(1).value())});
        }
    }
    // The rows in the order of the calls; the new rights written, then the grants.
    struct TGrantRow {
        int Row;
        QString Code;
        const std::vector<qlonglong>* Groups;
        size_t Heading;
    };
    std::vector<int> rows(work.size());
    std::vector<quint8> outcome(work.size(), 0);
    std::vector<TGrantRow> grantRows;
    std::vector<TMaj::TWrite> inserts;
    std::vector<size_t> inserter;
    for (size_t w = 0; w < work.size(); ++w) {
        const TRightWork& r = work[w];
        if (!r.Grant) {
            rows[w] = TMaj::AddStatusRow(QStringLiteral(" Ajout du droit : ") + r.Label +
                                         QStringLiteral(" ( ") + r.Code + QStringLiteral(" )"));
            if (fresh.count(r.Code)) {
                inserts.push_back({QStringLiteral("INSERT INTO VQ_ELEMENTS  (ID_ELEMENT, ID_APPLI, "
                                                  "NOM, TYPE, CODE, FONCTION)  VALUES (:pParam0, "
                                                  ":pParam1, :pParam2, :pParam3, :pParam4, "
                                                  ":pParam5)"),
                                   {element[r.Code], id, r.Label, r.Type, r.Code, QString()}});
                inserter.push_back(w);
            }
            continue;
        }
        rows[w] = TMaj::AddStatusRow(QStringLiteral(" Ajout du droit : ") + r.Code +
                                     QStringLiteral(" à l'ensemble des groupes"));
        for (qsizetype c = 0; c < groupCodes.size(); ++c)
            grantRows.push_back({TMaj::AddStatusRow(QStringLiteral(" Ajout du droit : ") + r.Code +
                                                    QStringLiteral(" au(x) groupe(s) ") +
                                                    groupCodes[c] + QStringLiteral("...")),
                                 r.Code, &groupsOf[size_t(c)], w});
    }
    std::set<QString> missing;
    m.ExecuteWrites(inserts, [&](size_t i) {
        TMaj::AddErrorDetails(rows[inserter[i]]);
        outcome[inserter[i]] = 2;
        missing.insert(work[inserter[i]].Code);
    });
    if (next > 0 && !missing.empty()) {
        // The key counter read again, as a refused last key's own reading leaves it.
        MajServices().Fonctions->NextId(QStringLiteral("VQ_ELEMENTS"),
                                        QStringLiteral("ID_ELEMENT"));
    } else if (next > 0) {
        // The key counter as the last key's own reading leaves it: a later script-only run
        // hands out the keys after it.
        QStringList& counters = MajServices().Fonctions->KeyCounters;
        qsizetype at = -1;
        for (qsizetype i = 0; i < counters.size(); ++i)
            if (counters[i]
                    .section(u'=', 0, 0)
                    .compare(QStringLiteral("VQ_ELEMENTS"), Qt::CaseInsensitive) == 0)
                at = i;
        const QString line = QStringLiteral("VQ_ELEMENTS=") + QString::number(next - 1);
        if (at >= 0)
            counters[at] = line;
        else
            counters << line;
    }
    const QString grantInsert = QStringLiteral("INSERT INTO VQ_DRT_GROUPES  (ID_ELEMENT, "
                                               "ID_GROUP)  VALUES (:pParam0, :pParam1)");
    std::vector<quint8> grantOutcome(grantRows.size(), 0);
    std::vector<TMaj::TWrite> writes;
    std::vector<size_t> writer;
    // A grant that an earlier group of the same right writes: (its row, that write).
    std::vector<std::pair<size_t, size_t>> waiting;
    std::map<std::pair<qlonglong, qlonglong>, size_t> planned;
    for (size_t k = 0; k < grantRows.size(); ++k) {
        const TGrantRow& g = grantRows[k];
        if (k == 0 || grantRows[k - 1].Heading != g.Heading)
            planned.clear();
        const auto e = element.find(g.Code);
        if (e == element.end() || missing.count(g.Code)) {
            TMaj::AddRowDetail(g.Row, QStringLiteral("Auncun identifiant trouvé correspondant à "
                                                     "l'élément."));
            grantOutcome[k] = 1;
            continue;
        }
        for (qlonglong group : *g.Groups) {
            const std::pair<qlonglong, qlonglong> pair{group, e->second};
            if (there.count(pair))
                continue;
            if (const auto p = planned.find(pair); p != planned.end()) {
                waiting.push_back({k, p->second});
                continue;
            }
            planned[pair] = writes.size();
            writes.push_back({grantInsert, {e->second, group}});
            writer.push_back(k);
        }
    }
    const auto refused = [&](size_t k) {
        TMaj::AddErrorDetails(grantRows[k].Row);
        TMaj::AddRowDetail(grantRows[k].Row,
                           QStringLiteral("Vous avez la possibilité de rajouter le droit au groupe "
                                          "depuis la gestion des droits d'accès."));
        grantOutcome[k] = 1;
    };
    std::vector<bool> failedWrite(writes.size(), false);
    m.ExecuteWrites(writes, [&](size_t w) {
        failedWrite[w] = true;
        refused(writer[w]);
    });
    // A grant whose write failed for an earlier group is tried again for this one.
    for (const auto& [k, w] : waiting) {
        if (!failedWrite[w])
            continue;
        if (m.Execute(grantInsert, writes[w].Values))
            failedWrite[w] = false;
        else
            refused(k);
    }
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
