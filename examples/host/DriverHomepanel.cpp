// kalmora-host homepanel <folder>: the launcher panel of homepanel.so in the host's window, in
// callback mode with a profile store kept by the host: items, two profiles, badges; scripted
// clicks print the notifications; pictures of the menu with badges, a search and edit mode.
#include "HostCommands.h"
#include "HostLibrary.h"
#include "HostWindow.h"

#include "Cp1252.h"
#include "homepanel/homepanel.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QMap>
#include <QTest>

namespace host {
namespace {

// The host's profile store: what the library asks and what it saves.
struct ProfileStore {
    HostWindow* window = nullptr;
    QMap<QString, QString> profiles; // ID -> content
    QString answer;
    QByteArray bytes;

    static const char* request(void* data, const char* command, const char* argument) {
        auto* s = static_cast<ProfileStore*>(data);
        const QString c = rtl::fromCp1252(command);
        const QString a = rtl::fromCp1252(argument);
        if (c == QLatin1String("UserID"))
            s->answer = QStringLiteral("AGENT");
        else if (c == QLatin1String("loadResourceItems"))
            s->answer = QString::fromUtf8(
                "12;Défunts;DEFUNT\r\n14;&Plan du cimetière;PLAN\r\n15;Concessions;CONC\r\n"
                "16;Inhumations;INHUM\r\n17;Exhumations;EXHUM\r\n18;Travaux;TRAV\r\n"
                "19;Éditions;EDIT\r\n20;Régie;REGIE\r\n21;Écoles;ECOLE");
        else if (c == QLatin1String("loadProfiles_SelectedProfilIDForUser"))
            s->answer = QStringLiteral("11");
        else if (c == QLatin1String("loadProfiles_AllProfilesForUser"))
            s->answer = QString::fromUtf8("11;AGENT;0;Accueil de l'agent\r\n1;QUORVEL;1;Système");
        else if (c == QLatin1String("loadProfile"))
            s->answer = s->profiles.value(a);
        else {
            if (c == QLatin1String("saveProfile"))
                s->window->log(QStringLiteral("saveProfile : ") +
                               QString(a).replace(QStringLiteral("\r\n"), QStringLiteral("|")));
            s->answer.clear();
        }
        s->bytes = rtl::toCp1252(s->answer);
        return s->bytes.constData();
    }
    static void notify(void* data, const char* name, int32_t w, int32_t l) {
        static_cast<ProfileStore*>(data)->window->log(
            QStringLiteral("notification : %1 (%2, %3)").arg(rtl::fromCp1252(name)).arg(w).arg(l));
    }
};

int run(const QStringList& args) {
    if (args.size() != 1)
        throw HostError(QStringLiteral("usage : kalmora-host homepanel <dossier>"), ExitUsage);
    const QDir out(args[0]);
    QDir().mkpath(out.path());
    HostLibrary lib(QStringLiteral("homepanel"));
    HostWindow window(QStringLiteral("homepanel"));
    window.resize(900, 640);
    window.panelArea()->setFixedSize(800, 480);
    window.show();
    QApplication::processEvents();
    ProfileStore store;
    store.window = &window;
    store.profiles[QStringLiteral("11")] = QString::fromUtf8(
        "IconSize=4\r\nCimetière=12,14,15\r\nOpérations=16,17,18\r\nAutres=21\r\n");
    store.profiles[QStringLiteral("1")] = QStringLiteral("IconSize=3\r\nTout=12,14,15,16\r\n");
#define CALL(type, name) lib.function<type>(name)
    CALL(void (*)(), "InitializeMainMenu")(); // the settings below need the controller
    CALL(void (*)(const char*), "SetAvailableIDs")("12,14,15,16,17,18,19,20,21");
    CALL(void (*)(const char*), "SetDisabledIDs")("18");
    CALL(void (*)(HWND, HomepanelNotifyFn, void*, HomepanelRequestFn, void*, int32_t, int32_t),
         "CreateDovarisMainMenu")(window.parentHandle(), &ProfileStore::notify, &store,
                                  &ProfileStore::request, &store, 800, 480);
    CALL(void (*)(int32_t), "SetAuthorizations")(1 | 2 | 4 | 8 | 16 | 32 | 64);
    CALL(void (*)(int32_t, int32_t), "SetBadge")(14, 3);
    CALL(void (*)(int32_t, int32_t), "SetBadge")(16, 27);
    QWidget* menu = nullptr;
    for (QWidget* w : window.panelArea()->findChildren<QWidget*>())
        if (QByteArray(w->metaObject()->className()).endsWith("TGraphMenu"))
            menu = w;
    if (!menu)
        throw HostError(QStringLiteral("menu absent"), ExitFailed);
    auto shot = [&](const QString& name) {
        QApplication::processEvents();
        const QString path = out.filePath(name);
        if (!menu->grab().save(path))
            err(QStringLiteral("image non enregistrée : ") + path);
        window.log(QStringLiteral("image : ") + name);
    };
    shot(QStringLiteral("homepanel.png"));
    window.log(QStringLiteral("clic : Défunts"));
    QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(8 + 47, 42 + 30));
    window.log(QStringLiteral("clic : Travaux (désactivé)"));
    {
        // the second category starts below the first one's single row (64-pixel icons)
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(10);
        const int caption = 2 * QFontMetrics(f).boundingRect(QStringLiteral("Wg")).height();
        const int second = (76 + caption + 20) + 32;
        QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(8 + 2 * 110 + 47, second + 42 + 30));
    }
    window.log(QStringLiteral("recherche : eco"));
    menu->setFocus();
    QTest::keyClicks(menu, QStringLiteral("eco"));
    shot(QStringLiteral("homepanel-recherche.png"));
    QTest::keyClick(menu, Qt::Key_Escape);
    window.log(QStringLiteral("mode édition"));
    CALL(void (*)(int32_t), "SetEditMode")(1);
    shot(QStringLiteral("homepanel-edition.png"));
    CALL(void (*)(int32_t), "SetEditMode")(0);
    CALL(void (*)(), "FreeMainMenu")();
#undef CALL
    return ExitOk;
}

const HostCommandRegistrar registrar(HostCommand{
    QStringLiteral("homepanel"), QStringLiteral("<dossier>"),
    QStringLiteral("panneau d'accueil en mode rappels, clics, recherche et images (homepanel)"), true,
    run});

} // namespace
} // namespace host
