#pragma once
// Whether a program may open a window, decided before its QApplication exists: Qt aborts a
// QApplication (status 134, an English line) when its platform finds no display, which cron,
// ssh and service runs meet. Qt Core only, plus libxcb to knock at the X server.
//
//     int main(int argc, char** argv) {
//         ... --help and the command line, from argv ...
//         if (unattendedRun)
//             commun::UseOffscreenWithoutDisplay(); // the run needs no one at the screen
//         else if (const int rc = commun::RequireDisplay("install"); rc >= 0)
//             return rc; // the window cannot open: said on standard error
//         QApplication app(argc, argv);

#include <QString>

namespace commun {

// Status of a program that needs a window and finds no display, the same for every program.
inline constexpr int NoDisplayExitCode = 69;

// True when the platform Qt will pick can be started: QT_QPA_PLATFORM names offscreen, minimal
// or another platform that needs no server, or names xcb or wayland (or, unset, either) and its
// server answers at DISPLAY or WAYLAND_DISPLAY.
bool DisplayAvailable();

// For a run that shows nothing anyone must answer: without a display, the offscreen platform,
// on which a QGuiApplication or QApplication starts and prints to PDF. Gives true when it had
// to switch.
bool UseOffscreenWithoutDisplay();

// The French line a program that needs a window says without a display.
QString NoDisplayText();

// For a run that needs a window: -1 when a display is there; otherwise NoDisplayText() on
// standard error, after "<program> : ", and NoDisplayExitCode.
int RequireDisplay(const QString& program);

} // namespace commun
