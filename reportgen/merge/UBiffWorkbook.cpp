#include "UBiffWorkbook.h"

#include "Cp1252.h"

#include <QSaveFile>
#include <QtEndian>

#include <cstring>

namespace reportgen {
namespace {

// Record numbers of the layout.
enum : quint16 {
    rtDimensions = 0x0200,
    rtEof = 0x000A,
    rtCodePage = 0x0042,
    rtWindow1 = 0x003D,
    rtDate1904 = 0x0022,
    rtFont = 0x0031,
    rtXf = 0x00E0,
    rtStyle = 0x0293,
    rtBoundSheet = 0x0085,
    rtBof = 0x0809,
    rtLabel = 0x0204,
    rtNumber = 0x0203,
    rtWindow2 = 0x023E
};

// Cells use the first cell format, after the 15 style formats every workbook carries.
constexpr quint16 kCellXf = 15;

class TBytes {
public:
    QByteArray Data;
    void U8(quint8 v) { Data.append(char(v)); }
    void U16(quint16 v) {
        U8(quint8(v));
        U8(quint8(v >> 8));
    }
    void U32(quint32 v) {
        U16(quint16(v));
        U16(quint16(v >> 16));
    }
    void F64(double v) {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        U32(quint32(bits));
        U32(quint32(bits >> 32));
    }
    void Raw(const QByteArray& b) { Data.append(b); }
    void Record(quint16 id, const QByteArray& body) {
        U16(id);
        U16(quint16(body.size()));
        Raw(body);
    }
};

QByteArray Bof(quint16 type) {
    TBytes b;
    b.U16(0x0500); // layout version
    b.U16(type);
    b.U16(0x096C); // build
    b.U16(0x07C9); // year
    return b.Data;
}

QByteArray Font(const QByteArray& name) {
    TBytes b;
    b.U16(200);    // 10 points in twips
    b.U16(0);      // options
    b.U16(0x7FFF); // automatic colour
    b.U16(400);    // normal weight
    b.U16(0);      // no escapement
    b.U8(0);       // no underline
    b.U8(0);       // family
    b.U8(0);       // character set
    b.U8(0);
    b.U8(quint8(name.size()));
    b.Raw(name);
    return b.Data;
}

QByteArray Xf(bool style) {
    TBytes b;
    b.U16(0);                       // font
    b.U16(0);                       // number format "General"
    b.U16(style ? 0xFFF5 : 0x0001); // style XF / cell XF, locked
    b.U16(0x0020);                  // bottom aligned
    b.U16(0x20C0);                  // pattern colours: automatic
    b.U16(0);
    b.U16(0);
    b.U16(0);
    return b.Data;
}

QByteArray Globals(quint32 sheetOffset) {
    TBytes g;
    g.Record(rtBof, Bof(0x0005));
    {
        TBytes b;
        b.U16(1252);
        g.Record(rtCodePage, b.Data);
    }
    {
        TBytes b;
        b.U16(0);
        b.U16(0);
        b.U16(0x25BC);
        b.U16(0x1572);
        b.U16(0x0038);
        b.U16(0); // active sheet
        b.U16(0); // first visible tab
        b.U16(1); // selected sheets
        b.U16(0x0258);
        g.Record(rtWindow1, b.Data);
    }
    g.Record(rtDate1904, QByteArray(2, '\0'));
    // Five fonts: readers skip index 4, so the fifth is the fourth's twin.
    for (int i = 0; i < 5; ++i)
        g.Record(rtFont, Font("Arial"));
    for (int i = 0; i < 15; ++i)
        g.Record(rtXf, Xf(true));
    g.Record(rtXf, Xf(false));
    {
        TBytes b;
        b.U16(0x8000); // built-in style of XF 0
        b.U8(0);       // "Normal"
        b.U8(0xFF);
        g.Record(rtStyle, b.Data);
    }
    {
        const QByteArray name = "Feuil1";
        TBytes b;
        b.U32(sheetOffset);
        b.U16(0); // visible worksheet
        b.U8(quint8(name.size()));
        b.Raw(name);
        g.Record(rtBoundSheet, b.Data);
    }
    g.Record(rtEof, QByteArray());
    return g.Data;
}

// The compound document around one stream named "Book". The stream is padded to 4096 bytes so
// it lives in regular sectors and no short-sector table is needed.
QByteArray CompoundDocument(QByteArray stream) {
    constexpr quint32 kSector = 512;
    constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD,
                      kDifSect = 0xFFFFFFFC;
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    const quint32 streamSize = quint32(stream.size());
    const quint32 streamSectors = (streamSize + kSector - 1) / kSector;
    stream.append(QByteArray(int(streamSectors * kSector - streamSize), '\0'));

    // Sectors: stream, directory, then the allocation table and its extension sectors.
    quint32 fat = 1, dif = 0;
    for (;;) {
        const quint32 total = streamSectors + 1 + fat + dif;
        const quint32 needFat = (total + 127) / 128;
        const quint32 needDif = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fat && needDif == dif)
            break;
        fat = needFat;
        dif = needDif;
    }
    const quint32 dirSector = streamSectors;
    const quint32 firstFat = dirSector + 1;
    const quint32 firstDif = firstFat + fat;

