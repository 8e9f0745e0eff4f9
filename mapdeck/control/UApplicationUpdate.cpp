/*
 * Brings existing map data up to date in two independent passes. symbologyConversion() rewrites
 * the ini files of a symbology folder and adds four chart files, reporting through WriteToLog(),
 * whose two settings it stores first. updateIdSubdiv() compares the division layers with the
 * locations layer, gathers the resulting UPDATE statements in memory, then runs them in one
 * transaction. Neither lets a single failed file or a database error escape as an exception: the
 * first logs and goes on, the second rolls back, shows the statement and returns false.
 */
#include "UApplicationUpdate.h"

#include "UBddRequest.h"
#include "ULayerCarto.h"
#include "USymbologyCarto.h"

#include "AdoConnection.h"
#include "GisLayerVector.h"
#include "GisPreparedShape.h"
#include "GisShape.h"
#include "UConnection.h"

#include "CartoLog_p.h"
#include "GisIniFile.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

namespace mapdeck {

void TApplicationUpdate::WriteToLog(const QString& text) const {
    if (cWriteToLog && !cLogFileName.isEmpty())
        qvcarto::cartoAppendLog(cLogFileName, text);
}

// The folder must end with a separator, since file names are appended to it directly. A file that
// cannot be saved is logged and skipped, and the result is true in that case too.
bool TApplicationUpdate::symbologyConversion(const QString& folder, bool withLog, const QString& logFile) {
    cWriteToLog = withLog;
    cLogFileName = logFile;
    const QString main = QStringLiteral("TatukGIS Layer");
    const QDir dir(folder);
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.ini")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = fi.absoluteFilePath();
        WriteToLog(QStringLiteral("[symbologyConversion] file= ") + folder + fi.fileName());
        gis::GisIniFile ini(path);
        WriteToLog(QStringLiteral("[symbologyConversion] file Ok"));
        const QString stem = fi.completeBaseName();
        for (const QString& section : ini.sections())
            for (const char* key : {"MaxScale", "MinScale"})
                if (ini.valueExists(section, QLatin1String(key)))
                    ini.deleteKey(section, QLatin1String(key));
        // The match is on part of the name: TOMBE_ECHEANCE.ini gets the plain fill, while a name
        // containing TOMBE_DEFAULT keeps its own.
        if (stem.contains(QLatin1String("TOMBE_"), Qt::CaseInsensitive) &&
            !stem.contains(QLatin1String("TOMBE_DEFAULT"), Qt::CaseInsensitive)) {
            ini.writeString(main, QStringLiteral("Area.Color"), QStringLiteral("$DED8D3"));
            ini.writeString(main, QStringLiteral("Area.Pattern"), QStringLiteral("SOLID"));
        }
        if (fi.fileName().compare(QLatin1String("TOMBE_ECHEANCE.ini"), Qt::CaseInsensitive) == 0)
            for (const QString& section : ini.sections()) {
                QString q = ini.readString(section, QStringLiteral("Query"));
                // Makes the change repeatable. "ECHEANCE > 1" becomes "DATE_ECHEANCE > 1", and a
                // second run skips it; without this test it would turn into "DATE_DATE_ECHEANCE >
                // 1".
                if (q.isEmpty() || q.contains(QLatin1String("DATE_ECHEANCE"), Qt::CaseInsensitive))
                    continue;
                q.replace(QStringLiteral("ECHEANCE"), QStringLiteral("DATE_ECHEANCE"));
                ini.writeString(section, QStringLiteral("Query"), q);
            }
        if (!SymbolCarto::saveWhole(ini, path)) {
            WriteToLog(QStringLiteral("[symbologyConversion] Error found: ") + path);
            continue;
        }
        WriteToLog(QStringLiteral("[symbologyConversion] file modified"));
    }
    struct Chart {
        const char* file;
        const char* color;
        const char* pattern;
        const char* legend;
    };
    const Chart charts[] = {
        {"DECOUP1_DANGER.ini", "$10101", "TRANSPARENT", "::NBEMPLNONDANGEREUX:NBEMPLDANGEREUX:::::::"},
        {"BATI_DANGER.ini", "$E1C09F", "SOLID", "::NBEMPLNONDANGEREUX:NBEMPLDANGEREUX:::::::"},
        {"DECOUP1_REMARQUE.ini", "$10101", "TRANSPARENT", "::NBEMPLNONREMARQ:NBEMPLREMARQ:::::::"},
        {"BATI_REMARQUE.ini", "$E1C09F", "SOLID", "::NBEMPLNONREMARQ:NBEMPLREMARQ:::::::"},
    };
    for (const Chart& c : charts) {
        const QString path = folder + QLatin1String(c.file);
        WriteToLog(QStringLiteral("[symbologyConversion] update ") + path);
        gis::GisIniFile ini(path);
        // A file that already has a chart is left alone, so settings changed since an earlier run
        // survive.
        if (ini.valueExists(main, QStringLiteral("Render.Chart")))
            continue;
        // Old keys of this section would otherwise mix with the chart's; the file's other sections
        // are kept.
        ini.eraseSection(main);
        // The same text serves as both Chart.Legend and Render.Chart.
        const QString legend = QLatin1String(c.legend);
        const std::pair<const char*, QString> keys[] = {
            {"Area.Color", QLatin1String(c.color)},
            {"Area.OutlineColor", QStringLiteral("$FF8080")},
            {"Area.OutlineWidth", QStringLiteral("20")},
            {"Area.Pattern", QLatin1String(c.pattern)},
            {"Area.ShowLegend", QStringLiteral("YES")},
            {"Area.SmartSize", QStringLiteral("16")},
            {"Chart.Legend", legend},
            {"Chart.Size", QStringLiteral("1000")},
            {"Chart.Values", QStringLiteral("0:0:34:43:4:6:1.7E308:1.7E308:1.7E308:1.7E308")},
            {"Ground", QStringLiteral("OnDem")},
            {"Label.Color", QStringLiteral("WHITE")},
            {"Label.Field", QStringLiteral("NOM")},
            {"Label.Font.Color", QStringLiteral("NAVY")},
            {"Label.OutlineWidth", QStringLiteral("2")},
            {"Render.Chart", legend},
            {"Render.EndColor", QStringLiteral("RED")},
            {"Render.Expression", QStringLiteral("nbEmplEchu")},
            {"Render.MaxVal", QStringLiteral("41")},
            {"Render.MinVal", QStringLiteral("4")},
            {"Render.StartColor", QStringLiteral("$8080FF")},
            {"Render.Zones", QStringLiteral("2")},
            {"Visible", QStringLiteral("YES")},
        };
        for (const auto& [key, value] : keys)
            ini.writeString(main, QLatin1String(key), value);
        if (!SymbolCarto::saveWhole(ini, path))
            WriteToLog(QStringLiteral("[symbologyConversion] Error found: ") + path);
    }
    return true;
}

