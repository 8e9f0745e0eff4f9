/*
 * Checks page drawing by sampling single pixels of in-memory images, and range printing through a
 * fake print system that records its jobs. A print test writes page files with Pages, picks a
 * printer with Select, calls ImprimePages and then reads the fake's jobs. Parameters, run state
 * and print system are shared by the whole process, so the fixture sets them before each test and
 * detaches the fake afterwards.
 */
#include "UGlobals.h"
#include "UImpression.h"
#include "UPageFus.h"
#include "UParam.h"
#include "UPrintersInfo.h"
#include "URunState.h"
#include "reportgen_output_Support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace reportgen;
using sample::FakePrintSystem;

namespace {

// Writes merged pages into a folder as the merge would (one page file each).
inline bool WriteMergedPages(TFusionFolder& folder, const std::vector<const TPageFus*>& pages) {
    QDir().mkpath(folder.Path());
    // Emptied first, so that entries of an earlier call into the same folder do not remain.
    QFile catalogue(folder.CataloguePath());
    if (!catalogue.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    catalogue.close();
    for (size_t i = 0; i < pages.size(); ++i) {
        QFile file(folder.PageFilePath(int(i) + 1));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // Twelve bytes precede the page data; the entry's Offset below must match this length.
        file.write(QByteArray(12, '\0'));
        file.write(CompressPage(*pages[i]));
        file.close();
        TOffFus entry;
        entry.Page = int(i);
        // Pages count from 0 but files from 1: page 0 is in file 1, as in the PageFilePath call
        // above.
        entry.FileNumber = quint16(i + 1);
        entry.Offset = 12;
        if (!entry.SaveToFile(folder))
            return false;
    }
    return true;
}

} // namespace

namespace {

std::unique_ptr<TPageFus> Page(double width, double height, quint8 orientation = 0,
                               quint8 mode = 0) {
    auto page = std::make_unique<TPageFus>();
    page->PaperWidth = width;
    page->PaperHeight = height;
    page->Orientation = orientation;
    page->Mode = mode;
    page->LeftMargin = page->TopMargin = page->RightMargin = page->BottomMargin = 1.0;
    auto band = std::make_unique<TBandeFus>();
    band->Height = 2.54; // one inch
    band->Width = width - 2;
    band->Left = 1;
    band->Top = 1;
    band->Borders[bdTop] = TBorder{bsSingle, 0x000000FF}; // red
    // Red sits in the low byte of a colour, so 0x00FF0000 is blue, which the border test expects.
    band->Borders[bdLeft] = TBorder{bsDouble, 0x00FF0000};
    page->Bandes.push_back(std::move(band));
    return page;
}

QImage Draw(const TPageFus& page, int dpi, int zoom, bool colour, bool guides) {
    // Centimetres become pixels: 21.0 / 2.54 * 100 gives 826 at zoom 100 after truncation.
    const QRect clip(0, 0, int(page.PaperWidth / 2.54 * dpi * zoom / 100),
                     int(page.PaperHeight / 2.54 * dpi * zoom / 100));
    QImage image(clip.size(), QImage::Format_RGB32);
    // Grey, so that an area the drawing leaves untouched does not pass for white paper.
    image.fill(Qt::gray);
    QPainter painter(&image);
    TDrawPageOptions options;
    options.FoldingGuides = guides;
    DrawPageFus(page, painter, clip, dpi, dpi, 0, 0, colour, zoom, false, true, options);
    return image;
}

bool HasGuideAt(const QImage& image, int y) {
    // Column 2 lies left of the band, which starts at pixel 39, so no border can hide a guide.
    return image.pixelColor(2, y) == QColor(189, 189, 189);
}

} // namespace

TEST(DrawPageFus, BordersAtTheirPlacesAndZoom) {
    auto page = Page(21.0, 29.7);
    const QImage image = Draw(*page, 100, 100, true, false);
    // The band starts at the margins: (39, 39) at 100 dpi; its top border is red.
    EXPECT_EQ(image.pixelColor(60, 39), QColor(Qt::red));
    // One pixel above the border is still paper, which pins its position exactly.
    EXPECT_EQ(image.pixelColor(60, 38), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(39, 80), QColor(Qt::blue)); // thick left border
    const QImage twice = Draw(*page, 100, 200, true, false);
    // At zoom 200 the 1 cm margin is 78.7 pixels, rounded to 79; the white pixel at 39 shows that
    // nothing stayed at the unzoomed place.
    EXPECT_EQ(twice.pixelColor(120, 79), QColor(Qt::red));
    EXPECT_EQ(twice.pixelColor(120, 39), QColor(Qt::white));
    // Without colours every border is black.
    const QImage mono = Draw(*page, 100, 100, false, false);
    EXPECT_EQ(mono.pixelColor(60, 39), QColor(Qt::black));
}

TEST(DrawPageFus, FoldingGuidesOnA4Only) {
    struct Case {
        double width, height;
        quint8 mode;
        bool guides;
    };
    // The second case changes the width alone and the third the mode alone, so each condition is
    // tested by itself.
    for (const Case& c :
         {Case{21.0, 29.7, 0, true}, Case{21.5, 29.7, 0, false}, Case{21.0, 29.7, 1, false}}) {
        auto page = Page(c.width, c.height, 0, c.mode);
        const QImage image = Draw(*page, 100, 100, true, true);
        // A third of the height is 9.9 cm, or 389.8 pixels at 100 dpi, rounded to 390; the second
        // guide is expected at 780.
        const int third = int(std::nearbyint(100 * 29.7 / 3 / 2.54));
        EXPECT_EQ(HasGuideAt(image, third), c.guides) << c.width << " " << int(c.mode);
        EXPECT_EQ(HasGuideAt(image, 2 * third), c.guides);
    }
}

namespace {

class PrintRangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitReportgenUnit();
        // "Ancienne" differs by its last argument; CopiesRule relies on it to get separate jobs.
        fake.printers = {
            FakePrintSystem::Printer(QStringLiteral("Bureau"), {}, QString()),
            FakePrintSystem::Printer(QStringLiteral("Ancienne"), {}, QString(), false)};
        fake.defaultName = QStringLiteral("Bureau");
        printing::setPrintSystem(&fake);
        // Drops a list cached from another print system, so that the next access reads the fake's
        // printers.
        ResetGlobalObjects();
        *Globals().Param = TParam();
        Globals().Param->Copies = 1;
        RunState().Folder.SetPath(dir.path());
    }
    void TearDown() override {
        // The run state outlives the fixture, so a job left open must end while the fake still
        // exists.
        RunState().CloseOpenJob();
        printing::setPrintSystem(nullptr);
        ResetGlobalObjects();
    }
    void Pages(const QList<quint8>& orientations) {
        std::vector<std::unique_ptr<TPageFus>> pages;
        std::vector<const TPageFus*> raw;
        for (quint8 o : orientations) {
            // Any non-zero orientation gives a landscape page, 29.7 by 21.0 cm.
            pages.push_back(o ? Page(29.7, 21.0, 1) : Page(21.0, 29.7));
            raw.push_back(pages.back().get());
        }
        // A failed assertion leaves this helper alone; the calling test goes on.
        ASSERT_TRUE(WriteMergedPages(RunState().Folder, raw));
    }
    void Select(const QString& printer) {
        ASSERT_TRUE(GlobalObjects().PrintersInfo().SelectPrinter(printer, QString(), QChar()));
    }
    QTemporaryDir dir;
    FakePrintSystem fake;
};

} // namespace

