#pragma once
// One exhumation row (KM_EXH) with the burial it was made on, the burial where the remains went
// and its payment, and the statements the burial repair applies to one exhumation.

#include "UInh.h"
#include "UPaiement.h"

namespace database {
class TRequete;
}

namespace dbupgrade {

using database::TRequete;

class TExh {
public:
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
    bool UpdateInhByTypeExhDB();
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
    static QString SelectColumns();
    // The two statements that set the burials' state from the exhumation (empty: none), with
    // the location text each binds (a null value when empty); exposed for tests.
    struct StatePlan {
        QString Origin;
        QString Destination;
        QString DestinationText;
    };
    StatePlan PlanState() const;
};

} // namespace dbupgrade
