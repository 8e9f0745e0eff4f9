// Writes the picture of faces without their own photo into the module's ParamCarto folder.
// Usage: make_face_picture <ParamCarto folder>
#include "UFacePictures.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_face_picture <dossier>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    return mapdeck::columbarium::savePictureReplacing(mapdeck::columbarium::defaultFacePicture(),
                                                      QDir(folder).filePath(QStringLiteral("FaceColumbarium.png")))
               ? 0
               : 1;
}
