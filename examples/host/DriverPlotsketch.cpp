// kalmora-host plotsketch <folder>: builds a vault schema "3,2" with its crawl space in the
// host's window (plotsketch.so), fills it with coffins, an urn and an object in no cell, blocks a
// cell, clicks a coffin, a place button and drops the urn on a level, prints the messages the host
// receives, and writes pictures of the three modes, the top view and the ExportToBmp picture.
#include "HostCommands.h"
#include "HostLibrary.h"
#include "HostWindow.h"

#include "Cp1252.h"
#include "plotsketch/plotsketch.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

namespace host {
namespace {

// The bytes live in a temporary, so a pointer from constData() holds only until the end of the
// call it is written in.
QByteArray w(const char* utf8) {
    return rtl::toCp1252(QString::fromUtf8(utf8));
}

int run(const QStringList& args) {
    if (args.size() != 1)
        throw HostError(QStringLiteral("usage : kalmora-host plotsketch <dossier>"), ExitUsage);
    const QDir out(args[0]);
    QDir().mkpath(out.path());
    HostLibrary lib(QStringLiteral("plotsketch"));
    // Declared after lib, so it is destroyed before lib when run returns or throws.
    HostWindow window(QStringLiteral("plotsketch"));
    window.resize(1100, 800);
    window.panelArea()->setFixedSize(1000, 502); // LH 100: the positions below follow from it
    window.show();
    // Lets the window take its layout before its area's width and height are read for
    // CreateSchema.
    QApplication::processEvents();
    QWidget* area = window.panelArea();
    auto f = [&](const char* name) { return lib.symbol(name); };
// Looks the symbol up by name and casts it to the given type. Nothing checks that the two belong
// together, so each type must match the exported function's real signature.
#define CALL(type, name) reinterpret_cast<type>(f(name))
    // The returned id goes to SetActiveSchema; the calls after that carry no id.
    const int id = CALL(CreateSchema_function, "CreateSchema")(window.parentHandle(), window.sinkHandle(),
                                                               area->width(), area->height(), 0, 1, 1, 0,
                                                               "3,2", "1,2", "", 1);
    window.log(QStringLiteral("CreateSchema : %1").arg(id));
    window.log(QStringLiteral("SetActiveSchema : %1").arg(CALL(SetActiveSchema_function, "SetActiveSchema")(id)));
    CALL(PsInt_function, "SetConcessionAuth")(1 | 16 | 256);
    CALL(PsInt_function, "EnableSelection")(1);
    CALL(PsInt_function, "EnableMoveObjects")(1);
    CALL(SetLabel_function, "SetLabel")(0, w("Caveau A-12").constData(), 2);
    // The first argument is the number by which an object is named later: the drop and MoveObject
    // both use 304, the urn. The third and fourth are column and level, so 301 stands in column 0,
    // level 1, and 305 with column -1 is in no cell.
    auto add = CALL(AddObject_function, "AddObject");
    add(301, 1, 0, 1, 1 | 16 | 256, w("M. DUPONT Pierre").constData(), w("12/04/1987").constData());
    add(302, 6, 0, 2, 1 | 16, w("Mme DUPONT Marie").constData(), w("1990").constData());
    add(303, 1, 1, 1, 16, w("M. DUPONT Louis").constData(), w("03/1950").constData());
    add(304, 2, 0, 255, 16, w("Urne de Jean").constData(), "");
    add(305, 3, -1, 0, 16, w("Reliquaire\rrestes de 1920").constData(), "");
    CALL(PsVoid_function, "ForceRefresh")();
    QApplication::processEvents();
    QWidget* drawing = area->findChild<QWidget*>(QStringLiteral("GraphSchema"));
    if (!drawing)
        throw HostError(QStringLiteral("schéma absent"), ExitFailed);
    // Pending events run first so that the picture shows the effect of the calls just made. A
    // picture that can't be saved is reported without ending the run.
    auto shot = [&](const QString& name) {
        QApplication::processEvents();
        const QString path = out.filePath(name);
        if (!area->grab().save(path))
            err(QStringLiteral("image non enregistrée : ") + path);
        window.log(QStringLiteral("image : ") + name);
    };
    shot(QStringLiteral("plotsketch.png"));
    // Cross-section: LH 100 and CW 157 here; the level 1 of column 0 runs from 140 to 240.
    const int cw = 157;
    // Repeats the centring of the two columns to find the left edge of the first one. With a
    // parent 1000 wide, (1000 - 316) / 2 = 342, which puts the coffin at x = 342 + 78 = 420. The y
    // of 190 is the middle of 140 to 240.
    const int x0 = std::max(1, (drawing->parentWidget()->width() - (2 * cw + 2)) / 2);
    const QPoint coffin(x0 + cw / 2, 190);
    // Two different points, so that the second move is a real change of position over the coffin.
    QTest::mouseMove(drawing, coffin + QPoint(5, 0));
    QTest::mouseMove(drawing, coffin);
    QApplication::processEvents();
    // The hint is a top-level widget and not a child of the drawing, hence the search by name
    // among all of them. The cast on nullptr gives both returns of the lambda the same type.
    // Without a visible hint no picture is written and the run goes on.
    if (QWidget* hint = QApplication::topLevelWidgets().isEmpty() ? nullptr : [] {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->objectName() == QLatin1String("SchemaHint") && t->isVisible())
                    return t;
            return static_cast<QWidget*>(nullptr);
        }()) {
        hint->grab().save(out.filePath(QStringLiteral("plotsketch-bulle.png")));
        window.log(QStringLiteral("image : plotsketch-bulle.png"));
    }
    window.log(QStringLiteral("clic : cercueil de M. DUPONT Pierre"));
    QTest::mouseMove(drawing, coffin);
    QTest::mouseClick(drawing, Qt::LeftButton, Qt::NoModifier, coffin);
    window.log(QStringLiteral("glisser : l'urne sur le niveau 1 de la place 2"));
    {
        QMimeData mime;
        mime.setData("application/x-kalmora-schema-object", "304");
        // Same height as the coffin, one column to the right: x = 342 + 157 + 78 = 577 in the
        // example above.
        QDropEvent drop(QPointF(x0 + cw + cw / 2, 190), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // Hands the drop straight to the widget without a real drag. QWidget::event is protected
        // while QObject::event is public and virtual, so the cast permits the call and the
        // widget's own handler still runs. The call is synchronous, so mime and drop may live on
        // the stack.
        static_cast<QObject*>(drawing)->event(&drop);
    }
    // Names column 1, level 1, the cell under the drop point, so the next picture is taken after a
    // move through the exported function as well.
    CALL(PsInt3_function, "MoveObject")(304, 1, 1);
    shot(QStringLiteral("plotsketch-apres.png"));
    CALL(PsInt_function, "SetMode")(1);
    shot(QStringLiteral("plotsketch-simplifie.png"));
    // Back to mode 0 first, so the top view isn't combined with the simplified mode; it is
    // switched off again before mode 2.
    CALL(PsInt_function, "SetMode")(0);
    CALL(PsInt_function, "SetTopView")(1);
    shot(QStringLiteral("plotsketch-dessus.png"));
    CALL(PsInt_function, "SetTopView")(0);
    CALL(SetMLParams_function, "SetMLParams")(0xFFFFFF, 0xFFFFEB, 0xC0C0C0, 0x808080, 24, 24);
    CALL(PsInt_function, "SetMode")(2);
    shot(QStringLiteral("plotsketch-apercu.png"));
    const QByteArray bmp = rtl::toCp1252(out.filePath(QStringLiteral("plotsketch.bmp")));
    CALL(ExportToBmp_function, "ExportToBmp")(bmp.constData(), -1, 0);
    window.log(QStringLiteral("ExportToBmp : plotsketch.bmp"));
    // Called while the window that holds the drawing still exists.
    CALL(PsVoid_function, "FreeSchema")();
#undef CALL
    return ExitOk;
}

const HostCommandRegistrar registrar(HostCommand{
    QStringLiteral("plotsketch"), QStringLiteral("<dossier>"),
    QStringLiteral("schéma d'un caveau, clics, glisser et images (plotsketch)"), true, run});

} // namespace
} // namespace host
