// TSummarypane: the host-facing object of the summary panel (one per library), with the panel it
// builds inside the host's parent window, the extra-tab height protocol and the library's trace.
#pragma once

#include "UResume.h"
#include "WinMsg.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace summarypane {

class TSummarypane {
public:
    TSummarypane();
    ~TSummarypane();
    void CreateResume(winmsg::HWND parent, winmsg::HWND host, qint32 background, bool commonGround);
    void SetSize(int width, int height);
    void ActivateExtraTab(int index);
    void RemoveLastExtraTab();

    int SavedHeight = 0;
    // Guarded: the host may destroy its window, and the panel with it, before FreeResume.
    QPointer<QWidget> Panel;
    QPointer<TResume> Control;
};

// Library state.
TSummarypane* Instance();
void SetInstance(TSummarypane* instance);
void Trace(const QString& text);
void LoadLibraryState();   // at load: pictures, trace switch
void UnloadLibraryState(); // at unload
QString TraceSwitchPath();
bool TraceOn();

} // namespace summarypane
