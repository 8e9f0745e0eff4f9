// kalmora-host carto-demo <image.png> [folder]: builds a small synthetic cemetery project in a
// temporary folder, or in the folder given, which then keeps it (enclosure, divisions and numbered
// plots with their occupation as shapefiles, a theme file colouring the plots by occupation with
// their numbers as labels, a project file naming the layers with the product section a map needs:
// the enclosure as the first division level, the divisions as the second, the plots with their
// map ids), opens it through the project reader and the map viewer, and renders it to a picture.
// With a folder it also writes "carto_rows.sql": the cemetery and the map rows of its plots.
#include "HostCommands.h"

#include "GisIniFile.h"
#include "GisLayerSHP.h"
#include "GisQuery.h"
#include "GisViewerWnd.h"
#include "UTTKLSReader.h"
#include "UTtkgpParams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>

namespace host {
namespace {

// Site coordinates in metres from a local origin; each division has two blocks of plots with
// an aisle between them where its name is written.
constexpr double kX0 = 1000;
// Shapefile y grows upwards, so kY0 is the bottom edge of the site and a higher y is further up
// the picture.
constexpr double kY0 = 2000;
// Division letters are computed as 'A' plus an index here and in writeRows, so the grid must stay
// within 26 divisions for the codes to remain letters.
constexpr int kDivisionsX = 2, kDivisionsY = 2;
// The aisle sits below row kRows / 2, so at least two rows are needed for the height and offset
// formulas to agree. An odd count works but leaves the larger block above the aisle.
constexpr int kRows = 4, kCols = 8;
constexpr double kPlotW = 2.2, kPlotH = 2.8, kGap = 0.6, kAlley = 4.0, kMargin = 3.0;
constexpr double kAisle = 2.2;

// One occupation state: the value stored in the plots' OCCUPATION field, its legend text and its
// fill colour. The label holds accented UTF-8 text and has to be decoded with fromUtf8.
struct Occupation {
    int code;
    const char* label;
    QColor color;
};
// Shared by the layer theme, the map module's theme and the legend, which keeps the three in
// agreement. Table order sets the order of the classes and legend lines; the codes must cover
// every value occupationOf returns.
const Occupation kOccupations[] = {
    {0, "Libre", QColor(0x8F, 0xD1, 0x7E)},
    {1, "Occupé", QColor(0xB8, 0x4A, 0x3A)},
    {2, "Réservé", QColor(0x4F, 0x7C, 0xC4)},
    {3, "En reprise", QColor(0xF0, 0xA2, 0x30)},
};

// Depends on its arguments alone, so the shapefile and the SQL rows agree as long as both callers
// pass the same plot id and zero-based division index. Half of the ten residues give occupied,
// three free, one reserved and one reclaimed. In division 0, id 2 gives 14, residue 4, occupied;
// id 4 gives 28, residue 8, reserved; id 11 gives 77 + 2 = 79, residue 9, code 3.
int occupationOf(int id, int index) {
    const int pattern = (id * 7 + index * 3 + (id / 5)) % 10;
    return pattern < 5 ? 1 : pattern < 8 ? 0 : pattern == 8 ? 2 : 3;
}

// Adds one closed ring, its last point repeating the first. The points run clockwise from the
// lower left corner, the direction the shapefile format uses for outer rings; the reverse order
// denotes a hole. Each call opens a new part, so a second call on the same shape makes it
// multipart.
void addRectangle(gis::TGIS_Shape* s, double x, double y, double w, double h) {
    s->AddPart();
    s->AddPoint({x, y});
    s->AddPoint({x, y + h});
    s->AddPoint({x + w, y + h});
    s->AddPoint({x + w, y});
    s->AddPoint({x, y});
}

// Plots, the gaps between them and one gap at either edge: 8 * 2.2 + 7 * 0.6 + 1.2 = 23 m.
double divisionWidth() {
    return kCols * kPlotW + (kCols - 1) * kGap + 2 * kGap;
}
double divisionHeight() {
    return kRows * kPlotH + (kRows - 2) * kGap + kAisle + 2 * kGap;
}
// Bottom of a row of plots inside its division.
double rowOffset(int r) {
    // From the middle row up, the ordinary gap is swapped for the aisle, so the shift is kAisle -
    // kGap = 1.6 m. The offsets are 0.6, 4.0, 9.0 and 12.4: row 1 ends at 6.8 and row 2 starts at
    // 9.0, which leaves the 2.2 m aisle.
    return kGap + r * (kPlotH + kGap) + (r >= kRows / 2 ? kAisle - kGap : 0);
}

// Divisions, the alleys between them and a margin on every side: 56 m by 41.6 m, so x runs from
// 1000 to 1056 and y from 2000 to 2041.6. The same box bounds the layers, is drawn as the
// enclosure and starts the view's framing.
gis::TGIS_Extent siteExtent() {
    const double w = kDivisionsX * divisionWidth() + (kDivisionsX - 1) * kAlley + 2 * kMargin;
    const double h = kDivisionsY * divisionHeight() + (kDivisionsY - 1) * kAlley + 2 * kMargin;
    return gis::GisExtent(kX0, kY0, kX0 + w, kY0 + h);
}

// Turns the layer's exception into the host's own error with an exit code. The text in what is
// inserted into a French sentence, so it carries its article.
void saveLayer(gis::TGIS_LayerSHP& layer, const QString& what) {
    try {
        layer.SaveData();
    } catch (const gis::EGIS_Exception& e) {
        throw HostError(QStringLiteral("Écriture de %1 impossible : %2").arg(what, e.message()),
                        ExitFailed);
    }
}

// Writes a single polygon covering the whole site extent. Its name and CIM1 code are repeated in
// the address row of writeRows, so a change to either belongs in both places.
void writeEnclosure(const QString& path) {
    gis::TGIS_LayerSHP layer;
    layer.Build(path, siteExtent(), gis::gisShapeTypePolygon, gis::gisDimensionXY);
    layer.AddField(QStringLiteral("NOM"), gis::gisFieldTypeString, 40);
    layer.AddField(QStringLiteral("CODE"), gis::gisFieldTypeString, 20);
    const gis::TGIS_Extent e = siteExtent();
    gis::TGIS_Shape* s = layer.CreateShape(gis::gisShapeTypePolygon);
    addRectangle(s, e.XMin, e.YMin, e.width(), e.height());
    s->SetField(QStringLiteral("NOM"), QStringLiteral("Cimetière communal"));
    s->SetField(QStringLiteral("CODE"), QStringLiteral("CIM1"));
    saveLayer(layer, QStringLiteral("l'enceinte"));
}

// Divisions A, B, C, D and their plots, numbered "<division>-<n>"; the occupation follows a
// fixed pattern so that every run draws the same picture.
void writeDivisionsAndPlots(const QString& divisionsPath, const QString& plotsPath) {
    // Both layers are filled in one pass, so that a plot's position, number and occupation come
    // from the same division index.
    gis::TGIS_LayerSHP divisions;
    divisions.Build(divisionsPath, siteExtent(), gis::gisShapeTypePolygon, gis::gisDimensionXY);
    divisions.AddField(QStringLiteral("CODE"), gis::gisFieldTypeString, 10);
    gis::TGIS_LayerSHP plots;
    plots.Build(plotsPath, siteExtent(), gis::gisShapeTypePolygon, gis::gisDimensionXY);
    plots.AddField(QStringLiteral("ID_CARTO"), gis::gisFieldTypeNumber, 9);
    plots.AddField(QStringLiteral("NUM_EMPL"), gis::gisFieldTypeString, 12);
    plots.AddField(QStringLiteral("OCCUPATION"), gis::gisFieldTypeNumber, 2);

    // Runs on across the divisions, from 1 to 128, whereas number restarts at 1 in each. writeRows
    // recomputes the division and number from this id alone, so the nesting and direction of these
    // loops are part of the contract between the two.
    int id = 0;
    for (int dy = 0; dy < kDivisionsY; ++dy)
        for (int dx = 0; dx < kDivisionsX; ++dx) {
            const int index = dy * kDivisionsX + dx;
            const QString code = QString(QChar(u'A' + index));
            const double x = kX0 + kMargin + dx * (divisionWidth() + kAlley);
            // The row index is reversed because y grows upwards: dy = 0 gives the upper divisions.
            // A starts at (1003, 2022.8) with B to its right, and C at (1003, 2003) below A.
            const double y = kY0 + kMargin + (kDivisionsY - 1 - dy) * (divisionHeight() + kAlley);
            gis::TGIS_Shape* d = divisions.CreateShape(gis::gisShapeTypePolygon);
            addRectangle(d, x, y, divisionWidth(), divisionHeight());
            // The stored code is the full "Carré A", the text writeRows puts in ID_DECOUP1, while
            // plot numbers use the bare letter.
            d->SetField(QStringLiteral("CODE"), QStringLiteral("Carré ") + code);
            int number = 0;
            // Counts down so that numbering starts in the top row and reads left to right: in A,
            // the top row holds A-1 to A-8 and the bottom one A-25 to A-32.
            for (int r = kRows - 1; r >= 0; --r)
                for (int c = 0; c < kCols; ++c) {
                    ++id;
                    ++number;
                    gis::TGIS_Shape* p = plots.CreateShape(gis::gisShapeTypePolygon);
                    addRectangle(p, x + kGap + c * (kPlotW + kGap), y + rowOffset(r), kPlotW,
                                 kPlotH);
                    // The map id ties the shape to its database row: writeRows uses the same
                    // number for CLE_EMPL and ID_CARTO_EMPL.
                    p->SetField(QStringLiteral("ID_CARTO"), id);
                    p->SetField(QStringLiteral("NUM_EMPL"),
                                code + QLatin1Char('-') + QString::number(number));
                    p->SetField(QStringLiteral("OCCUPATION"), occupationOf(id, index));
                }
        }
    saveLayer(divisions, QStringLiteral("des divisions"));
    saveLayer(plots, QStringLiteral("des emplacements"));
}

// The occupation theme in the layer-parameter form: one class per value, the plot numbers as
// labels. Class queries are built by the filter layer's quoting helpers.
gis::TGIS_ParamsList occupationTheme() {
    gis::TGIS_ParamsList theme;
    gis::TGIS_ParamsSection& main = theme.Main();
    main.Area.Color = QColor(0xDD, 0xDD, 0xDD);
    main.Area.OutlineColor = QColor(0x55, 0x55, 0x55);
    main.Label.Field = QStringLiteral("NUM_EMPL");
    main.Label.FontName = QStringLiteral("Liberation Sans");
    main.Label.FontSize = 7;
    main.Label.FontColor = Qt::black;
    main.Label.Position = gis::gisLabelPositionMiddleCenter;
    // The class queries test distinct codes, so a plot matches one class at most. Labels are white
    // on the occupied and reserved fills and black on the two others.
    for (const Occupation& o : kOccupations) {
        gis::TGIS_ParamsSection& c = theme.Add();
        c.Query = gis::GisQuoteField(QStringLiteral("OCCUPATION")) + QStringLiteral(" = ") +
                  gis::GisQuoteNumber(qint64(o.code));
        c.Area.Color = o.color;
        c.Label.FontColor = o.code == 1 || o.code == 2 ? Qt::white : Qt::black;
    }
    return theme;
}

// The map module's occupation theme (one class per value, as its theme files store them) and
// the division chart of its counters.
void writeMapThemes(const QDir& dir) {
    // Unlike occupationTheme, this builds the ini text key by key. The outline colour is repeated
    // in each class section.
    gis::GisIniFile plots;
    const QString main = gis::TGIS_ParamsList::sectionPrefix();
    plots.writeString(main, QStringLiteral("Area.OutlineColor"), QStringLiteral("$555555"));
    plots.writeString(main, QStringLiteral("Label.Font.Name"), QStringLiteral("Liberation Sans"));
    plots.writeString(main, QStringLiteral("Label.Position"), QStringLiteral("MIDDLECENTER"));
    int n = 0;
    for (const Occupation& o : kOccupations) {
        // Class sections are the common prefix followed by a space and a number from 1, in table
        // order: free plots get 1, occupied ones 2.
        const QString section = main + QStringLiteral(" %1").arg(++n);
        plots.writeString(section, QStringLiteral("Query"), QStringLiteral("OCCUPATION=%1").arg(o.code));
        plots.writeString(section, QStringLiteral("Area.Color"), gis::GisColorToText(o.color));
        plots.writeString(section, QStringLiteral("Area.OutlineColor"), QStringLiteral("$555555"));
        plots.writeString(section, QStringLiteral("Label.Font.Color"),
                          o.code == 1 || o.code == 2 ? QStringLiteral("WHITE") : QStringLiteral("BLACK"));
    }
    plots.saveToFile(dir.filePath(QStringLiteral("TOMBE_OCCUPATION.ini")));
    gis::GisIniFile chart;
    // The same counter list feeds both the chart and its legend, so that they name the same values
    // in the same order.
    const QString counters = QStringLiteral("::NBEMPLNONOCCUPE:NBEMPLOCCUPE:NBEMPLVEROUILLE:NBEMPLRESERVE::");
    chart.writeString(main, QStringLiteral("Area.Color"), QStringLiteral("$F7F2E6"));
    chart.writeString(main, QStringLiteral("Area.OutlineColor"), QStringLiteral("$9A8A6A"));
    chart.writeString(main, QStringLiteral("Area.OutlineWidth"), QStringLiteral("-2"));
    chart.writeString(main, QStringLiteral("Chart.Legend"), counters);
    chart.writeString(main, QStringLiteral("Render.Chart"), counters);
    chart.writeString(main, QStringLiteral("Chart.Size"), QStringLiteral("-40"));
    chart.saveToFile(dir.filePath(QStringLiteral("DECOUP1_OCCUPATION.ini")));
}

void writeTheme(const QString& path) {
    // Saved under the common section prefix; runCartoDemo loads this file back onto the plots
    // layer after the project is opened.
    const gis::TGIS_ParamsList theme = occupationTheme();
    gis::GisIniFile ini;
    theme.SaveToIniFile(ini, gis::TGIS_ParamsList::sectionPrefix());
    ini.saveToFile(path);
}

void writeProject(const QString& path) {
    gis::GisIniFile ini;
    // The layer names and paths under this section must match the layer sections written further
    // down and the files runCartoDemo creates. NAME_EMPLACEMENT in particular is read back to find
    // the plots layer in the viewer.
    const QString product = QStringLiteral("KALMORA");
    ini.writeString(product, QStringLiteral("VERSION_KALMORA"), QStringLiteral("04.02.000"));
    ini.writeString(product, QStringLiteral("NAME_DECOUP1"), QStringLiteral("Cimetiere"));
    ini.writeString(product, QStringLiteral("PATH_DECOUP1"), QStringLiteral("cimetiere.shp"));
    ini.writeString(product, QStringLiteral("FLD_DECOUP1_NOM"), QStringLiteral("CODE"));
    ini.writeString(product, QStringLiteral("NAME_DECOUP2"), QStringLiteral("Divisions"));
    ini.writeString(product, QStringLiteral("PATH_DECOUP2"), QStringLiteral("divisions.shp"));
    ini.writeString(product, QStringLiteral("FLD_DECOUP2_NOM"), QStringLiteral("CODE"));
    // Plot labels from 1:500 on, so that the whole site in view shows them.
    ini.writeString(product, QStringLiteral("SEUIL_ZOOM_ETIQUETTES"), QStringLiteral("0.002"));
    ini.writeString(product, QStringLiteral("NAME_EMPLACEMENT"), QStringLiteral("Emplacements"));
    ini.writeString(product, QStringLiteral("PATH_EMPLACEMENT"), QStringLiteral("plots.shp"));
    ini.writeString(product, QStringLiteral("FLD_EMPLACEMENT_ID_CARTO"),
                    QStringLiteral("ID_CARTO"));
    ini.writeString(product, QStringLiteral("FLD_EMPLACEMENT_NOM_EMPL"),
                    QStringLiteral("NUM_EMPL"));
    // One layer section of the project: a file name relative to the project folder, the layer's
    // name and its style as "key=value" texts. Path and name are decoded as Latin-1, so accented
    // UTF-8 literals would come out wrong.
    struct Section {
        const char* path;
        const char* name;
        QStringList keys;
    };
    // The plots must stay last: the code after the loop reuses the final section number to attach
    // the occupation classes.
    const Section layers[] = {
        {"cimetiere.shp",
         "Cimetiere",
         {"Area.Color=$D8E8EE", "Area.OutlineColor=$3A5A6A", "Area.OutlineWidth=-3"}},
        {"divisions.shp",
         "Divisions",
         {"Area.Color=$E6F2F7", "Area.OutlineColor=$6A8A9A", "Area.OutlineWidth=-2",
          "Label.Field=CODE", "Label.Font.Size=11", "Label.Font.Style=BOLD",
          "Label.Position=MIDDLECENTER", "Label.Font.Color=$404040"}},
        {"plots.shp", "Emplacements", {}},
    };
    int n = 0;
    for (const Section& s : layers) {
        const QString section = gis::TGIS_Project::LayerSection(++n);
        ini.writeString(section, QStringLiteral("Path"), QString::fromLatin1(s.path));
        ini.writeString(section, QStringLiteral("Name"), QString::fromLatin1(s.name));
        ini.writeString(section, QStringLiteral("CS.EPSG"), QStringLiteral("2154"));
        // Splits at the first equals sign only, so a value may itself contain one:
        // "Area.OutlineWidth=-3" gives the key Area.OutlineWidth and the value -3.
        for (const QString& kv : s.keys)
            ini.writeString(section, kv.section(u'=', 0, 0), kv.section(u'=', 1));
    }
    // The plots' section carries the occupation classes, so that a map module draws them too.
    const QString plots = gis::TGIS_Project::LayerSection(n);
    // Path, name and coordinate system are set again once the theme has been saved into this
    // section, so they hold whatever that save does to its keys. The path is read beforehand for
    // that reason.
    const QString plotsPath = ini.readString(plots, QStringLiteral("Path"));
    occupationTheme().SaveToIniFile(ini, plots);
    ini.writeString(plots, QStringLiteral("Path"), plotsPath);
    ini.writeString(plots, QStringLiteral("Name"), QStringLiteral("Emplacements"));
    ini.writeString(plots, QStringLiteral("CS.EPSG"), QStringLiteral("2154"));
    ini.saveToFile(path);
}

// The cemetery and one map row per plot, for the site's database.
void writeRows(const QString& path) {
    QStringList sql;
    // The script replaces the entire content of KM_CARTO_EMPL and the addresses marked COM, so
    // running it again leaves no duplicates. The aggregate query yields one row even on an empty
    // KM_ADR, where COALESCE makes the number 1.
    sql << QStringLiteral("DELETE FROM KM_CARTO_EMPL;")
        << QStringLiteral("DELETE FROM KM_ADR WHERE MNEMO_A = 'COM';")
        // An address has its number: the site's key is on it.
        << QStringLiteral("INSERT INTO KM_ADR (MNEMO_A, FAM_A, NOM_A, PLAN_A, NUM_A) SELECT 'COM', "
                          "'CIM', 'Cimetière communal', 'CIM1', COALESCE(MAX(NUM_A), 0) + 1 "
                          "FROM KM_ADR;");
    const int perDivision = kRows * kCols;
    for (int id = 1; id <= kDivisionsX * kDivisionsY * perDivision; ++id) {
        // Recovers the division and number from the id, counting from zero: id 33 gives 32 / 32 =
        // 1, letter B, and 32 % 32 + 1 = 1, so B-1; id 128 gives D-32.
        const QString code = QString(QChar(u'A' + (id - 1) / perDivision));
        const QString number = code + QLatin1Char('-') + QString::number((id - 1) % perDivision + 1);
        // The first arg fills both %1 places with the id, the two-string call fills %2 and %3
        // together, and the last one fills %4. The values are generated here and hold no quote,
        // which is why they can be placed directly in the SQL text.
        sql << QStringLiteral("INSERT INTO KM_CARTO_EMPL (CLE_EMPL, ID_CARTO_EMPL, ID_DECOUP1, "
                              "NUM_EMPL_COURT, OCCUPATION) VALUES (%1, '%1', 'Carré %2', '%3', %4);")
                   .arg(id)
                   .arg(code, number)
                   .arg(occupationOf(id, (id - 1) / perDivision));
    }
    QFile f(path);
    // When opening fails, the write is not attempted; a negative count from write reports failure
    // in the same way.
    if (!f.open(QIODevice::WriteOnly) || f.write(sql.join(QLatin1Char('\n')).toUtf8() + "\n") < 0)
        throw HostError(QStringLiteral("Écriture impossible : ") + path, ExitFailed);
}

void drawLegend(QImage& image) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont title(QStringLiteral("Liberation Sans"), 13, QFont::Bold);
    QFont text(QStringLiteral("Liberation Sans"), 10);
    // Anchored to the right edge, leaving 14 pixels, and sized from the table: four states give 36
    // + 88 = 124 pixels of height. A new state lengthens the box by one 22-pixel line.
    const QRect box(image.width() - 190, 14, 176, 36 + 22 * int(std::size(kOccupations)));
    p.setPen(QColor(0x60, 0x60, 0x60));
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawRect(box);
    p.setFont(title);
    p.setPen(Qt::black);
    p.drawText(box.adjusted(10, 6, 0, 0), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Occupation"));
    p.setFont(text);
    int y = box.top() + 34;
    for (const Occupation& o : kOccupations) {
        p.setBrush(o.color);
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.drawRect(box.left() + 10, y, 22, 14);
        p.setPen(Qt::black);
        // A point given to drawText is the text's baseline, so y + 12 sets the label level with
        // its 14-pixel swatch.
        p.drawText(QPoint(box.left() + 42, y + 12), QString::fromUtf8(o.label));
        y += 22;
    }
}

// The web layers of the ".ttkwp" files of a folder, read through the layer-set reader; the
// picture services are asked for the rendered window afterwards.
std::vector<std::shared_ptr<qvcarto::TTKLSReader>> addWebLayers(gis::TGIS_ViewerWnd& viewer,
                                                               const QString& folder,
                                                               gis::TGIS_Extent& extent) {
    // The readers are handed back because the caller still needs them to request WMS and WMTS
    // pictures once the final extent is known.
    std::vector<std::shared_ptr<qvcarto::TTKLSReader>> readers;
    const QDir dir(folder);
    // Sorted by name so that the layers are added in a fixed order. A folder that is missing or
    // has no such file gives no reader and no error.
    for (const QString& name : dir.entryList({QStringLiteral("*.ttkwp")}, QDir::Files, QDir::Name)) {
        auto reader = std::make_shared<qvcarto::TTKLSReader>();
        reader->initReader(&viewer, dir.filePath(name), QStringLiteral("DOA"), nullptr, nullptr);
        auto layer = reader->AddLayer(QString());
        // One unusable file ends the whole command. The external layer's own message is added only
        // when that layer exists.
        if (!reader->getErrorMsg().isEmpty() || !reader->getExternalLayer())
            throw HostError(name + QStringLiteral(" : ") + reader->getErrorMsg() +
                                (reader->getExternalLayer() ? reader->getExternalLayer()->getErrorMessage()
                                                            : QString()),
                            ExitFailed);
        // Only layers that already hold shapes are styled and widen the caller's extent, with 2
        // units of margin on each side. The others leave the extent as it was.
        if (layer && layer->GetShapeCount() > 0) {
            layer->Params().Area.Color = QColor(0x9A, 0x8C, 0x7A);
            layer->Params().Area.OutlineColor = QColor(0x40, 0x38, 0x30);
            const gis::TGIS_Extent e = layer->Extent();
            extent = gis::GisExtent(std::min(extent.XMin, e.XMin - 2), std::min(extent.YMin, e.YMin - 2),
                                    std::max(extent.XMax, e.XMax + 2), std::max(extent.YMax, e.YMax + 2));
            out(QStringLiteral("couche WFS %1 : %2 entités").arg(layer->Name).arg(layer->GetShapeCount()));
        }
        readers.push_back(reader);
    }
    return readers;
}

int runCartoDemo(const QStringList& args) {
    if (args.size() < 1 || args.size() > 3)
        throw HostError(QStringLiteral("usage : kalmora-host carto-demo <image.png> [dossier] "
                                       "[dossier .ttkwp]"),
                        ExitUsage);
    const QString output = QFileInfo(args[0]).absoluteFilePath();
    // Created even when a folder is given. It is deleted with its content on leaving the function,
    // exceptions included; the viewer is declared later and is therefore destroyed before its
    // files disappear.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw HostError(QStringLiteral("Dossier temporaire impossible à créer"), ExitFailed);
    // The folder that keeps the project (empty: a temporary one), then the web layers' folder.
    const QString kept = args.size() >= 2 ? QFileInfo(args[1]).absoluteFilePath() : QString();
    if (!kept.isEmpty() && !QDir().mkpath(kept))
        throw HostError(QStringLiteral("Dossier impossible à créer : ") + kept, ExitFailed);
    const QDir dir(kept.isEmpty() ? folder.path() : kept);
    writeEnclosure(dir.filePath(QStringLiteral("cimetiere.shp")));
    writeDivisionsAndPlots(dir.filePath(QStringLiteral("divisions.shp")),
                           dir.filePath(QStringLiteral("plots.shp")));
    const QString theme = dir.filePath(QStringLiteral("TOMBE_DEFAULT.ini"));
    writeTheme(theme);
    const QString project = dir.filePath(QStringLiteral("cimetiere.ttkgp"));
    writeProject(project);
    // The SQL rows and the map module's themes are not used for the picture, so they are written
    // only where they will be kept.
    if (!kept.isEmpty()) {
        writeRows(dir.filePath(QStringLiteral("carto_rows.sql")));
        writeMapThemes(dir);
    }

    // The product section names the layers; the viewer opens the project's layer sections.
    qvcarto::TTtkgpParams params;
    params.initTtkgpParam();
    const auto dict = params.getDictParams(project);
    if (!dict)
        throw HostError(params.getErrorMsg(), ExitFailed);
    gis::TGIS_ViewerWnd viewer;
    viewer.resize(1100, 760);
    try {
        viewer.Open(project);
    } catch (const gis::EGIS_Exception& e) {
        throw HostError(e.message(), ExitFailed);
    }
    // Opening errors are printed without stopping the command. The missing plots layer, checked
    // next, is the one that ends it.
    for (const QString& e : viewer.OpenErrors())
        err(e);
    const QString plotsName = dict->value(QStringLiteral("NAME_EMPLACEMENT")).ToString();
    const auto plots = viewer.Get(plotsName);
    if (!plots)
        throw HostError(QStringLiteral("Couche des emplacements absente : ") + plotsName,
                        ExitFailed);
    // Applies the separate theme file over the style the project section gave the layer, so the
    // picture shows what that file contains.
    plots->LoadFromIni(theme);
    const QString divisionsFile =
        QFileInfo(dict->value(QStringLiteral("PATH_DECOUP2")).ToString()).fileName();
    out(QStringLiteral("couches : %1 ; symbologie des divisions : %2")
            .arg(viewer.ItemsCount())
            .arg(params
                     .getLstSymbFromProject(&viewer, QStringLiteral("Area"), divisionsFile, project)
                     .join(QStringLiteral(", "))));

    gis::TGIS_Extent extent = siteExtent();
    // Room on the right for the legend.
    std::vector<std::shared_ptr<qvcarto::TTKLSReader>> web;
    // Declared after the viewer, whose address the readers were given, so the readers are released
    // first.
    if (args.size() == 3)
        web = addWebLayers(viewer, args[2], extent);
    // The right side gets 18 m instead of 2 for the legend. Without web layers the view becomes 76
    // m by 45.6 m.
    extent = gis::GisExtent(extent.XMin - 2, extent.YMin - 2, extent.XMax + 18, extent.YMax + 2);
    // The picture's own proportions, so that the background asked for covers all of it.
    constexpr int kWidth = 1100, kHeight = 760;
    {
        // Widens or heightens the extent around its centre, never shrinking it. Here 45.6 * 1100 /
        // 760 = 66 is less than 76, so the width stays and the height grows to about 52.5 m. The
        // legend then starts near x = 1060.9, right of the site's edge at 1056.
        const double wide = std::max(extent.width(), extent.height() * kWidth / kHeight);
        const double high = wide * kHeight / kWidth;
        const gis::TGIS_Point c = extent.center();
        extent = gis::GisExtent(c.X - wide / 2, c.Y - high / 2, c.X + wide / 2, c.Y + high / 2);
    }
    // Picture services are asked only now because they need the final extent, and before rendering
    // so that their image is part of it. Success is judged by the layer being present in the
    // viewer under its name.
    for (const auto& reader : web) {
        const QString cls = reader->readerClassName();
        if (cls == QLatin1String("WMSLayer") || cls == QLatin1String("WMTSLayer")) {
            auto ext = reader->getExternalLayer();
            ext->getLayer(extent, &viewer, ext->getLayerName());
            if (!viewer.Get(ext->getLayerName()))
                throw HostError(ext->getLayerName() + QStringLiteral(" : ") + ext->getErrorMessage(),
                                ExitFailed);
            out(QStringLiteral("fond %1 : image reçue").arg(ext->getLayerName()));
        }
    }
    QImage image = viewer.RenderToImage(extent, kWidth, kHeight);
    drawLegend(image);
    // The format is fixed to PNG whatever extension the output name has.
    if (!image.save(output, "PNG"))
        throw HostError(QStringLiteral("Image impossible à écrire : ") + output, ExitFailed);
    out(output);
    return ExitOk;
}

// Nothing else here refers to runCartoDemo: the command's name, usage text and function are handed
// over when this static object is constructed.
const HostCommandRegistrar registrar{{QStringLiteral("carto-demo"),
                                      QStringLiteral("<image.png> [dossier] [dossier .ttkwp]"),
                                      QStringLiteral("carte de démonstration d'un cimetière "
                                                     "(emplacements colorés par occupation)"),
                                      false, runCartoDemo}};

} // namespace
} // namespace host
