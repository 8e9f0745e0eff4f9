// Rich text for the report engine: an RTF reader and writer over QTextDocument, the insertpoints
// that carry merge fields, conditional bounds and script fields, layout at 1440 units per inch
// (one layout unit is one twip), cutting at a height and painting of the first page.
//
// RTF is read and written as Windows-1252 bytes (\'xx escapes, \uN for characters outside the
// code page). Kept on a round trip: character attributes (font, size, bold, italic, underline,
// strike, super/subscript, colour, background, protection), paragraph attributes (alignment,
// indents, spacing, line spacing, tab stops, shading), the font and colour tables as needed by
// the text, tables with cell widths and borders, PNG and JPEG pictures, and insertpoints.
// Unknown control words and destinations are skipped; malformed input never throws: missing
// closing braces are supplied and text that is not RTF is read as plain text.
//
// Insertpoints. An insertpoint is a run of the text made of its type character followed by its
// visible text, protected, with a numeric tag and a command text. In the document each character
// of the run carries the properties below; the run of one insertpoint shares one tag. Type
// characters: '@' single field, '~' list field, '+' running total, '*' document-wide list field,
// u'\u00A4' script field, u'\u00A7' condition bound.
//
// RTF encoding of insertpoints (our own; the merge-field form is what field renaming edits):
//   field kinds '@' '~' '+' '*':
//     {\field{\*\fldinst{MERGEFIELD "<command>" \\k <code> \\t <tag> \\b }}{<result>}}
//   other kinds:
//     {\field{\*\fldinst{INSERTPOINT "<command>" \\k <code> \\t <tag> }}{<result>}}
// <code> is the type character's Unicode value in decimal. With \\b the visible text is "[" +
// result + "]" (the result holds the bare name, so renaming a field renames what it shows),
// without it the visible text is the result itself. Inside the quotes a backslash and a double
// quote are escaped by a backslash; the instruction keeps its Windows-1252 bytes unescaped
// (field renaming searches it in lower case) apart from the RTF specials \ { }, while the result
// uses \'xx escapes with lower-case digits. The character attributes of the insertpoint are
// written in a group around the field. On reading, a MERGEFIELD without our switches (from
// another writer) becomes an '@' insertpoint whose visible text is its result, and
// {\fldrslt ...} is accepted as the result group. A field with another instruction keeps only
// its result text.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QTextDocument;
class QTextLayout;
class QTextTable;

namespace richtext {

// Character properties of insertpoints and protected text.
enum Property {
    InsertPointKind = QTextFormat::UserProperty + 0x5100, // int: the type character
    InsertPointCommand,                                   // QString
    InsertPointTag,                                       // int
    ProtectedText,                                        // bool
};

inline constexpr char16_t kScriptKind = u'\u00A4';
inline constexpr char16_t kBoundKind = u'\u00A7';
inline constexpr double kTwipsPerInch = 1440.0;
// Twips of a length in centimetres (566.929 a centimetre, rounded).
int CmToTwips(double cm);

struct InsertPoint {
    int Position = 0; // of the type character
    int Length = 0;   // type character and visible text
    QChar Kind;
    QString Visible;
    QString Command;
    int Tag = 0;
};

// Reading and writing on any QTextDocument. ReadRtf replaces the document's content; it returns
// false when the bytes did not start as RTF (they are then read as plain Windows-1252 text).
// What was read but could not be kept (a picture that does not decode, text beyond the length
// that can be laid out) is told in French in warnings, one sentence each.
bool ReadRtf(QTextDocument& document, const QByteArray& rtf, QStringList* warnings = nullptr);
QByteArray WriteRtf(const QTextDocument& document);
// The pictures an RTF text refers to by name instead of holding them, in order: the fields
// {\field{\*\fldinst INCLUDEPICTURE "name" ...}...}, the name in double quotes or up to the first
// blank. Pictures held in the text (\pict groups) are not references.
QStringList PictureReferences(const QByteArray& rtf);

// Qt lays a text out in one endless page only up to 8,388,607 units (past that its layout does
// not end): in twips about 148 metres of text. A text is kept within kMaxLayoutHeight twips
// (about 141 metres, 28,985 lines of Arial 12 points) by laying its lines out, block by block,
// as the document's layout will, and stopping there: what lies beyond is removed, a table losing
// whole rows (a first row that does not fit takes its table). Returns the position it was cut
// at, -1 when whole.
inline constexpr int kMaxLayoutHeight = 8000000;
int KeepWithinLayoutLimit(QTextDocument& document, double width);

// The 1440-dots-per-inch device the documents are laid out on.
void UseTwipsLayout(QTextDocument& document);
// Qt scales the lengths of frames and tables (borders, paddings, frame margins, fixed column
// widths) from the screen's resolution to the device's: on the twips device one unit of them
// draws FrameScale() twips, so n twips are stored as n / FrameScale().
double FrameScale();

class TRichText {
public:
    TRichText();
    ~TRichText();
    // A deep copy, as Assign.
    TRichText(const TRichText& source);
    TRichText& operator=(const TRichText&) = delete;

