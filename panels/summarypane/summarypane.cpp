/*
 * Exposes the summary panel as plain functions that take integers and C strings. CreateResume
 * builds the single instance, FreeResume destroys it, and the other exports pass through guarded,
 * which does nothing when there is no live control and swallows exceptions. Calls about the
 * control's content go to TResume, while size and tab changes go to TSummarypane because they also
 * alter the panel's height. A static object loads the pictures and the trace switch with the
 * library and releases them at unload.
 */
#include "summarypane.h"

#include "Cp1252.h"
#include "USummarypane.h"

#include <QThread>

// Outside any namespace: the resource initialiser is a global function.
static void initResources() {
    // The argument has to match the base name of the resource collection. The call registers the
    // pictures explicitly instead of relying on the linker to keep the generated initialiser.
    Q_INIT_RESOURCE(summarypane);
}

namespace {

using summarypane::Instance;

// Null becomes an empty string, so the host may leave out any text; other input is decoded as
// Windows-1252.
QString text(const char* s) {
    return s ? rtl::fromCp1252(s) : QString();
}

// Looks at the low byte only, so stray upper bits do not count: 1 and 257 are true, 0 and 256 are
// false.
bool flag(int32_t v) {
    return (uint32_t(v) & 0xFFu) != 0;
}

// Null before CreateResume, after FreeResume, and also when the host's window has destroyed the
// control, since the guarded pointer then clears itself.
summarypane::TResume* control() {
    return Instance() ? Instance()->Control : nullptr;
}

// Exports never let a failure reach the host.
template <class F> void guarded(F&& f) {
    try {
        if (control())
            f(*control());
    } catch (...) {
    }
}

struct TLibraryLoad {
    TLibraryLoad() {
        // Comes before LoadLibraryState, so that the resources are registered by the time the
        // pictures are loaded. A failure there is swallowed, because an exception leaving a static
        // initialiser would end the process.
        initResources();
        try {
            summarypane::LoadLibraryState();
        } catch (...) {
        }
    }
    ~TLibraryLoad() { summarypane::UnloadLibraryState(); }
};
const TLibraryLoad g_load;

} // namespace

SUMMARYPANE_API void CreateResume(HWND parent, HWND host, int32_t width, int32_t height,
                                  int32_t background, int32_t commonGround) {
    // A second call changes nothing, not even the size or colour, until FreeResume has cleared the
    // instance.
    if (Instance())
        return;
    try {
        summarypane::g_ClearType = true;
        auto* pane = new summarypane::TSummarypane;
        // Registered before the panel is built, so that FreeResume can still delete the object if
        // building it throws.
        summarypane::SetInstance(pane);
        pane->CreateResume(parent, host, background, flag(commonGround));
        QThread::msleep(5);
        pane->SetSize(width, height);
    } catch (...) {
    }
}

SUMMARYPANE_API void FreeResume() {
    summarypane::TSummarypane* pane = Instance();
    // Cleared before the deletion, so an export called while the windows are being torn down finds
    // no control and does nothing.
    summarypane::SetInstance(nullptr);
    try {
        delete pane;
    } catch (...) {
    }
}

SUMMARYPANE_API void SetSize(int32_t width, int32_t height) {
    // The control passed in goes unused: guarded's check also proves that Instance() is not null,
    // and the pane resizes panel and control together.
    guarded([&](summarypane::TResume&) { Instance()->SetSize(width, height); });
}

SUMMARYPANE_API void ForceRepaint() {
    guarded([](summarypane::TResume& c) { c.Repaint(); });
}

SUMMARYPANE_API void ClearConcession() {
    guarded([](summarypane::TResume& c) {
        c.Infos.Category = 0;
        c.Infos.Duration = 0;
        c.Infos.Type.clear();
        c.Infos.Identifier.clear();
        c.Infos.TitleNumber.clear();
        c.ClearList(4);
    });
}

SUMMARYPANE_API void ClearHolders() {
    guarded([](summarypane::TResume& c) { c.ClearList(0); });
}

SUMMARYPANE_API void ClearInformations() {
    guarded([](summarypane::TResume& c) { c.ClearList(3); });
}

SUMMARYPANE_API void ClearGraves() {
    guarded([](summarypane::TResume& c) { c.ClearList(2); });
}

SUMMARYPANE_API void SetConcessionCategory(int32_t category) {
    // Goes through a method, unlike the duration, type, identifier and number, which are assigned
    // straight to Infos.
    guarded([&](summarypane::TResume& c) { c.SetCategory(category); });
}

SUMMARYPANE_API void SetConcessionDuration(int32_t years) {
    guarded([&](summarypane::TResume& c) { c.Infos.Duration = years; });
}

