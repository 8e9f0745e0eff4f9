// Older record layouts of report files and the steps that bring each record to the current
// layout ("ETA260"). Every step takes the old record's bytes and returns a cleared record of the
// next layout filled field by field; a record of the wrong size throws EEtaFormatError. The
// reader chains them (UpgradeHeader, UpgradeObjet); the object steps and the last header step
// write a trace line.
#pragma once

#include <QByteArray>

namespace reportgen {

// Layout numbers that the reader knows (the number after "ETA" in the signature).
inline constexpr int kKnownLayouts[] = {200, 210, 220, 230, 240, 250, 260};
inline constexpr int kCurrentLayout = 260;

// Record sizes of one layout.
struct TLayoutSizes {
    int Header;
    int Page;
    int Section;
    int Band;
    int Objet;
    int Cond;
    int Test;
};

// True for 200, 210, ..., 260.
bool IsKnownLayout(int layout);
// Sizes of a layout from 200 to 260 and beyond (the current sizes past 260).
TLayoutSizes LayoutSizes(int layout);
// Object record size read for a layout (419, 418, 417 or 415).
int ObjetRecordSize(int layout);

QByteArray UpgradeHeader210To240(const QByteArray& old38);
QByteArray UpgradeHeader240To250(const QByteArray& old456);
QByteArray UpgradeHeader250To260(const QByteArray& old586);
QByteArray UpgradePage200To210(const QByteArray& old26);
QByteArray UpgradeBande220To230(const QByteArray& old61);
QByteArray UpgradeObjetTo220(const QByteArray& oldest415);
QByteArray UpgradeObjet220To230(const QByteArray& old415);
QByteArray UpgradeObjet230To240(const QByteArray& old417);
QByteArray UpgradeObjet240To260(const QByteArray& old418);

// The chains: a header read in its layout's size (38, 456 or 586 bytes) to 586 bytes; an object
// record read in its layout's size to 419 bytes; a page or band record to the current size.
QByteArray UpgradeHeader(const QByteArray& record, int layout);
QByteArray UpgradeObjet(const QByteArray& record, int layout);
QByteArray UpgradePage(const QByteArray& record, int layout);
QByteArray UpgradeBande(const QByteArray& record, int layout);

} // namespace reportgen
