#pragma once
// The French territorial reference data of the products, in either layout: the INSEE layout
// (INS_COMMUNE, INS_DEPARTEMENT, COMMUNE_PTT) or the town layout (VILLES, DEPART). Merged
// communes come from text resources of the program, one former commune a line, the principal
// line of a new commune first; postal codes from two statement resources. Every operation
// writes its status row through the shared log updater and returns 0, 1 or 2; lines already
// applied stay applied when a later one fails.

#include <QString>
#include <QStringList>

namespace dbupgrade {

class TMaj;

// The shared log updater is the one of the locks and editions tables (UObjectLocks.h).

// A text resource of the program as lines (split at CR LF, LF or CR).
class TResourceText {
public:
    QStringList Lines;
    quint8 Load(const QString& name); // 0, or 2 when it cannot be read
    QString Line(int index) const;
    int Count() const { return int(Lines.size()); }
};

// One line of a merger resource: "|Key=value|,|Key=value|..." -> the values by key.
QStringList ParseResourceLine(const QString& line);
QString ResourceValue(const QStringList& items, const QString& key);

quint8 UpdateNewCommunes(TMaj& updater, const QString& resourceName);
quint8 UpdatePostalCodes(TMaj& updater);
quint8 AddDepartments(TMaj& updater, const QString& code, const QString& name,
                      const QString& mixedCaseName, const QString& article,
                      const QString& particle);

// For tests: the town layout line by line, as in script-only mode, beside its grouped run.
void SetTownMergerLineByLine(bool on);

// The internal steps, open for the product steps that need one alone.
quint8 FixTownDepartmentCodes(int row);
quint8 AddTownKey(int row);

} // namespace dbupgrade