SUMMARYPANE_API void SetConcessionType(const char* value) {
    guarded([&](summarypane::TResume& c) { c.Infos.Type = text(value); });
}

SUMMARYPANE_API void SetConcessionID(const char* value) {
    guarded([&](summarypane::TResume& c) { c.Infos.Identifier = text(value); });
}

SUMMARYPANE_API void SetConcessionNumber(const char* value) {
    guarded([&](summarypane::TResume& c) { c.Infos.TitleNumber = text(value); });
}

SUMMARYPANE_API void SetConcessionCapacities(int32_t occupied, int32_t capacity) {
    guarded([&](summarypane::TResume& c) { c.SetCapacities(occupied, capacity); });
}

SUMMARYPANE_API void SetConcessionAdditionalText(const char* value) {
    guarded([&](summarypane::TResume& c) { c.Infos.AdditionalText = text(value); });
}

SUMMARYPANE_API void AddHolder(int32_t id, const char* first, const char* last, const char* maiden,
                               const char* civility, int32_t sex, const char* detail,
                               int32_t deceased, int32_t familyStatus) {
    guarded([&](summarypane::TResume& c) {
        // The strings are converted to QString before the call, so the host's buffers are not
        // needed afterwards. The family status keeps its low byte only: 257 arrives as 1.
        c.AddHolder(id, text(first), text(last), text(maiden), text(civility), sex, text(detail),
                    flag(deceased), uint8_t(familyStatus & 0xFF));
    });
}

SUMMARYPANE_API void AddInformation(int32_t code, int32_t id, const char* title, const char* body,
                                    int32_t alert) {
    guarded([&](summarypane::TResume& c) {
        c.AddInformation(code, id, text(title), text(body), flag(alert));
    });
}

SUMMARYPANE_API void AddGrave(int32_t id, const char* codification, int32_t openButton,
                              const char* photo, const char* depths, int32_t aboveGround,
                              int32_t crawlSpace) {
    guarded([&](summarypane::TResume& c) {
        c.AddGrave(id, text(codification), flag(openButton), text(photo), text(depths),
                   flag(aboveGround), flag(crawlSpace));
    });
}

SUMMARYPANE_API void AddDead(int32_t graveId, int32_t id, const char* first, const char* last,
                             const char* maiden, const char* civility, int32_t sex,
                             const char* date, int32_t containerType, int32_t column,
                             int32_t level, int32_t familyStatus) {
    guarded([&](summarypane::TResume& c) {
        c.AddDead(graveId, id, text(first), text(last), text(maiden), text(civility), sex,
                  text(date), containerType, column, level, uint8_t(familyStatus & 0xFF));
    });
}

SUMMARYPANE_API void AddSeparator(uint32_t listKind, const char* caption, int32_t graveId) {
    guarded([&](summarypane::TResume& c) { c.AddSeparator(listKind, text(caption), graveId); });
}

SUMMARYPANE_API void SetDisableMouseClick(int32_t value) {
    guarded([&](summarypane::TResume& c) { c.SetClicksDisabled(flag(value)); });
}

SUMMARYPANE_API void PopupMenu(const char* items) {
    guarded([&](summarypane::TResume& c) { c.ShowPopupMenu(text(items)); });
}

SUMMARYPANE_API void SetShowAddButton(uint32_t listKind, int32_t value) {
    guarded([&](summarypane::TResume& c) { c.SetShowAddButton(listKind, flag(value)); });
}

SUMMARYPANE_API void AddExtraTab(const char* caption) {
    guarded([&](summarypane::TResume& c) { c.AddExtraTab(text(caption)); });
}

SUMMARYPANE_API void RemoveLastExtraTab() {
    // Has to go through the pane, which first returns to the summary if the tab being removed is
    // the active one.
    guarded([](summarypane::TResume&) { Instance()->RemoveLastExtraTab(); });
}

SUMMARYPANE_API void ActivateExtraTab(int32_t index) {
    guarded([&](summarypane::TResume&) { Instance()->ActivateExtraTab(index); });
}

SUMMARYPANE_API void SetFirstTabCaption(const char* caption) {
    guarded([&](summarypane::TResume& c) { c.SetFirstTabCaption(text(caption)); });
}

SUMMARYPANE_API int32_t GetExtraTabColor() {
    // Stays -1 when there is no control or the call throws.
    int32_t result = -1;
    guarded([&](summarypane::TResume& c) { result = c.ExtraTabColor(); });
    return result;
}

SUMMARYPANE_API int32_t GetExtraTabIndex() {
    // The same -1 stands for no control and for no active extra tab, so the host cannot tell the
    // two apart from this result.
    int32_t result = -1;
    guarded([&](summarypane::TResume& c) { result = c.ActiveExtraTab(); });
    return result;
}
