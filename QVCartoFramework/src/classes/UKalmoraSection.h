#pragma once
// Names of the product section of a GIS project file, in one place for every module that reads
// or writes it (the map control, the plan editor, the map-data update program): the section,
// the plan layer kinds and attribute roles in the order the writers loop over them, and the key
// of each per-kind setting.

#include <QString>
#include <QStringList>

namespace qvcarto::kalmora {

QString section(); // "KALMORA"
// GUIDE, CONSTRUCTION, EMPLACEMENT, DECOUP1 .. DECOUP5, BATI
const QStringList& planLayerKinds();
// ID, NOM, RANG, DECOUP1 .. DECOUP5, NOM_EMPL, NB_RANG, NB_EMPL, ID_CARTO, LIBELLE, IDCONSTRUC
const QStringList& planFieldRoles();

QString nameKey(const QString& kind);                     // NAME_<kind>
QString pathKey(const QString& kind);                     // PATH_<kind>
QString aliasKey(const QString& kind);                    // ALIAS_<kind>
QString fieldKey(const QString& kind, const QString& role); // FLD_<kind>_<role>
QString concatKey(int n, const QString& kind);            // FLD_CONCAT<n>_<kind>, n = 1 .. 7
QString separatorKey(const QString& kind);                // CHAR_SEPARATOR_<kind>
QString numAutoKey(const QString& kind);                  // NUMERO_AUTO_<kind>
inline constexpr int kConcatCount = 7;

inline const char* const kBddAccessMode = "BDD_ACCESS_MODE";
inline const char* const kAltitudeField = "FLD_EMPLACEMENT_ALTITUDE";
inline const char* const kTombAltitudeField = "FLD_TOMBE_ALTITUDE";
inline const char* const kHeightField = "FLD_EMPLACEMENT_HAUTEUR";
inline const char* const kTombHeightField = "FLD_TOMBE_HAUTEUR";
inline const char* const kLogger = "LOGGER";
inline const char* const kUndoBufferSize = "BUFFER_UNDO_SIZE";
inline const char* const kKeysMode = "TOUCHES_MODE";
inline const char* const kVersion = "VERSION_KALMORA";

} // namespace qvcarto::kalmora
