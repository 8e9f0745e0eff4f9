/*
 * Manages the ini files that hold the theme symbology and applies them to the map layers.
 * initSymbCarto reads the class colours of the TOMBE files into memory, from which getChartColor
 * answers, while setChartColor, setThmClass and initChartFile edit those files and write them
 * through saveWhole. loadChartUnit picks the file for a layer type and theme, loads it into the
 * layer, and for levels above 19 also sets pie colours, value ranges and the label template. The
 * code relies on class sections being numbered from 1 without a gap, since its scans stop at the
 * first missing number. Theme -1 is the default look.
 */
#include "USymbologyCarto.h"

#include "ULayerCarto.h"
#include "UMapParams.h"

#include "UQVUtils.h"
#include "UUserContext.h"

#include "GisIniFile.h"
#include "GisLayerVector.h"
#include "GisParams.h"
#include "GisViewerWnd.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <stdexcept>

namespace mapdeck {

namespace {

const QString kMain = QStringLiteral("TatukGIS Layer");

// Class 1 is the section "TatukGIS Layer 1"; the section without a number holds the settings of
// the layer as a whole.
QString classSection(int n) {
    return kMain + QLatin1Char(' ') + QString::number(n);
}

// The colours are in class order: entry 0 belongs to class section 1. initChartFile depends on
// this when it restores them.
struct Theme {
    int number;
    const char* suffix;
    QStringList colours;
};

const QList<Theme>& themes() {
    static const QList<Theme> list = {
        {0, "OCCUPATION", {"$80FF00", "$0000DD", "$009FF5", "$00FFFF", "$C08000"}},
        {1, "ECHEANCE", {"$80FF00", "$ff8b25", "$009FF5", "$0000DD"}},
        {2, "ETAT", {"$80FF00", "$ff8b25", "$6EEDFA", "$009FF5", "$0000DD"}},
        {3, "DANGER", {"$80FF00", "$0000DD"}},
        {4, "DUREE",
         {"$cdcd95", "$6EEDFA", "$80FF00", "$ffffc8", "$ff8b25", "$e094e0", "$4545ff", "$ff9999"}},
        {5, "REMARQUE", {"$80FF00", "$0000DD"}},
        {6, "TRAVAUX", {"$0000DD", "$158AFF", "$80FF00"}},
        {7, "TC", {"$00ccff", "$006699", "$99cc00", "$66cccc", "$999999"}},
        {8, "MVT",
         {"$90EE90", "$336600", "$E6D8AD", "$CD0000", "$EE687B", "$8B0000", "YELLOW", "$4080FF",
          "$A9CDE0", "$13458B", "RED"}},
        {-1, "DEFAULT", {}},
    };
    return list;
}

// The pointer refers to the static list, so it stays valid for the life of the program. It is null
// for an unknown number, and callers must test it.
const Theme* themeOf(int number) {
    for (const Theme& t : themes())
        if (t.number == number)
            return &t;
    return nullptr;
}

// Theme 0 gives TOMBE_OCCUPATION.ini in the project's folder. An unknown theme gives an empty
// path, which setChartColor and setThmClass take as nothing to do.
QString locationFile(int theme, const TParamDict& params) {
    const Theme* t = themeOf(theme);
    if (!t)
        return {};
    return SymbolCarto::folderOf(params) + QStringLiteral("TOMBE_") + QLatin1String(t->suffix) +
           QStringLiteral(".ini");
}

// The query value of a class section ("FIELD=value"), empty without one.
QString queryValue(const gis::GisIniFile& ini, const QString& section) {
    // "DUREE=30" gives "30". Only the part between the first and second equals signs is kept, so a
    // query with several conditions does not come back whole.
    const QStringList parts = ini.readString(section, QStringLiteral("Query")).split(QLatin1Char('='));
    return parts.size() > 1 ? parts[1] : QString();
}

// Whole value of a class that passes the decimal test; raises for "1.5".
int wholeValue(const QString& text) {
    // The callers first test the text with isDecimalNumber, so this mainly stops decimals and
    // values too large for an int. They do not catch the exception, so it reaches whoever called
    // setChartColor, setThmClass or lstFldDuree.
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok)
        throw std::runtime_error(("'" + text + "' n'est pas un entier valide").toStdString());
    return v;
}

QColor kitColor(const QString& text) {
    return colorOfBgr(qvcarto::strToColor(text));
}

} // namespace

