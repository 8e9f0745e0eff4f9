#pragma once
// The repair of burial and exhumation records: merge the duplicate exhumations of one burial on
// one date, give every exhumation that lacks one a burial where the remains went, fill in the
// destination and follow-up codes of exhumations, and set the place, container, location and
// dates of burials from their exhumations. Run by the steps to versions 25 and 27.

#include "UExhList.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace dbupgrade {

class TMaj;

class TKalmoraTraiteInhAndExh {
public:
    // On the updater's run.
    explicit TKalmoraTraiteInhAndExh(TMaj* updater);
    // On the run given, sent row by row without an updater.
    TKalmoraTraiteInhAndExh(TMaj* updater, const TRunConnexion& run);

    quint8 Run(int progressStart, int progressSpan);
    void SetProgress(int value);

    bool TreatDoubleExh();
    bool TreatExhWithoutReinh();
    bool CleanExh();
    bool CleanExhCremation();
    bool CleanExhReduction();
    bool CleanInh();
    bool RestoreLieuInh();
    bool CleanInhInExh();

    bool LoadInhWithDoubleExhFullList();
    bool LoadDoubleExhTempList(int burial, const QString& date);
    bool LoadInhWithoutReinhFullList();
    bool LoadExhWithoutReinhTempList(int burial);
    bool DeleteDoubleExh(TDoubleExhList& group);
    // With maxKey, the largest burial key as the pass keeps it (no read, no transaction of its
    // own) and the links' hints.
    bool ProcessExhWithoutReinh(TExhWithoutReinhList& list, int* maxKey = nullptr,
                                const TExternLinkHints* hints = nullptr);
    int GetMaxInhKey();

    // The destination code of a cremation (type 2) or reduction (type 5) from the place letter of
    // the burial that follows it; 0 when none applies.
    static int CremationCode(const QString& letter, bool sameLocationInConcession);
    static int ReductionCode(const QString& letter, bool sameLocationInConcession);

    int ProgressStart = 0;
    int ProgressSpan = 100;
    TDoubleExhList DoubleExh;
    TExhWithoutReinhList ExhWithoutReinh;

private:
    bool cleanCodes(bool cremation);
    bool treatExhWithoutReinhGrouped(TRepairWrites& writes);
    // The exhumations of every double group with their payments, by burial and date.
    using TDoubleGroups = std::map<std::pair<int, QString>, std::vector<std::unique_ptr<TExh>>>;
    bool loadDoubleGroups(TDoubleGroups& groups);
    bool paddedDoubleDates_ = false; // a double's date read with spaces around it
    TMaj* updater_;
    TRunConnexion run_;
};

} // namespace dbupgrade