    // The document, laid out in twips.
    QTextDocument& Document() {
        EnsureLayout();
        return *m_document;
    }
    const QTextDocument& Document() const {
        EnsureLayout();
        return *m_document;
    }

    void Clear();
    bool SetRtf(const QByteArray& rtf);
    // What the last SetRtf could not keep (see ReadRtf), for the caller to show.
    const QStringList& Warnings() const { return m_warnings; }
    // From now on the text is read and edited without being laid out (a converter that only
    // edits the text and writes it again); the first measure, or writing a table, lays it out.
    void DeferLayout();
    QByteArray Rtf() const;
    void SetPlainText(const QString& text);
    QString PlainText() const;
    // A deep copy of another text (content, resources, page width).
    void Assign(const TRichText& source);

    // Page in twips, margins always 0. Height 0 means no page break (one endless page).
    void SetPageWidth(int twips);
    int PageWidth() const { return m_pageWidth; }
    void SetDefaultFont(const QFont& font);

    // ---- insertpoints
    QList<InsertPoint> InsertPoints() const;
    // Inserts an insertpoint at position; returns its tag (a new one when tag is 0).
    int InsertInsertPoint(int position, QChar kind, const QString& visible, const QString& command,
                          const QTextCharFormat& attributes = QTextCharFormat(), int tag = 0);
    QString CommandOfTag(int tag) const;
    bool SetCommandOfTag(int tag, const QString& command);
    // The insertpoint that covers position (type character included); Length 0 when none.
    InsertPoint InsertPointAt(int position) const;
    bool IsProtected(int position) const;
    // Replaces every insertpoint of the field kinds ('@', '~', '+', '*', script) by the text the
    // callback sets (empty text to start with), in the insertpoint's attributes without its
    // insertpoint properties. The callback answers false to leave the field empty.
    void MergeFields(
        const std::function<bool(QChar kind, const QString& command, QString& contents)>& merge);

    // ---- editing
    QTextCharFormat CharAttributesAt(int position) const;
    static QTextCharFormat WithoutInsertPoint(QTextCharFormat format);
    void DeleteRange(int from, int to);
    void InsertText(int position, const QString& text, const QTextCharFormat& attributes);
    // Position of text at or after from (before from, backwards); -1 when absent.
    int Find(const QString& text, int from = 0) const;
    int FindBackward(const QString& text, int from) const;
    // Deletes the paragraph holding position when it has no character; true when deleted.
    bool DeleteParagraphIfEmpty(int position);
    // Removes every paragraph without any character (outside tables); one paragraph stays.
    void RemoveEmptyLines();
    // Deletes everything after the first laid-out line.
    void KeepFirstLine();
    // Fills the end of each line with fill until one more would wrap.
    void CompleteLines(QChar fill);
    int CharacterCount() const;
    // True when the text holds a character above the blank other than '+', '@', '~' and the
    // script and bound characters.
    bool HasVisibleText() const;

    // ---- tables
    int TableCount() const;
    QTextTable* Table(int index) const;
    // Borders of one row in twips: above the row, left edge, between cells, right edge, below.
    void SetRowBorders(int table, int row, const int widths[5]);
    // The table that holds position; -1 outside any table.
    int TableAt(int position) const;

