/*
 * Holds the rules and tables that the theme-file writers share. A writer walks the theme order,
 * builds entries with a write mode and passes them to the section writer, which decides for each
 * entry whether the file's value stands or is replaced. The chart tables are looked up by theme
 * name and yield an empty string for a theme they lack.
 */
#include "USymbolFrame.h"

#include "IniFiles.h"

#include <QDir>

namespace mapsync {

const QStringList& themeOrder() {
    static const QStringList themes{
        QStringLiteral("DEFAULT"),  QStringLiteral("DANGER"),  QStringLiteral("DUREE"),
        QStringLiteral("ECHEANCE"), QStringLiteral("ETAT"),    QStringLiteral("OCCUPATION"),
        QStringLiteral("REMARQUE"), QStringLiteral("TRAVAUX"), QStringLiteral("STATUT"),
        QStringLiteral("MVT"),      QStringLiteral("TC")};
    return themes;
}

// The writer tests for FORCE_WRITE alone, so an entry built by hand with any other mode text
// behaves as NO_WRITE.
TSymbolEntry newEntry(const QString& key, const QString& value, bool force) {
    return {key, value, force ? QStringLiteral("FORCE_WRITE") : QStringLiteral("NO_WRITE")};
}

// An empty folder stays empty, which keeps the file name relative; adding a slash would point it
// at the root directory. Either kind of slash counts as a separator.
QString withSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

void writeLayerSection(const QString& classNumber, const QString& folder, const QString& fileName,
                       const TSymbolEntries& entries) {
    const QString base = QStringLiteral("TatukGIS Layer");
    const QString section = classNumber.isEmpty() ? base : base + u' ' + classNumber;
    rtl::TMemIniFile ini(withSeparator(folder) + fileName);
    // An empty class number converts to 0, which matches no section from 1 to 30, so a query
    // forced into the layer section would be compared with every one of them.
    const int ownNumber = classNumber.toInt();
    for (const TSymbolEntry& e : entries) {
        if (e.mode != QLatin1String("FORCE_WRITE")) {
            // A missing key and an empty value read the same here, so a value blanked by hand is
            // filled in again at the next run.
            if (ini.ReadString(section, e.key, QString()).isEmpty())
                ini.WriteString(section, e.key, e.value);
            continue;
        }
        if (e.key.compare(QLatin1String("Query"), Qt::CaseInsensitive) != 0) {
            ini.WriteString(section, e.key, e.value);
            continue;
        }
        bool standsElsewhere = false;
        // The section being written is left out of the comparison, otherwise its own query from an
        // earlier run would count as a duplicate. If section 3 already holds ETAT=0, forcing
        // ETAT=0 into section 1 writes nothing and section 1 keeps the query it had. Absent
        // sections read as empty and cannot match a real query.
        for (int n = 1; n <= 30; ++n) {
            const QString q = ini.ReadString(base + u' ' + QString::number(n), e.key, QString());
            if (n != ownNumber && q.compare(e.value, Qt::CaseInsensitive) == 0)
                standsElsewhere = true;
        }
        if (!standsElsewhere)
            ini.WriteString(section, e.key, e.value);
    }
    // The changes are held in memory until this call, so an exception raised earlier in the loop
    // leaves the file as it was.
    ini.UpdateFile();
}

// The locked-locations count is named as the map control computes it (NBEMPLVEROUILLE).
QString chartList(const QString& theme) {
    // Fields are separated by colons, and every list opens with two empty ones. In DANGER the
    // first name is thus the third field, the place that 34 takes in chartValues.
    static const QHash<QString, QString> lists{
        {QStringLiteral("DANGER"), QStringLiteral("::NBEMPLNONDANGEREUX:NBEMPLDANGEREUX:::::::")},
        {QStringLiteral("DUREE"),
         QStringLiteral("::NBEMPL5ANS:NBEMPL10ANS:NBEMPL15ANS:NBEMPL30ANS:NBEMPL50ANS:"
                        "NBEMPL100ANS:NBEMPLPERPETUELLE::")},
        {QStringLiteral("ECHEANCE"),
         QStringLiteral("::NBEMPLNONECHUAVANT5ANS:NBEMPLECHUDANSMOINS5ANS:"
                        "NBEMPLECHUDEPUISMOINS2ANS:NBEMPLECHUDEPUISPLUS2ANS:::::")},
        {QStringLiteral("ETAT"),
         QStringLiteral("::NBEMPLETATNORMAL:NBEMPLETATECHU:NBEMPLETATABANDON:NBEMPLETATDANGER:"
                        "NBEMPLETATDANGERABANDON:NBEMPLETATATTREPRISE::::")},
        {QStringLiteral("OCCUPATION"),
         QStringLiteral("::NBEMPLNONOCCUPE:NBEMPLOCCUPE:NBEMPLVEROUILLE:NBEMPLRESERVE:::::")},
        {QStringLiteral("REMARQUE"), QStringLiteral("::NBEMPLNONREMARQ:NBEMPLREMARQ:::::::")},
        {QStringLiteral("TRAVAUX"), QStringLiteral("::NBEMPLACT:NBEMPLNOUV:NBEMPLFIN::")},
        {QStringLiteral("STATUT"),
         QStringLiteral("::nbEmplEchu:nbEmplHisto:nbEmplRenonc:nbEmplAbandon:nbEmplOccupe::::")},
        {QStringLiteral("MVT"),
         QStringLiteral("::NBATTRIB:NBRENOUV:NBCONVDUREE:NBCONVSUPERFICIE:NBCONVHORSPLACE:"
                        "NBCONVDUREESUP:NBADDTERRAIN:NBDONATION:NBRENONCIATION:NBRETROCESSION:"
                        "NBREPRISE::")},
        {QStringLiteral("TC"), QStringLiteral("::NBEMPLCONCESSION:NBEMPLTC:::")},
    };
    // A theme without a list, such as DEFAULT, gives an empty string. A caller that forces the
    // result would blank the key.
    return lists.value(theme);
}

QString chartValues(const QString& theme) {
    // Three themes share each of these two strings: DANGER, ECHEANCE and REMARQUE use the first,
    // DUREE, TRAVAUX and TC the second. Editing one changes all three, and the division layer
    // forces the new values into existing files.
    const QString a = QStringLiteral("0:0:34:43:4:6:1.7E308:1.7E308:1.7E308:1.7E308");
    const QString b = QStringLiteral("0:0:76:4:4:34:0:76:56:1.7E308");
    static const QHash<QString, QString> values{
        {QStringLiteral("DANGER"), a},
        {QStringLiteral("DUREE"), b},
        {QStringLiteral("ECHEANCE"), a},
        {QStringLiteral("ETAT"), QStringLiteral("0:0:45:64:43:54:67:1.7E308:1.7E308:1.7E308")},
        {QStringLiteral("OCCUPATION"),
         QStringLiteral("0:0:0:0:0:1.7E308:1.7E308:1.7E308:1.7E308:1.7E308")},
        {QStringLiteral("REMARQUE"), a},
        {QStringLiteral("TRAVAUX"), b},
        {QStringLiteral("STATUT"), QStringLiteral("0:0:41:47:77:47:50:1.7E308:1.7E308:1.7E308")},
        {QStringLiteral("MVT"), QStringLiteral("0:0:0:0:0:0:0:0:0:0:0:1.7E308")},
        {QStringLiteral("TC"), b},
    };
    return values.value(theme);
}

} // namespace mapsync
