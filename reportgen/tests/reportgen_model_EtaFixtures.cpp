/*
 * Assembles complete report files in memory by appending fixed-size binary records and their
 * variable-length contents. Rec fills each record at explicit offsets, and the record builders
 * choose size and offsets from the layout number. The two public report builders then write the
 * header, the pages with their sections and bands, the objects with their contents and, in the
 * sample, a global condition. Nothing marks where a record begins, so the counts and lengths
 * stored in one record must agree with what is appended after it. Adding or removing a piece
 * therefore means updating the count in its parent.
 */
#include "reportgen_model_EtaFixtures.h"

#include <cstring>
#include <zlib.h>

// The records below name only the fields that differ from their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace fixtures {

// Keeps the low byte only, so values up to 255 fit. As in the other writers, the offset must lie
// within the size given to the constructor, and bytes not written stay zero.
Rec& Rec::u8(int at, int v) {
    bytes[at] = static_cast<char>(v);
    return *this;
}

Rec& Rec::u16(int at, int v) {
    bytes[at] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    return *this;
}

Rec& Rec::u32(int at, quint32 v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return *this;
}

// The float's bit pattern is copied out and written by shifts, which gives little-endian bytes
// whatever the byte order of the host.
Rec& Rec::f32(int at, float v) {
    quint32 bits;
    std::memcpy(&bits, &v, 4);
    return u32(at, bits);
}

Rec& Rec::f64(int at, double v) {
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i)
        bytes[at + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    return *this;
}

// Takes up n + 1 bytes of the record: the length, then room for n characters. Longer text is cut
// to n and shorter text leaves zeros behind it. So str(0, 6, "ETA260") writes 6 at offset 0 and
// the text at 1 to 6, and the next field can start at 7.
Rec& Rec::str(int at, int n, const QByteArray& text) {
    const int length = std::min<int>(n, text.size());
    bytes[at] = static_cast<char>(length);
    std::memcpy(bytes.data() + at + 1, text.constData(), length);
    return *this;
}

// compressBound gives the worst-case size for the buffer; compress2 then overwrites length with
// the size really used, and the result is shrunk to that.
QByteArray Zlib(const QByteArray& data) {
    uLongf length = compressBound(data.size());
    QByteArray out(static_cast<int>(length), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &length,
              reinterpret_cast<const Bytef*>(data.constData()), data.size(), Z_DEFAULT_COMPRESSION);
    out.resize(static_cast<int>(length));
    return out;
}

// 302 bytes: "BM", then 0, 7, 14 and so on modulo 256, which runs through every byte value. The
// result is the same on each call, so callers can take the size from one call and the data from
// another.
QByteArray LogoBytes() {
    QByteArray bytes("BM");
    for (int i = 0; i < 300; ++i)
        bytes += static_cast<char>(i * 7 % 256);
    return bytes;
}

// The accents are written as RTF hex escapes, so the text is pure ASCII and its byte count is its
// length.
QByteArray TitreRtf() {
    return "{\\rtf1\\ansi{\\field{\\*\\fldinst{MERGEFIELD \"[Nom]\" }}{Nom}} \\'e9t\\'e9}";
}

