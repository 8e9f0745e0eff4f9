#pragma once
// The options object of dbupgrade (window colour, script-only mode, test mode) and the
// program's look for its forms.

#include <QtGlobal>

class QWidget;

namespace dbupgrade {

class TOptions {
public:
    TOptions();

    quint32 Color = 15726583;
    bool ScriptOnly = false;
    bool TestMode = false;

    // "Couleur" below the program's Options key, 15726583 when missing; nothing written back.
    void LoadFromRegistry();
    // Colour, centred on the screen, program icon, no maximise button, hints shown.
    void ApplyToForm(QWidget* form) const;
};

extern TOptions* Options;

} // namespace dbupgrade
