/*
 * Implements the report model: copying and creating pages, sections, bands and objects, finding
 * them again, laying them out in designer pixels and renaming merge fields in their contents.
 * Parents own their children through unique pointers, while an object refers to its band by page,
 * section and band index, which SectionOf and BandOf resolve. Heights are in centimetres;
 * UpdatePageLayout turns them into the pixel rectangles that FindBandAt searches, so it must run
 * again after a change of sizes or of the resolution shared by all conversions.
 */
#include "UDocument.h"

#include "UEtaText_p.h"
#include "UObjetFields.h"
#include "UParam.h"
#include "UReportError.h"
#include "UReportServices.h"

#include "RtlDateTime.h"
#include "RtlMath.h"
#include "RtlStrings.h"

#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace reportgen {

namespace {

int g_designerDpi = 96;

// Letter case never distinguishes two names in the lookups below.
bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Deep copy: the target gets new items and shares none with the source. The two lists must be
// different ones, since the target is emptied before the source is read.
template <class T> void CopyConds(TOwnedList<T>& target, const TOwnedList<T>& source) {
    target.clear();
    for (const auto& item : source) {
        auto copy = std::make_unique<T>();
        copy->Assign(*item);
        target.push_back(std::move(copy));
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Conditions

void TTest::Assign(const TTest& source) {
    FieldName = source.FieldName;
    Operator = source.Operator;
    ValueKind = source.ValueKind;
    Value = source.Value;
}

void TCond::Assign(const TCond& source) {
    Name = source.Name;
    CopyConds(Tests, source.Tests);
    Operator = source.Operator;
    ThenKind = source.ThenKind;
    ThenText = source.ThenText;
    ThenAction = source.ThenAction;
    ElseKind = source.ElseKind;
    ElseText = source.ElseText;
    ElseAction = source.ElseAction;
}

// The list owns the new test; the returned pointer stays valid while the list grows, because only
// the owning pointers move.
TTest* TCond::AddTest() {
    Tests.push_back(std::make_unique<TTest>());
    return Tests.back().get();
}

// With a null condition only the branch is set; tests, operator and action keep their defaults.
TCondGlobale::TCondGlobale(const TCond* condition, quint8 branch) : Branch(branch) {
    if (condition)
        Assign(*condition, branch);
}

// Keeps just the part of a condition needed for one branch: its tests, their operator and one
// action. Branch 0 takes the Then action, any other value the Else action; name and texts are left
// out.
void TCondGlobale::Assign(const TCond& condition, quint8 branch) {
    CopyConds(Tests, condition.Tests);
    Branch = branch;
    Operator = condition.Operator;
    Action = branch == 0 ? condition.ThenAction : condition.ElseAction;
}

// ---------------------------------------------------------------------------------------------
// Run data

TListe::TListe() = default;
TListe::~TListe() = default;

// Returns the first match in list order, or null. The field stays owned by the list.
TChamp* TListe::FindField(const QString& name) const {
    for (const auto& field : Fields) {
        if (SameName(field->Name, name))
            return field.get();
    }
    return nullptr;
}

void TScriptObjet::Assign(const TScriptObjet& source) {
    Id = source.Id;
    Password = source.Password;
    ScriptText = source.ScriptText;
}

// ---------------------------------------------------------------------------------------------
// Band, section, page

TBande::TBande(TSection* section) : Section(section) {
    // A list section gets one counter per level from 0 to BreakLevels, so BreakLevels = 2 gives
    // three. The section's Kind and BreakLevels must therefore be set before a band is added;
    // later changes do not adjust the counters.
    if (section && section->Kind == skList) {
        for (int level = 0; level <= section->BreakLevels; ++level)
            Counters.push_back(std::make_unique<TCompteur>(level));
    }
}

void TBande::Assign(const TBande& source, bool full) {
    Name = source.Name;
    Height = source.Height;
    Visible = source.Visible;
    FixedSize = source.FixedSize;
    Breakable = source.Breakable;
    PageBreakBefore = source.PageBreakBefore;
    Borders = source.Borders;
    // Without full, the repeat and page start settings below keep the values the target already
    // has.
    if (!full)
        return;
    RepeatOnEachPage = source.RepeatOnEachPage;
    NoBreakFirstTime = source.NoBreakFirstTime;
    StartOnOddPage = source.StartOnOddPage;
    RepeatToPageEnd = source.RepeatToPageEnd;
}

// Kind and BreakLevels are copied before the bands are rebuilt, because the constructor of TBande
// reads them to create its counters. The source must be another section, as the bands are cleared
// first.
void TSection::Assign(const TSection& source, bool full) {
    Name = source.Name;
    Kind = source.Kind;
    Height = source.Height;
    ListName = source.ListName;
    BreakLevels = source.BreakLevels;
    if (full)
        Visible = source.Visible;
    Bands.clear();
    for (const auto& band : source.Bands)
        AddBand()->Assign(*band, full);
}

// The band keeps a plain pointer to this section, so the section must outlive it and stay at its
// address.
TBande* TSection::AddBand() {
    Bands.push_back(std::make_unique<TBande>(this));
    return Bands.back().get();
}

TBande* TSection::FindBand(const QString& name) const {
    for (const auto& band : Bands) {
        if (SameName(band->Name, name))
            return band.get();
    }
    return nullptr;
}

void TSection::ResetFirstOccurrence() {
    for (auto& band : Bands)
        band->FirstOccurrencePending = true;
}

// Adds up the bands afresh, in centimetres; the section's own Height field is not consulted.
double TSection::BandsHeight() const {
    double height = 0.0;
    for (const auto& band : Bands)
        height += band->Height;
    return height;
}

// A list with at least one break level is drawn as a strip of 1 cm whatever its bands measure. A
// null section gives false, so the result of SectionOf can be passed unchecked.
bool IsCollapsedListSection(const TSection* section) {
    return section && section->Kind == skList && section->BreakLevels >= 1;
}

void TPage::Assign(const TPage& source, bool full) {
    Mode = source.Mode;
    Orientation = source.Orientation;
    PaperWidth = source.PaperWidth;
    PaperHeight = source.PaperHeight;
    LabelWidth = source.LabelWidth;
    LabelHeight = source.LabelHeight;
    LeftMargin = source.LeftMargin;
    TopMargin = source.TopMargin;
    RightMargin = source.RightMargin;
    BottomMargin = source.BottomMargin;
    if (full)
        Visible = source.Visible;
    Sections.clear();
    for (const auto& section : source.Sections)
        AddSection()->Assign(*section, full);
    // The copied bands and sections bring their heights but not their designer rectangles, which
    // have to be computed again here.
    UpdatePageLayout(*this);
}

TSection* TPage::AddSection() {
    Sections.push_back(std::make_unique<TSection>());
    return Sections.back().get();
}

// ---------------------------------------------------------------------------------------------
// Object

TObjet::TObjet(int kind) : Kind(kind) {}
TObjet::~TObjet() = default;

// The target's DesignerControl is left alone, so FindObjetByControl still links a control to the
// object it was set on. The source must be another object, because conditions and scripts are
// cleared before they are copied.
void TObjet::Assign(const TObjet& source, bool full) {
    Kind = source.Kind;
    Name = source.Name;
    Identifier = source.Identifier;
    Anchor = source.Anchor;
    AnchorDistance = source.AnchorDistance;
    Borders = source.Borders;
    Left = source.Left;
    Top = source.Top;
    Width = source.Width;
    Height = source.Height;
    BandIndex = source.BandIndex;
    SectionIndex = source.SectionIndex;
    PageIndex = source.PageIndex;
    Image = source.Image;
    ImageSource = source.ImageSource;
    AutoSizeFrame = source.AutoSizeFrame;
    Stretch = source.Stretch;
    KeepProportions = source.KeepProportions;
    SameScaleForList = source.SameScaleForList;
    ReduceOnly = source.ReduceOnly;
    CenterHorizontally = source.CenterHorizontally;
    CenterVertically = source.CenterVertically;
    ImageFile = source.ImageFile;
    Picture = source.Picture;
    Visible = source.Visible;
    FixedSize = source.FixedSize;
    RemoveEmptyLines = source.RemoveEmptyLines;
    TextOptions = source.TextOptions;
    InBrokenList = source.InBrokenList;
    Content = source.Content;
    EmbeddedBytes = source.EmbeddedBytes;
    EmbeddedStream = source.EmbeddedStream;
    // The one setting that depends on full; otherwise the target keeps its own value.
    if (full)
        OneLineOnly = source.OneLineOnly;
    CopyConds(Conds, source.Conds);
    Scripts.clear();
    for (const auto& script : source.Scripts) {
        auto copy = std::make_unique<TScriptObjet>();
        copy->Assign(*script);
        // TScriptObjet::Assign does not copy the owner; the copy belongs to this object, not to
        // the source's.
        copy->Owner = this;
        Scripts.push_back(std::move(copy));
    }
}

TScriptObjet* TObjet::AddScript(quint8 id, const QString& scriptText, const QString& password) {
    auto script = std::make_unique<TScriptObjet>();
    script->Id = id;
    script->ScriptText = scriptText;
    script->Password = password;
    script->Owner = this;
    Scripts.push_back(std::move(script));
    return Scripts.back().get();
}

// Returns the first script with this id, or null. Owner is set again on the way out, so a caller
// can rely on it however the script entered the list.
TScriptObjet* TObjet::FindScript(quint8 id) {
    for (auto& script : Scripts) {
        if (script->Id == id) {
            script->Owner = this;
            return script.get();
        }
    }
    return nullptr;
}

TCond* TObjet::AddCond() {
    Conds.push_back(std::make_unique<TCond>());
    return Conds.back().get();
}

// Content is stored as bytes; this pair converts on each call, so code that changes Content
// directly needs no cached text to be refreshed.
QString TObjet::ContentText() const {
    return eta::FromAnsi(Content);
}
void TObjet::SetContentText(const QString& text) {
    Content = eta::ToAnsi(text);
}

// ---------------------------------------------------------------------------------------------
// Document

double NowAsDateTime() {
    return rtl::Now();
}

// CurrentPage points into Pages without owning anything, so it is reset before the pages are
// destroyed. The header is kept; NewReport replaces it.
void TDocument::ClearReport() {
    CurrentPage = nullptr;
    Objets.clear();
    GlobalConds.clear();
    Pages.clear();
}

void TDocument::NewReport(const QString& ownerCode) {
    ClearReport();
    Header = TEntete();
    Header.Signature = QStringLiteral("ETA260");
    // One reading of the clock serves both fields, so a new report has equal creation and save
    // times.
    Header.CreationTime = Header.SaveTime = NowAsDateTime();
    // The cut comes after the conversion, so the limit of 8 counts bytes.
    Header.OwnerCode = eta::ToAnsi(ownerCode).left(8);

    Pages.push_back(std::make_unique<TPage>());
    TPage& page = *Pages.back();
    CurrentPage = &page;
    struct {
        const char16_t* name;
        int kind;
        double height;
    } const sections[] = {{u"En-Tête", skPageHeader, 2.0},
                          {u"Corps", skNormal, 10.0},
                          {u"Pied de page", skPageFooter, 2.0}};
    // Each section gets a single band with its own name and height. Kind is set before AddBand,
    // since the band's constructor reads it. The three heights add up to 14 cm.
    for (const auto& row : sections) {
        TSection* section = page.AddSection();
        section->Name = QString::fromUtf16(row.name);
        section->Kind = row.kind;
        section->Height = row.height;
        TBande* band = section->AddBand();
        band->Name = section->Name;
        band->Height = row.height;
    }
    UpdatePageLayout(page);
}

void TDocument::NewReport(const TParam& param) {
    NewReport(param.OwnerCode);
}

TObjet* TDocument::FindObjetByName(const QString& name) const {
    for (const auto& objet : Objets) {
        if (SameName(objet->Name, name))
            return objet.get();
    }
    return nullptr;
}

// The early return for null matters: without it, a null control would match the first object that
// has no control of its own.
TObjet* TDocument::FindObjetByControl(const QObject* control) const {
    if (!control)
        return nullptr;
    for (const auto& objet : Objets) {
        if (objet->DesignerControl == control)
            return objet.get();
    }
    return nullptr;
}

// The indexes are plain numbers that can outlast the page or section they meant, so each is
// checked against the current size before use. Null means that the object has no such section.
TSection* TDocument::SectionOf(const TObjet& objet) const {
    if (objet.PageIndex < 0 || objet.PageIndex >= static_cast<int>(Pages.size()))
        return nullptr;
    const TPage& page = *Pages[objet.PageIndex];
    if (objet.SectionIndex < 0 || objet.SectionIndex >= static_cast<int>(page.Sections.size()))
        return nullptr;
    return page.Sections[objet.SectionIndex].get();
}

TBande* TDocument::BandOf(const TObjet& objet) const {
    TSection* section = SectionOf(objet);
    if (!section || objet.BandIndex < 0 ||
        objet.BandIndex >= static_cast<int>(section->Bands.size()))
        return nullptr;
    return section->Bands[objet.BandIndex].get();
}

// Recomputes a derived flag that TObjet::Assign merely copies. It has to be called again after
// objects change section or a section's break levels change; an object without a valid section
// gets false.
void TDocument::UpdateBrokenListFlags() {
    for (auto& objet : Objets)
        objet->InBrokenList = IsCollapsedListSection(SectionOf(*objet));
}

// Returns the names on the first loop found, in anchor order, or an empty list. With A under B, B
// under C and C under B, the walk from A meets B again and returns B, C; an object anchored to
// itself gives its own name alone.
QStringList TDocument::FindAnchorCycle() const {
    // An anchor names an object of the same band; follow each chain until it ends or comes back.
    auto key = [](const TObjet& o) {
        // The position is part of the key, for instance "0/1/0/titre", so equal names in different
        // bands do not collide.
        return QStringLiteral("%1/%2/%3/").arg(o.PageIndex).arg(o.SectionIndex).arg(o.BandIndex) +
               o.Name.toLower();
    };
    QHash<QString, const TObjet*> byName;
    for (const auto& objet : Objets) {
        const QString k = key(*objet);
        // When two objects of a band share a name, the first one in the document is the one
        // anchors lead to.
        if (!byName.contains(k))
            byName.insert(k, objet.get());
    }
    auto anchorOf = [&](const TObjet* o) -> const TObjet* {
        // A chain ends at an object without an anchor, and also below at a name that no object of
        // the band bears.
        if (o->Anchor.isEmpty() || SameName(o->Anchor, kNoAnchor))
            return nullptr;
        const QString k =
            QStringLiteral("%1/%2/%3/").arg(o->PageIndex).arg(o->SectionIndex).arg(o->BandIndex) +
            o->Anchor.toLower();
        return byName.value(k, nullptr);
    };
    // Objects already known to lead to no loop. A walk stops on reaching one, so no object is
    // followed twice even when many chains share their end.
    QSet<const TObjet*> cleared;
    for (const auto& start : Objets) {
        QList<const TObjet*> path;
        QSet<const TObjet*> onPath;
        for (const TObjet* o = start.get(); o && !cleared.contains(o); o = anchorOf(o)) {
            if (onPath.contains(o)) {
                QStringList names;
                // Starts where the loop closes: objects that only lead into it are left out of the
                // result.
                for (qsizetype i = path.indexOf(o); i < path.size(); ++i)
                    names << path[i]->Name;
                return names;
            }
            onPath.insert(o);
            path.append(o);
        }
        for (const TObjet* o : path)
            cleared.insert(o);
    }
    return {};
}

// Turns a loop into an error that names the objects concerned; returns quietly when there is none.
void TDocument::CheckAnchors() const {
    const QStringList cycle = FindAnchorCycle();
    if (cycle.isEmpty())
        return;
    throw EReportgenError(QStringLiteral("Les objets %1 sont ancrés les uns sous les autres en "
                                         "boucle : modifiez leur ancrage.")
                              .arg(cycle.join(QStringLiteral(", "))));
}

// ---------------------------------------------------------------------------------------------
// Designer layout

void SetDesignerDpi(int dpi) {
    // Zero or a negative value falls back to 96. Rectangles already stored keep the old scale
    // until UpdatePageLayout runs.
    g_designerDpi = dpi > 0 ? dpi : 96;
}
int DesignerDpi() {
    return g_designerDpi;
}

// Designer lengths stay far inside int, so that sums of bands and rectangle edges cannot
// overflow, even for the sizes of a damaged file.
constexpr qint64 kMaxDesignerPixels = qint64(1) << 20;
// Leaves room for one more addition: an offset and a height at this limit add up to 2^30, still
// inside a 32-bit int.
constexpr qint64 kMaxDesignerOffset = qint64(1) << 29;

// At 96 dpi, 1 cm is 37.8 pixels and gives 38; 10 cm gives 378. NaN is dealt with first because
// std::clamp would let it through and converting it to int is undefined; infinities end at the
// bounds.
int CmToDesignerPixels(double cm) {
    const double pixels = g_designerDpi * cm / 2.54;
    if (std::isnan(pixels))
        return 0;
    const double bound = double(kMaxDesignerPixels);
    return static_cast<int>(rtl::Round(std::clamp(pixels, -bound, bound)));
}

namespace {

// In mode 1 the width is that of a single label, without margins. PrintableWidth below ignores the
// mode, so the two differ for such pages.
int UsableWidth(const TPage& page) {
    if (page.Mode == 1)
        return CmToDesignerPixels(page.LabelWidth);
    return CmToDesignerPixels(page.PaperWidth - page.LeftMargin - page.RightMargin);
}

int PrintableWidth(const TPage& page) {
    return CmToDesignerPixels(page.PaperWidth - page.LeftMargin - page.RightMargin);
}

} // namespace

// Stacks the bands by adding heights already rounded to pixels, so neighbours touch without gaps.
// For a new report at 96 dpi, bands of 2, 10 and 2 cm become 76, 378 and 76 pixels, with tops at
// 0, 76 and 454 and a page height of 530.
void UpdatePageLayout(TPage& page) {
    const int w = UsableWidth(page);
    auto offset = [](qint64 v) {
        return static_cast<int>(std::clamp(v, -kMaxDesignerOffset, kMaxDesignerOffset));
    };
    qint64 top = 0;
    qint64 total = 0;
    for (auto& section : page.Sections) {
        const bool collapsed = IsCollapsedListSection(section.get());
        qint64 y = 0;
        for (auto& band : section->Bands) {
            const int h = CmToDesignerPixels(band->Height);
            // Bands of a collapsed section are placed from that section's own top, the others from
            // the top of the page.
            band->DesignerRect = QRect(0, offset(collapsed ? y : top + y), w, h);
            y = std::clamp(y + h, -kMaxDesignerOffset, kMaxDesignerOffset);
        }
        // On the page a collapsed section takes 1 cm, whatever its bands add up to; the sections
        // below move up accordingly.
        if (collapsed)
            y = CmToDesignerPixels(1.0);
        section->DesignerRect = QRect(0, offset(top), w, offset(y));
        top = std::clamp(top + y, -kMaxDesignerOffset, kMaxDesignerOffset);
        total = std::clamp(total + y, -kMaxDesignerOffset, kMaxDesignerOffset);
    }
    page.DesignerRect = QRect(0, 0, w, offset(total));
}

// Placed at the origin, for a section shown by itself. The heights are summed in centimetres and
// rounded once.
QRect SectionRect(const TPage& currentPage, const TSection& section) {
    return QRect(0, 0, PrintableWidth(currentPage), CmToDesignerPixels(section.BandsHeight()));
}

// The top is rounded from the sum in centimetres, so it can differ by a pixel from the stored
// rectangles: below three bands of 1 cm it is 113 at 96 dpi, where UpdatePageLayout reaches 38 * 3
// = 114. An index out of range gives an empty rectangle.
QRect BandRect(const TPage& currentPage, const TSection& section, int n) {
    if (n < 0 || n >= static_cast<int>(section.Bands.size()))
        return QRect(0, 0, 0, 0);
    double above = 0.0;
    for (int i = 0; i < n; ++i)
        above += section.Bands[i]->Height;
    return QRect(0, CmToDesignerPixels(above), PrintableWidth(currentPage),
                 CmToDesignerPixels(section.Bands[n]->Height));
}

QRect BandRectInPage(const TPage& currentPage, int s, int n) {
    if (s < 0 || s >= static_cast<int>(currentPage.Sections.size()))
        return QRect(0, 0, 0, 0);
    double above = 0.0;
    for (int i = 0; i < s; ++i) {
        const TSection& section = *currentPage.Sections[i];
        // Collapsed sections above count for 1 cm, as in UpdatePageLayout, so the position agrees
        // with the page as laid out.
        above += IsCollapsedListSection(&section) ? 1.0 : section.BandsHeight();
    }
    const TSection& section = *currentPage.Sections[s];
    if (n < 0 || n >= static_cast<int>(section.Bands.size()))
        return QRect(0, 0, 0, 0);
    for (int i = 0; i < n; ++i)
        above += section.Bands[i]->Height;
    return QRect(0, CmToDesignerPixels(above), PrintableWidth(currentPage),
                 CmToDesignerPixels(section.Bands[n]->Height));
}

// Returns the height in centimetres above the band found, or the total height searched when
// nothing is hit. A section passed in limits the search to its bands; a null one is filled in from
// the whole page. In a new report at 96 dpi, y = 100 with a null section finds the second
// section's band and returns 2.0. The stored rectangles must be up to date.
double FindBandAt(const TPage& currentPage, TSection*& section, int y, TBande*& band) {
    // Only y matters to the caller; x is a fixed point inside any band more than 10 pixels wide.
    const QPoint point(10, y);
    double sum = 0.0;
    band = nullptr;
    // Here y is compared with the rectangles as stored, which for a collapsed section start at the
    // section's own top.
    if (section) {
        for (auto& candidate : section->Bands) {
            if (candidate->DesignerRect.contains(point)) {
                band = candidate.get();
                return sum;
            }
            sum += candidate->Height;
        }
        return sum;
    }
    for (auto& candidate : currentPage.Sections) {
        if (IsCollapsedListSection(candidate.get())) {
            // A hit on a collapsed section sets section but leaves band null, as its bands are not
            // shown on the page.
            if (candidate->DesignerRect.contains(point)) {
                section = candidate.get();
                return sum;
            }
            sum += 1.0;
            continue;
        }
        for (auto& b : candidate->Bands) {
            if (b->DesignerRect.contains(point)) {
                section = candidate.get();
                band = b.get();
                return sum;
            }
            sum += b->Height;
        }
    }
    return sum;
}

TObjetRTF* FindRtfDocument(const TOwnedList<TObjetRTF>& documents, const QString& name) {
    for (const auto& document : documents) {
        if (SameName(document->Name, name))
            return document.get();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Rights

IDesignerCommands::~IDesignerCommands() = default;

// Sets the state of all the commands listed, granted or not, so calling it again with other rights
// also re-enables. Does nothing without a designer.
void ApplyDroits(const TParam& param, IDesignerCommands* designer) {
    if (!designer)
        return;
    struct {
        const char* right;
        const char* controls[2];
    } const table[] = {
        {"Param", {"Opt_Paramtres", nullptr}},      {"Ouvrir", {"Fic_Ouvrir", "bt_Ouvre"}},
        {"Nouveau", {"Fic_Nouveau", "bt_Nouveau"}}, {"EnregSous", {"Fic_EnregistrerSous", nullptr}},
        {"Assist", {"btAssist", nullptr}},          {"PageNouv", {"Page_Nouvelle", nullptr}},
        {"PageMode", {"Page_Mode", nullptr}},       {"PageSupp", {"Pg_Supprimer", nullptr}},
        {"PageProp", {"Page_Proprietes", nullptr}}, {"SecNouv", {"Sec_Nouvelle", nullptr}},
        {"SecSupp", {"Sec_Supprimer", nullptr}},
    };
    // A right governs one or two commands; a null in the second place means there is just one. The
    // names are lookup keys and must match the designer's spelling exactly.
    for (const auto& row : table) {
        const bool granted = param.HasDroit(QLatin1String(row.right));
        for (const char* control : row.controls) {
            if (control)
                designer->SetCommandEnabled(QLatin1String(control), granted);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Renaming merge fields

namespace {

// Bytes of 128 and more as \'xx (lower-case hexadecimal).
QByteArray RtfEscape(const QByteArray& bytes) {
    static const char hex[] = "0123456789abcdef";
    QByteArray out;
    for (char ch : bytes) {
        // char may be signed: without the cast, bytes of 128 and more would be negative and pass
        // as plain ones. Byte 0xE9 has the halves 14 and 9 and becomes \'e9.
        const auto b = static_cast<unsigned char>(ch);
        if (b < 128) {
            out.append(ch);
            continue;
        }
        out.append("\\'");
        out.append(hex[b >> 4]);
        out.append(hex[b & 15]);
    }
    return out;
}

// Cuts after the first "::", so "L1::Nom" gives "Nom"; a name without it comes back whole.
QByteArray AfterListPrefix(const QByteArray& name) {
    const qsizetype at = name.indexOf("::");
    return at < 0 ? name : name.mid(at + 2);
}

} // namespace

TModNomChamp::TModNomChamp(const QString& text) {
    // "\r\n" comes first in the pattern so that it counts as one break. Empty lines are dropped;
    // the others are read as "old=new".
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    for (const QString& line : text.split(breaks)) {
        if (!line.isEmpty())
            Lines << line;
    }
}

// Searches in a lower-case copy and edits both texts in step, so a position found in one is valid
// in the other; an edit made to only one would shift all later replacements. The lines apply in
// turn, so a later line can rename what an earlier one produced.
QByteArray TModNomChamp::ApplyToContent(const QByteArray& content) const {
    QByteArray text = content;
    QByteArray lower = rtl::LowerCaseBytes(text);
    for (const QString& line : Lines) {
        // The first "=" separates the names. A line without one has an empty new name and is
        // skipped below, as is a line with an empty old name.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString oldName = eq < 0 ? line : line.left(eq);
        const QString newName = eq < 0 ? QString() : line.mid(eq + 1);
        const QByteArray o = rtl::LowerCaseBytes(eta::ToAnsi(oldName));
        const QByteArray n = rtl::LowerCaseBytes(eta::ToAnsi(newName));
        if (o.isEmpty() || n.isEmpty())
            continue;
        // The displayed result shows the name without its list prefix and with escaped accents,
        // hence a separate pair of strings for it.
        const QByteArray eo = RtfEscape(AfterListPrefix(eta::ToAnsi(oldName)));
        const QByteArray en = RtfEscape(AfterListPrefix(eta::ToAnsi(newName)));
        const QByteArray unquoted = "{\\field{\\*\\fldinst{mergefield [" + o + "]";
        const QByteArray quoted = "{\\field{\\*\\fldinst{mergefield \"[" + o + "]";
        // A renamed field comes out with the name in quotes and in lower case, whichever form it
        // had before.
        const QByteArray start = "{\\field{\\*\\fldinst{MERGEFIELD \"[" + n + "]";
        // Searching on from the last renamed field ends even when the new name is the old one.
        qsizetype from = 0;
        for (;;) {
            const qsizetype pq = lower.indexOf(quoted, from);
            const qsizetype pu = lower.indexOf(unquoted, from);
            if (pq < 0 && pu < 0)
                break;
            // Takes the nearer of the two forms, so the fields are handled from left to right and
            // from never jumps over one.
            const bool hasQuote = pq >= 0 && (pu < 0 || pq < pu);
            const qsizetype p = hasQuote ? pq : pu;
            const qsizetype found = hasQuote ? quoted.size() : unquoted.size();
            text.remove(p, found);
            lower.remove(p, found);
            // The field code must be closed by " }}". The throw discards the working copies, so
            // the caller's content stays as it was.
            const qsizetype q = lower.indexOf(" }}", p);
            if (q < 0)
                throw EReportgenError(QStringLiteral("Champ de fusion incomplet dans le texte."));
            // The displayed result is replaced only when it is the old name: a result that says
            // something else is left as it is rather than cut blindly.
            const qsizetype r = q + 4;
            // The comparison ignores letter case and begins one character after the " }}". Near
            // the end of the text mid returns fewer bytes, which simply do not match.
            if (lower.mid(r, eo.size()) == rtl::LowerCaseBytes(eo)) {
                text.replace(r, eo.size(), en);
                lower.replace(r, eo.size(), rtl::LowerCaseBytes(en));
            }
            // The unquoted form still needs its closing quote. The edits run from the right end to
            // the left: result, quote at q, then the start at p, so each position is still valid
            // when used. "mergefield [nom] }}" thus becomes MERGEFIELD "[prenom]" }} for the line
            // "nom=prenom".
            if (!hasQuote) {
                text.insert(q, '"');
                lower.insert(q, '"');
            }
            text.insert(p, start);
            lower.insert(p, rtl::LowerCaseBytes(start));
            from = p + start.size();
        }
    }
    return text;
}

// Errors are logged and reported as false instead of reaching the caller. The object that failed
// keeps its old content, since the assignment happens only after ApplyToContent has returned.
bool TModNomChamp::Apply(TDocument& document) const {
    try {
        for (auto& objet : document.Objets) {
            if (FieldsOf(*objet).HoldsContent())
                objet->Content = ApplyToContent(objet->Content);
        }
        return true;
    } catch (const EReportgenError& error) {
        LogError(QStringLiteral("TModNomChamp.Apply - ") + error.Message());
        return false;
    } catch (const std::exception& error) {
        LogError(QStringLiteral("TModNomChamp.Apply - ") + QString::fromLocal8Bit(error.what()));
        return false;
    }
}

} // namespace reportgen
