#pragma once
// The floating tool bar "Outils" of the work mode: select, create, exclude and erase zones,
// validate (message 7034 to the host) and cancel (7035). A tool window owned by the host's
// window; each button first resets the tools, then sets the map's mode for its action. While
// the work is unrecorded, validation is possible only once a zone exists.

#include "WinMsg.h"

#include <QPointer>
#include <QWidget>

class QToolButton;

namespace gis {
class TGIS_ViewerWnd;
}

namespace mapdeck {

class WorkManager;

// What the tool bar asks of the map control, which implements it and outlives the bar.
class WorkToolsHost {
public:
    virtual int getNbWorkZoneForId(int id_T) = 0;
    virtual void leaveZoneEdit(bool revert) = 0;
    virtual void setExcludedZoneMode(bool b) = 0;
    virtual void setDrawWorkMode(bool b) = 0;
    virtual void setViewerMode(bool drawing) = 0;
    virtual bool deleteWorkZone() = 0;

protected:
    ~WorkToolsHost() = default;
};

class TfrmTools : public QWidget {
public:
    explicit TfrmTools(QWidget* owner);

    void initToolBar(gis::TGIS_ViewerWnd* theGIS, winmsg::HWND msg, winmsg::UINT WM,
                     winmsg::UINT WMClose, WorkToolsHost* theMainControl);
    void setWorkManager(WorkManager* manager) { workZone = manager; }
    void setEnableButtons(bool on);
    // Validation follows the zones while the work is unrecorded.
    void FormActivate();
    // Keeps the window over the map.
    void FormDeactivate();
    void resetTools();

    void tBtnSelectClick();
    void tBtnCreateClick();
    void tBtnExcludClick();
    void tBtnEraseClick();
    void TBtnValidateClick();
    void TBtnDeleteClick();

    QToolButton *tBtnSelect = nullptr, *tBtnCreate = nullptr, *tBtnExclud = nullptr,
                *tBtnErase = nullptr, *TBtnValidate = nullptr, *TBtnDelete = nullptr;

protected:
    bool event(QEvent* e) override;

private:
    QToolButton* addButton(int picture, const QString& hint, void (TfrmTools::*click)());

    QPointer<gis::TGIS_ViewerWnd> GIS;
    winmsg::HWND FMsgHandle = 0;
    winmsg::UINT WM_ValidateWorkZone = 7034;
    winmsg::UINT WM_TerminateWorkZone = 7035;
    WorkManager* workZone = nullptr;
    WorkToolsHost* mainControl = nullptr;
};

// The tool bar's pictures, by number (0 select, 1 create, 2 validate, 3 cancel, 4 erase,
// 5 exclude), 25 x 29 pixels.
QPixmap toolPicture(int number);

} // namespace mapdeck
