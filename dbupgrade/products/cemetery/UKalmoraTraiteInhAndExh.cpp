/*
 * Repairs exhumations and their burials in four passes, each started only if the one before
 * succeeded. Exhumations of one burial on one date are merged, burials whose exhumations lack a
 * following burial get a chain of new KM_INH rows, missing destination codes are deduced, and
 * burial columns are brought in line with the exhumations. The first two passes first fill a
 * member list with bare keys, then work through it. With a live TRepairWrites they read everything
 * at once and write in one transaction; otherwise they go burial by burial.
 */
#include "UKalmoraTraiteInhAndExh.h"

#include "UCimSql.h"
#include "UMaj.h"
#include "URequete.h"
#include "URunConnexion.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

namespace dbupgrade {

namespace {

// The second bracket is left open on purpose: trace() adds the operation and closes it.
const QString prefix = QStringLiteral("[TKalmoraTraiteInhAndExh][");

void trace(const QString& op, const QString& text = {}) {
    cim::Trace(prefix + op + u']' + (text.isEmpty() ? QString() : u' ' + text));
}

QString n(int v) {
    return QString::number(v);
}

// Unlike the batched writes, this sends the statement at once and does not look for a current
// batch. Its callers use it before any writes of their own are queued.
bool exec(const TRunConnexion& run, const QString& sql, const QString& label) {
    TRequete q(run);
    q.SetSql(sql);
    trace(label, q.GetTraceText());
    return cim::Run(q);
}

// Reads the exhumations of a select into the list (first flag 1 for the first row), each with
// its payments and, when asked, its origin burial.
template <class List>
bool loadExhumations(const TRunConnexion& run, const QString& op, const QString& where, List& list,
                     bool withOrigin, const QString& date = {}) {
    TRequete q(run);
    q.SetSql(TExh::SelectColumns(run) + QStringLiteral("from KM_EXH ") + where);
    // The select by burial alone has no date placeholder, so the date is bound only when the text
    // names it.
    if (where.contains(QStringLiteral(":pDT_EXH_E")))
        q.SetParam(QStringLiteral("pDT_EXH_E"), date);
    trace(op, q.GetTraceText());
    if (!cim::Run(q)) {
        trace(op, QStringLiteral("Echec select"));
        return false;
    }
    trace(op, QStringLiteral("Réussite select début"));
    bool ok = true;
    bool first = true;
    for (; !q.Eof(); q.Next()) {
        trace(op, QStringLiteral("Début repeat"));
        auto e = std::make_unique<TExh>(run);
        e->LoadFromDB_2(q);
        e->First = first ? 1 : 0;
        first = false;
        // An origin that cannot be read ends the load at once, whereas a failed payment read only
        // marks the result and the remaining rows are still read. In both cases the caller gets
        // false and does not process the list.
        if (withOrigin && !e->Origin.LoadFromDB(e->CdI)) {
            trace(op, QStringLiteral("Fin repeat"));
            return false;
        }
        if (!e->Payment.LoadFromDB(e->Number, QStringLiteral("EXH")))
            ok = false;
        list.Add(std::move(e));
        trace(op, QStringLiteral("Fin repeat"));
    }
    trace(op, QStringLiteral("Réussite select fin"));
    return ok;
}

} // namespace

// The updater is dereferenced here to get its connection, so it must not be null.
TKalmoraTraiteInhAndExh::TKalmoraTraiteInhAndExh(TMaj* updater)
    : TKalmoraTraiteInhAndExh(updater, updater->RunConnexion()) {}

// A null updater is accepted here: progress is then not reported and TreatDoubleExh reads one
// group at a time.
TKalmoraTraiteInhAndExh::TKalmoraTraiteInhAndExh(TMaj* updater, const TRunConnexion& run)
    : updater_(updater), run_(run) {}

// The order matters: merging comes first so that the second pass does not create a burial for each
// duplicate, and the cleaning passes then look at the burials that the second one created. The
// result is 0 on success and 2 when a pass fails.
quint8 TKalmoraTraiteInhAndExh::Run(int progressStart, int progressSpan) {
    ProgressStart = progressStart;
    ProgressSpan = progressSpan;
    const bool ok = TreatDoubleExh() && TreatExhWithoutReinh() && CleanExh() && CleanInh();
    return ok ? 0 : 2;
}

// The value is a percentage of this repair's own share. With a start of 20 and a span of 40, a
// value of 25 reports 20 + 25 * 40 / 100 = 30.
void TKalmoraTraiteInhAndExh::SetProgress(int value) {
    if (updater_)
        updater_->SetProgress(ProgressStart + value * ProgressSpan / 100);
}

// Returns -1 when the key cannot be read, which callers treat as a reason to stop: numbering from
// a guess could collide with an existing CD_I.
int TKalmoraTraiteInhAndExh::GetMaxInhKey() {
    TRequete q(run_);
    q.SetSql(QStringLiteral("select max(CD_I) as MAXI from KM_INH"));
    if (!cim::Run(q) || q.Eof())
        return -1;
    const QVariant v = q.FieldValue(QStringLiteral("MAXI"));
    // An empty table has no largest key; the new keys then start at 1.
    return v.isValid() && !v.isNull() ? cim::ToInt(v, -1) : 0;
}

// Lists each burial and date shared by at least two exhumations. Three exhumations on one date
// match each other in six ordered pairs, which distinct reduces to a single entry.
bool TKalmoraTraiteInhAndExh::LoadInhWithDoubleExhFullList() {
    trace(QStringLiteral("LoadInhWithDoubleExhFullList"));
    TRequete q(run_);
    q.SetSql(QStringLiteral(
        "select distinct e.CD_I, e.DT_EXH_E from KM_EXH e, KM_EXH f where e.CD_I = f.CD_I and "
        "e.NUM_EXH_E <> f.NUM_EXH_E and e.DT_EXH_E = f.DT_EXH_E order by e.CD_I, e.DT_EXH_E"));
    if (!cim::Run(q))
        return false;
    for (; !q.Eof(); q.Next()) {
        auto e = std::make_unique<TExh>(run_);
        // Marks an entry that stands for a group and not for an exhumation row; only its burial
        // key and date are used.
        e->Number = -1;
        e->CdI = cim::ToInt(q.FieldValue(QStringLiteral("CD_I")));
        const QString date = q.FieldValue(QStringLiteral("DT_EXH_E")).toString();
        // Groups are later looked up by trimmed text, but the engine may treat a padded date as
        // different from a trimmed one. A single padded date therefore turns the whole pass to one
        // read per group.
        if (date != date.trimmed())
            paddedDoubleDates_ = true;
        e->Lines.append({QStringLiteral("DT_EXH_E"), date.trimmed()});
        DoubleExh.Add(std::move(e));
    }
    return true;
}

bool TKalmoraTraiteInhAndExh::LoadDoubleExhTempList(int, const QString&) {
    return true; // the group is loaded by TreatDoubleExh into its own list
}

// Removes all but the first item, from the back. Both loading paths put the retained exhumation
// first, so it is not popped and the pointer to it stays valid for each DeleteFromDB. After a
// failure the list is still emptied down to one item, but no further row is deleted. An empty
// group succeeds.
bool TKalmoraTraiteInhAndExh::DeleteDoubleExh(TDoubleExhList& group) {
    bool ok = true;
    TExh* retained = nullptr;
    for (auto& e : group.Items)
        if (e->First == 1)
            retained = e.get();
    while (group.Count() > 1) {
        std::unique_ptr<TExh> last = std::move(group.Items.back());
        group.Items.pop_back();
        if (ok && last->First != 1 && retained)
            ok = last->DeleteFromDB(*retained);
    }
    return ok;
}

// Builds the groups with two selects in place of two or more per group: payments first, indexed by
// the exhumation they refer to, then the exhumations, which pick up their payment as they are
// read.
bool TKalmoraTraiteInhAndExh::loadDoubleGroups(TDoubleGroups& groups) {
    const QString doubles =
        QStringLiteral("from KM_EXH e where exists (select 1 from KM_EXH f where f.CD_I = e.CD_I "
                       "and f.NUM_EXH_E <> e.NUM_EXH_E and f.DT_EXH_E = e.DT_EXH_E)");
    std::unordered_map<int, TPaiement> payments;
    TPaiement blank(run_); // keeps the columns' names
    {
        const QString type = QStringLiteral("EXH");
        TRequete q(run_);
        q.SetSql(PaymentColumns(run_) +
                 QStringLiteral("from RG_PAIEMENT where REF_TYPE_P = :pREF_TYPE_P and REF_P in "
                                "(select e.NUM_EXH_E ") +
                 doubles + u')');
        q.SetParam(QStringLiteral("pREF_TYPE_P"), type);
        if (!cim::Run(q))
            return false;
        // A reference's first row in the engine's order, as its own select would read it.
        for (; !q.Eof(); q.Next())
            if (const int ref = cim::ToInt(q.FieldValue(QStringLiteral("REF_P")));
                !payments.count(ref))
                payments.try_emplace(ref, run_).first->second.LoadFromRow(q, true);
        blank.LoadFromRow(q, false);
    }
    TRequete q(run_);
    // Ordering by NUM_EXH_E puts the lowest number first in its group, and TreatDoubleExh retains
    // that one. The read per group sorts the same way, so both paths keep the same exhumation.
    q.SetSql(TExh::SelectColumns(run_) + doubles + QStringLiteral(" order by CD_I, NUM_EXH_E"));
    if (!cim::Run(q))
        return false;
    for (; !q.Eof(); q.Next()) {
        auto e = std::make_unique<TExh>(run_);
        e->LoadFromDB_2(q);
        const auto it = payments.find(e->Number);
        e->Payment = it != payments.end() ? it->second : blank;
        // The key is the burial with the date text, and it has to match the key that
        // TreatDoubleExh builds from its list entry.
        groups[{e->CdI, e->Value(QStringLiteral("DT_EXH_E"))}].push_back(std::move(e));
    }
    return true;
}

bool TKalmoraTraiteInhAndExh::TreatDoubleExh() {
    const QString op = QStringLiteral("TreatDoubleExh");
    trace(op, QStringLiteral("Début"));
    bool ok = LoadInhWithDoubleExhFullList();
    // Live, every group and its payments are read at once: a group writes only its own
    // exhumations and their payments. Dates that the engine may compare otherwise than trimmed
    // keep one read a group.
    TDoubleGroups groups;
    const bool grouped = ok && updater_ && !paddedDoubleDates_;
    if (grouped)
        ok = loadDoubleGroups(groups);
    // Read at once, the groups' writes go by batches in one transaction: no read waits for them.
    TRepairWrites writes(run_, grouped && ok ? updater_ : nullptr);
    // Stays empty when the writes are not batched; the pass then opens no transaction of its own.
    std::optional<cim::Transaction> tx;
    if (writes.Live()) {
        tx.emplace(updater_->RunConnexion());
        writes.MakeCurrent();
    }
    const int count = DoubleExh.Count();
    // After a failure the loop runs on for its progress and traces only, since each step tests ok.
    // An empty list never reaches the division by count. With four groups the reported values are
    // 0, 6, 12 and 18.
    for (int i = 0; i < count; ++i) {
        TDoubleExhList group;
        SetProgress(i * 25 / count);
        trace(op, QStringLiteral("Début boucle"));
        const TExh& entry = DoubleExh.Item(i);
        if (ok && grouped) {
            // A key with no group yields an empty one, for which the merge and the deletion have
            // nothing to do and succeed.
            auto& read = groups[{entry.CdI, entry.Value(QStringLiteral("DT_EXH_E"))}];
            for (auto& e : read) {
                e->First = group.Count() == 0 ? 1 : 0;
                // A negative key is refused as a read of its payment would be.
                if (e->Number < 0)
                    ok = false;
                group.Add(std::move(e));
            }
            // The pointers in it were moved out and are now null, so they must not be left to be
            // read.
            read.clear();
        } else if (ok) {
            ok =
                loadExhumations(run_, QStringLiteral("LoadDoubleExhTempList"),
                                QStringLiteral("where CD_I = ") + n(entry.CdI) +
                                    QStringLiteral(" and DT_EXH_E = :pDT_EXH_E order by NUM_EXH_E"),
                                group, false, entry.Value(QStringLiteral("DT_EXH_E")));
        }
        // The merge must come before the deletion, because it takes data from the exhumations
        // whose rows are about to go.
        if (ok)
            ok = group.FusionDB();
        if (ok)
            ok = DeleteDoubleExh(group);
        trace(op, QStringLiteral("Fin boucle"));
    }
    if (tx) {
        // The flush belongs inside the transaction: statements still pending at the commit would
        // not be part of it.
        ok = ok && writes.Flush();
        if (ok) {
            tx->Commit();
        } else {
            // Pending statements are dropped before the rollback, so that none of them is sent
            // after it.
            writes.Discard();
            tx->Rollback();
        }
    }
    trace(op, QStringLiteral("Fin"));
    return ok;
}

// Lists burials in two cases. Either the burial has no destination and has an exhumation of a type
// other than 1, type 5 with suite_red_e 1 being left out; or it has exhumations on two different
// dates, with or without a destination. The union removes duplicates, so a burial that meets both
// conditions is treated once.
bool TKalmoraTraiteInhAndExh::LoadInhWithoutReinhFullList() {
    trace(QStringLiteral("LoadInhWithoutReinhFullList"));
    TRequete q(run_);
    q.SetSql(QStringLiteral(
        "SELECT DISTINCT e.cd_i FROM km_inh i, km_exh e WHERE e.cd_i = i.cd_i AND e.type_exh_e <> "
        "1 "
        "AND NOT (e.type_exh_e = 5 AND e.suite_red_e = 1) AND i.cd_i_dest = 0 UNION SELECT "
        "DISTINCT e1.cd_i FROM km_exh e1, km_exh e2, km_inh i WHERE e1.cd_i = e2.cd_i AND "
        "e1.cd_i = i.cd_i AND e1.num_exh_e <> e2.num_exh_e AND e1.dt_exh_e <> e2.dt_exh_e ORDER BY "
        "1"));
    if (!cim::Run(q))
        return false;
    for (; !q.Eof(); q.Next()) {
        auto e = std::make_unique<TExh>(run_);
        e->Number = -1;
        e->CdI = cim::ToInt(q.FieldValueAt(0));
        ExhWithoutReinh.Add(std::move(e));
    }
    return true;
}

bool TKalmoraTraiteInhAndExh::LoadExhWithoutReinhTempList(int) {
    return true; // see TreatExhWithoutReinh
}

// The subquery has to select the same burials as LoadInhWithoutReinhFullList. A burial listed
// there but not here would arrive with an empty list, which ProcessExhWithoutReinh accepts without
// doing anything.
bool TKalmoraTraiteInhAndExh::treatExhWithoutReinhGrouped(TRepairWrites& writes) {
    const QString op = QStringLiteral("TreatExhWithoutReinh");
    // The exhumations of every listed burial and those burials, read at once: a burial's
    // group changes only its own exhumations, its own row and new burials (and the origin
    // link of its destination, which no group reads).
    const QString burials = QStringLiteral(
        "select e.CD_I from KM_INH i, KM_EXH e where e.CD_I = i.CD_I and e.TYPE_EXH_E <> 1 and "
        "not (e.TYPE_EXH_E = 5 and e.SUITE_RED_E = 1) and i.CD_I_DEST = 0 union select e1.CD_I "
        "from KM_EXH e1, KM_EXH e2, KM_INH i where e1.CD_I = e2.CD_I and e1.CD_I = i.CD_I and "
        "e1.NUM_EXH_E <> e2.NUM_EXH_E and e1.DT_EXH_E <> e2.DT_EXH_E");
    std::unordered_map<int, std::vector<std::unique_ptr<TExh>>> exhumations;
    {
        TRequete q(run_);
        q.SetSql(TExh::SelectColumns(run_) + QStringLiteral("from KM_EXH where CD_I in (") +
                 burials + QStringLiteral(") order by CD_I, NUM_EXH_E"));
        trace(op, q.GetTraceText());
        if (!cim::Run(q))
            return false;
        for (; !q.Eof(); q.Next()) {
            auto e = std::make_unique<TExh>(run_);
            e->LoadFromDB_2(q);
            auto& list = exhumations[e->CdI];
            // Rows arrive sorted by burial and number, so the first one met for a burial is its
            // lowest-numbered exhumation.
            e->First = list.empty() ? 1 : 0;
            list.push_back(std::move(e));
        }
    }
    std::unordered_map<int, TInh> origins;
    {
        TRequete q(run_);
        q.SetSql(QStringLiteral("select ") + TInh::Columns().join(QStringLiteral(", ")) +
                 QStringLiteral(", TYPE_CONT_I from KM_INH where CD_I in (") + burials + u')');
        if (!cim::Run(q))
            return false;
        for (; !q.Eof(); q.Next()) {
            TInh b(run_);
            b.LoadFromRow(q, true);
            origins.insert_or_assign(b.CdI, b);
        }
    }
    TExternLinkHints hints;
    if (!hints.Load(run_))
        return false;
    // The largest key is read once and then advanced in memory by each group. Asking the table
    // again would cost a read per burial and would have to wait for the pending inserts.
    int maxKey = GetMaxInhKey();
    if (maxKey < 0)
        return false; // no safe key to number the new burials from
    const int count = ExhWithoutReinh.Count();
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
        SetProgress(25 + i * 25 / count);
        const int burial = ExhWithoutReinh.Item(i).CdI;
        TExhWithoutReinhList list;
        // The exhumations are moved out of the map, which works because a burial occurs only once
        // in the list.
        for (auto& e : exhumations[burial]) {
            // A negative key is refused as a read of it would be.
            if (e->CdI < 0)
                return false;
            const auto it = origins.find(e->CdI);
            if (it != origins.end()) {
                e->Origin = it->second;
            } else {
                // The query is never run: with row false LoadFromRow does not read from it and
                // only fills in a blank origin.
                TRequete none(run_);
                e->Origin.LoadFromRow(none, false);
            }
            list.Add(std::move(e));
        }
        ok = ProcessExhWithoutReinh(list, &maxKey, &hints);
    }
    // What is still pending is sent here, while the caller's transaction is open; a false result
    // makes the caller roll back.
    return ok && writes.Flush();
}

