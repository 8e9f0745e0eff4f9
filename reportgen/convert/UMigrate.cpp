#include "UMigrate.h"

#include "Cp1252.h"
#include "RichText.h"
#include "RtlOwnFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstdio>
#include <cstring>

namespace reportmigrate {

namespace {

constexpr QChar kGuillemetOpen = QChar(0x00AB);
constexpr QChar kGuillemetClose = QChar(0x00BB);
constexpr QChar kSep = QChar(0x00A4); // between format commands
constexpr QChar kBound = QChar(0x00A7);

// A sequential reader with exact-size reads.
class TReader {
public:
    explicit TReader(const QByteArray& data) : m_data(data) {}
    bool Read(qsizetype n, QByteArray& out) {
        if (n < 0 || n > m_data.size() - m_pos)
            return false;
        out = m_data.mid(m_pos, n);
        m_pos += n;
        return true;
    }

private:
    const QByteArray& m_data;
    qsizetype m_pos = 0;
};

qint32 I32(const QByteArray& b, int at) {
    return qFromLittleEndian<qint32>(b.constData() + at);
}

double F64(const QByteArray& b, int at) {
    double v = 0;
    std::memcpy(&v, b.constData() + at, 8);
    return qFromLittleEndian(v);
}

QByteArray Short(const QByteArray& b, int at, int n) {
    const int length = qMin(int(quint8(b[at])), n);
    return b.mid(at + 1, length);
}

void PutShort(QByteArray& b, int at, int n, const QByteArray& text) {
    const QByteArray cut = text.left(n);
    b[at] = char(cut.size());
    std::memcpy(b.data() + at + 1, cut.constData(), size_t(cut.size()));
}

void PutF32(QByteArray& b, int at, double v) {
    const float f = float(v);
    quint32 bits = 0;
    std::memcpy(&bits, &f, 4);
    qToLittleEndian<quint32>(bits, b.data() + at);
}

void PutI32(QByteArray& b, int at, qint32 v) {
    qToLittleEndian<qint32>(v, b.data() + at);
}

void PutU16(QByteArray& b, int at, quint16 v) {
    qToLittleEndian<quint16>(v, b.data() + at);
}

QString Text(const QByteArray& bytes) {
    return rtl::fromCp1252(bytes);
}

QByteArray Bytes(const QString& text) {
    return rtl::toCp1252(text);
}

// The old kit's text up to its first NUL.
QByteArray UpToNul(const QByteArray& bytes) {
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}

void ReadBorders(const QByteArray& rec, const int (&at)[4], int colourDelta, St_Border* out) {
    for (int i = 0; i < 4; ++i) {
        out[i].Style = quint8(rec[at[i]]);
        out[i].Colour = I32(rec, at[i] + colourDelta);
    }
}

// Replaces the first occurrence of tag from `from` by an insertpoint; the position after it, or
// -1 when the tag is not in the text.
int ReplaceTag(richtext::TRichText& rt, const QString& tag, int from, QChar kind,
               const QString& visible, const QString& command) {
    const int at = rt.Find(tag, from);
    if (at < 0)
        return -1;
    const QTextCharFormat format = richtext::TRichText::WithoutInsertPoint(rt.CharAttributesAt(at));
    rt.DeleteRange(at, at + int(tag.size()));
    rt.InsertInsertPoint(at, kind, visible, command, format);
    return at + 1 + int(visible.size());
}

void DeleteTag(richtext::TRichText& rt, const QString& tag) {
    const int at = rt.Find(tag, 0);
    if (at >= 0)
        rt.DeleteRange(at, at + int(tag.size()));
}

} // namespace

TResult ReadOldReport(const QByteArray& data, St_OldReport& report) {
    TReader in(data);
    QByteArray rec;
    if (!in.Read(400, rec))
        return rHeader;
    report.Version = Short(rec, 0, 6);
    report.Owner = I32(rec, 8);
    const qint32 objects = I32(rec, 16);
    const qint32 pages = I32(rec, 20);
    const bool eta100 = report.Version == "ETA100";
    for (qint32 p = 0; p < pages; ++p) {
        if (!in.Read(324, rec))
            return rPage;
        St_Page page;
        page.Orientation = quint8(rec[0]);
        page.Height = F64(rec, 8);
        page.Width = F64(rec, 16);
        page.Top = F64(rec, 24);
        page.Left = F64(rec, 32);
        page.Right = F64(rec, 40);
        page.Bottom = F64(rec, 48);
        const qint32 sections = I32(rec, 320);
        for (qint32 s = 0; s < sections; ++s) {
            if (!in.Read(32, rec))
                return rSection;
            St_Section section;
            section.Name = Short(rec, 0, 25);
            section.BandCount = I32(rec, 28);
            if (!eta100) {
                for (qint32 b = 0; b < section.BandCount; ++b) {
                    if (!in.Read(176, rec))
                        return rBand;
                    St_Bande band;
                    band.Name = Short(rec, 0, 25);
                    band.Kind = quint8(rec[26]);
                    band.Flags = quint8(rec[36]);
                    band.Height = F64(rec, 40);
                    ReadBorders(rec, {48, 56, 64, 72}, 4, band.Borders);
                    section.Bands.push_back(band);
                }
            }
            page.Sections.push_back(std::move(section));
        }
        report.Pages.push_back(std::move(page));
    }
    for (qint32 o = 0; o < objects; ++o) {
        if (!in.Read(248, rec))
            return rObject;
        St_Objet objet;
        objet.Page = I32(rec, 0);
        objet.Section = I32(rec, 8);
        objet.Band = I32(rec, 12);
        objet.Caption = Short(rec, 16, 25);
        objet.Top = F64(rec, 48);
        objet.Left = F64(rec, 56);
        objet.Height = F64(rec, 64);
        objet.Width = F64(rec, 72);
        const qint32 chunks = I32(rec, 96);
        const qint32 rtfSize = I32(rec, 100);
        objet.Anchor = Short(rec, 109, 25);
        objet.AnchorDistance = F64(rec, 136);
        ReadBorders(rec, {152, 157, 162, 167}, 1, objet.Borders);
        objet.FlagA = quint8(rec[204]);
        objet.FlagB = quint8(rec[205]);
        for (qint32 c = 0; c < chunks; ++c) {
            QByteArray length;
            if (!in.Read(7, length))
                return rChunk;
            bool ok = false;
            const qint64 n = Short(length, 0, 6).trimmed().toLongLong(&ok);
            QByteArray bytes;
            if (!ok || !in.Read(n, bytes))
                return rChunk;
            objet.Chunks.push_back(UpToNul(bytes));
        }
        if (rtfSize > 0 && !in.Read(rtfSize, objet.OldRtf))
            return rRtf;
        report.Objets.push_back(std::move(objet));
    }
    return rOk;
}

// ---------------------------------------------------------------------------------------------

QString FieldFormat(const QString& rest) {
    const QChar family = rest.size() > 1 ? rest[1] : QChar();
    const QChar letter = rest.size() > 2 ? rest[2] : QChar();
    const QString s(kSep);
    auto f = [&](const char* text) { return QString::fromUtf8(text).replace(u'|', kSep); };
    if (family == u'2') {
        if (rest.contains(QLatin1String("@2A")))
            return QString();
        static const char* codes[][2] = {{"@2B", "MAJE|"},  {"@2C", "MAJÉ|"},  {"@2D", "MAJé|"},
                                         {"@2E", "min|"},   {"@2F", "minP|"},  {"@2G", "trimG|"},
                                         {"@2H", "trimD|"}, {"@2I", "trim|"},  {"@2J", "<>|"},
                                         {"@2K", "mot!1|"}, {"@2L", "carD!1|"}, {"@2M", ",|"},
                                         {"@2N", ".|"},     {"@2O", " |"}};
        QString format;
        for (const auto& c : codes)
            if (rest.contains(QLatin1String(c[0])))
                format += f(c[1]);
        return format;
    }
    if (family == u'1') {
        switch (letter.unicode()) {
        case 'A': return f("1er|mttl|a4c|");
        case 'B': return f("1er|jttl|mttl|a4c|");
        case 'C':
        case 'D': return f("1er|jttl|mttl|attl|");
        case 'E': return f("jcp0|mttl|a4c|");
        case 'F': return f("mttl|a4c|");
        case 'G': return f("jttl|mttl|a4c|");
        case 'H': return f("j/|m/|a2c|");
        case 'J': return f("1er|jttl|le|mttl|a4c|");
        case 'K': return f("1er|le|mttl|a4c|");
        case 'L':
        case 'M': return f("1er|jttl|le|mttl|attl|");
        case 'N': return f("1er|au|mttl|a4c|");
        case 'O': return f("1er|jttl|au|mttl|a4c|");
        case 'P': return f("spec4|");
        case 'Q': return f("spec7|");
        default: return f("j/|m/|a4c");
        }
    }
    if (family == u'3') {
        switch (letter.unicode()) {
        case 'A': return f("HRttl|heure|MNcs0|minute|SCcache|");
        case 'B': return f("HRheure|MNcs0|minute|SCcache|");
        case 'C': return f("HRcp0|heure|MNcs0|minute|SCcache|");
        case 'D': return f("HRttl|heure|cs0|MNttl|minute|SCcache|");
        case 'E': return f("HRcs0|heure|MNminute|SCcache|");
        case 'F': return f("HRcs0|cp0|heure|MNcp0|minute|SCcache|");
        case 'G': return f("HRttl|et|heure|MNttl|minute|SC");
        case 'H': return f("HRttl|heure|MNttl|SCcache|");
        case 'I': return f("HRet|heure|MNminute|SCcache|");
        case 'J': return f("HRcp0|heure|MNcp0|minute|SCcache|");
        case 'K': return f("HRh|MNSCcache|");
        case 'L': return f("HRttl|,|heure|MNttl|minute|et|SCttl|seconde|");
        case 'M': return f("HRcp0|heure|,|MNcp0|minute|et|SCcp0|seconde|");
        case 'N': return f("HR:|MN:|SCcache|");
        case 'P': return f("HRcp0|h|MNcp0|min|SCcache|");
        case 'Q': return f("HRh|MNmin|SCcache|");
        default: return f("HR:|MN:|SC");
        }
    }
    (void)s;
    return QString();
}

St_Cond ParseCondition(const QByteArray& number, const QString& definition) {
    St_Cond cond;
    cond.Number = number;
    cond.ElseKind = 3;
    const QChar k = definition.size() > 1 ? definition[1] : QChar();
    QString entries;
    if (k == u'1' || k == u'2' || k == u'3') {
        bool ok = false;
        const int length = definition.mid(2, 5).toInt(&ok);
        const int l = ok && length > 0 ? length : 0;
        const QString text = definition.mid(7, l);
        entries = definition.mid(7 + l);
        if (k == u'1') {
            cond.Kind = 4;
            cond.Text = Bytes(text);
        } else if (k == u'2') {
            cond.Kind = 4;
        }
    } else if (k == u'4' || k == u'5' || k == u'6') {
        entries = definition.mid(2);
    }
    qsizetype pos = 0;
    bool first = true;
    while (pos < entries.size()) {
        const QChar joining = entries[pos];
        bool ok1 = false, ok2 = false;
        const int l1 = entries.mid(pos + 1, 5).toInt(&ok1);
        if (!ok1 || l1 < 0)
            break;
        St_Test test;
        qsizetype at = pos + 6;
        test.Field = Bytes(entries.mid(at, l1));
        at += l1;
        if (at + 3 > entries.size())
            break;
        const QChar op = entries[at];
        const QChar flag = entries[at + 2];
        at += 3;
        const int l2 = entries.mid(at, 5).toInt(&ok2);
        if (!ok2 || l2 < 0)
            break;
        at += 5;
        test.Value = Bytes(entries.mid(at, l2));
        at += l2;
        switch (op.unicode()) {
        case '1': test.Operator = 4; break;
        case '2': test.Operator = 2; break;
        case '3': test.Operator = 3; break;
        case '4': test.Operator = 5; break;
        case '5': test.Operator = 1; break;
        default: test.Operator = 0; break;
        }
        test.Flag = flag == u'0' ? 1 : 0;
        if (first)
            cond.Joining = joining == u'0' ? 1 : 0;
        first = false;
        cond.Tests.push_back(test);
        pos = at;
    }
    return cond;
}

void ConvertObjectText(St_Objet& objet) {
    const QStringList pictures = richtext::PictureReferences(objet.OldRtf);
    if (!pictures.isEmpty()) {
        objet.Picture = true;
        objet.Rtf.clear();
        const QString name = pictures.first();
        if (name.startsWith(u'#')) {
            objet.PictureSource = 0;
            const QString rest = name.mid(2);
            const qsizetype cut = rest.indexOf(QLatin1String(" ["));
            objet.PictureName = cut < 0 ? QByteArray() : Bytes(rest.left(cut));
        } else {
            objet.PictureSource = 1;
            objet.PictureName = Bytes(name);
        }
        return;
    }
    richtext::TRichText rt;
    rt.DeferLayout(); // only edited and written again
    rt.SetRtf(objet.OldRtf);
    for (const QByteArray& chunkBytes : objet.Chunks) {
        const QString chunk = Text(chunkBytes);
        if (chunk.isEmpty())
            continue;
        const qsizetype close = chunk.indexOf(kGuillemetClose);
        const QString head = close < 0 ? chunk : chunk.left(close + 1);
        const QString rest = close < 0 ? QString() : chunk.mid(close + 1);
        const QChar first = head[0];
        if (first == u'@' || first == u'~') {
            const int p = int(close) + 1; // 1-based position of the closing mark
            const QString field = p > 9 ? chunk.mid(2, p - 9) : QString();
            const QString format = FieldFormat(rest);
            const QString name = QLatin1Char('[') + field + QLatin1Char(']');
            ReplaceTag(rt, head, 0, first, name, name + QStringLiteral("@#@") + format);
        } else if (head.startsWith(QStringLiteral("S") + kGuillemetOpen + QStringLiteral("SI"))) {
            const QString n = chunk.mid(6, 3);
            if (rest.startsWith(u'0')) {
                objet.Conds.push_back(ParseCondition(Bytes(n), rest));
                const int after = ReplaceTag(rt, head, 0, kBound,
                                             QStringLiteral("[Si(") + n + QStringLiteral(")]"),
                                             QStringLiteral("Si-") + n);
                if (after >= 0)
                    ReplaceTag(rt,
                               QStringLiteral("S") + kGuillemetOpen + QStringLiteral("FINSI [") + n +
                                   QStringLiteral("]") + kGuillemetClose,
                               after, kBound, QStringLiteral("[FinSi(") + n + QStringLiteral(")]"),
                               QStringLiteral("FinSi-") + n);
            } else {
                DeleteTag(rt, head);
            }
        } else if (first == u'S') {
            // the closing tags and other "S" chunks stay as they are
        } else {
            DeleteTag(rt, head);
        }
    }
    objet.Rtf = UpToNul(rt.Rtf());
}

void ConvertModel(St_OldReport& report) {
    int counter = 0; // one conversion a load of the library
    for (St_Objet& objet : report.Objets) {
        objet.Identifier = "Objet" + QByteArray::number(++counter);
        ConvertObjectText(objet);
    }
}

// ---------------------------------------------------------------------------------------------

QByteArray WriteReport200(const St_OldReport& report, double now, QStringList* log) {
    QByteArray out;
    QByteArray header(38, '\0');
    PutShort(header, 0, 6, "ETA200");
    double t = qToLittleEndian(now);
    std::memcpy(header.data() + 16, &t, 8);
    const QByteArray owner = QByteArray::number(report.Owner).left(8);
    std::memcpy(header.data() + 24, owner.constData(), size_t(owner.size()));
    header[32] = char(quint8(qMin<size_t>(report.Pages.size(), 255)));
    PutU16(header, 33, quint16(qMin<size_t>(report.Objets.size(), 65535)));
    PutU16(header, 35, 0);
    out += header;
    for (const St_Page& page : report.Pages) {
        QByteArray rec(26, '\0');
        rec[0] = char(page.Orientation ^ 1);
        PutF32(rec, 1, page.Width);
        PutF32(rec, 5, page.Height);
        PutF32(rec, 9, page.Top);
        PutF32(rec, 13, page.Bottom);
        PutF32(rec, 17, page.Left);
        PutF32(rec, 21, page.Right);
        rec[25] = char(quint8(qMin<size_t>(page.Sections.size(), 255)));
        out += rec;
        for (const St_Section& section : page.Sections) {
            QByteArray s(165, '\0');
            PutShort(s, 0, 32, section.Name);
            quint8 kind = 1;
            if (!section.Bands.empty())
                kind = section.Bands.front().Kind == 0 ? 0 : section.Bands.front().Kind == 1 ? 3 : 1;
            s[33] = char(kind);
            s[163] = 0;
            // A section without band records (the first layout) gets one band of its name.
            std::vector<St_Bande> bands = section.Bands;
            if (bands.empty()) {
                St_Bande band;
                band.Name = section.Name;
                band.Height = 1.0;
                band.Flags = 1;
                bands.push_back(band);
            }
            s[164] = char(quint8(qMin<size_t>(bands.size(), 255)));
            out += s;
            for (const St_Bande& band : bands) {
                QByteArray b(61, '\0');
                PutShort(b, 0, 32, band.Name);
                PutF32(b, 33, band.Height);
                for (int i = 0; i < 4; ++i) {
                    b[37 + i] = char(band.Borders[i].Style);
                    PutI32(b, 41 + 4 * i, band.Borders[i].Colour);
                }
                b[57] = 1;
                b[58] = char((band.Flags ^ 1) & 0xFF);
                b[59] = 0;
                b[60] = 0;
                out += b;
            }
        }
    }
    for (const St_Objet& objet : report.Objets) {
        QByteArray rec(415, '\0');
        PutShort(rec, 0, 32, objet.Caption);
        PutShort(rec, 33, 32, objet.Identifier);
        PutShort(rec, 66, 32, objet.Anchor);
        PutF32(rec, 99, objet.AnchorDistance);
        rec[103] = char(quint8(quint8(objet.Page) - 1)); // the stored byte; no overflow
        rec[104] = char(quint8(objet.Section));
        rec[105] = char(quint8(objet.Band));
        PutF32(rec, 106, objet.Left);
        PutF32(rec, 110, objet.Top);
        PutF32(rec, 114, objet.Width);
        PutF32(rec, 118, objet.Height);
        rec[122] = char(objet.FlagB);
        rec[123] = char(objet.FlagA);
        rec[124] = 1;
        for (int i = 0; i < 4; ++i) {
            rec[125 + i] = char(objet.Borders[i].Style);
            PutI32(rec, 129 + 4 * i, objet.Borders[i].Colour);
        }
        const char pictureFlag = objet.Picture ? 1 : 0;
        rec[145] = pictureFlag;
        rec[146] = char(objet.Picture ? objet.PictureSource : 0);
        for (int at : {147, 148, 149, 150, 152, 153})
            rec[at] = pictureFlag;
        rec[151] = 0;
        if (objet.Picture)
            PutShort(rec, 154, 255, objet.PictureName);
        PutI32(rec, 410, objet.Picture ? 0 : qint32(objet.Rtf.size()));
        rec[414] = char(quint8(qMin<size_t>(objet.Conds.size(), 255)));
        out += rec;
        if (!objet.Picture) {
            out += objet.Rtf;
            if (log)
                *log << Text(objet.Caption) + QStringLiteral(" : ") + QString::number(objet.Rtf.size());
        }
        for (const St_Cond& cond : objet.Conds) {
            QByteArray c(647, '\0');
            PutShort(c, 0, 128, cond.Number);
            c[129] = char(cond.Joining);
            c[130] = char(cond.Kind);
            PutShort(c, 131, 255, cond.Text);
            c[387] = char(cond.ElseKind);
            c[646] = char(quint8(qMin<size_t>(cond.Tests.size(), 255)));
            out += c;
            for (const St_Test& test : cond.Tests) {
                QByteArray t387(387, '\0');
                PutShort(t387, 0, 128, test.Field);
                t387[129] = char(test.Operator);
                t387[130] = char(test.Flag);
                PutShort(t387, 131, 255, test.Value);
                out += t387;
            }
        }
    }
    return out;
}

TResult ConvertFile(const QString& path, bool backup) {
    const QFileInfo info(path);
    if (backup && info.isFile()) {
        const QString copy = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".etb");
        QFile::remove(copy);
        QFile::copy(path, copy);
    }
    if (!info.isFile())
        return rMissing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return rHeader;
    const QByteArray data = file.readAll();
    file.close();
    St_OldReport report;
    const TResult read = ReadOldReport(data, report);
    if (read != rOk)
        return read;
    ConvertModel(report);
    const QDateTime origin(QDate(1899, 12, 30), QTime(0, 0));
    const double now = origin.msecsTo(QDateTime::currentDateTime()) / 86400000.0;
    QStringList log;
    const QByteArray bytes = WriteReport200(report, now, &log);
    // A failed write leaves the old file whole: the new one replaces it only once complete.
    const QString temporary = path + QStringLiteral(".tmp~");
    {
        QFile out(temporary);
        const bool written = out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() &&
                             out.flush();
        out.close();
        if (!written || std::rename(QFile::encodeName(temporary).constData(),
                                    QFile::encodeName(path).constData()) != 0) {
            QFile::remove(temporary);
            return rWrite;
        }
    }
    QFile trace(QDir::current().filePath(QStringLiteral("reportmigrate.log")));
    // The current folder may be one others write: a planted name is not followed.
    if (rtl::OpenOwnFile(trace, QIODevice::WriteOnly | QIODevice::Append)) {
        for (const QString& line : log)
            trace.write(Bytes(rtl::EscapeLineBreaks(line)) + "\r\n");
    }
    return rOk;
}

} // namespace reportmigrate
