// The host's window: an area that libraries build their panels in (its handle is the parent
// window handle given to the exports) and the log of every message the host's sink receives.
#pragma once

#include "HostLibrary.h"
#include "WinMsg.h"

#include <QMainWindow>

#include <functional>

class QPlainTextEdit;

namespace host {

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostWindow(const QString& libraryName, QWidget* parent = nullptr);
    ~HostWindow() override;

    QWidget* panelArea() const { return m_area; }
    winmsg::HWND parentHandle() const { return m_parent; }
    winmsg::HWND sinkHandle() const { return m_sink; }
    void log(const QString& line); // window and stdout
    QStringList geometryReport();

    // What the sink answers (0 by default); drivers may change it.
    std::function<winmsg::LRESULT(winmsg::UINT, winmsg::WPARAM, winmsg::LPARAM)> answer;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_area = nullptr;
    QPlainTextEdit* m_log = nullptr;
    winmsg::HWND m_parent = 0;
    winmsg::HWND m_sink = 0;
    bool m_fitted = false;
};

// Per-library code that creates the library's controls in the window (one driver unit each).
using PanelDriver = std::function<void(HostWindow& window, HostLibrary& library)>;
void addPanelDriver(const QString& libraryName, PanelDriver driver);
PanelDriver findPanelDriver(const QString& libraryName);

struct PanelDriverRegistrar {
    PanelDriverRegistrar(const QString& libraryName, PanelDriver driver) {
        addPanelDriver(libraryName, std::move(driver));
    }
};

} // namespace host
