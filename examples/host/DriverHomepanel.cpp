// kalmora-host homepanel <folder>: the launcher panel of homepanel.so in the host's window, in
// callback mode with a profile store kept by the host: items, two profiles, badges; scripted
// clicks print the notifications; pictures of the menu with badges, a search, edit mode, the
// profile menu and the strip of three captured host windows.
#include "HostCommands.h"
#include "HostLibrary.h"
#include "HostWindow.h"

#include "Cp1252.h"
#include "homepanel/homepanel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

namespace host {
namespace {

// The host's profile store: what the library asks and what it saves.
struct ProfileStore {
    // Must be set before the library gets the store's address, since both callbacks log through it
    // without a test.
    HostWindow* window = nullptr;
    QMap<QString, QString> profiles; // ID -> content
    QString answer;
    // Backs the pointer that request returns. It is a member because a local array would be gone
    // before the library could read the text.
    QByteArray bytes;

    // Static, so that its address can serve as a plain callback; data brings the store back. The
    // returned text stays valid until the next request, which replaces bytes. A command that is
    // not listed gets an empty string, not a null pointer.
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
            // A save is only logged, with line ends turned into bars to keep it on one line. The
            // profiles map is left as it was, so a later loadProfile still gives the initial
            // content.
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
    // This name hides the printing function out() used by other drivers, so text goes through
    // window.log or err in this function.
    const QDir out(args[0]);
    QDir().mkpath(out.path());
    HostLibrary lib(QStringLiteral("homepanel"));
    HostWindow window(QStringLiteral("homepanel"));
    window.resize(900, 640);
    // The panel area has the same 800 by 480 size that is passed at creation below. The fixed
    // click positions further down depend on it.
    window.panelArea()->setFixedSize(800, 480);
    window.show();
    QApplication::processEvents();
    // The library receives this object's address for both callbacks, so it has to live until
    // FreeMainMenu has been called.
    ProfileStore store;
    store.window = &window;
    // Two shortcuts: a document of the folder and a site that answers nothing (its icon is
    // then the panel's own arrow); both icons go to the icon cache under their MD5.
    {
        // The inner block closes the file, and so flushes it, before the profile that names it is
        // handed out.
        QFile doc(out.filePath(QStringLiteral("reglement.txt")));
        if (doc.open(QIODevice::WriteOnly))
            doc.write("Règlement du cimetière\n");
    }
    // Each category line lists item numbers in display order; numbers starting with # refer to the
    // shortcut sections below. The order matters to the script: 18 is third in the second
    // category, which is where the click on the disabled item aims.
    store.profiles[QStringLiteral("11")] =
        QString::fromUtf8("IconSize=4\r\nCimetière=12,14,15\r\nOpérations=16,17,18\r\n"
                          "Autres=21,#R1,#W1\r\n[Custom Icons]\r\n[#R1]\r\nIconHash=\r\nType=0\r\n"
                          "Caption=Règlement intérieur\r\nFilePath=") +
        out.filePath(QStringLiteral("reglement.txt")) +
        QString::fromUtf8("\r\nParams=\r\n[#W1]\r\nIconHash=\r\nType=2\r\nCaption=Site de la "
                          "mairie\r\nFilePath=http://127.0.0.1:9/accueil\r\nParams=\r\n");
    store.profiles[QStringLiteral("1")] = QStringLiteral("IconSize=3\r\nTout=12,14,15,16\r\n");
// Looks the symbol up by name and calls it with the type spelled at the call. The compiler cannot
// compare that type with the exported function, so a changed signature has to be changed here by
// hand.
#define CALL(type, name) lib.function<type>(name)
    CALL(void (*)(), "InitializeMainMenu")(); // the settings below need the controller
    CALL(void (*)(const char*), "SetAvailableIDs")("12,14,15,16,17,18,19,20,21");
    // Item 18 is "Travaux" in the list given by request; the script clicks it later to show how a
    // disabled item reacts.
    CALL(void (*)(const char*), "SetDisabledIDs")("18");
    // The store is passed twice, once as the context of each callback.
    CALL(void (*)(HWND, HomepanelNotifyFn, void*, HomepanelRequestFn, void*, int32_t, int32_t),
         "CreateDovarisMainMenu")(window.parentHandle(), &ProfileStore::notify, &store,
                                  &ProfileStore::request, &store, 800, 480);
    // The seven lowest bits, 127 in all.
    CALL(void (*)(int32_t), "SetAuthorizations")(1 | 2 | 4 | 8 | 16 | 32 | 64);
    CALL(void (*)(int32_t, int32_t), "SetBadge")(14, 3);
    CALL(void (*)(int32_t, int32_t), "SetBadge")(16, 27);
    QWidget* menu = nullptr;
    // The control is found by the end of its class name, which also matches a name qualified by a
    // namespace. The host thus needs no declaration of the class.
    for (QWidget* w : window.panelArea()->findChildren<QWidget*>())
        if (QByteArray(w->metaObject()->className()).endsWith("TGraphMenu"))
            menu = w;
    if (!menu)
        throw HostError(QStringLiteral("menu absent"), ExitFailed);
    // Pending events run first, so the picture includes the effect of the call or click just made.
    // A failed save is reported without stopping the script.
    auto shot = [&](const QString& name) {
        QApplication::processEvents();
        const QString path = out.filePath(name);
        if (!menu->grab().save(path))
            err(QStringLiteral("image non enregistrée : ") + path);
        window.log(QStringLiteral("image : ") + name);
    };
    shot(QStringLiteral("homepanel.png"));
    window.log(QStringLiteral("clic : Défunts"));
    // The point is (55, 72), inside the first item of the first category.
    QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(8 + 47, 42 + 30));
    window.log(QStringLiteral("clic : Travaux (désactivé)"));
    {
        // the second category starts below the first one's single row (64-pixel icons)
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(10);
        // The room for a caption is two lines of 10-point Arial, so the row height depends on the
        // installed font and is measured instead of fixed. If a line measures 15 pixels, caption
        // is 30, second is 76 + 30 + 20 + 32 = 158 and the click lands at (275, 230): third
        // column, second category.
        const int caption = 2 * QFontMetrics(f).boundingRect(QStringLiteral("Wg")).height();
        const int second = (76 + caption + 20) + 32;
        QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(8 + 2 * 110 + 47, second + 42 + 30));
    }
    window.log(QStringLiteral("recherche : eco"));
    menu->setFocus();
    QTest::keyClicks(menu, QStringLiteral("eco"));
    // Taken between the typing and the Escape key, while the search text is still in place.
    shot(QStringLiteral("homepanel-recherche.png"));
    QTest::keyClick(menu, Qt::Key_Escape);
    window.log(QStringLiteral("mode édition"));
    CALL(void (*)(int32_t), "SetEditMode")(1);
    shot(QStringLiteral("homepanel-edition.png"));
    {
        // The profile menu opens over the "Gestion des profils" button; its picture is taken
        // while it is shown, then it is closed.
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(10);
        f.setBold(true);
        // Counted from the bottom edge: in a menu 480 pixels high, y is 480 - 130 - 13 = 337.
        const QPoint button(20, menu->height() - (76 + 54) - 13);
        // Armed before the click, because a popup can run its own event loop inside the click;
        // code placed after it would then wait for the popup to close.
        QTimer::singleShot(200, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                QAction* use = nullptr;
                // Looks for an entry that owns a submenu; with several, the last one is kept.
                // Making it the active action opens the submenu, and the second timer leaves time
                // for it to appear.
                for (QAction* a : popup->actions())
                    if (a->menu())
                        use = a;
                if (use && qobject_cast<QMenu*>(popup))
                    qobject_cast<QMenu*>(popup)->setActiveAction(use);
                QTimer::singleShot(200, [&, popup] {
                    const QString path = out.filePath(QStringLiteral("homepanel-profils.png"));
                    // Popups are windows of their own and do not appear in the menu's grab. They
                    // are painted over it at their screen positions, converted to the menu's
                    // coordinates.
                    QPixmap shotMenu = menu->grab();
                    QPainter p(&shotMenu);
                    const QPoint at = menu->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0)));
                    p.drawPixmap(at, popup->grab());
                    // The active popup is now the submenu if it opened; if it is still the first
                    // popup, there is nothing more to draw.
                    if (QWidget* sub = QApplication::activePopupWidget(); sub && sub != popup)
                        p.drawPixmap(menu->mapFromGlobal(sub->mapToGlobal(QPoint(0, 0))),
                                     sub->grab());
                    // The painter has to release the pixmap before it is saved.
                    p.end();
                    if (!shotMenu.save(path))
                        err(QStringLiteral("image non enregistrée : ") + path);
                    window.log(QStringLiteral("image : homepanel-profils.png"));
                    // Closes the innermost popup first and goes on outwards until none is left, so
                    // that a click waiting on them can return.
                    while (QWidget* w = QApplication::activePopupWidget())
                        w->close();
                });
            }
        });
        window.log(QStringLiteral("menu des profils"));
        QTest::mouseMove(menu, button);
        QTest::mouseClick(menu, Qt::LeftButton, {}, button);
    }
    CALL(void (*)(int32_t), "SetEditMode")(0);

    // Three of the host's windows in the strip: captured, shown as thumbnails on black.
    window.log(QStringLiteral("bande des fenêtres : Fiche défunt, Concession, Plan"));
    // Owns the windows whose handles go to the strip. They stay alive until run ends, after
    // FreeMainMenu.
    std::vector<std::unique_ptr<QWidget>> forms;
    auto form = [&](const QString& title, const QColor& colour, const QStringList& fields) {
        auto w = std::make_unique<QWidget>();
        // The form counts as shown and gets its layout, so it can be captured, yet it never
        // appears on the display.
        w->setAttribute(Qt::WA_DontShowOnScreen);
        w->resize(640, 480);
        w->setAutoFillBackground(true);
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, colour);
        w->setPalette(pal);
        auto* layout = new QFormLayout(w.get());
        auto* head = new QLabel(title);
        QFont hf = head->font();
        hf.setPointSize(20);
        hf.setBold(true);
        head->setFont(hf);
        layout->addRow(head);
        // The text is cut at the first equals sign: "Nom=MARTIN" gives the label "Nom" and a field
        // holding "MARTIN". Further equals signs would stay in the value.
        for (const QString& fld : fields)
            layout->addRow(fld.section(QLatin1Char('='), 0, 0),
                           new QLineEdit(fld.section(QLatin1Char('='), 1)));
        w->show();
        forms.push_back(std::move(w));
        // Growing the vector moves the smart pointers, not the widgets, so handles registered
        // earlier keep pointing at the right windows.
        return winmsg::RegisterWindow(forms.back().get());
    };
    const HWND fiche = form(QString::fromUtf8("Fiche défunt"), QColor(236, 240, 250),
                            {QStringLiteral("Nom=MARTIN"), QString::fromUtf8("Prénom=Jeanne"),
                             QString::fromUtf8("Décès=12/03/2021")});
    const HWND conc = form(QStringLiteral("Concession C-118"), QColor(250, 240, 226),
                           {QStringLiteral("Type=Familiale"), QString::fromUtf8("Durée=30 ans"),
                            QStringLiteral("Carré=B")});
    const HWND plan = form(QString::fromUtf8("Plan du cimetière"), QColor(228, 246, 232),
                           {QStringLiteral("Secteur=Nord"), QStringLiteral("Allée=4")});
    CALL(void (*)(int32_t), "SetUseMRO")(1);
    CALL(void (*)(int32_t), "SetCanCloseMROItem")(1);
    // The converted text is a temporary that lives until the call ends.
    CALL(void (*)(HWND, HWND, int32_t, const char*), "AddMROItem")(fiche, 0, 101,
                                                                  rtl::toCp1252(QString::fromUtf8("Fiche défunt MARTIN Jeanne")).constData());
    CALL(void (*)(HWND, HWND, int32_t, const char*), "AddMROItem")(conc, 0, 102, "Concession C-118");
    // The only entry with a second window: the plan is added together with the concession form.
    CALL(void (*)(HWND, HWND, int32_t, const char*), "AddMROItem")(plan, conc, 103,
                                                                  rtl::toCp1252(QString::fromUtf8("Plan du cimetière et concession")).constData());
    QTest::mouseMove(menu, QPoint(menu->width() - 30, 200));
    shot(QStringLiteral("homepanel-coin.png"));
    window.log(QStringLiteral("bascule vers les fenêtres"));
    CALL(void (*)(int32_t), "SwitchMRO")(1);
    // repaint draws at once, where update could merge requests. Sixty passes let a transition that
    // advances with painting or events move on before the picture.
    for (int i = 0; i < 60; ++i) {
        menu->repaint();
        QApplication::processEvents();
    }
    // hover the third window: blue frame and its caption in the band
    const int cellW = (menu->width() - 20 - 3 * 20 - 20) / 3;
    QTest::mouseMove(menu, QPoint(menu->width() / 2 + cellW / 2 + 30, menu->height() / 3));
    // On a real display the pointer's move comes back from the server a moment later.
    QElapsedTimer moved;
    moved.start();
    // Events are handled in slices of at most 20 ms, so the loop keeps checking the 200 ms limit.
    while (moved.elapsed() < 200)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    shot(QStringLiteral("homepanel-fenetres.png"));
    QTest::keyClick(menu, Qt::Key_Escape);
    // Called while the store, the forms and the host window still exist, since the library holds
    // pointers or handles to them.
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
