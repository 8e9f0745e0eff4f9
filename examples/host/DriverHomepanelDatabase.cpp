// kalmora-host homepanel-base <dossier> <connexion> <numéros>: the launcher panel of
// homepanel.so in database mode on a site whose desk items and profiles the desk-menu updater
// wrote. Scripted clicks print the notifications; pictures of the menu, edit mode, the profile
// menu, the profile form (copy of the current profile), the administration form and the block
// game (message 11012).
#include "HostCommands.h"
#include "HostLibrary.h"
#include "HostWindow.h"

#include "Cp1252.h"
#include "WinMsg.h"
#include "homepanel/homepanel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

namespace host {
namespace {

// Runs action on the first modal dialog or popup that shows up, from inside its event loop.
void whenShown(std::function<bool(QWidget*)> action) {
    // The function is shared because it has to schedule itself again. It therefore holds a
    // reference to itself, and that cycle ends only when *poll is set to null, which both final
    // paths do.
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [action, poll](int left) {
        // A popup is looked at first, as it can be open above a modal dialog.
        QWidget* w = QApplication::activePopupWidget();
        if (!w)
            w = QApplication::activeModalWidget();
        // An action returns false for a window it does not recognise, and the search then goes on.
        // An action may thus be called several times and should test the window before changing
        // anything.
        if (w && action(w)) {
            *poll = nullptr;
            return;
        }
        // One try every 10 ms with 300 left at the start gives about three seconds.
        if (left > 0) {
            QTimer::singleShot(10, [poll, left] { if (*poll) (*poll)(left - 1); });
            return;
        }
        // never what was expected: close it rather than wait for ever
        err(QStringLiteral("fenêtre attendue absente"));
        // Closing the unexpected window ends the event loop that the script is blocked in.
        if (w)
            w->close();
        *poll = nullptr;
    };
    // The first look is also delayed, so the caller can arm this and then open the window.
    QTimer::singleShot(10, [poll] { if (*poll) (*poll)(300); });
}

// Gives null when no descendant has the name; qobject_cast accepts that, so callers can test the
// cast result alone.
QWidget* named(QWidget* in, const char* name) {
    return in->findChild<QWidget*>(QString::fromLatin1(name));
}

// Picks the popup's entry with this caption, submenus included.
bool choose(QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions())
        if (a->text() == caption && a->isEnabled()) {
            // The entry is activated by keyboard, not by triggering the action, so the menu closes
            // and reports the choice as it does for a user.
            menu->setActiveAction(a);
            QTest::keyClick(menu, Qt::Key_Return);
            return true;
        }
    return false;
}

int run(const QStringList& args) {
    if (args.size() != 3)
        throw HostError(QStringLiteral("usage : kalmora-host homepanel-base <dossier> <connexion> <numéros>"),
                        ExitUsage);
    const QDir out(args[0]);
    QDir().mkpath(out.path());
    HostLibrary lib(QStringLiteral("homepanel"));
    HostWindow window(QStringLiteral("homepanel"));
    window.resize(900, 640);
    window.panelArea()->setFixedSize(800, 480);
    window.show();
    QApplication::processEvents();
    // Installed before the control is created, so notices sent during creation are logged too.
    // Messages without a name are printed by number.
    window.answer = [&window](winmsg::UINT msg, winmsg::WPARAM w, winmsg::LPARAM l) -> winmsg::LRESULT {
        static const QMap<winmsg::UINT, QString> names = {{7025, "WM_ITEMCLICK"}, {7028, "WM_FOCUS"},
                                                          {7030, "clic sans élément"}};
        window.log(QStringLiteral("notification : %1 (%2, %3)")
                       .arg(names.value(msg, QString::number(msg)))
                       .arg(qint64(int32_t(w)))
                       .arg(qint64(l)));
        return 0;
    };
#define CALL(type, name) lib.function<type>(name)
    CALL(void (*)(), "InitializeMainMenu")();
    CALL(void (*)(const char*), "SetAvailableIDs")(rtl::toCp1252(args[2]).constData());
    // The eight lowest bits, 255 in all: one more right than the callback-mode driver grants.
    CALL(void (*)(int32_t), "SetAuthorizations")(1 | 2 | 4 | 8 | 16 | 32 | 64 | 128);
    const QByteArray connection = rtl::toCp1252(args[1]);
    // Notices come as window messages to the sink handle here, and no callbacks are passed.
    CALL(void (*)(HWND, HWND, int32_t, int32_t, const char*), "CreateMainMenu")(
        window.parentHandle(), window.sinkHandle(), 800, 480, connection.constData());
    QWidget* menu = nullptr;
    for (QWidget* w : window.panelArea()->findChildren<QWidget*>())
        if (QByteArray(w->metaObject()->className()).endsWith("TGraphMenu"))
            menu = w;
    if (!menu)
        throw HostError(QStringLiteral("menu absent"), ExitFailed);
    // Takes an image, not a widget, so the menu, its popups, the forms and the game share one way
    // of saving.
    auto save = [&](const QImage& image, const QString& name) {
        const QString path = out.filePath(name);
        if (!image.save(path))
            err(QStringLiteral("image non enregistrée : ") + path);
        window.log(QStringLiteral("image : ") + name);
    };
    auto shot = [&](const QString& name) {
        QApplication::processEvents();
        save(menu->grab().toImage(), name);
    };
    // The profile button sits at the left of the dark bar above the pool.
    auto profileButton = [&]() {
        // The bar's height is not known in advance, so column 6 is scanned upwards for its exact
        // colour. If the lowest match is at y = 349, the click goes to (40, 337). Without a match
        // the point is 13 pixels above the bottom edge.
        const QImage img = menu->grab().toImage();
        for (int y = img.height() - 1; y >= 0; --y)
            if (img.pixelColor(6, y) == QColor(86, 96, 110))
                return QPoint(40, y - 12);
        return QPoint(40, img.height() - 13);
    };
    auto fromProfileMenu = [&](const QString& entry, const QString& picture,
                               std::function<bool(QWidget*)> form) {
        // Armed before the click below, since the popup may block inside it. The entry, picture
        // and form are copied, because the timers may outlast this call; save and window belong to
        // run.
        whenShown([entry, picture, form, &save, &window](QWidget* w) {
            auto* popup = qobject_cast<QMenu*>(w);
            if (!popup)
                return false;
            if (!picture.isEmpty())
                save(popup->grab().toImage(), picture);
            window.log(QStringLiteral("menu des profils : ") + entry);
            // The form's handler is armed before the entry is chosen, as the choice may open a
            // modal dialog and not return until it closes. While the menu is still the active
            // popup, the handler is given the menu, finds no such field and is tried again.
            if (form)
                whenShown(form);
            return choose(popup, entry);
        });
        QTest::mouseClick(menu, Qt::LeftButton, {}, profileButton());
        QApplication::processEvents();
    };

    shot(QStringLiteral("homepanel-base.png"));
    window.log(QStringLiteral("clic : premier élément"));
    QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(8 + 40, 42 + 30));
    window.log(QStringLiteral("clic : hors des éléments"));
    // Close to the bottom right corner of the 800 by 480 panel, away from the items.
    QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(790, 470));

    window.log(QStringLiteral("mode édition"));
    CALL(void (*)(int32_t), "SetEditMode")(1);
    shot(QStringLiteral("homepanel-base-edition.png"));

    fromProfileMenu(QStringLiteral("Copier le profil"), QStringLiteral("homepanel-menu-profils.png"),
                    [&](QWidget* w) {
                        auto* name = qobject_cast<QLineEdit*>(named(w, "edName"));
                        if (!name)
                            return false;
                        // The name is set before the picture and the validation, so both carry it.
                        name->setText(QStringLiteral("Mon accueil"));
                        save(w->grab().toImage(), QStringLiteral("homepanel-profil.png"));
                        window.log(QStringLiteral("profil : copie « Mon accueil », Valider"));
                        QTest::mouseClick(named(w, "BtValide"), Qt::LeftButton, {}, QPoint(5, 5));
                        return true;
                    });
    shot(QStringLiteral("homepanel-base-copie.png"));

    fromProfileMenu(QStringLiteral("Gestion des profils"), QString(), [&](QWidget* w) {
        auto* tree = qobject_cast<QTreeWidget*>(named(w, "vtProfils"));
        if (!tree)
            return false;
        QApplication::processEvents();
        save(w->grab().toImage(), QStringLiteral("homepanel-administration.png"));
        // Index 1 is the second root of the tree; it is null when there are fewer roots, and the
        // user's picture is then skipped.
        QTreeWidgetItem* users = tree->topLevelItem(1);
        if (users && users->childCount() > 0) {
            tree->setCurrentItem(users->child(users->childCount() - 1));
            // Lets the form react to the selection before it is pictured.
            QApplication::processEvents();
            save(w->grab().toImage(), QStringLiteral("homepanel-administration-utilisateur.png"));
            window.log(QStringLiteral("administration : utilisateur ") + users->child(users->childCount() - 1)->text(0));
        }
        // Reached with or without a user, so the dialog is closed and the waiting click on the
        // profile button can return.
        QTest::mouseClick(named(w, "BtClose"), Qt::LeftButton, {}, QPoint(5, 5));
        return true;
    });
    CALL(void (*)(int32_t), "SetEditMode")(0);

    window.log(QStringLiteral("jeu caché : message 11012"));
    const HWND menuHandle = winmsg::HandleFromWidget(menu);
    // SendMessage returns once the message has been handled, so the game can be looked for right
    // away.
    winmsg::SendMessage(menuHandle, 11012, 0, 0);
    QWidget* game = menu->findChild<QWidget*>(QStringLiteral("TCasseBrique"));
    if (game) {
        QTest::qWait(50);
        save(game->grab().toImage(), QStringLiteral("homepanel-jeu-accueil.png"));
        QTest::mouseClick(game, Qt::LeftButton, {}, QPoint(400, 400));
        // qWait keeps the event loop running, so the game advances between the click and the
        // second picture.
        QTest::qWait(300);
        save(game->grab().toImage(), QStringLiteral("homepanel-jeu.png"));
    } else {
        err(QStringLiteral("jeu absent"));
    }
    winmsg::SendMessage(menuHandle, 11012, 0, 0);
    CALL(void (*)(), "FreeMainMenu")();
#undef CALL
    return ExitOk;
}

const HostCommandRegistrar registrar(HostCommand{
    QStringLiteral("homepanel-base"), QStringLiteral("<dossier> <connexion> <numéros>"),
    QStringLiteral("panneau d'accueil en mode base de données : clics, menu des profils, formulaires, jeu caché et images (homepanel)"),
    true, run});

} // namespace
} // namespace host