// The two paths differ in what a failure leaves behind. The batched one undoes the whole pass,
// while the other commits burial by burial inside ProcessExhWithoutReinh, so burials finished
// before the failure keep their changes.
bool TKalmoraTraiteInhAndExh::TreatExhWithoutReinh() {
    const QString op = QStringLiteral("TreatExhWithoutReinh");
    trace(op, QStringLiteral("Début"));
    bool ok = LoadInhWithoutReinhFullList();
    if (TRepairWrites writes(run_, updater_); ok && writes.Live()) {
        // One transaction for the pass: what it keeps is sent before it ends, or dropped.
        cim::Transaction tx(updater_->RunConnexion());
        writes.MakeCurrent();
        ok = treatExhWithoutReinhGrouped(writes);
        if (ok) {
            tx.Commit();
        } else {
            writes.Discard();
            tx.Rollback();
        }
        trace(op, QStringLiteral("Fin"));
        return ok;
    }
    const int count = ExhWithoutReinh.Count();
    for (int i = 0; i < count; ++i) {
        trace(op, QStringLiteral("Début boucle"));
        TExhWithoutReinhList list;
        SetProgress(25 + i * 25 / count);
        const int burial = ExhWithoutReinh.Item(i).CdI;
        if (ok)
            ok = loadExhumations(run_, QStringLiteral("LoadExhWithoutReinhTempList"),
                                 QStringLiteral("where CD_I = ") + n(burial) +
                                     QStringLiteral(" order by CD_I, NUM_EXH_E"),
                                 list, true);
        if (ok)
            ok = ProcessExhWithoutReinh(list);
        trace(op, QStringLiteral("Fin boucle"));
    }
    trace(op, QStringLiteral("Fin"));
    return ok;
}

