/*
 * Declares the object that owns the model and the archiver by value or unique pointer and watches
 * its two widgets through QPointer. Accessors hand out borrowed pointers and references that stay
 * valid only as long as this object keeps what they refer to.
 */
#pragma once
// The controller behind every export: the storage of the chosen mode, the menu model and the
// menu control in a borderless panel inside the host's window, the offered and disabled item
// numbers and the rights mask.

#include "UMenuModel.h"
#include "UQVDovarisArchiver.h"
#include "WinMsg.h"

#include <QPointer>
#include <QStringList>
#include <memory>

class QWidget;

namespace homepanel {

class TGraphMenu;
class TMenuCache;
class TQVDeskArchiver;

class THomepanel : public TMenuContext {
public:
    THomepanel();
    // Defined in the source file, where TMenuCache is complete; the unique pointer to it could not
    // be destroyed with the forward declaration alone.
    ~THomepanel() override;

    // TMenuContext
    QString GetUserID() override;
    bool IsAvailableID(qint32 id) override;
    bool IsDisabledID(qint32 id) override;
    int IconSize() override { return FIconSize; }

    void InitializeArchiver(const QString& connection, HWND notifyWindow);
    void InitializeDovarisArchiver(THomepanelNotifyFn notifyFn, void* notifyData,
                                   THomepanelRequestFn requestFn, void* requestData);
    void CreateMainMenu(HWND parentWindow);
    void InitializeMenu();
    void ReInitializeMenu();
    void LoadProfile(TProfile* profile);
    void SaveCurrentProfile();
    void SaveUserCurrentProfile();
    void DeleteProfile(TProfile* profile);
    void SetIconSize(int size);
    void SetBadge(qint32 itemId, qint32 count);
    void SetEditMode(bool edit);
    void SetAvailableIDs(const QString& ids);
    void SetDisabledIDs(const QString& ids);
    void SetSize(int width, int height);
    void Notify(qint32 code, qint32 wParam, qint32 lParam);

    bool HasRight(qint32 bits) const;
    int AvailableIDCount() const { return int(FAvailableIDs.size()); }
    bool IsArchiverReady();
    bool Initialized() const { return FInitialized; }

    // Null until one of the two initialize calls has run. The next such call destroys the object,
    // so the pointer should not be kept.
    TQVDeskArchiver* Archiver() const { return FArchiver.get(); }
    TGraphMenu* Menu() const { return FMenu; }
    QWidget* Panel() const { return FPanel; }
    TResourceItems& ResourceItems() { return FResourceItems; }
    TProfiles& Profiles() { return FProfiles; }
    TProfile* CurrentProfile() const { return FCurrentProfile; }

    qint32 Rights = 0;
    HWND AppHandle = 0;

private:
    static QStringList idList(const QString& ids);

    // The panel lies inside the host's widget and may be destroyed with it; QPointer then turns
    // null, which the methods test for.
    QPointer<QWidget> FPanel;
    std::unique_ptr<TQVDeskArchiver> FArchiver;
    QPointer<TGraphMenu> FMenu;
    TResourceItems FResourceItems;
    TProfiles FProfiles;
    // Not owned: it points into FProfiles or is null.
    TProfile* FCurrentProfile = nullptr;
    QStringList FAvailableIDs;
    QStringList FDisabledIDs;
    bool FInitialized = false;
    // Stays 0 until the first valid size arrives.
    int FIconSize = 0;
    std::unique_ptr<TMenuCache> FMenuCache;
};

} // namespace homepanel
