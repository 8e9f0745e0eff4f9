/*
 * Builds the test cemetery twice from one list of plots: as shapefiles with a project and theme
 * files, and as database rows. plots() is the common source, so map ids, division codes and keys
 * agree on both sides, apart from one deliberate mismatch each way. For the database, createTables
 * must run before fillRows; writeProject does not touch the database and can run before or after.
 * SQL goes through one helper that throws on failure, so a broken fixture stops at the statement
 * concerned.
 */
#include "MapdeckFixture.h"

#include "GisIniFile.h"
#include "GisLayerSHP.h"
#include "GisProject.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <stdexcept>

namespace mapdeck::fixture {
namespace {

// Coordinates and sizes are in metres, as the layers declare EPSG 2154. kCols times kRows must
// hold kPlotsPerDivision, because a plot in a further row would be drawn below its division.
constexpr double kX0 = 652000, kY0 = 6862000;
constexpr double kPlotW = 2.4, kPlotH = 3.0, kGap = 0.8, kMargin = 3.0, kAlley = 4.0;
constexpr int kCols = 5, kRows = 3;

// One gap more than there are columns, so the plots have a gap on both outer sides: 5 * 2.4 + 6 *
// 0.8 = 16.8.
double divisionWidth() {
    return kCols * kPlotW + (kCols + 1) * kGap;
}
// Same rule for the rows: 3 * 3.0 + 4 * 0.8 = 12.2.
double divisionHeight() {
    return kRows * kPlotH + (kRows + 1) * kGap;
}

// Runs clockwise from the lower left corner, the direction shapefiles use for outer rings, and
// repeats the first point to close the ring.
void rectangle(gis::TGIS_Shape* s, double x, double y, double w, double h) {
    s->AddPart();
    s->AddPoint({x, y});
    s->AddPoint({x, y + h});
    s->AddPoint({x + w, y + h});
    s->AddPoint({x + w, y});
    s->AddPoint({x, y});
}

// Two divisions side by side with an alley between them and a margin all round: 6 + 33.6 + 4 =
// 43.6 wide and 6 + 12.2 = 18.2 high.
gis::TGIS_Extent site() {
    return gis::GisExtent(kX0, kY0, kX0 + 2 * kMargin + 2 * divisionWidth() + kAlley,
                          kY0 + 2 * kMargin + divisionHeight());
}

// Without values the text is executed directly, which suits script statements; with values it is
// prepared and they are bound to the question marks in list order. The exception carries the
// driver's error and the SQL.
void exec(QSqlDatabase& db, const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(db);
    if (values.isEmpty()) {
        if (!q.exec(sql))
            throw std::runtime_error((q.lastError().text() + QStringLiteral(" : ") + sql).toStdString());
        return;
    }
    if (!q.prepare(sql))
        throw std::runtime_error((q.lastError().text() + QStringLiteral(" : ") + sql).toStdString());
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw std::runtime_error((q.lastError().text() + QStringLiteral(" : ") + sql).toStdString());
}

} // namespace

// Lists all plots of A, then all of B. writeProject relies on that order when it computes a plot's
// index from its division.
QList<Plot> plots() {
    QList<Plot> out;
    for (int d = 0; d < 2; ++d)
        for (int n = 1; n <= kPlotsPerDivision; ++n) {
            const QString letter = d == 0 ? QStringLiteral("A") : QStringLiteral("B");
            Plot p;
            p.idCarto = QStringLiteral("CIM1/%1/%2").arg(letter).arg(n);
            p.number = QStringLiteral("%1-%2").arg(letter).arg(n);
            p.division = QStringLiteral("D%1").arg(d + 1);
            // Gives 1 and up for A, 101 and up for B. Keys stay unique while a division has at
            // most 100 plots, and clear of the 999 used by fillRows.
            p.key = d * 100 + n;
            // Cycles through 0, 1 and 2: A1 gives 7 % 3 = 1, A2 gives 2, A3 gives 0, while B1
            // gives 8 % 3 = 2. Values 3 and 4 do not occur, though the theme has classes for them.
            p.occupation = (n * 7 + d) % 3;
            out << p;
        }
    return out;
}

// Drawn by writeProject but skipped by fillRows, so the map has one location without a row. The id
// must be one that plots() produces.
QString plotMissingFromDatabase() {
    return QStringLiteral("CIM1/B/15");
}

// Creates the folder if needed, writes the shapefiles, then the project that refers to them and
// the theme files beside it, and returns the project's path.
QString writeProject(const QString& folder, const Options& options) {
    QDir().mkpath(folder);
    const QDir dir(folder);
    const gis::TGIS_Extent e = site();
    {
        gis::TGIS_LayerSHP outline;
        outline.Build(dir.filePath(QStringLiteral("cimetiere.shp")), e, gis::gisShapeTypePolygon,
                      gis::gisDimensionXY);
        outline.AddField(QStringLiteral("CODE_CIM"), gis::gisFieldTypeString, 20);
        gis::TGIS_Shape* s = outline.CreateShape(gis::gisShapeTypePolygon);
        rectangle(s, e.XMin, e.YMin, e.width(), e.height());
        s->SetField(QStringLiteral("CODE_CIM"), QStringLiteral("CIM1"));
        outline.SaveData();
    }
    gis::TGIS_LayerSHP divisions;
    divisions.Build(dir.filePath(QStringLiteral("divisions.shp")), e, gis::gisShapeTypePolygon,
                    gis::gisDimensionXY);
    divisions.AddField(QStringLiteral("ID_DECOUP"), gis::gisFieldTypeString, 20);
    divisions.AddField(QStringLiteral("LIBELLE"), gis::gisFieldTypeString, 40);
    gis::TGIS_LayerSHP plotLayer;
    plotLayer.Build(dir.filePath(QStringLiteral("plots.shp")), e, gis::gisShapeTypePolygon,
                    gis::gisDimensionXY);
    plotLayer.AddField(QStringLiteral("ID_CARTO"), gis::gisFieldTypeString, 40);
    plotLayer.AddField(QStringLiteral("NUM_EMPL"), gis::gisFieldTypeString, 12);
    const QList<Plot> all = plots();
    for (int d = 0; d < 2; ++d) {
        // Division A starts 3 from the left edge; B starts 16.8 + 4 = 20.8 further right.
        const double x = e.XMin + kMargin + d * (divisionWidth() + kAlley);
        const double y = e.YMin + kMargin;
        gis::TGIS_Shape* ds = divisions.CreateShape(gis::gisShapeTypePolygon);
        rectangle(ds, x, y, divisionWidth(), divisionHeight());
        ds->SetField(QStringLiteral("ID_DECOUP"), QStringLiteral("D%1").arg(d + 1));
        ds->SetField(QStringLiteral("LIBELLE"), d == 0 ? QStringLiteral("Carré A") : QStringLiteral("Carré B"));
        for (int i = 0; i < kPlotsPerDivision; ++i) {
            const Plot& p = all[d * kPlotsPerDivision + i];
            // Plots are numbered along the row from the left, with the first row at the top, hence
            // the reversed row in the y below. The eighth plot has i = 7, so row 1 and column 2:
            // its corner is 7.2 right of and 4.6 above the division's corner.
            const int row = i / kCols, col = i % kCols;
            gis::TGIS_Shape* s = plotLayer.CreateShape(gis::gisShapeTypePolygon);
            rectangle(s, x + kGap + col * (kPlotW + kGap),
                      y + kGap + (kRows - 1 - row) * (kPlotH + kGap), kPlotW, kPlotH);
            s->SetField(QStringLiteral("ID_CARTO"), p.idCarto);
            s->SetField(QStringLiteral("NUM_EMPL"), p.number);
        }
    }
    divisions.SaveData();
    plotLayer.SaveData();

    gis::GisIniFile ini;
    const QString k = QStringLiteral("KALMORA");
    auto put = [&](const char* key, const QString& value) {
        ini.writeString(k, QString::fromLatin1(key), value);
    };
    put("VERSION_KALMORA", QStringLiteral("04.03.000"));
    // Leaves out just the product keys; plots.shp and its layer section are written in any case,
    // so the layer exists but is not designated as the locations.
    if (options.withLocationLayer) {
        put("NAME_EMPLACEMENT", QStringLiteral("Emplacements"));
        put("FLD_EMPLACEMENT_ID_CARTO", QStringLiteral("ID_CARTO"));
        put("FLD_EMPLACEMENT_NOM_EMPL", QStringLiteral("NUM_EMPL"));
    }
    // No layer section is called Absente, so the key is present but points to nothing. The
    // cemetery layer itself stays in the project.
    put("NAME_DECOUP1", options.withCemeteryLayer ? QStringLiteral("Cimetiere") : QStringLiteral("Absente"));
    put("FLD_DECOUP1_NOM", QStringLiteral("CODE_CIM"));
    // In the project the divisions are DECOUP2, under the cemetery outline, whereas the database
    // keeps the division codes D1 and D2 in the column ID_DECOUP1.
    put("NAME_DECOUP2", QStringLiteral("Divisions"));
    put("FLD_DECOUP2_NOM", QStringLiteral("ID_DECOUP"));
    put("FLD_DECOUP2_LIBELLE", QStringLiteral("LIBELLE"));
    put("LOGGER", QStringLiteral("ON"));
    if (options.withWorksLayerFile) {
        gis::TGIS_LayerSHP works;
        works.Build(dir.filePath(QStringLiteral("travaux.shp")), e, gis::gisShapeTypePolygon,
                    gis::gisDimensionXY);
        works.AddField(QStringLiteral("CD_T"), gis::gisFieldTypeNumber, 10);
        gis::TGIS_Shape* s = works.CreateShape(gis::gisShapeTypePolygon);
        rectangle(s, e.XMin + 1, e.YMin + 1, 4, 4);
        s->SetField(QStringLiteral("CD_T"), 1);
        works.SaveData();
        put("NAME_TRAVAUX", QStringLiteral("Travaux"));
    }
    // One key=value pair per line, written after the keys above. The split is at the first equals
    // sign, so a value may contain others: K=a=b gives key K and value a=b.
    for (const QString& line : options.productExtra.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        ini.writeString(k, line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    struct Section {
        const char* path;
        const char* name;
        QStringList keys;
    };
    // The names must match the NAME_ keys above, and the label fields must be columns of their
    // shapefile.
    const Section layers[] = {
        {"cimetiere.shp", "Cimetiere",
         {"Area.Color=$D6E9EF", "Area.OutlineColor=$3A5A6A", "Area.OutlineWidth=-3"}},
        {"divisions.shp", "Divisions",
         {"Area.Color=$E3F2E6", "Area.OutlineColor=$4F7A5A", "Area.OutlineWidth=-2",
          "Label.Field=LIBELLE", "Label.Font.Size=10", "Label.Font.Style=BOLD",
          "Label.Position=UPCENTER", "Label.Font.Color=$404040"}},
        {"plots.shp", "Emplacements",
         {"Area.Color=$7ED18F", "Area.OutlineColor=$303030", "Area.OutlineWidth=-1",
          "Label.Field=NUM_EMPL", "Label.Font.Size=7", "Label.Position=MIDDLECENTER"}},
    };
    // Copied into a list so that the works layer can be appended; it comes last and leaves the
    // numbers of the other three unchanged.
    QList<Section> sections(std::begin(layers), std::end(layers));
    if (options.withWorksLayerFile)
        sections.append({"travaux.shp", "Travaux", {"Area.Color=$30A0F0"}});
    int n = 0;
    for (const Section& s : sections) {
        // Incremented before use, so numbering starts at 1, as addColumbarium and addMiniMapLayer
        // expect when they look for the next free section.
        const QString section = gis::TGIS_Project::LayerSection(++n);
        ini.writeString(section, QStringLiteral("Path"), QString::fromLatin1(s.path));
        ini.writeString(section, QStringLiteral("Name"), QString::fromLatin1(s.name));
        ini.writeString(section, QStringLiteral("CS.EPSG"), QStringLiteral("2154"));
        for (const QString& kv : s.keys)
            ini.writeString(section, kv.section(u'=', 0, 0), kv.section(u'=', 1));
    }
    const QString project = dir.filePath(QStringLiteral("cimetiere.ttkgp"));
    ini.saveToFile(project);

    // The occupation theme: one class per value, "1" labelled in red; the division chart of
    // its counters.
    gis::GisIniFile theme;
    const QString main = QStringLiteral("TatukGIS Layer");
    theme.writeString(main, QStringLiteral("Label.Font.Name"), QStringLiteral("Liberation Sans"));
    theme.writeString(main, QStringLiteral("Label.Font.Style"), QStringLiteral("bold:Italic"));
    theme.writeString(main, QStringLiteral("Area.OutlineWidth"), QStringLiteral("-1"));
    theme.writeString(main, QStringLiteral("Area.OutlineColor"), QStringLiteral("$303030"));
    const char* colours[] = {"$80FF00", "$0000DD", "$009FF5", "$00FFFF", "$C08000"};
    // Section numbers run one ahead of the values: OCCUPATION=0 is in section 1 and OCCUPATION=4
    // in section 5. The bound must match the number of colours.
    for (int v = 0; v < 5; ++v) {
        const QString section = main + QStringLiteral(" %1").arg(v + 1);
        theme.writeString(section, QStringLiteral("Query"), QStringLiteral("OCCUPATION=%1").arg(v));
        theme.writeString(section, QStringLiteral("Area.Color"), QString::fromLatin1(colours[v]));
        theme.writeString(section, QStringLiteral("Area.OutlineColor"), QStringLiteral("$303030"));
        theme.writeString(section, QStringLiteral("Area.OutlineWidth"), QStringLiteral("-1"));
        if (v == 1)
            theme.writeString(section, QStringLiteral("Label.Font.Color"), QStringLiteral("0000FF"));
    }
    theme.saveToFile(dir.filePath(QStringLiteral("TOMBE_OCCUPATION.ini")));
    gis::GisIniFile chart;
    // The same list goes to the legend and to the chart, which keeps captions and values in the
    // same order. The five names are also counters that expectEveryCounterOfD1 checks.
    const QString counters =
        QStringLiteral("::NBEMPLNONOCCUPE:NBEMPLOCCUPE:NBEMPLVEROUILLE:NBEMPLRESERVE:NBJSOSSUAIRE::");
    chart.writeString(main, QStringLiteral("Area.Color"), QStringLiteral("$E3F2E6"));
    chart.writeString(main, QStringLiteral("Area.OutlineColor"), QStringLiteral("$4F7A5A"));
    chart.writeString(main, QStringLiteral("Area.OutlineWidth"), QStringLiteral("-2"));
    chart.writeString(main, QStringLiteral("Chart.Legend"), counters);
    chart.writeString(main, QStringLiteral("Render.Chart"), counters);
    chart.writeString(main, QStringLiteral("Chart.Size"), QStringLiteral("-40"));
    chart.saveToFile(dir.filePath(QStringLiteral("DECOUP1_OCCUPATION.ini")));
    return project;
}

// MAPDECK_SQL_DIR must be defined by the build as a string literal, because QStringLiteral takes
// nothing else.
QString scriptPath(const QString& name) {
    return QStringLiteral(MAPDECK_SQL_DIR) + QLatin1Char('/') + name;
}

// Runs the statements in file order and stops at the first failure with an exception; no
// transaction is opened here, so earlier statements may remain in effect.
void runScript(QSqlDatabase& db, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("script introuvable : " + path.toStdString());
    QString text;
    // Comment lines go before the split, otherwise a semicolon inside one would cut the text in
    // two.
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QLatin1String("--")))
            text += line + QLatin1Char('\n');
    // The split does not know about quotes, so scripts must not have a semicolon inside a string
    // or in a comment that follows code on the same line.
    for (const QString& statement : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!statement.trimmed().isEmpty())
            exec(db, statement);
}

// The kind is the suffix of the script names and must match a file in the script folder. Without
// works, the map has to cope with a database that lacks those tables.
void createTables(QSqlDatabase& db, const QString& kind, bool withWorks) {
    runScript(db, scriptPath(QStringLiteral("map_tables_%1.sql").arg(kind)));
    if (withWorks)
        runScript(db, scriptPath(QStringLiteral("works_tables_%1.sql").arg(kind)));
}

// Expects the map tables to exist. It adds rows without clearing any, so it is meant for freshly
// created tables.
void fillRows(QSqlDatabase& db) {
    exec(db, QStringLiteral("INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP, VERSION_PRG, VERSION_BD) "
                            "VALUES ('CIM', 'Cimetières', '04.03.000', '36')"));
    exec(db, QStringLiteral("INSERT INTO KM_ADR (MNEMO_A, FAM_A, NOM_A, PLAN_A) VALUES "
                            "('COM', 'CIM', 'Cimetière communal', 'CIM1')"));
    // Links the letters used in the plot ids to the division codes: A to D1 and B to D2, as in
    // divisions.shp.
    exec(db, QStringLiteral("INSERT INTO KM_SUBDIV (ID_SUBDIV, CD_CIM_S, CLE1_S, ID_DECOUP1) VALUES "
                            "(1, 'COM', 'A', 'D1'), (2, 'COM', 'B', 'D2')"));
    for (const Plot& p : plots()) {
        if (p.idCarto == plotMissingFromDatabase())
            continue;
        // Dates are whole numbers in year, month, day order. Key 1 gets a leap day; the others
        // fall between 5 and 24 January 2030, since key % 20 adds at most 19: key 2 gives
        // 20300107, key 101 gives 20300106.
        exec(db,
             QStringLiteral("INSERT INTO KM_CARTO_EMPL (CLE_EMPL, ID_CARTO_EMPL, ID_DECOUP1, "
                            "NUM_EMPL_COURT, NUM_EMPL_LONG, DERNIER_INHUME, DATE_ECHEANCE, OCCUPATION) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {p.key, p.idCarto, p.division, p.number, QStringLiteral("Carré %1").arg(p.number),
              QStringLiteral("Défunt %1").arg(p.key), p.key == 1 ? 20240229 : 20300105 + p.key % 20,
              p.occupation});
    }
    // A location of the database that the map does not draw.
    exec(db, QStringLiteral("INSERT INTO KM_CARTO_EMPL (CLE_EMPL, ID_CARTO_EMPL, ID_DECOUP1) "
                            "VALUES (999, 'CIM1/Z/1', 'D2')"));
    // Two people under key 1, the plot A1, so one location has several rows to join.
    exec(db, QStringLiteral("INSERT INTO KM_CARTO_DEFUNT (CLE_EMPL, CD_I, DEFUNT) VALUES "
                            "(1, 1, 'Martin Jeanne'), (1, 2, 'Martin Louis')"));
}

} // namespace mapdeck::fixture
