// Texts and rectangles of the summary panel, computed by the layout alone.
#include "UDatas.h"
#include "UGraphClasses.h"
#include "UResume.h"
#include "TestApp.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace summarypane;

namespace {

// Works on the layout classes directly, without the library. env is a member, so it is constructed
// with the fixture, before SetUp creates the application, and it outlives the boxes that the tests
// declare as locals and that point to it.
class Layout : public ::testing::Test {
protected:
    void SetUp() override { testApp(); }
    TBoxEnv env;
};

// One card's input and its two expected lines. dead selects the setter: a buried person passes
// date, while a holder ignores it and passes the fixed text "détail".
struct CardCase {
    int sex;
    const char* last;
    const char* maiden;
    int status;
    const char* date;
    bool dead;
    const char* line1;
    const char* line2;
};

TEST_F(Layout, CardLines) {
    // Dates come as digits, year first, and are shown as far as they go: 195003 gives 03/1950,
    // 19500312 gives 12/03/1950. A day of 00 is dropped, so 19500300 also gives 03/1950, and
    // digits after the eighth are ignored.
    const CardCase cases[] = {
        {2, "DUPONT", "MARTIN", 2, "", false, "Mme MARTIN Jeanne", "Épouse  DUPONT - détail"},
        {1, "DUPONT", "", 5, "", false, "Mme DUPONT Jeanne", "Pacsé - détail"},
        {2, "DUPONT", "", 2, "", false, "Mme DUPONT Jeanne", "détail"},
        {2, "DUPONT", "MARTIN", 4, "", true, "Mme MARTIN Jeanne", "Veuve  DUPONT - "},
        {1, "DUPONT", "", 0, "1950", true, "Mme DUPONT Jeanne", "1950"},
        {1, "DUPONT", "", 0, "195003", true, "Mme DUPONT Jeanne", "03/1950"},
        {1, "DUPONT", "", 0, "19500300", true, "Mme DUPONT Jeanne", "03/1950"},
        {1, "DUPONT", "", 0, "19500312", true, "Mme DUPONT Jeanne", "12/03/1950"},
        {1, "DUPONT", "", 0, "1950031299", true, "Mme DUPONT Jeanne", "12/03/1950"},
    };
    for (const CardCase& c : cases) {
        TGraphItemList box(c.dead ? lkGrave : lkHolders, &env);
        TGraphItem* card = box.AddCard(0);
        if (c.dead)
            card->SetDead(1, "Jeanne", c.last, c.maiden, "Mme", c.sex, c.date, 1, 0, 1, uint8_t(c.status));
        else
            card->SetHolder(1, "Jeanne", c.last, c.maiden, "Mme", c.sex, QString::fromUtf8("détail"), false,
                            uint8_t(c.status));
        EXPECT_EQ(card->Line1, QString::fromUtf8(c.line1)) << c.date;
        EXPECT_EQ(card->Line2, QString::fromUtf8(c.line2)) << c.date << " " << c.status;
    }
}

// Four cards in boxes of room for several, exactly one, or less than one card per row.
TEST_F(Layout, RowsCascadeAndNarrowBoxes) {
    // The card width depends on the fonts of the machine, so it is read from a card with the same
    // texts and the box widths are built from it.
    TGraphItemList probe(lkHolders, &env);
    probe.AddCard(0)->SetHolder(1, "A", "B", "", "M.", 1, "", false, 0);
    const int cw = probe.CardWidth;
    struct Case {
        int width;
        std::vector<std::pair<int, int>> offsets; // left and top from the content's corner
    };
    // 17 + 13 is the width a box needs beside the room for its cards. Room for two cards gives two
    // columns, 63 apart in height. Room for one card and 30 more gives a cascade: the second card
    // sits 20 right and 43 down, and the next pair starts at 96, so its second card is at 96 + 43
    // = 139. With less room than one card they stack in a plain column.
    const Case cases[] = {
        {17 + 13 + 2 * cw, {{0, 0}, {cw, 0}, {0, 63}, {cw, 63}}},
        {17 + 13 + cw + 30, {{0, 0}, {20, 43}, {0, 96}, {20, 139}}},
        {17 + 13 + cw - 5, {{0, 0}, {0, 63}, {0, 126}, {0, 189}}},
    };
    for (const Case& c : cases) {
        TGraphItemList box(lkHolders, &env);
        for (int i = 0; i < 4; ++i)
            box.AddCard(0)->SetHolder(i + 1, "A", "B", "", "M.", 1, "", false, 0);
        // The box is tall enough for the longest case, 189 + 63 = 252 pixels, so height plays no
        // part in the positions.
        box.SetRect(Rect(1, 70, 1 + c.width, 900));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(box.Items[size_t(i)]->R.Left - box.ContentLeft(), c.offsets[size_t(i)].first) << c.width << " " << i;
            EXPECT_EQ(box.Items[size_t(i)]->R.Top - box.ContentTop(), c.offsets[size_t(i)].second) << c.width << " " << i;
            EXPECT_EQ(box.Items[size_t(i)]->R.Height(), 63);
        }
    }
}

