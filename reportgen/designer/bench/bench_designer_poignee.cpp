// The handle moving a selection of 50 controls: one mouse-move step (snap, limits, rubber band)
// and the release that moves the controls, with the repaint, offscreen.
#include "Poignee.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace reportgen;

namespace {

QApplication& App() {
    // Static storage, since QApplication holds on to argc and argv by reference after this
    // function returns.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: a static one goes after Qt's own globals at exit, and crashes there.
    static QApplication& app = *new QApplication(argc, argv);
    return app;
}

// Member order matters: destruction runs backwards, so the handle goes first, then the labels,
// then the page. Each label leaves its parent when its unique_ptr deletes it, so the page does not
// delete it again.
struct Selection {
    QWidget page;
    std::vector<std::unique_ptr<QLabel>> controls;
    TPoignee handle;
    Selection() {
        page.resize(800, 1100);
        for (int i = 0; i < 50; ++i) {
            controls.push_back(std::make_unique<QLabel>(QStringLiteral("Objet %1").arg(i), &page));
            // Five columns 150 apart and ten rows 100 apart. The last, i = 49, lands at 620, 920
            // and ends at 740, 960, inside the 800 by 1100 page and limits.
            controls.back()->setGeometry(20 + (i % 5) * 150, 20 + (i / 5) * 100, 120, 40);
        }
        page.show();
        for (auto& c : controls)
            handle.Accroche(c.get());
        handle.SetGridX(8);
        handle.SetGridY(8);
        handle.SetLimits(QRect(0, 0, 800, 1100));
        handle.Container = &page;
    }
    // x and y are in the handle's own coordinates. A move names no button of its own; those held
    // down go in buttons.
    void Move(int x, int y, Qt::MouseButtons buttons) {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, y), handle.mapToGlobal(QPointF(x, y)), Qt::NoButton,
                      buttons, {});
        QApplication::sendEvent(&handle, &e);
    }
    // The held buttons describe the state after the event: left for a press, none for a release.
    void Button(QEvent::Type type, int x, int y) {
        QMouseEvent e(type, QPointF(x, y), handle.mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
        QApplication::sendEvent(&handle, &e);
    }
};

void BM_MouseMoveStep(benchmark::State& state) {
    App();
    Selection s;
    // Subtracting the handle's position turns the label's centre into the handle coordinates that
    // Button and Move expect.
    const QPoint inside = s.controls[0]->geometry().center() - s.handle.pos();
    s.Button(QEvent::MouseButtonPress, inside.x(), inside.y());
    int step = 0;
    for (auto _ : state) {
        ++step;
        // The offsets stay within 0 to 39 and 0 to 29, whatever the number of iterations: step 45
        // gives 5 and 15.
        s.Move(inside.x() + step % 40, inside.y() + step % 30, Qt::LeftButton);
        QApplication::processEvents(); // the overlay's repaint
    }
    s.Button(QEvent::MouseButtonRelease, inside.x(), inside.y());
}
BENCHMARK(BM_MouseMoveStep)->Unit(benchmark::kMillisecond);

void BM_DropMovesFiftyControls(benchmark::State& state) {
    App();
    Selection s;
    const QPoint inside = s.controls[0]->geometry().center() - s.handle.pos();
    // One grid step, as set in Selection. The sign flips after each drop, so successive drags ask
    // for 8 right, then 8 left, and do not drift towards the limits.
    int delta = 8;
    for (auto _ : state) {
        s.Button(QEvent::MouseButtonPress, inside.x(), inside.y());
        s.Move(inside.x() + delta, inside.y(), Qt::LeftButton);
        s.Button(QEvent::MouseButtonRelease, inside.x() + delta, inside.y());
        QApplication::processEvents(); // the page's repaint
        delta = -delta;
    }
}
BENCHMARK(BM_DropMovesFiftyControls)->Unit(benchmark::kMillisecond);

} // namespace
