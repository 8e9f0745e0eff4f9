#pragma once
// plandesk.so, the plan editor a host loads by file name. Every export is extern "C"; texts in
// and out are zero-terminated Windows-1252 bytes; booleans are 32-bit (1 true, 0 false) except
// initMap's `connected`, read as one byte. Calls run on the host's user-interface thread.
//
// Buffers the host provides (OnSelectEmpl, getErrorMessage) receive at most
// PLANDESK_MAX_TEXT bytes plus the terminating zero: a longer text is cut there, so a buffer of
// PLANDESK_MAX_TEXT + 1 bytes always suffices.
//
// Rows of new plots (createNewEmpl, createNewEmpl3): the function returns the address of the
// first of n string pointers; the block that holds them starts 8 bytes earlier with a 32-bit
// reference count (1) and a 32-bit element count (n), so the count is the 32-bit word just
// before element 0. Each row is "DECOUP1;RANG;DECOUP2;DECOUP3;DECOUP4;DECOUP5;;NOM_EMPL;ID_CARTO".
// Null when there are no rows. The library never frees them: the host releases each string and
// then the block with PlandeskFreeRows (or, for the first three strings only, FreeNewEmpl3).

#include <stdint.h>

#define PLANDESK_MAX_TEXT 255

#ifdef __cplusplus
extern "C" {
#endif

typedef uintptr_t PLANDESK_HWND;

int32_t initMap(PLANDESK_HWND parent, PLANDESK_HWND msgHandle, uint8_t connected, int32_t width, int32_t height,
                int32_t left, int32_t top);
int32_t loadMap(const char* configuration);
void setSize(int32_t width, int32_t height, int32_t left, int32_t top);
void SetLanguageDirectory(const char* folder);
void SetLanguage(const char* language);
void menuAPropos(void);
void menuDeselectionnerTout(void);
void menuCadrer(void);
void menuSupprimer(void);
void menuThmStandard(void);
void menuThmStandardEtiq(void);
void menuCalques(void);
void menuBarreOutils(void);
void menuBarreOutilsExpert(void);
void menuInspecteur(void);
void menuAnomalies(void);
void menuCapture(void);
void menuOuvrir(void);
void menuAide(void);
int32_t IsMenuEnable(int32_t command);
int32_t IsMenuChecked(int32_t command);
int32_t OnCloseMenu(void);
int32_t OnSelectEmpl(char* buffer);
int32_t getErrorMessage(char* buffer);
int32_t canCloseMap(void);
// Exported as "close"; the C name differs so that hosts may include <unistd.h>.
void plandesk_close(void) __asm__("close");
char** createNewEmpl(void);
void setUserRights(int32_t code);
int32_t setUserRestrictedZones(const char* zones, int32_t count);
void createNewEmpl2(char*** array);
char** createNewEmpl3(int32_t n);
void FreeNewEmpl3(char** array);
// Releases every string of a rows array and the array itself (null is ignored).
void PlandeskFreeRows(char** array);

#ifdef __cplusplus
}
#endif
