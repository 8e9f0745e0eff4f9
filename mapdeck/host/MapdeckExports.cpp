// The exports: each checks that the control exists, converts its texts, calls the control's
// operation of the same name and copies text results out. No exception crosses this boundary: a
// failure that escapes an operation gives the export's no-control value.
#include "MapdeckExports.h"

#include "Cp1252.h"
#include "Dialogs.h"
#include "UBuildingServices.h"
#include "UQrvMainControl.h"
#include "WinMsg.h"

#include <cstdint>
#include <cstring>
#include <memory>

// C linkage keeps each name unmangled, so the host can find an export by its plain name; it also
// means that two exports cannot share a name with different parameters. Default visibility keeps
// them reachable even when the library hides its symbols.
#define MAPDECK_EXPORT extern "C" __attribute__((visibility("default")))

using mapdeck::TQrvMainControl;

namespace {

// Holds the single control of the process. It is returned by reference so that createdControl can
// fill it and FreeMainControl can empty it.
std::unique_ptr<TQrvMainControl>& instance() {
    static std::unique_ptr<TQrvMainControl> control;
    return control;
}

// Looks without creating: null before the first creation and again after FreeMainControl. Callers
// test the result before using it.
TQrvMainControl* control() {
    return instance().get();
}

// Creates the control on first use, for the exports that may come first: CreateMainControl,
// testValidTatukProject and GetMsgHandle. After the last two the control exists without having
// gone through CreateMainControl, which is why some exports also ask isBuilt.
TQrvMainControl& createdControl() {
    if (!instance()) {
        // Comes before the constructor, so the services are in place when the control is made. It
        // runs again if a control is created after FreeMainControl.
        mapdeck::installBuildingServices();
        instance() = std::make_unique<TQrvMainControl>();
    }
    return *instance();
}

// Host texts arrive in Windows-1252, where é is the single byte E9. The exports call this inside
// their guarded part, so a failed conversion ends like any other failure.
QString in(const char* text) {
    return rtl::fromCp1252(text);
}

// Tells the user that the host called too early. The messages are UTF-8 literals, unlike the
// host's own texts, hence fromUtf8 and not in.
void noInstance(const char* message) {
    dialogs::MessageDlg(QString::fromUtf8(message), dialogs::mtError,
                        dialogs::MsgDlgButtons{dialogs::mbOK});
}

// Copies text into a caller buffer of capacity bytes; false (and the overflow notice) when it
// does not fit.
bool out(TQrvMainControl* c, const QString& text, char* buffer, std::size_t capacity) {
    // Without a buffer nothing is written and no notice is sent.
    if (!buffer)
        return false;
    try {
        const QByteArray bytes = rtl::toCp1252(text);
        // The size is counted in converted bytes, plus one for the ending zero. With a capacity of
        // 10, nine characters fit; ten make 11 and are refused, and the notice then says 10 for 9
        // at most.
        if (std::size_t(bytes.size()) + 1 > capacity) {
            // The host gets an empty string rather than a list cut in the middle of an item, which
            // it could take for a complete one.
            buffer[0] = '\0';
            if (c)
                c->SendErrorMessage(
                    QStringLiteral("Dépassement de la limite de taille de chaine de caractères :") +
                    QStringLiteral(" texte de %1 caractères pour %2 au plus")
                        .arg(bytes.size())
                        .arg(capacity - 1));
            return false;
        }
        std::memcpy(buffer, bytes.constData(), std::size_t(bytes.size()));
        buffer[bytes.size()] = '\0';
        return true;
    } catch (const std::exception& e) {
        // Shown directly in a dialog, since c may be null here. The text goes into the message
        // unconverted, so it can be displayed even though Windows-1252 could not take it.
        dialogs::MessageDlg(QStringLiteral("La conversion de la chaine ") + text +
                                QStringLiteral(" déclenche une erreur : ") +
                                QString::fromUtf8(e.what()),
                            dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
        return false;
    }
}

// Runs f and turns whatever it throws into noControl, because an exception must not unwind into a
// host that knows only the C interface. R is deduced from noControl alone and the result of f is
// converted to it, which is why callers write int32_t(0) or HWND(0) rather than a bare 0.
template <class F, class R> R guarded(R noControl, F&& f) {
    try {
        return f();
    } catch (...) {
        return noControl;
    }
}

// The same for exports without a result: the failure is dropped, and the host cannot tell it from
// a call made without a control.
template <class F> void guardedVoid(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

} // namespace

// ---- life cycle, configuration and language

MAPDECK_EXPORT bool CreateMainControl(HWND Hwnd, HWND MsgHandle, int32_t AWidth, int32_t AHeight,
                                      int32_t ALeft, int32_t ATop) {
    return guarded(false, [&] {
        TQrvMainControl& c = createdControl();
        // A second build on a built control only sizes it again.
        const bool built = c.isBuilt() || c.CreateMainControl(Hwnd, MsgHandle);
        // Runs even when the build failed; the failure is still what the export returns.
        c.SetSize(AWidth, AHeight, ALeft, ATop);
        return built;
    });
}

// Destroys the control. From then on the exports answer as they did before it was created, until
// one of the creating exports is called again. Calling this twice does no harm, as resetting an
// empty pointer does nothing.
MAPDECK_EXPORT void FreeMainControl() {
    guardedVoid([] { instance().reset(); });
}

MAPDECK_EXPORT void SetSize(int32_t AWidth, int32_t AHeight, int32_t ALeft, int32_t ATop) {
    guardedVoid([&] {
        if (TQrvMainControl* c = control())
            c->SetSize(AWidth, AHeight, ALeft, ATop);
    });
}

// Does not go through guarded, because a failed load has to be explained: a standard exception is
// logged and sent on as an error message, and anything else gives a plain false.
MAPDECK_EXPORT bool ChargeCarto(const char* lstParams) {
    TQrvMainControl* c = control();
    // A missing control is told in a dialog, while one that exists but is not built just gives
    // false.
    if (!c) {
        noInstance("<ChargeCarto>Pas d'instance de déclarée");
        return false;
    }
    if (!c->isBuilt())
        return false;
    try {
        return c->ChargeCarto(in(lstParams));
    } catch (const std::exception& e) {
        c->WriteToLog(QStringLiteral("<ChargeCarto> ") + QString::fromUtf8(e.what()));
        c->SendErrorMessage(QStringLiteral("Problème lors du chargement de la carte : ") +
                            QString::fromUtf8(e.what()));
        return false;
    } catch (...) {
        return false;
    }
}

// Only the missing control is announced here. Unlike ChargeCarto, an exception during the load
// gives false with no message from this export.
MAPDECK_EXPORT bool LoadProject(const char* pathProject) {
    TQrvMainControl* c = control();
    if (!c) {
        noInstance("<LoadProject>Pas d'instance de déclarée");
        return false;
    }
    return guarded(false, [&] { return c->loadProject(in(pathProject)); });
}

// Creates the control if needed, so the host can test a project before it calls CreateMainControl.
MAPDECK_EXPORT bool testValidTatukProject(const char* path) {
    return guarded(false, [&] { return createdControl().testValidTatukProject(in(path)); });
}

MAPDECK_EXPORT void loadMapUpdates() {
    guardedVoid([] {
        if (TQrvMainControl* c = control())
            c->loadMapUpdates();
    });
}

MAPDECK_EXPORT void refreshMap() {
    guardedVoid([] {
        if (TQrvMainControl* c = control())
            c->refreshMap();
    });
}

MAPDECK_EXPORT void maskWindow() {
    guardedVoid([] {
        if (TQrvMainControl* c = control())
            c->maskWindow();
    });
}

// HWND(0) stands for no control as well as for a failure.
MAPDECK_EXPORT HWND GetWindowHandle() {
    return guarded(HWND(0), [] { return control() ? control()->GetWindowHandle() : HWND(0); });
}

MAPDECK_EXPORT void SetMsgHandle(HWND AMsgHandle) {
    guardedVoid([&] {
        if (TQrvMainControl* c = control())
            c->SetMsgHandle(AMsgHandle);
    });
}

// Also creates the control when there is none, so it can be called before CreateMainControl.
MAPDECK_EXPORT HWND GetMsgHandle(const char* conStr, const char* bddShema) {
    return guarded(HWND(0),
                   [&] { return createdControl().GetMsgHandle(in(conStr), in(bddShema)); });
}

// Cuts a long text to size instead of using out, whose overflow branch would send a further error
// message while the host is reading this one. Without a control the caller's buffer is left as it
// was.
MAPDECK_EXPORT void getErrorMessage(char* strOutListValue) {
    guardedVoid([&] {
        TQrvMainControl* c = control();
        if (!c || !strOutListValue)
            return;
        const QByteArray bytes =
            rtl::toCp1252(c->errorMessageBuffer()).left(int(mapdeck::kErrorBufferSize - 1));
        std::memcpy(strOutListValue, bytes.constData(), std::size_t(bytes.size()));
        strOutListValue[bytes.size()] = '\0';
    });
}

// The directory is not used; the call only reports a missing control.
MAPDECK_EXPORT void SetLanguageDirectory(const char*) {
    if (!control())
        noInstance("<ChargeCarto>Pas d'instance de déclarée");
}

// As with the directory, the language given has no effect.
MAPDECK_EXPORT void SetLanguage(const char*) {
    if (!control())
        noInstance("<ChargeCarto>Pas d'instance de déclarée");
}

// The test hook presets nothing in this build: a getter's answer always comes from the map.
MAPDECK_EXPORT void setValueForTest(const char* fonctionName, const char* value) {
    guardedVoid([&] {
        if (TQrvMainControl* c = control())
            c->setValueForTest(in(fonctionName), in(value));
    });
}

// ---- selection, hints, lists and cemeteries

MAPDECK_EXPORT void getSelectionValues(char* strOutListValue) {
    guardedVoid([&] {
        if (TQrvMainControl* c = control()) {
            // Logged before the copy, so the log has the full text even when it does not fit the
            // caller's buffer.
            c->WriteToLog(QStringLiteral("<getSelectionValues> ResultBuffer = ") + c->resultBuffer());
            out(c, c->resultBuffer(), strOutListValue, mapdeck::kResultBufferSize);
        }
    });
}

// The caller's buffer must hold kResultBufferSize bytes. It stays untouched when there is no
// control.
MAPDECK_EXPORT void getHintValue(char* psListValue) {
    guardedVoid([&] {
        if (TQrvMainControl* c = control()) {
            c->WriteToLog(QStringLiteral("<getHintValue> resultHint = ") + c->resultHint());
            out(c, c->resultHint(), psListValue, mapdeck::kResultBufferSize);
        }
    });
}

MAPDECK_EXPORT bool setHintValues(const char* psListEmpl, int32_t pnMode) {
    return guarded(false, [&] {
        TQrvMainControl* c = control();
        // The order matters: c is tested before isBuilt is asked of it, and the list is converted
        // only when both hold.
        return c && c->isBuilt() && c->setHintValues(in(psListEmpl), pnMode);
    });
}

MAPDECK_EXPORT bool getLayerList(char* strOutListValue) {
    return guarded(false, [&] {
        TQrvMainControl* c = control();
        if (!c)
            return false;
        QString text;
        const bool ok = c->getLayerList(text);
        // out stands first so that the buffer is written even when the operation answered false;
        // with ok in front, && would skip the copy.
        return out(c, text, strOutListValue, mapdeck::kListBufferSize) && ok;
    });
}

MAPDECK_EXPORT bool getFieldsList(const char* layerName, char* strOutListValue) {
    return guarded(false, [&] {
        TQrvMainControl* c = control();
        if (!c)
            return false;
        QString text;
        const bool ok = c->getFieldsList(in(layerName), text);
        return out(c, text, strOutListValue, mapdeck::kListBufferSize) && ok;
    });
}

// Asks for a built control, which the layer and field lists do not. When it is refused, the buffer
// is not written.
MAPDECK_EXPORT bool getCemeteryList(char* strListCemetery) {
    return guarded(false, [&] {
        TQrvMainControl* c = control();
        if (!c || !c->isBuilt())
            return false;
        QString text;
        const bool ok = c->getCemeteryList(text);
        return out(c, text, strListCemetery, mapdeck::kListBufferSize) && ok;
    });
}

MAPDECK_EXPORT bool getCemeteryFromIdEmpl(const char* idEmpl, char* cemeteryName, int32_t pnMode) {
    return guarded(false, [&] {
        TQrvMainControl* c = control();
        if (!c)
            return false;
        QString code;
        const bool ok = c->getCemeteryFromIdEmpl(in(idEmpl), pnMode, code);
        // An overflow has already emptied the buffer, but a conversion that threw has not touched
        // it. Copying an empty text covers both cases, so the host never reads an old name beside
        // a false.
        if (!out(c, code, cemeteryName, mapdeck::kResultBufferSize)) {
            out(c, QString(), cemeteryName, mapdeck::kResultBufferSize);
            return false;
        }
        return ok;
    });
}
MAPDECK_EXPORT bool setCurrentCemetery(const char* name) {
    // && stops at a null control, so the name is converted and the operation called only when
    // there is one. The one-line exports below rely on the same order.
    return guarded(false, [&] { return control() && control()->setCurrentCemetery(in(name)); });
}
MAPDECK_EXPORT bool setCurrentCemeteryFromMnemo(const char* mnemo) {
    return guarded(false, [&] { return control() && control()->setCurrentCemeteryFromMnemo(in(mnemo)); });
}
MAPDECK_EXPORT bool setLayerActive(int32_t typeCode) {
    return guarded(false, [&] { return control() && control()->setLayerActive(typeCode); });
}

MAPDECK_EXPORT bool containsDecoupLayer() {
    return guarded(false, [] { return control() && control()->containsDecoup(); });
}

MAPDECK_EXPORT bool updateFieldBati() {
    return guarded(false, [] { return control() && control()->updateFieldBati(); });
}
// Gives 0 without a control or after a failure too, so 0 alone does not prove that a zone was
// checked.
MAPDECK_EXPORT int32_t getNbBadEmplInZone(const char* idCartoSubdiv, const char* idCartoSubdivKalmora) {
    return guarded(int32_t(0), [&] {
        TQrvMainControl* c = control();
        return c ? int32_t(c->getNbBadEmplInZone(in(idCartoSubdiv), in(idCartoSubdivKalmora))) : 0;
    });
}

// The second parameter is unnamed because it is not used, but it stays in the signature since the
// host passes it.
MAPDECK_EXPORT bool setUserRestrictedZones(const char* lstZone, int32_t) {
    return guarded(false, [&] {
        return control() && control()->setUserRestrictedZones(in(lstZone));
    });
}

MAPDECK_EXPORT void setUserRights(int32_t code) {
    guardedVoid([&] {
        if (TQrvMainControl* c = control())
            c->setUserRights(code);
    });
}

// ---- navigation (with the navigation issue)

#define MAPDECK_STEP(name)                                                                          \
    MAPDECK_EXPORT void name() {                                                                    \
        guardedVoid([] {                                                                            \
            if (TQrvMainControl* c = control())                                                     \
                c->name();                                                                          \
        });                                                                                         \
    }
// Each line defines an export that calls the control's method of the same name, here c->ZoomIn().
// The macro therefore suits only operations without parameters or result.
MAPDECK_STEP(ZoomIn)
MAPDECK_STEP(ZoomOut)
MAPDECK_STEP(MoveUp)
MAPDECK_STEP(MoveDown)
MAPDECK_STEP(MoveLeft)
MAPDECK_STEP(MoveRight)
MAPDECK_STEP(previousExtent)
MAPDECK_STEP(nextExtent)
#undef MAPDECK_STEP
MAPDECK_EXPORT bool isNextExtentAvailable() {
    return guarded(false, [] { return control() && control()->isNextExtentAvailable(); });
}
MAPDECK_EXPORT bool isPreviousEventAvalaible() {
    return guarded(false, [] { return control() && control()->isPreviousEventAvalaible(); });
}
MAPDECK_EXPORT void ZoomToEntity(bool withTerminal) {
    guardedVoid([&] {
        if (TQrvMainControl* c = control())
            c->ZoomToEntity(withTerminal);
    });
}

MAPDECK_EXPORT void ZoomToCemeteryLayer() {
    guardedVoid([] {
        if (TQrvMainControl* c = control())
            c->ZoomToCemeteryLayer();
    });
}

// ---- themes and display (with the themes issue)

MAPDECK_EXPORT bool affEmpl(const char* psListEmpl, const char* pnMode, bool showWindow,
                            int32_t displayCodeMode) {
    return guarded(false, [&] {
        TQrvMainControl* c = control();
        return c && c->affEmpl(in(psListEmpl), in(pnMode), showWindow, displayCodeMode);
    });
}
MAPDECK_EXPORT bool loadChart(int32_t pnType, int32_t pnLevel, int32_t pnChartMode) {
    return guarded(false, [&] {
        TQrvMainControl* c = control();
        return c ? c->loadChart(pnType, pnLevel, pnChartMode) : false;
    });
}
MAPDECK_EXPORT void loadAllCharts(int32_t idTheme) {
    guardedVoid([&] {
        if (TQrvMainControl* c = control())
            c->loadAllCharts(idTheme);
    });
}
MAPDECK_EXPORT void changeTheme(int32_t idTheme) {
    guardedVoid([&] {
        if (TQrvMainControl* c = control())
            c->changeTheme(idTheme);
    });
}

MAPDECK_EXPORT int32_t getThematique() {
    // The cast and the plain -1 have to give the lambda one return type, so both branches are
    // integers of the same kind.
    return guarded(int32_t(-1), [] { return control() ? int32_t(control()->getThematique()) : -1; });
}

MAPDECK_EXPORT void reinitThematique(int32_t pnTheme) {
    guardedVoid([&] {
        if (TQrvMainControl* c = control())
            c->reinitThematique(pnTheme);
    });
}
MAPDECK_EXPORT void setThmClass(int32_t pnTheme, int32_t pnValue, const char* operation) {
    guardedVoid([&] {
        if (TQrvMainControl* c = control())
            c->setThmClass(pnTheme, pnValue, in(operation));
    });
}
MAPDECK_EXPORT void reloadThmDuration() {
    guardedVoid([&] {
        if (TQrvMainControl* c = control())
            c->reloadThmDuration();
    });
}
// -1 means no control or a failure.
MAPDECK_EXPORT int32_t getChartColor(int32_t pnTheme, int32_t pnValue) {
    return guarded(int32_t(-1), [&] {
        TQrvMainControl* c = control();
        return c ? int32_t(c->getChartColor(pnTheme, pnValue)) : int32_t(-1);
    });
}
MAPDECK_EXPORT void setChartColor(int32_t pnTheme, int32_t pnValue, const char* color) {
    guardedVoid([&] {
        if (TQrvMainControl* c = control())
            c->setChartColor(pnTheme, pnValue, in(color));
    });
}
MAPDECK_EXPORT void visibilityLabel(bool isVisible) {
    guardedVoid([&] {
        // Asks for a built control, unlike the theme calls around it; before that the request is
        // dropped, not kept for later.
        if (TQrvMainControl* c = control(); c && c->isBuilt())
            c->visibilityLabel(isVisible);
    });
}
MAPDECK_EXPORT void setActive(int32_t typeActive) {
    guardedVoid([&] {
        if (TQrvMainControl* c = control())
            c->setActive(typeActive);
    });
}
MAPDECK_EXPORT void setControl(int32_t idButton, bool isVisible) {
    guardedVoid([&] {
        if (TQrvMainControl* c = control())
            c->setControl(idButton, isVisible);
    });
}

// -1 when there is no control or the call fails.
MAPDECK_EXPORT int32_t getClickedControl() {
    return guarded(int32_t(-1), [] { return control() ? int32_t(control()->getClickedControl()) : -1; });
}

// ---- index, routes, print and export

MAPDECK_EXPORT bool indexEmpl(const char* idCim) {
    return guarded(false, [&] { return control() && control()->indexEmpl(in(idCim)); });
}
MAPDECK_EXPORT void setIndexMode(int32_t indexedLayer) {
    guardedVoid([&] {
        if (TQrvMainControl* c = control())
            c->setIndexMode(indexedLayer);
    });
}
// The bool says only that the result text was copied whole. What the check found about the ids is
// in that text, not in the returned value.
MAPDECK_EXPORT bool validateIDCarto(const char* lstIds, char* strOutListValue, bool isIndexed,
                                    int32_t pnMode) {
    return guarded(false, [&] {
        TQrvMainControl* c = control();
        if (!c)
            return false;
        QString result;
        c->validateIDCarto(in(lstIds), isIndexed, pnMode, result);
        return out(c, result, strOutListValue, mapdeck::kResultBufferSize);
    });
}

MAPDECK_EXPORT bool calculateRoute(int32_t transpMode, const char* idCarto, bool withFlowDirection,
                                   int32_t nbType) {
    // Tested outside guarded so that the missing control can be announced. The lambda below relies
    // on this test and follows control() without another one.
    if (!control()) {
        noInstance("<calculateRoute>Pas d'instance de déclarée");
        return false;
    }
    return guarded(false, [&] {
        return control()->calculateRoute(transpMode, in(idCarto), withFlowDirection, nbType);
    });
}

MAPDECK_EXPORT void clearRoute() {
    guardedVoid([] {
        if (TQrvMainControl* c = control())
            c->clearRoute();
    });
}
MAPDECK_EXPORT void colorRoute(const char* color) {
    guardedVoid([&] {
        if (TQrvMainControl* c = control())
            c->colorRoute(in(color));
    });
}

// A list too long for the buffer still gives true: out empties the buffer and sends its notice, so
// the host has to look at the text and not at the result alone.
MAPDECK_EXPORT bool getlistPointsFromPath(int32_t maxPoints, char* points) {
    return guarded(false, [&] {
        TQrvMainControl* c = control();
        if (!c)
            return false;
        // True whenever the control exists, the list empty without a route.
        out(c, c->getlistPointsFromPath(maxPoints), points, mapdeck::kResultBufferSize);
        return true;
    });
}

MAPDECK_EXPORT bool printView(const char* filePath, int32_t imgWidth, int32_t imgHeight, int32_t imgDPI) {
    return guarded(false, [&] {
        TQrvMainControl* c = control();
        return c && c->printView(in(filePath), imgWidth, imgHeight, imgDPI);
    });
}
MAPDECK_EXPORT bool exportToImage(const char* filePath, int32_t imgWidth, int32_t imgHeight,
                                  int32_t borderWidth, char* strOutLocalisation, char* outWithMinimap,
                                  int32_t imgWidthMinimap, int32_t imgHeightMinimap) {
    return guarded(false, [&] {
        TQrvMainControl* c = control();
        if (!c)
            return false;
        QString where, withMini;
        // Fills both answers by reference. They are copied even when the export failed, so neither
        // buffer keeps a former content beside a false.
        const bool ok = c->exportToImage(in(filePath), imgWidth, imgHeight, borderWidth, where, withMini,
                                         imgWidthMinimap, imgHeightMinimap);
        // The two short answers always fit the host's buffers of the result size.
        out(c, where, strOutLocalisation, mapdeck::kResultBufferSize);
        out(c, withMini, outWithMinimap, mapdeck::kResultBufferSize);
        return ok;
    });
}

// ---- work zones and editing

MAPDECK_EXPORT void drawWorkMode(bool isEnable, int32_t id_T, int32_t accessCode,
                                 bool withEnableCancelButton) {
    guardedVoid([&] {
        if (TQrvMainControl* c = control())
            c->drawWorkMode(isEnable, id_T, accessCode, withEnableCancelButton);
    });
}
// Two buffers of kResultBufferSize bytes are expected. They are written only when the control
// answers true; on false they keep what they held. True does not depend on the copies, so a list
// that did not fit arrives empty.
MAPDECK_EXPORT bool getEmplForWorkZone(char* lstEmpl, char* lstEmplExcl) {
    return guarded(false, [&] {
        TQrvMainControl* c = control();
        if (!c)
            return false;
        // This local text hides the conversion function in() for the rest of the lambda, so a host
        // text could not be converted here under that name.
        QString in, excluded;
        if (!c->getEmplForWorkZone(in, excluded))
            return false;
        out(c, in, lstEmpl, mapdeck::kResultBufferSize);
        out(c, excluded, lstEmplExcl, mapdeck::kResultBufferSize);
        return true;
    });
}
MAPDECK_EXPORT bool deleteWorkZone(int32_t id_T) {
    return guarded(false, [&] { return control() && control()->deleteWorkZone(id_T); });
}
MAPDECK_EXPORT bool actualizeWorkCode(int32_t id_T, int32_t accessCode) {
    return guarded(false, [&] { return control() && control()->actualizeWorkCode(id_T, accessCode); });
}
// 0 also answers for a missing control or a failure.
MAPDECK_EXPORT int32_t getAccessCodeForWorkZone(int32_t id_T) {
    return guarded(int32_t(0), [&] {
        return control() ? int32_t(control()->getAccessCodeForWorkZone(id_T)) : 0;
    });
}
MAPDECK_EXPORT int32_t getNbWorkZoneForId(int32_t id_T) {
    return guarded(int32_t(0), [&] {
        return control() ? int32_t(control()->getNbWorkZoneForId(id_T)) : 0;
    });
}
// Uses -1 for no control or a failure, where the two calls above use 0.
MAPDECK_EXPORT int32_t getLastCodeWorkZone() {
    return guarded(int32_t(-1), [] {
        return control() ? int32_t(control()->getLastCodeWorkZone()) : -1;
    });
}
MAPDECK_EXPORT void setVisibleWorkToolBar(bool isVisible) {
    guardedVoid([&] {
        if (TQrvMainControl* c = control())
            c->setVisibleWorkToolBar(isVisible);
    });
}

// The result is the control's own answer about the exclusion, not the success of the copy. Without
// a control it is false and the buffer is not written.
MAPDECK_EXPORT bool getWorkExcludSelectionValues(char* strListValue) {
    return guarded(false, [&] {
        TQrvMainControl* c = control();
        if (!c)
            return false;
        QString value;
        const bool excluded = c->getWorkExcludSelectionValues(value);
        out(c, value, strListValue, mapdeck::kResultBufferSize);
        return excluded;
    });
}

// With no result to return, an overflow shows only as an empty list and the notice sent by out.
// The two lists are copied separately, so one that is too long does not hold back the other.
MAPDECK_EXPORT void getWorkEditingSelectionValues(char* strListValueAdd, char* strListValueRemove) {
    guardedVoid([&] {
        TQrvMainControl* c = control();
        if (!c)
            return;
        QString added, removed;
        c->getWorkEditingSelectionValues(added, removed);
        out(c, added, strListValueAdd, mapdeck::kResultBufferSize);
        out(c, removed, strListValueRemove, mapdeck::kResultBufferSize);
    });
}

MAPDECK_EXPORT void editingMode(bool editOK) {
    guardedVoid([&] {
        if (TQrvMainControl* c = control())
            c->editingMode(editOK);
    });
}

// The missing control is announced before the guarded part, and the caller's buffer is then left
// unwritten.
MAPDECK_EXPORT void createNewEmpl(char* text) {
    if (!control()) {
        noInstance("Pas d'instance de déclarée");
        return;
    }
    guardedVoid([&] {
        TQrvMainControl* c = control();
        // The control is used without a test because it was checked at the top of the export. A
        // text that is too long leaves the buffer empty.
        out(c, c->createNewEmpl(), text, mapdeck::kResultBufferSize);
    });
}
