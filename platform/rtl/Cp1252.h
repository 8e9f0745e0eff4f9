// Windows-1252 codec with its own table (Qt 6 has none).
// The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1
// controls of the same value and back, so every byte string survives a round trip.
// Characters with no byte become '?'.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace rtl {

QString fromCp1252(QByteArrayView bytes);
QString fromCp1252(const QByteArray& bytes);
QByteArray toCp1252(QStringView text);
// Same, and *ok is false when at least one character had to become '?'.
QByteArray toCp1252(QStringView text, bool* ok);

// The character of one byte, and the byte of one character (-1 when it has none).
char16_t cp1252ToUnicode(unsigned char byte);
int unicodeToCp1252(char16_t ch);
bool isCp1252Representable(QStringView text);

// A zero-terminated cp1252 text handed over an extern "C" boundary; nullptr reads as empty.
QString fromCp1252(const char* zeroTerminated);

// Copies text as zero-terminated cp1252 into a caller's buffer of bufferSize bytes.
// Returns false and writes nothing when buffer is null or text plus its zero does not fit.
bool copyToCp1252Buffer(QStringView text, char* buffer, qsizetype bufferSize);
// For the exports whose caller gives no size: writes text plus zero, the caller answers for room.
void copyToCp1252BufferUnchecked(QStringView text, char* buffer);

// Whether bytes are valid UTF-8 (so a cp1252 file is not decoded as UTF-8 by mistake).
bool isValidUtf8(QByteArrayView bytes);

} // namespace rtl
