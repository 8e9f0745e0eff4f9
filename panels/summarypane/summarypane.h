// summarypane.so: the concession summary panel a host embeds in its concession form.
// Texts are zero-terminated Windows-1252; flags count by their low byte only.
#pragma once

#include <stdint.h>

#ifndef KALMORA_WINMSG_TYPES
#define KALMORA_WINMSG_TYPES
// The guard lets another header that defines the same macro supply these types first, so a source
// file that includes both gets them once.
typedef uintptr_t HWND;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uint32_t UINT;
#endif

// C linkage keeps the exported names unmangled, so a host can resolve "CreateResume" and the
// others as plain strings.
#define SUMMARYPANE_API extern "C" __attribute__((visibility("default")))

// A host casts the address it resolves to one of these types. The compiler cannot check that cast,
// so an exported function and its type here must change together.
typedef void (*CreateResume_function)(HWND parent, HWND host, int32_t width, int32_t height,
                                      int32_t background, int32_t commonGround);
typedef void (*Void_function)();
typedef void (*Size_function)(int32_t width, int32_t height);
typedef void (*Int_function)(int32_t value);
typedef void (*Text_function)(const char* text);
typedef void (*Capacities_function)(int32_t occupied, int32_t capacity);
typedef void (*AddHolder_function)(int32_t id, const char* first, const char* last,
                                   const char* maiden, const char* civility, int32_t sex,
                                   const char* detail, int32_t deceased, int32_t familyStatus);
typedef void (*AddInformation_function)(int32_t code, int32_t id, const char* title,
                                        const char* text, int32_t alert);
typedef void (*AddGrave_function)(int32_t id, const char* codification, int32_t openButton,
                                  const char* photo, const char* depths, int32_t aboveGround,
                                  int32_t crawlSpace);
// graveId names a grave by the id given to AddGrave: the host test adds grave 20, then person 21
// with graveId 20.
typedef void (*AddDead_function)(int32_t graveId, int32_t id, const char* first, const char* last,
                                 const char* maiden, const char* civility, int32_t sex,
                                 const char* date, int32_t containerType, int32_t column,
                                 int32_t level, int32_t familyStatus);
typedef void (*AddSeparator_function)(uint32_t listKind, const char* caption, int32_t graveId);
typedef void (*ShowAddButton_function)(uint32_t listKind, int32_t flag);
// Both getters the host test calls before CreateResume, GetExtraTabIndex and GetExtraTabColor,
// answer -1 there.
typedef int32_t (*Getter_function)();
