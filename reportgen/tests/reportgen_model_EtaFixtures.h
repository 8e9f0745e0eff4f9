// Report files of every layout, built byte by byte from the record tables of the file format
// (independently of the writer under test), and the values a reader must find in them.
#pragma once

#include <QByteArray>
#include <QString>

namespace fixtures {

// A small byte record with little-endian writers.
class Rec {
public:
    explicit Rec(int size) : bytes(size, '\0') {}
    Rec& u8(int at, int v);
    Rec& u16(int at, int v);
    Rec& u32(int at, quint32 v);
    Rec& f32(int at, float v);
    Rec& f64(int at, double v);
    // short text[n]: length byte then the Windows-1252 bytes (given here already as bytes).
    Rec& str(int at, int n, const QByteArray& text);
    QByteArray bytes;
};

QByteArray Zlib(const QByteArray& data);

// The sample report in the given layout (200, 210, ..., 260):
// - page 1: portrait A4, margins 1.5/1.2/1.0/0.8 (top, bottom, left, right); sections
//   "En-Tête" (kind 0, one band "Haut" 2.5 cm), "Liste" (kind 2, list "Defunts", one break level,
//   bands "Début" 1.0 cm with page break before, "Ligne" 0.75 cm repeating to the page end) and
//   "Pied de page" (kind 3, band "Bas" 1.25 cm, red double top border);
// - page 2 (layouts from 210): a hidden landscape label sheet, labels 7.0 × 3.5 cm, with one
//   normal section "Corps" and one band "Etiquette" 3.5 cm;
// - objects: "Titre" text (RTF with a merge field, a condition of two tests; in layouts from 240
//   text options 3 and one line only); "Annexe" a linked RTF document (oldest layouts: picture
//   source 255); "Photo" an image field object (source 0, field "Defunts::Photo", stretch and
//   keep proportions); from 220 "Code" a bar code (kind 2, EAN13, field "NumEmpl"); from 240
//   "Calcul" a script holder (kind 3) with two scripts, the second protected by "secret";
//   from 250 "Logo" an embedded picture (identifier "../Logo" to test the extraction name);
// - one global condition "Masquer pied" with one test;
// - header: owner code "CIM", creation 45000.25, save 45001.5; from 220 title "Registre",
//   author "Mairie", version "1.2", comment "Commentaire é"; from 250 global list "Defunts" and
//   the reset flag on.
// logoFile: the stored file field of "Logo".
QByteArray SampleReport(int layout, const QByteArray& logoFile = "C:\\Temp\\logo.bmp");

// A current-layout report holding one object of every kind on one band: text, linked RTF
// document, bar code (Code 39), script holder, image from a field, from a linked file and
// embedded, an empty embedded picture, an image bound to an RTF field, a bar code carrying the
// image flag and a kind number no unit knows. logoFile and emptyFile: the stored file fields of
// the two embedded pictures ("Logo" and "Vide"), so that a reader's extraction paths can be
// written back byte for byte.
QByteArray EveryKindReport(const QByteArray& logoFile, const QByteArray& emptyFile);

// The embedded picture's bytes of "Logo".
QByteArray LogoBytes();

// The RTF text of "Titre".
QByteArray TitreRtf();

} // namespace fixtures
