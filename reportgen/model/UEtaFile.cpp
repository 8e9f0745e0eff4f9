/*
 * Turns report files into a TDocument and back, record by record, with texts, numbers and flags at
 * fixed byte offsets. A report is a header, then pages that nest sections and bands, then objects,
 * then global conditions; reading and writing must keep that order because nothing in the file
 * marks where an element starts. Older layouts are raised record by record while reading, and
 * saving writes the ETA260 layout. The element readers share one TEtaStream whose position each of
 * them advances, while the writers append to one byte array. Opening and saving from a path wrap
 * this with messages, logging and service calls, and the header functions work on the first bytes
 * alone.
 */
#include "UEtaFile.h"

#include "UDocument.h"
#include "UEtaText_p.h"
#include "UEtaUpgrade.h"
#include "UObjetFields.h"
#include "UParam.h"
#include "UReportError.h"
#include "UReportServices.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <cmath>
#include <zlib.h>

namespace reportgen {

using namespace eta;

namespace {

const QString kLoadError = QStringLiteral("Erreur lors du chargement du document.");
const QString kSaveError = QStringLiteral("Erreur lors de l'enregistrement de l'état");
const QString kBadFormat = QStringLiteral("Mauvais format de fichier");

// In a silent run the text is dropped here, so callers that need a trace of the failure log it
// themselves.
void ShowUnlessSilent(const TParam& param, TMessageKind kind, const QString& text) {
    if (!param.Silent)
        ReportServices().ShowMessage(kind, text);
}

// Any non-zero byte counts as true, while PutFlag writes exactly 1 or 0.
bool Flag(const QByteArray& record, int offset) {
    return GetU8(record, offset) != 0;
}

void PutFlag(QByteArray& record, int offset, bool value) {
    PutU8(record, offset, value ? 1 : 0);
}

// A count that must fit the byte or word of its field.
void RequireFits(qsizetype count, qsizetype max, const QString& what) {
    // The limit itself is allowed: 255 passes and 256 throws. Writers call this before narrowing a
    // count with a cast, which would otherwise store 256 in a byte as 0 and make the reader skip
    // the elements that follow.
    if (count > max)
        throw EEtaWriteError(QStringLiteral("Trop d'éléments pour le format du fichier : %1 %2 "
                                            "(au plus %3).")
                                 .arg(count)
                                 .arg(what)
                                 .arg(max));
}

// The two offsets give the start of four style bytes and of four 32-bit colours, both in
// TBorderSide order. For a band, styles at 37 to 40 and colours at 41, 45, 49 and 53 end just
// before the visible flag at 57.
TBorders GetBorders(const QByteArray& record, int styles, int colours) {
    TBorders borders;
    for (int i = 0; i < 4; ++i) {
        borders[i].Style = GetU8(record, styles + i);
        borders[i].Colour = GetU32(record, colours + 4 * i);
    }
    return borders;
}

void PutBorders(QByteArray& record, int styles, int colours, const TBorders& borders) {
    for (int i = 0; i < 4; ++i) {
        PutU8(record, styles + i, borders[i].Style);
        PutU32(record, colours + 4 * i, borders[i].Colour);
    }
}

// Owner code up to its first zero byte (at most 8 bytes).
QByteArray OwnerCodeOf(const QByteArray& record) {
    // The code fills bytes 24 to 31, between the save time and the page count at 32.
    QByteArray code = record.mid(24, 8);
    const qsizetype zero = code.indexOf('\0');
    // A code that uses all 8 bytes has no terminating zero and is returned whole.
    return zero < 0 ? code : code.left(zero);
}

// Loads the file in one piece and throws EEtaFormatError when it cannot be opened or exceeds
// kMaxReportFileSize.
QByteArray ReadWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EEtaFormatError(QStringLiteral("Impossible d'ouvrir le fichier \"%1\" : %2")
                                  .arg(path, file.errorString()));
    if (file.size() > kMaxReportFileSize)
        throw EEtaFormatError(
            QStringLiteral("Le fichier \"%1\" est trop volumineux pour un état.").arg(path));
    // Reading one byte past the limit catches a file that is larger than size() announced, for
    // example one that grew in between, without loading all of it.
    QByteArray data = file.read(kMaxReportFileSize + 1);
    if (data.size() > kMaxReportFileSize)
        throw EEtaFormatError(
            QStringLiteral("Le fichier \"%1\" est trop volumineux pour un état.").arg(path));
    return data;
}

// The header, read in the size of its layout and brought to 586 bytes.
TEntete ReadHeaderPart(TEtaStream& stream, int layout) {
    // The size comes from the layout, so the stream stands exactly on the first page record
    // afterwards, whatever header size the file has.
    const QByteArray record = stream.Read(LayoutSizes(layout).Header, "en-tête");
    return DecodeHeader(UpgradeHeader(record, layout));
}

// Relies on document.Header for the three counts, so the header must be set first. Each element is
// added once it is complete; after an exception the document therefore keeps the elements read
// before the bad one, and the caller decides what to do with them.
void ReadBody(TDocument& document, TEtaStream& stream, int layout, const TEtaReadOptions& options) {
    const TEntete& header = document.Header;
    if (header.PageCount == 0)
        throw EEtaFormatError(QStringLiteral("Le fichier d'état ne contient aucune page."));
    for (int i = 0; i < header.PageCount; ++i) {
        auto page = std::make_unique<TPage>();
        // Pages must come before objects, because an object's page, section and band indexes are
        // checked against the pages already in the document.
        LoadFromStream(*page, stream, layout);
        document.Pages.push_back(std::move(page));
        // The first page becomes current as soon as it exists. The pointer stays valid while more
        // pages are added, since the vector holds unique pointers and only those move.
        if (!document.CurrentPage)
            document.CurrentPage = document.Pages.front().get();
    }
    for (int i = 0; i < header.ObjectCount; ++i) {
        auto objet = std::make_unique<TObjet>(okText);
        LoadFromStream(*objet, stream, layout, &document, options);
        document.Objets.push_back(std::move(objet));
    }
    for (int i = 0; i < header.CondCount; ++i) {
        auto cond = std::make_unique<TCond>();
        LoadFromStream(*cond, stream);
        document.GlobalConds.push_back(std::move(cond));
    }
}

// The six signature characters start at byte 1. Data that is too short gives a shorter signature,
// which LayoutOfSignature answers with 0.
int LayoutOfFile(const QByteArray& data, QByteArray* signature) {
    *signature = data.mid(1, 6);
    return LayoutOfSignature(*signature);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Stream

TEtaStream::TEtaStream(const QByteArray& data, qsizetype position)
    : m_data(data), m_position(position) {}

// The one place where plain bytes leave the stream: a negative or excessive length ends in
// Truncated before the position moves, so the record readers can use fixed offsets without
// checking the stream's end themselves.
QByteArray TEtaStream::Read(qsizetype n, const char* what) {
    if (n < 0 || n > Remaining())
        Truncated(what);
    QByteArray bytes = m_data.mid(m_position, n);
    m_position += n;
    return bytes;
}

quint8 TEtaStream::ReadByte(const char* what) {
    return static_cast<quint8>(Read(1, what)[0]);
}

quint32 TEtaStream::ReadUInt32(const char* what) {
    return GetU32(Read(4, what), 0);
}

// Inflates one zlib stream starting at the current position. The size is that of the inflated
// data, as announced by the file, and the result must match it exactly; the compressed length is
// not stored and is found by inflating.
QByteArray TEtaStream::ReadZlibStream(qint64 size, const char* what) {
    if (size < 0 || size > kMaxPictureSize)
        Damaged(what);
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        Damaged(what);
    // The output grows with what the stream really gives, never to a size the file only claims;
    // one byte past the announced size tells a stream that gives too much.
    QByteArray out;
    // With an announced size of 10 the limit is 11: a stream giving 11 bytes stops the loop and
    // fails the size test below. The spare byte also leaves inflate room to report the stream's
    // end, even for a size of 0.
    const qint64 limit = size + 1;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(m_data.constData() + m_position));
    // The available input is everything left in the file, not just this stream, since inflate
    // stops by itself at the stream's end. The cap keeps the value within zlib's unsigned counter.
    z.avail_in = static_cast<uInt>(std::min<qsizetype>(Remaining(), 0x7FFFFFFF));
    int result = Z_OK;
    while (result == Z_OK && static_cast<qint64>(z.total_out) < limit) {
        // Output grows by at most 64 KB a turn, so a false size claim costs no more memory than
        // the stream really fills.
        const qint64 chunk = std::min<qint64>(limit - z.total_out, 64 * 1024);
        const qsizetype at = out.size();
        out.resize(at + chunk);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + at);
        z.avail_out = static_cast<uInt>(chunk);
        result = inflate(&z, Z_NO_FLUSH);
        // Trims the unused end of the chunk, so that out.size() is the number of bytes produced
        // and the next turn appends right after them.
        out.resize(at + chunk - z.avail_out);
        if (result == Z_BUF_ERROR && z.avail_in == 0)
            break;
        if (result == Z_OK && z.avail_out != 0 && z.avail_in == 0)
            break; // input exhausted before the stream's end
    }
    const uLong consumed = z.total_in;
    inflateEnd(&z);
    // Both tests are needed: the first refuses a stream that is cut or corrupt, the second one
    // that ends properly but gives fewer or more bytes than announced.
    if (result != Z_STREAM_END || out.size() != size)
        Damaged(what);
    // Moves past the bytes zlib consumed and no further, so the next read starts on whatever
    // follows the stream. On failure the position stays where it was.
    m_position += static_cast<qsizetype>(consumed);
    return out;
}

