#pragma once
// Drawing parameters of a layer: one main section and numbered class sections, each with area,
// line, marker, label, chart and render settings, visibility, scale range and a query that
// picks the shapes it draws. Read from and written to the layer-parameter ini form (main section
// "<prefix>", class sections "<prefix> n"). Sizes and widths: a negative value is screen pixels,
// a positive one twips (1/1440 inch).

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace gis {

class GisIniFile;
class TGIS_SymbolAbstract;

enum TGIS_BrushStyle {
    gisBsSolid = 0,
    gisBsClear,
    gisBsHorizontal,
    gisBsVertical,
    gisBsFDiagonal,
    gisBsBDiagonal,
    gisBsCross,
    gisBsDiagCross,
};
enum TGIS_PenStyle {
    gisPsSolid = 0,
    gisPsDash,
    gisPsDot,
    gisPsDashDot,
    gisPsDashDotDot,
    gisPsClear
};
enum TGIS_MarkerStyle {
    gisMarkerStyleBox = 0,
    gisMarkerStyleCircle,
    gisMarkerStyleCross,
    gisMarkerStyleDiagCross,
    gisMarkerStyleTriangleUp,
    gisMarkerStyleTriangleDown,
};
enum TGIS_LabelPosition {
    gisLabelPositionUpLeft = 0,
    gisLabelPositionUpCenter,
    gisLabelPositionUpRight,
    gisLabelPositionMiddleLeft,
    gisLabelPositionMiddleCenter,
    gisLabelPositionMiddleRight,
    gisLabelPositionDownLeft,
    gisLabelPositionDownCenter,
    gisLabelPositionDownRight,
};
enum TGIS_LabelAlignment {
    gisLabelAlignmentLeftJustify = 0,
    gisLabelAlignmentCenter,
    gisLabelAlignmentRightJustify
};

// Colours as the parameter files write them: "$BBGGRR" or a colour name (BLACK, NAVY ...).
QColor GisColorFromText(const QString& text, const QColor& def = Qt::black);

// Start of the layer section names of the stored parameter, project and layer-set files
// ("<prefix>", "<prefix>1", "<prefix>1 2", ...); changing it breaks every existing file.
const QString& GisLayerSectionPrefix();
QString GisColorToText(const QColor& c);
// Sizes and widths read from parameter text are held to -GisMaxSize .. GisMaxSize (that many
// pixels, or about 18 cm in twips) and font sizes to GisMaxFontSize points, so that a crafted
// file cannot ask for an unbounded drawing.
constexpr int GisMaxSize = 10000;
constexpr int GisMaxFontSize = 500;
// Pixels for a parameter size at the given resolution; negative sizes are pixels already.
double GisSizeToPixels(int size, double ppi);

struct TGIS_ParamsArea {
    QColor Color = QColor(0xDE, 0xD8, 0xD3); // kit default fill
    QColor OutlineColor = Qt::black;
    QColor OutlineBackColor = Qt::white;
    int OutlineWidth = 1;
    TGIS_PenStyle OutlineStyle = gisPsSolid;
    TGIS_BrushStyle Pattern = gisBsSolid;
    int SmartSize = 0;
    bool ShowLegend = true;
};
struct TGIS_ParamsLine {
    QColor Color = Qt::black;
    QColor OutlineColor = Qt::black;
    int Width = 1;
    int OutlineWidth = 0;
    TGIS_PenStyle Style = gisPsSolid;
    int SmartSize = 0;
};
struct TGIS_ParamsMarker {
    QColor Color = Qt::gray;
    QColor OutlineColor = Qt::black;
    int Size = -6;
    int OutlineWidth = 1;
    TGIS_MarkerStyle Style = gisMarkerStyleBox;
    TGIS_BrushStyle Pattern = gisBsSolid;
    int SmartSize = 0;
    QString Symbol;          // picture file or "Font:code:STYLE"; empty = drawn marker
    double SymbolRotate = 0; // radians, clockwise (a bearing)
    // A symbol object given by the caller; it wins over the name, which then names it.
    std::shared_ptr<TGIS_SymbolAbstract> SymbolObject;
    void SetSymbol(const std::shared_ptr<TGIS_SymbolAbstract>& symbol);
    // The object or the symbol the list keeps for the name; null for a drawn marker.
    std::shared_ptr<TGIS_SymbolAbstract> symbol() const;
};
struct TGIS_ParamsLabel {
    bool Visible = true;
    QString Field;
    QString Value; // markup template, wins over Field when not empty
    QColor Color = Qt::black;
    QString FontName = QStringLiteral("Arial");
    int FontSize = 8; // points
    bool FontBold = false, FontItalic = false, FontUnderline = false, FontStrikeOut = false;
    QColor FontColor = Qt::black;
    QColor OutlineColor = Qt::black;
    int OutlineWidth = 0;
    TGIS_BrushStyle Pattern = gisBsClear;
    TGIS_LabelPosition Position = gisLabelPositionUpCenter;
    TGIS_LabelAlignment Alignment = gisLabelAlignmentCenter;
    bool Allocator = true;
    bool Duplicates = true;
    int Width = 0; // 0 = fitted to the text
    int Height = 0;
    double Rotate = 0; // radians
    int SmartSize = 0;
    QString fontStyleText() const;
    void setFontStyleText(const QString& text);
    QFont font() const;
};
struct TGIS_ParamsChart {
    int Size = -30;
    QString Values; // "min:max:v1:v2..." with numbers
    QString Legend;
    QString Style = QStringLiteral("PIE");
};
struct TGIS_ParamsRender {
    QString Expression;
    double MinVal = 0;
    double MaxVal = 0;
    int Zones = 0;
    QColor StartColor = Qt::white;
    QColor EndColor = Qt::black;
    QString Chart; // "min:max:field1:field2..."
};

class TGIS_ParamsSection {
public:
    bool Visible = true;
    double MinScale = 0;
    double MaxScale = 0; // 0 = no upper bound
    QString Query;
    QString Ground;
    int Transparency = 100; // percent opaque
    TGIS_ParamsArea Area;
    TGIS_ParamsLine Line;
    TGIS_ParamsMarker Marker;
    TGIS_ParamsLabel Label;
    TGIS_ParamsChart Chart;
    TGIS_ParamsRender Render;

    // True when the scale lies within MinScale .. MaxScale (bounds of 0 lift the limit).
    bool inScale(double scale) const;
    // Reads every known key of one ini section; absent keys leave the value as it is.
    void loadFromIni(const GisIniFile& ini, const QString& section);
    // Writes the keys that differ from the kit defaults.
    void saveToIni(GisIniFile& ini, const QString& section) const;
    // Applies one "Key=Value" pair; unknown keys are ignored.
    void setValue(const QString& key, const QString& value);
};

class TGIS_ParamsList {
public:
    TGIS_ParamsList();
    int Count() const { return static_cast<int>(sections_.size()); }
    TGIS_ParamsSection& operator[](int i) { return *sections_.at(i); }
    const TGIS_ParamsSection& operator[](int i) const { return *sections_.at(i); }
    TGIS_ParamsSection& Items(int i) { return *sections_.at(i); }
    TGIS_ParamsSection& Main() { return *sections_.front(); }
    const TGIS_ParamsSection& Main() const { return *sections_.front(); }
    // A new class section starting from the main section's values; returns it.
    TGIS_ParamsSection& Add();
    void Delete(int i); // the main section (0) cannot be deleted
    // Only the main section remains, with the kit defaults.
    void ClearAndSetDefaults();
    void Assign(const TGIS_ParamsList& other);

    void LoadFromIni(const QString& path); // throws EGIS_Exception when the file is missing
    void LoadFromIniFile(const GisIniFile& ini, const QString& mainSection);
    void SaveToIniFile(GisIniFile& ini, const QString& mainSection) const;
    QStringList SaveToStrings() const;
    void LoadFromStrings(const QStringList& lines);

    static QString sectionPrefix();

private:
    std::vector<std::unique_ptr<TGIS_ParamsSection>> sections_;
};

// Slice colours of pie charts (nine slots, 1 to 9).
QColor GisChartColor(int slot);
void GisSetChartColor(int slot, const QColor& color);

} // namespace gis
