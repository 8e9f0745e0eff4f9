/*
 * Stores merged pages in a compact binary form, reads them back from a folder and paints them.
 * Page, band and object each write a fixed-size record followed by their children or content, and
 * the result is compressed as one stream. A catalogue of 6-byte entries gives the file and offset
 * of each page; LoadFromFile follows it under the folder's lock and rebuilds the page. Painting
 * goes from DrawPageFus to DrawObjetFus, with one TTextLayouts shared by the page's texts. Save
 * and load use the same literal byte offsets, so both must change together.
 */
#include "UPageFus.h"

#include "UDrawImage.h"
#include "UReportServices.h"

#include "Cp1252.h"
#include "RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QThread>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <zlib.h>

namespace reportgen {
namespace {

const QString kCatalogueError = QStringLiteral("Erreur de Lecture du catalogue...");
const QString kSeeLog = QStringLiteral("Consultez le fichier journal.");
// Caps on what a damaged page stream may ask for.
constexpr quint32 kMaxContent = 64u * 1024 * 1024;
// Tested after each block of output, so the buffer passes the limit by at most one block.
constexpr qsizetype kMaxPage = 256 * 1024 * 1024;

// Stored as a 4-byte little-endian float, so a measure comes back with single precision. Like the
// other Put helpers it writes in place: the buffer must already reach past the value.
void PutF(QByteArray& b, qsizetype at, double v) {
    const float f = float(v);
    quint32 u;
    std::memcpy(&u, &f, 4);
    qToLittleEndian<quint32>(u, b.data() + at);
}
// An infinity or NaN from a damaged stream becomes 0, so it cannot spread into the positions and
// sizes computed from it.
double GetF(const QByteArray& b, qsizetype at) {
    const quint32 u = qFromLittleEndian<quint32>(b.constData() + at);
    float f;
    std::memcpy(&f, &u, 4);
    return std::isfinite(f) ? f : 0.0;
}
void Put32(QByteArray& b, qsizetype at, quint32 v) {
    qToLittleEndian<quint32>(v, b.data() + at);
}
quint32 Get32(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}
void Put16(QByteArray& b, qsizetype at, quint16 v) {
    qToLittleEndian<quint16>(v, b.data() + at);
}
quint16 Get16(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}

// The four style bytes lie together and the four colours follow in a block of their own: for an
// object, bytes 82 to 85 and 86 to 101.
void PutBorders(QByteArray& b, qsizetype styles, qsizetype colours, const TBorders& borders) {
    for (int i = 0; i < 4; ++i) {
        b[styles + i] = char(borders[i].Style);
        Put32(b, colours + 4 * i, borders[i].Colour);
    }
}
void GetBorders(const QByteArray& b, qsizetype styles, qsizetype colours, TBorders& borders) {
    for (int i = 0; i < 4; ++i) {
        borders[i].Style = quint8(b[styles + i]);
        borders[i].Colour = Get32(b, colours + 4 * i);
    }
}

// The static is created at the first call, and returned by reference so that SetBarCodeDrawer can
// replace it. It is empty until then.
std::function<void(QPainter&, const QRect&, int, const QString&)>& BarCodeDrawer() {
    static std::function<void(QPainter&, const QRect&, int, const QString&)> drawer;
    return drawer;
}

// Centimetres to whole pixels: 2.54 cm at 96 dpi gives 96.
int Px(double dpi, double cm) {
    return int(std::lround(dpi * cm / 2.54));
}

// Red is in the lowest byte: 0x0000FF is pure red, 0xFF0000 pure blue.
QColor ColourOf(quint32 bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

void DrawBorder(QPainter& p, const TBorder& b, QPointF a, QPointF z) {
    if (b.Style == bsNone)
        return;
    QPen pen(ColourOf(b.Colour));
    pen.setWidthF(1.0);
    if (b.Style == bsDotted)
        pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    p.drawLine(a, z);
    if (b.Style == bsDouble) {
        // Equal y values mean a horizontal border, whose second line goes 2 units lower; for a
        // vertical one it goes 2 units to the right.
        const QPointF d = (a.y() == z.y()) ? QPointF(0, 2) : QPointF(2, 0);
        p.drawLine(a + d, z + d);
    }
}

} // namespace

// One length byte, then at most n bytes of text, so n may not exceed 255 and the field takes n + 1
// bytes. The bytes after a shorter text are left as they are.
void PutShortText(QByteArray& out, qsizetype at, const QString& text, int n) {
    QByteArray bytes = rtl::toCp1252(text).left(n);
    out[at] = char(bytes.size());
    std::memcpy(out.data() + at + 1, bytes.constData(), size_t(bytes.size()));
}

QString GetShortText(const QByteArray& in, qsizetype at, int n) {
    // The stored length is capped at n, so a damaged one cannot read beyond the field.
    const int len = qMin(int(quint8(in[at])), n);
    return rtl::fromCp1252(QByteArrayView(in.constData() + at + 1, len));
}

// ---------------------------------------------------------------------------------------------

void TObjetFus::Assign(const TObjetFus& s) {
    // The picture bytes, BarCodeType and TextOptions are not among the copied members; the target
    // keeps its own.
    Name = s.Name;
    Kind = s.Kind;
    Left = s.Left;
    Top = s.Top;
    Width = s.Width;
    Height = s.Height;
    Text = s.Text;
    KeepProportions = s.KeepProportions;
    AutoSize = s.AutoSize;
    FitMode = s.FitMode;
    CenterH = s.CenterH;
    CenterV = s.CenterV;
    PictureFile = s.PictureFile;
    Borders = s.Borders;
    PictureWidth = s.PictureWidth;
    PictureHeight = s.PictureHeight;
    ScaleWithList = s.ScaleWithList;
    CommonScale = s.CommonScale;
}

bool TObjetFus::SaveToStream(QByteArray& out) const {
    // The record is 388 bytes, then the content. The name fills bytes 0 to 64, the picture's file
    // name 110 to 365, and the scale the last 8.
    QByteArray r(388, '\0');
    PutShortText(r, 0, Name, 64);
    r[65] = char(Kind);
    PutF(r, 66, Left);
    PutF(r, 70, Top);
    PutF(r, 74, Width);
    PutF(r, 78, Height);
    PutBorders(r, 82, 86, Borders);
    r[102] = char(BarCodeType);
    r[103] = AutoSize;
    r[105] = CenterH;
    r[106] = CenterV;
    r[107] = KeepProportions;
    // Bytes 107 and 108 carry the same flag; LoadFromStream reads only 107.
    r[108] = KeepProportions;
    r[109] = char(FitMode);
    PutShortText(r, 110, PictureFile, 255);
    // Only one of the two is written, chosen by Kind, so Kind must be right before saving.
    const QByteArray& content = Kind == fkPicture ? Picture : Text;
    Put32(r, 366, quint32(content.size()));
    r[370] = char(TextOptions);
    Put32(r, 371, quint32(PictureWidth));
    Put32(r, 375, quint32(PictureHeight));
    r[379] = ScaleWithList;
    double scale = CommonScale;
    std::memcpy(r.data() + 380, &scale, 8);
    out += r;
    out += content;
    return true;
}

// Moves pos past what it reads, so the next object starts where this one ends. After a false the
// object may be partly filled and pos no longer marks a record.
bool TObjetFus::LoadFromStream(const QByteArray& in, qsizetype& pos) {
    if (pos + 388 > in.size())
        return false;
    const QByteArray r = in.mid(pos, 388);
    pos += 388;
    Name = GetShortText(r, 0, 64);
    Kind = quint8(r[65]);
    Left = GetF(r, 66);
    Top = GetF(r, 70);
    Width = GetF(r, 74);
    Height = GetF(r, 78);
    GetBorders(r, 82, 86, Borders);
    BarCodeType = quint8(r[102]);
    AutoSize = r[103];
    CenterH = r[105];
    CenterV = r[106];
    KeepProportions = r[107];
    FitMode = quint8(r[109]);
    PictureFile = GetShortText(r, 110, 255);
    const quint32 c = Get32(r, 366);
    TextOptions = quint8(r[370]);
    PictureWidth = qint32(Get32(r, 371));
    PictureHeight = qint32(Get32(r, 375));
    ScaleWithList = r[379];
    std::memcpy(&CommonScale, r.constData() + 380, 8);
    // The length is checked against the cap and the bytes left before anything is copied.
    if (c > kMaxContent || pos + qsizetype(c) > in.size())
        return false;
    const QByteArray content = in.mid(pos, c);
    pos += c;
    if (Kind == fkPicture) {
        Picture = content;
    } else {
        // Text ends at its first zero byte; pictures are kept whole because their data may hold
        // zeros.
        const qsizetype nul = content.indexOf('\0');
        Text = nul >= 0 ? content.left(nul) : content;
    }
    return true;
}

bool TBandeFus::SaveToStream(QByteArray& out) const {
    // Layout of the 39 bytes: four floats from 0, border styles at 16, colours at 20, object count
    // at 36, footer flag at 38.
    QByteArray r(39, '\0');
    PutF(r, 0, Height);
    PutF(r, 4, Width);
    PutF(r, 8, Left);
    PutF(r, 12, Top);
    PutBorders(r, 16, 20, Borders);
    Put16(r, 36, quint16(Objets.size()));
    r[38] = PageFooter;
    out += r;
    for (const auto& o : Objets)
        if (!o->SaveToStream(out))
            return false;
    return true;
}

// Objects are appended without clearing Objets first, so it expects a fresh band, as Deserialize
// gives it.
bool TBandeFus::LoadFromStream(const QByteArray& in, qsizetype& pos) {
    if (pos + 39 > in.size())
        return false;
    const QByteArray r = in.mid(pos, 39);
    pos += 39;
    Height = GetF(r, 0);
    Width = GetF(r, 4);
    Left = GetF(r, 8);
    Top = GetF(r, 12);
    GetBorders(r, 16, 20, Borders);
    const int count = Get16(r, 36);
    PageFooter = r[38];
    for (int i = 0; i < count; ++i) {
        auto o = std::make_unique<TObjetFus>();
        if (!o->LoadFromStream(in, pos))
            return false; // the rest of the stream cannot be placed
        Objets.push_back(std::move(o));
    }
    return true;
}

QByteArray TPageFus::Serialize() const {
    QByteArray r(28, '\0');
    r[0] = char(Mode);
    r[1] = char(Orientation);
    PutF(r, 2, PaperWidth);
    PutF(r, 6, PaperHeight);
    PutF(r, 10, TopMargin);
    PutF(r, 14, BottomMargin);
    PutF(r, 18, LeftMargin);
    PutF(r, 22, RightMargin);
    // The count has 16 bits; Deserialize reads that many bands and ignores bytes after them.
    Put16(r, 26, quint16(qMin<size_t>(Bandes.size(), 65535)));
    for (const auto& b : Bandes)
        b->SaveToStream(r);
    return r;
}

// On failure the header values and the bands read so far stay in the page, so callers must go by
// the result.
bool TPageFus::Deserialize(const QByteArray& in) {
    Bandes.clear();
    if (in.size() < 28)
        return false;
    Mode = quint8(in[0]);
    Orientation = quint8(in[1]);
    PaperWidth = GetF(in, 2);
    PaperHeight = GetF(in, 6);
    TopMargin = GetF(in, 10);
    BottomMargin = GetF(in, 14);
    LeftMargin = GetF(in, 18);
    RightMargin = GetF(in, 22);
    const int count = Get16(in, 26);
    qsizetype pos = 28;
    for (int i = 0; i < count; ++i) {
        auto b = std::make_unique<TBandeFus>();
        const bool ok = b->LoadFromStream(in, pos);
        if (!ok)
            return false;
        Bandes.push_back(std::move(b));
    }
    return true;
}

void TPageFus::RemoveControlObjects(const QObject* control) {
    // The control is only compared, not used, and a band that loses all its objects stays on the
    // page.
    for (auto& b : Bandes)
        std::erase_if(b->Objets, [&](const auto& o) { return o->PreviewControl == control; });
}

QByteArray CompressPage(const TPageFus& page) {
    return CompressPageBytes(page.Serialize());
}

QByteArray CompressPageBytes(const QByteArray& raw) {
    // compressBound gives the worst-case size, so the output always fits; compress2 then puts the
    // real size into the same variable. Even empty input gives a few bytes, so an empty result
    // means failure.
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray out(qsizetype(size), '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        return QByteArray();
    out.truncate(qsizetype(size));
    return out;
}

// Inflates until the stream marks its own end and ignores what follows. LoadFromFile relies on
// this, as it passes everything from the page's offset to the end of the file.
bool UncompressPage(const QByteArray& stream, QByteArray& out) {
    out.clear();
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    z.avail_in = uInt(stream.size());
    char buffer[65536];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        if (out.size() > kMaxPage) {
            rc = Z_DATA_ERROR;
            break;
        }
        // Input used up with room left in the buffer means the stream was cut short. If the buffer
        // was filled exactly, inflate may still hold output, so the loop goes round again.
        if (z.avail_in == 0 && rc == Z_OK && z.avail_out != 0) {
            rc = Z_BUF_ERROR;
            break;
        }
    }
    inflateEnd(&z);
    // Only a stream that reached its end counts; out may hold part of the data when this is false.
    return rc == Z_STREAM_END;
}

// ---------------------------------------------------------------------------------------------

TFusionFolder::TFusionFolder(const QString& path) {
    SetPath(path);
}

void TFusionFolder::SetPath(const QString& path) {
    m_path = path;
    // File names are appended directly, so the path must end in a slash. An empty path stays empty
    // rather than becoming the root folder.
    if (!m_path.isEmpty() && !m_path.endsWith(u'/'))
        m_path += u'/';
}

QString TFusionFolder::PageFilePath(int number) const {
    // Four upper-case hexadecimal digits: number 26 gives Tmp-001A.fus. The 16-bit file number of
    // a catalogue entry fits exactly.
    return m_path + QStringLiteral("Tmp-") +
           QString::number(number, 16).rightJustified(4, u'0').toUpper() + QStringLiteral(".fus");
}

int TFusionFolder::PageCount() const {
    // Each page takes 6 bytes, so 18 bytes make 3 pages and an incomplete last entry is not
    // counted. A missing catalogue has size 0 and gives 0.
    return int(QFileInfo(CataloguePath()).size() / 6);
}

// The log line is written even when Silent is set; only the message to the user is held back.
void TFusionFolder::Fail(const QString& message, const QString& logLine) {
    if (!logLine.isEmpty())
        LogError(logLine);
    if (!Silent && ShowMessage)
        ShowMessage(message);
}

bool TOffFus::Read(TFusionFolder& folder, int n) {
    // Cleared first, so a failed read leaves no old position behind. Read does not take the
    // folder's lock itself; LoadFromFile already holds it here.
    Page = n;
    FileNumber = 0;
    Offset = 0;
    QFile file(folder.CataloguePath());
    if (!file.open(QIODevice::ReadOnly)) {
        folder.Fail(kCatalogueError + u'\n' + kSeeLog,
                    QStringLiteral("Catalogue : ") + file.errorString());
        return false;
    }
    if (n < 0 || file.size() < qint64(n + 1) * 6)
        return false;
    // An entry is a 2-byte file number and a 4-byte offset, with no header before the first: page
    // 3 is at bytes 18 to 23.
    file.seek(qint64(n) * 6);
    const QByteArray e = file.read(6);
    if (e.size() != 6) {
        folder.Fail(kCatalogueError + u'\n' + kSeeLog,
                    QStringLiteral("Catalogue : ") + file.errorString());
        return false;
    }
    FileNumber = Get16(e, 0);
    Offset = qint32(Get32(e, 2));
    return true;
}

bool TOffFus::SaveToFile(TFusionFolder& folder) const {
    // Unlike Read, this takes the lock itself, for the whole write.
    QMutexLocker locker(&folder.Lock);
    QFile file(folder.CataloguePath());
    // ReadWrite keeps the other entries; opening with WriteOnly alone would empty the catalogue.
    if (!file.open(QIODevice::ReadWrite) || !file.seek(qint64(Page) * 6)) {
        folder.Fail(QStringLiteral("Erreur d'écriture du catalogue...\n") + kSeeLog,
                    file.errorString());
        return false;
    }
    QByteArray e(6, '\0');
    Put16(e, 0, FileNumber);
    Put32(e, 2, quint32(Offset));
    if (file.write(e) != 6) {
        folder.Fail(QStringLiteral("Erreur d'écriture du catalogue...\n") + kSeeLog,
                    file.errorString());
        return false;
    }
    return true;
}

bool TPageFus::LoadFromFile(TFusionFolder& folder, int n) {
    // The old bands go first, so no early return leaves the previous page showing. A missing
    // catalogue gives false without a message.
    Bandes.clear();
    if (!QFileInfo::exists(folder.CataloguePath()))
        return false;
    // The lock is held only for file work on the other side, so waiting for it cannot deadlock.
    QMutexLocker locker(&folder.Lock);
    TOffFus entry;
    QFile catalogue(folder.CataloguePath());
    // The page number is tested here because Read returns false for one out of range without
    // reporting it.
    if (!catalogue.open(QIODevice::ReadOnly) || catalogue.size() < qint64(n + 1) * 6 || n < 0) {
        folder.Fail(kCatalogueError, QStringLiteral("Catalogue : page %1 absente").arg(n));
        return false;
    }
    catalogue.close();
    if (!entry.Read(folder, n))
        return false;
    QFile file(folder.PageFilePath(entry.FileNumber));
    if (!file.exists()) {
        folder.Fail(QStringLiteral("Problème lors de la lecture du fichier temporaire."));
        return false;
    }
    // An offset below 12 is refused before any seek, which also covers negative values from a
    // damaged entry.
    if (!file.open(QIODevice::ReadOnly) || entry.Offset < 12 || !file.seek(entry.Offset)) {
        folder.Fail(QStringLiteral("Erreur de Lecture de fichier temporaire...\n") + kSeeLog,
                    file.errorString());
        return false;
    }
    const QByteArray stream = file.readAll();
    QByteArray raw;
    if (!UncompressPage(stream, raw) || !Deserialize(raw)) {
        folder.Fail(QStringLiteral("Erreur de Lecture de fichier temporaire...\n") + kSeeLog,
                    QStringLiteral("Page %1 : flux illisible").arg(n));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// drawing

void SetBarCodeDrawer(std::function<void(QPainter&, const QRect&, int, const QString&)> drawer) {
    BarCodeDrawer() = std::move(drawer);
}

// One text at one width, with its measures. Either bare is set and the document may never be made,
// or the text is laid out through Rich().
struct TTextLayouts::TText {
    QByteArray rtf;
    int width = 0;
    // A text of one plain paragraph is laid out bare, without its document, which is made only
    // when the text is drawn another way.
    std::unique_ptr<QTextLayout> bare;
    bool plain = false; // drawn from its lines when it stays inside its page
    int height = 0;     // twips, the whole text
    QRectF lines, ink;  // of the lines (where decorations go) and of the glyphs, twips

    // Builds the document at the first call and keeps it. It needs rtf and width, which Find sets
    // before anything can call it.
    richtext::TRichText& Rich() {
        if (!rich) {
            rich = std::make_unique<richtext::TRichText>();
            rich->SetPageWidth(width); // before the text: laid out once
            rich->SetRtf(rtf);
        }
        return *rich;
    }

private:
    std::unique_ptr<richtext::TRichText> rich;
};

TTextLayouts::TTextLayouts() : m_rows(std::make_unique<richtext::TPlainRows>()) {}
TTextLayouts::~TTextLayouts() = default;

namespace {

// What the document layout would draw besides the glyphs of the blocks' lines.
bool PlainParagraphs(const QTextDocument& doc) {
    // True when drawing the blocks' lines alone gives the whole picture. Frames inside the root,
    // borders, backgrounds, lists, rulers, images and decorated text each rule that out, and Paint
    // then uses the full painter.
    const QTextFrame* root = doc.rootFrame();
    if (!root->childFrames().isEmpty())
        return false;
    const QTextFrameFormat frame = root->frameFormat();
    if (frame.border() != 0 || frame.background().style() != Qt::NoBrush)
        return false;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat f = block.blockFormat();
        if (!block.isVisible() || !block.layout() || block.textList() ||
            f.background().style() != Qt::NoBrush ||
            f.marker() != QTextBlockFormat::MarkerType::NoMarker ||
            f.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
            return false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat c = fragment.charFormat();
            // the lines under, over and through a text are drawn a pixel apart without a clip
            if (c.isImageFormat() || c.underlineStyle() != QTextCharFormat::NoUnderline ||
                c.fontUnderline() || c.fontOverline() || c.fontStrikeOut() ||
                fragment.text().contains(QChar::ObjectReplacementCharacter))
                return false;
        }
    }
    return true;
}

// Of the glyphs when ink is given.
void LinesAndGlyphs(const QTextLayout& layout, QRectF& lines, QRectF* ink) {
    // Line and glyph boxes are relative to their layout, so its position is added to bring all
    // paragraphs into one coordinate system.
    const QPointF at = layout.position();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        lines |= QRectF(line.x(), line.y(), line.naturalTextWidth(), line.height()).translated(at);
    }
    if (ink)
        for (const QGlyphRun& run : layout.glyphRuns())
            *ink |= run.boundingRect().translated(at);
}

void LinesAndGlyphs(const QTextDocument& doc, QRectF& lines, QRectF& ink) {
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        LinesAndGlyphs(*block.layout(), lines, &ink);
}

} // namespace

QByteArray TTextLayouts::Key(const QByteArray& rtf, int widthTwips) {
    // The width is part of the key since the same text breaks differently at another width. As
    // digits come before the colon, two different pairs cannot give the same key.
    QByteArray key = QByteArray::number(widthTwips);
    key += ':';
    key += rtf;
    return key;
}

// The reference points into the cache, and a later call that finds 4096 texts empties it, so it
// must not be kept across calls.
TTextLayouts::TText& TTextLayouts::Find(const QByteArray& rtf, int widthTwips) {
    const QByteArray key = Key(rtf, widthTwips);
    auto it = m_texts.constFind(key);
    if (it != m_texts.constEnd())
        return **it;
    if (m_texts.size() >= 4096)
        m_texts.clear();
    auto text = std::make_shared<TText>();
    text->rtf = rtf;
    text->width = widthTwips;
    bool noInk = false;
    // Fills in the height and noInk as well. The document is passed as a function, so it is built
    // only if asked for.
    text->bare = m_rows->Bare(rtf, widthTwips, text->height, noInk,
                              [&]() -> const QTextDocument& { return text->Rich().Document(); });
    if (text->bare) {
        text->plain = true;
        // the glyphs' box as its document would give it
        LinesAndGlyphs(*text->bare, text->lines, noInk ? nullptr : &text->ink);
    } else {
        richtext::TRichText& rich = text->Rich();
        text->height = rich.TextHeight();
        const QTextDocument& doc = rich.Document();
        text->plain = PlainParagraphs(doc);
        if (text->plain)
            LinesAndGlyphs(doc, text->lines, text->ink);
    }
    m_texts.insert(key, text);
    return *text;
}

const richtext::TRichText& TTextLayouts::Get(const QByteArray& rtf, int widthTwips) {
    return Find(rtf, widthTwips).Rich();
}

// Draws the text either way; the result only tells whether the quick drawing was enough (true) or
// the full page painter was needed (false).
bool TTextLayouts::Paint(const QByteArray& rtf, int widthTwips, QPainter& painter,
                         const QPointF& topLeft, double dpi, double zoomPercent, int pageHeight) {
    // The rows of a list differ from one another: they are not kept, only their shape is.
    if (rtf.contains("\\trowd") && !m_texts.contains(Key(rtf, widthTwips)) &&
        m_rows->Paint(rtf, widthTwips, painter, topLeft, dpi, zoomPercent, pageHeight))
        return true;
    TText& text = Find(rtf, widthTwips);
    // Device pixels per twip. At 96 dpi and 100 percent, 1440 twips give 96 pixels, and the
    // two-pixel margin below comes to 30 twips.
    const double scale = dpi / richtext::kTwipsPerInch * zoomPercent / 100.0;
    const int height = pageHeight > 0 ? pageHeight : text.height;
    // The lines inside the page, the glyphs two device pixels inside it: the clip would not
    // touch a pixel of them.
    const QRectF page(0, 0, text.width, height);
    const double margin = scale > 0 ? 2.0 / scale : 0.0;
    const QRectF inside = page.adjusted(margin, margin, -margin, -margin);
    const QRectF& lines = text.lines; // an empty text has a line of no width
    // The quick way draws without a clip, so a text that may reach over the page's edge goes to
    // PaintFirstPage. The ink test is skipped for a text without glyphs.
    if (!text.plain || text.height > height || lines.left() < 0 || lines.top() < 0 ||
        lines.right() > page.right() || lines.bottom() > page.bottom() ||
        (!text.ink.isEmpty() && !inside.contains(text.ink))) {
        text.Rich().PaintFirstPage(painter, topLeft, dpi, zoomPercent, pageHeight);
        return false;
    }
    // The document layout draws each block's lines in the text colour of a default palette.
    const QColor ink = QAbstractTextDocumentLayout::PaintContext().palette.color(QPalette::Text);
    const QTransform saved = painter.worldTransform();
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    // Moves first, then scales: topLeft is in the painter's own units and must not be multiplied
    // by the twip scale.
    QTransform t = saved;
    t.translate(topLeft.x(), topLeft.y());
    t.scale(scale, scale);
    painter.setWorldTransform(t);
    painter.setPen(ink);
    if (text.bare) {
        text.bare->draw(&painter, QPointF(0, 0));
    } else {
        const QTextDocument& doc = text.Rich().Document();
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
            block.layout()->draw(&painter, QPointF(0, 0));
    }
    // Only the transform, pen and brush are put back by hand; anything else changed here would
    // need the same.
    painter.setWorldTransform(saved);
    painter.setPen(pen);
    painter.setBrush(brush);
    return true;
}

void DrawObjetFus(const TObjetFus& o, QPainter& painter, double dpiX, double dpiY, double offX,
                  double offY, double zoom, int target, TTextLayouts* layouts) {
    // Measures are rounded to pixels before the zoom and again after it: 2.54 cm at 96 dpi and
    // zoom 1.5 gives 96, then 144. The offsets are already in zoomed pixels.
    const QRect rect(int(offX + std::lround(Px(dpiX, o.Left) * zoom)),
                     int(offY + std::lround(Px(dpiY, o.Top) * zoom)),
                     int(std::lround(Px(dpiX, o.Width) * zoom)),
                     int(std::lround(Px(dpiY, o.Height) * zoom)));
    switch (o.Kind) {
    case fkText: {
        // Without a cache from the caller, a local one serves this single object.
        TTextLayouts own;
        TTextLayouts& texts = layouts ? *layouts : own;
        const int width = richtext::CmToTwips(o.Width);
        // The text's page is 0.3 cm taller than the frame, so text running slightly past the frame
        // still fits.
        const int height = richtext::CmToTwips(o.Height + 0.3);
        if (o.TextOptions & toUpsideDown) {
            // Wide texts are painted smaller to limit the size of the image, then stretched back:
            // a 1500-pixel width takes f = 2, so 750 pixels at half the zoom.
            const int f = rect.width() <= 1000 ? 1 : rect.width() <= 2000 ? 2 : 5;
            QImage image(qMax(1, rect.width() / f), qMax(1, rect.height() / f),
                         QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                // The inner block ends this painter before the image is read below.
                QPainter ip(&image);
                texts.Paint(o.Text, width, ip, QPointF(0, 0), dpiX, 100.0 * zoom / f, height);
            }
            // Mirroring both ways is a turn of 180 degrees.
            painter.drawImage(rect, image.mirrored(true, true));
        } else {
            texts.Paint(o.Text, width, painter, rect.topLeft(), dpiX, 100.0 * zoom, height);
        }
        break;
    }
    case fkPicture: {
        TDrawImage image;
        // This setter only stores its flag, without a new layout, so it is set before the picture
        // is loaded.
        image.SetReduceLarge(true);
        image.SetMode(o.FitMode);
        image.SetKeepProportions(o.KeepProportions);
        image.SetCenterHorizontally(o.CenterH);
        image.SetCenterVertically(o.CenterV);
        image.SetZoom(zoom);
        image.SetTargetResolution(int(dpiX));
        if (image.LoadFromStream(o.Picture, o.PictureFile)) {
            image.SetBoxSize(rect.width(), rect.height());
            // Forced once the picture and box are known. The stored scale is read without the
            // check GetF makes, and this comparison also drops a NaN.
            if (o.ScaleWithList && o.CommonScale > 0)
                image.SetForcedRatio(o.CommonScale);
            image.PaintTo(painter, rect.left(), rect.top());
        }
        break;
    }
    case fkBarCode:
        // With no drawer set, the bar code shows only its borders.
        if (BarCodeDrawer())
            BarCodeDrawer()(painter, rect, o.BarCodeType, rtl::fromCp1252(o.Text));
        break;
    default:
        break;
    }
    (void)target;
    // DrawBorder changes the pen, so the painter's state is kept. Borders come after the content,
    // for every kind, and so lie on top.
    painter.save();
    // Corners use left + width because QRect::right() is one pixel less.
    const QPointF tl = rect.topLeft(), tr(rect.left() + rect.width(), rect.top()),
                  bl(rect.left(), rect.top() + rect.height()),
                  br(rect.left() + rect.width(), rect.top() + rect.height());
    DrawBorder(painter, o.Borders[bdTop], tl, tr);
    DrawBorder(painter, o.Borders[bdBottom], bl, br);
    DrawBorder(painter, o.Borders[bdLeft], tl, bl);
    DrawBorder(painter, o.Borders[bdRight], tr, br);
    painter.restore();
}

// In mode 1 each band is drawn at its stored Top. Otherwise bands are stacked from the top margin,
// and footers are stacked so that the last ends at the bottom margin.
void DrawPageFus(const TPageFus& page, QPainter& painter, double dpi, double zoom) {
    double top = page.Mode == 1 ? 0 : page.TopMargin;
    double footerTop = page.PaperHeight - page.BottomMargin;
    // All footer heights are taken off before drawing, to find where the first one starts: paper
    // 29.7, margin 1 and footers of 2 and 1 give 26.7 - 2 - 1 = 25.7, and the second goes at 27.7.
    for (const auto& b : page.Bandes)
        if (b->PageFooter)
            footerTop -= b->Height;
    TTextLayouts layouts;
    for (const auto& b : page.Bandes) {
        double bandTop = page.Mode == 1 ? b->Top : top;
        if (b->PageFooter && page.Mode != 1) {
            bandTop = footerTop;
            footerTop += b->Height;
        }
        const double x = std::lround(Px(dpi, b->Left) * zoom);
        const double y = std::lround(Px(dpi, bandTop) * zoom);
        for (const auto& o : b->Objets)
            DrawObjetFus(*o, painter, dpi, dpi, x, y, zoom, 0, &layouts);
        // Footers do not move top, so a footer found between two body bands leaves no gap.
        if (page.Mode != 1 && !b->PageFooter)
            top += b->Height;
    }
}

} // namespace reportgen