TEST_F(PrintRangeTest, PageListPrintsOnlyItsPages) {
    Pages({0, 0, 0, 0, 0});
    Select(QStringLiteral("Bureau"));
    Globals().Param->PageList = {2};
    ImprimePages(0, 4, 0);
    ASSERT_EQ(fake.jobs.size(), 1);
    EXPECT_EQ(fake.jobs[0].sheets.size(), 1);
    EXPECT_TRUE(fake.jobs[0].sent);
    EXPECT_TRUE(RunState().PagesPrinted);
}

TEST_F(PrintRangeTest, OrientationChangeStartsANewJob) {
    Pages({0, 0, 1});
    Select(QStringLiteral("Bureau"));
    ImprimePages(0, 2, 0);
    ASSERT_EQ(fake.jobs.size(), 2);
    EXPECT_EQ(fake.jobs[0].sheets.size(), 2);
    ASSERT_EQ(fake.jobs[1].sheets.size(), 1);
    // Sheet sizes are in millimetres: the 29.7 cm page width becomes 297.
    EXPECT_NEAR(fake.jobs[1].sheets[0].width(), 297, 0.01);
    EXPECT_NEAR(fake.jobs[1].sheets[0].height(), 210, 0.01);
}

TEST_F(PrintRangeTest, JobIdentifierKeepsOneJobOverCalls) {
    Pages({0, 0, 0});
    Select(QStringLiteral("Bureau"));
    Globals().Param->JobId = QStringLiteral("JOB-7");
    ImprimePages(0, 1, 0);
    // The second call must add its page to the job left open by the first, giving three sheets in
    // one job.
    ImprimePages(2, 2, 0);
    ASSERT_EQ(fake.jobs.size(), 1);
    EXPECT_FALSE(fake.jobs[0].sent);
    EXPECT_EQ(fake.jobs[0].settings.title, QStringLiteral("JOB-7"));
    RunState().CloseOpenJob();
    EXPECT_TRUE(fake.jobs[0].sent);
    EXPECT_EQ(fake.jobs[0].sheets.size(), 3);
}

TEST_F(PrintRangeTest, CopiesRule) {
    Pages({0, 0});
    Select(QStringLiteral("Ancienne"));
    ImprimePages(0, 1, 3);
    // Without copy ability the range is printed as three jobs of one copy; "Bureau" below gets one
    // job that asks for three.
    ASSERT_EQ(fake.jobs.size(), 3);
    for (const auto& job : fake.jobs)
        EXPECT_EQ(job.settings.copies, 1);
    // Cleared so that the next count covers the second printer alone.
    fake.jobs.clear();
    Select(QStringLiteral("Bureau"));
    ImprimePages(0, 1, 3);
    ASSERT_EQ(fake.jobs.size(), 1);
    EXPECT_EQ(fake.jobs[0].settings.copies, 3);
}

TEST_F(PrintRangeTest, NothingWithoutASelectedPrinter) {
    Pages({0});
    // The list itself is filled; the missing selection alone must keep the page from being
    // printed.
    GlobalObjects().PrintersInfo().Selected = nullptr;
    ImprimePages(0, 0, 1);
    EXPECT_TRUE(fake.jobs.isEmpty());
}
