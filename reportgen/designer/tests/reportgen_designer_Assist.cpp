// The wizard's document builder from presets and choices, and a walk through its pages.
#include "../gallery/GalleryFixtures.h"
#include "ColorBtn.h"
#include "UAssistBuilder.h"
#include "UFAssist.h"
#include "UGlobals.h"
#include "UOptions.h"

#include "RichText.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTableWidget>
#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <gtest/gtest.h>

using namespace reportgen;

namespace {

// GoogleTest builds a new fixture for each test, so a test starts with an empty document and
// freshly filled data. defunts points into data and is valid as long as the fixture lives.
class Assist : public ::testing::Test {
protected:
    void SetUp() override {
        gallery::FillData(data);
        defunts = data.FindListe(QStringLiteral("Defunts"));
    }
    // Makes a choice on the "Defunts" list only; a test on another list fills its TWizList itself.
    TWizList List(int breaks, const QStringList& columns) {
        TWizList wl;
        wl.Liste = defunts;
        wl.BreakLevels = breaks;
        wl.Columns = columns;
        return wl;
    }
    // Gives null for an unknown name, which is why the tests assert the result before using it.
    const TObjet* Find(const QString& name) const { return doc.FindObjetByName(name); }
    TReportData data;
    TListe* defunts = nullptr;
    TDocument doc;
    St_Font font;
};

// Keeps the band order, so one comparison checks number, names and sequence together.
QStringList BandNames(const TSection& s) {
    QStringList names;
    for (const auto& b : s.Bands)
        names << b->Name;
    return names;
}

} // namespace

TEST_F(Assist, SimpleDocumentWithNothingCheckedIsOneBodySection) {
    // Present before the build, to check that the builder replaces the pages but leaves the global
    // conditions alone.
    doc.GlobalConds.push_back(std::make_unique<TCond>());
    TWizardChoices c;
    c.Type = wtSimple;
    BuildWizardDocument(doc, c, font, QStringLiteral("CIM"));
    // ASSERT rather than EXPECT, since the next line indexes the vector and must not run on an
    // empty one.
    ASSERT_EQ(doc.Pages.size(), 1u);
    const TPage& page = *doc.Pages[0];
    ASSERT_EQ(page.Sections.size(), 1u);
    EXPECT_EQ(page.Sections[0]->Name, QStringLiteral("Corps"));
    EXPECT_DOUBLE_EQ(page.Sections[0]->Height, 5.0);
    EXPECT_TRUE(page.Sections[0]->Bands[0]->Breakable);
    EXPECT_TRUE(doc.Objets.empty());
    EXPECT_EQ(doc.GlobalConds.size(), 1u); // kept
    EXPECT_TRUE(doc.Modified);
    EXPECT_DOUBLE_EQ(page.BottomMargin, 1.0);
}

