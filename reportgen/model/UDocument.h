// The in-memory report: its header, pages > sections > bands, the flat list of objects placed on
// the bands by index, the conditions and object scripts, and the run-time classes that the merge
// and the designer hang on it (fields, lists, breaks, counters, totals, RTF documents, wizard
// lists, field renaming). Lengths are centimetres held as doubles; designer rectangles are screen
// pixels. Owning lists hold unique pointers; every other link (band to section, script to object,
// field to list, total to field, object to its designer control) is a plain non-owning pointer.
// Rich text is kept as the bytes stored in the file (Windows-1252 RTF); laying it out is done
// elsewhere. Nothing here throws on a well-formed model: look-ups give null.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class QIODevice;
class QObject;

namespace reportgen {

class TParam;
class TSection;
class TObjet;
class TListe;
class TChamp;

template <class T> using TOwnedList = std::vector<std::unique_ptr<T>>;

// Border line styles of bands and objects.
enum : quint8 { bsNone = 0, bsSingle = 1, bsDouble = 2, bsDotted = 3 };
// Border order, as stored: top, bottom, left, right.
enum TBorderSide { bdTop = 0, bdBottom = 1, bdLeft = 2, bdRight = 3 };

struct TBorder {
    quint8 Style = bsNone;
    quint32 Colour = 0; // a 32-bit colour value (0x00BBGGRR)
    bool operator==(const TBorder&) const = default;
};
using TBorders = std::array<TBorder, 4>;

// Section kinds.
enum : int { skPageHeader = 0, skNormal = 1, skList = 2, skPageFooter = 3 };
// Object kinds.
enum : int { okText = 0, okRtfDocument = 1, okBarCode = 2, okScript = 3 };
// Picture sources of image objects (bar codes keep their bar-code type in the same field).
enum : int { isField = 0, isFileLink = 1, isEmbedded = 2 };
// Text options bits.
enum : quint8 { toUpsideDown = 1, toFillLines = 2 };

// Anchor value of an object that is not anchored.
inline const QString kNoAnchor = QStringLiteral("Aucun");

// ---------------------------------------------------------------------------------------------
// Conditions (their evaluation belongs to the engine)

class TTest {
public:
    QString FieldName;    // up to 128
    quint8 Operator = 0;  // 0 to 8
    quint8 ValueKind = 0; // 1 the value names a field, 0 a literal
    QString Value;        // up to 255

    void Assign(const TTest& source);
};

class TCond {
public:
    QString Name; // up to 128
    TOwnedList<TTest> Tests;
    quint8 Operator = 0; // 1 all tests must hold, 0 one suffices
    quint8 ThenKind = 0;
    QString ThenText; // up to 255
    quint8 ThenAction = 0;
    quint8 ElseKind = 0;
    QString ElseText; // up to 255
    quint8 ElseAction = 0;

    TCond() = default;
    TCond(const TCond&) = delete;
    TCond& operator=(const TCond&) = delete;
    // Value copy with deep copies of the tests.
    void Assign(const TCond& source);
    TTest* AddTest();
};

// A global condition attached to one page, section, band or object before a merge.
class TCondGlobale {
public:
    TOwnedList<TTest> Tests;
    quint8 Action = 0;
    quint8 Branch = 0; // 0 the then branch, 1 the else branch
    quint8 Operator = 0;

    explicit TCondGlobale(const TCond* condition = nullptr, quint8 branch = 0);
    // Copies the tests (deep) and the operator of the condition; the action of the branch.
    void Assign(const TCond& condition, quint8 branch);
};

// ---------------------------------------------------------------------------------------------
// Data of a run (filled by the host data reader; breaks, counters and totals by the merge)

class TChamp {
public:
    QString Name;
    char TypeLetter = 'C';   // C text, D date, H time, I picture path, N number, W RTF document
    QString Value;           // stored converted
    TListe* Liste = nullptr; // none for single fields and variables

    TChamp() = default;
    TChamp(const QString& name, char typeLetter, TListe* liste = nullptr)
        : Name(name), TypeLetter(typeLetter), Liste(liste) {}
};

class TRupture {
public:
    QString FieldName;
};

class TListe {
public:
    QString Name;
    QString DataFilePath;
    TOwnedList<TChamp> Fields;
    TOwnedList<TRupture> Breaks;
    std::unique_ptr<QIODevice> DataFile; // the open data file of the run
    QString CurrentRow;
    QString PreviousRow;
    bool EndOfData = false;
    bool FirstRow = true;

    TListe();
    ~TListe();
    // First field whose name equals the given one ignoring case; null.
    TChamp* FindField(const QString& name) const;
};

class TCompteur {
public:
    int Level = 0;
    int Count = 0;
    explicit TCompteur(int level = 0) : Level(level) {}
};

class TCumul {
public:
    QString Identifier;
    double Total = 0.0;
    int ResetLevel = -1; // -1: never reset within the list
    TChamp* Field = nullptr;
};

class TObjetRTF {
public:
    QString Name;      // "list::field" for an RTF column, else the name of a single W field
    QString RtfSource; // a file path, or the RTF text itself
};

class TWizList {
public:
    TListe* Liste = nullptr;
    int BreakLevels = 0;
    QStringList Columns;
};

// ---------------------------------------------------------------------------------------------
// Scripts of objects

class TScriptObjet {
public:
    quint8 Id = 0;
    QString Password;   // up to 255; empty when not protected
    QString ScriptText; // any length
    TObjet* Owner = nullptr;

