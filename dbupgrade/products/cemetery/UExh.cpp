/*
 * Merges duplicate exhumation rows of KM_EXH and carries each exhumation's effects over to the
 * burial rows of KM_INH. TExh holds one row as column and text pairs, and its methods build SQL
 * texts that pass through two helpers, exec and batched. These hand the text to the TRepairWrites
 * that is current, if there is one, and otherwise run it at once. TRepairWrites records a
 * statement when it comes but sends it later, in the order inserts, keyed updates, batches. A true
 * result under current writes therefore only means that the statement was accepted, and database
 * errors appear at Flush. InsertNewInhDB must come before the methods that write to the new
 * burial, since it sets the key they use.
 */
#include "UExh.h"

#include "AdoConnection.h"
#include "AdoError.h"
#include "UCimSql.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UMaj.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <optional>

namespace dbupgrade {

namespace {

using Params = std::vector<std::pair<QString, QVariant>>;

QString n(int v) {
    return QString::number(v);
}

// Executes without looking at the current writes, so TRepairWrites itself can call it without
// coming back to its own queue. The label only goes into the trace, in front of the statement with
// its values.
bool execNow(const TRunConnexion& run, const QString& sql, const QString& label,
             const Params& params = {}) {
    TRequete q(run);
    q.SetSql(sql);
    for (const auto& [name, value] : params)
        q.SetParam(name, value);
    cim::Trace(label + q.GetTraceText());
    return cim::Run(q);
}

// Kept by the current writes of a pass when there are some.
bool exec(const TRunConnexion& run, const QString& sql, const QString& label,
          const Params& params = {}) {
    // Run queues the statement only if it is an update by key of KM_INH or KM_EXH. Any other text
    // first flushes what is queued and then executes, so it sees the earlier writes.
    if (TRepairWrites* w = TRepairWrites::Current())
        return w->Run(sql, label, params);
    return execNow(run, sql, label, params);
}

// Kept for the current writes' batch of its text when there are some, else run now.
bool batched(const TRunConnexion& run, const QString& sql, const QString& label,
             const Params& params) {
    // Unlike exec, this neither flushes nor reads the text: the statement waits until the queued
    // inserts and updates have been sent. Use it only where that later moment does no harm.
    if (TRepairWrites* w = TRepairWrites::Current())
        return w->Batch(sql, label, params);
    return execNow(run, sql, label, params);
}

// The null keeps the text type, so an empty value is bound as a null text and not as an untyped
// value.
QVariant textOrNull(const QString& value) {
    return value.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(value);
}

// A decimal read as a text (comma or point), as a bound number.
QVariant decimal(const QString& value) {
    // "12,50" and "12.50" both give the number 12.5. A text that is not a number is bound
    // unchanged, which leaves it to the database to accept or refuse it.
    bool ok = false;
    const double d = QString(value).replace(u',', u'.').toDouble(&ok);
    return ok ? QVariant(d) : QVariant(value);
}

// InsertNewInhDB walks this list for both the column names and the values, so one order serves
// both sides. CD_I is absent because the caller puts the key in front. A column added here is also
// read from the origin burial by the same name.
const QStringList& newBurialColumns() {
    static const QStringList c =
        QStringLiteral(
            "QUAL_I NOM_I PREN_I SITFAM_I NOM_JF_I NOM_USA_I ADR_NUM_RUE_I ADR_RUE1_I ADR_RUE2_I "
            "ADR_CP_I ADR_VILLE_I DT_NAIS_I LIEU_NAIS_I LIEN_I DT_DEC_I DT_DEC_T_I CD_DEC_I "
            "CP_DEC_I "
            "VILLE_DEC_I PF_I MARBRIER_I INDIGENT_I DT_INC_I DT_INC_T_I HR_INC_I LIEU_INCIN_I "
            "DT_REMISE_I HR_REMISE_I HERM_I C_FROIDE_I C_FRIGO_I C_FUNE_I SOINS_I AUTOPSIE_I "
            "TOIL_I "
            "ASSIST_I NOM_MAJU_I NOM_JF_MAJU_I PREN_MAJU_I NOM_USA_MAJU_I CODVIE_I NOM_PHON_I "
            "NOM_JF_PHON_I NOM_USA_PHON_I DT_MEB_I HR_MEB_I NATURE_I ESTAMPILLE_I CONJOINT_I "
            "MEDECIN_I DEM_SOINS_I DT_SOINS_I HR_SOINS_I ADR_DEC_I TITUL_I PMAKER_I NUM_ACTE_I "
            "LIEU_DEP_I ORIGINE_I PRATIQUANT_I DT_TRANSP_I HR_DEC_I NOM_REMISE_I LIEU_ARR_I "
            "LIEU_MEB_I HR_TRANSP_I OPP_CREM_I QUAL_INH_I NOM_INH_I PREN_INH_I NUM_RUE_INH_I "
            "RUE1_INH_I RUE2_INH_I VILLE_INH_I CP_INH_I")
            .split(u' ');
    return c;
}

// The columns and values of "update T set A = 'x', B = 0, C = null, D = :pD where ...", the
// places taken from params.
TColumnValues setValues(const QString& sql, const Params& params) {
    // Depends on the exact layout of the texts built here: lower case " set " and " where ", and a
    // comma with one space between items. "update KM_INH set TYPE_CONT_I = '5', CD_I_DEST = 0
    // where CD_I = 12" gives TYPE_CONT_I as the text 5 and CD_I_DEST as the integer 0.
    TColumnValues values;
    const qsizetype from = sql.indexOf(QStringLiteral(" set ")) + 5;
    const qsizetype to = sql.lastIndexOf(QStringLiteral(" where "));
    for (const QString& item : sql.mid(from, to - from).split(QStringLiteral(", "))) {
        const QString column = item.section(u'=', 0, 0).trimmed();
        const QString value = item.section(u'=', 1).trimmed();
        QVariant v;
        if (value.startsWith(u'\'') && value.endsWith(u'\''))
            v = value.mid(1, value.size() - 2);
        else if (value.compare(QStringLiteral("null"), Qt::CaseInsensitive) == 0)
            v = QVariant(QMetaType(QMetaType::QString));
        else if (value.startsWith(u':')) {
            // Parameter names are stored without their colon, so it is added for the comparison.
            // The whole name must match, so one name being the start of another causes no mix-up.
            for (const auto& [name, bound] : params)
                if (u':' + name == value)
                    v = bound;
        } else
            v = value.toInt();
        values.emplace_back(column, v);
    }
    return values;
}

} // namespace

namespace {
// Not owned. Each TRepairWrites that becomes current remembers the one before it and puts it back
// when destroyed, so nested ones must end in the reverse order of their start.
TRepairWrites* currentWrites = nullptr;

// Values a grouped update writes as the statement would: integers, texts and nulls.
bool groupable(const TColumnValues& values) {
    // A double fails this test, for example a depth of 1.5 bound by decimal(). UpdateKeys then
    // sends the original statement by itself instead of queueing its values.
    for (const auto& [column, v] : values) {
        const int id = v.metaType().id();
        if (!v.isNull() && id != QMetaType::Int && id != QMetaType::LongLong &&
            id != QMetaType::QString)
            return false;
    }
    return true;
}
// The first values of rows all integers or all texts (nulls aside): a list of values joined on
// PostgreSQL takes its column's type from them.
bool oneKind(const std::vector<QVariantList>& rows) {
    // 0 means that no typed value has been met yet, so a list of nulls alone passes. Integers of
    // both sizes count as one kind, while 3 and then "3" makes the result false. Only the first
    // value of a row is read, as the caller asks this for updates of a single column.
    int kind = 0;
    for (const QVariantList& row : rows) {
        const QVariant& v = row.at(0);
        if (v.isNull())
            continue;
        const int id = v.metaType().id();
        const int k = id == QMetaType::Int || id == QMetaType::LongLong ? 1
                      : id == QMetaType::QString                        ? 2
                                                                        : 3;
        if (k == 3 || (kind != 0 && k != kind))
            return false;
        kind = k;
    }
    return true;
}
} // namespace

TRepairWrites::TRepairWrites(TMaj* updater, bool scripted)
    : TRepairWrites(updater->RunConnexion(), updater, scripted) {}

// A null updater_ is the sign that nothing may be kept: in script-only mode each method then runs
// its statement at once. scriptOf_ is separate, and when it is set the statements also go to the
// updater's script file.
TRepairWrites::TRepairWrites(const TRunConnexion& run, TMaj* updater, bool scripted)
    : updater_(cim::ScriptOnly() ? nullptr : updater), scriptOf_(scripted ? updater : nullptr),
      run_(run) {}

// With a script, cim::Exec both writes and runs the statement, on the updater's connection, and
// the label is not used. Without one, the statement is traced with its label and runs on run_.
bool TRepairWrites::runNow(const QString& sql, const QString& label, const Params& params) {
    if (scriptOf_)
        return cim::Exec(scriptOf_->RunConnexion(), sql, params, scriptOf_);
    return execNow(run_, sql, label, params);
}

// The result of this last Flush is lost, so a caller that needs to know whether the writes
// succeeded calls Flush itself first. One that gives up calls Discard, or the queue would still be
// sent here. The previous writes are put back only if MakeCurrent really took effect.
TRepairWrites::~TRepairWrites() {
    Flush();
    if (current_)
        currentWrites = previous_;
}

// Does nothing in script-only mode, so exec and batched go on running directly. A second call is
// ignored: it would store this object as its own predecessor, and the destructor would then leave
// currentWrites pointing at a destroyed object.
void TRepairWrites::MakeCurrent() {
    if (!updater_ || current_)
        return;
    previous_ = currentWrites;
    currentWrites = this;
    current_ = true;
}

TRepairWrites* TRepairWrites::Current() {
    return currentWrites;
}

// Does all that running a statement does except the run itself: trace, SQL trace, script line and
// simulated failure. The query is built only to get its text with the values filled in. As this
// happens when the statement comes, traces and script keep the order of the calls even though the
// database receives the writes regrouped.
bool TRepairWrites::check(const QString& sql, const QString& label, const Params& params) {
    TRequete q(run_);
    q.SetSql(sql);
    for (const auto& [name, value] : params)
        q.SetParam(name, value);
    if (!scriptOf_)
        cim::Trace(label + q.GetTraceText());
    if (Services().SqlTraceOn && Services().SqlTraceOn())
        Services().WriteSqlTrace(q.Sql, q.GetParamText());
    if (scriptOf_) {
        scriptOf_->NextStatement();
        if (!scriptOf_->ScriptFile.isEmpty())
            Services().AppendScriptLine(scriptOf_->ScriptFile, q.GetTraceText());
    }
    // Tested before anything is queued, so a refused statement leaves no part of itself in the
    // lists.
    if (Services().FailStatement && Services().FailStatement(q.Sql)) {
        cim::LogError(QStringLiteral("Échec simulé de la requête."), q.GetTraceText());
        return false;
    }
    return true;
}

// Counts calls, not rows: an UpdateKeys with 300 keys adds one. The 20000th call sends everything
// and Flush sets the counter back to 0. The caller that happens to reach the limit gets the result
// of the whole group, not of its own statement alone.
bool TRepairWrites::keptFew() {
    // A long pass is sent in parts rather than held whole.
    return ++kept_ < 20000 || Flush();
}

bool TRepairWrites::Update(const QString& sql, const QString& label, const Params& params,
                           const QString& table, const QString& keyColumn, qint64 key,
                           const TColumnValues& values) {
    return UpdateKeys(sql, label, params, table, keyColumn, {key}, values);
}

// One statement is recorded once but queued as one entry for each key, all with the same values.
// The values must say the same as the SQL text, because the text goes to the trace and the script
// while the values go to the database.
bool TRepairWrites::UpdateKeys(const QString& sql, const QString& label, const Params& params,
                               const QString& table, const QString& keyColumn,
                               const std::vector<qint64>& keys, const TColumnValues& values) {
    // The queue goes first, because earlier writes to the same rows must not land after this
    // statement and undo it. If that flush fails, the statement is not run.
    if (!updater_ || !groupable(values))
        return Flush() && runNow(sql, label, params);
    if (!check(sql, label, params))
        return false;
    for (const qint64 key : keys)
        updates_.push_back({table, keyColumn, key, values});
    return keptFew();
}

bool TRepairWrites::Insert(const QString& sql, const QString& label, const Params& params,
                           const QString& shape, const QVariantList& values) {
    // Nothing can be queued without an updater, so no flush is needed before running. Otherwise
    // sql with its params is what gets recorded, and shape with values is what is sent, so both
    // must describe the same row.
    if (!updater_)
        return runNow(sql, label, params);
    if (!check(sql, label, params))
        return false;
    inserts_.emplace_back(shape, values);
    return keptFew();
}

bool TRepairWrites::Run(const QString& sql, const QString& label, const Params& params) {
    // The key must be a literal integer at the very end of the text. A statement with a bound key
    // or one more condition after it does not match and is run on its own.
    static const QRegularExpression keyed(
        QStringLiteral("^update (KM_INH|KM_EXH) set .+ where (CD_I|NUM_EXH_E) = (-?[0-9]+)$"));
    const QRegularExpressionMatch m = keyed.match(sql);
    // Comparing the two tests accepts KM_INH with CD_I and KM_EXH with NUM_EXH_E, and rejects the
    // crossed pairs. Of the regular expression alone, "update KM_INH set ... where NUM_EXH_E = 5"
    // would have passed.
    if (updater_ && m.hasMatch() && (m.captured(1) == u"KM_INH") == (m.captured(2) == u"CD_I"))
        return Update(sql, label, params, m.captured(1), m.captured(2), m.captured(3).toLongLong(),
                      setValues(sql, params));
    return Flush() && runNow(sql, label, params);
}

// Inserts go first because queued updates may target the new rows, and batches go last. After a
// failed insert the updates are still tried, but the batches are dropped, since flushBatches gets
// the combined result. The lists are emptied whatever the outcome, so a failed group is not sent
// again by a later call.
bool TRepairWrites::Flush() {
    kept_ = 0;
    if (!updater_ || (inserts_.empty() && updates_.empty() && batches_.empty()))
        return true;
    const TRunConnexion& run = updater_->RunConnexion();
    bool ok = true;
    if (!inserts_.empty()) {
        cim::GroupedWrites writes(*updater_);
        for (const auto& [shape, values] : inserts_)
            writes.QueueInsert(shape, values);
        inserts_.clear();
        ok = writes.Flush();
    }
    // The updates by the columns they set, each kind in the order it first came: a key's column
    // set by two kinds must be set by them in that order, as is the repair's, or each column
    // goes by itself.
    struct Kind {
        QString Table, KeyColumn;
        QStringList Columns;
        std::vector<QVariantList> Rows;
    };
    // kindOf finds a kind by table, key column and column list. rowOf finds the row of a key
    // within a kind. lastKind holds, for a key and a column, the index of the last kind that set
    // it plus one, so that 0 can mean none yet.
    std::vector<Kind> kinds;
    std::map<QString, size_t> kindOf;
    std::map<std::pair<qint64, QString>, size_t> lastKind;
    std::map<std::pair<size_t, qint64>, size_t> rowOf;
    bool ordered = true;
    for (const Kept& k : updates_) {
        QStringList columns;
        QVariantList row;
        for (const auto& [column, value] : k.Values) {
            columns << column;
            row << value;
        }
        // The key goes after the values because the where clause takes the last place of the
        // statement built below.
        row << QVariant(k.Key);
        const QString name = k.Table + u'|' + k.KeyColumn + u'|' + columns.join(u',');
        auto it = kindOf.find(name);
        if (it == kindOf.end()) {
            it = kindOf.emplace(name, kinds.size()).first;
            kinds.push_back({k.Table, k.KeyColumn, columns, {}});
        }
        // A key set again by the same kind needs only its last values, where its first was.
        auto [at, fresh] = rowOf.try_emplace({it->second, k.Key}, kinds[it->second].Rows.size());
        if (fresh)
            kinds[it->second].Rows.push_back(row);
        else
            kinds[it->second].Rows[at->second] = row;
        for (const QString& c : columns) {
            auto& last = lastKind[{k.Key, k.Table + u'.' + c}];
            // Take key 7 set by kind 0 (X and Y), then by kind 1 (X), then by kind 0 again. At the
            // third update last is 2, above 0 + 1. Kind 0 is sent whole before kind 1, so the
            // older X of kind 1 would win, and the grouping by kind has to be given up.
            if (last > it->second + 1)
                ordered = false;
            last = it->second + 1;
        }
    }
    // Column by column the last value of a key wins, so the order of the kinds no longer matters.
    // The same way is taken without run.Data, whose connection the batches below need.
    if (!ordered || !run.Data) {
        ok = flushByColumn() && ok;
        return flushBatches(ok);
    }
    updates_.clear();
    // These statements are handed straight to the ADO connection as text, so the schema is written
    // in front of the table name here.
    const QString prefix = run.Connexion ? run.Connexion->SchemaPrefix() : QString();
    for (const Kind& kind : kinds) {
        // At this point a row is the value and then the key, hence at(0) and at(1) below. Mixed
        // types would not fit the single type that a joined list of values has, so such a kind
        // takes the prepared statement instead.
        if (cim::IsPostgres(updater_->Kind()) && kind.Columns.size() == 1 && oneKind(kind.Rows)) {
            // A few hundred keys joined in one statement: PostgreSQL takes them faster than a
            // statement a row, pipelined or not.
            cim::GroupedWrites writes(*updater_);
            for (const QVariantList& row : kind.Rows)
                writes.QueueUpdate(kind.Table, kind.Columns.first(), kind.KeyColumn, row.at(1),
                                   row.at(0));
            ok = writes.Flush() && ok;
            continue;
        }
        // For columns A and B with key K this gives "update T set A = ?, B = ? where K = ?", and
        // on PostgreSQL also "and (A is distinct from ? or B is distinct from ?)". Unlike <>, "is
        // distinct from" counts null against a value as a difference, so a column going to or from
        // null is still written.
        QStringList sets, changed;
        for (const QString& c : kind.Columns) {
            sets << c + QStringLiteral(" = ?");
            changed << c + QStringLiteral(" is distinct from ?");
        }
        QString sql = QStringLiteral("update ") + prefix + kind.Table + QStringLiteral(" set ") +
                      sets.join(QStringLiteral(", ")) + QStringLiteral(" where ") + kind.KeyColumn +
                      QStringLiteral(" = ?");
        std::vector<QVariantList> rows;
        if (cim::IsPostgres(updater_->Kind())) {
            // A row that already holds its values is left as it is: PostgreSQL would write it
            // again, with every index of the table.
            sql += QStringLiteral(" and (") + changed.join(QStringLiteral(" or ")) + u')';
            rows.reserve(kind.Rows.size());
            // The added condition needs the values a second time, after the key: the row a, b, k
            // becomes a, b, k, a, b.
            for (const QVariantList& row : kind.Rows)
                rows.push_back(row + row.mid(0, kind.Columns.size()));
        }
        // One statement kept prepared, its rows sent without a round trip each.
        StatementGuard guard(run);
        try {
            // A kind has at least one row, so an empty rows means that the PostgreSQL branch did
            // not fill it and the rows are used as they were collected.
            run.Data->ADOCnx.executeBatch(sql, rows.empty() ? kind.Rows : rows);
            guard.Done(true);
        } catch (const ado::Error& e) {
            // The failure is logged and remembered, but the remaining kinds are still tried. The
            // false result also keeps the batches from being sent.
            cim::LogError(e.message(), sql);
            guard.Done(false);
            ok = false;
        }
    }
    return flushBatches(ok);
}

// Statements are grouped by identical text, so whatever changes from call to call must be a
// parameter: a key written into the text would make a batch of one. Texts run in the order they
// first came, each with all its parameter sets. Two calls that each do A then B are thus sent as
// A, A, B, B.
bool TRepairWrites::Batch(const QString& sql, const QString& label, const Params& params) {
    if (!updater_)
        return execNow(run_, sql, label, params);
    if (!check(sql, label, params))
        return false;
    auto it = std::find_if(batches_.begin(), batches_.end(),
                           [&](const auto& b) { return b.first == sql; });
    if (it == batches_.end())
        it = batches_.insert(batches_.end(), {sql, {}});
    it->second.push_back(params);
    return keptFew();
}

// With send false the kept runs are dropped without being tried, and the first text that fails
// drops those after it. The list is moved out beforehand, so it is empty again in every case. The
// result is false if the caller passed false or a batch failed.
bool TRepairWrites::flushBatches(bool send) {
    auto batches = std::move(batches_);
    batches_.clear();
    for (const auto& [sql, runs] : batches) {
        if (!send)
            break;
        // Traced when they came: the runs go straight to the connection, in one batch.
        TRequete q(run_);
        q.SetSql(sql);
        for (const Params& params : runs) {
            // Each set of parameters starts from a cleared query, so no value of the previous run
            // can remain in this one.
            q.ClearParams();
            for (const auto& [name, value] : params)
                q.SetParam(name, value);
            q.Query->addBatch();
        }
        StatementGuard guard(q);
        try {
            q.Query->execBatch();
            guard.Done(true);
        } catch (const ado::Error& e) {
            cim::LogError(e.message(), q.Sql);
            guard.Done(false);
            send = false;
        }
    }
    return send;
}

// Each column of an update is queued on its own, in the order the updates came. GroupedWrites
// keeps the last value for a key, which gives the same final row as running the statements one
// after another.
bool TRepairWrites::flushByColumn() {
    cim::GroupedWrites writes(*updater_);
    for (const Kept& k : updates_)
        for (const auto& [column, value] : k.Values)
            writes.QueueUpdate(k.Table, column, k.KeyColumn, QVariant(k.Key), value);
    updates_.clear();
    return writes.Flush();
}

// Drops only what has not been sent yet: parts that keptFew already flushed are in the database
// and need a rollback of the transaction. Traces and script lines already written stay as well.
void TRepairWrites::Discard() {
    inserts_.clear();
    updates_.clear();
    batches_.clear();
    kept_ = 0;
}

// The text ends with a space and has no from clause, which the caller adds. FusionWith pairs
// columns by position, so rows to be merged must be read with the same list. On Oracle the
// decimals come as texts, and D in the mask is the session's decimal sign, so either a comma or a
// point may appear.
QString TExh::SelectColumns(const TRunConnexion& run) {
    if (!cim::IsOracle(TMaj::Kind(run)))
        return QStringLiteral("select * ");
    return QStringLiteral(
        "select CD_C, NUM_EXH_E, DT_DEM_E, TYPE_EXH_E, SUITE_RED_E, DEST_E, DEST_TXT_E, DT_EXH_E, "
        "DT_EXH_T_E, HR_EXH_E, TRANSP_E, CD_P, DT_INH_E, DT_INH_T_E, HR_INH_E, DIM_E, PF_E, "
        "MARBRIER_E, DEM_QUAL_E, DEM_NOM_E, DEM_PREN_E, DEM_USA_E, DEM_NUM_RUE_E, DEM_RUE1_E, "
        "DEM_RUE2_E, DEM_CP_E, DEM_VILLE_E, DEM_LIEN_E, DEB_QUAL_E, DEB_NOM_E, DEB_PREN_E, "
        "DEB_USA_E, DEB_NUM_RUE_E, DEB_RUE1_E, DEB_RUE2_E, DEB_CP_E, DEB_VILLE_E, DEB_LIEN_E, "
        "CD_OBS_ADM_E, REGLT_EURO_E, MODE_REGLT_E, REF_REGLT_E, NUM_QUIT_E, DT_QUIT_E, "
        "NB_PLACES_LIB_E, CD_I, MOTIF_E, Trim(To_Char(NB_VAC_E, '999999999D99')) as NB_VAC_E, "
        "Trim(To_Char(PRIX_VAC_E, '999999999D99')) as PRIX_VAC_E, Trim(To_Char(PRIX_VAC_E_E, "
        "'999999999D99')) as PRIX_VAC_E_E, Trim(To_Char(PRIX_E, '999999999D99')) as PRIX_E, "
        "Trim(To_Char(PRIX_E_E, '999999999D99')) as PRIX_E_E, PROF_E, REM_COMMUNE_E ");
}

// Reads the row the query stands on, without moving it. The two keys go to their own members and
// stay out of Lines, so a merge can never copy them from a duplicate. Null and blank columns both
// become an empty text, and a key that is no number becomes 0.
bool TExh::LoadFromDB_2(TRequete& q) {
    cim::Trace(QStringLiteral("[TExh][LoadFromDB_2] Entrée"));
    Lines.clear();
    for (int i = 0; i < q.FieldCount(); ++i) {
        const QString name = q.FieldName(i).toUpper();
        const QVariant v = q.FieldValueAt(i);
        if (name == u"NUM_EXH_E")
            Number = cim::ToInt(v);
        else if (name == u"CD_I")
            CdI = cim::ToInt(v);
        else
            Lines.append({name, v.toString().trimmed()});
        // Kept beside the entry in Lines because FusionWith may overwrite that one, while
        // DeleteFromDB needs the flag as the database had it.
        if (name == u"CD_OBS_ADM_E")
            LoadedObsAdm = v.toString().trimmed();
    }
    cim::Trace(QStringLiteral("[TExh][LoadFromDB_2] Sortie"));
    return true;
}

// Fills only the columns that are empty or zero here, so the retained row's own values win. If
// DEM_VILLE_E is empty here and "Lyon" in the duplicate, it is copied; if it already holds
// "Paris", it stays. One update writes all the columns found, and the payments are merged only if
// it was accepted.
bool TExh::FusionWith(const TExh& duplicate) {
    static const QStringList integers = {"DEB_QUAL_E",   "DEST_E",          "CD_C",
                                         "MODE_REGLT_E", "NB_PLACES_LIB_E", "SUITE_RED_E",
                                         "DEM_QUAL_E",   "TYPE_EXH_E",      "CD_P"};
    static const QStringList decimals = {"PRIX_VAC_E_E", "NB_VAC_E", "PRIX_E_E", "PRIX_VAC_E",
                                         "PRIX_E"};
    QStringList items;
    Params params;
    // The two lists are paired by index, and the column name is taken from this side only. The
    // second bound just avoids reading past a shorter list.
    for (int i = 0; i < Lines.size() && i < duplicate.Lines.size(); ++i) {
        if (!cim::IsZeroText(Lines[i].second))
            continue;
        const QString column = Lines[i].first;
        const QString value = duplicate.Lines[i].second;
        // The copy in memory follows the row, so when several duplicates are merged in turn the
        // first one with a value gives it and later ones find the column filled. A zero value is
        // copied too but needs no SQL.
        Lines[i].second = value;
        if (cim::IsZeroText(value))
            continue;
        // PROF_E is treated as an integer on Oracle and as a decimal on the other databases, so it
        // is in neither list.
        const bool profInteger = column == u"PROF_E" && cim::IsOracle(TMaj::Kind(run_));
        if (integers.contains(column) || profInteger) {
            items << column + QStringLiteral(" = ") + n(cim::ToInt(value));
        } else if (decimals.contains(column) || column == u"PROF_E") {
            if (cim::IsOracle(TMaj::Kind(run_))) {
                items << column + QStringLiteral(" = To_Number(:p") + column +
                             QStringLiteral(", '999999999D99')");
                params.push_back({QStringLiteral("p") + column, value});
            } else {
                items << column + QStringLiteral(" = :p") + column;
                params.push_back({QStringLiteral("p") + column, decimal(value)});
            }
        } else {
            items << column + QStringLiteral(" = :p") + column;
            params.push_back({QStringLiteral("p") + column, value});
        }
    }
    bool ok = true;
    if (!items.isEmpty()) {
        const QString sql = QStringLiteral("update KM_EXH set ") +
                            items.join(QStringLiteral(", ")) +
                            QStringLiteral(" where NUM_EXH_E = ") + n(Number);
        ok = exec(run_, sql,
                  QStringLiteral("[TExh][FusionWith_") + n(Number) + QStringLiteral("<-") +
                      n(duplicate.Number) + QStringLiteral("] "),
                  params);
    }
    return ok && Payment.FusionWith(duplicate.Payment);
}

// Deletes this row and moves what refers to it to the retained one, or deletes it where the
// retained one has its own. The first refusal skips the remaining steps. It relies on the flag and
// the payment state held by both objects, so both must have been loaded before.
bool TExh::DeleteFromDB(const TExh& retained) {
    // Under the current writes of a pass its statements go by batches, in the pass's
    // transaction; alone, in a transaction of its own.
    std::optional<cim::Transaction> tx;
    if (!TRepairWrites::Current())
        tx.emplace(run_);
    const QString r = n(retained.Number);
    const Params me = {{QStringLiteral("pNUM"), Number}};
    // The retained number comes first because its place comes first in the statements that use
    // this list, and PostgreSQL binds by position.
    const Params move = {{QStringLiteral("pRETAINED"), retained.Number},
                         {QStringLiteral("pNUM"), Number}};
    bool ok = batched(run_, QStringLiteral("delete from KM_EXH where NUM_EXH_E = :pNUM"),
                      QStringLiteral("[TExh][DeleteFromDB] "), me);
    if (ok)
        ok = batched(run_,
                     QStringLiteral("update KM_SUIVI set REF_DOSSIER_S = :pRETAINED where "
                                    "REF_DOSSIER_S = :pNUM and REF_TYPE_S = 'E'"),
                     QStringLiteral("[TExh][UpdateExternLinksInKM_SUIVI] "), move);
    if (ok) {
        // The flags as read: the merge may already have copied this one's flag to the retained
        // exhumation, which would have its observation deleted instead of moved.
        const QString rFlag = retained.LoadedObsAdm;
        const QString myFlag = LoadedObsAdm;
        // With flags 0 here and 1 on the duplicate, the observation moves and the retained row
        // gets flag 1. With 1 on both, the retained row has its own and the duplicate's is
        // deleted. With 0 on both, nothing is done.
        if (rFlag == u"0" && myFlag == u"1") {
            ok =
                batched(run_,
                        QStringLiteral(
                            "update KM_OBS_ADM set NUM_EXH_E = :pRETAINED where NUM_EXH_E = :pNUM"),
                        QStringLiteral("[TExh][UpdateExternLinksInKM_OBS_ADM_1] "), move) &&
                exec(run_,
                     QStringLiteral("update KM_EXH set CD_OBS_ADM_E = '1' where NUM_EXH_E = ") + r,
                     QStringLiteral("[TExh][UpdateExternLinksInKM_OBS_ADM_2] "));
        } else if (rFlag != u"0") {
            ok = batched(run_, QStringLiteral("delete from KM_OBS_ADM where NUM_EXH_E = :pNUM"),
                         QStringLiteral("[TExh][UpdateExternLinksInKM_OBS_ADM_3] "), me);
        }
    }
    if (ok)
        ok = batched(run_,
                     QStringLiteral("update KM_COMPL set CD_LIEN_CPL = :pRETAINED where "
                                    "DISTING_LIEN_CPL in ('DEB_EXH', 'DEM_EXH') and CD_LIEN_CPL = "
                                    ":pNUM"),
                     QStringLiteral("[TExh][UpdateExternLinksInKM_COMPL] "), move);
    if (ok) {
        // When the retained exhumation has no payment row its duplicate's payments are given to
        // it rather than deleted: nothing merged them anywhere.
        const bool retainedHasPayment = retained.Payment.Found;
        ok = retainedHasPayment
                 ? batched(run_,
                           QStringLiteral("delete from RG_PAIEMENT where REF_P = :pNUM and "
                                          "REF_TYPE_P = 'EXH'"),
                           QStringLiteral("[TExh][UpdateExternLinksInRG_PAIEMENT] "), me)
                 : batched(run_,
                           QStringLiteral("update RG_PAIEMENT set REF_P = :pRETAINED where REF_P = "
                                          ":pNUM and REF_TYPE_P = 'EXH'"),
                           QStringLiteral("[TExh][UpdateExternLinksInRG_PAIEMENT] "), move);
    }
    // Without a transaction of its own the method leaves the decision to the pass, which must roll
    // back if it gets false.
    if (tx)
        ok ? tx->Commit() : tx->Rollback();
    return ok;
}

// Only computes: it turns the exhumation type, and for some types DEST_E or SUITE_RED_E, into the
// set clauses for the origin and the destination burial. An empty clause means that burial is not
// updated, and an unknown type leaves both empty. The places in the clauses are bound by
// UpdateInhByTypeExhDB.
TExh::StatePlan TExh::PlanState() const {
    const int type = cim::ToInt(Value(QStringLiteral("TYPE_EXH_E")));
    const int dest = cim::ToInt(Value(QStringLiteral("DEST_E")));
    const int follow = cim::ToInt(Value(QStringLiteral("SUITE_RED_E")));
    const QString tcO = Origin.TypeContI, tcD = Destination.TypeContI;
    // five looks at the origin's container type and returns a complete clause or nothing. prefix5
    // looks at the destination's and ends with a comma, so it must always be followed by a place
    // clause.
    auto five = [&](QStringList values) {
        return values.contains(tcO) ? QStringLiteral("TYPE_CONT_I = '5'") : QString();
    };
    auto prefix5 = [&](QStringList values) {
        return values.contains(tcD) ? QStringLiteral("TYPE_CONT_I = '5', ") : QString();
    };
    StatePlan p;
    // Copies the origin's location to the destination. The two integers are written into the text,
    // while the two texts stay as places because they may hold quotes.
    const QString same =
        QStringLiteral("CD_C = ") + n(Origin.CdC) + QStringLiteral(", CLE_EMPL_I = ") +
        n(Origin.CleEmplI) +
        QStringLiteral(", CLE_EMPL_TXT = :pCLE_EMPL_TXT, LIEU_INH_I = :pLIEU_INH_I");
    // Also sets DestinationText, as samePlace does, so each may be called only in the branch that
    // is really taken: a second call would replace the text meant for the clause.
    auto newPlace = [&](const char* x) {
        p.DestinationText = Value(QStringLiteral("DEST_TXT_E"));
        return QStringLiteral(
                   "CD_C = 0, CLE_EMPL_I = 0, CLE_EMPL_TXT = :pCLE_EMPL_TXT, LIEU_INH_I = '") +
               QLatin1String(x) + u'\'';
    };
    auto samePlace = [&]() {
        p.DestinationText = Origin.CleEmplTxt;
        return same;
    };
    auto noPlace = [](const char* x) {
        return QStringLiteral("CD_C = 0, CLE_EMPL_I = 0, CLE_EMPL_TXT = null, LIEU_INH_I = '") +
               QLatin1String(x) + u'\'';
    };
    // Differs from noPlace in that CD_C and CLE_EMPL_I keep the values the destination already
    // has.
    const QString vault = QStringLiteral("CLE_EMPL_TXT = null, LIEU_INH_I = 'C'");
    const QStringList t24 = {"2", "4"};
    switch (type) {
    // An origin of type 4 gives "TYPE_CONT_I = '5', CD_I_DEST = 0", and any other only "CD_I_DEST
    // = 0". No destination clause is set, so the origin simply loses its link.
    case 1:
        p.Origin = (tcO == u"4" ? QStringLiteral("TYPE_CONT_I = '5', ") : QString()) +
                   QStringLiteral("CD_I_DEST = 0");
        break;
    case 2:
        // DEST_E outside 1 to 4, including the 0 read from an empty column, leaves the plan empty,
        // and neither burial is touched.
        if (dest < 1 || dest > 4)
            break;
        p.Origin = five(t24);
        if (dest == 1)
            p.Destination = QStringLiteral("TYPE_CONT_I = '4', ") + newPlace("J");
        if (dest == 2)
            p.Destination = QStringLiteral("TYPE_CONT_I = '2', ") + samePlace();
        if (dest == 3)
            p.Destination = QStringLiteral("TYPE_CONT_I = '2', ") + vault;
        if (dest == 4)
            p.Destination = prefix5({"1", "3"}) + noPlace("R");
        break;
    case 3:
        p.Origin = five(t24);
        // The destination takes over the origin's container type, except that 2 and 4 become 5.
        // For type 3 the clause keeps a place for it, the only case that uses :pTYPE_CONT_I.
        p.Destination = (t24.contains(tcO) ? QStringLiteral("TYPE_CONT_I = '5', ")
                                           : QStringLiteral("TYPE_CONT_I = :pTYPE_CONT_I, ")) +
                        samePlace();
        break;
    case 4:
        p.Origin = five({"4"});
        p.Destination = prefix5({"4"}) + vault;
        break;
    case 5:
        // Here SUITE_RED_E decides. 1 unlinks the origin as type 1 does, 2 to 4 choose the
        // destination's place, and any other value changes nothing.
        if (follow == 1) {
            p.Origin = (t24.contains(tcO) ? QStringLiteral("TYPE_CONT_I = '5', ") : QString()) +
                       QStringLiteral("CD_I_DEST = 0");
            break;
        }
        if (follow < 2 || follow > 4)
            break;
        p.Origin = five(t24);
        if (follow == 2)
            p.Destination = QStringLiteral("TYPE_CONT_I = '3', ") + samePlace();
        if (follow == 3)
            p.Destination = QStringLiteral("TYPE_CONT_I = '3', ") + vault;
        if (follow == 4)
            p.Destination = prefix5(t24) + newPlace("O");
        break;
    case 6:
        p.Origin = five({"4"});
        p.Destination = prefix5({"4"}) + samePlace();
        break;
    case 7:
        p.Origin = five({"1", "2", "4"});
        p.Destination = prefix5(t24) + newPlace("O");
        break;
    case 8:
        p.Origin = five({"4"});
        p.Destination = prefix5({"4"}) + newPlace("P");
        break;
    case 9:
        p.Origin = QStringLiteral("TYPE_CONT_I = '2'");
        p.Destination = QStringLiteral("TYPE_CONT_I = '4', ") + newPlace("J");
        break;
    case 10:
        p.Origin = QStringLiteral("TYPE_CONT_I = '2'");
        p.Destination = prefix5({"1", "3"}) + noPlace("R");
        break;
    default:
        break;
    }
    return p;
}

// Writes the plan of PlanState, the origin burial first and the destination only if that went
// well. With writes given, the updates are queued there and applied receives each key with its
// values. Without it they go through exec, and applied is left untouched.
bool TExh::UpdateInhByTypeExhDB(TRepairWrites* writes,
                                std::vector<std::pair<int, TColumnValues>>* applied) {
    const StatePlan p = PlanState();
    auto run = [&](const QString& sql, const QString& label, const Params& params, int key) {
        if (!writes)
            return exec(run_, sql, label, params);
        const TColumnValues values = setValues(sql, params);
        if (!writes->Update(sql, label, params, QStringLiteral("KM_INH"), QStringLiteral("CD_I"),
                            key, values))
            return false;
        if (applied)
            applied->emplace_back(key, values);
        return true;
    };
    bool ok = true;
    if (!p.Origin.isEmpty())
        ok = run(QStringLiteral("update KM_INH set ") + p.Origin +
                     QStringLiteral(" where CD_I = ") + n(CdI),
                 QStringLiteral("[TExh][UpdateInhByTypeExhDB_Orig] "), {}, CdI);
    // A link of 0 means there is no destination row, so its clause is ignored even if the plan has
    // one.
    if (ok && Origin.CdIDest != 0 && !p.Destination.isEmpty()) {
        QString sql = QStringLiteral("update KM_INH set ") + p.Destination +
                      QStringLiteral(" where CD_I = ") + n(Origin.CdIDest);
        Params params;
        // An empty text is written as a literal null and its parameter left out, so no place
        // remains without a value.
        if (sql.contains(QStringLiteral(":pCLE_EMPL_TXT"))) {
            if (p.DestinationText.isEmpty())
                sql.replace(QRegularExpression(QStringLiteral("CLE_EMPL_TXT = :pCLE_EMPL_TXT"),
                                               QRegularExpression::CaseInsensitiveOption),
                            QStringLiteral("CLE_EMPL_TXT = null"));
            else
                params.push_back({QStringLiteral("pCLE_EMPL_TXT"), p.DestinationText});
        }
        if (sql.contains(QStringLiteral(":pLIEU_INH_I")))
            params.push_back({QStringLiteral("pLIEU_INH_I"), Origin.LieuInhI});
        // Added last although its place comes first in the text of type 3, which is why the list
        // is sorted by place afterwards.
        if (sql.contains(QStringLiteral(":pTYPE_CONT_I")))
            params.push_back({QStringLiteral("pTYPE_CONT_I"), Origin.TypeContI});
        // In the order of their places: PostgreSQL binds them by position.
        std::stable_sort(params.begin(), params.end(), [&](const auto& a, const auto& b) {
            return sql.indexOf(u':' + a.first) < sql.indexOf(u':' + b.first);
        });
        ok = run(sql, QStringLiteral("[TExh][UpdateInhByTypeExhDB_Dest] "), params, Origin.CdIDest);
    }
    return ok;
}

// Copies the origin burial into a new row under the given key, which the caller must have chosen
// free. The key is stored before the insert, and the update and link methods below rely on it to
// find the row.
bool TExh::InsertNewInhDB(int newKey) {
    Origin.NewKey = newKey;
    QStringList values{n(newKey)};
    Params params;
    for (const QString& c : newBurialColumns()) {
        const QString v = Origin.Value(c);
        // Outside Oracle these three are written as integers in the text, and an empty value
        // becomes 0. On Oracle they are bound like the others, so an empty one becomes null.
        if (!cim::IsOracle(TMaj::Kind(run_)) &&
            (c == u"SITFAM_I" || c == u"QUAL_I" || c == u"QUAL_INH_I")) {
            values << n(cim::ToInt(v));
        } else {
            values << QStringLiteral(":p") + c;
            params.push_back({QStringLiteral("p") + c, textOrNull(v)});
        }
    }
    const QString head = QStringLiteral("insert into KM_INH (CD_I, ") +
                         newBurialColumns().join(QStringLiteral(", ")) +
                         QStringLiteral(") values (");
    const QString sql = head + values.join(QStringLiteral(", ")) + u')';
    const QString label = QStringLiteral("[TExh][InsertNewInhDB] ");
    TRepairWrites* writes = TRepairWrites::Current();
    if (!writes)
        return execNow(run_, sql, label, params);
    // The same row with every value bound.
    QStringList places;
    QVariantList row{newKey};
    // Binding even the key and the integers gives each such row the same text, so GroupedWrites
    // can collect them under one shape. With the values left in the text, each row would be a
    // shape of its own.
    for (qsizetype i = 0; i < values.size(); ++i)
        places << QStringLiteral(":b") + QString::number(i);
    qsizetype bound = 0;
    // Starts at 1 since the key is already in the row. Values that begin with a colon take the
    // next parameter, and the others are the integers written above. For "501", "1", ":pNOM_I" the
    // row is 501, 1 and then the first parameter.
    for (qsizetype i = 1; i < values.size(); ++i)
        row << (values.at(i).startsWith(u':') ? params.at(size_t(bound++)).second
                                              : QVariant(values.at(i).toInt()));
    return writes->Insert(sql, label, params, head + places.join(QStringLiteral(", ")) + u')', row);
}

// Needs the key set by InsertNewInhDB. Each pair names the burial column and the exhumation column
// that fills it. Items and parameters are added in step, so their order matches, and empty texts
// are written as null.
bool TExh::UpdateNewInhFromExhDB() {
    static const char* const pairs[][2] = {{"DEB_NOM_I", "DEB_NOM_E"},
                                           {"DEB_NOM_USA_I", "DEB_USA_E"},
                                           {"DEB_PREN_I", "DEB_PREN_E"},
                                           {"DEB_NUM_RUE_I", "DEB_NUM_RUE_E"},
                                           {"DEB_RUE1_I", "DEB_RUE1_E"},
                                           {"DEB_RUE2_I", "DEB_RUE2_E"},
                                           {"DEB_CP_I", "DEB_CP_E"},
                                           {"DEB_VILLE_I", "DEB_VILLE_E"},
                                           {"DEB_LIEN_I", "DEB_LIEN_E"},
                                           {"DT_INH_I", "DT_INH_E"},
                                           {"DT_INH_T_I", "DT_INH_T_E"},
                                           {"HR_INH_I", "HR_INH_E"},
                                           {"DIM_I", "DIM_E"}};
    Params params{{QStringLiteral("pDT_DEM_I"), textOrNull(Value(QStringLiteral("DT_DEM_E")))}};
    QStringList items{QStringLiteral("CD_C = ") + n(cim::ToInt(Value(QStringLiteral("CD_C")))),
                      QStringLiteral("DT_DEM_I = :pDT_DEM_I"),
                      QStringLiteral("DEB_QUAL_I = ") +
                          n(cim::ToInt(Value(QStringLiteral("DEB_QUAL_E"))))};
    for (const auto& pair : pairs) {
        const QString column = QString::fromLatin1(pair[0]);
        items << column + QStringLiteral(" = :p") + column;
        params.push_back(
            {QStringLiteral("p") + column, textOrNull(Value(QString::fromLatin1(pair[1])))});
    }
    const QString prof = Value(QStringLiteral("PROF_E"));
    // An empty depth leaves PROF_I out, so the row keeps what it has. A numeric depth is bound as
    // a double, which cannot be grouped: under current writes this statement flushes the queue,
    // with the new row's insert in it, and then runs.
    if (!prof.trimmed().isEmpty()) {
        items << QStringLiteral("PROF_I = :pPROF_I");
        params.push_back({QStringLiteral("pPROF_I"), decimal(prof)});
    }
    return exec(run_,
                QStringLiteral("update KM_INH set ") + items.join(QStringLiteral(", ")) +
                    QStringLiteral(" where CD_I = ") + n(Origin.NewKey),
                QStringLiteral("[TExh][UpdateNewInhFromExhDB] "), params);
}

// Must run before the two methods that link the new burial, because it sets CD_I_ORIG and
// CD_I_DEST to 0 and would erase their links.
bool TExh::UpdateNewInhByDefaultValuesDB() {
    return exec(
        run_,
        QStringLiteral(
            "update KM_INH set DT_ARR_I = null, HR_ARR_I = null, REGLT_EURO_I = 1, PRIX_I = 0, "
            "PRIX_E_I = 0, MODE_REGLT_I = 0, REF_REGLT_I = null, NUM_QUIT_I = null, "
            "DT_QUIT_I = null, CD_I_ORIG = 0, CD_I_DEST = 0, TARIF1_I = 0, TARIF2_I = 0, "
            "TARIF1_E_I = 0, TARIF2_E_I = 0, TARIF1_HT_I = 0, TARIF2_HT_I = 0, "
            "TARIF1_HT_E_I = 0, TARIF2_HT_E_I = 0, TARIF1_TVA_I = 0, TARIF2_TVA_I = 0, "
            "NUM_INC_I = null, LIEU_PRIV_INH_I = 0, OCCUPE_I = 1 where CD_I = ") +
            n(Origin.NewKey),
        QStringLiteral("[TExh][UpdateNewInhByDefaultValuesDB] "));
}

bool TExh::UpdateNewInhStateDB(const QString& presence, int exhumState, const QString& schema,
                               const QString& containerType) {
    return UpdateBurialState(run_, Origin.NewKey, presence, exhumState, schema, containerType,
                             QStringLiteral("[TExh][UpdateNewInhStateDB] "));
}

// Places the new burial after the original one: CdI points forward to NewKey, and NewKey points
// back to CdI. The results are joined with &=, so the later statements are tried even when an
// earlier one fails, and the caller must act on a false result.
bool TExh::LinkToOriginInhDB() {
    bool ok = true;
    if (First == 0)
        ok &= exec(run_,
                   QStringLiteral("update KM_EXH set CD_I = ") + n(CdI) +
                       QStringLiteral(" where NUM_EXH_E = ") + n(Number),
                   QStringLiteral("[TExh][LinkToOriginInhDB_1] "));
    ok &= exec(run_,
               QStringLiteral("update KM_INH set CD_I_DEST = ") + n(Origin.NewKey) +
                   QStringLiteral(" where CD_I = ") + n(CdI),
               QStringLiteral("[TExh][LinkToOriginInhDB_2] "));
    ok &= exec(run_,
               QStringLiteral("update KM_INH set CD_I_ORIG = ") + n(CdI) +
                   QStringLiteral(" where CD_I = ") + n(Origin.NewKey),
               QStringLiteral("[TExh][LinkToOriginInhDB_3] "));
    return ok;
}

bool TExh::LinkToDestinationInhDB(int destination) {
    // Kept in memory as well, so that a later UpdateInhByTypeExhDB changes this destination and
    // not the one loaded before.
    Origin.CdIDest = destination;
    bool ok = exec(run_,
                   QStringLiteral("update KM_INH set CD_I_DEST = ") + n(destination) +
                       QStringLiteral(" where CD_I = ") + n(Origin.NewKey),
                   QStringLiteral("[TExh][LinkToDestinationInhDB_1] "));
    // With 0 the new burial's forward link is cleared and there is no row to point back from.
    if (destination > 0)
        ok &= exec(run_,
                   QStringLiteral("update KM_INH set CD_I_ORIG = ") + n(Origin.NewKey) +
                       QStringLiteral(" where CD_I = ") + n(destination),
                   QStringLiteral("[TExh][LinkToDestinationInhDB_2] "));
    return ok;
}

// Sets the exhumation's burial without touching any burial row. When First is not 0 there is
// nothing to write, and that counts as success.
bool TExh::LinkOnlyExhToOriginInhDB() {
    if (First != 0)
        return true;
    return exec(run_,
                QStringLiteral("update KM_EXH set CD_I = ") + n(CdI) +
                    QStringLiteral(" where NUM_EXH_E = ") + n(Number),
                QStringLiteral("[TExh][LinkOnlyExhToOriginInhDB] "));
}

} // namespace dbupgrade
