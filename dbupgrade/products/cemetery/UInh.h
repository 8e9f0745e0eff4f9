#pragma once
// One burial row (KM_INH) held while the burial repair works on it: the columns the repair
// decides on as members, the others as name=value lines, and the statements the repair applies
// to one burial.

#include "UPaiement.h"
#include "URunConnexion.h"

#include <QStringList>
#include <set>

namespace dbupgrade {

// What refers to burials, read once before a pass: a burial none of these name has no link to
// move, and its reads are left out. Works are named inside key lists: their texts are kept.
struct TExternLinkHints {
    std::set<int> Letters;  // KM_SUIVI rows of type 'I'
    std::set<int> Invoices; // KM_FACT
    std::set<int> Payments; // RG_PAIEMENT rows of type 'INH'
    QStringList WorkKeys;   // KM_TRAV.CD_I
    bool Load(const TRunConnexion& run);
    bool MayHaveWork(int key) const;
};

class TInh {
public:
    explicit TInh(const TRunConnexion& run) : run_(run) {}

    int NewKey = 0;
    int CdI = 0;
    int CdIDest = 0;
    int CdC = 0;
    int CleEmplI = 0;
    QString DtDemI;
    QString DtInhI;
    QString CdObsAdmI;
    QString CdObsTechI;
    QString LieuInhI;
    QString CleEmplTxt;
    QString PresentI = QStringLiteral("0");
    int ExhumI = 1;
    QString SchemaI = QStringLiteral("00");
    QString TypeContI = QStringLiteral("0");
    TLines Lines;

    bool LoadFromDB(int key);
    // The row where q stands (the select of Columns()), or a blank one when row is false.
    void LoadFromRow(TRequete& q, bool row);
    bool HasDestination() const { return CdIDest != 0; }
    bool FindByDate(const QStringList& keys, const QString& date);
    bool UpdateWrongDateDB();
    bool UpdateStateClassAndDB(const QString& presence, int exhumState, const QString& schema,
                               const QString& containerType);
    bool UpdateExternLinks(const QStringList& keys, const TExternLinkHints* hints = nullptr);
    QString Value(const QString& name) const { return LineValue(Lines, name); }

    // The columns read, in order.
    static const QStringList& Columns();

private:
    TRunConnexion run_;
};

// The statement of a state change of one burial, for reuse by the exhumation records.
bool UpdateBurialState(const TRunConnexion& run, int key, const QString& presence, int exhumState,
                       const QString& schema, const QString& containerType, const QString& label);

} // namespace dbupgrade
