/*
 * Edits the break levels of a list section in the designer's document and keeps counters, totals
 * and group changes up to date over a list's rows. SetBreakLevels changes bands and object indexes
 * together, since objects refer to their band by number. Counters and totals are reset by level,
 * and a reset at one level spares that level and those outside it. TBreakDetector compares the
 * current field values with those it remembered, so each call to Check also moves its state
 * forward.
 */
#include "URuptures.h"

#include "UGlobals.h"
#include "UNumberText.h"
#include "UTrace.h"

#include <algorithm>
#include <cstdlib>

namespace reportgen {

namespace {

// Page index and section index of a section within the document; false when it is in none.
bool locateSection(const TDocument& document, const TSection& section, int& pageIndex,
                   int& sectionIndex) {
    // The section is recognised by its address, not its content. Both indexes are written only on
    // success.
    for (size_t p = 0; p < document.Pages.size(); ++p) {
        const auto& sections = document.Pages[p]->Sections;
        for (size_t s = 0; s < sections.size(); ++s)
            if (sections[s].get() == &section) {
                pageIndex = int(p);
                sectionIndex = int(s);
                return true;
            }
    }
    return false;
}

// The band is given its section as parent but is not yet in it; the caller inserts it and so takes
// ownership.
std::unique_ptr<TBande> newBand(TSection& section, const QString& name) {
    auto band = std::make_unique<TBande>(&section);
    band->Name = name;
    band->Height = 1.0;
    return band;
}

} // namespace

// Works from the detail band outwards, so the innermost levels are the ones added or removed. Each
// level owns two bands, one on either side of the detail, which is why indexes after the detail
// move by 2 * r and the detail itself by r.
bool SetBreakLevels(TDocument& document, const TReportData& data, TSection& section, int levels,
                    const std::function<bool()>& confirm) {
    const int b = section.BreakLevels;
    int p = std::max(0, levels);
    if (p == b)
        return false;
    if (p < b && confirm && !confirm())
        return false;
    const TListe* liste = data.FindListe(section.ListName);
    if (!liste)
        return false;
    // Asking for 5 levels on a list with 2 breaks gives 2; if the section already has 2, nothing
    // changes and the result is false.
    p = std::min(p, int(liste->Breaks.size()));
    if (p == b)
        return false;
    const int r = std::abs(p - b);
    // s is the index of the detail band and follows it through both loops.
    int s = b + 1;
    int pageIndex = -1, sectionIndex = -1;
    const bool located = locateSection(document, section, pageIndex, sectionIndex);
    // Objects are tied to a section by page and section number. If the section is on no page, its
    // bands still change but no object is touched.
    auto inSection = [&](const TObjet& o) {
        return located && o.PageIndex == pageIndex && o.SectionIndex == sectionIndex;
    };
    auto& bands = section.Bands;

    if (p > b) {
        for (int i = 0; i < r; ++i) {
            const QString breakName = GetRuptureName(*liste, s - 1);
            // The end band goes in first, right after the detail, because inserting the start band
            // shifts the detail by one. From 0 to 2 levels the order becomes list start, start 1,
            // start 2, detail, end 2, end 1, list end.
            const size_t end = std::min(bands.size(), size_t(s + 1));
            bands.insert(bands.begin() + end, newBand(section, QStringLiteral("Fin ") + breakName));
            const size_t start = std::min(bands.size(), size_t(s));
            bands.insert(bands.begin() + start,
                         newBand(section, QStringLiteral("Début ") + breakName));
            ++s;
        }
        for (auto& objet : document.Objets) {
            if (!inSection(*objet))
                continue;
            objet->InBrokenList = p > 0;
            // Going from 0 to 2 levels, an object on the detail moves from band 1 to 3 and one on
            // the list end from 2 to 6. Lower indexes keep their place.
            if (objet->BandIndex == b + 1)
                objet->BandIndex = b + 1 + r;
            else if (objet->BandIndex > b + 1)
                objet->BandIndex += 2 * r;
        }
    } else {
        for (int i = 0; i < r; ++i) {
            // The end band after the detail is erased before the start band, while s still points
            // at the detail.
            if (size_t(s + 1) < bands.size())
                bands.erase(bands.begin() + (s + 1));
            if (s - 1 >= 0 && size_t(s - 1) < bands.size())
                bands.erase(bands.begin() + (s - 1));
            --s;
        }
        // Runs backwards so that an erase does not shift objects still to be visited.
        for (int i = int(document.Objets.size()) - 1; i >= 0; --i) {
            TObjet& objet = *document.Objets[size_t(i)];
            if (!inSection(objet))
                continue;
            objet.InBrokenList = p > 0;
            // The detail is tested first because it lies inside the range removed next. From 2
            // levels to 1, band 3 becomes 2, objects on 2 and 4 are deleted, and 5 and 6 become 3
            // and 4.
            if (objet.BandIndex == b + 1)
                objet.BandIndex = b + 1 - r;
            else if (objet.BandIndex >= b + 1 - r && objet.BandIndex <= b + 1 + r)
                document.Objets.erase(document.Objets.begin() + i);
            else if (objet.BandIndex > b + 1 + r)
                objet.BandIndex -= 2 * r;
        }
    }
    section.BreakLevels = p;
    document.Modified = true;
    return true;
}

// Raises only counters of exactly this level, whereas the reset below takes every deeper one.
void IncCounters(TBande& band, int level) {
    for (auto& counter : band.Counters)
        if (level == kAllLevels || counter->Level == level)
            ++counter->Count;
}

// With level 1, counters of levels 2 and 3 go to zero and those of levels 0 and 1 keep their
// count.
void ResetCounters(TBande& band, int level) {
    for (auto& counter : band.Counters)
        if (level == kAllLevels || counter->Level > level)
            counter->Count = 0;
}

void IncCounters(TSection& section, int level) {
    for (auto& band : section.Bands)
        IncCounters(*band, level);
}

// Covers the bands from the start of the given level to the end of the next inner one. With 2
// break levels there are 7 bands, so level 1 gives last = 4 and resets bands 1 to 4. kAllLevels
// makes last negative, so nothing is reset here.
void ResetCounters(TSection& section, int level) {
    const int last = int(section.Bands.size()) - 2 - level;
    for (int i = level; i <= last && i >= 0; ++i)
        ResetCounters(*section.Bands[size_t(i)], level);
}

void ResetRowCounters(TSection& section) {
    for (auto& band : section.Bands)
        for (auto& counter : band->Counters)
            if (counter->Level > 0)
                counter->Count = 0;
}

// Counters are matched to breaks by position and the last one feeds the general field: with 2
// breaks and 3 counters, 0 and 1 go to the breaks and 2 to "Général". Fields the list lacks are
// skipped.
void UpdateCompteurs(TListe& liste, const TOwnedList<TCompteur>& counters) {
    WriteTrace(QStringLiteral("===>") + liste.Name + QStringLiteral(" TTListe.UpdateCompteurs : ") +
               QString::number(counters.size()));
    if (counters.empty())
        return;
    for (size_t i = 0; i < liste.Breaks.size() && i < counters.size(); ++i) {
        const QString name = QStringLiteral("_Variables:Compteurs:") + liste.Breaks[i]->FieldName;
        if (TChamp* field = FindChamp(liste.Fields, name))
            field->Value = QString::number(counters[i]->Count);
    }
    if (TChamp* field = FindChamp(liste.Fields, QStringLiteral("_Variables:Compteurs:Général")))
        field->Value = QString::number(counters.back()->Count);
}

void ResetCounterFields(TListe& liste) {
    for (auto& field : liste.Fields)
        if (StartsWithTextAscii(field->Name, QStringLiteral("_Variables:Compteurs")))
            field->Value = QStringLiteral("0");
}

QString TotalFieldName(const TCumul& total) {
    if (!total.Field)
        return QString();
    if (total.Field->Liste)
        return total.Field->Liste->Name + QStringLiteral("::") + total.Field->Name;
    return total.Field->Name;
}

// The name must have the form TotalFieldName builds, with the list prefix where there is one. The
// total stays owned by the object.
TCumul* FindTotal(const TObjet& objet, const QString& name) {
    for (const auto& total : objet.Totals)
        if (TotalFieldName(*total) == name)
            return total.get();
    return nullptr;
}

void ResetTotals(TObjet& objet, int level) {
    for (auto& total : objet.Totals)
        if (total->ResetLevel > level)
            total->Total = 0.0;
}

void AddToTotals(TObjet& objet) {
    for (auto& total : objet.Totals) {
        if (!total->Field || total->Field->TypeLetter != 'N')
            break;
        // An empty field value adds zero.
        const QString value =
            total->Field->Value.isEmpty() ? QStringLiteral("0") : total->Field->Value;
        total->Total += ParseNumberText(value);
    }
}

QString GetRuptureName(const TListe& liste, int index) {
    if (index < 0 || size_t(index) >= liste.Breaks.size())
        return QString();
    return liste.Breaks[size_t(index)]->FieldName;
}

QStringList GetRuptureNames(const TListe& liste) {
    QStringList names;
    for (const auto& rupture : liste.Breaks)
        names << rupture->FieldName;
    return names;
}

void AddRupture(TListe& liste, const QString& fieldName) {
    auto rupture = std::make_unique<TRupture>();
    rupture->FieldName = fieldName;
    liste.Breaks.push_back(std::move(rupture));
}

// Copies the fields' names and types but not their values, and leaves the target without breaks or
// rows. The source must be another list, since the target's fields are emptied before the source's
// are read.
void CopyStructure(TListe& target, const TListe& source) {
    target.Name = source.Name;
    target.DataFilePath = source.DataFilePath;
    target.Fields.clear();
    for (const auto& field : source.Fields)
        target.Fields.push_back(std::make_unique<TChamp>(field->Name, field->TypeLetter, &target));
    target.Breaks.clear();
    target.CurrentRow.clear();
    target.PreviousRow.clear();
}

// The list is held by reference and must outlive the detector. The marker text stands for "no row
// yet", so the first Check normally reports level 0.
TBreakDetector::TBreakDetector(const TListe& liste, int levels)
    : m_liste(liste), m_remembered(size_t(std::max(0, levels)), QStringLiteral("*-*")) {}

// Call it once per row, as a second call on the same row gives -1. For two levels, rows (A, x),
// (A, y), (B, y), (B, y) give 0, 1, 0 and -1. A level whose field is not found is passed over.
int TBreakDetector::Check() {
    for (size_t level = 0; level < m_remembered.size(); ++level) {
        const TChamp* field = FindChamp(m_liste.Fields, GetRuptureName(m_liste, int(level)));
        if (!field || field->Value == m_remembered[level])
            continue;
        // Inner values are stored along with the broken level, otherwise the next row would report
        // a break for a group already opened.
        for (size_t inner = level; inner < m_remembered.size(); ++inner) {
            const TChamp* f = FindChamp(m_liste.Fields, GetRuptureName(m_liste, int(inner)));
            if (f)
                m_remembered[inner] = f->Value;
        }
        return int(level);
    }
    return -1;
}

} // namespace reportgen