    // ---- layout (twips)
    int TextHeight() const;      // laid-out height of the whole text
    int FirstLineHeight() const; // 0 for an empty document
    // Pages of the text laid out on pages of that height.
    int PageCount(int pageHeight) const;
    // Position where the second page starts (CharacterCount when everything fits).
    int CutPosition(int pageHeight) const;
    // Text of the first page (plain).
    QString FirstPageText(int pageHeight) const;
    // Cuts the text at pageHeight: this keeps the first page, rest receives the remainder.
    // Returns false (and changes nothing) when everything fits.
    bool Split(int pageHeight, TRichText& rest);

    // ---- painting
    // Paints the first page (pageHeight twips high; 0: the whole text) with its top-left corner at
    // topLeft (device pixels), scaled from twips by dpi / 1440 × zoom / 100.
    void PaintFirstPage(QPainter& painter, const QPointF& topLeft, double dpi, double zoomPercent,
                        int pageHeight = 0) const;

private:
    friend class TMergeTemplate;
    int NextTag() const;
    // The layout is made at the first measure, after the edits of a merge: a text laid out at
    // each edit costs more than the whole merge.
    void EnsureLayout() const;
    void Relayout() const;
    std::unique_ptr<QTextDocument> m_document;
    mutable bool m_laidOut = false;
    mutable bool m_deferred = false;
    QStringList m_warnings;
    int m_pageWidth = 11906;
};

// Texts that are one row of a table of plain cells (a list's rows: the same formats row after
// row, other words), drawn without laying a table out for each: the first row of each shape
// (widths, borders, formats, lines per cell) is laid out whole, checked against its cells laid
// out alone, and lends the next rows its places and its borders.
struct RtfRow;
struct RtfCell;
struct RtfParagraph;
struct RtfContent;
class TMergeTemplate;
class TPlainRows {
public:
    TPlainRows();
    ~TPlainRows();
    // Paints the text as TRichText::PaintFirstPage does, to the pixel; false, and nothing painted,
    // when it is not such a row or when its cells would not be drawn the same way (a cell of
    // more or fewer lines than its shape's, glyphs near a border or the page's edge).
    bool Paint(const QByteArray& rtf, int widthTwips, QPainter& painter, const QPointF& topLeft,
               double dpi, double zoomPercent, int pageHeight);

    // The height in twips the text's layout gives, -1 when it is not such a row. The first row
    // of a shape is also measured by laidOut (the text it was written from, laid out): a shape
    // whose height differs from it gives none.
    int Height(const QByteArray& rtf, int widthTwips, const std::function<int()>& laidOut);
    // The same for a text whose writer kept what it reads as (read: as the reader makes it).
    int Height(const QByteArray& rtf, const RtfContent& read, int widthTwips,
               const std::function<int()>& laidOut);
    // For Height only (Paint then draws nothing): the cells of a row are laid out side by side,
    // on as many helper threads besides the caller's, each in its own documents; only where
    // their lines fall comes back. A merge measures every row and waits for each height.
    void MeasureAside(int helpers);