namespace {

// The object count has to follow the conditions in SampleReport: 3 objects at first, 4 from layout
// 220, 5 from 240 and 6 from 250. Likewise the second page is written only from 210.
QByteArray Header(int layout) {
    const int size = layout >= 250 ? 586 : layout >= 220 ? 456 : 38;
    const int pages = layout >= 210 ? 2 : 1;
    int objets = 3;
    if (layout >= 220)
        objets += 1;
    if (layout >= 240)
        objets += 1;
    if (layout >= 250)
        objets += 1;
    Rec r(size);
    r.str(0, 6, "ETA" + QByteArray::number(layout)).u8(7, 0).f64(8, 45000.25).f64(16, 45001.5);
    // The owner code is stored as three bare bytes, without the length byte that str would put in
    // front.
    std::memcpy(r.bytes.data() + 24, "CIM", 3);
    r.u8(32, pages).u16(33, objets).u16(35, 1);
    // The strings lie end to end: 37 + 101 = 138, 138 + 51 = 189, 189 + 11 = 200 and 200 + 256 =
    // 456, which is the whole size before layout 250. The list name and the flag then fill 456 to
    // 585.
    if (layout >= 220) {
        r.str(37, 100, "Registre").str(138, 50, "Mairie").str(189, 10, "1.2");
        r.str(200, 255, "Commentaire \xe9");
    }
    if (layout >= 250)
        r.str(456, 128, "Defunts").u8(585, 1);
    return r.bytes;
}

QByteArray Page(int layout, int mode, bool visible, int orientation, float w, float h, float lw,
                float lh, float top, float bottom, float left, float right, int sections) {
    // Layouts before 210 have no place for mode, visibility or label size, so those arguments are
    // ignored here.
    if (layout < 210) {
        Rec r(26);
        r.u8(0, orientation).f32(1, w).f32(5, h).f32(9, top).f32(13, bottom).f32(17, left);
        r.f32(21, right).u8(25, sections);
        return r.bytes;
    }
    Rec r(35);
    // Mode and visibility share one byte, with 128 added for a hidden page: the hidden label page
    // in mode 1 is stored as 129.
    r.u8(0, mode + (visible ? 0 : 128)).u8(1, orientation).f32(2, w).f32(6, h).f32(10, lw);
    r.f32(14, lh).f32(18, top).f32(22, bottom).f32(26, left).f32(30, right).u8(34, sections);
    return r.bytes;
}

// bands must equal the number of BandRec records appended right after this one.
QByteArray Section(const QByteArray& name, int kind, const QByteArray& list, int breaks,
                   int bands) {
    Rec r(165);
    r.str(0, 32, name).u8(33, kind).str(34, 128, list).u8(163, breaks).u8(164, bands);
    return r.bytes;
}

struct Band {
    QByteArray name;
    float height;
    int topStyle = 0;
    quint32 topColour = 0;
    bool fixed = false;
    bool breakable = false;
    bool repeat = false;
    bool pageBreak = false;
    bool noBreakFirst = false;
    bool odd = false;
};

// From layout 230 the repeat flag takes offset 60 and moves the page break to 61. In older layouts
// repeat, noBreakFirst and odd are dropped without notice.
QByteArray BandRec(int layout, const Band& b) {
    Rec r(layout < 230 ? 61 : 64);
    r.str(0, 32, b.name).f32(33, b.height).u8(37, b.topStyle).u32(41, b.topColour);
    r.u8(57, 1).u8(58, b.fixed).u8(59, b.breakable);
    if (layout < 230)
        return r.u8(60, b.pageBreak).bytes;
    return r.u8(60, b.repeat).u8(61, b.pageBreak).u8(62, b.noBreakFirst).u8(63, b.odd).bytes;
}

// Designated initialisers must follow the declaration order of these members, so moving one breaks
// the callers. length, conds and scripts announce what the caller appends after the record.
struct Objet {
    int kind = 0;
    QByteArray name, ident;
    QByteArray anchor = "Aucun";
    float distance = 0;
    int page = 0, section = 0, band = 0;
    float left = 0, top = 0, width = 0, height = 0;
    bool fixed = false, removeEmpty = true, visible = true;
    int leftStyle = 0;
    quint32 leftColour = 0;
    bool image = false;
    int source = 0;
    bool autoSize = false, stretch = false, keep = false, sameScale = false, reduce = false;
    bool centreH = false, centreV = false;
    QByteArray file;
    quint32 length = 0;
    int conds = 0, scripts = 0, options = 0;
    bool oneLine = false;
};

// The fields that the 415-byte (220) and later layouts place at offsets 0 to 409.
void Common(Rec& r, const Objet& o) {
    // sameScale is left out because only layout 260 stores it, and length and the counts because
    // their offsets differ between layouts.
    r.u8(0, o.kind).str(1, 32, o.name).str(34, 32, o.ident).str(67, 32, o.anchor);
    r.f32(100, o.distance).u8(104, o.page).u8(105, o.section).u8(106, o.band);
    r.f32(107, o.left).f32(111, o.top).f32(115, o.width).f32(119, o.height);
    r.u8(123, o.fixed).u8(124, o.removeEmpty).u8(125, o.visible).u8(128, o.leftStyle);
    r.u32(138, o.leftColour).u8(146, o.image).u8(147, o.source).u8(148, o.autoSize);
    r.u8(149, o.stretch).u8(150, o.keep).u8(151, o.reduce).u8(152, o.centreH);
    r.u8(153, o.centreV).str(154, 255, o.file);
}

QByteArray ObjetRec(int layout, const Objet& o) {
    // There is no kind byte before 220, so every field up to reduce sits one byte earlier than in
    // Common, and a linked document is recognised by picture source 255. The extra byte at 151
    // takes up the shift, so that centreH and what follows share the later offsets.
    if (layout < 220) {
        Rec r(415);
        r.str(0, 32, o.name).str(33, 32, o.ident).str(66, 32, o.anchor).f32(99, o.distance);
        r.u8(103, o.page).u8(104, o.section).u8(105, o.band).f32(106, o.left).f32(110, o.top);
        r.f32(114, o.width).f32(118, o.height).u8(122, o.fixed).u8(123, o.removeEmpty);
        r.u8(124, o.visible).u8(127, o.leftStyle).u32(137, o.leftColour).u8(145, o.image);
        r.u8(146, o.kind == 1 ? 255 : o.source).u8(147, o.autoSize).u8(148, o.stretch);
        r.u8(149, o.keep).u8(150, o.reduce).u8(151, 0x5A).u8(152, o.centreH).u8(153, o.centreV);
        r.str(154, 255, o.file).u32(410, o.length).u8(414, o.conds);
        return r.bytes;
    }
    if (layout < 240) {
        Rec r(layout < 230 ? 415 : 417);
        Common(r, o);
        r.u32(410, o.length).u8(414, o.conds);
        if (layout >= 230)
            r.u8(415, 0x77).u8(416, 0x77); // not read
        return r.bytes;
    }
    if (layout < 260) {
        Rec r(418);
        Common(r, o);
        r.u32(410, o.length).u8(414, o.conds).u8(415, o.scripts).u8(416, o.options);
        return r.u8(417, o.oneLine).bytes;
    }
    // sameScale at 410 pushes the length, the counts and the text flags one byte further than in
    // layouts 240 and 250.
    Rec r(419);
    Common(r, o);
    r.u8(410, o.sameScale).u32(411, o.length).u8(415, o.conds).u8(416, o.scripts);
    return r.u8(417, o.options).u8(418, o.oneLine).bytes;
}

// tests is the number of TestRec records that must follow directly.
QByteArray CondRec(const QByteArray& name, int op, int thenKind, const QByteArray& thenText,
                   int thenAction, int elseKind, const QByteArray& elseText, int elseAction,
                   int tests) {
    Rec r(647);
    r.str(0, 128, name).u8(129, op).u8(130, thenKind).str(131, 255, thenText);
    r.u8(387, thenAction).u8(388, elseKind).str(389, 255, elseText).u8(645, elseAction);
    return r.u8(646, tests).bytes;
}

QByteArray TestRec(const QByteArray& field, int op, int kind, const QByteArray& value) {
    Rec r(387);
    return r.str(0, 128, field).u8(129, op).u8(130, kind).str(131, 255, value).bytes;
}

// The password's length is its plain size, and an empty password adds no stream at all. The text
// is preceded by its uncompressed size in four bytes. No compressed size is written, so a reader
// has to find the end of each stream from the zlib data itself.
QByteArray Script(int id, const QByteArray& password, const QByteArray& text) {
    QByteArray out;
    out += static_cast<char>(id);
    out += static_cast<char>(password.size());
    if (!password.isEmpty())
        out += Zlib(password);
    out += Rec(4).u32(0, text.size()).bytes;
    out += Zlib(text);
    return out;
}

} // namespace

