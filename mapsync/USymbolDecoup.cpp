/*
 * Brings the theme files of the division layer up to date by building an ordered list of INI
 * entries for each theme and handing it to the shared section writer. Comparisons on the theme
 * name decide which keys a theme gets and in what order. Forced entries replace what the file
 * holds, while the others fill only missing or empty keys, so values edited by hand in those keys
 * survive a run. The class number passed is empty, so the layer's own section is the one written.
 */
#include "USymbolDecoup.h"

#include "UMapsyncLog.h"
#include "USymbolFrame.h"

namespace mapsync {

namespace {

// The comparison is exact and case-sensitive, so a theme name in another case would silently fall
// into the default branches below.
bool isOneOf(const QString& theme, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (theme == QLatin1String(n))
            return true;
    return false;
}

// Replaces the shared list for two themes and defers to chartList for the others. OCCUPATION gains
// NBJSOSSUAIRE as a fifth name, and TC names five counts instead of the shared two. A change to
// either theme in chartList therefore has no effect on this layer.
QString divisionChartList(const QString& theme) {
    if (theme == QLatin1String("OCCUPATION"))
        return QStringLiteral(
            "::NBEMPLNONOCCUPE:NBEMPLOCCUPE:NBEMPLVEROUILLE:NBEMPLRESERVE:NBJSOSSUAIRE::::");
    if (theme == QLatin1String("TC"))
        return QStringLiteral("::NBEMPLCONCESSION:NBEMPLTC:NBJS:NBOSSUAIRE:NBCP:::");
    return chartList(theme);
}

TSymbolEntries layerEntries(const QString& theme) {
    TSymbolEntries l;
    const auto add = [&](const QString& k, const QString& v, bool force = false) {
        l << newEntry(k, v, force);
    };
    // Grouped in a lambda because the themes place the label block at different points of the
    // list.
    const auto addLabels = [&] {
        add(QStringLiteral("Label.Color"), QStringLiteral("WHITE"));
        add(QStringLiteral("Label.Field"), QStringLiteral("NOM"));
        add(QStringLiteral("Label.Font.Color"), QStringLiteral("NAVY"));
        add(QStringLiteral("Label.OutlineWidth"), QStringLiteral("2"));
    };
    if (theme == QLatin1String("STATUT"))
        add(QStringLiteral("Active"), QStringLiteral("YES"));
    add(QStringLiteral("Area.Color"), QStringLiteral("$B5D1AF"));
    // "$588D6" in the danger theme stays as existing theme files carry it
    QString outline = QStringLiteral("$588D61");
    if (theme == QLatin1String("DANGER"))
        outline = QStringLiteral("$588D6");
    else if (isOneOf(theme, {"MVT", "TC"}))
        outline = QStringLiteral("NAVY");
    add(QStringLiteral("Area.OutlineColor"), outline);
    add(QStringLiteral("Area.OutlineWidth"), QStringLiteral("30"));
    add(QStringLiteral("Area.OutlineStyle"), QStringLiteral("DASH"));
    add(QStringLiteral("Area.Pattern"), isOneOf(theme, {"TRAVAUX", "MVT", "TC"})
                                            ? QStringLiteral("TRANSPARENT")
                                            : QStringLiteral("SOLID"));
    add(QStringLiteral("Area.ShowLegend"), QStringLiteral("YES"));
    add(QStringLiteral("Area.SmartSize"), QStringLiteral("16"));
    // DEFAULT must return before the chart entries. Neither chartList nor chartValues knows this
    // theme, so the forced entries further down would write empty strings over whatever the file
    // holds under those keys.
    if (theme == QLatin1String("DEFAULT")) {
        add(QStringLiteral("Ground"), QStringLiteral("OnDem"));
        addLabels();
        add(QStringLiteral("Render.EndColor"), QStringLiteral("RED"));
        add(QStringLiteral("Render.MaxVal"), QStringLiteral("41"));
        add(QStringLiteral("Render.MinVal"), QStringLiteral("4"));
        add(QStringLiteral("Render.StartColor"), QStringLiteral("$8080FF"));
        add(QStringLiteral("Render.StartSize"), QStringLiteral("2"));
        add(QStringLiteral("Render.StartSizeEx"), QStringLiteral("2"));
        add(QStringLiteral("Render.Zones"), QStringLiteral("5"));
        add(QStringLiteral("Visible"), QStringLiteral("YES"));
        return l;
    }
    // One list feeds both Chart.Legend and Render.Chart, and both are forced, so the two keys
    // cannot drift apart in a file after a run.
    const QString list = divisionChartList(theme);
    add(QStringLiteral("Chart.Legend"), list, true);
    add(QStringLiteral("Chart.Size"), QStringLiteral("1000"));
    add(QStringLiteral("Chart.Values"), chartValues(theme), true);
    // Both branches add the same entries and differ only in order: these three themes put the
    // labels before Ground, the others after it.
    if (isOneOf(theme, {"TRAVAUX", "MVT", "TC"})) {
        addLabels();
        add(QStringLiteral("Ground"), QStringLiteral("OnDem"));
    } else {
        add(QStringLiteral("Ground"), QStringLiteral("OnDem"));
        addLabels();
    }
    add(QStringLiteral("Render.Chart"), list, true);
    // STATUT matches none of the three branches that follow, so Render.Chart is the only Render
    // key it receives.
    if (isOneOf(theme, {"DANGER", "ECHEANCE", "ETAT", "REMARQUE", "OCCUPATION"})) {
        add(QStringLiteral("Render.EndColor"), QStringLiteral("RED"));
        // Not forced, unlike the chart entries: an expression already in the file is kept, so
        // changing this text reaches only files where the key is missing or empty.
        add(QStringLiteral("Render.Expression"), theme == QLatin1String("OCCUPATION")
                                                     ? QStringLiteral("nbEmplOccupe")
                                                     : QStringLiteral("nbEmplEchu"));
        add(QStringLiteral("Render.MaxVal"), QStringLiteral("41"));
        add(QStringLiteral("Render.MinVal"), QStringLiteral("4"));
        add(QStringLiteral("Render.StartColor"), QStringLiteral("$8080FF"));
        add(QStringLiteral("Render.Zones"),
            theme == QLatin1String("DANGER") ? QStringLiteral("2") : QStringLiteral("5"));
    } else if (theme == QLatin1String("DUREE")) {
        add(QStringLiteral("Render.EndColor"), QStringLiteral("RED"));
        add(QStringLiteral("Render.MaxVal"), QStringLiteral("67"));
        add(QStringLiteral("Render.MinVal"), QStringLiteral("6"));
        add(QStringLiteral("Render.StartColor"), QStringLiteral("$8080FF"));
        add(QStringLiteral("Render.Zones"), QStringLiteral("5"));
        add(QStringLiteral("Render.StartSize"), QStringLiteral("2"));
        add(QStringLiteral("Render.StartSizeEx"), QStringLiteral("2"));
    } else if (isOneOf(theme, {"TRAVAUX", "MVT", "TC"})) {
        add(QStringLiteral("Render.EndColor"), QStringLiteral("RED"));
        add(QStringLiteral("Render.MaxVal"), QStringLiteral("67"));
        add(QStringLiteral("Render.MinVal"), QStringLiteral("6"));
        add(QStringLiteral("Render.StartColor"), QStringLiteral("$8080FF"));
        add(QStringLiteral("Render.StartSize"), QStringLiteral("2"));
        add(QStringLiteral("Render.StartSizeEx"), QStringLiteral("2"));
        // The zone counts equal the number of classes the location layer defines for these themes:
        // 3 for TRAVAUX, 11 for MVT and 5 for TC.
        add(QStringLiteral("Render.Zones"), theme == QLatin1String("TRAVAUX") ? QStringLiteral("3")
                                            : theme == QLatin1String("MVT")   ? QStringLiteral("11")
                                                                            : QStringLiteral("5"));
    }
    add(QStringLiteral("Visible"), QStringLiteral("YES"));
    return l;
}

} // namespace

// The log line follows the write, so a write that raises leaves no line for its file and ends the
// loop, with the themes before it already saved. The line appears even when no value in the file
// changed.
void SymbolDecoup::updateSymbology(const QString& pathDest) {
    for (const QString& theme : themeOrder()) {
        const QString file = QStringLiteral("DECOUP1_") + theme + QStringLiteral(".ini");
        writeLayerSection(QString(), pathDest, file, layerEntries(theme));
        writeLog(QStringLiteral("<MAJConfigProject>Add ") + file);
    }
}

} // namespace mapsync
