/*
 * Builds a small plan on disk: shapefiles, the project text that maps product keys to their
 * columns, and a database whose settings row points back at the project file. The PlanSite
 * constructor does all of it in that order through the free helpers, so a test only has to read
 * the connection, the map parameters or the lock afterwards. The database helpers share no state,
 * as each call opens its own connection from the string it is given. The temporary folder is
 * removed with the PlanSite object, which must therefore outlive whatever reads the files.
 */
#pragma once
// A site of the plan editor's tests on disk: a project with a cemetery (DECOUP1 "CIM1"), a plot
// layer of a few 2 x 3 plots numbered 1.., and the settings table that names the project, in a
// SQLite database (or any connection string the test gives for the table).

#include "AdoConnection.h"
#include "AdoQuery.h"
#include "GisLayerSHP.h"
#include "GisShape.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <initializer_list>

namespace plantest {

// rings and values run in parallel: shape i takes rings[i] and values[i], and each row needs one
// text per name in fields, in the same order. The columns are 20 characters wide.
inline void writeLayer(const QString& path, std::initializer_list<const char*> fields,
                       const std::vector<std::vector<gis::TGIS_Point>>& rings,
                       const std::vector<std::vector<QString>>& values) {
    gis::TGIS_LayerSHP l;
    l.Build(path, gis::GisNoWorld(), gis::gisShapeTypePolygon, gis::gisDimensionXY);
    for (const char* f : fields)
        l.AddField(QString::fromLatin1(f), gis::gisFieldTypeString, 20);
    for (size_t i = 0; i < rings.size(); ++i) {
        gis::TGIS_Shape* s = l.CreateShape(gis::gisShapeTypePolygon, gis::gisDimensionXY);
        s->AddPart();
        for (const auto& p : rings[i])
            s->AddPoint(p);
        int k = 0;
        for (const char* f : fields)
            s->SetField(QString::fromLatin1(f), values[i][size_t(k++)]);
    }
    l.SaveData();
}

// The ring starts at the lower left corner, runs clockwise and repeats its first point to close:
// box(10, 10, 2, 3) goes (10,10), (10,13), (12,13), (12,10), (10,10).
inline std::vector<gis::TGIS_Point> box(double x, double y, double w, double h) {
    return {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}, {x, y}};
}

inline void sql(const QString& cs, const QString& text) {
    ado::Connection c(cs);
    c.open();
    c.execute(text);
}

// Gives the first field of the first row, or a null string when there is no row, which compares
// equal to an empty text.
inline QString sqlValue(const QString& cs, const QString& text) {
    ado::Connection c(cs);
    c.open();
    ado::Query q(c);
    q.setSql(text);
    q.open();
    return q.eof() ? QString() : q.field(0).asString();
}

struct PlanSite {
    QTemporaryDir dir;
    QString project;
    QString connection;

