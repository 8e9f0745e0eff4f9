/*
 * Turns drawing parameters into text keys and back, for INI files and lists of strings. The table
 * kKeys pairs each key with a getter and a setter; setValue looks keys up in it, and saveToIni
 * walks it and writes the values whose text differs from a default section's. TGIS_ParamsList
 * keeps the main section at index 0, followed by sections that start as copies of it and are
 * stored under the same name plus a number. Parsers take a fallback that they return for
 * unreadable text, so bad input raises no error. Chart colours are apart from all this: one table
 * shared by the whole process.
 */
#include "GisParams.h"

#include "GisIniFile.h"
#include "GisSymbol.h"
#include "GisTypes.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace gis {

namespace {

// rgb is 0xRRGGBB, the reverse of the byte order used for numbers in the text form. Its alpha byte
// is zero, which does no harm because QColor::fromRgb ignores it.
struct NamedColor {
    const char* name;
    QRgb rgb;
};
// Order matters where two names share a colour: GisColorToText writes the first one. 0x808080
// therefore comes out as GRAY, though GREY and DKGRAY are read as well.
const NamedColor kColors[] = {
    {"BLACK", 0x000000},  {"MAROON", 0x800000},  {"GREEN", 0x008000},  {"OLIVE", 0x808000},
    {"NAVY", 0x000080},   {"PURPLE", 0x800080},  {"TEAL", 0x008080},   {"GRAY", 0x808080},
    {"SILVER", 0xC0C0C0}, {"RED", 0xFF0000},     {"LIME", 0x00FF00},   {"YELLOW", 0xFFFF00},
    {"BLUE", 0x0000FF},   {"FUCHSIA", 0xFF00FF}, {"AQUA", 0x00FFFF},   {"WHITE", 0xFFFFFF},
    {"GREY", 0x808080},   {"LTGRAY", 0xC0C0C0},  {"DKGRAY", 0x808080},
};

// The index of a name is taken as the enum's value, so each names array must follow the order of
// its enum. Case and a leading GIS are ignored, and a plain number within the array is accepted
// too: with kPosition, both "UpCenter:MiddleCenter" and "1" give index 1. Anything else gives def.
template <typename E, size_t N>
E enumFrom(const QString& text, const std::array<const char*, N>& names, E def) {
    // Lists such as "UPCENTER:MIDDLECENTER" keep their first choice.
    QString t = text.section(QLatin1Char(':'), 0, 0).trimmed().toUpper();
    if (t.startsWith(QLatin1String("GIS")))
        t = t.mid(3);
    for (size_t i = 0; i < N; ++i)
        if (t == QLatin1String(names[i]))
            return static_cast<E>(i);
    bool ok = false;
    const int n = t.toInt(&ok);
    if (ok && n >= 0 && static_cast<size_t>(n) < N)
        return static_cast<E>(n);
    return def;
}

// These arrays serve both ways: enumFrom searches them and the getters in kKeys index them by enum
// value. An enum value added without its name here would make a getter read past the end.
const std::array<const char*, 8> kBrush = {"SOLID",     "CLEAR",     "HORIZONTAL", "VERTICAL",
                                           "FDIAGONAL", "BDIAGONAL", "CROSS",      "DIAGCROSS"};
// CLEAR comes last here but second among the brushes, so the number 1 reads as DASH for a pen and
// CLEAR for a brush.
const std::array<const char*, 6> kPen = {"SOLID", "DASH", "DOT", "DASHDOT", "DASHDOTDOT", "CLEAR"};
const std::array<const char*, 6> kMarker = {"BOX",       "CIRCLE",     "CROSS",
                                            "DIAGCROSS", "TRIANGLEUP", "TRIANGLEDOWN"};
// Laid out row by row, three to a row: MIDDLECENTER is row 1, column 1, hence 1 * 3 + 1 = 4.
const std::array<const char*, 9> kPosition = {"UPLEFT",     "UPCENTER",     "UPRIGHT",
                                              "MIDDLELEFT", "MIDDLECENTER", "MIDDLERIGHT",
                                              "DOWNLEFT",   "DOWNCENTER",   "DOWNRIGHT"};
const std::array<const char*, 3> kAlignment = {"LEFTJUSTIFY", "CENTER", "RIGHTJUSTIFY"};

// TRANSPARENT is accepted as another word for CLEAR. It is not in kBrush, so it has to be caught
// before enumFrom; penFrom does the same for pens.
TGIS_BrushStyle brushFrom(const QString& v, TGIS_BrushStyle def) {
    if (v.trimmed().compare(QLatin1String("TRANSPARENT"), Qt::CaseInsensitive) == 0)
        return gisBsClear;
    return enumFrom(v, kBrush, def);
}
TGIS_PenStyle penFrom(const QString& v, TGIS_PenStyle def) {
    if (v.trimmed().compare(QLatin1String("TRANSPARENT"), Qt::CaseInsensitive) == 0)
        return gisPsClear;
    return enumFrom(v, kPen, def);
}

double floatFrom(const QString& v, double def) {
    bool ok = false;
    const double d = QString(v).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : def;
}
// A whole number held to lo .. hi, rounded half away from zero.
int intFrom(const QString& v, int def, int lo = std::numeric_limits<int>::min(),
            int hi = std::numeric_limits<int>::max()) {
    // NaN serves as the mark for unreadable text. It cannot be mistaken for a value, since
    // floatFrom lets only finite numbers through.
    const double d = floatFrom(v, std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(d))
        return def;
    // The clamp is done in double, before the conversion, so that 1e12 becomes the upper limit
    // instead of overflowing int. "2,5" gives 3 and "-2.5" gives -3.
    return static_cast<int>(std::lround(std::clamp(d, double(lo), double(hi))));
}
// The lower limit is negative because the sign of a size carries its unit; see GisSizeToPixels.
int sizeFrom(const QString& v, int def) {
    return intFrom(v, def, -GisMaxSize, GisMaxSize);
}
bool boolFrom(const QString& v, bool def) {
    const QString t = v.trimmed().toUpper();
    if (t == QLatin1String("YES") || t == QLatin1String("TRUE") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("NO") || t == QLatin1String("FALSE") || t == QLatin1String("0"))
        return false;
    return def;
}
QString boolText(bool b) {
    return b ? QStringLiteral("YES") : QStringLiteral("NO");
}
// Fifteen significant digits hide the rounding left by unit conversions: an angle of 90 degrees,
// kept in radians, is written back as 90. saveToIni compares these texts, so a difference beyond
// the fifteenth digit does not count as a change.
QString num(double d) {
    return QString::number(d, 'g', 15);
}

// Returned by reference so that GisSetChartColor changes the one table GisChartColor reads. Being
// static, it is common to all layers and has no lock of its own.
std::array<QColor, 9>& chartColors() {
    static std::array<QColor, 9> colors = {
        QColor(Qt::red),    QColor(Qt::green), QColor(Qt::blue),
        QColor(Qt::yellow), QColor(Qt::cyan),  QColor(Qt::magenta),
        QColor(Qt::gray),   QColor(128, 0, 0), QColor(0, 128, 0)};
    return colors;
}

// One ordered table of every key: reading and writing go through the same list.
using Getter = QString (*)(const TGIS_ParamsSection&);
using Setter = void (*)(TGIS_ParamsSection&, const QString&);
// get and set are plain function pointers, so the lambdas built by GIS_KEY must not capture
// anything.
struct KeyDef {
    const char* key;
    Getter get;
    Setter set;
};

// GET may use s, SET may use s and v. A comma outside parentheses would split a macro argument,
// which is why the setter of Marker.Symbol, made of two actions, is wrapped in parentheses.
#define GIS_KEY(KEY, GET, SET)                                                                     \
    {                                                                                              \
        KEY, [](const TGIS_ParamsSection& s) -> QString { return GET; },                           \
            [](TGIS_ParamsSection& s, const QString& v) { SET; }                                   \
    }

// A parameter missing from this table is neither read nor written. Most setters pass the present
// value as fallback, so unreadable text leaves it alone; the two rotations fall back to 0 instead.
// Rotations are radians in memory and degrees in text. Setting Marker.Symbol also drops
// SymbolObject, because symbol() would otherwise go on returning the old object in place of the
// new name.
const KeyDef kKeys[] = {
    GIS_KEY("Visible", boolText(s.Visible), s.Visible = boolFrom(v, s.Visible)),
    GIS_KEY("MinScale", num(s.MinScale), s.MinScale = floatFrom(v, s.MinScale)),
    GIS_KEY("MaxScale", num(s.MaxScale), s.MaxScale = floatFrom(v, s.MaxScale)),
    GIS_KEY("Query", s.Query, s.Query = v),
    GIS_KEY("Ground", s.Ground, s.Ground = v),
    GIS_KEY("Transparency", QString::number(s.Transparency),
            s.Transparency = intFrom(v, s.Transparency)),
    GIS_KEY("Area.Color", GisColorToText(s.Area.Color),
            s.Area.Color = GisColorFromText(v, s.Area.Color)),
    GIS_KEY("Area.OutlineColor", GisColorToText(s.Area.OutlineColor),
            s.Area.OutlineColor = GisColorFromText(v, s.Area.OutlineColor)),
    GIS_KEY("Area.OutlineBackColor", GisColorToText(s.Area.OutlineBackColor),
            s.Area.OutlineBackColor = GisColorFromText(v, s.Area.OutlineBackColor)),
    GIS_KEY("Area.OutlineWidth", QString::number(s.Area.OutlineWidth),
            s.Area.OutlineWidth = sizeFrom(v, s.Area.OutlineWidth)),
    GIS_KEY("Area.OutlineStyle", QLatin1String(kPen[s.Area.OutlineStyle]),
            s.Area.OutlineStyle = penFrom(v, s.Area.OutlineStyle)),
    GIS_KEY("Area.Pattern", QLatin1String(kBrush[s.Area.Pattern]),
            s.Area.Pattern = brushFrom(v, s.Area.Pattern)),
    GIS_KEY("Area.SmartSize", QString::number(s.Area.SmartSize),
            s.Area.SmartSize = sizeFrom(v, s.Area.SmartSize)),
    GIS_KEY("Area.ShowLegend", boolText(s.Area.ShowLegend),
            s.Area.ShowLegend = boolFrom(v, s.Area.ShowLegend)),
    GIS_KEY("Line.Color", GisColorToText(s.Line.Color),
            s.Line.Color = GisColorFromText(v, s.Line.Color)),
    GIS_KEY("Line.OutlineColor", GisColorToText(s.Line.OutlineColor),
            s.Line.OutlineColor = GisColorFromText(v, s.Line.OutlineColor)),
    GIS_KEY("Line.Width", QString::number(s.Line.Width), s.Line.Width = sizeFrom(v, s.Line.Width)),
    GIS_KEY("Line.OutlineWidth", QString::number(s.Line.OutlineWidth),
            s.Line.OutlineWidth = sizeFrom(v, s.Line.OutlineWidth)),
    GIS_KEY("Line.Style", QLatin1String(kPen[s.Line.Style]),
            s.Line.Style = penFrom(v, s.Line.Style)),
    GIS_KEY("Line.SmartSize", QString::number(s.Line.SmartSize),
            s.Line.SmartSize = sizeFrom(v, s.Line.SmartSize)),
    GIS_KEY("Marker.Color", GisColorToText(s.Marker.Color),
            s.Marker.Color = GisColorFromText(v, s.Marker.Color)),
    GIS_KEY("Marker.OutlineColor", GisColorToText(s.Marker.OutlineColor),
            s.Marker.OutlineColor = GisColorFromText(v, s.Marker.OutlineColor)),
    GIS_KEY("Marker.Size", QString::number(s.Marker.Size),
            s.Marker.Size = sizeFrom(v, s.Marker.Size)),
    GIS_KEY("Marker.OutlineWidth", QString::number(s.Marker.OutlineWidth),
            s.Marker.OutlineWidth = sizeFrom(v, s.Marker.OutlineWidth)),
    GIS_KEY("Marker.Style", QLatin1String(kMarker[s.Marker.Style]),
            s.Marker.Style = enumFrom(v, kMarker, s.Marker.Style)),
    GIS_KEY("Marker.Pattern", QLatin1String(kBrush[s.Marker.Pattern]),
            s.Marker.Pattern = brushFrom(v, s.Marker.Pattern)),
    GIS_KEY("Marker.SmartSize", QString::number(s.Marker.SmartSize),
            s.Marker.SmartSize = sizeFrom(v, s.Marker.SmartSize)),
    GIS_KEY("Marker.Symbol", s.Marker.Symbol, (s.Marker.Symbol = v, s.Marker.SymbolObject.reset())),
    GIS_KEY("Marker.SymbolRotate", num(s.Marker.SymbolRotate * 180 / M_PI),
            s.Marker.SymbolRotate = floatFrom(v, 0) * M_PI / 180),
    GIS_KEY("Label.Visible", boolText(s.Label.Visible),
            s.Label.Visible = boolFrom(v, s.Label.Visible)),
    GIS_KEY("Label.Field", s.Label.Field, s.Label.Field = v),
    GIS_KEY("Label.Value", s.Label.Value, s.Label.Value = v),
    GIS_KEY("Label.Color", GisColorToText(s.Label.Color),
            s.Label.Color = GisColorFromText(v, s.Label.Color)),
    GIS_KEY("Label.Font.Name", s.Label.FontName, s.Label.FontName = v),
    GIS_KEY("Label.Font.Size", QString::number(s.Label.FontSize),
            s.Label.FontSize = intFrom(v, s.Label.FontSize, -GisMaxFontSize, GisMaxFontSize)),
    GIS_KEY("Label.Font.Style", s.Label.fontStyleText(), s.Label.setFontStyleText(v)),
    GIS_KEY("Label.Font.Color", GisColorToText(s.Label.FontColor),
            s.Label.FontColor = GisColorFromText(v, s.Label.FontColor)),
    GIS_KEY("Label.OutlineColor", GisColorToText(s.Label.OutlineColor),
            s.Label.OutlineColor = GisColorFromText(v, s.Label.OutlineColor)),
    GIS_KEY("Label.OutlineWidth", QString::number(s.Label.OutlineWidth),
            s.Label.OutlineWidth = sizeFrom(v, s.Label.OutlineWidth)),
    GIS_KEY("Label.Pattern", QLatin1String(kBrush[s.Label.Pattern]),
            s.Label.Pattern = brushFrom(v, s.Label.Pattern)),
    GIS_KEY("Label.Position", QLatin1String(kPosition[s.Label.Position]),
            s.Label.Position = enumFrom(v, kPosition, s.Label.Position)),
    GIS_KEY("Label.Alignment", QLatin1String(kAlignment[s.Label.Alignment]),
            s.Label.Alignment = enumFrom(v, kAlignment, s.Label.Alignment)),
    GIS_KEY("Label.Allocator", boolText(s.Label.Allocator),
            s.Label.Allocator = boolFrom(v, s.Label.Allocator)),
    GIS_KEY("Label.Duplicates", boolText(s.Label.Duplicates),
            s.Label.Duplicates = boolFrom(v, s.Label.Duplicates)),
    GIS_KEY("Label.Width", QString::number(s.Label.Width),
            s.Label.Width = sizeFrom(v, s.Label.Width)),
    GIS_KEY("Label.Height", QString::number(s.Label.Height),
            s.Label.Height = sizeFrom(v, s.Label.Height)),
    GIS_KEY("Label.Rotate", num(s.Label.Rotate * 180 / M_PI),
            s.Label.Rotate = floatFrom(v, 0) * M_PI / 180),
    GIS_KEY("Label.SmartSize", QString::number(s.Label.SmartSize),
            s.Label.SmartSize = sizeFrom(v, s.Label.SmartSize)),
    GIS_KEY("Chart.Size", QString::number(s.Chart.Size), s.Chart.Size = sizeFrom(v, s.Chart.Size)),
    GIS_KEY("Chart.Values", s.Chart.Values, s.Chart.Values = v),
    GIS_KEY("Chart.Legend", s.Chart.Legend, s.Chart.Legend = v),
    GIS_KEY("Chart.Style", s.Chart.Style, s.Chart.Style = v),
    GIS_KEY("Render.Expression", s.Render.Expression, s.Render.Expression = v),
    GIS_KEY("Render.MinVal", num(s.Render.MinVal), s.Render.MinVal = floatFrom(v, s.Render.MinVal)),
    GIS_KEY("Render.MaxVal", num(s.Render.MaxVal), s.Render.MaxVal = floatFrom(v, s.Render.MaxVal)),
    GIS_KEY("Render.Zones", QString::number(s.Render.Zones),
            s.Render.Zones = intFrom(v, s.Render.Zones)),
    GIS_KEY("Render.StartColor", GisColorToText(s.Render.StartColor),
            s.Render.StartColor = GisColorFromText(v, s.Render.StartColor)),
    GIS_KEY("Render.EndColor", GisColorToText(s.Render.EndColor),
            s.Render.EndColor = GisColorFromText(v, s.Render.EndColor)),
    GIS_KEY("Render.Chart", s.Render.Chart, s.Render.Chart = v),
};
#undef GIS_KEY

const QString& kitPrefix() {
    return GisLayerSectionPrefix();
}

} // namespace

