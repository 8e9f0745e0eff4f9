/*
 * Builds a small site on disk: shapefiles, a project file in ini form and an SQLite database with
 * the map settings. makeSite fixes the paths, creates the folders, calls writeLayers and then
 * executes what databaseStatements returns. The names must agree across the three: the settings
 * refer to project layers by their Name, and the project refers to the files by their Path. The
 * tests look up these exact shapes, codes and fields, so changing a literal here changes what they
 * must expect. databaseStatements only returns text, which lets a test run it on another engine
 * under a schema.
 */
#include "MapsyncFixture.h"

#include "AdoConnection.h"

#include <QFile>
#include <QFileInfo>

namespace mapsync::test {

using namespace gis;

// A file that cannot be opened gives the same empty result as an empty file, so a comparison of
// two missing files succeeds.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Tests edit this text by exact match ("Password%EGAL%%PWD%" and ";ZAZ_DSN_PWD=S3cret-pw") and
// search the log for the password, so these spellings must stay in step with them.
QString Site::parameter() const {
    return QStringLiteral("ZAZ_DSN_DataSource=Provider%EGAL%SQLite%PV%Data Source%EGAL%") +
           database +
           QStringLiteral("%PV%User ID%EGAL%%NAME%%PV%Password%EGAL%%PWD%;"
                          "ZAZ_DSN_USER=gestion;ZAZ_DSN_PWD=S3cret-pw;OTHER=1");
}

TGIS_Shape* addRect(TGIS_LayerVector& l, double x0, double y0, double x1, double y1, double z,
                    double m) {
    TGIS_Shape* s = l.CreateShape(gisShapeTypePolygon, l.DefaultDimension);
    s->AddPart();
    // Up, right, down and back: clockwise, the direction of an outer ring in a shapefile, with the
    // first corner repeated to close it.
    for (const auto& [x, y] : {std::pair{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}})
        s->AddPoint3D(x, y, z, m);
    return s;
}

namespace {

// The caller owns the layer; it adds the fields before the shapes that fill them and ends with
// SaveData. EPSG 2154 is Lambert-93, so coordinates are in metres.
std::unique_ptr<TGIS_LayerSHP> build(const QString& path, TGIS_DimensionType dim) {
    auto l = std::make_unique<TGIS_LayerSHP>();
    l->Build(path, GisNoWorld(), gisShapeTypePolygon, dim);
    l->SetCSByEPSG(2154);
    return l;
}

} // namespace

void writeLayers(const Site& site, const SiteOptions& o) {
    QDir().mkpath(site.layerFolder);
    const QString d = site.layerFolder + u'/';
    auto plots = build(d + QStringLiteral("plots.shp"), gisDimensionXYZM);
    plots->AddField(QStringLiteral("NUM"), gisFieldTypeString, 20);
    plots->AddField(QStringLiteral("LIB"), gisFieldTypeString, 30);
    plots->AddField(QStringLiteral("ALTI"), gisFieldTypeFloat, 10, 2);
    plots->AddField(QStringLiteral("HAUTEUR"), gisFieldTypeFloat, 10, 2);
    // alt and haut go into the fields, z and m into the vertices, and the values differ so that a
    // result shows its source: P1 gives 101.5 and 1.2 by its fields, 7 and 3 by its vertices. P2
    // has 0 both as haut and as m, which the run raises to 0.5. P3 spans x 98 to 102 and so
    // crosses the cemetery border at 100.
    struct P {
        const char* num;
        const char* lib;
        double x0, y0, x1, y1, alt, haut, z, m;
    } ps[] = {
        {"P1", "Tombe 1", 10, 10, 12, 14, 101.5, 1.2, 7, 3},
        {"P2", "Tombe 2", 150, 10, 152, 14, 102, 0, 8, 0},
        {"P3", "A cheval", 98, 10, 102, 14, 103, 2, 9, 4},
        {"  P4  ", "", 60, 60, 62, 64, 104, 1, 10, 5},
    };
    for (const P& p : ps) {
        TGIS_Shape* s = addRect(*plots, p.x0, p.y0, p.x1, p.y1, p.z, p.m);
        if (QLatin1String(p.num) == QLatin1String("P1")) { // a second ring that must not follow
            s->AddPart();
            for (const auto& [x, y] :
                 {std::pair{20.0, 20.0}, {20.0, 22.0}, {22.0, 22.0}, {20.0, 20.0}})
                s->AddPoint3D(x, y, p.z, p.m);
        }
        s->SetField(QStringLiteral("NUM"), QString::fromLatin1(p.num));
        s->SetField(QStringLiteral("LIB"), QString::fromLatin1(p.lib));
        s->SetField(QStringLiteral("ALTI"), p.alt);
        s->SetField(QStringLiteral("HAUTEUR"), p.haut);
    }
    plots->SaveData();

    auto cims = build(d + QStringLiteral("cims.shp"), gisDimensionXY);
    cims->AddField(QStringLiteral("CODE"), gisFieldTypeString, 20);
    cims->AddField(QStringLiteral("NOMCIM"), gisFieldTypeString, 50);
    // Padded code and no NOMCIM: the run has to trim the code and use it as the label too. The
    // second cemetery has a label of its own.
    addRect(*cims, 0, 0, 100, 100)->SetField(QStringLiteral("CODE"), QStringLiteral(" Nord "));
    TGIS_Shape* b = addRect(*cims, 100, 0, 200, 100);
    b->SetField(QStringLiteral("CODE"), QStringLiteral("Sud"));
    b->SetField(QStringLiteral("NOMCIM"), QStringLiteral("Cimetière du Sud"));
    cims->SaveData();

    if (o.withSubdivision) {
        auto divs = build(d + QStringLiteral("divisions.shp"), gisDimensionXY);
        divs->AddField(QStringLiteral("CODE"), gisFieldTypeString, 20);
        // Covers x 0 to 50, so P1 (10 to 12) lies inside and P4 (60 to 62) outside, though both
        // are in the same cemetery.
        addRect(*divs, 0, 0, 50, 100)->SetField(QStringLiteral("CODE"), QStringLiteral("Carré A"));
        divs->SaveData();
    }

    auto bats = build(d + QStringLiteral("batiments.shp"), gisDimensionXY);
    bats->AddField(QStringLiteral("CODE"), gisFieldTypeString, 20);
    // B1 spans 9 to 13 by 9 to 15 and encloses P1 (10 to 12 by 10 to 14); B2 and the six-cornered
    // B3 contain no plot. The run gives each of the three another object type.
    addRect(*bats, 9, 9, 13, 15)->SetField(QStringLiteral("CODE"), QStringLiteral("B1"));
    addRect(*bats, 30, 30, 35, 35)->SetField(QStringLiteral("CODE"), QStringLiteral("B2"));
    TGIS_Shape* hex = bats->CreateShape(gisShapeTypePolygon);
    hex->AddPart();
    for (const auto& [x, y] : {std::pair{40.0, 40.0},
                               {40.0, 42.0},
                               {41.0, 43.0},
                               {42.0, 42.0},
                               {42.0, 40.0},
                               {41.0, 39.0},
                               {40.0, 40.0}})
        hex->AddPoint({x, y});
    hex->SetField(QStringLiteral("CODE"), QStringLiteral("B3"));
    bats->SaveData();
    // a theme file of an earlier version, moved into the backup with the layers
    QFile ini(d + QStringLiteral("plots.shp.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[TatukGIS Layer]\r\nArea.Color=$00FF00\r\n");

    // Layer paths in the project are relative to its own folder, for example "couches/plots.shp"
    // when the layers have a subfolder.
    const QString rel = o.layersInSubfolder ? QStringLiteral("couches/") : QString();
    QFile p(site.project);
    p.open(QIODevice::WriteOnly);
    // "Layer3 1" is a class section of the third layer, the plots, and has to go when they are
    // replaced; "Layer1 1" belongs to Fond and has to stay. No fond.png is written, only named.
    QByteArray text = "[TatukGIS Layer1]\r\nPath=" + rel.toUtf8() +
                      "fond.png\r\nName=Fond\r\n\r\n"
                      "[TatukGIS Layer2]\r\nPath=" +
                      rel.toUtf8() +
                      "cims.shp\r\nName=Cimetieres\r\n\r\n"
                      "[TatukGIS Layer3]\r\nPath=" +
                      rel.toUtf8() +
                      "plots.shp\r\nName=Emplacements\r\n\r\n"
                      "[TatukGIS Layer3 1]\r\nQuery=OCCUPATION=1\r\n\r\n"
                      "[TatukGIS Layer1 1]\r\nQuery=X=1\r\n\r\n";
    // Layers 1 to 3 are fixed above. Counting on from 4 leaves no gap: the buildings are Layer5
    // with the subdivision and Layer4 without it.
    int n = 4;
    if (o.withSubdivision)
        text += "[TatukGIS Layer" + QByteArray::number(n++) + "]\r\nPath=" + rel.toUtf8() +
                "divisions.shp\r\nName=Divisions\r\n\r\n";
    text += "[TatukGIS Layer" + QByteArray::number(n++) + "]\r\nPath=" + rel.toUtf8() +
            "batiments.shp\r\nName=Batiments\r\n\r\n";
    // the project file of a site, in UTF-8 as an editor saved it
    text +=
        "[KALMORA]\r\nNAME_BATI=Batiments\r\nFLD_BATI_NOM=CODE\r\nFLD_DECOUP1_LIBELLE=NOMCIM\r\n"
        "FLD_EMPLACEMENT_NOM_EMPL=LIB\r\nCOMMENTAIRE=Cimetière communal\r\n";
    // There is no close() here: QFile flushes and closes when it is destroyed, so the project is
    // complete once the function returns.
    p.write(text);
}

QStringList databaseStatements(const QString& project, const SiteOptions& o,
                               const QString& schema) {
    // The prefix must bring its own dot: "cim." gives "cim.KM_DIV", an empty one the bare table
    // name.
    const QString kmdiv = schema + QStringLiteral("KM_DIV"),
                  appli = schema + QStringLiteral("APPLI");
    // The parts are layer name, identifier field, height field, altitude field, in this order.
    // With only the first two the run takes height and altitude from M and Z of the old vertices.
    const QString tombe = o.heightFields ? QStringLiteral("Emplacements:NUM:HAUTEUR:ALTI")
                                         : QStringLiteral("Emplacements:NUM");
    // Two rows are decoys: AUTRE/CARTO_PROJET and the ETC version. A query that filtered on CODE
    // alone, or read APPLI without its APPLI_AP, could pick up "/ailleurs.ttkgp" or "1.0". In the
    // FAM_SURF rows VALEUR holds the family and PARAM the layer with its fields, while the other
    // rows keep their value in VALEUR.
    QStringList sql{
        QStringLiteral("CREATE TABLE %1 (TYPE VARCHAR(20), CODE VARCHAR(30), VALEUR VARCHAR(250), "
                       "PARAM VARCHAR(250))")
            .arg(kmdiv),
        QStringLiteral("CREATE TABLE %1 (APPLI_AP VARCHAR(10), VERSION_PRG VARCHAR(20))")
            .arg(appli),
        QStringLiteral("INSERT INTO %1 VALUES ('CONF_CARTO','CARTO_PROJET','%2','')")
            .arg(kmdiv, project),
        QStringLiteral("INSERT INTO %1 VALUES ('CONF_CARTO','FAM_SURF','TOMBE','%2')")
            .arg(kmdiv, tombe),
        QStringLiteral(
            "INSERT INTO %1 VALUES ('CONF_CARTO','FAM_SURF','CIMETIERE','Cimetieres:CODE')")
            .arg(kmdiv),
        QStringLiteral("INSERT INTO %1 VALUES ('CONF_CARTO','FAM_SURF','BATI','Batiments:CODE')")
            .arg(kmdiv),
        QStringLiteral("INSERT INTO %1 VALUES ('CONF_CARTO','CARTO_ID_SEP','/','')").arg(kmdiv),
        QStringLiteral("INSERT INTO %1 VALUES ('AUTRE','CARTO_PROJET','/ailleurs.ttkgp','')")
            .arg(kmdiv),
        QStringLiteral("INSERT INTO %1 VALUES ('CIM','31.2.0')").arg(appli),
        QStringLiteral("INSERT INTO %1 VALUES ('ETC','1.0')").arg(appli),
    };
    if (o.withSubdivision)
        sql << QStringLiteral(
                   "INSERT INTO %1 VALUES ('CONF_CARTO','FAM_SURF','DECOUP1','Divisions:CODE')")
                   .arg(kmdiv);
    if (!o.lockValue.isEmpty())
        sql << QStringLiteral("INSERT INTO %1 VALUES ('CONF_CARTO','LOCK','%2','')")
                   .arg(kmdiv, o.lockValue);
    return sql;
}

Site makeSite(const QString& dir, const SiteOptions& o) {
    Site s;
    s.root = dir;
    s.project = dir + QStringLiteral("/carto/") + o.projectName;
    s.layerFolder = o.layersInSubfolder ? dir + QStringLiteral("/carto/couches")
                                        : dir + QStringLiteral("/carto");
    s.database = dir + QStringLiteral("/site.db");
    s.appFolder = dir + QStringLiteral("/bin");
    QDir().mkpath(dir + QStringLiteral("/carto"));
    QDir().mkpath(s.appFolder + QStringLiteral("/ParamCarto"));
    writeLayers(s, o);
    ado::Connection::createSqliteDatabase(s.database);
    ado::Connection c(QStringLiteral("Provider=SQLite;Data Source=") + s.database);
    c.open();
    for (const QString& q : databaseStatements(s.project, o))
        c.execute(q);
    c.close();
    return s;
}

} // namespace mapsync::test
