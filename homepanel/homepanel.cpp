/*
 * Exposes a C interface over one panel object shared by the whole library. A host either calls
 * InitializeMainMenu and then CreateMainMenu with a connection string, or calls
 * CreateDovarisMainMenu, which makes the panel itself and takes callbacks instead. The other
 * exports then adjust that panel or its menu, and FreeMainMenu ends its life. Calls that arrive
 * while there is no panel have no effect on it, and those that need the menu also check that it
 * exists. Incoming text is converted from code page 1252 before it is passed on.
 */
#include "homepanel.h"

#include "Cp1252.h"
#include "UGraphMenu.h"
#include "UHomepanel.h"
#include "UPanelLocalizer.h"
#include "UProfileForm.h"
#include "UMenuSupport.h"

#include <QFile>
#include <QThread>
#include <QWidget>

#include <exception>

using namespace homepanel;

namespace {

// Owned here: null until one of the two creating exports runs, and null again after FreeMainMenu.
// The exports test it before use.
THomepanel* Homepanel = nullptr;
// Gates adding, removing and switching MRO entries. It lives outside the panel, so FreeMainMenu
// leaves it unchanged.
bool useMRO = false;

// Runs an export's body; whatever it throws is traced and stops there.
template <typename F>
void guarded(const char* name, F&& body) {
    // An exception must not cross the C boundary into the host. The first handler can add the
    // message from what(); the second catches thrown values of other types, for which only the
    // export's name is known.
    try {
        body();
    } catch (const std::exception& e) {
        Trace(QStringLiteral("Erreur dans ") + QLatin1String(name) + QStringLiteral(" : ") +
              QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Trace(QStringLiteral("Erreur dans ") + QLatin1String(name));
    }
}

// Only the low byte counts: 1 and -1 give true, while 256 (0x100) gives false.
bool flag(int32_t value) { return (value & 0xFF) != 0; }

// Runs while the library is being loaded, before a host can call an export. Tracing is decided
// here by whether homepanel.trc exists in the current directory at that moment, so the version
// line is written only after that choice.
__attribute__((constructor)) void libraryLoad() {
    ClearTraceLog();
    SetTraceEnabled(QFile::exists(QStringLiteral("homepanel.trc")));
    Trace(QStringLiteral("homepanel Version ") + VersionText());
}

// Last step shared by both creating exports. It does not test Homepanel, so callers must have a
// panel with its menu created, and must call it inside guarded(). The size is set before
// InitializeMenu runs.
void finishCreate(int32_t width, int32_t height) {
    QThread::msleep(5);
    Homepanel->SetSize(width, height);
    Homepanel->InitializeMenu();
}

} // namespace

extern "C" {

// A repeated call keeps the existing panel and its state.
void InitializeMainMenu(void) {
    guarded("InitializeMainMenu", [] {
        if (!Homepanel)
            Homepanel = new THomepanel;
    });
}

// Does nothing unless InitializeMainMenu has made the panel. The archiver is set up before the
// menu is created, and texts are localized before finishCreate initializes that menu.
void CreateMainMenu(HWND parentWindow, HWND notifyWindow, int32_t width, int32_t height,
                    const char* connection) {
    const QString text = rtl::fromCp1252(connection);
    guarded("CreateMainMenu", [&] {
        if (!Homepanel)
            return;
        Homepanel->InitializeArchiver(text, notifyWindow);
        Homepanel->CreateMainMenu(parentWindow);
        if (qvcarto::TLocalizer* l = PanelLocalizer())
            l->Localize();
        finishCreate(width, height);
    });
}

// Reuses a panel that already exists, otherwise makes one, so InitializeMainMenu is not required
// first. Unlike CreateMainMenu, it also records the parent as AppHandle, before the menu is
// initialized; on the other route the host supplies it through SetAppHandle.
void CreateDovarisMainMenu(HWND parentWindow, HomepanelNotifyFn notifyFn, void* notifyData,
                           HomepanelRequestFn requestFn, void* requestData, int32_t width,
                           int32_t height) {
    guarded("CreateDovarisMainMenu", [&] {
        if (!Homepanel)
            Homepanel = new THomepanel;
        Homepanel->InitializeDovarisArchiver(notifyFn, notifyData, requestFn, requestData);
        Homepanel->CreateMainMenu(parentWindow);
        if (qvcarto::TLocalizer* l = PanelLocalizer())
            l->Localize();
        Homepanel->AppHandle = parentWindow;
        finishCreate(width, height);
    });
}

void FreeMainMenu(void) {
    guarded("FreeMainMenu", [] {
        delete Homepanel;
        // Cleared so that later calls see no panel instead of a dangling pointer, and so that a
        // new panel can be created. Deleting a null pointer is harmless, so a second call does
        // nothing.
        Homepanel = nullptr;
    });
}

void SetAvailableIDs(const char* ids) {
    const QString text = rtl::fromCp1252(ids);
    guarded("SetAvailableIDs", [&] {
        if (Homepanel)
            Homepanel->SetAvailableIDs(text);
    });
}

void SetDisabledIDs(const char* ids) {
    const QString text = rtl::fromCp1252(ids);
    guarded("SetDisabledIDs", [&] {
        if (Homepanel)
            Homepanel->SetDisabledIDs(text);
    });
}

void SetAuthorizations(int32_t mask) {
    if (Homepanel)
        Homepanel->Rights = mask;
}

void SetBadge(int32_t itemId, int32_t count) {
    guarded("SetBadge", [&] {
        if (Homepanel)
            Homepanel->SetBadge(itemId, count);
    });
}

void SetSize(int32_t width, int32_t height) {
    guarded("SetSize", [&] {
        if (Homepanel)
            Homepanel->SetSize(width, height);
    });
}

void SetEditMode(int32_t edit) {
    guarded("SetEditMode", [&] {
        if (Homepanel)
            Homepanel->SetEditMode(flag(edit));
    });
}

// Needs the menu, so colours sent before a creating export has run are dropped, not remembered.
void SetColors(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4) {
    guarded("SetColors", [&] {
        if (!Homepanel || !Homepanel->Menu())
            return;
        TGraphMenu* m = Homepanel->Menu();
        // The mask drops the top byte, which also keeps the signed value from going negative:
        // 0xFF336699 becomes 0x336699.
        m->SetBackColor(qint32(c1 & 0xFFFFFF));
        m->SetOddColor(qint32(c2 & 0xFFFFFF));
        m->SetEvenColor(qint32(c3 & 0xFFFFFF));
        m->SetDragColor(qint32(c4 & 0xFFFFFF));
    });
}

void ForceRepaint(void) {
    guarded("ForceRepaint", [] {
        if (Homepanel && Homepanel->Initialized() && Homepanel->Menu()) {
            // Localized first so that the repaint already shows the current texts. repaint() draws
            // at once, whereas the update() used by SetLanguage only schedules a redraw.
            if (qvcarto::TLocalizer* l = PanelLocalizer())
                l->Localize();
            Homepanel->Menu()->repaint();
            BringDialogsToFront();
        }
    });
}

void SetFocus(void) {
    guarded("SetFocus", [] {
        if (Homepanel && Homepanel->Initialized() && Homepanel->Menu()) {
            Homepanel->Menu()->setFocus();
            Homepanel->Menu()->repaint();
        }
    });
}

void SetUseMRO(int32_t use) {
    guarded("SetUseMRO", [&] {
        if (!Homepanel)
            return;
        // Stored even when there is no menu yet; AddMROItem then turns the feature on in the menu
        // with the first entry.
        useMRO = flag(use);
        if (Homepanel->Menu())
            Homepanel->Menu()->SetMROInUse(useMRO);
    });
}

// This setting and the next two go straight to the menu without consulting useMRO, so they may be
// sent before SetUseMRO, but not before the menu exists.
void SetUseMROFading(int32_t fading) {
    guarded("SetUseMROFading", [&] {
        if (Homepanel && Homepanel->Menu())
            Homepanel->Menu()->SetFading(flag(fading));
    });
}

void SetCanCloseMROItem(int32_t canClose) {
    guarded("SetCanCloseMROItem", [&] {
        if (Homepanel && Homepanel->Menu())
            Homepanel->Menu()->SetCanCloseEntries(flag(canClose));
    });
}

void SetUseDblClickToSelect(int32_t dblClick) {
    guarded("SetUseDblClickToSelect", [&] {
        if (Homepanel && Homepanel->Menu())
            Homepanel->Menu()->SetDblClickToOpen(flag(dblClick));
    });
}

void SwitchMRO(int32_t animate) {
    guarded("SwitchMRO", [&] {
        if (Homepanel && useMRO && Homepanel->Menu())
            Homepanel->Menu()->SwitchView(nullptr, flag(animate));
    });
}

// Without a panel it returns before tracing. With one, both trace lines appear even if useMRO is
// off and no entry is added. A null caption becomes an empty text.
void AddMROItem(HWND window, HWND secondWindow, int32_t id, const char* caption) {
    if (!Homepanel)
        return;
    Trace(QStringLiteral(">AddMROItem"));
    const QString text = rtl::fromCp1252(caption ? caption : "");
    guarded("AddMROItem", [&] {
        if (useMRO && Homepanel->Menu()) {
            // Covers a menu created after SetUseMRO was called, which has not been told that MRO
            // is in use.
            if (!Homepanel->Menu()->MROInUse())
                Homepanel->Menu()->SetMROInUse(true);
            Homepanel->Menu()->AddMROEntry(window, secondWindow, id, text);
        }
    });
    Trace(QStringLiteral("<AddMROItem"));
}

void RemoveMROItem(int32_t id) {
    guarded("RemoveMROItem", [&] {
        if (Homepanel && useMRO && Homepanel->Menu())
            Homepanel->Menu()->RemoveMROEntry(id);
    });
}

// Ends the switch only while one is running, so a call at any other time is ignored.
void MROSwitchFinished(void) {
    guarded("MROSwitchFinished", [] {
        if (Homepanel && useMRO && Homepanel->Menu() && Homepanel->Menu()->Switching())
            Homepanel->Menu()->EndViewSwitch();
    });
}

void SetAppHandle(HWND window) {
    if (Homepanel)
        Homepanel->AppHandle = window;
}

void SetAutoDetectLanguageChanges(int32_t on) {
    guarded("SetAutoDetectLanguageChanges", [on] {
        if (!Homepanel)
            return;
        Trace(QStringLiteral("SetAutoDetectLanguageChanges ") +
              (flag(on) ? QStringLiteral("True") : QStringLiteral("False")));
        if (qvcarto::TLocalizer* l = PanelLocalizer())
            l->SetAutoDetectLanguageChanges(flag(on));
    });
}

// Passes on the folder without calling Localize here, unlike SetLanguage. A null folder is treated
// as empty text.
void SetLanguageDirectory(const char* folder) {
    const QString text = rtl::fromCp1252(folder ? folder : "");
    guarded("SetLanguageDirectory", [text] {
        if (!Homepanel)
            return;
        Trace(QStringLiteral(">SetLanguageDirectory ") + text);
        if (qvcarto::TLocalizer* l = PanelLocalizer())
            l->SetLanguageDirectory(text);
        Trace(QStringLiteral("<SetLanguageDirectory"));
    });
}

void SetLanguage(const char* language) {
    const QString text = rtl::fromCp1252(language ? language : "");
    guarded("SetLanguage", [text] {
        if (!Homepanel)
            return;
        Trace(QStringLiteral(">SetLanguage ") + text);
        if (qvcarto::TLocalizer* l = PanelLocalizer()) {
            // The language has to be set before Localize, which applies it to the texts; the menu
            // is then redrawn only if it has been initialized.
            l->SetLanguage(text);
            l->Localize();
        }
        if (Homepanel->Initialized() && Homepanel->Menu())
            Homepanel->Menu()->update();
        Trace(QStringLiteral("<SetLanguage"));
    });
}

// Repeats the closing steps of SetLanguage without changing the language.
void Localize(void) {
    guarded("Localize", [] {
        if (!Homepanel)
            return;
        if (qvcarto::TLocalizer* l = PanelLocalizer())
            l->Localize();
        if (Homepanel->Initialized() && Homepanel->Menu())
            Homepanel->Menu()->update();
    });
}

} // extern "C"