TEST_F(Assist, TwoBreakLevelsGiveTheirBandsAndPlaceTheTable) {
    TListe* concessions = data.FindListe(QStringLiteral("Concessions"));
    TWizardChoices c;
    c.Type = wtList;
    TWizList wl;
    wl.Liste = concessions;
    wl.BreakLevels = 2;
    // Three cases in one list: a known field with a plain heading, a field the list does not have,
    // and a heading that is itself a data field because it starts with ¤.
    wl.Columns << QStringLiteral("Numero=N°") << QStringLiteral("Inconnu=X")
               << QStringLiteral("Duree=") + QChar(0xA4) + QStringLiteral("Commune");
    c.Lists.push_back(wl);
    BuildWizardDocument(doc, c, font, QStringLiteral("CIM"));
    const TSection& s = *doc.Pages[0]->Sections[0];
    EXPECT_EQ(s.Name, QStringLiteral("Liste 1"));
    EXPECT_EQ(s.Kind, skList);
    EXPECT_EQ(s.BreakLevels, 2);
    // Two break levels give seven bands: three starts, the detail band and three ends in reverse
    // order.
    EXPECT_EQ(BandNames(s), QStringList({"Début de Liste 1", "Début Carre", "Début Numero", "Liste 1",
                                         "Fin Numero", "Fin Carre", "Fin de Liste 1"}));
    EXPECT_DOUBLE_EQ(s.Bands[1]->Height, 1.0);
    // The innermost start band is twice as high because the table header sits in it below the
    // break title, at Top 1.0.
    EXPECT_DOUBLE_EQ(s.Bands[2]->Height, 2.0);
    const TObjet* head = Find(QStringLiteral("Entete Tableau 1"));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->BandIndex, 2); // band 3
    EXPECT_DOUBLE_EQ(head->Top, 1.0);
    EXPECT_TRUE(head->InBrokenList);
    EXPECT_TRUE(head->RemoveEmptyLines);
    for (const TBorder& b : head->Borders)
        EXPECT_EQ(b.Style, bsDouble);
    const TObjet* end = Find(QStringLiteral("Fin de tableau 1"));
    ASSERT_NE(end, nullptr);
    // Mirrors the header around the detail band at index 3: the header is in band 2, the closing
    // line in band 4. It draws its top border and no left one.
    EXPECT_EQ(end->BandIndex, 4); // band 5
    EXPECT_EQ(end->Borders[bdTop].Style, bsDouble);
    EXPECT_EQ(end->Borders[bdLeft].Style, bsNone);
    // The trailing space belongs to the object's name; the lookup needs it.
    const TObjet* title = Find(QStringLiteral("Rupture Carre "));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->BandIndex, 1);

    // The header: two cells (the unknown column is dropped), the ¤ title a data field.
    richtext::TRichText rt;
    rt.SetRtf(head->Content);
    ASSERT_EQ(rt.TableCount(), 1);
    EXPECT_EQ(rt.Table(0)->columns(), 2);
    const QList<richtext::InsertPoint> points = rt.InsertPoints();
    // The heading "N°" stays plain text, so the single insert point is the one from "¤Commune".
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points[0].Kind, QChar(u'@'));
    EXPECT_EQ(points[0].Visible, QStringLiteral("[Commune]"));
    EXPECT_EQ(points[0].Command, QStringLiteral("[Commune]@#@"));
    // Borders between the cells only.
    const QTextTableCellFormat first = rt.Table(0)->cellAt(0, 0).format().toTableCellFormat();
    const QTextTableCellFormat last = rt.Table(0)->cellAt(0, 1).format().toTableCellFormat();
    // The outer edges of the table have no border because the object around it already carries the
    // double frame.
    EXPECT_EQ(first.leftBorder(), 0);
    EXPECT_GT(first.rightBorder(), 0);
    EXPECT_GT(last.leftBorder(), 0);
    EXPECT_EQ(last.rightBorder(), 0);

    // The body: list fields of the list.
    richtext::TRichText body;
    body.SetRtf(Find(QStringLiteral("Tableau 1"))->Content);
    const QList<richtext::InsertPoint> fields = body.InsertPoints();
    ASSERT_EQ(fields.size(), 2);
    // Fields of a list use the kind '~' where single fields use '@'. The command is qualified with
    // the list name, while the visible text shows the field alone.
    EXPECT_EQ(fields[0].Kind, QChar(u'~'));
    EXPECT_EQ(fields[0].Command, QStringLiteral("[Concessions::Numero]@#@"));
    EXPECT_EQ(fields[1].Visible, QStringLiteral("[Duree]"));
}

TEST_F(Assist, ImageColumnsOnlyShareTheWidth) {
    TWizardChoices c;
    c.Type = wtList;
    c.Landscape = true;
    c.Lists.push_back(List(0, {QStringLiteral("Photo=Photo")}));
    c.Lists.push_back(List(0, {}));
    BuildWizardDocument(doc, c, font, QStringLiteral("CIM"));
    const TObjet* image = Find(QStringLiteral("Image1 - 1"));
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->Image);
    // A single image column takes the full width: 29.7 across in landscape, less 2.0 of margins,
    // makes 27.7.
    EXPECT_DOUBLE_EQ(image->Width, 29.7 - 2.0);
    EXPECT_DOUBLE_EQ(image->Top, 0.1);
    // Top 0.1 plus height 2.9 fills the detail band of 3.0.
    EXPECT_DOUBLE_EQ(image->Height, 2.9);
    EXPECT_EQ(image->ImageFile, QStringLiteral("Defunts::Photo"));
    EXPECT_TRUE(image->Stretch && image->KeepProportions && !image->ReduceOnly);
    EXPECT_EQ(Find(QStringLiteral("Tableau 1")), nullptr);
    // A list with no column: its section and bands, the detail band 3.0, no object.
    const TSection& second = *doc.Pages[0]->Sections[1];
    EXPECT_EQ(second.Name, QStringLiteral("Liste 2"));
    // Without breaks there is one start band, so the detail band is at index 1.
    EXPECT_DOUBLE_EQ(second.Bands[1]->Height, 3.0);
    EXPECT_EQ(doc.Objets.size(), 1u);
    EXPECT_EQ(image->SectionIndex, 0);
}

