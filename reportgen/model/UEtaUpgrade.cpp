/*
 * Rewrites header, page, band and object records of older report layouts into the current one,
 * byte range by byte range. LayoutSizes tells how many bytes a record has in its layout, and a
 * chain then takes those bytes with the layout number and runs just the steps that lie above it.
 * Each step checks the size before anything else, because the copying has no bounds of its own.
 * Where the form changes, the step fills a zeroed record, so whatever the old layout lacks reads
 * as zero.
 */
#include "UEtaUpgrade.h"

#include "UEtaText_p.h"
#include "UReportError.h"
#include "UReportServices.h"

#include <algorithm>
#include <cstring>

namespace reportgen {

using namespace eta;

namespace {

void RequireSize(const QByteArray& record, int size, const char* what) {
    if (record.size() != size)
        throw EEtaFormatError(QStringLiteral("Enregistrement %1 de taille incorrecte (%2 octets au "
                                             "lieu de %3).")
                                  .arg(QLatin1String(what))
                                  .arg(record.size())
                                  .arg(size));
}

// memcpy checks no bounds: the ranges passed in rely on RequireSize having accepted the source and
// on the size the target was created with.
void CopyBytes(QByteArray& target, int to, const QByteArray& source, int from, int count) {
    std::memcpy(target.data() + to, source.constData() + from, count);
}

// Goes through the length byte instead of copying n + 1 raw bytes, so a length above n is cut to n
// and stray bytes behind the text are dropped.
void CopyShort(QByteArray& target, int to, const QByteArray& source, int from, int n) {
    PutShortBytes(target, to, n, GetShortBytes(source, from, n));
}

// The fields that the 415-byte and later object layouts share at offsets 0 to 409.
void CopyObjetCommon(QByteArray& target, const QByteArray& source) {
    // A short text takes n + 1 bytes, which gives the boundaries: 1 + 33 = 34, 34 + 33 = 67, 67 +
    // 33 = 100 and 154 + 256 = 410, where the layouts begin to differ.
    CopyBytes(target, 0, source, 0, 1);
    CopyShort(target, 1, source, 1, 32);
    CopyShort(target, 34, source, 34, 32);
    CopyShort(target, 67, source, 67, 32);
    CopyBytes(target, 100, source, 100, 154 - 100);
    CopyShort(target, 154, source, 154, 255);
}

} // namespace

bool IsKnownLayout(int layout) {
    return std::find(std::begin(kKnownLayouts), std::end(kKnownLayouts), layout) !=
           std::end(kKnownLayouts);
}

int ObjetRecordSize(int layout) {
    if (layout >= 260)
        return 419;
    // Layout 250 lands here too: it kept the 418-byte object of 240.
    if (layout >= 240)
        return 418;
    if (layout >= 230)
        return 417;
    return 415;
}

TLayoutSizes LayoutSizes(int layout) {
    // Starts from the current sizes and overwrites them for older layouts, so the header tests
    // must keep this order: 210 sets 456, then 38, and ends with page 35, band 61 and object 415.
    TLayoutSizes sizes{586, 35, 165, 64, ObjetRecordSize(layout), 647, 387};
    if (layout < 250)
        sizes.Header = 456;
    if (layout < 220)
        sizes.Header = 38;
    if (layout < 210)
        sizes.Page = 26;
    if (layout < 230)
        sizes.Band = 61;
    return sizes;
}

QByteArray UpgradeHeader210To240(const QByteArray& old) {
    RequireSize(old, 38, "d'en-tête");
    QByteArray record(456, '\0');
    CopyShort(record, 0, old, 0, 6);
    CopyBytes(record, 8, old, 8, 37 - 8);
    return record;
}

QByteArray UpgradeHeader240To250(const QByteArray& old) {
    RequireSize(old, 456, "d'en-tête");
    QByteArray record(586, '\0');
    CopyBytes(record, 0, old, 0, 456);
    return record;
}

QByteArray UpgradeHeader250To260(const QByteArray& old) {
    RequireSize(old, 586, "d'en-tête");
    Trace(QStringLiteral("Conversion Entete 250 -> 260"));
    return old;
}

QByteArray UpgradePage200To210(const QByteArray& old) {
    RequireSize(old, 26, "de page");
    QByteArray record(35, '\0');
    PutU8(record, 0, 0);
    CopyBytes(record, 1, old, 0, 1);   // orientation
    CopyBytes(record, 2, old, 1, 8);   // paper width and height
    // Offsets 10 to 17 have no source in the 26 old bytes (1 + 8 + 16 + 1) and stay zero.
    CopyBytes(record, 18, old, 9, 16); // top, bottom, left, right margins
    CopyBytes(record, 34, old, 25, 1); // sections
    return record;
}

QByteArray UpgradeBande220To230(const QByteArray& old) {
    RequireSize(old, 61, "de bande");
    QByteArray record(64, '\0');
    CopyShort(record, 0, old, 0, 32);
    CopyBytes(record, 33, old, 33, 60 - 33);
    // The single old byte 60 sets both fields that replace it, while new offsets 60 and 63 stay
    // zero.
    record[61] = old[60];
    record[62] = old[60];
    return record;
}

QByteArray UpgradeObjetTo220(const QByteArray& old) {
    RequireSize(old, 415, "d'objet");
    Trace(QStringLiteral("Conversion Objet -> 220"));
    QByteArray record(415, '\0');
    // The oldest layout marks linked RTF documents by the picture source 255.
    PutU8(record, 0, GetU8(old, 146) == 255 ? 1 : 0);
    // The new leading byte moves the fields up by one: old 0, 33, 66 and 99 become 1, 34, 67 and
    // 100. Old byte 151 is not carried over, so offsets agree again from 152 on and the size stays
    // 415.
    CopyShort(record, 1, old, 0, 32);
    CopyShort(record, 34, old, 33, 32);
    CopyShort(record, 67, old, 66, 32);
    CopyBytes(record, 100, old, 99, 151 - 99); // distance .. reduce only
    CopyBytes(record, 152, old, 152, 2);       // centre horizontally and vertically
    CopyShort(record, 154, old, 154, 255);
    CopyBytes(record, 410, old, 410, 5); // L and the condition count
    return record;
}

QByteArray UpgradeObjet220To230(const QByteArray& old) {
    RequireSize(old, 415, "d'objet");
    Trace(QStringLiteral("Conversion Objet 220-> 230"));
    QByteArray record(417, '\0');
    CopyObjetCommon(record, old);
    CopyBytes(record, 410, old, 410, 5);
    return record;
}

QByteArray UpgradeObjet230To240(const QByteArray& old) {
    RequireSize(old, 417, "d'objet");
    Trace(QStringLiteral("Conversion Objet 230-> 240"));
    QByteArray record(418, '\0');
    CopyObjetCommon(record, old);
    CopyBytes(record, 410, old, 410, 5);
    return record;
}

QByteArray UpgradeObjet240To260(const QByteArray& old) {
    RequireSize(old, 418, "d'objet");
    Trace(QStringLiteral("Conversion Objet 240-> 260"));
    QByteArray record(419, '\0');
    CopyObjetCommon(record, old);
    // Offset 410 is a new byte, so the eight old bytes 410 to 417 move to 411 to 418.
    PutU8(record, 410, 0);
    CopyBytes(record, 411, old, 410, 8); // L, conditions, scripts, text options, one line only
    return record;
}

QByteArray UpgradeHeader(const QByteArray& record, int layout) {
    // The tests are separate, not alternatives, so each step feeds the next: a header of layout
    // 210 goes 38, 456, 586 bytes. One of layout 260 skips them all and only has its size checked.
    QByteArray current = record;
    if (layout < 220)
        current = UpgradeHeader210To240(current);
    if (layout < 250)
        current = UpgradeHeader240To250(current);
    if (layout < 260)
        current = UpgradeHeader250To260(current);
    RequireSize(current, 586, "d'en-tête");
    return current;
}

QByteArray UpgradeObjet(const QByteArray& record, int layout) {
    // Layout 200 or 210 runs all four steps, 415, 415, 417, 418, 419 bytes; layout 250 runs just
    // the last one.
    QByteArray current = record;
    if (layout < 220)
        current = UpgradeObjetTo220(current);
    if (layout < 230)
        current = UpgradeObjet220To230(current);
    if (layout < 240)
        current = UpgradeObjet230To240(current);
    if (layout < 260)
        current = UpgradeObjet240To260(current);
    RequireSize(current, 419, "d'objet");
    return current;
}

QByteArray UpgradePage(const QByteArray& record, int layout) {
    return layout < 210 ? UpgradePage200To210(record) : record;
}

QByteArray UpgradeBande(const QByteArray& record, int layout) {
    return layout < 230 ? UpgradeBande220To230(record) : record;
}

} // namespace reportgen