    void Assign(const TScriptObjet& source); // id, password, text
};

// ---------------------------------------------------------------------------------------------
// Page, section, band, object

class TBande {
public:
    QString Name = QStringLiteral("Nom"); // up to 32
    double Height = 0.0;
    bool Visible = true;
    bool FixedSize = false;
    bool Breakable = false;
    bool RepeatOnEachPage = false;
    bool PageBreakBefore = false;
    bool PageBreakInProgress = false; // run time
    bool NoBreakFirstTime = false;
    bool StartOnOddPage = false;
    bool RepeatToPageEnd = false;
    TBorders Borders{};
    TSection* Section = nullptr;
    TOwnedList<TCondGlobale> AttachedConds;
    bool VisibleNow = true;              // run time
    bool FirstOccurrencePending = false; // run time
    TOwnedList<TCompteur> Counters;
    QRect DesignerRect;

    // In a list section the band gets one counter per level 0 to B.
    explicit TBande(TSection* section);
    // Name, height, visible, fixed size, breakable, page break before, borders; the other
    // stored flags too when full is true.
    void Assign(const TBande& source, bool full = true);
};

class TSection {
public:
    QString Name; // up to 32
    int Kind = skNormal;
    bool Visible = true;
    double Height = 0.0;
    QString ListName; // up to 128
    int BreakLevels = 0;
    TOwnedList<TBande> Bands;
    TOwnedList<TCondGlobale> AttachedConds;
    bool VisibleNow = true;
    QRect DesignerRect;

    TSection() = default;
    TSection(const TSection&) = delete;
    TSection& operator=(const TSection&) = delete;
    // Name, kind, height, list name, break levels, then fresh bands filled by TBande::Assign;
    // the visible flag too when full is true.
    void Assign(const TSection& source, bool full = true);
    TBande* AddBand();
    TBande* FindBand(const QString& name) const;
    void ResetFirstOccurrence();
    // Sum of the bands' heights.
    double BandsHeight() const;
};

bool IsCollapsedListSection(const TSection* section);

class TPage {
public:
    int Mode = 0; // 0 normal, 1 label sheet
    bool Visible = true;
    quint8 Orientation = 0; // 0 portrait, 1 landscape
    double PaperWidth = 21.0;
    double PaperHeight = 29.7;
    double LabelWidth = 0.0;
    double LabelHeight = 0.0;
    double LeftMargin = 1.0;
    double TopMargin = 1.0;
    double RightMargin = 1.0;
    double BottomMargin = 1.0;
    TOwnedList<TSection> Sections;
    TOwnedList<TCondGlobale> AttachedConds;
    bool VisibleNow = true;
    // Run-time label cells of the merge engine.
    std::vector<QRectF> LabelCells;
    int NextCell = 0;
    QRect DesignerRect;

    TPage() = default;
    TPage(const TPage&) = delete;
    TPage& operator=(const TPage&) = delete;
    // Mode, orientation, paper and label sizes, margins, copies of the sections; the visible
    // flag too when full is true. Lays the target out (UpdatePageLayout).
    void Assign(const TPage& source, bool full = true);
    TSection* AddSection();
};

class TObjet {
public:
    int Kind = okText;
    QString Name;       // up to 32, unique in the report ignoring case
    QString Identifier; // up to 32, unique internal name
    QString Anchor = kNoAnchor;
    double AnchorDistance = 0.0;
    TBorders Borders{};
    double Left = 0.0, Top = 0.0, Width = 0.0, Height = 0.0;
    int BandIndex = 0, SectionIndex = 0, PageIndex = 0;
    bool Image = false;
    int ImageSource = isField; // bar codes: 0 Code 39, 1 EAN13
    bool AutoSizeFrame = false;
    bool Stretch = false;
    bool KeepProportions = false;
    bool SameScaleForList = false;
    bool ReduceOnly = false;
    bool CenterHorizontally = false;
    bool CenterVertically = false;
    QString ImageFile; // up to 255
    QImage Picture;    // for the designer
    bool Visible = true;
    bool VisibleNow = true;
    bool FixedSize = false;
    bool RemoveEmptyLines = true;
    bool OneLineOnly = false;
    quint8 TextOptions = 0;
    bool InBrokenList = false;
    // Kind 0: the RTF bytes; kind 1: the linked RTF document's name; kind 2: the bar-code
    // field's name; all Windows-1252 bytes as stored in the file.
    QByteArray Content;
    TOwnedList<TCond> Conds;
    TOwnedList<TScriptObjet> Scripts;
    TOwnedList<TCumul> Totals;
    QObject* DesignerControl = nullptr;
    TOwnedList<TCondGlobale> AttachedConds;