// This text is both written to files and searched for in them: after a change, sections saved
// under the former prefix would no longer be found.
const QString& GisLayerSectionPrefix() {
    static const QString prefix = QStringLiteral("TatukGIS Layer");
    return prefix;
}

// Numbers hold blue in the high byte and red in the low one: "$0000FF", "0x0000FF" and "255" are
// all red. Names are tried next, with or without a leading CL, so "clRed" is red too. Empty or
// unknown text gives def.
QColor GisColorFromText(const QString& text, const QColor& def) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return def;
    bool ok = false;
    unsigned int bgr = 0;
    if (t.startsWith(QLatin1Char('$')))
        bgr = t.mid(1).toUInt(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        bgr = t.mid(2).toUInt(&ok, 16);
    else if (t.at(0).isDigit())
        bgr = t.toUInt(&ok);
    // Only the low 24 bits are used; anything above them is dropped. A number that failed to parse
    // goes on to the names and, matching none, ends in def.
    if (ok)
        return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    QString name = t.toUpper();
    if (name.startsWith(QLatin1String("CL")))
        name = name.mid(2);
    for (const NamedColor& c : kColors)
        if (name == QLatin1String(c.name))
            return QColor::fromRgb(c.rgb);
    return def;
}

QString GisColorToText(const QColor& c) {
    // The colour is rebuilt from its three components before comparing, since QColor's equality
    // also looks at alpha and colour model. Alpha is lost in the text: a half-transparent red is
    // written as RED.
    for (const NamedColor& n : kColors)
        if (QColor::fromRgb(n.rgb) == QColor(c.red(), c.green(), c.blue()))
            return QLatin1String(n.name);
    // Blue first, to match what GisColorFromText reads: red 0x12, green 0x34, blue 0x56 gives
    // "$563412". Each component is padded to two digits, or the bytes would shift.
    return QStringLiteral("$%1%2%3")
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// A negative size is a number of pixels, whatever the resolution: -3 gives 3. A positive one is in
// 1/1440 of an inch: 30 at 96 ppi gives 30 * 96 / 1440 = 2 pixels.
double GisSizeToPixels(int size, double ppi) {
    if (size < 0)
        return -double(size); // in double: INT_MIN has no int opposite
    return size * ppi / 1440.0;
}

QString TGIS_ParamsLabel::fontStyleText() const {
    QStringList parts;
    if (FontBold)
        parts << QStringLiteral("BOLD");
    if (FontItalic)
        parts << QStringLiteral("ITALIC");
    if (FontUnderline)
        parts << QStringLiteral("UNDERLINE");
    if (FontStrikeOut)
        parts << QStringLiteral("STRIKEOUT");
    return parts.isEmpty() ? QStringLiteral("NORMAL") : parts.join(QLatin1Char(':'));
}

// Replaces the whole style rather than adding to it: the flags are cleared first, so "BOLD" also
// turns italic off. NORMAL and unknown words set nothing, which leaves a plain font.
void TGIS_ParamsLabel::setFontStyleText(const QString& text) {
    FontBold = FontItalic = FontUnderline = FontStrikeOut = false;
    for (const QString& p : text.toUpper().split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString w = p.trimmed();
        FontBold |= w == QLatin1String("BOLD");
        FontItalic |= w == QLatin1String("ITALIC");
        FontUnderline |= w == QLatin1String("UNDERLINE");
        FontStrikeOut |= w == QLatin1String("STRIKEOUT");
    }
}

QFont TGIS_ParamsLabel::font() const {
    QFont f(FontName);
    // Qt needs a point size above zero, while the Label.Font.Size key also lets zero and negative
    // numbers in; those are drawn at 8 points.
    f.setPointSizeF(FontSize > 0 ? FontSize : 8);
    f.setBold(FontBold);
    f.setItalic(FontItalic);
    f.setUnderline(FontUnderline);
    f.setStrikeOut(FontStrikeOut);
    return f;
}

// Both limits are included in the range, and a limit of zero or less means none. With MinScale 0
// and MaxScale 0.5, a scale of 0.5 passes and 0.6 does not.
bool TGIS_ParamsSection::inScale(double scale) const {
    if (MinScale > 0 && scale < MinScale)
        return false;
    if (MaxScale > 0 && scale > MaxScale)
        return false;
    return true;
}

// Keys are compared without case and an unknown key is ignored silently, so a file holding other
// keys still loads. The value is trimmed first: texts such as Query or Label.Value lose their
// outer spaces.
void TGIS_ParamsSection::setValue(const QString& key, const QString& value) {
    const QString k = key.trimmed();
    for (const KeyDef& d : kKeys) {
        if (k.compare(QLatin1String(d.key), Qt::CaseInsensitive) == 0) {
            d.set(*this, value.trimmed());
            return;
        }
    }
}

// Only keys present in the section are applied; the other parameters keep what they held before
// the call.
void TGIS_ParamsSection::loadFromIni(const GisIniFile& ini, const QString& section) {
    for (const QString& key : ini.keys(section))
        setValue(key, ini.readString(section, key));
}

void TGIS_ParamsSection::saveToIni(GisIniFile& ini, const QString& section) const {
    static const TGIS_ParamsSection defaults;
    for (const KeyDef& d : kKeys) {
        const QString v = d.get(*this);
        if (v != d.get(defaults))
            ini.writeString(section, QLatin1String(d.key), v);
    }
    // A section equal to the defaults has written nothing so far. It still needs one key to exist
    // in the file, because LoadFromIniFile stops at the first missing number: without section 2,
    // section 3 would not be read.
    if (!ini.sectionExists(section))
        ini.writeString(section, QStringLiteral("Visible"), boolText(Visible));
}

// The list starts with its main section in place, and Main() and Add() rely on there being one.
TGIS_ParamsList::TGIS_ParamsList() {
    ClearAndSetDefaults();
}

// The new section copies the main one as it is now; later changes to the main section do not reach
// it. The reference stays valid when further sections are added, since each is allocated on its
// own, but not once the section is deleted or the list is cleared.
TGIS_ParamsSection& TGIS_ParamsList::Add() {
    auto s = std::make_unique<TGIS_ParamsSection>(Main());
    sections_.push_back(std::move(s));
    return *sections_.back();
}

void TGIS_ParamsList::Delete(int i) {
    // Index 0 is the main section and cannot be deleted. An index out of range is ignored.
    if (i <= 0 || i >= Count())
        return;
    sections_.erase(sections_.begin() + i);
}

// Destroys every section, the main one included, so references taken earlier must not be used
// afterwards.
void TGIS_ParamsList::ClearAndSetDefaults() {
    sections_.clear();
    sections_.push_back(std::make_unique<TGIS_ParamsSection>());
}

// Each section is copied into a new object owned by this list, and the sections held before are
// destroyed.
void TGIS_ParamsList::Assign(const TGIS_ParamsList& other) {
    sections_.clear();
    for (const auto& s : other.sections_)
        sections_.push_back(std::make_unique<TGIS_ParamsSection>(*s));
}

QString TGIS_ParamsList::sectionPrefix() {
    return kitPrefix();
}

// The main section has to be loaded first: Add copies it, so a key absent from a numbered section
// takes the main section's value. The main section itself is not reset, and keys missing from the
// file leave it as it was.
void TGIS_ParamsList::LoadFromIniFile(const GisIniFile& ini, const QString& mainSection) {
    Main().loadFromIni(ini, mainSection);
    // Removes the old numbered sections from the end until the main one alone is left, so that the
    // file's sections replace them instead of adding to them.
    while (Count() > 1)
        Delete(Count() - 1);
    // Numbers must run from 1 without a gap; reading ends at the first one missing.
    for (int n = 1; ini.sectionExists(mainSection + QLatin1Char(' ') + QString::number(n)); ++n)
        Add().loadFromIni(ini, mainSection + QLatin1Char(' ') + QString::number(n));
}

void TGIS_ParamsList::SaveToIniFile(GisIniFile& ini, const QString& mainSection) const {
    Main().saveToIni(ini, mainSection);
    for (int i = 1; i < Count(); ++i)
        (*this)[i].saveToIni(ini, mainSection + QLatin1Char(' ') + QString::number(i));
}

void TGIS_ParamsList::LoadFromIni(const QString& path) {
    // Tested before anything is changed: when the file is missing, the list keeps its sections.
    if (!QFile::exists(path))
        throw EGIS_Exception(QStringLiteral("Fichier de paramètres introuvable : %1").arg(path));
    LoadFromIniFile(GisIniFile(path), kitPrefix());
}

QStringList TGIS_ParamsList::SaveToStrings() const {
    GisIniFile ini;
    SaveToIniFile(ini, kitPrefix());
    QStringList lines = ini.toLines();
    // Blank lines at the end are dropped; those between sections stay.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TGIS_ParamsList::LoadFromStrings(const QStringList& lines) {
    // Lines before any section header belong to the main section.
    QStringList withHeader = lines;
    if (withHeader.isEmpty() || !withHeader.first().trimmed().startsWith(QLatin1Char('[')))
        withHeader.prepend(QLatin1Char('[') + kitPrefix() + QLatin1Char(']'));
    GisIniFile ini;
    ini.loadFromLines(withHeader);
    // Unlike LoadFromIniFile alone, this begins from defaults, so a parameter not named in the
    // lines does not keep its earlier value.
    ClearAndSetDefaults();
    LoadFromIniFile(ini, kitPrefix());
}

// Slots count from 1 to 9, so slot 1 is index 0 of the table. Others give gray here and are
// ignored by GisSetChartColor.
QColor GisChartColor(int slot) {
    if (slot < 1 || slot > 9)
        return Qt::gray;
    return chartColors()[slot - 1];
}

void GisSetChartColor(int slot, const QColor& color) {
    if (slot >= 1 && slot <= 9)
        chartColors()[slot - 1] = color;
}

// Object and name are set together so that the saved key Marker.Symbol names the symbol in use. A
// null symbol clears both.
void TGIS_ParamsMarker::SetSymbol(const std::shared_ptr<TGIS_SymbolAbstract>& symbol) {
    SymbolObject = symbol;
    Symbol = symbol ? symbol->Name() : QString();
}

// An object set directly wins over the name. A symbol prepared from its name is not kept in
// SymbolObject, so each call asks TGIS_SymbolList again. Null means that neither is set, or
// whatever Prepare returns for the name.
std::shared_ptr<TGIS_SymbolAbstract> TGIS_ParamsMarker::symbol() const {
    if (SymbolObject)
        return SymbolObject;
    if (Symbol.isEmpty())
        return nullptr;
    return TGIS_SymbolList::Prepare(Symbol);
}

} // namespace gis
