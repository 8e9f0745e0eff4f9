/*
 * Checks unit conversion, rounding, the search for free names, renaming, the save question and
 * band offsets, on small documents built in memory. The save question is answered by a scripted
 * responder, so no dialog waits for a user. The last case works on the global clipboard and
 * therefore runs between InitReportgenUnit and DoneReportgenUnit.
 */
#include "UGlobals.h"
#include "URoutines.h"

#include <Dialogs.h>

#include <gtest/gtest.h>

using namespace reportgen;

namespace {
// Objects are appended, so a case can reach them by index in the order of its calls.
void addObjet(TDocument& doc, const char* name, const char* identifier = "") {
    doc.Objets.push_back(std::make_unique<TObjet>());
    doc.Objets.back()->Name = name;
    doc.Objets.back()->Identifier = identifier;
}
} // namespace

TEST(Routines, UnitsAndRounding) {
    EXPECT_EQ(CmToPixels(96, 2.54), 96);
    EXPECT_DOUBLE_EQ(PixelsToCm(1440, 1440), 2.54);
    EXPECT_EQ(PixelsToCm(10, 0), 0.0);
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(RoundDecimals(0, 2.5), 2.0);
    EXPECT_EQ(RoundDecimals(0, 3.5), 4.0);
    EXPECT_DOUBLE_EQ(RoundDecimals(2, 1.234), 1.23);
}

TEST(Routines, UniqueNames) {
    TDocument doc;
    addObjet(doc, "Texte 1", "Objet1");
    addObjet(doc, "texte 3", "objet2");
    addObjet(doc, "Texte (2)");
    addObjet(doc, "Cadre");
    // "Texte 1" and "texte 3" take 1 and 3, so 2 is the first free number; "Texte (2)" does not
    // block it.
    EXPECT_EQ(NewObjetCaption(doc, "Texte"), QStringLiteral("Texte 2"));
    // Identifiers are compared without regard to case: "objet2" takes the 2, which leaves 3.
    EXPECT_EQ(NewObjetName(doc, "Objet"), QStringLiteral("Objet3"));
    // A copy raises the number in parentheses until the caption is free: (2) gives (3), then (4)
    // once (3) exists. A caption without a number gets (1), and one that no object uses comes back
    // unchanged.
    QString pasted = MakeCopyCaption(doc, "Texte (2)");
    EXPECT_EQ(pasted, QStringLiteral("Texte (3)"));
    addObjet(doc, "Texte (3)");
    EXPECT_EQ(MakeCopyCaption(doc, "Texte (2)"), QStringLiteral("Texte (4)"));
    EXPECT_EQ(MakeCopyCaption(doc, "Cadre"), QStringLiteral("Cadre (1)"));
    EXPECT_EQ(MakeCopyCaption(doc, "Libre"), QStringLiteral("Libre"));
}

TEST(Routines, RenameKeepsAnchorsAndConditions) {
    TDocument doc;
    addObjet(doc, "Nouveau");
    addObjet(doc, "Suivant");
    doc.Objets[1]->Anchor = "ancien";
    doc.GlobalConds.push_back(std::make_unique<TCond>());
    doc.GlobalConds[0]->ThenKind = 3;
    doc.GlobalConds[0]->ThenText = "ANCIEN";
    doc.GlobalConds[0]->ElseKind = 1;
    doc.GlobalConds[0]->ElseText = "Ancien";
    // The object already bears its new name when this is called; only the references to the old
    // one are replaced, found whatever their case.
    ApplyObjetRename(doc, "Ancien", "Nouveau");
    EXPECT_EQ(doc.Objets[1]->Anchor, QStringLiteral("Nouveau"));
    EXPECT_EQ(doc.GlobalConds[0]->ThenText, QStringLiteral("Nouveau"));
    EXPECT_EQ(doc.GlobalConds[0]->ElseText, QStringLiteral("Ancien")); // a section target
}

TEST(Routines, SaveQuestion) {
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    TDocument doc;
    int saved = 0;
    auto save = [&] { ++saved; };
    EXPECT_TRUE(ConfirmSaveChanges(doc, save));
    EXPECT_EQ(answers.shown().size(), 0);
    doc.Modified = true;
    // The answers are used up in this order. Yes saves and goes on, No goes on without saving,
    // Cancel returns false. The save stub leaves Modified set, so each call asks again.
    answers.push(dialogs::mrYes);
    answers.push(dialogs::mrNo);
    answers.push(dialogs::mrCancel);
    EXPECT_TRUE(ConfirmSaveChanges(doc, save));
    EXPECT_TRUE(ConfirmSaveChanges(doc, save));
    EXPECT_FALSE(ConfirmSaveChanges(doc, save));
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(answers.texts().at(0).startsWith("Voulez-vous enregistrer les éventuelles"));
}

TEST(Routines, BandOffsets) {
    TDocument doc;
    auto page = std::make_unique<TPage>();
    TSection* header = page->AddSection();
    for (double h : {1.5, 2.0})
        header->AddBand()->Height = h;
    TSection* list = page->AddSection();
    list->Kind = skList;
    list->BreakLevels = 1;
    for (double h : {1.0, 1.0, 3.0, 1.0, 1.0})
        list->AddBand()->Height = h;
    TSection* body = page->AddSection();
    body->AddBand()->Height = 4.0;
    body->AddBand()->Height = 2.0;
    doc.Pages.push_back(std::move(page));
    doc.CurrentPage = doc.Pages[0].get();
    // Page -1 means the current page. The next line asks for band 2 of a section that has two
    // bands, and an index out of range gives 0.
    EXPECT_DOUBLE_EQ(BandOffsetInSection(doc, -1, 0, 1), 1.5);
    EXPECT_DOUBLE_EQ(BandOffsetInSection(doc, 0, 0, 2), 0.0);
    // The header adds 1.5 + 2.0 and the body's first band 4.0. The list adds only 1.0, not the 7.0
    // its five bands sum to. Inside the list, band 3 starts at 3.5, right below the header, as if
    // no band stood before it.
    EXPECT_DOUBLE_EQ(BandOffsetInPage(doc, -1, 2, 1), 3.5 + 1.0 + 4.0);
    EXPECT_DOUBLE_EQ(BandOffsetInPage(doc, 0, 1, 3), 3.5);
    EXPECT_DOUBLE_EQ(BandOffsetInPage(doc, 5, 0, 0), 0.0);
}

TEST(Routines, ClipboardConditionsEmptied) {
    InitReportgenUnit();
    Globals().Clipboard->AddCond();
    ClearObjetConditions();
    EXPECT_TRUE(Globals().Clipboard->Conds.empty());
    DoneReportgenUnit();
}
