// The document model: the empty report, copies, the designer layout and hit test, rights and the
// renaming of merge fields.
#include "UDocument.h"
#include "UParam.h"
#include "reportgen_model_TestServices.h"

#include <gtest/gtest.h>

using namespace reportgen;

TEST(ModelDocument, NewReportHasOnePageAndThreeSections) {
    TDocument doc;
    doc.NewReport(QStringLiteral("CIM"));
    ASSERT_EQ(doc.Pages.size(), 1u);
    const TPage& page = *doc.Pages[0];
    EXPECT_EQ(doc.CurrentPage, &page);
    EXPECT_EQ(page.PaperWidth, 21.0);
    EXPECT_EQ(page.PaperHeight, 29.7);
    EXPECT_EQ(page.LeftMargin, 1.0);
    EXPECT_EQ(page.BottomMargin, 1.0);
    const struct {
        const char* name;
        int kind;
        double height;
    } expected[] = {{"En-Tête", skPageHeader, 2.0},
                    {"Corps", skNormal, 10.0},
                    {"Pied de page", skPageFooter, 2.0}};
    ASSERT_EQ(page.Sections.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const TSection& s = *page.Sections[i];
        EXPECT_EQ(s.Name, QString::fromUtf8(expected[i].name));
        // The kinds matter as much as the names: the list section kind, for one, changes both the
        // band counters and the layout, as the tests below show.
        EXPECT_EQ(s.Kind, expected[i].kind);
        ASSERT_EQ(s.Bands.size(), 1u);
        EXPECT_EQ(s.Bands[0]->Name, s.Name);
        EXPECT_EQ(s.Bands[0]->Height, expected[i].height);
        // The back pointer must lead to the section that owns the band, not to a temporary one.
        EXPECT_EQ(s.Bands[0]->Section, &s);
    }
    EXPECT_EQ(doc.Header.Signature, QStringLiteral("ETA260"));
    EXPECT_EQ(doc.Header.OwnerCode, QByteArray("CIM"));
    EXPECT_EQ(doc.Header.CreationTime, doc.Header.SaveTime);
    EXPECT_GT(doc.Header.CreationTime, 45000.0);
    // 96 dpi: 19 cm usable width, 14 cm of bands.
    EXPECT_EQ(page.DesignerRect, QRect(0, 0, 718, 530));
}

// Two break levels give three counters, levels 0 to 2. Kind and BreakLevels are set before AddBand
// because it creates the counters from them; a section that is not a list gets none.
TEST(ModelDocument, ListBandsGetOneCounterPerLevel) {
    TSection section;
    section.Kind = skList;
    section.BreakLevels = 2;
    TBande* band = section.AddBand();
    ASSERT_EQ(band->Counters.size(), 3u);
    EXPECT_EQ(band->Counters[2]->Level, 2);
    TSection normal;
    EXPECT_TRUE(normal.AddBand()->Counters.empty());
}

