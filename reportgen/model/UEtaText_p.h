// Private helpers of the report file units: Windows-1252 conversion of the file's texts and the
// short-text fields (a length byte followed by n bytes), the format errors of a truncated or
// damaged record and the bounded file reads.
#pragma once

#include <QByteArray>
#include <QString>

namespace reportgen::eta {

// Throw EEtaFormatError naming the record ("bande", "image intégrée"...).
[[noreturn]] void Truncated(const char* what);
[[noreturn]] void Damaged(const char* what);
// The first size bytes of a file; ok tells whether it opened.
QByteArray ReadFilePrefix(const QString& path, qint64 size, bool* ok);

QByteArray ToAnsi(const QString& text);
QString FromAnsi(const QByteArray& bytes);

// Writes text as short text[n] at offset (n + 1 bytes): keeps its first n bytes.
void PutShortText(QByteArray& record, int offset, int n, const QString& text);
void PutShortBytes(QByteArray& record, int offset, int n, const QByteArray& bytes);
// Reads short text[n] at offset; a length byte above n reads n bytes.
QString GetShortText(const QByteArray& record, int offset, int n);
QByteArray GetShortBytes(const QByteArray& record, int offset, int n);

float GetSingle(const QByteArray& record, int offset);
void PutSingle(QByteArray& record, int offset, double value);
double GetDouble(const QByteArray& record, int offset);
void PutDouble(QByteArray& record, int offset, double value);
quint32 GetU32(const QByteArray& record, int offset);
void PutU32(QByteArray& record, int offset, quint32 value);
quint16 GetU16(const QByteArray& record, int offset);
void PutU16(QByteArray& record, int offset, quint16 value);
inline quint8 GetU8(const QByteArray& record, int offset) {
    return static_cast<quint8>(record[offset]);
}
inline void PutU8(QByteArray& record, int offset, quint8 value) {
    record[offset] = static_cast<char>(value);
}

} // namespace reportgen::eta