TEST_F(Layout, SeparatorsStartNewLines) {
    TGraphItemList box(lkHolders, &env);
    box.AddCard(0)->SetHolder(1, "A", "B", "", "M.", 1, "", false, 0);
    box.AddCard(0)->SetSeparator("Ayants droit");
    box.AddCard(0)->SetHolder(2, "C", "D", "", "M.", 1, "", false, 0);
    box.SetRect(Rect(1, 70, 800, 900));
    const int ct = box.ContentTop();
    // A separator spans the full content width and is 25 high. It starts 2 pixels below the
    // 63-pixel card, at 65, and the next card starts at 90 at the left edge, whatever room was
    // left beside the first one.
    EXPECT_EQ(box.Items[1]->R, Rect(box.ContentLeft(), ct + 65, box.ContentRight(), ct + 90));
    EXPECT_EQ(box.Items[2]->R.Top, ct + 90);
    EXPECT_EQ(box.Items[2]->R.Left, box.ContentLeft());
}

TEST_F(Layout, ScrollThumbAndLimits) {
    TGraphItemList box(lkInformations, &env);
    for (int i = 0; i < 12; ++i)
        box.AddCard(0)->SetInformation(i + 1, i + 1, "Titre", "Texte", false);
    box.SetRect(Rect(1, 100, 200, 300));
    // Whether the box scrolls is worked out here from its rectangle and its cards, so the call
    // must follow both before the thumb is read.
    box.UpdateScrollable();
    ASSERT_TRUE(box.Scrollable);
    const int visible = box.VisibleHeight();
    EXPECT_EQ(visible, 200 - 15 - 5 - 25);
    TRect track, thumb;
    ASSERT_TRUE(box.ThumbRect(track, thumb));
    const int content = box.ContentHeight;
    EXPECT_EQ(track, Rect(box.ContentRight() + 2, box.ContentTop(), box.ContentRight() + 9, box.ContentTop() + visible));
    EXPECT_EQ(thumb.Top - track.Top, 5);
    // The thumb's share of the track follows the visible share of the content. With the 155
    // visible pixels checked above and a content of 755, it would be 150 * 155 / 750 - 5 = 26
    // pixels high.
    EXPECT_EQ(thumb.Height(), MulDiv(visible - 5, visible, content - 5) - 5);
    // Scrolling stops at both ends.
    EXPECT_FALSE(box.Scroll(10));
    // Scroll answers whether the offset moved. At the top a positive step changes nothing and
    // gives false; a huge negative step is cut to visible - content, where the last card ends at
    // the bottom, and gives true.
    EXPECT_TRUE(box.Scroll(-100000));
    EXPECT_EQ(box.ScrollOffset, visible - content);
    ASSERT_TRUE(box.ThumbRect(track, thumb));
    EXPECT_LE(thumb.Bottom, track.Top + visible - 5);
    // Scrolling moves the card rectangles themselves, so they already include the offset and it
    // must not be added again.
    EXPECT_EQ(box.Items[0]->R.Top, box.ContentTop() + box.ScrollOffset);
}