// The lowest byte is red and the third is blue, the reverse of the usual RGB integer: 0xFF8B25
// gives red 37, green 139, blue 255. A fourth byte is ignored.
QColor colorOfBgr(uint32_t bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QString SymbolCarto::themeSuffix(int theme) {
    const Theme* t = themeOf(theme);
    return t ? QString::fromLatin1(t->suffix) : QString();
}

// The name is a prefix for the layer type followed by the theme suffix, so type 20 with theme 0
// gives DECOUP1_OCCUPATION.ini. It is empty when either code is unknown, and loadChartUnit then
// loads nothing.
QString SymbolCarto::themeFileName(int typeCode, int theme) {
    const QString s = themeSuffix(theme);
    if (s.isEmpty())
        return {};
    static const QMap<int, QString> prefixes = {
        {0, "TOMBE_"},          {1, "COLOMBARIUM_"},          {2, "CAVURNE_"},
        {4, "ENFEU_"},          {5, "PUITS_DISPERS_"},        {6, "PUITS_DISPERS_INDIV_"},
        {7, "OSSUAIRE_"},       {8, "ESPACE_DISPERS_"},       {9, "CAVEAU_PROVISOIRE_"},
        {20, "DECOUP1_"},       {21, "DECOUP2_"},             {22, "DECOUP3_"},
        {23, "DECOUP4_"},       {24, "DECOUP5_"},             {50, "BATI_"}};
    // Type 3 has two families of files: theme 1 gives TERRAIN_COM_ECHEANCE.ini, while theme 4
    // gives TERRAIN_DUREE.ini.
    if (typeCode == 3)
        return (theme >= 0 && theme <= 2 ? QStringLiteral("TERRAIN_COM_") : QStringLiteral("TERRAIN_")) +
               s + QStringLiteral(".ini");
    if (!prefixes.contains(typeCode))
        return {};
    return prefixes.value(typeCode) + s + QStringLiteral(".ini");
}

QString SymbolCarto::folderOf(const TParamDict& params) {
    QString folder = QFileInfo(params.value(QStringLiteral("ZAZ_PROJET"))).absolutePath();
    // absolutePath ends without a slash except for a root folder, so the test avoids doubling it
    // there. Callers append file names directly and need the slash.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

bool SymbolCarto::saveWhole(const gis::GisIniFile& ini, const QString& path) {
    // The temporary file sits beside the target so that the rename stays within one file system.
    // Until the rename the old file is untouched, and a failure in either step removes the
    // temporary file and returns false.
    const QString temporary = path + QStringLiteral(".tmp~");
    try {
        ini.saveToFile(temporary);
    } catch (const std::exception&) {
        QFile::remove(temporary);
        return false;
    }
    // QFile::rename refuses an existing target, whereas the POSIX rename replaces it, which saving
    // over an existing file needs. encodeName turns the path into the bytes the file system
    // expects.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

// The headers are whole lines, brackets included, compared without regard to case or surrounding
// blanks. Only the first match is renamed. A header that is not found counts as success and leaves
// the file unwritten; false means that the save failed.
bool SymbolCarto::renameSection(const QString& path, const QString& oldHeader,
                                const QString& newHeader) {
    gis::GisIniFile probe(path);
    QStringList lines = probe.toLines();
    for (QString& line : lines)
        if (line.trimmed().compare(oldHeader, Qt::CaseInsensitive) == 0) {
            line = newHeader;
            gis::GisIniFile out;
            out.loadFromLines(lines);
            return saveWhole(out, path);
        }
    return true;
}

// Drops what was held for the previous project and reloads every theme, so it has to run again
// when the project changes. Outline width and colour come from the main section and are shared by
// all classes of a theme; only the fill colour is read per class.
void SymbolCarto::initSymbCarto(const TParamDict& params) {
    currentSym = -1;
    _lstDureeFld.clear();
    _dictChartColor.clear();
    for (const Theme& t : themes()) {
        const gis::GisIniFile ini(locationFile(t.number, params));
        const int width = ini.readString(kMain, QStringLiteral("Area.OutlineWidth"), QStringLiteral("1")).toInt();
        const uint32_t outline = qvcarto::strToColor(
            ini.readString(kMain, QStringLiteral("Area.OutlineColor"), QStringLiteral("BLACK")));
        QMap<QString, TSymbolParameters> classes;
        for (int n = 1; ini.sectionExists(classSection(n)); ++n) {
            const QString v = queryValue(ini, classSection(n));
            // A class without a numeric query, such as a catch-all, has no value to be looked up
            // by. It is skipped without ending the scan.
            if (v.isEmpty() || !qvcarto::isDecimalNumber(v))
                continue;
            // The key is the text from the file, and getChartColor looks up the plain decimal form
            // of its value, so "5" is found for 5 but "05" is not. Of two classes with the same
            // text, the later one is kept.
            classes.insert(v, TSymbolParameters(qvcarto::strToColor(ini.readString(
                                                    classSection(n), QStringLiteral("Area.Color"))),
                                                width, outline));
        }
        _dictChartColor.insert(QString::number(t.number), classes);
    }
}

// Answers from what initSymbCarto last loaded, without reading a file. An unknown theme or value
// gives default-constructed parameters.
TSymbolParameters SymbolCarto::getChartColor(int theme, int value, const TParamDict&) const {
    const auto t = _dictChartColor.constFind(QString::number(theme));
    if (t == _dictChartColor.constEnd())
        return {};
    return t->value(QString::number(value), TSymbolParameters());
}

// Only the file is changed, not the colours held for getChartColor. The result is true as well
// when the theme is unknown or no class has the value; false means that the save failed.
bool SymbolCarto::setChartColor(int theme, int value, const QString& color, const TParamDict& params) {
    const QString path = locationFile(theme, params);
    if (path.isEmpty())
        return true;
    gis::GisIniFile ini(path);
    for (int n = 1; ini.sectionExists(classSection(n)); ++n) {
        const QString v = queryValue(ini, classSection(n));
        // The comparison is between numbers, so a class written "05" matches 5. The first match is
        // recoloured and ends the scan.
        if (!v.isEmpty() && qvcarto::isDecimalNumber(v) && wholeValue(v) == value) {
            ini.writeString(classSection(n), QStringLiteral("Area.Color"), color);
            return saveWhole(ini, path);
        }
    }
    return true;
}

bool SymbolCarto::setThmClass(int theme, const TParamDict& params, int value, const QString& operation) {
    const QString path = locationFile(theme, params);
    if (path.isEmpty())
        return true;
    gis::GisIniFile ini(path);
    // The scan does two jobs: selected becomes the number of the class holding the value, or 0,
    // and n stops at the first free number. With three classes, n ends at 4, which is where ADD
    // puts the new one.
    int selected = 0, n = 1;
    for (; ini.sectionExists(classSection(n)); ++n) {
        const QString v = queryValue(ini, classSection(n));
        if (!v.isEmpty() && qvcarto::isDecimalNumber(v) && wholeValue(v) == value)
            selected = n;
    }
    const int missing = n;
    // Adding a value that already has a class falls through to the final return without writing,
    // so repeating an ADD makes no duplicate.
    if (operation.compare(QLatin1String("ADD"), Qt::CaseInsensitive) == 0 && selected == 0) {
        const QString s = classSection(missing);
        ini.writeString(s, QStringLiteral("Area.Color"), QStringLiteral("$DED8D3"));
        ini.writeString(s, QStringLiteral("Area.OutlineColor"), QStringLiteral("GRAY"));
        ini.writeString(s, QStringLiteral("Area.Pattern"), QStringLiteral("SOLID"));
        ini.writeString(s, QStringLiteral("Area.SmartSize"), QStringLiteral("15"));
        ini.writeString(s, QStringLiteral("Ground"), QStringLiteral("AboveZero"));
        // The field is fixed to DUREE whatever theme is passed, so ADD produces duration classes.
        ini.writeString(s, QStringLiteral("Query"), QStringLiteral("DUREE=") + QString::number(value));
        ini.writeString(s, QStringLiteral("Visible"), QStringLiteral("YES"));
        ini.writeString(s, QStringLiteral("Label.Font.Color"), QStringLiteral("BLACK"));
        return saveWhole(ini, path);
    }
    if (operation.compare(QLatin1String("REMOVE"), Qt::CaseInsensitive) == 0 && selected > 0) {
        // Erasing and renumbering in one text, written once: a failed write leaves the old file.
        ini.eraseSection(classSection(selected));
        QStringList lines = ini.toLines();
        // Closes the gap left by the erased class, which would otherwise hide the classes after it
        // from the scans. Removing 2 out of 5 leaves missing at 6, and m runs from 2 to 4,
        // renaming 3 to 2, 4 to 3 and 5 to 4. The order must be ascending: each rename frees the
        // number the next one takes, so no two headers are ever equal.
        for (int m = selected; m < missing - 1; ++m) {
            const QString oldHeader = QLatin1Char('[') + classSection(m + 1) + QLatin1Char(']');
            for (QString& line : lines)
                if (line.trimmed().compare(oldHeader, Qt::CaseInsensitive) == 0) {
                    line = QLatin1Char('[') + classSection(m) + QLatin1Char(']');
                    break;
                }
        }
        gis::GisIniFile out;
        out.loadFromLines(lines);
        return saveWhole(out, path);
    }
    return true;
}

// Restores the built-in colours. A theme without any, such as the default one, is left alone and
// reported as success.
bool SymbolCarto::initChartFile(int theme, const TParamDict& params) {
    const Theme* t = themeOf(theme);
    if (!t || t->colours.isEmpty())
        return true;
    const QString path = locationFile(theme, params);
    gis::GisIniFile ini(path);
    ini.writeString(kMain, QStringLiteral("Area.Color"), QStringLiteral("$DED8D3"));
    for (int i = 1; i <= t->colours.size(); ++i)
        if (ini.sectionExists(classSection(i)))
            ini.writeString(classSection(i), QStringLiteral("Area.Color"), t->colours[i - 1]);
    return saveWhole(ini, path);
}

// Builds the counter names of the durations that have a class, in the same form calculateStat
// gives them. The list is kept, so reload is needed to see classes added or removed since. An
// empty list is not treated as kept, and the file is read again on the next call.
QStringList SymbolCarto::lstFldDuree(const TParamDict& params, bool reload) {
    if (!_lstDureeFld.isEmpty() && !reload)
        return _lstDureeFld;
    const gis::GisIniFile ini(locationFile(4, params));
    QList<int> values;
    for (int n = 1; ini.sectionExists(classSection(n)); ++n) {
        const QString v = queryValue(ini, classSection(n));
        if (v.isEmpty() || !qvcarto::isDecimalNumber(v))
            continue;
        const int d = wholeValue(v);
        if (d > 0)
            values << d;
    }
    // Sorting the numbers rather than the names puts 5 before 15 and 100. Class values of 0 are
    // left out above, and the perpetual name is added last whenever a positive duration exists:
    // 30, 0 and 5 give NBEMPL5ANS, NBEMPL30ANS, NBEMPLPERPETUELLE.
    std::sort(values.begin(), values.end());
    QStringList names;
    for (int d : values)
        names << QStringLiteral("NBEMPL%1ANS").arg(d);
    if (!values.isEmpty())
        names << QStringLiteral("NBEMPLPERPETUELLE");
    _lstDureeFld = names;
    return names;
}

// The fields are joined between double colons, so A and B give "::A:B::". The same text serves as
// the legend and as the chart definition in both files.
bool SymbolCarto::actualiseLstFldDuree(const TParamDict& params, const QStringList& fields) {
    QString chart = QStringLiteral("::");
    for (const QString& f : fields)
        chart += f + QLatin1Char(':');
    chart += QLatin1Char(':');
    bool all = true;
    for (const char* name : {"DECOUP1_DUREE.ini", "BATI_DUREE.ini"}) {
        const QString path = folderOf(params) + QLatin1String(name);
        gis::GisIniFile ini(path);
        ini.writeString(kMain, QStringLiteral("Chart.Legend"), chart);
        ini.writeString(kMain, QStringLiteral("Render.Chart"), chart);
        // The save stands before the && so that the second file is still written when the first
        // one failed.
        all = saveWhole(ini, path) && all;
    }
    return all;
}

// Builds the label text, whose fields in braces are named after the counters of calculateStat;
// renaming a counter there means changing it here too. A theme without a case of its own gives the
// name followed by a line break.
QString SymbolCarto::chartLabelTemplate(int theme, int level, bool newer, const TParamDict& params) {
    const QString head = QStringLiteral(
        "<B><FONT SIZE=\"12\" NAME=\"Comic Sans MS\" COLOR=NAVY>{NAME:$}</FONT></B>");
    if (theme == -1)
        return head;
    const QString open = QStringLiteral("<B><FONT SIZE=\"8\" NAME=\"Comic Sans MS\" COLOR=BLACK>");
    struct Line {
        QString word, field;
    };
    QList<Line> lines;
    QString out = head + QStringLiteral("<BR>");
    // Writes the current content of lines, which must be filled before the call, as "Libre :
    // {NBEMPLNONOCCUPE:d}" and so on. The last line is special: lastBr says whether a break
    // follows it, and lastClose gives its closing tags.
    auto plain = [&](bool lastBr, const QString& lastClose) {
        for (int i = 0; i < lines.size(); ++i) {
            const bool last = i == lines.size() - 1;
            out += open + lines[i].word + QStringLiteral(" : {") + lines[i].field + QStringLiteral(":d}") +
                   (last ? lastClose : QStringLiteral("</FONT></B>")) +
                   (!last || lastBr ? QStringLiteral("<BR>") : QString());
        }
    };
    switch (theme) {
    case 0:
        lines = {{QStringLiteral("Libre"), "NBEMPLNONOCCUPE"},
                 {QStringLiteral("Occupé"), "NBEMPLOCCUPE"},
                 {QStringLiteral("Verrouillé"), "NBEMPLVEROUILLE"}};
        // Reserved locations get a line only for newer versions, and the garden and ossuary line
        // is left out at level 50.
        if (newer)
            lines << Line{QStringLiteral("Réservé"), "NBEMPLRESERVE"};
        if (level != 50)
            lines << Line{QStringLiteral("Jardin du souvenir/Ossuaire"), "NBJSOSSUAIRE"};
        plain(true, QStringLiteral("</FONT></B>"));
        break;
    case 1:
        lines = {{QStringLiteral("Non échu"), "NBEMPLNONECHUAVANT5ANS"},
                 {QStringLiteral("Echu dans moins de 5 ans"), "NBEMPLECHUDANSMOINS5ANS"},
                 {QStringLiteral("Echu depuis moins de 2 ans"), "NBEMPLECHUDEPUISMOINS2ANS"},
                 {QStringLiteral("Echu depuis plus de 2 ans"), "NBEMPLECHUDEPUISPLUS2ANS"}};
        plain(false, QStringLiteral("</FONT></B>"));
        break;
    case 2:
        lines = {{QStringLiteral("Normale"), "NBEMPLETATNORMAL"},
                 {QStringLiteral("Echue"), "NBEMPLETATECHU"},
                 {QStringLiteral("Abandonnée"), "NBEMPLETATABANDON"},
                 {QStringLiteral("Dangereuse"), "NBEMPLETATDANGER"},
                 {QStringLiteral("Dangereuse et abandonnée"), "NBEMPLETATDANGERABANDON"}};
        plain(false, QStringLiteral("</FONT></B>"));
        break;
    case 3:
        lines = {{QStringLiteral("Dangereuse"), "NBEMPLDANGEREUX"}};
        plain(false, QStringLiteral("</FONT></B>"));
        break;
    case 4: {
        const QStringList names = lstFldDuree(params, false);
        // Without duration classes in the file, a fixed set of durations is shown, so the label
        // still has its lines.
        if (names.isEmpty()) {
            for (int years : {5, 15, 30, 50, 100})
                out += open + QString::number(years) + QStringLiteral(" ans : {NBEMPL") +
                       QString::number(years) + QStringLiteral("ANS:d}</FONT></B><BR>");
            out += open + QStringLiteral("Perpétuelle : {NBEMPLPERPETUELLE:d}</FONT></B>");
        } else {
            for (const QString& name : names) {
                // The perpetual entry has no number to extract and gets no line break, which suits
                // its place at the end of the list from lstFldDuree.
                if (name.compare(QLatin1String("NBEMPLPERPETUELLE"), Qt::CaseInsensitive) == 0) {
                    out += open + QStringLiteral("Perpétuelle : {NBEMPLPERPETUELLE:d}</FONT></B>");
                    continue;
                }
                QString years = name;
                // Removing both parts leaves the number of years: "NBEMPL30ANS" becomes "30".
                years.remove(QStringLiteral("NBEMPL"), Qt::CaseInsensitive);
                years.remove(QStringLiteral("ANS"), Qt::CaseInsensitive);
                out += open + years + QStringLiteral(" ans : {") + name + QStringLiteral(":d}</FONT></B><BR>");
            }
        }
        break;
    }
    case 5:
        lines = {{QStringLiteral("Remarquable"), "NBEMPLREMARQ"}};
        plain(false, QStringLiteral("</FONT></B>"));
        break;
    case 6: {
        const QString o = QStringLiteral("<FONT SIZE=\"8\" NAME=\"Comic Sans MS\" COLOR=BLACK>");
        out += o + QStringLiteral("Travaux finis : {NBEMPLFIN:d}</FONT><BR>");
        out += o + QStringLiteral("Travaux en cours : {NBEMPLACT:d}</FONT><BR>");
        out += o + QStringLiteral("Travaux prévus : {NBEMPLNOUV:d}</FONT>");
        break;
    }
    case 7:
        lines = {{QStringLiteral("Concessions"), "NBEMPLCONCESSION"},
                 {QStringLiteral("Terrains communs"), "NBEMPLTC"},
                 {QStringLiteral("Jardin du souvenir"), "NBJS"},
                 {QStringLiteral("Ossuaire"), "NBOSSUAIRE"},
                 {QStringLiteral("Caveau provisoire"), "NBCP"}};
        plain(false, QStringLiteral("</FONT></B></B>"));
        break;
    case 8: {
        lines = {{QStringLiteral("Attributions"), "NBATTRIB"},
                 {QStringLiteral("Renouvellements"), "NBRENOUV"},
                 {QStringLiteral("Conversions en durée"), "NBCONVDUREE"},
                 {QStringLiteral("Conversions en superficie"), "NBCONVSUPERFICIE"},
                 {QStringLiteral("Conversions hors-place"), "NBCONVHORSPLACE"},
                 {QStringLiteral("Conversions en durée et en superficie"), "NBCONVDUREESUP"},
                 {QStringLiteral("Additions de terrain"), "NBADDTERRAIN"},
                 {QStringLiteral("Donations ou legs"), "NBDONATION"},
                 {QStringLiteral("Renonciations"), "NBRENONCIATION"},
                 {QStringLiteral("Rétrocessions"), "NBRETROCESSION"}};
        // The break after the last line is wanted here because one more line is appended directly
        // below.
        plain(true, QStringLiteral("</FONT></B>"));
        out += open + QStringLiteral("Reprises par la ville: {NBREPRISE:d}</FONT></B>");
        break;
    }
    default:
        break;
    }
    return out;
}

// Loads the file into a throwaway layer just to read its class colours, so no displayed layer
// changes. If loading fails, the chart colours stay as they were.
void SymbolCarto::setPieColor(const QString& file) {
    gis::TGIS_LayerVector scratch;
    try {
        scratch.LoadFromIni(file);
    } catch (const std::exception&) {
        return;
    }
    int slot = 1;
    // Sections without a query are not classes and use up no slot, so colours stay in step with
    // the class order. Slots run from 1 to 9, and further classes are not passed on.
    for (int i = 0; i < scratch.ParamsList.Count() && slot <= 9; ++i)
        if (!scratch.ParamsList[i].Query.isEmpty())
            gis::GisSetChartColor(slot++, scratch.ParamsList[i].Area.Color);
}

// Sets the value range of sections that render by an expression, reading that field from every
// shape the layer's loop yields. The maximum starts at 0, so it does not go below that. Both
// limits are declared outside the section loop, so a later section's range also covers the values
// read for earlier ones.
void SymbolCarto::setRenderMinMax(gis::TGIS_LayerVector& layer) {
    int minimum = INT_MAX, maximum = 0;
    for (int i = 0; i < layer.ParamsList.Count(); ++i) {
        gis::TGIS_ParamsSection& sec = layer.ParamsList[i];
        if (sec.Render.Expression.isEmpty())
            continue;
        for (gis::TGIS_Shape* s : layer.Loop()) {
            const int v = s->GetField(sec.Render.Expression).toInt();
            minimum = std::min(minimum, v);
            maximum = std::max(maximum, v);
        }
        sec.Render.MinVal = minimum;
        sec.Render.MaxVal = maximum;
    }
}

// Applies the limit to every section, because each carries its own scale. It also makes each
// section visible, including one that its ini file had hidden.
void SymbolCarto::setMinScale(gis::TGIS_LayerVector& layer, double scale) {
    for (int i = 0; i < layer.ParamsList.Count(); ++i) {
        layer.ParamsList[i].MinScale = scale;
        layer.ParamsList[i].Visible = true;
    }
}

// Works like setMinScale for the other limit, with the same effect on visibility.
void SymbolCarto::setMaxScale(gis::TGIS_LayerVector& layer, double scale) {
    for (int i = 0; i < layer.ParamsList.Count(); ++i) {
        layer.ParamsList[i].MaxScale = scale;
        layer.ParamsList[i].Visible = true;
    }
}

// Returns the first layer of that type, or null. The vector keeps ownership, so the pointer is
// good only while the layer stays in it.
QVLayerCarto* SymbolCarto::getLayer(int typeCode, const std::vector<std::unique_ptr<QVLayerCarto>>& layers) {
    for (const auto& w : layers)
        if (w->typeLayerKalmora() == typeCode)
            return w.get();
    return nullptr;
}

// Returns false only when there is no viewer or it is empty. An unknown theme, a missing layer or
// a file that does not load still gives true, so the result does not tell whether a symbology was
// applied.
bool SymbolCarto::loadChartUnit(int pnType, int pnLevel, int pnChartMode, const TParamDict& params,
                                gis::TGIS_ViewerWnd* GIS,
                                const std::vector<std::unique_ptr<QVLayerCarto>>& layers,
                                qvcarto::TUserContext* ctx) {
    if (!GIS || GIS->IsEmpty())
        return false;
    // Loading the theme at level 50 leaves the current theme number unchanged.
    if (pnLevel != 50)
        currentSym = pnChartMode;
    const QString suffix = themeSuffix(pnChartMode);
    if (suffix.isEmpty())
        return true;
    const QString folder = folderOf(params);
    auto loadFile = [&](gis::TGIS_LayerVector& layer, int code) {
        const QString name = themeFileName(code, pnChartMode);
        if (name.isEmpty() || !QFileInfo::exists(folder + name))
            return;
        try {
            // A load error is swallowed here, and the remaining steps still run on the layer.
            layer.LoadFromIni(folder + name);
        } catch (const std::exception&) {
        }
    };
    if (pnLevel > 19) {
        QVLayerCarto* w = getLayer(pnLevel, layers);
        // This comes before the test for the layer, so the pie colours are set even if the level
        // has no layer; theme 8 is the exception. They are read from the TOMBE file, which gives
        // the pies the same colours as the locations.
        if (pnChartMode != -1 && (pnChartMode != 8 || w))
            setPieColor(folder + QStringLiteral("TOMBE_") + suffix + QStringLiteral(".ini"));
        if (!w || !w->getLayer())
            return true;
        gis::TGIS_LayerVector& layer = *w->getLayer();
        layer.ParamsList.ClearAndSetDefaults();
        // In index mode the outline is set before loading for levels other than 20, so the file
        // can still replace it. For level 20 it is set after loading, so it replaces the file's
        // values and reaches the sections the file brought in.
        if (isDecoupIndexMode && pnLevel != 20)
            for (int i = 0; i < layer.ParamsList.Count(); ++i) {
                layer.ParamsList[i].Area.OutlineWidth = -3;
                layer.ParamsList[i].Area.OutlineColor = kitColor(QStringLiteral("$008000"));
                layer.ParamsList[i].Area.SmartSize = 0;
            }
        loadFile(layer, pnLevel);
        if (isDecoupIndexMode && pnLevel == 20)
            for (int i = 0; i < layer.ParamsList.Count(); ++i) {
                layer.ParamsList[i].Area.OutlineWidth = -3;
                layer.ParamsList[i].Area.OutlineColor = kitColor(QStringLiteral("$008000"));
                layer.ParamsList[i].Area.SmartSize = 0;
            }
        // Must follow the loading, since it works on the render expressions of the sections then
        // present.
        if (pnChartMode == 3 || pnChartMode >= 5)
            setRenderMinMax(layer);
        // The label is set after the file is loaded, so that values from the file do not overwrite
        // the template and position.
        gis::TGIS_ParamsLabel& label = layer.Params().Label;
        label.FontColor = label.Color;
        label.Value = chartLabelTemplate(pnChartMode, pnLevel,
                                         ctx && ctx->isAppliVersionNewerThan(4, 2), params);
        label.Position = pnChartMode == -1 ? gis::gisLabelPositionMiddleCenter
                                           : gis::gisLabelPositionMiddleRight;
        if (pnChartMode == 1)
            label.Width = 2600;
        return true;
    }
    QVLayerCarto* w = getLayer(pnType, layers);
    if (!w || !w->getLayer())
        return true;
    gis::TGIS_LayerVector& layer = *w->getLayer();
    if (pnChartMode == -1) {
        // Deleting from the end keeps the remaining indexes valid until one section is left. That
        // one is then replaced by a default section, so nothing of the previous theme remains
        // before the default file is loaded.
        while (layer.ParamsList.Count() > 1)
            layer.ParamsList.Delete(layer.ParamsList.Count() - 1);
        layer.Params() = gis::TGIS_ParamsSection();
    } else {
        layer.ParamsList.ClearAndSetDefaults();
    }
    loadFile(layer, pnType);
    return true;
}

} // namespace mapdeck
