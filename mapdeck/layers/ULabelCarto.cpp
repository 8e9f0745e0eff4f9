/*
 * Builds the labels of a location layer in two passes that share one result keyed by map id.
 * initLabelCarto() loads the theme fonts and colours and gets the connection. getLabels() then
 * collects ids from the shapes in the extent and from the joined data, gives the joined ids an
 * empty label with theme colour and font, and hands slices of ids to copyAttribute(), which fills
 * in the text from the database. Close() drops the themes, so initLabelCarto() must run again
 * before themed labels are wanted.
 */
#include "ULabelCarto.h"

#include "CartoLog_p.h"
#include "GisIniFile.h"
#include "GisLayerVector.h"
#include "UBddRequest.h"
#include "UConnection.h"
#include "UMapParams.h"
#include "UQVUtils.h"
#include "UUserContext.h"

#include <QDate>
#include <QFileInfo>
#include <QSet>
#include <stdexcept>

namespace mapdeck {
namespace {

// Both tables are indexed by theme + 1, so their entries must stay in step: theme 1 reads index 2,
// TOMBE_ECHEANCE.ini with DATE_ECHEANCE. Theme -1 has a file but no value field.
const char* const kThemeFiles[] = {
    "TOMBE_DEFAULT.ini", "TOMBE_OCCUPATION.ini", "TOMBE_ECHEANCE.ini", "TOMBE_ETAT.ini",
    "TOMBE_DANGER.ini",  "TOMBE_DUREE.ini",      "TOMBE_REMARQUE.ini", "TOMBE_TRAVAUX.ini",
    "TOMBE_TC.ini",      "TOMBE_MVT.ini"};
const char* const kThemeFields[] = {
    "",      "OCCUPATION",  "DATE_ECHEANCE", "ETAT",    "DANGEROSITE",
    "DUREE", "REMARQUABLE", "TRAVAUX",       "EMPL_TC", "DERNIER_MVT"};

// Splits the number by division: 20240315 gives 2024, then 202403 % 100 = 3, then 15, shown as
// "15/03/2024". Zero, text that is not a number and impossible dates such as 20240230 give an
// empty label.
QString dateLabel(const QString& value) {
    bool ok = false;
    const int v = value.trimmed().toInt(&ok);
    if (!ok || v == 0)
        return QString();
    const QDate d(v / 10000, (v / 100) % 100, v % 100);
    return d.isValid() ? d.toString(QStringLiteral("d/MM/yyyy")) : QString();
}

} // namespace

QString LabelCarto::themeFile(int theme) {
    return theme >= -1 && theme <= 8 ? QString::fromLatin1(kThemeFiles[theme + 1]) : QString();
}

QString LabelCarto::themeField(int theme) {
    return theme >= -1 && theme <= 8 ? QString::fromLatin1(kThemeFields[theme + 1]) : QString();
}

void LabelCarto::WriteToLog(const QString& text) const {
    if (cWriteToLog)
        qvcarto::cartoAppendLog(cLogFileName, text);
}

QString LabelCarto::initLabelCarto(const QStringList& lstFields, const QString& connexionString,
                                   const QString& fieldID,
                                   std::shared_ptr<gis::TGIS_LayerVector> theLayer,
                                   const QString& bddShem, qvcarto::TUserContext* ctx,
                                   const TParamDict& params, int layType) {
    layerType = layType;
    labellstFields = lstFields;
    fieldIDCarto = fieldID;
    labelLayer = std::move(theLayer);
    bddSchema = bddShem;
    indexLabel = -1;
    context = ctx;
    // Logging is set before readThemes(), which already writes to the log.
    cWriteToLog = ctx && ctx->getEnableLog();
    cLogFileName = ctx ? ctx->logFileNameFor(QStringLiteral("LabelCarto")) : QString();
    if (layerType == 0 || layerType == 1) {
        const QString folder = QFileInfo(params.value(QStringLiteral("ZAZ_PROJET"))).absolutePath();
        readThemes(folder, ctx && ctx->isAppliVersionNewerThan(4, 2));
    }
    // A null connection does not stop getLabels(): copyAttribute() logs the error and the joined
    // ids keep their colour and font with no text.
    connectionADO = qvcarto::Connection::getConnection(connexionString);
    return connectionADO ? QStringLiteral("OK") : qvcarto::Connection::getErrorMessage();
}

void LabelCarto::readThemes(const QString& folder, bool newer) {
    // Versions not newer than 4.2 skip themes 7 and 8, TOMBE_TC.ini and TOMBE_MVT.ini.
    const int last = newer ? 8 : 6;
    for (int theme = -1; theme <= last; ++theme) {
        const gis::GisIniFile ini(folder + QLatin1Char('/') + themeFile(theme));
        const QString key = QString::number(theme);
        const QString main = QStringLiteral("TatukGIS Layer");
        if (ini.sectionExists(main))
            dictThemFont.insert(key, {ini.readString(main, QStringLiteral("Label.Font.Name")),
                                      ini.readString(main, QStringLiteral("Label.Font.Style"))});
        QHash<QString, uint32_t> colors;
        // Class sections are numbered from 1 without gaps: if "TatukGIS Layer 3" is absent, a
        // section 4 is not read.
        for (int n = 1;; ++n) {
            const QString section = main + QStringLiteral(" %1").arg(n);
            if (!ini.sectionExists(section))
                break;
            const QStringList query =
                ini.readString(section, QStringLiteral("Query")).split(QLatin1Char('='));
            // A query such as "ETAT=2" yields the class value 2; sections without "=" or with a
            // value that is not a decimal number are skipped.
            if (query.size() < 2)
                continue;
            const QString value = query[1].trimmed();
            if (value.isEmpty() || !qvcarto::isDecimalNumber(value))
                continue;
            const QString color = ini.readString(section, QStringLiteral("Label.Font.Color"),
                                                 QStringLiteral("Black"));
            WriteToLog(QStringLiteral("[initLabelCarto] Thematique = %1 Valeur = %2 couleur = %3")
                           .arg(key, value, color));
            // A repeated value would make the colour ambiguous, so it raises out of
            // initLabelCarto() before the connection is fetched.
            if (colors.contains(value))
                throw std::runtime_error("valeur en double dans " + themeFile(theme).toStdString());
            uint32_t c = 0;
            try {
                c = qvcarto::strToColor(color);
            } catch (const std::exception&) {
                // An unreadable colour name falls back to 0, black, and the class stays listed.
                c = 0;
            }
            colors.insert(value, c);
        }
        dictThemValueColor.insert(key, colors);
    }
}

TLabelDict LabelCarto::getLabels(const gis::TGIS_Extent& extent,
                                 const TDataByIdCarto* dictIdCartoSelect, int indLabel,
                                 bool forBuilding, int pnChartMode) {
    WriteToLog(QStringLiteral("[getLabels] in getLabels"));
    TLabelDict result;
    indexLabel = indLabel;
    QStringList ids;
    QSet<QString> listed;
    if (labelLayer)
        for (gis::TGIS_Shape* s : labelLayer->Loop(extent)) {
            ids << s->GetField(fieldIDCarto).toString();
            listed.insert(ids.last());
        }
    // Types other than 0 and 1 have no themes loaded and get no labels.
    if (layerType != 0 && layerType != 1)
        return result;
    const QString key = QString::number(pnChartMode);
    const QString valueField = themeField(pnChartMode);
    const QHash<QString, uint32_t> colors = dictThemValueColor.value(key);
    const Font font = dictThemFont.value(key); // none: the default font
    if (dictIdCartoSelect) {
        WriteToLog(QStringLiteral("[getLabels] dictIdCartoSelect not null"));
        for (auto it = dictIdCartoSelect->cbegin(); it != dictIdCartoSelect->cend(); ++it) {
            // The joined data is mostly the plots in view: each id is asked for once.
            if (!listed.contains(it.key()))
                ids << it.key();
            // Classes are matched as text, so "02" does not find the colour of "2". Theme -1 and
            // values without a class get 0.
            const uint32_t color =
                valueField.isEmpty() ? 0 : colors.value(it.value().value(valueField), 0);
            TLabelContent label;
            label.initLabel(QString(), color, font.name, font.style);
            result.insert(it.key(), label);
        }
    }
    // An index out of range, such as -1, means no text: the joined ids still return with colour
    // and font. The check also guards the list access below, whose column name goes into the SQL
    // as plain text.
    if (indexLabel < 0 || indexLabel >= labellstFields.size())
        return result;
    const QString field = labellstFields[indexLabel];
    const QString head =
        QStringLiteral("SELECT DISTINCT ID_CARTO_EMPL,") + field + QStringLiteral(" FROM ") +
        bddSchema +
        (forBuilding ? QStringLiteral("KM_CARTO_EMPL WHERE ID_BATI IS NOT NULL AND "
                                      "ID_CARTO_EMPL IN (")
                     : QStringLiteral("KM_CARTO_EMPL WHERE ID_CARTO_EMPL IN ("));
    const RestrictedZones zones(context ? context->getUserRights() : 0,
                                context ? context->getLstZones() : QStringList());
    for (const QStringList& slice : sliceIds(ids, true)) {
        TBoundSelect select = boundInList(head, slice);
        zones.appendTo(select);
        copyAttribute(select, field, result);
    }
    return result;
}

void LabelCarto::copyAttribute(const TBoundSelect& select, const QString& field,
                               TLabelDict& result) {
    WriteToLog(QStringLiteral("<copyAttribute> SQL =") + select.shown);
    try {
        if (!connectionADO)
            throw std::runtime_error(qvcarto::Connection::getErrorMessage().toStdString());
        runSelect(
            *connectionADO, select, {QStringLiteral("ID_CARTO_EMPL"), field},
            [&](const QStringList& row) {
                QString text;
                if (field.compare(QLatin1String("DATE_ECHEANCE"), Qt::CaseInsensitive) == 0) {
                    text = dateLabel(row[1]);
                } else if (field.compare(QLatin1String("CLE_EMPL"), Qt::CaseInsensitive) == 0) {
                    WriteToLog(QStringLiteral("<copyAttribute> cle_empl =") + row[1]);
                    // A carriage return follows each name, so two names give two lines and the
                    // text ends with a return.
                    TBoundSelect deceased;
                    deceased.sql = QStringLiteral("SELECT DISTINCT DEFUNT FROM ") + bddSchema +
                                   QStringLiteral("KM_CARTO_DEFUNT WHERE CLE_EMPL=:V0");
                    deceased.shown = deceased.sql;
                    deceased.values << row[1].toLongLong();
                    runSelect(*connectionADO, deceased, {QStringLiteral("DEFUNT")},
                              [&](const QStringList& d) { text += d[0] + QChar(13); });
                } else {
                    text = row[1];
                    WriteToLog(QStringLiteral("<copyAttribute> Label =") + text);
                }
                // Joined ids already have a label and keep its colour and font; ids found just
                // through the extent get colour 0 and an empty font name. If an id comes back with
                // several values, the last row wins.
                auto it = result.find(row[0]);
                if (it != result.end()) {
                    it->setLabelString(text);
                } else {
                    TLabelContent label;
                    label.initLabel(text, 0, QString(), QString());
                    result.insert(row[0], label);
                }
            });
    } catch (const std::exception& e) {
        // The error stops here so that getLabels() goes on to the next slice; labels already
        // filled keep their text.
        WriteToLog(QStringLiteral("<copyAttribute> Erreur : ") + QString::fromUtf8(e.what()) +
                   QStringLiteral(" est survenue dans la requête ") + select.shown);
    }
}

void LabelCarto::Close() {
    dictThemValueColor.clear();
    dictThemFont.clear();
}

} // namespace mapdeck