QByteArray SampleReport(int layout, const QByteArray& logoFile) {
    QByteArray out = Header(layout);

    // Page 1
    out += Page(layout, 0, true, 0, 21.0f, 29.7f, 0, 0, 1.5f, 1.2f, 1.0f, 0.8f, 3);
    out += Section("En-T\xeate", 0, "", 0, 1);
    out += BandRec(layout, {.name = "Haut", .height = 2.5f, .fixed = true});
    out += Section("Liste", 2, "Defunts", 1, 2);
    // The literal is split because a hex escape takes in every hex digit that follows, and the b
    // would become part of it. The condition name below is split for the same reason before c and
    // d.
    Band debut{.name = "D\xe9"
                       "but",
               .height = 1.0f,
               .pageBreak = true};
    if (layout >= 230) {
        debut.repeat = true;
        debut.noBreakFirst = true;
    }
    out += BandRec(layout, debut);
    // The negative height is how a band that repeats to the page end is stored: -0.75 stands for
    // 0.75 cm.
    out += BandRec(layout, {.name = "Ligne", .height = -0.75f, .breakable = true, .odd = true});
    out += Section("Pied de page", 3, "", 0, 1);
    out += BandRec(
        layout,
        {.name = "Bas", .height = 1.25f, .topStyle = 2, .topColour = 0x0000FF, .fixed = true});

    // Page 2: a hidden label sheet
    if (layout >= 210) {
        out += Page(layout, 1, false, 1, 29.7f, 21.0f, 7.0f, 3.5f, 0.5f, 0.2f, 0.4f, 0.3f, 1);
        out += Section("Corps", 1 + 128, "Defunts", 0, 1);
        out += BandRec(layout, {.name = "Etiquette", .height = 3.5f});
    }

    // Text object with its condition
    const QByteArray rtf = TitreRtf();
    // length must be the exact size of the RTF appended behind the record, and conds = 1 announces
    // the one condition record after it, which in turn announces two tests.
    Objet titre{.name = "Titre",
                .ident = "Objet1",
                .page = 0,
                .section = 0,
                .band = 0,
                .left = 1.0f,
                .top = 0.5f,
                .width = 10.0f,
                .height = 1.0f,
                .leftStyle = 1,
                .leftColour = 0x123456,
                .length = static_cast<quint32>(rtf.size()),
                .conds = 1};
    if (layout >= 240) {
        titre.options = 3;
        titre.oneLine = true;
    }
    out += ObjetRec(layout, titre) + rtf;
    out += CondRec("Si d\xe9"
                   "c\xe9"
                   "d\xe9",
                   1, 3, "Remplac\xe9", 2, 3, "", 1, 2);
    out += TestRec("Defunts::Nom", 0, 0, "DUPONT");
    out += TestRec("Age", 5, 1, "AgeMax");

    // Linked RTF document
    const QByteArray annexe = "Annexe::Texte";
    out += ObjetRec(layout, {.kind = 1,
                             .name = "Annexe",
                             .ident = "Objet2",
                             .anchor = "Titre",
                             .distance = 0.25f,
                             .width = 5.0f,
                             .height = 2.0f,
                             .length = static_cast<quint32>(annexe.size())}) +
           annexe;

    // Image from a field
    out += ObjetRec(layout, {.name = "Photo",
                             .ident = "Objet3",
                             .section = 1,
                             .band = 1,
                             .width = 3.0f,
                             .height = 4.0f,
                             .image = true,
                             .source = 0,
                             .stretch = true,
                             .keep = true,
                             .centreV = true,
                             .file = "Defunts::Photo"});

    if (layout >= 220) {
        const QByteArray field = "NumEmpl";
        out += ObjetRec(layout, {.kind = 2,
                                 .name = "Code",
                                 .ident = "Objet4",
                                 .section = 2,
                                 .width = 4.0f,
                                 .height = 1.5f,
                                 .source = 1,
                                 .length = static_cast<quint32>(field.size())}) +
               field;
    }
    if (layout >= 240) {
        // page = 1 is the second page, which is present in every layout that reaches this branch.
        // The length stays 0, as scripts are announced by their count only.
        out += ObjetRec(layout, {.kind = 3,
                                 .name = "Calcul",
                                 .ident = "Objet5",
                                 .page = 1,
                                 .width = 1.0f,
                                 .height = 1.0f,
                                 .visible = false,
                                 .scripts = 2});
        out += Script(0, "", "begin\r\n  Result := 'Bonjour';\r\nend;");
        out += Script(7, "secret", "begin Result := 'Prot\xe9g\xe9'; end;");
    }
    // The stored length covers the compressed stream alone. The four bytes with the uncompressed
    // size, 302, stand between record and stream and are not counted in it.
    if (layout >= 250) {
        const QByteArray stream = Zlib(LogoBytes());
        out += ObjetRec(layout, {.name = "Logo",
                                 .ident = "../Logo",
                                 .section = 2,
                                 .left = 15.0f,
                                 .width = 2.0f,
                                 .height = 1.0f,
                                 .image = true,
                                 .source = 2,
                                 .autoSize = true,
                                 .sameScale = layout >= 260,
                                 .reduce = true,
                                 .centreH = true,
                                 .file = logoFile,
                                 .length = static_cast<quint32>(stream.size())});
        out += Rec(4).u32(0, LogoBytes().size()).bytes + stream;
    }

    // Global condition
    out += CondRec("Masquer pied", 0, 1, "\\Page1\\Pied de page", 1, 0, "", 0, 1);
    out += TestRec("Total", 2, 0, "0");
    return out;
}