TEST_F(Assist, PageElementsAndTheirTexts) {
    TWizardChoices c;
    c.Type = wtSimple;
    c.PageHeader = c.DocumentStart = c.DocumentEnd = c.PageFooter = true;
    c.HeaderOn[0] = true;
    c.HeaderText[0] = QStringLiteral("Page ") + QChar(0xA4) + QStringLiteral("[_Variables:Numéro de page]");
    c.FooterOn[2] = true;
    // The bracket is left open on purpose, to check that the text is then not turned into a field.
    c.FooterText[2] = QStringLiteral("fin ") + QChar(0xA4) + QStringLiteral("[sans fin");
    c.TitleOn = true;
    c.Title = QStringLiteral("Titre");
    c.AddressOn = true;
    c.Address = QStringLiteral("Mairie\n13560 Sénas");
    BuildWizardDocument(doc, c, font, QStringLiteral("CIM"));
    const TPage& page = *doc.Pages[0];
    QStringList names;
    for (const auto& s : page.Sections)
        names << s->Name;
    EXPECT_EQ(names, QStringList({"En-Tête", "Début de doc.", "Corps", "Fin de doc.", "Pied de page"}));
    EXPECT_DOUBLE_EQ(page.Sections[1]->Height, 7.5); // address, minus the header's 0.5
    EXPECT_TRUE(page.Sections[1]->Bands[0]->FixedSize);
    EXPECT_EQ(page.Sections[0]->Bands[0]->Borders[bdBottom].Style, bsSingle);
    EXPECT_EQ(page.Sections[4]->Bands[0]->Borders[bdTop].Style, bsSingle);
    const TObjet* left = Find(QStringLiteral("En-Tête Gauche"));
    ASSERT_NE(left, nullptr);
    richtext::TRichText rt;
    rt.SetRtf(left->Content);
    EXPECT_EQ(rt.PlainText().left(5), QStringLiteral("Page "));
    ASSERT_EQ(rt.InsertPoints().size(), 1);
    EXPECT_EQ(rt.InsertPoints()[0].Visible, QStringLiteral("[_Variables:Numéro de page]"));
    // A "¤[" without its "]" stays as typed.
    const TObjet* right = Find(QStringLiteral("Pied de page Droite"));
    ASSERT_NE(right, nullptr);
    // The footer width of 19.0 is split into three equal parts, and the right text starts after
    // two of them, at about 12.67.
    EXPECT_DOUBLE_EQ(right->Left, 2 * 19.0 / 3.0);
    EXPECT_EQ(right->SectionIndex, 4);
    rt.SetRtf(right->Content);
    EXPECT_TRUE(rt.InsertPoints().isEmpty());
    EXPECT_TRUE(rt.PlainText().startsWith(QStringLiteral("fin ") + QChar(0xA4) + QStringLiteral("[sans")));
    EXPECT_DOUBLE_EQ(Find(QStringLiteral("Adresse"))->Top, 4.0);
    EXPECT_EQ(Find(QStringLiteral("Titre"))->Borders[bdRight].Style, bsDouble);
    // Identifiers are Objet1, Objet2, ...
    EXPECT_EQ(doc.Objets[0]->Identifier, QStringLiteral("Objet1"));
    EXPECT_EQ(doc.Objets[1]->Identifier, QStringLiteral("Objet2"));
}

