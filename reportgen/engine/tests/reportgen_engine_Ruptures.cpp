/*
 * Checks the break levels of a list section: the bands and objects that come and go with them, and
 * the counters and totals kept over groups of rows. The fixture holds one list with two breaks and
 * one page whose second section prints it. The counting case plays the part of a run by hand: for
 * each row it sets the fields, asks the break detector for a level, resets what that level closes,
 * then counts and adds the row. The remaining cases cover break names, structure copies and the
 * detector's first row.
 */
#include "UGlobals.h"
#include "URuptures.h"

#include <gtest/gtest.h>

using namespace reportgen;

namespace {

// A list Defunts with breaks Commune then Nom, a Montant field and the counter fields, and a
// one-page report whose second section is a list section on it.
struct RupturesFixture : ::testing::Test {
    TReportData data;
    TDocument doc;
    // Both pointers look into objects owned by data and doc and are valid only as long as those
    // keep them.
    TListe* liste = nullptr;
    TSection* section = nullptr;

    void SetUp() override {
        auto l = std::make_unique<TListe>();
        l->Name = "Defunts";
        for (auto [name, type] : {std::pair{"Commune", 'C'},
                                  {"Nom", 'C'},
                                  {"Montant", 'N'},
                                  {"_Variables:Compteurs:Général", 'N'},
                                  {"_Variables:Compteurs:Commune", 'N'},
                                  {"_Variables:Compteurs:Nom", 'N'}})
            l->Fields.push_back(std::make_unique<TChamp>(QString::fromUtf8(name), type, l.get()));
        // The order of these calls sets the levels: Commune is 0, the outer one, and Nom is 1.
        AddRupture(*l, "Commune");
        AddRupture(*l, "Nom");
        // Taken before the move, which hands over ownership but leaves the list at the same
        // address.
        liste = l.get();
        data.Lists.push_back(std::move(l));

        auto page = std::make_unique<TPage>();
        page->AddSection()->Name = "En-Tête";
        section = page->AddSection();
        section->Name = "Liste";
        section->Kind = skList;
        // The case differs from the list's own name on purpose: the section must still find its
        // list.
        section->ListName = "defunts";
        // The trailing blanks are part of the names, and the comparisons of band names below are
        // exact.
        for (const char* name : {"Début de Liste ", "Détail", "Fin de Liste "})
            section->AddBand()->Name = name;
        doc.Pages.push_back(std::move(page));
        doc.CurrentPage = doc.Pages[0].get();
    }

    // An object knows its place only by section and band index, so these indexes must follow when
    // bands are inserted or removed.
    TObjet* addObjet(const char* name, int band, int sectionIndex = 1) {
        doc.Objets.push_back(std::make_unique<TObjet>());
        TObjet* o = doc.Objets.back().get();
        o->Name = name;
        o->SectionIndex = sectionIndex;
        o->BandIndex = band;
        return o;
    }

    QStringList bandNames() const {
        QStringList names;
        for (const auto& b : section->Bands)
            names << b->Name;
        return names;
    }

    TChamp* field(const char* name) { return FindChamp(liste->Fields, QString::fromUtf8(name)); }
};

} // namespace

