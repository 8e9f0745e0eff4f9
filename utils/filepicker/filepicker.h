/* filepicker: a file selection dialog for hosts that load "filepicker.so" by file name.
 *
 *   Select(folder, filter, result)
 *     Shows the modal dialog on the folder (the process's current folder when the text is empty,
 *     written back into the buffer) with the filter pairs "label|mask|label|mask" ("Tous les
 *     fichiers (*.*)|*.*" when empty, written back). The full path of the file selected when the
 *     dialog closed goes into result (empty when none), whichever button closed it. Returns 1
 *     after "Sélectionner", 0 after "Annuler".
 *
 * Texts are zero-terminated Windows-1252 bytes. The folder and result buffers must hold
 * FILEPICKER_MAX_PATH bytes, the filter buffer at least FILEPICKER_MIN_FILTER: a path that
 * would not fit is not written (the buffer is left empty and the result is 0). A host without a
 * Qt application gets 0 and nothing written. Each call frees its dialog before it returns.
 */
#ifndef FILEPICKER_H
#define FILEPICKER_H

#include <stdint.h>

#define FILEPICKER_API __attribute__((visibility("default")))
#define FILEPICKER_MAX_PATH 4096
#define FILEPICKER_MIN_FILTER 28

#ifdef __cplusplus
extern "C" {
#endif

FILEPICKER_API int32_t Select(char* folder, char* filter, char* result);

typedef int32_t (*Select_function)(char* folder, char* filter, char* result);

#ifdef __cplusplus
}
#endif

#endif
