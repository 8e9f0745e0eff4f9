// mapsync: brings a site's map data into the layout the map modules expect, from the map
// parameter string given as first argument (parameter mode) or interactively (no argument).
// Exit code: 0 when the update succeeded, else the code of the failing step.
#include "mapsync1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("mapsync"));
    const QStringList args = app.arguments();
    mapsync::TfrmMapsync form(args.size() > 1 ? args.at(1) : QString());
    form.appFolder = QCoreApplication::applicationDirPath();
    form.show();
    app.exec();
    return form.exitCode();
}