TEST_F(RupturesFixture, AddingAndRemovingLevels) {
    TObjet* detail = addObjet("detail", 1);
    TObjet* end = addObjet("end", 2);
    TObjet* other = addObjet("other", 1, 0);
    // Each level adds a start band and an end band: 3 + 2 * 2 = 7. Start bands run from the outer
    // break to the inner one, end bands the other way round. Objects keep their band, so "detail"
    // moves from 1 to 3 and "end" from 2 to 6, while "other" stays put in section 0. Adding levels
    // needs no confirmation function.
    ASSERT_TRUE(SetBreakLevels(doc, data, *section, 2, nullptr));
    EXPECT_EQ(bandNames(), QStringList({"Début de Liste ", "Début Commune", "Début Nom", "Détail",
                                        "Fin Nom", "Fin Commune", "Fin de Liste "}));
    EXPECT_EQ(detail->BandIndex, 3);
    EXPECT_EQ(end->BandIndex, 6);
    EXPECT_EQ(other->BandIndex, 1);
    EXPECT_TRUE(detail->InBrokenList);

    // Bands 2 and 4 are "Début Nom" and "Fin Nom", the pair that goes when only one level is left.
    // Objects on them are deleted once the question is answered yes, and pointers to them are then
    // no longer valid.
    TObjet* onNom = addObjet("onNom", 2);
    addObjet("onFinNom", 4);
    // No keeps everything.
    EXPECT_FALSE(SetBreakLevels(doc, data, *section, 1, [] { return false; }));
    EXPECT_EQ(section->Bands.size(), 7u);
    ASSERT_TRUE(SetBreakLevels(doc, data, *section, 1, [] { return true; }));
    EXPECT_EQ(bandNames(), QStringList({"Début de Liste ", "Début Commune", "Détail", "Fin Commune",
                                        "Fin de Liste "}));
    EXPECT_EQ(detail->BandIndex, 2);
    EXPECT_EQ(end->BandIndex, 4);
    QStringList names;
    for (const auto& o : doc.Objets)
        names << o->Name;
    EXPECT_EQ(names, QStringList({"detail", "end", "other"}));
    (void)onNom;

    // Three levels asked on a list of two breaks give two.
    ASSERT_TRUE(SetBreakLevels(doc, data, *section, 3, nullptr));
    EXPECT_EQ(section->BreakLevels, 2);
    // A list that is not among the run's lists changes nothing.
    section->ListName = "Inconnue";
    EXPECT_FALSE(SetBreakLevels(doc, data, *section, 0, [] { return true; }));
    EXPECT_EQ(section->BreakLevels, 2);
}

TEST_F(RupturesFixture, CountersAndTotalsOverGroups) {
    ASSERT_TRUE(SetBreakLevels(doc, data, *section, 1, nullptr));
    // Bands made with the level count of their time: give every band its full set again.
    for (auto& band : section->Bands) {
        band->Counters.clear();
        for (int level = 0; level <= 1; ++level)
            band->Counters.push_back(std::make_unique<TCompteur>(level));
    }
    TObjet* detailTotal = addObjet("detail", 2);
    TObjet* endTotal = addObjet("finCommune", 3);
    // A reset level of -1 sums over the whole list; level 1 starts again with each Commune group.
    for (auto [objet, level] : {std::pair{detailTotal, -1}, {endTotal, 1}}) {
        objet->Totals.push_back(std::make_unique<TCumul>());
        objet->Totals.back()->Field = field("Montant");
        objet->Totals.back()->ResetLevel = level;
    }
    EXPECT_EQ(FindTotal(*endTotal, "Defunts::Montant"), endTotal->Totals[0].get());
    // Unlike the section's list name, the key of a total is matched with its case.
    EXPECT_EQ(FindTotal(*endTotal, "defunts::Montant"), nullptr);

    struct Row {
        const char* commune;
        const char* montant;
    } rows[] = {{"A", "10"}, {"A", "2,5"}, {"B", ""}, {"B", "1.5"}};
    // Rows add 10 and 2,5 for A, nothing and 1.5 for B: comma and point both serve as decimal
    // separator and an empty amount counts as 0. The detector watches one level, so only Commune
    // can break.
    TBreakDetector breaks(*liste, 1);
    ResetRowCounters(*section);
    for (auto& o : doc.Objets)
        ResetTotals(*o, -1);
    QStringList general, commune, groupSums;
    TBande& detail = *section->Bands[2];
    bool first = true;
    for (const Row& row : rows) {
        field("Commune")->Value = row.commune;
        field("Montant")->Value = row.montant;
        // Asked once a row, after the fields are set: the detector compares them with the previous
        // row and gives the level that changed, or -1.
        const int level = breaks.Check();
        if (level >= 0) {
            if (!first) {
                // The new row is not added yet, so the total still holds the group just ended and
                // must be read before the reset. The first row breaks too, but closes no group.
                groupSums << QString::number(endTotal->Totals[0]->Total);
                ResetCounters(*section, level);
                for (auto& o : doc.Objets)
                    ResetTotals(*o, level);
            }
            // With one level, a break at 0 runs this once and counts one more group.
            for (int k = level + 1; k <= 1; ++k)
                IncCounters(*section, k - 1);
        }
        first = false;
        IncCounters(*section, 1);
        // The counters reach the list's fields only through this call, so it comes after the
        // counting and before the fields are read.
        UpdateCompteurs(*liste, detail.Counters);
        for (auto& o : doc.Objets)
            AddToTotals(*o);
        general << field("_Variables:Compteurs:Général")->Value;
        commune << field("_Variables:Compteurs:Commune")->Value;
    }
    // No break follows the last row, so the last group is read here: 12.5 for A, then 1.5 for B.
    groupSums << QString::number(endTotal->Totals[0]->Total);
    // The first field restarts with each commune, while the second counts the communes met so far.
    EXPECT_EQ(general, QStringList({"1", "2", "1", "2"}));
    EXPECT_EQ(commune, QStringList({"1", "1", "2", "2"}));
    EXPECT_EQ(groupSums, QStringList({"12.5", "1.5"}));
    EXPECT_DOUBLE_EQ(detailTotal->Totals[0]->Total, 14.0);

    // Only the counter fields go back to 0; the data fields keep the values of the last row.
    ResetCounterFields(*liste);
    EXPECT_EQ(field("_Variables:Compteurs:Général")->Value, QStringLiteral("0"));
    EXPECT_EQ(field("Commune")->Value, QStringLiteral("B"));
}

