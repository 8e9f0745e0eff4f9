// kalmora-host summarypane <folder>: builds the summary panel of summarypane.so in the host's
// window for a family concession (holders with a married woman and a deceased holder, two graves
// with a photo and schemas, partial dates, an alert information, an extra tab), clicks it as a
// clerk would (a holder, the add button, the extra tab and back, a grave's open button), prints
// the messages the host receives and writes pictures of the panel into the folder.
#include "HostCommands.h"
#include "HostLibrary.h"
#include "HostWindow.h"

#include "Cp1252.h"
#include "summarypane/summarypane.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace host {
namespace {

struct Exports {
    explicit Exports(HostLibrary& lib) : lib(lib) {}
    template <class F> F get(const char* name) { return lib.function<F>(name); }
    HostLibrary& lib;
};

QByteArray w(const char* utf8) {
    return rtl::toCp1252(QString::fromUtf8(utf8));
}

int run(const QStringList& args) {
    if (args.size() != 1)
        throw HostError(QStringLiteral("usage : kalmora-host summarypane <dossier>"), ExitUsage);
    const QDir out(args[0]);
    QDir().mkpath(out.path());
    HostLibrary lib(QStringLiteral("summarypane"));
    Exports x(lib);
    HostWindow window(QStringLiteral("summarypane"));
    window.resize(1200, 900);
    window.panelArea()->setMinimumSize(1100, 640);
    window.show();
    QApplication::processEvents();
    QWidget* area = window.panelArea();

    // A photo of the first grave, made here.
    QImage photo(160, 120, QImage::Format_RGB32);
    photo.fill(QColor(150, 170, 150));
    {
        QPainter p(&photo);
        p.fillRect(0, 0, 160, 50, QColor(170, 200, 230));
        p.setBrush(QColor(120, 120, 125));
        p.drawRect(45, 30, 70, 80);
        p.drawRect(70, 15, 20, 20);
    }
    const QString photoPath = out.filePath(QStringLiteral("tombe-A12-1.jpg"));
    photo.save(photoPath, "JPG");

    x.get<CreateResume_function>("CreateResume")(window.parentHandle(), window.sinkHandle(),
                                                  area->width(), area->height(), 0xF0F0F0, 0);
    // The host answers tab requests at once, as a concession form does.
    window.answer = [&](winmsg::UINT msg, winmsg::WPARAM, winmsg::LPARAM l) -> winmsg::LRESULT {
        if (msg == 7029)
            x.get<Int_function>("ActivateExtraTab")(int32_t(l));
        return 0;
    };
    x.get<Int_function>("SetConcessionCategory")(1);
    x.get<Int_function>("SetConcessionDuration")(30);
    x.get<Text_function>("SetConcessionType")(w("caveau").constData());
    x.get<Text_function>("SetConcessionID")(w("A-12").constData());
    x.get<Text_function>("SetConcessionNumber")(w("2024-17").constData());
    x.get<Text_function>("SetConcessionAdditionalText")(w("(renouvelée en 2024)").constData());
    x.get<Capacities_function>("SetConcessionCapacities")(4, 6);
    auto holder = x.get<AddHolder_function>("AddHolder");
    holder(11, "Jean", "DUPONT", "", "M.", 1, w("titulaire principal").constData(), 0, 2);
    holder(12, "Jeanne", "DUPONT", "MARTIN", "Mme", 2, w("co-titulaire").constData(), 0, 2);
    holder(13, "Pierre", "DUPONT", "", "M.", 1, w("fondateur").constData(), 1, 0);
    x.get<AddSeparator_function>("AddSeparator")(0, w("Ayants droit").constData(), 0);
    holder(14, w("Hélène").constData(), "DUPONT", "", "Mlle", 2, w("petite-fille").constData(), 0, 0);
    auto info = x.get<AddInformation_function>("AddInformation");
    info(1, 101, w("Concession échue").constData(), w("à renouveler avant le 01/07/2026").constData(), 1);
    info(2, 102, w("Monument").constData(), w("stèle en granit gris").constData(), 0);
    auto grave = x.get<AddGrave_function>("AddGrave");
    grave(201, w("A-12-1").constData(), 1, rtl::toCp1252(photoPath).constData(), "3", 0, 1);
    grave(202, w("A-12-2").constData(), 1, "", "2,2", 0, 0);
    auto dead = x.get<AddDead_function>("AddDead");
    dead(201, 301, "Pierre", "DUPONT", "", "M.", 1, "19870412", 1, 0, 1, 0);
    dead(201, 302, "Marie", "DUPONT", "LEROY", "Mme", 2, "1990", 4, 0, 255, 4);
    dead(202, 303, "Louis", "DUPONT", "", "M.", 1, "195003", 2, 1, 2, 0);
    x.get<ShowAddButton_function>("SetShowAddButton")(4, 1);
    x.get<Text_function>("AddExtraTab")(w("Travaux").constData());
    x.get<Text_function>("AddExtraTab")(w("Pièces jointes").constData());
    x.get<Void_function>("ForceRepaint")();
    QApplication::processEvents();

    QWidget* control = area->findChild<QWidget*>(QStringLiteral("Resume"));
    if (!control)
        throw HostError(QStringLiteral("panneau absent"), ExitFailed);
    auto shot = [&](const QString& name) {
        QApplication::processEvents();
        const QString path = out.filePath(name);
        if (!area->grab().save(path))
            err(QStringLiteral("image non enregistrée : ") + path);
        window.log(QStringLiteral("image : ") + name);
    };
    auto click = [&](QPoint p, const char* what) {
        window.log(QStringLiteral("clic : ") + QString::fromUtf8(what));
        QTest::mouseMove(control, p);
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, p);
    };
    // Positions from the panel's layout rules: holders' cards from (18, 110), the extra tabs
    // from the right of the holders' tab, the graves from the middle of the panel.
    const int half = control->width() / 2;
    shot(QStringLiteral("summarypane.png"));
    click(QPoint(18 + 60, 110 + 31), "carte du premier titulaire");
    QTest::mouseMove(control, QPoint(half + 26 + 60, 110 + 31));
    window.log(QStringLiteral("survol : premier défunt de A-12-1"));
    shot(QStringLiteral("summarypane-survol.png"));
    click(QPoint(4 + 10, area->height() - 24 + 10), "bouton d'ajout des informations");
    click(QPoint(half + 1 + 10 + (control->width() - half - 1 - 23) - 18 + 7, 100 + 1 + 7),
          "bouton d'ouverture de A-12-1");
    click(QPoint(200, 82), "onglet Travaux");
    window.log(QStringLiteral("onglet actif : %1").arg(x.get<Getter_function>("GetExtraTabIndex")()));
    shot(QStringLiteral("summarypane-onglet.png"));
    click(QPoint(60, 80), "onglet des titulaires");
    window.log(QStringLiteral("onglet actif : %1").arg(x.get<Getter_function>("GetExtraTabIndex")()));
    window.log(QStringLiteral("couleur des onglets : $%1")
                   .arg(uint32_t(x.get<Getter_function>("GetExtraTabColor")()), 8, 16, QLatin1Char('0')));
    x.get<Void_function>("FreeResume")();
    return ExitOk;
}

const HostCommandRegistrar registrar(HostCommand{
    QStringLiteral("summarypane"), QStringLiteral("<dossier>"),
    QStringLiteral("résumé d'une concession, clics et images (summarypane)"), true, run});

} // namespace
} // namespace host