TEST_F(Assist, LabelsIgnoreThePageElements) {
    TWizardChoices c;
    c.Type = wtLabels;
    // Both are switched on so that the single section checked below proves they are ignored for
    // labels.
    c.PageHeader = c.PageFooter = true;
    c.LabelList = defunts;
    BuildWizardDocument(doc, c, font, QStringLiteral("CIM"));
    const TPage& page = *doc.Pages[0];
    ASSERT_EQ(page.Sections.size(), 1u);
    EXPECT_EQ(page.Mode, 1);
    EXPECT_EQ(page.Sections[0]->Name, QStringLiteral("Etiquette"));
    EXPECT_EQ(page.Sections[0]->ListName, QStringLiteral("Defunts"));
    EXPECT_DOUBLE_EQ(page.Sections[0]->Height, 4.6);
    EXPECT_DOUBLE_EQ(page.BottomMargin, 0.0);
}

TEST_F(Assist, PresetsSkipUnknownListsAndStopAtTheFirstGap) {
    // "Absente" is unknown and is skipped, "defunts" matches whatever its case, and as there is no
    // "Liste 3" the fourth is not read. Columns stop the same way: Col3 is absent, so Col4 is
    // dropped. The type and orientation letters come back in upper case.
    const TWizardPresets p = ReadWizardPresets(
        QStringLiteral("titre=Registre\r\nTypeDoc=l\r\nOrientation=h\r\nListe 1=Absente\r\n"
                       "Liste 2=defunts\r\nListe 2-Col1=Nom@#@Nom de famille\r\n"
                       "Liste 2-Col2=Age@#@Âge@#@x\r\nListe 2-Col4=Prenom@#@Prénom\r\n"
                       "Liste 4=Concessions"),
        data);
    EXPECT_EQ(p.Title, QStringLiteral("Registre"));
    EXPECT_EQ(p.TypeDoc, QChar(u'L'));
    EXPECT_EQ(p.Orientation, QChar(u'H'));
    ASSERT_EQ(p.Lists.size(), 1u);
    EXPECT_EQ(p.Lists[0].Liste, defunts);
    EXPECT_EQ(p.Lists[0].BreakLevels, 1);
    // The first "@#@" separates field and heading; a second one stays in the heading, as in
    // "Âge@#@x".
    EXPECT_EQ(p.Lists[0].Columns, QStringList({"Nom=Nom de famille", "Age=Âge@#@x"}));
}

TEST_F(Assist, WalkFromPresetsToTheBuiltReport) {
    TParam param;
    param.WizardLines = gallery::DemoPresets();
    param.OwnerCode = QStringLiteral("CIM");
    TFAssist wizard(nullptr, doc, data, param, Options());
    EXPECT_TRUE(wizard.rbListe->isChecked());
    // The presets already settle type and orientation, so both pages are disabled and Next goes
    // from the introduction straight to the elements.
    EXPECT_FALSE(wizard.PageEnabled(TFAssist::tsType));
    EXPECT_FALSE(wizard.PageEnabled(TFAssist::tsOrientation));
    EXPECT_EQ(wizard.sgLists->item(0, 0)->text(), QStringLiteral("Defunts"));
    EXPECT_EQ(wizard.sgLists->item(0, 1)->text(), QStringLiteral("Nom"));
    QList<int> visited;
    // The guard ends the loop after 20 steps if the last page is not reached, so a failure shows
    // in the list of visited pages instead of hanging.
    for (int guard = 0; guard < 20 && wizard.CurrentPage() != TFAssist::tsFin; ++guard) {
        wizard.Next();
        visited << wizard.CurrentPage();
    }
    EXPECT_EQ(visited, QList<int>({TFAssist::tsElements, TFAssist::tsListe, TFAssist::tsInfo,
                                   TFAssist::tsFin}));
    // The wizard is not shown here, so isVisible() would be false for both buttons; isVisibleTo()
    // tells whether they would appear with it.
    EXPECT_TRUE(wizard.btTerminer->isVisibleTo(&wizard));
    EXPECT_FALSE(wizard.btSuiv->isVisibleTo(&wizard));
    wizard.Finish();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(doc.Header.Title, QStringLiteral("Liste des défunts de la concession"));
    ASSERT_NE(doc.FindObjetByName(QStringLiteral("Tableau 1")), nullptr);
    richtext::TRichText rt;
    rt.SetRtf(doc.FindObjetByName(QStringLiteral("Tableau 1"))->Content);
    ASSERT_EQ(rt.TableCount(), 1);
    EXPECT_EQ(rt.Table(0)->columns(), 4);
}

