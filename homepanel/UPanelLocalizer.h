#pragma once
// The panel's localizer: the map framework's, tracing through the panel's dashed trace, first
// checking "Localization" in the current folder without taking the system language as current,
// and taking a folder or a language only when its file exists. One object for the library,
// made and freed by the controller.

#include "QVLocalizer.h"

namespace homepanel {

qvcarto::TLocalizerOptions PanelLocalizerOptions();
void CreatePanelLocalizer();
void FreePanelLocalizer();
// None before the controller makes it.
qvcarto::TLocalizer* PanelLocalizer();

} // namespace homepanel