TEST_F(RupturesFixture, ListHelpers) {
    EXPECT_EQ(GetRuptureName(*liste, 1), QStringLiteral("Nom"));
    // An index outside the breaks, on either side, gives an empty name.
    EXPECT_EQ(GetRuptureName(*liste, 2), QString());
    EXPECT_EQ(GetRuptureName(*liste, -1), QString());
    EXPECT_EQ(GetRuptureNames(*liste), QStringList({"Commune", "Nom"}));
    field("Nom")->Value = "x";
    liste->CurrentRow = "row";
    TListe copy;
    // Only the structure is copied: values, breaks and the current row stay empty, and the new
    // fields point to the copy instead of the source.
    CopyStructure(copy, *liste);
    EXPECT_EQ(copy.Name, QStringLiteral("Defunts"));
    EXPECT_EQ(copy.Fields.size(), liste->Fields.size());
    EXPECT_TRUE(copy.Fields[1]->Value.isEmpty());
    EXPECT_EQ(copy.Fields[1]->Liste, &copy);
    EXPECT_TRUE(copy.Breaks.empty());
    EXPECT_TRUE(copy.CurrentRow.isEmpty());
}

TEST(Ruptures, FirstRowBreaksUnlessStarValue) {
    TListe liste;
    liste.Fields.push_back(std::make_unique<TChamp>("C", 'C', &liste));
    AddRupture(liste, "C");
    // The list has no such field, and a break on it never shows up in the results below.
    AddRupture(liste, "Absent");
    liste.Fields[0]->Value = "*-*";
    TBreakDetector star(liste, 2);
    // A new detector behaves as if the previous value had been "*-*", so a first row with that
    // very value does not break. With "A" the first row breaks at level 0, and the same row asked
    // again gives -1.
    EXPECT_EQ(star.Check(), -1);
    liste.Fields[0]->Value = "A";
    TBreakDetector detector(liste, 2);
    EXPECT_EQ(detector.Check(), 0);
    EXPECT_EQ(detector.Check(), -1);
}