    // The picture file's bytes as last read from or written to a report file, with the zlib
    // stream that carried them: the stream is written again unchanged while the file at
    // ImageFile still holds the same bytes, and the bytes are written when that file vanished.
    QByteArray EmbeddedBytes;
    QByteArray EmbeddedStream;

    explicit TObjet(int kind = okText);
    TObjet(const TObjet&) = delete;
    TObjet& operator=(const TObjet&) = delete;
    ~TObjet();

    // Every stored attribute, the picture, deep copies of conditions and scripts; not the totals,
    // attached conditions or designer control. The one-line-only flag too when full is true.
    void Assign(const TObjet& source, bool full = true);
    TScriptObjet* AddScript(quint8 id, const QString& scriptText, const QString& password);
    TScriptObjet* FindScript(quint8 id);
    TCond* AddCond();
    // Content read as Windows-1252 text (names of kinds 1 and 2).
    QString ContentText() const;
    void SetContentText(const QString& text);
};

// ---------------------------------------------------------------------------------------------
// Header and document

// The report information of the file header, in memory.
class TEntete {
public:
    QString Signature = QStringLiteral("ETA260"); // as read; saving writes "ETA260"
    double CreationTime = 0.0;                    // days since 30/12/1899
    double SaveTime = 0.0;
    QByteArray OwnerCode; // up to 8 bytes
    // The three counts: only meaningful just after reading or saving.
    int PageCount = 0;
    int ObjectCount = 0;
    int CondCount = 0;
    QString Title;      // up to 100
    QString Author;     // up to 50
    QString Version;    // up to 10
    QString Comment;    // up to 255
    QString GlobalList; // up to 128
    bool ResetPageNumber = false;
};

// The open report.
class TDocument {
public:
    TEntete Header;
    TOwnedList<TPage> Pages;
    TOwnedList<TObjet> Objets;
    TOwnedList<TCond> GlobalConds;
    TPage* CurrentPage = nullptr;
    bool Modified = false;

    TDocument() = default;
    TDocument(const TDocument&) = delete;
    TDocument& operator=(const TDocument&) = delete;

    // Frees all pages, objects and global conditions.
    void ClearReport();
    // One A4 page with "En-Tête" (2 cm), "Corps" (10 cm) and "Pied de page" (2 cm); the header
    // gets the owner code (cut to 8 bytes), creation and save time now.
    void NewReport(const QString& ownerCode);
    void NewReport(const TParam& param);

    TObjet* FindObjetByName(const QString& name) const;
    TObjet* FindObjetByControl(const QObject* control) const;
    // The page, section and band an object's indexes designate; null when they name none.
    TSection* SectionOf(const TObjet& objet) const;
    TBande* BandOf(const TObjet& objet) const;
    // Sets the in-broken-list flag of every object from its section.
    void UpdateBrokenListFlags();
    // Names of objects whose anchors form a loop within a band (empty when none); the merge
    // refuses such a report instead of ordering it forever.
    QStringList FindAnchorCycle() const;
    // Throws EReportgenError with a French message naming the objects of an anchor loop.
    void CheckAnchors() const;
};

// The report's current time as a day count since 30/12/1899.
double NowAsDateTime();

// ---------------------------------------------------------------------------------------------
// Designer layout. The resolution is the screen's logical dots per inch; tests and headless runs
// keep the default 96.

void SetDesignerDpi(int dpi);
int DesignerDpi();
// round(dpi × cm / 2.54), halves to even.
int CmToDesignerPixels(double cm);

void UpdatePageLayout(TPage& page);
QRect SectionRect(const TPage& currentPage, const TSection& section);
QRect BandRect(const TPage& currentPage, const TSection& section, int n);
QRect BandRectInPage(const TPage& currentPage, int s, int n);
// Band under the vertical pixel position y (at x = 10) and the height in cm above it, see the
// designer: with section given, within its bands; else over the current page's sections, a
// collapsed list section being returned with no band.
double FindBandAt(const TPage& currentPage, TSection*& section, int y, TBande*& band);

// First RTF document of the run whose name equals the given one ignoring case; null.
TObjetRTF* FindRtfDocument(const TOwnedList<TObjetRTF>& documents, const QString& name);

// ---------------------------------------------------------------------------------------------
// Rights of the designer

// The designer window's side: enables one of its commands by control name ("Opt_Paramtres",
// "Fic_Ouvrir", "bt_Ouvre", ...).
class IDesignerCommands {
public:
    virtual ~IDesignerCommands();
    virtual void SetCommandEnabled(const QString& controlName, bool enabled) = 0;
};

// Enables each command exactly when the user holds its right; nothing without a window.
void ApplyDroits(const TParam& param, IDesignerCommands* designer);

// ---------------------------------------------------------------------------------------------
// Renaming of merge fields in text objects

class TModNomChamp {
public:
    QStringList Lines; // "old=new"

    explicit TModNomChamp(const QString& text);
    // Renames the merge fields of every text object (image flag off); false after an error
    // (traced), objects already edited staying edited.
    bool Apply(TDocument& document) const;
    // The same on one RTF text; throws EReportgenError on a damaged field.
    QByteArray ApplyToContent(const QByteArray& content) const;
};

} // namespace reportgen