// Creates one new burial per exhumation, less one when the original already has a destination.
// With a largest key of 100 and burial 12 having three exhumations and no destination, burials
// 101, 102 and 103 are created; the first exhumation stays on 12, the second moves to 101 and the
// third to 102. With a destination, only 101 and 102 are created, the third exhumation again moves
// to 102, and 102 is linked to the destination.
bool TKalmoraTraiteInhAndExh::ProcessExhWithoutReinh(TExhWithoutReinhList& list, int* maxKey,
                                                     const TExternLinkHints* hints) {
    if (list.Count() == 0)
        return true;
    const int max = maxKey ? *maxKey : GetMaxInhKey();
    if (max < 0)
        return false; // no safe key to number the new burials from
    const int k = max + 1;
    TExh& firstExh = list.Item(0);
    TExh& lastExh = list.Item(list.Count() - 1);
    const int b = firstExh.CdI;
    const int d = lastExh.Origin.CdIDest;
    // The state is copied now because the first turn of the loop resets it on the original burial,
    // and the last new burial has to receive the former values.
    const QString presence = firstExh.Origin.PresentI;
    const int exhumState = firstExh.Origin.ExhumI;
    const QString schema = firstExh.Origin.SchemaI;
    const QString container = firstExh.Origin.TypeContI;
    // An existing destination already follows the last exhumation, so one burial fewer is needed.
    // The listing select gives a burial with a destination only if it has two exhumations on
    // different dates, so at least one is still created.
    const int m = list.Count() - (firstExh.Origin.HasDestination() ? 1 : 0);
    trace(QStringLiteral("ProcessExhWithoutReinh"),
          QStringLiteral("CD_I=") + n(b) + QStringLiteral(" | CD_I_DEST=") + n(d));
    QStringList keys{n(b)};
    // A transaction is opened only when the method numbers on its own. A caller that passes maxKey
    // already holds one for the whole pass.
    std::optional<cim::Transaction> tx;
    if (!maxKey)
        tx.emplace(run_);
    bool ok = true;
    for (int j = 0; j < m && ok; ++j) {
        TExh& e = list.Item(j);
        // The first exhumation stays on the original burial, whose state is reset. Each later one
        // is attached to the burial created on the previous turn: with k = 101, j = 2 gives 102,
        // while its own new burial will be 103.
        if (j == 0)
            ok = e.Origin.UpdateStateClassAndDB(QStringLiteral("0"), 1, QStringLiteral("00"),
                                                QString());
        else
            e.CdI = k + j - 1;
        // The row has to exist before the updates that fill it and the links that point to it, so
        // the insert comes first and each later step depends on ok.
        ok = ok && e.InsertNewInhDB(k + j);
        ok = ok && e.UpdateNewInhFromExhDB() && e.UpdateNewInhByDefaultValuesDB();
        // Only the last burial of the chain takes over the state saved from the original; those
        // between get the same reset values as the original.
        if (ok)
            ok = j == m - 1 ? e.UpdateNewInhStateDB(presence, exhumState, schema, container)
                            : e.UpdateNewInhStateDB(QStringLiteral("0"), 1, QStringLiteral("00"),
                                                    QString());
        ok = ok && e.LinkToOriginInhDB();
        if (ok && j == m - 1)
            ok = e.LinkToDestinationInhDB(d);
        // Keys are added in chain order because UpdateExternLinks gives the payment to the last
        // one.
        if (ok)
            keys << n(k + j);
    }
    if (ok && firstExh.Origin.HasDestination()) {
        // The last exhumation was left out of the loop. It now hangs on the last new burial, and
        // only its own link is written since its following burial already exists.
        lastExh.CdI = k + m - 1;
        ok = lastExh.LinkOnlyExhToOriginInhDB();
    }
    // The links are moved last because the choice by date reads DT_DEM_I from the new rows, which
    // must be complete by then.
    if (ok)
        ok = firstExh.Origin.UpdateExternLinks(keys, hints);
    // Advanced even when a step failed, so a key that may have been used is not given out again.
    // Three burials created from 100 leave 103.
    if (maxKey && m > 0)
        *maxKey = std::max(*maxKey, k + m - 1);
    if (tx)
        ok ? tx->Commit() : tx->Rollback();
    return ok;
}

