/*
 * Converts between in-memory values and the fields of fixed-size binary records, and raises the
 * French format errors. The Get and Put functions work in pairs at a byte offset: text is a length
 * byte followed by CP1252 bytes, numbers are little-endian on every host. None of them checks the
 * offset or grows the record, so the caller must pass one already sized for the whole field.
 */
#include "UEtaText_p.h"

#include "Cp1252.h"
#include "UReportError.h"

#include <QFile>
#include <QStringList>

#include <QtEndian>
#include <cstring>

namespace reportgen::eta {

// The adjective agrees with the record's noun.
[[noreturn]] void Truncated(const char* what) {
    const QString noun = QString::fromUtf8(what);
    // The match is exact: a feminine noun absent from this list gets "incomplet".
    static const QStringList feminine = {QStringLiteral("bande"), QStringLiteral("section"),
                                         QStringLiteral("page"), QStringLiteral("condition"),
                                         QStringLiteral("image intégrée")};
    throw EEtaFormatError(QStringLiteral("Fichier d'état tronqué : %1 %2.")
                              .arg(noun, feminine.contains(noun) ? QStringLiteral("incomplète")
                                                                 : QStringLiteral("incomplet")));
}

[[noreturn]] void Damaged(const char* what) {
    throw EEtaFormatError(
        QStringLiteral("Fichier d'état endommagé : %1 illisible.").arg(QString::fromUtf8(what)));
}

// ok reports only the opening; a file shorter than size gives fewer bytes, so callers must check
// the length.
QByteArray ReadFilePrefix(const QString& path, qint64 size, bool* ok) {
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    if (!*ok)
        return {};
    return file.read(size);
}

QByteArray ToAnsi(const QString& text) {
    return rtl::toCp1252(text);
}

QString FromAnsi(const QByteArray& bytes) {
    return rtl::fromCp1252(bytes);
}

// Bytes beyond n are cut, and those of the field after the copied text keep their earlier content.
// The length must fit its single byte, so n may not exceed 255.
void PutShortBytes(QByteArray& record, int offset, int n, const QByteArray& bytes) {
    const int length = std::min<int>(n, bytes.size());
    record[offset] = static_cast<char>(length);
    std::memcpy(record.data() + offset + 1, bytes.constData(), length);
}

void PutShortText(QByteArray& record, int offset, int n, const QString& text) {
    PutShortBytes(record, offset, n, ToAnsi(text));
}

QByteArray GetShortBytes(const QByteArray& record, int offset, int n) {
    // The cast keeps a length of 200 from turning negative where char is signed; the bound then
    // reduces it to 50 in a 50-byte field, so a bad length cannot reach the next field.
    const int length = std::min<int>(n, static_cast<unsigned char>(record[offset]));
    return record.mid(offset + 1, length);
}

QString GetShortText(const QByteArray& record, int offset, int n) {
    return FromAnsi(GetShortBytes(record, offset, n));
}

float GetSingle(const QByteArray& record, int offset) {
    const quint32 bits = GetU32(record, offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void PutSingle(QByteArray& record, int offset, double value) {
    // Narrowing loses precision: 0.1 reads back as about 0.100000001.
    const float single = static_cast<float>(value);
    quint32 bits;
    std::memcpy(&bits, &single, sizeof bits);
    PutU32(record, offset, bits);
}

double GetDouble(const QByteArray& record, int offset) {
    const quint64 bits = qFromLittleEndian<quint64>(record.constData() + offset);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void PutDouble(QByteArray& record, int offset, double value) {
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian<quint64>(bits, record.data() + offset);
}

quint32 GetU32(const QByteArray& record, int offset) {
    return qFromLittleEndian<quint32>(record.constData() + offset);
}

void PutU32(QByteArray& record, int offset, quint32 value) {
    // 260 is stored as the bytes 04 01 00 00.
    qToLittleEndian<quint32>(value, record.data() + offset);
}

quint16 GetU16(const QByteArray& record, int offset) {
    return qFromLittleEndian<quint16>(record.constData() + offset);
}

void PutU16(QByteArray& record, int offset, quint16 value) {
    qToLittleEndian<quint16>(value, record.data() + offset);
}

} // namespace reportgen::eta
