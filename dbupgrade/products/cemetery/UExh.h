#pragma once
// One exhumation row (KM_EXH) with the burial it was made on, the burial where the remains went
// and its payment, and the statements the burial repair applies to one exhumation.

#include "UInh.h"
#include "UPaiement.h"
#include "URunConnexion.h"

#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

namespace dbupgrade {

class TMaj;
namespace cim {
class GroupedWrites;
}

// Column values of one row, as a statement sets them.
using TColumnValues = std::vector<std::pair<QString, QVariant>>;

// Writes of the repair that no read of the pass waits for, sent by groups: each statement is
// traced and checked when it comes, as if it ran; inserts then updates by key run at Flush(), the
// last value of a key's column winning. While one is current, the repair's other statements and
// reads send what it keeps first. Row by row without an updater and in script-only mode.
class TRepairWrites {
public:
    // scripted: each statement also goes to the updater's script file, as a step's own do.
    // On the updater's run (an updater is needed).
    explicit TRepairWrites(TMaj* updater, bool scripted = false);
    // On the run given, row by row without an updater.
    TRepairWrites(const TRunConnexion& run, TMaj* updater, bool scripted = false);
    ~TRepairWrites(); // flushes what is kept, unless discarded
    TRepairWrites(const TRepairWrites&) = delete;
    TRepairWrites& operator=(const TRepairWrites&) = delete;

    bool Live() const { return updater_ != nullptr; }
    // "update table set ... where keyColumn = key" with the columns it sets.
    bool Update(const QString& sql, const QString& label,
                const std::vector<std::pair<QString, QVariant>>& params, const QString& table,
                const QString& keyColumn, qint64 key, const TColumnValues& values);
    // One statement setting the same values on several keys.
    bool UpdateKeys(const QString& sql, const QString& label,
                    const std::vector<std::pair<QString, QVariant>>& params, const QString& table,
                    const QString& keyColumn, const std::vector<qint64>& keys,
                    const TColumnValues& values);
    // An insert, with `shape` naming a place for each of `values` in order.
    bool Insert(const QString& sql, const QString& label,
                const std::vector<std::pair<QString, QVariant>>& params, const QString& shape,
                const QVariantList& values);
    // Any statement of the repair: kept when it is an update of a burial or an exhumation by
    // its key, else run after what is kept.
    bool Run(const QString& sql, const QString& label,
             const std::vector<std::pair<QString, QVariant>>& params);
    // A statement of named places writing rows that nothing kept writes: kept with the runs of
    // the same text and sent at Flush(), after the inserts and updates, as one batch a text.
    bool Batch(const QString& sql, const QString& label,
               const std::vector<std::pair<QString, QVariant>>& params);
    bool Flush();
    void Discard(); // a failed pass: nothing kept is sent

    // The current writes of the repair's statements until this one goes; none while row by row.
    void MakeCurrent();
    static TRepairWrites* Current();

private:
    bool check(const QString& sql, const QString& label,
               const std::vector<std::pair<QString, QVariant>>& params);
    bool keptFew();
    struct Kept {
        QString Table, KeyColumn;
        qint64 Key;
        TColumnValues Values;
    };
    bool flushByColumn();
    bool flushBatches(bool send); // false when not sent or failed
    bool runNow(const QString& sql, const QString& label,
                const std::vector<std::pair<QString, QVariant>>& params);
    TMaj* updater_ = nullptr;
    TMaj* scriptOf_ = nullptr;
    TRunConnexion run_;
    std::vector<std::pair<QString, QVariantList>> inserts_;
    std::vector<Kept> updates_;
    std::vector<std::pair<QString, std::vector<std::vector<std::pair<QString, QVariant>>>>>
        batches_;
    int kept_ = 0;
    bool current_ = false;
    TRepairWrites* previous_ = nullptr;
};

class TExh {
public:
    explicit TExh(const TRunConnexion& run)
        : Origin(run), Destination(run), Payment(run), run_(run) {}

    int First = 0;
    int Number = 0;
    int CdI = 0;
    TInh Origin;
    TInh Destination;
    TPaiement Payment;
    TLines Lines;
    QString LoadedObsAdm; // CD_OBS_ADM_E as read, before any merge

    bool LoadFromDB_2(TRequete& q);
    bool FusionWith(const TExh& duplicate);
    bool DeleteFromDB(const TExh& retained);
    // With writes, the statements are queued there and the burials' new values added to
    // applied (key, columns) for the reads that follow.
    bool UpdateInhByTypeExhDB(TRepairWrites* writes = nullptr,
                              std::vector<std::pair<int, TColumnValues>>* applied = nullptr);
    bool InsertNewInhDB(int newKey);
    bool UpdateNewInhFromExhDB();
    bool UpdateNewInhByDefaultValuesDB();
    bool UpdateNewInhStateDB(const QString& presence, int exhumState, const QString& schema,
                             const QString& containerType);
    bool LinkToOriginInhDB();
    bool LinkToDestinationInhDB(int destination);
    bool LinkOnlyExhToOriginInhDB();
    QString Value(const QString& name) const { return LineValue(Lines, name); }

    // The select of exhumations on the connected kind, up to "from".
    static QString SelectColumns(const TRunConnexion& run);
    // The two statements that set the burials' state from the exhumation (empty: none), with
    // the location text each binds (a null value when empty); exposed for tests.
    struct StatePlan {
        QString Origin;
        QString Destination;
        QString DestinationText;
    };
    StatePlan PlanState() const;

private:
    TRunConnexion run_;
};

} // namespace dbupgrade