// Turns the first letter of the next burial's place into a DEST_E code, with 0 meaning that
// nothing could be deduced. Only C depends on whether the place is unchanged: 2 if it is, 3 if
// not.
int TKalmoraTraiteInhAndExh::CremationCode(const QString& letter, bool same) {
    if (letter == u"C")
        return same ? 2 : 3;
    if (letter == u"P" || letter == u"T")
        return 2;
    if (letter == u"J")
        return 1;
    if (letter == u"R")
        return 4;
    return 0;
}

// The SUITE_RED_E codes agree with the cremation ones for C, P and T, but here O gives 4, and J
// and R give 0.
int TKalmoraTraiteInhAndExh::ReductionCode(const QString& letter, bool same) {
    if (letter == u"C")
        return same ? 2 : 3;
    if (letter == u"P" || letter == u"T")
        return 2;
    if (letter == u"O")
        return 4;
    return 0;
}

// Shared by both code columns: DEST_E for type 2 and SUITE_RED_E for type 5. The column is first
// set to 0 on the other types, testing null separately because a null does not satisfy <> 0. Rows
// of the right type without a code from 1 to 4 are then deduced from the place of the following
// burial.
bool TKalmoraTraiteInhAndExh::cleanCodes(bool cremation) {
    const QString op =
        cremation ? QStringLiteral("CleanExhCremation") : QStringLiteral("CleanExhReduction");
    const QString column = cremation ? QStringLiteral("DEST_E") : QStringLiteral("SUITE_RED_E");
    const int type = cremation ? 2 : 5;
    // The two runs share the progress scale without overlapping: cremation goes from 51 to 64 and
    // reduction from 65 to 80.
    const int base = cremation ? 51 : 65;
    const int span = cremation ? 13 : 15;
    // Rows already at 0 are left as they are: PostgreSQL would write each again.
    bool ok =
        exec(run_,
             QStringLiteral("update KM_EXH set ") + column +
                 QStringLiteral(" = 0 where TYPE_EXH_E <> ") + n(type) + QStringLiteral(" and (") +
                 column + QStringLiteral(" is null or ") + column + QStringLiteral(" <> 0)"),
             op + (cremation ? QStringLiteral("_1") : QStringLiteral("_2")));
    SetProgress(base);
    // Each exhumation with the burials made from its own (the first by key tells the place),
    // read at once: a read per exhumation would cost a round trip each.
    TRequete q(run_);
    // The left join keeps exhumations that have no following burial, so they can be traced as
    // unresolved. A null code needs its own test because "not in" does not select it.
    q.SetSql(QStringLiteral("select e.NUM_EXH_E, i1.CD_C, i1.CLE_EMPL_I, i2.CD_I as NEXT_CD_I, "
                            "i2.LIEU_INH_I as NEXT_LIEU, i2.CLE_EMPL_I as NEXT_EMPL from KM_EXH e "
                            "inner join KM_INH i1 on i1.CD_I = e.CD_I left join KM_INH i2 on "
                            "i2.CD_I_ORIG = e.CD_I where e.TYPE_EXH_E = ") +
             n(type) + QStringLiteral(" and (e.") + column +
             QStringLiteral(" not in (1,2,3,4) or e.") + column +
             QStringLiteral(" is null) order by e.NUM_EXH_E, i2.CD_I"));
    if (!cim::Run(q))
        return false;
    struct Row {
        int Number, CdC, Empl, NextEmpl;
        QString Letter;
    };
    std::vector<Row> rows;
    for (; !q.Eof(); q.Next()) {
        const int number = cim::ToInt(q.FieldValue(QStringLiteral("NUM_EXH_E")));
        // Relies on the sort of the select: rows of one exhumation are adjacent, and the following
        // burial with the lowest key comes first.
        if (!rows.empty() && rows.back().Number == number)
            continue; // a further burial of the same exhumation
        // The key tells a missing burial from one whose place is merely empty. Both end with an
        // empty letter and so with code 0.
        const bool next = !q.FieldValue(QStringLiteral("NEXT_CD_I")).isNull();
        rows.push_back({number, cim::ToInt(q.FieldValue(QStringLiteral("CD_C"))),
                        cim::ToInt(q.FieldValue(QStringLiteral("CLE_EMPL_I"))),
                        next ? cim::ToInt(q.FieldValue(QStringLiteral("NEXT_EMPL"))) : 0,
                        next
                            ? q.FieldValue(QStringLiteral("NEXT_LIEU")).toString().trimmed().left(1)
                            : QString()});
    }
    // The rows are all in memory, so the reading query is closed before the updates begin.
    q.Close();
    TRepairWrites writes(run_, updater_);
    const int count = int(rows.size());
    int r = 0;
    for (const Row& row : rows) {
        ++r;
        // An equal CLE_EMPL_I counts only with a nonzero CD_C; otherwise two burials that both
        // have 0 would pass for the same place.
        const bool same = row.NextEmpl == row.Empl && row.CdC != 0;
        const int code =
            cremation ? CremationCode(row.Letter, same) : ReductionCode(row.Letter, same);
        if (code != 0) {
            // The change is described twice, as SQL text and as table, key and column value, and
            // the two have to stay in step. Nothing more is written after a first failure.
            if (ok)
                ok = writes.Update(
                    QStringLiteral("update KM_EXH set ") + column + QStringLiteral(" = ") +
                        n(code) + QStringLiteral(" where NUM_EXH_E = ") + n(row.Number),
                    prefix + op + (cremation ? QStringLiteral("_2") : QStringLiteral("_3")) +
                        QStringLiteral("] "),
                    {}, QStringLiteral("KM_EXH"), QStringLiteral("NUM_EXH_E"), row.Number,
                    {{column, code}});
        } else if (cremation) {
            // An undeduced code is traced and the row keeps its value; it does not make the pass
            // fail.
            trace(op + QStringLiteral("_3"),
                  QStringLiteral("Erreur : DEST_E non retrouvé avec NUM_EXH_E=") + n(row.Number));
        } else {
            trace(op + QStringLiteral("_4"),
                  QStringLiteral("Cas particulier : SUITE_RED_E non retrouvé avec NUM_EXH_E=") +
                      n(row.Number));
        }
        if (count > 0)
            SetProgress(base + r * span / count);
    }
    // Flush stands on the left so that it runs even when ok is false: updates accepted before a
    // failure are still sent.
    return writes.Flush() && ok;
}

