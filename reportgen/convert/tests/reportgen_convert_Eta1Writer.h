// A writer of report files of the oldest layout for the converter's tests and benchmark:
// "ETA100" files without band records and "ETA1xx" files with them, objects with their text
// chunks and rich text.
#pragma once

#include "Cp1252.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

#include <cstring>
#include <vector>

namespace eta1 {

struct Band {
    QString Name = QStringLiteral("Bande");
    quint8 Kind = 2, Flags = 0;
    double Height = 2.0;
    quint8 Styles[4] = {0, 0, 0, 0};
    qint32 Colours[4] = {0, 0, 0, 0};
};

struct Section {
    QString Name = QStringLiteral("Corps");
    std::vector<Band> Bands;
};

struct Page {
    quint8 Orientation = 1;
    double Width = 21.0, Height = 29.7, Top = 1.5, Left = 1.0, Right = 1.25, Bottom = 2.0;
    std::vector<Section> Sections;
};

// Page counts from 1, while Section and Band count from 0: with SamplePage, Section 1 is the body.
struct Objet {
    int Page = 1, Section = 0, Band = 0;
    QString Caption = QStringLiteral("Texte");
    double Top = 0.5, Left = 1.0, Height = 0.6, Width = 8.0, AnchorDistance = 0.25;
    QString Anchor = QStringLiteral("Aucun");
    quint8 FlagA = 1, FlagB = 0;
    quint8 Styles[4] = {1, 0, 2, 3};
    qint32 Colours[4] = {255, 0, 0x00FF00, 0};
    QList<QString> Chunks;
    QByteArray Rtf;
};

// Writes the length byte at the offset and the text after it: "ETA100" at 0 puts 6 in byte 0 and
// the letters in bytes 1 to 6. The length is not checked, so the caller must choose a text that
// fits its field and the buffer.
inline void PutShort(QByteArray& b, int at, const QString& text) {
    const QByteArray bytes = rtl::toCp1252(text);
    b[at] = char(bytes.size());
    std::memcpy(b.data() + at + 1, bytes.constData(), size_t(bytes.size()));
}

inline void PutI32(QByteArray& b, int at, qint32 v) {
    qToLittleEndian<qint32>(v, b.data() + at);
}

// Copied as bytes, since an offset in the buffer need not be aligned for a double.
inline void PutF64(QByteArray& b, int at, double v) {
    const double le = qToLittleEndian(v);
    std::memcpy(b.data() + at, &le, 8);
}

// An RTF text with plain Windows-1252 text (guillemets and other specials as \'xx).
inline QByteArray Rtf(const QString& text) {
    QByteArray out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (const char c : rtl::toCp1252(text)) {
        // A plain char may be signed; without this conversion the guillemet 0xAB could be negative
        // and miss the test for 0x80 and above.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || c == '\\' || c == '{' || c == '}')
            out += "\\'" + QByteArray::number(u, 16).rightJustified(2, '0');
        else
            out += c;
    }
    return out + "\\par }";
}

inline QByteArray Write(const QString& version, qint32 owner, const std::vector<Page>& pages,
                        const std::vector<Objet>& objets) {
    // Lays the file out as a 400-byte header, then each page with its sections and their bands,
    // then the objects, each followed by its chunks and rich text. The records are zero-filled
    // first, so bytes that are not set below read as zero.
    const bool eta100 = version == QLatin1String("ETA100");
    QByteArray out(400, '\0');
    PutShort(out, 0, version);
    PutI32(out, 8, owner);
    PutI32(out, 16, qint32(objets.size()));
    PutI32(out, 20, qint32(pages.size()));
    for (const Page& p : pages) {
        QByteArray rec(324, '\0');
        rec[0] = char(p.Orientation);
        // The old page record has the height before the width; the layout-200 record has them the
        // other way round.
        PutF64(rec, 8, p.Height);
        PutF64(rec, 16, p.Width);
        PutF64(rec, 24, p.Top);
        PutF64(rec, 32, p.Left);
        PutF64(rec, 40, p.Right);
        PutF64(rec, 48, p.Bottom);
        PutI32(rec, 320, qint32(p.Sections.size()));
        out += rec;
        for (const Section& s : p.Sections) {
            QByteArray sr(32, '\0');
            PutShort(sr, 0, s.Name);
            PutI32(sr, 28, qint32(s.Bands.size()));
            out += sr;
            // The section record above still gives its band count, so a reader has to go by the
            // version, not by this count, to know that no band records follow.
            if (eta100)
                continue;
            for (const Band& b : s.Bands) {
                QByteArray br(176, '\0');
                PutShort(br, 0, b.Name);
                br[26] = char(b.Kind);
                br[36] = char(b.Flags);
                PutF64(br, 40, b.Height);
                for (int i = 0; i < 4; ++i) {
                    // A band's border takes 8 bytes, with the colour 4 bytes after the style:
                    // border 1 has its style at 56 and its colour at 60.
                    br[48 + 8 * i] = char(b.Styles[i]);
                    PutI32(br, 52 + 8 * i, b.Colours[i]);
                }
                out += br;
            }
        }
    }
    for (const Objet& o : objets) {
        QByteArray rec(248, '\0');
        PutI32(rec, 0, o.Page);
        PutI32(rec, 8, o.Section);
        PutI32(rec, 12, o.Band);
        PutShort(rec, 16, o.Caption);
        PutF64(rec, 48, o.Top);
        PutF64(rec, 56, o.Left);
        PutF64(rec, 64, o.Height);
        PutF64(rec, 72, o.Width);
        // The chunk count and the size of the rich text stand in the object's record because the
        // rich text that follows carries no length of its own.
        PutI32(rec, 96, qint32(o.Chunks.size()));
        PutI32(rec, 100, qint32(o.Rtf.size()));
        PutShort(rec, 109, o.Anchor);
        PutF64(rec, 136, o.AnchorDistance);
        for (int i = 0; i < 4; ++i) {
            // An object's borders are packed in 5 bytes each, unlike those of a band: border 2 has
            // its style at 162 and its colour at 163.
            rec[152 + 5 * i] = char(o.Styles[i]);
            PutI32(rec, 153 + 5 * i, o.Colours[i]);
        }
        rec[204] = char(o.FlagA);
        rec[205] = char(o.FlagB);
        out += rec;
        for (const QString& chunk : o.Chunks) {
            const QByteArray bytes = rtl::toCp1252(chunk);
            // A chunk's length is written as decimal text in a 7-byte short string, so it has six
            // digits at most: a chunk of 3 bytes gives the byte 1, the character "3" and five
            // zeros. It counts Windows-1252 bytes, not characters of the QString.
            QByteArray length(7, '\0');
            PutShort(length, 0, QString::number(bytes.size()));
            out += length;
            out += bytes;
        }
        out += o.Rtf;
    }
    return out;
}

// A page with one header section (band kind 0) and one body section (two bands).
inline Page SamplePage() {
    Page page;
    Section header;
    header.Name = QStringLiteral("Entete");
    Band h;
    h.Name = QStringLiteral("Haut");
    h.Kind = 0;
    h.Flags = 1;
    h.Height = 3.0;
    // Setting just the second border, to values unlike the defaults, lets a test see whether
    // styles and colours land at the right index.
    h.Styles[1] = 2;
    h.Colours[1] = 0x0000FF;
    header.Bands.push_back(h);
    Section body;
    Band b1;
    b1.Name = QStringLiteral("Ligne");
    Band b2;
    b2.Name = QStringLiteral("Suite");
    b2.Height = 1.5;
    body.Bands = {b1, b2};
    page.Sections = {header, body};
    return page;
}

} // namespace eta1
