/* soundkey32: the French phonetic key of a name.
 *
 * Callers load "soundkey32.so" by file name, look up `soundkey` and call it with the guard value
 * below. Texts are zero-terminated Windows-1252 bytes.
 *
 *   soundkey(input, output, exclusions, guard)
 *     input       the name, at most SOUNDKEY32_MAX_INPUT characters; upper-cased in place
 *                 ("a".."z" only) when a key is computed.
 *     output      receives the zero-terminated key; give SOUNDKEY32_BUFFER_SIZE bytes
 *                 (a key never needs more than the input's length plus 3 bytes).
 *     exclusions  items each ended by ";" (e.g. "MME ;"), removed from the name before the sound
 *                 rules; null is taken as an empty list.
 *     guard       must be SOUNDKEY32_GUARD.
 *   Result: the key's length (0 or more), or -1 when input or output is null, the guard differs or
 *   the input is longer than SOUNDKEY32_MAX_INPUT; on -1 nothing is written and the input is kept.
 *   The key is built in a local buffer and copied out at the end, so nothing is ever written past
 *   SOUNDKEY32_BUFFER_SIZE bytes of output. No state: calls may run on several threads at once.
 *
 *   WEP(ignored) returns 1 and does nothing (exit notification kept for older hosts).
 */
#ifndef SOUNDKEY32_H
#define SOUNDKEY32_H

#include <stdint.h>

/* The guard value shared by the library and its callers ("SK32" in ASCII). */
#define SOUNDKEY32_GUARD 0x534B3332
/* The size of the buffers that callers pass. */
#define SOUNDKEY32_BUFFER_SIZE 200
/* The longest input accepted. */
#define SOUNDKEY32_MAX_INPUT 197

#define SOUNDKEY32_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

SOUNDKEY32_API int32_t soundkey(char* input, char* output, const char* exclusions, int32_t guard);
SOUNDKEY32_API int32_t WEP(int32_t reserved);

/* The type to cast the looked-up symbol to. */
typedef int32_t (*soundkey_function)(char* input, char* output, const char* exclusions,
                                     int32_t guard);

#ifdef __cplusplus
}
#endif

#endif