// Unlike ReadZlibStream, the compressed length is known here. Inflation is confined to that block
// and the position moves by the whole length: a block of 100 bytes whose stream ends after 90
// still advances by 100.
QByteArray TEtaStream::InflateBlock(qsizetype length, qint64 size, const char* what) {
    if (length < 0 || length > Remaining())
        Truncated(what);
    TEtaStream block(m_data.mid(m_position, length));
    QByteArray out = block.ReadZlibStream(size, what);
    m_position += length;
    return out;
}

QByteArray ZlibCompress(const QByteArray& data) {
    // compressBound gives the largest size the result can have, so the buffer is never too small.
    // compress2 then replaces length with the real size, to which the array is cut.
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    QByteArray out(static_cast<qsizetype>(length), '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length,
                  reinterpret_cast<const Bytef*>(data.constData()), static_cast<uLong>(data.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        throw EEtaWriteError(QStringLiteral("Échec de la compression des données."));
    out.resize(static_cast<qsizetype>(length));
    return out;
}

// ---------------------------------------------------------------------------------------------
// Header

TEntete DecodeHeader(const QByteArray& record) {
    // The offsets below hold for the full 586-byte record only; a header of an older layout must
    // go through its upgrade first.
    if (record.size() != kHeaderSize)
        Truncated("en-tête");
    TEntete header;
    // Each text slot is one byte longer than its maximum: the title at 37 takes 101 bytes, which
    // puts the author at 138.
    header.Signature = GetShortText(record, 0, 6);
    header.CreationTime = GetDouble(record, 8);
    header.SaveTime = GetDouble(record, 16);
    header.OwnerCode = OwnerCodeOf(record);
    header.PageCount = GetU8(record, 32);
    header.ObjectCount = GetU16(record, 33);
    header.CondCount = GetU16(record, 35);
    header.Title = GetShortText(record, 37, 100);
    header.Author = GetShortText(record, 138, 50);
    header.Version = GetShortText(record, 189, 10);
    header.Comment = GetShortText(record, 200, 255);
    header.GlobalList = GetShortText(record, 456, 128);
    header.ResetPageNumber = Flag(record, 585);
    return header;
}

// Counterpart of DecodeHeader with the same offsets; a change to one must be made in the other.
// The counts are narrowed without a check, so WriteReport tests their limits beforehand.
QByteArray EncodeHeader(const TEntete& header) {
    // Starting from zeros fills the bytes between fields and pads an owner code shorter than 8
    // bytes, which is how OwnerCodeOf finds its end.
    QByteArray record(kHeaderSize, '\0');
    PutShortText(record, 0, 6, header.Signature);
    PutDouble(record, 8, header.CreationTime);
    PutDouble(record, 16, header.SaveTime);
    const QByteArray owner = header.OwnerCode.left(8);
    std::copy(owner.begin(), owner.end(), record.begin() + 24);
    PutU8(record, 32, static_cast<quint8>(header.PageCount));
    PutU16(record, 33, static_cast<quint16>(header.ObjectCount));
    PutU16(record, 35, static_cast<quint16>(header.CondCount));
    PutShortText(record, 37, 100, header.Title);
    PutShortText(record, 138, 50, header.Author);
    PutShortText(record, 189, 10, header.Version);
    PutShortText(record, 200, 255, header.Comment);
    PutShortText(record, 456, 128, header.GlobalList);
    PutFlag(record, 585, header.ResetPageNumber);
    return record;
}

// Gives the layout number, 260 for "ETA260", or 0 when the signature is malformed or the layout is
// not a known one.
int LayoutOfSignature(const QByteArray& signature) {
    if (signature.size() != 6 || !signature.startsWith("ETA"))
        return 0;
    bool ok = false;
    const int layout = signature.mid(3).toInt(&ok);
    // toInt also accepts spellings such as "+26"; comparing with the number written back lets only
    // the plain digits through.
    return ok && IsKnownLayout(layout) && signature.mid(3) == QByteArray::number(layout) ? layout
                                                                                         : 0;
}

// ---------------------------------------------------------------------------------------------
// Elements: reading

void LoadFromStream(TBande& band, TEtaStream& stream, int layout) {
    const QByteArray record = UpgradeBande(stream.Read(LayoutSizes(layout).Band, "bande"), layout);
    band.Name = GetShortText(record, 0, 32);
    // The height is stored as a single whose sign carries a flag. NaN and infinity are refused
    // because the heights are added up for the section.
    const float height = GetSingle(record, 33);
    if (!std::isfinite(height))
        Damaged("bande");
    // The sign carries the flag, a zero height included.
    band.RepeatToPageEnd = std::signbit(height);
    // A stored -2.5 gives a height of 2.5 cm with RepeatToPageEnd set; 2.5 gives the same height
    // without it.
    band.Height = std::fabs(static_cast<double>(height));
    band.Borders = GetBorders(record, 37, 41);
    band.Visible = Flag(record, 57);
    band.FixedSize = Flag(record, 58);
    band.Breakable = Flag(record, 59);
    band.RepeatOnEachPage = Flag(record, 60);
    band.PageBreakBefore = Flag(record, 61);
    band.NoBreakFirstTime = Flag(record, 62);
    band.StartOnOddPage = Flag(record, 63);
}

void LoadFromStream(TSection& section, TEtaStream& stream, int layout) {
    const QByteArray record = stream.Read(kSectionSize, "section");
    section.Name = GetShortText(record, 0, 32);
    const quint8 kind = GetU8(record, 33);
    // The low seven bits are the kind and the top bit means hidden: 0x82 is a hidden list section
    // (kind 2), 0x02 a visible one. Pages pack their mode in the same way.
    section.Kind = kind & 0x7F;
    section.Visible = (kind & 0x80) == 0;
    section.ListName = GetShortText(record, 34, 128);
    section.BreakLevels = GetU8(record, 163);
    const int bands = GetU8(record, 164);
    // Refuses a band count that the remaining bytes cannot hold before any band is created. The
    // other containers test their counts in the same way.
    if (static_cast<qint64>(bands) * LayoutSizes(layout).Band > stream.Remaining())
        Truncated("section");
    // The height is not in the section record; it is the sum of the bands' heights as they are
    // read, and stays 0 for a section without bands.
    section.Height = 0.0;
    for (int i = 0; i < bands; ++i) {
        TBande* band = section.AddBand();
        LoadFromStream(*band, stream, layout);
        section.Height += band->Height;
        // Bands of page headers and footers become fixed in size whatever their record says.
        if (section.Kind == skPageHeader || section.Kind == skPageFooter)
            band->FixedSize = true;
        // In layouts before 230 the first band of a list section is repeated on each page
        // regardless of the stored flag.
        if (section.Kind == skList && layout < 230 && i == 0)
            band->RepeatOnEachPage = true;
        // The test follows each addition, so a collapsed list section with bands ends at 1 cm
        // whatever its bands add up to.
        if (IsCollapsedListSection(&section))
            section.Height = 1.0;
    }
}

void LoadFromStream(TPage& page, TEtaStream& stream, int layout) {
    const QByteArray record = UpgradePage(stream.Read(LayoutSizes(layout).Page, "page"), layout);
    const quint8 mode = GetU8(record, 0);
    page.Mode = mode & 0x7F;
    page.Visible = (mode & 0x80) == 0;
    page.Orientation = GetU8(record, 1);
    page.PaperWidth = GetSingle(record, 2);
    page.PaperHeight = GetSingle(record, 6);
    page.LabelWidth = GetSingle(record, 10);
    page.LabelHeight = GetSingle(record, 14);
    page.TopMargin = GetSingle(record, 18);
    page.BottomMargin = GetSingle(record, 22);
    page.LeftMargin = GetSingle(record, 26);
    page.RightMargin = GetSingle(record, 30);
    const int sections = GetU8(record, 34);
    // A lower bound only: it counts the sections' own records, and each section then checks the
    // room for its bands.
    if (static_cast<qint64>(sections) * kSectionSize > stream.Remaining())
        Truncated("page");
    for (int i = 0; i < sections; ++i)
        LoadFromStream(*page.AddSection(), stream, layout);
    // Runs last because the layout needs all the sections with their final heights.
    UpdatePageLayout(page);
}

void LoadFromStream(TTest& test, TEtaStream& stream) {
    const QByteArray record = stream.Read(kTestSize, "test de condition");
    test.FieldName = GetShortText(record, 0, 128);
    test.Operator = GetU8(record, 129);
    test.ValueKind = GetU8(record, 130);
    test.Value = GetShortText(record, 131, 255);
}

void LoadFromStream(TCond& cond, TEtaStream& stream) {
    const QByteArray record = stream.Read(kCondSize, "condition");
    cond.Name = GetShortText(record, 0, 128);
    cond.Operator = GetU8(record, 129);
    cond.ThenKind = GetU8(record, 130);
    cond.ThenText = GetShortText(record, 131, 255);
    cond.ThenAction = GetU8(record, 387);
    cond.ElseKind = GetU8(record, 388);
    cond.ElseText = GetShortText(record, 389, 255);
    cond.ElseAction = GetU8(record, 645);
    const int tests = GetU8(record, 646);
    // The tests follow their condition directly, so the count is checked against the bytes left
    // before any is added.
    if (static_cast<qint64>(tests) * kTestSize > stream.Remaining())
        Truncated("condition");
    for (int i = 0; i < tests; ++i)
        LoadFromStream(*cond.AddTest(), stream);
}

// Reads the id, the password's length and stream, then the text's length and stream. Both lengths
// count the bytes after inflation. On a format error the traces tell how far the script got, and
// the exception goes on to the object's reader.
void LoadFromStream(TScriptObjet& script, TEtaStream& stream) {
    try {
        script.Id = stream.ReadByte("script");
        const int p = stream.ReadByte("script");
        // A length of 0 means that no password stream follows; inflating here would consume the
        // start of the text's length instead.
        if (p > 0)
            script.Password = FromAnsi(stream.ReadZlibStream(p, "mot de passe du script"));
        const quint32 s = stream.ReadUInt32("script");
        if (s > kMaxScriptSize)
            Damaged("script");
        script.ScriptText = FromAnsi(stream.ReadZlibStream(s, "texte du script"));
    } catch (const EEtaFormatError&) {
        Trace(QStringLiteral("-------ERROR TScriptObjet.LoadFromStream"));
        Trace(QStringLiteral("Script: ") + script.ScriptText);
        Trace(QStringLiteral("------------"));
        throw;
    }
}

// Reads the fixed record, then the part that depends on the kind, then conditions and scripts.
// With a null document the band check is skipped and InBrokenList keeps its value.
void LoadFromStream(TObjet& objet, TEtaStream& stream, int layout, const TDocument* document,
                    const TEtaReadOptions& options) {
    try {
        const QByteArray record =
            UpgradeObjet(stream.Read(ObjetRecordSize(layout), "objet"), layout);
        objet.Kind = GetU8(record, 0);
        objet.Name = GetShortText(record, 1, 32);
        objet.Identifier = GetShortText(record, 34, 32);
        objet.Anchor = GetShortText(record, 67, 32);
        objet.AnchorDistance = GetSingle(record, 100);
        objet.PageIndex = GetU8(record, 104);
        objet.SectionIndex = GetU8(record, 105);
        objet.BandIndex = GetU8(record, 106);
        objet.Left = GetSingle(record, 107);
        objet.Top = GetSingle(record, 111);
        objet.Width = GetSingle(record, 115);
        objet.Height = GetSingle(record, 119);
        objet.FixedSize = Flag(record, 123);
        objet.RemoveEmptyLines = Flag(record, 124);
        objet.Visible = Flag(record, 125);
        objet.Borders = GetBorders(record, 126, 130);
        objet.Image = Flag(record, 146);
        objet.ImageSource = GetU8(record, 147);
        objet.AutoSizeFrame = Flag(record, 148);
        objet.Stretch = Flag(record, 149);
        objet.KeepProportions = Flag(record, 150);
        objet.ReduceOnly = Flag(record, 151);
        objet.CenterHorizontally = Flag(record, 152);
        objet.CenterVertically = Flag(record, 153);
        objet.ImageFile = GetShortText(record, 154, 255);
        objet.SameScaleForList = Flag(record, 410);
        // The record ends with what describes the data behind it: the length of the kind's part
        // and the numbers of conditions and scripts. They are kept in locals until the stream
        // reaches those parts.
        const quint32 length = GetU32(record, 411);
        const int conds = GetU8(record, 415);
        const int scripts = GetU8(record, 416);
        objet.TextOptions = GetU8(record, 417);
        objet.OneLineOnly = Flag(record, 418);

        if (document) {
            // Every object must lie on an existing band.
            const TBande* band = document->BandOf(objet);
            if (!band)
                throw EEtaFormatError(
                    QStringLiteral("L'objet \"%1\" est placé sur une page, une section ou une "
                                   "bande qui n'existe pas.")
                        .arg(objet.Name));
            // This flag is not stored; it is derived from the section on which the object lies.
            objet.InBrokenList = IsCollapsedListSection(band->Section);
        }

        // Comes after the whole record is decoded, since the reader is chosen from the object and
        // fills it in. It must consume exactly its own part, or the conditions would be read from
        // the wrong place.
        FieldsOf(objet).Read(objet, stream, length, options);

        // Only conditions are checked ahead, as they have a fixed minimum size; a script's size is
        // known only once its streams are inflated.
        if (static_cast<qint64>(conds) * kCondSize > stream.Remaining())
            Truncated("objet");
        for (int i = 0; i < conds; ++i)
            LoadFromStream(*objet.AddCond(), stream);
        for (int i = 0; i < scripts; ++i) {
            auto script = std::make_unique<TScriptObjet>();
            script->Owner = &objet;
            LoadFromStream(*script, stream);
            objet.Scripts.push_back(std::move(script));
        }
    } catch (const EReportgenError& error) {
        // The identifier tells which object failed; it is empty when the failure came before it
        // was decoded. The exception is passed on, as the rest of the file cannot be located after
        // a bad object.
        Trace(QStringLiteral("ERROR TObjet.LoadFromStream ") + objet.Identifier);
        LogError(QStringLiteral("TObjet.LoadFromStream ") + objet.Identifier +
                 QStringLiteral(" - ") + error.Message());
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
// Elements: writing

void SaveToStream(const TBande& band, QByteArray& out) {
    // Writers take no layout argument: records have the size and offsets of the current layout,
    // the one the readers see after their upgrade.
    QByteArray record(kBandSize, '\0');
    PutShortText(record, 0, 32, band.Name);
    // Negating works for a height of 0 too: -0.0 keeps its sign bit, which the reader tests with
    // signbit rather than with a comparison.
    PutSingle(record, 33, band.RepeatToPageEnd ? -std::fabs(band.Height) : band.Height);
    PutBorders(record, 37, 41, band.Borders);
    PutFlag(record, 57, band.Visible);
    PutFlag(record, 58, band.FixedSize);
    PutFlag(record, 59, band.Breakable);
    PutFlag(record, 60, band.RepeatOnEachPage);
    PutFlag(record, 61, band.PageBreakBefore);
    PutFlag(record, 62, band.NoBreakFirstTime);
    PutFlag(record, 63, band.StartOnOddPage);
    out += record;
}

void SaveToStream(const TSection& section, QByteArray& out) {
    RequireFits(section.Bands.size(), 255,
                QStringLiteral("bandes dans la section ") + section.Name);
    RequireFits(section.BreakLevels, 255, QStringLiteral("niveaux de rupture"));
    QByteArray record(kSectionSize, '\0');
    PutShortText(record, 0, 32, section.Name);
    // Packs the kind with the hidden bit: a hidden list section gives 0x82.
    PutU8(record, 33, static_cast<quint8>((section.Kind & 0x7F) | (section.Visible ? 0 : 0x80)));
    PutShortText(record, 34, 128, section.ListName);
    PutU8(record, 163, static_cast<quint8>(section.BreakLevels));
    // The cast loses nothing because the number of bands was checked above; the reader uses this
    // byte to know how many band records follow.
    PutU8(record, 164, static_cast<quint8>(section.Bands.size()));
    out += record;
    for (const auto& band : section.Bands)
        SaveToStream(*band, out);
}

void SaveToStream(const TPage& page, QByteArray& out) {
    RequireFits(page.Sections.size(), 255, QStringLiteral("sections dans une page"));
    QByteArray record(kPageSize, '\0');
    PutU8(record, 0, static_cast<quint8>((page.Mode & 0x7F) | (page.Visible ? 0 : 0x80)));
    PutU8(record, 1, page.Orientation);
    PutSingle(record, 2, page.PaperWidth);
    PutSingle(record, 6, page.PaperHeight);
    PutSingle(record, 10, page.LabelWidth);
    PutSingle(record, 14, page.LabelHeight);
    PutSingle(record, 18, page.TopMargin);
    PutSingle(record, 22, page.BottomMargin);
    PutSingle(record, 26, page.LeftMargin);
    PutSingle(record, 30, page.RightMargin);
    PutU8(record, 34, static_cast<quint8>(page.Sections.size()));
    out += record;
    for (const auto& section : page.Sections)
        SaveToStream(*section, out);
}

void SaveToStream(const TTest& test, QByteArray& out) {
    QByteArray record(kTestSize, '\0');
    PutShortText(record, 0, 128, test.FieldName);
    PutU8(record, 129, test.Operator);
    PutU8(record, 130, test.ValueKind);
    PutShortText(record, 131, 255, test.Value);
    out += record;
}

void SaveToStream(const TCond& cond, QByteArray& out) {
    RequireFits(cond.Tests.size(), 255, QStringLiteral("tests dans la condition ") + cond.Name);
    QByteArray record(kCondSize, '\0');
    PutShortText(record, 0, 128, cond.Name);
    PutU8(record, 129, cond.Operator);
    PutU8(record, 130, cond.ThenKind);
    PutShortText(record, 131, 255, cond.ThenText);
    PutU8(record, 387, cond.ThenAction);
    PutU8(record, 388, cond.ElseKind);
    PutShortText(record, 389, 255, cond.ElseText);
    PutU8(record, 645, cond.ElseAction);
    PutU8(record, 646, static_cast<quint8>(cond.Tests.size()));
    out += record;
    for (const auto& test : cond.Tests)
        SaveToStream(*test, out);
}

void SaveToStream(const TScriptObjet& script, QByteArray& out) {
    out += static_cast<char>(script.Id);
    // The limit applies to the converted bytes, not to the characters, since the length goes into
    // a single byte and counts the password before compression.
    const QByteArray password = ToAnsi(script.Password).left(255);
    out += static_cast<char>(password.size());
    if (!password.isEmpty())
        out += ZlibCompress(password);
    const QByteArray text = ToAnsi(script.ScriptText);
    QByteArray length(4, '\0');
    PutU32(length, 0, static_cast<quint32>(text.size()));
    out += length;
    // Written even for an empty text, because the reader inflates a stream here whatever the
    // length; only the password may go without one.
    out += ZlibCompress(text);
}

void SaveToStream(const TObjet& objet, QByteArray& out) {
    // All limits are tested before anything is appended, so an object that does not fit adds no
    // bytes to the output.
    RequireFits(objet.Conds.size(), 255, QStringLiteral("conditions dans l'objet ") + objet.Name);
    RequireFits(objet.Scripts.size(), 255, QStringLiteral("scripts dans l'objet ") + objet.Name);
    RequireFits(std::max({objet.PageIndex, objet.SectionIndex, objet.BandIndex}), 255,
                QStringLiteral("comme position de l'objet ") + objet.Name);

    // The kind's part after the record decides the record's length field.
    QByteArray part;
    // The part is built in its own array because its length belongs at offset 411 of the record
    // that goes before it.
    const quint32 length = FieldsOf(objet).Write(objet, part);

    QByteArray record(kObjetSize, '\0');
    PutU8(record, 0, static_cast<quint8>(objet.Kind));
    PutShortText(record, 1, 32, objet.Name);
    PutShortText(record, 34, 32, objet.Identifier);
    PutShortText(record, 67, 32, objet.Anchor);
    PutSingle(record, 100, objet.AnchorDistance);
    PutU8(record, 104, static_cast<quint8>(objet.PageIndex));
    PutU8(record, 105, static_cast<quint8>(objet.SectionIndex));
    PutU8(record, 106, static_cast<quint8>(objet.BandIndex));
    PutSingle(record, 107, objet.Left);
    PutSingle(record, 111, objet.Top);
    PutSingle(record, 115, objet.Width);
    PutSingle(record, 119, objet.Height);
    PutFlag(record, 123, objet.FixedSize);
    PutFlag(record, 124, objet.RemoveEmptyLines);
    PutFlag(record, 125, objet.Visible);
    PutBorders(record, 126, 130, objet.Borders);
    PutFlag(record, 146, objet.Image);
    PutU8(record, 147, static_cast<quint8>(objet.ImageSource));
    PutFlag(record, 148, objet.AutoSizeFrame);
    PutFlag(record, 149, objet.Stretch);
    PutFlag(record, 150, objet.KeepProportions);
    PutFlag(record, 151, objet.ReduceOnly);
    PutFlag(record, 152, objet.CenterHorizontally);
    PutFlag(record, 153, objet.CenterVertically);
    PutShortText(record, 154, 255, objet.ImageFile);
    PutFlag(record, 410, objet.SameScaleForList);
    PutU32(record, 411, length);
    PutU8(record, 415, static_cast<quint8>(objet.Conds.size()));
    PutU8(record, 416, static_cast<quint8>(objet.Scripts.size()));
    PutU8(record, 417, objet.TextOptions);
    PutFlag(record, 418, objet.OneLineOnly);
    out += record;
    out += part;
    // Conditions, then scripts, in the order in which the reader takes them.
    for (const auto& cond : objet.Conds)
        SaveToStream(*cond, out);
    for (const auto& script : objet.Scripts)
        SaveToStream(*script, out);
}

// ---------------------------------------------------------------------------------------------
// Whole file

void ReadReport(TDocument& document, const QByteArray& data, const TEtaReadOptions& options) {
    document.ClearReport();
    if (data.size() > kMaxReportFileSize)
        throw EEtaFormatError(QStringLiteral("Le fichier est trop volumineux pour un état."));
    QByteArray signature;
    const int layout = LayoutOfFile(data, &signature);
    if (layout == 0) {
        // Layouts of the ETA1 family get their own message, as they need a conversion first;
        // OuvreETA asks for that conversion, this function does not.
        if (signature.startsWith("ETA1"))
            throw EEtaFormatError(QStringLiteral("Cet état est d'un ancien format qui doit "
                                                 "d'abord être converti."));
        throw EEtaFormatError(kBadFormat);
    }
    TEtaStream stream(data);
    document.Header = ReadHeaderPart(stream, layout);
    ReadBody(document, stream, layout, options);
}

// Builds the whole file in memory, so a report that breaks a limit throws before any file is
// touched.
QByteArray WriteReport(const TDocument& document) {
    RequireFits(document.Pages.size(), 255, QStringLiteral("pages"));
    RequireFits(document.Objets.size(), 65535, QStringLiteral("objets"));
    RequireFits(document.GlobalConds.size(), 65535, QStringLiteral("conditions"));
    // Works on a copy because the document is const; the signature and the counts come from what
    // is really written, not from what the header held.
    TEntete header = document.Header;
    header.Signature = QStringLiteral("ETA260");
    header.PageCount = static_cast<int>(document.Pages.size());
    header.ObjectCount = static_cast<int>(document.Objets.size());
    header.CondCount = static_cast<int>(document.GlobalConds.size());
    QByteArray out = EncodeHeader(header);
    for (const auto& page : document.Pages)
        SaveToStream(*page, out);
    for (const auto& objet : document.Objets)
        SaveToStream(*objet, out);
    for (const auto& cond : document.GlobalConds)
        SaveToStream(*cond, out);
    return out;
}

void WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Without the fallback, a folder where no temporary file can be created makes the save fail
    // instead of overwriting the target in place. The target is replaced only by commit; before
    // that, any failure leaves the previous file as it was.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EEtaWriteError(QStringLiteral("Impossible d'écrire le fichier \"%1\" : %2")
                                 .arg(path, file.errorString()));
}

// Opens a report for the user. Failures are logged or shown and give false rather than an
// exception. The last parameter is not used.
bool OuvreETA(TDocument& document, const QString& path, TParam& param, bool) {
    bool readable = false;
    QByteArray signature = ReadFilePrefix(path, 7, &readable).mid(1, 6);
    if (!readable) {
        LogError(QStringLiteral("OuvreETA - Impossible d'ouvrir le fichier ") + path);
        ShowUnlessSilent(param, TMessageKind::Error, kLoadError);
        return false;
    }
    // An old file is converted at its own path, and its signature is read again, since the layout
    // has changed by then.
    if (signature.startsWith("ETA1")) {
        if (!ReportServices().ConvertOldLayout(path)) {
            LogError(QStringLiteral("OuvreETA - La conversion de l'état de l'ancien format a "
                                    "échoué : ") +
                     path);
            return false;
        }
        // The converted file is read at once in its new layout.
        signature = ReadFilePrefix(path, 7, &readable).mid(1, 6);
    }
    const int layout = LayoutOfSignature(signature);
    if (layout == 0) {
        ShowUnlessSilent(param, TMessageKind::Error, kBadFormat);
        return false;
    }

    // Comes after the signature tests, so a file that is unreadable or of an unknown format leaves
    // the open report untouched.
    document.ClearReport();
    Trace(QStringLiteral("Version de l'etat :") + QString::fromLatin1(signature));
    bool result = false;
    try {
        const QByteArray data = ReadWholeFile(path);
        TEtaStream stream(data);
        const TEntete header = ReadHeaderPart(stream, layout);
        // Silent runs skip the owner check. Otherwise the report is refused only when both codes
        // are filled in and differ, letter case ignored: "ABC" opens "abc" and a report without a
        // code.
        if (!param.Silent) {
            const QByteArray mine = ToAnsi(param.OwnerCode).toUpper();
            const QByteArray theirs = header.OwnerCode.toUpper();
            if (!mine.isEmpty() && !theirs.isEmpty() && mine != theirs) {
                ReportServices().ShowMessage(
                    TMessageKind::Warning,
                    QStringLiteral("Cet état n'est pas compatible avec votre application.\n"
                                   "Il ne peut être ouvert."));
                // The content was freed already; a blank header completes the empty document. This
                // way out skips ReportOpened and leaves Modified as it was.
                document.Header = TEntete();
                return false;
            }
        }
        document.Header = header;
        // A format error in the body is caught here, apart from header errors, so that the
        // elements already read stay and the report path below is still recorded.
        try {
            ReadBody(document, stream, layout, TEtaReadOptions());
            result = true;
        } catch (const EEtaFormatError& error) {
            LogError(QStringLiteral("OuvreETA - ") + error.Message());
        }
        // KeepEtaFileName leaves the caller's path alone, whatever file was opened.
        if (!param.KeepEtaFileName)
            param.ReportPath = path;
    } catch (const std::exception& error) {
        // The library's own errors carry their text as a QString; other exceptions only give
        // what(), taken as local 8-bit text.
        const auto* ours = dynamic_cast<const EReportgenError*>(&error);
        LogError(QStringLiteral("OuvreETA - ") +
                 (ours ? ours->Message() : QString::fromLocal8Bit(error.what())));
        result = false;
    }
    if (!result)
        ShowUnlessSilent(param, TMessageKind::Error, kLoadError);
    // Reached after a failed read as well as after a good one: the service is told of the document
    // in both cases, and only the return value tells them apart.
    document.Modified = false;
    ReportServices().ReportOpened(document);
    return result;
}

bool SauveETA(TDocument& document, const QString& path, const TParam& param) {
    // The header in memory is brought up to date before writing and keeps these values even when
    // the save fails.
    document.Header.SaveTime = NowAsDateTime();
    document.Header.Signature = QStringLiteral("ETA260");
    document.Header.PageCount = static_cast<int>(document.Pages.size());
    document.Header.ObjectCount = static_cast<int>(document.Objets.size());
    document.Header.CondCount = static_cast<int>(document.GlobalConds.size());
    try {
        WriteFileAtomically(path, WriteReport(document));
    } catch (const EReportgenError& error) {
        LogError(QStringLiteral("SauveETA - ") + error.Message());
        ShowUnlessSilent(param, TMessageKind::Information,
                         kSaveError + QLatin1Char('\n') + error.Message());
        return false;
    }
    // Cleared only once the file is in place, so after a failed save the report still counts as
    // modified.
    document.Modified = false;
    ReportServices().ReportSaved(document);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Header functions

int ReadReportVersion(const QString& path) {
    bool readable = false;
    const QByteArray signature = ReadFilePrefix(path, 7, &readable).mid(1, 6);
    if (!readable || !signature.startsWith("ETA"))
        return 0;
    bool ok = false;
    const int layout = signature.mid(3).toInt(&ok);
    return ok ? layout : 0;
}

// Gives the header in its 586-byte form whatever the file's layout, and false below layout 220.
// The layout is set even when the answer is false.
bool ReadHeader(const QString& path, QByteArray& buffer, int& layout) {
    layout = ReadReportVersion(path);
    if (layout < 220)
        return false;
    // Headers up to layout 240 end at 456, just before the global list. That slot of 129 bytes and
    // the page-number flag at 585 make up the other 130 bytes of 586.
    const int size = layout > 240 ? kHeaderSize : 456;
    bool readable = false;
    const QByteArray record = ReadFilePrefix(path, size, &readable);
    if (!readable || record.size() < size) {
        if (!readable)
            LogError(QStringLiteral("ReadHeader - Impossible d'ouvrir le fichier ") + path);
        return false;
    }
    buffer = size == kHeaderSize ? record : UpgradeHeader240To250(record);
    return true;
}

// Changes title, author, version and comment in a report file from "key=value" lines without
// loading the report, so pages and objects are kept byte for byte.
bool WriteHeaderInfos(const QString& path, const QString& text) {
    QByteArray buffer;
    int layout = 0;
    if (!ReadHeader(path, buffer, layout))
        return false;
    try {
        // "\r\n" stands first so that it counts as one break and not as two.
        static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
        const QStringList lines = text.split(breaks);
        TEntete header = DecodeHeader(buffer);
        // The first line with the key wins and gives true, which marks the field as changed. Only
        // the first "=" separates: "Titre=A=B" gives "A=B", and "Titre=" empties the title.
        auto apply = [&](const char* key, int max, QString& field) {
            for (const QString& line : lines) {
                const qsizetype eq = line.indexOf(QLatin1Char('='));
                if (eq >= 0 &&
                    line.left(eq).compare(QLatin1String(key), Qt::CaseInsensitive) == 0) {
                    field = line.mid(eq + 1).left(max);
                    return true;
                }
            }
            return false;
        };
        // Offset and size of each field given; the save time always changes.
        QList<QPair<int, int>> changed{{16, 8}};
        if (apply("Titre", 100, header.Title))
            changed.append({37, 101});
        if (apply("Auteur", 50, header.Author))
            changed.append({138, 51});
        if (apply("Version", 10, header.Version))
            changed.append({189, 11});
        if (apply("Comment", 255, header.Comment))
            changed.append({200, 256});
        header.SaveTime = NowAsDateTime();
        QByteArray record = EncodeHeader(header);
        // Only the fields given are replaced; the rest of the header stays as the file had it,
        // unread bytes included.
        QByteArray patched = buffer;
        for (const auto& [offset, size] : changed)
            std::copy(record.begin() + offset, record.begin() + offset + size,
                      patched.begin() + offset);
        // The size in the file, not that of the buffer: an older header takes back only its first
        // 456 bytes. Every field that can change ends by then, the comment last at 200 + 256 =
        // 456, so the data behind the header is not overwritten.
        const int size = layout > 240 ? kHeaderSize : 456;
        QByteArray data = ReadWholeFile(path);
        // The file is read a second time here and may have become shorter since; the copy below
        // needs the full header to be there.
        if (data.size() < size)
            return false;
        std::copy(patched.begin(), patched.begin() + size, data.begin());
        WriteFileAtomically(path, data);
        return true;
    } catch (const EReportgenError& error) {
        LogError(QStringLiteral("WriteHeaderInfos - ") + error.Message());
        return false;
    }
}

// Users holding the ChangeNom right get a new path, which also replaces the one in param; for
// others the current path is returned unchanged. The folder "lib" gives "lib/Nouveau.eta", and an
// empty folder gives the bare file name.
QString GetReportFileName(TParam& param, const QString& libraryFolder) {
    if (param.HasDroit(QStringLiteral("ChangeNom"))) {
        QString folder = libraryFolder;
        if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        param.ReportPath = folder + QStringLiteral("Nouveau.eta");
    }
    return param.ReportPath;
}

} // namespace reportgen
