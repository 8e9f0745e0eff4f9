// mapsync: brings a site's map data into the layout the map modules expect, from the map
// parameter string given as first argument (parameter mode) or interactively (no argument).
// "-MOTDEPASSE_FICHIER=<fichier>" gives the database password in the first line of that file.
// Exit code: 0 when the update succeeded, else the code of the failing step.
#include "UMapsyncRun.h"
#include "mapsync1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("mapsync"));
    const mapsync::TCommandLine line = mapsync::readCommandLine(app.arguments());
    mapsync::TfrmMapsync form(line.parameter);
    form.passwordFile = line.passwordFile;
    form.appFolder = QCoreApplication::applicationDirPath();
    form.show();
    app.exec();
    return form.exitCode();
}