// Gives the locations the id of the division they lie in, for the division layers among those
// passed. Statements run in the order they were gathered, so a location overlapping two divisions
// of one level ends with the later one.
bool TApplicationUpdate::updateIdSubdiv(const QString& connectString, const QString& schemaPrefix,
                                        const std::vector<std::unique_ptr<QVLayerCarto>>& layers) {
    if (layers.empty())
        return true;
    ado::Connection* connection = nullptr;
    try {
        connection = qvcarto::Connection::getConnection(connectString);
    } catch (const std::exception&) {
        // A failed lookup is turned into a null connection, which ends the method further down
        // with true and nothing written.
        connection = nullptr;
    }
    // The last layer is the fallback; the first one of type 0, if there is one, takes its place.
    QVLayerCarto* locations = layers.back().get();
    for (const auto& w : layers)
        if (w->typeLayerKalmora() == 0) {
            locations = w.get();
            break;
        }
    const auto locationLayer = locations->getLayer();
    // sql carries placeholders for execution; shown is the same statement with its values written
    // in, kept for the error message.
    struct Statement {
        QString sql, shown;
        QVariantList values;
    };
    QList<Statement> statements;
    // The plots' grid index this one-off pass builds is left to the views that need one.
    const bool indexed = locationLayer && locationLayer->HasSpatialIndex();
    for (const auto& w : layers) {
        const int code = w->typeLayerKalmora();
        if (code < 20 || code > 29 || !w->getLayer() || !locationLayer)
            continue;
        // Codes 20 to 29 become levels 1 to 10, so a layer of type 22 fills ID_DECOUP3.
        const int level = code - 19;
        for (gis::TGIS_Shape* division : w->getLayer()->Loop()) {
            const QString id = division->GetField(w->champJointureCouche()).toString();
            if (id.isEmpty())
                continue;
            QStringList ids;
            // the division is prepared once for all the plots of its extent
            const gis::GisPreparedShape area(*division);
            // The extent is a coarse first pass that also returns plots merely near the division;
            // interiorsMeet() then decides on the real shapes.
            for (gis::TGIS_Shape* s : locationLayer->Loop(division->Extent())) {
                if (!area.interiorsMeet(*s))
                    continue;
                const QString mapId = s->GetField(locations->champJointureCouche()).toString();
                if (!mapId.isEmpty())
                    ids << mapId;
            }
            // Keeps the number of parameters per statement bounded: 1200 ids give batches of 500,
            // 500 and 200.
            for (int from = 0; from < ids.size(); from += 500) {
                const QStringList batch = ids.mid(from, 500);
                Statement st;
                QStringList places;
                // The division id goes in first because its placeholder, in SET, comes before
                // those of the IN list.
                st.values << id;
                for (const QString& m : batch) {
                    places << QStringLiteral("?");
                    st.values << m;
                }
                const QString head = QStringLiteral("UPDATE ") + schemaPrefix +
                                     QStringLiteral("KM_CARTO_EMPL SET ID_DECOUP%1=").arg(level);
                st.sql = head + QStringLiteral("? WHERE ID_CARTO_EMPL IN (") + places.join(QLatin1Char(',')) + QLatin1Char(')');
                st.shown = head + quotedList({id}) + QStringLiteral(" WHERE ID_CARTO_EMPL IN (") + quotedList(batch) + QLatin1Char(')');
                statements << st;
            }
        }
    }
    // The index is released only if it was absent at the start, so one that belonged to a view
    // stays in place.
    if (locationLayer && !indexed)
        locationLayer->ReleaseSpatialIndex();
    if (!connection || statements.isEmpty())
        return true;
    QString current;
    try {
        // The connection is opened this late so that the geometry work does not hold it. From here
        // the updates succeed or are undone together.
        qvcarto::Connection::openOnDemand(*connection);
        connection->beginTrans();
        for (const Statement& st : statements) {
            // Noted before the call, so that the handler can show which statement failed.
            current = st.shown;
            connection->executePrepared(st.sql, st.values);
        }
        connection->dropPreparedStatements();
        connection->commitTrans();
    } catch (const std::exception& e) {
        // A failing rollback is swallowed, so the error shown is the one that stopped the updates.
        try {
            if (connection->inTransaction())
                connection->rollbackTrans();
        } catch (const std::exception&) {
        }
        showRequestError(current, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

} // namespace mapdeck