TEST(ModelDocument, LayoutOfLabelPagesAndCollapsedListSections) {
    TPage page;
    page.Mode = 1;
    page.LabelWidth = 7.0;
    page.LeftMargin = 0.0;
    TSection* list = page.AddSection();
    list->Kind = skList;
    list->BreakLevels = 1;
    list->AddBand()->Height = 3.0;
    list->AddBand()->Height = 2.0;
    TSection* body = page.AddSection();
    body->AddBand()->Height = 2.54;
    UpdatePageLayout(page);
    EXPECT_EQ(page.DesignerRect.width(), 265); // the label width, whatever the paper
    // The list section takes 38 px in the page although its bands are 3 and 2 cm high.
    EXPECT_EQ(list->DesignerRect, QRect(0, 0, 265, 38));
    // 3 cm of first band is 113.4 px, so the second one starts at 113, beyond the 38 px shown for
    // the section.
    EXPECT_EQ(list->Bands[1]->DesignerRect.top(), 113); // relative to its own section
    // The normal section starts where the collapsed list ends, and 2.54 cm is 96 px, which makes
    // the page 38 + 96 = 134 px high.
    EXPECT_EQ(body->Bands[0]->DesignerRect, QRect(0, 38, 265, 96));
    EXPECT_EQ(page.DesignerRect.height(), 134);

    TSection* section = nullptr;
    TBande* band = nullptr;
    // A hit inside a collapsed list names the section but no band, and the returned offset is the
    // section's top in centimetres.
    EXPECT_EQ(FindBandAt(page, section, 20, band), 0.0);
    EXPECT_EQ(section, list);
    EXPECT_EQ(band, nullptr);
    // The section argument is written by the call, so it is cleared to keep the list found before
    // out of the next result.
    section = nullptr;
    // Pixel 50 lies in the body band, which covers 38 to 133; the result is the band's top, 1 cm
    // for the collapsed list above it.
    EXPECT_DOUBLE_EQ(FindBandAt(page, section, 50, band), 1.0);
    EXPECT_EQ(band, body->Bands[0].get());
    section = nullptr;
    // Below the last band the result is the total height, 3.54 cm. The band variable still held
    // the body band, so the call itself must have set it to null.
    EXPECT_DOUBLE_EQ(FindBandAt(page, section, 500, band), 1.0 + 2.54);
    EXPECT_EQ(band, nullptr);
    EXPECT_EQ(section, nullptr);

    // An index past the last band gives an empty rectangle instead of an access outside the list.
    EXPECT_EQ(BandRect(page, *list, 5), QRect(0, 0, 0, 0));
    page.Mode = 0;
    page.PaperWidth = 10.0;
    // In mode 0 the width comes from the paper: 340 px are 9 cm, the 10 cm less 1 cm of margin.
    // The new values count without another UpdatePageLayout call.
    EXPECT_EQ(BandRectInPage(page, 1, 0), QRect(0, 38, 340, 96));
}

TEST(ModelDocument, PixelsRoundHalvesToEven) {
    // 96 × 2.54 / 2.54 is exact; 0.5 px cases: 1/192 inch ≈ 0.013229 cm is not representable
    // exactly, so check the rule on the resolution instead.
    SetDesignerDpi(100);
    // The pair 0.5 to 0 and 1.5 to 2 settles the rule: rounding halves up would give 1 and 2, and
    // cutting them off 0 and 1.
    EXPECT_EQ(CmToDesignerPixels(0.0127), 0); // 0.5 px
    EXPECT_EQ(CmToDesignerPixels(0.0381), 2); // 1.5 px
    EXPECT_EQ(CmToDesignerPixels(2.54), 100);
    // The resolution is shared by the whole process, and the layout tests expect pixels at 96 dpi,
    // so it must be put back.
    SetDesignerDpi(96);
}

TEST(ModelDocument, CopiesCarryEveryStoredAttribute) {
    TObjet source(okText);
    source.Name = QStringLiteral("Nom");
    source.Anchor = QStringLiteral("Titre");
    source.OneLineOnly = true;
    source.TextOptions = 3;
    source.Content = "{\\rtf1}";
    TCond* cond = source.AddCond();
    cond->Name = QStringLiteral("C");
    cond->AddTest()->Value = QStringLiteral("v");
    source.AddScript(4, QStringLiteral("begin end;"), QStringLiteral("pw"));
    source.Totals.push_back(std::make_unique<TCumul>());

    TObjet copy;
    copy.Assign(source);
    EXPECT_EQ(copy.Name, source.Name);
    EXPECT_EQ(copy.Anchor, source.Anchor);
    EXPECT_TRUE(copy.OneLineOnly);
    EXPECT_EQ(copy.Content, source.Content);
    ASSERT_EQ(copy.Conds.size(), 1u);
    // Conditions are copied deeply; a shared pointer would let an edit of the copy change the
    // source.
    EXPECT_NE(copy.Conds[0].get(), cond);
    EXPECT_EQ(copy.Conds[0]->Tests[0]->Value, QStringLiteral("v"));
    EXPECT_EQ(copy.FindScript(4)->Password, QStringLiteral("pw"));
    // The copied script must name its new object as owner, or it would point to the source and
    // dangle once that is gone.
    EXPECT_EQ(copy.FindScript(4)->Owner, &copy);
    // Totals are left out of the copy, although the source has one.
    EXPECT_TRUE(copy.Totals.empty());
    TObjet narrow;
    // With false as second argument OneLineOnly stays at its default instead of following the
    // source.
    narrow.Assign(source, false);
    EXPECT_FALSE(narrow.OneLineOnly);

    TDocument doc;
    doc.NewReport(QString());
    TPage page;
    doc.Pages[0]->Visible = false;
    doc.Pages[0]->Sections[1]->Bands[0]->RepeatToPageEnd = true;
    page.Assign(*doc.Pages[0]);
    EXPECT_FALSE(page.Visible);
    EXPECT_EQ(page.Sections.size(), 3u);
    EXPECT_TRUE(page.Sections[1]->Bands[0]->RepeatToPageEnd);
    // The copied bands must point to the copied section, since the source page may be destroyed
    // first.
    EXPECT_EQ(page.Sections[1]->Bands[0]->Section, page.Sections[1].get());
    EXPECT_EQ(page.DesignerRect, doc.Pages[0]->DesignerRect);
}