// The share occupied decides, not the number of free places: 9 of 10 gives spBadge1, while 1 of 2,
// also with one place free, gives spBadge0. A full or overfull grave list gives spBadge2, and so
// does a capacity of 0, where no share can be computed.
TEST_F(Layout, CapacityBadges) {
    const struct {
        int occupied, capacity;
        TSysPng png;
    } cases[] = {{9, 10, TSysPng::spBadge1}, {8, 10, TSysPng::spBadge0}, {10, 10, TSysPng::spBadge2},
                 {0, 0, TSysPng::spBadge2}, {11, 10, TSysPng::spBadge2}, {1, 2, TSysPng::spBadge0}};
    for (const auto& c : cases) {
        TGraphItemList box(lkGraves, &env);
        box.SetCapacities(c.occupied, c.capacity);
        EXPECT_EQ(box.BadgePicture(), c.png) << c.occupied << "/" << c.capacity;
    }
}

// Tabs keep their natural width while the strip has room. Otherwise they all give up the same
// number of pixels, but a caption never goes below 25, which makes 35 with its 10 of padding.
TEST_F(Layout, ExtraTabsShrinkTogether) {
    TExtraTabs tabs;
    tabs.Captions = {"Actes", "Pièces"};
    tabs.Layout(Rect(200, 70, 800, 95));
    EXPECT_EQ(tabs.Tabs[0].Left, 200);
    EXPECT_EQ(tabs.Tabs[1].Left, tabs.Tabs[0].Right + 5);
    tabs.Captions = {"Une longue page de travaux", "Une autre longue page", "Encore une page"};
    tabs.Layout(Rect(200, 70, 400, 95));
    const int w0 = TextWidth(ArialFont(12), tabs.Captions[0]);
    const int w1 = TextWidth(ArialFont(12), tabs.Captions[1]);
    int total = 0;
    for (const QString& c : tabs.Captions)
        total += std::max(25, TextWidth(ArialFont(12), c)) + 15;
    // Each tab takes its caption plus 15: 10 of padding and a gap of 5. The excess over the
    // 200-pixel strip is shared by the three tabs, and the 1 makes up for the integer division. A
    // total of 500 would give 300 / 3 + 1 = 101 pixels less for each.
    const int shrink = (total - 200) / 3 + 1;
    EXPECT_EQ(tabs.Tabs[0].Width(), std::max(25, w0 - shrink) + 10);
    EXPECT_EQ(tabs.Tabs[1].Width(), std::max(25, w1 - shrink) + 10);
    for (const TRect& t : tabs.Tabs)
        EXPECT_GE(t.Width(), 35);
    EXPECT_EQ(tabs.TabAt(tabs.Tabs[1].Left + 1, 80), 1);
    EXPECT_EQ(tabs.TabAt(199, 80), -1);
}

