/*
 * Builds the display settings of the building layer for each theme and writes them as one BATI_
 * ini file per theme. updateSymbology walks the themes, layerEntries assembles the list for one of
 * them, and addGraduated appends the colour-range part to that same list. Nothing is kept between
 * themes, and theme names are compared in exact case.
 */
#include "USymbolBati.h"

#include "UMapsyncLog.h"
#include "USymbolFrame.h"

namespace mapsync {

namespace {

void addGraduated(TSymbolEntries& l, const QString& theme) {
    const auto add = [&](const char* k, const char* v, bool force = false) {
        l << newEntry(QString::fromLatin1(k), QString::fromLatin1(v), force);
    };
    // This theme has its own range, 6 to 67, adds start sizes and sets no Render.Expression, so it
    // leaves before the shared values below.
    if (theme == QLatin1String("DUREE")) {
        add("Render.EndColor", "RED");
        add("Render.MaxVal", "67");
        add("Render.MinVal", "6");
        add("Render.StartColor", "$8080FF", true);
        add("Render.Zones", "5");
        add("Render.StartSize", "2");
        add("Render.StartSizeEx", "2");
        return;
    }
    static const QStringList graduated{"DANGER", "ECHEANCE", "ETAT", "OCCUPATION", "REMARQUE"};
    // Other themes, such as TRAVAUX or STATUT, get no range entries here and keep only their
    // chart.
    if (!graduated.contains(theme))
        return;
    add("Render.EndColor", "RED");
    // The expression names the field that drives the colour. OCCUPATION uses nbEmplOccupe with 5
    // zones, while DANGER uses nbEmplEchu with 2 zones over the same 4 to 41 range.
    add("Render.Expression", theme == QLatin1String("OCCUPATION") ? "nbEmplOccupe" : "nbEmplEchu");
    add("Render.MaxVal", "41");
    add("Render.MinVal", "4");
    add("Render.StartColor", "$8080FF");
    add("Render.Zones", theme == QLatin1String("DANGER") ? "2" : "5");
}

TSymbolEntries layerEntries(const QString& theme) {
    TSymbolEntries l;
    const auto add = [&](const QString& k, const QString& v, bool force = false) {
        l << newEntry(k, v, force);
    };
    if (theme == QLatin1String("TRAVAUX") || theme == QLatin1String("STATUT"))
        add(QStringLiteral("Active"), QStringLiteral("YES"));
    add(QStringLiteral("Area.Color"), QStringLiteral("$E1C09F"));
    add(QStringLiteral("Area.OutlineColor"), QStringLiteral("$FF8080"));
    add(QStringLiteral("Area.OutlineWidth"), QStringLiteral("20"));
    add(QStringLiteral("Area.Pattern"), QStringLiteral("SOLID"));
    add(QStringLiteral("Area.ShowLegend"), QStringLiteral("YES"));
    add(QStringLiteral("Area.SmartSize"), QStringLiteral("16"));
    // The default theme has neither chart nor label. It sets its range here and returns, so
    // addGraduated is not reached and a change to the shared range there must be repeated here.
    if (theme == QLatin1String("DEFAULT")) {
        add(QStringLiteral("Ground"), QStringLiteral("OnDem"));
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
    add(QStringLiteral("Chart.Legend"), chartList(theme), true);
    add(QStringLiteral("Chart.Size"), QStringLiteral("1000"));
    // the duration chart values are left to the map control, which rewrites them
    add(QStringLiteral("Chart.Values"), chartValues(theme), theme != QLatin1String("DUREE"));
    add(QStringLiteral("Ground"), QStringLiteral("OnDem"));
    // Only these three themes label the buildings with NOM, and REMARQUE does so without an
    // outline width.
    if (theme == QLatin1String("DANGER") || theme == QLatin1String("ECHEANCE") ||
        theme == QLatin1String("REMARQUE")) {
        add(QStringLiteral("Label.Color"), QStringLiteral("WHITE"));
        add(QStringLiteral("Label.Field"), QStringLiteral("NOM"));
        add(QStringLiteral("Label.Font.Color"), QStringLiteral("NAVY"));
        if (theme != QLatin1String("REMARQUE"))
            add(QStringLiteral("Label.OutlineWidth"), QStringLiteral("2"));
    }
    add(QStringLiteral("Render.Chart"), chartList(theme), true);
    // Appends to the same list, so the range entries land between Render.Chart and Visible.
    addGraduated(l, theme);
    add(QStringLiteral("Visible"), QStringLiteral("YES"));
    return l;
}

} // namespace

void SymbolBati::updateSymbology(const QString& pathDest) {
    for (const QString& theme : themeOrder()) {
        const QString file = QStringLiteral("BATI_") + theme + QStringLiteral(".ini");
        writeLayerSection(QString(), pathDest, file, layerEntries(theme));
        // Logged after the file is written, so the last such line names the last theme completed.
        // An exception from either call ends the loop and leaves the remaining themes unwritten.
        writeLog(QStringLiteral("<MAJConfigProject>Add ") + file);
    }
}

} // namespace mapsync
