/*
 * Brings the theme files of the location layer up to date, writing the layer section first and
 * then one numbered section per class value. A static table gives each theme its field, values and
 * colours, and the position of a value in that table fixes its section number. Two builders turn a
 * theme, and a class of it, into entries for the shared section writer. Class queries are the only
 * forced entries here, so colours and other settings already in a file are kept.
 */
#include "USymbolEmpl.h"

#include "UMapsyncLog.h"
#include "USymbolFrame.h"

#include <QHash>

namespace mapsync {

namespace {

// One theme's classes: values and colors are parallel lists matched by index. They must have the
// same length, because the update loop runs over values and reads colors at the same index.
struct ThemeClasses {
    QString field;
    QStringList values;
    QStringList colors; // written exactly, "$80FF" (four digits) included
};

// Order matters as much as content. Inserting a value in the middle of a list moves the later
// queries to the next section, while the colours already in existing files stay where they are.
// With a new value after "5" in DUREE, section 3 would take the query DUREE=10 but keep the colour
// stored for 15. Appending at the end avoids this.
const QHash<QString, ThemeClasses>& classes() {
    static const QHash<QString, ThemeClasses> c{
        {"DANGER", {"DANGEROSITE", {"0", "1"}, {"$80FF00", "$0000DD"}}},
        {"DUREE",
         {"DUREE",
          {"5", "10", "15", "30", "50", "100", "0", "75"},
          {"$CDCD95", "$6EEDFA", "$80FF00", "$ffffc8", "$ff8b25", "$e094e0", "$4545ff",
           "$DED8D3"}}},
        {"ECHEANCE",
         {"DATE_ECHEANCE", {"0", "1", "2", "3"}, {"$80FF00", "$ff8b25", "$009FF5", "$0000DD"}}},
        {"ETAT",
         {"ETAT",
          {"0", "1", "2", "3", "4", "5"},
          {"$80FF00", "$ff8b25", "$6EEDFA", "$009FF5", "$0000DD", "$FF60D7"}}},
        {"OCCUPATION",
         {"OCCUPATION",
          {"0", "1", "2", "3", "4"},
          {"$80FF00", "$0000DD", "$009FF5", "$00FFFF", "$C08000"}}},
        {"REMARQUE", {"REMARQUABLE", {"0", "1"}, {"$80FF00", "$0000DD"}}},
        {"TRAVAUX", {"TRAVAUX", {"0", "1", "2"}, {"$0000DD", "$158AFF", "$80FF00"}}},
        {"STATUT",
         {"STATUT", {"0", "1", "2", "3", "4"}, {"YELLOW", "$C08000", "$80FF", "RED", "LIME"}}},
        {"MVT",
         {"DERNIER_MVT",
          {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
          {"$90EE90", "$336600", "$E6D8AD", "$CD0000", "$EE687B", "$8B0000", "YELLOW", "$4080FF",
           "$A9CDE0", "$13458B", "RED"}}},
        {"TC",
         {"EMPL_TC",
          {"0", "1", "2", "3", "4"},
          {"$00ccff", "$006699", "$99cc00", "$66cccc", "$999999"}}},
    };
    return c;
}

// Nothing here is forced, so a changed default reaches only files where the key is missing or
// empty.
TSymbolEntries layerEntries(const QString& theme) {
    TSymbolEntries l;
    const auto add = [&](const char* k, const char* v) {
        l << newEntry(QString::fromLatin1(k), QString::fromLatin1(v), false);
    };
    if (theme == QLatin1String("DEFAULT")) {
        add("Area.Color", "$DED8D3");
        add("Area.OutlineColor", "$FF8080");
        add("Area.Pattern", "SOLID");
        add("Area.SmartSize", "15");
        add("Ground", "AboveZero");
        add("Label.Font.Name", "Calibri");
        add("Label.Font.Style", "BOLD");
        add("Visible", "YES");
        return l;
    }
    add("Area.Color", "$DED8D3");
    // STATUT gets no outline colour here, and none in its class sections either.
    if (theme != QLatin1String("STATUT"))
        add("Area.OutlineColor", "$FF8080");
    add("Area.OutlineWidth", "2");
    add("Area.Pattern", "SOLID");
    add("Area.SmartSize", "16");
    add("Chart.Size", "400");
    add("Ground", "AboveZero");
    if (theme != QLatin1String("MVT") && theme != QLatin1String("TC"))
        add("Legend", "Other");
    add("Visible", "YES");
    add("Label.Font.Name", "Calibri");
    add("Label.Font.Style", "BOLD");
    if (theme == QLatin1String("TRAVAUX") || theme == QLatin1String("MVT") ||
        theme == QLatin1String("TC"))
        add("Label.Font.Color", "BLACK");
    return l;
}

// Builds the entries of one class section. The colour and query come from the table, and the
// remaining keys depend on the theme alone, so all classes of a theme share them.
TSymbolEntries classEntries(const QString& theme, const QString& query, const QString& color) {
    TSymbolEntries l;
    const auto add = [&](const char* k, const QString& v, bool force = false) {
        l << newEntry(QString::fromLatin1(k), v, force);
    };
    const auto text = [](const char* v) { return QString::fromLatin1(v); };
    add("Area.Color", color);
    if (theme == QLatin1String("DUREE")) {
        add("Area.OutlineColor", text("GRAY"));
        add("Area.Pattern", text("SOLID"));
        add("Area.SmartSize", text("15"));
        add("Ground", text("AboveZero"));
    } else if (theme == QLatin1String("ECHEANCE") || theme == QLatin1String("ETAT")) {
        add("Area.Pattern", text("SOLID"));
        add("Area.SmartSize", text("16"));
        add("Ground", text("AboveZero"));
    } else if (theme == QLatin1String("TRAVAUX")) {
        add("Area.OutlineColor", text("$FF8080"));
        add("Area.Pattern", text("SOLID"));
        add("Area.SmartSize", text("15"));
    } else if (theme == QLatin1String("STATUT")) {
        add("Area.Pattern", text("SOLID"));
        add("Ground", text("AboveZero"));
        add("Area.SmartSize", text("15"));
    } else if (theme == QLatin1String("MVT")) {
        add("Area.SmartSize", text("15"));
        add("Ground", text("AboveZero"));
    } else if (theme == QLatin1String("TC")) {
        add("Area.OutlineColor", text("$FF8080"));
        add("Area.SmartSize", text("15"));
        add("Ground", text("AboveZero"));
    } else { // DANGER, OCCUPATION, REMARQUE
        // A theme added to the class table without a branch of its own would also end up here,
        // with neither an outline colour nor a smart size.
        add("Area.Pattern", text("SOLID"));
        add("Ground", text("AboveZero"));
    }
    // Forced so that a class selects the value the table gives it, even if the file held another
    // query. The writer still skips it when another class section already has the same query, but
    // the other entries of this section are written regardless.
    add("Query", query, true);
    add("Label.Font.Color", text("BLACK"));
    add("Visible", text("YES"));
    return l;
}

} // namespace

void SymbolEmpl::updateSymbology(const QString& pathDest) {
    for (const QString& theme : themeOrder()) {
        const QString file = QStringLiteral("TOMBE_") + theme + QStringLiteral(".ini");
        writeLayerSection(QString(), pathDest, file, layerEntries(theme));
        const auto it = classes().constFind(theme);
        // DEFAULT has no row in the class table, so its file receives the layer section alone.
        if (it != classes().constEnd()) {
            // Sections count from 1 while the lists count from 0. For DUREE, i = 6 writes section
            // 7 with the query DUREE=0 and the colour $4545ff. The writer looks for duplicate
            // queries in sections 1 to 30 only, so a theme with more values than that would
            // outgrow the check.
            for (int i = 0; i < it->values.size(); ++i)
                writeLayerSection(
                    QString::number(i + 1), pathDest, file,
                    classEntries(theme, it->field + u'=' + it->values.at(i), it->colors.at(i)));
        }
        writeLog(QStringLiteral("<MAJConfigProject>Add ") + file);
    }
}

} // namespace mapsync
