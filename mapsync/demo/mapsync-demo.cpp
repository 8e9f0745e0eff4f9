// Demo of the update program: opens its window as the program does (parameter mode with the
// given map parameter string, or interactive mode without one), answers its boxes by printing
// them, and saves a picture of the window at each box or, in interactive mode, once shown.
//   mapsync-demo <picture.png> <program folder> [parameter string]
//   mapsync-demo --summary <layer.shp>   shape kind, count, fields and a few plots of a layer
// Exit code: the window's.
#include "Dialogs.h"
#include "GisLayerSHP.h"
#include "UProgramArgs.h"
#include "mapsync1.h"

#include "UDisplay.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

class PrintingResponder : public dialogs::Responder {
public:
    std::function<void()> before;
    dialogs::Answer answer(const dialogs::Request& request, QWidget*) override {
        if (before)
            before();
        std::printf("boîte : %s\n", request.text.toUtf8().constData());
        return dialogs::defaultAnswer(request);
    }
};

} // namespace

int summary(const QString& path) {
    gis::TGIS_LayerSHP l;
    l.Path = path;
    l.Open();
    const char* dims[] = {"?", "XY", "XYZ", "?", "?", "?", "?", "?", "XYM"};
    const int d = l.DefaultDimension;
    std::printf("%s : %d formes, %s %s\n", qPrintable(path), l.GetShapeCount(),
                qPrintable(gis::GisShapeTypeName(l.DefaultShapeType)), d == 16 ? "XYZM" : dims[d]);
    QStringList names;
    for (const auto& f : l.Fields())
        names << f.Name;
    std::printf("champs : %s\n", qPrintable(names.join(u' ')));
    QMap<QString, int> perDivision;
    int shown = 0;
    for (const auto& s : l.Items()) {
        perDivision[s->GetField(QStringLiteral("DECOUP1")).toString() + u'/' +
                    s->GetField(QStringLiteral("DECOUP2")).toString()]++;
        if (shown++ < 3)
            std::printf("  ID_CARTO=%s NOM_EMPL=%s DECOUP1=%s DECOUP2=%s Z=%g M=%g\n",
                        qPrintable(s->GetField(QStringLiteral("ID_CARTO")).toString()),
                        qPrintable(s->GetField(QStringLiteral("NOM_EMPL")).toString()),
                        qPrintable(s->GetField(QStringLiteral("DECOUP1")).toString()),
                        qPrintable(s->GetField(QStringLiteral("DECOUP2")).toString()),
                        s->GetPointsZMax(), s->GetPointsMMax());
    }
    for (auto it = perDivision.cbegin(); it != perDivision.cend(); ++it)
        std::printf("  cimetière/division %s : %d\n", qPrintable(it.key()), it.value());
    return 0;
}

int main(int argc, char** argv) {
    {
        const QString usage = QString::fromUtf8(
            "Usage : mapsync-demo <image.png> <dossier du programme> [paramètre]\n"
            "       mapsync-demo --summary <dossier>\n"
            "Ouvre la fenêtre de mapsync hors écran, en répond les boîtes et en fait une image.\n"
            "Exemple : mapsync-demo /tmp/mapsync.png build/bin");
        if (const int rc = commun::CheckProgramArguments(commun::ProgramArguments(argc, argv),
                                                         usage, {QStringLiteral("--summary")});
            rc >= 0)
            return rc;
    }
    // The window is drawn into a picture: no one needs to be at a screen.
    commun::UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--summary")
        return summary(QString::fromLocal8Bit(argv[2]));
    if (argc < 3) {
        std::fprintf(stderr,
                     "Usage : mapsync-demo <image.png> <dossier du programme> [paramètre]\n");
        return 64;
    }
    const QString png = QString::fromLocal8Bit(argv[1]);
    mapsync::TfrmMapsync form(argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
    form.appFolder = QString::fromLocal8Bit(argv[2]);
    PrintingResponder boxes;
    boxes.before = [&] {
        QApplication::processEvents();
        dialogs::windowPicture(&form).save(png);
    };
    dialogs::ScopedResponder scoped(&boxes);
    form.show();
    if (!form.parameterMode()) {
        QTimer::singleShot(100, [&] {
            dialogs::windowPicture(&form).save(png);
            form.close();
        });
    }
    app.exec();
    return form.exitCode();
}
