// List sections: the change of their number of break levels (bands and objects follow), band
// counters and the list's counter fields, the totals of objects with their reset levels, the
// break detection between rows, and small list helpers. Bands of a list section with B levels:
// 0 list start, 1..B start of level 1..B, B+1 detail, B+2..2B+1 end of level B..1, 2B+2 end.
#pragma once

#include "UDocument.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace reportgen {

class TReportData;

// Counter levels: 255 means every counter.
constexpr int kAllLevels = 255;

// Changes the level count of a list section of the document. Removing levels first asks
// confirm (No leaves everything unchanged). Nothing happens when the section's list is not
// among the run's lists. P is limited to the list's breaks. True when something changed.
bool SetBreakLevels(TDocument& document, const TReportData& data, TSection& section, int levels,
                    const std::function<bool()>& confirm);

void IncCounters(TBande& band, int level);
void ResetCounters(TBande& band, int level);
void IncCounters(TSection& section, int level);
void ResetCounters(TSection& section, int level);
// Before the first row: counters of levels above 0 of every band set to 0.
void ResetRowCounters(TSection& section);
void UpdateCompteurs(TListe& liste, const TOwnedList<TCompteur>& counters);
void ResetCounterFields(TListe& liste);

TCumul* FindTotal(const TObjet& objet, const QString& name);
void ResetTotals(TObjet& objet, int level);
void AddToTotals(TObjet& objet);
// The totals' field reference: "list::field" for a list's field, the name otherwise.
QString TotalFieldName(const TCumul& total);

QString GetRuptureName(const TListe& liste, int index);
QStringList GetRuptureNames(const TListe& liste);
void AddRupture(TListe& liste, const QString& fieldName);
void CopyStructure(TListe& target, const TListe& source);

// Remembers the break values of the last group; Check gives the 0-based index of the level
// that breaks with the current row, or -1 when the row continues the groups.
class TBreakDetector {
public:
    explicit TBreakDetector(const TListe& liste, int levels);
    int Check();

private:
    const TListe& m_liste;
    std::vector<QString> m_remembered;
};

} // namespace reportgen
