/*
 * Builds the panel inside the host's window, puts the self-drawn control in it and keeps the two
 * the same size. While an extra tab is active the panel shrinks to the tab strip and the full
 * height waits in SavedHeight, which SetSize and ActivateExtraTab share. The unit also holds the
 * library's single instance pointer and its trace log, which LoadLibraryState switches on or off
 * at load.
 */
#include "USummarypane.h"

#include "ULog.h"

#include <QFileInfo>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

namespace summarypane {

namespace {

TSummarypane* g_instance = nullptr;
// Function-local: the library's load object may run before this unit's statics.
QString& switchPath() {
    static QString path;
    return path;
}

commun::TLog& traceLog() {
    static commun::TLog log(QStringLiteral("summarypane.log"),
                            commun::TLogFormat{commun::TIndentStyle::Dashes, false, QStringLiteral(" "), true});
    return log;
}

} // namespace

TSummarypane* Instance() {
    return g_instance;
}

void SetInstance(TSummarypane* instance) {
    g_instance = instance;
}

void Trace(const QString& text) {
    traceLog().Write(text); // never throws; a trace that cannot be written is lost
}

bool TraceOn() {
    return traceLog().Enabled();
}

QString TraceSwitchPath() {
    return switchPath();
}

void LoadLibraryState() {
    g_ClearType = true;
    LoadPictures();
    // Turns summarypane.log into summarypane.trc: chop removes the four characters of ".log". The
    // relative name resolves against the directory that is current at load.
    QString base = QStringLiteral("summarypane.log");
    base.chop(4);
    switchPath() = QFileInfo(base + QStringLiteral(".trc")).absoluteFilePath();
    // Forced on so that the switch path itself gets logged; after that the log stays on only if
    // that file exists.
    traceLog().SetEnabled(true);
    Trace(switchPath());
    traceLog().SetEnabled(QFileInfo::exists(switchPath()));
}

void UnloadLibraryState() {
    FreePictures();
    switchPath().clear();
}

TSummarypane::TSummarypane() {
    Trace(QStringLiteral(">TSummarypane.Create"));
    Trace(QStringLiteral("<TSummarypane.Create"));
}

TSummarypane::~TSummarypane() {
    // The control goes first because it is a child of the panel. If the host's window already took
    // them down, both pointers are null and delete does nothing.
    delete Control;
    Control = nullptr;
    delete Panel;
    Panel = nullptr;
}

void TSummarypane::CreateResume(winmsg::HWND parent, winmsg::HWND host, qint32 background,
                                bool commonGround) {
    Trace(QStringLiteral(">TSummarypane.CreateResume"));
    Panel = new QWidget(winmsg::WidgetFromHandle(parent));
    Panel->setObjectName(QStringLiteral("SummaryPanel"));
    QPalette pal = Panel->palette();
    pal.setColor(QPalette::Window, ColorOf(background));
    Panel->setPalette(pal);
    Panel->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(0, 0, 0, 0);
    Control = new TResume(Panel);
    Control->setObjectName(QStringLiteral("Resume"));
    layout->addWidget(Control);
    Control->SetHostWindow(host);
    Control->SetBackgroundColor(background);
    Control->SetCommonGround(commonGround);
    Panel->show();
    Trace(QStringLiteral("<TSummarypane.CreateResume"));
}

void TSummarypane::SetSize(int width, int height) {
    if (!Panel)
        return;
    if (Control->ActiveExtraTab() < 0) {
        Panel->setGeometry(0, 0, width, height);
    } else {
        SavedHeight = height;
        Panel->setGeometry(0, 0, width, Panel->height());
    }
    // The control follows at once, so that a layout asked right after sees the new size.
    Control->resize(Panel->size());
}

void TSummarypane::ActivateExtraTab(int index) {
    if (!Panel || index == Control->ActiveExtraTab())
        return;
    if (index == -1) {
        Panel->resize(Panel->width(), SavedHeight);
        Control->ActivateExtraTab(-1);
    } else {
        // Saved only when leaving the summary: going from tab 0 to tab 1 would otherwise replace a
        // full height of 400 with the strip's 35.
        if (Control->ActiveExtraTab() < 0)
            SavedHeight = Panel->height();
        Control->ActivateExtraTab(index);
        Panel->resize(Panel->width(), Control->TabStripBottom() + 5);
    }
    Control->resize(Panel->size());
    Control->DoLayout();
    Control->Repaint();
}

void TSummarypane::RemoveLastExtraTab() {
    const int count = int(Control->ExtraTabs().Captions.size());
    // Leaves the tab before it disappears, so that the full height comes back.
    if (count > 0 && Control->ActiveExtraTab() == count - 1)
        ActivateExtraTab(-1);
    Control->RemoveLastExtraTab();
}

} // namespace summarypane
