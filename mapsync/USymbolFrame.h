#pragma once
// What the three theme-file writers share: the theme order, entries with their write mode, and
// the section writer. A theme file is an INI file "<prefix>_<theme>.ini" in the theme folder;
// "TatukGIS Layer" holds the layer's own parameters, "TatukGIS Layer <n>" the classes.
// Each section write opens the file, writes its entries in order, flushes and closes it, so a
// later write of the same run sees the earlier ones. Failures raise (the caller stops there).

#include <QList>
#include <QString>
#include <QStringList>

namespace mapsync {

struct TSymbolEntry {
    QString key;
    QString value;
    QString mode; // "FORCE_WRITE" or "NO_WRITE"
};
using TSymbolEntries = QList<TSymbolEntry>;

// DEFAULT, DANGER, DUREE, ECHEANCE, ETAT, OCCUPATION, REMARQUE, TRAVAUX, STATUT, MVT, TC
const QStringList& themeOrder();

TSymbolEntry newEntry(const QString& key, const QString& value, bool force);
// classNumber empty: the layer section; "1", "2" ...: a class section. A forced "Query" is not
// written when the same query (ignoring case) stands in another class section 1 to 30.
void writeLayerSection(const QString& classNumber, const QString& folder, const QString& fileName,
                       const TSymbolEntries& entries);
// The folder with a trailing separator.
QString withSeparator(const QString& folder);

// Chart list and chart values of a theme for the building layer (division layer: see its writer).
QString chartList(const QString& theme);
QString chartValues(const QString& theme);

} // namespace mapsync