TEST_F(Assist, WithoutListsOnlyASimpleDocument) {
    TReportData empty;
    TParam param;
    TFAssist wizard(nullptr, doc, empty, param, Options());
    EXPECT_FALSE(wizard.rbListe->isEnabled());
    EXPECT_FALSE(wizard.rbEtiq->isEnabled());
    wizard.Next();
    EXPECT_EQ(wizard.CurrentPage(), TFAssist::tsType);
    EXPECT_FALSE(wizard.btSuiv->isEnabled()); // no type yet
    // click() sends the clicked signal as a user would, which setChecked() does not.
    wizard.rbSimple->click();
    EXPECT_TRUE(wizard.btSuiv->isEnabled());
    // Checked ahead of its page; this is what makes the header text page part of the walk below.
    wizard.cbEnTete->click();
    wizard.Next(); // orientation
    wizard.Next(); // elements
    wizard.Next(); // the header texts, enabled by their box
    EXPECT_EQ(wizard.CurrentPage(), TFAssist::tsEnTete);
}

TEST(TableBorders, FrameTheTableAtTheCaretOnly) {
    richtext::TRichText rt;
    rt.SetPlainText(QStringLiteral("avant"));
    QTextCursor c(&rt.Document());
    c.movePosition(QTextCursor::End);
    QTextTable* table = c.insertTable(3, 2);
    const int inside = table->cellAt(1, 1).firstPosition();
    // Position 1 lies in the word before the table, so the call reports false and must leave the
    // cells as they were.
    EXPECT_FALSE(richtext::FormatTableBorders(rt, 1));
    EXPECT_EQ(table->cellAt(0, 0).format().toTableCellFormat().topBorder(), 0);
    ASSERT_TRUE(richtext::FormatTableBorders(rt, inside));
    // Lines between rows are 1 wide; the top and bottom of the table and the vertical sides are 2.
    // The three cells cover the first, middle and last row.
    struct {
        int row, column;
        double top, left, right, bottom;
    } cases[] = {{0, 0, 2, 2, 2, 1}, {1, 1, 1, 2, 2, 1}, {2, 0, 1, 2, 2, 2}}; // pixels
    for (const auto& k : cases) {
        const QTextTableCellFormat f = table->cellAt(k.row, k.column).format().toTableCellFormat();
        EXPECT_EQ(f.topBorder(), k.top) << k.row;
        EXPECT_EQ(f.leftBorder(), k.left) << k.row;
        EXPECT_EQ(f.rightBorder(), k.right) << k.row;
        EXPECT_EQ(f.bottomBorder(), k.bottom) << k.row;
    }
}

TEST(TableBorders, ColumnWidthsSurviveTheRtfAndEveryCellIsPainted) {
    // Three cells of one inch each: after writing and reading the RTF back, the third cell's
    // text is painted between two and three inches from the left.
    richtext::TRichText source;
    QTextCursor c(&source.Document());
    QTextTableFormat tf;
    // At 96 pixels to the inch a column is 1440 twips wide. RTF stores right edges, so the first
    // cell ends at 1440 and the third at 4320.
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 96),
                                  QTextLength(QTextLength::FixedLength, 96),
                                  QTextLength(QTextLength::FixedLength, 96)});
    QTextTable* table = c.insertTable(1, 3, tf);
    table->cellAt(0, 2).firstCursorPosition().insertText(QStringLiteral("MMMM"));
    const QByteArray rtf = source.Rtf();
    EXPECT_TRUE(rtf.contains("\\cellx1440") && rtf.contains("\\cellx4320")) << rtf.constData();
    richtext::TRichText back;
    back.SetRtf(rtf);
    back.SetPageWidth(richtext::CmToTwips(19));
    QImage image(800, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    back.PaintFirstPage(p, QPointF(0, 0), 96, 100);
    // Finishes painting before the pixels are read.
    p.end();
    // Third-cell pixels lie at x = 192 to 287. The dark ones there prove that the text was drawn,
    // and a single one elsewhere would mean a misplaced column.
    int dark = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++((x >= 192 && x < 288) ? dark : outside);
    EXPECT_GT(dark, 20);
    EXPECT_EQ(outside, 0);
}