QByteArray EveryKindReport(const QByteArray& logoFile, const QByteArray& emptyFile) {
    // Has to equal the number of objects appended below. The header's global condition count is
    // left at zero, so the file ends with the last object.
    const int objets = 11;
    Rec header(586);
    header.str(0, 6, "ETA260").f64(8, 45000.25).f64(16, 45001.5).u8(32, 1).u16(33, objets);
    header.str(37, 100, "Toutes sortes").str(456, 128, "Defunts");
    QByteArray out = header.bytes;
    out += Page(260, 0, true, 0, 21.0f, 29.7f, 0, 0, 1.0f, 1.0f, 1.0f, 1.0f, 1);
    out += Section("Corps", 1, "", 0, 1);
    out += BandRec(260, {.name = "Bande", .height = 10.0f});

    // Takes the object by value to set its length from the bytes, so the two cannot disagree.
    // Scripts and embedded pictures are written by hand because more than plain content follows
    // their records.
    auto content = [&](Objet o, const QByteArray& bytes) {
        o.length = static_cast<quint32>(bytes.size());
        out += ObjetRec(260, o) + bytes;
    };
    content({.name = "Texte", .ident = "Objet1", .width = 5.0f, .height = 1.0f, .options = 1},
            TitreRtf());
    content({.kind = 1, .name = "Document", .ident = "Objet2", .width = 5.0f, .height = 2.0f},
            "Annexe::Texte");
    content({.kind = 2, .name = "Code", .ident = "Objet3", .width = 4.0f, .height = 1.5f},
            "NumEmpl");
    out += ObjetRec(260, {.kind = 3,
                          .name = "Script",
                          .ident = "Objet4",
                          .width = 1.0f,
                          .height = 1.0f,
                          .visible = false,
                          .scripts = 1});
    out += Script(2, "", "begin Result := 'Oui'; end;");
    out += ObjetRec(260, {.name = "Champ",
                          .ident = "Objet5",
                          .width = 3.0f,
                          .height = 4.0f,
                          .image = true,
                          .source = 0,
                          .stretch = true,
                          .file = "Defunts::Photo"});
    out += ObjetRec(260, {.name = "Fichier",
                          .ident = "Objet6",
                          .width = 3.0f,
                          .height = 4.0f,
                          .image = true,
                          .source = 1,
                          .keep = true,
                          .file = "C:\\Images\\absente.bmp"});
    const QByteArray stream = Zlib(LogoBytes());
    out += ObjetRec(260, {.name = "Logo",
                          .ident = "Objet7",
                          .width = 2.0f,
                          .height = 1.0f,
                          .image = true,
                          .source = 2,
                          .sameScale = true,
                          .file = logoFile,
                          .length = static_cast<quint32>(stream.size())});
    out += Rec(4).u32(0, LogoBytes().size()).bytes + stream;
    out += ObjetRec(260, {.name = "Vide",
                          .ident = "Objet8",
                          .width = 2.0f,
                          .height = 1.0f,
                          .image = true,
                          .source = 2,
                          .file = emptyFile});
    // Even an empty picture has its four-byte uncompressed size, here zero, but no stream follows.
    out += Rec(4).bytes;
    out += ObjetRec(260, {.kind = 1,
                          .name = "ImageRtf",
                          .ident = "Objet9",
                          .width = 2.0f,
                          .height = 2.0f,
                          .image = true,
                          .file = "Defunts::Acte"});
    out += ObjetRec(260, {.kind = 2,
                          .name = "CodeImage",
                          .ident = "Objet10",
                          .width = 2.0f,
                          .height = 2.0f,
                          .image = true,
                          .file = "Defunts::Code"});
    // The length of 6 lets a reader step over the content of a kind it does not know.
    content({.kind = 9, .name = "Inconnu", .ident = "Objet11", .width = 1.0f, .height = 1.0f},
            "octets");
    return out;
}

} // namespace fixtures