    // A text of one paragraph of one run of plain characters (the cells of a list written one
    // text each) laid out without a document, in the style of the first text of its formats and
    // width: that one is laid out by its document (laidOut) and bare, and its style is kept when
    // both give the same lines and glyphs. The layout is placed, in twips, and height is the
    // text's as its document gives it; noInk tells that the document's glyph runs have no box
    // (its layout dropped them), which its caller would have measured. Null when it is not such
    // a text, when it is the first of its style, when its style failed the check or when it
    // makes more or fewer lines.
    std::unique_ptr<QTextLayout> Bare(const QByteArray& rtf, int widthTwips, int& height,
                                      bool& noInk,
                                      const std::function<const QTextDocument&()>& laidOut);

private:
    struct TShape;
    struct TCell;
    struct TAside;
    std::unique_ptr<TAside> m_aside;
    std::shared_ptr<TShape> MakeShape(const QByteArray& rtf, int width, const RtfRow& row);
    // The shape of the text, its cells laid out in m_cells; null when none fits it.
    const TShape* Match(const QByteArray& rtf, int widthTwips,
                        const std::function<int()>& laidOut = {},
                        const RtfContent* read = nullptr);
    // A cell laid out alone at a width; many cells of a list have the same words.
    std::shared_ptr<TCell> Laid(const RtfCell& cell, double width);
    // The style of a one-run cell, when its cells are laid out without a document.
    struct TStyle;
    const TStyle* Style(const RtfCell& cell, double width);
    std::vector<std::shared_ptr<TStyle>> m_styles;
    std::vector<std::shared_ptr<TStyle>> m_bareStyles; // of texts of one paragraph
    // The paragraph of a text Bare lays out, read into parsed or recognized in read.
    const RtfParagraph* OneRun(const QByteArray& rtf, RtfContent& parsed,
                               std::shared_ptr<const RtfContent>& read);
    std::vector<std::shared_ptr<TCell>> m_cells;
    QHash<QString, std::shared_ptr<TCell>> m_laid[2]; // by width and words: recent, older
    std::vector<std::shared_ptr<TCell>> m_spare;      // documents to fill again
    // By what lays a row out; a shape for each count of lines its cells come to.
    QHash<QByteArray, std::vector<std::shared_ptr<TShape>>> m_shapes;
    // The templates made lately, read on this thread: a row merged from one is not read again.
    std::shared_ptr<const RtfContent> Known(const QByteArray& rtf);
    std::vector<std::pair<QByteArray, std::unique_ptr<TMergeTemplate>>> m_known;
    // The shape key of the last row read here and of the last row read by its writer.
    struct TLastKey {
        std::shared_ptr<const RtfContent> content;
        const RtfRow* row = nullptr; // in content
        int width = 0;
        QByteArray key;
    };
    TLastKey m_lastKey[2];
    quint64 m_published = 0;
};

// A text merged again and again with other words in its fields, as the rows of a list are,
// without a document for each: the text merged with marks for the words is written and read
// once, and each merge puts its words where the marks were written and where they were read.
class TMergeTemplate {
public:
    // The words of field i in a text merged for a template: two sets of marks, so that a text
    // holding one of them by chance is seen.
    static QString Mark(int field, int set);
    // From the text merged with the marks of set 0 and of set 1 for the words of fields 0 to
    // fields - 1. Not usable when the two differ elsewhere than in the marks' places or the
    // layout would write the text (a table without fixed widths).
    TMergeTemplate(const TRichText& marked0, const TRichText& marked1, int fields);
    ~TMergeTemplate();
    bool Usable() const { return m_read != nullptr; }
    // The text with words[i] for field i, as its document would be written, and what that RTF
    // reads as. False when the words would not be written or read as they are (an empty word,
    // a character written as a control word or outside the code page) or nothing visible is
    // left: the merge goes through a document then.
    bool Merge(const QStringList& words, QByteArray& rtf,
               std::shared_ptr<const RtfContent>& read) const;
    // Whether a word is written and read again as it is, character for character.
    static bool KeptAsIs(const QString& word);

    // A template made elsewhere, from its text with the marks of set 0 as it was written: for
    // a thread that reads the rows merged from it (a document's formats belong to one thread).
    TMergeTemplate(const QByteArray& marked, int fields);
    // What rtf reads as when it is one of this template's merges; false otherwise.
    bool Recognize(const QByteArray& rtf, std::shared_ptr<const RtfContent>& read) const;
    // The marked texts of the templates made lately (and their field counts), when some were
    // made since seen, which is updated.
    static std::vector<std::pair<QByteArray, int>> PublishedSince(quint64& seen);

private:
    bool ReadMarked(const QByteArray& rtf, int fields);
    std::shared_ptr<const RtfContent> Substituted(const QStringList& words) const;
    static void Publish(const QByteArray& marked, int fields);
    struct TPlace;
    std::vector<QByteArray> m_pieces; // of the written text, between the marks
    std::vector<int> m_fields;        // the field of each mark written
    std::shared_ptr<const RtfContent> m_read;
    std::vector<TPlace> m_places; // the runs read with marks in them
    bool m_visible = false;       // a visible character outside the fields
};

// Frames the cells of the table at the caret: first row 2, 2, 2, 2, 1, middle rows 1, 2, 2, 2, 1,
// last row 1, 2, 2, 2, 2 (above, left edge, between cells, right edge, below), one unit being a
// screen pixel (15 twips). False, and nothing changed, when the caret is not in a table.
bool FormatTableBorders(TRichText& text, int caret);

} // namespace richtext