bool TKalmoraTraiteInhAndExh::CleanExhCremation() {
    return cleanCodes(true);
}
bool TKalmoraTraiteInhAndExh::CleanExhReduction() {
    return cleanCodes(false);
}
bool TKalmoraTraiteInhAndExh::CleanExh() {
    return CleanExhCremation() && CleanExhReduction();
}

// Copies the KM_CO types C and T to the place of the burials attached to them, leaving out those
// with CD_C 0. The null test is needed because a null place would not satisfy the <> comparison.
bool TKalmoraTraiteInhAndExh::RestoreLieuInh() {
    // Burials already in their place are not written again.
    const bool first =
        exec(run_,
             QStringLiteral("update KM_INH set LIEU_INH_I = 'C' where CD_C <> 0 and CD_C in "
                            "(select CD_C from KM_CO where TYPE_CO = 'C') and (LIEU_INH_I is null "
                            "or LIEU_INH_I <> 'C')"),
             QStringLiteral("RestoreLieuInh_1"));
    if (first)
        SetProgress(82);
    // Runs even if the first update failed, as the two cover different types; the result still
    // requires both.
    const bool second =
        exec(run_,
             QStringLiteral("update KM_INH set LIEU_INH_I = 'T' where CD_C <> 0 and CD_C in "
                            "(select CD_C from KM_CO where TYPE_CO = 'T') and (LIEU_INH_I is null "
                            "or LIEU_INH_I <> 'T')"),
             QStringLiteral("RestoreLieuInh_2"));
    if (second)
        SetProgress(85);
    return first && second;
}

