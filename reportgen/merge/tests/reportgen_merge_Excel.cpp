/*
 * Tests the Excel export by reading the written workbook back with a small reader of its own.
 * BookStream takes the workbook stream out of the compound document, ReadSheet walks its records
 * into a TSheet, and Text and Number fetch single cells together with a check of their type. One
 * test exports a parsed list with ExportListe; the other drives TBiffWorkbook directly to reach
 * its limits and a file size that needs a longer allocation table.
 */
#include "UBiffWorkbook.h"
#include "UDonnees.h"
#include "UExport.h"
#include "UGlobals.h"

#include "Cp1252.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <variant>

using namespace reportgen;

namespace {

// Reads two bytes in the file's little-endian order on any host. There is no range check, so the
// caller must keep at + 2 within the array.
quint16 U16(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 U32(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// Reads the "Book" stream back from the compound document, following the allocation table
// (header table and extension sectors), as a reader of such files does.
QByteArray BookStream(const QByteArray& file) {
    // Anything but a compound document gives an empty stream, which ReadSheet reports as Ok false.
    if (!file.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return {};
    // Sectors are counted after the 512-byte header: sector 0 starts at byte 512, sector 2 at
    // 1536.
    auto sector = [&](quint32 n) { return file.mid(512 + qsizetype(n) * 512, 512); };
    const quint32 fatCount = U32(file, 44), dirStart = U32(file, 48);
    std::vector<quint32> fatSectors;
    // The header has room for the numbers of the first 109 table sectors; the loop below fetches
    // the rest.
    for (quint32 i = 0; i < 109 && i < fatCount; ++i)
        fatSectors.push_back(U32(file, 76 + 4 * i));
    // An extension sector holds 127 table sector numbers and, in its last four bytes at 508, the
    // number of the next extension sector. Values from 0xFFFFFFFA up are marks and end the walk.
    for (quint32 dif = U32(file, 68); fatSectors.size() < fatCount && dif < 0xFFFFFFFA;) {
        const QByteArray s = sector(dif);
        for (int k = 0; k < 127 && fatSectors.size() < fatCount; ++k)
            fatSectors.push_back(U32(s, 4 * k));
        dif = U32(s, 508);
    }
    std::vector<quint32> fat;
    // Entry n of the joined table names the sector that follows sector n, so the table sectors
    // must be appended in their listed order.
    for (quint32 fs : fatSectors) {
        const QByteArray s = sector(fs);
        for (int k = 0; k < 128; ++k)
            fat.push_back(U32(s, 4 * k));
    }
    auto chain = [&](quint32 start) {
        QByteArray out;
        // The end mark is larger than any table index, so the size test also ends the chain.
        for (quint32 n = start; n < fat.size(); n = fat[n])
            out += sector(n);
        return out;
    };
    const QByteArray dir = chain(dirStart);
    // Directory entries are 128 bytes long. The name length at 64 counts bytes with the closing
    // zero: "Book" has 10, and the loop reads the characters at 0, 2, 4 and 6.
    for (qsizetype at = 0; at + 128 <= dir.size(); at += 128) {
        const int nameBytes = U16(dir, at + 64);
        QString name;
        for (int i = 0; i + 2 < nameBytes; i += 2)
            name += QChar(U16(dir, at + i));
        // The chain yields whole sectors, so it is cut to the stream size held at 120. The stream
        // is read from ordinary sectors whatever its size.
        if (name == u"Book" && dir[at + 66] == 2)
            return chain(U32(dir, at + 116)).left(U32(dir, at + 120));
    }
    return {};
}

// Cells are keyed by row and column, both from 0, and the variant keeps text apart from numbers.
// Ok becomes true only when the end record of the sheet was reached.
struct TSheet {
    std::map<std::pair<int, int>, std::variant<QString, double>> Cells;
    QString SheetName;
    bool Ok = false;
};

// The cells of the first sheet: records walked from the offset the sheet entry gives.
TSheet ReadSheet(const QByteArray& file) {
    TSheet sheet;
    const QByteArray book = BookStream(file);
    if (book.size() < 4 || U16(book, 0) != 0x0809 || U16(book, 4) != 0x0500)
        return sheet;
    qsizetype at = 0, sheetAt = -1;
    // Each record is an id, a body length and the body. at moves to the next record before the
    // body is looked at, so unknown records are simply passed over.
    while (at + 4 <= book.size()) {
        const quint16 id = U16(book, at), len = U16(book, at + 2);
        const QByteArray body = book.mid(at + 4, len);
        at += 4 + len;
        if (id == 0x0085) {
            sheetAt = U32(body, 0);
            sheet.SheetName = rtl::fromCp1252(body.mid(7, quint8(body[6])));
        }
        if (id == 0x000A)
            break;
    }
    // The offset must lead to a start record whose type, two bytes into its body, is a worksheet.
    if (sheetAt < 0 || U16(book, sheetAt) != 0x0809 || U16(book, sheetAt + 6) != 0x0010)
        return sheet;
    at = sheetAt;
    while (at + 4 <= book.size()) {
        const quint16 id = U16(book, at), len = U16(book, at + 2);
        const QByteArray body = book.mid(at + 4, len);
        at += 4 + len;
        // Text cell: row, column, two bytes that are skipped, the length at 6 and the characters
        // from 8.
        if (id == 0x0204) {
            sheet.Cells[{U16(body, 0), U16(body, 2)}] = rtl::fromCp1252(body.mid(8, U16(body, 6)));
        } else if (id == 0x0203) {
            double v;
            // Copied bytewise because the number may lie at an address that is not aligned for a
            // double.
            std::memcpy(&v, body.constData() + 6, 8);
            sheet.Cells[{U16(body, 0), U16(body, 2)}] = v;
        } else if (id == 0x000A) {
            sheet.Ok = true;
            break;
        }
    }
    return sheet;
}

// A missing cell and a number both give "<not text>", so a comparison with "" passes only for a
// text cell that exists and is empty.
QString Text(const TSheet& s, int row, int column) {
    auto it = s.Cells.find({row, column});
    if (it == s.Cells.end() || !std::holds_alternative<QString>(it->second))
        return QStringLiteral("<not text>");
    return std::get<QString>(it->second);
}

// A missing cell and a text both give a value that no test expects.
double Number(const TSheet& s, int row, int column) {
    auto it = s.Cells.find({row, column});
    if (it == s.Cells.end() || !std::holds_alternative<double>(it->second))
        return -999999.0;
    return std::get<double>(it->second);
}

} // namespace

TEST(MergeExcel, ListExportCellsReadBack) {
    QTemporaryDir dir;
    QFile f(dir.filePath("l.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(rtl::toCp1252(QString(
        ":#Champs\r\nC Nom\r\nD Date\r\nN Solde\r\nH Heure\r\n:#Champs\r\n\r\n:#Donn\u00e9es\r\n"
        "([[=SOMME(A1)@#@25/12/2003@#@12,5@#@0930]])\r\n"
        "([[ligne 1\r\nligne 2 \u00e9@#@20040101@#@abc@#@1715]])\r\n"
        "([[+33 1 23@#@@#@-4@#@]])\r\n:#Donn\u00e9es\r\n")));
    f.close();
    TReportData data;
    ParseReportData(data, "([[L@#@L@#@.\\l.txt]])", dir.filePath("e.eta"), QString());
    ASSERT_EQ(data.Lists.size(), 1u);
    const QString path = dir.filePath("x.xls");
    // The columns follow this list, not the order of the file, so Solde is column 0. Absent is no
    // field of the list and still gets its title and empty cells.
    ASSERT_TRUE(ExportListe(*data.Lists[0], {"Solde", "Nom", "Date", "Heure", "Absent"},
                            TExportFormat::Excel, u';', path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const TSheet s = ReadSheet(file.readAll());
    ASSERT_TRUE(s.Ok);
    EXPECT_EQ(s.SheetName, "Feuil1");
    // Row 1: the column names as text.
    EXPECT_EQ(Text(s, 0, 0), "Solde");
    EXPECT_EQ(Text(s, 0, 1), "Nom");
    EXPECT_EQ(Text(s, 0, 4), "Absent");
    // N cells are numbers, 0 when the value is no number.
    EXPECT_DOUBLE_EQ(Number(s, 1, 0), 12.5);
    EXPECT_DOUBLE_EQ(Number(s, 2, 0), 0.0);
    EXPECT_DOUBLE_EQ(Number(s, 3, 0), -4.0);
    // Texts that a spreadsheet would run stay plain text cells, unchanged.
    EXPECT_EQ(Text(s, 1, 1), "=SOMME(A1)");
    EXPECT_EQ(Text(s, 3, 1), "+33 1 23");
    // The line break CR LF of the data arrives in the cell as a single LF.
    EXPECT_EQ(Text(s, 2, 1), QString("ligne 1\nligne 2 \u00e9"));
    // A date is shown as dd/mm/yyyy whether the file gives it that way or as yyyymmdd.
    EXPECT_EQ(Text(s, 1, 2), "25/12/2003");
    EXPECT_EQ(Text(s, 2, 2), "01/01/2004");
    EXPECT_EQ(Text(s, 1, 3), "09:30");
    EXPECT_EQ(Text(s, 1, 4), "");
    // Five columns by a title row and three data rows: empty values are written as cells too.
    EXPECT_EQ(s.Cells.size(), 5u * 4u);
}

TEST(MergeExcel, WorkbookLimitsAndLargeFiles) {
    TBiffWorkbook book;
    book.SetText(0, 0, QString(300, u'x'));
    book.SetText(0, 1, QString::fromUtf8("\xe2\x82\xac \xe2\x88\x9e")); // euro kept, infinity not
    book.SetNumber(TBiffWorkbook::kMaxRows, 0, 1.0);                    // beyond the sheet
    book.SetNumber(0, TBiffWorkbook::kMaxColumns, 1.0);
    TSheet s = ReadSheet(book.Bytes());
    ASSERT_TRUE(s.Ok);
    // A text is cut to 255 characters.
    EXPECT_EQ(Text(s, 0, 0), QString(255, u'x'));
    EXPECT_EQ(Text(s, 0, 1), QString::fromUtf8("\xe2\x82\xac ?"));
    // The two numbers beyond the limits are dropped and leave no cell.
    EXPECT_EQ(s.Cells.size(), 2u);

    // A sheet big enough to need allocation-table extension sectors (over 109 table sectors).
    TBiffWorkbook big;
    for (int r = 0; r < 65535; ++r)
        for (int c = 0; c < 5; ++c)
            big.SetText(r, c, QStringLiteral("r%1c%2-remplissage").arg(r).arg(c));
    const QByteArray bytes = big.Bytes();
    // One table sector describes 128 sectors of 512 bytes, so the 109 listed in the header cover
    // 7,143,424 bytes. Only a larger file makes BookStream follow the extension sectors.
    ASSERT_GT(bytes.size(), 109 * 128 * 512);
    s = ReadSheet(bytes);
    ASSERT_TRUE(s.Ok);
    EXPECT_EQ(s.Cells.size(), 65535u * 5u);
    // The last cell is intact only if the sector chain was followed to its end.
    EXPECT_EQ(Text(s, 65534, 4), "r65534c4-remplissage");

    QTemporaryDir dir;
    EXPECT_FALSE(book.SaveToFile(dir.filePath("absent/x.xls")));
}