    // plots: identifiers (ID_CARTO) of the plots laid side by side from x = 10; an empty
    // connection makes a SQLite base in the folder.
    explicit PlanSite(const QStringList& plots = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
                      QString cs = {}) {
        project = dir.filePath(QStringLiteral("plan.ttkgp"));
        writeLayer(dir.filePath(QStringLiteral("cimetiere.shp")), {"NOM", "LIBELLE"}, {box(0, 0, 100, 60)},
                   {{QStringLiteral("CIM1"), QStringLiteral("Cimetière du bourg")}});
        std::vector<std::vector<gis::TGIS_Point>> rings;
        std::vector<std::vector<QString>> values;
        for (int i = 0; i < plots.size(); ++i) {
            // A step of 3 for a width of 2 leaves a gap of 1, so the plots cover x 10 to 12, 13 to
            // 15, 16 to 18 and so on. Up to 30 plots stay inside the cemetery, which ends at x =
            // 100.
            rings.push_back(box(10 + i * 3, 10, 2, 3));
            // The order follows NUM, IDC, D1 below. NUM is the position counted from 1, whatever
            // identifier the test gave.
            values.push_back({QString::number(i + 1), plots[i], QStringLiteral("CIM1")});
        }
        writeLayer(dir.filePath(QStringLiteral("plots.shp")), {"NUM", "IDC", "D1"}, rings, values);
        writeLayer(dir.filePath(QStringLiteral("batis.shp")), {"NOM", "LIBELLE"}, {box(80, 40, 4, 2)},
                   {{QStringLiteral("Columbarium 1"), QStringLiteral("Columbarium 1")}});
        // The layer paths are bare names beside the project. toLatin1 is enough here because è and
        // â have the same byte in Latin-1 and Windows-1252; a character outside Latin-1 would be
        // lost.
        QFile f(project);
        f.open(QIODevice::WriteOnly);
        // Project files are Windows-1252 text.
        f.write(QString::fromUtf8("[TatukGIS Layer1]\nPath=cimetiere.shp\nName=Cimetiere\n\n"
                "[TatukGIS Layer2]\nPath=plots.shp\nName=Emplacements\n\n"
                "[TatukGIS Layer3]\nPath=batis.shp\nName=Batis\n\n"
                "[KALMORA]\nPATH_DECOUP1=cimetiere.shp\nALIAS_DECOUP1=Cimetière\nFLD_DECOUP1_NOM=NOM\n"
                "FLD_DECOUP1_LIBELLE=LIBELLE\nPATH_EMPLACEMENT=plots.shp\nALIAS_EMPLACEMENT=Emplacements\n"
                "FLD_EMPLACEMENT_NOM_EMPL=NUM\nFLD_EMPLACEMENT_ID_CARTO=IDC\nFLD_EMPLACEMENT_DECOUP1=D1\n"
                "PATH_BATI=batis.shp\nALIAS_BATI=Bâtis\nFLD_BATI_NOM=NOM\nFLD_BATI_LIBELLE=LIBELLE\n"
                "NUMERO_AUTO_EMPLACEMENT=TRUE\nLOGGER=OFF\nBUFFER_UNDO_SIZE=30\n").toLatin1());
        f.close();
        if (cs.isEmpty()) {
            QFile db(dir.filePath(QStringLiteral("site.db"))); // an empty file is an empty SQLite base
            db.open(QIODevice::WriteOnly);
        }
        connection = cs.isEmpty() ? QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("site.db"))
                                  : cs;
        // A connection given by the test must lead to a base without these tables, since they are
        // created unconditionally.
        sql(connection,
            QStringLiteral(
                "CREATE TABLE KM_DIV (TYPE VARCHAR(20), CODE VARCHAR(40), VALEUR VARCHAR(255), "
                "ANNEE NUMERIC(4), NUMERO NUMERIC(10), PARAM VARCHAR(255))"));
        sql(connection, QStringLiteral("CREATE TABLE KM_ADR (MNEMO_A VARCHAR(20), FAM_A VARCHAR(5), NOM_A VARCHAR(60), "
                                       "PLAN_A VARCHAR(20))"));
        sql(connection, QStringLiteral("CREATE TABLE KM_CARTO_EMPL (ID_CARTO_EMPL VARCHAR(20), NUM_EMPL_COURT "
                                       "VARCHAR(20), ID_DECOUP1 VARCHAR(20), ID_BATI VARCHAR(20))"));
        sql(connection, QStringLiteral("CREATE TABLE APPLI (APPLI_AP VARCHAR(5), VERSION_PRG VARCHAR(10), VERSION_BD VARCHAR(5))"));
        sql(connection, QStringLiteral("INSERT INTO KM_DIV (TYPE, CODE, VALEUR) VALUES "
                                       "('CONF_CARTO', 'CARTO_PROJET', '%1')")
                            .arg(project));
    }

    // The map parameter string of loadMap for this site.
    QString configuration() const {
        // The parameter string uses = and ; as its own separators, so those of the connection are
        // masked: "Provider=SQLite;" becomes "Provider%EGAL%SQLite%PV%".
        QString t = connection;
        t.replace(QStringLiteral("="), QStringLiteral("%EGAL%")).replace(QStringLiteral(";"), QStringLiteral("%PV%"));
        return QStringLiteral("ZAZ_DSN_DataSource=") + t + QStringLiteral(";ZAZ_CURRENT_USER=TEST");
    }
    // Empty on a new site, whose only settings row is CARTO_PROJET.
    QString lockValue() const {
        return sqlValue(connection, QStringLiteral("SELECT VALEUR FROM KM_DIV WHERE CODE = 'LOCK'"));
    }
};

} // namespace plantest