// Goes through the exhumations in date order and corrects the columns of their burials. Burials
// live in a map that load() copies from and keep() updates after each write, so an exhumation sees
// the effect of earlier ones even while their statements are pending.
bool TKalmoraTraiteInhAndExh::CleanInhInExh() {
    trace(QStringLiteral("CleanInhInExh"));
    // What the pass reads of the burials that exhumations were made on and of those their
    // remains went to, read at once and kept as the pass changes it: an exhumation sees what the
    // ones before it wrote, without a read and a write per row.
    struct Burial {
        int CdI = 0, CdIDest = 0, CdC = 0, CleEmplI = 0;
        QString TypeContI, CleEmplTxt, LieuInhI, DtInhI;
    };
    std::unordered_map<int, Burial> burials;
    {
        TRequete b(run_);
        // Covers the exhumed burials and their destinations, the two kinds that the loop loads.
        b.SetSql(QStringLiteral(
            "select CD_I, CD_I_DEST, CD_C, CLE_EMPL_I, CLE_EMPL_TXT, LIEU_INH_I, TYPE_CONT_I, "
            "DT_INH_I from KM_INH where CD_I in (select CD_I from KM_EXH) or CD_I in (select "
            "i.CD_I_DEST from KM_INH i inner join KM_EXH e on e.CD_I = i.CD_I)"));
        if (!cim::Run(b))
            return false;
        for (; !b.Eof(); b.Next()) {
            Burial x;
            x.CdI = cim::ToInt(b.FieldValue(QStringLiteral("CD_I")));
            x.CdIDest = cim::ToInt(b.FieldValue(QStringLiteral("CD_I_DEST")));
            x.CdC = cim::ToInt(b.FieldValue(QStringLiteral("CD_C")));
            x.CleEmplI = cim::ToInt(b.FieldValue(QStringLiteral("CLE_EMPL_I")));
            // Texts are trimmed as TInh::LoadFromRow does, so a value from the map equals one from
            // a direct load.
            x.CleEmplTxt = b.FieldValue(QStringLiteral("CLE_EMPL_TXT")).toString().trimmed();
            x.LieuInhI = b.FieldValue(QStringLiteral("LIEU_INH_I")).toString().trimmed();
            x.TypeContI = b.FieldValue(QStringLiteral("TYPE_CONT_I")).toString().trimmed();
            x.DtInhI = b.FieldValue(QStringLiteral("DT_INH_I")).toString().trimmed();
            burials[x.CdI] = x;
        }
    }
    // A burial as a fresh read would give it: blank when it has no row.
    auto load = [&](int key, TInh& into) {
        // Only these eight members are set, and the rest of the target stays as it was. For a
        // missing row CdI becomes 0, not the requested key.
        const auto it = burials.find(key);
        const Burial x = it == burials.end() ? Burial{} : it->second;
        into.CdI = x.CdI;
        into.CdIDest = x.CdIDest;
        into.CdC = x.CdC;
        into.CleEmplI = x.CleEmplI;
        into.CleEmplTxt = x.CleEmplTxt;
        into.LieuInhI = x.LieuInhI;
        into.TypeContI = x.TypeContI;
        into.DtInhI = x.DtInhI;
    };
    // Mirrors a write in the map. Columns that Burial does not hold, such as DT_INH_T_I, are
    // passed over, and a null is kept as an empty text, just as it was read from the table.
    auto keep = [&](int key, const TColumnValues& values) {
        const auto it = burials.find(key);
        if (it == burials.end())
            return; // no row: the statement changed nothing
        Burial& x = it->second;
        for (const auto& [column, v] : values) {
            const QString t = v.isNull() ? QString() : v.toString().trimmed();
            if (column == u"CD_I_DEST")
                x.CdIDest = cim::ToInt(v);
            else if (column == u"CD_C")
                x.CdC = cim::ToInt(v);
            else if (column == u"CLE_EMPL_I")
                x.CleEmplI = cim::ToInt(v);
            else if (column == u"CLE_EMPL_TXT")
                x.CleEmplTxt = t;
            else if (column == u"LIEU_INH_I")
                x.LieuInhI = t;
            else if (column == u"TYPE_CONT_I")
                x.TypeContI = t;
            else if (column == u"DT_INH_I")
                x.DtInhI = t;
        }
    };
    TRequete q(run_);
    q.SetSql(TExh::SelectColumns(run_) +
             QStringLiteral("from KM_EXH order by DT_EXH_E, NUM_EXH_E"));
    if (!cim::Run(q))
        return false;
    const int count = q.RecordCount;
    int r = 0;
    bool ok = true;
    TRepairWrites writes(run_, updater_);
    std::vector<std::pair<int, TColumnValues>> applied;
    // A null that still carries the text type, for clearing columns.
    const QVariant none{QMetaType(QMetaType::QString)};
    for (; ok && !q.Eof(); q.Next()) {
        ++r;
        TExh e(run_);
        e.LoadFromDB_2(q);
        // A negative key is refused as a read of it would be.
        ok = e.CdI >= 0;
        if (ok)
            load(e.CdI, e.Origin);
        // Without a destination none is loaded, and e.Destination is left as the exhumation's own
        // load made it.
        if (ok && e.Origin.HasDestination()) {
            ok = e.Origin.CdIDest >= 0;
            if (ok)
                load(e.Origin.CdIDest, e.Destination);
        }
        // Emptied on each turn, or the changes of the previous exhumation would be applied to the
        // map again.
        applied.clear();
        ok = ok && e.UpdateInhByTypeExhDB(&writes, &applied);
        for (const auto& [key, values] : applied)
            keep(key, values);
        // An exhumation without a date says nothing about its burial's date.
        const QString date = e.Value(QStringLiteral("DT_EXH_E")).trimmed();
        // The dates are compared as text, which follows the calendar when the year comes first:
        // "20040310" is below "20050101". A burial without a date is never selected, because no
        // text is below an empty one.
        if (ok && !date.isEmpty() && date < e.Origin.DtInhI) {
            const TColumnValues cleared = {{QStringLiteral("DT_INH_I"), none},
                                           {QStringLiteral("DT_INH_T_I"), none},
                                           {QStringLiteral("HR_INH_I"), none}};
            ok = writes.Update(QStringLiteral("update KM_INH set DT_INH_I = null, DT_INH_T_I = "
                                              "null, HR_INH_I = null where CD_I = ") +
                                   n(e.Origin.CdI),
                               QStringLiteral("[TInh][UpdateWrongDateDB] "), {},
                               QStringLiteral("KM_INH"), QStringLiteral("CD_I"), e.Origin.CdI,
                               cleared);
            // The map must lose the date too, or a further early exhumation of the same burial
            // would clear it a second time.
            keep(e.Origin.CdI, cleared);
        }
        if (count > 0)
            SetProgress(85 + r * 15 / count);
    }
    q.Close();
    // As in cleanCodes, the flush comes first so that pending updates are sent even after a
    // failure.
    return writes.Flush() && ok;
}

// The places have to be restored first, because CleanInhInExh reads LIEU_INH_I into its map at the
// start and would otherwise work with the old ones.
bool TKalmoraTraiteInhAndExh::CleanInh() {
    return RestoreLieuInh() && CleanInhInExh();
}

} // namespace dbupgrade
