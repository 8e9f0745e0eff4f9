// The exports: each finds the one editor instance, converts its texts and runs the editor's
// operation. No exception crosses this boundary; a failure gives the export's no-instance value.
#include "PlandeskExports.h"

#include "Cp1252.h"
#include "Dialogs.h"
#include "QVLocalizer.h"
#include "UMSTEDecod.h"
#include "UMainApplication.h"
#include "UMenuManager.h"
#include "UUserContext.h"

#include <QAction>
#include <QMenu>
#include <cstdlib>
#include <cstring>
#include <memory>

// C linkage keeps each name unmangled, so a host can look it up by its plain name; default
// visibility exports it even when the library is built with hidden symbols.
#define PLANDESK_EXPORT extern "C" __attribute__((visibility("default")))

using plandesk::TKalmoraPlan;

namespace {

// Sole owner of the editor. It is returned by reference so that initMap can fill it and
// plandesk_close can empty it; the static is built on first use.
std::unique_ptr<TKalmoraPlan>& slot() {
    static std::unique_ptr<TKalmoraPlan> plan;
    return plan;
}

// Null until initMap has run and again after plandesk_close, so each export tests it before use.
TKalmoraPlan* plan() {
    return slot().get();
}

// Lives outside the editor, so a language folder set once outlasts a close and a later initMap.
qvcarto::TLocalizer& localizer() {
    static qvcarto::TLocalizer l;
    return l;
}

void noInstance() {
    dialogs::MessageDlg(QStringLiteral("Pas d'instance de déclarée"), dialogs::mtInformation, {dialogs::mbOK});
}

// Null becomes a null QString, which also answers true to isEmpty, so callers treat null and ""
// alike.
QString in(const char* text) {
    return text ? rtl::fromCp1252(text) : QString();
}

void copyOut(const QString& text, char* buffer) {
    QByteArray bytes = rtl::toCp1252(text);
    // The cut is made after conversion, on bytes. Windows-1252 has one byte per character, so no
    // character is split: 300 characters give 255 bytes, with the zero at index 255.
    if (bytes.size() > PLANDESK_MAX_TEXT)
        bytes.truncate(PLANDESK_MAX_TEXT);
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    buffer[bytes.size()] = '\0';
}

// One block: reference count, element count, then the element pointers; each string on its own.
char** rowsArray(const QStringList& rows) {
    // An empty list needs no block: null tells the host there are no rows, and both release
    // functions ignore it.
    if (rows.isEmpty())
        return nullptr;
    // With 8-byte pointers, two rows take 2 * 4 + 2 * 8 = 24 bytes.
    auto* block = static_cast<int32_t*>(std::malloc(2 * sizeof(int32_t) + size_t(rows.size()) * sizeof(char*)));
    if (!block)
        return nullptr;
    block[0] = 1;
    block[1] = int32_t(rows.size());
    // Two 32-bit words are 8 bytes, which keeps the pointers that follow aligned on a 64-bit
    // system.
    char** items = reinterpret_cast<char**>(block + 2);
    for (int i = 0; i < rows.size(); ++i) {
        const QByteArray b = rtl::toCp1252(rows[i]);
        items[i] = static_cast<char*>(std::malloc(size_t(b.size()) + 1));
        std::memcpy(items[i], b.constData(), size_t(b.size()));
        items[i][b.size()] = '\0';
    }
    // The address handed out lies inside the block, so free() must not be called on it directly;
    // PlandeskFreeRows first steps back over the two counters.
    return items;
}

// An exception must not unwind into a host that may not be C++. The callers name R explicitly, so
// the fallback and the result of f both convert to the export's return type.
template <class R, class F> R guarded(R fallback, F&& f) {
    try {
        return f();
    } catch (...) {
        return fallback;
    }
}

template <class F> void guardedVoid(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

// Without an editor the command does nothing and shows no message, unlike the exports that call
// noInstance first.
void run(void (TKalmoraPlan::*command)()) {
    guardedVoid([&] {
        if (TKalmoraPlan* p = plan())
            (p->*command)();
    });
}

} // namespace

PLANDESK_EXPORT int32_t initMap(PLANDESK_HWND parent, PLANDESK_HWND msgHandle, uint8_t connected, int32_t width,
                                int32_t height, int32_t left, int32_t top) {
    return guarded<int32_t>(0, [&] {
        // A second call keeps the existing editor and runs its initMap again. The editor also
        // stays in the slot when initMap fails, so plan() is then non-null although the result is
        // 0.
        if (!slot()) {
            slot() = std::make_unique<TKalmoraPlan>();
            TKalmoraPlan::setInstance(slot().get());
        }
        // Only the exact value 1 means connected; 0, 2 or 255 select standalone use.
        const bool ok = plan()->initMap(parent, msgHandle, connected == 1);
        if (ok)
            plan()->SetSize(width, height, left, top);
        return int32_t(ok);
    });
}

PLANDESK_EXPORT int32_t loadMap(const char* configuration) {
    // The comma operator shows the message first and then yields 0 as the result.
    if (!plan())
        return noInstance(), 0;
    return guarded<int32_t>(0, [&] { return int32_t(plan()->loadMap(in(configuration))); });
}

PLANDESK_EXPORT void setSize(int32_t width, int32_t height, int32_t left, int32_t top) {
    guardedVoid([&] {
        if (plan())
            plan()->SetSize(width, height, left, top);
    });
}

PLANDESK_EXPORT void SetLanguageDirectory(const char* folder) {
    if (!plan())
        return noInstance();
    guardedVoid([&] { localizer().SetLanguageDirectory(in(folder)); });
}

PLANDESK_EXPORT void SetLanguage(const char* language) {
    if (!plan())
        return noInstance();
    guardedVoid([&] {
        localizer().SetLanguage(in(language));
        localizer().Localize();
        QMenu* menu = plan()->popupMenu();
        // This return leaves the lambda only: without a popup menu the language is still set, but
        // there are no captions to change.
        if (!menu)
            return;
        static const char* const captions[][2] = {
            {"deselect_all", "Désélectionner tout"},
            {"zoom_to_entity", "Cadrer"},
            {"delete_entity", "Supprimer"},
            {"select_entity", "Sélectionner"},
            {"edit_entity", "Editer"},
            {"thm_standard", "Thème standard"},
            {"thm_standard_etiq", "Thème standard avec étiquette"},
            {"dupliquer", "Dupliquer"},
            {"term_geom", "Terminer la construction"},
            {"valid_geom", "Valider les modifications"},
            {"remove_update", "Annuler les modifications"},
        };
        for (const auto& c : captions)
            for (QAction* a : menu->findChildren<QAction*>())
                if (a->objectName() == QLatin1String(c[0]))
                    a->setText(QString::fromUtf8(c[1]));
    });
}

PLANDESK_EXPORT void menuAPropos(void) { run(&TKalmoraPlan::showAbout); }
PLANDESK_EXPORT void menuDeselectionnerTout(void) {
    guardedVoid([] {
        if (plan()) {
            plan()->deselectAll();
            plan()->refreshSelectionState();
        }
    });
}
PLANDESK_EXPORT void menuCadrer(void) { run(&TKalmoraPlan::zoomToSelection); }
PLANDESK_EXPORT void menuSupprimer(void) { run(&TKalmoraPlan::deleteSelection); }
PLANDESK_EXPORT void menuThmStandard(void) {
    guardedVoid([] {
        if (plan())
            plan()->applyTheme(200);
    });
}
PLANDESK_EXPORT void menuThmStandardEtiq(void) {
    guardedVoid([] {
        if (plan())
            plan()->applyTheme(201);
    });
}
PLANDESK_EXPORT void menuCalques(void) { run(&TKalmoraPlan::toggleLayerWindow); }
PLANDESK_EXPORT void menuBarreOutils(void) { run(&TKalmoraPlan::toggleBasicPalette); }
PLANDESK_EXPORT void menuBarreOutilsExpert(void) { run(&TKalmoraPlan::toggleExpertPalette); }
PLANDESK_EXPORT void menuInspecteur(void) { run(&TKalmoraPlan::toggleInspector); }
PLANDESK_EXPORT void menuAnomalies(void) { run(&TKalmoraPlan::toggleAnomalies); }
PLANDESK_EXPORT void menuCapture(void) { run(&TKalmoraPlan::toggleCapture); }
PLANDESK_EXPORT void menuOuvrir(void) { run(&TKalmoraPlan::openProject); }
PLANDESK_EXPORT void menuAide(void) { run(&TKalmoraPlan::openHelp); }

PLANDESK_EXPORT int32_t IsMenuEnable(int32_t command) {
    return guarded<int32_t>(0, [&] {
        return int32_t(plan() && plan()->getMenuManager() && plan()->getMenuManager()->isMenuEnabled(command));
    });
}

PLANDESK_EXPORT int32_t IsMenuChecked(int32_t command) {
    return guarded<int32_t>(0, [&] {
        return int32_t(plan() && plan()->getMenuManager() && plan()->getMenuManager()->isMenuChecked(command));
    });
}

PLANDESK_EXPORT int32_t OnCloseMenu(void) {
    return guarded<int32_t>(0, [] {
        return plan() && plan()->getMenuManager() ? int32_t(plan()->getMenuManager()->getLastMenuOff()) : 0;
    });
}

PLANDESK_EXPORT int32_t OnSelectEmpl(char* buffer) {
    if (!plan() || !buffer)
        return 0;
    // When the call throws, the result is 0 and the buffer is left as it was, since copyOut is the
    // last step that could touch it.
    return guarded<int32_t>(0, [&] {
        QString id;
        const int n = plan()->onSelectEmpl(id);
        copyOut(id, buffer);
        return int32_t(n);
    });
}

PLANDESK_EXPORT int32_t getErrorMessage(char* buffer) {
    if (!plan())
        return noInstance(), 0;
    if (buffer)
        buffer[0] = '\0';
    return 1;
}

PLANDESK_EXPORT int32_t canCloseMap(void) {
    if (!plan())
        return noInstance(), 0;
    return guarded<int32_t>(0, [] { return int32_t(plan()->canCloseMap()); });
}

// The header gives this function the symbol name "close" through an asm label; the definition
// takes it from that declaration, so the header has to be included above.
extern "C" __attribute__((visibility("default"))) void plandesk_close(void) {
    if (!plan())
        return noInstance();
    guardedVoid([] {
        // The global pointer is cleared before the editor is destroyed, so code run by the
        // destructor cannot reach a half-destroyed object through instance().
        TKalmoraPlan::setInstance(nullptr);
        slot().reset();
    });
}

PLANDESK_EXPORT char** createNewEmpl(void) {
    if (!plan())
        return noInstance(), nullptr;
    return guarded<char**>(nullptr, [] { return rowsArray(plan()->takeNewRows()); });
}

PLANDESK_EXPORT void setUserRights(int32_t code) {
    guardedVoid([&] {
        if (plan())
            plan()->setUserRights(code);
    });
}

// The second argument is ignored: the number of zones follows from the decoded text. The result is
// 1 in every case, with or without an editor.
PLANDESK_EXPORT int32_t setUserRestrictedZones(const char* zones, int32_t) {
    guardedVoid([&] {
        if (!plan())
            return;
        const QString text = in(zones);
        QStringList list;
        // Null or empty text skips the decoder and hands the editor an empty list.
        if (!text.isEmpty()) {
            qvcarto::MSTEDecod decoder;
            qvcarto::TUserContext* ctx = plan()->getUserContext();
            // The user context may not exist yet; the decoder then runs with its log off and no
            // file name.
            decoder.initMSTEDecod(ctx && ctx->getEnableLog(),
                                  ctx ? ctx->logFileNameFor(QStringLiteral("DecodMSTE")) : QString());
            for (const QString& z : decoder.decodeMSTEString(text))
                if (!z.isEmpty())
                    list << z;
        }
        plan()->setUserRestrictedZones(list);
    });
    return 1;
}

PLANDESK_EXPORT void createNewEmpl2(char*** array) {
    if (array)
        *array = rowsArray({QStringLiteral("nom cimetière 1"), QStringLiteral("nom cimetière 2")});
}

// Numbering starts at 0: n = 2 gives "nom cimetière 0" and "nom cimetière 1". Zero or a negative n
// gives null.
PLANDESK_EXPORT char** createNewEmpl3(int32_t n) {
    QStringList rows;
    for (int i = 0; i < n; ++i)
        rows << QStringLiteral("nom cimetière ") + QString::number(i);
    return rowsArray(rows);
}

// The array must hold at least three elements, as the count is not read. Each slot is set to null,
// so PlandeskFreeRows can still release the remaining strings and the block afterwards.
PLANDESK_EXPORT void FreeNewEmpl3(char** array) {
    if (!array)
        return;
    for (int i = 0; i < 3; ++i) {
        std::free(array[i]);
        array[i] = nullptr;
    }
}

PLANDESK_EXPORT void PlandeskFreeRows(char** array) {
    if (!array)
        return;
    // Takes only an address returned by rowsArray: the counters sit 8 bytes before it, and
    // block[1] is the element count.
    int32_t* block = reinterpret_cast<int32_t*>(array) - 2;
    // The strings go first, because their pointers and the count are stored in the block freed
    // below.
    for (int32_t i = 0; i < block[1]; ++i)
        std::free(array[i]);
    std::free(block);
}
