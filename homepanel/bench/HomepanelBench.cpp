// The menu at full screen: 20 categories of 30 items at 64 pixels, 1920 x 1080; layout plus
// repaint into an image. One frame of the switch between the menu and the strip: the starting
// image copied and blended towards the target at 1920 x 1080, beside a plain copy as the floor.
#include "UGraphMenu.h"
#include "UGraphicFuncs.h"
#include "UHomepanel.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstring>
#include <benchmark/benchmark.h>

using namespace homepanel;

namespace {

// These buffers carry the canned data between the Menu constructor, which fills the first two, and
// answer(), which hands them out. last owns the bytes behind the pointer most recently returned,
// so each request overwrites the reply before it.
QByteArray itemsAnswer, profileAnswer, last;

// Picks the reply by command name and ignores the other two arguments. An unknown command gets an
// empty string rather than null, because constData() on a cleared QByteArray still points to a
// terminator.
const char* answer(void*, const char* command, const char*) {
    const QByteArray c(command);
    if (c == "UserID")
        last = "AGENT";
    else if (c == "loadResourceItems")
        last = itemsAnswer;
    else if (c == "loadProfiles_SelectedProfilIDForUser")
        last = "11";
    else if (c == "loadProfiles_AllProfilesForUser")
        last = "11;AGENT;0;Accueil";
    else if (c == "loadProfile")
        last = profileAnswer;
    else
        last.clear();
    return last.constData();
}

// Both answers must be complete before the archiver is given answer(), since requests are served
// from them. itemsAnswer is appended to and starts empty, which holds because a single static Menu
// is built.
struct Menu {
    THomepanel hp;
    Menu() {
        QStringList ids;
        profileAnswer = "IconSize=4\r\n";
        for (int c = 0; c < 20; ++c) {
            QStringList entries;
            for (int i = 0; i < 30; ++i) {
                // Ids run from 1 to 600 without gaps: c = 0, i = 0 gives 1, and c = 19, i = 29
                // gives 570 + 29 + 1 = 600. Category 1 therefore lists 31 to 60.
                const int id = c * 30 + i + 1;
                ids << QString::number(id);
                entries << QString::number(id);
                itemsAnswer += QByteArray::number(id) + ";Fonction " + QByteArray::number(id) +
                               " du cimetiere;F\r\n";
            }
            profileAnswer += "Categorie " + QByteArray::number(c) + "=" +
                             entries.join(',').toLatin1() + "\r\n";
        }
        hp.SetAvailableIDs(ids.join(','));
        hp.InitializeDovarisArchiver(nullptr, nullptr, &answer, nullptr);
        hp.CreateMainMenu(0);
        hp.SetSize(1920, 1080);
        hp.InitializeMenu();
    }
};

void BM_LayoutAndRepaint(benchmark::State& state) {
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "homepanel_bench";
    static char* argv[] = {name, nullptr};
    // Never destroyed: a static one goes after Qt's own globals at exit, and crashes there.
    static QApplication& app = *new QApplication(argc, argv);
    // Built after the application, which widgets need, and only on the first call, so the setup
    // stays outside the timed loop.
    static Menu menu;
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        menu.hp.Menu()->LayoutMenu();
        menu.hp.Menu()->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_LayoutAndRepaint)->Unit(benchmark::kMillisecond);

struct Frames {
    QImage from{1920, 1080, QImage::Format_RGB32}, to{1920, 1080, QImage::Format_RGB32};
    QImage frame{1920, 1080, QImage::Format_RGB32};
    Frames() {
        QPainter a(&from), b(&to);
        // 27 bands of 40 rows. At y = 280 the target colour is (24, 30, 120); the remainders keep
        // red and blue within 0 to 255.
        for (int y = 0; y < 1080; y += 40) {
            a.fillRect(0, y, 1920, 20, QColor(231, 231, 231));
            a.fillRect(0, y + 20, 1920, 20, QColor(40, 90, 170));
            b.fillRect(0, y, 1920, 40, QColor(y % 256, 30, 200 - y % 200));
        }
    }
};

void BM_SwitchFrameBlend(benchmark::State& state) {
    static Frames f;
    int percent = 1;
    for (auto _ : state) {
        // Starts each frame from the untouched image, so blends do not pile up. The three images
        // share size and format, so the byte count fits.
        std::memcpy(f.frame.bits(), f.from.constBits(), size_t(f.from.sizeInBytes()));
        BlendTowards(f.frame, f.to, 1920, 1080, percent);
        // Steps through 1, 4, 7 up to 97, then back to 1: 33 different blend levels, never 0 or
        // 100.
        percent = percent >= 97 ? 1 : percent + 3;
        benchmark::DoNotOptimize(f.frame.constBits());
    }
}
BENCHMARK(BM_SwitchFrameBlend)->Unit(benchmark::kMillisecond);

void BM_SwitchFrameCopyFloor(benchmark::State& state) {
    static Frames f;
    for (auto _ : state) {
        std::memcpy(f.frame.bits(), f.from.constBits(), size_t(f.from.sizeInBytes()));
        benchmark::DoNotOptimize(f.frame.constBits());
    }
}
BENCHMARK(BM_SwitchFrameCopyFloor)->Unit(benchmark::kMillisecond);

} // namespace
