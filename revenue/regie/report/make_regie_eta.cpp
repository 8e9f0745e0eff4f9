// Build step: writes regie's report layouts into the folder given (the programs' folder).
#include "URegieEta.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage : make_regie_eta <dossier>\n");
        return 2;
    }
    // Laying out rich text needs fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QDir().mkpath(folder) || !regie::WriteReportLayouts(folder)) {
        std::fprintf(stderr, "Impossible d'écrire les modèles dans %s\n", argv[1]);
        return 1;
    }
    return 0;
}
