#pragma once
// The storage of callback mode: every read and write is a text request to the host's request
// callback, every notification a call of its notify callback. Texts cross in Windows-1252.
// An answer that cannot be read (a number that is none, a short line) is traced and that
// record or operation is dropped; nothing is thrown back to the host.

#include "UQVDeskArchiver.h"

#include <cstdint>

extern "C" {
typedef void (*THomepanelNotifyFn)(void* data, const char* eventName, int32_t wParam,
                                   int32_t lParam);
typedef const char* (*THomepanelRequestFn)(void* data, const char* command, const char* argument);
}

namespace homepanel {

class TQVDovarisArchiver : public TQVDeskArchiver {
public:
    TQVDovarisArchiver(THomepanelNotifyFn notifyFn, void* notifyData,
                       THomepanelRequestFn requestFn, void* requestData);

    bool Connect() override { return true; }
    void Disconnect() override {}
    bool IsReady() override { return Ready; }
    QString GetUserID() override;
    bool NotifiesFocus() override { return true; }
    void Notify(qint32 code, qint32 wParam, qint32 lParam) override;
    void LoadResourceItems(TResourceItems& items) override;
    void LoadProfiles(TProfiles& profiles) override;
    void SaveUserCurrentProfile(TProfile& profile) override;
    void LoadProfile(TProfile& profile) override;
    void DeleteProfile(TProfile& profile) override;
    void WriteProfileHeader(TProfile& profile) override;
    void EndSaveProfile(TProfile& profile) override;

    void SendNotification(const QString& eventName, qint32 wParam, qint32 lParam);
    QString Request(const QString& command, const QString& argument);

    static QString EventName(qint32 code);
    // The "saveProfile" argument: ID;owner;shared;caption;content, a field holding ";" or a
    // double quote put in double quotes as the answers are read.
    static QString SaveArgument(qint32 id, const QString& owner, bool shared,
                                const QString& caption, const QString& content);

private:
    THomepanelNotifyFn notifyFn_;
    void* notifyData_;
    THomepanelRequestFn requestFn_;
    void* requestData_;
    bool Ready = true;
};

} // namespace homepanel