TEST(ModelDocument, LookUpsIgnoreCase) {
    TDocument doc;
    doc.NewReport(QString());
    doc.Objets.push_back(std::make_unique<TObjet>());
    doc.Objets.back()->Name = QStringLiteral("Total");
    // The names differ in case alone; a name that matches nothing gives null, not an error.
    EXPECT_EQ(doc.FindObjetByName(QStringLiteral("TOTAL")), doc.Objets.back().get());
    EXPECT_EQ(doc.FindObjetByName(QStringLiteral("Autre")), nullptr);
    EXPECT_EQ(doc.Pages[0]->Sections[1]->FindBand(QStringLiteral("corps")),
              doc.Pages[0]->Sections[1]->Bands[0].get());
    TOwnedList<TObjetRTF> documents;
    documents.push_back(std::make_unique<TObjetRTF>());
    documents.back()->Name = QStringLiteral("Liste::Texte");
    EXPECT_EQ(FindRtfDocument(documents, QStringLiteral("liste::texte")), documents.back().get());
}

TEST(ModelDocument, RightsEnableTheDesignerCommands) {
    struct Recorder : IDesignerCommands {
        QMap<QString, bool> state;
        void SetCommandEnabled(const QString& name, bool on) override { state[name] = on; }
    } designer;
    TParam param;
    // The quoted item and the space after it both test the comma text rules: the quotes are
    // dropped and the space separates items just as a comma does, which gives four rights.
    param.SetDroits(QStringLiteral("Ouvrir=0,Nouveau=,\"SecSupp=0\" Param=1"));
    ApplyDroits(param, &designer);
    // The count comes before the look-ups because operator[] of QMap adds a missing key. It also
    // shows that commands are reported when enabled, not just when refused.
    EXPECT_EQ(designer.state.size(), 13);
    EXPECT_FALSE(designer.state[QStringLiteral("Fic_Ouvrir")]);
    // One right can drive several commands: Ouvrir=0 turns off both the menu entry and the button.
    EXPECT_FALSE(designer.state[QStringLiteral("bt_Ouvre")]);
    // An empty value still grants the right, as just "0" refuses it.
    EXPECT_TRUE(designer.state[QStringLiteral("Fic_Nouveau")]);
    EXPECT_FALSE(designer.state[QStringLiteral("Sec_Supprimer")]);
    EXPECT_TRUE(designer.state[QStringLiteral("Opt_Paramtres")]);
    EXPECT_TRUE(designer.state[QStringLiteral("btAssist")]);
    ApplyDroits(param, nullptr); // no window: nothing to do
}