    std::vector<quint32> table(size_t(fat) * 128, kFree);
    for (quint32 i = 0; i < streamSectors; ++i)
        table[i] = i + 1 < streamSectors ? i + 1 : kEnd;
    table[dirSector] = kEnd;
    for (quint32 i = 0; i < fat; ++i)
        table[firstFat + i] = kFatSect;
    for (quint32 i = 0; i < dif; ++i)
        table[firstDif + i] = kDifSect;

    TBytes out;
    // Header.
    out.Raw(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    out.Raw(QByteArray(16, '\0'));
    out.U16(0x003E);
    out.U16(0x0003);
    out.U16(0xFFFE);
    out.U16(9); // 512-byte sectors
    out.U16(6); // 64-byte short sectors
    out.Raw(QByteArray(6, '\0'));
    out.U32(0);
    out.U32(fat);
    out.U32(dirSector);
    out.U32(0);
    out.U32(4096);
    out.U32(kEnd); // no short-sector table
    out.U32(0);
    out.U32(dif ? firstDif : kEnd);
    out.U32(dif);
    for (quint32 i = 0; i < 109; ++i)
        out.U32(i < fat ? firstFat + i : kFree);

    out.Raw(stream);

    // Directory: the root and the stream, two empty entries.
    auto entry = [&out](const QString& name, quint8 type, quint32 child, quint32 start,
                        quint32 size) {
        QByteArray n(64, '\0');
        if (!name.isEmpty()) {
            for (int i = 0; i < name.size(); ++i)
                qToLittleEndian<quint16>(name[i].unicode(), n.data() + 2 * i);
        }
        out.Raw(n);
        out.U16(name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
        out.U8(type);
        out.U8(name.isEmpty() ? 0 : 1); // black
        out.U32(0xFFFFFFFF);
        out.U32(0xFFFFFFFF);
        out.U32(child);
        out.Raw(QByteArray(16 + 4 + 16, '\0'));
        out.U32(start);
        out.U32(size);
        out.U32(0);
    };
    entry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    entry(QStringLiteral("Book"), 2, 0xFFFFFFFF, 0, streamSize);
    entry(QString(), 0, 0xFFFFFFFF, 0, 0);
    entry(QString(), 0, 0xFFFFFFFF, 0, 0);

    for (quint32 v : table)
        out.U32(v);
    for (quint32 i = 0; i < dif; ++i) {
        for (quint32 k = 0; k < 127; ++k) {
            const quint32 index = 109 + i * 127 + k;
            out.U32(index < fat ? firstFat + index : kFree);
        }
        out.U32(i + 1 < dif ? firstDif + i + 1 : kEnd);
    }
    return out.Data;
}

} // namespace

void TBiffWorkbook::SetText(int row, int column, const QString& text) {
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
        return;
    m_cells[{row, column}] = rtl::toCp1252(QStringView(text).left(kMaxTextLength));
}

void TBiffWorkbook::SetNumber(int row, int column, double value) {
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
        return;
    m_cells[{row, column}] = value;
}

QByteArray TBiffWorkbook::Bytes() const {
    TBytes sheet;
    sheet.Record(rtBof, Bof(0x0010));
    {
        int lastRow = -1, lastColumn = -1;
        for (const auto& [at, value] : m_cells) {
            lastRow = std::max(lastRow, at.first);
            lastColumn = std::max(lastColumn, at.second);
        }
        TBytes b;
        b.U16(0);
        b.U16(quint16(lastRow + 1)); // one past the last row (0 on an empty sheet)
        b.U16(0);
        b.U16(quint16(lastColumn + 1));
        b.U16(0);
        sheet.Record(rtDimensions, b.Data);
    }
    for (const auto& [at, value] : m_cells) {
        TBytes b;
        b.U16(quint16(at.first));
        b.U16(quint16(at.second));
        b.U16(kCellXf);
        if (const auto* text = std::get_if<QByteArray>(&value)) {
            b.U16(quint16(text->size()));
            b.Raw(*text);
            sheet.Record(rtLabel, b.Data);
        } else {
            b.F64(std::get<double>(value));
            sheet.Record(rtNumber, b.Data);
        }
    }
    {
        TBytes b;
        b.U16(0x06B6); // grid lines, headers, zeros, outline symbols; sheet selected and active
        b.U16(0);
        b.U16(0);
        b.U32(0);
        sheet.Record(rtWindow2, b.Data);
    }
    sheet.Record(rtEof, QByteArray());

    // The globals' size does not depend on the offset they hold.
    const quint32 offset = quint32(Globals(0).size());
    return CompoundDocument(Globals(offset) + sheet.Data);
}

bool TBiffWorkbook::SaveToFile(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(Bytes());
    return file.commit();
}

} // namespace reportgen
