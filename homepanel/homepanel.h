/*
 * Gives a host the panel's functions under plain C names, so they can be looked up in the loaded
 * library without C++ name mangling. The panel is created in one of two ways: CreateMainMenu takes
 * a connection text and a window to notify, CreateDovarisMainMenu takes a notify and a request
 * function, each with its own data pointer. The setters adjust the panel and FreeMainMenu closes
 * the sequence. A host may set the offered IDs between InitializeMainMenu and the create call.
 */
#pragma once
// homepanel.so, the host's launcher panel: the exports a host loads by name. Texts are
// zero-terminated Windows-1252; flag arguments count by their low byte only. Window handles
// come from platform/winmsg. No export lets an error out: failures are traced.

#include <stdint.h>

#include "WinMsg.h"

#define HOMEPANEL_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*HomepanelNotifyFn)(void* data, const char* eventName, int32_t wParam,
                                  int32_t lParam);
// No length and no release call go with the answer, so its bytes stay the host's and must still
// stand after the function returns.
typedef const char* (*HomepanelRequestFn)(void* data, const char* command, const char* argument);

HOMEPANEL_EXPORT void InitializeMainMenu(void);
// The connection text is the quoted connection name followed by the user, as in "Menu test" AGENT.
HOMEPANEL_EXPORT void CreateMainMenu(HWND parentWindow, HWND notifyWindow, int32_t width,
                                     int32_t height, const char* connection);
HOMEPANEL_EXPORT void CreateDovarisMainMenu(HWND parentWindow, HomepanelNotifyFn notifyFn,
                                            void* notifyData, HomepanelRequestFn requestFn,
                                            void* requestData, int32_t width, int32_t height);
HOMEPANEL_EXPORT void FreeMainMenu(void);
HOMEPANEL_EXPORT void SetAvailableIDs(const char* ids);
HOMEPANEL_EXPORT void SetDisabledIDs(const char* ids);
HOMEPANEL_EXPORT void SetAuthorizations(int32_t mask);
HOMEPANEL_EXPORT void SetBadge(int32_t itemId, int32_t count);
HOMEPANEL_EXPORT void SetSize(int32_t width, int32_t height);
HOMEPANEL_EXPORT void SetEditMode(int32_t edit);
HOMEPANEL_EXPORT void SetColors(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4);
HOMEPANEL_EXPORT void ForceRepaint(void);
HOMEPANEL_EXPORT void SetFocus(void);
HOMEPANEL_EXPORT void SetUseMRO(int32_t use);
HOMEPANEL_EXPORT void SetUseMROFading(int32_t fading);
HOMEPANEL_EXPORT void SetCanCloseMROItem(int32_t canClose);
HOMEPANEL_EXPORT void SetUseDblClickToSelect(int32_t dblClick);
HOMEPANEL_EXPORT void SwitchMRO(int32_t animate);
HOMEPANEL_EXPORT void AddMROItem(HWND window, HWND secondWindow, int32_t id, const char* caption);
HOMEPANEL_EXPORT void RemoveMROItem(int32_t id);
HOMEPANEL_EXPORT void MROSwitchFinished(void);
HOMEPANEL_EXPORT void SetAppHandle(HWND window);
HOMEPANEL_EXPORT void SetAutoDetectLanguageChanges(int32_t on);
HOMEPANEL_EXPORT void SetLanguageDirectory(const char* folder);
HOMEPANEL_EXPORT void SetLanguage(const char* language);
HOMEPANEL_EXPORT void Localize(void);

#ifdef __cplusplus
}
#endif