TEST(ModelDocument, RenamingMergeFields) {
    RecordingServices services;
    // In the expected results the field instruction gets the new name in lower case, between
    // quotes and after an upper-case keyword, while the displayed text keeps the case of the
    // table. That text changes just when it equals the old name without its list prefix, so
    // "Surname" stays. With Nom=NOM the rewritten field still matches the old name without case,
    // so the search must move past it to end.
    struct Case {
        const char* name;
        const char* lines;
        QByteArray before;
        QByteArray after;
    } const cases[] = {
        {"quoted", "Nom=NomNaiss", "a{\\field{\\*\\fldinst{MERGEFIELD \"[Nom]\" }}{Nom}}b",
         "a{\\field{\\*\\fldinst{MERGEFIELD \"[nomnaiss]\" }}{NomNaiss}}b"},
        {"unquoted", "Nom=NomNaiss", "{\\field{\\*\\fldinst{mergefield [NOM] }}{Nom}}",
         "{\\field{\\*\\fldinst{MERGEFIELD \"[nomnaiss]\" }}{NomNaiss}}"},
        {"list field", "Liste::Nom=Liste::Prenom",
         "{\\field{\\*\\fldinst{MERGEFIELD \"[Liste::Nom]\" }}{Nom}}",
         "{\\field{\\*\\fldinst{MERGEFIELD \"[liste::prenom]\" }}{Prenom}}"},
        {"escaped accents", "Prénom=Nom",
         "{\\field{\\*\\fldinst{MERGEFIELD \"[Pr\xe9nom]\" }}{Pr\\'e9nom}}",
         "{\\field{\\*\\fldinst{MERGEFIELD \"[nom]\" }}{Nom}}"},
        {"two fields", "A=B",
         "{\\field{\\*\\fldinst{mergefield [a] }}{A}}{\\field{\\*\\fldinst{MERGEFIELD \"[A]\" "
         "}}{A}}",
         "{\\field{\\*\\fldinst{MERGEFIELD \"[b]\" }}{B}}{\\field{\\*\\fldinst{MERGEFIELD \"[b]\" "
         "}}{B}}"},
        {"same name ends", "Nom=NOM", "{\\field{\\*\\fldinst{MERGEFIELD \"[Nom]\" }}{Nom}}",
         "{\\field{\\*\\fldinst{MERGEFIELD \"[nom]\" }}{NOM}}"},
        {"other displayed text kept", "Nom=Prenom",
         "{\\field{\\*\\fldinst{MERGEFIELD \"[Nom]\" }}{Surname}}",
         "{\\field{\\*\\fldinst{MERGEFIELD \"[prenom]\" }}{Surname}}"},
        {"empty side skipped", "Nom=\n=X", "{\\field{\\*\\fldinst{MERGEFIELD \"[Nom]\" }}{Nom}}",
         "{\\field{\\*\\fldinst{MERGEFIELD \"[Nom]\" }}{Nom}}"},
    };
    for (const Case& c : cases) {
        // The table is Unicode while the content is bytes, so "é" has to match both the raw byte
        // E9 in the instruction and the RTF escape \'e9 in the displayed text.
        TModNomChamp table(QString::fromUtf8(c.lines));
        EXPECT_EQ(table.ApplyToContent(c.before), c.after) << c.name;
    }

    TDocument doc;
    doc.NewReport(QString());
    doc.Objets.push_back(std::make_unique<TObjet>());
    // The field group is never closed, which makes Apply log an error and return false.
    doc.Objets.back()->Content = "{\\field{\\*\\fldinst{MERGEFIELD \"[Nom]\"";
    doc.Objets.push_back(std::make_unique<TObjet>());
    // An image object is skipped: its content holds a field that the table would otherwise rename.
    doc.Objets.back()->Image = true;
    doc.Objets.back()->Content = "{\\field{\\*\\fldinst{MERGEFIELD \"[Nom]\" }}{Nom}}";
    EXPECT_FALSE(TModNomChamp(QStringLiteral("Nom=X")).Apply(doc));
    EXPECT_FALSE(services.errors.isEmpty());
    // With the damaged object gone, index 0 is the image object, whose content must come through
    // unchanged.
    doc.Objets.erase(doc.Objets.begin());
    EXPECT_TRUE(TModNomChamp(QStringLiteral("Nom=X")).Apply(doc));
    EXPECT_EQ(doc.Objets[0]->Content, "{\\field{\\*\\fldinst{MERGEFIELD \"[Nom]\" }}{Nom}}");
}
