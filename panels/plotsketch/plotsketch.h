// plotsketch.so: the schema of a grave or vault that a host embeds in its concession form.
// Texts are zero-terminated Windows-1252; flags count by their low byte only.
#pragma once

#include <stdint.h>

#ifndef KALMORA_WINMSG_TYPES
#define KALMORA_WINMSG_TYPES
typedef uintptr_t HWND;
typedef uintptr_t WPARAM;
// Signed, unlike WPARAM, so a negative value such as the cell code -1 keeps its sign on the way to
// the host.
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uint32_t UINT;
#endif

// C linkage keeps the exported names unmangled, so a host can resolve them by plain strings such
// as "CreateSchema"; default visibility keeps them exported even when the library is built with
// hidden symbols.
#define PLOTSKETCH_API extern "C" __attribute__((visibility("default")))

// Returns a positive id, or -1 when a blocked cell names no column; the new schema still has to be
// activated.
typedef int32_t (*CreateSchema_function)(HWND parent, HWND host, int32_t width, int32_t height,
                                         int32_t mode, int32_t vault, int32_t monument,
                                         int32_t aboveGround, const char* depths,
                                         const char* blocked, const char* otherType,
                                         int32_t crawlSpace);
// Returns 1 when the active schema changes, 0 when the id is already active or has been freed.
typedef int32_t (*SetActiveSchema_function)(int32_t id);
typedef void (*PsVoid_function)();
typedef void (*PsInt_function)(int32_t value);
typedef void (*PsInt2_function)(int32_t a, int32_t b);
typedef void (*PsInt3_function)(int32_t a, int32_t b, int32_t c);
typedef void (*PsText_function)(const char* text);
typedef void (*AddObject_function)(int32_t id, int32_t kind, int32_t column, int32_t level,
                                   int32_t rights, const char* text, const char* text2);
typedef void (*SetLabel_function)(int32_t first, const char* label, int32_t count);
typedef void (*Insert_function)(int32_t position, int32_t depth, const char* blocked);
typedef void (*SetMLParams_function)(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5,
                                     int32_t p6);
typedef void (*ExportToBmp_function)(const char* path, int32_t column, int32_t index);
