/*
 * Serves the launcher panel with its trace log, version text, search folding and shortcut keys.
 * Trace output goes through one log object behind a single on/off flag. ShortcutKey encodes the
 * text once and hands the same bytes to three hashes, whose results it joins as 32 hex digits, one
 * to nine decimal digits and 4 hex digits; changing the case, order or padding of a part would
 * give existing shortcuts different keys.
 */
#include "UMenuSupport.h"

#include "Cp1252.h"
#include "ULog.h"

// Has to stand before the md5.h include, which reads it.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/md5.h>

#include <QFile>
#include <array>

#ifndef HOMEPANEL_VERSION
#define HOMEPANEL_VERSION "1.0.0.0"
#endif

namespace homepanel {

namespace {

// The log is built on first use, which may be ClearTraceLog or TraceDepth even while tracing is
// off.
commun::TLog& traceLog() {
    static commun::TLog log(QStringLiteral("homepanel.log"),
                            commun::TLogFormat{commun::TIndentStyle::Dashes, false,
                                               QStringLiteral(" "), true});
    return log;
}

bool traceOn = false;

// The reflected table of the polynomial A001, indexed by the byte alone.
std::array<quint16, 256> makeTable() {
    std::array<quint16, 256> t{};
    for (int i = 0; i < 256; ++i) {
        quint16 c = quint16(i);
        // Index 1 runs through A001, F001, D801 and so on, ending as C0C1.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? quint16((c >> 1) ^ 0xA001) : quint16(c >> 1);
        t[size_t(i)] = c;
    }
    return t;
}

} // namespace

void SetTraceEnabled(bool on) { traceOn = on; }
bool TraceEnabled() { return traceOn; }
void ClearTraceLog() { traceLog().Clear(); }
int TraceDepth() { return traceLog().Depth(); }

void Trace(const QString& text) {
    if (!traceOn)
        return;
    try {
        traceLog().Write(text);
    } catch (...) {
        // the panel goes on without its trace
    }
}

QString VersionText() {
    const QStringList parts = QString::fromLatin1(HOMEPANEL_VERSION).split(QLatin1Char('.'));
    if (parts.size() != 4)
        return QStringLiteral("?");
    return QStringLiteral("homepanel version : %1.%2.%3 (%4)")
        .arg(parts[0], parts[1], parts[2], parts[3]);
}

QString RemoveAccents(const QString& text) {
    const QString folded = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(folded.size());
    // "Été n°2" becomes "Ete n2"; case is kept.
    for (const QChar c : folded)
        if (c.isLetterOrNumber() || c == QLatin1Char(' '))
            out.append(c);
    return out;
}

QString ElfHashText(const QByteArray& bytes) {
    quint32 h = 0;
    for (const char ch : bytes) {
        // The top four bits are folded back and cleared each round, so h stays below 2^28: "A"
        // gives 65, "AB" gives 65 * 16 + 66 = 1106.
        h = (h << 4) + quint8(ch);
        const quint32 g = h & 0xF0000000u;
        if (g != 0)
            h ^= g >> 24;
        h &= ~g;
    }
    return QString::number(h);
}

QString Md5Hex(const QByteArray& bytes) {
    CryptoPP::Weak1::MD5 md5;
    std::array<CryptoPP::byte, CryptoPP::Weak1::MD5::DIGESTSIZE> digest{};
    md5.CalculateDigest(digest.data(), reinterpret_cast<const CryptoPP::byte*>(bytes.constData()),
                        size_t(bytes.size()));
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest.data()), int(digest.size()))
            .toHex()
            .toUpper());
}

QString TableHashHex(const QByteArray& bytes) {
    static const std::array<quint16, 256> table = makeTable();
    quint16 v = 0;
    for (const char ch : bytes)
        v = quint16((v >> 8) ^ table[quint8(ch)] ^ (v & 0xFF));
    return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper();
}

QString ShortcutKey(const QString& target, const QString& params) {
    const QByteArray bytes = rtl::toCp1252(target + params);
    return Md5Hex(bytes) + ElfHashText(bytes) + TableHashHex(bytes);
}

} // namespace homepanel