TEST_F(Layout, GraveSchemaCells) {
    TGraphItemList graves(lkGraves, &env);
    graves.SetRect(Rect(400, 70, 800, 700));
    TGraphItemList* g = graves.AddGrave();
    g->FillGrave(7, "A-12", true, QString(), "2, deux", false, true);
    ASSERT_FALSE(g->Schema.isNull());
    // "deux" is depth 0: with the crawl space 2 and 4 cells, m = 4, n = 4, c = 110 / 4.
    EXPECT_EQ(g->SchemaCellSize, 27);
    // Neighbouring cells share a one-pixel border, so a row of cells is shorter than their sum: 2
    // * 27 - 2 + 1 = 53 wide and 4 * 27 - 4 + 2 = 106 high.
    EXPECT_EQ(g->Schema.size(), QSize(2 * 27 - 2 + 1, 4 * 27 - 4 + 2));
    TRect cell;
    ASSERT_TRUE(g->SchemaCell(0, 0, cell));
    // Levels 0 and 255 split the first 27 pixels into two halves of 14 that overlap by one; level
    // 1 is a full cell and starts at 26, on the border line of the one above.
    EXPECT_EQ(cell, Rect(0, 0, 27, 14));
    ASSERT_TRUE(g->SchemaCell(0, 255, cell));
    EXPECT_EQ(cell, Rect(0, 13, 27, 27));
    ASSERT_TRUE(g->SchemaCell(0, 1, cell));
    EXPECT_EQ(cell, Rect(0, 26, 27, 53));
    EXPECT_FALSE(g->SchemaCell(1, 1, cell)); // the column of depth 0 has none
    EXPECT_FALSE(g->SchemaCell(-1, 1, cell));
    EXPECT_EQ(graves.FindGrave(7), g);
    EXPECT_EQ(graves.FindGrave(8), nullptr);
}

TEST_F(Layout, GraveWithoutCardsHasNoPictureColumn) {
    TGraphItemList graves(lkGraves, &env);
    graves.SetRect(Rect(400, 70, 800, 700));
    TGraphItemList* g = graves.AddGrave();
    g->FillGrave(1, "B-3", false, "/nonexistent.jpg", "1", false, false);
    // The picture column depends on the cards, so the layout has to run again after a card is
    // added. A photo that cannot be loaded stays null and does not prevent the column.
    graves.Layout();
    EXPECT_FALSE(g->PictureColumn);
    EXPECT_TRUE(g->Photo.isNull());
    g->AddCard(0)->SetDead(5, "Jean", "DURAND", "", "M.", 1, "1990", 1, 0, 1, 0);
    graves.Layout();
    EXPECT_TRUE(g->PictureColumn);
    // The column reserves 130 pixels on the right and makes the grave at least 150 high, though it
    // holds a single card.
    EXPECT_EQ(g->MR, 130);
    EXPECT_GE(g->R.Height(), 150);
}

TEST_F(Layout, HeaderAndDurations) {
    TResume r(nullptr);
    r.Infos.Category = 1;
    r.Infos.Type = "Pleine terre";
    r.Infos.Duration = 30;
    r.Infos.Identifier = "12";
    // The header is a list of pieces, each a text with a flag. The texts carry their own spaces,
    // some of them double, so joining them without a separator must give the exact sentence.
    std::vector<THeaderText> texts = r.HeaderTexts();
    QString joined;
    for (const auto& p : texts)
        joined += p.first;
    EXPECT_EQ(joined, QString::fromUtf8("Concession  familiale n° 12  de type  Pleine terre 30 ans -"));
    EXPECT_TRUE(texts[1].second);
    const struct {
        int d;
        const char* text;
    } durations[] = {{1, "1 an -"}, {2, "2 ans -"}, {0, "- perpétuelle -"}, {-1, "-"}};
    for (const auto& d : durations) {
        r.Infos.Duration = d.d;
        // Piece 7 is the duration. 1 is singular, 0 means perpetual, and -1 leaves just the dash.
        EXPECT_EQ(r.HeaderTexts()[7].first, QString::fromUtf8(d.text));
    }
    // On common ground the header drops to three pieces, although category, type and identifier
    // are still set, and the additional text closes it after a space.
    r.SetCommonGround(true);
    r.Infos.AdditionalText = "(reprise)";
    texts = r.HeaderTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].first, "Terrain commun  ");
    EXPECT_EQ(texts[2].first, " (reprise)");
}

