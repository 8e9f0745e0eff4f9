/*
 * Keeps the single localizer in a function-local pointer that is empty until CreatePanelLocalizer
 * fills it. A pointer obtained from PanelLocalizer dangles after the next create or free call.
 */
#include "UPanelLocalizer.h"

#include "UMenuSupport.h"

#include <memory>

namespace homepanel {

namespace {
std::unique_ptr<qvcarto::TLocalizer>& instance() {
    static std::unique_ptr<qvcarto::TLocalizer> localizer;
    return localizer;
}
} // namespace

qvcarto::TLocalizerOptions PanelLocalizerOptions() {
    qvcarto::TLocalizerOptions o;
    o.Trace = [](const QString& text) { Trace(text); };
    o.StartFolder = QStringLiteral("./Localization");
    o.TakeSystemLanguage = false;
    o.KeepOnlyFoundChoice = true;
    o.PanelWording = true;
    return o;
}

void CreatePanelLocalizer() {
    // On a repeated call the new object is built before the old one is destroyed.
    instance() = std::make_unique<qvcarto::TLocalizer>(PanelLocalizerOptions());
}

void FreePanelLocalizer() { instance().reset(); }

qvcarto::TLocalizer* PanelLocalizer() { return instance().get(); }

} // namespace homepanel