TEST_F(Layout, BoxesOfTheControl) {
    TResume r(nullptr);
    r.resize(1000, 600);
    r.AddHolder(1, "Jean", "DUPONT", "", "M.", 1, "", false, 0);
    r.DoLayout();
    // Without informations both boxes reach the bottom of the control; they meet at x = 501, and
    // the tab strip fills the space between their own tabs with 10 pixels free on either side.
    EXPECT_EQ(r.Holders().R, Rect(1, 70, 501, 600));
    EXPECT_EQ(r.GravesBox().R, Rect(501, 70, 1000, 600));
    EXPECT_EQ(r.ExtraTabs().Strip.Top, 70);
    EXPECT_EQ(r.ExtraTabs().Strip.Left, r.Holders().TabDrawRight() + 10);
    EXPECT_EQ(r.ExtraTabs().Strip.Right, r.GravesBox().TabDrawLeft() - 10);
    for (int i = 0; i < 30; ++i)
        r.AddInformation(i + 1, i + 1, "Info", "Texte", false);
    // Thirty informations would need more room than the box may take: it stops at 255 pixels, and
    // its cards scroll. DoLayout is not called after the loop, so the rectangles have to be up to
    // date by themselves.
    EXPECT_LE(r.Informations().R.Height(), 600 / 2 - 45);
    EXPECT_EQ(r.Informations().R.Top, r.Holders().R.Bottom - 25);
    EXPECT_EQ(r.Informations().R.Bottom, 600);
    // Outline of the tabs: luminance 50 lower on the 0-240 scale.
    r.SetBackgroundColor(0xF0F0F0);
    const QColor c = ColorOf(r.ExtraTabColor());
    // 0xF0 is 240, which is 240 * 240 / 255 = 226 on the 0-240 scale. 226 - 50 = 176, and back on
    // the 0-255 scale 176 * 255 / 240 = 187. A grey stays grey.
    EXPECT_NEAR(c.red(), 187, 1);
    EXPECT_EQ(c.red(), c.blue());
}

// The whole panel against a kept picture: at most 1 % of the pixels may differ by more than 40.
TEST_F(Layout, PictureOfAConcession) {
    TResume r(nullptr);
    r.resize(900, 520);
    r.SetBackgroundColor(0xF0F0F0);
    r.Infos.Category = 1;
    r.Infos.Duration = 30;
    r.Infos.Type = "caveau";
    r.AddHolder(1, "Jean", "DUPONT", "", "M.", 1, "titulaire", false, 2);
    r.AddHolder(2, "Jeanne", "DUPONT", "MARTIN", "Mme", 2, "", false, 2);
    r.AddHolder(3, "Pierre", "DUPONT", "", "M.", 1, "", true, 0);
    r.AddInformation(1, 10, QString::fromUtf8("Concession échue"), "x", true);
    r.AddGrave(5, "A-1", true, "", "2", false, true);
    r.AddDead(5, 6, "Paul", "DUPONT", "", "M.", 1, "1990", 1, 0, 1, 0);
    r.SetCapacities(1, 2);
    r.SetShowAddButton(4, true);
    r.AddExtraTab("Travaux");
    r.DoLayout();
    // Both pictures are brought to the same format without alpha, so the pixel values can be
    // compared channel by channel.
    const QImage now = r.Render().convertToFormat(QImage::Format_RGB32);
    const QString path = QStringLiteral(KALMORA_SOURCE_DIR "/panels/summarypane/tests/data/concession.png");
    const QImage kept = QImage(path).convertToFormat(QImage::Format_RGB32);
    // An unreadable file gives a null picture of size 0 x 0, so this stops the test and names the
    // path. It also keeps the loop below from reading outside the kept picture.
    ASSERT_EQ(kept.size(), now.size()) << path.toStdString();
    int differing = 0;
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x) {
            const QRgb a = now.pixel(x, y), b = kept.pixel(x, y);
            // One channel over the limit is enough to count the pixel. The tolerance absorbs small
            // differences in text smoothing; with 900 x 520 pixels up to 4680 may differ.
            if (std::abs(qRed(a) - qRed(b)) > 40 || std::abs(qGreen(a) - qGreen(b)) > 40 || std::abs(qBlue(a) - qBlue(b)) > 40)
                ++differing;
        }
    EXPECT_LE(differing, now.width() * now.height() / 100);
}

} // namespace
